#include "LineFixture.h"
#include "core/Dm_Product.h"
#include "lookups/Fa_GetWarehouse.h"

#include <gtest/gtest.h>

namespace {

const QString kNoStock = QString::fromUtf8("จำนวนสินค้าไม่พอขาย ") + QChar(13)
                         + QString::fromUtf8("จะขายได้สูงสุดไม่เกิน ") + QChar(13);

QString th(const char* s)
{
    return QString::fromUtf8(s);
}

struct Lines : ::testing::Test {
    LineFixture fx;

    void config(const QString& assignments) { fx.exec("UPDATE Config SET " + assignments); }

    static QVariant at(const TFrPos& f, int recNo, const char* field)
    {
        return f.QDt->RowValue(recNo - 1, f.QDt->FieldByName(field).Index());
    }
    static QVariant cur(const TFrPos& f, const char* field) { return f.QDt->FieldByName(field).Value(); }
    static QString status(const TFrPos& f) { return f.StatusPanels[1]->text(); }
    QStringList messages() const { return fx.modal.texts(); }
};

} // namespace

TEST_F(Lines, ScanModeFillsALineAndOpensTheNextForEachNewProduct)
{
    config("PosUseBarCode = 'Y'");
    auto f = fx.newBill("P");
    ASSERT_EQ(QApplication::focusWidget(), f->ProductCode);
    EXPECT_FALSE(f->KeyPreview->Enabled); // Enter stays in the grid

    for (const char* code : {"8850001", "8851001", "8851100"}) {
        SCOPED_TRACE(code);
        LineFixture::type(code);
        // The next scan needs no key: the cursor waits in the new line's product cell.
        EXPECT_EQ(QApplication::focusWidget(), f->ProductCode);
        EXPECT_EQ(f->DgDt->ActiveField(), "ProductCode");
        EXPECT_EQ(f->ProductCode->text(), "");
        EXPECT_EQ(status(*f), ""); // the new line has no product
    }
    ASSERT_EQ(f->QDt->RecordCount(), 4);
    EXPECT_EQ(f->QDt->RecNo(), 4);
    EXPECT_TRUE(cur(*f, "Product").isNull());
    struct Want {
        int product;
        const char* code;
        const char* name;
        const char* unit;
        int units, fraction;
    } const want[] = {{1, "8850001", "น้ำดื่ม", "ขวด", 1, 1},
                      {10, "8851001", "สบู่", "ก้อน", 10, 1},
                      {11, "8851100", "ยาแก้ไอ", "ขวด", 13, 1}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Want& w = want[i];
        EXPECT_EQ(at(*f, i + 1, "Product").toInt(), w.product);
        EXPECT_EQ(at(*f, i + 1, "ProductCode").toString(), w.code); // the line keeps the bar code
        EXPECT_EQ(at(*f, i + 1, "PosName").toString(), th(w.name));
        EXPECT_EQ(at(*f, i + 1, "UnitName").toString(), th(w.unit));
        EXPECT_EQ(at(*f, i + 1, "ProductUnits").toInt(), w.units);
        EXPECT_EQ(at(*f, i + 1, "Fraction").toInt(), w.fraction);
        EXPECT_EQ(at(*f, i + 1, "Warehouse").toInt(), 1); // the header's, whatever the product's default
        EXPECT_EQ(at(*f, i + 1, "WhCode").toString(), "WH1");
        EXPECT_EQ(at(*f, i + 1, "Quantity").toDouble(), 1.0);
        EXPECT_EQ(at(*f, i + 1, "TaxCode").toInt(), 1);
    }
    EXPECT_EQ(at(*f, 3, "LotControl").toString(), "Y");
    EXPECT_EQ(messages(), QStringList());

    // The same product scanned again on its line: no new line, the quantity is checked again.
    LineFixture::key(Qt::Key_Up); // the untouched new line goes
    ASSERT_EQ(f->QDt->RecordCount(), 3);
    LineFixture::goTo(*f, 2, "ProductCode");
    ASSERT_EQ(f->QDt->RecNo(), 2);
    f->QDt->Edit();
    f->QDt->FieldByName("Price").setValue(20.0);
    f->QDt->FieldByName("Discount").setValue("5%");
    // The changes re-totalled the bill and refreshed the open cell: select its text again.
    LineFixture::goTo(*f, 2, "ProductCode");
    LineFixture::type("8851001");
    EXPECT_EQ(f->QDt->RecordCount(), 3);
    EXPECT_EQ(f->QDt->RecNo(), 2);
    EXPECT_EQ(messages(), QStringList());
    // Another unit's bar code of the same product: the line takes that unit
    // with its price (a unit and its price go together), keeps the discount
    // typed, and twelve pieces are more than WH1 holds.
    fx.exec(QString("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (10, 11, %1, 110)")
                .arg(f->FaGetCustomer1->QCustomer->FieldByName("PriceLevel").AsInteger()));
    LineFixture::goTo(*f, 2, "ProductCode");
    LineFixture::type("8851012");
    EXPECT_EQ(f->QDt->RecordCount(), 3);
    EXPECT_EQ(at(*f, 2, "UnitName").toString(), th("โหล"));
    EXPECT_EQ(at(*f, 2, "Fraction").toInt(), 12);
    EXPECT_EQ(at(*f, 2, "Price").toDouble(), 110.0);
    EXPECT_EQ(at(*f, 2, "Discount").toString(), "5%");
    EXPECT_EQ(messages(), QStringList{kNoStock + th("5 ก้อน")});
    EXPECT_EQ(at(*f, 2, "Quantity").toDouble(), 0.0);

    // A product code is not a bar code: the line stays as it was, the cashier
    // is told in the status bar (a box would take the scanner's next code),
    // and the cursor waits in the cell.
    const double total = f->QHd->FieldByName("Total").AsFloat();
    LineFixture::goTo(*f, 1, "ProductCode");
    LineFixture::type("P001");
    EXPECT_EQ(at(*f, 1, "Product").toInt(), 1);
    EXPECT_EQ(at(*f, 1, "ProductCode").toString(), "8850001");
    EXPECT_EQ(at(*f, 1, "UnitName").toString(), th("ขวด"));
    EXPECT_EQ(f->QHd->FieldByName("Total").AsFloat(), total);
    EXPECT_EQ(status(*f), th("ไม่พบรหัสสินค้า P001"));
    EXPECT_EQ(f->DgDt->ActiveField(), "ProductCode");
    EXPECT_EQ(f->QDt->RecNo(), 1);
    EXPECT_EQ(f->QDt->RecordCount(), 3);
}

