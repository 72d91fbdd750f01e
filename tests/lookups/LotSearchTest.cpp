/*
 * Tests the lot lookup dialog against four seeded lots: the date condition with its expiry date,
 * code and description matching, ordering by column title, what OK and Esc hand back, and the
 * for-sale descendant that lists only lots linked to a product. SetUp adds the lots, one material
 * receipt with two detail rows and two finished-goods rows on top of the base fixture. The search
 * helper always sets the condition, then the date, then clicks search, so the date it passes is in
 * place when the search runs.
 */
#include "ProductSearchFixture.h"
#include "lookups/Fr_SearchLotNo.h"

namespace {
// Four lots: two that expire around the test's date, one that never expires
// and an old one. Product 1 received lot 1 and produced lots 1 and 2; product 6
// received lot 4.
struct LotSearchTest : ProductSearchTest {
    void SetUp() override
    {
        // The base fixture's setup must run first because the inserts below go through its fx.
        ProductSearchTest::SetUp();
        static const char* const rows[] = {
            "INSERT INTO LotNo (Id, Code, Description, HasExpired, ExpiredDate) VALUES (1, 'L01', 'Lot one', 'Y', '2024-05-10 00:00:00')",
            "INSERT INTO LotNo (Id, Code, Description, HasExpired, ExpiredDate) VALUES (2, 'L02', 'Lot two', 'Y', '2024-06-01 00:00:00')",
            "INSERT INTO LotNo (Id, Code, Description, HasExpired, ExpiredDate) VALUES (3, 'L03', NULL, 'N', '2020-01-01 00:00:00')",
            "INSERT INTO LotNo (Id, Code, Description, HasExpired, ExpiredDate) VALUES (4, 'L04', 'Old lot', 'Y', '2024-01-01 00:00:00')",
            "INSERT INTO Mrhd (Id, MrNo) VALUES (1, 'MR1')",
            "INSERT INTO MrDt (Id, Mrhd, Product, LotNo, Quantity, Fraction) VALUES (1, 1, 1, 1, 5, 1)",
            "INSERT INTO MrDt (Id, Mrhd, Product, LotNo, Quantity, Fraction) VALUES (2, 1, 6, 4, 5, 1)",
            "INSERT INTO MFGFinishDt (Id, WorkOrderHd, Product, LotNo, Quantity) VALUES (1, 1, 1, 1, 2)",
            "INSERT INTO MFGFinishDt (Id, WorkOrderHd, Product, LotNo, Quantity) VALUES (2, 1, 1, 2, 2)",
        };
        for (const char* r : rows)
            fx.exec(r);
    }
    // Returns column 0 of the grid, the lot codes. The date defaults to empty, which only matters
    // for conditions that use it.
    static QStringList search(TFrSearchLotNo& dlg, int condition, const QString& date = QString())
    {
        dlg.DateCondition->setCurrentIndex(condition);
        dlg.ExpiredDate->setText(date);
        dlg.BSearch->click();
        return GridColumn(dlg.DgSearch, 0);
    }
};
} // namespace

