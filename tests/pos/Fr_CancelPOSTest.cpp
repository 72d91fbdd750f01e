/*
 * Tests the POS bill cancellation form against a seeded company database. The fixture seeds one
 * shift, a set of bills in different states and the rights and captions the form reads, then shows
 * the form as the active window. Helpers type a number into the right-justified field, read back a
 * bill's flag and reason, and count log rows. Modal boxes are answered in the order the form
 * raises them, either through ModalRecorder's queued answers and operate callbacks or through a
 * Modal responder. The cases cover loading, choosing from a list, the F8 question and reason
 * prompts, the delete right, changes made from another connection and rollback when the
 * cancellation fails.
 */
#include "pos/Fr_CancelPOS.h"
#include "tests/core/CompanyFixture.h"
#include "ModalRecorder.h"
#include "lookups/Fr_Search.h"
#include "platform/KogError.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// These are the exact texts the form shows, compared as whole strings; the reason caption keeps
// its trailing space.
const QString cancelQuestion = QString::fromUtf8("ยกเลิกบิลขายสด ?");
const QString reasonCaption = QString::fromUtf8("ป้อนสาเหตุการยกเลิก ? ");
const QString blankReason = QString::fromUtf8("กรุณาป้อนสาเหตุการยกเลิก");
const QString refused = QString::fromUtf8("บิลนี้ถูกยกเลิกหรือผ่านรายการไปแล้ว");

// A company whose POS-P numbers are 8 long, with bills on one shift of one
// terminal: 1001 exists as a goods and as a service bill, 1002 is posted, 1003
// cancelled, 2001 a service bill, 3001 has no shift row.
class CancelPos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // POS-P's DocumentLength of 8 becomes the field width (CancelDocLength), and POS-S's 12
        // plays no part in it, so the service bill 2001 is still typed and stored as an 8-wide
        // number.
        f.exec("INSERT INTO Config (RunYear) VALUES (2026)");
        f.exec("INSERT INTO DocumentNo (Code, DocYear, Prefix, LastNo, DocumentLength, AutoRun)"
               " VALUES ('POS-P', 2026, 'P', 0, 8, 'N')");
        f.exec("INSERT INTO DocumentNo (Code, DocYear, Prefix, LastNo, DocumentLength, AutoRun)"
               " VALUES ('POS-S', 2026, 'S', 0, 12, 'N')");
        f.exec("INSERT INTO Salesman (Code, Name, SurName) VALUES ('S1', 'Somchai', 'Jaidee')");
        f.exec("INSERT INTO Customer (Code, Name) VALUES ('C1', 'ร้านสมใจ')");
        f.exec("INSERT INTO PosMachineNo (MachineCode, Location) VALUES ('POS01', 'Front')");
        // bill() fills Salesman, Customer and the default shift with the id 1, which these single
        // rows are expected to receive; 3001 points at shift 99, which has no row, so it cannot be
        // loaded.
        f.exec("INSERT INTO PosShiftNo (ShiftDate, PosMachineNo, ShiftNo) VALUES (:P1, 1, 2)",
               {CompanyFixture::at(2026, 3, 4)});
        // Each number is stored padded to 8 with four leading spaces, the same text the
        // right-justified field produces from "1001".
        bill("    1001", "P", "N", "N", 1250.5);
        bill("    1001", "S", "N", "N", 80);
        bill("    1002", "P", "N", "Y", 10);
        bill("    1003", "P", "Y", "N", 10);
        bill("    2001", "S", "N", "N", 99);
        bill("    3001", "P", "N", "N", 10, 99);
        DM->OpenConfig();
        // The right starts granted so that F8 reaches the question; one test withdraws it after a
        // bill is loaded.
        DmConfig->RightDelete = true;
        DmConfig->MenuCaption = QString::fromUtf8("ยกเลิกบิลขายสด");
        DmConfig->CompanyNameThai = QString::fromUtf8("บริษัท ทดสอบ จำกัด");

        form = new TFrCancelPos();
        activate(form);
    }
    // The form and the TFrSearch dialogs both go through this; processEvents delivers the queued
    // activation and focus events before anything is asserted.
    static void activate(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QCoreApplication::processEvents();
    }
    void TearDown() override { delete form; }

    // del and posted are 'Y' or 'N', and total is stored as given.
    void bill(const QString& no, const QString& type, const QString& del, const QString& posted, double total,
              int shift = 1)
    {
        f.exec("INSERT INTO PosHd (PosNo, PosType, PosDate, PosShiftNo, Salesman, Customer, Total, DelFlag, Posted)"
               " VALUES (:P1, :P2, :P3, :P4, 1, 1, :P5, :P6, :P7)",
               {no, type, CompanyFixture::at(2026, 3, 4), shift, total, del, posted});
    }
    int idOf(const QString& no, const QString& type)
    {
        // The number is substituted into the SQL text, so it must include its leading spaces to
        // match.
        return f.value(QString("SELECT Id FROM PosHd WHERE PosNo = '%1' AND PosType = '%2'").arg(no, type)).toInt();
    }
    // Types the number into the field and leaves it with Enter.
    void enterNumber(const QString& typed)
    {
        // Select-all followed by Backspace empties the field before typing, and Return leaves the
        // field, which is what triggers the lookup.
        form->PosNo->setFocus();
        form->PosNo->selectAll();
        QTest::keyClick(form->PosNo, Qt::Key_Backspace);
        QTest::keyClicks(form->PosNo, typed);
        QTest::keyClick(form->PosNo, Qt::Key_Return);
        // A list of bills sharing the number can take the active window, so the form is made
        // active again.
        activate(form); // back from a list to choose from
    }
    QString flags(const QString& no, const QString& type)
    {
        // Joining DelFlag and DelRemark lets one string check both; a bill never cancelled reads
        // "N", and one cancelled with "  wrong price  " reads "Y  wrong price  ".
        return f.value(QString("SELECT DelFlag || COALESCE(DelRemark, '') FROM PosHd WHERE PosNo = '%1' AND PosType = '%2'")
                           .arg(no, type))
            .toString();
    }
    int logRows() { return f.value("SELECT COUNT(*) FROM UserLog").toInt(); }

    CompanyFixture f;
    TFrCancelPos* form = nullptr;
};

