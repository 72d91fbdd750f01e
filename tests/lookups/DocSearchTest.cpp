/*
 * Tests of the bill-number search dialogs TFrSearchPos and TFrSearchPosHeader, using PosHd and
 * PosHeader rows written into a SearchFixture database. SetUp clears the shared sort state and
 * seeds salesmen, customers and bills. search() acts as the sale form does: it fills the customer
 * code and presses Enter in the number edit. column() then reads the grid as displayed. Message
 * boxes and the nested customer search are caught by ModalRecorder.
 */
#include "lookups/Fr_SearchPosHeader.h"
#include "lookups/Fr_SearchPosNo.h"
#include "lookups/U_SearchCustomer.h"
#include "ModalRecorder.h"
#include "SearchFixture.h"

#include <QHeaderView>
#include <gtest/gtest.h>

namespace {

// The grid is read through its model, so the result is the displayed order, including any title
// sort.
QStringList column(const TFrSearch& dlg, int col)
{
    QStringList out;
    for (int r = 0; r < dlg.DgSearch->model()->rowCount(); ++r)
        out << dlg.DgSearch->CellText(r, col);
    return out;
}

// Cash bills of two customers and two salesmen over three months; PP0301 is
// cancelled, PP0401's customer row is missing and PP0501 has no customer.
struct DocSearch : ::testing::Test {
    SearchFixture fx;
    void SetUp() override
    {
        // The title sort is kept in a shared state, so clearing it here stops one test's sort from
        // reordering another's list.
        FrSearchSortState() = {};
        fx.exec("INSERT INTO Salesman (Code, Name) VALUES ('S1', 'Somchai')");
        fx.exec("INSERT INTO Salesman (Code, Name) VALUES ('S2', 'Suda')");
        fx.exec("INSERT INTO Customer (Code, Name, Blocked) VALUES ('C1', 'ร้านหนึ่ง', 'N')");
        fx.exec("INSERT INTO Customer (Code, Name, Blocked) VALUES ('C2', 'ร้านสอง', 'N')");
        // The customer argument is pasted into the SQL as it stands, so "NULL" gives a bill with
        // no customer and "99" gives one whose customer row does not exist.
        bill("PosHd", "PP0101", "P", "2026-01-05", "1", 1, 100.5);
        bill("PosHd", "PP0111", "P", "2026-01-05", "1", 1, 20);
        bill("PosHd", "PP0201", "P", "2026-02-10", "2", 1, 1234.5);
        bill("PosHd", "PS0101", "S", "2026-03-01", "1", 2, 50);
        bill("PosHd", "PM0301", "M", "2026-01-20", "2", 1, 70);
        bill("PosHd", "PP0301", "P", "2026-03-02", "1", 1, 10, "Y");
        bill("PosHd", "PP0401", "P", "2026-03-03", "99", 1, 5);
        bill("PosHd", "PP0501", "P", "2026-03-04", "NULL", 1, 5);
    }
    void bill(const QString& table, const QString& no, const QString& type, const QString& date,
              const QString& customer, int salesman, double total, const QString& del = "N")
    {
        // The first arg fills %1 to %5, and the later calls fill %6 to %9; DelRemark is set only
        // on cancelled bills.
        fx.exec(QString("INSERT INTO %1 (PosNo, PosType, PosDate, Customer, Salesman, Total, DelFlag, DelRemark, Printed)"
                        " VALUES ('%2', '%3', '%4 00:00:00', %5, %6, %7, '%8', '%9', 'Y')")
                    .arg(table, no, type, date, customer)
                    .arg(salesman)
                    .arg(total)
                    .arg(del, del == "Y" ? QString::fromUtf8("ลูกค้าเปลี่ยนใจ") : QString()));
    }
    // Shows the dialog as the sale form does and searches from the number edit.
    static void search(TFrSearchIvNo& dlg, const QString& number, const QString& customer = QString())
    {
        // The customer code is set before the number, and Enter in the number edit runs the
        // search.
        dlg.FaGetCustomer1->Customer->setText(customer);
        dlg.Code->setFocus();
        dlg.Code->setText(number);
        QTest::keyClick(dlg.Code, Qt::Key_Return);
    }
};

TEST_F(DocSearch, BillsEndingWithTheTypedDigitsOfTheKindAndCustomerNewestFirst)
{
    const struct {
        const char* number;
        const char* customer;
        const char* type;
        QStringList bills;
    } cases[] = {
        {"01", "", "P", {"PP0301", "PP0201", "PP0101"}},
        {"1", "", "P", {"PP0301", "PP0201", "PP0111", "PP0101"}},
        {"01", "", "S", {"PS0101"}},
        {"01", "", "", {"PP0301", "PS0101", "PP0201", "PM0301", "PP0101"}},
        {"", "C2", "", {"PP0201", "PM0301"}},
        {"0201", "", "P", {"PP0201"}},
        {"PP0", "", "P", {}},
    };
    // One dialog serves every case, so each case begins with its own showing.
    TFrSearchPos dlg;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + "/" + c.customer + "/" + c.type);
        dlg.TypeFilter = c.type;
        ShowActive(&dlg);
        search(dlg, c.number, c.customer);
        EXPECT_EQ(column(dlg, 0), c.bills);
        // The grid takes the focus only when there are rows, and then the first row is current.
        EXPECT_EQ(dlg.DgSearch->hasFocus(), !c.bills.isEmpty());
        if (!c.bills.isEmpty())
            EXPECT_EQ(dlg.QSearch->RecNo(), 1);
        // Hiding lets the next ShowActive count as a new showing.
        dlg.hide();
    }
}

