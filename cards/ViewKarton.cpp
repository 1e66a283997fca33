// The card window: its layout, opening, loading, closing and notes. The
// member rows and panel are in FamilyPanel.cpp, storing in CardSave.cpp.
#include "ViewKarton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "CardNotes.h"
#include "CardWidgets.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "NomForm.h"
#include "Published.h"
#include "frmNotes.h"
#include "TextOps.h"
#include "lbddialog.h"

// The first window made registers itself here; the destructor clears it only when it is this one.
TViewKart *ViewKart = nullptr;

using zv::MemberRow;
using zv::MemberRows;
using zv::named;

namespace {

const QString kCaptionView = QStringLiteral("Разглеждане/промяна на рег.картон");
const QString kCaptionNew = QStringLiteral("Картотекиране на рег. картон");
// LoadCard() puts the minimum years in place of "%d" by plain text replacement.
const QString kAddressHint = QStringLiteral(
    "* Не можете да впишете картон в картотеката при регистрация на адрес по-малко от %d години");

QDate qdate(zv::TDate d) { return zv::toQDate(d); }

}  // namespace

// ====================================================================== window

TViewKart::TViewKart(QWidget *parent) : QDialog(parent) {
  // buildLayout() makes every box the next three calls use, so it must run first.
  if (!ViewKart) ViewKart = this;
  setObjectName(QStringLiteral("ViewKart"));
  buildLayout();
  limitToColumnWidths();
  connectFieldEdits();
  setFieldOrder();
}

void TViewKart::limitToColumnWidths() {
  // Each box takes no more than its column holds, so that the server never
  // refuses a save for a text too long. Numbers stay within an INTEGER.
  const std::pair<QLineEdit *, int> widths[] = {
      {ebRegNum, 9},      // RGS_CARD.REG_NUM
      {doctxt, 25},       // DOC_IDTXT
      {ebGot, 100},       // GOT_HOUSE
      {ebCheck, 100},     // CHECK_NAME
      {ebAdress, 100},    // ADRESS
      {ebLCond, 150},     // L_CONDITIONS
      {ebIncome, 20},     // INCOME
      {ebDeals, 150},     // DEALS
      {ebAssets, 150},    // ASSETS
      {dek_id, 30},       // LASTDEK_ID
      {pr, 9},            // PROT_ID
      {FirstName, 100},   // RGS_PERSON.NAME
      {PersonEGN, 10},    // EGN
      {PersonNotes, 200}, // NOTES
      {proc_inv, 3},      // INV_PROC, a percentage
      {re6_telk, 40},     // TELK_NUM
  };
  for (const auto &[box, width] : widths) box->setMaxLength(width);
}

TViewKart::~TViewKart() {
  if (ViewKart == this) ViewKart = nullptr;
}

void TViewKart::buildLayout() {
  setWindowTitle(kCaptionNew);
  // Modal: while it is open the rest of the program takes no input.
  setModal(true);
  auto *root = new QVBoxLayout(this);
  buildTopStrip(root);

  PageControl1 = named(new QTabWidget(this), "PageControl1");
  root->addWidget(PageControl1, 1);
  // Tab "Общи": the family and the member panel, then the ranking details
  // and the address, each across the whole tab.
  auto *tab1 = named(new QWidget, "TabSheet1");
  auto *tab1Layout = new QVBoxLayout(tab1);
  buildFamilyPanel(tab1, tab1Layout);
  buildRankingGroup(tab1, tab1Layout);
  buildAddressGroup(tab1, tab1Layout);
  PageControl1->addTab(tab1, QStringLiteral("Общи"));
  buildOtherTab();
  buildHistoryTab();

  buildBottomStrip(root);
  // At least 1100 pixels wide, wider when the laid-out controls need it, and 760 high.
  resize(qMax(1100, minimumSizeHint().width()), 760);
}

void TViewKart::buildTopStrip(QVBoxLayout *root) {
  const zv::ControlMaker make{this};
  ebRegNum = make.edit("ebRegNum");
  zv::highlight(ebRegNum);
  // Enter in this box is taken by eventFilter().
  ebRegNum->installEventFilter(this);
  // Hidden for a new card by LoadNewCard().
  Load = make.button("Load", QStringLiteral("Зареждане"));
  AddDate = make.date("AddDate");
  doctxt = make.edit("doctxt");
  // Wide enough for 25 zeros, the length limitToColumnWidths() allows.
  doctxt->setMinimumWidth(doctxt->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 25);
  auto *top = new QHBoxLayout;
  top->addWidget(make.label(QStringLiteral("Регистрационен номер:")));
  top->addWidget(ebRegNum);
  top->addWidget(Load);
  top->addSpacing(12);
  top->addWidget(make.label(QStringLiteral("Дата на регистриране:")));
  top->addWidget(AddDate);
  top->addSpacing(12);
  top->addWidget(make.label(QStringLiteral("Вх. № :")));
  top->addWidget(doctxt);
  top->addStretch(1);
  root->addLayout(top);
  connect(Load, &QPushButton::clicked, this, &TViewKart::LoadClick);
}