TEST_F(CancelPos, ShowingStartsEmptyWithTheLengthOfPOSP)
{
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("ยกเลิกบิลขายสด"));
    EXPECT_EQ(form->StatusPanels[0]->text(), QString::fromUtf8("บริษัท ทดสอบ จำกัด"));
    EXPECT_EQ(CancelDocLength, 8);
    EXPECT_FALSE(form->AcDel->isEnabled());
    EXPECT_TRUE(form->PosNo->hasFocus());
    // An empty field shows 8 spaces, one for each position of the POS-P length.
    EXPECT_EQ(form->PosNo->text(), "        ");
}

TEST_F(CancelPos, TypingKeepsTheNumberRightJustifiedAndRefusesMoreThanFits)
{
    form->PosNo->setFocus();
    form->PosNo->setCursorPosition(8);
    const struct {
        const char* key;
        const char* shown;
    } steps[] = {{"1", "       1"}, {"2", "      12"}, {"3", "     123"}, {"a", "    123A"},
                 {"4", "   123A4"}, {"5", "  123A45"}, {"6", " 123A456"}, {"7", "123A4567"},
                 {"8", "123A4567"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.key);
        QTest::keyClicks(form->PosNo, s.key);
        EXPECT_EQ(form->PosNo->text(), s.shown);
        EXPECT_EQ(form->PosNo->cursorPosition(), 8);
        EXPECT_FALSE(form->PosNo->hasSelectedText());
    }
    // Backspace removes the rightmost character and the rest moves right, so "123A4567" becomes "
    // 123A456".
    QTest::keyClick(form->PosNo, Qt::Key_Backspace);
    EXPECT_EQ(form->PosNo->text(), " 123A456");
}

