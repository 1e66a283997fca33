// zv-admin duplicates: the persons registered more than once, one group a
// line, and the number of groups.
#include "Commands.h"
#include "DataModule.h"
#include "Duplicates.h"
#include "Options.h"

int cmdDuplicates(const QStringList &args, QTextStream &out, QTextStream &err) {
  const auto o = commandOptions("duplicates", args, err, {QStringLiteral("database")});
  if (!o) return 2;
  TDataModule1 dm;
  openRegister(dm, o->get(QStringLiteral("database")));
  const std::vector<zv::ListedMember> members = zv::ReadMembers(dm.Database, dm.Transaction);
  dm.disconnectCommitting();
  for (const QString &line : zv::DuplicateLines(zv::FindDuplicates(members))) out << line << '\n';
  return 0;
}
