/*
 * Asks the nearest control holding unfinished typed input to commit it, searching upward from the
 * given or focused widget.
 */
#include "platform/ui/PendingEdit.h"

#include <QApplication>
#include <QWidget>

bool CommitPendingEdit(QWidget* from)
{
    for (QWidget* w = from ? from : QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* p = dynamic_cast<TPendingEdit*>(w))
            return p->CommitPendingEdit();
    return true;
}
