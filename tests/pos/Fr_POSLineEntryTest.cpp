// How a cashier's keys enter lines on the sale form: a unit changed on a
// scanned line stays with its price when the cursor passes the product cell,
// F3 from any page gives exactly a fresh bill, number cells refuse what is no
// number in the user's words, amounts the columns cannot keep are refused in
// their cell, and a scan after a discount or an unknown code is not lost.
#include "LineFixture.h"
#include "core/Dm_Config.h"

#include <gtest/gtest.h>

namespace {

QString th(const char* s)
{
    return QString::fromUtf8(s);
}

// P010 at 10 a piece (8851001) and 100 a dozen (8851012) for C001's price
// type, stock enough for any quantity typed here; bills are numbered from
// PP26000005 (the fixture's saved bill is PP26000004).
struct LineEntry : ::testing::Test {
    LineFixture fx;
    std::unique_ptr<TFrPos> f;

    void SetUp() override
    {
        fx.exec("UPDATE Customer SET PriceLevel = 1 WHERE Id = 1");
        fx.exec("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES"
                " (10, 10, 1, 10), (10, 11, 1, 100)");
        fx.exec("UPDATE productonhand SET quantity = 1000");
        fx.exec("UPDATE DocumentNo SET LastNo = 4 WHERE Code = 'POS-P'");
    }

    void scanMode() { fx.exec("UPDATE Config SET PosUseBarCode = 'Y'"); }
    QVariant at(int recNo, const char* field) const
    {
        return f->QDt->RowValue(recNo - 1, f->QDt->FieldByName(field).Index());
    }
    double header(const char* field) const { return f->QHd->FieldByName(field).AsFloat(); }
    // What message boxes said (the save's question and the print dialog aside).
    QStringList messages() const
    {
        QStringList said;
        for (const ModalRequest& r : fx.modal.requests)
            if (r.kind == ModalRequest::Message)
                said << r.text;
        return said;
    }

    // A Thai unit name typed into the line's unit cell, then Tab.
    void typeUnit(int recNo, const char* unit)
    {
        LineFixture::goTo(*f, recNo, "UnitName");
        TypeText(f->UnitName, th(unit));
        LineFixture::key(Qt::Key_Tab);
    }
    // F10, the question answered Yes.
    void save()
    {
        fx.modal.answer(mrYes);
        LineFixture::key(Qt::Key_F10);
    }
    // The stored line of the bill saved first.
    QVariant stored(const char* column)
    {
        return fx.value(QString("SELECT D.%1 FROM PosDt D INNER JOIN PosHd H ON (H.Id = D.PosHd)"
                                " WHERE H.PosNo = 'PP26000005'")
                            .arg(column));
    }

    // The cursor's stops from the bill number to the line grid, one Enter at
    // a time (the customer code typed on the way), with the header frames
    // that take the cursor.
    QStringList headerStops()
    {
        QStringList stops;
        for (int i = 0; i < 16; ++i) {
            QWidget* w = QApplication::focusWidget();
            if (!w)
                break;
            stops << w->objectName();
            if (w == f->DgDt || f->DgDt->isAncestorOf(w))
                break;
            if (w == f->FaGetCustomer1->Customer && f->FaGetCustomer1->Customer->text().isEmpty())
                TypeText(w, "C001");
            QTest::keyClick(w, Qt::Key_Return);
            QApplication::processEvents();
        }
        return stops;
    }
};

} // namespace

