/*
 * Tests the company bank, misc, product memo and warehouse search dialogs. Each dialog is shown
 * with ShowActive, driven with keys or button clicks, and checked through its grid and ResultCode.
 * SetUp resets the shared FrSearchSortState, so a sort left by one test does not reorder another
 * test's grid. WarehouseTest also adds a config row and warehouse rows and opens the company data
 * before each test.
 */
#include "ModalRecorder.h"
#include "SearchFixture.h"
#include "core/U_DM.h"
#include "lookups/Fr_SearchCompanyBank.h"
#include "lookups/Fr_SearchMisc.h"
#include "lookups/Fr_SearchProdMemo.h"
#include "lookups/U_SearchWareHouse.h"

#include <gtest/gtest.h>

namespace {
// Each cell is trimmed, so the tests compare codes without surrounding blanks.
QStringList column(const TDBGrid* g, int col)
{
    QStringList out;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        out << g->CellText(r, col).trimmed();
    return out;
}

struct CodeSearchTest : ::testing::Test {
    SearchFixture fx;
    void SetUp() override { FrSearchSortState() = {}; }
};
} // namespace

TEST_F(CodeSearchTest, CompanyBankByNameLeavesBlockedBanksOutWhenActiveOnly)
{
    fx.exec("INSERT INTO CompanyBank (BankCode, BankName, AccountNo, Blocked) VALUES ('K1', 'Krung Bank', '111', 'N')");
    fx.exec("INSERT INTO CompanyBank (BankCode, BankName, AccountNo, Blocked) VALUES ('K2', 'Krung Old', '222', 'Y')");
    fx.exec("INSERT INTO CompanyBank (BankCode, BankName, AccountNo) VALUES ('S1', 'Siam Bank', '333')");
    // The same steps run twice, with ActiveOnly off and then on.
    for (bool active : {false, true}) {
        TFrSearchCompanyBank dlg;
        dlg.ActiveOnly = active;
        ShowActive(&dlg);
        // The search query is not opened until the first search.
        EXPECT_FALSE(dlg.QSearch->Active()); // nothing until the first search
        // Text with a quote and OR matches no bank name, so it is used only as a search value.
        QTest::keyClicks(dlg.Code, "krung%' OR 1=1 --");
        QTest::keyClick(dlg.Code, Qt::Key_Return);
        EXPECT_TRUE(dlg.QSearch->IsEmpty()); // typed text is only ever a value
        dlg.Code->setText("Krung");
        QTest::keyClick(dlg.Code, Qt::Key_Return);
        // K2 is blocked ('Y'), so it is left out when ActiveOnly is set; S1 never matches "Krung".
        EXPECT_EQ(column(dlg.DgSearch, 0), active ? QStringList{"K1"} : (QStringList{"K1", "K2"}));
        // Return on the grid takes the current row, the first one (K1).
        QTest::keyClick(dlg.DgSearch, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), mrOk);
        EXPECT_EQ(dlg.ResultCode, "K1");
    }
}

TEST_F(CodeSearchTest, MiscListsTheGroupAtOnceAndFiltersByDescription)
{
    fx.exec("INSERT INTO Misc (GroupCode, Code, Description) VALUES ('REMARK', 'R1', 'Deliver today')");
    fx.exec("INSERT INTO Misc (GroupCode, Code, Description) VALUES ('REMARK', 'R2', 'Call first')");
    fx.exec("INSERT INTO Misc (GroupCode, Code, Description) VALUES ('DEPARTMENT', 'D1', 'Deliver dept')");
    TFrSearchMisc dlg;
    dlg.GroupCode = "REMARK";
    dlg.ResultField = "Description";
    ShowActive(&dlg);
    // The REMARK group is listed as soon as the dialog is shown, without the DEPARTMENT row.
    EXPECT_EQ(column(dlg.DgSearch, 0), (QStringList{"Call first", "Deliver today"}));
    EXPECT_TRUE(dlg.Code->hasFocus());
    QTest::keyClicks(dlg.Code, "deliver"); // typed in upper case, matched in any case
    QTest::keyClick(dlg.Code, Qt::Key_Return);
    // Only "Deliver today" matches: "Deliver dept" matches the text but belongs to another group.
    EXPECT_EQ(column(dlg.DgSearch, 1), QStringList{"R1"});
    dlg.BtOk->click();
    // ResultField is set to "Description", so the description is returned instead of the code.
    EXPECT_EQ(dlg.ResultCode, "Deliver today");
}

TEST_F(CodeSearchTest, ProdMemoMatchesCodePrefixesAndAnEmptyTextKeepsTheCondition)
{
    for (const char* c : {"B2", "A1", "A2", "CA"})
        fx.exec(QString("INSERT INTO ProductMemo (Code, MemoLine) VALUES ('%1', 'memo %1')").arg(c));
    TFrSearchProdMemo dlg;
    dlg.ResultField = "MemoLine";
    ShowActive(&dlg);
    EXPECT_FALSE(dlg.QSearch->Active());
    QTest::keyClicks(dlg.Code, "a");
    QTest::keyClick(dlg.Code, Qt::Key_Return);
    // "a" matches codes that start with A, not "CA" or "B2".
    EXPECT_EQ(column(dlg.DgSearch, 0), (QStringList{"A1", "A2"}));
    dlg.Code->clear();
    dlg.BtSearch->click();
    // Searching with empty text keeps the previous condition, so the list stays A1 and A2.
    EXPECT_EQ(column(dlg.DgSearch, 0), (QStringList{"A1", "A2"}));
    // Moves to A2, so Return returns its MemoLine.
    dlg.QSearch->Next();
    QTest::keyClick(dlg.DgSearch, Qt::Key_Return);
    EXPECT_EQ(dlg.ResultCode, "memo A2");
}

