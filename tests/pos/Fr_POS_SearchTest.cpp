#include "LineFixture.h"
#include "core/Dm_Config.h"
#include "lookups/Fr_SearchLotNo.h"
#include "lookups/Fr_SearchProductServiceMulSelect.h"
#include "lookups/Fr_SearchUnit.h"
#include "lookups/U_SearchWareHouse.h"
#include "platform/ui/ExceptionGuard.h"
#include "pos/Fr_MemoLine.h"

#include <QItemSelectionModel>
#include <deque>
#include <gtest/gtest.h>

namespace {

QString th(const char* s)
{
    return QString::fromUtf8(s);
}

struct GridSearch : ::testing::Test {
    LineFixture fx;
    // Every dialog opened, by class; the messages shown.
    QStringList opened, messages;
    // Answers the searches in turn; without one a search is cancelled.
    std::deque<std::function<int(QDialog*)>> searches;
    std::function<void(const QString&)> onMessage; // runs as a message is shown

    GridSearch()
    {
        // In place of the fixture's recorder, so that a search nobody opened
        // leaves no answer behind for the next dialog.
        Modal::setResponder([this](ModalRequest& r) {
            if (r.kind != ModalRequest::Dialog) {
                messages << r.text;
                if (onMessage)
                    onMessage(r.text);
                return Modal::DefaultAnswer(r);
            }
            const QString cls = r.dialog->metaObject()->className();
            if (cls == "TFrPosShiftNo") {
                ShiftId = 1;
                ShiftDate = SaleFixture::shiftDate();
                return int(mrOk);
            }
            opened << cls;
            if (searches.empty())
                return int(mrCancel);
            auto answer = std::move(searches.front());
            searches.pop_front();
            return answer(r.dialog);
        });
        // Goods the stock cannot cover: nothing on hand, no negative stock.
        fx.exec(th("INSERT INTO Product (Id, Code, ThaiName, PosName, ProductType, TaxCode, DefaultWh, UseSerial,"
                   " LotControl, Negative, Blocked, PriceIE, PrintFrac) VALUES"
                   " (16, 'P0105', 'สบู่เหลว', 'สบู่เหลว', 'P', 1, 1, 'N', 'N', 'N', 'N', 'I', 'N'),"
                   " (17, 'P0106', 'ถังบรรจุ', 'ถังบรรจุ', 'P', 1, 1, 'N', 'N', 'Y', 'N', 'I', 'N')"));
        // P0106 is bought, never sold: it has no sale unit.
        fx.exec(th("INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, SaleFlag, PurcFlag, StockUnitFlag,"
                   " SmallUnitFlag) VALUES (20, 16, 'ขวด', 1, 'Y', 'Y', 'Y', 'Y'), (31, 17, 'ถัง', 1, 'N', 'Y', 'Y', 'Y')"));
        fx.exec("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES"
                " (10, 10, 1, 20), (11, 13, 1, 55), (13, 15, 1, 90), (16, 20, 1, 35)");
        DmConfig->Pos1_PriceType = 1;
    }