// The unit the cashier changed on a scanned line is stored with its own price
// however the cursor passes the product cell afterwards: clicked on the way to
// the quantity, or current when F10 is pressed.
TEST_F(LineEntry, AUnitChangedOnAScannedLineStaysWithItsPriceWhenTheProductCellIsPassed)
{
    scanMode();
    struct Case {
        const char* scan;
        const char* unit;
        bool f10InTheCodeCell; // else the code cell clicked, then the quantity
        int units, fraction;
        double price;
        const char* barCode;
    } const cases[] = {
        {"8851001", "โหล", false, 11, 12, 100, "8851012"},
        {"8851012", "ก้อน", false, 10, 1, 10, "8851001"},
        {"8851001", "โหล", true, 11, 12, 100, "8851012"},
        {"8851012", "ก้อน", true, 10, 1, 10, "8851001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scan) + (c.f10InTheCodeCell ? " F10 in the code cell" : " code cell passed"));
        fx.exec("DELETE FROM PosDt WHERE PosHd IN (SELECT Id FROM PosHd WHERE PosNo = 'PP26000005')");
        fx.exec("DELETE FROM PosHd WHERE PosNo = 'PP26000005'");
        fx.exec("UPDATE DocumentNo SET LastNo = 4 WHERE Code = 'POS-P'");
        f.reset();
        f = fx.newBill("P");
        LineFixture::type(c.scan);
        LineFixture::key(Qt::Key_Up); // the untouched new line goes
        typeUnit(1, c.unit);
        EXPECT_EQ(at(1, "ProductUnits").toInt(), c.units);
        EXPECT_EQ(at(1, "ProductCode").toString(), c.barCode); // the cell shows the unit's bar code

        if (c.f10InTheCodeCell) {
            LineFixture::goTo(*f, 1, "Quantity");
            LineFixture::type("2");
            LineFixture::key(Qt::Key_F9); // the cash is the total
            LineFixture::key(Qt::Key_F7);
            LineFixture::goTo(*f, 1, "ProductCode");
            ASSERT_EQ(QApplication::focusWidget(), f->ProductCode);
        } else {
            LineFixture::goTo(*f, 1, "ProductCode");
            LineFixture::goTo(*f, 1, "Quantity");
            LineFixture::type("2");
            LineFixture::key(Qt::Key_F9);
        }
        EXPECT_EQ(at(1, "ProductUnits").toInt(), c.units);
        EXPECT_EQ(at(1, "Fraction").toInt(), c.fraction);
        EXPECT_EQ(at(1, "Price").toDouble(), c.price);
        save();
        EXPECT_EQ(messages(), QStringList());
        EXPECT_EQ(stored("ProductUnits").toInt(), c.units);
        EXPECT_EQ(stored("Fraction").toInt(), c.fraction);
        EXPECT_EQ(stored("Quantity").toDouble(), 2.0);
        EXPECT_EQ(stored("Price").toDouble(), c.price);
        EXPECT_EQ(stored("Total").toDouble(), 2 * c.price);
        fx.modal.requests.clear();
    }
}

// A bar code scanned again into its own line, after the cashier changed the
// line to a unit without a bar code of its own, is an entry again: it brings
// back the scanned unit and its price.
TEST_F(LineEntry, ABarCodeScannedAgainIntoItsLineBringsBackItsUnit)
{
    scanMode();
    fx.exec(th("INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode, SaleFlag, PurcFlag, StockUnitFlag,"
               " SmallUnitFlag) VALUES (20, 10, 'แพ็ค', 6, NULL, 'Y', 'N', 'N', 'N')"));
    fx.exec("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (10, 20, 1, 55)");
    f = fx.newBill("P");
    LineFixture::type("8851001");
    LineFixture::key(Qt::Key_Up); // the untouched new line goes
    typeUnit(1, "แพ็ค");
    ASSERT_EQ(at(1, "ProductUnits").toInt(), 20);
    ASSERT_EQ(at(1, "Price").toDouble(), 55.0);
    LineFixture::goTo(*f, 1, "ProductCode");
    ASSERT_EQ(QApplication::focusWidget(), f->ProductCode);
    LineFixture::type("8851001");
    EXPECT_EQ(at(1, "ProductUnits").toInt(), 10);
    EXPECT_EQ(at(1, "Price").toDouble(), 10.0);
    EXPECT_EQ(header("Total"), 10.0);
    EXPECT_EQ(messages(), QStringList());
}

// After F3 the next bill takes the cursor through the header exactly as a
// fresh bill does, whatever page of a bill with lines F3 was pressed on.
TEST_F(LineEntry, F3FromAnyPageStartsABillLikeAFreshOne)
{
    f = fx.show<TFrPos>("P");
    ASSERT_TRUE(f->PosNo->hasFocus());
    const QStringList fresh = headerStops();
    ASSERT_EQ(fresh.last(), "ProductCode");
    ASSERT_TRUE(fresh.contains("Warehouse"));
    for (Qt::Key page : {Qt::Key_F7, Qt::Key_F8, Qt::Key_F9}) {
        SCOPED_TRACE(page - Qt::Key_F1 + 1);
        LineFixture::type("P010");
        LineFixture::key(page);
        ASSERT_TRUE(f->PosPage->currentWidget()->isAncestorOf(QApplication::focusWidget()));
        fx.modal.requests.clear();
        LineFixture::key(Qt::Key_F3);
        QApplication::processEvents();
        EXPECT_EQ(f->PosPage->currentWidget(), f->SheetProduct);
        EXPECT_TRUE(f->FaGetWarehouse1->isEnabled());
        EXPECT_EQ(headerStops(), fresh);
        EXPECT_EQ(messages(), QStringList());
        // A scan lands in the first line's code cell.
        LineFixture::type("P010");
        EXPECT_EQ(at(1, "Product").toInt(), 10);
        EXPECT_EQ(messages(), QStringList());
        LineFixture::goTo(*f, 1, "ProductCode");
    }
}

// Letters and Thai digits in a number cell: the cell's title and what is
// wrong, in the user's language; the cursor stays in the cell with the text,
// and the line and the bill are as they were.
TEST_F(LineEntry, ANumberCellRefusesWhatIsNoNumberInTheUsersWords)
{
    struct Case {
        const char* column;
        const char* typed;
        bool thai;
        const char* said;
    } const cases[] = {
        {"Quantity", "2a", true, "จำนวน ต้องเป็นตัวเลข 0-9 : 2a"},
        {"Quantity", "๒", true, "จำนวน ต้องเป็นตัวเลข 0-9 : ๒"},
        {"Price", "l5", true, "ราคา ต้องเป็นตัวเลข 0-9 : l5"},
        {"Price", "๑๕", false, "Price: not a number (digits 0-9): ๑๕"},
        {"Quantity", "MED001", false, "Qnty: not a number (digits 0-9): MED001"},
    };
    f = fx.newBill("P");
    LineFixture::type("P010");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        DmConfig->ThaiLanguage = c.thai;
        f->SetDgDtColumn(f.get()); // the titles in the user's language
        fx.modal.requests.clear();
        LineFixture::goTo(*f, 1, c.column);
        LineFixture::type(th(c.typed));
        EXPECT_EQ(messages(), QStringList{th(c.said)});
        EXPECT_EQ(fx.modal.requests.back().icon, MsgIcon::Warning);
        EXPECT_EQ(f->DgDt->ActiveField(), c.column);
        EXPECT_EQ(QApplication::focusWidget()->property("text").toString(), th(c.typed));
        EXPECT_EQ(at(1, "Quantity").toDouble(), 1.0);
        EXPECT_EQ(at(1, "Price").toDouble(), 10.0);
        EXPECT_EQ(header("Total"), 10.0);
        LineFixture::key(Qt::Key_Escape); // the cashier gives the text up
    }
    DmConfig->ThaiLanguage = true;
}

