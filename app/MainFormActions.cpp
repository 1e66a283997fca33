// The main window's menu and toolbar: every command of the program, its
// caption, hint and key, wired to the window's slots.
#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>

#include "MainForm.h"

// Called from the constructor after buildLayout; every action is made a child of the window, so it
// lives as long as the window and can be reached by its object name with findChild.
void TMainForm::buildActions() {
  auto *menu = new QMenuBar(this);
  menu->setObjectName(QStringLiteral("MainMenu1"));
  setMenuBar(menu);
  // The toolbar stays fixed in place, and each button shows its caption under a 50-pixel picture.
  ToolBar = new QToolBar(QStringLiteral("ToolBar"), this);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolBar->setIconSize(QSize(50, 50));
  ToolBar->setMovable(false);
  addToolBar(ToolBar);

  // Makes one window-owned action. An empty hint sets neither tooltip nor status tip, and an empty
  // key sets no shortcut. A null slot leaves the action unconnected, which the items below without
  // a command rely on.
  const auto make = [this](const char *name, const QString &caption, const QString &hint, QKeySequence key,
                           void (TMainForm::*slot)()) {
    auto *a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) {
      a->setToolTip(hint);
      a->setStatusTip(hint);
    }
    if (!key.isEmpty()) a->setShortcut(key);
    if (slot) connect(a, &QAction::triggered, this, slot);
    return a;
  };
  // The pictures are the program's own (app/icons), so the toolbar looks the
  // same on any desktop.
  const auto tool = [&](const char *name, const QString &caption, const QString &hint, const char *picture,
                        void (TMainForm::*slot)()) {
    // Toolbar buttons carry no keys; the menu items that run the same slots hold the keys.
    QAction *a = make(name, caption, hint, QKeySequence(), slot);
    // The picture name becomes a resource path, e.g. "ranking" gives ":/icons/ranking.svg".
    a->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(picture))));
    ToolBar->addAction(a);
    // The button the toolbar made for the action gets the same object name, so both the action and
    // its button can be found as, e.g., tbSpravka.
    if (QWidget *w = ToolBar->widgetForAction(a)) w->setObjectName(QString::fromLatin1(name));
    return a;
  };

  // Toolbar, left to right.
  tool("tbRegister", QStringLiteral("Регистрация"), QStringLiteral("Регистриране на нов картон"),
       "register", &TMainForm::tbRegisterClick);
  tool("tbModify", QStringLiteral("Актуализация"), QStringLiteral("Актуализиране на картон"),
       "modify", &TMainForm::tbModifyClick);
  tool("tbRefresh", QStringLiteral("Опресняване"), QStringLiteral("Опресняване на списъка"), "refresh",
       &TMainForm::tbRefreshClick);
  // Shared by the toolbar button and the F8 menu item, which both run tbStatusClick.
  const QString rankHint = QStringLiteral("Извеждане на класиране с опресняване на данни съгласно днешна дата");
  tool("tbStatus", QStringLiteral("Класиране"), rankHint, "ranking", &TMainForm::tbStatusClick);
  const QString listHint = QStringLiteral("Справка за данните в картотеката");
  // Kept in tbSpravka_ so that setRankingShown can switch its caption between "Справка" and
  // "Отпечатване".
  tbSpravka_ = tool("tbSpravka", QStringLiteral("Справка"), listHint, "report",
                    &TMainForm::tbSpravkaClick);
  tool("ToolButton1", QStringLiteral("За програмата"), QStringLiteral("За Куорин Зелво"),
       "about", &TMainForm::mAboutClick);
  // The same slot is reached from the menu with F12.
  tool("tbExit", QStringLiteral("Изход"), QStringLiteral("Изход от програмата"), "exit",
       &TMainForm::tbExitClick);

  // "Системни"
  QMenu *n12 = menu->addMenu(QStringLiteral("Системни"));
  n12->setObjectName(QStringLiteral("N12"));
  // The nomenclatures take no key or hint; mNomsClick passes the login's access level to the
  // window before opening it.
  n12->addAction(make("mNoms", QStringLiteral("Номенклатури..."), QString(), {}, &TMainForm::mNomsClick));
  n12->addAction(make("mOptions", QStringLiteral("Настройки..."), QString(), QKeySequence(Qt::Key_F11),
                      &TMainForm::mOptionsClick));
  QAction *mUsers = make("mUsers", QStringLiteral("Управление на достъпа"), QString(), {}, nullptr);
  mUsers->setEnabled(false);
  n12->addAction(mUsers);
  n12->addAction(make("mPassChange", QStringLiteral("Промяна на паролата"), QString(), {},
                      &TMainForm::mPassChangeClick));
  n12->addSeparator();
  n12->addAction(make("N10", QStringLiteral("Изход"), QStringLiteral("Изход от програмата"),
                      QKeySequence(Qt::Key_F12), &TMainForm::tbExitClick));

  // "Картотека"
  QMenu *n1 = menu->addMenu(QStringLiteral("Картотека"));
  n1->setObjectName(QStringLiteral("N1"));
  n1->addAction(make("mRegister", QStringLiteral("Регистрация"), QStringLiteral("Регистриране на нов картон"),
                     QKeySequence(Qt::Key_F2), &TMainForm::tbRegisterClick));
  n1->addAction(make("mModify", QStringLiteral("Актуализация"), QStringLiteral("Актуализиране на картон"),
                     QKeySequence(Qt::Key_F3), &TMainForm::tbModifyClick));
  // The search item is hidden; its key F4 stays active through a window short-cut.
  QAction *n4 = make("N4", QStringLiteral("Търсене"), QStringLiteral("Търси по избраните критерии"), {}, nullptr);
  n4->setVisible(false);
  n1->addAction(n4);
  // F4 runs the same slot as the search panel's button, so the typed criteria are checked and
  // applied in the same way.
  auto *f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
  f4->setObjectName(QStringLiteral("N4Shortcut"));
  connect(f4, &QShortcut::activated, this, &TMainForm::sbSearchClick);
  // Three hidden items are built from one pattern, none with a slot of its own.
  for (const auto &[name, caption] : {std::pair{"N5", QStringLiteral("Закриване")},
                                      std::pair{"N6", QStringLiteral("Спиране")},
                                      std::pair{"N15", QStringLiteral("Сортиране...")}}) {
    QAction *a = make(name, caption, QString(), {}, nullptr);
    a->setVisible(false);
    n1->addAction(a);
  }
  // "Закриване" (hidden) runs the same deletion as "Изтриване" (disabled).
  connect(findChild<QAction *>(QStringLiteral("N5")), &QAction::triggered, this, &TMainForm::DelClick);
  QAction *n11 = make("N11", QStringLiteral("Изтриване"), QString(), {}, &TMainForm::DelClick);
  n11->setEnabled(false);
  n1->addAction(n11);
  n1->addSeparator();
  // F5 commits and reopens the list, returning to the same registration number.
  n1->addAction(make("N16", QStringLiteral("Опресняване"), QStringLiteral("Опресняване на списъка"),
                     QKeySequence(Qt::Key_F5), &TMainForm::tbRefreshClick));

  // "Справки"
  QMenu *n7 = menu->addMenu(QStringLiteral("Справки"));
  n7->setObjectName(QStringLiteral("N7"));
  QAction *mKart = make("mKart", QStringLiteral("Справки Картотека"), QString(), {}, nullptr);
  mKart->setEnabled(false);
  n7->addAction(mKart);
  n7->addAction(make("mSlBel", QStringLiteral("Сл. Бележка"), QString(), QKeySequence(Qt::Key_F6),
                     &TMainForm::mSlBelClick));
  // Same slot and hint as the toolbar's "Справка", so F7 acts the same way: the ranking's list
  // command while the ranking is shown, otherwise the export of the listed register.
  n7->addAction(make("mList", QStringLiteral("Списък"), listHint, QKeySequence(Qt::Key_F7),
                     &TMainForm::tbSpravkaClick));
  // F8 is the same ranking command as the toolbar button; the command itself refuses levels 4 and
  // above.
  n7->addAction(make("mClass", QStringLiteral("Класиране..."), rankHint, QKeySequence(Qt::Key_F8),
                     &TMainForm::tbStatusClick));
  // Shift+F8 opens the published rankings, next to plain F8 for the ranking itself.
  n7->addAction(make("mPublished", QStringLiteral("Публикувани класирания..."),
                     QStringLiteral("Публикуваните класирания и промените между две от тях"),
                     QKeySequence(Qt::SHIFT | Qt::Key_F8),
                     &TMainForm::mPublishedClick));
  n7->addAction(make("mInvalid", QStringLiteral("Невалидни ЕГН-та"), QString(), QKeySequence(Qt::Key_F9),
                     &TMainForm::mInvalidClick));
  n7->addAction(make("mLBDNames", QStringLiteral("Имена от ЛБД..."), QString(), QKeySequence(Qt::Key_F10),
                     &TMainForm::mLBDNamesClick));
  // The statistics are computed for the list shown, and the current tab's caption is passed along
  // with them.
  n7->addAction(make("mStats", QStringLiteral("Статистика"), QStringLiteral("Статистика на показания списък"),
                     QKeySequence(Qt::CTRL | Qt::Key_T), &TMainForm::mStatsClick));
  n7->addAction(make("mDuplicates", QStringLiteral("Дублирани лица"),
                     QStringLiteral("Лица в повече от един картон или под различни ЕГН"), {},
                     &TMainForm::mDuplicatesClick));
  n7->addAction(make("loginf", QStringLiteral("История на действията"), QString(), {}, &TMainForm::loginfClick));
  n7->addAction(make("mPersonReport", QStringLiteral("Справка за лице..."), QString(), {},
                     &TMainForm::mPersonReportClick));
  n7->addAction(make("mErasure", QStringLiteral("Заличаване на лични данни..."), QString(), {},
                     &TMainForm::mErasureClick));

  // "Помощ"
  QMenu *n14 = menu->addMenu(QStringLiteral("Помощ"));
  n14->setObjectName(QStringLiteral("N14"));
  // F1 opens the About window, not the guide; the guide is reached only through the hlpbtn item
  // below, which has no key.
  n14->addAction(make("mAbout", QStringLiteral("За програмата"), QStringLiteral("За Куорин Зелво"),
                      QKeySequence(Qt::Key_F1), &TMainForm::mAboutClick));
  // When no guide is found, hlpbtnClick says where it looked instead of opening a viewer.
  n14->addAction(make("hlpbtn", QStringLiteral("Помощ"), QString(), {}, &TMainForm::hlpbtnClick));
}
