// zv-admin search: the search of the main window from the command line. Each
// criterion given is a ticked box holding that input; the filter and the
// caption come from the window's own builder, then one line per listed row.
#include "Commands.h"
#include "DataModule.h"
#include "Options.h"
#include "SearchArgs.h"
#include "SearchFilter.h"
#include "TextOps.h"

int cmdSearch(const QStringList &args, QTextStream &out, QTextStream &err) {
  SearchArgs search;
  QString database;
  if (!ParseDatabaseAndSearch("search", args, search, database, err)) return 2;

  TDataModule1 dm;
  openRegister(dm, database);
  PickSearchLists(search);
  const zv::SearchFilter filter = zv::BuildSearchFilter(search.criteria);
  out << "filter: " << filter.filter << "\n";
  out << "caption: " << filter.caption << "\n";
  // Over a list in registration-number order, the members of a card in the
  // order they were added.
  zv::ListSpec shown = zv::StartOfWorkList();
  shown.order = QStringLiteral("order by REG_NUM, PERSON_ID");
  dm.List.show(zv::SearchListFor(filter, shown));
  const zv::Query &q = dm.List.query();
  for (int r = 0; r < q.recordCount(); ++r)
    out << q.value(r, QStringLiteral("REG_NUM")).toString() << '\t'
        << zv::TrimRight(q.value(r, QStringLiteral("NAME")).toString()) << '\t'
        << zv::TrimRight(q.value(r, QStringLiteral("EGN")).toString()) << '\n';
  dm.disconnectCommitting();
  return 0;
}
