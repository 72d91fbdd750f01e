#include "ProgramFixture.h"

#include <QRandomGenerator>
#include <csignal>

namespace {

// The cashier of terminal POS02 opens shift 1 of 14/12/2026 with nothing counted.
const char* const kOpenShift = "focus FrPosShiftNo\n"
                               "type 14/12/2026\n"
                               "key Tab\n"
                               "type POS02\n"
                               "key Tab\n"
                               "type 1\n"
                               "key Tab\n"
                               "key F10\n"
                               "focus FrPos\n";

// One sale of the walk-in customer: a new bill, three bar codes scanned (a
// bottle of water, a pack of twelve snacks, a box of milk), the second line's
// unit changed to the single piece, F9, paid exactly in cash, F10, confirmed.
// With a card slip, ten baht of it come by card (VISA) and the cash F9 filled
// falls to what is left.
// The shop works in scan mode.
QString saleKeys(bool cardSlip = false)
{
    // code, card number, slip number, no approval number, the amount; OK
    const QString card = "key Tab 3\n"
                         "focus BCreditCard\n"
                         "key Space\n"
                         "focus GetCardCode\n"
                         "type VISA\n"
                         "key Return\n"
                         "type 4111111111111111\n"
                         "key Return\n"
                         "type S1\n"
                         "key Return 2\n"
                         "type 10\n"
                         "key Return\n"
                         "focus GetRate\n"
                         "key Alt+O\n"
                         "focus BCreditCard\n";
    return "focus PosNo\n"
           "key Return\n"
           "focus Customer\n"
           "type CASH\n"
           // through the bill's header into the line grid's product cell
           "key Return 7\n"
           "focus ProductCode\n"
           // each scan leaves the cursor in the next line's product cell
           "type 8850999000011\n"
           "key Return\n"
           "type 8850999000110\n"
           "key Return\n"
           "type 8850999000202\n"
           "key Return\n"
           // up to the snacks, over to their unit
           "key Up 2\n"
           "key Tab\n"
           "focus UnitName\n"
           "key Ctrl+A\n"
           "type ห่อ\n"
           "key Return\n"
           // F9 fills the cash with the total
           "key F9\n"
           "focus CashRcpt\n"
           + (cardSlip ? card : QString("key Return\n")) +
           "answer Yes\n"
           "key F10\n"
           "focus PosNo\n"
           "print sale saved\n";
}

QStringList programArgs()
{
    return {"7", "12", "DEMO", "x", "1", "14/12/2026"};
}

// The harness itself: the program started by the suite's command line plays
// its key script into the focused window and ends when the script says so.
TEST_F(ProgramFixture, ProgramPlaysItsKeyScript)
{
    createDemo();
    QProcess* p = start({"11", "12", "DEMO", "x", "2", "14/12/2026"}, "focus FrPosMachineNo\nprint up\nquit 5\n");
    QString out;
    EXPECT_TRUE(waitForLine(p, "up", 30000, out)) << out.toStdString() << p->readAllStandardError().toStdString();
    ASSERT_TRUE(p->waitForFinished(10000));
    EXPECT_EQ(p->exitCode(), 5);
}

// A whole sale through the program's windows: what the bill, its lines and
// the log hold, the receipt on file and the drawer's bytes.
TEST_F(ProgramFixture, WholeSaleFromShiftToReceiptAndDrawer)
{
    createDemo();
    exec("UPDATE Config SET PosUseBarCode = 'Y'");
    QProcess* p = start(programArgs(), QString(kOpenShift) + saleKeys() + "quit 0\n");
    QString out;
    const bool saved = waitForLine(p, "sale saved", 60000, out);
    ASSERT_TRUE(saved) << out.toStdString() << p->readAllStandardError().toStdString();
    ASSERT_TRUE(p->waitForFinished(10000));

    const QString no = "PP26000005";
    const int id = value("SELECT Id FROM PosHd WHERE PosNo = :P1 AND PosType = 'P'", {no}).toInt();
    ASSERT_GT(id, 0) << out.toStdString();
    TQuery hd("E2E", {"SELECT Total, TaxTotal, Cash, Change, Printed, DelFlag, Customer FROM PosHd WHERE Id = :Id"});
    hd.ParamByName("Id").setAsInteger(id);
    hd.Open();
    // A bottle of water 7, a piece of the snacks at their promotion price 10, a
    // box of milk 12, all VAT-inclusive at 7 %: VAT is 29 less 27.10.
    const double total = hd.FieldByName("Total").AsFloat();
    EXPECT_DOUBLE_EQ(total, 29);
    EXPECT_NEAR(hd.FieldByName("TaxTotal").AsFloat(), 1.90, 1e-9);
    EXPECT_DOUBLE_EQ(hd.FieldByName("Cash").AsFloat(), total);
    EXPECT_DOUBLE_EQ(hd.FieldByName("Change").AsFloat(), 0);
    EXPECT_EQ(hd.FieldByName("Printed").AsString(), "Y");
    EXPECT_EQ(hd.FieldByName("DelFlag").AsString(), "N");

    TQuery dt("E2E", {"SELECT D.PosRecNo, U.BarCode, D.Quantity, D.Total FROM PosDt D",
                      "LEFT OUTER JOIN ProductUnits U ON (U.Id = D.ProductUnits)",
                      "WHERE D.PosHd = :Id ORDER BY D.PosRecNo"});
    dt.ParamByName("Id").setAsInteger(id);
    dt.Open();
    QStringList lines;
    for (dt.First(); !dt.Eof(); dt.Next())
        lines << QString("%1 %2 %3 %4")
                     .arg(dt.FieldByName("PosRecNo").AsInteger())
                     .arg(dt.FieldByName("BarCode").AsString())
                     .arg(dt.FieldByName("Quantity").AsFloat())
                     .arg(dt.FieldByName("Total").AsFloat());
    EXPECT_EQ(lines, (QStringList{"1 8850999000011 1 7", "2 8850999000103 1 10", "3 8850999000202 1 12"}))
        << "the pack became one piece";

    EXPECT_EQ(value("SELECT COUNT(*) FROM UserLog WHERE Remark = :P1", {no}).toInt(), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM UserLog WHERE Remark = :P1 AND FunctionListId = 1 AND DocumentId = 0",
                    {no})
                  .toInt(),
              2);

