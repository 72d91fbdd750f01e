/*
 * Prints demo-company documents through TFrDocPrintForm, TfrReport and a print-form library, and
 * reads the PDF text back to check figures, names and Thai wording. The fixture creates the
 * globals DmConfig and DM, points DMdata at the DEMO database from DemoDatabases, sets the command
 * line and copies every shipped layout into the layout folder; TearDown deletes the forms and
 * globals. The show helper reuses one FrDocPrintForm, print selects a layout row and prints it to
 * a PDF, and expectAll checks each string. Tests needing a TestCups print server are skipped
 * without one.
 */
#include "ModalRecorder.h"
#include "PdfText.h"
#include "TestCups.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "core/U_Params.h"
#include "core/U_ReportFunctions.h"
#include "platform/report/LayoutFolder.h"
#include "platform/report/TfrReport.h"
#include "platform/settings/Settings.h"
#include "pos/Fr_DocPrintForm.h"
#include "pos/Fr_DocPrintFormGLAuto.h"
#include "tests/support/DemoDatabases.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The demo company with the shipped layouts in the layout folder, printed as a
// cashier of user ADMIN would.
class DemoDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every check reads PDFs through pdftotext, so the test is skipped before any global is
        // created.
        if (!HavePdfToText())
            GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils)";
        DmConfig = new TDMConfig();
        DmConfig->UserId = 12;
        DmConfig->MenuId = 7;
        DmConfig->UserCode = "ADMIN";
        DmConfig->DatabaseName = "DEMO";
        DmConfig->ThaiLanguage = true;
        DM = new TDM();
        // Gives DMdata the demo database's connection parameters whenever it connects. OpenConfig
        // just below relies on that connection.
        DM->DMdata->BeforeConnect = [this](TDatabase& db) { db.Params = dbs.server.paramsFor("DEMO"); };
        DM->OpenConfig();
        CommandLine() = {"kogpos", "7", "12", "DEMO", "x", "1", "14/12/2026"};
        const QDir shipped(KOG_SHIPPED_LAYOUTS);
        ASSERT_TRUE(QDir().mkpath(LayoutFolder()));
        // QFile::copy does not overwrite, so every copy succeeds only if the layout folder holds
        // none of these names.
        for (const QString& name : shipped.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), QDir(LayoutFolder()).filePath(name)));
    }
    void TearDown() override
    {
        delete FrDocPrintFormGLAuto;
        delete FrDocPrintForm;
        delete DM;
        delete DmConfig;
        CommandLine().clear();
    }

    TFrDocPrintForm& show(const QString& no, int year, const QString& code)
    {
        // The dialog is created once and then reused, so later calls only change the document,
        // year and print code.
        if (!FrDocPrintForm)
            FrDocPrintForm = new TFrDocPrintForm();
        FrDocPrintForm->DocNo = no;
        FrDocPrintForm->DocYear = year;
        FrDocPrintForm->PrintCode = code;
        FrDocPrintForm->show();
        // Runs pending events so the dialog has handled being shown before the test clicks
        // anything.
        QCoreApplication::processEvents();
        return *FrDocPrintForm;
    }
    // Prints the listed layout of that file name into a PDF and gives its text.
    QString print(TFrDocPrintForm& d, const QString& frf)
    {
        // Moves QSystemForm to the row whose FrfName is frf; that row is the layout BPrint prints.
        EXPECT_TRUE(d.QSystemForm->Locate("FrfName", {frf})) << frf.toStdString();
        const QString pdf = out.filePath(frf + ".pdf");
        d.Printer().setOutputFileName(pdf);
        d.BPrint->click();
        // Clearing the file name sends later prints to the printer again rather than into this
        // PDF.
        d.Printer().setOutputFileName(QString());
        return PdfText(pdf);
    }
    static void expectAll(const QString& text, const QStringList& parts)
    {
        for (const QString& p : parts)
            EXPECT_TRUE(text.contains(p)) << p.toStdString() << " missing from\n" << text.toStdString();
    }

    DemoDatabases dbs;
    ModalRecorder rec;
    QTemporaryDir out;
};

