#pragma once
// zv-admin run as its own process, the way an administrator runs it; the
// test target defines ZV_ADMIN as the program's path.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

struct AdminRun {
  int code;
  QString out, err;
};

inline AdminRun admin(const QStringList &args, const QByteArray &input = QByteArray()) {
  QProcess p;
  p.start(QStringLiteral(ZV_ADMIN), args);
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(300000));
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The line of standard error that starts with `prefix` (progress lines,
// which end in carriage returns, apart); empty when there is none.
inline QString errLine(const AdminRun &r, const QString &prefix) {
  for (const QString &line : r.err.split(QRegularExpression(QStringLiteral("[\r\n]"))))
    if (line.startsWith(prefix)) return line;
  return QString();
}
