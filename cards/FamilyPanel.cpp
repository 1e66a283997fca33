// The card window's member rows ("Семейно положение") and the member panel
// ("Добавяне на член на семейството"): every add, change, removal and holder
// exchange works on the rows only; a save stores them (CardSave.cpp).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CardWidgets.h"
#include "Dialogs.h"
#include "ViewKarton.h"
#include "TextOps.h"
#include "lbddialog.h"

using zv::MemberRow;
using zv::MemberRows;
using zv::named;

namespace {

// The caption of every refusal from AddClick and ModifyClick alike, so a change that fails reads
// as an add that failed.
const QString kAddError = QStringLiteral("Грешка при добавяне");
// Eight headings in column order; row(), setRow() and the samples in sizeFamilyColumns() all index
// the same eight positions.
const QStringList kHeadings{QStringLiteral("Тип"),
                            QStringLiteral("Име"),
                            QStringLiteral("ЕГН"),
                            QStringLiteral("Соц.група"),
                            QStringLiteral("Допълнителни бележки"),
                            QStringLiteral("Процент на инвалидност"),
                            QStringLiteral("Валидно до (дата)"),
                            QStringLiteral("Експертно решение на ТЕЛК")};

// The width a heading needs on at most two lines, broken at a blank.
int twoLineWidth(const QFontMetrics &fm, const QString &text) {
  // Starts from the text on one line, then tries a break at each blank and keeps the narrowest
  // wider half. Example with equal-width letters w: "ab cd ef" is 8w whole, 5w broken after "ab"
  // and 5w after "cd", so 5w.
  int best = fm.horizontalAdvance(text);
  for (qsizetype i = text.indexOf(QLatin1Char(' ')); i > 0; i = text.indexOf(QLatin1Char(' '), i + 1))
    best = qMin(best, qMax(fm.horizontalAdvance(text.left(i)), fm.horizontalAdvance(text.mid(i + 1))));
  return best;
}

}  // namespace

// ====================================================================== layout

