// zv-admin certificate: the official certificate of one card as the main
// window prints it (the rows the usual list admits for that card), as a PDF.
#include "Certificate.h"
#include "Commands.h"
#include "DataModule.h"
#include "Options.h"

namespace {
// Every refusal from this command ends with exit code 2 and the command's usage.
int usage(QTextStream &err, const QString &why) {
  if (!why.isEmpty()) err << "zv-admin certificate: " << why << "\n";
  err << CommandUsage("certificate");
  return 2;
}
}  // namespace

int cmdCertificate(const QStringList &args, QTextStream &out, QTextStream &err) {
  Q_UNUSED(out);
  const auto o = commandOptions("certificate", args, err,
                                {QStringLiteral("database"), QStringLiteral("regnum"), QStringLiteral("pdf")});
  if (!o) return 2;
  bool ok = false;
  // Surrounding blanks are trimmed, so " 42 " is accepted; text that is not a whole integer is
  // refused.
  const int regNum = o->get(QStringLiteral("regnum")).trimmed().toInt(&ok);
  if (!ok) return usage(err, QStringLiteral("--regnum takes a registration number"));
  const QString pdf = o->get(QStringLiteral("pdf"));
  // commandOptions checks only that --pdf is present, so an empty value given as "" is caught
  // here.
  if (pdf.isEmpty()) return usage(err, QStringLiteral("--pdf needs a file name"));

  TDataModule1 dm;
  openRegister(dm, o->get(QStringLiteral("database")));
  zv::Query &q = dm.TempQuery;
  // The number is written into the query as an integer, so only digits reach the SQL text.
  q.SQL = QStringList{QStringLiteral("select count(*) from RGS_CARD where REG_NUM = ") + QString::number(regNum)};
  q.open();
  const bool exists = q.value(0, 0).toInt() > 0;
  q.close();
  // A missing card closes the connection and exits with code 1, with no PDF written.
  if (!exists) {
    dm.disconnectCommitting();
    err << "Не същетсвува запис с този регистрационен номер" << "\n";
    return 1;
  }
  // Heading and rows are read from the list this loads into dm, so both are taken before the
  // disconnect that follows.
  dm.List.show(zv::CardHoldersList(regNum, zv::StartOfWorkList().order));
  const QString heading = zv::CertificateHeading(dm);
  const std::vector<zv::CertificateRow> rows = zv::CertificateRows(dm);
  dm.disconnectCommitting();
  QString error;
  // The PDF is written from the rows already read, after the register is closed.
  if (!zv::WriteCertificatePdf(pdf, rows, heading, zv::today(), &error)) {
    err << "zv-admin certificate: " << error << "\n";
    return 1;
  }
  return 0;
}