    void config(const QString& assignments) { fx.exec("UPDATE Config SET " + assignments); }
    static QVariant at(const TFrPos& f, int recNo, const char* field)
    {
        return f.QDt->RowValue(recNo - 1, f.QDt->FieldByName(field).Index());
    }
    // A new bill of the kind with the code entered in its first line.
    std::unique_ptr<TFrPos> billWith(const QString& kind, const char* code, bool headerWarehouse = true)
    {
        auto f = fx.newBill(kind);
        if (!headerWarehouse) {
            f->QHd->Edit();
            f->QHd->FieldByName("Warehouse").Clear();
        }
        LineFixture::type(code);
        if (f->QDt->RecordCount() > 1)
            LineFixture::key(Qt::Key_Up); // off the line a scan opens
        opened.clear();
        messages.clear();
        return f;
    }
    static void f5() { LineFixture::key(Qt::Key_F5); }
    // Line 1 holds P013 as before the picking, line 2 the accepted pick P010,
    // current, its code in the cell; the quantity typed next is that pick's,
    // and the total counts both lines.
    void expectP010PickedIntoLine2(TFrPos& f)
    {
        ASSERT_EQ(f.QDt->RecordCount(), 2);
        EXPECT_EQ(f.QDt->RecNo(), 2);
        EXPECT_EQ(at(f, 1, "ProductCode").toString(), "P013");
        EXPECT_EQ(at(f, 2, "ProductCode").toString(), "P010");
        EXPECT_EQ(at(f, 2, "Product").toInt(), 10);
        EXPECT_EQ(f.ProductCode->text(), "P010");
        EXPECT_DOUBLE_EQ(f.QHd->FieldByName("Total").AsFloat(),
                         at(f, 1, "Total").toDouble() + at(f, 2, "Total").toDouble());

        messages.clear();
        LineFixture::goTo(f, 2, "Quantity");
        LineFixture::type("2");
        EXPECT_EQ(at(f, 2, "Product").toInt(), 10);
        EXPECT_EQ(at(f, 2, "ProductCode").toString(), "P010");
        EXPECT_EQ(at(f, 2, "Quantity").toDouble(), 2.0);
        EXPECT_EQ(f.QDt->RecordCount(), 2);
        EXPECT_EQ(messages, QStringList());
        EXPECT_DOUBLE_EQ(f.QHd->FieldByName("Total").AsFloat(),
                         at(f, 1, "Total").toDouble() + at(f, 2, "Total").toDouble());
    }
    // Answers the next product search with these rows marked; beforeOk sees the search before its OK.
    void pick(const QStringList& codes, std::function<void(TFrSearchProductServiceMulSelect*)> beforeOk = {})
    {
        searches.push_back([codes, beforeOk](QDialog* d) {
            auto* s = static_cast<TFrSearchProductServiceMulSelect*>(d);
            s->show();
            s->BtSearch->click();
            (void)QTest::qWaitFor([s] { return s->QSearch->FetchComplete(); });
            s->DgSearch->selectionModel()->clearSelection();
            for (const QString& code : codes)
                for (int r = 0; r < s->QSearch->RecordCount(); ++r)
                    if (s->DgSearch->RowValue(r, s->KeyField).toString() == code)
                        s->DgSearch->selectionModel()->select(s->DgSearch->model()->index(r, 0),
                                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
            if (beforeOk)
                beforeOk(s);
            s->BtOk->click();
            return s->result();
        });
    }
};

} // namespace

TEST_F(GridSearch, F5OpensTheSearchOfTheColumnByKindAndConfiguration)
{
    struct Case {
        const char* kind;
        const char* config;
        bool headerWarehouse;
        const char* column;
        const char* dialog; // empty: none
    } const cases[] = {
        {"P", "PosUseBarCode = 'N'", true, "ProductCode", "TFrSearchProductServiceMulSelect"},
        {"P", "PosUseBarCode = 'Y'", true, "ProductCode", "TF_SearchProductUnits"},
        {"P", "SearchWHShowStock = 'N'", true, "WhCode", ""}, // the header's warehouse rules
        {"P", "SearchWHShowStock = 'N'", false, "WhCode", "TF_SearchWareHouse"},
        {"P", "SearchWHShowStock = 'Y'", false, "WhCode", "TF_SearchWareHouseOnHand"},
        {"P", "SearchLotShowStock = 'N'", true, "LotNoCode", "TFrSearchLotNoIV"}, // read-only cell too
        {"P", "SearchLotShowStock = 'Y'", true, "LotNoCode", "TF_SearchLotShowOnHand"},
        {"P", "SearchLotShowStock = 'N'", true, "UnitName", "TFrSearchUnit"},
        {"P", "SearchLotShowStock = 'N'", true, "Serial", ""},
        {"P", "SearchLotShowStock = 'N'", true, "Quantity", ""},
        {"S", "SearchLotShowStock = 'N'", true, "ProductCode", "TFrSearchProductServiceMulSelect"},
        {"S", "SearchLotShowStock = 'N'", true, "UnitName", "TFrSearchUnit"},
        {"M", "SearchLotShowStock = 'N'", true, "ProductCode", "TFrSearchProductServiceMulSelect"},
        {"M", "SearchLotShowStock = 'N'", true, "ThaiName", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3 %4").arg(c.kind, c.config, c.column).arg(c.headerWarehouse).toStdString());
        config(c.config);
        const bool barCodes = QString(c.config) == "PosUseBarCode = 'Y'";
        const char* code = QString(c.kind) == "S" ? "SV02" : QString(c.kind) == "M" ? "M002" : barCodes ? "8851001" : "P010";
        auto f = billWith(c.kind, code, c.headerWarehouse);
        LineFixture::goTo(*f, 1, c.column);
        ASSERT_EQ(f->DgDt->ActiveField(), c.column);
        f5();
        EXPECT_EQ(opened, *c.dialog ? QStringList{c.dialog} : QStringList());
        // A cancelled search leaves the line as it was.
        EXPECT_EQ(at(*f, 1, "ProductCode").toString(), code);
        EXPECT_EQ(f->QDt->RecordCount(), 1);
        config("PosUseBarCode = 'N', SearchWHShowStock = 'Y', SearchLotShowStock = 'Y'");
    }
}

TEST_F(GridSearch, MarkedProductsEachGetALineAsIfTypedAndARefusedOneGetsNone)
{
    auto f = billWith("P", "P013"); // the current line already holds a product
    LineFixture::goTo(*f, 1, "ProductCode");
    QStringList shownFilter;
    // Marked against the list's order: the lines follow the marks.
    pick({"P011", "P0105", "P010"}, [&](TFrSearchProductServiceMulSelect* s) {
        shownFilter = {s->ProductTypeFilter, s->MasterCode, s->IncludeBlocked ? "blocked" : "unblocked"};
    });
    f5();
    EXPECT_EQ(shownFilter, (QStringList{"P", "N", "unblocked"}));
    EXPECT_EQ(FrSearchProductServiceMulSelect, nullptr); // made for the search only

    // P013 replaced by P011; P0105 refused by the stock check; P010 after it.
    ASSERT_EQ(f->QDt->RecordCount(), 2);
    struct Want {
        const char* code;
        int product;
        const char* unit;
    } const want[] = {{"P011", 11, "ขวด"}, {"P010", 10, "ก้อน"}};
    double lines = 0;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(*f, i + 1, "ProductCode").toString(), want[i].code);
        EXPECT_EQ(at(*f, i + 1, "Product").toInt(), want[i].product);
        EXPECT_EQ(at(*f, i + 1, "UnitName").toString(), th(want[i].unit));
        EXPECT_EQ(at(*f, i + 1, "Quantity").toDouble(), 1.0);
        EXPECT_GT(at(*f, i + 1, "Price").toDouble(), 0.0); // priced as typed
        lines += at(*f, i + 1, "Total").toDouble();
    }
    EXPECT_DOUBLE_EQ(f->QHd->FieldByName("Total").AsFloat(), lines);
    EXPECT_EQ(f->QDt->RecNo(), 1); // back on the line that was current
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(th("จำนวนสินค้าไม่พอขาย ")));
    EXPECT_EQ(messages[1], th("สินค้าต่อไปนี้ไม่ได้เพิ่มในบิล: P0105"));
    EXPECT_EQ(f->DgDt->ActiveField(), "ProductCode");
}

