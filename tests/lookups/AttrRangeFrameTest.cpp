/*
 * Tests the customer and product attribute range frames and their code pickers. It drives real
 * widgets with QTest key events against tables seeded through SearchFixture. Each frame sits in a
 * form next to a spare line edit, so moving focus to that edit commits the grid's open cell
 * editor. Helpers insert groups and codes, read grid cells and query fields, and find the open
 * cell editor through the focus widget. Modal pickers are driven by a ModalRecorder callback that
 * acts inside the dialog and returns its result.
 */
#include "ModalRecorder.h"
#include "SearchFixture.h"
#include "lookups/AttrRange.h"
#include "lookups/Fa_SelectCustomerAttr.h"
#include "lookups/Fa_SelectProdAttr.h"
#include "lookups/Fr_SearchCusAttrCode.h"
#include "lookups/Fr_SearchProdAttrCode.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
struct AttrRangeFrameTest : ::testing::Test {
    SearchFixture fx;
    QWidget form;
    // Spare focus target outside the grid; the tests move focus here so the grid commits its cell
    // editor.
    QLineEdit* other = nullptr;

    void SetUp() override
    {
        // The layout is built with form as its parent, so form owns it and every widget added to
        // it later.
        new QVBoxLayout(&form);
        other = new QLineEdit;
        form.layout()->addWidget(other);
    }
    void TearDown() override
    {
        // The customer picker lives on in this global after an F5 pick, so each test deletes it
        // and clears the pointer before the next test starts.
        delete FrSearchCusAttrCode;
        FrSearchCusAttrCode = nullptr;
    }
    // Splices the values into the SQL text, so codes and descriptions must hold no quotes. The
    // ProductType column is added only when type is given. For example, ("ProdAttrGroup", "COL",
    // "Colour", "P") inserts Code, Description and ProductType. The new row's id is read back as
    // MAX(Id).
    int group(const char* table, const QString& code, const QString& desc, const QString& type = {})
    {
        fx.exec(QString("INSERT INTO %1 (Code, Description%2) VALUES ('%3', '%4'%5)")
                    .arg(table, type.isEmpty() ? "" : ", ProductType", code, desc, type.isEmpty() ? "" : ", '" + type + "'"));
        return fx.count(QString("SELECT MAX(Id) FROM %1").arg(table));
    }
    void code(const char* table, const char* groupColumn, int groupId, const QString& code, const QString& desc)
    {
        // The first arg fills %1 and %2, arg(groupId) fills the lowest remaining marker %3, and
        // the last arg fills %4 and %5.
        fx.exec(QString("INSERT INTO %1 (%2, Code, Description) VALUES (%3, '%4', '%5')").arg(table, groupColumn).arg(groupId).arg(code, desc));
    }
    QString cell(TAttrRangeFrame* fa, int row, int col) { return fa->Grid()->item(row, col)->text(); }
    QString field(TQuery* q, int row, const char* name)
    {
        // setRecNo counts records from 1, so row 0 of the grid is record 1.
        q->setRecNo(row + 1);
        return q->FieldByName(name).AsString();
    }
    // The cell editor the grid opened on its current cell: it has the focus.
    QLineEdit* editor(TAttrRangeFrame* fa)
    {
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // Returns null when the focus is outside the grid, which is why the test asserts on it
        // before typing.
        return e && fa->Grid()->isAncestorOf(e) ? e : nullptr;
    }
};

// Reads column 1 of the picker's list for each record of its query, then sorts it, so the
// expectations do not depend on the query's order.
QStringList codes(TAttrCodePicker* d)
{
    QStringList out;
    for (int row = 0; row < d->Query1->RecordCount(); ++row)
        out << d->ListData->CellText(row, 1);
    out.sort();
    return out;
}
} // namespace

