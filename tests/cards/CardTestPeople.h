#pragma once
// The family members of the card tests, by personal number, and texts that
// read in failure output.
#include <QString>
#include <ostream>

#include "PinnedDay.h"

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

inline const QString kHolderEgn = egnOf(1985, 3, 10, 123);
inline const QString kWifeEgn = egnOf(1987, 7, 1, 456);
inline const QString kChildEgn = egnOf(2015, 5, 5, 789);   // under 18 on the pinned day
inline const QString kChild2Egn = egnOf(2010, 1, 1, 111);  // under 18 on the pinned day
inline const QString kAdultEgn = egnOf(1960, 2, 2, 222);
