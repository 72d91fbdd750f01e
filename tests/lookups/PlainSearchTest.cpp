/*
 * Tests search dialogs that need no product fixture: the misc lookup for one group, salesmen,
 * product units, and a set of hand-made searches that fetch their rows in packets. Each test gets
 * its own SearchFixture. SetUp resets the two shared sort states, because a title click in one
 * test would otherwise change the order the next test sees. The column helper reads trimmed cell
 * text row by row. clickTitle presses inside a header section the same way a user would.
 * insertMisc adds a Misc row and returns what fx.count gives for its Id query, which the tests
 * then use as the foreign key for departments.
 */
#include "ModalRecorder.h"
#include "SearchFixture.h"
#include "lookups/Fr_Search.h"
#include "lookups/Fr_SearchUnit.h"
#include "lookups/U_SearchMisc.h"
#include "lookups/U_SearchSalesman.h"
#include "lookups/U_SearchWareHouse.h"
#include "pos/Fr_SearchPosMachineNo.h"

#include <QHeaderView>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Trims each cell, so padded fixed-width values compare equal to plain strings.
QStringList column(const TDBGrid* g, int col)
{
    QStringList out;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        out << g->CellText(r, col).trimmed();
    return out;
}

void clickTitle(TDBGrid* g, int section)
{
    QHeaderView* h = g->horizontalHeader();
    // Clicks 5 pixels right of where the section starts and halfway down, so the press lands
    // inside that section and not on the boundary with the section before it.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
}

struct PlainSearchTest : ::testing::Test {
    SearchFixture fx;
    void SetUp() override
    {
        // Both accessors return shared objects, and assigning {} puts them back to their default,
        // empty sort field included.
        FrSearchSortState() = {};
        SearchMiscSortState() = {};
    }
    int insertMisc(const QString& group, const QString& code, const QString& desc)
    {
        fx.exec(QString("INSERT INTO Misc (GroupCode, Code, Description) VALUES ('%1', '%2', '%3')").arg(group, code, desc));
        return fx.count(QString("SELECT Id FROM Misc WHERE GroupCode = '%1' AND Code = '%2'").arg(group, code));
    }
};
} // namespace

TEST_F(PlainSearchTest, SearchMiscListsTheGroupMatchesDescriptionOrCodeAndHandsBothOver)
{
    insertMisc("CITY", "BKK", "Bangkok");
    insertMisc("CITY", "CNX", "Chiang Mai");
    insertMisc("CITY", "PKT", "Phuket bkk road");
    insertMisc("DEPARTMENT", "BKK2", "Bangkok dept");
    TF_SearchMisc dlg;
    dlg.GroupCode = "CITY";
    ShowActive(&dlg);
    // BKK2 belongs to DEPARTMENT, so only CITY's three rows show, in code order.
    EXPECT_EQ(column(dlg.ListData, 1), (QStringList{"BKK", "CNX", "PKT"})); // whole group, by code
    EXPECT_TRUE(dlg.EnterString->hasFocus());

    // "bkk" finds BKK by its code and PKT by "Phuket bkk road", so the text is matched
    // case-insensitively and also inside the description.
    QTest::keyClicks(dlg.EnterString, "bkk");
    QTest::keyClick(dlg.EnterString, Qt::Key_Return); // searches and moves into the list
    EXPECT_EQ(column(dlg.ListData, 1), (QStringList{"BKK", "PKT"}));
    EXPECT_TRUE(dlg.ListData->hasFocus());
    // Down then Return accepts the second row, PKT, and both its code and description are handed
    // over.
    QTest::keyClick(dlg.ListData, Qt::Key_Down);
    QTest::keyClick(dlg.ListData, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.ResultCode, "PKT");
    EXPECT_EQ(dlg.ResultDescription, "Phuket bkk road");
    // The query is closed once the dialog is accepted.
    EXPECT_FALSE(dlg.Query1->Active());

    // Shown again: the text is emptied and the whole group is back; Esc gives nothing.
    ShowActive(&dlg);
    EXPECT_EQ(dlg.EnterString->text(), "");
    // Query1 holds all three CITY rows again as soon as the dialog is shown.
    EXPECT_EQ(dlg.Query1->RecordCount(), 3);
    QTest::keyClick(dlg.EnterString, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), mrCancel);
    EXPECT_EQ(dlg.ResultCode, "");
}

