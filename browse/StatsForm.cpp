/*
 * Shows a register list's figures in a modal dialog and passes them to the report code for
 * printing, PDF and Excel. ShowRegisterStats counts the figures under a busy cursor, then builds a
 * TStatsForm that keeps its own caption, date and stats. The constructor lays out a heading, the
 * totals and, for each table from StatsTables, a read-only grid beside its bar chart in a scroll
 * area. Each export button hands the stored caption, date and stats to a StatsReport function and
 * shows any failure in an error message.
 */
#include "StatsForm.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include "DataModule.h"
#include "BusyCursor.h"
#include "Dialogs.h"
#include "StatsReport.h"

namespace {

// Builds one read-only grid per statistics table, one row per line: text, count and percentage.
// The percentage uses total as its base, which the form passes as the card count, so with 40 cards
// a line of 10 shows PercentText(10, 40).
QTableWidget *makeTable(const zv::StatsTable &t, int total, QWidget *parent) {
  auto *w = new QTableWidget(static_cast<int>(t.lines.size()), 3, parent);
  w->setHorizontalHeaderLabels({t.heading, QStringLiteral("Брой"), QStringLiteral("%")});
  w->verticalHeader()->hide();
  w->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w->setSelectionBehavior(QAbstractItemView::SelectRows);
  int row = 0;
  for (const zv::StatsLine &l : t.lines) {
    auto *text = new QTableWidgetItem(l.text);
    text->setToolTip(l.text);
    w->setItem(row, 0, text);
    for (const auto &[col, text] : {std::pair{1, QString::number(l.count)}, std::pair{2, zv::PercentText(l.count, total)}}) {
      auto *item = new QTableWidgetItem(text);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      w->setItem(row, col, item);
    }
    ++row;
  }
  w->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  w->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  w->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  // One line a row, long texts cut; the whole table shows without a scroll
  // bar of its own up to 12 lines.
  w->setWordWrap(false);
  w->verticalHeader()->setDefaultSectionSize(w->fontMetrics().height() + 6);
  // The height fits at most 12 rows. With a font 14 pixels high each row is 20, so a 30-line table
  // gets header + 240 + frames + 2 and scrolls inside, while a 3-line table shrinks to header + 60
  // + frames + 2.
  const int rows = std::min(12, w->rowCount());
  w->setFixedHeight(w->horizontalHeader()->sizeHint().height() + rows * w->verticalHeader()->defaultSectionSize() +
                    2 * w->frameWidth() + 2);
  w->setMinimumWidth(380);
  return w;
}

}  // namespace

// The default choice runs a modal print dialog on the given printer; replacing this function
// changes how PrintClick picks its printer.
std::function<bool(QPrinter &, QWidget *)> TStatsForm::choosePrinter = [](QPrinter &printer, QWidget *parent) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
};

TStatsForm::TStatsForm(const QString &caption, zv::TDate date, zv::RegisterStats stats, QWidget *parent)
    : QDialog(parent), caption_(caption), date_(date), stats_(std::move(stats)) {
  setObjectName(QStringLiteral("StatsForm"));
  setWindowTitle(QStringLiteral("Статистика"));
  auto *v = new QVBoxLayout(this);
  lbCaption = new QLabel(zv::StatsHeading(caption_, date_), this);
  lbCaption->setObjectName(QStringLiteral("lbCaption"));
  QFont big = lbCaption->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.2);
  lbCaption->setFont(big);
  lbCaption->setWordWrap(true);
  v->addWidget(lbCaption);
  lbTotals = new QLabel(QStringLiteral("Картони: %1     Членове: %2").arg(stats_.cards).arg(stats_.members), this);
  lbTotals->setObjectName(QStringLiteral("lbTotals"));
  v->addWidget(lbTotals);

  auto *scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  auto *body = new QWidget(scroll);
  auto *bv = new QVBoxLayout(body);
  // Each table gets a group box with its title, where the grid and the chart share the row in a 2
  // to 3 width ratio.
  for (const zv::StatsTable &t : zv::StatsTables(stats_)) {
    auto *box = new QGroupBox(t.title, body);
    auto *h = new QHBoxLayout(box);
    QTableWidget *table = makeTable(t, stats_.cards, box);
    tables << table;
    h->addWidget(table, 2, Qt::AlignTop);
    // The chart view takes ownership of the chart MakeStatsChart creates, so the chart goes with
    // the box.
    auto *chart = new QChartView(zv::MakeStatsChart(t), box);
    chart->setRenderHint(QPainter::Antialiasing);
    // The minimum height grows 26 pixels per line over a base of 70 and never drops below 150: 3
    // lines give 150, 8 lines give 278.
    chart->setMinimumHeight(std::max(150, 70 + 26 * static_cast<int>(t.lines.size())));
    chart->setMinimumWidth(460);
    h->addWidget(chart, 3);
    bv->addWidget(box);
  }
  scroll->setWidget(body);
  v->addWidget(scroll, 1);

  auto *buttons = new QHBoxLayout;
  btPrint = new QPushButton(QStringLiteral("Печат..."), this);
  btPdf = new QPushButton(QStringLiteral("PDF..."), this);
  btExcel = new QPushButton(QStringLiteral("Excel..."), this);
  btClose = new QPushButton(QStringLiteral("Затвори"), this);
  btPrint->setObjectName(QStringLiteral("btPrint"));
  btPdf->setObjectName(QStringLiteral("btPdf"));
  btExcel->setObjectName(QStringLiteral("btExcel"));
  btClose->setObjectName(QStringLiteral("btClose"));
  buttons->addWidget(btPrint);
  buttons->addWidget(btPdf);
  buttons->addWidget(btExcel);
  buttons->addStretch(1);
  buttons->addWidget(btClose);
  v->addLayout(buttons);
  connect(btPrint, &QPushButton::clicked, this, &TStatsForm::PrintClick);
  connect(btPdf, &QPushButton::clicked, this, &TStatsForm::PdfClick);
  connect(btExcel, &QPushButton::clicked, this, &TStatsForm::ExcelClick);
  connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
  resize(1100, 800);
}

