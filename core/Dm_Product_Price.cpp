/*
 * Works out sale and purchase prices through a fixed order of lookups, in which each later hit
 * overrides the price found so far. GetPrice starts from the list price of the unit, or of the
 * stock unit in stock-unit mode, then applies the customer price and finally a promotion.
 * GetProjectPrice adds a project price last. Along the way PriceQuantity and PriceDiscount are set
 * as side results that the sale form reads after the call. SetPurchasePrice tries the vendor's
 * part-source price, then the standard purchase price in the vendor's currency, then the caller's
 * default.
 */
#include "core/Dm_Config.h"
#include "core/Dm_Product.h"
#include "core/U_DM.h"

namespace {

// Binds the three keys into the query, reports through found whether a row existed and returns 0
// on a miss.
double lookupProductPrice(TQuery* q, int ProductId, int UnitId, int PriceType, bool& found)
{
    q->Close();
    q->ParamByName("GetProduct").setAsInteger(ProductId);
    q->ParamByName("GetUnits").setAsInteger(UnitId);
    q->ParamByName("GetType").setAsInteger(PriceType);
    q->Open();
    found = !q->IsEmpty();
    return found ? q->FieldByName("Price").AsFloat() : 0.0;
}

bool openCustomerPrice(TQuery* q, int CustomerId, int ProductId, int UnitId)
{
    q->Close();
    q->ParamByName("cid").setAsInteger(CustomerId);
    q->ParamByName("pid").setAsInteger(ProductId);
    q->ParamByName("uid").setAsInteger(UnitId);
    q->Open();
    return !q->IsEmpty();
}

// Midnight of the date's day. A local date-time costs a time-zone look-up, and
// a till prices one day after another: the last answer is kept.
QDateTime dayStart(const QDateTime& at)
{
    // Recomputed when the day changes, and on the first call while lastStart is still invalid. The
    // time of day is dropped, so the promotion's BETWEEN test compares midnight with startdate and
    // stopdate.
    static QDate lastDay;
    static QDateTime lastStart;
    const QDate day = at.date();
    if (day != lastDay || !lastStart.isValid()) {
        lastStart = QDateTime(day, QTime(0, 0));
        lastDay = day;
    }
    return lastStart;
}

} // namespace

bool TDmProduct::stockUnitMode() const
{
    // Stock-unit pricing needs all three: PriceByStockUnit set by the caller, SearchProductNo 2
    // and DisplayFraction Y.
    return PriceByStockUnit && ConfigInt("SearchProductNo") == 2 && ConfigText("DisplayFraction") == QLatin1String("Y");
}

bool TDmProduct::findPromotion(int CustomerId, int ProductId, int UnitId, int PriceType, const QDateTime& DayStart,
                               double& Price)
{
    QPromotion->Close();
    QPromotion->ParamByName("pid").setAsInteger(ProductId);
    QPromotion->ParamByName("uid").setAsInteger(UnitId);
    QPromotion->ParamByName("tid").setAsInteger(PriceType);
    QPromotion->ParamByName("cid").setAsInteger(CustomerId);
    QPromotion->ParamByName("pdate").setAsDateTime(DayStart);
    QPromotion->Open();
    if (QPromotion->IsEmpty())
        return false;
    // Only the first row is read, and the query sorts by id descending, so the newest matching
    // promotion wins.
    PriceDiscount = QPromotion->FieldByName("discpercent").AsString();
    Price = QPromotion->FieldByName("price").AsFloat();
    return true;
}

