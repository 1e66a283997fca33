/*
 * Compares every member's stored name with the population register and replaces one member's name
 * with the register's. FindNameDifferences reads EGN and NAME from RGS_PERSON, looks each EGN up
 * through one TPersonInfo and keeps the rows that StoredNameDiffers reports. ReplaceStoredName,
 * inside RunAsOneUnit, locates the member, writes the register name and logs the change in the
 * history. Both functions let TPersonInfo::Lookup's exception through when the register service is
 * unavailable.
 */
#include "LbdCompare.h"

#include <optional>

#include "DataModule.h"
#include "Fb.h"
#include "History.h"
#include "LbdCheck.h"
#include "PersonInfo.h"
#include "Progress.h"
#include "TextOps.h"
#include "WriteUnit.h"

namespace zv {

QString NoNameDifferencesText() {
  return QStringLiteral("Не са намерени никакви съвпадащи ЕГН-та с различаващи се имена от ЛБД");
}

bool StoredNameDiffers(const QString &storedName, const QString &registerName) {
  // Only the stored name's prefix is compared. Example: for register name "A B C", the stored name
  // "A B C X" matches, while "A B" differs.
  return QStringView(storedName).left(registerName.size()) != registerName;
}

std::vector<NameDifference> FindNameDifferences(fb::Database &db, fb::Transaction &tr, Progress *progress) {
  tr.ensure();
  int total = 0;
  fb::Statement s(db, tr);
  // The count query runs only when progress is reported, to give stepProgress its total.
  if (progress) {
    s.prepare(QStringLiteral("select count(*) from RGS_PERSON"));
    s.execute();
    if (s.fetch()) total = s.value(0).toInt();
    s.closeCursor();
  }
  std::vector<NameDifference> out;
  // One lookup object serves every row; each successful Lookup overwrites Values.
  TPersonInfo info;
  s.prepare(QStringLiteral("select EGN, NAME from RGS_PERSON"));
  s.execute();
  std::optional<ProgressRun> run;
  if (progress) run.emplace(*progress, QStringLiteral("Сравняване на имената с ЛБД"), 320);
  int done = 0;
  while (s.fetch()) {
    const QString egn = s.value(0).toString();
    // EGNs that the register does not know are skipped, not listed.
    if (info.Lookup(egn)) {
      const QString registerName = RegisterName(info.Values);
      const QString stored = s.value(1).toString();
      if (StoredNameDiffers(stored, registerName)) out.push_back({egn, stored, registerName});
    }
    if (progress) stepProgress(*progress, ++done, total);
  }
  return out;
}

bool ReplaceStoredName(TDataModule1 &dm, const QString &egn) {
  Table &person = dm.Person;
  bool replaced = false;
  try {
    RunAsOneUnit(dm.Transaction, kNameNotReplaced, [&](UnitCard &at) {
      person.close();
      // An early return leaves replaced false, so the caller shows no confirmation.
      if (!person.locate(QStringLiteral("EGN"), egn)) return;
      TPersonInfo info;
      if (!info.Lookup(egn)) return;
      QString regNum;
      {
        // The member's card, to be named should the member be held elsewhere.
        fb::Statement card(dm.Database, dm.Transaction);
        card.prepare(QStringLiteral("select REG_NUM from RGS_CARD where CARD_ID = ?"));
        card.execute({person.fieldByName(QStringLiteral("CARD_ID")).value()});
        if (card.fetch()) {
          // The card's REG_NUM is handed to the unit's card marker and also kept for the history
          // text.
          at.at(card.value(0));
          regNum = card.value(0).toString();
        }
        card.closeCursor();
      }
      // The old name is trimmed and its inner spaces collapsed before it goes into the history
      // text.
      const QString before = CollapseSpaces(person.fieldByName(QStringLiteral("NAME")).asString().trimmed());
      const int personId = person.fieldByName(QStringLiteral("PERSON_ID")).asInteger();
      const QString name = RegisterName(info.Values);
      person.edit();
      person.setField(QStringLiteral("NAME"), name);
      person.post();
      HistoryWriter(dm.Database, dm.Transaction)
          .log(personId, QStringLiteral("RGS_PERSON"), MemberFieldChangedText(QStringLiteral("име"), before, name, regNum));
      replaced = true;
    });
  } catch (...) {
    // The table is closed on every exit, thrown or normal, and the exception is passed on
    // unchanged.
    person.close();
    throw;
  }
  person.close();
  return replaced;
}

}  // namespace zv
