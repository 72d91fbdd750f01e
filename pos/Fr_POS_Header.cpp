// The sale form's header fields: what a customer, warehouse, tax code or date
// carries into the rest of the bill, the ship-to address, and the percent rule
// of a typed line discount.
#include "core/U_DM.h"
#include "platform/ui/Modal.h"
#include "pos/Fr_POS.h"
#include "pos/Fr_ShipAddress.h"

#include <functional>

namespace {

// Runs fn on every line, the grid's display frozen, and comes back to the line
// that was current. An untouched new line is no line yet: walking past it
// would keep it as an empty row, so it is dropped (entering the grid starts
// one again) unless it is all the bill has.
void forEachLine(TDataSet& lines, const std::function<void()>& fn)
{
    if (lines.State() == TDataSetState::dsInsert && !lines.Modified()) {
        if (lines.RecordCount() == 1)
            return;
        lines.Cancel();
    }
    if (lines.IsEmpty())
        return;
    const TBookmark current = lines.GetBookmark();
    TControlsHeld held(lines);
    for (lines.First(); !lines.Eof(); lines.Next())
        fn();
    if (lines.BookmarkValid(current))
        lines.GotoBookmark(current);
    held.Release();
}

} // namespace

void TFrPos::BindHeaderHandlers()
{
    FaGetCustomer1->Customer->OnEnter = [this](QObject* s) { FaGetCustomer1CustomerEnter(s); };
    FaGetCustomer1->Customer->OnExit = [this](QObject* s) { FaGetCustomer1CustomerExit(s); };
    disconnect(FaGetCustomer1->BtSearchCustomer, &QToolButton::clicked, FaGetCustomer1, nullptr);
    connect(FaGetCustomer1->BtSearchCustomer, &QToolButton::clicked, this,
            [this] { FaGetCustomer1BtSearchCustomerClick(FaGetCustomer1->BtSearchCustomer); });
    FaGetWarehouse1->Warehouse->OnExit = [this](QObject* s) { FaGetWarehouse1WarehouseExit(s); };
    FaGetTaxCode1->ListTaxCode->OnExit = [this](QObject* s) { FaGetTaxCode1ListTaxCodeExit(s); };
    FaGetTaxCode1->ListTaxCode->OnCloseUp = [this](QObject* s) { FaGetTaxCode1ListTaxCodeCloseUp(s); };
    FaGetDate1->DocDate->OnExit = [this](QObject* s) { FaGetDate1DocDateExit(s); };
    FaGetDepartment1->Department->OnExit = [this](QObject* s) { FaGetDepartment1DepartmentExit(s); };
    connect(BShipTo, &QPushButton::clicked, this, [this] { BShipToClick(BShipTo); });
    DgDtEditors["GetDisc"].OnExit = [this](QObject* s, bool&) { GetDiscExit(s); };

    // A typed quantity, price or discount is checked in its cell, before the
    // line is totalled with it.
    const auto linesOpened = QDt->AfterOpen;
    QDt->AfterOpen = [this, linesOpened](TDataSet& ds) {
        if (linesOpened)
            linesOpened(ds);
        for (const char* name : {"Quantity", "Price", "Discount"})
            if (TField* f = ds.FindField(name))
                f->OnValidateText = [this](TField& field, const QString& text) { CheckTypedLineValue(field, text); };
    };
}

void TFrPos::FaGetCustomer1CustomerEnter(QObject*)
{
    FaGetCustomer1->BtSearchCustomer->setEnabled(true);
}

void TFrPos::FaGetCustomer1BtSearchCustomerClick(QObject* Sender)
{
    FaGetCustomer1->BtSearchCustomerClick(Sender);
}

void TFrPos::FaGetCustomer1CustomerExit(QObject* Sender)
{
    if (!QHd->Active())
        return;
    FaGetCustomer1->CustomerExit(Sender);
    // A saved bill keeps its tax and salesman when its customer changes.
    if (!IsNewBill || FaGetCustomer1->Customer->text().trimmed().isEmpty())
        return;
    // A customer whose salesman or tax row is missing has no row: nothing to copy but zeros.
    const TQuery* row = FaGetCustomer1->QCustomer;
    const bool found = row->Active() && !row->IsEmpty();
    const auto column = [&](const char* name) { return found ? row->FieldByName(name).Value() : QVariant(); };
    QHd->Edit();
    QHd->FieldByName("TaxCode").setAsInteger(column("TaxId").toInt());
    QHd->FieldByName("TaxRate").setAsFloat(column("TaxRate").toDouble());
    QHd->FieldByName("Salesman").setAsInteger(column("Salesman").toInt());
    FaGetSalesman1->Salesman->setText(column("Code").toString());
    FaGetSalesman1->SalesmanExit(this);
    if (LinesFollowBillRate())
        InputsChanged();
}

