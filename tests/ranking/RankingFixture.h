#pragma once
// A register with a logged-in main window, and small cards to rank, for the
// ranking tests. The clock is pinned so that points and ranking lines are
// the same on any day.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include "Dialogs.h"
#include "Klas.h"
#include "MainWindowFixture.h"
#include "Modal.h"
#include "Print.h"

namespace rankingtest {

inline const QDateTime kNowDt(QDate(2026, 6, 15), QTime(10, 0), Qt::UTC);
inline QDate kToday() { return kNowDt.date(); }
// A registration or group date `years` before the pinned day.
inline zv::TDate yearsAgo(int years, int days = 0) { return zv::fromQDate(kToday().addYears(-years).addDays(-days)); }

// Fails the test when a modal window comes up, and closes it.
class NoModal {
 public:
  NoModal() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget *w = QApplication::activeModalWidget()) {
        seen_ = true;
        w->close();
      }
    });
    timer_.start(20);
  }
  ~NoModal() { EXPECT_FALSE(seen_) << "a modal window was shown"; }

 private:
  QTimer timer_;
  bool seen_ = false;
};

// The text pdftotext reads from a PDF file, laid out as on the page.
inline QString pdfText(const QString &path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The size line of pdfinfo, e.g. "841.89 x 595.276 pts (A4)".
inline QString pdfPageSize(const QString &path) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {path});
  EXPECT_TRUE(p.waitForFinished(30000));
  for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("Page size:"))) return line.mid(10).simplified();
  return QString();
}

// Runs of blanks as one blank: pdftotext lays out by position.
inline QString squeezed(const QString &s) { return s.simplified(); }

class RankingFixture : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    zv::setNow(kNowDt);
    PrintForm() = TPrintForm{};
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    PrintForm() = TPrintForm{};
  }

  // The data module alone, connected.
  void connect() {
    dm = std::make_unique<TDataModule1>();
    dm->connectTo(reg.path, QStringLiteral("SYSDBA"), QString());
  }

  // A main window after the start of work of a user with this role.
  void startAs(const QString &role) {
    addUser(QStringLiteral("clerk"), QStringLiteral("Мария Петрова"), role);
    startWork(QStringLiteral("Мария Петрова"), QStringLiteral("clerk"), role);
    Dialogs::clearShown();
  }

  // A card with one holder; GROUP1 is the group code plus one, as the card
  // window writes it. Returns the CARD_ID.
  int addCard(int regNum, int grupa, int status, zv::TDate regDate, int group2 = 9,
              const QVariant &grupaDate = QVariant(), const QVariant &notes = QVariant(),
              const QString &name = QString()) {
    exec(QStringLiteral("insert into RGS_CARD (REG_NUM, REGDATE, ADRESS, GROUP1, GROUP2, GRUPA, GRUPA_DATE, ADD_USER, "
                        "STATUS, NOTES) values (?, ?, ?, ?, ?, ?, ?, 'Default', ?, ?)"),
         {regNum, regDate, QStringLiteral("ул. \"Шипка\" № %1").arg(regNum), grupa + 1, group2, grupa,
          grupaDate.isValid() ? grupaDate : QVariant(regDate), status, notes});
    const int id = cardIdOf(regNum);
    EXPECT_NE(id, 0);
    addPerson(id, name.isEmpty() ? QStringLiteral("Титуляр %1").arg(regNum) : name, 0);
    return id;
  }
  void addPerson(int cardId, const QString &name, int type) {
    MainWindowFixture::addPerson(cardId, name, QStringLiteral("7501010000"), type);
  }

  // CLASSINFO and NOTES of a card as another workstation sees them.
  std::pair<QString, QString> committedPlace(int regNum) {
    const QVariantList row =
        committedValues(reg.path, QStringLiteral("select CLASSINFO, NOTES from RGS_CARD where REG_NUM = ?"), {regNum})
            .value(0);
    return {row.value(0).toString(), row.value(1).toString()};
  }

  // The ranking command confirmed with the criteria as they come.
  void rankNow() {
    zvtest::onModal<TKlasForm>([](TKlasForm *f) { f->bOK->click(); }, QStringLiteral("KlasForm"));
    form->tbStatusClick();
  }
};

}  // namespace rankingtest