    const QByteArray r = receipt();
    EXPECT_TRUE(r.contains(no.toLatin1())) << "the receipt names the bill";
    EXPECT_TRUE(r.endsWith("\x1B\x69")) << "and ends with the cut below the next header";
    EXPECT_EQ(drawer.readAll(), QByteArray("^G"));
}

// The program killed at random moments of its saves, 20 times, each sale paid
// in part by a card slip: every stored bill has all its lines and its slip, no
// slip is stored without its bill, and the bill numbers given are without gaps.
TEST_F(ProgramFixture, KilledDuringSavesLeavesWholeBillsAndNoGaps)
{
    createDemo();
    exec("UPDATE Config SET PosUseBarCode = 'Y'");
    const QStringList steps = {"header", "line", "slips", "number", "commit"};
    QRandomGenerator rng(20261214);
    int killed = 0;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        // One or two sales; the kill comes at one step of the last.
        const int sale = int(rng.bounded(2));
        const QString step = steps[int(rng.bounded(steps.size()))];
        const int afterMs = int(rng.bounded(40));
        QString script = kOpenShift;
        for (int i = 0; i <= sale; ++i)
            script += saleKeys(true);
        script += "quit 0\n";
        QProcessEnvironment env;
        env.insert("KOGPOS_TEST_SAVE_DELAY_MS", "40");
        QProcess* p = start(programArgs(), script, KOGPOS_SLOWSAVE_BINARY, env);
        QString out;
        bool hit = false;
        QElapsedTimer t;
        t.start();
        while (!hit && t.elapsed() < 60000 && p->state() != QProcess::NotRunning) {
            p->waitForReadyRead(20);
            out += QString::fromUtf8(p->readAllStandardOutput());
            hit = out.count("save-step " + step + "\n") > sale;
        }
        ASSERT_TRUE(hit) << out.toStdString() << p->readAllStandardError().toStdString();
        QThread::msleep(afterMs);
        ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
        p->waitForFinished(5000);
        ++killed;
    }
    EXPECT_EQ(killed, 20);
    EXPECT_EQ(value("SELECT COUNT(*) FROM UserLog WHERE Remark > 'PP26000004' AND Remark LIKE 'PP26%' AND FunctionListId = 1 AND DocumentId = 0")
                  .toInt(),
              2 * value("SELECT COUNT(*) FROM PosHd WHERE PosType = 'P' AND PosNo > 'PP26000004'").toInt())
        << "both log rows of every stored bill, none of a bill rolled back";

    TQuery bills("E2E", {"SELECT H.PosNo, COUNT(D.Id) AS Lines, MIN(D.PosRecNo) AS First, MAX(D.PosRecNo) AS Last",
                         "FROM PosHd H LEFT OUTER JOIN PosDt D ON (D.PosHd = H.Id)",
                         "WHERE H.PosType = 'P' AND H.PosNo > 'PP26000004'",
                         "GROUP BY H.PosNo ORDER BY H.PosNo"});
    bills.Open();
    ASSERT_GT(bills.RecordCount(), 0);
    int expected = 5;
    for (bills.First(); !bills.Eof(); bills.Next(), ++expected) {
        const QString no = bills.FieldByName("PosNo").AsString();
        SCOPED_TRACE(no.toStdString());
        EXPECT_EQ(no, QString("PP26%1").arg(expected, 6, 10, QChar('0'))) << "no gap";
        EXPECT_EQ(bills.FieldByName("Lines").AsInteger(), 3);
        EXPECT_EQ(bills.FieldByName("First").AsInteger(), 1);
        EXPECT_EQ(bills.FieldByName("Last").AsInteger(), 3);
    }
    EXPECT_EQ(value("SELECT LastNo FROM DocumentNo WHERE Code = 'POS-P' AND DocYear = 2026").toInt(), expected - 1)
        << "no number was given to a bill that was not stored";
    EXPECT_EQ(value("SELECT COUNT(*) FROM PosDt WHERE PosHd NOT IN (SELECT Id FROM PosHd)").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM creditcardinfo WHERE RcptDocId NOT IN (SELECT Id FROM PosHd)").toInt(), 0)
        << "no slip without its bill";
    EXPECT_EQ(value("SELECT COUNT(*) FROM PosHd H WHERE H.PosType = 'P' AND H.PosNo > 'PP26000004' AND 1 <>"
                    " (SELECT COUNT(*) FROM creditcardinfo C WHERE C.RcptType = 1 AND C.RcptDocId = H.Id"
                    "  AND C.SlipNo = 'S1' AND C.CardRcpt = 10)")
                  .toInt(),
              0)
        << "every stored bill has its slip";
}

} // namespace
