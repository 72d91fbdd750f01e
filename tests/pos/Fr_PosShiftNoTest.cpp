/*
 * Drives the shift-opening dialog, which takes a date, terminal and shift number, counts each
 * denomination in a grid and, on confirm, hands the shift's id and date over in the globals
 * ShiftId and ShiftDate. The fixture pins today to 1 March 2026 through TDBDateEdit::Today, seeds
 * Config, four denominations and four terminals, and resets both globals. Tests type into fields
 * and leave them with Tab so that the dialog's checks run, fill counts with countLines, confirm
 * with F10 or BtOk, and read the stored rows back. Later tests run two worker processes that
 * confirm the same shift at once, and change a shown shift behind the dialog's back.
 */
#include "ModalRecorder.h"
#include "Widgets.h"
#include "platform/KogError.h"
#include "platform/ui/TDBDateEdit.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBEditGrid.h"
#include "platform/ui/TKIdLookup.h"
#include "pos/Fr_POS_State.h"
#include "pos/Fr_PosShiftNo.h"
#include "pos/Fr_SearchPosMachineNo.h"
#include "schema/Schema.h"
#include "tests/core/CompanyFixture.h"

#include "tests/workers/WorkerPool.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The dialog's messages for a refused terminal and for a closed shift, compared verbatim with what
// ModalRecorder captured.
const QString kBlocked = QString::fromUtf8("เครื่องขายสดนี้ ถูกระงับการใช้งาน !!!!!");
const QString kClosed = QString::fromUtf8("กะนี้ปิดแล้ว");

// Processing events after activation lets pending focus changes settle before the test checks
// which widget has focus.
void showActive(QWidget* w)
{
    ShowActive(w);
    QApplication::processEvents();
}

struct ShiftDialogTest : ::testing::Test {
    CompanyFixture fx;
    ModalRecorder modal;
    std::unique_ptr<TFrPosShiftNo> dlg;
    // Kept so that TearDown can restore the clock hook for tests that run later.
    std::function<QDate()> oldToday = TDBDateEdit::Today;

    void SetUp() override
    {
        Schema::RegisterProcedures();
        // A fixed today makes an empty date become 01/03/2026, and makes the locked date
        // predictable.
        TDBDateEdit::Today = [] { return QDate(2026, 3, 1); };
        fx.exec("INSERT INTO Config (RunYear, LockPosDate) VALUES (2026, 'N')");
        // Out of order on purpose: the lines follow the face value, highest first.
        fx.exec("INSERT INTO Coin (Id, Description, Fraction) VALUES (1, '20 baht', 20), (2, '1,000 baht', 1000), "
                "(3, '50 satang', 0.5), (4, '500 baht', 500)");
        // POS03 is blocked, and POS04's NULL flag is refused in the same way, as one case below
        // shows.
        fx.exec("INSERT INTO PosMachineNo (Id, MachineCode, Location, Blocked) VALUES (1, 'POS01', 'Front', 'N'), "
                "(2, 'POS02', 'Door side', 'N'), (3, 'POS03', 'Back', 'Y'), (4, 'POS04', 'Store', NULL)");
        ::ShiftId = -1;
        ::ShiftDate = QDateTime();
    }
    void TearDown() override
    {
        // The dialog is destroyed first, while the fixed date hook is still in place.
        dlg.reset();
        TDBDateEdit::Today = oldToday;
    }

