// zv-admin export and zv-admin certificate, run as the administrator runs
// them, their files read back.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include "AddCard.h"
#include "AdminRun.h"
#include "Readers.h"
#include "TempRegister.h"

namespace {

// zv-admin with its leak check left off in the sanitizer build: with some
// argument texts the leak checker's own thread crashes while it walks the
// threads' dynamic TLS at exit (glibc 2.36, the compiler's runtime), failing
// the run for nothing the program did. The writers and the certificate are
// leak-checked in process by the other tests.
AdminRun adminNoLeakCheck(const QStringList &args) {
  // When ASAN_OPTIONS is not set, nothing is added, and the run gets the same empty input and
  // default AdminEnv as any other admin call.
  AdminEnv env;
  if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
    env.add.insert(QStringLiteral("ASAN_OPTIONS"),
                   qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0"));
  return admin(args, QByteArray(), env);
}

// Expected texts are turned into Windows-1251 bytes so that the comparisons with the export files
// check the encoding as well as the words.
QByteArray cp1251(const QString &s) {
  QStringEncoder enc("windows-1251");
  return enc.encode(s);
}

// Every test starts from a fresh temporary register and a fresh output folder, and both go away
// with the fixture.
class AdminTest : public ::testing::Test {
 protected:
  TempRegister reg;
  QTemporaryDir dir;
  void SetUp() override {
    // Card 12 is added before card 7, so any export that lists 7 first shows ordering by number
    // rather than by insertion.
    addCard(reg.path, 12, QStringLiteral("Иван Петров"), QStringLiteral("ул. Шипка 5"), QStringLiteral("15.06.2024 10:30:00"));
    // Card 7 stores a null group date and has a second member, Дете, whose PERSON_TYPE is 3.
    addCard(reg.path, 7, QStringLiteral("Мария Стоянова"), QStringLiteral("ул. Гурко 1"), QString(), 2, 1,
            {QStringLiteral("Дете")});
  }
  QString out(const QString &name) const { return dir.filePath(name); }
  // Runs zv-admin export on the fixture's register. The extra arguments are appended after --out,
  // so each test adds its own columns, delimiter, criteria or layout options.
  AdminRun exportList(const QString &type, const QString &file, const QStringList &more = {}) {
    return adminNoLeakCheck(QStringList{QStringLiteral("export"), QStringLiteral("--database"), reg.path,
                                        QStringLiteral("--type"), type, QStringLiteral("--out"), file} +
                            more);
  }
};


}  // namespace

TEST_F(AdminTest, TextExportHasTheGridsColumnsAndTexts) {
  const QString file = out(QStringLiteral("list.txt"));
  const AdminRun r = exportList(QStringLiteral("txt"), file);
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.isEmpty());
  const QString header = QStringLiteral(
      "Рег.номер|Рег.дата|Име|ЕГН|Адрес|Адр.Рег.Дата|Статус|Група|от дата|Подгрупа|Деца до 18г|"
      "Данни за последно класиране|Процент на инвалидност|Валидно до|Експертно решение на ТЕЛК|номер на заявление|"
      "Номер на последно подадена декларация|дата на последно подадена декларация|номер на протокол");
  // holders in registration-number order; texts and lookups without the
  // blanks that pad their columns, dates with their time when one is stored
  const auto row = [](const QString &regNum, const QString &name, const QString &address, const QString &groupDate) {
    // Nineteen fields, one per header caption, and the empty strings are columns these cards leave
    // blank. The registration date, EGN and number of children follow from addCard. The status,
    // group and subgroup texts are what its STATUS 1, GROUP1 2 and GRUPA 1 are expected to show.
    return QStringList{regNum, QStringLiteral("01.02.2003"), name, QStringLiteral("0101010007"),
                       address, QString(), QStringLiteral("Вписан в картотеката"),
                       QStringLiteral("2 - Живеещи в негодни за обитаване помещения"), groupDate,
                       QStringLiteral("Самотен родител"), QStringLiteral("2"), QString(), QString(),
                       QString(), QString(), QString(), QString(), QString(), QString()}
        .join(QLatin1Char('|'));
  };
  // Card 7 comes first even though it was added second, it has an empty group date, and every line
  // ends in CR LF, the last one included.
  const QString expected = header + QStringLiteral("\r\n") +
                           row(QStringLiteral("7"), QStringLiteral("Мария Стоянова"), QStringLiteral("ул. Гурко 1"), QString()) +
                           QStringLiteral("\r\n") +
                           row(QStringLiteral("12"), QStringLiteral("Иван Петров"), QStringLiteral("ул. Шипка 5"),
                               QStringLiteral("15.06.2024 10:30:00")) +
                           QStringLiteral("\r\n");
  // Compared as raw bytes, so the line ends and the Windows-1251 encoding are checked along with
  // the text.
  EXPECT_EQ(readers::fileBytes(file), cp1251(expected));

