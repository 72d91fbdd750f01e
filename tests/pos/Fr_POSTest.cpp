/*
 * Tests the point-of-sale form and its service ("S") and miscellaneous ("M") kinds through a
 * SaleFixture that seeds a database, shows a form, runs SQL and records each modal request. A
 * typical test shows a form, enters a bill number with SaleFixture::enterBillNo, and then checks
 * the header dataset QHd, the line dataset QDt, the grid column rules, which actions are enabled,
 * where the focus is and the texts of the modal messages. Globals such as IsNewBill, ShiftId and
 * the DmConfig rights are read or set between steps, so each check depends on what the previous
 * call left behind. fx.modal.operate installs a callback that drives the next dialog, and
 * fx.modal.answer presets the reply to the next question.
 */
#include "SaleFixture.h"
#include "core/Dm_Product.h"
#include "lookups/Fa_GetDate.h"
#include "lookups/Fa_GetSalesman.h"
#include "lookups/Fa_GetTaxCode.h"
#include "lookups/Fa_GetWarehouse.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TFormPlacement.h"
#include "lookups/Fr_SearchPosNo.h"
#include "pos/Fr_PosShiftNo.h"

#include <QApplication>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The two parts are joined by a carriage return, QChar(13), and the modal texts are compared
// whole, so the separator must match exactly; this is the message a blank number gets under manual
// numbering.
const QString kNoNumber = QString::fromUtf8("ท่านไม่ได้ป้อนเลขที่") + QChar(13)
                          + QString::fromUtf8("ขณะนี้อยู่ในระบบเลขที่เอกสารไม่ Run อัตโนมัติ");
// This is the message expected when a bill dated in the closed period is opened, for example the
// "pp26000003" case typed in lower case.
const QString kLocked = QString::fromUtf8("รอบบัญชีนี้ถูกผ่านรายการบัญชีไปแล้ว ไม่สามารถเพิ่มเติม หรือ แก้ไขได้");

// Returns the field names of the grid's column definitions in display order; the tests compare the
// whole list, so both the order and the count matter.
QStringList columnFields(const TFrPos& f)
{
    QStringList out;
    for (const TPosGridColumn& c : f.DgDtColumns())
        out << c.FieldName;
    return out;
}

// Returns the first column definition bound to the field, or nullptr when no column has it.
const TPosGridColumn* column(const TFrPos& f, const QString& field)
{
    for (const TPosGridColumn& c : f.DgDtColumns())
        if (c.FieldName == field)
            return &c;
    return nullptr;
}

// Reads the current value of one header field as a QVariant, so a null field can be compared with
// QVariant().
QVariant hd(const TFrPos& f, const char* field)
{
    return f.QHd->FieldByName(field).Value();
}

// Counts the focus coming into a control.
struct FocusInCounter : QObject {
    // This refers to the caller's int, so the counter must not outlive it; the test resets the
    // count directly between cases.
    int& n;
    // Installs itself as an event filter on the watched widget and has no Qt parent, so its
    // lifetime is only the scope that declares it.
    FocusInCounter(QWidget* w, int& count) : n(count) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            ++n;
        // Returning false lets the event still reach the widget, so counting never changes how the
        // focus behaves.
        return false;
    }
};

// GoogleTest builds a new fixture for each test, so every test starts with freshly seeded data in
// fx.
struct SaleForm : ::testing::Test {
    SaleFixture fx;

    void setAutoRun(bool on)
    {
        // Changes AutoRun on every DocumentNo row, binding "Y" or "N" to :P1; forms shown
        // afterwards read the new setting.
        fx.exec("UPDATE DocumentNo SET AutoRun = :P1", {on ? "Y" : "N"});
    }
    // Picks the subclass from the kind letter: "S" gives the service form, "M" the miscellaneous
    // form, and any other letter the goods form.
    std::unique_ptr<TFrPos> showKind(const QString& kind)
    {
        if (kind == "S")
            return fx.show<TFrPosService>(kind);
        if (kind == "M")
            return fx.show<TFrPosMisc>(kind);
        return fx.show<TFrPos>(kind);
    }
};

} // namespace

