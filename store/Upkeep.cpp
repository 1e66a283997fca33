#include "Upkeep.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "Backup.h"
#include "Fb.h"

namespace zv {
namespace {

// The lines of an engine's or a tool's text as one line.
QString oneLine(const QString &text) {
  QStringList parts;
  for (QString line : text.split(QLatin1Char('\n'))) {
    line = line.simplified();
    while (line.startsWith(QLatin1Char('-'))) line = line.mid(1).trimmed();
    if (!line.isEmpty()) parts << line;
  }
  return parts.join(QStringLiteral("; "));
}

void attach(fb::Database &db, const QString &database, const QString &user, const QString &password) {
  db.databaseName = registerLocation(database);
  db.userName = user;
  db.password = password;
  db.connect();
}

}  // namespace

RegisterCheck checkRegister(const QString &database, const QString &user, const QString &password) {
  const QString path = registerLocation(database);
  try {
    fb::Database db;
    attach(db, path, user, password);
    const long long pageSize = db.pageSize();
    db.disconnect();
    // The engine writes whole pages only: a file that ends inside one was
    // cut short (a full disk, a copy broken off), whatever pages it lost.
    const qint64 size = fb::Database::isRemote(path) ? 0 : QFileInfo(path).size();
    if (pageSize > 0 && size % pageSize != 0)
      return {RegisterCheck::Damaged, QStringLiteral("файлът е прекъснат по средата на страница (%1 байта не са цял "
                                                     "брой страници от %2 байта)")
                                          .arg(size)
                                          .arg(pageSize)};
  } catch (const fb::Error &e) {
    // Wrong credentials or an unreachable server say nothing about the register.
    if (e.has(isc_login) || e.has(isc_network_error)) throw;
    return {RegisterCheck::Damaged, oneLine(e.text())};
  }
  const ToolRun run = runFirebirdTool(QStringLiteral("gfix"),
                                      {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"), user, path},
                                      user, password);
  if (run.output.contains(QLatin1String("cannot validate")) || run.output.contains(QLatin1String("in use")))
    return {RegisterCheck::InUse, oneLine(run.output)};
  // Validation that finds damage prints a summary of counts ("Number of
  // index page errors : 3") and still ends with status 0; warnings alone
  // (pages nobody used, now released) are no damage.
  bool errors = run.exitCode != 0;
  QStringList found;
  for (const QString &line : run.output.split(QLatin1Char('\n'))) {
    const QString l = line.simplified();
    if (l.isEmpty() || l.startsWith(QLatin1String("Summary of validation"))) continue;
    if (l.contains(QLatin1String("error"), Qt::CaseInsensitive)) errors = true;
    found << l;
  }
  if (!errors) return {RegisterCheck::Sound, QString()};
  return {RegisterCheck::Damaged, oneLine(found.join(QLatin1Char('\n')))};
}

int maintainRegister(const QString &database, const QString &user, const QString &password) {
  fb::Database db;
  attach(db, database, user, password);
  fb::Transaction tr(db);
  tr.start();
  QStringList indexes;
  {
    fb::Statement q(db, tr);
    q.prepare(QStringLiteral("select RDB$INDEX_NAME from RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                             "and coalesce(RDB$INDEX_INACTIVE, 0) = 0 order by RDB$INDEX_NAME"));
    q.execute();
    while (q.fetch()) indexes << q.value(0).toString().trimmed();
    q.closeCursor();
  }
  // Names go into the statement unquoted (double quotes delimit strings in
  // dialect 1): only plain identifiers, as every index of the schema has.
  static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
  int done = 0;
  for (const QString &name : indexes) {
    if (!plain.match(name).hasMatch()) continue;
    fb::execute(db, tr, QStringLiteral("set statistics index ") + name);
    ++done;
  }
  tr.commit();
  db.disconnect();
  const ToolRun sweep = runFirebirdTool(
      QStringLiteral("gfix"), {QStringLiteral("-sweep"), QStringLiteral("-user"), user, registerLocation(database)}, user, password);
  if (sweep.exitCode != 0) throw BackupError(oneLine(sweep.output).toStdString());
  return done;
}

}  // namespace zv
