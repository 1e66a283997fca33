/*
 * Forwards each opener to the one TViewKart held in ViewKart, doing nothing when none exists; a
 * stored card's id travels through OpeningCardId, reset afterwards.
 */
#include "CardWindow.h"

#include "ViewKarton.h"

namespace zv {

QWidget *MakeCardWindow(QWidget *parent) { return new TViewKart(parent); }

void OpenNewCard() {
  if (ViewKart) ViewKart->OpenCard(0, true);
}

void OpenListedCard(bool editable) {
  if (ViewKart) ViewKart->OpenCard(1, editable);
}

void OpenStoredCard(int cardId, bool editable) {
  if (!ViewKart) return;
  ViewKart->OpeningCardId = cardId;
  ViewKart->OpenCard(1, editable);
  ViewKart->OpeningCardId = 0;
}

}  // namespace zv
