/*
 * Parameterized GoogleTest cases drive the full tax invoice form once for each mode in
 * kFullTaxModes. They cover loading a bill by its number, printing it, drawing its invoice number
 * from a series, and storing buyer edits. Each test stores bills through the fixture, loads one
 * into the form, and drives it with keys and clicks. It then checks the widgets, the stored
 * columns and the document counters. The modal recorder is given its answer or dialog action
 * before the key that opens a box, and records the texts shown so they can be compared.
 * BuyerSearchTest adds earlier bills with buyers for the buyer search to list, and one test runs
 * two worker processes against the same bill.
 */
#include "FullTaxFixture.h"
#include "lookups/Fa_GetProvince.h"
#include "lookups/Fr_SearchIvNo.h"
#include "platform/KogError.h"
#include "platform/settings/Settings.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TKIdLookup.h"
#include "tests/workers/WorkerPool.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Builds a QString from a UTF-8 literal; used for the Thai texts compared against what the form
// shows and stores.
QString T(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Covers the whole first-issue path: confirm, number, store, print dialog, then a reprint of the
// same bill.
TEST_P(FullTaxTest, FirstPrintNumbersTheBillAndAReprintKeepsTheNumberAndStoresTheEdits)
{
    // The bill's customer gives the buyer data a first issue starts from.
    const int id = bill("PP26000010", QDate(2026, 3, 9));
    EXPECT_EQ(form->windowTitle(), DmConfig->MenuCaption);
    EXPECT_EQ(form->StatusPanels.at(0)->text(), DmConfig->CompanyNameThai);
    EXPECT_TRUE(form->BPrint->isVisibleTo(form.get()));
    for (QToolButton* b : {form->BDel, form->BSave, form->BHist, form->BCopy})
        EXPECT_FALSE(b->isVisibleTo(form.get())) << b->objectName().toStdString();
    // The form opens ready for a bill number, with printing as its only visible action.
    EXPECT_TRUE(form->EdShotNo->hasFocus());

    // The typed number is trimmed before the lookup, so the edit then shows "PP26000010" without
    // spaces.
    load("  PP26000010 ");
    ASSERT_TRUE(form->AcPrint->isEnabled());
    EXPECT_TRUE(form->IsNewFullTax);
    EXPECT_FALSE(form->EdShotNo->isEnabled());
    EXPECT_EQ(form->EdShotNo->text(), "PP26000010");
    EXPECT_EQ(form->PosDate->text(), "09/03/2026");
    EXPECT_EQ(form->Total->text(), "1,284.50");
    // A first issue takes the buyer from the customer, addresses trimmed.
    EXPECT_EQ(form->CustomerName->text(), T("บริษัท สยาม จำกัด"));
    EXPECT_EQ(form->TaxCustomer->text(), "0105558000123");
    EXPECT_EQ(form->ShipAddr1->text(), T("88 ถนนพญาไท"));
    EXPECT_EQ(form->ShipAddr2->text(), T("แขวงทุ่งพญาไท"));
    EXPECT_EQ(form->ShipAddr3->text(), T("เขตราชเทวี"));
    EXPECT_EQ(form->FaGetProvince1->Province->text(), "BKK");
    EXPECT_EQ(form->FaGetProvince1->ProvinceName->text(), T("กรุงเทพมหานคร"));
    EXPECT_EQ(form->ShipZipCode->text(), "10400");
    EXPECT_EQ(form->ShipPhone->text(), "02-111-1111");
    EXPECT_EQ(form->DgDt->CellText(0, 0), T("น้ำดื่ม"));
    EXPECT_EQ(form->DgDt->CellText(0, 1), T("ขวด"));
    EXPECT_EQ(form->DgDt->CellText(0, 2).trimmed(), "1,284.50");

    // The phone edited before printing must reach the stored row instead of the customer's phone.
    typeInto(form->ShipPhone, "02-999-0000");
    // Answering No to the confirmation stops before anything is stored, so the number stays null
    // and the counter stays at 0.
    rec.answer(mrNo);
    key(Qt::Key_F10);
    EXPECT_EQ(rec.texts(), QStringList{T("ยืนยันพิมพ์ใบกำกับภาษีอย่างเต็ม ?")});
    EXPECT_TRUE(column(id, "FullTaxNo").isNull());
    EXPECT_EQ(lastNo(m().docCode, 2026), 0);

    print();
    // The counter goes from 0 to 1, so the first number is the mode's prefix followed by 000001.
    const QString first = QString(m().prefix) + "000001";
    EXPECT_EQ(column(id, "FullTaxNo").toString(), first);
    EXPECT_EQ(column(id, "CustomerName").toString(), T("บริษัท สยาม จำกัด"));
    EXPECT_EQ(column(id, "ShipPhone").toString(), "02-999-0000");
    // The column keeps 21 for the province, while the form shows its code BKK and its name.
    EXPECT_EQ(column(id, "ShipProvince").toInt(), 21);
    EXPECT_EQ(column(id, "TaxCustomer").toString(), "0105558000123");
    ASSERT_TRUE(printDialogShown());
    EXPECT_EQ(FrDocPrintForm->DocNo, "PP26000010");
    EXPECT_EQ(FrDocPrintForm->DocYear, 2026);
    EXPECT_EQ(FrDocPrintForm->PrintCode, m().docCode);
    expectEmpty();
    EXPECT_TRUE(form->EdShotNo->hasFocus());

    // A reprint shows what was stored, not the customer, and keeps the number.
    load("PP26000010");
    // Once the bill has a number, loading it again is not a new issue and shows the stored buyer,
    // including the edited phone.
    EXPECT_FALSE(form->IsNewFullTax);
    EXPECT_EQ(form->ShipPhone->text(), "02-999-0000");
    typeInto(form->ShipAddr1, T("1 ถนนใหม่"));
    print();
    EXPECT_EQ(column(id, "FullTaxNo").toString(), first);
    EXPECT_EQ(column(id, "ShipAddr1").toString(), T("1 ถนนใหม่"));
    // The counter is still 1, so a reprint draws no number.
    EXPECT_EQ(lastNo(m().docCode, 2026), 1);
}

// Each case gives the bill date, the monthly setting, the two-character series suffix, and the
// year whose counter must move.
TEST_P(FullTaxTest, MonthlySeriesFollowsTheBillsMonthWithinItsYear)
{
    struct Case {
        QDate date;
        bool monthly;
        const char* series;
        int year;
    } cases[] = {
        {QDate(2026, 1, 31), true, "01", 2026},
        {QDate(2026, 2, 1), true, "02", 2026},
        {QDate(2027, 1, 5), true, "01", 2027},
        {QDate(2026, 2, 1), false, "", 2026},
    };
    // Creates a numbering row for each series and year that lacks one. The count check matters
    // because 2026-02-01 appears twice, and the plain series may already exist.
    for (const Case& c : cases) {
        // The series code is the mode's document code plus the suffix: two digits of the month
        // when monthly, nothing otherwise.
        const QString series = QString(m().docCode) + c.series;
        if (!f.value(QString("SELECT COUNT(*) FROM DocumentNo WHERE Code = '%1' AND DocYear = %2")
                         .arg(series)
                         .arg(c.year))
                 .toInt())
            numbering(series, c.year, QString("M%1%2").arg(c.series).arg(c.year % 100));
    }
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + (c.monthly ? " monthly" : ""));
        // CustomerFlagYip switches monthly numbering for the case; it is set before the bill is
        // loaded and printed.
        DmConfig->CustomerFlagYip = c.monthly;
        const QString series = QString(m().docCode) + c.series;
        // FullTaxSeries gets the code padded with two spaces. When monthly, those spaces become
        // the two-digit month of the date; otherwise the padded code comes back unchanged.
        EXPECT_EQ(TFrPosFullTran::FullTaxSeries(m().docCode + QString("  "), c.monthly, c.date),
                  c.monthly ? series : QString(m().docCode) + "  ");
        // The counter is read before printing because earlier cases may already have moved the
        // same series.
        const int before = lastNo(series, c.year);
        const QString no = QString("PP%1").arg(++n, 8, 10, QChar('0'));
        const int id = bill(no, c.date);
        load(no);
        print();
        EXPECT_EQ(lastNo(series, c.year), before + 1);
        // Monthly numbers must start with the "M" prefix of their series; the others start with
        // the mode's fixed prefix.
        const QString prefix = c.monthly ? QString("M%1%2").arg(c.series).arg(c.year % 100) : QString(m().prefix);
        EXPECT_TRUE(column(id, "FullTaxNo").toString().startsWith(prefix)) << column(id, "FullTaxNo").toString().toStdString();
        // The printed year follows the bill date, so 2027-01-05 draws from and prints as 2027.
        EXPECT_EQ(FrDocPrintForm->DocYear, c.year);
    }
}

