#pragma once
// The check window of the population register: what the register holds for
// the member's personal number, with a check box beside each box for what is
// to be copied into the card window. Created once; the check boxes keep the
// user's last choice for the next check of the run.
#include <QDialog>
#include <optional>

#include "LbdCheck.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TLBDForm : public QDialog {
  Q_OBJECT
 public:
  explicit TLBDForm(QWidget *parent = nullptr);
  ~TLBDForm() override;

  QLineEdit *Name;
  QLineEdit *EGN;
  QLineEdit *Address1;
  QLineEdit *AddrReg1;
  QLineEdit *Address2;
  QLineEdit *AddrReg2;
  QLineEdit *IDInfo;
  QCheckBox *CB1;
  QCheckBox *CB2;
  QCheckBox *CB3;
  QCheckBox *CB4;
  QCheckBox *CB5;
  QCheckBox *CB6;
  QCheckBox *CB7;
  QPushButton *Button1;  // "Попълване на избраните данни": OK
  QPushButton *Button2;  // "Отказ"

  void Fill(const zv::LbdBoxes &boxes);
  zv::LbdBoxes Boxes() const;
  zv::LbdTicks Ticks() const;
};

// The check window of the program, created once at start-up.
extern TLBDForm *LBDForm;

// The check of a member (the card window's button "Провека в ЛБД ..."):
// looks the personal number up as typed and shows the check window. What the
// ticked boxes copy, made from cardNotes and memberNotes as they stand; the
// caller sets it. Nothing when the person is not in the register (after the
// message) or the clerk did not choose to copy. Nothing is stored. Throws
// PersonInfoUnavailable when the service cannot be reached. parent: of the
// check window, when the program has not made one.
std::optional<zv::LbdCopy> CheckInPopulationRegister(const QString &egn, const QString &cardNotes,
                                                     const QString &memberNotes, QWidget *parent);
