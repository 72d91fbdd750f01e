// The bill's money follows every later change on the sale form: the change
// after the total moved, a line's price after its unit moved, the customer's
// prices and tax rate, the stock over several lines, and a total that ends in
// half a satang. Driven with keys through the form.
#include "LineFixture.h"
#include "platform/text/FormatFloat.h"

#include <gtest/gtest.h>

namespace {

QString th(const char* s)
{
    return QString::fromUtf8(s);
}

const QString kNoStock = th("จำนวนสินค้าไม่พอขาย ") + QChar(13) + th("จะขายได้สูงสุดไม่เกิน ") + QChar(13);

// Prices of the price type 1 that C001 buys at: P001 10 a bottle and 100 a
// pack, P010 10 a piece and 100 a dozen; C002 buys at type 2 with 5% off.
// Customer C000 is taxed V0, C001 V7.
struct Follow : ::testing::Test {
    LineFixture fx;

    void SetUp() override
    {
        fx.exec("UPDATE Customer SET PriceLevel = 1 WHERE Id = 1");
        fx.exec(th("INSERT INTO Customer (Id, Code, Name, TaxCode, Salesman, Blocked, PriceLevel, DiscountStr) VALUES"
                   " (2, 'C002', 'ลูกค้าส่ง', 1, 1, 'N', 2, '5%'), (3, 'C000', 'ลูกค้าไม่มีภาษี', 2, 1, 'N', 1, NULL)"));
        fx.exec("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES"
                " (1, 1, 1, 10), (1, 2, 1, 100), (10, 10, 1, 10), (10, 11, 1, 100),"
                " (1, 1, 2, 8), (10, 10, 2, 8), (10, 11, 2, 80)");
    }

    void scanMode() { fx.exec("UPDATE Config SET PosUseBarCode = 'Y'"); }

    static QVariant at(const TFrPos& f, int recNo, const char* field)
    {
        return f.QDt->RowValue(recNo - 1, f.QDt->FieldByName(field).Index());
    }
    static double hd(const TFrPos& f, const char* field) { return f.QHd->FieldByName(field).AsFloat(); }

    // Into the customer edit, the code typed over what it holds, then out of it.
    static void typeCustomer(TFrPos& f, const char* code)
    {
        TKIdLookup* c = f.FaGetCustomer1->Customer;
        c->setFocus();
        c->selectAll();
        QTest::keyClicks(c, code);
        f.DgDt->setFocus();
        QApplication::processEvents();
    }

    // A Thai unit name typed into the line's unit cell, then Tab.
    static void typeUnit(TFrPos& f, int recNo, const char* unit)
    {
        LineFixture::goTo(f, recNo, "UnitName");
        for (QChar ch : th(unit))
            QTest::sendKeyEvent(QTest::Click, f.UnitName, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        LineFixture::key(Qt::Key_Tab);
    }

    // A new line after the bill's last, its product typed into the code cell.
    static void addLine(TFrPos& f, const char* code)
    {
        f.DgDt->setFocus();
        f.QDt->Append();
        f.DgDt->SetActiveField("ProductCode");
        LineFixture::type(code);
    }

    // Into an edit of the discount or payment page, its text replaced, then Tab.
    static void typeInto(TCalcEdit* e, const char* text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }

    // F10, the question answered Yes; the stored bill's field.
    QVariant saveAndRead(const char* field)
    {
        fx.modal.answer(mrYes);
        LineFixture::key(Qt::Key_F10);
        return storedField(field);
    }
    // The field of the bill the test saved last (the fixture's own end at Id 6).
    QVariant storedField(const char* field)
    {
        return fx.value(QString("SELECT %1 FROM PosHd WHERE Id = (SELECT MAX(Id) FROM PosHd WHERE Id > 6)").arg(field));
    }
};

} // namespace

TEST_F(Follow, TheChangeFollowsEveryLaterChangeOfTheTotal)
{
    struct Case {
        const char* what;
        const char* cash;       // typed over what F9 filled in; nullptr: F9's cash follows the total
        void (*after)(TFrPos&); // what the cashier does once the bill is paid
        double total, change;
    } const cases[] = {
        {"first line deleted", nullptr,
         [](TFrPos& f) {
             LineFixture::key(Qt::Key_F7);
             LineFixture::goTo(f, 1, "ProductCode");
             QTest::mouseClick(f.BtDeleteLine, Qt::LeftButton);
         },
         10, 0},
        {"end-of-bill discount by rate", nullptr,
         [](TFrPos& f) {
             LineFixture::key(Qt::Key_F8);
             typeInto(f.DiscRate1, "10");
         },
         99, 0},
        {"end-of-bill discount by amount", nullptr,
         [](TFrPos& f) {
             LineFixture::key(Qt::Key_F8);
             typeInto(f.DiscAmt2, "25");
         },
         85, 0},
        {"quantity of a line raised", "150",
         [](TFrPos& f) {
             LineFixture::key(Qt::Key_F7);
             LineFixture::goTo(f, 2, "Quantity");
             LineFixture::type("3");
         },
         130, 20},
    };
    scanMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.exec("DELETE FROM PosDt WHERE PosHd > 6");
        fx.exec("DELETE FROM PosHd WHERE Id > 6");
        auto f = fx.newBill("P");
        LineFixture::type("8850012"); // a pack, 100
        LineFixture::type("8850001"); // a bottle, 10
        LineFixture::key(Qt::Key_F9);
        ASSERT_EQ(f->CashRcpt->Value(), 110);
        ASSERT_EQ(f->Change->Value(), 0);
        if (c.cash)
            typeInto(f->CashRcpt, c.cash);

        c.after(*f);
        EXPECT_DOUBLE_EQ(hd(*f, "Total"), c.total);
        EXPECT_DOUBLE_EQ(hd(*f, "Change"), c.change);
        EXPECT_DOUBLE_EQ(f->Change->Value(), c.change);
        EXPECT_TRUE(f->AcSave->isEnabled());

        const double cash = f->CashRcpt->Value();
        if (!c.cash)
            EXPECT_DOUBLE_EQ(cash, c.total);
        EXPECT_DOUBLE_EQ(saveAndRead("Change").toDouble(), c.change);
        EXPECT_DOUBLE_EQ(storedField("Total").toDouble(), c.total);
        EXPECT_DOUBLE_EQ(storedField("Cash").toDouble(), cash);
    }
}