// A pick refused (for the stock, or because the product can no longer be
// sold) leaves no trace: the line the picking started on holds the first pick
// accepted, its code cell shows that pick, and what the cashier types next
// goes into that line.
TEST_F(GridSearch, APickRefusedLeavesNoTraceOnTheLineThePickingStartedOn)
{
    struct Case {
        const char* what;
        QStringList marks;
        const char* blockedAfterListing; // "" for none
        const char* refused;
        const char* typedFirst; // into the code cell before F5
    } const cases[] = {
        {"no stock, after the accepted pick", {"P010", "P0105"}, "", "P0105", ""},
        {"no stock, before the accepted pick", {"P0105", "P010"}, "", "P0105", ""},
        {"blocked, after the accepted pick", {"P010", "P011"}, "P011", "P011", ""},
        {"blocked, before the accepted pick", {"P011", "P010"}, "P011", "P011", ""},
        {"a code typed, then the search", {"P010", "P0105"}, "", "P0105", "P01"},
        {"no sale unit, before the accepted pick", {"P0106", "P010"}, "", "P0106 (ไม่มีหน่วยนับที่ขายได้)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.exec("UPDATE Product SET Blocked = 'N'");
        auto f = billWith("P", "P013");
        LineFixture::goTo(*f, 1, "ProductCode");
        LineFixture::key(Qt::Key_Down); // a new empty line 2
        ASSERT_EQ(f->QDt->RecNo(), 2);
        TypeText(f->ProductCode, c.typedFirst);
        pick(c.marks, [&](TFrSearchProductServiceMulSelect*) {
            if (*c.blockedAfterListing)
                fx.exec("UPDATE Product SET Blocked = 'Y' WHERE Code = :P1", {c.blockedAfterListing});
        });
        f5();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.last(), th("สินค้าต่อไปนี้ไม่ได้เพิ่มในบิล: ") + th(c.refused));
        expectP010PickedIntoLine2(*f);
    }
}

