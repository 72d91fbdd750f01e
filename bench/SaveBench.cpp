// Saving a 20-line bill with two card slips through the sale form's save
// (checks, numbering, header, log rows, lines, slips, commit, the document
// dialog, which prints nothing here, and the next bill), against the bare statements the same bill
// needs (its number, the header, two log rows, the lines and slips in one
// transaction), on the same SQLite database, in one run.
//   bench_SaveBench [BILLS]
#include "BenchCompany.h"
#include "core/Dm_Product.h"
#include "core/Dm_Service.h"
#include "platform/db/TDbTransaction.h"
#include "platform/ui/Modal.h"
#include "pos/Fr_CreditCardInfo.h"
#include "pos/Fr_POS.h"
#include "pos/Fr_PosShiftNo.h"
#include "pos/U_PosSaveHook.h"

#include <map>

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

constexpr int kLines = 20;
QElapsedTimer g_t;
std::map<std::string, qint64> g_steps;
void step(const char* name)
{
    g_steps[name] += g_t.nsecsElapsed();
}

void fill()
{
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
    for (const char* sql : rows)
        DM->DMdata->ExecSQL(QString::fromUtf8(sql));
}

// The bill on the form: 20 lines of one baht and two slips of ten baht.
void prepareBill(TFrPos& f)
{
    f.PosNo->setFocus();
    f.PosNoExit(&f);
    f.QHd->FieldByName("Customer").setAsInteger(1);
    TQuery& d = *f.QDt;
    for (int i = 0; i < kLines; ++i) {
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
    d.Post();
    TQuery& s = *FrCreditCardInfo->QCreditCard;
    for (int i = 1; i <= 2; ++i) {
        if (i > s.RecordCount())
            s.Append();
        else
            s.setRecNo(i);
        s.Edit();
        s.FieldByName("CreditCard").setAsInteger(1);
        s.FieldByName("CardNo").setAsString("4111111111111111");
        s.FieldByName("SlipNo").setAsString(QString("S%1").arg(i));
        s.FieldByName("CardRcpt").setAsFloat(5);
        s.FieldByName("CardAmount").setAsFloat(5);
        s.Post();
    }
    FrCreditCardInfo->CalcCardTotals();
    f.QHd->FieldByName("Total").setAsFloat(kLines);
    f.QHd->FieldByName("Cash").setAsFloat(kLines - 10);
    f.QHd->FieldByName("CardAmount").setAsFloat(10);
    f.QHd->FieldByName("Change").setAsFloat(0);
}

// What the same bill needs written, statement by statement.
void bareBill(int n)
{
    static const QStringList hdColumns = {
        "DelFlag", "PosType", "PosShiftNo", "PosNo", "PosDate", "Department", "Salesman", "Warehouse", "Customer",
        "TaxCode", "TaxRate", "Price_IE", "NoTaxAmt", "TaxAmt", "TaxTotal", "Total", "Posted", "Cash", "CardAmount",
        "Coupon", "BankAmount", "Change", "Transfer", "PosPrintDateTime", "Imported", "Printed", "ShiftClose",
        "CurrencyId", "Rate"};
    const auto insert = [](const QString& table, const QStringList& cols) {
        QStringList params;
        for (const QString& c : cols)
            params << ":" + c;
        return QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(", "), params.join(", "));
    };
    const QDateTime date(QDate(2026, 12, 14), QTime(0, 0));
    TDbTransaction tr(*DM->DMdata);
    const QString no = DM->NewDocumentNo("BARE", date);
    TQuery hd("DMDATA", {insert("PosHd", hdColumns)});
    for (const QString& c : hdColumns)
        hd.ParamByName(c).setValue(QVariant());
    hd.ParamByName("DelFlag").setAsString("N");
    hd.ParamByName("PosType").setAsString("P");
    hd.ParamByName("PosShiftNo").setAsInteger(1);
    hd.ParamByName("PosNo").setAsString(no);
    hd.ParamByName("PosDate").setAsDateTime(date);
    hd.ParamByName("Customer").setAsInteger(1);
    hd.ParamByName("Total").setAsFloat(kLines);
    hd.ExecSQL();
    const int id = static_cast<int>(DM->DMdata->LastInsertId());
    DM->AddUserLog(1, 0, no);
    DM->AddUserLog(1, 0, no);
    TQuery dt("DMDATA", {insert("PosDt", {"PosHd", "PosRecNo", "PosDate", "Product", "Quantity", "ProductUnits",
                                          "Fraction", "TaxCode", "TaxRate", "Warehouse", "Price", "Total"})});
    for (int i = 1; i <= kLines; ++i) {
        dt.ParamByName("PosHd").setAsInteger(id);
        dt.ParamByName("PosRecNo").setAsInteger(i);
        dt.ParamByName("PosDate").setAsDateTime(date);
        dt.ParamByName("Product").setAsInteger(1);
        dt.ParamByName("Quantity").setAsFloat(1);
        dt.ParamByName("ProductUnits").setAsInteger(1);
        dt.ParamByName("Fraction").setAsFloat(1);
        dt.ParamByName("TaxCode").setAsInteger(1);
        dt.ParamByName("TaxRate").setAsFloat(7);
        dt.ParamByName("Warehouse").setAsInteger(1);
        dt.ParamByName("Price").setAsFloat(1);
        dt.ParamByName("Total").setAsFloat(1);
        dt.ExecSQL();
    }
    TQuery slip("DMDATA", {insert("creditcardinfo", {"RcptType", "RcptDocId", "RcptRecNo", "CreditCard", "CardNo",
                                                    "SlipNo", "Deposit", "CardRcpt", "CardAmount"})});
    for (int i = 1; i <= 2; ++i) {
        slip.ParamByName("RcptType").setAsInteger(1);
        slip.ParamByName("RcptDocId").setAsInteger(id);
        slip.ParamByName("RcptRecNo").setAsInteger(i);
        slip.ParamByName("CreditCard").setAsInteger(1);
        slip.ParamByName("CardNo").setAsString("411111XXXXXX1111");
        slip.ParamByName("SlipNo").setAsString(QString("S%1").arg(i));
        slip.ParamByName("Deposit").setAsString("N");
        slip.ParamByName("CardRcpt").setAsFloat(5);
        slip.ParamByName("CardAmount").setAsFloat(5);
        slip.ExecSQL();
    }
    tr.Commit();
    (void)n;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int bills = argc > 1 ? QString(argv[1]).toInt() : 30;
    BenchCompany company;
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    DmProduct = new TDmProduct();
    DmService = new TDmService();
    DmConfig->RightAccess = DmConfig->RightAdd = DmConfig->RightModify = true;
    fill();
    Modal::setResponder([](ModalRequest& r) {
        if (r.kind == ModalRequest::Dialog && qobject_cast<TFrPosShiftNo*>(r.dialog)) {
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
        return Modal::DefaultAnswer(r);
    });
    int code = 0;
    if (qEnvironmentVariableIsSet("KOGPOS_BENCH_STEPS"))
        PosSaveStepHook = &step;
    {
        TFrPos form;
        form.PosType = "P";
        form.show();
        qint64 formNs = 0, bareNs = 0;
        QElapsedTimer t;
        for (int i = 0; i < bills; ++i) {
            prepareBill(form);
            t.start();
            g_t.start();
            form.AcSaveExecute(form.AcSave);
            formNs += t.nsecsElapsed();
            t.start();
            bareBill(i);
            bareNs += t.nsecsElapsed();
        }
        TQuery count("DMDATA", {"SELECT COUNT(*) FROM PosHd WHERE PosNo LIKE 'PP26%'"});
        count.Open();
        const int saved = count.Fields(0).AsInteger();
        if (saved != bills) {
            QTextStream(stderr) << "bench_SaveBench: " << saved << " of " << bills << " bills were saved\n";
            code = 1;
        }
        const double formMs = formNs / 1e6 / bills, bareMs = bareNs / 1e6 / bills;
        out << QString("save of a %1-line bill with two card slips, SQLite, %2 bills\n").arg(kLines).arg(bills);
        out << QString("  through the sale form's save:   %1 ms per bill\n").arg(formMs, 0, 'f', 2);
        out << QString("  bare numbering and inserts:     %1 ms per bill\n").arg(bareMs, 0, 'f', 2);
        out << QString("  ratio: %1 (target below 2)\n").arg(formMs / bareMs, 0, 'f', 2);
        for (const auto& [name, ns] : g_steps)
            out << QString("  until %1: %2 ms\n").arg(QString::fromStdString(name)).arg(ns / 1e6 / bills, 0, 'f', 2);
    }
    Modal::clearResponder();
    delete DmService;
    delete DmProduct;
    return code;
}
