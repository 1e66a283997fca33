/*
 * Builds the settings window, fills it from NOM rows 0, 1 and 3, from the erasure settings and
 * from the settings file, and writes it back when it is confirmed. Execute sets the order:
 * LoadValues once, then the modal window until RefuseUnwritableTexts passes, then SaveValues.
 * SaveValues writes the two printout texts to the settings file first. It then writes the erasure
 * settings, for users who may erase personal data, and last the counters and organisation heading
 * through the Nom table, posting each row on its own. The access level set before Execute decides
 * which fields are enabled and which are written. oldCurrent_ keeps the current counter as read,
 * so an unchanged one is not rewritten.
 */
#include "Options.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "CardRules.h"
#include "DataModule.h"
#include "Erasure.h"
#include "Nomen.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "Rights.h"

namespace {

// A whole number typed into a counter field; throws for anything else.
int wholeNumber(const QString &text) {
  bool ok = false;
  // Trims and reads base 10, so " 42 " gives 42, while "", "4x" or a number beyond int leave ok
  // false.
  const int n = text.trimmed().toInt(&ok, 10);
  // SaveValues catches this through std::exception, the same way it catches a failing write.
  if (!ok) throw std::invalid_argument("not a whole number");
  return n;
}

// Sets one column of one NOM row through the table object and posts it.
void setNomField(zv::Table &nom, int n, const QString &column, const QVariant &value) {
  // Locating by N puts the table on that row; a missing row throws, and SaveValues reports that
  // the same way as a bad number.
  if (!nom.locate(QStringLiteral("N"), n)) throw fb::Error(QStringLiteral("NOM has no row %1").arg(n));
  nom.edit();
  nom.setField(column, value);
  // Each call posts its own row, so a later failure leaves the rows posted before it written.
  nom.post();
}

QLabel *label(const QString &text, QWidget *parent) { return new QLabel(text, parent); }

}  // namespace

// Builds four group boxes and the button row inside one fixed-size layout; each field is
// reparented into its group's layout.
TOptionsForm::TOptionsForm(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("OptionsForm"));
  setWindowTitle(QStringLiteral("Настройки"));

  const auto edit = [this](const char *name) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  PrHeader = edit("PrHeader");
  PrFooter = edit("PrFooter");
  lastn = edit("lastn");
  currn = edit("currn");
  DateNum = edit("DateNum");
  edSob = edit("edSob");
  edSob->setMaxLength(50);  // NOM.S_INFO
  currn->setMaxLength(9);    // NOM.COUNTER, an INTEGER
  // Held to nine characters like the current counter, since it is written to NOM.COUNTER of row 3.
  DateNum->setMaxLength(9);
  // The last entered number is shown only; SaveValues changes it only by copying the current
  // number into row 0.
  lastn->setEnabled(false);
  // A disabled placeholder that is not kept as a member: the ranking header's date is filled in
  // elsewhere.
  auto *dateField = edit("CurrentDate");
  dateField->setText(QStringLiteral("(Текуща дата)"));
  dateField->setEnabled(false);

  auto *ranking = new QGroupBox(QStringLiteral("Класиране"), this);
  ranking->setObjectName(QStringLiteral("gbRanking"));
  auto *rl = new QGridLayout(ranking);
  rl->addWidget(label(QStringLiteral("Текст за заглавие на класирането:"), ranking), 0, 0, 1, 2);
  rl->addWidget(PrHeader, 1, 0);
  rl->addWidget(dateField, 1, 1);
  rl->addWidget(label(QStringLiteral("Текст в долната част на листа на класирането: "), ranking), 2, 0, 1, 2);
  rl->addWidget(PrFooter, 3, 0, 1, 2);
  rl->setColumnStretch(0, 1);

  auto *card = new QGroupBox(QStringLiteral("Картон"), this);
  card->setObjectName(QStringLiteral("gbCard"));
  auto *cl = new QGridLayout(card);
  cl->addWidget(label(QStringLiteral("Стартов номер на картон :"), card), 0, 0, 1, 2);
  cl->addWidget(label(QStringLiteral("Последно въведен :"), card), 1, 0);
  cl->addWidget(lastn, 1, 1);
  cl->addWidget(label(QStringLiteral("Текущ :"), card), 2, 0);
  cl->addWidget(currn, 2, 1);
  cl->addWidget(
      label(QStringLiteral("Не можете да впишете картон в картотеката при регистрация на адрес по-малко от:"), card),
      3, 0, 1, 2);
  cl->addWidget(DateNum, 4, 1);

  auto *server = new QGroupBox(QStringLiteral("Сървър"), this);
  server->setObjectName(QStringLiteral("gbServer"));
  auto *sl = new QGridLayout(server);
  sl->addWidget(label(QStringLiteral("Информация за сървъра:"), server), 0, 0, 1, 2);
  sl->addWidget(label(QStringLiteral("Собственик :"), server), 1, 0);
  sl->addWidget(edSob, 1, 1);
  sl->setColumnStretch(1, 1);

  auto *privacy = new QGroupBox(QStringLiteral("Лични данни"), this);
  privacy->setObjectName(QStringLiteral("gbPrivacy"));
  auto *pl = new QGridLayout(privacy);
  lwEraseStatuses = new QListWidget(privacy);
  lwEraseStatuses->setObjectName(QStringLiteral("lwEraseStatuses"));
  lwEraseStatuses->setMaximumHeight(110);
  edEraseYears = edit("edEraseYears");
  edEraseYears->setMaxLength(3);
  pl->addWidget(label(QStringLiteral("Състояния на напуснали картотеката семейства:"), privacy), 0, 0, 1, 2);
  pl->addWidget(lwEraseStatuses, 1, 0, 1, 2);
  pl->addWidget(label(QStringLiteral("Срок на съхранение на личните данни (години):"), privacy), 2, 0);
  pl->addWidget(edEraseYears, 2, 1);
  pl->setColumnStretch(0, 1);

  bOK = new QPushButton(QStringLiteral("ОК"), this);
  bOK->setObjectName(QStringLiteral("bOK"));
  bOK->setDefault(true);
  bCancel = new QPushButton(QStringLiteral("Отказ"), this);
  bCancel->setObjectName(QStringLiteral("bCancel"));
  // With Cancel never the default, Enter always confirms through OK.
  bCancel->setAutoDefault(false);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bOK);
  buttons->addWidget(bCancel);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(ranking);
  layout->addWidget(card);
  layout->addWidget(server);
  layout->addWidget(privacy);
  layout->addLayout(buttons);
  // The window takes its layout's size hint and cannot be resized; the heading field's minimum
  // width sets that width.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  PrHeader->setMinimumWidth(360);
}

