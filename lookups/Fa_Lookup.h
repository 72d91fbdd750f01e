#pragma once
#include <QLabel>
#include <QToolButton>
#include <QWidget>

class TKIdLookup;

// The flat search button of a code-entry frame: hint, hand cursor, magnifier;
// usable only while the frame's edit has the focus, so it starts disabled.
QToolButton* NewFrameSearchButton(QWidget* frame, const QString& name, const QString& hint);
// The description label right of the button, "-" until a code is looked up.
QLabel* NewFrameDescription(QWidget* frame, const QString& name);
// Lays the frame's controls out in one row, the last one stretching.
void LayOutFrameRow(QWidget* frame, std::initializer_list<QWidget*> controls);
// Gives a lookup edit the settings every frame uses: the company database, upper case.
void SetUpFrameLookup(TKIdLookup* edit, const QString& name);
// After a search: the chosen code goes into the edit; an enabled edit takes the
// focus and is checked when left, a disabled one is checked at once.
void PutSearchedCode(TKIdLookup* edit, const QString& code);
// Gives the control the focus once the current focus change has finished.
void RefocusLater(QWidget* w);
