#include "platform/db/TDatabase.h"
#include "platform/KogError.h"
#include "platform/db/DbWait.h"
#include "platform/db/SqlParams.h"
#include "platform/db/TListConnection.h"
#include "platform/settings/Settings.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVarLengthArray>
#include <algorithm>
#include <chrono>
#include <cstring>

namespace {
QHash<QString, TDatabase*>& registry()
{
    static QHash<QString, TDatabase*> r;
    return r;
}

// The codes a shared server gives the statement that meets a session it ended
// (connection exceptions, class 08; shut down by an administrator or a crash,
// 57P01..57P03); the driver may still call itself open at that point.
bool sessionEnded(const QString& engineText)
{
    static const QRegularExpression code(R"(\((08[0-9A-Z]{3}|57P0[123])\))");
    return code.match(engineText).hasMatch();
}
// A wait for what another session holds that ran out (a shared server's lock
// timeout, 55P03; the embedded engine's busy database), or that the server
// broke off as a deadlock (40P01) or a conflict of serialization (40001):
// nothing of the transaction stands, and trying again may pass.
bool heldElsewhere(const QString& engineText)
{
    for (const char* code : {"(55P03)", "(40P01)", "(40001)"})
        if (engineText.contains(QLatin1String(code)))
            return true;
    return engineText.contains("database is locked", Qt::CaseInsensitive);
}

// A connection refused for the time being: the server is not there, not
// listening yet, starting up or shutting down, or too slow to answer.
bool unreachable(const QString& engineText)
{
    static const QStringList transient = {"Connection refused", "could not connect", "starting up", "shutting down",
                                          "timeout expired", "timed out", "No route to host", "Network is unreachable",
                                          "server closed the connection", "Connection reset"};
    for (const QString& t : transient)
        if (engineText.contains(t, Qt::CaseInsensitive))
            return true;
    return sessionEnded(engineText);
}

// True when binding b where a is bound changes nothing the engine is given:
// the same type and value, null alike. Other types are bound again.
bool sameBinding(const QVariant& a, const QVariant& b)
{
    if (a.metaType() != b.metaType() || a.isNull() != b.isNull())
        return false;
    // Both hold the same type: the values are compared where they stand.
    switch (a.metaType().id()) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::Int:
        return *static_cast<const int*>(a.constData()) == *static_cast<const int*>(b.constData());
    case QMetaType::LongLong:
        return *static_cast<const qlonglong*>(a.constData()) == *static_cast<const qlonglong*>(b.constData());
    case QMetaType::Double:
        // -0 and 0 compare equal but are not the same value.
        return std::memcmp(a.constData(), b.constData(), sizeof(double)) == 0;
    case QMetaType::QString: {
        const QString& x = *static_cast<const QString*>(a.constData());
        const QString& y = *static_cast<const QString*>(b.constData());
        return x.isNull() == y.isNull() && x == y;
    }
    default:
        return false;
    }
}
} // namespace

TDatabase::TDatabase(const QString& alias, QObject* parent)
    : QObject(parent), AliasName(alias)
{
    m_connName = "kog_" + alias + "_" + QUuid::createUuid().toString(QUuid::Id128);
    registry().insert(alias.toUpper(), this);
}

TDatabase::~TDatabase()
{
    Close();
    if (registry().value(AliasName.toUpper()) == this)
        registry().remove(AliasName.toUpper());
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connName))
        QSqlDatabase::removeDatabase(m_connName);
}

TDatabase* TDatabase::FindByAlias(const QString& alias)
{
    // Aliases are written in capitals almost everywhere: found without a copy.
    const auto& r = registry();
    if (const auto it = r.constFind(alias); it != r.constEnd())
        return it.value();
    return r.value(alias.toUpper(), nullptr);
}

TDatabase& TDatabase::ByAlias(const QString& alias)
{
    TDatabase* db = FindByAlias(alias);
    if (!db)
        throw KogError(QString("Unknown database alias: %1").arg(alias));
    return *db;
}

QString TDatabase::ParamValue(const QString& name) const
{
    const QString key = name.toUpper() + "=";
    for (const QString& line : Params)
        if (line.toUpper().startsWith(key))
            return line.mid(key.size());
    return QString();
}

