#pragma once
// zv-admin run as the administrator runs it, for the tests of its commands.
// ZV_ADMIN names the program under test.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

struct AdminRun {
  int code = -1;  // -1 when it crashed
  QString out, err;
};

// What zv-admin finds in its environment besides the test's own: variables
// added (or replaced) and variables taken away.
struct AdminEnv {
  QProcessEnvironment add;
  QStringList remove;
};

// Runs zv-admin with args and `input` on its standard input, in the test's
// environment changed as `env` says.
inline AdminRun admin(const QStringList &args, const QByteArray &input = QByteArray(), const AdminEnv &env = {}) {
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert(env.add);
  for (const QString &name : env.remove) e.remove(name);
  p.setProcessEnvironment(e);
  p.start(QStringLiteral(ZV_ADMIN), args);
  p.write(input);
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(300000)) << args.join(QLatin1Char(' ')).toStdString();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// zv-admin with the population register file at `population`.
inline AdminRun adminWithPopulation(const QStringList &args, const QString &population) {
  AdminEnv env;
  env.add.insert(QStringLiteral("ZV_PERSONINFO_DATA"), population);
  return admin(args, QByteArray(), env);
}

// The line of standard error that starts with `prefix` (progress lines,
// which end in carriage returns, apart); empty when there is none.
inline QString errLine(const AdminRun &r, const QString &prefix) {
  for (const QString &line : r.err.split(QRegularExpression(QStringLiteral("[\r\n]"))))
    if (line.startsWith(prefix)) return line;
  return QString();
}
