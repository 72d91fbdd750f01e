/*
 * Lets the user find a product unit priced under one price type by name and bar code, and hands
 * back the chosen unit's bar code. Each show clears the fields and the previous result. Search, or
 * Enter in an edit, builds and opens a joined query whose rows fill the grid. Choose, Enter or a
 * double click in the grid takes the current row's bar code and ends the dialog. Keys reach
 * FormKeyDown through the key preview, which picks the action by the widget that had focus.
 */
#include "lookups/U_SearchProductUnits.h"
#include "core/Dm_Config.h"
#include "platform/text/UserText.h"
#include "lookups/SearchList.h"
#include "platform/ui/CharCase.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TF_SearchProductUnits* F_SearchProductUnits = nullptr;

TF_SearchProductUnits::TF_SearchProductUnits(QWidget* parent) : QDialog(parent)
{
    setObjectName("F_SearchProductUnits");
    setWindowTitle(UserText("ค้นหาชื่อสินค้า", "Search product names"));
    Label1 = new QLabel(UserText("ชื่อสินค้า", "Product name"), this);
    InputName = new QLineEdit(this);
    InputName->setObjectName("InputName");
    InputName->setMaxLength(60);
    FullWord = new QCheckBox(UserText("หาเต็มคำ", "Whole word"), this);
    FullWord->setObjectName("FullWord");
    Label2 = new QLabel("Barcode", this);
    EdBarcode = new QLineEdit(this);
    EdBarcode->setObjectName("EdBarcode");
    EdBarcode->setMaxLength(60);
    SetCharCaseUpper(EdBarcode);
    BSearch = new QPushButton(UserText("ค้นหา", "Search"), this);
    // Tab never stops here, so focus moves from the edits straight to the grid; a mouse click
    // still searches.
    BSearch->setFocusPolicy(Qt::ClickFocus);
    Bok = new QPushButton(UserText("เลือก", "Choose"), this);
    BCancel = new QPushButton(UserText("ไม่เลือก", "Cancel"), this);
    // No button presses itself on Enter; Enter is left to FormKeyDown, which searches or chooses
    // depending on where focus is.
    for (QPushButton* b : {BSearch, Bok, BCancel})
        b->setAutoDefault(false);
    Query1 = new TQuery(this);
    Query1->Name = "Query1";
    Query1->DatabaseName = "DMDATA";
    SearchGrid = NewSearchList(this, Query1, "SearchGrid",
                               {{"BarCode", 130, UserText("รหัสบาร์โค้ด", "Bar code")},
                                {"Code", 110, UserText("รหัสสินค้า", "Product code")},
                                {"UnitName", 86, UserText("หน่วย", "Unit")},
                                {"ThaiName", 440, UserText("ชื่อสินค้า/บริการ", "Product or service name")},
                                {"Price", 100, UserText("ราคาขาย/หน่วย", "Sale price/unit"), Qt::AlignRight | Qt::AlignVCenter}});

    auto* edits = new QGridLayout;
    edits->addWidget(Label1, 0, 0);
    edits->addWidget(InputName, 0, 1);
    edits->addWidget(FullWord, 0, 2);
    edits->addWidget(Label2, 1, 0);
    edits->addWidget(EdBarcode, 1, 1);
    edits->addWidget(BSearch, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Bok);
    bottom->addWidget(BCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(edits);
    v->addWidget(SearchGrid, 1);
    v->addLayout(bottom);
    resize(920, 480);

    KeyPreview = new TKeyPreview(this);
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    connect(BSearch, &QPushButton::clicked, this, [this] { BSearchClick(BSearch); });
    connect(Bok, &QPushButton::clicked, this, [this] { BokClick(Bok); });
    connect(BCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // A double click chooses exactly as the Choose button does, with the same guard against an
    // empty list.
    SearchGrid->OnDblClick = [this](QObject* s) { BokClick(s); };
}

void TF_SearchProductUnits::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only a show the program asks for resets the form; a show from the window system, such as
    // restoring from minimized, keeps the user's text and rows.
    if (!e->spontaneous())
        FormShow(this);
}

void TF_SearchProductUnits::FormShow(QObject*)
{
    // Cleared so that a run ended without choosing returns no bar code left over from an earlier
    // run.
    ResultBarCode.clear();
    FullWord->setChecked(false);
    InputName->clear();
    EdBarcode->clear();
    // With the query closed, Choose does nothing until a new search opens it again.
    Query1->Close();
    InputName->setFocus();
}

void TF_SearchProductUnits::BSearchClick(QObject*)
{
    Query1->Close();
    // The units are walked in bar-code order, each product's name looked at
    // before its price, so the first rows show without every unit being
    // sorted first (the embedded engine joins CROSS JOINs in the order written).
    QStringList sql{"SELECT U.Id, U.BarCode, P.Code, U.UnitName, P.ThaiName, X.Price",
                    "FROM ProductUnits U",
                    "CROSS JOIN Product P",
                    "CROSS JOIN ProductPrice X",
                    "WHERE P.Id = U.Product AND X.Product = U.Product AND X.ProductUnits = U.Id",
                    "  AND X.Price > 0 AND X.PriceType = :PriceType"};
    const QString name = InputName->text().trimmed();
    if (!name.isEmpty()) {
        // Whole word compares the full name without wildcards; otherwise the name is wrapped in %
        // below, so "rice" becomes "%rice%" and matches "Brown rice 5kg".
        const QString match =
            FullWord->isChecked() ? "UPPER(%1.ThaiName) = UPPER(:Name)" : "UPPER(%1.ThaiName) LIKE UPPER(:Name)";
        // A name no product has ends the search after one pass over the
        // products (a test the engines run once), not a look-up per unit.
        sql << "  AND " + match.arg("P") << "  AND EXISTS (SELECT 1 FROM Product Q WHERE " + match.arg("Q") + ")";
    }
    // A name leaves few units: they are found fastest from the products, not
    // by walking every unit in bar-code order with a look-up each.
    Query1->PlanForAllRows = !name.isEmpty();
    const QString barCode = EdBarcode->text().trimmed();
    if (!barCode.isEmpty())
        sql << "  AND UPPER(U.BarCode) LIKE UPPER(:BarCode)";
    // Keeps only the units whose Fraction equals the least Fraction of their product; if two units
    // share that least value, both stay.
    if (SmallestUnitOnly)
        sql << "  AND U.Fraction = (SELECT MIN(S.Fraction) FROM ProductUnits S WHERE S.Product = U.Product)";
    sql << "ORDER BY U.BarCode";
    Query1->SQL = sql;
    // A PriceType of 1 or more is used as given; otherwise Pos1_PriceType from the config is used,
    // or 0 when there is no config. Example: PriceType 0 with Pos1_PriceType 2 gives 2.
    Query1->ParamByName("PriceType").setAsInteger(PriceType >= 1 ? PriceType : (DmConfig ? DmConfig->Pos1_PriceType : 0));
    if (!name.isEmpty())
        Query1->ParamByName("Name").setAsString(FullWord->isChecked() ? name : "%" + name + "%");
    if (!barCode.isEmpty())
        Query1->ParamByName("BarCode").setAsString("%" + barCode + "%");
    Query1->Open();
    // When nothing matches, focus stays in the edit so the user can retype at once.
    if (!Query1->IsEmpty())
        SearchGrid->setFocus();
}

void TF_SearchProductUnits::BokClick(QObject*)
{
    // There is nothing to choose before a search or after one that found no rows, so the dialog
    // stays open.
    if (!Query1->Active() || Query1->IsEmpty())
        return;
    ResultBarCode = Query1->FieldByName("BarCode").AsString();
    done(mrOk);
}

void TF_SearchProductUnits::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers)
{
    if (IsEnterKey(Key)) {
        if (Sender == SearchGrid) {
            // Zeroed so the key goes no further once it has been handled.
            Key = 0;
            BokClick(SearchGrid);
        } else if (Sender == InputName || Sender == EdBarcode) {
            Key = 0;
            BSearchClick(Sender);
        }
    } else if (Key == Qt::Key_Escape) {
        Key = 0;
        // Esc cancels from any widget, whereas Enter acts only in the grid and the two edits.
        done(mrCancel);
    }
}

void TF_SearchProductUnits::done(int r)
{
    // QDialog::reject passes 0, so closing the window ends with mrCancel, just as the Cancel
    // button does.
    QDialog::done(r == 0 ? int(mrCancel) : r);
}
