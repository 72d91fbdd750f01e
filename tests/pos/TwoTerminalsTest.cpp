// Two terminals writing one bill, each on its own connection: this test's
// forms on one, a worker process playing the other terminal on another. In
// either order the terminal that writes second is told and writes nothing, and
// the stored rows stay exactly what the first one wrote.
#include "SaleFixture.h"
#include "platform/Clock.h"
#include "platform/settings/Settings.h"
#include "pos/Fr_DocPrintForm.h"
#include "pos/Fr_PosFullTran.h"
#include "pos/U_PosStoredBill.h"
#include "tests/workers/WorkerPool.h"

#include <QElapsedTimer>
#include <csignal>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

QString th(const char* s)
{
    return QString::fromUtf8(s);
}

// A worker as it prints the messages it was shown.
QString asPrinted(const QString& message)
{
    return "MSG " + QString(message).replace(QChar(13), '|');
}

// The other terminal: started, it loads the bill and waits; finish() lets it act.
class Terminal {
public:
    Terminal(const SaleFixture& fx, const char* program, const QStringList& args,
             const QProcessEnvironment& extra = QProcessEnvironment())
    {
        const Settings& s = fx.dbs.server.settings();
        QProcessEnvironment env = workerEnvironment(s.engine, s.dataDir, s.dbUser, s.dbPassword);
        for (const QString& key : extra.keys())
            env.insert(key, extra.value(key));
        m_p.setProcessEnvironment(env);
        m_p.start(program, QStringList{fx.dbs.server.serverName(), "DEMO"} + args + QStringList{m_dir.filePath("go")});
        QElapsedTimer t;
        t.start();
        while (!m_out.contains("READY\n") && t.elapsed() < 30000 && m_p.state() != QProcess::NotRunning) {
            m_p.waitForReadyRead(100);
            m_out += QString::fromUtf8(m_p.readAllStandardOutput());
        }
        EXPECT_TRUE(m_out.contains("READY\n")) << m_p.readAllStandardError().toStdString();
    }
    ~Terminal()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(5000);
        }
    }
    // Lets it act, without waiting.
    void go() { QFile(m_dir.filePath("go")).open(QIODevice::WriteOnly); }
    qint64 pid() const { return m_p.processId(); }
    // Lets a worker held inside its save ("new-held") go on.
    void release() { QFile(m_dir.filePath("go-release")).open(QIODevice::WriteOnly); }
    // True once it printed the text, within ms.
    bool printed(const QString& text, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!m_out.contains(text) && t.elapsed() < ms && m_p.state() != QProcess::NotRunning) {
            m_p.waitForReadyRead(50);
            m_out += QString::fromUtf8(m_p.readAllStandardOutput());
        }
        m_out += QString::fromUtf8(m_p.readAllStandardOutput());
        return m_out.contains(text);
    }
    // Acts and ends; what it printed after loading.
    QString finish()
    {
        go();
        EXPECT_TRUE(m_p.waitForFinished(60000));
        m_out += QString::fromUtf8(m_p.readAllStandardOutput());
        EXPECT_EQ(m_p.exitCode(), 0) << m_p.readAllStandardError().toStdString();
        EXPECT_TRUE(m_out.contains("DONE")) << m_out.toStdString();
        EXPECT_FALSE(m_out.contains("ERROR")) << m_out.toStdString();
        return m_out.mid(m_out.indexOf("READY\n") + 6);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_p;
    QString m_out;
};

struct TwoTerminals : ::testing::Test {
    void SetUp() override
    {
        Clock::setNowFunction([] { return SaleFixture::at(2026, 12, 14, 10, 30); });
        DmConfig->MsgSave = th("จัดเก็บข้อมูล ?");
        fx.exec("INSERT INTO DocumentNo (Code, DocYear, Prefix, LastNo, DocumentLength, AutoRun) "
                "VALUES ('POS-X1', 2026, 'TX26', 0, 10, 'Y')");
    }
    void TearDown() override
    {
        f.reset();
        tax.reset();
        delete FrDocPrintForm;
        FrDocPrintForm = nullptr;
        Clock::setNowFunction({});
    }

