#include "app/ModeTable.h"
#include "pos/Fr_CancelPOS.h"
#include "pos/Fr_POS.h"
#include "pos/Fr_PosFullTran2.h"
#include "pos/Fr_PosMachineNo.h"
#include "pos/Fr_PosShiftNo.h"

#include <functional>
#include <map>

namespace {
// The sale form of a selling mode with its shift dialog; the start values are
// written after both exist and before the form is shown.
template <typename Form> QWidget* saleForm(Form*& global, const char* posType, bool allowZeroPrice)
{
    global = new Form();
    FrPosShiftNo = CreatePosShiftNo(global);
    global->PosType = posType;
    global->AllowZeroPrice = allowZeroPrice;
    return global;
}

// Each selling and supervising mode is wired here as its form is built; a mode
// whose form does not exist yet creates no form.
const std::map<int, std::function<QWidget*()>>& modes()
{
    static const std::map<int, std::function<QWidget*()>> table = {
        {1, [] { return saleForm(FrPos, "P", true); }},
        {2, [] { return FrPosMachineNo = new TFrPosMachineNo(); }},
        {3, [] { return new TFrCancelPos(); }},
        {4, [] {
             FrPosFullTran = new TFrPosFullTran();
             FrPosFullTran->DocCode = "POS-X1";
             return FrPosFullTran;
         }},
        {5, [] {
             FrPosFullTran2 = new TFrPosFullTran2();
             FrPosFullTran2->DocCode = "POS-X2";
             return FrPosFullTran2;
         }},
        {11, [] { return saleForm(FrPosService, "S", false); }},
        {21, [] { return saleForm(FrPosMisc, "M", false); }},
        {22, [] { return saleForm(FrPos, "P", false); }},
    };
    return table;
}
} // namespace

QWidget* CreateModeForms(int mode)
{
    const auto it = modes().find(mode);
    return it == modes().end() ? nullptr : it->second();
}
