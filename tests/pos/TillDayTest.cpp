// A shop's day at the till: many bills one after another on one sale form,
// by keys and clicks, with every kind of tender, discounts of the line and of
// the bill, a unit change, an unknown code, a bill given up with F3 and a card
// dialog closed without OK. Each stored bill and each printed receipt must be
// what the form showed before F10.
#include "LineFixture.h"
#include "core/Dm_Config.h"
#include "core/Dm_Product.h"
#include "platform/Clock.h"
#include "platform/settings/Settings.h"
#include "platform/text/ThaiCodePage.h"
#include "pos/Fr_CancelPOS.h"
#include "pos/Fr_CreditCardInfo.h"
#include "pos/U_PosSaveHook.h"

#include <QClipboard>
#include <QFile>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString th(const char* s)
{
    return QString::fromUtf8(s);
}

// The text rows of a receipt as they read on paper: the letters' level of
// every three-level row and the raw rows, printer commands left out.
QStringList receiptRows(const QByteArray& bytes)
{
    QStringList rows;
    const QByteArray threeLevels("\x1B\x33\x0F\x08");
    QByteArray rest = bytes;
    // Bold, italic and the line spacing are the only commands inside rows.
    for (const char* command : {"\x1B\x45", "\x1B\x46", "\x1B\x34", "\x1B\x35", "\x1B\x33\x05\x08"})
        rest.replace(QByteArray(command), QByteArray());
    const QList<QByteArray> parts = rest.split('\n');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QByteArray row = parts[i];
        if (row.endsWith('\r'))
            row.chop(1);
        if (row.startsWith(threeLevels)) {
            // upper marks, then the letters, then the lower marks
            if (i + 1 < parts.size()) {
                QByteArray letters = parts[++i];
                if (letters.endsWith('\r'))
                    letters.chop(1);
                rows << ThaiCodePage::toUnicode(letters);
            }
            ++i;
            continue;
        }
        rows << ThaiCodePage::toUnicode(row);
    }
    return rows;
}

// The amounts of a row, in order, as numbers.
QList<double> amountsOf(const QString& row)
{
    QList<double> out;
    static const QRegularExpression amount(R"((-?[\d,]+\.\d\d)\b)");
    for (auto m = amount.globalMatch(row); m.hasNext();)
        out << m.next().captured(1).remove(u',').toDouble();
    return out;
}

// One bill as the cashier rings it up.
struct BillPlan {
    const char* what;
    QStringList scans;          // bar codes scanned in a row
    int quantityLine = 0;       // a line whose quantity is typed, with the quantity
    const char* quantity = "";
    int unitLine = 0;           // a line whose unit is typed, with the unit
    const char* unit = "";
    int discountLine = 0;       // a line given a discount, with it
    const char* discount = "";
    const char* unknownOverLine = ""; // an unknown code typed over line 1's code
    const char* endDiscountRate = ""; // F8: the first end-of-bill discount by rate
    const char* cash = "";      // typed cash ("" leaves what F9 put in)
    const char* slipRcpt = "";  // a VISA slip of this amount received
    bool slipCancelledFirst = false; // the card dialog closed without OK once
    const char* coupon = "";
    const char* bank = "";      // a transfer to bank BBL
    bool givenUpWithF3 = false; // F3 before F10: nothing stored
};

struct TillDay : ::testing::Test {
    LineFixture fx;
    std::unique_ptr<TFrPos> f;
    QTemporaryDir out;

    void SetUp() override
    {
        Clock::setNowFunction([] { return SaleFixture::at(2026, 12, 14, 10, 30); });
        DmConfig->MsgSave = th("จัดเก็บข้อมูล ?");
        Settings s = fx.dbs.server.settings();
        s.receiptOutput = out.filePath("receipt.prn");
        Settings::set(s);
        fx.exec("UPDATE Config SET PosUseBarCode = 'Y', Pos1_PrintType = 'T', PosFormTextNo = 1,"
                " PrintOldDocument = 'N'");
        fx.exec("UPDATE Customer SET PriceLevel = 1 WHERE Id = 1");
        fx.exec("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES"
                " (10, 10, 1, 10), (10, 11, 1, 100), (1, 1, 1, 7), (1, 2, 1, 80), (13, 15, 1, 45)");
        fx.exec("UPDATE productonhand SET quantity = 100000");
        fx.exec("INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity) VALUES"
                " (1, 1, 1, 2026, 100000), (13, 15, 1, 2026, 100000)");
        fx.exec("INSERT INTO CompanyBank (Id, BankCode, BankName, Blocked) VALUES (1, 'BBL', 'Bangkok Bank', 'N')");
        fx.exec("UPDATE DocumentNo SET LastNo = 4 WHERE Code = 'POS-P'");
    }
    void TearDown() override
    {
        f.reset();
        Settings::set(fx.dbs.server.settings());
        Clock::setNowFunction({});
    }

    double header(const char* field) const { return f->QHd->FieldByName(field).AsFloat(); }
    QStringList messages() const
    {
        QStringList said;
        for (const ModalRequest& r : fx.modal.requests)
            if (r.kind == ModalRequest::Message)
                said << r.text;
        return said;
    }
    static QString focusName()
    {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString("(none)");
    }
    static void key(Qt::Key k) { LineFixture::key(k); }
    static void type(const QString& text, Qt::Key then = Qt::Key_Return) { LineFixture::type(text, then); }

    // From the bill number to the first line's product cell by Enter, the
    // customer typed on the way.
    void startBill()
    {
        if (!f) {
            f = fx.show<TFrPos>("P");
        }
        ASSERT_EQ(focusName(), "PosNo");
        key(Qt::Key_Return);
        for (int i = 0; i < 16; ++i) {
            QWidget* w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            if (w == f->DgDt || f->DgDt->isAncestorOf(w))
                break;
            if (w == f->FaGetCustomer1->Customer && f->FaGetCustomer1->Customer->text().isEmpty())
                TypeText(w, "C001");
            QTest::keyClick(w, Qt::Key_Return);
        }
        ASSERT_EQ(QApplication::focusWidget(), f->ProductCode);
    }

