// The change history written while cards are stored, and the card notes:
// stamping, the notes window, printing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "CardHistory.h"
#include "CardNotes.h"
#include "CardWidgets.h"
#include "CardWindowTest.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "Fb.h"
#include "History.h"
#include "Modal.h"
#include "NomForm.h"
#include "Session.h"
#include "TempRegister.h"
#include "ViewKarton.h"
#include "TextOps.h"
#include "frmNotes.h"

namespace {

// The user name that stampOf() puts into every stamp it builds.
const QString kUser = QStringLiteral("Иван Петров");

// The stamp of a user's note as the notes memo shows it (LF line breaks).
QString stampOf(const QString &note) {
  // Four lines in the memo's layout with a constant time line, so each expectation built from it
  // holds only while the window stamps that same time.
  return QStringLiteral("{ Изпълнител: ") + kUser + QStringLiteral("\n  Дата и час: 15.06.2024 10:00:00\n") +
         QStringLiteral("  Тип: Потребителско\n  Съобщение: '") + note + QStringLiteral("' }");
}

// ------------------------------------------------------------------ window

class HistoryWindowTest : public CardWindowTest {
 protected:
  void exec(const QString &sql, const std::vector<QVariant> &params = {}) {
    // Each statement is committed at once, so the card opened next and the committed() reads both
    // see it.
    fb::execute(dm->Database, dm->Transaction, sql, params);
    dm->Transaction.commit();
  }
  // A stored card with a group date.
  int storeCard(int regNum, const QList<Member> &members) {
    // Hides the base storeCard, so every card stored in this fixture gets a group date.
    return CardWindowTest::storeCard(regNum, members, 0, 0, QStringLiteral("01.03.2015"));
  }
  QStringList personIds(int cardId) {
    // Ordered by PERSON_ID; the tests use ids[i] as the record of the i-th member given to
    // storeCard.
    return own(QStringLiteral("select PERSON_ID from RGS_PERSON where CARD_ID = %1 order by PERSON_ID").arg(cardId));
  }
  // Runs of spaces collapse to one blank. For example, group(1) keeps a single blank at the end of
  // "2 - Живеещи в негодни за обитаване помещения ".
  static QString group(int n) { return zv::CollapseSpaces(zv::NomTextOf(QStringLiteral("GROUP1"), n)); }
};

const QString kUpdated = QStringLiteral("message::Данните са актуализирани успешно!");

TEST_F(HistoryWindowTest, GroupChangeWritesOneEntryAndSavingAgainNone) {
  const int id = storeCard(5, {{QStringLiteral("Анна"), 0, kHolderEgn}});
  openStored(5, true);
  // Index 2 is the group "3 - …". The stored card holds the group that group(1) names, "2 - …", as
  // the expected entry shows.
  w->cbGroup->setCurrentIndex(2);
  // ADRESS is not logged, so this change adds no second entry.
  w->ebAdress->setText(QStringLiteral("ул. Нова"));  // not watched
  w->OKClick();
  ASSERT_EQ(texts(), QStringList({kUpdated}));
  // The NOM texts come padded to their width; one blank is left of each run.
  ASSERT_TRUE(zv::NomTextOf(QStringLiteral("GROUP1"), 1).endsWith(QStringLiteral("  ")));
  const QString expected = QStringLiteral("RGS_CARD|%1|Промяна на група от 2 - Живеещи в негодни за обитаване помещения "
                                          "на 3 - Живеещи в пренаселени жилища на картон с номер : 5")
                               .arg(id);
  EXPECT_EQ(group(1), QStringLiteral("2 - Живеещи в негодни за обитаване помещения "));
  EXPECT_EQ(history(), QStringList({expected}));

  // Saving again with nothing changed leaves the history at the same single entry.
  Dialogs::clearShown();
  w->OKClick();
  EXPECT_EQ(texts(), QStringList({kUpdated}));
  EXPECT_EQ(history(), QStringList({expected}));
}

TEST_F(HistoryWindowTest, GroupNeverChosenLeavesSingleBlanks) {
  const int id = storeCard(6, {{QStringLiteral("Анна"), 0, kHolderEgn}});
  // GRUPA -1 leaves the combo without a current item, so the old group text is empty and "от" is
  // followed directly by "на".
  exec(QStringLiteral("update RGS_CARD set GRUPA = -1 where CARD_ID = %1").arg(id));
  openStored(6, true);
  ASSERT_EQ(w->cbGroup->currentIndex(), -1);
  w->cbGroup->setCurrentIndex(0);
  w->OKClick();
  EXPECT_EQ(history(),
            QStringList({QStringLiteral("RGS_CARD|%1|Промяна на група от на 1 - Без група (не участва в класирането) "
                                        "на картон с номер : 6")
                             .arg(id)}));
}

TEST_F(HistoryWindowTest, EgnChangeWritesTwoLinesUnderTheMember) {
  const int id = storeCard(7, {{QStringLiteral("Анна"), 0, kHolderEgn}, {QStringLiteral("Борис"), 1, kWifeEgn}});
  const QStringList ids = personIds(id);
  openStored(7, true);
  // Row 2 is Борис. The entry goes under his PERSON_ID, ids[1], with the EGN line and then a card
  // line, each ending in CR LF.
  w->FamilyListSelectCell(2);
  ASSERT_EQ(w->FirstName->text(), QStringLiteral("Борис"));
  w->PersonEGN->setText(kAdultEgn);
  w->ModifyClick();
  w->OKClick();
  ASSERT_EQ(texts(), QStringList({kUpdated}));
  EXPECT_EQ(history(), QStringList({QStringLiteral("RGS_PERSON|") + ids[1] + QStringLiteral("|Променено ЕГН от ") +
                                    kWifeEgn + QStringLiteral(" на ") + kAdultEgn +
                                    QStringLiteral("\r\nКартон номер :7\r\n")}));
}

TEST_F(HistoryWindowTest, DisabilityDataAgainstNullAndEmptiedCells) {
  const int id = storeCard(8, {{QStringLiteral("Анна"), 0, kHolderEgn}, {QStringLiteral("Борис"), 1, kWifeEgn},
                               {QStringLiteral("Вера"), 3, kChildEgn}});
  const QStringList ids = personIds(id);
  exec(QStringLiteral("update RGS_PERSON set INV_PROC = 70, INV_DATE = '31.01.2026', TELK_NUM = '77' "
                      "where PERSON_ID = ") + ids[2]);
  openStored(8, true);
  // Борис had no disability data: a new percentage is no change line.
  w->FamilyListSelectCell(2);
  member(QStringLiteral("Борис"), zv::kHusband, kWifeEgn);
  w->cbSocGrupa->setCurrentIndex(0);
  // Борис's new percentage and decision are stored with a date the window fills in, yet, since his
  // old values were null, no change line is written for him.
  w->proc_inv->setText(QStringLiteral("50"));
  w->re6_telk->setText(QStringLiteral("12"));
  w->ModifyClick();
  // Вера's cells are emptied by a decision that is not digits.
  w->FamilyListSelectCell(3);
  member(QStringLiteral("Вера"), zv::kChild, kChildEgn);
  w->cbSocGrupa->setCurrentIndex(0);
  w->proc_inv->setText(QStringLiteral("70"));
  w->re6_telk->setText(QStringLiteral("N/A"));
  w->ModifyClick();
  // "N/A" is not digits, so the row's disability cells are emptied on screen.
  ASSERT_EQ(w->Rows()[2][zv::cellInvProc], QString());
  w->OKClick();
  ASSERT_EQ(texts(), QStringList({kUpdated}));
  // Only Вера gets an entry: three lines from her old values to empty, then the card line.
  EXPECT_EQ(history(), QStringList({QStringLiteral("RGS_PERSON|") + ids[2] +
                                    QStringLiteral("|Променено процент на инвалидност от 70 на \r\n"
                                                   "Променено дата на ТЕЛК от 31.01.2026 на \r\n"
                                                   "Променено решение на ТЕЛК от 77 на \r\nКартон номер :8\r\n")}));
  // The emptied cells leave the stored columns as they were.
  EXPECT_EQ(committed(QStringLiteral("select INV_PROC, trim(INV_DATE), trim(TELK_NUM) from RGS_PERSON where CARD_ID = %1 "
                                     "order by PERSON_ID")
                          .arg(id)),
            QStringList({"||", "50|15.06.2024|12", "70|31.01.2026|77"}));
}

TEST_F(HistoryWindowTest, RemovingTheSecondOfThreeMembers) {
  const int id = storeCard(3, {{QStringLiteral("Анна"), 0, kHolderEgn}, {QStringLiteral("Борис"), 1, kWifeEgn},
                               {QStringLiteral("Виктор"), 3, kChildEgn}});
  const QStringList ids = personIds(id);
  openStored(3, true);
  // Status index 2 changes the card's state; removing row 2 leaves Анна and Виктор.
  w->cbStatus->setCurrentIndex(2);
  w->FamilyListSelectCell(2);
  w->DeleteClick();
  w->OKClick();
  ASSERT_EQ(texts(), QStringList({kUpdated}));
  // The member records are rewritten in order. Борис's record, ids[1], takes Виктор's name, EGN
  // and type and logs each change. The last record, ids[2], is logged as the deleted member.
  EXPECT_EQ(history(),
            QStringList({QStringLiteral("RGS_CARD|%1|Промяна на състояние от Вписан в картотеката на Настанен на "
                                        "картон с номер : 3")
                             .arg(id),
                         QStringLiteral("RGS_PERSON|") + ids[1] + QStringLiteral("|Променено име от Борис на Виктор\r\n") +
                             QStringLiteral("Променено ЕГН от ") + kWifeEgn + QStringLiteral(" на ") + kChildEgn +
                             QStringLiteral("\r\nПроменено тип от Съпруг на Дете\r\nКартон номер :3\r\n"),
                         QStringLiteral("RGS_PERSON|") + ids[2] +
                             QStringLiteral("|Изтриване на Дете с име Виктор с картон номер :3")}));
}

TEST_F(HistoryWindowTest, AdditionsAndTheNewCardEntry) {
  // A stored card gains a member: the entry carries the card's identifier.
  const int id = storeCard(9, {{QStringLiteral("Анна"), 0, kHolderEgn}});
  openStored(9, true);
  // The name is typed with three spaces; the history entry carries it with one.
  member(QStringLiteral("Мария   Иванова"), zv::kWife, kWifeEgn);
  w->AddClick();
  w->OKClick();
  ASSERT_EQ(texts(), QStringList({kUpdated}));
  // A member added to a stored card is logged under RGS_CARD with the card's id.
  EXPECT_EQ(history(), QStringList({QStringLiteral("RGS_CARD|%1|Добавяне на член със име Мария Иванова").arg(id)}));

  // A new card: one entry whose subject is the registration number, none for
  // its members.
  exec(QStringLiteral("delete from INF_LOG"));
  Dialogs::clearShown();
  w->OpenCard(0, true, false);
  w->ebRegNum->setText(QStringLiteral("40"));
  member(QStringLiteral("Иван"), zv::kHolder, kChildEgn);
  w->AddClick();
  member(QStringLiteral("Дора"), zv::kOther, kAdultEgn);
  w->AddClick();
  w->ebAdress->setText(QStringLiteral("ул. Роза 5"));
  w->cbGroup->setCurrentIndex(1);
  w->cbsubGroup->setCurrentIndex(0);
  // An address date ten years back passes the five-year rule, so no warning joins the success
  // message.
  w->dtAdress->setDate(kToday.addYears(-10));
  w->OKClick();
  ASSERT_EQ(texts(), QStringList({QStringLiteral("message::Данните са регистрирани успешно!")}));
  const QString newId = committed(QStringLiteral("select CARD_ID from RGS_CARD where REG_NUM = 40")).value(0);
  // The new CARD_ID differs from 40, so an entry whose subject is "40" must be using the
  // registration number.
  ASSERT_NE(newId, QStringLiteral("40"));
  EXPECT_EQ(history(), QStringList({QStringLiteral("RGS_CARD|40|Създаване на картон с регистрационен номер 40")}));
}

TEST_F(HistoryWindowTest, UnreadableStoredDateRollsTheSaveBackAndKeepsTheWindow) {
  const int id = storeCard(4, {{QStringLiteral("Анна"), 0, kHolderEgn}});
  // "скоро" cannot be read as a date, so the save fails when it reaches this stored value.
  exec(QStringLiteral("update RGS_PERSON set INV_PROC = 30, INV_DATE = 'скоро', TELK_NUM = '5' where CARD_ID = %1").arg(id));
  openStored(4, true);
  w->cbGroup->setCurrentIndex(3);
  w->note_txt->setText(QStringLiteral("важно"));
  w->add_noteClick();
  const QString notes = w->mNotes->toPlainText();
  const QStringList cardBefore = committed(QStringLiteral("select * from RGS_CARD"));
  w->OKClick();
  const QList<Dialogs::Shown> shown = Dialogs::shown();
  // One error box shows the date's message. No entry is written and RGS_CARD is as before, so the
  // whole save was rolled back.
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].text, QStringLiteral("'скоро' is not a valid date"));
  EXPECT_EQ(shown[0].icon, Dialogs::Icon::Error);
  EXPECT_EQ(history(), QStringList());
  EXPECT_EQ(committed(QStringLiteral("select * from RGS_CARD")), cardBefore);
  // Nothing on screen is lost, and the card is still a changed card.
  EXPECT_EQ(w->cbGroup->currentIndex(), 3);
  EXPECT_EQ(w->mNotes->toPlainText(), notes);
  EXPECT_EQ(w->Rows()[0][zv::cellInvDate], QStringLiteral("скоро"));
  // Modified stays true, so closing would still ask about the unsaved card.
  EXPECT_TRUE(w->Modified);

  // The stored date mended meanwhile is a change made elsewhere: this save
  // would put "скоро" back, so it is refused whole until the card is reopened.
  exec(QStringLiteral("update RGS_PERSON set INV_DATE = '01.01.2030' where CARD_ID = %1").arg(id));
  dm->Transaction.commitRetaining();
  Dialogs::clearShown();
  w->OKClick();
  ASSERT_EQ(Dialogs::shown().size(), 1);
  // The stored date now differs from the one the window loaded. The save is refused with the
  // message about another workstation, no entry is written, and the chosen group stays on screen.
  EXPECT_TRUE(Dialogs::shown()[0].text.contains(QStringLiteral("променен от друга работна станция")));
  EXPECT_EQ(history(), QStringList());
  EXPECT_EQ(w->cbGroup->currentIndex(), 3);

  // Reopened, the same change goes through with the entry the failed one took back.
  openStored(4, true);
  // Reopened, the window loads the mended date. The same group change then saves with one entry
  // from the card's original group "2 - …".
  EXPECT_EQ(w->Rows()[0][zv::cellInvDate], QStringLiteral("01.01.2030"));
  w->cbGroup->setCurrentIndex(3);
  Dialogs::clearShown();
  w->OKClick();
  ASSERT_EQ(texts(), QStringList({kUpdated}));
  const QStringList entries = history();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_TRUE(entries[0].startsWith(QStringLiteral("RGS_CARD|%1|Промяна на група от 2 - ").arg(id)));
}

