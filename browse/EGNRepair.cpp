/*
 * A small tool dialog for correcting the personal number (EGN) of the member at the current row of
 * the data module's MainQuery. It steps through that query's rows with its buttons, with Up and
 * Down, or with '<'. On each move it locates the member in the Person table by PERSON_ID. On OK it
 * writes the new number, logs it with the old one into the history, and commits retaining. The
 * first instance created becomes the global EGNRepair until it is destroyed.
 */
#include "EGNRepair.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "DataModule.h"
#include "Dialogs.h"
#include "History.h"
#include "TextOps.h"
#include "egn.h"

// Set by the first dialog constructed and cleared only by that dialog's destructor; later
// instances leave it alone.
TEGNRepair *EGNRepair = nullptr;

namespace {
const QString kCaption = QStringLiteral("Редактиране на ЕГН");
const QString kInvalidCaption = QStringLiteral("Невалидно ЕГН");

}  // namespace

TEGNRepair::TEGNRepair(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  if (!EGNRepair) EGNRepair = this;
  setObjectName(QStringLiteral("EGNRepair"));
  setWindowTitle(kCaption);
  // The whole window on the highlight colour, so it stands out over the list.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
  pal.setColor(QPalette::WindowText, pal.color(QPalette::HighlightedText));
  setPalette(pal);
  setAutoFillBackground(true);

  Label1 = new QLabel(QStringLiteral("Име:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  DBText1 = new QLabel(this);
  DBText1->setObjectName(QStringLiteral("DBText1"));
  DBText1->setMinimumWidth(300);
  QFont bold = DBText1->font();
  bold.setBold(true);
  DBText1->setFont(bold);
  Label2 = new QLabel(QStringLiteral("ЕГН:"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  EgnEdit = new QLineEdit(this);
  EgnEdit->setObjectName(QStringLiteral("EgnEdit"));
  // Up to 20 characters can be typed; OKClick refuses anything that is not ten digits.
  EgnEdit->setMaxLength(20);
  // Filtered so that Enter, Esc, the arrows and '<' in the field act on the whole dialog (see
  // eventFilter).
  EgnEdit->installEventFilter(this);
  Label2->setBuddy(EgnEdit);

  const auto tool = [this](const char *name, const QString &hint) {
    auto *b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);  // the keyboard stays in the number field
    b->setAutoRaise(false);
    return b;
  };
  Nav = new QWidget(this);
  Nav->setObjectName(QStringLiteral("Nav"));
  auto *nav = new QHBoxLayout(Nav);
  nav->setContentsMargins(0, 0, 0, 0);
  nav->setSpacing(1);
  nbFirst = tool("nbFirst", QStringLiteral("Първи"));
  nbFirst->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
  nbPrior = tool("nbPrior", QStringLiteral("Предишен"));
  nbPrior->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
  nbNext = tool("nbNext", QStringLiteral("Следващ"));
  nbNext->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
  nbLast = tool("nbLast", QStringLiteral("Последен"));
  nbLast->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
  for (QToolButton *b : {nbFirst, nbPrior, nbNext, nbLast}) nav->addWidget(b);
  connect(nbFirst, &QToolButton::clicked, this, [this] { NavClick(nbtFirst); });
  connect(nbPrior, &QToolButton::clicked, this, [this] { NavClick(nbtPrior); });
  connect(nbNext, &QToolButton::clicked, this, [this] { NavClick(nbtNext); });
  connect(nbLast, &QToolButton::clicked, this, [this] { NavClick(nbtLast); });

  SpeedButton1 = tool("SpeedButton1", QStringLiteral("Записва въведеното ЕГН"));
  SpeedButton1->setText(QStringLiteral("Редактиране"));
  SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The text button saves the typed number through OKClick.
  connect(SpeedButton1, &QToolButton::clicked, this, &TEGNRepair::OKClick);
  SpeedButton2 = tool("SpeedButton2", QStringLiteral("Затваря и отваря картона"));
  SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  // This button only accepts the dialog, so exec, and with it Execute, returns Accepted to its
  // caller.
  connect(SpeedButton2, &QToolButton::clicked, this, &TEGNRepair::SpeedButton2Click);

  auto *g = new QGridLayout(this);
  g->setContentsMargins(10, 8, 10, 8);
  g->setHorizontalSpacing(8);
  g->addWidget(Label1, 0, 0);
  g->addWidget(DBText1, 0, 1, 1, 3);
  g->addWidget(Label2, 1, 0);
  g->addWidget(EgnEdit, 1, 1, 1, 3);
  g->addWidget(Nav, 2, 1);
  g->addWidget(SpeedButton1, 2, 2, Qt::AlignRight);
  g->addWidget(SpeedButton2, 2, 3, Qt::AlignRight);
  g->setColumnStretch(1, 1);
  // The window takes exactly the size its layout needs and cannot be resized.
  g->setSizeConstraint(QLayout::SetFixedSize);
}

TEGNRepair::~TEGNRepair() {
  if (EGNRepair == this) EGNRepair = nullptr;
}

int TEGNRepair::Execute() { return exec(); }

void TEGNRepair::showEvent(QShowEvent *e) {
  // The base show runs first; the member is then loaded on every showing, not only the first.
  QDialog::showEvent(e);
  FormShow();
}

void TEGNRepair::FormShow() {
  // The member is located by its key when needed; the whole table is never
  // read into memory.
  DataModule1->Person.close();
  loadCurrent();
}

void TEGNRepair::loadCurrent() {
  zv::Query &mq = DataModule1->MainQuery;
  // Cleared first: with no row, or with the member not found in Person, located_ stays false, and
  // OKClick reports the person as gone instead of saving.
  located_ = false;
  DBText1->clear();
  EgnEdit->clear();
  if (mq.active() && !mq.isEmpty()) {
    // A row number at or beyond the count is moved back with last() before any value is read.
    if (mq.recNo() >= mq.recordCount()) mq.last();
    const int row = mq.recNo();
    DBText1->setText(zv::TrimRight(mq.value(row, QStringLiteral("NAME")).toString()));
    zv::Table &person = DataModule1->Person;
    // On success, Person's current record becomes this member, and that is the record OKClick
    // edits.
    located_ = person.locate(QStringLiteral("PERSON_ID"), mq.value(row, QStringLiteral("PERSON_ID")));
    if (located_) EgnEdit->setText(zv::TrimRight(person.fieldByName(QStringLiteral("EGN")).asString()));
  }
  focusEgn();
}

void TEGNRepair::focusEgn() {
  EgnEdit->setFocus();
  // The number is selected so that typing replaces it.
  EgnEdit->selectAll();
}

void TEGNRepair::NavClick(int button) {
  zv::Query &mq = DataModule1->MainQuery;
  // There is nothing to move on an empty or inactive query.
  if (!mq.active() || mq.isEmpty()) return;
  int row = mq.recNo();
  switch (button) {
    case nbtFirst: row = 0; break;
    // Clamped at both ends: with 10 rows, Next on row 9 gives min(10, 9) = 9, and Prior on row 0
    // stays at 0; the signal and the reload still happen.
    case nbtPrior: row = std::max(row - 1, 0); break;
    case nbtNext: row = std::min(row + 1, mq.recordCount() - 1); break;
    case nbtLast: row = mq.recordCount() - 1; break;
    default: return;
  }
  mq.setRecNo(row);
  // Emitted even when the row did not change.
  emit rowMoved(row);
  loadCurrent();
}

void TEGNRepair::OKClick() {
  const QString text = EgnEdit->text();
  // The entry must be exactly ten digits; anything else only warns and saves nothing.
  if (!zv::IsTenDigitEgn(text)) {
    Dialogs::message(QStringLiteral("ЕГН-то не е 10 цифри!"), kInvalidCaption, Dialogs::Icon::Warning);
  } else if (zv::EgnBirthDate(text, 0) != 0 ||
             Dialogs::ask(QStringLiteral("ЕГН-то не отговаря на валидна дата.Желаете ли го запишете?"),
                          kInvalidCaption)) {
    zv::Table &person = DataModule1->Person;
    try {
      // Thrown into the handler below, so a member that was not located is reported the same way
      // as a database error.
      if (!located_) throw fb::Error(QStringLiteral("Лицето вече не е в картотеката."));
      DataModule1->Transaction.ensure();
      // The old number, the key and the card are read before editing, while the record still holds
      // the old EGN.
      const QString before = zv::TrimRight(person.fieldByName(QStringLiteral("EGN")).asString());
      const int personId = person.fieldByName(QStringLiteral("PERSON_ID")).asInteger();
      const QVariant cardId = person.fieldByName(QStringLiteral("CARD_ID")).value();
      person.edit();
      person.setField(QStringLiteral("EGN"), text);
      person.post();
      // The correction goes into the history with the number it replaced.
      QString regNum;
      {
        // REG_NUM is read in the same transaction as the edit so the history line can name the
        // card; a card that is not found leaves it empty.
        fb::Statement card(DataModule1->Database, DataModule1->Transaction);
        card.prepare(QStringLiteral("select REG_NUM from RGS_CARD where CARD_ID = ?"));
        card.execute({cardId});
        if (card.fetch()) regNum = card.value(0).toString();
        card.closeCursor();
      }
      zv::LogAction(personId, QStringLiteral("RGS_PERSON"),
                    zv::MemberFieldChangedText(QStringLiteral("ЕГН"), before, text, regNum));
      // The edit and its history line are committed together, and the transaction stays open.
      DataModule1->Transaction.commitRetaining();
      Dialogs::message(QStringLiteral("ЕГН-то е сменено."), kCaption, Dialogs::Icon::Information);
    } catch (const fb::Error &e) {
      // Any edit still pending on Person is cancelled before the error text is shown.
      person.cancel();
      Dialogs::message(e.text(), kCaption, Dialogs::Icon::Error);
    }
  }
  // Focus and selection return to the field after every outcome, ready for the next entry.
  focusEgn();
}

void TEGNRepair::SpeedButton2Click() { accept(); }

// Runs on every closing: OK, Esc and the close button all pass through done.
void TEGNRepair::FormClose() { DataModule1->Person.close(); }

void TEGNRepair::done(int r) {
  FormClose();
  QDialog::done(r);
}

void TEGNRepair::keyPressEvent(QKeyEvent *e) {
  // A '<' typed anywhere in the dialog steps to the next row, just as Down does.
  if (e->text() == QLatin1String("<")) {
    NavClick(nbtNext);
    return;
  }
  QDialog::keyPressEvent(e);  // Esc closes without OK
}

bool TEGNRepair::eventFilter(QObject *obj, QEvent *e) {
  if (obj == EgnEdit && e->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(e);
    switch (k->key()) {
      case Qt::Key_Return:
      // Keys are handled in the field itself: Enter saves, Esc closes, and Down and Up step
      // through the rows. Each is consumed so neither the line edit nor the dialog acts on it
      // again.
      case Qt::Key_Enter: OKClick(); return true;
      case Qt::Key_Escape: reject(); return true;
      case Qt::Key_Down: NavClick(nbtNext); return true;
      case Qt::Key_Up: NavClick(nbtPrior); return true;
      default: break;
    }
    // '<' is matched by its text, not its key code, and is consumed so it is never typed into the
    // number.
    if (k->text() == QLatin1String("<")) {
      NavClick(nbtNext);
      return true;
    }
  }
  return QDialog::eventFilter(obj, e);
}
