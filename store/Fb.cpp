/*
 * A wrapper over Firebird's C client API: attachments (Database), transactions and prepared
 * statements with their XSQLDA buffers. Every failing status vector becomes an Error, or a
 * ConnectionLost when its codes say the server went away. Each loss raises a process-wide counter,
 * and each attachment remembers the counter at attach time. Transactions compare the two before
 * each command and, when the attachment no longer answers, reattach once and start anew. Text
 * travels as Windows-1251, and dates map between ISC day numbers and the register's day numbers.
 */
#include "Fb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "ZvDate.h"

#include <algorithm>

namespace fb {

namespace {

// Every attach, prepare, describe, execute and fetch uses SQL dialect 1.
constexpr unsigned short kDialect = 1;

// fb_interpret moves p forward one message per call. The messages are joined with newlines and
// decoded from Windows-1251.
QString statusText(const ISC_STATUS *status) {
  QString text;
  char buf[1024];
  const ISC_STATUS *p = status;
  while (fb_interpret(buf, sizeof buf, &p)) {
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += fromWin1251(QByteArray(buf));
  }
  return text;
}

// Codes by which the client library reports that the server went away (or
// was never reached) on an attachment.
bool isConnectionLoss(const ISC_STATUS *status) {
  static const ISC_STATUS lost[] = {isc_network_error, isc_net_read_err,       isc_net_write_err,
                                    isc_conn_lost,     isc_lost_db_connection, isc_att_shutdown,
                                    isc_shutdown,      isc_connect_reject};
  // Each entry is a kind followed by its value. Only isc_arg_gds values are error codes. A cstring
  // entry has one slot more, so p stays on the next kind.
  for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
    const ISC_STATUS kind = *p++;
    if (kind == isc_arg_gds && std::find(std::begin(lost), std::end(lost), *p) != std::end(lost)) return true;
    if (kind == isc_arg_cstring) ++p;  // length, then the text
    ++p;
  }
  return false;
}

// Raised losses of the whole process; an attachment made before the latest
// one is probed at its next command.
std::atomic<unsigned> lossCount{0};

// The codes of a status vector, in order.
std::vector<ISC_STATUS> statusCodes(const ISC_STATUS *status) {
  std::vector<ISC_STATUS> codes;
  for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
    const ISC_STATUS kind = *p++;
    if (kind == isc_arg_gds) codes.push_back(*p);
    if (kind == isc_arg_cstring) ++p;  // length, then the text
    ++p;
  }
  return codes;
}

[[noreturn]] void raise(const ISC_STATUS *status) {
  const long code = isc_sqlcode(status);
  if (isConnectionLoss(status)) {
    // The count rises before the throw, so every other attachment made earlier sees a difference
    // at its next command and probes itself.
    ++lossCount;
    throw ConnectionLost(statusText(status), code, statusCodes(status));
  }
  throw Error(statusText(status), code, statusCodes(status));
}

inline void check(const ISC_STATUS *status) {
  // An error is status[0] == 1 with a non-zero status[1]. A status vector holding only warnings
  // passes.
  if (status[0] == 1 && status[1]) raise(status);
}

// MJD of 30 December 1899: the register's day 0.
constexpr int kMjdOfDay0 = 15018;
// 86400 s × 10000 ticks = 864,000,000 per day.
constexpr double kTicksPerDay = 864000000.0;  // ISC_TIME ticks are 1/10000 s

QDateTime fromIscTimestamp(const ISC_TIMESTAMP &ts) {
  // Date 15019 with time 432,000,000 gives day 1.5, which is noon on 31 December 1899. Day 0
  // exactly is built here as midnight 30.12.1899 in UTC instead of going through zv::toQDateTime.
  const double day = ts.timestamp_date - kMjdOfDay0 + ts.timestamp_time / kTicksPerDay;
  if (day == 0) return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  return zv::toQDateTime(day);
}

ISC_TIMESTAMP toIscTimestamp(const QDateTime &dt) {
  ISC_TIMESTAMP ts;
  const QDate d = dt.date();
  // The date and time are taken as given, with no time zone conversion. 31.12.1899 12:00 gives
  // date 1 + 15018 = 15019, and 43,200,000 ms × 10 = 432,000,000 ticks.
  ts.timestamp_date = static_cast<ISC_DATE>(QDate(1899, 12, 30).daysTo(d) + kMjdOfDay0);
  ts.timestamp_time = static_cast<ISC_TIME>(dt.time().msecsSinceStartOfDay() * 10);
  return ts;
}

