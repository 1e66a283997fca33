#pragma once
// The card window as the rest of the program reaches it: made once for the
// run and opened on a new card or on the card of the register list's
// current row. Its controls stay inside cards/.
class QWidget;

namespace zv {

// Makes the program's card window; it is the one the openers below use.
QWidget *MakeCardWindow(QWidget *parent);

// Open modally and return when the window closes; nothing happens when the
// program has no card window.
void OpenNewCard();
void OpenListedCard(bool editable);
// The stored card of this CARD_ID, whether the register list shows it or not.
void OpenStoredCard(int cardId, bool editable);

}  // namespace zv
