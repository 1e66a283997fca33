// The card window as it is shown: Tab from field to field, texts that read
// whole, Enter and Esc, the questions on closing, the dates and the income.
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

// The window as it is shown: Tab from field to field, calendars on the
// dates, texts that read whole.
class ShownCardWindowTest : public CardWindowTest {
 protected:
  // Qt gives keyboard focus only inside the active window. The window is therefore shown, made
  // active and its pending events run before any setFocus or key click; otherwise focusWidget()
  // would not follow the Tab presses.
  void showWindow() {
    w->show();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
  }
  // The fields Tab (or Shift+Tab) visits from the focused one, by name.
  QStringList walk(int steps, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QStringList seen;
    for (int i = 0; i < steps; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mods);
      QWidget *f = QApplication::focusWidget();
      seen << (f ? f->objectName() : QStringLiteral("<none>"));
    }
    return seen;
  }
};

TEST_F(ShownCardWindowTest, TabGoesFromFieldToField) {
  // Every date box must open a calendar and show day.month.year. This is checked before any card
  // is opened, and the object name is streamed so a failure names the box.
  for (const QDateEdit *d : w->findChildren<QDateEdit *>()) {
    EXPECT_TRUE(d->calendarPopup()) << d->objectName().toStdString();
    EXPECT_EQ(d->displayFormat(), QStringLiteral("dd.MM.yyyy")) << d->objectName().toStdString();
  }
  w->OpenCard(0, true, false);
  showWindow();
  w->ebRegNum->setFocus();
  // Nineteen presses from ebRegNum run the whole chain and land on ebRegNum again, which shows the
  // chain is closed. The member panel is hidden on a new card, so its fields are absent and
  // "Button1" leads straight to "cbGroup". "qt_tabwidget_tabbar" is the name Qt gives the tab bar
  // of a QTabWidget.
  EXPECT_EQ(walk(19), QStringList({"AddDate", "doctxt", "qt_tabwidget_tabbar", "FamilyList", "Show", "Button1",
                                   "cbGroup", "dtGrupaDate", "cbsubGroup", "HardLife", "cbStatus", "ebGot",
                                   "dtCheck", "ebCheck", "ebAdress", "dtAdress", "OK", "Cancel", "ebRegNum"}));
  // A date box is left at once, in both directions, its date untouched.
  w->dtCheck->setFocus();
  // Qt's QDateTimeEdit by default uses Tab to move between its day, month and year sections. Here
  // each Shift+Tab press must instead leave the box, reaching "ebGot" and then "cbStatus".
  EXPECT_EQ(walk(2, Qt::ShiftModifier), QStringList({"ebGot", "cbStatus"}));
  w->AddDate->setFocus();
  EXPECT_EQ(walk(1, Qt::ShiftModifier), QStringList({"ebRegNum"}));
  // AddDate still holds kToday after focus passed over it, so leaving it by Tab edited nothing.
  EXPECT_EQ(w->AddDate->date(), kToday);

  // The member panel and the other tab, when shown.
  w->ShowClick();
  w->FirstName->setFocus();
  // With the panel shown, the walk runs through its fields to "Add" and then joins the card fields
  // at "cbGroup", the same place "Button1" led to while the panel was hidden.
  EXPECT_EQ(walk(12), QStringList({"PersonType", "PersonEGN", "bLBD", "cbSocGrupa", "PersonNotes", "proc_inv",
                                   "val_do", "pojiz", "re6_telk", "Add", "cbGroup", "dtGrupaDate"}));
  w->PageControl1->setCurrentIndex(1);
  w->cbLData->setFocus();
  // Widgets on a page that is not shown take no focus. With page 1 current, the chain goes from
  // "mNotes" straight to "OK" and "Cancel", skipping every field of page 0.
  EXPECT_EQ(walk(13), QStringList({"ebLCond", "cbLReason", "ebIncome", "cbKart", "ebDeals", "ebAssets", "dek_id",
                                   "dek_dat", "pr", "protDate", "mNotes", "OK", "Cancel"}));
}

