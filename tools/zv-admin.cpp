// zv-admin: setting up and looking after a register from the command line.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

#include "Commands.h"
#include "Fb.h"
#include "Interrupt.h"
#include "Options.h"

namespace {
// Every command's usage, for --help and for a command line that names none.
QString generalUsage() {
  QString text = QStringLiteral("usage: zv-admin COMMAND [OPTIONS]\ncommands:\n");
  for (const AdminCommand &c : AdminCommands())
    text += QStringLiteral("  ") + QString(c.usage).replace(QLatin1Char('\n'), QStringLiteral("\n  ")) + QLatin1Char('\n');
  text += QStringLiteral("Описание на команда: zv-admin КОМАНДА --help; ръководство: man zv-admin\n");
  return text;
}

bool asksForHelp(const QString &arg) { return arg == QLatin1String("--help") || arg == QLatin1String("-h"); }
}  // namespace

int main(int argc, char **argv) {
  // The ranking, the certificate and the person's report paint their pages, which takes fonts and
  // so a GUI application; without a display they paint offscreen.
  // Registers, backups, exports and reports hold personal data: whatever
  // this command writes is its owner's alone (files 0600, folders 0700).
  umask(077);
  const bool paints = argc > 1 && (qstrcmp(argv[1], "ranking") == 0 || qstrcmp(argv[1], "certificate") == 0 ||
                                   qstrcmp(argv[1], "person-report") == 0);
  if (paints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (paints && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    // The folder the toolkit would fall back to, without its warning on
    // standard error, where only the progress and the failures belong.
    const QByteArray dir = QFile::encodeName(QDir::tempPath()) + "/runtime-" + QByteArray::number(getuid());
    if (mkdir(dir.constData(), 0700) == 0 || errno == EEXIST) qputenv("XDG_RUNTIME_DIR", dir);
  }
  std::unique_ptr<QCoreApplication> application =
      paints ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication &app = *application;
  QTextStream out(stdout);
  QTextStream err(stderr);
  // Arguments are UTF-8 text; bytes that are not would reach the register
  // as replacement marks, so they are refused here, in one line.
  for (int i = 1; i < argc; ++i) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(QByteArrayView(argv[i]));
    if (utf8.hasError()) {
      err << "zv-admin: аргумент " << i << " не е текст в UTF-8\n";
      return 2;
    }
  }
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) {
    err << generalUsage();
    return 2;
  }
  const QString cmd = args.takeFirst();
  if (asksForHelp(cmd) || cmd == QLatin1String("help")) {
    // "zv-admin help demo" as "zv-admin demo --help"
    const AdminCommand *about = args.isEmpty() ? nullptr : FindAdminCommand(args.first());
    out << (about ? CommandUsage(about->name) : generalUsage());
    return 0;
  }
  const AdminCommand *command = FindAdminCommand(cmd);
  if (!command) {
    err << QStringLiteral("zv-admin: непозната команда „%1“\n").arg(cmd) << generalUsage();
    return 2;
  }
  if (!args.isEmpty() && asksForHelp(args.first())) {
    out << CommandUsage(command->name);
    return 0;
  }
  EndCleanlyOnSignals(cmd);
  try {
    return command->run(args, out, err);
  } catch (const WholeLineError &e) {
    AwaitStopIfInterrupted();
    out.flush();
    err << QString::fromUtf8(e.what()) << "\n";
    return 1;
  } catch (const fb::Error &e) {
    AwaitStopIfInterrupted();
    out.flush();
    err << "zv-admin " << cmd << ": " << e.text() << "\n";
    return 1;
  } catch (const std::exception &e) {
    AwaitStopIfInterrupted();
    out.flush();
    err << "zv-admin " << cmd << ": " << e.what() << "\n";
    return 1;
  }
}
