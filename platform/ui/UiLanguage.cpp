/*
 * Keeps the installed language function in a function-local static; Thai holds until one is
 * installed.
 */
#include "platform/ui/UiLanguage.h"

namespace {
std::function<bool()>& thaiFunction()
{
    static std::function<bool()> f;
    return f;
}
} // namespace

namespace UiLanguage {

bool Thai()
{
    return !thaiFunction() || thaiFunction()();
}

void SetThaiFunction(std::function<bool()> f)
{
    thaiFunction() = std::move(f);
}

} // namespace UiLanguage