TEST_F(ShownCardWindowTest, TextsReadWhole) {
  const QString address =
      QStringLiteral("гр. Пловдив, ж.к. Тракия, бл. 154, вх. Б, ет. 7, ап. 42, ул. Александър Стамболийски 123");
  // Members are given as a name, a type number and an EGN. The returned card id is used to update
  // the stored rows directly below.
  const int id = storeCard(9, {{QStringLiteral("Иван Георгиев Иванов"), 0, kHolderEgn},
                               {QStringLiteral("Мария Петрова Иванова"), 2, kWifeEgn}});
  // The address is written straight into the table because storeCard gives each card its own short
  // address, as the "ул. Стара 3" checks in later tests show.
  fb::execute(dm->Database, dm->Transaction,
              QStringLiteral("update RGS_CARD set ADRESS = ? where CARD_ID = ?"), {address, id});
  fb::execute(dm->Database, dm->Transaction,
              QStringLiteral("update RGS_PERSON set INV_PROC = 100, INV_DATE = '15.06.5024', TELK_NUM = '1234' "
                             "where EGN = ?"),
              {kWifeEgn});
  // Committed before openStored, so the card opened reads these updated rows.
  dm->Transaction.commit();
  openStored(9, true);
  showWindow();

  // The address from its start, in a box that holds a street address.
  EXPECT_EQ(w->ebAdress->text(), address);
  // QLineEdit::setText leaves the cursor at the end, which would scroll a long address to its
  // tail. Position 0 shows the window puts the cursor back to the start.
  EXPECT_EQ(w->ebAdress->cursorPosition(), 0);
  // The box must be at least as wide as the first 60 characters of this address, measured in the
  // box's own font.
  EXPECT_GE(w->ebAdress->width(), w->ebAdress->fontMetrics().horizontalAdvance(address.left(60)));

  // Group and subgroup texts whole in their boxes.
  w->cbGroup->setCurrentIndex(1);
  // For each box, the widest item text, trimmed, plus 20 pixels of margin must fit the box's
  // width, so no item is cut off once chosen.
  for (const QComboBox *c : {w->cbGroup, w->cbsubGroup, w->cbStatus}) {
    int widest = 0;
    for (int i = 0; i < c->count(); ++i)
      widest = qMax(widest, c->fontMetrics().horizontalAdvance(c->itemText(i).trimmed()));
    EXPECT_GE(c->width(), widest + 20) << c->objectName().toStdString();
  }

  // Every member column in sight, its heading on two lines at most, the
  // dates under it whole.
  QTableWidget *list = w->FamilyList;
  // A scroll maximum of 0 means every column fits inside the viewport with no horizontal
  // scrolling.
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
  // Headings are measured in a bold copy of the header font, so the check also holds when the
  // header draws its text bold.
  QFont bold = list->horizontalHeader()->font();
  bold.setBold(true);
  const QFontMetrics hm(bold);
  for (int c = 0; c < list->columnCount(); ++c) {
    const QString heading = list->horizontalHeaderItem(c)->text();
    // The heading is wrapped inside the column width less 8 pixels of padding, with 1000 pixels of
    // height as room to spare. A height within two line spacings means at most two lines; a width
    // within the column means no single word overflows.
    const QRect need = hm.boundingRect(QRect(0, 0, list->columnWidth(c) - 8, 1000), Qt::TextWordWrap, heading);
    EXPECT_LE(need.height(), 2 * hm.lineSpacing()) << heading.toStdString();
    EXPECT_LE(need.width(), list->columnWidth(c) - 8) << heading.toStdString();
  }
  // The header itself must be tall enough to show two wrapped lines.
  EXPECT_GE(list->horizontalHeader()->height(), 2 * hm.lineSpacing());
  // Rows in cell() count from 1: cell(1) is the holder and cell(2) the second member, the one
  // given the disability data above.
  EXPECT_EQ(cell(2)[zv::cellInvDate], QStringLiteral("15.06.5024"));
  // The date column must hold the whole date text plus 8 pixels of padding.
  EXPECT_GE(list->columnWidth(zv::cellInvDate), list->fontMetrics().horizontalAdvance(QStringLiteral("15.06.5024")) + 8);

  // The member panel shows its disability boxes within the window.
  w->FamilyListSelectCell(2);
  // Selecting the row fills the member panel; processEvents lets the layout settle before
  // geometries are read.
  QApplication::processEvents();
  for (QWidget *box : std::initializer_list<QWidget *>{w->proc_inv, w->val_do, w->pojiz, w->re6_telk}) {
    // The box's top-left corner is mapped into gbFamilyMember's coordinates. Its rectangle is then
    // compared in the same frame as the group box's own rect(), which starts at 0,0.
    const QRect at(box->mapTo(w->gbFamilyMember, QPoint(0, 0)), box->size());
    EXPECT_TRUE(w->gbFamilyMember->rect().contains(at)) << box->objectName().toStdString();
    EXPECT_GE(box->width(), box->minimumSizeHint().width()) << box->objectName().toStdString();
  }
  // The group box must not be squeezed below the size its contents ask for.
  EXPECT_LE(w->gbFamilyMember->minimumSizeHint().width(), w->gbFamilyMember->width());
}


