// The card window offscreen on a fresh register: storing new and changed
// cards, the checks and their messages, the member panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

#include "CardRules.h"
#include "CardWindowTest.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "ViewKarton.h"
#include "egn.h"

namespace {

TEST_F(CardWindowTest, NewCardStoredEndToEnd) {
  // Opened for a new card: the window offers the next free number, 1 in an empty register.
  w->OpenCard(0, true, false);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Картотекиране на рег. картон"));
  EXPECT_TRUE(w->OK->isEnabled());
  EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("1"));
  EXPECT_EQ(w->FamilyCount->text(), QStringLiteral("0"));
  EXPECT_EQ(w->RowCount(), 1);
  // A placeholder row with only the type filled; HolderPending marks that the holder is still to
  // be typed.
  EXPECT_EQ(cell(1), QStringList({QStringLiteral("Титуляр"), "", "", "", "", "", "", ""}));
  EXPECT_TRUE(w->HolderPending);
  // "Промяна" is off while there is no member to change.
  EXPECT_FALSE(w->Modify->isEnabled());
  EXPECT_EQ(w->AddressHint->text(),
            QStringLiteral("* Не можете да впишете картон в картотеката при регистрация на адрес по-малко от 5 години"));

  member(QStringLiteral("Иван Иванов"), zv::kHolder, kHolderEgn);
  // The first addition fills the placeholder instead of adding a row.
  w->AddClick();
  EXPECT_EQ(w->RowCount(), 1);  // the placeholder took the holder
  EXPECT_FALSE(w->HolderPending);
  member(QStringLiteral("Петя Иванова"), zv::kChild, kChildEgn);
  // Social group 5 for the child; it is stored as SOCGRUPA 5 below.
  w->cbSocGrupa->setCurrentIndex(5);
  w->AddClick();
  // FamilyCount counts both members, FamilyKids only the child.
  EXPECT_EQ(w->FamilyCount->text(), QStringLiteral("2"));
  EXPECT_EQ(w->FamilyKids->text(), QStringLiteral("1"));
  cardFields(QStringLiteral("ул. Роза 5"));
  w->doctxt->setText(QStringLiteral("ВХ-17"));
  w->ebCheck->setText(QStringLiteral("Проверяващ"));
  w->OKClick();
  // texts() renders each dialog as kind:caption:text; here a message with an empty caption.
  EXPECT_EQ(texts(), QStringList({QStringLiteral("message::Данните са регистрирани успешно!")}));

  const QStringList card = committed(
      QStringLiteral("select CARD_ID, REG_NUM, GRUPA, GROUP1, GROUP2, STATUS, ADRESS, ADD_USER, HARD_LIFE, KIDS, "
                     "INCOME, DOC_IDTXT, POINTS, L_DATA, L_REASON, KART from RGS_CARD"));
  ASSERT_EQ(card.size(), 1);
  // Columns by position: 0 CARD_ID, 1 to 5 number, group fields and status, 6 address, 7 ADD_USER,
  // 8 to 12 HARD_LIFE to POINTS, 13 to 15 L_DATA, L_REASON and KART.
  const QStringList c = card[0].split(QLatin1Char('|'));
  EXPECT_EQ(c.mid(1, 5), QStringList({"1", "1", "2", "0", "1"}));
  EXPECT_EQ(c[6].trimmed(), QStringLiteral("ул. Роза 5"));
  EXPECT_EQ(c[7].trimmed(), QStringLiteral("Default"));
  // Registered today: a single parent (+7) with one child (+3).
  EXPECT_EQ(c.mid(8, 5), QStringList({"0", "1", "0", "ВХ-17", "10"}));
  // Through the window L_DATA is 0, where the store on its own leaves it NULL.
  EXPECT_EQ(c.mid(13), QStringList({"0", "0", "0"}));
  // The holder's SOCGRUPA is 0 here, where the store on its own writes -1 for an unset cell.
  EXPECT_EQ(committed(QStringLiteral("select CARD_ID, trim(NAME), EGN, PERSON_TYPE, SOCGRUPA, NOTES, INV_PROC from "
                                     "RGS_PERSON order by PERSON_ID")),
            QStringList({c[0] + QStringLiteral("|Иван Иванов|") + kHolderEgn + QStringLiteral("|0|0||"),
                         c[0] + QStringLiteral("|Петя Иванова|") + kChildEgn + QStringLiteral("|3|5||")}));
  // Both counters at 1 after the first card.
  EXPECT_EQ(committed(QStringLiteral("select N, COUNTER from NOM where N in (0, 1) order by N")),
            QStringList({"0|1", "1|1"}));
  // One entry only: the members get no entries of their own on a new card.
  EXPECT_EQ(committed(QStringLiteral("select U_NAME, TYPE_T, T_ID, T_TEXT from INF_LOG")),
            QStringList({QStringLiteral("Иван Петров|RGS_CARD|1|Създаване на картон с регистрационен номер 1")}));

  // Ready for the next card: a fresh number, the group and the checker kept.
  EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("2"));
  EXPECT_EQ(w->RowCount(), 1);
  EXPECT_TRUE(w->HolderPending);
  EXPECT_EQ(w->cbGroup->currentIndex(), 1);
  EXPECT_EQ(w->ebCheck->text(), QStringLiteral("Проверяващ"));
  // The address is cleared for the next card, while group and checker stay.
  EXPECT_EQ(w->ebAdress->text(), QString());

  // ... and the next card in a row is taken.
  Dialogs::clearShown();
  // A holder with an EGN that card 1 does not use.
  member(QStringLiteral("Мария Петрова"), zv::kHolder, kWifeEgn);
  w->AddClick();
  cardFields(QStringLiteral("ул. Липа 1"));
  w->OKClick();
  EXPECT_EQ(texts(), QStringList({QStringLiteral("message::Данните са регистрирани успешно!")}));
  EXPECT_EQ(committed(QStringLiteral("select REG_NUM from RGS_CARD order by REG_NUM")), QStringList({"1", "2"}));
  // The offered number moves on to 3.
  EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("3"));
}

