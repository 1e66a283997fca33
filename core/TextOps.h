#pragma once
// Small text, number and date operations that every part of the register
// shares: fixed-width columns come back padded, texts go into messages with
// their blanks collapsed, and dates are typed as text.
#include <QString>

#include "ZvDate.h"

namespace zv {

// Every character is an ASCII digit; true for the empty text.
bool IsAllDigits(const QString &text);

// Whole years in a number of days, counted in four-year blocks of 1461 days:
// 4 * (days / 1461) + (days % 1461) / 365, both divisions truncating.
int DaysToYears(int days);

// Every run of blanks (code 32) becomes a single blank, leading and trailing
// runs included; tabs, line breaks and everything else are copied unchanged.
QString CollapseSpaces(const QString &text);

// The text without its trailing blanks (fixed-width columns come back padded);
// leading blanks stay.
QString TrimRight(const QString &text);

// Reads "d.m.yyyy" (one- or two-digit day and month), or "M/d/yyyy" when the
// date contains a slash, optionally followed after a blank by "h:mm" or
// "h:mm:ss". An unreadable date gives 0; an unreadable time is ignored and the
// date alone is returned. Does not depend on or change any locale setting.
TDate ParseDateText(const QString &text);

}  // namespace zv
