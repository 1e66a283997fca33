#pragma once
// The main window after the start of work on a fresh register with a few
// cards.
#include <QTableView>

#include "AddCard.h"
#include "Dialogs.h"
#include "MainWindowFixture.h"

class ListFixture : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    zv::setNow(QDateTime(QDate(2024, 6, 15), QTime(9, 30)));  // "now" in these tests
    addUser(QStringLiteral("ivan"), QStringLiteral("Иван Иванов"), QStringLiteral("USER1"));
    fillRegister();
  }

  // Cards added before the start of work; override to add others.
  virtual void fillRegister() {}

  void start(const QString &login = QStringLiteral("ivan")) {
    startWork(QStringLiteral("Иван Иванов"), login, QStringLiteral("USER1"));
  }

  QTableView *grid() const { return form->grid(); }
  int currentRegNum() const { return form->currentRegNum(); }
};
