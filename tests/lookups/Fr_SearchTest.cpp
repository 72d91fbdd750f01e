/*
 * Tests the bill search dialog through a small subclass that reads the PosHd table. The fixture
 * seeds three bills and clears the shared sort state before each test. The tests cover choosing a
 * row by key or button, refusing a cancelled bill with its reason, row colours from the first
 * status column, sorting by clicking a column title, the Shift+Ctrl right-click purge, and a list
 * that arrives in packets while the dialog stays usable.
 */
#include "lookups/Fr_Search.h"
#include "ModalRecorder.h"
#include "SearchFixture.h"
#include "platform/KogError.h"
#include "platform/ui/TColor.h"

#include <QHeaderView>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// A bill search as the sale form makes it from the base.
struct BillSearch : TFrSearch {
    // Counts the query's AfterOpen calls, so a test can tell whether a title click opened the
    // query again.
    int opens = 0;
    explicit BillSearch(const QString& where = QString())
    {
        QSearch->DatabaseName = "DMDATA";
        // The ORDER BY clause is kept as the third SQL line because the sort tests expect
        // SQL.at(2) to be replaced by "Order By n". An empty where adds nothing after FROM, so
        // every bill is listed.
        QSearch->SQL = {"SELECT Id, PosNo, DelFlag, DelRemark, Remark, Total", "FROM PosHd " + where,
                        "ORDER BY PosNo"};
        QSearch->AfterOpen = [this](TDataSet&) { ++opens; };
        // PosNo is the field whose value the tests later find in ResultCode, for example "B002".
        KeyField = "PosNo";
    }
    // Reads the cells the grid shows, row by row from its model, so order checks compare what is
    // displayed and not only the data set.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 0; r < DgSearch->model()->rowCount(); ++r)
            out << DgSearch->CellText(r, col).trimmed();
        return out;
    }
    void clickTitle(int section)
    {
        QHeaderView* h = DgSearch->horizontalHeader();
        // Clicks 5 pixels inside the section's left edge at half the header height, so the click
        // lands on the title and not on the boundary between sections.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
    }
    QPoint rowPoint(int row) const
    {
        // Column 1 is PosNo, so the point lies on a visible cell of the row.
        return DgSearch->visualRect(DgSearch->model()->index(row, 1)).center();
    }
};

struct FrSearchTest : ::testing::Test {
    SearchFixture fx;
    void SetUp() override
    {
        // The sort direction outlives a dialog, as SortAlternationGoesOnInAnotherDialog shows, so
        // without this reset one test's title clicks would change the direction of the next test's
        // first click.
        FrSearchSortState() = {};
        // Bills are inserted out of PosNo order, and their totals give the order B001, B003, B002,
        // which differs from PosNo order. Only B001 is cancelled, and it carries the reason that
        // the refusal shows.
        fx.exec("INSERT INTO PosHd (PosNo, DelFlag, DelRemark, Remark, Total) VALUES ('B002', 'N', '', 'x', 30)");
        fx.exec("INSERT INTO PosHd (PosNo, DelFlag, DelRemark, Remark, Total) VALUES ('B001', 'Y', 'wrong price', 'y', 10)");
        fx.exec("INSERT INTO PosHd (PosNo, DelFlag, DelRemark, Remark, Total) VALUES ('B003', 'N', '', 'z', 20)");
    }
    // fx.count returns the single value the query selects, which here is the bill's Id and not a
    // count.
    int idOf(const QString& no) { return fx.count("SELECT Id FROM PosHd WHERE PosNo = '" + no + "'"); }
    // Bills C001..Cn after the three above: every tenth cancelled, totals falling from 999.
    QStringList moreBills(int n)
    {
        QStringList nos;
        // The inserts share one transaction and are committed together before the dialog reads
        // them.
        fx.db->StartTransaction();
        for (int i = 1; i <= n; ++i) {
            // Pads i to three digits, so i = 7 gives "C007".
            nos << QString("C%1").arg(i, 3, 10, QChar('0'));
            // Each bill whose number is a multiple of ten gets 'Y' and so is cancelled, for
            // example C010. Totals fall from 999 (C001) downward and stay above the B bills' 30,
            // so ordering by Total puts the B bills first and the C bills in reverse.
            fx.exec(QString("INSERT INTO PosHd (PosNo, DelFlag, DelRemark, Remark, Total) VALUES ('%1', '%2', '', 'r', %3)")
                        .arg(nos.last(), i % 10 ? "N" : "Y")
                        .arg(1000 - i));
        }
        fx.db->Commit();
        return nos;
    }
};
} // namespace

