/*
 * Holds the process's one data module and the fixed first line of the register query. The
 * constructor attaches display lookups to MainQuery that turn stored codes into NOM texts, through
 * nomValue. connectTo replaces the connection and then opens Nom, which those lookups read.
 * disconnectCommitting closes every query and table before it commits and detaches. displayText
 * gives the text the grid and the printouts show for one cell.
 */
#include "DataModule.h"

TDataModule1 *DataModule1 = nullptr;

const QString TDataModule1::kMainSelect = QStringLiteral(
    "select CARD_ID,KIDS,REG_NUM, REGDATE, GROUP1, GROUP2,NAME, ONLY_PARENT, YOUNG_FAMILY, KIDS_AGE, "
    "N_INVALIDS, HARD_LIFE, PERSON_ID, EGN,ADRESS,ADRESS_DATE,C.NOTES,GRUPA,GRUPA_DATE,STATUS,CLASSINFO,"
    "INV_PROC,INV_DATE,TELK_NUM,POINTS,DOC_IDTXT,LASTDEK_ID,LASTDEK_DATE,PROT_ID,PROT_DATE from RGS_CARD "
    "C,RGS_PERSON  P where C.CARD_ID=P.CARD_ID ");

TDataModule1::TDataModule1(QObject *parent) : QObject(parent) {
  // Only the first module made becomes the global one; a later one leaves it alone, and the
  // destructor clears it only for that first module.
  if (!DataModule1) DataModule1 = this;
  MainQuery.SQL[0] = kMainSelect;  // the list sets lines 1 and 2
  // Builds a converter from a code to its NOM text cut to `width` characters. With width 1, a
  // GROUP1 text of "Б ..." shows only "Б", which is how "grupa1" and "grupa11" differ on the same
  // GRUPA code.
  const auto lookup = [this](const QString &column, int width) {
    return [this, column, width](const QVariant &code) -> QVariant {
      const QVariant v = nomValue(column, code);
      if (!v.isValid()) return QVariant();
      return v.toString().left(width);
    };
  };
  MainQuery.addLookup(QStringLiteral("Stat"), QStringLiteral("STATUS"), lookup(QStringLiteral("STATUS"), 50));
  MainQuery.addLookup(QStringLiteral("grupa1"), QStringLiteral("GRUPA"), lookup(QStringLiteral("GROUP1"), 50));
  MainQuery.addLookup(QStringLiteral("grupa11"), QStringLiteral("GRUPA"), lookup(QStringLiteral("GROUP1"), 1));
  MainQuery.addLookup(QStringLiteral("group_2"), QStringLiteral("GROUP2"), lookup(QStringLiteral("GROUP2"), 20));
  MainQuery.afterOpen = [this] { MainQueryAfterOpen(); };
}

TDataModule1::~TDataModule1() {
  if (DataModule1 == this) DataModule1 = nullptr;
}

void TDataModule1::connectTo(const QString &path, const QString &user, const QString &password) {
  // A second connect first commits and closes the earlier connection, so its pending work is not
  // lost.
  if (Database.connected()) disconnectCommitting();
  Database.databaseName = path;
  Database.userName = user;
  Database.password = password;
  Database.connect();
  // Nom must be open before any lookup runs, because nomValue scans its loaded rows.
  Nom.open();
}

void TDataModule1::disconnectCommitting() {
  // Datasets are closed before the commit and the detach. A second call is harmless: with no
  // connection there is nothing to commit.
  MainQuery.close();
  TempQuery.close();
  tq.close();
  tq2.close();
  Nom.close();
  if (Database.connected()) {
    Transaction.commit();
    Database.disconnect();
  }
}

// Linear scan for the first Nom row whose N equals the code as an int. Code 3 returns that row's
// `column` value. A code that does not convert to a number is read as 0.
QVariant TDataModule1::nomValue(const QString &column, const QVariant &code) const {
  if (!code.isValid() || code.isNull()) return QVariant();
  const int ci = Nom.fieldIndex(column);
  const int ni = Nom.fieldIndex(QStringLiteral("N"));
  if (ci < 0 || ni < 0) return QVariant();
  const int n = code.toInt();
  for (const zv::Row &r : Nom.rows())
    if (r[static_cast<size_t>(ni)].toInt() == n) return r[static_cast<size_t>(ci)];
  return QVariant();
}

QString TDataModule1::displayText(int row, const QString &field) const {
  // The card id is never shown. Row 0 shows "1", row 1 shows "2".
  if (field.compare(QStringLiteral("CARD_ID"), Qt::CaseInsensitive) == 0) return QString::number(row + 1);
  const QVariant v = MainQuery.value(row, field);
  return zv::Field(field, v).asString();
}

void TDataModule1::MainQueryAfterOpen() { emit mainQueryOpened(MainQuery.recordCount()); }