ISC_TIMESTAMP toIscTimestamp(double day) {
  ISC_TIMESTAMP ts;
  // floor keeps the time part positive for days before day 0. Day -0.25 gives whole -1, date 15017
  // and time 18:00.
  const double whole = std::floor(day);
  ts.timestamp_date = static_cast<ISC_DATE>(whole) + kMjdOfDay0;
  double ticks = std::round((day - whole) * kTicksPerDay);
  // Rounding a fraction close to 1 can reach a whole day, for example 1.9999999999 gives
  // 864,000,000 ticks. It is held at the last tick so the date never has to move on.
  if (ticks >= kTicksPerDay) ticks = kTicksPerDay - 1;
  ts.timestamp_time = static_cast<ISC_TIME>(ticks);
  return ts;
}

// A DPB entry is the tag, one length byte and then the bytes.
void addDpbString(std::string &dpb, char tag, const QByteArray &value) {
  dpb.push_back(tag);
  dpb.push_back(static_cast<char>(value.size()));
  dpb.append(value.constData(), static_cast<size_t>(value.size()));
}

// isc_segment means the buffer held only part of a segment; both it and 0 are appended and the
// loop reads on. On any other failure the blob is closed with a separate status vector, so the
// error raised is still the read's own.
QString readBlob(Database &db, Transaction &tr, ISC_QUAD id) {
  ISC_STATUS_ARRAY st;
  isc_blob_handle blob = 0;
  isc_open_blob2(st, db.handle(), tr.handle(), &blob, &id, 0, nullptr);
  check(st);
  QByteArray bytes;
  char seg[32768];
  for (;;) {
    unsigned short got = 0;
    const ISC_STATUS rc = isc_get_segment(st, &blob, &got, sizeof seg, seg);
    if (rc == 0 || rc == isc_segment) {
      bytes.append(seg, got);
      continue;
    }
    if (rc == isc_segstr_eof) break;
    ISC_STATUS_ARRAY st2;
    isc_close_blob(st2, &blob);
    raise(st);
  }
  isc_close_blob(st, &blob);
  check(st);
  return fromWin1251(bytes);
}

// The text is written in segments of at most 32000 bytes: 70000 bytes go as 32000, 32000 and 6000.
// Empty input gives an empty blob. A failed write cancels the blob before raising.
ISC_QUAD writeBlob(Database &db, Transaction &tr, const QByteArray &bytes) {
  ISC_STATUS_ARRAY st;
  isc_blob_handle blob = 0;
  ISC_QUAD id;
  std::memset(&id, 0, sizeof id);
  isc_create_blob2(st, db.handle(), tr.handle(), &blob, &id, 0, nullptr);
  check(st);
  int pos = 0;
  while (pos < bytes.size()) {
    const int n = std::min<int>(32000, bytes.size() - pos);
    isc_put_segment(st, &blob, static_cast<unsigned short>(n), bytes.constData() + pos);
    if (st[0] == 1 && st[1]) {
      ISC_STATUS_ARRAY st2;
      isc_cancel_blob(st2, &blob);
      raise(st);
    }
    pos += n;
  }
  isc_close_blob(st, &blob);
  check(st);
  return id;
}

}  // namespace

Error::Error(const QString &text, long sqlcode, std::vector<ISC_STATUS> codes)
    : std::runtime_error(text.toStdString()), text_(text), sqlcode_(sqlcode), codes_(std::move(codes)) {}

bool Error::has(ISC_STATUS code) const { return std::find(codes_.begin(), codes_.end(), code) != codes_.end(); }

// Lock and update conflicts, deadlocks and duplicate or unique key violations all count as
// conflicts. The nowait transactions report them at once.
bool Error::isConflict() const {
  return has(isc_lock_conflict) || has(isc_deadlock) || has(isc_update_conflict) || has(isc_no_dup) ||
         has(isc_unique_key_violation);
}

EncodingError::EncodingError(const QString &text) : Error(text, 0) {}

const QString ConnectionLost::kMessage = QStringLiteral(
    "Връзката със сървъра на базата данни е прекъсната. Командата не е изпълнена и нищо от нея не е "
    "записано; повторете я, когато сървърът отново е достъпен.");

// The fixed notice comes first, then a blank line, then the server's own text.
ConnectionLost::ConnectionLost(const QString &serverText, long sqlcode, std::vector<ISC_STATUS> codes)
    : Error(kMessage + QStringLiteral("\n\n") + serverText, sqlcode, std::move(codes)) {}