TEST_F(Follow, ALinesPriceIsAlwaysThePriceOfTheUnitItShows)
{
    struct Case {
        std::vector<const char*> units; // typed into the unit cell in turn
        const char* unit;
        int fraction;
        double price;
    } const cases[] = {
        {{"โหล"}, "โหล", 12, 100},
        {{"โหล", "ก้อน"}, "ก้อน", 1, 10},
        {{"โหล", "ลัง"}, "ก้อน", 1, 10},  // a purchase unit: the line's unit comes back with its price
        {{"โหล", "XYZ"}, "ก้อน", 1, 10},
        {{"ลัง"}, "ก้อน", 1, 10},
        {{"โหล", "ก้อน", "โหล"}, "โหล", 12, 100},
    };
    scanMode();
    fx.exec("UPDATE Product SET Negative = 'Y'"); // the stock is not what this is about
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringList(c.units.begin(), c.units.end()).join(" > ").toStdString());
        auto f = fx.newBill("P");
        LineFixture::type("8851001"); // a piece of soap, 10
        LineFixture::key(Qt::Key_Up);  // the untouched new line goes
        for (const char* unit : c.units)
            typeUnit(*f, 1, unit);
        EXPECT_EQ(at(*f, 1, "UnitName").toString(), th(c.unit));
        EXPECT_EQ(at(*f, 1, "Fraction").toInt(), c.fraction);
        EXPECT_DOUBLE_EQ(at(*f, 1, "Price").toDouble(), c.price);
        EXPECT_DOUBLE_EQ(at(*f, 1, "Total").toDouble(), c.price);
        EXPECT_DOUBLE_EQ(hd(*f, "Total"), c.price);
        EXPECT_EQ(at(*f, 1, "Discount").toString(), "");
    }
}

TEST_F(Follow, ALineAddedToASavedBillIsPricedForTheBillsOwnCustomer)
{
    // The customer the form looked up last, on a new bill, before the saved
    // bill PP26000004 of C001 is opened.
    fx.exec("UPDATE Product SET Negative = 'Y'");
    for (const char* lookedUp : {"C002", "C000", ""}) {
        SCOPED_TRACE(lookedUp);
        auto f = fx.newBill("P");
        if (*lookedUp)
            typeCustomer(*f, lookedUp);
        f->AcNewExecute(f.get());
        SaleFixture::enterBillNo(*f, "PP26000004");
        ASSERT_FALSE(IsNewBill);
        addLine(*f, "P010");
        ASSERT_EQ(f->QDt->RecordCount(), 2);
        EXPECT_DOUBLE_EQ(at(*f, 2, "Price").toDouble(), 10);
        EXPECT_EQ(at(*f, 2, "Discount").toString(), "");
        EXPECT_DOUBLE_EQ(at(*f, 2, "TaxRate").toDouble(), 7);
        EXPECT_DOUBLE_EQ(hd(*f, "Total"), 610);
    }
}

