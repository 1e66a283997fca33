// The start and the end of the clerk's work in the main window: the login
// record's connection, the user's level and history id, the register brought
// up to this version, the first list; the logout entry and the last commit.
#include <QApplication>
#include <QCloseEvent>
#include <QLocale>
#include <QTableView>

#include "DataModule.h"
#include "Dialogs.h"
#include "History.h"
#include "HistorySeal.h"
#include "IniFile.h"
#include "LoginCall.h"
#include "MainForm.h"
#include "NomForm.h"
#include "Options.h"
#include "RegisterUpgrade.h"
#include "Rights.h"
#include "Session.h"
#include "SqlText.h"

void TMainForm::showEvent(QShowEvent *e) {
  QMainWindow::showEvent(e);
  if (!started_) {
    started_ = true;
    FormShow();
  }
}

void TMainForm::FormShow() {
  started_ = true;
  TLogInfoRec *rec = LoginRecord();
  if (!rec || !DataModule1) return;
  connect(DataModule1, &TDataModule1::mainQueryOpened, this, &TMainForm::afterMainQueryOpened,
          Qt::UniqueConnection);
  // Dates become text as dd.mm.yyyy and hh:mm:ss throughout (see ZvDate).
  QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
  // No search in force, no ranking yet; the connection from the login record.
  modes_ = zv::ListModes();
  try {
    DataModule1->connectTo(rec->dbPath(), rec->dbUser(), rec->dbPassword());
  } catch (const fb::Error &e) {
    Dialogs::showError(e.text());
    return;
  }
  Dialogs::guarded([&] {
    // The user and the access level of the role.
    zv::Session &s = zv::session();
    s.LoginName = rec->loginName();
    s.CurrentUserName = rec->userName();
    // A role that gives no level is refused below, as a user missing from USERS.
    const std::optional<int> level = zv::AccessLevelOfRole(rec->role());
    AccessLevel = level.value_or(0);
    // The program's own tables and the one-time conversion of the incomes
    // to euro, before anything reads the register.
    UpgradeRegisterAtStart();
    // The last user of this workstation, for the login.
    IniFile ini(SettingsFilePath());
    if (!ini.writeString(QStringLiteral("User"), QStringLiteral("lastuser"), s.LoginName))
      Dialogs::message(SettingsFileError(SettingsFilePath()), QApplication::applicationName(),
                       Dialogs::Icon::Warning);
    // The search lists; the status menu is built each time it opens.
    zv::FillNomList(sGroup, QStringLiteral("GROUP1"));
    zv::FillNomList(sStatus, QStringLiteral("STATUS"));
    showList(zv::StartOfWorkList());
    // The user's id for the history: a user missing from USERS, or with a
    // role that gives no level, is refused and the program ends.
    zv::Query &q = DataModule1->TempQuery;
    q.close();
    q.SQL = QStringList{QStringLiteral("select * from users where name = ") + zv::sqlQuote(s.CurrentUserName)};
    q.open();
    const zv::Field id = q.isEmpty() ? zv::Field() : q.fieldByName(QStringLiteral("USER_ID"));
    if (!id.isNull() && level) {
      s.CurrentUserId = QString::number(id.asInteger());
      q.close();
      zv::LogAction(s.CurrentUserId.toInt(), QStringLiteral("SYSTEM"),
                    QStringLiteral("Влизане на потребител с име ") + s.CurrentUserName);
      FamilyGrid->setColumnHidden(10, false);
      FamilyGrid->setColumnHidden(13, true);
    } else {
      q.close();
      AccessLevel = 0;  // nothing is allowed while the window closes
      Dialogs::message(zv::kNoCorrectRightsText, QApplication::applicationName(), Dialogs::Icon::Error);
      quitApplication();
    }
  });
}

void TMainForm::tbExitClick() {
  Dialogs::guarded([&] {
    if (DataModule1 && DataModule1->Database.connected())
      zv::LogAction(zv::session().CurrentUserId.toInt(), QStringLiteral("SYSTEM"),
                    QStringLiteral("Излизане на потребител с име ") + zv::session().CurrentUserName);
  });
  // The history written so far is sealed, the logout entry included. A seal
  // that fails now is made by the next logout or zv-admin seal-history.
  if (DataModule1 && DataModule1->Database.connected()) {
    try {
      DataModule1->Transaction.commitRetaining();
      zv::SealHistory(DataModule1->Database, zv::kLogoutSealLimit);
    } catch (const fb::Error &) {
    }
  }
  FreeLoginRecord();
  Dialogs::guarded([&] {
    if (DataModule1) DataModule1->disconnectCommitting();
  });
  quitApplication();
}

void TMainForm::closeEvent(QCloseEvent *e) {
  // Closing by the close box writes no logout entry, but the work of the
  // open transaction is committed, never lost.
  Dialogs::guarded([&] {
    if (DataModule1 && DataModule1->Database.connected()) DataModule1->disconnectCommitting();
  });
  QMainWindow::closeEvent(e);
}