TEST_F(SaleForm, KindsCaptionsColumnsAndEveryStoredLine)
{
    // A stored line shows the rate it was sold at, whatever the tax code's rate is today.
    fx.exec("UPDATE Tax SET Rate = 10 WHERE Id = 1");
    // One row per kind: the caption before showing, a stored bill number, whether the warehouse
    // frame shows, the expected grid fields in order, and the number of stored lines.
    struct Case {
        const char* kind;
        const char* definitionCaption;
        const char* billNo;
        bool warehouseFrame;
        QStringList columns;
        int lines;
    } cases[] = {
        {"P", "ขายสดสินค้า", "PP26000001", true,
         {"ProductCode", "PosName", "WhCode", "LotNoCode", "Serial", "Quantity", "UnitName", "Price", "Discount",
          "DiscountAmt", "Total"},
         2},
        {"S", "ขายสดบริการ", "PS26000001", false,
         {"ProductCode", "PosName", "Quantity", "UnitName", "Price", "Discount", "DiscountAmt", "Total"}, 1},
        {"M", "ขายสด เบ็ดเตล็ด", "PM26000001", false,
         {"ProductCode", "ThaiName", "Quantity", "UnitName", "Price", "Discount", "DiscountAmt", "Total"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<TFrPos> f = showKind(c.kind);
        // Once shown, the window title becomes the application title and matches applicationName,
        // unlike the definition caption checked at the end of the loop.
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8("ขายสินค้าหน้าร้าน (MFG18.06.14)"));
        EXPECT_EQ(QCoreApplication::applicationName(), f->windowTitle());
        EXPECT_EQ(f->StatusPanels[0]->text(), QString::fromUtf8("บริษัท ทดสอบ จำกัด"));
        EXPECT_EQ(f->LRate->text(), QString::fromUtf8("อัตราแลกเปลียน / บาท"));
        // Of the three kinds only goods, "P", shows the header warehouse frame.
        EXPECT_EQ(f->FaGetWarehouse1->isVisible(), c.warehouseFrame);

        SaleFixture::enterBillNo(*f, c.billNo);
        ASSERT_FALSE(IsNewBill);
        // DocCode is "POS-" followed by the kind, for example "POS-S" for services.
        EXPECT_EQ(f->DocCode, QString("POS-") + c.kind);
        // The warehouse part of the line query starts with a LEFT join, so a line whose warehouse
        // row is missing is still listed, which the next test depends on.
        EXPECT_TRUE(f->QDt->SQL[TFrPos::QDtWarehouseLine].startsWith("Left", Qt::CaseInsensitive));
        EXPECT_EQ(columnFields(*f), c.columns);
        ASSERT_EQ(f->QDt->RecordCount(), c.lines);
        // Each line still reports 7 even though tax code 1 was changed to 10 above.
        for (f->QDt->First(); !f->QDt->Eof(); f->QDt->Next())
            EXPECT_DOUBLE_EQ(f->QDt->FieldByName("TaxRate").AsFloat(), 7);
        f->QDt->First();
        EXPECT_EQ(f->QDt->FieldByName("PosRecNo").AsInteger(), 1); // lines in their order
        EXPECT_EQ(f->PosNo->text(), c.billNo);
        // The number edit of an opened bill is disabled, so the bill cannot be renumbered.
        EXPECT_FALSE(f->PosNo->isEnabled());

        // The definition's caption before the form is shown.
        std::unique_ptr<TFrPos> fresh = c.kind == QString("S")   ? std::make_unique<TFrPosService>()
                                        : c.kind == QString("M") ? std::make_unique<TFrPosMisc>()
                                                                 : std::make_unique<TFrPos>();
        // A form that was never shown keeps the caption from its definition.
        EXPECT_EQ(fresh->windowTitle(), QString::fromUtf8(c.definitionCaption));
    }
}

TEST_F(SaleForm, GoodsLineWithoutItsWarehouseRowIsListedAndReadOnlyRulesFollowTheLine)
{
    auto f = fx.show<TFrPos>("P");
    SaleFixture::enterBillNo(*f, "PP26000001");
    // The last line points at warehouse 99, which has no row, so its WhCode comes back null but
    // the line is still present.
    f->QDt->Last();
    EXPECT_EQ(f->QDt->FieldByName("Warehouse").AsInteger(), 99);
    EXPECT_TRUE(f->QDt->FieldByName("WhCode").IsNull());

    // SetDgDtColumn recomputes the column rules for the current line, so it must be called again
    // after the data changes.
    f->SetDgDtColumn(f.get());
    // The header holds a warehouse: the line's warehouse is not typed.
    EXPECT_TRUE(column(*f, "WhCode")->ReadOnly);
    EXPECT_TRUE(column(*f, "WhCode")->ControlName.isEmpty());
    EXPECT_FALSE(column(*f, "Quantity")->ReadOnly);
    EXPECT_EQ(column(*f, "Quantity")->ControlName, "Quantity");
    // Serial is read-only while the product does not use serials; the second half turns UseSerial
    // on and expects the column to become editable.
    EXPECT_TRUE(column(*f, "Serial")->ReadOnly);
    EXPECT_TRUE(column(*f, "LotNoCode")->ReadOnly); // the product is not lot-controlled
    EXPECT_FALSE(column(*f, "Price")->ReadOnly);
    EXPECT_EQ(column(*f, "Discount")->ControlName, "GetDisc");
    // These globals describe the current line's product once SetDgDtColumn has run.
    EXPECT_EQ(RowUnitName, QString::fromUtf8("ขวด"));
    EXPECT_EQ(RowProductUnits, 1);

    // What the grid shows: the discount amount column is defined but hidden,
    // prices and totals in their display format, the editors declared.
    const int amount = f->DgDt->ColumnOfField("DiscountAmt");
    ASSERT_GE(amount, 0);
    EXPECT_TRUE(f->DgDt->isColumnHidden(amount));
    EXPECT_EQ(f->DgDt->CellText(0, f->DgDt->ColumnOfField("Price")), "100.00");
    f->QDt->First();
    f->QDt->Edit();
    f->QDt->FieldByName("Total").setValue(1234.5);
    // The edited value 1234.5 is shown as "1,234.50", with a thousands separator and two decimals,
    // before the edit is posted.
    EXPECT_EQ(f->DgDt->CellText(0, f->DgDt->ColumnOfField("Total")), "1,234.50");
    EXPECT_FALSE(f->DgDt->CellEditable(f->DgDt->ColumnOfField("PosName")));

    // Makes every product serial and lot controlled and forbids price editing, to check that each
    // rule turns over.
    fx.exec("UPDATE Product SET UseSerial = 'Y', LotControl = 'Y'");
    DmConfig->EditSalePrice = false;
    f->QHd->FieldByName("Warehouse").Clear();
    // Closing and reopening the lines rereads the product flags changed above.
    f->QDt->Close();
    f->QDt->Open();
    f->SetDgDtColumn(f.get());
    // With the header warehouse cleared, each line takes its own warehouse, so WhCode becomes
    // editable; Quantity and Price turn read-only under the new settings.
    EXPECT_FALSE(column(*f, "WhCode")->ReadOnly);
    EXPECT_FALSE(column(*f, "Serial")->ReadOnly);
    EXPECT_TRUE(column(*f, "Quantity")->ReadOnly);
    EXPECT_FALSE(column(*f, "LotNoCode")->ReadOnly);
    EXPECT_TRUE(column(*f, "Price")->ReadOnly);
}

TEST_F(SaleForm, ShiftDialogCancelledClosesTheFormWithoutTheExitQuestion)
{
    // The false argument leaves the shift dialog unconfirmed.
    auto f = fx.show<TFrPos>("P", false);
    EXPECT_FALSE(f->isVisible());
    // The flag records the shift cancel; exactly one modal request, the shift dialog, shows that
    // no exit question was asked.
    EXPECT_TRUE(ClosingWithoutShift);
    ASSERT_EQ(fx.modal.requests.size(), 1u);
    EXPECT_EQ(fx.modal.requests[0].kind, ModalRequest::Dialog);
    // The terminal and configuration queries are closed along with the form.
    EXPECT_FALSE(f->QMachineNo->Active());
    EXPECT_FALSE(DM->QConfig->Active());
}

TEST_F(SaleForm, NewBillTakesItsDefaultsFromTheTerminalAndTheConfiguration)
{
    fx.exec("UPDATE Config SET POS_IE = 'E', DefaultTax = 2");
    // Runs the same checks for the goods and the services kind.
    for (const char* kind : {"P", "S"}) {
        SCOPED_TRACE(kind);
        auto f = showKind(kind);
        EXPECT_TRUE(f->PosNo->hasFocus()); // dates are not locked: the cashier may type a number
        // The header stays closed until a number is entered.
        EXPECT_FALSE(f->QHd->Active());
        // Under automatic numbering an empty number starts a new bill without the no-number
        // message.
        SaleFixture::enterBillNo(*f, "");
        ASSERT_TRUE(IsNewBill);
        EXPECT_TRUE(fx.modal.texts().filter(kNoNumber).isEmpty());
        EXPECT_EQ(f->QHd->State(), TDataSetState::dsInsert);
        // A new bill has no number yet; the number is given when the bill is saved.
        EXPECT_EQ(hd(*f, "PosNo").toString(), "");
        EXPECT_EQ(f->PosNo->text(), "");
        EXPECT_EQ(hd(*f, "PosType").toString(), kind);
        // The bill date is the date of the confirmed shift.
        EXPECT_EQ(hd(*f, "PosDate").toDateTime(), SaleFixture::shiftDate());
        for (const char* flag : {"ShiftClose", "Transfer", "Printed"})
            EXPECT_EQ(hd(*f, flag).toString(), "N") << flag;
        for (const char* money : {"NoTaxAmt", "TaxAmt", "TaxTotal", "Total"})
            EXPECT_EQ(hd(*f, money).toDouble(), 0.0) << money;
        // Price_IE and TaxCode come from the Config row changed above: "E" and 2.
        EXPECT_EQ(hd(*f, "Price_IE").toString(), "E");
        EXPECT_EQ(hd(*f, "TaxCode").toInt(), 2);
        EXPECT_EQ(hd(*f, "Salesman").toInt(), 1);
        EXPECT_EQ(hd(*f, "Department").toInt(), 11);
        // Only the goods kind takes the terminal's warehouse; a services bill leaves it null.
        EXPECT_EQ(hd(*f, "Warehouse"), kind == QString("P") ? QVariant(1) : QVariant());
        EXPECT_EQ(hd(*f, "CurrencyId").toInt(), 1);
        EXPECT_EQ(hd(*f, "Rate").toDouble(), 1.0);
        EXPECT_EQ(f->FaGetSalesman1->Salesman->text(), "S01");
        // A new bill already holds one empty line in insert state.
        EXPECT_EQ(f->QDt->RecordCount(), 1);
        EXPECT_EQ(f->QDt->State(), TDataSetState::dsInsert);
        // On a new bill only saving is possible; delete and print stay disabled, and the exchange
        // rate is locked.
        EXPECT_TRUE(f->AcSave->isEnabled());
        EXPECT_FALSE(f->AcDel->isEnabled());
        EXPECT_FALSE(f->AcPrint->isEnabled());
        EXPECT_FALSE(f->BPrint->isVisible());
        EXPECT_FALSE(f->ERate->isEnabled());
        EXPECT_TRUE(f->PosNo->isEnabled());
        EXPECT_TRUE(f->FaGetDate1->DocDate->isEnabled());
    }
}

TEST_F(SaleForm, LockedDatesWithAutomaticNumberingOpenTheNewBillAtOnce)
{
    // Locked dates with automatic numbering need no typed number, so showing the form opens the
    // new bill at once.
    fx.exec("UPDATE Config SET LockPosDate = 'Y', PosLockTax = 'Y'");
    auto f = fx.show<TFrPos>("P");
    EXPECT_TRUE(f->QHd->Active());
    EXPECT_TRUE(IsNewBill);
    EXPECT_EQ(f->PosNo->text(), "");
    // The locked date and tax code cannot be changed, so the cursor starts on the customer.
    EXPECT_FALSE(f->FaGetDate1->DocDate->isEnabled());
    EXPECT_FALSE(f->FaGetTaxCode1->isEnabled());
    EXPECT_TRUE(f->FaGetCustomer1->Customer->hasFocus());

    // Without automatic numbering the cashier types the number first. F3 leaves
    // the empty customer code without its refusal: the bill is abandoned.
    setAutoRun(false);
    // F3 leaves an empty customer, which must not raise the customer refusal.
    QTest::keyClick(f->FaGetCustomer1->Customer, Qt::Key_F3);
    QApplication::processEvents();
    EXPECT_FALSE(f->QHd->Active());
    EXPECT_TRUE(f->PosNo->hasFocus());
    // mid(1) skips the shift dialog request, so this checks that no message followed it.
    EXPECT_EQ(fx.modal.texts().mid(1), QStringList());
}

TEST_F(SaleForm, TypedBillNumbers)
{
    // Each case gives the numbering mode, the typed text, the bill Id expected to open, the number
    // a new bill gets and whether the locked message appears.
    struct Case {
        bool autoRun;
        const char* typed;
        int openedId;        // 0: a new bill
        const char* number;  // of the new bill
        const char* message; // "" none
    } cases[] = {
        {false, "1", 0, "         1", ""},                     // right-justified to ten
        {false, "  PP26000001 ", 1, "", ""},                   // blanks around are ignored
        {false, "PP26000002", 0, "PP26000002", ""},            // a cancelled bill is not found
        {true, "PP26000001", 1, "", ""},                       // a saved bill opens with automatic numbering too
        {true, "ZZ", 0, "", ""},                               // unknown: a new bill numbered at the save
        {true, "pp26000003", 3, "", "locked"},                 // typed lower case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // AutoRun is set before the form is shown, so each case's form reads its own mode.
        setAutoRun(c.autoRun);
        // Clearing the requests keeps one case's messages out of the next case's texts.
        fx.modal.requests.clear();
        auto f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, c.typed);
        ASSERT_TRUE(f->QHd->Active());
        // A case opens a new bill only when openedId is 0.
        EXPECT_EQ(IsNewBill, c.openedId == 0);
        if (c.openedId) {
            EXPECT_EQ(hd(*f, "Id").toInt(), c.openedId);
            EXPECT_EQ(f->QHd->State(), TDataSetState::dsEdit);
        } else {
            EXPECT_EQ(hd(*f, "PosNo").toString(), c.number);
            EXPECT_EQ(f->PosNo->text(), c.number);
        }
        const QStringList shown = fx.modal.texts().mid(1); // after the shift dialog
        // Only the lower-case locked bill expects kLocked; every other case expects no message
        // after the shift dialog.
        EXPECT_EQ(shown, QString(c.message).isEmpty() ? QStringList() : QStringList{kLocked});
    }
}

