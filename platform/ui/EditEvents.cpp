#include "platform/ui/EditEvents.h"
#include "platform/ui/Modal.h"

#include <QTimer>

bool OfferKeyDown(const KeyDownHandler& handler, QObject* sender, QKeyEvent* e)
{
    if (!handler)
        return false;
    int key = e->key();
    handler(sender, key, e->modifiers());
    return key == 0;
}

void RefuseEdit(QLineEdit* edit, const QString& message)
{
    Modal::MessageDlg(message, MsgIcon::Warning, mbOK);
    QTimer::singleShot(0, edit, [edit] {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    });
}
