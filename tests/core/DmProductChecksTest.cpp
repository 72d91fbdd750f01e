/*
 * Tests the lookup checks of TDmProduct and TDmService on the company database built by
 * DmProductTest. The checks cover products by code or bar code, warehouses with and without the
 * user-warehouse restriction, units by kind, lots, on-hand lot quantities, serial numbers,
 * services, and lookups that no caller uses yet. Most tests run a table of cases in a loop.
 * setConfig rewrites and rereads the Config row before a case, so CheckUserWarehouseFlag and
 * SearchProductNo take effect on the next check. After each check the test reads the module's
 * query, such as QChkProduct or QChkWarehouse, because the checks leave their result row there.
 */
#include "DmProductFixture.h"

namespace {
// One row of the ExistsProduct table: the input, whether UseBarCode is on, whether
// CheckUserWarehouseFlag is Y, and the expected result.
struct ProductCase {
    const char* code;
    bool barCodeMode;
    bool restricted;
    bool found;
    const char* productCode; // QChkProduct.Code when found
    const char* whCode;      // WhCode when found; nullptr for a null column
};
} // namespace

TEST_F(DmProductTest, ExistsProductByCodeOrBarCodeWithAndWithoutUserWarehouses)
{
    // Fixture user 5 may use MAIN only. Unrestricted, P-NOWH (default warehouse 99, no row) is not
    // found. Restricted, the warehouse is left-joined, so P-NOWH is found with a null WhCode, and
    // so is P-LOT, whose RMA the user may not use. The last code must match as a plain value,
    // finding nothing and deleting nothing.
    const ProductCase cases[] = {
        {"P-BOX", false, false, true, "P-BOX", "MAIN"},
        {"P-BOX", true, false, false, nullptr, nullptr},     // a plain code is no bar code
        {"8850012", true, false, true, "P-BOX", "MAIN"},     // bar code of the box
        {"8850001", true, true, true, "P-BOX", "MAIN"},
        {"8850012", false, false, false, nullptr, nullptr},
        {"8850002", true, false, false, nullptr, nullptr},   // bar code of a blocked product
        {"P-BLOCK", false, false, false, nullptr, nullptr},
        {"P-MASTER", false, true, false, nullptr, nullptr},
        {"P-LOT", false, false, true, "P-LOT", "RMA"},       // Blocked null is found
        {"8850004", true, false, false, nullptr, nullptr},   // ... but not by its bar code
        {"P-LOT", false, true, true, "P-LOT", nullptr},      // user may not use RMA: null warehouse
        {"P-NOWH", false, false, false, nullptr, nullptr},   // default warehouse without a row
        {"P-NOWH", false, true, true, "P-NOWH", nullptr},
        {"'; DELETE FROM Product --", false, true, false, nullptr, nullptr},
    };
    for (const ProductCase& c : cases) {
        SCOPED_TRACE(QString("%1 barcode=%2 restricted=%3").arg(c.code).arg(c.barCodeMode).arg(c.restricted).toStdString());
        // Set before every case, since the cases switch the flag back and forth.
        setConfig("CheckUserWarehouseFlag", c.restricted ? "'Y'" : "'N'");
        DmProduct->UseBarCode = c.barCodeMode;
        EXPECT_EQ(DmProduct->ExistsProduct(QString::fromUtf8(c.code)), c.found);
        // QChkProduct stays open either way: empty on a miss, holding the found row on a hit.
        ASSERT_EQ(!DmProduct->QChkProduct->IsEmpty(), c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(DmProduct->QChkProduct->FieldByName("Code").AsString(), c.productCode);
        TField& wh = DmProduct->QChkProduct->FieldByName("WhCode");
        if (c.whCode) {
            EXPECT_EQ(wh.AsString(), c.whCode);
        } else {
            // With no usable warehouse, the warehouse's flagin column is null as well.
            EXPECT_TRUE(wh.IsNull());
            EXPECT_TRUE(DmProduct->QChkProduct->FieldByName("flagin").IsNull());
        }
        // Every fixture product uses tax 1 (V7, rate 7), so each found row shows TaxRate 7.
        EXPECT_EQ(DmProduct->QChkProduct->FieldByName("TaxRate").AsFloat(), 7.0);
    }
    // The fixture has 10 products, so the quoted DELETE in the last case removed nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), 10);
}

TEST_F(DmProductTest, UserRestrictionBindsTheUserIdAsParameter)
{
    setConfig("CheckUserWarehouseFlag", "'Y'");
    DmProduct->ExistsProduct("P-BOX");
    DmProduct->ExistsWarehouse("MAIN");
    // The restriction is its own SQL line, at the index named by the TDmProduct constants. It must
    // refer to the user through :UserId and not inline user 5, so one statement serves every user.
    const QString productLine = DmProduct->QChkProduct->SQL[TDmProduct::ChkProductWarehouseLine];
    const QString warehouseLine = DmProduct->QChkWarehouse->SQL[TDmProduct::ChkWarehouseUserLine];
    EXPECT_TRUE(productLine.startsWith("LEFT JOIN Warehouse W"));
    for (const QString& line : {productLine, warehouseLine}) {
        EXPECT_TRUE(line.contains(":UserId"));
        EXPECT_FALSE(line.contains('5'));
    }
    // Another user sees other warehouses through the same statement.
    DmConfig->UserId = 6;
    EXPECT_FALSE(DmProduct->ExistsWarehouse("MAIN"));
    // With the flag off, the restriction line is emptied, not left over from the previous call.
    setConfig("CheckUserWarehouseFlag", "'N'");
    DmProduct->ExistsWarehouse("MAIN");
    EXPECT_TRUE(DmProduct->QChkWarehouse->SQL[TDmProduct::ChkWarehouseUserLine].isEmpty());
}

TEST_F(DmProductTest, ExistsWarehouseWithAndWithoutRestriction)
{
    struct {
        const char* code;
        bool restricted;
        bool found;
    } cases[] = {{"MAIN", false, true}, {"RMA", false, true}, {"MAIN", true, true}, {"RMA", true, false}, {"NONE", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.code).arg(c.restricted).toStdString());
        setConfig("CheckUserWarehouseFlag", c.restricted ? "'Y'" : "'N'");
        EXPECT_EQ(DmProduct->ExistsWarehouse(c.code), c.found);
        if (c.found)
            EXPECT_EQ(DmProduct->QChkWarehouse->FieldByName("Code").AsString(), c.code);
    }
}

