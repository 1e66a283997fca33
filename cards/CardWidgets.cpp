/*
 * Helpers for the card window's controls. ControlMaker creates named controls parented to its
 * owner, with date boxes starting on today's date and buttons that respond to Enter. Other helpers
 * turn a memo's text and a date box's date into stored form, tint a control, and size a combo box
 * to its widest entry. That width ignores trailing blanks.
 */
#include "CardWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>

#include "Dialogs.h"

namespace zv {

void highlight(QWidget *w) {
  QPalette p = w->palette();
  // Both Base and Button are set, so edit fields and boxes drawn with the button role are tinted
  // alike.
  p.setColor(QPalette::Base, QColor(255, 255, 200));
  p.setColor(QPalette::Button, QColor(255, 255, 200));
  w->setPalette(p);
}

DateBox::DateBox(QWidget *parent) : QDateEdit(parent) {
  setCalendarPopup(true);
  setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
}

// Qt's date edit uses Tab to move between its own date sections; calling QWidget's version makes
// Tab leave the box for the next control.
bool DateBox::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

QLineEdit *ControlMaker::edit(const char *name) const { return named(new QLineEdit(owner), name); }

QComboBox *ControlMaker::list(const char *name) const { return named(new QComboBox(owner), name); }

DateBox *ControlMaker::date(const char *name) const {
  auto *d = named(new DateBox(owner), name);
  d->setDate(toQDate(today()));
  return d;
}

QPushButton *ControlMaker::button(const char *name, const QString &text) const {
  auto *b = named(new QPushButton(text, owner), name);
  // With autoDefault, Enter presses the button that has focus.
  b->setAutoDefault(true);
  return b;
}

QLabel *ControlMaker::label(const QString &text) const { return new QLabel(text, owner); }

QString MemoText(const QPlainTextEdit *memo) {
  // toRawText separates blocks with U+2029, which is mapped to '\n' here.
  QString text = memo->document()->toRawText();
  for (QChar &c : text) {
    // Block ends (and the frame marks a plain memo never holds) are line breaks.
    const char16_t u = c.unicode();
    if (u == QChar::ParagraphSeparator || u == 0xfdd0 || u == 0xfdd1) c = QLatin1Char('\n');
  }
  return text;
}

int widestEntry(const QComboBox *box) {
  const QFontMetrics fm = box->fontMetrics();
  int widest = 0;
  for (int i = 0; i < box->count(); ++i) {
    QString text = box->itemText(i);
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    widest = qMax(widest, fm.horizontalAdvance(text));
  }
  return widest;
}

void fitToEntries(QComboBox *box) {
  // The size hint would count the blanks; the least width is set instead.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // A box is never narrower than eight characters.
  box->setMinimumContentsLength(8);
  QStyleOptionComboBox opt;
  opt.initFrom(box);
  // Four pixels of slack are added; sizeFromContents then adds the style's frame and arrow.
  const QSize text(widestEntry(box) + 4, box->fontMetrics().height());
  box->setMinimumWidth(box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, box).width());
}

TDate dayOf(const QDateEdit *box) { return fromQDate(box->date()); }

void setTextAtStart(QLineEdit *box, const QString &text) {
  box->setText(text);
  // The cursor goes to the start, so a long text shows its beginning.
  box->setCursorPosition(0);
}

}  // namespace zv