void TViewKart::buildRankingGroup(QWidget *tab, QVBoxLayout *tabLayout) {
  const zv::ControlMaker make{this};
  gbRanking = named(new QGroupBox(QStringLiteral("Особености при класиране"), tab), "gbRanking");
  cbGroup = make.list("cbGroup");
  zv::highlight(cbGroup);
  dtGrupaDate = make.date("dtGrupaDate");
  cbsubGroup = make.list("cbsubGroup");
  zv::highlight(cbsubGroup);
  cbStatus = make.list("cbStatus");
  ebGot = make.edit("ebGot");
  HardLife = named(new QCheckBox(QStringLiteral("  Тежки жил. усл."), this), "HardLife");
  dtCheck = make.date("dtCheck");
  ebCheck = make.edit("ebCheck");
  auto *rg = new QGridLayout(gbRanking);
  rg->addWidget(make.label(QStringLiteral("Група:")), 0, 0);
  // Left-aligned, the lists keep the width fitToEntries() gives them rather than filling the
  // column.
  rg->addWidget(cbGroup, 0, 1, Qt::AlignLeft);
  rg->addWidget(make.label(QStringLiteral("от дата:")), 0, 2);
  rg->addWidget(dtGrupaDate, 0, 3, Qt::AlignLeft);
  rg->addWidget(make.label(QStringLiteral("Подгрупа:")), 1, 0);
  rg->addWidget(cbsubGroup, 1, 1, Qt::AlignLeft);
  rg->addWidget(HardLife, 1, 2, 1, 2);
  rg->addWidget(make.label(QStringLiteral("Състояние:")), 2, 0);
  rg->addWidget(cbStatus, 2, 1, Qt::AlignLeft);
  rg->addWidget(make.label(QStringLiteral("Инф. за състоянието:")), 2, 2);
  rg->addWidget(ebGot, 2, 3);
  rg->addWidget(make.label(QStringLiteral("Проверка на място:")), 3, 0);
  rg->addWidget(dtCheck, 3, 1, Qt::AlignLeft);
  rg->addWidget(make.label(QStringLiteral("Проверил:")), 3, 2);
  rg->addWidget(ebCheck, 3, 3);
  rg->setColumnStretch(1, 1);
  rg->setColumnStretch(3, 1);
  tabLayout->addWidget(gbRanking);
  connect(HardLife, &QCheckBox::clicked, this, &TViewKart::HardLifeClick);
}

void TViewKart::buildAddressGroup(QWidget *tab, QVBoxLayout *tabLayout) {
  const zv::ControlMaker make{this};
  gbAddress = named(new QGroupBox(QStringLiteral("Адресна регистрация"), tab), "gbAddress");
  ebAdress = make.edit("ebAdress");
  zv::highlight(ebAdress);
  // Room for a street, a number, a block, an entrance and a flat.
  ebAdress->setMinimumWidth(ebAdress->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 70);
  // The whole date: the day and month decide the years at the address.
  dtAdress = make.date("dtAdress");
  // The years in the text are set by LoadCard() from the nom table.
  AddressHint = named(new QLabel(kAddressHint, gbAddress), "AddressHint");
  AddressHint->setWordWrap(true);
  QFont small = AddressHint->font();
  small.setItalic(true);
  // Italic and 85% of the label's usual size.
  small.setPointSizeF(small.pointSizeF() * 0.85);
  AddressHint->setFont(small);
  auto *ag = new QGridLayout(gbAddress);
  ag->addWidget(make.label(QStringLiteral("Адрес:")), 0, 0);
  ag->addWidget(ebAdress, 0, 1);
  ag->addWidget(make.label(QStringLiteral("От дата:")), 0, 2);
  ag->addWidget(dtAdress, 0, 3);
  ag->addWidget(AddressHint, 1, 1, 1, 3);
  ag->setColumnStretch(1, 1);
  tabLayout->addWidget(gbAddress);
}

