#include "lookups/Fa_GetDepartment.h"
#include "lookups/Fa_Lookup.h"
#include "lookups/U_SearchMisc.h"
#include "platform/ui/Modal.h"

TFaGetDepartment::TFaGetDepartment(QWidget* parent) : QFrame(parent)
{
    setObjectName("FaGetDepartment");
    Label1 = new QLabel(QString::fromUtf8("แผนก"), this);
    Department = new TKIdLookup(this);
    SetUpFrameLookup(Department, "Department");
    Department->K_LookupTableName = "MISC";
    Department->K_LookupIDField = "ID";
    Department->K_LookupEditField = "CODE";
    Department->K_DescriptionField = "Description";
    Department->K_Filter = "GroupCode = :FilterGroup";
    Department->K_FilterParams = {{"FilterGroup", "DEPARTMENT"}};
    Department->K_AllowNull = true;
    Department->SetDataField("Department");
    BtSearchDepartment = NewFrameSearchButton(this, "BtSearchDepartment", QString::fromUtf8("ค้นหารหัสแผนก"));
    DepartName = NewFrameDescription(this, "DepartName");
    Department->K_DescriptionLabel = DepartName;
    LayOutFrameRow(this, {Label1, Department, BtSearchDepartment, DepartName});

    Department->OnEnter = [this](QObject* s) { DepartmentEnter(s); };
    Department->OnExit = [this](QObject* s) { DepartmentExit(s); };
    Department->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { DepartmentKeyDown(s, k, m); };
    connect(BtSearchDepartment, &QToolButton::clicked, this, [this] { BtSearchDepartmentClick(BtSearchDepartment); });
}

void TFaGetDepartment::DepartmentEnter(QObject*)
{
    BtSearchDepartment->setEnabled(true);
}

void TFaGetDepartment::DepartmentExit(QObject*)
{
    BtSearchDepartment->setEnabled(false);
}

void TFaGetDepartment::DepartmentKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F5)
        BtSearchDepartmentClick(this);
}

void TFaGetDepartment::BtSearchDepartmentClick(QObject*)
{
    F_SearchMisc = new TF_SearchMisc(window());
    F_SearchMisc->setWindowTitle(QString::fromUtf8("ค้นหา แผนก"));
    F_SearchMisc->GroupCode = "DEPARTMENT";
    if (Modal::ShowModal(F_SearchMisc) == mrOk)
        PutSearchedCode(Department, F_SearchMisc->ResultCode);
    delete F_SearchMisc;
    F_SearchMisc = nullptr;
}
