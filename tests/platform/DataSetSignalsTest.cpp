/*
 * Checks how a data set's changes reach Qt views through TDataSetModel and bound controls through
 * TFieldLink. Inserts, cancels and deletes become rowsInserted and rowsRemoved instead of a reset,
 * so an open persistent editor and the current index move with their row. A field write repaints
 * one cell and a post repaints its row. With controls disabled, a batch ends in one row repaint,
 * or in a single reset if rows were added. Further tests cover Modified, pending input before
 * BeforePost, row stamps, and field lookup by name, which is case-insensitive and remembered by
 * the text's address.
 */
#include "platform/KogError.h"
#include "platform/db/TMemTable.h"
#include "platform/ui/TDataSetModel.h"
#include "platform/ui/TFieldLink.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Three rows A, B, C in a table shown by a view whose editor stands open on row B.
struct ModelFixture : ::testing::Test {
    // Code is model column 0 and Qty column 1; every model.index(row, 1) below means the Qty cell.
    QList<TGridColumn> columns{{"Code", 60, "Code"}, {"Qty", 60, "Qty"}};
    TMemTable ds;
    TDataSetModel model{columns};
    QTableView view;
    QPointer<QWidget> editor;

    void SetUp() override
    {
        ds.AddFieldDef("Code", TFieldType::ftString, 10);
        ds.AddFieldDef("Qty", TFieldType::ftFloat);
        ds.Open();
        for (const char* code : {"A", "B", "C"}) {
            ds.Append();
            ds.FieldByName("Code").setAsString(code);
            ds.Post();
        }
        model.SetDataSet(&ds);
        view.setModel(&model);
        view.setCurrentIndex(model.index(1, 1));
        // The editor sits on row 1 (B), Qty column; tests compare widget pointers to show the view
        // moved this very editor rather than building a new one.
        view.openPersistentEditor(model.index(1, 1));
        editor = view.indexWidget(model.index(1, 1));
        ASSERT_TRUE(editor);
        // RecNo counts from 1, so 2 puts the cursor on B, model row 1, the editor's row.
        ds.setRecNo(2);
    }
    QString codeAt(int row) const { return model.data(model.index(row, 0), Qt::DisplayRole).toString(); }
};

} // namespace

TEST_F(ModelFixture, InsertCancelAndDeleteMoveRowsWithoutResetAndKeepTheOpenEditor)
{
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    ds.setRecNo(1);
    // With the cursor on A (RecNo 1), Insert adds model row 0; argument 1 of rowsInserted is that
    // first row, and B shifts from row 1 to row 2.
    ds.Insert(); // before A: the editor's row B moves down by one
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(codeAt(2), "B");
    EXPECT_EQ(view.indexWidget(model.index(2, 1)), editor.data());
    EXPECT_EQ(view.currentIndex(), model.index(2, 1));

    ds.Cancel(); // the empty new row goes again
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(view.indexWidget(model.index(1, 1)), editor.data());

    ds.Append();
    EXPECT_EQ(model.rowCount(), 4);
    // A row never posted still takes a model row; with the cancel above and the deletion of C,
    // rowsRemoved fires three times in all.
    ds.Delete(); // the appended row, still in insert state
    ds.setRecNo(3);
    ds.Delete(); // C
    EXPECT_EQ(removed.size(), 3);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(codeAt(1), "B");
    EXPECT_TRUE(editor);
    EXPECT_EQ(view.currentIndex(), model.index(1, 1));
    // No step reset the model, which is why the QPointer editor is still alive and the current
    // index followed B.
    EXPECT_EQ(resets.size(), 0);
}

TEST_F(ModelFixture, FieldChangeRepaintsExactlyItsCellAndPostItsRow)
{
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // FieldChanged carries the model row of the record (1 for RecNo 2) and the field's Index.
    QSignalSpy fieldSignal(&ds, &TDataSet::FieldChanged);
    ds.Edit();
    ds.FieldByName("Qty").setAsFloat(2.5);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model.index(1, 1));
    EXPECT_EQ(changed.at(0).at(1).toModelIndex(), model.index(1, 1));
    ASSERT_EQ(fieldSignal.size(), 1);
    EXPECT_EQ(fieldSignal.at(0).at(0).toInt(), 1);
    EXPECT_EQ(fieldSignal.at(0).at(1).toInt(), ds.FieldByName("Qty").Index());

    // The post repaints the whole row, from column 0 to the last column, 1.
    ds.Post();
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(1).at(0).toModelIndex(), model.index(1, 0));
    EXPECT_EQ(changed.at(1).at(1).toModelIndex(), model.index(1, 1));
    EXPECT_TRUE(editor);
}