TEST_F(SaleForm, NumberLongerThanTheDocumentLengthIsRefusedAndNothingIsLost)
{
    auto f = fx.show<TFrPos>("P");
    SaleFixture::enterBillNo(*f, "");
    ASSERT_TRUE(IsNewBill);
    EXPECT_TRUE(f->FaGetCustomer1->Customer->hasFocus());
    f->FaGetCustomer1->Customer->setText("C001");
    // Puts typed header data in place to check that the refusal keeps it.
    f->QHd->FieldByName("Remark").setValue("typed so far");

    // Eleven characters: cutting them would give another bill's number.
    SaleFixture::enterBillNo(*f, "PP260000011");
    QApplication::processEvents();
    // "PP260000011" has 11 characters, one more than the limit of 10, so it is refused with a
    // message.
    EXPECT_EQ(fx.modal.texts().last(), QString::fromUtf8("เลขที่บิลยาวเกิน 10 ตัวอักษร"));
    // The edit keeps the rejected text and the focus, and the new bill with its remark stays open.
    EXPECT_EQ(f->PosNo->text(), "PP260000011");
    EXPECT_TRUE(f->PosNo->hasFocus());
    EXPECT_TRUE(IsNewBill);
    EXPECT_EQ(hd(*f, "Remark").toString(), "typed so far");

    // Leaving the number edit of a new bill again opens the bill now typed.
    SaleFixture::enterBillNo(*f, "PP26000001");
    EXPECT_FALSE(IsNewBill);
    EXPECT_EQ(hd(*f, "Id").toInt(), 1);
}

