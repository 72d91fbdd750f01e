// Saving a bill from the sale form: the checks, the transaction and its
// rollback, and what follows the commit (drawer, receipt, printed flag).
// The lines and the payment are written into the form's data sets directly.
#include "PseudoTerminal.h"
#include "SaleFixture.h"
#include "core/Fr_ShowError.h"
#include "platform/Clock.h"
#include "platform/output/OutputRetry.h"
#include "platform/ui/ExceptionGuard.h"
#include "pos/U_PosSaveHook.h"
#include "platform/settings/Settings.h"
#include "pos/Fr_CreditCardInfo.h"
#include "pos/Fr_DocPrintForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <csignal>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString th(const char* s)
{
    return QString::fromUtf8(s);
}

struct Line {
    int product = 1;
    const char* code = "P001";
    int unit = 1;
    double qty = 1;
    double price = 10;
    int warehouse = 1;
};

struct Save : ::testing::Test {
    void SetUp() override
    {
        Clock::setNowFunction([] { return SaleFixture::at(2026, 12, 14, 10, 30); });
        DmConfig->MsgSave = th("จัดเก็บข้อมูล ?");
        Settings s = fx.dbs.server.settings();
        s.receiptOutput = out.filePath("receipt.prn");
        Settings::set(s);
    }
    void TearDown() override
    {
        f.reset();
        delete FrDocPrintForm;
        FrDocPrintForm = nullptr;
        Settings::set(fx.dbs.server.settings());
        Clock::setNowFunction({});
    }

