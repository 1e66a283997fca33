// zv-admin lbd, lbd-names and the demo's population file, run as a clerk's
// administrator runs them.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>

#include "AdminRun.h"
#include "PopulationFile.h"
#include "TempRegister.h"

namespace {

// Runs the command-line administrator tool against population files written to a temporary place
// and checks its printed output and exit codes. The lbd command prints the seven boxes of the
// check window for one EGN. The lbd-names command lists the members whose stored name differs from
// the register's. The demo command fills a temporary register and writes a population file for its
// people. Each run gets the population file's path through adminWithPopulation, so a path with no
// file behind it is how these tests reach a register that cannot be read.
TEST(AdminLbd, PrintsTheCheckWindowsBoxes) {
  PopulationFile pop;
  // With empty middle and last names the Name box still joins all three parts with spaces, so it
  // reads the first name followed by two spaces.
  Person maria = named(QStringLiteral("7501020018"), QStringLiteral("Мария"), QString(), QString());
  maria.insert({{QStringLiteral("PAddrPopulatedPlace"), QStringLiteral("Долинец")},
                {QStringLiteral("PAddrStreet"), QStringLiteral("Рила")},
                {QStringLiteral("PAddrNumber"), QStringLiteral("5")},
                {QStringLiteral("PAddrFloor"), QStringLiteral("3")},
                {QStringLiteral("PAddrDate"), QStringLiteral("20050201")},
                {QStringLiteral("IdDocNumber"), QStringLiteral("640123456")},
                {QStringLiteral("IdDocDate"), QStringLiteral("20190304")},
                {QStringLiteral("IdDocRDVR"), QStringLiteral("Долинец")}});
  pop.write({maria});

  AdminRun r = adminWithPopulation({QStringLiteral("lbd"), QStringLiteral("7501020018")}, pop.path);
  EXPECT_EQ(r.code, 0);
  // Each box is composed as in the window. PAddrDate 20050201 prints as 01.02.2005. The absent
  // current address composes to two spaces. The identity card has no issuing office, so it leaves
  // a double space before РДВР-Долинец and a trailing space where the empty place would be.
  EXPECT_EQ(r.out, QStringLiteral("Name\tМария  \n"
                                  "EGN\t7501020018\n"
                                  "Address1\tДолинец Рила 5 ет.3\n"
                                  "AddrReg1\t01.02.2005\n"
                                  "Address2\t  \n"
                                  "AddrReg2\t\n"
                                  "IDInfo\t№640123456 от 04.03.2019,издаден от  РДВР-Долинец \n"));

  // An EGN that is absent from a readable file gives exit code 1 with its own message, distinct
  // from the unreachable register checked next.
  r = adminWithPopulation({QStringLiteral("lbd"), QStringLiteral("1111111111")}, pop.path);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, QStringLiteral("Лице с това ЕГН не фигурира в Локална База Данни\n"));

  // A path with no file behind it is reported as no connection to the register.
  r = adminWithPopulation({QStringLiteral("lbd"), QStringLiteral("7501020018")},
                          pop.dir.filePath(QStringLiteral("none.tsv")));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, QStringLiteral("НЯМА ВРЪЗКА С ЛБД!\n"));

  // Leaving out the EGN is a usage error, exit code 2.
  EXPECT_EQ(adminWithPopulation({QStringLiteral("lbd")}, pop.path).code, 2);

  // A data line with a field too many or too few would shift every later
  // column: the whole file is refused, and the first bad line named.
  for (const QByteArray &bad : {QByteArray("EGN\tFirstName\tLastName\n7501020018\tМария\tИванова\n"
                                           "7501020019\tИван\n7501020020\tПетър\tПетров\n"),
                                QByteArray("EGN\tFirstName\r\n7501020018\tМария\r\n\r\n7501020019\tИван\tИванов\r\n")}) {
    pop.writeRaw(bad);
    r = adminWithPopulation({QStringLiteral("lbd"), QStringLiteral("7501020018")}, pop.path);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, QStringLiteral("НЯМА ВРЪЗКА С ЛБД!\n"));
    EXPECT_TRUE(r.err.contains(QRegularExpression(QStringLiteral(": line [34] has [23] fields, the first line names [23]\n$"))))
        << r.err.toStdString();
  }
  // Blank lines and a header-wide line read as before.
  pop.writeRaw("EGN\tFirstName\n\n7501020018\tМария\n");
  // Exit code 0 here shows that the refusal above comes from the field count alone, not from blank
  // lines or a two-field header.
  EXPECT_EQ(adminWithPopulation({QStringLiteral("lbd"), QStringLiteral("7501020018")}, pop.path).code, 0);
}

