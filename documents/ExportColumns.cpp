/*
 * Keeps the column list an export is chosen from: each ColumnEntry carries a caption, a field, a
 * tick and a right-alignment flag, and the helpers tick, reorder or pick entries in place.
 * ChosenColumns and ChosenFields walk the same ticked entries in the same order, so the captions
 * handed to a writer line up with the fields ListRows reads. ListRows then serves the cells of
 * MainQuery by position, turning each field into a query column once, when it is built, and
 * numbering rows itself for CARD_ID.
 */
#include "ExportColumns.h"

#include "DataModule.h"
#include "MainColumns.h"
#include "TextOps.h"

#include <algorithm>

namespace zv {

void TickAll(QList<ColumnEntry> &entries) {
  for (ColumnEntry &e : entries) e.ticked = true;
}
void TickNone(QList<ColumnEntry> &entries) {
  for (ColumnEntry &e : entries) e.ticked = false;
}
void InvertTicks(QList<ColumnEntry> &entries) {
  for (ColumnEntry &e : entries) e.ticked = !e.ticked;
}

// The entry is taken out first, so dropOn counts positions in the shortened list; a negative
// dropOn puts it first and anything past the end puts it last. E.g. five entries, from 1, dropOn
// 9: four remain, at is capped to 4, the entry goes last and 4 is returned. An out-of-range from
// changes nothing and comes back as it was.
int MoveEntry(QList<ColumnEntry> &entries, int from, int dropOn) {
  if (from < 0 || from >= entries.size()) return from;
  const ColumnEntry moved = entries.takeAt(from);
  int at = dropOn < 0 ? 0 : dropOn;
  if (at > entries.size()) at = static_cast<int>(entries.size());
  entries.insert(at, moved);
  return at;
}

QList<ExportColumn> ChosenColumns(const QList<ColumnEntry> &entries) {
  QList<ExportColumn> out;
  for (const ColumnEntry &e : entries)
    if (e.ticked) out << ExportColumn{e.caption, e.alignRight};
  return out;
}

QStringList ChosenFields(const QList<ColumnEntry> &entries) {
  QStringList out;
  for (const ColumnEntry &e : entries)
    if (e.ticked) out << e.field;
  return out;
}

// Judged by the first row whose value is neither invalid nor null: a double there makes the whole
// column count as floating point, while an unknown field, an empty query or a column of nulls
// gives false.
bool IsFloatField(const TDataModule1 &dm, const QString &field) {
  const Query &q = dm.MainQuery;
  const int fi = q.fieldIndex(field);
  if (fi < 0) return false;
  for (int r = 0; r < q.recordCount(); ++r) {
    const QVariant v = q.value(r, fi);
    if (v.isValid() && !v.isNull()) return v.metaType().id() == QMetaType::Double;
  }
  return false;
}

// Every column the grid shows after login, in the grid's order; all but CARD_ID start ticked.
QList<ColumnEntry> MainListEntries(const TDataModule1 &dm) {
  QList<ColumnEntry> out;
  for (const GridColumn &c : MainGridColumns())
    if (c.visibleAfterLogin)
      out << ColumnEntry{c.title, c.field, c.field != QLatin1String("CARD_ID"), IsFloatField(dm, c.field)};
  return out;
}

// The named entries come first, ticked, in the order of captions, and all others follow unticked
// in their old order. Each match is taken out of rest, so a caption named twice needs two entries
// with that caption. On the first caption not found its text goes to *bad and entries stays
// untouched, because the work is done on copies until the final assignment.
bool ChooseByCaptions(QList<ColumnEntry> &entries, const QStringList &captions, QString *bad) {
  QList<ColumnEntry> chosen;
  QList<ColumnEntry> rest = entries;
  for (const QString &caption : captions) {
    const auto it = std::find_if(rest.begin(), rest.end(), [&](const ColumnEntry &e) { return e.caption == caption; });
    if (it == rest.end()) {
      if (bad) *bad = caption;
      return false;
    }
    ColumnEntry e = *it;
    e.ticked = true;
    chosen << e;
    rest.erase(it);
  }
  for (ColumnEntry &e : rest) e.ticked = false;
  entries = chosen + rest;
  return true;
}

ListRows::ListRows(const TDataModule1 &dm, QStringList fields) : dm_(dm), fields_(std::move(fields)) {
  for (const QString &f : fields_)
    index_.push_back(f.compare(QLatin1String("CARD_ID"), Qt::CaseInsensitive) == 0 ? kRowNumber
                                                                                     : dm_.MainQuery.fieldIndex(f));
}

// An inactive query counts as empty, so a writer then reads no rows.
int ListRows::count() const { return dm_.MainQuery.active() ? dm_.MainQuery.recordCount() : 0; }

void ListRows::cells(int row, QStringList &out) const {
  // out is sized to the column count and every cell overwritten, so one list can be reused for
  // each row.
  out.resize(static_cast<qsizetype>(index_.size()));
  for (size_t c = 0; c < index_.size(); ++c) {
    const int fi = index_[c];
    // Without the blanks that pad a fixed-width column, so that a sort or a
    // filter in the spreadsheet sees "Иван" once; leading blanks stay.
    out[static_cast<qsizetype>(c)] =
        fi == kRowNumber ? QString::number(row + 1) : TrimRight(Field(QString(), dm_.MainQuery.value(row, fi)).asString());
  }
}

}  // namespace zv
