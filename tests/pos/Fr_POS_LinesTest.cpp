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
    // Messages since the form was shown (the first request is the shift dialog).
    QStringList shown() const { return fx.modal.texts().mid(1); }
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
    EXPECT_EQ(shown(), QStringList());

    // The same product scanned again on its line: no new line, the quantity is checked again.
    LineFixture::key(Qt::Key_Up); // the untouched new line goes
    ASSERT_EQ(f->QDt->RecordCount(), 3);
    LineFixture::goTo(*f, 2, "ProductCode");
    ASSERT_EQ(f->QDt->RecNo(), 2);
    f->QDt->Edit();
    f->QDt->FieldByName("Price").setValue(20.0);
    f->QDt->FieldByName("Discount").setValue("5%");
    LineFixture::type("8851001");
    EXPECT_EQ(f->QDt->RecordCount(), 3);
    EXPECT_EQ(f->QDt->RecNo(), 2);
    EXPECT_EQ(shown(), QStringList());
    // Another unit's bar code of the same product: the line takes that unit,
    // keeps its price, and twelve pieces are more than WH1 holds.
    LineFixture::goTo(*f, 2, "ProductCode");
    LineFixture::type("8851012");
    EXPECT_EQ(f->QDt->RecordCount(), 3);
    EXPECT_EQ(at(*f, 2, "UnitName").toString(), th("โหล"));
    EXPECT_EQ(at(*f, 2, "Fraction").toInt(), 12);
    EXPECT_EQ(at(*f, 2, "Price").toDouble(), 20.0);
    EXPECT_EQ(at(*f, 2, "Discount").toString(), "5%");
    EXPECT_EQ(shown(), QStringList{kNoStock + th("5 ก้อน")});
    EXPECT_EQ(at(*f, 2, "Quantity").toDouble(), 0.0);

    // A product code is not a bar code: the line loses its product, nothing else.
    LineFixture::goTo(*f, 1, "ProductCode");
    LineFixture::type("P001");
    EXPECT_TRUE(at(*f, 1, "Product").isNull());
    EXPECT_TRUE(at(*f, 1, "ProductCode").isNull());
    EXPECT_TRUE(at(*f, 1, "PosName").isNull());
    EXPECT_EQ(at(*f, 1, "UnitName").toString(), th("ขวด"));
    EXPECT_EQ(f->QDt->RecordCount(), 3);
}
