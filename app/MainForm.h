#pragma once
// The clerk's desk: the register list with its tabs, the search panel, the
// toolbar and the menu from which every command is reached. The window is a
// switchboard: each command lives in its subsystem, the list in the data
// module's RegisterList, the list modes in ListModes.
#include <QMainWindow>
#include <functional>

#include "ListModes.h"
#include "MainGrid.h"

class QAction;
class QLabel;
class QTabBar;
class QTableView;
class QGroupBox;
class QToolBar;
class QPushButton;
class QMenu;
class QComboBox;
class QPoint;
class TSearchPanel;

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget *parent = nullptr);
  QMenu *statusMenu() const { return pm_s; }
  ~TMainForm() override;

  // From the login role (Rights.h); 0, which grants nothing, until the start of work.
  int AccessLevel = 0;

  // The start of work; run once, when the window is first shown.
  void FormShow();
  bool workStarted() const { return started_; }

  // The list modes of the tab strip: the search in force, the ranking's
  // order, the third tab.
  zv::ListModes &listModes() { return modes_; }
  // List modes: runs the rules for a change to newTab; false when the change
  // is refused (the search query failed; the list shown stays).
  bool TabSet1Change(int newTab);
  // The ranking in this order on its own tab, the one shown.
  void ShowRankingTab(const QString &order);
  // Commits and reopens the list, back on the same registration number.
  void Refresh();
  // Registration number of the current row, or -1.
  int currentRegNum() const;
  int currentRow() const;
  void setCurrentRow(int row);

  QTabBar *tabs() const { return TabSet1; }
  TSearchPanel *searchPanel() const { return GroupBox3; }
  // Shows the search in force over the list shown; the statement goes on
  // the clipboard.
  void RunSearch();
  QTableView *grid() const { return FamilyGrid; }
  QLabel *statusPanel(int i) const { return i == 0 ? panel0_ : panel1_; }

  // Opens the help document; replaceable in tests.
  std::function<bool(const QString &path)> openDocument;
  // Ends the program after logout or a refused user; replaceable in tests.
  std::function<void()> quitApplication;

 public slots:
  void tbRegisterClick();
  void tbModifyClick();
  void tbRefreshClick();
  void tbStatusClick();
  void tbSpravkaClick();
  void mAboutClick();
  void tbExitClick();
  void sbSearchClick();
  void mNomsClick();
  void mOptionsClick();
  void mPassChangeClick();
  void mSlBelClick();
  void mInvalidClick();
  void mLBDNamesClick();
  void loginfClick();
  void mPublishedClick();
  void mPersonReportClick();
  void mErasureClick();
  void mStatsClick();
  void mDuplicatesClick();
  void hlpbtnClick();
  void FamilyGridDblClick();
  void FamilyGridKeyEnter();
  void FamilyGridCellClick();
  // The status popup of the grid, rebuilt each time it opens.
  void GetSTATUS(const QPoint &pos);
  void BuildStatusMenu();
  // The status of the current row's card, or of every listed card.
  void SetSTATUS(int code);
  void SetALLSTATUS(int itemNumber);
  // Deletes the current row's card with its members.
  void DelClick();

 protected:
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  bool eventFilter(QObject *obj, QEvent *e) override;

 private slots:
  void afterMainQueryOpened(int count);

 private:
  void buildActions();
  void buildLayout();
  void openCurrentCard();
  bool onInvalidTab() const;
  // Shows a list through the data module's RegisterList; a failure that
  // leaves the query closed leaves the grid empty rather than showing rows
  // it no longer has.
  void showList(const zv::ListSpec &list, bool publishSql = false);
  // Runs fn, which reopens the register query, with the same care.
  void reopening(const std::function<void()> &fn);
  // The report button's caption: "Отпечатване" while the ranking is shown.
  void setRankingShown(bool shown);

  TSearchPanel *GroupBox3 = nullptr;
  QGroupBox *GroupBox1 = nullptr;
  QTableView *FamilyGrid = nullptr;
  QTabBar *TabSet1 = nullptr;
  QToolBar *ToolBar = nullptr;
  QPushButton *sbSearch = nullptr;
  QComboBox *sGroup = nullptr;
  QComboBox *sStatus = nullptr;
  QMenu *pm_s = nullptr;
  QLabel *panel0_ = nullptr;
  QLabel *panel1_ = nullptr;
  MainGridModel *model_ = nullptr;
  QAction *tbSpravka_ = nullptr;
  zv::ListModes modes_;
  int prevTab_ = 0;
  bool inTabChange_ = false;
  bool started_ = false;
  bool fitted_ = false;
};

extern TMainForm *MainForm;

class TNomForm;
class TOptionsForm;
// Long-lived windows, created at start-up (see main.cpp).
extern TNomForm *NomForm;
extern TOptionsForm *OptionsForm;
