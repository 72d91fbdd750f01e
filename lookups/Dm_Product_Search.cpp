// The search operations of the product data module live here because the
// dialogs they open belong to this folder, which the data module comes before.
#include "core/Dm_Product.h"
#include "lookups/Fr_SearchBarCode.h"
#include "lookups/Fr_SearchLotNo.h"
#include "lookups/Fr_SearchUnit.h"
#include "lookups/U_SearchProduct.h"
#include "lookups/U_SearchWareHouse.h"
#include "platform/ui/Modal.h"

namespace {
// Makes the kept dialog on first use, shows it and copies its result.
template <class Dialog, class Result>
bool runKept(Dialog*& dialog, QString& searchResult, Result result)
{
    if (!dialog)
        dialog = new Dialog(nullptr);
    const bool ok = Modal::ShowModal(dialog) == mrOk;
    searchResult = result(*dialog);
    return ok;
}
} // namespace

bool TDmProduct::SearchProduct()
{
    return runKept(F_SearchProduct, SearchResult, [](TF_SearchProduct& d) { return d.ResultCode; });
}

bool TDmProduct::SearchUnitName(int ProductId)
{
    if (!FrSearchUnit)
        FrSearchUnit = new TFrSearchUnit(nullptr);
    FrSearchUnit->ProductId = ProductId;
    FrSearchUnit->ForPurc = true;
    FrSearchUnit->ForSale = false;
    FrSearchUnit->ForStock = false;
    FrSearchUnit->ForSmall = false;
    return runKept(FrSearchUnit, SearchResult, [](TFrSearchUnit& d) { return d.ResultUnitName; });
}

bool TDmProduct::SearchLotNo()
{
    return runKept(FrSearchLotNo, SearchResult, [](TFrSearchLotNo& d) { return d.ResultLotCode; });
}

bool TDmProduct::SearchWarehouse()
{
    return runKept(F_SearchWareHouse, SearchResult, [](TF_SearchWareHouse& d) { return d.ResultCode; });
}

bool TDmProduct::SearchProductBarCode()
{
    return runKept(FrSearchBarCode, SearchResult, [](TFrSearchBarCode& d) { return d.ResultBarCode; });
}
