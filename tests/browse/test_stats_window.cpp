// The statistics window and the duplicate persons window, opened from the
// menu "Справки" of the main window over a small register.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "../documents/Readers.h"
#include "Dialogs.h"
#include "DuplicatesForm.h"
#include "MainWindowFixture.h"
#include "Modal.h"
#include "SearchPanel.h"
#include "StatsForm.h"
#include "ViewKarton.h"

namespace {

using readers::pdfText;
using readers::readXls;

// Each test starts from the main window fixture with the clock pinned to 15.06.2024 10:20:30,
// which fixes the date in the caption and the waiting-time brackets, and with work started under
// the given names.
class StatsWindow : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    zv::setNow(QDateTime(QDate(2024, 6, 15), QTime(10, 20, 30)));
    startWork(QStringLiteral("Администратор"), QStringLiteral("admin"), QStringLiteral("USER1"));
  }
  // Inserts a card with a fixed address, groups and adding user. The registration date goes into
  // the SQL text through %1, while number, status and children count are bound, and ONLY_PARENT is
  // always -1. Returns the CARD_ID that cardIdOf finds for the number.
  int addCard(int regNum, int status, const char *regDate, int kids) {
    exec(QStringLiteral("insert into RGS_CARD (REG_NUM, REGDATE, ADRESS, GROUP1, GROUP2, GRUPA, ADD_USER, STATUS, "
                        "KIDS, ONLY_PARENT) values (?, '%1', 'адрес', 1, 2, 1, 'Default', ?, ?, -1)")
             .arg(QLatin1String(regDate)),
         {regNum, status, kids});
    return cardIdOf(regNum);
  }
  // The rows of a table of the window as "text|count|percent".
  static QStringList rowsOf(const QTableWidget *t) {
    // Reads columns 0 to 2 of each row, so every row must have items in all three.
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
      out << t->item(r, 0)->text() + '|' + t->item(r, 1)->text() + '|' + t->item(r, 2)->text();
    return out;
  }
};

// Card 2, with status 0 and registered in 2003, has no ПЕТРОВ and drops out of the search, leaving
// cards 1 and 3.
TEST_F(StatsWindow, FiguresOfTheShownListPrintedAndExported) {
  const int a = addCard(1, 1, "15.06.2023", 2);
  addPerson(a, "ИВАН ПЕТРОВ", "8001150000");
  addPerson(a, "МАРИЯ ПЕТРОВА", "1042010077", 3);
  addPerson(a, "ПЕТЪР ПЕТРОВ", "1245030053", 3);
  const int b = addCard(2, 0, "01.02.2003", 0);
  addPerson(b, "ГЕОРГИ ИВАНОВ", "7505050005");
  const int c = addCard(3, 1, "16.06.2023", 0);
  addPerson(c, "ДИМО ПЕТРОВ", "8808080006");
  addPerson(c, "ЕЛЕНА ДИМОВА", "9002020002", 2);
  form->tbRefreshClick();

  // The search lists every member called ПЕТРОВ: card 1 thrice, card 3 once.
  TSearchPanel *panel = form->searchPanel();
  panel->sName->setText("петров");
  panel->CheckBox2->setChecked(true);
  form->sbSearchClick();
  // The totals below count cards 1 and 3 whole, 3 members plus 2 giving 5, although only 4 members
  // matched the search.
  ASSERT_EQ(dm->MainQuery.recordCount(), 4);
  const QString caption = form->tabs()->tabText(form->tabs()->currentIndex());

  QTemporaryDir dir;
  const QString pdf = dir.filePath("stats.pdf"), xls = dir.filePath("stats.xls"), printed = dir.filePath("p.pdf");
  // The printer chosen prints to a file.
  const auto chooser = TStatsForm::choosePrinter;
  // Replaced for the whole window so that Print writes to a PDF file instead of a device; the old
  // chooser is put back once trigger returns.
  TStatsForm::choosePrinter = [&](QPrinter &p, QWidget *) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(printed);
    return true;
  };
  bool seen = false;
  // The handler runs when the window opens modally; trigger blocks until btClose closes it, so
  // every click below happens inside the window's run.
  zvtest::onModal<TStatsForm>([&](TStatsForm *w) {
    seen = true;
    EXPECT_EQ(w->windowTitle(), "Статистика");
    EXPECT_EQ(w->lbCaption->text(), "Статистика на картотеката: " + caption + " към 15.06.2024");
    EXPECT_EQ(w->lbTotals->text(), "Картони: 2     Членове: 5");
    ASSERT_EQ(w->tables.size(), 8);
    EXPECT_EQ(rowsOf(w->tables[0]), QStringList{"Вписан в картотеката|2|100,0 %"});
    // Registered 16.06.2023 and 15.06.2023, cards 3 and 1 fall on either side of one year before
    // the pinned day, one in each of the first two brackets.
    EXPECT_EQ(rowsOf(w->tables[3]), (QStringList{"до 1 г.|1|50,0 %", "1-2 г.|1|50,0 %", "2-5 г.|0|0,0 %",
                                                 "5-10 г.|0|0,0 %", "над 10 г.|0|0,0 %", "без дата|0|0,0 %"}));
    EXPECT_EQ(rowsOf(w->tables[4]), (QStringList{"2|1|50,0 %", "3|1|50,0 %"}));
    EXPECT_EQ(rowsOf(w->tables[6]).first(), "с деца под 18 г.|1|50,0 %");

    // Each queued answer serves the save dialog opened by the next click.
    Dialogs::queueAnswer(pdf);
    w->btPdf->click();
    Dialogs::queueAnswer(xls);
    w->btExcel->click();
    w->btPrint->click();
    w->btClose->click();
  });
  form->findChild<QAction *>("mStats")->trigger();
  TStatsForm::choosePrinter = chooser;
  ASSERT_TRUE(seen);
  // Printing and the PDF export must give the same text.
  EXPECT_EQ(pdfText(printed), pdfText(pdf));
  // The two file dialogs, and no error.
  ASSERT_EQ(Dialogs::shown().size(), 2);
  EXPECT_EQ(Dialogs::shown()[0].caption, "Запис на статистиката като PDF");
  EXPECT_EQ(Dialogs::shown()[1].caption, "Запис на статистиката в Excel");

  // simplified collapses the run of blanks between the totals, so the PDF is matched against
  // single spaces.
  const QString text = pdfText(pdf).simplified();
  for (const QString &part :
       {QString("Статистика на картотеката"), caption + " към 15.06.2024", QString("Картони: 2 Членове: 5"),
        QString("Картони по статус"), QString("Вписан в картотеката 2 100,0 %"),
        QString("Време на чакане от датата на регистрация"), QString("до 1 г. 1 50,0 %"),
        QString("Регистрации по години"), QString("2023 2 100,0 %"), QString("стр. 1")})
    EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();

  const QJsonArray rows = readXls(xls)["sheets"].toArray()[0].toObject()["rows"].toArray();
  QStringList lines;
  for (const QJsonValue &r : rows) {
    QStringList cells;
    // Numbers become text with QString::number, so a count of 2 reads 2; each joined line is then
    // a table title followed by one row's three cells.
    for (const QJsonValue &c : r.toArray()) cells << (c.isDouble() ? QString::number(c.toDouble()) : c.toString());
    lines << cells.join('|');
  }
  EXPECT_TRUE(lines.contains("Картони по статус|Вписан в картотеката|2|100,0 %")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("Регистрации по години|2023|2|100,0 %")) << lines.join('\n').toStdString();
}

