// The private engine root through which this user's program and zv-admin
// open register files in place (embedded), in SuperClassic mode so that both
// may have one file open at once.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

#include "Fb.h"

namespace fb {
namespace {

QString systemFirebirdRoot() {
  const char *candidates[] = {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/aarch64-linux-gnu/firebird/3.0",
                              "/usr/lib/firebird/3.0", "/opt/firebird"};
  for (const char *c : candidates)
    if (QFileInfo::exists(QString::fromLatin1(c) + QStringLiteral("/plugins/libEngine12.so")))
      return QString::fromLatin1(c);
  return QString();
}

}  // namespace

void prepareEmbeddedEngine() {
  static bool done = false;
  if (done) return;
  done = true;
  if (qEnvironmentVariableIsSet("FIREBIRD")) return;  // the user chose a root
  const QString sys = systemFirebirdRoot();
  if (sys.isEmpty()) return;
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (base.isEmpty()) base = QDir::tempPath();
  const QString root = base + QStringLiteral("/QuorinZV/firebird-") + QString::number(getuid());
  QDir().mkpath(root + QStringLiteral("/intl"));
  QDir().mkpath(root + QStringLiteral("/lock"));
  {
    QFile conf(root + QStringLiteral("/firebird.conf"));
    // The page cache of each connection holds a register of 100,000 cards
    // whole (about 9,000 pages of 8 KB): with the engine's default of 256
    // pages a long write evicts and writes pages one by one, which on a busy
    // disk made recording the places, and the first read after a killed
    // write, several times slower.
    const QByteArray want = "# Written by QuorinZV: one register file may be opened by several\n"
                            "# processes of this user at once.\nServerMode = SuperClassic\n"
                            "DefaultDbCachePages = 16384\n";
    if (!conf.exists() || (conf.open(QIODevice::ReadOnly) && conf.readAll() != want)) {
      conf.close();
      if (conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) conf.write(want);
    }
  }
  const auto link = [&](const QString &from, const QString &name) {
    const QString to = root + QLatin1Char('/') + name;
    if (!QFileInfo::exists(from)) return;
    if (QFileInfo(to).isSymLink() || QFileInfo::exists(to)) QFile::remove(to);
    QFile::link(from, to);
  };
  link(sys + QStringLiteral("/plugins"), QStringLiteral("plugins"));
  link(sys + QStringLiteral("/firebird.msg"), QStringLiteral("firebird.msg"));
  for (const QString &c : {QStringLiteral("plugins.conf"), QStringLiteral("databases.conf"), QStringLiteral("fbtrace.conf")}) {
    const QString etc = QStringLiteral("/etc/firebird/3.0/") + c;
    link(QFileInfo::exists(etc) ? etc : sys + QLatin1Char('/') + c, c);
  }
  // The character set library is searched for in a real folder; a link is not found.
  const auto copy = [&](const QString &from, const QString &name) {
    const QString to = root + QStringLiteral("/intl/") + name;
    if (QFileInfo(to).size() == QFileInfo(from).size() && QFileInfo(to).size() > 0) return;
    QFile::remove(to);
    QFile::copy(from, to);
  };
  const QString intlConf = QFileInfo::exists(QStringLiteral("/etc/firebird/3.0/fbintl.conf"))
                               ? QStringLiteral("/etc/firebird/3.0/fbintl.conf")
                               : sys + QStringLiteral("/intl/fbintl.conf");
  copy(intlConf, QStringLiteral("fbintl.conf"));
  copy(sys + QStringLiteral("/intl/libfbintl.so"), QStringLiteral("libfbintl.so"));
  qputenv("FIREBIRD", QFile::encodeName(root));
  if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", QFile::encodeName(root + QStringLiteral("/lock")));
}

}  // namespace fb
