/*
 * Implements the lookup edit in both directions. On leaving it, DoExit calls LookupCode, which
 * finds the typed code through FindCode and writes the found id into the bound field; otherwise
 * the field is cleared or the code refused with RefusalText. DataChange goes the other way: it
 * reads the id from the field and queries the code and description to show. m_shownId remembers
 * the id on screen so a repeat skips the query. m_keepTyped keeps an unknown code in view until
 * the host refuses it.
 */
#include "platform/ui/TKIdLookup.h"
#include "platform/ui/EditEvents.h"
#include "platform/KogError.h"
#include "platform/db/TQuery.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>

namespace {
const QString& checkedName(const QString& name)
{
    // Anchored, so a name like "a.b" or one with a space fails; only letters, digits and
    // underscores, not starting with a digit.
    static const QRegularExpression ident(QRegularExpression::anchoredPattern("[A-Za-z_][A-Za-z0-9_]*"));
    if (!ident.match(name).hasMatch())
        throw KogError(QString("Lookup edit: '%1' is not a plain name").arg(name));
    return name;
}
} // namespace

TKIdLookup::TKIdLookup(QWidget* parent) : QLineEdit(parent)
{
    // The link calls this whenever the bound field's value may have changed.
    Link.OnDataChange = [this] { DataChange(); };
}

void TKIdLookup::SetDataField(const QString& field)
{
    Link.DataField = field;
    DataChange();
}

QString TKIdLookup::Statement(const QString& where) const
{
    // Callers read Fields(0) as the id, Fields(1) as the code and Fields(2) as the description, so
    // the column order matters.
    QString sql = QString("SELECT %1, %2, %3 FROM %4 WHERE %5")
                      .arg(checkedName(K_LookupIDField), checkedName(K_LookupEditField),
                           checkedName(K_DescriptionField), checkedName(K_LookupTableName), where);
    return sql;
}

void TKIdLookup::SetDescription(const QString& text)
{
    if (K_DescriptionLabel)
        K_DescriptionLabel->setText(text);
}

bool TKIdLookup::LookupCode()
{
    const QString code = text().trimmed();
    if (code.isEmpty()) {
        if (!K_AllowNull)
            return false;
        // An empty code writes null only when the field holds a value, so an already empty field
        // is not put into edit.
        if (Link.Field() && !Link.Field()->IsNull())
            Link.Write(QVariant());
        m_shownId = QVariant();
        SetDescription(QString());
        return true;
    }
    TQuery q(K_LookupDataBase, {});
    if (!FindCode(q, code, true))
        return false;
    const QVariant id = q.Fields(0).Value();
    // A found code replaces any unknown one kept for the host.
    m_keepTyped = false;
    // Writes only when the id differs, so leaving the edit again on an unchanged code starts no
    // edit.
    if (Link.Field() && Link.Value() != id)
        Link.Write(id);
    m_shownId = id;
    // Shows the code as stored: typed "ab" matching a stored "AB" becomes "AB".
    setText(q.Fields(1).AsString());
    SetDescription(q.Fields(2).AsString());
    return true;
}

bool TKIdLookup::FindCode(TQuery& q, const QString& code, bool withinFilter) const
{
    QString where = QString("UPPER(%1) = UPPER(:LookupCode)").arg(checkedName(K_LookupEditField));
    // A blank or whitespace-only filter adds no condition, and then no filter parameters are
    // bound.
    const bool filtered = withinFilter && !K_Filter.trimmed().isEmpty();
    if (filtered)
        where += " AND (" + K_Filter + ")";
    q.SQL = {Statement(where)};
    q.ParamByName("LookupCode").setAsString(code);
    // Values of a filter that was since replaced or cleared are left out.
    for (auto it = K_FilterParams.cbegin(); filtered && it != K_FilterParams.cend(); ++it)
        if (K_Filter.contains(":" + it.key(), Qt::CaseInsensitive))
            q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    return !q.IsEmpty();
}

QString TKIdLookup::RefusalText(const QString& code) const
{
    const bool thai = UserReadsThai();
    const QString& field = thai ? K_FieldName.Thai : K_FieldName.English;
    if (code.isEmpty()) {
        if (thai)
            return QString::fromUtf8("กรุณาระบุรหัส") + field;
        return field.isEmpty() ? QString("Enter a code") : field + ": enter a code";
    }
    if (!K_OutsideFilterText.isEmpty() && !K_Filter.trimmed().isEmpty()) {
        TQuery q(K_LookupDataBase, {});
        if (FindCode(q, code, false))
            return K_OutsideFilterText.text().replace("%1", code);
    }
    if (thai)
        return QString::fromUtf8("ไม่พบรหัส") + field + " : " + code;
    return (field.isEmpty() ? QString("Code not found: ") : field + ": code not found: ") + code;
}

bool TKIdLookup::DoExit()
{
    const bool found = LookupCode();
    // An unknown code, or an empty one not allowed, clears the field but keeps the typed text, and
    // OnExit still runs so the host can refuse it.
    if (!found && !K_RefuseUnknown) {
        if (Link.Field() && !Link.Field()->IsNull())
            Link.Write(QVariant());
        m_shownId = QVariant();
        m_keepTyped = true;
        SetDescription(QString());
    } else if (!found) {
        // Returns before OnExit, so the host hears nothing of a refused code.
        RefuseEdit(this, RefusalText(text().trimmed()));
        return false;
    }
    if (OnExit)
        OnExit(this);
    return true;
}

void TKIdLookup::DataChange()
{
    // While the edit has focus, changes to the same record are ignored so typed text is not
    // overwritten; a switched record still reloads.
    if (Link.Writing() || (hasFocus() && !Link.RecordSwitched()))
        return;
    const QVariant id = Link.Value();
    if (!Link.DataSource() || Link.DataField.isEmpty())
        return;
    if (id.isNull()) {
        // A code the host has still to refuse stays in view.
        if (m_keepTyped)
            return;
        m_shownId = QVariant();
        clear();
        SetDescription(QString());
        return;
    }
    m_keepTyped = false;
    // The same id already shown with a code needs no query.
    if (id == m_shownId && !text().isEmpty())
        return;
    TQuery q(K_LookupDataBase, {Statement(QString("%1 = :LookupId").arg(checkedName(K_LookupIDField)))});
    q.ParamByName("LookupId").setValue(id);
    q.Open();
    m_shownId = id;
    // An id with no row in the table shows an empty code and description.
    setText(q.IsEmpty() ? QString() : q.Fields(1).AsString());
    SetDescription(q.IsEmpty() ? QString() : q.Fields(2).AsString());
}

void TKIdLookup::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (IsOwnFocusMove(this, e) && OnEnter)
        OnEnter(this);
}

void TKIdLookup::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Another window taking the focus (a search dialog, a message) is not leaving
    // the edit, nor is the focus passing through it while another edit refuses.
    if (!IsOwnLeave(this, e) || m_exiting)
        return;
    // m_exiting stops a second focus-out during DoExit from running it again; the catch lowers it
    // before rethrowing.
    m_exiting = true;
    try {
        DoExit();
    } catch (...) {
        m_exiting = false;
        throw;
    }
    m_exiting = false;
}

void TKIdLookup::keyPressEvent(QKeyEvent* e)
{
    // When OfferKeyDown returns false, the key goes to the line edit as usual.
    if (!OfferKeyDown(OnKeyDown, this, e))
        QLineEdit::keyPressEvent(e);
}
