// The Windows-1251 INI file: what is written is read back, also in a file
// that names a section twice or holds lines that are not entries.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "EnvVar.h"
#include "IniFile.h"

namespace {

TEST(IniFile, WrittenKeyReadsBackInAFileWithRepeatedSections) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("zv.ini"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("junk before any section\r\n[User]\r\nlastuser=first\r\n=no key\r\nnot an entry\r\n"
          "[user]\r\nlastuser=second\r\n");
  f.close();
  IniFile ini(path);
  EXPECT_EQ(ini.readString(QStringLiteral("USER"), QStringLiteral("LastUser"), QString()), QStringLiteral("first"));
  ASSERT_TRUE(ini.writeString(QStringLiteral("User"), QStringLiteral("lastuser"), QStringLiteral("Мария")));
  EXPECT_EQ(ini.readString(QStringLiteral("User"), QStringLiteral("lastuser"), QString()), QStringLiteral("Мария"));
  // Stored as Windows-1251; a value with a line break or no such code is refused.
  QFile back(path);
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_TRUE(back.readAll().contains("lastuser=\xcc\xe0\xf0\xe8\xff\r\n"));
  EXPECT_FALSE(ini.writeString(QStringLiteral("User"), QStringLiteral("x"), QStringLiteral("two\nlines")));
  EXPECT_FALSE(ini.writeString(QStringLiteral("User"), QStringLiteral("x"), QStringLiteral("emoji \U0001F600")));
  EXPECT_EQ(ini.readString(QStringLiteral("User"), QStringLiteral("x"), QStringLiteral("none")), QStringLiteral("none"));
}

TEST(SettingsDir, ProfileThenConfigFolderThenTemporaryFolder) {
  EnvVar profile("USERPROFILE", QString());
  EnvVar home("HOME", QString());
  EnvVar config("XDG_CONFIG_HOME", QString());
  QTemporaryDir dir;
  const QString h = dir.filePath(QStringLiteral("ivan"));
  const QString temp = QDir::tempPath() + QLatin1Char('/');
  struct Case {
    QString userProfile, home, configHome, expected;
  } cases[] = {
      {QStringLiteral("/profiles/ivan"), h, QString(), QStringLiteral("/profiles/ivan/")},
      {QString(), h, QString(), h + QStringLiteral("/.config/QuorinZV/")},
      {QString(), h, dir.filePath(QStringLiteral("cfg")), dir.filePath(QStringLiteral("cfg/QuorinZV/"))},
      // A relative XDG_CONFIG_HOME is ignored.
      {QString(), h, QStringLiteral("cfg"), h + QStringLiteral("/.config/QuorinZV/")},
      {QString(), QString(), QString(), temp},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    profile.set(c.userProfile);
    home.set(c.home);
    config.set(c.configHome);
    EXPECT_EQ(UserSettingsDir(), c.expected);
    EXPECT_EQ(SettingsFilePath(), c.expected + QStringLiteral("zv.ini"));
  }
  // The configuration folder is made, for this user only.
  EXPECT_EQ(QFileInfo(h + QStringLiteral("/.config/QuorinZV")).permissions() & 0x0077, 0);
}

// The settings file and the saved views an earlier version kept in the home
// folder move into the configuration folder once, byte for byte; a file
// already there wins and the old one is left alone.
TEST(SettingsDir, EarlierSettingsInTheHomeFolderMoveOnce) {
  QTemporaryDir home;
  EnvVar profile("USERPROFILE", QString());
  EnvVar h("HOME", home.path());
  EnvVar config("XDG_CONFIG_HOME", QString());
  const QByteArray ini = "[User]\r\nlastuser=\xcc\xe0\xf0\xe8\xff\r\npageheader=\xca\xcb\xc0\xd1\r\n\r\n";
  const QByteArray views = "[QRNViewMain]\r\nSectionCount=1\r\n";
  const auto put = [](const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  const auto bytesOf = [](const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  put(home.filePath(QStringLiteral("zv.ini")), ini);
  put(home.filePath(QStringLiteral("zv_views.ini")), views);

  const QString folder = UserSettingsDir();
  EXPECT_EQ(folder, home.filePath(QStringLiteral(".config/QuorinZV/")));
  EXPECT_EQ(bytesOf(folder + QStringLiteral("zv.ini")), ini);
  EXPECT_EQ(bytesOf(folder + QStringLiteral("zv_views.ini")), views);
  EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("zv.ini"))));
  EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("zv_views.ini"))));
  EXPECT_EQ(IniFile(SettingsFilePath()).readString(QStringLiteral("User"), QStringLiteral("lastuser"), QString()),
            QStringLiteral("Мария"));

  // A later file in the home folder does not replace the settings in use.
  put(home.filePath(QStringLiteral("zv.ini")), "[User]\r\nlastuser=other\r\n");
  UserSettingsDir();
  EXPECT_EQ(bytesOf(folder + QStringLiteral("zv.ini")), ini);
  EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("zv.ini"))));
}

}  // namespace
