/*
 * Builds a small shop for sale-form tests on top of CompanyFixture. The constructor points
 * XDG_CONFIG_HOME at a private temporary folder, creates the product and service modules, sets
 * Thai text and full rights in DmConfig, inserts the shop's rows, reseeds the identity counters
 * and closes the data connection. showForm then registers the shift dialog's answer with the modal
 * recorder before showing the form, and reopens the connections as the program would. The
 * destructor deletes the modules and restores the environment variable.
 */
#include "SaleFixture.h"
#include "core/Dm_Product.h"
#include "core/Dm_Service.h"

#include <QApplication>
#include <QTest>

SaleFixture::SaleFixture()
{
    // qgetenv gives a null array when the variable is unset, which lets the destructor unset it
    // again rather than set it to an empty value.
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_configHome.path().toUtf8());
    // Both modules are deleted in the destructor, in the reverse order.
    DmProduct = new TDmProduct();
    DmService = new TDmService();
    DmConfig->MenuCaption = QString::fromUtf8("ขายสินค้าหน้าร้าน");
    DmConfig->CompanyNameThai = QString::fromUtf8("บริษัท ทดสอบ จำกัด");
    DmConfig->ThaiLanguage = true;
    // The chained assignment sets all four rights to true.
    DmConfig->RightAccess = DmConfig->RightAdd = DmConfig->RightModify = DmConfig->RightDelete = true;
    DmConfig->EditSalePrice = DmConfig->CanModifyCusSale = true;

    // Run in this order with explicit ids. POS-P's LastNo of 3 matches the three PP26 bills stored
    // below. The first PosDt row names warehouse 99, which has no Warehouse row.
    const char* rows[] = {
        "INSERT INTO Misc (Id, GroupCode, Code, Description, OrderNo, Blocked) VALUES"
        " (1, 'CURRENCY', 'THB', 'บาท', 1, 'N'), (2, 'CURRENCY', 'USD', 'ดอลลาร์สหรัฐ', 2, 'N'),"
        " (11, 'DEPARTMENT', 'SHOP', 'หน้าร้าน', 1, 'N')",
        "INSERT INTO Tax (Id, Code, Rate) VALUES (1, 'V7', 7), (2, 'V0', 0)",
        "INSERT INTO Config (Id, MainCurrencyId, RunYear, POS_IE, DefaultTax, POS_PriceType, LockPosDate,"
        " PosLockTax, PosUseBarCode) VALUES (1, 1, 2026, 'I', 1, 1, 'N', 'N', 'N')",
        "INSERT INTO accountperiod (accountyear, Start1, Stop1, Lock1, Start12, Stop12, Lock12) VALUES"
        " (2026, '2026-01-01 00:00:00', '2026-01-31 00:00:00', 'Y', '2026-12-01 00:00:00', '2026-12-31 00:00:00', 'N')",
        "INSERT INTO DocumentNo (Code, DocYear, Description, Prefix, LastNo, DocumentLength, AutoRun) VALUES"
        " ('POS-P', 2026, 'ขายสดสินค้า', 'PP26', 3, 10, 'Y'), ('POS-S', 2026, 'ขายสดบริการ', 'PS26', 1, 10, 'Y'),"
        " ('POS-M', 2026, 'ขายสด เบ็ดเตล็ด', 'PM26', 1, 10, 'Y')",
        "INSERT INTO Warehouse (Id, Code, Name, Blocked) VALUES (1, 'WH1', 'คลังหน้าร้าน', 'N'),"
        " (2, 'WH2', 'คลังหลังร้าน', 'N')",
        "INSERT INTO Salesman (Id, Code, Name, Status) VALUES (1, 'S01', 'สมชาย', 'Y'), (2, 'S02', 'สมศรี', 'Y')",
        "INSERT INTO Customer (Id, Code, Name, TaxCode, Salesman, Blocked) VALUES"
        " (1, 'C001', 'ลูกค้าทั่วไป', 1, 1, 'N')",
        "INSERT INTO Product (Id, Code, ThaiName, PosName, ProductType, TaxCode, DefaultWh, UseSerial, LotControl)"
        " VALUES (1, 'P001', 'น้ำดื่ม ขวด 600 มล.', 'น้ำดื่ม', 'P', 1, 1, 'N', 'N'),"
        " (2, 'SV01', 'ค่าบริการติดตั้ง', 'ติดตั้ง', 'S', 1, NULL, 'N', 'N'),"
        " (3, 'M001', 'ห่อของขวัญ', 'Gift wrap', 'P', 1, NULL, 'N', 'N')",
        "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode, SaleFlag) VALUES"
        " (1, 1, 'ขวด', 1, '8850001', 'Y'), (2, 1, 'แพ็ค', 12, '8850012', 'Y'),"
        " (3, 2, 'ครั้ง', 1, NULL, 'Y'), (4, 3, 'ชิ้น', 1, '8850003', 'Y')",
        "INSERT INTO CreditCard (Id, CardCode, CardName, Charge) VALUES (1, 'VISA', 'Visa', 2.5)",
        "INSERT INTO PosMachineNo (Id, MachineCode, Location, Blocked, WareHouse, Salesman, Department,"
        " CashDrawer, BaudRate) VALUES (1, 'POS01', 'เคาน์เตอร์ 1', 'N', 1, 1, 11, '', 9600),"
        " (2, 'POS02', 'เคาน์เตอร์ 2', 'N', 2, 2, 11, '', 9600)",
        "INSERT INTO PosShiftNo (Id, ShiftDate, PosMachineNo, ShiftNo, Closed) VALUES"
        " (1, '2026-12-14 00:00:00', 1, 1, 'N')",
        "INSERT INTO PosHd (Id, PosNo, PosType, PosDate, PosShiftNo, Department, Salesman, Warehouse, Customer,"
        " TaxCode, TaxRate, Price_IE, Total, DelFlag, Printed, CurrencyId, Rate) VALUES"
        " (1, 'PP26000001', 'P', '2026-12-14 00:00:00', 1, 11, 1, 1, 1, 1, 7, 'I', 110, 'N', 'Y', 1, 1),"
        " (2, 'PP26000002', 'P', '2026-12-14 00:00:00', 1, 11, 1, 1, 1, 1, 7, 'I', 35, 'Y', 'Y', 1, 1),"
        " (3, 'PP26000003', 'P', '2026-01-10 00:00:00', 1, 11, 1, 1, 1, 1, 7, 'I', 12, 'N', 'Y', 1, 1),"
        " (4, 'PS26000001', 'S', '2026-12-14 00:00:00', 1, 11, 1, NULL, 1, 1, 7, 'I', 500, 'N', 'Y', 2, 32.75),"
        " (5, 'PM26000001', 'M', '2026-12-14 00:00:00', 1, 11, 1, NULL, 1, 1, 7, 'I', 25, 'N', 'Y', 1, 1)",
        "INSERT INTO PosDt (PosHd, PosRecNo, PosDate, Product, Quantity, ProductUnits, Fraction, TaxCode, TaxRate,"
        " Warehouse, Price, Discount, Total, ProductAmount) VALUES"
        " (1, 2, '2026-12-14 00:00:00', 1, 10, 1, 1, 1, 7, 99, 1, '', 10, 9.3458),"
        " (1, 1, '2026-12-14 00:00:00', 1, 1, 2, 12, 1, 7, 1, 100, '', 100, 93.4579),"
        " (3, 1, '2026-01-10 00:00:00', 1, 12, 1, 1, 1, 7, 1, 1, '', 12, 11.2150),"
        " (4, 1, '2026-12-14 00:00:00', 2, 1, 3, 1, 1, 7, NULL, 500, '', 500, 467.2897),"
        " (5, 1, '2026-12-14 00:00:00', 3, 1, 4, 1, 1, 7, NULL, 25, '', 25, 23.3645)",
    };
    for (const char* sql : rows)
        exec(QString::fromUtf8(sql));
    // Rows added later (shifts, bills) must not take the ids given above.
    for (const char* table : {"Misc", "Tax", "Config", "Warehouse", "Salesman", "Customer", "Product", "ProductUnits",
                              "CreditCard", "PosMachineNo", "PosShiftNo", "PosHd"}) {
        // PrepareDdl turns the {RESEED table} placeholder into this database's own statement. An
        // empty result means there is nothing to run, so the step is skipped.
        const QString reseed = DM->DMdata->PrepareDdl(QString("{RESEED %1}").arg(table));
        if (!reseed.isEmpty())
            DM->DMdata->ExecSQL(reseed);
    }
    // The form connects when it is shown, as in the program.
    DM->DMdata->Close();
}

