/*
 * Drives the terminal setup form with simulated keys and clicks against a company database from
 * CompanyFixture, while ModalRecorder answers and records every message box. SetUp turns all
 * rights on, sets the confirmation texts and caption, then builds and activates the form, so each
 * test starts on an empty, focused code edit. Tests start or load a terminal with leaveCode, then
 * press F10 to save, F8 to delete, F5 to search or Ctrl+X to exit, and check both the widgets and
 * the rows read back through db. The serial tests point a terminal's ports at a PseudoTerminal and
 * compare the bytes and line rate it received. DisplayLineBytes is also tested on its own.
 */
#include "ModalRecorder.h"
#include "PseudoTerminal.h"
#include "Widgets.h"
#include "lookups/Fa_GetSalesman.h"
#include "lookups/Fa_GetWarehouse.h"
#include "platform/KogError.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TDBEdit.h"
#include "pos/Fr_PosMachineNo.h"
#include "pos/Fr_SearchPosMachineNo.h"
#include "schema/Schema.h"
#include "tests/core/CompanyFixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct TerminalFormTest : ::testing::Test {
    // Declared before form, so members are destroyed in reverse order: the form goes first, while
    // the database it uses still exists.
    CompanyFixture fx;
    ModalRecorder modal;
    std::unique_ptr<TFrPosMachineNo> form;

    void SetUp() override
    {
        Schema::RegisterProcedures();
        DmConfig->ThaiLanguage = false; // the supervisor here reads English
        // All three rights start on, so saves and deletes get through unless a test turns one off,
        // as the rights test does for one case at a time.
        DmConfig->RightAdd = DmConfig->RightModify = DmConfig->RightDelete = true;
        // modal.texts() is compared against these exact strings, so changing them here changes
        // what the tests expect.
        DmConfig->MsgSave = "Save Data ?";
        DmConfig->MsgDelete = "Delete Data ?";
        DmConfig->MsgExit = "Exit Program ?";
        DmConfig->MenuCaption = "Terminals";
        form = std::make_unique<TFrPosMachineNo>();
        // Makes the form the active window so that focus checks and key clicks reach its widgets.
        ShowActive(form.get());
    }

    // Writes the row directly, not through the form: Location becomes "Counter " plus the code,
    // Blocked is 'N' and Salesman is NULL. baud is a QVariant so that a test can store NULL or 0.
    // The two display lines are fixed because the display test expects exactly those bytes.
    void addTerminal(int id, const QString& code, const QString& drawer = "", const QVariant& baud = 9600,
                     const QString& display = "", const QVariant& displayBaud = 9600)
    {
        fx.exec("INSERT INTO PosMachineNo (Id, MachineCode, Location, Blocked, CashDrawer, BaudRate, "
                "PosDisplayHello1, PosDisplayHello2, PosDisplayComport, PosDisplayBaudRate, Salesman) "
                "VALUES (:P1, :P2, :P3, 'N', :P4, :P5, :P6, :P7, :P8, :P9, NULL)",
                {id, code, "Counter " + code, drawer, baud, QString::fromUtf8("ยินดีต้อนรับ"), "Thank you", display,
                 displayBaud});
    }
    // Types a code and leaves the code edit, which loads or starts the terminal.
    void leaveCode(const QString& code)
    {
        // Focus comes first so the typed keys land in the code edit, and the Tab then moves focus
        // away, which runs the form's load-or-start step.
        form->Code->setFocus();
        QTest::keyClicks(form->Code, code);
        QTest::keyClick(form->Code, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // Keys go to whatever widget has focus, so a test follows the form's own focus moves instead
    // of naming a widget.
    void key(int k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m); }
    QVariant db(const QString& sql) { return fx.value(sql); }
};

