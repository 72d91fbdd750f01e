// What a bill typed on the sale form holds and stores: discount strings built
// from very large or very small sums, the VAT of VAT-inclusive bills, and
// typed quantities finer than the columns keep.
#include "LineFixture.h"
#include "core/U_Utility.h"
#include "pos/U_PosCalc.h"

#include <gtest/gtest.h>

namespace {

QString th(const char* s)
{
    return QString::fromUtf8(s);
}

struct BillFigures : ::testing::Test {
    LineFixture fx;
    std::unique_ptr<TFrPos> f;

    static QVariant cur(const TFrPos& f, const char* field) { return f.QDt->FieldByName(field).Value(); }
    double header(const char* field) const { return f->QHd->FieldByName(field).AsFloat(); }

    // A line of the product, its price typed into the price cell.
    void line(int recNo, const char* code, const char* price)
    {
        if (recNo > 1) {
            LineFixture::goTo(*f, recNo - 1, "ProductCode");
            LineFixture::key(Qt::Key_Down); // a new line below the last
        }
        LineFixture::type(code);
        LineFixture::goTo(*f, recNo, "Price");
        LineFixture::type(price);
    }
    void quantity(int recNo, const char* typed)
    {
        LineFixture::goTo(*f, recNo, "Quantity");
        LineFixture::type(typed);
    }
    // F9 fills the cash with the total; F10, confirmed.
    void payAndSave()
    {
        LineFixture::key(Qt::Key_F9);
        fx.modal.answer(mrYes);
        LineFixture::key(Qt::Key_F10);
    }
    // The bill this test saved last (the fixture's own end at Id 6); 0 when none.
    int savedBill() { return fx.value("SELECT MAX(Id) FROM PosHd WHERE Id > 6").toInt(); }
    double stored(const QString& sql, int id) { return fx.value(sql.arg(id)).toDouble(); }
};

} // namespace

