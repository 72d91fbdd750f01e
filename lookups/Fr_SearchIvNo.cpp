/*
 * Builds and prepares the shared document-search dialog. The constructor adds a kind combo, a
 * customer frame and reference-number edits to the base's header panel and lays them out in a
 * grid. FormShow then resets a one-row scratch query that the customer frame writes into, and
 * fixes or frees the customer according to CustomerId. It also reloads the kinds from the Misc
 * sub-types used by IV numbers this year. Descendants give QSearch its statement; here it only
 * gets its database and a display format for Total.
 */
#include "lookups/Fr_SearchIvNo.h"
#include "platform/text/UserText.h"
#include "platform/db/TDatabase.h"

#include <QGridLayout>

namespace {
// Gives a label English text in an 8-point font and keeps the rest of its font.
void smallEnglish(QLabel* label, const char* text)
{
    label->setText(text);
    QFont f = label->font();
    f.setPointSize(8);
    label->setFont(f);
}

QLabel* newLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLineEdit* newEdit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}
} // namespace

TFrSearchIvNo::TFrSearchIvNo(QWidget* parent) : TFrSearch(parent)
{
    setWindowTitle(UserText("ค้นหาเลขที่ใบขายเชื่อ", "Search credit sale numbers"));
    resize(860, 500);
    Label3->setText(UserText("เลขที่", "No."));
    Label1 = newLabel(UserText("ประเภท", "Kind"), "Label1", PanelHeader);
    GetType = new QComboBox(PanelHeader);
    GetType->setObjectName("GetType");
    GetType->setMaxVisibleItems(10);
    FaGetCustomer1 = new TFaGetCustomer(PanelHeader);
    FaGetCustomer1->setObjectName("FaGetCustomer1");
    Label6 = newLabel(UserText("เลขที่ใบแจ้งรับ", "Job no."), "Label6", PanelHeader);
    RefJobNo = newEdit("RefJobNo", PanelHeader);
    Label2 = newLabel(UserText("เลขที่ใบเสนอราคา", "Quotation no."), "Label2", PanelHeader);
    QuoNo = newEdit("QuoNo", PanelHeader);
    Label4 = newLabel(UserText("เลขที่ใบสั่งขาย", "Sales order no."), "Label4", PanelHeader);
    SoNo = newEdit("SoNo", PanelHeader);
    BtQuo = new QPushButton("...", PanelHeader);
    BtQuo->setObjectName("BtQuo");
    BtSoNo = new QPushButton("...", PanelHeader);
    BtSoNo->setObjectName("BtSoNo");
    // Both reference buttons start hidden, and turning off auto-default keeps them from becoming
    // the dialog's default button for Enter.
    for (QPushButton* b : {BtQuo, BtSoNo}) {
        b->setAutoDefault(false);
        b->hide();
    }

    // The header panel holds more than the base's one row.
    delete PanelHeader->layout();
    // Row 0 holds the number, the kind and the three buttons, and row 1 holds the customer frame
    // across all seven columns. Rows 2 and 3 hold the job, quotation and sales order numbers, and
    // columns 1 and 3 take the spare width.
    auto* g = new QGridLayout(PanelHeader);
    g->addWidget(Label3, 0, 0);
    g->addWidget(Code, 0, 1);
    g->addWidget(Label1, 0, 2);
    g->addWidget(GetType, 0, 3);
    g->addWidget(BtSearch, 0, 4);
    g->addWidget(BtOk, 0, 5);
    g->addWidget(BtCancel, 0, 6);
    g->addWidget(FaGetCustomer1, 1, 0, 1, 7);
    g->addWidget(Label6, 2, 0);
    g->addWidget(RefJobNo, 2, 1);
    g->addWidget(Label2, 2, 2);
    g->addWidget(QuoNo, 2, 3);
    g->addWidget(BtQuo, 2, 4);
    g->addWidget(Label4, 3, 2);
    g->addWidget(SoNo, 3, 3);
    g->addWidget(BtSoNo, 3, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // QNull's single row supplies the Customer field that the frame's edit is bound to. The edit
    // may be left empty, and the row's updates are handed to UNull.
    QNull = new TQuery("DMDATA", {"Select 0 Customer From NullTable"}, this);
    QNull->Name = "QNull";
    QNull->CachedUpdates = true;
    QNull->UpdateObject = &UNull;
    FaGetCustomer1->Customer->SetDataSource(QNull);
    FaGetCustomer1->Customer->K_AllowNull = true;
    // Key presses in the customer edit pass through this form to the frame's own CustomerKeyDown.
    FaGetCustomer1->Customer->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) {
        FaGetCustomer1CustomerKeyDown(s, k, m);
    };

    // Sub-types of a document code in use this year, each a Misc row of group SubType.
    QGetSubtype = new TQuery(
        "DMDATA",
        {"SELECT M.Id, M.Code, M.Description FROM Misc M",
         "WHERE M.GroupCode = 'SubType' AND M.Code IN (",
         "  SELECT SUBSTR(D.Code, LENGTH(TRIM(:DocCode))",
         "    + CASE WHEN (SELECT MAX(AUTORunDocMonth) FROM Config) = 'Y' THEN 4 ELSE 2 END)",
         "  FROM DocumentNo D",
         "  WHERE SUBSTR(D.Code, 1, LENGTH(TRIM(:DocCode))) = TRIM(:DocCode) AND D.DocYear = :DocYear)",
         "ORDER BY M.OrderNo, M.Code"},
        this);
    // Trace for DocCode IV: TRIM gives length 2, so for a DocumentNo code of this year starting
    // with IV the sub-type is taken from character 6 when the largest Config.AUTORunDocMonth is
    // 'Y', and from character 4 otherwise. Only SubType rows of Misc with such a code are listed.
    QGetSubtype->Name = "QGetSubtype";

    QSearch->DatabaseName = "DMDATA";
    // Each open of QSearch formats its Total column, if the descendant's statement has one.
    QSearch->AfterOpen = [this](TDataSet& ds) { QSearchAfterOpen(ds); };
    // Descendants replace this binding with their own FormShow, which calls this one first.
    OnShow = [this](QObject* s) { FormShow(s); };
}

