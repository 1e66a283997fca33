// The printed ranking: its texts from the settings file, the report read
// back from PDF files by pdftotext, the preview and the list command on the
// main window, and zv-admin ranking.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTabBar>
#include <QTableView>

#include "AdminRun.h"
#include "IniFile.h"
#include "Modal.h"
#include "Points.h"
#include "Print.h"
#include "RankingFixture.h"
#include "RankingReport.h"
#include "Upgrade.h"

namespace {

using namespace rankingtest;

const QString kQuestion = QStringLiteral("Искате ли да запазите информацията за местата на класиране?");

// Every field is derived from the place, so each row is distinct and can be found again in the
// printout; for example, place 7 gives reg number 1007, group 3 (1 + 7 % 5), kids 3 (7 % 4) and
// points 33 (40 - 7 % 40), and an empty name becomes the numbered default.
zv::RankingRow row(int place, const QString &name = QString()) {
  zv::RankingRow r;
  r.place = place;
  r.regNum = QString::number(1000 + place);
  r.name = name.isEmpty() ? QStringLiteral("Семейство %1").arg(place) : name;
  r.group = QString::number(1 + place % 5);
  r.address = QStringLiteral("ул. \"Шипка\" № %1").arg(place);
  r.kids = QString::number(place % 4);
  r.points = QString::number(40 - place % 40);
  r.regDate = QStringLiteral("01.02.2003");
  r.groupDate = QStringLiteral("04.05.2006");
  return r;
}

// Only the print date is set, so the title and foot keep their default-constructed values, which
// the report tests expect to be the texts the settings reader also falls back to.
zv::RankingReportTexts textsOn(const QDate &day) {
  zv::RankingReportTexts t;
  t.printDate = zv::fromQDate(day);
  return t;
}

// ------------------------------------------------------------ settings

TEST(RankingTexts, FromTheSettingsFile) {
  // The ini path inside the fresh temporary folder does not exist yet, which is the first case
  // checked.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("zv.ini"));
  zv::RankingReportTexts t;
  // The title is preset to something else, so the next check proves that a missing file resets it
  // to the default rather than leaving it.
  t.title = QStringLiteral("предишно");
  ASSERT_TRUE(zv::ReadRankingTexts(path, t));  // no file: the defaults
  EXPECT_EQ(t.title, QStringLiteral("КЛАСИРАНЕ ЗА ЖИЛИЩНО НАСТАНЯВАНЕ НА ГР.ДОЛИНЕЦ ОТ"));
  EXPECT_EQ(t.foot, QStringLiteral("Проверил:_________"));

  // The file is written in windows-1251 with CRLF line ends, so the Cyrillic title matches only if
  // the reader decodes that encoding; only pageheader is given, so the foot must stay at its
  // default.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  QStringEncoder enc("windows-1251");
  f.write(enc.encode(QStringLiteral("[User]\r\nlastuser=ivan\r\npageheader=КЛАСИРАНЕ НА ЖИЛИЩА ОТ\r\n")));
  f.close();
  ASSERT_TRUE(zv::ReadRankingTexts(path, t));
  EXPECT_EQ(t.title, QStringLiteral("КЛАСИРАНЕ НА ЖИЛИЩА ОТ"));
  EXPECT_EQ(t.foot, QStringLiteral("Проверил:_________"));

  // A folder in the file's place cannot be read: the texts stay.
  const QString folder = dir.filePath(QStringLiteral("other.ini"));
  // A folder at the path makes reading fail: the call returns false and leaves both texts as they
  // were, which is why the foot is changed beforehand.
  ASSERT_TRUE(QDir().mkdir(folder));
  t.foot = QStringLiteral("предишен");
  EXPECT_FALSE(zv::ReadRankingTexts(folder, t));
  EXPECT_EQ(t.title, QStringLiteral("КЛАСИРАНЕ НА ЖИЛИЩА ОТ"));
  EXPECT_EQ(t.foot, QStringLiteral("предишен"));
}

// ------------------------------------------------------------ the report

TEST(RankingReport, ThreePagesReadBack) {
  // Seventy rows are enough to need three pages.
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
  std::vector<zv::RankingRow> rows;
  for (int p = 1; p <= 70; ++p) rows.push_back(row(p));
  ASSERT_TRUE(zv::WriteRankingPdf(pdf, rows, textsOn(QDate(2026, 6, 15))));
  // pdftotext separates pages with form feeds; SkipEmptyParts drops the empty piece after the last
  // one, so the list size is the page count.
  const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), 3);
  // A detail line is one whose squeezed text starts with digits and a space; headings, title,
  // count and foot start otherwise, so a total of exactly 70 shows no row was lost or repeated
  // across page breaks.
  int details = 0;
  for (int i = 0; i < pages.size(); ++i) {
    const QString page = squeezed(pages[i]);
    // The page number must be followed by a space, so that page 1 cannot match a heading reading
    // "стр.12".
    EXPECT_TRUE(page.startsWith(QStringLiteral("КЛАСИРАНЕ ЗА ЖИЛИЩНО НАСТАНЯВАНЕ НА ГР.ДОЛИНЕЦ ОТ 15.06.2026 стр.") +
                                QString::number(i + 1) + QLatin1Char(' ')))
        << page.left(120).toStdString();
    EXPECT_TRUE(page.contains(
        QStringLiteral("№ Р.Ном Име на титуляра Група Адрес Бр.деца Точки Дата на рег. Група от:")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("Проверил:_________"))) << i;
    for (const QString &line : pages[i].split(QLatin1Char('\n')))
      if (QRegularExpression(QStringLiteral("^\\d+ ")).match(squeezed(line)).hasMatch()) ++details;
  }
  EXPECT_EQ(details, 70);
  // Each family on one line, its values in column order.
  const QString all = squeezed(pages.join(QLatin1Char(' ')));
  // The first, the last and two neighbouring rows from the middle must each appear as one run of
  // values, joined by spaces in column order.
  for (const zv::RankingRow &r : {rows[0], rows[31], rows[32], rows[69]})
    EXPECT_TRUE(all.contains(QStringList{QString::number(r.place), r.regNum, r.name, r.group, r.address, r.kids,
                                         r.points, r.regDate, r.groupDate}
                                 .join(QLatin1Char(' '))))
        << r.place;
  // The count line appears only on the last page.
  EXPECT_TRUE(squeezed(pages[2]).contains(QStringLiteral("Класирани са 70 семейства")));
  EXPECT_FALSE(squeezed(pages[0] + pages[1]).contains(QStringLiteral("Класирани")));
}

