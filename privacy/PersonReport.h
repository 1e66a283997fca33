#pragma once
// What the register holds about one person, found by the personal number:
// each card the number appears on with the card's own data, the person's
// member row, the other members' names and types, and the history entries
// about those cards. Shown in the window, printed, written as PDF and as
// plain text by zv-admin, from the same sections.
#include <QList>
#include <QString>

#include "Fb.h"

class QPagedPaintDevice;

namespace zv {

struct ReportLine {
  QString field;
  QString value;
};

struct ReportSection {
  QString title;
  QList<ReportLine> lines;
};

struct PersonReport {
  QString egn;
  QString heading;  // the organisation heading (NOM row 0)
  QList<int> cardIds;
  QList<int> regNums;
  QList<ReportSection> sections;  // one per card, in registration-number order
  bool found() const { return !sections.isEmpty(); }
};

// Reads the report in tr.
PersonReport BuildPersonReport(fb::Database &db, fb::Transaction &tr, const QString &egn);

// "Няма лице с ЕГН EGN в картотеката"
QString NoPersonText(const QString &egn);
// The report's title line.
QString PersonReportTitle(const QString &egn);

// Plain text: the title, the heading, then per card its title and
// "поле: стойност" lines, a blank line between sections.
QString PersonReportText(const PersonReport &report);
// The same as HTML for the window and the printouts.
QString PersonReportHtml(const PersonReport &report);

// Paints the report on device (A4 portrait unless set otherwise); the number
// of pages, -1 when the device cannot be painted on.
int PaintPersonReport(QPagedPaintDevice &device, const PersonReport &report);
bool WritePersonReportPdf(const QString &path, const PersonReport &report, QString *error = nullptr);

// How the history entry of a shown report begins.
inline const QString kPersonReportEntryStart = QStringLiteral("Справка за лице с ЕГН ");

// Records in the history, in the data module's transaction, that the
// report was shown: one entry on each card it covers.
void LogPersonReportShown(const PersonReport &report);

}  // namespace zv
