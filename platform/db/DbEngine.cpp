#include "platform/db/DbEngine.h"
#include "platform/KogError.h"
#include "platform/db/PostgresEngine.h"
#include "platform/db/SqliteEngine.h"
#include "platform/settings/Settings.h"

#include <QRegularExpression>

bool DbEngine::isPlainName(const QString& name)
{
    static const QRegularExpression re("^[A-Za-z0-9_]{1,63}$");
    return re.match(name).hasMatch();
}

void DbEngine::checkPlainName(const QString& name)
{
    if (!isPlainName(name))
        throw KogError(QString("Invalid database name \"%1\": only letters, digits and underscore "
                               "are allowed.").arg(name));
}

QString DbEngine::scrubError(const QString& text, const DbTarget& t) const
{
    QString s = text;
    if (!t.password.isEmpty())
        s.replace(t.password, "***");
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