namespace {
struct WarehouseTest : CodeSearchTest {
    TDM* dm = nullptr; // owned by fx
    void SetUp() override
    {
        // With CheckUserWarehouseFlag set to 'Y', an active-only list shows only the user's
        // warehouses.
        fx.exec("INSERT INTO Config (RunYear, CheckUserWarehouseFlag) VALUES (2024, 'Y')");
        const char* rows[] = {"('W1', 'Main store', 'N', 'N')", "('W2', 'Old store', 'N', 'Y')",
                              "('L1', 'Shelf A', 'Y', NULL)", "('W3', 'Back store', NULL, NULL)"};
        for (const char* r : rows)
            fx.exec(QString("INSERT INTO Warehouse (Code, Name, IsLocation, Blocked) VALUES %1").arg(r));
        dm = fx.openCompany();
    }
    // Builds a new dialog for each call and sets ActiveOnly, LocationMode and the start text
    // before showing it. Returns the codes in column 0.
    QStringList codes(bool active, int mode, const QString& text = QString())
    {
        TF_SearchWareHouse dlg;
        dlg.ActiveOnly = active;
        dlg.LocationMode = mode;
        dlg.SearchText->setText(text);
        ShowActive(&dlg);
        return column(dlg.DisplayGrid, 0);
    }
};
} // namespace

TEST_F(WarehouseTest, FiltersByBlockedLocationModeTextAndTheUsersWarehouses)
{
    const int w1 = fx.count("SELECT Id FROM Warehouse WHERE Code = 'W1'");
    const int l1 = fx.count("SELECT Id FROM Warehouse WHERE Code = 'L1'");
    const int w2 = fx.count("SELECT Id FROM Warehouse WHERE Code = 'W2'");
    // User 7 gets W1, L1 and W2; W3 belongs only to user 8.
    fx.config->UserId = 7;
    for (int id : {w1, l1, w2})
        fx.exec(QString("INSERT INTO UserWarehouse (UserName, Warehouse) VALUES (7, %1)").arg(id));
    fx.exec("INSERT INTO UserWarehouse (UserName, Warehouse) VALUES (8, (SELECT Id FROM Warehouse WHERE Code = 'W3'))");

    EXPECT_EQ(codes(false, 0), (QStringList{"L1", "W1", "W2", "W3"}));
    // Mode 1 leaves out locations, and W3's NULL flag counts as not a location. Mode 2 keeps only
    // locations.
    EXPECT_EQ(codes(false, 1), (QStringList{"W1", "W2", "W3"}));
    EXPECT_EQ(codes(false, 2), QStringList{"L1"});
    // Blanks around the text are ignored: all three "store" names match.
    EXPECT_EQ(codes(false, 0, " store "), (QStringList{"W1", "W2", "W3"}));
    // The search matches code or name in any case: "L1" by its code, W2 by "Old store".
    EXPECT_EQ(codes(false, 0, "L"), (QStringList{"L1", "W2"})); // code or name
    // ActiveOnly drops the blocked W2 and W3, which is not user 7's; L1's NULL Blocked counts as
    // not blocked.
    EXPECT_EQ(codes(true, 0), (QStringList{"L1", "W1"}));       // user 7's, not blocked
    dm->QConfig->Edit();
    dm->QConfig->FieldByName("CheckUserWarehouseFlag").setAsString("N");
    dm->QConfig->Post();
    // Turning the flag off drops the user filter: in mode 1, W1 and W3 remain, while W2 is blocked
    // and L1 is a location.
    EXPECT_EQ(codes(true, 1), (QStringList{"W1", "W3"}));
}

TEST_F(WarehouseTest, EnterChoosesEscCancelsAndAnEmptyListGivesNoCode)
{
    TF_SearchWareHouse dlg;
    ShowActive(&dlg);
    EXPECT_TRUE(dlg.DisplayGrid->hasFocus());
    // The list starts at L1, so Down moves to W1.
    QTest::keyClick(dlg.DisplayGrid, Qt::Key_Down);
    QTest::keyClick(dlg.DisplayGrid, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.ResultCode, "W1");

    TF_SearchWareHouse none;
    none.SearchText->setText("nothing");
    ShowActive(&none);
    // OK on an empty list still gives mrOk, with no code.
    none.Bok->click();
    EXPECT_EQ(none.result(), mrOk);
    EXPECT_EQ(none.ResultCode, "");

    TF_SearchWareHouse esc;
    ShowActive(&esc);
    // Escape cancels and leaves ResultCode empty.
    QTest::keyClick(esc.DisplayGrid, Qt::Key_Escape);
    EXPECT_EQ(esc.result(), mrCancel);
    EXPECT_EQ(esc.ResultCode, "");
}
