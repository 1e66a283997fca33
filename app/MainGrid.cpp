#include "MainGrid.h"

#include <QColor>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include "DataModule.h"
#include "ExportColumns.h"
#include "TextOps.h"

MainGridModel::MainGridModel(QObject *parent) : QAbstractTableModel(parent) {}

int MainGridModel::rowCount(const QModelIndex &parent) const {
  if (parent.isValid() || !DataModule1 || !DataModule1->MainQuery.active()) return 0;
  return DataModule1->MainQuery.recordCount();
}

int MainGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns().size(); }

QVariant MainGridModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || !DataModule1) return QVariant();
  if (role == Qt::DisplayRole) return DataModule1->displayText(index.row(), columns()[index.column()].field);
  return QVariant();
}

QVariant MainGridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns().size())
    return columns()[section].title;
  // The export reads each column's field; the number column is told apart
  // from the data columns by a colour of its own.
  if (o == Qt::Horizontal && role == zv::kGridFieldRole && section >= 0 && section < columns().size())
    return columns()[section].field;
  if (o == Qt::Horizontal && role == zv::kGridColumnColorRole && section == 0) return QColor(Qt::lightGray);
  return QVariant();
}

void MainGridModel::reset() {
  beginResetModel();
  endResetModel();
}

namespace {

// The width a column needs: its heading on at most two lines (split at the
// blank nearest the middle), and the widest of the first rows' texts, up to
// a bound that keeps very long texts from pushing everything else away.
int columnWidthFor(const QTableView *grid, const MainGridModel *model, int column, int rows) {
  const QFontMetrics hf(grid->horizontalHeader()->font());
  const QString title = MainGridModel::columns()[column].title;
  int head = hf.horizontalAdvance(title);
  if (head > 100) {
    int best = head;
    for (qsizetype i = title.indexOf(QLatin1Char(' ')); i > 0; i = title.indexOf(QLatin1Char(' '), i + 1))
      best = std::min(best, std::max(hf.horizontalAdvance(title.left(i)), hf.horizontalAdvance(title.mid(i + 1))));
    head = best;
  }
  const QFontMetrics cf(grid->font());
  int content = 0;
  for (int r = 0; r < rows; ++r)
    content = std::max(content, cf.horizontalAdvance(
                                    zv::TrimRight(model->data(model->index(r, column), Qt::DisplayRole).toString())));
  const int margin = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
  return std::max(head + 2 * margin + 20, std::min(content, 420) + 14);
}

}  // namespace

void FitGridColumns(QTableView *grid, const MainGridModel *model) {
  const int rows = std::min(model->rowCount(), 500);
  for (int c = 0; c < model->columnCount(); ++c) grid->setColumnWidth(c, columnWidthFor(grid, model, c, rows));
}