TEST_F(SaleForm, ManualNumberingWithoutANumberStartsOver)
{
    setAutoRun(false);
    auto f = fx.show<TFrPos>("P");
    // Three blanks trim to nothing, so manual numbering refuses them with kNoNumber.
    SaleFixture::enterBillNo(*f, "   ");
    EXPECT_EQ(fx.modal.texts().mid(1), QStringList{kNoNumber});
    // Nothing is opened: the number edit stays enabled, empty and focused for another try.
    EXPECT_FALSE(f->QHd->Active());
    EXPECT_TRUE(f->PosNo->isEnabled());
    EXPECT_EQ(f->PosNo->text(), "");
    EXPECT_TRUE(f->PosNo->hasFocus());
}

TEST_F(SaleForm, StartingABillFromTheNumberEditOpensNothingElse)
{
    // F3 while the cursor is in the number edit moves the focus on the way;
    // that must not open a bill by the number being cleared.
    setAutoRun(false);
    auto f = fx.show<TFrPos>("P");
    f->PosNo->setFocus();
    // The number is typed but not confirmed before F3 is pressed.
    QTest::keyClicks(f->PosNo, "PP26000001");
    QTest::keyClick(f->PosNo, Qt::Key_F3);
    EXPECT_EQ(fx.modal.texts().mid(1), QStringList());
    EXPECT_FALSE(f->QHd->Active());
    // F3 clears the typed number and opens no bill, even though the focus moved.
    EXPECT_EQ(f->PosNo->text(), "");
    EXPECT_TRUE(f->PosNo->hasFocus());
}

