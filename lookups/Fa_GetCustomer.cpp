/*
 * Builds a customer code-entry frame whose lookup binds company-database ids, and whose QCustomer
 * reads the chosen customer's row for the exit checks and for hosts. When codes are checked at the
 * head office, CustomerExit first calls BindLocalCustomer, which copies the customer into the
 * company database and checks the code again on the company database. Without the head-office
 * link, the search button opens a fresh plain dialog. With the link on, the button points a kept
 * dialog and the lookup at either the head office or the company database, copies the chosen
 * customer, and remembers the code so that the exit does not copy it again. Application-wide focus
 * changes drive the frame's enter and exit.
 */
#include "lookups/Fa_GetCustomer.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "lookups/Fa_Lookup.h"
#include "lookups/U_SearchCustomer.h"
#include "lookups/U_SearchCustomerPos.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <utility>

namespace {
// When the lookup's database is this alias, codes are checked at the head office.
const char* const HeadAlias = "DBHead";

// The lookup edit checks codes on another connection while this lives.
class LookupDatabase {
public:
    // Swaps the edit's lookup database for the scope, and the destructor puts the saved alias
    // back, also when the scope is left by an exception.
    LookupDatabase(TKIdLookup* edit, const QString& alias) : m_edit(edit), m_saved(edit->K_LookupDataBase)
    {
        edit->K_LookupDataBase = alias;
    }
    ~LookupDatabase() { m_edit->K_LookupDataBase = m_saved; }

private:
    TKIdLookup* m_edit;
    QString m_saved;
};
} // namespace

TFaGetCustomer::TFaGetCustomer(QWidget* parent) : QFrame(parent)
{
    setObjectName("FaGetCustomer");
    Label21 = new QLabel(UserText("รหัสลูกค้า", "Customer code"), this);
    Customer = new TKIdLookup(this);
    SetUpFrameLookup(Customer, "Customer");
    Customer->K_LookupTableName = "Customer";
    Customer->K_LookupIDField = "Id";
    Customer->K_LookupEditField = "Code";
    Customer->K_DescriptionField = "Name";
    Customer->K_Filter = "Blocked = :FilterBlocked";
    Customer->K_FilterParams = {{"FilterBlocked", "N"}};
    Customer->K_OutsideFilterText = {ThaiText("รหัสลูกค้าถูกระงับการใช้งาน ! : %1"), "The customer code is suspended: %1"};
    Customer->K_AllowNull = false;
    BtSearchCustomer = NewFrameSearchButton(this, "BtSearchCustomer", UserText("ค้นหารหัสลูกค้า", "Search customer codes"));
    CustomerName = NewFrameDescription(this, "CustomerName");
    Customer->K_DescriptionLabel = CustomerName;
    Customer->SetDataField("Customer");
    LayOutFrameRow(this, {Label21, Customer, BtSearchCustomer, CustomerName});

    // SQL[1] is an empty slot that SetCustomerColumns fills, so the column list can change without
    // touching FROM or WHERE. Because of the inner joins, a customer without a matching Salesman
    // or Tax row gives no row.
    QCustomer = new TQuery("DMDATA",
                           {"SELECT C.Blocked, C.StoreCode,", "",
                            "FROM Customer C INNER JOIN Salesman S ON C.Salesman = S.Id INNER JOIN Tax T ON T.Id = C.TaxCode",
                            "WHERE C.Code = :GetCode"},
                           this);
    QCustomer->Name = "QCustomer";
    SetCustomerColumns("C.Id, C.HeadCode, C.Vendor, C.TaxNumber, C.TaxCode, C.Address1, C.Address2, C.Address3,"
                       " C.Province, C.ZipCode, C.PhoneNo, C.FaxNo, C.OpenAccount, C.DueDays, C.CreditLimit,"
                       " C.Transport, C.PriceLevel, C.DirectCus, C.LocalCustomer, C.DropCredit, C.Salesman, S.Code,"
                       " T.Id AS TaxId, T.Code AS CodeTax, T.Rate AS TaxRate, S.Department, C.DiscName1, C.DiscRate1,"
                       " C.DiscName2, C.DiscRate2, C.DiscName3, C.DiscRate3");
    QGetIdLocal = new TQuery("DMDATA", {}, this);
    QGetIdLocal->Name = "QGetIdLocal";
    QRunLocal = new TQuery("DMDATA", {}, this);
    QRunLocal->Name = "QRunLocal";
    SetUpHead();

    Customer->OnExit = [this](QObject* s) { CustomerExit(s); };
    Customer->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { CustomerKeyDown(s, k, m); };
    // The bound field holds ids of the company database, whichever database
    // the typed codes are checked against.
    Customer->Link.OnDataChange = [this] {
        LookupDatabase local(Customer, "DMDATA");
        Customer->DataChange();
    };
    connect(BtSearchCustomer, &QToolButton::clicked, this, [this] { BtSearchCustomerClick(BtSearchCustomer); });
    // Focus moving into or out of the frame as a whole, rather than between its children, is what
    // calls FrameEnter or FrameExit.
    connect(qApp, &QApplication::focusChanged, this, &TFaGetCustomer::FocusChanged);
}