// ------------------------------------------------------------------ notes

TEST_F(HistoryWindowTest, NotesAreStampedNewestFirstAndStored) {
  const int id = storeCard(2, {{QStringLiteral("Анна"), 0, kHolderEgn}});
  // Stored with CR LF; the memo below shows the same text with LF.
  exec(QStringLiteral("update RGS_CARD set NOTES = ? where CARD_ID = ?"), {QStringLiteral("стара\r\nбележка"), id});
  openStored(2, true);
  // A stored card shows the group holding the notes buttons.
  EXPECT_FALSE(w->GroupBoxNoteBut->isHidden());
  ASSERT_FALSE(w->Modified);
  w->add_noteClick();  // an empty note adds nothing
  EXPECT_EQ(w->mNotes->toPlainText(), QStringLiteral("стара\nбележка"));
  // An empty note leaves the card unmodified.
  EXPECT_FALSE(w->Modified);

  w->note_txt->setText(QStringLiteral("първа"));
  // One note is added by clicking the button and one by calling the slot. Both are stamped, newest
  // first, above the old notes.
  w->add_note->click();
  w->note_txt->setText(QStringLiteral("втора"));
  w->add_noteClick();
  // The note field keeps its text after the note is added.
  EXPECT_EQ(w->note_txt->text(), QStringLiteral("втора"));
  const QString expected = stampOf(QStringLiteral("втора")) + QLatin1Char('\n') + stampOf(QStringLiteral("първа")) +
                           QStringLiteral("\nстара\nбележка");
  EXPECT_EQ(w->mNotes->toPlainText(), expected);
  EXPECT_TRUE(w->Modified);

  // Closing asks, and Yes stores the notes with Windows line breaks.
  Dialogs::queueAnswer(true);
  // Closing with changed notes asks the question; the queued Yes saves and shows the update
  // message.
  w->CancelClick();
  EXPECT_EQ(texts(), QStringList({QStringLiteral("ask:Потвърждение:Искате ли да запазите промените върху картона"),
                                  kUpdated}));
  QString stored = expected;
  // The stored notes use CR LF where the memo uses LF.
  stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  EXPECT_EQ(committed(QStringLiteral("select NOTES from RGS_CARD")), QStringList({stored}));
  EXPECT_EQ(history(), QStringList());  // notes are not a watched field
}

