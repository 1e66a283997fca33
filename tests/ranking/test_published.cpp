// Published rankings: the ranking kept with its places, the moves between two
// publications with their reasons, and zv-admin's rankings and ranking-diff.
#include <gtest/gtest.h>

#include "AdminRun.h"
#include "Committed.h"
#include "Progress.h"
#include "Published.h"
#include "PublishedForm.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include "RankingFixture.h"
#include "WriteUnit.h"

namespace {

using namespace rankingtest;

// The built-in criteria in their order: group, points, registration date,
// children, ...
const QString kOrder = zv::RankingOrderOf(zv::BuiltInCriteria());

class PublishedTest : public RankingFixture {
 protected:
  // Each test starts connected, with a session whose user name is the one the published rankings
  // are expected to record as their author.
  void SetUp() override {
    RankingFixture::SetUp();
    connect();
    zv::session() = zv::Session{QStringLiteral("Мария Петрова"), QStringLiteral("1"), QStringLiteral("clerk")};
  }
  // A ranked card: group, points and children as given.
  void card(int regNum, int grupa, int points, int kids = 0) {
    // The third argument is the card's status; 1 keeps it in the ranking, while the status-2 card
    // in test_ranking.cpp is left out.
    addCard(regNum, grupa, 1, yearsAgo(3));
    // Points and children are set after the card is added, so the values given here are the ones
    // the ranking sorts by.
    exec(QStringLiteral("update RGS_CARD set POINTS = ?, KIDS = ? where REG_NUM = ?"), {points, kids, regNum});
  }
  // Commits the card edits first, shows the ranking list in the given order, then records its
  // places as a new publication; the count returned is the one the tests compare with the number
  // of cards ranked.
  int publish(const QString &order = kOrder) {
    dm->Transaction.commit();
    dm->List.show(zv::RankingList(order));
    zv::RecordingProgress progress;
    return zv::WriteRankingPlaces(progress);
  }
  // Both publications must exist; the comparison takes each one's header and its places, with a as
  // side A and b as side B.
  std::vector<zv::RankingMove> moves(int a, int b) {
    const auto ra = zv::FindPublishedRanking(dm->Database, dm->Transaction, a);
    const auto rb = zv::FindPublishedRanking(dm->Database, dm->Transaction, b);
    EXPECT_TRUE(ra && rb);
    return zv::CompareRankings(*ra, zv::PublishedPlaces(dm->Database, dm->Transaction, a), *rb,
                               zv::PublishedPlaces(dm->Database, dm->Transaction, b));
  }
  // Flattens each move to "regNum placeA placeB reason"; a place of 0 marks a card absent from
  // that side, as with "60 0 2".
  static QStringList lines(const std::vector<zv::RankingMove> &moves) {
    QStringList out;
    for (const zv::RankingMove &m : moves)
      out << QStringLiteral("%1 %2 %3 %4").arg(m.regNum).arg(m.placeA).arg(m.placeB).arg(m.reason);
    return out;
  }
  // Counts rows through committedRows on the register file, which the tests rely on to see only
  // what has been committed.
  QStringList committedCount(const QString &table) {
    return committedRows(reg.path, QStringLiteral("select count(*) from ") + table);
  }

