#pragma once
// Persons registered more than once: the same personal number on members of
// two or more cards, and the same name with the same date of birth under
// different personal numbers (most often a mistyped number). Shared by the
// duplicates window and zv-admin duplicates.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "ZvDate.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace zv {

class Progress;

// One member row as the groups list it.
struct ListedMember {
  QString egn;   // without trailing blanks
  QString name;  // blanks collapsed, none trailing
  int cardId = 0;
  int regNum = 0;
  QVariant status;  // the card's STATUS code
};

struct DuplicateGroup {
  enum Kind { SameEgn, SameName };
  Kind kind = SameEgn;
  QString egn;       // SameEgn: the personal number shared
  QString name;      // SameName: the name of the group's first row
  TDate birth = 0;   // SameName: the date of birth shared
  std::vector<ListedMember> rows;  // SameEgn: by registration number; SameName: by personal number, then number
};

// The groups among the members: first the shared personal numbers in their
// order, then the shared names with dates of birth, by name and date. A card
// holding one personal number twice counts as one card; members without a
// personal number are never grouped, and only a valid number gives a date of
// birth. Names are matched as ReadMembers gives them (blanks collapsed),
// letter case ignored.
std::vector<DuplicateGroup> FindDuplicates(const std::vector<ListedMember> &members);

// Every member of the register with its card's number and status. The bar
// of progress, when given, follows the rows read.
std::vector<ListedMember> ReadMembers(fb::Database &db, fb::Transaction &tr, Progress *progress = nullptr);

// The lines of zv-admin duplicates, "Групи: N" last.
QStringList DuplicateLines(const std::vector<DuplicateGroup> &groups);

}  // namespace zv
