#pragma once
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
