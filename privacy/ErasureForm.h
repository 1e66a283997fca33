#pragma once
// "Заличаване на лични данни": the cards whose personal data the retention
// period lets go, by the register's settings, and their erasure after a
// question, all in one unit.
#include <QDialog>
#include <QList>

#include "Erasure.h"

class QLabel;
class QPushButton;
class QTableWidget;

class TErasureForm : public QDialog {
  Q_OBJECT
 public:
  explicit TErasureForm(QWidget *parent = nullptr);

  // Reads the settings and lists the cards.
  void LoadList();
  const QList<zv::ErasureCandidate> &cards() const { return cards_; }

  QLabel *lbSettings, *lbCount;
  QTableWidget *Cards;
  QPushButton *bErase, *bClose;

 public slots:
  void EraseClick();

 private:
  QList<zv::ErasureCandidate> cards_;
};