TEST_F(DocSearch, ChoosingABillHandsBackItsNumberAndACancelledBillIsRefused)
{
    TFrSearchPos dlg;
    dlg.TypeFilter = "P";
    // An Id key set before showing is replaced by PosNo when the dialog is shown.
    dlg.KeyField = "Id";
    ShowActive(&dlg);
    EXPECT_EQ(dlg.KeyField, "PosNo");
    EXPECT_TRUE(dlg.FaGetCustomer1->Customer->hasFocus());
    search(dlg, "01");
    ASSERT_EQ(dlg.QSearch->FieldByName("PosNo").AsString(), "PP0301");
    // The cancelled bill PP0301 is the first row and is painted red.
    EXPECT_EQ(dlg.DgSearch->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));

    ModalRecorder rec;
    // Enter on a cancelled bill shows the two messages and the dialog stays open.
    QTest::keyClick(dlg.DgSearch, Qt::Key_Return);
    EXPECT_EQ(rec.texts(),
              (QStringList{"Document Was Deleted", QString::fromUtf8("Reason for the cancellation: ลูกค้าเปลี่ยนใจ")}));
    EXPECT_TRUE(dlg.isVisible());

    // Down moves to PP0201, which can be chosen.
    QTest::keyClick(dlg.DgSearch, Qt::Key_Down);
    QTest::keyClick(dlg.DgSearch, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.ResultCode, "PP0201");
}

TEST_F(DocSearch, ASearchUndoesATitleSort)
{
    TFrSearchPos dlg;
    dlg.TypeFilter = "P";
    ShowActive(&dlg);
    search(dlg, "01");
    QHeaderView* h = dlg.DgSearch->horizontalHeader();
    // The click lands 5 pixels inside header section 5, the total column.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(5) + 5, h->height() / 2));
    // By total: 10, then 100.5, then 1234.5.
    EXPECT_EQ(column(dlg, 0), (QStringList{"PP0301", "PP0101", "PP0201"})); // by total
    search(dlg, "01");
    EXPECT_EQ(column(dlg, 0), (QStringList{"PP0301", "PP0201", "PP0101"}));
    // A new search puts back the date-and-number order.
    EXPECT_EQ(dlg.QSearch->SQL.at(6), "ORDER BY PosDate Desc, PosNo Desc");
}

TEST_F(DocSearch, ShowsAndSearchesInBothLanguages)
{
    // A fresh dialog is made for each language, so its captions are set by that showing.
    for (bool thai : {true, false}) {
        SCOPED_TRACE(thai);
        fx.config->ThaiLanguage = thai;
        TFrSearchPos dlg;
        ShowActive(&dlg);
        const auto title = [&](int col) { return dlg.DgSearch->model()->headerData(col, Qt::Horizontal).toString(); };
        EXPECT_EQ(dlg.windowTitle(), thai ? QString::fromUtf8("ค้นหารายการขายสด") : QString("Searching Invoice No"));
        EXPECT_EQ(dlg.Label3->text(), thai ? QString::fromUtf8("เลขที่") : QString("IvNo"));
        EXPECT_EQ(dlg.FaGetCustomer1->Label21->text(), thai ? QString::fromUtf8("รหัสลูกค้า") : QString("Customer"));
        EXPECT_EQ(title(0), thai ? QString::fromUtf8("เลขที่") : QString("Bill No"));
        EXPECT_EQ(title(7), thai ? QString::fromUtf8("ชื่อพนง.ขาย") : QString("Salesperson"));
        search(dlg, "0201");
        EXPECT_EQ(column(dlg, 0), QStringList{"PP0201"});
        EXPECT_EQ(column(dlg, 4), QStringList{QString::fromUtf8("ร้านสอง")});
        // The total is shown with a thousands separator and two decimals.
        EXPECT_EQ(column(dlg, 5), QStringList{"1,234.50"});
        EXPECT_EQ(column(dlg, 7), QStringList{"Somchai"});
    }
}

TEST_F(DocSearch, F5InTheCustomerCodeOpensTheCustomerSearchWhoseChoiceNarrowsTheList)
{
    TFrSearchPos dlg;
    ShowActive(&dlg);
    ModalRecorder rec;
    // The script sets the result without showing the customer search, and the frame copies it into
    // its code edit.
    rec.operate([](QDialog* d) {
        auto* s = qobject_cast<TF_SearchCustomer*>(d);
        EXPECT_NE(s, nullptr);
        s->ResultCode = "C2";
        return int(mrOk);
    });
    QTest::keyClick(dlg.FaGetCustomer1->Customer, Qt::Key_F5);
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(dlg.FaGetCustomer1->Customer->text(), "C2");
    QTest::keyClick(dlg.FaGetCustomer1->Customer, Qt::Key_Return);
    EXPECT_EQ(column(dlg, 0), (QStringList{"PP0201", "PM0301"}));
    // fx.count is used here to read C2's id, which the frame stored in QNull's Customer.
    EXPECT_EQ(dlg.QNull->FieldByName("Customer").AsInteger(), fx.count("SELECT Id FROM Customer WHERE Code = 'C2'"));
}

