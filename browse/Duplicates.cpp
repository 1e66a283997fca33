#include "Duplicates.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

#include "Fb.h"
#include "Progress.h"
#include "TextOps.h"
#include "egn.h"

namespace zv {

QString NameKey(const QString &name) { return CollapseSpaces(name).trimmed().toLower(); }

std::vector<DuplicateGroup> FindDuplicates(const std::vector<ListedMember> &members) {
  std::vector<DuplicateGroup> out;

  // The same personal number on two or more cards.
  std::map<QString, std::vector<const ListedMember *>> byEgn;
  for (const ListedMember &m : members)
    if (!m.egn.trimmed().isEmpty()) byEgn[m.egn].push_back(&m);
  for (auto &[egn, rows] : byEgn) {
    QSet<int> cards;
    for (const ListedMember *m : rows) cards.insert(m->cardId);
    if (cards.size() < 2) continue;
    DuplicateGroup g;
    g.kind = DuplicateGroup::SameEgn;
    g.egn = egn;
    for (const ListedMember *m : rows) g.rows.push_back(*m);
    std::stable_sort(g.rows.begin(), g.rows.end(),
                     [](const ListedMember &a, const ListedMember &b) { return a.regNum < b.regNum; });
    out.push_back(std::move(g));
  }

  // The same name and date of birth under different personal numbers.
  struct NameDate {
    QString key;
    TDate birth;
    bool operator<(const NameDate &o) const { return key != o.key ? key < o.key : birth < o.birth; }
  };
  std::map<NameDate, std::vector<const ListedMember *>> byName;
  for (const ListedMember &m : members) {
    if (m.egn.trimmed().isEmpty()) continue;
    const TDate birth = EgnBirthDate(m.egn, 0);
    if (birth == 0) continue;
    const QString key = NameKey(m.name);
    if (key.isEmpty()) continue;
    byName[{key, birth}].push_back(&m);
  }
  for (auto &[nd, rows] : byName) {
    QSet<QString> numbers;
    for (const ListedMember *m : rows) numbers.insert(m->egn);
    if (numbers.size() < 2) continue;
    DuplicateGroup g;
    g.kind = DuplicateGroup::SameName;
    g.birth = nd.birth;
    for (const ListedMember *m : rows) g.rows.push_back(*m);
    std::stable_sort(g.rows.begin(), g.rows.end(), [](const ListedMember &a, const ListedMember &b) {
      return a.egn != b.egn ? a.egn < b.egn : a.regNum < b.regNum;
    });
    g.name = g.rows.front().name;
    out.push_back(std::move(g));
  }
  return out;
}

std::vector<ListedMember> ReadMembers(fb::Database &db, fb::Transaction &tr, Progress *progress) {
  int total = 0;
  {
    fb::Statement count(db, tr);
    count.prepare(QStringLiteral("select count(*) from RGS_PERSON"));
    count.execute();
    if (count.fetch()) total = count.value(0).toInt();
    count.closeCursor();
  }
  fb::Statement st(db, tr);
  st.prepare(QStringLiteral("select P.EGN, P.NAME, P.CARD_ID, C.REG_NUM, C.STATUS from RGS_PERSON P, RGS_CARD C "
                            "where C.CARD_ID = P.CARD_ID order by P.PERSON_ID"));
  st.execute();
  std::vector<ListedMember> out;
  out.reserve(static_cast<size_t>(total));
  while (st.fetch()) {
    ListedMember m;
    m.egn = TrimRight(st.value(0).toString());
    m.name = TrimRight(CollapseSpaces(st.value(1).toString()));
    m.cardId = st.value(2).toInt();
    m.regNum = st.value(3).toInt();
    m.status = st.value(4);
    out.push_back(std::move(m));
    if (progress) stepProgress(*progress, static_cast<int>(out.size()), total);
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
