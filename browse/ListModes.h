#pragma once
// The list modes of the main window's tab strip: "Всички" (tab 0), "Търсене"
// (tab 1, its caption telling the search in force) and at most one third
// tab, "Класиране" or "Невалидни ЕГН-та". The tab rules are transitions of
// this state: each change of tab gives the list to show (a RegisterList
// list) and what becomes of the third tab. No widget here: the main window
// shows the state and carries the changes out.
#include <QString>
#include <optional>

#include "RegisterList.h"

namespace zv {

struct SearchFilter;

enum class ThirdTab { None, Ranking, InvalidEgn };

// What a change of tab does.
struct TabChange {
  // The list to show; none: the list stays as it is.
  std::optional<ListSpec> list;
  // The list is the search in force: its statement goes on the clipboard,
  // and a server that refuses it refuses the change of tab.
  bool runsSearch = false;
  // The third tab goes.
  bool removeThird = false;
  // The ranking is shown: the report button reads "Отпечатване".
  bool rankingShown = false;
};

class ListModes {
 public:
  // A search: its filter and caption are in force when it took a criterion;
  // otherwise no search is.
  void setSearch(const SearchFilter &search);
  void setSearch(const QString &filter, const QString &caption);
  bool searchInForce() const { return searchInForce_; }
  QString searchFilter() const { return searchFilter_; }
  // The caption of tab 1: "Търсене", or the search in force's.
  QString searchCaption() const { return searchCaption_; }

  // The ranking's order, once a ranking was made.
  QString rankingOrder() const { return rankingOrder_; }
  void setRankingOrder(const QString &order) { rankingOrder_ = order; }

  ThirdTab third() const { return third_; }
  void setThird(ThirdTab t) { third_ = t; }
  // The caption of the third tab.
  static QString captionOf(ThirdTab t);

  // The rules for a change to tab newTab while `shown` is the list:
  // - tab 1 with a search in force: that search, in the order shown;
  // - tab 0, or any tab while no search is in force: all cards;
  // - the ranking tab: the ranking, in its order;
  // - any tab but the third: the third tab goes.
  TabChange changeTo(int newTab, const ListSpec &shown) const;
  // The search in force over the list shown (F4 and the search button on tab 1).
  ListSpec searchList(const ListSpec &shown) const { return SearchList(searchFilter_, shown.order); }

 private:
  bool searchInForce_ = false;
  QString searchFilter_;
  QString searchCaption_ = QStringLiteral("Търсене");
  QString rankingOrder_;
  ThirdTab third_ = ThirdTab::None;
};

}  // namespace zv
