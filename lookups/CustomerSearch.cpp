/*
 * A modal customer search. The user fills any mix of Thai or English name, code, phone, fax,
 * salesman, province and attribute ranges, and BtSearchClick rebuilds QSearch's whole statement
 * from them. Salesman and province come from lookup frames bound to QNull, a one-row cached query
 * that holds their ids. Each show the program asks for resets the sort, reopens the attribute
 * groups and QNull, and may put the last name search back. The sort index is a reference shared
 * with the caller; a column title click sets it and searches again. done returns the current row's
 * code and name, or clears them.
 */
#include "lookups/CustomerSearch.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "lookups/AttrRange.h"
#include "lookups/ListKeys.h"
#include "lookups/SearchList.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// A code-entry frame of the dialog: its edit is filled only through its search
// button, which stays usable, and its id goes into the dummy row.
void SetUpCriterionFrame(TKIdLookup* edit, QToolButton* button, TQuery* ids, const QString& field)
{
    // With the edit disabled, the code can change only through the search button.
    edit->setEnabled(false);
    edit->K_AllowNull = true;
    edit->SetDataSource(ids);
    edit->SetDataField(field);
    button->setEnabled(true);
}

QLineEdit* newEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}
} // namespace

TCustomerSearch::TCustomerSearch(QWidget* parent, int& sortIndex) : QDialog(parent), m_sortIndex(sortIndex)
{
    setWindowTitle(UserText("ค้นหาลูกค้า/สมาชิก", "Search customers and members"));
    Name = new QLabel(UserText("ชื่อลูกค้า (ไทย)", "Customer name (Thai)"), this);
    Label1 = new QLabel(UserText("ชื่อลูกค้า (อังกฤษ)", "Customer name (English)"), this);
    Label2 = new QLabel(UserText("รหัสลูกค้า", "Customer code"), this);
    Label3 = new QLabel(UserText("โทรศัพท์", "Telephone"), this);
    LFax = new QLabel(UserText("แฟกซ์", "Fax"), this);
    CustomerName = newEdit(this, "CustomerName");
    CustomerName->setMaxLength(60);
    CustomerNameEng = newEdit(this, "CustomerNameEng");
    CustomerCode = newEdit(this, "CustomerCode");
    PhoneNo = newEdit(this, "PhoneNo");
    Fax = newEdit(this, "Fax");
    // The filter watches the Thai name edit, so leaving it records the text as the last search.
    CustomerName->installEventFilter(this);

    // One row whose SalesId and ProvinceId columns the salesman and province frames are bound to.
    QNull = new TQuery("DMDATA", {"SELECT 0 AS SalesId, 0 AS ProvinceId FROM NullTable"}, this);
    QNull->Name = "QNull";
    QNull->CachedUpdates = true;
    FaGetSalesman1 = new TFaGetSalesman(this);
    SetUpCriterionFrame(FaGetSalesman1->Salesman, FaGetSalesman1->BtSearchSalesman, QNull, "SalesId");
    FaGetProvince1 = new TFaGetProvince(this);
    SetUpCriterionFrame(FaGetProvince1->Province, FaGetProvince1->BtSearchShipProvince, QNull, "ProvinceId");
    FaSelectCustomerAttr1 = new TFaSelectCustomerAttr(this);
    // The dialog's handlers turn its key preview off and on around the attribute grid.
    FaSelectCustomerAttr1->OnGridEnter = [this](QObject* s) { FaSelectCustomerAttr1DgSelectCusAttrEnter(s); };
    FaSelectCustomerAttr1->OnGridExit = [this](QObject* s) { FaSelectCustomerAttr1DgSelectCusAttrExit(s); };

    BtSearch = new QPushButton(UserText("ค้นหา", "Search"), this);
    Btok = new QPushButton(UserText("เลือก", "Choose"), this);
    BtCancel = new QPushButton(UserText("ไม่เลือก", "Cancel"), this);
    // The buttons take focus only on a click and never become the default, so Enter typed in an
    // edit goes to the dialog's key handling and not to a button.
    for (QPushButton* b : {BtSearch, Btok, BtCancel}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::ClickFocus);
    }

    QSearch = new TQuery("DMDATA", {}, this);
    QSearch->Name = "QSearch";
    ListData = NewSearchList(this, QSearch, "ListData",
                             {{"Code", 90, UserText("รหัส", "Code")},
                              {"Name", 220, UserText("ชื่อลูกค้า (ไทย)", "Customer name (Thai)")},
                              {"SalesName", 140, UserText("พนักงานขาย", "Salesman")},
                              {"Description", 260, UserText("ที่อยู่-จังหวัด", "Address, province")},
                              {"NameEng", 180, UserText("ชื่อลูกค้า (อังกฤษ)", "Customer name (English)")},
                              {"PhoneNO", 110, UserText("โทรศัพท์", "Telephone")},
                              {"FaxNO", 110, UserText("แฟกซ์", "Fax")}});

    auto* edits = new QGridLayout;
    const std::pair<QLabel*, QLineEdit*> rows[] = {
        {Name, CustomerName}, {Label1, CustomerNameEng}, {Label2, CustomerCode}, {Label3, PhoneNo}, {LFax, Fax}};
    int r = 0;
    for (const auto& [label, edit] : rows) {
        edits->addWidget(label, r, 0);
        edits->addWidget(edit, r++, 1);
    }
    edits->addWidget(FaGetSalesman1, r++, 0, 1, 2);
    edits->addWidget(FaGetProvince1, r++, 0, 1, 2);
    auto* top = new QHBoxLayout;
    top->addLayout(edits, 3);
    top->addWidget(FaSelectCustomerAttr1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtSearch);
    buttons->addStretch();
    buttons->addWidget(Btok);
    buttons->addWidget(BtCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(buttons);
    v->addWidget(ListData, 1);
    resize(980, 640);

    KeyPreview = new TKeyPreview(this);
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    KeyPreview->OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
    connect(BtSearch, &QPushButton::clicked, this, [this] { BtSearchClick(BtSearch); });
    connect(Btok, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BtCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    ListData->OnDblClick = [this](QObject*) { done(mrOk); };
    // A click on a column title changes the sort and searches again.
    ListData->OnTitleBtnClick = [this](TField* f) { ListDataTitleClick(f); };
}

void TCustomerSearch::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow(this);
}

