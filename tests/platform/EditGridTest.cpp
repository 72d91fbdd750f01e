#include "QtPrint.h"
#include "ModalRecorder.h"
#include "platform/db/TMemTable.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TAction.h"
#include "platform/ui/TDBEditGrid.h"
#include "platform/text/UserText.h"
#include "Widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A form holding an edit before the grid, the grid, an edit after it and a
// tool-bar button with a shortcut. Lines: Code (own editor), Name (always
// read-only), Qty (the grid's line edit; read-only on a line whose Code is
// "C"), Total (read-only). Every event goes into the log.
//
// The Code cell's exit reacts to what was typed, as the sale form's product
// entry does: "BAD" is refused, "SCAN" fills the line and opens the next one
// in its Code cell, "ASK" shows a message first, "GOTO" moves to line C, an
// empty code sends the cursor to Qty. The Qty cell's enter sends a line without a code back to Code.
struct GridForm {
    ModalRecorder modal;
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    TDBEditGrid* grid = new TDBEditGrid(&window);
    QLineEdit* after = new QLineEdit(&window);
    QLineEdit* codeEdit = new QLineEdit;
    TActionList actions{&window};
    TAction* save;
    QToolButton* saveButton;
    TKeyPreview preview{&window};
    TMemTable ds;
    QStringList log;
    bool sendEmptyCodeToQty = true;
    bool sendLineWithoutCodeToCode = true;

    GridForm()
    {
        before->setObjectName("before");
        after->setObjectName("after");
        codeEdit->setObjectName("CodeEdit");
        auto* lay = new QHBoxLayout(&window);
        save = actions.Add("AcSave", "Save", "", -1, QKeySequence(Qt::Key_F10));
        save->OnExecute = [this](QObject*) { log << "action"; };
        saveButton = actions.MakeButton(save, &window, "BSave");
        lay->addWidget(saveButton);
        lay->addWidget(before);
        lay->addWidget(grid);
        lay->addWidget(after);
        preview.Actions = &actions;
        preview.Enabled = false; // as the sale form has it while the grid has the focus

        ds.AddFieldDef("Code", TFieldType::ftString, 10);
        ds.AddFieldDef("Name", TFieldType::ftString, 20);
        ds.AddFieldDef("Qty", TFieldType::ftFloat);
        ds.AddFieldDef("Total", TFieldType::ftFloat);
        ds.Open();
        for (const char* code : {"A", "B", "C"}) {
            ds.Append();
            ds.FieldByName("Code").setAsString(code);
            ds.FieldByName("Name").setAsString(QString("name ") + code);
            ds.FieldByName("Qty").setAsFloat(1);
            ds.Post();
        }
        ds.First();

        grid->EnterAsTab = true;
        grid->SetColumns(columns());
        grid->SetDataSet(&ds);
        grid->SetEditor("Code", {codeEdit,
                                 [this](QObject*) { log << "enter:Code"; },
                                 [this](QObject*, bool& accept) { CodeExit(accept); }});
        grid->SetEditor("Qty", {nullptr,
                                [this](QObject*) {
                                    log << "enter:Qty";
                                    if (sendLineWithoutCodeToCode && ds.FieldByName("Code").AsString().isEmpty())
                                        grid->SetActiveField("Code");
                                },
                                [this](QObject*, bool&) { log << "exit:Qty"; }});
        grid->OnEnter = [this](QObject*) { log << "gridEnter"; };
        grid->OnExit = [this](QObject*) { log << "gridExit"; };
        grid->OnColEnter = [this](QObject*) { log << "col:" + grid->ActiveField(); };
        grid->OnRowChanged = [this](QObject*) {
            log << "row:" + QString::number(grid->ActiveRow());
            grid->SetColumns(columns()); // rebuilt for every line, as the sale form does
        };
        grid->OnFieldChanged = [this](QObject*, TField* f) {
            if (f->FieldName != "Name")
                log << "field:" + f->FieldName;
        };
        grid->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_F5)
                log << "key:F5";
        };
        window.resize(900, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
    }

    QList<TGridColumn> columns() const
    {
        const bool qtyLocked = ds.Active() && !ds.IsEmpty() && ds.FieldByName("Code").AsString() == "C";
        return {{"Code", 8, "Code"}, {"Name", 12, "Name", {}, true}, {"Qty", 6, "Qty", {}, qtyLocked},
                {"Total", 8, "Total", {}, true}};
    }

    void CodeExit(bool& accept)
    {
        log << "exit:Code";
        const QString code = codeEdit->text().trimmed();
        if (code == "BAD") {
            accept = false;
        } else if (code == "ASK") {
            Modal::ShowMessage("checked"); // a box in the middle of the move
        } else if (code == "SCAN") {
            ds.FieldByName("Name").setAsString("scanned");
            ds.Append();
            grid->SetActiveField("Code");
        } else if (code == "GOTO") {
            ds.Locate("Code", {"C"});
        } else if (code.isEmpty() && sendEmptyCodeToQty) {
            grid->SetActiveField("Qty");
        }
    }

    // Focus in the grid on a cell, with nothing in the log.
    void start(int row, const QString& field)
    {
        before->setFocus();
        ds.setRecNo(row + 1);
        grid->SetActiveField(field);
        grid->setFocus();
        log.clear();
    }

    QWidget* focus() const { return QApplication::focusWidget(); }
    QPoint cellCentre(int row, const QString& field) const
    {
        return grid->visualRect(grid->model()->index(row, grid->ColumnOfField(field))).center();
    }
};

