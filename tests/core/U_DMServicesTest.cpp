/*
 * Checks DM services that read company tables: the run-year range, locked account periods,
 * document-number lengths and drawing, tax rates, confirm dialogs, and header saves through a
 * cached-update query. DmServices SetUp stores two numberings: POS-P (prefix P, length 8, AutoRun
 * Y) and INV (prefix IV, length 10, AutoRun N). It also maps POS-S onto INV through DocNoConvert.
 * HeaderSave builds on that with a PosHd query whose writes go through a TUpdateSQL. newHeader
 * appends an unsaved row, and the save methods then number it, write it and log it inside the
 * caller's transaction. ModalRecorder captures the dialogs that DM raises and supplies their
 * answers.
 */
#include "CompanyFixture.h"
#include "ModalRecorder.h"
#include "platform/KogError.h"
#include "platform/db/TUpdateSQL.h"

#include <gtest/gtest.h>

namespace {

class DmServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.exec("INSERT INTO Config (RunYear, UnitLeft, UnitRight) VALUES (2025, '(', ')')");
        f.exec("INSERT INTO Tax (Code, Rate) VALUES ('V7', 7)");
        f.exec("INSERT INTO DocumentNo (Code, DocYear, Prefix, LastNo, DocumentLength, AutoRun)"
               " VALUES ('POS-P', 2025, 'P', 0, 8, 'Y')");
        f.exec("INSERT INTO DocumentNo (Code, DocYear, Prefix, LastNo, DocumentLength, AutoRun)"
               " VALUES ('INV', 2025, 'IV', 0, 10, 'N')");
        f.exec("INSERT INTO DocNoConvert (Code, DocYear, DocumentNo)"
               " SELECT 'POS-S', 2025, Id FROM DocumentNo WHERE Code = 'INV'");
        DM->OpenConfig();
    }

    CompanyFixture f;
};