TEST_F(PlainSearchTest, SearchMiscOkOnAnEmptyListStaysOkWithEmptyResults)
{
    insertMisc("CITY", "BKK", "Bangkok");
    TF_SearchMisc dlg;
    dlg.GroupCode = "CITY";
    ShowActive(&dlg);
    // If this text were pasted into the SQL, the OR would match every row. An empty result shows
    // it is compared as a value.
    QTest::keyClicks(dlg.EnterString, "x%' OR 'a'='a");
    QTest::keyClick(dlg.EnterString, Qt::Key_Return);
    ASSERT_TRUE(dlg.Query1->IsEmpty()); // the text is only a value
    // OK on an empty list still returns mrOk but leaves both results empty.
    dlg.Bok->click();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.ResultCode, "");
    EXPECT_EQ(dlg.ResultDescription, "");
}

TEST_F(PlainSearchTest, SearchMiscTitleSortKeepsItsOwnStateAndSkipsReference)
{
    insertMisc("CITY", "A", "Zeta");
    insertMisc("CITY", "B", "Alpha");
    TF_SearchMisc dlg;
    dlg.GroupCode = "CITY";
    // Replaces the first SQL line so the query also returns a Reference column, which is then
    // added to the grid for the title-click check.
    dlg.Query1->SQL[0] = "SELECT Id, Code, GroupCode, Description, Code AS Reference FROM Misc";
    dlg.ListData->AddColumn("Reference", 50, "ref");
    ShowActive(&dlg);
    // Ascending by description puts Alpha (B) before Zeta (A). The sort is recorded only in the
    // misc sort state.
    clickTitle(dlg.ListData, 0); // Description ascending
    EXPECT_EQ(column(dlg.ListData, 1), (QStringList{"B", "A"}));
    EXPECT_EQ(SearchMiscSortState().LastSortField, "DESCRIPTION");
    EXPECT_EQ(FrSearchSortState().LastSortField, "");
    // A second click on the same title reverses the order to A, B.
    clickTitle(dlg.ListData, 0);
    EXPECT_EQ(column(dlg.ListData, 1), (QStringList{"A", "B"}));
    const QStringList sql = dlg.Query1->SQL;
    clickTitle(dlg.ListData, 2); // Reference is never sorted
    EXPECT_EQ(dlg.Query1->SQL, sql);
    // The rewritten order stays for the next search of the same dialog.
    QTest::keyClick(dlg.EnterString, Qt::Key_Return);
    EXPECT_EQ(column(dlg.ListData, 1), (QStringList{"A", "B"}));
}

