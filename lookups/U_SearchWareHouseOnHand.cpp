/*
 * Shows, for one product, the stock and back orders held in each warehouse or in each storage
 * location, and returns the chosen code. The query text is set once, with an empty line kept at
 * FilterLine. Every show and every click on the checkbox rewrites only that line and reopens the
 * query, so the filter always matches the state of the box. Grid keys reach DisplayDataKeyDown
 * through the event filter, and done reads the chosen row before it closes the query.
 */
#include "lookups/U_SearchWareHouseOnHand.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "lookups/ListKeys.h"
#include "lookups/SearchList.h"
#include "platform/ui/Modal.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TF_SearchWareHouseOnHand* F_SearchWareHouseOnHand = nullptr;

namespace {
int chars(const QWidget* w, int n)
{
    // The width of n average characters plus 8 pixels of margin: with a 7-pixel average, 10
    // characters give 78.
    return w->fontMetrics().averageCharWidth() * n + 8;
}
} // namespace

TF_SearchWareHouseOnHand::TF_SearchWareHouseOnHand(QWidget* parent) : QDialog(parent)
{
    setObjectName("F_SearchWareHouseOnHand");
    setWindowTitle(UserText("ค้นหาคลังสินค้า", "Search warehouses"));
    QSearch = new TQuery(this);
    QSearch->Name = "QSearch";
    QSearch->DatabaseName = "DMDATA";
    // Index 5, the empty string, is FilterLine. Its conditions come after the WHERE line and
    // before ORDER BY, so each one must start with AND.
    QSearch->SQL = {"SELECT W.Code, W.Name, O.Onhand, O.WaitPO AS BackOrderPo,",
                    "  O.WaitSO AS BackOrderSo",
                    "FROM view_currentstock O",
                    "INNER JOIN Warehouse W ON W.Id = O.Warehouse",
                    "WHERE O.Product = :pid AND COALESCE(W.IsLocation, 'N') = :islocation",
                    "",
                    "ORDER BY W.Code, W.Name"};
    DisplayWHonhand = new QCheckBox(UserText("แสดงเฉพาะคลังที่มีคงเหลือ", "Only warehouses with stock"), this);
    DisplayWHonhand->setObjectName("DisplayWHonhand");
    DisplayWHonhand->setChecked(true);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    DisplayData = NewSearchList(this, QSearch, "DisplayData",
                                {{"Code", chars(this, 10), UserText("รหัส", "Code")},
                                 {"Onhand", chars(this, 15), UserText("คงเหลือ", "On hand"), right},
                                 {"BackOrderPo", chars(this, 15), UserText("ค้างรับ", "To receive"), right},
                                 {"BackOrderSo", chars(this, 15), UserText("ค้างส่ง", "To deliver"), right},
                                 {"Name", chars(this, 30), UserText("ชื่อสินค้า", "Product name")}});
    QHBoxLayout* bottom = ChooseButtonsRow(this, Bok, BCancel);
    // The checkbox goes first in the row, to the left of the buttons.
    bottom->insertWidget(0, DisplayWHonhand);
    auto* v = new QVBoxLayout(this);
    v->addWidget(DisplayData, 1);
    v->addLayout(bottom);
    // Room for the columns' 85 characters plus 90 pixels: with a 7-pixel average, 603 plus 90
    // gives 693.
    resize(chars(this, 85) + 90, 360);

    connect(DisplayWHonhand, &QCheckBox::clicked, this, [this] { DisplayWHonhandClick(DisplayWHonhand); });
    DisplayData->OnDblClick = [this](QObject*) { done(mrOk); };
    DisplayData->installEventFilter(this);
}

void TF_SearchWareHouseOnHand::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow(this);
}

void TF_SearchWareHouseOnHand::FormShow(QObject*)
{
    if (!UserReadsThai()) {
        setWindowTitle("Search Warehouse with ONHAND");
        Bok->setText("Choose ");
        BCancel->setText("Cancel");
    }
    // Rechecked on each show, so every run starts with only the stocked warehouses, whatever the
    // box held last time.
    DisplayWHonhand->setChecked(true);
    DisplayWHonhandClick(this);
}

void TF_SearchWareHouseOnHand::DisplayWHonhandClick(QObject*)
{
    QSearch->Close();
    // Rebuilt from nothing each time, so that switching the box never piles conditions up.
    QString filter = DisplayWHonhand->isChecked() ? " AND O.Onhand > 0 " : "  ";
    // Unlike the warehouse search, this limit depends only on the config flag, not on any flag the
    // caller sets.
    const bool userOnly = DM && DM->QConfig->Active()
                          && DM->QConfig->FieldByName("CheckUserWarehouseFlag").AsString() == "Y";
    if (userOnly)
        filter += " AND W.Id IN (SELECT Warehouse FROM UserWarehouse WHERE UserName = :UserId )";
    QSearch->SQL[FilterLine] = filter;
    QSearch->ParamByName("pid").setAsInteger(ProductId);
    // A null IsLocation counts as 'N', so mode 1 also lists warehouses whose flag is unset.
    QSearch->ParamByName("islocation").setAsString(LocationMode == 1 ? "N" : "Y");
    if (userOnly)
        QSearch->ParamByName("UserId").setAsInteger(DmConfig ? DmConfig->UserId : 0);
    QSearch->Open();
    // When nothing is listed, focus goes to Cancel instead of to an empty grid.
    if (QSearch->IsEmpty())
        BCancel->setFocus();
    else
        DisplayData->setFocus();
}

void TF_SearchWareHouseOnHand::DisplayDataKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    CloseOnEnterOrEsc(this, Key);
}

bool TF_SearchWareHouseOnHand::eventFilter(QObject* o, QEvent* e)
{
    // Keys that OfferListKey does not take fall through to QDialog's filter.
    return OfferListKey(o, e, DisplayData, [this](QObject* s, int& k, Qt::KeyboardModifiers m) {
        DisplayDataKeyDown(s, k, m);
    }) || QDialog::eventFilter(o, e);
}

void TF_SearchWareHouseOnHand::done(int r)
{
    // Any other ending, or OK with no row, leaves ResultWhCode empty.
    if (r == mrOk && QSearch->Active() && !QSearch->IsEmpty())
        ResultWhCode = QSearch->FieldByName("Code").AsString();
    else
        ResultWhCode.clear();
    QSearch->Close();
    QDialog::done(r == 0 ? int(mrCancel) : r);
}
