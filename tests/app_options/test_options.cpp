// The Options window: the user's texts in zv.ini (Windows-1251) and the
// shared counters and heading in NOM, on a fresh register and a temporary
// profile folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "DataModule.h"
#include "Dialogs.h"
#include "EnvVar.h"
#include "IniFile.h"
#include "Options.h"
#include "TempRegister.h"

namespace {

// Each test gets a fresh register opened as SYSDBA through its own data module, and a temporary
// profile folder set as USERPROFILE so zv.ini is written there. Members are built in declaration
// order, so profile exists before userProfile reads its path, and form is built last.
class Options : public ::testing::Test {
 protected:
  TempRegister reg;
  TDataModule1 dm;
  QTemporaryDir profile;
  EnvVar userProfile{"USERPROFILE", profile.path()};
  TOptionsForm form;

  void SetUp() override {
    dm.connectTo(reg.path, QStringLiteral("SYSDBA"), QString());
    // Scripted dialogs record their text instead of waiting for a click. Clearing the record means
    // shownTexts holds only this test's messages.
    Dialogs::setScripted(true);
    Dialogs::clearShown();
  }
  // Rolling back discards anything a test wrote through the shared transaction. The connected()
  // guard skips this when SetUp's connect left nothing open.
  void TearDown() override {
    if (dm.Database.connected()) {
      dm.Transaction.rollback();
      dm.Database.disconnect();
    }
  }
  QString iniPath() const { return profile.filePath(QStringLiteral("zv.ini")); }
  QString ini(const QString &key) const { return IniFile(iniPath()).readString("User", key, QStringLiteral("<none>")); }
  // NOM row n as the server has it now (in the shared transaction).
  QVariant nom(int n, const QString &column) {
    // Reads through the form's own transaction, so values SaveValues wrote but did not commit are
    // visible. value(0, 0) is the first column of the first row.
    zv::Query q(dm.Database, dm.Transaction);
    q.SQL = QStringList{QStringLiteral("select %1 from NOM where N = %2").arg(column).arg(n)};
    q.open();
    return q.value(0, 0);
  }
  void exec(const QString &sql) { fb::execute(dm.Database, dm.Transaction, sql); }
  QStringList shownTexts() const {
    QStringList out;
    for (const Dialogs::Shown &s : Dialogs::shown()) out << s.text;
    return out;
  }
};

TEST_F(Options, ProfileWithoutSettingsFileOffersDefaultsAndTheCounters) {
  form.setAccessLevel(2);
  form.LoadValues();
  EXPECT_EQ(form.PrHeader->text(), QStringLiteral("КЛАСИРАНЕ ЗА ЖИЛИЩНО НАСТАНЯВАНЕ ОТ"));
  EXPECT_EQ(form.PrFooter->text(), QStringLiteral("Проверил:_________"));
  EXPECT_EQ(form.lastn->text(), QStringLiteral("0"));
  EXPECT_EQ(form.currn->text(), QStringLiteral("0"));
  EXPECT_EQ(form.DateNum->text(), QStringLiteral("5"));
  EXPECT_EQ(form.edSob->text(), QStringLiteral("ОБЩИНА ДОЛИНЕЦ"));
  EXPECT_FALSE(QFile::exists(iniPath()));  // reading creates nothing

  // Only level 1 enables the heading and minimum-years fields. The last-number field is disabled
  // at every level, and the current number is editable at every level.
  for (int level : {0, 1, 2, 3, 4, 6}) {
    form.setAccessLevel(level);
    form.LoadValues();
    EXPECT_EQ(form.edSob->isEnabled(), level == 1) << level;
    EXPECT_EQ(form.DateNum->isEnabled(), level == 1) << level;
    EXPECT_FALSE(form.lastn->isEnabled()) << level;
    EXPECT_TRUE(form.currn->isEnabled()) << level;
  }

  // After the first "ОК" the file holds what the window offered.
  EXPECT_TRUE(form.SaveValues());
  EXPECT_EQ(ini(QStringLiteral("pageheader")), QStringLiteral("КЛАСИРАНЕ ЗА ЖИЛИЩНО НАСТАНЯВАНЕ ОТ"));
  EXPECT_EQ(ini(QStringLiteral("pagefooter")), QStringLiteral("Проверил:_________"));
}

// The counters are written only when the current-number field differs from what LoadValues read.
// So 77 and 88, set behind the form's back, survive a save with the field unchanged.
TEST_F(Options, CurrentNumberIsWrittenToRowsOneAndZeroOnlyWhenChanged) {
  form.setAccessLevel(2);
  form.LoadValues();
  // Another workstation moves the counters meanwhile; an unchanged field
  // leaves them alone.
  exec(QStringLiteral("update NOM set COUNTER = 77 where N = 0"));
  exec(QStringLiteral("update NOM set COUNTER = 88 where N = 1"));
  EXPECT_TRUE(form.SaveValues());
  EXPECT_EQ(nom(0, "COUNTER").toInt(), 77);
  EXPECT_EQ(nom(1, "COUNTER").toInt(), 88);

  form.LoadValues();
  form.currn->setText(QStringLiteral("500"));
  EXPECT_TRUE(form.SaveValues());
  EXPECT_EQ(nom(0, "COUNTER").toInt(), 500);
  EXPECT_EQ(nom(1, "COUNTER").toInt(), 500);
  ASSERT_TRUE(dm.Nom.locate(QStringLiteral("N"), 0));  // Nom was reopened
  EXPECT_EQ(dm.Nom.fieldByName(QStringLiteral("COUNTER")).asInteger(), 500);
  EXPECT_TRUE(Dialogs::shown().isEmpty());
  form.LoadValues();
  EXPECT_EQ(form.lastn->text(), QStringLiteral("500"));
  // through the shared transaction, not yet committed
  dm.Transaction.rollback();
  // The rollback brings row 0 back to 0, so SaveValues wrote but did not commit.
  EXPECT_EQ(nom(0, "COUNTER").toInt(), 0);
}

// SaveValues writes step by step and stops at the first bad number; earlier steps stay written. At
// level 2 the texts reach zv.ini, then "abc" stops it before counter row 1, which keeps its 0.
TEST_F(Options, BadNumberKeepsWhatWasWrittenBefore) {
  // level 2: the texts are saved, then "abc" stops the counters
  form.setAccessLevel(2);
  form.LoadValues();
  form.PrHeader->setText(QStringLiteral("Заглавие Х"));
  form.currn->setText(QStringLiteral("abc"));
  EXPECT_FALSE(form.SaveValues());
  EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Грешно въведени данни")});
  EXPECT_EQ(ini(QStringLiteral("pageheader")), QStringLiteral("Заглавие Х"));
  EXPECT_EQ(ini(QStringLiteral("pagefooter")), QStringLiteral("Проверил:_________"));
  EXPECT_EQ(nom(1, "COUNTER").toInt(), 0);

  // level 1: the counters and the heading go in before the bad minimum years
  Dialogs::clearShown();
  // At level 1 the counters and the heading in row 0 are written before "пет" fails. Row 3 keeps
  // its 5 years.
  form.setAccessLevel(1);
  form.LoadValues();
  form.currn->setText(QStringLiteral("500"));
  form.edSob->setText(QStringLiteral("ОБЩИНА ТЕСТОВО"));
  form.DateNum->setText(QStringLiteral("пет"));
  EXPECT_FALSE(form.SaveValues());
  EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Грешно въведени данни")});
  EXPECT_EQ(nom(0, "COUNTER").toInt(), 500);
  EXPECT_EQ(nom(1, "COUNTER").toInt(), 500);
  EXPECT_EQ(nom(0, "S_INFO").toString(), QStringLiteral("ОБЩИНА ТЕСТОВО"));
  EXPECT_EQ(nom(3, "COUNTER").toInt(), 5);
  // After the failure the Nom dataset is no longer in edit state.
  EXPECT_FALSE(dm.Nom.editing());
}

TEST_F(Options, OnlyLevelOneWritesHeadingAndMinimumYears) {
  // Level 2 runs first. Fields set in code while disabled are still ignored there: S_INFO keeps
  // its default and row 3 keeps 5. Level 1 then writes both.
  for (int level : {2, 1}) {
    form.setAccessLevel(level);
    form.LoadValues();
    // set even where the field is disabled
    form.edSob->setText(QStringLiteral("ОБЩИНА ТЕСТОВО"));
    form.DateNum->setText(QStringLiteral("7"));
    EXPECT_TRUE(form.SaveValues()) << level;
    const bool admin = level == 1;
    EXPECT_EQ(nom(0, "S_INFO").toString(), admin ? QStringLiteral("ОБЩИНА ТЕСТОВО") : QStringLiteral("ОБЩИНА ДОЛИНЕЦ"))
        << level;
    EXPECT_EQ(nom(3, "COUNTER").toInt(), admin ? 7 : 5) << level;
  }
}

TEST_F(Options, SettingsFileIsWrittenAsWindows1251) {
  {
    // The file starts with only a lastuser key, and the save keeps it. The new keys are added to
    // the same section with CRLF line ends and a trailing blank line. Each Cyrillic letter is
    // stored as one byte, not as UTF-8.
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[User]\r\nlastuser=admin\r\n");
  }
  form.LoadValues();
  form.PrHeader->setText(QStringLiteral("Класиране 2024"));
  form.PrFooter->setText(QStringLiteral("Проверил: Ив."));
  EXPECT_TRUE(form.SaveValues());
  QFile f(iniPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray expected =
      "[User]\r\n"
      "lastuser=admin\r\n"
      "pageheader=\xCA\xEB\xE0\xF1\xE8\xF0\xE0\xED\xE5 2024\r\n"
      "pagefooter=\xCF\xF0\xEE\xE2\xE5\xF0\xE8\xEB: \xC8\xE2.\r\n"
      "\r\n";
  EXPECT_EQ(f.readAll(), expected);

  // Loading decodes those bytes back to the same texts.
  form.LoadValues();
  EXPECT_EQ(form.PrHeader->text(), QStringLiteral("Класиране 2024"));
  EXPECT_EQ(form.PrFooter->text(), QStringLiteral("Проверил: Ив."));
}

TEST_F(Options, UnwritableSettingsFileIsNamedAndTheCountersStillWritten) {
  // USERPROFILE now names a folder that does not exist, so zv.ini cannot be opened. The message
  // gives the full path, yet SaveValues returns true and the counter is still written.
  const QString missing = profile.filePath(QStringLiteral("no-such-folder"));
  userProfile.set(missing);
  form.LoadValues();
  form.currn->setText(QStringLiteral("500"));
  EXPECT_TRUE(form.SaveValues());
  EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Файлът с настройки '") + missing +
                                      QStringLiteral("/zv.ini' не може да бъде отворен или редактиран!")});
  EXPECT_EQ(nom(1, "COUNTER").toInt(), 500);
}

