#include "schema/Schema.h"
#include "platform/KogError.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TDbTransaction.h"
#include "platform/db/TQuery.h"

#include <QRegularExpression>
#include <QSet>

#include "Sql_company.inc"
#include "Sql_config.inc"
#include "Sql_demo_company.inc"
#include "Sql_demo_config.inc"

namespace Schema {
namespace {

QString text(const unsigned char* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Drops comment lines so a statement's first word tells what it is.
QString stripComments(const QString& stmt)
{
    QStringList kept;
    for (const QString& line : stmt.split('\n'))
        if (!line.trimmed().startsWith("--"))
            kept << line;
    return kept.join('\n').trimmed();
}

// "Name TYPE ..." lines of a CREATE TABLE, reduced to what ADD COLUMN accepts on a filled table.
QList<QPair<QString, QString>> columnsOf(const QString& createTable)
{
    QList<QPair<QString, QString>> out;
    const int open = createTable.indexOf('(');
    const int close = createTable.lastIndexOf(')');
    if (open < 0 || close < open)
        return out;
    static const QRegularExpression constraint("^(PRIMARY|UNIQUE|FOREIGN|CONSTRAINT|CHECK)\\b",
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression drop("\\s+(NOT\\s+NULL|UNIQUE|PRIMARY\\s+KEY|REFERENCES\\s+.*)$",
                                         QRegularExpression::CaseInsensitiveOption);
    for (QString line : createTable.mid(open + 1, close - open - 1).split('\n')) {
        line = line.trimmed();
        if (line.endsWith(','))
            line.chop(1);
        if (line.isEmpty() || line.startsWith("--") || constraint.match(line).hasMatch())
            continue;
        const QString name = line.section(' ', 0, 0);
        QString def = line;
        for (int i = 0; i < 3; ++i)
            def.replace(drop, QString());
        out << qMakePair(name, def);
    }
    return out;
}

// The duplicates probe of "CREATE UNIQUE INDEX Name ON Table (keys) [WHERE ...]":
// a row when two rows share the keys, so the index cannot be made.
QString duplicatesProbe(const QString& createUnique)
{
    static const QRegularExpression head(R"(^CREATE\s+UNIQUE\s+INDEX\s+\w+\s+ON\s+(\w+)\s*\()",
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(createUnique);
    if (!m.hasMatch())
        return QString();
    int depth = 1;
    int i = m.capturedEnd();
    for (; i < createUnique.size() && depth > 0; ++i)
        depth += createUnique[i] == '(' ? 1 : createUnique[i] == ')' ? -1 : 0;
    if (depth != 0)
        return QString();
    const QString keys = createUnique.mid(m.capturedEnd(), i - 1 - m.capturedEnd());
    // A row with an empty (NULL) key shares it with no other row.
    QStringList filled;
    int start = 0;
    depth = 0;
    for (int k = 0; k <= keys.size(); ++k) {
        if (k == keys.size() || (keys[k] == ',' && depth == 0)) {
            filled << keys.mid(start, k - start).trimmed() + " IS NOT NULL";
            start = k + 1;
        } else {
            depth += keys[k] == '(' ? 1 : keys[k] == ')' ? -1 : 0;
        }
    }
    QString where = createUnique.mid(i).trimmed();
    if (!where.isEmpty() && !where.startsWith("WHERE ", Qt::CaseInsensitive))
        return QString();
    where = where.isEmpty() ? "WHERE " + filled.join(" AND ")
                            : "WHERE (" + where.mid(5).trimmed() + ") AND " + filled.join(" AND ");
    return "SELECT 1 FROM " + m.captured(1) + " " + where + " GROUP BY " + keys + " HAVING COUNT(*) > 1";
}

} // namespace

QString DdlText(Kind kind)
{
    return kind == Kind::Config ? text(Sql_config, sizeof(Sql_config)) : text(Sql_company, sizeof(Sql_company));
}

QString DemoText(Kind kind)
{
    return kind == Kind::Config ? text(Sql_demo_config, sizeof(Sql_demo_config))
                                : text(Sql_demo_company, sizeof(Sql_demo_company));
}

QStringList Apply(TDatabase& db, Kind kind)
{
    QStringList skipped;
    static const QRegularExpression createTable(R"(^CREATE\s+TABLE\s+(\w+))", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createIndex(R"(^CREATE\s+(UNIQUE\s+)?INDEX\s+(?!IF\b))",
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createView(R"(^CREATE\s+VIEW\s+(\w+))", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression insertInto(R"(^INSERT\s+INTO\s+(\w+))", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dropOldIndex(R"(^DROP\s+INDEX\s+IF\s+EXISTS\s+\w+$)",
                                                 QRegularExpression::CaseInsensitiveOption);

    QSet<QString> created;
    for (const QString& raw : TDatabase::SplitScript(DdlText(kind))) {
        const QString stmt = stripComments(raw);
        if (stmt.isEmpty())
            continue;
        if (const auto m = createTable.match(stmt); m.hasMatch()) {
            const QString table = m.captured(1);
            if (!db.TableExists(table)) {
                db.ExecSQL(db.PrepareDdl(stmt));
                created << table.toUpper();
            } else {
                for (const auto& [column, def] : columnsOf(stmt))
                    if (!db.ColumnExists(table, column))
                        db.ExecSQL(db.PrepareDdl("ALTER TABLE " + table + " ADD " + def));
            }
        } else if (const auto m = createIndex.match(stmt); m.hasMatch()) {
            // Rows stored before the index existed may break it: the older
            // database keeps working without it.
            if (!m.captured(1).isEmpty()) {
                const QString probe = duplicatesProbe(stmt);
                if (probe.isEmpty())
                    throw KogError("Unexpected statement in the schema: " + stmt.left(60));
                TQuery q(db.AliasName, {probe + " LIMIT 1"});
                q.Open();
                if (!q.IsEmpty()) {
                    skipped << stmt.section(QRegularExpression("\\s+"), 3, 3);
                    continue;
                }
            }
            db.ExecSQL(db.PrepareDdl(QString(stmt).insert(m.capturedEnd(), "IF NOT EXISTS ")));
        } else if (const auto m = createView.match(stmt); m.hasMatch()) {
            if (!db.TableExists(m.captured(1)))
                db.ExecSQL(db.PrepareDdl(stmt));
        } else if (dropOldIndex.match(stmt).hasMatch()) {
            // An index the schema replaced under another name.
            db.ExecSQL(stmt);
        } else if (const auto m = insertInto.match(stmt); m.hasMatch()) {
            if (created.contains(m.captured(1).toUpper()))
                db.ExecSQL(db.PrepareDdl(stmt));
        } else {
            throw KogError("Unexpected statement in the schema: " + stmt.left(60));
        }
    }
    if (kind == Kind::Company)
        GrantReading(db);
    return skipped;
}

void GrantReading(TDatabase& db)
{
    if (db.Engine().name() != "postgresql")
        return;
    // The role layouts read under: it may read the company's tables (new
    // ones too, granted again at every upgrade) and nothing else; it owns
    // nothing and logs in nowhere. The login that set the database up may
    // take it; a till's other login is granted it by the installer.
    const QString role = DbEngine::ReadingRole;
    try {
        TQuery exists(db.AliasName, {"SELECT COUNT(*) FROM pg_roles WHERE rolname = :Role"});
        exists.ParamByName("Role").setAsString(role);
        exists.Open();
        if (exists.Fields(0).AsInteger() == 0)
            db.ExecSQL("CREATE ROLE " + role + " NOLOGIN");
        db.ExecSQL("GRANT USAGE ON SCHEMA public TO " + role);
        db.ExecSQL("GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + role);
        db.ExecSQL("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO " + role);
        db.ExecSQL("GRANT " + role + " TO CURRENT_USER");
    } catch (const KogError& e) {
        // The schema stands; layouts are refused until an installer grants it.
        qWarning("the role %s for reading layouts could not be set up: %s", qUtf8Printable(role),
                 qUtf8Printable(e.message()));
    }
}

void LoadDemo(TDatabase& db, Kind kind)
{
    TDbTransaction tr(db);
    db.ExecScript(DemoText(kind));
    tr.Commit();
}

} // namespace Schema
