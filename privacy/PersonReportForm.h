#pragma once
// "Справка за лице": everything the register holds about the person with a
// personal number, shown, printed and saved as PDF. Showing it is recorded
// in the history.
#include <QDialog>
#include <functional>

#include "PersonReport.h"

class QLineEdit;
class QPrinter;
class QPushButton;
class QTextBrowser;

class TPersonReportForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPersonReportForm(QWidget *parent = nullptr);

  // Lets the user pick a printer; true when confirmed. The print dialog by
  // default; tests put their own choice here.
  static std::function<bool(QPrinter &printer, QWidget *parent)> choosePrinter;

  const zv::PersonReport &report() const { return report_; }

  QLineEdit *ebEgn;
  QPushButton *bShow, *bPrint, *bPdf, *bClose;
  QTextBrowser *Report;

 public slots:
  void ShowClick();
  void PrintClick();
  void PdfClick();

 private:
  zv::PersonReport report_;
  void enableOutput();
};
