#include "lookups/ListKeys.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/Modal.h"

void CloseOnEnterOrEsc(QDialog* dialog, int& Key)
{
    if (IsEnterKey(Key)) {
        Key = 0;
        dialog->done(mrOk);
    } else if (Key == Qt::Key_Escape) {
        Key = 0;
        dialog->done(mrCancel);
    }
}

bool OfferListKey(QObject* watched, QEvent* e, const QObject* list, const KeyDownHandler& handler)
{
    return watched == list && e->type() == QEvent::KeyPress
           && OfferKeyDown(handler, watched, static_cast<QKeyEvent*>(e));
}
