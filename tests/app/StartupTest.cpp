/*
 * KogPosMain is driven in-process with command-line arguments over demo databases, while a
 * ModalRecorder catches every dialog and message. Each test checks, through StartupTrace, which
 * start-up stages were reached, which forms exist and what the configuration holds. The arguments
 * are, in order, menu id, user id, database name, a fourth value, program mode and date. One test
 * instead runs the built program as its own process to check exit codes and standard error.
 */
#include "DemoDatabases.h"
#include "ModalRecorder.h"
#include "app/KogPos.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "core/U_Logo.h"
#include "pos/Fr_CancelPOS.h"
#include "pos/Fr_POS.h"
#include "pos/Fr_PosMachineNo.h"
#include "pos/Fr_PosShiftNo.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QProcess>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

struct StartCase {
    QStringList params;
    int exitCode;
    bool splash;
    // This flag says whether start-up reached the rights check; modeSwitch says whether it went on
    // past that check to the mode switch.
    bool rightsChecked;
    bool modeSwitch;
    const char* message; // expected message, "" for none
    const char* posType = ""; // the sale form's kind, "" when no sale form is made
    // This is the AllowZeroPrice expected on the sale form; it is checked only when posType is
    // set.
    bool allowZeroPrice = false;
};

class Startup : public ::testing::Test {
protected:
    // Shutting down in TearDown clears the globals even when a failed assertion ends a test early.
    void TearDown() override { KogPosShutdown(); }

    int start(const QStringList& params, StartupTrace& trace)
    {
        return KogPosMain(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                          QStringList{"kogpos"} + params, &trace, false);
    }

    DemoDatabases demo;
    ModalRecorder modal;
};

