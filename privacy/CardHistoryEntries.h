#pragma once
// The history entries about given cards: entries of the card itself (its
// CARD_ID), its creation entry (its registration number with the creation
// text), and the entries of its members, found by PERSON_ID or, for members
// removed since, by the card number their text ends with.
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

#include "Fb.h"

namespace zv {

struct CardKey {
  int cardId = 0;
  int regNum = 0;
  QList<int> personIds;
};

struct HistoryEntry {
  int logId = 0;
  QString type;      // TYPE_T
  QString text;      // T_TEXT
  QString user;      // U_NAME
  QVariant clientAt;  // C_DATE
  QVariant serverAt;  // S_DATE
};

// Entries by CARD_ID, each card's in order of LOG_ID. One walk over the
// history; texts are read only of the entries that may be about the cards.
QMap<int, QList<HistoryEntry>> HistoryAboutCards(fb::Database &db, fb::Transaction &tr, const QList<CardKey> &cards);

// The card and member keys of the cards with these CARD_IDs.
QList<CardKey> CardKeys(fb::Database &db, fb::Transaction &tr, const QList<int> &cardIds);

}  // namespace zv