void TViewKart::buildFamilyPanel(QWidget *tab, QVBoxLayout *tabLayout) {
  // Every control is made with the window as owner; adding it to a layout then moves it under the
  // layout's widget.
  const zv::ControlMaker make{this};
  const auto edit = [&make](const char *name) { return make.edit(name); };
  const auto button = [&make](const char *name, const QString &text) { return make.button(name, text); };
  const auto label = [&make](const QString &text) { return make.label(text); };

  gbFamily = named(new QGroupBox(QStringLiteral("Семейно положение"), tab), "gbFamily");
  // Eight columns and no rows; rows appear only through insertRow() and setRow(), with signals
  // blocked.
  FamilyList = named(new QTableWidget(0, 8, gbFamily), "FamilyList");
  // Read-only, whole-row and single selection: the rows change only through the member panel's
  // buttons.
  FamilyList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FamilyList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FamilyList->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab goes on to the next field; the arrow keys move between the rows.
  FamilyList->setTabKeyNavigation(false);
  // Always shown, so the scroll bar width that sizeFamilyColumns() adds to the minimum width is
  // always taken.
  FamilyList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FamilyList->verticalHeader()->hide();
  FamilyList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Fixed 17-pixel rows: a row never grows to fit a long note.
  FamilyList->verticalHeader()->setDefaultSectionSize(17);
  // Long headings go on two lines rather than being cut.
  QHeaderView *head = FamilyList->horizontalHeader();
  // Word wrap lets a heading break at a blank, which is the two-line width twoLineWidth()
  // measures.
  head->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
  head->setTextElideMode(Qt::ElideNone);
  head->setStretchLastSection(true);
  FamilyList->setHorizontalHeaderLabels(kHeadings);
  FamilyList->setMinimumHeight(130);
  FamilyCount = edit("FamilyCount");
  FamilyKids = edit("FamilyKids");
  // Both counters are four zeros wide plus 16 pixels of frame.
  for (QLineEdit *count : {FamilyCount, FamilyKids}) {
    count->setReadOnly(true);
    count->setFocusPolicy(Qt::ClickFocus);  // shown, not typed into: Tab passes by
    count->setAlignment(Qt::AlignRight);
    count->setFixedWidth(count->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
  }
  // "Show" toggles the member panel; "Button1" makes the selected row the holder.
  Show = button("Show", QStringLiteral("Скрий / Покажи"));
  Button1 = button("Button1", QStringLiteral("Промени избрания на титуляр"));
  auto *strip = new QHBoxLayout;
  strip->addWidget(label(QStringLiteral("Общ брой:")));
  strip->addWidget(FamilyCount);
  strip->addSpacing(16);
  strip->addWidget(label(QStringLiteral("Брой деца под 18 години:")));
  strip->addWidget(FamilyKids);
  strip->addStretch(1);
  strip->addWidget(Show);
  strip->addWidget(Button1);
  auto *famLayout = new QVBoxLayout(gbFamily);
  famLayout->addWidget(FamilyList, 1);
  famLayout->addLayout(strip);
  tabLayout->addWidget(gbFamily, 1);

  // Hidden until a row is picked or "Show" is pressed.
  gbFamilyMember =
      named(new QGroupBox(QStringLiteral("Добавяне на член на семейството"), tab), "gbFamilyMember");
  FirstName = edit("FirstName");
  PersonType = make.list("PersonType");
  // The type list's order is the order zv::TypeCodeOf() maps a row's type text back to.
  for (const QString &t : zv::MemberTypeTexts()) PersonType->addItem(t);
  PersonEGN = edit("PersonEGN");
  bLBD = button("bLBD", QStringLiteral("Провека в ЛБД ..."));
  // Run through Dialogs::guarded, as the add and change bodies are.
  connect(bLBD, &QPushButton::clicked, this, [this] { Dialogs::guarded([this] { bLBDClick(); }); });
  cbSocGrupa = make.list("cbSocGrupa");
  PersonNotes = edit("PersonNotes");
  proc_inv = edit("proc_inv");
  val_do = make.date("val_do");
  pojiz = named(new QCheckBox(QStringLiteral("Пожизнена"), this), "pojiz");
  re6_telk = edit("re6_telk");
  Add = button("Add", QStringLiteral("Прибавяне"));
  Modify = button("Modify", QStringLiteral("Промяна"));
  Delete = button("Delete", QStringLiteral("Премахване"));
  // Seven grid columns (0 to 6): the name and the TELK decision columns take the spare width, and
  // the buttons' row spans all seven.
  auto *mg = new QGridLayout(gbFamilyMember);
  mg->addWidget(label(QStringLiteral("Име:")), 0, 0);
  mg->addWidget(FirstName, 0, 1, 1, 3);
  mg->addWidget(label(QStringLiteral("Тип:")), 0, 4);
  mg->addWidget(PersonType, 0, 5, 1, 2);
  mg->addWidget(label(QStringLiteral("ЕГН:")), 1, 0);
  mg->addWidget(PersonEGN, 1, 1);
  mg->addWidget(bLBD, 1, 2, 1, 2);
  mg->addWidget(label(QStringLiteral("Соц. Група:")), 1, 4);
  mg->addWidget(cbSocGrupa, 1, 5, 1, 2);
  mg->addWidget(label(QStringLiteral("Допълнителни бележки:")), 2, 0);
  mg->addWidget(PersonNotes, 2, 1, 1, 6);
  // The line break keeps the label column narrow.
  mg->addWidget(label(QStringLiteral("Процент на\nинвалидност:")), 3, 0);
  mg->addWidget(proc_inv, 3, 1);
  mg->addWidget(label(QStringLiteral("Валидно до:")), 3, 2);
  mg->addWidget(val_do, 3, 3);
  mg->addWidget(pojiz, 3, 4);
  mg->addWidget(label(QStringLiteral("Експертно\nрешение на ТЕЛК:")), 3, 5);
  mg->addWidget(re6_telk, 3, 6);
  mg->setColumnStretch(1, 1);
  mg->setColumnStretch(6, 1);
  auto *mb = new QHBoxLayout;
  mb->addStretch(1);
  mb->addWidget(Add);
  mb->addWidget(Modify);
  mb->addWidget(Delete);
  mg->addLayout(mb, 4, 0, 1, 7);
  gbFamilyMember->hide();
  tabLayout->addWidget(gbFamilyMember);

  connect(Show, &QPushButton::clicked, this, &TViewKart::ShowClick);
  connect(Add, &QPushButton::clicked, this, &TViewKart::AddClick);
  connect(Modify, &QPushButton::clicked, this, &TViewKart::ModifyClick);
  connect(Delete, &QPushButton::clicked, this, &TViewKart::DeleteClick);
  connect(Button1, &QPushButton::clicked, this, &TViewKart::Button1Click);
  connect(pojiz, &QCheckBox::toggled, this, &TViewKart::pojizClick);
  // A mouse press selects the row it lands on (also the row already
  // selected); the keyboard selects by moving the current row.
  connect(FamilyList, &QTableWidget::cellPressed, this, [this](int r, int) { FamilyListSelectCell(r + 1); });
  // A mouse press also moves the current cell; the button check leaves that case to cellPressed so
  // the panel is filled once. A move inside the same row, or to no row (-1), is ignored.
  connect(FamilyList, &QTableWidget::currentCellChanged, this, [this](int r, int, int previous, int) {
    if (r >= 0 && r != previous && QApplication::mouseButtons() == Qt::NoButton) FamilyListSelectCell(r + 1);
  });
  // Run again from FormShow() once cbSocGrupa holds its entries.
  sizeFamilyColumns();
}

void TViewKart::sizeFamilyColumns() {
  // The heading labels are set again before they are measured.
  FamilyList->setHorizontalHeaderLabels(kHeadings);
  // The widths the register has always used are the least; a column is
  // widened until its heading and the longest text it can hold read whole.
  static const int least[] = {56, 238, 73, 67, 186, 64, 64, 64};
  QHeaderView *head = FamilyList->horizontalHeader();
  QFont headFont = head->font();
  // Measuring with bold is the wider case, so a plain heading also fits.
  headFont.setBold(true);  // some styles draw the headings bold
  const QFontMetrics hm(headFont);
  const QFontMetrics bm(FamilyList->font());
  // Both sides' header margin plus eight pixels.
  const int headPad = 2 * head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head) + 8;
  const int cellPad = 12;
  int total = 0;
  const auto &types = zv::MemberTypeTexts();
  // Samples of the longest text a column takes: the type names; ten digits, PersonEGN's length
  // limit; three digits, proc_inv's limit; a date in the dd.MM.yyyy form. Empty lists add nothing.
  const QList<QStringList> samples{QStringList(types.begin(), types.end()),
                                   {},
                                   {QStringLiteral("8888888888")},
                                   {},
                                   {},
                                   {QStringLiteral("100")},
                                   {QStringLiteral("88.88.8888")},
                                   {}};
  for (int c = 0; c < 8; ++c) {
    // Example: column 2 starts at 73; if ten digits measure 70 pixels, 70 + 12 = 82 is the width
    // set.
    int width = qMax(least[c], twoLineWidth(hm, kHeadings[c]) + headPad);
    for (const QString &s : samples[c]) width = qMax(width, bm.horizontalAdvance(s) + cellPad);
    // The social group column takes the widest code-list entry, since its cells show cbSocGrupa
    // texts.
    if (c == zv::cellSoc) width = qMax(width, zv::widestEntry(cbSocGrupa) + cellPad);
    FamilyList->setColumnWidth(c, width);
    total += width;
  }
  // Room for a heading broken onto two lines.
  head->setMinimumHeight(2 * hm.lineSpacing() + headPad);
  // Every column in sight, without scrolling sideways.
  FamilyList->setMinimumWidth(total + FamilyList->verticalScrollBar()->sizeHint().width() + 2 * FamilyList->frameWidth());
}

