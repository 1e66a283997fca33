/*
 * Rules for a card and its members and for the numbers typed into the card. Functions that return
 * or take a member row (FindRowByColumn, selected, own) count rows from 1. Database lookups go
 * through the data module's shared TempQuery, closing it before and after use. ValidateMember and
 * ValidateCard return a code or texts for the caller to show.
 */
#include "CardRules.h"

#include <QLocale>
#include <cmath>

#include "DataModule.h"
#include "Fb.h"
#include "SqlText.h"
#include "TextOps.h"
#include "egn.h"

namespace zv {

const std::array<QString, 5> &MemberTypeTexts() {
  static const std::array<QString, 5> texts{kHolder, kHusband, kWife, kChild, kOther};
  return texts;
}

QString TypeTextOf(int code) {
  // Codes 0–4 follow the order of MemberTypeTexts; any other code gives an empty text.
  if (code < 0 || code > 4) return QString();
  return MemberTypeTexts()[static_cast<size_t>(code)];
}

int TypeCodeOf(const QString &text) {
  const auto &texts = MemberTypeTexts();
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == text) return static_cast<int>(i);
  return 0;
}

int FindRowByColumn(const MemberRows &rows, const QString &text, int cell) {
  int found = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i][static_cast<size_t>(cell)] == text) found = static_cast<int>(i) + 1;
  return found;
}

int MemberCount(const MemberRows &rows, bool holderPending) {
  // While the holder is pending the family counts as empty, which ValidateCard rejects.
  return holderPending ? 0 : static_cast<int>(rows.size());
}

int CountMinorChildren(const MemberRows &rows) {
  int n = 0;
  for (const MemberRow &r : rows)
    if (r[cellType] == kChild && IsUnder18(r[cellEgn])) ++n;
  return n;
}

bool IsTypeAllowed(const MemberRows &rows, const QString &text, bool changing, int selected) {
  // When changing row 1, only kHolder is allowed there.
  if (changing && selected == 1) return text == kHolder;
  const auto isSpouse = [](const QString &t) { return t == kHusband || t == kWife; };
  bool holderTaken = false;
  bool spouseElsewhere = false;
  bool anySpouse = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const QString &t = rows[i][cellType];
    if (t == kHolder) holderTaken = true;
    if (isSpouse(t)) {
      anySpouse = true;
      if (static_cast<int>(i) + 1 != selected) spouseElsewhere = true;
    }
  }
  if (text == kHolder && holderTaken) return false;
  // Adding a spouse fails if any spouse exists. Changing a row fails only if a spouse sits on
  // another row, so a spouse row can switch between kHusband and kWife.
  if (isSpouse(text) && anySpouse && (!changing || spouseElsewhere)) return false;
  return true;
}

bool EgnIsStored(const QString &egn) {
  Query &q = DataModule1->TempQuery;
  q.close();
  // The number goes in as a text literal: whatever was typed stays a value.
  q.SQL = QStringList{QStringLiteral("select egn from rgs_person where egn = ") + sqlQuote(egn)};
  q.open();
  const bool found = !q.isEmpty();
  q.close();
  return found;
}

bool IsDuplicateEgn(const MemberRows &rows, const QString &egn, int own, const EgnLookup &stored) {
  const int r = FindRowByColumn(rows, egn, cellEgn);
  if (r != 0 && r != own) return true;
  // With the EGN in row 2, own 2 gives false and own -1 gives true. When the EGN is in no row, the
  // stored lookup decides.
  if (r != own) return stored(egn);
  return false;
}

int ValidateMember(const MemberInput &in, const MemberRows &rows, bool changing, int selected,
                   const EgnLookup &stored) {
  const bool typeOk = IsTypeAllowed(rows, in.type, changing, selected);
  const bool duplicate = IsDuplicateEgn(rows, in.egn, changing ? selected : -1, stored);
  const TDate born = EgnBirthDate(in.egn, 0);
  // The first failing check in the order below picks the code.
  if (in.name.isEmpty()) return 1;
  if (in.type.isEmpty()) return 2;
  if (in.egn.isEmpty()) return 3;
  if (born == 0) return 4;
  if (duplicate) return 5;
  if (!typeOk) return 6;
  return 0;
}

