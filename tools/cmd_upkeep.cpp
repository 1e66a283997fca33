// zv-admin check: Firebird's own validation of a register, answered in one
// line: sound (status 0, standard output), damaged and how (status 1), or not
// checked because it is open elsewhere (status 3); the last two on standard
// error, so that a nightly run whose output goes nowhere still reports them.
// zv-admin maintain: the upkeep that keeps the lists fast, the index
// statistics recomputed and a sweep.
#include <optional>

#include "Backup.h"
#include "Fb.h"
#include "Commands.h"
#include "Options.h"
#include "Upkeep.h"

namespace {
// The register path of a command that takes --database alone; none after
// printing the usage.
std::optional<QString> databaseOption(const char *command, const QStringList &args, QTextStream &err) {
  const auto o = commandOptions(command, args, err, {QStringLiteral("database")});
  if (!o) return std::nullopt;
  return o->get(QStringLiteral("database"));
}
}  // namespace

int cmdCheck(const QStringList &args, QTextStream &out, QTextStream &err) {
  const std::optional<QString> given = databaseOption("check", args, err);
  if (!given) return 2;
  const QString &path = *given;
  requireRegisterFile(path);
  const zv::RegisterCheck c = zv::checkRegister(path, envUser(), envPassword());
  switch (c.verdict) {
    case zv::RegisterCheck::Sound:
      out << QStringLiteral("Картотеката %1 е изправна\n").arg(path);
      return 0;
    case zv::RegisterCheck::Damaged:
      err << QStringLiteral("Картотеката %1 е повредена: %2\n").arg(path, c.detail);
      return 1;
    case zv::RegisterCheck::InUse:
      break;
  }
  err << QStringLiteral("Картотеката %1 не е проверена: отворена е от програмата или от друга команда; "
                        "проверете я, когато никой не работи с нея\n")
             .arg(path);
  return 3;
}

int cmdMaintain(const QStringList &args, QTextStream &out, QTextStream &err) {
  const std::optional<QString> given = databaseOption("maintain", args, err);
  if (!given) return 2;
  const QString &path = *given;
  {
    fb::Database db;
    connectRegister(db, path);  // brought up to this version first, as every command does
    db.disconnect();
  }
  const int indexes = zv::maintainRegister(path, envUser(), envPassword());
  out << QStringLiteral("Обновена статистика на %1 индекса; почистването (sweep) е направено\n").arg(indexes);
  return 0;
}