TEST_F(DmProductTest, SpecialNameOnlyInSearchModeTwo)
{
    // SearchProductNo is 1 in the fixture, so no special name is set.
    EXPECT_TRUE(DmProduct->ExistsProduct("P-BOX"));
    EXPECT_EQ(DmProduct->SpecialName, "");
    setConfig("SearchProductNo", "2");
    EXPECT_TRUE(DmProduct->ExistsProduct("P-BOX"));
    // In search mode 2 the Thai name is set, trimmed of the blanks it has in the Product row.
    EXPECT_EQ(DmProduct->SpecialName, QString::fromUtf8("น้ำดื่ม"));
    // The name view skips a null Blocked flag; a failed check clears the name.
    EXPECT_TRUE(DmProduct->ExistsProduct("P-LOT"));
    EXPECT_EQ(DmProduct->SpecialName, "");
    // P-BOX sets the name again first, so the empty name after the miss shows that a failed check
    // clears it.
    DmProduct->ExistsProduct("P-BOX");
    EXPECT_FALSE(DmProduct->ExistsProduct("NONE"));
    EXPECT_EQ(DmProduct->SpecialName, "");
}

TEST_F(DmProductTest, BarCodeRowCarriesItsUnitAndTheBarCodePrice)
{
    // The price column comes from price type 19, the bar-code price: 9.5 for PCS. BOX has no
    // type-19 row, so its price is null; an empty bar code finds nothing.
    ASSERT_TRUE(DmProduct->ExistsBarCode("8850001"));
    EXPECT_EQ(DmProduct->QChkBarCode->FieldByName("UnitName").AsString(), "PCS");
    EXPECT_EQ(DmProduct->QChkBarCode->FieldByName("ProductId").AsInteger(), 1);
    EXPECT_EQ(DmProduct->QChkBarCode->FieldByName("price").AsFloat(), 9.5);
    ASSERT_TRUE(DmProduct->ExistsBarCode("8850012"));
    EXPECT_TRUE(DmProduct->QChkBarCode->FieldByName("price").IsNull());
    EXPECT_FALSE(DmProduct->ExistsBarCode(""));
}

