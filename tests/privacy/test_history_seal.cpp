// The sealed history: changes, deletions and entries slipped in below the
// last seal are each found; an erasure of personal data is not taken for
// tampering; entries pending elsewhere wait for the next seal; two
// workstations sealing at once leave one chain.
#include <QLabel>
#include <QTemporaryDir>
#include <thread>

#include "AdminRun.h"
#include "Erasure.h"
#include "History.h"
#include "HistorySeal.h"
#include "LogForm.h"
#include "PrivacyFixture.h"

// Lets googletest print a QString in a failed expectation as quoted UTF-8 text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {


// Each test starts from five sealed entries with hand-picked LOG_IDs and no unsealed ones.
class HistorySeal : public PrivacyFixture {
 protected:
  // Entries 10, 20, 30, 40 and 50, written in 2020, sealed.
  void SetUp() override {
    PrivacyFixture::SetUp();
    // The gaps of ten between the numbers leave room below the seal, which the tamper test uses to
    // slip in entry 15.
    for (int id = 10; id <= 50; id += 10)
      addEntry(QStringLiteral("SYSTEM"), 1, QStringLiteral("Влизане на потребител с име Иван %1").arg(id),
               QStringLiteral("01.01.2020 08:00:00"), id);
    // Advances GEN_LOG_ID by 50, so that later generated numbers do not reuse the hand-picked
    // ones.
    rows(QStringLiteral("select gen_id(GEN_LOG_ID, 50) from RDB$DATABASE"));  // the numbers given out so far
    commit();
    // SealHistory returns how many entries it newly sealed: all five here.
    ASSERT_EQ(zv::SealHistory(dm->Database), 5);
  }
  // The check result as the lines shown to the user.
  QStringList verifyLines() { return zv::HistoryCheckLines(zv::VerifyHistory(dm->Database)); }
};

TEST_F(HistorySeal, UntouchedVerifiesAndLaterEntriesAreCounted) {
  EXPECT_EQ(verifyLines(), QStringList{"Проверени записи: 5"});
  // With nothing new to seal, a second seal seals nothing.
  EXPECT_EQ(zv::SealHistory(dm->Database), 0);
  zv::LogAction(1, QStringLiteral("SYSTEM"), QStringLiteral("Излизане на потребител с име Иван"));
  commit();
  // A committed entry not yet sealed is reported on its own line, not as a change.
  EXPECT_EQ(verifyLines(), (QStringList{"Проверени записи: 5", "Незапечатани записи: 1"}));
  dm->disconnectCommitting();
  // Sealing through zv-admin takes in the one waiting entry, and the next check counts six with
  // exit code 0.
  const AdminRun seal = admin({"seal-history", "--database", reg.path});
  EXPECT_EQ(seal.out, QStringLiteral("Запечатани записи: 1\n"));
  const AdminRun r = admin({"verify-history", "--database", reg.path});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("Проверени записи: 6\n"));
}

TEST_F(HistorySeal, ChangedDeletedAndInsertedAreEachFound) {
  dm->disconnectCommitting();
  // As someone with the database tools would do it, behind the program's back.
  QTemporaryDir dir;
  const QString script = dir.filePath(QStringLiteral("tamper.sql"));
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Changes 20, deletes 30, inserts 15 between sealed 10 and 20, and deletes 50 together with its
  // own HISTORY_SEALS row.
  f.write("update INF_LOG set T_TEXT = 'nothing happened' where LOG_ID = 20;\n"
          "delete from INF_LOG where LOG_ID = 30;\n"
          "insert into INF_LOG (LOG_ID, USER_ID, TYPE_T, T_ID, T_TEXT, C_DATE, S_DATE, U_NAME) "
          "values (15, 1, 'SYSTEM', 1, 'late', '01.01.2020', '01.01.2020', 'x');\n"
          "delete from INF_LOG where LOG_ID = 50;\ndelete from HISTORY_SEALS where LOG_ID = 50;\ncommit;\n");
  f.close();
  QProcess isql;
  // Runs the script in a separate isql-fb client, quietly (-q) from the input file (-i), outside
  // the program.
  isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-i"), script, reg.path});
  ASSERT_TRUE(isql.waitForFinished(60000));
  ASSERT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();

  const AdminRun r = admin({"verify-history", "--database", reg.path});
  // Exit code 1 marks a history that fails the check; only 10 and 40 still verify, and the
  // findings come in LOG_ID order.
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, QStringLiteral("Проверени записи: 2\nВмъкнат запис: 15\nПроменен запис: 20\nИзтрит запис: 30\n"
                                  "Изтрит запис: 50\n"));
}