    // The bill on the form: two lines of bottles, customer C001, paid in cash exactly.
    void fillBill()
    {
        f->QHd->FieldByName("Customer").setAsInteger(1);
        f->FaGetCustomer1->Customer->setText("C001");
        TQuery& d = *f->QDt;
        const struct {
            int unit;
            double fraction, qty, price;
        } lines[] = {{1, 1, 2, 10}, {2, 12, 1, 100}};
        for (const auto& l : lines) {
            if (&l != lines)
                d.Append();
            d.Edit();
            for (const auto& [name, value] : std::initializer_list<std::pair<const char*, QVariant>>{
                     {"Product", 1}, {"ProductCode", "P001"}, {"ProductUnits", l.unit}, {"Fraction", l.fraction},
                     {"Quantity", l.qty}, {"Price", l.price}, {"Total", l.qty * l.price}, {"TaxCode", 1},
                     {"TaxRate", 7.0}, {"Discount", ""}, {"UseSerial", "N"}, {"LotControl", "N"}, {"Warehouse", 1}})
                d.FieldByName(name).setValue(value);
        }
        d.Post();
        payAll();
    }
    void payAll()
    {
        f->CalculateAll();
        const double total = f->QHd->FieldByName("Total").AsFloat();
        f->QHd->Edit();
        f->QHd->FieldByName("Cash").setAsFloat(total);
        f->QHd->FieldByName("Change").setAsFloat(0);
        f->CashRcpt->setValue(total);
    }
    void save()
    {
        fx.modal.answer(mrYes);
        f->AcSaveExecute(f->AcSave);
    }
    // A new bill stored from this terminal; its number.
    QString storedBill()
    {
        f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, "");
        fillBill();
        save();
        return fx.value("SELECT PosNo FROM PosHd WHERE Id = (SELECT MAX(Id) FROM PosHd)").toString();
    }
    int idOf(const QString& no) { return fx.value("SELECT Id FROM PosHd WHERE PosNo = '" + no + "'").toInt(); }
    // The bill opened on a fresh sale form and changed there: a remark, the first
    // line's memo, the second line deleted and the payment taken again.
    void openAndChange(const QString& no)
    {
        f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, no);
        ASSERT_FALSE(IsNewBill);
        f->QHd->FieldByName("Remark").setAsString("HERE");
        f->QDt->First();
        f->QDt->Edit();
        f->QDt->FieldByName("MemoLine").setAsString("HERE");
        f->QDt->Next();
        f->QDt->Delete();
        payAll();
    }
    // The full tax form of program mode 4 with the bill loaded and a telephone typed.
    void loadFullTax(const QString& no, const QString& phone)
    {
        tax = std::make_unique<TFrPosFullTran>();
        tax->DocCode = "POS-X1";
        tax->show();
        tax->EdShotNo->setText(no);
        tax->EdShotNoExit(tax->EdShotNo);
        ASSERT_TRUE(tax->AcPrint->isEnabled());
        tax->ShipPhone->setText(phone);
    }
    void printFullTax()
    {
        fx.modal.answer(mrYes);
        tax->AcPrintExecute(tax.get());
    }
    bool printDialogShown() const
    {
        for (const ModalRequest& r : fx.modal.requests)
            if (r.kind == ModalRequest::Dialog && r.dialog == FrDocPrintForm)
                return true;
        return false;
    }
    // Every stored value of the bill, its lines and its slips.
    QStringList snapshot(int id)
    {
        QStringList rows;
        for (const char* sql : {"SELECT * FROM PosHd WHERE Id = :Id", "SELECT * FROM PosDt WHERE PosHd = :Id ORDER BY Id",
                                "SELECT * FROM creditcardinfo WHERE RcptDocId = :Id ORDER BY Id"}) {
            TQuery q("DMDATA", {sql});
            q.ParamByName("Id").setAsInteger(id);
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                QStringList values;
                for (int i = 0; i < q.FieldCount(); ++i)
                    values << q.Fields(i).FieldName + "=" + q.Fields(i).AsString();
                rows << values.join('|');
            }
        }
        return rows;
    }
    QString column(int id, const char* col)
    {
        return fx.value(QString("SELECT %1 FROM PosHd WHERE Id = %2").arg(col).arg(id)).toString();
    }
    Terminal other(const QStringList& args) { return Terminal(fx, KOG_BILL_WORKER, args); }

    SaleFixture fx;
    std::unique_ptr<TFrPos> f;
    std::unique_ptr<TFrPosFullTran> tax;
};