DbTarget TDatabase::Target() const
{
    const Settings& s = Settings::get();
    DbTarget t;
    t.server = ParamValue("SERVER NAME");
    if (t.server.isEmpty())
        t.server = "KOG";
    t.database = ParamValue("DATABASE NAME");
    t.user = ParamValue("USER NAME");
    if (t.user.isEmpty())
        t.user = s.dbUser;
    t.password = ParamValue("PASSWORD");
    if (t.password.isEmpty())
        t.password = s.dbPassword;
    return t;
}

const DbEngine& TDatabase::Engine() const
{
    return DbEngine::current();
}

QString TDatabase::ScrubError(const QString& text) const
{
    return Engine().scrubError(text, m_connected ? m_target : Target());
}

void TDatabase::Open()
{
    if (m_connected)
        return;
    if (BeforeConnect)
        BeforeConnect(*this);
    const DbEngine& engine = Engine();
    m_target = Target();
    if (m_target.database.compare("master", Qt::CaseInsensitive) != 0)
        DbEngine::checkPlainName(m_target.database);
    if (!QSqlDatabase::contains(m_connName))
        m_db = QSqlDatabase::addDatabase(engine.qtDriver(), m_connName);
    engine.configure(m_db, m_target);
    if (!m_db.open()) {
        const QString err = m_db.lastError().text();
        // A server that is restarting or out of reach is a lost connection:
        // trying again later connects; a refused login or a missing database is not.
        throw KogError(QString("Cannot connect to database \"%1\": %2")
                           .arg(m_target.database, engine.scrubError(err, m_target)),
                       unreachable(err) ? KogError::ConnectionLost : KogError::General);
    }
    engine.afterOpen(m_db);
    m_connected = true;
    m_inTransaction = false;
    m_lost = false;
    m_readOnly = false;
    if (AfterConnect) {
        try {
            AfterConnect(*this);
        } catch (...) {
            Close();
            throw;
        }
    }
}

void TDatabase::Close()
{
    if (!m_connected)
        return;
    if (m_inTransaction) {
        // Closing also runs from the destructor: a failed rollback must not escape.
        try {
            Rollback();
        } catch (const KogError& e) {
            qWarning("%s: rollback on close failed: %s", qUtf8Printable(AliasName), qUtf8Printable(e.message()));
        }
    }
    m_statements.Clear();
    m_scriptsRun.clear();
    for (const auto& list : m_lists)
        list->Close();
    m_lists.clear();
    m_db.close();
    m_connected = false;
    m_lost = false;
    m_readOnly = false;
}

bool TDatabase::FoundLost()
{
    // The driver closes its side when it finds the server gone.
    if (m_connected && !m_lost && !m_db.isOpen()) {
        m_lost = true;
        m_statements.Clear();
    }
    return m_lost;
}

KogError TDatabase::LostError(const QString& engineText) const
{
    QString text = QString("Connection to the database \"%1\" lost").arg(m_target.database);
    if (!engineText.trimmed().isEmpty())
        text += ": " + engineText.trimmed();
    return KogError(text, KogError::ConnectionLost);
}

KogError TDatabase::StatementError(const QString& engineText, const QString& statement)
{
    const QString text = ScrubError(engineText);
    if (m_connected && !m_lost && sessionEnded(engineText)) {
        m_lost = true;
        m_statements.Clear();
    }
    if (FoundLost())
        return LostError(text);
    return KogError(statement.isEmpty() ? text : text + "\n" + statement,
                    heldElsewhere(engineText) ? KogError::Busy : KogError::General);
}

KogError TDatabase::ListError(const QString& engineText, bool lost) const
{
    const QString text = ScrubError(engineText);
    if (lost || sessionEnded(engineText))
        return LostError(text);
    return KogError(text);
}

