// zv-admin for the administrator who looks after a register for years: the
// usage on request, one clear line for a register that is not there, the
// validation that tells a sound register from a damaged one, and the upkeep
// that keeps the index statistics of a grown register true.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AdminRun.h"
#include "Committed.h"
#include "TempRegister.h"

namespace {

const QString kDemoUsage = QStringLiteral("usage: zv-admin demo --database PATH --cards N [--seed S]\n");

TEST(AdminHelp, UsageOnStandardOutputWhenAskedAndOnStandardErrorWhenWrong) {
  for (const QStringList &args : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
                                  QStringList{QStringLiteral("help")}}) {
    const AdminRun r = admin(args);
    EXPECT_EQ(r.code, 0) << args.join(' ').toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("usage: zv-admin COMMAND [OPTIONS]\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n  check --database PATH\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n  maintain --database PATH\n")));
    EXPECT_TRUE(r.err.isEmpty());
  }
  for (const QStringList &args : {QStringList{QStringLiteral("demo"), QStringLiteral("--help")},
                                  QStringList{QStringLiteral("demo"), QStringLiteral("-h")},
                                  QStringList{QStringLiteral("help"), QStringLiteral("demo")}}) {
    const AdminRun r = admin(args);
    EXPECT_EQ(r.code, 0) << args.join(' ').toStdString();
    EXPECT_EQ(r.out, kDemoUsage);
  }
  // A command's wrong arguments: its own usage, on standard error.
  const AdminRun wrong = admin({QStringLiteral("demo"), QStringLiteral("--cards")});
  EXPECT_EQ(wrong.code, 2);
  EXPECT_TRUE(wrong.out.isEmpty());
  EXPECT_TRUE(wrong.err.endsWith(kDemoUsage)) << wrong.err.toStdString();

  const AdminRun none = admin({});
  EXPECT_EQ(none.code, 2);
  EXPECT_TRUE(none.out.isEmpty());
  EXPECT_TRUE(none.err.startsWith(QStringLiteral("usage: zv-admin COMMAND")));
  const AdminRun unknown = admin({QStringLiteral("frob")});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_TRUE(unknown.err.startsWith(QStringLiteral("zv-admin: непозната команда „frob“\nusage:")));
}

// Every command that needs a register says in one line that none is there,
// or that a folder is no register, and creates nothing.
TEST(AdminHelp, MissingRegisterOrFolderIsOneLine) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("none.fdb"));
  const QString folder = dir.path();
  const QString folderLine =
      QStringLiteral("%1 е папка, а не картотека: посочете файла на картотеката (.fdb)\n").arg(folder);
  const QStringList commands[] = {
      {QStringLiteral("demo"), QStringLiteral("--cards"), QStringLiteral("3")},
      {QStringLiteral("refresh-points")},
      {QStringLiteral("ranking")},
      {QStringLiteral("invalid-egn")},
      {QStringLiteral("lbd-names")},
      {QStringLiteral("euro")},
      {QStringLiteral("stats")},
      {QStringLiteral("duplicates")},
      {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("Иван")},
      {QStringLiteral("backup"), QStringLiteral("--out"), dir.filePath(QStringLiteral("b.fbk"))},
      {QStringLiteral("check")},
      {QStringLiteral("maintain")},
      {QStringLiteral("person-report"), QStringLiteral("--egn"), QStringLiteral("8001150000")},
      {QStringLiteral("erase")},
      {QStringLiteral("seal-history")},
      {QStringLiteral("verify-history")},
      {QStringLiteral("user"), QStringLiteral("--login"), QStringLiteral("ivan"), QStringLiteral("--name"),
       QStringLiteral("Иван"), QStringLiteral("--role"), QStringLiteral("USER2"), QStringLiteral("--password-stdin")},
  };
  for (const QStringList &c : commands) {
    SCOPED_TRACE(c.first().toStdString());
    const QStringList rest = c.mid(1);
    const AdminRun m = admin(QStringList{c.first(), QStringLiteral("--database"), missing} + rest, "Pass-word-1\n");
    EXPECT_EQ(m.code, 1);
    EXPECT_EQ(m.err, QStringLiteral("Няма картотека в %1: създайте я със zv-admin create\n").arg(missing));
    EXPECT_FALSE(QFile::exists(missing));
    const AdminRun f = admin(QStringList{c.first(), QStringLiteral("--database"), folder} + rest, "Pass-word-1\n");
    EXPECT_EQ(f.code, 1);
    EXPECT_EQ(f.err, folderLine);
  }
  // Nor is a folder where a register is to be made.
  QFile backup(dir.filePath(QStringLiteral("b.fbk")));
  ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
  backup.close();
  const QStringList making[] = {
      {QStringLiteral("create"), QStringLiteral("--password-stdin")},
      {QStringLiteral("restore"), QStringLiteral("--from"), backup.fileName(), QStringLiteral("--replace")},
  };
  for (const QStringList &c : making) {
    const AdminRun f = admin(QStringList{c.first(), QStringLiteral("--database"), folder} + c.mid(1), "Pass-word-1\n");
    EXPECT_EQ(f.code, 1) << c.first().toStdString();
    EXPECT_EQ(f.err, folderLine);
  }
}

