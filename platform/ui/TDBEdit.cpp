/*
 * Binds a line edit to one field and passes focus and key events on to the OnEnter, OnExit and
 * OnKeyDown handlers. Text flows from field to edit in DataChange with m_loading raised, and from
 * edit to field through textChanged whenever the two differ.
 */
#include "platform/ui/TDBEdit.h"
#include "platform/ui/EditEvents.h"
#include "platform/db/TField.h"

#include <QFocusEvent>
#include <QKeyEvent>

bool IsFocusMoveInWindow(const QFocusEvent* e)
{
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent)
{
    Link.OnDataChange = [this] { DataChange(); };
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_loading && Link.Field() && Link.Value().toString() != text)
            Link.Write(text);
    });
}

void TDBEdit::SetDataField(const QString& field)
{
    Link.DataField = field;
    DataChange();
}

void TDBEdit::DataChange()
{
    // Laying out the same text again is the costly part of a refresh.
    const QString shown = Link.Value().toString();
    // Equal text returns before setText, so no textChanged fires and no write-back is tried; the
    // edit's cursor and undo history also stay as they are.
    if (shown == text())
        return;
    m_loading = true;
    setText(shown);
    m_loading = false;
}

void TDBEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (IsOwnFocusMove(this, e) && OnEnter)
        OnEnter(this);
}

void TDBEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (IsOwnLeave(this, e) && OnExit)
        OnExit(this);
}

void TDBEdit::keyPressEvent(QKeyEvent* e)
{
    if (!OfferKeyDown(OnKeyDown, this, e))
        QLineEdit::keyPressEvent(e);
}
