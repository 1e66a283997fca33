/*
 * Two register-administration commands: create makes a new register with its administrator through
 * zv::createRegister, and user writes one user into an existing register through zv::putUser. Each
 * parses and checks its options first and returns 2 with the usage text on any error, before a
 * password is asked or a database is touched; on success it prints what it did and returns 0.
 */
#include <QFileInfo>

#include "Commands.h"
#include "Install.h"
#include "Options.h"
#include "Rights.h"

int cmdCreate(const QStringList &args, QTextStream &out, QTextStream &err) {
  const auto given = commandOptions("create", args, err, {QStringLiteral("database")},
                                    {QStringLiteral("admin"), QStringLiteral("password")},
                                    {QStringLiteral("password-stdin")});
  if (!given) return 2;
  const ParsedOptions &o = *given;
  // The two password options give the same secret from two sources, so asking for both is a usage
  // error.
  if (o.has(QStringLiteral("password")) && o.has(QStringLiteral("password-stdin"))) {
    err << CommandUsage("create");
    return 2;
  }
  refuseFolderAsRegister(o.get(QStringLiteral("database")));
  zv::InstallOptions opt;
  opt.database = o.get(QStringLiteral("database"));
  // A local path is made absolute so the register is created at, and reported as, the same full
  // path whatever the working directory; a remote database name is kept as given.
  if (!fb::Database::isRemote(opt.database)) opt.database = QFileInfo(opt.database).absoluteFilePath();
  opt.dbUser = envUser();
  opt.dbPassword = envPassword();
  // Without --admin the administrator's login is "admin".
  opt.adminLogin = o.get(QStringLiteral("admin"), QStringLiteral("admin"));
  // An empty answer (or none) lets the register make up a password.
  opt.adminPassword = readPasswordOption(
                          o, QStringLiteral("Administrator's password (Enter: make one up): "), err)
                          .value_or(QString());
  // Taken before the call because an empty password means the register made one up; only then is
  // the returned password printed, so a typed one is never echoed.
  const bool generated = opt.adminPassword.isEmpty();
  const QString pw = zv::createRegister(opt);
  out << "created " << opt.database << "\n";
  out << "administrator: " << opt.adminLogin << "\n";
  if (generated) out << "password: " << pw << "\n";
  return 0;
}

int cmdUser(const QStringList &args, QTextStream &out, QTextStream &err) {
  const auto given = commandOptions(
      "user", args, err,
      {QStringLiteral("database"), QStringLiteral("login"), QStringLiteral("name"), QStringLiteral("role")},
      {QStringLiteral("password")}, {QStringLiteral("password-stdin")});
  if (!given) return 2;
  const ParsedOptions &o = *given;
  if (o.has(QStringLiteral("password")) && o.has(QStringLiteral("password-stdin"))) {
    err << CommandUsage("user");
    return 2;
  }
  // A role the program does not know would give no rights at all: refuse it
  // before anything is asked or written.
  if (!zv::AccessLevelOfRole(o.get(QStringLiteral("role")))) {
    err << "unknown role '" << o.get(QStringLiteral("role")) << "': one of " << zv::KnownRoles().join(QStringLiteral(", "))
        << "\n";
    err << CommandUsage("user");
    return 2;
  }
  // An empty or missing answer reaches putUser as an empty string.
  const QString password =
      readPasswordOption(o, QStringLiteral("Password of %1: ").arg(o.get(QStringLiteral("login"))), err)
          .value_or(QString());
  fb::Database db;
  connectRegister(db, o.get(QStringLiteral("database")));
  fb::Transaction tr(db);
  const int id = zv::putUser(db, tr, o.get(QStringLiteral("login")), o.get(QStringLiteral("name")),
                             o.get(QStringLiteral("role")), password);
  db.disconnect();
  out << "user " << o.get(QStringLiteral("login")) << " id " << id << "\n";
  return 0;
}
