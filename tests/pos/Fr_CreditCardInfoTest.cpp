/*
 * Tests the credit card slip dialog reached through the global FrCreditCardInfo, opened on the
 * slips of receipt type 1, document 50. The fixture seeds three card types and keeps their ids.
 * Helpers drive the grid from the keyboard a cell or a whole slip at a time, while run shows the
 * dialog modally through ModalRecorder and runs a test's steps inside it. Other helpers read
 * cached slip rows by index and list the message boxes shown. The cases cover card code lookup,
 * charges from rates, footer formatting, card number masking, refused negatives, OK validation,
 * deposited slips, clearing, and saving inside a caller's transaction with the slips renumbered,
 * plus Escape.
 */
#include "ModalRecorder.h"
#include "platform/KogError.h"
#include "platform/db/TDbTransaction.h"
#include "pos/Fr_CreditCardInfo.h"
#include "tests/core/CompanyFixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The text is compared whole against the message OK shows for an incomplete slip.
const QString kIncomplete = QString::fromUtf8("ป้อนรายละเอียดบัตรเครดิตไม่ครบ");

// The result of the wait is dropped; a dialog that does not become active shows up later as failed
// focus or key assertions.
void ShowActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w);
}

// Card types VISA 2.5 %, JCB 3 % and DEBIT without a charge; the dialog on the
// slips of cash bill 50 (none yet).
struct CardSlipTest : ::testing::Test {
    CompanyFixture fx;
    ModalRecorder rec;
    // The ids are filled in SetUp from the rows seeded there, so they are valid only after SetUp
    // has run.
    int visa = 0, jcb = 0, debit = 0;

    void SetUp() override
    {
        fx.exec("INSERT INTO CreditCard (CardCode, CardName, Charge) VALUES ('VISA', 'Visa', 2.5)");
        fx.exec("INSERT INTO CreditCard (CardCode, CardName, Charge) VALUES ('JCB', 'JCB', 3)");
        fx.exec("INSERT INTO CreditCard (CardCode, CardName, Charge) VALUES ('DEBIT', :P1, 0)",
                {QString::fromUtf8("บัตรเดบิต")});
        visa = cardId("VISA");
        jcb = cardId("JCB");
        debit = cardId("DEBIT");
        // The dialog is reached through the global pointer, and RcptType with RcptDocId selects
        // the slips that OpenCardSlips loads.
        FrCreditCardInfo = new TFrCreditCardInfo;
        FrCreditCardInfo->RcptType = 1;
        FrCreditCardInfo->RcptDocId = 50;
    }
    void TearDown() override { delete FrCreditCardInfo; }

    int cardId(const char* code) { return fx.value(QString("SELECT Id FROM CreditCard WHERE CardCode = '%1'").arg(code)).toInt(); }

    // A stored slip of bill 50.
    void storeSlip(int recNo, int card, const char* cardNo, const char* slipNo, double rcpt, double rate,
                   double charge, const char* deposit)
    {
        fx.exec("INSERT INTO creditcardinfo (RcptType, RcptDocId, RcptRecNo, CreditCard, CardNo, SlipNo, VerifyCode,"
                " Deposit, CardRcpt, CardRate, CardCharge, CardAmount)"
                " VALUES (1, 50, :P1, :P2, :P3, :P4, '', :P5, :P6, :P7, :P8, :P9)",
                {recNo, card, cardNo, slipNo, deposit, rcpt, rate, charge, rcpt + charge});
    }

    TFrCreditCardInfo& dlg() { return *FrCreditCardInfo; }
    TQuery& slips() { return *dlg().QCreditCard; }
    // Rows are read by index from the query's cache, so reading does not move the current record
    // the grid is on.
    QString value(int row, const char* field) const
    {
        TQuery& q = *FrCreditCardInfo->QCreditCard;
        return q.RowValue(row, q.FieldByName(field).Index()).toString();
    }
    double amount(int row, const char* field) const
    {
        TQuery& q = *FrCreditCardInfo->QCreditCard;
        return q.RowValue(row, q.FieldByName(field).Index()).toDouble();
    }