TEST_F(HistoryWindowTest, NotesOfAReadOnlyCardAreNotStored) {
  storeCard(2, {{QStringLiteral("Анна"), 0, kHolderEgn}});
  // Opened with false as the second argument. The note is still stamped into the memo, but closing
  // asks nothing and NOTES stays empty.
  openStored(2, false);
  w->note_txt->setText(QStringLiteral("бележка"));
  w->add_noteClick();
  EXPECT_EQ(w->mNotes->toPlainText(), stampOf(QStringLiteral("бележка")));
  w->CancelClick();
  EXPECT_EQ(texts(), QStringList());
  EXPECT_EQ(committed(QStringLiteral("select NOTES from RGS_CARD")), QStringList({QString()}));
}

TEST_F(HistoryWindowTest, NotesKeepTheirBytesThroughSaves) {
  const int id = storeCard(2, {{QStringLiteral("Анна"), 0, kHolderEgn}});
  // The old notes mix a no-break space, a lone CR and a CR LF pair.
  const QString old = QStringLiteral("стара") + QChar(0x00A0) + QStringLiteral("бележка\rвтори ред\r\nтрети");
  exec(QStringLiteral("update RGS_CARD set NOTES = ? where CARD_ID = ?"), {old, id});
  const QString notesSql = QStringLiteral("select NOTES from RGS_CARD");

  // An unrelated change: the notes as they were, byte for byte.
  openStored(2, true);
  // zv::MemoText keeps the no-break space, while both line-break forms show as LF.
  EXPECT_EQ(zv::MemoText(w->mNotes), QStringLiteral("стара") + QChar(0x00A0) + QStringLiteral("бележка\nвтори ред\nтрети"));
  w->ebIncome->setText(QStringLiteral("1200"));
  w->OKClick();
  ASSERT_EQ(texts(), QStringList({kUpdated}));
  // The column comes back exactly as written, although the memo changed its line breaks.
  EXPECT_EQ(committed(notesSql), QStringList({old}));

  // A note stamped on top, through the notes window too: the old notes
  // below it keep their bytes.
  Dialogs::clearShown();
  // The handler is registered before the double click, because the notes window runs modally and
  // the double click returns only once it closes. The handler adds a note and leaves by Button1.
  zvtest::onModal<TfrmuNotes>([](TfrmuNotes *f) {
    f->note_txt->setText(QStringLiteral("първа"));
    f->add_note->click();
    f->Button1->click();
  });
  QTest::mouseDClick(w->mNotes->viewport(), Qt::LeftButton);
  QString stamp = stampOf(QStringLiteral("първа"));
  // The stamp as it is stored, with CR LF.
  stamp.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  // Meanwhile another workstation adds its own note.
  const QString elsewhere = QStringLiteral("от друго място\r\n") + old;
  // The stored notes change after the window loaded them.
  exec(QStringLiteral("update RGS_CARD set NOTES = ? where CARD_ID = ?"), {elsewhere, id});
  w->OKClick();
  ASSERT_EQ(texts(), QStringList({kUpdated}));
  // The save puts the new stamp on top of the notes now stored, so the other workstation's note is
  // kept under it.
  EXPECT_EQ(committed(notesSql), QStringList({stamp + QStringLiteral("\r\n") + elsewhere}));
  // The memo now shows both notes, and saving again changes nothing.
  EXPECT_EQ(w->mNotes->toPlainText(), zv::NotesForMemo(stamp + QStringLiteral("\r\n") + elsewhere).replace(QChar(0x00A0), QLatin1Char(' ')));
  Dialogs::clearShown();
  w->OKClick();
  // A second save leaves the column unchanged.
  EXPECT_EQ(committed(notesSql), QStringList({stamp + QStringLiteral("\r\n") + elsewhere}));
}

