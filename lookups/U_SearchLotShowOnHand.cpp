/*
 * Lot picker: QSearch sums LotOnHand per lot for one product and balance year, and each show
 * rewrites its WHERE, HAVING and ORDER BY lines from ProductId, WarehouseId, BalanceYear and
 * OnHandOnly, which the caller sets before showing. Rows stream into the grid, and whenever rows
 * arrive or data changes, WriteQuantityTexts fills QntyString for the rows not yet done with the
 * balance formatted by DM. Closing with OK copies the current lot's code and id into the result
 * fields, and every close closes the query.
 */
#include "lookups/U_SearchLotShowOnHand.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "lookups/ListKeys.h"
#include "lookups/SearchList.h"
#include "platform/db/TControlsHeld.h"
#include "platform/ui/Modal.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TF_SearchLotShowOnHand* F_SearchLotShowOnHand = nullptr;

namespace {
// Pixel width of n average characters plus 8; with a 7-pixel average, chars(this, 10) is 78.
int chars(const QWidget* w, int n)
{
    return w->fontMetrics().averageCharWidth() * n + 8;
}
} // namespace

TF_SearchLotShowOnHand::TF_SearchLotShowOnHand(QWidget* parent) : QDialog(parent)
{
    setObjectName("F_SearchLotShowOnHand");
    setWindowTitle(UserText("ค้นหา Lot คงเหลือ", "Search lots on hand"));
    QSearch = new TQuery(this);
    QSearch->Name = "QSearch";
    QSearch->DatabaseName = "DMDATA";
    // The balance text is written into the rows after they are read.
    QSearch->CachedUpdates = true;
    QSearch->SQL = {"SELECT L.Code, L.Description AS Name, L.Id, SUM(O.Quantity) AS Qnty,",
                    "  '                       ' AS QntyString",
                    "FROM LotOnHand O",
                    "INNER JOIN LotNo L ON L.Id = O.LotNo",
                    "WHERE O.Product = :pid AND O.BalanceYear = :yid",
                    "GROUP BY L.Code, L.Description, L.Id",
                    "",
                    "ORDER BY L.Code"};
    // Read only to put the warehouse name into the title.
    QWh = new TQuery("DMDATA", {"SELECT Code, Name FROM Warehouse WHERE Id = :Warehouse"}, this);
    QWh->Name = "QWh";
    DisplayData = NewSearchList(this, QSearch, "DisplayData",
                                {{"Code", chars(this, 10), UserText("รหัส Lot", "Lot code")},
                                 {"Name", chars(this, 30), UserText("คำอธิบาย Lot", "Lot description")},
                                 {"QntyString", chars(this, 21), UserText("คงเหลือ", "On hand"), Qt::AlignRight | Qt::AlignVCenter}});
    QHBoxLayout* bottom = ChooseButtonsRow(this, Bok, BCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(DisplayData, 1);
    v->addLayout(bottom);
    resize(chars(this, 61) + 40, 360);

    DisplayData->OnDblClick = [this](QObject*) { done(mrOk); };
    // Both signals lead to WriteQuantityTexts, which only does rows past m_texted, so repeated
    // signals do not redo rows.
    connect(QSearch, &TDataSet::DataChanged, this, [this] { WriteQuantityTexts(); });
    connect(QSearch, &TDataSet::RowsAppended, this, [this] { WriteQuantityTexts(); });
    // Keys in the grid go through OfferListKey to DisplayDataKeyDown, where Enter or Esc closes
    // the dialog.
    DisplayData->installEventFilter(this);
}

void TF_SearchLotShowOnHand::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only a show started by code re-runs the query; a spontaneous show from the window system
    // keeps the list as it is.
    if (!e->spontaneous())
        FormShow(this);
}

