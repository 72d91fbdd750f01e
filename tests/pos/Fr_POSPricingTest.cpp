#include "SaleFixture.h"
#include "core/Dm_Product.h"
#include "platform/KogError.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString th(const char* s) { return QString::fromUtf8(s); }

// The sale form on a new goods bill of customer C001. Product P001 is sold by
// the bottle (unit 1, fraction 1) and the pack (unit 2, fraction 12, also the
// stock unit); a carton (unit 5, 24) is bought only. Prices: type 1 (the
// terminal's default) 10 a bottle and 100 a pack, type 2 90 a pack.
struct Pricing : ::testing::Test {
    SaleFixture fx;
    std::unique_ptr<TFrPos> f;

    void SetUp() override
    {
        fx.exec("UPDATE ProductUnits SET StockUnitFlag = 'Y' WHERE Id = 2");
        fx.exec(th("INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, SaleFlag, PurcFlag) VALUES"
                   " (5, 1, 'ลัง', 24, 'N', 'Y')"));
        fx.exec("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES"
                " (1, 1, 1, 10), (1, 2, 1, 100), (1, 2, 2, 90)");
        fx.exec("UPDATE Config SET POS_PriceType = 2");
        DmConfig->Pos1_PriceType = 1;
    }

    void newBill()
    {
        f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, "");
        ASSERT_TRUE(IsNewBill);
        f->FaGetCustomer1->Customer->setText("C001");
        f->FaGetRemark1->Remark->setFocus();
        ASSERT_FALSE(f->FaGetCustomer1->QCustomer->IsEmpty());
        header("Price_IE", "I");
        header("TaxRate", 7);
    }

    void header(const char* field, const QVariant& v)
    {
        f->QHd->Edit();
        f->QHd->FieldByName(field).setValue(v);
    }
    TField& line(const char* field) const { return f->QDt->FieldByName(field); }

    // A line holding P001 in the unit, as the product entry leaves it before pricing.
    void productLine(int unit, const char* discount = "")
    {
        ASSERT_TRUE(DmProduct->ExistsProduct("P001"));
        DmProduct->PriceByStockUnit = DmProduct->QChkProduct->FieldByName("PrintFrac").AsString() == "Y";
        f->QDt->Append();
        line("Product").setAsInteger(1);
        line("ProductCode").setAsString("P001"); // a line without a code sends its unit cell back to the code
        line("ProductUnits").setAsInteger(unit);
        line("UnitName").setAsString(unit == 1 ? th("ขวด") : th("แพ็ค"));
        line("Fraction").setAsInteger(unit == 1 ? 1 : 12);
        line("TaxCode").setAsInteger(1);
        line("Quantity").setAsFloat(1);
        line("PrintFrac").setValue(DmProduct->QChkProduct->FieldByName("PrintFrac").Value());
        line("PriceIE").setValue(DmProduct->QChkProduct->FieldByName("PriceIE").Value());
        line("Discount").setAsString(th(discount));
        RowUnitName = line("UnitName").AsString();
        RowProductUnits = unit;
    }

    // A priced line written as it would stand after entry.
    TBookmark pricedLine(double qty, double price, const char* discount, int taxCode, double taxRate)
    {
        f->QDt->Append();
        line("Product").setAsInteger(1);
        line("ProductCode").setAsString("P001"); // a line without a code sends its unit cell back to the code
        line("ProductUnits").setAsInteger(1);
        line("Fraction").setAsInteger(1);
        line("Quantity").setAsFloat(qty);
        line("Price").setAsFloat(price);
        line("Discount").setAsString(th(discount));
        line("TaxCode").setAsInteger(taxCode);
        line("TaxRate").setAsFloat(taxRate);
        line("PrintFrac").setAsString("N");
        return f->QDt->GetBookmark();
    }

    // The unit typed into the line's unit editor, then left.
    void unitTyped(const char* unit)
    {
        f->UnitName->setText(th(unit));
        line("UnitName").setAsString(th(unit));
        f->FrPOS(f->UnitName);
    }
};

