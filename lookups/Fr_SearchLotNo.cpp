/*
 * Lets the user pick a lot. The dialog lists LotNo rows whose code and description start with the
 * typed text, optionally narrowed by an expiry-date comparison, and sorts them by the column whose
 * title was clicked last. PrepareSearch rewrites the date and order lines of QSearch and sets its
 * parameters before each open, and done copies the current row into ResultLotId and ResultLotCode.
 * The search button and Enter both go through BSearchOnClick, which the sale-line descendant
 * rebinds to a search that also limits the lots to one product.
 */
#include "lookups/Fr_SearchLotNo.h"
#include "platform/text/UserText.h"
#include "lookups/ListKeys.h"
#include "lookups/SearchList.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

// Starts in code order. Every FormShow resets it to 1, and title clicks change it for the next
// search.
quint8 LotSortIndex = 1;
TFrSearchLotNo* FrSearchLotNo = nullptr;
TFrSearchLotNoIV* FrSearchLotNoIV = nullptr;

TFrSearchLotNo::TFrSearchLotNo(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrSearchLotNo");
    setWindowTitle(UserText("ค้นหา Lot No.", "Search lot numbers"));
    Label1 = new QLabel(UserText("หมายเลข Lot", "Lot number"), this);
    Code = new QLineEdit(this);
    Code->setObjectName("Code");
    Label2 = new QLabel(UserText("รายละเอียด", "Description"), this);
    Description = new QLineEdit(this);
    Description->setObjectName("Description");
    Label3 = new QLabel(UserText("วันที่หมดอายุ", "Expiry date"), this);
    DateCondition = new QComboBox(this);
    DateCondition->setObjectName("DateCondition");
    // Index 3, the dash, means no date condition; indexes 0 to 2 supply the comparison operator
    // written into the statement.
    DateCondition->addItems({"<=", "=", ">=", "-"});
    ExpiredDate = new TDBDateEdit(this);
    ExpiredDate->setObjectName("ExpiredDate");
    BSearch = new QPushButton(UserText("ค้นหา", "Search"), this);
    BSearch->setFocusPolicy(Qt::ClickFocus);
    BtSelect = new QPushButton(UserText("เลือก", "Choose"), this);
    BtCancel = new QPushButton(UserText("ไม่เลือก", "Cancel"), this);
    for (QPushButton* b : {BSearch, BtSelect, BtCancel})
        b->setAutoDefault(false);

    QSearch = new TQuery(this);
    QSearch->Name = "QSearch";
    QSearch->DatabaseName = "DMDATA";
    QSearch->SQL = {"SELECT Id, Code, Description, ExpiredDate, HasExpired",
                    "FROM LotNo",
                    "WHERE (UPPER(Code) LIKE UPPER(:GetCode)) AND ",
                    "/* expiry-date condition */",
                    "(UPPER(COALESCE(Description, '')) LIKE UPPER(:GetDesc))",
                    "ORDER BY Code"};
    DgSearch = NewSearchList(this, QSearch, "DgSearch",
                             {{"Code", 90, UserText("หมายเลข Lot", "Lot number")},
                              {"Description", 301, UserText("รายละเอียด", "Description")},
                              {"ExpiredDate", 90, UserText("วันที่หมดอายุ", "Expiry date")}});

    auto* edits = new QGridLayout;
    edits->addWidget(Label1, 0, 0);
    edits->addWidget(Code, 0, 1, 1, 2);
    edits->addWidget(Label2, 1, 0);
    edits->addWidget(Description, 1, 1, 1, 2);
    edits->addWidget(Label3, 2, 0);
    edits->addWidget(DateCondition, 2, 1);
    edits->addWidget(ExpiredDate, 2, 2);
    edits->addWidget(BSearch, 2, 3);
    edits->setColumnStretch(2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BtSelect);
    bottom->addWidget(BtCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(edits);
    v->addWidget(DgSearch, 1);
    v->addLayout(bottom);
    resize(540, 420);

    // Key presses anywhere in the dialog reach FormKeyDown first.
    KeyPreview = new TKeyPreview(this);
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    // The button and Enter call through BSearchOnClick when pressed, so a binding made later by a
    // descendant's constructor takes effect; BSearchClick itself is not virtual.
    BSearchOnClick = [this](QObject* s) { BSearchClick(s); };
    connect(BSearch, &QPushButton::clicked, this, [this] { BSearchOnClick(BSearch); });
    connect(BtSelect, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BtCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(DateCondition, &QComboBox::currentIndexChanged, this, [this] { DateConditionChange(DateCondition); });
    DgSearch->OnDblClick = [this](QObject*) { done(mrOk); };
    DgSearch->OnTitleBtnClick = [this](TField* f) { DgSearchTitleClick(f); };
}

// FormShow runs only for shows the program makes, not for those the window system sends, such as
// restoring a minimised window.
void TFrSearchLotNo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow(this);
}

// Each show starts over: no date condition, the date edit disabled, empty texts and code order.
void TFrSearchLotNo::FormShow(QObject*)
{
    DateCondition->setCurrentIndex(3);
    ExpiredDate->setEnabled(false);
    Code->clear();
    Description->clear();
    LotSortIndex = 1;
    Code->setFocus();
}

// The date edit can be used only while a comparison is chosen.
void TFrSearchLotNo::DateConditionChange(QObject*)
{
    ExpiredDate->setEnabled(DateCondition->currentIndex() < 3);
}

// Returns false only when a date condition is chosen and the date edit refuses its text; QSearch
// is then left untouched. Otherwise the statement is closed and rewritten.
bool TFrSearchLotNo::PrepareSearch()
{
    const bool dated = DateCondition->currentIndex() < 3;
    // The condition needs a date; an empty edit takes today's, a wrong one is refused.
    if (dated && !ExpiredDate->Date().isValid() && !ExpiredDate->DoExit())
        return false;
    QSearch->Close();
    // With <= chosen, the line reads ((ExpiredDate <= :GetExpired) OR (HasExpired = 'N')) AND, so
    // lots marked N pass whatever their date.
    QSearch->SQL[DateLine] =
        dated ? QString("((ExpiredDate %1 :GetExpired) OR (HasExpired = 'N')) AND ").arg(DateCondition->currentText())
              : QString();
    static const char* const orders[] = {"ORDER BY Code", "ORDER BY Description", "ORDER BY ExpiredDate"};
    // LotSortIndex 1 to 3 picks code, description or expiry order; any other value falls back to
    // code order.
    QSearch->SQL[OrderLine] = orders[LotSortIndex >= 1 && LotSortIndex <= 3 ? LotSortIndex - 1 : 0];
    // Both texts match as prefixes, with case ignored through UPPER on both sides: ab finds AB01
    // and ab-2. Through COALESCE, an empty description text also lists lots that have no
    // description.
    QSearch->ParamByName("GetCode").setAsString(Code->text() + "%");
    QSearch->ParamByName("GetDesc").setAsString(Description->text() + "%");
    if (dated)
        QSearch->ParamByName("GetExpired").setAsDateTime(QDateTime(ExpiredDate->Date(), QTime(0, 0)));
    return true;
}

void TFrSearchLotNo::BSearchClick(QObject*)
{
    if (!PrepareSearch())
        return;
    QSearch->Open();
    DgSearch->setFocus();
}

// Enter handling is left to ChooseOrSearchOnEnter, which gets the grid and the current search
// binding.
void TFrSearchLotNo::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    ChooseOrSearchOnEnter(this, DgSearch, Key, [this] { BSearchOnClick(this); });
}

