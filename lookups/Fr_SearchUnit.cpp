/*
 * A dialog that lists the units of one product and returns the chosen unit's name. The constructor
 * builds the query, the grid and the buttons. `FormShow` runs on each show made by the program: it
 * sets the query's parameters from `ProductId` and the four `For` flags, then reopens the query.
 * Every way of closing goes through `done`: the Enter and Esc keys, the two buttons and a double
 * click. `done` reads the unit from the grid's current row and turns an OK with no row into
 * Cancel.
 */
#include "lookups/Fr_SearchUnit.h"
#include "platform/text/UserText.h"
#include "lookups/ListKeys.h"
#include "lookups/SearchList.h"
#include "platform/ui/Modal.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TFrSearchUnit* FrSearchUnit = nullptr;

TFrSearchUnit::TFrSearchUnit(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrSearchUnit");
    setWindowTitle(UserText("ค้นหาหน่วยนับ", "Search units"));
    QSearch = new TQuery(this);
    QSearch->Name = "QSearch";
    QSearch->DatabaseName = "DMDATA";
    // A unit is listed when it belongs to the product and any one of its four flags matches its
    // pattern. Rows come in rising `Fraction` order.
    QSearch->SQL = {"SELECT U.UnitName, U.Fraction, U.Barcode",
                    "FROM ProductUnits U",
                    "WHERE U.Product = :Product AND (U.PurcFlag LIKE :Purc OR U.SaleFlag LIKE :Sale"
                    " OR U.StockUnitFlag LIKE :Stock OR U.SmallUnitFlag LIKE :Small)",
                    "ORDER BY U.Fraction",
                    "/* Don't Move SQL Line */",
                    "",
                    ""};
    DgSearch = NewSearchList(this, QSearch, "DgSearch",
                             {{"UnitName", 107, UserText("หน่วยนับ", "Unit")},
                              {"Fraction", 103, UserText("อัตราส่วนหน่วยย่อย", "Small units per unit"), Qt::AlignRight | Qt::AlignVCenter},
                              {"Barcode", 99, QString()}});
    BtSelected = new QPushButton(UserText("เลือก", "Choose"), this);
    BtCancel = new QPushButton(UserText("ไม่เลือก", "Cancel"), this);
    // With auto-default off, no button takes Enter, so Enter reaches `FormKeyDown` through the key
    // preview.
    for (QPushButton* b : {BtSelected, BtCancel})
        b->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BtSelected);
    bottom->addWidget(BtCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(DgSearch, 1);
    v->addLayout(bottom);
    resize(360, 300);

    KeyPreview = new TKeyPreview(this);
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    connect(BtSelected, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BtCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    DgSearch->OnDblClick = [this](QObject*) { done(mrOk); };
}

void TFrSearchUnit::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as when a minimized window is
    // restored. Skipping them keeps a reappearing window from rerunning the query and clearing the
    // result.
    if (!e->spontaneous())
        FormShow(this);
}

void TFrSearchUnit::FormShow(QObject*)
{
    if (!UserReadsThai()) {
        setWindowTitle("Search Product Unit");
        BtSelected->setText("Choose");
        BtCancel->setText("Cancel");
        DgSearch->SetColumnTitle(0, "Unit Name");
        DgSearch->SetColumnTitle(1, "Pack Qnty");
        DgSearch->SetColumnTitle(2, "BarCode");
    }
    if (QWidget* owner = parentWidget())
        move(owner->window()->frameGeometry().center() - rect().center());
    ResultUnitName.clear();
    // The query is closed before its parameters change, so that `Open` runs again with the new
    // values.
    QSearch->Close();
    // A kind not asked for gets a pattern that no flag matches.
    QSearch->ParamByName("Purc").setAsString(ForPurc ? "Y%" : "X%");
    QSearch->ParamByName("Sale").setAsString(ForSale ? "Y%" : "X%");
    QSearch->ParamByName("Stock").setAsString(ForStock ? "Y%" : "X%");
    QSearch->ParamByName("Small").setAsString(ForSmall ? "Y%" : "X%");
    // Example: with `ForSale` and `ForStock` set, a unit is listed when its `SaleFlag` or
    // `StockUnitFlag` begins with Y.
    QSearch->ParamByName("Product").setAsInteger(ProductId);
    QSearch->Open();
    DgSearch->setFocus();
}

void TFrSearchUnit::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    CloseOnEnterOrEsc(this, Key);
}

void TFrSearchUnit::done(int r)
{
    // The unit is taken from the grid's current row. Every other case clears the result and closes
    // with Cancel, so a caller can test for `mrOk` alone.
    if (r == mrOk && QSearch->Active() && !QSearch->IsEmpty()) {
        ResultUnitName = QSearch->FieldByName("UnitName").AsString();
    } else {
        ResultUnitName.clear();
        r = mrCancel;
    }
    QDialog::done(r);
}
