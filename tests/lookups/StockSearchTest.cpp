#include "ProductSearchFixture.h"
#include "lookups/U_SearchLotShowOnHand.h"
#include "lookups/U_SearchProductUnits.h"
#include "lookups/U_SearchWareHouseOnHand.h"

namespace {
// Two warehouses and two storage locations; product 1 (A100) has stock and
// back orders in some of them, and lot balances.
struct StockSearchTest : ProductSearchTest {
    void SetUp() override
    {
        ProductSearchTest::SetUp();
        static const char* const rows[] = {
            "UPDATE ProductUnits SET StockUnitFlag = 'Y' WHERE Id = 12",
            "INSERT INTO Warehouse (Id, Code, Name, IsLocation) VALUES (1, 'W1', 'Main', 'N')",
            "INSERT INTO Warehouse (Id, Code, Name, IsLocation) VALUES (2, 'W2', 'Second', NULL)",
            "INSERT INTO Warehouse (Id, Code, Name, IsLocation) VALUES (3, 'L1', 'Shelf one', 'Y')",
            "INSERT INTO Warehouse (Id, Code, Name, IsLocation) VALUES (4, 'L2', 'Shelf two', 'Y')",
            "INSERT INTO productonhand (Id, product, productunits, warehouse, balanceyear, quantity) VALUES (1, 1, 11, 1, 2024, 10)",
            "INSERT INTO productonhand (Id, product, productunits, warehouse, balanceyear, quantity) VALUES (2, 1, 11, 2, 2024, 0)",
            "INSERT INTO productonhand (Id, product, productunits, warehouse, balanceyear, quantity) VALUES (3, 1, 11, 3, 2024, 5)",
            "INSERT INTO productonhand (Id, product, productunits, warehouse, balanceyear, quantity) VALUES (4, 1, 11, 4, 2024, -3)",
            "INSERT INTO productonhand (Id, product, productunits, warehouse, balanceyear, quantity) VALUES (5, 1, 11, 4, 2023, 90)",
            "INSERT INTO productonhand (Id, product, productunits, warehouse, balanceyear, quantity) VALUES (6, 6, 61, 1, 2024, 4)",
            "INSERT INTO PoDt (Id, Product, Warehouse, Quantity, Fraction, Clear) VALUES (1, 1, 3, 4, 1, 'N')",
            "INSERT INTO SoDt (Id, SoHd, Product, Warehouse, Quantity, Fraction, BackOrder) VALUES (1, 1, 1, 3, 2, 1, 2)",
            "INSERT INTO LotNo (Id, Code, Description, HasExpired) VALUES (1, 'L01', 'Lot one', 'N')",
            "INSERT INTO LotNo (Id, Code, Description, HasExpired) VALUES (2, 'L02', 'Lot two', 'N')",
            "INSERT INTO LotNo (Id, Code, Description, HasExpired) VALUES (3, 'L03', 'Last year', 'N')",
            "INSERT INTO LotNo (Id, Code, Description, HasExpired) VALUES (5, 'L05', 'Short', 'N')",
            "INSERT INTO LotOnHand (Id, Product, LotNo, Warehouse, BalanceYear, Quantity) VALUES (1, 1, 1, 1, 2024, 20)",
            "INSERT INTO LotOnHand (Id, Product, LotNo, Warehouse, BalanceYear, Quantity) VALUES (2, 1, 1, 2, 2024, 10)",
            "INSERT INTO LotOnHand (Id, Product, LotNo, Warehouse, BalanceYear, Quantity) VALUES (3, 1, 2, 1, 2024, 5)",
            "INSERT INTO LotOnHand (Id, Product, LotNo, Warehouse, BalanceYear, Quantity) VALUES (4, 1, 2, 1, 2024, -5)",
            "INSERT INTO LotOnHand (Id, Product, LotNo, Warehouse, BalanceYear, Quantity) VALUES (5, 1, 3, 1, 2023, 7)",
            "INSERT INTO LotOnHand (Id, Product, LotNo, Warehouse, BalanceYear, Quantity) VALUES (6, 6, 1, 1, 2024, 8)",
            "INSERT INTO LotOnHand (Id, Product, LotNo, Warehouse, BalanceYear, Quantity) VALUES (7, 1, 5, 2, 2024, -2)",
            "INSERT INTO ProductPrice (Id, Product, ProductUnits, PriceType, Price) VALUES (1, 1, 11, 1, 10)",
            "INSERT INTO ProductPrice (Id, Product, ProductUnits, PriceType, Price) VALUES (2, 1, 12, 1, 115.5)",
            "INSERT INTO ProductPrice (Id, Product, ProductUnits, PriceType, Price) VALUES (3, 6, 61, 1, 0)",
            "INSERT INTO ProductPrice (Id, Product, ProductUnits, PriceType, Price) VALUES (4, 4, 41, 2, 300)",
            "UPDATE ProductUnits SET BarCode = '885041' WHERE Id = 41",
        };
        for (const char* r : rows)
            fx.exec(r);
        fx.config->UserId = 7;
        fx.config->Pos1_PriceType = 1;
    }
    void TearDown() override
    {
        delete F_SearchProductUnits;
        F_SearchProductUnits = nullptr;
        ProductSearchTest::TearDown();
    }
};
} // namespace

