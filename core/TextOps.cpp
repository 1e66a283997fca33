#include "TextOps.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringView>
#include <QTime>

namespace zv {
namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A number written with minLen..maxLen ASCII digits and nothing else.
bool readNumber(QStringView s, qsizetype minLen, qsizetype maxLen, int &value) {
  if (s.size() < minLen || s.size() > maxLen) return false;
  int v = 0;
  for (QChar c : s) {
    if (!isAsciiDigit(c)) return false;
    v = v * 10 + (c.unicode() - '0');
  }
  value = v;
  return true;
}

// "a.b.yyyy" with one- or two-digit a and b; invalid QDate on any other shape.
QDate readDate(const QString &datePart, bool monthFirst) {
  const QList<QStringView> parts = QStringView(datePart).split(QLatin1Char('.'));
  if (parts.size() != 3) return QDate();
  int first = 0, second = 0, year = 0;
  if (!readNumber(parts[0], 1, 2, first) || !readNumber(parts[1], 1, 2, second) ||
      !readNumber(parts[2], 4, 4, year))
    return QDate();
  return monthFirst ? QDate(year, first, second) : QDate(year, second, first);
}

// "h:mm" or "h:mm:ss"; invalid QTime on any other shape or an impossible time.
QTime readTime(QStringView text) {
  const QList<QStringView> parts = text.split(QLatin1Char(':'));
  if (parts.size() != 2 && parts.size() != 3) return QTime();
  int h = 0, m = 0, s = 0;
  if (!readNumber(parts[0], 1, 2, h) || !readNumber(parts[1], 1, 2, m)) return QTime();
  if (parts.size() == 3 && !readNumber(parts[2], 1, 2, s)) return QTime();
  return QTime(h, m, s);
}

}  // namespace

bool IsAllDigits(const QString &text) {
  for (QChar c : text)
    if (!isAsciiDigit(c)) return false;
  return true;
}

int DaysToYears(int days) { return 4 * (days / 1461) + (days % 1461) / 365; }

QString CollapseSpaces(const QString &text) {
  QString out;
  out.reserve(text.size());
  bool inRun = false;
  for (QChar c : text) {
    const bool blank = c == QLatin1Char(' ');
    if (!(blank && inRun)) out.append(c);
    inRun = blank;
  }
  return out;
}

QString TrimRight(const QString &text) {
  qsizetype n = text.size();
  while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
  return text.left(n);
}

TDate ParseDateText(const QString &text) {
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  QString datePart = blank < 0 ? text : text.left(blank);
  const bool monthFirst = datePart.contains(QLatin1Char('/'));
  if (monthFirst) datePart.replace(QLatin1Char('/'), QLatin1Char('.'));

  const QDate date = readDate(datePart, monthFirst);
  if (!date.isValid()) return 0;
  if (blank >= 0) {
    const QStringView timePart = QStringView(text).mid(blank + 1).trimmed();
    if (!timePart.isEmpty()) {
      const QTime time = readTime(timePart);
      // UTC so that a time inside a daylight-saving gap is kept as written.
      if (time.isValid()) return fromQDateTime(QDateTime(date, time, Qt::UTC));
    }
  }
  return fromQDate(date);
}

}  // namespace zv