TEST_F(FrSearchTest, OkOnAnEmptyListClosesWithCancel)
{
    // Way 0 uses the OK button and way 1 uses Enter in the grid, and both must end the same way.
    for (int way = 0; way < 2; ++way) {
        BillSearch dlg("WHERE PosNo = 'none'");
        ShowActive(&dlg);
        dlg.BtSearch->click();
        ASSERT_TRUE(dlg.QSearch->IsEmpty());
        // A leftover code lets the test prove that OK on an empty list clears ResultCode.
        dlg.ResultCode = "stale";
        if (way == 0) {
            dlg.BtOk->click();
        } else {
            dlg.DgSearch->setFocus();
            QTest::keyClick(dlg.DgSearch, Qt::Key_Return);
        }
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), mrCancel);
        EXPECT_EQ(dlg.ResultCode, "");
    }
}

TEST_F(FrSearchTest, KeysSearchChooseAndRefuseACancelledBillWithItsReason)
{
    BillSearch dlg;
    ShowActive(&dlg);
    EXPECT_TRUE(dlg.Code->hasFocus());
    EXPECT_FALSE(dlg.QSearch->Active());
    // The data set stays closed until the first search. Enter in Code runs the search and moves
    // the focus to the grid, whose first row is B001 by PosNo.
    QTest::keyClick(dlg.Code, Qt::Key_Return); // searches
    ASSERT_EQ(dlg.QSearch->RecordCount(), 3);
    EXPECT_TRUE(dlg.DgSearch->hasFocus());
    EXPECT_EQ(dlg.QSearch->FieldByName("PosNo").AsString(), "B001");

    // The recorder captures the message boxes shown from here on, so the refusals can be read back
    // without blocking the test.
    ModalRecorder rec;
    QTest::keyClick(dlg.DgSearch, Qt::Key_Return); // B001 is cancelled
    EXPECT_EQ(rec.texts(), (QStringList{"Document Was Deleted", "Reason for the cancellation: wrong price"}));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ResultCode, "");

    dlg.Code->setFocus();
    // Down in Code only moves the focus to the grid. The next Down in the grid moves the current
    // record.
    QTest::keyClick(dlg.Code, Qt::Key_Down);
    EXPECT_TRUE(dlg.DgSearch->hasFocus());
    QTest::keyClick(dlg.DgSearch, Qt::Key_Down); // the grid moves the data set
    EXPECT_EQ(dlg.QSearch->FieldByName("PosNo").AsString(), "B002");
    QTest::keyClick(dlg.DgSearch, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.ResultCode, "B002");
}

TEST_F(FrSearchTest, EscCancelsAndThaiUsersGetTheThaiRefusal)
{
    // Thai is switched on before the dialog is made, and the dialog's button caption then appears
    // in Thai.
    fx.config->ThaiLanguage = true;
    BillSearch dlg;
    ShowActive(&dlg);
    EXPECT_EQ(dlg.BtOk->text(), QString::fromUtf8("เลือก"));
    QTest::keyClick(dlg.Code, Qt::Key_Return);
    ModalRecorder rec;
    dlg.BtOk->click();
    // Only the first refusal text is compared, in Thai.
    EXPECT_EQ(rec.texts().value(0), QString::fromUtf8("เอกสารถูกยกเลิกแล้ว"));
    QTest::keyClick(dlg.DgSearch, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), mrCancel);
}

