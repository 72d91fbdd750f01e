/*
 * Looks up a buyer for a full tax invoice among past bill headers and the customer table, in one
 * union listed by name. The search can go by telephone, by name or by both. UseHeaderTable builds
 * the statement from a header table name, leaving two blank lines for filters. BtSearchClick
 * writes those lines and binds the parameters before the base search reopens the query. After a
 * choice closes the dialog, done copies the row's name, address, phone, tax number and province
 * into the Buyer fields, which FormShow empties at each show.
 */
#include "lookups/Fr_SearchCustomerPosHd.h"
#include "platform/text/UserText.h"
#include "platform/ui/CharCase.h"

#include <QHBoxLayout>

TFrSearchCustomerPosHd* FrSearchCustomerPosHd = nullptr;

namespace {
// Address lines, province and postal code in one text, as the list shows them:
// two lines of the statement.
QStringList addressOf(const QString& a1, const QString& a2, const QString& a3, const QString& zip)
{
    return {"       COALESCE(" + a1 + ", '') || ' ' || COALESCE(" + a2 + ", '') || ' ' || COALESCE(" + a3 + ", '')",
            "         || ' ' || COALESCE(m.Description, '') || ' ' || COALESCE(" + zip + ", '') Address"};
}
} // namespace

TFrSearchCustomerPosHd::TFrSearchCustomerPosHd(QWidget* parent) : TFrSearch(parent)
{
    setObjectName("FrSearchCustomerPosHd");
    setWindowTitle(UserText("ค้นหารายชื่อลูกค้าสำหรับออกใบกำกับภาษีอย่างเต็ม", "Search customers for a full tax invoice"));
    resize(760, 440);
    Label3->setText(UserText("ค้นโทรศัพท์", "Find telephone"));
    Label1 = new QLabel(UserText("ค้นชื่อลูกค้า", "Find customer name"), PanelHeader);
    Label1->setObjectName("Label1");
    CusName = new QLineEdit(PanelHeader);
    CusName->setObjectName("CusName");
    SetCharCaseUpper(CusName);
    auto* row = static_cast<QHBoxLayout*>(PanelHeader->layout());
    // The name entry goes right after the code entry in the base header row, so the row reads
    // telephone, then name, then the buttons.
    row->insertWidget(row->indexOf(Code) + 1, Label1);
    row->insertWidget(row->indexOf(Label1) + 1, CusName, 2);
    setTabOrder(Code, CusName);

    QSearch->DatabaseName = "DMDATA";
    DgSearch->AddColumn("customername", 220, UserText("ชื่อลูกค้า", "Customer name"));
    DgSearch->AddColumn("address", 360, UserText("ที่อยู่", "Address"));
    DgSearch->AddColumn("shipphone", 120, UserText("โทรศัพท์", "Telephone"));
    UseHeaderTable("PosHd");

    OnShow = [this](QObject* s) { FormShow(s); };
    BtSearchOnClick = [this](QObject* s) { BtSearchClick(s); };
}

TFrSearchCustomerPosHd::~TFrSearchCustomerPosHd()
{
    if (FrSearchCustomerPosHd == this)
        FrSearchCustomerPosHd = nullptr;
}

