/*
 * Shows a ranking report in a preview dialog and sends it to a printer or a PDF file. The preview
 * widget draws on a dialog-owned printer laid out by zv::SetRankingPageLayout and repaints through
 * zv::PaintRankingReport from the rows and texts the dialog keeps. The toolbar actions page
 * through and zoom the preview. Print and PDF each produce the output again from those same rows,
 * then set printed_ and accept the dialog. Closing rejects it, so a caller can tell from the
 * result whether anything was output. choosePrinter is a replaceable hook; the default one shows
 * the platform print dialog.
 */
#include "Print.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "BusyCursor.h"
#include "Dialogs.h"

// Returns one TPrintForm, built on the first call and shared by every later caller until the
// program exits.
TPrintForm &PrintForm() {
  static TPrintForm holder;
  return holder;
}

// With the page range, selection and current page options hidden, the user can only print every
// page. If this function is set to null, PrintClick returns without printing.
std::function<bool(QPrinter &, QWidget *)> TRankingPreview::choosePrinter = [](QPrinter &printer, QWidget *parent) {
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Печат на класирането"));
  // The whole ranking is printed: its places are recorded afterwards.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  return dialog.exec() == QDialog::Accepted;
};

// The rows and texts are moved in and kept for the dialog's lifetime, because every repaint, print
// and PDF export paints from them again.
TRankingPreview::TRankingPreview(std::vector<zv::RankingRow> rows, zv::RankingReportTexts texts, QWidget *parent)
    : QDialog(parent), rows_(std::move(rows)), texts_(std::move(texts)) {
  setObjectName(QStringLiteral("RankingPreview"));
  setWindowTitle(QStringLiteral("Преглед на класирането"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  resize(1100, 800);

  // The dialog owns this printer; the destructor deletes it after Preview.
  printer_ = new QPrinter(QPrinter::HighResolution);
  zv::SetRankingPageLayout(*printer_);
  Preview = new QPrintPreviewWidget(printer_, this);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setViewMode(QPrintPreviewWidget::SinglePageView);
  Preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
  // paintRequested fires whenever the preview lays its pages out again, so the report is repainted
  // from rows_ each time.
  connect(Preview, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter *p) { zv::PaintRankingReport(*p, rows_, texts_); });
  // previewChanged also fires after zooming or a relayout, so the page label and navigation state
  // are refreshed there too.
  connect(Preview, &QPrintPreviewWidget::previewChanged, this, &TRankingPreview::showPage);

  Tools = new QToolBar(this);
  Tools->setObjectName(QStringLiteral("Tools"));
  Tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Printing and closing carry their words; the page and zoom buttons are
  // pictures with their names as tips, so the bar fits a small window.
  const auto action = [this](const char *name, const QString &text, const QIcon &icon, const QKeySequence &key,
                             bool words) {
    QAction *a = Tools->addAction(icon, text);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setToolTip(text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    }
    // This per-button style overrides the toolbar-wide text-beside-icon style set above. That lets
    // picture-only buttons sit next to buttons that show words.
    if (auto *b = qobject_cast<QToolButton *>(Tools->widgetForAction(a)))
      b->setToolButtonStyle(words ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    return a;
  };
  // The style's standard pixmaps are fallbacks for icon themes that lack the named icon.
  const auto std = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
  aPrint = action("aPrint", QStringLiteral("Печат..."),
                  QIcon::fromTheme(QStringLiteral("document-print"), std(QStyle::SP_FileDialogDetailedView)),
                  QKeySequence::Print, true);
  aPdf = action("aPdf", QStringLiteral("Запис като PDF..."),
                QIcon::fromTheme(QStringLiteral("document-save-as"), std(QStyle::SP_DialogSaveButton)),
                QKeySequence(Qt::CTRL | Qt::Key_S), true);
  Tools->addSeparator();
  aFirst = action("aFirst", QStringLiteral("Първа страница"), std(QStyle::SP_MediaSkipBackward),
                  QKeySequence(Qt::CTRL | Qt::Key_Home), false);
  aPrior = action("aPrior", QStringLiteral("Предишна страница"), std(QStyle::SP_MediaSeekBackward),
                  QKeySequence(Qt::Key_PageUp), false);
  lbPage = new QLabel(this);
  lbPage->setObjectName(QStringLiteral("lbPage"));
  lbPage->setMinimumWidth(150);
  lbPage->setAlignment(Qt::AlignCenter);
  Tools->addWidget(lbPage);
  aNext = action("aNext", QStringLiteral("Следваща страница"), std(QStyle::SP_MediaSeekForward),
                 QKeySequence(Qt::Key_PageDown), false);
  aLast = action("aLast", QStringLiteral("Последна страница"), std(QStyle::SP_MediaSkipForward),
                 QKeySequence(Qt::CTRL | Qt::Key_End), false);
  Tools->addSeparator();
  aZoomIn = action("aZoomIn", QStringLiteral("Увеличи"), QIcon::fromTheme(QStringLiteral("zoom-in"), std(QStyle::SP_ArrowUp)),
                   QKeySequence::ZoomIn, false);
  aZoomOut = action("aZoomOut", QStringLiteral("Намали"),
                    QIcon::fromTheme(QStringLiteral("zoom-out"), std(QStyle::SP_ArrowDown)), QKeySequence::ZoomOut,
                    false);
  aFitWidth = action("aFitWidth", QStringLiteral("По ширината на страницата"),
                     QIcon::fromTheme(QStringLiteral("zoom-fit-width"), std(QStyle::SP_TitleBarMaxButton)),
                     QKeySequence(Qt::CTRL | Qt::Key_0), false);
  Tools->addSeparator();
  aClose = action("aClose", QStringLiteral("Затвори"), std(QStyle::SP_DialogCloseButton), QKeySequence(), true);
  aClose->setToolTip(QStringLiteral("Затвори (Esc)"));

  connect(aPrint, &QAction::triggered, this, &TRankingPreview::PrintClick);
  connect(aPdf, &QAction::triggered, this, &TRankingPreview::PdfClick);
  // Moving to a page by hand tells nobody: the label follows here.
  const auto go = [this](const std::function<int()> &page) {
    // The page function runs only when the action fires, so Prior and Next read the current page
    // at that moment. On page 1, Prior would ask for page 0, but showPage keeps it disabled there.
    return [this, page] {
      Preview->setCurrentPage(page());
      showPage();
    };
  };
  connect(aFirst, &QAction::triggered, this, go([] { return 1; }));
  connect(aPrior, &QAction::triggered, this, go([this] { return Preview->currentPage() - 1; }));
  connect(aNext, &QAction::triggered, this, go([this] { return Preview->currentPage() + 1; }));
  connect(aLast, &QAction::triggered, this, go([this] { return Preview->pageCount(); }));
  connect(aZoomIn, &QAction::triggered, this, [this] { Preview->zoomIn(); });
  connect(aZoomOut, &QAction::triggered, this, [this] { Preview->zoomOut(); });
  connect(aFitWidth, &QAction::triggered, this, [this] { Preview->fitToWidth(); });
  // Rejecting leaves printed_ untouched.
  connect(aClose, &QAction::triggered, this, &QDialog::reject);

  auto *v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(Tools);
  // A stretch of 1 gives the preview all the height the toolbar does not use.
  v->addWidget(Preview, 1);
  // The pages are laid out now, so the navigation is right before showing.
  BusyCursor busy;
  Preview->updatePreview();
  showPage();
}

// Preview is a child widget, so QObject would otherwise delete it only after this body runs, when
// printer_ is already gone. Deleting it here first prevents that.
TRankingPreview::~TRankingPreview() {
  delete Preview;  // holds the printer
  delete printer_;
}

int TRankingPreview::pageCount() const { return Preview->pageCount(); }
int TRankingPreview::currentPage() const { return Preview->currentPage(); }

// For example, page 1 of 3 disables First and Prior and enables Next and Last. With a single page,
// all four are disabled.
void TRankingPreview::showPage() {
  const int n = Preview->pageCount(), cur = Preview->currentPage();
  lbPage->setText(QStringLiteral("Страница %1 от %2").arg(cur).arg(n));
  aFirst->setEnabled(cur > 1);
  aPrior->setEnabled(cur > 1);
  aNext->setEnabled(cur < n);
  aLast->setEnabled(cur < n);
}

void TRankingPreview::PrintClick() {
  // This uses a fresh printer rather than printer_, so the choices made in the print dialog never
  // change the preview's layout. The first layout call gives the dialog the report's defaults to
  // show.
  QPrinter printer(QPrinter::HighResolution);
  zv::SetRankingPageLayout(printer);
  if (!choosePrinter || !choosePrinter(printer, this)) return;
  // The pages are laid out on the paper chosen in the dialog, landscape with
  // the report's margins.
  zv::SetRankingPageLayout(printer, printer.pageLayout().pageSize());
  int pages = 0;
  {
    BusyCursor busy;
    pages = zv::PaintRankingReport(printer, rows_, texts_);
  }
  // A negative page count means painting failed. The dialog stays open and printed_ stays unset.
  if (pages < 0) {
    Dialogs::message(QStringLiteral("Класирането не може да бъде отпечатано."), QStringLiteral("Грешка"),
                     Dialogs::Icon::Error);
    return;
  }
  printed_ = true;
  accept();
}

void TRankingPreview::PdfClick() {
  QString path = Dialogs::saveFile(QStringLiteral("Запис на класирането като PDF"),
                                   QDir::home().filePath(QStringLiteral("класиране.pdf")),
                                   QStringLiteral("PDF файлове (*.pdf)"));
  // An empty path means the save dialog was cancelled.
  if (path.isEmpty()) return;
  // Only a missing suffix is added: "report" becomes "report.pdf", while "report.txt" is kept as
  // it is.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  QString error;
  bool written = false;
  {
    BusyCursor busy;
    written = zv::WriteRankingPdf(path, rows_, texts_, &error);
  }
  // The text WriteRankingPdf put into error is shown, and the dialog stays open so the user can
  // try again.
  if (!written) {
    Dialogs::message(error, QStringLiteral("Грешка"), Dialogs::Icon::Error);
    return;
  }
  printed_ = true;
  accept();
}
