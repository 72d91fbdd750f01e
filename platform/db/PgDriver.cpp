/*
 * A Qt SQL driver over libpq that runs every statement through the non-blocking interface, so a
 * wait has a limit and the windows keep repainting while it lasts. PgResult prepares statements
 * under names the driver issues, with '?' marks renumbered as $n, and sends its parameters as text
 * built by ParamTexts; results are decoded from the server's text form by type number. Every
 * exchange goes through RoundTrip, which first frees the statements queued by FreeStatement, then
 * sends, flushes and collects results under AnswerLimit. When that limit passes, it cancels the
 * statement or drops the connection. A generation count, raised at each open, keeps a statement
 * prepared on an earlier connection from being run or freed on a later one.
 */
#include "platform/db/PgDriver.h"
#include "platform/KogError.h"
#include "platform/db/DbWait.h"
#include "platform/db/FieldValue.h"
#include "platform/db/SqlParams.h"
#include "platform/settings/Settings.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlDriverCreator>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTimeZone>
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>

namespace {

// The server's type numbers the program reads by kind.
enum : Oid {
    BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, RegprocOid = 24, OidOid = 26,
    XidOid = 28, CidOid = 29, Float4Oid = 700, Float8Oid = 701, DateOid = 1082, TimeOid = 1083,
    TimestampOid = 1114, TimestampTzOid = 1184, TimeTzOid = 1266, NumericOid = 1700,
};

// Numeric maps to Double, though data hands it over as text under HighPrecision. Every type not
// listed, text included, reads as QString.
QMetaType::Type typeOf(Oid oid)
{
    switch (oid) {
    case BoolOid: return QMetaType::Bool;
    case Int8Oid: return QMetaType::LongLong;
    case Int2Oid: case Int4Oid: case OidOid: case RegprocOid: case XidOid: case CidOid: return QMetaType::Int;
    case Float4Oid: case Float8Oid: case NumericOid: return QMetaType::Double;
    case DateOid: return QMetaType::QDate;
    case TimeOid: case TimeTzOid: return QMetaType::QTime;
    case TimestampOid: case TimestampTzOid: return QMetaType::QDateTime;
    case ByteaOid: return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}

// "HH:MM:SS[.ffffff]": the time, to the millisecond; rest is what follows it.
QTime readTime(QByteArrayView text, QByteArrayView* rest)
{
    // Shorter text yields an invalid time. Only the first three fraction digits count and shorter
    // fractions are padded, so ".5" gives 500 ms and ".123456" gives 123 ms. Every fraction digit
    // is consumed, so rest starts at a zone offset, if there is one.
    if (text.size() < 8)
        return QTime();
    const QTime t = QTime::fromString(QString::fromLatin1(text.first(8)), u"HH:mm:ss");
    qsizetype i = 8;
    int ms = 0;
    if (i < text.size() && text[i] == '.') {
        int digits = 0;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            if (digits++ < 3)
                ms = ms * 10 + (text[i] - '0');
        for (; digits < 3; ++digits)
            ms *= 10;
    }
    if (rest)
        *rest = text.sliced(i);
    return t.isValid() ? t.addMSecs(ms) : t;
}

// A zone offset "+07", "-05:30", "+05:30:00" in seconds.
std::optional<int> readOffset(QByteArrayView text)
{
    // Each colon-separated part is scaled by 3600, then 60, then 1: "-05:30" gives -(5·3600 +
    // 30·60) = -19800, and "+07" gives 25200.
    if (text.size() < 3 || (text[0] != '+' && text[0] != '-'))
        return std::nullopt;
    const int sign = text[0] == '-' ? -1 : 1;
    const QList<QByteArray> parts = text.sliced(1).toByteArray().split(':');
    int seconds = 0, scale = 3600;
    for (const QByteArray& p : parts) {
        seconds += p.toInt() * scale;
        scale /= 60;
    }
    return sign * seconds;
}

QVariant readDateTime(QByteArrayView text, bool zoned)
{
    // Needs at least "yyyy-MM-dd HH:mm:ss". The time is read from position 11 without checking the
    // separator. An unreadable value becomes a null date-time rather than an invalid QVariant, so
    // the column keeps its type.
    if (text.size() < 19)
        return QVariant(QMetaType(QMetaType::QDateTime));
    const QDate d = QDate::fromString(QString::fromLatin1(text.first(10)), u"yyyy-MM-dd");
    QByteArrayView rest;
    const QTime t = readTime(text.sliced(11), &rest);
    if (!d.isValid() || !t.isValid())
        return QVariant(QMetaType(QMetaType::QDateTime));
    // A zoned value is moved to the terminal's local time through its offset. An unzoned value, or
    // a zoned one without a readable offset, is taken as local wall-clock time.
    if (zoned) {
        if (const auto offset = readOffset(rest))
            return QDateTime(d, t, QTimeZone(*offset)).toLocalTime();
    }
    return QDateTime(d, t);
}

// Only a result the server marked as an error reports as a statement error.
QSqlError::ErrorType errorType(ExecStatusType s)
{
    return s == PGRES_FATAL_ERROR || s == PGRES_NONFATAL_ERROR ? QSqlError::StatementError
                                                               : QSqlError::UnknownError;
}

// The '?' marks of a statement (past literals and comments) as $1, $2, ...;
// count: how many.
QByteArray numberedText(const QString& sql, int* count)
{
    ParsedSql marks;
    marks.positional = sql;
    return marks.numbered(count).toUtf8();
}

// Holds at most one PGresult and, once prepared, one server-side statement name together with the
// generation it was made under. Both are released on reset, on prepare and in the destructor.
class PgResult : public QSqlResult {
public:
    explicit PgResult(const PgDriver* driver) : QSqlResult(driver) {}
    ~PgResult() override
    {
        clearResult();
        freeStatement();
    }

protected:
    QVariant handle() const override { return QVariant::fromValue(static_cast<void*>(m_result)); }

    // Sent unprepared through the simple protocol, so the text may hold several statements.
    // RoundTrip then keeps the first failure, or else the last result.
    bool reset(const QString& query) override
    {
        clearResult();
        freeStatement();
        if (!ready())
            return false;
        const QByteArray text = query.toUtf8();
        return take(driver()->RoundTrip([&](PGconn* c) { return PQsendQuery(c, text.constData()); }),
                    "Unable to run the statement");
    }

    // Each prepare takes a fresh name, after queueing the previous one for freeing. No parameter
    // types are sent, so the server infers them. The count of marks is kept to trim the bound
    // values in exec.
    bool prepare(const QString& query) override
    {
        clearResult();
        freeStatement();
        if (!ready())
            return false;
        const QByteArray name = driver()->NextStatementName();
        int marks = 0;
        const QByteArray text = numberedText(query, &marks);
        PgDriver::Answer a = driver()->RoundTrip(
            [&](PGconn* c) { return PQsendPrepare(c, name.constData(), text.constData(), 0, nullptr); });
        PQclear(a.result);
        if (!a.ok) {
            setLastError(QSqlError("Unable to prepare the statement", a.error, QSqlError::StatementError, a.code));
            return false;
        }
        m_statement = name;
        m_generation = driver()->Generation();
        m_marks = marks;
        return true;
    }

    // A generation mismatch means the connection was reopened since prepare, and the new session
    // has no statement by this name.
    bool exec() override
    {
        clearResult();
        if (m_statement.isEmpty()) {
            setLastError(QSqlError("No statement is prepared", QString(), QSqlError::StatementError));
            return false;
        }
        if (!ready())
            return false;
        if (m_generation != driver()->Generation()) {
            setLastError(QSqlError("The statement was prepared on a connection since closed", QString(),
                                   QSqlError::ConnectionError));
            return false;
        }
        // Qt counts a ":name" inside a comment as a place for a value too: the
        // statement takes as many as it has marks.
        QVariantList values = boundValues();
        // For example, two '?' marks plus a ':note' inside a comment give three bound values from
        // Qt; the third is dropped.
        if (values.size() > m_marks)
            values.resize(m_marks);
        const PgDriver::ParamTexts params(values);
        return take(driver()->RoundTrip([&](PGconn* c) {
                        return PQsendQueryPrepared(c, m_statement.constData(), params.Count(), params.Values(),
                                                   nullptr, nullptr, 0);
                    }),
                    "Unable to run the statement");
    }

    // The whole result is held in memory, so any row from 0 to m_rows-1 can be reached in any
    // order. A result without rows fetches nothing.
    bool fetch(int i) override
    {
        if (!m_result || !isSelect() || i < 0 || i >= m_rows)
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(m_rows - 1); }
    bool fetchNext() override { return fetch(at() + 1); }

    // No result, or a position before the first row, counts as null.
    bool isNull(int field) override
    {
        return !m_result || at() < 0 || PQgetisnull(m_result, at(), field);
    }

    // A null keeps its column's Qt type. Values otherwise come from the server's text form: a
    // boolean is "t" or "f", and an object number is read as unsigned. Under HighPrecision a
    // numeric stays text to keep every digit; otherwise it passes through a double, so "12.7"
    // gives 12 under LowPrecisionInt32.
    QVariant data(int field) override
    {
        if (!m_result || field < 0 || field >= PQnfields(m_result) || at() < 0 || at() >= m_rows)
            return QVariant();
        const Oid oid = PQftype(m_result, field);
        const QMetaType::Type type = typeOf(oid);
        if (PQgetisnull(m_result, at(), field))
            return QVariant(QMetaType(type));
        const char* raw = PQgetvalue(m_result, at(), field);
        const QByteArrayView text(raw, PQgetlength(m_result, at(), field));
        switch (type) {
        case QMetaType::Bool:
            return text == "t";
        case QMetaType::LongLong:
            return text.toLongLong();
        case QMetaType::Int:
            return oid == OidOid ? int(text.toUInt()) : text.toInt();
        case QMetaType::Double: {
            if (oid == NumericOid && numericalPrecisionPolicy() == QSql::HighPrecision)
                return QString::fromLatin1(text);
            const double d = text.toDouble();
            switch (numericalPrecisionPolicy()) {
            case QSql::LowPrecisionInt32: return int(d);
            case QSql::LowPrecisionInt64: return qlonglong(d);
            default: return d;
            }
        }
        case QMetaType::QDate:
            return QDate::fromString(QString::fromLatin1(text.first(std::min<qsizetype>(10, text.size()))),
                                     u"yyyy-MM-dd");
        case QMetaType::QTime:
            return readTime(text, nullptr);
        case QMetaType::QDateTime:
            return readDateTime(text, oid == TimestampTzOid);
        // libpq unescapes the bytea text into a buffer it allocates; the bytes are copied out
        // before that buffer is freed.
        case QMetaType::QByteArray: {
            size_t length = 0;
            unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw), &length);
            const QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(length));
            PQfreemem(bytes);
            return out;
        }
        default:
            return QString::fromUtf8(text);
        }
    }

    // Qt reads -1 as an unknown size; here that covers commands with no rows.
    int size() override { return m_result && isSelect() ? m_rows : -1; }
    // Read from the server's command tag; a tag with no count converts to 0.
    int numRowsAffected() override { return m_result ? QByteArray(PQcmdTuples(m_result)).toInt() : -1; }

    // For example, numeric(10,2) carries the modifier (10<<16 | 2) + 4, which gives length 10 and
    // precision 2, and varchar(20) carries 24, which gives length 20. Timestamps report precision
    // 3 because data reads them to the millisecond.
    QSqlRecord record() const override
    {
        QSqlRecord rec;
        if (!m_result || !isSelect())
            return rec;
        const int count = PQnfields(m_result);
        for (int i = 0; i < count; ++i) {
            const Oid oid = PQftype(m_result, i);
            QSqlField f(QString::fromUtf8(PQfname(m_result, i)), QMetaType(typeOf(oid)));
            int length = PQfsize(m_result, i);
            int precision = PQfmod(m_result, i);
            // A type's modifier holds a text's length past a header of 4 bytes,
            // a number's precision and scale in its two halves.
            if (oid == TimestampOid || oid == TimestampTzOid) {
                precision = 3;
            } else if (oid == NumericOid) {
                if (precision != -1) {
                    length = precision >> 16;
                    precision = (precision - 4) & 0xffff;
                }
            } else if (length == -1 && precision >= 4) {
                length = precision - 4;
                precision = -1;
            }
            f.setLength(length);
            f.setPrecision(precision);
            rec.append(f);
        }
        return rec;
    }

    // Frees the rows but keeps the prepared statement, so exec can run it again.
    void detachFromResultSet() override { clearResult(); }