using PosStoredBill::ChangedLine;
using PosStoredBill::ChangedMessage;
using PosStoredBill::TState;

// The bill changed elsewhere after this form opened it: the save writes nothing,
// tells what happened and shows the bill as it is stored now.
TEST_F(TwoTerminals, ASaveAfterAWriteElsewhereWritesNothingAndShowsTheStoredBill)
{
    struct Case {
        const char* what;
        TState state;
    } cases[] = {{"sale", TState::Valid}, {"cancel", TState::Cancelled}, {"fulltax", TState::Valid},
                 {"posted", TState::Posted}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString no = storedBill();
        const int id = idOf(no);
        openAndChange(no);
        const QString what = c.what;
        if (what == "posted") {
            // Posting belongs to another program, which knows nothing of the count.
            fx.exec("UPDATE PosHd SET Posted = 'Y' WHERE Id = :P1", {id});
        } else if (what == "fulltax") {
            Terminal t(fx, KOG_FULLTAX_WORKER, {"4", no, "02-OTHER"});
            t.finish();
            ASSERT_EQ(column(id, "ShipPhone"), "02-OTHER");
        } else {
            Terminal t = other({what, no, "OTHER"});
            EXPECT_FALSE(t.finish().contains("MSG")) << "the first writer is not refused";
        }
        const QStringList stored = snapshot(id);
        fx.modal.requests.clear();
        save();
        EXPECT_TRUE(fx.modal.saw(ChangedMessage(no, c.state, true))) << fx.modal.texts().join('\n').toStdString();
        EXPECT_EQ(snapshot(id), stored);
        EXPECT_FALSE(DM->DMdata->InTransaction());
        if (c.state == TState::Cancelled) {
            EXPECT_FALSE(f->QHd->Active()) << "a cancelled bill leaves the form";
            EXPECT_EQ(f->PosNo->text(), "");
            continue;
        }
        ASSERT_FALSE(IsNewBill);
        EXPECT_EQ(f->QHd->FieldByName("PosNo").AsString(), no);
        EXPECT_EQ(f->QHd->FieldByName("Remark").AsString(), what == "sale" ? "OTHER" : "");
        EXPECT_EQ(f->QDt->RecordCount(), 2) << "the lines as stored";
    }
}

// The other terminal opened the bill first and this form saved it meanwhile:
// the other terminal's save, cancellation or full tax print writes nothing.
TEST_F(TwoTerminals, AWriteElsewhereAfterThisSaveIsRefusedThere)
{
    const QString noCancel = th("ระบบยังไม่ได้ยกเลิกบิลนี้ และแสดงบิลตามที่บันทึกไว้ให้ใหม่");
    const QString notStored = th("ระบบไม่ได้บันทึกข้อมูลที่ท่านป้อน และแสดงข้อมูลตามที่บันทึกไว้ให้ใหม่");
    for (const char* what : {"sale", "cancel", "fulltax"}) {
        SCOPED_TRACE(what);
        const QString no = storedBill();
        const int id = idOf(no);
        f.reset();
        const bool fulltax = QLatin1String(what) == "fulltax";
        Terminal t = fulltax ? Terminal(fx, KOG_FULLTAX_WORKER, {"4", no, "02-OTHER"})
                             : other({what, no, "OTHER"});
        openAndChange(no);
        save();
        ASSERT_FALSE(fx.modal.saw(ChangedMessage(no, TState::Valid, true)));
        EXPECT_EQ(column(id, "Remark"), "HERE");
        const QStringList stored = snapshot(id);

        const QString out = t.finish();
        const QString expected = QLatin1String(what) == "sale" ? ChangedMessage(no, TState::Valid, true)
                                 : fulltax ? ChangedLine(no, true) + QChar(13) + notStored
                                           : ChangedLine(no, true) + QChar(13) + noCancel;
        EXPECT_TRUE(out.contains(asPrinted(expected))) << out.toStdString();
        EXPECT_EQ(snapshot(id), stored);
    }
}

