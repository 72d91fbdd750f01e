/*
 * Drives the sale form's header through keys and focus changes, the way a cashier works it. Each
 * test seeds rows through the fixture's SQL, shows a form of kind P, S or M, and opens a bill with
 * enterBillNo. It then types into a header lookup and moves the focus away, which commits the
 * edit. Results are read back from the header dataset QHd, the line dataset QDt, widget text and
 * focus, and the texts of the modal dialogs the fixture records. Table-driven tests show a fresh
 * form for each case, so one case's edits cannot leak into the next.
 */
#include "SaleFixture.h"
#include "Widgets.h"
#include "lookups/Fa_GetProvince.h"
#include "pos/Fr_ShipAddress.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Expected message texts, compared whole against the recorded modal texts: kLocked for a date in a
// locked period, kBadDate for a date past the open years.
const QString kLocked = QString::fromUtf8("รอบบัญชีนี้ถูกผ่านรายการบัญชีไปแล้ว ไม่สามารถเพิ่มเติม หรือ แก้ไขได้");
const QString kBadDate = QString::fromUtf8("วันที่ ไม่ถูกต้อง !!");

// Each test gets its own SaleFixture fx, which holds the seeded data and the record of modal
// requests.
struct SaleHeader : ::testing::Test {
    SaleFixture fx;

    // hd reads from the header record and dt from the current line record. dt therefore depends on
    // QDt's position, so callers set RecNo or walk the lines first.
    static QVariant hd(const TFrPos& f, const char* field) { return f.QHd->FieldByName(field).Value(); }
    static QVariant dt(const TFrPos& f, const char* field) { return f.QDt->FieldByName(field).Value(); }

    // Leaves the edit the way a cashier does: the focus goes to another field of the header.
    static void leave(TFrPos& f) { f.FaGetRemark1->Remark->setFocus(); }

    // The focus is set first so the key events reach the edit as they would live. selectAll makes
    // the typed text replace the whole content instead of being inserted at the cursor.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // After a dialog or popup the form may no longer be the active window, and hasFocus on its
    // widgets is only meaningful once it is active again, so this reactivates it and waits.
    static void backToForm(TFrPos& f)
    {
        QApplication::setActiveWindow(&f);
        (void)QTest::qWaitForWindowActive(&f);
    }
};

TEST_F(SaleHeader, CustomerGivesANewBillItsTaxAndSalesmanAndLeavesASavedBillAlone)
{
    fx.exec("INSERT INTO Customer (Id, Code, Name, TaxCode, Salesman, Blocked) VALUES"
            " (2, 'C002', 'ร้านค้าส่ง', 1, 2, 'N'), (3, 'C003', 'ไม่มีภาษี', 99, 2, 'N')");
    fx.exec("UPDATE Config SET DefaultTax = 2"); // a new bill starts on V0 and the terminal's salesman S01
    // Puts bill 1 on tax code 2 with rate 0, the values the saved-bill case expects to keep
    // instead of the customer's 1 and 7.
    fx.exec("UPDATE PosHd SET TaxCode = 2, TaxRate = 0 WHERE Id = 1");
    struct Case {
        const char* billNo;
        const char* customer;
        int taxCode;
        double rate;
        int salesman;
        const char* salesmanCode;
        const char* salesmanName;
    } cases[] = {
        {"", "C002", 1, 7, 2, "S02", "สมศรี"},
        {"", "C003", 0, 0, 0, "", ""}, // its tax row is missing: the customer row is not found
        {"PP26000001", "C002", 2, 0, 1, "S01", "สมชาย"}, // saved on V0 with S01: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billNo) + " " + c.customer);
        auto f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, c.billNo);
        // Only dialogs raised by the customer edit should count in the check at the end of the
        // loop.
        fx.modal.requests.clear();
        type(f->FaGetCustomer1->Customer, c.customer);
        leave(*f);
        // The expected id is the code's last digit: "C002" gives right(1) = "2", so the id is 2.
        // The id is set even in the C003 case, where the tax and salesman stay 0.
        EXPECT_EQ(hd(*f, "Customer").toInt(), QString(c.customer).right(1).toInt());
        EXPECT_EQ(hd(*f, "TaxCode").toInt(), c.taxCode);
        EXPECT_DOUBLE_EQ(hd(*f, "TaxRate").toDouble(), c.rate);
        EXPECT_EQ(hd(*f, "Salesman").toInt(), c.salesman);
        EXPECT_EQ(f->FaGetSalesman1->Salesman->text(), c.salesmanCode);
        EXPECT_EQ(f->FaGetSalesman1->SalesmanName->text(), QString::fromUtf8(c.salesmanName));
        EXPECT_EQ(fx.modal.texts(), QStringList());
    }
}

