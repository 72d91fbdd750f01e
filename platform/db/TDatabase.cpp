#include "platform/db/TDatabase.h"
#include "platform/KogError.h"
#include "platform/settings/Settings.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
QHash<QString, TDatabase*>& registry()
{
    static QHash<QString, TDatabase*> r;
    return r;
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
    return registry().value(alias.toUpper(), nullptr);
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
        throw KogError(QString("Cannot connect to database \"%1\": %2")
                           .arg(m_target.database, engine.scrubError(err, m_target)));
    }
    engine.afterOpen(m_db);
    m_connected = true;
    m_inTransaction = false;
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
    m_prepared.clear();
    m_db.close();
    m_connected = false;
}

void TDatabase::EnsureConnected()
{
    if (!m_connected)
        Open();
}

QSqlDatabase& TDatabase::Sql()
{
    EnsureConnected();
    return m_db;
}

std::shared_ptr<QSqlQuery> TDatabase::PreparedStatement(const QString& positionalSql)
{
    if (auto it = m_prepared.constFind(positionalSql); it != m_prepared.constEnd())
        return *it;
    // Statements are a fixed set of program texts; a runaway set only costs a re-prepare.
    if (m_prepared.size() >= 512)
        m_prepared.clear();
    auto q = std::make_shared<QSqlQuery>(Sql());
    q->setForwardOnly(true);
    q->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q->prepare(positionalSql))
        throw KogError(ScrubError(q->lastError().text()) + "\n" + positionalSql);
    m_prepared.insert(positionalSql, q);
    return q;
}

void TDatabase::ExecSQL(const QString& sql)
{
    // The program's own statements include schema changes, after which a kept
    // statement may no longer describe its rows.
    m_prepared.clear();
    QSqlQuery q(Sql());
    if (!q.exec(sql))
        throw KogError(ScrubError(q.lastError().text()));
}

void TDatabase::ExecTransactionStatement(const QString& sql)
{
    // Unlike ExecSQL, no schema change: the kept statements stay prepared
    // from one transaction to the next.
    QSqlQuery q(Sql());
    if (!q.exec(sql))
        throw KogError(ScrubError(q.lastError().text()));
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
    QSqlQuery q(m_db);
    if (!q.exec("ROLLBACK")) {
        const QString err = ScrubError(q.lastError().text());
        throw KogError(err.trimmed().isEmpty() ? QString("ROLLBACK failed on %1").arg(AliasName) : err);
    }
}

qint64 TDatabase::LastInsertId()
{
    return Engine().lastInsertId(Sql());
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
    return Engine().tableExists(Sql(), table);
}

bool TDatabase::ColumnExists(const QString& table, const QString& column)
{
    return Engine().columnExists(Sql(), table, column);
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
