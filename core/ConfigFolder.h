#pragma once
// The program's folder of per-user configuration: $XDG_CONFIG_HOME/QuorinZV,
// or ~/.config/QuorinZV when the variable is unset or not an absolute path
// (such a value is to be ignored). The login configuration, the person
// service's data file and the settings file live there.
#include <QDir>
#include <QString>

namespace zv {

inline QString ConfigFolder() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/QuorinZV");
}

}  // namespace zv
