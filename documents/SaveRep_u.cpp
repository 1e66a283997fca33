/*
 * Lets the clerk pick, order and tick the columns of a grid, type a title and a footer, choose a
 * document kind and write the main list to a file. SaveRep gathers the grid's visible columns in
 * on-screen order into ColumnEntry values, builds the window and runs it modally. The window keeps
 * entries_ as the one source of truth and rebuilds the CLB list from it after every change, while
 * TColumnList only asks for moves through moveRequested. Saved views, loaded for the login name
 * and listed under a key built from the grid's names, retick and reorder entries_. Save_SBClick
 * turns the ticked entries into captions and fields, writes through WriteExportFile while pumping
 * events, logs the export and closes the window.
 */
#include "SaveRep_u.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "DataModule.h"
#include "Dialogs.h"
#include "Session.h"

namespace {
const QString kNone = QStringLiteral("Няма");
const QString kDefaultSize = QStringLiteral("По подразбиране");
const QString kSaved = QStringLiteral("Файлът е записан успешно") + QStringLiteral(".");
}  // namespace

// A replaceable hook; by default it asks the desktop to open the file by its local URL, and a
// false result makes Save_SBClick show the saved message instead.
std::function<bool(const QString &)> TfrmSaveRep::openDocument = [](const QString &path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

// ------------------------------------------------------------ column list

void TColumnList::mousePressEvent(QMouseEvent *e) {
  QListWidget::mousePressEvent(e);
  // A drag may start only from a left press that leaves a current row; the base class runs first
  // so the pressed row is already current.
  pressed_ = e->button() == Qt::LeftButton && currentRow() >= 0;
  dragging_ = false;
  pressAt_ = e->position().toPoint();
}

void TColumnList::mouseMoveEvent(QMouseEvent *e) {
  // The drag begins once the pointer has travelled the platform's start-drag distance, measured as
  // Manhattan length; from then on the base class no longer sees moves, so the selection does not
  // follow the pointer.
  if (pressed_ && !dragging_ &&
      (e->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
    dragging_ = true;
    viewport()->setCursor(Qt::DragMoveCursor);
  }
  if (!dragging_) QListWidget::mouseMoveEvent(e);
}

void TColumnList::mouseReleaseEvent(QMouseEvent *e) {
  // Both flags are cleared before anything else, so every release ends the gesture.
  const bool drop = dragging_;
  pressed_ = dragging_ = false;
  if (!drop) {
    QListWidget::mouseReleaseEvent(e);
    return;
  }
  viewport()->unsetCursor();
  const QModelIndex under = indexAt(e->position().toPoint());
  const int from = currentRow();
  // A drop on empty space gives -1, which MoveEntry turns into position 0.
  const int on = under.isValid() ? under.row() : -1;
  // Dropping an item on its own row asks for nothing.
  if (from >= 0 && on != from) emit moveRequested(from, on);
}

void TColumnList::keyPressEvent(QKeyEvent *e) {
  const int row = currentRow();
  // Ctrl+Up and Ctrl+Down move the current entry one place; at the top or bottom edge, and for
  // every other key, the base class handles the key as usual.
  if ((e->modifiers() & Qt::ControlModifier) && row >= 0) {
    if (e->key() == Qt::Key_Up && row > 0) {
      emit moveRequested(row, row - 1);
      return;
    }
    if (e->key() == Qt::Key_Down && row + 1 < count()) {
      emit moveRequested(row, row + 1);
      return;
    }
  }
  QListWidget::keyPressEvent(e);
}

// ------------------------------------------------------------ window

TfrmSaveRep::TfrmSaveRep(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSaveRep"));
  setWindowTitle(QStringLiteral("Избор на колони за запис"));
  // The window is owned by SaveRep's unique_ptr, so closing must not delete it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(820, 600);

  const auto button = [this](const char *name, const QString &caption) {
    auto *b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
  };
  const auto picture = [this](const char *name, QStyle::StandardPixmap pixmap, const QString &hint) {
    auto *b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(style()->standardIcon(pixmap));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
  };

  SelectAll_SB = button("SelectAll_SB", QStringLiteral("Избор на всички"));
  DeselectAll_SB = button("DeselectAll_SB", QStringLiteral("Отказ на всички"));
  InvertSel_SB = button("InvertSel_SB", QStringLiteral("Обратно "));
  InvertSel_SB->setToolTip(QStringLiteral("Избира елементите които не избрани"));
  Quit_SB = picture("Quit_SB", QStyle::SP_DialogCloseButton, QStringLiteral("Изход"));
  Label1 = new QLabel(QStringLiteral("Записани изгледи"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  cbSavedViews = new QComboBox(this);
  cbSavedViews->setObjectName(QStringLiteral("cbSavedViews"));
  cbSavedViews->setMinimumContentsLength(22);
  cbSavedViews->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Label1->setBuddy(cbSavedViews);
  NewView_SB = picture("NewView_SB", QStyle::SP_FileIcon, QStringLiteral("Нов изглед"));
  SaveView_SB = picture("SaveView_SB", QStyle::SP_DialogSaveButton, QStringLiteral("Запазване на текущия изглед"));
  EraseView_SB = picture("EraseView_SB", QStyle::SP_TrashIcon, QStringLiteral("Изтриване на изглед"));

  auto *top = new QHBoxLayout;
  top->addWidget(SelectAll_SB);
  top->addWidget(DeselectAll_SB);
  top->addWidget(InvertSel_SB);
  top->addSpacing(16);
  top->addWidget(Label1);
  top->addWidget(cbSavedViews, 1);
  top->addWidget(NewView_SB);
  top->addWidget(SaveView_SB);
  top->addWidget(EraseView_SB);
  top->addSpacing(16);
  top->addWidget(Quit_SB);

  const auto memo = [this](const char *name) {
    auto *m = new QPlainTextEdit(this);
    m->setObjectName(QString::fromLatin1(name));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setTabChangesFocus(true);
    // Four text lines plus 12 pixels for the frame.
    m->setFixedHeight(4 * m->fontMetrics().lineSpacing() + 12);
    return m;
  };
  Memo1 = memo("Memo1");
  Footer_M = memo("Footer_M");
  auto *titleLabel = new QLabel(QStringLiteral("&Заглавие:"), this);
  titleLabel->setBuddy(Memo1);
  auto *footerLabel = new QLabel(QStringLiteral("&Текст под таблицата:"), this);
  footerLabel->setBuddy(Footer_M);

  pcColList = new QTabWidget(this);
  pcColList->setObjectName(QStringLiteral("pcColList"));
  tsMasterColList = new QWidget(pcColList);
  tsMasterColList->setObjectName(QStringLiteral("tsMasterColList"));
  CLB = new TColumnList(tsMasterColList);
  CLB->setObjectName(QStringLiteral("CLB"));
  CLB->setToolTip(QStringLiteral("Редът на колоните се сменя с влачене или с Ctrl+стрелка"));
  auto *pageLayout = new QVBoxLayout(tsMasterColList);
  pageLayout->setContentsMargins(2, 2, 2, 2);
  pageLayout->addWidget(CLB);
  pcColList->addTab(tsMasterColList, QStringLiteral("Главна таблица"));

  auto *kind = new QGroupBox(QStringLiteral("Вид на документа"), this);
  kind->setObjectName(QStringLiteral("gbType"));
  MSWord_RB = new QRadioButton(QStringLiteral("MS Word"), kind);
  MSWord_RB->setObjectName(QStringLiteral("MSWord_RB"));
  MSExcel_RB = new QRadioButton(QStringLiteral("MS Excel"), kind);
  MSExcel_RB->setObjectName(QStringLiteral("MSExcel_RB"));
  rbTextFile = new QRadioButton(QStringLiteral("Текстов файл"), kind);
  rbTextFile->setObjectName(QStringLiteral("rbTextFile"));
  MSWord_RB->setChecked(true);
  Delim_L = new QLabel(QStringLiteral("Разделител"), kind);
  Delim_L->setObjectName(QStringLiteral("Delim_L"));
  Delim_ed = new QLineEdit(QStringLiteral("|"), kind);
  Delim_ed->setObjectName(QStringLiteral("Delim_ed"));
  Delim_L->setBuddy(Delim_ed);
  Layout_L = new QLabel(QStringLiteral("Оформление"), kind);
  Layout_L->setObjectName(QStringLiteral("Layout_L"));
  Layout_CB = new QComboBox(kind);
  Layout_CB->setObjectName(QStringLiteral("Layout_CB"));
  Layout_CB->addItems({QStringLiteral("Портрет"), QStringLiteral("Пейзаж")});
  // Index 1 is landscape, which Save_SBClick reads into layout.landscape.
  Layout_CB->setCurrentIndex(1);
  Layout_L->setBuddy(Layout_CB);
  Font_L = new QLabel(QStringLiteral("Големина на шрифта"), kind);
  Font_L->setObjectName(QStringLiteral("Font_L"));
  Font_CB = new QComboBox(kind);
  Font_CB->setObjectName(QStringLiteral("Font_CB"));
  // Item 0 stands for the document's default size; items 1 onward are 8 to 20 points, read back
  // with toInt.
  Font_CB->addItem(kDefaultSize);
  for (int pt = 8; pt <= 20; ++pt) Font_CB->addItem(QString::number(pt));
  Font_L->setBuddy(Font_CB);
  auto *kl = new QGridLayout(kind);
  kl->addWidget(MSWord_RB, 0, 0, 1, 2);
  kl->addWidget(MSExcel_RB, 1, 0, 1, 2);
  kl->addWidget(rbTextFile, 2, 0, 1, 2);
  kl->addWidget(Delim_L, 3, 0);
  kl->addWidget(Delim_ed, 3, 1);
  kl->addWidget(Layout_L, 4, 0);
  kl->addWidget(Layout_CB, 4, 1);
  kl->addWidget(Font_L, 5, 0);
  kl->addWidget(Font_CB, 5, 1);
  kl->setRowStretch(6, 1);

  Save_SB = new QPushButton(QStringLiteral("Запис"), this);
  Save_SB->setObjectName(QStringLiteral("Save_SB"));
  Save_SB->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  // Neither default nor auto-default, so Enter in the delimiter box does not start an export.
  Save_SB->setDefault(false);
  Save_SB->setAutoDefault(false);
  FillProgress = new QProgressBar(this);
  FillProgress->setObjectName(QStringLiteral("FillProgress"));
  // A 0..1 range at 0 shows an empty bar until the first progress call sets the real range.
  FillProgress->setRange(0, 1);
  FillProgress->setValue(0);

  auto *side = new QVBoxLayout;
  side->addWidget(kind, 1);
  side->addWidget(Save_SB);
  auto *middle = new QHBoxLayout;
  middle->addWidget(pcColList, 1);
  middle->addLayout(side);

  auto *v = new QVBoxLayout(this);
  v->addLayout(top);
  v->addWidget(titleLabel);
  v->addWidget(Memo1);
  v->addLayout(middle, 1);
  v->addWidget(footerLabel);
  v->addWidget(Footer_M);
  v->addWidget(FillProgress);

  connect(SelectAll_SB, &QToolButton::clicked, this, &TfrmSaveRep::SelectAll_SBClick);
  connect(DeselectAll_SB, &QToolButton::clicked, this, &TfrmSaveRep::DeselectAll_SBClick);
  connect(InvertSel_SB, &QToolButton::clicked, this, &TfrmSaveRep::InvertSel_SBClick);
  connect(Quit_SB, &QToolButton::clicked, this, &TfrmSaveRep::reject);
  connect(Save_SB, &QPushButton::clicked, this, &TfrmSaveRep::Save_SBClick);
  connect(NewView_SB, &QToolButton::clicked, this, &TfrmSaveRep::NewView_SBClick);
  connect(SaveView_SB, &QToolButton::clicked, this, &TfrmSaveRep::SaveView_SBClick);
  connect(EraseView_SB, &QToolButton::clicked, this, &TfrmSaveRep::EraseView_SBClick);
  // activated fires only on the clerk's choice, so the setCurrentIndex in fillViews does not
  // reapply a view.
  connect(cbSavedViews, &QComboBox::activated, this, &TfrmSaveRep::cbSavedViewsChange);
  // Only the button being turned on runs TypeChange, so one switch of kind runs it once.
  for (QRadioButton *rb : {MSWord_RB, MSExcel_RB, rbTextFile})
    connect(rb, &QRadioButton::toggled, this, [this](bool on) {
      if (on) TypeChange();
    });
  connect(CLB, &TColumnList::moveRequested, this, &TfrmSaveRep::moveEntry);
  // Ticks set in the list flow back into entries_; fillList raises filling_ so its own
  // setCheckState calls are not taken for the clerk's.
  connect(CLB, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
    if (filling_) return;
    const int row = CLB->row(item);
    if (row >= 0 && row < entries_.size()) entries_[row].ticked = item->checkState() == Qt::Checked;
  });
  // Sets the visible option rows before the panel's width is taken below.
  TypeChange();
  // The options panel keeps the width of its widest set, so nothing moves
  // when the type changes.
  kind->setMinimumWidth(kind->sizeHint().width());
}

// Must run before the window is shown: it fills the list, then loads the views for the current
// login; when the views file cannot be used the view controls are disabled, while the export
// itself still works.
void TfrmSaveRep::setup(const QList<zv::ColumnEntry> &entries, const zv::GridNames &names, TDataModule1 *rows,
                        const QString &title, const QString &footer) {
  entries_ = entries;
  names_ = names;
  rows_ = rows;
  Memo1->setPlainText(title);
  Footer_M->setPlainText(footer);
  fillList();
  views_.Load(zv::ViewsFilePath(), zv::session().LoginName);
  const bool usable = views_.ready();
  for (QWidget *w : std::initializer_list<QWidget *>{cbSavedViews, NewView_SB, SaveView_SB, EraseView_SB})
    w->setEnabled(usable);
  fillViews();
}

QString TfrmSaveRep::gridKey() const {
  // Views are listed and created under this key, built from the grid's names, the user and the
  // number of entries.
  return zv::GridViewKey(names_, views_.userName(), static_cast<int>(entries_.size()));
}

void TfrmSaveRep::fillList() {
  // filling_ keeps the itemChanged handler quiet while items are rebuilt; the current row is kept
  // by position, so moveEntry sets it again after a move.
  filling_ = true;
  const int keep = CLB->currentRow();
  CLB->clear();
  for (const zv::ColumnEntry &e : entries_) {
    auto *item = new QListWidgetItem(e.caption, CLB);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(e.ticked ? Qt::Checked : Qt::Unchecked);
  }
  if (keep >= 0 && keep < CLB->count()) CLB->setCurrentRow(keep);
  filling_ = false;
}

void TfrmSaveRep::fillViews() {
  cbSavedViews->clear();
  // Item 0, with data -1, stands for no view; items from 1 match listed_ one to one, which
  // selectedView relies on.
  cbSavedViews->addItem(kNone, -1);
  listed_ = views_.ViewsFor(gridKey());
  for (zv::TSaveRepView *v : listed_) cbSavedViews->addItem(v->ViewName, v->Number);
  // Choosing item 0 here does not retick entries_, because only activated does that.
  cbSavedViews->setCurrentIndex(0);
}

zv::TSaveRepView *TfrmSaveRep::selectedView() const {
  const int i = cbSavedViews->currentIndex();
  // Index 0 or -1, or an index past listed_, gives no view.
  return i >= 1 && i - 1 < listed_.size() ? listed_[i - 1] : nullptr;
}

void TfrmSaveRep::moveEntry(int from, int dropOn) {
  const int at = zv::MoveEntry(entries_, from, dropOn);
  fillList();
  // The moved entry becomes current at its new place, so repeated Ctrl+arrow presses keep moving
  // the same entry.
  CLB->setCurrentRow(at);
}

void TfrmSaveRep::SelectAll_SBClick() {
  zv::TickAll(entries_);
  fillList();
}
void TfrmSaveRep::DeselectAll_SBClick() {
  zv::TickNone(entries_);
  fillList();
}
void TfrmSaveRep::InvertSel_SBClick() {
  zv::InvertTicks(entries_);
  fillList();
}

// Word is the fallback when neither other button is checked.
zv::ExportType TfrmSaveRep::type() const {
  if (MSExcel_RB->isChecked()) return zv::ExportType::Excel;
  if (rbTextFile->isChecked()) return zv::ExportType::Text;
  return zv::ExportType::Word;
}

void TfrmSaveRep::TypeChange() {
  const bool text = type() == zv::ExportType::Text;
  Delim_L->setVisible(text);
  Delim_ed->setVisible(text);
  // The delimiter matters only to the text file; orientation and font size only to the other
  // kinds.
  for (QWidget *w : std::initializer_list<QWidget *>{Layout_L, Layout_CB, Font_L, Font_CB}) w->setVisible(!text);
}

void TfrmSaveRep::reject() {
  // Closing is held off while a file is being written.
  if (!busy_) QDialog::reject();
}

void TfrmSaveRep::Save_SBClick() {
  // A second click reached through processEvents while writing is ignored.
  if (busy_) return;
  const zv::ExportType kind = type();
  // The writer is made before the dialog because the dialog takes its filter and extension.
  std::unique_ptr<zv::ExportWriter> writer = zv::MakeExportWriter(kind);
  const QString path = Dialogs::saveFile(QStringLiteral("Запис като"), QDir::homePath(),
                                         zv::FileDialogFilter(writer->filter()),
                                         zv::ExtensionSuffix(writer->extension()));
  if (path.isEmpty()) {
    // Cancelling the file dialog closes the whole window for Excel only; for the other kinds the
    // window stays open.
    if (kind == zv::ExportType::Excel) QDialog::reject();
    return;
  }
  const QList<zv::ExportColumn> columns = zv::ChosenColumns(entries_);
  if (columns.isEmpty()) {
    Dialogs::message(zv::kNoColumnsChosen);
    return;
  }
  zv::ExportLayout layout;
  layout.title = Memo1->toPlainText();
  layout.footer = Footer_M->toPlainText();
  layout.delimiter = Delim_ed->text();
  layout.landscape = Layout_CB->currentIndex() == 1;
  // Item 0 gives 0 for the default size; e.g. item 5 reads "12" and gives 12.
  layout.fontSize = Font_CB->currentIndex() > 0 ? Font_CB->currentText().toInt() : 0;

  // The data module passed to setup comes first; DataModule1 is the fallback.
  TDataModule1 *dm = rows_ ? rows_ : DataModule1;
  if (!dm) return;
  // Captions and fields come from the same ticked entries in the same order, so cell c of each row
  // belongs under columns[c].
  const zv::ListRows rows(*dm, zv::ChosenFields(entries_));

  // The window repaints and answers while the rows go out; its commands
  // wait until the file is written.
  busy_ = true;
  // Only direct children that were enabled are switched off and later back on, so controls already
  // disabled, such as the view buttons without a views file, stay off.
  const QList<QWidget *> controls = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
  QList<QWidget *> disabled;
  for (QWidget *w : controls)
    if (w != FillProgress && w->isEnabled()) {
      w->setEnabled(false);
      disabled << w;
    }
  QElapsedTimer shown;
  shown.start();
  FillProgress->setRange(0, 1);
  FillProgress->setValue(0);
  // The range follows total, at least 1 so an empty list still gives a valid bar; events are
  // pumped only once 40 ms have passed since the last pump, keeping the window painted without a
  // pump on every row.
  const auto progress = [&](int done, int total) {
    if (FillProgress->maximum() != std::max(total, 1)) FillProgress->setRange(0, std::max(total, 1));
    FillProgress->setValue(done);
    if (shown.elapsed() >= 40) {
      QCoreApplication::processEvents();
      shown.restart();
    }
  };
  const bool ok = zv::WriteExportFile(*writer, path, columns, rows, layout, progress);
  // Restored whether or not the write succeeded.
  for (QWidget *w : disabled) w->setEnabled(true);
  busy_ = false;
  // The list stands on its last row after an export.
  if (dm->MainQuery.active()) dm->MainQuery.last();

  if (!ok) {
    // For a text file the writer's reason is shown alone; for the other kinds it follows a general
    // heading.
    if (kind == zv::ExportType::Text)
      Dialogs::message(writer->errorText(), QApplication::applicationName(), Dialogs::Icon::Error);
    else
      Dialogs::message(QStringLiteral("Грешка при запис на файл") + QStringLiteral("!") + QLatin1Char('\n') +
                           writer->errorText(),
                       QApplication::applicationName(), Dialogs::Icon::Error);
    return;
  }
  // Set as soon as the file is written, before the history entry, so SaveRep repositions the grid
  // afterwards.
  exported_ = true;
  Dialogs::guarded([&] {
    try {
      zv::LogListExported(*dm, kind, path, rows.count());
    } catch (const fb::ConnectionLost &) {
      // The file is written; the next command tells that the server is gone.
    }
  });
  // The bar is filled to its end before any message appears.
  FillProgress->setValue(FillProgress->maximum());
  if (kind == zv::ExportType::Text) {
    Dialogs::message(kSaved);
  } else if (!openDocument || !openDocument(path)) {
    // Nothing on this desktop opens the file; the clerk is told it is there.
    Dialogs::message(kSaved);
  }
  // The window closes with accept only after a written file; every failure above returns with it
  // still open.
  accept();
}

// ------------------------------------------------------------ saved views

void TfrmSaveRep::NewView_SBClick() {
  std::optional<QString> name;
  // Asks again while the name is blank; cancelling returns without creating anything.
  do {
    name = Dialogs::input(QStringLiteral("Създаване на нов изглед"), QStringLiteral("Име на изглед"));
    if (!name) return;
  } while (name->trimmed().isEmpty());
  // The new view stores the current order and ticks under gridKey(); it is appended to listed_ and
  // to the combo at matching positions, keeping selectedView aligned, and becomes the selected
  // view without being reapplied.
  zv::TSaveRepView *v = views_.Create(names_, gridKey(), *name, entries_);
  listed_ << v;
  cbSavedViews->addItem(v->ViewName, v->Number);
  cbSavedViews->setCurrentIndex(cbSavedViews->count() - 1);
}

void TfrmSaveRep::SaveView_SBClick() {
  // With no view selected, saving means creating a new view under a name the clerk types.
  zv::TSaveRepView *v = selectedView();
  if (!v) {
    NewView_SBClick();
    return;
  }
  views_.Save(*v, entries_);
}

void TfrmSaveRep::EraseView_SBClick() {
  zv::TSaveRepView *v = selectedView();
  if (!v) return;
  if (!Dialogs::ask(QStringLiteral("Сигурнили сте, че изкате да изтриете избрания поглед") + QStringLiteral("?"),
                    QStringLiteral("Потвърждение")))
    return;
  // After erasing, the combo is rebuilt and reset to no view, which reticks every entry.
  views_.Erase(v);
  fillViews();
  cbSavedViewsChange(0);
}

void TfrmSaveRep::cbSavedViewsChange(int index) {
  // Choosing no view ticks every entry but keeps the current order; a view reorders and reticks
  // them through Apply.
  if (index <= 0) {
    zv::TickAll(entries_);
  } else if (zv::TSaveRepView *v = selectedView()) {
    zv::TSaveRepViewSettings::Apply(*v, entries_);
  }
  fillList();
}

// ------------------------------------------------------------ entry

void SaveRep(QTableView *grid, const QString &title, const QString &footer) {
  // Does nothing without a grid, a model or the data module.
  if (!grid || !grid->model() || !DataModule1) return;
  std::unique_ptr<TfrmSaveRep> w;
  try {
    QAbstractItemModel *model = grid->model();
    QHeaderView *header = grid->horizontalHeader();
    const QColor gridColour = grid->palette().color(QPalette::Base);
    QList<zv::ColumnEntry> entries;
    // Columns are read in visual order, as the clerk sees them, skipping hidden ones. A column
    // starts ticked when its header carries no colour or the grid's base colour, so coloured
    // columns start unticked.
    for (int visual = 0; visual < header->count(); ++visual) {
      const int logical = header->logicalIndex(visual);
      if (grid->isColumnHidden(logical)) continue;
      zv::ColumnEntry e;
      e.caption = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
      e.field = model->headerData(logical, Qt::Horizontal, zv::kGridFieldRole).toString();
      const QVariant colour = model->headerData(logical, Qt::Horizontal, zv::kGridColumnColorRole);
      e.ticked = !colour.isValid() || colour.value<QColor>() == gridColour;
      // Alignment is judged from DataModule1's main query, whatever model the grid shows.
      e.alignRight = zv::IsFloatField(*DataModule1, e.field);
      entries << e;
    }
    zv::GridNames names;
    // The form, parent and grid object names feed the saved-view key.
    names.form = grid->window()->objectName();
    names.parent = grid->parentWidget() ? grid->parentWidget()->objectName() : QString();
    names.grid = grid->objectName();
    w = std::make_unique<TfrmSaveRep>(grid->window());
    w->setup(entries, names, DataModule1, title, footer);
  } catch (...) {
    return;  // nothing shown, nothing written
  }

  // The grid neither follows nor repaints the list while the window is open.
  grid->setUpdatesEnabled(false);
  // The guard turns updates back on however exec ends, an exception included.
  struct Reattach {
    QTableView *grid;
    ~Reattach() { grid->setUpdatesEnabled(true); }
  } reattach{grid};
  w->exec();
  if (w->exported()) {
    // Back on the list's last row, where the export left it; the list keeps
    // its sideways position.
    const int last = grid->model()->rowCount() - 1;
    // With an empty model nothing moves.
    if (last >= 0) {
      QScrollBar *h = grid->horizontalScrollBar();
      const int across = h->value();
      // The current column is kept, or column 1 when no cell is current, capped at the last
      // column; the horizontal scroll value is saved and put back because setCurrentIndex may
      // scroll sideways to show the cell.
      const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : 1;
      grid->setCurrentIndex(grid->model()->index(last, std::min(column, grid->model()->columnCount() - 1)));
      h->setValue(across);
      // The query is given the same row number, keeping it in step with the grid.
      DataModule1->MainQuery.setRecNo(last);
    }
  }
}
