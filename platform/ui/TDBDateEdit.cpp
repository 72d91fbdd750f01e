#include "platform/ui/TDBDateEdit.h"
#include "platform/ui/EditEvents.h"
#include "platform/db/TField.h"
#include "platform/ui/TDBEdit.h"
#include "platform/text/UserText.h"

#include <QFocusEvent>
#include <QRegularExpression>

std::function<QDate()> TDBDateEdit::Today = [] { return QDate::currentDate(); };

namespace {
const char* const kFormat = "dd/MM/yyyy";
}

TDBDateEdit::TDBDateEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(10);
    setPlaceholderText("dd/mm/yyyy");
    Link.OnDataChange = [this] { DataChange(); };
}

void TDBDateEdit::SetDataField(const QString& field)
{
    Link.DataField = field;
    DataChange();
}

QDate TDBDateEdit::Date() const
{
    const QString t = text().trimmed();
    // Digits alone, as typed into a masked date edit: ddmmyyyy, or ddmmyy in
    // today's century.
    static const QRegularExpression digits("^[0-9]{6}([0-9]{2})?$");
    if (digits.match(t).hasMatch()) {
        const int year = t.size() == 8 ? t.mid(4).toInt() : Today().year() / 100 * 100 + t.mid(4).toInt();
        return QDate(year, t.mid(2, 2).toInt(), t.left(2).toInt());
    }
    QDate d = QDate::fromString(t, kFormat);
    if (!d.isValid())
        d = QDate::fromString(t, "d/M/yyyy");
    // Only four-digit years are dates here.
    return d.isValid() && t.section('/', 2).size() == 4 ? d : QDate();
}

void TDBDateEdit::SetDate(const QDate& date)
{
    setText(date.toString(kFormat));
    m_shown = text();
    if (Link.Field() && Link.Value().toDateTime() != QDateTime(date, QTime(0, 0)))
        Link.Write(QDateTime(date, QTime(0, 0)));
}

bool TDBDateEdit::DoExit()
{
    if (text().trimmed().isEmpty()) {
        SetDate(Today());
    } else if (Date().isValid()) {
        SetDate(Date());
    } else {
        const TUserText refusal{QString::fromUtf8("วันที่ไม่ถูกต้อง : "), "Date: not a valid date: "};
        RefuseEdit(this, refusal.text() + text().trimmed());
        return false;
    }
    if (OnExit)
        OnExit(this);
    return true;
}

void TDBDateEdit::DataChange()
{
    // Only a date being typed is kept: a focused edit that still shows what
    // it last showed of its field follows what the program writes there.
    if (Link.Writing() || (hasFocus() && text() != m_shown && !Link.RecordSwitched()) || !Link.DataSource()
        || Link.DataField.isEmpty())
        return;
    const QVariant v = Link.Value();
    setText(v.isNull() ? QString() : v.toDateTime().date().toString(kFormat));
    m_shown = text();
}

void TDBDateEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (IsOwnLeave(this, e))
        DoExit();
}