// A bill cancelled on another terminal after the full tax form loaded it gets
// the cancelled-bill messages and no number; none is drawn.
TEST_F(TwoTerminals, AFullTaxNumberIsNeverGivenToABillCancelledMeanwhile)
{
    const QString no = storedBill();
    const int id = idOf(no);
    f.reset();
    loadFullTax(no, "02-HERE");
    other({"cancel", no, "OTHER"}).finish();
    const QStringList stored = snapshot(id);
    fx.modal.requests.clear();
    printFullTax();
    EXPECT_TRUE(fx.modal.saw(th("เอกสารถูกยกเลิกแล้ว")));
    EXPECT_TRUE(fx.modal.saw(th("สาเหตุยกเลิก : OTHER")));
    EXPECT_EQ(snapshot(id), stored);
    EXPECT_EQ(fx.value("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-X1'").toInt(), 0);
    EXPECT_FALSE(printDialogShown());
    EXPECT_FALSE(tax->AcPrint->isEnabled()) << "the form starts over";

    // The other order: the cancellation loaded first loses to the print.
    const QString second = storedBill();
    const int secondId = idOf(second);
    f.reset();
    Terminal t = other({"cancel", second, "OTHER"});
    loadFullTax(second, "02-HERE");
    printFullTax();
    EXPECT_EQ(column(secondId, "FullTaxNo"), "TX26000001");
    const QStringList numbered = snapshot(secondId);
    EXPECT_TRUE(t.finish().contains(asPrinted(ChangedLine(second, true) + QChar(13)
                                              + th("ระบบยังไม่ได้ยกเลิกบิลนี้ และแสดงบิลตามที่บันทึกไว้ให้ใหม่"))));
    EXPECT_EQ(snapshot(secondId), numbered);
}

// Two clerks loaded one bill for its full tax invoice: the second to print is
// told the number the bill got meanwhile, sees the stored buyer and changes nothing.
TEST_F(TwoTerminals, TheSecondFullTaxClerkIsToldAndChangesNothing)
{
    const QString no = storedBill();
    const int id = idOf(no);
    f.reset();
    loadFullTax(no, "02-HERE");
    Terminal(fx, KOG_FULLTAX_WORKER, {"4", no, "02-OTHER"}).finish();
    const QStringList stored = snapshot(id);
    fx.modal.requests.clear();
    printFullTax();
    EXPECT_TRUE(fx.modal.saw(th("บิลเลขที่ %1 ได้ออกใบกำกับภาษีอย่างเต็ม เลขที่ TX26000001 จากเครื่องอื่นแล้ว").arg(no)
                             + QChar(13) + th("ระบบไม่ได้บันทึกข้อมูลที่ท่านป้อน และแสดงข้อมูลตามที่บันทึกไว้ให้ใหม่")))
        << fx.modal.texts().join('\n').toStdString();
    EXPECT_EQ(snapshot(id), stored);
    EXPECT_EQ(fx.value("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-X1'").toInt(), 1);
    EXPECT_FALSE(printDialogShown());
    EXPECT_FALSE(tax->IsNewFullTax);
    EXPECT_EQ(tax->ShipPhone->text(), "02-OTHER") << "the stored buyer is shown";
    EXPECT_FALSE(tax->EdShotNo->isEnabled());

    // The other order: this clerk prints first, the other one is told.
    const QString second = storedBill();
    const int secondId = idOf(second);
    f.reset();
    Terminal t(fx, KOG_FULLTAX_WORKER, {"4", second, "02-OTHER"});
    loadFullTax(second, "02-HERE");
    printFullTax();
    EXPECT_EQ(column(secondId, "FullTaxNo"), "TX26000002");
    const QStringList numbered = snapshot(secondId);
    const QString out = t.finish();
    EXPECT_TRUE(out.contains(asPrinted(
        th("บิลเลขที่ %1 ได้ออกใบกำกับภาษีอย่างเต็ม เลขที่ TX26000002 จากเครื่องอื่นแล้ว").arg(second) + QChar(13)
        + th("ระบบไม่ได้บันทึกข้อมูลที่ท่านป้อน และแสดงข้อมูลตามที่บันทึกไว้ให้ใหม่"))))
        << out.toStdString();
    EXPECT_EQ(snapshot(secondId), numbered);
    EXPECT_EQ(column(secondId, "ShipPhone"), "02-HERE");
}

