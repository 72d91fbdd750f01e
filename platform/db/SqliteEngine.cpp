#include "platform/db/SqliteEngine.h"
#include "platform/KogError.h"
#include "platform/db/DbWait.h"
#include "platform/db/FieldValue.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <algorithm>
#include <chrono>
#include <map>
#include <cctype>
#include <sqlite3.h>

namespace {
// A name passing here is one path component, so serverFolder stays directly below the data folder.
// For example, "prod.1" passes, ".x" fails on its first character, "a..b" fails the ".." check,
// and 63 characters is the most allowed (1 + 62). The message quotes at most 80 characters of a
// rejected name.
void checkServerName(const QString& server)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern("[A-Za-z0-9_][A-Za-z0-9_.-]{0,62}"));
    if (!re.match(server).hasMatch() || server.contains(".."))
        throw KogError(QString("Invalid server name \"%1\": only letters, digits, \"_\", \"-\" and "
                               "\".\" are allowed.").arg(server.left(80)));
}

sqlite3_stmt* statementOf(const QSqlQuery& q)
{
    // Qt's result handle is a QVariant holding the sqlite3_stmt pointer; the type name check
    // returns nullptr for any other handle, and callers then do nothing.
    const QSqlResult* result = q.result();
    const QVariant handle = result ? result->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

// The type names the schema gives dates, by their first word in any case;
// an expression's column has none.
bool declaresDate(const char* declared)
{
    if (!declared)
        return false;
    // Only the leading letters count, so "DATETIME(3)" reads as "DATETIME" and matches, while
    // "DATES" stays "DATES" and does not.
    const QByteArrayView type(declared);
    qsizetype end = 0;
    while (end < type.size() && std::isalpha(static_cast<unsigned char>(type[end])))
        ++end;
    const QByteArrayView word = type.first(end);
    for (const char* name : {"TIMESTAMP", "DATETIME", "DATE"})
        if (word.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

sqlite3* connectionOf(QSqlDatabase& db)
{
    // This is the same unwrapping as statementOf, here for the connection handle.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

using Clock = std::chrono::steady_clock;

// A database held by another connection is waited for up to db_wait_seconds,
// the windows repainting meanwhile; then the statement fails as busy.
int busyWait(void*, int count)
{
    // since is per thread and reset when count is 0, which is SQLite's first call for a busy
    // episode, so each wait is timed afresh. Retries sleep 5 ms for the first ten, then 20 ms;
    // returning 0 makes SQLite give up with SQLITE_BUSY.
    static thread_local Clock::time_point since;
    if (count == 0)
        since = Clock::now();
    if (Clock::now() - since >= std::chrono::seconds(Settings::get().dbWaitSeconds))
        return 0;
    DbWait::Tick();
    sqlite3_sleep(count < 10 ? 5 : 20);
    return 1;
}

// The deadlines of the connections held to one (setDeadline), by connection.
std::map<sqlite3*, Clock::time_point>& deadlines()
{
    // std::map nodes keep their addresses while other entries are added or erased, so the pointer
    // handed to the progress handler stays valid until its own entry is erased.
    static std::map<sqlite3*, Clock::time_point> d;
    return d;
}

int pastDeadline(void* until)
{
    // A nonzero return makes SQLite interrupt the running statement.
    return Clock::now() >= *static_cast<const Clock::time_point*>(until) ? 1 : 0;
}

// What a statement prepared while the connection is held to reading may do:
// read, and call the functions a layout uses; never write, attach a file,
// change a setting (a pragma), load code or begin or end a transaction.
int readingOnly(void*, int action, const char* arg1, const char* arg2, const char*, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION: {
        // For SQLITE_FUNCTION, arg2 is the function name; it is lower-cased so that
        // "LOAD_EXTENSION" is denied too.
        const QByteArray name = QByteArray(arg2 ? arg2 : "").toLower();
        for (const char* denied : {"load_extension", "fts3_tokenizer", "readfile", "writefile", "edit"})
            if (name == denied)
                return SQLITE_DENY;
        return SQLITE_OK;
    }
    default:
        (void)arg1;
        return SQLITE_DENY;
    }
}

void exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw KogError(q.lastError().text());
}
} // namespace

QString SqliteEngine::serverFolder(const DbTarget& server) const
{
    // The name is validated before any path is built from it.
    checkServerName(server.server);
    return QDir(Settings::get().dataDir).filePath(server.server);
}

QString SqliteEngine::databaseFile(const DbTarget& server, const QString& name) const
{
    checkPlainName(name);
    // Upper-casing makes "Sales" and "SALES" the same file, "SALES.sqlite".
    return QDir(serverFolder(server)).filePath(name.toUpper() + ".sqlite");
}

bool SqliteEngine::serverExists(const DbTarget& server) const
{
    return QDir(serverFolder(server)).exists();
}

void SqliteEngine::createServer(const DbTarget& server) const
{
    const QString folder = serverFolder(server);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw KogError(QString("Cannot create the server folder %1").arg(folder));
}

void SqliteEngine::configure(QSqlDatabase& db, const DbTarget& t) const
{
    // "master", in any case, needs no server folder or file.
    if (t.database.compare("master", Qt::CaseInsensitive) == 0) {
        db.setDatabaseName(":memory:");
        return;
    }
    if (!serverExists(t))
        throw KogError(QString("Database server \"%1\" not found").arg(t.server));
    const QString file = databaseFile(t, t.database);
    // Opening a missing file would create an empty database.
    if (!QFile::exists(file))
        throw KogError(QString("Database \"%1\" not found on server \"%2\"").arg(t.database, t.server));
    db.setDatabaseName(file);
    // The timeout is given in milliseconds, so 30 seconds becomes 30000.
    db.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(Settings::get().dbWaitSeconds * 1000));
}