TEST_F(StockSearchTest, LotsWithBalanceOfTheYearInTheProductsUnits)
{
    const struct {
        const char* what;
        int warehouse;
        const char* onHandOnly;
        QStringList lots;
    } cases[] = {
        {"as the sale form asks", 0, "", {"L01", "L02", "L05"}}, // zero and negative sums too
        {"positive only", 0, "Y", {"L01"}},
        {"one warehouse", 2, "", {"L01", "L05"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TF_SearchLotShowOnHand dlg;
        dlg.ProductId = 1;
        dlg.BalanceYear = 2024;
        dlg.WarehouseId = c.warehouse;
        dlg.OnHandOnly = c.onHandOnly;
        ShowActive(&dlg);
        EXPECT_EQ(GridColumn(dlg.DisplayData, 0), c.lots);
        EXPECT_TRUE(dlg.DisplayData->hasFocus());
        EXPECT_EQ(dlg.windowTitle(), c.warehouse ? QString::fromUtf8("ค้นหา Lot คงเหลือ คลัง Second")
                                                 : QString::fromUtf8("ค้นหา Lot คงเหลือ"));
    }

    TF_SearchLotShowOnHand dlg;
    dlg.ProductId = 1;
    dlg.BalanceYear = 2024;
    ShowActive(&dlg);
    // Balances in the product's stock and small units.
    EXPECT_EQ(GridColumn(dlg.DisplayData, 2), (QStringList{"2 BOX 6 PCS", "0 BOX", "-  2 PCS"}));
    QTest::keyClick(dlg.DisplayData, Qt::Key_Down);
    QTest::keyClick(dlg.DisplayData, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.ResultLotCode, "L02");
    EXPECT_EQ(dlg.ResultLotId, 2);
    EXPECT_FALSE(dlg.QSearch->Active());

    ShowActive(&dlg);
    QTest::keyClick(dlg.DisplayData, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), mrCancel);
    EXPECT_EQ(dlg.ResultLotCode, "");

    // A product without lots: the focus waits on cancel; OK gives no lot.
    dlg.ProductId = 4;
    ShowActive(&dlg);
    EXPECT_TRUE(dlg.BCancel->hasFocus());
    dlg.Bok->click();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.ResultLotCode, "");
    EXPECT_EQ(dlg.ResultLotId, 0);

    // Rows that arrive after the first get their balance text too; the user's row stays.
    dlg.ProductId = 1;
    dlg.QSearch->PacketRecords = 1;
    ShowActive(&dlg);
    QTRY_VERIFY(dlg.QSearch->FetchComplete());
    EXPECT_EQ(GridColumn(dlg.DisplayData, 2), (QStringList{"2 BOX 6 PCS", "0 BOX", "-  2 PCS"}));
    EXPECT_EQ(dlg.QSearch->RecNo(), 1);
}

