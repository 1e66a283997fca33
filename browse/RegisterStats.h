#pragma once
// The figures of a register list that the housing service reports every
// month and every year: cards and members, cards by status, group and
// subgroup, waiting time, family size, children, the derived facts, and
// registrations per year. Each card counts once however many of its rows
// the list holds. Shared by the statistics window and zv-admin stats.
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "Dataset.h"
#include "ZvDate.h"

namespace zv {

// What the figures read of one card.
struct CardFacts {
  int cardId = 0;
  QVariant status, group, subgroup;  // STATUS, GRUPA, GROUP2 (NULL when empty)
  TDate regDate = 0;
  int kids = 0;  // the derived count of children under 18 (NULL as 0)
  bool onlyParent = false, youngFamily = false, invalids = false, hardLife = false;
};

// One line of a table: its key (a code, "-" for none, a number, a year, a
// band), the text shown for it, and the number of cards.
struct StatsLine {
  QString key;
  QString text;
  int count = 0;
};

struct RegisterStats {
  int cards = 0;
  int members = 0;  // every member of the cards counted, listed or not
  std::vector<StatsLine> status, group, subgroup;  // ascending code, "-" last
  std::vector<StatsLine> waiting;                  // the six bands, zeros included
  std::vector<StatsLine> size;                     // members per card, ascending
  std::vector<StatsLine> kids;                     // children under 18 per card, ascending
  std::vector<StatsLine> facts;                    // kids, only_parent, young_family, invalids, hard_life
  std::vector<StatsLine> years;                    // registrations per year, ascending; no date left out
};

// The waiting bands by completed years since the registration date.
inline const QStringList kWaitingBands{QStringLiteral("до 1 г."),  QStringLiteral("1-2 г."),
                                       QStringLiteral("2-5 г."),   QStringLiteral("5-10 г."),
                                       QStringLiteral("над 10 г."), QStringLiteral("без дата")};
// The keys of the facts table, and their texts in the window.
inline const QStringList kFactKeys{QStringLiteral("kids"), QStringLiteral("only_parent"),
                                   QStringLiteral("young_family"), QStringLiteral("invalids"),
                                   QStringLiteral("hard_life")};
inline const QStringList kFactTexts{QStringLiteral("с деца под 18 г."), QStringLiteral("самотен родител"),
                                    QStringLiteral("младо семейство"), QStringLiteral("с член с увреждане"),
                                    QStringLiteral("с тежки жилищни условия")};

// One table as the window, its printout and its Excel export show it: the
// lines' texts ready to read (a code without text shows its number) and the
// cards of each, out of `total`.
struct StatsTable {
  QString title;
  QString heading;  // the caption of the first column
  std::vector<StatsLine> lines;
};
std::vector<StatsTable> StatsTables(const RegisterStats &s);
// "12,5 %": count of total, one decimal; "0,0 %" for an empty total.
QString PercentText(int count, int total);

// Completed years from `from` to `to` (negative when from is later).
int CompletedYears(TDate from, TDate to);
// The index in kWaitingBands of a registration date as of today.
int WaitingBand(TDate regDate, TDate today);

// The text of code n of a code list (NOM column), as stored; empty or
// "false" when the list has none.
using CodeText = std::function<QString(const QString &column, int n)>;
// The code lists of the open register (NomTextOf).
CodeText RegisterCodeText();

// Counts the figures of cards (each card once: later copies of a CARD_ID
// are passed over). memberCounts holds the number of members by CARD_ID.
RegisterStats CountRegisterStats(const std::vector<CardFacts> &cards, const QHash<int, int> &memberCounts,
                                 TDate today, const CodeText &textOf);

// The cards of the rows of a register list (the main query), each once.
std::vector<CardFacts> CardFactsOfList(const Query &list);
// The cards listed by a filter line of the register query, each once.
std::vector<CardFacts> ReadListedCards(fb::Database &db, fb::Transaction &tr, const QString &filter);
// The number of members of every card of the register, by CARD_ID.
QHash<int, int> ReadMemberCounts(fb::Database &db, fb::Transaction &tr);

}  // namespace zv