// When any character cannot be encoded, each character is encoded again one at a time to find the
// first bad one. That character and the first 60 characters of the text go into the EncodingError.
QByteArray toWin1251(const QString &s) {
  QStringEncoder enc("windows-1251");
  QByteArray out = enc.encode(s);
  if (enc.hasError()) {
    QString bad;
    for (const QChar c : s) {
      QStringEncoder one("windows-1251");
      (void)QByteArray(one.encode(QString(c)));
      if (one.hasError()) {
        bad = c;
        break;
      }
    }
    throw EncodingError(QStringLiteral("Текстът съдържа знак, който не може да бъде записан (\"%1\"): %2")
                            .arg(bad, s.left(60)));
  }
  return out;
}

namespace {
// Windows-1251 is one byte per character: decode through a table built once
// by the toolkit's own converter, instead of a converter per value.
const std::array<char16_t, 256> &win1251Table() {
  // The static local is built once, on first use. Any position past the decoded string's length
  // holds U+FFFD.
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> t{};
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    QStringDecoder dec("windows-1251");
    const QString s = dec.decode(all);
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = i < s.size() ? s[i].unicode() : u'\uFFFD';
    return t;
  }();
  return table;
}
}  // namespace

QString fromWin1251(const QByteArray &b) { return fromWin1251(b.constData(), static_cast<int>(b.size())); }

// Each byte becomes exactly one character through the table, so `len` bytes give `len` characters.
QString fromWin1251(const char *data, int len) {
  const auto &table = win1251Table();
  QString out(len, Qt::Uninitialized);
  QChar *dst = out.data();
  for (int i = 0; i < len; ++i) dst[i] = QChar(table[static_cast<unsigned char>(data[i])]);
  return out;
}

QString readBlobText(Database &db, Transaction &tr, const BlobRef &ref) {
  // A BlobRef from a lazy fetch may be read later, so a live transaction, reattached if need be,
  // is made sure of first.
  tr.ensure();
  return readBlob(db, tr, ref.id);
}

// ---------------------------------------------------------------- Database

Database::~Database() {
  if (handle_) {
    ISC_STATUS_ARRAY st;
    isc_detach_database(st, &handle_);
  }
}

// "srv:/data/r.fdb" is remote, because the colon comes before the slash. "/data/a:b.fdb" is local.
// "srv:r" is remote, and a path starting with a colon is local.
bool Database::isRemote(const QString &name) {
  // "C:\..." style drive letters do not occur here; a colon before the first
  // slash names a host.
  const int colon = name.indexOf(QLatin1Char(':'));
  if (colon <= 0) return false;
  const int slash = name.indexOf(QLatin1Char('/'));
  return slash < 0 || colon < slash;
}

// Does nothing when already attached. The DPB holds the user, the password only when it is not
// empty, the WIN1251 character set and the dialect item (tag, length 1, value).
void Database::connect() {
  if (handle_) return;
  if (!isRemote(databaseName)) prepareEmbeddedEngine();
  std::string dpb;
  dpb.push_back(isc_dpb_version1);
  addDpbString(dpb, isc_dpb_user_name, toWin1251(userName));
  if (!password.isEmpty()) addDpbString(dpb, isc_dpb_password, toWin1251(password));
  addDpbString(dpb, isc_dpb_lc_ctype, QByteArray("WIN1251"));
  dpb.push_back(isc_dpb_sql_dialect);
  dpb.push_back(1);
  dpb.push_back(kDialect);
  const QByteArray path = QFile::encodeName(databaseName);
  ISC_STATUS_ARRAY st;
  // The count is read before the attach. A loss raised elsewhere during the attach stays unseen,
  // so the next command probes.
  const unsigned losses = lossCount.load();
  isc_attach_database(st, 0, path.constData(), &handle_, static_cast<short>(dpb.size()), dpb.data());
  if (st[0] == 1 && st[1]) {
    // The handle is reset so a later connect() can try again.
    handle_ = 0;
    raise(st);
  }
  lossSeen_ = losses;
}

long long Database::pageSize() {
  static const char items[] = {isc_info_page_size, isc_info_end};
  char res[16];
  ISC_STATUS_ARRAY st;
  isc_database_info(st, &handle_, sizeof items, items, sizeof res, res);
  check(st);
  // The reply is the item byte, a 2-byte little-endian length, then the value. A different first
  // item gives 0.
  if (res[0] != isc_info_page_size) return 0;
  const short len = static_cast<short>(isc_vax_integer(res + 1, 2));
  return isc_portable_integer(reinterpret_cast<const ISC_UCHAR *>(res + 3), len);
}

