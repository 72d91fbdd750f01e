#pragma once
#include "platform/ui/EditEvents.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <functional>

// The keys of a search dialog's list: Enter closes with OK, Esc with Cancel;
// a key so used becomes 0.
void CloseOnEnterOrEsc(QDialog* dialog, int& Key);

// The keys of a plain search dialog: Enter chooses in its list (choose; OK when
// none is given) and searches anywhere else, Esc closes with Cancel; a key so
// used becomes 0.
void ChooseOrSearchOnEnter(QDialog* dialog, const QWidget* list, int& Key, const std::function<void()>& search,
                           const std::function<void()>& choose = {});

// From a dialog's event filter: hands the key presses of its list to the list's
// key-down handler; true when the handler took the key.
bool OfferListKey(QObject* watched, QEvent* e, const QObject* list, const KeyDownHandler& handler);

// The choose / don't-choose buttons of a search dialog, closing it with OK and
// Cancel; Enter stays with the list. Returns the row that right-aligns them.
QHBoxLayout* ChooseButtonsRow(QDialog* dialog, QPushButton*& Bok, QPushButton*& BCancel);