void TViewKart::buildOtherTab() {
  const zv::ControlMaker make{this};
  auto *tab2 = named(new QWidget, "TabSheet2");
  auto *tab2Layout = new QVBoxLayout(tab2);
  gbOther = named(new QGroupBox(QStringLiteral("Допълнителни данни:"), tab2), "gbOther");
  cbLData = make.list("cbLData");
  ebLCond = make.edit("ebLCond");
  cbLReason = make.list("cbLReason");
  ebIncome = make.edit("ebIncome");
  cbKart = make.list("cbKart");
  ebDeals = make.edit("ebDeals");
  ebAssets = make.edit("ebAssets");
  dek_id = make.edit("dek_id");
  dek_dat = make.date("dek_dat");
  pr = make.edit("pr");
  protDate = make.date("protDate");
  auto *og = new QGridLayout(gbOther);
  og->addWidget(make.label(QStringLiteral("Данни за жилището:")), 0, 0);
  og->addWidget(cbLData, 0, 1);
  og->addWidget(ebLCond, 0, 2, 1, 3);
  og->addWidget(make.label(QStringLiteral("Основание за обит.:")), 1, 0);
  og->addWidget(cbLReason, 1, 1);
  og->addWidget(make.label(QStringLiteral("Общ брутен годишен доход:")), 2, 0);
  og->addWidget(ebIncome, 2, 1);
  og->addWidget(make.label(QStringLiteral("евро")), 2, 2);
  og->addWidget(make.label(QStringLiteral("Картотекиран:")), 3, 0);
  og->addWidget(cbKart, 3, 1);
  og->addWidget(make.label(QStringLiteral("Сделки с недвижими имоти:")), 4, 0);
  og->addWidget(ebDeals, 4, 1, 1, 4);
  og->addWidget(make.label(QStringLiteral("Друго имущество:")), 5, 0);
  og->addWidget(ebAssets, 5, 1, 1, 4);
  og->addWidget(make.label(QStringLiteral("Последно подадена декларация ( Номер :")), 6, 0);
  og->addWidget(dek_id, 6, 1);
  og->addWidget(make.label(QStringLiteral("Дата :")), 6, 2);
  og->addWidget(dek_dat, 6, 3);
  og->addWidget(make.label(QStringLiteral(")")), 6, 4);
  og->addWidget(make.label(QStringLiteral("Протокол № :")), 7, 0);
  og->addWidget(pr, 7, 1);
  og->addWidget(protDate, 7, 3);
  og->setColumnStretch(1, 1);
  og->setColumnStretch(4, 1);
  tab2Layout->addWidget(gbOther);

  gbNotes = named(new QGroupBox(QStringLiteral("Бележки"), tab2), "gbNotes");
  mNotes = named(new QPlainTextEdit(gbNotes), "mNotes");
  mNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab leaves the notes for the next field rather than typing a tab.
  mNotes->setTabChangesFocus(true);
  // OpenCard() hides this row of the note box for a new card.
  GroupBoxNoteBut = named(new QWidget(gbNotes), "GroupBoxNoteBut");
  note_txt = named(new QLineEdit(GroupBoxNoteBut), "note_txt");
  add_note = make.button("add_note", QStringLiteral("Добави"));
  auto *nb = new QHBoxLayout(GroupBoxNoteBut);
  nb->setContentsMargins(0, 0, 0, 0);
  nb->addWidget(note_txt, 1);
  nb->addWidget(add_note);
  auto *nl = new QVBoxLayout(gbNotes);
  nl->addWidget(mNotes, 1);
  nl->addWidget(GroupBoxNoteBut);
  tab2Layout->addWidget(gbNotes, 1);
  PageControl1->addTab(tab2, QStringLiteral("Други"));
}

void TViewKart::buildHistoryTab() {
  auto *tab3 = named(new QWidget, "TabSheet3");
  auto *layout = new QVBoxLayout(tab3);
  auto *box = named(new QGroupBox(QStringLiteral("Места в публикуваните класирания"), tab3), "gbPublished");
  lvPublished = named(new QTableWidget(0, 4, box), "lvPublished");
  lvPublished->setHorizontalHeaderLabels({QStringLiteral("Класиране №"), QStringLiteral("Дата и час"),
                                          QStringLiteral("Място"), QStringLiteral("Група")});
  lvPublished->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvPublished->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvPublished->verticalHeader()->hide();
  lvPublished->setTabKeyNavigation(false);
  lvPublished->horizontalHeader()->setStretchLastSection(true);
  auto *bl = new QVBoxLayout(box);
  bl->addWidget(lvPublished);
  layout->addWidget(box);
  PageControl1->addTab(tab3, QStringLiteral("История"));
}

