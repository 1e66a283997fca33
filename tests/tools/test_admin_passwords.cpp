// Passwords reach zv-admin without the command line, and the login
// configuration that holds the database password is kept private.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "AdminRun.h"
#include "Committed.h"
#include "LoginConfig.h"
#include "Passwords.h"

namespace {

// committedRows returns a string list, and value(0) on it yields an empty QString when no row
// matches. That empty result is how the tests below prove a refused command left no USERS row.
QString storedHash(const QString &path, const QString &login) {
  return committedRows(path, QStringLiteral("select PWHASH from USERS where LOGIN = ?"), {login}).value(0);
}

// Walks the three ways a password arrives: create reading standard input, a new user given
// --password, and the same user changed through standard input. It then gives both options at
// once.
TEST(AdminPasswords, StdinPasswordIsStoredAndTheCommandLineOneWarns) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("r.fdb"));
  // The password holds Cyrillic letters and a space and ends in a newline. It is verified below
  // without the newline, so only the line end is dropped and the rest is kept as UTF-8.
  const AdminRun c = admin({QStringLiteral("create"), QStringLiteral("--database"), db, QStringLiteral("--password-stdin")},
                           "Тайна-Парола 1\n");
  ASSERT_EQ(c.code, 0) << c.err.toStdString();
  // When the password was supplied, no "password:" line appears on standard output. Reading it
  // from standard input raises no warning.
  EXPECT_FALSE(c.out.contains(QStringLiteral("password:"))) << "a given password is not printed";
  EXPECT_FALSE(c.err.contains(QStringLiteral("warning")));
  EXPECT_TRUE(zv::verifyPassword(storedHash(db, QStringLiteral("admin")), QStringLiteral("Тайна-Парола 1")));

  const AdminRun u = admin({QStringLiteral("user"), QStringLiteral("--database"), db, QStringLiteral("--login"),
                            QStringLiteral("ivan"), QStringLiteral("--name"), QStringLiteral("Иван"),
                            QStringLiteral("--role"), QStringLiteral("USER2"), QStringLiteral("--password"),
                            QStringLiteral("visible-1")});
  ASSERT_EQ(u.code, 0) << u.err.toStdString();
  // A --password value still gets stored, but zv-admin warns on standard error that it is visible
  // to other users.
  EXPECT_TRUE(u.err.contains(QStringLiteral("visible to other users"))) << u.err.toStdString();
  EXPECT_TRUE(zv::verifyPassword(storedHash(db, QStringLiteral("ivan")), QStringLiteral("visible-1")));

  const AdminRun changed =
      admin({QStringLiteral("user"), QStringLiteral("--database"), db, QStringLiteral("--login"), QStringLiteral("ivan"),
             QStringLiteral("--name"), QStringLiteral("Иван"), QStringLiteral("--role"), QStringLiteral("USER2"),
             QStringLiteral("--password-stdin")},
            "new-secret-2\r\n");
  // Running user again for an existing login replaces its stored hash with the new password.
  ASSERT_EQ(changed.code, 0) << changed.err.toStdString();
  EXPECT_TRUE(zv::verifyPassword(storedHash(db, QStringLiteral("ivan")), QStringLiteral("new-secret-2")));

  // Both ways at once is a usage error.
  EXPECT_EQ(admin({QStringLiteral("create"), QStringLiteral("--database"), dir.filePath(QStringLiteral("x.fdb")),
                   QStringLiteral("--password-stdin"), QStringLiteral("--password"), QStringLiteral("p")})
                .code,
            2);
}

// A role the program does not know would let the user in with no rights at
// all: zv-admin refuses it and writes nothing.
TEST(AdminUsers, UnknownRoleIsRefusedAndNothingWritten) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("r.fdb"));
  ASSERT_EQ(admin({QStringLiteral("create"), QStringLiteral("--database"), db, QStringLiteral("--password-stdin")},
                  "Тайна-Парола 1\n")
                .code,
            0);
  // Every call passes the same name and password, so only the login and the role vary between
  // cases.
  const auto user = [&](const QString &login, const QString &role) {
    return admin({QStringLiteral("user"), QStringLiteral("--database"), db, QStringLiteral("--login"), login,
                  QStringLiteral("--name"), QStringLiteral("Иван"), QStringLiteral("--role"), role,
                  QStringLiteral("--password"), QStringLiteral("secret-12")});
  };
  // The roles tried are ADMIN, lowercase user1, an empty role, and USER1 with a leading space. All
  // are refused, so a role must match exactly, with no case folding or trimming.
  for (const QString &role : {QStringLiteral("ADMIN"), QStringLiteral("user1"), QString(), QStringLiteral(" USER1")}) {
    SCOPED_TRACE(role.toStdString());
    const AdminRun r = user(QStringLiteral("ivan"), role);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("unknown role"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("usage: zv-admin user"))) << r.err.toStdString();
    // An empty hash means the refused call wrote no row for ivan.
    EXPECT_EQ(storedHash(db, QStringLiteral("ivan")), QString());
  }
  // An existing user keeps role and password.
  EXPECT_EQ(user(QStringLiteral("admin"), QStringLiteral("ADMIN")).code, 2);
  // The admin hash still verifies against the create password, so the refused update changed
  // nothing.
  EXPECT_TRUE(zv::verifyPassword(storedHash(db, QStringLiteral("admin")), QStringLiteral("Тайна-Парола 1")));
  // USER6 is accepted, so from here on ivan exists and holds the name Иван.
  EXPECT_EQ(user(QStringLiteral("ivan"), QStringLiteral("USER6")).code, 0);

  // A name is one user's: another login under it is refused, the same login
  // keeps it.
  const AdminRun twice = user(QStringLiteral("ivan2"), QStringLiteral("USER2"));
  // Exit code 1 rather than 2: the arguments are well-formed, and the refusal comes from what the
  // register already holds.
  EXPECT_EQ(twice.code, 1);
  EXPECT_TRUE(twice.err.contains(QStringLiteral("the name 'Иван' belongs to the login 'ivan'"))) << twice.err.toStdString();
  EXPECT_EQ(storedHash(db, QStringLiteral("ivan2")), QString());
  // The owning login may change its role and keep the same name.
  EXPECT_EQ(user(QStringLiteral("ivan"), QStringLiteral("USER3")).code, 0);

  // A demo of more cards than any register holds is refused before it starts.
  const AdminRun huge = admin({QStringLiteral("demo"), QStringLiteral("--database"), db, QStringLiteral("--cards"),
                               QStringLiteral("2147483647")});
  // 2147483647 is the largest 32-bit int. It is refused as a usage error (code 2) that names the
  // 1000000 limit.
  EXPECT_EQ(huge.code, 2);
  EXPECT_TRUE(huge.err.contains(QStringLiteral("--cards takes at most 1000000"))) << huge.err.toStdString();
}

// A missing file gives no warning, and an owner-only file gives none. Once group or others can
// read it, the warning names "chmod 600" followed by the path.
TEST(AdminPasswords, LoginConfigurationReadableByOthersIsReported) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("qrnlogin.ini"));
  EXPECT_TRUE(qrnlogin::permissionWarning(path).isEmpty()) << "no file, nothing to say";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Database]\nPassword=secret\n");
  f.close();
  // Owner read and write only, which is mode 600.
  ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  EXPECT_TRUE(qrnlogin::permissionWarning(path).isEmpty());
  // Adding group and other read bits is what makes the warning appear.
  ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                               QFileDevice::ReadOther));
  EXPECT_TRUE(qrnlogin::permissionWarning(path).contains(QStringLiteral("chmod 600 ") + path));
}

}  // namespace
