#include "pos/U_PosAfterSave.h"
#include "tests/core/CompanyFixture.h"
#include "PseudoTerminal.h"
#include "platform/KogError.h"
#include "platform/db/TMemTable.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/serial/TSerialPort.h"
#include "pos/U_POSPrint.h"
#include "pos/U_PrinterText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The drawer gets a caret and a capital G at the terminal's rate, 9600 when the
// terminal has none; a terminal without a drawer port touches no port.
TEST(CashDrawer, OpensOnTheTerminalsPortAtItsRate)
{
    struct Case {
        QVariant baud;
        int expected;
    } cases[] = {{2400, 2400}, {0, 9600}, {QVariant(), 9600}, {QString(" "), 9600}, {"19200", 19200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud.toString().toStdString());
        PseudoTerminal pty;
        TSerialPort port;
        EXPECT_TRUE(OpenCashDrawer(port, " " + pty.path() + " ", c.baud));
        EXPECT_FALSE(port.Connected());
        EXPECT_EQ(pty.readAll(), QByteArray("\x5E\x47"));
        EXPECT_EQ(pty.baudRate(), c.expected);
    }
    TSerialPort port;
    EXPECT_FALSE(OpenCashDrawer(port, "  ", 9600));
    EXPECT_FALSE(OpenCashDrawer(port, QString(), QVariant()));
    EXPECT_TRUE(port.PortName.isEmpty()) << "no port is touched";
    EXPECT_THROW(OpenCashDrawer(port, "/dev/kogpos-no-such-port", 9600), KogError);
    EXPECT_FALSE(port.Connected());
}

class MarkPrinted : public ::testing::Test, public CompanyFixture {
protected:
    int bill(const char* no, const char* delFlag, const char* printed)
    {
        exec("INSERT INTO PosHd (PosNo, PosType, DelFlag, Printed) VALUES (:P1, 'P', :P2, :P3)",
             {QString(no), QString(delFlag), QString(printed)});
        return value("SELECT MAX(Id) FROM PosHd").toInt();
    }
    QString printed(int id) { return value(QString("SELECT Printed FROM PosHd WHERE Id = %1").arg(id)).toString(); }

    TQuery QPrint{"DMDATA", {}};
    TQuery QMarkPrinted{"DMDATA", {}};
};

// The saved bill is found by its Id: a cancelled bill of the same number and
// kind keeps its flag.
TEST_F(MarkPrinted, AddressesTheBillByItsId)
{
    SetupPrintQuery(QPrint, QMarkPrinted);
    const int cancelled = bill("  R001", "Y", "N");
    const int saved = bill("  R001", "N", "N");
    const int reprinted = bill("  R002", "N", "Y");

    EXPECT_EQ(MarkBillPrinted(QPrint, QMarkPrinted, saved), TMarkPrinted::Marked);
    EXPECT_EQ(printed(saved), "Y");
    EXPECT_EQ(printed(cancelled), "N");
    EXPECT_EQ(MarkBillPrinted(QPrint, QMarkPrinted, reprinted), TMarkPrinted::WasPrinted);
    EXPECT_EQ(MarkBillPrinted(QPrint, QMarkPrinted, saved + 100), TMarkPrinted::NotFound);
    EXPECT_FALSE(DM->DMdata->InTransaction());
}

// A flag that cannot be written is rolled back and reported to nobody.
TEST_F(MarkPrinted, FailureIsRolledBackQuietly)
{
    SetupPrintQuery(QPrint, QMarkPrinted);
    const int saved = bill("R003", "N", "N");
    QMarkPrinted.SQL = QStringList{"UPDATE PosHd SET NoSuchColumn = 'Y' WHERE Id = :Id"};
    EXPECT_EQ(MarkBillPrinted(QPrint, QMarkPrinted, saved), TMarkPrinted::NotWritten);
    EXPECT_EQ(printed(saved), "N");
    EXPECT_FALSE(DM->DMdata->InTransaction());
}

// The bill a form shows, marked from that form, is that form's own write: the
// form's version follows, so its later save finds the bill as it holds it. A
// bill another terminal wrote since the form read it is marked all the same,
// and the form's version stays behind for its save to find.
TEST_F(MarkPrinted, TheShowingFormsVersionFollowsOnlyWhileTheBillStandsAsItWasRead)
{
    SetupPrintQuery(QPrint, QMarkPrinted);
    TUpdateSQL UHd;
    UHd.VersionField = "ChangeNo";
    for (const bool changedElsewhere : {false, true}) {
        SCOPED_TRACE(changedElsewhere ? "changed elsewhere" : "as read");
        const int id = bill(changedElsewhere ? "R005" : "R004", "N", "N");
        TQuery shown("DMDATA", {"SELECT Id, ChangeNo FROM PosHd WHERE Id = :Id"});
        shown.CachedUpdates = true;
        shown.UpdateObject = &UHd;
        shown.ParamByName("Id").setAsInteger(id);
        shown.Open();
        if (changedElsewhere)
            exec("UPDATE PosHd SET ChangeNo = ChangeNo + 1 WHERE Id = :P1", {id});

        EXPECT_EQ(MarkBillPrinted(QPrint, QMarkPrinted, id, &shown), TMarkPrinted::Marked);
        EXPECT_EQ(printed(id), "Y");
        const int stored = value(QString("SELECT ChangeNo FROM PosHd WHERE Id = %1").arg(id)).toInt();
        EXPECT_EQ(stored, changedElsewhere ? 2 : 1) << "the mark raises the version";
        EXPECT_EQ(shown.FieldByName("ChangeNo").AsInteger(), changedElsewhere ? 0 : 1);
        EXPECT_EQ(shown.FieldByName("ChangeNo").OldValue().toInt(), changedElsewhere ? 0 : 1);
        EXPECT_EQ(MarkBillPrinted(QPrint, QMarkPrinted, id, &shown), TMarkPrinted::WasPrinted);
        EXPECT_FALSE(DM->DMdata->InTransaction());
    }
}

