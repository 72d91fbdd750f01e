/*
 * Converts the loosely typed values that fields and parameters hold into the program's plain
 * types, reading a null as empty text, 0, false or day zero. Each as* reader takes a value already
 * of the wanted type as it stands, parses text otherwise, and throws KogError when text cannot be
 * read. asDateTime tries the stored form through parseStoredDate before the day-first display
 * forms. storedDateText and parseStoredDate are a pair: the first writes "yyyy-MM-dd HH:mm:ss"
 * digit by digit, and the second reads that form back by hand, also accepting a 'T' separator and
 * a fraction of a second.
 */
#include "platform/db/FieldValue.h"
#include "platform/KogError.h"

#include <cmath>

namespace FieldValue {

// Midnight of 30 December 1899; asDateTime returns it for any null, so a missing date compares
// equal to day zero.
QDateTime dayZero()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// Qt's own null test comes first. After that, the content is checked for text, bytes, dates, times
// and instants. Any other type that holds a value is not null, so 0 and false count as values.
bool isNullValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate:
        return !static_cast<const QDate*>(v.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(v.constData())->isValid();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(v.constData())->isValid();
    default:
        return false;
    }
}

// Whole numbers below 1e15 in magnitude print with no fraction, so 3.0 gives "3" while 2.5 gives
// "2.5" (15 significant digits). Booleans print as "True"/"False". A date prints as dd/MM/yyyy,
// with the time added only when it is not midnight.
QString asString(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // The 1e15 bound keeps the cast to qint64 exact; larger whole numbers fall through to the
        // 'g' form.
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return v.toBool() ? "True" : "False";
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = asDateTime(v);
        QString s = dt.date().toString("dd/MM/yyyy");
        if (dt.time() != QTime(0, 0))
            s += dt.time().toString(" HH:mm:ss");
        return s;
    }
    default:
        return v.toString();
    }
}

// The Int and LongLong checks come before the null test because a typed null still carries its
// type, and it reads as 0. A double is rounded half away from zero: 2.5 gives 3 and -2.5 gives -3.
// For text, " 42 " gives 42, "42.0" fails toLongLong but reads as the whole double 42, and "42.5"
// throws.
qint64 asLargeInt(const QVariant& v)
{
    const int t = v.metaType().id();
    // Ids and codes are read at every line: one held as a whole number is taken as it stands.
    if (t == QMetaType::LongLong)
        return v.isNull() ? 0 : *static_cast<const qlonglong*>(v.constData());
    if (t == QMetaType::Int)
        return v.isNull() ? 0 : *static_cast<const int*>(v.constData());
    if (v.isNull() || !v.isValid())
        return 0;
    if (t == QMetaType::Double || t == QMetaType::Float)
        return static_cast<qint64>(std::llround(v.toDouble()));
    if (t == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const qint64 r = s.toLongLong(&ok);
        if (ok)
            return r;
        const double d = s.toDouble(&ok);
        if (ok && d == std::floor(d))
            return static_cast<qint64>(d);
        throw KogError(QString("'%1' is not a valid integer value").arg(v.toString()));
    }
    if (t == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v.toLongLong();
}

// Takes asLargeInt's reading, with its rounding and its errors, and narrows it to int.
int asInteger(const QVariant& v)
{
    return static_cast<int>(asLargeInt(v));
}

double asFloat(const QVariant& v)
{
    // Every amount of every line is read here: one held as a number is taken as it stands.
    if (v.metaType().id() == QMetaType::Double)
        return v.isNull() ? 0.0 : *static_cast<const double*>(v.constData());
    if (v.isNull() || !v.isValid())
        return 0.0;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0.0;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok)
            throw KogError(QString("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    return v.toDouble();
}

// Text is trimmed and upper-cased, so "true", " y " and "1" give true, while "yes" or "T" give
// false. Any other type goes through QVariant::toBool.
bool asBoolean(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == "TRUE" || s == "Y" || s == "1";
    }
    return v.toBool();
}

// Order of attempts: null gives day zero, an instant is returned as is, a date becomes its
// midnight, then the stored form is tried. After that come the display forms with and without
// seconds. Only the display forms see trimmed text.
QDateTime asDateTime(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return dayZero();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    QDateTime dt;
    if (parseStoredDate(v.toString(), dt))
        return dt;
    const QString s = v.toString().trimmed();
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        dt = QDateTime::fromString(s, f);
        if (dt.isValid())
            return dt;
    }
    throw KogError(QString("'%1' is not a valid date").arg(v.toString()));
}