// Enter on a focused button presses that button; only "Запис" stores.
TEST_F(ShownCardWindowTest, EnterPressesTheFocusedButtonOnly) {
  const auto pressEnter = [](QWidget *button) {
    // Focus is set and confirmed first, so the Return key reaches a button that really holds
    // focus, as it would for a user.
    button->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), button) << button->objectName().toStdString();
    QTest::keyClick(button, Qt::Key_Return);
  };
  // A new card whose check would pass: Enter on "Прибавяне" only adds.
  w->OpenCard(0, true, false);
  showWindow();
  w->ShowClick();
  cardFields(QStringLiteral("ул. Роза 5"));
  member(QStringLiteral("Иван Иванов"), zv::kHolder, kHolderEgn);
  pressEnter(w->Add);
  member(QStringLiteral("Петя Иванова"), zv::kChild, kChildEgn);
  pressEnter(w->Add);
  // No dialog came up, two rows are listed and RGS_CARD has no rows: Enter on the add button did
  // not run the save, though the card's check would pass.
  EXPECT_TRUE(texts().isEmpty());
  EXPECT_EQ(w->RowCount(), 2);
  EXPECT_EQ(cell(2)[zv::cellName], QStringLiteral("Петя Иванова"));
  EXPECT_TRUE(own(QStringLiteral("select * from RGS_CARD")).isEmpty());

  // Three stored cards, numbered 1 to 3, give card 2 a neighbour on each side for the navigation
  // buttons. Card 2 has two members, so the member buttons have a second row to act on.
  storeCard(1, {{QStringLiteral("Анна"), 0, kAdultEgn}});
  storeCard(2, {{QStringLiteral("Борис"), 0, kWifeEgn}, {QStringLiteral("Вики"), 3, kChild2Egn}});
  storeCard(3, {{QStringLiteral("Галя"), 0, egnOf(1970, 4, 4, 44)}});
  // The message after a successful update. It also marks the one case that changes stored data,
  // which is why the unchanged-data check below skips it.
  const QString updated = QStringLiteral("message::Данните са актуализирани успешно!");
  // arrange runs before the press and check after it; shown lists the dialog texts the press must
  // raise, and stays empty when there are none.
  struct Case {
    const char *what;
    QWidget *button;
    std::function<void()> arrange;
    std::function<void()> check;
    QStringList shown{};  // the boxes the press shows
  };
  // From card 2, "first" and "prior" both land on 1, and "next" and "last" both on 3. "Скрий /
  // Покажи" must leave the panel shown, so the panel starts hidden after openStored.
  const Case cases[] = {
      {"Зареждане", w->Load, [&] { w->ebRegNum->setText(QStringLiteral("3")); },
       [&] { EXPECT_EQ(w->ebAdress->text(), QStringLiteral("ул. Стара 3")); }},
      {"Скрий / Покажи", w->Show, [] {}, [&] { EXPECT_FALSE(w->gbFamilyMember->isHidden()); }},
      {"Промени избрания на титуляр", w->Button1, [&] { w->FamilyListSelectCell(2); },
       [&] { EXPECT_EQ(cell(1)[zv::cellName], QStringLiteral("Вики")); }},
      {"Провека в ЛБД ...", w->bLBD, [&] { w->FamilyListSelectCell(2); }, [] {},
       {QStringLiteral("message:") + QCoreApplication::applicationName() + QStringLiteral(":НЯМА ВРЪЗКА С ЛБД!")}},
      {"Промяна", w->Modify,
       [&] {
         w->FamilyListSelectCell(2);
         w->FirstName->setText(QStringLiteral("Виктория"));
       },
       [&] { EXPECT_EQ(cell(2)[zv::cellName], QStringLiteral("Виктория")); }},
      {"Прибавяне", w->Add,
       [&] {
         // The panel is shown first because a hidden "Add" button cannot take focus, and
         // pressEnter would fail its focus check.
         w->ShowClick();
         member(QStringLiteral("Дора"), zv::kOther, kChildEgn);
       },
       [&] { EXPECT_EQ(w->RowCount(), 3); }},
      {"Премахване", w->Delete, [&] { w->FamilyListSelectCell(2); }, [&] { EXPECT_EQ(w->RowCount(), 1); }},
      {"Добави", w->add_note,
       [&] {
         // add_note and note_txt lie on page 1, so that page is made current before the button is
         // focused.
         w->PageControl1->setCurrentIndex(1);
         w->note_txt->setText(QStringLiteral("посетен"));
       },
       [&] { EXPECT_TRUE(w->mNotes->toPlainText().contains(QStringLiteral("посетен"))); }},
      {"first", w->nbFirst, [] {}, [&] { EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("1")); }},
      {"prior", w->nbPrior, [] {}, [&] { EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("1")); }},
      {"next", w->nbNext, [] {}, [&] { EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("3")); }},
      {"last", w->nbLast, [] {}, [&] { EXPECT_EQ(w->ebRegNum->text(), QStringLiteral("3")); }},
      {"Изход", w->Cancel, [] {}, [&] { EXPECT_FALSE(w->isVisible()); }},
      {"Запис", w->OK, [&] { w->ebAdress->setText(QStringLiteral("ул. Нова 2")); },
       [&] {
         // Read from committed data, so the new address counts only if the save was committed.
         EXPECT_EQ(committed(QStringLiteral("select trim(ADRESS) from RGS_CARD where REG_NUM = 2")),
                   QStringList({QStringLiteral("ул. Нова 2")}));
       },
       {updated}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reopens card 2 from the same stored state, so no case sees another's changes.
    openStored(2, true);
    showWindow();
    c.arrange();
    // The snapshot is taken after arrange, so edits made there are part of "before" and only what
    // the press does is compared.
    const QStringList before = everything();
    // Cleared so that texts() lists only the dialogs raised by this press.
    Dialogs::clearShown();
    pressEnter(c.button);
    EXPECT_EQ(texts(), c.shown);
    c.check();
    // Every press other than "Запис" must leave everything() as it was: Enter on another button
    // never stores.
    if (c.shown != QStringList({updated})) {
      EXPECT_EQ(everything(), before);
    }
  }
}

