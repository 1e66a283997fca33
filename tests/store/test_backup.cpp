// Backups through zv-admin: a demo register backed up and restored elsewhere
// holds every row of every table; an existing register is overwritten only
// when asked, never while it is open, and a restore or a backup stopped on
// the way leaves what was there before.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include "AdminRun.h"
#include "Committed.h"
#include "TempRegister.h"

namespace {

// Every row of every table, each as one text, in key order.
QStringList everything(const QString &path) {
  Elsewhere db(path);
  QStringList rows;
  // The six tables are read in this fixed order and each row is prefixed with its table name, so
  // two lists are equal only when every table holds the same rows; ordering by the first column
  // keeps the comparison free of physical row order.
  for (const char *table : {"RGS_CARD", "RGS_PERSON", "NOM", "INF_LOG", "KLAS_NOM", "USERS"})
    for (const QString &row : db.rows(QStringLiteral("select * from %1 order by 1").arg(QLatin1String(table))))
      rows << QLatin1String(table) + QLatin1Char('|') + row;
  return rows;
}

// Fills source with a 40-card demo register, backs it up, restores it to target, and checks file
// modes, equal rows and the --replace rule; source may be an embedded path or a server one. An
// ASSERT failing here returns only from this helper, and the calling test then ends.
void roundTrip(const QString &source, const QString &target) {
  QTemporaryDir dir;
  ASSERT_EQ(admin({QStringLiteral("demo"), QStringLiteral("--database"), source, QStringLiteral("--cards"),
                   QStringLiteral("40")})
                .code,
            0);
  const QString file = dir.filePath(QStringLiteral("register.fbk"));
  const AdminRun b = admin({QStringLiteral("backup"), QStringLiteral("--database"), source, QStringLiteral("--out"), file});
  // Streaming err makes a failed backup show zv-admin's own message.
  ASSERT_EQ(b.code, 0) << b.err.toStdString();
  // personal data: the owner's only
  constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  // The ReadUser and WriteUser bits are masked off because on Unix they mirror the owner bits for
  // the owner; what remains must be exactly owner read and write, so any group, other or execute
  // bit fails.
  EXPECT_EQ(QFileInfo(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), kOwnerOnly);
  // A remote path names a file on the server's machine, which QFileInfo cannot look at, so the
  // register's own mode is checked only for embedded ones.
  if (!fb::Database::isRemote(source)) {
    EXPECT_EQ(QFileInfo(source).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), kOwnerOnly);
  }
  const AdminRun r =
      admin({QStringLiteral("restore"), QStringLiteral("--from"), file, QStringLiteral("--database"), target});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList rows = everything(source);
  // Guards against two empty lists comparing equal.
  EXPECT_GT(rows.size(), 100);
  EXPECT_EQ(everything(target), rows);

  // Restoring over a register is refused unless told to replace it.
  const AdminRun again =
      admin({QStringLiteral("restore"), QStringLiteral("--from"), file, QStringLiteral("--database"), source});
  // Exit code 1 is the refusal, and the message must name --replace so the user learns how to go
  // on.
  EXPECT_EQ(again.code, 1);
  EXPECT_TRUE(again.err.contains(QStringLiteral("--replace"))) << again.err.toStdString();
  const AdminRun replaced = admin({QStringLiteral("restore"), QStringLiteral("--from"), file, QStringLiteral("--database"),
                              source, QStringLiteral("--replace")});
  EXPECT_EQ(replaced.code, 0) << replaced.err.toStdString();
  // Restoring the backup over its own source must leave exactly the rows it had.
  EXPECT_EQ(everything(source), rows);
}

TEST(Backup, EmbeddedRegisterRoundTrips) {
  TempRegister reg;
  roundTrip(reg.path, reg.dir.filePath(QStringLiteral("restored.fdb")));
}

TEST(Backup, ServerRegisterRoundTrips) {
  const ServerRegister source(QStringLiteral("bk"));
  if (source.path.isEmpty()) GTEST_SKIP() << ServerRegister::kNoServer;
  // The restore to target runs without --replace and must succeed, so the target is only named
  // here, with no register created on it.
  const ServerRegister target(QStringLiteral("rs"), ServerRegister::NameOnly);
  roundTrip(source.path, target.path);
}

