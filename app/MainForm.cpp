#include "MainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "AboutForm.h"
#include "CardDelete.h"
#include "CardRules.h"
#include "CardStatus.h"
#include "PublishedForm.h"
#include "DataModule.h"
#include "ExportColumns.h"
#include "SaveRep_u.h"
#include "SlBel.h"
#include "Dialogs.h"
#include "LibraryPath.h"
#include "EGNRepair.h"
#include "History.h"
#include "IniFile.h"
#include "InvalidEgn.h"
#include "ErasureForm.h"
#include "LogForm.h"
#include "PersonReportForm.h"
#include "LBDNames.h"
#include "LoginCall.h"
#include "NomForm.h"
#include "Options.h"
#include "RankingCommand.h"
#include "RegisterUpgrade.h"
#include "SearchPanel.h"
#include "Progress.h"
#include "CardWindow.h"
#include "TextOps.h"
#include "frmMemo.h"
#include "Refusal.h"
#include "Rights.h"
#include "Session.h"
#include "SqlText.h"
#include "StatusMenu.h"
#include "StatsForm.h"
#include "DuplicatesForm.h"

TMainForm *MainForm = nullptr;
TNomForm *NomForm = nullptr;
TOptionsForm *OptionsForm = nullptr;

namespace {
const QString kErrorCaption = QStringLiteral("Грешка");

// The search's statement goes on the clipboard as it is run.
void toClipboard(const QString &sql) {
  if (QClipboard *clip = QGuiApplication::clipboard()) clip->setText(sql);
}
}  // namespace

// ------------------------------------------------------------ window

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent) {
  if (!MainForm) MainForm = this;
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Куорин Зелво"));
  setMinimumSize(760, 379);
  resize(1100, 680);
  openDocument = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  quitApplication = [this] {
    close();
    // The start of work runs while the window is first shown, before the
    // event loop; a quit queued now takes effect as soon as the loop runs.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
  };
  buildLayout();
  buildActions();
}

TMainForm::~TMainForm() {
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::buildLayout() {
  auto *central = new QWidget(this);
  auto *v = new QVBoxLayout(central);

  GroupBox3 = new TSearchPanel(central);
  sbSearch = GroupBox3->sbSearch;
  sGroup = GroupBox3->sGroup;
  sStatus = GroupBox3->sStatus;
  connect(GroupBox3, &TSearchPanel::searchRequested, this, &TMainForm::sbSearchClick);
  v->addWidget(GroupBox3);

  GroupBox1 = new QGroupBox(QStringLiteral("Списък на картотеката"), central);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto *gl = new QVBoxLayout(GroupBox1);
  FamilyGrid = new QTableView(GroupBox1);
  FamilyGrid->setObjectName(QStringLiteral("FamilyGrid"));
  model_ = new MainGridModel(this);
  FamilyGrid->setModel(model_);
  FamilyGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FamilyGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FamilyGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  FamilyGrid->verticalHeader()->setVisible(false);
  FamilyGrid->verticalHeader()->setDefaultSectionSize(20);
  FamilyGrid->installEventFilter(this);
  // Headings may take two lines; the widths are fitted to headings and
  // contents when the list first opens, and the clerk may drag them after.
  QHeaderView *header = FamilyGrid->horizontalHeader();
  header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
  header->setMinimumHeight(2 * header->fontMetrics().lineSpacing() + 10);
  FitGridColumns(FamilyGrid, model_);
  // A double click anywhere on the list opens the current card, also on an
  // empty list, where it still refreshes (commits).
  FamilyGrid->viewport()->installEventFilter(this);
  connect(FamilyGrid, &QTableView::clicked, this, [this] { FamilyGridCellClick(); });
  pm_s = new QMenu(this);
  pm_s->setObjectName(QStringLiteral("pm_s"));
  FamilyGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FamilyGrid, &QTableView::customContextMenuRequested, this, &TMainForm::GetSTATUS);
  gl->addWidget(FamilyGrid, 1);
  TabSet1 = new QTabBar(GroupBox1);
  TabSet1->setObjectName(QStringLiteral("TabSet1"));
  TabSet1->setShape(QTabBar::RoundedSouth);
  TabSet1->setExpanding(false);
  TabSet1->addTab(QStringLiteral("Всички"));
  TabSet1->addTab(modes_.searchCaption());
  connect(TabSet1, &QTabBar::currentChanged, this, [this](int idx) {
    if (inTabChange_) return;
    if (!TabSet1Change(idx)) {
      inTabChange_ = true;
      TabSet1->setCurrentIndex(prevTab_);
      inTabChange_ = false;
    } else {
      prevTab_ = TabSet1->currentIndex();
    }
  });
  gl->addWidget(TabSet1);
  v->addWidget(GroupBox1, 1);
  setCentralWidget(central);

  auto *sb = new QStatusBar(this);
  sb->setObjectName(QStringLiteral("StatusBar1"));
  panel0_ = new QLabel(sb);
  panel0_->setObjectName(QStringLiteral("StatusPanel0"));
  panel0_->setFixedWidth(150);
  panel1_ = new QLabel(sb);
  panel1_->setObjectName(QStringLiteral("StatusPanel1"));
  panel1_->setFixedWidth(50);
  sb->addWidget(panel0_);
  sb->addWidget(panel1_);
  setStatusBar(sb);
}