// With no rows the report is still one page: title with date, page number, headings, a count of 0
// and the foot, compared as the whole page text.
TEST(RankingReport, EmptyRankingStillPrintsItsFrame) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
  zv::RankingReportTexts t = textsOn(QDate(2026, 1, 2));
  t.title = QStringLiteral("СПИСЪК ОТ");
  t.foot = QStringLiteral("Изготвил: Иванова");
  ASSERT_TRUE(zv::WriteRankingPdf(pdf, {}, t));
  const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(squeezed(pages[0]),
            QStringLiteral("СПИСЪК ОТ 02.01.2026 стр.1 № Р.Ном Име на титуляра Група Адрес Бр.деца Точки Дата на рег. "
                           "Група от: Класирани са 0 семейства Изготвил: Иванова"));
  QString error;
  // A path under a folder that does not exist makes the write return false and fill the error
  // text.
  EXPECT_FALSE(zv::WriteRankingPdf(dir.filePath(QStringLiteral("no/such/folder/r.pdf")), {}, t, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("не може да бъде записан"))) << error.toStdString();
}

// Words of a PDF with their boxes in points, as pdftotext -bbox gives them.
struct Word {
  // Only the left, top and right edges are kept; the top places a word on a line, and the left and
  // right place it within a column.
  double xMin, yMin, xMax;
  QString text;
};
// pdftotext writes the -bbox HTML to standard output ("-") and is given up to 30 s; each word
// element is parsed, and yMax is matched but not captured. No output gives an empty list.
std::vector<Word> pdfWords(const QString &path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(30000));
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  // The static pattern is compiled once for all calls.
  static const QRegularExpression re(QStringLiteral(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
  std::vector<Word> out;
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    out.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4)});
  }
  return out;
}