class TextReceipt : public ::testing::Test {
protected:
    void SetUp() override
    {
        DmConfig = new TDMConfig();
        DmConfig->GetCompanyConfig("DEMO");
        Settings s = Settings::get();
        s.receiptOutput = dir.filePath("all.prn");
        s.receiptOutputs["POS2"] = dir.filePath("pos2.prn");
        Settings::set(s);
        hd.AddFieldDef("PosNo", TFieldType::ftString, 20);
        hd.AddFieldDef("Price_IE", TFieldType::ftString, 1);
        for (const char* f : {"Total", "TaxAmt", "NoTaxAmt", "TaxTotal", "Cash", "CardAmount", "Change", "DiscAmt1",
                              "DiscAmt2", "DiscAmt3"})
            hd.AddFieldDef(f, TFieldType::ftFloat);
        for (const char* f : {"ProductCode", "BarCode", "PosName", "UnitName"})
            dt.AddFieldDef(f, TFieldType::ftString, 100);
        for (const char* f : {"Quantity", "Price", "Total", "DiscountAmt"})
            dt.AddFieldDef(f, TFieldType::ftFloat);
        hd.Open();
        dt.Open();
        hd.Append();
        hd.FieldByName("PosNo").setValue("R0001");
        hd.FieldByName("Price_IE").setValue("I");
        hd.FieldByName("Total").setValue(30.0);
        hd.FieldByName("Cash").setValue(30.0);
        hd.Post();
        dt.Append();
        dt.FieldByName("PosName").setValue("WATER-LINE");
        dt.FieldByName("Quantity").setValue(1.0);
        dt.FieldByName("Total").setValue(30.0);
        dt.Post();
    }
    void TearDown() override
    {
        Settings::set(demo.server.settings());
        PrinterTextOutputName.clear();
        ReceiptHeader = ReceiptLines = nullptr;
        delete DmConfig;
        DmConfig = nullptr;
    }
    TTextReceipt receipt(const char* machine, bool linesToo)
    {
        TTextReceipt r;
        r.MachineCode = machine;
        r.PrinterCode = "TIS";
        r.Layout = 2;
        r.Header = &hd;
        r.Lines = &dt;
        r.LinesToo = linesToo;
        return r;
    }

    DemoDatabases demo{false};
    QTemporaryDir dir;
    TMemTable hd, dt;
};

// Each terminal prints to its own output when it has one, else to the
// installation's; the receipt mode without lines leaves the lines out.
TEST_F(TextReceipt, GoesToTheTerminalsOutput)
{
    PrintTextReceipt(receipt("POS1", true));
    PrintTextReceipt(receipt("pos2", false));
    const QByteArray whole = fileBytes(dir.filePath("all.prn"));
    const QByteArray footerOnly = fileBytes(dir.filePath("pos2.prn"));
    ASSERT_TRUE(whole.startsWith("\x1B\x40")) << "the printer is reset first";
    EXPECT_TRUE(whole.contains("WATER-LINE"));
    EXPECT_TRUE(whole.contains("RECEIPT NO# R0001"));
    EXPECT_TRUE(whole.endsWith("\x1B\x69")) << "the paper is cut below the next header";
    EXPECT_FALSE(footerOnly.contains("WATER-LINE"));
    EXPECT_TRUE(footerOnly.contains("RECEIPT NO# R0001"));
    EXPECT_TRUE(footerOnly.endsWith("\x1B\x69"));
    EXPECT_EQ(PrinterTextFile, nullptr);
}

// A receipt that fails half way leaves no stream open for the next one.
TEST_F(TextReceipt, FailureLeavesNoStreamOpen)
{
    TTextReceipt r = receipt("POS1", true);
    TMemTable bare;
    bare.AddFieldDef("PosNo", TFieldType::ftString, 20);
    bare.Open();
    r.Header = &bare;
    EXPECT_THROW(PrintTextReceipt(r), KogError);
    EXPECT_EQ(PrinterTextFile, nullptr);
}

} // namespace
