#pragma once
// Work a command leaves unfinished when it is stopped from outside (Ctrl-C,
// SIGTERM, SIGHUP): whether such a stop has come, and the files the command
// is still writing under a name of their own, to be removed rather than left
// behind half written.
#include <QString>

namespace zv {

// Set by the stop's signal handler (async-signal-safe), read anywhere.
void markInterrupted();
bool interrupted();

// A file being written that is not finished yet; removed when the command
// is stopped before finished() is called for it. Thread-safe.
void removeIfInterrupted(const QString &path);
void finished(const QString &path);
// The stop's own step: removes every file not finished.
void removeUnfinishedFiles();

}  // namespace zv