TEST(RankingReport, OverlongValuesStayInTheirColumns) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
  // A six-digit place and overlong name and address test the column limits; the group is then 2 (1
  // + 123456 % 5).
  zv::RankingRow r = row(123456, QStringLiteral("Александра Константинова Христодулова-Шишманова Поповичева Атанасова"));
  r.regNum = QStringLiteral("9876543");
  r.address = QStringLiteral("гр. Долинец, ж.к. Възраждане, бл. 201, вх. Б, ет. 14, ап. 112, до магазина");
  r.kids = QStringLiteral("12");
  r.points = QStringLiteral("1234");
  ASSERT_TRUE(zv::WriteRankingPdf(pdf, {r}, textsOn(QDate(2026, 6, 15))));
  // pt is points per millimetre (72 / 25.4, about 2.835), and the margin is 10 mm expressed in
  // points.
  const double pt = 72.0 / 25.4;
  const double margin = 10 * pt;
  // Left edges of the columns in millimetres from the margin; ten values bound nine columns, the
  // last value being the right edge of the last column.
  const std::vector<double> starts = {0.0, 8.5, 21.2, 103.7, 110.1, 175.7, 186.3, 200.6, 232.3, 259.4};
  // The detail line lies between the column headings (22 mm) and 27 mm.
  std::vector<Word> line;
  // Only words whose top lies between 22 mm (less a 1-point tolerance) and 27 mm below the margin
  // belong to the single detail line.
  for (const Word &w : pdfWords(pdf))
    if (w.yMin > margin + 22 * pt - 1 && w.yMin < margin + 27 * pt) line.push_back(w);
  ASSERT_FALSE(line.empty());
  std::vector<QStringList> columns(starts.size() - 1);
  for (const Word &w : line) {
    const double x = (w.xMin - margin) / pt;
    size_t col = 0;
    while (col + 1 < starts.size() && starts[col + 1] <= x + 0.2) ++col;
    // The word's right edge may not pass the start of the next column; for the last column the
    // bound is 259.4 mm.
    EXPECT_LE((w.xMax - margin) / pt, starts[col + 1]) << w.text.toStdString() << " runs into the next column";
    columns[col] << w.text;
  }
  const auto shown = [&](size_t col) { return columns[col].join(QLatin1Char(' ')); };
  // Numbers are set smaller, never cut.
  EXPECT_EQ(shown(0), QStringLiteral("123456"));
  EXPECT_EQ(shown(1), QStringLiteral("9876543"));
  EXPECT_EQ(shown(5), QStringLiteral("12"));
  EXPECT_EQ(shown(6), QStringLiteral("1234"));
  EXPECT_EQ(shown(8), QStringLiteral("04.05.2006"));
  // Texts end after a whole word, with an ellipsis.
  for (const auto &[col, whole] : {std::pair{size_t(2), r.name}, std::pair{size_t(4), r.address}}) {
    QString part = shown(col);
    ASSERT_TRUE(part.endsWith(QStringLiteral("…"))) << part.toStdString();
    part.chop(1);
    EXPECT_TRUE(whole.startsWith(part + QLatin1Char(' '))) << part.toStdString();
    EXPECT_GT(part.size(), 15);
  }
}

// ------------------------------------------------------------ on the main window

