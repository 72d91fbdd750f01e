#pragma once
#include "SaleFixture.h"
#include "Widgets.h"

#include <QApplication>
#include <QTest>

// The sale fixture with goods for line entry (each unit of fraction 1 is its
// product's small unit; every product here is not blocked, so bar codes and
// the product view find it):
//   P010 soap, goods, no negative stock, default warehouse WH2, units
//        ก้อน (1, stock and small unit, 8851001), โหล (12, 8851012), ลัง (144, purchase only);
//        5 on hand in WH1, 30 in WH2 (2026); sales-order back order 4 before the
//        shift date, 2 after it
//   P011 lot-controlled (ขวด, 8851100); lots LOT-A (expires on the shift date)
//        and LOT-OLD (the day before) stocked for it, LOT-W stocked for P001
//        only, LOT-NEW known for no product
//   P012 with serial numbers (เครื่อง, 8851200): SN-001 and SN-003 on hand, SN-002 sold
//   P013 sold in small units: กล่อง (10, stock unit, sale), ชิ้น (1, small unit, not a sale unit)
//   SV02 service: ชุด (5) and ครั้ง (1)
//   M002 miscellaneous item: เที่ยว (8851500)
//   PP26000004 saved goods bill: three โหล of P010 from WH1
class LineFixture : public SaleFixture {
public:
    LineFixture()
    {
        const char* rows[] = {
            "UPDATE Product SET Blocked = 'N'",
            "UPDATE ProductUnits SET PurcFlag = 'Y', StockUnitFlag = CASE WHEN Fraction = 1 THEN 'Y' ELSE 'N' END,"
            " SmallUnitFlag = CASE WHEN Fraction = 1 THEN 'Y' ELSE 'N' END",
            "INSERT INTO Product (Id, Code, ThaiName, PosName, ProductType, TaxCode, DefaultWh, UseSerial, LotControl,"
            " Negative, Blocked, PriceIE, PrintFrac) VALUES"
            " (10, 'P010', 'สบู่ก้อน หอม', 'สบู่', 'P', 1, 2, 'N', 'N', 'N', 'N', 'I', 'N'),"
            " (11, 'P011', 'ยาแก้ไอ', 'ยาแก้ไอ', 'P', 1, 1, 'N', 'Y', 'Y', 'N', 'I', 'N'),"
            " (12, 'P012', 'โทรศัพท์มือถือ', 'โทรศัพท์', 'P', 1, 1, 'Y', 'N', 'Y', 'N', 'I', 'N'),"
            " (13, 'P013', '  ถุงมือยาง  ', 'ถุงมือ', 'P', 2, 1, 'N', 'N', 'Y', 'N', 'E', 'Y'),"
            " (14, 'SV02', 'ค่าซ่อมเครื่อง', 'ค่าซ่อม', 'S', 1, 1, 'N', 'N', 'Y', 'N', 'I', 'N'),"
            " (15, 'M002', 'ค่าขนส่ง', 'ขนส่ง', 'P', 2, 1, 'N', 'N', 'Y', 'N', 'I', 'N')",
            "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode, SaleFlag, PurcFlag, StockUnitFlag,"
            " SmallUnitFlag) VALUES"
            " (10, 10, 'ก้อน', 1, '8851001', 'Y', 'Y', 'Y', 'Y'), (11, 10, 'โหล', 12, '8851012', 'Y', 'Y', 'N', 'N'),"
            " (12, 10, 'ลัง', 144, '8851144', 'N', 'Y', 'N', 'N'), (13, 11, 'ขวด', 1, '8851100', 'Y', 'Y', 'Y', 'Y'),"
            " (14, 12, 'เครื่อง', 1, '8851200', 'Y', 'Y', 'Y', 'Y'),"
            " (15, 13, 'กล่อง', 10, '8851310', 'Y', 'Y', 'Y', 'N'), (16, 13, 'ชิ้น', 1, '8851301', 'N', 'N', 'N', 'Y'),"
            " (17, 14, 'ชุด', 5, NULL, 'Y', 'N', 'N', 'N'), (18, 14, 'ครั้ง', 1, NULL, 'Y', 'N', 'N', 'Y'),"
            " (19, 15, 'เที่ยว', 1, '8851500', 'Y', 'N', 'Y', 'Y')",
            "INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity) VALUES"
            " (10, 10, 1, 2026, 5), (10, 10, 2, 2026, 30)",
            "INSERT INTO SoHd (Id, SoNo, SoDate, Customer, DelFlag) VALUES (1, 'SO1', '2026-12-01 00:00:00', 1, 'N')",
            "INSERT INTO SoDt (SoHd, SoDate, Product, ProductUnits, Warehouse, Quantity, Fraction, BackOrder) VALUES"
            " (1, '2026-12-01 00:00:00', 10, 10, 1, 4, 1, 4), (1, '2026-12-20 00:00:00', 10, 10, 1, 2, 1, 2),"
            " (1, '2026-12-01 00:00:00', 10, 10, 1, 9, 1, 0)",
            "INSERT INTO LotNo (Id, Code, HasExpired, ExpiredDate) VALUES"
            " (1, 'LOT-A', 'Y', '2026-12-14 00:00:00'), (2, 'LOT-OLD', 'Y', '2026-12-13 00:00:00'),"
            " (3, 'LOT-W', 'N', NULL), (4, 'LOT-NEW', 'Y', '2027-06-30 00:00:00')",
            "INSERT INTO LotOnHand (Product, LotNo, Warehouse, BalanceYear, Quantity) VALUES"
            " (11, 1, 1, 2026, 10), (11, 2, 1, 2026, 3), (1, 3, 1, 2026, 7)",
            "INSERT INTO SerialNo (Id, Product, Serial, OnHand) VALUES"
            " (1, 12, 'SN-001', 'Y'), (2, 12, 'SN-002', 'N'), (3, 12, 'SN-003', 'Y')",
            "INSERT INTO PosHd (Id, PosNo, PosType, PosDate, PosShiftNo, Department, Salesman, Warehouse, Customer,"
            " TaxCode, TaxRate, Price_IE, Total, DelFlag, Printed, CurrencyId, Rate) VALUES"
            " (6, 'PP26000004', 'P', '2026-12-14 00:00:00', 1, 11, 1, 1, 1, 1, 7, 'I', 600, 'N', 'Y', 1, 1)",
            "INSERT INTO PosDt (PosHd, PosRecNo, PosDate, Product, Quantity, ProductUnits, Fraction, TaxCode, TaxRate,"
            " Warehouse, Price, Discount, Total, ProductAmount) VALUES"
            " (6, 1, '2026-12-14 00:00:00', 10, 3, 11, 12, 1, 7, 1, 200, '', 600, 560.7477)",
        };
        for (const char* sql : rows)
            exec(QString::fromUtf8(sql));
        for (const char* table : {"Product", "ProductUnits", "LotNo", "SerialNo", "PosHd", "SoHd"}) {
            const QString reseed = DM->DMdata->PrepareDdl(QString("{RESEED %1}").arg(table));
            if (!reseed.isEmpty())
                DM->DMdata->ExecSQL(reseed);
        }
        DM->DMdata->Close();
    }