// Card id 0 reads nothing and shows no rows, and the title says the card was never ranked.
void TViewKart::ShowPublications(int cardId) {
  const std::vector<zv::CardPublication> places =
      cardId != 0 ? zv::CardPublications(DataModule1->Database, DataModule1->Transaction, cardId)
                  : std::vector<zv::CardPublication>{};
  lvPublished->setRowCount(static_cast<int>(places.size()));
  const auto item = [](const QString &text, bool number) {
    auto *i = new QTableWidgetItem(text);
    if (number) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
  };
  // Newest first, as the clerk asks about the last one.
  for (int row = 0; row < lvPublished->rowCount(); ++row) {
    const zv::CardPublication &p = places[places.size() - 1 - static_cast<size_t>(row)];
    bool numeric = false;
    const int code = p.group.toInt(&numeric);
    // A group that is a code within cbGroup's entries shows that entry's text, so cbGroup must be
    // filled first; any other group shows as stored.
    const QString group =
        numeric && code >= 0 && code < cbGroup->count() ? zv::CollapseSpaces(cbGroup->itemText(code)) : p.group;
    lvPublished->setItem(row, 0, item(QString::number(p.number), true));
    lvPublished->setItem(row, 1, item(zv::PublishedAtText(p.at), false));
    lvPublished->setItem(row, 2, item(QString::number(p.place), true));
    lvPublished->setItem(row, 3, item(group.trimmed(), false));
  }
  lvPublished->resizeColumnsToContents();
  // The box is not kept in a member, so it is looked up by the name buildHistoryTab() gave it.
  if (auto *box = findChild<QGroupBox *>(QStringLiteral("gbPublished")))
    box->setTitle(places.empty() ? QStringLiteral("Места в публикуваните класирания: картонът не е бил класиран")
                                 : QStringLiteral("Места в публикуваните класирания"));
}

void TViewKart::buildBottomStrip(QVBoxLayout *root) {
  const zv::ControlMaker make{this};
  DBNavigator1 = named(new QWidget(this), "DBNavigator1");
  auto *nav = new QHBoxLayout(DBNavigator1);
  nav->setContentsMargins(0, 0, 0, 0);
  nav->setSpacing(0);
  // Each tool button passes its nbt value to DBNavigator1Click().
  const auto navButton = [&](const char *name, const QString &text, const QString &tip, int which) {
    auto *b = named(new QToolButton(DBNavigator1), name);
    b->setText(text);
    b->setToolTip(tip);
    b->installEventFilter(this);  // Enter presses it, as it does a push button
    nav->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, which] { DBNavigator1Click(which); });
    return b;
  };
  nbFirst = navButton("nbFirst", QStringLiteral("|◄"), QStringLiteral("Първи"), nbtFirst);
  nbPrior = navButton("nbPrior", QStringLiteral("◄"), QStringLiteral("Предишен"), nbtPrior);
  nbNext = navButton("nbNext", QStringLiteral("►"), QStringLiteral("Следващ"), nbtNext);
  nbLast = navButton("nbLast", QStringLiteral("►|"), QStringLiteral("Последен"), nbtLast);
  OK = named(new QPushButton(QStringLiteral("Запис"), this), "OK");
  // The default button: Enter in any control that does not take it itself presses "Запис".
  OK->setDefault(true);
  // Made by ControlMaker so it takes Enter itself while focused.
  Cancel = make.button("Cancel", QStringLiteral("Изход"));
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(make.label(QStringLiteral("Преминаването на следващото поле се извършва с tab.")));
  bottom->addStretch(1);
  bottom->addWidget(DBNavigator1);
  bottom->addSpacing(12);
  bottom->addWidget(OK);
  bottom->addWidget(Cancel);
  root->addLayout(bottom);
  connect(OK, &QPushButton::clicked, this, &TViewKart::OKClick);
  connect(Cancel, &QPushButton::clicked, this, &TViewKart::CancelClick);
}

