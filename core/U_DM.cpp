#include "core/U_DM.h"
#include "core/Dm_Config.h"
#include "core/U_Logo.h"
#include "core/U_Params.h"

TDM* DM = nullptr;

TDM::TDM(QObject* parent) : QObject(parent), DialogColor(Qt::blue)
{
    DMdata = std::make_unique<TDatabase>("DMDATA");
    DMdata->BeforeConnect = [this](TDatabase& db) { DMdataBeforeConnect(db); };
    DMdata->AfterConnect = [this](TDatabase& db) { DMdataAfterConnect(db); };

    QConfig = new TQuery("DMDATA",
                         {"SELECT c.*, m.Code AS MainCurrencyCode, m.Description AS MainCurrencyName",
                          "FROM Config c LEFT JOIN Misc m ON m.Id = c.MainCurrencyId"},
                         this);
    QConfig->Name = "QConfig";
    QConfig->CachedUpdates = true;
    QchkPeriod = new TQuery("DMDATA", {"SELECT * FROM accountperiod ORDER BY accountyear DESC"}, this);
    QchkPeriod->Name = "QchkPeriod";
    QMiscCurrency = new TQuery(
        "DMDATA",
        {"SELECT m.*, x.PurcScrap, x.PurcPart, x.PurcRate, x.SaleScrap, x.SalePart, x.SaleRate",
         "FROM Misc m",
         "LEFT JOIN CurrencyEx x ON x.Currency = m.Id",
         "  AND x.ExchangeDate = (SELECT MAX(e.ExchangeDate) FROM CurrencyEx e WHERE e.ExchangeDate <= :Today)",
         "WHERE m.GroupCode = 'CURRENCY'",
         "ORDER BY m.OrderNo"},
        this);
    QMiscCurrency->Name = "QMiscCurrency";
    SpServerTime = new TStoredProc("DMDATA", "ServerTime", this);
}

TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
}

void TDM::DMdataBeforeConnect(TDatabase& db)
{
    CompanyDbName = ParamStr(3).trimmed();
    QString server = DmConfig ? DmConfig->ReadServerName() : QString();
    if (server.isEmpty())
        server = "KOG";
    db.Params = TDMConfig::ConnectionParams(CompanyDbName, server);
}

void TDM::DMdataAfterConnect(TDatabase&)
{
    OpenConfig();
    MainCurrencyId = QConfig->FieldByName("MainCurrencyId").AsInteger();
    MainCurrencyName = QConfig->FieldByName("MainCurrencyName").AsString();
    if (FormLogo) {
        FormLogo->close();
        FormLogo->deleteLater();
        FormLogo = nullptr;
    }
    QMiscCurrency->Close();
    QMiscCurrency->ParamByName("Today").setAsDateTime(QDateTime(ServerTime().date(), QTime(0, 0)));
    QMiscCurrency->Open();
}

void TDM::OpenConfig()
{
    QConfig->Close();
    QConfig->Open();
    QchkPeriod->Close();
    QchkPeriod->Open();
}

QDateTime TDM::ServerTime()
{
    SpServerTime->Close();
    SpServerTime->ExecProc();
    return SpServerTime->ParamByName("@ServerTime").AsDateTime();
}
