#pragma once
#include "lookups/Fa_GetProvince.h"
#include "lookups/Fa_GetSalesman.h"
#include "lookups/Fa_SelectCustomerAttr.h"
#include "platform/db/TQuery.h"

#include <QDialog>

// What the two customer searches share: the criteria, the list and the result.
class TCustomerSearch : public QDialog {
    Q_OBJECT
public:
    explicit TCustomerSearch(QWidget* parent = nullptr);

    bool IncludeBlocked = false;
    QString ResultCode;
    QString ResultName;

    TFaGetSalesman* FaGetSalesman1;
    TFaGetProvince* FaGetProvince1;
    TFaSelectCustomerAttr* FaSelectCustomerAttr1;
    TQuery* QSearch;
    TQuery* QNull;

    void done(int r) override;
};