// The insert adds a third line to bill 1, so the bill is expected to hold 3 lines.
TEST_F(SaleHeader, HeaderWarehouseGoesIntoEveryLine)
{
    fx.exec("INSERT INTO PosDt (PosHd, PosRecNo, PosDate, Product, Quantity, ProductUnits, Fraction, TaxCode,"
            " TaxRate, Warehouse, Price, Discount, Total, ProductAmount) VALUES"
            " (1, 3, '2026-12-14 00:00:00', 1, 2, 1, 1, 1, 7, 1, 1, '', 2, 1.8692)");
    auto f = fx.show<TFrPos>("P");
    SaleFixture::enterBillNo(*f, "PP26000001");
    ASSERT_EQ(f->QDt->RecordCount(), 3);
    f->QDt->setRecNo(2);

    type(f->FaGetWarehouse1->Warehouse, "wh2");
    leave(*f);
    EXPECT_EQ(hd(*f, "Warehouse").toInt(), 2);
    EXPECT_EQ(f->QDt->RecNo(), 2); // back on the line that was current
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        f->QDt->setRecNo(row + 1);
        EXPECT_EQ(dt(*f, "Warehouse").toInt(), 2);
        EXPECT_EQ(dt(*f, "WhCode").toString(), "WH2");
    }
    // The first recorded text is not checked; no further message may follow it.
    EXPECT_EQ(fx.modal.texts().mid(1), QStringList());
}

TEST_F(SaleHeader, TaxCodeCarriesItsRateIntoTheHeaderAndTheLines)
{
    // The services bill: header and line on V7, total 500.
    fx.exec("UPDATE PosHd SET TaxCode = 2, TaxRate = 0, Total = 0 WHERE Id = 5"); // misc bill on V0, total 0
    fx.exec("UPDATE PosDt SET TaxRate = 0, Price = 0, Total = 0, ProductAmount = 0 WHERE PosHd = 5"); // its line too
    fx.exec("INSERT INTO Customer (Id, Code, Name, TaxCode, Salesman, Blocked) VALUES (2, 'C002', 'ส่งออก', 2, 1, 'N')");
    struct Case {
        const char* kind;
        const char* billNo;
        // Key_Up from code 2 lands on 1's neighbour the other way, and Key_Down from 1 or 2 moves
        // to the other code, so each case switches the tax code once.
        int key;           // moves the combo from the bill's code to the other one
        int taxCode;
        double rate;
        double lineRate;
        bool recalculated; // the focus moves on to the department
    } cases[] = {
        {"S", "PS26000001", Qt::Key_Up, 2, 0, 0, true},
        {"M", "PM26000001", Qt::Key_Down, 1, 7, 7, false}, // total 0: not recomputed, the line rate follows
        {"S", "", Qt::Key_Down, 1, 7, 7, false},           // a new bill (customer on V0) without lines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.billNo);
        std::unique_ptr<TFrPos> f;
        // The kind is wrapped in std::string so the text is compared, not the pointers.
        if (c.kind == std::string("S"))
            f = fx.show<TFrPosService>(c.kind);
        else
            f = fx.show<TFrPosMisc>(c.kind);
        SaleFixture::enterBillNo(*f, c.billNo);
        // An empty bill number opens a new bill. Customer C002 is typed first to put it on tax
        // code 2, so Key_Down then moves it to code 1.
        if (!*c.billNo) {
            type(f->FaGetCustomer1->Customer, "C002");
            leave(*f);
            ASSERT_EQ(hd(*f, "TaxCode").toInt(), 2);
        }
        TDBLookupCombo* combo = f->FaGetTaxCode1->ListTaxCode;
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key(c.key));
        leave(*f);
        EXPECT_EQ(hd(*f, "TaxCode").toInt(), c.taxCode);
        EXPECT_DOUBLE_EQ(hd(*f, "TaxRate").toDouble(), c.rate);
        // For the new bill the single record is its untouched new line, still in insert state.
        // That is why the rate check there is replaced by a state check.
        ASSERT_EQ(f->QDt->RecordCount(), 1); // the new bill's one is its untouched new line, still there
        if (*c.billNo)
            EXPECT_DOUBLE_EQ(dt(*f, "TaxRate").toDouble(), c.lineRate);
        else
            EXPECT_EQ(f->QDt->State(), TDataSetState::dsInsert);
        EXPECT_EQ(f->FaGetDepartment1->Department->hasFocus(), c.recalculated);
    }
}

