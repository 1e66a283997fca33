/*
 * Deletes a registration card with all its members inside the caller's transaction, writing the
 * deletion to the history first, and builds the question asked before it.
 */
#include "CardDelete.h"

#include "Fb.h"
#include "History.h"

namespace zv {

void DeleteCard(fb::Database &db, fb::Transaction &tr, int cardId) {
  tr.ensure();
  QString regNum;
  {
    fb::Statement q(db, tr);
    q.prepare(QStringLiteral("select REG_NUM from RGS_CARD where CARD_ID = ?"));
    q.execute({cardId});
    // The number is read before the rows are gone so the history line can name it; a card not
    // found leaves it empty and nothing is logged.
    if (q.fetch()) regNum = q.value(0).toString();
    q.closeCursor();
  }
  if (!regNum.isEmpty()) HistoryWriter(db, tr).log(cardId, QStringLiteral("RGS_CARD"), CardDeletedText(regNum));
  // Members first, then the card they belong to.
  fb::execute(db, tr, QStringLiteral("delete from RGS_PERSON where CARD_ID = ?"), {cardId});
  fb::execute(db, tr, QStringLiteral("delete from RGS_CARD where CARD_ID = ?"), {cardId});
}

QString DeleteCardQuestion(const QString &regNum) {
  return QStringLiteral("Сигутни ли сте, че искате да изтриете рег. картон с рег.номер ") + regNum +
         QStringLiteral(" ?");
}

}  // namespace zv
