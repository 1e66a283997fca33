#pragma once
// zv-admin run as the administrator runs it, for the tests of its commands.
// ZV_ADMIN names the program under test.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

struct AdminRun {
  int code = -1;
  QString out, err;
};

// Runs zv-admin with args, `input` on its standard input and the variables
// of `env` added to the environment.
inline AdminRun admin(const QStringList &args, const QByteArray &input = QByteArray(),
                      const QProcessEnvironment &env = QProcessEnvironment()) {
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert(env);
  p.setProcessEnvironment(e);
  p.start(QStringLiteral(ZV_ADMIN), args);
  p.write(input);
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(300000)) << args.join(QLatin1Char(' ')).toStdString();
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The line of standard error that starts with `prefix` (progress lines,
// which end in carriage returns, apart); empty when there is none.
inline QString errLine(const AdminRun &r, const QString &prefix) {
  for (const QString &line : r.err.split(QRegularExpression(QStringLiteral("[\r\n]"))))
    if (line.startsWith(prefix)) return line;
  return QString();
}
