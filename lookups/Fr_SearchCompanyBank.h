#pragma once
#include "lookups/Fr_Search.h"

// Company bank accounts by name; ResultCode is the BankCode. Kept in FrSearchCompanyBank.
class TFrSearchCompanyBank : public TFrSearch {
    Q_OBJECT
public:
    explicit TFrSearchCompanyBank(QWidget* parent = nullptr);
    bool ActiveOnly = false;
    void FormShow(QObject* Sender);
    void BtSearchClick(QObject* Sender);
};
extern TFrSearchCompanyBank* FrSearchCompanyBank;