TEST_F(Options, OkConfirmsAndCancelWritesNothing) {
  form.setAccessLevel(2);
  // Execute runs a modal loop, and the zero-delay timer fires inside it to fill the field and
  // click. button and current are captured by value because the timer fires after answerWith has
  // returned.
  const auto answerWith = [&](QPushButton *button, const QString &current) {
    QTimer::singleShot(0, [this, button, current] {
      form.currn->setText(current);
      button->click();
    });
  };
  answerWith(form.bCancel, QStringLiteral("42"));
  // Cancel writes nothing: no settings file is created and the counter stays 0, though the field
  // held 42.
  EXPECT_FALSE(form.Execute());
  EXPECT_FALSE(QFile::exists(iniPath()));
  EXPECT_EQ(nom(1, "COUNTER").toInt(), 0);

  answerWith(form.bOK, QStringLiteral("42"));
  EXPECT_TRUE(form.Execute());
  EXPECT_TRUE(QFile::exists(iniPath()));
  EXPECT_EQ(nom(1, "COUNTER").toInt(), 42);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Настройки"));
}

}  // namespace

namespace {

TEST_F(Options, HostileTextsAreStoredExactlyOrRefusedBeforeAnythingIsWritten) {
  // Level 1 is used so that the heading text also reaches NOM. Quote marks, SQL-like text, and
  // percent, underscore and backslash must come back unchanged from both zv.ini and S_INFO.
  form.setAccessLevel(1);
  const QString texts[] = {QStringLiteral("О'Брайън \"ООД\""), QStringLiteral("'; drop table rgs_card; --"),
                           QStringLiteral("100% _ \\ край")};
  for (const QString &text : texts) {
    SCOPED_TRACE(text.toStdString());
    form.LoadValues();
    form.PrHeader->setText(text);
    form.edSob->setText(text);
    EXPECT_TRUE(form.SaveValues());
    EXPECT_EQ(ini(QStringLiteral("pageheader")), text);
    EXPECT_EQ(nom(0, "S_INFO").toString(), text);
  }
  // No Windows-1251 form: one message naming the field; nothing written.
  const QString kept = texts[2];
  for (QLineEdit *box : {form.PrHeader, form.PrFooter, form.edSob}) {
    Dialogs::clearShown();
    form.LoadValues();
    // Counter 77 shows that a text with no Windows-1251 form stops the save before even the
    // counters are written. The field keeps the refused text so the user can correct it.
    form.currn->setText(QStringLiteral("77"));
    box->setText(QStringLiteral("Ωμέγα"));
    EXPECT_FALSE(form.SaveValues());
    ASSERT_EQ(Dialogs::shown().size(), 1);
    EXPECT_TRUE(Dialogs::shown()[0].text.startsWith(QStringLiteral("Полето \""))) << Dialogs::shown()[0].text.toStdString();
    EXPECT_EQ(box->text(), QStringLiteral("Ωμέγα"));
    EXPECT_EQ(ini(QStringLiteral("pageheader")), kept);
    EXPECT_EQ(nom(0, "S_INFO").toString(), kept);
    EXPECT_NE(nom(1, "COUNTER").toInt(), 77);
  }
}

}  // namespace
