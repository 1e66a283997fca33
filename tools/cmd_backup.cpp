// zv-admin backup / restore: a register to a backup file and back, through
// Firebird's own backup tool.
#include "Backup.h"
#include "Commands.h"
#include "Options.h"

// Exit 2 on wrong options. The source register must exist as a file here, whereas restore only
// refuses a folder, since its target may not exist yet. The output line is written only after the
// backup call returns.
int cmdBackup(const QStringList &args, QTextStream &out, QTextStream &err) {
  const auto o = commandOptions("backup", args, err, {QStringLiteral("database"), QStringLiteral("out")});
  if (!o) return 2;
  requireRegisterFile(o->get(QStringLiteral("database")));
  zv::backupRegister(o->get(QStringLiteral("database")), o->get(QStringLiteral("out")), envUser(), envPassword());
  out << "backup " << o->get(QStringLiteral("out")) << "\n";
  return 0;
}

int cmdRestore(const QStringList &args, QTextStream &out, QTextStream &err) {
  const auto o =
      commandOptions("restore", args, err, {QStringLiteral("from"), QStringLiteral("database")}, {}, {QStringLiteral("replace")});
  if (!o) return 2;
  // --replace is a flag, passed on as true or false to the restore.
  refuseFolderAsRegister(o->get(QStringLiteral("database")));
  zv::restoreRegister(o->get(QStringLiteral("from")), o->get(QStringLiteral("database")),
                      o->has(QStringLiteral("replace")), envUser(), envPassword());
  out << "restored " << o->get(QStringLiteral("database")) << "\n";
  return 0;
}
