// The figures of zv-admin stats and the groups of zv-admin duplicates, on
// small registers counted by hand.
#include <gtest/gtest.h>

#include <map>

#include "AdminRun.h"
#include "BrowseFixture.h"
#include "RegisterStats.h"

namespace {

// Completed years as of 15.06.2024 decide the band; the boundaries lie on
// the registration day's anniversary.
TEST(WaitingBands, CompletedYearsAsOfToday) {
  const zv::TDate today = zv::fromQDate(QDate(2024, 6, 15));
  struct Case {
    QDate registered;  // invalid: no date
    QString band;
  };
  const QList<Case> cases = {
      {QDate(2024, 6, 15), "до 1 г."},   {QDate(2023, 6, 16), "до 1 г."},   {QDate(2025, 1, 1), "до 1 г."},
      {QDate(2023, 6, 15), "1-2 г."},    {QDate(2022, 6, 16), "1-2 г."},    {QDate(2022, 6, 15), "2-5 г."},
      {QDate(2019, 6, 16), "2-5 г."},    {QDate(2019, 6, 15), "5-10 г."},   {QDate(2014, 6, 16), "5-10 г."},
      {QDate(2014, 6, 15), "над 10 г."}, {QDate(1990, 1, 1), "над 10 г."},  {QDate(), "без дата"},
  };
  for (const Case &c : cases) {
    const zv::TDate d = c.registered.isValid() ? zv::fromQDate(c.registered) : 0;
    EXPECT_EQ(zv::kWaitingBands[zv::WaitingBand(d, today)], c.band) << c.registered.toString().toStdString();
  }
  // A registration on 29 February completes its year on 1 March.
  EXPECT_EQ(zv::CompletedYears(zv::fromQDate(QDate(2020, 2, 29)), zv::fromQDate(QDate(2021, 2, 28))), 0);
  EXPECT_EQ(zv::CompletedYears(zv::fromQDate(QDate(2020, 2, 29)), zv::fromQDate(QDate(2021, 3, 1))), 1);
}

class AdminStats : public BrowseFixture {
 protected:
  // Five cards, one in each dated waiting band as of the real today (the
  // day zv-admin counts on), statuses, groups and subgroups mixed, one card
  // without a group, one subgroup code without text.
  const QDate today = QDate::currentDate();
  const QList<QDate> registered{today.addYears(-1), today.addYears(-1).addDays(1), today.addYears(-10),
                                today.addYears(-5).addDays(-1), today.addYears(-3)};
  void SetUp() override {
    BrowseFixture::SetUp();
    const int a = card(1, 1, 1, 2, "2, -1, 0, 1, 0");
    addPerson(a, "ИВАН ПЕТРОВ", "8001150000");
    addPerson(a, "МАРИЯ ПЕТРОВА", "1042010075", 3);
    addPerson(a, "ПЕТЪР  ПЕТРОВ", "1245030052", 3);
    const int b = card(2, 1, QVariant(), 9, "0, 0, -1, 0, 1");
    addPerson(b, "ГЕОРГИ ИВАНОВ", "9002020000");
    const int c = card(3, 0, 2, 2, "null, 0, 0, 0, 0");
    addPerson(c, "ЕЛЕНА ИВАНОВА", "7505050005");
    addPerson(c, "СТОЯН ИВАНОВ", "7303030003", 1);
    const int d = card(4, 4, 1, 0, "0, 0, 0, 0, 0");
    addPerson(d, "НИНА КОЛЕВА", "6501010001");
    const int e = card(5, 1, 1, 9, "0, 0, 0, 0, 0");
    addPerson(e, "ДИМО ДИМОВ", "8808080008");
    dm->disconnectCommitting();
  }
  // facts: KIDS, ONLY_PARENT, YOUNG_FAMILY, N_INVALIDS, HARD_LIFE.
  int card(int regNum, int status, const QVariant &grupa, int group2, const char *facts) {
    exec(QStringLiteral("insert into RGS_CARD (REG_NUM, REGDATE, ADRESS, GROUP1, GROUP2, GRUPA, ADD_USER, STATUS, "
                        "KIDS, ONLY_PARENT, YOUNG_FAMILY, N_INVALIDS, HARD_LIFE) "
                        "values (?, '%1', 'адрес', 1, ?, ?, 'Default', ?, %2)")
             .arg(registered[regNum - 1].toString("dd.MM.yyyy"), QLatin1String(facts)),
         {regNum, group2, grupa, status});
    return scalar(QStringLiteral("select CARD_ID from RGS_CARD where REG_NUM = %1").arg(regNum)).toInt();
  }
  AdminRun stats(const QStringList &criteria) {
    return admin(QStringList{"stats", "--database", reg.path} + criteria);
  }
};

TEST_F(AdminStats, EveryTableCountedByHand) {
  const AdminRun r = stats({});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  std::map<int, int> years;
  for (const QDate &d : registered) ++years[d.year()];
  QStringList yearLines;
  for (const auto &[year, n] : years) yearLines << QStringLiteral("year\t%1\t%2").arg(year).arg(n);
  EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts),
            QStringList({
                "cards\t5",
                "members\t8",
                "status\t0\tПодадено заявление\t1",
                "status\t1\tВписан в картотеката\t3",
                "status\t4\tИзваден от картотеката\t1",
                "group\t1\t2 - Живеещи в негодни за обитаване помещения\t3",
                "group\t2\t3 - Живеещи в пренаселени жилища\t1",
                "group\t-\t\t1",
                "subgroup\t0\tМногодетно семейство\t1",
                "subgroup\t2\tМладо семейство\t2",
                "subgroup\t9\t\t2",
                "waiting\tдо 1 г.\t1",
                "waiting\t1-2 г.\t1",
                "waiting\t2-5 г.\t1",
                "waiting\t5-10 г.\t1",
                "waiting\tнад 10 г.\t1",
                "waiting\tбез дата\t0",
                "size\t1\t3",
                "size\t2\t1",
                "size\t3\t1",
                "facts\tkids\t1",
                "facts\tonly_parent\t1",
                "facts\tyoung_family\t1",
                "facts\tinvalids\t1",
                "facts\thard_life\t1",
            }) + yearLines);
}