TEST_F(HistoryWindowTest, NotesWindowFromADoubleClick) {
  storeCard(2, {{QStringLiteral("Анна"), 0, kHolderEgn}});

  // A new card has no notes window.
  w->OpenCard(0, true, false);
  EXPECT_TRUE(w->GroupBoxNoteBut->isHidden());
  bool opened = false;
  // The zero-time timer fires once events are processed. If a notes window were modal by then, it
  // would be recorded and closed.
  QTimer::singleShot(0, [&opened] {
    if (auto *f = qobject_cast<TfrmuNotes *>(QApplication::activeModalWidget())) {
      opened = true;
      f->reject();
    }
  });
  QTest::mouseDClick(w->mNotes->viewport(), Qt::LeftButton);
  // Runs the timer after the double click; no notes window was opened.
  QApplication::processEvents();
  EXPECT_FALSE(opened);

  openStored(2, true);
  // The memo text is set and Modified is reset, so any change the notes window brings back shows
  // up.
  w->mNotes->setPlainText(QStringLiteral("ред"));
  w->Modified = false;
  struct Seen {
    QString text;
    bool readOnly = false;
  } seen;
  // Opened and closed without a note: nothing changes.
  zvtest::onModal<TfrmuNotes>([&seen](TfrmuNotes *f) {
    // The notes window shows the card's notes, read-only.
    seen = {f->mNotes->toPlainText(), f->mNotes->isReadOnly()};
    f->add_noteClick();  // empty note_txt
    f->reject();         // closed by other means than "Изход"
  });
  QTest::mouseDClick(w->mNotes->viewport(), Qt::LeftButton);
  // An empty add followed by reject brings nothing back and leaves the card unmodified.
  EXPECT_EQ(seen.text, QStringLiteral("ред"));
  EXPECT_TRUE(seen.readOnly);
  EXPECT_EQ(w->mNotes->toPlainText(), QStringLiteral("ред"));
  EXPECT_FALSE(w->Modified);

  // A note added there comes back with "Изход".
  zvtest::onModal<TfrmuNotes>([](TfrmuNotes *f) {
    f->note_txt->setText(QStringLiteral("от прозореца"));
    f->add_note->click();
    f->Button1->click();
  });
  QTest::mouseDClick(w->mNotes->viewport(), Qt::LeftButton);
  // Closed by Button1, the notes window leaves the stamped note above "ред" and marks the card
  // modified.
  EXPECT_FALSE(QApplication::activeModalWidget());
  EXPECT_EQ(w->mNotes->toPlainText(), stampOf(QStringLiteral("от прозореца")) + QStringLiteral("\nред"));
  EXPECT_TRUE(w->Modified);
}