struct Key {
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

} // namespace

// Each way out of a cell, from a starting cell, gives its events in this order.
TEST(EditGridOrder, WaysOutOfACellDeliverExitColumnRowEnterInOrder)
{
    struct Case {
        const char* name;
        int row;
        const char* field;
        const char* typed;                      // into the open editor first ("" = nothing)
        std::function<void(GridForm&)> action;  // the way out
        QStringList events;
        int endRow;
        const char* endField;
    };
    const auto keys = [](std::initializer_list<Key> ks) {
        return [ks = std::vector<Key>(ks)](GridForm& f) {
            for (const Key& k : ks)
                QTest::keyClick(f.focus(), Qt::Key(k.key), k.mods);
        };
    };
    const auto click = [](int row, const char* field) {
        return [=](GridForm& f) { QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.cellCentre(row, field)); };
    };
    const std::vector<Case> cases = {
        {"Tab to a read-only cell", 0, "Code", "X9", keys({{Qt::Key_Tab}}),
         {"field:Code", "exit:Code", "col:Name"}, 0, "Name"},
        {"Enter acts as Tab", 0, "Qty", "", keys({{Qt::Key_Return}}), {"exit:Qty", "col:Total"}, 0, "Total"},
        {"Tab off the last column", 0, "Total", "", keys({{Qt::Key_Tab}}), {"col:Code", "row:1", "enter:Code"}, 1, "Code"},
        {"Shift+Tab off the first column", 1, "Code", "", keys({{Qt::Key_Tab, Qt::ShiftModifier}}),
         {"exit:Code", "col:Total", "row:0"}, 0, "Total"},
        {"Down after typing", 0, "Qty", "5", keys({{Qt::Key_Down}}),
         {"field:Qty", "exit:Qty", "row:1", "enter:Qty"}, 1, "Qty"},
        {"Down into a line where the column is read-only", 1, "Qty", "", keys({{Qt::Key_Down}}),
         {"exit:Qty", "row:2"}, 2, "Qty"},
        {"Up on the first line goes nowhere and leaves nothing", 0, "Qty", "", keys({{Qt::Key_Up}}), {}, 0, "Qty"},
        {"Page Down", 0, "Code", "", keys({{Qt::Key_PageDown}}), {"exit:Code", "row:2", "enter:Code"}, 2, "Code"},
        {"Right only at the end of the text", 0, "Code", "", keys({{Qt::Key_Right}, {Qt::Key_Right}}),
         {"exit:Code", "col:Name"}, 0, "Name"},
        {"Left only at its start", 0, "Qty", "", keys({{Qt::Key_Home}, {Qt::Key_Left}}),
         {"exit:Qty", "col:Name"}, 0, "Name"},
        {"Click on another line's cell", 0, "Code", "", click(1, "Qty"),
         {"exit:Code", "col:Qty", "row:1", "enter:Qty"}, 1, "Qty"},
        {"Click on a read-only cell", 0, "Qty", "", click(1, "Name"), {"exit:Qty", "col:Name", "row:1"}, 1, "Name"},
        {"Click outside the grid", 0, "Code", "Z", [](GridForm& f) { QTest::mouseClick(f.after, Qt::LeftButton); },
         {"field:Code", "exit:Code", "gridExit"}, 0, "Code"},
        {"Tool-bar button", 0, "Qty", "7", [](GridForm& f) { QTest::mouseClick(f.saveButton, Qt::LeftButton); },
         {"field:Qty", "exit:Qty", "action"}, 0, "Qty"},
        {"Shortcut", 1, "Code", "Q", keys({{Qt::Key_F10}}), {"field:Code", "exit:Code", "action"}, 1, "Code"},
        {"Closing the window", 1, "Qty", "4", [](GridForm& f) { f.window.close(); },
         {"field:Qty", "exit:Qty"}, 1, "Qty"},
        {"Keys typed in an editor reach the grid's handler", 0, "Code", "", keys({{Qt::Key_F5}}), {"key:F5"}, 0, "Code"},
        {"Empty code: the exit sends the cursor to Qty", 0, "Code", "", [](GridForm& f) {
             f.codeEdit->clear();
             QTest::keyClick(f.focus(), Qt::Key_Return);
         },
         {"field:Code", "exit:Code", "col:Qty", "enter:Qty", "col:Code", "enter:Code"}, 0, "Code"},
        {"A message box inside the exit", 2, "Code", "ASK", keys({{Qt::Key_Return}}),
         {"field:Code", "exit:Code", "col:Name"}, 2, "Name"},
        {"The exit moves the data set: the move ends on its line", 0, "Code", "GOTO", keys({{Qt::Key_Tab}}),
         {"field:Code", "exit:Code", "col:Name", "row:2"}, 2, "Name"},
        {"Focus comes in by Tab", 0, "Code", "", [](GridForm& f) {
             f.before->setFocus();
             f.log.clear();
             QTest::keyClick(f.before, Qt::Key_Tab);
         },
         {"gridEnter", "enter:Code"}, 0, "Code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridForm f;
        f.start(c.row, c.field);
        if (*c.typed) {
            QTest::keyClicks(f.focus(), c.typed);
        }
        c.action(f);
        EXPECT_EQ(f.log, c.events);
        EXPECT_EQ(f.grid->ActiveRow(), c.endRow);
        EXPECT_EQ(f.grid->ActiveField(), c.endField);
    }
}