void TViewKart::setFieldOrder() {
  const QList<QWidget *> order{ebRegNum,    Load,       AddDate,     doctxt,      PageControl1, FamilyList,
                               Show,        Button1,    FirstName,   PersonType,  PersonEGN,    bLBD,
                               cbSocGrupa,  PersonNotes, proc_inv,   val_do,      pojiz,        re6_telk,
                               Add,         Modify,     Delete,      cbGroup,     dtGrupaDate,  cbsubGroup,
                               HardLife,    cbStatus,   ebGot,       dtCheck,     ebCheck,      ebAdress,
                               dtAdress,    cbLData,    ebLCond,     cbLReason,   ebIncome,     cbKart,
                               ebDeals,     ebAssets,   dek_id,      dek_dat,     pr,           protDate,
                               mNotes,      note_txt,   add_note,    nbFirst,     nbPrior,      nbNext,
                               nbLast,      OK,         Cancel};
  // Each pair puts the second control after the first, so Tab walks the list from the registration
  // number to "Изход".
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TViewKart::connectFieldEdits() {
  // Every card field marks the card as changed. The registration number is
  // left out: in a stored card it is typed to find another card.
  for (QLineEdit *e : {doctxt, ebGot, ebCheck, ebAdress, ebLCond, ebDeals, ebAssets, dek_id, pr})
    connect(e, &QLineEdit::textChanged, this, &TViewKart::CardFieldChange);
  for (QComboBox *c : {cbGroup, cbsubGroup, cbStatus, cbLData, cbLReason, cbKart})
    connect(c, &QComboBox::currentIndexChanged, this, &TViewKart::CardFieldChange);
  for (QDateEdit *d : {AddDate, dtGrupaDate, dtCheck, dtAdress, dek_dat, protDate})
    connect(d, &QDateEdit::dateChanged, this, &TViewKart::CardFieldChange);
  connect(HardLife, &QCheckBox::toggled, this, &TViewKart::CardFieldChange);
  connect(ebIncome, &QLineEdit::textChanged, this, &TViewKart::ebIncomeChange);
  connect(mNotes, &QPlainTextEdit::textChanged, this, &TViewKart::mNotesChange);
  connect(add_note, &QPushButton::clicked, this, &TViewKart::add_noteClick);
  // Double clicks reach the memo's viewport, not the memo, so the filter sits on the viewport.
  mNotes->viewport()->installEventFilter(this);
}

// Stops at the first text with a refused character: shows the message, brings up the tab holding
// its box (the first parent PageControl1 knows as a page), shows the member panel when the box is
// in it, and selects the character or row. True means refused; false, all texts pass.
bool TViewKart::RefuseUnwritable(const std::vector<TypedText> &texts, const QString &caption) {
  for (const TypedText &t : texts) {
    const std::optional<QString> refusal = zv::UnwritableFieldMessage(t.field, t.text);
    if (!refusal) continue;
    Dialogs::message(*refusal, caption);
    // Show the clerk where the character is.
    const std::optional<zv::UnwritableChar> bad = zv::FirstUnwritableChar(t.text);
    for (QWidget *p = t.box->parentWidget(); p; p = p->parentWidget()) {
      const int tab = PageControl1->indexOf(p);
      if (tab >= 0) {
        PageControl1->setCurrentIndex(tab);
        break;
      }
    }
    if (t.box == gbFamilyMember || gbFamilyMember->isAncestorOf(t.box)) gbFamilyMember->setHidden(false);
    t.box->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(t.box)) {
      line->setSelection(static_cast<int>(bad->offset), static_cast<int>(bad->ch.size()));
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(t.box)) {
      QTextCursor c = memo->textCursor();
      c.setPosition(static_cast<int>(bad->offset));
      c.setPosition(static_cast<int>(bad->offset + bad->ch.size()), QTextCursor::KeepAnchor);
      memo->setTextCursor(c);
    } else if (t.box == FamilyList) {
      selectRowQuietly(t.row);
    }
    return true;
  }
  return false;
}

// ====================================================================== opening

void TViewKart::OpenCard(int mode, bool editable, bool modal) {
  Mode = mode;
  Editable = editable;
  PageControl1->setCurrentIndex(0);
  setWindowTitle(mode != 0 ? kCaptionView : kCaptionNew);
  GroupBoxNoteBut->setHidden(mode == 0);
  if (modal)
    exec();  // the show step runs as the window appears
  else
    Dialogs::guarded([this] { FormShow(); });
}

// Only shows the program starts, not those from the window system such as restoring a minimized
// window, reload the card.
void TViewKart::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) Dialogs::guarded([this] { FormShow(); });
}

// The lists are filled before LoadCard() sets their indexes and before the columns are sized on
// cbSocGrupa's entries. A read-only card cannot be stored.
void TViewKart::FormShow() {
  const QDate today = qdate(zv::now());
  val_do->setDate(today);
  dek_dat->setDate(today);
  FillFromNom();
  sizeFamilyColumns();
  OK->setEnabled(Editable);
  if (Mode == 0) ClearCarriedFields();
  LoadCard();
}

