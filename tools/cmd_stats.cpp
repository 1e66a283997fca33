// zv-admin stats: the figures of the statistics window over the cards a
// search lists (every card without criteria), one per line, tab-separated.
#include "Commands.h"
#include "DataModule.h"
#include "Options.h"
#include "RegisterStats.h"
#include "SearchArgs.h"
#include "SearchFilter.h"

int cmdStats(const QStringList &args, QTextStream &out, QTextStream &err) {
  SearchArgs search;
  QString database;
  if (!ParseDatabaseAndSearch("stats", args, search, database, err)) return 2;

  TDataModule1 dm;
  openRegister(dm, database);
  PickSearchLists(search);
  // Built as the search command builds its list, over the same start-of-work list, so the figures
  // cover exactly the cards a search with these criteria lists.
  const zv::ListSpec list = zv::SearchListFor(zv::BuildSearchFilter(search.criteria), zv::StartOfWorkList());
  const std::vector<zv::CardFacts> cards = zv::ReadListedCards(dm.Database, dm.Transaction, list.filter);
  // Member counts are read apart from the listed cards and the figures are measured against today;
  // the register is closed before anything is printed.
  const zv::RegisterStats s = zv::CountRegisterStats(cards, zv::ReadMemberCounts(dm.Database, dm.Transaction),
                                                     zv::today(), zv::RegisterCodeText());
  dm.disconnectCommitting();

  out << "cards\t" << s.cards << '\n' << "members\t" << s.members << '\n';
  // Each entry becomes one line: the section name, the key, the text where withText is set, and
  // the count; status, group and subgroup carry text, the other sections only key and count.
  const auto table = [&out](const char *name, const std::vector<zv::StatsLine> &lines, bool withText) {
    for (const zv::StatsLine &l : lines) {
      out << name << '\t' << l.key;
      if (withText) out << '\t' << l.text;
      out << '\t' << l.count << '\n';
    }
  };
  table("status", s.status, true);
  table("group", s.group, true);
  table("subgroup", s.subgroup, true);
  table("waiting", s.waiting, false);
  table("size", s.size, false);
  table("facts", s.facts, false);
  table("year", s.years, false);
  return 0;
}
