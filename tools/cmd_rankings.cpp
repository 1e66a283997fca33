// zv-admin rankings and ranking-diff: the published rankings of a register,
// and the moves between two of them with the reason of each.
#include "Commands.h"
#include "DataModule.h"
#include "Options.h"
#include "Published.h"

// One tab-separated line per published ranking: its number, its time as text, the user and its row
// count, in the order PublishedRankings yields them.
int cmdRankings(const QStringList &args, QTextStream &out, QTextStream &err) {
  const auto o = commandOptions("rankings", args, err, {QStringLiteral("database")});
  if (!o) return 2;
  TDataModule1 dm;
  openRegister(dm, o->get(QStringLiteral("database")));
  for (const zv::PublishedRanking &r : zv::PublishedRankings(dm.Database, dm.Transaction))
    out << r.number << '\t' << zv::PublishedAtText(r.at) << '\t' << r.user << '\t' << r.rows << '\n';
  dm.disconnectCommitting();
  return 0;
}

int cmdRankingDiff(const QStringList &args, QTextStream &out, QTextStream &err) {
  const auto o = commandOptions("ranking-diff", args, err,
                                {QStringLiteral("database"), QStringLiteral("from"), QStringLiteral("to")});
  if (!o) return 2;
  // Both numbers must be whole numbers from 1 up; "--from 0" or "--to x" names the option and its
  // value, prints the usage and returns 2 before the register is opened.
  int numbers[2] = {0, 0};
  const QString names[2] = {QStringLiteral("from"), QStringLiteral("to")};
  for (int i = 0; i < 2; ++i) {
    bool ok = false;
    numbers[i] = o->get(names[i]).toInt(&ok);
    if (!ok || numbers[i] < 1) {
      err << QStringLiteral("--%1: номерът на класиране е цяло число от 1 нагоре, дадено е „%2“\n")
                 .arg(names[i], o->get(names[i]))
          << CommandUsage("ranking-diff");
      return 2;
    }
  }
  TDataModule1 dm;
  openRegister(dm, o->get(QStringLiteral("database")));
  // Set by ComparePublished to the number with no published ranking when no comparison comes back.
  int missing = 0;
  const std::optional<zv::RankingComparison> c =
      zv::ComparePublished(dm.Database, dm.Transaction, numbers[0], numbers[1], &missing);
  // Disconnected before the result is looked at, so the register is closed on both paths.
  dm.disconnectCommitting();
  if (!c) {
    err << QStringLiteral("Няма публикувано класиране с номер %1\n").arg(missing);
    return 1;
  }
  const std::vector<zv::RankingMove> &moves = c->moves;
  // One line per move: the registration number, its place in the first and in the second ranking
  // as PlaceText renders them, and the reason; the count of moves follows.
  for (const zv::RankingMove &m : moves)
    out << m.regNum << '\t' << zv::PlaceText(m.placeA) << '\t' << zv::PlaceText(m.placeB) << '\t' << m.reason << '\n';
  out << zv::ChangedPlacesText(static_cast<int>(moves.size())) << '\n';
  return 0;
}