    void open()
    {
        // Assigning a new dialog deletes the previous one, so a test can open several in turn.
        dlg = std::make_unique<TFrPosShiftNo>();
        showActive(dlg.get());
    }
    void key(int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); }
    // Types into a field and leaves it with Tab.
    void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        // Selecting all makes the typed text replace what is shown, such as today's date.
        e->selectAll();
        QTest::keyClicks(e, text);
        key(Qt::Key_Tab);
        QApplication::processEvents();
    }
    void enterShift(const QString& machine, const QString& shift)
    {
        type(dlg->PosMachineNo, machine);
        type(dlg->PosShiftNo, shift);
    }
    // Counts typed into the grid from its first line, each followed by Enter.
    void countLines(const QStringList& counts)
    {
        QWidget* focus = QApplication::focusWidget();
        // The first key makes the grid open an editor, so focus may sit in a child of the grid
        // rather than the grid itself.
        ASSERT_TRUE(focus == dlg->DgShiftMoney || dlg->DgShiftMoney->isAncestorOf(focus)); // the grid or its editor
        for (const QString& c : counts) {
            // toLatin1 means only ASCII characters are sent, which is all the counts use.
            for (QChar ch : c) // each key to whatever has the focus
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            key(Qt::Key_Return);
        }
    }
    QStringList column(int col)
    {
        QStringList out;
        for (int r = 0; r < dlg->DgShiftMoney->model()->rowCount(); ++r)
            out << dlg->DgShiftMoney->CellText(r, col);
        return out;
    }
    QVariant db(const QString& sql) { return fx.value(sql); }
    void addOpenShift(int id, int machine, int shiftNo, const QString& closed = "N")
    {
        // Stores a shift on 1 March 2026, opened at 08:05 with a close time equal to the open
        // time, with OpenMoney 1020. Its two lines, one 1,000 note (coin 2) and one 20 (coin 1),
        // add up to that 1020. closed lets a test store a closed shift.
        fx.exec("INSERT INTO PosShiftNo (Id, ShiftDate, PosMachineNo, ShiftNo, OpenTime, OpenMoney, Closed, CloseTime, "
                "CloseMoney, SaleAmount) VALUES (:P1, :P2, :P3, :P4, :P5, 1020, :P6, :P5, 0, 0)",
                {id, CompanyFixture::at(2026, 3, 1), machine, shiftNo, CompanyFixture::at(2026, 3, 1, 8, 5), closed});
        fx.exec("INSERT INTO PosShiftMoney (PosShiftNo, Closed, Coin, Quantity, Amount) VALUES "
                "(:P1, 'N', 2, 1, 1000), (:P1, 'N', 1, 1, 20)",
                {id});
    }
};

// A date other than today's, typed before the terminal and the shift, stays
// the new shift's date though the focus comes back to the date edit.
TEST_F(ShiftDialogTest, ANewShiftOnATypedDayKeepsThatDay)
{
    open();
    // A date other than today's is entered before the terminal and the number.
    type(dlg->ShiftDate, "28/02/2026");
    enterShift("POS02", "1");
    EXPECT_EQ(dlg->ShiftDate->text(), "28/02/2026");
    countLines({"1"});
    ASSERT_TRUE(dlg->BtOk->isEnabled());
    dlg->BtOk->click();
    EXPECT_EQ(db("SELECT ShiftDate FROM PosShiftNo WHERE PosMachineNo = 2").toDateTime().date(), QDate(2026, 2, 28));
    EXPECT_EQ(::ShiftDate.date(), QDate(2026, 2, 28));
}