TEST_F(CardWindowTest, NumberAlreadyUsedChangesNothing) {
  // Number 1 is taken by a card with one holder (type 0).
  storeCard(1, {{QStringLiteral("Стар Титуляр"), 0, kAdultEgn}});
  // The same three numbers the store alone refuses: taken, not all digits, empty.
  for (const QString &number : {QStringLiteral("1"), QStringLiteral("12а"), QString()}) {
    Dialogs::clearShown();
    // Opened afresh each time so every try starts from a clean form.
    w->OpenCard(0, true, false);
    member(QStringLiteral("Иван Иванов"), zv::kHolder, kHolderEgn);
    w->AddClick();
    cardFields(QStringLiteral("ул. Роза 5"));
    // The typed number replaces the one offered.
    w->ebRegNum->setText(number);
    const QStringList before = everything();
    w->OKClick();
    // The store's refusal text shows under the caption "Грешка при запис".
    EXPECT_EQ(texts(),
              QStringList({QStringLiteral("message:Грешка при запис:Регистрационният номер е невалиден или вече съществува!")}))
        << number.toStdString();
    EXPECT_EQ(everything(), before) << number.toStdString();
    // The form is kept so the clerk can correct the number.
    EXPECT_EQ(w->ebAdress->text(), QStringLiteral("ул. Роза 5"));
  }
}

TEST_F(CardWindowTest, CardCheckShowsTheLastFailingMessage) {
  w->OpenCard(0, true, false);
  // The income is invalid from the start.
  w->ebIncome->setText(QStringLiteral("много"));
  w->OKClick();
  // With no members only the family message shows, although the income is wrong as well.
  EXPECT_EQ(texts(), QStringList({QStringLiteral("message:Грешка при запис:Моля въведете семейство")}));
  EXPECT_TRUE(own(QStringLiteral("select * from RGS_CARD")).isEmpty());
  Dialogs::clearShown();
  member(QStringLiteral("Иван Иванов"), zv::kHolder, kHolderEgn);
  w->AddClick();
  cardFields(QStringLiteral("ул. Роза 5"));
  w->OKClick();
  // Once there is a family, the income message shows.
  EXPECT_EQ(texts(), QStringList({QStringLiteral("message:Грешка при запис:Моля, въведете валиден доход")}));
}

TEST_F(CardWindowTest, AddressWarningNeverStopsTheSave) {
  const QString warning = QStringLiteral(
      "warning:%1:Не можете да впишете картон в картотеката при регистрация на адрес по-малко от 5 години");
  // Card status, and whether the short-address warning is expected.
  struct Case {
    int status;
    bool warned;
  };
  for (const Case &c : {Case{1, true}, Case{0, false}}) {
    Dialogs::clearShown();
    w->OpenCard(0, true, false);
    // Each case has its own holder EGN, since the first case's card stays stored and an EGN
    // already in the register is refused.
    member(QStringLiteral("Иван Иванов"), zv::kHolder, c.status ? kHolderEgn : kWifeEgn);
    w->AddClick();
    // Address registered one year ago, under the five years of the warning.
    cardFields(QStringLiteral("ул. Роза 5"), c.status, kToday.addYears(-1));
    w->OKClick();
    const QStringList shown = texts();
    // Two dialogs when warned, the warning and the success, otherwise only the success.
    ASSERT_EQ(shown.size(), c.warned ? 2 : 1) << c.status;
    if (c.warned) {
      // The warning's caption is taken from the dialog shown, not fixed by the test.
      EXPECT_EQ(shown[0], warning.arg(Dialogs::shown()[0].caption));
    }
    EXPECT_EQ(shown.last(), QStringLiteral("message::Данните са регистрирани успешно!"));
  }
  // Both cards are stored, the warned one included.
  EXPECT_EQ(committed(QStringLiteral("select REG_NUM, STATUS from RGS_CARD order by REG_NUM")),
            QStringList({"1|1", "2|0"}));
}

TEST_F(CardWindowTest, MemberTypeRulesInThePanel) {
  const QString invalidType = QStringLiteral("message:Грешка при добавяне:Моля въведете валиден тип");
  w->OpenCard(0, true, false);
  // The first member must be the holder: a child is refused and the placeholder stays empty.
  member(QStringLiteral("Петя"), zv::kChild, kChildEgn);
  w->AddClick();
  EXPECT_EQ(texts(), QStringList({invalidType}));
  EXPECT_EQ(cell(1)[zv::cellName], QString());
  EXPECT_TRUE(w->HolderPending);

  member(QStringLiteral("Иван"), zv::kHolder, kHolderEgn);
  w->AddClick();
  member(QStringLiteral("Георги"), zv::kHusband, kAdultEgn);
  w->AddClick();
  // Row 1 the holder, row 2 the husband.
  ASSERT_EQ(w->RowCount(), 2);
  struct Case {
    const char *what;
    QString type;
    bool change;
    int row;
    bool refused;
  };
  // Cases run in order on the same two rows: the third changes row 2, and the fourth and the final
  // check see that change.
  const Case cases[] = {
      {"wife beside a husband", zv::kWife, false, 1, true},
      {"second holder", zv::kHolder, false, 1, true},
      {"husband's row becomes wife", zv::kWife, true, 2, false},
      {"holder row becomes child", zv::kChild, true, 1, true},
  };
  for (const Case &c : cases) {
    Dialogs::clearShown();
    // Selecting loads the row into the panel for a change.
    w->FamilyListSelectCell(c.row);
    const QStringList rowBefore = cell(c.row);
    // A change keeps the row's own number; an addition brings a new one.
    member(QStringLiteral("Име"), c.type, c.change ? cell(c.row)[zv::cellEgn] : kChild2Egn);
    if (c.change)
      w->ModifyClick();
    else
      w->AddClick();
    // A refusal shows the type message, an accepted change shows nothing.
    EXPECT_EQ(texts(), c.refused ? QStringList({invalidType}) : QStringList()) << c.what;
    // Neither a refusal nor the change adds a row.
    EXPECT_EQ(w->RowCount(), 2) << c.what;
    if (c.refused) {
      EXPECT_EQ(cell(c.row), rowBefore) << c.what;
    }
  }
  EXPECT_EQ(cell(2)[zv::cellType], zv::kWife);
}