QString MemberMessage(int number) {
  switch (number) {
    case 1: return QStringLiteral("Моля въведете името на човека");
    case 2: return QStringLiteral("Моля въведете типа на човека");
    case 3: return QStringLiteral("Моля въведете ЕГН-то на човека");
    case 4: return QStringLiteral("Моля въведете валидно ЕГН");
    case 5: return QStringLiteral("Дублиращо ЕГН");
    case 6: return QStringLiteral("Моля въведете валиден тип");
    default: return QString();
  }
}

std::optional<int> ReadWholeNumber(const QString &text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return n;
}

int WholeNumberOrThrow(const QString &text) {
  const std::optional<int> n = ReadWholeNumber(text);
  if (!n) throw fb::Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return *n;
}

namespace {
QLocale workstationNumbers() {
  QLocale loc;
  // Group separators are neither written nor accepted, so only plain digits with the default
  // locale's decimal mark read back.
  loc.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return loc;
}
}  // namespace

std::optional<double> ReadCurrency(const QString &text) {
  bool ok = false;
  const double v = workstationNumbers().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Up to 15 significant digits are written, and ReadCurrency reads them back with the same locale.
QString CurrencyText(double amount) { return workstationNumbers().toString(amount, 'g', 15); }

int AddressYears(TDate addressDate, TDate now) {
  // The absolute difference is truncated to whole days, so a date after now counts the same as one
  // before it.
  return DaysToYears(static_cast<int>(std::trunc(std::fabs(now - addressDate))));
}

CardCheck ValidateCard(const CardInput &in, TDate now) {
  CardCheck c{kCardOk, QString()};
  // Each later check overwrites result, so the message is that of the last failing check in this
  // order. With no members and no address, the no-members text wins.
  if (!ReadCurrency(in.income)) c.result = QStringLiteral("Моля, въведете валиден доход");
  if (in.subGroupText.isEmpty()) c.result = QStringLiteral("Моля въведете подгрупата на семейството");
  if (in.groupText.isEmpty()) c.result = QStringLiteral("Моля въведете групата на семейството");
  if (in.address.isEmpty()) c.result = QStringLiteral("Моля въведете адреса на семейството");
  if (in.memberCount == 0) c.result = QStringLiteral("Моля въведете семейство");
  // The address-age warning applies only at status position 1 and is kept beside any result.
  if (AddressYears(in.addressDate, now) < in.minAddressYears && in.statusPosition == 1)
    c.warning = QStringLiteral("Не можете да впишете картон в картотеката при регистрация на адрес по-малко от ") +
                QString::number(in.minAddressYears) + QStringLiteral(" години");
  return c;
}

bool RegNumIsFree(const QString &text) {
  const std::optional<int> n = ReadWholeNumber(text);
  if (!n) return false;
  Query &q = DataModule1->TempQuery;
  q.close();
  q.SQL = QStringList{QStringLiteral("select reg_num from rgs_card where reg_num = ") + QString::number(*n)};
  q.open();
  const bool free = q.isEmpty();
  q.close();
  return free;
}

namespace {
// The one test of what the database can take: the encoder every text goes
// through on its way to the server.
bool isWritable(const QString &text) {
  try {
    (void)fb::toWin1251(text);
    return true;
  } catch (const fb::EncodingError &) {
    return false;
  }
}
}  // namespace

std::optional<UnwritableChar> FirstUnwritableChar(const QString &text) {
  // The whole text is tried first; only when it fails is it scanned character by character.
  if (isWritable(text)) return std::nullopt;
  int position = 0;
  for (qsizetype i = 0; i < text.size();) {
    // A surrogate pair counts as one character. The position counts characters from 1 while the
    // index counts UTF-16 units, so after one pair the index runs one ahead.
    const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
    ++position;
    const QString ch = text.mid(i, len);
    if (!isWritable(ch)) return UnwritableChar{ch, i, position};
    i += len;
  }
  // When the whole text fails but each character passes on its own, nothing is reported.
  return std::nullopt;
}

std::optional<QString> UnwritableFieldMessage(const QString &field, const QString &text) {
  const std::optional<UnwritableChar> bad = FirstUnwritableChar(text);
  if (!bad) return std::nullopt;
  return QStringLiteral("Полето \"%1\" съдържа знак, който не може да бъде записан: \"%2\" (на позиция %3)")
      .arg(field, bad->ch)
      .arg(bad->position);
}

}  // namespace zv