// The Thai wording expected on every print of bill PP26000002, next to its total of 1,449.32.
const QString kBill2Words = QString::fromUtf8("หนึ่งพันสี่ร้อยสี่สิบเก้าบาทสามสิบสองสตางค์");

// Sets an environment variable for the lifetime of the object.
class EnvVar {
public:
    // m_had is read before the change, so the destructor can tell an unset variable from an empty
    // one and restore either exactly.
    EnvVar(const char* name, const QString& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        qputenv(name, value.toUtf8());
    }
    ~EnvVar()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST_F(DemoDocuments, BillCopyDeliveryNoteFullTaxInvoicesAndVoucherAsPdf)
{
    TFrDocPrintForm& d = show("PP26000002", 2026, "POS-P");
    // Print code POS-P lists three layouts. With more than one, the dialog stays open after a
    // print.
    ASSERT_EQ(FormCount, 3);
    expectAll(print(d, "Form_POS_Receipt.frf"),
              {"PP26000002", "14/12/2026", "C0001", QString::fromUtf8("น้ำดื่มใสสะอาด 600 มล."),
               QString::fromUtf8("พัดลมตั้งโต๊ะ 16 นิ้ว สีขาว"), "670.32", "779.00", "1,449.32", "94.82", kBill2Words,
               "ADMIN"});
    expectAll(print(d, "Form_POS_Delivery.frf"),
              {QString::fromUtf8("ใบส่งของ"), QString::fromUtf8("88 อาคารสยามทาวเวอร์ ชั้น 5"), "10400",
               QString::fromUtf8("รับประกันสินค้า 1 ปี นับจากวันที่ซื้อ")});
    EXPECT_TRUE(d.isVisible()) << "three layouts: the dialog stays";
    EXPECT_TRUE(d.Printed);
    d.BExit->click();

    // Reuses the same dialog after BExit. With the single POS-X1 layout it closes itself once
    // printed.
    show("PP26000002", 2026, "POS-X1");
    expectAll(print(d, "Form_POS_FullTax.frf"),
              {"TX26000001", "PP26000002", QString::fromUtf8("บริษัท สยามเทรดดิ้ง จำกัด"), "0105558000123",
               QString::fromUtf8("สำนักงานใหญ่"), QString::fromUtf8("กรุงเทพมหานคร"), "1,354.50", "94.82",
               "1,449.32", kBill2Words, QString::fromUtf8("หน้า 1")});
    EXPECT_FALSE(d.isVisible()) << "one layout: closed after the print";

    show("PB26000001", 2026, "POS-X2");
    expectAll(print(d, "Form_POS_FullTax2.frf"),
              {"PB26000001", "1,288.00", QString::fromUtf8("หนึ่งพันสองร้อยแปดสิบแปดบาทถ้วน")});

    // The voucher follows the close when the company asks for it.
    DM->DMdata->ExecSQL("UPDATE Config SET AutoGenGL = 'Y'");
    // Re-reads the configuration so the AutoGenGL change takes effect before the next close.
    DM->OpenConfig();
    QString voucher;
    // Handles the next modal dialog: it prints the voucher to a PDF and returns mrCancel to close
    // it.
    rec.operate([&](QDialog* v) {
        auto* gl = dynamic_cast<TFrDocPrintFormGLAuto*>(v);
        EXPECT_NE(gl, nullptr);
        const QString pdf = out.filePath("voucher.pdf");
        gl->Printer().setOutputFileName(pdf);
        gl->BPrint->click();
        voucher = PdfText(pdf);
        return int(mrCancel);
    });
    // The voucher dialog comes up on BExit, after the document dialog is closed.
    show("PP26000002", 2026, "POS-P").BExit->click();
    expectAll(voucher, {"A-SALE", "PP26000002", "2026", "1,485.55", "1,354.50", "94.82", "36.23",
                        QString::fromUtf8("ภาษีขาย")});
}

TEST_F(DemoDocuments, APrintReachesThePrintQueue)
{
    TestCups cups({{"documents", true}});
    // Skipped when no CUPS server with the documents queue could be started.
    if (!cups.running())
        GTEST_SKIP() << cups.whyNotRunning().toStdString();
    TFrDocPrintForm& d = show("PP26000003", 2026, "POS-P");
    d.Printer().setPrinterName("documents");
    ASSERT_EQ(d.Printer().printerName(), "documents");
    d.BPrint->click();
    const QByteArray job = cups.waitForJob("documents");
    ASSERT_TRUE(job.startsWith("%PDF")) << cups.log().toStdString();
    expectAll(PdfText(job), {"PP26000003", QString::fromUtf8("ผักสลัดสด"), "192.00"});
    // Exactly one job, so the print was not sent twice.
    EXPECT_EQ(cups.jobCount("documents"), 1);
}

TEST_F(DemoDocuments, OurPrintFormLibraryPrintsOnTheDefaultPrinterAndPreviews)
{
    // documents is also named as the default printer. This print sets no printer name, so the job
    // arriving there shows the default was used.
    TestCups cups({{"documents", true}}, "documents");
    if (!cups.running())
        GTEST_SKIP() << cups.whyNotRunning().toStdString();
    // The library reads the installation's settings itself.
    const Settings& s = Settings::get();
    EnvVar engine("KOGPOS_ENGINE", s.engine), data("KOGPOS_DATA_DIR", s.dataDir), user("KOGPOS_DB_USER", s.dbUser),
        password("KOGPOS_DB_PASSWORD", s.dbPassword), layouts("KOGPOS_LAYOUT_DIR", LayoutFolder());
    Settings withLibrary = s;
    withLibrary.printFormLibrary = KOG_PRINTFORM_LIBRARY;
    Settings::set(withLibrary);

    TFrDocPrintForm& d = show("PP26000002", 2026, "POS-P");
    ASSERT_TRUE(d.QSystemForm->Locate("FrfName", {"Form_POS_Bill.fr3"}));
    d.BPrint->click();
    // No message box may have been recorded while the library printed.
    EXPECT_TRUE(rec.texts().isEmpty()) << rec.texts().join('\n').toStdString();
    EXPECT_TRUE(d.Printed);
    const QByteArray job = cups.waitForJob("documents");
    ASSERT_TRUE(job.startsWith("%PDF")) << cups.log().toStdString();
    expectAll(PdfText(job), {QString::fromUtf8("ใบเสร็จรับเงิน"), "PP26000002", "1,449.32", kBill2Words, "ADMIN"});

    // The preview is the library's own window; it returns once closed.
    bool previewed = false;
    // The preview call returns only when its window closes, so a timer checks every 50 ms for a
    // visible QPrintPreviewDialog and rejects it. previewed records that it appeared.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QPrintPreviewDialog*>(w); p && p->isVisible()) {
                previewed = true;
                p->reject();
            }
    });
    closer.start(50);
    d.BDisplay->click();
    EXPECT_TRUE(previewed);
    // Previewing adds no job, so the count stays at the single print.
    EXPECT_EQ(cups.jobCount("documents"), 1);
}

