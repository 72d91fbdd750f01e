/*
 * Checks how the sale form's payment page handles change and its red colour, saving, card slips,
 * the bank code, the add and modify rights, and a second currency. Each test opens the form
 * through the fixture, either on a new bill whose header Total is written directly or on the
 * stored bill PP26000001. It then presses F9 from whatever control has the cursor, types amounts
 * into the payment edits, and reads back the header dataset, the shown edits, AcSave and
 * PaymentAllowsSave. Card slips go through the fixture's modal hook, so the handler has to be
 * queued before the card button is clicked.
 */
#include "SaleFixture.h"
#include "pos/Fr_CreditCardInfo.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The sale form on a new bill of the given total, or on a saved bill; card
// types VISA 2.5 % (the fixture's), JCB 3 % and DEBIT without a charge.
struct Payment : ::testing::Test {
    SaleFixture fx;
    // Replaced by each newBill or savedBill call, so every case works on a fresh form.
    std::unique_ptr<TFrPos> f;

    void SetUp() override
    {
        // These sit beside the fixture's VISA card type. A JCB slip of 100 carries a charge of 3
        // and so comes to 103.
        fx.exec("INSERT INTO CreditCard (CardCode, CardName, Charge) VALUES ('JCB', 'JCB', 3), ('DEBIT', 'Debit', 0)");
    }

    // An empty bill number starts a new bill. The total goes straight into the header, so no lines
    // are needed, and the cursor is parked on the remark so that F9 reaches the form from outside
    // the payment box.
    void newBill(double total)
    {
        f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, "");
        ASSERT_TRUE(IsNewBill);
        f->FaGetCustomer1->Customer->setText("C001"); // lets the cursor leave the customer
        f->FaGetRemark1->Remark->setFocus();
        f->QHd->FieldByName("Total").setAsFloat(total);
    }
    void savedBill(const QString& no)
    {
        f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, no);
        ASSERT_FALSE(IsNewBill);
        f->FaGetRemark1->Remark->setFocus();
    }
    // Sent to the focused control, so a control must hold the cursor. newBill and savedBill leave
    // it on the remark.
    void f9() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9); }

    // Typed into a payment edit the way the cashier does: into it, everything
    // there replaced, then on to the next edit.
    void type(TCalcEdit* e, const QString& text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        // Return, not Tab, commits the amount and moves on to the next edit.
        QTest::keyClick(e, Qt::Key_Return);
    }

    // One slip through the card dialog, closed with OK or else with Cancel.
    void slip(const char* code, const char* rcpt, bool ok = true)
    {
        // The dialog runs modally inside the card button's click, so this handler is registered
        // first and answers for it. Its return value becomes the dialog's result.
        fx.modal.operate([&](QDialog* d) {
            d->show();
            QApplication::setActiveWindow(d);
            (void)QTest::qWaitForWindowActive(d);
            // The fields are filled in cursor order: card code, card number, slip number, then the
            // receipt amount. An empty entry only presses Return and keeps whatever text the field
            // already holds.
            for (const QString& text : {QString(code), QString("4111111111111111"), QString("S1"), QString(),
                                        QString(rcpt), QString(), QString(), QString()}) {
                QWidget* w = QApplication::focusWidget();
                if (!text.isEmpty()) {
                    // Ctrl+A selects the old text, so the typed text replaces it instead of
                    // appending to it.
                    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(w, text);
                }
                QTest::keyClick(w, Qt::Key_Return);
            }
            if (ok)
                FrCreditCardInfo->BOk->click();
            else
                d->reject();
            return d->result();
        });
        f->BCreditCard->click();
    }

    double change() const { return f->QHd->FieldByName("Change").AsFloat(); }
    bool red() const { return f->Change->fontColor() == QColor(Qt::red); }
};