TEST_F(FrSearchTest, RowColoursFollowTheFirstStatusFieldPresent)
{
    // I1 is cleared and not cancelled, while I2 is cancelled.
    fx.exec("INSERT INTO IvHd (IvNo, Clear, DelFlag) VALUES ('I1', 'Y', 'N')");
    fx.exec("INSERT INTO IvHd (IvNo, Clear, DelFlag) VALUES ('I2', 'Y', 'Y')");
    TFrSearch dlg;
    dlg.QSearch->DatabaseName = "DMDATA";
    dlg.QSearch->SQL = {"SELECT IvNo, Clear, DelFlag FROM IvHd ORDER BY IvNo"};
    dlg.BtSearchClick(&dlg);
    auto bg = [&](int row) { return dlg.DgSearch->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>(); };
    // When DelFlag is among the selected columns, I1's Clear 'Y' is ignored.
    EXPECT_EQ(bg(0), ToQColor(clWindowText)); // current row, Clear ignored under DelFlag
    EXPECT_EQ(bg(1), ToQColor(clRed));
    // Without DelFlag, Clear becomes the first status field and 'Y' colours the row blue.
    dlg.QSearch->SQL = {"SELECT IvNo, Clear FROM IvHd ORDER BY IvNo"};
    dlg.BtSearchClick(&dlg);
    EXPECT_EQ(bg(0), ToQColor(clBlue));
    dlg.QSearch->SQL = {"SELECT IvNo FROM IvHd ORDER BY IvNo"};
    dlg.BtSearchClick(&dlg);
    // Without any status column, the rows get no background at all.
    EXPECT_FALSE(dlg.DgSearch->model()->index(1, 0).data(Qt::BackgroundRole).isValid());
}

TEST_F(FrSearchTest, TitleClicksAlternateAndSkipMemoAndRemarkColumns)
{
    BillSearch dlg;
    ShowActive(&dlg);
    dlg.BtSearch->click();
    // Section 5 is Total, and the SQL line numbers columns from one, so it becomes "Order By 6".
    dlg.clickTitle(5); // Total: 10, 20, 30
    EXPECT_EQ(dlg.column(1), (QStringList{"B001", "B003", "B002"}));
    EXPECT_EQ(dlg.QSearch->SQL.at(2), "Order By 6");
    // A second click on the same title sorts descending, and a third click sorts ascending again.
    dlg.clickTitle(5);
    EXPECT_EQ(dlg.column(1), (QStringList{"B002", "B003", "B001"}));
    EXPECT_EQ(dlg.QSearch->SQL.at(2), "Order By 6 Desc");
    dlg.clickTitle(5);
    EXPECT_EQ(dlg.column(1), (QStringList{"B001", "B003", "B002"}));

    const int opens = dlg.opens;
    // Neither the Remark column nor a memo column sorts. The query is not reopened and the last
    // sort line stays as it was.
    dlg.clickTitle(4); // Remark
    dlg.QSearch->FieldByName("PosNo").DataType = TFieldType::ftMemo;
    dlg.clickTitle(1);
    EXPECT_EQ(dlg.opens, opens);
    EXPECT_EQ(dlg.QSearch->SQL.at(2), "Order By 6");

    // Without an ORDER BY line the query simply runs again.
    BillSearch plain;
    // This query has no third line, so a title click reopens the query unchanged.
    plain.QSearch->SQL = {"SELECT Id, PosNo FROM PosHd"};
    ShowActive(&plain);
    plain.BtSearch->click();
    const int before = plain.opens;
    plain.clickTitle(1);
    EXPECT_EQ(plain.opens, before + 1);
    EXPECT_EQ(plain.QSearch->SQL, QStringList{"SELECT Id, PosNo FROM PosHd"});
}

