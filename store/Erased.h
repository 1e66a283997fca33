#pragma once
// The name an erasure of personal data leaves on every member of an erased
// card (whose personal number it clears): the lists of persons leave such
// members out.
#include <QString>

namespace zv {
inline const QString kErasedName = QStringLiteral("Заличено лице");
}  // namespace zv
