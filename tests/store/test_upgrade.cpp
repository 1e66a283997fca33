// The register's upgrade step and the one-time conversion of incomes from
// leva to euro: on registers of the previous version, twice over, against a
// card locked elsewhere, and from two workstations at once, embedded and on
// a Firebird server (the server cases skip when ZV_TEST_SERVER is unset, see
// scripts/fbserver.sh).
#include <gtest/gtest.h>

#include <thread>

#include "Committed.h"
#include "DataModule.h"
#include "Session.h"
#include "TempRegister.h"
#include "Upgrade.h"

// Readable failures: texts print as UTF-8.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Leva are divided by 1.95583 and rounded half up to the cent, away from zero for negatives: 100
// gives 51.129… and so 51.13, and 0.00977915 is exactly half a cent and goes up to 0.01.
TEST(LevaToEuro, HalfUpToTheCentOnTheTypedAmount) {
  const struct {
    double leva, euro;
  } cases[] = {
      {1955.83, 1000.00}, {100, 51.13},      {1.95583, 1.00},   {0, 0},        {0.01, 0.01},
      {0.00977915, 0.01},  // exactly half a cent goes up
      {0.00977914, 0.00},  {12345.67, 6312.24}, {36000, 18406.51}, {-100, -51.13}, {1955830, 1000000.00},
  };
  for (const auto &c : cases) {
    const double euro = zv::LevaToEuro(c.leva);
    // EXPECT_EQ compares doubles exactly; printing 17 digits shows the value that missed.
    EXPECT_EQ(euro, c.euro) << c.leva << " -> " << QString::number(euro, 'g', 17).toStdString();
  }
}

// A register somewhere: an embedded file, or a file on the test server.
struct RegisterPlace {
  // The defaults serve embedded registers; make(true) replaces them with the server's credentials.
  QString path, user = QStringLiteral("SYSDBA"), password;
  std::unique_ptr<TempRegister> local;
  std::unique_ptr<ServerRegister> server;

  // False when the server is asked for and none is named.
  bool make(bool onServer) {
    if (!onServer) {
      local = std::make_unique<TempRegister>();
      path = local->path;
      return true;
    }
    server = std::make_unique<ServerRegister>(QStringLiteral("euro"));
    path = server->path;
    user = server->user;
    password = server->password;
    return !path.isEmpty();
  }
  QStringList incomes() const {
    // committedRows prints doubles at full precision, which is why kEuro holds
    // "51.130000000000003".
    return committedRows(path, QStringLiteral("select INCOME from RGS_CARD order by REG_NUM"));
  }
  QStringList history() const {
    return committedRows(path, QStringLiteral("select U_NAME, TYPE_T, T_ID, T_TEXT from INF_LOG"));
  }
  QStringList steps() const { return committedRows(path, QStringLiteral("select STEP, DONE_BY from REGISTER_STEPS")); }
};

// The NULL income stays NULL and is not counted, so two of the three cards are converted.
const QStringList kLeva{QStringLiteral("1955.83"), QStringLiteral("100"), QStringLiteral("NULL")};
const QStringList kEuro{QStringLiteral("1000"), QStringLiteral("51.130000000000003"), QStringLiteral("NULL")};
const QString kUser = QStringLiteral("Иван Петров");
// The expected history row, its columns U_NAME, TYPE_T, T_ID and T_TEXT joined with '|'.
const QString kEntry = kUser + QStringLiteral(
                                   "|SYSTEM|1|Доходите са превалутирани от лева в евро: 2 картона "
                                   "(1 евро = 1,95583 лв.)");

// One workstation on an embedded register, opening it as the program does.
class EuroConversion : public ::testing::Test {
 protected:
  RegisterPlace reg;
  TDataModule1 dm;
  void SetUp() override {
    // The session's user is what the history entry and DONE_BY record.
    zv::session() = zv::Session{kUser, QStringLiteral("1"), QStringLiteral("ivan")};
    reg.make(false);
    // Constructing the module sets the global DataModule1 to it, and ConvertIncomesToEuro works
    // through that global.
    ASSERT_EQ(DataModule1, &dm);
  }
  void TearDown() override {
    if (dm.Database.connected()) dm.disconnectCommitting();
  }
  // An opening: connect, upgrade, convert; the number converted.
  int open() {
    // Committing on disconnect lets the next opening, and committedRows, see what this one wrote.
    if (dm.Database.connected()) dm.disconnectCommitting();
    dm.connectTo(reg.path, reg.user, reg.password);
    // Upgrade before conversion, as the program does, so REGISTER_STEPS exists for the
    // conversion's mark.
    zv::UpgradeRegister(dm.Database, dm.Transaction);
    return zv::ConvertIncomesToEuro();
  }
};

