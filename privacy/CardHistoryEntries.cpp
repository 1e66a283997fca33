/*
 * Gathers the history-log entries about a set of cards. CardKeys reads each card's register number
 * and member ids; its result is the input to HistoryAboutCards. HistoryAboutCards builds lookups
 * from those keys and reads every RGS_CARD and RGS_PERSON entry of INF_LOG in LOG_ID order. It
 * ties each entry to a card by card id, by register number (for a card-creation entry only), by
 * member id, or by the card number at the end of a member entry's text. Entries are returned
 * grouped by CARD_ID.
 */
#include "CardHistoryEntries.h"

#include <QHash>
#include <QRegularExpression>

#include "CardHistory.h"

namespace zv {

QList<CardKey> CardKeys(fb::Database &db, fb::Transaction &tr, const QList<int> &cardIds) {
  QList<CardKey> keys;
  fb::Statement card(db, tr), persons(db, tr);
  card.prepare(QStringLiteral("select REG_NUM from RGS_CARD where CARD_ID = ?"));
  persons.prepare(QStringLiteral("select PERSON_ID from RGS_PERSON where CARD_ID = ? order by PERSON_ID"));
  for (int id : cardIds) {
    CardKey k;
    k.cardId = id;
    card.execute({id});
    // regNum is set only when the card row exists.
    if (card.fetch()) k.regNum = card.value(0).toInt();
    card.closeCursor();
    persons.execute({id});
    while (persons.fetch()) k.personIds << persons.value(0).toInt();
    persons.closeCursor();
    keys << k;
  }
  return keys;
}

QMap<int, QList<HistoryEntry>> HistoryAboutCards(fb::Database &db, fb::Transaction &tr, const QList<CardKey> &cards) {
  // If a register number or member id occurs under two cards, the card listed later wins.
  QHash<int, int> byCardId, byRegNum, byPerson;  // -> CARD_ID
  for (const CardKey &k : cards) {
    byCardId.insert(k.cardId, k.cardId);
    byRegNum.insert(k.regNum, k.cardId);
    for (int p : k.personIds) byPerson.insert(p, k.cardId);
  }
  QMap<int, QList<HistoryEntry>> out;
  // No card means no query.
  if (cards.isEmpty()) return out;
  // A member's entry ends with the card number: "... с картон номер :N" when
  // removed, "Картон номер :N" and a line end when changed.
  static const QRegularExpression memberCard(QStringLiteral("[Кк]артон номер :(\\d+)\\s*$"));
  fb::Statement q(db, tr);
  // Blobs are read lazily; the text lambda fetches one only when a match or the result needs it.
  q.setLazyBlobs(true);
  q.prepare(QStringLiteral("select LOG_ID, TYPE_T, T_ID, T_TEXT, U_NAME, C_DATE, S_DATE from INF_LOG "
                           "where TYPE_T in ('RGS_CARD', 'RGS_PERSON') order by LOG_ID"));
  q.execute();
  while (q.fetch()) {
    const QString type = q.value(1).toString();
    const int tId = q.value(2).toInt();
    const QVariant blob = q.value(3);
    const auto text = [&] {
      return blob.canConvert<fb::BlobRef>() && !blob.isNull() ? fb::readBlobText(db, tr, blob.value<fb::BlobRef>())
                                                               : blob.toString();
    };
    int card = 0;
    QString t;
    if (type == QLatin1String("RGS_CARD")) {
      if (byCardId.contains(tId)) {
        card = tId;
      } else if (byRegNum.contains(tId)) {
        t = text();
        if (t == CardCreatedText(QString::number(tId))) card = byRegNum.value(tId);
      }
    } else if (byPerson.contains(tId)) {
      card = byPerson.value(tId);
    } else {
      t = text();
      const QRegularExpressionMatch m = memberCard.match(t);
      // Example: text ending "Картон номер :42" looks up register number 42. An unknown number
      // gives 0, and the entry is skipped.
      if (m.hasMatch()) card = byRegNum.value(m.captured(1).toInt());
    }
    if (card == 0) continue;
    HistoryEntry e;
    e.logId = q.value(0).toInt();
    e.type = type;
    // Reuses text already read for matching instead of reading the blob again.
    e.text = t.isNull() ? text() : t;
    e.user = q.value(4).toString();
    e.clientAt = q.value(5);
    e.serverAt = q.value(6);
    out[card] << e;
  }
  q.closeCursor();
  return out;
}

}  // namespace zv