class PrintTest : public RankingFixture {
 protected:
  // The static hook is saved here and restored in TearDown; otherwise later tests would keep
  // printing into this fixture's file.
  std::function<bool(QPrinter &, QWidget *)> savedChoice;
  QString printedTo;
  void SetUp() override {
    RankingFixture::SetUp();
    savedChoice = TRankingPreview::choosePrinter;
    printedTo = profile.filePath(QStringLiteral("printer.pdf"));
    // The printer the user picks: a PDF file to read back.
    TRankingPreview::choosePrinter = [this](QPrinter &p, QWidget *) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(printedTo);
      return true;
    };
    startAs(QStringLiteral("USER3"));
    // 40 families in two groups: two pages.
    for (int i = 1; i <= 40; ++i) addCard(i, 1 + i % 2, 1, yearsAgo(i % 17, i));
    form->Refresh();
    rankNow();
    // Setup stops here unless the ranking holds all 40 cards.
    ASSERT_EQ(dm->MainQuery.recordCount(), 40);
    // Dialogs recorded during setup are cleared, so each test sees only its own.
    Dialogs::clearShown();
  }
  void TearDown() override {
    TRankingPreview::choosePrinter = savedChoice;
    RankingFixture::TearDown();
  }
  // Runs the list command with the preview handled by act.
  void listCommand(const std::function<void(TRankingPreview *)> &act) {
    // The handler is registered before the click because the click blocks inside the preview's
    // modal loop until the handler closes it.
    zvtest::onModal<TRankingPreview>(act, QStringLiteral("RankingPreview"));
    form->tbSpravkaClick();
  }
  bool anyPlaceWritten() {
    // A card counts as written when the first value of its committed place is non-empty.
    for (int i = 1; i <= 40; ++i)
      if (!committedPlace(i).first.isEmpty()) return true;
    return false;
  }
};

TEST_F(PrintTest, PreviewClosedWithoutPrintingAsksAndWritesNothing) {
  int pages = 0, second = 0;
  QString label;
  // The preview is paged forward and closed without printing.
  listCommand([&](TRankingPreview *p) {
    pages = p->pageCount();
    p->aNext->trigger();
    second = p->currentPage();
    label = p->lbPage->text();
    p->aClose->trigger();
  });
  // Forty rows fill two pages, and the label follows the current page.
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(label, QStringLiteral("Страница 2 от 2"));
  EXPECT_TRUE(Dialogs::shown().isEmpty());  // an unscripted question would fail the test
  EXPECT_FALSE(PrintForm().printed);
  // Closing the preview leaves no printout file and no written places.
  EXPECT_FALSE(QFile::exists(printedTo));
  EXPECT_FALSE(anyPlaceWritten());
}

TEST_F(PrintTest, PrintedThenYesRecordsThePlacesThePrintoutShows) {
  // The queued true answers the question that follows printing.
  Dialogs::queueAnswer(true);
  listCommand([](TRankingPreview *p) { p->aPrint->trigger(); });
  EXPECT_TRUE(PrintForm().printed);
  // Two dialogs in order: the question, then the confirmation with the count of places written.
  ASSERT_EQ(Dialogs::shown().size(), 2);
  EXPECT_EQ(Dialogs::shown().first().text, kQuestion);
  EXPECT_EQ(Dialogs::shown().first().caption, QStringLiteral("Запитване"));
  EXPECT_EQ(Dialogs::shown().first().icon, Dialogs::Icon::Question);
  // Said once they are committed.
  EXPECT_EQ(Dialogs::shown()[1].text, QStringLiteral("Местата са записани: 40"));
  EXPECT_EQ(Dialogs::shown()[1].icon, Dialogs::Icon::Information);
  // Every printed line's place is the place written on its card.
  const QString text = pdfText(printedTo);
  EXPECT_TRUE(squeezed(text).startsWith(QStringLiteral("КЛАСИРАНЕ ЗА ЖИЛИЩНО НАСТАНЯВАНЕ НА ГР.ДОЛИНЕЦ ОТ 15.06.2026")));
  // The group printed on the line is the one the place line states.
  int lines = 0;
  // Captures the place, the reg number and the one-digit group from each detail line; the reg
  // number is used to look up that card's committed place.
  static const QRegularExpression detail(QStringLiteral("^(\\d+) (\\d+) Титуляр \\d+ (\\d) "));
  for (const QString &line : text.split(QLatin1Char('\n'))) {
    const auto m = detail.match(squeezed(line));
    if (!m.hasMatch()) continue;
    ++lines;
    const auto [classInfo, notes] = committedPlace(m.captured(2).toInt());
    // The stored text must start with the printed place, the date and the printed group, so what
    // is written matches what was on paper.
    EXPECT_TRUE(classInfo.startsWith(m.captured(1) + QStringLiteral("-о място от 15.06.2026 - Група ") +
                                     m.captured(3) + QStringLiteral(" от ")))
        << line.toStdString() << " / " << classInfo.toStdString();
    // The two committed fields hold the same text.
    EXPECT_EQ(notes, classInfo);
  }
  EXPECT_EQ(lines, 40);
  // The list is back on the same ranking.
  EXPECT_EQ(dm->MainQuery.recordCount(), 40);
  EXPECT_EQ(form->tabs()->tabText(form->tabs()->currentIndex()), QStringLiteral("Класиране"));
}

