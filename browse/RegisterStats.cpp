/*
 * Counts the register figures from card facts. The facts come from the rows of the main query
 * (CardFactsOfList) or from a statement over a filter line (ReadListedCards), each reduced to one
 * CardFacts per CARD_ID through factsOf and the column order of kFactColumns. CountRegisterStats
 * tallies them with the member counts from ReadMemberCounts and a CodeText lookup. StatsTables
 * then turns the result into titled tables ready to show.
 */
#include "RegisterStats.h"

#include <QSet>
#include <map>

#include "Nomen.h"
#include "TextOps.h"

namespace zv {

namespace {

// NULL, a missing value and 0 all read as no; any other number reads as yes.
bool isYes(const QVariant &v) { return v.isValid() && !v.isNull() && v.toInt() != 0; }

// A code list's text as a table shows it: blanks collapsed, none trailing;
// "false" (no such row) reads as no text.
QString shownText(const CodeText &textOf, const QString &column, int n) {
  const QString t = TrimRight(CollapseSpaces(textOf(column, n)));
  // The kNomNone text that the lookup gives for a missing code becomes empty, so StatsTables later
  // shows the code's number instead.
  return t == kNomNone ? QString() : t;
}

// Cards by one code: ascending code, the cards without one last under "-".
std::vector<StatsLine> byCode(const std::vector<const CardFacts *> &cards, QVariant CardFacts::*code,
                              const QString &column, const CodeText &textOf) {
  // std::map keeps the codes ascending. Cards with a NULL or missing code are counted apart and
  // added once, as "-", after all codes.
  std::map<int, int> counts;
  int none = 0;
  for (const CardFacts *c : cards) {
    const QVariant &v = c->*code;
    if (!v.isValid() || v.isNull())
      ++none;
    else
      ++counts[v.toInt()];
  }
  std::vector<StatsLine> out;
  for (const auto &[n, count] : counts) out.push_back({QString::number(n), shownText(textOf, column, n), count});
  if (none) out.push_back({QStringLiteral("-"), QString(), none});
  return out;
}

std::vector<StatsLine> byNumber(const std::map<int, int> &counts) {
  std::vector<StatsLine> out;
  for (const auto &[n, count] : counts) out.push_back({QString::number(n), QString::number(n), count});
  return out;
}

// row: the values of kFactColumns, in that order.
CardFacts factsOf(const Row &row) {
  const auto v = [&](size_t i) -> const QVariant & { return row[i]; };
  CardFacts f;
  f.cardId = v(0).toInt();
  f.status = v(1);
  f.group = v(2);
  f.subgroup = v(3);
  f.regDate = Field(QString(), v(4)).asDateTime();
  f.kids = v(5).isNull() ? 0 : v(5).toInt();
  f.onlyParent = isYes(v(6));
  f.youngFamily = isYes(v(7));
  // N_INVALIDS is a count, so any value above 0 marks the card.
  f.invalids = v(8).isValid() && !v(8).isNull() && v(8).toInt() > 0;
  f.hardLife = isYes(v(9));
  return f;
}

// factsOf reads its values by index in this order, and ReadListedCards selects its columns in the
// same order, so the three must change together.
const QStringList kFactColumns{QStringLiteral("CARD_ID"),     QStringLiteral("STATUS"),     QStringLiteral("GRUPA"),
                               QStringLiteral("GROUP2"),      QStringLiteral("REGDATE"),    QStringLiteral("KIDS"),
                               QStringLiteral("ONLY_PARENT"), QStringLiteral("YOUNG_FAMILY"), QStringLiteral("N_INVALIDS"),
                               QStringLiteral("HARD_LIFE")};

std::vector<CardFacts> distinctCards(const Query &q) {
  std::vector<int> at;
  for (const QString &c : kFactColumns) at.push_back(q.fieldIndex(c));
  std::vector<CardFacts> out;
  QSet<int> seen;
  Row row(at.size());
  for (int r = 0; r < q.recordCount(); ++r) {
    const int id = q.value(r, at[0]).toInt();
    // The first row of each CARD_ID supplies the card's facts; the rows of its other members are
    // skipped.
    if (seen.contains(id)) continue;
    seen.insert(id);
    for (size_t i = 0; i < at.size(); ++i) row[i] = q.value(r, at[i]);
    out.push_back(factsOf(row));
  }
  return out;
}

}  // namespace

int CompletedYears(TDate from, TDate to) {
  const QDate a = toQDate(from), b = toQDate(to);
  int years = b.year() - a.year();
  // This steps back one year when the anniversary in the final year is not yet reached: from
  // 15.03.2020 to 14.03.2023 gives 3, then 2.
  if (b.month() < a.month() || (b.month() == a.month() && b.day() < a.day())) --years;
  return years;
}

int WaitingBand(TDate regDate, TDate today) {
  // A date of 0 means none and goes to the last band, "без дата".
  if (regDate == 0) return 5;
  const int y = CompletedYears(regDate, today);
  // A date later than today gives negative years and so band 0; two completed years give band 2,
  // "2-5 г.".
  if (y < 1) return 0;
  if (y < 2) return 1;
  if (y < 5) return 2;
  if (y < 10) return 3;
  return 4;
}

CodeText RegisterCodeText() {
  return [](const QString &column, int n) { return NomTextOf(column, n); };
}

RegisterStats CountRegisterStats(const std::vector<CardFacts> &cards, const QHash<int, int> &memberCounts,
                                 TDate today, const CodeText &textOf) {
  // The caller may pass a card more than once, and only its first copy counts. The pointers stay
  // valid because cards is not changed.
  std::vector<const CardFacts *> once;
  QSet<int> seen;
  for (const CardFacts &c : cards) {
    if (seen.contains(c.cardId)) continue;
    seen.insert(c.cardId);
    once.push_back(&c);
  }
  RegisterStats s;
  s.cards = static_cast<int>(once.size());
  s.status = byCode(once, &CardFacts::status, QStringLiteral("STATUS"), textOf);
  s.group = byCode(once, &CardFacts::group, QStringLiteral("GROUP1"), textOf);
  s.subgroup = byCode(once, &CardFacts::subgroup, QStringLiteral("GROUP2"), textOf);

  std::vector<int> bands(static_cast<size_t>(kWaitingBands.size()), 0);
  std::map<int, int> sizes, kids, years;
  std::vector<int> facts(static_cast<size_t>(kFactKeys.size()), 0);
  for (const CardFacts *c : once) {
    // A card absent from memberCounts has 0 members and is counted under size 0.
    const int members = memberCounts.value(c->cardId, 0);
    s.members += members;
    ++sizes[members];
    ++kids[c->kids];
    ++bands[static_cast<size_t>(WaitingBand(c->regDate, today))];
    // Cards without a date are left out of the years table but still count in the "без дата" band.
    if (c->regDate != 0) ++years[toQDate(c->regDate).year()];
    // These five flags must stay in the order of kFactKeys, because facts[i] is shown under
    // kFactKeys[i].
    const bool yes[] = {c->kids > 0, c->onlyParent, c->youngFamily, c->invalids, c->hardLife};
    for (size_t i = 0; i < facts.size(); ++i) facts[i] += yes[i] ? 1 : 0;
  }
  // Every band gets a line, even with 0 cards, with its label as both key and text.
  for (int i = 0; i < kWaitingBands.size(); ++i)
    s.waiting.push_back({kWaitingBands[i], kWaitingBands[i], bands[static_cast<size_t>(i)]});
  s.size = byNumber(sizes);
  s.kids = byNumber(kids);
  s.years = byNumber(years);
  for (int i = 0; i < kFactKeys.size(); ++i) s.facts.push_back({kFactKeys[i], kFactTexts[i], facts[static_cast<size_t>(i)]});
  return s;
}

std::vector<StatsTable> StatsTables(const RegisterStats &s) {
  const auto coded = [](std::vector<StatsLine> lines) {
    // Only the three coded tables pass through this: "-" becomes "без код", and a code without
    // text shows its number.
    for (StatsLine &l : lines)
      if (l.key == QLatin1String("-"))
        l.text = QStringLiteral("без код");
      else if (l.text.isEmpty())
        l.text = l.key;
    return lines;
  };
  return {
      {QStringLiteral("Картони по статус"), QStringLiteral("Статус"), coded(s.status)},
      {QStringLiteral("Картони по група на нуждата"), QStringLiteral("Група"), coded(s.group)},
      {QStringLiteral("Картони по подгрупа"), QStringLiteral("Подгрупа"), coded(s.subgroup)},
      {QStringLiteral("Време на чакане от датата на регистрация"), QStringLiteral("Чакат"), s.waiting},
      {QStringLiteral("Брой членове на семейството"), QStringLiteral("Членове"), s.size},
      {QStringLiteral("Деца под 18 г. в семейството"), QStringLiteral("Деца"), s.kids},
      {QStringLiteral("Семейства"), QStringLiteral("Признак"), s.facts},
      {QStringLiteral("Регистрации по години"), QStringLiteral("Година"), s.years},
  };
}

QString PercentText(int count, int total) {
  const double p = total > 0 ? 100.0 * count / total : 0.0;
  // The percentage has one decimal and a decimal comma: 1 of 8 gives 12.5, shown as "12,5 %".
  return QString::number(p, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" %");
}

std::vector<CardFacts> CardFactsOfList(const Query &list) { return distinctCards(list); }

std::vector<CardFacts> ReadListedCards(fb::Database &db, fb::Transaction &tr, const QString &filter) {
  fb::Statement st(db, tr);
  // The filter is appended after the join condition, so it must start with its own connective, as
  // the "and" clauses of a search filter do.
  st.prepare(QStringLiteral("select C.CARD_ID, C.STATUS, C.GRUPA, C.GROUP2, C.REGDATE, C.KIDS, C.ONLY_PARENT, "
                            "C.YOUNG_FAMILY, C.N_INVALIDS, C.HARD_LIFE from RGS_CARD C, RGS_PERSON P "
                            "where C.CARD_ID=P.CARD_ID ") +
             filter);
  st.execute();
  std::vector<CardFacts> out;
  QSet<int> seen;
  Row row(static_cast<size_t>(kFactColumns.size()));
  while (st.fetch()) {
    const int id = st.value(0).toInt();
    // The join yields one row per person, and only the first row of each card is kept.
    if (seen.contains(id)) continue;
    seen.insert(id);
    for (size_t i = 0; i < row.size(); ++i) row[i] = st.value(static_cast<int>(i));
    out.push_back(factsOf(row));
  }
  st.closeCursor();
  return out;
}

QHash<int, int> ReadMemberCounts(fb::Database &db, fb::Transaction &tr) {
  fb::Statement st(db, tr);
  st.prepare(QStringLiteral("select CARD_ID, count(*) from RGS_PERSON group by CARD_ID"));
  st.execute();
  QHash<int, int> out;
  while (st.fetch()) out.insert(st.value(0).toInt(), st.value(1).toInt());
  st.closeCursor();
  return out;
}

}  // namespace zv
