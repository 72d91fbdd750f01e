#include "core/U_Utility.h"

#include "core/U_Utility_Internal.h"
#include "platform/net/Workstation.h"
#include "platform/text/ThaiCodePage.h"

#include <algorithm>

namespace {

// Vowel signs above and below and the tone marks: they print over the letter
// before them and take no column of their own.
bool isCombining(QChar c)
{
    const unsigned char b = ThaiCodePage::byteOf(c.unicode());
    return b == 0xD1 || (b >= 0xD4 && b <= 0xDB) || (b >= 0xE7 && b <= 0xED);
}

// The receipt printer's style markers (characters 1 to 24), which the layouts
// put around their texts; data never holds them.
bool isPrinterMarker(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 24;
}

// Remove characters from the end until Columns column-taking ones are gone.
// Marks after a removed letter go with it; those of the last kept letter stay.
// Printer markers stay wherever they are and still count as columns: a cut
// that took the marker ending a style would leave the printer in it.
QString cutColumns(const QString& S, int Columns)
{
    qsizetype end = S.size();
    int removed = 0;
    QString keptMarkers; // those met while cutting, in their order
    while (removed < Columns && end > 0) {
        const QChar last = S.at(--end);
        if (isPrinterMarker(last))
            keptMarkers.prepend(last);
        else if (!isCombining(last))
            ++removed;
    }
    return S.left(end) + keptMarkers;
}

QString upperAsciiLetters(QString S)
{
    for (QChar& c : S)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return S;
}

} // namespace

namespace UtilityInternal {

QString trimBlanks(const QString& S)
{
    qsizetype from = 0;
    qsizetype to = S.size();
    while (from < to && S.at(from).unicode() <= u' ')
        ++from;
    while (to > from && S.at(to - 1).unicode() <= u' ')
        --to;
    return S.mid(from, to - from);
}

} // namespace UtilityInternal

QString ReplicateStr(const QString& S, int N)
{
    return N <= 0 ? QString() : S.repeated(N);
}

int ThaiDisplayLength(const QString& S)
{
    int n = 0;
    for (QChar c : S)
        if (!isCombining(c))
            ++n;
    return n;
}

QString PadRightThai(const QString& S, int W)
{
    W = std::max(W, 0);
    const int L = ThaiDisplayLength(S);
    if (L <= W)
        return S + QString(W - L, u' ');
    return cutColumns(S, L - W);
}

QString CenterThai(const QString& S, int W)
{
    W = std::max(W, 0);
    const int L = ThaiDisplayLength(S);
    if (L > W)
        return cutColumns(S, L - W);
    // Both divisions truncate; an odd width or length leaves the extra column
    // on the right, so the line may come out one or two columns wider than W.
    const int H = (W - 1) / 2 - L / 2;
    if (H < 0)
        return S;
    const QString pad(H + 1, u' ');
    return pad + S + pad;
}

QString PadLeftChar(const QString& S, int W, QChar Ch)
{
    const QString t = UtilityInternal::trimBlanks(S);
    if (t.size() <= W)
        return QString(W - t.size(), Ch) + t;
    return t.left(qMax(W, 0));
}

QString TrimLeadingBlanks(const QString& S)
{
    qsizetype i = 0;
    while (i < S.size() && S.at(i) == u' ')
        ++i;
    return S.mid(i);
}

int YearOfDate(const QDateTime& D) { return D.date().year(); }
int YearOfDate(const QDate& D) { return D.year(); }
int MonthOfDate(const QDateTime& D) { return D.date().month(); }
int MonthOfDate(const QDate& D) { return D.month(); }

QString GetComputerNameStr()
{
    // The name is read into a buffer of 20 characters, its terminator included.
    return UtilityInternal::trimBlanks(Workstation::hostName().left(19));
}

QString GetWindowsUserName()
{
    const QString name = Workstation::loginName();
    return upperAsciiLetters(name.isEmpty() ? QStringLiteral("Unknown") : name);
}

QString GetLocalIPAddress()
{
    const QStringList addresses = Workstation::resolveIPv4(Workstation::hostName());
    return addresses.isEmpty() ? QString() : addresses.last();
}