    // A new goods bill of customer C001 with the lines and, after them, the
    // empty line the grid keeps for the next entry; paid in cash exactly.
    void newBill(const std::vector<Line>& lines, bool onTheSameForm = false)
    {
        if (onTheSameForm)
            f->AcNewExecute(f.get()); // F3
        else
            f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, "");
        ASSERT_TRUE(IsNewBill);
        f->QHd->FieldByName("Customer").setAsInteger(1);
        f->FaGetCustomer1->Customer->setText("C001"); // lets the cursor leave the customer
        double total = 0;
        bool first = true;
        for (const Line& l : lines) {
            if (!first)
                f->QDt->Append();
            first = false;
            setLine(l);
            total += l.qty * l.price;
        }
        f->QDt->Append();
        pay(total, total);
    }
    void setLine(const Line& l)
    {
        TQuery& d = *f->QDt;
        d.Edit();
        d.FieldByName("Product").setAsInteger(l.product);
        d.FieldByName("ProductCode").setAsString(l.code);
        d.FieldByName("ProductUnits").setAsInteger(l.unit);
        d.FieldByName("Fraction").setAsFloat(1);
        d.FieldByName("Quantity").setAsFloat(l.qty);
        d.FieldByName("Price").setAsFloat(l.price);
        d.FieldByName("Total").setAsFloat(l.qty * l.price);
        d.FieldByName("TaxCode").setAsInteger(1);
        d.FieldByName("TaxRate").setAsFloat(7);
        d.FieldByName("Discount").setAsString("");
        d.FieldByName("UseSerial").setAsString("N");
        d.FieldByName("LotControl").setAsString("N");
        if (l.warehouse)
            d.FieldByName("Warehouse").setAsInteger(l.warehouse);
        else
            d.FieldByName("Warehouse").setValue(QVariant());
    }
    void pay(double total, double cash)
    {
        f->QHd->Edit();
        f->QHd->FieldByName("Total").setAsFloat(total);
        f->QHd->FieldByName("Cash").setAsFloat(cash);
        f->QHd->FieldByName("Change").setAsFloat(cash - total);
    }
    // Row `row` of the slip dialog: a VISA slip numbered `no` of `amount`.
    void putSlip(int row, const QString& no, double amount)
    {
        TQuery& slips = *FrCreditCardInfo->QCreditCard;
        if (row > slips.RecordCount())
            slips.Append();
        else
            slips.setRecNo(row);
        slips.Edit();
        slips.FieldByName("CreditCard").setAsInteger(1);
        slips.FieldByName("CardCode").setAsString("VISA");
        slips.FieldByName("CardNo").setAsString("4111111111111111");
        slips.FieldByName("SlipNo").setAsString(no);
        slips.FieldByName("CardRcpt").setAsFloat(amount);
        slips.FieldByName("CardAmount").setAsFloat(amount);
        slips.Post();
    }
    // F10 with the confirmation answered Yes.
    void save()
    {
        fx.modal.answer(mrYes);
        f->AcSaveExecute(f->AcSave);
    }
    // F10 on a bill the database refuses: the cashier reads the program's words
    // first, in the user's language, and the engine's text only as the detail.
    QString saveRefusedByTheDatabase()
    {
        const bool thai = DmConfig->ThaiLanguage;
        const int logged = errorLogRows();
        fx.modal.requests.clear();
        save();
        EXPECT_FALSE(fx.modal.requests.empty());
        const QString told = fx.modal.requests.empty() ? QString() : fx.modal.requests.back().text;
        EXPECT_TRUE(told.startsWith(thai ? th("บันทึกบิลไม่สำเร็จ ระบบไม่ได้บันทึกข้อมูลใดของบิลนี้")
                                         : QString("The bill could not be saved; nothing of it was stored.")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(thai ? th("\rรายละเอียด: ") : QString("\rDetail: "))) << told.toStdString();
        EXPECT_EQ(errorLogRows(), logged + 1) << "the error is logged";
        return told;
    }
    static int errorLogRows()
    {
        TQuery log("DmCfg", {"SELECT COUNT(*) FROM ErrorLog"});
        log.Open();
        return log.Fields(0).AsInteger();
    }
    int count(const QString& sql) { return fx.value(sql).toInt(); }
    QByteArray receipt() const
    {
        QFile file(out.filePath("receipt.prn"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    SaleFixture fx;
    std::unique_ptr<TFrPos> f;
    QTemporaryDir out;
};

// A new bill: numbered, its lines numbered 1..n in the form's order after a
// deletion, two log rows, and the next bill started.
TEST_F(Save, NewBillIsStoredWithNumberedLinesAndStartsTheNextBill)
{
    newBill({{1, "P001", 1, 2, 10}, {1, "P001", 2, 1, 100}, {3, "M001", 4, 0.5, 25}});
    f->QDt->First();
    f->QDt->Next();
    f->QDt->Delete(); // the pack of twelve goes
    pay(32.5, 50);
    save();

    EXPECT_TRUE(fx.modal.saw(th("จัดเก็บข้อมูล ?")));
    const int id = fx.value("SELECT Id FROM PosHd WHERE PosNo = 'PP26000004'").toInt();
    ASSERT_GT(id, 5);
    fx.exec("SELECT 1"); // keep the connection busy-free
    TQuery hd("DMDATA", {"SELECT DelFlag, Posted, Imported, PosShiftNo, PosPrintDateTime, Cash, Change, Printed,"
                         " PosType, Customer FROM PosHd WHERE Id = :Id"});
    hd.ParamByName("Id").setAsInteger(id);
    hd.Open();
    EXPECT_EQ(hd.FieldByName("DelFlag").AsString(), "N");
    EXPECT_EQ(hd.FieldByName("Posted").AsString(), "N");
    EXPECT_EQ(hd.FieldByName("Imported").AsString(), "N");
    EXPECT_EQ(hd.FieldByName("PosShiftNo").AsInteger(), 1);
    EXPECT_EQ(hd.FieldByName("PosPrintDateTime").AsDateTime(), SaleFixture::at(2026, 12, 14, 10, 30));
    EXPECT_DOUBLE_EQ(hd.FieldByName("Cash").AsFloat(), 50);
    EXPECT_DOUBLE_EQ(hd.FieldByName("Change").AsFloat(), 17.5);
    EXPECT_EQ(hd.FieldByName("Printed").AsString(), "N") << "the document dialog printed nothing";
    EXPECT_EQ(hd.FieldByName("PosType").AsString(), "P");

    TQuery dt("DMDATA", {"SELECT PosRecNo, Product, Quantity, PosDate FROM PosDt WHERE PosHd = :Id ORDER BY Id"});
    dt.ParamByName("Id").setAsInteger(id);
    dt.Open();
    ASSERT_EQ(dt.RecordCount(), 2) << "the empty entry line is not stored";
    EXPECT_EQ(dt.FieldByName("PosRecNo").AsInteger(), 1);
    EXPECT_EQ(dt.FieldByName("Product").AsInteger(), 1);
    EXPECT_EQ(dt.FieldByName("PosDate").AsDateTime(), SaleFixture::shiftDate());
    dt.Next();
    EXPECT_EQ(dt.FieldByName("PosRecNo").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(dt.FieldByName("Quantity").AsFloat(), 0.5);

    TQuery log("DMDATA", {"SELECT FunctionListId, DocumentId, Remark, UserId FROM UserLog ORDER BY Id"});
    log.Open();
    ASSERT_EQ(log.RecordCount(), 2);
    for (log.First(); !log.Eof(); log.Next()) {
        EXPECT_EQ(log.FieldByName("FunctionListId").AsInteger(), 1);
        EXPECT_EQ(log.FieldByName("DocumentId").AsInteger(), 0);
        EXPECT_EQ(log.FieldByName("Remark").AsString(), "PP26000004");
        EXPECT_EQ(log.FieldByName("UserId").AsInteger(), 7);
    }
    EXPECT_FALSE(DM->DMdata->InTransaction());
    EXPECT_TRUE(IsNewBill) << "the next bill is on the form";
    EXPECT_EQ(f->QHd->FieldByName("PosNo").AsString(), "");
}

// A saved bill opened again, changed and saved: the same header and line rows,
// a removed line deleted, the lines renumbered; an already printed bill is not
// printed again while PrintOldDocument is off.
TEST_F(Save, ChangedBillUpdatesTheSameRows)
{
    fx.exec("UPDATE Config SET Pos1_PrintType = 'T', PosFormTextNo = 1, PrintOldDocument = 'N'");
    newBill({{1, "P001", 1, 2, 10}, {1, "P001", 2, 1, 100}, {3, "M001", 4, 1, 25}});
    save();
    const int id = fx.value("SELECT Id FROM PosHd WHERE PosNo = 'PP26000004'").toInt();
    const int lastLine = fx.value(QString("SELECT MAX(Id) FROM PosDt WHERE PosHd = %1").arg(id)).toInt();
    EXPECT_EQ(fx.value(QString("SELECT Printed FROM PosHd WHERE Id = %1").arg(id)).toString(), "Y");
    ASSERT_FALSE(receipt().isEmpty());
    QFile::remove(out.filePath("receipt.prn"));
    fx.exec("DELETE FROM UserLog");

    f = fx.show<TFrPos>("P");
    SaleFixture::enterBillNo(*f, "PP26000004");
    ASSERT_FALSE(IsNewBill);
    f->QDt->First();
    f->QDt->Delete();
    f->QDt->Edit();
    f->QDt->FieldByName("Quantity").setAsFloat(3);
    f->CalculateAll();
    const double total = f->QHd->FieldByName("Total").AsFloat();
    pay(total, total);
    save();

    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE PosNo = 'PP26000004'"), 1);
    TQuery dt("DMDATA", {"SELECT Id, PosRecNo, Quantity FROM PosDt WHERE PosHd = :Id ORDER BY PosRecNo"});
    dt.ParamByName("Id").setAsInteger(id);
    dt.Open();
    ASSERT_EQ(dt.RecordCount(), 2);
    EXPECT_EQ(dt.FieldByName("PosRecNo").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(dt.FieldByName("Quantity").AsFloat(), 3);
    dt.Next();
    EXPECT_EQ(dt.FieldByName("PosRecNo").AsInteger(), 2);
    EXPECT_EQ(dt.FieldByName("Id").AsInteger(), lastLine) << "the kept line is updated, not written again";
    EXPECT_DOUBLE_EQ(fx.value(QString("SELECT Total FROM PosHd WHERE Id = %1").arg(id)).toDouble(), total);

    TQuery log("DMDATA", {"SELECT FunctionListId, DocumentId, Remark FROM UserLog ORDER BY Id"});
    log.Open();
    ASSERT_EQ(log.RecordCount(), 2);
    EXPECT_EQ(log.FieldByName("FunctionListId").AsInteger(), 2);
    EXPECT_EQ(log.FieldByName("DocumentId").AsInteger(), id);
    log.Next();
    EXPECT_EQ(log.FieldByName("FunctionListId").AsInteger(), 1);
    EXPECT_EQ(log.FieldByName("DocumentId").AsInteger(), 0);
    EXPECT_EQ(log.FieldByName("Remark").AsString(), "PP26000004");

    EXPECT_TRUE(fx.modal.saw(th("เอกสารเลขที่ PP26000004") + QChar(13) + th("เคยถูกสั่งพิมพ์ไปแล้ว") + QChar(13)
                             + th("จะต้องสั่งพิมพ์ที่เมนูพิมพ์ย้อนหลัง")));
    EXPECT_TRUE(receipt().isEmpty()) << "nothing printed";
}

// Each refusal shows its messages and writes nothing; the bill stays on the form.
TEST_F(Save, ChecksRefuseTheBillAndWriteNothing)
{
    const QString noLines = th("ท่านยังไม่ได้ป้อนรายการสินค้า");
    struct Case {
        const char* what;
        std::vector<Line> lines;
        std::function<void(Save&)> change;
        QStringList messages; // empty: the bill is saved
    };
    const auto line = [](int n, const char* field, const QVariant& v) {
        return [=](Save& t) {
            t.f->QDt->setRecNo(n);
            t.f->QDt->Edit();
            t.f->QDt->FieldByName(field).setValue(v);
        };
    };
    const std::vector<Case> cases = {
        {"only the empty entry line", {}, nullptr, {noLines}},
        {"no customer", {{}}, [](Save& t) { t.f->QHd->FieldByName("Customer").setValue(QVariant()); },
         {th("ท่านยังไม่ได้ป้อนรหัสลูกค้า")}},
        {"two bad lines: the first one's messages, lot before unit",
         {{}, {}},
         [&](Save& t) {
             line(1, "LotControl", "Y")(t);
             line(1, "ProductUnits", 0)(t);
             line(2, "Quantity", 0)(t);
         },
         {th("สินค้า P001 ไม่ได้ระบุ Lot No."), th("สินค้า P001 ไม่ได้ระบุ หน่วยนับ")}},
        {"serial product without its serial", {{}}, line(1, "UseSerial", "Y"), {th("สินค้า P001 ไม่ได้ระบุ Serial No.")}},
        {"serial that is no serial of the product",
         {{}},
         [&](Save& t) {
             line(1, "UseSerial", "Y")(t);
             line(1, "Serial", "X-1")(t);
         },
         {th("สินค้า P001 ไม่พบ Serial X-1")}},
        {"goods line without a warehouse", {{1, "P001", 1, 1, 10, 0}}, nullptr,
         {th("สินค้า P001 ไม่ได้ระบุ คลังสินค้า")}},
        {"goods line whose warehouse is gone", {{1, "P001", 1, 1, 10, 99}}, nullptr,
         {th("สินค้า P001 ไม่ได้ระบุ คลังสินค้า")}},
        {"quantity 0.5 passes", {{1, "P001", 1, 0.5, 10}}, nullptr, {}},
        {"quantity 0", {{}}, line(1, "Quantity", 0.0), {th("สินค้า P001 ไม่ได้ระบุ จำนวน")}},
        // a second line, so that the bill's total stays paid
        {"negative quantity", {{}, {}}, line(2, "Quantity", -1.0), {th("สินค้า P001 ไม่ได้ระบุ จำนวน")}},
        {"price 0.0009 without zero prices", {{}}, line(1, "Price", 0.0009),
         {th("สินค้า P001 ไม่อนุญาติให้ขายราคา 0")}},
        {"price 0.001 without zero prices", {{}}, line(1, "Price", 0.001), {}},
        {"price 0 where zero prices are allowed", {{}},
         [&](Save& t) {
             t.f->AllowZeroPrice = true;
             line(1, "Price", 0.0)(t);
         },
         {}},
        {"department required", {{}},
         [](Save& t) {
             t.fx.exec("UPDATE Config SET RequireDepartment = 'Y'");
             DM->QConfig->Close();
             DM->QConfig->Open();
             t.f->QHd->FieldByName("Department").setValue(QVariant());
         },
         {th("ท่านยังไม่ได้ป้อนแผนก")}},
        {"transfer without a bank code", {{}},
         [](Save& t) {
             t.f->QHd->FieldByName("Cash").setAsFloat(0);
             t.f->QHd->FieldByName("BankAmount").setAsFloat(10);
         },
         {th("ท่านยังไม่ได้ป้อนรหัสธนาคารที่รับโอนจากลูกค้า")}},
        {"transfer with a code that names no bank", {{}},
         [](Save& t) {
             t.f->QHd->FieldByName("Cash").setAsFloat(0);
             t.f->QHd->FieldByName("BankAmount").setAsFloat(10);
             t.f->PosPage->setCurrentWidget(t.f->SheetReceipt);
             t.f->CashRcpt->setFocus(); // onto the payment page first
             t.f->FaGetCompanyBank1->CompanyBank->setFocus();
             QTest::keyClicks(t.f->FaGetCompanyBank1->CompanyBank, "NOBANK"); // still in the edit
         },
         {th("ท่านยังไม่ได้ป้อนรหัสธนาคารที่รับโอนจากลูกค้า")}},
        {"no add right", {{}}, [](Save&) { DmConfig->RightAdd = false; }, {th("ท่านไม่มีสิทธิ์บันทึกบิลนี้")}},
        {"date in the locked period", {{}},
         [](Save& t) { t.f->QHd->FieldByName("PosDate").setValue(SaleFixture::at(2026, 1, 10)); },
         {th("รอบบัญชีนี้ถูกผ่านรายการบัญชีไปแล้ว ไม่สามารถเพิ่มเติม หรือ แก้ไขได้")}},
        {"cash short of the bill by a satang", {{}}, [](Save& t) { t.pay(10, 9.99); },
         {th("ยอดรับชำระไม่พอกับยอดบิล หรือเงินทอนเกินเงินสดที่รับ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DmConfig->RightAdd = true;
        newBill(c.lines);
        if (c.change)
            c.change(*this);
        const int bills = count("SELECT COUNT(*) FROM PosHd");
        fx.modal.requests.clear();
        save();
        QStringList shown;
        for (const ModalRequest& r : fx.modal.requests)
            if (r.kind == ModalRequest::Message)
                shown << r.text;
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd"), bills + (c.messages.isEmpty() ? 1 : 0));
        if (QString(c.what).startsWith("transfer"))
            EXPECT_EQ(QApplication::focusWidget(), f->FaGetCompanyBank1->CompanyBank) << "the cursor waits for the code";
        if (!c.messages.isEmpty()) {
            EXPECT_FALSE(fx.modal.saw(th("จัดเก็บข้อมูล ?"))) << "refused before the confirmation";
            EXPECT_TRUE(f->QHd->Active()) << "the bill stays on the form";
        }
        fx.exec("UPDATE Config SET RequireDepartment = 'N'");
        f.reset();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLog"), 6) << "two rows for each of the three saved bills";
}

// Amounts past what the columns hold (14 whole digits) are refused before the
// confirmation with the same words on both engines, and nothing is written;
// just below the limit the bill is stored as it stands.
TEST_F(Save, AmountsPastTheColumnsAreRefused)
{
    const QString tooLarge = th("ยอดเงินมากเกินกว่าที่บันทึกได้");
    struct Case {
        const char* what;
        std::vector<Line> lines;
        QString message; // empty: stored
    };
    const std::vector<Case> cases = {
        {"two lines of 6e13: the bill's total", {{1, "P001", 1, 1, 6e13}, {1, "P001", 1, 1, 6e13}}, tooLarge},
        {"a line of 2 x 6e13", {{1, "P001", 1, 2, 6e13}}, tooLarge + th(" (สินค้า P001)")},
        {"two lines of 4.5e13", {{1, "P001", 1, 1, 4.5e13}, {1, "P001", 1, 1, 4.5e13}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newBill(c.lines);
        const int bills = count("SELECT COUNT(*) FROM PosHd");
        fx.modal.requests.clear();
        save();
        if (c.message.isEmpty()) {
            EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd"), bills + 1);
            EXPECT_DOUBLE_EQ(fx.value("SELECT Total FROM PosHd WHERE Id = (SELECT MAX(Id) FROM PosHd)").toDouble(), 9e13);
            continue;
        }
        EXPECT_EQ(fx.modal.texts(), QStringList{c.message});
        EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd"), bills);
        EXPECT_EQ(f->QDt->RecordCount(), int(c.lines.size()) + 1) << "the bill stays on the form";
    }
}

// The empty entry line is taken off the bill when the save is refused for it.
TEST_F(Save, EmptyEntryLineIsRemoved)
{
    newBill({});
    save();
    EXPECT_EQ(f->QDt->RecordCount(), 0);
}

// The card amount must match the slips to the satang; the slips are stored
// with the bill, numbered.
TEST_F(Save, CardAmountNeedsMatchingSlips)
{
    newBill({{1, "P001", 1, 1, 200}});
    putSlip(1, "S1", 60);
    putSlip(2, "S2", 39.99);
    pay(200, 100);
    f->QHd->FieldByName("CardAmount").setAsFloat(100);
    save();
    EXPECT_TRUE(fx.modal.saw(th("ท่านยังไม่ได้ป้อนรายละเอียดบัตรเครดิต")));
    ASSERT_FALSE(fx.modal.requests.empty());
    EXPECT_EQ(fx.modal.requests.back().kind, ModalRequest::Dialog) << "the slip dialog opens";
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd"), 5);

    putSlip(2, "S2", 40.00);
    save();
    const int id = fx.value("SELECT Id FROM PosHd WHERE PosNo = 'PP26000004'").toInt();
    ASSERT_GT(id, 0);
    TQuery stored("DMDATA", {"SELECT RcptType, RcptRecNo, CardNo, CardAmount FROM creditcardinfo"
                             " WHERE RcptDocId = :Id ORDER BY RcptRecNo"});
    stored.ParamByName("Id").setAsInteger(id);
    stored.Open();
    ASSERT_EQ(stored.RecordCount(), 2);
    EXPECT_EQ(stored.FieldByName("RcptType").AsInteger(), 1);
    EXPECT_EQ(stored.FieldByName("CardNo").AsString(), "411111XXXXXX1111");
    stored.Next();
    EXPECT_EQ(stored.FieldByName("RcptRecNo").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(stored.FieldByName("CardAmount").AsFloat(), 40);
}

// A line the database refuses: nothing of the bill is stored, the bill stays
// on the form with its lines, and saving it again after the fix stores it once.
TEST_F(Save, FailedWriteRollsBackAndTheBillCanBeSavedAgain)
{
    // 10 at 1 is taken by a stored line.
    DM->DMdata->Open();
    DM->DMdata->ExecSQL("CREATE UNIQUE INDEX UX_Test_QuantityPrice ON PosDt (Quantity, Price)");
    newBill({{1, "P001", 1, 1, 10}, {1, "P001", 1, 10, 1}});
    EXPECT_TRUE(saveRefusedByTheDatabase().toUpper().contains("UNIQUE"));
    EXPECT_FALSE(DM->DMdata->InTransaction());
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd"), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosDt"), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLog"), 0);
    EXPECT_EQ(count("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P'"), 3) << "the number is given back";
    EXPECT_TRUE(IsNewBill);
    EXPECT_EQ(f->QHd->State(), TDataSetState::dsEdit);
    ASSERT_EQ(f->QDt->RecordCount(), 2);

    f->QDt->Last();
    f->QDt->Edit();
    f->QDt->FieldByName("Quantity").setAsFloat(11);
    f->QDt->FieldByName("Total").setAsFloat(11);
    pay(21, 21);
    save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE PosNo = 'PP26000004'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosDt D INNER JOIN PosHd H ON (H.Id = D.PosHd)"
                    " WHERE H.PosNo = 'PP26000004'"),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLog"), 2);
}

// A card slip the database refuses, after the header, the lines and the first
// slip were written: the whole bill is rolled back, no number is used, and the
// bill stays on the form with its slips, to be saved again once corrected.
TEST_F(Save, RefusedSlipRollsBackTheWholeBill)
{
    DM->DMdata->Open();
    DM->DMdata->ExecSQL("CREATE UNIQUE INDEX UX_Test_SlipNo ON creditcardinfo (SlipNo)");
    newBill({{1, "P001", 1, 1, 200}});
    TQuery& slips = *FrCreditCardInfo->QCreditCard;
    putSlip(1, "S7", 50);
    putSlip(2, "S7", 50); // refused: the number is taken by the first
    pay(200, 100);
    f->QHd->FieldByName("CardAmount").setAsFloat(100);
    const auto nothingStored = [&] {
        EXPECT_FALSE(DM->DMdata->InTransaction());
        EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd"), 5);
        EXPECT_EQ(count("SELECT COUNT(*) FROM PosDt"), 5);
        EXPECT_EQ(count("SELECT COUNT(*) FROM creditcardinfo"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM UserLog"), 0);
        EXPECT_EQ(count("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P'"), 3) << "no number is used";
        EXPECT_TRUE(IsNewBill);
        EXPECT_EQ(f->QHd->State(), TDataSetState::dsEdit);
        EXPECT_EQ(f->QDt->RecordCount(), 1) << "the bill stays on the form";
        EXPECT_EQ(slips.RecordCount(), 2);
    };
    saveRefusedByTheDatabase();
    nothingStored();
    saveRefusedByTheDatabase(); // a second try fails the same way
    nothingStored();

    slips.Last();
    slips.Edit();
    slips.FieldByName("SlipNo").setAsString("S8");
    slips.Post();
    save();
    const int id = fx.value("SELECT Id FROM PosHd WHERE PosNo = 'PP26000004'").toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosDt WHERE PosHd = " + QString::number(id)), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM creditcardinfo WHERE RcptDocId = " + QString::number(id)), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM creditcardinfo"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLog"), 2);
}

// A header that cannot be read back after its insert is no saved bill: the
// error reaches the cashier and nothing of the bill stays stored.
TEST_F(Save, HeaderThatCannotBeReadBackRollsBack)
{
    newBill({{1, "P001", 1, 1, 10}});
    f->QHd->ParamByName("GetType").setAsString("X"); // the read-back looks for another kind
    DmConfig->ThaiLanguage = false;
    EXPECT_TRUE(saveRefusedByTheDatabase().endsWith("Detail: Impossible Error IvNo !!!!"));
    DmConfig->ThaiLanguage = true;
    EXPECT_FALSE(DM->DMdata->InTransaction());
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd"), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosDt"), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLog"), 0);
    EXPECT_EQ(f->QDt->RecordCount(), 1) << "the bill stays on the form";
}

// The text receipt on the terminal's output, the drawer on its port, and the
// bill marked printed; a terminal without a drawer touches no port.
TEST_F(Save, TextReceiptDrawerAndPrintedFlag)
{
    PseudoTerminal drawer;
    fx.exec("UPDATE Config SET Pos1_PrintType = 'T', PosFormTextNo = 2");
    fx.exec("UPDATE PosMachineNo SET CashDrawer = :P1, BaudRate = 0, PrinterCode = 'KU' WHERE Id = 1",
            {drawer.path()});
    newBill({{1, "P001", 1, 3, 10}});
    save();
    EXPECT_EQ(drawer.readAll(), QByteArray("^G"));
    const QByteArray r = receipt();
    EXPECT_TRUE(r.contains("PP26000004"));
    EXPECT_TRUE(r.endsWith("\x1B\x69")) << "the next receipt's header and the cut";
    EXPECT_EQ(fx.value("SELECT Printed FROM PosHd WHERE PosNo = 'PP26000004'").toString(), "Y");

    fx.exec("UPDATE PosMachineNo SET CashDrawer = '  ' WHERE Id = 1");
    f->ComPort.PortName.clear();
    newBill({{1, "P001", 1, 1, 10}});
    save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE PosNo = 'PP26000005'"), 1);
    EXPECT_TRUE(f->ComPort.PortName.isEmpty());
}

// A receipt that cannot be printed after the commit: the cashier is told the
// bill was saved and is offered the receipt again, from the bill still on the
// form and without saving it again; No leaves the flag "N" and starts the next bill.
TEST_F(Save, FailedReceiptIsOfferedAgainWithoutSavingTheBillAgain)
{
    fx.exec("UPDATE Config SET Pos1_PrintType = 'T', PosFormTextNo = 1");
    Settings s = Settings::get();
    s.receiptOutput = out.filePath("later/receipt.prn");
    Settings::set(s);
    OutputRetry::setSleeper([](std::chrono::milliseconds) {}); // a missing folder is missing at once
    const QString offer = th("พิมพ์ใบเสร็จของบิลนี้ใหม่หรือไม่");
    for (bool printedAtLast : {false, true}) {
        SCOPED_TRACE(printedAtLast);
        const QString no = printedAtLast ? "PP26000005" : "PP26000004";
        const int logsBefore = count("SELECT COUNT(*) FROM UserLog");
        newBill({{1, "P001", 1, 1, 10}});
        QStringList offers;
        int userLogs = -1;
        const auto offered = [&](ModalRequest& r) {
            offers << r.text;
            EXPECT_EQ(r.buttons, mbYes | mbNo);
            EXPECT_EQ(f->QHd->FieldByName("PosNo").AsString(), no) << "the bill is still on the form";
            userLogs = count("SELECT COUNT(*) FROM UserLog");
        };
        fx.modal.answer(mrYes); // the save's confirmation
        fx.modal.reply([&](ModalRequest& r) {
            offered(r);
            return int(mrYes); // fails again
        });
        fx.modal.reply([&](ModalRequest& r) {
            offered(r);
            if (printedAtLast)
                QDir(out.path()).mkdir("later");
            return int(printedAtLast ? mrYes : mrNo);
        });
        f->AcSaveExecute(f->AcSave);

        ASSERT_EQ(offers.size(), 2);
        for (const QString& told : offers) {
            EXPECT_TRUE(told.startsWith(th("บันทึกบิลเลขที่ ") + no + th(" เรียบร้อยแล้ว"))) << told.toStdString();
            EXPECT_TRUE(told.endsWith(offer)) << told.toStdString();
            EXPECT_FALSE(told.contains("Ctrl+P"));
        }
        // Every save logs twice: the offers come after one save and add none.
        EXPECT_EQ(userLogs, logsBefore + 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM UserLog"), logsBefore + 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE PosNo = '" + no + "'"), 1);
        EXPECT_EQ(fx.value("SELECT Printed FROM PosHd WHERE PosNo = '" + no + "'").toString(),
                  printedAtLast ? "Y" : "N");
        QFile printed(out.filePath("later/receipt.prn"));
        if (printedAtLast) {
            ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
            EXPECT_EQ(printed.readAll().count(no.toLatin1()), 1);
        } else {
            EXPECT_FALSE(printed.exists());
        }
        EXPECT_TRUE(IsNewBill);
        EXPECT_EQ(f->QHd->FieldByName("PosNo").AsString(), "");
    }
    OutputRetry::setSleeper({});
}

// Where documents are printed, a reopened bill prints them again with Ctrl+P:
// the message says so and offers nothing else.
TEST_F(Save, FailedDrawerBeforeDocumentsPointsToThePrintAction)
{
    fx.exec("UPDATE PosMachineNo SET CashDrawer = :P1 WHERE Id = 1", {out.filePath("no-such-port")});
    newBill({{1, "P001", 1, 1, 10}});
    save();
    ASSERT_FALSE(fx.modal.requests.empty());
    const ModalRequest& told = fx.modal.requests.back();
    EXPECT_TRUE(told.text.startsWith(th("บันทึกบิลเลขที่ PP26000004 เรียบร้อยแล้ว"))) << told.text.toStdString();
    EXPECT_TRUE(told.text.endsWith(th("พิมพ์ซ้ำได้โดยเรียกบิลนี้แล้วกด Ctrl+P")));
    EXPECT_EQ(told.buttons, mbOK);
    EXPECT_TRUE(IsNewBill);

    // Reopened by number, Ctrl+P opens the document print dialog of the bill.
    QString printing;
    fx.modal.operate([&](QDialog* d) {
        printing = static_cast<TFrDocPrintForm*>(d)->DocNo;
        return int(mrCancel);
    });
    SaleFixture::enterBillNo(*f, "PP26000004");
    ASSERT_FALSE(IsNewBill);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printing.trimmed(), "PP26000004") << fx.modal.texts().join('|').toStdString();
}

// The server ends the program's sessions (a restart), before the save or in the
// middle of its transaction: the save fails with the cause in the cashier's
// words, nothing of the bill is stored, the bill stays on the form, and saving
// it again connects anew and stores it once.
const TestServer* g_sessionsEndedOn = nullptr;

TEST_F(Save, LostConnectionFailsTheSaveAndTheNextSaveStoresTheBill)
{
    if (!fx.dbs.server.isPostgres())
        GTEST_SKIP() << "the embedded engine has no session a server could end";
    ExceptionGuard::setHandler([](QObject* sender, const std::exception& e) { DM->ApplicationEvents1Exception(sender, e); });
    g_sessionsEndedOn = &fx.dbs.server;
    QString shown;
    QString errorDialog;
    // Yes to the confirmation; the last message is kept; dialogs cancelled (an
    // error dialog's text kept: none is expected, the save tells in its own words).
    const auto respond = [&](QDialog* d) {
        if (!d)
            return int(mrYes);
        if (auto* error = qobject_cast<TFrShowError*>(d))
            errorDialog = error->ErrorText;
        return int(mrCancel);
    };
    // As many answers as the save will ask for: the next form's shift dialog must get its own.
    const auto saveGuarded = [&](int modals) {
        for (int i = 0; i < modals; ++i)
            fx.modal.operate(respond);
        const size_t before = fx.modal.requests.size();
        ExceptionGuard::Run(f.get(), [&] { f->AcSaveExecute(f->AcSave); });
        EXPECT_EQ(fx.modal.requests.size() - before, size_t(modals));
        for (size_t i = before; i < fx.modal.requests.size(); ++i)
            if (fx.modal.requests[i].kind == ModalRequest::Message)
                shown = fx.modal.requests[i].text;
        EXPECT_TRUE(errorDialog.isEmpty()) << errorDialog.toStdString();
    };
    const auto errorLogRows = [] {
        TQuery log("DmCfg", {"SELECT COUNT(*) FROM ErrorLog"});
        log.Open();
        return log.Fields(0).AsInteger();
    };
    const int logged = errorLogRows();
    int number = 4;
    for (const char* when : {"before the save", "header"}) {
        SCOPED_TRACE(when);
        newBill({{1, "P001", 1, 2, 10}});
        if (QByteArray(when) == "header")
            PosSaveStepHook = [](const char* step) {
                if (QByteArray(step) == "header")
                    g_sessionsEndedOn->endOtherSessions();
            };
        else
            ASSERT_GT(fx.dbs.server.endOtherSessions(), 0);
        shown.clear();
        // Before the save, its checks meet the ended session: the error comes before the confirmation.
        saveGuarded(QByteArray(when) == "header" ? 2 : 1);
        PosSaveStepHook = nullptr;

        EXPECT_TRUE(shown.startsWith(th("การเชื่อมต่อกับเครื่องแม่ข่ายฐานข้อมูลขาดหาย"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains("could not be written")) << "the error log connects anew";
        EXPECT_FALSE(DM->DMdata->InTransaction());
        const QString billNo = QString("PP2600000%1").arg(number);
        EXPECT_EQ(count(QString("SELECT COUNT(*) FROM PosHd WHERE PosNo = '%1'").arg(billNo)), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM PosDt"), 5 + number - 4);
        EXPECT_TRUE(IsNewBill);
        ASSERT_EQ(f->QDt->RecordCount(), 1) << "the bill stays on the form";

        shown.clear();
        saveGuarded(2); // the confirmation and the document dialog
        EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
        EXPECT_EQ(count(QString("SELECT COUNT(*) FROM PosHd WHERE PosNo = '%1'").arg(billNo)), 1);
        EXPECT_DOUBLE_EQ(fx.value(QString("SELECT SUM(D.Quantity) FROM PosDt D INNER JOIN PosHd H ON (H.Id = D.PosHd)"
                                          " WHERE H.PosNo = '%1'").arg(billNo)).toDouble(), 2);
        ++number;
    }
    EXPECT_EQ(errorLogRows(), logged + 2);
    ExceptionGuard::clearHandler();
    g_sessionsEndedOn = nullptr;
}

// The connection drops at the commit: the cashier is told that the bill may be
// stored, and the next F10 first looks for the attempt's token. Where the
// server committed (the reply was lost after it) the bill is taken as saved:
// told, printed once, the next bill started, nothing stored twice. Where it did
// not (the commit itself failed), the next F10 saves the bill once.
TEST_F(Save, AReplyLostAtTheCommitNeverStoresTheBillTwice)
{
    fx.exec("UPDATE Config SET Pos1_PrintType = 'T', PosFormTextNo = 1");
    g_sessionsEndedOn = &fx.dbs.server;
    const QString inDoubt = th("ไม่ได้รับคำตอบการบันทึกจากเครื่องแม่ข่ายฐานข้อมูล จึงยังไม่ทราบว่าบิลนี้ถูกบันทึกแล้วหรือไม่");
    struct Case {
        const char* step; // where the connection is reported lost
        bool committed;
    } const cases[] = {{"committed", true}, {"commit", false}};
    int number = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const QString no = QString("PP2600000%1").arg(number);
        const int bills = count("SELECT COUNT(*) FROM PosHd");
        const int logs = count("SELECT COUNT(*) FROM UserLog");
        QFile::remove(out.filePath("receipt.prn"));
        newBill({{1, "P001", 1, 2, 10}, {1, "P001", 2, 1, 100}});
        static QByteArray lostAt;
        lostAt = c.step;
        // On the shared server the session really ends, and the connection finds out.
        PosSaveStepHook = [](const char* step) {
            if (lostAt != step)
                return;
            if (g_sessionsEndedOn->isPostgres()) {
                g_sessionsEndedOn->endOtherSessions();
                DM->DMdata->ExecSQL("SELECT 1");
            }
            throw KogError("server closed the connection unexpectedly", KogError::ConnectionLost);
        };
        fx.modal.requests.clear();
        save();
        PosSaveStepHook = nullptr;
        ASSERT_FALSE(fx.modal.requests.empty());
        const QString told = fx.modal.requests.back().text;
        EXPECT_TRUE(told.startsWith(inDoubt)) << told.toStdString();
        EXPECT_TRUE(told.contains(th("\rรายละเอียด: "))) << "the engine's text as the detail";
        EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd"), bills + (c.committed ? 1 : 0));
        EXPECT_TRUE(receipt().isEmpty());
        EXPECT_TRUE(IsNewBill);
        ASSERT_EQ(f->QDt->RecordCount(), 2) << "the bill stays on the form";
        EXPECT_FALSE(DM->DMdata->InTransaction());

        fx.modal.requests.clear();
        save();
        const QString stored = th("บิลเลขที่ %1 ถูกบันทึกไว้แล้วจากการกด F10 ครั้งก่อน ระบบไม่ได้บันทึกซ้ำ").arg(no);
        EXPECT_EQ(fx.modal.saw(stored), c.committed) << fx.modal.texts().join('\n').toStdString();
        EXPECT_EQ(fx.modal.saw(th("จัดเก็บข้อมูล ?")), !c.committed) << "a stored bill is not confirmed again";
        EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd"), bills + 1);
        EXPECT_EQ(count(QString("SELECT COUNT(*) FROM PosHd WHERE PosNo = '%1'").arg(no)), 1);
        EXPECT_EQ(count(QString("SELECT COUNT(*) FROM PosDt D INNER JOIN PosHd H ON (H.Id = D.PosHd)"
                                " WHERE H.PosNo = '%1'").arg(no)),
                  2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM UserLog"), logs + 2) << "one save logged";
        EXPECT_EQ(count("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P'"), number);
        EXPECT_EQ(receipt().count(no.toLatin1()), 1) << "printed once";
        EXPECT_EQ(fx.value(QString("SELECT Printed FROM PosHd WHERE PosNo = '%1'").arg(no)).toString(), "Y");
        EXPECT_FALSE(f->QHd->Active()) << "the form started over";
        EXPECT_EQ(f->PosNo->text(), "");

        ++number;
    }
    g_sessionsEndedOn = nullptr;
}

// A writer outside the program takes the drawn number between the look and
// the write (it takes no turn for it): the unique number index refuses the
// save, and the same F10 draws again, passing the number over.
std::unique_ptr<TDatabase> g_outside;

TEST_F(Save, ANumberAnOutsideWriterTookMeanwhileIsPassedOverInTheSameF10)
{
    if (!fx.dbs.server.isPostgres())
        GTEST_SKIP() << "one writer at a time: nobody writes between the look and the write";
    g_outside = fx.dbs.server.connect("OUTSIDE", "DEMO");
    newBill({{1, "P001", 1, 2, 10}});
    PosSaveStepHook = [](const char* step) {
        static bool done = false;
        if (QByteArray(step) != "number free" || done)
            return;
        done = true;
        g_outside->ExecSQL("INSERT INTO PosHd (PosNo, PosType, PosDate, PosShiftNo, Customer, Total, DelFlag)"
                           " VALUES ('PP26000004', 'P', '2026-12-14 00:00:00', 1, 1, 99, 'N')");
    };
    fx.modal.requests.clear();
    save();
    PosSaveStepHook = nullptr;
    QStringList told;
    for (const ModalRequest& r : fx.modal.requests)
        if (r.kind != ModalRequest::Dialog)
            told << r.text;
    EXPECT_EQ(told, QStringList{th("จัดเก็บข้อมูล ?")}) << "nothing to correct";
    EXPECT_DOUBLE_EQ(fx.value("SELECT Total FROM PosHd WHERE PosNo = 'PP26000005'").toDouble(), 20);
    EXPECT_DOUBLE_EQ(fx.value("SELECT Total FROM PosHd WHERE PosNo = 'PP26000004'").toDouble(), 99);
    EXPECT_EQ(count("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P'"), 5);
    g_outside.reset();
}

// A commit whose answer never comes (the server's process stopped): the
// cashier is not left waiting for good; past the wait the save is told as
// unheard, and once the server goes on, the next F10 stores the sale once.
qint64 g_stoppedBackend = 0;

TEST_F(Save, ACommitWhoseAnswerNeverComesIsToldAndStoredOnce)
{
    if (!fx.dbs.server.isPostgres())
        GTEST_SKIP() << "the embedded engine answers from this process";
    Settings s = Settings::get();
    s.dbWaitSeconds = 1;
    Settings::set(s);
    DM->DMdata->Close(); // the session takes the limits when it connects
    newBill({{1, "P001", 1, 2, 10}});
    g_stoppedBackend = 0;
    PosSaveStepHook = [](const char* step) {
        if (QByteArray(step) != "commit")
            return;
        TQuery q("DMDATA", {"SELECT pg_backend_pid()"});
        q.Open();
        g_stoppedBackend = q.Fields(0).AsInteger();
        ::kill(pid_t(g_stoppedBackend), SIGSTOP);
    };
    fx.modal.requests.clear();
    QElapsedTimer waited;
    waited.start();
    save();
    PosSaveStepHook = nullptr;
    ASSERT_GT(g_stoppedBackend, 0);
    ::kill(pid_t(g_stoppedBackend), SIGCONT);
    EXPECT_LT(waited.elapsed(), 15000) << "told within the wait";
    ASSERT_FALSE(fx.modal.requests.empty());
    EXPECT_TRUE(fx.modal.requests.back().text.startsWith(
        th("ไม่ได้รับคำตอบการบันทึกจากเครื่องแม่ข่ายฐานข้อมูล จึงยังไม่ทราบว่าบิลนี้ถูกบันทึกแล้วหรือไม่")))
        << fx.modal.requests.back().text.toStdString();
    EXPECT_TRUE(IsNewBill);
    ASSERT_TRUE(f->QHd->Active()) << "the bill stays on the form";

    QTest::qWait(500); // the server finishes what it was given
    fx.modal.requests.clear();
    fx.modal.answer(mrYes);
    save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE Total = 20"), 1) << fx.modal.texts().join('\n').toStdString();
    EXPECT_FALSE(f->QHd->Active()) << "the form started over";
    Settings::set(fx.dbs.server.settings());
}

// A commit the engine refuses (a full disk) has a known outcome: nothing is
// stored, and the cashier is not told the answer may be lost; the next F10
// saves the bill as any other.
TEST_F(Save, ACommitTheEngineRefusesIsNoAnswerLost)
{
    newBill({{1, "P001", 1, 2, 10}});
    PosSaveStepHook = [](const char* step) {
        if (QByteArray(step) == "commit")
            throw KogError("database or disk is full");
    };
    fx.modal.requests.clear();
    save();
    PosSaveStepHook = nullptr;
    ASSERT_FALSE(fx.modal.requests.empty());
    const QString told = fx.modal.requests.back().text;
    EXPECT_TRUE(told.startsWith(th("บันทึกบิลไม่สำเร็จ ระบบไม่ได้บันทึกข้อมูลใดของบิลนี้"))) << told.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE PosNo = 'PP26000004'"), 0);
    fx.modal.requests.clear();
    save();
    EXPECT_TRUE(fx.modal.saw(th("จัดเก็บข้อมูล ?"))) << "saved as any other bill";
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE PosNo = 'PP26000004'"), 1);
}

// The unheard commit shows only after the next F10 has looked for it (the
// server was still finishing it): whatever the retry's own checks then meet
// (its token held, its typed number taken, its stored bill's version raised),
// the attempt is looked for again first and the bill is taken as saved.
TEST_F(Save, ACommitSeenOnlyAfterTheLookIsStillTakenAsSaved)
{
    struct Case {
        const char* what;
        const char* no;
        bool typed;  // the number typed by hand
        bool stored; // a stored bill changed on the form
        bool noNumberIndex = false; // an installation whose old bills kept the index from being made
    } const cases[] = {
        {"a drawn number", "PP26000004", false, false},
        {"a typed number", "PP26000050", true, false},
        {"the first case's bill changed", "PP26000004", false, true},
        {"a typed number found taken by the save's own check", "PP26000051", true, false, true},
    };
    static QString no;
    static QString token;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        no = c.no;
        token.clear();
        fx.exec(QString("UPDATE DocumentNo SET AutoRun = '%1' WHERE Code = 'POS-P'").arg(c.typed ? "N" : "Y"));
        if (c.noNumberIndex)
            fx.exec("DROP INDEX UX_PosHd_ValidBillNo");
        if (c.stored) {
            f = fx.show<TFrPos>("P");
            SaleFixture::enterBillNo(*f, c.no);
            ASSERT_FALSE(IsNewBill);
            f->QHd->FieldByName("Remark").setAsString("CHANGED");
        } else if (c.typed) {
            f = fx.show<TFrPos>("P");
            SaleFixture::enterBillNo(*f, c.no);
            ASSERT_TRUE(IsNewBill);
            f->QHd->FieldByName("Customer").setAsInteger(1);
            f->FaGetCustomer1->Customer->setText("C001");
            setLine({1, "P001", 1, 2, 10});
            f->QDt->Append();
            pay(20, 20);
        } else {
            newBill({{1, "P001", 1, 2, 10}});
        }
        // The commit goes through unseen: its token shows only later.
        PosSaveStepHook = [](const char* step) {
            if (QByteArray(step) != "committed")
                return;
            // Every attempt writes its token as the edit token; a new bill's also as its own.
            TQuery q("DMDATA", {"SELECT EditToken FROM PosHd WHERE PosNo = :No AND PosType = 'P'"});
            q.ParamByName("No").setAsString(no);
            q.Open();
            token = q.Fields(0).AsString();
            DM->DMdata->ExecSQL("UPDATE PosHd SET EditToken = NULL, SaveToken = CASE WHEN SaveToken = '" + token
                                + "' THEN NULL ELSE SaveToken END WHERE EditToken = '" + token + "'");
            throw KogError("server closed the connection unexpectedly", KogError::ConnectionLost);
        };
        save();
        PosSaveStepHook = nullptr;
        ASSERT_FALSE(token.isEmpty());
        const int bills = count("SELECT COUNT(*) FROM PosHd");
        const int lastNo = count("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P'");

        fx.modal.requests.clear();
        fx.modal.reply([&](ModalRequest&) { // the save's question: meanwhile the commit shows
            // (by its edit token alone in the last case, so that only the number meets it)
            fx.exec("UPDATE PosHd SET EditToken = :P1 WHERE PosNo = :P2 AND PosType = 'P'", {token, no});
            if (!c.stored && !c.noNumberIndex)
                fx.exec("UPDATE PosHd SET SaveToken = :P1 WHERE PosNo = :P2 AND PosType = 'P'", {token, no});
            return int(mrYes);
        });
        f->AcSaveExecute(f->AcSave);
        EXPECT_TRUE(fx.modal.saw(th("บิลเลขที่ %1 ถูกบันทึกไว้แล้วจากการกด F10 ครั้งก่อน ระบบไม่ได้บันทึกซ้ำ").arg(c.no)))
            << fx.modal.texts().join('\n').toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd"), bills);
        EXPECT_EQ(count(QString("SELECT COUNT(*) FROM PosHd WHERE PosNo = '%1' AND PosType = 'P'").arg(c.no)), 1);
        EXPECT_EQ(count("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P'"), lastNo);
        EXPECT_FALSE(DM->DMdata->InTransaction());
        EXPECT_FALSE(f->QHd->Active()) << "the form started over";
    }
}

// The cut falls after the commit, while the form sets up the next bill: the
// bill is saved, the cashier is told so under its number, the form has let it
// go (no second save of it, never "cancelled elsewhere"), and F3 goes on.
TEST_F(Save, ACutAfterTheCommitLeavesTheBillSavedAndToldSo)
{
    g_sessionsEndedOn = &fx.dbs.server;
    newBill({{1, "P001", 1, 2, 10}});
    PosSaveStepHook = [](const char* step) {
        if (QByteArray(step) != "next bill")
            return;
        // On the shared server the sessions end; the embedded engine fails the step itself.
        if (g_sessionsEndedOn->isPostgres())
            g_sessionsEndedOn->endOtherSessions();
        else
            throw KogError("server closed the connection unexpectedly", KogError::ConnectionLost);
    };
    fx.modal.requests.clear();
    save();
    PosSaveStepHook = nullptr;
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE PosNo = 'PP26000004'"), 1);
    ASSERT_FALSE(fx.modal.requests.empty());
    const QString told = fx.modal.requests.back().text;
    EXPECT_TRUE(told.startsWith(th("บันทึกบิลเลขที่ PP26000004 เรียบร้อยแล้ว"))) << told.toStdString();
    EXPECT_FALSE(f->QHd->Active()) << "the saved bill is no longer on the form";
    fx.modal.requests.clear();
    f->AcSaveExecute(f->AcSave); // F10 again: nothing to save
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE Total = 20"), 1);
    for (const QString& t : fx.modal.texts())
        EXPECT_FALSE(t.contains(th("ถูกยกเลิก"))) << t.toStdString();
    newBill({{1, "P001", 1, 3, 10}}, true);
    save();
    EXPECT_DOUBLE_EQ(fx.value("SELECT Total FROM PosHd WHERE PosNo = 'PP26000005'").toDouble(), 30);
    g_sessionsEndedOn = nullptr;
}

// Two drops in a row: the reply to the commit is lost, and at the next F10 the
// connection drops again while the bill found stored is loaded. The attempt
// stays unheard until the stored bill is on the form: the F10 after finds it
// again, and the sale is stored once.
TEST_F(Save, TwoDropsInARowStillStoreTheSaleOnce)
{
    if (!fx.dbs.server.isPostgres())
        GTEST_SKIP() << "the embedded engine has no connection to drop";
    g_sessionsEndedOn = &fx.dbs.server;
    newBill({{1, "P001", 1, 2, 10}});
    PosSaveStepHook = [](const char* step) {
        if (QByteArray(step) == "committed")
            throw KogError("server closed the connection unexpectedly", KogError::ConnectionLost);
    };
    save();
    PosSaveStepHook = nullptr;
    ASSERT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE PosNo = 'PP26000004'"), 1);

    // Found stored; while that is told, the server ends the sessions again.
    fx.modal.requests.clear();
    fx.modal.reply([&](ModalRequest&) {
        fx.dbs.server.endOtherSessions();
        return int(mrOk);
    });
    f->AcSaveExecute(f->AcSave);
    EXPECT_TRUE(fx.modal.saw(th("บิลเลขที่ PP26000004 ถูกบันทึกไว้แล้วจากการกด F10 ครั้งก่อน ระบบไม่ได้บันทึกซ้ำ")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE Total = 20"), 1);

    fx.modal.requests.clear();
    fx.modal.answer(mrYes);
    f->AcSaveExecute(f->AcSave);
    EXPECT_TRUE(fx.modal.saw(th("บิลเลขที่ PP26000004 ถูกบันทึกไว้แล้วจากการกด F10 ครั้งก่อน ระบบไม่ได้บันทึกซ้ำ")))
        << fx.modal.texts().join('\n').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE Total = 20"), 1) << "never stored twice";
    EXPECT_EQ(count("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P'"), 4);
    EXPECT_FALSE(f->QHd->Active()) << "the form started over";
    g_sessionsEndedOn = nullptr;
}

// A bill held by a form whose attempt was left unheard, then given up for
// another bill: the token goes with it, and the next bill is saved as usual.
TEST_F(Save, AnUnheardAttemptGoesWithTheBillThatLeavesTheForm)
{
    newBill({{1, "P001", 1, 1, 10}});
    PosSaveStepHook = [](const char* step) {
        if (QByteArray(step) == "committed")
            throw KogError("lost", KogError::ConnectionLost);
    };
    save();
    PosSaveStepHook = nullptr;
    ASSERT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE PosNo = 'PP26000004'"), 1);
    newBill({{1, "P001", 1, 3, 10}}, true);
    fx.modal.requests.clear();
    save();
    EXPECT_TRUE(fx.modal.saw(th("จัดเก็บข้อมูล ?")));
    EXPECT_DOUBLE_EQ(fx.value("SELECT Total FROM PosHd WHERE PosNo = 'PP26000005'").toDouble(), 30);
}

// A drawn number that a valid bill of the kind already holds (typed ahead of
// the series by hand, brought in from older data, with or without its flag)
// is passed over inside the save: each bill gets the next free number, the numbering ends at the number
// used, and nothing else is skipped. A cancelled bill's number and another
// kind's bill do not hold a number of the kind.
TEST_F(Save, ADrawnNumberAValidBillHoldsIsPassedOver)
{
    fx.exec("INSERT INTO PosHd (PosNo, PosType, PosDate, PosShiftNo, Customer, Total, DelFlag, Printed) VALUES"
            " ('PP26000004', 'P', '2026-12-14 00:00:00', 1, 1, 1, 'N', 'Y'),"
            " ('PP26000006', 'P', '2026-12-14 00:00:00', 1, 1, 1, NULL, 'Y'),"
            " ('PP26000007', 'P', '2026-12-14 00:00:00', 1, 1, 1, 'Y', 'Y'),"
            " ('PP26000005', 'S', '2026-12-14 00:00:00', 1, 1, 1, 'N', 'Y')");
    const struct {
        const char* no;
        int lastNo;
    } expected[] = {{"PP26000005", 5}, {"PP26000007", 7}, {"PP26000008", 8}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.no);
        newBill({{1, "P001", 1, 1, 10}});
        fx.modal.requests.clear();
        save();
        QStringList told;
        for (const ModalRequest& r : fx.modal.requests)
            if (r.kind != ModalRequest::Dialog)
                told << r.text;
        EXPECT_EQ(told, QStringList{th("จัดเก็บข้อมูล ?")}) << "no error";
        EXPECT_EQ(count(QString("SELECT COUNT(*) FROM PosHd WHERE PosNo = '%1' AND PosType = 'P' AND DelFlag = 'N'"
                                " AND Total = 10").arg(e.no)),
                  1);
        EXPECT_EQ(count("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P'"), e.lastNo);
        EXPECT_TRUE(IsNewBill);
    }
    TQuery valid("DMDATA", {"SELECT PosNo FROM PosHd WHERE PosType = 'P' AND COALESCE(DelFlag, 'N') <> 'Y'"
                            " ORDER BY PosNo"});
    valid.Open();
    QStringList numbers;
    for (valid.First(); !valid.Eof(); valid.Next())
        numbers << valid.FieldByName("PosNo").AsString();
    EXPECT_EQ(numbers, (QStringList{"PP26000001", "PP26000003", "PP26000004", "PP26000005", "PP26000006",
                                    "PP26000007", "PP26000008"}))
        << "no gap but the numbers held";
    // A bill of older data without its flag is a valid bill like any: the
    // sale form opens it.
    SaleFixture::enterBillNo(*f, "PP26000006");
    EXPECT_FALSE(IsNewBill);
    EXPECT_EQ(f->QHd->FieldByName("Id").AsInteger(),
              fx.value("SELECT Id FROM PosHd WHERE PosNo = 'PP26000006'").toInt());
}

// A receipt output naming a file that holds no receipt of ours, or a link to a
// file elsewhere: nothing outside the setting's place is written, the cashier
// is told which setting to change, the bill is stored and not marked printed.
TEST_F(Save, ReceiptOutputNamingAnotherFileOrALinkLeavesItWhole)
{
    fx.exec("UPDATE Config SET Pos1_PrintType = 'T', PosFormTextNo = 1");
    QTemporaryDir elsewhere;
    const QString linked = elsewhere.filePath("empty.prn");
    const struct {
        const char* what;
        QByteArray content;
        QString written; // the file the output must leave as it is
        bool link;
        const char* no;
    } cases[] = {
        {"another file", "root:x:0:0:root:/root:/bin/bash\n", out.filePath("receipt.prn"), false, "PP26000004"},
        {"a link to an empty file elsewhere", "", linked, true, "PP26000005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(out.filePath("receipt.prn"));
        QFile file(c.written);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        if (c.link)
            ASSERT_TRUE(QFile::link(linked, out.filePath("receipt.prn")));
        newBill({{1, "P001", 1, 1, 10}});
        save();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.content);
        file.close();
        EXPECT_EQ(fx.value(QString("SELECT Printed FROM PosHd WHERE PosNo = '%1'").arg(c.no)).toString(), "N");
        ASSERT_FALSE(fx.modal.requests.empty());
        const QString told = fx.modal.requests.back().text;
        EXPECT_TRUE(told.contains("setting receipt_output")) << told.toStdString();
        EXPECT_TRUE(told.contains(out.filePath("receipt.prn"))) << told.toStdString();
    }
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"empty.prn"});
}

// Documents through the print dialog: the bill is marked printed by its Id only
// when the dialog printed something.
TEST_F(Save, PrintDocumentMarksTheBillWhenPrinted)
{
    for (bool printed : {false, true}) {
        SCOPED_TRACE(printed);
        newBill({{1, "P001", 1, 1, 10}});
        fx.modal.answer(mrYes);
        fx.modal.operate([&](QDialog* d) {
            auto* p = static_cast<TFrDocPrintForm*>(d);
            EXPECT_EQ(p->PrintCode, "POS-P");
            EXPECT_EQ(p->DocYear, 2026);
            p->Printed = printed;
            return int(mrOk);
        });
        f->AcSaveExecute(f->AcSave);
        EXPECT_EQ(fx.value("SELECT Printed FROM PosHd WHERE Id = (SELECT MAX(Id) FROM PosHd)").toString(),
                  printed ? "Y" : "N");
    }
}

// The document dialog shown after every save: it leaves the statements the
// save prepared as they are, so the next save prepares nothing anew.
TEST_F(Save, ADocumentPrintBetweenTwoSavesLeavesTheSavesStatementsPrepared)
{
    int shown = 0;
    const auto saveAndShowDocuments = [&](bool onTheSameForm) {
        newBill({{1, "P001", 1, 1, 10}}, onTheSameForm);
        fx.modal.answer(mrYes);
        fx.modal.operate([&](QDialog* d) {
            d->show();
            EXPECT_TRUE(static_cast<TFrDocPrintForm*>(d)->QSystemForm->Active()) << "the dialog read its layouts";
            ++shown;
            d->reject();
            return int(mrCancel);
        });
        f->AcSaveExecute(f->AcSave);
    };
    saveAndShowDocuments(false);
    saveAndShowDocuments(true);
    const quint64 prepared = DM->DMdata->Statements().Prepared();
    saveAndShowDocuments(true);
    EXPECT_EQ(DM->DMdata->Statements().Prepared(), prepared);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE PosNo IN ('PP26000004', 'PP26000005', 'PP26000006')"), 3);
}

} // namespace

namespace {
// An answer lost at the commit: the bill is stored, the cashier was not told.
void loseTheCommitsAnswer(const char* step)
{
    if (QByteArray(step) == "committed")
        throw KogError("server closed the connection unexpectedly", KogError::ConnectionLost);
}
} // namespace

// Another terminal edits the bill between a lost answer and the next F10: the
// edit keeps the token of the attempt that stored the bill, so the next F10
// finds its sale stored and stores it no second time. An edit writes a token
// of its own beside it, by which its own unheard attempt is found.
TEST_F(Save, AnEditElsewhereBetweenALostAnswerAndTheNextF10StoresTheSaleOnce)
{
    newBill({{1, "P001", 1, 2, 10}});
    PosSaveStepHook = loseTheCommitsAnswer;
    save();
    PosSaveStepHook = nullptr;
    ASSERT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE PosNo = 'PP26000004'"), 1);
    const QString firstToken = fx.value("SELECT SaveToken FROM PosHd WHERE PosNo = 'PP26000004'").toString();

    // Terminal B writes what its save of an edited remark writes (the form's
    // own edit is below): a token of its own, its shift, a raised version.
    fx.exec("UPDATE PosHd SET Remark = 'changed on B', EditToken = 'B-attempt', PosShiftNo = 99, "
            "ChangeNo = ChangeNo + 1 WHERE PosNo = 'PP26000004'");

    fx.modal.requests.clear();
    save();
    EXPECT_TRUE(fx.modal.saw(th("บิลเลขที่ PP26000004 ถูกบันทึกไว้แล้วจากการกด F10 ครั้งก่อน ระบบไม่ได้บันทึกซ้ำ")))
        << fx.modal.texts().join('\n').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE PosType = 'P' AND Total = 20"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE PosNo = 'PP26000005'"), 0);

    // The form's own edit of a stored bill keeps the first attempt's token.
    SaleFixture::enterBillNo(*f, "PP26000004");
    ASSERT_FALSE(IsNewBill);
    f->QHd->Edit();
    f->QHd->FieldByName("Remark").setAsString("changed again");
    fx.modal.requests.clear();
    save();
    EXPECT_EQ(fx.value("SELECT Remark FROM PosHd WHERE PosNo = 'PP26000004'").toString(), "changed again")
        << fx.modal.texts().join('\n').toStdString();
    EXPECT_EQ(fx.value("SELECT SaveToken FROM PosHd WHERE PosNo = 'PP26000004'").toString(), firstToken);
    const QString editToken = fx.value("SELECT EditToken FROM PosHd WHERE PosNo = 'PP26000004'").toString();
    EXPECT_FALSE(editToken.isEmpty());
    EXPECT_NE(editToken, firstToken);
    EXPECT_NE(editToken, "B-attempt");
}

// While an earlier attempt is unheard, a refusal of the next F10 says the bill
// may be stored already, not only why this attempt was refused.
TEST_F(Save, ARefusalWhileAnAttemptIsUnheardSaysTheBillMayBeStored)
{
    newBill({{1, "P001", 1, 2, 10}});
    PosSaveStepHook = [](const char* step) {
        if (QByteArray(step) == "commit")
            throw KogError("no answer from the server within 6 seconds", KogError::ConnectionLost);
    };
    save(); // unheard, and in fact not stored
    ASSERT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE Total = 20"), 0);
    const char* const steps[] = {"header", "commit"};
    for (const char* at : steps) {
        SCOPED_TRACE(at);
        static QByteArray g_at;
        g_at = at;
        PosSaveStepHook = [](const char* step) {
            if (g_at == step)
                throw KogError("canceling statement due to lock timeout(55P03)", KogError::Busy);
        };
        fx.modal.requests.clear();
        save();
        ASSERT_FALSE(fx.modal.requests.empty());
        const QString told = fx.modal.requests.back().text;
        EXPECT_TRUE(told.startsWith(th("ไม่ได้รับคำตอบการบันทึกจากเครื่องแม่ข่ายฐานข้อมูล"))) << told.toStdString();
        EXPECT_FALSE(told.contains(th("อีกเครื่องหนึ่ง"))) << "no other terminal is blamed";
    }
    PosSaveStepHook = nullptr;
    fx.modal.requests.clear();
    save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE Total = 20"), 1);
}

// A server not there at F10, while the save still checks the bill: the cashier
// is told the connection is lost (nothing stored, F10 again connects anew),
// not asked to correct the bill; once it is back the bill is saved.
TEST_F(Save, AServerGoneDuringTheChecksIsToldAsALostConnection)
{
    if (!fx.dbs.server.isPostgres())
        GTEST_SKIP() << "the embedded engine has no server to be gone";
    newBill({{1, "P001", 1, 2, 10}});
    const auto connect = DM->DMdata->BeforeConnect;
    DM->DMdata->Close();
    DM->DMdata->BeforeConnect = [connect](TDatabase& db) {
        if (connect)
            connect(db);
        db.Params.removeIf([](const QString& l) { return l.toUpper().startsWith("SERVER NAME="); });
        db.Params << "SERVER NAME=127.0.0.1:1"; // nothing listens there
    };
    fx.modal.requests.clear();
    save();
    DM->DMdata->BeforeConnect = connect;
    ASSERT_FALSE(fx.modal.requests.empty());
    const QString told = fx.modal.requests.back().text;
    EXPECT_TRUE(told.startsWith(th("การเชื่อมต่อกับเครื่องแม่ข่ายฐานข้อมูลขาดหาย ระบบไม่ได้บันทึกบิลนี้")))
        << told.toStdString();
    ASSERT_TRUE(f->QHd->Active()) << "the bill stays on the form";
    fx.modal.requests.clear();
    save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PosHd WHERE Total = 20"), 1) << fx.modal.texts().join('\n').toStdString();
}