  // chosen captions in the order given, the number column included; no delimiter
  const AdminRun c = exportList(QStringLiteral("txt"), file,
                                    {QStringLiteral("--columns"), QStringLiteral("Рег.номер,  №,ЕГН"),
                                     QStringLiteral("--delimiter"), QString()});
  ASSERT_EQ(c.code, 0) << c.err.toStdString();
  // With an empty delimiter the fields run together. Card 7 in row 1 gives "7", "1" and the EGN,
  // which make 710101010007, and card 12 in row 2 gives 1220101010007.
  EXPECT_EQ(readers::fileBytes(file), cp1251(QStringLiteral("Рег.номер  №ЕГН\r\n710101010007\r\n1220101010007\r\n")));
}

TEST_F(AdminTest, SearchCriteriaNarrowTheList) {
  const QString file = out(QStringLiteral("found.txt"));
  struct Case {
    QStringList criteria;
    QString expected;  // the rows' numbers and names
  };
  // Each case adds its criteria to a two-column selection with no delimiter. The expected text is
  // the data lines trimmed and joined with '|', so an empty string means only the header came
  // back.
  const QList<Case> cases = {
      {{QStringLiteral("--regnum"), QStringLiteral("12")}, QStringLiteral("12Иван Петров")},
      // a name search lists every member whose name matches, holder or not
      {{QStringLiteral("--name"), QStringLiteral("Дете")}, QStringLiteral("7Дете")},
      {{QStringLiteral("--regdate"), QStringLiteral("01.01.2003"), QStringLiteral("31.12.2003"),
        QStringLiteral("--group"), QStringLiteral("2 - Живеещи в негодни за обитаване помещения")},
       QStringLiteral("7Мария Стоянова|12Иван Петров")},
      {{QStringLiteral("--regdate"), QStringLiteral("01.01.2010"), QStringLiteral("31.12.2010")}, QString()},
  };
  for (const Case &c : cases) {
    const AdminRun r = exportList(QStringLiteral("txt"), file,
                                      QStringList{QStringLiteral("--columns"), QStringLiteral("Рег.номер,Име"),
                                                  QStringLiteral("--delimiter"), QString()} +
                                          c.criteria);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QStringDecoder dec("windows-1251");
    const QString text = dec.decode(readers::fileBytes(file));
    // SkipEmptyParts drops the empty piece after the final CR LF, which leaves the header plus one
    // entry per listed row.
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("Рег.номерИме"));
    // Trimming takes away any blanks at the ends of a line, so only the numbers and names are
    // compared.
    for (QString &l : lines) l = l.trimmed();
    EXPECT_EQ(lines.join(QLatin1Char('|')), c.expected) << c.criteria.join(' ').toStdString();
  }
  // A date range given as words instead of dd.MM.yyyy dates ends with exit code 2.
  EXPECT_EQ(exportList(QStringLiteral("txt"), file, {QStringLiteral("--regdate"), QStringLiteral("вчера"),
                                                     QStringLiteral("днес")})
                .code,
            2);
  // A registration number and a name given together also end with code 2.
  EXPECT_EQ(exportList(QStringLiteral("txt"), file, {QStringLiteral("--regnum"), QStringLiteral("7"),
                                                     QStringLiteral("--name"), QStringLiteral("Мария")})
                .code,
            2);
}

