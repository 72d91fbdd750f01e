/*
 * Checks how DmProduct picks a unit price, a discount text and a discount quantity for product 1
 * from price lists, customer prices, promotions and project prices, and how it picks a purchase
 * price from vendor sources. Before each GetPrice case the outputs PriceDiscount and PriceQuantity
 * are set to junk, which proves that each outcome writes both of them. A second suite turns on
 * pricing by stock unit. That mode needs the PriceByStockUnit flag and two Config columns, and
 * turning off any one of them falls back to the line's own unit.
 */
#include "DmProductFixture.h"

namespace {
// One GetPrice call and what it should leave behind: the returned price, plus the PriceDiscount
// and PriceQuantity values on DmProduct. The field what names the case in failure traces.
struct PriceCase {
    const char* what;
    int customer, unit, priceType;
    QDateTime date;
    double price;
    const char* discount;
    int quantity;
};

// Builds a 2024 timestamp on the hour. The cases at 05-10 15:00 and 23:00 against a promotion that
// runs until 05-10 show that its whole last day still counts, while 05-11 00:00 no longer does.
QDateTime at(int m, int d, int h = 0) { return QDateTime(QDate(2024, m, d), QTime(h, 0)); }
} // namespace

// Product 1: PCS (11) type 1 = 10; BOX (12) type 1 = 100, type 2 = 90. Customer 1 has PCS at 0 with
// "5%" for 3, BOX at 95. Promotions on BOX type 1: all customers 80 "2%" until 05-10; customer 1
// 85 (id 2) and 83 "1%" (id 3). On PCS type 1: all customers, null price, from 05-11.
TEST_F(DmProductTest, GetPriceOutcomes)
{
    // Customer 1's PCS price is 0, yet GetPrice keeps the list price 10 and takes the customer's
    // '5%' for 3. A zero customer price does not replace the base here, unlike GetProjectPrice
    // further down.
    const PriceCase cases[] = {
        {"price list", 2, 11, 1, at(5, 10), 10, "", 0},
        {"default price type", 2, 11, 2, at(5, 10), 10, "", 0},
        {"no price anywhere", 2, 13, 1, at(5, 10), 0, "", 0},
        {"customer price 0 keeps base", 1, 11, 1, at(5, 10), 10, "5%", 3},
        {"customer price", 1, 12, 2, at(5, 10), 95, "", 0},
        {"customer promotion wins, higher id", 1, 12, 1, at(5, 10, 15), 83, "1%", 1},
        {"promotion for all customers", 2, 12, 1, at(5, 10, 23), 80, "2%", 1},
        {"promotion stopped the day before", 2, 12, 1, at(5, 11), 100, "", 0},
        {"promotion starting the day after", 2, 11, 1, at(5, 10), 10, "", 0},
        {"promotion with null price", 2, 11, 1, at(5, 11), 0, "", 1},
        {"own price type only", 2, 12, 2, at(5, 11), 90, "", 0},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The stale values must be overwritten in every case, and cleared to empty and 0 when
        // neither a customer price nor a promotion applies.
        DmProduct->PriceDiscount = "stale";
        DmProduct->PriceQuantity = 99;
        EXPECT_DOUBLE_EQ(DmProduct->GetPrice(c.customer, 1, c.unit, c.priceType, c.date), c.price);
        EXPECT_EQ(DmProduct->PriceDiscount, c.discount);
        EXPECT_EQ(DmProduct->PriceQuantity, c.quantity);
    }
    // An unknown product returns 0 and still resets the discount to empty.
    EXPECT_EQ(DmProduct->GetPrice(1, 999, 11, 1, at(5, 10)), 0.0);
    EXPECT_EQ(DmProduct->PriceDiscount, "");
}

