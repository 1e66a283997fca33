#include "Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <unistd.h>

#include "Dataset.h"
#include "Fb.h"
#include "Unfinished.h"

namespace zv {
namespace {

QString hostOf(const QString &database) { return database.left(database.indexOf(QLatin1Char(':'))); }
QString pathOf(const QString &database) {
  return fb::Database::isRemote(database) ? database.mid(database.indexOf(QLatin1Char(':')) + 1) : database;
}

// A register on a server of this machine, whose file this process can reach
// under the same path: it can be put in place by a rename here.
bool reachableHere(const QString &database) {
  if (!fb::Database::isRemote(database)) return true;
  const QString host = hostOf(database).toLower();
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  const bool local = host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
                     host == QLatin1String("::1") || host == QString::fromLocal8Bit(name).toLower();
  return local && QFileInfo(QFileInfo(pathOf(database)).absolutePath()).isDir();
}

BackupError failure(const QString &text) { return BackupError(text.toStdString()); }

// gbak with the credentials; throws BackupError with the tool's own text
// when it fails.
QString runGbak(const QStringList &args, const QString &user, const QString &password,
                const QString &lockDir = QString()) {
  const ToolRun run = runFirebirdTool(QStringLiteral("gbak"), args, user, password, lockDir);
  if (run.exitCode != 0) throw failure(run.output.isEmpty() ? QStringLiteral("gbak завърши с грешка") : run.output);
  return run.output;
}

fb::Database &attach(fb::Database &db, const QString &database, const QString &user, const QString &password) {
  db.databaseName = registerLocation(database);
  db.userName = user;
  db.password = password;
  db.connect();
  return db;
}

qlonglong count(fb::Database &db, fb::Transaction &tr, const QString &sql) {
  fb::Statement q(db, tr);
  q.prepare(sql);
  q.execute();
  q.fetch();
  const qlonglong n = q.value(0).toLongLong();
  q.closeCursor();
  return n;
}

// Connections to the register other than this one's own.
qlonglong otherConnections(const QString &database, const QString &user, const QString &password) {
  fb::Database db;
  attach(db, database, user, password);
  fb::Transaction tr(db);
  tr.start();
  const qlonglong n = count(db, tr,
                            QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> "
                                           "CURRENT_CONNECTION and coalesce(MON$SYSTEM_FLAG, 0) = 0"));
  tr.rollback();
  db.disconnect();
  return n;
}

// The rows of each table as gbak's verbose restore reports them: the last
// "N records restored" after "restoring data for table T". A table that
// gbak restores no row of is not reported.
QMap<QString, qlonglong> restoredRows(const QString &output) {
  static const QRegularExpression table(QStringLiteral("restoring data for table (\\S+)"));
  static const QRegularExpression rows(QStringLiteral("^gbak:\\s*(\\d+) records restored"));
  QMap<QString, qlonglong> counts;
  QString current;
  for (const QString &line : output.split(QLatin1Char('\n'))) {
    if (const auto m = table.match(line); m.hasMatch()) {
      current = m.captured(1);
      counts[current] = 0;
    } else if (const auto r = rows.match(line.trimmed()); r.hasMatch() && !current.isEmpty()) {
      counts[current] = r.captured(1).toLongLong();
    }
  }
  return counts;
}

// The restored file opens and holds, table by table, the rows gbak says it
// restored, and the register's own tables are there. Throws when not.
void checkRestored(const QString &database, const QMap<QString, qlonglong> &expected, const QString &user,
                   const QString &password) {
  fb::Database db;
  attach(db, database, user, password);
  fb::Transaction tr(db);
  tr.start();
  fb::Statement q(db, tr);
  q.prepare(QStringLiteral(
      "select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null"));
  q.execute();
  QStringList tables;
  while (q.fetch()) tables << q.value(0).toString();
  q.closeCursor();
  for (const char *own : {"RGS_CARD", "RGS_PERSON", "NOM", "INF_LOG", "KLAS_NOM", "USERS"}) {
    if (!tables.contains(QLatin1String(own)))
      throw failure(QStringLiteral("архивът не съдържа картотека: липсва таблицата %1").arg(QLatin1String(own)));
  }
  // Without gbak's report (another wording) the tables' presence is all
  // there is to check.
  for (const QString &t : expected.isEmpty() ? QStringList() : tables) {
    const qlonglong have = count(db, tr, QStringLiteral("select count(*) from %1").arg(t));
    const qlonglong want = expected.value(t, 0);
    if (have != want)
      throw failure(QStringLiteral("възстановената картотека не съвпада с архива: таблица %1 има %2 реда вместо %3")
                        .arg(t)
                        .arg(have)
                        .arg(want));
  }
  tr.rollback();
  db.disconnect();
}

// Files left beside `path` by a restore or backup that was killed before it
// could remove them: named path + marker + the process number, of a process
// that no longer runs.
void removeLeftovers(const QString &path, const QString &marker) {
  const QFileInfo info(path);
  const QString prefix = info.fileName() + marker;
  QDir dir = info.absoluteDir();
  for (const QString &name : dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
    bool ok = false;
    const qint64 pid = name.mid(prefix.size()).toLongLong(&ok);
    if (ok && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) dir.remove(name);
  }
}

void dropQuietly(const QString &database, const QString &user, const QString &password) {
  try {
    fb::Database db;
    attach(db, database, user, password);
    ISC_STATUS_ARRAY st;
    isc_drop_database(st, db.handle());
  } catch (const fb::Error &) {
  }
}

constexpr auto kRestoring = ".restoring-";
constexpr auto kWriting = ".writing-";

}  // namespace

QString registerLocation(const QString &database) {
  return fb::Database::isRemote(database) ? database : QFileInfo(database).absoluteFilePath();
}

