/*
 * Builds the company data module. Its connection hooks fill in the connection parameters before
 * connecting, and after connecting they open the configuration and currency data. It also holds
 * the prepared queries and stored procedures behind the shared services. Those services reopen
 * their query with new parameters on each call, so they share result sets: a caller reading a
 * query's row must finish before the next call on the same object. Config is opened lazily by the
 * services that need it, and CheckYearInRange refreshes RunYear from it.
 */
#include "core/U_DM.h"
#include "core/Dm_Config.h"
#include "core/U_Logo.h"
#include "core/U_Params.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "platform/ui/Modal.h"

TDM* DM = nullptr;

TDM::TDM(QObject* parent) : QObject(parent), DialogColor(Qt::blue)
{
    // The hooks capture this, so they are valid only while this module lives; DMdata is owned by
    // it.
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
    SpNextDocNo = new TStoredProc("DMDATA", "NewDocumentNo", this);
    SpAddLog = new TStoredProc("DMDATA", "UserAddLog", this);

    QTaxRate = new TQuery("DMDATA", {"SELECT Rate FROM Tax WHERE Id = :GetCode"}, this);
    QTaxRate->Name = "QTaxRate";
    QDocumentNo = new TQuery("DMDATA",
                             {"SELECT Code, Description, Prefix, LastNo, DocumentLength, AutoRun",
                              "FROM DocumentNo",
                              "WHERE Code = :GetCode AND DocYear = :GetYear"},
                             this);
    QDocumentNo->Name = "QDocumentNo";
    QDocConvert = new TQuery("DMDATA",
                             {"SELECT d.Id, d.Code, d.Description, d.Prefix, d.LastNo, d.DocumentLength,",
                              "       d.AutoRun, d.DocType",
                              "FROM DocNoConvert c JOIN DocumentNo d ON d.Id = c.DocumentNo",
                              "WHERE c.Code = :GetCode AND c.DocYear = :GetYear"},
                             this);
    QDocConvert->Name = "QDocConvert";
    QPostId = new TQuery(this);
    QPostId->DatabaseName = "DMDATA";
    QPostId->Name = "QPostId";
    QTax = new TQuery("DMDATA", {"SELECT Id, Code, Rate FROM Tax ORDER BY Code"}, this);
    QTax->Name = "QTax";
    // DTax is the same object as QTax, so opening or closing either one affects both.
    DTax = QTax;

    QUnitFraction = new TQuery("DMDATA",
                               {"SELECT u.UnitName AS LUnit, u.Fraction, m.UnitName AS SUnit, u.Product AS IdProd",
                                "FROM ProductUnits u",
                                "JOIN ProductUnits m ON m.Product = u.Product AND m.SmallUnitFlag = 'Y'",
                                "WHERE u.Id = :GetUnit"},
                               this);
    QUnitFraction->Name = "QUnitFraction";
    QStockUnitQnty = new TQuery("DMDATA",
                                {"SELECT s.Id, s.UnitName, s.Fraction,",
                                 "  (SELECT MIN(m.UnitName) FROM ProductUnits m",
                                 "   WHERE m.Product = :GetProduct AND m.SmallUnitFlag = 'Y') AS SmallUnit",
                                 "FROM ProductUnits s",
                                 "WHERE s.Product = :GetProduct AND s.StockUnitFlag = 'Y'"},
                                this);
    QStockUnitQnty->Name = "QStockUnitQnty";
}

TDM::~TDM()
{
    // The global is cleared only when it points at this instance, so destroying another instance
    // leaves it alone.
    if (DM == this)
        DM = nullptr;
}

void TDM::DMdataBeforeConnect(TDatabase& db)
{
    // The company database name comes from the third command-line parameter. When the
    // configuration yields no server name, "KOG" is used instead.
    CompanyDbName = ParamStr(3).trimmed();
    QString server = DmConfig ? DmConfig->ReadServerName() : QString();
    if (server.isEmpty())
        server = "KOG";
    db.Params = TDMConfig::ConnectionParams(CompanyDbName, server);
}

