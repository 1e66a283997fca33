/*
 * Writes rows to INF_LOG and builds the Bulgarian history texts and note stamps. LogAction puts
 * the values into the SQL text itself and runs it through the data module's shared query tq and
 * its transaction, while HistoryWriter prepares one parameterized insert and reuses it for each
 * row. Both take the user from the process-wide session, store user id 0 when that id is not a
 * number, and record client time in C_DATE and server time in S_DATE.
 */
#include "History.h"

#include "DataModule.h"
#include "Session.h"
#include "SqlText.h"
#include "TextOps.h"

namespace zv {

// One Session for the whole process, built on the first call and returned by reference afterwards.
Session &session() {
  static Session s;
  return s;
}

void LogAction(int subjectId, const QString &type, const QString &message) {
  const Session &s = session();
  zv::Query &tq = DataModule1->tq;
  tq.close();
  // A user id that is not a number would break the statement; it is read
  // from USERS at login and is always one.
  bool ok = false;
  const qlonglong uid = s.CurrentUserId.toLongLong(&ok);
  tq.SQL = QStringList{QStringLiteral("insert into inf_log(U_NAME,USER_ID,TYPE_T,T_ID,T_TEXT,C_DATE,S_DATE)values(") +
                       sqlQuote(s.CurrentUserName) + QLatin1Char(',') + (ok ? QString::number(uid) : QStringLiteral("0")) +
                       QLatin1Char(',') + sqlQuote(type) + QLatin1Char(',') + QString::number(subjectId) +
                       QLatin1Char(',') + sqlQuote(CollapseSpaces(message)) + QLatin1Char(',') +
                       sqlQuote(dateTimeText(now())) + QLatin1Char(',') + QStringLiteral("current_timestamp") +
                       QLatin1Char(')')};
  // Starts the shared transaction, or attaches anew after a lost connection, so that the insert
  // never runs without one.
  DataModule1->Transaction.ensure();
  tq.execSQL();
}

HistoryWriter::HistoryWriter(fb::Database &db, fb::Transaction &tr)
    : insert_(std::make_unique<fb::Statement>(db, tr)) {
  // The transaction is made active before prepare, since the statement is prepared within it.
  tr.ensure();
  insert_->prepare(QStringLiteral("insert into inf_log(U_NAME,USER_ID,TYPE_T,T_ID,T_TEXT,C_DATE,S_DATE)"
                                  "values(?,?,?,?,?,?,current_timestamp)"));
}

HistoryWriter::~HistoryWriter() = default;

void HistoryWriter::log(int subjectId, const QString &type, const QString &message) {
  const Session &s = session();
  bool ok = false;
  const qlonglong uid = s.CurrentUserId.toLongLong(&ok);
  // The values follow the six placeholders in order; for example, an id of "abc" fails toLongLong
  // and is stored as 0.
  insert_->execute({s.CurrentUserName, ok ? uid : 0, type, subjectId, CollapseSpaces(message), dateTimeText(now())});
}

QString StatusChangedText(const QString &oldStatus, const QString &newStatus, const QString &regNum) {
  return QStringLiteral("Промяна на състояние от ") + oldStatus + QStringLiteral(" на ") + newStatus +
         QStringLiteral(" на картон с номер : ") + regNum;
}

QString MemberFieldChangedText(const QString &field, const QString &from, const QString &to, const QString &regNum) {
  return QStringLiteral("Променено ") + field + QStringLiteral(" от ") + from + QStringLiteral(" на ") + to +
         QStringLiteral("\r\nКартон номер :") + regNum + QStringLiteral("\r\n");
}

QString CardDeletedText(const QString &regNum) { return QStringLiteral("Изтриване на картон с номер : ") + regNum; }

QString ListExportedText(const QString &kind, const QString &file, int rows) {
  return QStringLiteral("Експорт на списък (%1) във файл %2: %3 реда").arg(kind, file).arg(rows);
}

QString ExecutorStamp(const QString &message, const QString &kind) {
  const QString crlf = QStringLiteral("\r\n");
  return QStringLiteral("{ Изпълнител: ") + session().CurrentUserName + crlf + QStringLiteral("  Дата и час: ") +
         dateTimeText(now()) + crlf + QStringLiteral("  Тип: ") + kind + crlf + QStringLiteral("  Съобщение: '") +
         message + QStringLiteral("' }");
}

// The new stamp goes above older notes: notes "A" and message "m" give the stamp, then CRLF, then
// "A".
QString AddNoteStamp(const QString &notes, const QString &message, const QString &kind) {
  if (message.isEmpty()) return notes;
  const QString stamp = ExecutorStamp(message, kind);
  if (notes.isEmpty()) return stamp;
  return stamp + QStringLiteral("\r\n") + notes;
}

}  // namespace zv