TEST_F(ShownCardWindowTest, AfterAnAddOrAChangeTheNameBoxHasTheFocus) {
  w->OpenCard(0, true, false);
  showWindow();
  w->ShowClick();
  member(QStringLiteral("Иван Иванов"), zv::kHolder, kHolderEgn);
  QTest::mouseClick(w->Add, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), w->FirstName);
  member(QStringLiteral("Петя"), zv::kChild, kChildEgn);
  QTest::mouseClick(w->Add, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), w->FirstName);
  // The second row is selected so that "Modify" applies the new name to that member.
  w->FamilyListSelectCell(2);
  w->FamilyListSelectCell(2);
  w->FirstName->setText(QStringLiteral("Петя Иванова"));
  QTest::mouseClick(w->Modify, Qt::LeftButton);
  EXPECT_EQ(cell(2)[zv::cellName], QStringLiteral("Петя Иванова"));
  EXPECT_EQ(QApplication::focusWidget(), w->FirstName);
  // No dialog came up across the two adds and the change.
  EXPECT_TRUE(texts().isEmpty());
}

// Esc, "Изход" and the window's close button: a question whenever anything
// typed is unsaved; Yes goes the way of "Запис".
class ClosingCardWindowTest : public ShownCardWindowTest {
 protected:
  // texts() entries read kind:caption:text, so this is a question captioned "Потвърждение"; a
  // message with an empty caption appears as "message::".
  const QString question = QStringLiteral("ask:Потвърждение:Искате ли да запазите промените върху картона");
  // Esc goes to the focused widget, or to the window when nothing holds focus, so it always
  // reaches the window's key handling.
  void esc() { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Escape); }
  void openNew() {
    w->OpenCard(0, true, false);
    showWindow();
    // Cleared after opening, so texts() shows only what closing raises.
    Dialogs::clearShown();
  }
  void openCard(int regNum) {
    openStored(regNum, true);
    showWindow();
    Dialogs::clearShown();
  }
};