// The text pdftotext reads from a PDF file, as lines.
QStringList pdfLines(const QString &pdf) {
  QProcess p;
  // -layout keeps the printed lines apart, and "-" sends the text to standard output.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  // A run that fails or takes over 30 seconds yields one marker line, so the comparison fails with
  // a readable entry.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {QStringLiteral("<pdftotext failed>")};
  QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
  // Page ends and the final line break.
  for (QString &l : lines) l.remove(QLatin1Char('\f'));
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

TEST(NotesPrint, ThreeLinesPrintThreeLines) {
  // The test is skipped where the pdftotext program cannot be found.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext not installed";
  // Dialogs run scripted here, so their texts are collected in Dialogs::shown(). The mode is
  // turned back off at the end.
  Dialogs::setScripted(true);
  Dialogs::clearShown();
  QPlainTextEdit card;
  card.setPlainText(QStringLiteral("{ Изпълнител: Иван\n  Тип: Потребителско\nпоследен ред"));
  // The notes window takes its text from the card memo.
  TfrmuNotes f(&card);
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("notes.pdf")));
  // Three lines of memo text make three lines for printing.
  EXPECT_EQ(f.Lines().size(), 3);
  ASSERT_TRUE(f.PrintTo(printer));
  EXPECT_EQ(Dialogs::shown().size(), 0);
  QStringList lines = pdfLines(printer.outputFileName());
  // Lines are trimmed because -layout keeps leading spaces, such as the indent of the second line
  // and the page margin.
  for (QString &l : lines) l = l.trimmed();
  EXPECT_EQ(lines, QStringList({QStringLiteral("{ Изпълнител: Иван"), QStringLiteral("Тип: Потребителско"),
                                QStringLiteral("последен ред")}));

  // A printer that cannot be opened: the error, and the text stays.
  printer.setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/notes.pdf")));
  // The folder does not exist, so the file cannot be opened. PrintTo returns false, one error box
  // comes up, and the window's text is unchanged.
  EXPECT_FALSE(f.PrintTo(printer));
  ASSERT_EQ(Dialogs::shown().size(), 1);
  EXPECT_EQ(Dialogs::shown()[0].caption, QStringLiteral("Грешка"));
  EXPECT_TRUE(Dialogs::shown()[0].text.startsWith(QStringLiteral("Грешка при печат: файлът ")));
  EXPECT_EQ(f.mNotes->toPlainText(), card.toPlainText());

  // "Печат" without a default printer says so and prints nothing.
  if (QPrinterInfo::defaultPrinter().isNull()) {
    Dialogs::clearShown();
    f.Button2->click();
    EXPECT_EQ(Dialogs::lastText(), QStringLiteral("Грешка при печат: няма зададен принтер по подразбиране"));
  }
  Dialogs::setScripted(false);
}

}  // namespace
