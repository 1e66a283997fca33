/*
 * Stores published rankings and reads them back for comparison. KeepPublishedRanking gives a new
 * ranking the number after the highest stored one. It writes one header row and one place row per
 * ranking row; each place row holds the values of the sort terms joined by a tab. The readers
 * rebuild headers and places from those tables, and CompareRankings matches two place lists by
 * card and explains each change of place. MovesReport turns those moves into a table, and
 * CardPublications lists the rankings that included one card. Every function that touches the
 * database calls tr.ensure() first and leaves committing to the caller.
 */
#include "Published.h"

#include <unordered_map>

#include "Dataset.h"
#include "Fb.h"
#include "RankingReport.h"

namespace zv {

namespace {

// An invalid variant and an SQL NULL are treated the same.
bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

QString textOf(const QVariant &v) { return isNull(v) ? QString() : Field(QString(), v).asString().trimmed(); }

// The column a term sorts by: "POINTS DESC" sorts by POINTS, "c.GRUPA" by
// GRUPA; empty for an expression.
QString columnOf(QString term) {
  // The direction is removed case-insensitively, then any table prefix. For example, "c.POINTS
  // desc" becomes "c.POINTS" and then "POINTS". "coalesce(KIDS, 0)" contains '(' and gives an
  // empty string.
  term = term.trimmed();
  for (const QString &dir : {QStringLiteral(" DESC"), QStringLiteral(" ASC")})
    if (term.endsWith(dir, Qt::CaseInsensitive)) term.chop(dir.size());
  term = term.trimmed();
  const qsizetype dot = term.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) term = term.mid(dot + 1);
  for (const QChar c : term)
    if (!c.isLetterOrNumber() && c != QLatin1Char('_')) return QString();
  return term;
}

// The readers split on these same characters: a tab between the values of one place, a newline
// between criteria texts.
const QChar kValueSep = QLatin1Char('\t');
const QChar kCriteriaSep = QLatin1Char('\n');

}  // namespace

// Drops a leading "order by " and splits at commas outside parentheses. For example, "order by
// POINTS desc, coalesce(KIDS, 0)" gives "POINTS desc" and "coalesce(KIDS, 0)".
QStringList OrderTerms(const QString &order) {
  QString body = order.trimmed();
  const QString head = QStringLiteral("order by ");
  if (body.startsWith(head, Qt::CaseInsensitive)) body = body.mid(head.size());
  QStringList terms;
  int depth = 0;
  QString term;
  for (const QChar c : body) {
    if (c == QLatin1Char('(')) ++depth;
    if (c == QLatin1Char(')')) --depth;
    if (c == QLatin1Char(',') && depth == 0) {
      terms << term.trimmed();
      term.clear();
    } else {
      term += c;
    }
  }
  // A blank order gives no terms. Once any comma has split the text, the last term is kept even
  // when empty, so "A," gives "A" and "".
  if (!term.trimmed().isEmpty() || !terms.isEmpty()) terms << term.trimmed();
  return terms;
}

// Returns one text per order term, in order. A term takes the text of the first offered criterion
// whose trimmed term matches it case-insensitively; otherwise the term itself is used.
QStringList CriteriaTextsOf(const QString &order, const std::vector<Criterion> &offered) {
  QStringList texts;
  for (const QString &term : OrderTerms(order)) {
    QString text = term;
    for (const Criterion &c : offered)
      if (c.term.trimmed().compare(term, Qt::CaseInsensitive) == 0) {
        text = c.text;
        break;
      }
    texts << text;
  }
  return texts;
}

