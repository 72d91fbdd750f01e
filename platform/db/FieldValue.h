#pragma once
#include <QDateTime>
#include <QVariant>

// Conversions shared by fields and parameters. A null reads as "", 0, false and
// day zero (30/12/1899), as callers of the data layer expect.
namespace FieldValue {

QDateTime dayZero();
// No value, or a null of its kind: a null text or bytes, an invalid date,
// time or instant (Qt's own test takes only the first as null).
bool isNullValue(const QVariant& v);
QString asString(const QVariant& v);
qint64 asLargeInt(const QVariant& v);
int asInteger(const QVariant& v);
double asFloat(const QVariant& v);
bool asBoolean(const QVariant& v);
QDateTime asDateTime(const QVariant& v);

// The stored text of a date-time ("YYYY-MM-DD HH:MM:SS") and its reading back.
QString storedDateText(const QDateTime& dt);
QString storedDateText(const QDate& d, const QTime& t);
bool parseStoredDate(const QString& text, QDateTime& out);

} // namespace FieldValue