TEST_F(PrintTest, CardHeldElsewhereRecordsNothingAndTheListStays) {
  // The fixture's transaction is committed first so the other connection works on the same data.
  dm->Transaction.commit();
  Elsewhere other(reg.path);
  // The other connection changes card 7 and stays open, so card 7 is in use elsewhere when the
  // places are written.
  other.run(QStringLiteral("update RGS_CARD set NOTES = 'отворен другаде' where REG_NUM = 7"));
  Dialogs::queueAnswer(true);
  listCommand([](TRankingPreview *p) { p->aPrint->trigger(); });
  ASSERT_EQ(Dialogs::shown().size(), 2);
  EXPECT_EQ(Dialogs::shown()[0].text, kQuestion);
  // The error names card 7 and starts its text with that sentence and a line break; further detail
  // may follow.
  EXPECT_TRUE(Dialogs::shown()[1].text.startsWith(QStringLiteral(
      "Местата не са записани: картон с рег. номер 7 се променя на друго работно място. Опитайте отново.\n")))
      << Dialogs::shown()[1].text.toStdString();
  EXPECT_EQ(Dialogs::shown()[1].icon, Dialogs::Icon::Error);
  // The grid shows the ranking, not rows the list no longer has.
  ASSERT_TRUE(dm->MainQuery.active());
  // The grid still shows 40 filled rows after the failed write.
  EXPECT_EQ(form->grid()->model()->rowCount(), 40);
  EXPECT_FALSE(form->grid()->model()->index(0, 1).data().toString().isEmpty());
  form->Refresh();
  // After a refresh no card has a place, not even those other than card 7, so the write is all or
  // nothing.
  EXPECT_FALSE(anyPlaceWritten());
}

TEST_F(PrintTest, PrintedThenNoOrSavedAsPdfThenNoChangesNothing) {
  // Answering no keeps the printout but records nothing.
  Dialogs::queueAnswer(false);
  listCommand([](TRankingPreview *p) { p->aPrint->trigger(); });
  EXPECT_TRUE(QFile::exists(printedTo));
  EXPECT_EQ(Dialogs::lastText(), kQuestion);

  // Saved as PDF from the preview, under a name without its extension.
  Dialogs::clearShown();
  // First the save dialog's answer, a path without extension, then no for the question.
  Dialogs::queueAnswer(profile.filePath(QStringLiteral("класиране")));
  Dialogs::queueAnswer(false);
  listCommand([](TRankingPreview *p) { p->aPdf->trigger(); });
  ASSERT_EQ(Dialogs::shown().size(), 2);
  EXPECT_EQ(Dialogs::shown()[0].kind, QStringLiteral("saveFile"));
  EXPECT_EQ(Dialogs::shown()[1].text, kQuestion);
  // The saved file gets the .pdf extension and holds the full report.
  EXPECT_TRUE(squeezed(pdfText(profile.filePath(QStringLiteral("класиране.pdf"))))
                  .contains(QStringLiteral("Класирани са 40 семейства")));
  EXPECT_FALSE(anyPlaceWritten());

  // Cancelling the file dialog leaves the preview open; closing it asks nothing.
  Dialogs::clearShown();
  // An empty answer cancels the save dialog; the preview stays open until it is rejected, and only
  // the file dialog is recorded.
  Dialogs::queueAnswer(QVariant());
  listCommand([](TRankingPreview *p) {
    p->aPdf->trigger();
    p->reject();
  });
  EXPECT_EQ(Dialogs::shown().size(), 1);
  EXPECT_FALSE(PrintForm().printed);
}