// A number already given to another bill of the same series (same year, or same month when
// monthly) marks the load as a combined invoice and refuses it.
TEST_P(FullTaxTest, ANumberSharedWithAnotherBillOfTheSameSeriesIsACombinedInvoice)
{
    struct Case {
        QDate other;
        bool monthly;
        bool refused;
    } cases[] = {
        {QDate(2026, 5, 2), false, true},
        {QDate(2026, 11, 30), false, true},
        {QDate(2025, 5, 2), false, false}, // another year's series
        {QDate(2026, 5, 31), true, true},
        {QDate(2026, 6, 1), true, false}, // another month's series
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other.toString(Qt::ISODate).toStdString() + (c.monthly ? " monthly" : ""));
        DmConfig->CustomerFlagYip = c.monthly;
        // The counter n makes both the invoice number and the bill number unique per case.
        const QString taxNo = QString("TX%1").arg(++n, 8, 10, QChar('0'));
        const QString no = QString("PP%1").arg(n, 8, 10, QChar('0'));
        const int id = bill(no, QDate(2026, 5, 20), 1, {{"FullTaxNo", taxNo}, {"CustomerName", "Shared"}});
        // The other bill stores the number with a trailing space, so the match must ignore it. Its
        // date decides whether it falls in the same series as 2026-05-20.
        bill("X" + no, c.other, 2, {{"FullTaxNo", taxNo + " "}});
        rec.requests.clear();
        load(no);
        if (c.refused) {
            EXPECT_EQ(rec.texts(), QStringList{T("ได้ออกใบกำกับภาษีอย่างเต็ม แบบรวม ณ สิ้นวัน แล้ว")});
            expectEmpty();
            // F10 after the refusal stores nothing; the bill keeps "Shared" as its stored name.
            key(Qt::Key_F10);
            EXPECT_EQ(column(id, "CustomerName").toString(), "Shared");
        } else {
            // A number from another series is not treated as combined, so the bill loads as
            // already numbered and can be reprinted.
            EXPECT_TRUE(rec.requests.empty()) << rec.texts().join('|').toStdString();
            EXPECT_TRUE(form->AcPrint->isEnabled());
            EXPECT_FALSE(form->IsNewFullTax);
            // Clears the form so the next case starts from an empty number.
            form->AcNewExecute(form.get());
        }
    }
}