// The balance texts are written into the lots as they are read, with the
// list's controls held. A failure on the way (a statement the engine refuses,
// the connection lost) ends the search with its error; the list is live after
// it and shows the next search.
TEST_F(StockSearchTest, ALotBalanceThatCannotBeReadLeavesTheListLive)
{
    const struct {
        const char* what;
        bool serverOnly;
    } cases[] = {{"an engine error", false}, {"the connection lost", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.serverOnly && !fx.server.isPostgres())
            continue; // the embedded engine has no session a server could end
        TF_SearchLotShowOnHand dlg;
        dlg.ProductId = 1;
        dlg.BalanceYear = 2024;
        if (c.serverOnly)
            dlg.QSearch->AfterOpen = [this](TDataSet&) { fx.server.endOtherSessions(); }; // the lots read, no text yet
        else
            fx.exec("ALTER TABLE ProductUnits RENAME TO ProductUnitsAway");
        EXPECT_THROW(dlg.FormShow(&dlg), KogError);
        EXPECT_FALSE(dlg.QSearch->ControlsDisabled());
        dlg.QSearch->AfterOpen = nullptr;
        if (!c.serverOnly)
            fx.exec("ALTER TABLE ProductUnitsAway RENAME TO ProductUnits");

        ShowActive(&dlg);
        EXPECT_EQ(GridColumn(dlg.DisplayData, 0), (QStringList{"L01", "L02", "L05"}));
        EXPECT_EQ(GridColumn(dlg.DisplayData, 2), (QStringList{"2 BOX 6 PCS", "0 BOX", "-  2 PCS"}));
    }
}

