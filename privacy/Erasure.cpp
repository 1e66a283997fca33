/*
 * Reads and writes the erasure settings in NOM row 2, finds the cards whose personal data may be
 * erased, and erases them. FindErasable makes three reads in one transaction: the candidate cards,
 * the persons on cards of those statuses, then one walk over INF_LOG that dates each card's latest
 * change by server time. EraseCards reads the card keys and their history entries before it
 * changes any row. For each card it reads the member names and personal numbers before blanking
 * them, so ScrubHistoryText still has the old values to remove from history texts. It then marks
 * the card in ERASED_CARDS, which keeps it out of later FindErasable results, and logs one entry
 * on it.
 */
#include "Erasure.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "CardHistoryEntries.h"
#include "DataModule.h"
#include "History.h"
#include "HistorySeal.h"
#include "PersonReport.h"
#include "Session.h"
#include "TextOps.h"
#include "WriteUnit.h"

namespace zv {

namespace {
// The text handed to RunAsOneUnit in EraseCards.
const QString kNotErased = QStringLiteral("Личните данни не са заличени");
constexpr int kSettingsRow = 2;  // the NOM row that carries no counter
}  // namespace

// Splits on commas, skipping empty pieces, and refuses the whole text if any piece is not an
// integer from 0 to 9. Duplicates are dropped and the list is sorted, so " 5,4,5" gives {4, 5},
// while "4,x" or "12" gives nullopt. An empty text, or ",,", gives an empty list rather than
// nullopt.
std::optional<QList<int>> ParseStatusCodes(const QString &text) {
  QList<int> codes;
  for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int n = part.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 9) return std::nullopt;
    if (!codes.contains(n)) codes << n;
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

// Writes the codes in the order given, so {4, 5} gives "4,5" and an empty list gives an empty
// text; ParseStatusCodes reads the result back.
QString StatusCodesText(const QList<int> &codes) {
  QStringList parts;
  for (int c : codes) parts << QString::number(c);
  return parts.join(QLatin1Char(','));
}

// Status 1 is checked before the years, so settings wrong in both ways report status 1.
QString ErasureSettingsRefusal(const ErasureSettings &settings) {
  // The ranking takes the cards of status 1; an erased card must never be
  // among them.
  if (settings.statuses.contains(1))
    return QStringLiteral("Състоянието \"вписан в картотеката\" (1) не може да означава напуснало картотеката "
                          "семейство");
  if (settings.years < 1) return QStringLiteral("Срокът на съхранение трябва да е поне една година");
  return QString();
}

// Without row 2 the defaults stay (no statuses, 0 years), so usable() is false; an S_INFO that
// does not parse also gives an empty list, not an error.
ErasureSettings ReadErasureSettings(fb::Database &db, fb::Transaction &tr) {
  ErasureSettings s;
  tr.ensure();
  fb::Statement q(db, tr);
  q.prepare(QStringLiteral("select COUNTER, S_INFO from NOM where N = %1").arg(kSettingsRow));
  q.execute();
  if (q.fetch()) {
    s.years = q.value(0).toInt();
    s.statuses = ParseStatusCodes(q.value(1).toString()).value_or(QList<int>());
  }
  q.closeCursor();
  return s;
}

// "update or insert ... matching (N)" creates row 2 the first time and overwrites COUNTER and
// S_INFO after that.
void WriteErasureSettings(fb::Database &db, fb::Transaction &tr, const ErasureSettings &settings) {
  tr.ensure();
  fb::execute(db, tr,
              QStringLiteral("update or insert into NOM (N, COUNTER, S_INFO) values (%1, ?, ?) matching (N)")
                  .arg(kSettingsRow),
              {settings.years, StatusCodesText(settings.statuses)});
}

QList<ErasureCandidate> FindErasable(fb::Database &db, fb::Transaction &tr, const ErasureSettings &settings,
                                     TDate asOf) {
  QList<ErasureCandidate> out;
  // Unusable or refused settings give an empty list before any query, so status 1 never reaches
  // the IN lists below; usable() also means the IN list has at least one code.
  if (!settings.usable() || !ErasureSettingsRefusal(settings).isEmpty()) return out;
  tr.ensure();
  QStringList codes;
  for (int c : settings.statuses) codes << QString::number(c);
  QList<ErasureCandidate> cards;
  QHash<int, int> cardOfPerson;
  {
    fb::Statement q(db, tr);
    // Cards already in ERASED_CARDS are left out, and REG_NUM order here is the order of the
    // result; a null REGDATE becomes 0.
    q.prepare(QStringLiteral("select C.CARD_ID, C.REG_NUM, C.STATUS, C.REGDATE from RGS_CARD C where C.STATUS in (") +
              codes.join(QLatin1Char(',')) +
              QStringLiteral(") and not exists (select 1 from ERASED_CARDS E where E.CARD_ID = C.CARD_ID) "
                             "order by C.REG_NUM"));
    q.execute();
    while (q.fetch())
      cards << ErasureCandidate{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                                q.value(3).isNull() ? 0 : fromQDateTime(q.value(3).toDateTime())};
    q.closeCursor();
  }
  if (cards.isEmpty()) return out;
  QHash<int, int> index;  // CARD_ID -> position
  for (int i = 0; i < cards.size(); ++i) index.insert(cards[i].cardId, i);
  {
    fb::Statement q(db, tr);
    // Every person on a card of these statuses, erased cards included; those fall out at the index
    // check below.
    q.prepare(QStringLiteral("select P.PERSON_ID, P.CARD_ID from RGS_PERSON P join RGS_CARD C on C.CARD_ID = "
                             "P.CARD_ID where C.STATUS in (") +
              codes.join(QLatin1Char(',')) + QLatin1Char(')'));
    q.execute();
    while (q.fetch()) cardOfPerson.insert(q.value(0).toInt(), q.value(1).toInt());
    q.closeCursor();
  }
  // The latest entry about each card, by the server's time: one walk. A
  // person's report read from the card changed nothing on it; texts are
  // read only of the entries about the cards listed.
  QHash<int, TDate> latest;
  {
    fb::Statement q(db, tr);
    // T_TEXT comes as a blob reference, read further down only for entries that pass the card and
    // date checks.
    q.setLazyBlobs(true);
    q.prepare(QStringLiteral("select TYPE_T, T_ID, coalesce(S_DATE, C_DATE), T_TEXT from INF_LOG "
                             "where TYPE_T in ('RGS_CARD', 'RGS_PERSON')"));
    q.execute();
    while (q.fetch()) {
      // Entries with neither a server nor a client date cannot date a card and are skipped.
      if (q.value(2).isNull()) continue;
      const int tId = q.value(1).toInt();
      // An RGS_CARD entry names the card in T_ID; an RGS_PERSON entry names a person, mapped to
      // the card. A person not in cardOfPerson maps to 0, which no listed card has.
      const int card = q.value(0).toString() == QLatin1String("RGS_CARD") ? tId : cardOfPerson.value(tId, 0);
      if (!index.contains(card)) continue;
      const TDate at = fromQDateTime(q.value(2).toDateTime());
      // Entries no later than the card's best so far are skipped before their text is read:
      // entries at days 100, 90, 110 read texts only for 100 and 110.
      if (at <= latest.value(card, 0.0)) continue;
      const QVariant blob = q.value(3);
      const QString text = blob.canConvert<fb::BlobRef>() && !blob.isNull()
                               ? fb::readBlobText(db, tr, blob.value<fb::BlobRef>())
                               : blob.toString();
      // Entries written by LogPersonReportShown are not changes, so showing a report never
      // restarts the retention period.
      if (text.startsWith(kPersonReportEntryStart)) continue;
      latest[card] = at;
    }
    q.closeCursor();
  }
  // Whole day of asOf moved back by the years: asOf on the 15th of June of year Y with 3 years
  // gives the 15th of June of Y-3.
  const TDate cutoff = fromQDate(toQDateTime(std::floor(asOf)).date().addYears(-settings.years));
  for (ErasureCandidate c : cards) {
    // Any history entry replaces the registration date, even one earlier than it.
    if (latest.contains(c.cardId)) c.lastChange = latest.value(c.cardId);
    // Whole days are compared, so a card last changed on the cutoff day itself stays; a card with
    // no date at all (0) is never listed.
    if (c.lastChange > 0 && std::floor(c.lastChange) < cutoff) out << c;
  }
  return out;
}

QString ErasureLine(const ErasureCandidate &c) {
  return QString::number(c.regNum) + QLatin1Char('\t') + QString::number(c.status) + QLatin1Char('\t') +
         dateText(std::floor(c.lastChange));
}

// Works in order: whole field-change lines, then the add and remove member lines, then each given
// name, then the given numbers, then any other ten-digit run.
QString ScrubHistoryText(const QString &text, const QStringList &names, const QStringList &egns) {
  QString t = text;
  // The member lines of the history name a field and its old and new value.
  static const QRegularExpression nameLine(QStringLiteral("^Променено име от [^\\r\\n]*"),
                                           QRegularExpression::MultilineOption);
  static const QRegularExpression personalLine(
      QStringLiteral("^Променено (ЕГН|бележки|дата на ТЕЛК|решение на ТЕЛК) от [^\\r\\n]*"),
      QRegularExpression::MultilineOption);
  // Without MultilineOption these two match only when the whole text is that one line; a removal
  // keeps its trailing card number.
  static const QRegularExpression removed(QStringLiteral("^(Изтриване на .*? с име ).*( с картон номер :\\d+)\\s*$"));
  static const QRegularExpression added(QStringLiteral("^(Добавяне на член със име ).*$"));
  static const QRegularExpression tenDigits(QStringLiteral("(?<!\\d)\\d{10}(?!\\d)"));
  t.replace(nameLine, QStringLiteral("Променено име от ") + kErasedName + QStringLiteral(" на ") + kErasedName);
  t.replace(personalLine, QStringLiteral("Променено \\1 (заличено)"));
  t.replace(removed, QStringLiteral("\\1") + kErasedName + QStringLiteral("\\2"));
  t.replace(added, QStringLiteral("\\1") + kErasedName);
  QStringList sorted;
  for (const QString &n : names) {
    const QString c = CollapseSpaces(n.trimmed());
    if (!c.isEmpty() && c != kErasedName) sorted << c;
  }
  // Longest names first: with "Иван Петров" and "Иван", the shorter would otherwise turn the
  // longer into kErasedName + " Петров". Empty names are skipped, and so is kErasedName, which is
  // already the replacement.
  std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
  for (const QString &n : sorted) t.replace(n, kErasedName);
  for (const QString &e : egns)
    if (!e.trimmed().isEmpty()) t.replace(e.trimmed(), QString());
  // Any run of exactly ten digits not touching another digit goes, whether or not it was in egns.
  t.replace(tenDigits, QString());
  return t;
}

QString ErasureHistoryText(int regNum) {
  return QStringLiteral("Заличаване на личните данни след срока на съхранение на картон с номер : ") +
         QString::number(regNum);
}

int EraseCards(const QList<ErasureCandidate> &cards) {
  // An empty list touches nothing and returns 0.
  if (cards.isEmpty()) return 0;
  TDataModule1 &dm = *DataModule1;
  fb::Database &db = dm.Database;
  fb::Transaction &tr = dm.Transaction;
  int erased = 0;
  RunAsOneUnit(tr, kNotErased, [&](UnitCard &at) {
    QList<int> ids;
    for (const ErasureCandidate &c : cards) ids << c.cardId;
    // Keys and history are collected before any row below is changed.
    const QList<CardKey> keys = CardKeys(db, tr, ids);
    const QMap<int, QList<HistoryEntry>> history = HistoryAboutCards(db, tr, keys);
    fb::Statement persons(db, tr), people(db, tr), card(db, tr), entry(db, tr), mark(db, tr), published(db, tr);
    persons.prepare(QStringLiteral("select NAME, EGN from RGS_PERSON where CARD_ID = ?"));
    people.prepare(QStringLiteral("update RGS_PERSON set NAME = ?, EGN = '', NOTES = null, INV_DATE = null, "
                                  "TELK_NUM = null where CARD_ID = ?"));
    card.prepare(QStringLiteral("update RGS_CARD set ADRESS = '', L_CONDITIONS = null, ASSETS = null, DEALS = null, "
                                "GOT_HOUSE = null, NOTES = null where CARD_ID = ?"));
    entry.prepare(QStringLiteral("update INF_LOG set T_TEXT = ? where LOG_ID = ?"));
    // Published rankings keep each ranked family's name: it goes too.
    published.prepare(QStringLiteral("update PUBLISHED_PLACES set NAME = ? where CARD_ID = ?"));
    mark.prepare(QStringLiteral("insert into ERASED_CARDS (CARD_ID, ERASED_AT, ERASED_BY) values (?, 'now', ?)"));
    const QString by = session().CurrentUserName.left(50);
    HistoryWriter log(db, tr);
    for (const ErasureCandidate &c : cards) {
      at.at(c.regNum);
      QStringList names, egns;
      // Names and numbers are read before people blanks them; they feed ScrubHistoryText.
      persons.execute({c.cardId});
      while (persons.fetch()) {
        names << persons.value(0).toString();
        egns << persons.value(1).toString();
      }
      persons.closeCursor();
      people.execute({kErasedName, c.cardId});
      card.execute({c.cardId});
      published.execute({kErasedName, c.cardId});
      for (const HistoryEntry &e : history.value(c.cardId)) {
        const QString scrubbed = ScrubHistoryText(e.text, names, egns);
        // Unchanged texts are not rewritten; for changed ones the entry's fields are read before
        // the update and passed with its LOG_ID to RecordErasedEntry after it.
        if (scrubbed == e.text) continue;
        const std::vector<QVariant> before = HistoryEntryFields(db, tr, e.logId);
        entry.execute({scrubbed, e.logId});
        RecordErasedEntry(db, tr, e.logId, before);
      }
      // 'now' is taken by the database; ERASED_BY is cut to 50 characters.
      mark.execute({c.cardId, by});
      log.log(c.cardId, QStringLiteral("RGS_CARD"), ErasureHistoryText(c.regNum));
      ++erased;
    }
    at.none();
  });
  return erased;
}

}  // namespace zv
