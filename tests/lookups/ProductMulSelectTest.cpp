/*
 * Drives the multi-select product search dialog through its own widgets, the way a user would.
 * Each test builds a dialog, sets filter members or types into fields, shows it active, clicks
 * search and reads the grid back. The fixture supplies the database rows, the `config` setter and
 * the `modal` recorder. That recorder captures message boxes and lets a callback given to
 * `modal.operate` run each nested dialog and return its result. The helpers fetch every pending
 * row before reading codes, because the query may deliver its rows in packets.
 */
#include "ProductSearchFixture.h"
#include "lookups/Fr_PreviewDetailMfg.h"
#include "lookups/Fr_SearchProductServiceMulSelect.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace {
using Dialog = TFrSearchProductServiceMulSelect;

QStringList codes(Dialog& dlg)
{
    // Without fetching everything, a query that loads in packets would show only its first rows,
    // and the code list would be cut short.
    dlg.Fetch->FetchAll();
    return GridColumn(dlg.DgSearch, 0);
}

// Shows a fresh search, lets setup fill it in, searches and returns the codes listed.
QStringList search(const std::function<void(Dialog&)>& before, const std::function<void(Dialog&)>& setup = {})
{
    // A fresh dialog per call keeps one case's filters and typed text out of the next case.
    Dialog dlg;
    if (before)
        before(dlg);
    // `before` runs ahead of showing so the members set there are already in place when the dialog
    // shows. `setup` runs after, typing into widgets that showing may already have filled or
    // focused.
    ShowActive(&dlg);
    if (setup)
        setup(dlg);
    dlg.BtSearch->click();
    return codes(dlg);
}

void ctrlClickRow(TDBGrid* g, int row)
{
    // A row outside the viewport has a visual rect the click cannot reach, so the grid is scrolled
    // to it first.
    g->scrollTo(g->model()->index(row, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, g->visualRect(g->model()->index(row, 0)).center());
}
} // namespace

TEST_F(ProductSearchTest, FiltersByCodeNameBlockedMasterTypeSizeAndGroups)
{
    using Setup = std::function<void(Dialog&)>;
    const struct Case {
        const char* what;
        Setup before, setup;
        QStringList expected;
    } cases[] = {
        {"nothing typed, no type chosen", {}, {}, {"A100", "B100", "C100", "N100", "R100", "T100"}},
        {"code prefix", {}, [](Dialog& d) { d.Code->setText("a"); }, {"A100"}},
        {"name starts with", {}, [](Dialog& d) { d.ProductName->setText("APPLE"); }, {"A100"}},
        {"name contains",
         {},
         [](Dialog& d) {
             // Index 1 switches the name match from "starts with" to "contains". Lower-case
             // "apple" then finds both A100 and R100, whose name ends in "apple".
             d.ProductName->setText("apple");
             d.SearchMethod->setCurrentIndex(1);
         },
         {"A100", "R100"}},
        {"typed text is a value", {}, [](Dialog& d) { d.ProductName->setText("x' OR '1'='1"); }, {}},
        {"blocked included", [](Dialog& d) { d.IncludeBlocked = true; }, {}, {"A100", "A200", "B100", "C100", "N100", "R100", "T100"}},
        {"master code Y", [](Dialog& d) { d.MasterCode = "Y"; }, {}, {"A300"}},
        {"goods", [](Dialog& d) { d.ProductTypeFilter = "P"; }, {}, {"A100", "N100", "R100", "T100"}},
        {"services", [](Dialog& d) { d.ProductTypeFilter = "S"; }, {}, {"B100"}},
        {"miscellaneous", [](Dialog& d) { d.ProductTypeFilter = "M"; }, {}, {"C100"}},
        {"raw material", [](Dialog& d) { d.ProductTypeFilter = "R"; }, {}, {"R100"}},
        {"finished goods and materials", [](Dialog& d) { d.ProductTypeFilter = "A"; }, {}, {"C100", "R100", "T100"}},
        {"width", {}, [](Dialog& d) { d.Size_W->setText(" 10 "); }, {"A100"}},
        {"other height", {}, [](Dialog& d) { d.Size_H->setText("10"); }, {}},
        {"product type and group",
         {},
         [](Dialog& d) {
             // Type 1 and group 3 are written straight into the dialog's data fields, as the misc
             // search would, and together they narrow the list to A100.
             d.MData->FieldByName("PType").setAsInteger(1);
             d.MData2->FieldByName("PGroup").setAsInteger(3);
         },
         {"A100"}},
    };
    // Every case runs in its own dialog and is labelled by its description, so a failure names the
    // filter that broke.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(search(c.before, c.setup), c.expected);
    }
    // None of the filters above may raise a message, so quoted text and a padded width must pass
    // as ordinary input.
    EXPECT_TRUE(modal.requests.empty());

    // The one company whose customer logins see only their product group, and no services.
    dm->CompanyDbName = "qve";
    // Under the same company name, the customer login sees only A100 while the cashier login keeps
    // all six rows, so the restriction follows the user code as well.
    fx.config->UserCode = "CUSTOMER01";
    EXPECT_EQ(search({}), QStringList{"A100"});
    fx.config->UserCode = "CASHIER01";
    EXPECT_EQ(search({}).size(), 6);
}

