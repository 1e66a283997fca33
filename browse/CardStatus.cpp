/*
 * Changes the STATUS of registration cards. Each change rewrites the card's NOTES with a
 * system-stamped line naming the old and new status above the old notes, and adds a history entry.
 * CardStatusWriter prepares its read and its update once and is reused across a whole batch.
 * SetCardStatus commits a single card; SetCardsStatus runs a list as one unit with progress.
 * Status texts come from the STATUS nomenclature and are cached per writer.
 */
#include "CardStatus.h"

#include <QHash>
#include <QSet>

#include "DataModule.h"
#include "History.h"
#include "Nomen.h"
#include "Progress.h"
#include "WriteUnit.h"
#include "TextOps.h"

namespace zv {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

QString StatusNoteText(int code) {
  const QString t = NomTextOf(QStringLiteral("STATUS"), code);
  // A code with no nomenclature text (kNomNone) gives an empty string.
  return t == kNomNone ? QString() : CollapseSpaces(t);
}

QString WithCrLfLines(const QString &notes) {
  QString out;
  // Leaves room for about one extra character in sixteen, for line breaks that grow from one
  // character to two.
  out.reserve(notes.size() + notes.size() / 16 + 2);
  for (qsizetype i = 0; i < notes.size(); ++i) {
    const QChar c = notes.at(i);
    if (c == QLatin1Char('\r')) {
      out += kCrLf;
      // Skips the LF of a CR LF pair, so the pair gives one break, not two; e.g. "a\nb\r\nc" gives
      // "a\r\nb\r\nc\r\n".
      if (i + 1 < notes.size() && notes.at(i + 1) == QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('\n')) {
      out += kCrLf;
    } else {
      out += c;
    }
  }
  // Empty notes stay empty, so a card without notes gets no blank line after the stamp.
  if (!out.isEmpty() && !out.endsWith(kCrLf)) out += kCrLf;
  return out;
}

QString StatusChangeNotes(const QString &oldNotes, const QString &oldStatusText, const QString &newStatusText) {
  const QString message =
      QStringLiteral("Промяна на състояние от ") + oldStatusText + QStringLiteral(" на ") + newStatusText;
  // The new stamped line comes first and the old notes follow it unchanged except for their line
  // breaks.
  return ExecutorStamp(message, QStringLiteral("Системно")) + kCrLf + WithCrLfLines(oldNotes);
}

QList<int> ListedCardIds(const Query &list) {
  QList<int> ids;
  // An inactive list gives no ids.
  if (!list.active()) return ids;
  const int col = list.fieldIndex(QStringLiteral("CARD_ID"));
  QSet<int> seen;
  for (int r = 0; r < list.recordCount(); ++r) {
    const int id = list.value(r, col).toInt();
    // A CARD_ID that appears on several rows is kept once, in the order it first appears.
    if (!seen.contains(id)) {
      seen.insert(id);
      ids.append(id);
    }
  }
  return ids;
}

struct CardStatusWriter::Impl {
  fb::Statement read, update;
  HistoryWriter history;
  QHash<int, QString> texts;  // status note texts by code, for this run
  Impl(fb::Database &db, fb::Transaction &tr) : read(db, tr), update(db, tr), history(db, tr) {}
  const QString &text(int code) {
    auto it = texts.find(code);
    // Each code is looked up once per writer; a code with no text is cached as empty too.
    if (it == texts.end()) it = texts.insert(code, StatusNoteText(code));
    return it.value();
  }
};

CardStatusWriter::CardStatusWriter(fb::Database &db, fb::Transaction &tr) : d(std::make_unique<Impl>(db, tr)) {
  d->read.prepare(QStringLiteral("select STATUS, NOTES, REG_NUM from RGS_CARD where CARD_ID = ?"));
  d->update.prepare(QStringLiteral("update RGS_CARD set STATUS = ?, NOTES = ? where CARD_ID = ?"));
}

CardStatusWriter::~CardStatusWriter() = default;

bool CardStatusWriter::write(int cardId, int newCode, UnitCard *at) {
  d->read.execute({cardId});
  if (!d->read.fetch()) {
    // The cursor is closed on both paths so the prepared read can be executed again for the next
    // card.
    d->read.closeCursor();
    return false;
  }
  const QVariant status = d->read.value(0);
  const QVariant notes = d->read.value(1);
  const QVariant regNum = d->read.value(2);
  // The registration number is handed to `at` before anything is written.
  if (at) at->at(regNum);
  d->read.closeCursor();
  // A NULL status gives an empty old text in both the note and the history line.
  const QString oldText = status.isValid() && !status.isNull() ? d->text(status.toInt()) : QString();
  const QString stored = notes.isValid() && !notes.isNull() ? notes.toString() : QString();
  d->update.execute({newCode, StatusChangeNotes(stored, oldText, d->text(newCode)), cardId});
  // Besides the note on the card, the history has it.
  d->history.log(cardId, QStringLiteral("RGS_CARD"), StatusChangedText(oldText, d->text(newCode), regNum.toString()));
  // False only when the card was not found; nothing is written then.
  return true;
}

namespace {
// Commits what is pending while keeping the transaction, or starts one.
void beginBatch(fb::Transaction &tr) {
  if (tr.active())
    tr.commitRetaining();
  else
    tr.start();
}
}  // namespace

void SetCardStatus(int cardId, int newCode) {
  TDataModule1 &dm = *DataModule1;
  // Pending work is committed before the writer prepares its statements.
  beginBatch(dm.Transaction);
  CardStatusWriter writer(dm.Database, dm.Transaction);
  writer.write(cardId, newCode);
  // Commit retaining keeps the shared transaction open after the change is stored.
  dm.Transaction.commitRetaining();
}

int SetCardsStatus(const QList<int> &cardIds, int newCode, Progress &progress) {
  TDataModule1 &dm = *DataModule1;
  ProgressRun run(progress, QStringLiteral("Промяна на състоянието на картоните"), 300);
  int changed = 0;
  // All cards are written inside one unit, with a single writer for the whole list.
  RunAsOneUnit(dm.Transaction, kStatusNotChanged, [&](UnitCard &at) {
    CardStatusWriter writer(dm.Database, dm.Transaction);
    const int total = static_cast<int>(cardIds.size());
    for (int i = 0; i < total; ++i) {
      // Cards no longer in the table are skipped without error and not counted, so the result can
      // be below the list's size.
      if (writer.write(cardIds[i], newCode, &at)) ++changed;
      stepProgress(progress, i + 1, total);
    }
  });
  return changed;
}

QString SetAllStatusQuestion(int cards, int newCode) {
  // A count of 1 takes the singular "картон", any other count the plural.
  const QString what = cards == 1 ? QStringLiteral("1 картон") : QString::number(cards) + QStringLiteral(" картона");
  return QStringLiteral("Състоянието на %1 от списъка ще бъде сменено на \"%2\". Желаете ли да продължите?")
      .arg(what, StatusNoteText(newCode).trimmed());
}

}  // namespace zv
