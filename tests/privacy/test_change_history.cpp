// The changes made outside the card window are in the history too: a status
// set on one card or on every listed card, a card deleted, a name taken from
// the population register, a list exported. One entry per card changed,
// written with the change.
#include <QTemporaryDir>

#include "../population/PopulationFile.h"
#include "AdminRun.h"
#include "CardDelete.h"
#include "CardStatus.h"
#include "LbdCompare.h"
#include "PrivacyFixture.h"
#include "Progress.h"

// Lets googletest print a QString in a failed expectation as quoted UTF-8 text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Starts from two committed cards, each with status 1 and one member, so each change under test
// has a known status to move from.
class ChangeHistory : public PrivacyFixture {
 protected:
  int card1 = 0, card2 = 0;
  void SetUp() override {
    PrivacyFixture::SetUp();
    card1 = addCard(1, 1);
    addPerson(card1, QStringLiteral("ИВАН ПЕТРОВ"), QStringLiteral("7501010005"));
    card2 = addCard(2, 1);
    addPerson(card2, QStringLiteral("ГЕОРГИ ИВАНОВ"), QStringLiteral("5001010002"));
    // Every later entry is written by the calls under test, because the seeding here writes no
    // history.
    commit();
  }
  // Each entry as "type|id|text|user|day" in LOG_ID order, so the list follows the order of the
  // calls; rows() cuts C_DATE to the day.
  QStringList history() {
    return rows(QStringLiteral("select TYPE_T, T_ID, T_TEXT, U_NAME, C_DATE from INF_LOG order by LOG_ID"));
  }
};

// Five calls give five entries: one status change, a batch change that writes one entry per listed
// card, a deletion and a rename.
TEST_F(ChangeHistory, StatusDeletionAndNameEachWriteOneEntryPerCard) {
  zv::SetCardStatus(card1, 4);
  zv::RecordingProgress progress;
  // The count returned is the number of cards changed: both cards, since each has a status other
  // than 2.
  EXPECT_EQ(zv::SetCardsStatus({card1, card2}, 2, progress), 2);
  zv::DeleteCard(dm->Database, dm->Transaction, card2);
  PopulationFile population;
  // The population row that ReplaceStoredName finds by EGN; the expected stored name joins first,
  // middle and last name in their given case.
  population.write({{{"EGN", "7501010005"}, {"FirstName", "Иван"}, {"MiddleName", "Колев"}, {"LastName", "Петров"}}});
  ASSERT_TRUE(zv::ReplaceStoredName(*dm, QStringLiteral("7501010005")));
  // The rename entry is keyed by PERSON_ID, not CARD_ID, so the holder's id is needed to build it.
  const int holder = scalar(QStringLiteral("select PERSON_ID from RGS_PERSON where CARD_ID = %1").arg(card1));
  // Every entry ends with the fixture's logged-in user and its pinned day.
  const QString tail = QStringLiteral("|Мария Д'Арк|15.06.2024");
  // Counted through committedValues, which reads committed data, so each entry must already be
  // committed by the call that wrote it.
  EXPECT_EQ(
      committedValues(reg.path, QStringLiteral("select count(*) from INF_LOG")).value(0).value(0).toInt(), 5);
  const QStringList written = history();
  const QStringList expected{
                QStringLiteral("RGS_CARD|%1|Промяна на състояние от %2 на %3 на картон с номер : 1")
                        .arg(card1)
                        .arg(QStringLiteral("Вписан в картотеката"), QStringLiteral("Изваден от картотеката")) + tail,
                QStringLiteral("RGS_CARD|%1|Промяна на състояние от %2 на %3 на картон с номер : 1")
                        .arg(card1)
                        .arg(QStringLiteral("Изваден от картотеката"), QStringLiteral("Настанен")) + tail,
                QStringLiteral("RGS_CARD|%1|Промяна на състояние от %2 на %3 на картон с номер : 2")
                        .arg(card2)
                        .arg(QStringLiteral("Вписан в картотеката"), QStringLiteral("Настанен")) + tail,
                QStringLiteral("RGS_CARD|%1|Изтриване на картон с номер : 2").arg(card2) + tail,
                QStringLiteral("RGS_PERSON|%1|Променено име от ИВАН ПЕТРОВ на %2\r\nКартон номер :1")
                        .arg(holder)
                        .arg(QStringLiteral("Иван Колев Петров")) + tail};
  // Checked first, so the loop below never indexes past either list.
  ASSERT_EQ(written.size(), expected.size());
  for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(written[i], expected[i]);
}

TEST_F(ChangeHistory, AnExportNamesItsKindFileAndRows) {
  // Commits and drops the fixture's connection so the zv-admin process sees every row.
  dm->disconnectCommitting();
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("list.txt"));
  const AdminRun r = admin({"export", "--database", reg.path, "--type", "txt", "--out", out});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // Only its owner may read the file.
  EXPECT_EQ(QFile::permissions(out) & 0x0077, QFileDevice::Permissions());
  const QList<QVariantList> rows =
      committedValues(reg.path, QStringLiteral("select TYPE_T, U_NAME, T_TEXT from INF_LOG"));
  // A single entry for the whole export, not one per exported row or card; its text gives the
  // kind, the path and the count of two rows.
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toString(), QStringLiteral("SYSTEM"));
  EXPECT_EQ(rows[0][2].toString(), QStringLiteral("Експорт на списък (текст) във файл %1: 2 реда").arg(out));
}

}  // namespace