TFaGetCustomer::~TFaGetCustomer()
{
    // Deleting the edits moves the focus: no focus handler may run on what is left of this frame.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TFaGetCustomer::FocusChanged(QWidget* old, QWidget* now)
{
    // Moving from the edit to the search button makes both values true, so nothing runs; moving
    // from a field outside the frame into the edit calls FrameEnter once.
    const bool wasIn = old && isAncestorOf(old);
    const bool isIn = now && isAncestorOf(now);
    if (isIn && !wasIn)
        FrameEnter(this);
    else if (wasIn && !isIn)
        FrameExit(this);
}

void TFaGetCustomer::SetCustomerColumns(const QString& columns)
{
    QCustomer->Close();
    // The query is closed first so that the next Open uses the new columns.
    QCustomer->SQL[1] = columns;
}

void TFaGetCustomer::FrameEnter(QObject*)
{
    // Chosen on each entry, so the name shown follows the user's language at that moment.
    Customer->K_DescriptionField = UserReadsThai() ? "Name" : "NameEng";
    BtSearchCustomer->setEnabled(true);
}

void TFaGetCustomer::FrameExit(QObject*)
{
    BtSearchCustomer->setEnabled(false);
}

void TFaGetCustomer::CustomerKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F5)
        BtSearchCustomerClick(this);
}

// Empties the edit, the name label and the bound field, and moves focus back to the edit
// afterwards rather than during the exit.
void TFaGetCustomer::Refuse(const QString& message)
{
    Modal::MessageDlg(message, MsgIcon::Information, mbOK);
    CustomerName->clear();
    Customer->clear();
    // The record must not keep a refused customer either.
    if (Customer->Link.Field())
        Customer->Link.Write(QVariant());
    RefocusLater(Customer);
}

void TFaGetCustomer::CustomerExit(QObject*)
{
    BtSearchCustomer->setEnabled(false);
    const QString code = Customer->text().trimmed();
    if (code.isEmpty())
        return;
    // A head-office code must have a bound local copy before QCustomer, which reads the company
    // database, can find the row; a failed bind stops here.
    if (Customer->K_LookupDataBase.compare(HeadAlias, Qt::CaseInsensitive) == 0 && !BindLocalCustomer(code))
        return;
    QCustomer->Close();
    QCustomer->ParamByName("GetCode").setAsString(code);
    QCustomer->Open();
    // A code missing from the company database skips both checks.
    if (QCustomer->IsEmpty())
        return;
    // With the usual filter the lookup itself refuses a blocked customer.
    if (Customer->K_Filter.trimmed().isEmpty() && QCustomer->FieldByName("Blocked").AsString() == "Y")
        Refuse(UserText("รหัสลูกค้าถูกระงับการใช้งาน !", "The customer code is suspended!"));
    // A customer that is both blocked and a branch is refused twice, once with each message.
    if (!AllowBranch && !QCustomer->FieldByName("StoreCode").IsNull())
        Refuse(UserText("ต้องเป็นลูกค้าทั่วไปเท่านั้น (ไม่สามารถเลือกลูกค้าที่เป็นสาขาได้) ", "Only a general customer (not a branch) can be chosen "));
}

