#include "RankingCommand.h"

#include <QApplication>
#include <QToolBar>
#include <QWidget>

#include "DataModule.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "Klas.h"
#include "Points.h"
#include "Print.h"
#include "Ranking.h"
#include "Refusal.h"

namespace zv {

void RankingCommand(RankingHost &host) {
  // The criteria window is made first and lives until the command ends;
  // the rights are asked after it.
  TKlasForm form(host.window);
  if (RefuseUnless(CanRank(host.accessLevel))) return;
  if (form.exec() != QDialog::Accepted) return;
  if (host.window) host.window->repaint();
  const QString order = form.RankingOrderText();
  host.showAllCards();  // also removes a third tab left from before
  // The list could not be opened (the server gone): that error has been
  // shown; the points and the ranking would only fail on it again.
  if (DataModule1 && !DataModule1->MainQuery.active()) return;
  if (host.window)
    if (auto *bar = host.window->findChild<QToolBar *>()) bar->repaint();
  zv::RefreshAllPoints(ProgramProgress());  // cbRefreshInfo is always ticked
  host.showRanking(order);
}

bool RankingListCommand(RankingHost &host) {
  if (!host.rankingShown || !host.rankingShown()) return false;
  TPrintForm &report = PrintForm();
  // The report's texts from the settings file; a file that cannot be read
  // leaves the texts of the last printout.
  const QString ini = SettingsFilePath();
  if (!ReadRankingTexts(ini, report.texts))
    Dialogs::message(SettingsFileError(ini), QApplication::applicationName(), Dialogs::Icon::Warning);
  report.printed = false;
  RankingReportTexts texts = report.texts;
  texts.printDate = today();
  std::vector<RankingRow> rows = DataModule1 ? RankingRows(*DataModule1) : std::vector<RankingRow>{};
  {
    TRankingPreview preview(std::move(rows), texts, host.window);
    preview.exec();
    report.printed = preview.printed();
  }
  // Only a ranking that was printed may record its places.
  if (report.printed && Dialogs::ask(QStringLiteral("Искате ли да запазите информацията за местата на класиране?"),
                                     QStringLiteral("Запитване"), Dialogs::Icon::Question))
    WriteRankingPlaces(host.grid);
  return true;
}

int WriteRankingPlaces(QWidget *grid) {
  const auto updates = [grid](bool on) {
    if (grid) grid->setUpdatesEnabled(on);
  };
  const int written = WriteRankingPlaces(ProgramProgress(), updates);
  Dialogs::message(PlacesRecordedText(written), QStringLiteral("Потвърждение"), Dialogs::Icon::Information);
  return written;
}

}  // namespace zv