// A pick that fails for another reason than the program's own refusals (the
// engine refuses a statement, the connection is lost) stops the picking and
// reaches the application's error handler. The picks accepted before it stay,
// totalled; the pick it stopped leaves no half-filled line; the code cell
// shows the line it is on, and the cashier goes on from there.
TEST_F(GridSearch, APickThatFailsStopsThePickingAndReachesTheErrorHandler)
{
    ExceptionGuard::setHandler(
        [](QObject* sender, const std::exception& e) { DM->ApplicationEvents1Exception(sender, e); });
    const auto errorLog = [] {
        TQuery log("DmCfg", {"SELECT ErrorMsg FROM ErrorLog ORDER BY Id"});
        log.Open();
        QStringList out;
        for (log.First(); !log.Eof(); log.Next())
            out << log.Fields(0).AsString();
        return out;
    };
    const struct {
        const char* what;
        bool serverOnly;
        const char* logged; // a part of the error logged
    } cases[] = {{"the engine refuses the price's statement", false, "QProductPrice: "},
                 {"the connection lost", true, "Connection to the database"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.serverOnly && !fx.dbs.server.isPostgres())
            continue; // the embedded engine has no session a server could end
        auto f = billWith("P", "P013");
        LineFixture::goTo(*f, 1, "ProductCode");
        LineFixture::key(Qt::Key_Down); // a new empty line 2
        ASSERT_EQ(f->QDt->RecNo(), 2);
        // P010 accepted; P0105 refused by the stock check, and as it is told
        // the next pick's statements fail.
        pick({"P010", "P0105", "P011"});
        onMessage = [&](const QString& text) {
            if (!text.startsWith(th("จำนวนสินค้าไม่พอขาย ")))
                return;
            if (c.serverOnly)
                fx.dbs.server.endOtherSessions();
            else
                DM->DMdata->ExecSQL("ALTER TABLE ProductPrice RENAME TO ProductPriceAway");
        };
        const int logged = errorLog().size();
        EXPECT_FALSE(ExceptionGuard::Run(f.get(), [&] { f->ProductCodeCustomDlg(f->ProductCode); }));
        onMessage = nullptr;
        if (!c.serverOnly)
            DM->DMdata->ExecSQL("ALTER TABLE ProductPriceAway RENAME TO ProductPrice");

        EXPECT_EQ(opened, (QStringList{"TFrSearchProductServiceMulSelect", "TFrShowError"}));
        const QStringList log = errorLog();
        ASSERT_EQ(log.size(), logged + 1);
        EXPECT_TRUE(log.last().contains(c.logged)) << log.last().toStdString();
        EXPECT_FALSE(messages.contains(th("สินค้าต่อไปนี้ไม่ได้เพิ่มในบิล: P0105")))
            << "the picks after the error were not tried";
        EXPECT_FALSE(f->QDt->ControlsDisabled());
        expectP010PickedIntoLine2(*f);
    }
    ExceptionGuard::clearHandler();
}