// A quantity, price or discount whose line or bill would not come to finite
// amounts the columns keep is refused in its cell before anything is
// totalled with it; the bill can still be paid as it was.
TEST_F(LineEntry, AmountsTheColumnsCannotKeepAreRefusedBeforeTheyAreTotalled)
{
    const QString digits(400, u'9'); // past the largest double
    struct Case {
        const char* column;
        QString typed;
        QString said;
    } const cases[] = {
        {"Discount", digits, th("ส่วนลดไม่ถูกต้อง : ") + digits},
        {"Discount", "-" + digits.left(20), th("ส่วนลดไม่ถูกต้อง : -") + digits.left(20)},
        {"Discount", digits + "%", th("ส่วนลดไม่ถูกต้อง : ") + digits + "%"},
        {"Quantity", "10000000000000", th("จำนวนสินค้ามากเกินกว่าที่บันทึกได้")}, // 10^13 x 10 baht
        {"Quantity", "1e400", th("จำนวน ต้องเป็นตัวเลข 0-9 : 1e400")},
        {"Quantity", "1e5", th("จำนวน ต้องเป็นตัวเลข 0-9 : 1e5")}, // never 100,000 by a slip of the key
        {"Price", "1e300", th("ราคา ต้องเป็นตัวเลข 0-9 : 1e300")},
        {"Price", "2E1", th("ราคา ต้องเป็นตัวเลข 0-9 : 2E1")},
        {"Price", "-5", th("ราคาต้องไม่ติดลบ")},
        {"Quantity", "-3", th("จำนวนสินค้าต้องไม่ติดลบ")}, // its own refusal, not the discount's
        // A discount takes off at most the whole line, and never adds to it.
        {"Discount", "-5", th("ส่วนลดไม่ถูกต้อง : -5")},
        {"Discount", "-100%", th("ส่วนลดไม่ถูกต้อง : -100%")},
        {"Discount", "200%", th("ส่วนลดไม่ถูกต้อง : 200%")},
        {"Discount", "11", th("ส่วนลดไม่ถูกต้อง : 11")}, // the line is 10
        {"Discount", "10%10", th("ส่วนลดไม่ถูกต้อง : 10%10")}, // 9 less 10
        {"Price", "50000000000000", th("ราคามากเกินกว่าที่บันทึกได้")}, // with the other line, past 10^14
    };
    f = fx.newBill("P");
    LineFixture::type("P010");
    LineFixture::goTo(*f, 1, "Price");
    LineFixture::type("60000000000000");
    LineFixture::goTo(*f, 1, "ProductCode");
    LineFixture::key(Qt::Key_Down);
    LineFixture::type("P010");
    ASSERT_EQ(header("Total"), 60000000000010.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column + (" " + c.typed.left(30)).toStdString());
        fx.modal.requests.clear();
        LineFixture::goTo(*f, 2, c.column);
        LineFixture::type(c.typed);
        EXPECT_EQ(messages(), QStringList{c.said});
        EXPECT_EQ(f->DgDt->ActiveField(), c.column);
        EXPECT_EQ(at(2, "Quantity").toDouble(), 1.0);
        EXPECT_EQ(at(2, "Price").toDouble(), 10.0);
        EXPECT_EQ(at(2, "Discount").toString(), "");
        EXPECT_EQ(at(2, "Total").toDouble(), 10.0);
        EXPECT_EQ(header("Total"), 60000000000010.0);
        LineFixture::key(Qt::Key_Escape);
    }
    // Up to the limit a line is taken: the line's amount before the change is
    // not in the bill beside its new one.
    fx.modal.requests.clear();
    LineFixture::goTo(*f, 2, "Price");
    LineFixture::type("39999999999995");
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(at(2, "Total").toDouble(), 39999999999995.0);
    EXPECT_EQ(header("Total"), 99999999999995.0);
    LineFixture::goTo(*f, 2, "Price");
    LineFixture::type("10");
    EXPECT_EQ(header("Total"), 60000000000010.0);
    fx.modal.requests.clear();
    LineFixture::key(Qt::Key_F9);
    EXPECT_EQ(f->CashRcpt->Value(), 60000000000010.0);
    EXPECT_EQ(header("Change"), 0.0);
    EXPECT_TRUE(f->AcSave->isEnabled());
    EXPECT_EQ(messages(), QStringList());
}

