/*
 * LogModel reads INF_LOG through one prepared statement on the data module's transaction, a page
 * at a time. open clears the rows and reads the first page, fetchMore appends the page after the
 * last id read, and close drops both rows and statement so that nothing more is fetched. TLogF
 * puts a grid over that model and shows an entry's whole message through the viewer it was given.
 * Its button runs VerifyHistory and writes HistoryCheckSummary into lbSeal. done closes the model
 * before the dialog ends.
 */
#include "LogForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

#include "DataModule.h"
#include "Dialogs.h"
#include "Dataset.h"

namespace zv {

LogModel::LogModel(fb::Database &db, fb::Transaction &tr, int pageSize, QObject *parent)
    : QAbstractTableModel(parent), db_(db), tr_(tr), pageSize_(pageSize > 0 ? pageSize : 1) {}

LogModel::~LogModel() = default;

void LogModel::open() {
  beginResetModel();
  rows_.clear();
  atEnd_ = false;
  // The statement is prepared on the first open only, or again after close has reset it; the page
  // size is written into its text.
  if (!page_) {
    page_ = std::make_unique<fb::Statement>(db_, tr_);
    page_->prepare(QStringLiteral("select first %1 LOG_ID, U_NAME, T_TEXT, C_DATE, S_DATE from INF_LOG "
                                  "where LOG_ID > ? order by LOG_ID")
                       .arg(pageSize_));
  }
  // beginResetModel has already been called, so a server error must still reach endResetModel
  // before it propagates; the model is then left with no rows.
  try {
    rows_ = readPage();
  } catch (...) {
    endResetModel();
    throw;
  }
  endResetModel();
}

void LogModel::close() {
  beginResetModel();
  rows_.clear();
  atEnd_ = true;
  page_.reset();
  endResetModel();
}

// The rows after the last one read so far, at most one page.
std::vector<LogModel::Entry> LogModel::readPage() {
  std::vector<Entry> page;
  // The first page starts below every id; later pages continue after the last row held, e.g. rows
  // up to id 500 give "LOG_ID > 500".
  const int after = rows_.empty() ? std::numeric_limits<int>::min() : rows_.back().id;
  page_->execute({after});
  while (page_->fetch()) {
    Entry e;
    e.id = page_->value(0).toInt();
    e.user = page_->value(1).toString();
    e.text = page_->value(2).toString();
    e.clientDate = Field(QString(), page_->value(3)).asString();
    e.serverDate = Field(QString(), page_->value(4)).asString();
    page.push_back(std::move(e));
  }
  page_->closeCursor();
  // A short page marks the end. With 500 rows and pages of 250, two full pages leave atEnd_ false,
  // and the third read returns nothing and sets it.
  if (static_cast<int>(page.size()) < pageSize_) atEnd_ = true;
  return page;
}

// atEnd_ starts true and page_ is empty before open and after close, so only an opened model
// fetches.
bool LogModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && !atEnd_ && page_; }

void LogModel::fetchMore(const QModelIndex &parent) {
  if (!canFetchMore(parent)) return;
  std::vector<Entry> page = readPage();  // a server error leaves the model as it was
  // An empty page would give beginInsertRows a reversed range; readPage has already set atEnd_.
  if (page.empty()) return;
  const int first = rowCount();
  // With 250 rows held and 250 new, rows 250 to 499 are inserted.
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(page.size()) - 1);
  for (Entry &e : page) rows_.push_back(std::move(e));
  endInsertRows();
}

QString LogModel::fullText(int row) const {
  // A row outside those read so far gives an empty text, and logId gives 0.
  if (row < 0 || row >= rowCount()) return QString();
  return rows_[static_cast<size_t>(row)].text;
}

int LogModel::logId(int row) const {
  if (row < 0 || row >= rowCount()) return 0;
  return rows_[static_cast<size_t>(row)].id;
}

int LogModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LogModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 4; }