    // The message boxes shown, without the dialog's own showing.
    QStringList messages() const
    {
        // The Dialog kind is left out so that the dialog's own ShowModal request is not counted as
        // a message.
        QStringList out;
        for (const ModalRequest& r : rec.requests)
            if (r.kind != ModalRequest::Dialog)
                out << r.text;
        return out;
    }

    static QWidget* focus() { return QApplication::focusWidget(); }
    // Types into the current cell (replacing what it shows) and leaves it with Enter.
    static void cell(const QString& text = QString())
    {
        // A null text only presses Enter and keeps the cell's value. Any other text first selects
        // the cell's content with Ctrl+A so that typing replaces it.
        if (!text.isNull()) {
            QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focus(), text);
        }
        QTest::keyClick(focus(), Qt::Key_Return);
    }
    // A whole slip from its card-code cell to the next row. An empty rate or
    // charge keeps what the cell shows.
    static void slip(const char* code, const char* cardNo, const char* slipNo, const char* rcpt,
                     const char* rate = nullptr, const char* charge = nullptr)
    {
        // The cells are filled in grid order: code, card number, slip number, approval "A1",
        // receipt, rate and charge. The last bare Enter carries on to the next row.
        cell(code);
        cell(cardNo);
        cell(slipNo);
        cell("A1");
        cell(rcpt);
        cell(rate ? QString(rate) : QString());
        cell(charge ? QString(charge) : QString());
        cell();
    }

    // Shows the dialog on the slips opened now, runs the steps and closes it
    // with Cancel unless the steps closed it; returns the dialog's result.
    int run(const std::function<void()>& steps, bool reopen = true)
    {
        // Passing false keeps rows already built in the cache, which a re-open would reload from
        // the database.
        if (reopen)
            dlg().OpenCardSlips();
        // The steps run while the dialog is modal. A dialog still visible afterwards is rejected
        // so that ShowModal can return, and its result becomes run's result.
        rec.operate([&](QDialog* d) {
            ShowActive(d);
            steps();
            if (d->isVisible())
                d->reject();
            return d->result();
        });
        return Modal::ShowModal(&dlg());
    }
};

