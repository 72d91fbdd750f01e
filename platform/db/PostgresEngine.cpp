#include "platform/db/PostgresEngine.h"
#include "platform/KogError.h"
#include "platform/db/FieldValue.h"
#include "platform/db/PgDriver.h"
#include "platform/db/SqlParams.h"
#include "platform/settings/Settings.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QUuid>
#include <libpq-fe.h>
#include <vector>

namespace {
void setHost(QSqlDatabase& db, const QString& server)
{
    const int colon = server.lastIndexOf(':');
    if (colon > 0) {
        bool ok = false;
        const int port = server.mid(colon + 1).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            throw KogError("Invalid server name in Server.Dat: the port after \":\" must be a number from 1 to 65535.");
        db.setHostName(server.left(colon));
        db.setPort(port);
    } else {
        db.setHostName(server);
    }
}
// A checked name, folded to lower case and quoted, so that a word the server
// reserves ("user") is a name like any other.
QString quotedName(const QString& name)
{
    return '"' + name.toLower() + '"';
}
} // namespace

QString PostgresEngine::qtDriver() const
{
    PgDriver::Register();
    return PgDriver::Name;
}

void PostgresEngine::configure(QSqlDatabase& db, const DbTarget& t) const
{
    const bool master = t.database.compare("master", Qt::CaseInsensitive) == 0;
    if (!master)
        checkPlainName(t.database);
    setHost(db, t.server);
    db.setDatabaseName(master ? QString("postgres") : t.database.toLower());
    db.setUserName(t.user);
    db.setPassword(t.password);
    // The terminal's side finds a server gone from the network (no answer to
    // keepalives, data left unacknowledged) within seconds, not hours.
    const int wait = Settings::get().dbWaitSeconds;
    db.setConnectOptions(QString("connect_timeout=%1;keepalives=1;keepalives_idle=5;keepalives_interval=2;"
                                 "keepalives_count=3;tcp_user_timeout=%2")
                             .arg(wait + 5)
                             .arg((wait + 5) * 1000));
}

void PostgresEngine::afterOpen(QSqlDatabase& db) const
{
    QSqlQuery q(db);
    q.exec("SET client_min_messages TO WARNING");
    // No till waits without end for what another session holds, and a session
    // of ours left idle inside a transaction (a terminal cut off in the middle
    // of a save) is ended by the server, giving back what it held. The
    // server's side finds a terminal gone from the network by its keepalives.
    const Settings& s = Settings::get();
    q.exec(QString("SET lock_timeout = %1").arg(s.dbWaitSeconds * 1000));
    q.exec(QString("SET idle_in_transaction_session_timeout = %1").arg(s.dbIdleSeconds * 1000));
    q.exec("SET tcp_keepalives_idle = 5");
    q.exec("SET tcp_keepalives_interval = 2");
    q.exec("SET tcp_keepalives_count = 3");
    // A session whose till gave up on a statement still running ends when
    // the server next looks, not when the statement is done.
    q.exec("SET client_connection_check_interval = 1000");
    // Times travel as UTC instants and are stored as wall-clock times, so the
    // session must keep the terminal's zone, whatever the server's default is.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (!zone.isEmpty()) {
        q.prepare("SELECT set_config('TimeZone', ?, false)");
        q.addBindValue(QString::fromUtf8(zone));
        q.exec();
    }
}

template <typename F> auto PostgresEngine::withMaintenance(const DbTarget& server, F f) const
{
    const QString conn = "kog_maint_" + QUuid::createUuid().toString(QUuid::Id128);
    struct Remover {
        QString name;
        ~Remover() { QSqlDatabase::removeDatabase(name); }
    } remover{conn};
    QSqlDatabase db = QSqlDatabase::addDatabase(qtDriver(), conn);
    DbTarget t = server;
    t.database = "master";
    configure(db, t);
    if (!db.open())
        throw KogError(scrubError(db.lastError().text(), server));
    afterOpen(db);
    return f(db);
}

bool PostgresEngine::serverExists(const DbTarget& server) const
{
    try {
        return withMaintenance(server, [](QSqlDatabase&) { return true; });
    } catch (const KogError&) {
        return false;
    }
}