TEST(EditGrid, AScanOpensTheNextLineWithTheCursorInItsCodeCell)
{
    GridForm f;
    f.start(2, "Code");
    QTest::keyClicks(f.focus(), "SCAN");
    QTest::keyClick(f.focus(), Qt::Key_Return);
    EXPECT_EQ(f.log, (QStringList{"field:Code", "exit:Code", "row:3", "enter:Code"}));
    for (int i = 0; i < 2; ++i) {
        QTest::keyClicks(f.focus(), "SCAN");
        QTest::keyClick(f.focus(), Qt::Key_Return);
    }
    // Three filled lines after the first three, and a fourth, empty one, ready for the next scan.
    ASSERT_EQ(f.ds.RecordCount(), 6);
    for (int r = 2; r < 5; ++r)
        EXPECT_EQ(f.ds.RowValue(r, f.ds.FieldByName("Name").Index()).toString(), "scanned") << r;
    EXPECT_EQ(f.grid->ActiveRow(), 5);
    EXPECT_EQ(f.grid->ActiveField(), "Code");
    EXPECT_EQ(f.focus(), f.codeEdit);
    EXPECT_TRUE(f.codeEdit->isVisible());
    EXPECT_EQ(f.codeEdit->text(), "");
    EXPECT_EQ(f.codeEdit->geometry(), f.grid->visualRect(f.grid->model()->index(5, 0)));
}