TEST_F(CardWindowTest, DuplicateNumberInTheCardAndInTheRegister) {
  // Card 7 already holds kAdultEgn.
  storeCard(7, {{QStringLiteral("Стар Титуляр"), 0, kAdultEgn}});
  const QString duplicate = QStringLiteral("message:Грешка при добавяне:Дублиращо ЕГН");
  w->OpenCard(0, true, false);
  // Refused because the EGN belongs to a member of another card; the placeholder stays.
  member(QStringLiteral("Иван"), zv::kHolder, kAdultEgn);
  w->AddClick();
  EXPECT_EQ(texts(), QStringList({duplicate}));
  EXPECT_TRUE(w->HolderPending);

  Dialogs::clearShown();
  member(QStringLiteral("Иван"), zv::kHolder, kHolderEgn);
  w->AddClick();
  // Refused within the card: the holder already has this EGN.
  member(QStringLiteral("Петя"), zv::kChild, kHolderEgn);
  w->AddClick();
  EXPECT_EQ(texts(), QStringList({duplicate}));
  EXPECT_EQ(w->RowCount(), 1);

  // Whatever is typed as the number reaches the register as a value.
  Dialogs::clearShown();
  // The quoted text fails the EGN check in the panel.
  member(QStringLiteral("Петя"), zv::kChild, QStringLiteral("0' or ''='"));
  w->AddClick();
  EXPECT_EQ(texts(), QStringList({QStringLiteral("message:Грешка при добавяне:Моля въведете валидно ЕГН")}));
  // The register lookup takes such text as a plain value: it matches nothing, while a stored EGN
  // is found.
  EXPECT_FALSE(zv::EgnIsStored(QStringLiteral("1' or '1'='1")));
  EXPECT_TRUE(zv::EgnIsStored(kAdultEgn));
}

TEST_F(CardWindowTest, ReadOnlyOpeningStoresNothing) {
  const int id = storeCard(5, {{QStringLiteral("Иван Иванов"), 0, kHolderEgn}, {QStringLiteral("Петя"), 3, kChildEgn}});
  // Notes with "\r\n" and housing conditions set straight in the register, then committed so the
  // window reads them.
  fb::execute(dm->Database, dm->Transaction,
              QStringLiteral("update RGS_CARD set NOTES = ?, L_CONDITIONS = 'влажно' where CARD_ID = ?"),
              {QStringLiteral("ред 1\r\nред 2"), id});
  dm->Transaction.commit();
  openStored(5, false);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Разглеждане/промяна на рег.картон"));
  EXPECT_FALSE(w->OK->isEnabled());
  // Navigator and "Зареждане" are shown for a stored card, while OK stays off.
  EXPECT_FALSE(w->DBNavigator1->isHidden());
  EXPECT_FALSE(w->Load->isHidden());
  EXPECT_EQ(w->CardId, id);
  EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("5"));
  // storeCard gives each card the address "ул. Стара" followed by its number.
  EXPECT_EQ(w->ebAdress->text(), QStringLiteral("ул. Стара 5"));
  EXPECT_EQ(w->ebLCond->text(), QStringLiteral("влажно"));
  // The "\r\n" from the register shows as a single line break.
  EXPECT_EQ(w->mNotes->toPlainText(), QStringLiteral("ред 1\nред 2"));
  EXPECT_EQ(w->cbGroup->currentIndex(), 1);
  EXPECT_EQ(w->ebIncome->text(), QStringLiteral("0"));
  // The registration date storeCard writes.
  EXPECT_EQ(w->AddDate->date(), QDate(2015, 2, 1));
  EXPECT_EQ(w->FamilyCount->text(), QStringLiteral("2"));
  EXPECT_EQ(w->FamilyKids->text(), QStringLiteral("1"));
  // Row 2 shows the child with the text of the first social group item.
  EXPECT_EQ(cell(2), QStringList({QStringLiteral("Дете"), QStringLiteral("Петя"), kChildEgn,
                                  w->cbSocGrupa->itemText(0), "", "", "", ""}));
  // Loading does not count as a change.
  EXPECT_FALSE(w->Modified);

  const QStringList before = everything();
  // An edit, a member removal and closing still write nothing.
  w->ebAdress->setText(QStringLiteral("друг адрес"));
  w->FamilyListSelectCell(2);
  w->DeleteClick();
  w->CancelClick();
  EXPECT_TRUE(texts().isEmpty());  // no question on a read-only card
  EXPECT_EQ(everything(), before);

  // The same window then registers a new card.
  w->OpenCard(0, true, false);
  EXPECT_TRUE(w->OK->isEnabled());
}