TEST_F(SaleHeader, TaxCodeChosenFromTheListTakesEffectWhenTheListCloses)
{
    auto f = fx.show<TFrPos>("P");
    SaleFixture::enterBillNo(*f, "PP26000001");
    TDBLookupCombo* combo = f->FaGetTaxCode1->ListTaxCode;
    combo->setFocus();
    // The cast reaches QComboBox::showPopup, opening the list as a click on the arrow does.
    static_cast<QComboBox*>(combo)->showPopup(); // as a click on the arrow does
    QAbstractItemView* list = combo->view();
    list->setCurrentIndex(list->model()->index(0, 0)); // V0
    QTest::keyClick(list, Qt::Key_Return);
    // Lets the closing list's selection be handled before the header and lines are checked.
    QApplication::processEvents();
    EXPECT_EQ(hd(*f, "TaxCode").toInt(), 2);
    EXPECT_DOUBLE_EQ(hd(*f, "TaxRate").toDouble(), 0);
    // Every line must follow the header to rate 0, not only the current one.
    for (f->QDt->First(); !f->QDt->Eof(); f->QDt->Next())
        EXPECT_DOUBLE_EQ(dt(*f, "TaxRate").toDouble(), 0);
    // The popup took the active window, and the department focus check needs the form active
    // again.
    backToForm(*f);
    EXPECT_TRUE(f->FaGetDepartment1->Department->hasFocus());
}

TEST_F(SaleHeader, DateInALockedPeriodOrBeyondTheRunningYearsDisablesSaving)
{
    struct Case {
        const char* date;
        QStringList messages;
        bool saving;
    } cases[] = {
        {"15/12/2026", {}, true},
        {"10/01/2026", {kLocked}, false},
        {"02/01/2028", {kBadDate}, false}, // the running year is 2026: 2027 is the last one open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        auto f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, "PP26000001");
        ASSERT_TRUE(f->AcSave->isEnabled());
        ASSERT_TRUE(f->AcDel->isEnabled());
        // Clearing here means each case compares only the messages caused by its own date.
        fx.modal.requests.clear();
        type(f->FaGetDate1->DocDate, c.date);
        leave(*f);
        // Gives any message raised on leaving the date the chance to be recorded before it is
        // compared.
        QApplication::processEvents();
        EXPECT_EQ(fx.modal.texts(), c.messages);
        EXPECT_EQ(f->AcSave->isEnabled(), c.saving);
        EXPECT_EQ(f->AcDel->isEnabled(), c.saving);
        // A refused date is replaced by the server's date, and the focus stays in the date field
        // for another try.
        if (c.messages.value(0) == kBadDate) {
            EXPECT_EQ(hd(*f, "PosDate").toDateTime().date(), DM->ServerTime().date());
            EXPECT_TRUE(f->FaGetDate1->DocDate->hasFocus());
        }
        if (!c.saving && c.messages.value(0) == kLocked) {
            // A payment recalculation does not give saving back while the date is locked.
            f->ReceiptChange(f->CashRcpt);
            EXPECT_FALSE(f->AcSave->isEnabled());
        }
        // Saving stays off after a corrected date in both failing cases; only a payment change and
        // the save's own check turn it back on.
        if (!c.saving) {
            // Correcting the date does not give saving back: the payment does, and the save checks again.
            type(f->FaGetDate1->DocDate, "14/12/2026");
            leave(*f);
            QApplication::processEvents();
            EXPECT_FALSE(f->AcSave->isEnabled());
        }
    }
}