TEST_F(LotSearchTest, ExpiryConditionIsABoundDateThatNeverExpiringLotsPass)
{
    TFrSearchLotNo dlg;
    ShowActive(&dlg);
    EXPECT_EQ(dlg.DateCondition->currentText(), "-");
    EXPECT_FALSE(dlg.ExpiredDate->isEnabled());
    EXPECT_TRUE(dlg.Code->hasFocus());
    // By the expected lists, condition 0 keeps lots expiring on or before the date, 1 only on it
    // and 2 on or after it. L03 has HasExpired 'N', so it passes every condition even though its
    // date of 2020 is older than the rest.
    const struct {
        int condition;
        const char* date;
        QStringList lots;
    } cases[] = {
        {3, "10/05/2024", {"L01", "L02", "L03", "L04"}}, // "-": the date is ignored
        {0, "10/05/2024", {"L01", "L03", "L04"}},
        {1, "10/05/2024", {"L01", "L03"}},
        {2, "10/05/2024", {"L01", "L02", "L03"}},
        {2, "02/06/2024", {"L03"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(search(dlg, c.condition, c.date), c.lots);
        // The date edit is enabled for conditions 0 to 2 and disabled for "-".
        EXPECT_EQ(dlg.ExpiredDate->isEnabled(), c.condition < 3);
    }
    // A date that is not one is refused and the list stays.
    EXPECT_EQ(search(dlg, 0, "31/02/2024"), (QStringList{"L03"}));
    EXPECT_EQ(modal.texts(), QStringList{QString::fromUtf8("วันที่ไม่ถูกต้อง : 31/02/2024")});
}

TEST_F(LotSearchTest, CodeAndDescriptionArePrefixesAndTheTitleSetsTheNextOrder)
{
    TFrSearchLotNo dlg;
    ShowActive(&dlg);
    // The lowercase "l0" still finds the uppercase codes. Enter in Code searches and moves focus
    // into the grid.
    QTest::keyClicks(dlg.Code, "l0");
    QTest::keyClick(dlg.Code, Qt::Key_Return);
    EXPECT_EQ(GridColumn(dlg.DgSearch, 0), (QStringList{"L01", "L02", "L03", "L04"}));
    EXPECT_TRUE(dlg.DgSearch->hasFocus());
    dlg.Description->setText("lot");
    // Title 2 sets LotSortIndex to 3 but leaves the current rows as they are.
    ClickTitle(dlg.DgSearch, 2); // the order changes only with the next search
    EXPECT_EQ(LotSortIndex, 3);
    EXPECT_EQ(GridColumn(dlg.DgSearch, 0), (QStringList{"L01", "L02", "L03", "L04"}));
    // Clearing the description brings back L03, whose description is NULL. The new order follows
    // expiry date: L03 (2020), L04 (January), L01 (May), L02 (June).
    dlg.Description->clear();
    dlg.BSearch->click();
    EXPECT_EQ(GridColumn(dlg.DgSearch, 0), (QStringList{"L03", "L04", "L01", "L02"}));
    // "lot " with its space matches "Lot one" and "Lot two" but not "Old lot", so description
    // matching is by prefix and keeps the trailing space.
    dlg.Description->setText("lot ");
    dlg.BSearch->click();
    EXPECT_EQ(GridColumn(dlg.DgSearch, 0), (QStringList{"L01", "L02"}));
    // Down moves to the second row, so Return accepts L02 with id 2.
    QTest::keyClick(dlg.DgSearch, Qt::Key_Down);
    QTest::keyClick(dlg.DgSearch, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.ResultLotId, 2);
    EXPECT_EQ(dlg.ResultLotCode, "L02");
    EXPECT_FALSE(dlg.QSearch->Active());

    // Shown again: code order, empty edits; OK on an empty list gives no code and keeps the id.
    ShowActive(&dlg);
    // Showing the dialog again puts the order back to code (index 1) and empties the edits.
    EXPECT_EQ(LotSortIndex, 1);
    EXPECT_EQ(dlg.Description->text(), "");
    dlg.Code->setText("X");
    dlg.BSearch->click();
    // No lot starts with "X", so OK gives mrOk with an empty code while ResultLotId keeps the 2
    // from the earlier pick.
    dlg.BtSelect->click();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.ResultLotCode, "");
    EXPECT_EQ(dlg.ResultLotId, 2);
    ShowActive(&dlg);
    dlg.BSearch->click();
    QTest::keyClick(dlg.DgSearch, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), mrCancel);
    EXPECT_EQ(dlg.ResultLotCode, "");
}

TEST_F(LotSearchTest, ForSaleListsTheLotsReceivedOrProducedForTheProductOnce)
{
    const struct {
        int product;
        int condition;
        QStringList lots;
    } cases[] = {{1, 3, {"L01", "L02"}}, {6, 3, {"L04"}}, {4, 3, {}}, {1, 2, {"L01", "L02"}}, {6, 2, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        TFrSearchLotNoIV dlg;
        dlg.ProductId = c.product;
        ShowActive(&dlg);
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("ค้นหารหัส Lot สำหรับขาย"));
        dlg.DateCondition->setCurrentIndex(c.condition);
        dlg.ExpiredDate->setText("10/05/2024");
        dlg.Code->setFocus();
        QTest::keyClick(dlg.Code, Qt::Key_Return); // Enter runs the search of the descendant
        EXPECT_EQ(GridColumn(dlg.DgSearch, 0), c.lots);
    }
}