// ====================================================================== member rows

int TViewKart::RowCount() const { return FamilyList->rowCount(); }

// r is 1-based; a cell with no item reads as an empty string, so a bare row reads as eight empty
// cells.
MemberRow TViewKart::row(int r) const {
  MemberRow cells;
  for (int c = 0; c < 8; ++c) {
    const QTableWidgetItem *it = FamilyList->item(r - 1, c);
    cells[static_cast<size_t>(c)] = it ? it->text() : QString();
  }
  return cells;
}

// Creates missing items as selectable and enabled but not editable; existing items only get the
// new text.
void TViewKart::setRow(int r, const MemberRow &cells) {
  for (int c = 0; c < 8; ++c) {
    QTableWidgetItem *it = FamilyList->item(r - 1, c);
    if (!it) {
      it = new QTableWidgetItem;
      it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      FamilyList->setItem(r - 1, c, it);
    }
    it->setText(cells[static_cast<size_t>(c)]);
  }
}

// Rows 1 to RowCount() in table order, the holder first.
MemberRows TViewKart::Rows() const {
  MemberRows rows;
  for (int r = 1; r <= RowCount(); ++r) rows.push_back(row(r));
  return rows;
}

// While the holder row is only a placeholder nothing is stored, and TypedState() counts no
// members, so the placeholder is not a change.
MemberRows TViewKart::MembersToStore() const { return HolderPending ? MemberRows{} : Rows(); }

