/*
 * Applies the tab rules of ListModes. The search setters decide whether a search is in force, and
 * changeTo maps a tab index and the shown list to a TabChange that the main window carries out.
 */
#include "ListModes.h"

#include "SearchFilter.h"

namespace zv {

void ListModes::setSearch(const SearchFilter &search) {
  setSearch(search.applied > 0 ? search.filter : QString(), search.caption);
  // This overrides the flag that the call above set from the caption, so only a search that
  // applied a criterion is in force.
  searchInForce_ = search.applied > 0;
}

void ListModes::setSearch(const QString &filter, const QString &caption) {
  searchFilter_ = filter;
  searchCaption_ = caption;
  searchInForce_ = caption != kSearchCaption;
}

QString ListModes::captionOf(ThirdTab t) {
  switch (t) {
    case ThirdTab::Ranking:
      return QStringLiteral("Класиране");
    case ThirdTab::InvalidEgn:
      return QStringLiteral("Невалидни ЕГН-та");
    case ThirdTab::None:
      break;
  }
  return QString();
}

TabChange ListModes::changeTo(int newTab, const ListSpec &shown) const {
  TabChange c;
  if (newTab == 1 && searchInForce_) {
    c.list = searchList(shown);
    c.runsSearch = true;
  } else if (newTab == 0 || !searchInForce_) {
    c.list = AllCardsList();
  }
  if (newTab == 2) {
    if (third_ == ThirdTab::Ranking) {
      c.list = RankingList(rankingOrder_);
      c.rankingShown = true;
    }
  } else {
    c.removeThird = third_ != ThirdTab::None;
  }
  return c;
}

}  // namespace zv
