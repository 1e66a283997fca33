/*
 * Builds the printed ranking and any table printed the same way, on a paged device laid out in
 * millimetres. ReadRankingTexts fills the title and foot from the settings file, and
 * SetRankingPageLayout gives the landscape page. ReportPainter turns millimetres into device units
 * and caches fonts by size. The two paint functions then share one flow: a page start that draws
 * the title, date, page number, headings and foot, rows until the next one would cross the foot's
 * rule, and a closing line. writePdf runs either painter on a PDF writer and turns a failed paint
 * into an error text.
 */
#include "RankingReport.h"

#include <QFile>
#include <functional>
#include <map>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "IniFile.h"

namespace zv {

// A path with no file behind it goes on to the reader with the defaults, so every text is reset.
// Only a path that exists but is not a regular file, or cannot be opened, returns false and leaves
// texts untouched.
bool ReadRankingTexts(const QString &path, RankingReportTexts &texts) {
  const QFileInfo fi(path);
  if (fi.exists()) {
    QFile f(path);
    if (!fi.isFile() || !f.open(QIODevice::ReadOnly)) return false;
  }
  const IniFile ini(path);
  texts.title = ini.readString(QStringLiteral("User"), QStringLiteral("pageheader"), kDefaultPageHeader);
  texts.foot = ini.readString(QStringLiteral("User"), QStringLiteral("pagefooter"), kDefaultPageFooter);
  return true;
}

// With 10 mm on every side, A4 landscape leaves a printable area of 277 by 190 mm. Every band
// position below is measured from its top left.
void SetRankingPageLayout(QPagedPaintDevice &device, const QPageSize &paper) {
  device.setPageLayout(QPageLayout(paper, QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

// The static is set on the first call, so the choice of family holds for the whole process.
QString ReportFontFamily() {
  static const QString family = QFontDatabase::hasFamily(QStringLiteral("Arial")) ? QStringLiteral("Arial")
                                                                                   : QStringLiteral("Liberation Sans");
  return family;
}

namespace {

// Band heights and positions in millimetres from the top left of the
// printable area.
constexpr double kHeaderH = 10.6, kHeadingsH = 11.4, kDetailH = 5.0, kSummaryH = 10.6, kFootH = 11.9;
constexpr double kTitleEnd = 193.4, kDateX = 199.0, kPageWordX = 250.6, kPageNoX = 256.1;
constexpr double kHeadingTop = 2.1, kHeadingRule = 8.5, kDetailTop = 0.7, kSummaryTop = 4.2, kFootTop = 4.2,
                 kFootX = 10.6, kTitleTop = 1.0;
constexpr double kSummaryWordsX = 19.1, kSummaryCountX = 42.3, kSummaryFamiliesX = 50.8;
constexpr double kBodyPt = 9, kTitlePt = 15, kSmallestPt = 5;
// A value stops this short of the next column.
constexpr double kGap = 0.8;

// A heading's width runs from its x to the next heading's x, less kGap. The last heading runs to
// the page width.
struct Heading {
  const char16_t *text;
  double x;
};
constexpr Heading kHeadings[] = {{u"№", 0.0},        {u"Р.Ном", 8.5},   {u"Име на титуляра", 21.2},
                                 {u"Група", 99.5},   {u"Адрес", 110.1}, {u"Бр.деца", 170.9},
                                 {u"Точки", 185.7},  {u"Дата на рег.", 201.9}, {u"Група от:", 233.6}};

// How a value that is too wide for its column is made to fit: numbers and
// dates are set smaller (a cut number would be a wrong one), texts are cut
// after the last whole word that fits, with an ellipsis.
enum class Fit { Shrink, Cut };

struct DetailColumn {
  double x;
  Fit fit;
  QString RankingRow::*field;  // null for the place
};
// The detail columns start at their own x, which need not equal their heading's. For example, the
// name column runs from 21.2 to 103.7, leaving 103.7 - 21.2 - 0.8 = 81.7 mm for the name.
const DetailColumn kDetails[] = {
    {0.0, Fit::Shrink, nullptr},           {8.5, Fit::Shrink, &RankingRow::regNum},
    {21.2, Fit::Cut, &RankingRow::name},   {103.7, Fit::Shrink, &RankingRow::group},
    {110.1, Fit::Cut, &RankingRow::address}, {175.7, Fit::Shrink, &RankingRow::kids},
    {186.3, Fit::Shrink, &RankingRow::points}, {200.6, Fit::Shrink, &RankingRow::regDate},
    {232.3, Fit::Shrink, &RankingRow::groupDate}};
constexpr int kDetailCount = sizeof kDetails / sizeof kDetails[0];

class ReportPainter {
 public:
  // Units per millimetre are the logical dpi divided by 25.4. At 1200 dpi that is about 47.2
  // device units to a millimetre.
  ReportPainter(QPainter &p, QPagedPaintDevice &dev)
      : p_(p), dev_(dev), ux_(dev.logicalDpiX() / 25.4), uy_(dev.logicalDpiY() / 25.4), family_(ReportFontFamily()) {}

  double pageWidth() const { return dev_.width() / ux_; }
  double pageHeight() const { return dev_.height() / uy_; }

  // Fonts and their metrics by size, made once: a long ranking sets tens of
  // thousands of values in a handful of sizes.
  struct Sized {
    QFont font;
    QFontMetricsF metrics;
  };
  // The key is the size in half points, rounded: 9 pt gives 18 and 8.5 pt gives 17. The shrinking
  // steps of 0.5 pt therefore each hit one entry. std::map nodes never move, so the returned
  // reference stays valid as more sizes are added.
  const Sized &sized(double pt) const {
    const int key = static_cast<int>(pt * 2 + 0.5);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
      QFont f(family_);
      f.setPointSizeF(key / 2.0);
      it = fonts_.emplace(key, Sized{f, QFontMetricsF(f, &dev_)}).first;
    }
    return it->second;
  }
  QFont font(double pt) const { return sized(pt).font; }
  // Measures with the cached metrics of family_ at the font's size, so f should come from font().
  // Dividing by ux_ gives millimetres.
  double width(const QFont &f, const QString &s) const {
    return sized(f.pointSizeF()).metrics.horizontalAdvance(s) / ux_;
  }
  double ascent(const QFont &f) const { return sized(f.pointSizeF()).metrics.ascent() / uy_; }

  // Text whose top is at (x, top) in millimetres.
  void text(double x, double top, const QString &s, const QFont &f) {
    if (s.isEmpty()) return;
    p_.setFont(f);
    // drawText places the baseline, so the ascent is added to put the text's top at top.
    p_.drawText(QPointF(x * ux_, (top + ascent(f)) * uy_), s);
  }

  // Text set at (x, top) and made to fit in width millimetres.
  void fitted(double x, double top, double width, const QString &s, double pt, Fit fit) {
    QFont f = font(pt);
    // Steps down 0.5 pt at a time until the text fits or 5 pt is reached, at most eight steps from
    // 9 pt. A value still too wide at 5 pt is then cut as well.
    if (fit == Fit::Shrink)
      while (this->width(f, s) > width && f.pointSizeF() > kSmallestPt) f = font(f.pointSizeF() - 0.5);
    text(x, top, cut(s, f, width), f);
  }

  // The longest start of s that fits: whole words where one fits at all.
  QString cut(const QString &s, const QFont &f, double width) const {
    if (this->width(f, s) <= width) return s;
    const QString dots = QStringLiteral("…");
    // Tries each space from the last one backwards, keeping the text before it plus an ellipsis. A
    // space at index 0 is never tried. A head that trims to nothing (only the ellipsis) is
    // rejected.
    for (qsizetype at = s.lastIndexOf(QLatin1Char(' ')); at > 0; at = s.lastIndexOf(QLatin1Char(' '), at - 1)) {
      const QString head = s.left(at).trimmed() + dots;
      if (head.size() > 1 && this->width(f, head) <= width) return head;
    }
    // No whole-word start fits, so Qt cuts inside the word. Its width is in device units, hence
    // the multiplication by ux_.
    return sized(f.pointSizeF()).metrics.elidedText(s, Qt::ElideRight, width * ux_);
  }

  void rule(double y, double x0, double x1) {
    QPen pen(Qt::black);
    // The pen is 0.25 mm wide and stays set on the painter after the rule.
    pen.setWidthF(0.25 * uy_);
    p_.setPen(pen);
    p_.drawLine(QPointF(x0 * ux_, y * uy_), QPointF(x1 * ux_, y * uy_));
  }

 private:
  QPainter &p_;
  QPagedPaintDevice &dev_;
  double ux_, uy_;
  QString family_;
  mutable std::map<int, Sized> fonts_;
};

// The top of every page: the title ends where the date begins after a gap,
// and the page number shares the title's baseline.
void pageTop(ReportPainter &r, const QString &titleText, const QString &date, int page) {
  const QFont body = r.font(kBodyPt);
  QFont title = r.font(kTitlePt);
  while (r.width(title, titleText) > kTitleEnd && title.pointSizeF() > kBodyPt) title = r.font(title.pointSizeF() - 0.5);
  const QString shownTitle = r.cut(titleText, title, kTitleEnd);
  r.text(kTitleEnd - r.width(title, shownTitle), kTitleTop, shownTitle, title);
  r.text(kDateX, kTitleTop, date, r.font(kTitlePt));
  const double numTop = kTitleTop + r.ascent(r.font(kTitlePt)) - r.ascent(body);
  r.text(kPageWordX, numTop, QStringLiteral("стр."), body);
  r.text(kPageNoX, numTop, QString::number(page), body);
}

// The foot of every page: a rule and the foot's text.
void pageFoot(ReportPainter &r, double footTop, double pageW, const QString &foot) {
  r.rule(footTop, 0, pageW);
  // The foot's text starts 10.6 mm in and is cut at the right edge of the page.
  r.fitted(kFootX, footTop + kFootTop, pageW - kFootX, foot, kBodyPt, Fit::Cut);
}

// A report on the ranking's pages written to a PDF file: false, with a
// reason in *error, when the file cannot be written.
bool writePdf(const QString &path, const QString &title, const std::function<int(QPagedPaintDevice &)> &paint,
              QString *error) {
  // The writer lives in its own scope, so it is destroyed before the result is reported. Success
  // means the paint returned at least one page, since a failure returns -1.
  bool ok = false;
  {
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("QuorinZV"));
    writer.setTitle(title);
    SetRankingPageLayout(writer);
    ok = paint(writer) > 0;
  }
  if (!ok && error) *error = QStringLiteral("Файлът '%1' не може да бъде записан.").arg(path);
  return ok;
}

}  // namespace

int PaintRankingReport(QPagedPaintDevice &device, const std::vector<RankingRow> &rows,
                       const RankingReportTexts &texts) {
  QPainter p;
  if (!p.begin(&device)) return -1;
  ReportPainter r(p, device);
  const double pageW = r.pageWidth();
  const double footTop = r.pageHeight() - kFootH;
  const QFont body = r.font(kBodyPt);
  // A printDate of 0 prints today's date.
  const QString date = dateText(texts.printDate != 0 ? texts.printDate : today());

  int page = 0, rowsOnPage = 0;
  double y = 0;
  bool ok = true;
  // The device starts on its first page, so newPage is asked for only from the second page on. A
  // refused page marks the run as failed, but painting goes on, and -1 is returned at the end.
  const auto startPage = [&] {
    if (page > 0 && !device.newPage()) ok = false;
    ++page;
    rowsOnPage = 0;
    pageTop(r, texts.title, date, page);
    // Column headings.
    const double top = kHeaderH;
    for (size_t i = 0; i < std::size(kHeadings); ++i) {
      const double end = i + 1 < std::size(kHeadings) ? kHeadings[i + 1].x : pageW;
      r.fitted(kHeadings[i].x, top + kHeadingTop, end - kHeadings[i].x - kGap, QString::fromUtf16(kHeadings[i].text),
               kBodyPt, Fit::Shrink);
    }
    r.rule(top + kHeadingRule, 0, pageW);
    pageFoot(r, footTop, pageW, texts.foot);
    y = kHeaderH + kHeadingsH;
  };

  startPage();
  for (const RankingRow &row : rows) {
    // On A4 the foot's rule is at 190 - 11.9 = 178.1 mm and rows start at 22.0 mm. After 30 rows y
    // is 172 and the next row ends at 177, which fits. After 31 rows the next would end at 182, so
    // each page holds 31 rows. The rowsOnPage check puts at least one row on every page, even when
    // a band cannot hold it, so pages are never started endlessly. The 1e-6 absorbs rounding in
    // the summed heights.
    if (rowsOnPage > 0 && y + kDetailH > footTop + 1e-6) startPage();
    for (int c = 0; c < kDetailCount; ++c) {
      const DetailColumn &col = kDetails[c];
      const double end = c + 1 < kDetailCount ? kDetails[c + 1].x : pageW;
      // The place column has no field and prints row.place.
      const QString value = col.field ? row.*col.field : QString::number(row.place);
      r.fitted(col.x, y + kDetailTop, end - col.x - kGap, value, kBodyPt, col.fit);
    }
    y += kDetailH;
    ++rowsOnPage;
  }
  // The closing line moves to a new page only when rows already fill this one. With no rows it
  // stays on the first page, giving "Класирани са 0".
  if (rowsOnPage > 0 && y + kSummaryH > footTop + 1e-6) startPage();
  // "Класирани са 57 семейства": a long count pushes the last word along.
  const QString count = QString::number(rows.size());
  r.text(kSummaryWordsX, y + kSummaryTop, QStringLiteral("Класирани са "), body);
  r.text(kSummaryCountX, y + kSummaryTop, count, body);
  // The word normally starts at 50.8 mm. A count wider than 8.5 mm pushes it to the count's end
  // plus one space width.
  const double familiesX =
      std::max(kSummaryFamiliesX, kSummaryCountX + r.width(body, count) + r.width(body, QStringLiteral(" ")));
  r.text(familiesX, y + kSummaryTop, QStringLiteral("семейства"), body);
  if (!p.end()) ok = false;
  return ok ? page : -1;
}

int PaintTableReport(QPagedPaintDevice &device, const TableReport &report) {
  QPainter p;
  if (!p.begin(&device)) return -1;
  ReportPainter r(p, device);
  const double pageW = r.pageWidth();
  const double footTop = r.pageHeight() - kFootH;
  const QString date = dateText(report.printDate != 0 ? report.printDate : today());
  // A subtitle takes a detail band plus 1 mm, that is 6 mm, moving the headings and rows down by
  // that much.
  const double subtitleH = report.subtitle.isEmpty() ? 0 : kDetailH + 1;
  const size_t n = report.columns.size();
  const auto columnEnd = [&](size_t i) { return i + 1 < n ? report.columns[i + 1].x : pageW; };

  int page = 0, rowsOnPage = 0;
  double y = 0;
  bool ok = true;
  const auto startPage = [&] {
    if (page > 0 && !device.newPage()) ok = false;
    ++page;
    rowsOnPage = 0;
    pageTop(r, report.title, date, page);
    if (!report.subtitle.isEmpty()) r.fitted(0, kHeaderH, pageW, report.subtitle, kBodyPt, Fit::Cut);
    const double top = kHeaderH + subtitleH;
    for (size_t i = 0; i < n; ++i)
      r.fitted(report.columns[i].x, top + kHeadingTop, columnEnd(i) - report.columns[i].x - kGap,
               report.columns[i].heading, kBodyPt, Fit::Shrink);
    r.rule(top + kHeadingRule, 0, pageW);
    pageFoot(r, footTop, pageW, report.foot);
    y = top + kHeadingsH;
  };

  startPage();
  for (const QStringList &row : report.rows) {
    if (rowsOnPage > 0 && y + kDetailH > footTop + 1e-6) startPage();
    for (size_t c = 0; c < n; ++c)
      r.fitted(report.columns[c].x, y + kDetailTop, columnEnd(c) - report.columns[c].x - kGap,
               row.value(static_cast<qsizetype>(c)), kBodyPt, report.columns[c].text ? Fit::Cut : Fit::Shrink);
    y += kDetailH;
    ++rowsOnPage;
  }
  // An empty summary adds no line and never starts a page of its own.
  if (!report.summary.isEmpty()) {
    if (rowsOnPage > 0 && y + kSummaryH > footTop + 1e-6) startPage();
    r.fitted(kSummaryWordsX, y + kSummaryTop, pageW - kSummaryWordsX, report.summary, kBodyPt, Fit::Cut);
  }
  if (!p.end()) ok = false;
  return ok ? page : -1;
}

bool WriteTableReportPdf(const QString &path, const TableReport &report, QString *error) {
  return writePdf(path, report.title, [&](QPagedPaintDevice &d) { return PaintTableReport(d, report); }, error);
}

bool WriteRankingPdf(const QString &path, const std::vector<RankingRow> &rows, const RankingReportTexts &texts,
                     QString *error) {
  return writePdf(path, texts.title, [&](QPagedPaintDevice &d) { return PaintRankingReport(d, rows, texts); }, error);
}

}  // namespace zv
