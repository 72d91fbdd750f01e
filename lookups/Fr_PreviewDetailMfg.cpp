/*
 * Shows the work orders of the product in ProductCode that are neither deleted nor cleared,
 * read-only, with a heading naming the product and three totals under the list. The constructor
 * reshapes the TFrSearch base: it binds QSearch to :GetProdCode, adds the product label and the
 * total labels to the base layout, unhooks the grid's choosing, colouring, purge and sort
 * handlers, and turns the search action into closing. FormShow runs the base show and hides the
 * code entry and the Search and Choose buttons. It then reads the product's name and small unit
 * through QGetProdDesc, opens QSearch and sums its rows into the labels. ProductCode is read at
 * each show, so it is set before the dialog is shown.
 */
#include "lookups/Fr_PreviewDetailMfg.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"

#include <QVBoxLayout>

TFrPreviewDetailMfg* FrPreviewDetailMfg = nullptr;

TFrPreviewDetailMfg::TFrPreviewDetailMfg(QWidget* parent) : TFrSearch(parent)
{
    setObjectName("FrPreviewDetailMfg");
    setWindowTitle(UserText("รายละเอียดการสั่งผลิด", "Work orders"));
    QSearch->DatabaseName = "DMDATA";
    // The totals under the list add up every work order of the product, so the
    // list (one product's open orders) is read whole.
    QSearch->PacketRecords = -1;
    // Quantities are multiplied by the fraction of the unit each line was entered in, so orders
    // and finish lines in different units add up. Example: an order of 10 in a unit with fraction
    // 12 gives WorkQnty 120; finish lines of 5 at fraction 12 and 6 at fraction 1 give
    // FinishedQnty 66, and the outer select makes WorkQntyOnHand 54. An order with no finish lines
    // gets FinishedQnty 0 through COALESCE, and a null Clear counts as not cleared.
    QSearch->SQL = {
        "SELECT X.*, X.WorkQnty - X.FinishedQnty AS WorkQntyOnHand FROM (",
        "SELECT W.WorkDate, W.WorkOrderNo, C.Code AS CusCode, C.Name AS CusName, P.Code AS FinishedGoodsCode,",
        "  P.ThaiName AS FinishedGoodsName, COALESCE(W.Quantity, 0) * WU.Fraction AS WorkQnty,",
        "  COALESCE((SELECT SUM(F.Quantity * FU.Fraction) FROM MFGFinishDt F",
        "    INNER JOIN ProductUnits FU ON FU.Id = F.ProductUnits",
        "    WHERE F.WorkOrderHd = W.Id AND F.Product = W.Product), 0) AS FinishedQnty,",
        "  (SELECT MIN(SU.UnitName) FROM ProductUnits SU WHERE SU.Product = P.Id AND SU.SmallUnitFlag = 'Y') AS UnitName,",
        "  M.Description AS TypeName, S.SoNo AS sono",
        "FROM WorkOrderHd W",
        "INNER JOIN Customer C ON C.Id = W.Customer",
        "INNER JOIN Product P ON P.Id = W.Product",
        "INNER JOIN Misc M ON M.Id = P.PType",
        "LEFT JOIN ProductUnits WU ON WU.Id = W.ProductUnits",
        "LEFT JOIN SoHd S ON S.Id = W.SoHd",
        "LEFT JOIN BomHd B ON B.Id = W.BomHd",
        "WHERE COALESCE(W.Clear, 'N') <> 'Y' AND W.DelFlag = 'N' AND P.Code = :GetProdCode",
        ") X",
        "ORDER BY X.FinishedGoodsCode, X.WorkDate"};
    // The product's own row for the heading; when several of its units are flagged as small,
    // SmallUnitName is the least of them by MIN, and it is the unit written after every total.
    QGetProdDesc = new TQuery("DMDATA",
                              {"SELECT P.*, (SELECT MIN(SU.UnitName) FROM ProductUnits SU",
                               "  WHERE SU.Product = P.Id AND SU.SmallUnitFlag = 'Y') AS SmallUnitName",
                               "FROM Product P WHERE P.Code = :GetProdCode"},
                              this);
    QGetProdDesc->Name = "QGetProdDesc";

    const struct {
        const char* field;
        QString title;
        int width;
        bool right;
    } columns[] = {{"WorkDate", UserText("วันที่สั่งผลิต", "Ordered"), 92, false},
                   {"WorkOrderNo", UserText("เลขที่สั่งผลิต", "Work order"), 128, false},
                   {"sono", UserText("เลขที่สั่งขาย", "Sales order"), 122, false},
                   {"CusCode", UserText("รหัสลูกค้า", "Customer code"), 85, false},
                   {"CusName", UserText("ชื่อลูกค้า", "Customer name"), 214, false},
                   {"WorkQnty", UserText("จำนวนสั่งผลิต", "Ordered qnty"), 100, true},
                   {"FinishedQnty", UserText("จำนวนผลิตเสร็จ", "Finished qnty"), 110, true},
                   {"WorkQntyOnHand", UserText("จำนวนคงค้าง", "Outstanding"), 100, true}};
    for (const auto& c : columns)
        DgSearch->AddColumn(c.field, c.width, c.title,
                            c.right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);

    LbGetProdDesc = new QLabel(this);
    LbGetProdDesc->setObjectName("LbGetProdDesc");
    auto* sums = new QWidget(this);
    auto* sl = new QHBoxLayout(sums);
    LbSum01 = new QLabel(sums);
    LbSum02 = new QLabel(sums);
    LbSum03 = new QLabel(sums);
    for (QLabel* l : {LbSum01, LbSum02, LbSum03})
        sl->addWidget(l, 1);
    auto* main = static_cast<QVBoxLayout*>(layout());
    // The base layout holds PanelHeader at index 0 and the grid at 1, so the product line lands
    // between them and the totals go below the grid.
    main->insertWidget(1, LbGetProdDesc);
    main->addWidget(sums);
    // The header row holds only the close button, kept to its own size.
    static_cast<QHBoxLayout*>(PanelHeader->layout())->insertStretch(0, 1);
    resize(1000, 420);

    // No choosing by double-click, no row colours, no purge gesture, no title sort.
    DgSearch->OnDblClick = nullptr;
    DgSearch->OnGetCellParams = nullptr;
    DgSearch->OnMouseDown = nullptr;
    DgSearch->OnTitleBtnClick = nullptr;
    // Enter and Esc close the preview. Enter in the grid closes as a choice, which
    // names a row by its order number (the caller takes nothing); elsewhere there
    // is nothing to search.
    KeyField = "WorkOrderNo";
    // FormKeyDown runs BtSearchOnClick for Enter pressed outside the grid, so that path closes as
    // Cancel too.
    BtSearchOnClick = [this](QObject*) { SetModalResult(mrCancel); };
    OnShow = [this](QObject* s) { FormShow(s); };
}