void TOptionsForm::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  // The heading text gets the focus whenever the window is shown.
  PrHeader->setFocus();
}

bool TOptionsForm::Execute() {
  // Runs once, outside the loop, so a repeated showing does not reread NOM or the settings file.
  LoadValues();
  // A refused text brings the window back as the clerk left it.
  do {
    // Cancel, Esc or the close box end the command with nothing written.
    if (exec() != QDialog::Accepted) return false;
  } while (RefuseUnwritableTexts());
  // SaveValues checks the texts once more before it writes.
  SaveValues();
  return true;
}

void TOptionsForm::LoadValues() {
  for (QLineEdit *e : {lastn, currn, DateNum, edSob}) e->clear();
  // If row 1 is missing, this stays 0, so on save any current number other than 0 is written to
  // rows 1 and 0.
  oldCurrent_ = 0;
  zv::Query &q = DataModule1->TempQuery;
  q.close();
  // The rows are told apart by N, so a missing counter row leaves its field
  // empty instead of shifting the others.
  q.SQL = QStringList{QStringLiteral("select n, counter, s_info from nom where n in (0, 1, 3) order by n")};
  q.open();
  for (q.first(); !q.eof(); q.next()) {
    const zv::Field counter = q.fieldByName(QStringLiteral("COUNTER"));
    switch (q.fieldByName(QStringLiteral("N")).asInteger()) {
      case 0: {
        if (!counter.isNull()) lastn->setText(counter.asString());
        const zv::Field info = q.fieldByName(QStringLiteral("S_INFO"));
        if (!info.isNull()) edSob->setText(info.asString());
        break;
      }
      case 1:
        currn->setText(counter.asString());
        // SaveValues compares the typed number against this to decide whether rows 1 and 0 are
        // rewritten.
        oldCurrent_ = counter.asInteger();
        break;
      case 3: DateNum->setText(counter.asString()); break;
      default: break;
    }
  }
  q.close();
  // The owner text and the minimum years at the address are enabled only for a level that may edit
  // the installation settings.
  edSob->setEnabled(zv::CanEditInstallationSettings(accessLevel_));
  DateNum->setEnabled(zv::CanEditInstallationSettings(accessLevel_));

  const zv::ErasureSettings erasure = zv::ReadErasureSettings(DataModule1->Database, DataModule1->Transaction);
  lwEraseStatuses->clear();
  for (const zv::NomEntry &e : zv::NomEntries(QStringLiteral("STATUS"))) {
    // Each STATUS entry shows as "n - text", and its number is kept in UserRole for
    // SaveErasureSettings.
    auto *item = new QListWidgetItem(QString::number(e.n) + QStringLiteral(" - ") + e.text.trimmed(), lwEraseStatuses);
    item->setData(Qt::UserRole, e.n);
    // The cards in the register (status 1) are ranked: theirs is never a
    // status of families that left.
    item->setFlags(e.n == 1 ? Qt::ItemFlags(Qt::ItemIsUserCheckable) : (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
    item->setCheckState(erasure.statuses.contains(e.n) ? Qt::Checked : Qt::Unchecked);
  }
  // Zero or a negative count shows as an empty field, which SaveErasureSettings leaves unparsed.
  edEraseYears->setText(erasure.years > 0 ? QString::number(erasure.years) : QString());
  lwEraseStatuses->setEnabled(zv::CanErasePersonalData(accessLevel_));
  edEraseYears->setEnabled(zv::CanErasePersonalData(accessLevel_));

  const IniFile ini(SettingsFilePath());
  // Missing keys give the defaults, so a new workstation starts with the standard heading and
  // footer.
  PrHeader->setText(ini.readString(kIniUserSection, kIniPageHeader, kOptionsHeaderDefault));
  PrFooter->setText(ini.readString(kIniUserSection, kIniPageFooter, kPageFooterDefault));
}

bool TOptionsForm::RefuseUnwritableTexts() {
  // A text that the settings file or the register cannot hold is refused
  // before anything is written, naming its field.
  const std::pair<QLineEdit *, QString> texts[] = {
      {PrHeader, QStringLiteral("Текст за заглавие на класирането")},
      {PrFooter, QStringLiteral("Текст в долната част на листа на класирането")},
      {edSob, QStringLiteral("Собственик")}};
  for (const auto &[box, field] : texts) {
    // The owner text is checked only when its field can be written, since SaveValues writes it
    // only then.
    if (box == edSob && !zv::CanEditInstallationSettings(accessLevel_)) continue;
    // The first text that fails stops the check; the ones after it are not looked at.
    if (const std::optional<QString> refusal = zv::UnwritableFieldMessage(field, box->text())) {
      Dialogs::message(*refusal, QApplication::applicationName(), Dialogs::Icon::Warning);
      box->setFocus();
      // True makes Execute show the window again, with the focus on the refused field.
      return true;
    }
  }
  return false;
}

bool TOptionsForm::SaveValues() {
  // Repeats the check, so a direct call to SaveValues also writes nothing that would be refused.
  if (RefuseUnwritableTexts()) return false;
  // The texts first: an unwritable settings file is reported by name and
  // the counters are still written.
  const QString path = SettingsFilePath();
  IniFile ini(path);
  bool saved = ini.writeString(kIniUserSection, kIniPageHeader, PrHeader->text());
  // The footer's write comes first in the && so it runs even after the header's write failed;
  // saved holds both results.
  saved = ini.writeString(kIniUserSection, kIniPageFooter, PrFooter->text()) && saved;
  if (!saved) Dialogs::message(SettingsFileError(path), QApplication::applicationName(), Dialogs::Icon::Warning);

  // A refusal here stops before NOM is touched, but after the texts are already in the settings
  // file.
  if (zv::CanErasePersonalData(accessLevel_) && !SaveErasureSettings()) return false;
  zv::Table &nom = DataModule1->Nom;
  try {
    // The current number is parsed before any row is written, so a bad current number changes
    // nothing in NOM.
    const int current = wholeNumber(currn->text());
    if (current != oldCurrent_) {
      setNomField(nom, 1, QStringLiteral("COUNTER"), current);
      // Rows 1 and 0 both take the new number; changing 120 to 150 writes 150 to each.
      setNomField(nom, 0, QStringLiteral("COUNTER"), current);
      // Updated so that a second save in the same window does not rewrite the counter rows.
      oldCurrent_ = current;
      nom.open();
    }
    if (zv::CanEditInstallationSettings(accessLevel_)) {
      setNomField(nom, 0, QStringLiteral("S_INFO"), edSob->text());
      // The owner text is posted before DateNum is parsed, so a bad minimum throws with the new
      // owner text already written.
      setNomField(nom, 3, QStringLiteral("COUNTER"), wholeNumber(DateNum->text()));
      nom.open();
    }
  } catch (const std::exception &) {
    // fb::Error (a failing write, a text with no Windows-1251 form) and a
    // counter that is not a number end here alike.
    if (nom.editing()) nom.cancel();
    Dialogs::message(kBadInputMessage);
    return false;
  }
  return true;
}

bool TOptionsForm::SaveErasureSettings() {
  zv::ErasureSettings settings;
  for (int i = 0; i < lwEraseStatuses->count(); ++i)
    if (lwEraseStatuses->item(i)->checkState() == Qt::Checked)
      settings.statuses << lwEraseStatuses->item(i)->data(Qt::UserRole).toInt();
  const QString years = edEraseYears->text().trimmed();
  // An empty field keeps the years that ErasureSettings holds by default.
  if (!years.isEmpty()) {
    bool ok = false;
    settings.years = years.toInt(&ok);
    if (!ok) {
      Dialogs::message(kBadInputMessage);
      return false;
    }
  }
  // No status checked: nothing is ever erased, whatever the years say.
  if (!settings.statuses.isEmpty()) {
    // An empty refusal means the settings are accepted.
    if (const QString refusal = zv::ErasureSettingsRefusal(settings); !refusal.isEmpty()) {
      Dialogs::message(refusal, QApplication::applicationName(), Dialogs::Icon::Warning);
      return false;
    }
  }
  zv::WriteErasureSettings(DataModule1->Database, DataModule1->Transaction, settings);
  // Nom holds what was read before the write.
  DataModule1->Nom.open();
  return true;
}
