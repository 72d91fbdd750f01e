// The customer frame's head-office side: the link's settings, reachability,
// the head-office connection and the copy of a customer into the company database.
#include "core/Dm_Config.h"
#include "core/Ping.h"
#include "core/U_DM.h"
#include "lookups/Fa_GetCustomer.h"

#include <QRegularExpression>

namespace {
const char* const HeadAlias = "DBHead";

// Written by the copy, each from the head-office row's column of the same name
// unless mapped below; the local Id is the table's own.
const QStringList CopiedColumns = {
    "Code", "CustomerGroup", "HeadCode", "Vendor", "Name", "NameShort", "TaxNumber", "TaxCode", "Address1",
    "Address2", "Address3", "Province", "ZIPCode", "PhoneNo", "FaxNo", "OpenAccount", "DueDays", "CreditLimit",
    "Salesman", "Transport", "PriceLevel", "DirectCus", "Remark", "Picture", "LocalCustomer", "DropCredit",
    "Blocked", "Barcode", "BarCodeId", "Email", "Website", "AddDate", "Currency", "fob", "statementperiod",
    "billperiod", "chqperiod", "NameEng", "DiscountStr", "DistanceKm", "DistanceCost", "PictureMap", "DiscName1",
    "DiscRate1", "DiscName2", "DiscRate2", "DiscName3", "DiscRate3", "CustomerOther", "BranchHead", "BranchCode",
    "Zone"};

QString configText(const char* name)
{
    if (!DM || !DM->QConfig->Active() || DM->QConfig->IsEmpty())
        return {};
    const TField* f = DM->QConfig->FindField(name);
    return f ? f->AsString().trimmed() : QString();
}

QVariant configValue(const char* name)
{
    if (!DM || !DM->QConfig->Active() || DM->QConfig->IsEmpty())
        return {};
    const TField* f = DM->QConfig->FindField(name);
    return f ? f->Value() : QVariant();
}

// The server name may carry a port ("host:5432"); only the host answers a ping.
QString hostOf(const QString& server)
{
    static const QRegularExpression withPort("^([^:]+):\\d+$");
    const QRegularExpressionMatch m = withPort.match(server);
    return m.hasMatch() ? m.captured(1) : server;
}

QString headStatement()
{
    QStringList cols;
    for (const QString& c : CopiedColumns)
        cols << "C." + c;
    return "SELECT C.Id, " + cols.join(", ") +
           ", G.Code AS CustomerGroupCode, S.Code AS SalesmanCode, P.Code AS ProvinceCode,"
           " P.Description AS ProvinceName, T.Code AS TaxCodeCode, M.Code AS CurrencyCode"
           " FROM Customer C"
           " LEFT JOIN CustomerGroup G ON G.Id = C.CustomerGroup"
           " LEFT JOIN Salesman S ON S.Id = C.Salesman"
           " LEFT JOIN Misc P ON P.GroupCode = 'CITY' AND P.Id = C.Province"
           " LEFT JOIN Tax T ON T.Id = C.TaxCode"
           " LEFT JOIN Misc M ON M.GroupCode = 'CURRENCY' AND M.Id = C.Currency"
           " WHERE C.Code = :Code";
}

QStringList copyStatement(bool insert)
{
    QStringList params;
    for (const QString& c : CopiedColumns)
        params << (insert ? ":" + c : c + " = :" + c);
    if (insert)
        return {"INSERT INTO Customer (" + CopiedColumns.join(", ") + ")", "VALUES (" + params.join(", ") + ")"};
    return {"UPDATE Customer SET " + params.join(", "), "WHERE Id = :Id"};
}
} // namespace

bool TFaGetCustomer::LinkOn() const
{
    // Without a server or a database name there is no head office to reach.
    return configText("UseCustomerLinkHead") == "Y" && !configText("MainDbName").isEmpty()
        && !configText("MainServerIP").isEmpty();
}

bool TFaGetCustomer::HeadAnswers(int attempts) const
{
    const QString host = hostOf(configText("MainServerIP"));
    for (int i = 0; i < attempts; ++i)
        if (PingHost(host, 1000) >= 0)
            return true;
    return false;
}

void TFaGetCustomer::SetUpHead()
{
    QGetCustomerHead = new TQuery(HeadAlias, {headStatement()}, this);
    QGetCustomerHead->Name = "QGetCustomerHead";
    HeadDatabase();
}

TDatabase& TFaGetCustomer::HeadDatabase()
{
    // Another frame's connection may hold the alias, or may have taken it away with it.
    if (!DBHead || TDatabase::FindByAlias(HeadAlias) != DBHead.get()) {
        DBHead.reset();
        DBHead = std::make_unique<TDatabase>(HeadAlias);
        DBHead->BeforeConnect = [this](TDatabase& db) { DBHeadBeforeConnect(db); };
    }
    return *DBHead;
}

