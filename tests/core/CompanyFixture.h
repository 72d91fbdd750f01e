#pragma once
#include "DemoDatabases.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "platform/db/TQuery.h"

#include <QDateTime>
#include <QVariantList>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// The configuration database with its demo rows, an empty company database
// DEMO, and fresh global data modules on them: DM on DEMO, DmConfig on
// KOG_CONFIG with user 7 in menu 42, who reads Thai. Everything goes at the end.
class CompanyFixture {
public:
    CompanyFixture() : dbs(false)
    {
        DmConfig = new TDMConfig();
        DmConfig->UserId = 7;
        DmConfig->MenuId = 42;
        DmConfig->ThaiLanguage = true;
        DM = new TDM();
        DM->DMdata->BeforeConnect = [this](TDatabase& db) { db.Params = dbs.server.paramsFor("DEMO"); };
    }
    ~CompanyFixture()
    {
        delete DM;
        delete DmConfig;
    }

    // A statement of the test's own on the company database, with positional values for :P1, :P2, ...
    void exec(const QString& sql, const QVariantList& values = {})
    {
        TQuery q("DMDATA", {sql});
        for (int i = 0; i < values.size(); ++i)
            q.ParamByName(QString("P%1").arg(i + 1)).setValue(values[i]);
        q.ExecSQL();
    }
    QVariant value(const QString& sql)
    {
        TQuery q("DMDATA", {sql});
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    }
    static QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

    DemoDatabases dbs;
};