SaleFixture::~SaleFixture()
{
    delete DmService;
    delete DmProduct;
    // Null means the variable was unset before the fixture, not merely empty.
    if (m_oldConfigHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
}

void SaleFixture::showForm(TFrPos* form, bool confirmShift)
{
    // The answer is registered before show(), because showing the form opens the shift dialog. The
    // callback sets shift 1 on the fixture's date and confirms with mrOk.
    if (confirmShift)
        modal.operate([](QDialog*) {
            ShiftId = 1;
            ShiftDate = shiftDate();
            return int(mrOk);
        });
    // Shown as the program shows it: the company connection opens with the form.
    DM->DMdata->Close();
    // Both connections are closed so that show() opens them itself, as in the program.
    DM->QConfig->Close();
    form->show();
    // When the form does not stay visible after show(), there is nothing to activate.
    if (!form->isVisible())
        return;
    // The form must be the active window for the test's key clicks to reach it. The wait's result
    // is ignored.
    QApplication::setActiveWindow(form);
    (void)QTest::qWaitForWindowActive(form);
}

void SaleFixture::enterBillNo(TFrPos& form, const QString& text)
{
    form.PosNo->setFocus();
    // The old number is selected so that the typed text replaces it. The following Return leaves
    // the edit, which loads the bill.
    form.PosNo->selectAll();
    QTest::keyClicks(form.PosNo, text);
    QTest::keyClick(form.PosNo, Qt::Key_Return);
}
