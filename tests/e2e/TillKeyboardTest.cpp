// The program as a till runs it: alone on its X display (or under openbox),
// with no mouse, the pointer resting away from its windows, and a keyboard
// that xdotool plays through the X server. Before each run of keys the window
// that must take them has to hold the X server's focus: keys sent elsewhere
// reach nothing, as they would at the counter.
#include "ProgramFixture.h"
#include "XDisplay.h"

#include <QSet>

namespace {

const QString kShiftCaption = QString::fromUtf8("กำหนดรอบทำงาน");
// The caption of the demo's menu 7, which every main window of the program shows.
const QString kMenuCaption = QString::fromUtf8("ขายสดสินค้า");

class TillKeyboard : public ProgramFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        QStringList tools{"Xvfb", "xdotool"};
        if (GetParam())
            tools << "openbox" << "xprop";
        const QString missing = XDisplay::Missing(tools);
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed (scripts/setup.sh installs it)";
        ProgramFixture::SetUp();
        ASSERT_TRUE(x.Start(QSize(1280, 1024))) << "Xvfb did not start";
        if (GetParam())
            ASSERT_TRUE(x.StartWindowManager()) << "openbox did not come up";
        x.ParkPointer();
    }

    QProcess* startMode(const QString& mode, QProcessEnvironment extra = {})
    {
        const QProcessEnvironment display = x.Environment();
        for (const char* k : {"DISPLAY", "QT_QPA_PLATFORM"})
            extra.insert(k, display.value(k));
        return start({"7", "12", "DEMO", "x", mode, "14/12/2026"}, QString(), KOGPOS_BINARY, extra);
    }

    QString nameOf(const QString& window) const { return x.Xdotool({"getwindowname", window}); }

    // Where the keys go now, for a failure's message.
    std::string where(QProcess* p) const
    {
        const QString w = x.FocusedWindow();
        return QString("the X focus is on %1 \"%2\"; the program wrote: %3")
            .arg(w, nameOf(w), QString::fromUtf8(p->readAllStandardError()))
            .toStdString();
    }

    // The next box or dialog: a window of the program not seen before takes the keyboard.
    QString nextBox()
    {
        const QString w = x.WaitForFocus([this](const QString& id) { return !m_seen.contains(id) && !nameOf(id).isEmpty(); },
                                         30000);
        if (!w.isEmpty())
            m_seen.insert(w);
        return w;
    }

    // The main window takes the keyboard (not the splash, not the shift dialog).
    QString mainWindow()
    {
        const QString w = x.WaitForFocus([this](const QString& id) {
            return !m_seen.contains(id) && nameOf(id).startsWith(kMenuCaption);
        });
        if (!w.isEmpty())
            m_seen.insert(w);
        return w;
    }

    bool backTo(const QString& window) const
    {
        return !x.WaitForFocus([&](const QString& id) { return id == window; }).isEmpty();
    }

    void keys(const QStringList& ks) const
    {
        for (const QString& k : ks) {
            x.Xdotool({"key", k});
            QThread::msleep(250);
        }
    }
    void type(const QString& text) const
    {
        x.Xdotool({"type", "--delay", "40", text});
        QThread::msleep(250);
    }

    // Ctrl+X, and Enter on the exit question: the program ends.
    void exitByKeyboard(QProcess* p)
    {
        keys({"ctrl+x"});
        ASSERT_FALSE(nextBox().isEmpty()) << "no exit question: " << where(p);
        keys({"Return"});
        ASSERT_TRUE(p->waitForFinished(15000)) << where(p);
        EXPECT_EQ(p->exitCode(), 0);
    }

    XDisplay x;
    QSet<QString> m_seen;
};

} // namespace