void TFaGetCustomer::BtSearchCustomerClick(QObject*)
{
    Customer->setFocus();
    if (!LinkOn()) {
        // Made and deleted on every click, so no state of an earlier search remains.
        F_SearchCustomer = new TF_SearchCustomer(window());
        F_SearchCustomer->AllowBranch = AllowBranch;
        F_SearchCustomer->IncludeBlocked = false;
        if (Modal::ShowModal(F_SearchCustomer) == mrOk)
            PutSearchedCode(Customer, F_SearchCustomer->ResultCode);
        delete F_SearchCustomer;
        F_SearchCustomer = nullptr;
        return;
    }
    // Pinged first: a head office that does not answer, or whose database
    // cannot be opened, leaves the search on the company database.
    const bool online = HeadAnswers(4) && OpenHead();
    if (!F_SearchCustomerPos)
        F_SearchCustomerPos = new TF_SearchCustomerPos(window());
    TF_SearchCustomerPos* dlg = F_SearchCustomerPos;
    dlg->Online = online;
    const QString alias = online ? HeadAlias : "DMDATA";
    // The dialog's search, salesman-frame and attribute-group queries are closed and moved to the
    // chosen alias before it opens.
    for (TQuery* q : {dlg->QSearch, dlg->QNull, dlg->FaGetSalesman1->QSalesman, dlg->FaSelectCustomerAttr1->QCusAttrGroup}) {
        q->Close();
        q->DatabaseName = alias;
    }
    dlg->setWindowTitle(online ? UserText("ค้าหา รายชื่อลูกค้า/สมาชิก (Online สำนักงานใหญ่)", "Search customers and members (online, head office)")
                               : UserText("ค้าหา รายชื่อลูกค้า/สมาชิก (Offline)", "Search customers and members (offline)"));
    // Typed codes are then checked on the same database the dialog searched, so an exit with
    // head-office codes goes through BindLocalCustomer.
    Customer->K_LookupDataBase = alias;
    if (Modal::ShowModal(dlg) != mrOk)
        return;
    const QString code = dlg->ResultCode;
    SyncCustomerFromHead(code);
    // For example, an online search picks C001 and copies it; on exit, BindLocalCustomer sees C001
    // and does not copy it again. Offline, the value stays empty, so a later head-office check
    // copies.
    m_copiedCode = online ? code : QString();
    if (Customer->isEnabled()) {
        // An enabled edit gets the code and focus, so its usual exit check runs when focus leaves
        // it.
        Customer->setText(code);
        Customer->setFocus();
    } else {
        // Checked at once, and on the company database: the id bound is always a local one.
        LookupDatabase local(Customer, "DMDATA");
        PutSearchedCode(Customer, code);
    }
}

bool TFaGetCustomer::BindLocalCustomer(const QString& code)
{
    // The edit found the code at the head office and wrote that office's id; the
    // bill must hold the id of the company database's copy.
    try {
        // std::exchange clears the remembered code on each call, so it saves at most one copy, and
        // a code typed again later is copied afresh.
        if (code != std::exchange(m_copiedCode, QString()))
            SyncCustomerFromHead(code);
    } catch (...) {
        // A failed copy leaves no code, name or head-office id in the record before the error goes
        // on.
        CustomerName->clear();
        Customer->clear();
        if (Customer->Link.Field())
            Customer->Link.Write(QVariant());
        throw;
    }
    LookupDatabase local(Customer, "DMDATA");
    // Checked again without the exit handlers, which are running already.
    struct ExitHandlerAside {
        TKIdLookup* edit;
        decltype(TKIdLookup::OnExit) saved;
        ~ExitHandlerAside() { edit->OnExit = std::move(saved); }
    } aside{Customer, std::exchange(Customer->OnExit, nullptr)};
    const bool found = Customer->DoExit(); // the lookup's own refusal when there is no copy
    // Without a local copy the field is emptied, and false stops CustomerExit before QCustomer
    // runs.
    if (!found && Customer->Link.Field())
        Customer->Link.Write(QVariant());
    return found;
}
