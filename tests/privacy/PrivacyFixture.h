#pragma once
// A fresh register with the data module of the process connected, a user
// logged in and the clock pinned; cards, members and history entries are
// written straight into the tables, with the dates a test needs.
#include <gtest/gtest.h>

#include "ConnectedRegister.h"

class PrivacyFixture : public ConnectedRegister {
 protected:
  void SetUp() override {
    ConnectedRegister::SetUp();
    DataModule1 = dm.get();
  }

  void commit() { dm->Transaction.commit(); }
  // Rows of a statement in this workstation's transaction, as "a|b|c".
  QStringList rows(const QString &sql) {
    dm->Transaction.ensure();
    fb::Statement q(dm->Database, dm->Transaction);
    q.prepare(sql);
    q.execute();
    QStringList out;
    while (q.fetch()) {
      QStringList cells;
      for (const QVariant &v : q.row())
        cells << (v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"))
                                                            : v.toString().trimmed());
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }
  int scalar(const QString &sql) { return rows(sql).value(0).toInt(); }

  // A card with its status, registration date and facts; returns CARD_ID.
  int addCard(int regNum, int status, const QString &regDate = QStringLiteral("01.02.2010"), int kids = 1) {
    exec(QStringLiteral("insert into RGS_CARD (REG_NUM, REGDATE, ADRESS, GROUP1, GROUP2, GRUPA, ADD_USER, STATUS, "
                        "KIDS, POINTS, INCOME, ASSETS, NOTES, CLASSINFO) values (?, ?, 'ул. Роза 5', 2, 3, 1, "
                        "'Default', ?, ?, 17, 812.5, 'лек автомобил', 'бележка за семейството', '12 място')"),
         {regNum, regDate, status, kids});
    return scalar(QStringLiteral("select CARD_ID from RGS_CARD where REG_NUM = %1").arg(regNum));
  }
  int addPerson(int card, const QString &name, const QString &egn, int type = 0) {
    exec(QStringLiteral("insert into RGS_PERSON (CARD_ID, NAME, EGN, PERSON_TYPE, NOTES, TELK_NUM, INV_PROC) "
                        "values (?, ?, ?, ?, 'лична карта 1234', 'ТЕЛК 55', 50)"),
         {card, name, egn, type});
    return scalar(QStringLiteral("select max(PERSON_ID) from RGS_PERSON"));
  }
  // A history entry written at `at` (dd.mm.yyyy hh:mm:ss) by user Иван.
  int addEntry(const QString &type, int tId, const QString &text, const QString &at,
               const QVariant &logId = QVariant()) {
    exec(QStringLiteral("insert into INF_LOG (LOG_ID, U_NAME, USER_ID, TYPE_T, T_ID, T_TEXT, C_DATE, S_DATE) "
                        "values (?, 'Иван', 1, ?, ?, ?, ?, ?)"),
         {logId, type, tId, text, at, at});
    return logId.isValid() ? logId.toInt() : scalar(QStringLiteral("select max(LOG_ID) from INF_LOG"));
  }
};
