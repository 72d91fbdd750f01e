#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class TDataSet;

enum class TFieldType { ftUnknown, ftString, ftInteger, ftFloat, ftBoolean, ftDateTime, ftBlob, ftMemo };

// A column of a data set; reads and writes the current record.
class TField {
public:
    TField(TDataSet& ds, const QString& name, TFieldType type, int size, int index)
        : FieldName(name), DataType(type), Size(size), m_ds(ds), m_index(index) {}

    QString FieldName;
    TFieldType DataType;
    int Size;
    QString DisplayLabel;   // grid title; FieldName when empty
    int DisplayWidth = 0;
    bool Visible = true;
    bool ReadOnly = false;
    std::function<void(TField&)> OnChange;

    int Index() const { return m_index; }
    TDataSet& DataSet() const { return m_ds; }

    QVariant Value() const;
    QVariant OldValue() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;

    void setValue(const QVariant& v);
    void setAsString(const QString& v) { setValue(v); }
    void setAsInteger(qint64 v) { setValue(v); }
    void setAsFloat(double v) { setValue(v); }
    void setAsBoolean(bool v) { setValue(v); }
    void setAsDateTime(const QDateTime& v) { setValue(v); }
    void Clear() { setValue(QVariant()); }

private:
    TDataSet& m_ds;
    int m_index;
};