TEST_F(CardWindowTest, ModalOpeningShowsTheCardAndClosingAsks) {
  storeCard(4, {{QStringLiteral("Анна"), 0, kHolderEgn}});
  // listAll puts card 4 on the list's current row, which OpenCard(1, ...) then opens.
  listAll();
  QString shownNumber;
  // The checks run from a zero timer because OpenCard with these arguments returns only once the
  // window closes; the lambda acts while it waits.
  QTimer::singleShot(0, w.get(), [this, &shownNumber] {
    shownNumber = w->ebRegNum->text();
    w->ebAdress->setText(QStringLiteral("ул. Нова 4"));
    // The answer, No, is queued before the close asks for it.
    Dialogs::queueAnswer(false);
    w->CancelClick();
  });
  w->OpenCard(1, true);
  EXPECT_EQ(shownNumber, QStringLiteral("4"));
  // The window has closed and OpenCard has returned.
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(texts(), QStringList({QStringLiteral("ask:Потвърждение:Искате ли да запазите промените върху картона")}));
  // Answered No: the address in the register stays.
  EXPECT_EQ(committed(QStringLiteral("select trim(ADRESS) from RGS_CARD")), QStringList({QStringLiteral("ул. Стара 4")}));
}

TEST_F(CardWindowTest, RemovalPairsRowsWithStoredMembersByPosition) {
  const int id = storeCard(3, {{QStringLiteral("Анна"), 0, kHolderEgn},
                               {QStringLiteral("Борис"), 1, kWifeEgn},
                               {QStringLiteral("Виктор"), 3, kChildEgn}});
  // Ids before the removal.
  const QStringList ids = own(QStringLiteral("select PERSON_ID from RGS_PERSON order by PERSON_ID"));
  openStored(3, true);
  // Row 2 is Борис, the middle member.
  w->FamilyListSelectCell(2);
  w->DeleteClick();
  EXPECT_TRUE(w->Modified);
  w->OKClick();
  EXPECT_EQ(texts(), QStringList({QStringLiteral("message::Данните са актуализирани успешно!")}));
  // A successful save clears Modified.
  EXPECT_FALSE(w->Modified);
  // Rows pair with stored members by position: ids[1] keeps its id but now holds Виктор, and
  // ids[2] is the row deleted, not the one Борис had.
  EXPECT_EQ(committed(QStringLiteral("select PERSON_ID, CARD_ID, trim(NAME), EGN, PERSON_TYPE from RGS_PERSON "
                                     "order by PERSON_ID")),
            QStringList({ids[0] + QStringLiteral("|%1|Анна|").arg(id) + kHolderEgn + QStringLiteral("|0"),
                         ids[1] + QStringLiteral("|%1|Виктор|").arg(id) + kChildEgn + QStringLiteral("|3")}));
  // KIDS is counted again on the save: one child left.
  EXPECT_EQ(committed(QStringLiteral("select KIDS from RGS_CARD")), QStringList({"1"}));
  EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("3"));  // the card stays on screen
}

TEST_F(CardWindowTest, FailedSaveIsRolledBackWhole) {
  w->OpenCard(0, true, false);
  member(QStringLiteral("Иван Иванов"), zv::kHolder, kHolderEgn);
  w->AddClick();
  const QString tooLong(120, QChar(u'Я'));  // NAME holds 100 characters: the server refuses the member
  // The box takes no more than the column; a row this long comes only from
  // elsewhere, and the server's refusal must still take back the whole save.
  w->FirstName->setMaxLength(32767);
  // A second member whose name is longer than the column.
  member(tooLong, zv::kOther, kAdultEgn);
  w->AddClick();
  cardFields(QStringLiteral("ул. Роза 5"));
  const QStringList before = everything();
  w->OKClick();
  // boxes() gives each dialog with its icon and text.
  const QList<Dialogs::Shown> shown = boxes();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].icon, Dialogs::Icon::Error);
  // The server's message, which names truncation, is shown as an error.
  EXPECT_TRUE(shown[0].text.contains(QStringLiteral("truncation"))) << shown[0].text.toStdString();
  // Card, counters and first member all go back, while the window keeps its rows, number and
  // address so nothing typed is lost.
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(w->RowCount(), 2);
  EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("1"));
  EXPECT_EQ(w->ebAdress->text(), QStringLiteral("ул. Роза 5"));

  // A changed stored card: the card row goes back with the member.
  storeCard(2, {{QStringLiteral("Анна"), 0, kWifeEgn}});
  openStored(2, true);
  w->ebAdress->setText(QStringLiteral("нов адрес"));
  // kChild2Egn keeps the panel's EGN checks from refusing the row.
  member(tooLong, zv::kOther, kChild2Egn);
  w->AddClick();
  // Snapshot after opening, before the save.
  const QStringList stored = everything();
  Dialogs::clearShown();
  w->OKClick();
  EXPECT_EQ(boxes().size(), 1);
  // The address change on the card row goes back with the refused member.
  EXPECT_EQ(everything(), stored);
  EXPECT_TRUE(w->Modified);  // a failed save leaves the card changed
}