// Branch data is looked up among earlier bills whose buyer name equals the new buyer's once
// trimmed, and the newest such bill wins.
TEST_P(FullTaxTest, BranchDataComesFromTheBuyersNewestBillAndTheHeadOfficeBoxClearsTheCode)
{
    bill("OLD1", QDate(2026, 1, 5), 2, {{"CustomerName", "ACME"}, {"BranchHead", "N"}, {"BranchCode", "00001"}});
    // OLD2 is newer than OLD1, and its name only matches after trimming, so its branch 00007 is
    // the one expected.
    bill("OLD2", QDate(2026, 1, 6), 2, {{"CustomerName", " ACME "}, {"BranchHead", "N"}, {"BranchCode", "00007"}});
    // ACME LTD is a different name, so this bill is ignored even though it is the newest before
    // NEW.
    bill("OTHER", QDate(2026, 1, 7), 1, {{"CustomerName", "ACME LTD"}, {"BranchHead", "Y"}});
    const int id = bill("NEW", QDate(2026, 2, 1), 2);
    load("NEW");
    EXPECT_EQ(form->CustomerName->text(), "ACME");
    EXPECT_FALSE(form->BranchHead->isChecked());
    EXPECT_EQ(form->BranchCode->text(), "00007");
    EXPECT_TRUE(form->BranchCode->isEnabled());

    // Ticking the head-office box with Space disables the branch code; printing then stores "Y"
    // with an empty code.
    form->BranchHead->setFocus();
    key(Qt::Key_Space);
    EXPECT_TRUE(form->BranchHead->isChecked());
    EXPECT_FALSE(form->BranchCode->isEnabled());
    print();
    EXPECT_EQ(column(id, "BranchHead").toString(), "Y");
    EXPECT_EQ(column(id, "BranchCode").toString(), "");

    // A buyer never invoiced before: no branch data, and the box left unticked
    // is stored as a branch.
    const int id2 = bill("NEW2", QDate(2026, 2, 2), 1);
    load("NEW2");
    EXPECT_FALSE(form->BranchHead->isChecked());
    EXPECT_EQ(form->BranchCode->text(), "");
    print();
    EXPECT_EQ(column(id2, "BranchHead").toString(), "N");
}

