// The card store on its own, with no window: new cards with the number check
// and the counters, changes with their history, the points, loading, and the
// refusal of a card changed at another workstation.
#include <gtest/gtest.h>

#include "CardRegisterFixture.h"
#include "CardStore.h"
#include "CardTestPeople.h"

namespace {

// The exact text a NumberTaken refusal carries; the tests compare it whole, so a change of wording
// in the store has to be made here too.
const QString kNumberTaken = QStringLiteral("Регистрационният номер е невалиден или вече съществува!");
// The text a ChangedElsewhere refusal starts with; when the server itself reports the lock, its
// own message follows after a blank line, as the last part of the conflict test checks.
const QString kChangedElsewhere = QStringLiteral(
    "Картонът е променен от друга работна станция, след като е бил отворен тук. Промените не са "
    "записани; затворете картона и го отворете отново.");

// Runs CardStore with no window against the register the base fixture prepares; committed(),
// history(), everything(), reg and Elsewhere come from that base.
class CardStoreTest : public CardRegisterFixture {
 protected:
  // Code lists for the whole test: person() picks social groups from it by position, and every
  // store() is built on it.
  zv::CardCodeLists lists;

  void SetUp() override {
    CardRegisterFixture::SetUp();
    // Read after the base setup, once per test, so all stores in one test share the same copy.
    lists = zv::ReadCardCodeLists();
  }
  // A new CardStore on every call, so a test never reuses one object; whatever a later call needs
  // must come from the register or from the origin passed back in.
  zv::CardStore store() const { return zv::CardStore(lists); }

