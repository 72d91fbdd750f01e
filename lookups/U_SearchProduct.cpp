/*
 * Product code picker: the user types part of a code or a name and may fill attribute ranges in
 * the embedded attribute frame; BtSearchClick rebuilds Query1's statement from all of these on
 * each search. OK or a double click copies the current row's code into ResultCode. The file-level
 * SortIndex chooses ordering by code or by name; a title click sets it and searches again, and
 * each show resets it to code. While the attribute grid has focus the key preview is switched off,
 * so Enter stays inside that grid.
 */
#include "lookups/U_SearchProduct.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "lookups/AttrRange.h"
#include "lookups/ListKeys.h"
#include "lookups/SearchList.h"
#include "platform/ui/CharCase.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TF_SearchProduct* F_SearchProduct = nullptr;

namespace {
// The order of the next search, shared by the unit's dialogs: 0 code, 1 name.
int SortIndex = 0;
} // namespace

TF_SearchProduct::TF_SearchProduct(QWidget* parent) : QDialog(parent)
{
    setObjectName("F_SearchProduct");
    setWindowTitle(UserText("ค้นหา สินค้า", "Search products"));
    Label1 = new QLabel(UserText("ชื่อสินค้า", "Product name"), this);
    ProductName = new QLineEdit(this);
    ProductName->setObjectName("ProductName");
    ProductName->setMaxLength(60);
    Label2 = new QLabel(UserText("รหัสสินค้า", "Product code"), this);
    ProductCode = new QLineEdit(this);
    ProductCode->setObjectName("ProductCode");
    // The search compares with UPPER anyway, so the upper-case edit only changes what is shown.
    SetCharCaseUpper(ProductCode);
    SearchMethod = new QComboBox(this);
    SearchMethod->setObjectName("SearchMethod");
    SearchMethod->addItems({UserText("ขึ้นต้นด้วย", "Starts with"), UserText("ประกอบด้วย", "Contains")});
    GroupBox1 = new QGroupBox(UserText("คุณสมบัติสินค้า", "Product attributes"), this);
    FaSelectProdAttr1 = new TFaSelectProdAttr(GroupBox1);
    FaSelectProdAttr1->setObjectName("FaSelectProdAttr1");
    (new QVBoxLayout(GroupBox1))->addWidget(FaSelectProdAttr1);
    BtSearch = new QPushButton(UserText("ค้นหา", "Search"), this);
    // The search button takes focus only from a mouse click, never from Tab.
    BtSearch->setFocusPolicy(Qt::ClickFocus);
    BtOK = new QPushButton(UserText("เลือก", "Choose"), this);
    BtCancel = new QPushButton(UserText("ไม่เลือก", "Cancel"), this);
    // No button becomes the dialog's default, so Enter presses none of them and is left to
    // FormKeyDown.
    for (QPushButton* b : {BtSearch, BtOK, BtCancel})
        b->setAutoDefault(false);
    Query1 = new TQuery(this);
    Query1->Name = "Query1";
    Query1->DatabaseName = "DMDATA";
    ListData = NewSearchList(this, Query1, "ListData",
                             {{"Code", 150, UserText("รหัส", "Code")},
                              {"ThaiName", 400, UserText("ชื่อสินค้า", "Product name")}});

    auto* edits = new QGridLayout;
    edits->addWidget(Label1, 0, 0);
    edits->addWidget(ProductName, 0, 1);
    edits->addWidget(SearchMethod, 0, 2);
    edits->addWidget(Label2, 1, 0);
    edits->addWidget(ProductCode, 1, 1);
    edits->addWidget(BtSearch, 1, 2);
    auto* top = new QHBoxLayout;
    top->addLayout(edits, 1);
    top->addWidget(GroupBox1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BtOK);
    bottom->addWidget(BtCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(ListData, 1);
    v->addLayout(bottom);
    resize(760, 520);

    KeyPreview = new TKeyPreview(this);
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    // FormKeyPress blanks each carriage return it sees.
    KeyPreview->OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
    connect(BtSearch, &QPushButton::clicked, this, [this] { BtSearchClick(BtSearch); });
    connect(BtOK, &QPushButton::clicked, this, [this] { BtOKClick(BtOK); });
    connect(BtCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    ListData->OnDblClick = [this](QObject* s) { BtOKClick(s); };
    ListData->OnTitleBtnClick = [this](TField* f) { ListDataTitleClick(f); };
    FaSelectProdAttr1->OnGridEnter = [this](QObject* s) { FaSelectProdAttr1DgSelectProdAttrEnter(s); };
    FaSelectProdAttr1->OnGridExit = [this](QObject* s) { FaSelectProdAttr1DgSelectProdAttrExit(s); };
}

void TF_SearchProduct::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow(this);
}

void TF_SearchProduct::FormShow(QObject*)
{
    // The attribute group rows are read again on every show.
    FaSelectProdAttr1->QProdAttrGroup->Close();
    FaSelectProdAttr1->QProdAttrGroup->Open();
    // Each show starts with the code order and the "Contains" name match.
    SortIndex = 0;
    SearchMethod->setCurrentIndex(1);
    ResultCode.clear();
    ProductCode->clear();
    // The name is prefilled with the last searched name only when DM exists and ShowLastSearch
    // allows it.
    const bool offer = DM && DM->ShowLastSearch();
    ProductName->setText(offer ? DM->LastProductSearch : QString());
    ProductName->setFocus();
}

void TF_SearchProduct::BtSearchClick(QObject*)
{
    const QString code = ProductCode->text().trimmed();
    const QString name = ProductName->text().trimmed();
    // With both fields empty, only the message shows; the previous list stays as it was.
    if (code.isEmpty() && name.isEmpty()) {
        Modal::ShowMessage(UserText("กรุณาป้อนรหัส หรือ ชื่อบางส่วน เพื่อค้นหา", "Type a code or part of a name to search"));
        return;
    }
    // The name is kept as typed, untrimmed, for the next show.
    if (DM)
        DM->LastProductSearch = ProductName->text();
    Query1->Close();
    // A NULL Blocked counts as not blocked, and products of type 'P' are never listed.
    QStringList sql{"SELECT P.Id, P.Code, P.ThaiName FROM Product P",
                    "WHERE UPPER(P.Code) LIKE UPPER(:GetCode) AND UPPER(COALESCE(P.ThaiName, '')) LIKE UPPER(:GetName)",
                    "  AND COALESCE(P.Blocked, 'N') <> 'Y' AND P.ProductType <> 'P'"};
    // Built from the ranges filled in the frame; when none is filled, the condition is empty and
    // adds no line.
    const TBoundCondition attrs =
        AttrRangeCondition(AttrRangesOf(*FaSelectProdAttr1->QProdAttrGroup), "ProductAttribute", "Product", "P.Id");
    if (!attrs.IsEmpty())
        sql << "  AND " + attrs.Sql;
    // Last, on a line of its own.
    sql << (SortIndex == 0 ? "ORDER BY P.Code" : "ORDER BY P.ThaiName");
    Query1->SQL = sql;
    // The code always matches as a prefix; the name matches as a prefix with "Starts with" (index
    // 0) and anywhere with "Contains": "bolt" becomes "%bolt%".
    Query1->ParamByName("GetCode").setAsString(code + "%");
    Query1->ParamByName("GetName").setAsString(SearchMethod->currentIndex() == 0 ? name + "%" : "%" + name + "%");
    // The attribute parameters are bound after the statement text is assigned, along with the
    // others.
    attrs.BindTo(*Query1);
    Query1->Open();
    // Focus moves to the list only when rows were found.
    if (!Query1->IsEmpty())
        ListData->setFocus();
}

void TF_SearchProduct::BtOKClick(QObject*)
{
    // With no list or an empty list, OK does nothing and the dialog stays open.
    if (!Query1->Active() || Query1->IsEmpty())
        return;
    ResultCode = Query1->FieldByName("Code").AsString();
    done(mrOk);
}

void TF_SearchProduct::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    ChooseOrSearchOnEnter(this, ListData, Key, [this] { BtSearchClick(this); }, [this] { BtOKClick(ListData); });
}

void TF_SearchProduct::FormKeyPress(QObject*, QChar& Key)
{
    if (Key == QChar('\r'))
        Key = QChar();
}

void TF_SearchProduct::ListDataTitleClick(TField* Field)
{
    // The Code column sorts by code; any other column, or a click without a field, sorts by name.
    // The search then runs again and shows its message when both fields are empty.
    SortIndex = Field && Field->FieldName.compare("Code", Qt::CaseInsensitive) == 0 ? 0 : 1;
    BtSearchClick(ListData);
}

void TF_SearchProduct::FaSelectProdAttr1DgSelectProdAttrEnter(QObject* Sender)
{
    // Enter in the attribute grid moves between its cells, not to a search.
    KeyPreview->Enabled = false;
    FaSelectProdAttr1->DgSelectProdAttrEnter(Sender);
}

void TF_SearchProduct::FaSelectProdAttr1DgSelectProdAttrExit(QObject* Sender)
{
    // Switched back on when leaving the grid, so Enter again searches or chooses.
    KeyPreview->Enabled = true;
    FaSelectProdAttr1->DgSelectProdAttrExit(Sender);
}