// ------------------------------------------------------------ start of work

// ------------------------------------------------------------ list

void TMainForm::afterMainQueryOpened(int count) {
  model_->reset();
  if (!fitted_ && count > 0) {
    fitted_ = true;
    FitGridColumns(FamilyGrid, model_);
  }
  if (count > 0) setCurrentRow(0);
  panel0_->setText(QString::number(count) + QStringLiteral(" записа"));
}

int TMainForm::currentRow() const {
  const QModelIndex i = FamilyGrid->currentIndex();
  return i.isValid() ? i.row() : (model_->rowCount() > 0 ? 0 : -1);
}

void TMainForm::setCurrentRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  // The row comes into view; the list does not scroll sideways for it, so
  // the number and the names stay where the clerk left them.
  QScrollBar *h = FamilyGrid->horizontalScrollBar();
  const int across = h->value();
  FamilyGrid->setCurrentIndex(model_->index(row, FamilyGrid->currentIndex().isValid()
                                                     ? FamilyGrid->currentIndex().column()
                                                     : 1));
  h->setValue(across);
  DataModule1->MainQuery.setRecNo(row);
}

int TMainForm::currentRegNum() const {
  const int row = currentRow();
  if (row < 0 || !DataModule1->MainQuery.active()) return -1;
  const QVariant v = DataModule1->MainQuery.value(row, QStringLiteral("REG_NUM"));
  return v.isValid() ? v.toInt() : -1;
}

void TMainForm::reopening(const std::function<void()> &fn) {
  try {
    fn();
  } catch (...) {
    if (!DataModule1->MainQuery.active()) model_->reset();
    throw;
  }
}

void TMainForm::showList(const zv::ListSpec &list, bool publishSql) {
  model_->reset();
  reopening([&] { DataModule1->List.show(list, publishSql ? toClipboard : std::function<void(const QString &)>()); });
}

void TMainForm::setRankingShown(bool shown) {
  tbSpravka_->setText(shown ? QStringLiteral("Отпечатване") : QStringLiteral("Справка"));
}

bool TMainForm::TabSet1Change(int newTab) {
  bool allowed = true;
  Dialogs::guarded([&] {
    const zv::TabChange change = modes_.changeTo(newTab, DataModule1->List.inForce());
    if (change.list) {
      try {
        showList(*change.list, change.runsSearch);
      } catch (const fb::Error &e) {
        if (!change.runsSearch) throw;
        // The search refused: the list shown stays, and so does the tab.
        Dialogs::message(e.text(), kErrorCaption, Dialogs::Icon::Error);
        allowed = false;
        return;
      }
    }
    if (change.removeThird) {
      inTabChange_ = true;
      TabSet1->removeTab(2);
      inTabChange_ = false;
      modes_.setThird(zv::ThirdTab::None);
    }
    if (newTab == 2 && !change.rankingShown) return;  // the invalid numbers' list sets itself up
    setRankingShown(change.rankingShown);
  });
  return allowed;
}

void TMainForm::ShowRankingTab(const QString &order) {
  modes_.setRankingOrder(order);
  while (TabSet1->count() > 2) {
    inTabChange_ = true;
    TabSet1->removeTab(2);
    inTabChange_ = false;
  }
  modes_.setThird(zv::ThirdTab::Ranking);
  TabSet1->addTab(zv::ListModes::captionOf(zv::ThirdTab::Ranking));
  if (TabSet1->currentIndex() != 2)
    TabSet1->setCurrentIndex(2);
  else
    TabSet1Change(2);
}