// Numbers typed by hand: a number stored elsewhere first is refused here, by
// name, and the bill stays on the form; in the other order the other terminal
// is refused.
TEST_F(TwoTerminals, AHandTypedNumberStoredElsewhereFirstIsRefused)
{
    fx.exec("UPDATE DocumentNo SET AutoRun = 'N' WHERE Code = 'POS-P'");
    const QString taken = PosStoredBill::NumberTakenMessage("PP26000050", true);
    auto typeBill = [&](const QString& no) {
        f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, no);
        ASSERT_TRUE(IsNewBill);
        fillBill();
        f->QHd->FieldByName("Remark").setAsString("HERE");
    };
    auto stored = [&](const QString& no) {
        TQuery q("DMDATA", {"SELECT Remark FROM PosHd WHERE TRIM(PosNo) = :No AND PosType = 'P' AND DelFlag = 'N'"});
        q.ParamByName("No").setAsString(no);
        q.Open();
        QStringList remarks;
        for (q.First(); !q.Eof(); q.Next())
            remarks << q.FieldByName("Remark").AsString();
        return remarks;
    };

    typeBill("PP26000050");
    other({"new", "PP26000050", "OTHER"}).finish();
    const int bills = fx.value("SELECT COUNT(*) FROM PosHd").toInt();
    save();
    EXPECT_TRUE(fx.modal.saw(taken)) << fx.modal.texts().join('\n').toStdString();
    EXPECT_EQ(stored("PP26000050"), QStringList{"OTHER"});
    EXPECT_EQ(fx.value("SELECT COUNT(*) FROM PosHd").toInt(), bills);
    EXPECT_TRUE(IsNewBill) << "the bill stays on the form";
    EXPECT_EQ(f->QHd->FieldByName("PosNo").AsString(), "PP26000050");
    EXPECT_EQ(f->QDt->RecordCount(), 2);
    EXPECT_FALSE(DM->DMdata->InTransaction());

    const QString taken51 = PosStoredBill::NumberTakenMessage("PP26000051", true);
    Terminal t = other({"new", "PP26000051", "OTHER"});
    typeBill("PP26000051");
    save();
    EXPECT_FALSE(fx.modal.saw(taken51));
    EXPECT_TRUE(t.finish().contains(asPrinted(taken51)));
    EXPECT_EQ(stored("PP26000051"), QStringList{"HERE"});
}

// Where older bills share a number the upgrade leaves the unique index out:
// there, two terminals typing the same new number at once take turns for it.
// The first holds its save open once it has its number; the second waits
// for it and, once the first committed, is refused by name and stores nothing.
TEST_F(TwoTerminals, TwoTerminalsTypingOneNumberAtOnceWithoutTheIndexStoreItOnce)
{
    fx.exec("UPDATE DocumentNo SET AutoRun = 'N' WHERE Code = 'POS-P'");
    DM->DMdata->Open();
    DM->DMdata->ExecSQL("DROP INDEX UX_PosHd_ValidBillNo");
    const QString no = "PP26000060";
    Terminal first = other({"new-held-number", no, "FIRST"});
    Terminal second = other({"new", no, "SECOND"});
    first.go();
    ASSERT_TRUE(first.printed("HELD", 30000));
    second.go();
    EXPECT_FALSE(second.printed("DONE", 2000)) << "the second waits for the first's number";
    first.release();
    const QString firstOut = first.finish();
    const QString secondOut = second.finish();
    EXPECT_FALSE(firstOut.contains("MSG")) << firstOut.toStdString();
    EXPECT_TRUE(secondOut.contains(asPrinted(PosStoredBill::NumberTakenMessage(no, true)))) << secondOut.toStdString();
    TQuery q("DMDATA", {"SELECT Remark FROM PosHd WHERE TRIM(PosNo) = :No AND PosType = 'P' AND DelFlag = 'N'"});
    q.ParamByName("No").setAsString(no);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("Remark").AsString(), "FIRST");
}