    // Typed into a payment edit: into it by a click, what is there replaced, Enter.
    void pay(TCalcEdit* e, const QString& text)
    {
        QTest::mouseClick(e, Qt::LeftButton);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        TypeText(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }

    // One VISA slip through the card dialog, closed with OK or else with Escape.
    void slip(const QString& rcpt, bool ok)
    {
        fx.modal.operate([this, rcpt, ok](QDialog* d) {
            d->show();
            QApplication::setActiveWindow(d);
            (void)QTest::qWaitForWindowActive(d);
            for (const QString& text : {QString("VISA"), QString("4111111111111111"), QString("S1"), QString(),
                                        rcpt, QString(), QString(), QString()}) {
                QWidget* w = QApplication::focusWidget();
                if (!text.isEmpty()) {
                    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
                    TypeText(w, text);
                }
                QTest::keyClick(w, Qt::Key_Return);
            }
            if (ok)
                QTest::mouseClick(FrCreditCardInfo->BOk, Qt::LeftButton);
            else
                QTest::keyClick(d, Qt::Key_Escape);
            // The keyboard back with the form, as the modal seam gives it back.
            QApplication::setActiveWindow(f.get());
            (void)QTest::qWaitForWindowActive(f.get());
            return d->result();
        });
        QTest::mouseClick(f->BCreditCard, Qt::LeftButton);
    }

    // The card dialog opened again and closed with OK, nothing typed.
    void slipsOk()
    {
        fx.modal.operate([this](QDialog* d) {
            d->show();
            QApplication::setActiveWindow(d);
            (void)QTest::qWaitForWindowActive(d);
            QTest::mouseClick(FrCreditCardInfo->BOk, Qt::LeftButton);
            QApplication::setActiveWindow(f.get());
            (void)QTest::qWaitForWindowActive(f.get());
            return d->result();
        });
        QTest::mouseClick(f->BCreditCard, Qt::LeftButton);
    }

    // What the form shows of a bill just before F10.
    struct Shown {
        double total, cash, card, coupon, bank, change;
        QList<double> lineTotals;
    };
    Shown shown() const
    {
        Shown s;
        s.total = f->Total->text().remove(u',').toDouble();
        s.cash = f->CashRcpt->Value();
        s.card = f->CardAmount->Value();
        s.coupon = f->Coupon->Value();
        s.bank = f->BankAmount->Value();
        s.change = f->Change->Value();
        const int total = f->QDt->FieldByName("Total").Index();
        const int product = f->QDt->FieldByName("Product").Index();
        for (int r = 0; r < f->QDt->RecordCount(); ++r)
            if (f->QDt->RowValue(r, product).toInt() > 0)
                s.lineTotals << f->QDt->RowValue(r, total).toDouble();
        return s;
    }

    QByteArray receipt() const
    {
        QFile file(out.filePath("receipt.prn"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Rings a bill up; true when F10 stored it. Every check of what was
    // stored and printed against what was shown is made here.
    void ring(const BillPlan& b, int& stored)
    {
        SCOPED_TRACE(b.what);
        fx.modal.requests.clear();
        startBill();
        for (const QString& code : b.scans)
            type(code);
        if (b.quantityLine) {
            LineFixture::goTo(*f, b.quantityLine, "Quantity");
            type(b.quantity);
        }
        if (b.unitLine) {
            LineFixture::goTo(*f, b.unitLine, "UnitName");
            TypeText(QApplication::focusWidget(), th(b.unit));
            key(Qt::Key_Tab);
        }
        if (b.discountLine) {
            LineFixture::goTo(*f, b.discountLine, "Discount");
            type(b.discount);
        }
        if (*b.unknownOverLine) {
            const int product = f->QDt->RowValue(0, f->QDt->FieldByName("Product").Index()).toInt();
            LineFixture::goTo(*f, 1, "ProductCode");
            type(b.unknownOverLine);
            EXPECT_EQ(f->QDt->RowValue(0, f->QDt->FieldByName("Product").Index()).toInt(), product)
                << "a code that names nothing leaves the line as it was";
            EXPECT_EQ(f->StatusPanels[1]->text(), th("ไม่พบรหัสสินค้า ") + b.unknownOverLine);
            EXPECT_EQ(focusName(), "ProductCode");
        }
        if (*b.endDiscountRate) {
            key(Qt::Key_F8);
            EXPECT_EQ(QApplication::focusWidget(), f->DiscRate1);
            QTest::keyClick(f->DiscRate1, Qt::Key_A, Qt::ControlModifier);
            type(b.endDiscountRate);
        }
        key(Qt::Key_F9);
        ASSERT_EQ(f->PosPage->currentWidget(), f->SheetReceipt)
            << focusName().toStdString() << " " << fx.modal.texts().join('\n').toStdString();
        const double total = header("Total");
        EXPECT_DOUBLE_EQ(f->CashRcpt->Value(), ShownSatang(total) / 100.0) << "F9 puts the total as cash";
        if (*b.coupon)
            pay(f->Coupon, b.coupon);
        if (*b.bank) {
            pay(f->BankAmount, b.bank);
            QTest::mouseClick(f->FaGetCompanyBank1->CompanyBank, Qt::LeftButton);
            TypeText(f->FaGetCompanyBank1->CompanyBank, "BBL");
            key(Qt::Key_Return);
        }
        if (*b.slipRcpt) {
            slip(b.slipRcpt, !b.slipCancelledFirst);
            if (b.slipCancelledFirst)
                slipsOk(); // the slip typed before is still there
        }
        if (*b.cash)
            pay(f->CashRcpt, b.cash);
        if (b.givenUpWithF3) {
            key(Qt::Key_F3);
            return;
        }
        const Shown s = shown();
        EXPECT_GE(s.change, 0);
        EXPECT_TRUE(f->AcSave->isEnabled())
            << messages().join('\n').toStdString() << " total " << s.total << " cash " << s.cash << " card " << s.card
            << " slips " << FrCreditCardInfo->TotalAmount << "/" << FrCreditCardInfo->TotalRcpt << " rows "
            << FrCreditCardInfo->QCreditCard->RecordCount();
        QFile::remove(out.filePath("receipt.prn"));
        fx.modal.requests.clear();
        fx.modal.answer(mrYes);
        key(Qt::Key_F10);
        const QString no = QString("PP26%1").arg(5 + stored, 6, 10, QChar('0'));
        const QVariant id = fx.value(QString("SELECT Id FROM PosHd WHERE PosNo = '%1'").arg(no));
        ASSERT_FALSE(id.isNull()) << no.toStdString() << " not stored: " << messages().join('\n').toStdString();
        ++stored;
        EXPECT_EQ(fx.modal.texts(), QStringList{DmConfig->MsgSave}) << "nothing but the save's question";

        const auto col = [&](const char* c) {
            return fx.value(QString("SELECT %1 FROM PosHd WHERE Id = %2").arg(c).arg(id.toInt())).toDouble();
        };
        EXPECT_DOUBLE_EQ(ShownSatang(col("Total")) / 100.0, s.total) << "the total as the program shows it";
        EXPECT_DOUBLE_EQ(col("Cash"), s.cash);
        EXPECT_DOUBLE_EQ(col("CardAmount"), s.card);
        EXPECT_DOUBLE_EQ(col("Coupon"), s.coupon);
        EXPECT_DOUBLE_EQ(col("BankAmount"), s.bank);
        EXPECT_DOUBLE_EQ(col("Change"), s.change);
        QList<double> lines;
        TQuery dt("DMDATA", {"SELECT Total FROM PosDt WHERE PosHd = :Id ORDER BY PosRecNo"});
        dt.ParamByName("Id").setAsInteger(id.toInt());
        for (dt.Open(); !dt.Eof(); dt.Next())
            lines << dt.Fields(0).AsFloat();
        EXPECT_EQ(lines, s.lineTotals);
        EXPECT_EQ(fx.value(QString("SELECT COUNT(*) FROM creditcardinfo WHERE RcptType = 1 AND RcptDocId = %1")
                               .arg(id.toInt()))
                      .toInt(),
                  *b.slipRcpt ? 1 : 0);

        // The receipt: the total in its words row, then what was received and the change.
        const QStringList rows = receiptRows(receipt());
        qsizetype thanks = -1;
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i].startsWith("- "))
                thanks = i;
        ASSERT_GE(thanks, 0) << rows.join('\n').toStdString();
        const QList<double> paid = amountsOf(rows[thanks]);
        ASSERT_EQ(paid.size(), 2) << rows[thanks].toStdString();
        EXPECT_DOUBLE_EQ(paid[0], s.total + s.change) << "everything received";
        EXPECT_DOUBLE_EQ(paid[1], s.change);
        bool totalPrinted = false;
        for (const QString& row : rows)
            if (row.startsWith('(') && amountsOf(row) == QList<double>{s.total})
                totalPrinted = true;
        EXPECT_TRUE(totalPrinted) << rows.join('\n').toStdString();
        // A line's discount is printed under it, so that the line adds up.
        if (b.discountLine) {
            const double discount = fx.value(QString("SELECT DiscountAmt FROM PosDt WHERE PosHd = %1 AND PosRecNo = %2")
                                                 .arg(id.toInt())
                                                 .arg(b.discountLine))
                                        .toDouble();
            bool discountPrinted = false;
            // (the receipt's middle level: the letters without their marks)
            for (const QString& row : rows)
                if (row.startsWith(th("สวนลด")) && amountsOf(row).size() == 1
                    && qRound64(amountsOf(row)[0] * 100) == -qRound64(discount * 100))
                    discountPrinted = true;
            EXPECT_TRUE(discountPrinted) << discount << "\n" << rows.join('\n').toStdString();
        }
        EXPECT_EQ(focusName(), "PosNo") << "the next bill is ready";
    }

    // The bills of a day, in the order they are rung up.
    std::vector<BillPlan> day() const
    {
        return {
            {"cash exactly", {"8851001", "8850001"}},
            {"a card slip pays all", {"8850001"}, 0, "", 0, "", 0, "", "", "", "0", "7"},
            {"cash with change after a card bill", {"8850001"}, 0, "", 0, "", 0, "", "", "", "10"},
            {"two units of soap and a line discount", {"8851001", "8851012"}, 1, "3", 0, "", 2, "10%", "", "", "500"},
            {"a card dialog closed, then a slip and cash", {"8851012", "8850012"}, 0, "", 0, "", 0, "", "", "", "80",
             "100", true},
            {"coupon and cash", {"8851001"}, 1, "4", 0, "", 0, "", "", "", "20", "", false, "30"},
            {"transfer only", {"8850012"}, 0, "", 0, "", 0, "", "", "", "0", "", false, "", "80"},
            {"given up with F3 after a slip", {"8851001"}, 0, "", 0, "", 0, "", "", "", "", "10", false, "", "", true},
            {"cash after a bill given up", {"8850001", "8850001"}, 0, "", 0, "", 0, "", "", "", "20"},
            {"an end-of-bill discount", {"8851012", "8850012", "8851001"}, 0, "", 0, "", 0, "", "", "5", "200"},
            {"unit changed to a dozen", {"8851001"}, 0, "", 1, "โหล", 0, "", "", "", "100"},
            {"unknown code typed over a line", {"8850001", "8851001"}, 0, "", 0, "", 0, "", "9999999", "", "50"},
            {"card, coupon and transfer", {"8851012", "8851012"}, 0, "", 0, "", 0, "", "", "", "0", "100", false, "50",
             "50"},
            {"cash after mixed tenders", {"8851310"}, 0, "", 0, "", 0, "", "", "", "100"},
            {"a quantity of two dozen", {"8851012"}, 1, "2", 0, "", 0, "", "", "", "1000"},
            {"discount and end discount", {"8850001", "8851001"}, 0, "", 0, "", 1, "5%", "", "10", "20"},
            {"exact cash again", {"8851310", "8851001"}},
            {"a slip with cash over", {"8851012"}, 0, "", 0, "", 0, "", "", "", "50", "60"},
            {"coupon pays all", {"8850001"}, 0, "", 0, "", 0, "", "", "", "0", "", false, "7"},
            {"a pack and bottles", {"8850012", "8850001"}, 2, "5", 0, "", 0, "", "", "", "200"},
            {"transfer and cash", {"8851012"}, 0, "", 0, "", 0, "", "", "", "40", "", false, "", "60"},
            {"last bill, cash", {"8851001", "8850001"}, 0, "", 0, "", 0, "", "", "", "100"},
        };
    }
};

} // namespace

TEST_F(TillDay, EveryBillOfTheDayIsStoredAndPrintedAsTheFormShowedIt)
{
    int stored = 0;
    for (const BillPlan& b : day()) {
        ring(b, stored);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_EQ(stored, 21);
}

// Amounts that cannot be are refused where they are typed, with a warning in
// the user's language naming the field: the edit goes back to the figure it
// held before the cashier began typing, selected so that the next key types
// over it, the cursor stays, and nothing is computed from the refused text.
// What is pasted or dropped is held to the same rules. A bill of 107
// (a dozen of soap and a bottle of water), each case given up with F3.
TEST_F(TillDay, AmountsThatCannotBeAreRefusedWhereTheyAreTyped)
{
    struct Case {
        const char* what;
        bool thai;
        Qt::Key page;        // F8 or F9
        const char* edit;    // the edit's name
        const char* keys;
        const char* text;    // what the edit holds afterwards
        QStringList told;
    } const cases[] = {
        {"cash below zero", true, Qt::Key_F9, "CashRcpt", "-", "107", {th("เงินสด ต้องไม่ติดลบ")}},
        {"coupon below zero", false, Qt::Key_F9, "Coupon", "-3", "3", {"Coupon cannot be negative"}},
        {"a letter O in the card amount", true, Qt::Key_F9, "CardAmount", "1O0", "0",
         {th("บัตรเครดิต ต้องเป็นตัวเลข 0-9 : 1O")}},
        {"an exponent in the transfer", true, Qt::Key_F9, "BankAmount", "1e3", "3",
         {th("เงินโอน ต้องเป็นตัวเลข 0-9 : 1e")}},
        {"a Thai digit in the cash", false, Qt::Key_F9, "CashRcpt", "๑", "107",
         {"Cash: not a number (digits 0-9): ๑"}},
        {"a rate above 100", true, Qt::Key_F8, "DiscRate1", "150", "0", {th("ส่วนลด(%) ที่ 1 ต้องไม่เกิน 100")}},
        {"a rate below 0", true, Qt::Key_F8, "DiscRate2", "-1", "1", {th("ส่วนลด(%) ที่ 2 ต้องไม่ติดลบ")}},
        {"an amount above the bill", true, Qt::Key_F8, "DiscAmt1", "108", "0",
         {th("ส่วนลด(บาท) ที่ 1 ต้องไม่เกินยอดที่ลดได้ 107.00")}},
        {"an amount above what the first left", false, Qt::Key_F8, "DiscAmt2", "1O", "0",
         {"Discount(Baht) 2: not a number (digits 0-9): 1O"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DmConfig->ThaiLanguage = c.thai;
        startBill();
        type("8851012");
        type("8850001");
        key(c.page);
        auto* edit = f->findChild<TCalcEdit*>(c.edit);
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        fx.modal.requests.clear();
        TypeText(edit, th(c.keys));
        QApplication::processEvents();
        EXPECT_EQ(edit->text(), th(c.text));
        EXPECT_EQ(fx.modal.texts(), c.told);
        EXPECT_EQ(QApplication::focusWidget(), edit) << "the cursor stays";
        EXPECT_DOUBLE_EQ(edit->Value(), th(c.text).toDouble()) << "the figure is what the edit shows";
        const QString field = QString(c.edit) == "CashRcpt" ? "Cash" : c.edit;
        EXPECT_DOUBLE_EQ(f->QHd->FieldByName(field).AsFloat(), th(c.text).toDouble());
        fx.modal.requests.clear();
        key(Qt::Key_F3);
    }
    DmConfig->ThaiLanguage = true;
    // The second discount is judged on what the first left.
    startBill();
    type("8851012");
    type("8850001");
    key(Qt::Key_F8);
    QTest::mouseClick(f->DiscAmt1, Qt::LeftButton);
    QTest::keyClick(f->DiscAmt1, Qt::Key_A, Qt::ControlModifier);
    type("100");
    QTest::mouseClick(f->DiscAmt2, Qt::LeftButton);
    QTest::keyClick(f->DiscAmt2, Qt::Key_A, Qt::ControlModifier);
    fx.modal.requests.clear();
    TypeText(f->DiscAmt2, "8");
    EXPECT_EQ(fx.modal.texts(), QStringList{th("ส่วนลด(บาท) ที่ 2 ต้องไม่เกินยอดที่ลดได้ 7.00")});
    TypeText(f->DiscAmt2, "7");
    key(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(header("Total"), 0);
    key(Qt::Key_F3);

    // Pasted and dropped text.
    startBill();
    type("8851012");
    type("8850001");
    key(Qt::Key_F9);
    QTest::mouseClick(f->CashRcpt, Qt::LeftButton);
    fx.modal.requests.clear();
    QApplication::clipboard()->setText("-50");
    QTest::keyClick(f->CashRcpt, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(f->CashRcpt->text(), "107");
    EXPECT_DOUBLE_EQ(header("Cash"), 107);
    EXPECT_EQ(fx.modal.texts(), QStringList{th("เงินสด ต้องไม่ติดลบ")});
    QTest::mouseClick(f->BankAmount, Qt::LeftButton);
    TypeText(f->BankAmount, "2");
    fx.modal.requests.clear();
    f->BankAmount->insert("1e5"); // what a drop inserts
    QApplication::processEvents();
    EXPECT_EQ(f->BankAmount->text(), "0") << "back to the figure before the typing began";
    EXPECT_EQ(fx.modal.texts(), QStringList{th("เงินโอน ต้องเป็นตัวเลข 0-9 : 21e5")});
    key(Qt::Key_F3);
}

// A line discount is taken whenever it leaves the line at 0 or more and not
// above its amount, fixed amounts above 100 baht included; what would not is
// refused where it is typed and the line keeps its amount.
TEST_F(TillDay, EveryLineDiscountThatLeavesTheLineBetweenZeroAndItsAmountIsTaken)
{
    struct Case {
        const char* qty;      // dozens of P010 at 100 baht
        const char* discount;
        double total;         // the line's afterwards (refused: the whole amount)
    } const cases[] = {
        {"10", "10%150", 750}, {"10", "150", 850}, {"10", "1000", 0}, {"2", "101", 99},
        {"2", "10%", 180},     {"2", "100%", 0},   {"2", "10%5%", 171},
        {"2", "201", 200},     {"2", "150%", 200}, {"2", "-50", 200},  {"2", "10%-5", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " x " + c.discount);
        startBill();
        type("8851012");
        LineFixture::goTo(*f, 1, "Quantity");
        type(c.qty);
        LineFixture::goTo(*f, 1, "Discount");
        fx.modal.requests.clear();
        type(c.discount);
        EXPECT_DOUBLE_EQ(f->QDt->RowValue(0, f->QDt->FieldByName("Total").Index()).toDouble(), c.total)
            << fx.modal.texts().join('\n').toStdString();
        const bool taken = c.total != QString(c.qty).toDouble() * 100;
        EXPECT_EQ(fx.modal.texts().isEmpty(), taken) << fx.modal.texts().join('\n').toStdString();
        fx.modal.requests.clear();
        key(Qt::Key_F3);
        fx.modal.answer(mrYes);
    }
    // A quantity or price that would leave a line's fixed discount above its
    // amount is refused where typed, and the line keeps its amount.
    startBill();
    type("8851012");
    LineFixture::goTo(*f, 1, "Quantity");
    type("2");
    LineFixture::goTo(*f, 1, "Discount");
    type("150");
    for (const char* column : {"Quantity", "Price"}) {
        SCOPED_TRACE(column);
        LineFixture::goTo(*f, 1, column);
        fx.modal.requests.clear();
        type(QString(column) == "Quantity" ? "1" : "50");
        EXPECT_EQ(fx.modal.texts(), QStringList{th("ส่วนลดของรายการจะเกินยอดเงินของรายการ")});
        key(Qt::Key_Escape);
        EXPECT_DOUBLE_EQ(f->QDt->RowValue(0, f->QDt->FieldByName("Total").Index()).toDouble(), 50);
    }
    fx.modal.requests.clear();
    key(Qt::Key_F3);
    fx.modal.answer(mrYes);
}

// The day's bills take their stock as they are stored: a product that may not
// go below zero is not sold twice, the on-hand text follows, a serial number
// sold on one bill cannot be sold on the next; an edited bill moves only the
// difference, and a cancelled bill gives everything back.
TEST_F(TillDay, TheDaysBillsTakeTheirStockAndACancellationGivesItBack)
{
    // P010 soap may not go below zero: 5 pieces in WH1, the terminal's warehouse.
    fx.exec("UPDATE productonhand SET quantity = 5 WHERE product = 10 AND warehouse = 1");
    fx.exec("UPDATE productonhand SET quantity = 30 WHERE product = 10 AND warehouse = 2");
    fx.exec("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (12, 14, 1, 5000)");
    fx.exec("INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity) VALUES"
            " (12, 14, 1, 2026, 2)");
    const auto soapInWh1 = [this] {
        return fx.value("SELECT SUM(quantity) FROM productonhand WHERE product = 10 AND warehouse = 1"
                        " AND balanceyear = 2026").toDouble();
    };
    const auto onHand = [this](const char* serial) {
        return fx.value(QString("SELECT OnHand FROM SerialNo WHERE Serial = '%1'").arg(serial)).toString();
    };
    const auto saveBill = [this] {
        key(Qt::Key_F9);
        fx.modal.answer(mrYes);
        key(Qt::Key_F10);
    };

    // All five pieces, on the first bill.
    startBill();
    EXPECT_EQ(DmProduct->ProductQuantity(10, 2026), th("35 ก้อน"));
    type("8851001");
    LineFixture::goTo(*f, 1, "Quantity");
    type("5");
    saveBill();
    const QString first = fx.value("SELECT PosNo FROM PosHd WHERE Id = (SELECT MAX(Id) FROM PosHd)").toString();
    EXPECT_EQ(first, "PP26000005");
    EXPECT_DOUBLE_EQ(soapInWh1(), 0);

    // The next bill cannot have them again.
    startBill();
    fx.modal.requests.clear();
    type("8851001");
    EXPECT_EQ(fx.modal.texts(), QStringList{th("จำนวนสินค้าไม่พอขาย \rจะขายได้สูงสุดไม่เกิน \r0 ก้อน")});
    EXPECT_EQ(f->QDt->RowValue(0, f->QDt->FieldByName("Quantity").Index()).toDouble(), 0);
    // The on-hand text of every warehouse follows: WH2 keeps its 30.
    EXPECT_EQ(DmProduct->ProductQuantity(10, 2026), th("30 ก้อน"));
    key(Qt::Key_F3);

    // A telephone with its serial number; the same number cannot be sold again.
    startBill();
    type("8851200");
    LineFixture::goTo(*f, 1, "Serial");
    type("SN-001");
    saveBill();
    EXPECT_EQ(onHand("SN-001"), "N");
    EXPECT_DOUBLE_EQ(fx.value("SELECT SUM(quantity) FROM productonhand WHERE product = 12").toDouble(), 1);
    startBill();
    type("8851200");
    LineFixture::goTo(*f, 1, "Serial");
    fx.modal.requests.clear();
    type("SN-001");
    EXPECT_EQ(fx.modal.texts(), QStringList{th("Serial SN-001 ถูกตัดไปแล้ว")});
    key(Qt::Key_F3);
    // Another terminal sells SN-003 while this F10 stores its lines, after
    // every check before it passed: the stock's own write refuses it.
    startBill();
    type("8851200");
    LineFixture::goTo(*f, 1, "Serial");
    type("SN-003");
    const int billsBefore = fx.value("SELECT COUNT(*) FROM PosHd").toInt();
    fx.modal.requests.clear();
    PosSaveStepHook = [](const char* step) {
        if (QByteArray(step) == "line")
            DM->DMdata->ExecSQL("UPDATE SerialNo SET OnHand = 'N' WHERE Serial = 'SN-003'");
    };
    saveBill();
    PosSaveStepHook = nullptr;
    EXPECT_TRUE(fx.modal.texts().join('\n').contains(th("Serial SN-003 ถูกตัดไปแล้ว"))) << fx.modal.texts().join('\n').toStdString();
    EXPECT_EQ(fx.value("SELECT COUNT(*) FROM PosHd").toInt(), billsBefore) << "nothing stored";
    EXPECT_DOUBLE_EQ(fx.value("SELECT SUM(quantity) FROM productonhand WHERE product = 12").toDouble(), 1);
    key(Qt::Key_F3);

    // The first bill edited down to three pieces gives two back.
    SaleFixture::enterBillNo(*f, first);
    ASSERT_FALSE(IsNewBill);
    LineFixture::goTo(*f, 1, "Quantity");
    type("3");
    // The balance is below zero meanwhile (a count found four fewer): giving
    // back is never refused.
    fx.exec("UPDATE productonhand SET quantity = quantity - 4 WHERE product = 10 AND warehouse = 1");
    fx.modal.requests.clear();
    saveBill();
    EXPECT_FALSE(fx.modal.texts().join('\n').contains(th("ไม่พอขาย"))) << fx.modal.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(soapInWh1(), -2);
    fx.exec("UPDATE productonhand SET quantity = quantity + 4 WHERE product = 10 AND warehouse = 1");
    EXPECT_EQ(fx.value("SELECT COUNT(*) FROM productonhand WHERE product = 10 AND warehouse = 1").toInt(), 1)
        << "the balance's own row moves";

    // Cancelled, both bills give back what they took.
    f.reset();
    FrCancelPos = new TFrCancelPos();
    ShowActive(FrCancelPos);
    for (const QString& no : {first, QString("PP26000006")}) {
        SCOPED_TRACE(no.toStdString());
        FrCancelPos->PosNo->setFocus();
        FrCancelPos->PosNo->selectAll();
        QTest::keyClicks(FrCancelPos->PosNo, no);
        QTest::keyClick(FrCancelPos->PosNo, Qt::Key_Return);
        fx.modal.answer(mrYes);
        fx.modal.answerInput(th("ลูกค้าคืนสินค้า"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        EXPECT_EQ(fx.value(QString("SELECT DelFlag FROM PosHd WHERE PosNo = '%1'").arg(no)).toString(), "Y");
    }
    delete FrCancelPos;
    FrCancelPos = nullptr;
    EXPECT_DOUBLE_EQ(soapInWh1(), 5);
    EXPECT_EQ(onHand("SN-001"), "Y");
    EXPECT_DOUBLE_EQ(fx.value("SELECT SUM(quantity) FROM productonhand WHERE product = 12").toDouble(), 2);
}

// What another terminal sold between the typing and F10 is found at the save:
// a dozen takes twelve pieces of the balance, a product that may not go below
// zero refuses the bill with the most that can still be sold, and a product
// that may is taken below zero on the same bill.
TEST_F(TillDay, TheSaveTakesStockInPiecesAndRefusesWhatAnotherTerminalLeftTooLittleOf)
{
    fx.exec("UPDATE productonhand SET quantity = 12 WHERE product = 10 AND warehouse = 1");
    fx.exec("UPDATE Product SET Negative = 'Y' WHERE Id = 1");
    fx.exec("UPDATE productonhand SET quantity = 0 WHERE product = 1");
    const auto onHand = [this](int product) {
        return fx.value(QString("SELECT SUM(quantity) FROM productonhand WHERE product = %1 AND warehouse = 1"
                                " AND balanceyear = 2026").arg(product)).toDouble();
    };
    const int bills = fx.value("SELECT COUNT(*) FROM PosHd").toInt();
    startBill();
    type("8851012"); // a dozen of soap
    type("8850001"); // a bottle of water, which may go below zero
    fx.exec("UPDATE productonhand SET quantity = 6 WHERE product = 10 AND warehouse = 1"); // sold elsewhere
    key(Qt::Key_F9);
    fx.modal.requests.clear();
    fx.modal.answer(mrYes);
    key(Qt::Key_F10);
    EXPECT_TRUE(fx.modal.texts().join('\n').contains(th("สินค้า P010 จำนวนสินค้าไม่พอขาย \rจะขายได้สูงสุดไม่เกิน \r6 ก้อน")))
        << fx.modal.texts().join('\n').toStdString();
    EXPECT_EQ(fx.value("SELECT COUNT(*) FROM PosHd").toInt(), bills) << "nothing stored";
    EXPECT_DOUBLE_EQ(onHand(10), 6);
    EXPECT_DOUBLE_EQ(onHand(1), 0);

    fx.exec("UPDATE productonhand SET quantity = 12 WHERE product = 10 AND warehouse = 1"); // given back
    fx.modal.requests.clear();
    fx.modal.answer(mrYes);
    key(Qt::Key_F10);
    EXPECT_EQ(fx.value("SELECT COUNT(*) FROM PosHd").toInt(), bills + 1) << fx.modal.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(onHand(10), 0) << "a dozen is twelve pieces";
    EXPECT_DOUBLE_EQ(onHand(1), -1);
}

// On the payment and discount pages a click puts the cursor where the cashier
// clicked, also coming from the header: what is typed lands there.
TEST_F(TillDay, AClickIntoThePaymentOrDiscountPagePutsTheCursorWhereItWasClicked)
{
    startBill();
    type("8851012");
    key(Qt::Key_F9);
    ASSERT_EQ(focusName(), "CashRcpt");
    struct Case {
        QWidget* clicked;
        const char* typed;
    } const cases[] = {
        {f->FaGetCompanyBank1->CompanyBank, "BBL"},
        {f->Coupon, "5"},
        {f->BankAmount, "20"},
        {f->CashRcpt, "75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked->objectName().toStdString());
        QTest::mouseClick(f->FaGetRemark1->Remark, Qt::LeftButton); // out into the header
        ASSERT_EQ(QApplication::focusWidget(), f->FaGetRemark1->Remark);
        QTest::mouseClick(c.clicked, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), c.clicked);
        QTest::keyClick(c.clicked, Qt::Key_A, Qt::ControlModifier);
        TypeText(QApplication::focusWidget(), c.typed);
        EXPECT_EQ(qobject_cast<QLineEdit*>(c.clicked)->text(), c.typed);
    }
    // The discount page likewise.
    key(Qt::Key_F8);
    QTest::mouseClick(f->FaGetRemark1->Remark, Qt::LeftButton);
    QTest::mouseClick(f->DiscAmt2, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), f->DiscAmt2);

    // The payment page's tab clicked, from the lines or from the header: the cursor is in the cash.
    auto* tabs = f->PosPage->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    for (const char* from : {"lines", "header"}) {
        SCOPED_TRACE(from);
        key(Qt::Key_F7);
        if (QByteArray(from) == "header")
            QTest::mouseClick(f->FaGetRemark1->Remark, Qt::LeftButton);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        EXPECT_EQ(f->PosPage->currentWidget(), f->SheetReceipt);
        EXPECT_EQ(focusName(), "CashRcpt");
    }
}

// A click into a money edit, wherever it falls, selects the figure: what the
// cashier types replaces it. A click inside the edit once there places the
// cursor, to mend one digit.
TEST_F(TillDay, AClickIntoAMoneyEditSelectsItsFigure)
{
    startBill();
    type("8851012");
    key(Qt::Key_F9);
    for (TCalcEdit* e : {f->Coupon, f->CashRcpt, f->BankAmount}) {
        SCOPED_TRACE(e->objectName().toStdString());
        QTest::mouseClick(f->FaGetRemark1->Remark, Qt::LeftButton);
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(2, e->height() / 2)); // at its left edge
        ASSERT_EQ(QApplication::focusWidget(), e);
        TypeText(e, "100");
        EXPECT_EQ(e->text(), "100");
        // Once in it, a click puts the cursor where it falls.
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(2, e->height() / 2));
        EXPECT_FALSE(e->hasSelectedText());
        key(Qt::Key_Return);
    }
}

// F9 fills the cash with what card, coupon and transfer leave to pay, and a
// cash figure F9 filled follows the bill until the cashier types one: the
// stored bill and the receipt hold no change nobody is owed.
TEST_F(TillDay, F9FillsWhatIsLeftToPayAndTheFilledCashFollowsTheBill)
{
    struct Case {
        const char* what;
        void (*pays)(TillDay&);
        double cash, change;
    } const cases[] = {
        {"a transfer of the whole bill, then F9 again",
         [](TillDay& t) {
             t.pay(t.f->BankAmount, "107");
             QTest::mouseClick(t.f->FaGetCompanyBank1->CompanyBank, Qt::LeftButton);
             TypeText(t.f->FaGetCompanyBank1->CompanyBank, "BBL");
             t.key(Qt::Key_Return);
             EXPECT_EQ(t.f->CashRcpt->Value(), 0);
             t.key(Qt::Key_F7);
             t.key(Qt::Key_F9);
         },
         0, 0},
        {"a coupon and a card slip", [](TillDay& t) {
             t.pay(t.f->Coupon, "30");
             EXPECT_EQ(t.f->CashRcpt->Value(), 77);
             t.slip("50", true);
         },
         27, 0},
        {"the quantity lowered after F9", [](TillDay& t) {
             t.key(Qt::Key_F7);
             LineFixture::goTo(*t.f, 1, "Quantity");
             t.type("2");
             EXPECT_EQ(t.f->CashRcpt->Value(), 207) << "before the payment page is seen again";
             LineFixture::goTo(*t.f, 2, "Quantity");
             t.type("3");
             t.key(Qt::Key_F9);
         },
         221, 0},
        {"cash typed, then the quantity lowered", [](TillDay& t) {
             t.pay(t.f->CashRcpt, "500");
             t.key(Qt::Key_F7);
             LineFixture::goTo(*t.f, 1, "Quantity");
             t.type("2");
         },
         500, 293},
    };
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startBill();
        type("8851012");
        type("8850001"); // 107
        key(Qt::Key_F9);
        ASSERT_EQ(f->CashRcpt->Value(), 107);
        c.pays(*this);
        EXPECT_DOUBLE_EQ(f->CashRcpt->Value(), c.cash);
        EXPECT_DOUBLE_EQ(f->Change->Value(), c.change);
        ASSERT_TRUE(f->AcSave->isEnabled()) << messages().join('\n').toStdString();
        fx.modal.answer(mrYes);
        key(Qt::Key_F10);
        const QString no = QString("PP26%1").arg(5 + stored++, 6, 10, QChar('0'));
        const auto col = [&](const char* column) {
            return fx.value(QString("SELECT %1 FROM PosHd WHERE PosNo = '%2'").arg(column, no)).toDouble();
        };
        EXPECT_DOUBLE_EQ(col("Cash"), c.cash) << no.toStdString();
        EXPECT_DOUBLE_EQ(col("Change"), c.change);
        const QStringList rows = receiptRows(receipt());
        for (const QString& row : rows)
            if (row.startsWith("- "))
                EXPECT_EQ(amountsOf(row), (QList<double>{col("Total") + c.change, c.change}));
    }
}

// What a cashier meets on the way: F10 on a bill that cannot be saved yet
// says why in the status bar, from the payment page as from the line grid;
// an end discount worked out from a rate shows as the discounts' sum does.
TEST_F(TillDay, F10TellsWhyABillCannotBeSavedYetAndADiscountShowsAsItsSum)
{
    startBill();
    type("8851012");
    type("8850001"); // 107
    key(Qt::Key_F9);
    pay(f->CashRcpt, "50");
    ASSERT_FALSE(f->AcSave->isEnabled());
    fx.modal.requests.clear();
    key(Qt::Key_F10);
    EXPECT_EQ(f->StatusPanels[1]->text(), th("ยอดรับชำระยังไม่พอกับยอดบิล ขาดอีก 57.00 (F9 รับชำระ)"));
    EXPECT_EQ(fx.modal.texts(), QStringList()) << "nothing saved, nothing asked";
    key(Qt::Key_F7);
    f->StatusPanels[1]->clear();
    ASSERT_TRUE(f->DgDt->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == f->DgDt);
    key(Qt::Key_F10);
    EXPECT_EQ(f->StatusPanels[1]->text(), th("ยอดรับชำระยังไม่พอกับยอดบิล ขาดอีก 57.00 (F9 รับชำระ)"));

    // 3.3 % of 107 is 3.531: the amount reads 3.53, as the sum does.
    key(Qt::Key_F8);
    QTest::keyClick(f->DiscRate1, Qt::Key_A, Qt::ControlModifier);
    type("3.3");
    EXPECT_EQ(QApplication::focusWidget(), f->DiscAmt1);
    EXPECT_EQ(f->DiscAmt1->text(), "3.53");
    EXPECT_EQ(f->SumDiscount->text(), "3.53");
    key(Qt::Key_F3);
}

namespace {
// Cancels each bill on the cancellation form (mode 3), as a supervisor would.
void cancelBills(LineFixture& fx, const QStringList& numbers)
{
    FrCancelPos = new TFrCancelPos();
    ShowActive(FrCancelPos);
    for (const QString& no : numbers) {
        SCOPED_TRACE(no.toStdString());
        FrCancelPos->PosNo->setFocus();
        FrCancelPos->PosNo->selectAll();
        QTest::keyClicks(FrCancelPos->PosNo, no);
        QTest::keyClick(FrCancelPos->PosNo, Qt::Key_Return);
        fx.modal.answer(mrYes);
        fx.modal.answerInput(th("ลูกค้าคืนสินค้า"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        EXPECT_EQ(fx.value(QString("SELECT DelFlag FROM PosHd WHERE PosNo = '%1'").arg(no)).toString(), "Y");
    }
    delete FrCancelPos;
    FrCancelPos = nullptr;
}
} // namespace

// A bill stored before the stock was kept took none: edited or cancelled, it
// gives none back, and a serial it sold that a later bill sold again stays sold.
TEST_F(TillDay, ABillStoredBeforeTheStockWasKeptGivesNothingBack)
{
    fx.exec("UPDATE productonhand SET quantity = 100 WHERE product = 10 AND warehouse = 1");
    fx.exec("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (12, 14, 1, 5000)");
    const auto soapInWh1 = [this] {
        return fx.value("SELECT SUM(quantity) FROM productonhand WHERE product = 10 AND warehouse = 1").toDouble();
    };
    const auto saveBill = [this] {
        key(Qt::Key_F9);
        fx.modal.answer(mrYes);
        key(Qt::Key_F10);
    };
    // Three dozen soap, and the phone SN-001 on a bill of its own...
    startBill();
    type("8851012");
    LineFixture::goTo(*f, 1, "Quantity");
    type("3");
    saveBill();
    startBill();
    type("8851200");
    LineFixture::goTo(*f, 1, "Serial");
    type("SN-001");
    saveBill();
    ASSERT_EQ(fx.value("SELECT COUNT(*) FROM PosHd WHERE PosNo IN ('PP26000005', 'PP26000006')").toInt(), 2);
    // ... written as every bill was stored before the stock was kept: no
    // record, no flag, the balance as it was (5 pieces in WH1); the phone
    // was sold again since.
    fx.exec("DELETE FROM PosStockDraw");
    fx.exec("UPDATE PosHd SET StockKept = NULL");
    fx.exec("UPDATE productonhand SET quantity = 5 WHERE product = 10 AND warehouse = 1");

    SaleFixture::enterBillNo(*f, "PP26000005");
    ASSERT_FALSE(IsNewBill);
    LineFixture::goTo(*f, 1, "Quantity");
    type("1");
    saveBill();
    EXPECT_DOUBLE_EQ(fx.value("SELECT D.Quantity FROM PosDt D JOIN PosHd H ON (H.Id = D.PosHd)"
                              " WHERE H.PosNo = 'PP26000005'").toDouble(), 1)
        << fx.modal.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(soapInWh1(), 5) << "the edit gives back nothing it never took";
    EXPECT_EQ(fx.value("SELECT COUNT(*) FROM PosStockDraw").toInt(), 0);
    f.reset();

    cancelBills(fx, {"PP26000005", "PP26000006"});
    EXPECT_DOUBLE_EQ(soapInWh1(), 5);
    EXPECT_EQ(fx.value("SELECT OnHand FROM SerialNo WHERE Serial = 'SN-001'").toString(), "N");
}

// A kept bill records what it took; its edits move exactly the difference,
// whatever the line moved to (another unit, warehouse, product or serial),
// and its cancellation gives back what is recorded.
TEST_F(TillDay, AnEditMovesWhatTheRecordHeldToWhatTheLinesNowTake)
{
    fx.exec("UPDATE productonhand SET quantity = 100 WHERE product = 10");
    fx.exec("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (12, 14, 1, 5000)");
    const auto stock = [this](int product, int warehouse) {
        return fx.value(QString("SELECT COALESCE(SUM(quantity), 0) FROM productonhand WHERE product = %1"
                                " AND warehouse = %2").arg(product).arg(warehouse)).toDouble();
    };
    const auto onHand = [this](const char* serial) {
        return fx.value(QString("SELECT OnHand FROM SerialNo WHERE Serial = '%1'").arg(serial)).toString();
    };
    const auto saveBill = [this] {
        key(Qt::Key_F9);
        fx.modal.answer(mrYes);
        key(Qt::Key_F10);
    };
    const auto edit = [&](const char* field, const QString& text, int line = 1) {
        SaleFixture::enterBillNo(*f, "PP26000005");
        ASSERT_FALSE(IsNewBill);
        LineFixture::goTo(*f, line, field);
        type(text);
        saveBill();
    };

    // One dozen soap from WH1 and the phone SN-001.
    startBill();
    type("8851012");
    key(Qt::Key_Down);
    type("8851200");
    LineFixture::goTo(*f, 2, "Serial");
    type("SN-001");
    saveBill();
    ASSERT_EQ(fx.value("SELECT COUNT(*) FROM PosHd WHERE PosNo = 'PP26000005'").toInt(), 1)
        << fx.modal.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(stock(10, 1), 88);
    EXPECT_EQ(onHand("SN-001"), "N");
    EXPECT_EQ(fx.value("SELECT StockKept FROM PosHd WHERE PosNo = 'PP26000005'").toString(), "Y");
    EXPECT_DOUBLE_EQ(fx.value("SELECT SUM(Quantity) FROM PosStockDraw WHERE Product = 10").toDouble(), 12);

    edit("UnitName", th("ก้อน")); // a dozen becomes a piece
    EXPECT_DOUBLE_EQ(stock(10, 1), 99);
    // Taken from the other warehouse (the terminal's warehouse fills the
    // cell, which it then keeps: the line is set as its exit would set it).
    SaleFixture::enterBillNo(*f, "PP26000005");
    f->QDt->First();
    f->QDt->Edit();
    f->QDt->FieldByName("Warehouse").setAsInteger(2);
    f->QDt->FieldByName("WhCode").setAsString("WH2");
    f->QDt->Post();
    saveBill();
    EXPECT_DOUBLE_EQ(stock(10, 1), 100);
    EXPECT_DOUBLE_EQ(stock(10, 2), 99);
    edit("Serial", "SN-003", 2);   // the other phone
    EXPECT_EQ(onHand("SN-001"), "Y");
    EXPECT_EQ(onHand("SN-003"), "N");
    edit("ProductCode", "8851310"); // another product altogether: P013 by its bar code
    EXPECT_DOUBLE_EQ(stock(10, 2), 100);
    EXPECT_DOUBLE_EQ(fx.value("SELECT SUM(Quantity) FROM PosStockDraw WHERE Product = 13").toDouble(),
                     fx.value("SELECT Quantity * Fraction FROM PosDt D JOIN PosHd H ON (H.Id = D.PosHd)"
                              " WHERE H.PosNo = 'PP26000005' AND D.Product = 13").toDouble());
    const auto gloves = [this] {
        return fx.value("SELECT SUM(quantity) FROM productonhand WHERE product = 13").toDouble();
    };
    EXPECT_GT(fx.value("SELECT SUM(Quantity) FROM PosStockDraw WHERE Product = 13").toDouble(), 0);
    EXPECT_DOUBLE_EQ(gloves(), 100000 - fx.value("SELECT SUM(Quantity) FROM PosStockDraw WHERE Product = 13").toDouble());

    // Someone changes the stored lines behind the program's back: the record,
    // not the lines, says what goes back.
    fx.exec("UPDATE PosDt SET Quantity = Quantity + 50 WHERE Product = 13");
    f.reset();
    cancelBills(fx, {"PP26000005"});
    EXPECT_DOUBLE_EQ(gloves(), 100000);
    EXPECT_DOUBLE_EQ(stock(10, 1), 100);
    EXPECT_EQ(onHand("SN-003"), "Y");
    EXPECT_EQ(fx.value("SELECT COUNT(*) FROM PosStockDraw").toInt(), 0);
}

// A lot-controlled line takes its lot's balance as the product's is taken:
// the next bill sees what is left, a lot oversold across two bills is
// refused at the save, and a cancellation gives the lot back. With the stock
// kept per unit, the unit's own balance is taken and checked.
TEST_F(TillDay, LotsAndUnitsKeepTheirOwnBalances)
{
    fx.exec("UPDATE Product SET Negative = 'N' WHERE Id = 11");
    fx.exec("INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity) VALUES"
            " (11, 13, 1, 2026, 100)");
    fx.exec("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (11, 13, 1, 30)");
    const auto lotA = [this] {
        return fx.value("SELECT SUM(Quantity) FROM LotOnHand WHERE LotNo = 1 AND Product = 11").toDouble();
    };
    const auto saveBill = [this] {
        key(Qt::Key_F9);
        fx.modal.answer(mrYes);
        key(Qt::Key_F10);
    };
    const auto sellLotA = [&](const QString& qty) {
        startBill();
        type("8851100");
        LineFixture::goTo(*f, 1, "LotNoCode");
        type("LOT-A");
        LineFixture::goTo(*f, 1, "Quantity");
        type(qty);
        fx.modal.requests.clear();
        saveBill();
    };
    sellLotA("8");
    EXPECT_DOUBLE_EQ(lotA(), 2);
    EXPECT_DOUBLE_EQ(DmProduct->LotNoOnHand(1, 11, 1, 2026), 2) << "the lot's figures follow the day";
    sellLotA("5");
    EXPECT_TRUE(fx.modal.saw(th("สินค้า P011 Lot LOT-A จำนวนสินค้าไม่พอขาย \rจะขายได้สูงสุดไม่เกิน \r2 ขวด")))
        << fx.modal.texts().join('\n').toStdString();
    EXPECT_EQ(fx.value("SELECT COUNT(*) FROM PosHd WHERE PosNo = 'PP26000006'").toInt(), 0);
    EXPECT_DOUBLE_EQ(lotA(), 2);
    EXPECT_DOUBLE_EQ(fx.value("SELECT SUM(quantity) FROM productonhand WHERE product = 11").toDouble(), 92);
    key(Qt::Key_F3);
    f.reset();
    cancelBills(fx, {"PP26000005"});
    EXPECT_DOUBLE_EQ(lotA(), 10);
    EXPECT_DOUBLE_EQ(fx.value("SELECT SUM(quantity) FROM productonhand WHERE product = 11").toDouble(), 100);

    // Per unit: a dozen is taken from the dozen's balance, the pieces' stays.
    fx.exec("UPDATE Config SET SalesByUnits = 'Y'");
    DM->QConfig->Close();
    fx.exec("INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity) VALUES"
            " (10, 11, 1, 2026, 24)");
    startBill();
    type("8851012");
    saveBill();
    EXPECT_DOUBLE_EQ(fx.value("SELECT quantity FROM productonhand WHERE product = 10 AND productunits = 11"
                              " AND warehouse = 1").toDouble(), 12);
    EXPECT_DOUBLE_EQ(fx.value("SELECT quantity FROM productonhand WHERE product = 10 AND productunits = 10"
                              " AND warehouse = 1").toDouble(), 100000);
    // Two dozen more than the dozen's balance holds are refused where typed.
    startBill();
    type("8851012");
    LineFixture::goTo(*f, 1, "Quantity");
    fx.modal.requests.clear();
    type("2");
    EXPECT_TRUE(fx.modal.saw(th("จำนวนสินค้าไม่พอขาย \rจะขายได้สูงสุดไม่เกิน \r12 ก้อน")))
        << fx.modal.texts().join('\n').toStdString();
}