void TMainForm::Refresh() {
  Dialogs::guarded([&] {
    const int reg = currentRegNum();
    DataModule1->Transaction.commit();
    model_->reset();
    reopening([&] { DataModule1->List.reopen(); });
    if (onInvalidTab()) panel0_->setText(zv::InvalidEgnCountText(DataModule1->MainQuery.recordCount()));
    const zv::Query &mq = DataModule1->MainQuery;
    int target = 0;
    if (reg >= 0)
      for (int r = 0; r < mq.recordCount(); ++r)
        if (mq.value(r, QStringLiteral("REG_NUM")).toInt() == reg) {
          target = r;
          break;
        }
    setCurrentRow(target);
  });
}

// ------------------------------------------------------------ commands

void TMainForm::openCurrentCard() {
  if (DataModule1->MainQuery.active() && DataModule1->MainQuery.recordCount() > 0) {
    // The card window reads the card of the query's current row; the
    // navigator inside it moves that row, and the list follows it back.
    DataModule1->MainQuery.setRecNo(std::max(currentRow(), 0));
    zv::OpenListedCard(zv::CanStoreCards(AccessLevel));
    setCurrentRow(DataModule1->MainQuery.recNo());
  }
  Refresh();
}

void TMainForm::tbRegisterClick() {
  if (!zv::RefuseUnless(zv::CanRegister(AccessLevel))) zv::OpenNewCard();
  Refresh();
}

void TMainForm::tbModifyClick() { openCurrentCard(); }
void TMainForm::FamilyGridDblClick() { openCurrentCard(); }
void TMainForm::tbRefreshClick() { Refresh(); }

namespace {
// What the ranking commands use of the window.
zv::RankingHost rankingHostOf(TMainForm *form) {
  zv::RankingHost h;
  h.window = form;
  h.grid = form->grid();
  h.accessLevel = form->AccessLevel;
  h.showAllCards = [form] {
    if (form->tabs()->currentIndex() != 0)
      form->tabs()->setCurrentIndex(0);
    else
      form->TabSet1Change(0);
  };
  h.showRanking = [form](const QString &order) { form->ShowRankingTab(order); };
  h.rankingShown = [form] {
    return form->tabs()->currentIndex() == 2 && form->listModes().third() == zv::ThirdTab::Ranking;
  };
  return h;
}
}  // namespace

void TMainForm::tbStatusClick() {
  // The command refuses levels 4 and above itself, after making its window.
  Dialogs::guarded([&] {
    zv::RankingHost host = rankingHostOf(this);
    reopening([&] { zv::RankingCommand(host); });
  });
}

void TMainForm::tbSpravkaClick() {
  Dialogs::guarded([&] {
    zv::RankingHost host = rankingHostOf(this);
    bool listed = false;
    reopening([&] { listed = zv::RankingListCommand(host); });  // the places close and reopen the list
    if (listed) return;
    // Any other tab: the export of the listed register.
    SaveRep(FamilyGrid, QStringLiteral("Списък на картотеката - ") + zv::dateText(zv::today()), QString());
  });
}

void TMainForm::mAboutClick() {
  TAboutForm about(this);
  about.exec();
}

void TMainForm::sbSearchClick() {
  Dialogs::guarded([&] {
    // A text the register cannot hold cannot be in it either: say which
    // field has it, and leave the list and the panel as they are.
    const zv::SearchCriteria typed = GroupBox3->criteria();
    const std::tuple<bool, QString, QString> texts[] = {
        {typed.regNumOn, QStringLiteral("По рег.номер"), typed.regNum},
        {typed.nameOn, QStringLiteral("По име"), typed.name},
        {typed.egnOn, QStringLiteral("По ЕГН"), typed.egn}};
    for (const auto &[on, field, text] : texts)
      if (const std::optional<QString> refusal = on ? zv::UnwritableFieldMessage(field, text) : std::nullopt) {
        Dialogs::message(*refusal, kErrorCaption, Dialogs::Icon::Error);
        return;
      }
    const zv::SearchFilter search = zv::BuildSearchFilter(typed);
    modes_.setSearch(search);
    TabSet1->setTabText(1, modes_.searchCaption());
    // The search's list has no record filter: the invalid numbers' list
    // ends with it.
    if (search.applied > 0) {
      if (TabSet1->currentIndex() == 1)
        RunSearch();
      else
        TabSet1->setCurrentIndex(1);  // the tab's rule runs the search and handles its errors
    } else if (TabSet1->currentIndex() != 0) {
      TabSet1->setCurrentIndex(0);
    }
  });
}

