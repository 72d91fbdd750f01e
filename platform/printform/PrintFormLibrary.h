#pragma once
#include <QString>

// The print-form library named by the installation's settings, loaded on
// first use and kept (a changed setting loads the new path). A call fails
// with a KogError that says what is missing (no library configured, a file
// that does not load, an entry it does not export) before anything is printed.
namespace PrintFormLibrary {

// The library's answer: true when it printed (or showed) the document.
bool DllPrintForm(const QString& DatabaseName, const QString& LayoutFile, const QString& UserCode,
                  const QString& DocumentNo, int Mode, int Flag);
bool DllDesignForm(const QString& DatabaseName, const QString& LayoutFile);

} // namespace PrintFormLibrary