// A4 landscape unless the print dialog chose another paper; then that one,
// still landscape, every row on it with the foot at its bottom.
TEST_F(PrintTest, PagesAreLaidOutOnTheChosenPaper) {
  // With no paper chosen, the PDF export is A4 landscape.
  Dialogs::queueAnswer(profile.filePath(QStringLiteral("a4.pdf")));
  Dialogs::queueAnswer(false);
  listCommand([](TRankingPreview *p) { p->aPdf->trigger(); });
  EXPECT_EQ(pdfPageSize(profile.filePath(QStringLiteral("a4.pdf"))), QStringLiteral("842 x 595 pts (A4)"));

  for (const auto &[paper, size] : {std::pair{QPageSize::A4, QStringLiteral("842 x 595 pts (A4)")},
                                    std::pair{QPageSize::Letter, QStringLiteral("792 x 612 pts (letter)")},
                                    std::pair{QPageSize::A3, QStringLiteral("1191 x 842 pts (A3)")}}) {
    const auto chosen = TRankingPreview::choosePrinter;
    // The wrapper sets the paper size, then calls the saved hook, which still directs output to
    // the PDF; paper is copied into the lambda by the init-capture.
    TRankingPreview::choosePrinter = [&, paper = paper](QPrinter &p, QWidget *w) {
      p.setPageSize(QPageSize(paper));
      return chosen(p, w);
    };
    Dialogs::clearShown();
    Dialogs::queueAnswer(false);
    listCommand([](TRankingPreview *p) { p->aPrint->trigger(); });
    // The hook is put back after each run, so the wrappers do not pile up.
    TRankingPreview::choosePrinter = chosen;
    EXPECT_EQ(pdfPageSize(printedTo), size);
    const QString text = squeezed(pdfText(printedTo));
    EXPECT_TRUE(text.contains(QStringLiteral("Класирани са 40 семейства"))) << size.toStdString();
    // Forty rows take two pages on A4 and Letter but fit on one A3 page, as the count of feet
    // shows.
    EXPECT_EQ(text.count(QStringLiteral("Проверил:_________")), paper == QPageSize::A3 ? 1 : 2) << size.toStdString();
  }
}

TEST_F(PrintTest, TitleFromTheSettingsFileOrTheLastOneWhenItCannotBeRead) {
  // The header and footer are written to the settings file the main window reads.
  IniFile ini(SettingsFilePath());
  ASSERT_TRUE(ini.writeString(QStringLiteral("User"), QStringLiteral("pageheader"), QStringLiteral("КЛАСИРАНЕ ОТ")));
  ASSERT_TRUE(ini.writeString(QStringLiteral("User"), QStringLiteral("pagefooter"), QStringLiteral("Подпис:")));
  Dialogs::queueAnswer(false);
  listCommand([](TRankingPreview *p) { p->aPrint->trigger(); });
  QString page = squeezed(pdfText(printedTo));
  EXPECT_TRUE(page.startsWith(QStringLiteral("КЛАСИРАНЕ ОТ 15.06.2026 стр.1"))) << page.left(60).toStdString();
  EXPECT_TRUE(page.endsWith(QStringLiteral("Подпис:")));

  // The settings file turns into a folder: the message, then the same texts.
  ASSERT_TRUE(QFile::remove(SettingsFilePath()));
  // A folder in place of the settings file makes it unreadable.
  ASSERT_TRUE(QDir().mkdir(SettingsFilePath()));
  Dialogs::clearShown();
  Dialogs::queueAnswer(false);
  listCommand([](TRankingPreview *p) { p->aPrint->trigger(); });
  // The first dialog is the settings error naming the path, the second the question; the printout
  // keeps the title read the previous time.
  ASSERT_EQ(Dialogs::shown().size(), 2);
  EXPECT_EQ(Dialogs::shown()[0].text, QStringLiteral("Файлът с настройки '") + SettingsFilePath() +
                                          QStringLiteral("' не може да бъде отворен или редактиран!"));
  page = squeezed(pdfText(printedTo));
  EXPECT_TRUE(page.startsWith(QStringLiteral("КЛАСИРАНЕ ОТ 15.06.2026"))) << page.left(60).toStdString();
}

