/*
 * A dialog that lists members whose stored name differs from the population register's name for
 * the same EGN, and replaces the stored name of one chosen member. A show from the program (not
 * from the window system) runs Compare. Compare resets the grid, calls zv::FindNameDifferences and
 * fills one row per difference. The Save button and a double click both go through bSaveClick,
 * which calls zv::ReplaceStoredName for the current row and then calls Compare again. bSave's
 * enabled state is the shared flag telling whether there is any listed difference to replace.
 */
#include "LBDNames.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "DataModule.h"
#include "Dialogs.h"
#include "Fb.h"
#include "LbdCompare.h"
#include "Progress.h"

// Set by the first form constructed and cleared only by that form's destructor.
TLbdNamesForm *LbdNamesForm = nullptr;

namespace {
// Starting pixel widths of the number, EGN, stored-name and register-name columns; the last column
// stretches in any case.
const int kWidths[] = {20, 86, 246, 257};

// Cells are selectable and enabled but lack ItemIsEditable, so no cell can be edited even apart
// from the table's NoEditTriggers; the table owns each item once it is set.
QTableWidgetItem *cell(const QString &text) {
  auto *item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}
}  // namespace

TLbdNamesForm::TLbdNamesForm(QWidget *parent) : QDialog(parent) {
  // A second form leaves the global pointing at the first one.
  if (!LbdNamesForm) LbdNamesForm = this;
  setObjectName(QStringLiteral("LbdNamesForm"));
  setWindowTitle(QStringLiteral("Имена от Локална База Данни Население"));
  setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowContextHelpButtonHint);
  setSizeGripEnabled(true);
  setMinimumSize(338, 136);

  // Starts with one row so that ResetGrid always has row 0 to fill.
  slNames = new QTableWidget(1, 4, this);
  slNames->setObjectName(QStringLiteral("slNames"));
  slNames->setHorizontalHeaderLabels(
      {QStringLiteral("#"), QStringLiteral("ЕГН"), QStringLiteral("Име от базата дани"), QStringLiteral("Име от ЛБД")});
  slNames->setEditTriggers(QAbstractItemView::NoEditTriggers);
  slNames->setSelectionBehavior(QAbstractItemView::SelectRows);
  slNames->setSelectionMode(QAbstractItemView::SingleSelection);
  slNames->verticalHeader()->hide();
  slNames->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows have a fixed height of the font height plus 6 pixels.
  slNames->verticalHeader()->setDefaultSectionSize(slNames->fontMetrics().height() + 6);
  slNames->horizontalHeader()->setHighlightSections(false);
  for (int c = 0; c < 4; ++c) slNames->setColumnWidth(c, kWidths[c]);
  slNames->horizontalHeader()->setStretchLastSection(true);
  // The slot ignores the clicked row and column and acts on the table's current row.
  connect(slNames, &QTableWidget::cellDoubleClicked, this, &TLbdNamesForm::slNamesDblClick);

  bSave = new QPushButton(QStringLiteral("Запис"), this);
  bSave->setObjectName(QStringLiteral("bSave"));
  // Stays disabled until Compare has listed at least one difference.
  bSave->setEnabled(false);
  bExit = new QPushButton(QStringLiteral("Изход"), this);
  bExit->setObjectName(QStringLiteral("bExit"));
  Label1 = new QLabel(QStringLiteral("Двойно щракване върху име или бутонът „запис“ заменя името в базата данни "
                                     "на програмата с името от ЛБД."),
                      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  // Enter alone never replaces a name: the clerk presses "Запис" or double-clicks.
  bSave->setAutoDefault(false);
  bExit->setAutoDefault(false);
  connect(bSave, &QPushButton::clicked, this, &TLbdNamesForm::bSaveClick);
  connect(bExit, &QPushButton::clicked, this, &QDialog::reject);

  auto *side = new QVBoxLayout;
  side->addWidget(bSave);
  side->addWidget(bExit);
  side->addSpacing(8);
  side->addWidget(Label1);
  side->addStretch(1);
  auto *sidePanel = new QWidget(this);
  sidePanel->setLayout(side);
  sidePanel->setFixedWidth(150);

  auto *root = new QHBoxLayout(this);
  // Stretch factor 1 gives the table all extra width, because the side panel has a fixed width.
  root->addWidget(slNames, 1);
  root->addWidget(sidePanel);
  resize(820, 420);
  // Runs last because it needs both slNames and bSave to exist.
  ResetGrid();
}

