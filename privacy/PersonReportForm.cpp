/*
 * Dialog that asks for a personal number, shows the report and prints it or saves it as PDF.
 * ShowClick builds the report in the data module's transaction, logs that it was shown and commits
 * retaining before it keeps the report in report_. PrintClick and PdfClick work only from report_,
 * and enableOutput keeps their buttons in step with whether it has any section. choosePrinter is a
 * static, replaceable step between PrintClick and the printing.
 */
#include "PersonReportForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "DataModule.h"
#include "Dialogs.h"

// The default shows QPrintDialog and reports true only when it is accepted.
std::function<bool(QPrinter &, QWidget *)> TPersonReportForm::choosePrinter = [](QPrinter &printer, QWidget *parent) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
};

TPersonReportForm::TPersonReportForm(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PersonReportForm"));
  setWindowTitle(QStringLiteral("Справка за лице"));
  ebEgn = new QLineEdit(this);
  ebEgn->setObjectName(QStringLiteral("ebEgn"));
  // Ten characters at most.
  ebEgn->setMaxLength(10);
  const auto button = [this](const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // No button is auto-default, so Enter reaches only bShow, the default one.
    b->setAutoDefault(false);
    return b;
  };
  bShow = button("bShow", QStringLiteral("Покажи"));
  bShow->setDefault(true);
  bPrint = button("bPrint", QStringLiteral("Печат..."));
  bPdf = button("bPdf", QStringLiteral("Запис в PDF..."));
  bClose = button("bClose", QStringLiteral("Затвори"));
  Report = new QTextBrowser(this);
  Report->setObjectName(QStringLiteral("Report"));

  auto *top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("ЕГН:"), this));
  top->addWidget(ebEgn);
  top->addWidget(bShow);
  top->addStretch(1);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(bPrint);
  bottom->addWidget(bPdf);
  bottom->addWidget(bClose);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Report, 1);
  layout->addLayout(bottom);
  resize(760, 620);

  connect(bShow, &QPushButton::clicked, this, &TPersonReportForm::ShowClick);
  connect(ebEgn, &QLineEdit::returnPressed, this, &TPersonReportForm::ShowClick);
  connect(bPrint, &QPushButton::clicked, this, &TPersonReportForm::PrintClick);
  connect(bPdf, &QPushButton::clicked, this, &TPersonReportForm::PdfClick);
  connect(bClose, &QPushButton::clicked, this, &QDialog::reject);
  enableOutput();
}

void TPersonReportForm::enableOutput() {
  bPrint->setEnabled(report_.found());
  bPdf->setEnabled(report_.found());
}

void TPersonReportForm::ShowClick() {
  const QString egn = ebEgn->text().trimmed();
  if (egn.isEmpty()) return;
  Dialogs::guarded([&] {
    // The earlier report is dropped and its buttons are disabled before the read, so a failed or
    // empty search leaves nothing printable.
    report_ = zv::PersonReport();
    Report->clear();
    enableOutput();
    TDataModule1 &dm = *DataModule1;
    zv::PersonReport report = zv::BuildPersonReport(dm.Database, dm.Transaction, egn);
    // Not found: a message, with nothing logged or committed.
    if (!report.found()) {
      Dialogs::message(zv::NoPersonText(egn), QStringLiteral("Справка за лице"), Dialogs::Icon::Information);
      return;
    }
    // The entry that the report was shown is kept with the work done so far.
    zv::LogPersonReportShown(report);
    // Commits the new history entries together with all the work done so far in the transaction;
    // report_ is set only after that.
    dm.Transaction.commitRetaining();
    report_ = std::move(report);
    Report->setHtml(zv::PersonReportHtml(report_));
    enableOutput();
  });
}

void TPersonReportForm::PrintClick() {
  if (!report_.found()) return;
  // A4 at high resolution is set before the dialog, which may change it.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  if (!choosePrinter(printer, this)) return;
  // Only a device that cannot be painted on gives -1.
  if (zv::PaintPersonReport(printer, report_) < 0)
    Dialogs::message(QStringLiteral("Справката не може да бъде отпечатана"), QStringLiteral("Грешка"),
                     Dialogs::Icon::Error);
}

void TPersonReportForm::PdfClick() {
  if (!report_.found()) return;
  const QString path = Dialogs::saveFile(QStringLiteral("Запис в PDF"), QString(), QStringLiteral("PDF (*.pdf)"),
                                         QStringLiteral("pdf"));
  // An empty path means the save dialog was cancelled.
  if (path.isEmpty()) return;
  QString error;
  if (!zv::WritePersonReportPdf(path, report_, &error))
    Dialogs::message(error, QStringLiteral("Грешка"), Dialogs::Icon::Error);
}