void TF_SearchLotShowOnHand::FormShow(QObject*)
{
    QSearch->Close();
    setWindowTitle(UserText("ค้นหา Lot คงเหลือ", "Search lots on hand"));
    // Restored on every show, so a warehouse clause from an earlier show is neither kept nor
    // doubled.
    QSearch->SQL[WhereLine] = "WHERE O.Product = :pid AND O.BalanceYear = :yid";
    if (WarehouseId > 0) {
        QWh->Close();
        QWh->ParamByName("Warehouse").setAsInteger(WarehouseId);
        QWh->Open();
        // When no warehouse has that Id, only the label is added to the title.
        setWindowTitle(windowTitle() + UserText(" คลัง ", " warehouse ") + (QWh->IsEmpty() ? QString() : QWh->FieldByName("Name").AsString()));
        QWh->Close();
        QSearch->SQL[WhereLine] += " AND O.Warehouse = :wid";
    }
    // An empty line removes HAVING; any value other than "Y" also lists lots whose sum is zero or
    // negative.
    QSearch->SQL[HavingLine] = OnHandOnly == "Y" ? " HAVING SUM(O.Quantity) > 0 " : "";
    QSearch->SQL[OrderLine] = "ORDER BY L.Code";
    QSearch->ParamByName("pid").setAsInteger(ProductId);
    QSearch->ParamByName("yid").setAsInteger(BalanceYear);
    // :wid exists in the text only when WarehouseId > 0, so it is bound only then.
    if (WarehouseId > 0)
        QSearch->ParamByName("wid").setAsInteger(WarehouseId);
    QSearch->Open();
    // With no row to choose, focus goes to Cancel instead of the list.
    if (QSearch->IsEmpty()) {
        BCancel->setFocus();
        return;
    }
    DisplayData->setFocus();
}

void TF_SearchLotShowOnHand::WriteQuantityTexts()
{
    // While the query is closed the count resets, so a newly opened result gets its text from the
    // first row.
    if (!QSearch->Active()) {
        m_texted = 0;
        return;
    }
    const int rows = QSearch->RecordCount();
    if (m_texted >= rows)
        return;
    // Rows arrive in packets: only the new ones get their text, and the row the
    // user stands on stays current.
    const int current = QSearch->RecNo();
    TControlsHeld held(*QSearch);
    for (; m_texted < rows; ++m_texted) {
        // RecNo is 1-based. With 50 rows done and 100 read, records 51 to 100 are edited.
        QSearch->setRecNo(m_texted + 1);
        // Without DM the text stays empty.
        const QString text = DM ? DM->StockQuantityText(ProductId, QSearch->FieldByName("Qnty").AsFloat()) : QString();
        QSearch->Edit();
        QSearch->FieldByName("QntyString").setAsString(text);
        QSearch->Post();
    }
    // Returns to the row the user was on before the packet arrived.
    QSearch->setRecNo(current);
    held.Release();
}

void TF_SearchLotShowOnHand::DisplayDataKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    CloseOnEnterOrEsc(this, Key);
}

bool TF_SearchLotShowOnHand::eventFilter(QObject* o, QEvent* e)
{
    return OfferListKey(o, e, DisplayData, [this](QObject* s, int& k, Qt::KeyboardModifiers m) {
        DisplayDataKeyDown(s, k, m);
    }) || QDialog::eventFilter(o, e);
}

void TF_SearchLotShowOnHand::done(int r)
{
    // OK on a closed or empty list still closes with OK, with an empty code and id 0. Any other
    // result clears only the code.
    if (r == mrOk) {
        const bool rows = QSearch->Active() && !QSearch->IsEmpty();
        ResultLotCode = rows ? QSearch->FieldByName("Code").AsString() : QString();
        ResultLotId = rows ? QSearch->FieldByName("Id").AsInteger() : 0;
    } else {
        ResultLotCode.clear();
    }
    QSearch->Close();
    // A result of 0, as QDialog::reject passes, becomes mrCancel.
    QDialog::done(r == 0 ? int(mrCancel) : r);
}