TEST_F(GridSearch, ChosenValuesGoIntoTheLineAndCancelChangesNothing)
{
    config("SearchLotShowStock = 'N', SearchWHShowStock = 'N'");
    auto f = billWith("P", "P011", false);
    const auto line = [&] {
        return QStringList{at(*f, 1, "WhCode").toString(), at(*f, 1, "LotNo").toString(),
                           at(*f, 1, "LotNoCode").toString(), at(*f, 1, "UnitName").toString(),
                           at(*f, 1, "Fraction").toString()};
    };
    const QStringList before = line();
    for (const char* column : {"WhCode", "LotNoCode", "UnitName"}) {
        SCOPED_TRACE(column);
        LineFixture::goTo(*f, 1, column);
        f5();
        EXPECT_EQ(line(), before);
    }
    EXPECT_EQ(opened, (QStringList{"TF_SearchWareHouse", "TFrSearchLotNoIV", "TFrSearchUnit"}));

    searches.push_back([](QDialog* d) {
        auto* s = static_cast<TF_SearchWareHouse*>(d);
        EXPECT_TRUE(s->ActiveOnly);
        EXPECT_EQ(s->LocationMode, 0);
        s->ResultCode = "WH2";
        return int(mrOk);
    });
    LineFixture::goTo(*f, 1, "WhCode");
    f5();
    EXPECT_EQ(f->WhCode->text(), "WH2");
    LineFixture::key(Qt::Key_Tab); // the cell's check sets the warehouse's id
    EXPECT_EQ(at(*f, 1, "Warehouse").toInt(), 2);

    searches.push_back([](QDialog* d) {
        auto* s = static_cast<TFrSearchLotNoIV*>(d);
        EXPECT_EQ(s->ProductId, 11);
        s->ResultLotId = 1;
        s->ResultLotCode = "LOT-A";
        return int(mrOk);
    });
    LineFixture::goTo(*f, 1, "LotNoCode");
    f5();
    EXPECT_EQ(at(*f, 1, "LotNo").toInt(), 1);
    EXPECT_EQ(at(*f, 1, "LotNoCode").toString(), "LOT-A");
    EXPECT_EQ(f->LotNoCode->text(), "LOT-A");

    // The unit chosen is checked and priced at once.
    fx.exec("INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, SaleFlag) VALUES (21, 11, 'แพ็ค', 6, 'Y')");
    fx.exec("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (11, 21, 1, 300)");
    searches.push_back([](QDialog* d) {
        auto* s = static_cast<TFrSearchUnit*>(d);
        EXPECT_EQ((std::vector<bool>{s->ForSale, s->ForPurc, s->ForStock, s->ForSmall}),
                  (std::vector<bool>{true, false, false, false}));
        s->ResultUnitName = th("แพ็ค");
        return int(mrOk);
    });
    LineFixture::goTo(*f, 1, "UnitName");
    f5();
    EXPECT_EQ(at(*f, 1, "UnitName").toString(), th("แพ็ค"));
    EXPECT_EQ(at(*f, 1, "ProductUnits").toInt(), 21);
    EXPECT_EQ(at(*f, 1, "Fraction").toInt(), 6);
    EXPECT_DOUBLE_EQ(at(*f, 1, "Price").toDouble(), 300.0);
    EXPECT_NE(FrSearchUnit, nullptr); // kept for the next search
}

TEST_F(GridSearch, TheLineMemoKeepsItsTextOnOkAndRestoresItOnCancel)
{
    auto f = billWith("P", "P010");
    LineFixture::goTo(*f, 1, "PosName");
    ASSERT_EQ(f->DgDt->PopupMenu, f->PopDetail);
    const auto edit = [&](const char* text, bool ok) {
        searches.push_back([=](QDialog* d) {
            auto* m = static_cast<TFrMemoLine*>(d);
            m->show();
            m->MemoDetail->setFocus();
            m->MemoDetail->selectAll();
            m->MemoDetail->insertPlainText(QString::fromUtf8(text));
            (ok ? m->BOk : m->BCancel)->click();
            return m->result();
        });
        f->N1->trigger();
    };
    edit("ห่อของขวัญ", true);
    EXPECT_EQ(at(*f, 1, "MemoLine").toString(), th("ห่อของขวัญ"));
    edit("something else", false);
    EXPECT_EQ(at(*f, 1, "MemoLine").toString(), th("ห่อของขวัญ"));
    EXPECT_EQ(opened, (QStringList{"TFrMemoLine", "TFrMemoLine"}));
}
