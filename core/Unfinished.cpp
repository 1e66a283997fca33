/*
 * Tracks a lock-free stop flag and a mutex-guarded list of file paths that are removed after a
 * stop.
 */
#include "Unfinished.h"

#include <QFile>
#include <QMutex>
#include <QStringList>
#include <atomic>

namespace zv {
namespace {

std::atomic<bool> stopped{false};
// Lock-free, so the store in markInterrupted can be made from a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

QMutex &guard() {
  static QMutex m;
  return m;
}
QStringList &files() {
  static QStringList f;
  return f;
}

}  // namespace

void markInterrupted() { stopped.store(true); }
bool interrupted() { return stopped.load(); }

void removeIfInterrupted(const QString &path) {
  QMutexLocker lock(&guard());
  // Each call appends the path again; finished removes every copy.
  files() << path;
}

void finished(const QString &path) {
  QMutexLocker lock(&guard());
  files().removeAll(path);
}

void removeUnfinishedFiles() {
  QMutexLocker lock(&guard());
  // Removes every file still listed, whether or not a stop came, and empties the list.
  for (const QString &f : files()) QFile::remove(f);
  files().clear();
}

}  // namespace zv