// With RunYear 2025, the range ends with the last minute of 2026, and a date in 1990 still passes.
TEST_F(DmServices, YearInRangeHasNoLowerBound)
{
    struct Case {
        QDateTime date;
        bool inRange;
    };
    const Case cases[] = {
        {CompanyFixture::at(2026, 12, 31, 23, 59), true},
        {CompanyFixture::at(2027, 1, 1), false},
        {CompanyFixture::at(1990, 6, 1), true},
        {CompanyFixture::at(2025, 1, 1), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DM->CheckYearInRange(c.date), c.inRange) << c.date.toString().toStdString();
    EXPECT_EQ(DM->RunYear, 2025);
}

// The first case falls in both 2024's locked period 12 and 2025's open period 1, and the 2025 row
// decides. The second case is at 18:30 on the stop day of a locked period, and it is still
// refused.
TEST_F(DmServices, PeriodWalkTakesTheLatestYearFirstAndIgnoresTheTime)
{
    // 2024's last period reaches into January 2025 and is locked; 2025's first is open.
    f.exec("INSERT INTO accountperiod (accountyear, Start12, Stop12, Lock12) VALUES (2024, :P1, :P2, 'Y')",
           {CompanyFixture::at(2024, 12, 1), CompanyFixture::at(2025, 1, 15)});
    f.exec("INSERT INTO accountperiod (accountyear, Start1, Stop1, Lock1, Start2, Stop2, Lock2)"
           " VALUES (2025, :P1, :P2, 'N', :P3, :P4, 'Y')",
           {CompanyFixture::at(2025, 1, 1), CompanyFixture::at(2025, 1, 31), CompanyFixture::at(2025, 2, 1),
            CompanyFixture::at(2025, 2, 28)});
    DM->OpenConfig();
    // This is the text the locked-period check is expected to show, exactly once for each refused
    // date.
    const QString locked = QString::fromUtf8("รอบบัญชีนี้ถูกผ่านรายการบัญชีไปแล้ว ไม่สามารถเพิ่มเติม หรือ แก้ไขได้");

    struct Case {
        const char* what;
        QDateTime date;
        bool open;
    };
    const Case cases[] = {
        {"covered by both years: 2025 decides", CompanyFixture::at(2025, 1, 10), true},
        {"18:30 on the last day of a locked period", CompanyFixture::at(2025, 2, 28, 18, 30), false},
        {"only in 2024's locked period", CompanyFixture::at(2024, 12, 20), false},
        {"covered by no period", CompanyFixture::at(2030, 5, 1), true},
    };
    for (const Case& c : cases) {
        // A fresh recorder in each case keeps the dialogs of one date apart from those of the
        // next.
        ModalRecorder modal;
        EXPECT_EQ(DM->CheckPeriodOpen(c.date), c.open) << c.what;
        EXPECT_EQ(modal.texts(), c.open ? QStringList() : QStringList{locked}) << c.what;
    }
}

TEST_F(DmServices, DocumentLengthFromBorrowedNumberingLeavesAutoRun)
{
    ModalRecorder modal;
    EXPECT_FALSE(DM->DocAutoRun);
    EXPECT_EQ(DM->GetDocumentLength("POS-P"), 8);
    // Only a row with AutoRun "Y" turns DocAutoRun on.
    EXPECT_TRUE(DM->DocAutoRun);
    // POS-S borrows INV's numbering, whose AutoRun is "N": the flag stays as it was.
    EXPECT_EQ(DM->GetDocumentLength("POS-S"), 10);
    EXPECT_TRUE(DM->DocAutoRun);
    EXPECT_EQ(DM->GetDocumentLength("INV"), 10);
    // INV's own row sets DocAutoRun to false. Reached through POS-S, the same row left it
    // unchanged.
    EXPECT_FALSE(DM->DocAutoRun);
    EXPECT_TRUE(modal.requests.empty());

    // An unknown code clears DocAutoRun even when it was true before, returns 0 and shows one
    // message with the code and the run year, separated by \r.
    DM->DocAutoRun = true;
    EXPECT_EQ(DM->GetDocumentLength("POS-X"), 0);
    EXPECT_FALSE(DM->DocAutoRun);
    EXPECT_EQ(modal.texts(), QStringList{QString::fromUtf8("ไม่พบรหัสเอกสาร POS-X\rปี 2025")});
}

TEST_F(DmServices, TaxRateConfirmBoxAndNumbers)
{
    const int taxId = f.value("SELECT Id FROM Tax WHERE Code = 'V7'").toInt();
    EXPECT_DOUBLE_EQ(DM->GetTaxRate(taxId), 7.0);
    // An id with no Tax row gives a rate of 0 rather than an error.
    EXPECT_DOUBLE_EQ(DM->GetTaxRate(taxId + 100), 0.0);

    ModalRecorder modal;
    // Answers are used in the order they were queued: the first ConfirmBox gets Yes and the second
    // gets No.
    modal.answer(mrYes);
    modal.answer(mrNo);
    EXPECT_TRUE(DM->ConfirmBox("Save?"));
    EXPECT_FALSE(DM->ConfirmBox("Save?"));
    ASSERT_EQ(modal.requests.size(), 2u);
    EXPECT_EQ(modal.requests[0].kind, ModalRequest::Confirm);
    // The confirm dialog is expected to be drawn white on blue.
    EXPECT_EQ(modal.requests[0].background, QColor(Qt::blue));
    EXPECT_EQ(modal.requests[0].foreground, QColor(Qt::white));

    // The year of the date picks the numbering row; the borrowed code draws from INV's.
    EXPECT_EQ(DM->NewDocumentNo("POS-P", CompanyFixture::at(2025, 3, 1)), "P0000001");
    // The last hour of 2025 still draws from the 2025 row. The number is padded to the length, "P"
    // plus 7 digits for 8.
    EXPECT_EQ(DM->NewDocumentNo("POS-P", CompanyFixture::at(2025, 12, 31, 23, 0)), "P0000002");
    // POS-S draws from INV's row: "IV" plus 8 digits makes the length 10.
    EXPECT_EQ(DM->NewDocumentNo("POS-S", CompanyFixture::at(2025, 3, 1)), "IV00000001");
    // No numbering row exists for 2026, so drawing a number there throws.
    EXPECT_THROW(DM->NewDocumentNo("POS-P", CompanyFixture::at(2026, 1, 1)), KogError);
}

// Header saves: a bill header query selected by its number, with cached updates.
class HeaderSave : public DmServices {
protected:
    void SetUp() override
    {
        DmServices::SetUp();
        // Ids of the log and the bills must differ for the identity checks to mean anything.
        for (int i = 0; i < 5; ++i)
            f.exec("INSERT INTO UserLog (UserId, Remark) VALUES (0, 'old')");
        f.exec("INSERT INTO PosHd (PosNo, PosType, Remark) VALUES ('G1', 'P', 'first')");
        // Inserted headers get Id from the database. ModifySQL finds the row by its old Id.
        update.InsertSQL = {"INSERT INTO PosHd (PosNo, PosType, PosDate, Remark)",
                            "VALUES (:PosNo, :PosType, :PosDate, :Remark)"};
        update.ModifySQL = {"UPDATE PosHd SET PosNo = :PosNo, Remark = :Remark WHERE Id = :OLD_Id"};
        // The header query selects by number and type. The saves read the row back through it, so
        // a header of another type cannot be found.
        QHd.DatabaseName = "DMDATA";
        QHd.SQL = {"SELECT * FROM PosHd WHERE PosNo = :PosNo AND PosType = :PosType"};
        QHd.CachedUpdates = true;
        QHd.UpdateObject = &update;
    }

    void openHeader(const QString& no)
    {
        QHd.Close();
        QHd.ParamByName("PosNo").setAsString(no);
        QHd.ParamByName("PosType").setAsString("P");
        QHd.Open();
    }
    void newHeader(const QString& type = "P")
    {
        // An empty number matches no stored bill, so the appended row is the only row in the
        // query.
        openHeader("");
        QHd.Append();
        QHd.FieldByName("PosType").setAsString(type);
        QHd.FieldByName("PosDate").setAsDateTime(CompanyFixture::at(2025, 3, 1, 10, 0));
        QHd.FieldByName("Remark").setAsString("new");
    }
    // Counts only the log rows the test writes and leaves out the five "old" rows from SetUp.
    int logCount() { return f.value("SELECT COUNT(*) FROM UserLog WHERE Remark <> 'old'").toInt(); }

    TUpdateSQL update;
    TQuery QHd;
};

TEST_F(HeaderSave, NewHeaderIsNumberedLoggedFirstAndIdentifiedByItsOwnInsert)
{
    newHeader();
    DM->DMdata->StartTransaction();
    // The arguments are the query, the two field names, the numbering code and the date that picks
    // the numbering year.
    const int id = DM->SaveDocumentNewNo(QHd, "PosNo", "PosNo", "POS-P", CompanyFixture::at(2025, 3, 1));
    // The header was the last row inserted: the log row went in before it.
    EXPECT_EQ(DM->GetNewId(), id);
    DM->DMdata->Commit();

    TQuery hd("DMDATA", {"SELECT Id, PosNo FROM PosHd WHERE Remark = 'new'"});
    hd.Open();
    ASSERT_EQ(hd.RecordCount(), 1);
    EXPECT_EQ(hd.FieldByName("Id").AsInteger(), id);
    EXPECT_EQ(hd.FieldByName("PosNo").AsString(), "P0000001");
    TQuery log("DMDATA", {"SELECT UserId, MenuId, FunctionListId, DocumentId, Remark FROM UserLog WHERE Remark <> 'old'"});
    log.Open();
    ASSERT_EQ(log.RecordCount(), 1);
    EXPECT_EQ(log.FieldByName("UserId").AsInteger(), 7);
    EXPECT_EQ(log.FieldByName("MenuId").AsInteger(), 42);
    // A new header is logged as an add, with DocumentId 0 and the drawn number as its remark.
    EXPECT_EQ(log.FieldByName("FunctionListId").AsInteger(), DM->FnAdd);
    EXPECT_EQ(log.FieldByName("DocumentId").AsInteger(), 0);
    EXPECT_EQ(log.FieldByName("Remark").AsString(), "P0000001");
}

// A drawn number that the caller finds taken is passed over, within the same
// transaction, until one is free; the numbering ends at the number given. A
// given number found taken fails the save and writes nothing.
TEST_F(HeaderSave, DrawnNumbersTakenAlreadyArePassedOverForTheNextFreeAndAGivenOneFails)
{
    QStringList asked;
    TDM::TDocumentBody body;
    // Returning true means the number is taken. P0000001 and P0000002 are passed over, and
    // P0000003 is kept. Every number drawn is still counted, so LastNo ends at 3.
    body.Taken = [&](const QString& no) {
        asked << no;
        return no != "P0000003";
    };
    newHeader();
    DM->DMdata->StartTransaction();
    const int id = DM->SaveDocumentNewNo(QHd, "PosNo", "PosNo", "POS-P", CompanyFixture::at(2025, 3, 1), body);
    DM->DMdata->Commit();
    EXPECT_EQ(asked, (QStringList{"P0000001", "P0000002", "P0000003"}));
    EXPECT_EQ(f.value(QString("SELECT PosNo FROM PosHd WHERE Id = %1").arg(id)).toString(), "P0000003");
    EXPECT_EQ(f.value("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P'").toInt(), 3);

    asked.clear();
    // Clears the cached row that was saved, so the next append starts from an empty cache.
    QHd.CommitUpdates();
    newHeader();
    const int headers = f.value("SELECT COUNT(*) FROM PosHd").toInt();
    // G9 is not P0000003, so the callback calls it taken. The given number is checked once, the
    // save throws, no header is added and LastNo stays at 3.
    EXPECT_THROW(DM->SaveDocumentGivenNo(QHd, "PosNo", "PosNo", "POS-P", QDateTime(), "G9", body), KogError);
    EXPECT_EQ(asked, QStringList{"G9"});
    EXPECT_EQ(f.value("SELECT COUNT(*) FROM PosHd").toInt(), headers);
    EXPECT_EQ(f.value("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P'").toInt(), 3);
}

TEST_F(HeaderSave, GivenNumberSharedWithAnotherBillReturnsTheNewHeader)
{
    // A cancelled bill keeps its number: a new bill may take it again.
    f.exec("UPDATE PosHd SET DelFlag = 'Y' WHERE PosNo = 'G1'");
    const int older = f.value("SELECT Id FROM PosHd WHERE PosNo = 'G1'").toInt();
    newHeader();
    // A given number draws nothing, so the numbering code is not used here and LastNo stays at 0.
    // The id returned must be the new row's id, not the older bill's.
    const int id = DM->SaveDocumentGivenNo(QHd, "PosNo", "PosNo", "ignored", QDateTime(), "G1");
    EXPECT_NE(id, older);
    EXPECT_EQ(id, f.value("SELECT Id FROM PosHd WHERE Remark = 'new'").toInt());
    EXPECT_EQ(f.value("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P'").toInt(), 0);
}

TEST_F(HeaderSave, LoadedHeaderDrawsNoNumberAndLogsAnEdit)
{
    openHeader("G1");
    ASSERT_EQ(QHd.RecordCount(), 1);
    const int id = QHd.FieldByName("Id").AsInteger();
    QHd.Edit();
    QHd.FieldByName("Remark").setAsString("changed");
    // An edited row keeps its number. The save returns its existing id, writes through ModifySQL
    // and draws nothing.
    EXPECT_EQ(DM->SaveDocumentNewNo(QHd, "PosNo", "PosNo", "POS-P", CompanyFixture::at(2025, 3, 1)), id);
    EXPECT_EQ(f.value("SELECT Remark FROM PosHd WHERE PosNo = 'G1'").toString(), "changed");
    EXPECT_EQ(f.value("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P'").toInt(), 0);
    TQuery log("DMDATA", {"SELECT FunctionListId, DocumentId, Remark FROM UserLog WHERE Remark <> 'old'"});
    log.Open();
    ASSERT_EQ(log.RecordCount(), 1);
    // An edit is logged with the header's own id and its number.
    EXPECT_EQ(log.FieldByName("FunctionListId").AsInteger(), DM->FnEdit);
    EXPECT_EQ(log.FieldByName("DocumentId").AsInteger(), id);
    EXPECT_EQ(log.FieldByName("Remark").AsString(), "G1");
}

TEST_F(HeaderSave, FailureAfterTheHeaderWasWrittenRollsEverythingBack)
{
    struct Case {
        const char* what;
        const char* type;   // a header of another type cannot be read back by its number
        bool failingLine;
    };
    const Case cases[] = {
        {"header not readable by its number", "S", false},
        {"a line fails after the header", "P", true},
    };
    for (const Case& c : cases) {
        newHeader(c.type);
        QString error;
        DM->DMdata->StartTransaction();
        try {
            DM->SaveDocumentNewNo(QHd, "PosNo", "PosNo", "POS-P", CompanyFixture::at(2025, 3, 1));
            if (c.failingLine)
                f.exec("INSERT INTO PosDt (PosHd, PosRecNo) VALUES (NULL, 1)");
            DM->DMdata->Commit();
        } catch (const KogError& e) {
            // Rolling back must remove the header, its log row and the numbering step together.
            // Only G1 remains, no new log row exists and LastNo is back at 0.
            DM->DMdata->Rollback();
            error = e.message();
        }
        EXPECT_FALSE(error.isEmpty()) << c.what;
        if (!c.failingLine)
            EXPECT_EQ(error, "Impossible Error IvNo !!!!");
        EXPECT_EQ(f.value("SELECT COUNT(*) FROM PosHd").toInt(), 1) << c.what;
        EXPECT_EQ(logCount(), 0) << c.what;
        EXPECT_EQ(f.value("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P'").toInt(), 0) << c.what;
        // Drops the cached appended row so the next case starts with an empty query.
        QHd.CancelUpdates();
    }
}

} // namespace