TEST_F(CancelPos, OnlyABillNeitherCancelledNorPostedIsLoaded)
{
    enterNumber("2001"); // a service bill, found by the length of POS-P
    EXPECT_TRUE(form->PosNo->hasFocus());
    EXPECT_TRUE(form->AcDel->isEnabled());
    EXPECT_EQ(form->DBEdit1->text(), "    2001");
    EXPECT_EQ(form->DBPosDate->text(), "04/03/2026");
    EXPECT_EQ(form->DBCustomerName->text(), QString::fromUtf8("ร้านสมใจ"));
    EXPECT_EQ(form->DBSalesName->text(), "Somchai Jaidee");
    EXPECT_EQ(form->DBMachineCode->text(), "POS01");
    EXPECT_EQ(form->DBLocation->text(), "Front");
    EXPECT_EQ(form->DBShiftNo->text(), "2");
    EXPECT_EQ(form->DBTotal->text(), "99.00");
    // The loaded bill's id is kept in QNull's PosId field; the value 0 means that no bill is
    // loaded.
    EXPECT_EQ(form->QNull->FieldByName("PosId").AsInteger(), idOf("    2001", "S"));

    // Whatever was shown goes when the number typed loads no bill.
    for (const char* no : {"1002", "1003", "3001", "9999", ""}) {
        SCOPED_TRACE(no);
        enterNumber("2001");
        ASSERT_TRUE(form->AcDel->isEnabled());
        enterNumber(no);
        EXPECT_FALSE(form->AcDel->isEnabled());
        EXPECT_EQ(form->DBEdit1->text(), "");
        EXPECT_EQ(form->DBTotal->text(), "");
        EXPECT_EQ(form->QNull->FieldByName("PosId").AsInteger(), 0);
    }
}

TEST_F(CancelPos, ANumberSharedByBillsOfDifferentKindsIsChosenFromAList)
{
    ModalRecorder rec;
    // 1001 matches a goods bill and a service bill. Down moves from the first row to the second,
    // which, as the PosId check shows, is the service bill.
    rec.operate([](QDialog* d) {
        auto* dlg = static_cast<TFrSearch*>(d);
        activate(dlg);
        EXPECT_EQ(dlg->QSearch->RecordCount(), 2);
        QTest::keyClick(dlg->DgSearch, Qt::Key_Down);
        QTest::keyClick(dlg->DgSearch, Qt::Key_Return);
        return dlg->result();
    });
    enterNumber("1001");
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].caption, QString::fromUtf8("เลือกบิลขายสด"));
    EXPECT_EQ(form->QNull->FieldByName("PosId").AsInteger(), idOf("    1001", "S"));
    EXPECT_EQ(form->DBTotal->text(), "80.00");
    EXPECT_TRUE(form->PosNo->hasFocus());

    enterNumber("1001"); // not chosen: no bill
    EXPECT_FALSE(form->AcDel->isEnabled());
    EXPECT_EQ(form->DBTotal->text(), "");
}

TEST_F(CancelPos, CancellingAsksUntilAReasonIsGivenAndStoresItAsTyped)
{
    ModalRecorder rec;
    rec.operate([](QDialog* d) { // the goods bill 1001
        auto* dlg = static_cast<TFrSearch*>(d);
        activate(dlg);
        QTest::keyClick(dlg->DgSearch, Qt::Key_Return);
        return dlg->result();
    });
    enterNumber("1001");
    ASSERT_EQ(form->DBTotal->text(), "1,250.50");
    rec.requests.clear();

    // The first F8 is answered No at the question. The second is answered Yes and the reason
    // prompt is cancelled. Neither one changes the bill or writes a log row.
    rec.answer(mrNo);
    QTest::keyClick(form->PosNo, Qt::Key_F8);
    rec.answer(mrYes);
    rec.answerInput("x", mrCancel);
    QTest::keyClick(form->PosNo, Qt::Key_F8);
    EXPECT_EQ(rec.texts(), (QStringList{cancelQuestion, cancelQuestion, QString::fromUtf8("เหตุผล")}));
    EXPECT_EQ(flags("    1001", "P"), "N");
    EXPECT_EQ(logRows(), 0);
    EXPECT_TRUE(form->AcDel->isEnabled());

    rec.requests.clear();
    // The answers are used in order. A reason of only spaces brings the blank-reason message and
    // an empty prompt again, and 257 characters bring the too-long message with the text offered
    // back. The third reason is accepted, giving six requests in all.
    rec.answer(mrYes);
    rec.answerInput("   ");
    rec.answer(mrOk);
    rec.answerInput(QString(257, 'x'));
    rec.answer(mrOk);
    rec.answerInput("  wrong price  ");
    QTest::keyClick(form->PosNo, Qt::Key_F8);
    ASSERT_EQ(rec.requests.size(), 6u);
    EXPECT_EQ(rec.requests[0].text, cancelQuestion);
    EXPECT_EQ(rec.requests[0].buttons, mbYes | mbNo);
    EXPECT_EQ(rec.requests[1].caption, reasonCaption);
    EXPECT_EQ(rec.requests[1].text, QString::fromUtf8("เหตุผล"));
    EXPECT_EQ(rec.requests[1].input, "");
    EXPECT_EQ(rec.requests[2].text, blankReason);
    EXPECT_EQ(rec.requests[3].input, ""); // asked again, empty
    EXPECT_EQ(rec.requests[4].text, QString::fromUtf8("สาเหตุการยกเลิกยาวเกิน 255 ตัวอักษร"));
    EXPECT_EQ(rec.requests[5].input, QString(257, 'x')); // offered back to be shortened

    // The reason is stored untrimmed, and the service bill that shares the number is left as it
    // was.
    EXPECT_EQ(flags("    1001", "P"), "Y  wrong price  ");
    EXPECT_EQ(flags("    1001", "S"), "N");
    EXPECT_EQ(f.value("SELECT COUNT(*) FROM UserLog WHERE FunctionListId = 3").toInt(), 1);
    EXPECT_EQ(logRows(), 1);
    // The log row refers to the bill by its id and by its padded number in Remark.
    EXPECT_EQ(f.value("SELECT DocumentId FROM UserLog").toInt(), idOf("    1001", "P"));
    EXPECT_EQ(f.value("SELECT Remark FROM UserLog").toString(), "    1001");
    EXPECT_EQ(f.value("SELECT UserId FROM UserLog").toInt(), 7);

    // Ready for the next bill; the cancelled one cannot be loaded again.
    EXPECT_FALSE(form->AcDel->isEnabled());
    EXPECT_EQ(form->PosNo->text(), "        ");
    EXPECT_EQ(form->DBEdit1->text(), "");
    enterNumber("1001");
    // Only the service bill is still loadable, so it loads without a list.
    EXPECT_EQ(form->QNull->FieldByName("PosId").AsInteger(), idOf("    1001", "S"));
}