TEST_F(DmProductTest, UnitChecksByKind)
{
    // The expected results follow the fixture flags. On product 1, PCS and BOX are sale units,
    // PACK is purchase only and BOX is the stock unit. On product 4, BAG is stock but not sale. An
    // empty kind set matches nothing.
    struct {
        int product;
        const char* unit;
        TUnitKinds kinds;
        bool found;
    } units[] = {
        {1, "BOX", {ukSale}, true},   {1, "PCS", {ukSale}, true},   {1, "PACK", {ukSale}, false},
        {1, "PACK", {ukPurc}, true},  {1, "PCS", {ukStock}, false}, {1, "PACK", {ukSale, ukPurc}, true},
        {4, "BAG", {ukSale}, false},  {4, "BAG", {ukStock}, true},  {1, "BAG", {ukStock}, false},
        {1, "BOX", {}, false},
    };
    for (const auto& u : units) {
        SCOPED_TRACE(QString("%1 %2").arg(u.product).arg(u.unit).toStdString());
        EXPECT_EQ(DmProduct->ExistsProductUnit(u.product, u.unit, u.kinds), u.found);
    }
    // The last lookup, with an empty kind set, leaves the unit query with no row.
    EXPECT_EQ(DmProduct->QChkUnit->RecordCount(), 0);
    ASSERT_TRUE(DmProduct->ExistsProductUnit(1, "BOX", {ukSale}));
    // On a hit the unit row stays in QChkUnit: BOX holds 12 pieces.
    EXPECT_EQ(DmProduct->QChkUnit->FieldByName("Fraction").AsFloat(), 12.0);

    // GetFirstUnit returns a unit name, or an empty string when none fits; product 999 does not
    // exist.
    struct {
        int product;
        TUnitKinds kinds;
        const char* first;
    } firsts[] = {
        {1, {ukSale}, "PCS"}, {1, {ukPurc}, "PACK"}, {1, {ukSale, ukStock}, "BOX"}, {4, {ukSale}, "KG"},
        {9, {ukSale}, ""},    // a null flag never matches
        {999, {ukSale}, ""},
    };
    for (const auto& f : firsts)
        EXPECT_EQ(DmProduct->GetFirstUnit(f.product, f.kinds), f.first) << f.product;

    // Product 1's stock unit is BOX and its smallest unit is PCS.
    EXPECT_EQ(DmProduct->GetStockUnit(1), "BOX");
    EXPECT_EQ(DmProduct->GetSmallUnit(1), "PCS");
    EXPECT_EQ(DmProduct->GetStockUnit(9), "");
    EXPECT_EQ(DmProduct->GetSmallUnit(9), "G");
    EXPECT_EQ(DmProduct->QStockUnit->RecordCount(), 0);
}

TEST_F(DmProductTest, LotValidityAtTheBillDate)
{
    const QString expired = QString::fromUtf8("LotNo หมดอายุแล้ว");
    struct {
        const char* lot;
        QDateTime at;
        bool valid;
        bool message;
    } cases[] = {
        {"L-OK", day(2024, 5, 10), true, false},   // expires on the bill date itself
        {"L-OK", day(2024, 5, 11), false, true},
        {"L-OLD", day(2024, 5, 10), false, true},
        {"L-NOEXP", day(2024, 5, 10), true, false},
        {"L-NULL", day(1990, 1, 1), false, true},  // no date: expired
        {"NONE", day(2024, 5, 10), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lot);
        modal.requests.clear();
        EXPECT_EQ(DmProduct->ExistsLotNo(c.lot, c.at), c.valid);
        ASSERT_EQ(modal.requests.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(modal.requests[0].text, expired);
            EXPECT_EQ(modal.requests[0].icon, MsgIcon::Information);
            EXPECT_EQ(modal.requests[0].buttons, int(mbOK));
        }
    }
    // On success the lot's row stays in QChkLotNo; L-OK is Id 2.
    ASSERT_TRUE(DmProduct->ExistsLotNo("L-OK", day(2024, 5, 1)));
    EXPECT_EQ(DmProduct->QChkLotNo->FieldByName("Id").AsInteger(), 2);
}

TEST_F(DmProductTest, LotOnHandSumsYearsUpToTheGivenOne)
{
    // Lot 2 of product 4 in warehouse 1 holds 5 in 2023 and 3 in 2024, giving 8 for 2024 and 5 for
    // 2023. The 100 of 2025 is never counted. Warehouse 2 holds 40, and lot 1 has no rows, giving
    // 0.
    EXPECT_EQ(DmProduct->LotNoOnHand(2, 4, 1, 2024), 8.0);
    EXPECT_EQ(DmProduct->LotNoOnHand(2, 4, 1, 2023), 5.0);
    EXPECT_EQ(DmProduct->LotNoOnHand(2, 4, 2, 2024), 40.0);
    EXPECT_EQ(DmProduct->LotNoOnHand(1, 4, 1, 2024), 0.0);
}

