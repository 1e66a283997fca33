// What the check window shows for a person and what the ticked boxes copy
// into the card window.
#include <gtest/gtest.h>

#include <QDate>
#include <optional>

#include "LbdCheck.h"

namespace {

// Checks the composition functions behind the population-register check: how a person's register
// values become the seven read-only boxes of the check window, and how the ticked boxes become
// values copied into the card window. ComposeLbdBoxes builds the boxes from TPersonValues and the
// typed EGN with RegisterName, ComposeAddress and ComposeIdInfo. CopyTicked takes those boxes, the
// ticks and the two existing notes, and returns set values only for the fields that are to change.
// The day helper turns a calendar date into the zv::TDate the values hold.
zv::TDate day(int y, int m, int d) { return zv::fromQDate(QDate(y, m, d)); }

TEST(LbdCompositions, NameAddressAndIdentityCard) {
  TPersonValues v;
  v.FirstName = QStringLiteral("Иван");
  // The three name parts are joined with single spaces, empty parts included, so a lone first name
  // ends with two spaces.
  EXPECT_EQ(zv::RegisterName(v), QStringLiteral("Иван  "));
  v.MiddleName = QStringLiteral("Петров");
  v.LastName = QStringLiteral("Иванов");
  EXPECT_EQ(zv::RegisterName(v), QStringLiteral("Иван Петров Иванов"));

  const QString place = QStringLiteral("Долинец"), street = QStringLiteral("Рила"), no = QStringLiteral("5");
  // Place, street and number are joined unconditionally; entrance, floor and flat each add their
  // вх., ет. or ап. marker only when given.
  EXPECT_EQ(zv::ComposeAddress(place, street, no, {}, {}, {}), QStringLiteral("Долинец Рила 5"));
  EXPECT_EQ(zv::ComposeAddress(place, street, no, QStringLiteral("А"), QStringLiteral("3"), QStringLiteral("12")),
            QStringLiteral("Долинец Рила 5 вх.А ет.3 ап.12"));
  EXPECT_EQ(zv::ComposeAddress(place, street, no, {}, QStringLiteral("3"), {}), QStringLiteral("Долинец Рила 5 ет.3"));
  // With every part empty, the two joining spaces remain.
  EXPECT_EQ(zv::ComposeAddress({}, {}, {}, {}, {}, {}), QStringLiteral("  "));

  struct Case {
    const char *what;
    QString number;
    zv::TDate date;
    QString rpu, rdvr, place;
    QString want;
  };
  const QString n = QStringLiteral("640123456"), mvr = QStringLiteral("МВР"), dol = QStringLiteral("Долинец");
  const zv::TDate issued = day(2019, 3, 4);
  // The text is built as №number от dd.MM.yyyy, then ,издаден от with the office and
  // РДВР-directorate, then a space and the place. An empty office leaves its space behind. Without
  // both office and directorate the issued-by part is dropped, leaving the date, a space and the
  // place. A date of 0 or an empty number gives an empty string.
  const Case cases[] = {
      {"everything", n, issued, mvr, dol, dol, QStringLiteral("№640123456 от 04.03.2019,издаден от МВР РДВР-Долинец Долинец")},
      {"office only", n, issued, mvr, {}, dol, QStringLiteral("№640123456 от 04.03.2019,издаден от МВР Долинец")},
      {"directorate only", n, issued, {}, dol, dol, QStringLiteral("№640123456 от 04.03.2019,издаден от  РДВР-Долинец Долинец")},
      {"neither, no place", n, issued, {}, {}, {}, QStringLiteral("№640123456 от 04.03.2019 ")},
      {"no date", n, 0, mvr, dol, dol, QString()},
      {"date without number", {}, issued, mvr, dol, dol, QString()},
  };
  for (const Case &c : cases) {
    TPersonValues id;
    id.IdDocNumber = c.number;
    id.IdDocDate = c.date;
    id.IdDocRPU = c.rpu;
    id.IdDocRDVR = c.rdvr;
    id.IdDocPopulatedPlace = c.place;
    EXPECT_EQ(zv::ComposeIdInfo(id), c.want) << c.what;
  }
}

TEST(LbdCompositions, TheSevenBoxes) {
  TPersonValues v;
  v.FirstName = QStringLiteral("Мария");
  v.PAddrPopulatedPlace = QStringLiteral("Бреза");
  v.PAddrStreet = QStringLiteral("Шипка");
  v.PAddrNumber = QStringLiteral("7");
  v.PAddrDate = day(2005, 2, 1);
  v.CAddrPopulatedPlace = QStringLiteral("Долинец");
  v.CAddrStreet = QStringLiteral("Рила");
  v.CAddrNumber = QStringLiteral("5");
  v.CAddrAppartment = QStringLiteral("12");
  // The EGN passed here has a leading space, and the EGN box keeps it exactly as given.
  const zv::LbdBoxes b = zv::ComposeLbdBoxes(v, QStringLiteral(" 7501020018"));
  EXPECT_EQ(b.Name, QStringLiteral("Мария  "));
  EXPECT_EQ(b.EGN, QStringLiteral(" 7501020018")) << "the EGN as typed";
  EXPECT_EQ(b.Address1, QStringLiteral("Бреза Шипка 7"));
  EXPECT_EQ(b.AddrReg1, QStringLiteral("01.02.2005"));
  // The current address uses the same composition, with ап.12 as its only optional part.
  EXPECT_EQ(b.Address2, QStringLiteral("Долинец Рила 5 ап.12"));
  // CAddrDate was never set, so AddrReg2 is empty; no identity-card field was set, so IDInfo is
  // empty too.
  EXPECT_EQ(b.AddrReg2, QString());
  EXPECT_EQ(b.IDInfo, QString());
}

// ------------------------------------------------------------ copying

zv::LbdBoxes example() {
  // A full set of boxes, with both registration dates in the dd.MM.yyyy form that the copy parses
  // back into dates.
  zv::LbdBoxes b;
  b.Name = QStringLiteral("Мария Иванова Петрова");
  b.EGN = QStringLiteral("7501020018");
  b.Address1 = QStringLiteral("Долинец Рила 5 вх.А ет.3 ап.12");
  b.AddrReg1 = QStringLiteral("01.02.2005");
  b.Address2 = QStringLiteral("Долинец Шипка 9");
  b.AddrReg2 = QStringLiteral("15.03.2010");
  b.IDInfo = QStringLiteral("№640123456 от 04.03.2019,издаден от МВР Долинец");
  return b;
}

// Maps the check window's numbered boxes to LbdTicks: cb1 is the name, cb3 and cb4 the permanent
// address and its date, cb5 and cb6 the current address and its date, cb7 the identity card. Box 2
// has no parameter.
zv::LbdTicks ticks(bool cb1, bool cb3, bool cb4, bool cb5, bool cb6, bool cb7) {
  zv::LbdTicks t;
  t.name = cb1;
  t.permanentAddress = cb3;
  t.permanentAddressDate = cb4;
  t.currentAddress = cb5;
  t.currentAddressDate = cb6;
  t.identityCard = cb7;
  return t;
}

TEST(LbdCopy, TheCardNotesTakeThePermanentAddress) {
  const zv::LbdBoxes b = example();
  zv::LbdBoxes noDate = b;
  noDate.AddrReg1.clear();
  struct Case {
    const char *what;
    zv::LbdBoxes boxes;
    bool cb3, cb4;
    QString notes;
    std::optional<QString> want;  // none: the notes are left alone
  };
  // Ticking box 3 appends Постоянен адрес: and Address1 to the card notes, after "; " when notes
  // already exist. Box 4 adds the registration date only together with box 3, and only when
  // AddrReg1 is not empty.
  const Case cases[] = {
      {"empty notes, both ticked", b, true, true, {},
       QStringLiteral("Постоянен адрес: Долинец Рила 5 вх.А ет.3 ап.12, адр.рег от дата 01.02.2005")},
      {"notes go on after \"; \"", b, true, false, QStringLiteral("Бележка"),
       QStringLiteral("Бележка; Постоянен адрес: Долинец Рила 5 вх.А ет.3 ап.12")},
      {"date without the address", b, false, true, QStringLiteral("Бележка"), std::nullopt},
      {"no registration date", noDate, true, true, {}, QStringLiteral("Постоянен адрес: Долинец Рила 5 вх.А ет.3 ап.12")},
  };
  for (const Case &c : cases) {
    // Only boxes 3 and 4 vary, so no other result field may be set in any case.
    const zv::LbdCopy copy = zv::CopyTicked(c.boxes, ticks(false, c.cb3, c.cb4, false, false, false), c.notes, {});
    EXPECT_EQ(copy.cardNotes, c.want) << c.what;
    EXPECT_FALSE(copy.memberName || copy.cardAddress || copy.addressDate || copy.memberNotes) << c.what;
  }
}

TEST(LbdCopy, NameCurrentAddressAndIdentityCard) {
  const zv::LbdBoxes b = example();
  // Box 1 copies Name whole and box 5 copies Address2. Box 6 parses AddrReg2 15.03.2010 into
  // QDate(2010, 3, 15). Box 7 puts Лична карта before IDInfo for the member's notes.
  zv::LbdCopy copy = zv::CopyTicked(b, ticks(true, false, false, true, true, true), {}, {});
  EXPECT_EQ(copy.memberName, b.Name);
  EXPECT_EQ(copy.cardAddress, QStringLiteral("Долинец Шипка 9"));
  EXPECT_EQ(copy.addressDate, QDate(2010, 3, 15));
  EXPECT_EQ(copy.memberNotes, QStringLiteral("Лична карта №640123456 от 04.03.2019,издаден от МВР Долинец"));
  EXPECT_FALSE(copy.cardNotes);

  // Existing member notes are kept, and the identity-card text follows after "; ".
  copy = zv::CopyTicked(b, ticks(false, false, false, false, false, true), {}, QStringLiteral("Студент"));
  EXPECT_FALSE(copy.memberName);
  EXPECT_EQ(copy.memberNotes, QStringLiteral("Студент; Лична карта №640123456 от 04.03.2019,издаден от МВР Долинец"));

  // Without identity-card data the member's notes only get the separator,
  // and empty notes stay empty; without a current registration date the
  // card's address date is left alone.
  zv::LbdBoxes bare = b;
  bare.IDInfo.clear();
  bare.AddrReg2.clear();
  copy = zv::CopyTicked(bare, ticks(false, false, false, true, true, true), {}, QStringLiteral("Студент"));
  EXPECT_EQ(copy.memberNotes, QStringLiteral("Студент; "));
  EXPECT_FALSE(copy.addressDate);
  EXPECT_EQ(copy.cardAddress, QStringLiteral("Долинец Шипка 9"));
  // With empty notes and no identity-card text there is nothing to write, so memberNotes stays
  // unset rather than becoming an empty string.
  copy = zv::CopyTicked(bare, ticks(false, false, false, false, false, true), {}, {});
  EXPECT_FALSE(copy.memberNotes);
}

}  // namespace
