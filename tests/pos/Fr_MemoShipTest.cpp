/*
 * Drives the memo-line and ship-to dialogs through ModalRecorder. Each test binds the dialog to an
 * in-memory table and registers an operate callback that runs while the dialog is shown modally.
 * The callback types into the editors and closes the dialog with a button or a key. Afterwards the
 * test checks what the bound rows hold. The memo fixture and the ship-to fixture each create the
 * global dialog pointer in SetUp and delete it in TearDown, so every test starts with a fresh
 * dialog.
 */
#include "ModalRecorder.h"
#include "Widgets.h"
#include "lookups/Fr_SearchProdMemo.h"
#include "platform/db/TMemTable.h"
#include "platform/ui/TDBGrid.h"
#include "pos/Fr_MemoLine.h"
#include "pos/Fr_ShipAddress.h"
#include "tests/core/CompanyFixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Two sale lines with memos, the second one current.
struct Lines {
    TMemTable dt;
    Lines()
    {
        // Field definitions have to be added before Open, because Open lays out the row columns
        // from them.
        dt.AddFieldDef("PosName", TFieldType::ftString, 100);
        dt.AddFieldDef("MemoLine", TFieldType::ftMemo);
        dt.Open();
        for (const char* memo : {"first line's memo", "old memo"}) {
            dt.Append();
            dt.FieldByName("PosName").setValue("item");
            dt.FieldByName("MemoLine").setValue(QString::fromUtf8(memo));
            dt.Post();
        }
    }
    // Reads by row index rather than through the current record, so checking a row never moves the
    // table's cursor.
    QString memo(int row) const { return dt.RowValue(row, dt.FieldByName("MemoLine").Index()).toString(); }
};

struct MemoLineTest : ::testing::Test {
    Lines lines;
    ModalRecorder rec;
    void SetUp() override
    {
        FrMemoLine = new TFrMemoLine;
        FrMemoLine->MemoDetail->SetDataSource(&lines.dt);
        FrMemoLine->MemoDetail->SetDataField("MemoLine");
    }
    void TearDown() override { delete FrMemoLine; }
};

