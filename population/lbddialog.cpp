/*
 * The check window shows what the population register holds for an EGN in read-only boxes, with a
 * tick box beside each box. CheckInPopulationRegister looks the EGN up, fills the window with
 * ComposeLbdBoxes, runs it modally and, on OK, passes Boxes and Ticks to zv::CopyTicked. Fill
 * writes the seven boxes; Boxes reads them back in LbdBoxes order; Ticks reads CB1 and CB3 to CB7
 * into LbdTicks. CB2, beside the EGN, is always ticked and disabled, and Ticks never reads it.
 */
#include "lbddialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "PersonInfo.h"

// Set by the first form made and cleared only by that form's destructor.
TLBDForm *LBDForm = nullptr;

namespace {
void setBox(QLineEdit *box, const QString &text) {
  box->setText(text);
  // Moving the cursor to the start keeps the beginning of a long text in view instead of its end.
  box->setCursorPosition(0);  // long addresses show their beginning
}
}  // namespace

TLBDForm::TLBDForm(QWidget *parent) : QDialog(parent) {
  if (!LBDForm) LBDForm = this;
  setObjectName(QStringLiteral("LBDForm"));
  setWindowTitle(QStringLiteral("Проверка в Локална База Данни"));
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setColumnStretch(1, 1);
  int row = 0;
  // A date box is short; a text box runs the whole width.
  const auto line = [&](const QString &caption, QLineEdit *&box, const char *boxName, QCheckBox *&tick,
                        const char *tickName, bool date = false) {
    box = new QLineEdit(this);
    box->setObjectName(QLatin1String(boxName));
    box->setReadOnly(true);
    if (date)
      box->setFixedWidth(110);
    else
      box->setMinimumWidth(500);
    tick = new QCheckBox(this);
    tick->setObjectName(QLatin1String(tickName));
    auto *label = new QLabel(caption, this);
    // As the caption's buddy, the box gets focus from the caption's shortcut.
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    if (date)
      grid->addWidget(box, row, 1, Qt::AlignLeft);
    else
      grid->addWidget(box, row, 1);
    grid->addWidget(tick, row, 2);
    ++row;
  };
  line(QStringLiteral("Име:"), Name, "Name", CB1, "CB1");
  line(QStringLiteral("ЕГН:"), EGN, "EGN", CB2, "CB2");
  line(QStringLiteral("Постоянен адрес:"), Address1, "Address1", CB3, "CB3");
  line(QStringLiteral("Адресна рег. от дата:"), AddrReg1, "AddrReg1", CB4, "CB4", true);
  line(QStringLiteral("Настоящ адрес:"), Address2, "Address2", CB5, "CB5");
  line(QStringLiteral("Адресна рег. от дата:"), AddrReg2, "AddrReg2", CB6, "CB6", true);
  line(QStringLiteral("Данни за личната карта:"), IDInfo, "IDInfo", CB7, "CB7");

  // Only the name is ticked at first; later checks keep whatever the clerk last ticked.
  CB1->setChecked(true);
  CB2->setChecked(true);
  CB2->setEnabled(false);  // the EGN is never copied

  Button1 = new QPushButton(QStringLiteral("Попълване на избраните данни"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  // Enter accepts the window, which copies what is ticked.
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Отказ"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);

  auto *root = new QVBoxLayout(this);
  root->addLayout(grid);
  root->addSpacing(6);
  root->addLayout(buttons);
  root->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog frame
}

TLBDForm::~TLBDForm() {
  if (LBDForm == this) LBDForm = nullptr;
}

void TLBDForm::Fill(const zv::LbdBoxes &b) {
  setBox(Name, b.Name);
  setBox(EGN, b.EGN);
  setBox(Address1, b.Address1);
  setBox(AddrReg1, b.AddrReg1);
  setBox(Address2, b.Address2);
  setBox(AddrReg2, b.AddrReg2);
  setBox(IDInfo, b.IDInfo);
}

zv::LbdBoxes TLBDForm::Boxes() const {
  // Aggregate order must follow LbdBoxes' fields: Name, EGN, Address1, AddrReg1, Address2,
  // AddrReg2, IDInfo.
  return {Name->text(),     EGN->text(),      Address1->text(), AddrReg1->text(),
          Address2->text(), AddrReg2->text(), IDInfo->text()};
}

zv::LbdTicks TLBDForm::Ticks() const {
  zv::LbdTicks t;
  // CB2 is skipped because the EGN is never copied.
  t.name = CB1->isChecked();
  t.permanentAddress = CB3->isChecked();
  t.permanentAddressDate = CB4->isChecked();
  t.currentAddress = CB5->isChecked();
  t.currentAddressDate = CB6->isChecked();
  t.identityCard = CB7->isChecked();
  return t;
}

std::optional<zv::LbdCopy> CheckInPopulationRegister(const QString &egn, const QString &cardNotes,
                                                     const QString &memberNotes, QWidget *parent) {
  // One service object for this check, released when the check ends.
  TPersonInfo info;
  // Lookup throws PersonInfoUnavailable before any window appears when there is no service. False
  // means the person is not in the register.
  if (!info.Lookup(egn)) {
    Dialogs::message(zv::LbdNotFoundText());
    return std::nullopt;
  }
  // The program makes the window at start-up; a window working without it
  // gets one that lives as long as that window.
  TLBDForm *form = LBDForm ? LBDForm : new TLBDForm(parent);
  form->Fill(zv::ComposeLbdBoxes(info.Values, egn));
  // Cancel, or closing the window, returns nothing.
  if (form->exec() != QDialog::Accepted) return std::nullopt;
  // The copy uses the box texts as displayed, read back from the window.
  return zv::CopyTicked(form->Boxes(), form->Ticks(), cardNotes, memberNotes);
}