void SqliteEngine::afterOpen(QSqlDatabase& db) const
{
    if (db.databaseName() == ":memory:")
        return;
    // A busy handler replaces SQLite's busy timeout, so the timeout set in configure applies only
    // when the handle cannot be reached.
    if (sqlite3* c = connectionOf(db))
        sqlite3_busy_handler(c, busyWait, nullptr);
    // WAL lets readers continue while a writer writes, and NORMAL synchronous is the usual pairing
    // with it. foreign_keys is per connection and off by default, hence it is set on every open.
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA foreign_keys=ON");
    exec(db, "PRAGMA synchronous=NORMAL");
}

QStringList SqliteEngine::databaseNames(const DbTarget& server) const
{
    QStringList out;
    const QDir dir(serverFolder(server));
    // chopped(7) drops ".sqlite", so "SALES.sqlite" lists as "SALES". "master" is always appended
    // last although it has no file.
    for (const QString& f : dir.entryList({"*.sqlite"}, QDir::Files, QDir::Name))
        out << f.chopped(7);
    out << "master";
    return out;
}

void SqliteEngine::createDatabase(const DbTarget& server, const QString& name) const
{
    if (!serverExists(server))
        throw KogError(QString("Database server \"%1\" not found").arg(server.server));
    const QString file = databaseFile(server, name);
    // "master" is reserved and is refused even when no such file exists.
    if (QFile::exists(file) || name.compare("master", Qt::CaseInsensitive) == 0)
        throw KogError(QString("Database \"%1\" already exists on server \"%2\"").arg(name, server.server));
    QFile f(file);
    // NewOnly fails if the file appeared meanwhile. SQLite opens an empty file as an empty
    // database.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw KogError(QString("Cannot create database \"%1\": %2").arg(name, f.errorString()));
}

void SqliteEngine::copyDatabase(const DbTarget& server, const QString& From, const QString& Name) const
{
    // createDatabase runs the same checks as for a new name (server present, name free, not
    // "master"). Its empty file is then removed, because QFile::copy does not overwrite.
    createDatabase(server, Name);
    const QString to = databaseFile(server, Name);
    QFile::remove(to);
    if (!QFile::copy(databaseFile(server, From), to))
        throw KogError(QString("Cannot copy database \"%1\" to \"%2\"").arg(From, Name));
}

void SqliteEngine::dropDatabase(const DbTarget& server, const QString& name) const
{
    const QString file = databaseFile(server, name);
    // The WAL and shared-memory side files go with the database. Failed removals, such as of
    // missing files, are ignored.
    QFile::remove(file + "-wal");
    QFile::remove(file + "-shm");
    QFile::remove(file);
}

bool SqliteEngine::tableExists(QSqlDatabase& db, const QString& table) const
{
    QSqlQuery q(db);
    // Views count as tables, and the name compares case-insensitively.
    q.prepare("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND UPPER(name) = UPPER(?)");
    q.addBindValue(table);
    if (!q.exec())
        throw KogError(q.lastError().text());
    return q.next();
}