QByteArray bytesOf(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

AdminRun check(const QString &path) { return admin({QStringLiteral("check"), QStringLiteral("--database"), path}); }

// A register of demo families; copies of it cut short as a full disk leaves
// a file, at any byte or at a page's end.
TEST(AdminCheck, SoundRegisterPassesAndOneCutShortDoesNot) {
  TempRegister reg;
  ASSERT_EQ(admin({QStringLiteral("demo"), QStringLiteral("--database"), reg.path, QStringLiteral("--cards"),
                   QStringLiteral("400")})
                .code,
            0);
  const AdminRun sound = check(reg.path);
  EXPECT_EQ(sound.code, 0) << sound.out.toStdString() << sound.err.toStdString();
  EXPECT_EQ(sound.out, QStringLiteral("Картотеката %1 е изправна\n").arg(reg.path));

  const QByteArray whole = bytesOf(reg.path);
  const qsizetype half = whole.size() / 2;
  struct Cut {
    const char *what;
    qsizetype size;
  } cuts[] = {
      {"inside a page", half + 1000},
      {"at a page's end", half - half % 16384},
      {"within the first page", 100},
  };
  for (const Cut &c : cuts) {
    SCOPED_TRACE(c.what);
    const QString copy = reg.dir.filePath(QStringLiteral("cut.fdb"));
    writeBytes(copy, whole.left(c.size));
    const AdminRun r = check(copy);
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Картотеката %1 е повредена: ").arg(copy))) << r.err.toStdString();
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    QFile::remove(copy);
  }

  // Validation needs the register to itself: open elsewhere, it is not checked.
  const Elsewhere other(reg.path);
  const AdminRun busy = check(reg.path);
  EXPECT_EQ(busy.code, 3) << busy.out.toStdString() << busy.err.toStdString();
  EXPECT_TRUE(busy.err.startsWith(QStringLiteral("Картотеката %1 не е проверена: ").arg(reg.path)));
}

// The statistics of an index made on an empty register stay those of the
// empty table until maintain recomputes them.
TEST(AdminMaintain, RecomputesTheIndexStatisticsOfAGrownRegister) {
  TempRegister reg;
  ASSERT_EQ(admin({QStringLiteral("demo"), QStringLiteral("--database"), reg.path, QStringLiteral("--cards"),
                   QStringLiteral("300")})
                .code,
            0);
  const auto statistics = [&] {
    return committedValues(reg.path, QStringLiteral("select min(RDB$STATISTICS) from RDB$INDICES where "
                                                    "RDB$RELATION_NAME = 'RGS_PERSON'"))
        .value(0)
        .value(0, -1)
        .toDouble();
  };
  EXPECT_EQ(statistics(), 0.0) << "an index made on the empty table";
  const AdminRun r = admin({QStringLiteral("maintain"), QStringLiteral("--database"), reg.path});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("Обновена статистика на "))) << r.out.toStdString();
  EXPECT_TRUE(r.out.endsWith(QStringLiteral(" индекса; почистването (sweep) е направено\n")));
  EXPECT_GT(statistics(), 0.0);
  EXPECT_EQ(check(reg.path).code, 0);
}

}  // namespace
