#include "DmProductFixture.h"

// Product 1 is a BOX of 12 PCS with 25 PCS in MAIN and 12 in RMA for 2024, 999 in MAIN for 2023.
TEST_F(DmProductTest, QuantityTextsInStockAndSmallUnits)
{
    struct {
        int product;
        double quantity;
        const char* text;
    } cases[] = {
        {1, 25, "2 BOX 1 PCS"},
        {1, -25, "- 2 BOX 1 PCS"},
        {1, 0, "0 BOX"},
        {1, 5, " 5 PCS"},
        {1, 24, "2 BOX"},
        {1, 12000, "1,000 BOX"},
        {1, 2.5, " 2.5 PCS"},
        {9, 7, "7 "},              // no stock unit: no name
        {9, 7.5, "7  0.5 G"},
        {7, 1234.5, "1,234.5 JOB"}, // stock unit of one base unit
        {7, 0.1234567, "0.123457 JOB"},
        {999, 5, "Error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DmProduct->ShowQuantity(c.product, c.quantity), QString::fromUtf8(c.text))
            << c.product << " " << c.quantity;
}

TEST_F(DmProductTest, OnHandTextsByYearWarehouseAndUnit)
{
    DmProduct->OnHandQty = 123;
    EXPECT_EQ(DmProduct->ProductQuantity(1, 2024), "3 BOX 1 PCS");  // both warehouses, RMA included
    EXPECT_EQ(DmProduct->ProductQuantity(1, 2023), "83 BOX 3 PCS");
    EXPECT_EQ(DmProduct->ProductQuantity(1, 2022), "0 BOX");
    EXPECT_EQ(DmProduct->OnHandQty, 123.0);                          // not touched by the total

    EXPECT_EQ(DmProduct->ProductWHQuantity(1, 1, 2024), "2 BOX 1 PCS");
    EXPECT_EQ(DmProduct->OnHandQty, 25.0);
    EXPECT_EQ(DmProduct->ProductWHQuantity(1, 2, 2024), "1 BOX");
    EXPECT_EQ(DmProduct->OnHandQty, 12.0);

    EXPECT_EQ(DmProduct->ProductUnitsWHQuantity(1, 11, 1, 2024), "2 BOX 1 PCS");
    EXPECT_EQ(DmProduct->ProductUnitsWHQuantity(1, 11, 2, 2024), "0 BOX");  // RMA left out
    EXPECT_EQ(DmProduct->OnHandQty, 0.0);
    EXPECT_EQ(DmProduct->ProductUnitsWHQuantity(1, 12, 1, 2024), "0 BOX");

    // A negative balance keeps its sign; BAG (25 KG) is the stock unit of product 4.
    EXPECT_EQ(DmProduct->ProductWHQuantity(4, 1, 2024), "-  7.5 KG");
    EXPECT_EQ(DmProduct->OnHandQty, -7.5);
    EXPECT_EQ(DmProduct->ProductUnitsWHQuantity(4, 41, 1, 2024), "-  7.5 KG");
    EXPECT_EQ(DmProduct->OnHandQty, -7.5);
    EXPECT_EQ(DmProduct->ShowQuantity(4, 60), "2 BAG 10 KG");
}