TEST_F(FrSearchTest, SortAlternationGoesOnInAnotherDialog)
{
    {
        BillSearch first;
        ShowActive(&first);
        first.BtSearch->click();
        first.clickTitle(5);
        // The first dialog is destroyed after leaving Total descending. The second dialog's clicks
        // then continue from that state, ascending first and then descending.
        first.clickTitle(5); // descending
    }
    BillSearch second;
    ShowActive(&second);
    second.BtSearch->click();
    second.clickTitle(5);
    EXPECT_EQ(second.column(1), (QStringList{"B001", "B003", "B002"}));
    second.clickTitle(5);
    EXPECT_EQ(second.column(1), (QStringList{"B002", "B003", "B001"}));
}

TEST_F(FrSearchTest, PurgeGestureNeedsTheRightAndRemovesTheWholeBill)
{
    const int cancelled = idOf("B001");
    const int kept = idOf("B002");
    // Both bills get two detail rows and one slip of type 1. The cancelled bill also gets a slip
    // of type 2, which must survive the purge.
    for (int id : {cancelled, kept}) {
        fx.exec(QString("INSERT INTO PosDt (PosHd, PosRecNo) VALUES (%1, 1)").arg(id));
        fx.exec(QString("INSERT INTO PosDt (PosHd, PosRecNo) VALUES (%1, 2)").arg(id));
        fx.exec(QString("INSERT INTO creditcardinfo (RcptType, RcptDocId) VALUES (1, %1)").arg(id));
    }
    fx.exec(QString("INSERT INTO creditcardinfo (RcptType, RcptDocId) VALUES (2, %1)").arg(cancelled));

    BillSearch dlg;
    // The table name is given in lower case with spaces, and the purge still works on PosHd.
    dlg.PurgeTable = " poshd ";
    ShowActive(&dlg);
    dlg.BtSearch->click();
    const auto gesture = Qt::ShiftModifier | Qt::ControlModifier;
    auto rowCount = [&] { return fx.count("SELECT COUNT(*) FROM PosHd"); };

    ModalRecorder rec;
    // Without the delete right nothing is asked or deleted.
    QTest::mouseClick(dlg.DgSearch->viewport(), Qt::RightButton, gesture, dlg.rowPoint(0));
    EXPECT_TRUE(rec.requests.empty());
    fx.config->RightDelete = true;
    // Alt held, the left button, a bill not cancelled, or one No: nothing.
    QTest::mouseClick(dlg.DgSearch->viewport(), Qt::RightButton, gesture | Qt::AltModifier, dlg.rowPoint(0));
    QTest::mouseClick(dlg.DgSearch->viewport(), Qt::LeftButton, gesture, dlg.rowPoint(0));
    QTest::mouseClick(dlg.DgSearch->viewport(), Qt::RightButton, gesture, dlg.rowPoint(1));
    EXPECT_TRUE(rec.requests.empty());
    // Answers are used in order. Yes to the first confirmation and No to the second leaves the
    // bill in place.
    rec.answer(mrYes);
    rec.answer(mrNo);
    QTest::mouseClick(dlg.DgSearch->viewport(), Qt::RightButton, gesture, dlg.rowPoint(0));
    EXPECT_EQ(rec.texts(), (QStringList{"Confirm Delete #1/2 ?", "Confirm Delete #2/2 ?"}));
    EXPECT_EQ(rec.requests[0].background, ToQColor(clBlue));
    EXPECT_EQ(rowCount(), 3);

    rec.answer(mrYes);
    rec.answer(mrYes);
    QTest::mouseClick(dlg.DgSearch->viewport(), Qt::RightButton, gesture, dlg.rowPoint(0));
    // Two Yes answers remove the header, its PosDt rows and its type-1 slips, and the grid is
    // refreshed without the bill.
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(fx.count(QString("SELECT COUNT(*) FROM PosDt WHERE PosHd = %1").arg(cancelled)), 0);
    EXPECT_EQ(fx.count(QString("SELECT COUNT(*) FROM creditcardinfo WHERE RcptType = 1 AND RcptDocId = %1").arg(cancelled)), 0);
    EXPECT_EQ(fx.count(QString("SELECT COUNT(*) FROM PosDt WHERE PosHd = %1").arg(kept)), 2);
    // The remaining two slips are B002's type-1 slip and B001's type-2 slip.
    EXPECT_EQ(fx.count("SELECT COUNT(*) FROM creditcardinfo"), 2); // the other bill's and a non-cash slip
    EXPECT_EQ(dlg.column(1), (QStringList{"B002", "B003"}));
}

