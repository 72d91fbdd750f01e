/*
 * Tests the receipt printer module end to end by comparing the bytes it writes to a file. The
 * fixture fills in-memory header and line tables, points the module's globals at them, fixes the
 * clock and the output path, then runs open, lines, footer, next header and close. Expected rows
 * are written as Unicode text and passed through the same code-page conversion and level split the
 * printer text unit uses, so one list of rows checks both the TIS and KU modes. expectReceipt
 * walks a whole receipt row by row from the opening bytes to the cut, while the narrower tests
 * only search for single encoded rows. TearDown puts back the globals the fixture sets, so layout,
 * code mode and data sets do not carry over between tests.
 */
#include "pos/U_POSPrint.h"
#include "DemoDatabases.h"
#include "core/Dm_Config.h"
#include "platform/Clock.h"
#include "platform/KogError.h"
#include "platform/db/TMemTable.h"
#include "platform/text/ThaiCodePage.h"
#include "pos/U_PrinterText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One printed row of the expected receipt: a three-level line or a raw one.
struct Row {
    // True sends the text through the code page and ends it with CRLF only; false also converts it
    // and splits it into three levels.
    bool raw;
    QString text;
};
Row L(const QString& s) { return {false, s}; }
Row R(const QString& s) { return {true, s}; }
// The markers come from the printer text unit; encode converts them along with the text, so the
// expected row holds the same bytes the printer gets.
QString bold(const QString& s) { return MarkBoldOn + s + MarkBoldOff; }
QString italic(const QString& s) { return MarkItalicOn + s + MarkItalicOff; }
QString sp(int n) { return QString(n, u' '); }
// A footer total of the 40-column layouts: caption in 31 columns, a blank, the bold amount.
QString total(const QString& caption, const QString& amount) { return caption + sp(31 - int(caption.size())) + " " + bold(amount); }
// Forty dashes, the width of the layouts; it is always expected as a raw row.
const QString kRule(40, u'-');
const QByteArray kOpen("\x1B\x40\x1B\x78\x01"); // reset, letter quality
const QByteArray kCut("\x1B\x69");

// The bytes a row becomes in the given printer code.
QByteArray encode(const Row& row, const char* mode)
{
    // The code mode is set only for this conversion and restored afterwards, so building an
    // expectation leaves the module's own setting as it was.
    const QString keep = PrinterTextCodeMode;
    PrinterTextCodeMode = QString::fromLatin1(mode);
    QByteArray out;
    if (row.raw) {
        out = ThaiCodePage::fromUnicode(row.text) + "\r\n";
    } else {
        QByteArray upper, middle, lower;
        PrinterTextSplitLevels(PrinterTextConvert(ThaiCodePage::fromUnicode(row.text)), upper, middle, lower);
        // The three levels are each followed by CRLF, and the row is framed by the same escape
        // sequences the printer module writes around a leveled line.
        out = "\x1B\x33\x0F\x08" + upper + "\r\n" + middle + "\r\n" + lower + "\x1B\x33\x05\x08\r\n";
    }
    PrinterTextCodeMode = keep;
    return out;
}

// The whole receipt: the printer opened in letter quality, the rows in
// order, the paper cut, nothing more. A failure names the first row that differs.
void expectReceipt(const QByteArray& actual, const std::vector<Row>& rows, const char* mode)
{
    // ASSERT leaves this void helper at the first mismatch, so later rows are not compared against
    // shifted offsets.
    ASSERT_TRUE(actual.startsWith(kOpen));
    qsizetype at = kOpen.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QByteArray want = encode(rows[i], mode);
        // Comparing spaced hex strings makes a failure show the differing bytes; mid stops at the
        // end of the output, so a receipt that is too short fails here too.
        ASSERT_EQ(actual.mid(at, want.size()).toHex(' ').toStdString(), want.toHex(' ').toStdString())
            << "row " << i << ": " << rows[i].text.toStdString();
        at += want.size();
    }
    // Whatever follows the last row must be exactly the cut, so an extra row or a missing cut
    // fails the test.
    EXPECT_EQ(actual.mid(at), kCut);
}

