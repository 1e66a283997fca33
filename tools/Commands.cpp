/*
 * Holds zv-admin's command table, where each entry pairs a name with the function that runs it and
 * the usage text printed after "usage: zv-admin ". The table is built once, on the first call to
 * table(), and all three public functions read that same vector. FindAdminCommand scans it in
 * order and returns a pointer into it. CommandUsage turns a name into the full usage line.
 */
#include "Commands.h"

#include "SearchArgs.h"

namespace {

// Each command's usage after "usage: zv-admin ", as it prints it when its
// arguments are wrong and as --help prints it.
const std::vector<AdminCommand> &table() {
  // This string is rebuilt on every call, but only the static initializer below reads it, on the
  // first call; later calls discard it. It supplies the search criteria shared by export, search
  // and stats.
  const QString kSearchCriteria = QString::fromLatin1(kSearchArgsUsage);
  // A function-local static is initialized once, even with several threads, and lives until the
  // program exits. Pointers handed out by FindAdminCommand therefore stay valid. In multi-line
  // usages, each continuation line is indented to line up under the text that follows "usage: ".
  static const std::vector<AdminCommand> commands{
      {"create", cmdCreate, QStringLiteral("create --database PATH [--admin LOGIN] [--password-stdin | --password P]")},
      {"user", cmdUser,
       QStringLiteral("user --database PATH --login L --name NAME --role ROLE [--password-stdin | --password P]\n"
                      "       ROLE is one of USER1 (administrator), USER2, USER3, USER4, USER6 (read only)")},
      {"egn", cmdEgn, QStringLiteral("egn NUMBER...")},
      {"demo", cmdDemo, QStringLiteral("demo --database PATH --cards N [--seed S]")},
      {"refresh-points", cmdRefreshPoints, QStringLiteral("refresh-points --database PATH")},
      {"ranking", cmdRanking, QStringLiteral("ranking --database PATH [--write-places [--user NAME]] [--pdf FILE]")},
      {"rankings", cmdRankings, QStringLiteral("rankings --database PATH")},
      {"ranking-diff", cmdRankingDiff, QStringLiteral("ranking-diff --database PATH --from A --to B")},
      {"export", cmdExport,
       QStringLiteral("export --database PATH --type txt|doc|xls --out FILE [--title TEXT] [--footer TEXT]\n"
                      "         [--delimiter D] [--columns CAPTIONS] [--portrait|--landscape] [--font-size N] "
                      "[CRITERIA...]\n"
                      "       CRITERIA: ") +
           kSearchCriteria},
      {"certificate", cmdCertificate, QStringLiteral("certificate --database PATH --regnum N --pdf FILE")},
      {"bench", cmdBench, QStringLiteral("bench [--cards N]")},
      {"backup", cmdBackup, QStringLiteral("backup --database PATH --out FILE.fbk")},
      {"restore", cmdRestore, QStringLiteral("restore --from FILE.fbk --database PATH [--replace]")},
      {"check", cmdCheck, QStringLiteral("check --database PATH")},
      {"maintain", cmdMaintain, QStringLiteral("maintain --database PATH")},
      {"lbd", cmdLbd, QStringLiteral("lbd EGN")},
      {"lbd-names", cmdLbdNames, QStringLiteral("lbd-names --database PATH")},
      {"search", cmdSearch, QStringLiteral("search --database PATH ") + kSearchCriteria},
      {"invalid-egn", cmdInvalidEgn, QStringLiteral("invalid-egn --database PATH")},
      {"euro", cmdEuro, QStringLiteral("euro --database PATH")},
      {"person-report", cmdPersonReport, QStringLiteral("person-report --database PATH --egn EGN [--pdf FILE]")},
      {"erase", cmdErase, QStringLiteral("erase --database PATH [--statuses CODES] [--years N] [--apply]")},
      {"seal-history", cmdSealHistory, QStringLiteral("seal-history --database PATH")},
      {"verify-history", cmdVerifyHistory, QStringLiteral("verify-history --database PATH")},
      {"stats", cmdStats, QStringLiteral("stats --database PATH ") + kSearchCriteria},
      {"duplicates", cmdDuplicates, QStringLiteral("duplicates --database PATH")},
  };
  return commands;
}

}  // namespace

const std::vector<AdminCommand> &AdminCommands() { return table(); }

// Exact, case-sensitive comparison against each name in table order, so "Demo" is not found. It
// returns nullptr for an unknown name.
const AdminCommand *FindAdminCommand(const QString &name) {
  for (const AdminCommand &c : table())
    if (name == QLatin1String(c.name)) return &c;
  return nullptr;
}

// For "demo" this gives "usage: zv-admin demo --database PATH --cards N [--seed S]\n", the exact
// text the help tests expect. An unknown name gives an empty string, so a caller printing it
// prints nothing.
QString CommandUsage(const char *name) {
  const AdminCommand *c = FindAdminCommand(QLatin1String(name));
  return c ? QStringLiteral("usage: zv-admin ") + c->usage + QLatin1Char('\n') : QString();
}