TEST_F(SaleForm, RightsAndTheLockedPeriodDecideTheActions)
{
    // Each case sets the add, modify and delete rights and gives the expected save, delete and
    // print states.
    struct Case {
        const char* billNo;
        bool add, modify, del;
        bool save, canDelete, print;
    } cases[] = {
        {"PP26000001", true, true, true, true, true, true},
        {"PP26000001", true, false, false, false, false, true},
        {"PP26000001", false, true, false, true, false, true},
        {"PP26000003", true, true, true, false, false, true}, // locked January: view and print only
        {"", true, false, true, true, false, false},
        {"", false, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billNo) + (c.add ? " add" : "") + (c.modify ? " modify" : "")
                     + (c.del ? " delete" : ""));
        // The rights are set before showing, so each form reads the rights of its own case.
        DmConfig->RightAdd = c.add;
        DmConfig->RightModify = c.modify;
        DmConfig->RightDelete = c.del;
        auto f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, c.billNo);
        EXPECT_EQ(f->AcSave->isEnabled(), c.save);
        EXPECT_EQ(f->AcDel->isEnabled(), c.canDelete);
        EXPECT_EQ(f->AcPrint->isEnabled(), c.print);
        // The print button's visibility follows the print action.
        EXPECT_EQ(f->BPrint->isVisible(), c.print);
    }
}

TEST_F(SaleForm, SavedCustomerStaysWithoutTheRightToChangeItAndAForeignCurrencyAsksForItsRate)
{
    // Without the right to change a sale's customer, the opened bill's customer edit and search
    // button stay disabled.
    DmConfig->CanModifyCusSale = false;
    auto f = fx.show<TFrPosService>("S");
    SaleFixture::enterBillNo(*f, "PS26000001");
    EXPECT_FALSE(f->FaGetCustomer1->isEnabled());
    EXPECT_FALSE(f->FaGetCustomer1->Customer->isEnabled());
    EXPECT_FALSE(f->FaGetCustomer1->BtSearchCustomer->isEnabled());
    // The rate edit is enabled because the stored service bill is in a foreign currency.
    EXPECT_TRUE(f->ERate->isEnabled());
}

TEST_F(SaleForm, BarCodeModeShowsEachLinesBarCode)
{
    fx.exec("UPDATE Config SET PosUseBarCode = 'Y'");
    auto f = fx.show<TFrPos>("P");
    // The Config setting reaches DmProduct once the form is shown.
    EXPECT_TRUE(DmProduct->UseBarCode);
    SaleFixture::enterBillNo(*f, "PP26000001");
    EXPECT_EQ(f->QDt->RecNo(), 1);
    // In bar-code mode ProductCode holds each line's bar code, while Product keeps the product's
    // Id.
    EXPECT_EQ(f->QDt->FieldByName("ProductCode").AsString(), "8850012");
    f->QDt->Next();
    EXPECT_EQ(f->QDt->FieldByName("ProductCode").AsString(), "8850001");
    EXPECT_EQ(f->QDt->FieldByName("Product").AsInteger(), 1);
}

TEST_F(SaleForm, PageKeys)
{
    auto f = fx.show<TFrPos>("P");
    SaleFixture::enterBillNo(*f, "PP26000001");
    ASSERT_TRUE(f->AcDel->isEnabled()); // F8 is also the delete action's key; it has no handler
    QWidget* in = f->FaGetRemark1->Remark;
    in->setFocus();
    // F8 from the header switches to the discount page; the line-delete button works only on the
    // product page.
    QTest::keyClick(in, Qt::Key_F8);
    EXPECT_EQ(f->PosPage->currentWidget(), f->SheetDiscount);
    EXPECT_FALSE(f->BtDeleteLine->isEnabled());
    // F7 returns to the product page and enables line deletion again.
    QTest::keyClick(in, Qt::Key_F7);
    EXPECT_EQ(f->PosPage->currentWidget(), f->SheetProduct);
    EXPECT_TRUE(f->BtDeleteLine->isEnabled());
    EXPECT_TRUE(f->QHd->Active()); // F8 did not delete anything
    EXPECT_EQ(f->QDt->RecordCount(), 2);
}