TEST_F(Payment, ChangeColourAndSavingFollowThePayment)
{
    struct Case {
        const char* what;
        double total;
        // The field is typed only when it is non-null. A cash of "0" empties the cash that F9
        // filled in.
        const char *cash, *coupon, *card, *bank; // null: left as it is
        const char *slipCode, *slipRcpt;
        // storedChange is the header field and shownChange is the edit. For example, 50 cash on a
        // total of 100 stores -50 but shows 0 in red.
        double storedChange, shownChange;
        bool red, save;
    } const cases[] = {
        {"F9 fills the cash of a new bill", 100, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, false,
         true},
        {"short: 0 in red, no saving", 100, "50", nullptr, nullptr, nullptr, nullptr, nullptr, -50, 0, true, false},
        {"overpaid in cash", 100, "500", nullptr, nullptr, nullptr, nullptr, nullptr, 400, 400, false, true},
        {"slip with a 3% charge pays 100", 100, "0", nullptr, nullptr, nullptr, "JCB", "100", 0, 0, false, true},
        {"card typed without slips: change above the cash", 100, "0", nullptr, "150", nullptr, nullptr, nullptr, 50,
         50, false, false},
        {"transfer", 100, "0", nullptr, nullptr, "100", nullptr, nullptr, 0, 0, false, true},
        {"1828.40 as 150.07 cash and 1678.33 on a card", 1828.40, "150.07", nullptr, nullptr, nullptr, "DEBIT",
         "1678.33", 0, 0, false, true},
        {"3048.18 as 2217.80 coupon and 830.38 transfer", 3048.18, "0", "2217.80", nullptr, "830.38", nullptr,
         nullptr, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newBill(c.total);
        f9();
        EXPECT_EQ(f->PosPage->currentWidget(), f->SheetReceipt);
        EXPECT_EQ(QApplication::focusWidget(), f->CashRcpt);
        // F9 puts the whole total into cash, for example 1828.4 for the 1828.40 case. Because the
        // edit has the cursor, it shows "1828.4", not a two-decimal text.
        EXPECT_DOUBLE_EQ(f->QHd->FieldByName("Cash").AsFloat(), c.total);
        EXPECT_EQ(f->CashRcpt->text(), QString::number(c.total, 'g', 15)); // focused: plain text
        if (c.cash)
            type(f->CashRcpt, c.cash);
        if (c.coupon)
            type(f->Coupon, c.coupon);
        if (c.card)
            type(f->CardAmount, c.card);
        if (c.bank)
            type(f->BankAmount, c.bank);
        if (c.slipCode)
            slip(c.slipCode, c.slipRcpt);
        // Moving the cursor out of the payment box lets the last edit finish before the change is
        // read.
        f->FaGetRemark1->Remark->setFocus(); // out of the payment box
        EXPECT_DOUBLE_EQ(change(), c.storedChange);
        EXPECT_DOUBLE_EQ(f->Change->Value(), c.shownChange);
        EXPECT_EQ(red(), c.red);
        EXPECT_EQ(f->AcSave->isEnabled(), c.save);
        EXPECT_EQ(f->PaymentAllowsSave(), c.save); // what the save checks again
        // The card amount has to agree with the slips unless it was typed by hand, as in the 150
        // card case.
        EXPECT_TRUE(f->CardAmountMatchesSlips() || c.card);
        // Compares the text, not the pointer. The JCB slip's receipt of 100 plus the 3% charge
        // gives a card amount of 103. With 0 cash, 103 on the card less the 3 charge leaves
        // exactly the total of 100, so the change is 0.
        if (c.slipCode && c.slipCode == std::string("JCB")) {
            EXPECT_DOUBLE_EQ(f->QHd->FieldByName("CardAmount").AsFloat(), 103);
            EXPECT_EQ(f->CardAmount->text(), "103.00");
        }
        if (c.bank)
            EXPECT_DOUBLE_EQ(f->QHd->FieldByName("BankAmount").AsFloat(), QString(c.bank).toDouble());
    }
}

// A bank code is needed only with a transfer, and the save asks for it then:
// an empty one lets the cursor go without a word and every page key reaches
// its page; a code that names no bank is refused, once, where it was typed.
TEST_F(Payment, AnEmptyBankCodeHoldsNothingAndAnUnknownOneIsRefusedWhereItIs)
{
    const QString unknown = QString::fromUtf8("ไม่พบรหัสธนาคาร : ZZZ");
    struct Case {
        Qt::Key key;
        const char* code;
        const char* page;  // where the key leaves the bill
        const char* focus; // the control with the cursor, "" for any on the page
        bool refused;
    } const cases[] = {
        {Qt::Key_Return, "", "SheetReceipt", "", false},   {Qt::Key_Tab, "", "SheetReceipt", "", false},
        {Qt::Key_F7, "", "SheetProduct", "", false},       {Qt::Key_F8, "", "SheetDiscount", "DiscRate1", false},
        {Qt::Key_F9, "", "SheetReceipt", "CashRcpt", false}, {Qt::Key_Return, "ZZZ", "SheetReceipt", "CompanyBank", true},
        {Qt::Key_F7, "ZZZ", "SheetReceipt", "CompanyBank", true}, {Qt::Key_F9, "ZZZ", "SheetReceipt", "CompanyBank", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 '%2'").arg(QKeySequence(c.key).toString(), c.code).toStdString());
        newBill(100);
        f9();
        TKIdLookup* bank = f->FaGetCompanyBank1->CompanyBank;
        bank->setFocus();
        QTest::keyClicks(bank, c.code);
        fx.modal.requests.clear();
        QTest::keyClick(bank, c.key);
        // Lets a refused code take the cursor back before the page and focus are checked.
        QApplication::processEvents(); // a refused code gets the cursor back
        EXPECT_EQ(fx.modal.texts(), c.refused ? QStringList{unknown} : QStringList());
        EXPECT_EQ(f->PosPage->currentWidget()->objectName(), c.page);
        QWidget* now = QApplication::focusWidget();
        ASSERT_TRUE(now);
        EXPECT_TRUE(now->isVisible());
        // A named control must hold the cursor. Otherwise the cursor must be on the shown page,
        // or, on the receipt page, it must have left the bank edit.
        if (*c.focus)
            EXPECT_EQ(now->objectName(), c.focus);
        else if (std::string(c.page) != "SheetReceipt")
            EXPECT_TRUE(f->PosPage->currentWidget()->isAncestorOf(now));
        else
            EXPECT_NE(now, bank);
        // The header's CompanyBank stays null in every case, whether the code was empty or
        // refused.
        EXPECT_TRUE(f->QHd->FieldByName("CompanyBank").IsNull());
    }
}

TEST_F(Payment, F9KeepsCashAlreadyTypedAndLeavesASavedBillsCashAlone)
{
    newBill(100);
    f9();
    type(f->CashRcpt, "40");
    f->FaGetRemark1->Remark->setFocus();
    // A second F9 keeps the 40 already typed instead of refilling cash with the total of 100.
    f9();
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("Cash").AsFloat(), 40);

    // Stored with no cash, the saved bill shows that F9 leaves its cash at 0.
    fx.exec("UPDATE PosHd SET Cash = 0, Change = 0 WHERE Id = 1");
    savedBill("PP26000001");
    f9();
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("Cash").AsFloat(), 0);
    EXPECT_EQ(f->CashRcpt->text(), "0");
}