// Enter from a line's discount goes on to the next line's code cell, and an
// unknown code leaves the cursor in its cell: the next scan fills a line.
TEST_F(LineEntry, TheScanAfterADiscountOrAnUnknownCodeLandsInACodeCell)
{
    scanMode();
    f = fx.newBill("P");
    LineFixture::type("8851001");
    LineFixture::key(Qt::Key_Up); // the untouched new line goes
    LineFixture::goTo(*f, 1, "Discount");
    LineFixture::type("5");
    EXPECT_EQ(at(1, "Discount").toString(), "5");
    EXPECT_EQ(f->QDt->RecNo(), 2);
    EXPECT_EQ(QApplication::focusWidget(), f->ProductCode);
    LineFixture::type("8851100");
    EXPECT_EQ(at(2, "Product").toInt(), 11);

    LineFixture::type("MED001"); // no such bar code
    EXPECT_EQ(f->QDt->RecNo(), 3);
    EXPECT_TRUE(at(3, "Product").isNull());
    EXPECT_EQ(QApplication::focusWidget(), f->ProductCode);
    EXPECT_EQ(f->ProductCode->text(), "");
    LineFixture::type("8851012");
    EXPECT_EQ(at(3, "Product").toInt(), 10);
    EXPECT_EQ(at(3, "ProductUnits").toInt(), 11);
    ASSERT_EQ(f->QDt->RecordCount(), 4);
    EXPECT_EQ(messages(), QStringList());
    EXPECT_DOUBLE_EQ(header("Total"), at(1, "Total").toDouble() + at(2, "Total").toDouble() + 100);
}