TEST_F(Lines, CodeModeFillsTheLineByKind)
{
    struct Case {
        const char* kind;
        const char* code;
        int product;
        const char* name;
        const char* unit;
        int units, fraction, taxCode;
        QVariant warehouse;
        const char* nameField;
    } const cases[] = {
        // Goods: the first sale unit (smallest fraction), the header's warehouse.
        {"P", "P010", 10, "สบู่", "ก้อน", 10, 1, 1, 1, "PosName"},
        // Services and miscellaneous items: the first sale unit, never a warehouse, lot or serial.
        {"S", "SV02", 14, "ค่าซ่อม", "ครั้ง", 18, 1, 1, QVariant(), "PosName"},
        {"M", "M002", 15, "ค่าขนส่ง", "เที่ยว", 19, 1, 2, QVariant(), "ThaiName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto f = fx.newBill(c.kind);
        f->QDt->FieldByName("LotControl").setValue("Y"); // left over from another product
        f->QDt->FieldByName("UseSerial").setValue("Y");
        LineFixture::type(c.code);
        EXPECT_EQ(cur(*f, "Product").toInt(), c.product);
        EXPECT_EQ(cur(*f, "ProductCode").toString(), c.code);
        EXPECT_EQ(cur(*f, c.nameField).toString(), th(c.name));
        EXPECT_EQ(cur(*f, "UnitName").toString(), th(c.unit));
        EXPECT_EQ(cur(*f, "ProductUnits").toInt(), c.units);
        EXPECT_EQ(cur(*f, "Fraction").toInt(), c.fraction);
        EXPECT_EQ(cur(*f, "TaxCode").toInt(), c.taxCode);
        EXPECT_EQ(cur(*f, "Warehouse"), c.warehouse);
        EXPECT_EQ(cur(*f, "LotControl").toString(), "N");
        EXPECT_EQ(cur(*f, "UseSerial").toString(), "N");
        EXPECT_EQ(cur(*f, "Quantity").toDouble(), 1.0);
        EXPECT_EQ(f->QDt->RecordCount(), 1); // only scan mode opens the next line
        EXPECT_EQ(messages(), QStringList());

        // An unknown code typed over the line leaves it as it was; the status
        // bar names the code. On an empty line nothing is entered.
        LineFixture::goTo(*f, 1, "ProductCode");
        LineFixture::type("NOPE");
        EXPECT_EQ(cur(*f, "Product").toInt(), c.product);
        EXPECT_EQ(cur(*f, "ProductCode").toString(), c.code);
        EXPECT_EQ(cur(*f, c.nameField).toString(), th(c.name));
        EXPECT_EQ(cur(*f, "UnitName").toString(), th(c.unit));
        EXPECT_EQ(status(*f), th("ไม่พบรหัสสินค้า NOPE"));
        EXPECT_EQ(f->DgDt->ActiveField(), "ProductCode");
        EXPECT_EQ(messages(), QStringList());
        f->QDt->Append();
        LineFixture::type("NOPE");
        EXPECT_TRUE(cur(*f, "Product").isNull());
        EXPECT_TRUE(cur(*f, "ProductCode").isNull());
        EXPECT_EQ(status(*f), th("ไม่พบรหัสสินค้า NOPE"));
        EXPECT_DOUBLE_EQ(f->QHd->FieldByName("Total").AsFloat(), f->QDt->RowValue(0, f->QDt->FieldByName("Total").Index()).toDouble());
    }
}

TEST_F(Lines, SameProductAgainKeepsTheLinesUnitAndAnEmptyCellGoesToTheQuantity)
{
    auto f = fx.newBill("P");
    LineFixture::type("", Qt::Key_Return); // nothing typed: on to the quantity
    EXPECT_EQ(f->DgDt->ActiveField(), "Quantity");
    EXPECT_TRUE(cur(*f, "Product").isNull());
    EXPECT_EQ(messages(), QStringList());

    LineFixture::goTo(*f, 1, "ProductCode");
    LineFixture::type("P010");
    f->QDt->FieldByName("UnitName").setValue(th("โหล"));
    f->QDt->FieldByName("ProductUnits").setValue(11);
    f->QDt->FieldByName("Fraction").setValue(12);
    f->QDt->FieldByName("Quantity").setValue(2.0);
    LineFixture::goTo(*f, 1, "ProductCode");
    LineFixture::type("P010");
    EXPECT_EQ(cur(*f, "UnitName").toString(), th("โหล"));
    EXPECT_EQ(cur(*f, "ProductUnits").toInt(), 11);
    EXPECT_EQ(cur(*f, "Quantity").toDouble(), 2.0);
    // Another product takes its own first sale unit.
    LineFixture::goTo(*f, 1, "ProductCode");
    LineFixture::type("P001");
    EXPECT_EQ(cur(*f, "UnitName").toString(), th("ขวด"));
    EXPECT_EQ(cur(*f, "Fraction").toInt(), 1);
}

TEST_F(Lines, WithoutAHeaderWarehouseALineTakesTheProductsOnceAndKeepsIt)
{
    auto f = fx.newBill("P");
    f->QHd->FieldByName("Warehouse").Clear();
    f->FaGetWarehouse1->Warehouse->clear();
    LineFixture::type("P010"); // default warehouse WH2
    EXPECT_EQ(cur(*f, "Warehouse").toInt(), 2);
    EXPECT_EQ(cur(*f, "WhCode").toString(), "WH2");
    LineFixture::goTo(*f, 1, "ProductCode");
    LineFixture::type("P001"); // default WH1, but the line has one
    EXPECT_EQ(cur(*f, "Product").toInt(), 1);
    EXPECT_EQ(cur(*f, "Warehouse").toInt(), 2);
    EXPECT_EQ(cur(*f, "WhCode").toString(), "WH2");
}

TEST_F(Lines, ProductViewNamesAndSmallUnits)
{
    config("SearchProductNo = 2, DisplayFraction = 'Y'");
    auto f = fx.newBill("P");
    // The box of ten is priced; the piece is sold at a tenth of it.
    fx.exec(QString("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (13, 15, %1, 250)")
                .arg(f->FaGetCustomer1->QCustomer->FieldByName("PriceLevel").AsInteger()));
    LineFixture::type("P013"); // printed in fractions: sold in its small unit
    EXPECT_EQ(cur(*f, "UnitName").toString(), th("ชิ้น"));
    EXPECT_EQ(cur(*f, "ProductUnits").toInt(), 16);
    EXPECT_EQ(cur(*f, "Fraction").toInt(), 1);
    // Priced per stock unit: the line counts in boxes of ten.
    EXPECT_EQ(cur(*f, "Price").toDouble(), 250.0);
    EXPECT_EQ(cur(*f, "StockUnitFraction").toDouble(), 10.0);
    EXPECT_EQ(cur(*f, "Total").toDouble(), 25.0);
    EXPECT_EQ(cur(*f, "PosName").toString().trimmed(), th("ถุงมือยาง")); // the view's name
    EXPECT_EQ(cur(*f, "PriceIE").toString(), "E");
    EXPECT_EQ(cur(*f, "PrintFrac").toString(), "Y");
    EXPECT_TRUE(DmProduct->PriceByStockUnit);

    LineFixture::goTo(*f, 1, "ProductCode");
    LineFixture::type("P010"); // not printed in fractions: its first sale unit
    EXPECT_EQ(cur(*f, "UnitName").toString(), th("ก้อน"));
    EXPECT_FALSE(DmProduct->PriceByStockUnit);
}

TEST_F(Lines, StatusBarShowsTheStockAndTheBackOrders)
{
    {
        auto f = fx.newBill("P");
        LineFixture::type("P010");
        EXPECT_EQ(status(*f), th("คงเหลือรวมทุกคลัง 35 ก้อน"));
    }
    config("ShowBackOrder = 'Y'");
    auto f = fx.newBill("P");
    struct Case {
        const char* code;
        const char* text;
    } const cases[] = {
        // Back orders up to the bill date only; a line with nothing left on order counts nothing.
        {"P010", "คงเหลือรวมทุกคลัง 35 ก้อน (จอง=4 ก้อน)"},
        {"P011", "คงเหลือรวมทุกคลัง 0 ขวด (จอง=0 ขวด)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        LineFixture::goTo(*f, 1, "ProductCode");
        EXPECT_EQ(status(*f), ""); // entering the product cell clears it
        LineFixture::type(c.code);
        EXPECT_EQ(status(*f), th(c.text));
    }
}

TEST_F(Lines, CellsOfALineWithoutProductSendTheCursorBack)
{
    auto f = fx.newBill("P");
    f->QHd->FieldByName("Warehouse").Clear();
    f->QDt->FieldByName("LotControl").setValue("Y");
    f->QDt->FieldByName("UseSerial").setValue("Y");
    f->SetDgDtColumn(f.get());
    for (const char* field : {"WhCode", "LotNoCode", "Serial", "UnitName"}) {
        SCOPED_TRACE(field);
        LineFixture::goTo(*f, 1, "Quantity"); // leaving the empty product cell goes there anyway
        LineFixture::goTo(*f, 1, field);
        EXPECT_EQ(f->DgDt->ActiveField(), "ProductCode");
        EXPECT_EQ(QApplication::focusWidget(), f->ProductCode);
    }
}

TEST_F(Lines, WarehouseCell)
{
    auto f = fx.newBill("P");
    f->QHd->FieldByName("Warehouse").Clear();
    LineFixture::type("P010", Qt::Key_Tab);
    LineFixture::key(Qt::Key_Tab); // over the name
    ASSERT_EQ(f->DgDt->ActiveField(), "WhCode");
    LineFixture::type("wh1");
    EXPECT_EQ(cur(*f, "Warehouse").toInt(), 1);
    EXPECT_EQ(cur(*f, "WhCode").toString(), "WH1");
    EXPECT_EQ(status(*f), th("คงเหลือคลัง WH1 5 ก้อน"));

    // Unknown: cleared without a message, and the cursor stays for another code.
    LineFixture::goTo(*f, 1, "WhCode");
    LineFixture::type("WH9");
    EXPECT_TRUE(cur(*f, "Warehouse").isNull());
    EXPECT_TRUE(cur(*f, "WhCode").isNull());
    EXPECT_EQ(status(*f), "");
    EXPECT_EQ(f->DgDt->ActiveField(), "WhCode");
    EXPECT_EQ(messages(), QStringList());
    LineFixture::type("WH2");
    EXPECT_EQ(cur(*f, "Warehouse").toInt(), 2);
    EXPECT_NE(f->DgDt->ActiveField(), "WhCode");
}

TEST_F(Lines, LotCell)
{
    const QString expired = th("LotNo หมดอายุแล้ว");
    struct Case {
        const char* lot;
        QVariant id;          // the line's lot afterwards
        QStringList messages;
    } const cases[] = {
        {"lot-a", 1, {}},     // expires on the bill date itself
        {"LOT-OLD", QVariant(), {expired}},
        {"LOT-W", QVariant(), {th("Lot LOT-W ไม่ใช่ Lot ของสินค้านี้")}},
        {"LOT-NEW", 4, {}},   // no stock of any product yet
        {"LOT-X", QVariant(), {}},
    };
    auto f = fx.newBill("P");
    LineFixture::type("P011");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lot);
        fx.modal.requests.clear();
        LineFixture::goTo(*f, 1, "LotNoCode");
        LineFixture::type(c.lot);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(cur(*f, "LotNo"), c.id.isNull() ? QVariant() : QVariant(c.id.toLongLong()));
        // A refused lot keeps the cursor in the cell.
        EXPECT_EQ(f->DgDt->ActiveField() == "LotNoCode", c.id.isNull());
        if (c.id.isNull())
            EXPECT_TRUE(cur(*f, "LotNoCode").isNull());
        else
            EXPECT_EQ(cur(*f, "LotNoCode").toString(), QString(c.lot).toUpper());
    }
}