void TFrPos::FaGetWarehouse1WarehouseExit(QObject* Sender)
{
    if (!QHd->Active())
        return;
    FaGetWarehouse1->WarehouseExit(Sender);
    if (!QDt->Active())
        return;
    const int warehouse = QHd->FieldByName("Warehouse").AsInteger();
    if (warehouse <= 0)
        return;
    // Lots, serial numbers and stock of the lines are not checked again.
    const QString code = FaGetWarehouse1->Warehouse->text();
    forEachLine(*QDt, [&] {
        QDt->Edit();
        QDt->FieldByName("Warehouse").setAsInteger(warehouse);
        QDt->FieldByName("WhCode").setAsString(code);
    });
}

void TFrPos::FaGetTaxCode1ListTaxCodeExit(QObject* Sender)
{
    FaGetTaxCode1->ListTaxCodeExit(Sender);
    if (!QHd->Active())
        return;
    QHd->Edit();
    const TDataSet* list = FaGetTaxCode1->ListTaxCode->LookupSource();
    if (list && list->Active() && !list->IsEmpty()) {
        QHd->FieldByName("TaxCode").setValue(list->FieldByName("Id").Value());
        QHd->FieldByName("TaxRate").setAsFloat(list->FieldByName("Rate").AsFloat());
    }
    if (LinesFollowBillRate())
        InputsChanged();
    if (QHd->FieldByName("Total").AsFloat() > 0)
        FaGetDepartment1->Department->setFocus();
}

bool TFrPos::LinesFollowBillRate()
{
    // A bill whose header and line rates disagree prints the wrong VAT.
    if (!QDt->Active())
        return false;
    const double billRate = QHd->FieldByName("TaxRate").AsFloat();
    bool any = false;
    forEachLine(*QDt, [&] {
        if (QDt->FieldByName("Product").AsInteger() <= 0)
            return;
        any = true;
        const double rate = billRate > 0 ? DM->GetTaxRate(QDt->FieldByName("TaxCode").AsInteger()) : 0.0;
        SetIfChanged(QDt->FieldByName("TaxRate"), rate);
    });
    return any;
}

void TFrPos::FaGetTaxCode1ListTaxCodeCloseUp(QObject* Sender)
{
    FaGetTaxCode1ListTaxCodeExit(Sender);
}

void TFrPos::FaGetDate1DocDateExit(QObject* Sender)
{
    const bool inRunningYears = DM->CheckYearInRange(QDateTime(FaGetDate1->DocDate->Date(), QTime(0, 0)));
    FaGetDate1->DocDateExit(Sender);
    if (!QHd->Active())
        return;
    // Nothing here enables saving again; the save checks the period itself.
    if (!inRunningYears || !DM->CheckPeriodOpen(QHd->FieldByName("PosDate").AsDateTime())) {
        AcDel->setEnabled(false);
        AcSave->setEnabled(false);
    }
}

bool TFrPos::BillDateAllowsSave()
{
    if (!QHd->Active() || QHd->IsEmpty())
        return false;
    const QDateTime date = QHd->FieldByName("PosDate").AsDateTime();
    // Asked at every payment keystroke: the lock's message belongs to the
    // opening of the bill and the exit of the date edit.
    return DM->CheckYearInRange(date) && !DM->PeriodLocked(date);
}

void TFrPos::FaGetDepartment1DepartmentExit(QObject* Sender)
{
    FaGetDepartment1->DepartmentExit(Sender);
}

void TFrPos::BShipToClick(QObject*)
{
    if (!QHd->Active())
        return;
    if (!FrShipAddress)
        FrShipAddress = new TFrShipAddress(this);
    // Kept between showings, and always on this form's bill.
    FrShipAddress->SetDataSource(DHd);
    Modal::ShowModal(FrShipAddress);
    FocusCustomer();
}

QString TFrPos::PercentRuled(const QString& Discount) const
{
    const QString d = Discount.trimmed();
    if (!DM->QConfig->Active() || DM->QConfig->FieldByName("SalePercentDisc").AsString() != "Y")
        return d;
    // A text ending in "/" has closed its percent step already; another "%"
    // would add an empty step that the discount routine cannot read.
    if (d.isEmpty() || d.contains(u'%') || d.endsWith(u'/'))
        return d;
    return d + "%";
}

void TFrPos::GetDiscExit(QObject*)
{
    if (!QDt->Active())
        return;
    const QString d = QDt->FieldByName("Discount").AsString().trimmed();
    const QString ruled = PercentRuled(d);
    if (ruled == d)
        return;
    QDt->Edit();
    QDt->FieldByName("Discount").setAsString(ruled);
}
