/*
 * Builds the status popup and reads or writes card statuses. FillStatusMenu fills the menu from
 * the STATUS code list, while StoredCardStatus and SetListedCardsStatus work on the stored cards
 * directly.
 */
#include "StatusMenu.h"

#include <QActionGroup>
#include <QMenu>

#include "CardStatus.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "Nomen.h"
#include "Progress.h"

namespace zv {

void FillStatusMenu(QMenu *menu, int currentStatus, const std::function<void(int)> &setOne,
                    const std::function<void(int)> &setAll) {
  menu->clear();
  // clear() does not remove action groups, which are plain children of the menu, so the old group
  // is deleted here; otherwise one would pile up per rebuild.
  qDeleteAll(menu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
  const QList<NomEntry> statuses = NomEntries(QStringLiteral("STATUS"));
  auto *group = new QActionGroup(menu);
  for (const NomEntry &e : statuses) {
    QAction *a = menu->addAction(e.text);
    a->setData(e.n);
    a->setCheckable(true);
    a->setChecked(e.n == currentStatus);
    group->addAction(a);
    // The lambda copies setOne, so the item still works after the caller's function object is
    // gone.
    QObject::connect(a, &QAction::triggered, menu, [setOne, n = e.n] { setOne(n); });
  }
  for (const NomEntry &e : statuses) {
    QAction *a = menu->addAction(QStringLiteral("За Всички - ") + e.text);
    a->setData(e.n + 9);
    QObject::connect(a, &QAction::triggered, menu, [setAll, n = e.n] { setAll(n); });
  }
}

int StoredCardStatus(TDataModule1 &dm, int cardId) {
  // The shared TempQuery is closed before and after use, leaving it closed for its next user.
  Query &q = dm.TempQuery;
  q.close();
  q.SQL = QStringList{QStringLiteral("select STATUS from RGS_CARD where CARD_ID = ") + QString::number(cardId)};
  q.open();
  const int status = q.isEmpty() ? -1 : q.fieldByName(QStringLiteral("STATUS")).asInteger();
  q.close();
  return status;
}

bool SetListedCardsStatus(const Query &list, int code) {
  const QList<int> cards = ListedCardIds(list);
  if (cards.isEmpty()) return false;
  // One misclick would rewrite every listed card: ask first.
  if (!Dialogs::ask(SetAllStatusQuestion(static_cast<int>(cards.size()), code), kStatusChangeCaption)) return false;
  SetCardsStatus(cards, code, ProgramProgress());
  return true;
}

}  // namespace zv