QVariant LogModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return QVariant();
  if (role != Qt::DisplayRole) return QVariant();
  const Entry &e = rows_[static_cast<size_t>(index.row())];
  switch (index.column()) {
    case ColUser: return e.user;
    // Only the first kShownTextLength characters are shown; fullText gives the rest.
    case ColText: return e.text.left(kShownTextLength);
    case ColClientDate: return e.clientDate;
    case ColServerDate: return e.serverDate;
    default: return QVariant();
  }
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QVariant();
  switch (section) {
    case ColUser: return QStringLiteral("Потребител");
    case ColText: return QStringLiteral("Извършено действие");
    case ColClientDate: return QStringLiteral("Час/Дата на клиента");
    case ColServerDate: return QStringLiteral("Час/Дата на Сървъра");
    default: return QVariant();
  }
}

Qt::ItemFlags LogModel::flags(const QModelIndex &index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace zv

// ---------------------------------------------------------------------- TLogF

TLogF::TLogF(QWidget *parent, TextViewer viewer) : QDialog(parent), viewer_(std::move(viewer)) {
  setObjectName(QStringLiteral("LogF"));
  setWindowTitle(QStringLiteral("История на действията"));
  // Pages of 250 rows on the data module's shared transaction; the model is a child of the dialog.
  model_ = new zv::LogModel(DataModule1->Database, DataModule1->Transaction, 250, this);

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setModel(model_);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setWordWrap(false);
  DBGrid1->verticalHeader()->hide();
  DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  DBGrid1->setColumnWidth(zv::LogModel::ColUser, 140);
  DBGrid1->setColumnWidth(zv::LogModel::ColText, 420);
  DBGrid1->setColumnWidth(zv::LogModel::ColClientDate, 140);

  lbSeal = new QLabel(QStringLiteral("Проверката на историята показва дали запечатаните записи са непроменени."),
                      this);
  lbSeal->setObjectName(QStringLiteral("lbSeal"));
  lbSeal->setWordWrap(true);
  bVerify = new QPushButton(QStringLiteral("Проверка на историята"), this);
  bVerify->setObjectName(QStringLiteral("bVerify"));
  bVerify->setAutoDefault(false);
  auto *seal = new QHBoxLayout;
  seal->addWidget(lbSeal, 1);
  seal->addWidget(bVerify);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(DBGrid1);
  layout->addLayout(seal);
  resize(900, 480);

  connect(DBGrid1, &QTableView::doubleClicked, this, &TLogF::DBGrid1DblClick);
  connect(bVerify, &QPushButton::clicked, this, &TLogF::VerifyClick);
  // The first page is read last, after the signals are connected; a server error propagates out of
  // the constructor.
  model_->open();
}

void TLogF::DBGrid1DblClick(const QModelIndex &index) {
  // Only the message column opens the viewer, and only when one was given.
  if (!index.isValid() || index.column() != zv::LogModel::ColText || !viewer_) return;
  viewer_(this, model_->fullText(index.row()));
}

void TLogF::done(int r) {
  // Closing the model here destroys its statement and rows before the dialog finishes.
  model_->close();
  QDialog::done(r);
}

QString HistoryCheckSummary(const zv::HistoryCheck &check) {
  // In the failing text, the first line of HistoryCheckLines (the count) is skipped, and only the
  // lines containing "запис:" are listed, joined by commas.
  QString text = check.clean()
                     ? QStringLiteral("Историята се потвърждава: %1 запечатани записа са непроменени.").arg(check.verified)
                     : QStringLiteral("Историята НЕ се потвърждава: променени %1, изтрити %2, вмъкнати %3 записа (%4).")
                           .arg(check.changed.size())
                           .arg(check.deleted.size())
                           .arg(check.inserted.size())
                           .arg(zv::HistoryCheckLines(check).mid(1).filter(QStringLiteral("запис:")).join(
                               QStringLiteral(", ")));
  // The unsealed count is added whether or not the check passed.
  if (check.unsealed > 0) text += QStringLiteral(" Незапечатани записи: %1.").arg(check.unsealed);
  return text;
}

void TLogF::VerifyClick() {
  Dialogs::guarded([&] {
    const zv::HistoryCheck check = zv::VerifyHistory(DataModule1->Database);
    lbSeal->setText(HistoryCheckSummary(check));
    // A failing check turns the label bold red, and a passing one clears that style.
    lbSeal->setStyleSheet(check.clean() ? QString() : QStringLiteral("color: #b00000; font-weight: bold;"));
  });
}
