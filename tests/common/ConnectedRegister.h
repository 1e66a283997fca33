#pragma once
// A fresh register with a data module connected to it, the clock pinned to
// 15.06.2024 10:20:30 and Мария Д'Арк logged in; statements run in this
// workstation's transaction.
#include <gtest/gtest.h>

#include <memory>

#include "Committed.h"
#include "DataModule.h"
#include "Session.h"
#include "TempRegister.h"
#include "ZvDate.h"

class ConnectedRegister : public ::testing::Test {
 protected:
  TempRegister reg;
  std::unique_ptr<TDataModule1> dm;

  void SetUp() override {
    zv::setNow(QDateTime(QDate(2024, 6, 15), QTime(10, 20, 30)));
    zv::session() = zv::Session{QStringLiteral("Мария Д'Арк"), QStringLiteral("1"), QStringLiteral("maria")};
    dm = std::make_unique<TDataModule1>();
    dm->connectTo(reg.path, QStringLiteral("SYSDBA"), QString());
  }
  void TearDown() override {
    if (dm->Database.connected()) dm->disconnectCommitting();
    dm.reset();
    zv::setNow(std::nullopt);
  }

  void exec(const QString &sql, const std::vector<QVariant> &params = {}) {
    dm->Transaction.ensure();
    fb::execute(dm->Database, dm->Transaction, sql, params);
  }
};
