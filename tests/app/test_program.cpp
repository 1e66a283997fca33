// The real program, started as a clerk starts it, with a stand-in login
// library beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include "Committed.h"
#include "TempRegister.h"

namespace {

// The history texts another workstation sees.
QStringList logRows(const QString &path) {
  return committedRows(path, QStringLiteral("select T_TEXT from INF_LOG order by LOG_ID"));
}

// The program copied into a folder of its own with the stand-in login
// library beside it, started as the user the library lets in; the folder is
// its home and its settings folder, and the library writes the messages it
// was shown into seen.txt there.
struct Program {
  QTemporaryDir dir;
  QProcess p;

  bool start(const QString &dbPath, const QString &user, const QString &login, const QString &role) {
    const QString exe = dir.filePath(QStringLiteral("QuorinZV"));
    if (!QFile::copy(QStringLiteral(ZV_PROGRAM), exe) ||
        !QFile::copy(QStringLiteral(ZV_LOGIN_STUB), dir.filePath(QStringLiteral("libQrnLogin.so"))))
      return false;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("HOME"), dir.path());
    e.insert(QStringLiteral("USERPROFILE"), dir.path());
    e.insert(QStringLiteral("ZV_STUB_DB"), dbPath);
    e.insert(QStringLiteral("ZV_STUB_USER"), user);
    e.insert(QStringLiteral("ZV_STUB_LOGIN"), login);
    e.insert(QStringLiteral("ZV_STUB_ROLE"), role);
    e.insert(QStringLiteral("ZV_STUB_SEEN"), dir.filePath(QStringLiteral("seen.txt")));
    p.setProcessEnvironment(e);
    p.start(exe, {});
    return p.waitForStarted(10000);
  }
  QString file(const QString &name) const { return dir.filePath(name); }
};

// A user the login library accepts but the register does not know, or one
// whose role is none of the known ones: the program shows the rights message
// and ends by itself.
TEST(Program, UserMissingFromTheRegisterOrWithAnUnknownRoleEndsTheProgram) {
  struct Case {
    QString user, login, role;
  };
  const Case cases[] = {
      {QStringLiteral("Никой Непознат"), QStringLiteral("nobody"), QStringLiteral("USER1")},
      {QStringLiteral("Администратор"), QStringLiteral("admin"), QStringLiteral("ADMIN")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.role.toStdString());
    TempRegister reg;
    Program program;
    ASSERT_TRUE(program.start(reg.path, c.user, c.login, c.role));
    QProcess &p = program.p;
    const bool ended = p.waitForFinished(30000);
    if (!ended) p.kill();
    ASSERT_TRUE(ended) << "the program kept running after the rights message";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);

    QFile f(program.file(QStringLiteral("seen.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("На потребителя не са предоставени коректни права! Моля предупредете администратора!|Добре\n"));
    // No history entry for the refused user; the settings file names the login.
    EXPECT_TRUE(logRows(reg.path).isEmpty());
    QFile ini(program.file(QStringLiteral("zv.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("lastuser=" + c.login.toUtf8()));
  }
}

// The desktop ending its session sends SIGTERM (a closed terminal SIGHUP):
// the program ends at once, as by its close box, with the open transaction's
// work committed.
TEST(Program, TermAndHangUpEndTheProgramAsItsCloseBoxDoes) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    TempRegister reg;
    Program program;
    ASSERT_TRUE(
        program.start(reg.path, QStringLiteral("Администратор"), QStringLiteral("admin"), QStringLiteral("USER1")));
    QProcess &p = program.p;
    // The register is open once the settings file names the login; the
    // list opens right after.
    const QString ini = program.file(QStringLiteral("zv.ini"));
    for (int i = 0; i < 300 && !QFile::exists(ini); ++i) QThread::msleep(100);
    ASSERT_TRUE(QFile::exists(ini));
    QThread::msleep(1500);
    ASSERT_EQ(p.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(p.processId()), signal);
    const bool ended = p.waitForFinished(10000);
    if (!ended) p.kill();
    ASSERT_TRUE(ended) << "the program ignored signal " << signal;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    // The login entry, pending in the open transaction, was committed.
    EXPECT_EQ(logRows(reg.path), QStringList{QStringLiteral("Влизане на потребител с име Администратор")});
  }
}

}  // namespace