// An erasure rewrites a sealed entry's text, yet the check must accept that rewrite and still
// catch a hand-made edit.
TEST_F(HistorySeal, AnErasureKeepsTheChainVerifiable) {
  const int card = addCard(1, 4, QStringLiteral("01.02.2010"));
  const int holder = addPerson(card, QStringLiteral("ИВАН ПЕТРОВ"), QStringLiteral("8001150000"));
  const int entry = addEntry(QStringLiteral("RGS_PERSON"), holder,
           QStringLiteral("Променено име от ИВАН ИВАНОВ на ИВАН ПЕТРОВ\r\nКартон номер :1\r\n"),
           QStringLiteral("01.03.2015 10:00:00"));
  commit();
  ASSERT_EQ(zv::SealHistory(dm->Database), 1);
  // Settings of status 4 and five years; the entry's date is old enough, so exactly this one card
  // is erased.
  ASSERT_EQ(zv::EraseCards(zv::FindErasable(dm->Database, dm->Transaction, {{4}, 5}, zv::now())), 1);
  // The names are replaced and the trailing CRLF is dropped.
  EXPECT_EQ(rows(QStringLiteral("select T_TEXT from INF_LOG where LOG_ID = %1").arg(entry)),
            QStringList{"Променено име от Заличено лице на Заличено лице\r\nКартон номер :1"});
  // Six are the five fixture entries plus this one; the one unsealed entry is the entry the
  // erasure itself writes.
  EXPECT_EQ(verifyLines(), (QStringList{"Проверени записи: 6", "Незапечатани записи: 1"}));
  // The same text put there by hand is still a change.
  exec(QStringLiteral("update INF_LOG set T_TEXT = 'Променено име' where LOG_ID = %1").arg(entry));
  commit();
  // Now five verify and the edited entry is reported as changed, even though its text is a form an
  // erasure could produce.
  EXPECT_EQ(verifyLines(), (QStringList{"Проверени записи: 5", QStringLiteral("Променен запис: %1").arg(entry),
                                        "Незапечатани записи: 1"}));
}

TEST_F(HistorySeal, TheHistoryWindowSaysWhetherItVerifies) {
  TLogF w;
  // The label is filled only when the check is run from the window.
  w.VerifyClick();
  EXPECT_EQ(w.lbSeal->text(), QStringLiteral("Историята се потвърждава: 5 запечатани записа са непроменени."));
  // Deleted through the fixture's own connection; the label gives counts of changed, deleted and
  // inserted entries, then the findings in parentheses.
  exec(QStringLiteral("delete from INF_LOG where LOG_ID = 20"));
  commit();
  w.VerifyClick();
  EXPECT_EQ(w.lbSeal->text(),
            QStringLiteral("Историята НЕ се потвърждава: променени 0, изтрити 1, вмъкнати 0 записа (Изтрит запис: 20)."));
}