TEST_F(Lines, SerialCell)
{
    auto f = fx.newBill("P");
    LineFixture::type("P012");
    LineFixture::goTo(*f, 1, "Serial");
    LineFixture::type("SN-001");
    EXPECT_EQ(cur(*f, "SerialNo").toInt(), 1);
    EXPECT_EQ(messages(), QStringList());

    // A second line: sold, unknown, and the first line's serial are refused and cleared.
    LineFixture::goTo(*f, 1, "ProductCode");
    LineFixture::key(Qt::Key_Down);
    LineFixture::type("P012");
    ASSERT_EQ(f->QDt->RecNo(), 2);
    struct Case {
        const char* typed;
        const char* message;
    } const cases[] = {
        {"SN-002", "Serial SN-002 ถูกตัดไปแล้ว"},
        {"SN-999", "ไม่พบ Serial SN-999"},
        {"SN-001", "Serial SN-001 มีอยู่ในรายการอื่นของบิลนี้แล้ว"},
        {"", "ไม่พบ Serial "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        fx.modal.requests.clear();
        LineFixture::goTo(*f, 2, "Serial");
        LineFixture::type(c.typed);
        EXPECT_EQ(messages(), QStringList{th(c.message)});
        EXPECT_TRUE(cur(*f, "SerialNo").isNull());
        EXPECT_TRUE(cur(*f, "Serial").isNull());
    }
    fx.modal.requests.clear();
    LineFixture::goTo(*f, 2, "Serial");
    LineFixture::type("SN-003");
    EXPECT_EQ(cur(*f, "SerialNo").toInt(), 3);
    EXPECT_EQ(messages(), QStringList());
}

// F3 drops the bill whatever its cell holds: a lot or serial number refused
// (or typed and not yet checked) goes with it, and its refusal is not shown again.
TEST_F(Lines, F3AbandonsTheBillWithARefusedLotOrSerialInItsCell)
{
    const struct {
        const char* product;
        const char* field;
        const char* typed;
        bool left; // Enter pressed: the cell's check has refused it
        QStringList refusal;
    } cases[] = {
        {"P011", "LotNoCode", "LOT-OLD", true, {th("LotNo หมดอายุแล้ว")}},
        {"P011", "LotNoCode", "LOT-X", true, {}}, // refused without a message
        {"P011", "LotNoCode", "LOT-OLD", false, {}},
        {"P012", "Serial", "SN-002", true, {th("Serial SN-002 ถูกตัดไปแล้ว")}},
        {"P012", "Serial", "SN-999", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.field, c.typed).arg(c.left).toStdString());
        auto f = fx.newBill("P");
        LineFixture::type(c.product);
        LineFixture::goTo(*f, 1, c.field);
        if (c.left)
            LineFixture::type(c.typed);
        else
            QTest::keyClicks(QApplication::focusWidget(), c.typed);
        ASSERT_EQ(f->DgDt->ActiveField(), c.field);
        EXPECT_EQ(messages(), c.refusal);
        fx.modal.requests.clear();

        LineFixture::key(Qt::Key_F3);
        QApplication::processEvents();
        EXPECT_FALSE(f->QHd->Active());
        EXPECT_FALSE(f->QDt->Active());
        EXPECT_TRUE(f->PosNo->hasFocus());
        EXPECT_EQ(messages(), QStringList());

        // The next bill starts on an empty line.
        SaleFixture::enterBillNo(*f, "");
        ASSERT_TRUE(IsNewBill);
        EXPECT_EQ(f->QDt->RecordCount(), 1);
        EXPECT_TRUE(cur(*f, "ProductCode").isNull());
        EXPECT_EQ(messages(), QStringList());
    }
}