// One detail row: price is the unit price, total the line amount after discountAmt.
struct Line {
    const char* code;
    const char* bar;
    const char* name;
    double qty;
    const char* unit;
    double price, total, discountAmt;
};

class Receipt : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh config is built for each test and deleted in TearDown; the DEMO company supplies
        // the name and tax number the headers print.
        DmConfig = new TDMConfig();
        DmConfig->GetCompanyConfig("DEMO");
        DmConfig->UserCode = "CASHIER1";
        // The clock returns the fixture's now, captured through this, so a test can change now
        // before printing.
        Clock::setNowFunction([this] { return now; });
        // print reads this file back after POSPrintClose.
        PrinterTextOutputName = dir.filePath("receipt.prn");

        for (const char* f : {"PosNo", "Price_IE"})
            hd.AddFieldDef(f, TFieldType::ftString, 20);
        for (const char* f : {"Total", "TaxAmt", "NoTaxAmt", "TaxTotal", "Cash", "CardAmount", "Coupon", "BankAmount",
                              "Change", "DiscAmt1", "DiscAmt2", "DiscAmt3"})
            hd.AddFieldDef(f, TFieldType::ftFloat);
        for (const char* f : {"ProductCode", "BarCode", "PosName", "UnitName"})
            dt.AddFieldDef(f, TFieldType::ftString, 100);
        for (const char* f : {"Quantity", "Price", "Total", "DiscountAmt"})
            dt.AddFieldDef(f, TFieldType::ftFloat);
        // Opened only after every field is defined.
        hd.Open();
        dt.Open();
        ReceiptHeader = &hd;
        ReceiptLines = &dt;
        ReceiptTaxRemark = "E0001234";
        ReceiptSalesmanCode = "S01";
    }
    void TearDown() override
    {
        // An empty function hands the clock back to its default.
        Clock::setNowFunction({});
        PrinterTextFile.reset();
        PrinterTextOutputName.clear();
        PrinterTextCodeMode.clear();
        ReceiptHeader = ReceiptLines = nullptr;
        ReceiptTaxRemark.clear();
        ReceiptSalesmanCode.clear();
        // print sets the layout global on every call, so it is put back to 1 here.
        POSPrintLayout = 1;
        delete DmConfig;
    }

    // Runs SQL on the demo config database, which is how a test changes the company record.
    void config(const QString& sql) { demo.server.connect("SETUP", "KOG_CONFIG")->ExecSQL(sql); }

    void header(const char* posNo, const char* priceIE, std::initializer_list<std::pair<const char*, double>> money)
    {
        hd.Append();
        hd.FieldByName("PosNo").setValue(QString::fromUtf8(posNo));
        hd.FieldByName("Price_IE").setValue(QString::fromUtf8(priceIE));
        // Tracks whether the caller gave Change itself.
        bool change = false;
        for (const auto& [field, v] : money) {
            hd.FieldByName(field).setValue(v);
            change = change || QLatin1String(field) == QLatin1String("Change");
        }
        // Unless given, the change as the sale form stores it for slips without a charge.
        if (!change) {
            const auto amount = [this](const char* f) { return hd.FieldByName(f).AsFloat(); };
            // For example, Cash 500 less Total 239 gives the 261.00 change on the Thai receipt;
            // 100 + 124.81 − 224.807 gives 0.003, printed as 0.00.
            hd.FieldByName("Change").setValue(amount("Cash") + amount("CardAmount") + amount("Coupon")
                                              + amount("BankAmount") - amount("Total"));
        }
        hd.Post();
    }
    void lines(std::initializer_list<Line> rows)
    {
        for (const Line& l : rows) {
            dt.Append();
            dt.FieldByName("ProductCode").setValue(QString::fromUtf8(l.code));
            dt.FieldByName("BarCode").setValue(QString::fromUtf8(l.bar));
            dt.FieldByName("PosName").setValue(QString::fromUtf8(l.name));
            dt.FieldByName("UnitName").setValue(QString::fromUtf8(l.unit));
            dt.FieldByName("Quantity").setValue(l.qty);
            dt.FieldByName("Price").setValue(l.price);
            dt.FieldByName("Total").setValue(l.total);
            dt.FieldByName("DiscountAmt").setValue(l.discountAmt);
            dt.Post();
        }
    }

    // The save's sequence: lines, footer, then the next receipt's header and the cut.
    QByteArray print(int layout, const char* mode)
    {
        POSPrintLayout = layout;
        // The second argument is false here and true only in the draft test.
        EXPECT_TRUE(POSPrintOpen(mode, false));
        POSPrintLines();
        POSPrintFooter();
        // The next receipt's header is printed after this one's footer and before the cut.
        POSPrintHeader(true);
        POSPrintClose();
        QFile f(PrinterTextOutputName);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    DemoDatabases demo{false};
    QTemporaryDir dir;
    TMemTable hd, dt;
    // 14:07 is printed as 02:07 PM on the Thai slip.
    QDateTime now{QDate(2024, 3, 5), QTime(14, 7)};
};