TEST_F(AdminTest, BadArgumentsAndNoColumns) {
  const QString file = out(QStringLiteral("x.txt"));
  struct Case {
    QStringList args;
    int code;
  };
  // Code 2 is expected for an unknown caption, a caption named twice, a font size of 7 and an
  // unknown option. An empty column list is accepted as an argument but leaves nothing to print,
  // and it ends with 1.
  const QList<Case> cases = {
      {{QStringLiteral("--columns"), QStringLiteral("Име,Няма такава")}, 2},
      {{QStringLiteral("--columns"), QStringLiteral("Име,Име")}, 2},
      {{QStringLiteral("--font-size"), QStringLiteral("7")}, 2},
      {{QStringLiteral("--bogus"), QStringLiteral("1")}, 2},
      {{QStringLiteral("--columns"), QString()}, 1},  // nothing ticked
  };
  for (const Case &c : cases) {
    const AdminRun r = exportList(QStringLiteral("txt"), file, c.args);
    EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
    // Every case writes to the same path, so a file left behind by any earlier case would also
    // fail this check.
    EXPECT_FALSE(QFile::exists(file));
  }
  // For xls the empty selection explains itself on the error output.
  EXPECT_TRUE(exportList(QStringLiteral("xls"), file, {QStringLiteral("--columns"), QString()})
                  .err.contains(QStringLiteral("Няма избрани колони за извеждане !")));
  // pdf is not accepted as an export type.
  EXPECT_EQ(exportList(QStringLiteral("pdf"), file).code, 2);
}

