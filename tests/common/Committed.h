#pragma once
// What another workstation sees: statements run and committed, and rows
// read, on a connection of their own.
#include <QStringList>

#include "Fb.h"

inline void runCommitted(const QString &path, const QStringList &sqls) {
  fb::Database db;
  db.databaseName = path;
  db.userName = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
  db.password = qEnvironmentVariable("ISC_PASSWORD");
  db.connect();
  fb::Transaction tr(db);
  for (const QString &sql : sqls) {
    tr.ensure();
    fb::execute(db, tr, sql);
  }
  tr.commit();
  db.disconnect();
}

// Each committed row of a select as its cells joined by '|', blanks trimmed,
// NULL as "NULL", doubles in full.
inline QStringList committedRows(const QString &path, const QString &sql) {
  fb::Database db;
  db.databaseName = path;
  db.userName = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
  db.password = qEnvironmentVariable("ISC_PASSWORD");
  db.connect();
  fb::Transaction tr(db);
  tr.ensure();
  fb::Statement q(db, tr);
  q.prepare(sql);
  q.execute();
  QStringList out;
  while (q.fetch()) {
    QStringList cells;
    for (int c = 0; c < q.columnCount(); ++c) {
      const QVariant v = q.value(c);
      cells << (!v.isValid()                             ? QStringLiteral("NULL")
                : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                  : v.toString().trimmed());
    }
    out << cells.join(QLatin1Char('|'));
  }
  q.closeCursor();
  tr.commit();
  db.disconnect();
  return out;
}
