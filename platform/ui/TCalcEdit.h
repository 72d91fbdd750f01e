#pragma once
#include "platform/text/UserText.h"
#include "platform/ui/TFieldLink.h"

#include <QLineEdit>
#include <functional>

// Number edit of a money figure: holds a value, shows it by DisplayFormat (a
// FormatFloat mask such as ",0.00") while the focus is elsewhere and as plain
// text while it is typed in. Only a number can be typed; an empty edit is 0.
// Text that would make the figure something else (a letter, a digit of
// another script, an exponent, a sign where none may be, a value OnCheck
// refuses), typed, pasted, dropped or undone, is refused with a warning
// naming FieldName: the edit goes back to the figure it held before the
// cashier began typing, selected to be typed over.
//
// Bound to a field (SetDataSource/SetDataField) it shows the field of the
// current record (empty as 0) and writes every typed change into it. OnChange
// runs after the cashier typed a different value and after setValue changed
// it; a record loaded into the edit does not run it.
class TCalcEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCalcEdit(QWidget* parent = nullptr);

    QString DisplayFormat = ",0.00";
    // Decimals of the plain text while typed in (-1: every one the value
    // has): a money figure shows as much as the cashier can pay.
    int EditDecimals = -1;

    TFieldLink Link;
    void SetDataSource(TDataSet* ds) { Link.SetDataSource(ds); }
    void SetDataField(const QString& field);

    double Value() const { return m_value; }
    // Shows the value; the bound field is not written (only typing writes it).
    void setValue(double value);
    // Text colour of the figure.
    void setFontColor(const QColor& color);
    QColor fontColor() const;

    // The figure's name in the user's language, for the refusals.
    TUserText FieldName;
    bool AllowNegative = true;
    // The refusal of a value that reads as a number but cannot be; empty when it can.
    std::function<QString(double value)> OnCheck;
    // What is wrong with the text as a typed figure; empty when nothing is.
    QString Refusal(const QString& text) const;

    std::function<void(QObject* sender)> OnChange;
    std::function<void(QObject* sender)> OnEnter;
    std::function<void(QObject* sender)> OnExit;

    void DataChange();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void showValue();
    void typed(const QString& text);
    void refuse(const QString& refusal);
    double m_value = 0;
    double m_before = 0; // the figure before the cashier began typing
    bool m_loading = false;
    // Where the cursor stood when a box or another window took the focus.
    int m_cursorAway = -1;
    bool m_selectAtPress = false; // the focus came with a click not yet pressed through
    // The figure last formatted for showing, with the value and mask it came from.
    QString m_formatted;
    QString m_formattedMask;
    double m_formattedValue = 0;
    bool m_formattedValid = false;
};
