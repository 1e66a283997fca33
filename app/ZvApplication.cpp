/*
 * Catches exceptions thrown while events are delivered and shows them in the general error
 * display. Also installs Qt's Bulgarian translation together with the Bulgarian default locale.
 */
#include "ZvApplication.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "Dialogs.h"

bool ZvApplication::notify(QObject *receiver, QEvent *event) {
  // Only std::exception is caught here: its text is shown, and the event is reported as unhandled
  // by returning false.
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception &e) {
    Dialogs::showError(Dialogs::errorText(e));
  }
  return false;
}

bool InstallBulgarian(QCoreApplication &app) {
  // The default locale is set even when the translation file then fails to load.
  QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
  // Parented to the application, so an installed translator lives as long as the application;
  // after a failed load it is deleted at once.
  auto *tr = new QTranslator(&app);
  if (!tr->load(QLocale(QLocale::Bulgarian), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete tr;
    return false;
  }
  return QCoreApplication::installTranslator(tr);
}
