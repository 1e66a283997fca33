#pragma once
// Where the program's own files are found: a library that the program loads
// by file name, and the guide. In a build tree everything lies beside the
// program; installed, the program and its libraries live in libexec/quorinzv/,
// zv-admin in bin/ and the guide in share/doc/quorinzv/, so each is also
// looked for at its installed place relative to the running program.
// Asked explicitly, because a loader call made through an interposing layer
// (the sanitizers intercept dlopen) does not see the program's own run path.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace zv {

// The first of `fileName` beside the running program and in each folder of
// `relativeFolders` (relative to the program's folder) that exists; empty
// when there is none or no application object yet.
inline QString besideProgram(const QString &fileName, const QStringList &relativeFolders) {
  if (!QCoreApplication::instance()) return QString();
  const QDir dir(QCoreApplication::applicationDirPath());
  for (const QString &folder : QStringList{QStringLiteral(".")} + relativeFolders) {
    const QString path = QDir::cleanPath(dir.filePath(folder + QLatin1Char('/') + fileName));
    if (QFileInfo::exists(path)) return path;
  }
  return QString();
}

// A library of the program by file name: beside the program or in the
// installed program folder seen from bin/; else the bare name, for the
// system's loader.
inline QByteArray libraryPath(const QString &fileName) {
  if (!fileName.contains(QLatin1Char('/'))) {
    const QString found = besideProgram(fileName, {QStringLiteral(ZV_LIBS_FROM_BINDIR)});
    if (!found.isEmpty()) return QFile::encodeName(found);
  }
  return QFile::encodeName(fileName);
}

// The guide QZV.pdf: beside the program in a build tree, else in the
// package's documentation folder. Empty when it is in neither.
inline QString guidePath() {
  return besideProgram(QStringLiteral("QZV.pdf"), {QStringLiteral(ZV_DOC_FROM_PROGRAM)});
}

}  // namespace zv
