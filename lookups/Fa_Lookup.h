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
// A code of one group of the miscellaneous table (departments, provinces), id bound
// into the host's field; an empty code is allowed.
void SetUpMiscLookup(TKIdLookup* edit, const QString& name, const QString& group, QLabel* description);
// Opens the miscellaneous-code search of one group for the frame and hands the
// chosen code to the edit; the dialog lives for this search only.
void SearchMiscCode(TKIdLookup* edit, QWidget* owner, const QString& title, const QString& group);
// After a search: the chosen code goes into the edit; an enabled edit takes the
// focus and is checked when left, a disabled one is checked at once.
void PutSearchedCode(TKIdLookup* edit, const QString& code);
// Gives the control the focus once the current focus change has finished, after
// one of its checks refused a value; other controls' checks wait until then.
void RefocusLater(QWidget* w);