void TMainForm::RunSearch() { showList(modes_.searchList(DataModule1->List.inForce()), true); }

void TMainForm::mNomsClick() {
  Dialogs::guarded([&] {
    if (!NomForm) return;
    NomForm->setAccessLevel(AccessLevel);
    NomForm->exec();
  });
}

void TMainForm::mOptionsClick() {
  Dialogs::guarded([&] {
    if (!OptionsForm) return;
    OptionsForm->setAccessLevel(AccessLevel);
    OptionsForm->Execute();
  });
}

void TMainForm::mPassChangeClick() {
  Dialogs::guarded([&] { CallExternalChangePWD(this); });
}

void TMainForm::mSlBelClick() {
  // The certificate narrows the list and puts it back; when it cannot (the
  // server gone), the grid is told the list is empty.
  Dialogs::guarded([&] { reopening([&] { PrintCertificate(FamilyGrid); }); });
}
void TMainForm::mInvalidClick() {
  Dialogs::guarded([&] {
    const QString caption = zv::ListModes::captionOf(zv::ThirdTab::InvalidEgn);
    if (TabSet1->count() > 2)
      TabSet1->setTabText(2, caption);
    else
      TabSet1->addTab(caption);
    modes_.setThird(zv::ThirdTab::InvalidEgn);
    TabSet1->setCurrentIndex(2);
    // A ranking tab just renamed stays current without a change of tab.
    setRankingShown(false);
    showList(zv::InvalidEgnList(DataModule1->List.inForce().order));
    panel0_->setText(zv::InvalidEgnCountText(DataModule1->MainQuery.recordCount()));
  });
}

void TMainForm::mLBDNamesClick() {
  if (zv::RefuseUnless(zv::CanCompareNames(AccessLevel))) return;
  Dialogs::guarded([&] {
    if (LbdNamesForm) LbdNamesForm->exec();
  });
}

void TMainForm::mStatsClick() {
  Dialogs::guarded([&] { zv::ShowRegisterStats(this, TabSet1->tabText(TabSet1->currentIndex())); });
}

void TMainForm::mDuplicatesClick() {
  Dialogs::guarded([&] {
    zv::ShowDuplicates(this, zv::ProgramProgress(), [this](int cardId) {
      zv::OpenStoredCard(cardId, zv::CanStoreCards(AccessLevel));
      Refresh();
    });
  });
}

void TMainForm::loginfClick() {
  Dialogs::guarded([&] {
    // Created for this opening only, and gone when it closes.
    TLogF history(this, &TfrmuMemo::ShowText);
    history.exec();
  });
}

void TMainForm::mPublishedClick() {
  Dialogs::guarded([&] {
    TPublishedForm published(this);
    published.exec();
  });
}

void TMainForm::mPersonReportClick() {
  if (zv::RefuseUnless(zv::CanReportPerson(AccessLevel))) return;
  Dialogs::guarded([&] {
    TPersonReportForm report(this);
    report.exec();
  });
}

void TMainForm::mErasureClick() {
  if (zv::RefuseUnless(zv::CanErasePersonalData(AccessLevel))) return;
  Dialogs::guarded([&] {
    TErasureForm erasure(this);
    erasure.LoadList();
    erasure.exec();
  });
  Refresh();
}

void TMainForm::hlpbtnClick() {
  const QString path = zv::guidePath();
  if (path.isEmpty()) {
    // No guide to hand to a viewer (a system that leaves out documentation
    // when it installs packages): say where it was looked for.
    Dialogs::message(QStringLiteral("Ръководството QZV.pdf не е намерено нито до програмата, нито в %1.")
                         .arg(QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                                                  .filePath(QStringLiteral(ZV_DOC_FROM_PROGRAM)))),
                     QStringLiteral("Грешка"), Dialogs::Icon::Warning);
    return;
  }
  if (!openDocument(path))
    Dialogs::message(QStringLiteral("Couldn't execute the application"), QStringLiteral("Error"),
                     Dialogs::Icon::Warning);
}

bool TMainForm::onInvalidTab() const {
  return TabSet1->currentIndex() == 2 && modes_.third() == zv::ThirdTab::InvalidEgn;
}

