/*
 * Dialog listing the cards FindErasable returns for the stored settings and erasing them on
 * request. LoadList reads the settings in the data module's transaction, fills cards_ and the
 * three-column table, and enables bErase only when there is something to erase. EraseClick passes
 * that same cards_ to EraseCards after a yes/no question, then calls LoadList again so the table
 * shows what is left. The constructor does not load the list; LoadList must be called before the
 * dialog shows anything.
 */
#include "ErasureForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "DataModule.h"
#include "Dialogs.h"
#include "Nomen.h"
#include "TextOps.h"

namespace {
const QString kCaption = QStringLiteral("Заличаване на лични данни");

// The STATUS text trimmed, with its spaces collapsed; a code without text (kNomNone) shows as its
// number, so 7 shows as "7".
QString statusText(int code) {
  const QString t = zv::NomTextOf(QStringLiteral("STATUS"), code);
  return t == zv::kNomNone ? QString::number(code) : zv::CollapseSpaces(t.trimmed());
}
}  // namespace

TErasureForm::TErasureForm(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ErasureForm"));
  setWindowTitle(kCaption);
  lbSettings = new QLabel(this);
  lbSettings->setObjectName(QStringLiteral("lbSettings"));
  lbSettings->setWordWrap(true);
  Cards = new QTableWidget(0, 3, this);
  Cards->setObjectName(QStringLiteral("Cards"));
  Cards->setHorizontalHeaderLabels(
      {QStringLiteral("Рег. номер"), QStringLiteral("Състояние"), QStringLiteral("Последна промяна")});
  Cards->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Cards->setSelectionBehavior(QAbstractItemView::SelectRows);
  Cards->verticalHeader()->hide();
  Cards->horizontalHeader()->setStretchLastSection(true);
  Cards->setColumnWidth(0, 100);
  Cards->setColumnWidth(1, 260);
  lbCount = new QLabel(this);
  lbCount->setObjectName(QStringLiteral("lbCount"));
  bErase = new QPushButton(QStringLiteral("Заличи"), this);
  bErase->setObjectName(QStringLiteral("bErase"));
  bErase->setAutoDefault(false);  // Enter never erases
  bClose = new QPushButton(QStringLiteral("Затвори"), this);
  bClose->setObjectName(QStringLiteral("bClose"));
  // With bErase not auto-default, Enter reaches bClose and closes the dialog.
  bClose->setDefault(true);
  connect(bErase, &QPushButton::clicked, this, &TErasureForm::EraseClick);
  connect(bClose, &QPushButton::clicked, this, &QDialog::reject);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(lbCount);
  buttons->addStretch(1);
  buttons->addWidget(bErase);
  buttons->addWidget(bClose);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lbSettings);
  layout->addWidget(Cards, 1);
  layout->addLayout(buttons);
  resize(620, 480);
}

void TErasureForm::LoadList() {
  TDataModule1 &dm = *DataModule1;
  const zv::ErasureSettings settings = zv::ReadErasureSettings(dm.Database, dm.Transaction);
  // Cleared first, so with unusable settings the table empties and bErase is disabled.
  cards_.clear();
  if (!settings.usable()) {
    lbSettings->setText(QStringLiteral("Не са избрани състояния и срок на съхранение (Настройки)."));
  } else {
    QStringList names;
    for (int c : settings.statuses) names << statusText(c);
    lbSettings->setText(QStringLiteral("Картони със състояние %1, без промяна повече от %2 г.")
                            .arg(names.join(QStringLiteral(", ")))
                            .arg(settings.years));
    // Dated as of now; EraseClick erases exactly these listed cards, not a fresh search.
    cards_ = zv::FindErasable(dm.Database, dm.Transaction, settings, zv::now());
  }
  Cards->setRowCount(static_cast<int>(cards_.size()));
  for (int r = 0; r < cards_.size(); ++r) {
    const zv::ErasureCandidate &c = cards_[r];
    Cards->setItem(r, 0, new QTableWidgetItem(QString::number(c.regNum)));
    Cards->setItem(r, 1, new QTableWidgetItem(statusText(c.status)));
    // The day part only, as ErasureLine shows it.
    Cards->setItem(r, 2, new QTableWidgetItem(zv::dateText(std::floor(c.lastChange))));
  }
  lbCount->setText(QStringLiteral("За заличаване: %1").arg(cards_.size()));
  bErase->setEnabled(!cards_.isEmpty());
}

void TErasureForm::EraseClick() {
  // Nothing listed means nothing to ask about.
  if (cards_.isEmpty()) return;
  if (!Dialogs::ask(QStringLiteral("Да бъдат ли заличени личните данни по %1 картона?").arg(cards_.size()),
                    kCaption))
    return;
  Dialogs::guarded([&] {
    // EraseCards reads cards_ here, before LoadList replaces it below.
    const int erased = zv::EraseCards(cards_);
    Dialogs::message(QStringLiteral("Заличени: %1").arg(erased), kCaption, Dialogs::Icon::Information);
  });
  Dialogs::guarded([&] { LoadList(); });
}