TEST_F(StockSearchTest, WarehousesWithStockByLocationModeBoxAndTheUsersWarehouses)
{
    auto codes = [&](int mode, bool onHand, int product = 1) {
        TF_SearchWareHouseOnHand dlg;
        dlg.ProductId = product;
        dlg.LocationMode = mode;
        ShowActive(&dlg);
        EXPECT_TRUE(dlg.DisplayWHonhand->isChecked());
        if (!onHand)
            QTest::mouseClick(dlg.DisplayWHonhand, Qt::LeftButton);
        return GridColumn(dlg.DisplayData, 0);
    };
    const struct {
        int mode;
        bool onHand;
        QStringList codes;
    } cases[] = {
        {0, true, {"L1"}},       // as the sale form asks: storage locations with stock
        {0, false, {"L1", "L2"}}, // a negative balance too
        {2, true, {"L1"}},
        {1, true, {"W1"}},
        {1, false, {"W1", "W2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.onHand);
        EXPECT_EQ(codes(c.mode, c.onHand), c.codes);
    }
    EXPECT_EQ(codes(0, false, 6), QStringList());

    // Only the user's warehouses, whatever the box says.
    fx.exec("INSERT INTO UserWarehouse (Id, UserName, Warehouse) VALUES (1, 7, 1)");
    fx.exec("INSERT INTO UserWarehouse (Id, UserName, Warehouse) VALUES (2, 7, 4)");
    fx.exec("INSERT INTO UserWarehouse (Id, UserName, Warehouse) VALUES (3, 8, 3)");
    config("CheckUserWarehouseFlag", "Y");
    EXPECT_EQ(codes(0, true), QStringList());
    EXPECT_EQ(codes(0, false), QStringList{"L2"});
    EXPECT_EQ(codes(1, true), QStringList{"W1"});
}

TEST_F(StockSearchTest, WarehouseOnHandShowsStockAndBackOrdersAndHandsTheCodeOver)
{
    TF_SearchWareHouseOnHand dlg;
    dlg.ProductId = 1;
    ShowActive(&dlg);
    EXPECT_TRUE(dlg.DisplayData->hasFocus());
    EXPECT_EQ(dlg.DisplayData->CellText(0, 1), "5");
    EXPECT_EQ(dlg.DisplayData->CellText(0, 2), "4");
    EXPECT_EQ(dlg.DisplayData->CellText(0, 3), "2");
    EXPECT_EQ(dlg.DisplayData->CellText(0, 4), "Shelf one");
    // Switching the box back and forth lists the same again.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(dlg.DisplayWHonhand, Qt::LeftButton);
    EXPECT_EQ(GridColumn(dlg.DisplayData, 0), (QStringList{"L1", "L2"}));
    QTest::mouseClick(dlg.DisplayWHonhand, Qt::LeftButton);
    EXPECT_EQ(GridColumn(dlg.DisplayData, 0), QStringList{"L1"});
    dlg.DisplayData->setFocus();
    QTest::keyClick(dlg.DisplayData, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.ResultWhCode, "L1");

    // Nothing in stock: cancel takes the focus and OK gives no code.
    TF_SearchWareHouseOnHand none;
    none.ProductId = 4;
    fx.config->ThaiLanguage = false;
    ShowActive(&none);
    EXPECT_EQ(none.windowTitle(), "Search Warehouse with ONHAND");
    EXPECT_TRUE(none.BCancel->hasFocus());
    none.Bok->click();
    EXPECT_EQ(none.result(), mrOk);
    EXPECT_EQ(none.ResultWhCode, "");
}

TEST_F(StockSearchTest, ProductUnitsByNameAndBarCodeWithAPriceOfTheType)
{
    F_SearchProductUnits = new TF_SearchProductUnits;
    TF_SearchProductUnits& dlg = *F_SearchProductUnits;
    using Setup = std::function<void(TF_SearchProductUnits&)>;
    const struct {
        const char* what;
        Setup setup;
        QStringList barCodes;
    } cases[] = {
        {"every priced unit of the default type", [](TF_SearchProductUnits&) {}, {"885001", "885012"}},
        {"another price type", [](TF_SearchProductUnits& d) { d.PriceType = 2; }, {"885041"}},
        {"name contains", [](TF_SearchProductUnits& d) { d.InputName->setText(" APPLE "); }, {"885001", "885012"}},
        {"whole name",
         [](TF_SearchProductUnits& d) {
             d.InputName->setText("apple red");
             d.FullWord->setChecked(true);
         },
         {"885001", "885012"}},
        {"part of the name is not the whole",
         [](TF_SearchProductUnits& d) {
             d.InputName->setText("apple");
             d.FullWord->setChecked(true);
         },
         {}},
        {"bar code contains", [](TF_SearchProductUnits& d) { d.EdBarcode->setText("012"); }, {"885012"}},
        {"smallest unit", [](TF_SearchProductUnits& d) { d.SmallestUnitOnly = true; }, {"885001"}},
        {"typed text is a value", [](TF_SearchProductUnits& d) { d.InputName->setText("%' OR '1'='1"); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dlg.PriceType = 0;
        dlg.SmallestUnitOnly = false;
        ShowActive(&dlg);
        EXPECT_TRUE(dlg.InputName->hasFocus());
        EXPECT_FALSE(dlg.FullWord->isChecked());
        c.setup(dlg);
        QTest::keyClick(dlg.InputName, Qt::Key_Return);
        EXPECT_EQ(GridColumn(dlg.SearchGrid, 0), c.barCodes);
        dlg.hide();
    }

    // OK on an empty list keeps the dialog open; Enter in the list chooses.
    dlg.PriceType = 0;
    ShowActive(&dlg);
    dlg.EdBarcode->setFocus();
    QTest::keyClicks(dlg.EdBarcode, "x");
    QTest::keyClick(dlg.EdBarcode, Qt::Key_Return);
    dlg.Bok->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ResultBarCode, "");
    dlg.EdBarcode->clear();
    dlg.BSearch->click();
    EXPECT_EQ(dlg.SearchGrid->CellText(1, 4), "115.5");
    QTest::keyClick(dlg.SearchGrid, Qt::Key_Down);
    QTest::keyClick(dlg.SearchGrid, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.ResultBarCode, "885012");
    // Shown again: the inputs and the result start empty.
    ShowActive(&dlg);
    EXPECT_EQ(dlg.ResultBarCode, "");
    EXPECT_EQ(dlg.EdBarcode->text(), "");
    QTest::keyClick(dlg.InputName, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), mrCancel);
}