void TFrSearchCustomerPosHd::UseHeaderTable(const QString& table)
{
    // Lines 7 and 16 are rewritten by every search; the column list of both parts
    // must stay in the same order for the union.
    QSearch->Close();
    // A union takes its column names from its first part, so customer rows are read as
    // CustomerName, ShipAddr1 and so on, and bill rows carry an empty TaxNumber. UNION also drops
    // rows repeated exactly in both parts. The two blank filter lines are indexes 7 and 16.
    QSearch->SQL = QStringList{"Select h.CustomerName, h.ShipPhone, h.ShipAddr1, h.ShipAddr2, h.ShipAddr3,",
                               "       h.ShipProvince, h.ShipZipCode, '' TaxNumber,"}
                   + addressOf("h.ShipAddr1", "h.ShipAddr2", "h.ShipAddr3", "h.ShipZipCode")
                   + QStringList{"From " + table + " h",
                                 "Left Join Misc m On (m.Id = h.ShipProvince And m.GroupCode = 'CITY')",
                                 "/* Do Not Move SQL Line: the next line filters the bills */",
                                 "",
                                 "Union",
                                 "Select h.Name, h.PhoneNo, h.Address1, h.Address2, h.Address3,",
                                 "       h.Province, h.ZipCode, h.TaxNumber,"}
                   + addressOf("h.Address1", "h.Address2", "h.Address3", "h.ZipCode")
                   + QStringList{"From Customer h",
                                 "Left Join Misc m On (m.Id = h.Province And m.GroupCode = 'CITY')",
                                 "/* Do Not Move SQL Line: the next line filters the customers */",
                                 "",
                                 "Order By 1"};
}

void TFrSearchCustomerPosHd::FormShow(QObject* Sender)
{
    TFrSearch::FormShow(Sender);
    Code->clear();
    CusName->clear();
    // A chosen row without a name copies nothing left from an earlier choice.
    BuyerName.clear();
    BuyerAddr1.clear();
    BuyerAddr2.clear();
    BuyerAddr3.clear();
    BuyerZipCode.clear();
    BuyerPhone.clear();
    BuyerTaxNumber.clear();
    BuyerProvince = 0;
}

void TFrSearchCustomerPosHd::BtSearchClick(QObject* Sender)
{
    const QString phone = Code->text().trimmed();
    const QString name = CusName->text().trimmed();
    QString bills, customers;
    // Phone alone matches exactly; phone and name match either one; name alone matches anywhere in
    // the name, so "SOM" is searched as "%SOM%". With both entries empty, the filter lines are
    // emptied and every bill and customer is listed.
    if (!phone.isEmpty() && name.isEmpty()) {
        bills = "where h.shipphone  = :getphone";
        customers = "where h.phoneNo  = :getphone";
    } else if (!phone.isEmpty()) {
        bills = "where (h.shipphone  = :getphone) or (UPPER(h.CustomerName) Like UPPER(:getname))";
        customers = "where (h.phoneNo  = :getphone) or (UPPER(h.Name) Like UPPER(:getname))";
    } else if (!name.isEmpty()) {
        bills = "where UPPER(h.CustomerName) Like UPPER(:getname)";
        customers = "where UPPER(h.Name) Like UPPER(:getname)";
    }
    QSearch->Close();
    QSearch->SQL[BillsFilterLine] = bills;
    QSearch->SQL[CustomersFilterLine] = customers;
    // Each parameter is bound only when a filter line uses it.
    if (!phone.isEmpty())
        QSearch->ParamByName("getphone").setAsString(phone);
    if (!name.isEmpty())
        QSearch->ParamByName("getname").setAsString("%" + name + "%");
    TFrSearch::BtSearchClick(Sender);
}

void TFrSearchCustomerPosHd::done(int r)
{
    // The base done decides first; the Buyer fields are filled only when it closed with OK on a
    // row.
    TFrSearch::done(r);
    if (ModalResult != mrOk || !QSearch->Active() || QSearch->IsEmpty())
        return;
    // A row without a name leaves the fields as FormShow emptied them.
    if (QSearch->FieldByName("CustomerName").IsNull())
        return;
    auto text = [this](const char* field) { return QSearch->FieldByName(field).AsString(); };
    BuyerName = text("CustomerName");
    BuyerAddr1 = text("ShipAddr1");
    BuyerAddr2 = text("ShipAddr2");
    BuyerAddr3 = text("ShipAddr3");
    BuyerZipCode = text("ShipZipCode");
    BuyerPhone = text("ShipPhone");
    BuyerTaxNumber = text("TaxNumber");
    BuyerProvince = QSearch->FieldByName("ShipProvince").AsInteger();
}
