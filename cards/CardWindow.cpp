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

}  // namespace zv
