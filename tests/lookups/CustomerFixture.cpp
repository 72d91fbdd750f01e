/*
 * Builds the two-database setup the customer copy tests need. A company database is opened through
 * SearchFixture, and a second, head-office database is created and given the company schema under
 * the alias HEADSEED. On PostgreSQL that database is made on the same server; otherwise it gets
 * its own server. The ICMP echo API is replaced with a fake that counts sends in echoes and
 * answers according to answerAt. Helpers run SQL with bound values, read a first value, insert a
 * row and return MAX(Id), and create customers whose master rows are made on demand.
 */
#include "CustomerFixture.h"
#include "core/Ping.h"
#include "platform/db/TQuery.h"
#include "platform/net/IcmpEcho.h"
#include "schema/Schema.h"

#include <arpa/inet.h>

CustomerFixture::CustomerFixture()
{
    Schema::RegisterProcedures();
    // DefaultTax and MainCurrencyId start NULL; the tests set them through setConfig.
    fx.exec("INSERT INTO Config (RunYear, DefaultTax, MainCurrencyId) VALUES (2024, NULL, NULL)");
    dm = fx.openCompany();
    fx.config->ThaiLanguage = true;

    if (fx.server.isPostgres()) {
        headServer = fx.server.serverName();
        headName = fx.server.createDatabase("HEADDB");
    } else {
        DbTarget t = fx.server.target();
        t.server = headServer = "HEADSRV";
        headName = "HEADDB";
        DbEngine::current().createServer(t);
        DbEngine::current().createDatabase(t, headName);
    }
    head = std::make_unique<TDatabase>("HEADSEED");
    head->Params = {"DATABASE NAME=" + headName, "SERVER NAME=" + headServer};
    Schema::Apply(*head, Schema::Kind::Company);

    IcmpEcho::Api echo;
    echo.available = [] { return true; };
    echo.open = [] { return 1; };
    echo.close = [](int) {};
    echo.resolve = [](const QByteArray&, quint32& address) {
        address = htonl(0x0a000001);
        return quint32(0);
    };
    echo.send = [this](int, quint32 address, quint16, quint32& error) -> std::vector<IcmpEcho::Reply> {
        // Each send counts in echoes. The reply succeeds once the count reaches answerAt; with
        // answerAt 0 every send times out. With answerAt 1, the first send is answered.
        if (++echoes >= answerAt && answerAt > 0)
            return {{address, IcmpEcho::StatusSuccess, 3}};
        error = IcmpEcho::RequestTimedOut;
        return {};
    };
    // The fake API is installed before LoadIcmpApi runs, so the code under test sees only the
    // fake.
    IcmpEcho::setApi(echo);
    LoadIcmpApi();
}

CustomerFixture::~CustomerFixture()
{
    // Restores the echo API and unloads it, releases the head database, then closes any database
    // opened under the alias DBHead.
    IcmpEcho::resetApi();
    UnloadIcmpApi();
    head.reset();
    if (TDatabase* h = TDatabase::FindByAlias("DBHead"))
        h->Close();
}

void CustomerFixture::link(const QString& use, const QString& dbName, const QString& server)
{
    exec("DMDATA", "UPDATE Config SET UseCustomerLinkHead = :U, MainDbName = :D, MainServerIP = :S",
         {{"U", use}, {"D", dbName}, {"S", server}});
    // Rereads the config, so the data module sees the new link values.
    dm->OpenConfig();
}

void CustomerFixture::setConfig(const QString& column, const QVariant& value)
{
    exec("DMDATA", QString("UPDATE Config SET %1 = :V").arg(column), {{"V", value}});
    dm->OpenConfig();
}

void CustomerFixture::exec(const QString& alias, const QString& sql, const QVariantMap& values)
{
    TQuery q(alias, {sql});
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.ParamByName(it.key()).setValue(it.value());
    q.ExecSQL();
}

QVariant CustomerFixture::value(const QString& alias, const QString& sql, const QVariantMap& values)
{
    TQuery q(alias, {sql});
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    // An empty result gives a null QVariant, which customer() uses to detect a missing master row.
    return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
}

int CustomerFixture::insert(const QString& alias, const QString& table, const QVariantMap& values)
{
    QStringList cols, params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << it.key();
        params << ":" + it.key();
    }
    exec(alias, QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(", "), params.join(", ")), values);
    // The new row's id is read as the table's largest Id.
    return value(alias, QString("SELECT MAX(Id) FROM %1").arg(table)).toInt();
}

int CustomerFixture::customer(const QString& alias, const QString& code, const QVariantMap& more)
{
    // The S1, V7 and BKK master rows are reused when present, so repeated calls share them instead
    // of adding more.
    QVariant salesman = value(alias, "SELECT Id FROM Salesman WHERE Code = 'S1'");
    if (salesman.isNull())
        salesman = insert(alias, "Salesman", {{"Code", "S1"}, {"Name", "Anna"}, {"SurName", "Lee"}, {"Status", "Y"}});
    QVariant tax = value(alias, "SELECT Id FROM Tax WHERE Code = 'V7'");
    if (tax.isNull())
        tax = insert(alias, "Tax", {{"Code", "V7"}, {"Rate", 7}});
    QVariant province = value(alias, "SELECT Id FROM Misc WHERE GroupCode = 'CITY' AND Code = 'BKK'");
    if (province.isNull())
        province = insert(alias, "Misc", {{"GroupCode", "CITY"}, {"Code", "BKK"}, {"Description", "Bangkok"}});
    QVariantMap values{{"Code", code}, {"Name", "Name " + code}, {"Blocked", "N"}, {"Salesman", salesman},
                       {"TaxCode", tax}, {"Province", province}};
    // Values in more replace the defaults.
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        values[it.key()] = it.value();
    return insert(alias, "Customer", values);
}
