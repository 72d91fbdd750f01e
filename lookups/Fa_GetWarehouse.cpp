/*
 * Builds a one-row warehouse entry whose lookup reads the Warehouse table and refuses an empty
 * value, with a search button enabled only while the edit has the focus. Each time the edit is
 * entered, the configuration's CheckUserWarehouseFlag decides whether the lookup is narrowed to
 * the warehouses listed for the current user in UserWarehouse. F5 or a click opens a fresh
 * warehouse search set from ActiveOnly and LocationMode, and a chosen code goes back into the
 * edit.
 */
#include "lookups/Fa_GetWarehouse.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "lookups/Fa_Lookup.h"
#include "lookups/U_SearchWareHouse.h"
#include "platform/ui/Modal.h"

TFaGetWarehouse::TFaGetWarehouse(QWidget* parent) : QFrame(parent)
{
    setObjectName("FaGetWarehouse");
    Label1 = new QLabel(UserText("คลังสินค้า", "Warehouse"), this);
    Warehouse = new TKIdLookup(this);
    SetUpFrameLookup(Warehouse, "Warehouse");
    Warehouse->K_LookupTableName = "Warehouse";
    Warehouse->K_LookupIDField = "Id";
    Warehouse->K_LookupEditField = "Code";
    Warehouse->K_DescriptionField = "Name";
    Warehouse->K_AllowNull = false;
    BtSearchWarehouse = NewFrameSearchButton(this, "BtSearchWarehouse", UserText("ค้นหารหัสคลังสินค้า", "Search warehouse codes"));
    WarehouseName = NewFrameDescription(this, "WarehouseName");
    Warehouse->K_DescriptionLabel = WarehouseName;
    Warehouse->K_FieldName = {"คลังสินค้า", "Warehouse"};
    LayOutFrameRow(this, {Label1, Warehouse, BtSearchWarehouse, WarehouseName});

    Warehouse->OnEnter = [this](QObject* s) { WarehouseEnter(s); };
    Warehouse->OnExit = [this](QObject* s) { WarehouseExit(s); };
    Warehouse->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { WarehouseKeyDown(s, k, m); };
    connect(BtSearchWarehouse, &QToolButton::clicked, this, [this] { BtSearchWarehouseClick(BtSearchWarehouse); });
}

void TFaGetWarehouse::WarehouseEnter(QObject*)
{
    BtSearchWarehouse->setEnabled(true);
    // Checking on every entry picks up the flag only once the configuration query is active. A
    // filter set here stays until the host changes it, even if the flag later turns off.
    if (DM && DM->QConfig->Active() && DM->QConfig->FieldByName("CheckUserWarehouseFlag").AsString() == "Y") {
        Warehouse->K_Filter = "Id IN (SELECT Warehouse FROM UserWarehouse WHERE UserName = :FilterUserId)";
        // Without a configuration module, the user id 0 is used.
        Warehouse->K_FilterParams = {{"FilterUserId", DmConfig ? DmConfig->UserId : 0}};
    }
}

void TFaGetWarehouse::WarehouseExit(QObject*)
{
    BtSearchWarehouse->setEnabled(false);
}

void TFaGetWarehouse::WarehouseKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F5)
        BtSearchWarehouseClick(this);
}

void TFaGetWarehouse::BtSearchWarehouseClick(QObject*)
{
    // A host that hides the button turns the search off, F5 included.
    if (BtSearchWarehouse->isHidden())
        return;
    // A new dialog is made for each search and deleted afterwards, so the ActiveOnly and
    // LocationMode values read at this moment always apply.
    F_SearchWareHouse = new TF_SearchWareHouse(window());
    F_SearchWareHouse->ActiveOnly = ActiveOnly;
    F_SearchWareHouse->LocationMode = LocationMode;
    if (Modal::ShowModal(F_SearchWareHouse) == mrOk)
        PutSearchedCode(Warehouse, F_SearchWareHouse->ResultCode);
    delete F_SearchWareHouse;
    F_SearchWareHouse = nullptr;
}