TEST_F(AttrRangeFrameTest, CustomerGridTakesCodesByKeyAndPickerAndKeepsTheBounds)
{
    auto* fa = new TFaSelectCustomerAttr;
    form.layout()->addWidget(fa);
    ShowActive(&form);
    fa->QCusAttrGroup->Open();
    // The group table is still empty here, so the grid stays disabled.
    EXPECT_FALSE(fa->DgSelectCusAttr->isEnabled()); // no groups
    fa->QCusAttrGroup->Close();

    const int biz = group("CusAttrGroup", "BIZ", "Business");
    const int size = group("CusAttrGroup", "SIZE", "Size");
    code("CusAttrCode", "CusAttrGroup", biz, "RT", "Retail");
    code("CusAttrCode", "CusAttrGroup", biz, "WS", "Wholesale");
    code("CusAttrCode", "CusAttrGroup", size, "L", "Large");
    fa->QCusAttrGroup->Open();
    ASSERT_TRUE(fa->DgSelectCusAttr->isEnabled());
    // One grid row for each group: BIZ and SIZE give two rows, with Business first.
    ASSERT_EQ(fa->DgSelectCusAttr->rowCount(), 2);
    EXPECT_EQ(cell(fa, 0, 0), "Business");

    // Typing: upper case, letters and digits only, at most the code column's length.
    fa->DgSelectCusAttr->setFocus();
    EXPECT_EQ(fa->DgSelectCusAttr->currentColumn(), TAttrRangeFrame::ColFrom);
    ASSERT_NE(editor(fa), nullptr);
    // "r-t." becomes "RT": letters are upper-cased, and the dash and dot are dropped.
    QTest::keyClicks(editor(fa), "r-t.");
    EXPECT_EQ(editor(fa)->text(), "RT");
    QTest::keyClick(editor(fa), Qt::Key_Return); // from -> to
    EXPECT_EQ(fa->DgSelectCusAttr->currentColumn(), TAttrRangeFrame::ColTo);
    QTest::keyClicks(editor(fa), "ws");
    QTest::keyClick(editor(fa), Qt::Key_Return); // to -> next row's from
    EXPECT_EQ(fa->DgSelectCusAttr->currentRow(), 1);
    EXPECT_EQ(fa->DgSelectCusAttr->currentColumn(), TAttrRangeFrame::ColFrom);
    QTest::keyClicks(editor(fa), "ABCDEFGHIJKLMNOP");
    // Sixteen letters are typed and only the first ten are kept.
    EXPECT_EQ(editor(fa)->text().size(), 10);
    // Down on the last row must not append a row.
    QTest::keyClick(editor(fa), Qt::Key_Down); // no new row below the last
    EXPECT_EQ(fa->DgSelectCusAttr->rowCount(), 2);

    // F5: the picker of the row's group, kept; OK writes the code, Cancel changes nothing.
    ModalRecorder rec;
    int groupId = 0;
    // Runs inside the modal picker. It records the group id the frame passed, selects the first
    // record and accepts it with Return. The current grid row is SIZE, so its only code "L" is the
    // one picked.
    rec.operate([&](QDialog* d) {
        auto* p = static_cast<TFrSearchCusAttrCode*>(d);
        ShowActive(p);
        groupId = p->AttrGroupId;
        p->Query1->setRecNo(1);
        QTest::keyClick(p->ListData, Qt::Key_Return);
        return p->result();
    });
    QTest::keyClick(editor(fa), Qt::Key_F5);
    ShowActive(&form);
    EXPECT_EQ(groupId, size);
    // The customer picker is kept in the global after the pick, unlike the product picker.
    EXPECT_NE(FrSearchCusAttrCode, nullptr);
    EXPECT_EQ(cell(fa, 1, TAttrRangeFrame::ColFrom), "L");
    // A second opening, marked as cancelled, must leave the "L" picked above in place.
    fa->DgSelectCusAttrEditButtonClick(fa); // cancelled
    EXPECT_EQ(cell(fa, 1, TAttrRangeFrame::ColFrom), "L");
    other->setFocus(); // leaving the grid commits the cell
    // Lets the focus change be delivered, so the cell is written to the query before the fields
    // are read.
    QApplication::processEvents();

    TQuery* q = fa->QCusAttrGroup;
    EXPECT_EQ(field(q, 0, "BeginAttrCode"), "RT");
    EXPECT_EQ(field(q, 0, "EndAttrCode"), "WS");
    // Each bound is the group code joined to the attribute code: BIZ + RT gives BIZRT.
    EXPECT_EQ(field(q, 0, "BeginGroupCode"), "BIZRT");
    EXPECT_EQ(field(q, 0, "EndGroupCode"), "BIZWS");
    EXPECT_EQ(field(q, 1, "BeginGroupCode"), "SIZEL");
    // Row 1 was given no To code, so its end bound becomes the group code followed by QChar(0xFF).
    EXPECT_EQ(field(q, 1, "EndGroupCode"), QString("SIZE") + QChar(0xFF));
    // AttrRangesOf reads the query's rows back as ranges, one for each of the two filled rows.
    const QList<TAttrRange> ranges = AttrRangesOf(*q);
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_EQ(ranges[0].GroupCode, "BIZ");
    EXPECT_EQ(ranges[0].ToCode, "WS");
    EXPECT_EQ(ranges[1].FromCode, "L");
}