TEST_F(CardWindowTest, ChangedCardIsOfferedForStoringBeforeItIsReplaced) {
  storeCard(1, {{QStringLiteral("Анна"), 0, kHolderEgn}});
  storeCard(2, {{QStringLiteral("Борис"), 0, kWifeEgn}});
  const QString question = QStringLiteral("ask:Потвърждение:Искате ли да запазите промените върху картона");
  // Card 1 opened for change.
  openStored(1, true);

  // Navigator, answered No: the edit is dropped.
  w->ebAdress->setText(QStringLiteral("ул. Нова 1"));
  EXPECT_TRUE(w->Modified);
  Dialogs::queueAnswer(false);
  // Moving on asks first; No drops the edit and shows card 2.
  w->DBNavigator1Click(TViewKart::nbtNext);
  EXPECT_EQ(texts(), QStringList({question}));
  EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("2"));
  EXPECT_FALSE(w->Modified);

  // "Зареждане", answered Yes: stored under its own number, then replaced.
  Dialogs::clearShown();
  w->ebAdress->setText(QStringLiteral("ул. Нова 2"));
  // The number box now says 1 while card 2 is on screen.
  w->ebRegNum->setText(QStringLiteral("1"));
  Dialogs::queueAnswer(true);
  // Yes stores card 2 under its own number, 2, then loads card 1 named in the box.
  w->LoadClick();
  EXPECT_EQ(texts(), QStringList({question, QStringLiteral("message::Данните са актуализирани успешно!")}));
  EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("1"));

  // Closing, answered Yes.
  Dialogs::clearShown();
  // A change to card 1: the declaration number goes to LASTDEK_ID.
  w->dek_id->setText(QStringLiteral("Д-44"));
  Dialogs::queueAnswer(true);
  w->CancelClick();
  EXPECT_EQ(texts(), QStringList({question, QStringLiteral("message::Данните са актуализирани успешно!")}));
  // Card 1 kept "ул. Стара 1", its edit dropped with No; card 2 has the address stored at
  // "Зареждане".
  EXPECT_EQ(committed(QStringLiteral("select REG_NUM, trim(ADRESS), LASTDEK_ID from RGS_CARD order by REG_NUM")),
            QStringList({QStringLiteral("1|ул. Стара 1|Д-44"), QStringLiteral("2|ул. Нова 2|")}));

  // An unchanged card closes without a question; a number not listed is refused.
  openStored(2, true);
  Dialogs::clearShown();
  // 99 names no card.
  w->ebRegNum->setText(QStringLiteral("99"));
  w->LoadClick();
  EXPECT_EQ(texts(),
            QStringList({QStringLiteral("message:Грешка:Не същетсвува запис с този регистрационен номер")}));
  // The box is set back to the number on screen.
  EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("2"));
  Dialogs::clearShown();
  w->CancelClick();
  // Closing an unchanged card asks nothing.
  EXPECT_TRUE(texts().isEmpty());
}

// "Зареждане" finds any card of the register; the register's current row
// follows only a card the list shows.
TEST_F(CardWindowTest, LoadByNumberFindsCardsTheListDoesNotShow) {
  storeCard(1, {{QStringLiteral("Анна"), 0, kHolderEgn}});
  const int second = storeCard(2, {{QStringLiteral("Борис"), 0, kWifeEgn}});
  storeCard(3, {{QStringLiteral("Вера"), 0, kAdultEgn}});
  // Number of the list's current row.
  const auto listedNumber = [&] { return dm->MainQuery.fieldByName(QStringLiteral("REG_NUM")).asInteger(); };
  openStored(1, true);
  w->ebRegNum->setText(QStringLiteral("3"));
  w->LoadClick();
  EXPECT_EQ(w->ebAdress->text(), QStringLiteral("ул. Стара 3"));
  // A card the list shows moves the list's row with it.
  EXPECT_EQ(listedNumber(), 3);

  // Only card 1 listed: card 2 still loads, the list keeps its row.
  dm->List.show(zv::SearchList(QStringLiteral("and P.PERSON_TYPE = 0 and C.REG_NUM = 1 "), QStringLiteral(" order by Reg_Num")));
  w->ebRegNum->setText(QStringLiteral("2"));
  w->LoadClick();
  EXPECT_TRUE(texts().isEmpty());
  // Card 2 still loads, and its id becomes the window's.
  EXPECT_EQ(w->CardId, second);
  EXPECT_EQ(w->ebAdress->text(), QStringLiteral("ул. Стара 2"));
  // The list's row stays on card 1.
  EXPECT_EQ(listedNumber(), 1);
  // A number nobody has puts back the number of the card on screen.
  w->ebRegNum->setText(QStringLiteral("99"));
  w->LoadClick();
  EXPECT_EQ(texts(), QStringList({QStringLiteral("message:Грешка:Не същетсвува запис с този регистрационен номер")}));
  // The box returns to 2.
  EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("2"));

  // The card stores as any other; the navigator walks the listed rows.
  Dialogs::clearShown();
  w->ebAdress->setText(QStringLiteral("ул. Нова 2"));
  // Stored like a card loaded from the list.
  w->OKClick();
  EXPECT_EQ(texts(), QStringList({QStringLiteral("message::Данните са актуализирани успешно!")}));
  EXPECT_EQ(committed(QStringLiteral("select trim(ADRESS) from RGS_CARD where REG_NUM = 2")),
            QStringList({QStringLiteral("ул. Нова 2")}));
  w->DBNavigator1Click(TViewKart::nbtLast);
  // The navigator knows only the listed rows, so the last one is card 1.
  EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("1"));
}

TEST_F(CardWindowTest, HardLifeFollowsTheBoxBothWays) {
  struct Case {
    int group2;
    bool ticked;
    QString stored;
  };
  int number = 0;
  // Subgroup 0 unticked stores 0, subgroup 5 stores 1 even when unticked, subgroup 0 ticked stores
  // 1.
  for (const Case &c : {Case{0, false, "0"}, Case{5, false, "1"}, Case{0, true, "1"}}) {
    ++number;
    // Each card gets its own holder EGN from its number, so no case is refused as a duplicate.
    const int id = storeCard(number, {{QStringLiteral("Анна"), 0, egnOf(1980, 1, number, 10)}}, 1, c.group2);
    openStored(number, true);
    // The box opens ticked in all three cases.
    EXPECT_TRUE(w->HardLife->isChecked());
    w->HardLife->setChecked(c.ticked);
    w->OKClick();
    EXPECT_EQ(committed(QStringLiteral("select HARD_LIFE from RGS_CARD where CARD_ID = %1").arg(id)),
              QStringList({c.stored}))
        << c.group2 << c.ticked;
  }
}