TEST_F(Pricing, ProductEntryAssemblesTheLineDiscountFromItsSources)
{
    struct Case {
        const char* what;
        const char* setup;     // run before the bill is opened
        const char* typed;     // the line's discount before pricing
        const char* expected;
    };
    const Case cases[] = {
        {"product, promotion and special in that order",
         "UPDATE Product SET Discount = 3, PriceIE = 'I' WHERE Id = 1; "
         "INSERT INTO promotion_dt (product, productunits, pricetype, customer, startdate, stopdate, price, discpercent)"
         " VALUES (1, 1, 0, 0, '2026-12-01 00:00:00', '2026-12-31 00:00:00', 9.5, '5%')",
         "", "3%5%2%"},
        {"no special discount for a VAT-exclusive product",
         "UPDATE Product SET Discount = 3, PriceIE = 'E' WHERE Id = 1", "", "3%"},
        {"customer's replaces the product's", "UPDATE Product SET Discount = 5 WHERE Id = 1; "
                                              "UPDATE Customer SET DiscountStr = '10%' WHERE Id = 1",
         "", "10%"},
        {"a typed discount stays and the product's is not added", "UPDATE Product SET Discount = 5 WHERE Id = 1",
         "7%", "7%"},
        {"customer's fixed amount ends up after the promotion's step",
         "UPDATE Customer SET DiscountStr = '20' WHERE Id = 1; "
         "INSERT INTO promotion_dt (product, productunits, pricetype, customer, startdate, stopdate, price, discpercent)"
         " VALUES (1, 1, 0, 0, '2026-12-01 00:00:00', '2026-12-31 00:00:00', 9.5, '5%')",
         "", "5%20"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            f.reset();
            fx.exec("DELETE FROM promotion_dt");
            fx.exec("UPDATE Product SET Discount = NULL, PriceIE = NULL");
            fx.exec("UPDATE Customer SET DiscountStr = NULL");
            fx.exec("DELETE FROM ProductUnits WHERE Id = 5");
            fx.exec("DELETE FROM ProductPrice");
            SetUp();
        }
        first = false;
        fx.exec("UPDATE Config SET UseSpecialDisc = 'Y', ProductPriceIE = 'Y', SpecialDiscStr = '2%'");
        for (const QString& sql : QString(c.setup).split("; "))
            fx.exec(sql);
        newBill();
        productLine(1, c.typed);
        f->ApplyPriceAndDiscount(false);
        EXPECT_EQ(line("Discount").AsString(), th(c.expected));
        EXPECT_EQ(line("TaxRate").AsFloat(), 7);
        // Pricing the line again builds the same string.
        f->ApplyPriceAndDiscount(false);
        EXPECT_EQ(line("Discount").AsString(), th(c.expected));
    }
}

TEST_F(Pricing, PricingHoldsWhenEveryChangeOfTheLineRecomputesTheBill)
{
    fx.exec("UPDATE Product SET Discount = 3 WHERE Id = 1");
    newBill();
    pricedLine(1, 500, "", 1, 7);
    // The line grid recomputes the bill on a change of quantity, price or
    // discount; that walk posts the line being priced.
    f->DgDt->OnFieldChanged = [this](QObject*, TField* field) {
        const QString name = field->FieldName.toUpper();
        if (name == "QUANTITY" || name == "PRICE" || name == "DISCOUNT") {
            f->CalculateDtRecord(f.get());
            f->CalculateAll();
        }
    };
    productLine(1);
    line("Quantity").setAsFloat(2);
    f->ApplyPriceAndDiscount(false);
    unitTyped("แพ็ค");
    EXPECT_EQ(line("Price").AsFloat(), 100);
    EXPECT_EQ(line("Discount").AsString(), "3%");
    EXPECT_EQ(f->QDt->State(), TDataSetState::dsEdit);
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("Total").AsFloat(), 500 + 2 * 100 * 0.97);
}

TEST_F(Pricing, TheSameProductAgainOnlyRefreshesTheTaxRate)
{
    newBill();
    productLine(1, "4%");
    line("Price").setAsFloat(12.5);
    line("StockUnitFraction").setAsInteger(1);
    header("TaxRate", 0);
    f->ApplyPriceAndDiscount(true);
    EXPECT_EQ(line("TaxRate").AsFloat(), 0);
    EXPECT_EQ(line("Price").AsFloat(), 12.5);
    EXPECT_EQ(line("Discount").AsString(), "4%");

    header("TaxRate", 7);
    f->ApplyPriceAndDiscount(false);
    EXPECT_EQ(line("TaxRate").AsFloat(), 7);
    EXPECT_EQ(line("Price").AsFloat(), 10);
}