// value(0) on an empty result gives an invalid QVariant, whose toLongLong is 0.
qlonglong cardsIn(const QString &path) {
  return committedRows(path, QStringLiteral("select count(*) from RGS_CARD")).value(0).toLongLong();
}

// gbak processes still running (not yet reaped ones apart) whose command
// line names this file.
int gbaksWriting(const QString &file) {
  int n = 0;
  // Every /proc entry is tried; names that are not process IDs, and processes gone meanwhile, fail
  // to open and are skipped.
  for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid)), stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!cmd.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = cmd.readAll();
    const QByteArray state = stat.readAll();
    // The state letter follows the last ')' and one space, because the command name in parentheses
    // may itself hold spaces or ')'; for "1234 (gbak) Z 1", mid(close + 2, 1) is "Z".
    const qsizetype close = state.lastIndexOf(')');
    const bool zombie = close > 0 && state.mid(close + 2, 1) == "Z";
    // cmdline is the raw argument bytes separated by NULs, so the program is matched whether
    // started bare or by path, and the file is matched in its encoded form.
    if (line.startsWith("gbak") || line.contains("/gbak"))
      if (line.contains(QFile::encodeName(file)) && !zombie) ++n;
  }
  return n;
}

TEST(Backup, RestoreStoppedAnywhereLeavesTheOldRegisterOrTheNewWhole) {
  TempRegister old;
  // The old register has 7 cards and the backup 20000, so after each stop the card count tells
  // which register is there.
  ASSERT_EQ(admin({QStringLiteral("demo"), QStringLiteral("--database"), old.path, QStringLiteral("--cards"),
                   QStringLiteral("7")})
                .code,
            0);
  const QString pristine = old.dir.filePath(QStringLiteral("pristine.fdb"));
  ASSERT_TRUE(QFile::copy(old.path, pristine));
  TempRegister source;
  // Many cards make the restore long enough to be stopped at ten different points.
  constexpr int kNewCards = 20000;
  ASSERT_EQ(admin({QStringLiteral("demo"), QStringLiteral("--database"), source.path, QStringLiteral("--cards"),
                   QString::number(kNewCards)})
                .code,
            0);
  const QString file = source.dir.filePath(QStringLiteral("register.fbk"));
  ASSERT_EQ(admin({QStringLiteral("backup"), QStringLiteral("--database"), source.path, QStringLiteral("--out"), file}).code, 0);

  // How long a whole restore takes here, to stop the others all along it.
  QElapsedTimer t;
  t.start();
  const QString scratch = source.dir.filePath(QStringLiteral("scratch.fdb"));
  // A full restore to a fresh file sets the time scale for the stops below.
  ASSERT_EQ(admin({QStringLiteral("restore"), QStringLiteral("--from"), file, QStringLiteral("--database"), scratch}).code, 0);
  const qint64 whole = t.elapsed();

  int stoppedOld = 0;
  // Ten runs, with the signal sent at 10%, 20%, up to 100% of the measured time, SIGTERM on even k
  // and SIGKILL on odd k, five of each; for whole = 3000 ms, k = 4 sends SIGTERM after 1500 ms.
  for (int k = 0; k < 10; ++k) {
    const int sig = k % 2 ? SIGKILL : SIGTERM;
    const qint64 after = whole * (k + 1) / 10;
    SCOPED_TRACE(QStringLiteral("signal %1 after %2 of %3 ms").arg(sig).arg(after).arg(whole).toStdString());
    QProcess p;
    // zv-admin is started through QProcess so that its process ID is at hand for kill.
    p.start(QStringLiteral(ZV_ADMIN), {QStringLiteral("restore"), QStringLiteral("--from"), file,
                                        QStringLiteral("--database"), old.path, QStringLiteral("--replace")});
    ASSERT_TRUE(p.waitForStarted());
    QThread::msleep(static_cast<unsigned long>(after));
    ::kill(static_cast<pid_t>(p.processId()), sig);
    ASSERT_TRUE(p.waitForFinished(60000));
    // The message is checked only when zv-admin itself ended with 128 + SIGTERM; a restore that
    // finished before the signal exits with another code.
    if (sig == SIGTERM && p.exitCode() == 128 + SIGTERM) {
      EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("прекъснато")));
    }
    // gbak ends with zv-admin
    QElapsedTimer gone;
    gone.start();
    while (gbaksWriting(old.path) > 0 && gone.elapsed() < 20000) QThread::msleep(50);
    EXPECT_EQ(gbaksWriting(old.path), 0);
    const qlonglong cards = cardsIn(old.path);
    // Either the untouched old register or the whole new one, never a mixture.
    EXPECT_TRUE(cards == 7 || cards == kNewCards) << cards;
    EXPECT_FALSE(committedRows(old.path, QStringLiteral("select LOGIN from USERS")).isEmpty());
    if (cards == kNewCards) {
      // The register is reset to its 7-card copy, so the next run again starts from the old
      // register.
      ASSERT_TRUE(QFile::remove(old.path));
      ASSERT_TRUE(QFile::copy(pristine, old.path));
    } else {
      ++stoppedOld;
    }
  }
  // At least one stop must have landed before the restore finished, or no run showed the old
  // register surviving.
  EXPECT_GT(stoppedOld, 0);
  // The next restore clears what the stopped ones left beside the register.
  EXPECT_EQ(admin({QStringLiteral("restore"), QStringLiteral("--from"), file, QStringLiteral("--database"), old.path,
                   QStringLiteral("--replace")})
                .code,
            0);
  EXPECT_EQ(cardsIn(old.path), kNewCards);
  // No file named register.fdb.* may remain beside the register once a restore has completed.
  EXPECT_EQ(QDir(old.dir.path()).entryList({QStringLiteral("register.fdb.*")}, QDir::Files), QStringList());
}

