/*
 * Turns a RegisterStats into bar charts, a paged report and an Excel file. MakeStatsChart serves
 * both the on-screen form and the painted report. PaintStatsReport lays pages out in millimetres
 * through StatsPainter, which converts units, elides texts and breaks pages, and renders each
 * chart from a scene onto the page. WriteStatsPdf paints the same report onto a PDF writer, while
 * WriteStatsXls flattens the tables into rows for the Excel export writer.
 */
#include "StatsReport.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QValueAxis>
#include <algorithm>

#include "ExportWriter.h"
#include "RankingReport.h"

namespace zv {

QString StatsHeading(const QString &caption, TDate date) {
  return QStringLiteral("Статистика на картотеката: %1 към %2").arg(caption, dateText(date));
}

QChart *MakeStatsChart(const StatsTable &table) {
  auto *chart = new QChart;
  auto *set = new QBarSet(QStringLiteral("Картони"));
  QStringList categories;
  int most = 0;
  // The axis lists its first category at the bottom: the lines go in from
  // the last, so the chart reads top-down like its table.
  for (auto l = table.lines.rbegin(); l != table.lines.rend(); ++l) {
    *set << l->count;
    categories << l->text;
    most = std::max(most, l->count);
  }
  auto *series = new QHorizontalBarSeries;
  series->append(set);
  series->setLabelsVisible(true);
  series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  series->setLabelsFormat(QStringLiteral("@value"));
  // Labels print up to 12 significant digits, so large counts show whole rather than in exponent
  // form.
  series->setLabelsPrecision(12);
  set->setLabelColor(Qt::black);
  chart->addSeries(series);
  auto *names = new QBarCategoryAxis;
  names->append(categories);
  chart->addAxis(names, Qt::AlignLeft);
  series->attachAxis(names);
  auto *values = new QValueAxis;
  // Whole numbers on the ticks, about five of them, 1, 2 or 5 times a power
  // of ten apart; room after the longest bar for its number.
  int step = 1;
  while (most / step > 5) step = (QString::number(step).startsWith(QLatin1Char('2'))) ? step * 5 / 2 : step * 2;
  // The top of the axis adds a fifth of the largest count, rounds down to the step and adds one
  // more step. For 37 that is 44, then 40, then 50; when every count is 0 the axis runs from 0 to
  // 1.
  values->setRange(0, (most + most / 5) / step * step + step);
  values->setTickType(QValueAxis::TicksDynamic);
  values->setTickAnchor(0);
  values->setTickInterval(step);
  values->setLabelFormat(QStringLiteral("%d"));
  chart->addAxis(values, Qt::AlignBottom);
  series->attachAxis(values);
  chart->legend()->hide();
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->setBackgroundRoundness(0);
  return chart;
}

void SetStatsPageLayout(QPagedPaintDevice &device) {
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                   QPageLayout::Millimeter));
}

namespace {

// Layout is in millimetres. The table columns are text 0–56, count 58–70 and percent 72–88, so the
// table ends at kTableW and the chart starts 4 mm to its right.
constexpr double kLineH = 5.0, kTitleH = 7.0, kBlockGap = 6.0, kTableW = 88.0, kChartX = 92.0;
constexpr double kTextW = 56.0, kCountX = 58.0, kCountW = 12.0, kPercentX = 72.0, kPercentW = 16.0;

// Keeps the paint position y_ and the page count for PaintStatsReport, which reads and sets y_
// directly. Positions are millimetres from the top left of the page's paintable area.
class StatsPainter {
 public:
  StatsPainter(QPagedPaintDevice &device, QPainter &p) : device_(device), p_(p) {
    k_ = device.logicalDpiY() / 25.4;
    const QSizeF page = device.pageLayout().paintRect(QPageLayout::Millimeter).size();
    width_ = page.width();
    height_ = page.height();
  }
  double mm(double v) const { return v * k_; }
  QRectF box(double x, double y, double w, double h) const { return QRectF(mm(x), mm(y), mm(w), mm(h)); }
  void font(double pt, bool bold = false) {
    QFont f(ReportFontFamily());
    f.setPointSizeF(pt);
    f.setBold(bold);
    p_.setFont(f);
  }
  void text(double x, double y, double w, double h, const QString &t, Qt::Alignment a = Qt::AlignLeft) {
    // Text is cut with an ellipsis to the box width using the device's own font metrics, then
    // centred vertically in the box.
    const QString fitted = QFontMetricsF(p_.font(), &device_).elidedText(t, Qt::ElideRight, mm(w));
    p_.drawText(box(x, y, w, h), static_cast<int>(a | Qt::AlignVCenter), fitted);
  }
  // Starts a new page when h more millimetres do not fit below y.
  bool room(double h) {
    // The bottom 8 mm stay free for the page number. A block at the very top of a page is always
    // allowed, so one taller than a page is drawn there instead of forcing empty pages.
    if (y_ + h <= height_ - 8.0 || y_ == 0.0) return true;
    // The footer goes on the full page before moving on, numbered with pages_ before it is
    // increased.
    foot();
    if (!device_.newPage()) return false;
    ++pages_;
    y_ = 0.0;
    return true;
  }
  void foot() {
    font(8);
    text(0, height_ - 5.0, width_, 5.0, QStringLiteral("стр. %1").arg(pages_), Qt::AlignRight);
  }
  double y_ = 0.0;
  int pages_ = 1;
  double width_ = 0.0, height_ = 0.0;

 private:
  QPagedPaintDevice &device_;
  QPainter &p_;
  double k_ = 1.0;
};

}  // namespace