TEST(EditGrid, ARefusedExitKeepsTheCellWhicheverWayOutWasTried)
{
    GridForm f;
    int afterEntered = 0;
    struct Counter : QObject {
        int& n;
        explicit Counter(int& c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            n += e->type() == QEvent::FocusIn;
            return false;
        }
    } counter(afterEntered);
    f.after->installEventFilter(&counter);
    f.start(0, "Code");
    QTest::keyClicks(f.focus(), "BAD");

    QTest::keyClick(f.focus(), Qt::Key_Tab);
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.cellCentre(1, "Qty"));
    QTest::mouseClick(f.after, Qt::LeftButton);
    QTest::keyClick(f.focus(), Qt::Key_F10);
    f.window.close();

    EXPECT_EQ(f.log.count("exit:Code"), 5);
    EXPECT_FALSE(f.log.contains("action"));
    EXPECT_FALSE(f.log.contains("gridExit"));
    EXPECT_EQ(afterEntered, 0); // the edit clicked on never saw the focus
    EXPECT_EQ(f.focus(), f.codeEdit);
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_EQ(f.grid->ActiveRow(), 0);
    EXPECT_EQ(f.codeEdit->text(), "BAD");

    // Once the code is fixed the same ways out work.
    f.codeEdit->setText("A");
    f.log.clear();
    f.window.close();
    EXPECT_EQ(f.log, (QStringList{"field:Code", "exit:Code"}));
    EXPECT_FALSE(f.window.isVisible());
}

TEST(EditGrid, DownPastTheLastLineAppendsAndAnUntouchedNewLineIsCancelledOnLeaving)
{
    GridForm f;
    f.sendEmptyCodeToQty = f.sendLineWithoutCodeToCode = false;
    f.start(2, "Qty");
    QTest::keyClick(f.focus(), Qt::Key_Down);
    EXPECT_EQ(f.ds.RecordCount(), 4);
    EXPECT_EQ(f.log, (QStringList{"row:3", "enter:Qty"})); // Qty of line C is read-only: no exit
    QTest::keyClick(f.focus(), Qt::Key_Down); // the new line is untouched: no second one
    QTest::keyClick(f.focus(), Qt::Key_Tab);
    QTest::keyClick(f.focus(), Qt::Key_Tab); // nor past its last column
    EXPECT_EQ(f.ds.RecordCount(), 4);
    EXPECT_EQ(f.grid->ActiveRow(), 3);
    EXPECT_EQ(f.grid->ActiveField(), "Total");

    f.log.clear();
    QTest::keyClick(f.focus(), Qt::Key_Up);
    EXPECT_EQ(f.ds.RecordCount(), 3);
    EXPECT_EQ(f.log, (QStringList{"row:2"}));

    // A line typed into stays.
    QTest::keyClick(f.focus(), Qt::Key_Left);
    QTest::keyClick(f.focus(), Qt::Key_Down);
    QTest::keyClicks(f.focus(), "5");
    QTest::keyClick(f.focus(), Qt::Key_Up);
    ASSERT_EQ(f.ds.RecordCount(), 4);
    EXPECT_DOUBLE_EQ(f.ds.RowValue(3, 2).toDouble(), 5);

    // Leaving the grid cancels an untouched new line too.
    QTest::keyClick(f.focus(), Qt::Key_Down);
    QTest::keyClick(f.focus(), Qt::Key_Down);
    EXPECT_EQ(f.ds.RecordCount(), 5);
    f.log.clear();
    QTest::mouseClick(f.after, Qt::LeftButton);
    EXPECT_EQ(f.ds.RecordCount(), 4);
    EXPECT_EQ(f.log, (QStringList{"exit:Qty", "row:3", "gridExit"}));
    EXPECT_EQ(f.focus(), f.after);
}

