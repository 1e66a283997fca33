// "Запис" in the card window: the card check, the card as a record for the
// card store, and what the clerk is told of the save. Writing the register is
// the card store's (CardStore.cpp).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableWidget>

#include "CardNotes.h"
#include "CardWidgets.h"
#include "Dialogs.h"
#include "Fb.h"
#include "ViewKarton.h"
#include "TextOps.h"

using zv::MemberRows;
using zv::dayOf;

namespace {
// Title given to every refusal the save path shows: a failed card check, text the database cannot
// take, and a CardRefused from the store.
const QString kSaveError = QStringLiteral("Грешка при запис");

// The entries in index order, so a currentIndex taken from the same box names the same entry in
// the list (position 2 is the third text).
QStringList itemTexts(const QComboBox *box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}
}  // namespace

// Copies the controls into a CardRecord. Positions come from currentIndex, which is -1 when a box
// has nothing selected; the store writes -1 as its own 'none' per column. Members come from
// MembersToStore, in the table's order, which is the order a change pairs them with stored
// members.
zv::CardRecord TViewKart::Record() const {
  zv::CardRecord c;
  // Mode 0 is a new card, which has no CARD_ID yet, and SaveCard sends it to storeNew.
  c.cardId = Mode != 0 ? CardId : 0;
  c.regNum = ebRegNum->text();
  c.regDate = dayOf(AddDate);
  c.entryNumber = doctxt->text();
  c.address = ebAdress->text();
  c.addressDate = dayOf(dtAdress);
  c.group = cbGroup->currentIndex();
  c.groupDate = dayOf(dtGrupaDate);
  c.subGroup = cbsubGroup->currentIndex();
  c.status = cbStatus->currentIndex();
  c.statusInfo = ebGot->text();
  c.hardLife = HardLife->isChecked();
  c.checkDate = dayOf(dtCheck);
  c.checkedBy = ebCheck->text();
  c.housingData = cbLData->currentIndex();
  c.housingConditions = ebLCond->text();
  c.occupancyReason = cbLReason->currentIndex();
  // ReadCurrency yields an optional; an income left unset is not written at all, so a stored card
  // keeps its INCOME.
  c.income = zv::ReadCurrency(ebIncome->text());
  c.registeredAs = cbKart->currentIndex();
  c.deals = ebDeals->text();
  c.assets = ebAssets->text();
  c.declarationNumber = dek_id->text();
  c.declarationDate = dayOf(dek_dat);
  c.protocolNumber = pr->text();
  c.protocolDate = dayOf(protDate);
  c.notes = zv::MemoText(mNotes);
  c.members = MembersToStore();
  return c;
}

// The lists are taken from the window's own boxes rather than from NOM, so the positions in
// Record() and the texts the store logs or maps come from the same lists the clerk picked from.
// The order matches CardCodeLists: groups, statuses, social groups.
zv::CardCodeLists TViewKart::CodeLists() const {
  return {itemTexts(cbGroup), itemTexts(cbStatus), itemTexts(cbSocGrupa)};
}

// Every free text the save writes, with its label and its widget, for RefuseUnwritable. Member
// cells carry their row number counted from 1, so the holder's cells are row 1.
std::vector<TViewKart::TypedText> TViewKart::cardTexts() const {
  std::vector<TypedText> texts{{QStringLiteral("Регистрационен номер"), ebRegNum->text(), ebRegNum},
                               {QStringLiteral("Вх. №"), doctxt->text(), doctxt},
                               {QStringLiteral("Инф. за състоянието"), ebGot->text(), ebGot},
                               {QStringLiteral("Проверил"), ebCheck->text(), ebCheck},
                               {QStringLiteral("Адрес"), ebAdress->text(), ebAdress},
                               {QStringLiteral("Данни за жилището"), ebLCond->text(), ebLCond},
                               {QStringLiteral("Общ брутен годишен доход"), ebIncome->text(), ebIncome},
                               {QStringLiteral("Сделки с недвижими имоти"), ebDeals->text(), ebDeals},
                               {QStringLiteral("Друго имущество"), ebAssets->text(), ebAssets},
                               {QStringLiteral("Последно подадена декларация"), dek_id->text(), dek_id},
                               {QStringLiteral("Протокол №"), pr->text(), pr},
                               {QStringLiteral("Бележки"), zv::MemoText(mNotes), mNotes}};
  // The member rows took their texts through the panel's own check; rows
  // filled any other way are checked here as well.
  static const std::pair<int, const char *> cells[] = {{zv::cellName, "Име"},
                                                       {zv::cellEgn, "ЕГН"},
                                                       {zv::cellNotes, "Допълнителни бележки"},
                                                       {zv::cellInvProc, "Процент на инвалидност"},
                                                       {zv::cellInvDate, "Валидно до (дата)"},
                                                       {zv::cellTelk, "Експертно решение на ТЕЛК"}};
  // With two member rows, six entries per row are appended after the twelve card texts: 24
  // entries, the last six marked row 2.
  const MemberRows rows = MembersToStore();
  for (size_t r = 0; r < rows.size(); ++r)
    for (const auto &[cell, field] : cells)
      texts.push_back({QString::fromUtf8(field), rows[r][static_cast<size_t>(cell)], FamilyList, static_cast<int>(r) + 1});
  return texts;
}

