/*
 * Tests a data-bound lookup combo whose list comes from one memory table and whose value is stored
 * in another. Lists builds a two-row tax list, a one-row bill holding TaxCode 2, and a combo
 * joining them. The test closes the list, tries a key press and the drop-down, reopens the list
 * and appends rows, checking what the combo shows at each step.
 */
#include "platform/db/TMemTable.h"
#include "platform/ui/TDBLookupCombo.h"

#include <QAbstractItemView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Lists {
    TMemTable taxes, bill;
    TDBLookupCombo combo;

    Lists()
    {
        taxes.AddFieldDef("Id", TFieldType::ftInteger);
        taxes.AddFieldDef("Code", TFieldType::ftString, 10);
        taxes.Open();
        for (const auto& [id, code] : {std::pair{1, "V0"}, {2, "V7"}}) {
            taxes.Append();
            taxes.FieldByName("Id").setAsInteger(id);
            taxes.FieldByName("Code").setAsString(code);
            taxes.Post();
        }
        bill.AddFieldDef("TaxCode", TFieldType::ftInteger);
        bill.Open();
        bill.Append();
        bill.FieldByName("TaxCode").setAsInteger(2);
        bill.Post();
        combo.LookupDisplay = "Code";
        combo.SetLookupSource(&taxes);
        combo.SetDataSource(&bill);
        // The combo shows V7 because the bill's TaxCode 2 matches the taxes row with Id 2, and it
        // displays that row's Code, the LookupDisplay field.
        combo.SetDataField("TaxCode");
    }
};

} // namespace

TEST(LookupCombo, AClosedListOffersNoRowAndItsRowsComeBackWithIt)
{
    Lists l;
    EXPECT_EQ(l.combo.currentText(), "V7");
    l.taxes.Close();
    // Closing the list leaves no selectable row, so the index is -1 and the text is empty.
    EXPECT_EQ(l.combo.currentIndex(), -1);
    EXPECT_EQ(l.combo.currentText(), "");
    // Neither a key nor the drop-down reaches a row of the closed list.
    l.combo.setFocus();
    QTest::keyClick(&l.combo, Qt::Key_Down);
    EXPECT_EQ(l.combo.currentText(), "");
    EXPECT_EQ(l.combo.count(), 0);
    // The key press finds no row to move to, so the bill's stored key is still 2.
    EXPECT_EQ(l.bill.FieldByName("TaxCode").AsInteger(), 2);

    l.taxes.Open();
    EXPECT_EQ(l.combo.count(), 0); // a memory table opens empty
    l.taxes.Append();
    l.taxes.FieldByName("Id").setAsInteger(2);
    l.taxes.FieldByName("Code").setAsString("V7");
    l.taxes.Post();
    EXPECT_EQ(l.combo.count(), 1);
    // The appended row has Id 2, which matches the bill's unchanged TaxCode, so the selection
    // returns without anything being written to the bill.
    EXPECT_EQ(l.combo.currentText(), "V7");

    l.taxes.Close();
    static_cast<QComboBox&>(l.combo).showPopup(); // as a click on the arrow does
    EXPECT_EQ(l.combo.view()->model()->rowCount(), 0);
    static_cast<QComboBox&>(l.combo).hidePopup();
}