TEST_F(CardSlipTest, CardTypeExitSetsTypeNameAndRateOrEmptiesThem)
{
    struct Case {
        const char* typed;
        int card;
        const char* name;
        const char* rate;
    } const cases[] = {{"visa", visa, "Visa", "2.5"}, {"JCB", jcb, "JCB", "3"}, {"XYZ", 0, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        run([&] {
            EXPECT_EQ(dlg().CardData->ActiveField().toLower(), "cardcode");
            cell(c.typed);
            EXPECT_EQ(value(0, "cardcode"), QString(c.typed).toUpper());
            EXPECT_EQ(value(0, "CreditCard").toInt(), c.card);
            EXPECT_EQ(value(0, "cardname"), c.name);
            EXPECT_EQ(value(0, "CardRate"), c.rate);
        });
    }
}

TEST_F(CardSlipTest, ChargeFromTheRateOrAsTypedAndTheTotalsInTheFooters)
{
    run([&] {
        // 1000 × 2.5 % gives 25. 333.33 × 1.75 % gives 5.833275, which is kept as 5.83, so the
        // amount is 339.16.
        slip("VISA", "4111111111111111", "0001", "1000");                 // 2.5 %: 25
        slip("JCB", "3530111333300000", "0002", "333.33", "1.75");         // 5.833275 -> 5.83
        slip("DEBIT", "6011000990139424", "0003", "500", nullptr, "10");   // rate 0: typed charge kept
        slip("VISA", "4000056655665556", "0004", "200", "0", "7");         // rate typed 0: typed charge kept
        EXPECT_DOUBLE_EQ(amount(0, "CardCharge"), 25);
        EXPECT_DOUBLE_EQ(amount(0, "CardAmount"), 1025);
        EXPECT_DOUBLE_EQ(amount(1, "CardCharge"), 5.83);
        EXPECT_DOUBLE_EQ(amount(1, "CardAmount"), 339.16);
        EXPECT_DOUBLE_EQ(amount(2, "CardCharge"), 10);
        EXPECT_DOUBLE_EQ(amount(2, "CardAmount"), 510);
        EXPECT_DOUBLE_EQ(amount(3, "CardAmount"), 207);
        // 1000 + 333.33 + 500 + 200 = 2033.33, and 1025 + 339.16 + 510 + 207 = 2081.16.
        EXPECT_DOUBLE_EQ(dlg().TotalRcpt, 2033.33);
        EXPECT_DOUBLE_EQ(dlg().TotalAmount, 2081.16);
        EXPECT_EQ(dlg().CardData->FooterValue("CardRcpt"), "2033.33");
        EXPECT_EQ(dlg().CardData->FooterValue("CardAmount"), "2081.16");
        // Shown without a thousands separator or fixed decimals.
        QTest::mouseClick(dlg().BClear, Qt::LeftButton);
        slip("VISA", "4111111111111111", "0001", "1000");
        EXPECT_EQ(dlg().CardData->FooterValue("CardAmount"), "1025");
    });
}

TEST_F(CardSlipTest, FooterTotalsAreWrittenInPlainDecimals)
{
    struct Case {
        double first, second;
        const char* footer;
    } const cases[] = {{0.00002, 0.00003, "0.00005"}, {6e14, 4e14, "1000000000000000"}, {1000, 25, "1025"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.footer);
        dlg().OpenCardSlips();
        for (double amount : {c.first, c.second}) {
            // The rows are appended and set without Post, so the footers follow field changes
            // before the rows are posted.
            slips().Append();
            slips().FieldByName("CardRcpt").setAsFloat(amount);
            slips().FieldByName("CardAmount").setAsFloat(amount);
        }
        EXPECT_EQ(dlg().CardData->FooterValue("CardRcpt"), c.footer);
        EXPECT_EQ(dlg().CardData->FooterValue("CardAmount"), c.footer);
    }
}

TEST_F(CardSlipTest, CardNumberShownAndKeptMaskedSlipAndApprovalAsTyped)
{
    run([&] {
        // The spaces are dropped and the first six and last four digits kept, with the middle six
        // replaced by X.
        slip("VISA", "4111 1111 1111 1111", "00-77", "10");
        EXPECT_EQ(value(0, "CardNo"), "411111XXXXXX1111");
        EXPECT_EQ(value(0, "SlipNo"), "00-77");
        EXPECT_EQ(value(0, "VerifyCode"), "A1");
        EXPECT_EQ(dlg().CardData->CellText(0, 1), "411111XXXXXX1111");
    });
}

TEST_F(CardSlipTest, NegativeFiguresAreRefusedInTheirCell)
{
    for (const char* column : {"CardRcpt", "CardRate", "CardCharge"}) {
        SCOPED_TRACE(column);
        rec.requests.clear();
        run([&] {
            // The cells are code, card number, slip number "9" and an empty approval. For
            // CardCharge the rate is set to 0 so that the typed charge is kept rather than
            // computed.
            cell("DEBIT");
            cell("4111111111111111");
            cell("9");
            cell();
            cell(column == std::string("CardRcpt") ? "-100" : "100");
            if (column != std::string("CardRcpt")) {
                cell(column == std::string("CardRate") ? "-1" : "0");
                if (column == std::string("CardCharge"))
                    cell("-5");
            }
            ASSERT_EQ(messages().size(), 1);
            EXPECT_EQ(dlg().CardData->ActiveField(), column); // the cell keeps the focus
            // The refused figure stays in the field until the cashier types over it.
            EXPECT_LT(amount(0, column), 0);
            cell("1"); // corrected, the cashier moves on
            EXPECT_NE(dlg().CardData->ActiveField(), column);
        });
    }
}

TEST_F(CardSlipTest, OkWalksTheSlipsRemovesEmptyRowsAndStopsAtAnIncompleteOne)
{
    // Complete, empty, complete, and the blank row the grid appended: OK closes.
    EXPECT_EQ(run([&] {
                  slip("VISA", "4111111111111111", "0001", "100");
                  // Enter through the cells of the new row leaves it empty behind the first slip.
                  cell(); // leaves an empty row by Enter through its cells
                  slips().Append();
                  slips().Post();
                  slips().Last();
                  dlg().CardData->SetActiveField("cardcode");
                  slip("JCB", "3530111333300000", "0002", "50");
                  dlg().BOk->click();
              }),
              mrOk);
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_EQ(slips().RecordCount(), 2);
    EXPECT_EQ(value(0, "SlipNo"), "0001");
    EXPECT_EQ(value(1, "SlipNo"), "0002");
    // 100 + 2.5 % gives 102.5 and 50 + 3 % gives 51.5; the empty rows add nothing.
    EXPECT_DOUBLE_EQ(dlg().TotalAmount, 102.5 + 51.5);

    // An empty row, then a slip without its slip number, then a complete one:
    // the empty row before it goes, the rest stays, the dialog stays open.
    EXPECT_EQ(run([&] {
                  // The cached rows are kept: an empty row is inserted at the top, followed by a
                  // VISA slip without card or slip number and a JCB row, and OK starts from the
                  // first row.
                  slips().First();
                  slips().Insert();
                  slips().Post();
                  slips().Last();
                  slips().Append();
                  slips().FieldByName("cardcode").setAsString("VISA");
                  slips().FieldByName("CardRcpt").setAsFloat(10);
                  slips().FieldByName("CardAmount").setAsFloat(10);
                  slips().Post();
                  slips().Append();
                  slips().FieldByName("cardcode").setAsString("JCB");
                  slips().Post();
                  slips().First();
                  dlg().BOk->click();
                  EXPECT_TRUE(dlg().isVisible());
              },
              false),
              mrCancel);
    EXPECT_EQ(messages(), QStringList{kIncomplete});
    // The rows left are 0001, 0002, the incomplete VISA slip and the JCB row after it, which OK
    // did not reach.
    ASSERT_EQ(slips().RecordCount(), 4); // only the empty row before the incomplete one is gone
    EXPECT_EQ(value(0, "SlipNo"), "0001");
    EXPECT_EQ(value(3, "cardcode"), "JCB");
}

TEST_F(CardSlipTest, UnknownCardCodeIsRefusedAtOk)
{
    const int result = run([&] {
        // The rate is typed because an unknown code gives no rate to fill in.
        slip("XYZ", "4111111111111111", "0001", "100", "0");
        dlg().BOk->click();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("ไม่พบชนิดบัตร XYZ")});
}

TEST_F(CardSlipTest, DepositedSlipKeepsCardTypeAndAmountsButCanBeDeleted)
{
    // The slip with Deposit 'Y' is the deposited one; the slip with 'N' stays fully editable.
    storeSlip(1, visa, "411111XXXXXX1111", "0001", 1000, 2.5, 25, "Y");
    storeSlip(2, jcb, "353011XXXXXX0000", "0002", 100, 3, 3, "N");
    run([&] {
        TDBEditGrid& g = *dlg().CardData;
        slips().First();
        for (const char* f : {"cardcode", "CardRcpt", "CardRate", "CardCharge"}) {
            SCOPED_TRACE(f);
            EXPECT_FALSE(g.CellEditable(g.ColumnOfField(f)));
        }
        for (const char* f : {"CardNo", "SlipNo", "VerifyCode"})
            EXPECT_TRUE(g.CellEditable(g.ColumnOfField(f))) << f;
        slips().Next();
        EXPECT_TRUE(g.CellEditable(g.ColumnOfField("CardRcpt")));
        slips().First();
        // BDelLine removes the current row even when it is deposited; what is left totals 100 + 3
        // = 103.
        QTest::mouseClick(dlg().BDelLine, Qt::LeftButton);
        ASSERT_EQ(slips().RecordCount(), 1);
        EXPECT_EQ(value(0, "SlipNo"), "0002");
        EXPECT_DOUBLE_EQ(dlg().TotalAmount, 103);
        EXPECT_EQ(g.ActiveField().toLower(), "cardcode");
    });
}

TEST_F(CardSlipTest, DeleteAllLeavesNoSlipAndZeroTotals)
{
    storeSlip(1, visa, "411111XXXXXX1111", "0001", 1000, 2.5, 25, "N");
    storeSlip(2, jcb, "353011XXXXXX0000", "0002", 100, 3, 3, "Y");
    run([&] {
        // 1000 + 25 + 100 + 3 = 1128.
        EXPECT_DOUBLE_EQ(dlg().TotalAmount, 1128);
        QTest::mouseClick(dlg().BClear, Qt::LeftButton);
        ASSERT_EQ(slips().RecordCount(), 1); // a blank slip to type the next one in
        EXPECT_TRUE(value(0, "cardcode").isEmpty());
        EXPECT_DOUBLE_EQ(dlg().TotalRcpt, 0);
        EXPECT_DOUBLE_EQ(dlg().TotalAmount, 0);
        EXPECT_EQ(dlg().CardData->FooterValue("CardAmount"), "0");
    });
}

// --- saving -------------------------------------------------------------------

struct StoredSlip {
    int recNo;
    QString slipNo, cardNo, deposit;
};

std::vector<StoredSlip> stored(CompanyFixture& fx, int docId)
{
    // The stored slips of receipt type 1 for one document are read in RcptRecNo order.
    TQuery q("DMDATA", {"SELECT RcptRecNo, SlipNo, CardNo, Deposit FROM creditcardinfo",
                        "WHERE RcptType = 1 AND RcptDocId = :id ORDER BY RcptRecNo"});
    q.ParamByName("id").setValue(docId);
    q.Open();
    std::vector<StoredSlip> out;
    for (q.First(); !q.Eof(); q.Next())
        out.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString()});
    return out;
}

