/*
 * Shows the duplicate-person groups in a modal dialog. Each group gets a bold head line that
 * cannot be selected, with its member rows beneath it; every row keeps its CARD_ID. A double click
 * or Enter on a member row hands that CARD_ID to the openCard callback. ShowDuplicates reads and
 * groups the members under a progress bar, then runs the dialog.
 */
#include "DuplicatesForm.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DataModule.h"
#include "Nomen.h"
#include "Progress.h"
#include "TextOps.h"

namespace {

// The role under which each member row keeps its CARD_ID; head lines carry none.
constexpr int kCardIdRole = Qt::UserRole + 1;

QString statusText(const QVariant &code) {
  // A NULL status shows blank; a code without nomenclature text shows the bare code.
  if (!code.isValid() || code.isNull()) return QString();
  const QString t = zv::TrimRight(zv::CollapseSpaces(zv::NomTextOf(QStringLiteral("STATUS"), code.toInt())));
  return t == zv::kNomNone ? code.toString() : t;
}

QString groupLine(const zv::DuplicateGroup &g) {
  if (g.kind == zv::DuplicateGroup::SameEgn) {
    QList<int> cards;
    for (const zv::ListedMember &m : g.rows)
      if (!cards.contains(m.cardId)) cards << m.cardId;
    return QStringLiteral("ЕГН %1 в %2 картона").arg(g.egn).arg(cards.size());
  }
  return QStringLiteral("%1, роден(а) на %2, под различни ЕГН").arg(g.name, zv::dateText(g.birth));
}

}  // namespace

TDuplicatesForm::TDuplicatesForm(std::vector<zv::DuplicateGroup> groups, std::function<void(int)> openCard,
                                 QWidget *parent)
    : QDialog(parent), openCard_(std::move(openCard)) {
  setObjectName(QStringLiteral("DuplicatesForm"));
  setWindowTitle(QStringLiteral("Дублирани лица"));
  auto *v = new QVBoxLayout(this);
  Groups = new QTreeWidget(this);
  Groups->setObjectName(QStringLiteral("Groups"));
  Groups->setHeaderLabels({QStringLiteral("ЕГН"), QStringLiteral("Име"), QStringLiteral("Рег. №"),
                           QStringLiteral("Статус")});
  Groups->setRootIsDecorated(false);
  Groups->setUniformRowHeights(true);
  Groups->setAllColumnsShowFocus(true);
  QFont bold = Groups->font();
  bold.setBold(true);
  for (const zv::DuplicateGroup &g : groups) {
    auto *head = new QTreeWidgetItem(Groups, {groupLine(g)});
    head->setFirstColumnSpanned(true);
    head->setFont(0, bold);
    // Enabled but not selectable: a click on a head line selects nothing, and GroupsDblClick
    // ignores it because it has no parent.
    head->setFlags(Qt::ItemIsEnabled);
    for (const zv::ListedMember &m : g.rows) {
      auto *row = new QTreeWidgetItem(head, {m.egn, m.name, QString::number(m.regNum), statusText(m.status)});
      row->setData(0, kCardIdRole, m.cardId);
    }
  }
  Groups->expandAll();
  // Every group is expanded and then locked open, so the user cannot collapse one.
  Groups->setItemsExpandable(false);
  Groups->header()->resizeSection(0, 130);
  Groups->header()->resizeSection(1, 330);
  Groups->header()->resizeSection(2, 80);
  // Enter on the tree is handled in eventFilter before the tree or the dialog acts on it.
  Groups->installEventFilter(this);
  connect(Groups, &QTreeWidget::itemDoubleClicked, this, [this] { GroupsDblClick(); });
  v->addWidget(Groups, 1);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  StatusBar->showMessage(QStringLiteral("Групи: %1").arg(groups.size()));
  v->addWidget(StatusBar);
  // The first member row is current, so Enter opens a card at once.
  if (Groups->topLevelItemCount() > 0 && Groups->topLevelItem(0)->childCount() > 0)
    Groups->setCurrentItem(Groups->topLevelItem(0)->child(0));
  resize(800, 560);
}

void TDuplicatesForm::GroupsDblClick() {
  const QTreeWidgetItem *item = Groups->currentItem();
  // Head lines have no parent and therefore no card; without a callback nothing happens.
  if (!item || !item->parent() || !openCard_) return;
  openCard_(item->data(0, kCardIdRole).toInt());
}

bool TDuplicatesForm::eventFilter(QObject *obj, QEvent *e) {
  if (obj == Groups && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      GroupsDblClick();
      // Consumed, so the dialog does not also act on the key.
      return true;
    }
  }
  return QDialog::eventFilter(obj, e);
}

namespace zv {

void ShowDuplicates(QWidget *parent, Progress &progress, const std::function<void(int)> &openCard) {
  TDataModule1 &dm = *DataModule1;
  std::vector<DuplicateGroup> groups;
  progress.begin(QStringLiteral("Търсене на дублирани лица"), 300);
  try {
    groups = FindDuplicates(ReadMembers(dm.Database, dm.Transaction, &progress));
  } catch (...) {
    // The progress bar is ended on failure as well, before the error passes on to the caller.
    progress.end();
    throw;
  }
  progress.end();
  // The groups are moved into the dialog; exec blocks until it closes, and any card opened
  // meanwhile goes through openCard.
  TDuplicatesForm form(std::move(groups), openCard, parent);
  form.exec();
}

}  // namespace zv
