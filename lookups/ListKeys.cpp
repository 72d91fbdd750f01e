/*
 * Helpers for the keys and buttons of search dialogs. Enter and Esc close the dialog with OK or
 * Cancel, or start a search, and each key so used is set to 0.
 */
#include "lookups/ListKeys.h"
#include "platform/text/UserText.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/Modal.h"

#include <QApplication>

void CloseOnEnterOrEsc(QDialog* dialog, int& Key)
{
    if (IsEnterKey(Key)) {
        // The key is zeroed so that the caller's key handling treats it as used.
        Key = 0;
        dialog->done(mrOk);
    } else if (Key == Qt::Key_Escape) {
        Key = 0;
        dialog->done(mrCancel);
    }
}

void ChooseOrSearchOnEnter(QDialog* dialog, const QWidget* list, int& Key, const std::function<void()>& search,
                           const std::function<void()>& choose)
{
    if (IsEnterKey(Key)) {
        Key = 0;
        // Enter runs `search` when focus is anywhere outside the list, such as a filter edit.
        // Inside the list it chooses.
        if (QApplication::focusWidget() != list)
            search();
        else if (choose)
            choose();
        else
            dialog->done(mrOk);
    } else if (Key == Qt::Key_Escape) {
        Key = 0;
        dialog->done(mrCancel);
    }
}

bool OfferListKey(QObject* watched, QEvent* e, const QObject* list, const KeyDownHandler& handler)
{
    // The cast to a key event happens only after the event type is checked, and only presses on
    // the list reach the handler.
    return watched == list && e->type() == QEvent::KeyPress
           && OfferKeyDown(handler, watched, static_cast<QKeyEvent*>(e));
}

QHBoxLayout* ChooseButtonsRow(QDialog* dialog, QPushButton*& Bok, QPushButton*& BCancel)
{
    Bok = new QPushButton(UserText("เลือก", "Choose"), dialog);
    BCancel = new QPushButton(UserText("ไม่เลือก", "Cancel"), dialog);
    // Auto-default is off so that pressing Enter with a button focused does not close the dialog
    // behind the list's back.
    for (QPushButton* b : {Bok, BCancel})
        b->setAutoDefault(false);
    QObject::connect(Bok, &QPushButton::clicked, dialog, [dialog] { dialog->done(mrOk); });
    QObject::connect(BCancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(mrCancel); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(Bok);
    row->addWidget(BCancel);
    return row;
}
