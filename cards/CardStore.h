#pragma once
// Registration cards in the register, without a window: a card and its
// members as one record, read by its identifier or its registration number,
// and stored as a new card or as a change of a stored one together with the
// counter, the change history and the points. The card window stores through
// here, and so may zv-admin and the tests. What the clerk is to be told is
// raised, never shown: the caller shows it.
//
// Everything goes through the data module (DataModule1) and its one shared
// transaction, as the other card routines do.
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

#include "CardHistory.h"
#include "CardRules.h"
#include "ZvDate.h"

namespace zv {

// A card as a save writes it and a load reads it. Positions are places in
// the code lists (CardCodeLists), -1 for none; a load reads a NULL position
// as 0, the list's first entry. A text left empty is not written: a new card
// keeps the column NULL, a stored card keeps what the column holds.
struct CardRecord {
  int cardId = 0;                // CARD_ID; 0 for a card not stored yet
  QString regNum;                // REG_NUM as typed; only a whole number is stored
  TDate regDate = 0;             // REGDATE
  QString entryNumber;           // DOC_IDTXT ("Вх. №")
  QString address;               // ADRESS
  TDate addressDate = 0;         // ADRESS_DATE
  int group = -1;                // GRUPA; GROUP1 is stored one higher
  TDate groupDate = 0;           // GRUPA_DATE
  int subGroup = -1;             // GROUP2; none is stored as 9
  int status = -1;               // STATUS
  QString statusInfo;            // GOT_HOUSE ("Инф. за състоянието")
  bool hardLife = false;         // HARD_LIFE, stored 1 or 0
  TDate checkDate = 0;           // CHECK_DATE
  QString checkedBy;             // CHECK_NAME
  int housingData = -1;          // L_DATA; none is not written
  QString housingConditions;     // L_CONDITIONS
  int occupancyReason = -1;      // L_REASON; none is stored as 0
  std::optional<double> income;  // INCOME; nothing is not written
  int registeredAs = -1;         // KART ("Картотекиран"); none is stored as 0
  QString deals;                 // DEALS
  QString assets;                // ASSETS
  QString declarationNumber;     // LASTDEK_ID, the last declaration
  TDate declarationDate = 0;     // LASTDEK_DATE, written only with its number
  QString protocolNumber;        // PROT_ID as typed; only a whole number is stored
  TDate protocolDate = 0;        // PROT_DATE, written only with its number
  QString notes;                 // NOTES as the notes memo shows them (CardNotes.h)
  MemberRows members;            // the holder first; a save pairs them by position
  bool operator==(const CardRecord &) const = default;
};

// The card fields whose changes the history records, as a record holds them.
WatchedCardFields WatchedFieldsOf(const CardRecord &card);

// The entries of the code lists a card's positions stand for: the group,
// the status and a member's social group (the texts of member rows).
struct CardCodeLists {
  QStringList groups;
  QStringList statuses;
  QStringList socialGroups;
};
// The lists as NOM offers them now.
CardCodeLists ReadCardCodeLists();

// A stored card as this workstation last read or stored it. A change is
// recorded in the history against it, the notes are merged against it, and a
// save is refused when the card stored now is no longer the one read.
struct CardOrigin {
  WatchedCardFields watched;  // as the clerk was shown them
  QString notes;              // NOTES exactly as stored
  QStringList stamp;          // the stored card and its members (ReadCardStamp)
  bool operator==(const CardOrigin &) const = default;
};

struct LoadedCard {
  CardRecord card;
  CardOrigin origin;
};

// The columns a save writes and every member's, of the card with this
// CARD_ID, as one list of texts. The notes are left out: what another
// workstation added to them is kept by the notes merge; the points and
// places are the ranking's.
QStringList ReadCardStamp(int cardId);

// CARD_ID of the card with this registration number; nothing when the
// register has none.
std::optional<int> FindCardByNumber(int regNum);

// A save refused before anything of it is kept, with the clerk's text.
class CardRefused : public std::runtime_error {
 public:
  enum class Reason {
    NumberTaken,       // a new card's number is not a whole number or is used
    ChangedElsewhere,  // the stored card changed after it was read here
  };
  CardRefused(Reason reason, QString text);
  Reason reason() const { return reason_; }
  QString text() const { return text_; }

 private:
  Reason reason_;
  QString text_;
};

class CardStore {
 public:
  explicit CardStore(CardCodeLists lists) : lists_(std::move(lists)) {}

  // The stored card with this CARD_ID and its origin, the watched fields as
  // stored. A card that is not there reads as empty columns.
  LoadedCard load(int cardId) const;
  // The same by registration number; nothing when the register has none.
  std::optional<LoadedCard> loadByNumber(int regNum) const;

  // Stores a new card: the number checked free, the counter, the card with
  // its creation entry, the members, the points; committed retaining. The
  // new CARD_ID. Throws CardRefused (NumberTaken) with nothing written, or
  // the error that stopped the save after the transaction was rolled back.
  int storeNew(const CardRecord &card) const;
  // Stores a change of the stored card card.cardId: the card row held and
  // compared with origin, the card with the history of its watched fields,
  // the members paired by position with their history, the points;
  // committed retaining. origin then describes the card as stored. Throws
  // CardRefused (ChangedElsewhere), or the error that stopped the save,
  // after the transaction was rolled back; origin is then left as it was.
  void storeChange(const CardRecord &card, CardOrigin &origin) const;

 private:
  CardCodeLists lists_;

  MemberRows readMembers(int cardId) const;
  int socialGroupCode(const QString &text) const;
  void writeMember(const MemberRow &cells) const;
  void storeMembersByPosition(const CardRecord &card) const;
};

}  // namespace zv