  // soc is a position in lists.socialGroups; the default -1 leaves the social group cell unset,
  // which the store writes as SOCGRUPA -1 in the first test.
  zv::MemberRow person(const QString &type, const QString &name, const QString &egn, int soc = -1) const {
    zv::MemberRow r;
    r[zv::cellType] = type;
    r[zv::cellName] = name;
    r[zv::cellEgn] = egn;
    if (soc >= 0) r[zv::cellSoc] = lists.socialGroups.at(soc);
    return r;
  }
  // A single mother with her child, registered today.
  zv::CardRecord family(const QString &regNum) const {
    // The number stays text so tests can also pass numbers the store must refuse, such as "12а" or
    // an empty string.
    zv::CardRecord c;
    c.regNum = regNum;
    c.regDate = zv::today();
    c.address = QStringLiteral("ул. Роза 5");
    // Registered at this address ten years before today.
    c.addressDate = zv::fromQDate(kToday.addYears(-10));
    c.group = 1;
    c.subGroup = 0;
    c.status = 1;
    // The holder comes first and there is no spouse, so the store counts a single parent:
    // ONLY_PARENT -1 and POINTS 10 in the first test.
    c.members = {person(zv::kHolder, QStringLiteral("Анна Петрова"), kHolderEgn),
                 person(zv::kChild, QStringLiteral("Петя Петрова"), kChildEgn)};
    return c;
  }
  // Member ids of one card in PERSON_ID order, read as text; tests use positions in this list to
  // follow which stored row took which member.
  QStringList personIds(int cardId) {
    return committed(QStringLiteral("select PERSON_ID from RGS_PERSON where CARD_ID = %1 order by PERSON_ID").arg(cardId));
  }
};

TEST_F(CardStoreTest, NewCardWithItsCounterEntryMembersAndPoints) {
  zv::CardRecord c = family(QStringLiteral("5"));
  // The holder gets a disability percent, date and decision number, the child social group 5; all
  // of them come back in the RGS_PERSON rows.
  c.members[0][zv::cellInvProc] = QStringLiteral("50");
  c.members[0][zv::cellInvDate] = QStringLiteral("31.01.2026");
  c.members[0][zv::cellTelk] = QStringLiteral("77");
  c.members[1][zv::cellSoc] = lists.socialGroups.at(5);
  // storeNew returns the new CARD_ID, from which the expected rows below are built.
  const int id = store().storeNew(c);

  // Committed retaining: another workstation sees it at once.
  EXPECT_EQ(committed(QStringLiteral(
                "select CARD_ID, REG_NUM, GRUPA, GROUP1, GROUP2, STATUS, coalesce(cast(L_DATA as varchar(9)), 'NULL'), "
                "L_REASON, KART, coalesce(cast(INCOME as varchar(20)), 'NULL'), HARD_LIFE, KIDS, ONLY_PARENT, POINTS "
                "from RGS_CARD")),
            QStringList({QStringLiteral("%1|5|1|2|0|1|NULL|0|0|NULL|0|1|-1|10").arg(id)}));
  // The holder's SOCGRUPA is -1 because its cell was never set; the child's empty disability cells
  // come back as empty strings.
  EXPECT_EQ(committed(QStringLiteral("select CARD_ID, trim(NAME), EGN, PERSON_TYPE, SOCGRUPA, "
                                     "trim(coalesce(NOTES, 'NULL')), INV_PROC, trim(INV_DATE), trim(TELK_NUM) "
                                     "from RGS_PERSON order by PERSON_ID")),
            QStringList({QStringLiteral("%1|Анна Петрова|%2|0|-1|NULL|50|31.01.2026|77").arg(id).arg(kHolderEgn),
                         QStringLiteral("%1|Петя Петрова|%2|3|5|NULL|||").arg(id).arg(kChildEgn)}));
  // The entry is written before the card has its CARD_ID: it names the number.
  EXPECT_EQ(history(), QStringList({QStringLiteral("RGS_CARD|5|Създаване на картон с регистрационен номер 5")}));

  // Row 1 holds the number last stored, row 0 the highest.
  const QString counters = QStringLiteral("select N, COUNTER from NOM where N in (0, 1) order by N");
  // After the first card both counters hold 5.
  EXPECT_EQ(committed(counters), QStringList({"0|5", "1|5"}));
  c = family(QStringLiteral("3"));
  // One holder, with an EGN that no member of card 5 has.
  c.members = {person(zv::kHolder, QStringLiteral("Иван"), kWifeEgn)};
  store().storeNew(c);
  // A lower number moves row 1 down to 3, while row 0 keeps 5.
  EXPECT_EQ(committed(counters), QStringList({"0|5", "1|3"}));
}

TEST_F(CardStoreTest, RefusedOrFailedNewCardLeavesNothing) {
  // Card 5 is stored first so that "5" is taken in the loop below.
  store().storeNew(family(QStringLiteral("5")));
  // Snapshot of the whole register with card 5 in it.
  const QStringList before = everything();
  // A number in use, one that is not all digits and an empty one: each is refused with the same
  // reason and text.
  for (const QString &number : {QStringLiteral("5"), QStringLiteral("12а"), QString()}) {
    try {
      store().storeNew(family(number));
      ADD_FAILURE() << "stored as " << number.toStdString();
    } catch (const zv::CardRefused &r) {
      EXPECT_EQ(r.reason(), zv::CardRefused::Reason::NumberTaken);
      EXPECT_EQ(r.text(), kNumberTaken);
    }
    // A refused number writes nothing, counters included.
    EXPECT_EQ(everything(), before) << number.toStdString();
  }

  // The server refuses a member on the way: the counter, the card, its entry
  // and its first member go back with it.
  zv::CardRecord c = family(QStringLiteral("6"));
  c.members[1][zv::cellName] = QString(120, QChar(u'Я'));  // NAME holds 100
  // The server's own error passes out as fb::Error, not as a CardRefused.
  EXPECT_THROW(store().storeNew(c), fb::Error);
  EXPECT_EQ(everything(), before);
  // The card that went back cannot be found by its number.
  EXPECT_EQ(zv::FindCardByNumber(6), std::nullopt);
}

TEST_F(CardStoreTest, LoadReadsBackWhatWasStored) {
  // Every field of the record is filled so the round trip checks each one.
  zv::CardRecord c = family(QStringLiteral("7"));
  c.entryNumber = QStringLiteral("ВХ-17");
  c.groupDate = zv::fromQDate(QDate(2020, 1, 2));
  c.subGroup = 3;
  c.statusInfo = QStringLiteral("чака");
  c.hardLife = true;
  c.checkDate = zv::fromQDate(QDate(2024, 5, 1));
  c.checkedBy = QStringLiteral("Проверяващ");
  c.housingData = 2;
  c.housingConditions = QStringLiteral("влажно");
  c.occupancyReason = 1;
  c.income = 1234.5;
  c.registeredAs = 2;
  c.deals = QStringLiteral("продажба");
  c.assets = QStringLiteral("кола");
  c.declarationNumber = QStringLiteral("Д-4");
  c.declarationDate = zv::fromQDate(QDate(2023, 3, 4));
  c.protocolNumber = QStringLiteral("12");
  c.protocolDate = zv::fromQDate(QDate(2023, 4, 5));
  c.notes = QStringLiteral("ред 1\nред 2");
  c.members[1][zv::cellNotes] = QStringLiteral("ученичка");
  c.members[1][zv::cellSoc] = lists.socialGroups.at(2);
  // The returned id is put into c so the loaded card can compare equal to it as a whole.
  c.cardId = store().storeNew(c);

  const std::optional<zv::LoadedCard> loaded = store().loadByNumber(7);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->card == c);
  // The origin keeps the notes as the register holds them, with "\r\n", while the loaded card has
  // "\n" and still equals c.
  EXPECT_EQ(loaded->origin.notes, QStringLiteral("ред 1\r\nред 2"));
  // The origin's watched fields are exactly those of the stored card; a later storeChange compares
  // against them.
  EXPECT_EQ(loaded->origin.watched, zv::WatchedFieldsOf(c));
  EXPECT_EQ(zv::FindCardByNumber(7), c.cardId);
  // A number with no card gives an empty optional.
  EXPECT_FALSE(store().loadByNumber(8));
}