private:
    // Round trips change the driver's state (freed names, the connection itself), so constness is
    // cast away.
    PgDriver* driver() const { return static_cast<PgDriver*>(const_cast<QSqlDriver*>(QSqlResult::driver())); }

    bool ready()
    {
        // The connection is also null after Drop, for example once a round trip gave up at its
        // limit.
        if (driver() && driver()->Connection())
            return true;
        setLastError(QSqlError("The connection is closed", QString(), QSqlError::ConnectionError));
        return false;
    }

    // Takes ownership of a.result. On failure the status is read before the result is freed, and a
    // failure without any result is reported as fatal. On success the position is before the first
    // row, and only a result carrying rows counts as a select.
    bool take(PgDriver::Answer a, const char* what)
    {
        m_result = a.result;
        if (!a.ok) {
            const ExecStatusType s = m_result ? PQresultStatus(m_result) : PGRES_FATAL_ERROR;
            clearResult();
            setLastError(QSqlError(QString::fromLatin1(what), a.error, errorType(s), a.code));
            return false;
        }
        const bool rows = PQresultStatus(m_result) == PGRES_TUPLES_OK;
        m_rows = rows ? PQntuples(m_result) : 0;
        setSelect(rows);
        setAt(QSql::BeforeFirstRow);
        setActive(true);
        return true;
    }

    void clearResult()
    {
        if (m_result)
            PQclear(m_result);
        m_result = nullptr;
        m_rows = 0;
    }

    // The server statement is not freed now; it is queued on the driver together with the
    // generation it was prepared under.
    void freeStatement()
    {
        if (m_statement.isEmpty())
            return;
        if (driver())
            driver()->FreeStatement(m_statement, m_generation);
        m_statement.clear();
    }

    PGresult* m_result = nullptr;
    int m_rows = 0;
    // Empty until prepare succeeds; exec refuses to run while it is empty.
    QByteArray m_statement;
    // The driver's generation at prepare, checked by exec and by FreeStatement.
    quint64 m_generation = 0;
    int m_marks = 0;
};