// One terminal types a number while another's numbering draws that very number:
// the drawer waits for the typist's turn and, once it committed, passes over to
// the next number (without the unique index, only the turn keeps them apart).
// Where both bills also take the same stock, both take it before any number:
// neither waits for the other in the opposite order, neither is refused.
TEST_F(TwoTerminals, ANumberTypedOnOneTerminalWhileAnotherDrawsItIsPassedOverByTheDrawer)
{
    DM->DMdata->Open();
    DM->DMdata->ExecSQL("DROP INDEX UX_PosHd_ValidBillNo");
    const struct {
        const char* what;
        int warehouse; // of the drawer's lines; the typist sells from WH1
        int typed;
    } cases[] = {{"stock of another warehouse", 2, 71}, {"the same stock", 1, 73}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString typed = QString("PP260000%1").arg(c.typed);
        const QString drawn = QString("PP260000%1").arg(c.typed + 1);
        fx.exec("UPDATE DocumentNo SET AutoRun = 'N' WHERE Code = 'POS-P'");
        Terminal typist = other({"new-held-number", typed, "TYPED"});
        fx.exec(QString("UPDATE DocumentNo SET AutoRun = 'Y', LastNo = %1 WHERE Code = 'POS-P'").arg(c.typed - 1));
        typist.go();
        ASSERT_TRUE(typist.printed("HELD", 30000));

        f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, "");
        fillBill();
        for (f->QDt->First(); !f->QDt->Eof(); f->QDt->Next()) {
            f->QDt->Edit();
            f->QDt->FieldByName("Warehouse").setAsInteger(c.warehouse);
            f->QDt->Post();
        }
        f->QHd->FieldByName("Remark").setAsString("DRAWN");
        QElapsedTimer waited;
        waited.start();
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            typist.release();
        });
        fx.modal.requests.clear();
        save();
        releaser.join();
        EXPECT_GE(waited.elapsed(), 1400) << "the drawer waited for the typist";
        EXPECT_FALSE(typist.finish().contains("MSG"));
        TQuery q("DMDATA", {"SELECT TRIM(PosNo) AS No, Remark FROM PosHd WHERE PosType = 'P' AND DelFlag = 'N'"
                            " AND PosNo IN (:Typed, :Drawn) ORDER BY PosNo"});
        q.ParamByName("Typed").setAsString(typed);
        q.ParamByName("Drawn").setAsString(drawn);
        q.Open();
        QStringList bills;
        for (q.First(); !q.Eof(); q.Next())
            bills << q.FieldByName("No").AsString() + " " + q.FieldByName("Remark").AsString();
        EXPECT_EQ(bills, (QStringList{typed + " TYPED", drawn + " DRAWN"})) << fx.modal.texts().join('\n').toStdString();
        f.reset();
    }
}

// A bill that has its full tax number is reprinted elsewhere with a new buyer
// while a sale form holds it: the reprint counts as a change, so the form's
// save writes nothing over the reprint's ship-to telephone and remark.
TEST_F(TwoTerminals, AReprintElsewhereOfANumberedBillRefusesTheSaleFormHoldingIt)
{
    const QString no = storedBill();
    const int id = idOf(no);
    f.reset();
    loadFullTax(no, "02-FIRST");
    printFullTax();
    ASSERT_EQ(column(id, "FullTaxNo"), "TX26000001");
    tax.reset();

    openAndChange(no);
    ASSERT_EQ(f->QHd->FieldByName("ShipPhone").AsString(), "02-FIRST");
    Terminal(fx, KOG_FULLTAX_WORKER, {"4", no, "02-OTHER"}).finish();
    ASSERT_EQ(column(id, "ShipPhone"), "02-OTHER");
    ASSERT_EQ(column(id, "FullTaxNo"), "TX26000001") << "a reprint keeps its number";
    const QStringList stored = snapshot(id);
    fx.modal.requests.clear();
    save();
    EXPECT_TRUE(fx.modal.saw(ChangedMessage(no, TState::Valid, true))) << fx.modal.texts().join('\n').toStdString();
    EXPECT_EQ(snapshot(id), stored);
    EXPECT_EQ(column(id, "ShipPhone"), "02-OTHER");
    EXPECT_EQ(column(id, "Remark"), "");
}

// The form's own printed mark on the bill it shows is no change by another
// terminal: the bill printed from the form can still be saved from it.
TEST_F(TwoTerminals, PrintingTheOpenBillDoesNotRefuseItsSave)
{
    const QString no = storedBill();
    const int id = idOf(no);
    openAndChange(no);
    fx.modal.operate([](QDialog* d) {
        static_cast<TFrDocPrintForm*>(d)->Printed = true;
        return int(mrOk);
    });
    f->AcPrintExecute(f->AcPrint);
    ASSERT_EQ(column(id, "Printed"), "Y");
    fx.modal.requests.clear();
    save();
    EXPECT_FALSE(fx.modal.saw(ChangedMessage(no, TState::Valid, true)));
    EXPECT_EQ(column(id, "Remark"), "HERE");
    EXPECT_EQ(fx.value(QString("SELECT COUNT(*) FROM PosDt WHERE PosHd = %1").arg(id)).toInt(), 1);
}

} // namespace

