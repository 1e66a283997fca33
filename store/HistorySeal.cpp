#include "HistorySeal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMap>
#include <QThread>

namespace zv {

namespace {

const QString kEntryColumns = QStringLiteral("LOG_ID, USER_ID, TYPE_T, T_ID, T_TEXT, C_DATE, S_DATE, U_NAME");
// How long a gap in the entries' numbers is waited for before the entries
// after it are sealed all the same.
constexpr int kGapWaitSeconds = 10 * 60;

QString fieldText(const QVariant &v) {
  if (!v.isValid() || v.isNull()) return QStringLiteral("\x01");  // NULL differs from an empty text
  if (v.metaType().id() == QMetaType::QDateTime)
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
  return v.toString();
}

QString sha256(const QByteArray &bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A transaction of its own on db, rolled back unless committed.
struct OwnTransaction {
  fb::Transaction tr;
  explicit OwnTransaction(fb::Database &db) : tr(db) { tr.start(); }
  ~OwnTransaction() {
    if (tr.active()) tr.rollbackQuietly();
  }
};

}  // namespace

QString HistoryEntryDigest(const std::vector<QVariant> &fields) {
  QByteArray bytes;
  for (const QVariant &v : fields) {
    bytes += fieldText(v).toUtf8();
    bytes += '\x1f';
  }
  return sha256(bytes);
}

QString HistorySealOf(const QString &previous, const QString &digest) {
  return sha256((previous.trimmed() + QLatin1Char('\n') + digest).toLatin1());
}

std::vector<QVariant> HistoryEntryFields(fb::Database &db, fb::Transaction &tr, int logId) {
  fb::Statement q(db, tr);
  q.prepare(QStringLiteral("select ") + kEntryColumns + QStringLiteral(" from INF_LOG where LOG_ID = ?"));
  q.execute({logId});
  std::vector<QVariant> row;
  if (q.fetch()) row = q.row();
  q.closeCursor();
  return row;
}

int SealHistory(fb::Database &db, int limit) {
  // The head row is the one thing two seals contend for: the later waits
  // for the earlier to commit and then chains on from it.
  for (int tries = 0;; ++tries) {
    OwnTransaction own(db);
    fb::Transaction &tr = own.tr;
    try {
      fb::execute(db, tr,
                  QStringLiteral("update or insert into HISTORY_SEAL_HEAD (ID, SEALED_AT) values (1, 'now') "
                                 "matching (ID)"));
    } catch (const fb::Error &e) {
      if (!e.isConflict() || dynamic_cast<const fb::ConnectionLost *>(&e) || tries >= 100) throw;
      own.tr.rollbackQuietly();
      QThread::msleep(100);
      continue;
    }
    int lastId = 0;
    QString lastSeal;
    {
      fb::Statement head(db, tr);
      head.prepare(QStringLiteral("select LAST_LOG_ID, LAST_SEAL, current_timestamp from HISTORY_SEAL_HEAD "
                                  "where ID = 1"));
      head.execute();
      if (head.fetch()) {
        lastId = head.value(0).toInt();
        lastSeal = head.value(1).toString().trimmed();
      }
      head.closeCursor();
    }
    fb::Statement entries(db, tr);
    entries.prepare(QStringLiteral("select ") + kEntryColumns +
                    QStringLiteral(", datediff(second from S_DATE to current_timestamp) from INF_LOG "
                                   "where LOG_ID > ? order by LOG_ID"));
    entries.execute({lastId});
    fb::Statement insert(db, tr);
    insert.prepare(QStringLiteral("insert into HISTORY_SEALS (LOG_ID, SEAL) values (?, ?)"));
    int sealed = 0;
    int expected = lastId + 1;
    std::vector<QVariant> p(2);
    while ((limit <= 0 || sealed < limit) && entries.fetch()) {
      std::vector<QVariant> row = entries.row();
      const int id = row[0].toInt();
      const QVariant age = row.back();
      row.pop_back();
      // A gap may be an entry still pending elsewhere: it is waited for
      // while the entries after it are young.
      if (lastId > 0 && id != expected && (!age.isValid() || age.toLongLong() < kGapWaitSeconds)) break;
      lastSeal = HistorySealOf(lastSeal, HistoryEntryDigest(row));
      p[0] = id;
      p[1] = lastSeal;
      insert.execute(p);
      lastId = id;
      expected = id + 1;
      ++sealed;
    }
    entries.closeCursor();
    if (sealed > 0)
      fb::execute(db, tr, QStringLiteral("update HISTORY_SEAL_HEAD set LAST_LOG_ID = ?, LAST_SEAL = ? where ID = 1"),
                  {lastId, lastSeal});
    tr.commit();
    return sealed;
  }
}

HistoryCheck VerifyHistory(fb::Database &db) {
  OwnTransaction own(db);
  fb::Transaction &tr = own.tr;
  HistoryCheck check;
  int headId = 0;
  QString headSeal;
  {
    fb::Statement head(db, tr);
    head.prepare(QStringLiteral("select LAST_LOG_ID, LAST_SEAL from HISTORY_SEAL_HEAD where ID = 1"));
    head.execute();
    if (head.fetch()) {
      headId = head.value(0).toInt();
      headSeal = head.value(1).toString().trimmed();
    }
    head.closeCursor();
  }
  QMap<int, std::pair<QString, QString>> erased;  // digest as erased -> as sealed
  {
    fb::Statement q(db, tr);
    q.prepare(QStringLiteral("select LOG_ID, SEALED_DIGEST, ERASED_DIGEST from HISTORY_ERASURES"));
    q.execute();
    while (q.fetch())
      erased.insert(q.value(0).toInt(), {q.value(2).toString().trimmed(), q.value(1).toString().trimmed()});
    q.closeCursor();
  }
  // The seals and the entries side by side, in order of LOG_ID.
  fb::Statement q(db, tr);
  q.prepare(QStringLiteral("select coalesce(s.LOG_ID, l.LOG_ID), s.SEAL, l.LOG_ID, l.USER_ID, l.TYPE_T, l.T_ID, "
                           "l.T_TEXT, l.C_DATE, l.S_DATE, l.U_NAME from HISTORY_SEALS s full join INF_LOG l "
                           "on l.LOG_ID = s.LOG_ID order by 1"));
  q.execute();
  QString previous;
  int lastSealed = 0;
  QString lastSeal;
  while (q.fetch()) {
    const std::vector<QVariant> row = q.row();
    const int id = row[0].toInt();
    const bool hasSeal = row[1].isValid() && !row[1].isNull();
    const bool hasEntry = row[2].isValid() && !row[2].isNull();
    if (!hasSeal) {
      if (id <= headId)
        check.inserted << id;
      else
        ++check.unsealed;
      continue;
    }
    const QString seal = row[1].toString().trimmed();
    lastSealed = id;
    lastSeal = seal;
    if (!hasEntry) {
      check.deleted << id;
    } else {
      QString digest = HistoryEntryDigest(std::vector<QVariant>(row.begin() + 2, row.end()));
      const auto e = erased.constFind(id);
      if (e != erased.constEnd() && e->first == digest) digest = e->second;
      if (HistorySealOf(previous, digest) == seal)
        ++check.verified;
      else
        check.changed << id;
    }
    previous = seal;  // each entry is checked against the seal stored before it
  }
  q.closeCursor();
  // Entries cut off at the end together with their seals: the head still
  // names the last one sealed.
  if (headId > 0 && (lastSealed != headId || lastSeal != headSeal) && !check.deleted.contains(headId))
    check.deleted << headId;
  tr.commit();
  return check;
}

QStringList HistoryCheckLines(const HistoryCheck &check) {
  QStringList lines;
  lines << QStringLiteral("Проверени записи: %1").arg(check.verified);
  QMap<int, QString> bad;
  for (int id : check.changed) bad.insert(id, QStringLiteral("Променен запис: %1").arg(id));
  for (int id : check.deleted) bad.insert(id, QStringLiteral("Изтрит запис: %1").arg(id));
  for (int id : check.inserted) bad.insert(id, QStringLiteral("Вмъкнат запис: %1").arg(id));
  lines << bad.values();
  if (check.unsealed > 0) lines << QStringLiteral("Незапечатани записи: %1").arg(check.unsealed);
  return lines;
}

void RecordErasedEntry(fb::Database &db, fb::Transaction &tr, int logId, const std::vector<QVariant> &before) {
  fb::Statement sealed(db, tr);
  sealed.prepare(QStringLiteral("select 1 from HISTORY_SEALS where LOG_ID = ?"));
  sealed.execute({logId});
  const bool isSealed = sealed.fetch();
  sealed.closeCursor();
  if (!isSealed) return;  // sealed later as it reads now
  const QString now = HistoryEntryDigest(HistoryEntryFields(db, tr, logId));
  // An entry rewritten before keeps the digest it was sealed with.
  fb::execute(db, tr,
              QStringLiteral("update or insert into HISTORY_ERASURES (LOG_ID, SEALED_DIGEST, ERASED_DIGEST, ERASED_AT) "
                             "values (?, coalesce((select SEALED_DIGEST from HISTORY_ERASURES where LOG_ID = ?), ?), "
                             "?, 'now') matching (LOG_ID)"),
              {logId, logId, HistoryEntryDigest(before), now});
}

}  // namespace zv
