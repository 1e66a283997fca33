#include "Backup.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "Fb.h"

namespace zv {
namespace {

// gbak with the credentials; throws BackupError with the tool's own text
// when it fails.
void runGbak(const QStringList &args, const QString &user, const QString &password) {
  const ToolRun run = runFirebirdTool(QStringLiteral("gbak"), args, user, password);
  if (run.exitCode != 0)
    throw BackupError(run.output.isEmpty() ? std::string("gbak failed") : run.output.toStdString());
}

}  // namespace

QString registerLocation(const QString &database) {
  return fb::Database::isRemote(database) ? database : QFileInfo(database).absoluteFilePath();
}

ToolRun runFirebirdTool(const QString &tool, const QStringList &args, const QString &user, const QString &password) {
  fb::prepareEmbeddedEngine();  // an embedded file opens through the same engine root as the program
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ISC_USER"), user);
  env.insert(QStringLiteral("ISC_PASSWORD"), password);
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(tool, args);
  if (!p.waitForStarted(30000))
    throw BackupError(QStringLiteral("%1 could not be started (Debian package firebird3.0-utils)").arg(tool).toStdString());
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
    db.databaseName = registerLocation(database);
    db.userName = user;
    db.password = password;
    db.connect();
    db.disconnect();
    return true;
  } catch (const fb::Error &) {
    // A file that is there but cannot be opened is still not to be overwritten.
    return !fb::Database::isRemote(database);
  }
}

void backupRegister(const QString &database, const QString &file, const QString &user, const QString &password) {
  runGbak({QStringLiteral("-b"), QStringLiteral("-user"), user, registerLocation(database), QFileInfo(file).absoluteFilePath()},
          user, password);
  // A backup holds everything the register does: its owner's only.
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void restoreRegister(const QString &file, const QString &database, bool replace, const QString &user,
                     const QString &password) {
  if (!QFileInfo::exists(file)) throw BackupError(QStringLiteral("no backup file %1").arg(file).toStdString());
  if (!replace && registerExists(database, user, password))
    throw BackupError(
        QStringLiteral("a register exists at %1; add --replace to overwrite it").arg(database).toStdString());
  runGbak({replace ? QStringLiteral("-rep") : QStringLiteral("-c"), QStringLiteral("-user"), user,
           QFileInfo(file).absoluteFilePath(), registerLocation(database)},
          user, password);
}

}  // namespace zv
