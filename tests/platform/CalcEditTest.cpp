#include "ModalRecorder.h"
#include "platform/db/TMemTable.h"
#include "platform/text/UserText.h"
#include "platform/ui/TCalcEdit.h"

#include <QApplication>
#include <QFocusEvent>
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
    ModalRecorder modal;
    SetUserLanguage([] { return true; });
    CalcEditForm f;
    f.edit->FieldName = {QString::fromUtf8("เงินสด"), "Cash"};
    f.edit->setFocus();
    // A key refused is told, naming the figure and what it would have made,
    // and takes the figure back to what it was before the typing began.
    QTest::keyClicks(f.edit, "12a");
    EXPECT_DOUBLE_EQ(f.edit->Value(), 0);
    EXPECT_EQ(f.edit->selectedText(), "0");
    EXPECT_EQ(modal.texts(), QStringList{QString::fromUtf8("เงินสด ต้องเป็นตัวเลข 0-9 : 12a")});
    EXPECT_EQ(modal.requests.back().icon, MsgIcon::Warning);
    QTest::keyClicks(f.edit, "12.50");
    EXPECT_DOUBLE_EQ(f.edit->Value(), 12.5);
    EXPECT_EQ(f.changes, (QList<double>{1, 12, 0, 1, 12, 12.5})); // "12." and "12.50" change nothing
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
    SetUserLanguage({});
}

// What may not be typed stays out, with a warning in the user's language: the
// figure goes back to what it was before the typing began, and the value is
// what the text shows, so nothing is computed from the refused key.
TEST(CalcEdit, KeysThatWouldMakeNoAllowedFigureAreRefusedAndTold)
{
    ModalRecorder modal;
    struct Case {
        const char* what;
        bool thai;
        const char* start; // the text the edit holds, cursor at its end
        QString keys;      // typed; "\b" is a backspace, "<" the left arrow
        const char* text;  // what the edit holds afterwards
        const char* told;  // "" when nothing was refused
    } const cases[] = {
        {"a letter O for a zero", true, "1", "O", "1", "ส่วนลด ต้องเป็นตัวเลข 0-9 : 1O"},
        {"an exponent", false, "1", "e", "1", "Discount: not a number (digits 0-9): 1e"},
        {"a Thai digit", true, "", QString::fromUtf8("๕"), "0", "ส่วนลด ต้องเป็นตัวเลข 0-9 : ๕"},
        {"the keys typed before the refused one", false, "1", "50", "1", "above 100: 150"},
        {"a sign where none may be", true, "", "-5", "5", "ส่วนลด ต้องไม่ติดลบ"},
        {"past the check", false, "10", "1", "10", "above 100: 101"},
        {"a point taken away past the check", false, "10.5", "<\b", "10.5", "above 100: 105"},
        {"sixteen digits", false, "123456789012345", "6", "123456789012345",
         "Discount is too large: 1234567890123456"},
        {"within everything", true, "9", "9.5", "99.5", ""},
    };
    CalcEditForm f;
    f.edit->FieldName = {QString::fromUtf8("ส่วนลด"), "Discount"};
    f.edit->AllowNegative = false;
    f.edit->OnCheck = [](double v) { return v > 100 ? QString("above 100: %1").arg(v) : QString(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUserLanguage([&c] { return c.thai; });
        modal.requests.clear();
        f.other->setFocus();
        f.edit->setValue(QString(c.start).toDouble());
        f.edit->setFocus();
        f.edit->setText(c.start);
        f.edit->setCursorPosition(int(qstrlen(c.start)));
        for (QChar k : c.keys) {
            if (k == u'\b')
                QTest::keyClick(f.edit, Qt::Key_Backspace);
            else if (k == u'<')
                QTest::keyClick(f.edit, Qt::Key_Left);
            else
                QTest::sendKeyEvent(QTest::Click, f.edit, Qt::Key_unknown, QString(k), Qt::NoModifier);
            QApplication::processEvents();
        }
        EXPECT_EQ(f.edit->text(), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(f.edit->Value(), QString::fromUtf8(c.text).toDouble());
        EXPECT_EQ(modal.texts(), *c.told ? QStringList{QString::fromUtf8(c.told)} : QStringList());
        EXPECT_EQ(QApplication::focusWidget(), f.edit);
    }
    SetUserLanguage({});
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

// Back from a box (a refusal, a question) the cashier goes on typing where
// the cursor was; coming into the edit, its figure is selected to be typed over.
TEST(CalcEdit, BackFromABoxTheCursorIsWhereItWas)
{
    CalcEditForm f;
    f.edit->setFocus();
    QTest::keyClicks(f.edit, "12");
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(f.edit, &away);
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(f.edit, &back);
    EXPECT_FALSE(f.edit->hasSelectedText());
    QTest::keyClicks(f.edit, "3");
    EXPECT_DOUBLE_EQ(f.edit->Value(), 123);
    f.other->setFocus();
    f.edit->setFocus();
    EXPECT_EQ(f.edit->selectedText(), "123");
}
