#pragma once
// The check of a member against the population register, without windows:
// what the check window's boxes show for a person, and what the ticked boxes
// copy into the card and the member.
#include <QDate>
#include <QString>
#include <optional>

#include "PersonInfo.h"

namespace zv {

// "Лице с това ЕГН не фигурира в Локална База Данни"
QString LbdNotFoundText();

// FirstName, MiddleName and LastName joined by single blanks; both blanks
// stay when a part is empty.
QString RegisterName(const TPersonValues &v);

// Place, street and number joined by blanks, then " вх.", " ет." and " ап."
// with their values, each only when it is given.
QString ComposeAddress(const QString &place, const QString &street, const QString &number, const QString &entrance,
                       const QString &floor, const QString &apartment);

// The identity card: "№<number> от <date>", the issuing office and
// directorate, the place; empty without a number or without a date.
QString ComposeIdInfo(const TPersonValues &v);

// The texts of the check window's seven boxes.
struct LbdBoxes {
  QString Name, EGN, Address1, AddrReg1, Address2, AddrReg2, IDInfo;
};
LbdBoxes ComposeLbdBoxes(const TPersonValues &v, const QString &egn);

// What the clerk ticked to be copied (the personal number never is); the
// check window's boxes CB1, CB3 to CB7 in this order.
struct LbdTicks {
  bool name = true;                   // the name into the member's name
  bool permanentAddress = false;      // the permanent address into the card notes
  bool permanentAddressDate = false;  // its registration date after it
  bool currentAddress = false;        // the current address into the card's address
  bool currentAddressDate = false;    // its registration date into the card's address date
  bool identityCard = false;          // the identity card into the member's notes
};

// What the copy sets on the card and its member; a value left empty here
// leaves the card's as it is.
struct LbdCopy {
  std::optional<QString> memberName;
  std::optional<QString> cardAddress;
  std::optional<QDate> addressDate;  // of the card's address
  std::optional<QString> cardNotes;
  std::optional<QString> memberNotes;
};
// `cardNotes` and `memberNotes` are the card notes and the member's notes as
// they stand before the copy.
LbdCopy CopyTicked(const LbdBoxes &boxes, const LbdTicks &ticks, const QString &cardNotes,
                   const QString &memberNotes);

}  // namespace zv
