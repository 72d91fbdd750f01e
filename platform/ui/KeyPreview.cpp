/*
 * TKeyPreview sees every key press in the application and acts on those delivered first within its
 * form. Actions' shortcuts are checked first, then OnKeyDown and OnKeyPress while Enabled. Any of
 * them consumes the key by returning true: a matched shortcut, a key set to 0, or a character set
 * to null. SelectNextControl moves the focus along the focus chain to the next eligible control.
 */
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TAction.h"

#include <QApplication>
#include <QKeyEvent>

TKeyPreview::TKeyPreview(QWidget* form) : QObject(form), m_form(form)
{
    // Key presses go to the focused child, not the form, so the filter sits on the application.
    qApp->installEventFilter(this);
}

TKeyPreview::~TKeyPreview()
{
    // The application may already be gone when the form is destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TKeyPreview::ForThisForm(QWidget* w) const
{
    if (!m_form || !w || !(w == m_form || m_form->isAncestorOf(w)))
        return false;
    // Only the first delivery counts: to the focused control, or to the form
    // when none of its controls has the focus.
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == m_form || m_form->isAncestorOf(focus)))
        return w == focus;
    // With the focus outside the form, the form's top-level window also counts as the first
    // receiver.
    return w == m_form || w == w->window();
}

bool TKeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!ForThisForm(w))
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    // Shortcuts are checked before Enabled, so they still work while the handlers are off.
    if (Actions && Actions->IsShortCut(*ke))
        return true;
    if (!Enabled)
        return false;
    if (OnKeyDown) {
        int key = ke->key();
        OnKeyDown(w, key, ke->modifiers());
        if (key == 0)
            return true;
    }
    // Keys without text, such as arrows, reach OnKeyDown only, and just the first character is
    // offered.
    if (OnKeyPress && !ke->text().isEmpty()) {
        QChar ch = ke->text().at(0);
        OnKeyPress(w, ch);
        if (ch.isNull())
            return true;
    }
    return false;
}

bool SelectNextControl(QWidget* form, QWidget* current, bool forward)
{
    if (!form || !current)
        return false;
    QWidget* w = current;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // The chain ended or came back to current, so no control qualified.
        if (!w || w == current)
            return false;
        if ((w == form || form->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible()
            && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
}