  // Two publications: between them card 10 changes group, card 30 gets a
  // child (and the points it brings), card 20 is closed and card 60 is new;
  // card 40 moves only because of them, card 50 keeps its place.
  void twoPublications() {
    // First publication, by group then points descending: 10 (50 points) is 1st, 20 (40) 2nd, 30
    // (30) 3rd, 40 (group 2, 60) 4th and 50 (20) 5th.
    card(10, 1, 50);
    card(20, 1, 40);
    card(30, 1, 30);
    card(40, 2, 60);
    card(50, 2, 20);
    ASSERT_EQ(publish(), 5);
    exec(QStringLiteral("update RGS_CARD set GRUPA = 2, GROUP1 = 3 where REG_NUM = 10"));
    exec(QStringLiteral("update RGS_CARD set KIDS = 1, POINTS = 45 where REG_NUM = 30"));
    // Status 2 takes card 20 out of the second publication.
    exec(QStringLiteral("update RGS_CARD set STATUS = 2 where REG_NUM = 20"));
    card(60, 1, 10);
    // Moving the clock half a year on gives the second publication a later time than the first.
    zv::setNow(kNowDt.addMonths(6));
    // Second publication: group 1 has 30 (45 points) 1st and 60 (10) 2nd; group 2 has 40 (60) 3rd,
    // 10 (50) 4th and 50 (20) 5th, so 50 keeps its place.
    ASSERT_EQ(publish(), 5);
  }
};

TEST_F(PublishedTest, EachMoveGetsItsReason) {
  twoPublications();
  // Moves come in order of their place in B, with the cards that left B at the end; card 50, still
  // 5th, is not listed, and 40 is put down to the other cards because its own values did not
  // change.
  EXPECT_EQ(lines(moves(1, 2)), (QStringList{"30 3 1 Точки (Брой точки)", "60 0 2 нов в класирането",
                                             "40 4 3 други картони", "10 1 4 група: 1..5",
                                             "20 2 0 извън класирането"}));
  // Read the other way, the same cards with the roles of A and B swapped.
  EXPECT_EQ(lines(moves(2, 1)), (QStringList{"10 4 1 група: 1..5", "20 0 2 нов в класирането",
                                             "30 1 3 Точки (Брой точки)", "40 3 4 други картони",
                                             "60 2 0 извън класирането"}));
  // Comparing a publication with itself gives no moves.
  EXPECT_TRUE(moves(1, 1).empty());

  // A publication in another order: every card in both that moved says so.
  ASSERT_EQ(publish(QStringLiteral("order by REG_NUM")), 5);
  // By REG_NUM the places are 10, 30, 40, 50, 60, so 40 stays 3rd and is not listed; every card
  // that did move names the changed order of criteria as its reason.
  EXPECT_EQ(lines(moves(2, 3)), (QStringList{"10 4 1 променен ред на критериите", "30 1 2 променен ред на критериите",
                                             "50 5 4 променен ред на критериите",
                                             "60 2 5 променен ред на критериите"}));

  // What was kept: who, when, the order and its criteria, the values.
  const auto all = zv::PublishedRankings(dm->Database, dm->Transaction);
  // Three publications, oldest first.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].user, QStringLiteral("Мария Петрова"));
  EXPECT_EQ(zv::PublishedAtText(all[0].at), QStringLiteral("15.06.2026 10:00:00"));
  EXPECT_EQ(zv::PublishedAtText(all[1].at), QStringLiteral("15.12.2026 10:00:00"));
  EXPECT_EQ(all[0].order, kOrder);
  // The criteria are kept as their texts: nine built-in ones, with the text of the group criterion
  // starting " - ".
  EXPECT_EQ(all[0].criteria.size(), 9);
  EXPECT_EQ(all[0].criteria.first(), QStringLiteral(" - група: 1..5"));
  // A term outside the built-in criteria is kept as the bare term.
  EXPECT_EQ(all[2].criteria, QStringList{QStringLiteral("REG_NUM")});
  EXPECT_EQ(all[0].rows, 5);
  const auto places = zv::PublishedPlaces(dm->Database, dm->Transaction, 1);
  ASSERT_EQ(places.size(), 5u);
  EXPECT_EQ(places[0].regNum, QStringLiteral("10"));
  EXPECT_EQ(places[0].name, QStringLiteral("Титуляр 10"));
  EXPECT_EQ(places[0].group, QStringLiteral("1"));
  // A place keeps the sort values in criterion order: group, points, registration date, children.
  EXPECT_EQ(places[0].values.mid(0, 4), (QStringList{"1", "50", zv::dateText(yearsAgo(3)), "0"}));

  // A card's places in every publication, with its group then.
  const auto ofTen = zv::CardPublications(dm->Database, dm->Transaction, cardIdOf(10));
  ASSERT_EQ(ofTen.size(), 3u);
  EXPECT_EQ(ofTen[0].place, 1);
  EXPECT_EQ(ofTen[0].group, QStringLiteral("1"));
  EXPECT_EQ(ofTen[1].place, 4);
  EXPECT_EQ(ofTen[1].group, QStringLiteral("2"));
  // Card 20 appears only in the first publication, because it was out of the later ones.
  EXPECT_TRUE(zv::CardPublications(dm->Database, dm->Transaction, cardIdOf(20)).size() == 1);
}

TEST_F(PublishedTest, LongRankingKeptWholeAcrossItsBlocks) {
  // Rows are kept in blocks: two whole blocks and a part of one.
  for (int r = 1; r <= 70; ++r) card(r, 1 + r % 3, 1000 - r);
  ASSERT_EQ(publish(), 70);
  const auto places = zv::PublishedPlaces(dm->Database, dm->Transaction, 1);
  ASSERT_EQ(places.size(), 70u);
  for (size_t i = 0; i < places.size(); ++i) EXPECT_EQ(places[i].place, static_cast<int>(i) + 1);
  // Group 1 first, by points (3, 6, ... 69), then group 2 (1, 4, ... 70),
  // then group 3 (2, 5, ... 68).
  EXPECT_EQ(places[0].regNum, QStringLiteral("3"));
  // Group 1 has the 23 multiples of 3 (indices 0 to 22); group 2 has the 24 cards 1, 4, ... 70
  // (indices 23 to 46); group 3 takes indices 47 to 69.
  EXPECT_EQ(places[23].regNum, QStringLiteral("1"));
  EXPECT_EQ(places[46].regNum, QStringLiteral("70"));
  EXPECT_EQ(places[69].regNum, QStringLiteral("68"));
  // The last place's stored values are its group, 3, and its points, 1000 - 68 = 932.
  EXPECT_EQ(places[69].values.mid(0, 2), (QStringList{"3", QString::number(1000 - 68)}));
}

TEST(PublishedOrder, TermsAndTheirTexts) {
  // Terms are split at the commas between them but not at the comma inside coalesce(...); the text
  // after "order by" is split and each term is trimmed.
  EXPECT_EQ(zv::OrderTerms(QStringLiteral("order by GRUPA,POINTS DESC, coalesce(KIDS, 0) desc")),
            (QStringList{"GRUPA", "POINTS DESC", "coalesce(KIDS, 0) desc"}));
  EXPECT_TRUE(zv::OrderTerms(QString()).isEmpty());
  // Known terms get their built-in text and unknown ones stay as they are.
  EXPECT_EQ(zv::CriteriaTextsOf(QStringLiteral("order by POINTS DESC,X"), zv::BuiltInCriteria()),
            (QStringList{" - Точки (Брой точки)", "X"}));
  // Only a leading " - " is taken off to make the reason text; a bare term is left unchanged.
  EXPECT_EQ(zv::CriterionReasonText(QStringLiteral(" - група: 1..5")), QStringLiteral("група: 1..5"));
  EXPECT_EQ(zv::CriterionReasonText(QStringLiteral("REG_NUM")), QStringLiteral("REG_NUM"));
  zv::RankingMove m;
  m.placeA = 12;
  m.placeB = 15;
  // The change is placeA - placeB: 12 to 15 gives −3, written with a true minus sign, and 12 to 9
  // gives +3.
  EXPECT_EQ(zv::MoveChangeText(m), QStringLiteral("−3"));
  m.placeB = 9;
  EXPECT_EQ(zv::MoveChangeText(m), QStringLiteral("+3"));
  m.placeA = 0;
  // A card new to B has no change text.
  EXPECT_EQ(zv::MoveChangeText(m), QString());
}

TEST_F(PublishedTest, AFailedRecordingKeepsNoRankingAndTheNextKeepsOne) {
  for (int r : {10, 20, 30}) card(r, 1, 10 * r);
  dm->Transaction.commit();
  dm->List.show(zv::RankingList(kOrder));
  // Another connection changes card 10 and keeps its transaction open, so the card is held while
  // places are recorded.
  Elsewhere other(reg.path);
  other.run(QStringLiteral("update RGS_CARD set NOTES = 'от другото място' where REG_NUM = 10"));
  zv::RecordingProgress progress;
  // The failure is reported as UnitFailed.
  EXPECT_THROW(zv::WriteRankingPlaces(progress), zv::UnitFailed);
  dm->Transaction.commit();
  EXPECT_EQ(committedCount(QStringLiteral("PUBLISHED_RANKINGS")), QStringList{"0"});
  EXPECT_EQ(committedCount(QStringLiteral("PUBLISHED_PLACES")), QStringList{"0"});
  // After the failure, nothing of the run is left: no publication header, no places and no history
  // lines.
  EXPECT_EQ(committedCount(QStringLiteral("INF_LOG")), QStringList{"0"});
  other.commit();
  // Once the other side commits, a new run records all three cards.
  EXPECT_EQ(publish(), 3);
  EXPECT_EQ(committedCount(QStringLiteral("PUBLISHED_RANKINGS")), QStringList{"1"});
  EXPECT_EQ(committedCount(QStringLiteral("PUBLISHED_PLACES")), QStringList{"3"});
  // Each card's history says which place it got.
  EXPECT_EQ(committedRows(reg.path, QStringLiteral("select U_NAME, TYPE_T, T_TEXT from INF_LOG where T_ID = ") +
                                        QString::number(cardIdOf(30))),
            QStringList{QStringLiteral("Мария Петрова|RGS_CARD|Записване на място от класирането: 1-о място от "
                                       "15.06.2026 - Група 2 от %1, Подгрупа: Няма на картон с номер : 30")
                            .arg(zv::dateText(yearsAgo(3)))});
}

TEST_F(PublishedTest, AdminListsAndComparesAsTheWindowDoes) {
  twoPublications();
  // The dm connection is closed with a commit before the zv-admin runs open the same register.
  dm->disconnectCommitting();
  const AdminRun list = admin({QStringLiteral("rankings"), QStringLiteral("--database"), reg.path});
  EXPECT_EQ(list.code, 0) << list.err.toStdString();
  // The rankings command writes one tab-separated line per publication: number, time, user and row
  // count.
  EXPECT_EQ(list.out, QStringLiteral("1\t15.06.2026 10:00:00\tМария Петрова\t5\n"
                                     "2\t15.12.2026 10:00:00\tМария Петрова\t5\n"));
  const AdminRun diff = admin({QStringLiteral("ranking-diff"), QStringLiteral("--database"), reg.path,
                               QStringLiteral("--from"), QStringLiteral("1"), QStringLiteral("--to"),
                               QStringLiteral("2")});
  EXPECT_EQ(diff.code, 0) << diff.err.toStdString();
  // ranking-diff lists the same moves as the window, with "-" for an absent place, and ends with
  // the count of moves.
  EXPECT_EQ(diff.out, QStringLiteral("30\t3\t1\tТочки (Брой точки)\n60\t-\t2\tнов в класирането\n"
                                     "40\t4\t3\tдруги картони\n10\t1\t4\tгрупа: 1..5\n20\t2\t-\tизвън класирането\n"
                                     "Променени позиции: 5\n"));
  const AdminRun unknown = admin({QStringLiteral("ranking-diff"), QStringLiteral("--database"), reg.path,
                                  QStringLiteral("--from"), QStringLiteral("1"), QStringLiteral("--to"),
                                  QStringLiteral("7")});
  // An unknown publication number exits with 1 and writes the message only to standard error.
  EXPECT_EQ(unknown.code, 1);
  EXPECT_TRUE(unknown.out.isEmpty());
  EXPECT_EQ(unknown.err, QStringLiteral("Няма публикувано класиране с номер 7\n"));
  const AdminRun notNumber = admin({QStringLiteral("ranking-diff"), QStringLiteral("--database"), reg.path,
                                    QStringLiteral("--from"), QStringLiteral("x"), QStringLiteral("--to"),
                                    QStringLiteral("2")});
  // A --from that is not a number exits with 2.
  EXPECT_EQ(notNumber.code, 2);

  // Recorded by zv-admin: the user given, else zv-admin.
  EXPECT_EQ(admin({QStringLiteral("ranking"), QStringLiteral("--database"), reg.path, QStringLiteral("--write-places"),
                   QStringLiteral("--user"), QStringLiteral("Иван Иванов")})
                .code,
            0);
  EXPECT_EQ(admin({QStringLiteral("ranking"), QStringLiteral("--database"), reg.path, QStringLiteral("--write-places")})
                .code,
            0);
  const QStringList users = committedRows(reg.path, QStringLiteral("select DONE_BY, FAMILIES from PUBLISHED_RANKINGS "
                                                                    "where RANKING_NO > 2 order by RANKING_NO"));
  // The two runs made publications 3 and 4, and each recorded the five cards still ranked.
  EXPECT_EQ(users, (QStringList{"Иван Иванов|5", "zv-admin|5"}));
}

TEST_F(PublishedTest, WindowListsNewestFirstComparesAndWritesThePdf) {
  {
    // With no publications there is nothing to compare, and the label says so.
    TPublishedForm none;
    EXPECT_EQ(none.lvRankings->rowCount(), 0);
    EXPECT_FALSE(none.bCompare->isEnabled());
    EXPECT_TRUE(none.lbMoves->text().startsWith(QStringLiteral("Няма публикувани класирания")));
  }
  twoPublications();
  TPublishedForm w;
  ASSERT_EQ(w.lvRankings->rowCount(), 2);
  // The list shows the newest publication first: number, time, user, rows.
  EXPECT_EQ(w.lvRankings->item(0, 0)->text(), QStringLiteral("2"));
  EXPECT_EQ(w.lvRankings->item(0, 1)->text(), QStringLiteral("15.12.2026 10:00:00"));
  EXPECT_EQ(w.lvRankings->item(0, 2)->text(), QStringLiteral("Мария Петрова"));
  EXPECT_EQ(w.lvRankings->item(0, 3)->text(), QStringLiteral("5"));
  // The two newest come chosen; Enter in the list compares them.
  ASSERT_TRUE(w.bCompare->isEnabled());
  w.show();
  w.lvRankings->setFocus();
  // Return in the list runs the comparison and leaves the window open.
  QTest::keyClick(w.lvRankings, Qt::Key_Return);
  EXPECT_TRUE(w.isVisible());
  ASSERT_EQ(w.lvMoves->rowCount(), 5);
  const auto row = [&](int r) {
    QStringList cells;
    for (int c = 0; c < w.lvMoves->columnCount(); ++c) cells << w.lvMoves->item(r, c)->text();
    return cells.join(QLatin1Char('|'));
  };
  // Columns: registration number, name, place in A, place in B, change, reason; 3 to 1 shows +2.
  EXPECT_EQ(row(0), QStringLiteral("30|Титуляр 30|3|1|+2|Точки (Брой точки)"));
  // Cards missing from one side show "-" for that place and have an empty change.
  EXPECT_EQ(row(1), QStringLiteral("60|Титуляр 60|-|2||нов в класирането"));
  EXPECT_EQ(row(3), QStringLiteral("10|Титуляр 10|1|4|−3|група: 1..5"));
  EXPECT_EQ(row(4), QStringLiteral("20|Титуляр 20|2|-||извън класирането"));
  EXPECT_TRUE(w.lbMoves->text().endsWith(QStringLiteral("Променени позиции: 5"))) << w.lbMoves->text().toStdString();

  // The PDF, read back by a reader of our own making.
  ASSERT_TRUE(w.bPdf->isEnabled());
  const QString pdf = profile.filePath(QStringLiteral("промени"));
  // The queued answer is the file name that the save dialog returns; the file is read back with
  // ".pdf" added to it.
  Dialogs::queueAnswer(pdf);
  w.bPdf->click();
  const QString text = squeezed(pdfText(pdf + QStringLiteral(".pdf")));
  EXPECT_TRUE(text.contains(QStringLiteral("ПРОМЕНИ В КЛАСИРАНЕТО"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("№ 1 от 15.06.2026 10:00:00, 5 семейства"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("30 Титуляр 30 3 1 +2 Точки (Брой точки)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("20 Титуляр 20 2 - извън класирането"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Променени позиции: 5"))) << text.toStdString();
  // Landscape A4, as the ranking.
  EXPECT_EQ(pdfPageSize(pdf + QStringLiteral(".pdf")).toStdString(), "842 x 595 pts (A4)");
}

TEST(PublishedAdmin, NoRankingNoLines) {
  // A new, empty register.
  TempRegister reg;
  const AdminRun r = admin({QStringLiteral("rankings"), QStringLiteral("--database"), reg.path});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  // With no publications, rankings succeeds and prints nothing.
  EXPECT_TRUE(r.out.isEmpty());
}

}  // namespace
