#pragma once
// Published rankings: every time the places of a ranking are recorded on the
// cards, the ranking itself is kept beside them (PUBLISHED_RANKINGS and
// PUBLISHED_PLACES) with the values that decided each place, so that two
// publications can be compared and each card's move explained.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "Ranking.h"
#include "ZvDate.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace zv {

class Query;

// One published ranking as listed.
struct PublishedRanking {
  int number = 0;  // 1, 2, ... in the order they were recorded
  TDate at = 0;
  QString user;
  QString order;         // the order line
  QStringList criteria;  // the criteria's texts in the order's sequence
  int rows = 0;
};

// One ranked row as it was kept.
struct PublishedPlace {
  int place = 0;
  qlonglong cardId = 0;
  QString regNum;
  QString name;
  QString group;       // the card's group code, empty for none
  QStringList values;  // the criteria's values in the order's sequence
};

// The terms of an order line ("order by GRUPA,POINTS DESC" gives "GRUPA" and
// "POINTS DESC"): split at the commas outside brackets, blanks trimmed.
QStringList OrderTerms(const QString &order);

// The texts of the criteria of an order line: each term's text in the list
// the criteria window offers (the stored list, or the built-in one), the term
// itself for one that neither holds.
QStringList CriteriaTextsOf(const QString &order, const std::vector<Criterion> &offered);

// Keeps the ranking listed now in the register query (open on the ranking)
// in this order line as the next published ranking, in the transaction tr,
// which the caller commits with the places. criteria are the texts of the
// order's terms. Returns its number.
int KeepPublishedRanking(fb::Database &db, fb::Transaction &tr, const Query &ranking, const QString &order,
                         const QStringList &criteria, const QString &user);

// Every published ranking, oldest first.
std::vector<PublishedRanking> PublishedRankings(fb::Database &db, fb::Transaction &tr);
// One ranking's rows in place order; empty when there is no such ranking.
std::optional<PublishedRanking> FindPublishedRanking(fb::Database &db, fb::Transaction &tr, int number);
std::vector<PublishedPlace> PublishedPlaces(fb::Database &db, fb::Transaction &tr, int number);

// A card's move between two publications A (earlier) and B.
struct RankingMove {
  qlonglong cardId = 0;
  QString regNum, name;
  int placeA = 0, placeB = 0;  // 0 when not in that ranking
  QString reason;
};

inline const QString kMoveNew = QStringLiteral("нов в класирането");
inline const QString kMoveGone = QStringLiteral("извън класирането");
inline const QString kMoveOthers = QStringLiteral("други картони");
inline const QString kMoveOrderChanged = QStringLiteral("променен ред на критериите");

// The criterion's text as a reason: without the list's leading dash and blanks
// (" - група: 1..5" reads "група: 1..5").
QString CriterionReasonText(const QString &text);

// The moves from a to b: every card in only one of them or whose place
// differs, with its reason; in b's order, then the cards in a only in a's.
// A card listed twice in a ranking counts at its first place.
std::vector<RankingMove> CompareRankings(const PublishedRanking &a, const std::vector<PublishedPlace> &placesA,
                                         const PublishedRanking &b, const std::vector<PublishedPlace> &placesB);

// The count of moves under their list: "Променени позиции: N".
inline QString ChangedPlacesText(int n) { return QStringLiteral("Променени позиции: ") + QString::number(n); }

// A place as the moves list it: the number, "-" for none (0).
inline QString PlaceText(int place) { return place > 0 ? QString::number(place) : QStringLiteral("-"); }

// Two published rankings read whole and compared.
struct RankingComparison {
  PublishedRanking a, b;
  std::vector<RankingMove> moves;
};
// Reads rankings `from` and `to` and their rows and compares them (from as
// A). nullopt when one of them is not there; its number goes to *missing.
std::optional<RankingComparison> ComparePublished(fb::Database &db, fb::Transaction &tr, int from, int to,
                                                  int *missing = nullptr);

// A move's change as the family sees it: "+3" when it came three places
// nearer the top, "−3" when it went three down, empty when in one ranking only.
QString MoveChangeText(const RankingMove &m);

struct TableReport;
// The moves from a to b as a printed table (the ranking printout's pages):
// reg. number, name, the two places, the change and the reason.
TableReport MovesReport(const PublishedRanking &a, const PublishedRanking &b, const std::vector<RankingMove> &moves,
                        const QString &foot);
// "№ 2 от 15.12.2026 10:00:00"
QString PublishedRankingTitle(const PublishedRanking &r);

// A card's place in one published ranking.
struct CardPublication {
  int number = 0;
  TDate at = 0;
  int place = 0;
  QString group;
};
// A card's places in every published ranking, oldest first.
std::vector<CardPublication> CardPublications(fb::Database &db, fb::Transaction &tr, qlonglong cardId);

// "dd.mm.yyyy hh:mm:ss", the time always written.
QString PublishedAtText(TDate at);

}  // namespace zv