// A zero moment gives an empty text.
QString PublishedAtText(TDate at) {
  return at == 0 ? QString() : toQDateTime(at).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

int KeepPublishedRanking(fb::Database &db, fb::Transaction &tr, const Query &ranking, const QString &order,
                         const QStringList &criteria, const QString &user) {
  tr.ensure();
  // The first ranking is number 1, which also covers max() returning NULL on an empty table.
  int number = 1;
  {
    fb::Statement q(db, tr);
    q.prepare(QStringLiteral("select max(RANKING_NO) from PUBLISHED_RANKINGS"));
    q.execute();
    if (q.fetch() && !isNull(q.value(0))) number = q.value(0).toInt() + 1;
    q.closeCursor();
  }
  const QStringList terms = OrderTerms(order);
  std::vector<int> columns;
  for (const QString &t : terms) {
    const QString col = columnOf(t);
    // Expression terms get -1, so each row still stores one value per term and the value positions
    // line up with the criteria texts.
    columns.push_back(col.isEmpty() ? -1 : ranking.fieldIndex(col));
  }
  const int iCard = ranking.fieldIndex(QStringLiteral("CARD_ID")), iReg = ranking.fieldIndex(QStringLiteral("REG_NUM")),
            iName = ranking.fieldIndex(QStringLiteral("NAME")), iGroup = ranking.fieldIndex(QStringLiteral("GRUPA"));
  const int n = ranking.recordCount();
  // The header row is written first. Its texts are cut to 50, 4000 and 8000 characters.
  fb::execute(db, tr,
              QStringLiteral("insert into PUBLISHED_RANKINGS (RANKING_NO, DONE_AT, DONE_BY, ORDER_LINE, CRITERIA, "
                             "FAMILIES) values (?, ?, ?, ?, ?, ?)"),
              {number, dateTimeText(now()), user.left(50), order.left(4000), criteria.join(kCriteriaSep).left(8000), n});
  // The rows go in blocks of kBlock through one prepared block of inserts:
  // one call to the server per block instead of one per row, which is most
  // of the cost of keeping a ranking of tens of thousands of rows.
  constexpr int kBlock = 32;
  // There are seven parameters per place, in the order the block's placeholders use and the row
  // loop pushes them.
  constexpr int kColumns = 7;
  // For rows = 2, this declares n0 to v0 and n1 to v1 as input parameters and runs two inserts,
  // one per set.
  const auto blockSql = [](int rows) {
    QString params, body;
    for (int i = 0; i < rows; ++i) {
      params += QStringLiteral("%1n%2 integer = ?, p%2 integer = ?, c%2 integer = ?, r%2 integer = ?, "
                               "m%2 varchar(100) = ?, g%2 smallint = ?, v%2 varchar(500) = ?")
                    .arg(i == 0 ? QString() : QStringLiteral(", "))
                    .arg(i);
      body += QStringLiteral("insert into PUBLISHED_PLACES (RANKING_NO, PLACE, CARD_ID, REG_NUM, NAME, GRUPA, VALS) "
                             "values (:n%1, :p%1, :c%1, :r%1, :m%1, :g%1, :v%1); ")
                  .arg(i);
    }
    return QStringLiteral("execute block (") + params + QStringLiteral(") as begin ") + body +
           QStringLiteral("end");
  };
  // full is prepared only when at least one whole block exists. rest is prepared once, for the
  // tail. For 70 rows, full runs twice (64 rows) and rest takes 6. With no rows, no places are
  // written.
  fb::Statement full(db, tr), rest(db, tr);
  if (n >= kBlock) full.prepare(blockSql(kBlock));
  std::vector<QVariant> p;
  p.reserve(kBlock * kColumns);
  QStringList values;
  for (int r = 0; r < n; ++r) {
    values.clear();
    for (const int c : columns) values << (c < 0 ? QString() : textOf(ranking.value(r, c)));
    p.push_back(number);
    p.push_back(PlaceOfRow(r));
    p.push_back(ranking.value(r, iCard));
    p.push_back(ranking.value(r, iReg));
    p.push_back(textOf(ranking.value(r, iName)).left(100));
    p.push_back(iGroup < 0 ? QVariant() : ranking.value(r, iGroup));
    p.push_back(values.join(kValueSep).left(500));
    // The parameter list is sent and emptied each time it holds exactly one block.
    if (p.size() == kBlock * kColumns) {
      full.execute(p);
      p.clear();
    }
  }
  if (!p.empty()) {
    rest.prepare(blockSql(static_cast<int>(p.size()) / kColumns));
    rest.execute(p);
  }
  return number;
}

namespace {

// Reads the columns in kRankingColumns order. NULL or empty CRITERIA leaves criteria as an empty
// list.
PublishedRanking rankingOf(const fb::Statement &q) {
  PublishedRanking r;
  r.number = q.value(0).toInt();
  r.at = isNull(q.value(1)) ? 0 : Field(QString(), q.value(1)).asDateTime();
  r.user = textOf(q.value(2));
  r.order = isNull(q.value(3)) ? QString() : q.value(3).toString();
  const QString criteria = isNull(q.value(4)) ? QString() : q.value(4).toString();
  if (!criteria.isEmpty()) r.criteria = criteria.split(kCriteriaSep);
  r.rows = q.value(5).toInt();
  return r;
}

const QString kRankingColumns =
    QStringLiteral("select RANKING_NO, DONE_AT, DONE_BY, ORDER_LINE, CRITERIA, FAMILIES from PUBLISHED_RANKINGS ");

}  // namespace

// Returns every stored header, lowest number first.
std::vector<PublishedRanking> PublishedRankings(fb::Database &db, fb::Transaction &tr) {
  tr.ensure();
  fb::Statement q(db, tr);
  q.prepare(kRankingColumns + QStringLiteral("order by RANKING_NO"));
  q.execute();
  std::vector<PublishedRanking> out;
  while (q.fetch()) out.push_back(rankingOf(q));
  q.closeCursor();
  return out;
}

// Returns nothing when no ranking has that number.
std::optional<PublishedRanking> FindPublishedRanking(fb::Database &db, fb::Transaction &tr, int number) {
  tr.ensure();
  fb::Statement q(db, tr);
  q.prepare(kRankingColumns + QStringLiteral("where RANKING_NO = ?"));
  q.execute({number});
  std::optional<PublishedRanking> out;
  if (q.fetch()) out = rankingOf(q);
  q.closeCursor();
  return out;
}

// Returns the places in PLACE order. A NULL VALS leaves values empty.
std::vector<PublishedPlace> PublishedPlaces(fb::Database &db, fb::Transaction &tr, int number) {
  tr.ensure();
  fb::Statement q(db, tr);
  q.prepare(QStringLiteral("select PLACE, CARD_ID, REG_NUM, NAME, GRUPA, VALS from PUBLISHED_PLACES "
                           "where RANKING_NO = ? order by PLACE"));
  q.execute({number});
  std::vector<PublishedPlace> out;
  while (q.fetch()) {
    PublishedPlace p;
    p.place = q.value(0).toInt();
    p.cardId = q.value(1).toLongLong();
    p.regNum = textOf(q.value(2));
    p.name = textOf(q.value(3));
    p.group = textOf(q.value(4));
    const QVariant vals = q.value(5);
    // Split even when empty: one criterion with an empty value is one value.
    if (!isNull(vals)) p.values = vals.toString().split(kValueSep);
    out.push_back(std::move(p));
  }
  q.closeCursor();
  return out;
}

// Drops one leading '-' and the spaces around it, so "- Points" gives "Points". A text that is
// only "-" is returned as "-".
QString CriterionReasonText(const QString &text) {
  QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('-'))) t = t.mid(1).trimmed();
  return t.isEmpty() ? text.trimmed() : t;
}