int PaintStatsReport(QPagedPaintDevice &device, const QString &caption, TDate date, const RegisterStats &stats) {
  QPainter p;
  if (!p.begin(&device)) return -1;
  StatsPainter r(device, p);
  r.font(13, true);
  r.text(0, 0, r.width_, 8, QStringLiteral("Статистика на картотеката"));
  r.font(10);
  r.text(0, 8, r.width_, 6, caption + QStringLiteral(" към ") + dateText(date));
  r.text(0, 14, r.width_, 6,
         QStringLiteral("Картони: %1     Членове: %2").arg(stats.cards).arg(stats.members));
  r.y_ = 24.0;
  for (const StatsTable &t : StatsTables(stats)) {
    const double rows = static_cast<double>(t.lines.size());
    const double tableH = kTitleH + kLineH * (rows + 1);
    const double chartH = std::max(40.0, 10.0 + 6.0 * rows);
    // A block is as tall as its table or its title plus chart, whichever is more. For 6 lines the
    // table is 7 + 5 × 7 = 42 mm and the chart max(40, 46) = 46 mm, so the block is 53 mm.
    const double blockH = std::max(tableH, kTitleH + chartH);
    if (!r.room(blockH)) return -1;
    const double y = r.y_;
    r.font(10.5, true);
    r.text(0, y, r.width_, kTitleH, t.title);
    r.font(9, true);
    const double hy = y + kTitleH;
    r.text(0, hy, kTextW, kLineH, t.heading);
    r.text(kCountX, hy, kCountW, kLineH, QStringLiteral("Брой"), Qt::AlignRight);
    r.text(kPercentX, hy, kPercentW, kLineH, QStringLiteral("%"), Qt::AlignRight);
    p.drawLine(QPointF(r.mm(0), r.mm(hy + kLineH)), QPointF(r.mm(kTableW), r.mm(hy + kLineH)));
    r.font(9);
    double ly = hy + kLineH;
    for (const StatsLine &l : t.lines) {
      r.text(0, ly, kTextW, kLineH, l.text);
      r.text(kCountX, ly, kCountW, kLineH, QString::number(l.count), Qt::AlignRight);
      r.text(kPercentX, ly, kPercentW, kLineH, PercentText(l.count, stats.cards), Qt::AlignRight);
      ly += kLineH;
    }
    if (!t.lines.empty()) {
      QGraphicsScene scene;
      QChart *chart = MakeStatsChart(t);
      scene.addItem(chart);  // the scene owns it
      // Laid out as a window half as large again would show it, then scaled
      // onto the page: its texts come out a little smaller than the table's.
      const QRectF target = r.box(kChartX, y + kTitleH, r.width_ - kChartX, chartH);
      constexpr double kScreen = 1.5 * 96.0;
      // The target size in device pixels is converted to pixels at 144 dpi. An 88 mm wide target
      // on a 1200 dpi printer is about 4157 pixels, which gives a layout width of about 499.
      const QSizeF screen(target.width() * kScreen / device.logicalDpiX(),
                          target.height() * kScreen / device.logicalDpiY());
      chart->resize(screen);
      scene.setSceneRect(QRectF(QPointF(0, 0), screen));
      scene.render(&p, target, QRectF(QPointF(0, 0), screen));
    }
    // y_ is set from the block's top rather than from ly, so the 6 mm gap is measured below the
    // taller of table and chart.
    r.y_ = y + blockH + kBlockGap;
  }
  r.foot();
  p.end();
  return r.pages_;
}

bool WriteStatsPdf(const QString &path, const QString &caption, TDate date, const RegisterStats &stats,
                   QString *error) {
  bool ok = false;
  {
    // The writer lives in its own block so it is destroyed before the result is checked and
    // returned.
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("QuorinZV"));
    writer.setTitle(StatsHeading(caption, date));
    SetStatsPageLayout(writer);
    ok = PaintStatsReport(writer, caption, date, stats) > 0;
  }
  if (!ok && error) *error = QStringLiteral("Файлът '%1' не може да бъде записан.").arg(path);
  return ok;
}

bool WriteStatsXls(const QString &path, const QString &caption, TDate date, const RegisterStats &stats,
                   QString *error) {
  QList<QStringList> rows;
  // The first two rows carry the totals, with the line and percentage columns left empty. Then
  // comes one row per line, each repeating its table's title.
  rows << QStringList{QStringLiteral("Картони"), QString(), QString::number(stats.cards), QString()}
       << QStringList{QStringLiteral("Членове"), QString(), QString::number(stats.members), QString()};
  for (const StatsTable &t : StatsTables(stats))
    for (const StatsLine &l : t.lines)
      rows << QStringList{t.title, l.text, QString::number(l.count), PercentText(l.count, stats.cards)};
  const QList<ExportColumn> columns{{QStringLiteral("Таблица")},
                                    {QStringLiteral("Стойност")},
                                    {QStringLiteral("Брой")},
                                    {QStringLiteral("Процент")}};
  ExportLayout layout;
  layout.title = StatsHeading(caption, date);
  layout.landscape = false;
  auto writer = MakeExportWriter(ExportType::Excel);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    if (error) *error = QStringLiteral("Файлът '%1' не може да бъде записан.").arg(path);
    return false;
  }
  // A writer failure passes on the writer's own error text.
  if (!writer->write(columns, RowList(rows), layout, f)) {
    if (error) *error = writer->errorText();
    return false;
  }
  return true;
}

}  // namespace zv
