#pragma once
// Erasure of personal data after the retention period. A card whose status
// says the family has left the register and whose last recorded change (its
// latest history entry, else its registration date) is older than the
// period loses what identifies the family: member names become "Заличено
// лице"; personal numbers, the address, notes, identity and disability texts
// and the property texts are cleared. Group, subgroup, status, dates, income,
// points, derived facts and the card's number stay, so that statistics and
// earlier rankings still add up. The history entries about the card keep
// date, user and kind; their texts lose names and personal numbers.
#include <QList>
#include <QString>
#include <optional>

#include "Erased.h"
#include "Fb.h"
#include "ZvDate.h"

namespace zv {

// The settings, kept in NOM row 2: the statuses in S_INFO ("4,5"), the
// years in COUNTER.
struct ErasureSettings {
  QList<int> statuses;
  int years = 0;
  bool usable() const { return !statuses.isEmpty() && years > 0; }
};
ErasureSettings ReadErasureSettings(fb::Database &db, fb::Transaction &tr);
// Writes them in tr (not committed).
void WriteErasureSettings(fb::Database &db, fb::Transaction &tr, const ErasureSettings &settings);
// "4,5" -> {4, 5}; nothing for a text that is not a list of codes 0 to 9.
std::optional<QList<int>> ParseStatusCodes(const QString &text);
QString StatusCodesText(const QList<int> &codes);
// The status of the cards in the register ("вписан в картотеката") cannot
// mean that a family has left it: the reason for refusing such settings, or
// empty when they may be used.
QString ErasureSettingsRefusal(const ErasureSettings &settings);

struct ErasureCandidate {
  int cardId = 0;
  int regNum = 0;
  int status = 0;
  TDate lastChange = 0;
};

// The cards that would be erased as of `asOf`, in registration-number order;
// cards erased before are left out.
QList<ErasureCandidate> FindErasable(fb::Database &db, fb::Transaction &tr, const ErasureSettings &settings,
                                     TDate asOf);

// "REG_NUM<tab>status<tab>dd.mm.yyyy"
QString ErasureLine(const ErasureCandidate &c);

// A history text without the names and personal numbers it carried.
QString ScrubHistoryText(const QString &text, const QStringList &names, const QStringList &egns);

// Erases the cards through the data module, all in one unit of its
// transaction, with one history entry per card. Returns how many.
int EraseCards(const QList<ErasureCandidate> &cards);

// The history entry an erasure writes on the card.
QString ErasureHistoryText(int regNum);

}  // namespace zv