TEST_F(Pricing, UnitChangeRepricesWithThePosPriceTypeForACustomerWithoutOne)
{
    fx.exec("UPDATE Customer SET PriceLevel = -1 WHERE Id = 1");
    // The customer's price of the pack carries a 5% discount.
    fx.exec("INSERT INTO customerproductprice (customer, product, productunits, price, quantity, discount)"
            " VALUES (1, 1, 2, 0, 1, '5%')");
    newBill();
    productLine(1, "3%");
    // The product entry prices with -1: no price list of that type, the terminal's default applies.
    f->ApplyPriceAndDiscount(false);
    EXPECT_EQ(line("Price").AsFloat(), 10);
    EXPECT_EQ(line("Discount").AsString(), "3%");

    unitTyped("แพ็ค");
    EXPECT_EQ(line("ProductUnits").AsInteger(), 2);
    EXPECT_EQ(line("Fraction").AsInteger(), 12);
    EXPECT_EQ(line("Price").AsFloat(), 90); // POS_PriceType 2, not the default 100
    EXPECT_EQ(line("Discount").AsString(), "3%5%");
    // Changed a second time before leaving the line: the same string, not 3%5%5%.
    unitTyped("แพ็ค");
    EXPECT_EQ(line("Discount").AsString(), "3%5%");
    // Back to the bottle: priced as a fresh pick of it, without the pack's customer discount.
    unitTyped("ขวด");
    EXPECT_EQ(line("Price").AsFloat(), 10);
    EXPECT_EQ(line("Discount").AsString(), "3%");
}

TEST_F(Pricing, AUnitThatIsNotForSaleBringsBackThePreviousUnitWithItsFractionAndPrice)
{
    newBill();
    productLine(1);
    f->ApplyPriceAndDiscount(false);
    unitTyped("แพ็ค");
    ASSERT_EQ(line("Fraction").AsInteger(), 12);
    ASSERT_EQ(line("Price").AsFloat(), 100);

    for (const char* typed : {"ลัง", "XYZ"}) {
        SCOPED_TRACE(typed);
        unitTyped(typed);
        EXPECT_EQ(line("UnitName").AsString(), th("ขวด"));
        EXPECT_EQ(line("ProductUnits").AsInteger(), 1);
        EXPECT_EQ(line("Fraction").AsInteger(), 1);
        EXPECT_EQ(line("Price").AsFloat(), 10);
        EXPECT_EQ(f->UnitName->text(), th("ขวด"));
    }
}

TEST_F(Pricing, TheGridsUnitCellRunsTheUnitCheckOnLeaving)
{
    newBill();
    productLine(1);
    f->ApplyPriceAndDiscount(false);
    f->QDt->Post();
    f->DgDt->setFocus();
    ASSERT_TRUE(f->DgDt->SetActiveField("UnitName"));
    QWidget* editor = f->DgDt->ActiveEditor();
    ASSERT_EQ(editor, f->UnitName);
    f->UnitName->selectAll();
    // Thai letters come as the keyboard layout sends them: keys carrying their text.
    for (QChar ch : th("แพ็ค"))
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(line("ProductUnits").AsInteger(), 2);
    EXPECT_EQ(line("Price").AsFloat(), 100);
}

TEST_F(Pricing, FractionModePricesPerStockUnit)
{
    fx.exec("UPDATE Config SET SearchProductNo = 2, DisplayFraction = 'Y'");
    // A box of 3 at 100; the piece is its own unit of one.
    fx.exec(th("INSERT INTO Product (Id, Code, ThaiName, PosName, ProductType, TaxCode, PrintFrac) VALUES"
               " (7, 'P007', 'สบู่', 'สบู่', 'P', 1, 'Y'), (8, 'P008', 'ยาสีฟัน', 'ยาสีฟัน', 'P', 1, 'Y')"));
    fx.exec(th("INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, SaleFlag, StockUnitFlag) VALUES"
               " (70, 7, 'ชิ้น', 1, 'Y', 'N'), (71, 7, 'กล่อง', 3, 'Y', 'Y'), (80, 8, 'ชิ้น', 1, 'Y', 'N')"));
    newBill();
    struct Case {
        int product;
        double fraction, quantity, price;
        double total, stockFraction;
    };
    const Case cases[] = {
        {7, 1, 1, 100, 33.33, 3},
        {7, 1, 2, 100, 66.67, 3},  // rounded after the multiplication, not 2 x 33.33
        {7, 3, 2, 100, 200, 3},    // the stock unit itself: quantity times price
        {8, 1, 2, 12.5, 25, 1},    // no stock unit: priced the normal way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        f->QDt->Append();
        line("Product").setAsInteger(c.product);
        line("Fraction").setAsInteger(static_cast<int>(c.fraction));
        line("StockUnitFraction").setAsInteger(1);
        line("Quantity").setAsFloat(c.quantity);
        line("Price").setAsFloat(c.price);
        line("PrintFrac").setAsString("Y");
        line("TaxRate").setAsFloat(7);
        f->CalculateDtRecord(f.get());
        EXPECT_DOUBLE_EQ(line("Total").AsFloat(), c.total);
        EXPECT_EQ(line("DiscountAmt").AsFloat(), 0);
        EXPECT_EQ(line("StockUnitFraction").AsFloat(), c.stockFraction);
    }
    // The bill walks the same lines, once with the stock units kept for the walk.
    f->CalculateAll();
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("Total").AsFloat(), 33.33 + 66.67 + 200 + 25);
}

