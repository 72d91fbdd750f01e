// The searches opened from the line grid's cells (the cell editor's button or
// F5) and the line memo of the grid's pop-up menu.
#include "core/Dm_Product.h"
#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "lookups/Fr_SearchLotNo.h"
#include "lookups/Fr_SearchProductServiceMulSelect.h"
#include "lookups/Fr_SearchUnit.h"
#include "lookups/U_SearchLotShowOnHand.h"
#include "lookups/U_SearchProductUnits.h"
#include "lookups/U_SearchWareHouse.h"
#include "lookups/U_SearchWareHouseOnHand.h"
#include "platform/ui/Modal.h"
#include "pos/Fr_MemoLine.h"
#include "pos/Fr_POS.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPixmap>

namespace {
QString configText(const char* column)
{
    if (!DM->QConfig->Active())
        DM->QConfig->Open();
    return DM->QConfig->FieldByName(column).AsString();
}

// A dialog made for one search and freed after it, also when the search throws.
template <class D>
class PerSearch {
public:
    PerSearch(D*& global, QWidget* parent) : m_global(global) { m_global = new D(parent); }
    ~PerSearch()
    {
        delete m_global;
        m_global = nullptr;
    }
    PerSearch(const PerSearch&) = delete;
    PerSearch& operator=(const PerSearch&) = delete;
    D* operator->() const { return m_global; }
    D* get() const { return m_global; }

private:
    D*& m_global;
};

// A dialog made on first use and kept; the variable forgets it when the form
// that owns it goes, so that the next form makes its own.
template <class D>
D* kept(D*& global, QWidget* parent)
{
    if (!global) {
        global = new D(parent);
        QObject::connect(global, &QObject::destroyed, [&global](QObject* gone) {
            if (global == gone)
                global = nullptr;
        });
    }
    return global;
}
} // namespace

void TFrPos::BindGridSearches()
{
    connect(N1, &QAction::triggered, this, [this] { N1Click(N1); });
    // The button of each searchable cell's editor: three dots, as the header's search buttons read.
    QPixmap dots(16, 16);
    dots.fill(Qt::transparent);
    {
        QPainter p(&dots);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::ButtonText));
        for (int x : {3, 8, 13})
            p.drawEllipse(QPointF(x, 11), 1.3, 1.3);
    }
    const QIcon icon(dots);
    const auto button = [&](QLineEdit* editor, void (TFrPos::*handler)(QObject*)) {
        QAction* a = editor->addAction(icon, QLineEdit::TrailingPosition);
        a->setObjectName(editor->objectName() + "Button");
        connect(a, &QAction::triggered, this, [this, editor, handler] { (this->*handler)(editor); });
    };
    button(ProductCode, &TFrPos::ProductCodeCustomDlg);
    button(WhCode, &TFrPos::WhCodeCustomDlg);
    button(LotNoCode, &TFrPos::LotNoCodeCustomDlg);
    button(UnitName, &TFrPos::UnitNameCustomDlg);
}

void TFrPos::DgDtSearchKey()
{
    // Each test reads the column again: a search may have moved the cursor.
    const auto current = [this] { return DgDt->ActiveField().toUpper(); };
    if (current() == "PRODUCTCODE")
        ProductCodeCustomDlg(DgDt);
    if (current() == "WHCODE" && !(QHd->Active() && QHd->FieldByName("Warehouse").AsInteger() > 0))
        WhCodeCustomDlg(DgDt);
    if (current() == "LOTNOCODE")
        LotNoCodeCustomDlg(DgDt);
    if (current() == "UNITNAME")
        UnitNameCustomDlg(DgDt);
}

void TFrPos::ProductCodeCustomDlg(QObject*)
{
    if (!QDt->Active())
        return;
    if (DmProduct->UseBarCode) {
        TF_SearchProductUnits* search = kept(F_SearchProductUnits, this);
        if (Modal::ShowModal(search) != mrOk)
            return;
        // Entered when the cell is left, as a scanned bar code is.
        QDt->Edit();
        ProductCode->setText(search->ResultBarCode);
        QDt->FieldByName("ProductCode").setValue(search->ResultBarCode);
        return;
    }

    PerSearch<TFrSearchProductServiceMulSelect> search(FrSearchProductServiceMulSelect, this);
    search->ProductTypeFilter = PosType;
    search->IncludeBlocked = false;
    search->MasterCode = "N";
    if (Modal::ShowModal(search.get()) != mrOk)
        return;
    const QItemSelectionModel* marks = search->DgSearch->selectionModel();
    if (marks && marks->hasSelection()) {
        AddPickedProducts(search->SelectedCodes());
        return;
    }
    QDt->Edit();
    ProductCode->setText(search->ResultCode);
    QDt->FieldByName("ProductCode").setValue(search->ResultCode);
    DgDt->setFocus();
    DgDt->SetActiveField("ProductCode");
}