TEST_F(EuroConversion, OldRegisterConvertedOnceWithOneHistoryEntry) {
  makeOldRegister(reg.path, kLeva);
  EXPECT_EQ(open(), 2);
  EXPECT_EQ(reg.incomes(), kEuro);
  EXPECT_EQ(reg.history(), QStringList{kEntry});
  EXPECT_EQ(reg.steps(), QStringList{zv::kEuroStep + QLatin1Char('|') + kUser});
  // Opened again: nothing more happens.
  EXPECT_EQ(open(), 0);
  EXPECT_EQ(reg.incomes(), kEuro);
  EXPECT_EQ(reg.history(), QStringList{kEntry});
}

TEST_F(EuroConversion, PreviousVersionGetsTheTableOnceAndTheSharedTablesStay) {
  const QString columns = QStringLiteral(
      "select trim(RDB$RELATION_NAME) || '.' || trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
      "where RDB$SYSTEM_FLAG = 0 order by 1");
  // A previous-version register without the tables this version adds.
  makeOldRegister(reg.path, kLeva, OldRegister::WithoutOwnTables);
  const QStringList before = committedRows(reg.path, columns);
  dm.connectTo(reg.path, reg.user, reg.password);
  // The first upgrade creates exactly the own tables and the second finds nothing to create.
  EXPECT_EQ(zv::UpgradeRegister(dm.Database, dm.Transaction).createdTables, kOwnTables);
  EXPECT_TRUE(zv::UpgradeRegister(dm.Database, dm.Transaction).createdTables.isEmpty());
  QStringList after = committedRows(reg.path, columns);
  // With the new tables' columns removed, the rest of the schema must be exactly as before.
  after.removeIf([](const QString &c) { return kOwnTables.contains(c.section(QLatin1Char('.'), 0, 0)); });
  EXPECT_EQ(after, before);
  EXPECT_EQ(zv::ConvertIncomesToEuro(), 2);
  EXPECT_EQ(reg.incomes(), kEuro);
  // A step stopped between a table and its index: the index comes next time.
  dm.disconnectCommitting();
  // Dropping the index stands for a step stopped after the table; the next upgrade must add the
  // index while reporting no table.
  runCommitted(reg.path, {QStringLiteral("drop index PUBLISHED_PLACES_CARD")});
  dm.connectTo(reg.path, reg.user, reg.password);
  EXPECT_TRUE(zv::UpgradeRegister(dm.Database, dm.Transaction).createdTables.isEmpty());
  EXPECT_EQ(committedRows(reg.path, QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = "
                                                   "'PUBLISHED_PLACES_CARD'")),
            QStringList{QStringLiteral("1")});
}

TEST_F(EuroConversion, NewRegisterIsInEuroAlready) {
  runCommitted(reg.path,
               {QStringLiteral("insert into RGS_CARD (REG_NUM, REGDATE, ADRESS, GROUP1, GROUP2, ADD_USER, STATUS, "
                               "INCOME) values (1, '01.02.2003', 'адрес', 1, 9, 'Default', 1, 100)")});
  EXPECT_EQ(open(), 0);
  // A register made by this version is not converted: 100 stays and no history entry is written.
  EXPECT_EQ(reg.incomes(), QStringList{QStringLiteral("100")});
  EXPECT_TRUE(reg.history().isEmpty());
}

TEST_F(EuroConversion, CardLockedElsewhereLeavesEverythingForTheNextOpening) {
  makeOldRegister(reg.path, kLeva);
  Elsewhere other(reg.path);
  // The uncommitted update on another connection locks card 2, so the conversion meets it and
  // throws.
  other.run(QStringLiteral("update RGS_CARD set NOTES = 'пише се' where REG_NUM = 2"));
  EXPECT_THROW(open(), fb::Error);
  EXPECT_FALSE(dm.Transaction.active());
  // The failed conversion left nothing: incomes still in leva, 1955.83 printed at full precision,
  // with no step mark and no history.
  EXPECT_EQ(reg.incomes(),
            (QStringList{QStringLiteral("1955.8299999999999"), QStringLiteral("100"), QStringLiteral("NULL")}));
  EXPECT_TRUE(reg.steps().isEmpty());
  EXPECT_TRUE(reg.history().isEmpty());
  other.commit();
  // Once the lock is released, the next opening converts both cards.
  EXPECT_EQ(open(), 2);
  EXPECT_EQ(reg.incomes(), kEuro);
}

