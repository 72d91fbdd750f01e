/*
 * Builds a one-row province entry: a lookup edit over the Misc table's CITY group bound to the
 * host's Province field, a search button and a description label. Entering the edit enables the
 * button and leaving it disables it. F5 or a click opens the CITY search, and the code picked
 * there is put back into the edit.
 */
#include "lookups/Fa_GetProvince.h"
#include "platform/text/UserText.h"
#include "lookups/Fa_Lookup.h"

TFaGetProvince::TFaGetProvince(QWidget* parent) : QFrame(parent)
{
    setObjectName("FaGetProvince");
    Label1 = new QLabel(UserText("จังหวัด", "Province"), this);
    Province = new TKIdLookup(this);
    BtSearchShipProvince = NewFrameSearchButton(this, "BtSearchShipProvince", UserText("ค้นหารหัสจังหวัด", "Search province codes"));
    ProvinceName = NewFrameDescription(this, "ProvinceName");
    SetUpMiscLookup(Province, "Province", "CITY", ProvinceName);
    Province->K_FieldName = {"จังหวัด", "Province"};
    LayOutFrameRow(this, {Label1, Province, BtSearchShipProvince, ProvinceName});

    Province->OnEnter = [this](QObject* s) { ProvinceEnter(s); };
    Province->OnExit = [this](QObject* s) { ProvinceExit(s); };
    Province->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { ProvinceKeyDown(s, k, m); };
    connect(BtSearchShipProvince, &QToolButton::clicked, this, [this] { BtSearchShipProvinceClick(BtSearchShipProvince); });
}

void TFaGetProvince::ProvinceEnter(QObject*)
{
    BtSearchShipProvince->setEnabled(true);
}

void TFaGetProvince::ProvinceExit(QObject*)
{
    BtSearchShipProvince->setEnabled(false);
}

void TFaGetProvince::ProvinceKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F5)
        BtSearchShipProvinceClick(this);
}

void TFaGetProvince::BtSearchShipProvinceClick(QObject*)
{
    // The search group must match the CITY filter set at construction, or a picked code would not
    // be found by the lookup.
    SearchMiscCode(Province, window(), UserText("ค้นหา รายชื่อจังหวัด", "Search provinces"), "CITY");
}
