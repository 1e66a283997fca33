// Careless and hostile texts typed into every field of the card window that
// reaches the database, and into the search: each is stored and found exactly
// as typed, or refused with one message before anything is written.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QPlainTextEdit>

#include "CardWindowFixture.h"
#include "CardWidgets.h"
#include "SearchFilter.h"

// Drives the fixture's card window w and data module dm with awkward or hostile text, saves each
// card with OKClick, and reads the rows back by SQL. newCard sets the member's notes and telk box
// before AddClick, so the added row carries them, then fills the card fields and a stamped note.
// Each save is judged by the single dialog it shows. Stored values are compared after trailing
// blanks are dropped, and the name search must list only the intended card. Characters with no
// Windows-1251 form must be refused with a message naming the field, and each text box's maximum
// length is pinned.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// The holder's personal number where the card's contents do not matter; the first test gives each
// card its own number instead.
const QString kHolderEgn = egnOf(1985, 3, 10, 123);

class HostileInput : public CardWindowFixture {
 protected:
  // The card's text boxes with the column each one fills.
  std::vector<std::pair<QLineEdit *, QString>> cardBoxes() {
    // Each column is selected by this name from RGS_CARD after a save, so the name must match the
    // table's column.
    return {{w->ebAdress, "ADRESS"},   {w->ebGot, "GOT_HOUSE"}, {w->ebCheck, "CHECK_NAME"},
            {w->ebLCond, "L_CONDITIONS"}, {w->ebDeals, "DEALS"}, {w->ebAssets, "ASSETS"},
            {w->doctxt, "DOC_IDTXT"},   {w->dek_id, "LASTDEK_ID"}};
  }
  // Leaves an unsaved new card in the window; the caller saves it with OKClick.
  void newCard(int regNum, const QString &name, const QString &text, const QString &egn) {
    w->OpenCard(0, true, false);
    w->ebRegNum->setText(QString::number(regNum));
    member(name, zv::kHolder, egn);
    w->PersonNotes->setText(text);
    w->re6_telk->setText(text);
    w->AddClick();
    w->cbGroup->setCurrentIndex(1);
    w->cbsubGroup->setCurrentIndex(0);
    w->cbStatus->setCurrentIndex(1);
    w->dtAdress->setDate(kToday.addYears(-10));
    for (const auto &[box, column] : cardBoxes()) box->setText(text);
    // With an empty text the address gets a fixed street instead of staying blank.
    w->ebAdress->setText(text.isEmpty() ? QStringLiteral("ул. Роза 1") : text);
    w->mNotes->setPlainText(text);
    if (!text.isEmpty()) {
      // A stamped note added from the one-line box as well.
      w->note_txt->setText(text);
      w->add_noteClick();
    }
  }
  // Only trailing spaces are dropped, so leading blanks, tabs and line breaks must come back
  // exactly as typed.
  static QString trimmedRight(QString s) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
  }
  // The holders a name search lists, as registration numbers.
  QStringList foundByName(const QString &name) {
    zv::SearchCriteria c;
    c.nameOn = true;
    c.name = name;
    // Only the name criterion is on, and the callback answers -1 for any pair of texts.
    const zv::SearchFilter f = zv::BuildSearchFilter(c, [](const QString &, const QString &) { return -1; });
    dm->List.show(zv::SearchList(f.filter, QStringLiteral(" order by Reg_Num")));
    QStringList out;
    // Rows come in Reg_Num order, so the result can be compared with a fixed list.
    for (int r = 0; r < dm->MainQuery.recordCount(); ++r) out << dm->MainQuery.value(r, QStringLiteral("REG_NUM")).toString();
    return out;
  }
};