TEST_F(CardStoreTest, ChangesWriteTheirHistoryAndPointsOnce) {
  const int id = store().storeNew(family(QStringLiteral("5")));
  // Must be one so that mid(1) below skips exactly the creation entry.
  ASSERT_EQ(history().size(), 1);  // the card's creation
  // This origin is handed to every storeChange below.
  zv::LoadedCard loaded = store().load(id);
  zv::CardRecord c = loaded.card;
  const QString points = QStringLiteral("select KIDS, ONLY_PARENT, POINTS from RGS_CARD");

  // A wife joins, the group changes: one entry each, and she is no single
  // mother any more.
  c.group = 2;
  c.members.push_back(person(zv::kHusband, QStringLiteral("Иван Петров"), kWifeEgn));
  // storeChange moves the origin it is given on to the stored state, as the check on watched.group
  // shows.
  store().storeChange(c, loaded.origin);
  // The list texts come padded to their width; one blank is left of each run.
  const QStringList added{QStringLiteral("RGS_CARD|%1|Промяна на група от 2 - Живеещи в негодни за обитаване "
                                         "помещения на 3 - Живеещи в пренаселени жилища на картон с номер : 5")
                              .arg(id),
                          QStringLiteral("RGS_CARD|%1|Добавяне на член със име Иван Петров").arg(id)};
  EXPECT_EQ(history().mid(1), added);
  // With a spouse on the card there is no single parent: ONLY_PARENT 0 and POINTS 3, against 10
  // for the same card without her.
  EXPECT_EQ(committed(points), QStringList({"1|0|3"}));
  EXPECT_EQ(loaded.origin.watched.group, 2);

  // The same card stored again: the origin moved on, nothing to record.
  store().storeChange(c, loaded.origin);
  // No new entries appear.
  EXPECT_EQ(history().mid(1), added);

  // The child's row removed: the second stored member takes the husband's
  // data, the third is deleted.
  const QStringList ids = personIds(id);
  c.members.erase(c.members.begin() + 1);
  // Members pair with stored rows by position: ids[1] now takes the husband, so its entry lists
  // the name, EGN and type changes, and ids[2], left over, is deleted with an entry of its own.
  store().storeChange(c, loaded.origin);
  // From index 3, because the creation and the two entries of the first change come before.
  EXPECT_EQ(history().mid(3),
            QStringList({QStringLiteral("RGS_PERSON|") + ids[1] +
                             QStringLiteral("|Променено име от Петя Петрова на Иван Петров\r\nПроменено ЕГН от ") +
                             kChildEgn + QStringLiteral(" на ") + kWifeEgn +
                             QStringLiteral("\r\nПроменено тип от Дете на Съпруг\r\nКартон номер :5\r\n"),
                         QStringLiteral("RGS_PERSON|") + ids[2] +
                             QStringLiteral("|Изтриване на Съпруг с име Иван Петров с картон номер :5")}));
  EXPECT_EQ(personIds(id), ids.mid(0, 2));
  // No child and a spouse: all three values drop to 0.
  EXPECT_EQ(committed(points), QStringList({"0|0|0"}));
  // Reading the card back gives the edited record.
  EXPECT_TRUE(store().load(id).card == c);
}

