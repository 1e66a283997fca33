/*
 * A dialog that lists the published rankings newest first, compares two of them with
 * zv::ComparePublished and shows every card that moved. rankings_ stays oldest first while the
 * table shows it reversed. CompareClick fills a_, b_ and moves_, and report() reads them for
 * printing and PDF. compared() is true once a comparison has set B, and it enables the output
 * buttons. chosenChanged keeps the buttons and the status line in step with the selection after
 * each change and after each comparison.
 */
#include "PublishedForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "DataModule.h"
#include "BusyCursor.h"
#include "Dialogs.h"
#include "Print.h"
#include "RankingReport.h"

namespace {

// Items are selectable and enabled but never editable; a numeric cell is right-aligned so its
// digits line up.
QTableWidgetItem *cell(const QString &text, bool number = false) {
  auto *item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// The column count comes from the headings. Whole rows are selected and nothing is editable, so
// callers only add items and pick a selection mode.
QTableWidget *table(QWidget *parent, const char *name, const QStringList &headings) {
  auto *t = new QTableWidget(0, static_cast<int>(headings.size()), parent);
  t->setObjectName(QString::fromLatin1(name));
  t->setHorizontalHeaderLabels(headings);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->verticalHeader()->hide();
  t->setAlternatingRowColors(true);
  t->setTabKeyNavigation(false);  // Tab goes on to the next control
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}



}  // namespace

// The selectionChanged connection is made before LoadRankings, so its preselection of the two
// newest updates the buttons by itself. The explicit chosenChanged at the end covers zero or one
// ranking, where nothing is selected and no signal fires.
TPublishedForm::TPublishedForm(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PublishedForm"));
  setWindowTitle(QStringLiteral("Публикувани класирания"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  resize(1000, 700);

  lbHint = new QLabel(QStringLiteral("Изберете две класирания (Ctrl + щракване или Shift + стрелка) и натиснете "
                                     "„Сравни“: показват се картоните с променено място и причината."),
                      this);
  lbHint->setWordWrap(true);
  lvRankings = table(this, "lvRankings",
                     {QStringLiteral("№"), QStringLiteral("Дата и час"), QStringLiteral("Потребител"),
                      QStringLiteral("Семейства")});
  lvRankings->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvRankings->horizontalHeader()->setStretchLastSection(false);
  lvRankings->setMaximumHeight(220);
  bCompare = new QPushButton(QStringLiteral("&Сравни"), this);
  bCompare->setObjectName(QStringLiteral("bCompare"));
  lbMoves = new QLabel(this);
  lbMoves->setObjectName(QStringLiteral("lbMoves"));
  lbMoves->setWordWrap(true);
  lvMoves = table(this, "lvMoves",
                  {QStringLiteral("Рег. №"), QStringLiteral("Име на титуляра"), QStringLiteral("Място в A"),
                   QStringLiteral("Място в B"), QStringLiteral("Промяна"), QStringLiteral("Причина")});
  lvMoves->setSelectionMode(QAbstractItemView::SingleSelection);
  lvMoves->resizeColumnsToContents();
  bPrint = new QPushButton(QStringLiteral("&Печат..."), this);
  bPrint->setObjectName(QStringLiteral("bPrint"));
  bPdf = new QPushButton(QStringLiteral("Запис като P&DF..."), this);
  bPdf->setObjectName(QStringLiteral("bPdf"));
  bClose = new QPushButton(QStringLiteral("&Затвори"), this);
  bClose->setObjectName(QStringLiteral("bClose"));

  auto *top = new QHBoxLayout;
  top->addWidget(lvRankings, 1);
  auto *side = new QVBoxLayout;
  side->addWidget(bCompare);
  side->addStretch(1);
  top->addLayout(side);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bPrint);
  buttons->addWidget(bPdf);
  buttons->addWidget(bClose);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lbHint);
  layout->addLayout(top);
  layout->addWidget(lbMoves);
  layout->addWidget(lvMoves, 1);
  layout->addLayout(buttons);

  connect(bCompare, &QPushButton::clicked, this, [this] { Dialogs::guarded([this] { CompareClick(); }); });
  connect(bPrint, &QPushButton::clicked, this, &TPublishedForm::PrintClick);
  connect(bPdf, &QPushButton::clicked, this, &TPublishedForm::PdfClick);
  connect(bClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(lvRankings->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TPublishedForm::chosenChanged);
  // Activating a row in the rankings compares only when exactly two rows are chosen; otherwise it
  // does nothing.
  connect(lvRankings, &QAbstractItemView::activated, this, [this] {
    if (bCompare->isEnabled()) bCompare->click();
  });
  // Enter in a list never closes the window: in the rankings it compares.
  for (QPushButton *b : {bCompare, bPrint, bPdf, bClose}) b->setAutoDefault(false);

  LoadRankings();
  chosenChanged();
}

// Without the data module the list stays empty and shows the "no published rankings" text. Table
// row r shows rankings_[size-1-r]: with three rankings, row 0 shows index 2, the newest.
void TPublishedForm::LoadRankings() {
  rankings_.clear();
  if (DataModule1) rankings_ = zv::PublishedRankings(DataModule1->Database, DataModule1->Transaction);
  lvRankings->setRowCount(static_cast<int>(rankings_.size()));
  // Newest first.
  for (int row = 0; row < lvRankings->rowCount(); ++row) {
    const zv::PublishedRanking &r = rankings_[rankings_.size() - 1 - static_cast<size_t>(row)];
    lvRankings->setItem(row, 0, cell(QString::number(r.number), true));
    lvRankings->setItem(row, 1, cell(zv::PublishedAtText(r.at)));
    lvRankings->setItem(row, 2, cell(r.user));
    lvRankings->setItem(row, 3, cell(QString::number(r.rows), true));
  }
  lvRankings->resizeColumnsToContents();
  lvRankings->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  if (rankings_.empty()) {
    lbMoves->setText(QStringLiteral("Няма публикувани класирания: класиране се публикува, когато след отпечатването "
                                    "му местата се запишат в картоните."));
  } else if (rankings_.size() >= 2) {
    // The two newest chosen: the question asked most often.
    QAbstractItemModel *m = lvRankings->model();
    // NoUpdate moves the current index to the top row without touching the selection. The select
    // call then picks rows 0 and 1 across every column, so selectedRows() counts both.
    lvRankings->selectionModel()->setCurrentIndex(m->index(0, 0), QItemSelectionModel::NoUpdate);
    lvRankings->selectionModel()->select(QItemSelection(m->index(0, 0), m->index(1, m->columnCount() - 1)),
                                         QItemSelectionModel::ClearAndSelect);
  }
}

void TPublishedForm::chosenChanged() {
  // The count is of fully selected rows, and Compare needs exactly two.
  const int chosen = static_cast<int>(lvRankings->selectionModel()->selectedRows().size());
  bCompare->setEnabled(chosen == 2);
  bPrint->setEnabled(compared());
  bPdf->setEnabled(bPrint->isEnabled());
  // Once a comparison has run, the status line keeps its summary instead of the selection hint.
  if (!rankings_.empty() && !compared())
    lbMoves->setText(chosen == 2 ? QStringLiteral("Натиснете „Сравни“.")
                                 : QStringLiteral("Изберени класирания: %1 от 2.").arg(chosen));
}

void TPublishedForm::CompareClick() {
  QList<int> numbers;
  // The ranking numbers are read from column 0, so the order of clicking does not matter. Sorting
  // makes the lower number A: choosing 7 and then 3 compares 3 with 7.
  for (const QModelIndex &i : lvRankings->selectionModel()->selectedRows())
    numbers << lvRankings->item(i.row(), 0)->text().toInt();
  if (numbers.size() != 2 || !DataModule1) return;
  std::sort(numbers.begin(), numbers.end());
  {
    BusyCursor busy;
    std::optional<zv::RankingComparison> c =
        zv::ComparePublished(DataModule1->Database, DataModule1->Transaction, numbers[0], numbers[1]);
    // When either ranking is not found, the earlier results and the table stay as they were. The
    // busy cursor ends with the block on this return too.
    if (!c) return;
    a_ = std::move(c->a);
    b_ = std::move(c->b);
    moves_ = std::move(c->moves);
  }
  // Clearing to zero rows first drops every old item before the table is sized for the new moves.
  lvMoves->setRowCount(0);
  lvMoves->setRowCount(static_cast<int>(moves_.size()));
  for (int row = 0; row < lvMoves->rowCount(); ++row) {
    const zv::RankingMove &m = moves_[static_cast<size_t>(row)];
    lvMoves->setItem(row, 0, cell(m.regNum, true));
    lvMoves->setItem(row, 1, cell(m.name));
    lvMoves->setItem(row, 2, cell(zv::PlaceText(m.placeA), true));
    lvMoves->setItem(row, 3, cell(zv::PlaceText(m.placeB), true));
    lvMoves->setItem(row, 4, cell(zv::MoveChangeText(m), true));
    lvMoves->setItem(row, 5, cell(m.reason));
  }
  lvMoves->resizeColumnsToContents();
  lbMoves->setText(QStringLiteral("A: %1,  B: %2.  %3")
                       .arg(zv::PublishedRankingTitle(a_), zv::PublishedRankingTitle(b_),
                            zv::ChangedPlacesText(static_cast<int>(moves_.size()))));
  // compared() is now true, so this call enables Print and PDF and leaves the summary text in
  // place.
  chosenChanged();
  if (!moves_.empty()) lvMoves->selectRow(0);
}

// The footer is the ranking print form's, so the moves printout ends like the ranking printout.
zv::TableReport TPublishedForm::report() const {
  return zv::MovesReport(a_, b_, moves_, PrintForm().texts.foot);
}

void TPublishedForm::PrintClick() {
  if (!compared()) return;
  QPrinter printer(QPrinter::HighResolution);
  // The ranking page layout is set before the printer is chosen so the choice starts from it. It
  // is set again afterwards with the page size the user picked. No chooser, or a cancelled one,
  // prints nothing.
  zv::SetRankingPageLayout(printer);
  if (!TRankingPreview::choosePrinter || !TRankingPreview::choosePrinter(printer, this)) return;
  zv::SetRankingPageLayout(printer, printer.pageLayout().pageSize());
  int pages = 0;
  {
    BusyCursor busy;
    pages = zv::PaintTableReport(printer, report());
  }
  // A negative page count means painting failed; zero or more pages need no message.
  if (pages < 0)
    Dialogs::message(QStringLiteral("Промените в класирането не могат да бъдат отпечатани."), QStringLiteral("Грешка"),
                     Dialogs::Icon::Error);
}

void TPublishedForm::PdfClick() {
  if (!compared()) return;
  QString path = Dialogs::saveFile(
      QStringLiteral("Запис на промените в класирането като PDF"),
      QDir::home().filePath(QStringLiteral("промени-в-класирането-%1-%2.pdf").arg(a_.number).arg(b_.number)),
      QStringLiteral("PDF файлове (*.pdf)"), QStringLiteral("pdf"));
  if (path.isEmpty()) return;
  // A name typed without an extension gets ".pdf": "промени" is written as "промени.pdf".
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  QString error;
  bool written = false;
  {
    BusyCursor busy;
    written = zv::WriteTableReportPdf(path, report(), &error);
  }
  if (!written) Dialogs::message(error, QStringLiteral("Грешка"), Dialogs::Icon::Error);
}

// Both Return and the keypad Enter are swallowed before QDialog sees them, so neither can close
// the window. Every other key keeps its usual dialog handling, Escape included.
void TPublishedForm::keyPressEvent(QKeyEvent *e) {
  // Enter never closes the window; in the rankings' list it compares.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(e);
}
