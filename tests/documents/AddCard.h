/*
 * Puts one card with its members straight into the register at path through an Elsewhere
 * connection and commits once at the end. The card row gets a fixed registration date, STATUS 1
 * and KIDS 2. Its CARD_ID is read back by registration number, and each member is then added under
 * it with the same EGN.
 */
#pragma once
// A card with its holder (and more members), straight into a register.
#include <QDateTime>
#include <QStringList>

#include "Committed.h"

inline void addCard(const QString &path, int regNum, const QString &name, const QString &address,
                    const QString &groupDate = QString(), int group1 = 2, int grupa = 1,
                    const QStringList &others = {}) {
  Elsewhere other(path);
  other.run(QStringLiteral("insert into RGS_CARD (REG_NUM, REGDATE, ADRESS, GROUP1, GROUP2, GRUPA, GRUPA_DATE, "
                           "ADD_USER, STATUS, KIDS) values (?, '01.02.2003', ?, ?, 1, ?, ?, 'Default', 1, 2)"),
            {regNum, address, group1, grupa,
             groupDate.isEmpty() ? QVariant() : QVariant(QDateTime::fromString(groupDate, "dd.MM.yyyy hh:mm:ss"))});
  const int card =
      other.rows(QStringLiteral("select CARD_ID from RGS_CARD where REG_NUM = ?"), {regNum}).value(0).toInt();
  int type = 0;
  // The first name is the holder, with PERSON_TYPE 0, and every name in others gets 3. For
  // example, name plus {"Дете"} gives types 0 then 3.
  for (const QString &n : QStringList{name} + others)
    other.run(QStringLiteral("insert into RGS_PERSON (CARD_ID, NAME, EGN, PERSON_TYPE) values (?, ?, '0101010007', ?)"),
              {card, n, type++ == 0 ? 0 : 3});
  other.commit();
}
