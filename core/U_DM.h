#pragma once
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/TStoredProc.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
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

    void DMdataBeforeConnect(TDatabase& db);
    void DMdataAfterConnect(TDatabase& db);
    void OpenConfig();
    QDateTime ServerTime();
};

extern TDM* DM;