TEST_F(AdminTest, WorkbookTitleAndLayout) {
  const QString file = out(QStringLiteral("list.xls"));
  ASSERT_EQ(exportList(QStringLiteral("xls"), file, {QStringLiteral("--font-size"), QStringLiteral("9")}).code, 0);
  QJsonArray rows = readers::readXls(file).value("sheets").toArray()[0].toObject().value("rows").toArray();
  // Title, one more row, the header, then the two cards. The header at index 2 carries all 19
  // columns, and card 7 is the first row after it.
  ASSERT_EQ(rows.size(), 1 + 1 + 1 + 2);
  EXPECT_EQ(rows[0].toArray()[0].toString(),
            QStringLiteral("Списък на картотеката - ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
  EXPECT_EQ(rows[2].toArray().size(), 19);
  EXPECT_EQ(rows[3].toArray()[0].toString(), QStringLiteral("7"));

  struct Case {
    QString title;
    int headerRow;
  };
  // The header sits one row below the title lines. An empty title puts it at index 1, and a
  // three-line title puts it at 4. After it come the two cards, one more row and the footer "Край"
  // last.
  for (const Case &c : QList<Case>{{QString(), 1}, {QStringLiteral("едно\nдве\nтри"), 4}}) {
    ASSERT_EQ(exportList(QStringLiteral("xls"), file,
                         {QStringLiteral("--title"), c.title, QStringLiteral("--footer"), QStringLiteral("Край"),
                          QStringLiteral("--columns"), QStringLiteral("Име")})
                  .code,
              0);
    rows = readers::readXls(file).value("sheets").toArray()[0].toObject().value("rows").toArray();
    ASSERT_EQ(rows.size(), c.headerRow + 1 + 2 + 2);
    EXPECT_EQ(rows[c.headerRow].toArray()[0].toString(), QStringLiteral("Име"));
    // The first data row under the header is card 7's holder.
    EXPECT_EQ(rows[c.headerRow + 1].toArray()[0].toString().trimmed(), QStringLiteral("Мария Стоянова"));
    EXPECT_EQ(rows.last().toArray()[0].toString(), QStringLiteral("Край"));
  }
}

TEST_F(AdminTest, DocumentInTheOrientationChosen) {
  const QString wide = out(QStringLiteral("wide.doc"));
  const QString tall = out(QStringLiteral("tall.doc"));
  // With both orientation flags given, the page is expected to come out landscape, as checked
  // below.
  ASSERT_EQ(exportList(QStringLiteral("doc"), wide, {QStringLiteral("--portrait"), QStringLiteral("--landscape")}).code,
            0);
  ASSERT_EQ(exportList(QStringLiteral("doc"), tall, {QStringLiteral("--portrait"), QStringLiteral("--title"),
                                                     QStringLiteral("Справка"), QStringLiteral("--columns"),
                                                     QStringLiteral("Рег.номер,Име,Адрес")})
                .code,
            0);
  const QString pdfs = out(QStringLiteral("pdf"));
  QDir().mkpath(pdfs);
  // One conversion call puts both PDFs into the pdf folder under their base names, so wide.doc
  // becomes pdf/wide.pdf.
  ASSERT_TRUE(readers::officeConvert({wide, tall}, QStringLiteral("pdf"), pdfs));
  const auto landscape = [](const QString &pdf) {
    const QString info = QString::fromUtf8(readers::run(QStringLiteral("pdfinfo"), {pdf}).out);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    return m.captured(1).toDouble() > m.captured(2).toDouble();
  };
  EXPECT_TRUE(landscape(pdfs + QStringLiteral("/wide.pdf")));
  EXPECT_FALSE(landscape(pdfs + QStringLiteral("/tall.pdf")));
  const QString text = readers::pdfText(pdfs + QStringLiteral("/tall.pdf"));
  EXPECT_TRUE(text.contains(QStringLiteral("Справка")));
  EXPECT_GE(text.indexOf(QStringLiteral("Мария Стоянова")), 0) << text.toStdString();
  // The check above makes sure the name is found, so a missing name cannot pass here as -1 before
  // Иван Петров's index.
  EXPECT_LT(text.indexOf(QStringLiteral("Мария Стоянова")), text.indexOf(QStringLiteral("Иван Петров")));
  // all nineteen columns keep to the landscape page
  const QString wideText = readers::pdfText(pdfs + QStringLiteral("/wide.pdf"));
  // Fragments from the first and last captions and from values of columns spread along the row, so
  // a cut-off column would drop one of them.
  for (const QString &w : {QStringLiteral("Рег."), QStringLiteral("проток"), QStringLiteral("0101010007"),
                           QStringLiteral("01.02.2003"), QStringLiteral("15.06.2024")})
    EXPECT_TRUE(wideText.contains(w)) << w.toStdString() << "\n" << wideText.toStdString();
}

TEST_F(AdminTest, CertificateOfOneCard) {
  const QString pdf = out(QStringLiteral("c.pdf"));
  // Asks for card 7, whose card also holds the member Дете.
  AdminRun r = adminNoLeakCheck({QStringLiteral("certificate"), QStringLiteral("--database"), reg.path,
                                 QStringLiteral("--regnum"), QStringLiteral("7"), QStringLiteral("--pdf"), pdf});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QString text = readers::pdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("ОБЩИНА ДОЛИНЕЦ")));
  EXPECT_TRUE(text.contains(QStringLiteral("Мария Стоянова")));
  EXPECT_FALSE(text.contains(QStringLiteral("Дете")));  // the holder's row only
  // One card gives one certificate, so the signature line appears exactly once.
  EXPECT_EQ(text.count(QStringLiteral("Гл.Специалист:")), 1);
  // The date of issue is the day of the run.
  EXPECT_TRUE(text.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));

  const QString none = out(QStringLiteral("none.pdf"));
  r = adminNoLeakCheck({QStringLiteral("certificate"), QStringLiteral("--database"), reg.path,
                        QStringLiteral("--regnum"), QStringLiteral("99"), QStringLiteral("--pdf"), none});
  EXPECT_EQ(r.code, 1);
  // The message is compared exactly as printed, trailing newline included.
  EXPECT_EQ(r.err, QStringLiteral("Не същетсвува запис с този регистрационен номер\n"));
  // A failed lookup leaves no PDF behind.
  EXPECT_FALSE(QFile::exists(none));
  // A registration number that is not a number is an argument error with code 2, unlike an unknown
  // number, which ends with 1.
  EXPECT_EQ(adminNoLeakCheck({QStringLiteral("certificate"), QStringLiteral("--database"), reg.path,
                              QStringLiteral("--regnum"), QStringLiteral("седем"), QStringLiteral("--pdf"), none})
                .code,
            2);
}