// Moves come in B's place order, followed by the cards that appear only in A. The reason is
// kMoveNew for a card absent from A, and kMoveOrderChanged when the order terms differ. Otherwise
// it is the criterion text of the first value that changed, or kMoveOthers when all values are
// equal.
std::vector<RankingMove> CompareRankings(const PublishedRanking &a, const std::vector<PublishedPlace> &placesA,
                                         const PublishedRanking &b, const std::vector<PublishedPlace> &placesB) {
  // Each card at its first place: a card listed twice keeps the first row.
  std::unordered_map<qlonglong, const PublishedPlace *> inA, inB;
  for (const PublishedPlace &p : placesA) inA.emplace(p.cardId, &p);
  for (const PublishedPlace &p : placesB) inB.emplace(p.cardId, &p);
  const QStringList termsB = OrderTerms(b.order);
  const bool sameOrder = OrderTerms(a.order) == termsB;

  std::vector<RankingMove> moves;
  for (const PublishedPlace &pb : placesB) {
    // This skips the second and later rows of a card that B lists more than once.
    if (inB.at(pb.cardId) != &pb) continue;
    RankingMove m{pb.cardId, pb.regNum, pb.name, 0, pb.place, QString()};
    const auto found = inA.find(pb.cardId);
    if (found == inA.end()) {
      m.reason = kMoveNew;
    } else {
      const PublishedPlace &pa = *found->second;
      // Cards whose place did not change are not reported.
      if (pa.place == pb.place) continue;
      m.placeA = pa.place;
      if (!sameOrder) {
        m.reason = kMoveOrderChanged;
      } else {
        m.reason = kMoveOthers;
        for (qsizetype i = 0; i < pb.values.size(); ++i)
          if (pa.values.value(i) != pb.values.at(i)) {
            // When A has fewer values, value(i) gives an empty string, so any value of B counts as
            // changed. The criterion text falls back to B's term, then to an empty string.
            m.reason = CriterionReasonText(b.criteria.value(i, termsB.value(i)));
            break;
          }
      }
    }
    moves.push_back(std::move(m));
  }
  for (const PublishedPlace &pa : placesA) {
    // Each card that is missing from B is reported once, at its first place in A.
    if (inB.count(pa.cardId) || inA.at(pa.cardId) != &pa) continue;
    moves.push_back(RankingMove{pa.cardId, pa.regNum, pa.name, pa.place, 0, kMoveGone});
  }
  return moves;
}