TEST_F(CancelPos, F8CancelsTheBillOfTheNumberStandingInTheField)
{
    enterNumber("2001");
    ModalRecorder rec;
    form->PosNo->selectAll();
    // F8 goes by the number standing in the field, not the bill loaded earlier. The posted 1002
    // raises no box and empties the form.
    QTest::keyClicks(form->PosNo, "1002"); // posted; the field is not left
    QTest::keyClick(form->PosNo, Qt::Key_F8);
    EXPECT_TRUE(rec.requests.empty());
    EXPECT_FALSE(form->AcDel->isEnabled());
    EXPECT_EQ(form->DBEdit1->text(), "");

    enterNumber("2001");
    form->PosNo->selectAll();
    QTest::keyClicks(form->PosNo, "3001");
    form->PosNo->selectAll();
    // Typing 3001 and then 2001 without leaving the field ends with the loaded bill's number, so
    // F8 goes ahead with 2001.
    QTest::keyClicks(form->PosNo, "2001"); // typed again, still the bill shown
    rec.answer(mrYes);
    rec.answerInput("typo");
    QTest::keyClick(form->PosNo, Qt::Key_F8);
    EXPECT_EQ(flags("    2001", "S"), "Ytypo");
}

TEST_F(CancelPos, TheDeleteRightIsCheckedWhenCancelling)
{
    enterNumber("2001");
    // The right is withdrawn after loading, so the refusal comes from the check made at F8.
    DmConfig->RightDelete = false;
    ModalRecorder rec;
    QTest::keyClick(form->PosNo, Qt::Key_F8);
    EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8("ท่านไม่มีสิทธิ์ยกเลิกบิลขายสด")});
    EXPECT_EQ(flags("    2001", "S"), "N");
    EXPECT_EQ(logRows(), 0);
}

