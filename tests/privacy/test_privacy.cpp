// A person's report and the erasure of personal data after the retention
// period, through the library and as zv-admin prints them.
#include <QTemporaryDir>

#include "../documents/Readers.h"
#include "AdminRun.h"
#include "Erasure.h"
#include "InvalidEgn.h"
#include "PersonReport.h"
#include "PrivacyFixture.h"
#include "RegisterList.h"

namespace {

// The person both fixtures look up; he is on two cards, as holder of one and as a type-4 member of
// the other.
const QString kIvan = QStringLiteral("8001150000");

// Card 1 (status 1) has the person as holder and a type-2 member; card 2 (status 4) has him as a
// type-4 member; card 3 is unrelated and must stay out of his report.
class PersonReportTest : public PrivacyFixture {
 protected:
  int card1 = 0, card2 = 0, wife = 0;
  void SetUp() override {
    PrivacyFixture::SetUp();
    // The report prints this S_INFO as its second line, under the heading with the EGN.
    exec(QStringLiteral("update NOM set S_INFO = 'ОБЩИНА ДОЛИНЕЦ' where N = 0"));
    card1 = addCard(1, 1);
    addPerson(card1, QStringLiteral("ИВАН ПЕТРОВ"), kIvan);
    wife = addPerson(card1, QStringLiteral("МАРИЯ ПЕТРОВА"), QStringLiteral("8101010001"), 2);
    card2 = addCard(2, 4);
    addPerson(card2, QStringLiteral("ГЕОРГИ ИВАНОВ"), QStringLiteral("5001010002"));
    addPerson(card2, QStringLiteral("ИВАН ПЕТРОВ"), kIvan, 4);
    const int other = addCard(3, 1);
    addPerson(other, QStringLiteral("ПЕТЪР СТОЯНОВ"), QStringLiteral("7001010003"));
    // The creation entry carries the number, the others CARD_ID or PERSON_ID.
    addEntry(QStringLiteral("RGS_CARD"), 1, QStringLiteral("Създаване на картон с регистрационен номер 1"),
             QStringLiteral("01.02.2010 09:00:00"));
    // Keyed by card 2's CARD_ID, so it must show under card 2 in the report.
    addEntry(QStringLiteral("RGS_CARD"), card2, QStringLiteral("Промяна на група от 1 на 2 на картон с номер : 2"),
             QStringLiteral("03.04.2015 11:12:13"));
    addEntry(QStringLiteral("RGS_PERSON"), wife,
             QStringLiteral("Променено име от МАРИЯ ИВАНОВА на МАРИЯ ПЕТРОВА\r\nКартон номер :1\r\n"),
             QStringLiteral("05.06.2016 08:00:00"));
    // No member has PERSON_ID 99999, yet the test expects this entry under card 1, so an entry
    // about a deleted member reaches the report without its person row.
    addEntry(QStringLiteral("RGS_PERSON"), 99999,
             QStringLiteral("Изтриване на Дете с име ЛИЛИ ПЕТРОВА с картон номер :1"),
             QStringLiteral("06.06.2016 08:00:00"));
    // Belongs to card 3 and must not appear.
    addEntry(QStringLiteral("RGS_CARD"), other, QStringLiteral("Промяна на група от 1 на 3 на картон с номер : 3"),
             QStringLiteral("07.06.2016 08:00:00"));
    commit();
  }
};

TEST_F(PersonReportTest, EveryCardOfThePersonWithMembersAndHistory) {
  // The report holds every card on which the EGN appears, listed by REG_NUM.
  const zv::PersonReport r = zv::BuildPersonReport(dm->Database, dm->Transaction, kIvan);
  ASSERT_TRUE(r.found());
  EXPECT_EQ(r.regNums, (QList<int>{1, 2}));
  const QString text = zv::PersonReportText(r);
  // Income 812.5 is printed as "812.50 евро", history times keep the seconds, and a CRLF inside an
  // entry becomes "; " with the trailing one dropped.
  const QStringList expected = {
      QStringLiteral("Справка за лице с ЕГН 8001150000\nОБЩИНА ДОЛИНЕЦ\n\nКартон с регистрационен номер 1\n"),
      QStringLiteral("\nсъстояние: Вписан в картотеката\n"),
      QStringLiteral("\nадрес: ул. Роза 5\n"),
      QStringLiteral("\nдоход: 812.50 евро\n"),
      QStringLiteral("\nимущество: лек автомобил\n"),
      QStringLiteral("\nточки: 17\n"),
      QStringLiteral("\nкласиране: 12 място\n"),
      QStringLiteral("\nиме: ИВАН ПЕТРОВ\nЕГН: 8001150000\nвид: Титуляр\nбележки за лицето: лична карта 1234\n"
                     "процент на инвалидност: 50\n"),
      QStringLiteral("\nрешение на ТЕЛК: ТЕЛК 55\n"),
      QStringLiteral("\nчлен на семейството: МАРИЯ ПЕТРОВА (Съпруга)\n"),
      QStringLiteral("\nистория: 01.02.2010 09:00:00 Иван - Създаване на картон с регистрационен номер 1\n"),
      QStringLiteral("\nистория: 05.06.2016 08:00:00 Иван - Променено име от МАРИЯ ИВАНОВА на МАРИЯ ПЕТРОВА; "
                     "Картон номер :1\n"),
      QStringLiteral("\nистория: 06.06.2016 08:00:00 Иван - Изтриване на Дете с име ЛИЛИ ПЕТРОВА с картон номер :1\n"),
      QStringLiteral("\n\nКартон с регистрационен номер 2\n"),
      QStringLiteral("\nиме: ИВАН ПЕТРОВ\nЕГН: 8001150000\nвид: Друг\n"),
      QStringLiteral("\nчлен на семейството: ГЕОРГИ ИВАНОВ (Титуляр)\n"),
      QStringLiteral("\nистория: 03.04.2015 11:12:13 Иван - Промяна на група от 1 на 2 на картон с номер : 2\n"),
  };
  // Each piece is checked with contains, so pieces must each be present but their order is not
  // checked; the full text is printed on a failure.
  for (const QString &piece : expected) EXPECT_TRUE(text.contains(piece)) << piece.toStdString() << "\n" << text.toStdString();
  // Another card's history, and its members, stay out.
  EXPECT_FALSE(text.contains(QStringLiteral("на 3 на картон"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("ПЕТЪР"))) << text.toStdString();

  // Shown: one entry on each card, which the next report shows.
  zv::LogPersonReportShown(r);
  commit();
  // LOG_ID > 5 skips the five entries seeded in SetUp, which the test expects to hold the first
  // numbers.
  EXPECT_EQ(rows(QStringLiteral("select TYPE_T, T_ID, T_TEXT from INF_LOG where LOG_ID > 5 order by LOG_ID")),
            (QStringList{QStringLiteral("RGS_CARD|%1|Справка за лице с ЕГН 8001150000 по картон с номер : 1").arg(card1),
                         QStringLiteral("RGS_CARD|%1|Справка за лице с ЕГН 8001150000 по картон с номер : 2").arg(card2)}));
}

TEST_F(PersonReportTest, PdfAndZvAdmin) {
  // Commits and drops the fixture's connection so the zv-admin process sees the seeded rows.
  dm->disconnectCommitting();
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("person.pdf"));
  const AdminRun r = admin({"person-report", "--database", reg.path, "--egn", kIvan, "--pdf", pdf});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // On stdout each card also begins with a "регистрационен номер" line, which the pieces of the
  // library text above do not check.
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("Справка за лице с ЕГН 8001150000\nОБЩИНА ДОЛИНЕЦ\n\n"
                                              "Картон с регистрационен номер 1\nрегистрационен номер: 1\n")))
      << r.out.toStdString();
  // simplified() collapses the line breaks and spaces of the PDF layout, so the phrases match as
  // in the text.
  const QString text = readers::pdfText(pdf).simplified();
  for (const char *piece : {"ОБЩИНА ДОЛИНЕЦ", "Справка за лице с ЕГН 8001150000", "Картон с регистрационен номер 1",
                            "Картон с регистрационен номер 2", "МАРИЯ ПЕТРОВА (Съпруга)",
                            "Промяна на група от 1 на 2 на картон с номер : 2"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << "\n" << text.toStdString();
  // Only its owner may read it.
  EXPECT_EQ(QFile::permissions(pdf) & 0x0077, QFileDevice::Permissions());

  const AdminRun unknown = admin({"person-report", "--database", reg.path, "--egn", "0000000000"});
  // An unknown EGN gives exit code 1 and a one-line message instead of a report.
  EXPECT_EQ(unknown.code, 1);
  EXPECT_EQ(unknown.out, QStringLiteral("Няма лице с ЕГН 0000000000 в картотеката\n"));
}

TEST(ScrubHistoryText, NamesAndNumbersGoDatesAndKindsStay) {
  // The first name has double and trailing spaces, yet the free-text case below expects "ИВАН
  // ПЕТРОВ" replaced by it.
  const QStringList names = {QStringLiteral("ИВАН  ПЕТРОВ  "), QStringLiteral("МАРИЯ ПЕТРОВА")};
  const QStringList egns = {QStringLiteral("8001150000")};
  const struct {
    const char *before, *after;
  } cases[] = {
      {"Създаване на картон с регистрационен номер 7", "Създаване на картон с регистрационен номер 7"},
      {"Добавяне на член със име ЛИЛИ ИВАНОВА", "Добавяне на член със име Заличено лице"},
      {"Изтриване на Дете с име ЛИЛИ ИВАНОВА с картон номер :7",
       "Изтриване на Дете с име Заличено лице с картон номер :7"},
      {"Променено име от МАРИЯ ИВАНОВА на МАРИЯ ПЕТРОВА\r\nПроменено ЕГН от 8101010001 на 8101010002\r\n"
       "Променено тип от Дете на Друг\r\nКартон номер :7\r\n",
       "Променено име от Заличено лице на Заличено лице\r\nПроменено ЕГН (заличено)\r\n"
       "Променено тип от Дете на Друг\r\nКартон номер :7\r\n"},
      {"Справка за лице с ЕГН 8001150000 по картон с номер : 7", "Справка за лице с ЕГН  по картон с номер : 7"},
      {"Промяна на група от 1 на 2 на картон с номер : 7", "Промяна на група от 1 на 2 на картон с номер : 7"},
      {"Писмо от ИВАН ПЕТРОВ, ЕГН 7001010003", "Писмо от Заличено лице, ЕГН "},
  };
  for (const auto &c : cases)
    EXPECT_EQ(zv::ScrubHistoryText(QString::fromUtf8(c.before), names, egns), QString::fromUtf8(c.after));
}

// Four cards, of which only the first is old enough and of an erasable status; the others show
// each reason for a card to stay.
class ErasureTest : public PrivacyFixture {
 protected:
  int gone = 0, recent = 0, otherStatus = 0, inRegister = 0, goneHolder = 0;
  void SetUp() override {
    PrivacyFixture::SetUp();
    // Left the register, last changed in 2015: past five years.
    gone = addCard(1, 4, QStringLiteral("01.02.2010"), 2);
    goneHolder = addPerson(gone, QStringLiteral("ИВАН ПЕТРОВ"), kIvan);
    addPerson(gone, QStringLiteral("ЛИЛИ ПЕТРОВА"), QStringLiteral("1201010004"), 3);
    addEntry(QStringLiteral("RGS_CARD"), 1, QStringLiteral("Създаване на картон с регистрационен номер 1"),
             QStringLiteral("01.02.2010 09:00:00"));
    addEntry(QStringLiteral("RGS_PERSON"), goneHolder,
             QStringLiteral("Променено ЕГН от 8001150001 на 8001150000\r\nКартон номер :1\r\n"),
             QStringLiteral("01.03.2015 10:00:00"));
    // The same status, changed two years ago.
    recent = addCard(2, 4);
    addPerson(recent, QStringLiteral("ГЕОРГИ ИВАНОВ"), QStringLiteral("5001010002"));
    addEntry(QStringLiteral("RGS_CARD"), recent, QStringLiteral("Промяна на група от 1 на 2 на картон с номер : 2"),
             QStringLiteral("01.03.2022 10:00:00"));
    // Old, but of another status.
    otherStatus = addCard(3, 2);
    addPerson(otherStatus, QStringLiteral("ПЕТЪР СТОЯНОВ"), QStringLiteral("7001010003"));
    inRegister = addCard(4, 1);
    addPerson(inRegister, QStringLiteral("СТОЯН КОЛЕВ"), QStringLiteral("7505050005"));
    exec(QStringLiteral("update RGS_CARD set GRUPA = 1"));
    // Ranked once, before it left the register.
    const QString placed = QStringLiteral("insert into PUBLISHED_PLACES (RANKING_NO, PLACE, CARD_ID, REG_NUM, NAME) "
                                          "values (1, ?, ?, ?, ?)");
    // Two published places: the first for the card to be erased, the second for card 4.
    exec(placed, {1, gone, 1, QStringLiteral("ИВАН ПЕТРОВ")});
    exec(placed, {2, inRegister, 4, QStringLiteral("СТОЯН КОЛЕВ")});
    commit();
  }
  // Counts and sums per status and group, and per status and person type; an erasure must leave
  // every figure equal.
  QStringList statistics() {
    return rows(QStringLiteral("select STATUS, GRUPA, GROUP1, GROUP2, count(*), sum(POINTS), sum(KIDS), sum(INCOME), "
                               "min(REGDATE), max(GRUPA_DATE) from RGS_CARD group by STATUS, GRUPA, GROUP1, GROUP2")) +
           rows(QStringLiteral("select C.STATUS, P.PERSON_TYPE, count(*), sum(P.INV_PROC) from RGS_PERSON P join "
                               "RGS_CARD C on C.CARD_ID = P.CARD_ID group by C.STATUS, P.PERSON_TYPE"));
  }
};

TEST_F(ErasureTest, PastThePeriodOnlyAndStatisticsUnchanged) {
  // Statuses 4 and 5, a five-year period.
  const zv::ErasureSettings settings{{4, 5}, 5};
  const QList<zv::ErasureCandidate> found = zv::FindErasable(dm->Database, dm->Transaction, settings, zv::now());
  // Only the first card: the second is too recent, the third has status 2 and the fourth status 1.
  ASSERT_EQ(found.size(), 1);
  // Registration number, status and the day of the latest history entry, separated by tabs.
  EXPECT_EQ(zv::ErasureLine(found[0]), QStringLiteral("1\t4\t01.03.2015"));

  const QStringList before = statistics();
  EXPECT_EQ(zv::EraseCards(found), 1);
  // Committed as one unit.
  EXPECT_EQ(committedValues(reg.path, QStringLiteral("select count(*) from ERASED_CARDS")).value(0).value(0), 1);
  EXPECT_EQ(statistics(), before);

  // Both members lose name, EGN, notes and TELK number; INV_PROC stays, which keeps the disability
  // sums in statistics().
  EXPECT_EQ(rows(QStringLiteral("select NAME, EGN, NOTES, TELK_NUM, INV_PROC from RGS_PERSON where CARD_ID = %1 "
                                "order by PERSON_ID")
                     .arg(gone)),
            (QStringList{"Заличено лице||||50", "Заличено лице||||50"}));
  // REG_NUM, status, group, kids, points and ranking stay; address, assets and notes are emptied.
  EXPECT_EQ(rows(QStringLiteral("select REG_NUM, ADRESS, ASSETS, NOTES, STATUS, GRUPA, KIDS, POINTS, CLASSINFO "
                                "from RGS_CARD where CARD_ID = %1")
                     .arg(gone)),
            QStringList{"1||||4|1|2|17|12 място"});
  // The history keeps date, user and kind; the texts lose the numbers.
  EXPECT_EQ(rows(QStringLiteral("select TYPE_T, U_NAME, C_DATE, T_TEXT from INF_LOG order by LOG_ID")),
            (QStringList{"RGS_CARD|Иван|01.02.2010|Създаване на картон с регистрационен номер 1",
                         "RGS_PERSON|Иван|01.03.2015|Променено ЕГН (заличено)\r\nКартон номер :1",
                         "RGS_CARD|Иван|01.03.2022|Промяна на група от 1 на 2 на картон с номер : 2",
                         QStringLiteral("RGS_CARD|Мария Д'Арк|15.06.2024|") + zv::ErasureHistoryText(1)}));
  // Others untouched.
  EXPECT_EQ(rows(QStringLiteral("select count(*) from RGS_PERSON where NAME = 'Заличено лице'")), QStringList{"2"});
  // The published ranking keeps the place, not the name.
  EXPECT_EQ(rows(QStringLiteral("select REG_NUM, NAME from PUBLISHED_PLACES order by PLACE")),
            (QStringList{"1|Заличено лице", "4|СТОЯН КОЛЕВ"}));

  // Out of the invalid-number list and of the ranking.
  dm->List.show(zv::InvalidEgnList(QStringLiteral("order by REG_NUM")));
  for (int r = 0; r < dm->MainQuery.recordCount(); ++r)
    EXPECT_NE(dm->MainQuery.value(r, QStringLiteral("REG_NUM")).toInt(), 1);
  // The ranking list shows only card 4.
  dm->List.show(zv::RankingList(QStringLiteral("order by REG_NUM")));
  ASSERT_EQ(dm->MainQuery.recordCount(), 1);
  EXPECT_EQ(dm->MainQuery.value(0, QStringLiteral("REG_NUM")).toInt(), 4);

  // Again: nothing more.
  EXPECT_TRUE(zv::FindErasable(dm->Database, dm->Transaction, settings, zv::now()).isEmpty());
  EXPECT_EQ(zv::BuildPersonReport(dm->Database, dm->Transaction, kIvan).found(), false);
}

TEST_F(ErasureTest, ZvAdminListsThenErasesOnce) {
  // Stored settings: status 4 and five years; "erase" without options uses them.
  zv::WriteErasureSettings(dm->Database, dm->Transaction, zv::ErasureSettings{{4}, 5});
  commit();
  dm->disconnectCommitting();
  const QStringList db = {"--database", reg.path};
  struct Case {
    QStringList args;
    int code;
    QString out;
  };
  // Run in order: two listings, an apply, a second apply that finds nothing, then rejected
  // options.
  const QList<Case> cases = {
      {{"erase"}, 0, "1\t4\t01.03.2015\nЗа заличаване: 1\n"},
      // Other settings on the command line: the older status too, a shorter period.
      {{"erase", "--statuses", "2,4", "--years", "1"}, 0,
       "1\t4\t01.03.2015\n2\t4\t01.03.2022\n3\t2\t01.02.2010\nЗа заличаване: 3\n"},
      {{"erase", "--apply"}, 0, "1\t4\t01.03.2015\nЗаличени: 1\n"},
      {{"erase", "--apply"}, 0, "Заличени: 0\n"},
      {{"erase", "--statuses", "1,4"}, 1, ""},
      {{"erase", "--statuses", "x"}, 2, ""},
      {{"erase", "--years", "0"}, 2, ""},
  };
  for (const Case &c : cases) {
    const AdminRun r = admin(c.args + db);
    EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << r.err.toStdString();
    EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
  }
  // Exactly the erased card's two members have an empty EGN, so the rejected runs and the second
  // apply changed nothing.
  EXPECT_EQ(committedValues(reg.path, QStringLiteral("select count(*) from RGS_PERSON where EGN = ''")).value(0).value(0),
            2);
}

}  // namespace