// A small info request: any error means the attachment is dead.
bool Database::alive() {
  if (!handle_) return false;
  static const char items[] = {isc_info_ods_version, isc_info_end};
  char res[32];
  ISC_STATUS_ARRAY st;
  isc_database_info(st, &handle_, sizeof items, items, sizeof res, res);
  return !(st[0] == 1 && st[1]);
}

bool Database::lossSeenSinceAttach() const { return handle_ && lossCount.load() != lossSeen_; }

// A failed reattach leaves lostPending_ set, so the next command tries again. Otherwise every call
// probes while the loss counts differ, and asks for a reattach only when the probe fails.
bool Database::needsReattach() {
  if (lostPending_) return true;
  return handle_ && lossCount.load() != lossSeen_ && !alive();
}

void Database::reattach() {
  // If connect() throws, the flag stays set.
  lostPending_ = true;  // until an attachment succeeds
  if (handle_) {
    ISC_STATUS_ARRAY st;
    isc_detach_database(st, &handle_);  // fails on a dead attachment; the handle goes either way
    handle_ = 0;
  }
  connect();
  lostPending_ = false;
}

void Database::disconnect() {
  if (!handle_) return;
  ISC_STATUS_ARRAY st;
  isc_detach_database(st, &handle_);
  // The handle is dropped before check(), so a failed detach still leaves this object detached
  // when it throws.
  handle_ = 0;
  check(st);
}

// For a local file, an existing file is refused. Quotes are doubled inside the SQL, so O'Brien
// becomes 'O''Brien'. Execute immediate with empty handles creates the database and attaches to
// it, and the detach follows at once.
void Database::create(const QString &name, const QString &user, const QString &password) {
  if (!isRemote(name)) {
    prepareEmbeddedEngine();
    if (QFileInfo::exists(name)) throw Error(QStringLiteral("Файлът %1 вече съществува.").arg(name));
  }
  QString sql = QStringLiteral("create database '%1' user '%2'").arg(QString(name).replace("'", "''"),
                                                                    QString(user).replace("'", "''"));
  if (!password.isEmpty()) sql += QStringLiteral(" password '%1'").arg(QString(password).replace("'", "''"));
  sql += QStringLiteral(" page_size 8192 default character set WIN1251");
  const QByteArray bytes = toWin1251(sql);
  ISC_STATUS_ARRAY st;
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  isc_dsql_execute_immediate(st, &db, &tr, 0, bytes.constData(), kDialect, nullptr);
  check(st);
  isc_detach_database(st, &db);
  check(st);
  // The register holds personal numbers and incomes: its owner's only.
  if (!isRemote(name)) QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// ------------------------------------------------------------- Transaction

Transaction::~Transaction() {
  // A transaction still open is rolled back, with its errors ignored.
  if (handle_) {
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &handle_);
  }
}

// Only fb::Error is swallowed; any other exception passes through.
void Transaction::rollbackQuietly() {
  try {
    rollback();
  } catch (const Error &) {
    // the error that led here is the one the caller reports
  }
}

// The transaction reads committed data, uses record versions and does not wait, so a lock conflict
// fails at once instead of blocking. Does nothing when a transaction is already running.
void Transaction::start() {
  if (handle_) return;
  recoverLostConnection();
  static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                             isc_tpb_nowait};
  ISC_STATUS_ARRAY st;
  // The transaction existence block of isc_start_multiple.
  struct Teb {
    isc_db_handle *dbb_ptr;
    long tpb_len;
    const char *tpb_ptr;
  } teb{db_.handle(), static_cast<long>(sizeof tpb), tpb};
  isc_start_multiple(st, &handle_, 1, &teb);
  if (st[0] == 1 && st[1]) {
    handle_ = 0;
    raise(st);
  }
}

bool Transaction::recoverLostConnection() {
  // After a lost connection the next command attaches anew (once) and
  // starts a new transaction; the old one died with the old attachment,
  // and the command that lost it has reported so.
  if (!db_.needsReattach()) return false;
  // Ending the old transaction is expected to fail on the dead attachment, so its status is
  // ignored.
  if (handle_) {
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &handle_);
    handle_ = 0;
  }
  db_.reattach();
  return true;
}

void Transaction::ensure() {
  recoverLostConnection();
  if (!handle_) start();
}

namespace {
// Counts, for the whole process, the commits of transactions that wrote something.
std::atomic<unsigned> commits{0};
}  // namespace