// The fast path covers every valid date whose year fits four digits. Anything else goes to Qt's
// formatter and gets whatever Qt writes for it.
QString storedDateText(const QDate& d, const QTime& t)
{
    // Every bound date goes through here: digits written directly cost far
    // less than reading a format each time.
    if (!d.isValid() || !t.isValid() || d.year() < 1 || d.year() > 9999)
        return QDateTime(d, t).toString("yyyy-MM-dd HH:mm:ss");
    // 19 characters: ten for the date, one space, eight for the time.
    QChar text[19];
    QChar* at = text;
    // Writes the last width digits of value from right to left, padding with zeros, so month 3 at
    // width 2 becomes "03". The separator follows unless after is 0, as it is for the seconds.
    const auto put = [&at](int value, int width, char16_t after) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            at[i] = QChar(char16_t(u'0' + value % 10));
        at += width;
        if (after)
            *at++ = QChar(after);
    };
    put(d.year(), 4, u'-');
    put(d.month(), 2, u'-');
    put(d.day(), 2, u' ');
    put(t.hour(), 2, u':');
    put(t.minute(), 2, u':');
    put(t.second(), 2, 0);
    return QString(text, 19);
}

// An invalid instant goes to Qt's formatter, matching the guard of the overload it calls.
QString storedDateText(const QDateTime& dt)
{
    if (!dt.isValid())
        return dt.toString("yyyy-MM-dd HH:mm:ss");
    return storedDateText(dt.date(), dt.time());
}

// On any mismatch this returns false and leaves out untouched. A bare date reads as midnight, and
// any character left after the seconds or fraction, such as a zone suffix, makes the whole text
// fail.
bool parseStoredDate(const QString& text, QDateTime& out)
{
    // yyyy-MM-dd, then optionally " HH:mm" or "THH:mm", ":ss" and a fraction
    // of a second, which is dropped. Read by hand: every date the embedded
    // engine gives back comes through here.
    const QChar* c = text.constData();
    const qsizetype n = text.size();
    qsizetype at = 0;
    // Needs exactly count ASCII digits from at onward and fails when the text is too short. A
    // non-digit stops the scan without moving past it.
    const auto digits = [&](int count, int& value) {
        if (at + count > n)
            return false;
        value = 0;
        for (int i = 0; i < count; ++i, ++at) {
            const char16_t d = c[at].unicode();
            if (d < u'0' || d > u'9')
                return false;
            value = value * 10 + (d - u'0');
        }
        return true;
    };
    const auto is = [&](char16_t ch) {
        if (at >= n || c[at].unicode() != ch)
            return false;
        ++at;
        return true;
    };
    // Hour, minute and second start at 0, so text holding only a date yields midnight.
    int y, mo, d, h = 0, mi = 0, sec = 0;
    if (!digits(4, y) || !is(u'-') || !digits(2, mo) || !is(u'-') || !digits(2, d))
        return false;
    if (at < n) {
        if (!(is(u' ') || is(u'T')) || !digits(2, h) || !is(u':') || !digits(2, mi))
            return false;
        if (at < n) {
            if (!is(u':') || !digits(2, sec))
                return false;
            if (at < n) {
                int fraction;
                if (!is(u'.') || !digits(1, fraction))
                    return false;
                // Swallows the remaining fraction digits. A non-digit stops the loop, and the
                // check below then refuses it.
                while (at < n && digits(1, fraction)) {
                }
                if (at < n)
                    return false;
            }
        }
    }
    // The digit scan accepts month 13 or hour 25; QDate and QTime refuse them here.
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    if (!date.isValid() || !time.isValid())
        return false;
    out = QDateTime(date, time);
    return true;
}

} // namespace FieldValue