// Sums of discount parts far below a satang or beyond 10^15 are written as
// plain decimals, which the line's discount reader takes.
TEST_F(BillFigures, DiscountStringsOfTinyOrHugeSumsStillReduceTheLine)
{
    struct Case {
        const char* what;
        const char* customer;  // the customer's discount string
        const char* promotion; // the promotion's discount text (price 9.5)
        const char* discount;
        double total;
    } const cases[] = {
        {"sum below 0.0001", "0.00002", "0.00003", "0.00005", 9.5 - 0.00005},
        {"sum of 10^15", "600000000000000", "400000000000000", "1000000000000000", 9.5 - 1e15},
        {"percentages stay as they are", "10%", "5%", "10%5%", 9.5 * 0.9 * 0.95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.reset();
        fx.exec("DELETE FROM promotion_dt");
        fx.exec("UPDATE Customer SET DiscountStr = :P1 WHERE Id = 1", {c.customer});
        fx.exec("INSERT INTO promotion_dt (product, productunits, pricetype, customer, startdate, stopdate, price,"
                " discpercent) VALUES (1, 1, 0, 0, '2026-12-01 00:00:00', '2026-12-31 00:00:00', 9.5, :P1)",
                {c.promotion});
        f = fx.newBill("P");
        LineFixture::type("P001");
        EXPECT_EQ(cur(*f, "Discount").toString(), c.discount);
        EXPECT_DOUBLE_EQ(cur(*f, "Price").toDouble(), 9.5);
        EXPECT_DOUBLE_EQ(cur(*f, "Total").toDouble(), c.total);
        EXPECT_DOUBLE_EQ(header("Total"), c.total);
        EXPECT_EQ(fx.modal.texts(), QStringList());
    }
}

// An all-taxable VAT-inclusive bill stores the total less its net rounded to
// the satang; a bill that mixes taxable and untaxed lines stores
// R x T / (R + 100) as it comes. Stored amounts keep four decimals.
TEST_F(BillFigures, VatOfInclusiveBillsIsRoundedOnlyWhereAllLinesAreTaxable)
{
    struct Case {
        const char* what;
        const char* taxable;   // price of one bottle of P001 (V7)
        const char* untaxed;   // price of M002 (V0), "" for none
        double total, taxAmt, noTaxAmt, vat;
    } const cases[] = {
        {"all taxable, net rounded up", "100", "", 100, 100, 0, 6.54},    // 100 - 93.46
        {"all taxable, net rounded down", "250", "", 250, 250, 0, 16.36}, // 250 - 233.64
        {"mixed", "100", "50", 150, 100, 50, 6.5421},                     // 700 / 107 = 6.542056...
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.reset();
        f = fx.newBill("P");
        line(1, "P001", c.taxable);
        if (*c.untaxed)
            line(2, "M002", c.untaxed);
        payAndSave();
        const int id = savedBill();
        ASSERT_GT(id, 0) << fx.modal.texts().join('\n').toStdString();
        const QString column = "SELECT %1 FROM PosHd WHERE Id = %2";
        EXPECT_DOUBLE_EQ(stored(column.arg("Total"), id), c.total);
        EXPECT_DOUBLE_EQ(stored(column.arg("TaxAmt"), id), c.taxAmt);
        EXPECT_DOUBLE_EQ(stored(column.arg("NoTaxAmt"), id), c.noTaxAmt);
        EXPECT_EQ(RoundHalfUp(stored(column.arg("TaxTotal"), id), 15, 4), c.vat);
        fx.exec(QString("DELETE FROM PosDt WHERE PosHd = %1").arg(id));
        fx.exec(QString("DELETE FROM PosHd WHERE Id = %1").arg(id));
    }
}

// A typed quantity is taken at the four decimals the column keeps before it is
// checked, priced and stored: one that rounds to 0 is refused like 0.
TEST_F(BillFigures, TypedQuantitiesAreTakenAtFourDecimals)
{
    const QString noQuantity = th("สินค้า P001 ไม่ได้ระบุ จำนวน");
    struct Case {
        const char* code;
        const char* typed;
        double quantity;   // on the line, and stored when saved
        QStringList cellMessages;
        bool saved;
    } const cases[] = {
        {"P001", "0.00004", 0, {}, false},
        {"P001", "-0.00004", 0, {}, false}, // 0 at four decimals: no negative quantity
        {"P001", "0.00005", 0.0001, {}, true},
        {"P001", "1.23456", 1.2346, {}, true},
        {"P010", "5.00004", 5, {}, true}, // 5 on hand in WH1: not more than the stock
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        f.reset();
        f = fx.newBill("P");
        line(1, c.code, "10");
        fx.modal.requests.clear();
        quantity(1, c.typed);
        EXPECT_EQ(fx.modal.texts(), c.cellMessages);
        f->QDt->First();
        EXPECT_EQ(cur(*f, "Quantity").toDouble(), c.quantity);
        EXPECT_DOUBLE_EQ(cur(*f, "Total").toDouble(), c.quantity * 10);
        payAndSave();
        const int id = savedBill();
        EXPECT_EQ(id > 0, c.saved) << fx.modal.texts().join('\n').toStdString();
        if (c.saved) {
            EXPECT_EQ(stored("SELECT Quantity FROM PosDt WHERE PosHd = %1", id), c.quantity);
            fx.exec(QString("DELETE FROM PosDt WHERE PosHd = %1").arg(id));
            fx.exec(QString("DELETE FROM PosHd WHERE Id = %1").arg(id));
        } else {
            EXPECT_TRUE(fx.modal.saw(noQuantity));
        }
    }

    // A quantity that reached the line another way is judged the same at the save.
    f.reset();
    f = fx.newBill("P");
    line(1, "P001", "10");
    f->QDt->First();
    f->QDt->Edit();
    f->QDt->FieldByName("Quantity").setAsFloat(0.00004);
    fx.modal.requests.clear();
    payAndSave();
    EXPECT_EQ(savedBill(), 0);
    EXPECT_TRUE(fx.modal.saw(noQuantity));
}

// The test shop's numbering stands at 3 while its saved bill PP26000004 holds
// the next number: two bills saved in a row pass over it to PP26000005 and
// PP26000006, and the numbering ends at 6.
TEST_F(BillFigures, TwoBillsInARowPassOverTheNumberTheShopsSavedBillHolds)
{
    ASSERT_EQ(fx.value("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P' AND DocYear = 2026").toInt(), 3);
    for (const char* no : {"PP26000005", "PP26000006"}) {
        SCOPED_TRACE(no);
        f.reset();
        f = fx.newBill("P");
        line(1, "P001", "10");
        fx.modal.requests.clear();
        payAndSave();
        EXPECT_EQ(fx.value(QString("SELECT Total FROM PosHd WHERE PosNo = '%1' AND DelFlag = 'N'").arg(no)).toDouble(),
                  10)
            << fx.modal.texts().join('\n').toStdString();
    }
    EXPECT_EQ(fx.value("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P' AND DocYear = 2026").toInt(), 6);
    EXPECT_EQ(fx.value("SELECT Total FROM PosHd WHERE PosNo = 'PP26000004'").toDouble(), 600) << "left as it was";
}

// An end discount reduces a bill of untaxed lines alone as it does a taxable
// one; on a bill of both it is refused where typed, saying why.
TEST_F(BillFigures, AnEndDiscountTakesOnAnUntaxedBillAndIsRefusedOnAMixedOne)
{
    f = fx.newBill("P");
    line(1, "M002", "50");
    LineFixture::key(Qt::Key_F8);
    fx.modal.requests.clear();
    QTest::mouseClick(f->DiscAmt1, Qt::LeftButton);
    LineFixture::type("10");
    EXPECT_EQ(fx.modal.texts(), QStringList());
    EXPECT_DOUBLE_EQ(header("Total"), 40);
    payAndSave();
    const int id = savedBill();
    ASSERT_GT(id, 0) << fx.modal.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(stored("SELECT Total FROM PosHd WHERE Id = %1", id), 40);
    EXPECT_DOUBLE_EQ(stored("SELECT DiscAmt1 FROM PosHd WHERE Id = %1", id), 10);

    f.reset();
    f = fx.newBill("P");
    line(1, "P001", "100");
    line(2, "M002", "50");
    LineFixture::key(Qt::Key_F8);
    fx.modal.requests.clear();
    QTest::mouseClick(f->DiscAmt1, Qt::LeftButton);
    QTest::keyClicks(f->DiscAmt1, "1");
    EXPECT_EQ(fx.modal.texts(), QStringList{MixedBillRefusal()});
    EXPECT_DOUBLE_EQ(f->DiscAmt1->Value(), 0);
    EXPECT_DOUBLE_EQ(header("Total"), 150);
}
