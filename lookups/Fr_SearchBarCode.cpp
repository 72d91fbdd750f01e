/*
 * Finds product units by a bar code prefix and the product name, and returns the chosen row's bar
 * code in ResultBarCode. QSearch holds a fixed statement, padded so that three lines sit at
 * BarCodeLine, FilterLine and OrderLine. Each search rewrites those lines from the public filter
 * flags and the shared SortIndex, binds the typed text and the server year, and reopens the query.
 * FormShow clears the entries and takes the match method and the last name searched from DM when
 * DM is there. OK, double-click and Cancel all end in done, which settles the result.
 */
#include "lookups/Fr_SearchBarCode.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "lookups/ListKeys.h"
#include "lookups/ProductSearchStatement.h"
#include "lookups/SearchList.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

TFrSearchBarCode* FrSearchBarCode = nullptr;

namespace {
// The order of the searches, shared by the unit's dialogs for the whole run:
// 0 bar code, 1 product code, 2 name.
int SortIndex = 0;
} // namespace

TFrSearchBarCode::TFrSearchBarCode(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrSearchBarCode");
    setWindowTitle(UserText("ค้นหา Barcode สินค้า", "Search product bar codes"));
    setMinimumWidth(700);
    Label1 = new QLabel(UserText("ชื่อสินค้า", "Product name"), this);
    Name = new QLineEdit(this);
    Name->setObjectName("Name");
    Name->setMaxLength(60);
    Label2 = new QLabel("Barcode", this);
    Code = new QLineEdit(this);
    Code->setObjectName("Code");
    Code->setMaxLength(60);
    SearchMethod = new QComboBox(this);
    SearchMethod->setObjectName("SearchMethod");
    SearchMethod->addItems({UserText("ขึ้นต้นด้วย", "Starts with"), UserText("ประกอบด้วย", "Contains")});
    BtSearch = new QPushButton(UserText("ค้นหา", "Search"), this);
    BtSearch->setFocusPolicy(Qt::ClickFocus);
    BtOk = new QPushButton(UserText("เลือก", "Choose"), this);
    BtCancel = new QPushButton(UserText("ไม่เลือก", "Cancel"), this);
    for (QPushButton* b : {BtSearch, BtOk, BtCancel})
        b->setAutoDefault(false);

    // The bar code, filter and order lines sit at fixed indexes.
    QStringList sql{
        "SELECT U.Id, U.BarCode, U.Product, U.UnitName, P.Code, P.ThaiName,",
        "  COALESCE(" + HundredthsText("OH.N") + ", '') || '  ' || COALESCE((SELECT MIN(FU.UnitName) FROM ProductUnits FU",
        "    WHERE FU.Product = U.Product AND FU.Fraction = (SELECT MIN(F2.Fraction) FROM ProductUnits F2",
        "    WHERE F2.Product = U.Product)), '') AS OnHand,",
        "  " + HundredthsText("B.N") + " || ' ' || COALESCE(" + SmallUnitName("U.Product") + ", '') AS Backorder",
        "FROM ProductUnits U",
        "INNER JOIN Product P ON P.Id = U.Product",
        "LEFT JOIN (SELECT H.product AS Product, CAST(ROUND(SUM(H.quantity) * 100) AS BIGINT) AS N FROM productonhand H",
        "  WHERE H.balanceyear = :GetYear GROUP BY H.product) OH ON OH.Product = U.Product",
        "LEFT JOIN (" + BackOrderTable() + ") B ON B.Product = U.Product",
        "WHERE UPPER(U.BarCode) LIKE UPPER(:GetCode) AND UPPER(COALESCE(P.ThaiName, '')) LIKE UPPER(:GetName)"};
    // The statement has 11 lines, indexes 0 to 10. Padding with empty lines up to 31 makes the
    // next three appended lines indexes 31, 32 and 33, which match BarCodeLine, FilterLine and
    // OrderLine. OH sums the year's on-hand quantity per product as a whole number of hundredths,
    // so 12.34 becomes 1234.
    while (sql.size() < BarCodeLine)
        sql << "";
    sql << "" << "" << "ORDER BY U.BarCode" << "/* Don't Move SQL Lines */"
        << QString::fromUtf8("/* SQL [31] ห้ามย้ายบรรทัด */");
    QSearch = new TQuery(this);
    QSearch->Name = "QSearch";
    QSearch->DatabaseName = "DMDATA";
    QSearch->SQL = sql;
    DgSearch = NewSearchList(this, QSearch, "DgSearch",
                             {{"BarCode", 140, UserText("รหัส", "Code")},
                              {"Code", 120, UserText("รหัสสินค้า", "Product code")},
                              {"ThaiName", 300, UserText("ชื่อสินค้า", "Product name")},
                              {"UnitName", 80, UserText("หน่วยนับ", "Unit")}});
    // OnHand "คงเหลือ" and Backorder "ค้างส่ง" are in the statement but not shown.

    auto* edits = new QGridLayout;
    edits->addWidget(Label1, 0, 0);
    edits->addWidget(Name, 0, 1);
    edits->addWidget(SearchMethod, 0, 2);
    edits->addWidget(Label2, 1, 0);
    edits->addWidget(Code, 1, 1);
    edits->addWidget(BtSearch, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BtOk);
    bottom->addWidget(BtCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(edits);
    v->addWidget(DgSearch, 1);
    v->addLayout(bottom);
    resize(760, 480);

    KeyPreview = new TKeyPreview(this);
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    connect(BtSearch, &QPushButton::clicked, this, [this] { BtSearchClick(BtSearch); });
    connect(BtOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BtCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    DgSearch->OnDblClick = [this](QObject*) { done(mrOk); };
    DgSearch->OnTitleBtnClick = [this](TField* f) { DgSearchTitleClick(f); };
}

void TFrSearchBarCode::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow(this);
}

void TFrSearchBarCode::FormShow(QObject*)
{
    Code->clear();
    Name->clear();
    // A configured method outside 0 and 1 is clamped, so 5 picks Contains; without DM or an open
    // config the method is Starts with.
    const int method = DM && DM->QConfig->Active() ? DM->QConfig->FieldByName("SearchProductMethod").AsInteger() : 0;
    SearchMethod->setCurrentIndex(std::clamp(method, 0, 1));
    QSearch->Close();
    if (DM && DM->ShowLastSearch())
        Name->setText(DM->LastProductSearch);
    Name->setFocus();
}

void TFrSearchBarCode::BtSearchClick(QObject*)
{
    // The name is saved before searching, so it is kept even when the search finds nothing.
    if (DM)
        DM->LastProductSearch = Name->text();
    QSearch->Close();
    // Units without a bar code never appear; blocked products are left out unless IncludeBlocked
    // is set.
    QSearch->SQL[BarCodeLine] = QString("  AND U.BarCode IS NOT NULL AND U.BarCode <> ''")
                                + (IncludeBlocked ? "" : " AND COALESCE(P.Blocked, 'N') <> 'Y'");
    QStringList filters;
    if (VendorId > 0)
        filters << "AND P.Id IN (SELECT V.Product FROM ProductVendorOther V WHERE V.Vendor = :GetVendor)";
    if (ActiveBuyingOnly)
        filters << "AND P.BuyingCode = 'Active'";
    if (SmallestUnitOnly)
        filters << "AND U.Fraction = (SELECT MIN(S2.Fraction) FROM ProductUnits S2 WHERE S2.Product = U.Product)";
    if (PurchasableOnly)
        filters << "AND (P.ItemClassify = 'PM' OR U.PurcPriceBaht > 0 OR U.PurcPriceKip > 0 OR U.PurcPriceUsd > 0)";
    // Each filter begins with AND and follows the WHERE clause. With no filters the line is
    // emptied, so an earlier search's filters do not stay. For example, VendorId 7 together with
    // SmallestUnitOnly gives two clauses joined by a space.
    QSearch->SQL[FilterLine] = filters.isEmpty() ? QString() : "  " + filters.join(' ');
    static const char* const orders[] = {"ORDER BY U.BarCode", "ORDER BY P.Code", "ORDER BY P.ThaiName"};
    // SortIndex 0, 1 and 2 pick bar code, product code and name order; the clamp keeps any other
    // value in range.
    QSearch->SQL[OrderLine] = orders[std::clamp(SortIndex, 0, 2)];
    // The bar code always matches as a prefix: "885" becomes "885%", and an empty entry becomes
    // "%", which matches every unit. With Contains, the name "RICE" becomes "%RICE%".
    QSearch->ParamByName("GetCode").setAsString(Code->text().trimmed() + "%");
    const QString name = Name->text().trimmed() + "%";
    QSearch->ParamByName("GetName").setAsString(SearchMethod->currentIndex() == 1 ? "%" + name : name);
    // The on-hand join reads the balance year of the server's date; without DM the year is 0.
    QSearch->ParamByName("GetYear").setAsInteger(DM ? DM->ServerTime().date().year() : 0);
    // GetVendor is bound only when its filter line was written, since the parameter exists only
    // then.
    if (VendorId > 0)
        QSearch->ParamByName("GetVendor").setAsInteger(VendorId);
    QSearch->Open();
    if (!QSearch->IsEmpty())
        DgSearch->setFocus();
}

void TFrSearchBarCode::DgSearchTitleClick(TField* Field)
{
    const QString name = Field ? Field->FieldName.toUpper() : QString();
    // A title other than these three leaves SortIndex unchanged, yet the search still runs again.
    if (name == "BARCODE")
        SortIndex = 0;
    else if (name == "CODE")
        SortIndex = 1;
    else if (name == "THAINAME")
        SortIndex = 2;
    BtSearchClick(DgSearch);
}

void TFrSearchBarCode::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    ChooseOrSearchOnEnter(this, DgSearch, Key, [this] { BtSearchClick(this); });
}

void TFrSearchBarCode::done(int r)
{
    // The bar code of the current row is kept only on OK with rows. Otherwise it is emptied and
    // the result becomes Cancel, so Choose on an empty list returns Cancel with no bar code.
    if (r == mrOk && QSearch->Active() && !QSearch->IsEmpty()) {
        ResultBarCode = QSearch->FieldByName("BarCode").AsString();
    } else {
        ResultBarCode.clear();
        r = mrCancel;
    }
    QDialog::done(r);
}
