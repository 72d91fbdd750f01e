/*
 * Lists warehouses or storage locations, narrowed by the caller's flags and an optional
 * code-or-name text, and returns the chosen code. Each show runs the search at once with whatever
 * the edit holds, so the full allowed list appears. An event filter on the edit and on the grid
 * turns Enter and Esc into search, choose and cancel. The dialog's own handling of those two keys
 * is switched off.
 */
#include "lookups/U_SearchWareHouse.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "lookups/ListKeys.h"
#include "lookups/SearchList.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/Modal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShowEvent>
#include <QVBoxLayout>

TF_SearchWareHouse* F_SearchWareHouse = nullptr;

TF_SearchWareHouse::TF_SearchWareHouse(QWidget* parent) : QDialog(parent)
{
    setObjectName("F_SearchWareHouse");
    setWindowTitle(UserText("ค้นหาตำแหน่งเก็บ", "Search storage places"));
    Label1 = new QLabel(UserText("ค้นหา รหัสหรือชื่อ", "Search code or name"), this);
    SearchText = new QLineEdit(this);
    SearchText->setObjectName("SearchText");
    BSearch = new QPushButton(UserText("ค้นหา", "Search"), this);
    BSearch->setAutoDefault(false);
    QHBoxLayout* bottom = ChooseButtonsRow(this, Bok, BCancel);
    Query1 = new TQuery(this);
    Query1->DatabaseName = "DMDATA";
    DisplayGrid = NewSearchList(this, Query1, "DisplayGrid",
                                {{"Code", 109, UserText("รหัส", "Code")}, {"Name", 340, UserText("รายละเอียด", "Description")}});

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(SearchText, 1);
    top->addWidget(BSearch);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(DisplayGrid, 1);
    v->addLayout(bottom);
    resize(480, 400);

    connect(BSearch, &QPushButton::clicked, this, [this] { BSearchClick(BSearch); });
    DisplayGrid->OnDblClick = [this](QObject*) { done(mrOk); };
    SearchText->installEventFilter(this);
    DisplayGrid->installEventFilter(this);
}

void TF_SearchWareHouse::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow(this);
}

void TF_SearchWareHouse::FormShow(QObject*)
{
    // Only users who don't read Thai get these English texts, which replace the titles of the grid
    // columns and the buttons.
    if (!UserReadsThai()) {
        DisplayGrid->SetColumnTitle(0, "WH Code");
        DisplayGrid->SetColumnTitle(1, "WareHouse Description");
        BSearch->setText("Search");
        Bok->setText("Choose");
        BCancel->setText("Cancel");
    }
    BSearchClick(this);
}

void TF_SearchWareHouse::BSearchClick(QObject*)
{
    Query1->Close();
    QStringList where;
    if (ActiveOnly)
        where << "COALESCE(Blocked, 'N') = 'N'";
    // LocationMode 1 counts a null IsLocation as a warehouse, and 2 needs an explicit 'Y'. Any
    // other value adds no condition.
    if (LocationMode == 1)
        where << "COALESCE(IsLocation, 'N') = 'N'";
    else if (LocationMode == 2)
        where << "IsLocation = 'Y'";
    const QString text = SearchText->text().trimmed();
    if (!text.isEmpty())
        where << "(UPPER(Code) LIKE UPPER(:Text) OR UPPER(Name) LIKE UPPER(:Text))";
    // The per-user limit applies only when ActiveOnly is set and the loaded config has the flag
    // 'Y'.
    const bool userOnly = ActiveOnly && DM && DM->QConfig->Active()
                          && DM->QConfig->FieldByName("CheckUserWarehouseFlag").AsString() == "Y";
    if (userOnly)
        where << "Id IN (SELECT Warehouse FROM UserWarehouse WHERE UserName = :UserId)";
    QStringList sql{"SELECT Id, Code, Name FROM Warehouse"};
    if (!where.isEmpty())
        sql << "WHERE " + where.join(" AND ");
    sql << "ORDER BY Code";
    Query1->SQL = sql;
    if (!text.isEmpty())
        Query1->ParamByName("Text").setAsString("%" + text + "%");
    if (userOnly)
        Query1->ParamByName("UserId").setAsInteger(DmConfig ? DmConfig->UserId : 0);
    Query1->Open();
    // Focus goes to the grid even when it is empty, unlike the other search dialogs.
    DisplayGrid->setFocus();
}

void TF_SearchWareHouse::done(int r)
{
    // Called before the query closes, while its current row still exists; 0 becomes mrCancel.
    ResultCode = ChosenValue(r, Query1, "Code");
    Query1->Close();
    QDialog::done(r == 0 ? int(mrCancel) : r);
}

void TF_SearchWareHouse::keyPressEvent(QKeyEvent* e)
{
    // Enter and Esc mean something only in the edit and the list.
    if (IsEnterKey(e->key()) || e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

bool TF_SearchWareHouse::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Returning true stops the key here, so the edit never sees this Enter.
    if (o == SearchText && IsEnterKey(key)) {
        BSearchClick(SearchText);
        return true;
    }
    if (o == DisplayGrid && IsEnterKey(key)) {
        done(mrOk);
        return true;
    }
    // Esc in the edit is not taken here: the edit ignores it, it reaches keyPressEvent, and
    // keyPressEvent drops it. So Esc cancels only from the grid.
    if (o == DisplayGrid && key == Qt::Key_Escape) {
        done(mrCancel);
        return true;
    }
    return false;
}