TLbdNamesForm::~TLbdNamesForm() {
  if (LbdNamesForm == this) LbdNamesForm = nullptr;
}

void TLbdNamesForm::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  // Spontaneous shows come from the window system, for example when a minimised window is
  // restored, so they do not rescan the whole member table.
  if (!e->spontaneous()) Dialogs::guarded([this] { Compare(); });
}

void TLbdNamesForm::ResetGrid() {
  // One empty row; its running number stays as it was.
  slNames->setRowCount(1);
  for (int c = 1; c < 4; ++c) slNames->setItem(0, c, cell(QString()));
  if (!slNames->item(0, 0)) slNames->setItem(0, 0, cell(QString()));
  // Undoes any widening that an earlier Compare made for long lists.
  slNames->setColumnWidth(0, kWidths[0]);
  // With only the empty row, a double click reaches bSaveClick but replaces nothing.
  bSave->setEnabled(false);
}

void TLbdNamesForm::Compare() {
  ResetGrid();
  std::vector<zv::NameDifference> found;
  found = zv::FindNameDifferences(DataModule1->Database, DataModule1->Transaction, &zv::ProgramProgress());
  if (found.empty()) {
    // On an empty result the single empty row stays and bSave stays disabled.
    Dialogs::message(zv::NoNameDifferencesText(), QStringLiteral("Греша"), Dialogs::Icon::Error);
    return;
  }
  // Repaints suspended while thousands of rows may be filled, then repainted once.
  slNames->setUpdatesEnabled(false);
  slNames->setRowCount(static_cast<int>(found.size()));
  for (int r = 0; r < static_cast<int>(found.size()); ++r) {
    const zv::NameDifference &d = found[static_cast<size_t>(r)];
    slNames->setItem(r, 0, cell(QString::number(r + 1)));
    slNames->setItem(r, 1, cell(d.egn));
    slNames->setItem(r, 2, cell(d.storedName));
    slNames->setItem(r, 3, cell(d.registerName));
  }
  // The running numbers are never cut off, however long the list.
  const int numberWidth =
      slNames->fontMetrics().horizontalAdvance(QString::number(found.size())) + 2 * slNames->style()->pixelMetric(
                                                                                       QStyle::PM_FocusFrameHMargin) + 8;
  slNames->setColumnWidth(0, std::max(kWidths[0], numberWidth));
  slNames->setUpdatesEnabled(true);
  // Makes the first row current, so Save works at once without a click.
  slNames->setCurrentCell(0, 0);
  bSave->setEnabled(true);
}

void TLbdNamesForm::bSaveClick() {
  Dialogs::guarded([this] {
    // The isEnabled check blocks a replace when the list is empty, because a double click on the
    // empty row still reaches here.
    if (bSave->isEnabled()) {
      const int r = slNames->currentRow();
      const QTableWidgetItem *egn = r >= 0 ? slNames->item(r, 1) : nullptr;
      // A false result means the EGN is no longer in the member table or the register; no message
      // is shown, but the list is still rebuilt.
      if (egn && zv::ReplaceStoredName(*DataModule1, egn->text()))
        Dialogs::message(QStringLiteral("Името е променено!"), QStringLiteral("Потвърждение"),
                         Dialogs::Icon::Information);
    }
    // The replaced name now equals the register name, so the rebuilt list no longer shows that
    // member, and the first row becomes current again.
    Compare();
  });
}

void TLbdNamesForm::slNamesDblClick() { bSaveClick(); }