std::shared_ptr<TListConnection> TDatabase::TakeListConnection()
{
    EnsureConnected();
    // One connection waiting for a list is enough; closed ones go.
    std::shared_ptr<TListConnection> free;
    std::vector<std::shared_ptr<TListConnection>> kept;
    for (auto& list : m_lists) {
        if (list->InUse || (list->IsOpen() && !free)) {
            if (!list->InUse)
                free = list;
            kept.push_back(std::move(list));
        }
    }
    m_lists = std::move(kept);
    if (!free) {
        try {
            free = std::make_shared<TListConnection>(m_db, Engine());
        } catch (const KogError& e) {
            // Every list asks again; the log hears of it once.
            if (!m_listRefusalLogged)
                qWarning("%s: no connection of its own for a list, lists are read whole on the main connection: %s",
                         qUtf8Printable(AliasName), qUtf8Printable(ScrubError(e.message())));
            m_listRefusalLogged = true;
            return nullptr;
        }
        m_listRefusalLogged = false;
        m_lists.push_back(free);
    }
    free->InUse = true;
    return free;
}

void TDatabase::EnsureConnected()
{
    if (FoundLost()) {
        if (m_inTransaction)
            throw LostError("the transaction was rolled back by the server");
        // Statements of the old session are of no use on a new one.
        Close();
    }
    if (!m_connected)
        Open();
}

QSqlDatabase& TDatabase::Sql()
{
    if (DbWait::Ticking())
        throw KogError(QString("%1: a statement is waiting for its answer; nothing else runs meanwhile").arg(AliasName),
                       KogError::Busy);
    EnsureConnected();
    return m_db;
}

TStatementCache::Lease TDatabase::Statement(const QString& sql)
{
    QSqlDatabase& conn = Sql(); // a session connected anew has dropped the old one's statements
    if (TStatementCache::Lease kept = m_statements.Lend(sql))
        return kept;
    // Schema changes take ExecSQL, which drops the kept statements; one that
    // comes here anyway is not kept.
    const bool schema = isSchemaChange(sql);
    // What runs read-only comes from outside the program (a layout): the
    // server itself holds it to one statement.
    if (m_readOnly) {
        try {
            Engine().checkOneStatement(conn, sql);
        } catch (const KogError& e) {
            throw StatementError(e.message(), sql);
        }
    }
    QSqlQuery q(conn);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.prepare(sql))
        throw StatementError(q.lastError().text(), sql);
    return m_statements.Add(sql, std::move(q), !schema);
}

TStatementCache::Lease TDatabase::RunPrepared(const QString& sql, int count,
                                              const std::function<QVariant(int)>& valueAt, bool readsRows)
{
    for (bool retried = false;; retried = true) {
        TStatementCache::Lease s = Statement(sql);
        // Every position gets this run's value. Qt formats a name at every
        // bind, so a value the statement holds already is left in place.
        if (!s.Reused()) {
            for (int i = 0; i < count; ++i)
                s->bindValue(i, valueAt(i));
        } else {
            QVarLengthArray<std::pair<int, QVariant>, 32> changed;
            {
                // Read in place, and let go before binding: the statement's list is not copied.
                const QVariantList bound = s->boundValues();
                if (bound.size() != count)
                    throw KogError(
                        QString("%1 values for a statement of %2 parameters:\n%3").arg(count).arg(bound.size()).arg(sql));
                for (int i = 0; i < count; ++i) {
                    QVariant v = valueAt(i);
                    if (!sameBinding(bound.at(i), v))
                        changed.append({i, std::move(v)});
                }
            }
            for (const auto& [i, v] : changed)
                s->bindValue(i, v);
        }
        if (s->exec())
            return s;
        const QString error = s->lastError().text();
        const bool reused = s.Reused();
        m_statements.Forget(sql, s);
        s = TStatementCache::Lease();
        const KogError err = StatementError(error);
        // Inside a transaction the error already stands (a shared server has
        // aborted it); a lost connection is reported, not hidden by connecting again.
        if (retried || !readsRows || !reused || m_inTransaction || err.kind() == KogError::ConnectionLost)
            throw err;
    }
}

void TDatabase::SchemaChanged()
{
    m_statements.Clear();
    m_scriptsRun.clear();
}

