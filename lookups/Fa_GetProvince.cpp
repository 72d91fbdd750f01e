#include "lookups/Fa_GetProvince.h"
#include "lookups/Fa_Lookup.h"
#include "lookups/U_SearchMisc.h"
#include "platform/ui/Modal.h"

TFaGetProvince::TFaGetProvince(QWidget* parent) : QFrame(parent)
{
    setObjectName("FaGetProvince");
    Label1 = new QLabel(QString::fromUtf8("จังหวัด"), this);
    Province = new TKIdLookup(this);
    SetUpFrameLookup(Province, "Province");
    Province->K_LookupTableName = "MISC";
    Province->K_LookupIDField = "ID";
    Province->K_LookupEditField = "CODE";
    Province->K_DescriptionField = "Description";
    Province->K_Filter = "GroupCode = :FilterGroup";
    Province->K_FilterParams = {{"FilterGroup", "CITY"}};
    Province->K_AllowNull = true;
    Province->SetDataField("Province");
    BtSearchShipProvince = NewFrameSearchButton(this, "BtSearchShipProvince", QString::fromUtf8("ค้นหารหัสจังหวัด"));
    ProvinceName = NewFrameDescription(this, "ProvinceName");
    Province->K_DescriptionLabel = ProvinceName;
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
    F_SearchMisc = new TF_SearchMisc(window());
    F_SearchMisc->setWindowTitle(QString::fromUtf8("ค้นหา รายชื่อจังหวัด"));
    F_SearchMisc->GroupCode = "CITY";
    if (Modal::ShowModal(F_SearchMisc) == mrOk)
        PutSearchedCode(Province, F_SearchMisc->ResultCode);
    delete F_SearchMisc;
    F_SearchMisc = nullptr;
}