// The bool from StoreChecked is not needed here; guarded takes whatever StoreChecked throws.
void TViewKart::OKClick() {
  Dialogs::guarded([this] { StoreChecked(); });
}

// Checks the card, then saves it. Returns true only when the card was stored, and only then clears
// Modified, so a refused or failed save leaves the card counted as changed.
bool TViewKart::StoreChecked() {
  zv::CardInput in;
  in.income = ebIncome->text();
  in.subGroupText = cbsubGroup->currentText();
  in.groupText = cbGroup->currentText();
  in.address = ebAdress->text();
  in.memberCount = zv::MemberCount(Rows(), HolderPending);
  in.addressDate = dayOf(dtAdress);
  in.statusPosition = cbStatus->currentIndex();
  in.minAddressYears = MinAddressYears;
  // The check gets the current time from the caller, so the address years are counted from now.
  const zv::CardCheck check = zv::ValidateCard(in, zv::now());
  // A warning is shown even when the card passes and the save goes on.
  if (!check.warning.isEmpty()) zv::ShowWarning(check.warning);
  // Any result other than kCardOk is itself the text shown to the clerk, and nothing is written.
  if (check.result != zv::kCardOk) {
    Dialogs::message(check.result, kSaveError);
    return false;
  }
  if (!SaveCard()) return false;
  Modified = false;
  return true;
}

// Saves without any check of its own beyond writability. A stored card that is not editable is
// refused without a message. A new card gets its CARD_ID here; a change updates Origin through
// storeChange.
bool TViewKart::SaveCard() {
  if (Mode != 0 && !Editable) return false;
  // Text the database cannot take is refused before anything is written.
  if (RefuseUnwritable(cardTexts(), kSaveError)) return false;
  const zv::CardRecord card = Record();
  // A store is built for each save from the boxes' current lists.
  const zv::CardStore store(CodeLists());
  try {
    if (Mode == 0)
      CardId = store.storeNew(card);
    else
      store.storeChange(card, Origin);
  } catch (const zv::CardRefused &refused) {
    Dialogs::message(refused.text(), kSaveError);
    return false;
  } catch (const std::exception &e) {
    Dialogs::showError(Dialogs::errorText(e));
    return false;
  }

  if (Mode == 0) {
    Dialogs::message(QStringLiteral("Данните са регистрирани успешно!"));
    // After a new card the window is loaded afresh for the next one, so no success path below
    // applies to it.
    LoadCard();  // ready for the next new card
  } else {
    // The number as the store wrote it, an int, not the text as typed.
    LoadedRegNum = QString::number(zv::WholeNumberOrThrow(card.regNum));
    // The memo shows the notes as they are now stored (with what another
    // workstation added meanwhile), and later saves compare against them.
    const QString shown = zv::NotesForMemo(Origin.notes);
    // The memo is replaced only when it differs, and the blocker keeps its change signals from
    // firing for this replacement.
    if (zv::MemoText(mNotes) != shown) {
      const QSignalBlocker quiet(mNotes);
      mNotes->setPlainText(shown);
    }
    // Taken after the memo update, so it includes the notes as now stored.
    LoadedState = TypedState();
    Dialogs::message(QStringLiteral("Данните са актуализирани успешно!"));
  }
  return true;
}

// storeChange logs history as the difference between these fields and the saved ones, so the
// snapshot must hold what the clerk was shown.
void TViewKart::SnapshotCardFields() { Origin.watched = zv::WatchedFieldsOf(Record()); }
