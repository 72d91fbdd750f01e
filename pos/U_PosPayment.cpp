#include "pos/U_PosPayment.h"
#include "core/U_Utility.h"

#include <cmath>

qint64 Satang(double Value)
{
    // RoundHalfUp works on the decimal text, so 1.005 is 101 satang; the
    // product of its result and 100 is within a hair of a whole number.
    return static_cast<qint64>(std::llround(RoundHalfUp(Value, 15, 2) * 100.0));
}

bool SameInSatang(double A, double B)
{
    return Satang(A) == Satang(B);
}

qint64 ShownSatang(double Total)
{
    return static_cast<qint64>(std::llround(FormatFloat("0.00", Total).toDouble() * 100.0));
}

PosPaymentOut CalcPayment(const PosPaymentIn& In)
{
    // The order of the additions is the one the cashiers' figures were always
    // computed in; only their sum is taken to the satang. The bill counts as
    // it is shown, so paying exactly the amount shown is never short.
    const double received = (((In.Cash + In.CardAmount) - (In.SlipsAmount - In.SlipsRcpt)) + In.Coupon)
                            + In.BankAmount;
    const qint64 change = Satang(received) - ShownSatang(In.Total);
    PosPaymentOut out;
    out.Change = static_cast<double>(change) / 100.0;
    out.Short = change < 0;
    out.ShownChange = out.Short ? 0.0 : out.Change;
    out.CoversBill = !out.Short && Satang(In.Cash) >= change;
    return out;
}

double CashLeftToPay(PosPaymentIn In)
{
    In.Cash = 0;
    const double change = CalcPayment(In).Change;
    return change < 0 ? -change : 0.0;
}

bool SaveRightHeld(bool IsNewBill, bool RightAdd, bool RightModify)
{
    return IsNewBill ? RightAdd : RightModify;
}

double SlipCharge(double Rcpt, double Rate, double TypedCharge)
{
    if (Rate > 0)
        return RoundHalfUp(Rate * Rcpt / 100.0, 15, 2);
    return TypedCharge;
}

SlipFill ClassifySlip(const QString& CardCode, const QString& CardNo, const QString& SlipNo,
                      double Rcpt, double Amount)
{
    const bool code = !CardCode.trimmed().isEmpty();
    const bool number = !CardNo.trimmed().isEmpty();
    const bool slip = !SlipNo.trimmed().isEmpty();
    if (code && number && slip && Rcpt > 0 && Amount > 0)
        return SlipFill::Complete;
    if (!code && !number && !slip && Rcpt == 0 && Amount == 0)
        return SlipFill::Empty;
    return SlipFill::Incomplete;
}

QString MaskCardNo(const QString& CardNo)
{
    QString kept;
    for (QChar c : CardNo) {
        if (c.isDigit() && c.unicode() < 128)
            kept += c;
        else if (c == u'X' || c == u'x')
            kept += u'X';
    }
    if (kept.isEmpty())
        return CardNo.trimmed();
    if (kept.size() > 10)
        for (qsizetype i = 6; i < kept.size() - 4; ++i)
            kept[i] = u'X';
    return kept;
}