// F5 in the number edit opens the mode's bill search; its action searches "77", picks PP26000077
// and presses OK.
TEST_P(FullTaxTest, TheBillSearchHandsItsNumberToTheEditWhichLoadsItWhenLeft)
{
    f.exec("INSERT INTO Salesman (Id, Code, Name, Status) VALUES (1, 'S1', 'Somchai', 'Y')");
    bill("PP26000077", QDate(2026, 6, 1), 1, {{"Salesman", 1}});
    bill("PS26000077", QDate(2026, 6, 2), 1, {{"Salesman", 1}, {"PosType", "S"}});
    QString kind, typeFilter;
    QStringList listed;
    // The action runs while the modal dialog is open. It records the dialog's class, type filter
    // and listed numbers into the captured locals.
    rec.operate([&](QDialog* d) {
        auto* dlg = static_cast<TFrSearchIvNo*>(d);
        dlg->show();
        QApplication::setActiveWindow(dlg);
        kind = dlg->metaObject()->className();
        typeFilter = dlg->TypeFilter;
        dlg->Code->setText("77");
        dlg->BtSearch->click();
        for (int r = 0; r < dlg->DgSearch->model()->rowCount(); ++r)
            listed << dlg->DgSearch->CellText(r, 0).trimmed();
        dlg->QSearch->Locate("PosNo", {"PP26000077"});
        dlg->BtOk->click();
        return d->result();
    });
    QTest::keyClick(form->EdShotNo, Qt::Key_F5);
    ASSERT_EQ(rec.requests.size(), 1u);
    // Mode 4 opens a search filtered to type P, which lists the P bill but not the S one; the
    // other mode lists both bills.
    if (m().mode == 4) {
        EXPECT_EQ(kind, "TFrSearchPos");
        EXPECT_EQ(typeFilter, "P");
        EXPECT_EQ(listed, QStringList{"PP26000077"}); // cash bills of goods only
    } else {
        EXPECT_EQ(kind, "TFrSearchPosHeader");
        EXPECT_EQ(listed, (QStringList{"PS26000077", "PP26000077"}));
    }
    // The search only fills the edit; the bill is not loaded yet, so printing stays disabled until
    // Return leaves the edit.
    EXPECT_EQ(form->EdShotNo->text(), "PP26000077");
    QApplication::setActiveWindow(form.get()); // as when the modal search closes
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_TRUE(form->EdShotNo->hasFocus());
    EXPECT_FALSE(form->AcPrint->isEnabled());
    key(Qt::Key_Return);
    EXPECT_TRUE(form->AcPrint->isEnabled());
    EXPECT_EQ(form->PosDate->text(), "01/06/2026");
}

