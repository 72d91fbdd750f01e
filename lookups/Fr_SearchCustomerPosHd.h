#pragma once
#include "lookups/Fr_Search.h"

// The buyers of a full tax invoice: the distinct buyers written on earlier
// bills of a bill header table together with the customers, by telephone
// (equal) and name (contained). Choosing a row hands its buyer data over in the
// Buyer* fields. Made on first use into FrSearchCustomerPosHd and kept.
class TFrSearchCustomerPosHd : public TFrSearch {
    Q_OBJECT
public:
    explicit TFrSearchCustomerPosHd(QWidget* parent = nullptr);
    ~TFrSearchCustomerPosHd() override;

    QString BuyerName;
    QString BuyerAddr1, BuyerAddr2, BuyerAddr3;
    QString BuyerZipCode;
    QString BuyerPhone;
    QString BuyerTaxNumber;
    int BuyerProvince = 0;

    QLabel* Label1;
    QLineEdit* CusName;

    void FormShow(QObject* Sender);
    void BtSearchClick(QObject* Sender);
    void done(int r) override;

    // Indexes of the filter lines of QSearch's statement.
    static constexpr int BillsFilterLine = 7;
    static constexpr int CustomersFilterLine = 16;

protected:
    // The statement over the given bill header table (PosHd or PosHeader).
    void UseHeaderTable(const QString& table);
};
extern TFrSearchCustomerPosHd* FrSearchCustomerPosHd;
