// The rules of a card and its members, without a window or a register: the
// member types, the member and card checks, the counts, the characters the
// register cannot take.
#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>

#include "CardRules.h"
#include "CardTestPeople.h"
#include "egn.h"

namespace {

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
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(zv::TypeTextOf(c), texts[c]);
    EXPECT_EQ(zv::TypeCodeOf(texts[c]), c);
  }
  EXPECT_EQ(zv::TypeTextOf(5), QString());
  EXPECT_EQ(zv::TypeTextOf(-1), QString());
  EXPECT_EQ(zv::TypeCodeOf(QStringLiteral("дете")), 0);
  EXPECT_EQ(zv::TypeCodeOf(QString()), 0);
}

TEST(CardRules, MemberTypeRules) {
  const zv::MemberRows family{rowOf(zv::kHolder, kHolderEgn), rowOf(zv::kHusband, kWifeEgn),
                              rowOf(zv::kChild, kChildEgn)};
  const zv::MemberRows single{rowOf(zv::kHolder, kHolderEgn), rowOf(zv::kChild, kChildEgn)};
  struct Case {
    const char *what;
    const zv::MemberRows &rows;
    QString type;
    bool changing;
    int selected;
    bool allowed;
  };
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
  pinNow();
  const zv::MemberRows rows{rowOf(zv::kHolder, kHolderEgn), rowOf(zv::kChild, kChildEgn)};
  QStringList looked;
  const QString stored = kAdultEgn;  // a member of another card
  const zv::EgnLookup lookup = [&](const QString &egn) {
    looked << egn;
    return egn == stored;
  };
  const QString badDate = egnOf(1985, 13, 10, 5);  // month 13, check digit right
  ASSERT_TRUE(zv::EgnCheckDigitOk(badDate));
  struct Case {
    const char *what;
    zv::MemberInput in;
    bool changing;
    int selected;
    int message;
    QStringList lookups;
  };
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
  const zv::TDate now = zv::fromQDateTime(QDateTime(kToday, QTime(10, 0)));
  const zv::TDate tenYearsAgo = zv::fromQDate(kToday.addYears(-10));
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
  EXPECT_EQ(zv::CountMinorChildren(rows), 2);
  EXPECT_EQ(zv::MemberCount(rows, false), 5);
  EXPECT_EQ(zv::MemberCount({rowOf(zv::kHolder, QString(), QString())}, true), 0);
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
  EXPECT_EQ(zv::UnwritableFieldMessage(QStringLiteral("Име"), QStringLiteral("\u0395ва")),
            QStringLiteral("Полето \"Име\" съдържа знак, който не може да бъде записан: \"\u0395\" (на позиция 1)"));
  EXPECT_EQ(zv::UnwritableFieldMessage(QStringLiteral("Име"), QStringLiteral("Ева")), std::nullopt);
}

}  // namespace