double TDmProduct::GetPrice(int CustomerId, int ProductId, int UnitId, int PriceType, const QDateTime& PriceDate)
{
    PriceDiscount.clear();
    const bool byStockUnit = stockUnitMode();

    double price = 0;
    int customerUnit = UnitId;
    if (byStockUnit) {
        QStockUnitPrice->Close();
        QStockUnitPrice->ParamByName("GetProduct").setAsInteger(ProductId);
        QStockUnitPrice->ParamByName("GetType").setAsInteger(PriceType);
        QStockUnitPrice->Open();
        const bool found = !QStockUnitPrice->IsEmpty();
        price = found ? QStockUnitPrice->FieldByName("Price").AsFloat() : 0.0;
        // With no stock-unit price, the customer lookup below runs with unit id 0.
        customerUnit = found ? QStockUnitPrice->FieldByName("Id").AsInteger() : 0;
    } else {
        bool found = false;
        price = lookupProductPrice(QProductPrice, ProductId, UnitId, PriceType, found);
        // A unit without a price of the asked type falls back to the till price type
        // Pos1_PriceType, or to type 0 when there is no DmConfig.
        if (!found)
            price = lookupProductPrice(QProductPrice, ProductId, UnitId, DmConfig ? DmConfig->Pos1_PriceType : 0, found);
    }

    if (openCustomerPrice(QCustomerProductPrice, CustomerId, ProductId, customerUnit)) {
        PriceQuantity = QCustomerProductPrice->FieldByName("quantity").AsInteger();
        PriceDiscount = QCustomerProductPrice->FieldByName("discount").AsString();
        const double customerPrice = QCustomerProductPrice->FieldByName("price").AsFloat();
        // A customer row always sets quantity and discount, but its price replaces the list price
        // only when above zero. Example: list price 100 and a customer row with price 0 and
        // discount 5 give 100 with discount 5.
        if (customerPrice > 0)
            price = customerPrice;
    } else {
        PriceQuantity = 0;
        PriceDiscount.clear();
    }

    // The promotion is looked up for the line's own unit, also when priced by the stock unit.
    const QDateTime day = dayStart(PriceDate);
    // The customer's own promotion is tried first, and the general one for customer 0 only when it
    // misses. A hit takes price and discount from the promotion and sets PriceQuantity to 1; in
    // the example above, a promotion at 90 returns 90.
    if (findPromotion(CustomerId, ProductId, UnitId, PriceType, day, price) ||
        findPromotion(0, ProductId, UnitId, PriceType, day, price))
        PriceQuantity = 1;
    return price;
}

double TDmProduct::GetProjectPrice(int CustomerId, int ProductId, int UnitId, int PriceType, int ProjectId,
                                   const QDateTime& PriceDate)
{
    PriceDiscount.clear();
    bool found = false;
    double price = lookupProductPrice(QProductPrice, ProductId, UnitId, PriceType, found);

    if (openCustomerPrice(QCustomerProductPrice, CustomerId, ProductId, UnitId)) {
        PriceQuantity = QCustomerProductPrice->FieldByName("quantity").AsInteger();
        PriceDiscount = QCustomerProductPrice->FieldByName("discount").AsString();
        // Here the customer price replaces the list price even when it is 0.
        price = QCustomerProductPrice->FieldByName("price").AsFloat();
    } else {
        PriceQuantity = 0;
        PriceDiscount.clear();
    }

    const QDateTime day = dayStart(PriceDate);
    // A promotion hit changes price and discount but, unlike in GetPrice, leaves PriceQuantity as
    // the customer lookup set it.
    if (!findPromotion(CustomerId, ProductId, UnitId, PriceType, day, price))
        findPromotion(0, ProductId, UnitId, PriceType, day, price);

    QProjectPrice->Close();
    QProjectPrice->ParamByName("cid").setAsInteger(CustomerId);
    QProjectPrice->ParamByName("pid").setAsInteger(ProductId);
    QProjectPrice->ParamByName("uid").setAsInteger(UnitId);
    QProjectPrice->ParamByName("projectid").setAsInteger(ProjectId);
    QProjectPrice->Open();
    // The project price is applied last and overrides both the price and the discount.
    if (!QProjectPrice->IsEmpty()) {
        PriceDiscount = QProjectPrice->FieldByName("discount").AsString();
        price = QProjectPrice->FieldByName("price").AsFloat();
    }
    return price;
}

double TDmProduct::SetPurchasePrice(int ProductId, int VendorId, double DefaultPrice, int UnitId)
{
    QPriceVendor->Close();
    QPriceVendor->ParamByName("pid").setAsInteger(ProductId);
    QPriceVendor->ParamByName("vid").setAsInteger(VendorId);
    QPriceVendor->ParamByName("uid").setAsInteger(UnitId);
    QPriceVendor->Open();
    if (!QPriceVendor->IsEmpty())
        return QPriceVendor->FieldByName("price").AsFloat();

    QPriceStandard->Close();
    QPriceStandard->ParamByName("GetId").setAsInteger(UnitId);
    QPriceStandard->ParamByName("vendorid").setAsInteger(VendorId);
    QPriceStandard->Open();
    // The standard-price query returns a row whenever the vendor and its currency row exist, so
    // DefaultPrice is reached only when the vendor is not found.
    if (!QPriceStandard->IsEmpty())
        return QPriceStandard->FieldByName("PurcPrice").AsFloat();
    return DefaultPrice;
}