// The sale form keeps one dialog: each showing starts over, with the caller's kind.
TEST_F(DocSearch, TheKeptDialogStartsOverAtEveryShowing)
{
    TFrSearchPos dlg;
    dlg.TypeFilter = "P";
    ShowActive(&dlg);
    search(dlg, "01", "C2");
    QTest::keyClick(dlg.DgSearch, Qt::Key_Return);
    ASSERT_EQ(dlg.ResultCode, "PP0201");

    dlg.TypeFilter = "S";
    ShowActive(&dlg);
    // A showing closes the query and clears the number, the customer code and the stored customer
    // id.
    EXPECT_FALSE(dlg.QSearch->Active());
    EXPECT_EQ(dlg.Code->text(), "");
    EXPECT_EQ(dlg.FaGetCustomer1->Customer->text(), "");
    EXPECT_EQ(dlg.QNull->FieldByName("Customer").AsInteger(), 0);
    // Enter in the customer code searches, and with kind S only PS0101 matches.
    QTest::keyClick(dlg.FaGetCustomer1->Customer, Qt::Key_Return);
    EXPECT_EQ(column(dlg, 0), QStringList{"PS0101"});
}

TEST_F(DocSearch, TheSecondBillTablesListBillsWithoutACustomerToo)
{
    // PB0201 has no customer and kind S, but it is still listed below.
    bill("PosHeader", "PB0101", "P", "2026-02-01", "1", 1, 300);
    bill("PosHeader", "PB0201", "S", "2026-02-02", "NULL", 2, 40);
    bill("PosHeader", "PB0301", "P", "2026-02-03", "2", 1, 60, "Y");
    TFrSearchPosHeader dlg;
    dlg.TypeFilter = "P"; // not a filter of this list
    ShowActive(&dlg);
    EXPECT_EQ(dlg.KeyField, "PosNo");
    search(dlg, "01");
    // The list runs newest first: 3, 2 and 1 February.
    EXPECT_EQ(column(dlg, 0), (QStringList{"PB0301", "PB0201", "PB0101"}));
    search(dlg, "", "C1");
    EXPECT_EQ(column(dlg, 0), QStringList{"PB0101"});
    ModalRecorder rec;
    search(dlg, "0301");
    // The recorder holds the message boxes for the cancelled bill, and the dialog stays open.
    QTest::keyClick(dlg.DgSearch, Qt::Key_Return); // cancelled
    EXPECT_TRUE(dlg.isVisible());
    search(dlg, "0201");
    QTest::keyClick(dlg.DgSearch, Qt::Key_Return);
    EXPECT_EQ(dlg.ResultCode, "PB0201");
}

TEST_F(DocSearch, TheKindListOffersTheInvoiceSubTypesOfThisYear)
{
    const int year = QDate::currentDate().year();
    // With AUTORunDocMonth set to "N", the kinds come from numbering codes of the form IV-<sub
    // type>.
    fx.exec("INSERT INTO Config (RunYear, AUTORunDocMonth) VALUES (2026, 'N')");
    // Sub type A gets OrderNo 9 and the others get 1.
    for (const char* sub : {"A", "B", "C", "D"})
        fx.exec(QString("INSERT INTO Misc (GroupCode, Code, Description, OrderNo) VALUES ('SubType', '%1', 'Kind %1', %2)")
                    .arg(sub)
                    .arg(sub[0] == 'A' ? 9 : 1));
    // IV-C belongs to last year, IV01-D has the other form, and SO-A is not an IV code.
    const struct {
        const char* code;
        int year;
    } numbering[] = {{"IV-A", year}, {"IV-B", year}, {"IV-C", year - 1}, {"IV01-D", year}, {"SO-A", year}};
    for (const auto& n : numbering)
        fx.exec(QString("INSERT INTO DocumentNo (Code, DocYear, DocumentLength) VALUES ('%1', %2, 8)").arg(n.code).arg(n.year));

    const auto items = [](const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    TFrSearchPos dlg;
    ShowActive(&dlg);
    // Only A and B have an IV- code this year, and B (OrderNo 1) comes before A (OrderNo 9); each
    // item reads "code = description" followed by a tab and the code, and none is preselected.
    EXPECT_EQ(items(dlg.GetType), (QStringList{"B = Kind B\tB", "A = Kind A\tA"}));
    EXPECT_EQ(dlg.GetType->currentIndex(), -1);
    dlg.hide();
    // With "Y", only the IV01- form counts, so D alone is offered.
    fx.exec("UPDATE Config SET AUTORunDocMonth = 'Y'");
    ShowActive(&dlg);
    EXPECT_EQ(items(dlg.GetType), QStringList{"D = Kind D\tD"});
}

} // namespace