TEST_F(ProductSearchTest, SizeThatIsNotANumberIsRefusedAndTheListStays)
{
    Dialog dlg;
    ShowActive(&dlg);
    dlg.BtSearch->click();
    // The first search must have listed six rows, or the later count could not show that a refused
    // search kept the list.
    ASSERT_EQ(dlg.QSearch->RecordCount(), 6);
    // The second character is the letter O, not a zero, so the value cannot be read as a number.
    dlg.Size_L->setText("1O");
    dlg.BtSearch->click();
    ASSERT_EQ(modal.requests.size(), 1u);
    // The message ends with the typed value exactly as entered.
    EXPECT_EQ(modal.requests[0].text, QString::fromUtf8("ขนาดต้องเป็นตัวเลข : 1O"));
    EXPECT_EQ(dlg.QSearch->RecordCount(), 6);
    // Focus goes back to the offending field so the user can correct it in place.
    EXPECT_TRUE(dlg.Size_L->hasFocus());
}

TEST_F(ProductSearchTest, TypeFilterFixesTheChoiceAndTheAttributeGroups)
{
    // Adds one attribute group per type letter, so the groups the frame lists show which type the
    // dialog settled on.
    for (const char* type : {"P", "S", "M"})
        fx.exec(QString("INSERT INTO ProdAttrGroup (Code, Description, ProductType) VALUES ('G%1', '%1 group', '%1')").arg(type));
    // The groups the attribute frame lists, by their type's letter.
    auto groups = [](Dialog& d) {
        QStringList out;
        for (int r = 0; r < d.FaSelectProdAttr1->DgSelectProdAttr->rowCount(); ++r)
            out << d.FaSelectProdAttr1->DgSelectProdAttr->item(r, 0)->text().left(1);
        return out.join(',');
    };
    // Columns: the fixed filter, the radio id it must check (-1 for none), the attribute groups
    // then listed, and whether the attribute grid stays enabled.
    const struct {
        const char* filter;
        int radio;
        const char* groups;
        bool attrEnabled;
    } cases[] = {{"", -1, "", true},  {"P", 0, "P", true}, {"B", 0, "P", true}, {"S", 1, "S", true},
                 {"M", 2, "M", false}, {"R", 3, "P", true}, {"A", 4, "P", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        Dialog dlg;
        dlg.ProductTypeFilter = c.filter;
        ShowActive(&dlg);
        EXPECT_EQ(dlg.SelectProductType->checkedId(), c.radio);
        // The services button stays enabled only when no filter fixes the type, that is when the
        // radio id is -1.
        EXPECT_EQ(dlg.SelectProductType->button(1)->isEnabled(), c.radio < 0);
        EXPECT_EQ(groups(dlg), c.groups);
        // Miscellaneous is the only case here whose attribute grid is disabled. "B", "R" and "A"
        // all fall back to the goods groups.
        EXPECT_EQ(dlg.FaSelectProdAttr1->DgSelectProdAttr->isEnabled(), c.attrEnabled);
        EXPECT_TRUE(dlg.ProductName->hasFocus());
    }

    // With nothing fixed the user picks a type: the filter follows, the list is emptied.
    Dialog dlg;
    ShowActive(&dlg);
    dlg.BtSearch->click();
    ASSERT_TRUE(dlg.QSearch->Active());
    // Button 2 is miscellaneous. Picking it must set the filter, reload the groups and close the
    // open query, so a list from the old type is not left showing.
    QTest::mouseClick(dlg.SelectProductType->button(2), Qt::LeftButton);
    EXPECT_EQ(dlg.ProductTypeFilter, "M");
    EXPECT_EQ(groups(dlg), "M");
    EXPECT_FALSE(dlg.FaSelectProdAttr1->DgSelectProdAttr->isEnabled());
    EXPECT_FALSE(dlg.QSearch->Active());
    dlg.BtSearch->click();
    // Searching again under the picked type gives the same single code as the "miscellaneous" case
    // above.
    EXPECT_EQ(codes(dlg), QStringList{"C100"});
}

TEST_F(ProductSearchTest, AttributeRangesTypedInTheFrameFilterTheList)
{
    // One colour group for goods, with attribute codes made of the group code plus the value:
    // COLRED on product 1 and COLBLUE on product 6.
    fx.exec("INSERT INTO ProdAttrGroup (Id, Code, Description, ProductType) VALUES (1, 'COL', 'Colour', 'P')");
    fx.exec("INSERT INTO ProductAttribute (Id, Product, GroupCode) VALUES (1, 1, 'COLRED')");
    fx.exec("INSERT INTO ProductAttribute (Id, Product, GroupCode) VALUES (2, 6, 'COLBLUE')");
    const auto goods = [](Dialog& d) { d.ProductTypeFilter = "P"; }; // the groups of goods
    const struct {
        const char *from, *to;
        QStringList expected;
    } cases[] = {
        {"", "", {"A100", "N100", "R100", "T100"}}, // no range: no condition
        {"blue", "", {"A100", "R100"}},             // up to the group's last code
        {"", "BLUE", {"R100"}},                     // from the group's first code
        {"C", "RED", {"A100"}},
        {"X", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1-%2").arg(c.from, c.to).toStdString());
        // The typed bounds appear to be upper-cased and prefixed with the group code. For example,
        // "C" to "RED" keeps codes from COLC to COLRED, which includes COLRED (A100) but not
        // COLBLUE (R100), and "X" keeps nothing.
        EXPECT_EQ(search(goods, [&](Dialog& d) { TypeAttrRange(d.FaSelectProdAttr1, c.from, c.to); }), c.expected);
    }
}

TEST_F(ProductSearchTest, EachLayoutListsItsColumns)
{
    fx.exec("INSERT INTO WorkId (Id, Material, Model) VALUES (1, 1, 2)");
    // A100 gets remarks under misc 1 and 2, joined as "steel - M-7" in layout 3. R100 has only
    // misc 2, which leaves its first part empty, giving " - raw".
    fx.exec("INSERT INTO ProductInFo (Id, Product, Misc, MemoDesc) VALUES (1, 1, 1, 'steel')");
    fx.exec("INSERT INTO ProductInFo (Id, Product, Misc, MemoDesc) VALUES (2, 1, 2, 'M-7')");
    fx.exec("INSERT INTO ProductInFo (Id, Product, Misc, MemoDesc) VALUES (3, 6, 2, 'raw')");
    fx.exec("INSERT INTO ProdAttrCode (Id, ProdAttrGroup, Code, Description) VALUES (1, 3, 'PUB1', 'Publisher')");
    fx.exec("INSERT INTO ProductAttr (Id, Product, ProdAttrGroup, ProdAttrCode) VALUES (1, 1, 3, 1)");
    // Only unit 12 (BOX) has a price of type 19. Layout 4 shows 0 for PCS and 120.5 for BOX.
    fx.exec("INSERT INTO ProductPrice (Id, Product, ProductUnits, PriceType, Price) VALUES (1, 1, 12, 19, 120.5)");
    // The two rows of the same balance year add up to 7 + 3 = 10 PCS, and the third row, from
    // another balance year, is left out.
    fx.exec("INSERT INTO productonhand (Id, product, productunits, warehouse, balanceyear, quantity) VALUES (1, 1, 11, 1, 2024, 7)");
    fx.exec("INSERT INTO productonhand (Id, product, productunits, warehouse, balanceyear, quantity) VALUES (2, 1, 11, 2, 2024, 3)");
    fx.exec("INSERT INTO productonhand (Id, product, productunits, warehouse, balanceyear, quantity) VALUES (3, 1, 11, 1, 2023, 50)");
    fx.exec("INSERT INTO ProductonhandMFG (Id, Product, Onhand, WorkOrderOH, PreIsQty, WKIsQty, OH_WKIsQty)"
            " VALUES (1, 1, '5 PCS', '2 PCS', NULL, '1 PCS', '4 PCS')");

    const QStringList remark{"Code", "ThaiName", "Remark"};
    const QStringList mfg6{"Code", "ThaiName", "TechNicName2", "Onhand", "WorkOrderOH", "Backorder"};
    // Each case gives the layout number, its expected column fields, its row count, one column to
    // check, A100's values in that column and R100's value in it.
    const struct Case {
        int layout;
        QStringList fields;
        int rows;
        const char* field;   // the column checked:
        QStringList a100;    // its values on the rows of A100, sorted
        const char* r100;    // and on the row of R100
    } cases[] = {
        {0, remark, 6, "Remark", {"fresh"}, ""},
        {1, remark, 4, "Remark", {"box of 12", "piece"}, ""}, // a row per unit; no units, no row
        {2, remark, 6, "Remark", {"fresh"}, ""},
        {3, remark, 6, "Remark", {"steel - M-7"}, " - raw"},
        {4, {"Code", "ThaiName", "Field01", "Field02", "Price", "UnitName", "Qnty"}, 4, "Field01", {"PUB1", "PUB1"}, "no"},
        {5, {"Code", "ThaiName"}, 6, "ThaiName", {"Apple red"}, "Raw apple"},
        {6, mfg6, 6, "Onhand", {"5 PCS"}, " KG"},
        {7, {"Code", "ThaiName", "TechNicName2", "Onhand", "WorkOrderOH", "PreIsQty", "Backorder"}, 6, "PreIsQty", {""}, ""},
        {8, {"Code", "ThaiName", "Onhand", "WorkOrderOH", "Backorder", "WKIsQty", "OH_WKIsQty", "TechNicName2"}, 6,
         "OH_WKIsQty", {"4 PCS"}, ""},
        {9, {"Code", "ThaiName", "Onhand", "BackSendOrder", "BackOrder", "Remark"}, 6, "Remark", {"fresh"}, ""},
        {12, {"Code", "ThaiName"}, 6, "Code", {"A100"}, "R100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // The layout is read from configuration, so it must be set before the dialog is built.
        config("SearchProductNo", c.layout);
        Dialog dlg;
        ShowActive(&dlg);
        dlg.BtSearch->click();
        const QStringList list = codes(dlg);
        QStringList fields;
        for (const TGridColumn& col : dlg.DgSearch->Columns)
            fields << col.FieldName;
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(list.size(), c.rows);
        // The checked column is found by field name, so a layout that drops or reorders columns
        // fails at the ASSERT rather than reading the wrong cell.
        const int column = c.fields.indexOf(c.field);
        ASSERT_GE(column, 0);
        QStringList a100;
        QMap<QString, QStringList> byUnit; // layout 4: price and balance per unit
        for (int r = 0; r < list.size(); ++r)
            if (list[r] == "A100") {
                // A100 can span several rows in layouts that list one row per unit, so its values
                // are collected and sorted before they are compared.
                a100 << dlg.DgSearch->CellText(r, column);
                if (c.layout == 4)
                    byUnit[dlg.DgSearch->CellText(r, 5)] = {dlg.DgSearch->CellText(r, 4), dlg.DgSearch->CellText(r, 6)};
            }
        a100.sort();
        EXPECT_EQ(a100, c.a100);
        // R100 appears once in every layout, so a single cell stands for it.
        EXPECT_EQ(dlg.DgSearch->CellText(list.indexOf("R100"), column), QString::fromUtf8(c.r100));
        if (c.layout == 4) {
            EXPECT_EQ(byUnit["PCS"], (QStringList{"0", "10"})); // no price of type 19; this year's balance
            EXPECT_EQ(byUnit["BOX"], (QStringList{"120.5", "0"}));
        }
        if (c.layout == 6)
            EXPECT_EQ(dlg.DgSearch->CellText(list.indexOf("A100"), 2), "tech A");
    }
}

TEST_F(ProductSearchTest, EnglishTitlesOfTheOnlyColumns)
{
    // With the language switched off, titles, the window caption and the search method items must
    // all come out in English.
    fx.config->ThaiLanguage = false;
    for (int layout : {5, 0}) {
        config("SearchProductNo", layout);
        Dialog dlg;
        ShowActive(&dlg);
        QStringList titles;
        for (const TGridColumn& col : dlg.DgSearch->Columns)
            titles << col.Title;
        // Layout 5 has no remark column. Layout 0 adds one, titled "Remark".
        EXPECT_EQ(titles, layout == 5 ? QStringList({"Code", "Name"}) : QStringList({"Code", "Name", "Remark"}));
        EXPECT_EQ(dlg.windowTitle(), "Search Product Code");
        EXPECT_EQ(dlg.SearchMethod->itemText(1), "Consist Of");
    }
}

TEST_F(ProductSearchTest, BackOrdersCountOpenOrdersLessDeliveriesInSmallUnits)
{
    static const char* const rows[] = {
        "INSERT INTO SoHd (Id, SoNo, Clear) VALUES (1, 'SO1', 'N')",
        "INSERT INTO SoHd (Id, SoNo, Clear) VALUES (2, 'SO2', 'N')",
        "INSERT INTO PosHeader (Id, PosNo, SoHd) VALUES (1, 'B1', 2)",
        // A100: 2 boxes ordered (24), a cleared line and a line of an order already billed at the counter.
        "INSERT INTO SoDt (Id, SoHd, Product, Quantity, Fraction, Clear) VALUES (1, 1, 1, 2, 12, 'N')",
        "INSERT INTO SoDt (Id, SoHd, Product, Quantity, Fraction, Clear) VALUES (2, 1, 1, 5, 1, 'Y')",
        "INSERT INTO SoDt (Id, SoHd, Product, Quantity, Fraction, Clear) VALUES (3, 2, 1, 9, 1, NULL)",
        "INSERT INTO IvHd (Id, IvNo, IvType, NotCutStock) VALUES (1, 'IV1', 'A', 'N')",
        "INSERT INTO IvHd (Id, IvNo, IvType, NotCutStock) VALUES (2, 'IV2', 'A', 'Y')",
        "INSERT INTO IvHd (Id, IvNo, IvType, NotCutStock) VALUES (3, 'IV3', 'B', 'N')",
        "INSERT INTO IvDt (Id, IvHd, SoDt, Product, Quantity, Fraction) VALUES (1, 1, 1, 1, 6, 1)",     // delivered on the order: -6
        "INSERT INTO IvDt (Id, IvHd, SoDt, Product, Quantity, Fraction) VALUES (2, 1, 2, 1, 5, 1)",     // on a cleared line: 0
        "INSERT INTO IvDt (Id, IvHd, IvdtB, Product, Quantity, Fraction) VALUES (3, 2, NULL, 1, 3, 1)", // not cut from stock: +3
        "INSERT INTO IvDt (Id, IvHd, IvdtB, Product, Quantity, Fraction) VALUES (4, 3, 3, 1, 1.5, 1)",  // delivered later: -1.5
        // R100 has only a delivery: a negative back order.
        "INSERT INTO IvDt (Id, IvHd, IvdtB, Product, Quantity, Fraction) VALUES (5, 3, 3, 6, 1.25, 2)",
        // A100 purchase: 10 open, 4 received; a cleared order line counts nothing.
        "INSERT INTO PoDt (Id, Product, Quantity, Fraction, Clear) VALUES (1, 1, 10, 1, 'N')",
        "INSERT INTO PoDt (Id, Product, Quantity, Fraction, Clear) VALUES (2, 1, 7, 1, 'Y')",
        "INSERT INTO Mrhd (Id, MrNo) VALUES (1, 'MR1')",
        "INSERT INTO MrDt (Id, Mrhd, PoDt, Product, Quantity, Fraction) VALUES (1, 1, 1, 1, 4, 1)",
        "INSERT INTO MrDt (Id, Mrhd, PoDt, Product, Quantity, Fraction) VALUES (2, 1, 2, 1, 7, 1)",
    };
    for (const char* r : rows)
        fx.exec(r);
    config("SearchProductNo", 9);
    Dialog dlg;
    ShowActive(&dlg);
    dlg.BtSearch->click();
    const QStringList list = codes(dlg);
    auto cell = [&](const char* code, int column) { return dlg.DgSearch->CellText(list.indexOf(code), column); };
    // Column 4 is the back order, column 3 the open purchase (10 - 4 = 6), and column 2 the
    // on-hand figure, in layout 9.
    EXPECT_EQ(cell("A100", 4), "19.50 PCS");
    EXPECT_EQ(cell("R100", 4), "-2.50 KG");
    EXPECT_EQ(cell("B100", 4), ""); // no lines, no text
    EXPECT_EQ(cell("A100", 3), "6.00 PCS");
    EXPECT_EQ(cell("B100", 3), "0.00 JOB");
    // A product with no unit of fraction 1 still shows the number, followed by an empty unit name.
    EXPECT_EQ(cell("N100", 3), "0.00 "); // no small unit: its part is empty
    // Without manufacturing figures the on-hand column names the unit of fraction 1.
    EXPECT_EQ(cell("B100", 2), " JOB");
    EXPECT_EQ(cell("N100", 2), " ");
}

TEST_F(ProductSearchTest, MarkedRowsAreHandedOverInTheOrderOfTheMarksAndSurviveTheRestOfTheList)
{
    // Twelve extra products Z00–Z11 give enough rows to span several fetch packets.
    for (int i = 0; i < 12; ++i)
        fx.exec(QString("INSERT INTO Product (Id, Code, ThaiName, ProductType) VALUES (%1, 'Z%2', 'zz', 'P')")
                    .arg(100 + i)
                    .arg(i, 2, 10, QChar('0')));
    Dialog dlg;
    // The first load takes 5 rows and later fetches take 4 at a time, so marks are made before the
    // list is complete.
    dlg.QSearch->PacketRecords = 5;
    dlg.Fetch->Packet = 4;
    ShowActive(&dlg);
    dlg.Code->setFocus();
    // The typed "z" matches the Z codes by prefix, ignoring case, and Return runs the search.
    QTest::keyClicks(dlg.Code, "z");
    QTest::keyClick(dlg.Code, Qt::Key_Return);
    // The first rows are there at once; the rest follows.
    EXPECT_EQ(dlg.QSearch->RecordCount(), 5);
    EXPECT_FALSE(dlg.QSearch->FetchComplete());
    EXPECT_TRUE(dlg.DgSearch->hasFocus());
    ctrlClickRow(dlg.DgSearch, 3);
    // The search leaves row 0 current and marked, so this Ctrl-click removes its mark rather than
    // adding one.
    ctrlClickRow(dlg.DgSearch, 0); // row 0 was current and marked: unmarked now
    ctrlClickRow(dlg.DgSearch, 1);
    // The marks on rows 3 and 1 must survive the remaining rows arriving.
    QTRY_VERIFY(dlg.QSearch->FetchComplete());
    EXPECT_EQ(dlg.QSearch->RecordCount(), 12);
    EXPECT_EQ(dlg.SelectedCodes(), (QStringList{"Z03", "Z01"}));
    ctrlClickRow(dlg.DgSearch, 10);
    ctrlClickRow(dlg.DgSearch, 3);
    // Unmarking and re-marking Z03 moves it to the end of the mark order, so the result is Z01,
    // Z10, Z03, Z02.
    ctrlClickRow(dlg.DgSearch, 3); // marked again: now the last mark
    ctrlClickRow(dlg.DgSearch, 2);
    dlg.BtOk->click();
    EXPECT_EQ(dlg.result(), mrOk);
    // The result code is the current row, which is the last one clicked.
    EXPECT_EQ(dlg.ResultCode, "Z02");
    EXPECT_EQ(dlg.SelectedCodes(), (QStringList{"Z01", "Z10", "Z03", "Z02"}));

    // Nothing marked: the current row's code alone.
    Dialog one;
    ShowActive(&one);
    one.BtSearch->click();
    QTest::keyClick(one.DgSearch, Qt::Key_Down);
    // Down makes row 1 current and marked, and this Ctrl-click removes that mark as it did for row
    // 0 above. No marks remain, so Enter hands over B100 alone.
    ctrlClickRow(one.DgSearch, 1);
    QTest::keyClick(one.DgSearch, Qt::Key_Return);
    EXPECT_EQ(one.result(), mrOk);
    EXPECT_EQ(one.SelectedCodes(), QStringList{"B100"});
    // Cancelled: nothing.
    Dialog none;
    ShowActive(&none);
    // Escape from the name field cancels, and a cancelled dialog hands over no codes.
    QTest::keyClick(none.ProductName, Qt::Key_Escape);
    EXPECT_EQ(none.result(), mrCancel);
    EXPECT_EQ(none.SelectedCodes(), QStringList());
}

TEST_F(ProductSearchTest, LastSearchIsOfferedOnlyWhenConfigured)
{
    for (const char* show : {"N", "Y"}) {
        SCOPED_TRACE(show);
        config("ShowLastSearch", show);
        // Clearing the stored values lets each pass show whether the dialog stored them itself.
        dm->LastProductSearch.clear();
        dm->LastProductCodeSearch.clear();
        {
            Dialog dlg;
            ShowActive(&dlg);
            QTest::keyClicks(dlg.ProductName, "apple");
            QTest::keyClick(dlg.ProductName, Qt::Key_F1); // to the code field
            EXPECT_TRUE(dlg.Code->hasFocus());
            QTest::keyClicks(dlg.Code, "a1");
            QTest::keyClick(dlg.Code, Qt::Key_Return); // searches; the list takes the focus
        }
        EXPECT_EQ(dm->LastProductSearch, "apple");
        // The code is stored upper-cased even though "a1" was typed. Both values are stored
        // whatever the setting, and only offering them depends on it.
        EXPECT_EQ(dm->LastProductCodeSearch, "A1");
        Dialog again;
        ShowActive(&again);
        // Only "Y" prefills the fields. Either way the name field takes the focus.
        const bool offered = QString(show) == "Y";
        EXPECT_EQ(again.ProductName->text(), offered ? "apple" : "");
        EXPECT_EQ(again.Code->text(), offered ? "A1" : "");
        EXPECT_TRUE(again.ProductName->hasFocus());
    }
}

TEST_F(ProductSearchTest, PictureFileStaysInThePictureFolder)
{
    const struct {
        const char *folder, *picture, *file;
    } cases[] = {
        {"/pics", "a100.jpg", "/pics/a100.jpg"},  {"/pics/", " a100.jpg ", "/pics/a100.jpg"},
        {"/pics\\", "sub\\a.jpg", "/pics/sub/a.jpg"}, {"/pics", "a.j", ""},
        {"/pics", "../a100.jpg", ""},            {"/pics", "sub/../../x.jpg", ""},
        {"/pics", "/etc/passwd", ""},            {"/pics", "\\a100.jpg", ""},
        {"/pics", "C:\\pics\\a.jpg", ""},        {"", "a100.jpg", "a100.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(Dialog::PictureFile(c.folder, c.picture), c.file);
    }
}

TEST_F(ProductSearchTest, F12PanelShowsThePictureOfTheCurrentRow)
{
    QTemporaryDir root;
    QDir(root.path()).mkdir("pics");
    const QString pics = root.path() + "/pics";
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(pics + "/a100.jpg", "JPG"));
    ASSERT_TRUE(img.save(root.path() + "/out.jpg", "JPG")); // beside the folder, named by T100
    ASSERT_TRUE(img.save(pics + "/x.j", "JPG"));            // R100's name is too short to count
    // Padding and a trailing backslash in the setting are trimmed, which the PicturePath check
    // below confirms.
    config("PicturePath", " " + pics + "\\ ");
    Dialog dlg;
    ShowActive(&dlg);
    EXPECT_EQ(dlg.PicturePath, pics);
    dlg.BtSearch->click();
    EXPECT_FALSE(dlg.HidePanel->isVisible());
    QTest::keyClick(dlg.DgSearch, Qt::Key_F12);
    ASSERT_TRUE(dlg.HidePanel->isVisible());
    // The picture is loaded only on a change of row, so the image stays hidden right after F12.
    EXPECT_FALSE(dlg.ProductImage->isVisible()); // until the row changes
    const QStringList list = GridColumn(dlg.DgSearch, 0);
    const struct {
        const char* code;
        bool shown;
    } rows[] = {{"N100", false}, {"A100", true}, {"R100", false}, {"T100", false}, {"B100", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        dlg.DgSearch->setCurrentIndex(dlg.DgSearch->model()->index(list.indexOf(r.code), 0));
        EXPECT_EQ(dlg.ProductImage->isVisible(), r.shown);
        // The tooltip gives the full path of the shown file, and it is empty when nothing is
        // shown.
        EXPECT_EQ(dlg.ProductImage->toolTip(), r.shown ? "Files : " + pics + "/a100.jpg" : QString());
    }
    QTest::keyClick(dlg.DgSearch, Qt::Key_F12);
    EXPECT_FALSE(dlg.HidePanel->isVisible());
    EXPECT_TRUE(modal.requests.empty()); // a missing picture says nothing
}

TEST_F(ProductSearchTest, WorkOrderPreviewListsOpenOrdersWithTotals)
{
    static const char* const rows[] = {
        "INSERT INTO Customer (Id, Code, Name) VALUES (1, 'C01', 'Somchai')",
        "INSERT INTO SoHd (Id, SoNo) VALUES (1, 'SO-77')",
        "INSERT INTO WorkOrderHd (Id, WorkOrderNo, WorkDate, Customer, Product, ProductUnits, Quantity, SoHd, Clear, DelFlag)"
        " VALUES (1, 'WO-2', '2024-03-02 00:00:00', 1, 1, 12, 100, 1, 'N', 'N')",
        "INSERT INTO WorkOrderHd (Id, WorkOrderNo, WorkDate, Customer, Product, ProductUnits, Quantity, Clear, DelFlag)"
        " VALUES (2, 'WO-1', '2024-03-01 00:00:00', 1, 1, 11, NULL, NULL, 'N')",
        "INSERT INTO WorkOrderHd (Id, WorkOrderNo, WorkDate, Customer, Product, ProductUnits, Quantity, Clear, DelFlag)"
        " VALUES (3, 'WO-DONE', '2024-03-01 00:00:00', 1, 1, 11, 5, 'Y', 'N')",
        "INSERT INTO WorkOrderHd (Id, WorkOrderNo, WorkDate, Customer, Product, ProductUnits, Quantity, Clear, DelFlag)"
        " VALUES (4, 'WO-DEL', '2024-03-01 00:00:00', 1, 1, 11, 5, 'N', 'Y')",
        "INSERT INTO MFGFinishDt (Id, WorkOrderHd, Product, ProductUnits, Quantity) VALUES (1, 1, 1, 11, 30.5)",
        "INSERT INTO MFGFinishDt (Id, WorkOrderHd, Product, ProductUnits, Quantity) VALUES (2, 1, 1, 12, 1)",
        "INSERT INTO MFGFinishDt (Id, WorkOrderHd, Product, ProductUnits, Quantity) VALUES (3, 1, 6, 61, 99)",
    };
    for (const char* r : rows)
        fx.exec(r);
    config("SearchProductNo", 6);
    Dialog dlg;
    ShowActive(&dlg);
    // "apple r" matches only the start of A100's name, so the preview opens for A100.
    dlg.ProductName->setText("apple r");
    dlg.BtSearch->click();
    TFrPreviewDetailMfg* seen = nullptr;
    // The callback runs in place of the nested dialog's modal loop, and its return value becomes
    // that dialog's result.
    modal.operate([&](QDialog* d) {
        seen = qobject_cast<TFrPreviewDetailMfg*>(d);
        ShowActive(d);
        EXPECT_EQ(seen->ProductCode, "A100");
        EXPECT_EQ(seen->LbGetProdDesc->text(), QString::fromUtf8("รหัสสินค้า : A100   ชื่อสินค้า : Apple red"));
        EXPECT_EQ(GridColumn(seen->DgSearch, 1), (QStringList{"WO-1", "WO-2"}));
        EXPECT_EQ(GridColumn(seen->DgSearch, 2), (QStringList{"", "SO-77"}));
        EXPECT_EQ(GridColumn(seen->DgSearch, 5), (QStringList{"0", "1200"}));
        EXPECT_EQ(GridColumn(seen->DgSearch, 6), (QStringList{"0", "42.5"}));
        EXPECT_EQ(seen->LbSum01->text(), QString::fromUtf8("จำนวนสั่งผลิต รวม : 1,200 PCS"));
        EXPECT_EQ(seen->LbSum02->text(), QString::fromUtf8("จำนวนผลิตเสร็จ รวม : 42.5 PCS"));
        EXPECT_EQ(seen->LbSum03->text(), QString::fromUtf8("จำนวนคงค้าง รวม : 1,157.5 PCS"));
        EXPECT_FALSE(seen->BtOk->isVisible());
        EXPECT_TRUE(seen->DgSearch->hasFocus());
        QTest::keyClick(seen->DgSearch, Qt::Key_Escape);
        return seen->result();
    });
    dlg.N1->trigger();
    ASSERT_NE(seen, nullptr);
    // The global preview pointer must be reset once the preview returns.
    EXPECT_EQ(FrPreviewDetailMfg, nullptr); // freed after the preview

    // A product without orders: zero totals in its small unit.
    modal.operate([&](QDialog* d) {
        auto* p = static_cast<TFrPreviewDetailMfg*>(d);
        ShowActive(d);
        EXPECT_TRUE(p->QSearch->IsEmpty());
        EXPECT_EQ(p->LbSum03->text(), QString::fromUtf8("จำนวนคงค้าง รวม : 0 JOB"));
        return int(mrCancel);
    });
    // B100 has no work orders, so its totals are zero in its small unit.
    dlg.Code->setText("B1");
    dlg.ProductName->clear();
    dlg.BtSearch->click();
    dlg.N1->trigger();

    dlg.Code->setText("NOTHING");
    dlg.BtSearch->click();
    // An empty list has no current row, so triggering the preview gives a not-found message
    // instead of a dialog.
    dlg.N1->trigger();
    EXPECT_EQ(modal.texts().last(), QString::fromUtf8("ไม่พบข้อมูลสินค้าที่ต้องการ !!"));
}

// Enter and Esc close the preview, from its grid or its close button; it
// hands nothing back, so Enter on an order chooses nothing either.
TEST_F(ProductSearchTest, WorkOrderPreviewClosesOnEnterAndEsc)
{
    fx.exec("INSERT INTO Customer (Id, Code, Name) VALUES (1, 'C01', 'Somchai')");
    fx.exec("INSERT INTO WorkOrderHd (Id, WorkOrderNo, WorkDate, Customer, Product, ProductUnits, Quantity, Clear,"
            " DelFlag) VALUES (1, 'WO-1', '2024-03-01 00:00:00', 1, 1, 11, 5, 'N', 'N')");
    config("SearchProductNo", 6);
    Dialog dlg;
    ShowActive(&dlg);
    dlg.Code->setText("A100");
    dlg.BtSearch->click();
    const struct {
        Qt::Key key;
        bool onGrid; // else on the close button
    } cases[] = {{Qt::Key_Return, true}, {Qt::Key_Escape, true}, {Qt::Key_Return, false}, {Qt::Key_Escape, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(int(c.key)).arg(c.onGrid ? "grid" : "button").toStdString());
        // Clearing the recorded requests keeps each key's check to its own preview.
        modal.requests.clear();
        bool closed = false;
        modal.operate([&](QDialog* d) {
            auto* p = static_cast<TFrPreviewDetailMfg*>(d);
            ShowActive(p);
            EXPECT_EQ(p->QSearch->RecordCount(), 1);
            QWidget* target = c.onGrid ? static_cast<QWidget*>(p->DgSearch) : p->BtCancel;
            target->setFocus();
            QTest::keyClick(target, c.key);
            // Visibility is read inside the callback, right after the key, while the preview
            // object still exists.
            closed = !p->isVisible();
            return p->result();
        });
        dlg.N1->trigger();
        EXPECT_TRUE(closed);
        // Any message box would show up here as a second kind of request, with its text printed.
        for (const ModalRequest& r : modal.requests) // the preview itself, no message
            EXPECT_EQ(r.kind, ModalRequest::Dialog) << r.text.toStdString();
        EXPECT_EQ(FrPreviewDetailMfg, nullptr);
    }
}

TEST_F(ProductSearchTest, WorkOrderPreviewNeedsACode)
{
    // A code of blanks counts as no code. The name "No code" sorts first, so this row becomes
    // current after the search.
    fx.exec("INSERT INTO Product (Id, Code, ThaiName, ProductType) VALUES (50, '  ', 'No code', 'P')");
    config("SearchProductNo", 7);
    Dialog dlg;
    ShowActive(&dlg);
    dlg.BtSearch->click();
    ASSERT_EQ(GridColumn(dlg.DgSearch, 1).first(), "No code");
    dlg.N1->trigger();
    // Exactly one message is shown, and no preview is created.
    EXPECT_EQ(modal.texts(), QStringList{QString::fromUtf8("ไม่มีข้อมูลรหัสสินค้า !!")});
    EXPECT_EQ(FrPreviewDetailMfg, nullptr);
}

TEST_F(ProductSearchTest, TypeAndGroupAreChosenThroughTheMiscSearch)
{
    Dialog dlg;
    ShowActive(&dlg);
    modal.operate([&](QDialog* d) {
        auto* misc = static_cast<TF_SearchMisc*>(d);
        EXPECT_EQ(misc->windowTitle(), QString::fromUtf8("ค้นหา ชนิดสินค้า"));
        ShowActive(d);
        EXPECT_EQ(GridColumn(misc->ListData, 1), (QStringList{"FOOD", "TOOL"}));
        misc->ListData->setFocus();
        QTest::keyClick(misc->ListData, Qt::Key_Down);
        QTest::keyClick(misc->ListData, Qt::Key_Return);
        return misc->result();
    });
    dlg.PType->setFocus();
    // F5 in the type field opens the misc search. Down then Return picks the second row, TOOL,
    // whose id 2 is written to the data field.
    QTest::keyClick(dlg.PType, Qt::Key_F5);
    EXPECT_EQ(dlg.PType->text(), "TOOL");
    EXPECT_EQ(dlg.PTypeDesc->text(), "Tools");
    EXPECT_EQ(dlg.MData->FieldByName("PType").AsInteger(), 2);
    // The misc search dialog is kept after closing, and the group search must reuse that same
    // object.
    TF_SearchMisc* kept = F_SearchMisc;
    ASSERT_NE(kept, nullptr);
    dlg.BtSearch->click();
    // Type 2 alone narrows the list to C100.
    EXPECT_EQ(codes(dlg), QStringList{"C100"});

    modal.operate([&](QDialog* d) {
        EXPECT_EQ(d, kept); // the same dialog again
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("ค้นหา กลุ่มสินค้า"));
        ShowActive(d);
        static_cast<TF_SearchMisc*>(d)->ListData->setFocus();
        // Return on the first row picks group 3.
        QTest::keyClick(static_cast<TF_SearchMisc*>(d)->ListData, Qt::Key_Return);
        return d->result();
    });
    dlg.BtSearchPGroup->click();
    EXPECT_EQ(dlg.MData2->FieldByName("PGroup").AsInteger(), 3);
}

TEST_F(ProductSearchTest, TitleClickSortsTheLayoutsStatementAndLeavesRemarksAlone)
{
    // Renaming one product to "Zinc" puts N100 last by name, which the expected orders show.
    fx.exec("UPDATE Product SET ThaiName = 'Zinc' WHERE Id = 8");
    config("SearchProductNo", 9);
    Dialog dlg;
    ShowActive(&dlg);
    dlg.BtSearch->click();
    ClickTitle(dlg.DgSearch, 1); // name, ascending
    EXPECT_EQ(codes(dlg), (QStringList{"A100", "B100", "C100", "R100", "T100", "N100"}));
    // A second click on the same title reverses the order.
    ClickTitle(dlg.DgSearch, 1);
    EXPECT_EQ(codes(dlg), (QStringList{"N100", "T100", "R100", "C100", "B100", "A100"}));
    const QStringList sql = dlg.QSearch->SQL;
    // In layout 9, column 5 is the remark, and clicking its title must leave the query text
    // unchanged.
    ClickTitle(dlg.DgSearch, 5); // the remark column is never sorted
    EXPECT_EQ(dlg.QSearch->SQL, sql);
}