// With rule Y, a plain number gets a trailing % ("10" to "10%", " 10 " to "10%"). Text already
// holding % and text ending in / are stored as typed. With rule N, accepted text is stored
// unchanged. A refused text raises a warning of the prefix plus the typed text and leaves the old
// value.
TEST_F(SaleHeader, TypedLineDiscount)
{
    const QString unreadable = QString::fromUtf8("ส่วนลดไม่ถูกต้อง : ");
    struct Case {
        const char* percentRule;
        const char* typed;
        const char* stored; // nullptr: refused, the line keeps what it had
    } cases[] = {
        {"Y", "10", "10%"},       {"Y", "10/5", "10/5%"},   {"Y", "10%5", "10%5"},
        {"Y", " 10 ", "10%"},     {"Y", "10/", "10/"},      {"Y", "5%3%", "5%3%"},
        {"Y", "", ""},            {"Y", "abc", nullptr},    {"Y", "10//5", nullptr},
        {"N", "10", "10"},        {"N", "10/", "10/"},      {"N", "abc", nullptr},
    };
    auto f = fx.show<TFrPos>("P");
    SaleFixture::enterBillNo(*f, "PP26000001");
    f->DgDt->setFocus();
    ASSERT_TRUE(f->DgDt->hasFocus() || f->DgDt->isAncestorOf(QApplication::focusWidget()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.percentRule) + " '" + c.typed + "'");
        // QConfig is closed and reopened so the changed SalePercentDisc is read before the case
        // runs.
        fx.exec("UPDATE Config SET SalePercentDisc = :P1", {c.percentRule});
        DM->QConfig->Close();
        DM->QConfig->Open();
        f->QDt->First();
        f->QDt->Edit();
        f->QDt->FieldByName("Discount").setValue("1");
        fx.modal.requests.clear();
        const auto discount = [&] { return f->QDt->RowValue(0, f->QDt->FieldByName("Discount").Index()).toString(); };

        ASSERT_TRUE(f->DgDt->SetActiveField("Discount"));
        ASSERT_TRUE(f->GetDisc->hasFocus());
        f->GetDisc->selectAll();
        QTest::keyClicks(f->GetDisc, c.typed);
        // keyClicks with empty text types nothing, so Backspace clears the selected old text.
        if (!*c.typed)
            QTest::keyClick(f->GetDisc, Qt::Key_Backspace);
        // Tab commits the entry; on success the grid moves to the next line's product code.
        QTest::keyClick(f->GetDisc, Qt::Key_Tab);
        if (c.stored) {
            EXPECT_EQ(fx.modal.texts(), QStringList());
            EXPECT_EQ(discount(), c.stored);
            EXPECT_EQ(f->QDt->RecNo(), 2); // on to the next line's code
            EXPECT_EQ(f->DgDt->ActiveField(), "ProductCode");
        } else {
            EXPECT_EQ(fx.modal.texts(), QStringList{unreadable + c.typed});
            EXPECT_EQ(fx.modal.requests.back().icon, MsgIcon::Warning);
            EXPECT_EQ(discount(), "1");
            EXPECT_EQ(f->DgDt->ActiveField(), "Discount");
            EXPECT_TRUE(f->GetDisc->hasFocus());
            EXPECT_EQ(f->GetDisc->text(), c.typed); // nothing typed is lost
            // The text is dropped so the next case starts from an editor that holds nothing
            // pending.
            QTest::keyClick(f->GetDisc, Qt::Key_Escape); // the cashier gives up the text
        }
    }
}

TEST_F(SaleHeader, ShipToEditsTheOpenBillsHeaderInOneKeptDialog)
{
    fx.exec("INSERT INTO Misc (Id, GroupCode, Code, Description, OrderNo, Blocked) VALUES"
            " (21, 'CITY', 'BKK', :P1, 1, 'N')",
            {QString::fromUtf8("กรุงเทพมหานคร")});
    auto f = fx.show<TFrPosService>("S");
    // Without an open bill the button only raises one message and opens no dialog.
    f->BShipTo->click(); // no bill yet
    EXPECT_EQ(fx.modal.requests.size(), 1u);

    SaleFixture::enterBillNo(*f, "");
    QDialog* shown[2] = {};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The handler stands in for the dialog's modal run. It fills or checks the fields, presses
        // OK and returns the dialog's result as exec would.
        fx.modal.operate([&, i](QDialog* d) {
            shown[i] = d;
            ShowActive(d);
            auto* s = static_cast<TFrShipAddress*>(d);
            EXPECT_TRUE(s->ShipAddr1->hasFocus());
            if (i == 0) {
                TypeText(s->ShipAddr1, QString::fromUtf8("99/9 ถนนสุขุมวิท"));
                // Return moves the focus through the address fields to the province lookup.
                QTest::keyClick(s->ShipAddr1, Qt::Key_Return);
                QTest::keyClick(s->ShipAddr2, Qt::Key_Return);
                QTest::keyClick(s->ShipAddr3, Qt::Key_Return);
                // "bkk" matches the code BKK of the Misc row seeded above, whose id 21 is checked
                // in ShipProvince.
                TypeText(s->FaGetProvince1->Province, "bkk");
                QTest::keyClick(s->FaGetProvince1->Province, Qt::Key_Return);
            } else {
                // The second opening shows the address already stored in the header, not an empty
                // form.
                EXPECT_EQ(s->ShipAddr1->text(), QString::fromUtf8("99/9 ถนนสุขุมวิท")); // what the bill holds
            }
            s->Bok->click();
            return d->result();
        });
        f->BShipTo->click();
        backToForm(*f);
        EXPECT_EQ(hd(*f, "ShipAddr1").toString(), QString::fromUtf8("99/9 ถนนสุขุมวิท"));
        EXPECT_EQ(hd(*f, "ShipProvince").toInt(), 21);
        EXPECT_TRUE(f->FaGetCustomer1->Customer->hasFocus());
    }
    // Both openings use the same dialog instance, FrShipAddress, which is kept rather than created
    // again.
    EXPECT_EQ(shown[0], FrShipAddress);
    EXPECT_EQ(shown[1], FrShipAddress);
}

} // namespace