unsigned commitsMade() { return commits.load(); }

void Transaction::countCommit() {
  // wrote_ is set by noteWrite after each non-select execute.
  if (wrote_) ++commits;
  wrote_ = false;
}

void Transaction::commit() {
  // After a reattach nothing is left to commit: the work went with the old attachment, and the
  // command that lost it has already reported so.
  if (!handle_ || recoverLostConnection()) return;
  ISC_STATUS_ARRAY st;
  isc_commit_transaction(st, &handle_);
  check(st);
  // On a failed commit the handle is kept, so a rollback can still end the transaction.
  handle_ = 0;
  countCommit();
}

void Transaction::commitRetaining() {
  if (!handle_) return;
  if (recoverLostConnection()) {
    // After a reattach a fresh transaction is started, so the caller still holds an open one, as
    // commit-retaining promises.
    start();
    return;
  }
  ISC_STATUS_ARRAY st;
  isc_commit_retaining(st, &handle_);
  check(st);
  countCommit();
}

void Transaction::rollback() {
  if (!handle_) return;
  wrote_ = false;
  // When a loss was seen and the probe fails, the handle is dropped quietly. Otherwise a failing
  // rollback throws, after the handle is cleared.
  if (db_.lossSeenSinceAttach() && !db_.alive()) {
    // Nothing to take back: the server dropped it with the attachment.
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &handle_);
    handle_ = 0;
    return;
  }
  ISC_STATUS_ARRAY st;
  isc_rollback_transaction(st, &handle_);
  handle_ = 0;
  check(st);
}

// --------------------------------------------------------------- Statement

namespace {
// Owns a calloc'd XSQLDA with at least one slot. resize() drops the earlier block, so allocate()
// must follow each describe.
struct Sqlda {
  XSQLDA *da = nullptr;
  std::vector<std::vector<char>> buffers;
  std::vector<short> inds;

  explicit Sqlda(int n = 1) { resize(n); }
  ~Sqlda() { std::free(da); }
  Sqlda(const Sqlda &) = delete;
  Sqlda &operator=(const Sqlda &) = delete;
  void resize(int n) {
    std::free(da);
    da = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(std::max(n, 1))));
    da->version = SQLDA_VERSION1;
    da->sqln = static_cast<short>(std::max(n, 1));
  }
  // Gives each described variable its buffer and null indicator.
  void allocate() {
    buffers.assign(static_cast<size_t>(da->sqld), {});
    inds.assign(static_cast<size_t>(da->sqld), 0);
    for (int i = 0; i < da->sqld; ++i) {
      XSQLVAR &v = da->sqlvar[i];
      size_t len = static_cast<size_t>(v.sqllen);
      // VARCHAR data carries a 2-byte length prefix. Each buffer is at least 8 bytes plus 2, so
      // execute can write an INT64 or a double into a SMALLINT's buffer. VARCHAR(20) gets 20 + 2 +
      // 2 = 24 bytes; SMALLINT gets 8 + 2 = 10.
      if ((v.sqltype & ~1) == SQL_VARYING) len += sizeof(short);
      buffers[static_cast<size_t>(i)].assign(std::max<size_t>(len, 8) + 2, 0);
      v.sqldata = buffers[static_cast<size_t>(i)].data();
      v.sqlind = &inds[static_cast<size_t>(i)];
    }
  }
};
}  // namespace

struct Statement::Impl {
  Sqlda out;
  Sqlda in;
  struct Declared {
    short type, len, scale;
  };
  // execute rewrites the type, length and scale for each call, so they are restored from here
  // every time.
  std::vector<Declared> declared;  // parameter types as the server described them
  std::vector<QByteArray> paramBytes;  // keeps text parameters alive during execute
};

Statement::Statement(Database &db, Transaction &tr) : db_(db), tr_(tr), impl_(std::make_unique<Impl>()) {}

Statement::~Statement() { freeHandle(); }

void Statement::freeHandle() {
  if (handle_) {
    ISC_STATUS_ARRAY st;
    isc_dsql_free_statement(st, &handle_, DSQL_drop);
    handle_ = 0;
  }
  cursorOpen_ = false;
}