TEST_F(TerminalFormTest, ANewTerminalGetsItsDefaultsAndIsSavedWithATrimmedCode)
{
    EXPECT_EQ(form->windowTitle(), "Terminals");
    EXPECT_TRUE(form->Code->hasFocus());
    EXPECT_FALSE(form->AcSave->isEnabled());
    EXPECT_FALSE(form->AcDel->isEnabled());

    // Lowercase with a trailing space: the saved row reads "POS09", so the code is trimmed and
    // upper-cased before it is stored.
    leaveCode("pos09 ");
    EXPECT_TRUE(form->IsNewMachine);
    EXPECT_EQ(form->BaudRate->text(), "9600");
    EXPECT_FALSE(form->Blocked->isChecked());
    EXPECT_TRUE(form->AcSave->isEnabled());
    EXPECT_FALSE(form->AcDel->isEnabled());
    EXPECT_FALSE(form->Code->isEnabled());
    EXPECT_TRUE(form->Location->hasFocus());
    TypeText(form->Location, QString::fromUtf8("หน้าร้าน"));
    form->CashDrawer->setFocus();
    // Selecting all first makes the typed port replace whatever the drawer combo showed, not add
    // to it.
    form->CashDrawer->lineEdit()->selectAll();
    QTest::keyClicks(form->CashDrawer->lineEdit(), "com3:");

    // The answer is queued before F10 and is given to the next confirmation, here the save
    // question.
    modal.answer(mrNo);
    key(Qt::Key_F10);
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosMachineNo").toInt(), 0);
    EXPECT_EQ(form->Location->text(), QString::fromUtf8("หน้าร้าน")); // No keeps the edits

    modal.answer(mrYes);
    key(Qt::Key_F10);
    EXPECT_EQ(modal.texts(), (QStringList{"Save Data ?", "Save Data ?"}));
    EXPECT_EQ(db("SELECT MachineCode || '|' || Location || '|' || Blocked || '|' || CashDrawer FROM PosMachineNo")
                  .toString(),
              QString::fromUtf8("POS09|หน้าร้าน|N|COM3:"));
    EXPECT_EQ(db("SELECT BaudRate + 1 FROM PosMachineNo").toInt(), 9601); // stored as a number
    // A display rate the user never entered stays NULL, although a new terminal's drawer rate
    // shows 9600.
    EXPECT_TRUE(db("SELECT PosDisplayBaudRate FROM PosMachineNo").isNull());
    // Back to a blank terminal.
    EXPECT_TRUE(form->Code->isEnabled());
    EXPECT_EQ(form->Code->text(), "");
    EXPECT_FALSE(form->AcSave->isEnabled());
}

