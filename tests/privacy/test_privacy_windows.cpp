// The windows of the person's report and of the erasure, driven as a clerk
// drives them, the dialog facade answering.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "../documents/Readers.h"
#include "Dialogs.h"
#include "ErasureForm.h"
#include "PersonReportForm.h"
#include "PrivacyFixture.h"

namespace {

// Three committed cards: card 1 holds the person with number 8001150000; card 2, dated 01.02.2010,
// holds another person and the same number again with a last argument of 4; card 3, dated
// 01.02.2023, has no person added. Cards 2 and 3 share the second argument 4, the state later
// chosen in the erasure settings, so only their dates decide which one gets listed.
class PrivacyWindows : public PrivacyFixture {
 protected:
  // commit() is needed because the tests read results through committedValues, which sees only
  // what another connection would see.
  void SetUp() override {
    PrivacyFixture::SetUp();
    const int a = addCard(1, 1);
    addPerson(a, QStringLiteral("ИВАН ПЕТРОВ"), QStringLiteral("8001150000"));
    const int b = addCard(2, 4, QStringLiteral("01.02.2010"));
    addPerson(b, QStringLiteral("ГЕОРГИ ИВАНОВ"), QStringLiteral("5001010002"));
    addPerson(b, QStringLiteral("ИВАН ПЕТРОВ"), QStringLiteral("8001150000"), 4);
    addCard(3, 4, QStringLiteral("01.02.2023"));
    commit();
  }
};

// An unknown number ends in one message and leaves the PDF button off. A known number lists every
// card it appears on, logs the lookup, and saves a PDF to the path the dialog facade answers.
TEST_F(PrivacyWindows, PersonReportShowsRecordsAndSaves) {
  TPersonReportForm w;
  EXPECT_FALSE(w.bPdf->isEnabled());
  w.ebEgn->setText(QStringLiteral("0000000000"));
  w.ShowClick();
  // The failed lookup raises exactly one message through the Dialogs facade.
  ASSERT_EQ(Dialogs::shown().size(), 1);
  EXPECT_EQ(Dialogs::shown()[0].text, QStringLiteral("Няма лице с ЕГН 0000000000 в картотеката"));
  EXPECT_FALSE(w.bPdf->isEnabled());

  w.ebEgn->setText(QStringLiteral("8001150000"));
  w.ShowClick();
  // The number is on card 1 and on card 2, so the text must name both cards.
  const QString shown = w.Report->toPlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("Картон с регистрационен номер 1"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("Картон с регистрационен номер 2"))) << shown.toStdString();
  // Shown: recorded on both cards and kept.
  EXPECT_EQ(committedValues(reg.path, QStringLiteral("select count(*) from INF_LOG")).value(0).value(0), 2);

  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  // The queued path answers the save-file question that PdfClick asks.
  Dialogs::queueAnswer(pdf);
  w.PdfClick();
  EXPECT_TRUE(readers::pdfText(pdf).contains(QStringLiteral("Справка за лице с ЕГН 8001150000")));
}

// With no settings the list stays empty. With settings, only card 2 qualifies. A refusal erases
// nothing; a confirmation asks, reports, commits and reloads.
TEST_F(PrivacyWindows, ErasureListsAsksAndErases) {
  TErasureForm w;
  w.LoadList();
  EXPECT_EQ(w.Cards->rowCount(), 0);
  EXPECT_FALSE(w.bErase->isEnabled());
  EXPECT_EQ(w.lbSettings->text(), QStringLiteral("Не са избрани състояния и срок на съхранение (Настройки)."));

  // States {4} and a term of 5: card 2 (2010) qualifies and card 3 (2023) does not.
  zv::WriteErasureSettings(dm->Database, dm->Transaction, {{4}, 5});
  w.LoadList();
  ASSERT_EQ(w.Cards->rowCount(), 1);
  EXPECT_EQ(w.Cards->item(0, 0)->text(), QStringLiteral("2"));
  EXPECT_EQ(w.Cards->item(0, 1)->text(), QStringLiteral("Изваден от картотеката"));
  EXPECT_EQ(w.Cards->item(0, 2)->text(), QStringLiteral("01.02.2010"));
  EXPECT_EQ(w.lbCount->text(), QStringLiteral("За заличаване: 1"));

  Dialogs::queueAnswer(false);
  w.EraseClick();
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from ERASED_CARDS")), 0);
  // Cleared, so that the confirmed run's question and report sit at indexes 0 and 1.
  Dialogs::clearShown();
  Dialogs::queueAnswer(true);
  w.EraseClick();
  ASSERT_EQ(Dialogs::shown().size(), 2);
  EXPECT_EQ(Dialogs::shown()[0].text, QStringLiteral("Да бъдат ли заличени личните данни по 1 картона?"));
  EXPECT_EQ(Dialogs::shown()[1].text, QStringLiteral("Заличени: 1"));
  EXPECT_EQ(committedValues(reg.path, QStringLiteral("select count(*) from ERASED_CARDS")).value(0).value(0), 1);
  // The erased card is gone from the grid, so the window reloads the list after erasing.
  EXPECT_EQ(w.Cards->rowCount(), 0);
}

}  // namespace
