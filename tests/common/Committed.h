#pragma once
// What another workstation does and sees: statements run and rows read on a
// connection of its own, with the test's credentials (ISC_USER and
// ISC_PASSWORD), embedded or on the test server alike.
#include <QStringList>
#include <QVariant>
#include <vector>

#include "Fb.h"
#include "Install.h"

// Another workstation on a register. What it runs stays pending in its
// transaction until commit(); what is still pending when it goes is rolled
// back.
class Elsewhere {
 public:
  fb::Database db;
  fb::Transaction tr{db};

  explicit Elsewhere(const QString &path) {
    db.databaseName = path;
    db.userName = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    db.password = qEnvironmentVariable("ISC_PASSWORD");
    db.connect();
  }
  ~Elsewhere() {
    try {
      if (tr.active()) tr.rollback();
      if (db.connected()) db.disconnect();
    } catch (const fb::Error &) {  // a server stopped under the test
    }
  }
  Elsewhere(const Elsewhere &) = delete;
  Elsewhere &operator=(const Elsewhere &) = delete;

  void run(const QString &sql, const std::vector<QVariant> &params = {}) {
    tr.ensure();
    fb::execute(db, tr, sql, params);
  }
  // The rows of a select, each as its values (an invalid QVariant for NULL),
  // as this connection sees them, its own pending work included.
  QList<QVariantList> values(const QString &sql, const std::vector<QVariant> &params = {}) {
    tr.ensure();
    fb::Statement q(db, tr);
    q.prepare(sql);
    q.execute(params);
    QList<QVariantList> out;
    while (q.fetch()) {
      const std::vector<QVariant> row = q.row();
      out << QVariantList(row.begin(), row.end());
    }
    q.closeCursor();
    return out;
  }
  // The same rows as texts: cells joined by '|', blanks trimmed, NULL as
  // "NULL", doubles in full.
  QStringList rows(const QString &sql, const std::vector<QVariant> &params = {}) {
    QStringList out;
    for (const QVariantList &row : values(sql, params)) {
      QStringList cells;
      for (const QVariant &v : row)
        cells << (!v.isValid()                       ? QStringLiteral("NULL")
                  : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                    : v.toString().trimmed());
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }
  void commit() { tr.commit(); }
  void rollback() { tr.rollback(); }
};

// Statements run on a connection of their own, each committed in turn (a
// table dropped is gone for the next).
inline void runCommitted(const QString &path, const QStringList &sqls) {
  Elsewhere other(path);
  for (const QString &sql : sqls) {
    other.run(sql);
    other.commit();
  }
}

// The committed rows of a select, as Elsewhere::rows gives them.
inline QStringList committedRows(const QString &path, const QString &sql, const std::vector<QVariant> &params = {}) {
  Elsewhere other(path);
  const QStringList out = other.rows(sql, params);
  other.commit();
  return out;
}

// The committed rows of a select, as Elsewhere::values gives them.
inline QList<QVariantList> committedValues(const QString &path, const QString &sql,
                                           const std::vector<QVariant> &params = {}) {
  Elsewhere other(path);
  const QList<QVariantList> out = other.values(sql, params);
  other.commit();
  return out;
}

// A user of the register with this role, added or changed and committed.
inline void putCommittedUser(const QString &path, const QString &login, const QString &name, const QString &role,
                             const QString &password) {
  Elsewhere other(path);
  zv::putUser(other.db, other.tr, login, name, role, password);
}