// Two terminals selling the same product at once take turns for its stock:
// the second waits until the first's bill is stored, and neither's move is
// lost. Where the product may not go below zero, the second is told the
// stock is gone and stores nothing.
TEST_F(TwoTerminals, SellingTheSameStockAtOnceLosesNothingAndSellsNothingTwice)
{
    if (!fx.dbs.server.isPostgres())
        GTEST_SKIP() << "one writer at a time: the embedded engine has nothing to take turns for";
    fx.exec("UPDATE ProductUnits SET StockUnitFlag = CASE WHEN Id = 1 THEN 'Y' ELSE 'N' END,"
            " SmallUnitFlag = CASE WHEN Id = 1 THEN 'Y' ELSE 'N' END WHERE Product = 1");
    struct Case {
        const char* what;
        const char* negative;
        double stock;
        double left;      // when both are done
        bool formStored;  // the form's bill of 14 bottles
    } const cases[] = {
        {"may go below zero", "Y", 100, 100 - 1 - 14, true},
        {"one bottle short for the second", "N", 14, 13, false},
    };
    int n = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.exec("DELETE FROM productonhand WHERE product = 1");
        fx.exec(QString("INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity)"
                        " VALUES (1, 1, 1, 2026, %1)").arg(c.stock));
        fx.exec(QString("UPDATE Product SET Negative = '%1' WHERE Id = 1").arg(c.negative));
        fx.exec("UPDATE DocumentNo SET AutoRun = 'N' WHERE Code = 'POS-P'");
        const QString workerNo = QString("PP260000%1").arg(n++);
        Terminal worker = other({"new-held-stock", workerNo, "OTHER"});
        worker.go();
        ASSERT_TRUE(worker.printed("HELD", 30000)) << "the other terminal has taken its bottle";

        f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, QString("PP260000%1").arg(n++));
        ASSERT_TRUE(IsNewBill);
        fillBill();
        // The form's save waits for the other's stock until that is stored.
        std::thread release([&worker] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            worker.release();
        });
        QElapsedTimer waited;
        waited.start();
        fx.modal.requests.clear();
        save();
        release.join();
        EXPECT_GE(waited.elapsed(), 400) << "the form took its turn after the other terminal";
        worker.finish();
        const double left = fx.value("SELECT SUM(quantity) FROM productonhand WHERE product = 1").toDouble();
        EXPECT_DOUBLE_EQ(left, c.left);
        EXPECT_EQ(fx.value("SELECT COUNT(*) FROM PosHd WHERE PosNo = '" + workerNo + "' AND DelFlag = 'N'").toInt(), 1);
        const int formBills = fx.value("SELECT COUNT(*) FROM PosHd WHERE PosNo = 'PP260000" + QString::number(n - 1)
                                       + "'").toInt();
        EXPECT_EQ(formBills, c.formStored ? 1 : 0);
        if (!c.formStored)
            EXPECT_TRUE(fx.modal.saw(th("สินค้า P001 จำนวนสินค้าไม่พอขาย \rจะขายได้สูงสุดไม่เกิน \r13 ขวด")))
                << fx.modal.texts().join('\n').toStdString();
        f.reset();
    }
}