TEST_P(FullTaxTest, NumbersThatLoadNothing)
{
    // A cancelled bill with a cancellation remark is used to check the two-line refusal.
    const int cancelled = bill("PP26000044", QDate(2026, 4, 1), 1, {{"DelFlag", "Y"}, {"DelRemark", "wrong price"}});
    // The third argument is the bill's customer; 99 has no customer row.
    bill("NOCUS", QDate(2026, 4, 1), 99); // its customer row is missing
    struct Case {
        const char* typed;
        QStringList messages;
    } cases[] = {
        {"", {T("ไม่พบ เอกสารเลขที่ : ")}},
        {" PP99 ", {T("ไม่พบ เอกสารเลขที่ : PP99")}},
        {"PP26000044", {T("เอกสารถูกยกเลิกแล้ว"), T("สาเหตุยกเลิก : wrong price")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        rec.requests.clear();
        // Each typed value is trimmed. Nothing found shows the number after the label, which is
        // empty for an empty input, and focus returns to the number edit.
        load(c.typed);
        EXPECT_EQ(rec.texts(), c.messages);
        expectEmpty();
        QApplication::processEvents();
        EXPECT_TRUE(form->EdShotNo->hasFocus());
    }
    // Refusing a cancelled bill writes nothing to it.
    EXPECT_TRUE(column(cancelled, "CustomerName").isNull());

    // The sale's bills are read with their customer, the second tables' without one too.
    rec.requests.clear();
    load("NOCUS");
    // In mode 4 a bill whose customer row is missing is not found at all; the other mode loads it
    // with an empty buyer name.
    if (m().mode == 4) {
        EXPECT_EQ(rec.texts(), QStringList{T("ไม่พบ เอกสารเลขที่ : NOCUS")});
    } else {
        EXPECT_TRUE(rec.requests.empty());
        EXPECT_TRUE(form->AcPrint->isEnabled());
        EXPECT_EQ(form->CustomerName->text(), "");
    }
}

// A cancelled bill's number typed again by hand for a new bill: the valid bill
// is the one loaded and numbered, whatever their order.
TEST_P(FullTaxTest, AValidBillSharingItsNumberWithACancelledOneIsTheOneLoaded)
{
    const int cancelled = bill("PP26000045", QDate(2026, 4, 1), 1, {{"DelFlag", "Y"}, {"DelRemark", "wrong price"}});
    // Both bills share one number; the valid one is stored second, so the test does not depend on
    // row order.
    const int valid = bill("PP26000045", QDate(2026, 4, 2), 2);
    rec.requests.clear();
    load("PP26000045");
    EXPECT_EQ(rec.texts(), QStringList()) << "no cancelled-bill messages";
    ASSERT_TRUE(form->AcPrint->isEnabled());
    EXPECT_EQ(form->QHd->FieldByName("Id").AsInteger(), valid);
    EXPECT_EQ(form->PosDate->text(), "02/04/2026");
    print();
    EXPECT_EQ(column(valid, "FullTaxNo").toString(), QString(m().prefix) + "000001");
    // The cancelled twin gets neither the invoice number nor the buyer.
    EXPECT_TRUE(column(cancelled, "FullTaxNo").isNull());
    EXPECT_TRUE(column(cancelled, "CustomerName").isNull());
}

TEST_P(FullTaxTest, PrintBeforeABillIsLoadedDoesNothing)
{
    bill("PP1", QDate(2026, 4, 1));
    form->EdShotNo->setFocus();
    // Typing the number without leaving the edit does not load the bill.
    QTest::keyClicks(form->EdShotNo, "PP1");
    // Neither F10 nor Ctrl+P opens a confirmation, and the counter stays at 0.
    for (auto k : {QKeyCombination(Qt::Key_F10), QKeyCombination(Qt::CTRL | Qt::Key_P)})
        QTest::keyClick(form->EdShotNo, k.key(), k.keyboardModifiers());
    EXPECT_TRUE(rec.requests.empty()) << rec.texts().join('|').toStdString();
    EXPECT_EQ(form->EdShotNo->text(), "PP1");
    EXPECT_EQ(lastNo(m().docCode, 2026), 0);
}

TEST_P(FullTaxTest, TooLongBuyerDataIsRefusedBeforeAnythingIsStored)
{
    // The edits limit typed input to 15 and 5 characters, but data copied from the customer
    // bypasses that limit.
    EXPECT_EQ(form->TaxCustomer->maxLength(), 15);
    EXPECT_EQ(form->BranchCode->maxLength(), 5);
    // A 17-character tax number stored on the customer reaches the loaded record untrimmed.
    f.exec("UPDATE Customer SET TaxNumber = '01055580001234567' WHERE Id = 1");
    const int id = bill("PP1", QDate(2026, 4, 1));
    load("PP1");
    EXPECT_EQ(form->QHd->FieldByName("TaxCustomer").AsString(), "01055580001234567");
    rec.answer(mrYes);
    // The length check runs after the Yes answer and before the number is drawn, so the counter
    // stays at 0 and the number stays null.
    key(Qt::Key_F10);
    EXPECT_EQ(rec.texts(), QStringList{T("เลขที่ผู้เสียภาษี ยาวเกิน 15 ตัวอักษร")});
    EXPECT_TRUE(column(id, "FullTaxNo").isNull());
    EXPECT_EQ(lastNo(m().docCode, 2026), 0);
    EXPECT_TRUE(form->AcPrint->isEnabled()); // the bill stays to be mended

    // Focus moves to the tax number edit after the message, once pending events have run.
    QApplication::processEvents();
    EXPECT_TRUE(form->TaxCustomer->hasFocus());
    typeInto(form->TaxCustomer, "0105558000123");
    rec.requests.clear();
    print();
    EXPECT_EQ(column(id, "TaxCustomer").toString(), "0105558000123");
    EXPECT_FALSE(column(id, "FullTaxNo").toString().isEmpty());
}

TEST_P(FullTaxTest, AFailedStoreRollsBackAndLeavesTheBillWithoutNumber)
{
    // The year 2028 has no numbering row, so drawing the number throws a KogError from
    // AcPrintExecute.
    const int id = bill("PP1", QDate(2028, 4, 1)); // no numbering in 2028
    load("PP1");
    typeInto(form->CustomerName, "Buyer");
    rec.answer(mrYes);
    EXPECT_THROW(form->AcPrintExecute(form.get()), KogError);
    // The transaction is rolled back: the typed buyer is not stored, no transaction is left open,
    // and no print dialog appears.
    EXPECT_TRUE(column(id, "FullTaxNo").isNull());
    EXPECT_TRUE(column(id, "CustomerName").isNull());
    EXPECT_FALSE(DM->DMdata->InTransaction());
    EXPECT_FALSE(printDialogShown());
}

// Another clerk (here a program that knows nothing of the change count)
// numbered the bill between this clerk's loading and printing: this clerk is
// told, nothing of theirs is stored, no number is drawn, and the stored
// invoice is shown.
TEST_P(FullTaxTest, ABillNumberedMeanwhileIsShownAsStoredAndKeepsTheOtherClerksNumber)
{
    const int id = bill("PP1", QDate(2026, 4, 1));
    load("PP1");
    ASSERT_TRUE(form->IsNewFullTax);
    // The other clerk's work is simulated by moving the counter to 1 and writing their number and
    // phone directly.
    f.exec(QString("UPDATE DocumentNo SET LastNo = 1 WHERE Code = '%1'").arg(m().docCode));
    f.exec("UPDATE " + hd() + " SET FullTaxNo = 'THEIRS', ShipPhone = '02-111-0000' WHERE Id = :P1", {id});
    typeInto(form->ShipPhone, "02-000-0000");
    print();
    // The two message lines are joined by a carriage return, QChar(13).
    EXPECT_TRUE(rec.saw(T("บิลเลขที่ PP1 ได้ออกใบกำกับภาษีอย่างเต็ม เลขที่ THEIRS จากเครื่องอื่นแล้ว") + QChar(13)
                        + T("ระบบไม่ได้บันทึกข้อมูลที่ท่านป้อน และแสดงข้อมูลตามที่บันทึกไว้ให้ใหม่")))
        << rec.texts().join('\n').toStdString();
    // Their number, counter and phone remain; the phone typed here is discarded, and the form
    // reloads as not new, with its number edit disabled.
    EXPECT_EQ(column(id, "FullTaxNo").toString(), "THEIRS");
    EXPECT_EQ(lastNo(m().docCode, 2026), 1);
    EXPECT_EQ(column(id, "ShipPhone").toString(), "02-111-0000");
    EXPECT_FALSE(printDialogShown());
    EXPECT_FALSE(form->IsNewFullTax);
    EXPECT_FALSE(form->EdShotNo->isEnabled());
    EXPECT_EQ(form->ShipPhone->text(), "02-111-0000");
}

// Two clerks have loaded the same bill and print it at the same moment from
// their own connections: the bill gets one number, drawn once, with the buyer
// of the clerk who got it; the other clerk is told.
TEST_P(FullTaxTest, TwoClerksPrintingTheSameBillAtOnceGiveItOneNumber)
{
    const int id = bill("PP26000123", QDate(2026, 7, 1));
    // Destroying the test's own form leaves the two worker processes as the only clerks.
    form.reset(); // the clerks are the workers
    QTemporaryDir dir;
    const QString go = dir.filePath("go");
    const Settings& s = f.dbs.server.settings();
    std::vector<std::unique_ptr<QProcess>> clerks;
    const QStringList phones = {"02-000-0001", "02-000-0002"};
    for (const QString& phone : phones) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(workerEnvironment(s.engine, s.dataDir, s.dbUser, s.dbPassword));
        // Each worker gets the server, the DEMO database, the mode, the bill number, its phone,
        // and the path of the go file it waits for.
        p->start(KOG_FULLTAX_WORKER,
                 {f.dbs.server.serverName(), "DEMO", QString::number(m().mode), "PP26000123", phone, go});
        clerks.push_back(std::move(p));
    }
    QStringList outs(2);
    // Waits up to 30 seconds for each worker to print READY, so both have loaded the bill before
    // either can print.
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer t;
        t.start();
        while (!outs[i].contains("READY") && t.elapsed() < 30000) {
            clerks[i]->waitForReadyRead(100);
            outs[i] += QString::fromUtf8(clerks[i]->readAllStandardOutput());
        }
        ASSERT_TRUE(outs[i].contains("READY")) << clerks[i]->readAllStandardError().toStdString();
    }
    // Creating the go file releases both workers at once.
    QFile(go).open(QIODevice::WriteOnly);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(clerks[i]->waitForFinished(60000));
        outs[i] += QString::fromUtf8(clerks[i]->readAllStandardOutput());
        EXPECT_EQ(clerks[i]->exitCode(), 0) << clerks[i]->readAllStandardError().toStdString();
        EXPECT_TRUE(outs[i].contains("DONE")) << outs[i].toStdString();
        EXPECT_FALSE(outs[i].contains("ERROR")) << outs[i].toStdString();
    }
    const QString number = QString(m().prefix) + "000001";
    EXPECT_EQ(column(id, "FullTaxNo").toString(), number);
    EXPECT_EQ(lastNo(m().docCode, 2026), 1);
    const QString told = "MSG " + T("บิลเลขที่ PP26000123 ได้ออกใบกำกับภาษีอย่างเต็ม เลขที่ ") + number;
    // Exactly one worker must be told that the bill was numbered elsewhere.
    ASSERT_NE(outs[0].contains(told), outs[1].contains(told)) << outs.join('\n').toStdString();
    // The stored phone is the other worker's. For example, if worker 0 was told, phones[1] is
    // expected.
    EXPECT_EQ(column(id, "ShipPhone").toString(), phones[outs[0].contains(told) ? 1 : 0]);
}

