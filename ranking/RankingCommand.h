#pragma once
// The main window's ranking commands: "Класиране" (F8) orders the criteria,
// refreshes every card's points and lists the ranking on its own tab; the
// list command (F7) on that tab previews and prints the ranking and then
// offers to record the places on the cards.
#include <QString>
#include <functional>

class QWidget;

namespace zv {

// What the commands use of the main window.
struct RankingHost {
  QWidget *window = nullptr;  // repainted while the command runs; parent of its windows
  QWidget *grid = nullptr;    // kept from repainting while places are written
  int accessLevel = 0;
  // The list of all cards on its tab ("Всички"), a third tab removed.
  std::function<void()> showAllCards;
  // The ranking on its own tab, in this order.
  std::function<void(const QString &order)> showRanking;
  // Whether the ranking's tab is the one shown.
  std::function<bool()> rankingShown;
};

// The ranking command.
void RankingCommand(RankingHost &host);

// The list command on the ranking tab: the texts from the settings file, the
// preview, then the question about the places. False, doing nothing, when
// another tab is shown (the caller then exports the list).
bool RankingListCommand(RankingHost &host);

// WriteRankingPlaces with the progress window of the program (or one of its
// own), the grid kept from repainting while the rows are walked; once the
// places are committed, says how many cards got theirs.
int WriteRankingPlaces(QWidget *grid);

}  // namespace zv