TEST_F(CardStoreTest, CardChangedAtAnotherWorkstationIsRefusedWhole) {
  const int id = store().storeNew(family(QStringLiteral("5")));
  // The child's PERSON_ID, the second member of the card.
  const QString personId = personIds(id).value(1);
  // Three kinds of change from another workstation: the card row, a member row and a new member
  // row.
  const struct {
    const char *what;
    QString sql;
  } elsewhere[] = {
      {"the card", QStringLiteral("update RGS_CARD set STATUS = 2 where CARD_ID = %1").arg(id)},
      {"a member", QStringLiteral("update RGS_PERSON set NAME = 'Петя П.' where PERSON_ID = %1").arg(personId)},
      {"a member added",
       QStringLiteral("insert into RGS_PERSON (CARD_ID, NAME, EGN, PERSON_TYPE) values (%1, 'Баба', '%2', 4)")
           .arg(id)
           .arg(egnOf(1950, 1, 1, 1))},
  };
  // The changes pile up from case to case; each case loads the card afresh, so only its own change
  // is one the origin has not seen.
  for (const auto &e : elsewhere) {
    SCOPED_TRACE(e.what);
    zv::LoadedCard loaded = store().load(id);
    // A copy, to show that a refused save leaves the origin untouched.
    const zv::CardOrigin origin = loaded.origin;
    {
      // A second connection to the same register file; its change is committed before this save
      // starts.
      Elsewhere other(reg.path);
      other.run(e.sql);
      other.commit();
    }
    // Taken after the other commit, so the comparison covers this save alone.
    const QStringList before = everything();
    zv::CardRecord c = loaded.card;
    // The card row is edited as well, so a refusal means that neither the group nor the address
    // reaches the register.
    c.group = 3;
    c.address = QStringLiteral("ул. Нова 1");
    try {
      store().storeChange(c, loaded.origin);
      ADD_FAILURE() << "stored";
    } catch (const zv::CardRefused &r) {
      EXPECT_EQ(r.reason(), zv::CardRefused::Reason::ChangedElsewhere);
      EXPECT_EQ(r.text(), kChangedElsewhere);
    }
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(loaded.origin == origin);
  }

  // A change not yet committed elsewhere fails the save at once, with the
  // server's text after the clerk's.
  zv::LoadedCard loaded = store().load(id);
  // This update stays uncommitted, holding the card row until the rollback below.
  Elsewhere other(reg.path);
  other.run(QStringLiteral("update RGS_CARD set CHECK_NAME = 'друг' where CARD_ID = %1").arg(id));
  const QStringList before = everything();
  try {
    // Nothing was edited, yet the save still meets the other connection's lock and fails.
    store().storeChange(loaded.card, loaded.origin);
    ADD_FAILURE() << "stored";
  } catch (const zv::CardRefused &r) {
    EXPECT_TRUE(r.text().startsWith(kChangedElsewhere + QStringLiteral("\n\n"))) << r.text().toStdString();
    // The server's part is checked only for a word, since its exact text comes from the server.
    EXPECT_TRUE(r.text().contains(QLatin1String("conflict")) || r.text().contains(QLatin1String("deadlock")))
        << r.text().toStdString();
  }
  EXPECT_EQ(everything(), before);
  // Releases the row; STATUS 2 from the first case stays committed.
  other.rollback();

  // Read again, the card stores.
  loaded = store().load(id);
  loaded.card.address = QStringLiteral("ул. Нова 1");
  store().storeChange(loaded.card, loaded.origin);
  EXPECT_EQ(committed(QStringLiteral("select trim(ADRESS), STATUS from RGS_CARD")),
            QStringList({QStringLiteral("ул. Нова 1|2")}));
}

}  // namespace