// With no current row this gives 1, the holder: DeleteClick() then refuses and Button1Click() does
// nothing.
int TViewKart::SelectedRow() const { return HasSelectedRow() ? FamilyList->currentRow() + 1 : 1; }

bool TViewKart::HasSelectedRow() const {
  const int r = FamilyList->currentRow();
  return r >= 0 && r < RowCount();
}

// Rows outside 1..RowCount() are ignored. Signals are blocked so the move does not call
// FamilyListSelectCell() and refill the panel; the current column is kept, or 0 when there is
// none.
void TViewKart::selectRowQuietly(int r) {
  if (r < 1 || r > RowCount()) return;
  const QSignalBlocker quiet(FamilyList);
  FamilyList->setCurrentCell(r - 1, qMax(FamilyList->currentColumn(), 0));
}

// An empty text and a text not in the list both give -1, which leaves the list with no entry
// chosen.
int TViewKart::socGroupCode(const QString &text) const {
  if (text.isEmpty()) return -1;
  return cbSocGrupa->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// While the placeholder stands, FamilyCount keeps the "0" SetHolderPlaceholder() wrote.
void TViewKart::UpdateCounters() {
  const MemberRows rows = Rows();
  if (!HolderPending) FamilyCount->setText(QString::number(zv::MemberCount(rows, HolderPending)));
  FamilyKids->setText(QString::number(zv::CountMinorChildren(rows)));
}

// Clearing to no rows before adding one drops every old item, so the single row holds only the
// holder type.
void TViewKart::SetHolderPlaceholder() {
  {
    const QSignalBlocker quiet(FamilyList);
    FamilyList->setRowCount(0);
    FamilyList->setRowCount(1);
  }
  MemberRow placeholder;
  placeholder[zv::cellType] = zv::kHolder;
  setRow(1, placeholder);
  selectRowQuietly(1);
  FamilyCount->setText(QStringLiteral("0"));
  FamilyKids->setText(QStringLiteral("0"));
  // With this set, AddClick() goes to ModifyClick(), which writes row 1 rather than adding a
  // second row.
  HolderPending = true;
  PersonType->setCurrentIndex(0);
}

// Each row is inserted at 0-based r and then written as 1-based r + 1: the first at 0, written as
// row 1. An empty list leaves no rows and nothing selected.
void TViewKart::ShowMembers(const MemberRows &rows) {
  {
    const QSignalBlocker quiet(FamilyList);
    FamilyList->setRowCount(0);
  }
  int r = 0;
  for (const MemberRow &cells : rows) {
    {
      const QSignalBlocker quiet(FamilyList);
      FamilyList->insertRow(r);
    }
    setRow(++r, cells);
  }
  selectRowQuietly(1);
}

// ====================================================================== member panel

std::vector<TViewKart::TypedText> TViewKart::panelTexts() const {
  return {{QStringLiteral("Име"), FirstName->text(), FirstName},
          {QStringLiteral("ЕГН"), PersonEGN->text(), PersonEGN},
          {QStringLiteral("Допълнителни бележки"), PersonNotes->text(), PersonNotes},
          {QStringLiteral("Процент на инвалидност"), proc_inv->text(), proc_inv},
          {QStringLiteral("Експертно решение на ТЕЛК"), re6_telk->text(), re6_telk}};
}

// Name, ЕГН, notes, social group and type go back into the panel; the disability boxes keep what
// they hold. After AddClick() sets SkipPanelFill, one call leaves the panel as it is and clears
// the flag.
void TViewKart::FamilyListSelectCell(int r) {
  if (r < 1 || r > RowCount()) return;
  if (!SkipPanelFill) {
    const MemberRow cells = row(r);
    FirstName->setText(cells[zv::cellName]);
    PersonEGN->setText(cells[zv::cellEgn]);
    PersonNotes->setText(cells[zv::cellNotes]);
    cbSocGrupa->setCurrentIndex(socGroupCode(cells[zv::cellSoc]));
    PersonType->setCurrentIndex(zv::TypeCodeOf(cells[zv::cellType]));
  }
  SkipPanelFill = false;
  selectRowQuietly(r);
  gbFamilyMember->setHidden(false);
}

void TViewKart::ShowClick() { gbFamilyMember->setHidden(!gbFamilyMember->isHidden()); }

// Validated as a new member against all rows, then appended as an empty row that WriteMemberRow()
// fills from the panel.
void TViewKart::AddClick() {
  if (HolderPending) {
    ModifyClick();
    return;
  }
  // Nothing is added when a text is refused or validation gives a message code other than 0.
  Dialogs::guarded([this] {
    if (RefuseUnwritable(panelTexts(), kAddError)) return;
    const zv::MemberInput in{FirstName->text(), PersonType->currentText(), PersonEGN->text()};
    const int msg = zv::ValidateMember(in, Rows(), false, SelectedRow());
    if (msg != 0) {
      Dialogs::message(zv::MemberMessage(msg), kAddError);
      return;
    }
    SkipPanelFill = true;
    {
      const QSignalBlocker quiet(FamilyList);
      FamilyList->insertRow(RowCount());
    }
    setRow(RowCount(), MemberRow{});
    WriteMemberRow(RowCount());
    Modified = true;
  });
}

// Validation treats the typed member as replacing the selected row; with the placeholder pending
// that row is 1.
void TViewKart::ModifyClick() {
  // With no row to change, what was typed is a new member rather than lost.
  if (!HolderPending && !HasSelectedRow()) {
    AddClick();
    return;
  }
  Dialogs::guarded([this] {
    if (RefuseUnwritable(panelTexts(), kAddError)) return;
    const int selected = SelectedRow();
    const zv::MemberInput in{FirstName->text(), PersonType->currentText(), PersonEGN->text()};
    const int msg = zv::ValidateMember(in, Rows(), true, selected);
    if (msg != 0) {
      Dialogs::message(zv::MemberMessage(msg), kAddError);
      return;
    }
    WriteMemberRow(selected);
    Modified = true;
  });
}

void TViewKart::WriteMemberRow(int r) {
  // Starts from the row as it is, so cells the panel does not set keep their text.
  MemberRow cells = row(r);
  cells[zv::cellType] = PersonType->currentText();
  cells[zv::cellName] = FirstName->text();
  cells[zv::cellEgn] = PersonEGN->text();
  cells[zv::cellSoc] = cbSocGrupa->currentIndex() >= 0 ? cbSocGrupa->currentText() : QString();
  cells[zv::cellNotes] = PersonNotes->text();
  // Disability data goes in only as digits; a decision number that is not
  // made of digits clears what the row held.
  const QString percent = proc_inv->text();
  const QString decision = re6_telk->text();
  // Only when both boxes hold text and the percentage is all digits is the row touched. Example:
  // "50" and "12a" clears the three cells; an empty percentage leaves them as they were.
  if (!percent.isEmpty() && !decision.isEmpty() && zv::IsAllDigits(percent)) {
    if (zv::IsAllDigits(decision)) {
      cells[zv::cellInvProc] = percent;
      cells[zv::cellInvDate] = zv::dateText(zv::fromQDate(val_do->date()));
      cells[zv::cellTelk] = decision;
    } else {
      cells[zv::cellInvProc].clear();
      cells[zv::cellInvDate].clear();
      cells[zv::cellTelk].clear();
    }
  }
  setRow(r, cells);
  // The holder row is now real, so counters and storing take in the rows.
  HolderPending = false;
  UpdateCounters();
  ClearMemberPanel();
  // Row 1 can never be removed, so Delete is enabled only with a second row.
  if (RowCount() > 1) Delete->setEnabled(true);
  Modify->setEnabled(true);
  FirstName->setFocus();  // the next member is typed in from the name
}

// Row 1, which is also what SelectedRow() gives with nothing selected, is refused.
void TViewKart::DeleteClick() {
  const int selected = SelectedRow();
  if (selected == 1) {
    Dialogs::message(QStringLiteral("Не е възможно да бъде изтрит титуляра"), QStringLiteral("Грешка при премахването"));
    return;
  }
  {
    const QSignalBlocker quiet(FamilyList);
    FamilyList->removeRow(selected - 1);
  }
  // Only the holder is left, and it cannot be removed.
  if (RowCount() == 1) Delete->setEnabled(false);
  Modified = true;
  UpdateCounters();
  ClearMemberPanel();
}

// Swaps row 1 and the selected row: the chosen member becomes the holder and the old holder takes
// its place. Example: row 3 typed as wife becomes the holder, and the old holder goes to row 3
// typed as husband; any type but husband or wife gives kOther.
void TViewKart::Button1Click() {
  const int selected = SelectedRow();
  if (selected == 1) return;
  MemberRow holder = row(1);
  MemberRow chosen = row(selected);
  const QString chosenType = chosen[zv::cellType];
  if (chosenType == zv::kHusband)
    holder[zv::cellType] = zv::kWife;
  else if (chosenType == zv::kWife)
    holder[zv::cellType] = zv::kHusband;
  else
    holder[zv::cellType] = zv::kOther;
  chosen[zv::cellType] = zv::kHolder;
  setRow(1, chosen);
  setRow(selected, holder);
  Modified = true;
}

// Index -1 leaves both lists with no entry. Unchecking pojiz, when it was checked, runs
// pojizClick() through its toggled signal.
void TViewKart::ClearMemberPanel() {
  PersonType->setCurrentIndex(-1);
  cbSocGrupa->setCurrentIndex(-1);
  for (QLineEdit *e : {FirstName, PersonEGN, PersonNotes, proc_inv, re6_telk}) e->clear();
  val_do->setDate(zv::toQDate(zv::now()));
  pojiz->setChecked(false);
}

void TViewKart::bLBDClick() {
  // The lookup gets the ЕГН, the card's notes and the member's notes; no result leaves every field
  // as it was.
  const std::optional<zv::LbdCopy> copy =
      CheckInPopulationRegister(PersonEGN->text(), mNotes->toPlainText(), PersonNotes->text(), this);
  if (!copy) return;
  // Only what the copy changes is set, as if the clerk had typed it.
  if (copy->memberName) FirstName->setText(*copy->memberName);
  if (copy->cardAddress) ebAdress->setText(*copy->cardAddress);
  if (copy->addressDate) dtAdress->setDate(*copy->addressDate);
  if (copy->cardNotes) mNotes->setPlainText(*copy->cardNotes);
  if (copy->memberNotes) PersonNotes->setText(*copy->memberNotes);
}

// Checked locks the date box at today plus 3000 years; unchecked unlocks it at today.
void TViewKart::pojizClick() {
  const QDate today = zv::toQDate(zv::now());
  if (pojiz->isChecked()) {
    val_do->setEnabled(false);
    val_do->setDate(today.addYears(3000));
  } else {
    val_do->setEnabled(true);
    val_do->setDate(today);
  }
}