TEST_F(PlainSearchTest, SearchSalesmanListsSuspendedButNotDepartmentlessAndSortsOnTheNextSearch)
{
    const int sales = insertMisc("DEPARTMENT", "D1", "Sales");
    const int admin = insertMisc("DEPARTMENT", "D2", "Admin");
    const int city = insertMisc("CITY", "C1", "Town");
    const struct {
        const char *code, *name, *surname, *status;
        int dept;
    } rows[] = {{"S02", "Anna", "Brown", "Y", sales}, {"S01", "Chai", "Arun", "N", admin},
                {"S03", "Bee", nullptr, "Y", sales},  {"S04", "Dao", "Ek", "Y", city},
                {"X09", "Eve", "Fon", "Y", 0}};
    // A null surname is written as NULL, and a zero department also becomes NULL.
    for (const auto& r : rows)
        fx.exec(QString("INSERT INTO Salesman (Code, Name, SurName, Status, Department) VALUES ('%1', '%2', %3, '%4', %5)")
                    .arg(r.code, r.name, r.surname ? QString("'%1'").arg(r.surname) : "NULL", r.status)
                    .arg(r.dept ? QString::number(r.dept) : "NULL"));
    TF_SearchSalesman dlg;
    ShowActive(&dlg);
    EXPECT_TRUE(dlg.SName->hasFocus());
    EXPECT_FALSE(dlg.Query1->Active()); // nothing until the first search
    QTest::keyClick(dlg.SName, Qt::Key_Return);
    // S04 and X09 are left out, so only salesmen whose department is a DEPARTMENT row are listed.
    EXPECT_EQ(column(dlg.ListData, 2), (QStringList{"S01", "S02", "S03"})); // suspended S01 listed
    EXPECT_TRUE(dlg.ListData->hasFocus());

    clickTitle(dlg.ListData, 0); // by name, but only from the next search on
    EXPECT_EQ(column(dlg.ListData, 2), (QStringList{"S01", "S02", "S03"}));
    dlg.BSearch->click();
    EXPECT_EQ(column(dlg.ListData, 0), (QStringList{"Anna", "Bee", "Chai"}));
    clickTitle(dlg.ListData, 3);
    dlg.BSearch->click();
    // Title 3 sorts by department name on the next search: Admin (S01) comes before the two Sales
    // rows.
    EXPECT_EQ(column(dlg.ListData, 3), (QStringList{"Admin", "Sales", "Sales"}));

    dlg.SCode->setFocus();
    // Code "s0" and surname "r" keep S01 (Arun) and S02 (Brown). S03 has no surname and drops out.
    // The department order still holds, so Return on the first row gives S01.
    QTest::keyClicks(dlg.SCode, "s0");
    dlg.SSurname->setFocus();
    QTest::keyClicks(dlg.SSurname, "r");
    QTest::keyClick(dlg.SSurname, Qt::Key_Return);
    EXPECT_EQ(column(dlg.ListData, 2), (QStringList{"S01", "S02"}));
    QTest::keyClick(dlg.ListData, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.ResultCode, "S01");

    // Shown again: sort back to code, edits empty; OK before any search gives no code.
    ShowActive(&dlg);
    EXPECT_EQ(dlg.SCode->text(), "");
    dlg.Bok->click();
    EXPECT_EQ(dlg.ResultCode, "");
    ShowActive(&dlg);
    dlg.BSearch->click();
    // The sort is back to code after the reshow.
    EXPECT_EQ(column(dlg.ListData, 2), (QStringList{"S01", "S02", "S03"}));
    QTest::keyClick(dlg.ListData, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), mrCancel);
    EXPECT_EQ(dlg.ResultCode, "");
}

TEST_F(PlainSearchTest, SearchUnitListsTheRequestedKindsByFractionAndOkOnNoneIsCancel)
{
    // Rows for product 5 with their flags: BOX sells, EA has every flag, PACK is bought and CASE
    // is stocked.
    const char* units[] = {"('BOX', 12, 'Y', 'N', 'N', 'N', '885')", "('EA', 1, 'Y', 'Y', 'Y', 'Y', '881')",
                           "('PACK', 6, 'N', 'Y', 'N', 'N', NULL)", "('CASE', 48, 'N', 'N', 'Y', 'N', NULL)"};
    for (const char* u : units)
        fx.exec(QString("INSERT INTO ProductUnits (Product, UnitName, Fraction, SaleFlag, PurcFlag, StockUnitFlag, "
                        "SmallUnitFlag, BarCode) VALUES (5, %1").arg(QString(u).mid(1)));
    // BAG belongs to product 6, so it never appears for product 5.
    fx.exec("INSERT INTO ProductUnits (Product, UnitName, Fraction, SaleFlag) VALUES (6, 'BAG', 2, 'Y')");
    struct Case {
        bool sale, purc, stock, small;
        QStringList units;
    };
    // The flags combine with OR and rows sort by fraction. Stock plus small gives EA (1) and CASE
    // (48). Sale plus purchase gives EA (1), PACK (6) and BOX (12).
    const Case cases[] = {{true, false, false, false, {"EA", "BOX"}},
                          {false, true, false, false, {"EA", "PACK"}},
                          {false, false, true, true, {"EA", "CASE"}},
                          {true, true, false, false, {"EA", "PACK", "BOX"}}};
    TFrSearchUnit dlg;
    dlg.ProductId = 5;
    for (const Case& c : cases) {
        dlg.ForSale = c.sale;
        dlg.ForPurc = c.purc;
        dlg.ForStock = c.stock;
        dlg.ForSmall = c.small;
        ShowActive(&dlg);
        EXPECT_EQ(column(dlg.DgSearch, 0), c.units);
        dlg.hide();
    }
    // The flags from the last case are still set, so the list is EA, PACK, BOX and Down selects
    // PACK.
    ShowActive(&dlg);
    EXPECT_TRUE(dlg.DgSearch->hasFocus());
    QTest::keyClick(dlg.DgSearch, Qt::Key_Down);
    QTest::keyClick(dlg.DgSearch, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.ResultUnitName, "PACK");

    dlg.ProductId = 99;
    ShowActive(&dlg);
    // Product 99 has no units, and ResultUnitName is already empty once the dialog is shown.
    EXPECT_EQ(dlg.ResultUnitName, "");
    dlg.BtSelected->click();
    // Unlike the misc lookup, select on an empty list here is a cancel.
    EXPECT_EQ(dlg.result(), mrCancel);
    EXPECT_EQ(dlg.ResultUnitName, "");
}

