/*
 * Builds a one-row remark entry: a free-text edit bound to the host's Remark field and a search
 * button that is enabled only while the edit has the focus. F5 or a click opens a Misc search over
 * the group in GroupCode, which the host sets beforehand, and the picked entry's description
 * replaces the typed text.
 */
#include "lookups/Fa_GetRemark.h"
#include "platform/text/UserText.h"
#include "lookups/Fa_Lookup.h"
#include "lookups/Fr_SearchMisc.h"
#include "platform/ui/Modal.h"

TFaGetRemark::TFaGetRemark(QWidget* parent) : QFrame(parent)
{
    setObjectName("FaGetRemark");
    Label1 = new QLabel(UserText("หมายเหตุ", "Remark"), this);
    Remark = new TDBEdit(this);
    Remark->setObjectName("Remark");
    Remark->setMaxLength(255);
    Remark->SetDataField("Remark");
    BtSearch = NewFrameSearchButton(this, "BtSearch", UserText("ค้นหารหัสหมายเหตุ", "Search remark codes"));
    LayOutFrameRow(this, {Label1, Remark, BtSearch});

    Remark->OnEnter = [this](QObject* s) { RemarkEnter(s); };
    Remark->OnExit = [this](QObject* s) { RemarkExit(s); };
    Remark->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { RemarkKeyDown(s, k, m); };
    connect(BtSearch, &QToolButton::clicked, this, [this] { BtSearchClick(BtSearch); });
}

void TFaGetRemark::RemarkEnter(QObject*)
{
    BtSearch->setEnabled(true);
}

void TFaGetRemark::RemarkExit(QObject*)
{
    BtSearch->setEnabled(false);
}

void TFaGetRemark::RemarkKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F5)
        BtSearchClick(this);
}

void TFaGetRemark::BtSearchClick(QObject*)
{
    // The search dialog is created on first use and then reused, so its title, group and result
    // field are written again on every call.
    if (!FrSearchMisc)
        FrSearchMisc = new TFrSearchMisc(window());
    FrSearchMisc->setWindowTitle(UserText("ค้นหาหมายเหตุ", "Search remarks"));
    FrSearchMisc->GroupCode = GroupCode;
    // Asking for the Description field makes ResultCode carry the description text rather than the
    // code, and that text is what the remark keeps.
    FrSearchMisc->ResultField = "Description";
    if (Modal::ShowModal(FrSearchMisc) != mrOk)
        return;
    Remark->setText(FrSearchMisc->ResultCode);
    Remark->setFocus();
}