TEST_F(Follow, ACustomerChangedAfterTheLinesBringsTheLinesToItsTaxRate)
{
    struct Case {
        const char* first;
        const char* then;
        double rate, taxTotal;
    } const cases[] = {
        {"C000", "C001", 7, 7},
        {"C001", "C000", 0, 0},
        {"C001", "C001", 7, 7},
    };
    fx.exec("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (11, 13, 1, 107)");
    fx.exec("UPDATE Product SET Negative = 'Y'");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " > " + c.then);
        auto f = fx.newBill("P");
        typeCustomer(*f, c.first);
        f->DgDt->SetActiveField("ProductCode");
        LineFixture::type("P011"); // a bottle of cough syrup, 107, taxed V7
        typeCustomer(*f, c.then);
        EXPECT_DOUBLE_EQ(hd(*f, "TaxRate"), c.rate);
        EXPECT_DOUBLE_EQ(at(*f, 1, "TaxRate").toDouble(), c.rate);
        EXPECT_DOUBLE_EQ(hd(*f, "Total"), 107);
        EXPECT_NEAR(hd(*f, "TaxTotal"), c.taxTotal, 1e-9);
        EXPECT_DOUBLE_EQ(hd(*f, "TaxAmt"), c.rate > 0 ? 107 : 0);
        EXPECT_EQ(f->TaxTotal->text(), c.rate > 0 ? "7.00" : "0.00");
    }
}

TEST_F(Follow, TheStockCheckCountsTheOtherLinesOfTheProduct)
{
    // WH1 holds 5 pieces of P010; the saved bill PP26000004 holds three dozen of them.
    struct Case {
        const char* what;
        const char* bill; // empty: a new bill
        const char* other;  // typed into the first line of a new bill before the second is scanned
        const char* typed;  // then typed into the last line
        double kept;
        const char* most; // the most the message offers; nullptr: no message
    } const cases[] = {
        {"together as much as is on hand", "", "4", "1", 1, nullptr},
        {"together beyond it", "", "4", "2", 0, "1 ก้อน"},
        {"two lines of all that is on hand", "", "5", "5", 0, ""},
        {"a saved bill's lines give back what they held", "PP26000004", nullptr, "5", 5, nullptr},
        {"and no more", "PP26000004", nullptr, "6", 0, "5 ก้อน"},
    };
    scanMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TFrPos> f;
        if (*c.bill) {
            f = fx.show<TFrPos>("P");
            SaleFixture::enterBillNo(*f, c.bill);
        } else {
            f = fx.newBill("P");
            LineFixture::type("8851001");
            LineFixture::key(Qt::Key_Up); // the untouched new line goes
            LineFixture::goTo(*f, 1, "Quantity");
            LineFixture::type(c.other);
        }
        addLine(*f, "8851001");
        LineFixture::key(Qt::Key_Up);
        ASSERT_EQ(f->QDt->RecordCount(), 2);
        fx.modal.requests.clear();
        LineFixture::goTo(*f, 2, "Quantity");
        LineFixture::type(c.typed);
        if (c.most) {
            ASSERT_EQ(fx.modal.texts().size(), 1);
            EXPECT_TRUE(fx.modal.texts().first().startsWith(kNoStock));
            EXPECT_TRUE(fx.modal.texts().first().endsWith(th(c.most)));
        } else {
            EXPECT_EQ(fx.modal.texts(), QStringList());
        }
        EXPECT_DOUBLE_EQ(at(*f, 2, "Quantity").toDouble(), c.kept);
    }
}

TEST_F(Follow, PayingTheTotalAsShownIsAccepted)
{
    struct Case {
        double price;   // of the one line, halved by the end-of-bill discount
        const char* shown;
        const char* paid;
        double change; // stored; the change edit shows 0 while it is short
        bool save;
    } const cases[] = {
        {2.01, "1", "1", 0, true},        // 1.005: shown and paid as 1
        {2.01, "1", "0.99", -0.01, false},
        {2.01, "1", "1.01", 0.01, true},
        {2.03, "1.01", "1.01", 0, true}, // 1.015
        {2.25, "1.13", "1.13", 0, true}, // 1.125, exactly half a satang above 1.12
        {2.25, "1.13", "1.12", -0.01, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " paid " + c.paid);
        fx.exec("DELETE FROM ProductPrice WHERE Product = 1 AND ProductUnits = 1");
        fx.exec("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (1, 1, 1, :P1)", {c.price});
        auto f = fx.newBill("P");
        LineFixture::type("P001");
        LineFixture::key(Qt::Key_F8);
        typeInto(f->DiscRate1, "50");
        EXPECT_EQ(f->Total->text().trimmed(), c.shown);
        LineFixture::key(Qt::Key_F9);
        EXPECT_EQ(FormatFloat("0.##", f->CashRcpt->Value()), c.shown) << "F9 fills in the amount shown";
        EXPECT_EQ(hd(*f, "Change"), 0);
        EXPECT_TRUE(f->AcSave->isEnabled());

        typeInto(f->CashRcpt, c.paid);
        EXPECT_DOUBLE_EQ(hd(*f, "Change"), c.change);
        EXPECT_EQ(f->AcSave->isEnabled(), c.save);
        EXPECT_EQ(f->PaymentAllowsSave(), c.save);
    }
}