TEST_F(ShiftDialogTest, ANewShiftIsStoredWithItsCountedMoneyAndHandedOver)
{
    open();
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("กำหนดรอบทำงาน"));
    EXPECT_TRUE(dlg->ShiftDate->hasFocus());
    EXPECT_FALSE(dlg->BtOk->isEnabled());
    // Tab on the empty date fills in the pinned today.
    key(Qt::Key_Tab); // an empty date is today's
    EXPECT_EQ(dlg->ShiftDate->text(), "01/03/2026");
    // A lowercase code is accepted, and the terminal's location is shown.
    type(dlg->PosMachineNo, "pos01");
    EXPECT_EQ(dlg->MachineNo->text(), "Front");
    EXPECT_FALSE(dlg->DgShiftMoney->isEnabled()); // no shift number yet
    type(dlg->PosShiftNo, "1");
    EXPECT_EQ(column(0), (QStringList{"1,000 baht", "500 baht", "20 baht", "50 satang"}));
    EXPECT_EQ(column(1), (QStringList{"0", "0", "0", "0"}));
    EXPECT_TRUE(dlg->BtOk->isEnabled()); // the grid was entered
    // The empty entry only presses Return and leaves 0: 3 × 1000 + 0 × 500 + 2 × 20 + 0 × 0.5 =
    // 3040.
    countLines({"3", "", "2"});
    EXPECT_EQ(dlg->Total->text(), "3,040.00");
    EXPECT_EQ(column(2), (QStringList{"3,000.00", "0.00", "40.00", "0.00"}));
    EXPECT_EQ(dlg->DgShiftMoney->currentIndex().row(), 3);

    // Five seconds of slack on each side allow for clock steps while saving.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    key(Qt::Key_F10);
    EXPECT_EQ(dlg->result(), int(mrOk));
    EXPECT_TRUE(modal.requests.empty()) << modal.texts().join('|').toStdString();
    const int id = db("SELECT Id FROM PosShiftNo").toInt();
    EXPECT_EQ(::ShiftId, id);
    EXPECT_EQ(::ShiftDate, CompanyFixture::at(2026, 3, 1));
    TQuery row("DMDATA", {"SELECT * FROM PosShiftNo"});
    row.Open();
    EXPECT_EQ(row.RecordCount(), 1);
    EXPECT_EQ(row.FieldByName("ShiftDate").AsDateTime(), CompanyFixture::at(2026, 3, 1));
    EXPECT_EQ(row.FieldByName("PosMachineNo").AsInteger(), 1);
    EXPECT_EQ(row.FieldByName("ShiftNo").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(row.FieldByName("OpenMoney").AsFloat(), 3040);
    EXPECT_EQ(row.FieldByName("Closed").AsString(), "N");
    EXPECT_DOUBLE_EQ(row.FieldByName("CloseMoney").AsFloat(), 0);
    EXPECT_DOUBLE_EQ(row.FieldByName("SaleAmount").AsFloat(), 0);
    const QDateTime opened = row.FieldByName("OpenTime").AsDateTime();
    EXPECT_TRUE(opened >= before && opened <= QDateTime::currentDateTime().addSecs(5));
    EXPECT_LE(opened.secsTo(row.FieldByName("CloseTime").AsDateTime()), 1);
    // All four lines are stored, including the ones whose count is 0.
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosShiftMoney WHERE PosShiftNo = " + QString::number(id)).toInt(), 4);
    EXPECT_EQ(db("SELECT SUM(Amount) FROM PosShiftMoney").toDouble(), 3040);
    EXPECT_EQ(db("SELECT Quantity FROM PosShiftMoney WHERE Coin = 1").toInt(), 2);
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosShiftMoney WHERE Closed = 'N'").toInt(), 4);
    // Exactly one log entry, with FunctionListId 4, DocumentId equal to the shift id and no
    // remark.
    EXPECT_EQ(db("SELECT COUNT(*) || '|' || MAX(FunctionListId) || '|' || MAX(DocumentId) || '|' || "
                 "COALESCE(MAX(Remark), '') FROM UserLog")
                  .toString(),
              QString("1|4|%1|").arg(id));
}

TEST_F(ShiftDialogTest, AnOpenShiftEnteredAgainKeepsItsTimesAndLinesAndLogsNothing)
{
    addOpenShift(7, 1, 1);
    open();
    enterShift("POS01", "1");
    EXPECT_EQ(column(0), (QStringList{"1,000 baht", "20 baht"})); // no line for denominations added since
    EXPECT_EQ(dlg->Total->text(), "1,020.00");
    // Replaces the first line's count of 1, giving 2 × 1000 + 20 = 2020.
    countLines({"2"});
    key(Qt::Key_F10);
    EXPECT_EQ(dlg->result(), int(mrOk));
    EXPECT_EQ(::ShiftId, 7);
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosShiftNo").toInt(), 1);
    EXPECT_EQ(db("SELECT OpenMoney FROM PosShiftNo").toDouble(), 2020);
    // Confirming an existing open shift keeps its original open and close times.
    EXPECT_EQ(db("SELECT OpenTime FROM PosShiftNo").toDateTime(), CompanyFixture::at(2026, 3, 1, 8, 5));
    EXPECT_EQ(db("SELECT CloseTime FROM PosShiftNo").toDateTime(), CompanyFixture::at(2026, 3, 1, 8, 5));
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosShiftMoney").toInt(), 2);
    EXPECT_EQ(db("SELECT Amount FROM PosShiftMoney WHERE Coin = 2").toDouble(), 2000);
    EXPECT_EQ(db("SELECT COUNT(*) FROM UserLog").toInt(), 0);
}