TEST_F(CardWindowTest, DisabilityCellsTakeDigitsOnly) {
  w->OpenCard(0, true, false);
  member(QStringLiteral("Иван"), zv::kHolder, kHolderEgn);
  w->AddClick();
  // given holds percent, validity date and decision, cells 5 to 7 of a row.
  const QDate until(2026, 1, 31);
  const QStringList given{QStringLiteral("50"), QStringLiteral("31.01.2026"), QStringLiteral("1234")};
  struct Case {
    const char *what;
    QString percent, decision;
    QStringList cells;
  };
  // All digits replace the cells; a decision with "/" clears all three; a bad percent, empty boxes
  // or a decision alone leave the row's data as it was.
  const Case cases[] = {
      {"digits", "60", "777", {QStringLiteral("60"), QStringLiteral("31.01.2026"), QStringLiteral("777")}},
      {"decision not digits", "50", "12/34", {"", "", ""}},
      {"percent not digits", "50%", "99", given},
      {"empty boxes", "", "", given},
      {"decision only", "", "99", given},
  };
  for (const Case &c : cases) {
    // The row first holds disability data.
    w->FamilyListSelectCell(1);
    member(QStringLiteral("Иван"), zv::kHolder, kHolderEgn);
    w->proc_inv->setText(given[0]);
    w->re6_telk->setText(given[2]);
    w->val_do->setDate(until);
    w->ModifyClick();
    ASSERT_EQ(cell(1).mid(5), given);
    // Selecting again loads the row into the panel; the name check shows it did.
    w->FamilyListSelectCell(1);
    EXPECT_EQ(w->FirstName->text(), QStringLiteral("Иван")) << c.what;
    w->proc_inv->setText(c.percent);
    w->re6_telk->setText(c.decision);
    w->val_do->setDate(until);
    w->ModifyClick();
    EXPECT_EQ(cell(1).mid(5), c.cells) << c.what;
    // The percent box is empty after every change, whatever the outcome.
    EXPECT_EQ(w->proc_inv->text(), QString()) << c.what;
  }

  // "Пожизнена": 3000 years from today, for as long as it is ticked.
  w->pojiz->setChecked(true);
  EXPECT_FALSE(w->val_do->isEnabled());
  // Today is 15.06.2024 in these tests, so 3000 years on is 15.06.5024.
  EXPECT_EQ(w->val_do->date(), QDate(5024, 6, 15));
  member(QStringLiteral("Петя"), zv::kChild, kChildEgn);
  w->proc_inv->setText(QStringLiteral("80"));
  w->re6_telk->setText(QStringLiteral("55"));
  w->AddClick();
  // The date cell is written as dd.MM.yyyy.
  EXPECT_EQ(cell(2).mid(5), QStringList({"80", "15.06.5024", "55"}));
  EXPECT_FALSE(w->pojiz->isChecked());
  EXPECT_TRUE(w->val_do->isEnabled());
  // After the add the box is unticked, the date editable and back at today.
  EXPECT_EQ(w->val_do->date(), kToday);

  // A member added after a removal starts without disability data.
  w->FamilyListSelectCell(2);
  w->DeleteClick();
  member(QStringLiteral("Мария"), zv::kWife, kWifeEgn);
  w->AddClick();
  // The new row at position 2 takes no disability data from the removed one.
  EXPECT_EQ(cell(2).mid(5), QStringList({"", "", ""}));
}

TEST_F(CardWindowTest, HolderExchangeAndRemoval) {
  w->OpenCard(0, true, false);
  member(QStringLiteral("Иван"), zv::kHolder, kHolderEgn);
  w->AddClick();
  // With the holder alone there is nothing removable, so Delete is off.
  EXPECT_FALSE(w->Delete->isEnabled());
  member(QStringLiteral("Мария"), zv::kWife, kWifeEgn);
  w->AddClick();
  EXPECT_TRUE(w->Delete->isEnabled());
  member(QStringLiteral("Петя"), zv::kChild, kChildEgn);
  w->AddClick();
  ASSERT_EQ(w->RowCount(), 3);

  // After an add the next selection leaves the panel as it is.
  w->FamilyListSelectCell(2);
  // The first selection after an add leaves the panel empty though visible; the second one loads
  // the row.
  EXPECT_EQ(w->FirstName->text(), QString());
  EXPECT_FALSE(w->gbFamilyMember->isHidden());
  w->FamilyListSelectCell(2);
  EXPECT_EQ(w->FirstName->text(), QStringLiteral("Мария"));
  EXPECT_EQ(w->PersonType->currentText(), zv::kWife);

  Dialogs::clearShown();
  w->FamilyListSelectCell(1);
  // Removing row 1, the holder, is refused with a message.
  w->DeleteClick();
  EXPECT_EQ(texts(),
            QStringList({QStringLiteral("message:Грешка при премахването:Не е възможно да бъде изтрит титуляра")}));
  EXPECT_EQ(w->RowCount(), 3);

  w->FamilyListSelectCell(3);
  // From row 3 the child becomes the holder in row 1, and the old holder moves to row 3 as kOther.
  w->Button1Click();
  EXPECT_EQ(cell(1).mid(0, 3), QStringList({zv::kHolder, QStringLiteral("Петя"), kChildEgn}));
  EXPECT_EQ(cell(3).mid(0, 3), QStringList({zv::kOther, QStringLiteral("Иван"), kHolderEgn}));
  EXPECT_EQ(w->FamilyKids->text(), QStringLiteral("1"));  // counted again at the next change
  w->FamilyListSelectCell(2);
  // From row 2 the wife becomes the holder and the former holder takes kHusband.
  w->Button1Click();
  EXPECT_EQ(cell(1).mid(0, 2), QStringList({zv::kHolder, QStringLiteral("Мария")}));
  EXPECT_EQ(cell(2).mid(0, 2), QStringList({zv::kHusband, QStringLiteral("Петя")}));

  w->FamilyListSelectCell(3);
  w->DeleteClick();
  // Removing row 3 leaves two rows, counted again.
  EXPECT_EQ(w->RowCount(), 2);
  EXPECT_TRUE(w->Delete->isEnabled());
  EXPECT_EQ(w->FamilyCount->text(), QStringLiteral("2"));
  w->FamilyListSelectCell(2);
  w->DeleteClick();
  EXPECT_EQ(w->RowCount(), 1);
  // Delete is off again with only the holder.
  EXPECT_FALSE(w->Delete->isEnabled());
}