// Every shipped bill layout adds up on paper: the lines' sum, less the
// end-of-bill discounts, plus the VAT where it is added to the prices, is the
// total printed; on a VAT-inclusive bill and on a VAT-exclusive one.
TEST_F(DemoDocuments, EveryBillLayoutAddsUpWithEndOfBillDiscounts)
{
    const char* const bills[] = {
        // VAT included: 67.03 + 10.45 = 77.48, less 10 % (7.748) = 69.732
        "INSERT INTO %1 (Id, PosNo, PosType, PosDate, PosShiftNo, Department, Salesman, Warehouse, Customer,"
        " TaxCode, TaxRate, Price_IE, NoTaxAmt, TaxAmt, TaxTotal, Total, DiscName1, DiscRate1, DiscAmt1,"
        " Cash, CardAmount, Coupon, BankAmount, Change, CurrencyId, Rate, DelFlag, Posted, Printed, FullTaxNo)"
        " VALUES (90, 'PP26000090', 'P', '2026-12-14 00:00:00', 1, 11, 1, 1, 1, 1, 7, 'I', 0, 77.48, 4.562,"
        " 69.732, 'Member', 10, 7.748, 100, 0, 0, 0, 30.27, 1, 1, 'N', 'N', 'Y', 'TX26000090')",
        // VAT added: 100 + 50 = 150, less 10 % (15) = 135, plus 7 % (9.45) = 144.45
        "INSERT INTO %1 (Id, PosNo, PosType, PosDate, PosShiftNo, Department, Salesman, Warehouse, Customer,"
        " TaxCode, TaxRate, Price_IE, NoTaxAmt, TaxAmt, TaxTotal, Total, DiscName1, DiscRate1, DiscAmt1,"
        " Cash, CardAmount, Coupon, BankAmount, Change, CurrencyId, Rate, DelFlag, Posted, Printed, FullTaxNo)"
        " VALUES (91, 'PP26000091', 'P', '2026-12-14 00:00:00', 1, 11, 1, 1, 1, 1, 7, 'E', 0, 150, 9.45,"
        " 144.45, 'Member', 10, 15, 150, 0, 0, 0, 5.55, 1, 1, 'N', 'N', 'Y', 'TX26000091')",
    };
    const char* const lines =
        "INSERT INTO %1 (%2, PosRecNo, PosDate, Product, Quantity, ProductUnits, Fraction, TaxCode, TaxRate,"
        " Warehouse, Price, Discount, DiscountAmt, Total, ProductAmount) VALUES"
        " (90, 1, '2026-12-14 00:00:00', 1, 1, 1, 1, 1, 7, 1, 67.03, '', 0, 67.03, 62.6449),"
        " (90, 2, '2026-12-14 00:00:00', 2, 1, 4, 1, 1, 7, 1, 10.45, '', 0, 10.45, 9.7664),"
        " (91, 1, '2026-12-14 00:00:00', 1, 1, 1, 1, 1, 7, 1, 100, '', 0, 100, 100),"
        " (91, 2, '2026-12-14 00:00:00', 2, 1, 4, 1, 1, 7, 1, 50, '', 0, 50, 50)";
    // Both table pairs get the same rows, so a layout reading either finds the bills. In the
    // lines, %1 is the detail table and %2 the column named after the header table, which holds
    // the bill Id 90 or 91.
    for (const auto& [hd, dt] : {std::pair{"PosHd", "PosDt"}, std::pair{"PosHeader", "PosDetail"}}) {
        for (const char* bill : bills)
            DM->DMdata->ExecSQL(QString(bill).arg(hd));
        DM->DMdata->ExecSQL(QString(lines).arg(dt, hd));
    }
    struct Case {
        const char* layout;
        const char* bill;
        QStringList figures; // lines, discount, VAT added (or none), total: in this order on the page
    } const cases[] = {
        {"Form_POS_Receipt.frf", "PP26000090", {"77.48", "7.75", "69.73"}},
        {"Form_POS_Receipt.frf", "PP26000091", {"150.00", "15.00", "9.45", "144.45"}},
        {"Form_POS_FullTax.frf", "PP26000090", {"77.48", "7.75", "69.73"}},
        {"Form_POS_FullTax.frf", "PP26000091", {"150.00", "15.00", "9.45", "144.45"}},
        {"Form_POS_FullTax2.frf", "PP26000090", {"77.48", "7.75", "69.73"}},
        {"Form_POS_FullTax2.frf", "PP26000091", {"150.00", "15.00", "9.45", "144.45"}},
        {"Form_POS_Bill.fr3", "PP26000090", {"77.48", "7.75", "69.73"}},
        {"Form_POS_Bill.fr3", "PP26000091", {"150.00", "15.00", "9.45", "144.45"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.bill);
        TfrReport report;
        report.DatabaseName = "DMDATA";
        RegisterReportUserFunctions(report.Functions);
        report.LoadFromFile(LayoutFilePath(c.layout));
        report.Dictionary.SetVariable("DocNo", QString(c.bill));
        report.Dictionary.SetVariable("UserCode", QString("ADMIN"));
        ASSERT_TRUE(report.PrepareReport());
        const QString pdf = out.filePath("adds-up.pdf");
        report.ExportPdf(pdf);
        const QString text = PdfText(pdf);
        // The end-of-bill discount label anchors the search. lastIndexOf looks backward from it
        // for the lines' sum, for example 77.48, and every later figure must follow the previous
        // one: 7.748 prints as 7.75 and 69.732 as 69.73.
        qsizetype at = text.indexOf(QString::fromUtf8("หัก ส่วนลดท้ายบิล"));
        ASSERT_GE(at, 0) << text.toStdString();
        // From the lines' sum on, the figures come in the order they add up.
        at = text.lastIndexOf(c.figures.first(), at);
        ASSERT_GE(at, 0) << text.toStdString();
        for (const QString& figure : c.figures) {
            const qsizetype next = text.indexOf(figure, at);
            EXPECT_GE(next, 0) << figure.toStdString() << " missing after the lines in\n" << text.toStdString();
            if (next >= 0)
                at = next + figure.size();
        }
    }
}

// Every printed figure adds up on each layout: a line's quantity times its
// price less its discount is its amount, the lines less all three end
// discounts (plus VAT where it is added) are the total, and what was received
// is the total and its change; a change below zero is never printed.
TEST_F(DemoDocuments, ThePrintedFiguresAddUpOnEveryLayout)
{
    // th1 must precede each line discount on the receipt.
    const QString th1 = QString::fromUtf8("ลด ");
    const QString vatAdded = QString::fromUtf8("บวก ภาษีมูลค่าเพิ่ม");
    struct Case {
        const char* what;
        const char* priceIE;
        double total, taxTotal, change;
        QStringList shown;    // on both, besides the lines' discounts and the end discounts
        QStringList received; // on the receipt: what was received, the change
    } const cases[] = {
        // 1,449.32 of lines less 10 + 20 + 5.32.
        {"VAT included, with change", "I", 1414, 92.50, 86, {"1,414.00", "92.50"}, {"1,500.00", "86.00"}},
        {"VAT added", "E", 1512.98, 98.98, 0, {"1,512.98", "98.98", "1,414.00"}, {"1,512.98"}},
        {"a change below zero on file", "I", 1414, 92.50, -5, {"1,414.00"}, {"1,414.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // End discounts of 10, 20 and 5.32 make 35.32, and 1,449.32 − 35.32 = 1,414.00. With VAT
        // added, 1,414.00 + 98.98 = 1,512.98.
        DM->DMdata->ExecSQL(QString("UPDATE PosHd SET DiscAmt1 = 10, DiscAmt2 = 20, DiscAmt3 = 5.32, Price_IE = '%1',"
                                    " Total = %2, TaxTotal = %3, Change = %4 WHERE PosNo = 'PP26000002'")
                                .arg(c.priceIE)
                                .arg(c.total)
                                .arg(c.taxTotal)
                                .arg(c.change));
        TFrDocPrintForm& d = show("PP26000002", 2026, "POS-P");
        const QString receipt = print(d, "Form_POS_Receipt.frf");
        d.BExit->click();
        show("PP26000002", 2026, "POS-X1");
        const QString invoice = print(d, "Form_POS_FullTax.frf");
        for (const QString& text : {receipt, invoice}) {
            // Both pages show the line amounts 670.32 and 779.00, the line discounts 49.68 and
            // 41.00, and 35.32, the sum of the end discounts.
            expectAll(text, QStringList{"1,449.32", "49.68", "41.00", "670.32", "779.00", "35.32"} + c.shown);
            // The VAT-added line appears only when Price_IE is E.
            EXPECT_EQ(text.contains(vatAdded), QString(c.priceIE) == "E");
            // The change of −5 on file must not print as -5.00.
            EXPECT_FALSE(text.contains("-5.00"));
        }
        expectAll(receipt, QStringList{th1 + "49.68", th1 + "41.00"} + c.received);
    }

    // Discounts of 1 + 2 + 3 make 6.00, and 1,288.00 − 6.00 = 1,282.00 on the second full-tax
    // layout.
    DM->DMdata->ExecSQL("UPDATE PosHeader SET DiscAmt1 = 1, DiscAmt2 = 2, DiscAmt3 = 3, Total = 1282, TaxTotal = 83.87"
                        " WHERE PosNo = 'PB26000001'");
    expectAll(print(show("PB26000001", 2026, "POS-X2"), "Form_POS_FullTax2.frf"), {"1,288.00", "6.00", "1,282.00"});
}
