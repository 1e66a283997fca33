#pragma once
// The register list: the rows of the register query (MainQuery) that the
// main window shows and that every list command works on (the printed
// ranking, the export, the status of every listed card, the certificate).
// A ListSpec says which list it is: its filter line, its order line and the
// record filter of the invalid personal numbers. RegisterList is the one
// owner of those lines: nothing else writes them, switches the record filter
// or reopens the list.
#include <QString>
#include <QStringList>
#include <functional>

#include "Dataset.h"

namespace zv {

enum class ListMode {
  AllCards,     // each card's holder
  Search,       // the search's result
  Ranking,      // the ranked cards in the ranking's order
  InvalidEgn,   // every person whose personal number is not valid
  CardHolders,  // one card's holder (the certificate)
};

struct ListSpec {
  ListMode mode = ListMode::AllCards;
  QString filter;  // line 1: clauses, each starting with "and"
  QString order;   // line 2: an "order by" clause
  // The record filter: when set, only the rows it keeps are listed; it reads
  // keepColumns alone (Query::filterColumns).
  std::function<bool(const Query &, const Row &)> keep;
  QStringList keepColumns;
};

// The filter lines, each spelled as its list has always been spelled.
// Holders only: the list at the start of work, the start of a search by
// neither name nor personal number, the certificate.
inline const QString kHoldersOnlyFilter = QStringLiteral("and P.PERSON_TYPE = 0 ");
// The "Всички" tab.
inline const QString kAllCardsFilter = QStringLiteral("and person_type=0");
// The ranking: holders of cards in the register ("вписан в картотеката")
// that have a group.
inline const QString kRankingFilter = QStringLiteral("and person_type=0 and c.status=1 and c.grupa<>0");

// The list after the start of work, in registration-number order.
ListSpec StartOfWorkList();
// The "Всички" tab: every card's holder in registration-number order.
ListSpec AllCardsList();
// The ranking in the order of its criteria.
ListSpec RankingList(const QString &order);
// A search's filter line over the order of the list shown before it.
ListSpec SearchList(const QString &filter, const QString &order);
// The holder rows of one card ("and REG_NUM = n" after the holders' filter),
// in the order of the list shown: a certificate states the card's holder,
// whichever of its members was selected.
ListSpec CardHoldersList(int regNum, const QString &order);

class RegisterList {
 public:
  explicit RegisterList(Query &mainQuery);
  RegisterList(const RegisterList &) = delete;
  RegisterList &operator=(const RegisterList &) = delete;

  // The list in force.
  const ListSpec &inForce() const { return inForce_; }
  Query &query() { return q_; }
  const Query &query() const { return q_; }

  // Shows list: its lines and record filter go into the query, which is
  // reopened; publishSql, when given, receives the statement first. When the
  // server refuses it, the list in force before is reopened (a failure of
  // that too is passed over: the query then stays closed) and the server's
  // error is raised; the list in force stays the earlier one.
  void show(const ListSpec &list, const std::function<void(const QString &sql)> &publishSql = {});
  // Reopens the list in force as it is (a refresh).
  void reopen();

 private:
  void apply(const ListSpec &list);
  Query &q_;
  ListSpec inForce_;
};

}  // namespace zv
