// The rules of a card and its members, without a window or a register: the
// member types, the member and card checks, the counts, the characters the
// register cannot take, and the texts of the change history and the notes.
#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>

#include "CardHistory.h"
#include "CardNotes.h"
#include "CardRules.h"
#include "CardTestPeople.h"
#include "Fb.h"
#include "egn.h"

namespace {

// Builds a member row with only the type, name and number cells filled; every other cell stays as
// a default MemberRow leaves it.
zv::MemberRow rowOf(const QString &type, const QString &egn, const QString &name = QStringLiteral("Име")) {
  zv::MemberRow r;
  r[zv::cellType] = type;
  r[zv::cellName] = name;
  r[zv::cellEgn] = egn;
  return r;
}

TEST(CardRules, TypeTextsAndCodes) {
  const QStringList texts{QStringLiteral("Титуляр"), QStringLiteral("Съпруг"), QStringLiteral("Съпруга"),
                          QStringLiteral("Дете"), QStringLiteral("Друг")};
  // Codes 0 to 4 map to the five texts and back; any other code gives an empty text.
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(zv::TypeTextOf(c), texts[c]);
    EXPECT_EQ(zv::TypeCodeOf(texts[c]), c);
  }
  EXPECT_EQ(zv::TypeTextOf(5), QString());
  EXPECT_EQ(zv::TypeTextOf(-1), QString());
  // The text match is case-sensitive: lowercase дете, like an empty text, falls back to 0, the
  // code of Титуляр.
  EXPECT_EQ(zv::TypeCodeOf(QStringLiteral("дете")), 0);
  EXPECT_EQ(zv::TypeCodeOf(QString()), 0);
}