void TDM::DMdataAfterConnect(TDatabase&)
{
    // Config must be open before the main currency fields are read from it.
    OpenConfig();
    MainCurrencyId = QConfig->FieldByName("MainCurrencyId").AsInteger();
    MainCurrencyName = QConfig->FieldByName("MainCurrencyName").AsString();
    if (FormLogo) {
        FormLogo->close();
        FormLogo->deleteLater();
        FormLogo = nullptr;
    }
    QMiscCurrency->Close();
    // The rates joined in are from the latest exchange date not after the server's day at
    // midnight. Currencies with no such date get null rate columns.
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

bool TDM::ShowLastSearch() const
{
    // This is false when Config is closed, when the field does not exist, or for any value other
    // than "Y".
    const TField* f = QConfig->Active() ? QConfig->FindField("ShowLastSearch") : nullptr;
    return f && f->AsString() == "Y";
}

QDateTime TDM::ServerTime()
{
    // The stored procedure runs on every call, so each call asks the server again. The time is
    // read back from its @ServerTime output parameter.
    SpServerTime->Close();
    SpServerTime->ExecProc();
    return SpServerTime->ParamByName("@ServerTime").AsDateTime();
}

void TDM::EnsureConfigOpen()
{
    if (!QConfig->Active())
        QConfig->Open();
}

bool TDM::ConfirmBox(const QString& Message)
{
    return Modal::Confirm(Message, DialogColor, Qt::white);
}

void TDM::AddUserLog(int FunctionListId, int DocumentId, const QString& Remark)
{
    SpAddLog->Close();
    // Without a configuration module, the user and menu are logged as 0.
    SpAddLog->ParamByName("@UserId").setAsInteger(DmConfig ? DmConfig->UserId : 0);
    SpAddLog->ParamByName("@MenuId").setAsInteger(DmConfig ? DmConfig->MenuId : 0);
    SpAddLog->ParamByName("@FunctionListId").setAsInteger(FunctionListId);
    SpAddLog->ParamByName("@DocumentId").setAsInteger(DocumentId);
    SpAddLog->ParamByName("@Remark").setAsString(Remark);
    SpAddLog->ExecProc();
}

int TDM::GetNewId()
{
    // This is the last insert identity of the company connection, narrowed to int.
    return static_cast<int>(DMdata->LastInsertId());
}

bool TDM::CheckYearInRange(const QDateTime& ADate)
{
    EnsureConfigOpen();
    RunYear = QConfig->FieldByName("RunYear").AsInteger();
    // With RunYear N, a date in year N+1 passes and a date in year N+2 fails. Earlier years always
    // pass.
    return YearOfDate(ADate) <= RunYear + 1;
}

bool TDM::CheckPeriodOpen(const QDateTime& ADate)
{
    // The message is shown only when a locked range contains the date.
    if (!PeriodLocked(ADate))
        return true;
    Modal::ShowMessage(UserText("รอบบัญชีนี้ถูกผ่านรายการบัญชีไปแล้ว ไม่สามารถเพิ่มเติม หรือ แก้ไขได้", "This accounting period is posted: nothing can be added or changed"));
    return false;
}

bool TDM::PeriodLocked(const QDateTime& ADate)
{
    if (!QchkPeriod->Active())
        QchkPeriod->Open();
    if (QchkPeriod->IsEmpty())
        return false;
    // The time of day is dropped, so a date falls inside a range on its start and stop days too.
    const QDateTime day(ADate.date(), QTime(0, 0));
    // Rows come newest year first, and months are checked 1 to 12. The first range containing the
    // day decides. A null bound skips that month, and a day in no range counts as unlocked.
    for (QchkPeriod->First(); !QchkPeriod->Eof(); QchkPeriod->Next()) {
        for (int i = 1; i <= 12; ++i) {
            const TField& start = QchkPeriod->FieldByName(QString("Start%1").arg(i));
            const TField& stop = QchkPeriod->FieldByName(QString("Stop%1").arg(i));
            if (start.IsNull() || stop.IsNull())
                continue;
            if (start.AsDateTime() <= day && stop.AsDateTime() >= day)
                return QchkPeriod->FieldByName(QString("Lock%1").arg(i)).AsString() == "Y";
        }
    }
    return false;
}

double TDM::GetTaxRate(int TaxId)
{
    QTaxRate->Close();
    QTaxRate->ParamByName("GetCode").setAsInteger(TaxId);
    QTaxRate->Open();
    // An unknown tax id gives a rate of 0. The query is closed again so that no stale row is left
    // open.
    const double rate = QTaxRate->IsEmpty() ? 0.0 : QTaxRate->FieldByName("Rate").AsFloat();
    QTaxRate->Close();
    return rate;
}