// Only records the order, and the list is sorted anew at the next search. A null field or any
// other column leaves the order as it was.
void TFrSearchLotNo::DgSearchTitleClick(TField* Field)
{
    const QString name = Field ? Field->FieldName.toUpper() : QString();
    if (name == "CODE")
        LotSortIndex = 1;
    else if (name == "DESCRIPTION")
        LotSortIndex = 2;
    else if (name == "EXPIREDDATE")
        LotSortIndex = 3;
}

// On OK with a listed row, the row's Id and Code become the result. Otherwise only the code is
// cleared and ResultLotId keeps its earlier value. QSearch is closed on every exit.
void TFrSearchLotNo::done(int r)
{
    if (r == mrOk && QSearch->Active() && !QSearch->IsEmpty()) {
        ResultLotId = QSearch->FieldByName("Id").AsInteger();
        ResultLotCode = QSearch->FieldByName("Code").AsString();
    } else {
        ResultLotCode.clear();
    }
    QSearch->Close();
    // A result of 0, as from reject or from closing the window, is reported as mrCancel.
    QDialog::done(r == 0 ? int(mrCancel) : r);
}

TFrSearchLotNoIV::TFrSearchLotNoIV(QWidget* parent) : TFrSearchLotNo(parent)
{
    setObjectName("FrSearchLotNoIV");
    setWindowTitle(UserText("ค้นหารหัส Lot สำหรับขาย", "Search lots for sale"));
    // Replaces FilterLine once. PrepareSearch never rewrites that line, so the product condition
    // holds for every search of this dialog.
    QSearch->SQL[FilterLine] = "(UPPER(COALESCE(Description, '')) LIKE UPPER(:GetDesc))"
                               " AND Id IN (SELECT M.LotNo FROM MrDt M WHERE M.Product = :getproduct"
                               " UNION SELECT F.LotNo FROM MFGFinishDt F WHERE F.Product = :getproduct)";
    // Rebinds the button and Enter to this class's BSearchClick, which also sets the product
    // parameter.
    BSearchOnClick = [this](QObject* s) { BSearchClick(s); };
}

void TFrSearchLotNoIV::BSearchClick(QObject*)
{
    if (!PrepareSearch())
        return;
    // Set after PrepareSearch has closed and rewritten the statement.
    QSearch->ParamByName("getproduct").setAsInteger(ProductId);
    QSearch->Open();
    DgSearch->setFocus();
}