void TStatsForm::PrintClick() {
  QPrinter printer(QPrinter::HighResolution);
  // The layout is set before the dialog so it opens on portrait A4 with 15 mm margins. It is set
  // again afterwards so the report is painted on that layout, whatever the dialog left on the
  // printer.
  zv::SetStatsPageLayout(printer);
  // An empty choosePrinter, or a cancelled choice, ends the click with nothing printed.
  if (!choosePrinter || !choosePrinter(printer, this)) return;
  zv::SetStatsPageLayout(printer);
  int pages = 0;
  {
    // The busy cursor lives in its own block so the normal cursor is back before any error message
    // appears.
    BusyCursor busy;
    pages = zv::PaintStatsReport(printer, caption_, date_, stats_);
  }
  // PaintStatsReport returns -1 when the printer cannot be painted on or a new page fails; any
  // page count means success.
  if (pages < 0)
    Dialogs::message(QStringLiteral("Статистиката не може да бъде отпечатана."), QStringLiteral("Грешка"),
                     Dialogs::Icon::Error);
}

void TStatsForm::PdfClick() {
  QString path = Dialogs::saveFile(QStringLiteral("Запис на статистиката като PDF"),
                                   QDir::home().filePath(QStringLiteral("статистика.pdf")),
                                   QStringLiteral("PDF файлове (*.pdf)"), QStringLiteral("pdf"));
  if (path.isEmpty()) return;
  QString error;
  bool written = false;
  {
    BusyCursor busy;
    written = zv::WriteStatsPdf(path, caption_, date_, stats_, &error);
  }
  // On failure WriteStatsPdf fills error with a text naming the file, and it is shown as is.
  if (!written) Dialogs::message(error, QStringLiteral("Грешка"), Dialogs::Icon::Error);
}

void TStatsForm::ExcelClick() {
  QString path = Dialogs::saveFile(QStringLiteral("Запис на статистиката в Excel"),
                                   QDir::home().filePath(QStringLiteral("статистика.xls")),
                                   QStringLiteral("Excel файлове (*.xls)"), QStringLiteral("xls"));
  if (path.isEmpty()) return;
  QString error;
  if (!zv::WriteStatsXls(path, caption_, date_, stats_, &error))
    Dialogs::message(error, QStringLiteral("Грешка"), Dialogs::Icon::Error);
}

namespace zv {

void ShowRegisterStats(QWidget *parent, const QString &caption) {
  // The figures come from the rows of the main list query plus member counts read through the data
  // module's database and transaction, counted as of today.
  TDataModule1 &dm = *DataModule1;
  RegisterStats stats;
  {
    BusyCursor busy;
    stats = CountRegisterStats(CardFactsOfList(dm.List.query()), ReadMemberCounts(dm.Database, dm.Transaction),
                               today(), RegisterCodeText());
  }
  TStatsForm form(caption, today(), std::move(stats), parent);
  form.exec();
}

}  // namespace zv