TEST_F(Receipt, ThaiLayoutVatIncludedPaidInCash)
{
    // Two bottles give a @7.00 unit price row; the rice line carries a 25.00 line discount.
    lines({{"P001", "8850001000016", "น้ำดื่มตราช้าง 600 มล.", 2, "ขวด", 7, 14, 0},
           {"P002", "8850002000015", "ข้าวหอมมะลิตราฉัตรทองคำ 5 กก.", 1, "ถุง", 250, 225, 25}});
    // The leading blanks in PosNo do not reach the receipt number row; 239 − 15.64 VAT gives the
    // 223.36 net shown.
    header("    R6700012", "I", {{"Total", 239}, {"TaxAmt", 239}, {"NoTaxAmt", 0}, {"TaxTotal", 15.64}, {"Cash", 500}});
    const std::vector<Row> rows = {
        // lines: name in 21 columns, quantity, unit in 4, amount; the unit price from 2 pieces
        L("น้ำดื่มตราช้าง 600 มล." + sp(3) + " " "   2" " " "ขวด " " " "   14.00"),
        L("@7.00"),
        L("ข้าวหอมมะลิตราฉัตรทองคำ " " " "   1" " " "ถุง  " " " "  225.00"),
        // a line's discount under its price: 1 x 250.00 less 25.00 is 225.00
        L("@250.00"),
        L("ส่วนลด" + sp(25) + " " + bold("  -25.00")),
        // footer
        R(kRule),
        L("(สองร้อยสามสิบเก้าบาทถ้วน)" + sp(9) + " " + bold("  239.00")),
        L("สินค้ามีภาษี    " "  239.00" "  Vat       " "   15.64"),
        L("สินค้าไม่มีภาษี  " "    0.00" "  ราคาสินค้า  " "  223.36"),
        R(kRule),
        L("- ขอบคุณ - เงินรับ " "  500.00" " เงินทอน " "  261.00"),
        R("# R6700012 05/03/2024 02:07 PM"),
        R(" "), R(" "),
        R("User CASHIER1 -=Tax Included=-"),
        R(" "), L(" "), L(" "), L(" "), L(" "), L(" "),
        // the next receipt's header
        L("บริษัท เดโม่ มินิมาร์ท จำกัด" + sp(19)),
        L(italic("เลขประจำตัวผู้เสียภาษี 0105561234567") + sp(7)),
        R(kRule),
        L("Description             Qnty.     Amount"),
        R(kRule),
    };
    // The same rows are expected in both modes; only their encoding differs.
    for (const char* mode : {"TIS", "KU"}) {
        SCOPED_TRACE(mode);
        expectReceipt(print(1, mode), rows, mode);
    }
}