void TFrPreviewDetailMfg::FormShow(QObject* Sender)
{
    TFrSearch::FormShow(Sender);
    for (QLabel* l : {LbSum01, LbSum02, LbSum03})
        l->clear();
    // The base tooltip explains row colours, which this list no longer uses.
    DgSearch->setToolTip(QString());
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, Code, BtSearch, BtOk})
        w->hide();
    BtCancel->setText(UserText("ปิด", "Close"));

    const QString code = ProductCode.trimmed();
    QGetProdDesc->Close();
    QGetProdDesc->ParamByName("GetProdCode").setAsString(code);
    QGetProdDesc->Open();
    QString unit;
    // An unknown code leaves the heading blank and the unit empty, so the totals show a bare
    // number.
    if (QGetProdDesc->IsEmpty()) {
        LbGetProdDesc->clear();
    } else {
        LbGetProdDesc->setText(UserText("รหัสสินค้า : ", "Product code: ") + QGetProdDesc->FieldByName("Code").AsString().trimmed()
                               + UserText("   ชื่อสินค้า : ", "   Product name: ")
                               + QGetProdDesc->FieldByName("ThaiName").AsString().trimmed());
        unit = QGetProdDesc->FieldByName("SmallUnitName").AsString();
    }

    QSearch->Close();
    QSearch->ParamByName("GetProdCode").setAsString(code);
    QSearch->Open();
    const struct {
        QLabel* label;
        QString caption;
        const char* field;
    } totals[] = {{LbSum01, UserText("จำนวนสั่งผลิต รวม : ", "Ordered in all: "), "WorkQnty"},
                  {LbSum02, UserText("จำนวนผลิตเสร็จ รวม : ", "Finished in all: "), "FinishedQnty"},
                  {LbSum03, UserText("จำนวนคงค้าง รวม : ", "Outstanding in all: "), "WorkQntyOnHand"}};
    // Each total adds its column over every row QSearch holds; since the whole list is read,
    // RecordCount covers all the orders. The pattern gives thousands separators and at most two
    // decimals: 1234.5 shows as "1,234.5", followed by the unit. An empty list shows 0 and the
    // unit.
    for (const auto& t : totals) {
        QString text = t.caption;
        if (QSearch->IsEmpty()) {
            text += "0 " + unit;
        } else {
            double sum = 0;
            const int field = QSearch->FieldByName(t.field).Index();
            for (int r = 0; r < QSearch->RecordCount(); ++r)
                sum += QSearch->RowValue(r, field).toDouble();
            text += FormatFloat("#,##0.##;-#,##0.##", sum) + " " + unit;
        }
        t.label->setText(text);
    }
    QSearch->First();
    // The heading has been read, so the product query is not kept open.
    QGetProdDesc->Close();
    DgSearch->setFocus();
}
