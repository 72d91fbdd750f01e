#include "platform/ui/EditEvents.h"
#include "platform/text/UserText.h"
#include "platform/ui/Modal.h"

#include <QPointer>
#include <QTimer>

bool OfferKeyDown(const KeyDownHandler& handler, QObject* sender, QKeyEvent* e)
{
    if (!handler)
        return false;
    int key = e->key();
    handler(sender, key, e->modifiers());
    return key == 0;
}

namespace {
// The control getting its focus back; cleared when it has it, or when it is gone.
QPointer<QWidget>& refusing()
{
    static QPointer<QWidget> w;
    return w;
}
} // namespace

void RefuseEdit(QLineEdit* edit, const QString& message)
{
    // Held from here: a real message box moves the focus too.
    refusing() = edit;
    Modal::MessageDlg(message, MsgIcon::Warning, mbOK);
    GiveFocusBack(edit);
}

void RefuseTyping(QLineEdit* edit, const QString& message)
{
    refusing() = edit;
    // The next key replaces what was selected, or goes where the cursor was.
    const int cursor = edit->cursorPosition();
    const int from = edit->hasSelectedText() ? edit->selectionStart() : -1;
    const int length = int(edit->selectedText().size());
    Modal::MessageDlg(message, MsgIcon::Warning, mbOK);
    QPointer<QLineEdit> back(edit);
    const auto restore = [back, cursor, from, length] {
        if (!back)
            return;
        back->setFocus(Qt::OtherFocusReason);
        if (from >= 0)
            back->setSelection(from, length);
        else
            back->setCursorPosition(cursor);
        if (refusing() == back)
            refusing() = nullptr;
    };
    restore();
    // A real box gives the focus back with the whole text selected: once it
    // has, unless the cashier typed on meanwhile.
    QTimer::singleShot(0, edit, [back, restore, text = edit->text()] {
        if (back && back->text() == text)
            restore();
    });
}

QString NotANumberMessage(const QString& field, const QString& text)
{
    return UserText("%1 ต้องเป็นตัวเลข 0-9 : %2", "%1: not a number (digits 0-9): %2").arg(field.trimmed(), text.trimmed());
}

void GiveFocusBack(QWidget* control)
{
    refusing() = control;
    QTimer::singleShot(0, control, [control] {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->selectAll();
        if (refusing() == control)
            refusing() = nullptr;
    });
}

bool FocusEventsHeldFor(const QWidget* w)
{
    return refusing() && refusing() != w;
}

bool IsOwnFocusMove(const QWidget* w, const QFocusEvent* e)
{
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason
           && !FocusEventsHeldFor(w);
}

namespace {
int& leaveHolds()
{
    static int n = 0;
    return n;
}
} // namespace

TLeaveChecksHeld::TLeaveChecksHeld() { ++leaveHolds(); }
TLeaveChecksHeld::~TLeaveChecksHeld() { --leaveHolds(); }

bool LeaveChecksHeld()
{
    return leaveHolds() > 0;
}

bool IsOwnLeave(const QWidget* w, const QFocusEvent* e)
{
    return IsOwnFocusMove(w, e) && !LeaveChecksHeld();
}
