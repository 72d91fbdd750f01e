#include "platform/db/TMemTable.h"
#include "platform/ui/TCalcEdit.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

struct CalcEditForm {
    QWidget window;
    TCalcEdit* edit = new TCalcEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    QList<double> changes;

    CalcEditForm()
    {
        auto* lay = new QVBoxLayout(&window);
        lay->addWidget(edit);
        lay->addWidget(other);
        edit->OnChange = [this](QObject*) { changes << edit->Value(); };
        window.show();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
        other->setFocus();
    }
};

TEST(CalcEdit, ShowsTheDisplayFormatAwayFromTheFocusAndPlainTextWhileTyped)
{
    CalcEditForm f;
    struct Case {
        double value;
        const char* shown;
    } const cases[] = {{0, "0.00"}, {1234.5, "1,234.50"}, {1000000, "1,000,000.00"}, {-50, "-50.00"}, {0.005, "0.01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        f.edit->setValue(c.value);
        EXPECT_EQ(f.edit->text().toStdString(), c.shown);
    }
    f.edit->setValue(1234.5);
    f.edit->setFocus();
    EXPECT_EQ(f.edit->text(), "1234.5"); // no separators to type around
    EXPECT_EQ(f.edit->selectedText(), "1234.5");
    f.other->setFocus();
    EXPECT_EQ(f.edit->text(), "1,234.50");
    // The same value under another mask.
    f.edit->DisplayFormat = "0.000";
    f.edit->setValue(1234.5);
    EXPECT_EQ(f.edit->text(), "1234.500");
}

TEST(CalcEdit, TextWhileFocusedIsPlainDecimalsTheCashierCanTypeOn)
{
    CalcEditForm f;
    struct Case {
        double value;
        const char* focused;
        const char* typedAtTheEnd;
        double after;
    } const cases[] = {{1234.5, "1234.5", "6", 1234.56}, {0.00001, "0.00001", "5", 0.000015}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focused);
        f.other->setFocus();
        f.edit->setValue(c.value);
        f.edit->setFocus();
        EXPECT_EQ(f.edit->text(), c.focused);
        QTest::keyClick(f.edit, Qt::Key_End);
        QTest::keyClicks(f.edit, c.typedAtTheEnd);
        EXPECT_DOUBLE_EQ(f.edit->Value(), c.after);
    }
}

TEST(CalcEdit, TypingChangesTheValueAtEveryKeyAndRefusesWhatIsNoNumber)
{
    CalcEditForm f;
    f.edit->setFocus();
    QTest::keyClicks(f.edit, "12a.5x0");
    EXPECT_DOUBLE_EQ(f.edit->Value(), 12.5);
    EXPECT_EQ(f.changes, (QList<double>{1, 12, 12.5})); // "12." and "12.50" change nothing
    f.other->setFocus();
    EXPECT_EQ(f.edit->text(), "12.50");
    f.edit->setFocus();
    QTest::keyClick(f.edit, Qt::Key_Backspace); // all selected: emptied
    EXPECT_DOUBLE_EQ(f.edit->Value(), 0);
    f.changes.clear();
    f.edit->setValue(0);
    EXPECT_TRUE(f.changes.isEmpty()); // the same value is no change
    f.edit->setValue(7);
    EXPECT_EQ(f.changes, QList<double>{7});
}

TEST(CalcEdit, BoundToAFieldShowsTheRecordAndWritesWhatIsTyped)
{
    CalcEditForm f;
    TMemTable hd;
    hd.AddFieldDef("Cash", TFieldType::ftFloat);
    hd.Open();
    hd.Append();
    hd.FieldByName("Cash").setAsFloat(1500);
    hd.Post();
    hd.Append(); // a new record: empty shows as 0
    f.edit->SetDataSource(&hd);
    f.edit->SetDataField("Cash");
    EXPECT_EQ(f.edit->text(), "0.00");
    hd.First();
    EXPECT_EQ(f.edit->text(), "1,500.00");
    EXPECT_TRUE(f.changes.isEmpty()); // loading a record is no change of the cashier's
    f.edit->setFocus();
    QTest::keyClicks(f.edit, "20");
    EXPECT_DOUBLE_EQ(hd.FieldByName("Cash").AsFloat(), 20);
    EXPECT_EQ(f.changes, (QList<double>{2, 20}));
    f.edit->setValue(0); // shown only
    EXPECT_DOUBLE_EQ(hd.FieldByName("Cash").AsFloat(), 20);
}

} // namespace
