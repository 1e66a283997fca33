// The first start from the menu: the first administrator's login name and
// password, made up by zv-admin create, shown once with where they are kept.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Dialogs.h"
#include "EnvVar.h"
#include "FirstStart.h"

namespace {

const QByteArray kAnswer = "created /home/maria/.local/share/QuorinZV/register.fdb\n"
                           "administrator: admin\n"
                           "password: q7-Xk2mP9wRt\n";

TEST(FirstStart, NoticeNamesLoginPasswordFileAndTheChange) {
  const QString text = FirstLoginNotice(kAnswer, QStringLiteral("/home/maria/.local/share/QuorinZV/first-login.txt"));
  for (const char *part : {"/home/maria/.local/share/QuorinZV/register.fdb", "Потребител:  admin\n",
                           "Парола:  q7-Xk2mP9wRt\n", "/home/maria/.local/share/QuorinZV/first-login.txt",
                           "Сменете паролата"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
  // A password the user chose is not shown back.
  EXPECT_TRUE(FirstLoginNotice("created /r.fdb\nadministrator: admin\n", QStringLiteral("/f")).isEmpty());
}

TEST(FirstStart, ShownOnceForTheFileTheLauncherNames) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("first-login.txt"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(kAnswer);
  f.close();
  EnvVar named(kFirstLoginVariable, path);
  ShowFirstLoginNotice();
  ASSERT_EQ(Dialogs::shown().size(), 1);
  EXPECT_EQ(Dialogs::shown().first().caption, QStringLiteral("Първо стартиране"));
  EXPECT_EQ(Dialogs::shown().first().text, FirstLoginNotice(kAnswer, path));
  ShowFirstLoginNotice();
  EXPECT_EQ(Dialogs::shown().size(), 1);
}

}  // namespace