TEST_F(ClosingCardWindowTest, EveryWayOfClosingAsksOnANewCardWithTyping) {
  // The three closers are Esc, a click on "Изход", and close(), which takes the same path as the
  // window's close button.
  const std::pair<const char *, std::function<void()>> closers[] = {
      {"Esc", [&] { esc(); }},
      {"Изход", [&] { QTest::mouseClick(w->Cancel, Qt::LeftButton); }},
      {"close button", [&] { w->close(); }},
  };
  // Taken once, before any card is opened; each No answer must leave the data as they were then.
  const QStringList before = everything();
  for (const auto &[what, close] : closers) {
    SCOPED_TRACE(what);
    // Untouched: closes without a word.
    openNew();
    close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(texts().isEmpty());
    // Typed: asked; No closes and stores nothing.
    openNew();
    // doctxt is focused so the two typed keys land in it and count as typing on the card.
    w->doctxt->setFocus();
    QTest::keyClicks(w->doctxt, QStringLiteral("17"));
    // The answer is queued before closing, since the question comes up inside close() and takes
    // the queued answer.
    Dialogs::queueAnswer(false);
    close();
    EXPECT_EQ(texts(), QStringList({question}));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(everything(), before);
  }
}

TEST_F(ClosingCardWindowTest, NewCardYesGoesThroughTheCheckAndTheSave) {
  // Card 7 is stored so that number 7 is already taken when the new card tries it below.
  storeCard(7, {{QStringLiteral("Анна"), 0, kAdultEgn}});
  const QStringList before = everything();
  // A member added is typing too; Yes with a failing check keeps it all.
  openNew();
  w->ShowClick();
  member(QStringLiteral("Иван Иванов"), zv::kHolder, kHolderEgn);
  // The added member row alone counts as typing, with no card field changed.
  w->AddClick();
  Dialogs::queueAnswer(true);
  esc();
  // Yes runs the check first. The missing address stops it, the window stays open and the member
  // row is kept.
  EXPECT_EQ(texts(), QStringList({question, QStringLiteral("message:Грешка при запис:Моля въведете адреса на семейството")}));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(cell(1)[zv::cellName], QStringLiteral("Иван Иванов"));
  EXPECT_EQ(everything(), before);

  // A check that passes with a number already used: the save refuses, the
  // window stays.
  cardFields(QStringLiteral("ул. Роза 5"));
  // 7 belongs to the stored card, so the check passes but the save refuses the number.
  w->ebRegNum->setText(QStringLiteral("7"));
  Dialogs::clearShown();
  // Each Esc takes its own answer, so one is queued again before each press.
  Dialogs::queueAnswer(true);
  esc();
  EXPECT_EQ(texts(), QStringList({question, QStringLiteral("message:Грешка при запис:Регистрационният номер е "
                                                           "невалиден или вече съществува!")}));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(everything(), before);

  // Yes with everything in order stores the card and closes.
  w->ebRegNum->setText(QStringLiteral("8"));
  Dialogs::clearShown();
  Dialogs::queueAnswer(true);
  esc();
  EXPECT_EQ(texts(), QStringList({question, QStringLiteral("message::Данните са регистрирани успешно!")}));
  EXPECT_FALSE(w->isVisible());
  // committed() joins a row's columns with "|". The old card keeps its address, and the new one
  // has the address typed for it.
  EXPECT_EQ(committed(QStringLiteral("select REG_NUM, trim(ADRESS) from RGS_CARD order by REG_NUM")),
            QStringList({QStringLiteral("7|ул. Стара 7"), QStringLiteral("8|ул. Роза 5")}));
}