// The text is encoded before anything is allocated. The first describe has 20 output slots: a
// 30-column select reports sqld 30, and the array is resized and described again. Inputs start
// with 10 slots.
void Statement::prepare(const QString &sql) {
  freeHandle();
  sql_ = sql;
  const QByteArray bytes = toWin1251(sql);
  tr_.ensure();
  ISC_STATUS_ARRAY st;
  isc_dsql_allocate_statement(st, db_.handle(), &handle_);
  check(st);
  impl_->out.resize(20);
  isc_dsql_prepare(st, tr_.handle(), &handle_, 0, bytes.constData(), kDialect, impl_->out.da);
  if (st[0] == 1 && st[1]) {
    ISC_STATUS_ARRAY st2;
    isc_dsql_free_statement(st2, &handle_, DSQL_drop);
    handle_ = 0;
    raise(st);
  }
  if (impl_->out.da->sqld > impl_->out.da->sqln) {
    impl_->out.resize(impl_->out.da->sqld);
    isc_dsql_describe(st, &handle_, kDialect, impl_->out.da);
    check(st);
  }
  impl_->out.allocate();
  // statement type
  char typeItem[] = {isc_info_sql_stmt_type};
  char res[16];
  isc_dsql_sql_info(st, &handle_, sizeof typeItem, typeItem, sizeof res, res);
  check(st);
  int stype = 0;
  if (res[0] == isc_info_sql_stmt_type) {
    // The reply is the item, a 2-byte length, then the statement type.
    const short l = static_cast<short>(isc_vax_integer(res + 1, 2));
    stype = static_cast<int>(isc_vax_integer(res + 3, l));
  }
  isSelect_ = stype == isc_info_sql_stmt_select || stype == isc_info_sql_stmt_select_for_upd;
  // input parameters
  impl_->in.resize(10);
  isc_dsql_describe_bind(st, &handle_, kDialect, impl_->in.da);
  check(st);
  if (impl_->in.da->sqld > impl_->in.da->sqln) {
    impl_->in.resize(impl_->in.da->sqld);
    isc_dsql_describe_bind(st, &handle_, kDialect, impl_->in.da);
    check(st);
  }
  impl_->in.allocate();
  impl_->declared.clear();
  for (int i = 0; i < impl_->in.da->sqld; ++i) {
    const XSQLVAR &v = impl_->in.da->sqlvar[i];
    impl_->declared.push_back({v.sqltype, v.sqllen, v.sqlscale});
  }
}

int Statement::paramCount() const { return impl_->in.da ? impl_->in.da->sqld : 0; }

