#pragma once
#include "platform/db/TQuery.h"
#include "platform/db/TStoredProc.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <initializer_list>

// One flag column of ProductUnits each: SaleFlag, PurcFlag, StockUnitFlag, SmallUnitFlag.
enum TUnitKind { ukSale, ukPurc, ukStock, ukSmall };

// A set of unit kinds, written {ukSale} or {ukSale, ukStock}.
class TUnitKinds {
public:
    constexpr TUnitKinds() = default;
    constexpr TUnitKinds(std::initializer_list<TUnitKind> kinds)
    {
        for (TUnitKind k : kinds)
            m_bits |= 1u << k;
    }
    constexpr bool contains(TUnitKind k) const { return (m_bits >> k) & 1u; }

private:
    unsigned m_bits = 0;
};

// Product, unit, lot, serial and warehouse checks of the sale, the price lookup
// and the on-hand texts. Each check leaves the row it found open in its query,
// where the sale form reads it by column name.
class TDmProduct : public QObject {
    Q_OBJECT
public:
    explicit TDmProduct(QObject* parent = nullptr);
    ~TDmProduct() override;

    QString SearchResult;
    bool UseBarCode = false;
    qint32 PriceQuantity = 0;
    QString PriceDiscount;
    QString SpecialName;
    double OnHandQty = 0;
    bool PriceByStockUnit = false;

    // Checks
    TQuery* QChkProduct;
    TQuery* QChkBarCode;
    TQuery* QSpecialName;
    TQuery* QChkUnit;
    TQuery* QDefaultUnit;
    TQuery* QStockUnit;
    TQuery* QSmallUnit;
    TQuery* QChkWarehouse;
    TQuery* QChkLotNo;
    TQuery* QChkLotOnHand;
    TQuery* QChkSerial;
    TQuery* QCreateSerialNo;
    TStoredProc* SpCreateSerialNo;
    TQuery* QChkProjectItemCode;
    TQuery* QChkProdAttrCode;
    TQuery* QExistsPartSource;
    TQuery* QChkPartSource;
    // Prices
    TQuery* QProductPrice;
    TQuery* QStockUnitPrice;
    TQuery* QCustomerProductPrice;
    TQuery* QPromotion;
    TQuery* QProjectPrice;
    TQuery* QPriceVendor;
    TQuery* QPriceStandard;
    // On hand
    TQuery* QOnHand;
    TQuery* QOnhandWH;
    TQuery* QOnhandWHunits;
    TQuery* QShowQnty;

    bool ExistsProduct(QString Code);
    bool ExistsBarCode(const QString& BarCode);
    bool ExistsProductUnit(int ProductId, const QString& UnitName, TUnitKinds Kinds);
    QString GetFirstUnit(int ProductId, TUnitKinds Kinds);
    QString GetSmallUnit(int ProductId);
    QString GetStockUnit(int ProductId);
    bool ExistsWarehouse(const QString& Code);
    bool ExistsLotNo(const QString& LotCode, const QDateTime& AtDate);
    double LotNoOnHand(int LotId, int ProductId, int WarehouseId, int Year);
    bool ExistsSerialNo(const QString& SerialCode, int ProductId);
    bool ExistsProjectItemCode(const QString& Code, int ProjectId);
    bool ExistsProdAttrCode(int GroupId, const QString& Code);
    bool ExistsPartSource(int UnitId, int VendorId);
    bool ExistsVendorPartCode(const QString& Code, int VendorId);

    double GetPrice(int CustomerId, int ProductId, int UnitId, int PriceType, const QDateTime& PriceDate);
    double GetProjectPrice(int CustomerId, int ProductId, int UnitId, int PriceType, int ProjectId,
                           const QDateTime& PriceDate);
    double SetPurchasePrice(int ProductId, int VendorId, double DefaultPrice, int UnitId);

    // Search dialogs: each shows its kept dialog, answers whether it closed with
    // OK and leaves the chosen code in SearchResult either way. They are defined
    // beside the dialogs (lookups/Dm_Product_Search.cpp), which come after this module.
    bool SearchProduct();
    bool SearchUnitName(int ProductId);
    bool SearchLotNo();
    bool SearchWarehouse();
    bool SearchProductBarCode();

    QString ProductQuantity(int ProductId, int Year);
    QString ShowQuantity(int ProductId, double Quantity);
    QString ProductWHQuantity(int ProductId, int WarehouseId, int Year);
    QString ProductUnitsWHQuantity(int ProductId, int UnitId, int WarehouseId, int Year);

    // Line rewritten before every opening of QChkProduct / QChkWarehouse.
    static constexpr int ChkProductWarehouseLine = 6;
    static constexpr int ChkWarehouseUserLine = 3;

private:
    TQuery* makeQuery(const char* name, const QStringList& sql);
    static QString ConfigText(const char* column);
    static int ConfigInt(const char* column);
    static bool UserWarehouseRestricted();
    bool stockUnitMode() const;
    // Promotion of the customer for the unit on the day: true with Price and
    // PriceDiscount taken from the row.
    bool findPromotion(int CustomerId, int ProductId, int UnitId, int PriceType, const QDateTime& DayStart,
                       double& Price);
    QString quantityText(TQuery* Q, double Qnty) const;
};

extern TDmProduct* DmProduct;
