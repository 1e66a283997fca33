// zv-shots: pictures of the program's real windows for the user guide, taken
// offscreen on a small demo register.
//
//   zv-shots ZV_ADMIN OUTDIR
//
// Each window is opened by the command a clerk would use and photographed as
// the program draws it; nothing is drawn by hand.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "AboutForm.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "EGNRepair.h"
#include "Install.h"
#include "LBDNames.h"
#include "LoginCall.h"
#include "LongLivedWindows.h"
#include "LogInfoRec.h"
#include "MainForm.h"
#include "NomForm.h"
#include "Options.h"
#include "Progress.h"
#include "Ranking.h"
#include "Status.h"
#include "ZvApplication.h"

namespace {
// Folder the pictures are written to, from the second argument.
QString gOut;
// Each missing picture or window adds one; main returns 1 when any did.
int gFailures = 0;

void save(QWidget *w, const QString &name) {
  // Runs pending events so layout and painting are done before the grab.
  QApplication::processEvents();
  if (!w->grab().save(QDir(gOut).filePath(name))) {
    std::fprintf(stderr, "zv-shots: %s not written\n", qUtf8Printable(name));
    ++gFailures;
  }
}

// Photographs the next modal window, then ends it with `finish` (reject when
// none is given), and runs `trigger`, which opens it.
void shotModal(const QString &name, const std::function<void()> &trigger,
               std::function<void(QDialog *)> finish = {}, std::function<void(QDialog *)> prepare = {}) {
  bool seen = false;
  QTimer poll;
  // The timer fires inside the modal window's own event loop, which trigger starts. The first
  // active modal dialog is prepared, photographed and closed; seen keeps later ticks from touching
  // another one.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dlg || seen) return;
    seen = true;
    poll.stop();
    if (prepare) prepare(dlg);
    save(dlg, name);
    // Closing the dialog ends its event loop, which lets trigger return.
    if (finish) finish(dlg);
    else dlg->reject();
  });
  poll.start(50);
  trigger();
  // A trigger that returns without opening a modal dialog counts as a failure.
  if (!seen) {
    std::fprintf(stderr, "zv-shots: no window for %s\n", qUtf8Printable(name));
    ++gFailures;
  }
}
}  // namespace

int main(int argc, char **argv) {
  // Set before the application object is made, so the offscreen platform is used.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  // HOME and USERPROFILE point at the temporary folder, so the settings folder and files all go
  // there and vanish with it.
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("USERPROFILE", QFile::encodeName(home.path()));
  qputenv("ZV_PERSONINFO_DATA", QFile::encodeName(home.filePath(QStringLiteral("personinfo.tsv"))));
  ZvApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("QuorinZV"));
  if (argc != 3) {
    std::fprintf(stderr, "usage: zv-shots ZV_ADMIN OUTDIR\n");
    return 2;
  }
  InstallBulgarian(app);
  gOut = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(gOut);

  const QString db = home.filePath(QStringLiteral("register.fdb"));
  zv::InstallOptions opt;
  opt.database = db;
  opt.adminPassword = QStringLiteral("Shots-1-pass");
  // An empty register is created first, then zv-admin's demo command fills it with 80 cards; the
  // run gives up after 120 seconds or a non-zero exit.
  zv::createRegister(opt);
  QProcess demo;
  demo.start(QString::fromLocal8Bit(argv[1]), {QStringLiteral("demo"), QStringLiteral("--database"), db,
                                               QStringLiteral("--cards"), QStringLiteral("80")});
  if (!demo.waitForFinished(120000) || demo.exitCode() != 0) {
    std::fprintf(stderr, "zv-shots: demo register failed: %s\n", demo.readAllStandardError().constData());
    return 1;
  }

  // Boxes that need an answer are answered No; none should come up.
  Dialogs::setScripted(true);
  // The login record gives the windows an administrator's session on the new register.
  TLogInfoRec *rec = NewLoginRecord();
  logrec::writeText(rec->data(), logrec::DbPath, db);
  logrec::writeText(rec->data(), logrec::DbUser, QStringLiteral("SYSDBA"));
  logrec::writeText(rec->data(), logrec::UserName, opt.adminName);
  logrec::writeText(rec->data(), logrec::LoginName, QStringLiteral("admin"));
  logrec::writeText(rec->data(), logrec::Role, QStringLiteral("USER1"));

  LongLivedWindows windows;
  TMainForm &mainForm = windows.mainForm;
  mainForm.resize(1180, 720);
  mainForm.show();
  save(&mainForm, QStringLiteral("main.png"));

  // Selects a card so the modify dialog has a card to open.
  mainForm.setCurrentRow(2);
  shotModal(QStringLiteral("card.png"), [&] { mainForm.tbModifyClick(); });
  shotModal(QStringLiteral("newcard.png"), [&] { mainForm.tbRegisterClick(); });
  // The criteria dialog is confirmed with its bOK button when it has one, and the main window is
  // then photographed as ranking.png.
  shotModal(QStringLiteral("criteria.png"), [&] { mainForm.tbStatusClick(); },
            [](QDialog *d) {
              if (auto *ok = d->findChild<QPushButton *>(QStringLiteral("bOK"))) ok->click();
              else d->reject();
            });
  save(&mainForm, QStringLiteral("ranking.png"));
  // Two publications of the ranking, some groups and points changed between
  // them, and the window that compares them.
  {
    TDataModule1 &dm = windows.dataModule;
    zv::RecordingProgress progress;
    // Places are written once, groups and points are changed and committed, the list is reopened
    // and places are written again, giving two publications that differ.
    zv::WriteRankingPlaces(progress);
    dm.Transaction.ensure();
    fb::execute(dm.Database, dm.Transaction,
                QStringLiteral("update RGS_CARD set GRUPA = mod(GRUPA, 5) + 1 where mod(CARD_ID, 9) = 0 and GRUPA > 0"));
    fb::execute(dm.Database, dm.Transaction,
                QStringLiteral("update RGS_CARD set POINTS = POINTS + 7 where mod(CARD_ID, 7) = 0"));
    dm.Transaction.commit();
    dm.List.reopen();
    zv::WriteRankingPlaces(progress);
  }
  // Before the picture the dialog is enlarged and its bCompare button pressed, so the comparison
  // is shown.
  shotModal(QStringLiteral("published.png"), [&] { mainForm.mPublishedClick(); }, {}, [](QDialog *d) {
    d->resize(1000, 640);
    if (auto *compare = d->findChild<QPushButton *>(QStringLiteral("bCompare"))) compare->click();
  });
  mainForm.tabs()->setCurrentIndex(0);
  mainForm.mInvalidClick();
  save(&mainForm, QStringLiteral("invalid.png"));
  mainForm.tabs()->setCurrentIndex(0);
  shotModal(QStringLiteral("options.png"), [&] { mainForm.mOptionsClick(); });
  shotModal(QStringLiteral("noms.png"), [&] { mainForm.mNomsClick(); });
  shotModal(QStringLiteral("history.png"), [&] { mainForm.loginfClick(); });
  shotModal(QStringLiteral("lbdnames.png"), [&] { mainForm.mLBDNamesClick(); });
  shotModal(QStringLiteral("stats.png"), [&] { mainForm.mStatsClick(); });
  shotModal(QStringLiteral("export.png"), [&] { mainForm.tbSpravkaClick(); });
  shotModal(QStringLiteral("about.png"), [&] { mainForm.mAboutClick(); });
  mainForm.hide();
  // Disconnects from the database before the program ends.
  windows.dataModule.disconnectCommitting();
  return gFailures == 0 ? 0 : 1;
}