// A line is worked out again whenever it or what it is worked out under has
// changed since the bill was last totalled: its own values, a stock unit's
// fraction in the products, the bill's VAT, a line taken away.
TEST_F(Pricing, TheBillFollowsEveryChangeOfALineOrOfWhatItIsWorkedOutUnder)
{
    fx.exec("UPDATE Config SET SearchProductNo = 2, DisplayFraction = 'Y'");
    fx.exec(th("INSERT INTO Product (Id, Code, ThaiName, PosName, ProductType, TaxCode, PrintFrac) VALUES"
               " (7, 'P007', 'สบู่', 'สบู่', 'P', 1, 'Y')"));
    fx.exec(th("INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, SaleFlag, StockUnitFlag) VALUES"
               " (70, 7, 'ชิ้น', 1, 'Y', 'N'), (71, 7, 'กล่อง', 3, 'Y', 'Y')"));
    newBill();
    const TBookmark bottles = pricedLine(2, 100, "", 1, 7);
    f->QDt->Append(); // a piece of a box of 3 at 100 a box
    line("Product").setAsInteger(7);
    line("ProductCode").setAsString("P007");
    line("Fraction").setAsInteger(1);
    line("StockUnitFraction").setAsInteger(1);
    line("TaxCode").setAsInteger(1);
    line("TaxRate").setAsFloat(7);
    line("PrintFrac").setAsString("Y");
    line("Quantity").setAsFloat(1);
    line("Price").setAsFloat(100);
    const TBookmark piece = f->QDt->GetBookmark();
    const auto total = [this] {
        f->CalculateAll();
        return f->QHd->FieldByName("Total").AsFloat();
    };
    EXPECT_DOUBLE_EQ(total(), 200 + 33.33);

    f->QDt->GotoBookmark(bottles);
    f->QDt->Edit();
    line("Quantity").setAsFloat(3);
    EXPECT_DOUBLE_EQ(total(), 300 + 33.33);

    fx.exec("UPDATE ProductUnits SET Fraction = 4 WHERE Id = 71"); // now a box of 4
    EXPECT_DOUBLE_EQ(total(), 300 + 25);

    header("Price_IE", "E");
    EXPECT_DOUBLE_EQ(total(), 347.75); // 325 and 7% on top
    f->QDt->GotoBookmark(bottles);
    EXPECT_DOUBLE_EQ(line("ProductAmount").AsFloat(), 300);
    EXPECT_DOUBLE_EQ(line("TaxTotal").AsFloat(), 21);

    // The bill's own rate, set directly, once its lines are kept as totalled.
    EXPECT_DOUBLE_EQ(total(), 347.75);
    header("TaxRate", 0);
    EXPECT_DOUBLE_EQ(total(), 325);
    f->QDt->GotoBookmark(bottles);
    EXPECT_DOUBLE_EQ(line("TaxTotal").AsFloat(), 0) << "the line as stored follows the bill's rate";
    header("TaxRate", 7);
    EXPECT_DOUBLE_EQ(total(), 347.75);
    f->QDt->GotoBookmark(bottles);
    EXPECT_DOUBLE_EQ(line("TaxTotal").AsFloat(), 21);

    // The configuration read again mid-bill: the piece is priced as a box.
    const auto displayFraction = [this](const char* flag) {
        fx.exec(QString("UPDATE Config SET DisplayFraction = '%1'").arg(flag));
        DM->QConfig->Close();
        DM->QConfig->Open();
    };
    displayFraction("N");
    EXPECT_DOUBLE_EQ(total(), 428); // 400 and 7% on top
    displayFraction("Y");
    EXPECT_DOUBLE_EQ(total(), 347.75);

    f->QDt->GotoBookmark(piece);
    f->QDt->Delete();
    EXPECT_DOUBLE_EQ(total(), 321);
}

