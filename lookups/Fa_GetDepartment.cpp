/*
 * Builds a one-row department entry: a lookup edit over the Misc table's DEPARTMENT group bound to
 * the host's Department field, a search button and a description label. Entering the edit enables
 * the button and leaving it disables it again. F5 in the edit and a click on the button both open
 * the Misc search for DEPARTMENT, and the code chosen there goes back into the edit.
 */
#include "lookups/Fa_GetDepartment.h"
#include "platform/text/UserText.h"
#include "lookups/Fa_Lookup.h"

TFaGetDepartment::TFaGetDepartment(QWidget* parent) : QFrame(parent)
{
    setObjectName("FaGetDepartment");
    Label1 = new QLabel(UserText("แผนก", "Department"), this);
    Department = new TKIdLookup(this);
    BtSearchDepartment = NewFrameSearchButton(this, "BtSearchDepartment", UserText("ค้นหารหัสแผนก", "Search department codes"));
    DepartName = NewFrameDescription(this, "DepartName");
    SetUpMiscLookup(Department, "Department", "DEPARTMENT", DepartName);
    Department->K_FieldName = {"แผนก", "Department"};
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
    // F5 goes to the same handler as the button, so the search works from the keyboard although
    // the button itself never takes the focus.
    if (Key == Qt::Key_F5)
        BtSearchDepartmentClick(this);
}

void TFaGetDepartment::BtSearchDepartmentClick(QObject*)
{
    SearchMiscCode(Department, window(), UserText("ค้นหา แผนก", "Search departments"), "DEPARTMENT");
}
