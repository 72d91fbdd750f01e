#include "platform/db/TField.h"
#include "platform/db/FieldValue.h"
#include "platform/db/TDataSet.h"

QVariant TField::Value() const { return m_ds.CurrentValue(m_index); }
QVariant TField::OldValue() const { return m_ds.CurrentOldValue(m_index); }
bool TField::IsNull() const
{
    const QVariant v = Value();
    return v.isNull() || !v.isValid();
}
QString TField::AsString() const { return FieldValue::asString(Value()); }
int TField::AsInteger() const { return FieldValue::asInteger(Value()); }
qint64 TField::AsLargeInt() const { return FieldValue::asLargeInt(Value()); }
double TField::AsFloat() const { return FieldValue::asFloat(Value()); }
bool TField::AsBoolean() const { return FieldValue::asBoolean(Value()); }
QDateTime TField::AsDateTime() const { return FieldValue::asDateTime(Value()); }
void TField::setValue(const QVariant& v) { m_ds.SetCurrentValue(m_index, v); }