void TDatabase::ExecSQL(const QString& sql)
{
    if (!isSchemaChange(sql) || m_readOnly) {
        ExecUnprepared(sql);
        return;
    }
    SchemaChanged();
    // An upgrade's change of a large table is no till's wait: it has the
    // installer's time.
    struct Span {
        const DbEngine& engine;
        QSqlDatabase& conn;
        ~Span() { engine.setDeadline(conn, std::nullopt); }
    } span{Engine(), Sql()};
    span.engine.setDeadline(span.conn, std::chrono::steady_clock::now() + SchemaChangeLimit);
    ExecUnprepared(sql);
}

void TDatabase::TakeTurn(const QString& Name)
{
    TakeTurnBy(Engine().namedLockStatement(), Engine().toEngine(Name));
}

void TDatabase::TakeTurn(qint64 Key)
{
    TakeTurnBy(Engine().keyedLockStatement(), Key);
}

void TDatabase::TakeTurnBy(const QString& Lock, const QVariant& Value)
{
    if (Lock.isEmpty())
        return;
    const ParsedSql parsed = parseSqlParams(Lock);
    RunPrepared(parsed.positional, int(parsed.occurrences.size()), [&](int) { return Value; }, true);
}

void TDatabase::ExecTransactionStatement(const QString& sql)
{
    if (Engine().keepsTransactionStatements()) {
        RunPrepared(sql, 0, {});
        return;
    }
    ExecUnprepared(sql);
}

void TDatabase::ExecUnprepared(const QString& sql)
{
    QSqlQuery q(Sql());
    if (!q.exec(sql))
        throw StatementError(q.lastError().text());
}

void TDatabase::StartTransaction()
{
    EnsureConnected();
    if (m_inTransaction)
        throw KogError("A transaction is already active on " + AliasName);
    ExecTransactionStatement(Engine().beginStatement());
    m_inTransaction = true;
}

void TDatabase::Commit()
{
    if (!m_inTransaction)
        throw KogError("No transaction is active on " + AliasName);
    ExecTransactionStatement("COMMIT");
    m_inTransaction = false;
}

void TDatabase::Rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    // A session the server ended took its transaction with it.
    if (FoundLost())
        return;
    QSqlQuery q(m_db);
    if (!q.exec("ROLLBACK")) {
        if (FoundLost())
            return;
        const QString err = ScrubError(q.lastError().text());
        throw KogError(err.trimmed().isEmpty() ? QString("ROLLBACK failed on %1").arg(AliasName) : err);
    }
}

void TDatabase::ExecReadOnlyStatements(const QStringList& statements)
{
    for (const QString& sql : statements) {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            throw StatementError(q.lastError().text());
    }
}

void TDatabase::BeginReadOnly()
{
    EnsureConnected();
    if (m_readOnly)
        throw KogError(AliasName + " is read-only already");
    const DbEngine& engine = Engine();
    m_readOnly = true;
    m_readOnlyNested = m_inTransaction;
    // The shared server's read-only transaction counts as the connection's
    // transaction: nothing inside starts one of its own, and a statement that
    // failed is not tried again in the aborted transaction, hiding its error.
    if (!m_readOnlyNested && engine.readOnlyIsTransaction())
        m_inTransaction = true;
    engine.setDeadline(m_db, std::chrono::steady_clock::now()
                                 + std::chrono::seconds(Settings::get().layoutWaitSeconds));
    try {
        try {
            ExecReadOnlyStatements(engine.readOnlyBegin(m_readOnlyNested));
        } catch (const KogError& e) {
            // Reading with the session's own rights instead is no fallback.
            if (e.kind() != KogError::ConnectionLost && e.message().contains(DbEngine::ReadingRole))
                throw KogError(QString("This terminal's database login may not take the role %1 that layouts "
                                       "read under, so no layout is run (an installer grants it: GRANT %1 TO "
                                       "the login): %2")
                                   .arg(DbEngine::ReadingRole, e.message()));
            throw;
        }
        engine.holdToReading(m_db, true);
    } catch (const KogError&) {
        try {
            EndReadOnly();
        } catch (const KogError& e) {
            qWarning("%s: ending read-only failed: %s", qUtf8Printable(AliasName), qUtf8Printable(e.message()));
        }
        throw;
    }
}