void PostgresEngine::checkServer(const DbTarget& server) const
{
    try {
        withMaintenance(server, [](QSqlDatabase&) { return 0; });
    } catch (const KogError& e) {
        throw KogError(QString("Cannot connect to server \"%1\": %2").arg(server.server, e.message()));
    }
}

QStringList PostgresEngine::databaseNames(const DbTarget& server) const
{
    return withMaintenance(server, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec("SELECT datname FROM pg_database WHERE NOT datistemplate ORDER BY datname"))
            throw KogError(scrubError(q.lastError().text(), server));
        QStringList out;
        while (q.next()) {
            const QString n = q.value(0).toString();
            out << (n == "postgres" ? QString("master") : n.toUpper());
        }
        return out;
    });
}

void PostgresEngine::createDatabase(const DbTarget& server, const QString& name) const
{
    checkPlainName(name);
    withMaintenance(server, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare("SELECT 1 FROM pg_database WHERE datname = ?");
        q.addBindValue(name.toLower());
        if (q.exec() && q.next())
            throw KogError(QString("Database \"%1\" already exists on server \"%2\"").arg(name, server.server));
        // The name is a checked identifier; CREATE DATABASE takes no parameters.
        if (!q.exec("CREATE DATABASE " + quotedName(name) + " ENCODING 'UTF8' TEMPLATE template0"))
            throw KogError(scrubError(q.lastError().text(), server));
        return 0;
    });
}

void PostgresEngine::copyDatabase(const DbTarget& server, const QString& From, const QString& Name) const
{
    checkPlainName(From);
    checkPlainName(Name);
    withMaintenance(server, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        // Copying the files is the quicker way for a small database (from version 15).
        const bool fileCopy = q.exec("SHOW server_version_num") && q.next() && q.value(0).toInt() >= 150000;
        if (!q.exec("CREATE DATABASE " + quotedName(Name) + " TEMPLATE " + quotedName(From)
                    + (fileCopy ? " STRATEGY FILE_COPY" : "")))
            throw KogError(scrubError(q.lastError().text(), server));
        return 0;
    });
}

void PostgresEngine::dropDatabase(const DbTarget& server, const QString& name) const
{
    checkPlainName(name);
    withMaintenance(server, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec("DROP DATABASE IF EXISTS " + quotedName(name) + " WITH (FORCE)"))
            throw KogError(scrubError(q.lastError().text(), server));
        return 0;
    });
}

bool PostgresEngine::tableExists(QSqlDatabase& db, const QString& table) const
{
    QSqlQuery q(db);
    q.prepare("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
              "AND table_name = LOWER(?)");
    q.addBindValue(table.trimmed());
    if (!q.exec())
        throw KogError(q.lastError().text());
    return q.next();
}

bool PostgresEngine::columnExists(QSqlDatabase& db, const QString& table, const QString& column) const
{
    QSqlQuery q(db);
    q.prepare("SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
              "AND table_name = LOWER(?) AND column_name = LOWER(?)");
    q.addBindValue(table.trimmed());
    q.addBindValue(column.trimmed());
    if (!q.exec())
        throw KogError(q.lastError().text());
    return q.next();
}

qint64 PostgresEngine::lastInsertId(QSqlDatabase& db) const
{
    // Before any insert lastval() fails, and a failure would abort the caller's
    // transaction; the savepoint (refused outside a transaction) contains it.
    QSqlQuery q(db);
    const bool inTransaction = q.exec("SAVEPOINT kog_lastval");
    const bool ok = q.exec("SELECT lastval()") && q.next();
    // No insert yet reads as 0; a connection gone is told.
    if (!ok && !db.isOpen())
        throw KogError(q.lastError().text());
    const qint64 id = ok ? q.value(0).toLongLong() : 0;
    if (inTransaction)
        q.exec(ok ? "RELEASE SAVEPOINT kog_lastval" : "ROLLBACK TO SAVEPOINT kog_lastval");
    return id;
}