TEST_F(CardSlipTest, SaveNumbersTheSlipsInsideTheCallersTransaction)
{
    // The existing slip has record number 7 and a deposit flag. It is renumbered and moved to
    // document 60 when saved.
    storeSlip(7, visa, "411111XXXXXX1111", "OLD", 1000, 2.5, 25, "Y");
    dlg().OpenCardSlips();
    for (const char* no : {"A", "B", "C"}) {
        slips().Append();
        slips().FieldByName("cardcode").setAsString("JCB");
        slips().FieldByName("CreditCard").setValue(jcb);
        slips().FieldByName("CardNo").setAsString("3530111333300000");
        slips().FieldByName("SlipNo").setAsString(no);
        slips().FieldByName("CardRcpt").setAsFloat(100);
        slips().FieldByName("CardAmount").setAsFloat(103);
        slips().Post();
    }
    // The blank row is not stored, which is why four rows are expected and not five.
    slips().Append(); // the blank row the grid keeps for the next slip

    // Rolled back by the caller: nothing stored, the edits still cached for another try.
    dlg().RcptDocId = 60; // the saved bill's id
    {
        TDbTransaction tr(*DM->DMdata);
        dlg().SaveCardSlips();
        EXPECT_TRUE(DM->DMdata->InTransaction()); // neither committed nor ended
        // Until the transaction ends, the rows written so far can be read back through the same
        // connection.
        EXPECT_EQ(stored(fx, 60).size(), 4u);
    }
    // The transaction object goes out of scope without Commit and takes the writes back.
    EXPECT_TRUE(stored(fx, 60).empty());
    EXPECT_EQ(stored(fx, 50).size(), 1u);

    // Committed by the caller: the bill's slips numbered in grid order.
    {
        TDbTransaction tr(*DM->DMdata);
        dlg().SaveCardSlips();
        tr.Commit();
    }
    std::vector<StoredSlip> s = stored(fx, 60);
    ASSERT_EQ(s.size(), 4u);
    const char* const order[] = {"OLD", "A", "B", "C"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(order[i]);
        // The rows are numbered from 1 in grid order, whatever numbers they had before.
        EXPECT_EQ(s[i].recNo, i + 1);
        EXPECT_EQ(s[i].slipNo, order[i]);
        EXPECT_EQ(s[i].deposit, i == 0 ? "Y" : "N"); // an existing flag is kept
    }
    // A card number typed in full is stored masked.
    EXPECT_EQ(s[1].cardNo, "353011XXXXXX0000");
    EXPECT_TRUE(stored(fx, 50).empty()); // the old slip moved with the bill

    // Reopened, the middle one deleted, saved again: 1, 2, 3.
    dlg().RcptDocId = 60;
    dlg().OpenCardSlips();
    // The record number counts from 1, so 2 is slip "A", and B and C become 2 and 3.
    slips().setRecNo(2);
    slips().Delete();
    {
        TDbTransaction tr(*DM->DMdata);
        dlg().SaveCardSlips();
        tr.Commit();
    }
    s = stored(fx, 60);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].slipNo, "OLD");
    EXPECT_EQ(s[1].slipNo, "B");
    EXPECT_EQ(s[1].recNo, 2);
    EXPECT_EQ(s[2].recNo, 3);
}

