#pragma once
#include <QString>
#include <QtGlobal>

// Money of the receipt page and of the card slips, without widgets: the change
// due, whether the payment lets the bill be saved, and the sums of one slip.
// Every comparison is made in satang (values rounded half-up to hundredths),
// so a payment that is exact on paper is never refused by a floating-point
// remainder of the additions.
//
// How the sale form wires it (ReceiptChange):
//   PosPaymentIn.Cash/Coupon/CardAmount/BankAmount <- the payment edits
//   PosPaymentIn.Total       <- QHd Total
//   PosPaymentIn.SlipsAmount <- TFrCreditCardInfo.TotalAmount
//   PosPaymentIn.SlipsRcpt   <- TFrCreditCardInfo.TotalRcpt
//   CalcPayment() -> QHd Change <- .Change; Change edit <- .ShownChange, red
//   when .Short; AcSave <- .CoversBill && SaveRightHeld(...).

// --- satang -------------------------------------------------------------

// The value in whole satang, rounded half away from zero at the hundredths.
qint64 Satang(double Value);
bool SameInSatang(double A, double B);
// The bill's total in satang as the form and the receipt show it: their
// number format rounds the double itself, so a total stored just below half a
// satang (1.005) shows, and is paid, as 1.00 where Satang would make it 1.01.
qint64 ShownSatang(double Total);

// --- payment and change ------------------------------------------------

struct PosPaymentIn {
    double Cash = 0;
    double Coupon = 0;
    double CardAmount = 0;  // charges of the slips included
    double BankAmount = 0;
    double Total = 0;       // the bill
    double SlipsAmount = 0; // sum of the slips' card amounts (charges included)
    double SlipsRcpt = 0;   // sum of the slips' amounts received
};

struct PosPaymentOut {
    double Change = 0;      // cash + card - card charges + coupon + transfer - the bill as shown, to the satang
    double ShownChange = 0; // what the change edit shows: 0 while the payment is short
    bool Short = false;     // the payment does not cover the bill: painted red
    bool CoversBill = false; // not short, and the cash pays out the change
};

// The card charges are part of the card amount but pay nothing of the bill; a
// change larger than the cash received cannot be paid back.
PosPaymentOut CalcPayment(const PosPaymentIn& In);

// The cash that pays what card, coupon and transfer leave of the bill as
// shown; 0 when they pay it all.
double CashLeftToPay(PosPaymentIn In);

// A new bill needs the add right, a bill loaded by its number the modify right.
bool SaveRightHeld(bool IsNewBill, bool RightAdd, bool RightModify);

// --- one card slip -------------------------------------------------------

// The charge of a slip: Rate percent of the amount received, to the satang,
// when the rate is above 0; otherwise the charge as typed.
double SlipCharge(double Rcpt, double Rate, double TypedCharge);

enum class SlipFill { Complete, Empty, Incomplete };

// Complete: card code, card number and slip number given (blanks do not count)
// and amount received and card amount above 0. Empty: none of them given,
// both amounts 0. Anything between is incomplete.
SlipFill ClassifySlip(const QString& CardCode, const QString& CardNo, const QString& SlipNo,
                      double Rcpt, double Amount);

// A card number as it may be kept: the first six and the last four digits,
// every digit between them replaced by "X"; separators dropped. A number
// already masked comes back unchanged. Up to ten digits nothing is hidden.
QString MaskCardNo(const QString& CardNo);