bool SqliteEngine::columnExists(QSqlDatabase& db, const QString& table, const QString& column) const
{
    QSqlQuery q(db);
    // Both names are trimmed and upper-cased before comparing.
    q.prepare("SELECT 1 FROM pragma_table_info(?) WHERE UPPER(TRIM(name)) = UPPER(TRIM(?))");
    q.addBindValue(table);
    q.addBindValue(column);
    if (!q.exec())
        throw KogError(q.lastError().text());
    return q.next();
}

qint64 SqliteEngine::lastInsertId(QSqlDatabase& db) const
{
    QSqlQuery q(db);
    // last_insert_rowid is per connection, so this reads the latest insert made on db.
    if (!q.exec("SELECT last_insert_rowid()") || !q.next())
        throw KogError(q.lastError().text());
    return q.value(0).toLongLong();
}

QVariant SqliteEngine::insertedId(const QSqlQuery& q) const
{
    return q.lastInsertId();
}

QVariant SqliteEngine::engineValue(const QVariant& v) const
{
    // Dates go as stored text through FieldValue, and a QDate is taken at midnight. Bools become 1
    // or 0.
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return FieldValue::storedDateText(v.toDateTime());
    case QMetaType::QDate:
        return FieldValue::storedDateText(v.toDate(), QTime(0, 0));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return v;
    }
}

void SqliteEngine::describeColumns(const QSqlQuery& q, std::vector<char>& dates, std::vector<char>& runTyped) const
{
    // Qt's driver types a column by its declared type but takes a date for
    // text, and a column with no declared type by its first value; the
    // statement itself still knows what each column was declared.
    sqlite3_stmt* stmt = statementOf(q);
    if (!stmt)
        return;
    // The count is the smallest of the three sizes, so neither vector is written past its end;
    // entries beyond it keep their values.
    const int count = std::min({int(dates.size()), int(runTyped.size()), sqlite3_column_count(stmt)});
    for (int i = 0; i < count; ++i) {
        const char* declared = sqlite3_column_decltype(stmt, i);
        dates[i] = declaresDate(declared);
        // A column has no declared type when it comes from an expression (null) or was declared
        // without one (empty).
        runTyped[i] = !declared || !*declared;
    }
}

quint64 SqliteEngine::preparation(const QSqlQuery& q) const
{
    // The engine prepares a statement anew by itself once the schema changed
    // under it, from any connection.
    sqlite3_stmt* stmt = statementOf(q);
    // This counts SQLite's automatic re-preparations, so a caller comparing two readings sees that
    // the schema changed. It returns 0 when there is no handle.
    return stmt ? quint64(sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0)) : 0;
}

QString SqliteEngine::scrubError(const QString& text, const DbTarget& t) const
{
    QString s = DbEngine::scrubError(text, t);
    const QString dataDir = Settings::get().dataDir;
    // With an empty before-string, QString::replace would insert the mark between every character.
    // For example, with dataDir "/srv/data", "/srv/data/P/A.sqlite" becomes "<data>/P/A.sqlite".
    if (!dataDir.isEmpty())
        s.replace(dataDir, "<data>");
    return s;
}

void SqliteEngine::holdToReading(QSqlDatabase& db, bool on) const
{
    // A null authorizer removes the hold.
    if (sqlite3* c = connectionOf(db))
        sqlite3_set_authorizer(c, on ? readingOnly : nullptr, nullptr);
}

void SqliteEngine::setDeadline(QSqlDatabase& db, std::optional<Clock::time_point> until) const
{
    sqlite3* c = connectionOf(db);
    if (!c)
        return;
    // Looked at every thousand steps of the engine: a statement past it is
    // interrupted, however it loops.
    if (until) {
        // operator[] creates the entry or reuses an earlier one, and the handler receives that
        // entry's address.
        Clock::time_point& kept = deadlines()[c];
        kept = *until;
        sqlite3_progress_handler(c, 1000, pastDeadline, &kept);
    } else {
        // The handler is removed before its entry is erased, so it never reads a freed time point.
        sqlite3_progress_handler(c, 0, nullptr, nullptr);
        deadlines().erase(c);
    }
}

QDateTime SqliteEngine::serverTime(QSqlDatabase&) const
{
    // The embedded server is this machine; whole seconds.
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
}
