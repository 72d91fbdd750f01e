/*
 * Shared helpers that the code-entry frames call to build and wire their rows: the search button,
 * the description label, the one-row layout, the lookup settings for company tables and Misc
 * groups, the Misc search dialog and the step that puts a searched code into an edit.
 * SearchMiscCode, like the salesman and warehouse searches, ends in PutSearchedCode. Checks that
 * refuse a value hand the focus back through RefocusLater.
 */
#include "lookups/Fa_Lookup.h"
#include "lookups/U_SearchMisc.h"
#include "platform/ui/CharCase.h"
#include "platform/ui/EditEvents.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TKIdLookup.h"

#include <QHBoxLayout>
#include <QIcon>

QToolButton* NewFrameSearchButton(QWidget* frame, const QString& name, const QString& hint)
{
    auto* b = new QToolButton(frame);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(QIcon::fromTheme("edit-find"));
    // Without a themed icon, the button shows three dots so that it stays visible.
    if (b->icon().isNull())
        b->setText("...");
    b->setEnabled(false);
    return b;
}

QLabel* NewFrameDescription(QWidget* frame, const QString& name)
{
    auto* l = new QLabel("-", frame);
    l->setObjectName(name);
    return l;
}

void LayOutFrameRow(QWidget* frame, std::initializer_list<QWidget*> controls)
{
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : controls)
        h->addWidget(w);
    // The last control in the list gets all the spare width, so callers put the widget that should
    // grow at the end.
    h->setStretchFactor(*(controls.end() - 1), 1);
}

void SetUpFrameLookup(TKIdLookup* edit, const QString& name)
{
    edit->setObjectName(name);
    edit->K_LookupDataBase = "DMDATA";
    SetCharCaseUpper(edit);
}

void SetUpMiscLookup(TKIdLookup* edit, const QString& name, const QString& group, QLabel* description)
{
    SetUpFrameLookup(edit, name);
    edit->K_LookupTableName = "MISC";
    edit->K_LookupIDField = "ID";
    edit->K_LookupEditField = "CODE";
    edit->K_DescriptionField = "Description";
    edit->K_Filter = "GroupCode = :FilterGroup";
    edit->K_FilterParams = {{"FilterGroup", group}};
    edit->K_AllowNull = true;
    edit->K_DescriptionLabel = description;
    // The data field takes the same name as the object, so the host's record must have a field of
    // that name, such as Department or Province.
    edit->SetDataField(name);
}

void SearchMiscCode(TKIdLookup* edit, QWidget* owner, const QString& title, const QString& group)
{
    F_SearchMisc = new TF_SearchMisc(owner);
    F_SearchMisc->setWindowTitle(title);
    F_SearchMisc->GroupCode = group;
    if (Modal::ShowModal(F_SearchMisc) == mrOk)
        PutSearchedCode(edit, F_SearchMisc->ResultCode);
    delete F_SearchMisc;
    F_SearchMisc = nullptr;
}

void PutSearchedCode(TKIdLookup* edit, const QString& code)
{
    edit->setText(code);
    if (edit->isEnabled())
        edit->setFocus();
    else
        edit->LookupCode();
}

void RefocusLater(QWidget* w)
{
    GiveFocusBack(w);
}