// Dropping the column before the form is made shows the schema step adding it back.
TEST_P(FullTaxTest, TheSchemaStepAddsMissingColumnsOncePerStart)
{
    form.reset();
    const QString drop = "ALTER TABLE " + hd() + " DROP COLUMN BranchCode";
    DM->DMdata->ExecSQL(drop);
    makeForm();
    EXPECT_TRUE(DM->DMdata->ColumnExists(hd(), "BranchCode"));
    // The column is dropped again. Hiding and showing the form does not rerun the step, so the
    // column stays missing.
    DM->DMdata->ExecSQL(drop);
    form->hide();
    form->show();
    EXPECT_FALSE(DM->DMdata->ColumnExists(hd(), "BranchCode"));
}

// Buyers of earlier bills of the mode's table, and the customers.
class BuyerSearchTest : public FullTaxTest {
protected:
    // Stores four buyer bills dated 2026-01-02 for customer 1, each with the same address, zip,
    // tax number and branch 00003, then the bill PP1 that the tests load.
    void SetUp() override
    {
        FullTaxTest::SetUp();
        auto buyer = [&](const QString& no, const QVariant& name, const QString& phone, const QVariant& province) {
            bill(no, QDate(2026, 1, 2), 1,
                 {{"CustomerName", name}, {"ShipPhone", phone}, {"ShipAddr1", "1 Road"}, {"ShipProvince", province},
                  {"ShipZipCode", "50000"}, {"TaxCustomer", "TAXOFBILL"}, {"BranchHead", "N"}, {"BranchCode", "00003"}});
        };
        buyer("B1", "ACME", "02-222-2222", 22);
        buyer("B2", "ACME", "02-222-2222", 22); // the same buyer again: one row
        // B3 has no province, and B4 has neither name nor province.
        buyer("B3", "ACME TRADING", "081-000-0000", QVariant());
        buyer("B4", QVariant(), "090-000-0000", QVariant());
        bill("PP1", QDate(2026, 3, 1), 1);
    }
    // Returns the buyer search instance that belongs to the mode.
    TFrSearchCustomerPosHd* dialog()
    {
        if (m().mode == 4)
            return FrSearchCustomerPosHd;
        return FrSearchCustomerPosHeader;
    }
    // Operates the buyer search the form opens: searches and presses OK on the row of the name.
    ModalRecorder::DialogAction choose(const QString& phone, const QString& name, const QVariant& row = QVariant())
    {
        // The action captures by value and captures this, so the rows it lists are written into
        // the fixture's listed field. With a null row, OK is pressed on the current row.
        return [=, this](QDialog* d) {
            auto* dlg = static_cast<TFrSearchCustomerPosHd*>(d);
            dlg->show();
            QApplication::setActiveWindow(dlg);
            // Both filters start empty each time the search opens.
            EXPECT_EQ(dlg->Code->text(), "");
            EXPECT_EQ(dlg->CusName->text(), "");
            dlg->Code->setText(phone);
            dlg->CusName->setText(name);
            dlg->BtSearch->click();
            listed = names(*dlg);
            if (!row.isNull())
                dlg->QSearch->Locate("CustomerName", {row});
            dlg->BtOk->click();
            return d->result();
        };
    }
    // Lists each row of an active query as "name|phone", sorted so the query's order does not
    // matter; the list is empty if no search ran.
    static QStringList names(TFrSearchCustomerPosHd& dlg)
    {
        QStringList out;
        if (!dlg.QSearch->Active())
            return out;
        for (dlg.QSearch->First(); !dlg.QSearch->Eof(); dlg.QSearch->Next())
            out << dlg.QSearch->FieldByName("CustomerName").AsString() + "|" + dlg.QSearch->FieldByName("ShipPhone").AsString();
        out.sort();
        return out;
    }
    QStringList listed;
};