TEST_F(ShiftDialogTest, BlockedUnknownAndClosedAreRefusedAndEmptyFieldsAreSilent)
{
    // Shift 5 on terminal 2 is stored as closed, for the last part of this test.
    addOpenShift(9, 2, 5, "Y");
    open();
    type(dlg->PosMachineNo, "POS01");
    // An empty shift number raises no message and leaves OK disabled.
    type(dlg->PosShiftNo, "");
    EXPECT_TRUE(modal.requests.empty());
    EXPECT_FALSE(dlg->BtOk->isEnabled());

    const struct {
        const char* machine;
        const char* says;
    } cases[] = {{"POS03", "blocked"}, {"NOPE", "unknown"}, {"POS04", "no flag"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        modal.requests.clear();
        open();
        enterShift(c.machine, "1");
        EXPECT_EQ(modal.texts(), QStringList{kBlocked});
        EXPECT_FALSE(dlg->BtOk->isEnabled());
        EXPECT_FALSE(dlg->DgShiftMoney->isEnabled());
    }

    modal.requests.clear();
    open();
    // Naming the closed shift shows kClosed and resets the dialog to a new record with focus on
    // the date.
    enterShift("POS02", "5");
    EXPECT_EQ(modal.texts(), QStringList{kClosed});
    QApplication::processEvents();
    EXPECT_EQ(dlg->PosMachineNo->text(), ""); // reset
    EXPECT_EQ(dlg->QPosShiftNo->UpdateStatus(), TUpdateStatus::usInserted);
    EXPECT_TRUE(dlg->ShiftDate->hasFocus());
    EXPECT_FALSE(dlg->DgShiftMoney->isEnabled());
    // F10 does nothing while OK is disabled, so the dialog stays open and no row is added.
    key(Qt::Key_F10); // OK disabled: nothing happens
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosShiftNo").toInt(), 1);
}

TEST_F(ShiftDialogTest, ALockedDateIsTodaysAndAnEmptyCoinTableGivesNoLines)
{
    // A locked date disables the date edit, so focus starts on the terminal and the shift takes
    // the pinned today.
    fx.exec("UPDATE Config SET LockPosDate = 'Y'");
    // With no denominations the grid is empty, yet OK is enabled and the shift stores OpenMoney 0.
    fx.exec("DELETE FROM Coin");
    open();
    EXPECT_FALSE(dlg->ShiftDate->isEnabled());
    EXPECT_TRUE(dlg->PosMachineNo->hasFocus());
    enterShift("POS02", "3");
    EXPECT_EQ(dlg->DgShiftMoney->model()->rowCount(), 0);
    EXPECT_EQ(dlg->Total->text(), "0.00");
    EXPECT_TRUE(dlg->BtOk->isEnabled());
    dlg->BtOk->click();
    EXPECT_EQ(dlg->result(), int(mrOk));
    EXPECT_EQ(db("SELECT ShiftDate FROM PosShiftNo").toDateTime(), CompanyFixture::at(2026, 3, 1));
    EXPECT_EQ(db("SELECT OpenMoney FROM PosShiftNo").toDouble(), 0);
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosShiftMoney").toInt(), 0);
}

TEST_F(ShiftDialogTest, AFailingSaveIsRolledBackAndCanBeRetried)
{
    open();
    enterShift("POS01", "1");
    countLines({"1"});
    // Renaming the table makes the log insert fail after the shift rows have been written, which
    // shows that those rows are rolled back.
    DM->DMdata->ExecSQL("ALTER TABLE UserLog RENAME TO UserLogAway"); // the log entry will fail
    EXPECT_THROW(dlg->BtOkClick(nullptr), KogError);
    EXPECT_FALSE(DM->DMdata->InTransaction());
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosShiftNo").toInt(), 0);
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosShiftMoney").toInt(), 0);
    EXPECT_EQ(::ShiftId, -1); // nothing handed over
    EXPECT_TRUE(dlg->isVisible());
    // The dataset stays in edit, so the same entries can be confirmed again.
    EXPECT_EQ(dlg->QPosShiftNo->State(), TDataSetState::dsEdit);

    // With the table restored, the retry stores the single count of 1,000 and all four lines.
    DM->DMdata->ExecSQL("ALTER TABLE UserLogAway RENAME TO UserLog");
    dlg->BtOkClick(nullptr);
    EXPECT_EQ(dlg->result(), int(mrOk));
    const int id = db("SELECT Id FROM PosShiftNo").toInt();
    EXPECT_EQ(::ShiftId, id);
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosShiftMoney WHERE PosShiftNo = " + QString::number(id)).toInt(), 4);
    EXPECT_EQ(db("SELECT OpenMoney FROM PosShiftNo").toDouble(), 1000);
    EXPECT_EQ(db("SELECT COUNT(*) FROM UserLog").toInt(), 1);
}

TEST_F(ShiftDialogTest, ANewTripleAfterAnOpenShiftStartsABlankShift)
{
    addOpenShift(7, 1, 1);
    open();
    enterShift("POS01", "1");
    EXPECT_EQ(dlg->Total->text(), "1,020.00");
    // Changing the number while shift 1 is shown starts a new record with zero counts, leaving
    // shift 7 as stored.
    type(dlg->PosShiftNo, "2");
    EXPECT_EQ(dlg->QPosShiftNo->UpdateStatus(), TUpdateStatus::usInserted);
    EXPECT_EQ(column(1), (QStringList{"0", "0", "0", "0"}));
    countLines({"1"});
    key(Qt::Key_F10);
    EXPECT_EQ(dlg->result(), int(mrOk));
    EXPECT_NE(::ShiftId, 7);
    // section keeps the text before the first dot, dropping any fraction that a real OpenMoney
    // adds: "1|1020.0" becomes "1|1020".
    EXPECT_EQ(db("SELECT ShiftNo || '|' || OpenMoney FROM PosShiftNo WHERE Id = 7").toString().section('.', 0, 0),
              "1|1020");
    EXPECT_EQ(db("SELECT ShiftNo FROM PosShiftNo WHERE Id <> 7").toInt(), 2);
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosShiftMoney WHERE PosShiftNo = 7").toInt(), 2);
}

TEST_F(ShiftDialogTest, CountsAreWholeAndNeverNegativeAndOnlyCountsAreTyped)
{
    open();
    enterShift("POS01", "1");
    // "-3" is taken as 3 and "two" leaves 0, so only digits reach the count.
    countLines({"-3", "two"}); // neither the minus nor letters are taken
    EXPECT_EQ(column(1).at(0), "3");
    EXPECT_EQ(column(1).at(1), "0");
    auto* grid = dlg->DgShiftMoney;
    // Moving to another column sends the cursor back to the count column.
    QTest::keyClick(grid, Qt::Key_Left); // another column leads back to the count
    EXPECT_EQ(grid->currentIndex().column(), grid->ColumnOfField("Quantity"));
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    // Moving down past the last line and pressing Insert both leave four lines, so the grid never
    // adds one.
    QTest::keyClick(grid, Qt::Key_Down); // past the last line: no new line
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(dlg->QPosShiftMoney->RecordCount(), 4);
    // Only the first count, 3, remains: 3 × 1000 = 3000.
    EXPECT_EQ(dlg->Total->text(), "3,000.00");

    // A count typed away is no notes, not an empty line.
    dlg->QPosShiftMoney->First();
    // Clearing the count and pressing Return stores 0, and the total falls to 0.00.
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    EXPECT_EQ(column(1).at(0), "0");
    EXPECT_EQ(dlg->Total->text(), "0.00");
}

TEST_F(ShiftDialogTest, EscCancelsAndHandsNothingOver)
{
    open();
    enterShift("POS01", "1");
    dlg->ShiftDate->setFocus();
    // Esc from a field outside the grid cancels the dialog and hands nothing over.
    key(Qt::Key_Escape);
    EXPECT_EQ(dlg->result(), int(mrCancel));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(::ShiftId, -1);
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosShiftNo").toInt(), 0);
}

TEST_F(ShiftDialogTest, InTheGridEscFirstDropsTheCountBeingTypedAndTabLeavesIt)
{
    open();
    enterShift("POS01", "1");
    QTest::keyClick(QApplication::focusWidget(), '5');
    // The first Esc only drops the 5 being typed; the count goes back to 0 and the dialog stays
    // open.
    key(Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->QuantityEditor->text(), "0");
    key(Qt::Key_Tab);
    EXPECT_TRUE(dlg->BtOk->hasFocus());
    dlg->DgShiftMoney->setFocus();
    // With no count being typed, Esc in the grid cancels the dialog.
    key(Qt::Key_Escape);
    EXPECT_EQ(dlg->result(), int(mrCancel));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(::ShiftId, -1);
}

TEST_F(ShiftDialogTest, TheTerminalSearchIsKeptAndFillsTheTerminalCode)
{
    open();
    modal.operate([](QDialog* d) {
        auto* s = static_cast<TFrSearchMachineNo*>(d);
        showActive(s);
        QTest::keyClicks(s->Location, "door");
        QTest::keyClick(s->Location, Qt::Key_Return);
        QTest::keyClick(s->DgMachine, Qt::Key_Return);
        return s->result();
    });
    dlg->PosShiftNo->setFocus();
    key(Qt::Key_F5);
    showActive(dlg.get());
    EXPECT_EQ(modal.requests.at(0).caption, QString::fromUtf8("ค้นหา กำหนดรอบทำงาน"));
    EXPECT_EQ(dlg->PosMachineNo->text(), "POS02");
    EXPECT_TRUE(dlg->PosMachineNo->hasFocus());
    // The search dialog outlives the search and is only released, with the global pointer cleared,
    // when the shift dialog is destroyed.
    ASSERT_NE(FrSearchMachineNo, nullptr);
    dlg.reset();
    EXPECT_EQ(FrSearchMachineNo, nullptr);
}

// Two terminal processes have both checked the same new shift and confirm it
// at the same moment: one stores it, the other is told and shown that shift.
TEST_F(ShiftDialogTest, TwoTerminalsConfirmingTheSameNewShiftEndWithOneShift)
{
    QTemporaryDir dir;
    // The file is created later as a start signal that both workers wait for.
    const QString go = dir.filePath("go");
    const Settings& s = fx.dbs.server.settings();
    std::vector<std::unique_ptr<QProcess>> terminals;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(workerEnvironment(s.engine, s.dataDir, s.dbUser, s.dbPassword));
        // Each worker gets the server, the company, terminal POS01, shift 1, the date and the
        // signal file.
        p->start(KOG_SHIFT_WORKER, {fx.dbs.server.serverName(), "DEMO", "POS01", "1", "2026-03-01", go});
        terminals.push_back(std::move(p));
    }
    QStringList outs(2);
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer t;
        t.start();
        // Each worker prints READY once it has checked the new shift; the test waits up to 30
        // seconds.
        while (!outs[i].contains("READY") && t.elapsed() < 30000) {
            terminals[i]->waitForReadyRead(100);
            outs[i] += QString::fromUtf8(terminals[i]->readAllStandardOutput());
        }
        ASSERT_TRUE(outs[i].contains("READY")) << terminals[i]->readAllStandardError().toStdString();
    }
    // Creating the file releases both workers together, so their confirmations race.
    QFile(go).open(QIODevice::WriteOnly);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(terminals[i]->waitForFinished(60000));
        outs[i] += QString::fromUtf8(terminals[i]->readAllStandardOutput());
        EXPECT_EQ(terminals[i]->exitCode(), 0) << terminals[i]->readAllStandardError().toStdString();
        EXPECT_FALSE(outs[i].contains("ERROR")) << outs[i].toStdString();
    }
    ASSERT_EQ(db("SELECT COUNT(*) FROM PosShiftNo").toInt(), 1);
    const int id = db("SELECT Id FROM PosShiftNo").toInt();
    const QString stored = QString("RESULT 1 %1").arg(id);
    // The winner is the worker that printed "RESULT 1" with the stored id; the other must report
    // the message and "RESULT 0 0".
    const int winner = outs[0].contains(stored) ? 0 : 1;
    EXPECT_TRUE(outs[winner].contains(stored)) << outs[0].toStdString() << outs[1].toStdString();
    EXPECT_TRUE(outs[1 - winner].contains("MSG This shift has just been opened on another terminal"))
        << outs[1 - winner].toStdString();
    EXPECT_TRUE(outs[1 - winner].contains("RESULT 0 0")) << outs[1 - winner].toStdString();
    // Only the winner's four lines and one log entry are stored.
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosShiftMoney").toInt(), 4);
    EXPECT_EQ(db("SELECT COUNT(*) FROM PosShiftMoney WHERE PosShiftNo = " + QString::number(id)).toInt(), 4);
    EXPECT_EQ(db("SELECT COUNT(*) FROM UserLog").toInt(), 1);
}

