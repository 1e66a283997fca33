// zv-admin stopped from outside, racing another workstation and fed
// careless arguments: a stopped command says so in one line and leaves
// nothing of its work; a card held elsewhere stops a whole write with one
// Bulgarian line before the server's text; an argument that cannot be right
// is refused in one line.
#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include <csignal>

#include "AdminRun.h"
#include "Committed.h"
#include "TempRegister.h"

namespace {

// Reads through committedRows, so only committed cards are counted, not work left in a
// transaction.
qlonglong cardsIn(const QString &path) {
  return committedRows(path, QStringLiteral("select count(*) from RGS_CARD")).value(0).toLongLong();
}

// Runs once for SIGTERM and once for SIGINT. A 400000-card demo is signalled while running. The
// test expects exit status 128 plus the signal number, that single Bulgarian line as the whole of
// standard error, and no committed card.
TEST(AdminStops, StoppedDemoSaysSoAndAddsNothing) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    TempRegister reg;
    QProcess p;
    p.start(QStringLiteral(ZV_ADMIN), {QStringLiteral("demo"), QStringLiteral("--database"), reg.path,
                                        QStringLiteral("--cards"), QStringLiteral("400000")});
    ASSERT_TRUE(p.waitForStarted());
    // The pause lets the demo get under way before the signal is sent.
    QThread::msleep(1500);
    ::kill(static_cast<pid_t>(p.processId()), sig);
    // The stopped process gets up to 60 seconds to finish its cleanup and exit.
    ASSERT_TRUE(p.waitForFinished(60000));
    // With SIGTERM (15) this expects 143, and with SIGINT (2) it expects 130.
    EXPECT_EQ(p.exitCode(), 128 + sig);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), QStringLiteral("zv-admin demo: прекъснато, нищо не е записано\n"));
    EXPECT_EQ(cardsIn(reg.path), 0);
  }
}

// Ordering by REG_NUM makes two reads of the same cards give equal lists, so they can be compared
// whole.
const QString kScores = QStringLiteral(
    "select REG_NUM, KIDS, KIDS_AGE, ONLY_PARENT, HARD_LIFE, N_INVALIDS, POINTS, YOUNG_FAMILY from RGS_CARD "
    "order by REG_NUM");

// The demo's one commit writes cards already scored. A later refresh-points must leave every
// scored column as it was, so the demo scores the way the refresh does.
TEST(AdminStops, DemoCardsAreScoredWithTheirOneCommit) {
  TempRegister reg;
  ASSERT_EQ(admin({QStringLiteral("demo"), QStringLiteral("--database"), reg.path, QStringLiteral("--cards"),
                   QStringLiteral("300")})
                .code,
            0);
  const QStringList scored = committedRows(reg.path, kScores);
  ASSERT_EQ(scored.size(), 300);
  // A null value in any scored column would show up as the text NULL in these rows.
  EXPECT_FALSE(scored.join(QLatin1Char('\n')).contains(QStringLiteral("NULL")));
  ASSERT_EQ(admin({QStringLiteral("refresh-points"), QStringLiteral("--database"), reg.path}).code, 0);
  EXPECT_EQ(committedRows(reg.path, kScores), scored);
}

TEST(AdminStops, CardHeldElsewhereStopsTheWholeWriteWithOneBulgarianLine) {
  TempRegister reg;
  ASSERT_EQ(admin({QStringLiteral("demo"), QStringLiteral("--database"), reg.path, QStringLiteral("--cards"),
                   QStringLiteral("40")})
                .code,
            0);
  // All points are cleared, so any card a refresh managed to commit would show non-null points.
  runCommitted(reg.path, {QStringLiteral("update RGS_CARD set POINTS = null")});
  // Another workstation changes card 1 and has not committed.
  Elsewhere other(reg.path);
  // The other connection keeps an uncommitted change to card 1, which blocks any write to that
  // card.
  other.run(QStringLiteral("update RGS_CARD set NOTES = 'променя се' where REG_NUM = 1"));

  // Both refresh-points and ranking write points, and each must fail the same way.
  for (const QString &command : {QStringLiteral("refresh-points"), QStringLiteral("ranking")}) {
    SCOPED_TRACE(command.toStdString());
    const AdminRun r = admin({command, QStringLiteral("--database"), reg.path});
    EXPECT_EQ(r.code, 1);
    const QString first = QStringLiteral("zv-admin %1: Точките не са обновени: картон с рег. номер 1 се променя на "
                                         "друго работно място. Опитайте отново.")
                              .arg(command);
    // errLine picks the first line beginning with zv-admin. It must be exactly the Bulgarian
    // message naming card 1.
    EXPECT_EQ(errLine(r, QStringLiteral("zv-admin")), first) << r.err.toStdString();
    // the server's own text follows on lines of its own
    EXPECT_TRUE(r.err.contains(first + QStringLiteral("\n"))) << r.err.toStdString();
    // No card has points, so the whole write was undone, not only card 1.
    EXPECT_EQ(committedRows(reg.path, QStringLiteral("select count(*) from RGS_CARD where POINTS is not null")),
              QStringList{QStringLiteral("0")});
  }
  // Once the other workstation rolls back, a refresh succeeds and every card gets points.
  other.rollback();
  EXPECT_EQ(admin({QStringLiteral("refresh-points"), QStringLiteral("--database"), reg.path}).code, 0);
  EXPECT_EQ(committedRows(reg.path, QStringLiteral("select count(*) from RGS_CARD where POINTS is null")),
            QStringList{QStringLiteral("0")});
}

TEST(AdminStops, ArgumentsThatCannotBeRightAreRefusedInOneLine) {
  TempRegister reg;
  const AdminRun longName =
      admin({QStringLiteral("search"), QStringLiteral("--database"), reg.path, QStringLiteral("--name"), QString(100001, u'x')});
  EXPECT_EQ(longName.code, 2);
  EXPECT_TRUE(longName.err.startsWith(QStringLiteral("--name: най-много 100 знака, дадени са 100001\nusage: ")))
      << longName.err.left(300).toStdString();
  EXPECT_FALSE(longName.err.contains(QStringLiteral("SQL")));

  // Bytes that are not UTF-8 can only be given through a shell.
  QProcess sh;
  // $0 is the program and $1 the path. printf '\377' puts byte 0xFF, which is not valid UTF-8,
  // inside the name. Counting search, --database, the path and --name, the name is argument 5.
  sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" search --database \"$1\" --name \"Ив$(printf '\\377')ан\""),
                                       QStringLiteral(ZV_ADMIN), reg.path});
  ASSERT_TRUE(sh.waitForFinished(60000));
  // Code 2, a single line naming argument 5, and nothing on standard output.
  EXPECT_EQ(sh.exitCode(), 2);
  EXPECT_EQ(QString::fromUtf8(sh.readAllStandardError()), QStringLiteral("zv-admin: аргумент 5 не е текст в UTF-8\n"));
  EXPECT_EQ(sh.readAllStandardOutput(), QByteArray());
}

}  // namespace
