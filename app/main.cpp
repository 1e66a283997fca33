// QuorinZV: the municipal housing register.
#include <QIcon>
#include <sys/stat.h>

#include "AboutForm.h"
#include "Dialogs.h"
#include "FirstStart.h"
#include "LoginCall.h"
#include "LoginConfig.h"
#include "LongLivedWindows.h"
#include "QuitOnSignal.h"
#include "WindowPlaces.h"
#include "ZvApplication.h"

int main(int argc, char **argv) {
  // Exports, saved views, PDFs and the settings hold personal data: every
  // file the program makes is its user's alone (files 0600, folders 0700).
  umask(077);
  // The toolkit needs its application object before the login dialog.
  ZvApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("QuorinZV"));
  InstallBulgarian(app);
  app.setWindowIcon(QIcon(QStringLiteral(":/icons/quorinzv.svg")));
  // Every window where this user left it; the main window's first opening fills most of the screen.
  zv::WindowPlaces places;
  app.installEventFilter(&places);

  // A first start from the menu that could not make the register says why, in a window.
  if (const QString why = qEnvironmentVariable(kStartErrorVariable); !why.isEmpty()) {
    Dialogs::message(why, QStringLiteral("Куорин Зелво"), Dialogs::Icon::Error);
    return 1;
  }
  ShowFirstLoginNotice();

  // The login configuration holds the database password: say so when others may read it.
  const QString exposed = qrnlogin::permissionWarning(qrnlogin::configFile());
  if (!exposed.isEmpty()) Dialogs::warning(exposed);

  TLogInfoRec *rec = NewLoginRecord();
  bool loggedIn = false;
  try {
    loggedIn = CallExternalLogin(QStringLiteral("ZV"), QStringLiteral("ZVAP"), 1, 1, rec);
  } catch (const LoginLibraryMissing &e) {
    Dialogs::message(QString::fromLocal8Bit(e.what()), QStringLiteral("QuorinZV"), Dialogs::Icon::Error);
    FreeLoginRecord();
    return 1;
  }
  if (!loggedIn) {
    QCoreApplication::processEvents();
    FreeLoginRecord();
    return 0;
  }

  LongLivedWindows windows;
  // Showing the main window starts the work: the register is open after it,
  // and the database engine has put its own signal handlers in place, so
  // ours go in now.
  windows.mainForm.show();
  QuitOnSignals([&windows] { CloseWindowsThenQuit(&windows.mainForm, [] { QCoreApplication::quit(); }); });
  return app.exec();
}