// Register rows are inserted through a separate Elsewhere connection and committed before its
// block ends, so the administrator run reads them from the register file.
TEST(AdminLbd, NamesThatDifferInTableOrder) {
  TempRegister reg;
  PopulationFile pop;
  {
    Elsewhere other(reg.path);
    for (const auto &[name, egn] : QList<std::pair<QString, QString>>{
             {QStringLiteral("Иван Петров Иванов"), QStringLiteral("7501020018")},
             {QStringLiteral("иван петров иванов"), QStringLiteral("7502030027")},
             {QStringLiteral("Гергана"), QStringLiteral("7503040036")},
             {QStringLiteral("Петър Петров"), QStringLiteral("7502030027")}})
      other.run(QStringLiteral("insert into RGS_PERSON (NAME, EGN, PERSON_TYPE) values (?, ?, 0)"), {name, egn});
    other.commit();
  }
  const QStringList args{QStringLiteral("lbd-names"), QStringLiteral("--database"), reg.path};
  pop.write({named(QStringLiteral("7501020018"), QStringLiteral("Иван"), QStringLiteral("Петров"),
                   QStringLiteral("Иванов")),
             named(QStringLiteral("7502030027"), QStringLiteral("Иван"), QStringLiteral("Петров"),
                   QStringLiteral("Иванов")),
             named(QStringLiteral("7503040036"), QStringLiteral("Гергана"), QString(), QStringLiteral("Ек"))});
  AdminRun r = adminWithPopulation(args, pop.path);
  EXPECT_EQ(r.code, 0);
  // Matching is by EGN. 7501020018 holds exactly the register's name and is left out. The
  // lower-case name differs, Гергана differs from Гергана  Ек, and Петър Петров shares 7502030027
  // with the register's Иван Петров Иванов. Rows follow insertion order, so the second row for
  // 7502030027 comes last, after Гергана.
  EXPECT_EQ(r.out, QStringLiteral("1\t7502030027\tиван петров иванов\tИван Петров Иванов\n"
                                  "2\t7503040036\tГергана\tГергана  Ек\n"
                                  "3\t7502030027\tПетър Петров\tИван Петров Иванов\n"));

  pop.write({named(QStringLiteral("7501020018"), QStringLiteral("Иван"), QStringLiteral("Петров"),
                   QStringLiteral("Иванов"))});
  r = adminWithPopulation(args, pop.path);
  EXPECT_EQ(r.code, 0);
  // When no stored name differs, the run still succeeds with code 0 and prints only this line.
  EXPECT_EQ(r.out, QStringLiteral("Не са намерени никакви съвпадащи ЕГН-та с различаващи се имена от ЛБД\n"));

  // An unreachable register gives code 1 for lbd-names just as for lbd.
  r = adminWithPopulation(args, pop.dir.filePath(QStringLiteral("none.tsv")));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, QStringLiteral("НЯМА ВРЪЗКА С ЛБД!\n"));
}

// The demo's last line gives the member count, the population file's path, the persons written and
// how many names were altered. The bounds below require it to leave out some members but fewer
// than a tenth, and to alter some names but fewer than a tenth of the persons.
TEST(AdminLbd, DemoWritesAPopulationFileForItsPeople) {
  TempRegister reg;
  PopulationFile pop;
  const AdminRun demo = adminWithPopulation({QStringLiteral("demo"), QStringLiteral("--database"), reg.path,
                                             QStringLiteral("--cards"), QStringLiteral("150"), QStringLiteral("--seed"),
                                             QStringLiteral("4")},
                                            pop.path);
  ASSERT_EQ(demo.code, 0) << demo.out.toStdString();
  const QRegularExpression line(QStringLiteral("members (\\d+).*\\npopulation register (.+), persons (\\d+), "
                                               "names differing (\\d+)\\n$"));
  const QRegularExpressionMatch m = line.match(demo.out);
  ASSERT_TRUE(m.hasMatch()) << demo.out.toStdString();
  EXPECT_EQ(m.captured(2), pop.path);
  const int members = m.captured(1).toInt(), persons = m.captured(3).toInt(), differing = m.captured(4).toInt();
  EXPECT_LT(persons, members) << "some members are missing";
  EXPECT_GT(persons, members * 9 / 10);
  EXPECT_GT(differing, 0);
  EXPECT_LT(differing, persons / 10);

  // names and identity documents: the owner's only
  EXPECT_EQ(QFileInfo(pop.path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QFile f(pop.path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Empty lines are dropped by the split, so the list holds the header plus one line per person.
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), persons + 1);
  const QStringList header = lines.first().split(QLatin1Char('\t'));
  // The header is EGN followed by every TPersonInfo key in order.
  EXPECT_EQ(header, QStringList{QStringLiteral("EGN")} + TPersonInfo::Keys());
  // The identity-card column is located by its name, so the check does not depend on where it sits
  // among the keys.
  const qsizetype idAt = header.indexOf(QStringLiteral("IdDocNumber"));
  int withoutCard = 0;
  for (const QString &l : lines.mid(1)) {
    const QStringList cells = l.split(QLatin1Char('\t'));
    // ASSERT stops the test before cells[idAt] could be read from a short line.
    ASSERT_EQ(cells.size(), header.size()) << l.toStdString();
    if (cells[idAt].isEmpty()) ++withoutCard;
  }
  EXPECT_GT(withoutCard, 0);
  // Some persons, but fewer than half, have no identity-card number, so the file mixes people with
  // and without a card.
  EXPECT_LT(withoutCard, persons / 2);

  // The comparison lists exactly the names the demo made differ.
  const AdminRun names =
      adminWithPopulation({QStringLiteral("lbd-names"), QStringLiteral("--database"), reg.path}, pop.path);
  EXPECT_EQ(names.code, 0);
  // The no-difference message is also one line, so a count of zero would not match here; differing
  // is already required to be above zero.
  EXPECT_EQ(names.out.count(QLatin1Char('\n')), differing) << names.out.toStdString();
}

}  // namespace
