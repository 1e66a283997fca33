/*
 * Turns the search criteria of the command line into zv::SearchCriteria, setting the same fields
 * that the search panel's tick boxes set, and leaves every other argument for the caller.
 * ParseSearchArgs checks the value counts, text widths and dates, records which criteria appeared,
 * and refuses --regnum or --egn combined with another criterion. Group and status stay as typed
 * until PickSearchLists matches them against the open register's lists, so parsing can run before
 * a connection exists and picking after it. ParseDatabaseAndSearch adds a required --database and
 * writes the usage on any failure.
 */
#include "SearchArgs.h"

#include "Commands.h"

#include <QHash>

#include <QDate>

#include "Nomen.h"
#include "TextOps.h"

const char *const kSearchArgsUsage =
    "[--regnum TEXT | --egn TEXT | [--name TEXT] [--kids-from TEXT]\n"
    "       [--kids-to TEXT] [--regdate FROM TO] [--group TEXT] [--status TEXT] [--no-declaration FROM TO]]\n"
    "       (dates dd.mm.yyyy)";

namespace {
// The zero-padded form is tried first, then the single-digit one: "5.3.2024" fails the first and
// passes the second.
QDate readDate(const QString &text) {
  QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
  if (!d.isValid()) d = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
  return d;
}


// The list entry whose text, without its trailing blanks, is text; as the
// list holds it. Empty (nothing picked) when there is none.
QString pickFromList(const QString &column, const QString &text) {
  // The first match wins. The entry is returned untrimmed, so "A  " in the list matches the typed
  // "A" and is passed on as "A  ".
  for (const zv::NomEntry &e : zv::NomEntries(column))
    if (zv::TrimRight(e.text) == text) return e.text;
  return QString();
}
}  // namespace

// Arguments that are not criteria go to *rest, or are dropped when rest is null.
bool ParseSearchArgs(const QStringList &args, SearchArgs &out, QStringList *rest, QString *error) {
  static const QStringList known{QStringLiteral("--regnum"),    QStringLiteral("--name"),
                                 QStringLiteral("--egn"),       QStringLiteral("--kids-from"),
                                 QStringLiteral("--kids-to"),   QStringLiteral("--regdate"),
                                 QStringLiteral("--group"),     QStringLiteral("--status"),
                                 QStringLiteral("--no-declaration")};
  zv::SearchCriteria &c = out.criteria;
  for (int i = 0; i < args.size(); ++i) {
    const QString opt = args[i];
    if (!known.contains(opt)) {
      if (rest) *rest << opt;
      continue;
    }
    const int values = (opt == QLatin1String("--regdate") || opt == QLatin1String("--no-declaration")) ? 2 : 1;
    // Example: "--regdate 01.01.2020" as the last two arguments gives i = 0 and size 2; 0 + 2 >=
    // 2, so the option is refused for its missing second date.
    if (i + values >= args.size()) {
      *error = QStringLiteral("option %1 needs %2 value(s)").arg(opt).arg(values);
      return false;
    }
    // The first value; the second value of a two-value option is taken in the date branch below.
    const QString v = args[++i];
    // As long as the search panel's boxes take: a longer text is a mistake,
    // refused before it reaches the server as an overlong literal.
    static const QHash<QString, int> widths{{QStringLiteral("--regnum"), 9},    {QStringLiteral("--name"), 100},
                                            {QStringLiteral("--egn"), 10},      {QStringLiteral("--kids-from"), 3},
                                            {QStringLiteral("--kids-to"), 3},   {QStringLiteral("--group"), 100},
                                            {QStringLiteral("--status"), 100}};
    // The two date options have no width, so the lookup gives 0 and no check is made. An
    // 11-character --egn is refused here.
    if (const int width = widths.value(opt, 0); width > 0 && v.size() > width) {
      *error = QStringLiteral("%1: най-много %2 знака, дадени са %3").arg(opt).arg(width).arg(v.size());
      return false;
    }
    out.given << opt;
    if (opt == QLatin1String("--regnum")) {
      c.regNumOn = true;
      c.regNum = v;
    } else if (opt == QLatin1String("--name")) {
      c.nameOn = true;
      c.name = v;
    } else if (opt == QLatin1String("--egn")) {
      c.egnOn = true;
      c.egn = v;
    } else if (opt == QLatin1String("--kids-from")) {
      // Either bound turns the criterion on; a bound not given keeps whatever the criteria already
      // held.
      c.kidsOn = true;
      c.kidsFrom = v;
    } else if (opt == QLatin1String("--kids-to")) {
      c.kidsOn = true;
      c.kidsTo = v;
    } else if (opt == QLatin1String("--group")) {
      c.groupOn = true;
      // Kept outside the criteria until PickSearchLists finds the list entry.
      out.group = v;
    } else if (opt == QLatin1String("--status")) {
      c.statusOn = true;
      out.status = v;
    } else {
      // Reached only for --regdate and --no-declaration, whose two values were counted above.
      const QString v2 = args[++i];
      const QDate from = readDate(v), to = readDate(v2);
      if (!from.isValid() || !to.isValid()) {
        *error = QStringLiteral("%1: dates must be dd.mm.yyyy").arg(opt);
        return false;
      }
      if (opt == QLatin1String("--regdate")) {
        c.regDateOn = true;
        c.regDateFrom = from;
        c.regDateTo = to;
      } else {
        c.noDeclarationOn = true;
        c.declarationFrom = from;
        c.declarationTo = to;
      }
    }
  }
  // The window's tick boxes let neither of these go with another criterion.
  out.given.removeDuplicates();
  // The check runs after duplicates are removed, so "--regnum 5 --regnum 6" counts once and keeps
  // 6, while "--regnum 5 --name X" is refused.
  for (const QString &alone : {QStringLiteral("--regnum"), QStringLiteral("--egn")})
    if (out.given.contains(alone) && out.given.size() > 1) {
      *error = QStringLiteral("%1 goes with no other criterion").arg(alone);
      return false;
    }
  return true;
}

void PickSearchLists(SearchArgs &args) {
  // Text missing from the list leaves an empty value while the box stays ticked.
  if (args.criteria.groupOn) args.criteria.group = pickFromList(QStringLiteral("GROUP1"), args.group);
  if (args.criteria.statusOn) args.criteria.status = pickFromList(QStringLiteral("STATUS"), args.status);
}

bool ParseDatabaseAndSearch(const char *command, const QStringList &args, SearchArgs &search, QString &database,
                            QTextStream &err) {
  const auto usage = [&](const QString &why) {
    if (!why.isEmpty()) err << why << "\n";
    err << CommandUsage(command);
    return false;
  };
  QStringList rest;
  QString why;
  if (!ParseSearchArgs(args, search, &rest, &why)) return usage(why);
  for (int i = 0; i < rest.size(); ++i) {
    // Anything left over other than --database, a bare argument included, is refused.
    if (rest[i] != QLatin1String("--database")) return usage(QStringLiteral("unknown argument %1").arg(rest[i]));
    if (i + 1 >= rest.size()) return usage(QStringLiteral("option --database needs 1 value(s)"));
    database = rest[++i];
  }
  // A missing --database writes the usage with no reason line; a repeated one keeps the last path.
  return !database.isEmpty() || usage(QString());
}
