#include "platform/db/FieldValue.h"
#include "platform/KogError.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>

namespace FieldValue {

QDateTime dayZero()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}


QString asString(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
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

qint64 asLargeInt(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    const int t = v.metaType().id();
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

int asInteger(const QVariant& v)
{
    return static_cast<int>(asLargeInt(v));
}

double asFloat(const QVariant& v)
{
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

QString storedDateText(const QDate& d, const QTime& t)
{
    // Every bound date goes through here: digits written directly cost far
    // less than reading a format each time.
    if (!d.isValid() || !t.isValid() || d.year() < 1 || d.year() > 9999)
        return QDateTime(d, t).toString("yyyy-MM-dd HH:mm:ss");
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                  t.minute(), t.second());
    return QString::fromLatin1(text, 19);
}

QString storedDateText(const QDateTime& dt)
{
    if (!dt.isValid())
        return dt.toString("yyyy-MM-dd HH:mm:ss");
    return storedDateText(dt.date(), dt.time());
}

bool parseStoredDate(const QString& text, QDateTime& out)
{
    static const QRegularExpression re(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?$)");
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid() || !t.isValid())
        return false;
    out = QDateTime(d, t);
    return true;
}

} // namespace FieldValue