QStringList PostgresEngine::readOnlyBegin(bool nested) const
{
    // A transaction may always turn read-only; rolling back to the savepoint
    // turns it back and undoes whatever happened in between, settings too.
    // The rights are the reading role's alone: whatever a statement manages
    // to call, the server refuses what that role may not do.
    const QString role = QString("SET LOCAL ROLE %1").arg(ReadingRole);
    if (nested)
        return {"SAVEPOINT kog_read_only", "SET TRANSACTION READ ONLY", role};
    return {"START TRANSACTION READ ONLY", role};
}

QStringList PostgresEngine::readOnlyEnd(bool nested) const
{
    // A session's advisory lock outlives any transaction: none taken while
    // read-only is left behind.
    if (nested)
        return {"ROLLBACK TO SAVEPOINT kog_read_only", "RELEASE SAVEPOINT kog_read_only",
                "SELECT pg_advisory_unlock_all()"};
    return {"ROLLBACK", "SELECT pg_advisory_unlock_all()"};
}

QString PostgresEngine::reseedStatement(const QString& table) const
{
    return QString("SELECT setval(pg_get_serial_sequence('%1', 'id'), "
                   "COALESCE((SELECT MAX(Id) FROM %1), 0) + 1, false)").arg(table.toLower());
}

QVariant PostgresEngine::engineValue(const QVariant& v) const
{
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v;
}

QString PostgresEngine::scrubError(const QString& text, const DbTarget& t) const
{
    QString s = DbEngine::scrubError(text, t);
    const QString host = t.server.section(':', 0, 0);
    if (!host.isEmpty()) {
        // The host as a whole word only, and the address a name resolved to.
        s.replace(QRegularExpression("(?<![\\w.-])" + QRegularExpression::escape(host) + "(?![\\w.-])"),
                  "<server>");
        s.replace(QRegularExpression(R"("<server>" \([^)]*\))"), "\"<server>\"");
    }
    if (!t.user.isEmpty())
        s.replace("\"" + t.user + "\"", "\"<user>\"");
    return s;
}

QDateTime PostgresEngine::serverTime(QSqlDatabase& db) const
{
    QSqlQuery q(db);
    if (!q.exec("SELECT LOCALTIMESTAMP(0)") || !q.next())
        throw KogError(q.lastError().text());
    return q.value(0).toDateTime();
}

namespace {
PgDriver& driverOf(QSqlDatabase& db)
{
    auto* d = qobject_cast<PgDriver*>(db.driver());
    if (!d)
        throw KogError("the connection is not the shared server's");
    return *d;
}
} // namespace

void PostgresEngine::setDeadline(QSqlDatabase& db, std::optional<std::chrono::steady_clock::time_point> until) const
{
    if (auto* d = qobject_cast<PgDriver*>(db.driver()))
        d->SetDeadline(until);
}

void PostgresEngine::checkOneStatement(QSqlDatabase& db, const QString& sql) const
{
    // The extended protocol prepares exactly one statement: the server
    // itself refuses a text holding more, however its quotes are written.
    ParsedSql marks;
    marks.positional = sql;
    const QByteArray text = marks.numbered().toUtf8();
    PgDriver::Answer a =
        driverOf(db).RoundTrip([&](PGconn* c) { return PQsendPrepare(c, "", text.constData(), 0, nullptr); });
    PQclear(a.result);
    if (!a.ok)
        throw KogError(a.error.isEmpty() ? QString("The statement cannot be prepared") : a.error);
}

void PostgresEngine::declareCursor(QSqlDatabase& db, const QString& name, const QString& sql,
                                   const QVariantList& values, bool forAllRows) const
{
    PgDriver& d = driverOf(db);
    if (!d.Connection())
        throw KogError(QString("the connection is closed"));
    // The server plans a cursor for a quick tenth of its rows: a plan that
    // walks the whole list in order to find the few rows of narrow criteria.
    if (forAllRows)
        d.ExecOnce("SET LOCAL cursor_tuple_fraction = 1", {});
    d.ExecOnce("DECLARE " + name + " NO SCROLL CURSOR FOR " + sql, values);
}
