/*
 * Tests the product, bar code, unit, warehouse and lot lookups, both directly and through
 * TDmProduct's search operations. Each operation shows a dialog held in a global pointer and
 * reuses it on later calls. modal.operate registers the code that drives the next modal dialog and
 * returns its result, so every call to operate must come before the search operation that shows
 * that dialog. TearDown deletes the globals and sets them to null so that each test builds its
 * dialogs afresh, and only then runs the base teardown.
 */
#include "ProductSearchFixture.h"
#include "core/Dm_Product.h"
#include "lookups/Fr_SearchBarCode.h"
#include "lookups/Fr_SearchLotNo.h"
#include "lookups/Fr_SearchUnit.h"
#include "lookups/U_SearchProduct.h"
#include "lookups/U_SearchWareHouse.h"

namespace {
struct ProductDialogsTest : ProductSearchTest {
    void TearDown() override
    {
        delete F_SearchProduct;
        F_SearchProduct = nullptr;
        delete FrSearchBarCode;
        FrSearchBarCode = nullptr;
        delete FrSearchLotNo;
        FrSearchLotNo = nullptr;
        delete F_SearchWareHouse;
        F_SearchWareHouse = nullptr;
        delete FrSearchUnit;
        FrSearchUnit = nullptr;
        ProductSearchTest::TearDown();
    }
};
} // namespace

TEST_F(ProductDialogsTest, ProductSearchListsWhatIsNotGoodsAndHandsTheCodeOver)
{
    // S300 is blocked, so it is never listed.
    fx.exec("INSERT INTO Product (Id, Code, ThaiName, ProductType) VALUES (20, 'S200', 'Aardvark service', 'S')");
    fx.exec("INSERT INTO Product (Id, Code, ThaiName, ProductType, Blocked) VALUES (21, 'S300', 'Blocked service', 'S', 'Y')");
    TDmProduct products;
    modal.operate([&](QDialog* d) {
        auto* dlg = static_cast<TF_SearchProduct*>(d);
        ShowActive(d);
        // The search method starts at index 1, where the name is matched anywhere in it.
        EXPECT_EQ(dlg->SearchMethod->currentIndex(), 1); // contains
        // With both edits empty, Enter only shows the message and opens no query.
        QTest::keyClick(dlg->ProductName, Qt::Key_Return);
        EXPECT_EQ(modal.texts().last(), QString::fromUtf8("กรุณาป้อนรหัส หรือ ชื่อบางส่วน เพื่อค้นหา"));
        EXPECT_FALSE(dlg->Query1->Active());
        QTest::keyClicks(dlg->ProductName, "ser");
        QTest::keyClick(dlg->ProductName, Qt::Key_Return);
        EXPECT_EQ(GridColumn(dlg->ListData, 0), (QStringList{"B100", "S200"})); // not blocked, not goods
        EXPECT_TRUE(dlg->ListData->hasFocus());
        // Title 1 sorts by name, so "Aardvark service" (S200) now comes first.
        ClickTitle(dlg->ListData, 1);
        EXPECT_EQ(GridColumn(dlg->ListData, 0), (QStringList{"S200", "B100"}));
        // Both fields emptied: the message again, and the list stays.
        dlg->ProductName->clear();
        dlg->ProductName->setFocus();
        QTest::keyClick(dlg->ProductName, Qt::Key_Return);
        EXPECT_EQ(dlg->Query1->RecordCount(), 2);
        dlg->ProductCode->setFocus();
        QTest::keyClicks(dlg->ProductCode, "c");
        QTest::keyClick(dlg->ProductCode, Qt::Key_Return);
        // The code "c" alone finds C100, and Return accepts it.
        EXPECT_EQ(GridColumn(dlg->ListData, 0), (QStringList{"C100"}));
        QTest::keyClick(dlg->ListData, Qt::Key_Return);
        return dlg->result();
    });
    EXPECT_TRUE(products.SearchProduct());
    EXPECT_EQ(products.SearchResult, "C100");
    // The accepted search used only the code, and LastProductSearch stays empty.
    EXPECT_EQ(dm->LastProductSearch, "");

    // Kept and shown again; the last name is offered when configured; Esc gives nothing.
    config("ShowLastSearch", "Y");
    // With ShowLastSearch set to Y, showing the dialog puts LastProductSearch into the name edit.
    dm->LastProductSearch = "Bag";
    TF_SearchProduct* kept = F_SearchProduct;
    modal.operate([&](QDialog* d) {
        EXPECT_EQ(d, kept);
        auto* dlg = static_cast<TF_SearchProduct*>(d);
        ShowActive(d);
        EXPECT_EQ(dlg->ProductName->text(), "Bag");
        EXPECT_EQ(dlg->ProductCode->text(), "");
        QTest::keyClick(dlg->ProductName, Qt::Key_Escape);
        return dlg->result();
    });
    EXPECT_FALSE(products.SearchProduct());
    EXPECT_EQ(products.SearchResult, "");
}