// Options given as "name=value;name=value", as Qt passes them.
std::vector<std::pair<QByteArray, QByteArray>> connectOptions(const QString& opts)
{
    std::vector<std::pair<QByteArray, QByteArray>> out;
    // Items without '=', or that begin with it, are dropped: "connect_timeout=5; sslmode=require"
    // gives two trimmed pairs.
    for (const QString& item : opts.split(';', Qt::SkipEmptyParts)) {
        const int eq = item.indexOf('=');
        if (eq > 0)
            out.emplace_back(item.left(eq).trimmed().toUtf8(), item.mid(eq + 1).trimmed().toUtf8());
    }
    return out;
}

QString connectionError(PGconn* conn)
{
    // Without a connection object there is no message to read, and libpq fails to make one only
    // when memory runs out.
    return QString::fromUtf8(conn ? PQerrorMessage(conn) : "out of memory").trimmed();
}

} // namespace

// Qt's driver registry keeps the creator for the life of the process; call_once keeps a second
// call from registering it twice.
void PgDriver::Register()
{
    static std::once_flag once;
    std::call_once(once, [] { QSqlDatabase::registerSqlDriver(Name, new QSqlDriverCreator<PgDriver>); });
}

PgDriver::PgDriver(QObject* parent) : QSqlDriver(parent) {}

