#pragma once
// Backing up a register to a file and restoring it, through Firebird's own
// backup tool (gbak), for an embedded file and for a register on a server.
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace zv {

struct BackupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A register's location for the engine and the tools: a plain path made
// absolute, host:path as it is.
QString registerLocation(const QString &database);

// What one of Firebird's own tools (gbak, gfix) answered: its exit status
// and its output, standard error included.
struct ToolRun {
  int exitCode = 0;
  QString output;
};
// Runs the tool on this machine with the credentials in its environment,
// never on its command line, where other users of the machine could read
// them; the tool ends with this process. lockDir, when given, is the
// engine's lock folder for the tool alone (a file nobody else opens).
// Throws BackupError when the tool cannot be started.
ToolRun runFirebirdTool(const QString &tool, const QStringList &args, const QString &user, const QString &password,
                        const QString &lockDir = QString());

// True when a register can be opened at `database` with these credentials.
bool registerExists(const QString &database, const QString &user, const QString &password);

// Writes a backup of `database` to `file`: beside it first, renamed to it
// when whole. Throws BackupError with the tool's own text when it fails.
void backupRegister(const QString &database, const QString &file, const QString &user, const QString &password);

// Creates the register `database` from the backup `file`: restored into a
// new file beside it, checked against the backup (every table holds the rows
// gbak restored) and put in place by one rename, so that the register is
// either as it was or the backup's whole. An existing register is replaced
// only when `replace` is set and no connection has it open; a register on
// another machine's server only when it does not exist yet (the rename must
// happen on the server). Otherwise BackupError.
void restoreRegister(const QString &file, const QString &database, bool replace, const QString &user,
                     const QString &password);

}  // namespace zv
