#include "platform/db/DbEngine.h"
#include "platform/db/FieldValue.h"
#include "platform/KogError.h"
#include "platform/db/PostgresEngine.h"
#include "platform/db/SqliteEngine.h"
#include "platform/settings/Settings.h"

#include <QRegularExpression>

bool DbEngine::isPlainName(const QString& name)
{
    // Anchored as a whole: "$" alone would also match before a final newline.
    static const QRegularExpression re(QRegularExpression::anchoredPattern("[A-Za-z][A-Za-z0-9_]{0,62}"));
    return re.match(name).hasMatch();
}

void DbEngine::checkPlainName(const QString& name)
{
    if (!isPlainName(name))
        throw KogError(QString("Invalid database name \"%1\": a name starts with a letter and has at most 63 "
                               "letters, digits and underscores.").arg(name.left(80)));
}

QVariant DbEngine::toEngine(const QVariant& v) const
{
    if (FieldValue::isNullValue(v))
        return QVariant(v.metaType());
    return engineValue(v);
}

void DbEngine::declareCursor(QSqlDatabase&, const QString&, const QString&, const QVariantList&, bool) const
{
    throw KogError(QString("The %1 engine reads its lists beside other statements: it declares no cursor").arg(name()));
}

bool DbEngine::isReservedName(const QString& name)
{
    for (const char* r : {"master", "postgres", "template0", "template1"})
        if (name.compare(QLatin1String(r), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void DbEngine::checkServer(const DbTarget& server) const
{
    if (!serverExists(server))
        throw KogError(QString("Server \"%1\" not found; run create-server first.").arg(server.server));
}

QString DbEngine::scrubError(const QString& text, const DbTarget&) const
{
    // The program never writes the password into a text; only a driver echoing
    // its connection string can, so only that value goes. Replacing the password
    // wherever it occurs would blank ordinary words and give a short one away.
    static const QRegularExpression connectionPassword(R"((\bpassword\s*=\s*)('(?:[^'\\]|\\.)*'?|\S*))",
                                                       QRegularExpression::CaseInsensitiveOption);
    QString s = text;
    s.replace(connectionPassword, "\\1***");
    return s;
}

const DbEngine& DbEngine::byName(const QString& name)
{
    static const SqliteEngine sqlite;
    static const PostgresEngine postgres;
    if (name == "postgresql")
        return postgres;
    return sqlite;
}

const DbEngine& DbEngine::current()
{
    return byName(Settings::get().engine);
}
