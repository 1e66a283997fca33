#pragma once
// A data module over a fresh register, with the dialog facade scripted and
// "now" pinned, and ways to read back what a save wrote.
#include <gtest/gtest.h>

#include <memory>

#include "Committed.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "PinnedDay.h"
#include "Session.h"
#include "TempRegister.h"

class CardRegisterFixture : public ::testing::Test {
 protected:
  TempRegister reg;
  std::unique_ptr<TDataModule1> dm;

  void SetUp() override {
    pinNow();
    Dialogs::setScripted(true);
    Dialogs::clearShown();
    zv::session() = zv::Session{QStringLiteral("Иван Петров"), QStringLiteral("1"), QStringLiteral("ivan")};
    dm = std::make_unique<TDataModule1>();
    dm->connectTo(reg.path, QStringLiteral("SYSDBA"), QString());
    listAll();
  }
  void TearDown() override {
    if (dm->Database.connected()) dm->disconnectCommitting();
    dm.reset();
    zv::setNow(std::nullopt);
    Dialogs::setScripted(false);
  }

  void listAll() { dm->List.show(zv::StartOfWorkList()); }

  // Rows of a statement as "a|b|c": through this workstation's transaction
  // (uncommitted work included), or committed only, through a connection of
  // its own.
  static QStringList rowsOf(zv::Query &q) {
    q.open();
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < q.fieldCount(); ++c) cells << zv::Field(QString(), q.value(r, c)).asString();
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }
  QStringList own(const QString &sql) {
    zv::Query q(dm->Database, dm->Transaction);
    q.SQL = QStringList{sql};
    return rowsOf(q);
  }
  QStringList committed(const QString &sql) {
    Elsewhere other(reg.path);
    zv::Query q(other.db, other.tr);
    q.SQL = QStringList{sql};
    return rowsOf(q);
  }
  // The history as "TYPE_T|T_ID|T_TEXT", committed, in the order written.
  QStringList history() {
    return committed(QStringLiteral("select TYPE_T, T_ID, T_TEXT from INF_LOG order by LOG_ID"));
  }
  // Everything a save may touch, as this workstation sees it.
  QStringList everything() {
    QStringList out;
    for (const char *sql : {"select * from RGS_CARD order by CARD_ID", "select * from RGS_PERSON order by PERSON_ID",
                            "select * from NOM order by N", "select * from INF_LOG order by LOG_ID"})
      out << own(QLatin1String(sql));
    return out;
  }
};