TEST_F(ModelFixture, DisabledControlsResetOnlyWhenRowsChanged)
{
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Walking and editing values: a repaint of every row, no reset.
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName("Qty").setAsFloat(1);
        ds.Post();
    }
    ds.setRecNo(2);
    ds.EnableControls();
    // Only values changed, so enabling gives one dataChanged and no reset; its bottom-right corner
    // is the last row's last cell, index(2, 1).
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex(), model.index(2, 1));
    EXPECT_TRUE(editor);

    // Rows added while disabled: the view reloads once, at the end, and a
    // bound control shows the record the cursor ended on, refreshed once.
    TFieldLink link;
    link.DataField = "Code";
    link.SetDataSource(&ds);
    QStringList shown;
    link.OnDataChange = [&] { shown << link.Value().toString(); };
    ds.DisableControls();
    ds.Append();
    ds.Append();
    ds.FieldByName("Code").setAsString("E");
    ds.Post();
    // While controls are disabled the model keeps reporting the old 3 rows; the two appended rows
    // appear only after EnableControls.
    EXPECT_EQ(model.rowCount(), 3);
    ds.EnableControls();
    // The spy counts from the start of the test, and the first half added none, so this is the
    // single reload.
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(model.rowCount(), 5);
    // The link is refreshed once, with E, the record the cursor stands on after Post, not for the
    // blank row appended first.
    EXPECT_EQ(shown, QStringList{"E"});
}

TEST(DataSetEditing, ModifiedCountsTypedValuesNotNewRecordDefaultsAndPostAsksForPendingInput)
{
    TMemTable ds;
    ds.AddFieldDef("Code", TFieldType::ftString, 10);
    ds.AddFieldDef("Flag", TFieldType::ftString, 1);
    // A default set by OnNewRecord does not count as a change: Modified stays false right after
    // Append.
    ds.OnNewRecord = [](TDataSet& d) { d.FieldByName("Flag").setAsString("N"); };
    ds.Open();
    QStringList order;
    ds.BeforePost = [&](TDataSet&) { order << "BeforePost"; };
    QObject owner;
    // The writer, owned by owner, runs at Post before BeforePost and overwrites Code, so the
    // posted value is typed rather than X.
    ds.AddInputWriter(&owner, [&] {
        order << "input";
        ds.FieldByName("Code").setAsString("typed");
    });

    ds.Append();
    EXPECT_FALSE(ds.Modified());
    ds.FieldByName("Code").setAsString("X");
    EXPECT_TRUE(ds.Modified());
    ds.Post();
    EXPECT_FALSE(ds.Modified());
    EXPECT_EQ(order, (QStringList{"input", "BeforePost"}));
    EXPECT_EQ(ds.FieldByName("Code").AsString(), "typed");

    // Edit alone leaves Modified false; Cancel restores the record as posted, Flag still N from
    // OnNewRecord.
    ds.Edit();
    EXPECT_FALSE(ds.Modified());
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("Flag").AsString(), "N");
}