TEST_F(AdminStats, SearchNarrowsAndACardListedThriceCountsOnce) {
  // The name search lists all three members of card 1, and no other card.
  const AdminRun r = stats({"--name", "петров"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines.mid(0, 5), (QStringList{"cards\t1", "members\t3", "status\t1\tВписан в картотеката\t1",
                                          "group\t1\t2 - Живеещи в негодни за обитаване помещения\t1",
                                          "subgroup\t2\tМладо семейство\t1"}));
  EXPECT_EQ(lines.mid(5),
            (QStringList{"waiting\tдо 1 г.\t0", "waiting\t1-2 г.\t1", "waiting\t2-5 г.\t0",
                         "waiting\t5-10 г.\t0", "waiting\tнад 10 г.\t0", "waiting\tбез дата\t0", "size\t3\t1",
                         "facts\tkids\t1", "facts\tonly_parent\t1", "facts\tyoung_family\t0",
                         "facts\tinvalids\t1", "facts\thard_life\t0",
                         QStringLiteral("year\t%1\t1").arg(registered[0].year())}));

  // A search that finds nothing: every count zero, the bands still there.
  const AdminRun none = stats({"--regnum", "99"});
  ASSERT_EQ(none.code, 0) << none.err.toStdString();
  EXPECT_EQ(none.out, QStringLiteral("cards\t0\nmembers\t0\nwaiting\tдо 1 г.\t0\nwaiting\t1-2 г.\t0\n"
                                     "waiting\t2-5 г.\t0\nwaiting\t5-10 г.\t0\nwaiting\tнад 10 г.\t0\n"
                                     "waiting\tбез дата\t0\nfacts\tkids\t0\nfacts\tonly_parent\t0\n"
                                     "facts\tyoung_family\t0\nfacts\tinvalids\t0\nfacts\thard_life\t0\n"));
}

TEST_F(AdminStats, UsageErrors) {
  for (const QStringList &args : QList<QStringList>{{"--colour", "red"}, {"--regdate", "01.01.2000"}}) {
    const AdminRun r = stats(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("usage: zv-admin stats --database PATH")) << r.err.toStdString();
  }
}

// Duplicate persons: the same number on two cards, the same person under
// two numbers, one card with a number twice, and near misses.
class AdminDuplicates : public BrowseFixture {
 protected:
  AdminRun duplicates() { return admin({"duplicates", "--database", reg.path}); }
};

TEST_F(AdminDuplicates, ExactlyTheRightGroups) {
  const int a = addCard(10);
  const int b = addCard(7);
  const int c = addCard(3);
  const int d = addCard(5);
  const int e = addCard(8);
  // 8001150000 on cards 10 and 7, and twice on card 3: three cards.
  addPerson(a, "ИВАН ПЕТРОВ", "8001150000");
  addPerson(b, "Иван  Петров", "8001150000");
  addPerson(c, "ИВАН ПЕТРОВ", "8001150000");
  addPerson(c, "ИВАН ПЕТРОВ", "8001150000", 4);
  // One card holding a number twice is no group.
  addPerson(d, "ЕЛЕНА КОЛЕВА", "7505050005");
  addPerson(d, "ЕЛЕНА КОЛЕВА", "7505050005", 4);
  // The same person (case and blanks aside) under two valid numbers of the
  // same birth date: 15.01.1980.
  addPerson(e, "мария   иванова", "8001150015");
  addPerson(d, "МАРИЯ ИВАНОВА", "8001150020", 2);
  // Near misses: same name, other birth date; same birth date, other name;
  // an invalid number gives no date; erased members have no number.
  addPerson(b, "МАРИЯ ИВАНОВА", "8002150004", 2);
  addPerson(a, "МАРИЯ ИВАНОВНА", "8001150036", 2);
  addPerson(c, "МАРИЯ ИВАНОВА", "8001150010", 2);
  addPerson(b, "Заличено лице", "");
  addPerson(e, "Заличено лице", "");
  dm->disconnectCommitting();

  const AdminRun r = duplicates();
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // The same-name group names the first row's name by personal number; the
  // person "ИВАН ПЕТРОВ" of one number is no name group.
  EXPECT_EQ(r.out, QStringLiteral("egn\t8001150000\t3,7,10\n"
                                  "name\tмария иванова\t15.01.1980\t8001150015:8,8001150020:5\n"
                                  "Групи: 2\n"));
}

TEST_F(AdminDuplicates, GroupsInTheirOrder) {
  const int a = addCard(1);
  const int b = addCard(2);
  addPerson(a, "ЯНА ЯНЕВА", "9001010000");
  addPerson(b, "ЯНА ЯНЕВА", "9001010015");
  addPerson(a, "АНА АНЕВА", "9001010020");
  addPerson(b, "Ана Анева", "9001010036");
  addPerson(a, "БОРИС БОРИСОВ", "7001010006");
  addPerson(b, "БОРИС БОРИСОВ", "7001010006");
  addPerson(a, "АНА АНЕВА", "8501010006");
  addPerson(b, "АНА АНЕВА", "8501010011");
  dm->disconnectCommitting();
  const AdminRun r = duplicates();
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("egn\t7001010006\t1,2\n"
                                  "name\tАНА АНЕВА\t01.01.1985\t8501010006:1,8501010011:2\n"
                                  "name\tАНА АНЕВА\t01.01.1990\t9001010020:1,9001010036:2\n"
                                  "name\tЯНА ЯНЕВА\t01.01.1990\t9001010000:1,9001010015:2\n"
                                  "Групи: 4\n"));

  const AdminRun empty = admin({"duplicates", "--database", reg.path, "--extra"});
  EXPECT_EQ(empty.code, 2);
}

}  // namespace
