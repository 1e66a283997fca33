#pragma once
// The register list's grid: the model over the register query and the
// fitting of its columns to their headings and contents.
#include <QAbstractTableModel>

#include "MainColumns.h"

class QTableView;

// The register query shown in the grid.
class MainGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using Column = zv::GridColumn;
  explicit MainGridModel(QObject *parent = nullptr);
  static const QList<Column> &columns() { return zv::MainGridColumns(); }
  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  void reset();
};

// Fits every column of the grid to its heading (on at most two lines) and
// to the texts of its first rows, up to a bound that keeps a very long text
// from pushing the others away.
void FitGridColumns(QTableView *grid, const MainGridModel *model);