TEST_F(MemoLineTest, OkKeepsTheTypedTextCancelAndEscPutTheOldOneBack)
{
    // Cancel and Esc both expect mrCancel from ShowModal and the untouched "old memo" on row 1;
    // only OK keeps the appended text.
    struct Case {
        const char* what;
        int result;
        const char* memo;
    } const cases[] = {{"OK", mrOk, "old memo, gift wrap"},
                       {"Cancel", mrCancel, "old memo"},
                       {"Esc", mrCancel, "old memo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.dt.Last();
        // The callback's return value is what ShowModal hands back, so returning d->result()
        // passes on whichever result the button or key set.
        rec.operate([&](QDialog* d) {
            ShowActive(d);
            EXPECT_TRUE(FrMemoLine->MemoDetail->hasFocus());
            FrMemoLine->MemoDetail->moveCursor(QTextCursor::End);
            QTest::keyClicks(FrMemoLine->MemoDetail, ", gift wrap");
            // The typed text reaches the bound row before any button is pressed, so on Cancel or
            // Esc the dialog itself has to put back the value it saw when shown.
            EXPECT_EQ(lines.memo(1), "old memo, gift wrap"); // typed straight into the line
            if (c.what == std::string("OK"))
                FrMemoLine->BOk->click();
            else if (c.what == std::string("Cancel"))
                FrMemoLine->BCancel->click();
            else
                QTest::keyClick(FrMemoLine->MemoDetail, Qt::Key_Escape);
            return d->result();
        });
        EXPECT_EQ(Modal::ShowModal(FrMemoLine), c.result);
        EXPECT_FALSE(FrMemoLine->isVisible());
        EXPECT_EQ(lines.memo(1), QString::fromUtf8(c.memo));
        EXPECT_EQ(lines.memo(0), "first line's memo");
        // Put the line back for the next case.
        lines.dt.Edit();
        lines.dt.FieldByName("MemoLine").setValue("old memo");
        lines.dt.Post();
    }
}

TEST_F(MemoLineTest, EachShowingRemembersTheLineCurrentThen)
{
    // The first row is current at this showing, so Cancel has to restore row 0 and leave row 1 as
    // it was.
    lines.dt.First();
    rec.operate([&](QDialog* d) {
        ShowActive(d);
        FrMemoLine->MemoDetail->selectAll();
        QTest::keyClicks(FrMemoLine->MemoDetail, "changed");
        FrMemoLine->BCancel->click();
        return d->result();
    });
    Modal::ShowModal(FrMemoLine);
    EXPECT_EQ(lines.memo(0), "first line's memo");
    EXPECT_EQ(lines.memo(1), "old memo");
}

TEST_F(MemoLineTest, SaleFormShowingHidesTheSecondMemoAndTheSearch)
{
    TMemTable names;
    names.AddFieldDef("PrintName", TFieldType::ftString, 100);
    names.Open();
    names.Append();

    // The first showing has no source for MemoDetail2 and ShowSearch unset. The second has both,
    // so comparing the two heights checks that the hidden group also gives back its space.
    int withSecond = 0;
    int withoutSecond = 0;
    rec.operate([&](QDialog* d) {
        ShowActive(d);
        EXPECT_FALSE(FrMemoLine->GroupBox1->isVisible());
        EXPECT_FALSE(FrMemoLine->MemoDetail2->isVisible());
        EXPECT_FALSE(FrMemoLine->BtSearchMemo->isVisible());
        withoutSecond = d->height();
        FrMemoLine->BOk->click();
        return d->result();
    });
    Modal::ShowModal(FrMemoLine);

    FrMemoLine->MemoDetail2->SetDataSource(&names);
    FrMemoLine->MemoDetail2->SetDataField("PrintName");
    FrMemoLine->ShowSearch = true;
    rec.operate([&](QDialog* d) {
        ShowActive(d);
        EXPECT_TRUE(FrMemoLine->GroupBox1->isVisible());
        EXPECT_TRUE(FrMemoLine->BtSearchMemo->isVisible());
        withSecond = d->height();
        QTest::keyClicks(FrMemoLine->MemoDetail2, "Printed name");
        QTest::keyClick(FrMemoLine->MemoDetail2, Qt::Key_Escape);
        return d->result();
    });
    Modal::ShowModal(FrMemoLine);
    EXPECT_GT(withSecond, withoutSecond);
    // The appended names row starts empty, so Esc must return PrintName to "" after "Printed name"
    // was typed.
    EXPECT_EQ(names.FieldByName("PrintName").AsString(), ""); // restored too
}

TEST(MemoLineSearch, ChosenMemoReplacesTheWholeText)
{
    CompanyFixture fx;
    for (const char* c : {"G1", "G2"})
        fx.exec(QString("INSERT INTO ProductMemo (Code, MemoLine) VALUES ('%1', 'memo %1')").arg(c));
    Lines lines;
    lines.dt.Last();
    TFrMemoLine dlg;
    dlg.MemoDetail->SetDataSource(&lines.dt);
    dlg.MemoDetail->SetDataField("MemoLine");
    dlg.ShowSearch = true;
    ModalRecorder rec;
    rec.operate([&](QDialog* d) {
        ShowActive(d);
        // The picker opened by BtSearchMemo is a nested modal handled by this inner callback.
        // Typing "g" and Return lists G1 and G2, Next moves to G2, and Return on the grid chooses
        // it.
        rec.operate([](QDialog* picker) {
            auto* search = static_cast<TFrSearchProdMemo*>(picker);
            ShowActive(search);
            EXPECT_EQ(FrSearchProdMemo, search);
            QTest::keyClicks(search->Code, "g");
            QTest::keyClick(search->Code, Qt::Key_Return);
            search->QSearch->Next();
            QTest::keyClick(search->DgSearch, Qt::Key_Return);
            return search->result();
        });
        dlg.BtSearchMemo->click();
        EXPECT_EQ(FrSearchProdMemo, nullptr); // the picker is gone after the search
        EXPECT_EQ(dlg.focusWidget(), dlg.MemoDetail);
        dlg.BOk->click();
        return d->result();
    });
    EXPECT_EQ(Modal::ShowModal(&dlg), mrOk);
    // The row had "old memo", so "memo G2" shows that the chosen memo replaced the text instead of
    // being appended to it.
    EXPECT_EQ(lines.memo(1), "memo G2");
}

// --- ship-to ------------------------------------------------------------------

struct ShipAddressTest : ::testing::Test {
    CompanyFixture fx;
    ModalRecorder rec;
    TMemTable hd;
    // Holds the Misc Id of the BKK row; ShipProvince stores this Id, not the code the user types.
    int bangkok = 0;

    void SetUp() override
    {
        fx.exec("INSERT INTO Misc (GroupCode, Code, Description) VALUES ('CITY', 'BKK', :P1)", {QString::fromUtf8("กรุงเทพมหานคร")});
        bangkok = fx.value("SELECT Id FROM Misc WHERE Code = 'BKK'").toInt();
        for (const char* f : {"ShipAddr1", "ShipAddr2", "ShipAddr3", "ShipZipCode", "ShipPhone"})
            hd.AddFieldDef(f, TFieldType::ftString, 100);
        hd.AddFieldDef("ShipProvince", TFieldType::ftInteger);
        hd.Open();
        hd.Append();
        FrShipAddress = new TFrShipAddress;
    }
    void TearDown() override { delete FrShipAddress; }
    QString field(const char* name) const { return hd.FieldByName(name).AsString(); }
};

TEST_F(ShipAddressTest, EnterWalksTheFieldsIntoTheHeaderAndOkCloses)
{
    FrShipAddress->SetDataSource(&hd);
    TFrShipAddress* f = FrShipAddress;
    rec.operate([&](QDialog* d) {
        ShowActive(d);
        // The fields are listed in the order Enter is expected to move the focus. Lowercase "bkk"
        // typed into the province code still resolves to the BKK row's Id and its Thai name.
        const std::vector<std::pair<QWidget*, const char*>> steps = {
            {f->ShipAddr1, "99/9 ถนนสุขุมวิท"}, {f->ShipAddr2, "แขวงคลองเตย"}, {f->ShipAddr3, "เขตคลองเตย"},
            {f->FaGetProvince1->Province, "bkk"}, {f->ShipZipCode, "10110"}, {f->ShipPhone, "02-123-4567"}};
        for (const auto& [edit, text] : steps) {
            EXPECT_TRUE(edit->hasFocus()) << edit->objectName().toStdString();
            TypeText(edit, QString::fromUtf8(text));
            QTest::keyClick(edit, Qt::Key_Return);
            // Runs pending events so the focus move caused by Return has happened before the next
            // step checks hasFocus.
            QApplication::processEvents();
        }
        EXPECT_TRUE(f->Bok->hasFocus());
        EXPECT_TRUE(d->isVisible());
        // Escape on the OK button is expected to leave the dialog open; only Return or a click
        // closes it.
        QTest::keyClick(f->Bok, Qt::Key_Escape); // no cancel
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(f->Bok, Qt::Key_Return);
        return d->result();
    });
    Modal::ShowModal(FrShipAddress);
    EXPECT_FALSE(FrShipAddress->isVisible());
    // A single recorded request means the dialog's own showing, so no message box appeared along
    // the way.
    EXPECT_EQ(rec.requests.size(), 1u); // the dialog itself, no message
    EXPECT_EQ(field("ShipAddr1"), QString::fromUtf8("99/9 ถนนสุขุมวิท"));
    EXPECT_EQ(field("ShipAddr2"), QString::fromUtf8("แขวงคลองเตย"));
    EXPECT_EQ(field("ShipAddr3"), QString::fromUtf8("เขตคลองเตย"));
    EXPECT_EQ(hd.FieldByName("ShipProvince").AsInteger(), bangkok);
    EXPECT_EQ(FrShipAddress->FaGetProvince1->ProvinceName->text(), QString::fromUtf8("กรุงเทพมหานคร"));
    EXPECT_EQ(field("ShipZipCode"), "10110");
    EXPECT_EQ(field("ShipPhone"), "02-123-4567");
}

TEST_F(ShipAddressTest, ReusedOnAnotherHeaderShowsAndEditsThatOne)
{
    FrShipAddress->SetDataSource(&hd);
    TMemTable other;
    // Copies hd's column definitions, so the dialog binds to the same field names on a separate
    // row.
    other.FieldDefs = hd.FieldDefs;
    other.Open();
    other.Append();
    other.FieldByName("ShipAddr1").setValue("Service street 1");
    other.FieldByName("ShipProvince").setValue(bangkok);
    other.FieldByName("ShipZipCode").setValue("10110");

    // Rebinding the dialog loads the other row's values; its stored province Id is shown back as
    // the code "BKK".
    FrShipAddress->SetDataSource(&other);
    rec.operate([&](QDialog* d) {
        ShowActive(d);
        EXPECT_EQ(FrShipAddress->ShipAddr1->text(), "Service street 1");
        EXPECT_EQ(FrShipAddress->FaGetProvince1->Province->text(), "BKK");
        FrShipAddress->ShipZipCode->setFocus();
        FrShipAddress->ShipZipCode->selectAll();
        // Eleven characters are typed, and the stored value is expected to be the first ten,
        // "10110-9999".
        QTest::keyClicks(FrShipAddress->ShipZipCode, "10110-99999"); // longer than the column
        FrShipAddress->Bok->click();
        return d->result();
    });
    Modal::ShowModal(FrShipAddress);
    EXPECT_EQ(other.FieldByName("ShipZipCode").AsString(), "10110-9999");
    // hd's row stays null, so edits went only to the table bound last.
    EXPECT_TRUE(hd.FieldByName("ShipAddr1").IsNull());
}

} // namespace
