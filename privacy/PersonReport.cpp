/*
 * Builds the report about one personal number and puts it out as text, HTML, a painted printout or
 * a PDF. BuildPersonReport reads the NOM heading, the cards carrying a member with that number,
 * the NOM code lists and the cards' history (through CardKeys and HistoryAboutCards), then makes
 * one section of field/value lines per card. The output functions all work from those sections.
 * cardIds, regNums and sections are appended together, one per card, and LogPersonReportShown
 * relies on that. Its entries begin with kPersonReportEntryStart, which FindErasable skips when
 * dating a card's last change.
 */
#include "PersonReport.h"

#include <QFile>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include "CardHistoryEntries.h"
#include "CardRules.h"
#include "DataModule.h"
#include "History.h"
#include "TextOps.h"
#include "ZvDate.h"

namespace zv {

namespace {

// Invalid or null gives an empty text; otherwise trimmed, with its spaces collapsed.
QString text(const QVariant &v) { return v.isValid() && !v.isNull() ? CollapseSpaces(v.toString().trimmed()) : QString(); }

QString date(const QVariant &v) {
  if (!v.isValid() || v.isNull()) return QString();
  return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
}

QString dateTime(const QVariant &v) {
  if (!v.isValid() || v.isNull()) return QString();
  return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// Doubles get two decimals, 1234.5 giving "1234.50"; other values show as their own text.
QString number(const QVariant &v) {
  if (!v.isValid() || v.isNull()) return QString();
  if (v.metaType().id() == QMetaType::Double) return QString::number(v.toDouble(), 'f', 2);
  return v.toString();
}

// The code lists of NOM by column, code -> text.
QMap<QString, QMap<int, QString>> nomLists(fb::Database &db, fb::Transaction &tr) {
  QMap<QString, QMap<int, QString>> lists;
  fb::Statement q(db, tr);
  q.prepare(QStringLiteral("select N, GROUP1, GROUP2, STATUS from NOM"));
  q.execute();
  // Matches select columns 1 to 3; a NOM row adds to a list only where that column is not null,
  // keyed by N.
  const char *columns[] = {"GROUP1", "GROUP2", "STATUS"};
  while (q.fetch())
    for (int c = 0; c < 3; ++c)
      if (!q.value(c + 1).isNull()) lists[QLatin1String(columns[c])].insert(q.value(0).toInt(), text(q.value(c + 1)));
  q.closeCursor();
  return lists;
}

// A null code gives an empty text; a code the list lacks shows as its number.
QString withCode(const QMap<int, QString> &list, const QVariant &code) {
  if (!code.isValid() || code.isNull()) return QString();
  const int n = code.toInt();
  return list.contains(n) ? list.value(n) : QString::number(n);
}

// Every line break, of any kind, becomes "; " and trailing ones are dropped: "a\r\nb\n" gives "a;
// b".
QString oneLine(const QString &s) {
  QString t = s;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("; "));
  t.replace(QLatin1Char('\r'), QStringLiteral("; "));
  t.replace(QLatin1Char('\n'), QStringLiteral("; "));
  while (t.endsWith(QStringLiteral("; "))) t.chop(2);
  return t.trimmed();
}

}  // namespace

QString NoPersonText(const QString &egn) { return QStringLiteral("Няма лице с ЕГН %1 в картотеката").arg(egn); }
QString PersonReportTitle(const QString &egn) { return QStringLiteral("Справка за лице с ЕГН %1").arg(egn); }

PersonReport BuildPersonReport(fb::Database &db, fb::Transaction &tr, const QString &egn) {
  PersonReport report;
  report.egn = egn.trimmed();
  tr.ensure();
  {
    fb::Statement h(db, tr);
    h.prepare(QStringLiteral("select S_INFO from NOM where N = 0"));
    h.execute();
    if (h.fetch()) report.heading = text(h.value(0));
    h.closeCursor();
  }
  // A blank number still gets the heading but no sections, so found() is false.
  if (report.egn.isEmpty()) return report;
  // The cards, with the person's member rows on each.
  QList<int> cards;
  QMap<int, QList<int>> personRows;
  {
    fb::Statement q(db, tr);
    // Each card once, in REG_NUM order; personRows keeps the person's own PERSON_IDs per card, as
    // the number may stand on more than one member row.
    q.prepare(QStringLiteral("select P.CARD_ID, P.PERSON_ID from RGS_PERSON P join RGS_CARD C on C.CARD_ID = P.CARD_ID "
                             "where P.EGN = ? order by C.REG_NUM, P.PERSON_ID"));
    q.execute({report.egn});
    while (q.fetch()) {
      const int card = q.value(0).toInt();
      if (!cards.contains(card)) cards << card;
      personRows[card] << q.value(1).toInt();
    }
    q.closeCursor();
  }
  if (cards.isEmpty()) return report;
  const auto lists = nomLists(db, tr);
  const QList<CardKey> keys = CardKeys(db, tr, cards);
  const QMap<int, QList<HistoryEntry>> history = HistoryAboutCards(db, tr, keys);

  fb::Statement card(db, tr);
  card.prepare(QStringLiteral(
      "select REG_NUM, REGDATE, ADRESS, ADRESS_DATE, GRUPA, GRUPA_DATE, GROUP2, STATUS, GOT_HOUSE, INCOME, ASSETS, "
      "DEALS, L_CONDITIONS, DOC_IDTXT, LASTDEK_ID, LASTDEK_DATE, PROT_ID, PROT_DATE, NOTES, POINTS, CLASSINFO "
      "from RGS_CARD where CARD_ID = ?"));
  fb::Statement members(db, tr);
  members.prepare(QStringLiteral("select PERSON_ID, NAME, EGN, PERSON_TYPE, NOTES, INV_PROC, INV_DATE, TELK_NUM "
                                 "from RGS_PERSON where CARD_ID = ? order by PERSON_TYPE, PERSON_ID"));
  for (int id : cards) {
    card.execute({id});
    // A card missing at this read is skipped before anything is appended, so cardIds, regNums and
    // sections stay aligned.
    if (!card.fetch()) {
      card.closeCursor();
      continue;
    }
    // Indexes follow the select list: 0 is REG_NUM, 20 is CLASSINFO.
    const std::vector<QVariant> c = card.row();
    card.closeCursor();
    ReportSection s;
    s.title = QStringLiteral("Картон с регистрационен номер %1").arg(c[0].toInt());
    report.cardIds << id;
    report.regNums << c[0].toInt();
    const auto add = [&s](const QString &field, const QString &value) { s.lines << ReportLine{field, value}; };
    add(QStringLiteral("регистрационен номер"), number(c[0]));
    add(QStringLiteral("дата на регистрация"), date(c[1]));
    add(QStringLiteral("адрес"), text(c[2]));
    add(QStringLiteral("дата на адреса"), date(c[3]));
    add(QStringLiteral("група"), withCode(lists.value(QStringLiteral("GROUP1")), c[4]));
    add(QStringLiteral("дата на група"), date(c[5]));
    add(QStringLiteral("подгрупа"), withCode(lists.value(QStringLiteral("GROUP2")), c[6]));
    add(QStringLiteral("състояние"), withCode(lists.value(QStringLiteral("STATUS")), c[7]));
    add(QStringLiteral("информация за състоянието"), text(c[8]));
    // Incomes are kept in euro since the conversion: the paper says so.
    const QString income = number(c[9]);
    add(QStringLiteral("доход"), income.isEmpty() ? income : income + QStringLiteral(" евро"));
    add(QStringLiteral("имущество"), text(c[10]));
    add(QStringLiteral("сделки"), text(c[11]));
    add(QStringLiteral("жилищни условия"), text(c[12]));
    add(QStringLiteral("входящ номер"), text(c[13]));
    // Trimmed, so a missing number or date leaves no stray space, and both missing leave an empty
    // value.
    add(QStringLiteral("последна декларация"), (text(c[14]) + QLatin1Char(' ') + date(c[15])).trimmed());
    add(QStringLiteral("протокол"), (number(c[16]) + QLatin1Char(' ') + date(c[17])).trimmed());
    add(QStringLiteral("бележки"), oneLine(c[18].toString()));
    add(QStringLiteral("точки"), number(c[19]));
    add(QStringLiteral("класиране"), text(c[20]));

    members.execute({id});
    QList<std::vector<QVariant>> own, others;
    while (members.fetch()) {
      const std::vector<QVariant> m = members.row();
      (personRows.value(id).contains(m[0].toInt()) ? own : others) << m;
    }
    members.closeCursor();
    for (const std::vector<QVariant> &m : own) {
      add(QStringLiteral("име"), text(m[1]));
      add(QStringLiteral("ЕГН"), text(m[2]));
      add(QStringLiteral("вид"), TypeTextOf(m[3].toInt()));
      add(QStringLiteral("бележки за лицето"), text(m[4]));
      add(QStringLiteral("процент на инвалидност"), number(m[5]));
      add(QStringLiteral("дата на ТЕЛК"), text(m[6]));
      add(QStringLiteral("решение на ТЕЛК"), text(m[7]));
    }
    for (const std::vector<QVariant> &m : others)
      add(QStringLiteral("член на семейството"), text(m[1]) + QStringLiteral(" (") + TypeTextOf(m[3].toInt()) +
                                                     QLatin1Char(')'));
    // Each history entry: client date and time, user, then its text flattened to one line.
    for (const HistoryEntry &e : history.value(id))
      add(QStringLiteral("история"),
          dateTime(e.clientAt) + QLatin1Char(' ') + text(e.user) + QStringLiteral(" - ") + oneLine(e.text));
    report.sections << s;
  }
  return report;
}

QString PersonReportText(const PersonReport &report) {
  QString out = PersonReportTitle(report.egn) + QLatin1Char('\n');
  if (!report.heading.isEmpty()) out += report.heading + QLatin1Char('\n');
  for (const ReportSection &s : report.sections) {
    out += QLatin1Char('\n') + s.title + QLatin1Char('\n');
    for (const ReportLine &l : s.lines) out += l.field + QStringLiteral(": ") + l.value + QLatin1Char('\n');
  }
  return out;
}

QString PersonReportHtml(const PersonReport &report) {
  QString h = QStringLiteral("<html><body>");
  // Every value is HTML-escaped before it goes into the markup.
  if (!report.heading.isEmpty()) h += QStringLiteral("<p align=\"center\"><b>%1</b></p>").arg(report.heading.toHtmlEscaped());
  h += QStringLiteral("<h3 align=\"center\">%1</h3>").arg(PersonReportTitle(report.egn).toHtmlEscaped());
  // The date of the output, not of the data.
  h += QStringLiteral("<p>Дата: %1</p>").arg(dateText(today()));
  for (const ReportSection &s : report.sections) {
    h += QStringLiteral("<h4>%1</h4><table cellspacing=\"0\" cellpadding=\"2\">").arg(s.title.toHtmlEscaped());
    for (const ReportLine &l : s.lines)
      h += QStringLiteral("<tr><td valign=\"top\" width=\"30%\">%1:</td><td>%2</td></tr>")
               .arg(l.field.toHtmlEscaped(), l.value.toHtmlEscaped());
    h += QStringLiteral("</table>");
  }
  return h + QStringLiteral("</body></html>");
}

int PaintPersonReport(QPagedPaintDevice &device, const PersonReport &report) {
  QTextDocument doc;
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(10);
  doc.setDefaultFont(font);
  doc.setHtml(PersonReportHtml(report));
  // The painter is begun and ended only to test the device; on failure nothing is printed and -1
  // is returned.
  QPainter probe;
  if (!probe.begin(&device)) return -1;
  probe.end();
  doc.print(&device);
  return doc.pageCount();
}

bool WritePersonReportPdf(const QString &path, const PersonReport &report, QString *error) {
  {
    // The file is opened and closed first only to find out whether the path can be written and
    // give a message; QPdfWriter writes it afterwards.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
      if (error) *error = QStringLiteral("Файлът %1 не може да бъде записан").arg(path);
      return false;
    }
  }
  QPdfWriter pdf(path);
  pdf.setTitle(PersonReportTitle(report.egn));
  // A4 portrait with 15 mm margins on every side.
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                QPageLayout::Millimeter));
  QTextDocument doc;
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(10);
  doc.setDefaultFont(font);
  doc.setHtml(PersonReportHtml(report));
  doc.print(&pdf);
  return true;
}

void LogPersonReportShown(const PersonReport &report) {
  // One entry per card, "Справка за лице с ЕГН <egn> по картон с номер : <regNum>", pairing
  // cardIds and regNums by position.
  for (int i = 0; i < report.cardIds.size(); ++i)
    LogAction(report.cardIds[i], QStringLiteral("RGS_CARD"),
              kPersonReportEntryStart + QStringLiteral("%1 по картон с номер : %2").arg(report.egn).arg(report.regNums[i]));
}

}  // namespace zv