void Statement::execute(const std::vector<QVariant> &params) {
  if (!handle_) throw Error(QStringLiteral("Statement is not prepared"));
  closeCursor();
  tr_.ensure();
  XSQLDA *in = impl_->in.da;
  // The parameters must match in number; the check comes before anything is written.
  if (static_cast<int>(params.size()) != in->sqld)
    throw Error(QStringLiteral("Wrong number of parameters: %1 given, %2 expected").arg(params.size()).arg(in->sqld));
  impl_->paramBytes.clear();
  impl_->paramBytes.reserve(params.size());
  for (int i = 0; i < in->sqld; ++i) {
    XSQLVAR &v = in->sqlvar[i];
    const auto &decl = impl_->declared[static_cast<size_t>(i)];
    v.sqltype = decl.type;
    v.sqllen = decl.len;
    v.sqlscale = decl.scale;
    const QVariant &p = params[static_cast<size_t>(i)];
    const int type = v.sqltype & ~1;
    // Every parameter is marked nullable so the indicator is read: -1 sends NULL, 0 sends the
    // value.
    if (p.isNull() || !p.isValid()) {
      v.sqltype = static_cast<short>(type | 1);
      *v.sqlind = -1;
      continue;
    }
    *v.sqlind = 0;
    v.sqltype = static_cast<short>(type | 1);
    switch (type) {
      case SQL_BLOB: {
        // The text becomes a new blob in the same transaction, and its id is bound.
        const ISC_QUAD id = writeBlob(db_, tr_, toWin1251(p.toString()));
        std::memcpy(v.sqldata, &id, sizeof id);
        break;
      }
      case SQL_TIMESTAMP:
      case SQL_TYPE_DATE: {
        ISC_TIMESTAMP ts;
        // A QDate binds as UTC midnight and a number as a register day number. Any other value
        // goes as text for the server to parse.
        if (p.metaType().id() == QMetaType::QDateTime) {
          ts = toIscTimestamp(p.toDateTime());
        } else if (p.metaType().id() == QMetaType::QDate) {
          ts = toIscTimestamp(QDateTime(p.toDate(), QTime(0, 0), Qt::UTC));
        } else if (p.metaType().id() == QMetaType::Double || p.metaType().id() == QMetaType::Int) {
          ts = toIscTimestamp(p.toDouble());
        } else {
          // Let the server read a text such as "dd.mm.yyyy".
          impl_->paramBytes.push_back(toWin1251(p.toString()));
          const QByteArray &b = impl_->paramBytes.back();
          v.sqltype = SQL_TEXT | 1;
          v.sqldata = const_cast<char *>(b.constData());
          v.sqllen = static_cast<short>(b.size());
          break;
        }
        // A DATE parameter takes only the date half, so day 1.75 binds date 15019 and the time is
        // dropped.
        if (type == SQL_TYPE_DATE) {
          std::memcpy(v.sqldata, &ts.timestamp_date, sizeof(ISC_DATE));
        } else {
          std::memcpy(v.sqldata, &ts, sizeof ts);
        }
        break;
      }
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64:
      case SQL_FLOAT:
      case SQL_DOUBLE:
      case SQL_D_FLOAT: {
        // Integer values for unscaled integer columns go as INT64 and strings as text. Everything
        // else goes as an unscaled double, so 12.5 for NUMERIC(9,2) is left to the server to
        // scale.
        if (v.sqlscale == 0 && (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) &&
            (p.metaType().id() == QMetaType::Int || p.metaType().id() == QMetaType::LongLong ||
             p.metaType().id() == QMetaType::Bool || p.metaType().id() == QMetaType::UInt)) {
          const qint64 n = p.toLongLong();
          v.sqltype = SQL_INT64 | 1;
          v.sqllen = sizeof(ISC_INT64);
          std::memcpy(v.sqldata, &n, sizeof n);
        } else if (p.metaType().id() == QMetaType::QString) {
          impl_->paramBytes.push_back(toWin1251(p.toString()));
          const QByteArray &b = impl_->paramBytes.back();
          v.sqltype = SQL_TEXT | 1;
          v.sqldata = const_cast<char *>(b.constData());
          v.sqllen = static_cast<short>(b.size());
        } else {
          const double d = p.toDouble();
          v.sqltype = SQL_DOUBLE | 1;
          v.sqllen = sizeof(double);
          v.sqlscale = 0;
          std::memcpy(v.sqldata, &d, sizeof d);
        }
        break;
      }
      default: {  // CHAR, VARCHAR and anything else: hand the server a text
        QString s;
        if (p.metaType().id() == QMetaType::QDateTime)
          s = p.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        else
          s = p.toString();
        impl_->paramBytes.push_back(toWin1251(s));
        const QByteArray &b = impl_->paramBytes.back();
        // Longer texts are refused before binding, since the length field is a short.
        if (b.size() > 32765) throw Error(QStringLiteral("Текстът е твърде дълъг."));
        v.sqltype = SQL_TEXT | 1;
        v.sqldata = const_cast<char *>(b.constData());
        v.sqllen = static_cast<short>(b.size());
        break;
      }
    }
  }
  ISC_STATUS_ARRAY st;
  // With no parameters, no input descriptor is passed.
  isc_dsql_execute(st, tr_.handle(), &handle_, kDialect, in->sqld ? in : nullptr);
  // restore buffers moved to parameter bytes
  for (int i = 0; i < in->sqld; ++i) in->sqlvar[i].sqldata = impl_->in.buffers[static_cast<size_t>(i)].data();
  check(st);
  // Only a select leaves a cursor to fetch from. Other statements mark the transaction as written,
  // for commit counting.
  cursorOpen_ = isSelect_;
  if (!isSelect_) tr_.noteWrite();
}

bool Statement::fetch() {
  if (!cursorOpen_) return false;
  ISC_STATUS_ARRAY st;
  const ISC_STATUS rc = isc_dsql_fetch(st, &handle_, kDialect, impl_->out.da);
  // 100 means no more rows: the cursor is closed, and later calls return false.
  if (rc == 100) {
    closeCursor();
    return false;
  }
  check(st);
  return true;
}

void Statement::closeCursor() {
  if (!cursorOpen_ || !handle_) {
    cursorOpen_ = false;
    return;
  }
  ISC_STATUS_ARRAY st;
  // DSQL_close keeps the statement prepared for another execute.
  isc_dsql_free_statement(st, &handle_, DSQL_close);
  cursorOpen_ = false;
}

int Statement::columnCount() const { return impl_->out.da ? impl_->out.da->sqld : 0; }

QString Statement::columnName(int i) const {
  const XSQLVAR &v = impl_->out.da->sqlvar[i];
  // Gives the alias, so a column reads as the select names it.
  return fromWin1251(v.aliasname, v.aliasname_length);
}

