#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class TDataSet;

enum class TFieldType { ftUnknown, ftString, ftInteger, ftFloat, ftBoolean, ftDateTime, ftBlob, ftMemo };

// A column of a data set; reads and writes the current record. Its settings
// stay with it across Close and Open of the data set.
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
    // Number masks of FormatFloat for numbers: DisplayFormat for showing,
    // EditFormat for the text an editor starts from. Empty: the plain value.
    QString DisplayFormat;
    QString EditFormat;
    std::function<void(TField&)> OnChange;
    // Typed text (setText) is shown to this first: throwing refuses the text
    // and nothing is stored. Values set by the program do not pass here.
    std::function<void(TField& Sender, const QString& Text)> OnValidateText;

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

    // The value as shown (DisplayFormat) and as edited (EditFormat); null is "".
    QString DisplayText() const;
    QString Text() const;
    // Display and edit text of a value of this field that is not the current one.
    QString DisplayTextOf(const QVariant& v) const;
    QString EditTextOf(const QVariant& v) const;
    // Takes typed text: "" clears; a number field takes only a number and
    // refuses anything else with a message naming the field.
    void setText(const QString& text);
    // Whether setText would store the text: for a number field, a number in
    // plain decimals (no exponent) or nothing.
    bool TakesText(const QString& text) const;
    bool IsNumeric() const;

    void setValue(const QVariant& v);
    void setAsString(const QString& v) { setValue(v); }
    void setAsInteger(qint64 v) { setValue(v); }
    void setAsFloat(double v) { setValue(v); }
    void setAsBoolean(bool v) { setValue(v); }
    void setAsDateTime(const QDateTime& v) { setValue(v); }
    void Clear() { setValue(QVariant()); }

private:
    friend class TDataSet;
    int CheckedIndex() const;
    QString FormattedOf(const QVariant& v, const QString& mask) const;
    TDataSet& m_ds;
    int m_index; // -1 while the data set's result has no such column
    bool m_named = false; // its name finds it: the first field of that name
};