TEST(EditGrid, InsertAndConfirmedDeleteOfLines)
{
    GridForm f;
    f.start(1, "Code");
    f.modal.answer(mrCancel);
    QTest::keyClick(f.focus(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.ds.RecordCount(), 3);
    ASSERT_EQ(f.modal.requests.size(), 1u);
    EXPECT_EQ(f.modal.requests[0].text, QString::fromUtf8("ลบรายการนี้ ?")) << "a Thai user's question";
    EXPECT_TRUE(f.log.isEmpty());

    f.modal.answer(mrOk);
    QTest::keyClick(f.focus(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(f.ds.RecordCount(), 2);
    EXPECT_EQ(f.ds.RowValue(1, 0).toString(), "C");
    EXPECT_EQ(f.log, (QStringList{"row:1", "enter:Code"})); // no exit: the cell went with its line
    EXPECT_EQ(f.codeEdit->text(), "C");

    f.log.clear();
    QTest::keyClick(f.focus(), Qt::Key_Insert);
    ASSERT_EQ(f.ds.RecordCount(), 3);
    EXPECT_EQ(f.ds.RowValue(1, 0).toString(), "");
    EXPECT_EQ(f.log, (QStringList{"exit:Code", "row:1", "enter:Code"}));
    EXPECT_EQ(f.ds.State(), TDataSetState::dsInsert);
}

TEST(EditGrid, EscFirstRestoresTheTypedTextThenCancelsTheLineChanges)
{
    GridForm f;
    f.start(0, "Qty");
    QTest::keyClicks(f.focus(), "9");
    QTest::keyClick(f.focus(), Qt::Key_Escape);
    EXPECT_EQ(f.grid->ActiveEditor()->property("text").toString(), "1");
    EXPECT_TRUE(f.log.isEmpty());
    QTest::keyClicks(f.focus(), "8");
    QTest::keyClick(f.focus(), Qt::Key_Tab); // written
    QTest::keyClick(f.focus(), Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(f.ds.FieldByName("Qty").AsFloat(), 1);
    EXPECT_EQ(f.ds.State(), TDataSetState::dsBrowse);
}

TEST(EditGrid, CodeMovingTheDataSetOutsideATransitionIsFollowedWithTheEditorOpen)
{
    GridForm f;
    f.start(0, "Code");
    // A value set by code shows in the open editor at once, and is reported.
    f.ds.Edit();
    f.ds.FieldByName("Code").setAsString("AX");
    EXPECT_EQ(f.codeEdit->text(), "AX");
    EXPECT_EQ(f.log, (QStringList{"field:Code"}));

    // A line appended by code (a button, a search) takes the cursor along: no exit, the line's enter.
    f.log.clear();
    f.ds.Append();
    EXPECT_EQ(f.log, (QStringList{"row:3", "enter:Code"}));
    EXPECT_EQ(f.grid->ActiveRow(), 3);
    EXPECT_EQ(f.focus(), f.codeEdit);
    f.log.clear();
    f.ds.Locate("Code", {"B"});
    EXPECT_EQ(f.log, (QStringList{"row:1", "enter:Code"})); // code moved it: the new line is posted, not dropped
    EXPECT_EQ(f.codeEdit->text(), "B");

    // A column list without the current field: the column at its place, quietly.
    f.log.clear();
    f.grid->SetColumns({{"Name", 12, "Name", {}, true}, {"Qty", 6, "Qty"}});
    EXPECT_EQ(f.grid->ActiveField(), "Name");
    EXPECT_EQ(f.grid->ActiveEditor(), nullptr);
    EXPECT_EQ(f.focus(), f.grid);
    EXPECT_TRUE(f.log.isEmpty());
    // ... and one that keeps it leaves the open editor and its typed text alone.
    f.grid->SetActiveField("Qty");
    QTest::keyClicks(f.focus(), "3");
    QWidget* editor = f.grid->ActiveEditor();
    f.grid->SetColumns({{"Code", 8, "Code"}, {"Qty", 6, "Qty"}});
    EXPECT_EQ(f.grid->ActiveEditor(), editor);
    EXPECT_EQ(editor->property("text").toString(), "3");
}

TEST(EditGrid, EditorsShowTheEditFormatAndRefuseTextTheFieldCannotTake)
{
    GridForm f;
    f.ds.FieldByName("Qty").EditFormat = "###0.00";
    f.ds.FieldByName("Qty").DisplayFormat = "#,##0.00";
    f.start(0, "Qty");
    EXPECT_EQ(f.grid->ActiveEditor()->property("text").toString(), "1.00");
    EXPECT_EQ(f.grid->CellText(1, 2), "1.00");
    // Letters, Thai digits, a number that is no amount: said in the user's
    // language, naming the column, as a warning; the text stays in the cell.
    struct Case {
        QString typed;
        bool thai;
        QString said;
    } const cases[] = {
        {"1x", true, QString::fromUtf8("Qty ต้องเป็นตัวเลข 0-9 : 1x")},
        {QString::fromUtf8("๑๒"), true, QString::fromUtf8("Qty ต้องเป็นตัวเลข 0-9 : ๑๒")},
        {"nan", false, "Qty: not a number (digits 0-9): nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        SetUserLanguage([&c] { return c.thai; });
        f.modal.requests.clear();
        QTest::keyClick(f.focus(), Qt::Key_A, Qt::ControlModifier);
        TypeText(f.focus(), c.typed);
        QTest::keyClick(f.focus(), Qt::Key_Tab);
        ASSERT_EQ(f.modal.requests.size(), 1u);
        EXPECT_EQ(f.modal.requests[0].text, c.said);
        EXPECT_EQ(f.modal.requests[0].icon, MsgIcon::Warning);
        EXPECT_EQ(f.grid->ActiveField(), "Qty"); // the cashier fixes it where it is
        EXPECT_EQ(f.focus()->property("text").toString(), c.typed);
        EXPECT_FALSE(f.log.contains("exit:Qty"));
        EXPECT_DOUBLE_EQ(f.ds.FieldByName("Qty").AsFloat(), 1);
    }
    SetUserLanguage({});
    QTest::keyClick(f.focus(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.focus(), "12345");
    QTest::keyClick(f.focus(), Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(f.ds.FieldByName("Qty").AsFloat(), 12345);
    EXPECT_EQ(f.grid->CellText(0, 2), "12,345.00");
}

TEST(EditGrid, FootersStayByFieldAcrossColumnRebuildsAndRowsAlternateColour)
{
    GridForm f;
    f.grid->SetShowFooter(true);
    f.grid->SetAlternatingRowColor(16776176);
    f.grid->SetFooterValue("Qty", "1025");
    f.grid->SetColumns(f.columns());
    EXPECT_EQ(f.grid->FooterValue("QTY"), "1025");
    auto* footer = f.grid->findChild<QWidget*>("Footer");
    ASSERT_TRUE(footer);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->geometry().top(), f.grid->viewport()->geometry().bottom() + 1);
    EXPECT_GT(footer->height(), 0);
    EXPECT_TRUE(f.grid->alternatingRowColors());
    EXPECT_EQ(f.grid->palette().color(QPalette::AlternateBase), QColor(0xF0, 0xFB, 0xFF));
}

TEST(EditGrid, TypedValueWrittenDuringAWalkOverTheRowsIsReportedOnceTheWalkEnds)
{
    // The key handler totals the lines before the grid moves, as the sale form
    // does on Up and Down: its walk posts the typed quantity with controls disabled.
    GridForm f;
    f.grid->OnKeyDown = [&f](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Down)
            return;
        f.log << "walk";
        const TBookmark here = f.ds.GetBookmark();
        f.ds.DisableControls();
        for (f.ds.First(); !f.ds.Eof(); f.ds.Next()) {
        }
        f.ds.GotoBookmark(here);
        f.ds.EnableControls();
    };
    f.start(0, "Qty");
    QTest::keyClicks(f.focus(), "5");
    QTest::keyClick(f.focus(), Qt::Key_Down);
    EXPECT_EQ(f.log, (QStringList{"walk", "field:Qty", "exit:Qty", "row:1", "enter:Qty"}));
    EXPECT_DOUBLE_EQ(f.ds.RowValue(0, 2).toDouble(), 5);
}

TEST(EditGrid, AHiddenFieldsColumnStaysHiddenWhileTheDataSetIsClosed)
{
    GridForm f;
    f.ds.FieldByName("Total").Visible = false;
    f.grid->SetColumns(f.columns());
    const int total = f.grid->ColumnOfField("Total");
    ASSERT_GE(total, 0);
    EXPECT_TRUE(f.grid->isColumnHidden(total));
    // Between two bills the lines are closed: the grid keeps its columns as they were.
    f.ds.Close();
    EXPECT_TRUE(f.grid->isColumnHidden(total));
    f.grid->SetColumns(f.columns());
    EXPECT_TRUE(f.grid->isColumnHidden(total));
    f.ds.Open();
    EXPECT_TRUE(f.grid->isColumnHidden(total));
    f.ds.FieldByName("Total").Visible = true;
    f.grid->SetColumns(f.columns());
    EXPECT_FALSE(f.grid->isColumnHidden(total));
}