// Both headers are looked up before any places are read. If from is missing, its number is
// reported even when to is missing as well; missing may be null.
std::optional<RankingComparison> ComparePublished(fb::Database &db, fb::Transaction &tr, int from, int to,
                                                  int *missing) {
  std::optional<RankingComparison> out(std::in_place);
  for (const auto &[number, into] : {std::pair{from, &out->a}, std::pair{to, &out->b}}) {
    const std::optional<PublishedRanking> r = FindPublishedRanking(db, tr, number);
    if (!r) {
      if (missing) *missing = number;
      return std::nullopt;
    }
    *into = *r;
  }
  out->moves = CompareRankings(out->a, PublishedPlaces(db, tr, from), out->b, PublishedPlaces(db, tr, to));
  return out;
}

// For example, place 10 in A and 7 in B gives "+3", and 7 to 10 gives "−3" with a minus sign. A
// new or gone card gives an empty text.
QString MoveChangeText(const RankingMove &m) {
  if (m.placeA == 0 || m.placeB == 0) return QString();
  const int up = m.placeA - m.placeB;
  return up > 0 ? QStringLiteral("+%1").arg(up) : QStringLiteral("−%1").arg(-up);
}

QString PublishedRankingTitle(const PublishedRanking &r) {
  return QStringLiteral("№ %1 от %2").arg(r.number).arg(PublishedAtText(r.at));
}

// Produces one table row per move, in the order given. An empty place shows as PlaceText(0).
TableReport MovesReport(const PublishedRanking &a, const PublishedRanking &b, const std::vector<RankingMove> &moves,
                        const QString &foot) {
  TableReport report;
  report.title = QStringLiteral("ПРОМЕНИ В КЛАСИРАНЕТО");
  report.subtitle = QStringLiteral("Класиране A: %1, %2 семейства;  класиране B: %3, %4 семейства")
                        .arg(PublishedRankingTitle(a))
                        .arg(a.rows)
                        .arg(PublishedRankingTitle(b))
                        .arg(b.rows);
  report.columns = {{QStringLiteral("Р.Ном"), 0, false},        {QStringLiteral("Име на титуляра"), 14, true},
                    {QStringLiteral("Място в A"), 100, false},   {QStringLiteral("Място в B"), 120, false},
                    {QStringLiteral("Промяна"), 140, false},     {QStringLiteral("Причина"), 158, true}};
  report.rows.reserve(moves.size());
  for (const RankingMove &m : moves)
    report.rows.push_back({m.regNum, m.name, PlaceText(m.placeA), PlaceText(m.placeB), MoveChangeText(m), m.reason});
  report.summary = ChangedPlacesText(static_cast<int>(moves.size()));
  report.foot = foot;
  return report;
}

// Returns one entry per ranking that listed the card, lowest number first. If a ranking listed the
// card twice, the entry uses the lower place.
std::vector<CardPublication> CardPublications(fb::Database &db, fb::Transaction &tr, qlonglong cardId) {
  tr.ensure();
  fb::Statement q(db, tr);
  q.prepare(QStringLiteral("select R.RANKING_NO, R.DONE_AT, P.PLACE, P.GRUPA from PUBLISHED_PLACES P "
                           "join PUBLISHED_RANKINGS R on R.RANKING_NO = P.RANKING_NO "
                           "where P.CARD_ID = ? order by R.RANKING_NO, P.PLACE"));
  q.execute({cardId});
  std::vector<CardPublication> out;
  while (q.fetch()) {
    const int number = q.value(0).toInt();
    if (!out.empty() && out.back().number == number) continue;  // listed twice: its first place
    out.push_back(CardPublication{number, isNull(q.value(1)) ? 0 : Field(QString(), q.value(1)).asDateTime(),
                                  q.value(2).toInt(), textOf(q.value(3))});
  }
  q.closeCursor();
  return out;
}

}  // namespace zv
