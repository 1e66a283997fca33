#include "RegisterList.h"

#include "Fb.h"

namespace zv {

ListSpec StartOfWorkList() { return {ListMode::AllCards, kHoldersOnlyFilter, QStringLiteral(" order by Reg_Num"), {}, {}}; }

ListSpec AllCardsList() { return {ListMode::AllCards, kAllCardsFilter, QStringLiteral("order by REG_NUM"), {}, {}}; }

ListSpec RankingList(const QString &order) { return {ListMode::Ranking, kRankingFilter, order, {}, {}}; }

ListSpec SearchList(const QString &filter, const QString &order) { return {ListMode::Search, filter, order, {}, {}}; }

ListSpec CardHoldersList(int regNum, const QString &order) {
  // kHoldersOnlyFilter ends in a blank, so card 42 gives "and P.PERSON_TYPE = 0 and REG_NUM = 42".
  return {ListMode::CardHolders, kHoldersOnlyFilter + QStringLiteral("and REG_NUM = ") + QString::number(regNum),
          order, {}, {}};
}

RegisterList::RegisterList(Query &mainQuery) : q_(mainQuery) {
  inForce_ = StartOfWorkList();
  while (q_.SQL.size() < 3) q_.SQL << QString();
  q_.SQL[1] = inForce_.filter;
  q_.SQL[2] = inForce_.order;
}

void RegisterList::apply(const ListSpec &list) {
  q_.close();
  while (q_.SQL.size() < 3) q_.SQL << QString();
  q_.SQL[1] = list.filter;
  q_.SQL[2] = list.order;
  q_.onFilterRecord = list.keep;
  q_.filterColumns = list.keepColumns;
  // The record filter is switched on only when the list has a keep function.
  q_.setFiltered(static_cast<bool>(list.keep));
}

void RegisterList::show(const ListSpec &list, const std::function<void(const QString &)> &publishSql) {
  apply(list);
  if (publishSql) publishSql(q_.SQL.join(QLatin1Char('\n')));
  try {
    q_.open();
  } catch (const fb::Error &) {
    // The earlier list is put back and reopened, while inForce_ keeps it; the error from the new
    // list is the one rethrown.
    apply(inForce_);
    try {
      q_.open();
    } catch (const fb::Error &) {
      q_.close();  // the first error is the one to tell
    }
    throw;
  }
  inForce_ = list;
}

void RegisterList::reopen() {
  q_.close();
  q_.open();
}

}  // namespace zv