// The fields a new card takes empty or dated today that LoadNewCard() leaves as they are.
void TViewKart::ClearCarriedFields() {
  doctxt->clear();
  ebCheck->clear();
  const QDate today = qdate(zv::today());
  for (QDateEdit *d : {dtAdress, protDate, dtCheck}) d->setDate(today);
  FamilyKids->setText(QStringLiteral("0"));
}

void TViewKart::FillFromNom() {
  zv::FillNomList(cbGroup, QStringLiteral("GROUP1"));
  zv::FillNomList(cbsubGroup, QStringLiteral("GROUP2"));
  zv::FillNomList(cbLData, QStringLiteral("LDATA"));
  zv::FillNomList(cbLReason, QStringLiteral("LREASON"));
  zv::FillNomList(cbKart, QStringLiteral("KARTFOR"));
  zv::FillNomList(cbSocGrupa, QStringLiteral("SOCGRUPA"));
  zv::FillNomList(cbStatus, QStringLiteral("STATUS"));
  // Each list as wide as its longest entry: group texts read whole.
  for (QComboBox *c : {cbGroup, cbsubGroup, cbLData, cbLReason, cbKart, cbSocGrupa, cbStatus}) zv::fitToEntries(c);
}

// ====================================================================== loading

void TViewKart::LoadCard() {
  if (Mode != 0 && OpeningCardId != 0) {
    // Opened on a card of its own, listed or not; the navigation goes on
    // from the list's current row.
    const int id = OpeningCardId;
    OpeningCardId = 0;
    LoadCard(id);
    return;
  }
  // A new card loads as id 0.
  LoadCard(Mode != 0 ? DataModule1->MainQuery.fieldByName(QStringLiteral("CARD_ID")).asInteger() : 0);
}

void TViewKart::LoadCard(int cardId) {
  TDataModule1 &dm = *DataModule1;

  zv::Query &q = dm.TempQuery;
  q.close();
  q.SQL = QStringList{QStringLiteral("select n, counter from nom where n in (0, 3) order by n")};
  q.open();
  // Defaults kept when nom has no row 0 or 3. Example: a row 0 counter of 41 gives a new card the
  // number 42.
  LastRegNum = 1;
  MinAddressYears = 0;
  for (q.first(); !q.eof(); q.next()) {
    const int n = q.fieldByName(QStringLiteral("N")).asInteger();
    const int counter = q.fieldByName(QStringLiteral("COUNTER")).asInteger();
    if (n == 0) LastRegNum = counter;
    if (n == 3) MinAddressYears = counter;
  }
  q.close();
  AddressHint->setText(QString(kAddressHint).replace(QStringLiteral("%d"), QString::number(MinAddressYears)));

  // The panel keeps nothing of the previous card's members.
  for (QLineEdit *e : {proc_inv, re6_telk, PersonEGN, FirstName, PersonNotes}) e->clear();
  gbFamilyMember->hide();

  // Modified and LoadedState are set after all boxes are filled, so loading itself counts as no
  // change.
  if (Mode != 0)
    LoadStoredCard(cardId);
  else
    LoadNewCard();
  Modified = false;
  LoadedState = TypedState();
}

void TViewKart::LoadStoredCard(int cardId) {
  DBNavigator1->setHidden(false);
  Load->setHidden(false);
  CardId = cardId;
  // The code lists go along to the loader.
  const zv::LoadedCard loaded = zv::CardStore(CodeLists()).load(CardId);
  const zv::CardRecord &c = loaded.card;
  Origin = loaded.origin;
  LoadedRegNum = c.regNum;

  ShowMembers(c.members);
  Modify->setEnabled(true);
  if (RowCount() == 0) {
    // A stored card without members gets the holder row a new card has: the
    // first member typed in fills it, by "Прибавяне" or "Промяна" alike.
    SetHolderPlaceholder();
    Delete->setEnabled(false);
  } else {
    HolderPending = false;
    UpdateCounters();
    Delete->setEnabled(true);
    PersonType->setCurrentIndex(0);
  }

  // A date the card does not have shows today; the registration and group
  // dates then keep what the box showed.
  const auto dateOrToday = [](zv::TDate d) { return qdate(d == 0 ? zv::today() : d); };
  if (c.regDate != 0) AddDate->setDate(qdate(c.regDate));
  zv::setTextAtStart(ebAdress, c.address);
  zv::setTextAtStart(doctxt, c.entryNumber);
  pr->setText(c.protocolNumber);
  protDate->setDate(dateOrToday(c.protocolDate));
  zv::setTextAtStart(dek_id, c.declarationNumber);
  dek_dat->setDate(dateOrToday(c.declarationDate));
  dtAdress->setDate(dateOrToday(c.addressDate));
  // No income leaves the box empty.
  ebIncome->setText(c.income ? zv::CurrencyText(*c.income) : QString());
  ebRegNum->setText(c.regNum);
  cbGroup->setCurrentIndex(c.group);
  cbsubGroup->setCurrentIndex(c.subGroup);
  if (c.groupDate != 0) dtGrupaDate->setDate(qdate(c.groupDate));
  cbLReason->setCurrentIndex(c.occupancyReason);
  cbLData->setCurrentIndex(c.housingData);
  cbKart->setCurrentIndex(c.registeredAs);
  cbStatus->setCurrentIndex(c.status);
  zv::setTextAtStart(ebLCond, c.housingConditions);
  zv::setTextAtStart(ebDeals, c.deals);
  zv::setTextAtStart(ebAssets, c.assets);
  zv::setTextAtStart(ebGot, c.statusInfo);
  zv::setTextAtStart(ebCheck, c.checkedBy);
  mNotes->setPlainText(c.notes);
  // The history compares with what the clerk was shown.
  SnapshotCardFields();
  HardLife->setChecked(c.hardLife);
  cbGroup->setFocus();
  dtCheck->setDate(dateOrToday(c.checkDate));
  ShowPublications(CardId);
}

