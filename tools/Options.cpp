/*
 * Parses the "--name value" options of the zv-admin subcommands, reads a password from an option,
 * from standard input or from a prompt without echo, and opens registers with the credentials of
 * ISC_USER and ISC_PASSWORD. parseOptions splits the arguments into positionals and option values,
 * and commandOptions checks them against a command's required and optional names, writing the
 * usage when they do not fit. Opening a register checks a local path first, then runs the upgrade
 * step and the euro conversion through a data module before the command reads anything.
 */
#include "Options.h"

#include <termios.h>
#include <unistd.h>

#include <QFileInfo>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "Commands.h"
#include "DataModule.h"
#include "Fb.h"
#include "Session.h"
#include "Upgrade.h"

// Stops at the first error and returns what was parsed so far. Flags are stored with an empty
// value so that has() reports them. Example: "--database x.fdb --replace extra", with known
// {database} and flags {replace}, gives values {database: x.fdb, replace: ""} and positional
// {extra}. A repeated option keeps its last value.
ParsedOptions parseOptions(const QStringList &args, const QStringList &known, const QStringList &flags) {
  ParsedOptions p;
  for (int i = 0; i < args.size(); ++i) {
    const QString a = args[i];
    if (!a.startsWith(QLatin1String("--"))) {
      p.positional << a;
      continue;
    }
    const QString name = a.mid(2);
    if (flags.contains(name)) {
      p.values[name] = QString();
      continue;
    }
    if (!known.contains(name)) {
      p.error = QStringLiteral("unknown option %1").arg(a);
      return p;
    }
    if (i + 1 >= args.size()) {
      p.error = QStringLiteral("option %1 needs a value").arg(a);
      return p;
    }
    // The next argument is taken as the value even when it starts with "--": "--out --replace"
    // stores "--replace" as out.
    p.values[name] = args[++i];
  }
  return p;
}

std::optional<ParsedOptions> commandOptions(const char *command, const QStringList &args, QTextStream &err,
                                            const QStringList &required, const QStringList &optional,
                                            const QStringList &flags) {
  // Both required and optional names take a value here; only the flags take none.
  const ParsedOptions o = parseOptions(args, required + optional, flags);
  QString why = o.error;
  if (why.isEmpty() && !o.positional.isEmpty()) why = QStringLiteral("unexpected argument %1").arg(o.positional.first());
  bool complete = true;
  // Presence is all that is checked, so a required option given an empty string still counts as
  // complete.
  for (const QString &name : required) complete = complete && o.has(name);
  if (why.isEmpty() && complete) return o;
  // A missing required option alone writes no reason line, only the usage.
  if (!why.isEmpty()) err << why << "\n";
  err << CommandUsage(command);
  return std::nullopt;
}

QString envUser() {
  const QString u = qEnvironmentVariable("ISC_USER");
  return u.isEmpty() ? QStringLiteral("SYSDBA") : u;
}

QString envPassword() { return qEnvironmentVariable("ISC_PASSWORD"); }

// Remote paths are skipped: a folder test on this machine says nothing about a path on the server.
void refuseFolderAsRegister(const QString &path) {
  if (!fb::Database::isRemote(path) && QFileInfo(path).isDir())
    throw WholeLineError(
        QStringLiteral("%1 е папка, а не картотека: посочете файла на картотеката (.fdb)").arg(path).toStdString());
}

void requireRegisterFile(const QString &path) {
  if (fb::Database::isRemote(path)) return;
  refuseFolderAsRegister(path);
  if (!QFileInfo::exists(path))
    throw WholeLineError(
        QStringLiteral("Няма картотека в %1: създайте я със zv-admin create").arg(path).toStdString());
}

void connectWithEnv(fb::Database &db, const QString &path) {
  db.databaseName = path;
  db.userName = envUser();
  db.password = envPassword();
  db.connect();
}

// ConvertIncomesToEuro works through the global DataModule1, so it is pointed at dm for the call
// and set back afterwards, both on success and on an fb::Error.
int upgradeOpenRegister(TDataModule1 &dm) {
  // The history entry of the conversion names the tool when no user is known.
  zv::Session &s = zv::session();
  if (s.CurrentUserName.isEmpty()) s.CurrentUserName = QStringLiteral("zv-admin");
  zv::UpgradeRegister(dm.Database, dm.Transaction);
  TDataModule1 *const previous = DataModule1;
  DataModule1 = &dm;
  try {
    const int converted = zv::ConvertIncomesToEuro();
    DataModule1 = previous;
    return converted;
  } catch (const fb::Error &e) {
    DataModule1 = previous;
    // The error is rethrown with its SQL code kept and the reason put in front of its text.
    throw fb::Error(QStringLiteral("Доходите не са превалутирани от лева в евро: ") + e.text(), e.sqlcode());
  }
}

void openRegister(TDataModule1 &dm, const QString &path) {
  requireRegisterFile(path);
  dm.connectTo(path, envUser(), envPassword());
  upgradeOpenRegister(dm);
}

// The inner scope destroys the data module, committed and disconnected, before db opens its own
// connection to the same file.
void connectRegister(fb::Database &db, const QString &path) {
  requireRegisterFile(path);
  {
    TDataModule1 dm;
    dm.connectTo(path, envUser(), envPassword());
    upgradeOpenRegister(dm);
    dm.disconnectCommitting();
  }
  connectWithEnv(db, path);
}

namespace {
// One line of standard input, without its line end.
QString readLine(bool echo) {
  termios saved{};
  // Echo is handled only when standard input is a terminal whose settings could be read; otherwise
  // the line is read as it comes.
  const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (tty && !echo) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also drops input typed before the prompt, so it is not read as part of the
    // password.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  // Reads up to a newline or end of input; end of input with nothing read gives an empty string.
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) line.push_back(static_cast<char>(c));
  // Drops the carriage return of a line ending in CR LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (tty && !echo) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The Enter key was not echoed, so the line is ended on stderr to keep the next output on a
    // line of its own.
    std::fputc('\n', stderr);
  }
  return QString::fromLocal8Bit(line.c_str());
}
}  // namespace

// --password-stdin wins over --password. A prompt is written only when standard input is a
// terminal; otherwise the result is nullopt.
std::optional<QString> readPasswordOption(const ParsedOptions &o, const QString &prompt, QTextStream &err) {
  if (o.has(QStringLiteral("password-stdin"))) return readLine(true);
  if (o.has(QStringLiteral("password"))) {
    err << "warning: a password given with --password is visible to other users of this machine; "
           "use --password-stdin\n";
    err.flush();
    return o.get(QStringLiteral("password"));
  }
  if (isatty(STDIN_FILENO)) {
    err << prompt;
    err.flush();
    return readLine(false);
  }
  return std::nullopt;
}