TEST_F(Payment, SavingNeedsTheRightForTheKindOfBill)
{
    struct Case {
        const char* what;
        bool add, modify;
        const char* billNo; // empty: a new bill
        bool save;
    } const cases[] = {
        {"new bill with the add right", true, false, "", true},
        {"new bill without the add right", false, true, "", false},
        {"saved bill with the modify right", false, true, "PP26000001", true},
        {"saved bill without the modify right", true, false, "PP26000001", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rights are global config and are set before the form is opened for each case.
        DmConfig->RightAdd = c.add;
        DmConfig->RightModify = c.modify;
        if (*c.billNo)
            savedBill(c.billNo);
        else
            newBill(110);
        f9();
        // 200 cash on a total of 110 gives a change of 90 whether or not saving is allowed, so
        // only the rights decide AcSave.
        type(f->CashRcpt, "200");
        EXPECT_DOUBLE_EQ(change(), 90);
        EXPECT_EQ(f->AcSave->isEnabled(), c.save);
        EXPECT_EQ(f->PaymentAllowsSave(), c.save);
    }
}

TEST_F(Payment, SavedBillShowsItsPaymentAndCardSlips)
{
    fx.exec("UPDATE PosHd SET Cash = 10, CardAmount = 102.5, Change = 2.5 WHERE Id = 1");
    // The slip holds a receipt of 100 at the 2.5% rate, which is a 2.5 charge and a card amount of
    // 102.5, matching the header's CardAmount.
    fx.exec("INSERT INTO creditcardinfo (RcptType, RcptDocId, RcptRecNo, CreditCard, CardNo, SlipNo, Deposit,"
            " CardRcpt, CardRate, CardCharge, CardAmount) VALUES (1, 1, 1, 1, '411111XXXXXX1111', 'S1', 'N',"
            " 100, 2.5, 2.5, 102.5)");
    savedBill("PP26000001");
    EXPECT_EQ(f->CashRcpt->text(), "10.00");
    EXPECT_EQ(f->CardAmount->text(), "102.50");
    EXPECT_DOUBLE_EQ(FrCreditCardInfo->TotalAmount, 102.5);
    EXPECT_DOUBLE_EQ(change(), 0); // 10 + 102.5 - 2.5 charge - 110
    EXPECT_TRUE(f->CardAmountMatchesSlips());
    // A card amount typed over the slips' no longer matches them.
    type(f->CardAmount, "100");
    EXPECT_FALSE(f->CardAmountMatchesSlips());
}

TEST_F(Payment, CardDialogClosedWithoutOkLeavesTheCardAmountForTheSaveToCatch)
{
    newBill(100);
    f9();
    // Closed with Cancel: the slip of 103 stays in the dialog's total, but the bill's card amount
    // stays 0.
    slip("JCB", "100", false);
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("CardAmount").AsFloat(), 0);
    EXPECT_EQ(f->CardAmount->text(), "0.00");
    EXPECT_DOUBLE_EQ(FrCreditCardInfo->TotalAmount, 103); // the slip stays in the dialog
    EXPECT_FALSE(f->CardAmountMatchesSlips());
    // Shown again and closed with OK, the slips' amount becomes the bill's.
    fx.modal.operate([](QDialog* d) {
        FrCreditCardInfo->BOk->click();
        return d->result();
    });
    f->BCreditCard->click();
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("CardAmount").AsFloat(), 103);
    EXPECT_TRUE(f->CardAmountMatchesSlips());
}

TEST_F(Payment, ForeignCurrencyAsksForARateAndConvertsNothing)
{
    newBill(100);
    f9();
    f->MainCurrency->setFocus();
    // Down moves the currency to Id 2. That enables the rate edit and sends the cursor there.
    QTest::keyClick(f->MainCurrency, Qt::Key_Down); // THB -> USD
    EXPECT_EQ(f->QHd->FieldByName("CurrencyId").AsInteger(), 2);
    EXPECT_TRUE(f->ERate->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f->ERate);
    f->ERate->selectAll();
    QTest::keyClicks(f->ERate, "32.75");
    f->MainCurrency->setFocus();
    // Going back to the home currency resets the rate to 1 and disables the edit. The 32.75 typed
    // earlier is never applied to the total or the cash.
    QTest::keyClick(f->MainCurrency, Qt::Key_Up); // back to the home currency
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("Rate").AsFloat(), 1);
    EXPECT_FALSE(f->ERate->isEnabled());
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("Total").AsFloat(), 100);
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("Cash").AsFloat(), 100);
}

} // namespace