TEST_F(FrSearchTest, PurgeOfAnInvoiceTakesItsShippingRowsAndOtherTablesAreRefused)
{
    fx.config->RightDelete = true;
    fx.exec("INSERT INTO IvHd (IvNo, DelFlag) VALUES ('I1', 'Y')");
    const int iv = fx.count("SELECT Id FROM IvHd WHERE IvNo = 'I1'");
    fx.exec(QString("INSERT INTO IvShip (IvHd) VALUES (%1)").arg(iv));
    // The two refused names come first, so the final counts check what the accepted " ivhd " case
    // deleted.
    for (const char* table : {"Customer", "", " ivhd "}) {
        SCOPED_TRACE(table);
        TFrSearch dlg;
        dlg.PurgeTable = table;
        dlg.QSearch->DatabaseName = "DMDATA";
        dlg.QSearch->SQL = {"SELECT Id, IvNo, DelFlag FROM IvHd ORDER BY IvNo"};
        ShowActive(&dlg);
        dlg.BtSearchClick(&dlg);
        ModalRecorder rec;
        rec.answer(mrYes);
        rec.answer(mrYes);
        const QPoint p = dlg.DgSearch->visualRect(dlg.DgSearch->model()->index(0, 0)).center();
        // Only the accepted case goes through a real click. The refused cases call
        // DgSearchMouseDown directly so that the KogError reaches the try block here.
        if (QString(table).trimmed().toUpper() == "IVHD") {
            QTest::mouseClick(dlg.DgSearch->viewport(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, p);
            continue;
        }
        // Any other table is an error for the application's handler, raised before anything is asked.
        try {
            dlg.DgSearchMouseDown(dlg.DgSearch, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, p);
            ADD_FAILURE() << "no error";
        } catch (const KogError& e) {
            EXPECT_TRUE(e.message().contains("only PosHd, IvHd and SoHd")) << e.message().toStdString();
        }
        EXPECT_TRUE(rec.requests.empty());
        EXPECT_EQ(fx.count("SELECT COUNT(*) FROM IvHd"), 1);
    }
    // The purge removed the invoice and its IvShip row.
    EXPECT_EQ(fx.count("SELECT COUNT(*) FROM IvHd"), 0);
    EXPECT_EQ(fx.count("SELECT COUNT(*) FROM IvShip"), 0);
}

TEST_F(FrSearchTest, FirstRowsShowAtOnceAndTheRestArrivesWithItsColours)
{
    // Thirty more bills than the first batch make sure some rows arrive later.
    const int n = TGridPacketFetch::FirstRows + 30;
    const QStringList more = moreBills(n);
    BillSearch dlg;
    ShowActive(&dlg);
    dlg.Fetch->Packet = 7;
    dlg.BtSearch->click();
    // Right after the search, only the first batch is in the grid and the data set is not yet
    // complete.
    EXPECT_EQ(dlg.DgSearch->model()->rowCount(), TGridPacketFetch::FirstRows);
    EXPECT_FALSE(dlg.QSearch->FetchComplete());
    EXPECT_TRUE(dlg.DgSearch->hasFocus());
    // QTRY_VERIFY runs the event loop until the rest of the rows have arrived.
    QTRY_VERIFY(dlg.QSearch->FetchComplete());
    EXPECT_EQ(dlg.column(1), QStringList({"B001", "B002", "B003"}) + more);
    EXPECT_EQ(dlg.DgSearch->currentIndex().row(), 0); // the packets left the current row alone
    // A cancelled bill of a later packet is red like those of the first.
    const int last = n - n % 10;
    const QModelIndex late = dlg.DgSearch->model()->index(3 + last - 1, 1);
    ASSERT_EQ(late.data().toString(), more.at(last - 1));
    EXPECT_EQ(late.data(Qt::BackgroundRole).value<QColor>(), ToQColor(clRed));
}

TEST_F(FrSearchTest, ARowChosenBeforeTheListIsInIsTheOneHandedBack)
{
    moreBills(40);
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "choose button");
        BillSearch dlg;
        ShowActive(&dlg);
        // With 5 records per packet and Fetch->Packet set to 1, only five rows are loaded after
        // the search.
        dlg.QSearch->PacketRecords = 5;
        dlg.Fetch->Packet = 1;
        dlg.BtSearch->click();
        ASSERT_EQ(dlg.QSearch->RecordCount(), 5);
        // Four steps down from B001 pass B002, B003 and C001 and stop on C002, the last loaded
        // row.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(dlg.DgSearch, Qt::Key_Down);
        if (enter)
            QTest::keyClick(dlg.DgSearch, Qt::Key_Return);
        else
            dlg.BtOk->click();
        EXPECT_EQ(dlg.result(), mrOk);
        EXPECT_EQ(dlg.ResultCode, "C002");
        // The closed list lets its statement go and keeps the chosen row.
        EXPECT_TRUE(dlg.QSearch->FetchComplete());
        // 43 is 3 + 40 bills. Fewer records means loading stopped when the dialog closed, instead
        // of fetching everything.
        EXPECT_LT(dlg.QSearch->RecordCount(), 43);
        EXPECT_EQ(dlg.QSearch->FieldByName("PosNo").AsString(), "C002");
    }
    // A cancelled bill is refused while the list is still arriving, which goes on.
    BillSearch dlg;
    ShowActive(&dlg);
    dlg.QSearch->PacketRecords = 5;
    dlg.Fetch->Packet = 5;
    dlg.BtSearch->click();
    ModalRecorder rec;
    // B001 is refused while the fetch goes on. All 43 rows arrive, and the current record stays on
    // B001.
    dlg.BtOk->click(); // B001
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ResultCode, "");
    EXPECT_EQ(rec.texts().size(), 2);
    QTRY_VERIFY(dlg.QSearch->FetchComplete());
    EXPECT_EQ(dlg.QSearch->RecordCount(), 43);
    EXPECT_EQ(dlg.QSearch->FieldByName("PosNo").AsString(), "B001");
}

