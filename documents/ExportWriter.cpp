/*
 * Holds the shared pieces of exporting: a Windows-1251 lookup, small text helpers for the writers
 * and the file dialog, the delimited-text writer, the factory that picks a writer by type and the
 * routine that writes through a QSaveFile. TextWriter encodes each line straight into a byte
 * buffer and hands it to the device in chunks of about a megabyte, stopping at the first character
 * the code page lacks. WriteExportFile commits the file only after the writer succeeds and cancels
 * it otherwise. LogListExported adds a history entry for a finished export and commits it.
 */
#include "ExportWriter.h"

#include <QSaveFile>
#include <QStringDecoder>
#include <array>

#include "DataModule.h"
#include "ExportFormats.h"
#include "History.h"
#include "Session.h"

namespace zv {

const QString kNoColumnsChosen = QStringLiteral("Няма избрани колони за извеждане") + QStringLiteral(" !");

namespace {

// Character -> Windows-1251 byte, built once from the code page itself.
struct Cp1251Table {
  // One slot per UTF-16 code unit; -1 marks a character with no byte in the code page.
  std::array<std::int16_t, 0x10000> code{};
  Cp1251Table() {
    code.fill(-1);
    // Bytes below 0x80 map to themselves, as in ASCII.
    for (int b = 0; b < 0x80; ++b) code[static_cast<size_t>(b)] = static_cast<std::int16_t>(b);
    QStringDecoder dec("windows-1251");
    // Each upper byte is decoded on its own and the character it yields points back to it; a byte
    // that decodes to the replacement character or to more than one unit leaves no entry.
    for (int b = 0x80; b < 0x100; ++b) {
      const char byte = static_cast<char>(b);
      const QString s = dec.decode(QByteArrayView(&byte, 1));
      if (s.size() == 1 && s[0] != QChar::ReplacementCharacter) code[s[0].unicode()] = static_cast<std::int16_t>(b);
    }
  }
};

// Built on first use and shared by Cp1251Code and TextWriter; a function-local static is
// initialised once, even when first reached from several threads.
const Cp1251Table &cp1251() {
  static const Cp1251Table table;
  return table;
}

}  // namespace

int Cp1251Code(char16_t c) { return cp1251().code[c]; }

// --------------------------------------------------------------- helpers

QString FileDialogFilter(const QString &pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList out;
  // Parts are taken two at a time; an odd trailing part has no partner and is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2)
    out << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
  return out.join(QStringLiteral(";;"));
}

QString ExtensionSuffix(const QString &extension) {
  const qsizetype dot = extension.lastIndexOf(QLatin1Char('.'));
  // Without a dot the text comes back whole.
  return dot < 0 ? extension : extension.mid(dot + 1);
}

QStringList MemoLines(const QString &text) {
  if (text.isEmpty()) return {};
  QString t = text;
  // CR LF is folded first so it counts as one break, then lone CRs; e.g. "a\r\nb\r" becomes
  // "a\nb\n" and splits into "a", "b" and an empty last part.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = t.split(QLatin1Char('\n'));
  // Only one trailing empty line is dropped, and only when another line remains, so "\n" gives a
  // single empty line.
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString JoinCells(const QStringList &cells, const QString &delimiter) {
  QString line;
  for (const QString &c : cells) line += c + delimiter;
  // With no cells nothing is chopped; e.g. cells a and b with "|" build "a|b|", and the final "|"
  // is cut to leave "a|b".
  line.chop(cells.isEmpty() ? 0 : delimiter.size());
  return line;
}

QString NextColumnLetter(const QString &letters) {
  const QString s = letters.toUpper();
  if (s.isEmpty()) return QStringLiteral("A");
  const QChar last = s.back();
  // A last letter below Z steps on by one code point, the letters before it kept.
  if (last != QLatin1Char('Z')) return s.left(s.size() - 1) + QChar(last.unicode() + 1);
  if (s.size() == 1) return QStringLiteral("AA");
  return QString(QChar(s.front().unicode() + 1)) + QLatin1Char('A');
}

// --------------------------------------------------------------- text

namespace {

// The header line and one line per row, every line ended by CR LF, in
// Windows-1251. Values go out as they are: no quoting, no escaping.
class TextWriter : public ExportWriter {
 public:
  QString filter() const override {
    return QStringLiteral("Текстов файл") + QStringLiteral("|*.txt|") + QStringLiteral("Всички") +
           QStringLiteral("|*.*");
  }
  QString extension() const override { return QStringLiteral("*.txt"); }

  bool write(const QList<ExportColumn> &columns, const ExportRows &rows, const ExportLayout &layout, QIODevice &out,
             const ExportProgress &progress) override {
    // Without columns nothing is written, not even a header line.
    if (columns.isEmpty()) return fail(kNoColumnsChosen);
    QStringList cells;
    for (const ExportColumn &c : columns) cells << c.caption;
    QByteArray buf;
    // The buffer is flushed once it holds 1 << 20 bytes (1 MiB) after a row, so memory stays near
    // that size however long the list is.
    buf.reserve(1 << 20);
    // A caption the code page cannot hold stops the export before any row is read.
    if (!line(JoinCells(cells, layout.delimiter), buf)) return false;
    const int n = rows.count();
    for (int r = 0; r < n; ++r) {
      rows.cells(r, cells);
      if (!line(JoinCells(cells, layout.delimiter), buf)) return false;
      if (buf.size() >= (1 << 20) && !flush(buf, out)) return false;
      // Progress counts rows from 1 to n; the header line is not a step.
      if (progress) progress(r + 1, n);
    }
    return flush(buf, out);
  }

 private:
  // Grows the buffer by one byte per UTF-16 unit plus CR LF, then fills it in place. On an
  // unmappable character it fails with the first 80 characters of the line in the message, and
  // write returns at once without flushing.
  bool line(const QString &text, QByteArray &buf) {
    const Cp1251Table &t = cp1251();
    const qsizetype at = buf.size();
    buf.resize(at + text.size() + 2);
    char *out = buf.data() + at;
    for (const QChar ch : text) {
      const int b = t.code[ch.unicode()];
      if (b < 0)
        return fail(QStringLiteral("Текстът „%1“ съдържа знак, който няма място в кодовата таблица Windows-1251.")
                        .arg(text.left(80)));
      *out++ = static_cast<char>(b);
    }
    *out++ = '\r';
    *out = '\n';
    return true;
  }
  bool flush(QByteArray &buf, QIODevice &out) {
    // A short write counts as failure and reports the device's own error text; an empty buffer
    // makes no write call.
    if (!buf.isEmpty() && out.write(buf) != buf.size()) return fail(out.errorString());
    buf.clear();
    return true;
  }
};

}  // namespace

// Text, and any value the switch does not name, falls through to the text writer.
std::unique_ptr<ExportWriter> MakeExportWriter(ExportType type) {
  switch (type) {
    case ExportType::Word: return MakeRtfWriter();
    case ExportType::Excel: return MakeXlsWriter();
    case ExportType::Text: break;
  }
  return std::make_unique<TextWriter>();
}

bool WriteExportFile(ExportWriter &writer, const QString &path, const QList<ExportColumn> &columns,
                     const ExportRows &rows, const ExportLayout &layout, const ExportProgress &progress) {
  // QSaveFile writes into a temporary file, and only commit puts it in place of path.
  QSaveFile file(path);
  // Used for open and commit failures, where the file's error text is the reason; a writer failure
  // keeps the text the writer set itself.
  const auto cannot = [&] {
    writer.setErrorText(QStringLiteral("Файлът „%1“ не може да бъде записан: %2").arg(path, file.errorString()));
  };
  if (!file.open(QIODevice::WriteOnly)) {
    cannot();
    return false;
  }
  if (!writer.write(columns, rows, layout, file, progress)) {
    // After cancelWriting nothing replaces path when file goes out of scope.
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    cannot();
    return false;
  }
  return true;
}

}  // namespace zv

namespace zv {

void LogListExported(TDataModule1 &dm, ExportType kind, const QString &path, int rows) {
  const QString name = kind == ExportType::Word ? QStringLiteral("Word")
                       : kind == ExportType::Excel ? QStringLiteral("Excel")
                                                   : QStringLiteral("текст");
  bool ok = false;
  // A user id that is not a number is logged as user 0.
  const int userId = session().CurrentUserId.toInt(&ok);
  {
    // The history writer has its own block, so it is gone before the commit below runs.
    HistoryWriter history(dm.Database, dm.Transaction);
    history.log(ok ? userId : 0, QStringLiteral("SYSTEM"), ListExportedText(name, path, rows));
  }
  // Commits the history entry while the transaction stays open for the rest of dm's work.
  dm.Transaction.commitRetaining();
}

}  // namespace zv