TEST_F(CardWindowTest, ChangeWithNoRowToChangeLosesNothing) {
  // The card is listed; its members are gone before it is opened (removed
  // at another workstation).
  const int id = storeCard(6, {{QStringLiteral("Стар"), 0, kAdultEgn}});
  // Run through the window's data module and committed before the window opens the card.
  fb::execute(dm->Database, dm->Transaction, QStringLiteral("delete from RGS_PERSON where CARD_ID = ?"), {id});
  dm->Transaction.commit();
  // The list's current row is this card.
  ASSERT_EQ(dm->MainQuery.fieldByName(QStringLiteral("CARD_ID")).asInteger(), id);
  w->OpenCard(1, true, false);
  // A stored card without members offers the holder row a new card has.
  EXPECT_EQ(cell(1), QStringList({zv::kHolder, "", "", "", "", "", "", ""}));
  EXPECT_EQ(w->FamilyCount->text(), QStringLiteral("0"));

  // Yes to the question before leaving goes through the card check: a card
  // without members is not stored, and stays on screen.
  w->ebAdress->setText(QStringLiteral("ул. Нова 6"));
  Dialogs::queueAnswer(true);
  w->DBNavigator1Click(TViewKart::nbtFirst);
  // The question, then the family message from the card check.
  EXPECT_EQ(texts(), QStringList({QStringLiteral("ask:Потвърждение:Искате ли да запазите промените върху картона"),
                                  QStringLiteral("message:Грешка при запис:Моля въведете семейство")}));
  // No member is written.
  EXPECT_TRUE(committed(QStringLiteral("select * from RGS_PERSON")).isEmpty());
  EXPECT_EQ(committed(QStringLiteral("select trim(ADRESS) from RGS_CARD")), QStringList({QStringLiteral("ул. Стара 6")}));
  // The edit stays on screen.
  EXPECT_EQ(w->ebAdress->text(), QStringLiteral("ул. Нова 6"));

  // "Промяна" takes the first member as the holder, and only as the holder.
  Dialogs::clearShown();
  member(QStringLiteral("Петя"), zv::kChild, kChildEgn);
  w->ModifyClick();
  // A child cannot take the holder row.
  EXPECT_EQ(texts(), QStringList({QStringLiteral("message:Грешка при добавяне:Моля въведете валиден тип")}));
  // The panel keeps what was typed.
  EXPECT_EQ(w->FirstName->text(), QStringLiteral("Петя"));
  Dialogs::clearShown();
  member(QStringLiteral("Иван Иванов"), zv::kHolder, kHolderEgn);
  w->ModifyClick();
  EXPECT_TRUE(texts().isEmpty());
  EXPECT_EQ(cell(1).mid(0, 3), QStringList({zv::kHolder, QStringLiteral("Иван Иванов"), kHolderEgn}));
  // One member counted.
  EXPECT_EQ(w->FamilyCount->text(), QStringLiteral("1"));

  // With rows but none selected, "Промяна" adds what was typed.
  {
    // Blocks the selection signal so clearing the current cell loads no row into the panel.
    const QSignalBlocker quiet(w->FamilyList);
    w->FamilyList->setCurrentCell(-1, -1);
  }
  member(QStringLiteral("Петя"), zv::kChild, kChildEgn);
  // With no row selected, the typed member is appended.
  w->ModifyClick();
  ASSERT_EQ(w->RowCount(), 2);
  EXPECT_EQ(cell(1)[zv::cellName], QStringLiteral("Иван Иванов"));
  EXPECT_EQ(cell(2).mid(0, 3), QStringList({zv::kChild, QStringLiteral("Петя"), kChildEgn}));
  w->OKClick();
  // Both members stored, in order.
  EXPECT_EQ(committed(QStringLiteral("select trim(NAME), PERSON_TYPE from RGS_PERSON order by PERSON_ID")),
            QStringList({QStringLiteral("Иван Иванов|0"), QStringLiteral("Петя|3")}));
}