bool TCustomerSearch::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the Thai name edit saves its text as DM's last customer search.
    if (watched == CustomerName && event->type() == QEvent::FocusOut)
        CustomerNameExit(CustomerName);
    return QDialog::eventFilter(watched, event);
}

void TCustomerSearch::FormShow(QObject*)
{
    // For English users, only the first five list columns are retitled here; the telephone and fax
    // columns keep their UserText titles.
    if (!UserReadsThai()) {
        FaSelectCustomerAttr1->DgSelectCusAttr->setHorizontalHeaderLabels({"Customer Attribute", "From Code", "To Code"});
        Label2->setText("Customer");
        Label3->setText("Phone");
        Name->setText("ThaiName");
        Label1->setText("EngName");
        FaGetSalesman1->Label1->setText("SalesPerson");
        FaGetProvince1->Label1->setText("Province");
        const char* const titles[] = {"Code", "Thai Name", "Sales", "Address", "Eng Name"};
        for (int i = 0; i < 5; ++i)
            ListData->SetColumnTitle(i, titles[i]);
        BtSearch->setText("Search");
        Btok->setText("Choose");
        BtCancel->setText("Cancel");
    }
    // Every showing starts sorted by code, the first entry of the order list.
    m_sortIndex = 0;
    FaSelectCustomerAttr1->QCusAttrGroup->Close();
    // The attribute groups are reopened so the frame refills its grid from fresh rows.
    FaSelectCustomerAttr1->QCusAttrGroup->Open();
    QNull->Close();
    QNull->Open();
    // QNull is left in edit state so the frames can write the chosen ids into its row.
    QNull->Edit();
    // The list stays empty until the first search.
    QSearch->Close();
    CustomerName->setFocus();
    // DM may be null; the last search comes back only when ShowLastSearch says so, otherwise the
    // name starts empty.
    const bool showLast = DM && DM->ShowLastSearch();
    CustomerName->setText(showLast ? DM->LastCustomerSearch : QString());
}

void TCustomerSearch::CustomerNameExit(QObject*)
{
    if (DM)
        DM->LastCustomerSearch = CustomerName->text();
}