TEST_F(ProductDialogsTest, ProductSearchNarrowsByTheAttributeRangesOfItsFrame)
{
    // One attribute group of type 'P' gives the frame a single row to fill in. Products 4 and 6
    // each carry one attribute code from that group.
    fx.exec("INSERT INTO ProdAttrGroup (Id, Code, Description, ProductType) VALUES (1, 'COL', 'Colour', 'P')");
    fx.exec("INSERT INTO ProductAttribute (Id, Product, GroupCode) VALUES (1, 4, 'COLRED')");
    fx.exec("INSERT INTO ProductAttribute (Id, Product, GroupCode) VALUES (2, 6, 'COLBLUE')");
    const struct {
        const char *from, *to;
        QStringList expected;
    } cases[] = {{"", "", {"B100", "C100", "R100"}}, {"C", "", {"B100"}}, {"", "C", {"R100"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1-%2").arg(c.from, c.to).toStdString());
        // A new dialog each time, so no range from the previous case remains.
        TF_SearchProduct dlg;
        ShowActive(&dlg);
        ASSERT_EQ(dlg.FaSelectProdAttr1->DgSelectProdAttr->rowCount(), 1);
        QTest::keyClicks(dlg.ProductName, "a");
        TypeAttrRange(dlg.FaSelectProdAttr1, c.from, c.to);
        EXPECT_FALSE(dlg.Query1->Active()); // Enter in the attribute grid does not search
        QTest::mouseClick(dlg.BtSearch, Qt::LeftButton);
        EXPECT_EQ(GridColumn(dlg.ListData, 0), c.expected);
    }
}

TEST_F(ProductDialogsTest, BarCodeSearchListsUnitsWithABarCodeByItsFilters)
{
    // On-hand rows are written for this year and last year, so the test can show that only the
    // current year's quantity is used.
    const int year = QDate::currentDate().year();
    static const char* const rows[] = {
        "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode) VALUES (21, 2, 'PCS', 1, '885002')",
        "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode) VALUES (62, 6, 'BAG', 25, '')",
        "INSERT INTO ProductVendorOther (Id, Product, Vendor) VALUES (1, 6, 9)",
        "UPDATE Product SET BuyingCode = 'Active' WHERE Id = 1",
        "UPDATE Product SET ItemClassify = 'PM' WHERE Id = 6",
        "UPDATE ProductUnits SET PurcPriceBaht = 50 WHERE Id = 12",
    };
    for (const char* r : rows)
        fx.exec(r);
    // 7.5 this year and 100 last year: the OnHand column checked below must show 7.50, not a sum.
    fx.exec(QString("INSERT INTO productonhand (Id, product, productunits, warehouse, balanceyear, quantity)"
                    " VALUES (1, 1, 11, 1, %1, 7.5)").arg(year));
    fx.exec(QString("INSERT INTO productonhand (Id, product, productunits, warehouse, balanceyear, quantity)"
                    " VALUES (2, 1, 11, 1, %1, 100)").arg(year - 1));
    using Setup = std::function<void(TFrSearchBarCode&)>;
    const struct {
        const char* what;
        Setup setup;
        QStringList barCodes;
    } cases[] = {
        {"all with a bar code", [](TFrSearchBarCode&) {}, {"885001", "885012", "885061"}},
        {"blocked too", [](TFrSearchBarCode& d) { d.IncludeBlocked = true; }, {"885001", "885002", "885012", "885061"}},
        {"vendor", [](TFrSearchBarCode& d) { d.VendorId = 9; }, {"885061"}},
        {"active buying", [](TFrSearchBarCode& d) { d.ActiveBuyingOnly = true; }, {"885001", "885012"}},
        {"smallest unit", [](TFrSearchBarCode& d) { d.SmallestUnitOnly = true; }, {"885001", "885061"}},
        {"purchasable", [](TFrSearchBarCode& d) { d.PurchasableOnly = true; }, {"885012", "885061"}},
        {"bar code prefix", [](TFrSearchBarCode& d) { d.Code->setText(" 88500 "); }, {"885001"}},
        {"name starts with", [](TFrSearchBarCode& d) { d.Name->setText("apple"); }, {"885001", "885012"}},
        {"name contains",
         [](TFrSearchBarCode& d) {
             d.Name->setText("apple");
             d.SearchMethod->setCurrentIndex(1);
         },
         {"885001", "885012", "885061"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFrSearchBarCode dlg;
        ShowActive(&dlg);
        c.setup(dlg);
        dlg.BtSearch->click();
        EXPECT_EQ(GridColumn(dlg.DgSearch, 0), c.barCodes);
        if (QString(c.what) == "all with a bar code") {
            // The hidden columns: this year's balance in the smallest unit, no back order.
            EXPECT_EQ(dlg.QSearch->FieldByName("OnHand").AsString(), "7.50  PCS");
            EXPECT_TRUE(dlg.QSearch->FieldByName("Backorder").AsString().isEmpty());
        }
    }
    // Name searches store their text as LastProductSearch, and the last two cases used "apple".
    EXPECT_EQ(dm->LastProductSearch, "apple");
}

TEST_F(ProductDialogsTest, BarCodeSearchSortsByTitleAndHandsTheBarCodeOver)
{
    fx.exec("INSERT INTO Product (Id, Code, ThaiName, ProductType) VALUES (20, 'B900', 'Zebra', 'P')");
    fx.exec("INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode) VALUES (201, 20, 'PCS', 1, '000')");
    fx.exec("INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode) VALUES (63, 6, 'SACK', 50, '111')");
    TDmProduct products;
    modal.operate([&](QDialog* d) {
        auto* dlg = static_cast<TFrSearchBarCode*>(d);
        ShowActive(d);
        EXPECT_TRUE(dlg->Name->hasFocus());
        // Enter with an empty name lists every unit with a bar code. Rows come in bar code order:
        // 000, 111, then the 885… codes.
        QTest::keyClick(dlg->Name, Qt::Key_Return);
        EXPECT_EQ(GridColumn(dlg->DgSearch, 1), (QStringList{"B900", "R100", "A100", "A100", "R100"}));
        const struct {
            int title;
            QStringList codes;
        } clicks[] = {{2, {"A100", "A100", "R100", "R100", "B900"}}, // name
                      {1, {"A100", "A100", "B900", "R100", "R100"}}, // product code
                      {3, {"A100", "A100", "B900", "R100", "R100"}}, // unit: the same order again
                      {0, {"B900", "R100", "A100", "A100", "R100"}}};
        for (const auto& c : clicks) {
            SCOPED_TRACE(c.title);
            ClickTitle(dlg->DgSearch, c.title);
            EXPECT_EQ(GridColumn(dlg->DgSearch, 1), c.codes);
        }
        dlg->DgSearch->setFocus();
        // Ctrl+End moves to the last row, 885061, and Return accepts it.
        QTest::keyClick(dlg->DgSearch, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(dlg->DgSearch, Qt::Key_Return);
        return dlg->result();
    });
    EXPECT_TRUE(products.SearchProductBarCode());
    EXPECT_EQ(products.SearchResult, "885061");

    // OK on an empty list is a cancel with no bar code.
    modal.operate([&](QDialog* d) {
        auto* dlg = static_cast<TFrSearchBarCode*>(d);
        ShowActive(d);
        dlg->Code->setFocus();
        QTest::keyClicks(dlg->Code, "999");
        QTest::keyClick(dlg->Code, Qt::Key_Return);
        EXPECT_TRUE(dlg->QSearch->IsEmpty());
        // Nothing starts with 999. OK on the empty list ends as a cancel, so the operation returns
        // false and leaves the result empty.
        dlg->BtOk->click();
        return dlg->result();
    });
    EXPECT_FALSE(products.SearchProductBarCode());
    EXPECT_EQ(products.SearchResult, "");
}

TEST_F(ProductDialogsTest, SearchOperationsKeepTheirDialogsAndCopyTheResult)
{
    // With PurcFlag on unit 12, the unit search below lists only that unit.
    fx.exec("UPDATE ProductUnits SET PurcFlag = 'Y' WHERE Id = 12");
    fx.exec("INSERT INTO Warehouse (Id, Code, Name) VALUES (1, 'W1', 'Main')");
    fx.exec("INSERT INTO LotNo (Id, Code, Description, HasExpired) VALUES (1, 'L1', 'Lot', 'N')");
    TDmProduct products;
    auto chooseFirst = [&](const std::function<void(QDialog*)>& listIt) {
        // The handler runs later, when the search operation shows its dialog, so listIt is copied
        // into it.
        modal.operate([&, listIt](QDialog* d) {
            ShowActive(d);
            listIt(d);
            // Return in whichever widget has focus accepts the current, first row.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return d->result();
        });
    };
    chooseFirst([](QDialog* d) {
        EXPECT_EQ(static_cast<TFrSearchUnit*>(d)->QSearch->RecordCount(), 1); // the purchase unit only
    });
    EXPECT_TRUE(products.SearchUnitName(1));
    EXPECT_EQ(products.SearchResult, "BOX");
    chooseFirst([](QDialog* d) {
        auto* w = static_cast<TF_SearchWareHouse*>(d);
        EXPECT_TRUE(w->DisplayGrid->hasFocus());
    });
    EXPECT_TRUE(products.SearchWarehouse());
    EXPECT_EQ(products.SearchResult, "W1");
    // The lot dialog lists nothing until searched, so BSearch is clicked before Return.
    chooseFirst([](QDialog* d) { static_cast<TFrSearchLotNo*>(d)->BSearch->click(); });
    EXPECT_TRUE(products.SearchLotNo());
    EXPECT_EQ(products.SearchResult, "L1");

    // The kept dialogs come back; a cancel still copies their (empty) result.
    const QList<QDialog*> kept{FrSearchUnit, F_SearchWareHouse, FrSearchLotNo};
    const std::function<bool()> searches[] = {[&] { return products.SearchUnitName(1); },
                                              [&] { return products.SearchWarehouse(); },
                                              [&] { return products.SearchLotNo(); }};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        modal.operate([&](QDialog* d) {
            EXPECT_EQ(d, kept[i]);
            ShowActive(d);
            d->reject();
            return d->result();
        });
        // Setting a stale value shows that a rejected search still copies the dialog's empty
        // result over it.
        products.SearchResult = "stale";
        EXPECT_FALSE(searches[i]());
        EXPECT_EQ(products.SearchResult, "");
    }
}
