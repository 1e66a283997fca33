#pragma once
// The card window tests' fixture: stored cards written straight into the
// register, the card fields the check asks for, and what the window showed.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include "CardTestPeople.h"
#include "CardWindowFixture.h"
#include "Dialogs.h"

namespace {

class CardWindowTest : public CardWindowFixture {
 protected:
  struct Member {
    QString name;
    int type;
    QString egn;
  };
  // A stored card written straight into the register and committed; its
  // group is position 1 of the list, its group date NULL unless given.
  // Returns CARD_ID.
  int storeCard(int regNum, const QList<Member> &members, int hardLife = 0, int group2 = 0,
                const QVariant &groupDate = QVariant()) {
    fb::execute(dm->Database, dm->Transaction,
                QStringLiteral("insert into RGS_CARD (REG_NUM, REGDATE, ADRESS, ADRESS_DATE, GROUP1, GROUP2, GRUPA, "
                               "GRUPA_DATE, ADD_USER, STATUS, INCOME, HARD_LIFE) values (?, '01.02.2015', ?, "
                               "'01.02.2010', 2, ?, 1, ?, 'Default', 1, 0, ?)"),
                {regNum, QStringLiteral("ул. Стара %1").arg(regNum), group2, groupDate, hardLife});
    const int cardId = own(QStringLiteral("select CARD_ID from RGS_CARD where REG_NUM = %1").arg(regNum)).value(0).toInt();
    for (const Member &m : members)
      fb::execute(dm->Database, dm->Transaction,
                  QStringLiteral("insert into RGS_PERSON (CARD_ID, NAME, EGN, PERSON_TYPE, SOCGRUPA) values (?, ?, ?, ?, 0)"),
                  {cardId, m.name, m.egn, m.type});
    dm->Transaction.commit();
    listAll();
    return cardId;
  }
  // The card fields that the check asks for.
  void cardFields(const QString &address, int status = 1, QDate addressDate = kToday.addYears(-10)) {
    w->ebAdress->setText(address);
    w->cbGroup->setCurrentIndex(1);
    w->cbsubGroup->setCurrentIndex(0);
    w->cbStatus->setCurrentIndex(status);
    w->dtAdress->setDate(addressDate);
  }
  static QList<Dialogs::Shown> boxes() { return Dialogs::shown(); }
  static QStringList texts() {
    QStringList out;
    for (const Dialogs::Shown &s : Dialogs::shown()) out << s.kind + QLatin1Char(':') + s.caption + QLatin1Char(':') + s.text;
    return out;
  }
  QStringList cell(int r) {
    const zv::MemberRow row = w->Rows().at(static_cast<size_t>(r - 1));
    return QStringList(row.begin(), row.end());
  }
};

}  // namespace