// Two workstations at once, on an embedded file and on the server.
class TwoWorkstations : public ::testing::TestWithParam<bool> {
 protected:
  RegisterPlace reg;
  // Held by pointer so TearDown can clear DataModule1 before the modules it may point to are
  // destroyed.
  std::unique_ptr<TDataModule1> ws1, ws2;
  void SetUp() override {
    if (!reg.make(GetParam())) GTEST_SKIP() << ServerRegister::kNoServer;
    zv::session() = zv::Session{kUser, QStringLiteral("1"), QStringLiteral("ivan")};
    ws1 = std::make_unique<TDataModule1>();
    ws2 = std::make_unique<TDataModule1>();
  }
  void TearDown() override {
    for (auto *ws : {ws1.get(), ws2.get()})
      if (ws && ws->Database.connected()) {
        ws->Transaction.rollback();
        ws->Database.disconnect();
      }
    DataModule1 = nullptr;
    ws2.reset();
    ws1.reset();
  }
  void connectBoth() {
    for (auto *ws : {ws1.get(), ws2.get()}) ws->connectTo(reg.path, reg.user, reg.password);
  }
};

TEST_P(TwoWorkstations, ConvertingAtTheSameMomentConvertsOnce) {
  makeOldRegister(reg.path, kLeva);
  connectBoth();
  int second = -1;
  QStringList seenBySecond;
  DataModule1 = ws1.get();
  // The callback runs while the first conversion is uncommitted; inside it the global is switched
  // to ws2, the second conversion runs and must return 0, and incomes are read in that moment.
  const int first = zv::ConvertIncomesToEuro([&] {
    // The first holds its conversion uncommitted while the second opens.
    DataModule1 = ws2.get();
    second = zv::ConvertIncomesToEuro();
    seenBySecond = reg.incomes();
    DataModule1 = ws1.get();
  });
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
  // Row 1 still "100" means the second wrote nothing while the first's conversion was pending.
  EXPECT_EQ(seenBySecond.value(1), QStringLiteral("100")) << "the second wrote nothing";
  EXPECT_FALSE(ws2->Transaction.active());
  DataModule1 = ws2.get();
  // After the first has committed, ws2 finds the mark and converts nothing.
  EXPECT_EQ(zv::ConvertIncomesToEuro(), 0);
  EXPECT_EQ(reg.incomes(), kEuro);
  EXPECT_EQ(reg.history(), QStringList{kEntry});
}

TEST_P(TwoWorkstations, AddingTheTableAtTheSameMomentFailsNeither) {
  makeOldRegister(reg.path, {}, OldRegister::WithoutOwnTables);
  connectBoth();
  // The first has created the table and not yet committed it.
  ws1->Transaction.ensure();
  fb::execute(ws1->Database, ws1->Transaction,
              QStringLiteral("create table REGISTER_STEPS (STEP varchar(40) not null, DONE_AT date, DONE_BY "
                             "varchar(50), constraint PK_REGISTER_STEPS primary key (STEP))"));
  std::thread commitSoon([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ws1->Transaction.commit();
  });
  zv::UpgradeReport report;
  EXPECT_NO_THROW(report = zv::UpgradeRegister(ws2->Database, ws2->Transaction));
  commitSoon.join();
  // REGISTER_STEPS, the first own table, was made by ws1, so ws2 reports only the rest.
  EXPECT_EQ(report.createdTables, kOwnTables.mid(1)) << "the other's table is not ours";
  EXPECT_TRUE(zv::UpgradeRegister(ws1->Database, ws1->Transaction).createdTables.isEmpty());
  DataModule1 = ws2.get();
  EXPECT_EQ(zv::ConvertIncomesToEuro(), 0);
  // With no cards nothing converts, yet the step mark is written once, by the session's user.
  EXPECT_EQ(reg.steps(), QStringList{zv::kEuroStep + QLatin1Char('|') + kUser});
}

// The parameter names the instances Embedded and Server.
INSTANTIATE_TEST_SUITE_P(Place, TwoWorkstations, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "Server" : "Embedded"; });

}  // namespace
