// zv-admin refresh-points: the points of every card recomputed as of now, by
// the same routine the ranking runs, with its progress on standard error.
#include "Commands.h"
#include "DataModule.h"
#include "Options.h"
#include "Points.h"
#include "TerminalProgress.h"

int cmdRefreshPoints(const QStringList &args, QTextStream &out, QTextStream &err) {
  const auto o = commandOptions("refresh-points", args, err, {QStringLiteral("database")});
  if (!o) return 2;
  TDataModule1 dm;
  openRegister(dm, o->get(QStringLiteral("database")));
  TerminalProgress progress(err);
  const int cards = zv::RefreshAllPoints(progress);  // commits
  dm.disconnectCommitting();
  out << cards << "\n";
  return 0;
}