void TDatabase::EndReadOnly()
{
    if (!m_readOnly)
        return;
    const DbEngine& engine = Engine();
    const bool nested = m_readOnlyNested;
    m_readOnly = false;
    // The end has the time of any statement, whatever was left of the span.
    engine.setDeadline(m_db, std::nullopt);
    engine.holdToReading(m_db, false);
    if (!nested && engine.readOnlyIsTransaction())
        m_inTransaction = false;
    // A session the server ended took the mode with it.
    if (FoundLost())
        return;
    try {
        ExecReadOnlyStatements(engine.readOnlyEnd(nested));
    } catch (const KogError&) {
        // A session left read-only must not take the next sale.
        if (!nested)
            Close();
        throw;
    }
}

qint64 TDatabase::LastInsertId()
{
    try {
        return Engine().lastInsertId(Sql());
    } catch (const KogError& e) {
        throw StatementError(e.message());
    }
}

QDateTime TDatabase::ServerTime()
{
    try {
        return Engine().serverTime(Sql());
    } catch (const KogError& e) {
        throw StatementError(e.message());
    }
}

bool TDatabase::DatabaseExists(const QString& name)
{
    for (const QString& n : DatabaseNames())
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList TDatabase::DatabaseNames()
{
    if (BeforeConnect && !m_connected)
        EnsureConnected();
    return Engine().databaseNames(m_connected ? m_target : Target());
}

bool TDatabase::TableExists(const QString& table)
{
    try {
        return Engine().tableExists(Sql(), table);
    } catch (const KogError& e) {
        throw StatementError(e.message());
    }
}

bool TDatabase::ColumnExists(const QString& table, const QString& column)
{
    try {
        return Engine().columnExists(Sql(), table, column);
    } catch (const KogError& e) {
        throw StatementError(e.message());
    }
}

QStringList TDatabase::SplitScript(const QString& script)
{
    QStringList out;
    QStringList current;
    const auto flush = [&] {
        // A block of comments alone is no statement.
        bool code = false;
        for (const QString& l : current)
            if (!l.trimmed().isEmpty() && !l.trimmed().startsWith("--"))
                code = true;
        if (code)
            out << current.join('\n').trimmed();
        current.clear();
    };
    for (const QString& line : script.split('\n')) {
        QString l = line;
        if (l.endsWith('\r'))
            l.chop(1);
        if (l.trimmed() == "/")
            flush();
        else
            current << l;
    }
    flush();
    return out;
}

QString TDatabase::PrepareDdl(const QString& statement) const
{
    static const QRegularExpression reseed(R"(^\{RESEED\s+([A-Za-z_][A-Za-z0-9_]*)\}$)");
    const auto m = reseed.match(statement.trimmed());
    if (m.hasMatch())
        return Engine().reseedStatement(m.captured(1));
    QString s = statement;
    s.replace("{IDENTITY}", Engine().identityType());
    s.replace("{BLOB}", Engine().blobType());
    return s;
}

void TDatabase::ExecScriptOnce(const QString& script)
{
    EnsureConnected(); // a session connected anew has run nothing yet
    if (m_scriptsRun.contains(script))
        return;
    ExecScript(script);
    m_scriptsRun.insert(script);
}

void TDatabase::ExecScript(const QString& script)
{
    // "{IF NO COLUMN T.C} stmt" and "{IF NO TABLE T} stmt" run only when the
    // object is missing, so upgrade scripts can be run again and again.
    static const QRegularExpression guard(
        R"(^\{IF NO (COLUMN|TABLE)\s+([A-Za-z_][A-Za-z0-9_]*)(?:\.([A-Za-z_][A-Za-z0-9_]*))?\}\s*)",
        QRegularExpression::CaseInsensitiveOption);
    for (QString stmt : SplitScript(script)) {
        const auto m = guard.match(stmt);
        if (m.hasMatch()) {
            const bool column = m.captured(1).toUpper() == "COLUMN";
            const bool exists = column ? ColumnExists(m.captured(2), m.captured(3))
                                       : TableExists(m.captured(2));
            if (exists)
                continue;
            stmt = stmt.mid(m.capturedLength());
        }
        const QString sql = PrepareDdl(stmt);
        if (!sql.isEmpty())
            ExecSQL(sql);
    }
}
