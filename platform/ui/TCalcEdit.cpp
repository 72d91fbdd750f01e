#include "platform/ui/TCalcEdit.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/EditEvents.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>
#include <cstring>

TCalcEdit::TCalcEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits with one point, an optional sign in front; nothing that would not read as a number.
    setValidator(new QRegularExpressionValidator(QRegularExpression(R"(-?\d{0,15}(\.\d{0,6})?)"), this));
    Link.OnDataChange = [this] { DataChange(); };
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { typed(text); });
    showValue();
}

void TCalcEdit::SetDataField(const QString& field)
{
    Link.DataField = field;
    DataChange();
}

void TCalcEdit::DataChange()
{
    if (Link.Writing())
        return;
    m_value = Link.Value().isNull() ? 0.0 : Link.Value().toDouble();
    showValue();
}

void TCalcEdit::setValue(double value)
{
    const bool changed = value != m_value;
    m_value = value;
    showValue();
    if (changed && OnChange)
        OnChange(this);
}

void TCalcEdit::setFontColor(const QColor& color)
{
    QPalette p = palette();
    const auto has = [&](QPalette::ColorGroup g) { return p.color(g, QPalette::Text) == color; };
    if (has(QPalette::Active) && has(QPalette::Inactive) && has(QPalette::Disabled))
        return; // a new palette restyles the edit even when nothing changed
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

QColor TCalcEdit::fontColor() const
{
    return palette().color(QPalette::Text);
}

void TCalcEdit::showValue()
{
    m_loading = true;
    if (hasFocus() && !isReadOnly()) {
        // What the cashier edits must pass the validator: no exponent.
        setText(NumberText::ShortestText(m_value));
    } else {
        // Shown values are refreshed far more often than they change: the same
        // value is not formatted again, and the same text is not laid out again.
        if (!m_formattedValid || std::memcmp(&m_formattedValue, &m_value, sizeof m_value) != 0
            || m_formattedMask != DisplayFormat) {
            m_formatted = FormatFloat(DisplayFormat, m_value);
            m_formattedMask = DisplayFormat;
            m_formattedValue = m_value;
            m_formattedValid = true;
        }
        if (m_formatted != text())
            setText(m_formatted);
    }
    m_loading = false;
}

void TCalcEdit::typed(const QString& text)
{
    if (m_loading)
        return;
    const double value = (text.isEmpty() || text == u"-" || text == u".") ? 0.0 : text.toDouble();
    if (value == m_value)
        return;
    m_value = value;
    if (Link.Field())
        Link.Write(value);
    if (OnChange)
        OnChange(this);
}

void TCalcEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    showValue();
    selectAll();
    if (IsOwnFocusMove(this, e) && OnEnter)
        OnEnter(this);
}

void TCalcEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    showValue();
    if (IsOwnFocusMove(this, e) && OnExit)
        OnExit(this);
}