TEST_F(CardWindowTest, EachNewCardOpeningStartsClean) {
  const int id = storeCard(8, {{QStringLiteral("Анна"), 0, kHolderEgn}, {QStringLiteral("Петя"), 3, kChildEgn},
                               {QStringLiteral("Вики"), 3, kChild2Egn}});
  // Document, checker, check and protocol data written straight into the register.
  fb::execute(dm->Database, dm->Transaction,
              QStringLiteral("update RGS_CARD set DOC_IDTXT = 'ВХ-8', CHECK_NAME = 'Проверяващ', CHECK_DATE = "
                             "'01.03.2020', PROT_ID = 4, PROT_DATE = '02.03.2020' where CARD_ID = ?"),
              {id});
  dm->Transaction.commit();
  openStored(8, false);
  w->FamilyListSelectCell(2);
  // A note typed for Петя in the panel.
  w->PersonNotes->setText(QStringLiteral("бележка на Петя"));
  ASSERT_EQ(w->FamilyKids->text(), QStringLiteral("2"));
  // Closed without storing.
  w->CancelClick();

  w->OpenCard(0, true, false);
  EXPECT_EQ(w->doctxt->text(), QString());
  EXPECT_EQ(w->ebCheck->text(), QString());
  // Every date box is back at today.
  for (const QDateEdit *d : {w->dtAdress, w->protDate, w->dtCheck, w->AddDate}) EXPECT_EQ(d->date(), kToday);
  EXPECT_EQ(w->FamilyKids->text(), QStringLiteral("0"));
  EXPECT_EQ(w->PersonNotes->text(), QString());
  // No group chosen on a new opening.
  EXPECT_EQ(w->cbGroup->currentIndex(), -1);

  // Within one opening the next card takes over what the clerk set.
  member(QStringLiteral("Иван"), zv::kHolder, kWifeEgn);
  w->AddClick();
  member(QStringLiteral("Дете"), zv::kChild, egnOf(2016, 1, 1, 5));
  w->AddClick();
  cardFields(QStringLiteral("ул. Роза 5"));
  w->doctxt->setText(QStringLiteral("ВХ-9"));
  w->dtCheck->setDate(QDate(2024, 5, 1));
  // After storing, the window stays on the new-card form.
  w->OKClick();
  // Document, check date and group carry over, while the member counts start again at 0.
  EXPECT_EQ(w->doctxt->text(), QStringLiteral("ВХ-9"));
  EXPECT_EQ(w->dtCheck->date(), QDate(2024, 5, 1));
  EXPECT_EQ(w->cbGroup->currentIndex(), 1);
  EXPECT_EQ(w->FamilyCount->text(), QStringLiteral("0"));
  EXPECT_EQ(w->FamilyKids->text(), QStringLiteral("0"));
}

TEST_F(CardWindowTest, UnwritableTextIsRefusedWhereItIsTyped) {
  const QString greekE = QStringLiteral("\u0395");  // looks like the Cyrillic Е
  w->OpenCard(0, true, false);
  // The first letter of the name is Greek, not Cyrillic.
  member(greekE + QStringLiteral("вгени Иванов"), zv::kHolder, kHolderEgn);
  w->AddClick();
  // The message names the field, the character and its position, counted from 1.
  EXPECT_EQ(texts(), QStringList({QStringLiteral("message:Грешка при добавяне:Полето \"Име\" съдържа знак, който не "
                                                 "може да бъде записан: \"") + greekE + QStringLiteral("\" (на позиция 1)")}));
  EXPECT_TRUE(w->HolderPending);
  // The placeholder row is not filled.
  EXPECT_EQ(cell(1)[zv::cellName], QString());
  EXPECT_EQ(w->FirstName->text(), greekE + QStringLiteral("вгени Иванов"));  // kept, the character selected
  EXPECT_EQ(w->FirstName->selectedText(), greekE);

  Dialogs::clearShown();
  member(QStringLiteral("Евгени Иванов"), zv::kHolder, kHolderEgn);
  // "вижте " is six characters, so the emoji is at position 7, counted as one character.
  w->PersonNotes->setText(QStringLiteral("вижте 😀"));
  w->AddClick();
  EXPECT_EQ(texts(), QStringList({QStringLiteral("message:Грешка при добавяне:Полето \"Допълнителни бележки\" съдържа "
                                                 "знак, който не може да бъде записан: \"😀\" (на позиция 7)")}));
  w->PersonNotes->setText(QStringLiteral("вижте"));
  Dialogs::clearShown();
  w->AddClick();
  // Without the emoji the holder is added.
  ASSERT_TRUE(texts().isEmpty());

  // At "Запис": the field named, its tab shown, nothing stored.
  cardFields(QStringLiteral("ул. Роза 5"));
  // "къща в " is seven characters, so the Greek Ο is at position 8.
  w->ebAssets->setText(QStringLiteral("къща в Ολυμπος"));
  const QStringList before = everything();
  w->OKClick();
  EXPECT_EQ(texts(), QStringList({QStringLiteral("message:Грешка при запис:Полето \"Друго имущество\" съдържа знак, "
                                                 "който не може да бъде записан: \"Ο\" (на позиция 8)")}));
  EXPECT_EQ(everything(), before);
  // The tab holding "Друго имущество" is brought to the front.
  EXPECT_EQ(w->PageControl1->currentIndex(), 1);
  EXPECT_EQ(w->ebAssets->text(), QStringLiteral("къща в Ολυμπος"));

  // A stored card closed with Yes is refused the same way.
  storeCard(3, {{QStringLiteral("Анна"), 0, kWifeEgn}});
  openStored(3, true);
  // The line break counts as one character, so α is at position 5.
  w->mNotes->setPlainText(QStringLiteral("ред\nα"));
  const QStringList stored = everything();
  Dialogs::clearShown();
  Dialogs::queueAnswer(true);
  // Yes leads to the same check, and nothing is stored.
  w->CancelClick();
  EXPECT_EQ(texts(), QStringList({QStringLiteral("ask:Потвърждение:Искате ли да запазите промените върху картона"),
                                  QStringLiteral("message:Грешка при запис:Полето \"Бележки\" съдържа знак, който не "
                                                 "може да бъде записан: \"α\" (на позиция 5)")}));
  EXPECT_EQ(everything(), stored);
}

}  // namespace
