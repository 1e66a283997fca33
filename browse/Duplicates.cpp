#include "Duplicates.h"

#include <QHash>
#include <algorithm>
#include <string>

#include "Fb.h"
#include "Progress.h"
#include "TextOps.h"
#include "egn.h"

namespace zv {

namespace {

// The members in runs of one key: sorted positions, then each run of equal
// keys handed to `group` (first, past the last).
template <typename Less, typename Same, typename Group>
void runsOf(std::vector<int> &order, Less less, Same same, Group group) {
  std::sort(order.begin(), order.end(), less);
  for (size_t i = 0; i < order.size();) {
    size_t j = i + 1;
    while (j < order.size() && same(order[i], order[j])) ++j;
    if (j - i > 1) group(i, j);
    i = j;
  }
}

}  // namespace

std::vector<DuplicateGroup> FindDuplicates(const std::vector<ListedMember> &members) {
  std::vector<DuplicateGroup> out;
  const auto at = [&members](int i) -> const ListedMember & { return members[static_cast<size_t>(i)]; };

  // Keys compared as UTF-8 bytes, in the order of their characters: much
  // cheaper to sort than the texts themselves.
  std::vector<std::string> egn(members.size());
  for (size_t i = 0; i < members.size(); ++i) egn[i] = members[i].egn.toUtf8().toStdString();
  const auto u = [](int i) { return static_cast<size_t>(i); };

  // The same personal number on two or more cards.
  std::vector<int> order;
  order.reserve(members.size());
  for (size_t i = 0; i < members.size(); ++i)
    if (!members[i].egn.trimmed().isEmpty()) order.push_back(static_cast<int>(i));
  runsOf(
      order,
      [&](int a, int b) {
        const int c = egn[u(a)].compare(egn[u(b)]);
        return c != 0 ? c < 0 : at(a).regNum < at(b).regNum;
      },
      [&](int a, int b) { return egn[u(a)] == egn[u(b)]; },
      [&](size_t first, size_t last) {
        bool twoCards = false;
        for (size_t k = first + 1; k < last && !twoCards; ++k)
          twoCards = at(order[k]).cardId != at(order[first]).cardId;
        if (!twoCards) return;
        DuplicateGroup g;
        g.kind = DuplicateGroup::SameEgn;
        g.egn = at(order[first]).egn;
        for (size_t k = first; k < last; ++k) g.rows.push_back(at(order[k]));
        out.push_back(std::move(g));
      });

  // The same name and date of birth under different personal numbers. A
  // valid number's date depends on its first six digits alone.
  std::vector<TDate> birth(members.size(), 0);
  std::vector<std::string> key(members.size());
  QHash<int, TDate> dates;  // by the first six digits
  order.clear();
  for (size_t i = 0; i < members.size(); ++i) {
    const QString &number = members[i].egn;
    if (!EgnCheckDigitOk(number)) continue;
    int six = 0;
    for (int k = 0; k < 6; ++k) six = six * 10 + (number.at(k).unicode() - '0');
    auto d = dates.find(six);
    if (d == dates.end()) d = dates.insert(six, EgnBirthDate(number, 0));
    if (*d == 0) continue;
    const QString name = members[i].name.trimmed().toLower();  // read with its blanks collapsed
    if (name.isEmpty()) continue;
    key[i] = name.toUtf8().toStdString();
    birth[i] = *d;
    order.push_back(static_cast<int>(i));
  }
  // Runs by date first (cheap to compare), then by name; the groups are put
  // in the order of name and date afterwards.
  std::vector<std::pair<std::string, DuplicateGroup>> byName;
  runsOf(
      order,
      [&](int a, int b) {
        if (birth[u(a)] != birth[u(b)]) return birth[u(a)] < birth[u(b)];
        if (const int c = key[u(a)].compare(key[u(b)]); c != 0) return c < 0;
        const int c = egn[u(a)].compare(egn[u(b)]);
        return c != 0 ? c < 0 : at(a).regNum < at(b).regNum;
      },
      [&](int a, int b) { return birth[u(a)] == birth[u(b)] && key[u(a)] == key[u(b)]; },
      [&](size_t first, size_t last) {
        if (egn[u(order[first])] == egn[u(order[last - 1])]) return;  // one number
        DuplicateGroup g;
        g.kind = DuplicateGroup::SameName;
        g.birth = birth[u(order[first])];
        for (size_t k = first; k < last; ++k) g.rows.push_back(at(order[k]));
        g.name = g.rows.front().name;
        byName.emplace_back(key[u(order[first])], std::move(g));
      });
  std::sort(byName.begin(), byName.end(), [](const auto &a, const auto &b) {
    return a.first != b.first ? a.first < b.first : a.second.birth < b.second.birth;
  });
  for (auto &[k, g] : byName) out.push_back(std::move(g));
  return out;
}

std::vector<ListedMember> ReadMembers(fb::Database &db, fb::Transaction &tr, Progress *progress) {
  // The cards' numbers and statuses first: joined on the server, the read
  // takes twice as long.
  struct CardOf {
    int regNum;
    QVariant status;
  };
  QHash<int, CardOf> cards;
  {
    fb::Statement st(db, tr);
    st.prepare(QStringLiteral("select CARD_ID, REG_NUM, STATUS from RGS_CARD"));
    st.execute();
    while (st.fetch()) cards.insert(st.value(0).toInt(), {st.value(1).toInt(), st.value(2)});
    st.closeCursor();
  }
  int total = 0;
  {
    fb::Statement count(db, tr);
    count.prepare(QStringLiteral("select count(*) from RGS_PERSON"));
    count.execute();
    if (count.fetch()) total = count.value(0).toInt();
    count.closeCursor();
  }
  fb::Statement st(db, tr);
  st.prepare(QStringLiteral("select EGN, NAME, CARD_ID from RGS_PERSON"));
  st.execute();
  std::vector<ListedMember> out;
  out.reserve(static_cast<size_t>(total));
  int done = 0;
  while (st.fetch()) {
    ++done;
    if (progress) stepProgress(*progress, done, total);
    const auto card = cards.constFind(st.value(2).toInt());
    if (card == cards.constEnd()) continue;  // a member of no card
    ListedMember m;
    m.egn = TrimRight(st.value(0).toString());
    m.name = TrimRight(CollapseSpaces(st.value(1).toString()));
    m.cardId = card.key();
    m.regNum = card->regNum;
    m.status = card->status;
    out.push_back(std::move(m));
  }
  st.closeCursor();
  return out;
}

QStringList DuplicateLines(const std::vector<DuplicateGroup> &groups) {
  QStringList lines;
  for (const DuplicateGroup &g : groups) {
    if (g.kind == DuplicateGroup::SameEgn) {
      std::vector<int> regs;
      for (const ListedMember &m : g.rows)
        if (std::find(regs.begin(), regs.end(), m.regNum) == regs.end()) regs.push_back(m.regNum);
      std::sort(regs.begin(), regs.end());
      QStringList numbers;
      for (int r : regs) numbers << QString::number(r);
      lines << QStringLiteral("egn\t%1\t%2").arg(g.egn, numbers.join(QLatin1Char(',')));
    } else {
      QStringList pairs;
      for (const ListedMember &m : g.rows) {
        const QString pair = m.egn + QLatin1Char(':') + QString::number(m.regNum);
        if (!pairs.contains(pair)) pairs << pair;
      }
      lines << QStringLiteral("name\t%1\t%2\t%3").arg(g.name, dateText(g.birth), pairs.join(QLatin1Char(',')));
    }
  }
  lines << QStringLiteral("Групи: %1").arg(groups.size());
  return lines;
}

}  // namespace zv