// From a page, F7, F8 and F9 go straight to the page asked for: the focus
// passes through no control outside the pages (the bill date of a locked bill
// would say once more that its period is closed).
TEST_F(SaleForm, PageKeysFromAPageGoStraightToThePage)
{
    // Each case gives the page key pressed first, the key pressed next and the page it must reach.
    struct Case {
        Qt::Key from, key;
        const char* page;
    } const cases[] = {
        {Qt::Key_F9, Qt::Key_F7, "SheetProduct"}, {Qt::Key_F9, Qt::Key_F8, "SheetDiscount"},
        {Qt::Key_F8, Qt::Key_F7, "SheetProduct"}, {Qt::Key_F8, Qt::Key_F9, "SheetReceipt"},
        {Qt::Key_F7, Qt::Key_F8, "SheetDiscount"}, {Qt::Key_F7, Qt::Key_F9, "SheetReceipt"},
    };
    auto f = fx.show<TFrPos>("P");
    SaleFixture::enterBillNo(*f, "PP26000003"); // dated in the locked January
    QWidget* date = f->FaGetDate1->DocDate;
    int dateEntered = 0;
    // Counts how often the locked bill's date edit receives the focus, since entering it would
    // raise the closed-period message again.
    FocusInCounter counter(date, dateEntered);
    for (const Case& c : cases) {
        // Turns each key into its function number, for example Key_F9 minus Key_F1 plus 1 gives 9.
        SCOPED_TRACE(QString("%1 then %2").arg(c.from - Qt::Key_F1 + 1).arg(c.key - Qt::Key_F1 + 1).toStdString());
        // Each case starts again from the remark, the product page and the grid.
        f->FaGetRemark1->Remark->setFocus();
        f->PosPage->setCurrentWidget(f->SheetProduct);
        f->DgDt->setFocus();
        // The F7 cases already start on the product page, so they press no first key.
        if (c.from != Qt::Key_F7)
            QTest::keyClick(QApplication::focusWidget(), c.from);
        // The first key must leave the focus inside the page it selected.
        ASSERT_TRUE(f->PosPage->currentWidget()->isAncestorOf(QApplication::focusWidget()));
        fx.modal.requests.clear();
        dateEntered = 0;
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(f->PosPage->currentWidget()->objectName(), c.page);
        EXPECT_TRUE(f->PosPage->currentWidget()->isAncestorOf(QApplication::focusWidget()));
        // Neither the date edit nor any message may be reached on the way to the page.
        EXPECT_EQ(dateEntered, 0);
        EXPECT_EQ(fx.modal.texts(), QStringList());
    }
}

TEST_F(SaleForm, EnteringThePagesNeedsCustomerSalesmanAndTax)
{
    const QString noCustomerInCell = QString::fromUtf8("ยังไม่ได้ป้อนรหัสลูกค้า");
    const QString noSalesman = QString::fromUtf8("ยังไม่ได้ระบุพนักงานขาย");
    const QString noTax = QString::fromUtf8("ยังไม่ได้ระบุรหัสภาษี");
    // Each case gives the header's customer, salesman and tax code and the single message expected
    // when the grid is entered.
    struct Case {
        QVariant customer, salesman, tax;
        QString message;
    } cases[] = {
        // Without a customer the grid's product cell is entered first and says so.
        {QVariant(), QVariant(), 1, noCustomerInCell},
        {QVariant(), 1, 1, noCustomerInCell}, // a salesman is enough to pass the first check
        {1, QVariant(), 1, noSalesman},
        {1, 0, 1, noSalesman},
        {1, 1, QVariant(), noTax},
        {1, 1, 1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        auto f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, "");
        f->FaGetCustomer1->Customer->setText("C001"); // lets the cursor leave the customer
        f->FaGetRemark1->Remark->setFocus();
        f->QHd->FieldByName("Customer").setValue(c.customer);
        f->QHd->FieldByName("Salesman").setValue(c.salesman);
        f->QHd->FieldByName("TaxCode").setValue(c.tax);
        f->QDt->Cancel(); // no line yet: entering the lines starts one
        fx.modal.requests.clear();
        // The focus goes to the remark first, so moving it to the grid really enters the lines and
        // runs the checks.
        f->FaGetRemark1->Remark->setFocus();
        f->DgDt->setFocus();
        // A salesman of 0 gets the same message as a null salesman.
        EXPECT_EQ(fx.modal.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (c.message.isEmpty()) {
            EXPECT_TRUE(f->DgDt->isAncestorOf(QApplication::focusWidget()));
            EXPECT_EQ(f->QDt->State(), TDataSetState::dsInsert);
            // Once a line is started, the header warehouse can no longer be changed.
            EXPECT_FALSE(f->FaGetWarehouse1->isEnabled());
        } else if (c.message == noSalesman) {
            EXPECT_TRUE(f->FaGetSalesman1->Salesman->hasFocus());
        } else if (c.message == noCustomerInCell) {
            EXPECT_TRUE(f->FaGetCustomer1->Customer->hasFocus());
        }
    }
}

TEST_F(SaleForm, ClickOnTheToolBarSwitchesTheLanguage)
{
    auto f = fx.show<TFrPos>("P");
    SaleFixture::enterBillNo(*f, "PP26000001");
    // Aims at a point 5 pixels inside the right end of the tool bar, at half its height, where no
    // button lies.
    const QPoint empty(f->ToolBar1->width() - 5, f->ToolBar1->height() / 2);
    QTest::mouseClick(f->ToolBar1, Qt::LeftButton, {}, empty);
    // Each click on that point switches the language and relabels the form.
    EXPECT_FALSE(DmConfig->ThaiLanguage);
    EXPECT_EQ(f->Label21->text(), " No# ");
    EXPECT_EQ(f->PosPage->tabText(2), "Receipt (F9)");
    EXPECT_EQ(f->Label11->text(), "Description ");
    EXPECT_EQ(f->FaGetSalesman1->Label1->text(), "Salesman");
    // Grid titles follow at the next row change.
    EXPECT_EQ(f->DgDtColumns().at(0).Title, QString::fromUtf8("รหัสสินค้า(BarCode)"));
    f->SetDgDtColumn(f.get());
    EXPECT_EQ(f->DgDtColumns().at(0).Title, "Product(BarCode)");

    QTest::mouseClick(f->ToolBar1, Qt::LeftButton, {}, empty);
    EXPECT_TRUE(DmConfig->ThaiLanguage);
    EXPECT_EQ(f->Label21->text(), QString::fromUtf8("เลขที่บิล"));
    EXPECT_EQ(f->Label13->text(), QString::fromUtf8("ส่วนลด(บาท)"));
    // A click on a button is not a click on the tool bar.
    f->AcNew->setEnabled(false);
    QTest::mouseClick(f->BNew, Qt::LeftButton);
    EXPECT_TRUE(DmConfig->ThaiLanguage);
}

TEST_F(SaleForm, ExitQuestion)
{
    auto f = fx.show<TFrPos>("P");
    SaleFixture::enterBillNo(*f, "PP26000001");
    f->QHd->FieldByName("Remark").setValue("changed");
    f->FaGetRemark1->Remark->setFocus();
    // The reply is preset before Esc, since the question is modal.
    fx.modal.answer(mrNo);
    QTest::keyClick(f->FaGetRemark1->Remark, Qt::Key_Escape);
    EXPECT_EQ(fx.modal.texts().last(), QString::fromUtf8("ออกจากโปรแกรม ?"));
    // Answering No keeps the form, its queries and the unsaved remark.
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->QMachineNo->Active());
    EXPECT_TRUE(DM->QConfig->Active());
    EXPECT_EQ(hd(*f, "Remark").toString(), "changed");
    EXPECT_EQ(f->QMachineNo->FieldByName("warehouse").AsInteger(), 1);

    // Answering Yes hides the form and closes the terminal and configuration queries.
    fx.modal.answer(mrYes);
    QTest::keyClick(f->FaGetRemark1->Remark, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->QMachineNo->Active());
    EXPECT_FALSE(DM->QConfig->Active());
}