TEST_F(ClosingCardWindowTest, StoredCardAsksWhenAFieldDiffersFromTheLoadedCard) {
  storeCard(4, {{QStringLiteral("Анна"), 0, kHolderEgn}});
  const QString stored = QStringLiteral("ул. Стара 4");
  // Reads the committed address of the single stored card.
  const auto address = [&] { return committed(QStringLiteral("select trim(ADRESS) from RGS_CARD")); };

  // Untouched, or changed and changed back: no question.
  openCard(4);
  esc();
  EXPECT_FALSE(w->isVisible());
  openCard(4);
  w->ebCheck->setText(QStringLiteral("проверяващ"));
  // The field is cleared back to its loaded empty value. No question follows, so the question
  // depends on the field's value against the loaded card, not on whether it was edited.
  w->ebCheck->clear();
  esc();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(texts().isEmpty());

  // Changed, No: closed, nothing stored.
  openCard(4);
  w->ebCheck->setText(QStringLiteral("проверяващ"));
  Dialogs::queueAnswer(false);
  esc();
  EXPECT_EQ(texts(), QStringList({question}));
  EXPECT_FALSE(w->isVisible());
  // CHECK_NAME is still empty in the database: the No answer stored nothing.
  EXPECT_EQ(committed(QStringLiteral("select CHECK_NAME from RGS_CARD")), QStringList({QString()}));

  // Yes with a failing check: the message, the window open with its typing;
  // a second Esc asks again.
  openCard(4);
  w->ebAdress->clear();
  Dialogs::queueAnswer(true);
  esc();
  EXPECT_EQ(texts(), QStringList({question, QStringLiteral("message:Грешка при запис:Моля въведете адреса на семейството")}));
  EXPECT_TRUE(w->isVisible());
  // The cleared address stays on screen while the stored one is unchanged, so a later Esc sees the
  // same unsaved change.
  EXPECT_EQ(w->ebAdress->text(), QString());
  EXPECT_EQ(address(), QStringList({stored}));

  // Yes with a passing check: stored, closed.
  w->ebAdress->setText(QStringLiteral("ул. Нова 4"));
  Dialogs::clearShown();
  Dialogs::queueAnswer(true);
  esc();
  EXPECT_EQ(texts(), QStringList({question, QStringLiteral("message::Данните са актуализирани успешно!")}));
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(address(), QStringList({QStringLiteral("ул. Нова 4")}));

  // After "Запис" nothing is unsaved.
  openCard(4);
  w->dek_id->setText(QStringLiteral("Д-1"));
  // After the save the loaded values equal the stored ones, so Esc closes without a question.
  // clearShown drops the success message first.
  w->OKClick();
  Dialogs::clearShown();
  esc();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(texts().isEmpty());
}

