/*
 * Shows the first administrator's login once: ShowFirstLoginNotice reads the file the first-login
 * variable names and clears that variable, and FirstLoginNotice picks the register, login and
 * password out of the file's lines; no window appears unless both login and password were found.
 */
#include "FirstStart.h"

#include <QFile>
#include <QStringList>

#include "Dialogs.h"

QString FirstLoginNotice(const QByteArray &createAnswer, const QString &filePath) {
  QString database, login, password;
  for (const QString &line : QString::fromUtf8(createAnswer).split(QLatin1Char('\n'))) {
    const QString l = line.trimmed();
    // Each prefix is cut at its own length ("administrator: " is 15 characters); a later matching
    // line overwrites an earlier one.
    if (l.startsWith(QLatin1String("created "))) database = l.mid(8);
    if (l.startsWith(QLatin1String("administrator: "))) login = l.mid(15);
    if (l.startsWith(QLatin1String("password: "))) password = l.mid(10);
  }
  if (login.isEmpty() || password.isEmpty()) return QString();
  return QStringLiteral("Създадена е нова картотека:\n%1\n\n"
                        "Вход на първия администратор:\n"
                        "    Потребител:  %2\n"
                        "    Парола:  %3\n\n"
                        "Името и паролата са записани във файла\n%4\n"
                        "който само вие можете да четете.\n\n"
                        "Сменете паролата веднага след първия вход: \u201eСистемни\u201c \u2192 "
                        "\u201eПромяна на паролата\u201c.")
      .arg(database, login, password, filePath);
}

void ShowFirstLoginNotice() {
  const QString path = qEnvironmentVariable(kFirstLoginVariable);
  if (path.isEmpty()) return;
  // Cleared before reading, so a failed read is not retried either.
  qunsetenv(kFirstLoginVariable);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return;
  const QString text = FirstLoginNotice(f.readAll(), path);
  if (!text.isEmpty()) Dialogs::message(text, QStringLiteral("Първо стартиране"), Dialogs::Icon::Information);
}