bool TFaGetCustomer::OpenHead()
{
    TDatabase& db = HeadDatabase();
    try {
        db.Close();
        DBHeadBeforeConnect(db);
        db.Open();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TFaGetCustomer::DBHeadBeforeConnect(TDatabase& Db)
{
    if (!LinkOn())
        return;
    // The company connection's list with the head office's own settings.
    QStringList params = TDMConfig::ConnectionParams(configText("MainDbName"), configText("MainServerIP"));
    const std::pair<const char*, const char*> own[] = {{"DATE MODE", "0"},       {"MAX QUERY TIME", "300"},
                                                       {"ENABLE BCD", "FALSE"},  {"BLOBS TO CACHE", "64"},
                                                       {"BLOB SIZE", "32"}};
    for (const auto& [name, value] : own)
        for (QString& line : params)
            if (line.startsWith(QString(name) + "="))
                line = QString(name) + "=" + value;
    Db.Params = params;
}

QVariant TFaGetCustomer::LocalId(const QString& sql, const QString& code)
{
    QGetIdLocal->Close();
    QGetIdLocal->SQL = {sql};
    if (sql.contains(":Code"))
        QGetIdLocal->ParamByName("Code").setAsString(code);
    QGetIdLocal->Open();
    const QVariant id = QGetIdLocal->IsEmpty() ? QVariant() : QGetIdLocal->Fields(0).Value();
    QGetIdLocal->Close();
    return id;
}

void TFaGetCustomer::SyncCustomerFromHead(const QString& Code)
{
    // An empty choice (OK on an empty list) has nothing to copy: no pings for it.
    if (Code.trimmed().isEmpty() || !LinkOn() || !HeadAnswers(3))
        return;
    // A head-office database that cannot be opened is skipped like a server that does not answer.
    try {
        HeadDatabase().EnsureConnected();
    } catch (const std::exception&) {
        return;
    }
    TQuery& head = *QGetCustomerHead;
    head.Close();
    head.ParamByName("Code").setAsString(Code.trimmed().toUpper());
    head.Open();
    if (head.IsEmpty()) {
        head.Close();
        return;
    }
    // Codes as text: a Null code is the empty code.
    auto headText = [&head](const char* field) {
        const TField& f = head.FieldByName(field);
        return f.IsNull() ? QString("") : f.AsString();
    };

    // One transaction: a province added for this customer goes again when the customer fails.
    TDatabase& local = TDatabase::ByAlias("DMDATA");
    const bool own = !local.InTransaction();
    if (own)
        local.StartTransaction();
    try {
        const QString code = headText("Code");
        const QVariant id = LocalId("SELECT Id FROM Customer WHERE Code = :Code", code);
        QVariant group = LocalId("SELECT Id FROM CustomerGroup WHERE Code = :Code", headText("CustomerGroupCode"));
        if (group.isNull())
            group = LocalId("SELECT MIN(Id) FROM CustomerGroup", {});
        QVariant salesman = LocalId("SELECT Id FROM Salesman WHERE Code = :Code", headText("SalesmanCode"));
        if (salesman.isNull())
            salesman = LocalId("SELECT MIN(Id) FROM Salesman", {});
        const QString provinceSql = "SELECT Id FROM Misc WHERE GroupCode = 'CITY' AND Code = :Code";
        QVariant province = LocalId(provinceSql, headText("ProvinceCode"));
        if (province.isNull()) {
            QRunLocal->Close();
            QRunLocal->SQL = {"INSERT INTO Misc (GroupCode, Code, Description, Blocked)",
                              "VALUES ('CITY', :Code, :Description, 'N')"};
            QRunLocal->ParamByName("Code").setAsString(headText("ProvinceCode"));
            QRunLocal->ParamByName("Description").setAsString(headText("ProvinceName"));
            QRunLocal->ExecSQL();
            province = LocalId(provinceSql, headText("ProvinceCode"));
        }
        // Head-office ids mean nothing here: tax code and currency go by their codes too.
        QVariant tax = LocalId("SELECT Id FROM Tax WHERE Code = :Code", headText("TaxCodeCode"));
        if (tax.isNull())
            tax = configValue("DefaultTax");
        QVariant currency =
            LocalId("SELECT Id FROM Misc WHERE GroupCode = 'CURRENCY' AND Code = :Code", headText("CurrencyCode"));
        if (currency.isNull())
            currency = configValue("MainCurrencyId");

        QRunLocal->Close();
        QRunLocal->SQL = copyStatement(id.isNull());
        for (const QString& c : CopiedColumns)
            QRunLocal->ParamByName(c).setValue(head.FieldByName(c).Value());
        if (!id.isNull())
            QRunLocal->ParamByName("Id").setValue(id);
        QRunLocal->ParamByName("CustomerGroup").setValue(group);
        QRunLocal->ParamByName("Salesman").setValue(salesman);
        QRunLocal->ParamByName("Province").setValue(province);
        QRunLocal->ParamByName("TaxCode").setValue(tax);
        QRunLocal->ParamByName("Currency").setValue(currency);
        QRunLocal->ParamByName("HeadCode").Clear();
        QRunLocal->ParamByName("Vendor").Clear();
        QRunLocal->ParamByName("BarCodeId").setAsInteger(0);
        for (const char* f : {"DiscRate1", "DiscRate2", "DiscRate3", "CreditLimit"})
            QRunLocal->ParamByName(f).setAsFloat(head.FieldByName(f).AsFloat());
        QRunLocal->ExecSQL();
        if (own)
            local.Commit();
    } catch (...) {
        // The first error is the one to report, also when the rollback fails.
        if (own) {
            try {
                local.Rollback();
            } catch (...) {
            }
        }
        head.Close();
        throw;
    }
    head.Close();
}
