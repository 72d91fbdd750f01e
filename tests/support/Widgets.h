#pragma once
#include <QString>

class QWidget;

// Shows a window without a modal loop and makes it the active window.
void ShowActive(QWidget* w);

// Types text one key event per character, the way a Thai keyboard layout
// delivers it (no key code, only the character).
void TypeText(QWidget* w, const QString& text);
