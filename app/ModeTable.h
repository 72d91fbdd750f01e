#pragma once
#include <QWidget>

// Creates the forms of a program mode in their order, writes their start values
// and returns the main form; nullptr for a mode that creates no form.
QWidget* CreateModeForms(int mode);