TEST_F(HistorySeal, AnEntryPendingElsewhereWaitsForTheNextSeal) {
  // A second connection holds an uncommitted entry that has already taken a generated number.
  Elsewhere other(reg.path);
  other.run(QStringLiteral("insert into INF_LOG (LOG_ID, USER_ID, TYPE_T, T_ID, T_TEXT, C_DATE, S_DATE, U_NAME) "
                           "values (gen_id(GEN_LOG_ID, 1), 1, 'SYSTEM', 1, 'pending', 'now', 'now', 'Петя')"));
  // This entry gets the next number, so the uncommitted one leaves a gap below it that this
  // connection cannot see.
  zv::LogAction(1, QStringLiteral("SYSTEM"), QStringLiteral("after it"));
  commit();
  // The later entry is young and comes after a gap: it waits.
  EXPECT_EQ(zv::SealHistory(dm->Database), 0);
  other.tr.commit();
  // Once the other entry commits, the gap is filled and both are sealed: 5 + 2 = 7 verified.
  EXPECT_EQ(zv::SealHistory(dm->Database), 2);
  EXPECT_EQ(verifyLines(), QStringList{"Проверени записи: 7"});
}

TEST(HistorySealServer, TwoWorkstationsSealingAtOnceLeaveOneChain) {
  ServerRegister reg(QStringLiteral("seal"));
  // Needs a database server; without one the test is skipped.
  if (reg.path.isEmpty()) GTEST_SKIP() << ServerRegister::kNoServer;
  const auto connect = [&](fb::Database &db) {
    db.databaseName = reg.path;
    db.userName = reg.user;
    db.password = reg.password;
    db.connect();
  };
  fb::Database writer;
  connect(writer);
  {
    fb::Transaction tr(writer);
    tr.start();
    // 300 committed entries give both sealers enough work to overlap.
    for (int i = 0; i < 300; ++i)
      fb::execute(writer, tr,
                  QStringLiteral("insert into INF_LOG (USER_ID, TYPE_T, T_ID, T_TEXT, C_DATE, S_DATE, U_NAME) "
                                 "values (1, 'SYSTEM', 1, ?, 'now', 'now', 'Иван')"),
                  {QStringLiteral("запис %1").arg(i)});
    tr.commit();
  }
  // A seal holds the head: writing history goes on meanwhile, without a wait.
  {
    fb::Transaction sealing(writer);
    sealing.start();
    // Locks row 1 of HISTORY_SEAL_HEAD inside an open transaction, as a running seal would.
    fb::execute(writer, sealing, QStringLiteral("update or insert into HISTORY_SEAL_HEAD (ID) values (1) matching (ID)"));
    fb::Database clerk;
    connect(clerk);
    fb::Transaction tr(clerk);
    tr.start();
    // A clerk's entry written while that row is locked must neither block nor fail.
    EXPECT_NO_THROW(fb::execute(clerk, tr,
                                QStringLiteral("insert into INF_LOG (USER_ID, TYPE_T, T_ID, T_TEXT, C_DATE, S_DATE, "
                                               "U_NAME) values (1, 'SYSTEM', 1, 'while sealing', 'now', 'now', 'Иван')")));
    tr.commit();
    clerk.disconnect();
    // The rollback only releases the lock; the clerk's entry stays committed and makes the 301st.
    sealing.rollback();
  }
  // -1 shows a thread that never set its count.
  int sealed[2] = {-1, -1};
  // Each thread seals through its own connection, so the two seals really run at once.
  std::thread a([&] {
    fb::Database db;
    connect(db);
    sealed[0] = zv::SealHistory(db);
    db.disconnect();
  });
  std::thread b([&] {
    fb::Database db;
    connect(db);
    sealed[1] = zv::SealHistory(db);
    db.disconnect();
  });
  a.join();
  b.join();
  // Between them the two seals cover each of the 300 + 1 entries exactly once: none is left out
  // and none is sealed twice.
  EXPECT_EQ(sealed[0] + sealed[1], 301);
  const zv::HistoryCheck check = zv::VerifyHistory(writer);
  // The chain left by the two seals verifies in full, with nothing unsealed.
  EXPECT_TRUE(check.clean());
  EXPECT_EQ(check.verified, 301);
  EXPECT_EQ(check.unsealed, 0);
  writer.disconnect();
}

}  // namespace
