/*
 * Tests the document print dialog, which lists the SystemForm rows of a print code and prints or
 * previews the chosen layout. Each test seeds rows with form() and layout files with layout(),
 * shows the shared dialog through show() and drives its buttons, keys and menu. It then checks the
 * recorder's messages and dialogs, the UserLog counts, the Printed flag and the PDF written
 * through the dialog's printer. The cases cover the schema step that fills blank preview flags and
 * the refusal of missing or outside layouts. They also cover when a print closes the dialog, the
 * library path, stored-procedure preparation and the voucher that follows a close when AutoGenGL
 * is on.
 */
#include "DocPrintFixture.h"
#include "platform/KogError.h"
#include "platform/db/TStoredProc.h"
#include "platform/settings/Settings.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QScreen>

namespace {

// The one message shown for every refused layout, whether it is missing or lies outside the layout
// folder.
const QString kNoLayout = QString::fromUtf8("ยังไม่ได้กำหนดรูปแบบเอกสาร เพื่อพิมพ์");

class DocPrintForm : public DocPrintFixture {
protected:
    // Reads column 0 of every model row, giving the descriptions in the order the list shows them.
    QStringList listed(TFrDocPrintForm& d)
    {
        QStringList out;
        for (int r = 0; r < d.SystemFormList->model()->rowCount(); ++r)
            out << d.SystemFormList->CellText(r, 0);
        return out;
    }
    // Moves the dataset's current row to the named layout, so the next print or preview uses it;
    // ASSERT ends the test if it is not listed.
    void choose(TFrDocPrintForm& d, const QString& frf)
    {
        ASSERT_TRUE(d.QSystemForm->Locate("FrfName", {frf}));
    }
};

} // namespace

TEST_F(DocPrintForm, ListsTheLayoutsOfTheTrimmedCodeInOrderWithCaptionsOfTheLanguage)
{
    form(2, "POS-P", "second", "b.frf");
    // Codes match after trimming, so this row lists first by its order number, while POS-PX and
    // POS-S stay out.
    form(1, " POS-P ", "first", "a.frf");
    form(3, "POS-PX", "other code", "c.frf");
    form(1, "POS-S", "service", "d.frf");

    TFrDocPrintForm& d = show(" PP1 ", 2026, " POS-P");
    EXPECT_EQ(listed(d), (QStringList{"first", "second"}));
    // FormCount is a global that follows the number of rows listed at the last showing.
    EXPECT_EQ(FormCount, 2);
    EXPECT_TRUE(d.SystemFormList->hasFocus());
    EXPECT_EQ(d.QSystemForm->FieldByName("FormDesc").AsString(), "first");
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("พิมพ์เอกสาร MFG18.06.14"));
    EXPECT_EQ(d.BExit->text(), QString::fromUtf8("ไม่พิมพ์"));
    EXPECT_EQ(d.BExit->toolTip(), QString::fromUtf8("ยกเลิก หรือ ไม่ต้องการพิมพ์"));
    // The dialog sits at the top-right corner of the screen's available area.
    EXPECT_EQ(d.frameGeometry().right(), d.screen()->availableGeometry().right());
    EXPECT_EQ(d.frameGeometry().top(), d.screen()->availableGeometry().top());

    d.BExit->click();
    EXPECT_FALSE(d.isVisible());
    // The language is read at each showing, so the same instance switches its captions between
    // showings.
    DmConfig->ThaiLanguage = false;
    show("PP1", 2026, "POS-S");
    EXPECT_EQ(listed(d), QStringList{"service"});
    EXPECT_EQ(FormCount, 1);
    EXPECT_EQ(d.windowTitle(), "Print Document MFG18.06.14");
    EXPECT_EQ(d.BDisplay->text(), "Preview");
    EXPECT_EQ(d.BPrint->toolTip(), "Print Document To Printer");
    EXPECT_EQ(d.BSetPrinter->text(), "Set Printer");

    d.BExit->click();
    DmConfig->ThaiLanguage = true;
    show("PP1", 2026, "POS-S");
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("พิมพ์เอกสาร MFG18.06.14"));

    // The printer setup works on the printer the dialog prints on.
    rec.operate([&d](QDialog* dlg) {
        // The setup must act on d.Printer(), the printer that printToFile points at the PDF.
        auto* setup = qobject_cast<QPrintDialog*>(dlg);
        EXPECT_TRUE(setup && setup->printer() == &d.Printer());
        return int(mrCancel);
    });
    d.BSetPrinter->click();
    EXPECT_EQ(dialogs().size(), 1u);
}

