// The sale form's money: bill totals, payment and change, card slips.
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/Modal.h"
#include "pos/Fr_CreditCardInfo.h"
#include "pos/Fr_POS.h"

#include <QApplication>

namespace {

// Gives 0 when the header has no such field or the field is null, so a bill whose Total is still
// null reads as 0.0 rather than failing.
double headerAmount(const TQuery* hd, const char* field)
{
    const TField* f = hd->FindField(field);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

} // namespace

void TFrPos::WirePayment()
{
    for (TCalcEdit* e : {Coupon, CardAmount})
        e->OnChange = [this](QObject* s) { ReceiptChange(s); };
    // Typing cash marks it as the cashier's own, so ReceiptChange stops overwriting it with what
    // is left to pay.
    CashRcpt->OnChange = [this](QObject* s) {
        m_cashFilled = false;
        ReceiptChange(s);
    };
    // Nothing is paid with less than nothing.
    const std::pair<TCalcEdit*, TUserText> named[] = {{CashRcpt, {ThaiText("เงินสด"), "Cash"}},
                                                      {Coupon, {ThaiText("คูปอง"), "Coupon"}},
                                                      {CardAmount, {ThaiText("บัตรเครดิต"), "Card"}},
                                                      {BankAmount, {ThaiText("เงินโอน"), "Transfer"}}};
    // Each payment edit gets the name its messages use and refuses negative input.
    for (const auto& [edit, name] : named) {
        edit->FieldName = name;
        edit->AllowNegative = false;
    }
    BankAmount->OnExit = [this](QObject* s) { BankAmountExit(s); };
    connect(BCreditCard, &QPushButton::clicked, this, [this] { BCreditCardClick(BCreditCard); });
    // The close-up: the list has written the chosen currency into the bill.
    connect(MainCurrency, &QComboBox::activated, this, [this] { MainCurrencyCloseUp(MainCurrency); });
    connect(qApp, &QApplication::focusChanged, this, &TFrPos::PaymentFocusChanged);
    // The change edit follows the bill's change: 0 in red while the payment is short.
    m_changeLink = new TFieldLink;
    m_changeLink->DataField = "Change";
    m_changeLink->OnDataChange = [this] { ShowChange(); };
    m_changeLink->SetDataSource(DHd);
}

void TFrPos::PaymentFocusChanged(QWidget* old, QWidget* now)
{
    // Recalculates only when focus enters BoxCash from a widget of this form outside it; moves
    // inside the box, or from another window, are ignored.
    if (!now || !BoxCash->isAncestorOf(now) || !old || old->window() != this || BoxCash->isAncestorOf(old))
        return;
    BoxCashEnter(BoxCash);
}

void TFrPos::ShowChange()
{
    const double change = m_changeLink->Value().isNull() ? 0.0 : m_changeLink->Value().toDouble();
    // The sign is judged in satang through Satang; a change of -150 shows as 0 in red.
    const bool isShort = Satang(change) < 0;
    Change->setValue(isShort ? 0.0 : change);
    Change->setFontColor(isShort ? Qt::red : Qt::black);
}

void TFrPos::InputsChanged()
{
    // Totals first, so the change below is worked out against the new bill Total.
    CalculateAll();
    ReceiptChange(this);
}

void TFrPos::GoToPayment()
{
    if (!ShowPage(SheetReceipt, nullptr))
        return;
    // Cash is filled in for a new bill only when nothing was typed or the amount was filled in
    // earlier; a cashier's own figure is kept.
    if (IsNewBill && QHd->Active() && !QHd->IsEmpty() && (CashRcpt->Value() == 0 || m_cashFilled)) {
        // The cashier who is paid the rest exactly has nothing to type.
        m_cashFilled = true;
        ReceiptChange(CashRcpt);
        Coupon->setFocus();
    }
    CashRcpt->setFocus();
}

void TFrPos::FillCash()
{
    QHd->Edit();
    // Writes only when the amount left to pay differs from the header's Cash.
    SetIfChanged(QHd->FieldByName("Cash"), CashLeftToPay(PaymentFigures()));
}

PosPaymentIn TFrPos::PaymentFigures() const
{
    PosPaymentIn in;
    in.Cash = CashRcpt->Value();
    in.Coupon = Coupon->Value();
    in.CardAmount = CardAmount->Value();
    in.BankAmount = BankAmount->Value();
    in.Total = headerAmount(QHd, "Total");
    // Without the card-slip form, the slip figures keep PosPaymentIn's defaults.
    if (FrCreditCardInfo) {
        in.SlipsAmount = FrCreditCardInfo->TotalAmount;
        in.SlipsRcpt = FrCreditCardInfo->TotalRcpt;
    }
    return in;
}

bool TFrPos::PaymentAllowsSave() const
{
    // Needs the right to add (new bill) or modify (saved bill) as well as a payment that covers
    // the bill.
    return QHd->Active() && !QHd->IsEmpty() && CalcPayment(PaymentFigures()).CoversBill
           && SaveRightHeld(IsNewBill, DmConfig->RightAdd, DmConfig->RightModify);
}

bool TFrPos::CardAmountMatchesSlips() const
{
    // No slip form counts as no slips, so any card amount other than 0 then fails to match.
    const double slips = FrCreditCardInfo ? FrCreditCardInfo->TotalAmount : 0.0;
    return SameInSatang(headerAmount(QHd, "CardAmount"), slips);
}

void TFrPos::ReceiptChange(QObject*)
{
    // Nothing is computed until the card-slip form exists with its query open, that is, after
    // OpenCardSlips.
    if (!QHd->Active() || QHd->IsEmpty() || !FrCreditCardInfo || !FrCreditCardInfo->QCreditCard->Active())
        return;
    QHd->Edit();
    SetIfChanged(QHd->FieldByName("BankAmount"), BankAmount->Value());
    // Order matters: BankAmount and any refilled cash reach the header before the figures are read
    // for the change.
    if (m_cashFilled && IsNewBill)
        FillCash();
    const PosPaymentOut out = CalcPayment(PaymentFigures());
    QHd->FieldByName("Change").setAsFloat(out.Change);
    ShowChange();
    // A date the period lock forbids keeps saving off whatever is paid.
    AcSave->setEnabled(out.CoversBill && SaveRightHeld(IsNewBill, DmConfig->RightAdd, DmConfig->RightModify)
                       && BillDateAllowsSave());
}

void TFrPos::TellWhySaveIsOff()
{
    if (AcSave->isEnabled() || !QHd->Active() || QHd->IsEmpty())
        return;
    QString why;
    const PosPaymentOut out = CalcPayment(PaymentFigures());
    // The first reason that applies is reported; a payment short by 25.50 has Change -25.50 and
    // reports 25.50.
    if (!SaveRightHeld(IsNewBill, DmConfig->RightAdd, DmConfig->RightModify))
        why = UserText("ท่านไม่มีสิทธิ์บันทึกบิลนี้", "You have no right to save this bill");
    else if (!BillDateAllowsSave())
        why = UserText("วันที่ของบิลอยู่ในรอบบัญชีที่ปิดแล้ว บันทึกไม่ได้", "The bill's date is in a closed accounting period");
    else if (out.Short)
        why = UserText("ยอดรับชำระยังไม่พอกับยอดบิล ขาดอีก %1 (F9 รับชำระ)", "The payment is %1 short of the bill (F9 to pay)")
                  .arg(FormatFloat(",0.00", -out.Change));
    else if (!out.CoversBill)
        why = UserText("เงินทอนเกินเงินสดที่รับ", "The change is more than the cash received");
    // Nothing is reported when none of the reasons holds.
    if (why.isEmpty())
        return;
    QApplication::beep();
    SetStatusText(1, why);
}

void TFrPos::BankAmountExit(QObject*)
{
    ReceiptChange(BankAmount);
}

void TFrPos::BoxCashEnter(QObject*)
{
    ReceiptChange(BoxCash);
}

void TFrPos::BCreditCardClick(QObject*)
{
    // A saved bill loads its own slips; a new bill or a closed header loads slips for document 0.
    if (!FrCreditCardInfo)
        OpenCardSlips(IsNewBill || !QHd->Active() ? 0 : QHd->FieldByName("Id").AsInteger());
    if (Modal::ShowModal(FrCreditCardInfo) != mrOk)
        return;
    // The header's CardAmount takes the slip total only after OK, and only when there is a bill
    // row.
    if (!QHd->Active() || QHd->IsEmpty())
        return;
    QHd->Edit();
    QHd->FieldByName("CardAmount").setAsFloat(FrCreditCardInfo->TotalAmount);
    ReceiptChange(CardAmount);
}

void TFrPos::MainCurrencyCloseUp(QObject*)
{
    if (!QHd->Active() || QHd->IsEmpty())
        return;
    // The main currency fixes the rate at 1 and locks it; any other currency opens the rate for
    // typing.
    if (QHd->FieldByName("CurrencyId").AsInteger() == DM->MainCurrencyId) {
        QHd->Edit();
        QHd->FieldByName("Rate").setAsFloat(1);
        ERate->setEnabled(false);
    } else {
        ERate->setEnabled(true);
        ERate->setFocus();
    }
}

void TFrPos::OpenCardSlips(int RcptDocId)
{
    // Created once, with this form as its parent; later calls only reload the slips for the given
    // document.
    if (!FrCreditCardInfo)
        FrCreditCardInfo = new TFrCreditCardInfo(this);
    FrCreditCardInfo->RcptType = 1;
    FrCreditCardInfo->RcptDocId = RcptDocId;
    FrCreditCardInfo->OpenCardSlips();
}