TEST_F(Pricing, ExclusiveBillWithARateDiscountShowsTheTotals)
{
    newBill();
    header("Price_IE", "E");
    pricedLine(10, 100, "", 1, 7);
    header("DiscRate1", 10);
    const qsizetype before = fx.modal.texts().size();
    f->CalculateAll();
    const TQuery* hd = f->QHd;
    EXPECT_DOUBLE_EQ(hd->FieldByName("DiscAmt1").AsFloat(), 100);
    EXPECT_DOUBLE_EQ(hd->FieldByName("Total").AsFloat(), 963);
    EXPECT_DOUBLE_EQ(hd->FieldByName("TaxTotal").AsFloat(), 63);
    EXPECT_DOUBLE_EQ(hd->FieldByName("TaxAmt").AsFloat(), 1000);
    EXPECT_EQ(f->TaxAmt->text(), "1,000.00");
    EXPECT_EQ(f->NoTaxAmt->text(), "0.00");
    EXPECT_EQ(f->AmountProduct->text(), "900.00");
    EXPECT_EQ(f->TaxTotal->text(), "63.00");
    EXPECT_EQ(f->SumDiscount->text(), "100.00");
    EXPECT_EQ(f->DiscAmt1->text(), "100.00");
    EXPECT_EQ(fx.modal.texts().size(), before);
}

TEST_F(Pricing, DiscountPageRecalculatesWhenARateOrAmountIsLeft)
{
    newBill();
    pricedLine(1, 1000, "", 2, 0); // no VAT on the line: every discount applies to N
    f->CalculateAll();
    f->PosPage->setCurrentWidget(f->SheetDiscount);
    for (auto [edit, text] : {std::pair{f->DiscRate1, "10"}, std::pair{f->DiscRate2, "5"}}) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("DiscAmt1").AsFloat(), 100);
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("DiscAmt2").AsFloat(), 45);
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("Total").AsFloat(), 855);
    EXPECT_EQ(f->SumDiscount->text(), "145.00");
    EXPECT_EQ(f->Total->text().trimmed(), "855");

    // A rate back to 0 keeps the last amount as typed; CalDiscount alone does the same.
    f->DiscRate2->setFocus();
    f->DiscRate2->selectAll();
    QTest::keyClicks(f->DiscRate2, "0");
    QTest::keyClick(f->DiscRate2, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("Total").AsFloat(), 855);
    EXPECT_DOUBLE_EQ(f->CalDiscount(1000), 855);
}

TEST_F(Pricing, MixedBillClearsTheEndDiscountsWithOneMessage)
{
    newBill();
    pricedLine(1, 1070, "", 1, 7);
    pricedLine(1, 500, "", 2, 0);
    header("DiscRate1", 5);
    header("DiscAmt2", 20);
    const qsizetype before = fx.modal.texts().size();
    f->CalculateAll();
    ASSERT_EQ(fx.modal.texts().size(), before + 1);
    EXPECT_EQ(fx.modal.texts().last(),
              th("รายการสินค้า มีแบบ มีภาษี และ ไม่มีภาษี\rไม่สามารถกำหนดส่วนลดท้ายบิลได้\r"
                 "โปรแกรมจะกำหนดให้ส่วนลดท้ายบิลเป็น 0"));
    for (const char* field : {"DiscRate1", "DiscRate2", "DiscRate3", "DiscAmt1", "DiscAmt2", "DiscAmt3"})
        EXPECT_EQ(f->QHd->FieldByName(field).AsFloat(), 0) << field;
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("Total").AsFloat(), 1570);
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("TaxTotal").AsFloat(), 70);
    EXPECT_EQ(f->AmountProduct->text(), "1,500.00");
    EXPECT_EQ(f->NoTaxAmt->text(), "500.00");
    EXPECT_EQ(f->TaxAmt->text(), "1,070.00");
    // Cleared once: the next recalculation has nothing to say.
    f->CalculateAll();
    EXPECT_EQ(fx.modal.texts().size(), before + 1);
}

TEST_F(Pricing, AnUnreadableDiscountStopsTheBillAndKeepsTheLine)
{
    newBill();
    const TBookmark bad = pricedLine(2, 50, "", 1, 7);
    pricedLine(1, 30, "", 1, 7);
    f->CalculateAll();
    ASSERT_DOUBLE_EQ(f->QHd->FieldByName("Total").AsFloat(), 130);
    f->QDt->GotoBookmark(bad);
    f->QDt->Edit();
    line("Discount").setAsString("abc");
    f->QDt->Last();
    const int current = f->QDt->RecNo();
    EXPECT_THROW(f->CalculateAll(), KogError);
    EXPECT_EQ(f->QDt->RecNo(), current);
    EXPECT_FALSE(f->QDt->ControlsDisabled());
    EXPECT_EQ(f->QHd->FieldByName("Total").AsFloat(), 0);
    f->QDt->GotoBookmark(bad);
    EXPECT_DOUBLE_EQ(line("Total").AsFloat(), 100);
}

} // namespace