ToolRun runFirebirdTool(const QString &tool, const QStringList &args, const QString &user, const QString &password,
                        const QString &lockDir) {
  fb::prepareEmbeddedEngine();  // an embedded file opens through the same engine root as the program
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ISC_USER"), user);
  env.insert(QStringLiteral("ISC_PASSWORD"), password);
  if (!lockDir.isEmpty()) env.insert(QStringLiteral("FIREBIRD_LOCK"), lockDir);
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  const pid_t parent = ::getpid();
  p.setChildProcessModifier([parent] {
    // The tool ends with this process: a zv-admin that is stopped leaves no
    // gbak behind to go on writing. SIGTERM lets the tool's engine end its
    // attachment in order.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);  // the parent is already gone
  });
  p.start(tool, args);
  if (!p.waitForStarted(30000))
    throw failure(QStringLiteral("%1 не може да бъде стартиран (пакет firebird3.0-utils)").arg(tool));
  p.waitForFinished(-1);
  ToolRun run;
  run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.output = QString::fromLocal8Bit(p.readAll()).trimmed();
  return run;
}

bool registerExists(const QString &database, const QString &user, const QString &password) {
  if (!fb::Database::isRemote(database) && !QFileInfo::exists(database)) return false;
  try {
    fb::Database db;
    attach(db, database, user, password);
    db.disconnect();
    return true;
  } catch (const fb::Error &) {
    // A file that is there but cannot be opened is still not to be overwritten.
    return !fb::Database::isRemote(database);
  }
}

void backupRegister(const QString &database, const QString &file, const QString &user, const QString &password) {
  // Written beside the file under a name of its own and renamed when whole,
  // so that a backup that is stopped never leaves a cut file under the name
  // of the earlier, good one.
  const QString target = QFileInfo(file).absoluteFilePath();
  removeLeftovers(target, QLatin1String(kWriting));
  const QString part = target + QLatin1String(kWriting) + QString::number(::getpid());
  removeIfInterrupted(part);
  try {
    runGbak({QStringLiteral("-b"), QStringLiteral("-user"), user, registerLocation(database), part}, user, password);
  } catch (...) {
    QFile::remove(part);
    finished(part);
    throw;
  }
  // A backup holds everything the register does: its owner's only.
  QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const bool placed = ::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0;
  finished(part);
  if (!placed) {
    QFile::remove(part);
    throw failure(QStringLiteral("архивът не може да бъде записан като %1: %2").arg(target, QString::fromLocal8Bit(strerror(errno))));
  }
}

void restoreRegister(const QString &file, const QString &database, bool replace, const QString &user,
                     const QString &password) {
  if (!QFileInfo(file).isFile()) throw failure(QStringLiteral("няма архив %1").arg(file));
  const bool exists = registerExists(database, user, password);
  if (exists && !replace)
    throw failure(QStringLiteral("в %1 вече има картотека; добавете --replace, за да я замените").arg(database));
  if (!reachableHere(database)) {
    // The restored file would have to be renamed on the server's machine.
    if (exists)
      throw failure(QStringLiteral("картотеката %1 е на друга машина: заменете я, като пуснете zv-admin restore на "
                                   "сървъра, или възстановете архива в нов файл")
                        .arg(database));
    runGbak({QStringLiteral("-c"), QStringLiteral("-user"), user, QFileInfo(file).absoluteFilePath(), database},
            user, password);
    return;
  }
  const auto refuseIfOpen = [&] {
    if (!exists) return;
    const qlonglong others = otherConnections(database, user, password);
    if (others > 0)
      throw failure(QStringLiteral("картотеката %1 е отворена (връзки: %2): затворете програмата на всички работни "
                                   "места и опитайте отново")
                        .arg(database)
                        .arg(others));
  };
  refuseIfOpen();

  // Restored into a new file beside the register and checked; only then put
  // in its place by one rename. Until that moment the register is as it was;
  // a restore stopped on the way leaves only the new file, which is removed.
  const QString path = QFileInfo(pathOf(database)).absoluteFilePath();
  removeLeftovers(path, QLatin1String(kRestoring));
  const QString newPath = path + QLatin1String(kRestoring) + QString::number(::getpid());
  const QString newDatabase =
      fb::Database::isRemote(database) ? hostOf(database) + QLatin1Char(':') + newPath : newPath;
  removeIfInterrupted(newPath);
  try {
    // Nobody else opens the new file: gbak's engine keeps its locks apart,
    // so that gbak stopped in the middle leaves nothing that the engines of
    // the program and zv-admin share.
    QTemporaryDir locks(QDir::tempPath() + QStringLiteral("/zv-restore-XXXXXX"));
    const QString output =
        runGbak({QStringLiteral("-c"), QStringLiteral("-v"), QStringLiteral("-user"), user,
                 QFileInfo(file).absoluteFilePath(), newDatabase},
                user, password, fb::Database::isRemote(database) ? QString() : locks.path());
    checkRestored(newDatabase, restoredRows(output), user, password);
    if (!fb::Database::isRemote(database))
      QFile::setPermissions(newPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    refuseIfOpen();  // once more, just before the register is replaced
    if (::rename(QFile::encodeName(newPath).constData(), QFile::encodeName(path).constData()) != 0)
      throw failure(QStringLiteral("възстановената картотека не може да замени %1: %2")
                        .arg(path, QString::fromLocal8Bit(strerror(errno))));
  } catch (...) {
    if (QFileInfo::exists(newPath)) {
      if (fb::Database::isRemote(database)) dropQuietly(newDatabase, user, password);
      QFile::remove(newPath);
    }
    finished(newPath);
    throw;
  }
  finished(newPath);
}

}  // namespace zv