TEST_F(FrSearchTest, SortingAPartlyFetchedListSortsTheWholeList)
{
    // The expected order by Total is the B bills (10, 20, 30) followed by the C bills reversed,
    // because their totals fall as the numbers rise.
    QStringList byTotal = QStringList{"B001", "B003", "B002"};
    QStringList more = moreBills(40);
    std::reverse(more.begin(), more.end());
    byTotal += more;
    BillSearch dlg;
    ShowActive(&dlg);
    dlg.QSearch->PacketRecords = 5;
    dlg.Fetch->Packet = 6;
    dlg.BtSearch->click();
    ASSERT_FALSE(dlg.QSearch->FetchComplete());
    dlg.clickTitle(5); // Total ascending, over all 43 bills
    // The first five rows are the first five of all 43 bills, not the five already loaded sorted
    // among themselves.
    EXPECT_EQ(dlg.column(1), byTotal.mid(0, 5));
    QTRY_VERIFY(dlg.QSearch->FetchComplete());
    EXPECT_EQ(dlg.column(1), byTotal);
    // Descending reverses the whole expected list, and again the first five rows come from the
    // whole list.
    dlg.clickTitle(5); // descending, again over the whole list
    std::reverse(byTotal.begin(), byTotal.end());
    EXPECT_EQ(dlg.column(1), byTotal.mid(0, 5));
    QTRY_VERIFY(dlg.QSearch->FetchComplete());
    EXPECT_EQ(dlg.column(1), byTotal);
}
