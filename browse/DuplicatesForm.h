#pragma once
// The window of persons registered more than once: each group with its
// members' rows; Enter or a double click on a row opens that card.
#include <QDialog>
#include <functional>
#include <vector>

#include "Duplicates.h"

class QLabel;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

class TDuplicatesForm : public QDialog {
  Q_OBJECT
 public:
  // openCard opens the card of a CARD_ID in the card window.
  TDuplicatesForm(std::vector<zv::DuplicateGroup> groups, std::function<void(int cardId)> openCard,
                  QWidget *parent = nullptr);

  QTreeWidget *Groups;
  QStatusBar *StatusBar;

  // Opens the card of the current member row (nothing on a group's line).
  void GroupsDblClick();

 protected:
  bool eventFilter(QObject *obj, QEvent *e) override;

 private:
  std::function<void(int)> openCard_;
};

namespace zv {
class Progress;
// Reads the register's members with progress on `progress`, then shows the
// groups modally.
void ShowDuplicates(QWidget *parent, Progress &progress, const std::function<void(int cardId)> &openCard);
}  // namespace zv