// A whole sale from the start command: the shift dialog, Enter for a new bill,
// the customer code, three scanned lines, F9, F10 and Yes; the receipt output
// is missing, so the reprint offer follows the question at once and is
// answered No; then the keys still reach the form and end the program.
TEST_P(TillKeyboard, SaleFromTheStartCommandAndTwoBoxesInARow)
{
    createDemo();
    exec("UPDATE Config SET PosUseBarCode = 'Y'");
    QProcessEnvironment env;
    env.insert("KOGPOS_RECEIPT_OUTPUT", work.filePath("missing/receipt.prn"));
    QProcess* p = startMode("1", env);

    const QString shift = x.WaitForFocus([this](const QString& id) { return nameOf(id) == kShiftCaption; });
    ASSERT_FALSE(shift.isEmpty()) << "the shift dialog does not have the keyboard: " << where(p);
    m_seen.insert(shift);
    type("14/12/2026");
    keys({"Tab"});
    type("POS02");
    keys({"Tab"});
    type("1");
    keys({"Tab", "F10"});

    const QString form = mainWindow();
    ASSERT_FALSE(form.isEmpty()) << "after the shift dialog the sale form does not have the keyboard: " << where(p);
    keys({"Return"});
    type("CASH");
    keys({"Return", "Return", "Return", "Return", "Return", "Return", "Return"});
    for (const char* code : {"8850999000011", "8850999000110", "8850999000202"}) {
        type(code);
        keys({"Return"});
    }
    keys({"F9", "Return", "F10"});

    ASSERT_FALSE(nextBox().isEmpty()) << "the save question does not have the keyboard: " << where(p);
    keys({"Return"});
    ASSERT_FALSE(nextBox().isEmpty()) << "the reprint offer does not have the keyboard: " << where(p);
    keys({"Escape"});
    ASSERT_TRUE(backTo(form)) << "after the two boxes the sale form does not have the keyboard: " << where(p);
    ASSERT_NO_FATAL_FAILURE(exitByKeyboard(p));

    TQuery hd("E2E", {"SELECT H.Printed, C.Code FROM PosHd H INNER JOIN Customer C ON (C.Id = H.Customer)",
                      "WHERE H.PosNo = 'PP26000005' AND H.PosType = 'P'"});
    hd.Open();
    ASSERT_FALSE(hd.IsEmpty()) << "the sale was not stored";
    EXPECT_EQ(hd.FieldByName("Code").AsString(), "CASH");
    EXPECT_EQ(hd.FieldByName("Printed").AsString(), "N") << "no receipt reached the missing output";
    EXPECT_EQ(value("SELECT COUNT(*) FROM PosDt D INNER JOIN PosHd H ON (H.Id = D.PosHd) WHERE H.PosNo = 'PP26000005'")
                  .toInt(),
              3);
}

// Mode 3 from the start command: two bills cancelled one after the other, each
// through its question and its reason box; the first reason is left blank
// once, so its box, the complaint and the box again follow each other.
TEST_P(TillKeyboard, CancellationsFromTheStartCommand)
{
    createDemo();
    QProcess* p = startMode("3");
    const QString form = mainWindow();
    ASSERT_FALSE(form.isEmpty()) << "the cancellation form does not have the keyboard: " << where(p);

    struct Cancel {
        const char* number;
        const char* reason;
        bool blankFirst;
    };
    for (const Cancel& c : {Cancel{"PP26000002", "wrong item", true}, Cancel{"PP26000003", "changed mind", false}}) {
        SCOPED_TRACE(c.number);
        type(c.number);
        keys({"Return", "F8"});
        ASSERT_FALSE(nextBox().isEmpty()) << "the question does not have the keyboard: " << where(p);
        keys({"Return"});
        ASSERT_FALSE(nextBox().isEmpty()) << "the reason box does not have the keyboard: " << where(p);
        if (c.blankFirst) {
            keys({"Return"});
            ASSERT_FALSE(nextBox().isEmpty()) << "the complaint does not have the keyboard: " << where(p);
            keys({"Return"});
            ASSERT_FALSE(nextBox().isEmpty()) << "the reason box again does not have the keyboard: " << where(p);
        }
        type(c.reason);
        keys({"Return"});
        ASSERT_TRUE(backTo(form)) << "after the boxes the form does not have the keyboard: " << where(p);
    }
    ASSERT_NO_FATAL_FAILURE(exitByKeyboard(p));

    for (const char* no : {"PP26000002", "PP26000003"})
        EXPECT_EQ(value("SELECT DelFlag FROM PosHd WHERE PosNo = :P1", {QString(no)}).toString(), "Y") << no;
    EXPECT_EQ(value("SELECT DelRemark FROM PosHd WHERE PosNo = 'PP26000002'").toString(), "wrong item");
    EXPECT_EQ(value("SELECT DelRemark FROM PosHd WHERE PosNo = 'PP26000003'").toString(), "changed mind");
}

// The other modes' main windows take the keyboard when they are shown.
TEST_P(TillKeyboard, OtherModesTakeTheKeyboardAtStart)
{
    createDemo();
    for (const char* mode : {"2", "4", "5"}) {
        SCOPED_TRACE(mode);
        m_seen.clear();
        QProcess* p = startMode(mode);
        ASSERT_FALSE(mainWindow().isEmpty()) << "the main window does not have the keyboard: " << where(p);
        ASSERT_NO_FATAL_FAILURE(exitByKeyboard(p));
    }
}

INSTANTIATE_TEST_SUITE_P(Display, TillKeyboard, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "UnderOpenbox" : "WithoutAWindowManager");
                         });
