#include "egn.h"

#include <QDate>

#include "TextOps.h"

namespace zv {
namespace {

int digitAt(const QString &text, qsizetype i) { return text.at(i).unicode() - '0'; }

// A number without a birth date is never under age. Checking the date itself
// matters: an impossible 29 February (2099, say) still yields an anniversary
// on 1 March, which would otherwise count as a birthday still to come.
bool isUnderAge(const QString &text, int years) {
  if (EgnBirthDate(text, 0) == 0) return false;
  return now() < EgnBirthDate(text, years);
}

}  // namespace

bool IsTenDigitEgn(const QString &text) {
  return text.size() == 10 && IsAllDigits(text);
}

int EgnCheckDigit(const QString &nineDigits) {
  static constexpr int kWeights[9] = {2, 4, 8, 5, 10, 9, 7, 3, 6};
  if (nineDigits.size() != 9 || !IsAllDigits(nineDigits)) return -1;
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += digitAt(nineDigits, i) * kWeights[i];
  const int r = sum % 11;
  return r == 10 ? 0 : r;
}

bool EgnCheckDigitOk(const QString &text) {
  if (!IsTenDigitEgn(text)) return false;
  return digitAt(text, 9) == EgnCheckDigit(text.left(9));
}

QString MakeEgn(const QDate &born, int serial) {
  int month = born.month();
  if (born.year() >= 2000)
    month += 40;
  else if (born.year() < 1900)
    month += 20;
  const QString nine = QStringLiteral("%1%2%3%4")
                           .arg(born.year() % 100, 2, 10, QLatin1Char('0'))
                           .arg(month, 2, 10, QLatin1Char('0'))
                           .arg(born.day(), 2, 10, QLatin1Char('0'))
                           .arg(serial % 1000, 3, 10, QLatin1Char('0'));
  return nine + QString::number(EgnCheckDigit(nine));
}

bool EgnDateParts(const QString &text, int &year, int &month, int &day) {
  if (!EgnCheckDigitOk(text)) return false;
  year = digitAt(text, 0) * 10 + digitAt(text, 1) + 1900;
  month = digitAt(text, 2) * 10 + digitAt(text, 3);
  day = digitAt(text, 4) * 10 + digitAt(text, 5);
  if (month > 40) {
    month -= 40;
    year += 100;
  } else if (month > 20) {
    month -= 20;
    year -= 100;
  }
  return true;
}

TDate EgnBirthDate(const QString &text, int yearOffset) {
  int year = 0, month = 0, day = 0;
  if (!EgnDateParts(text, year, month, day)) return 0;
  year += yearOffset;
  // Anniversaries of a 29 February birth fall on 1 March, leap year or not.
  if (day == 29 && month == 2 && yearOffset > 0) {
    month = 3;
    day = 1;
  }
  // Going through the date text keeps one rule for what a real date is:
  // month 0 or 13+, day 0, 31 April or 29 February 1900 all come back as 0.
  return ParseDateText(QStringLiteral("%1.%2.%3").arg(day).arg(month).arg(year));
}

bool IsUnder18(const QString &text) { return isUnderAge(text, 18); }

bool IsUnder35(const QString &text) { return isUnderAge(text, 35); }

}  // namespace zv