TEST_F(AttrRangeFrameTest, CustomerPickerSearchesAsYouTypeWithinItsGroup)
{
    const int biz = group("CusAttrGroup", "BIZ", "Business");
    const int size = group("CusAttrGroup", "SIZE", "Size");
    code("CusAttrCode", "CusAttrGroup", biz, "RT", "Retail");
    code("CusAttrCode", "CusAttrGroup", biz, "WS", "Wholesale");
    code("CusAttrCode", "CusAttrGroup", biz, "RS", "Retail shop");
    code("CusAttrCode", "CusAttrGroup", size, "L", "Large");
    TFrSearchCusAttrCode p;
    p.AttrGroupId = biz;
    ShowActive(&p);
    // With the BIZ id, the picker lists only that group's three codes; SIZE's "L" is left out.
    EXPECT_EQ(codes(&p), QStringList({"RS", "RT", "WS"}));
    EXPECT_TRUE(p.ListData->hasFocus());
    p.Description->setFocus();
    struct Case {
        const char* typed;
        bool fullWord;
        QStringList expected;
    } cases[] = {
        {"retail", false, {"RS", "RT"}},   // description contains
        {"ws", false, {"WS"}},             // code contains
        {"l", false, {"RS", "RT", "WS"}},  // "Retail", "Wholesale": not "L" of the other group
        {"Retail", true, {"RT"}},          // whole description
        {"R", true, {}},
        {"L", true, {}},                   // the other group's code
    };
    // Each case clears the text and sets FullWord first. Every typed key searches again, so only
    // the final text decides the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        p.FullWord->setChecked(c.fullWord);
        p.Description->clear();
        QTest::keyClicks(p.Description, c.typed); // every change searches
        EXPECT_EQ(codes(&p), c.expected);
    }
    p.Description->setFocus();
    // Enter outside the list runs a search instead of closing the dialog.
    QTest::keyClick(p.Description, Qt::Key_Return); // Enter outside the list searches, stays open
    EXPECT_TRUE(p.isVisible());
    // The last case left the list empty, so OK gives mrOk with an empty ResultCode.
    p.BtOk->click(); // OK on an empty list
    EXPECT_EQ(p.result(), int(mrOk));
    EXPECT_EQ(p.ResultCode, "");

    // A new showing empties the text and lists the whole group of the new id.
    p.AttrGroupId = size;
    p.FullWord->setChecked(true);
    ShowActive(&p);
    EXPECT_EQ(p.Description->text(), "");
    EXPECT_FALSE(p.FullWord->isChecked());
    EXPECT_EQ(codes(&p), QStringList{"L"});
    QTest::keyClick(p.ListData, Qt::Key_Return);
    EXPECT_EQ(p.ResultCode, "L");
}

TEST_F(AttrRangeFrameTest, ProductFrameListsTheHostsTypeAndItsPickerMatchesDescriptionsOnEnter)
{
    const int color = group("ProdAttrGroup", "COL", "Colour", "P");
    group("ProdAttrGroup", "TST", "Taste", "S");
    code("ProdAttrCode", "ProdAttrGroup", color, "RED", "Red");
    code("ProdAttrCode", "ProdAttrGroup", color, "DRD", "Dark red");
    code("ProdAttrCode", "ProdAttrGroup", color, "BL", "Blue");
    auto* fa = new TFaSelectProdAttr;
    form.layout()->addWidget(fa);
    ShowActive(&form);
    // The group query filters on the GetType parameter, which is "P" unless changed; only Colour
    // has type "P".
    fa->QProdAttrGroup->Open(); // "P" unless the host sets another type
    ASSERT_EQ(fa->DgSelectProdAttr->rowCount(), 1);
    EXPECT_EQ(cell(fa, 0, 0), "Colour");
    fa->QProdAttrGroup->Close();
    fa->QProdAttrGroup->ParamByName("GetType").setAsString("S");
    fa->QProdAttrGroup->Open();
    EXPECT_EQ(cell(fa, 0, 0), "Taste");
    fa->QProdAttrGroup->Close();
    fa->QProdAttrGroup->ParamByName("GetType").setAsString("P");
    fa->QProdAttrGroup->Open();

    ModalRecorder rec;
    QStringList seen;
    // Unlike the customer picker, typing does not search; only Enter does. A search with "red"
    // matches the descriptions "Red" and "Dark red". FullWord then narrows it to the whole
    // description "Red", and "BL" finds nothing because codes are not searched. The final Enter
    // moves focus to the list, and Return picks RED.
    rec.operate([&](QDialog* d) {
        auto* p = static_cast<TFrSearchProdAttrCode*>(d);
        ShowActive(p);
        EXPECT_TRUE(p->Description->hasFocus());
        QTest::keyClicks(p->Description, "red");
        seen << codes(p).join(","); // not searched while typing
        QTest::keyClick(p->Description, Qt::Key_Return);
        seen << codes(p).join(",");
        p->FullWord->setChecked(true);
        p->Description->setFocus();
        QTest::keyClick(p->Description, Qt::Key_Return);
        seen << codes(p).join(",");
        p->Description->setText("BL"); // codes are not matched
        p->Description->setFocus();
        QTest::keyClick(p->Description, Qt::Key_Return);
        seen << codes(p).join(",");
        p->Description->setText("Red");
        p->Description->setFocus();
        QTest::keyClick(p->Description, Qt::Key_Return);
        EXPECT_TRUE(p->ListData->hasFocus());
        QTest::keyClick(p->ListData, Qt::Key_Return);
        return p->result();
    });
    fa->DgSelectProdAttr->setFocus();
    fa->DgSelectProdAttrEditButtonClick(fa);
    EXPECT_EQ(seen, QStringList({"BL,DRD,RED", "DRD,RED", "RED", ""}));
    // The product picker is made for each pick and not kept in the global.
    EXPECT_EQ(FrSearchProdAttrCode, nullptr); // made for each pick
    EXPECT_EQ(cell(fa, 0, TAttrRangeFrame::ColFrom), "RED");
    // value(0) gives a default range when the list is empty, so a missing range fails the
    // comparison instead of crashing.
    EXPECT_EQ(AttrRangesOf(*fa->QProdAttrGroup).value(0).FromCode, "RED");
}
