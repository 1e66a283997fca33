// Storing a card: the card row, its members paired with the stored ones by
// position, the change history, the points. One save is one unit: a failure
// anywhere takes all of it back.
#include "CardStore.h"

#include "CardNotes.h"
#include "DataModule.h"
#include "History.h"
#include "Nomen.h"
#include "Points.h"
#include "TextOps.h"

namespace zv {

namespace {

// Subject for card entries in LogAction; the person subject goes with a member's PERSON_ID.
const QString kCardSubject = QStringLiteral("RGS_CARD");
const QString kPersonSubject = QStringLiteral("RGS_PERSON");
const QString kNumberTaken = QStringLiteral("Регистрационният номер е невалиден или вече съществува!");
const QString kChangedElsewhere = QStringLiteral(
    "Картонът е променен от друга работна станция, след като е бил отворен тук. Промените не са "
    "записани; затворете картона и го отворете отново.");

// The columns the save writes, in a fixed order. ReadCardStamp reads these; NOTES and the points
// are not among them.
const QString kStampedCardColumns = QStringLiteral(
    "REG_NUM, REGDATE, GROUP1, GROUP2, ADRESS, ADRESS_DATE, CHECK_DATE, GRUPA_DATE, GRUPA, L_REASON, KART, "
    "L_DATA, DEALS, ASSETS, L_CONDITIONS, CHECK_NAME, GOT_HOUSE, STATUS, INCOME, DOC_IDTXT, PROT_ID, "
    "PROT_DATE, LASTDEK_ID, LASTDEK_DATE, HARD_LIFE");
const QString kStampedPersonColumns =
    QStringLiteral("PERSON_ID, NAME, EGN, PERSON_TYPE, SOCGRUPA, NOTES, INV_PROC, INV_DATE, TELK_NUM");

// The server's own text, when there is one, follows the clerk's text after a blank line.
CardRefused changedElsewhere(const QString &serverText) {
  return CardRefused(CardRefused::Reason::ChangedElsewhere,
                     serverText.isEmpty() ? kChangedElsewhere : kChangedElsewhere + QStringLiteral("\n\n") + serverText);
}

// Holds the card row from here to the commit, and refuses the save when the
// card stored now is not the one read: another workstation's change then
// fails at once instead of waiting, and one it has not yet committed makes
// this save fail at once.
void takeCardOrRefuse(int cardId, const QStringList &stamp) {
  TDataModule1 &dm = *DataModule1;
  try {
    // A no-op update takes the row in the shared transaction, and the transaction holds it until
    // commit or rollback.
    fb::execute(dm.Database, dm.Transaction,
                QStringLiteral("update RGS_CARD set CARD_ID = CARD_ID where CARD_ID = ") + QString::number(cardId));
  } catch (const fb::ConnectionLost &) {
    throw;
  } catch (const fb::EncodingError &) {
    throw;
  } catch (const fb::Error &e) {
    throw changedElsewhere(e.text());
  }
  // Once the row is held, the card and its members are read again. Any differing value, or a
  // member added or removed, refuses the save.
  if (ReadCardStamp(cardId) != stamp) throw changedElsewhere(QString());
}

// Commits what is pending, keeping the transaction, or starts it.
void beginSave() {
  // Pending work is committed first, so a rollback in asOneSave takes back only this save's
  // writes.
  fb::Transaction &tr = DataModule1->Transaction;
  if (tr.active())
    tr.commitRetaining();
  else
    tr.start();
}

// Runs one save; on any error the transaction is rolled back, the table
// objects closed and Nom read again (it holds the counters as the save wrote
// them), and the error goes on to the caller.
template <class Save>
void asOneSave(Save &&save) {
  TDataModule1 &dm = *DataModule1;
  try {
    save();
  } catch (const std::exception &) {
    // Only std::exception is caught. The tables are closed and the error is rethrown after
    // cleanup.
    dm.Transaction.rollbackQuietly();
    dm.Cards.close();
    dm.Person.close();
    try {
      // A failure to reopen Nom is ignored, so the caller gets the error that stopped the save.
      dm.Nom.open();
    } catch (const fb::Error &) {
    }
    throw;
  }
}

// The columns up to L_CONDITIONS, in the order the card is written; the
// registration number as stored.
int writeCardColumns(Table &cards, const CardRecord &c) {
  // setText skips empty text. On an inserted row the column stays NULL; on an edited row it keeps
  // its value.
  const auto set = [&cards](const char *name, const QVariant &v) { cards.setField(QLatin1String(name), v); };
  const auto setText = [&set](const char *name, const QString &text) {
    if (!text.isEmpty()) set(name, text);
  };
  // A number that is not whole throws here, before any field is set.
  const int number = WholeNumberOrThrow(c.regNum);
  set("REG_NUM", number);
  set("REGDATE", c.regDate);
  set("GROUP1", c.group + 1);
  set("GROUP2", c.subGroup >= 0 ? c.subGroup : 9);
  setText("ADRESS", c.address);
  set("ADRESS_DATE", c.addressDate);
  set("CHECK_DATE", c.checkDate);
  set("GRUPA_DATE", c.groupDate);
  set("GRUPA", c.group);
  set("L_REASON", qMax(c.occupancyReason, 0));
  set("KART", qMax(c.registeredAs, 0));
  // With no housing data, L_DATA is left untouched.
  if (c.housingData >= 0) set("L_DATA", c.housingData);
  setText("DEALS", c.deals);
  setText("ASSETS", c.assets);
  setText("L_CONDITIONS", c.housingConditions);
  return number;
}

// The columns after the history step, up to HARD_LIFE.
void writeRemainingColumns(Table &cards, const CardRecord &c, const std::optional<QString> &notes) {
  const auto set = [&cards](const char *name, const QVariant &v) { cards.setField(QLatin1String(name), v); };
  const auto setText = [&set](const char *name, const QString &text) {
    if (!text.isEmpty()) set(name, text);
  };
  // With no notes to store, NOTES keeps what it holds.
  if (notes) set("NOTES", *notes);
  setText("CHECK_NAME", c.checkedBy);
  setText("GOT_HOUSE", c.statusInfo);
  set("ADD_USER", QStringLiteral("Default"));
  set("STATUS", c.status);
  if (c.income) set("INCOME", *c.income);
  set("KIDS", CountMinorChildren(c.members));
  setText("DOC_IDTXT", c.entryNumber);
  // PROT_ID must be a whole number, or the save throws and is rolled back. The date goes only with
  // a number, and the same holds for the declaration.
  if (!c.protocolNumber.isEmpty()) {
    set("PROT_ID", WholeNumberOrThrow(c.protocolNumber));
    set("PROT_DATE", c.protocolDate);
  }
  if (!c.declarationNumber.isEmpty()) {
    set("LASTDEK_ID", c.declarationNumber);
    set("LASTDEK_DATE", c.declarationDate);
  }
  // Unticked stores 0, so that the points follow the box both ways.
  set("HARD_LIFE", c.hardLife ? 1 : 0);
}

// The stored member of Person's current row (or edit buffer).
StoredMember storedMember(const Table &p) {
  // A NULL column reads as nothing, so it stays apart from an empty text. Texts are trimmed on the
  // right, as the load trims them.
  const auto f = [&p](const char *name) { return p.fieldByName(QLatin1String(name)); };
  const auto text = [&f](const char *name) -> std::optional<QString> {
    const Field v = f(name);
    if (v.isNull()) return std::nullopt;
    return TrimRight(v.asString());
  };
  const auto number = [&f](const char *name) -> std::optional<int> {
    const Field v = f(name);
    if (v.isNull()) return std::nullopt;
    return v.asInteger();
  };
  StoredMember m;
  m.name = text("NAME");
  m.egn = text("EGN");
  m.type = number("PERSON_TYPE");
  m.socGroup = number("SOCGRUPA");
  m.notes = text("NOTES");
  m.invProc = number("INV_PROC");
  m.invDate = text("INV_DATE");
  m.telk = text("TELK_NUM");
  return m;
}

int personId(const Table &p) { return p.fieldByName(QStringLiteral("PERSON_ID")).asInteger(); }

// Texts in the order NomEntries returns them; a stored position is an index into this list.
QStringList entryTexts(const QString &column) {
  QStringList out;
  for (const NomEntry &e : NomEntries(column)) out << e.text;
  return out;
}

}  // namespace

// The fields in the order of WatchedCardFields' members.
WatchedCardFields WatchedFieldsOf(const CardRecord &c) {
  return {c.declarationNumber, c.declarationDate, c.group, c.groupDate, c.status};
}

CardCodeLists ReadCardCodeLists() {
  return {entryTexts(QStringLiteral("GROUP1")), entryTexts(QStringLiteral("STATUS")),
          entryTexts(QStringLiteral("SOCGRUPA"))};
}

// The exception's own message is fixed; the clerk's text is only in text().
CardRefused::CardRefused(Reason reason, QString text)
    : std::runtime_error("card not stored"), reason_(reason), text_(std::move(text)) {}

// One list: the 25 card columns and a row mark, then each member's nine columns and a row mark. A
// card with two members gives 26 + 2 × 10 = 46 texts.
QStringList ReadCardStamp(int cardId) {
  Query &q = DataModule1->TempQuery;
  QStringList stamp;
  const auto read = [&q, &stamp](const QString &sql) {
    q.close();
    q.SQL = QStringList{sql};
    q.open();
    const QStringList names = q.fieldNames();
    for (q.first(); !q.eof(); q.next()) {
      for (const QString &name : names) {
        const Field f = q.fieldByName(name);
        // NULL is written as its own mark, so it differs from an empty text. The row mark makes a
        // change in the member count change the stamp.
        stamp << (f.isNull() ? QStringLiteral("<null>") : f.asString());
      }
      stamp << QStringLiteral("<row>");
    }
    q.close();
  };
  const QString id = QString::number(cardId);
  read(QStringLiteral("select ") + kStampedCardColumns + QStringLiteral(" from RGS_CARD where CARD_ID = ") + id);
  read(QStringLiteral("select ") + kStampedPersonColumns + QStringLiteral(" from RGS_PERSON where CARD_ID = ") + id +
       QStringLiteral(" order by PERSON_ID"));
  return stamp;
}

// Returns the CARD_ID of the first row the query yields, or nothing when there is no row.
std::optional<int> FindCardByNumber(int regNum) {
  Query &q = DataModule1->TempQuery;
  q.close();
  q.SQL = QStringList{QStringLiteral("select card_id from rgs_card where reg_num = ") + QString::number(regNum)};
  q.open();
  std::optional<int> id;
  if (!q.isEmpty()) id = q.fieldByName(QStringLiteral("CARD_ID")).asInteger();
  q.close();
  return id;
}

// ====================================================================== loading

LoadedCard CardStore::load(int cardId) const {
  TDataModule1 &dm = *DataModule1;
  LoadedCard loaded;
  CardRecord &c = loaded.card;
  // Read first: a change committed elsewhere from here on refuses a later
  // save rather than being overwritten.
  loaded.origin.stamp = ReadCardStamp(cardId);
  c.cardId = cardId;
  // Members are read through TempQuery before the card table is moved to the card.
  c.members = readMembers(cardId);

  Table &cards = dm.Cards;
  cards.locate(QStringLiteral("CARD_ID"), cardId);
  const auto f = [&cards](const char *name) { return cards.fieldByName(QLatin1String(name)); };
  const auto text = [&f](const char *name) { return TrimRight(f(name).asString()); };
  c.regNum = f("REG_NUM").asString();
  c.regDate = f("REGDATE").asDateTime();
  c.entryNumber = f("DOC_IDTXT").asString();
  c.address = text("ADRESS");
  c.addressDate = f("ADRESS_DATE").asDateTime();
  // The group is read from GRUPA, not from GROUP1, which is stored one higher.
  c.group = f("GRUPA").asInteger();
  c.groupDate = f("GRUPA_DATE").asDateTime();
  c.subGroup = f("GROUP2").asInteger();
  c.status = f("STATUS").asInteger();
  c.statusInfo = text("GOT_HOUSE");
  // A NULL HARD_LIFE reads as unticked.
  c.hardLife = !f("HARD_LIFE").isNull() && f("HARD_LIFE").asInteger() != 0;
  c.checkDate = f("CHECK_DATE").asDateTime();
  c.checkedBy = text("CHECK_NAME");
  c.housingData = f("L_DATA").asInteger();
  c.housingConditions = text("L_CONDITIONS");
  c.occupancyReason = f("L_REASON").asInteger();
  // A NULL income stays unset, and a save then leaves INCOME as it is.
  if (!f("INCOME").isNull()) c.income = f("INCOME").asFloat();
  c.registeredAs = f("KART").asInteger();
  c.deals = text("DEALS");
  c.assets = text("ASSETS");
  c.declarationNumber = f("LASTDEK_ID").asString();
  c.declarationDate = f("LASTDEK_DATE").asDateTime();
  c.protocolNumber = f("PROT_ID").asString();
  c.protocolDate = f("PROT_DATE").asDateTime();
  // origin.notes keeps the exact stored text for the merge; the record gets the memo form.
  loaded.origin.notes = f("NOTES").asString();
  c.notes = NotesForMemo(loaded.origin.notes);
  cards.close();
  // Taken from the loaded values, so the first change's history compares against what is stored.
  loaded.origin.watched = WatchedFieldsOf(c);
  return loaded;
}

std::optional<LoadedCard> CardStore::loadByNumber(int regNum) const {
  const std::optional<int> id = FindCardByNumber(regNum);
  if (!id) return std::nullopt;
  return load(*id);
}

MemberRows CardStore::readMembers(int cardId) const {
  Query &q = DataModule1->TempQuery;
  q.close();
  // Members in the order of their identifiers: the order in which a save
  // pairs the rows with the stored members.
  q.SQL = QStringList{QStringLiteral("select * from rgs_person where card_id = ") + QString::number(cardId) +
                      QStringLiteral(" order by person_id")};
  q.open();
  MemberRows rows;
  for (q.first(); !q.eof(); q.next()) {
    const auto f = [&q](const char *name) { return q.fieldByName(QLatin1String(name)); };
    const auto text = [&f](const char *name) { return TrimRight(f(name).asString()); };
    // A NULL social group reads as code 0, the list's first entry.
    const int soc = f("SOCGRUPA").isNull() ? 0 : f("SOCGRUPA").asInteger();
    MemberRow cells;
    cells[cellType] = TypeTextOf(f("PERSON_TYPE").asInteger());
    cells[cellName] = text("NAME");
    cells[cellEgn] = text("EGN");
    // A code outside the list gives an empty cell. writeMember stores -1 for an empty cell, so an
    // empty cell round-trips as empty.
    cells[cellSoc] = soc >= 0 && soc < lists_.socialGroups.size() ? lists_.socialGroups.at(soc) : QString();
    cells[cellNotes] = text("NOTES");
    cells[cellInvProc] = f("INV_PROC").asString();
    cells[cellInvDate] = text("INV_DATE");
    cells[cellTelk] = text("TELK_NUM");
    rows.push_back(cells);
  }
  q.close();
  return rows;
}

// ====================================================================== storing

int CardStore::storeNew(const CardRecord &card) const {
  TDataModule1 &dm = *DataModule1;
  fb::Transaction &tr = dm.Transaction;
  // The transaction is started first, so the number check and the counter run in the same
  // transaction as the insert.
  beginSave();
  // A refused number throws before anything is written.
  if (!RegNumIsFree(card.regNum)) throw CardRefused(CardRefused::Reason::NumberTaken, kNumberTaken);
  const int regNum = *ReadWholeNumber(card.regNum);
  try {
    Table &nom = dm.Nom;
    // Row N=1 is set to this card's number on every new card.
    if (nom.locate(QStringLiteral("N"), 1)) {
      nom.edit();
      nom.setField(QStringLiteral("COUNTER"), regNum);
      nom.post();
    }
    // The next card is offered row 0 plus one: row 0 follows the highest
    // number stored, in the same transaction as the card.
    fb::execute(dm.Database, tr,
                QStringLiteral("update NOM set COUNTER = ? where N = 0 and (COUNTER is null or COUNTER < ?)"),
                {regNum, regNum});
    // Nom is reopened so it shows the counters as written.
    nom.close();
    nom.open();
  } catch (const fb::Error &) {
    tr.rollbackQuietly();
    dm.Cards.close();
    dm.Person.close();
    throw;
  }

  int cardId = 0;
  asOneSave([&] {
    Table &cards = dm.Cards;
    cards.insert();
    const int number = writeCardColumns(cards, card);
    // The creation entry is logged while the row is still being inserted, between the two groups
    // of columns, and is keyed by the registration number.
    LogAction(number, kCardSubject, CardCreatedText(card.regNum));
    // A new card has no stored notes to merge against, so both sides are empty.
    writeRemainingColumns(cards, card, NotesToStore(QString(), card.notes, QString()));
    cards.post();
    cards.close();
    // The row this workstation inserted: its number is unique.
    const std::optional<int> id = FindCardByNumber(number);
    // If the card cannot be found again, this error makes asOneSave roll back the card with
    // everything else.
    if (!id) throw fb::Error(QStringLiteral("RGS_CARD: the stored card was not found"));
    cardId = *id;
    Table &p = dm.Person;
    // Members are inserted in the record's order, the holder first.
    for (const MemberRow &cells : card.members) {
      p.insert();
      p.setField(QStringLiteral("CARD_ID"), cardId);
      writeMember(cells);
      p.post();
    }
    p.close();
    // Points are computed after the card and all members are posted, in the same transaction.
    ComputeCardPoints(cardId);
    dm.Cards.close();
    // This is the only commit; anything thrown before it is rolled back.
    tr.commitRetaining();
  });
  return cardId;
}

void CardStore::storeChange(const CardRecord &card, CardOrigin &origin) const {
  TDataModule1 &dm = *DataModule1;
  fb::Transaction &tr = dm.Transaction;
  // The result is built in a local and assigned to origin only after asOneSave returns, so a
  // failed save leaves origin as it was.
  beginSave();
  CardOrigin stored;
  asOneSave([&] {
    // The row is held and compared before anything is written.
    takeCardOrRefuse(card.cardId, origin.stamp);
    Table &cards = dm.Cards;
    cards.locate(QStringLiteral("CARD_ID"), card.cardId);
    cards.edit();
    writeCardColumns(cards, card);
    // One history entry is logged for each text CardChangeTexts returns for the watched fields.
    stored.watched = WatchedFieldsOf(card);
    for (const QString &text :
         CardChangeTexts(origin.watched, stored.watched, lists_.groups, lists_.statuses, card.regNum))
      LogAction(card.cardId, kCardSubject, text);
    // Notes nobody changed stay exactly as stored; see CardNotes.
    const QString notesNow = cards.fieldByName(QStringLiteral("NOTES")).asString();
    const std::optional<QString> notes = NotesToStore(origin.notes, card.notes, notesNow);
    // origin.notes becomes what NOTES holds after this save.
    stored.notes = notes ? *notes : notesNow;
    writeRemainingColumns(cards, card, notes);
    cards.post();
    cards.close();
    storeMembersByPosition(card);
    dm.Person.close();
    ComputeCardPoints(card.cardId);
    dm.Cards.close();
    tr.commitRetaining();
    // Read after the commit, so the next save compares against this save's result.
    stored.stamp = ReadCardStamp(card.cardId);
  });
  origin = stored;
}

int CardStore::socialGroupCode(const QString &text) const {
  // An empty cell and a text not in the list (indexOf gives -1) both give -1.
  if (text.isEmpty()) return -1;
  return static_cast<int>(lists_.socialGroups.indexOf(text));
}

void CardStore::writeMember(const MemberRow &cells) const {
  Table &p = DataModule1->Person;
  p.setField(QStringLiteral("NAME"), cells[cellName]);
  p.setField(QStringLiteral("EGN"), cells[cellEgn]);
  p.setField(QStringLiteral("PERSON_TYPE"), TypeCodeOf(cells[cellType]));
  p.setField(QStringLiteral("SOCGRUPA"), socialGroupCode(cells[cellSoc]));
  // An empty note is stored as NULL.
  p.setField(QStringLiteral("NOTES"), cells[cellNotes].isEmpty() ? QVariant() : QVariant(cells[cellNotes]));
  // The disability fields are written only with a percentage. On an edited member without one, the
  // stored values stay.
  if (!cells[cellInvProc].isEmpty()) {
    p.setField(QStringLiteral("INV_PROC"), cells[cellInvProc]);
    p.setField(QStringLiteral("INV_DATE"), cells[cellInvDate]);
    p.setField(QStringLiteral("TELK_NUM"), cells[cellTelk]);
  }
}

// Pairs the rows with the stored members in PERSON_ID order. If the stored IDs are 11, 14 and 20
// and there are two rows, 11 and 14 are edited and 20 is deleted. With four rows, all three are
// edited and a fourth member is inserted.
void CardStore::storeMembersByPosition(const CardRecord &card) const {
  TDataModule1 &dm = *DataModule1;
  Query &q = dm.TempQuery;
  q.close();
  q.SQL = QStringList{QStringLiteral("select person_id from rgs_person where card_id = ") +
                      QString::number(card.cardId) + QStringLiteral(" order by person_id")};
  q.open();
  std::vector<int> stored;
  for (q.first(); !q.eof(); q.next()) stored.push_back(q.fieldByName(QStringLiteral("PERSON_ID")).asInteger());
  q.close();

  Table &p = dm.Person;
  const MemberRows &rows = card.members;
  for (size_t k = 0; k < rows.size(); ++k) {
    const MemberRow &cells = rows[k];
    if (k < stored.size()) {
      p.locate(QStringLiteral("PERSON_ID"), stored[k]);
      p.edit();
      // The change lines are taken before writeMember, while the edit buffer still holds the
      // stored values.
      const QStringList lines = MemberChangeLines(storedMember(p), cells, lists_.socialGroups);
      writeMember(cells);
      // A member is logged only when something changed.
      if (!lines.isEmpty()) LogAction(personId(p), kPersonSubject, MemberChangeText(lines, card.regNum));
    } else {
      p.insert();
      p.setField(QStringLiteral("CARD_ID"), card.cardId);
      // An added member is logged against the card, not against a PERSON_ID.
      LogAction(card.cardId, kCardSubject, MemberAddedText(cells[cellName]));
      writeMember(cells);
    }
    p.post();
  }
  // Stored members beyond the rows are deleted. Each is logged with its stored type and name, or
  // -1 and an empty name when they are NULL.
  for (size_t k = rows.size(); k < stored.size(); ++k) {
    p.locate(QStringLiteral("PERSON_ID"), stored[k]);
    const StoredMember m = storedMember(p);
    LogAction(personId(p), kPersonSubject,
              MemberRemovedText(m.type.value_or(-1), m.name.value_or(QString()), card.regNum));
    p.deleteCurrent();
  }
}

}  // namespace zv