void TViewKart::LoadNewCard() {
  SetHolderPlaceholder();
  // Modify and Delete stay off until the holder is written; WriteMemberRow() turns Modify on.
  Modify->setEnabled(false);
  Delete->setEnabled(false);
  CardId = 0;

  const QDate today = qdate(zv::today());
  AddDate->setDate(today);
  dtGrupaDate->setDate(today);
  dek_dat->setDate(today);

  for (QLineEdit *e : {ebAdress, pr, dek_id, proc_inv, re6_telk, PersonEGN, FirstName, ebLCond, ebDeals, ebAssets, ebGot})
    e->clear();
  mNotes->clear();
  Origin = zv::CardOrigin();
  ebIncome->setText(QStringLiteral("0"));

  // One past the last number the nom table holds.
  ebRegNum->setText(QString::number(LastRegNum + 1));

  // The first entry, or none when a list is empty.
  for (QComboBox *c : {cbKart, cbLReason, cbLData, cbStatus, cbSocGrupa}) c->setCurrentIndex(c->count() > 0 ? 0 : -1);
  HardLife->setChecked(false);

  DBNavigator1->setHidden(true);
  Load->setHidden(true);
  ShowPublications(0);
  ebRegNum->setFocus();  // a new card is typed in from the top
}

// ---- by registration number, and the navigator

void TViewKart::ebRegNumKeyDown() {
  // Only a stored card, mode 1, is looked up by its number.
  if (Mode == 1) LoadClick();
}

void TViewKart::LoadClick() {
  Dialogs::guarded([this] {
    // Any card of the register, listed or not, is found by number.
    const int wanted = zv::WholeNumberOrThrow(ebRegNum->text());
    // Any card of the register, listed or not.
    const std::optional<int> found = zv::FindCardByNumber(wanted);
    if (!found) {
      Dialogs::message(QStringLiteral("Не същетсвува запис с този регистрационен номер"), QStringLiteral("Грешка"));
      // The number typed is replaced by the loaded card's own.
      ebRegNum->setText(LoadedRegNum);
      return;
    }
    // The number typed to find another card is not this card's number: the
    // card on screen is offered for storing under its own.
    if (Modified) ebRegNum->setText(LoadedRegNum);
    // Declining the store offer's checks keeps the current card on screen.
    if (!OfferToStore()) return;
    SelectListedCard(*found);
    LoadCard(*found);
  });
}

// Moves the list's cursor to the card's row when the list holds it; an unlisted card leaves the
// cursor where it was.
void TViewKart::SelectListedCard(int cardId) {
  zv::Query &mq = DataModule1->MainQuery;
  for (int r = 0; r < mq.recordCount(); ++r) {
    const QVariant v = mq.value(r, QStringLiteral("CARD_ID"));
    if (v.isValid() && !v.isNull() && v.toInt() == cardId) {
      mq.setRecNo(r);
      return;
    }
  }
}