TEST_F(CardSlipTest, SaveRefusesASlipWithoutCardTypeInsteadOfDroppingIt)
{
    dlg().OpenCardSlips();
    // The values go into the row OpenCardSlips opened; "XYZ" matches no card type, so the row has
    // no CreditCard id.
    slips().FieldByName("cardcode").setAsString("XYZ");
    slips().FieldByName("CardNo").setAsString("4111111111111111");
    slips().FieldByName("CardRcpt").setAsFloat(100);
    slips().FieldByName("CardAmount").setAsFloat(100);
    slips().Post();
    {
        TDbTransaction tr(*DM->DMdata);
        // The error is thrown inside the transaction, which then rolls back when its scope ends.
        EXPECT_THROW(dlg().SaveCardSlips(), KogError);
    }
    EXPECT_TRUE(stored(fx, 50).empty());
    EXPECT_EQ(slips().RecordCount(), 1); // still there to be put right
}

TEST_F(CardSlipTest, FullCardNumbersStoredBeforeAreShownMasked)
{
    // A full number written straight into the table is masked when it is read and stored masked
    // when saved again.
    storeSlip(1, visa, "4111111111111111", "0001", 100, 0, 0, "N");
    dlg().OpenCardSlips();
    EXPECT_EQ(value(0, "CardNo"), "411111XXXXXX1111");
    {
        TDbTransaction tr(*DM->DMdata);
        dlg().SaveCardSlips();
        tr.Commit();
    }
    EXPECT_EQ(stored(fx, 50).at(0).cardNo, "411111XXXXXX1111");
}

} // namespace