TEST_F(PrintTest, OnAnyOtherTabTheCommandExportsInsteadOfPrinting) {
  // Any tab other than the ranking tab turns the list command into the column export.
  form->tabs()->setCurrentIndex(0);
  QString title;
  // The export dialog is found by its name and rejected; nothing is asked or printed.
  zvtest::onModal<QDialog>(
      [&](QDialog *export_) {
        title = export_->windowTitle();
        export_->reject();
      },
      QStringLiteral("frmSaveRep"));
  form->tbSpravkaClick();
  EXPECT_EQ(title, QStringLiteral("Избор на колони за запис"));
  EXPECT_TRUE(Dialogs::shown().isEmpty());
  EXPECT_FALSE(QFile::exists(printedTo));
}

// ------------------------------------------------------------ zv-admin

class AdminRankingTest : public RankingFixture {
 protected:
  void SetUp() override {
    RankingFixture::SetUp();
    // Clearing the fixed clock makes expected dates and points follow the real clock, as the child
    // process does.
    zv::setNow(std::nullopt);  // as the other process sees it
  }
  // zv-admin with this test's settings folder; its exit code.
  int run(const QStringList &args, QString *out, QString *err = nullptr) {
    // USERPROFILE points the child to this test's settings folder; QT_QPA_PLATFORM is removed so
    // the inherited value does not reach the child.
    AdminEnv env;
    env.add.insert(QStringLiteral("USERPROFILE"), profile.path());
    env.remove << QStringLiteral("QT_QPA_PLATFORM");  // the command sets it when it paints
    const AdminRun r = admin(args, QByteArray(), env);
    if (out) *out = r.out;
    if (err) *err = r.err;
    return r.code;
  }
};

TEST_F(AdminRankingTest, PrintsTheRankingAndRecordsThePlaces) {
  // Card 9, in group 0, is not listed in the output below.
  connect();
  addCard(7, 1, 1, yearsAgo(3), 9, zv::fromQDate(QDate(2020, 2, 1)), QVariant(),
          QStringLiteral("Иван Петров  "));
  addCard(8, 2, 1, yearsAgo(9), 9, QVariant(), QVariant(), QStringLiteral("  Мария Иванова"));
  // Card 8 gets codes with no text in NOM: its printed group column is empty, while its recorded
  // place names group 9.
  addCard(9, 0, 1, yearsAgo(9));
  // A group code without a text in NOM.
  exec(QStringLiteral("update RGS_CARD set GRUPA = 8, GROUP1 = 9 where REG_NUM = 8"));
  // Committing on disconnect lets the child process see the new cards.
  dm->disconnectCommitting();

  const QString db = reg.path, pdf = profile.filePath(QStringLiteral("класиране.pdf"));
  QString out, err;
  ASSERT_EQ(run({QStringLiteral("ranking"), QStringLiteral("--database"), db, QStringLiteral("--pdf"), pdf}, &out, &err),
            0)
      << err.toStdString();
  const QString today = zv::dateText(zv::today());
  const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The output is the order clause, one line per family and the count.
  ASSERT_EQ(lines.size(), 4) << out.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("order by GRUPA,POINTS DESC,REGDATE,KIDS DESC,ONLY_PARENT,N_INVALIDS DESC,"
                                     "YOUNG_FAMILY,HARD_LIFE,KIDS_AGE DESC"));
  // zv-admin runs on the real clock: points are the whole years since registration.
  const QString reg7 = zv::dateText(yearsAgo(3)), reg8 = zv::dateText(yearsAgo(9));
  const int y7 = zv::RegistrationYears(yearsAgo(3), zv::now()), y8 = zv::RegistrationYears(yearsAgo(9), zv::now());
  // Trailing spaces of a name are dropped, but leading ones are kept, as card 8 shows.
  EXPECT_EQ(lines[1], QStringLiteral("1\t7\tИван Петров\t2\tул. \"Шипка\" № 7\t0\t%1\t%2\t01.02.2020").arg(y7).arg(reg7));
  // With no group date given, card 8's group date equals its registration date.
  EXPECT_EQ(lines[2], QStringLiteral("2\t8\t  Мария Иванова\t\tул. \"Шипка\" № 8\t0\t%1\t%2\t%2").arg(y8).arg(reg8));
  EXPECT_EQ(lines[3], QStringLiteral("Класирани са 2 семейства"));
  EXPECT_TRUE(err.contains(QStringLiteral("Попълване на данните: 0%"))) << err.toStdString();
  EXPECT_TRUE(squeezed(pdfText(pdf)).contains(QStringLiteral("Класирани са 2 семейства")));
  EXPECT_TRUE(squeezed(pdfText(pdf)).startsWith(QStringLiteral("КЛАСИРАНЕ ЗА ЖИЛИЩНО НАСТАНЯВАНЕ НА ГР.ДОЛИНЕЦ ОТ ") + today));
  EXPECT_EQ(committedPlace(7).first, QString());  // not without --write-places

  const QString listing = out;
  ASSERT_EQ(run({QStringLiteral("ranking"), QStringLiteral("--write-places"), QStringLiteral("--database"), db}, &out,
                &err),
            0);
  // Writing places does not change standard output; the count of written places goes to standard
  // error.
  EXPECT_EQ(out, listing);  // the count goes to standard error only
  EXPECT_TRUE(err.endsWith(QStringLiteral("Местата са записани: 2\n"))) << err.toStdString();
  EXPECT_EQ(committedPlace(7).first,
            QStringLiteral("1-о място от %1 - Група 2 от 01.02.2020, Подгрупа: Няма").arg(today));
  EXPECT_EQ(committedPlace(8).first,
            QStringLiteral("2-о място от %1 - Група 9 от %2, Подгрупа: Няма").arg(today, reg8));

  // While a recording is under way elsewhere, a second one is refused and
  // writes nothing.
  {
    Elsewhere other(db);
    // Another connection holds the places-recording lock for the whole block, so the second
    // writing run exits with 1 and the busy text.
    zv::TakeRegisterLock(other.db, other.tr, zv::kPlacesRecording, QStringLiteral("Друг служител"));
    EXPECT_EQ(run({QStringLiteral("ranking"), QStringLiteral("--write-places"), QStringLiteral("--database"), db}, &out,
                  &err),
              1);
    EXPECT_TRUE(err.contains(zv::kPlacesBusyText)) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("Местата са записани")));
  }
  // Each card's notes contain one place entry, so the refused run appended nothing.
  EXPECT_EQ(committedPlace(7).second.count(QStringLiteral("място от")), 1);
  EXPECT_EQ(committedPlace(8).second.count(QStringLiteral("място от")), 1);
}