TEST_F(PlainSearchTest, SearchUnitTakesEnglishCaptions)
{
    fx.config->ThaiLanguage = false;
    TFrSearchUnit dlg;
    ShowActive(&dlg);
    EXPECT_EQ(dlg.windowTitle(), "Search Product Unit");
    EXPECT_EQ(dlg.BtSelected->text(), "Choose");
    EXPECT_EQ(dlg.DgSearch->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Pack Qnty");
    QTest::keyClick(dlg.DgSearch, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), mrCancel);
}

TEST_F(PlainSearchTest, HandMadeSearchesTakeTheRestOfTheirListOnIdleTurns)
{
    const int dept = insertMisc("DEPARTMENT", "D1", "Sales");
    // Seven rows per table. Salesmen need a department so that they are listed at all.
    for (int i = 1; i <= 7; ++i) {
        const QString code = QString("K%1").arg(i);
        fx.exec(QString("INSERT INTO Salesman (Code, Name, SurName, Department) VALUES ('%1', 'n', 's', %2)").arg(code).arg(dept));
        fx.exec(QString("INSERT INTO Warehouse (Code, Name) VALUES ('%1', 'w')").arg(code));
        fx.exec(QString("INSERT INTO PosMachineNo (Location, MachineCode) VALUES ('L%1', '%1')").arg(code));
        insertMisc("CITY", code, "c");
    }
    struct Case {
        const char* name;
        std::function<QDialog*()> make;
        std::function<TQuery*(QDialog*)> query;
        std::function<void(QDialog*)> search;
        const char* field;
    };
    const Case cases[] = {
        {"salesman", [] { return new TF_SearchSalesman; },
         [](QDialog* d) { return static_cast<TF_SearchSalesman*>(d)->Query1; },
         [](QDialog* d) { static_cast<TF_SearchSalesman*>(d)->BSearchClick(d); }, "Code"},
        {"warehouse", [] { return new TF_SearchWareHouse; },
         [](QDialog* d) { return static_cast<TF_SearchWareHouse*>(d)->Query1; },
         [](QDialog* d) { static_cast<TF_SearchWareHouse*>(d)->BSearchClick(d); }, "Code"},
        {"terminal", [] { return new TFrSearchMachineNo; },
         [](QDialog* d) { return static_cast<TFrSearchMachineNo*>(d)->QMachine; },
         [](QDialog* d) { static_cast<TFrSearchMachineNo*>(d)->BtSearchClick(d); }, "MachineCode"},
        {"misc", [] {
             auto* d = new TF_SearchMisc;
             d->GroupCode = "CITY";
             return d;
         },
         [](QDialog* d) { return static_cast<TF_SearchMisc*>(d)->Query1; },
         [](QDialog* d) { static_cast<TF_SearchMisc*>(d)->RunSearch(); }, "Code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dlg(c.make());
        ShowActive(dlg.get());
        TQuery* q = c.query(dlg.get());
        // Three rows per packet means the first search stops after 3 of the 7 rows.
        q->PacketRecords = 3;
        c.search(dlg.get());
        EXPECT_EQ(q->RecordCount(), 3);
        // Waits while the event loop turns, during which the dialog fetches the remaining packets.
        // Last must then reach K7, the final row in code order.
        QTRY_VERIFY(q->FetchComplete());
        EXPECT_EQ(q->RecordCount(), 7);
        q->Last();
        EXPECT_EQ(q->FieldByName(c.field).AsString(), "K7");
    }
}