int Statement::columnIndex(const QString &name) const {
  // Case-insensitive; the first match wins, and -1 means no such column.
  for (int i = 0; i < columnCount(); ++i)
    if (columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant Statement::value(int i) const {
  const XSQLVAR &v = impl_->out.da->sqlvar[i];
  // A NULL gives an invalid QVariant.
  if ((v.sqltype & 1) && *v.sqlind < 0) return QVariant();
  const char *d = v.sqldata;
  switch (v.sqltype & ~1) {
    case SQL_TEXT: return fromWin1251(d, v.sqllen);
    case SQL_VARYING: {
      short len;
      std::memcpy(&len, d, sizeof len);
      return fromWin1251(d + sizeof(short), len);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      qint64 n = 0;
      if ((v.sqltype & ~1) == SQL_SHORT) {
        short s;
        std::memcpy(&s, d, sizeof s);
        n = s;
      } else if ((v.sqltype & ~1) == SQL_LONG) {
        ISC_LONG l;
        std::memcpy(&l, d, sizeof l);
        n = l;
      } else {
        std::memcpy(&n, d, sizeof n);
      }
      // A scaled integer becomes a double: NUMERIC(9,2) storing 1234 with scale -2 gives 12.34.
      // Unscaled INT64 gives qlonglong, and smaller types give int.
      if (v.sqlscale < 0) return static_cast<double>(n) / std::pow(10.0, -v.sqlscale);
      if ((v.sqltype & ~1) == SQL_INT64) return QVariant::fromValue<qlonglong>(n);
      return static_cast<int>(n);
    }
    case SQL_FLOAT: {
      float f;
      std::memcpy(&f, d, sizeof f);
      return static_cast<double>(f);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      double x;
      std::memcpy(&x, d, sizeof x);
      return x;
    }
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP ts;
      std::memcpy(&ts, d, sizeof ts);
      return fromIscTimestamp(ts);
    }
    case SQL_TYPE_DATE: {
      ISC_TIMESTAMP ts;
      std::memcpy(&ts.timestamp_date, d, sizeof(ISC_DATE));
      ts.timestamp_time = 0;
      return fromIscTimestamp(ts);
    }
    case SQL_TYPE_TIME: {
      ISC_TIME t;
      std::memcpy(&t, d, sizeof t);
      // Ticks are tenths of a millisecond; dividing by 10 gives milliseconds.
      return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
    }
    case SQL_BLOB: {
      ISC_QUAD id;
      std::memcpy(&id, d, sizeof id);
      // In lazy mode only the id is kept; readBlobText reads it later.
      if (lazyBlobs_) return QVariant::fromValue(BlobRef{id});
      return readBlob(db_, tr_, id);
    }
    // Types not handled here read as an invalid QVariant.
    default: return QVariant();
  }
}

// Each column goes through value(), so blobs are read now unless blobs are lazy.
std::vector<QVariant> Statement::row() const {
  std::vector<QVariant> r;
  r.reserve(static_cast<size_t>(columnCount()));
  for (int i = 0; i < columnCount(); ++i) r.push_back(value(i));
  return r;
}

// Sums the update, delete and insert counts the server reports. Any error, or a reply without that
// item, gives 0.
long Statement::rowsAffected() const {
  if (!handle_) return 0;
  char items[] = {isc_info_sql_records};
  char res[64];
  ISC_STATUS_ARRAY st;
  isc_dsql_sql_info(st, const_cast<isc_stmt_handle *>(&handle_), sizeof items, items, sizeof res, res);
  if (st[0] == 1 && st[1]) return 0;
  long total = 0;
  if (res[0] != isc_info_sql_records) return 0;
  // Skips the item byte and its 2-byte length. Each entry after that is an item, a 2-byte length
  // and a value.
  const char *p = res + 3;
  while (*p != isc_info_end) {
    const char item = *p++;
    const short l = static_cast<short>(isc_vax_integer(p, 2));
    p += 2;
    const long n = isc_vax_integer(p, l);
    p += l;
    if (item == isc_info_req_update_count || item == isc_info_req_delete_count ||
        item == isc_info_req_insert_count)
      total += n;
  }
  return total;
}

// A one-off statement, freed on return. It commits nothing; that is left to the caller's
// transaction.
void execute(Database &db, Transaction &tr, const QString &sql, const std::vector<QVariant> &params) {
  Statement s(db, tr);
  s.prepare(sql);
  s.execute(params);
}

}  // namespace fb
