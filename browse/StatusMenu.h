#pragma once
// The status popup of the register list, rebuilt each time it opens: one
// checkable item per status of the code list, the current card's status
// checked, then "За Всички - " and the status for every listed card.
#include <functional>

class QMenu;
class TDataModule1;

namespace zv {

class Query;

// Fills menu afresh; the items call setOne or setAll with the status code.
// An "За Всички" item carries the code plus 9 as its data, as it always has.
void FillStatusMenu(QMenu *menu, int currentStatus, const std::function<void(int code)> &setOne,
                    const std::function<void(int code)> &setAll);

// The status stored on the card (read from the card, not the list); -1 when
// there is no such card.
int StoredCardStatus(TDataModule1 &dm, int cardId);

// The status of every listed card after the clerk's Yes, as one unit with
// the program's progress report; false when there was nothing to change or
// the clerk said No. A card held elsewhere rolls everything back and raises
// the unit's error.
bool SetListedCardsStatus(const Query &list, int code);

}  // namespace zv