TEST(Backup, RestoreRefusesARegisterThatIsOpen) {
  TempRegister reg;
  TempRegister other;
  const QString file = other.dir.filePath(QStringLiteral("other.fbk"));
  ASSERT_EQ(admin({QStringLiteral("backup"), QStringLiteral("--database"), other.path, QStringLiteral("--out"), file}).code, 0);
  // One card here against none in the other backup, so the count shows whether the register was
  // replaced.
  runCommitted(reg.path, {QStringLiteral("insert into RGS_CARD (REG_NUM, REGDATE, ADRESS, GROUP1, GROUP2, ADD_USER, "
                                         "STATUS) values (1, '01.02.2003', 'адрес', 1, 9, 'Default', 1)")});
  {
    // The scope closes this connection before the second restore, which must then succeed.
    const Elsewhere clerk(reg.path);  // a workstation with the register open
    const AdminRun r = admin({QStringLiteral("restore"), QStringLiteral("--from"), file, QStringLiteral("--database"),
                              reg.path, QStringLiteral("--replace")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, QStringLiteral("zv-admin restore: картотеката %1 е отворена (връзки: 1): затворете програмата на "
                                    "всички работни места и опитайте отново\n")
                         .arg(reg.path));
  }
  EXPECT_EQ(cardsIn(reg.path), 1);
  EXPECT_EQ(admin({QStringLiteral("restore"), QStringLiteral("--from"), file, QStringLiteral("--database"), reg.path,
                   QStringLiteral("--replace")})
                .code,
            0);
  EXPECT_EQ(cardsIn(reg.path), 0);
}

// The earlier file is written and closed at the end of the scope; the backup of a missing register
// must then fail without touching it.
TEST(Backup, FailedBackupKeepsTheEarlierFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("register.fbk"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the earlier backup");
  }
  const AdminRun r = admin({QStringLiteral("backup"), QStringLiteral("--database"),
                            dir.filePath(QStringLiteral("missing.fdb")), QStringLiteral("--out"), file});
  EXPECT_EQ(r.code, 1);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("the earlier backup"));
  // Only the earlier file remains: the failed backup left nothing beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("register.fbk")});
}

TEST(Backup, BadArgumentsGiveTheUsage) {
  // Exit code 2 marks a usage error: --database without a value, and a restore without --database.
  EXPECT_EQ(admin({QStringLiteral("backup"), QStringLiteral("--database")}).code, 2);
  const AdminRun r = admin({QStringLiteral("restore"), QStringLiteral("--from"), QStringLiteral("x.fbk")});
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(r.err.startsWith(QStringLiteral("usage: zv-admin restore"))) << r.err.toStdString();
}

}  // namespace
