#include "platform/ui/TCalcEdit.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/EditEvents.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QValidator>
#include <algorithm>
#include <cstring>

namespace {
// Digits with one point, an optional sign in front; nothing that would not read as a number.
const QRegularExpression& figurePattern()
{
    static const QRegularExpression re(R"(-?\d{0,15}(\.\d{0,6})?)");
    return re;
}

// Holds whatever reaches the text (keys, paste, drop, undo, an input method)
// to what the edit can take, and keeps why the last text was refused.
class FigureValidator : public QValidator {
public:
    explicit FigureValidator(TCalcEdit* edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString& text, int&) const override
    {
        m_refusal = m_edit->Refusal(text);
        return m_refusal.isEmpty() ? Acceptable : Invalid;
    }
    QString refusal() const { return m_refusal; }

private:
    TCalcEdit* m_edit;
    mutable QString m_refusal;
};
} // namespace

TCalcEdit::TCalcEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* validator = new FigureValidator(this);
    setValidator(validator);
    // Input that did not come by a key (a key is refused before it reaches the text).
    connect(this, &QLineEdit::inputRejected, this, [this, validator] {
        if (!m_loading)
            refuse(validator->refusal());
    });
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
    m_before = m_value;
    showValue();
}

void TCalcEdit::setValue(double value)
{
    const bool changed = value != m_value;
    m_value = value;
    m_before = value;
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
        QString plain = NumberText::ShortestText(m_value);
        if (EditDecimals >= 0 && plain.contains(u'.') && plain.size() - plain.indexOf(u'.') - 1 > EditDecimals) {
            plain = NumberText::FixedText(m_value, 18, EditDecimals);
            while (plain.contains(u'.') && (plain.endsWith(u'0') || plain.endsWith(u'.')))
                plain.chop(1);
        }
        setText(plain);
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

void TCalcEdit::refuse(const QString& refusal)
{
    if (refusal.isEmpty())
        return;
    // Back to the figure the cashier began typing over, so that nothing
    // between it and the refused text is taken.
    const double before = m_before;
    if (before != m_value) {
        m_value = before;
        if (Link.Field())
            Link.Write(before);
        if (OnChange)
            OnChange(this);
    }
    showValue();
    selectAll();
    RefuseTyping(this, refusal);
}

QString TCalcEdit::Refusal(const QString& text) const
{
    const QString field = FieldName.isEmpty() ? objectName() : FieldName.text();
    static const QRegularExpression plain(R"(^-?[0-9]*\.?[0-9]*$)");
    if (!plain.match(text).hasMatch())
        return NotANumberMessage(field, text);
    if (!AllowNegative && text.startsWith(u'-'))
        return UserText("%1 ต้องไม่ติดลบ", "%1 cannot be negative").arg(field);
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(figurePattern().pattern()));
    if (!whole.match(text).hasMatch())
        return UserText("%1 มากเกินกว่าที่บันทึกได้ : %2", "%1 is too large: %2").arg(field, text);
    const bool empty = text.isEmpty() || text == u"-" || text == u".";
    if (OnCheck)
        return OnCheck(empty ? 0.0 : text.toDouble());
    return QString();
}

void TCalcEdit::keyPressEvent(QKeyEvent* e)
{
    m_selectAtPress = false;
    // The text the key would leave: a typed character in place of the
    // selection or at the cursor, or a character taken away.
    QString after = text();
    const int from = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? int(selectedText().size()) : 0;
    const QString typed = e->text();
    const bool command = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    bool changes = false;
    if (!command && !isReadOnly() && !typed.isEmpty() && typed.at(0).isPrint()) {
        after.replace(from, length, typed);
        changes = true;
    } else if (!command && !isReadOnly() && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)) {
        if (length > 0)
            after.remove(from, length);
        else if (e->key() == Qt::Key_Backspace && from > 0)
            after.remove(from - 1, 1);
        else if (e->key() == Qt::Key_Delete && from < after.size())
            after.remove(from, 1);
        changes = after != text();
    }
    if (changes) {
        if (const QString refusal = Refusal(after); !refusal.isEmpty()) {
            e->accept();
            refuse(refusal);
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TCalcEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        m_before = m_value;
    showValue();
    // Back from a box or another window, the cashier goes on typing where the
    // cursor was; coming to the edit, what is there is selected to be typed over.
    const bool back = e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
    if (back && m_cursorAway >= 0)
        setCursorPosition(std::min(m_cursorAway, int(text().size())));
    else
        selectAll();
    m_cursorAway = -1;
    // The press that brought the focus would put the cursor where it fell;
    // the form may hand the focus on and back before that press arrives, so
    // only the press itself (or a key) ends the wait for it.
    if (e->reason() == Qt::MouseFocusReason)
        m_selectAtPress = true;

    if (IsOwnFocusMove(this, e) && OnEnter)
        OnEnter(this);
}

void TCalcEdit::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    // A click into the edit selects its figure, so what is typed replaces it
    // as after a key into it; a click inside it once there places the cursor.
    if (m_selectAtPress && e->button() == Qt::LeftButton)
        selectAll();
    m_selectAtPress = false;
}

void TCalcEdit::focusOutEvent(QFocusEvent* e)
{
    const bool away = e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
    m_cursorAway = away && !hasSelectedText() ? cursorPosition() : -1;

    QLineEdit::focusOutEvent(e);
    showValue();
    if (IsOwnFocusMove(this, e) && OnExit)
        OnExit(this);
}