// Another terminal cancels or posts the bill after it was shown here.
TEST_F(CancelPos, ABillChangedElsewhereBeforeTheCancellationIsRefused)
{
    // A second connection commits its change on its own, outside whatever the form's connection
    // holds.
    auto other = f.dbs.server.connect("OTHER", "DEMO");
    const int id = idOf("    2001", "S");
    const struct {
        const char* what;
        const char* change;
        bool duringReason; // after the reload that precedes the question
    } cases[] = {
        {"posted before F8", "UPDATE PosHd SET Posted = 'Y' WHERE Id = %1", false},
        {"cancelled before F8", "UPDATE PosHd SET DelFlag = 'Y', DelRemark = 'other' WHERE Id = %1", false},
        {"posted while the reason is typed", "UPDATE PosHd SET Posted = 'Y' WHERE Id = %1", true},
        {"cancelled while the reason is typed", "UPDATE PosHd SET DelFlag = 'Y', DelRemark = 'other' WHERE Id = %1",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bill is reset before each case, so every case starts from a loadable bill.
        f.exec("UPDATE PosHd SET Posted = 'N', DelFlag = 'N', DelRemark = NULL WHERE Id = :P1", {id});
        enterNumber("2001");
        ASSERT_TRUE(form->AcDel->isEnabled());
        const QString change = QString(c.change).arg(id);
        if (!c.duringReason)
            other->ExecSQL(change);
        std::vector<ModalRequest> seen;
        // Each box is recorded. At the reason prompt the other connection makes the change and the
        // answer is "mine". The question is answered Yes and any other box OK.
        Modal::setResponder([&](ModalRequest& req) {
            seen.push_back(req);
            if (req.kind == ModalRequest::Input) {
                other->ExecSQL(change);
                req.input = "mine";
                return int(mrOk);
            }
            return req.text == cancelQuestion ? int(mrYes) : int(mrOk);
        });
        QTest::keyClick(form->PosNo, Qt::Key_F8);
        Modal::clearResponder();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().text, refused);
        // With a change before F8, the reload ahead of the question refuses at once (1 box). With
        // a change during the reason, the boxes are the question, the prompt and the refusal (3).
        EXPECT_EQ(seen.size(), c.duringReason ? 3u : 1u);
        // DelRemark is either NULL or 'other', never the reason typed here.
        EXPECT_NE(f.value(QString("SELECT COALESCE(DelRemark, '') FROM PosHd WHERE Id = %1").arg(id)).toString(),
                  "mine");
        EXPECT_EQ(logRows(), 0);
        EXPECT_FALSE(form->AcDel->isEnabled());
        // No transaction may be left open after a refusal.
        EXPECT_FALSE(DM->DMdata->InTransaction());
    }
}

// A flag left empty (NULL) counts as "N": the bill is valid and not posted,
// so it is loaded and cancelled like any other.
TEST_F(CancelPos, ABillWhoseFlagIsNullIsCancelled)
{
    const int id = idOf("    2001", "S");
    for (const char* column : {"Posted", "DelFlag"}) {
        SCOPED_TRACE(column);
        f.exec("UPDATE PosHd SET DelFlag = 'N', DelRemark = NULL, Posted = 'N' WHERE Id = :P1", {id});
        // Only one column is NULL in each pass; the other flag stays 'N'.
        f.exec(QString("UPDATE PosHd SET %1 = NULL WHERE Id = :P1").arg(column), {id});
        enterNumber("2001");
        ASSERT_TRUE(form->AcDel->isEnabled());
        ModalRecorder rec;
        rec.answer(mrYes);
        rec.answerInput("empty flag");
        QTest::keyClick(form->PosNo, Qt::Key_F8);
        EXPECT_EQ(rec.texts(), (QStringList{cancelQuestion, QString::fromUtf8("เหตุผล")}));
        EXPECT_EQ(flags("    2001", "S"), "Yempty flag");
        EXPECT_FALSE(form->AcDel->isEnabled());
    }
    // Each of the two passes writes one log row.
    EXPECT_EQ(f.value("SELECT COUNT(*) FROM UserLog WHERE FunctionListId = 3").toInt(), 2);
}

TEST_F(CancelPos, AFailingCancellationIsRolledBackAndRaised)
{
    enterNumber("2001");
    // Without UserLog, the log insert fails after the bill has been updated in the same
    // cancellation.
    DM->DMdata->ExecSQL("DROP TABLE UserLog");
    ModalRecorder rec;
    rec.answer(mrYes);
    rec.answerInput("broken");
    // AcDelExecute is called directly so that the exception reaches the test instead of an event
    // handler.
    EXPECT_THROW(form->AcDelExecute(form), std::exception);
    EXPECT_FALSE(DM->DMdata->InTransaction());
    EXPECT_EQ(flags("    2001", "S"), "N");
    EXPECT_TRUE(form->AcDel->isEnabled()); // the bill stays on the form
    EXPECT_EQ(form->DBEdit1->text(), "    2001");
}

} // namespace