TEST_F(Startup, CommandLineCases)
{
    // Modes 1 and 22 give kind "P", 11 gives "S" and 21 gives "M". A yyyy-mm-dd date or a missing
    // date ends with code 1. User 13 on menu 11 passes the rights check but never reaches the mode
    // switch. An unknown database name fails only after the rights check.
    const StartCase cases[] = {
        {{}, 0, false, false, false, ""},
        {{"7", "12", "DEMO", "x", "1", "31/12/2025"}, 0, true, true, true, "", "P", true},
        {{"7", "12", "demo ", "x", "1", "1/2/2026"}, 0, true, true, true, "", "P", true}, // blanks after the name
        {{"8", "12", "DEMO", "x", "22", "31/12/2025"}, 0, true, true, true, "", "P", false},
        {{"9", "12", "DEMO", "x", "11", "1/2/2026"}, 0, true, true, true, "", "S", false},
        {{"10", "12", "demo", "x", "21", "31/12/2025"}, 0, true, true, true, "", "M", false},
        {{"7", "12", "DEMO", "x", "6", "31/12/2025"}, 0, true, true, true, ""},
        {{"7", "12", "DEMO", "x", "0", "31/12/2025"}, 0, true, true, true, ""},
        {{"7", "12", "DEMO", "x", "-1", "31/12/2025"}, 0, true, true, true, ""},
        {{"7", "12", "DEMO", "x", "1", "2025-12-31"}, 1, true, false, false, "'2025-12-31' is not a valid date"},
        {{"7", "12", "DEMO", "x", "one", "31/12/2025"}, 1, true, false, false, "'one' is not a valid integer value"},
        {{"7", "12", "DEMO", "x", "1"}, 1, true, false, false, "'' is not a valid date"},
        {{"11", "13", "DEMO", "x", "2", "31/12/2025"}, 0, true, true, false, ""}, // no access right
        {{"11", "12", "DEMO", "x", "2", "31/12/2025"}, 0, true, true, true, ""},
        {{"7", "12", "NOPE", "x", "1", "31/12/2025"}, 1, true, true, false, "Not Found Database : NOPE"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.params.join(' ').toStdString());
        // The recorder is shared across cases, so its requests are cleared before each start.
        modal.requests.clear();
        const bool sale = QString(c.posType) != "";
        // The selling modes show the shift dialog first; cancelled, the sale form
        // closes without the exit question and the program ends.
        TFrPos* shown = nullptr;
        QString kind;
        // The starting value is the opposite of the expected one, so the check further down fails
        // unless the dialog handler actually ran and read the form.
        bool allowZero = !c.allowZeroPrice;
        if (sale)
            modal.operate([&](QDialog* d) {
                // The shift dialog's parent is the sale form. Returning mrCancel ends the program
                // without the form ever being shown.
                shown = qobject_cast<TFrPos*>(d->parentWidget());
                if (shown) {
                    kind = shown->PosType;
                    allowZero = shown->AllowZeroPrice;
                }
                return int(mrCancel);
            });
        StartupTrace trace;
        EXPECT_EQ(start(c.params, trace), c.exitCode);
        EXPECT_EQ(trace.splashShown, c.splash);
        EXPECT_EQ(trace.rightsChecked, c.rightsChecked);
        EXPECT_EQ(trace.modeSwitchReached, c.modeSwitch);
        // value(4) is the mode argument, and it is empty when the list is shorter. Terminal setup
        // therefore needs mode "2" and a reached mode switch.
        const bool terminalSetup = c.modeSwitch && c.params.value(4) == "2";
        EXPECT_EQ(trace.formCreated, sale || terminalSetup);
        EXPECT_EQ(FrPosMachineNo != nullptr, terminalSetup);
        if (terminalSetup) {
            EXPECT_TRUE(FrPosMachineNo->isVisible());
            EXPECT_EQ(FrPosMachineNo->windowTitle(), QString::fromUtf8("กำหนดเครื่องขายสด"));
            EXPECT_TRUE(DM->DMdata->Connected()); // the terminal setup opens the company database
        }
        if (sale) {
            ASSERT_EQ(modal.requests.size(), 1u) << modal.texts().join('|').toStdString();
            EXPECT_EQ(modal.requests[0].kind, ModalRequest::Dialog);
            EXPECT_EQ(modal.requests[0].caption, QString::fromUtf8("กำหนดรอบทำงาน"));
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(kind, c.posType);
            EXPECT_EQ(allowZero, c.allowZeroPrice);
            EXPECT_EQ(shown, kind == "S" ? FrPosService : kind == "M" ? FrPosMisc : FrPos);
            EXPECT_EQ(QString(shown->metaObject()->className()),
                      kind == "S" ? "TFrPosService" : kind == "M" ? "TFrPosMisc" : "TFrPos");
            EXPECT_FALSE(shown->isVisible());
            // The shift dialog the recorder saw must be the global FrPosShiftNo, which the sale
            // form creates.
            EXPECT_EQ(FrPosShiftNo, modal.requests[0].dialog); // made with the sale form
        } else if (QString(c.message).isEmpty()) {
            EXPECT_TRUE(modal.requests.empty()) << modal.texts().join('|').toStdString();
        } else {
            EXPECT_EQ(modal.texts(), QStringList{c.message});
        }
        // UserId equals the second argument only when the rights check ran.
        if (c.rightsChecked)
            EXPECT_EQ(DmConfig->UserId, c.params.at(1).toInt());
        KogPosShutdown();
    }
}

TEST_F(Startup, LoginContextFromCommandLine)
{
    StartupTrace trace;
    start({"7", "12", "DEMO", "x", "6", "31/12/2025"}, trace);
    EXPECT_EQ(DmConfig->MenuId, 7);
    EXPECT_EQ(DmConfig->UserId, 12);
    EXPECT_EQ(DmConfig->ProgramMode, 6);
    EXPECT_TRUE(DmConfig->RightAccess);
    EXPECT_EQ(DmConfig->DatabaseName, "DEMO");
    // The company database is opened by the main form, not by start-up.
    EXPECT_FALSE(DM->DMdata->Connected());
    ASSERT_NE(FormLogo, nullptr);
    // The logo form must come up at its fixed size with an image loaded.
    EXPECT_EQ(FormLogo->size(), QSize(301, 166));
    EXPECT_FALSE(FormLogo->Image1->pixmap().isNull());
}

TEST_F(Startup, ModeThreeOpensTheBillCancellation)
{
    StartupTrace trace;
    EXPECT_EQ(start({"7", "12", "DEMO", "x", "3", "31/12/2025"}, trace), 0);
    EXPECT_TRUE(trace.formCreated);
    ASSERT_NE(FrCancelPos, nullptr);
    EXPECT_TRUE(FrCancelPos->isVisible());
    EXPECT_EQ(FrCancelPos->windowTitle(), DmConfig->MenuCaption);
    EXPECT_TRUE(DM->DMdata->Connected());
    // This is the document length the cancellation form reads for the demo company.
    EXPECT_EQ(CancelDocLength, 10);
    EXPECT_TRUE(modal.requests.empty()) << modal.texts().join('|').toStdString();
    KogPosShutdown();
    EXPECT_EQ(FrCancelPos, nullptr);
}