// What is worked out of a row is kept by its stamp: every way a row's values
// change gives it another stamp; posting, moving and committing do not.
TEST(DataSetEditing, ARowsStampChangesWithEveryWriteToItsValuesAndOnlyThen)
{
    TMemTable ds;
    ds.AddFieldDef("Qty", TFieldType::ftFloat);
    ds.Open();
    for (double q : {1.0, 2.0}) {
        ds.Append();
        ds.FieldByName("Qty").setAsFloat(q);
        ds.Post();
    }
    // Committed so the steps start with no cached change; the Qty later committed (5) is what
    // CancelUpdates goes back to.
    ds.CommitUpdates();
    const TBookmark first = ds.RowBookmark(0), second = ds.RowBookmark(1);
    // The row is looked up by its bookmark on each call, so the stamp follows the row wherever the
    // cursor is.
    const auto stamp = [&](TBookmark row) { return ds.RowStamp(ds.RowOfBookmark(row)); };
    EXPECT_NE(stamp(first), stamp(second));

    struct Step {
        const char* what;
        std::function<void()> run;
        bool changes;
    } const steps[] = {
        {"a value written", [&] { ds.GotoBookmark(first); ds.Edit(); ds.FieldByName("Qty").setAsFloat(5); }, true},
        {"posted", [&] { ds.Post(); }, false},
        {"moved away and back", [&] { ds.Last(); ds.GotoBookmark(first); }, false},
        {"an edit cancelled", [&] {
             ds.GotoBookmark(first);
             ds.Edit();
             ds.FieldByName("Qty").setAsFloat(7);
             const quint64 edited = stamp(first);
             ds.Cancel();
             // The cancel puts back the old value and, being a write too, leaves a stamp different
             // from the edited one.
             EXPECT_NE(stamp(first), edited);
         }, true},
        {"committed", [&] { ds.CommitUpdates(); }, false},
        {"a written change cancelled", [&] {
             ds.GotoBookmark(first);
             ds.Edit();
             ds.FieldByName("Qty").setAsFloat(9);
             ds.Post();
             const quint64 written = stamp(first);
             ds.CancelUpdates();
             EXPECT_NE(stamp(first), written);
             ds.GotoBookmark(first);
             // The cancel goes back to the last committed value: 5 from the committed step, not
             // the 1 first appended.
             EXPECT_EQ(ds.FieldByName("Qty").AsFloat(), 5);
         }, true},
        {"a deletion cancelled", [&] { ds.GotoBookmark(first); ds.Delete(); ds.CancelUpdates(); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const quint64 before = stamp(first), other = stamp(second);
        step.run();
        // Each step is checked against the stamp just before it, and the second row's stamp must
        // never move.
        EXPECT_EQ(stamp(first) != before, step.changes);
        EXPECT_EQ(stamp(second), other);
    }
    ds.Append();
    // A freshly appended row gets a stamp of its own, equal to neither existing row's.
    EXPECT_NE(ds.RowStamp(ds.CurrentRow()), stamp(first));
    EXPECT_NE(ds.RowStamp(ds.CurrentRow()), stamp(second));
}

TEST(DataSetEditing, ALinkedControlReloadsForItsOwnFieldOnly)
{
    TMemTable ds;
    ds.AddFieldDef("Code", TFieldType::ftString, 10);
    ds.AddFieldDef("Qty", TFieldType::ftFloat);
    ds.Open();
    ds.Append();
    int reloads = 0;
    TFieldLink link;
    link.DataField = "qty"; // names are matched without regard to case
    link.OnDataChange = [&] { ++reloads; };
    link.SetDataSource(&ds);
    // Binding itself fires OnDataChange, so the count starts over before the writes that are
    // checked.
    reloads = 0;

    ds.FieldByName("Code").setAsString("A");
    EXPECT_EQ(reloads, 0);
    ds.FieldByName("QTY").setAsFloat(2);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(link.Value().toDouble(), 2.0);
    ds.Post();
    ds.Append(); // a new record: every control shows it
    EXPECT_GT(reloads, 1);
}

TEST(DataSetModelColumns, WithoutAColumnListAWriteRepaintsItsVisibleColumn)
{
    TMemTable ds;
    ds.AddFieldDef("Code", TFieldType::ftString, 10);
    ds.AddFieldDef("Hidden", TFieldType::ftString, 10);
    ds.AddFieldDef("Qty", TFieldType::ftFloat);
    ds.Open();
    ds.FieldByName("Hidden").Visible = false;
    ds.Append();
    ds.Post();
    // An empty column list makes every visible field a column, so Hidden is skipped and Qty
    // becomes column 1.
    const QList<TGridColumn> everyVisibleField;
    TDataSetModel model{everyVisibleField};
    model.SetDataSet(&ds);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    ds.Edit();
    ds.FieldByName("Hidden").setAsString("x");
    // A write to a field with no column repaints nothing.
    EXPECT_EQ(changed.size(), 0);
    ds.FieldByName("Qty").setAsFloat(3);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model.index(0, 1));
}

TEST(DataSetFields, ANameWrittenIntoAReusedBufferFindsItsOwnField)
{
    TMemTable ds;
    ds.AddFieldDef("Code", TFieldType::ftString, 10);
    ds.AddFieldDef("Qty", TFieldType::ftFloat);
    ds.Open();
    // Names are found once and then by the text's address: the same buffer
    // holding another name must still find that name's field.
    char name[8];
    // Each strcpy puts another name at the same address, which must not return the field found for
    // the earlier name.
    std::strcpy(name, "Code");
    EXPECT_EQ(&ds.FieldByName(name), &ds.Fields(0));
    std::strcpy(name, "qty");
    EXPECT_EQ(&ds.FieldByName(name), &ds.Fields(1));
    std::strcpy(name, "Nope");
    EXPECT_EQ(ds.FindField(name), nullptr);
    EXPECT_THROW(ds.FieldByName(name), KogError);
    std::strcpy(name, "CODE");
    EXPECT_EQ(ds.FindField(name), &ds.Fields(0));

    // Many names sharing the slots, asked in turns, each find their own field.
    TMemTable many;
    // One hundred fields F0 to F99, but 101 names below, so F100 must find nothing.
    for (int i = 0; i < 100; ++i)
        many.AddFieldDef(QString("F%1").arg(i), TFieldType::ftInteger);
    many.Open();
    static char names[101][8];
    for (int i = 0; i < 101; ++i)
        std::snprintf(names[i], sizeof names[i], "F%d", i);
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 101; ++i) {
            // 101 is prime and 37 is not a multiple of it, so i * 37 % 101 visits every name once
            // in a scattered order (i = 1 gives 37, 2 gives 74, 3 gives 10), shifted by one each
            // round.
            const int at = (i * 37 + round) % 101;
            EXPECT_EQ(many.FindField(names[at]), at < 100 ? &many.Fields(at) : nullptr) << names[at];
        }

    // A name found missing is found once the data set has that field.
    const char* const added = "Added";
    EXPECT_EQ(ds.FindField(added), nullptr);
    // Asked twice so the miss is already remembered before the field exists; the reopen must not
    // leave that answer in place.
    EXPECT_EQ(ds.FindField(added), nullptr);
    ds.Close();
    ds.AddFieldDef("Added", TFieldType::ftInteger);
    ds.Open();
    // Added is the third field defined, index 2.
    EXPECT_EQ(ds.FindField(added), &ds.Fields(2));
}
