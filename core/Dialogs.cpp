/*
 * Shows the program's messages, questions, text inputs and file pickers. Each call first records
 * what it shows in a list that shown() returns. In scripted mode no window opens: each answer is
 * taken from the front of a queue filled by queueAnswer. When that queue is empty, the unscripted
 * handler sees the question and a null answer is used. setScripted empties the queue, so answers
 * are queued only after it.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace Dialogs {
namespace {
bool g_scripted = false;
// Queued answers, taken oldest first; setScripted empties them.
QList<QVariant> g_answers;
// Every call adds to this in both modes; only clearShown empties it.
QList<Shown> g_shown;

std::function<void(const Shown &)> g_onUnscripted;

void record(const QString &kind, const QString &caption, const QString &text, Icon icon) {
  g_shown.append(Shown{kind, caption, text, icon});
}

// The answer to the question just recorded.
QVariant nextAnswer() {
  // record always runs before this, so last() is the question being answered. The null QVariant
  // returned here means refusal: ask gives false, askYesNoCancel -1, input nullopt, the file
  // pickers an empty string.
  if (g_answers.isEmpty()) {
    if (g_onUnscripted) g_onUnscripted(g_shown.last());
    return QVariant();
  }
  return g_answers.takeFirst();
}

// The active window may be null; the box then opens without a parent.
QWidget *parentWidget() { return QApplication::activeWindow(); }

QMessageBox::Icon toQt(Icon icon) {
  switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    // None leaves the switch and falls through to NoIcon.
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}
}  // namespace

void message(const QString &text, const QString &caption, Icon icon) {
  record(QStringLiteral("message"), caption, text, icon);
  if (g_scripted) return;
  // An empty caption is replaced by the application name in the title only; the record keeps the
  // empty caption.
  QMessageBox box(toQt(icon), caption.isEmpty() ? QApplication::applicationName() : caption, text,
                  QMessageBox::Ok, parentWidget());
  // What a message says can be copied: a server's error for the administrator, a password.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.exec();
}

void warning(const QString &text) {
  // The toolkit's warning title; its Bulgarian translation has none of its own.
  const QString caption = QStringLiteral("Предупреждение");
  record(QStringLiteral("warning"), caption, text, Icon::Warning);
  if (g_scripted) return;
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parentWidget());
  box.exec();
}

bool ask(const QString &text, const QString &caption, Icon icon) {
  record(QStringLiteral("ask"), caption, text, icon);
  if (g_scripted) {
    const QVariant a = nextAnswer();
    // Only a valid answer that converts to true counts as Yes.
    return a.isValid() && a.toBool();
  }
  QMessageBox box(toQt(icon), caption, text, QMessageBox::Yes | QMessageBox::No, parentWidget());
  // No is the default button, so Enter answers No.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

int askYesNoCancel(const QString &text, const QString &caption) {
  record(QStringLiteral("askYesNoCancel"), caption, text, Icon::Question);
  if (g_scripted) {
    const QVariant a = nextAnswer();
    // A queued number is returned as it is, unchecked against 1, 0 and -1.
    return a.isValid() ? a.toInt() : -1;
  }
  QMessageBox box(QMessageBox::Question, caption, text,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parentWidget());
  box.setDefaultButton(QMessageBox::Yes);
  const int r = box.exec();
  if (r == QMessageBox::Yes) return 1;
  if (r == QMessageBox::No) return 0;
  // Cancel, Escape or closing the box all give -1.
  return -1;
}

std::optional<QString> input(const QString &caption, const QString &prompt, const QString &initial) {
  record(QStringLiteral("input"), caption, prompt, Icon::None);
  if (g_scripted) {
    const QVariant a = nextAnswer();
    if (!a.isValid()) return std::nullopt;
    return a.toString();
  }
  bool ok = false;
  const QString s = QInputDialog::getText(parentWidget(), caption, prompt, QLineEdit::Normal, initial, &ok);
  if (!ok) return std::nullopt;
  return s;
}

QString saveFile(const QString &caption, const QString &dir, const QString &filter, const QString &defaultSuffix) {
  // The folder is recorded in the place of a text.
  record(QStringLiteral("saveFile"), caption, dir, Icon::None);
  if (g_scripted) return nextAnswer().toString();
  if (defaultSuffix.isEmpty()) return QFileDialog::getSaveFileName(parentWidget(), caption, dir, filter);
  // The dialog is built by hand here so that defaultSuffix is added to a name typed without one.
  QFileDialog dlg(parentWidget(), caption, dir, filter);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setDefaultSuffix(defaultSuffix);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
  return dlg.selectedFiles().first();
}

QString openFile(const QString &caption, const QString &dir, const QString &filter) {
  record(QStringLiteral("openFile"), caption, dir, Icon::None);
  if (g_scripted) return nextAnswer().toString();
  return QFileDialog::getOpenFileName(parentWidget(), caption, dir, filter);
}

void setScripted(bool on) {
  g_scripted = on;
  // The shown list is kept.
  g_answers.clear();
}
bool isScripted() { return g_scripted; }
void queueAnswer(const QVariant &answer) { g_answers.append(answer); }
int pendingAnswers() { return static_cast<int>(g_answers.size()); }
void setUnscriptedHandler(std::function<void(const Shown &)> handler) { g_onUnscripted = std::move(handler); }
QList<Shown> shown() { return g_shown; }
void clearShown() { g_shown.clear(); }
QString lastText() { return g_shown.isEmpty() ? QString() : g_shown.last().text; }

void showError(const QString &text) { message(text, QApplication::applicationName(), Icon::Error); }

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

// Only std::exception is caught and shown as an error message; any other thrown type passes on to
// the caller.
void guarded(const std::function<void()> &fn) {
  try {
    fn();
  } catch (const std::exception &e) {
    showError(errorText(e));
  }
}

}  // namespace Dialogs

namespace zv {
void ShowWarning(const QString &message) { Dialogs::warning(message); }
}  // namespace zv
