/*
 * Implements a column's reads, writes and text handling on the data set's current record, reached
 * through the column's index. Every access goes through CheckedIndex. FormattedOf applies a
 * FormatFloat mask only to numeric fields. setText runs OnValidateText, then TakesText, then
 * stores a value of the field's type.
 */
#include "platform/db/TField.h"
#include "platform/KogError.h"
#include "platform/db/FieldValue.h"
#include "platform/db/TDataSet.h"
#include "platform/text/FormatFloat.h"

#include <QRegularExpression>
#include <cmath>

int TField::CheckedIndex() const
{
    // m_index is -1 while the result lacks the column. Throwing with the data set's and field's
    // names stops any read or write at that index.
    if (m_index < 0)
        throw KogError(QString("%1: Field '%2' is not in the result").arg(m_ds.Name, FieldName));
    return m_index;
}

QVariant TField::Value() const { return m_ds.CurrentValue(CheckedIndex()); }
QVariant TField::OldValue() const { return m_ds.CurrentOldValue(CheckedIndex()); }
// The conversions read the value where it stands.
bool TField::IsNull() const
{
    const QVariant& v = m_ds.CurrentValue(CheckedIndex());
    // Both a null value and a default, invalid QVariant count as null.
    return v.isNull() || !v.isValid();
}
QString TField::AsString() const { return FieldValue::asString(m_ds.CurrentValue(CheckedIndex())); }
int TField::AsInteger() const { return FieldValue::asInteger(m_ds.CurrentValue(CheckedIndex())); }
qint64 TField::AsLargeInt() const { return FieldValue::asLargeInt(m_ds.CurrentValue(CheckedIndex())); }
double TField::AsFloat() const { return FieldValue::asFloat(m_ds.CurrentValue(CheckedIndex())); }
bool TField::AsBoolean() const { return FieldValue::asBoolean(m_ds.CurrentValue(CheckedIndex())); }
QDateTime TField::AsDateTime() const { return FieldValue::asDateTime(m_ds.CurrentValue(CheckedIndex())); }
void TField::setValue(const QVariant& v) { m_ds.SetCurrentValue(CheckedIndex(), v); }

bool TField::IsNumeric() const
{
    // Computed columns of the embedded engine come untyped; a mask says they hold numbers.
    return DataType == TFieldType::ftFloat || DataType == TFieldType::ftInteger
           || !DisplayFormat.isEmpty() || !EditFormat.isEmpty();
}

QString TField::FormattedOf(const QVariant& v, const QString& mask) const
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (mask.isEmpty() || !IsNumeric())
        return FieldValue::asString(v);
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A value that does not convert to double is shown as plain text rather than formatted as
    // zero.
    return ok ? FormatFloat(mask, d) : FieldValue::asString(v);
}

QString TField::DisplayTextOf(const QVariant& v) const { return FormattedOf(v, DisplayFormat); }
QString TField::EditTextOf(const QVariant& v) const { return FormattedOf(v, EditFormat); }
QString TField::DisplayText() const { return DisplayTextOf(Value()); }
QString TField::Text() const { return EditTextOf(Value()); }

bool TField::TakesText(const QString& text) const
{
    const QString t = text.trimmed();
    // Blank text is always taken, since setText clears the field for it. Non-numeric fields take
    // any text.
    if (t.isEmpty() || !IsNumeric())
        return true;
    bool ok = false;
    if (DataType == TFieldType::ftInteger) {
        (void)t.toLongLong(&ok);
        return ok;
    }
    // Plain decimals only: "inf", "nan" and "1e5" read as doubles, but a
    // cashier typing an amount means none of them.
    static const QRegularExpression plain(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)$)");
    if (!plain.match(t).hasMatch())
        return false;
    const double d = t.toDouble(&ok);
    return ok && std::isfinite(d);
}

void TField::setText(const QString& text)
{
    // The validator sees the untrimmed text before any check, so it can refuse even text that
    // would parse.
    if (OnValidateText)
        OnValidateText(*this, text);
    const QString t = text.trimmed();
    // A string field is not cleared by blank text: "  " is stored as typed, and only exactly empty
    // text clears it below.
    if (t.isEmpty() && DataType != TFieldType::ftString) {
        Clear();
        return;
    }
    if (IsNumeric()) {
        const bool integer = DataType == TFieldType::ftInteger;
        // TakesText trims on its own, so " 12 " passes and 12 is stored.
        if (!TakesText(text))
            throw KogError(QString(integer ? "'%1' is not a valid integer value for field '%2'"
                                           : "'%1' is not a valid floating point value for field '%2'")
                               .arg(text, FieldName));
        if (integer)
            setValue(t.toLongLong());
        else
            setValue(t.toDouble());
        return;
    }
    if (DataType == TFieldType::ftDateTime) {
        // Date-time text is not checked here; FieldValue::asDateTime decides what it becomes.
        setValue(FieldValue::asDateTime(t));
        return;
    }
    if (DataType == TFieldType::ftString && text.isEmpty()) {
        Clear();
        return;
    }
    // Any other type stores the text untrimmed.
    setValue(text);
}