TEST_F(DmProductTest, GetPriceByStockUnit)
{
    // Stock-unit pricing needs all three switches at once: SearchProductNo 2, DisplayFraction 'Y'
    // and PriceByStockUnit.
    setConfig("SearchProductNo", "2");
    setConfig("DisplayFraction", "'Y'");
    DmProduct->PriceByStockUnit = true;
    // A PCS line is priced with BOX's prices: 100 for type 1 and 90 for type 2. Type 3 gets no
    // fallback. Promotions are still matched on the line's unit, so the BOX promotion of 05-10
    // leaves 100, and the null PCS promotion from 05-11 gives 0 with quantity 1.
    const PriceCase cases[] = {
        {"stock unit's price for a piece", 2, 11, 1, at(6, 1), 100, "", 0},
        {"stock unit's price of the type", 2, 11, 2, at(6, 1), 90, "", 0},
        {"no default type in this mode", 2, 11, 3, at(6, 1), 0, "", 0},
        {"customer price of the stock unit", 1, 11, 1, at(6, 1), 95, "", 0},
        {"promotion of the line's unit", 2, 11, 1, at(5, 11), 0, "", 1},
        {"promotion of the stock unit not for a piece", 2, 11, 1, at(5, 10), 100, "", 0},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(DmProduct->GetPrice(c.customer, 1, c.unit, c.priceType, c.date), c.price);
        EXPECT_EQ(DmProduct->PriceDiscount, c.discount);
        EXPECT_EQ(DmProduct->PriceQuantity, c.quantity);
    }
    DmProduct->GetPrice(2, 1, 11, 1, at(6, 1));
    // After a stock-unit lookup, QStockUnitPrice stays on the BOX row, whose Fraction of 12 is the
    // number of pieces in a box.
    EXPECT_EQ(DmProduct->QStockUnitPrice->FieldByName("Fraction").AsFloat(), 12.0);

    // Any of the three switches off: priced by the line's unit with the default type.
    for (const auto& [col, value] : {std::pair{"SearchProductNo", "1"}, std::pair{"DisplayFraction", "'N'"}}) {
        // Each pass turns off one setting, checks that type 3 falls back to the default type's PCS
        // price of 10, then restores both settings so that the next pass changes only its own.
        setConfig(col, value);
        EXPECT_EQ(DmProduct->GetPrice(2, 1, 11, 3, at(6, 1)), 10.0);
        setConfig("SearchProductNo", "2");
        setConfig("DisplayFraction", "'Y'");
    }
    DmProduct->PriceByStockUnit = false;
    EXPECT_EQ(DmProduct->GetPrice(2, 1, 11, 3, at(6, 1)), 10.0);
}

TEST_F(DmProductTest, ProjectAndPurchasePrices)
{
    // Project 7 gives customer 1 a BOX price of 77 with '3%'. This is only used when the project
    // argument is 7.
    DM->DMdata->ExecSQL("INSERT INTO CustomerProductPriceProject (customer, product, productunits, project, price, discount)"
                        " VALUES (1, 1, 12, 7, 77, '3%')");
    // Customer price replaces the base whatever its value; the promotion keeps the customer's quantity.
    EXPECT_EQ(DmProduct->GetProjectPrice(1, 1, 11, 1, 0, at(5, 10)), 0.0);
    EXPECT_EQ(DmProduct->PriceDiscount, "5%");
    // Without a project, customer 1's BOX type 1 on 05-10 resolves to promotion 83 '1%', as it
    // does in GetPrice. PriceQuantity stays 0 here, where GetPrice gave 1.
    EXPECT_EQ(DmProduct->GetProjectPrice(1, 1, 12, 1, 0, at(5, 10)), 83.0);
    EXPECT_EQ(DmProduct->PriceDiscount, "1%");
    EXPECT_EQ(DmProduct->PriceQuantity, 0);
    EXPECT_EQ(DmProduct->GetProjectPrice(1, 1, 12, 1, 7, at(5, 10)), 77.0);
    EXPECT_EQ(DmProduct->PriceDiscount, "3%");
    EXPECT_EQ(DmProduct->GetProjectPrice(2, 1, 11, 2, 0, at(5, 10)), 0.0); // no fallback type

    // Vendor 1 trades in USD and vendor 2 in EUR. Unit 12 has standard purchase prices only in the
    // USD and Baht columns, and PartSource gives vendor 1 its own price of 1.25 for unit 11.
    DM->DMdata->ExecSQL("INSERT INTO Misc (Id, GroupCode, Code) VALUES (1, 'CURRENCY', 'USD')");
    DM->DMdata->ExecSQL("INSERT INTO Misc (Id, GroupCode, Code) VALUES (2, 'CURRENCY', 'EUR')");
    DM->DMdata->ExecSQL("INSERT INTO vendor (Id, Code, VendorCurrency) VALUES (1, 'V1', 1)");
    DM->DMdata->ExecSQL("INSERT INTO vendor (Id, Code, VendorCurrency) VALUES (2, 'V2', 2)");
    DM->DMdata->ExecSQL("UPDATE ProductUnits SET PurcPriceUsd = 3, PurcPriceBaht = 99 WHERE Id = 12");
    DM->DMdata->ExecSQL("INSERT INTO PartSource (Product, ProductUnits, Vendor, Price) VALUES (1, 11, 1, 1.25)");
    EXPECT_EQ(DmProduct->SetPurchasePrice(1, 1, 50, 11), 1.25);  // vendor's own price
    EXPECT_EQ(DmProduct->SetPurchasePrice(1, 1, 50, 12), 3.0);   // standard price in the vendor's currency
    EXPECT_EQ(DmProduct->SetPurchasePrice(1, 2, 50, 12), 0.0);   // currency without a price column
    EXPECT_EQ(DmProduct->SetPurchasePrice(1, 3, 50, 12), 50.0);  // unknown vendor: the default
}