// F10 right after a date, terminal or number was edited (the field not left):
// the edit is checked as leaving the field checks it, the shift it names is
// shown to be counted, and the open shift shown before keeps its key and count.
TEST_F(ShiftDialogTest, F10AfterAnEditedDateTerminalOrNumberShowsThatShiftAndNeverRekeysTheOneShown)
{
    enum Field { Date, Terminal, Number };
    const struct {
        const char* name;
        Field field;
        const char* typed;
        QStringList messages;
        // The test's own comment marks an empty total as refused, and confirms as the shift stored
        // at the end.
        const char* total;    // shown for the shift the edit names; "" refused
        const char* confirms; // date|terminal id|number of the shift stored at the end
    } cases[] = {
        {"number of no shift", Number, "2", {}, "0.00", "2026-03-01|1|2"},
        {"number of another open shift", Number, "3", {}, "1,020.00", "2026-03-01|1|3"},
        {"date", Date, "28/02/2026", {}, "0.00", "2026-02-28|1|1"},
        {"terminal", Terminal, "POS02", {}, "0.00", "2026-03-01|2|1"},
        {"blocked terminal", Terminal, "POS03", {kBlocked}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fx.exec("DELETE FROM PosShiftMoney");
        fx.exec("DELETE FROM PosShiftNo");
        // Two open shifts on terminal 1, numbers 1 and 3, both with 1020.
        addOpenShift(7, 1, 1);
        addOpenShift(8, 1, 3);
        open();
        enterShift("POS01", "1");
        // Shift 1 is shown and its first count changed to 2, which must not be written to it.
        countLines({"2"});
        ASSERT_TRUE(dlg->BtOk->isEnabled());
        modal.requests.clear();

        QLineEdit* const edits[] = {dlg->ShiftDate, dlg->PosMachineNo, dlg->PosShiftNo};
        QLineEdit* e = edits[c.field];
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, c.typed);
        // F10 is pressed with focus still in the edited field, so the dialog must check the edit
        // itself.
        key(Qt::Key_F10);
        QApplication::processEvents();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(modal.texts(), c.messages);
        const QString shownBefore =
            "SELECT ShiftNo || '|' || PosMachineNo || '|' || CAST(OpenMoney AS INTEGER) FROM PosShiftNo WHERE Id = 7";
        // Shift 7 keeps its number, terminal and 1020 whatever the edit named.
        EXPECT_EQ(db(shownBefore).toString(), "1|1|1020");
        EXPECT_EQ(db("SELECT ShiftDate FROM PosShiftNo WHERE Id = 7").toDateTime(), CompanyFixture::at(2026, 3, 1));
        if (QString(c.total).isEmpty()) {
            EXPECT_FALSE(dlg->BtOk->isEnabled());
            EXPECT_EQ(::ShiftId, -1);
            continue;
        }
        EXPECT_EQ(dlg->Total->text(), c.total);
        // One note on the first line, then a confirm of the shift the edit named; shift 3 shows
        // its own 1,020.00.
        countLines({"1"});
        key(Qt::Key_F10);
        ASSERT_EQ(dlg->result(), int(mrOk));
        // ShiftId is used to find the row that was stored.
        const QVariant date = db("SELECT ShiftDate FROM PosShiftNo WHERE Id = " + QString::number(::ShiftId));
        const QString stored = date.toDateTime().date().toString(Qt::ISODate) + '|'
                               + db("SELECT PosMachineNo || '|' || ShiftNo FROM PosShiftNo WHERE Id = "
                                    + QString::number(::ShiftId))
                                     .toString();
        EXPECT_EQ(stored, c.confirms);
        EXPECT_EQ(db(shownBefore).toString(), "1|1|1020");
        ::ShiftId = -1;
    }
}