TEST_F(AdminRankingTest, BadArgumentsAndFailures) {
  QString out, err;
  const QString usage = QStringLiteral("usage: zv-admin ranking --database PATH [--write-places [--user NAME]] [--pdf FILE]\n");
  // No options, --database without a value, an unknown option and an extra argument each give exit
  // code 2, usage on standard error and nothing on standard output.
  for (const QStringList &args : {QStringList{QStringLiteral("ranking")},
                                  QStringList{QStringLiteral("ranking"), QStringLiteral("--database")},
                                  QStringList{QStringLiteral("ranking"), QStringLiteral("--database"), reg.path,
                                              QStringLiteral("--places")},
                                  QStringList{QStringLiteral("ranking"), QStringLiteral("--database"), reg.path,
                                              QStringLiteral("extra")}}) {
    EXPECT_EQ(run(args, &out, &err), 2) << args.join(' ').toStdString();
    EXPECT_TRUE(err.endsWith(usage)) << err.toStdString();
    EXPECT_TRUE(out.isEmpty());
  }
  // A database file that does not exist gives exit code 1 and the message naming it.
  EXPECT_EQ(run({QStringLiteral("ranking"), QStringLiteral("--database"), profile.filePath(QStringLiteral("none.fdb"))},
                &out, &err),
            1);
  EXPECT_EQ(err, QStringLiteral("Няма картотека в %1: създайте я със zv-admin create\n")
                     .arg(profile.filePath(QStringLiteral("none.fdb"))));
  // A PDF path under a missing folder makes the command fail with exit code 1.
  EXPECT_EQ(run({QStringLiteral("ranking"), QStringLiteral("--database"), reg.path, QStringLiteral("--pdf"),
                 profile.filePath(QStringLiteral("no/folder/r.pdf"))},
                &out, &err),
            1);
  EXPECT_TRUE(err.contains(QStringLiteral("не може да бъде записан"))) << err.toStdString();
}

}  // namespace