void TFrPos::AddPickedProducts(const QStringList& Codes)
{
    // The entry refuses a code it cannot sell (it empties the line), the stock
    // check a quantity the stock cannot cover: such a pick leaves no trace.
    // The first pick accepted goes into the line the picking started on, each
    // further one into a line of its own.
    QStringList refused;
    const auto untouchedNewLine = [this] {
        return QDt->State() == TDataSetState::dsInsert && !QDt->Modified();
    };
    // The cell shows the code of the line it is on: a Post writes what the
    // cell shows into the line, and a refused pick's code must not stay there.
    const auto showLineCode = [this] {
        const QString code = QDt->Active() ? QDt->FieldByName("ProductCode").AsString() : QString();
        if (ProductCode->text() != code)
            ProductCode->setText(code);
    };
    TBookmark back = 0;
    bool picking = false; // a pick's line is being filled
    try {
        TControlsHeld held(*QDt);
        DgDt->setFocus();
        // What the cashier changed on that line stays when a pick is taken
        // back; a code typed into its cell gives way to the picks.
        showLineCode();
        if (!untouchedNewLine())
            QDt->CheckBrowseMode();
        back = QDt->GetBookmark();
        bool accepted = false;
        for (const QString& code : Codes) {
            DgDt->SetActiveField("ProductCode");
            if (!accepted && QDt->BookmarkValid(back))
                QDt->Edit();
            else if (!untouchedNewLine())
                QDt->Append();
            picking = true;
            const TBookmark filled = QDt->GetBookmark();
            QDt->FieldByName("ProductCode").setValue(code);
            showLineCode();
            ProductCodeExit(this);
            // In scan mode the entry checks the stock itself and moves on.
            // A product without a sale unit cannot be sold: refused like any pick.
            const bool found = QDt->FieldByName("Product").AsInteger() > 0;
            const bool sold = QDt->FieldByName("ProductUnits").AsInteger() > 0;
            if (QDt->GetBookmark() == filled && !(found && sold && CheckLineStock())) {
                // Nothing else has said why a product found without a sale unit is left out.
                refused << (found && !sold ? code + UserText(" (ไม่มีหน่วยนับที่ขายได้)", " (no sale unit)") : code);
                QDt->Cancel(); // the line as it was, or no new line
                showLineCode();
            } else if (!accepted) {
                accepted = true;
                back = filled;
            }
            picking = false;
            DgDtRowChanged(this);
            DgDt->setFocus();
            DgDt->SetActiveField("ProductCode");
        }
        if (untouchedNewLine())
            QDt->Cancel();
        InputsChanged();
        if (QDt->BookmarkValid(back))
            QDt->GotoBookmark(back);
        held.Release();
    } catch (...) {
        // No refusal of the program's own (a lost connection, an engine error):
        // the rest of the picks are dropped and the error goes on to the
        // handler. The pick it stopped leaves no half-filled line; the picks
        // accepted before it stay, totalled.
        try {
            if (picking) {
                QDt->Cancel();
                InputsChanged();
                if (QDt->BookmarkValid(back))
                    QDt->GotoBookmark(back);
            }
            showLineCode();
            HoldProductCode();
        } catch (...) {
            // the first error is the one to report
        }
        throw;
    }
    // Leaving the cell enters nothing again.
    showLineCode();
    HoldProductCode();
    if (!refused.isEmpty())
        Modal::ShowMessage(
            UserText("สินค้าต่อไปนี้ไม่ได้เพิ่มในบิล: %1", "These products were not added to the bill: %1")
                .arg(refused.join(", ")));
}

void TFrPos::WhCodeCustomDlg(QObject*)
{
    if (!QDt->Active())
        return;
    QString code;
    if (configText("SearchWHShowStock") == "N") {
        PerSearch<TF_SearchWareHouse> search(F_SearchWareHouse, this);
        search->ActiveOnly = true;
        if (Modal::ShowModal(search.get()) != mrOk)
            return;
        code = search->ResultCode;
    } else {
        PerSearch<TF_SearchWareHouseOnHand> search(F_SearchWareHouseOnHand, this);
        search->ProductId = QDt->FieldByName("Product").AsInteger();
        if (Modal::ShowModal(search.get()) != mrOk)
            return;
        code = search->ResultWhCode;
    }
    // The warehouse id follows when the cell is left.
    QDt->Edit();
    WhCode->setText(code);
    QDt->FieldByName("WhCode").setValue(code);
}

void TFrPos::LotNoCodeCustomDlg(QObject*)
{
    if (!QDt->Active())
        return;
    const int productId = QDt->FieldByName("Product").AsInteger();
    int lotId = 0;
    QString lotCode;
    if (configText("SearchLotShowStock") == "N") {
        PerSearch<TFrSearchLotNoIV> search(FrSearchLotNoIV, this);
        search->ProductId = productId;
        if (Modal::ShowModal(search.get()) != mrOk)
            return;
        lotId = search->ResultLotId;
        lotCode = search->ResultLotCode;
    } else {
        PerSearch<TF_SearchLotShowOnHand> search(F_SearchLotShowOnHand, this);
        search->ProductId = productId;
        search->BalanceYear = YearOfDate(QHd->FieldByName("PosDate").AsDateTime());
        if (Modal::ShowModal(search.get()) != mrOk)
            return;
        lotId = search->ResultLotId;
        lotCode = search->ResultLotCode;
    }
    QDt->Edit();
    LotNoCode->setText(lotCode);
    QDt->FieldByName("LotNo").setValue(lotId > 0 ? QVariant(lotId) : QVariant());
    QDt->FieldByName("LotNoCode").setValue(lotCode);
}

void TFrPos::UnitNameCustomDlg(QObject*)
{
    if (!QDt->Active())
        return;
    TFrSearchUnit* search = kept(FrSearchUnit, this);
    search->ProductId = QDt->FieldByName("Product").AsInteger();
    search->ForSale = true;
    search->ForPurc = false;
    search->ForStock = false;
    search->ForSmall = false;
    if (Modal::ShowModal(search) != mrOk)
        return;
    QDt->Edit();
    UnitName->setText(search->ResultUnitName);
    QDt->FieldByName("UnitName").setValue(search->ResultUnitName);
    FrPOS(this);
}

void TFrPos::N1Click(QObject*)
{
    if (!QDt->Active())
        return;
    TFrMemoLine* memo = kept(FrMemoLine, this);
    memo->MemoDetail->SetDataSource(DDt);
    memo->MemoDetail->SetDataField("MemoLine");
    Modal::ShowModal(memo);
}
