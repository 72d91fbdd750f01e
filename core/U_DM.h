#pragma once
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/TStoredProc.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <exception>
#include <functional>
#include <memory>

// The company data module: the company connection, its configuration row and
// the small services every form uses.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    std::unique_ptr<TDatabase> DMdata;
    TQuery* QConfig;
    TQuery* QchkPeriod;
    TQuery* QMiscCurrency;
    TStoredProc* SpServerTime;
    TStoredProc* SpNextDocNo;
    TStoredProc* SpAddLog;
    TQuery* QTaxRate;
    TQuery* QDocumentNo;
    TQuery* QDocConvert;
    TQuery* QPostId;
    TQuery* QTax;
    TQuery* DTax; // the tax list as the tax-code frame's lookup source: QTax itself
    TQuery* QUnitFraction;
    TQuery* QStockUnitQnty;

    QColor DialogColor;
    int FnAdd = 1;
    int FnEdit = 2;
    int FnPrint = 5;
    int FnPreview = 10;
    bool DocAutoRun = false;
    int RunYear = 0;
    QString CompanyDbName;
    int MainCurrencyId = 0;
    QString MainCurrencyName;
    QString LastProductSearch;
    QString LastProductCodeSearch;
    QString LastCustomerSearch;
    // Whether a search dialog offers the last search texts again (configuration ShowLastSearch).
    bool ShowLastSearch() const;

    void DMdataBeforeConnect(TDatabase& db);
    void DMdataAfterConnect(TDatabase& db);
    void OpenConfig();
    QDateTime ServerTime();

    // None of the services starts or ends a transaction: they run inside
    // whatever the calling form has open on DMdata.
    bool ConfirmBox(const QString& Message);
    QString NewDocumentNo(const QString& DocCode, const QDateTime& DocDate);
    int GetDocumentLength(const QString& DocCode);
    // What a document writes beside its header (lines, slips), given the
    // header's Id. With NumberTable (the header's table) a new header is
    // written without its number, the body follows, and the number is drawn
    // (or the given one set) last: the numbering row every terminal saving this
    // kind waits for is then held only from the draw to the caller's commit,
    // and every save holds its body's rows before it waits for a number.
    // With Taken, a drawn number that a stored document already holds (typed
    // ahead of the series, brought in from older data) is passed over, inside
    // the same transaction, for the next one that is free: the numbering row
    // ends at the number given. A given number found taken fails the save
    // (Taken may throw a refusal of its own first).
    struct TDocumentBody {
        std::function<void(int Id)> Write;
        QString NumberTable;
        std::function<bool(const QString& No)> Taken;
    };
    // Writes the cached header row of DataSet (a new one numbered by the
    // document code's rule, or GivenNo), then the body, and returns the
    // header's Id. Throws when the written header cannot be read back by its number.
    int SaveDocumentNewNo(TQuery& DataSet, const QString& KeyParamName, const QString& NoFieldName,
                          const QString& DocCode, const QDateTime& DocDate, const TDocumentBody& Body = {});
    int SaveDocumentGivenNo(TQuery& DataSet, const QString& KeyParamName, const QString& NoFieldName,
                            const QString& DocCode, const QDateTime& DocDate, const QString& GivenNo,
                            const TDocumentBody& Body = {});
    void AddUserLog(int FunctionListId, int DocumentId, const QString& Remark);
    int GetNewId();
    bool CheckYearInRange(const QDateTime& ADate);
    bool CheckPeriodOpen(const QDateTime& ADate);
    // CheckPeriodOpen without its message, for states recomputed at every keystroke.
    bool PeriodLocked(const QDateTime& ADate);
    double GetTaxRate(int TaxId);

    // Quantities in small units as text in large and small units.
    QString UnitQuantityText(int UnitId, double Qty);
    QString StockQuantityText(int ProductId, double Qty);
    QString UnitQuantityTextPlain(int UnitId, int Part, double Qty);
    QString UnitFractionText(int UnitId, double Qty);

    // The application's exception event: logs the error and shows it.
    void ApplicationEvents1Exception(QObject* Sender, const std::exception& E);

private:
    int SaveDocument(TQuery& DataSet, const QString& KeyParamName, const QString& NoFieldName,
                     const std::function<QString()>& DrawNo, bool Drawn, const TDocumentBody& Body);
    void EnsureConfigOpen();
    QString SmallUnitMask();
};

extern TDM* DM;
