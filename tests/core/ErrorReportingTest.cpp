/*
 * Tests the error path. ErrorHint maps raw database and system messages to hints for the user.
 * TFrShowError shows the hint and the upper-cased message with a one-second countdown and an
 * optional mail report. DM->ApplicationEvents1Exception writes the error to ErrorLog and then
 * shows that dialog. The hint table is checked both against literal messages and against real
 * failures from the test server's engine, with extra cases when that engine is Postgres.
 * ExceptionGuard carries exceptions thrown in slots to the handler; its fallback box and its
 * Refused kind are checked last.
 */
#include "CompanyFixture.h"
#include "ModalRecorder.h"
#include "core/Fr_ShowError.h"
#include "core/U_ErrorHint.h"
#include "platform/KogError.h"
#include "platform/net/Workstation.h"
#include "platform/text/UserText.h"
#include "platform/ui/ExceptionGuard.h"

#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include "platform/text/UserText.h"

#include <gtest/gtest.h>

namespace {

// Expected hints, spelled exactly as ErrorHint returns them. The comparisons are of whole strings,
// so any change in the table's wording must be repeated here.
const QString kDateHint = QString::fromUtf8("ป้อนวันที่ไม่ถูกต้อง");
const QString kCustomerHint = QString::fromUtf8("ไม่ได้ป้อนข้อมูลลูกค้า");
const QString kNetworkHint =
    QString::fromUtf8("ระบบเครือข่าย หรือ คอมพิวเตอร์แม่ข่ายมีปัญหา ติดต่อเครื่องแม่ข่ายไม่ได้");
const QString kReferenceHint = QString::fromUtf8("ข้อมูลที่ลบถูกอ้างโดยข้อมูลอื่น ไม่สามารถลบข้อมูลนี้ได้");
const QString kMemoryHint = QString::fromUtf8("Memory หน่วยความจำของเครื่องไม่เพียงพอ");
const QString kTimeoutHint =
    QString::fromUtf8("เครื่องแม่ข่ายตัดการติดต่อ เพราะเครื่องนี้อาจเรียกข้อมูลปริมาณมากเกินไป");
const QString kDuplicateHint = QString::fromUtf8("ข้อมูลที่เพิ่มซ้ำกับข้อมูลที่มีอยู่แล้ว");
const QString kLockHint = QString::fromUtf8("เครื่องอื่นกำลังใช้ข้อมูลนี้อยู่ กรุณารอสักครู่แล้วลองใหม่อีกครั้ง");

// Replaces the Workstation host, login and IPv4 lookups with fixed answers for one scope, so that
// logged and mailed texts are stable. The destructor passes nullptr for all three.
struct FixedWorkstation {
    FixedWorkstation()
    {
        Workstation::setHostNameFunction([] { return QString("till-1"); });
        Workstation::setLoginNameFunction([] { return QString("somchai"); });
        Workstation::setResolveIPv4Function([](const QString&) { return QStringList{"10.0.0.7"}; });
    }
    ~FixedWorkstation()
    {
        Workstation::setHostNameFunction(nullptr);
        Workstation::setLoginNameFunction(nullptr);
        Workstation::setResolveIPv4Function(nullptr);
    }
};

TEST(ErrorHintTable, FirstMatchingRowInTableOrderWithoutCase)
{
    struct Case {
        const char* message;
        QString hint;
    };
    // The row order decides: the duplicate-key text that also names a network error gets the
    // network hint. The NULL-customer hint needs the column to be exactly Customer, so
    // CustomerName and a Postgres customername give no hint. A database that is not found is not
    // taken as a network failure.
    const Case cases[] = {
        {"'31/02/2025' is not a valid date", kDateHint},
        {"Cannot insert duplicate key ... Possible network error", kNetworkHint},
        {"insufficient memory for this operation", kMemoryHint},
        {"out of memory Unable to fetch row", kMemoryHint},
        {"Cannot insert the value NULL into column 'Customer', table 'PosHd'", kCustomerHint},
        {"NOT NULL constraint failed: PosHd.Customer Unable to fetch row", kCustomerHint},
        {"NOT NULL constraint failed: PosHd.CustomerName", QString()},
        {"ERROR:  null value in column \"customername\" of relation \"poshd\"", QString()},
        {"Cannot connect to database \"DEMO\": connection to server at \"<server>\", port 1 failed", kNetworkHint},
        {"Database \"DEMO\" not found on server \"KOG\"", QString()},
        {"ERROR:  canceling statement due to statement timeout", kTimeoutHint},
        {"database is locked Unable to fetch row", kLockHint},
        {"Field 'Foo' not found", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorHint(QString::fromUtf8(c.message)), c.hint) << c.message;
}

// The hints must match what our engines really say.
TEST(ErrorHintTable, RealEngineTexts)
{
    TestServer server;
    const QString name = server.createDatabase("HINTS");
    auto db = server.connect("HINTDB", name);
    // A unique Code and a NOT NULL foreign key let each case provoke a null, a duplicate and a
    // referenced-delete failure from the engine itself. ExecScript takes '/' lines as statement
    // separators.
    db->ExecScript("CREATE TABLE Parent (Id INTEGER PRIMARY KEY, Code VARCHAR(10))\n/\n"
                   "CREATE UNIQUE INDEX UX_Parent_Code ON Parent (Code)\n/\n"
                   "CREATE TABLE Child (Id INTEGER, Parent INTEGER NOT NULL, Customer INTEGER NOT NULL,"
                   " FOREIGN KEY (Parent) REFERENCES Parent (Id))\n/\n"
                   "INSERT INTO Parent (Id, Code) VALUES (1, 'A')\n/\n"
                   "INSERT INTO Child (Id, Parent, Customer) VALUES (1, 1, 5)\n/\n");
    // Runs one statement on HINTDB and returns its KogError text. The 'no error' text matches no
    // hint, so a statement that unexpectedly succeeds fails its case visibly.
    auto errorOf = [&](const QString& sql) {
        try {
            TQuery q("HINTDB", {sql});
            q.ExecSQL();
        } catch (const KogError& e) {
            return e.message();
        }
        return QString("no error");
    };
    struct Case {
        const char* sql;
        QString hint;
    };
    const Case cases[] = {
        {"INSERT INTO Child (Id, Parent, Customer) VALUES (2, 1, NULL)", kCustomerHint},
        {"INSERT INTO Parent (Id, Code) VALUES (2, 'A')", kDuplicateHint},
        {"DELETE FROM Parent WHERE Id = 1", kReferenceHint},
    };
    for (const Case& c : cases) {
        const QString message = errorOf(c.sql);
        EXPECT_EQ(ErrorHint(message), c.hint) << message.toStdString();
    }

    // Another connection holds a write lock past this one's wait.
    {
        QString holderName = "HOLDER_" + name, waiterName = "WAITER_" + name;
        {
            // The two QSqlDatabase objects live in an inner scope so that they are destroyed
            // before removeDatabase, which Qt needs in order to drop a connection whose handles
            // are gone.
            QSqlDatabase holder = QSqlDatabase::addDatabase(db->Engine().qtDriver(), holderName);
            QSqlDatabase waiter = QSqlDatabase::addDatabase(db->Engine().qtDriver(), waiterName);
            DbTarget t = server.target();
            t.database = name;
            db->Engine().configure(holder, t);
            db->Engine().configure(waiter, t);
            if (!server.isPostgres())
                waiter.setConnectOptions("QSQLITE_BUSY_TIMEOUT=50"); // not the program's long wait
            ASSERT_TRUE(holder.open() && waiter.open());
            QSqlQuery h(holder), w(waiter);
            // BEGIN IMMEDIATE takes SQLite's write lock at once. On Postgres, the UPDATE's row
            // lock inside the open transaction does the holding.
            ASSERT_TRUE(h.exec(server.isPostgres() ? "BEGIN" : "BEGIN IMMEDIATE")) << h.lastError().text().toStdString();
            ASSERT_TRUE(h.exec("UPDATE Parent SET Code = 'B' WHERE Id = 1")) << h.lastError().text().toStdString();
            if (server.isPostgres())
                w.exec("SET lock_timeout = 50");
            EXPECT_FALSE(w.exec("UPDATE Parent SET Code = 'C' WHERE Id = 1"));
            const QString locked = w.lastError().text();
            EXPECT_EQ(ErrorHint(locked), kLockHint) << locked.toStdString();
            // Rolling back releases the lock before the connections are dropped and db is closed.
            h.exec("ROLLBACK");
        }
        QSqlDatabase::removeDatabase(holderName);
        QSqlDatabase::removeDatabase(waiterName);
    }

    if (server.isPostgres()) {
        // A server that does not answer (the embedded engine has no network to lose).
        try {
            // Port 1 on the local machine is expected to refuse. If Open succeeds, ADD_FAILURE
            // marks the test failed.
            TDatabase gone("GONEDB");
            gone.Params = {"DATABASE NAME=" + name, "SERVER NAME=127.0.0.1:1"};
            gone.Open();
            ADD_FAILURE() << "connected to a closed port";
        } catch (const KogError& e) {
            EXPECT_EQ(ErrorHint(e.message()), kNetworkHint) << e.message().toStdString();
        }

        // With a 50 ms statement timeout, pg_sleep(2) is cancelled. The timeout is then set back
        // to 0, which disables it, so the next statement is not cut short.
        db->ExecSQL("SET statement_timeout = 50");
        const QString timeout = errorOf("SELECT pg_sleep(2)");
        EXPECT_EQ(ErrorHint(timeout), kTimeoutHint) << timeout.toStdString();
        db->ExecSQL("SET statement_timeout = 0");
        // The server ends this very connection.
        const QString lost = errorOf("SELECT pg_terminate_backend(pg_backend_pid())");
        EXPECT_EQ(ErrorHint(lost), kNetworkHint) << lost.toStdString();
    }
    db->Close();
}

TEST(ShowErrorDialog, SpeaksTheUsersLanguage)
{
    for (const bool thai : {true, false}) {
        // SetUserLanguage takes a function that answers whether to use Thai. Each pass builds a
        // fresh dialog after setting it, and the empty function at the end clears it for later
        // tests.
        SetUserLanguage([thai] { return thai; });
        TFrShowError dialog;
        EXPECT_EQ(dialog.windowTitle(), thai ? QString::fromUtf8("ข้อความแจ้งข้อผิดพลาด") : "Error Message");
        EXPECT_EQ(dialog.BOk->text(), thai ? QString::fromUtf8("ส่งรายงาน") : "Send Error");
        EXPECT_EQ(dialog.BCancel->text(), thai ? QString::fromUtf8("ไม่ส่ง") : "Don't Send");
    }
    SetUserLanguage({});
}

TEST(ShowErrorDialog, ClosesItselfAtTheNinthTick)
{
    TFrShowError dialog;
    // Freshly built, the dialog has its fixed size, a running one-second timer and a bold send
    // button.
    EXPECT_EQ(dialog.size(), QSize(344, 101));
    EXPECT_TRUE(dialog.Timer1->isActive());
    EXPECT_EQ(dialog.Timer1->interval(), 1000);
    EXPECT_TRUE(dialog.BOk->font().bold());

    // ErrorText uses '\r' as its line break. FormShow turns these into '\n' for the text box and
    // moves the dialog to 50,100.
    dialog.ErrorText = "hint\rMESSAGE\r";
    dialog.FormShow();
    EXPECT_EQ(dialog.pos(), QPoint(50, 100));
    EXPECT_EQ(dialog.ErrorBox->toPlainText(), "hint\nMESSAGE\n");
    // Timer1Timer is called directly instead of waiting: eight ticks leave the result at mrNone,
    // and the ninth closes with mrCancel.
    for (int tick = 1; tick <= 8; ++tick) {
        dialog.Timer1Timer();
        ASSERT_EQ(dialog.result(), mrNone) << "closed at tick " << tick;
    }
    dialog.Timer1Timer();
    EXPECT_EQ(dialog.result(), mrCancel);
}

TEST(ShowErrorDialog, SendErrorClosesAtOnceAndBuildsTheReport)
{
    FixedWorkstation ws;
    TDMConfig config;
    // DmConfig is a global pointer. It is aimed at this local config and set back to nullptr
    // before the config goes out of scope.
    DmConfig = &config;
    config.UserCode = " U01 ";
    config.DatabaseName = "DEMO ";
    config.MenuCaption = " Cash sale ";

    TFrShowError dialog;
    dialog.ErrorText = "hint\rMESSAGE\r";
    dialog.FormShow();
    // One tick before the click shows that sending stops the countdown: after the click, a further
    // tick leaves Countdown unchanged.
    dialog.Timer1Timer();
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrCancel);
    EXPECT_TRUE(dialog.Sending());
    const int left = dialog.Countdown();
    dialog.Timer1Timer();
    EXPECT_EQ(dialog.Countdown(), left);
    // Subject and body use the trimmed config values. The body is the user, then the local
    // address, then ErrorText with its '\r' breaks kept.
    EXPECT_EQ(dialog.MailSubject(), "Error DEMO Cash sale");
    EXPECT_EQ(dialog.MailBody(), "[User = U01] \rLocal IP = 10.0.0.7\rhint\rMESSAGE\r");
    DmConfig = nullptr;
}

class ErrorHandler : public ::testing::Test {
protected:
    // Runs the handler for the message; returns the dialog's text, read while it was shown.
    QString report(const std::exception& e, int* dialogs = nullptr)
    {
        // ModalRecorder answers the modal dialog in place of a user. The callback checks that the
        // dialog is the global FrShowError and copies its text while it is open. After the handler
        // returns, the global must be back to nullptr.
        ModalRecorder modal;
        QString text;
        modal.operate([&](QDialog* d) {
            auto* dlg = qobject_cast<TFrShowError*>(d);
            EXPECT_NE(dlg, nullptr);
            EXPECT_EQ(FrShowError, dlg);
            text = dlg ? dlg->ErrorText : QString();
            return int(mrCancel);
        });
        DM->ApplicationEvents1Exception(nullptr, e);
        if (dialogs)
            *dialogs = static_cast<int>(modal.requests.size());
        EXPECT_EQ(FrShowError, nullptr);
        return text;
    }

