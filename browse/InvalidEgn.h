#pragma once
// The list of persons whose personal number is not valid: every person of
// every card (filter line empty) with a record filter that keeps the rows
// whose EGN gives no date of birth.
#include <QString>

#include "RegisterList.h"

namespace zv {

class Query;

// A stored number that the register does not accept (EgnBirthDate == 0).
bool IsInvalidEgn(const QString &egn);

// The list of invalid personal numbers in the given order (the order of the
// list shown before it): every person of every card, the filter line empty,
// the record filter keeping the rows whose number is not valid.
ListSpec InvalidEgnList(const QString &order);

// "N невалидни ЕГН-та", the count shown under the list.
QString InvalidEgnCountText(int count);

}  // namespace zv