    // A form of the kind on a new bill of customer C001, the cursor in the
    // first line's product cell.
    std::unique_ptr<TFrPos> newBill(const QString& kind)
    {
        std::unique_ptr<TFrPos> f;
        if (kind == "S")
            f = show<TFrPosService>(kind);
        else if (kind == "M")
            f = show<TFrPosMisc>(kind);
        else
            f = show<TFrPos>(kind);
        enterBillNo(*f, "");
        f->FaGetCustomer1->Customer->setText("C001");
        f->DgDt->setFocus(); // leaving the customer takes it into the header
        QApplication::processEvents();
        modal.requests.clear();
        return f;
    }

    // Types into the control that has the focus (Thai too), then presses the key.
    static void type(const QString& text, Qt::Key then = Qt::Key_Return)
    {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            return;
        TypeText(w, text);
        QTest::keyClick(QApplication::focusWidget(), then);
    }
    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

    // Puts the grid on the line and column, as a click on the cell would, and
    // selects the cell's text so that typing replaces it.
    static void goTo(TFrPos& f, int recNo, const QString& field)
    {
        const int row = recNo - 1;
        const int column = f.DgDt->ColumnOfField(field);
        QTest::mouseClick(f.DgDt->viewport(), Qt::LeftButton, {},
                          f.DgDt->visualRect(f.DgDt->model()->index(row, column)).center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    }
};