TEST_F(HostileInput, TextsReachingSqlAreStoredAndFoundExactlyAsTyped) {
  // 306 characters, longer than any width listed in the last test, so every box's cut is
  // exercised.
  const QString overlong = QStringLiteral("Дълъг ") + QString(300, QChar(u'щ'));
  const QString texts[] = {
      QStringLiteral("О'Брайън ''двойни'' \"кавички\""),
      QStringLiteral("'; drop table rgs_card; --"),
      QStringLiteral("100% сигурно"),
      QStringLiteral("а_б"),
      QStringLiteral("C:\\път\\\\файл \\'"),
      QStringLiteral("ред едно\nред две\r\nтри"),
      overlong,
  };
  // Each text uses two numbers, the decoy at regNum and the real card at regNum + 1: the first
  // text uses 1 and 2, the second 3 and 4. After each text there are regNum + 1 cards, which the
  // row count checks.
  int regNum = 1;
  for (const QString &text : texts) {
    SCOPED_TRACE(text.left(40).toStdString());
    Dialogs::clearShown();
    // A decoy whose name a wildcard reading of the text would also find.
    QString decoyName = QStringLiteral("Мария ") + text.left(60);
    // Wildcard characters become Ж, so a search that read %, _ or backslash as patterns would also
    // match the decoy: for "100% сигурно" the decoy is "Мария 100Ж сигурно".
    for (QChar &c : decoyName)
      if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) c = QChar(u'Ж');
    const QString name = QStringLiteral("Мария ") + text.left(60);
    // A text with none of those characters gives a decoy equal to the real name, so an unrelated
    // name keeps the holder's name unique.
    newCard(regNum, decoyName == name ? QStringLiteral("Петя Петрова") : decoyName, QStringLiteral("примамка"),
            egnOf(1960, 2, 2, regNum));
    w->OKClick();
    ASSERT_EQ(Dialogs::shown().size(), 1) << Dialogs::shown().front().text.toStdString();
    ASSERT_EQ(Dialogs::shown()[0].text, QStringLiteral("Данните са регистрирани успешно!"));
    Dialogs::clearShown();

    newCard(regNum + 1, name, text, egnOf(1985, 3, 10, regNum));
    // What each box holds: never more than its column takes.
    std::vector<std::pair<QString, QString>> expected;
    for (const auto &[box, column] : cardBoxes()) {
      // setText cuts text to maxLength, so for the long text the expected value is what the box
      // kept, not what was typed.
      EXPECT_LE(box->text().size(), box->maxLength()) << column.toStdString();
      expected.emplace_back(column, box->text());
    }
    const QString memo = zv::MemoText(w->mNotes);
    // The first line, cut to 50 characters, appears once from the memo text and once from the
    // stamped note.
    EXPECT_GE(memo.count(text.section(QLatin1Char('\n'), 0, 0).left(50)), 2);  // typed, and added as a note
    // Taken before the save so the stored person row is compared with what the member grid showed.
    const zv::MemberRow holder = w->Rows().at(0);
    w->OKClick();
    ASSERT_EQ(Dialogs::shown().size(), 1) << Dialogs::shown()[0].text.toStdString();
    ASSERT_EQ(Dialogs::shown()[0].text, QStringLiteral("Данните са регистрирани успешно!"));

    const QString where = QStringLiteral(" from RGS_CARD where REG_NUM = %1").arg(regNum + 1);
    for (const auto &[column, typed] : expected) {
      zv::Query q(dm->Database, dm->Transaction);
      q.SQL = QStringList{QStringLiteral("select ") + column + where};
      q.open();
      EXPECT_EQ(trimmedRight(q.fieldByName(column).asString()), typed) << column.toStdString();
    }
    zv::Query q(dm->Database, dm->Transaction);
    q.SQL = QStringList{QStringLiteral("select C.NOTES, P.NAME, P.NOTES as PNOTES, P.TELK_NUM from RGS_CARD C, "
                                       "RGS_PERSON P where C.CARD_ID = P.CARD_ID and C.REG_NUM = %1")
                            .arg(regNum + 1)};
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    // The notes are kept with CR LF line breaks; the memo shows LF.
    const auto lf = [](QString t) { return t.remove(QLatin1Char('\r')); };
    // Compared by containment after dropping CR on both sides, because the stored notes use CR LF.
    EXPECT_TRUE(lf(q.fieldByName(QStringLiteral("NOTES")).asString()).contains(lf(memo)));
    EXPECT_EQ(trimmedRight(q.fieldByName(QStringLiteral("NAME")).asString()), holder[zv::cellName]);
    EXPECT_EQ(trimmedRight(q.fieldByName(QStringLiteral("PNOTES")).asString()), holder[zv::cellNotes]);
    EXPECT_EQ(trimmedRight(q.fieldByName(QStringLiteral("TELK_NUM")).asString()), holder[zv::cellTelk]);
    EXPECT_EQ(own(QStringLiteral("select count(*) from RGS_CARD")).value(0).toInt(), regNum + 1);

    // The search finds the card by what was typed, and not the decoy.
    EXPECT_EQ(foundByName(holder[zv::cellName]), QStringList{QString::number(regNum + 1)});
    regNum += 2;
  }
}