// Confirming an open shift that another terminal has counted again or closed
// since it was shown writes nothing: the cashier is told and sees it as stored.
TEST_F(ShiftDialogTest, AnOpenShiftChangedElsewhereSinceItWasShownIsNotOverwritten)
{
    const QString changed = QString::fromUtf8("กะนี้ถูกแก้ไขจากเครื่องอื่นแล้ว ระบบแสดงกะนี้ให้ใหม่ "
                                              "กรุณาตรวจนับเงินแล้วกด OK อีกครั้ง");
    // Thai is on so that the messages match the Thai texts above.
    DmConfig->ThaiLanguage = true;
    const struct {
        const char* name;
        QStringList sql;
        QStringList messages;
        const char* total; // shown again; "" the dialog starts over
    } cases[] = {
        {"counted again",
         {"UPDATE PosShiftMoney SET Quantity = 3, Amount = 3000 WHERE PosShiftNo = 7 AND Coin = 2",
          "UPDATE PosShiftNo SET OpenMoney = 3020 WHERE Id = 7"},
         {changed},
         "3,020.00"},
        {"closed", {"UPDATE PosShiftNo SET Closed = 'Y' WHERE Id = 7"}, {changed, kClosed}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fx.exec("DELETE FROM PosShiftMoney");
        fx.exec("DELETE FROM PosShiftNo");
        addOpenShift(7, 1, 1);
        open();
        enterShift("POS01", "1");
        // A count of 5 that must never be stored, since the shift changes before the confirm.
        countLines({"5"});
        // Changes the shown shift as another terminal would, after it was shown and before F10.
        for (const QString& sql : c.sql)
            fx.exec(sql);
        modal.requests.clear();
        key(Qt::Key_F10);
        QApplication::processEvents();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(modal.texts(), c.messages);
        EXPECT_FALSE(DM->DMdata->InTransaction());
        EXPECT_EQ(::ShiftId, -1);
        // No line holds the 5, so nothing from this dialog was written.
        EXPECT_EQ(db("SELECT COUNT(*) FROM PosShiftMoney WHERE Quantity = 5").toInt(), 0);
        if (QString(c.total).isEmpty()) {
            EXPECT_EQ(dlg->PosMachineNo->text(), ""); // reset
            continue;
        }
        EXPECT_EQ(dlg->Total->text(), c.total);
        // Counted again on the shift as shown anew: 4 × 1000 + 20 = 4020.
        countLines({"4"});
        key(Qt::Key_F10);
        EXPECT_EQ(dlg->result(), int(mrOk));
        EXPECT_EQ(::ShiftId, 7);
        EXPECT_EQ(db("SELECT CAST(OpenMoney AS INTEGER) FROM PosShiftNo WHERE Id = 7").toInt(), 4020);
        ::ShiftId = -1;
    }
}

} // namespace