// Any unsaved change is offered for storing first; a failed store leaves the card and the cursor
// as they were.
void TViewKart::DBNavigator1Click(int button) {
  Dialogs::guarded([this, button] {
    if (!OfferToStore()) return;
    zv::Query &mq = DataModule1->MainQuery;
    const int n = mq.recordCount();
    switch (button) {
      case nbtFirst: mq.first(); break;
      case nbtPrior: mq.prior(); break;
      case nbtNext:
        // recNo() is 0-based, so the last record is n - 1 and "next" does not move past it.
        if (mq.recNo() < n - 1) mq.next();
        break;
      case nbtLast: mq.last(); break;
      default: break;
    }
    // Reads CARD_ID of the row the cursor now stands on.
    LoadCard();
  });
}

// ====================================================================== closing

QStringList TViewKart::TypedState() const {
  // One text per field, then the member count and every cell, so comparing two of these shows any
  // change. Lists enter by index and dates in ISO form.
  QStringList s;
  // A stored card's number is typed to find another card, not to change it.
  if (Mode == 0) s << ebRegNum->text();
  for (const QLineEdit *e : {doctxt, ebGot, ebCheck, ebAdress, ebLCond, ebIncome, ebDeals, ebAssets, dek_id, pr})
    s << e->text();
  for (const QComboBox *c : {cbGroup, cbsubGroup, cbStatus, cbLData, cbLReason, cbKart})
    s << QString::number(c->currentIndex());
  for (const QDateEdit *d : {AddDate, dtGrupaDate, dtCheck, dtAdress, dek_dat, protDate})
    s << d->date().toString(Qt::ISODate);
  s << QString::number(HardLife->isChecked()) << zv::MemoText(mNotes);
  const MemberRows rows = MembersToStore();
  s << QString::number(rows.size());
  for (const MemberRow &r : rows) s << QStringList(r.begin(), r.end());
  return s;
}

// A read-only card never has unsaved changes.
bool TViewKart::Unsaved() const { return Editable && TypedState() != LoadedState; }

// True lets the caller go on: nothing changed, the clerk declined, or the store succeeded. False
// keeps the card on screen.
bool TViewKart::OfferToStore() {
  if (!Unsaved()) return true;
  if (!Dialogs::ask(QStringLiteral("Искате ли да запазите промените върху картона"), QStringLiteral("Потвърждение")))
    return true;
  return StoreChecked();
}

// reject() ends in done(), which asks about storing.
void TViewKart::CancelClick() { reject(); }

void TViewKart::done(int r) {
  // Esc, "Изход" and the window's close button all come here.
  if (!FormClose()) return;
  QDialog::done(r);
}

bool TViewKart::FormClose() {
  bool leave = false;
  // leave stays false unless OfferToStore() returns true.
  Dialogs::guarded([this, &leave] { leave = OfferToStore(); });
  if (!leave) return false;  // the typing stays on screen to be put right
  Dialogs::guarded([] {
    TDataModule1 &dm = *DataModule1;
    dm.Cards.close();
    dm.Person.close();
    dm.TempQuery.close();
    // The list's query is left open for the register list.
    if (!dm.MainQuery.active()) dm.MainQuery.open();
  });
  return true;
}

bool TViewKart::eventFilter(QObject *obj, QEvent *e) {
  if (obj == mNotes->viewport() && e->type() == QEvent::MouseButtonDblClick) {
    mNotesDblClick();
    // In other modes the double click goes on to the memo as usual.
    return Mode == 1;  // the notes window took the double click
  }
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // A new card passes Enter on, so it presses the default button.
      if (obj == ebRegNum && Mode == 1) {
        ebRegNumKeyDown();
        return true;
      }
      // A navigator button takes Enter itself rather than leaving it to "Запис".
      if (auto *nav = qobject_cast<QToolButton *>(obj); nav && nav->parentWidget() == DBNavigator1) {
        nav->click();
        return true;
      }
    }
  }
  return QDialog::eventFilter(obj, e);
}

// ====================================================================== fields

void TViewKart::CardFieldChange() { Modified = true; }
void TViewKart::ebIncomeChange() { Modified = true; }
void TViewKart::mNotesChange() { Modified = true; }
void TViewKart::HardLifeClick() {}

// ====================================================================== notes

void TViewKart::add_noteClick() {
  // An empty note adds nothing.
  if (note_txt->text().isEmpty()) return;
  // The memo text is read with MemoText() so non-breaking spaces survive the rewrite.
  mNotes->setPlainText(zv::StampedMemoText(zv::MemoText(mNotes), note_txt->text()));
}

void TViewKart::mNotesDblClick() {
  if (Mode != 1) return;
  // A new window for every opening; it puts its text back into mNotes as it
  // closes.
  TfrmuNotes notes(mNotes, this);
  notes.exec();
}
