#pragma once
// The sealed action history. Sealing chains the entries of INF_LOG not yet
// sealed in order of LOG_ID: each entry's seal is a SHA-256 over the seal
// before it and the digest of the entry's fields, kept in HISTORY_SEALS; the
// chain's last value and the last entry's number stand in HISTORY_SEAL_HEAD.
// Verification walks the chain again and names every sealed entry that was
// changed, deleted or slipped in below the last seal.
//
// Sealing works in a transaction of its own on the given attachment and
// touches only the seal tables, so no workstation writing history waits for
// it. Two seals at once: the head row serialises them, the later one chains
// on from the earlier.
//
// An erasure of personal data rewrites sealed texts on purpose; it records
// the digests before and after in HISTORY_ERASURES (RecordErasedEntry), and
// verification accepts an entry that reads as its erasure left it.
#include <QString>
#include <QStringList>
#include <vector>

#include "Fb.h"

namespace zv {

// The digest of one entry's fields, as hex.
QString HistoryEntryDigest(const std::vector<QVariant> &fields);
// The seal of an entry after the seal `previous` (empty for the first).
QString HistorySealOf(const QString &previous, const QString &digest);

// Seals the entries written since the last seal; returns how many it sealed.
// Entries newer than a gap in LOG_ID (an entry of another workstation not yet
// committed) wait for the next seal, unless the gap is older than a few
// minutes (a number taken by a write that was rolled back). With a limit,
// at most that many are sealed (a logout never waits long on a register
// whose history was never sealed); the rest wait for the next seal.
int SealHistory(fb::Database &db, int limit = 0);
// How many entries a logout seals at most.
inline constexpr int kLogoutSealLimit = 20000;

struct HistoryCheck {
  int verified = 0;      // sealed entries found as sealed
  QList<int> changed;    // sealed entries whose fields differ
  QList<int> deleted;    // sealed entries no longer there
  QList<int> inserted;   // entries below the last seal that were never sealed
  int unsealed = 0;      // entries written after the last seal
  bool clean() const { return changed.isEmpty() && deleted.isEmpty() && inserted.isEmpty(); }
};

// Walks the whole chain, in a transaction of its own.
HistoryCheck VerifyHistory(fb::Database &db);

// The lines zv-admin verify-history prints, the count first.
QStringList HistoryCheckLines(const HistoryCheck &check);

// The fields of an entry as the digest reads them, in tr.
std::vector<QVariant> HistoryEntryFields(fb::Database &db, fb::Transaction &tr, int logId);
// Called by an erasure after it rewrote entry logId in tr: when the entry is
// sealed, records its digest as sealed (`before`, the fields before the
// rewrite) and as it reads now.
void RecordErasedEntry(fb::Database &db, fb::Transaction &tr, int logId, const std::vector<QVariant> &before);

}  // namespace zv
