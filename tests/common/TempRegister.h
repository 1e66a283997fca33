#pragma once
// A fresh register for one test: embedded in a temporary folder, or on the
// tests' Firebird server.
#include <QTemporaryDir>
#include <QUuid>

#include "Committed.h"
#include "Fb.h"
#include "Install.h"

struct TempRegister {
  QTemporaryDir dir;
  QString path;
  QString adminLogin = QStringLiteral("admin");
  QString adminPassword = QStringLiteral("Adm1n-pass");

  TempRegister() {
    path = dir.filePath(QStringLiteral("register.fdb"));
    zv::InstallOptions o;
    o.database = path;
    o.adminLogin = adminLogin;
    o.adminPassword = adminPassword;
    zv::createRegister(o);
  }
};

// A register on the tests' Firebird server, which ZV_TEST_SERVER names as
// host:/folder (scripts/fbserver.sh starts one), under a name of its own
// that begins with `prefix`; dropped when the object goes. With no server
// named `path` stays empty, and the test skips with kNoServer.
class ServerRegister {
 public:
  enum Make { Created, NameOnly };  // NameOnly: a file some command makes later
  static constexpr const char *kNoServer =
      "no Firebird server: set ZV_TEST_SERVER=host:/folder (scripts/fbserver.sh)";

  QString path;
  QString user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
  QString password = qEnvironmentVariable("ISC_PASSWORD");

  explicit ServerRegister(const QString &prefix, Make make = Created) {
    const QString base = qEnvironmentVariable("ZV_TEST_SERVER");
    if (base.isEmpty()) return;
    path = base + QLatin1Char('/') + prefix + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128) +
           QStringLiteral(".fdb");
    if (make == NameOnly) return;
    zv::InstallOptions o;
    o.database = path;
    o.dbUser = user;
    o.dbPassword = password;
    o.adminPassword = QStringLiteral("x");
    zv::createRegister(o);
  }
  ~ServerRegister() {
    if (path.isEmpty()) return;
    fb::Database db;
    db.databaseName = path;
    db.userName = user;
    db.password = password;
    try {
      db.connect();
      isc_drop_database(nullptr, db.handle());
    } catch (...) {  // never made, or the server gone: nothing to drop
    }
  }
  ServerRegister(const ServerRegister &) = delete;
  ServerRegister &operator=(const ServerRegister &) = delete;
};

// The program's own tables, in the order the upgrade adds them; the other
// tables are shared with the registers of the previous version.
inline const QStringList kOwnTables = {QStringLiteral("REGISTER_STEPS"), QStringLiteral("LOGIN_FAILURES"),
                                       QStringLiteral("REGISTER_LOCKS"),     QStringLiteral("PUBLISHED_RANKINGS"),
                                       QStringLiteral("PUBLISHED_PLACES"),   QStringLiteral("HISTORY_SEALS"),
                                       QStringLiteral("HISTORY_SEAL_HEAD"), QStringLiteral("HISTORY_ERASURES"),
                                       QStringLiteral("ERASED_CARDS")};

// Turns a register into one the previous version left, with cards numbered
// from 1 of these incomes in leva ("NULL" for none): without the mark of the
// conversion to euro, or without the program's own tables at all.
enum class OldRegister { WithoutEuroMark, WithoutOwnTables };
inline void makeOldRegister(const QString &path, const QStringList &incomes,
                            OldRegister old = OldRegister::WithoutEuroMark) {
  QStringList sql;
  if (old == OldRegister::WithoutOwnTables)
    for (const QString &t : kOwnTables) sql << QStringLiteral("drop table ") + t;
  else
    sql << QStringLiteral("delete from REGISTER_STEPS");
  for (int i = 0; i < incomes.size(); ++i)
    sql << QStringLiteral("insert into RGS_CARD (REG_NUM, REGDATE, ADRESS, GROUP1, GROUP2, ADD_USER, STATUS, INCOME) "
                          "values (%1, '01.02.2003', 'адрес', 1, 9, 'Default', 1, %2)")
               .arg(i + 1)
               .arg(incomes[i]);
  runCommitted(path, sql);
}