TEST_F(Lines, QuantityCellChecksTheStockOfGoodsThatMayNotGoNegative)
{
    auto f = fx.newBill("P"); // WH1: 5 ก้อน of P010
    LineFixture::type("P010");
    struct Case {
        const char* typed;
        double after;
        QStringList messages;
    } const cases[] = {
        {"5", 5, {}}, // equal passes
        {"6", 0, {kNoStock + th("5 ก้อน")}},
        {"-1", 5, {th("จำนวนสินค้าต้องไม่ติดลบ")}},
        {"1e20", 5, {th("จำนวน ต้องเป็นตัวเลข 0-9 : 1e20")}},
        {"100000000000000", 5, {th("จำนวนสินค้ามากเกินกว่าที่บันทึกได้")}},
        {"abc", 5, {th("จำนวน ต้องเป็นตัวเลข 0-9 : abc")}},
        {"๑๒", 5, {th("จำนวน ต้องเป็นตัวเลข 0-9 : ๑๒")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        fx.modal.requests.clear();
        if (c.after != 0) {
            f->QDt->FieldByName("Quantity").setValue(5.0);
        }
        LineFixture::goTo(*f, 1, "Quantity");
        LineFixture::type(c.typed);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(cur(*f, "Quantity").toDouble(), c.after);
        // A refused number keeps the cursor in the cell; the stock check leaves it.
        EXPECT_EQ(f->DgDt->ActiveField() == "Quantity", !c.messages.isEmpty());
    }

    // A line unit of twelve: one of them is more than five pieces.
    fx.modal.requests.clear();
    f->QDt->FieldByName("UnitName").setValue(th("โหล"));
    f->QDt->FieldByName("ProductUnits").setValue(11);
    f->QDt->FieldByName("Fraction").setValue(12);
    LineFixture::goTo(*f, 1, "Quantity");
    LineFixture::type("1");
    EXPECT_EQ(messages(), QStringList{kNoStock + th("5 ก้อน")});
    EXPECT_EQ(cur(*f, "Quantity").toDouble(), 0.0);
}

TEST_F(Lines, AStoredLineIsCheckedAgainstWhatItHeld)
{
    auto f = fx.show<TFrPos>("P");
    SaleFixture::enterBillNo(*f, "PP26000004"); // three โหล of P010 from WH1, which holds 5 ก้อน
    f->DgDt->setFocus();
    fx.modal.requests.clear();
    LineFixture::goTo(*f, 1, "Quantity");
    LineFixture::type("3"); // 36 <= 5 + 36
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(cur(*f, "Quantity").toDouble(), 3.0);
    LineFixture::goTo(*f, 1, "Quantity");
    LineFixture::type("4"); // 48 > 41
    EXPECT_EQ(messages(), QStringList{kNoStock + th("41 ก้อน")});
    EXPECT_EQ(cur(*f, "Quantity").toDouble(), 3.0);
}

TEST_F(Lines, NoStockCheckForOtherProductsAndKinds)
{
    struct Case {
        const char* kind;
        const char* code;
    } const cases[] = {{"P", "P001"}, {"S", "SV02"}, {"M", "M002"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto f = fx.newBill(c.kind);
        LineFixture::type(c.code);
        LineFixture::goTo(*f, 1, "Quantity");
        LineFixture::type("1000");
        EXPECT_EQ(cur(*f, "Quantity").toDouble(), 1000.0);
        EXPECT_EQ(messages(), QStringList());
    }
}

TEST_F(Lines, DeletingTheOnlyLineLeavesAnEmptyOne)
{
    auto f = fx.newBill("P");
    LineFixture::type("P010");
    QTest::mouseClick(f->BtDeleteLine, Qt::LeftButton);
    EXPECT_EQ(f->QDt->RecordCount(), 1);
    EXPECT_TRUE(cur(*f, "Product").isNull());
    EXPECT_EQ(f->DgDt->ActiveField(), "ProductCode");
    EXPECT_EQ(QApplication::focusWidget(), f->ProductCode);
    EXPECT_EQ(messages(), QStringList()); // no question for the button
    LineFixture::type("P001");
    EXPECT_EQ(cur(*f, "Product").toInt(), 1);
}

TEST_F(Lines, ASaleByKeysScansChangesAUnitAndIsPaidExactly)
{
    config("PosUseBarCode = 'Y'");
    fx.exec("UPDATE Product SET Negative = 'Y'"); // the stock is not what this sale is about
    auto f = fx.newBill("P");
    const int level = f->FaGetCustomer1->QCustomer->FieldByName("PriceLevel").AsInteger();
    for (int type : {level, 1, 2})
        fx.exec(QString("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES"
                        " (10, 10, %1, 10), (10, 11, %1, 100), (11, 13, %1, 50)")
                    .arg(type));
    f->QHd->Edit();
    f->QHd->FieldByName("Price_IE").setValue("I");
    f->QHd->FieldByName("TaxRate").setValue(7);

    LineFixture::type("8851001");
    LineFixture::type("8851100");
    ASSERT_EQ(f->QDt->RecordCount(), 3);
    EXPECT_EQ(f->QHd->FieldByName("Total").AsFloat(), 60);

    // The soap goes by the dozen: the cell takes the unit the keyboard types.
    LineFixture::key(Qt::Key_Up); // the untouched new line goes; an empty code cell leaves for the quantity
    LineFixture::goTo(*f, 1, "UnitName");
    ASSERT_EQ(QApplication::focusWidget(), f->UnitName);
    for (QChar ch : th("โหล"))
        QTest::sendKeyEvent(QTest::Click, f->UnitName, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    LineFixture::key(Qt::Key_Tab);
    EXPECT_EQ(at(*f, 1, "ProductUnits").toInt(), 11);
    EXPECT_EQ(at(*f, 1, "Price").toDouble(), 100);
    EXPECT_EQ(at(*f, 1, "Total").toDouble(), 100);

    LineFixture::key(Qt::Key_F9);
    EXPECT_EQ(f->PosPage->currentWidget(), f->SheetReceipt);
    EXPECT_NEAR(f->QHd->FieldByName("Total").AsFloat(), 150, 1e-9);
    EXPECT_EQ(f->TaxAmt->text(), "150.00");
    EXPECT_EQ(f->AmountProduct->text(), "140.19");
    EXPECT_EQ(f->TaxTotal->text(), "9.81");
    EXPECT_EQ(f->CashRcpt->Value(), 150); // paid exactly: nothing to type
    EXPECT_EQ(messages(), QStringList());
}
