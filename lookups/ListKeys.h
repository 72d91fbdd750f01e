#pragma once
#include "platform/ui/EditEvents.h"

#include <QDialog>

// The keys of a search dialog's list: Enter closes with OK, Esc with Cancel;
// a key so used becomes 0.
void CloseOnEnterOrEsc(QDialog* dialog, int& Key);

// From a dialog's event filter: hands the key presses of its list to the list's
// key-down handler; true when the handler took the key.
bool OfferListKey(QObject* watched, QEvent* e, const QObject* list, const KeyDownHandler& handler);
