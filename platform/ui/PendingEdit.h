#pragma once

class QWidget;

// A control holding typed input that is not in its field yet, with a check to
// run when the input is left (a grid's cell editor). An action or the closing
// of a form is a way out of that input too: it asks the control to finish first.
class TPendingEdit {
public:
    virtual ~TPendingEdit() = default;
    // Writes the input and runs its exit check; false when the check refused
    // it, in which case the focus stays in the input.
    virtual bool CommitPendingEdit() = 0;
};

// Asks the nearest TPendingEdit holding the focused control (or the given one);
// true when there is none.
bool CommitPendingEdit(QWidget* from = nullptr);
