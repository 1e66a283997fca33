#pragma once
// zv-admin run as the administrator runs it, for the tests of its commands.
// ZV_ADMIN names the program under test.
#include <gtest/gtest.h>

#include <QProcess>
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
  EXPECT_TRUE(p.waitForFinished(120000)) << args.join(QLatin1Char(' ')).toStdString();
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