TEST_F(TerminalFormTest, ALoadedTerminalIsEditedBlockedAndDeleted)
{
    addTerminal(5, "POS05");
    fx.exec("INSERT INTO Salesman (Id, Code, Name, Status) VALUES (3, 'S03', 'Somsri', 'Y')");
    // The salesman is linked by SQL because the form only displays it, as the next checks show.
    fx.exec("UPDATE PosMachineNo SET Salesman = 3");
    leaveCode("POS05");
    EXPECT_FALSE(form->IsNewMachine);
    EXPECT_EQ(form->Location->text(), "Counter POS05");
    EXPECT_EQ(form->FaGetSalesman1->Salesman->text(), "S03"); // shown, not editable
    EXPECT_FALSE(form->FaGetSalesman1->Salesman->isEnabled());
    EXPECT_FALSE(form->FaGetSalesman1->BtSearchSalesman->isEnabled());
    EXPECT_TRUE(form->AcDel->isEnabled());

    form->Location->selectAll();
    QTest::keyClicks(form->Location, "By the door");
    // Blocked starts unchecked for this row, so one click stores 'Y'.
    form->Blocked->click();
    modal.answer(mrYes);
    key(Qt::Key_F10);
    EXPECT_EQ(db("SELECT Location || '|' || Blocked FROM PosMachineNo WHERE Id = 5").toString(), "By the door|Y");
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosMachineNo").toInt(), 1);

    // Loading the terminal again shows the stored flag, which confirms that the save wrote it.
    leaveCode("POS05");
    EXPECT_TRUE(form->Blocked->isChecked());
    modal.answer(mrYes);
    key(Qt::Key_F8);
    EXPECT_EQ(modal.texts().last(), "Delete Data ?");
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosMachineNo").toInt(), 0);
    EXPECT_TRUE(form->Code->isEnabled());

    // Ctrl+X asks; leaving closes the company database.
    modal.answer(mrNo);
    QTest::keyClick(form->Code, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(form->isVisible());
    modal.answer(mrYes);
    QTest::keyClick(form->Code, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(modal.texts().mid(modal.texts().size() - 2), (QStringList{"Exit Program ?", "Exit Program ?"}));
    EXPECT_FALSE(form->isVisible());
    // Leaving the form also closes the company connection.
    EXPECT_FALSE(DM->DMdata->Connected());
}

TEST_F(TerminalFormTest, RightsAreCheckedWhenSavingAndDeleting)
{
    addTerminal(1, "POS01");
    // Each case turns off one right, tries the action on a changed location and expects only the
    // refusal, with the table and its one row unchanged. POS07 does not exist, so its save is an
    // add; POS01 does exist, so its save is a modify.
    const struct {
        const char* code;
        bool* right;
        int key;
        const char* says;
    } cases[] = {
        {"POS07", &DmConfig->RightAdd, Qt::Key_F10, "You have no right to add data."},
        {"POS01", &DmConfig->RightModify, Qt::Key_F10, "You have no right to modify data."},
        {"POS01", &DmConfig->RightDelete, Qt::Key_F8, "You have no right to delete data."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        *c.right = false;
        // Resets the form to an empty code edit so that each case starts from scratch.
        form->AcNewExecute(nullptr);
        leaveCode(c.code);
        form->Location->setFocus();
        QTest::keyClicks(form->Location, " changed");
        // Clears earlier messages so that only the ones raised by this key are compared.
        modal.requests.clear();
        key(c.key);
        EXPECT_EQ(modal.texts(), QStringList{c.says}); // no confirmation asked
        EXPECT_EQ(db("SELECT COUNT(*) FROM PosMachineNo").toInt(), 1);
        EXPECT_EQ(db("SELECT Location FROM PosMachineNo").toString(), "Counter POS01");
        *c.right = true;
    }
}

TEST_F(TerminalFormTest, ADuplicateCodeAndATerminalWithShiftsAreRefused)
{
    leaveCode("POS05");
    // The row appears after the form has already treated POS05 as new, so the duplicate is only
    // found when saving.
    addTerminal(5, "POS05"); // another supervisor saved the same code meanwhile
    key(Qt::Key_F10);
    EXPECT_EQ(modal.texts(), QStringList{"Cashier No POS05 already exists."});
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosMachineNo").toInt(), 1);
    EXPECT_TRUE(form->AcSave->isEnabled()); // the form keeps the new terminal

    // A shift that refers to terminal 5 is enough to refuse the delete.
    fx.exec("INSERT INTO PosShiftNo (ShiftDate, PosMachineNo, ShiftNo, Closed) VALUES (:P1, 5, 1, 'N')",
            {CompanyFixture::at(2026, 3, 1)});
    form->AcNewExecute(nullptr);
    leaveCode("POS05");
    modal.requests.clear();
    key(Qt::Key_F8);
    EXPECT_EQ(modal.texts(), QStringList{"This cashier has shifts and cannot be deleted; block it instead."});
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosMachineNo").toInt(), 1);
}

TEST_F(TerminalFormTest, TheSearchHandsTheChosenCodeToTheCodeEdit)
{
    addTerminal(1, "POS01");
    addTerminal(2, "POS02");
    fx.exec("UPDATE PosMachineNo SET Location = 'Door side' WHERE Id = 2");
    // Runs when the search dialog is opened modally. "door" matches only POS02's "Door side",
    // whatever the case, so one row remains, and Return on the grid picks it.
    modal.operate([](QDialog* d) {
        auto* dlg = static_cast<TFrSearchMachineNo*>(d);
        ShowActive(dlg);
        EXPECT_FALSE(dlg->QMachine->Active());
        QTest::keyClicks(dlg->Location, "door");
        QTest::keyClick(dlg->Location, Qt::Key_Return);
        EXPECT_EQ(dlg->QMachine->RecordCount(), 1);
        QTest::keyClick(dlg->DgMachine, Qt::Key_Return);
        return dlg->result();
    });
    form->Code->setFocus();
    key(Qt::Key_F5);
    // Makes the form active again after the search dialog has closed.
    ShowActive(form.get());
    EXPECT_EQ(modal.requests.at(0).caption, QString("Search Terminals"));
    EXPECT_EQ(form->Code->text(), "POS02");
    EXPECT_TRUE(form->Code->hasFocus());
    // Leaving the code edit loads POS02, which proves the search set the code and not just the
    // text.
    key(Qt::Key_Tab);
    EXPECT_EQ(form->Location->text(), "Door side");
}

TEST_F(TerminalFormTest, ClickingTheToolBarSwitchesTheLanguageOfTheProgram)
{
    DmConfig->ThaiLanguage = false;
    // Applies the English captions first, so the click below has a known language to switch from.
    form->RefreshScreen();
    EXPECT_EQ(form->LbPrinterName->text(), "Priter Name");
    // The click lands 5 pixels from the toolbar's right edge, which the test expects to toggle the
    // language.
    QTest::mouseClick(form->ToolBar1, Qt::LeftButton, {}, QPoint(form->ToolBar1->width() - 5, 10));
    EXPECT_TRUE(DmConfig->ThaiLanguage);
    EXPECT_EQ(form->LbCode->text(), QString::fromUtf8("รหัสเครื่องขายสด"));
    EXPECT_EQ(form->FaGetWarehouse1->Label1->text(), QString::fromUtf8("คลังสินค้า"));
}

TEST_F(TerminalFormTest, TheDrawerTestSendsCaretGAtTheStoredRateOr9600)
{
    PseudoTerminal pty;
    const struct {
        QVariant stored;
        int line;
    } cases[] = {{QVariant(), 9600}, {0, 9600}, {4800, 4800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // Emptied for each case so that id 1 can be inserted again with the next rate.
        fx.exec("DELETE FROM PosMachineNo");
        addTerminal(1, "POS01", pty.path(), c.stored);
        form->AcNewExecute(nullptr);
        leaveCode("POS01");
        form->BTest->click();
        // The drawer receives exactly these two bytes, with nothing before or after them.
        EXPECT_EQ(pty.readAll(), QByteArray("\x5E\x47"));
        EXPECT_EQ(pty.baudRate(), c.line);
    }
    // No message box was shown, so every drawer test passed without complaint.
    EXPECT_TRUE(modal.requests.empty());
}

TEST_F(TerminalFormTest, TheDisplayTestResetsAndWritesBothLinesAs20Bytes)
{
    PseudoTerminal pty;
    // The drawer port is left empty; only the display uses the pseudo terminal, at 19200.
    addTerminal(1, "POS01", "", 9600, pty.path(), 19200);
    leaveCode("POS01");
    form->Dtest->click();
    const QByteArray hello = QByteArray::fromHex("C2D4B9B4D5B5E9CDB9C3D1BA"); // ยินดีต้อนรับ: marks are bytes too
    // Expected stream: a fixed control prefix, the first line as 12 bytes plus 8 spaces, a
    // two-byte separator, then "Thank you" as 9 bytes plus 11 spaces. Both lines are 20 bytes, and
    // hex is compared so that a failure shows the bytes.
    EXPECT_EQ(pty.readAll().toHex(' '), (QByteArray("\x04\x01\x4D\x31\x17\x1B\x40\x0B") + hello + QByteArray(8, ' ')
                                         + QByteArray("\x0B\x0A") + "Thank you" + QByteArray(11, ' '))
                                            .toHex(' '));
    EXPECT_EQ(pty.baudRate(), 19200);
    EXPECT_TRUE(modal.requests.empty());
}

// Each line is cut or padded to exactly 20 bytes. For example, 25 letters keep their first 20; six
// Thai characters, marks included, take 6 bytes, so only 14 of the 16 x's fit.
TEST(DisplayLineBytes, CutOrPaddedTo20BytesOfTheThaiCode)
{
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"", QByteArray(20, ' ')},
        {"WELCOME", "WELCOME" + QByteArray(13, ' ')},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST"},
        {QString::fromUtf8("ที่นี่") + QString(16, 'x'), QByteArray::fromHex("B7D5E8B9D5E8") + QByteArray(14, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(DisplayLineBytes(c.text), c.bytes);
    }
}

TEST_F(TerminalFormTest, APortThatFailsIsReportedByName)
{
    // No drawer port and a display path that cannot be opened: each failure is reported with its
    // cause, and the display message names its port.
    addTerminal(1, "POS01", "", QVariant(), "/dev/kogpos-no-display", 9600);
    leaveCode("POS01");
    form->BTest->click();
    form->Dtest->click();
    EXPECT_EQ(modal.texts(),
              (QStringList{"Cash drawer test failed.\nNo serial port is given.",
                           "Customer display test failed.\nSerial port /dev/kogpos-no-display cannot be opened: "
                           "No such file or directory."}));
}

} // namespace