TEST_F(DocPrintForm, SchemaStepAddsTheColumnAndSetsBlankPreviewFlagsToN)
{
    // The preview flags are null, empty, a single space and Y; one showing turns the first three
    // into N.
    form(1, "POS-P", "null", "a.frf", QVariant());
    form(2, "POS-P", "empty", "b.frf", "");
    form(3, "POS-P", "blank", "c.frf", " ");
    form(4, "POS-P", "yes", "d.frf", "Y");
    show("PP1", 2026, "POS-P");
    EXPECT_EQ(f.value("SELECT COUNT(*) FROM SystemForm WHERE ShowPrintPreview = 'N'").toInt(), 3);
    EXPECT_EQ(f.value("SELECT FormDesc FROM SystemForm WHERE ShowPrintPreview = 'Y'").toString(), "yes");
    FrDocPrintForm->BExit->click();

    // Dropping the column makes the next showing add it again; the re-added column is empty on
    // every row, so all four rows, including the former Y, become N.
    DM->DMdata->ExecSQL("ALTER TABLE SystemForm DROP COLUMN ShowPrintPreview");
    ASSERT_FALSE(DM->DMdata->ColumnExists("SystemForm", "ShowPrintPreview"));
    show("PP1", 2026, "POS-P");
    EXPECT_TRUE(DM->DMdata->ColumnExists("SystemForm", "ShowPrintPreview"));
    EXPECT_EQ(f.value("SELECT COUNT(*) FROM SystemForm WHERE ShowPrintPreview = 'N'").toInt(), 4);
}

// The schema step only adds what an older database lacks: once on a connection is enough.
TEST_F(DocPrintForm, SchemaStepRunsAtTheFirstShowingOnAConnection)
{
    // The second row is inserted after the first showing, and the second showing leaves its blank
    // flag alone, so only one N is counted.
    form(1, "POS-P", "one", "a.frf", "");
    show("PP1", 2026, "POS-P");
    FrDocPrintForm->BExit->click();
    form(2, "POS-P", "two", "b.frf", "");
    show("PP1", 2026, "POS-P");
    FrDocPrintForm->BExit->click();
    EXPECT_EQ(f.value("SELECT COUNT(*) FROM SystemForm WHERE ShowPrintPreview = 'N'").toInt(), 1);

    // Closing the connection makes the next showing count as the first on a new connection, so the
    // step runs again and the second row gets its N.
    DM->DMdata->Close();
    show("PP1", 2026, "POS-P");
    EXPECT_EQ(f.value("SELECT COUNT(*) FROM SystemForm WHERE ShowPrintPreview = 'N'").toInt(), 2);
}

TEST_F(DocPrintForm, NoLayoutForTheCodeClosesAtOnceWithNothingPrinted)
{
    // A print on a code that has a layout sets Printed first, so the reset by the later showing
    // can be seen.
    form(1, "POS-S", "service", "a.frf");
    layout("a.frf");
    TFrDocPrintForm& d = show("PP1", 2026, "POS-S");
    printToFile(d);
    d.BPrint->click();
    ASSERT_TRUE(d.Printed);

    // Through the callers' API, which shows it modally.
    rec.operate([this](QDialog* dlg) {
        dlg->show();
        EXPECT_TRUE(hidden(dlg)) << "closed by itself";
        return dlg->result();
    });
    // POS-P has no rows, so the call reports that nothing was printed and lists nothing.
    EXPECT_FALSE(ShowDocPrintForm("PP1", 2026, "POS-P"));
    EXPECT_EQ(FormCount, 0);
    EXPECT_FALSE(FrDocPrintForm->Printed) << "reset by the showing";
    EXPECT_TRUE(rec.texts().filter(QRegularExpression(".")).isEmpty()) << "no message";
}

