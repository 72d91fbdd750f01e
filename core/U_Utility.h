#pragma once
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "platform/text/FormatFloat.h"

// Free routines without state: receipt text alignment that knows Thai marks
// take no column, money rounding on the decimal text of a number, discount
// strings, padding, date parts, workstation names, and amounts in words.

// --- text ---------------------------------------------------------------

// S repeated N times; empty when N <= 0.
QString ReplicateStr(const QString& S, int N);

// Characters of S that take a printed column: Thai vowel signs and tone marks
// written above or below a letter do not.
int ThaiDisplayLength(const QString& S);

// S left-justified in W columns (a negative W counts as 0): blank-padded, or cut from the end, a cut
// letter taking its marks with it; printer markers (characters 1 to 24) count as columns but stay.
QString PadRightThai(const QString& S, int W);

// S with the same number of blanks on both sides around the middle of W
// columns (one column more than W when the widths' parities differ), or cut
// like PadRightThai when wider than W.
QString CenterThai(const QString& S, int W);

// S trimmed, then right-justified to W characters with Ch, or cut to its
// first W characters.
QString PadLeftChar(const QString& S, int W, QChar Ch);

// S without its leading blanks (character 32 only).
QString TrimLeadingBlanks(const QString& S);

// --- numbers ------------------------------------------------------------

// Value rounded half away from zero to Digits decimals (0 to 18, else KogError),
// done on its decimal text at Digits + 5 decimals and at most Precision significant
// digits, so that 1.005 rounds to 1.01.
double RoundHalfUp(double Value, int Precision, int Digits);

// Value formatted by the number mask ("0", "#", ".", ",", up to three ";"
// sections for positive, negative and zero) and right-justified with blanks
// to the mask's length. A result longer than the mask is returned whole.
// An empty mask gives one blank.
QString FormatFloatPadded(const QString& Mask, double Value);

// FormatFloat (the mask formatter without padding) is platform/text/FormatFloat.h.

// Amount after a discount string: percentages ("10%", "/" as a synonym),
// applied one after the other, then an optional fixed amount subtracted.
// Throws KogError when a number part does not convert.
double ApplyDiscountText(const QString& Disc, double Amount);

// --- dates --------------------------------------------------------------

int YearOfDate(const QDateTime& D);
int YearOfDate(const QDate& D);
int MonthOfDate(const QDateTime& D);
int MonthOfDate(const QDate& D);

// --- workstation --------------------------------------------------------

// The computer's network name, blanks around it removed.
QString GetComputerNameStr();

// The logged-in user's name with a-z upper-cased; "UNKNOWN" when the system
// cannot tell.
QString GetWindowsUserName();

// The last IPv4 address the local host name resolves to; empty when it does
// not resolve.
QString GetLocalIPAddress();

// --- amounts in words ---------------------------------------------------

// Thai word of a digit 0..9: "เอ็ด" for 1 when AfterTens, "ยี่" for 2 when
// InTens; empty for 0.
QString ThaiDigitWord(int D, bool AfterTens, bool InTens);

// N in Thai words; empty for N <= 0.
QString ThaiNumberText(qint64 N);

// With Units the word of 1..9; with Tens the word of 10..20 or of a multiple
// of ten up to 90; empty otherwise. Every word ends with a blank.
QString EnglishBelow100(int N, bool Units, bool Tens);

// N in English words; empty for N <= 0.
QString EnglishNumberText(qint64 N);

// Amount in Thai baht and satang. Digits is the number of decimals the
// amount is written with (0 drops the satang; more than 2 rounds to 2).
// Throws KogError when the amount's whole part is beyond 64 bits.
QString ThaiBahtText(double Amount, quint8 Digits);

// Number in Thai words, its Digits decimals (at most 18, else KogError) after "จุด".
QString ThaiDecimalText(double Amount, quint8 Digits);

// Amount in English baht and satang; Digits as for ThaiBahtText.
QString EnglishBahtText(double Amount, quint8 Digits);

// Number in English words, its Digits decimals (at most 18, else KogError) after " POINT ".
QString EnglishDecimalText(double Amount, quint8 Digits);
