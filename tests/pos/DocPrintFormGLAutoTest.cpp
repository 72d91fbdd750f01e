/*
 * Tests the accounting-voucher print dialog and the mapping from print codes to journal codes. The
 * VoucherPrint helper puts the document number, year and print code on the shared voucher dialog
 * and shows it without a modal loop. Each test then presses the dialog's buttons while the
 * recorder answers preview dialogs and messages. It checks UserLog counts, the text rendered on
 * the page and the PDF written through the dialog's printer.
 */
#include "DocPrintFixture.h"

#include <QPrintPreviewDialog>

namespace {

class VoucherPrint : public DocPrintFixture {
protected:
    // Unlike the fixture's show(), this helper neither checks that the dialog is hidden nor waits
    // for activation; the one global instance is reused across calls and deleted in TearDown.
    TFrDocPrintFormGLAuto& voucher(const QString& no, int year, const QString& code)
    {
        if (!FrDocPrintFormGLAuto)
            FrDocPrintFormGLAuto = new TFrDocPrintFormGLAuto();
        FrDocPrintFormGLAuto->DocNo = no;
        FrDocPrintFormGLAuto->DocYear = year;
        FrDocPrintFormGLAuto->PrintCode = code;
        FrDocPrintFormGLAuto->show();
        QCoreApplication::processEvents();
        return *FrDocPrintFormGLAuto;
    }
};

const char* const kVoucherLayout =
    "<layout><page width=\"100\" height=\"50\"/><band type=\"summary\" height=\"10\">"
    "<text x=\"0\" y=\"0\" w=\"90\" h=\"10\">[DocNo]|[DocYear]|[PrintCode]</text></band></layout>";

} // namespace

TEST(GLJournalCode, PrintCodesMapToTheirJournalInOrder)
{
    // Each pair is a print code and the journal code expected back. The rows after the bank group
    // come back unchanged: a near variant of a mapped code, lower case, a trailing space, a single
    // letter, an empty code and a journal name itself.
    const std::pair<const char*, const char*> cases[] = {
        {"ARRCPT", "A-RCPT"},       {"PRERCPT", "A-RCPT"},     {"MISCRCPT", "A-RCPT"},   {"RCPTVEN", "A-RCPT"},
        {"APPAID", "A-PAID"},       {"PREPAID", "A-PAID"},     {"MISCPAID", "A-PAID"},   {"PRX", "A-PURC"},
        {"MR01", "A-PURC"},         {"PC", "A-PURC"},          {"VCN-1", "A-PURC"},      {"VDN", "A-PURC"},
        {"ACLUPAID", "A-PURC"},     {"IV", "A-SALE"},          {"SR9", "A-SALE"},        {"POS-P", "A-SALE"},
        {"POS-X2", "A-SALE"},       {"CCN", "A-SALE"},         {"CDN1", "A-SALE"},       {"ACLURCPT", "A-SALE"},
        {"BANKCASH", "A-BANK"},     {"BANKCASHX", "A-BANK"},   {"BANKTRANSFER", "A-BANK"}, {"RCCHQDP", "A-BANK"},
        {"RCCHQCL", "A-BANK"},      {"RCCHQRD", "A-BANK"},     {"PDCHQDP", "A-BANK"},    {"PDCHQRD", "A-BANK"},
        {"RCCHQDP1", "RCCHQDP1"},   {"pos-p", "pos-p"},        {"ARRCPT ", "ARRCPT "},   {"BANKCAS", "BANKCAS"},
        {"I", "I"},                 {"", ""},                  {"A-SALE", "A-SALE"},
    };
    // Streaming the code names the failing row in the test output.
    for (const auto& [code, journal] : cases)
        EXPECT_EQ(GLJournalCode(code), QString(journal)) << code;
}

TEST_F(VoucherPrint, RendersTheFixedLayoutUnderTheJournalCodeAndLogsEachRun)
{
    // The voucher always loads this fixed file name, and printing all three values makes the page
    // show exactly what reached the report.
    layout("Form_GLAuto.frf", kVoucherLayout);
    TFrDocPrintFormGLAuto& v = voucher(" PP26000002 ", 2026, "POS-P");
    EXPECT_FALSE(v.SystemFormList->isVisible());
    EXPECT_EQ(v.Label1->text(), QString::fromUtf8("พิมพ์ใบบันทึกรายการบัญชี"));
    EXPECT_EQ(v.windowTitle(), "");
    EXPECT_EQ(v.BPrint->toolTip(), QString::fromUtf8("พิมพ์เอกสารทางเครื่องพิมพ์"));

    bool printable = false;
    // The recorder answers each preview with cancel, noting whether the preview offered its print
    // action.
    rec.operate([&](QDialog* d) {
        printable = TfrReport::PreviewAction(dynamic_cast<QPrintPreviewDialog&>(*d), pbPrint)->isVisible();
        return int(mrCancel);
    });
    // Two previews give two FnPreview rows, each logged even though it was cancelled.
    v.BDisplay->click();
    v.BDisplay->click();
    EXPECT_TRUE(printable);
    EXPECT_EQ(logs(DM->FnPreview), 2);
    // After a run, PrintCode holds the journal code, so POS-P becomes A-SALE as in the mapping
    // table.
    EXPECT_EQ(v.PrintCode, "A-SALE");

    const QString pdf = printToFile(v);
    v.BPrint->click();
    EXPECT_EQ(logs(DM->FnPrint), 1);
    // The log remark keeps the document number with its spaces, while the page text checked next
    // shows it trimmed.
    EXPECT_EQ(f.value("SELECT Remark FROM UserLog WHERE FunctionListId = 5").toString(), " PP26000002 ");
    EXPECT_EQ(v.frfReport->PageTexts(0), QStringList{"PP26000002|2026|A-SALE"});
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_TRUE(v.isVisible()) << "the voucher stays open after a print";

    // Closing it opens no further voucher, whatever the configuration says.
    setAutoGenGL("Y");
    // Clearing after turning the flag on leaves only the requests made by the close itself.
    rec.requests.clear();
    QTest::keyClick(v.BPrint, Qt::Key_Escape);
    EXPECT_FALSE(v.isVisible());
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(VoucherPrint, WithoutItsLayoutNothingIsRenderedOrLogged)
{
    // With ThaiLanguage off the captions are English; no layout file is written here, so both
    // buttons only report a message.
    DmConfig->ThaiLanguage = false;
    TFrDocPrintFormGLAuto& v = voucher("PP1", 2026, "ARRCPT");
    EXPECT_EQ(v.windowTitle(), "Print Document");
    EXPECT_EQ(v.BDisplay->text(), "Preview");
    EXPECT_EQ(v.BExit->toolTip(), "Cancel or don't want to print");
    v.BDisplay->click();
    v.BPrint->click();
    EXPECT_EQ(rec.texts(), QStringList(2, "No accounting voucher layout"));
    EXPECT_EQ(logs(DM->FnPreview) + logs(DM->FnPrint), 0);
    // Without a layout, PrintCode keeps the print code, unlike the run above where it became the
    // journal code.
    EXPECT_EQ(v.PrintCode, "ARRCPT");
}
