/*
 * Seeds a fresh company database with just enough rows for one cash-and-card sale, types that sale
 * into an open POS form, and answers the form's dialogs in place of a cashier. fill() must run
 * before the form looks anything up. Its fixed Ids are the values the other two functions reuse:
 * product, unit, tax, warehouse and card 1 on every line and slip, and shift 1 when the shift
 * dialog is answered. The header amounts are derived from kLines, so a change to kLines moves the
 * bill total and its cash.
 */
#pragma once
// The shop and the bill that the save benchmark and its terminal workers use:
// one terminal with an open shift, one product, and a bill of 20 one-baht
// lines paid with ten baht in cash and two card slips of five.
#include "core/U_DM.h"
#include "pos/Fr_CreditCardInfo.h"
#include "pos/Fr_POS.h"
#include "pos/Fr_PosShiftNo.h"
#include "platform/ui/Modal.h"

#include <QTextStream>

namespace SaveBill {

// Every line is one unit at one baht, so the bill total equals kLines, and cash is kLines - 10
// because the two card slips always cover 10. With 20 lines that is 20 = 10 cash + 10 card, with
// no change given.
constexpr int kLines = 20;

inline void fill()
{
    // The rows come before the rows that refer to them by Id. For example, Config names currency 1
    // and tax 1, and PosMachineNo names warehouse 1, salesman 1 and department 11.
    const char* rows[] = {
        "INSERT INTO Misc (Id, GroupCode, Code, Description, OrderNo, Blocked) VALUES"
        " (1, 'CURRENCY', 'THB', 'บาท', 1, 'N'), (11, 'DEPARTMENT', 'SHOP', 'หน้าร้าน', 1, 'N')",
        "INSERT INTO Tax (Id, Code, Rate) VALUES (1, 'V7', 7)",
        "INSERT INTO Config (Id, MainCurrencyId, RunYear, POS_IE, DefaultTax, POS_PriceType, LockPosDate,"
        " PosLockTax, PosUseBarCode) VALUES (1, 1, 2026, 'I', 1, 1, 'N', 'N', 'N')",
        "INSERT INTO DocumentNo (Code, DocYear, Description, Prefix, LastNo, DocumentLength, AutoRun) VALUES"
        " ('POS-P', 2026, 'ขายสดสินค้า', 'PP26', 0, 10, 'Y'), ('BARE', 2026, 'bare', 'BB26', 0, 10, 'Y')",
        "INSERT INTO Warehouse (Id, Code, Name, Blocked) VALUES (1, 'WH1', 'คลังหน้าร้าน', 'N')",
        "INSERT INTO Salesman (Id, Code, Name, Status) VALUES (1, 'S01', 'สมชาย', 'Y')",
        "INSERT INTO Customer (Id, Code, Name, TaxCode, Salesman, Blocked) VALUES (1, 'C001', 'ลูกค้าทั่วไป', 1, 1, 'N')",
        "INSERT INTO Product (Id, Code, ThaiName, PosName, ProductType, TaxCode, DefaultWh, UseSerial, LotControl)"
        " VALUES (1, 'P001', 'น้ำดื่ม ขวด 600 มล.', 'น้ำดื่ม', 'P', 1, 1, 'N', 'N')",
        "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode, SaleFlag) VALUES"
        " (1, 1, 'ขวด', 1, '8850001', 'Y')",
        "INSERT INTO CreditCard (Id, CardCode, CardName, Charge) VALUES (1, 'VISA', 'Visa', 0)",
        "INSERT INTO PosMachineNo (Id, MachineCode, Location, Blocked, WareHouse, Salesman, Department,"
        " CashDrawer, BaudRate, PrinterCode) VALUES (1, 'POS01', 'เคาน์เตอร์ 1', 'N', 1, 1, 11, '', 9600, 'TIS')",
        "INSERT INTO PosShiftNo (Id, ShiftDate, PosMachineNo, ShiftNo, Closed) VALUES"
        " (1, '2026-12-14 00:00:00', 1, 1, 'N')",
    };
    // Each statement runs on its own through the company connection, outside any transaction, and
    // is parsed from UTF-8 so the Thai texts arrive intact.
    for (const char* sql : rows)
        DM->DMdata->ExecSQL(QString::fromUtf8(sql));
}

// The bill on the form: 20 lines of one baht and two slips of ten baht.
inline void prepareBill(TFrPos& f)
{
    // PosNo gets focus before its exit handler is called directly, as when a cashier leaves that
    // field.
    f.PosNo->setFocus();
    f.PosNoExit(&f);
    f.QHd->FieldByName("Customer").setAsInteger(1);
    TQuery& d = *f.QDt;
    for (int i = 0; i < kLines; ++i) {
        // The first line reuses the row the detail dataset already holds, and every later line
        // appends one. That makes 1 + 19 = 20 rows when kLines is 20.
        if (i > 0)
            d.Append();
        d.Edit();
        d.FieldByName("Product").setAsInteger(1);
        d.FieldByName("ProductCode").setAsString("P001");
        d.FieldByName("ProductUnits").setAsInteger(1);
        d.FieldByName("Fraction").setAsFloat(1);
        d.FieldByName("Quantity").setAsFloat(1);
        d.FieldByName("Price").setAsFloat(1);
        d.FieldByName("Total").setAsFloat(1);
        d.FieldByName("TaxCode").setAsInteger(1);
        d.FieldByName("TaxRate").setAsFloat(7);
        d.FieldByName("Warehouse").setAsInteger(1);
        d.FieldByName("UseSerial").setAsString("N");
        d.FieldByName("LotControl").setAsString("N");
    }
    // One Post after the loop closes the edit of the last line. Inside the loop nothing is posted
    // between lines.
    d.Post();
    // The slips go to the card-info form's own dataset rather than to f, so that global form must
    // already exist.
    TQuery& s = *FrCreditCardInfo->QCreditCard;
    for (int i = 1; i <= 2; ++i) {
        // Rows 1 and 2 are edited if present and appended otherwise. With an empty dataset both
        // slips are appended; with one row, that row is overwritten and the second is appended. A
        // repeat call therefore does not add slips.
        if (i > s.RecordCount())
            s.Append();
        else
            s.setRecNo(i);
        s.Edit();
        s.FieldByName("CreditCard").setAsInteger(1);
        s.FieldByName("CardNo").setAsString("4111111111111111");
        s.FieldByName("SlipNo").setAsString(QString("S%1").arg(i));
        // Each slip is 5, so the two slips make the 10 set as the header's CardAmount below.
        s.FieldByName("CardRcpt").setAsFloat(5);
        s.FieldByName("CardAmount").setAsFloat(5);
        s.Post();
    }
    f.QHd->FieldByName("Total").setAsFloat(kLines);
    f.QHd->FieldByName("Cash").setAsFloat(kLines - 10);
    f.QHd->FieldByName("CardAmount").setAsFloat(10);
    f.QHd->FieldByName("Change").setAsFloat(0);
}

// Answers the form as a cashier would: shift 1 of 14/12/2026, Yes to the
// save's question; messages are written to standard error and taken with OK.
inline void answerLikeACashier()
{
    // The responder replaces whatever answered modals before, for every form opened afterwards.
    Modal::setResponder([](ModalRequest& r) {
        if (r.kind == ModalRequest::Dialog && qobject_cast<TFrPosShiftNo*>(r.dialog)) {
            // The shift is set to the PosShiftNo row that fill() inserted, with the same date, and
            // the dialog is closed with OK.
            ShiftId = 1;
            ShiftDate = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
            return int(mrOk);
        }
        if (r.kind == ModalRequest::Confirm)
            return int(mrYes);
        if (r.kind == ModalRequest::Message) {
            QTextStream(stderr) << "message: " << r.text << "\n";
            return int(mrOk);
        }
        // Any other kind of request gets the platform's default answer.
        return Modal::DefaultAnswer(r);
    });
}

} // namespace SaveBill
