#pragma once
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

using KeyDownHandler = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;

// Offers a key to a form's key-down handler; true when the handler consumed it
// by setting the key to 0.
bool OfferKeyDown(const KeyDownHandler& handler, QObject* sender, QKeyEvent* e);

// Refuses what was typed: a warning, then the focus back on the edit with its
// text selected once the current focus change has finished.
void RefuseEdit(QLineEdit* edit, const QString& message);

// Refuses a key that would have made the text something it cannot be: the
// warning, and the edit keeps the focus and its text as it was.
void RefuseTyping(QLineEdit* edit, const QString& message);

// The refusal of a typed text that is not a number, naming the field.
QString NotANumberMessage(const QString& field, const QString& text);

// Gives the focus back to a control whose leave check refused what was left in
// it, once the current focus change has finished (an edit's text selected).
// Until then the enter and leave handlers of other controls do not run: the
// focus only passes through them, and one refusal must not make another
// control refuse in turn.
void GiveFocusBack(QWidget* control);
// True while a control other than w is getting its focus back after a refusal.
bool FocusEventsHeldFor(const QWidget* w);
// True when a focus event is w's own enter or leave: a move inside the window
// (not to or from another window) that no refusal holds.
bool IsOwnFocusMove(const QWidget* w, const QFocusEvent* e);

// While one lives, leaving a control runs no leave check: a form is moving the
// focus itself while it replaces the record (a new bill, another bill opened),
// and what the controls held is being discarded or reloaded.
class TLeaveChecksHeld {
public:
    TLeaveChecksHeld();
    ~TLeaveChecksHeld();
    TLeaveChecksHeld(const TLeaveChecksHeld&) = delete;
    TLeaveChecksHeld& operator=(const TLeaveChecksHeld&) = delete;
};
bool LeaveChecksHeld();
// True when a focus-out is w's own leave to be checked: IsOwnFocusMove and no hold.
bool IsOwnLeave(const QWidget* w, const QFocusEvent* e);
