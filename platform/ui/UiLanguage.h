#pragma once
#include <QString>
#include <functional>

// Whether the user reads Thai. The login context answers once it exists (it
// installs the function); until then Thai. The platform's own texts follow it.
namespace UiLanguage {
bool Thai();
void SetThaiFunction(std::function<bool()> f);
} // namespace UiLanguage

// A text in both of the program's languages.
struct TBilingual {
    QString Thai;
    QString English;
    bool isEmpty() const { return Thai.isEmpty() && English.isEmpty(); }
    // The text in the user's language.
    QString text() const { return UiLanguage::Thai() ? Thai : English; }
};
