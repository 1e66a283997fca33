#pragma once
// Sets an environment variable for one scope; unsets or restores it after.
// A null value unsets the variable.
#include <QByteArray>
#include <QString>

class EnvVar {
 public:
  EnvVar(const char *name, const QString &value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
    if (had_) old_ = qgetenv(name);
    set(value);
  }
  ~EnvVar() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }
  EnvVar(const EnvVar &) = delete;
  EnvVar &operator=(const EnvVar &) = delete;
  void set(const QString &value) {
    if (value.isNull())
      qunsetenv(name_);
    else
      qputenv(name_, value.toLocal8Bit());
  }

 private:
  const char *name_;
  bool had_;
  QByteArray old_;
};