// Another terminal holding the configuration database: start-up keeps waiting
// for it rather than failing, and shows the busy pointer meanwhile.
TEST_F(Startup, WaitsForALockedConfigurationUnderTheBusyPointer)
{
    const DbEngine& engine = DbEngine::current();
    const bool pg = demo.server.isPostgres();
    DbTarget t = demo.server.target();
    t.database = "KOG_CONFIG";
    // The promise is set whether or not the lock succeeded. Start-up therefore always begins after
    // the holder has tried, and the test cannot hang on it.
    std::promise<void> locked;
    std::atomic<int> shapeWhileWaiting{-1};
    std::thread holder([&] {
        const QString conn = "STARTUP_LOCK_HOLDER";
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(engine.qtDriver(), conn);
            engine.configure(db, t);
            QSqlQuery q(db);
            // PostgreSQL takes an explicit table lock. SQLite takes the write lock through BEGIN
            // IMMEDIATE plus an update of the menu row that start-up reads.
            const bool ok = db.open() && q.exec(pg ? "BEGIN" : "BEGIN IMMEDIATE")
                            && q.exec(pg ? "LOCK TABLE Menu IN ACCESS EXCLUSIVE MODE"
                                         : "UPDATE Menu SET Caption = Caption WHERE Id = 7");
            locked.set_value();
            if (ok) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                // Start-up is blocked on the lock meanwhile, so nothing changes the pointer.
                const QCursor* c = QGuiApplication::overrideCursor();
                // The cursor is sampled while start-up is still blocked. -1 records that no
                // override cursor was set.
                shapeWhileWaiting = c ? int(c->shape()) : -1;
                // The rollback releases the lock so start-up can go on.
                q.exec("ROLLBACK");
            }
        }
        // The inner block destroys db and q first, because Qt's removeDatabase expects no live
        // handle on the connection.
        QSqlDatabase::removeDatabase(conn);
    });
    locked.get_future().wait();
    StartupTrace trace;
    EXPECT_EQ(start({"7", "12", "DEMO", "x", "9", "31/12/2025"}, trace), 0); // mode 9: no form
    holder.join();
    EXPECT_TRUE(trace.modeSwitchReached);
    EXPECT_EQ(shapeWhileWaiting, int(Qt::WaitCursor));
    // Once start-up ends, the override cursor must be gone.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(modal.requests.empty()) << modal.texts().join('|').toStdString();
}

TEST_F(Startup, ProgramProcessExitPaths)
{
    struct Case {
        QStringList params;
        int exitCode;
        const char* stderrHas;
    } cases[] = {
        {{}, 0, ""},
        {{"7", "12", "NOPE", "x", "1", "31/12/2025"}, 1, "Not Found Database : NOPE"},
        {{"7", "12", "DEMO", "x", "1", "2025-12-31"}, 1, "is not a valid date"},
        {{"7", "12", "DEMO", "x", "9", "31/12/2025"}, 0, ""},
    };
    for (const Case& c : cases) {
        QProcess p;
        p.setWorkingDirectory(demo.workDir());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The checks on standard error rely on modal messages reaching standard error in the child
        // process, since no dialog can be answered there.
        env.insert("KOGPOS_MODAL_ECHO", "1");
        // The offscreen platform lets the child process create windows without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KOGPOS_ENGINE", demo.server.settings().engine);
        env.insert("KOGPOS_DATA_DIR", demo.server.settings().dataDir);
        env.insert("KOGPOS_DB_USER", demo.server.settings().dbUser);
        env.insert("KOGPOS_DB_PASSWORD", demo.server.settings().dbPassword);
        p.setProcessEnvironment(env);
        p.start(KOGPOS_BINARY, c.params);
        ASSERT_TRUE(p.waitForFinished(30000)) << c.params.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.params.join(' ').toStdString();
        // An empty stderrHas is contained in any output, so those cases check only the exit code.
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(c.stderrHas));
    }
}

} // namespace