// Both filters trim their text and compare names without regard to case. When both are given, a
// row matching either one is listed, so the 081 phone and the name สยาม give two rows.
TEST_P(BuyerSearchTest, FiltersOfTelephoneAndName)
{
    load("PP1");
    const QString siam = T("บริษัท สยาม จำกัด") + "|02-111-1111";
    struct Case {
        const char* phone;
        const char* name;
        QStringList rows;
    } cases[] = {
        {"", "", {"|", "|090-000-0000", "ACME TRADING|081-000-0000", "ACME|02-222-2222", "ACME|02-222-2222", siam}},
        {" 02-222-2222 ", "", {"ACME|02-222-2222", "ACME|02-222-2222"}},
        {"", "acme", {"ACME TRADING|081-000-0000", "ACME|02-222-2222", "ACME|02-222-2222"}},
        {"081-000-0000", "สยาม", {"ACME TRADING|081-000-0000", siam}},
        {"", "NOBODY", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + "/" + c.name);
        rec.operate(choose(c.phone, T(c.name)));
        QTest::keyClick(form->CustomerName, Qt::Key_F5);
        ASSERT_EQ(rec.requests.size(), 1u);
        QStringList expected = c.rows;
        expected.sort();
        EXPECT_EQ(listed, expected);
        rec.requests.clear();
    }
    // The two modes' search titles differ only in a trailing period.
    EXPECT_EQ(dialog()->windowTitle(),
              m().mode == 4 ? T("ค้นหารายชื่อลูกค้าสำหรับออกใบกำกับภาษีอย่างเต็ม")
                            : T("ค้นหารายชื่อลูกค้าสำหรับออกใบกำกับภาษีอย่างเต็ม."));
}

