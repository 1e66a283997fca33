#pragma once
// The main window on a fresh register, started as after a login: the login
// record filled as the login library fills it, a settings folder of its own,
// and what the tests of its commands read back from the list.
#include <gtest/gtest.h>

#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <memory>

#include "Committed.h"
#include "DataModule.h"
#include "LoginAs.h"
#include "MainForm.h"
#include "Session.h"
#include "TempRegister.h"
#include "ZvDate.h"

class MainWindowFixture : public ::testing::Test {
 protected:
  TempRegister reg;
  QTemporaryDir profile;  // the settings folder
  std::unique_ptr<TMainForm> form;
  std::unique_ptr<TDataModule1> dm;
  int quits = 0;  // times the window ended the program

  void SetUp() override {
    qputenv("USERPROFILE", QFile::encodeName(profile.path()));
    zv::session() = zv::Session{};
  }
  void TearDown() override {
    form.reset();
    if (dm && dm->Database.connected()) dm->disconnectCommitting();
    dm.reset();
    FreeLoginRecord();
    zv::setNow(std::nullopt);
  }

  // A user of the register, with the password "pw".
  void addUser(const QString &login, const QString &name, const QString &role) {
    putCommittedUser(reg.path, login, name, role, QStringLiteral("pw"));
  }
  // The start of work of a user the login library let in to this register.
  void startWork(const QString &userName, const QString &login, const QString &role) {
    zvtest::FillLoginRecord({.dbPath = reg.path, .userName = userName, .loginName = login, .role = role});
    startWithRecord();
  }
  // The start of work with the login record as it stands.
  void startWithRecord() {
    form = std::make_unique<TMainForm>();
    dm = std::make_unique<TDataModule1>();
    form->quitApplication = [this] { ++quits; };
    form->FormShow();
  }

  // A statement in this workstation's transaction, left pending.
  void exec(const QString &sql, const std::vector<QVariant> &params = {}) {
    dm->Transaction.ensure();
    fb::execute(dm->Database, dm->Transaction, sql, params);
  }
  // The CARD_ID of the card with this number, as this workstation sees it.
  int cardIdOf(int regNum) {
    zv::Query q(dm->Database, dm->Transaction);
    q.SQL = QStringList{QStringLiteral("select CARD_ID from RGS_CARD where REG_NUM = %1").arg(regNum)};
    q.open();
    return q.isEmpty() ? 0 : q.value(0, 0).toInt();
  }
  // A member of a card, left pending.
  void addPerson(int card, const QString &name, const QString &egn, int type = 0) {
    exec(QStringLiteral("insert into RGS_PERSON (CARD_ID, NAME, EGN, PERSON_TYPE) values (?, ?, ?, ?)"),
         {card, name, egn, type});
  }

  // REG_NUM of every listed row, in the order listed.
  QList<int> listedNumbers() const {
    QList<int> out;
    for (int r = 0; r < dm->MainQuery.recordCount(); ++r)
      out << dm->MainQuery.value(r, QStringLiteral("REG_NUM")).toInt();
    return out;
  }
  // Makes the last listed row of this card the current one.
  void selectRegNum(int regNum) {
    for (int r = 0; r < dm->MainQuery.recordCount(); ++r)
      if (dm->MainQuery.value(r, QStringLiteral("REG_NUM")).toInt() == regNum) form->setCurrentRow(r);
  }
  QStringList tabTexts() const {
    QStringList out;
    for (int i = 0; i < form->tabs()->count(); ++i) out << form->tabs()->tabText(i);
    return out;
  }
};
