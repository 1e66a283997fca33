// zv-admin person-report, erase, seal-history and verify-history: the
// register's duties towards the persons it holds.
#include "Commands.h"
#include "DataModule.h"
#include "Erasure.h"
#include "HistorySeal.h"
#include "Options.h"
#include "PersonReport.h"

namespace {

// Writes the reason and then the command's usage to standard error, and returns 2, the status of
// every bad command line in this file, so a check can end with return usage(...).
int usage(const char *command, QTextStream &err, const QString &why) {
  err << "zv-admin " << command << ": " << why << "\n" << CommandUsage(command);
  return 2;
}

// The data module as the one the shared routines write through, for the
// length of one command.
struct CurrentModule {
  // Whatever DataModule1 pointed at before this command, possibly null; the destructor puts it
  // back.
  TDataModule1 *previous;
  // Declared after dm, the guard is destroyed before dm, so DataModule1 is reset before it could
  // point at a destroyed module, on a normal return and when an exception unwinds the command
  // alike.
  explicit CurrentModule(TDataModule1 &dm) : previous(DataModule1) { DataModule1 = &dm; }
  ~CurrentModule() { DataModule1 = previous; }
};

}  // namespace

int cmdPersonReport(const QStringList &args, QTextStream &out, QTextStream &err) {
  const auto o = commandOptions("person-report", args, err, {QStringLiteral("database"), QStringLiteral("egn")},
                                {QStringLiteral("pdf")});
  if (!o) return 2;
  // Trimmed, so a number with spaces around it is looked up without them; a value of spaces alone
  // counts as empty and is refused with status 2.
  const QString egn = o->get(QStringLiteral("egn")).trimmed();
  if (egn.isEmpty()) return usage("person-report", err, QStringLiteral("--egn needs a personal number"));
  TDataModule1 dm;
  openRegister(dm, o->get(QStringLiteral("database")));
  CurrentModule current(dm);
  const zv::PersonReport report = zv::BuildPersonReport(dm.Database, dm.Transaction, egn);
  // An unknown person commits, prints a message and returns 1, apart from the usage status 2.
  if (!report.found()) {
    dm.disconnectCommitting();
    out << zv::NoPersonText(egn) << "\n";
    return 1;
  }
  // Logged while the register is still open and before anything is printed; the PDF comes after
  // disconnecting, so a failed PDF (status 1) still leaves the report printed and its showing
  // logged.
  zv::LogPersonReportShown(report);
  dm.disconnectCommitting();
  out << zv::PersonReportText(report);
  if (o->has(QStringLiteral("pdf"))) {
    QString error;
    if (!zv::WritePersonReportPdf(o->get(QStringLiteral("pdf")), report, &error)) {
      err << "zv-admin person-report: " << error << "\n";
      return 1;
    }
  }
  return 0;
}

int cmdErase(const QStringList &args, QTextStream &out, QTextStream &err) {
  const auto o = commandOptions("erase", args, err, {QStringLiteral("database")},
                                {QStringLiteral("statuses"), QStringLiteral("years")}, {QStringLiteral("apply")});
  if (!o) return 2;
  // Left empty when --statuses is absent, so the stored statuses stay; a list that is given but
  // does not parse, or parses to nothing, is refused.
  std::optional<QList<int>> statuses;
  if (o->has(QStringLiteral("statuses"))) {
    statuses = zv::ParseStatusCodes(o->get(QStringLiteral("statuses")));
    if (!statuses || statuses->isEmpty())
      return usage("erase", err, QStringLiteral("--statuses takes status codes 0 to 9, comma-separated"));
  }
  std::optional<int> years;
  if (o->has(QStringLiteral("years"))) {
    bool ok = false;
    // "5" gives 5; "0", "-3" or "five" are refused with status 2.
    years = o->get(QStringLiteral("years")).trimmed().toInt(&ok);
    if (!ok || *years < 1) return usage("erase", err, QStringLiteral("--years takes a whole number of years"));
  }
  TDataModule1 dm;
  openRegister(dm, o->get(QStringLiteral("database")));
  CurrentModule current(dm);
  // The stored settings come first and each option given replaces only its own field, so --years
  // alone keeps the stored statuses.
  zv::ErasureSettings settings = zv::ReadErasureSettings(dm.Database, dm.Transaction);
  if (statuses) settings.statuses = *statuses;
  if (years) settings.years = *years;
  if (!settings.usable()) {
    dm.disconnectCommitting();
    err << "zv-admin erase: няма избрани състояния и срок на съхранение: задайте ги в настройките или с "
           "--statuses и --years\n";
    return 1;
  }
  // A non-empty refusal text stops the command with status 1 after committing, as the unusable
  // case does.
  if (const QString refusal = zv::ErasureSettingsRefusal(settings); !refusal.isEmpty()) {
    dm.disconnectCommitting();
    err << "zv-admin erase: " << refusal << "\n";
    return 1;
  }
  // Candidates are chosen as of the current moment and listed in both modes, so a dry run prints
  // the same lines an applying run would.
  const QList<zv::ErasureCandidate> cards = zv::FindErasable(dm.Database, dm.Transaction, settings, zv::now());
  for (const zv::ErasureCandidate &c : cards) out << zv::ErasureLine(c) << "\n";
  // Without --apply nothing is erased; the count printed is that of the listed candidates.
  if (!o->has(QStringLiteral("apply"))) {
    dm.disconnectCommitting();
    out << "За заличаване: " << cards.size() << "\n";
    return 0;
  }
  // The count printed here is the one EraseCards returns.
  const int erased = zv::EraseCards(cards);
  dm.disconnectCommitting();
  out << "Заличени: " << erased << "\n";
  return 0;
}

int cmdSealHistory(const QStringList &args, QTextStream &out, QTextStream &err) {
  const auto o = commandOptions("seal-history", args, err, {QStringLiteral("database")});
  if (!o) return 2;
  TDataModule1 dm;
  openRegister(dm, o->get(QStringLiteral("database")));
  const int sealed = zv::SealHistory(dm.Database);
  dm.disconnectCommitting();
  out << "Запечатани записи: " << sealed << "\n";
  return 0;
}

int cmdVerifyHistory(const QStringList &args, QTextStream &out, QTextStream &err) {
  const auto o = commandOptions("verify-history", args, err, {QStringLiteral("database")});
  if (!o) return 2;
  TDataModule1 dm;
  openRegister(dm, o->get(QStringLiteral("database")));
  const zv::HistoryCheck check = zv::VerifyHistory(dm.Database);
  dm.disconnectCommitting();
  for (const QString &line : zv::HistoryCheckLines(check)) out << line << "\n";
  // The lines are printed in both outcomes; only the status tells a clean history (0) from one
  // with findings (1).
  return check.clean() ? 0 : 1;
}