void TMainForm::FamilyGridCellClick() {
  if (!zv::CanRepairEgn(AccessLevel) || !onInvalidTab()) return;
  zv::Query &mq = DataModule1->MainQuery;
  if (!mq.active() || mq.isEmpty()) return;
  bool confirmed = false;
  Dialogs::guarded([&] {
    if (!EGNRepair) new TEGNRepair(this);  // the program makes it at start-up
    // The window steps through the list; the grid follows it.
    connect(EGNRepair, &TEGNRepair::rowMoved, this, &TMainForm::setCurrentRow, Qt::UniqueConnection);
    mq.setRecNo(std::max(currentRow(), 0));
    confirmed = EGNRepair->Execute() == QDialog::Accepted;
  });
  if (confirmed) openCurrentCard();
}

void TMainForm::FamilyGridKeyEnter() {
  if (onInvalidTab() && zv::CanRepairEgn(AccessLevel)) {
    FamilyGridCellClick();
    return;
  }
  if (DataModule1->MainQuery.recordCount() > 0) openCurrentCard();
}

void TMainForm::GetSTATUS(const QPoint &pos) {
  Dialogs::guarded([&] {
    BuildStatusMenu();
    pm_s->popup(FamilyGrid->viewport()->mapToGlobal(pos));
  });
}

void TMainForm::BuildStatusMenu() {
  pm_s->clear();
  if (!DataModule1 || !DataModule1->Database.connected()) return;
  // The status of the current row's card, read from the card itself.
  const int row = currentRow();
  const zv::Query &mq = DataModule1->MainQuery;
  const int current = row >= 0 && mq.active() && mq.recordCount() > 0
                          ? zv::StoredCardStatus(*DataModule1, mq.value(row, QStringLiteral("CARD_ID")).toInt())
                          : -1;
  zv::FillStatusMenu(
      pm_s, current, [this](int code) { SetSTATUS(code); }, [this](int code) { SetALLSTATUS(code + 9); });
}

void TMainForm::SetSTATUS(int code) {
  if (zv::RefuseUnless(zv::CanChangeStatus(AccessLevel))) return;
  Dialogs::guarded([&] {
    for (QAction *a : pm_s->actions())
      if (a->isCheckable() && a->data().toInt() == code) a->setChecked(true);
    const zv::Query &mq = DataModule1->MainQuery;
    if (!mq.active() || mq.isEmpty()) return;
    zv::SetCardStatus(mq.value(std::max(currentRow(), 0), QStringLiteral("CARD_ID")).toInt(), code);
    Refresh();
  });
}

void TMainForm::SetALLSTATUS(int itemNumber) {
  if (zv::RefuseUnless(zv::CanChangeStatus(AccessLevel))) return;
  Dialogs::guarded([&] {
    try {
      if (!zv::SetListedCardsStatus(DataModule1->MainQuery, itemNumber - 9)) return;
    } catch (const fb::Error &) {
      Refresh();  // nothing was changed: the list afresh, in a new transaction
      throw;
    }
    Refresh();
  });
}

void TMainForm::DelClick() {
  Dialogs::guarded([&] {
    zv::Query &mq = DataModule1->MainQuery;
    if (!mq.active() || mq.isEmpty()) return;
    const int row = std::max(currentRow(), 0);
    if (!Dialogs::ask(zv::DeleteCardQuestion(mq.value(row, QStringLiteral("REG_NUM")).toString()),
                      zv::kDeleteCardCaption))
      return;
    const int cardId = mq.value(row, QStringLiteral("CARD_ID")).toInt();
    mq.close();
    model_->reset();
    zv::DeleteCard(DataModule1->Database, DataModule1->Transaction, cardId);
    reopening([&] { DataModule1->List.reopen(); });
  });
}

bool TMainForm::eventFilter(QObject *obj, QEvent *e) {
  if (obj == FamilyGrid->viewport() && e->type() == QEvent::MouseButtonDblClick) {
    FamilyGridDblClick();
    return true;
  }
  if (obj == FamilyGrid && e->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      FamilyGridKeyEnter();
      return true;
    }
    // Ctrl+End and Ctrl+Home go to the last and first row, not to the last
    // column: the list keeps its sideways position.
    if ((k->key() == Qt::Key_End || k->key() == Qt::Key_Home) && (k->modifiers() & Qt::ControlModifier)) {
      if (model_->rowCount() > 0) setCurrentRow(k->key() == Qt::Key_End ? model_->rowCount() - 1 : 0);
      return true;
    }
  }
  return QMainWindow::eventFilter(obj, e);
}
