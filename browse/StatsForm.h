#pragma once
// The statistics window: the figures of the list shown in the main window,
// each table beside its bar chart, with the printout, a PDF file and an
// Excel workbook of them.
#include <QDialog>
#include <functional>

#include "RegisterStats.h"

class QLabel;
class QPrinter;
class QPushButton;
class QTableWidget;

class TStatsForm : public QDialog {
  Q_OBJECT
 public:
  // caption: the caption of the list's tab; date: the day the figures hold for.
  TStatsForm(const QString &caption, zv::TDate date, zv::RegisterStats stats, QWidget *parent = nullptr);

  const zv::RegisterStats &stats() const { return stats_; }

  // Lets the user pick a printer; true when confirmed. The print dialog by
  // default; tests put their own choice here.
  static std::function<bool(QPrinter &printer, QWidget *parent)> choosePrinter;

  QLabel *lbCaption, *lbTotals;
  QPushButton *btPrint, *btPdf, *btExcel, *btClose;
  QList<QTableWidget *> tables;

 public slots:
  void PrintClick();
  void PdfClick();
  void ExcelClick();

 private:
  QString caption_;
  zv::TDate date_;
  zv::RegisterStats stats_;
};

namespace zv {
// The statistics of the register list shown now (caption: its tab's
// caption), in the window, modally.
void ShowRegisterStats(QWidget *parent, const QString &caption);
}  // namespace zv