TEST_F(StatsWindow, DuplicatesListedAndOpenedInTheCardWindow) {
  // The card window exists before the menu is triggered; the nested handler below waits for a
  // dialog named ViewKart.
  TViewKart card(form.get());
  const int a = addCard(1, 1, "01.02.2003", 0);
  const int b = addCard(2, 1, "01.02.2003", 0);
  addPerson(a, "ИВАН ПЕТРОВ", "8001150000");
  addPerson(b, "ИВАН ПЕТРОВ", "8001150000");
  // The two members with an empty number form no group; only the shared number 8001150000 does.
  addPerson(b, "Заличено лице", "");
  addPerson(a, "Заличено лице", "");
  form->tbRefreshClick();

  QString opened;
  bool seen = false;
  zvtest::onModal<TDuplicatesForm>([&](TDuplicatesForm *w) {
    seen = true;
    EXPECT_EQ(w->StatusBar->currentMessage(), "Групи: 1");
    ASSERT_EQ(w->Groups->topLevelItemCount(), 1);
    const QTreeWidgetItem *g = w->Groups->topLevelItem(0);
    EXPECT_EQ(g->text(0), "ЕГН 8001150000 в 2 картона");
    ASSERT_EQ(g->childCount(), 2);
    EXPECT_EQ(g->child(1)->text(0) + '|' + g->child(1)->text(1) + '|' + g->child(1)->text(2) + '|' +
                  g->child(1)->text(3),
              "8001150000|ИВАН ПЕТРОВ|2|Вписан в картотеката");
    // Enter on the second row opens card 2, which the list shows too.
    w->Groups->setCurrentItem(g->child(1));
    // Registered before the key press, since Return opens the card window modally and blocks until
    // this handler rejects it.
    zvtest::onModal<QDialog>(
        [&](QDialog *d) {
          opened = d->findChild<QLineEdit *>("ebRegNum")->text();
          d->reject();
        },
        "ViewKart");
    QTest::keyClick(w->Groups, Qt::Key_Return);
    w->reject();
  });
  form->findChild<QAction *>("mDuplicates")->trigger();
  ASSERT_TRUE(seen);
  EXPECT_EQ(opened, "2");
}

}  // namespace
