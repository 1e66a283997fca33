#pragma once
// The statistics of a register list on paper and in files: each table with
// its numbers and percentages beside a bar chart, painted on any paged device
// (a printer, a PDF file) in millimetres, and the tables as an Excel
// workbook through the export's writer.
#include <QString>

#include "RegisterStats.h"

class QChart;
class QPagedPaintDevice;

namespace zv {

// "Статистика на картотеката: CAPTION към dd.mm.yyyy"
QString StatsHeading(const QString &caption, TDate date);

// A horizontal bar chart of a table's lines, the first line on top, each bar
// labelled with its number. The caller owns it.
QChart *MakeStatsChart(const StatsTable &table);

// Portrait A4, 15 mm margins.
void SetStatsPageLayout(QPagedPaintDevice &device);
// Paints the heading, the count of cards and members and every table with its
// chart. Returns the number of pages, -1 when the device cannot be painted on.
int PaintStatsReport(QPagedPaintDevice &device, const QString &caption, TDate date, const RegisterStats &stats);
// False, with the reason in *error, when the file cannot be written.
bool WriteStatsPdf(const QString &path, const QString &caption, TDate date, const RegisterStats &stats,
                   QString *error = nullptr);
// The tables one under the other: table, line, cards, percentage.
bool WriteStatsXls(const QString &path, const QString &caption, TDate date, const RegisterStats &stats,
                   QString *error = nullptr);

}  // namespace zv