TEST_F(DocPrintForm, AMissingOrOutsideLayoutIsRefusedWithNothingLoggedOrPrinted)
{
    QTemporaryDir outside;
    QFile secret(outside.filePath("secret.frf"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(kPlainLayout);
    secret.close();
    const QString relative = QDir(LayoutFolder()).relativeFilePath(secret.fileName());
    // The cases are a missing .frf, a missing .fr3, an absolute path outside the folder, a
    // relative path leading out of it and the same relative path with backslashes.
    for (const QString& name : {QString("missing.frf"), QString("missing.fr3"), secret.fileName(), relative,
                                QString(relative).replace('/', '\\')}) {
        SCOPED_TRACE(name.toStdString());
        // Clearing the table means each case lists only its own name plus a second row.
        f.exec("DELETE FROM SystemForm");
        form(1, "POS-P", "one", name);
        form(2, "POS-P", "two", "two.frf");
        TFrDocPrintForm& d = show("PP1", 2026, "POS-P");
        const QString pdf = printToFile(d, "refused.pdf");
        rec.requests.clear();
        d.BPrint->click();
        d.BDisplay->click();
        // Return on the list also tries the selected layout, which gives the third message.
        QTest::keyClick(d.SystemFormList, Qt::Key_Return);
        EXPECT_EQ(rec.texts(), (QStringList{kNoLayout, kNoLayout, kNoLayout}));
        EXPECT_FALSE(d.Printed);
        EXPECT_TRUE(d.isVisible());
        // The refused layout never creates the PDF file.
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_EQ(logs(DM->FnPrint) + logs(DM->FnPreview), 0);
        d.BExit->click();
    }
}

TEST_F(DocPrintForm, PrintClosesTheDialogWhenItListsOneLayoutAndKeepsItForTwo)
{
    // POS-P lists one layout and POS-S lists two, so a print closes the first dialog but not the
    // second.
    form(1, "POS-P", "one", "one.frf");
    form(1, "POS-S", "first", "one.frf");
    form(2, "POS-S", "second", "two.frf");
    layout("one.frf");
    layout("two.frf");

    TFrDocPrintForm& d = show(" PP26000001 ", 2026, "POS-P");
    const QString pdf = printToFile(d);
    d.BPrint->click();
    EXPECT_TRUE(d.Printed);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(logs(DM->FnPrint), 1);
    EXPECT_EQ(f.value("SELECT Remark FROM UserLog WHERE FunctionListId = 5").toString(), " PP26000001 ");
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    // The page shows the document number and the user code trimmed, while the log remark keeps the
    // spaces.
    EXPECT_EQ(d.frfReport->PageTexts(0), QStringList{"PP26000001 by ADMIN"}) << "variables trimmed";

    // Showing the dialog again resets Printed from the earlier print.
    show("PS1", 2026, "POS-S");
    EXPECT_FALSE(d.Printed);
    printToFile(d, "two.pdf");
    // The print button, Down then Return, and a double-click on the first row print three times
    // with the dialog still open, bringing the print log count to four.
    d.BPrint->click();
    QTest::keyClick(d.SystemFormList, Qt::Key_Down);
    QTest::keyClick(d.SystemFormList, Qt::Key_Return);
    const QPoint row = d.SystemFormList->visualRect(d.SystemFormList->model()->index(0, 0)).center();
    QTest::mouseDClick(d.SystemFormList->viewport(), Qt::LeftButton, {}, row);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Printed);
    EXPECT_EQ(logs(DM->FnPrint), 4);
}

TEST_F(DocPrintForm, TheCompanyNamedVekOsClosesAfterEveryPrint)
{
    form(1, "POS-P", "first", "one.frf");
    form(2, "POS-P", "second", "one.frf");
    layout("one.frf");
    // The database name is trimmed and compared without regard to case; a match closes the dialog
    // after a print even when two layouts are listed, while a longer name or another name does
    // not.
    const std::pair<const char*, bool> cases[] = {
        {"VEK_OS", true}, {" vek_os ", true}, {"Vek_Os", true}, {"VEK_OS2", false}, {"DEMO", false}};
    for (const auto& [name, closes] : cases) {
        SCOPED_TRACE(name);
        DmConfig->DatabaseName = name;
        TFrDocPrintForm& d = show("PP1", 2026, "POS-P");
        printToFile(d);
        d.BPrint->click();
        EXPECT_EQ(!d.isVisible(), closes);
        d.BExit->click();
    }
}

TEST_F(DocPrintForm, PreviewLogsFirstAndOffersPrintOnlyWhenTheLayoutSaysY)
{
    // A Y flag offers print and page setup in the preview, and a blank flag hides both.
    form(1, "POS-P", "with print", "y.frf", "Y");
    form(2, "POS-P", "without", "n.frf", " ");
    layout("y.frf");
    layout("n.frf");
    TFrDocPrintForm& d = show("PP1", 2026, "POS-P");
    for (const auto& [frf, printable] : {std::pair{"y.frf", true}, std::pair{"n.frf", false}}) {
        SCOPED_TRACE(frf);
        choose(d, frf);
        const int before = logs(DM->FnPreview);
        int logged = -1;
        bool print = false, pageSetup = false;
        rec.operate([&](QDialog* dlg) {
            auto& preview = dynamic_cast<QPrintPreviewDialog&>(*dlg);
            // Counting the log rows inside the callback, while the preview window is open, shows
            // the preview was logged before the window appeared.
            logged = logs(DM->FnPreview) - before;
            print = TfrReport::PreviewAction(preview, pbPrint)->isVisible();
            pageSetup = TfrReport::PreviewAction(preview, pbPageSetup)->isVisible();
            return int(mrCancel);
        });
        d.BDisplay->click();
        EXPECT_EQ(logged, 1) << "logged before the window opened";
        EXPECT_EQ(print, printable);
        EXPECT_EQ(pageSetup, printable);
    }
    EXPECT_FALSE(d.Printed);
    EXPECT_EQ(logs(DM->FnPrint), 0);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(DocPrintForm, AReportThatCannotBePreparedIsNeitherLoggedNorPrinted)
{
    form(1, "POS-P", "broken", "broken.frf");
    // The dataset selects a column that does not exist, so the report cannot be prepared.
    layout("broken.frf", "<layout><dataset name=\"Hd\">SELECT NoSuchColumn FROM PosHd WHERE PosNo = :DocNo</dataset>"
                         "<band type=\"summary\" height=\"5\"><text>[Hd.NoSuchColumn]</text></band></layout>");
    TFrDocPrintForm& d = show("PP1", 2026, "POS-P");
    const QString pdf = printToFile(d);
    // Calling PrintWithReport directly lets the KogError reach the test; nothing is logged or
    // written, and the dialog stays open.
    EXPECT_THROW(d.PrintWithReport(2), KogError);
    EXPECT_EQ(logs(DM->FnPrint), 0);
    EXPECT_FALSE(d.Printed);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(d.isVisible());
}

// A layout whose dataset would change the bill is refused when it is previewed;
// one that manages to write through a SELECT is stopped while it runs. The
// bill's lines stay, and the dialog previews and logs (a write) afterwards.
TEST_F(DocPrintForm, ALayoutThatWouldChangeTheBillChangesNothing)
{
    // One bill with three lines; the lines() count must stay at three after every layout.
    f.exec("INSERT INTO PosHd (PosNo, PosType, DelFlag, Printed) VALUES ('PP1', 'P', 'N', 'N')");
    const QVariant bill = f.value("SELECT MAX(Id) FROM PosHd");
    for (int line = 1; line <= 3; ++line)
        f.exec("INSERT INTO PosDt (PosHd, PosRecNo, Quantity) VALUES (:P1, :P2, 1)", {bill, line});
    const auto lines = [&] { return f.value("SELECT COUNT(*) FROM PosDt").toInt(); };
    const QString band = "<band type=\"summary\" height=\"5\"><text>[Dt.PosRecNo]</text></band></layout>";
    form(1, "POS-P", "deletes", "delete.frf");
    form(2, "POS-P", "deletes in a select", "select.frf");
    form(3, "POS-P", "plain", "plain.frf");
    // One dataset is a bare DELETE, and the other hides a DELETE inside a WITH clause that ends in
    // a SELECT.
    layout("delete.frf", "<layout><dataset name=\"Dt\">DELETE FROM PosDt</dataset>" + band);
    layout("select.frf", "<layout><dataset name=\"Dt\">WITH gone AS (DELETE FROM PosDt RETURNING PosRecNo) "
                         "SELECT PosRecNo FROM gone</dataset>" + band);
    layout("plain.frf");
    TFrDocPrintForm& d = show("PP1", 2026, "POS-P");
    for (const char* frf : {"delete.frf", "select.frf"}) {
        SCOPED_TRACE(frf);
        choose(d, frf);
        try {
            d.PrintWithReport(1);
            ADD_FAILURE() << "previewed";
        } catch (const KogError& e) {
            // The error message starts with "Layout " and the layout's file name.
            EXPECT_TRUE(e.message().startsWith(QString("Layout ") + frf)) << e.what();
        }
        EXPECT_EQ(lines(), 3);
    }
    choose(d, "plain.frf");
    const int logged = logs(DM->FnPreview);
    rec.operate([](QDialog*) { return int(mrCancel); });
    // The plain layout previews afterwards and its log row is written, so the connection still
    // accepts writes.
    d.PrintWithReport(1);
    EXPECT_EQ(logs(DM->FnPreview), logged + 1);
    EXPECT_EQ(lines(), 3);
}

TEST_F(DocPrintForm, OnlyLowerCaseFr3GoesToTheLibrary)
{
    Settings s = Settings::get();
    // With no library configured, a layout that takes the library path can only fail with a
    // message.
    s.printFormLibrary.clear();
    Settings::set(s);
    // The capitalised .FR3 name lists first and goes to the report engine; only the lower-case
    // .fr3 takes the library path.
    form(1, "POS-P", "capitals", "Bill.FR3");
    form(2, "POS-P", "library", "bill.fr3");
    layout("Bill.FR3");
    layout("bill.fr3");
    TFrDocPrintForm& d = show("PP1", 2026, "POS-P");
    printToFile(d);
    d.BPrint->click();
    EXPECT_EQ(logs(DM->FnPrint), 1) << "the report engine printed it";
    EXPECT_TRUE(d.Printed);

    d.BExit->click();
    show("PP1", 2026, "POS-P");
    choose(d, "bill.fr3");
    rec.requests.clear();
    d.BPrint->click();
    ASSERT_EQ(rec.texts().size(), 1);
    EXPECT_TRUE(rec.texts()[0].contains("No print-form library is configured")) << rec.texts()[0].toStdString();
    EXPECT_FALSE(d.Printed);
    // The failed library attempt adds no print log row.
    EXPECT_EQ(logs(DM->FnPrint), 1);
}

TEST_F(DocPrintForm, TheLibraryGetsItsArgumentsAsUtf16AndTellsWhetherItPrinted)
{
    const QString record = out.filePath("calls.txt");
    // The environment variable tells the recording library where to append one line per call.
    qputenv("KOG_PRINTFORM_RECORD", QFile::encodeName(record));
    Settings s = Settings::get();
    s.printFormLibrary = KOG_RECORDING_PRINTFORM;
    Settings::set(s);
    // This name ends in .frm yet contains a lower-case fr3, and it takes the library path.
    const QString frf = QString::fromUtf8("ใบเสร็จ_fr3.frm");
    form(1, "POS-P", "library", frf);
    layout(frf);
    DmConfig->UserCode = QString::fromUtf8(" สมชาย ");

    TFrDocPrintForm& d = show(QString::fromUtf8(" บิล 7 "), 2026, "POS-P");
    d.BDisplay->click();
    EXPECT_FALSE(d.Printed);
    d.BPrint->click();
    EXPECT_TRUE(d.Printed);
    EXPECT_TRUE(d.isVisible()) << "the library path never closes the dialog";
    // A result of 0 makes the recording library report that nothing was printed, so Printed stays
    // false for the next print.
    qputenv("KOG_PRINTFORM_RESULT", "0");
    d.BExit->click();
    show("PP2", 2026, "POS-P");
    d.BPrint->click();
    qunsetenv("KOG_PRINTFORM_RESULT");
    EXPECT_FALSE(d.Printed) << "the library printed nothing";

    QFile calls(record);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    // Each line holds the database name as given on the command line with its spaces, the layout
    // name, the trimmed user and document, then 0 for the preview or 1 for a print, and a final 1.
    EXPECT_EQ(QString::fromUtf8(calls.readAll()).split('\n', Qt::SkipEmptyParts),
              (QStringList{QString::fromUtf8(" demo |ใบเสร็จ_fr3.frm|สมชาย|บิล 7|0|1"),
                           QString::fromUtf8(" demo |ใบเสร็จ_fr3.frm|สมชาย|บิล 7|1|1"),
                           QString::fromUtf8(" demo |ใบเสร็จ_fr3.frm|สมชาย|PP2|1|1")}));
    // The library path writes no UserLog rows for either preview or print.
    EXPECT_EQ(logs(DM->FnPrint) + logs(DM->FnPreview), 0);

    // Design: the names first, then the library, which has no design entry.
    rec.requests.clear();
    // DesignForm first shows the database and layout names, then the library's error that it has
    // no design function.
    d.DesignForm();
    ASSERT_EQ(rec.texts().size(), 2);
    EXPECT_EQ(rec.texts()[0], QString::fromUtf8(" demo  -> ใบเสร็จ_fr3.frm"));
    EXPECT_TRUE(rec.texts()[1].contains("no function DllDesignForm")) << rec.texts()[1].toStdString();
    qunsetenv("KOG_PRINTFORM_RECORD");
}

TEST_F(DocPrintForm, OnlyARegisteredProcedureNamedBySpNameRuns)
{
    QStringList calls;
    // Registers an in-process procedure whose handler records the three inputs it receives, so the
    // test can see each call.
    TStoredProc::Register("PrepDocPrint",
                          {{"@No", TParamType::ptInput},
                           {"@DocYear", TParamType::ptInput},
                           {"@DocCode", TParamType::ptInput},
                           {"@NewDocNo", TParamType::ptOutput}},
                          [&](TDatabase&, TParams& p) {
                              calls << QString("%1|%2|%3").arg(p.ParamByName("@No").AsString(),
                                                             p.ParamByName("@DocYear").AsString(),
                                                             p.ParamByName("@DocCode").AsString());
                          });
    layout("one.frf");
    // The SpName values differ in spaces and case yet both reach the registered procedure;
    // @DocCode comes from the row's DocCode, and @No gets the document number untrimmed.
    form(1, "POS-P", "prepared", "one.frf", "Y", " PrepDocPrint ", "POS-P");
    form(2, "POS-P", "prepared", "one.frf", "Y", "prepdocprint", "CODE2");
    TFrDocPrintForm& d = show(" PP1 ", 2026, "POS-P");
    printToFile(d);
    d.BPrint->click();
    // Down selects the second row, so the second call carries its DocCode.
    QTest::keyClick(d.SystemFormList, Qt::Key_Down);
    d.BPrint->click();
    EXPECT_EQ(calls, (QStringList{" PP1 |2026|POS-P", " PP1 |2026|CODE2"}));
    EXPECT_EQ(logs(DM->FnPrint), 2);
    d.BExit->click();

    // Names that carry SQL text, an unregistered name and a dotted name are all refused before
    // anything runs.
    for (const char* sp : {"DROP TABLE PosHd", "PrepDocPrint; DROP TABLE PosHd", "PrepDocPrint'--", "NotRegistered",
                           "Prep.DocPrint"}) {
        SCOPED_TRACE(sp);
        f.exec("DELETE FROM SystemForm");
        form(1, "POS-P", "refused", "one.frf", "Y", sp);
        form(2, "POS-P", "other", "one.frf");
        TFrDocPrintForm& r = show("PP1", 2026, "POS-P");
        rec.requests.clear();
        r.BPrint->click();
        r.BDisplay->click();
        // Each button gives exactly one request, a message that contains the trimmed procedure
        // name.
        ASSERT_EQ(rec.requests.size(), 2u);
        EXPECT_TRUE(rec.texts()[0].contains(QString::fromUtf8(sp).trimmed())) << rec.texts()[0].toStdString();
        EXPECT_FALSE(r.Printed);
        r.BExit->click();
    }
    EXPECT_EQ(calls.size(), 2);
    EXPECT_EQ(logs(DM->FnPrint), 2);
    EXPECT_EQ(logs(DM->FnPreview), 0);
    // The table survives, so none of the refused names ran anything against the database.
    EXPECT_TRUE(DM->DMdata->TableExists("PosHd"));
}

TEST_F(DocPrintForm, F11AndThePopUpShowTheLayoutNameAndEscCloses)
{
    // No layout files are written: F11 and the menu item only show the selected layout's file
    // name.
    form(1, "POS-P", "one", "Form_One.frf");
    form(2, "POS-P", "two", "Form_Two.frf");
    TFrDocPrintForm& d = show("PP1", 2026, "POS-P");
    QTest::keyClick(d.SystemFormList, Qt::Key_Down);
    QTest::keyClick(d.SystemFormList, Qt::Key_F11);
    d.MnShowFormName->trigger();
    EXPECT_EQ(rec.texts(), (QStringList{"Form_Two.frf", "Form_Two.frf"}));
    EXPECT_EQ(d.MnShowFormName->text(), QString::fromUtf8("แสดงชื่อฟอร์ม.frf"));
    QTest::keyClick(d.SystemFormList, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    // After Esc has closed the dialog, the menu item shows nothing more.
    d.MnShowFormName->trigger();
    EXPECT_EQ(rec.texts().size(), 2) << "nothing listed after the close";
}

TEST_F(DocPrintForm, WithAutoGenGLTheVoucherFollowsEveryClose)
{
    // With AutoGenGL on, every way of closing opens the voucher as a modal dialog with the
    // dialog's number, year and code as given, spaces included.
    setAutoGenGL("Y");
    form(1, "POS-P", "one", "one.frf");
    form(1, "POS-S", "first", "one.frf");
    form(2, "POS-S", "second", "one.frf");
    layout("one.frf");
    const auto closeBy = std::vector<std::pair<const char*, std::function<void(TFrDocPrintForm&)>>>{
        {"cancel button", [](TFrDocPrintForm& d) { d.BExit->click(); }},
        {"Esc", [](TFrDocPrintForm& d) { QTest::keyClick(d.SystemFormList, Qt::Key_Escape); }},
        {"window close", [](TFrDocPrintForm& d) { d.close(); }},
    };
    for (const auto& [how, close] : closeBy) {
        SCOPED_TRACE(how);
        rec.requests.clear();
        TFrDocPrintForm& d = show(" PS1 ", 2025, "POS-S");
        close(d);
        EXPECT_FALSE(d.isVisible());
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_EQ(dialogs()[0], FrDocPrintFormGLAuto);
        EXPECT_EQ(FrDocPrintFormGLAuto->DocNo, " PS1 ");
        EXPECT_EQ(FrDocPrintFormGLAuto->DocYear, 2025);
        EXPECT_EQ(FrDocPrintFormGLAuto->PrintCode, "POS-S");
    }

    // After the print that closes a one-layout list, and at once for an empty list.
    rec.requests.clear();
    // A print on a one-layout list closes the dialog and the voucher follows; POS-M has no rows,
    // so the next showing closes at once and hidden() waits for that close.
    TFrDocPrintForm& d = show("PP1", 2026, "POS-P");
    printToFile(d);
    d.BPrint->click();
    EXPECT_EQ(dialogs().size(), 1u);
    show("PM1", 2026, "POS-M");
    EXPECT_TRUE(hidden(&d));
    ASSERT_EQ(dialogs().size(), 2u);
    EXPECT_EQ(FrDocPrintFormGLAuto->PrintCode, "POS-M");

    // Closing the voucher itself opens nothing further; without the flag nothing follows.
    rec.operate([](QDialog* v) {
        v->show();
        v->close();
        return v->result();
    });
    show("PS1", 2026, "POS-S").BExit->click();
    EXPECT_EQ(dialogs().size(), 3u);
    // With the flag off, closing the print dialog opens no voucher.
    setAutoGenGL("N");
    show("PS1", 2026, "POS-S").BExit->click();
    EXPECT_EQ(dialogs().size(), 3u);
}