// Escape takes back a slip being typed, with its part of the totals, and once
// there is nothing to take back it leaves the dialog as closing it does.
TEST_F(CardSlipTest, EscapeTakesBackTheSlipBeingTypedThenLeavesTheDialog)
{
    bool closed = false;
    const int result = run([&] {
        slip("DEBIT", "4111111111111111", "S1", "12");
        cell("VISA");
        cell("5555444433332222");
        cell("S2");
        cell("A2");
        cell("0.3");
        // The second slip is typed up to its receipt, which adds 0.3 to the first slip's 12.
        ASSERT_EQ(dlg().CardData->FooterValue("CardRcpt"), "12.3");
        // The keys stop as soon as the dialog closes, so a dialog that closes after fewer presses
        // does not receive the rest.
        for (int i = 0; i < 4 && dlg().isVisible(); ++i)
            QTest::keyClick(focus(), Qt::Key_Escape);
        closed = !dlg().isVisible();
        EXPECT_EQ(dlg().CardData->FooterValue("CardRcpt"), "12") << "the slip taken back is in no total";
        // The total falls back to the first slip's 12 once the row being typed is taken back.
        EXPECT_EQ(dlg().TotalRcpt, 12);
    });
    EXPECT_TRUE(closed) << "Escape left the dialog";
    EXPECT_EQ(result, int(mrCancel));
}
