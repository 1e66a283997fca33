#pragma once
// A card window over a fresh register (CardRegisterFixture).
#include <QComboBox>
#include <QLineEdit>
#include <memory>

#include "CardRegisterFixture.h"
#include "ViewKarton.h"

class CardWindowFixture : public CardRegisterFixture {
 protected:
  std::unique_ptr<TViewKart> w;

  void SetUp() override {
    CardRegisterFixture::SetUp();
    w = std::make_unique<TViewKart>();
  }
  void TearDown() override {
    w.reset();
    CardRegisterFixture::TearDown();
  }

  // Opens the stored card with this number from the list, without showing.
  void openStored(int regNum, bool editable) {
    listAll();
    for (int r = 0; r < dm->MainQuery.recordCount(); ++r)
      if (dm->MainQuery.value(r, QStringLiteral("REG_NUM")).toInt() == regNum) dm->MainQuery.setRecNo(r);
    w->OpenCard(1, editable, false);
  }
  // Types a member into the member panel.
  void member(const QString &name, const QString &type, const QString &egn) {
    w->FirstName->setText(name);
    w->PersonType->setCurrentIndex(w->PersonType->findText(type));
    w->PersonEGN->setText(egn);
  }
};
