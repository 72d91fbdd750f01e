#include "platform/KogError.h"
#include "platform/db/TControlsHeld.h"
#include "platform/db/TMemTable.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<TMemTable> openTable()
{
    auto t = std::make_unique<TMemTable>();
    t->AddFieldDef("Code", TFieldType::ftString, 10);
    t->Open();
    return t;
}

void appendRow(TDataSet& ds, const char* code)
{
    ds.Append();
    ds.FieldByName("Code").setAsString(code);
    ds.Post();
}

} // namespace

// A hold counts with the data set's other holds, ends once however often it
// is ended, and may be handed on to end later: the controls hear of the rows
// changed meanwhile once, when the last hold ends.
TEST(ControlsHeld, CountsWithOtherHoldsEndsOnceAndMayOutliveItsSpan)
{
    auto ds = openTable();
    QSignalSpy reloads(ds.get(), &TDataSet::DataChanged);

    ds->DisableControls();
    {
        TControlsHeld held(*ds);
        appendRow(*ds, "A");
        held.Release();
        EXPECT_FALSE(held.Held());
        EXPECT_TRUE(ds->ControlsDisabled()) << "the other hold still holds";
    } // ended already: not given back twice
    EXPECT_TRUE(ds->ControlsDisabled());
    EXPECT_EQ(reloads.size(), 0);
    ds->EnableControls();
    EXPECT_FALSE(ds->ControlsDisabled());
    EXPECT_EQ(reloads.size(), 1);

    TControlsHeld kept;
    {
        TControlsHeld held(*ds);
        appendRow(*ds, "B");
        TControlsHeld moved(std::move(held));
        kept = std::move(moved);
        EXPECT_FALSE(held.Held());
    }
    EXPECT_TRUE(ds->ControlsDisabled()) << "the hold went on with the one it was moved to";
    EXPECT_EQ(reloads.size(), 1);

    // Moved onto a hold that holds: the one it held is given back.
    auto other = openTable();
    TControlsHeld second({other.get(), nullptr});
    ASSERT_TRUE(other->ControlsDisabled());
    second = std::move(kept);
    EXPECT_FALSE(other->ControlsDisabled());
    EXPECT_TRUE(ds->ControlsDisabled());
    second.Release();
    EXPECT_FALSE(ds->ControlsDisabled());
    EXPECT_EQ(reloads.size(), 2);
}

// An error inside the span, or from a control that hears of the changes when
// they are given back, leaves no data set held: Release reports the listener's
// error after every data set is given back, the destructor reports nothing.
TEST(ControlsHeld, NoErrorLeavesADataSetHeld)
{
    auto lines = openTable();
    auto header = openTable();
    try {
        TControlsHeld held({header.get(), lines.get()});
        appendRow(*lines, "A");
        throw KogError("Connection to the database server was lost", KogError::ConnectionLost);
    } catch (const KogError&) {
    }
    EXPECT_FALSE(lines->ControlsDisabled());
    EXPECT_FALSE(header->ControlsDisabled());

    // The lines are given back first; their listener fails.
    QObject listener;
    QObject::connect(lines.get(), &TDataSet::DataChanged, &listener, [] { throw KogError("the grid failed"); });
    {
        TControlsHeld held({header.get(), lines.get()});
        appendRow(*lines, "B");
        try {
            held.Release();
            ADD_FAILURE() << "the listener's error was not reported";
        } catch (const KogError& e) {
            EXPECT_EQ(e.message(), "the grid failed");
        }
        EXPECT_FALSE(lines->ControlsDisabled());
        EXPECT_FALSE(header->ControlsDisabled());
    }
    {
        TControlsHeld held({header.get(), lines.get()});
        appendRow(*lines, "C");
    } // the same error on the way out of the span: given back, not thrown
    EXPECT_FALSE(lines->ControlsDisabled());
    EXPECT_FALSE(header->ControlsDisabled());

    // A data set gone before its hold ends is passed over.
    {
        TControlsHeld held({header.get(), lines.get()});
        lines.reset();
    }
    EXPECT_FALSE(header->ControlsDisabled());
}
