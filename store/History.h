#pragma once
// The action history (INF_LOG) and the executor stamp put on card notes.
#include <QString>
#include <memory>

#include "Fb.h"

namespace zv {
// Appends one history row through the data module's query tq; the row joins
// the shared transaction. Server errors reach the caller.
void LogAction(int subjectId, const QString &type, const QString &message);

// Appends history rows as LogAction does, through a statement of its own
// prepared once: for commands that write an entry per card of a long list.
class HistoryWriter {
 public:
  HistoryWriter(fb::Database &db, fb::Transaction &tr);
  ~HistoryWriter();
  void log(int subjectId, const QString &type, const QString &message);

 private:
  std::unique_ptr<fb::Statement> insert_;
};

// The history texts of changes that are not made in the card window, each
// in the card history's style.
// A card's status changed from the main list.
QString StatusChangedText(const QString &oldStatus, const QString &newStatus, const QString &regNum);
// A member's field changed outside the card window ("ЕГН", "име").
QString MemberFieldChangedText(const QString &field, const QString &from, const QString &to, const QString &regNum);
// A card deleted with its members.
QString CardDeletedText(const QString &regNum);
// A list exported: its kind, file and number of rows.
QString ListExportedText(const QString &kind, const QString &file, int rows);

// The four stamp lines for message, kind "Системно" or "Потребителско".
QString ExecutorStamp(const QString &message, const QString &kind);
// The stamp in front of the notes; notes unchanged for an empty message.
QString AddNoteStamp(const QString &notes, const QString &message, const QString &kind);
}  // namespace zv