PgDriver::~PgDriver()
{
    Drop();
}

// Named placeholders are not claimed, so Qt rewrites ':name' marks to '?' before prepare, and
// numberedText then numbers them.
bool PgDriver::hasFeature(DriverFeature f) const
{
    switch (f) {
    case Transactions:
    case QuerySize:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LowPrecisionNumbers:
    case Unicode:
    case BLOB:
        return true;
    default:
        return false;
    }
}

// Within a span this is the time left until its deadline, never negative: once the deadline has
// passed it is 0 and the first wait fails at once. Otherwise it is the setting plus five seconds,
// so 35 s when db_wait_seconds is 30.
std::chrono::milliseconds PgDriver::AnswerLimit() const
{
    if (m_spanDeadline)
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(*m_spanDeadline - Clock::now()));
    // The server refuses a lock wait itself at db_wait_seconds: the grace lets
    // its word arrive first.
    return std::chrono::seconds(Settings::get().dbWaitSeconds + 5);
}

bool PgDriver::open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
                    const QString& connOpts)
{
    // The caller's options are read first so connect_timeout can be found (default 10 s, at least
    // 1). Arguments left empty are not sent, so libpq's defaults apply.
    Drop();
    std::vector<std::pair<QByteArray, QByteArray>> params = connectOptions(connOpts);
    int connectSeconds = 10;
    for (const auto& [k, v] : params)
        if (k == "connect_timeout")
            connectSeconds = std::max(1, v.toInt());
    const auto add = [&](const char* k, const QString& v) {
        if (!v.isEmpty())
            params.emplace_back(k, v.toUtf8());
    };
    add("host", host);
    if (port > 0)
        add("port", QString::number(port));
    add("dbname", db);
    add("user", user);
    add("password", password);
    params.emplace_back("client_encoding", "UTF8");
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : params) {
        keys.push_back(k.constData());
        values.push_back(v.constData());
    }
    // libpq reads both arrays up to a null entry. Their pointers point into params, which outlives
    // the call.
    keys.push_back(nullptr);
    values.push_back(nullptr);

    // Connected under the deadline as every call: a server that accepts and
    // says nothing holds no till.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(connectSeconds);
    // With expand_dbname set to 0, the database name is taken as a name, never as a connection
    // string.
    m_conn = PQconnectStartParams(keys.data(), values.data(), 0);
    QString error;
    if (!m_conn || PQstatus(m_conn) == CONNECTION_BAD) {
        error = connectionError(m_conn);
    } else {
        // Polling starts by waiting for the socket to become writable, and afterwards follows what
        // PQconnectPoll asks for.
        PostgresPollingStatusType st = PGRES_POLLING_WRITING;
        while (st != PGRES_POLLING_OK && st != PGRES_POLLING_FAILED) {
            if (!WaitSocket(st == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline)) {
                error = QString("timeout expired: no answer from the server within %1 seconds").arg(connectSeconds);
                break;
            }
            st = PQconnectPoll(m_conn);
        }
        if (error.isEmpty() && st == PGRES_POLLING_FAILED)
            error = connectionError(m_conn);
    }
    if (!error.isEmpty()) {
        if (m_conn)
            PQfinish(m_conn);
        m_conn = nullptr;
        setLastError(QSqlError("Unable to connect", error, QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    // Statements of the previous session died with it, so the new generation makes them unrunnable
    // and their queued names are discarded.
    ++m_generation;
    m_freed.clear();
    setOpen(true);
    setOpenError(false);
    // Values are read back in the forms this driver decodes.
    if (!Exec("SET DateStyle TO 'ISO, YMD'")) {
        const QString why = lastError().databaseText();
        Drop();
        setLastError(QSqlError("Unable to connect", why, QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    return true;
}

void PgDriver::close()
{
    Drop();
}

// Called by close, by the destructor, before each open, and on a broken or abandoned connection.
// It also ends any deadline span.
void PgDriver::Drop()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
    m_freed.clear();
    m_spanDeadline.reset();
    if (isOpen())
        setOpen(false);
}

QSqlResult* PgDriver::createResult() const
{
    return new PgResult(this);
}

QVariant PgDriver::handle() const
{
    return QVariant::fromValue(static_cast<void*>(m_conn));
}

// Reported as a transaction error because it runs BEGIN, COMMIT and ROLLBACK as well as session
// settings.
bool PgDriver::Exec(const char* sql)
{
    Answer a = RoundTrip([&](PGconn* c) { return PQsendQuery(c, sql); });
    PQclear(a.result);
    if (!a.ok)
        setLastError(QSqlError("Unable to run the statement", a.error, QSqlError::TransactionError, a.code));
    return a.ok;
}

bool PgDriver::beginTransaction() { return Exec("BEGIN"); }
bool PgDriver::commitTransaction() { return Exec("COMMIT"); }
bool PgDriver::rollbackTransaction() { return Exec("ROLLBACK"); }

// The counter is not reset when the connection reopens, so a name is never reused within one
// driver.
QByteArray PgDriver::NextStatementName()
{
    return "kog_" + QByteArray::number(++m_nextName);
}

void PgDriver::FreeStatement(const QByteArray& name, quint64 generation)
{
    // Freed with the next round trip that may run it: a statement freed
    // inside a failed transaction would only fail there.
    if (m_conn && generation == m_generation)
        m_freed << name;
}

// Waits until at least 32 names are queued and the session is outside any transaction, then frees
// them all in one round trip, whose outcome is ignored. The list is cleared before the trip
// because RoundTrip calls back into this function, which then returns early.
void PgDriver::FlushFreed()
{
    if (m_freed.size() < 32 || !m_conn || PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        return;
    QByteArray sql;
    for (const QByteArray& name : std::as_const(m_freed))
        sql += "DEALLOCATE " + name + ";";
    m_freed.clear();
    Answer a = RoundTrip([&](PGconn* c) { return PQsendQuery(c, sql.constData()); });
    PQclear(a.result);
}

// Polls in slices of IntervalMs and ticks between them, so the windows repaint about every 100 ms.
// It returns false only when the deadline passes; a missing socket or a poll error other than
// EINTR returns true so that libpq's next call reports the fault.
bool PgDriver::WaitSocket(short events, Clock::time_point deadline)
{
    for (;;) {
        const int socket = m_conn ? PQsocket(m_conn) : -1;
        if (socket < 0)
            return true; // the call itself tells what is wrong
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{socket, events, 0};
        const int n = ::poll(&p, 1, int(std::min<long long>(left, DbWait::IntervalMs)));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return true;
        DbWait::Tick();
    }
}

// The cancel object is taken out of the connection, so the detached thread never touches m_conn;
// the thread frees it. The error text the thread gets back is discarded.
void PgDriver::Cancel()
{
    // Apart from this thread: the request waits for the server's word, which
    // may never come.
    if (PGcancel* cancel = m_conn ? PQgetCancel(m_conn) : nullptr) {
        std::thread([cancel] {
            char why[256];
            PQcancel(cancel, why, sizeof why);
            PQfreeCancel(cancel);
        }).detach();
    }
}

// Skips the cancel when one was already sent. The limit is rounded up to whole seconds, so 2500 ms
// reads as 3 seconds.
void PgDriver::GiveUp(std::chrono::milliseconds limit, bool cancelled, Answer& a)
{
    // The statement is cancelled on the server and the connection closed:
    // nothing it held outlasts the till's giving up.
    if (!cancelled)
        Cancel();
    Drop();
    a.ok = false;
    if (a.result)
        PQclear(a.result);
    a.result = nullptr;
    const long long seconds = (limit.count() + 999) / 1000;
    a.error = QString("no answer from the server within %1 seconds").arg(seconds);
}

// Order of work: free queued statements, send, flush the output, then drain every result until
// libpq has none left. Draining matters because the connection accepts no new statement until it
// is done. Any answer that is not ok carries an error text; a.result may still hold the failing
// result.
PgDriver::Answer PgDriver::RoundTrip(const std::function<int(PGconn*)>& send)
{
    FlushFreed();
    Answer a;
    if (!m_conn) {
        a.error = "the connection is closed";
        return a;
    }
    const std::chrono::milliseconds limit = AnswerLimit();
    Clock::time_point deadline = Clock::now() + limit;
    bool cancelled = false;
    // A span's deadline cancels the statement and waits for the server to say
    // so, within an ordinary limit: the span's statements fail, the session
    // stays. Any other deadline gives the connection up.
    const auto wait = [&](short events) {
        for (;;) {
            if (WaitSocket(events, deadline))
                return true;
            if (!m_spanDeadline || cancelled)
                return false;
            Cancel();
            cancelled = true;
            deadline = Clock::now() + std::chrono::seconds(Settings::get().dbWaitSeconds + 5);
        }
    };
    // The connection is dropped only when libpq reports it bad; a failed send on a sound
    // connection keeps it.
    const auto broken = [&] {
        a.error = connectionError(m_conn);
        if (PQstatus(m_conn) == CONNECTION_BAD)
            Drop();
        return a;
    };
    if (PQstatus(m_conn) == CONNECTION_BAD || !send(m_conn))
        return broken();
    // PQflush returns 1 while output remains. The loop waits for readable as well as writable and
    // consumes input, so a server that is itself waiting for its answers to be read does not stall
    // the send.
    for (;;) {
        const int f = PQflush(m_conn);
        if (f == 0)
            break;
        if (f < 0)
            return broken();
        if (!wait(POLLOUT | POLLIN)) {
            GiveUp(limit, cancelled, a);
            return a;
        }
        if (!PQconsumeInput(m_conn))
            return broken();
    }
    for (;;) {
        while (PQisBusy(m_conn)) {
            if (!wait(POLLIN)) {
                GiveUp(limit, cancelled, a);
                return a;
            }
            if (!PQconsumeInput(m_conn))
                return broken();
        }
        PGresult* r = PQgetResult(m_conn);
        if (!r)
            break;
        const ExecStatusType s = PQresultStatus(r);
        const bool failed = s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && s != PGRES_EMPTY_QUERY;
        // The first failure is what went wrong; the rest follow from it.
        if (a.result && !a.ok && a.error.size()) {
            PQclear(r);
            continue;
        }
        if (a.result)
            PQclear(a.result);
        a.result = r;
        a.ok = !failed;
        if (failed) {
            a.error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            if (a.error.isEmpty())
                a.error = connectionError(m_conn);
            if (const char* code = PQresultErrorField(r, PG_DIAG_SQLSTATE)) {
                a.code = QString::fromLatin1(code);
                // The SQLSTATE code is kept in a.code and also added in parentheses to the text.
                a.error += QString("(%1)").arg(a.code);
            }
        }
    }
    // No result at all means the exchange ended without the server's answer, so the connection's
    // own message explains it.
    if (!a.result) {
        a.error = connectionError(m_conn);
        a.ok = false;
    }
    if (!a.ok && PQstatus(m_conn) == CONNECTION_BAD)
        Drop();
    return a;
}

// Runs unprepared with $n marks and text parameters whose types the server infers. A failure
// throws KogError with the server's text and code.
void PgDriver::ExecOnce(const QString& sql, const QVariantList& values)
{
    const ParamTexts params(values);
    const QByteArray text = sql.toUtf8();
    Answer a = RoundTrip([&](PGconn* c) {
        return PQsendQueryParams(c, text.constData(), params.Count(), nullptr, params.Values(), nullptr, nullptr, 0);
    });
    PQclear(a.result);
    if (!a.ok)
        throw KogError(a.error);
}

// Reserved up front so that pushing never moves an earlier text whose data m_values points at. A
// null value becomes a null pointer, which libpq sends as SQL NULL.
PgDriver::ParamTexts::ParamTexts(const QVariantList& values)
{
    m_texts.reserve(values.size());
    m_values.reserve(values.size());
    for (const QVariant& v : values) {
        m_texts.push_back(ParamText(v));
        m_values.push_back(m_texts.back() ? m_texts.back()->constData() : nullptr);
    }
}

// Doubles are written in their shortest round-trip form, so 0.1 gives "0.1". Instants are written
// in local time with milliseconds. Bytes use the hex form "\x" followed by two digits per byte, so
// bytes 0x01 0xAB give "\x01ab". Every other type, integers included, goes as its text.
std::optional<QByteArray> PgDriver::ParamText(const QVariant& v)
{
    if (FieldValue::isNullValue(v))
        return std::nullopt;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return QByteArray(v.toBool() ? "true" : "false");
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
        // The wall clock of the terminal's zone, which is the session's.
        return v.toDateTime().toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz").toLatin1();
    case QMetaType::QDate:
        return v.toDate().toString(u"yyyy-MM-dd").toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(u"HH:mm:ss.zzz").toLatin1();
    case QMetaType::QByteArray:
        return "\\x" + v.toByteArray().toHex();
    default:
        return v.toString().toUtf8();
    }
}
