// A bill dated in a locked accounting period: the cashier is told once when
// the bill is opened and once per exit of the date edit, never by the payment
// keys, and saving stays off throughout.
#include "SaleFixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kLocked = QString::fromUtf8("รอบบัญชีนี้ถูกผ่านรายการบัญชีไปแล้ว ไม่สามารถเพิ่มเติม หรือ แก้ไขได้");

struct PeriodLock : ::testing::Test {
    SaleFixture fx;

    int locked() const { return static_cast<int>(fx.modal.texts().count(kLocked)); }

    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

    // Into the date edit, the date typed over what it shows, out to the remark.
    static void leaveDate(TFrPos& f, const QString& typed)
    {
        f.FaGetDate1->DocDate->setFocus();
        f.FaGetDate1->DocDate->selectAll();
        QTest::keyClicks(f.FaGetDate1->DocDate, typed);
        f.FaGetRemark1->Remark->setFocus();
    }

    // F9, then cash typed key by key, as the cashier pays.
    static void pay(TFrPos& f)
    {
        key(Qt::Key_F9);
        f.CashRcpt->setFocus();
        f.CashRcpt->selectAll();
        QTest::keyClicks(f.CashRcpt, "500");
        key(Qt::Key_Return);
    }
};

} // namespace

TEST_F(PeriodLock, MessageOncePerOpeningAndPerDateExitNeverWhilePaying)
{
    struct Case {
        const char* what;
        const char* billNo;    // "" a new bill
        const char* dates[2];  // typed into the date edit and left, in turn; nullptr none
        int afterOpening, afterDates; // messages so far
    } const cases[] = {
        // Opened, the saved bill puts the cursor into the date edit: leaving it is an exit too.
        {"saved bill of the locked January", "PP26000003", {nullptr, nullptr}, 2, 2},
        {"new bill dated into January, date edit left twice", "", {"10/01/2026", "10/01/2026"}, 0, 2},
        {"saved bill moved into January", "PP26000001", {"10/01/2026", nullptr}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.modal.requests.clear();
        auto f = fx.show<TFrPos>("P");
        SaleFixture::enterBillNo(*f, c.billNo);
        if (IsNewBill)
            f->FaGetCustomer1->Customer->setText("C001");
        f->FaGetRemark1->Remark->setFocus();
        EXPECT_EQ(locked(), c.afterOpening);
        for (const char* date : c.dates)
            if (date)
                leaveDate(*f, QString::fromUtf8(date));
        EXPECT_EQ(locked(), c.afterDates);
        EXPECT_FALSE(f->AcSave->isEnabled());

        pay(*f);
        EXPECT_EQ(locked(), c.afterDates) << "the payment keys say nothing";
        EXPECT_DOUBLE_EQ(f->QHd->FieldByName("Cash").AsFloat(), 500);
        EXPECT_FALSE(f->AcSave->isEnabled());
        key(Qt::Key_F10); // a disabled action does nothing
        EXPECT_EQ(locked(), c.afterDates);
    }
}
