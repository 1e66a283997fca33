#pragma once
// The day the card tests run on, pinned, and personal numbers of people born
// on given days.
#include <QDateTime>

#include "ZvDate.h"
#include "egn.h"

// "Now" in every card test: 15 June 2024, 10:00.
inline const QDate kToday(2024, 6, 15);
inline void pinNow() { zv::setNow(QDateTime(kToday, QTime(10, 0))); }

// A personal number born on the given day, with its check digit.
inline QString egnOf(int year, int month, int day, int serial) {
  return zv::MakeEgn(QDate(year, month, day), serial);
}