TFrSearchIvNo::~TFrSearchIvNo() = default;

// Runs the base FormShow first. For a reader who is not Thai it then relabels the form and uses
// EnglishTitles, position by position, as grid column titles.
void TFrSearchIvNo::FormShow(QObject* Sender)
{
    TFrSearch::FormShow(Sender);
    if (!UserReadsThai()) {
        setWindowTitle("Searching Invoice No");
        smallEnglish(Label3, "IvNo");
        smallEnglish(FaGetCustomer1->Label21, "Customer");
        for (int i = 0; i < EnglishTitles.size(); ++i)
            DgSearch->SetColumnTitle(i, EnglishTitles.at(i));
    }

    // A fresh scratch record: no customer chosen yet.
    QNull->Close();
    QNull->Open();
    // Edit opens the reopened row for changes, so the frame can write a customer into it.
    QNull->Edit();
    FaGetCustomer1->Customer->clear();
    FaGetCustomer1->CustomerName->setText("-");

    QSearch->Close();
    QGetSubtype->Close();
    // IvNo is the default key; the bill searches set their own key after calling this.
    KeyField = "IvNo";

    // A CustomerId of 1 or more fixes the customer: it is written into the scratch row, the frame
    // is disabled and focus goes to the number. A value of 0 or less lets the user pick a
    // customer.
    if (CustomerId >= 1) {
        QNull->FieldByName("Customer").setAsInteger(CustomerId);
        FaGetCustomer1->setEnabled(false);
        Code->setFocus();
    } else {
        FaGetCustomer1->setEnabled(true);
        FaGetCustomer1->Customer->setFocus();
    }

    // The kinds are reloaded on every show for the server's current year.
    GetType->clear();
    TDatabase& db = TDatabase::ByAlias("DMDATA");
    QGetSubtype->ParamByName("DocCode").setAsString("IV");
    QGetSubtype->ParamByName("DocYear").setAsInteger(db.ServerTime().date().year());
    QGetSubtype->Open();
    for (QGetSubtype->First(); !QGetSubtype->Eof(); QGetSubtype->Next()) {
        const QString code = QGetSubtype->FieldByName("Code").AsString();
        // Each item shows the code, an equals sign and the description, then a tab and the code
        // again: code A described as Retail becomes "A = Retail", a tab, then A.
        GetType->addItem(code + " = " + QGetSubtype->FieldByName("Description").AsString() + "\t" + code);
    }
    QGetSubtype->Close();
    // No kind is chosen after loading.
    GetType->setCurrentIndex(-1);
}

// With these formats, 1234.5 is shown as 1,234.50 and edited as 1234.50.
void TFrSearchIvNo::QSearchAfterOpen(TDataSet& DataSet)
{
    if (TField* total = DataSet.FindField("Total")) {
        total->DisplayFormat = "#,##0.00";
        total->EditFormat = "###0.00";
    }
}

void TFrSearchIvNo::FaGetCustomer1CustomerKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    FaGetCustomer1->CustomerKeyDown(Sender, Key, Shift);
}
