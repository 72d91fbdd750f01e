/*
 * A gtest fixture that gives each product test its own company database on a TestServer. SetUp
 * applies the company schema, loads FixtureRows and installs new globals on that database:
 * DmConfig (user 5, Thai, price type 1), DM, DmProduct and DmService. The order matters. DM's
 * connect hooks are cleared and its Params pointed at the new database before the schema and rows
 * go in. OpenConfig then reads the Config row before the product modules are created. setConfig
 * and count are the helpers the tests use to change the Config row and count rows.
 */
#pragma once
#include "ModalRecorder.h"
#include "TestServer.h"
#include "core/Dm_Config.h"
#include "core/Dm_Product.h"
#include "core/Dm_Service.h"
#include "core/U_DM.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

// One company database for the product checks, prices and on-hand texts.
//
// Warehouses 1 MAIN and 2 RMA; user 5 may use MAIN only. Products:
//  1 P-BOX     a box (BOX, 12, stock) of pieces (PCS, 1, small); PACK (6) is a purchase unit only
//  2 P-BLOCK   blocked, bar code 8850002
//  3 P-MASTER  master code
//  4 P-LOT     lot-controlled, Blocked null, default warehouse RMA; KG (1, sale, small), BAG (25, stock, not sale)
//  5 P-SERIAL  serials created on first sight (CheckSerialOnhand N); 6 P-SERIAL2 serials tracked on hand
//  7 S-FIX     a service (JOB, 1, stock); 8 S-NULL a service with Blocked null
//  9 P-NOSTOCK only a small unit G with the other flags null; 10 P-NOWH default warehouse without a row
// Prices of type 1 and 2 (the default type is 1), a customer price for customer 1, and promotions.
class DmProductTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Schema::RegisterProcedures();
        DmConfig = new TDMConfig;
        DmConfig->ThaiLanguage = true;
        DmConfig->UserId = 5;
        DmConfig->Pos1_PriceType = 1;
        DM = new TDM;
        // Both connect hooks are cleared so nothing overrides the Params set just below.
        DM->DMdata->BeforeConnect = nullptr;
        DM->DMdata->AfterConnect = nullptr;
        // createDatabase returns the name of the database it made; the connection parameters are
        // built from that name.
        DM->DMdata->Params = server.paramsFor(server.createDatabase("PRODUCT"));
        Schema::Apply(*DM->DMdata, Schema::Kind::Company);
        for (const char* sql : FixtureRows)
            DM->DMdata->ExecSQL(QString::fromUtf8(sql));
        // Config is read only after its row exists; setConfig repeats this after every change.
        DM->OpenConfig();
        DmProduct = new TDmProduct;
        DmService = new TDmService;
    }

    // Deleted in the reverse order of creation: the product modules first, DmConfig last.
    void TearDown() override
    {
        delete DmService;
        delete DmProduct;
        delete DM;
        delete DmConfig;
    }

    // Program-chosen column and value of the configuration row.
    void setConfig(const QString& column, const QString& sqlValue)
    {
        // There is no WHERE clause, so every Config row changes; the fixture has just one, Id 1.
        // sqlValue is SQL text, such as 'Y' in quotes or a bare 2.
        DM->DMdata->ExecSQL("UPDATE Config SET " + column + " = " + sqlValue);
        // Rereads Config so the next check sees the new value.
        DM->OpenConfig();
    }

    int count(const QString& sql)
    {
        TQuery q("DMDATA", {sql});
        q.Open();
        // Reads the first column of the first row as an integer; meant for COUNT(*) statements.
        return q.Fields(0).AsInteger();
    }

    // Local date-time; hour and minute default to midnight.
    static QDateTime day(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

    // Owns the test databases; PRODUCT is created on it in SetUp.
    TestServer server;
    ModalRecorder modal;

    // Run in order by SetUp, so referenced ids must exist first. Product rows come before their
    // ProductUnits, and units 11 and 12 before the prices that name them. Prices: PCS 10 and BOX
    // 100 in type 1, BOX 90 in type 2, PCS 9.5 in type 19. Customer 1 has its own PCS and BOX
    // rows. BOX promotions overlap in May 2024. On-hand quantities count P-BOX pieces: 25 in MAIN
    // and 12 in RMA for 2024.
    static constexpr const char* FixtureRows[] = {
        "INSERT INTO Config (Id, RunYear, SearchProductNo, DisplayFraction, CheckUserWarehouseFlag, POS_PriceType)"
        " VALUES (1, 2024, 1, 'N', 'N', 1)",
        "INSERT INTO Tax (Id, Code, Rate) VALUES (1, 'V7', 7)",
        "INSERT INTO Warehouse (Id, Code, Name, flagin, flagout) VALUES (1, 'MAIN', 'Main store', 'Y', 'Y')",
        "INSERT INTO Warehouse (Id, Code, Name, flagin, flagout) VALUES (2, 'RMA', 'Returns', 'Y', 'N')",
        "INSERT INTO UserWarehouse (UserName, Warehouse) VALUES (5, 1)",
        "INSERT INTO Product (Id, Code, ThaiName, ProductType, TaxCode, DefaultWh, Blocked, MasterCode, PrintFrac)"
        " VALUES (1, 'P-BOX', '  น้ำดื่ม  ', 'P', 1, 1, 'N', 'N', 'Y')",
        "INSERT INTO Product (Id, Code, ThaiName, ProductType, TaxCode, DefaultWh, Blocked) VALUES (2, 'P-BLOCK', 'x', 'P', 1, 1, 'Y')",
        "INSERT INTO Product (Id, Code, ThaiName, ProductType, TaxCode, DefaultWh, Blocked, MasterCode)"
        " VALUES (3, 'P-MASTER', 'x', 'P', 1, 1, 'N', 'Y')",
        "INSERT INTO Product (Id, Code, ThaiName, ProductType, TaxCode, DefaultWh, LotControl)"
        " VALUES (4, 'P-LOT', 'ข้าว', 'P', 1, 2, 'Y')",
        "INSERT INTO Product (Id, Code, ProductType, TaxCode, DefaultWh, Blocked, UseSerial, CheckSerialOnhand)"
        " VALUES (5, 'P-SERIAL', 'P', 1, 1, 'N', 'Y', 'N')",
        "INSERT INTO Product (Id, Code, ProductType, TaxCode, DefaultWh, Blocked, UseSerial, CheckSerialOnhand)"
        " VALUES (6, 'P-SERIAL2', 'P', 1, 1, 'N', 'Y', 'Y')",
        "INSERT INTO Product (Id, Code, ProductType, TaxCode, DefaultWh, Blocked) VALUES (7, 'S-FIX', 'S', 1, 1, 'N')",
        "INSERT INTO Product (Id, Code, ProductType, TaxCode, DefaultWh) VALUES (8, 'S-NULL', 'S', 1, 1)",
        "INSERT INTO Product (Id, Code, ProductType, TaxCode, DefaultWh, Blocked) VALUES (9, 'P-NOSTOCK', 'P', 1, 1, 'N')",
        "INSERT INTO Product (Id, Code, ProductType, TaxCode, DefaultWh, Blocked) VALUES (10, 'P-NOWH', 'P', 1, 99, 'N')",
        "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode, SaleFlag, PurcFlag, StockUnitFlag, SmallUnitFlag)"
        " VALUES (11, 1, 'PCS', 1, '8850001', 'Y', 'N', 'N', 'Y')",
        "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode, SaleFlag, PurcFlag, StockUnitFlag, SmallUnitFlag)"
        " VALUES (12, 1, 'BOX', 12, '8850012', 'Y', 'Y', 'Y', 'N')",
        "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode, SaleFlag, PurcFlag, StockUnitFlag, SmallUnitFlag)"
        " VALUES (13, 1, 'PACK', 6, '8850006', 'N', 'Y', 'N', 'N')",
        "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode, SaleFlag, PurcFlag, StockUnitFlag, SmallUnitFlag)"
        " VALUES (21, 2, 'PCS', 1, '8850002', 'Y', 'Y', 'Y', 'Y')",
        "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode, SaleFlag, PurcFlag, StockUnitFlag, SmallUnitFlag)"
        " VALUES (41, 4, 'KG', 1, '8850004', 'Y', 'N', 'N', 'Y')",
        "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode, SaleFlag, PurcFlag, StockUnitFlag, SmallUnitFlag)"
        " VALUES (42, 4, 'BAG', 25, NULL, 'N', 'Y', 'Y', 'N')",
        "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, SaleFlag, PurcFlag, StockUnitFlag, SmallUnitFlag)"
        " VALUES (71, 7, 'JOB', 1, 'Y', 'N', 'Y', 'Y')",
        "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, SaleFlag, SmallUnitFlag) VALUES (91, 9, 'G', 1, 'Y', 'Y')",
        // Price lists: type 1 for PCS and BOX, type 2 for BOX only; type 19 is the bar-code price.
        "INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (1, 11, 1, 10)",
        "INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (1, 12, 1, 100)",
        "INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (1, 12, 2, 90)",
        "INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (1, 11, 19, 9.5)",
        "INSERT INTO customerproductprice (customer, product, productunits, price, quantity, discount)"
        " VALUES (1, 1, 11, 0, 3, '5%')",
        "INSERT INTO customerproductprice (customer, product, productunits, price, quantity, discount)"
        " VALUES (1, 1, 12, 95, 0, NULL)",
        "INSERT INTO promotion_dt (Id, product, productunits, pricetype, customer, startdate, stopdate, price, discpercent)"
        " VALUES (1, 1, 12, 1, 0, '2024-05-01 00:00:00', '2024-05-10 00:00:00', 80, '2%')",
        "INSERT INTO promotion_dt (Id, product, productunits, pricetype, customer, startdate, stopdate, price, discpercent)"
        " VALUES (2, 1, 12, 1, 1, '2024-05-01 00:00:00', '2024-05-31 00:00:00', 85, NULL)",
        "INSERT INTO promotion_dt (Id, product, productunits, pricetype, customer, startdate, stopdate, price, discpercent)"
        " VALUES (3, 1, 12, 1, 1, '2024-05-08 00:00:00', '2024-05-31 00:00:00', 83, '1%')",
        "INSERT INTO promotion_dt (Id, product, productunits, pricetype, customer, startdate, stopdate, price, discpercent)"
        " VALUES (4, 1, 11, 1, 0, '2024-05-11 00:00:00', '2024-05-31 00:00:00', NULL, NULL)",
        // Lots of P-LOT; the bill date of the tests is 2024-05-10.
        "INSERT INTO LotNo (Id, Code, HasExpired, ExpiredDate) VALUES (1, 'L-OLD', 'Y', '2024-05-09 00:00:00')",
        "INSERT INTO LotNo (Id, Code, HasExpired, ExpiredDate) VALUES (2, 'L-OK', 'Y', '2024-05-10 00:00:00')",
        "INSERT INTO LotNo (Id, Code, HasExpired, ExpiredDate) VALUES (3, 'L-NOEXP', 'N', '2000-01-01 00:00:00')",
        "INSERT INTO LotNo (Id, Code, HasExpired, ExpiredDate) VALUES (4, 'L-NULL', NULL, NULL)",
        "INSERT INTO LotOnHand (Product, LotNo, Warehouse, BalanceYear, Quantity) VALUES (4, 2, 1, 2023, 5)",
        "INSERT INTO LotOnHand (Product, LotNo, Warehouse, BalanceYear, Quantity) VALUES (4, 2, 1, 2024, 3)",
        "INSERT INTO LotOnHand (Product, LotNo, Warehouse, BalanceYear, Quantity) VALUES (4, 2, 1, 2025, 100)",
        "INSERT INTO LotOnHand (Product, LotNo, Warehouse, BalanceYear, Quantity) VALUES (4, 2, 2, 2024, 40)",
        "INSERT INTO SerialNo (Product, Serial, OnHand) VALUES (5, 'SN-SOLD', 'N')",
        "INSERT INTO SerialNo (Product, Serial, OnHand) VALUES (6, 'SN-6', 'Y')",
        // Balances of 2023 and 2024, in pieces.
        "INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity) VALUES (1, 11, 1, 2024, 25)",
        "INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity) VALUES (1, 11, 2, 2024, 12)",
        "INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity) VALUES (1, 11, 1, 2023, 999)",
        "INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity) VALUES (4, 41, 1, 2024, -7.5)",
    };
};
