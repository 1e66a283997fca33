/*
 * Turns a population-register record into the texts of the check window's boxes, and turns the
 * clerk's ticks back into the changes for the card and member. ComposeLbdBoxes builds the boxes
 * with RegisterName, ComposeAddress, dateText and ComposeIdInfo. CopyTicked then receives the box
 * texts as they stand, together with the ticks and the current notes, and returns only the values
 * to set. No state is kept between calls.
 */
#include "LbdCheck.h"

namespace zv {

QString LbdNotFoundText() { return QStringLiteral("Лице с това ЕГН не фигурира в Локална База Данни"); }

QString RegisterName(const TPersonValues &v) {
  // Example: "A", "" and "C" give "A  C", with two blanks.
  return v.FirstName + QLatin1Char(' ') + v.MiddleName + QLatin1Char(' ') + v.LastName;
}

QString ComposeAddress(const QString &place, const QString &street, const QString &number, const QString &entrance,
                       const QString &floor, const QString &apartment) {
  // Example: ("X", "Y", "5", "", "2", "") gives "X Y 5 ет.2".
  QString s = place + QLatin1Char(' ') + street + QLatin1Char(' ') + number;
  if (!entrance.isEmpty()) s += QStringLiteral(" вх.") + entrance;
  if (!floor.isEmpty()) s += QStringLiteral(" ет.") + floor;
  if (!apartment.isEmpty()) s += QStringLiteral(" ап.") + apartment;
  return s;
}

QString ComposeIdInfo(const TPersonValues &v) {
  // A TDate of 0 is the no-date value that ParseRegisterDate returns for missing or bad input.
  if (v.IdDocNumber.isEmpty() || v.IdDocDate == 0) return QString();
  QString s = QStringLiteral("№") + v.IdDocNumber + QStringLiteral(" от ") + dateText(v.IdDocDate);
  // The issuer part is added when either the office or the directorate is given. With only the
  // directorate, ",издаден от " is followed directly by " РДВР-".
  if (!v.IdDocRPU.isEmpty() || !v.IdDocRDVR.isEmpty()) s += QStringLiteral(",издаден от ") + v.IdDocRPU;
  if (!v.IdDocRDVR.isEmpty()) s += QStringLiteral(" РДВР-") + v.IdDocRDVR;
  s += QLatin1Char(' ') + v.IdDocPopulatedPlace;
  return s;
}

LbdBoxes ComposeLbdBoxes(const TPersonValues &v, const QString &egn) {
  LbdBoxes b;
  b.Name = RegisterName(v);
  b.EGN = egn;
  b.Address1 = ComposeAddress(v.PAddrPopulatedPlace, v.PAddrStreet, v.PAddrNumber, v.PAddrEntrance, v.PAddrFloor,
                              v.PAddrAppartment);
  b.Address2 = ComposeAddress(v.CAddrPopulatedPlace, v.CAddrStreet, v.CAddrNumber, v.CAddrEntrance, v.CAddrFloor,
                              v.CAddrAppartment);
  b.AddrReg1 = dateText(v.PAddrDate);  // empty for no date
  b.AddrReg2 = dateText(v.CAddrDate);
  b.IDInfo = ComposeIdInfo(v);
  return b;
}

LbdCopy CopyTicked(const LbdBoxes &boxes, const LbdTicks &ticks, const QString &cardNotes,
                   const QString &memberNotes) {
  LbdCopy c;
  if (ticks.name) c.memberName = boxes.Name;
  if (ticks.currentAddress) c.cardAddress = boxes.Address2;
  // The date is read back from the box text. Text that is not in dd.MM.yyyy form leaves
  // addressDate unset, so the card keeps its own date.
  if (ticks.currentAddressDate && !boxes.AddrReg2.isEmpty()) {
    const QDate d = QDate::fromString(boxes.AddrReg2, QStringLiteral("dd.MM.yyyy"));
    if (d.isValid()) c.addressDate = d;
  }
  if (ticks.permanentAddress) {
    QString notes = cardNotes;
    if (!notes.isEmpty()) notes += QStringLiteral("; ");
    // The permanent address is appended after any existing card notes, joined with "; ".
    notes += QStringLiteral("Постоянен адрес: ") + boxes.Address1;
    if (ticks.permanentAddressDate && !boxes.AddrReg1.isEmpty())
      notes += QStringLiteral(", адр.рег от дата ") + boxes.AddrReg1;
    c.cardNotes = notes;
  }
  if (ticks.identityCard) {
    QString notes = memberNotes;
    if (!notes.isEmpty()) notes += QStringLiteral("; ");
    if (!boxes.IDInfo.isEmpty()) notes += QStringLiteral("Лична карта ") + boxes.IDInfo;
    // Comparing with the notes as they were means that empty member notes together with empty card
    // data set nothing.
    if (notes != memberNotes) c.memberNotes = notes;
  }
  return c;
}

}  // namespace zv
