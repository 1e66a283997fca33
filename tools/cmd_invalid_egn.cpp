// zv-admin invalid-egn: the persons whose personal number the register does
// not accept, as the main window's list shows them, with their count.
#include "Commands.h"
#include "DataModule.h"
#include "InvalidEgn.h"
#include "Options.h"
#include "TextOps.h"

int cmdInvalidEgn(const QStringList &args, QTextStream &out, QTextStream &err) {
  const auto o = commandOptions("invalid-egn", args, err, {QStringLiteral("database")});
  if (!o) return 2;
  TDataModule1 dm;
  openRegister(dm, o->get(QStringLiteral("database")));
  dm.List.show(zv::InvalidEgnList(QStringLiteral("order by REG_NUM, PERSON_ID")));
  const zv::Query &q = dm.List.query();
  for (int r = 0; r < q.recordCount(); ++r)
    out << q.value(r, QStringLiteral("REG_NUM")).toString() << '\t'
        << zv::TrimRight(q.value(r, QStringLiteral("NAME")).toString()) << '\t'
        << zv::TrimRight(q.value(r, QStringLiteral("EGN")).toString()) << '\n';
  out << zv::InvalidEgnCountText(q.recordCount()) << '\n';
  dm.disconnectCommitting();
  return 0;
}
