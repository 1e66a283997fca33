#include "InvalidEgn.h"

#include <QDate>

#include "Dataset.h"
#include "Erased.h"
#include "egn.h"

namespace zv {

bool IsInvalidEgn(const QString &egn) {
  // EgnBirthDate(egn, 0) == 0 without building and parsing a date text: the
  // list tests every person of the register.
  int year = 0, month = 0, day = 0;
  if (!EgnDateParts(egn, year, month, day)) return true;
  if (!QDate::isValid(year, month, day)) return true;
  return year == 1899 && month == 12 && day == 30;  // day 0 stands for no date
}

ListSpec InvalidEgnList(const QString &order) {
  ListSpec list;
  list.mode = ListMode::InvalidEgn;
  list.order = order;
  list.keep = [](const Query &q, const Row &row) {
    const int i = q.columnIndex(QStringLiteral("EGN"));
    if (i < 0 || static_cast<size_t>(i) >= row.size()) return false;
    const QVariant &v = row[static_cast<size_t>(i)];
    const QString egn = v.isNull() ? QString() : v.toString();
    if (!IsInvalidEgn(egn)) return false;
    // A member of an erased card has no number left to correct.
    if (egn.trimmed().isEmpty()) {
      const int n = q.columnIndex(QStringLiteral("NAME"));
      if (n >= 0 && static_cast<size_t>(n) < row.size() && row[static_cast<size_t>(n)].toString().trimmed() == kErasedName)
        return false;
    }
    return true;
  };
  // The filter reads the number and the name alone: only the few rows it
  // keeps are read whole.
  list.keepColumns = QStringList{QStringLiteral("EGN"), QStringLiteral("NAME")};
  return list;
}

QString InvalidEgnCountText(int count) { return QString::number(count) + QStringLiteral(" невалидни ЕГН-та"); }

}  // namespace zv