// Two terminals selling two products each, one shared, in opposite line
// orders at once, round after round: turns are taken on keys that cannot
// collide and in the order of the keys, so neither waits for the other while
// holding what the other waits for. The products are those whose turns'
// names once hashed to one key.
TEST_F(TwoTerminals, OppositeLineOrdersOnTwoTerminalsNeverDeadlockAndLoseNothing)
{
    if (!fx.dbs.server.isPostgres())
        GTEST_SKIP() << "one writer at a time: the embedded engine has nothing to take turns for";
    for (int id : {62002, 100000, 339269}) {
        fx.exec(QString("INSERT INTO Product (Id, Code, ThaiName, PosName, ProductType, TaxCode, DefaultWh, UseSerial,"
                        " LotControl, Negative) VALUES (%1, 'P%1', 'P%1', 'P%1', 'P', 1, 1, 'N', 'N', 'Y')").arg(id));
        fx.exec(QString("INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, SaleFlag) VALUES"
                        " (%1, %1, 'pc', 1, 'Y')").arg(id));
        fx.exec(QString("INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity) VALUES"
                        " (%1, %1, 1, 2026, 1000)").arg(id));
    }
    const int rounds = 300;
    Terminal a(fx, KOG_BILL_WORKER, {"rounds", "", QString("100000,339269;%1").arg(rounds)});
    Terminal b(fx, KOG_BILL_WORKER, {"rounds", "", QString("62002,100000;%1").arg(rounds)});
    a.go();
    b.go();
    for (Terminal* t : {&a, &b}) {
        const QString said = t->finish();
        EXPECT_EQ(said.count("SAVED"), rounds);
        EXPECT_FALSE(said.contains("MSG")) << said.toStdString();
    }
    const auto left = [this](int id) {
        return fx.value(QString("SELECT SUM(quantity) FROM productonhand WHERE product = %1").arg(id)).toDouble();
    };
    EXPECT_DOUBLE_EQ(left(100000), 1000 - 2 * rounds);
    EXPECT_DOUBLE_EQ(left(339269), 1000 - rounds);
    EXPECT_DOUBLE_EQ(left(62002), 1000 - rounds);
    EXPECT_EQ(fx.value("SELECT COUNT(*) FROM PosHd WHERE Total = 20 AND DelFlag = 'N'").toInt(), 2 * rounds);
}

// A terminal cut off in the middle of its save goes silent holding the
// numbering row: the next till waits no longer than its wait, is told another
// terminal holds what the bill needs, stores nothing, and saves the bill once
// the server has ended the silent session.
TEST_F(TwoTerminals, ATerminalGoneSilentInItsSaveHoldsNoTillForGood)
{
    if (!fx.dbs.server.isPostgres())
        GTEST_SKIP() << "one writer at a time and nobody to go silent on the embedded engine";
    Settings s = Settings::get();
    s.dbWaitSeconds = 1;
    s.dbIdleSeconds = 2;
    Settings::set(s);
    QProcessEnvironment limits;
    limits.insert("KOGPOS_DB_WAIT_SECONDS", "1");
    limits.insert("KOGPOS_DB_IDLE_SECONDS", "2");
    Terminal worker(fx, KOG_BILL_WORKER, {"new-held-number", "", "SILENT"}, limits);
    worker.go();
    ASSERT_TRUE(worker.printed("HELD", 30000));
    ::kill(pid_t(worker.pid()), SIGSTOP); // the terminal is gone without a word
    QElapsedTimer silent;
    silent.start();

    const int bills = fx.value("SELECT COUNT(*) FROM PosHd").toInt();
    f = fx.show<TFrPos>("P");
    SaleFixture::enterBillNo(*f, "");
    fillBill();
    f->QHd->FieldByName("Remark").setAsString("HERE");
    fx.modal.requests.clear();
    QElapsedTimer waited;
    waited.start();
    save();
    EXPECT_LT(waited.elapsed(), 5000) << "told within its wait";
    EXPECT_TRUE(fx.modal.texts().join('\n').contains(th("อีกเครื่องหนึ่งถือข้อมูลที่บิลนี้ต้องใช้ไว้นานเกินไป")))
        << fx.modal.texts().join('\n').toStdString();
    EXPECT_EQ(fx.value("SELECT COUNT(*) FROM PosHd").toInt(), bills);
    ASSERT_TRUE(f->QHd->Active()) << "the bill stays on the form";

    // The server ends the silent session after its idle time; the next F10 saves.
    while (silent.elapsed() < 3000)
        QTest::qWait(100);
    fx.modal.requests.clear();
    save();
    EXPECT_EQ(fx.value("SELECT COUNT(*) FROM PosHd WHERE Remark = 'HERE' AND DelFlag = 'N'").toInt(), 1)
        << fx.modal.texts().join('\n').toStdString();
    EXPECT_EQ(fx.value("SELECT COUNT(*) FROM PosHd WHERE Remark = 'SILENT'").toInt(), 0) << "nothing of it stands";
    ::kill(pid_t(worker.pid()), SIGKILL);
    Settings::set(fx.dbs.server.settings());
}