// The address date is a whole date: shown, typed, stored and counted so.
TEST_F(ShownCardWindowTest, AddressDateKeepsDayAndMonth) {
  // ADRESS_DATE is written straight into the table with a day and a month, so opening the card
  // shows the window reads both, not only the year.
  const int id = storeCard(5, {{QStringLiteral("Анна"), 0, kHolderEgn}});
  fb::execute(dm->Database, dm->Transaction,
              QStringLiteral("update RGS_CARD set ADRESS_DATE = '15.03.2019' where CARD_ID = ?"), {id});
  dm->Transaction.commit();
  openStored(5, true);
  showWindow();
  EXPECT_EQ(w->dtAdress->date(), QDate(2019, 3, 15));
  EXPECT_EQ(w->dtAdress->text(), QStringLiteral("15.03.2019"));

  // Typed in: day, month and year.
  w->dtAdress->setFocus();
  // The day section is selected so the typed digits replace the day. The same is then done for the
  // month, leaving the year as it was.
  w->dtAdress->setSelectedSection(QDateTimeEdit::DaySection);
  QTest::keyClicks(w->dtAdress, QStringLiteral("20"));
  w->dtAdress->setSelectedSection(QDateTimeEdit::MonthSection);
  QTest::keyClicks(w->dtAdress, QStringLiteral("11"));
  EXPECT_EQ(w->dtAdress->date(), QDate(2019, 11, 20));

  // Today is 15.06.2024 and five years are needed: from 20.11.2019 the
  // family has four, and is warned; from 15.03.2019 it has five.
  const QString warning = QStringLiteral(
      "Не можете да впишете картон в картотеката при регистрация на адрес по-малко от 5 години");
  const QString addressDate = QStringLiteral("select ADRESS_DATE from RGS_CARD where CARD_ID = %1").arg(id);
  w->OKClick();
  // The warning does not stop the save: two boxes come up, the warning first, and the typed date
  // is committed.
  ASSERT_EQ(boxes().size(), 2);
  EXPECT_EQ(boxes()[0].text, warning);
  EXPECT_EQ(committed(addressDate), QStringList({QStringLiteral("20.11.2019")}));

  // Back to the earlier date, which gives the five years, so only the success message is shown.
  w->dtAdress->setDate(QDate(2019, 3, 15));
  Dialogs::clearShown();
  w->OKClick();
  EXPECT_EQ(texts(), QStringList({QStringLiteral("message::Данните са актуализирани успешно!")}));
  EXPECT_EQ(committed(addressDate), QStringList({QStringLiteral("15.03.2019")}));
  // Reopening reads the stored date back, so day and month survived the round trip.
  openStored(5, true);
  EXPECT_EQ(w->dtAdress->date(), QDate(2019, 3, 15));
}

// The income is in euro.
TEST_F(ShownCardWindowTest, IncomeIsInEuro) {
  w->OpenCard(0, true, false);
  showWindow();
  // Page 1 is made current so its labels are visible; isVisible() is false for labels on a page
  // that is not shown.
  w->PageControl1->setCurrentIndex(1);
  QStringList labels;
  for (const QLabel *l : w->findChildren<QLabel *>())
    if (l->isVisible()) labels << l->text();
  EXPECT_TRUE(labels.contains(QStringLiteral("евро")));
  // At least one visible label reads "евро", and none contains "лв".
  for (const QString &text : labels) EXPECT_FALSE(text.contains(QStringLiteral("лв"))) << text.toStdString();
}

}  // namespace