TEST_F(Receipt, EnglishLayoutVatExcludedCardAndCashWithEndDiscounts)
{
    lines({{"P001", "8850001000016", "Drinking water 600ml", 2, "BTL", 7, 14, 0},
           {"P002", "8850002000015", "Jasmine rice 5kg", 1, "BAG", 250, 225, 25}});
    // TOTAL adds the end discounts back: 224.807 + 23.9 + 5 = 253.707, shown as 253.71; DISCOUNT
    // is 23.9 + 5 = 28.90; card plus cash is 224.81.
    header("R6700013", "E",
           {{"Total", 224.807}, {"TaxAmt", 239}, {"NoTaxAmt", 0}, {"TaxTotal", 14.707}, {"Cash", 100},
            {"CardAmount", 124.81}, {"DiscAmt1", 23.9}, {"DiscAmt3", 5}});
    const std::vector<Row> rows = {
        // code and bar code; name, quantity, price and the amount before the line discount
        L("P001" + sp(11) + ",8850001000016" + sp(7)),
        L("Drinking water 6" " " "   2" " " "    7.00" " " "   14.00"),
        L("P002" + sp(11) + ",8850002000015" + sp(7)),
        L("Jasmine rice 5kg" " " "   1" " " "  250.00" " " "  250.00"),
        L("ส่วนลด" + sp(25) + " " + bold("  -25.00")),
        // footer
        R(kRule),
        L(total("** TOTAL", "  253.71")),
        L(total("BANK CARD/CASH", "  224.81")),
        L(total("DISCOUNT", "   28.90")),
        L(total("CHANGE", "    0.00")),
        R(kRule),
        L(sp(8) + "******* Thank you *******" + sp(8)),
        R(kRule),
        L(total("TOTAL PAYMENT", "  224.81")),
        L(total("VAT 7 %", "   14.71")),
        L("Sales S01      Date  05/03/2024"),
        R(" "), R(" "),
        L("RECEIPT NO# R6700013"),
        R(" "), L(" "), L(" "), L(" "),
        // the next receipt's header, centred
        L(sp(10) + "บริษัท เดโม่ มินิมาร์ท จำกัด" + sp(10)),
        L(sp(5) + italic("Comparny Tax Id 0105561234567") + sp(5)),
        L(sp(5) + "TAX INVOICE (ABB.) VAT Included" + sp(5)),
        L(sp(13) + "TAX Rd E0001234" + sp(13)),
        R(kRule),
    };
    for (const char* mode : {"TIS", "KU"}) {
        SCOPED_TRACE(mode);
        expectReceipt(print(2, mode), rows, mode);
    }
}

