#pragma once
// Looking after a register over the years: Firebird's own validation of
// every page and record, and the upkeep that keeps the lists fast.
#include <QString>

namespace zv {

struct RegisterCheck {
  enum Verdict {
    Sound,    // every page and record validated
    Damaged,  // what is wrong is in `detail`
    InUse,    // validation needs the register to itself; not checked
  };
  Verdict verdict = Sound;
  QString detail;  // one line; empty when sound
};

// Validates the register with gfix -v -full, after checking that a file on
// this machine holds whole pages (a register cut short by a full disk ends
// inside a page). Runs no upgrade step and writes nothing of its own.
RegisterCheck checkRegister(const QString &database, const QString &user, const QString &password);

// Recomputes the statistics of every index of the register's own tables (a
// register grown from empty keeps the statistics of its first day, and the
// server then chooses slow plans for the lists), then sweeps with gfix.
// Returns the number of indexes; throws fb::Error or BackupError.
int maintainRegister(const QString &database, const QString &user, const QString &password);

}  // namespace zv