void TCustomerSearch::BtSearchClick(QObject*)
{
    // A search also records the Thai name as the last search, even when the edit never lost the
    // focus.
    CustomerNameExit(this);
    QSearch->Close();
    // With IncludeBlocked, only customers whose Blocked is 'Z' are left out; otherwise only those
    // with 'N' are listed. The inner joins drop customers with no matching province or salesman
    // row.
    QStringList sql = {
        "SELECT C.Code, C.Name, C.NameEng,",
        "  TRIM(COALESCE(C.Address1, '')) || ' ' || TRIM(COALESCE(C.Address2, '')) || ' ' ||"
        " TRIM(COALESCE(C.Address3, '')) || ' ' || COALESCE(P.Description, '') AS Description,",
        "  COALESCE(S.Name, '') || '  ' || COALESCE(S.SurName, '') AS SalesName,",
        "  C.PhoneNo AS PhoneNO, C.FaxNo AS FaxNO",
        "FROM Customer C",
        "INNER JOIN Misc P ON P.Id = C.Province AND UPPER(P.Code) LIKE UPPER(:ProvinceCode)",
        "INNER JOIN Salesman S ON S.Id = C.Salesman AND UPPER(S.Code) LIKE UPPER(:SalesCode)",
        IncludeBlocked ? "WHERE C.Blocked <> 'Z'" : "WHERE C.Blocked = 'N'"};
    // An empty frame gives '%', which matches any code, so province and salesman are always bound.
    QVariantMap values{{"ProvinceCode", FaGetProvince1->Province->text().trimmed() + "%"},
                       {"SalesCode", FaGetSalesman1->Salesman->text().trimmed() + "%"}};
    // A criterion counts when its trimmed text is not empty; typed text is always a value.
    auto criterion = [&](const QString& test, const char* param, const QString& value) {
        sql << "AND " + test;
        values[param] = value;
    };
    // Code is a prefix match ('C1' becomes 'C1%'), while phone, fax and names match anywhere in
    // the text.
    if (const QString t = CustomerCode->text().trimmed(); !t.isEmpty())
        criterion("UPPER(C.Code) LIKE UPPER(:Code)", "Code", t + "%");
    if (const QString t = PhoneNo->text().trimmed(); !t.isEmpty())
        criterion("UPPER(COALESCE(C.PhoneNo, '')) LIKE UPPER(:Phone)", "Phone", "%" + t + "%");
    if (const QString t = Fax->text().trimmed(); !t.isEmpty())
        criterion("UPPER(COALESCE(C.FaxNo, '')) LIKE UPPER(:Fax)", "Fax", "%" + t + "%");
    if (const QString t = CustomerName->text().trimmed(); !t.isEmpty())
        criterion("UPPER(COALESCE(C.Name, '')) LIKE UPPER(:Name)", "Name", "%" + t + "%");
    if (!CustomerNameEng->text().trimmed().isEmpty()) // as typed, blanks included
        criterion("UPPER(COALESCE(C.NameEng, '')) LIKE UPPER(:NameEng)", "NameEng", "%" + CustomerNameEng->text() + "%");
    if (LeavesBranchesOut())
        sql << "AND C.StoreCode IS NULL";
    // Parameter names start with the default AttrRange prefix, so they do not collide with Code,
    // Phone or the other names above.
    const TBoundCondition attributes =
        AttrRangeCondition(AttrRangesOf(*FaSelectCustomerAttr1->QCusAttrGroup), "CustomerAttribute", "Customer", "C.Id");
    if (!attributes.IsEmpty())
        sql << "AND " + attributes.Sql;
    static const char* const orders[] = {"ORDER BY C.Code", "ORDER BY C.Name", "ORDER BY S.SurName",
                                         "ORDER BY P.Description"};
    // The index is a list column number: 0 and 1 sort by code and name, 2 by the salesman's
    // surname, 3 by province. Any other index leaves the order to the database.
    if (m_sortIndex >= 0 && m_sortIndex < 4)
        sql << orders[m_sortIndex];
    QSearch->SQL = sql;
    // The text values are bound as strings; the attribute parameters are bound separately, since
    // their Len parameters are integers.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QSearch->ParamByName(it.key()).setAsString(it.value().toString());
    attributes.BindTo(*QSearch);
    QSearch->Open();
    if (!QSearch->IsEmpty())
        ListData->setFocus();
}

void TCustomerSearch::ListDataTitleClick(TField* Field)
{
    if (!Field)
        return;
    // The last column whose field name matches wins; a title with no match leaves the sort as it
    // was.
    for (int i = 0; i < ListData->Columns.size(); ++i)
        if (ListData->Columns[i].FieldName.compare(Field->FieldName, Qt::CaseInsensitive) == 0)
            m_sortIndex = i;
    // The new sort takes effect through a fresh search with the same criteria.
    BtSearchClick(this);
}

void TCustomerSearch::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    ChooseOrSearchOnEnter(this, ListData, Key, [this] { BtSearchClick(this); });
}

void TCustomerSearch::FormKeyPress(QObject*, QChar& Key)
{
    // A carriage-return character is dropped, so no edit receives Enter as typed text.
    if (Key == QChar('\r'))
        Key = QChar();
}

void TCustomerSearch::FaSelectCustomerAttr1DgSelectCusAttrEnter(QObject* Sender)
{
    // The grid's own Enter moves between its cells.
    KeyPreview->Enabled = false;
    // After switching the preview off, the frame's own enter handling still runs.
    FaSelectCustomerAttr1->DgSelectCusAttrEnter(Sender);
}

void TCustomerSearch::FaSelectCustomerAttr1DgSelectCusAttrExit(QObject* Sender)
{
    // The dialog's Enter handling returns once the focus leaves the attribute grid.
    KeyPreview->Enabled = true;
    FaSelectCustomerAttr1->DgSelectCusAttrExit(Sender);
}

void TCustomerSearch::done(int r)
{
    // A code and name are returned only for OK on a list that has rows; any other end clears both.
    if (r == mrOk && QSearch->Active() && !QSearch->IsEmpty()) {
        ResultCode = QSearch->FieldByName("Code").AsString();
        ResultName = QSearch->FieldByName("Name").AsString();
    } else {
        ResultCode.clear();
        ResultName.clear();
    }
    // Both queries are closed, so the next showing starts from an empty list.
    QSearch->Close();
    QNull->Close();
    // A plain reject (0) is reported as mrCancel.
    QDialog::done(r == 0 ? int(mrCancel) : r);
}