TEST_P(BuyerSearchTest, ChoosingABuyerCopiesItAndItsNewestBranch)
{
    load("PP1");
    const QString before = form->CustomerName->text();
    // OK on an empty list is a Cancel: the invoice keeps its buyer.
    rec.operate(choose("", "NOBODY"));
    QTest::keyClick(form->CustomerName, Qt::Key_F5);
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].dialog->result(), mrCancel);
    EXPECT_EQ(form->CustomerName->text(), before);

    // Choosing the ACME TRADING row copies that bill's buyer fields but leaves out its tax number
    // and its null province.
    rec.operate(choose("081-000-0000", "", "ACME TRADING"));
    form->BSearchName->click();
    EXPECT_EQ(form->CustomerName->text(), "ACME TRADING");
    EXPECT_EQ(form->ShipPhone->text(), "081-000-0000");
    EXPECT_EQ(form->ShipAddr1->text(), "1 Road");
    EXPECT_EQ(form->ShipZipCode->text(), "50000");
    EXPECT_EQ(form->TaxCustomer->text(), ""); // a bill's buyer brings no tax number
    EXPECT_TRUE(form->QHd->FieldByName("ShipProvince").IsNull());
    // The branch comes from ACME TRADING's own bill, whose code is 00003.
    EXPECT_EQ(form->BranchCode->text(), "00003");

    // A customer brings its tax number and province; a row without a name
    // afterwards copies empty fields, nothing of the earlier choice.
    rec.operate(choose("", T("สยาม")));
    form->BSearchName->click();
    EXPECT_EQ(form->CustomerName->text(), T("บริษัท สยาม จำกัด"));
    EXPECT_EQ(form->TaxCustomer->text(), "0105558000123");
    EXPECT_EQ(form->FaGetProvince1->Province->text(), "BKK");
    EXPECT_EQ(form->BranchCode->text(), "");
    // The row with no name replaces every field with empty values, so the stored name and phone
    // are empty after printing.
    rec.operate(choose("090-000-0000", ""));
    form->BSearchName->click();
    EXPECT_EQ(form->CustomerName->text(), "");
    EXPECT_EQ(form->TaxCustomer->text(), "");

    print();
    const int id = f.value("SELECT Id FROM " + hd() + " WHERE PosNo = 'PP1'").toInt();
    EXPECT_EQ(column(id, "CustomerName").toString(), "");
    EXPECT_EQ(column(id, "ShipPhone").toString(), "");
}

// Each suite runs once for each mode in kFullTaxModes.
INSTANTIATE_TEST_SUITE_P(BothTablePairs, BuyerSearchTest, ::testing::ValuesIn(kFullTaxModes));

INSTANTIATE_TEST_SUITE_P(BothTablePairs, FullTaxTest, ::testing::ValuesIn(kFullTaxModes));

} // namespace
