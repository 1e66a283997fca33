/*
 * Reads and rewrites a Windows-1251 INI file as a whole: load parses the text into sections in
 * file order, and every write loads the file, edits that copy in memory and saves the entire text
 * again. Reads match section and key names case-insensitively and take the first match in file
 * order. The rest finds the per-user settings folder, creating it when needed and moving older
 * settings files into it.
 */
#include "IniFile.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "ConfigFolder.h"

IniFile::IniFile(QString path) : path_(std::move(path)) {}

std::vector<IniFile::Section> IniFile::load() const {
  std::vector<Section> secs;
  QFile f(path_);
  // A missing or unreadable file reads as having no sections, so every read then falls back to its
  // default.
  if (!f.open(QIODevice::ReadOnly)) return secs;
  QStringDecoder dec("windows-1251");
  const QString text = dec.decode(f.readAll());
  Section *cur = nullptr;
  // Splitting on '\n' and dropping a trailing '\r' reads both CRLF and LF files.
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) continue;
    // A section name repeated in the file stays a separate entry; nothing is merged.
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
      secs.push_back(Section{t.mid(1, t.size() - 2), {}});
      // cur is reset after every push_back because the vector may have moved; keys only ever go to
      // the last section.
      cur = &secs.back();
      continue;
    }
    // Split at the first '='. The key is trimmed but the value is not, so "a = b " gives key "a"
    // and value " b ". Lines before any section or without '=' are dropped.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || !cur) continue;
    cur->entries.emplace_back(line.left(eq).trimmed(), line.mid(eq + 1));
  }
  return secs;
}

// Writes CRLF line ends and a blank line after each section. A character Windows-1251 cannot
// encode makes it return false before the file is touched.
bool IniFile::save(const std::vector<Section> &secs) const {
  QString text;
  for (const Section &s : secs) {
    text += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
    for (const auto &[k, v] : s.entries) text += k + QLatin1Char('=') + v + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
  }
  QStringEncoder enc("windows-1251");
  const QByteArray bytes = enc.encode(text);
  if (enc.hasError()) return false;
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(bytes);
  // QSaveFile replaces the file only on commit, so a failed write leaves the old file as it was.
  return f.commit();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &fallback) const {
  return lookup(load(), section, key, fallback);
}

QString IniFile::lookup(const std::vector<Section> &secs, const QString &section, const QString &key,
                        const QString &fallback) {
  // Searches every section of that name in order, so a key missing from the first one is still
  // found in a later duplicate.
  for (const Section &s : secs)
    if (s.name.compare(section, Qt::CaseInsensitive) == 0)
      for (const auto &[k, v] : s.entries)
        if (k.compare(key, Qt::CaseInsensitive) == 0) return v;
  return fallback;
}

QStringList IniFile::sections() const {
  QStringList out;
  for (const Section &s : load()) out << s.name;
  return out;
}

QStringList IniFile::keys(const QString &section) const {
  QStringList out;
  for (const Section &s : load())
    if (s.name.compare(section, Qt::CaseInsensitive) == 0)
      for (const auto &e : s.entries) out << e.first;
  return out;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value) {
  return writeStrings({{section, key, value}});
}

// The whole batch is refused before anything is loaded when any value holds a line break, since a
// break would split it into lines of its own.
bool IniFile::writeStrings(const std::vector<Entry> &entries) {
  // A value must stay on one line.
  for (const Entry &e : entries)
    if (e.value.contains(QLatin1Char('\n')) || e.value.contains(QLatin1Char('\r'))) return false;
  std::vector<Section> secs = load();
  for (const Entry &e : entries) {
    // The section a read finds: the first of that name.
    auto target = std::find_if(secs.begin(), secs.end(),
                               [&](const Section &s) { return s.name.compare(e.section, Qt::CaseInsensitive) == 0; });
    if (target == secs.end()) {
      secs.push_back(Section{e.section, {}});
      target = secs.end() - 1;
    }
    bool found = false;
    // Every copy of the key in the target section is updated, so duplicates in it cannot disagree.
    for (auto &kv : target->entries)
      if (kv.first.compare(e.key, Qt::CaseInsensitive) == 0) {
        kv.second = e.value;
        found = true;
      }
    if (!found) target->entries.emplace_back(e.key, e.value);
  }
  return save(secs);
}

bool IniFile::eraseSection(const QString &section) {
  std::vector<Section> secs = load();
  // Removes every section of that name, duplicates included.
  std::erase_if(secs, [&](const Section &s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
  return save(secs);
}

namespace {

QString withSeparator(QString dir) {
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

// Earlier versions kept the settings file and the saved export views in the
// home folder itself. Each is moved into `folder` once, byte for byte; a
// file already in the folder is never overwritten.
void moveEarlierSettings(const QString &home, const QString &folder) {
  for (const QString &name : {QStringLiteral("zv.ini"), QStringLiteral("zv_views.ini")}) {
    const QString from = home + QLatin1Char('/') + name;
    const QString to = folder + QLatin1Char('/') + name;
    // Moved only when the old one is a file and nothing of that name is in the folder yet.
    if (QFileInfo(from).isFile() && !QFileInfo::exists(to)) QFile::rename(from, to);
  }
}

}  // namespace

// Checked in order: a set USERPROFILE wins, an empty HOME falls back to the temporary folder, else
// the configuration folder. Permissions are set only when this call created the folder, and every
// call tries the move again.
QString UserSettingsDir() {
  const QString profile = qEnvironmentVariable("USERPROFILE");
  if (!profile.isEmpty()) return withSeparator(profile);
  if (qEnvironmentVariableIsEmpty("HOME")) return withSeparator(QDir::tempPath());
  const QString folder = zv::ConfigFolder();
  if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  moveEarlierSettings(QDir::homePath(), folder);
  return withSeparator(folder);
}

QString SettingsFilePath() { return UserSettingsDir() + QStringLiteral("zv.ini"); }

QString SettingsFileError(const QString &path) {
  return QStringLiteral("Файлът с настройки '") + path + QStringLiteral("' не може да бъде отворен или редактиран!");
}