    FixedWorkstation ws;
    CompanyFixture f;
};

TEST_F(ErrorHandler, LogsTheMessageAsRaisedAndShowsHintAndUpperCase)
{
    struct Case {
        const char* message;
        QString text;
    };
    // The dialog text is the hint, '\r', the message in upper case and '\r'. With no hint it
    // starts with the bare '\r'.
    const Case cases[] = {
        {"'31/02/2025' is not a valid date", kDateHint + "\r'31/02/2025' IS NOT A VALID DATE\r"},
        {"Field 'abc' not found", "\rFIELD 'ABC' NOT FOUND\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report(KogError(QString::fromUtf8(c.message))), c.text) << c.message;

    // ErrorLog keeps the message as raised, not upper-cased, together with the fixed host name,
    // the login upper-cased, and the UserId and MenuId that the fixture sets.
    TQuery log("DmCfg", {"SELECT CompName, LogName, UserId, MenuId, ErrorMsg FROM ErrorLog ORDER BY Id"});
    log.Open();
    ASSERT_EQ(log.RecordCount(), 2);
    EXPECT_EQ(log.FieldByName("CompName").AsString(), "till-1");
    EXPECT_EQ(log.FieldByName("LogName").AsString(), "SOMCHAI");
    EXPECT_EQ(log.FieldByName("UserId").AsInteger(), 7);
    EXPECT_EQ(log.FieldByName("MenuId").AsInteger(), 42);
    EXPECT_EQ(log.FieldByName("ErrorMsg").AsString(), "'31/02/2025' is not a valid date");
}

TEST_F(ErrorHandler, AFailedAllocationGetsTheMemoryHint)
{
    // std::bad_alloc carries no KogError text. The handler reports it as INSUFFICIENT MEMORY,
    // which then matches the memory row.
    EXPECT_EQ(report(std::bad_alloc()), kMemoryHint + "\rINSUFFICIENT MEMORY\r");
}

TEST_F(ErrorHandler, DialogStillShownWhenTheLogCannotBeWritten)
{
    // The configuration database is gone before its first use.
    DbTarget t;
    t.server = f.dbs.server.serverName();
    t.user = f.dbs.server.settings().dbUser;
    t.password = f.dbs.server.settings().dbPassword;
    // Dropping KOG_CONFIG makes the ErrorLog write fail. The handler then appends the log failure
    // to the same dialog's text and opens no second dialog.
    DbEngine::current().dropDatabase(t, "KOG_CONFIG");

    int dialogs = 0;
    const QString text = report(KogError("Insufficient memory"), &dialogs);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(text.startsWith(kMemoryHint + "\rINSUFFICIENT MEMORY\rThe error log could not be written: "))
        << text.toStdString();
}

TEST_F(ErrorHandler, ExceptionEscapingAGuardedClickReachesTheHandler)
{
    // The guard's handler is process-wide, so each test that sets it clears it again.
    ExceptionGuard::setHandler([](QObject* sender, const std::exception& e) {
        DM->ApplicationEvents1Exception(sender, e);
    });
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, &button, [&] {
        // Run catches the throw inside the slot and passes it on to the handler with the button as
        // sender.
        ExceptionGuard::Run(&button, [] { throw KogError("UNIQUE constraint failed: Tax.Code"); });
    });
    ModalRecorder modal;
    QString text;
    modal.operate([&](QDialog* d) {
        text = qobject_cast<TFrShowError*>(d)->ErrorText;
        return int(mrCancel);
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(text, kDuplicateHint + "\rUNIQUE CONSTRAINT FAILED: TAX.CODE\r");

    // Anything thrown, even what is not an exception class, ends in the handler.
    modal.operate([&](QDialog* d) {
        text = qobject_cast<TFrShowError*>(d)->ErrorText;
        return int(mrCancel);
    });
    // Run returns false when the body threw. A throw that is not an exception class, such as an
    // int, reaches the handler as UNKNOWN EXCEPTION.
    EXPECT_FALSE(ExceptionGuard::Run(nullptr, [] { throw 42; }));
    EXPECT_EQ(text, "\rUNKNOWN EXCEPTION\r");
    ExceptionGuard::clearHandler();
}

// What the user typed and the program refuses is told where it was typed, as
// a warning in the user's words: no error dialog, no row in the error log.
TEST_F(ErrorHandler, ARefusalOfTypedInputIsAWarningAndNoError)
{
    ExceptionGuard::setHandler([](QObject* sender, const std::exception& e) {
        DM->ApplicationEvents1Exception(sender, e);
    });
    ModalRecorder modal;
    const QString said = QString::fromUtf8("จำนวน ต้องเป็นตัวเลข 0-9 : abc");
    EXPECT_FALSE(ExceptionGuard::Run(nullptr, [&] { throw KogError(said, KogError::Refused); }));
    // The handler is cleared before the checks, so a failing ASSERT cannot leave it set for later
    // tests.
    ExceptionGuard::clearHandler();
    ASSERT_EQ(modal.requests.size(), 1u);
    EXPECT_EQ(modal.requests[0].kind, ModalRequest::Message);
    EXPECT_EQ(modal.requests[0].text, said);
    EXPECT_EQ(modal.requests[0].icon, MsgIcon::Warning);
    // Counting every row of ErrorLog shows that a refusal logs nothing.
    TQuery log("DmCfg", {"SELECT COUNT(*) AS N FROM ErrorLog"});
    log.Open();
    EXPECT_EQ(log.FieldByName("N").AsInteger(), 0);
}

TEST(ExceptionGuardFallback, HandlerFailureAndNoHandlerShowAPlainErrorBox)
{
    ModalRecorder modal;
    ExceptionGuard::clearHandler();
    // With no handler, the plain box shows the text alone. A body that does not throw returns true
    // without calling the handler. When the handler itself throws, the box shows the original
    // text, then the handler's text on the next line.
    EXPECT_FALSE(ExceptionGuard::Run(nullptr, [] { throw KogError("first"); }));
    ExceptionGuard::setHandler([](QObject*, const std::exception&) { throw KogError("handler broke"); });
    EXPECT_TRUE(ExceptionGuard::Run(nullptr, [] {}));
    EXPECT_FALSE(ExceptionGuard::Run(nullptr, [] { throw KogError("second"); }));
    ExceptionGuard::clearHandler();
    EXPECT_EQ(modal.texts(), QStringList({"first", "second\nhandler broke"}));
}

} // namespace
