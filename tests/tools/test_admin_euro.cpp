// zv-admin and the one-time conversion of incomes to euro: `zv-admin euro`
// reports what it converted, every command that opens a register converts
// first, and the demo register is in euro.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "AdminRun.h"
#include "TempRegister.h"

namespace {

// A register as the previous version left it: incomes in leva, no mark.
const QStringList kLeva{QStringLiteral("1955.83"), QStringLiteral("100"), QStringLiteral("NULL")};
const QString kIncomes = QStringLiteral("select INCOME from RGS_CARD order by REG_NUM");
const QStringList kEuro{QStringLiteral("1000"), QStringLiteral("51.130000000000003"), QStringLiteral("NULL")};

// The first run reports 2 converted cards, a second run 0, and only one history entry is written.
TEST(AdminEuro, ConvertsOnceAndSaysHowMany) {
  TempRegister reg;
  makeOldRegister(reg.path, kLeva);
  const AdminRun first = admin({QStringLiteral("euro"), QStringLiteral("--database"), reg.path});
  EXPECT_EQ(first.code, 0) << first.err.toStdString();
  EXPECT_EQ(first.out, QStringLiteral("Превалутирани доходи: 2\n"));
  EXPECT_EQ(committedRows(reg.path, kIncomes), kEuro);
  const AdminRun again = admin({QStringLiteral("euro"), QStringLiteral("--database"), reg.path});
  EXPECT_EQ(again.code, 0) << again.err.toStdString();
  EXPECT_EQ(again.out, QStringLiteral("Превалутирани доходи: 0\n"));
  EXPECT_EQ(committedRows(reg.path, kIncomes), kEuro);
  EXPECT_EQ(committedRows(reg.path, QStringLiteral("select T_TEXT from INF_LOG")),
            QStringList{QStringLiteral("Доходите са превалутирани от лева в евро: 2 картона (1 евро = 1,95583 лв.)")});
}

TEST(AdminEuro, BadArgumentsAndFailures) {
  QTemporaryDir dir;
  // Four malformed calls: no --database, no value after it, a wrong option name, an extra
  // argument; each gives code 2, the usage text, and nothing on stdout.
  for (const QStringList &args : {QStringList{QStringLiteral("euro")},
                                  QStringList{QStringLiteral("euro"), QStringLiteral("--database")},
                                  QStringList{QStringLiteral("euro"), QStringLiteral("--db"), QStringLiteral("x")},
                                  QStringList{QStringLiteral("euro"), QStringLiteral("--database"), QStringLiteral("x"),
                                              QStringLiteral("extra")}}) {
    const AdminRun r = admin(args);
    EXPECT_EQ(r.code, 2) << args.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("usage: zv-admin euro --database PATH"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }
  const AdminRun missing = admin({QStringLiteral("euro"), QStringLiteral("--database"), dir.filePath(QStringLiteral("no.fdb"))});
  EXPECT_NE(missing.code, 0);
  EXPECT_TRUE(missing.out.isEmpty());
  // A missing register is a failure whose message names the path and tells how to create it.
  EXPECT_EQ(missing.err, QStringLiteral("Няма картотека в %1: създайте я със zv-admin create\n")
                             .arg(dir.filePath(QStringLiteral("no.fdb"))));

  // A card held by another workstation: nothing converted, the error told.
  TempRegister reg;
  makeOldRegister(reg.path, kLeva);
  Elsewhere other(reg.path);
  // Card 1 is locked by an uncommitted update, so the conversion must fail with code 1.
  other.run(QStringLiteral("update RGS_CARD set NOTES = 'пише се' where REG_NUM = 1"));
  const AdminRun locked = admin({QStringLiteral("euro"), QStringLiteral("--database"), reg.path});
  EXPECT_EQ(locked.code, 1);
  EXPECT_TRUE(locked.out.isEmpty()) << locked.out.toStdString();
  EXPECT_TRUE(locked.err.contains(QStringLiteral("Доходите не са превалутирани"))) << locked.err.toStdString();
  other.rollback();
  // After the rollback, card 2 still holds 100 and no step mark exists: the refused run converted
  // nothing.
  EXPECT_EQ(committedRows(reg.path, kIncomes).value(1), QStringLiteral("100"));
  EXPECT_TRUE(committedRows(reg.path, QStringLiteral("select STEP from REGISTER_STEPS")).isEmpty());
}

TEST(AdminEuro, ExportOfAnOldRegisterConvertsFirst) {
  TempRegister reg;
  makeOldRegister(reg.path, kLeva);
  QTemporaryDir dir;
  const AdminRun r = admin({QStringLiteral("export"), QStringLiteral("--database"), reg.path, QStringLiteral("--type"),
                            QStringLiteral("txt"), QStringLiteral("--out"), dir.filePath(QStringLiteral("list.txt"))});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(committedRows(reg.path, kIncomes), kEuro);
  // The export converted first, so a later euro run finds nothing left.
  const AdminRun euro = admin({QStringLiteral("euro"), QStringLiteral("--database"), reg.path});
  EXPECT_EQ(euro.out, QStringLiteral("Превалутирани доходи: 0\n"));
}

TEST(AdminEuro, DemoRegisterIsInEuro) {
  TempRegister reg;
  QTemporaryDir dir;
  const AdminRun demo =
      adminWithPopulation({QStringLiteral("demo"), QStringLiteral("--database"), reg.path, QStringLiteral("--cards"),
                           QStringLiteral("50")},
                          dir.filePath(QStringLiteral("personinfo.tsv")));
  ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
  // All demo incomes lie between 600 and 18000.
  EXPECT_GE(committedRows(reg.path, QStringLiteral("select min(INCOME) from RGS_CARD")).value(0).toDouble(), 600);
  EXPECT_LE(committedRows(reg.path, QStringLiteral("select max(INCOME) from RGS_CARD")).value(0).toDouble(), 18000);
  // The demo register carries the EURO_INCOMES mark, yet writes no history, since nothing was
  // converted.
  EXPECT_EQ(committedRows(reg.path, QStringLiteral("select STEP from REGISTER_STEPS")),
            QStringList{QStringLiteral("EURO_INCOMES")});
  EXPECT_TRUE(committedRows(reg.path, QStringLiteral("select T_TEXT from INF_LOG")).isEmpty()) << "nothing to convert";
}

}  // namespace
