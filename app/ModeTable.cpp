#include "app/ModeTable.h"
#include "pos/Fr_CancelPOS.h"
#include "pos/Fr_PosMachineNo.h"

#include <functional>
#include <map>

namespace {
// Each selling and supervising mode is wired here as its form is built; a mode
// whose form does not exist yet creates no form.
const std::map<int, std::function<QWidget*()>>& modes()
{
    static const std::map<int, std::function<QWidget*()>> table = {
        {2, [] { return FrPosMachineNo = new TFrPosMachineNo(); }},
        {3, [] { return new TFrCancelPos(); }},
    };
    return table;
}
} // namespace

QWidget* CreateModeForms(int mode)
{
    const auto it = modes().find(mode);
    return it == modes().end() ? nullptr : it->second();
}