TEST_F(DmProductTest, SerialNumbersCreatedOnlyForProductsNotTrackedOnHand)
{
    // P-SERIAL has CheckSerialOnhand N. An unknown serial is inserted on hand and accepted, and
    // the second call finds that row rather than adding another. An existing serial with OnHand N
    // is refused.
    EXPECT_TRUE(DmProduct->ExistsSerialNo("SN-NEW", 5));   // created on hand
    EXPECT_TRUE(DmProduct->ExistsSerialNo("SN-NEW", 5));   // and not twice
    EXPECT_EQ(count("SELECT COUNT(*) FROM SerialNo WHERE Serial = 'SN-NEW' AND Product = 5"), 1);
    EXPECT_FALSE(DmProduct->ExistsSerialNo("SN-SOLD", 5)); // exists, not on hand
    EXPECT_EQ(DmProduct->QChkSerial->FieldByName("OnHand").AsString(), "N");
    // P-SERIAL2 tracks serials on hand: unknown serials are refused and never inserted, while
    // on-hand ones are accepted. Product 1 uses no serials, so nothing is inserted. That leaves 3
    // rows: the two fixture rows plus SN-NEW.
    EXPECT_FALSE(DmProduct->ExistsSerialNo("SN-X", 6));    // tracked on hand: never created
    EXPECT_TRUE(DmProduct->ExistsSerialNo("SN-6", 6));
    EXPECT_FALSE(DmProduct->ExistsSerialNo("SN-6", 1));   // no serials: nothing created
    EXPECT_EQ(count("SELECT COUNT(*) FROM SerialNo"), 3);
    EXPECT_TRUE(modal.requests.empty());
}

TEST_F(DmProductTest, ServiceCheck)
{
    // S-FIX is found with its default warehouse MAIN. S-NULL, with a null Blocked, is not a
    // service for ExistsService, though ExistsProduct accepts it. A goods product is never a
    // service.
    EXPECT_TRUE(DmService->ExistsService("S-FIX"));
    EXPECT_EQ(DmService->QChkService->FieldByName("WhCode").AsString(), "MAIN");
    EXPECT_FALSE(DmService->ExistsService("S-NULL"));  // Blocked null
    EXPECT_FALSE(DmService->ExistsService("P-BOX"));   // goods
    EXPECT_TRUE(DmProduct->ExistsProduct("S-NULL"));
}

TEST_F(DmProductTest, ChecksThatNothingCallsYet)
{
    // These rows exist only for these lookups; each pair below shows a match and a miss on the
    // second key.
    DM->DMdata->ExecSQL("INSERT INTO projectitemhd (Project, Code) VALUES (3, 'IT-1')");
    DM->DMdata->ExecSQL("INSERT INTO ProdAttrCode (ProdAttrGroup, Code, Description) VALUES (2, 'RED', 'Red')");
    DM->DMdata->ExecSQL("INSERT INTO vendor (Id, Code, VendorCurrency) VALUES (1, 'V1', 1)");
    DM->DMdata->ExecSQL("INSERT INTO Misc (Id, GroupCode, Code) VALUES (1, 'CURRENCY', 'THB')");
    DM->DMdata->ExecSQL(
        "INSERT INTO PartSource (Product, ProductUnits, Vendor, Price, PurchaseCode) VALUES (1, 12, 1, 70, 'VB-12')");
    EXPECT_TRUE(DmProduct->ExistsProjectItemCode("IT-1", 3));
    EXPECT_FALSE(DmProduct->ExistsProjectItemCode("IT-1", 4));
    EXPECT_TRUE(DmProduct->ExistsProdAttrCode(2, "RED"));
    EXPECT_FALSE(DmProduct->ExistsProdAttrCode(1, "RED"));
    EXPECT_TRUE(DmProduct->ExistsPartSource(12, 1));
    EXPECT_FALSE(DmProduct->ExistsPartSource(11, 1));
    ASSERT_TRUE(DmProduct->ExistsVendorPartCode("VB-12", 1));
    // PartSource row for unit 12, which is BOX of product 1, so the vendor-code lookup returns
    // UnitName BOX.
    EXPECT_EQ(DmProduct->QChkPartSource->FieldByName("UnitName").AsString(), "BOX");
    EXPECT_FALSE(DmProduct->ExistsVendorPartCode("VB-12", 2));
}