TEST_F(SaleForm, WindowIsAtLeast800WideAndComesBackWhereItWas)
{
    {
        auto f = fx.show<TFrPos>("P");
        QApplication::processEvents();
        // The Total width tracks the panel width minus 392, both at first and after a resize.
        EXPECT_EQ(f->Total->width(), f->PnTotal->width() - 392); // as first shown
        EXPECT_EQ(f->FpPosForm->IniPath(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/kogpos/KOG.INI");
        f->resize(600, 500);
        // A width of 600 is raised to the minimum of 800.
        EXPECT_EQ(f->width(), 800);
        f->resize(1100, 640);
        f->move(40, 30);
        QApplication::processEvents();
        EXPECT_EQ(f->Total->width(), f->PnTotal->width() - 392);
    }
    // The inner block destroys the form, which writes its size into the ini file named by the form
    // placement.
    QSettings ini(qEnvironmentVariable("XDG_CONFIG_HOME") + "/kogpos/KOG.INI", QSettings::IniFormat);
    EXPECT_EQ(ini.value("POSForm/Width").toInt(), 1100);
    EXPECT_EQ(ini.value("POSForm/Height").toInt(), 640);

    auto again = fx.show<TFrPos>("P");
    // A new form restores the saved size and position.
    EXPECT_EQ(again->size(), QSize(1100, 640));
    EXPECT_EQ(again->pos(), QPoint(40, 30));
}

TEST_F(SaleForm, TheShiftConfirmedInTheDialogGivesTheNewBillItsDateAndTerminal)
{
    const auto oldToday = TDBDateEdit::Today;
    // Fixes today's date for the shift dialog; the old function is put back after the form is
    // shown.
    TDBDateEdit::Today = [] { return QDate(2026, 12, 15); };
    // The callback drives the shift dialog: it types machine "POS02" and shift "3", leaves the
    // shift field so it is checked, and presses OK.
    fx.modal.operate([](QDialog* d) {
        auto* dlg = static_cast<TFrPosShiftNo*>(d);
        dlg->show();
        QApplication::setActiveWindow(dlg);
        (void)QTest::qWaitForWindowActive(dlg);
        for (auto [edit, text] : {std::pair<QLineEdit*, const char*>{dlg->PosMachineNo, "POS02"},
                                  std::pair<QLineEdit*, const char*>{dlg->PosShiftNo, "3"}}) {
            edit->setFocus();
            QTest::keyClicks(edit, text);
        }
        QTest::keyClick(dlg->PosShiftNo, Qt::Key_Tab); // checked on leaving; the money grid is entered
        QApplication::processEvents();
        dlg->BtOk->click();
        return dlg->result();
    });
    auto f = fx.show<TFrPos>("P", false);
    TDBDateEdit::Today = oldToday;
    ASSERT_TRUE(f->isVisible());
    // ShiftId must be the Id of shift 3 in the database.
    EXPECT_EQ(ShiftId, fx.value("SELECT Id FROM PosShiftNo WHERE ShiftNo = 3").toInt());
    SaleFixture::enterBillNo(*f, "");
    // The new bill takes the fixed date and the warehouse and salesman of the terminal picked in
    // the dialog, both 2 instead of the 1 seen with the default terminal.
    EXPECT_EQ(hd(*f, "PosDate").toDateTime(), SaleFixture::at(2026, 12, 15));
    EXPECT_EQ(hd(*f, "Warehouse").toInt(), 2);
    EXPECT_EQ(hd(*f, "Salesman").toInt(), 2);
}

TEST_F(SaleForm, BillSearchOfTheFormsKindFillsTheNumberAndRefusesACancelledBill)
{
    // Picks the first bill listed for the typed last digits; a refused pick ends with Esc.
    const auto pick = [](const char* typed, QStringList* seen, QString* filter) {
        // The returned driver captures the pointers by value and writes through them what the
        // search dialog was set to and how many bills the typed digits listed.
        return [=](QDialog* d) {
            auto* s = static_cast<TFrSearchPos*>(d);
            *seen = {s->PurgeTable, s->KeyField, s->TypeFilter};
            s->show();
            QApplication::setActiveWindow(s);
            (void)QTest::qWaitForWindowActive(s);
            s->Code->setFocus();
            QTest::keyClicks(s->Code, typed);
            QTest::keyClick(s->Code, Qt::Key_Return);
            *filter = QString::number(s->QSearch->RecordCount());
            // Return on the grid picks the first listed bill; if the dialog is still open, the
            // pick was refused and Esc closes it.
            QTest::keyClick(s->DgSearch, Qt::Key_Return);
            if (s->isVisible())
                QTest::keyClick(s->DgSearch, Qt::Key_Escape);
            return s->result();
        };
    };
    auto f = fx.show<TFrPos>("P");
    QStringList seen;
    QString listed;

    // "0002" lists one bill, the cancelled one; picking it shows the cancelled message and leaves
    // the number empty.
    fx.modal.operate(pick("0002", &seen, &listed)); // the cancelled bill
    f->PosNo->setFocus();
    QTest::keyClick(f->PosNo, Qt::Key_F5);
    // The search is on PosHd by PosNo, filtered to this form's kind "P".
    EXPECT_EQ(seen, (QStringList{"PosHd", "PosNo", "P"}));
    EXPECT_EQ(listed, "1");
    EXPECT_TRUE(fx.modal.saw(QString::fromUtf8("เอกสารถูกยกเลิกแล้ว")));
    EXPECT_EQ(f->PosNo->text(), "");

    fx.modal.operate(pick("1", &seen, &listed)); // PP26000001 and not the services bill
    f->BSearchPosNo->click();
    QApplication::setActiveWindow(f.get()); // back from the dialog, as after its modal loop
    (void)QTest::qWaitForWindowActive(f.get());
    EXPECT_EQ(listed, "1");
    EXPECT_EQ(f->PosNo->text(), "PP26000001");
    EXPECT_TRUE(f->PosNo->hasFocus());
    // Return confirms the picked number and opens saved bill 1.
    QTest::keyClick(f->PosNo, Qt::Key_Return);
    EXPECT_FALSE(IsNewBill);
    EXPECT_EQ(hd(*f, "Id").toInt(), 1);
}

TEST_F(SaleForm, F3FromTheLineGridStartsOver)
{
    // Runs once with a saved bill and once with a new bill.
    for (const char* billNo : {"PP26000001", ""}) {
        SCOPED_TRACE(billNo);
        auto f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, billNo);
        // A customer code lets the cursor leave the customer edit for the grid.
        f->FaGetCustomer1->Customer->setText("C001");
        f->DgDt->setFocus(); // a new bill's empty line is being edited
        ASSERT_TRUE(f->DgDt->isAncestorOf(QApplication::focusWidget()) || f->DgDt->hasFocus());
        fx.modal.requests.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QApplication::processEvents();
        // F3 closes both datasets without any question and sends the cursor back to the number
        // edit.
        EXPECT_FALSE(f->QHd->Active());
        EXPECT_FALSE(f->QDt->Active());
        EXPECT_TRUE(f->PosNo->hasFocus());
        EXPECT_EQ(fx.modal.texts(), QStringList());
    }
}

// A saved bill shown to a user who may not change its customer closes the
// customer frame; F3 gives the next bill an open one, with or without the date lock.
TEST_F(SaleForm, AfterASavedBillWithItsCustomerLockedTheNextBillTakesACustomer)
{
    DmConfig->CanModifyCusSale = false;
    for (const char* lockPosDate : {"N", "Y"}) {
        SCOPED_TRACE(lockPosDate);
        fx.exec("UPDATE Config SET LockPosDate = :P1", {lockPosDate});
        auto f = fx.show<TFrPos>("P");
        // With LockPosDate "Y" a new bill is open at once, and the customer needs a code before
        // the cursor can leave it.
        if (f->FaGetCustomer1->Customer->hasFocus()) // a new bill was opened at once
            f->FaGetCustomer1->Customer->setText("C001");
        SaleFixture::enterBillNo(*f, "PP26000001");
        ASSERT_FALSE(IsNewBill);
        // The saved bill's customer is locked for this user.
        ASSERT_FALSE(f->FaGetCustomer1->Customer->isEnabled());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QApplication::processEvents();
        if (f->PosNo->hasFocus()) // the cashier may type a number first
            QTest::keyClick(f->PosNo, Qt::Key_Return);
        ASSERT_TRUE(IsNewBill);
        // The next bill's customer frame is enabled again and takes a typed code.
        EXPECT_TRUE(f->FaGetCustomer1->isEnabled());
        EXPECT_TRUE(f->FaGetCustomer1->BtSearchCustomer->isEnabled());
        ASSERT_TRUE(f->FaGetCustomer1->Customer->hasFocus());
        QTest::keyClicks(f->FaGetCustomer1->Customer, "C001");
        QTest::keyClick(f->FaGetCustomer1->Customer, Qt::Key_Return);
        // Customer code "C001" resolves to customer Id 1 in the header.
        EXPECT_EQ(hd(*f, "Customer").toInt(), 1);
        EXPECT_FALSE(f->FaGetCustomer1->Customer->hasFocus()); // Enter went on to the next field
    }
}