TEST_F(Receipt, FooterVariants)
{
    struct Case {
        const char* what;
        int layout;
        const char* priceIE;
        double cash, card, coupon, bank, disc1;
        QTime at;
        std::vector<Row> expected;
    };
    // Totals are all 239: cash, card and coupon make 350 received and 111 change; the card-only
    // case shows TOTAL 249 because 10 of discount is added back.
    const std::vector<Case> cases = {
        {"VAT excluded in Thai", 1, "E", 239, 0, 0, 0, 0, QTime(14, 7), {R("User CASHIER1 -=Tax Excluded=-")}},
        {"cash, card and coupon all received", 1, "I", 100, 50, 200, 0, 0, QTime(14, 7),
         {L("- ขอบคุณ - เงินรับ " "  350.00" " เงินทอน " "  111.00")}},
        {"coupon and transfer, no cash", 1, "I", 0, 0, 200, 39, 0, QTime(14, 7),
         {L("- ขอบคุณ - เงินรับ " "  239.00" " เงินทอน " "    0.00")}},
        {"just after midnight on a 12-hour clock", 1, "I", 239, 0, 0, 0, 0, QTime(0, 30),
         {R("# R1 05/03/2024 12:30 AM")}},
        {"English, cash only, no end discounts", 2, "I", 300, 0, 0, 0, 0, QTime(9, 0),
         {L(total("** TOTAL", "  239.00")),
          L(total("BANK CARD/CASH", "  300.00")),
          L(total("DISCOUNT", "    0.00")),
          L(total("CHANGE", "   61.00"))}},
        {"English, card only with an end discount", 2, "I", 0, 239, 0, 0, 10, QTime(9, 0),
         {L(total("** TOTAL", "  249.00")),
          L(total("BANK CARD/CASH", "  239.00")),
          L(total("DISCOUNT", "   10.00"))}},
    };
    // A single line is shared by every case; only the header changes.
    lines({{"P001", "885", "Water", 1, "BTL", 239, 239, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hd.Close();
        hd.Open();
        header("R1", c.priceIE,
               {{"Total", 239}, {"TaxAmt", 239}, {"TaxTotal", 15.64}, {"Cash", c.cash}, {"CardAmount", c.card},
                {"Coupon", c.coupon}, {"BankAmount", c.bank}, {"DiscAmt1", c.disc1}});
        now = QDateTime(QDate(2024, 3, 5), c.at);
        const QByteArray bytes = print(c.layout, "TIS");
        // contains only proves each row appears somewhere, not its position.
        for (const Row& r : c.expected)
            EXPECT_TRUE(bytes.contains(encode(r, "TIS"))) << r.text.toStdString();
    }
}

TEST_F(Receipt, LineEdgeCases)
{
    // The unit is cut to four columns with its marks, and 12,345.67 is wider than the
    // eight-character amount column.
    lines({{"P1", "1", "ตู้เย็น", 1, "เครื่อง", 12345.67, 12345.67, 0}, {"P2", "2", "Cable", 1.5, "M", 10, 15, 0}});
    header("R1", "I", {{"Total", 12360.67}, {"Cash", 12360.67}});
    const QByteArray bytes = print(1, "TIS");
    // The unit is cut to 4 columns with its marks; an amount past the mask's
    // 8 characters is printed whole rather than cut to a wrong figure.
    EXPECT_TRUE(bytes.contains(encode(L("ตู้เย็น" + sp(17) + " " "   1" " " "เครื่อ" " " "12,345.67"), "TIS")));
    // 1.5 pieces round to 2: the unit price is shown.
    EXPECT_TRUE(bytes.contains(encode(L("Cable" + sp(16) + " " " 1.5" " " "M   " " " "   15.00"), "TIS")
                               + encode(L("@10.00"), "TIS")));
}

TEST_F(Receipt, CompanyWithoutTaxNumberPrintsNoTaxLine)
{
    // A NULL tax number must drop the italic tax line in both layouts.
    config("UPDATE COMPANY SET TaxNo = NULL");
    lines({{"P1", "1", "Water", 1, "BTL", 7, 7, 0}});
    header("R1", "I", {{"Total", 7}, {"Cash", 7}});
    for (int layout : {1, 2}) {
        SCOPED_TRACE(layout);
        EXPECT_FALSE(print(layout, "TIS").contains("\x1B\x34")); // italic on
    }
    // The header closes the company record; it is reread for the next receipt.
    EXPECT_FALSE(DmConfig->QCompany->Active());
    config("UPDATE COMPANY SET TaxNo = '0105561234567'");
    EXPECT_TRUE(print(1, "TIS").contains("\x1B\x34"));
}

// A tax number too long for its line is cut, and the italics still end on it.
TEST_F(Receipt, LongTaxNumberIsCutAndItalicsStillEnd)
{
    if (demo.server.isPostgres())
        GTEST_SKIP() << "the column holds 20 characters there, which always fit the line";
    config("UPDATE COMPANY SET TaxNo = '0105561234567-0000-0001'");
    lines({{"P1", "1", "Water", 1, "BTL", 7, 7, 0}});
    header("R1", "I", {{"Total", 7}, {"Cash", 7}});
    // Layout 1 keeps twenty characters of the number after its Thai caption, layout 2 keeps
    // twenty-two after its English one.
    EXPECT_TRUE(print(1, "TIS").contains(
        encode(L(italic(QStringLiteral("เลขประจำตัวผู้เสียภาษี ") + "0105561234567-0000-0")), "TIS")));
    EXPECT_TRUE(print(2, "TIS").contains(encode(L(italic("Comparny Tax Id 0105561234567-0000-000")), "TIS")));
}

TEST_F(Receipt, OtherLayoutNumberPrintsOnlyTheFooterRuleAndTheCut)
{
    lines({{"P1", "1", "Water", 1, "BTL", 7, 7, 0}});
    header("R1", "I", {{"Total", 7}, {"Cash", 7}});
    // Layout 3 writes only the opening, one rule and the cut: no lines, no footer text and no next
    // header.
    EXPECT_EQ(print(3, "TIS"), kOpen + encode(R(kRule), "TIS") + kCut);
}

TEST_F(Receipt, ControlCharactersInDataArePrintedAsBlanks)
{
    // A bold marker, an escape and a form feed inside data must not reach the printer.
    lines({{"P\x1B" "1", "88\x0C", "Cola\x0A\x1B@ZERO", 1, "C\x12N", 20, 15, 5}});
    // The shift-out byte in PosNo is printed as a blank, giving "R 1".
    header("R\x0E" "1", "I", {{"Total", 15}, {"Cash", 20}});
    ReceiptSalesmanCode = "S\x1B" "1";
    ReceiptTaxRemark = "\x18X";
    for (int layout : {1, 2}) {
        SCOPED_TRACE(layout);
        const QByteArray bytes = print(layout, "TIS");
        if (layout == 1) {
            // Each control byte becomes one blank: "Cola\n\x1B@ZERO" prints as "Cola  @ZERO",
            // eleven columns padded by ten to twenty-one, and the unit prints as "C N ".
            EXPECT_TRUE(bytes.contains(encode(L("Cola  @ZERO" + sp(10) + " " "   1" " " "C N " " " "   15.00"), "TIS")));
            EXPECT_TRUE(bytes.contains(encode(R("# R 1 05/03/2024 02:07 PM"), "TIS")));
        } else {
            EXPECT_TRUE(bytes.contains(encode(L("P 1" + sp(12) + ",88" + sp(18)), "TIS")));
            EXPECT_TRUE(bytes.contains(encode(L("Sales S 1      Date  05/03/2024"), "TIS")));
            EXPECT_TRUE(bytes.contains(encode(L("RECEIPT NO# R 1"), "TIS")));
            // The layout's own bold markers still work.
            EXPECT_TRUE(bytes.contains(encode(L("ส่วนลด" + sp(25) + " " + bold("   -5.00")), "TIS")));
        }
        // The only reset is the one that opens the receipt.
        EXPECT_EQ(bytes.count("\x1B\x40"), 1);
    }
}

TEST_F(Receipt, DraftAndMissingDataSets)
{
    // A draft open writes the same opening as kOpen except that its last byte is 0 instead of 1.
    ASSERT_TRUE(POSPrintOpen("TIS", true));
    ReceiptLines = nullptr;
    // With no line data set, POSPrintLines throws KogError instead of printing.
    EXPECT_THROW(POSPrintLines(), KogError);
    POSPrintClose();
    QFile f(PrinterTextOutputName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds only the draft opening: no rows, and no cut, because nothing but open and
    // close ran.
    EXPECT_EQ(f.readAll(), QByteArray("\x1B\x40\x1B\x78\x00", 5));
}

} // namespace
