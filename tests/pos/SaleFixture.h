#pragma once
#include "ModalRecorder.h"
#include "pos/Fr_POS.h"
#include "tests/core/CompanyFixture.h"

#include <QTemporaryDir>
#include <memory>

// A small shop for the sale form: terminal POS01 (warehouse WH1, salesman S01,
// department SHOP) with an open shift on 14/12/2026 and POS02 (WH2, S02) without
// one, tax codes V7 and V0,
// numbering of POS-P/S/M in 2026 (ten characters, automatic), January 2026
// locked, and saved bills:
//   PP26000001  goods, two lines (the second stored first; its warehouse row is gone)
//   PP26000002  goods, cancelled
//   PP26000003  goods, dated in the locked January
//   PS26000001  services, a line without a warehouse
//   PM26000001  miscellaneous, a line without a warehouse
// The user has every right and reads Thai; the window placement goes to a
// configuration folder of the test's own.
class SaleFixture : public CompanyFixture {
public:
    SaleFixture();
    ~SaleFixture();

    static QDateTime shiftDate() { return at(2026, 12, 14); }

    // A sale form of the kind, shown and active; the shift dialog is confirmed
    // (shift 1) unless told otherwise, in which case it is cancelled.
    template <typename Form> std::unique_ptr<Form> show(const QString& posType, bool confirmShift = true)
    {
        auto form = std::make_unique<Form>();
        form->PosType = posType;
        showForm(form.get(), confirmShift);
        return form;
    }

    // Types a number into the bill number edit and leaves it with Enter.
    static void enterBillNo(TFrPos& form, const QString& text);

    ModalRecorder modal;

private:
    void showForm(TFrPos* form, bool confirmShift);
    QTemporaryDir m_configHome;
    QByteArray m_oldConfigHome;
};