TEST_F(HostileInput, CharactersWithoutAWindows1251FormAreRefusedNamingTheField) {
  const std::pair<QString, QString> texts[] = {
      {QStringLiteral("Ελληνικά"), QStringLiteral("Ε")},
      {QStringLiteral("усмивка 😀"), QStringLiteral("😀")},
      {QStringLiteral("Őz"), QStringLiteral("Ő")},
  };
  for (const auto &[text, bad] : texts) {
    SCOPED_TRACE(text.toStdString());
    for (const auto &[boxName, field] :
         std::vector<std::pair<QString, QString>>{{"ebAdress", "Адрес"}, {"ebDeals", "Сделки с недвижими имоти"},
                                                  {"mNotes", "Бележки"}}) {
      Dialogs::clearShown();
      newCard(1, QStringLiteral("Мария Иванова"), QString(), kHolderEgn);
      // Read through a committed view, so the later check shows the refused save committed
      // nothing.
      const QStringList before = committed(QStringLiteral("select count(*) from RGS_CARD"));
      if (boxName == QLatin1String("mNotes"))
        w->mNotes->setPlainText(text);
      else
        w->findChild<QLineEdit *>(boxName)->setText(text);
      w->OKClick();
      ASSERT_EQ(Dialogs::shown().size(), 1);
      EXPECT_TRUE(Dialogs::shown()[0].text.contains(QLatin1Char('"') + field + QLatin1Char('"')))
          << Dialogs::shown()[0].text.toStdString();
      EXPECT_TRUE(Dialogs::shown()[0].text.contains(bad));
      EXPECT_EQ(own(QStringLiteral("select count(*) from RGS_CARD")), QStringList{"0"});
      EXPECT_EQ(committed(QStringLiteral("select count(*) from RGS_CARD")), before);
      // The window keeps what was typed.
      if (boxName == QLatin1String("mNotes"))
        EXPECT_EQ(zv::MemoText(w->mNotes), text);
      else
        EXPECT_EQ(w->findChild<QLineEdit *>(boxName)->text(), text);
    }
    // A member's name is refused when it is added, before any row is made.
    Dialogs::clearShown();
    // A fresh card, because the loop's last card was refused and is still open with the bad text.
    w->OpenCard(0, true, false);
    member(QStringLiteral("Мария ") + text, zv::kHolder, kHolderEgn);
    w->AddClick();
    ASSERT_EQ(Dialogs::shown().size(), 1);
    EXPECT_TRUE(Dialogs::shown()[0].text.contains(QStringLiteral("\"Име\""))) << Dialogs::shown()[0].text.toStdString();
  }
}

TEST_F(HostileInput, EveryTextBoxIsNoLongerThanItsColumn) {
  const std::pair<const char *, int> widths[] = {
      {"ebAdress", 100}, {"ebGot", 100},  {"ebCheck", 100},    {"ebLCond", 150},   {"ebDeals", 150},
      {"ebAssets", 150}, {"doctxt", 25},  {"dek_id", 30},      {"FirstName", 100}, {"PersonEGN", 10},
      {"PersonNotes", 200}, {"re6_telk", 40}, {"ebRegNum", 9}, {"pr", 9},
  };
  for (const auto &[name, width] : widths) {
    auto *box = w->findChild<QLineEdit *>(QLatin1String(name));
    // A null box means no QLineEdit has that object name, and dereferencing it below would crash.
    ASSERT_NE(box, nullptr) << name;
    EXPECT_EQ(box->maxLength(), width) << name;
  }
}

}  // namespace