TEST(CardRules, MemberTypeRules) {
  const zv::MemberRows family{rowOf(zv::kHolder, kHolderEgn), rowOf(zv::kHusband, kWifeEgn),
                              rowOf(zv::kChild, kChildEgn)};
  const zv::MemberRows single{rowOf(zv::kHolder, kHolderEgn), rowOf(zv::kChild, kChildEgn)};
  struct Case {
    const char *what;
    // rows refers to family or single, which outlive every case.
    const zv::MemberRows &rows;
    QString type;
    bool changing;
    int selected;
    bool allowed;
  };
  // selected is the 1-based row of the list; in family, 1 is the holder, 2 the husband and 3 the
  // child. A card takes one holder and one spouse of either kind, the holder row may only stay
  // holder, and a child row may become a spouse only where none exists yet.
  const Case cases[] = {
      {"second holder", family, zv::kHolder, false, 3, false},
      {"wife beside a husband", family, zv::kWife, false, 1, false},
      {"second husband", family, zv::kHusband, false, 2, false},
      {"another child", family, zv::kChild, false, 1, true},
      {"other member", family, zv::kOther, false, 1, true},
      {"spouse's own row switches", family, zv::kWife, true, 2, true},
      {"holder row to child", family, zv::kChild, true, 1, false},
      {"holder row stays holder", family, zv::kHolder, true, 1, true},
      {"child row to spouse", family, zv::kHusband, true, 3, false},
      {"child row to holder", family, zv::kHolder, true, 3, false},
      {"first spouse", single, zv::kWife, false, 1, true},
      {"child row to first spouse", single, zv::kHusband, true, 2, true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(zv::IsTypeAllowed(c.rows, c.type, c.changing, c.selected), c.allowed) << c.what;
}

TEST(CardRules, MemberCheckOrderAndLookups) {
  // Pins the clock so the age behind each number is fixed; the real clock is put back at the end
  // with setNow(nullopt).
  pinNow();
  const zv::MemberRows rows{rowOf(zv::kHolder, kHolderEgn), rowOf(zv::kChild, kChildEgn)};
  QStringList looked;
  const QString stored = kAdultEgn;  // a member of another card
  // Records every number looked up, so each case checks both the message and whether the register
  // was asked.
  const zv::EgnLookup lookup = [&](const QString &egn) {
    looked << egn;
    return egn == stored;
  };
  const QString badDate = egnOf(1985, 13, 10, 5);  // month 13, check digit right
  // Confirms that only the date is wrong, so code 4 comes from the date and not from the check
  // digit.
  ASSERT_TRUE(zv::EgnCheckDigitOk(badDate));
  struct Case {
    const char *what;
    zv::MemberInput in;
    bool changing;
    int selected;
    // The code ValidateMember returns, 0 when the member passes.
    int message;
    QStringList lookups;
  };
  // When several checks fail the lowest code wins: an empty name beats a duplicate, and a
  // duplicate (5) beats a disallowed type (6). The look-up runs even after an earlier check has
  // failed, and for an empty number too; it is skipped only when the number already sits in the
  // list, giving 5 if another row holds it and 0 if the selected row does.
  const Case cases[] = {
      {"empty name, number of another card", {"", zv::kChild, stored}, false, 1, 1, {stored}},
      {"no type", {"Мария", "", kWifeEgn}, false, 1, 2, {kWifeEgn}},
      {"no number", {"Мария", zv::kWife, ""}, false, 1, 3, {""}},
      {"impossible date", {"Мария", zv::kWife, badDate}, false, 1, 4, {badDate}},
      {"stored in another card", {"Мария", zv::kWife, stored}, false, 1, 5, {stored}},
      {"held by another row: no look-up", {"Мария", zv::kOther, kChildEgn}, true, 1, 5, {}},
      {"duplicate wins over type", {"Мария", zv::kHolder, stored}, false, 1, 5, {stored}},
      {"type not allowed", {"Мария", zv::kHolder, kWifeEgn}, false, 1, 6, {kWifeEgn}},
      {"row keeps its number: no look-up", {"Дете", zv::kChild, kChildEgn}, true, 2, 0, {}},
      {"row takes a new number", {"Дете", zv::kChild, kChild2Egn}, true, 2, 0, {kChild2Egn}},
      {"new member", {"Мария", zv::kWife, kWifeEgn}, false, 1, 0, {kWifeEgn}},
  };
  for (const Case &c : cases) {
    looked.clear();
    EXPECT_EQ(zv::ValidateMember(c.in, rows, c.changing, c.selected, lookup), c.message) << c.what;
    EXPECT_EQ(looked, c.lookups) << c.what;
  }
  EXPECT_EQ(zv::MemberMessage(1), QStringLiteral("Моля въведете името на човека"));
  EXPECT_EQ(zv::MemberMessage(5), QStringLiteral("Дублиращо ЕГН"));
  EXPECT_EQ(zv::MemberMessage(6), QStringLiteral("Моля въведете валиден тип"));
  zv::setNow(std::nullopt);
}

TEST(CardRules, CardCheckLastFailingWins) {
  // The pinned day at 10:00, against which the address date is measured.
  const zv::TDate now = zv::fromQDateTime(QDateTime(kToday, QTime(10, 0)));
  const zv::TDate tenYearsAgo = zv::fromQDate(kToday.addYears(-10));
  // This card passes every check; each case below clears or alters some of its fields.
  const zv::CardInput good{QStringLiteral("0"), QStringLiteral("подгрупа"), QStringLiteral("група"),
                           QStringLiteral("адрес"), 1, tenYearsAgo, 1, 5};
  struct Case {
    const char *what;
    zv::CardInput in;
    QString result;
  };
  zv::CardInput empty = good;
  empty.income.clear();
  empty.subGroupText.clear();
  empty.groupText.clear();
  empty.address.clear();
  empty.memberCount = 0;
  zv::CardInput noHolderNoAddressNoGroup = good;
  noHolderNoAddressNoGroup.memberCount = 0;
  noHolderNoAddressNoGroup.address.clear();
  noHolderNoAddressNoGroup.groupText.clear();
  zv::CardInput letters = good;
  letters.income = QStringLiteral("abc");
  zv::CardInput lettersNoSub = letters;
  lettersNoSub.subGroupText.clear();
  zv::CardInput emptyIncome = good;
  emptyIncome.income.clear();
  zv::CardInput decimal = good;
  decimal.income = QStringLiteral("1234.50");
  // Among several failing checks, the family message is reported over subgroup and income, and
  // subgroup over income. An empty income fails as letters do, while 0 and 1234.50 pass.
  const Case cases[] = {
      {"all checks fail", empty, QStringLiteral("Моля въведете семейство")},
      {"no holder, address, group", noHolderNoAddressNoGroup, QStringLiteral("Моля въведете семейство")},
      {"income in letters", letters, QStringLiteral("Моля, въведете валиден доход")},
      {"letters and no subgroup", lettersNoSub, QStringLiteral("Моля въведете подгрупата на семейството")},
      {"empty income", emptyIncome, QStringLiteral("Моля, въведете валиден доход")},
      {"income 0", good, zv::kCardOk},
      {"income with decimals", decimal, zv::kCardOk},
  };
  for (const Case &c : cases) EXPECT_EQ(zv::ValidateCard(c.in, now).result, c.result) << c.what;

  const QString warning =
      QStringLiteral("Не можете да впишете картон в картотеката при регистрация на адрес по-малко от 5 години");
  zv::CardInput recent = good;
  recent.addressDate = zv::fromQDate(kToday.addYears(-1));
  // An address registered one year ago only warns; the result stays kCardOk, and with status
  // position 0 there is no warning at all.
  EXPECT_EQ(zv::ValidateCard(recent, now).warning, warning);
  EXPECT_EQ(zv::ValidateCard(recent, now).result, zv::kCardOk);
  recent.statusPosition = 0;
  EXPECT_EQ(zv::ValidateCard(recent, now).warning, QString());
  zv::CardInput future = good;  // five years ahead counts as five years
  future.addressDate = zv::fromQDate(kToday.addYears(5).addDays(2));
  EXPECT_EQ(zv::ValidateCard(future, now).warning, QString());
}

TEST(CardRules, CountsAndFind) {
  pinNow();
  const QString eighteenToday = egnOf(2006, 6, 15, 333);
  const zv::MemberRows rows{rowOf(zv::kHolder, kHolderEgn), rowOf(zv::kChild, kChildEgn),
                            rowOf(zv::kChild, eighteenToday), rowOf(zv::kOther, kChild2Egn),
                            rowOf(zv::kChild, kChildEgn)};
  // Counts only rows of type kChild younger than 18 on the pinned day: kChildEgn twice, since a
  // repeated number is counted again, while the child turning 18 that day and the minor typed
  // kOther are left out, giving 2.
  EXPECT_EQ(zv::CountMinorChildren(rows), 2);
  EXPECT_EQ(zv::MemberCount(rows, false), 5);
  // With the flag set, a row whose name and number are both empty is not counted.
  EXPECT_EQ(zv::MemberCount({rowOf(zv::kHolder, QString(), QString())}, true), 0);
  // Returns the 1-based index of the last matching row, kChildEgn sitting in rows 2 and 5 and
  // giving 5, or 0 when no row matches.
  EXPECT_EQ(zv::FindRowByColumn(rows, kChildEgn, zv::cellEgn), 5);
  EXPECT_EQ(zv::FindRowByColumn(rows, kWifeEgn, zv::cellEgn), 0);
  EXPECT_EQ(zv::FindRowByColumn(rows, zv::kHolder, zv::cellType), 1);
  zv::setNow(std::nullopt);
}

TEST(CardRules, UnwritableCharacters) {
  struct Case {
    QString text;
    QString ch;
    int position;
  };
  // position is the 1-based place of the first character Windows-1251 cannot hold, 0 when there is
  // none; Ε follows the four letters of Иван and a blank, giving 6. offset is the UTF-16 index,
  // and ch may be two units long, as for the emoji.
  const Case cases[] = {
      {QStringLiteral("Иван № 5, ул. „Роза“ – 10 € \u00a0"), QString(), 0},  // all in Windows-1251
      {QStringLiteral("Иван \u0395вов"), QStringLiteral("\u0395"), 6},           // Greek capital epsilon
      {QStringLiteral("Пе😀тър 😀"), QStringLiteral("😀"), 3},                  // outside the basic plane
      {QStringLiteral("ok\u4e2d"), QStringLiteral("\u4e2d"), 3},
  };
  for (const Case &c : cases) {
    const std::optional<zv::UnwritableChar> bad = zv::FirstUnwritableChar(c.text);
    ASSERT_EQ(bad.has_value(), c.position != 0) << c.text.toStdString();
    if (bad) {
      EXPECT_EQ(bad->ch, c.ch);
      EXPECT_EQ(bad->position, c.position);
      EXPECT_EQ(c.text.mid(bad->offset, bad->ch.size()), c.ch);
    }
  }
  // The message names the field, the character and its position; a text with nothing unwritable
  // gives no message.
  EXPECT_EQ(zv::UnwritableFieldMessage(QStringLiteral("Име"), QStringLiteral("\u0395ва")),
            QStringLiteral("Полето \"Име\" съдържа знак, който не може да бъде записан: \"\u0395\" (на позиция 1)"));
  EXPECT_EQ(zv::UnwritableFieldMessage(QStringLiteral("Име"), QStringLiteral("Ева")), std::nullopt);
}

// ------------------------------------------------------------ history and notes texts

TEST(CardHistoryTexts, WatchedCardFields) {
  const QStringList groups{QStringLiteral("Първа   група  "), QStringLiteral("Втора група")};
  const QStringList states{QStringLiteral("Подадено"), QStringLiteral("Вписан")};
  const zv::TDate d1 = zv::fromQDate(QDate(2020, 1, 2));
  const zv::TDate d2 = zv::fromQDate(QDate(2021, 3, 4));
  // Before the edit: declaration Д-1 dated d1, group position 0, group date d1, status position 0.
  const zv::WatchedCardFields before{QStringLiteral("Д-1"), d1, 0, d1, 0};
  struct Case {
    const char *what;
    zv::WatchedCardFields now;
    QStringList texts;
  };
  const QString on = QStringLiteral(" на картон с номер : 17");
  // Each changed field adds one text, in the fixed order declaration number, declaration date,
  // group, group date, status, each ending with the card number. Group and status positions are
  // looked up in the lists, -1 giving an empty text; in a group text each run of blanks, inner or
  // trailing, becomes one blank, and dates read dd.MM.yyyy.
  const Case cases[] = {
      {"nothing changed", before, {}},
      {"declaration number",
       {QStringLiteral("Д-2"), d1, 0, d1, 0},
       {QStringLiteral("Промяна на последно подадена декларация от Д-1 на Д-2") + on}},
      {"declaration date",
       {QStringLiteral("Д-1"), d2, 0, d1, 0},
       {QStringLiteral("Промяна дата на последно подадена декларация от 02.01.2020 на 04.03.2021") + on}},
      {"group, blanks of the list text reduced",
       {QStringLiteral("Д-1"), d1, 1, d1, 0},
       {QStringLiteral("Промяна на група от Първа група  на Втора група") + on}},
      {"group to no position", {QStringLiteral("Д-1"), d1, -1, d1, 0}, {QStringLiteral("Промяна на група от Първа група  на ") + on}},
      {"group date",
       {QStringLiteral("Д-1"), d1, 0, d2, 0},
       {QStringLiteral("Промяна дата на група от 02.01.2020 на 04.03.2021") + on}},
      {"status", {QStringLiteral("Д-1"), d1, 0, d1, 1}, {QStringLiteral("Промяна на състояние от Подадено на Вписан") + on}},
      {"all five, in order",
       {QString(), d2, 1, d2, 1},
       {QStringLiteral("Промяна на последно подадена декларация от Д-1 на ") + on,
        QStringLiteral("Промяна дата на последно подадена декларация от 02.01.2020 на 04.03.2021") + on,
        QStringLiteral("Промяна на група от Първа група  на Втора група") + on,
        QStringLiteral("Промяна дата на група от 02.01.2020 на 04.03.2021") + on,
        QStringLiteral("Промяна на състояние от Подадено на Вписан") + on}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(zv::CardChangeTexts(before, c.now, groups, states, QStringLiteral("17")), c.texts) << c.what;
}

TEST(CardHistoryTexts, MemberChangeLines) {
  const QStringList soc{QStringLiteral("Работещ"), QStringLiteral("Безработен")};
  zv::MemberRow row;
  row[zv::cellType] = QStringLiteral("Дете");
  row[zv::cellName] = QStringLiteral("Петя");
  row[zv::cellEgn] = kChildEgn;
  row[zv::cellSoc] = QStringLiteral("Безработен");
  row[zv::cellNotes] = QStringLiteral("бел");
  row[zv::cellInvProc] = QStringLiteral("50");
  row[zv::cellInvDate] = QStringLiteral("31.01.2026");
  row[zv::cellTelk] = QStringLiteral("77");
  // The stored member equal to the row in every column.
  const zv::StoredMember same{QStringLiteral("Петя"),     kChildEgn, 3, 1, QStringLiteral("бел"), 50,
                              QStringLiteral("31.1.2026"), QStringLiteral("77")};
  // Equal although the stored date reads 31.1.2026 and the row 31.01.2026; the stored type 3 and
  // social group 1 match Дете and Безработен through TypeTextOf and the soc list.
  EXPECT_EQ(zv::MemberChangeLines(same, row, soc), QStringList());

  struct Case {
    const char *what;
    std::function<void(zv::StoredMember &)> stored;
    std::function<void(zv::MemberRow &)> edit;
    QStringList lines;
  };
  const auto none = [](auto &) {};
  // Lines come in the fixed order name, EGN, type, social group, notes, percentage, date,
  // decision. A social group code outside soc prints as empty, stored dates are rewritten as
  // dd.MM.yyyy (1.1.2001 becomes 01.01.2001), and a default StoredMember, its values NULL, yields
  // no lines.
  const Case cases[] = {
      {"name", [](auto &m) { m.name = QStringLiteral("Мария"); }, none, {"Променено име от Мария на Петя"}},
      {"EGN", [](auto &m) { m.egn = kHolderEgn; }, none,
       {QStringLiteral("Променено ЕГН от ") + kHolderEgn + " на " + kChildEgn}},
      {"type", [](auto &m) { m.type = 1; }, none, {"Променено тип от Съпруг на Дете"}},
      {"social group", [](auto &m) { m.socGroup = 0; }, none, {"Променено Соц. група от Работещ на Безработен"}},
      {"social group to none", none, [](auto &r) { r[zv::cellSoc].clear(); }, {"Променено Соц. група от Безработен на "}},
      {"social group code beyond the list", [](auto &m) { m.socGroup = 7; }, none,
       {"Променено Соц. група от  на Безработен"}},
      {"notes", [](auto &m) { m.notes = QStringLiteral("стара"); }, none, {"Променено бележки от стара на бел"}},
      {"percentage", [](auto &m) { m.invProc = 40; }, none, {"Променено процент на инвалидност от 40 на 50"}},
      {"date", [](auto &m) { m.invDate = QStringLiteral("01.02.2025"); }, none,
       {"Променено дата на ТЕЛК от 01.02.2025 на 31.01.2026"}},
      {"decision", [](auto &m) { m.telk = QStringLiteral("12"); }, none, {"Променено решение на ТЕЛК от 12 на 77"}},
      {"NULL stored values are not compared",
       [](auto &m) { m = zv::StoredMember{}; }, none, {}},
      {"disability cells emptied", none,
       [](auto &r) {
         r[zv::cellInvProc].clear();
         r[zv::cellInvDate].clear();
         r[zv::cellTelk].clear();
       },
       {"Променено процент на инвалидност от 50 на ", "Променено дата на ТЕЛК от 31.01.2026 на ",
        "Променено решение на ТЕЛК от 77 на "}},
      {"every column, in order",
       [](auto &m) {
         m = zv::StoredMember{QStringLiteral("А"), kHolderEgn, 0, 0, QStringLiteral("Б"), 1, QStringLiteral("1.1.2001"),
                              QStringLiteral("2")};
       },
       none,
       {"Променено име от А на Петя", QStringLiteral("Променено ЕГН от ") + kHolderEgn + " на " + kChildEgn,
        "Променено тип от Титуляр на Дете", "Променено Соц. група от Работещ на Безработен",
        "Променено бележки от Б на бел", "Променено процент на инвалидност от 1 на 50",
        "Променено дата на ТЕЛК от 01.01.2001 на 31.01.2026", "Променено решение на ТЕЛК от 2 на 77"}},
  };
  // Each case starts from the equal pair and changes the stored side, the row side or both.
  for (const Case &c : cases) {
    zv::StoredMember m = same;
    zv::MemberRow r = row;
    c.stored(m);
    c.edit(r);
    EXPECT_EQ(zv::MemberChangeLines(m, r, soc), c.lines) << c.what;
  }

  // A stored date that cannot be read, the empty one included, throws fb::Error naming the text
  // instead of returning lines.
  for (const QString &bad : {QStringLiteral("скоро"), QStringLiteral("31.02.2026"), QString()}) {
    zv::StoredMember m = same;
    m.invDate = bad;
    try {
      zv::MemberChangeLines(m, row, soc);
      ADD_FAILURE() << "no error for " << bad.toStdString();
    } catch (const fb::Error &e) {
      EXPECT_EQ(e.text(), QStringLiteral("'%1' is not a valid date").arg(bad));
    }
  }
}

TEST(CardHistoryTexts, EntryTexts) {
  // Lines are joined by CRLF and followed by Картон номер : with the number and a final CRLF.
  EXPECT_EQ(zv::MemberChangeText({QStringLiteral("Променено име от А на Б"), QStringLiteral("Променено тип от Дете на Друг")},
                                 QStringLiteral("8")),
            QStringLiteral("Променено име от А на Б\r\nПроменено тип от Дете на Друг\r\nКартон номер :8\r\n"));
  // The removed member's type code 2 is written as Съпруга.
  EXPECT_EQ(zv::MemberRemovedText(2, QStringLiteral("Мария"), QStringLiteral("8")),
            QStringLiteral("Изтриване на Съпруга с име Мария с картон номер :8"));
  EXPECT_EQ(zv::MemberAddedText(QStringLiteral("Мария")), QStringLiteral("Добавяне на член със име Мария"));
  EXPECT_EQ(zv::CardCreatedText(QStringLiteral("8")), QStringLiteral("Създаване на картон с регистрационен номер 8"));
}

TEST(CardNotesText, StoredBytesSurviveUnlessChanged) {
  const QString nbsp(QChar(0x00A0));
  const QString stored = QStringLiteral("стара") + nbsp + QStringLiteral("бележка\rред две\r\nред три\nкрай");
  const QString shown = QStringLiteral("стара") + nbsp + QStringLiteral("бележка\nред две\nред три\nкрай");
  // Both CRLF and a lone CR become LF in the memo, while the non-breaking space is kept.
  ASSERT_EQ(zv::NotesForMemo(stored), shown);
  const QString other = QStringLiteral("друга станция\r\n") + stored;
  struct Case {
    const char *what;
    QString memo;
    QString storedNow;
    std::optional<QString> written;
  };
  // NotesToStore returns nullopt, writing nothing, when the memo still shows the stored notes or
  // was emptied, even if the register changed meanwhile. Text added on top is written with CRLF
  // before the current stored notes, keeping their bytes and lone CR; a change inside keeps the
  // stored bytes around it; anything else is the memo with LF turned to CRLF.
  const Case cases[] = {
      {"untouched", shown, stored, std::nullopt},
      {"untouched, changed elsewhere", shown, other, std::nullopt},
      {"emptied", QString(), stored, std::nullopt},
      {"note on top", QStringLiteral("нова\n") + shown, stored, QStringLiteral("нова\r\n") + stored},
      {"note on top, changed elsewhere", QStringLiteral("нова\n") + shown, other,
       QStringLiteral("нова\r\n") + other},
      {"a word changed inside",
       QString(shown).replace(QStringLiteral("две"), QStringLiteral("2\n2")), stored,
       QString(stored).replace(QStringLiteral("две"), QStringLiteral("2\r\n2"))},
      {"all replaced", QStringLiteral("ново\nвсичко"), stored, QStringLiteral("ново\r\nвсичко")},
  };
  for (const Case &c : cases) EXPECT_EQ(zv::NotesToStore(stored, c.memo, c.storedNow), c.written) << c.what;
  // A first note over none, with notes stored elsewhere meanwhile.
  EXPECT_EQ(zv::NotesToStore(QString(), QStringLiteral("нова"), QStringLiteral("друга")),
            QStringLiteral("нова\r\nдруга"));
}

}  // namespace
