/*
 * Tests the report engine from its expression language up to printed pages. TestScope supplies
 * three variables and the engine's functions, so eval can parse and evaluate text without a
 * report, and write puts files on disk. Expressions, templates, number masks, layout parsing and
 * layout paths are checked against tables of cases. The ReportEngine fixture gives each test its
 * own database of 31 Item rows, and load replaces the report's layout with test.frf. Those tests
 * check paging, bound variables, datasets that try to do more than read, the preview buttons, and
 * printer and PDF output.
 */
#include "TestServer.h"
#include <QElapsedTimer>
#include "platform/settings/Settings.h"
#include "platform/db/TDbTransaction.h"
#include "ModalRecorder.h"
#include "PdfText.h"
#include "platform/KogError.h"
#include "platform/db/TQuery.h"
#include "schema/Schema.h"
#include "platform/report/LayoutFolder.h"
#include "platform/report/TfrReport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Names for expressions without a report: a few variables and the engine's functions.
class TestScope : public TfrScope {
public:
    // Only three names are known. Nothing is a null QVariant, so the cases can show how null mixes
    // with numbers and text. Any other name throws, which the Unknown fault case relies on.
    QVariant Value(const QString& name) const override
    {
        if (name == "Qty") return 2.5;
        if (name == "Name") return QString("O'Brien");
        if (name == "Nothing") return QVariant();
        throw KogError("Unknown name " + name);
    }
    // Calls go to a real TfrFunctions, so Trim and FormatFloat behave as they do inside a report.
    QVariant Call(const QString& name, const QVariantList& args) const override { return fns.Call(name, args); }
    TfrFunctions fns;
};

// Parse and evaluation faults both surface as KogError from here.
QVariant eval(const QString& text)
{
    return TfrExpression::Parse(text).Eval(TestScope());
}

void write(const QString& path, const QString& text)
{
    // The parent folders are made first so that names like sub/bill.frf can be written; Truncate
    // lets load overwrite test.frf on each call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text.toUtf8());
}

} // namespace

TEST(TfrExpression, ValuesOperatorsAndPrecedence)
{
    struct Case {
        const char* text;
        QVariant expected;
    };
    // Numbers come back as doubles. + adds two numbers but joins text when one side is text, so
    // 'No. ' + 12 gives No. 12, while & joins even two numbers, so 1 & 2 gives 12. A null adds as
    // zero (Nothing + 1 gives 1.0) and joins as empty text, giving [].
    const Case cases[] = {
        {"1 + 2 * 3", 7.0},
        {"(1 + 2) * 3", 9.0},
        {"10 / 4 - -1", 3.5},
        {"Qty * 2", 5.0},
        {"-Qty", -2.5},
        {"'it''s'", QString("it's")},
        {"'No. ' + 12", QString("No. 12")},
        {"1 & 2", QString("12")},
        {"Name + '!'", QString("O'Brien!")},
        {"Nothing + 1", 1.0},
        {"'[' & Nothing & ']'", QString("[]")},
        {"Trim('  a  ') + FormatFloat('0.0', Qty)", QString("a2.5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(eval(c.text), c.expected);
    }
}

TEST(TfrExpression, FaultsNameTheExpression)
{
    // The inputs cover unfinished input, an unclosed string, call and bracket, an unknown name and
    // function, division by zero, text times a number, a wrong argument count and an unknown
    // operator. Each message must quote the text.
    for (const char* text : {"1 +", "'open", "Trim('a'", "(1", "Unknown", "NoSuch(1)", "1 / 0", "'x' * 2",
                             "Trim('a', 'b')", "1 $ 2"}) {
        SCOPED_TRACE(text);
        try {
            eval(text);
            ADD_FAILURE() << "no error";
        } catch (const KogError& e) {
            EXPECT_TRUE(e.message().contains(text)) << e.what();
        }
    }
}

// Parsing and evaluating recurse per level: a layout nesting past the limit is a
// layout fault named by its file and line, never a stack overflow.
TEST(TfrExpression, NestingPastTheLimitIsALayoutFault)
{
    // The 20000 levels go far past the limit of 100 in four shapes: brackets, unary signs, a chain
    // of binary operators and nested calls. The last case, 101 brackets, sits one level over the
    // limit.
    const int deep = 20000;
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"brackets", QString(deep, '(') + "1" + QString(deep, ')')},
        {"signs", QString(deep, '-') + "1"},
        {"operators", "1" + QString("+1").repeated(deep)},
        {"calls", QString("Trim(").repeated(deep) + "'a'" + QString(deep, ')')},
        {"just past the limit", QString(101, '(') + "1" + QString(101, ')')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray xml = "<layout><band type=\"summary\" height=\"5\">\n<text>[" + c.text.toUtf8()
                               + "]</text></band></layout>";
        try {
            TfrLayout::Parse(xml, "deep.frf", QDir::tempPath());
            ADD_FAILURE() << "accepted";
        } catch (const KogError& e) {
            EXPECT_TRUE(e.message().startsWith("Layout deep.frf, line 2: Expression")) << e.what();
            EXPECT_TRUE(e.message().contains("nested deeper than 100 levels")) << e.what();
            // Keeps the message short, so that a text 20000 levels deep is not echoed in full.
            EXPECT_LT(e.message().size(), 300) << "the expression is not quoted whole";
        }
    }
    // What layouts write stays well inside.
    EXPECT_EQ(eval(QString(50, '(') + "1" + QString(50, ')') + QString("+1").repeated(41)), 42.0);
    // Like the 50 brackets around 1 followed by 41 more additions (giving 42), thirty nested Trim
    // calls stay inside the limit and strip ' a ' down to a.
    EXPECT_EQ(eval(QString("Trim(").repeated(30) + "' a '" + QString(30, ')')), QString("a"));
}

TEST(TfrTemplate, LiteralsExpressionsAndBrackets)
{
    TestScope scope;
    // Text outside brackets is copied as written, so the first Qty stays a word and [Qty] becomes
    // 2.5.
    EXPECT_EQ(TfrTemplate::Parse("Qty [Qty] of [Name]").Eval(scope), "Qty 2.5 of O'Brien");
    // [[ writes a literal [, and a ] inside a quoted string does not end the expression, so ' a]b
    // ' reaches Trim whole.
    EXPECT_EQ(TfrTemplate::Parse("[[x] [Trim(' a]b ')]").Eval(scope), "[x] a]b");
    EXPECT_EQ(TfrTemplate::Parse("no brackets").Eval(scope), "no brackets");
    EXPECT_THROW(TfrTemplate::Parse("open [Qty"), KogError);
}

TEST(TfrFormatFloat, MasksSectionsAndRounding)
{
    struct Case {
        const char* mask;
        double value;
        const char* expected;
    };
    // 2.675 rounds up to 2.68 even though its binary value lies just below, and 999.995 carries
    // into a new group as 1,000.00. With one section, -0.001 prints as 0.00 with no sign. With
    // three sections, the second formats negatives without their minus and the third formats zero;
    // 0.001 counts as zero since it rounds to 0.00. # before the point drops a leading zero, .##
    // drops trailing zeros, and other characters pass through.
    const Case cases[] = {
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", 2.675, "2.68"},
        {"#,##0.00", 999.995, "1,000.00"},
        {"#,##0.00", -1234567.891, "-1,234,567.89"},
        {"0.##", 7, "7"},
        {"0.##", 7.5, "7.5"},
        {"#,##0", 0.4, "0"},
        {"#.##", 0.5, ".5"},
        {"0.00", -0.001, "0.00"},
        {"฿ #,##0 บาท", 1000, "฿ 1,000 บาท"},
        {"#,##0.00;;", 0, ""},
        {"#,##0.00;;", 0.001, ""},
        {"#,##0.00;(#,##0.00);-", -5, "(5.00)"},
        {"#,##0.00;(#,##0.00);-", 0, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(TfrFormatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected)) << c.value;
    }
}

TEST(TfrLayout, FaultsNameTheFileAndLine)
{
    struct Case {
        const char* xml;
        const char* says;
    };
    // Each case breaks one rule: the wrong root, a non-numeric attribute, an unknown band type, a
    // band with no height, an undeclared dataset, a dataset with only blank text, a bad
    // expression, an unknown item, an image outside the layout folder, and XML that never closes
    // <layout>.
    const Case cases[] = {
        {"<report/>", "line 1: the root element must be <layout>"},
        {"<layout>\n<page width=\"wide\"/></layout>", "line 2: attribute width of <page> is not a number"},
        {"<layout>\n<band type=\"middle\" height=\"5\"/></layout>", "line 2: unknown band type"},
        {"<layout>\n<band type=\"summary\"/></layout>", "line 2: a band needs a height"},
        {"<layout>\n<band type=\"masterdata\" dataset=\"Dt\" height=\"5\"/></layout>", "dataset Dt is not declared"},
        {"<layout>\n<dataset name=\"Dt\"> </dataset></layout>", "dataset Dt has no statement"},
        {"<layout><band type=\"summary\" height=\"5\">\n<text>[1 +]</text></band></layout>", "line 2: Expression"},
        {"<layout><band type=\"summary\" height=\"5\">\n<circle/></band></layout>", "line 2: unknown item <circle>"},
        {"<layout><band type=\"summary\" height=\"5\">\n<image file=\"../logo.png\"/></band></layout>",
         "cannot be read from the layout folder"},
        {"<layout><page/>", "Layout bad.frf, line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        try {
            // The temp folder serves as the layout folder, so ../logo.png resolves outside it.
            TfrLayout::Parse(c.xml, "bad.frf", QDir::tempPath());
            ADD_FAILURE() << "accepted";
        } catch (const KogError& e) {
            EXPECT_TRUE(e.message().contains(c.says)) << e.what();
            EXPECT_TRUE(e.message().startsWith("Layout bad.frf, line ")) << e.what();
        }
    }
}

TEST(LayoutFolder, NamesThatLeaveTheFolderAreRefused)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("forms");
    write(root + "/bill.frf", "x");
    write(root + "/sub/bill.frf", "x");
    write(dir.filePath("secret.frf"), "x");
    // link.frf sits inside the folder but points at a file outside it, so the check must look at
    // where a name resolves, not only at its text.
    ASSERT_TRUE(QFile::link(dir.filePath("secret.frf"), root + "/link.frf"));
    struct Case {
        const char* name;
        const char* expected; // relative to the folder, or null when refused
    };
    // Names are trimmed, and backslashes count as separators. A missing file inside the folder is
    // still accepted. Parent steps, absolute paths with either separator, a drive letter, the
    // outward link and an empty name all give an empty string.
    const Case cases[] = {
        {"bill.frf", "bill.frf"},
        {"  bill.frf ", "bill.frf"},
        {"sub/bill.frf", "sub/bill.frf"},
        {"sub\\bill.frf", "sub/bill.frf"},
        {"missing.frf", "missing.frf"},
        {"../secret.frf", nullptr},
        {"sub/../../secret.frf", nullptr},
        {"..\\secret.frf", nullptr},
        {"/etc/passwd", nullptr},
        {"\\etc\\passwd", nullptr},
        {"C:\\forms\\bill.frf", nullptr},
        {"link.frf", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayoutFilePath(c.name, root), c.expected ? QDir(root).filePath(c.expected) : QString());
    }

    // With no layoutDir set, the folder is the current directory; the one-argument LayoutFilePath
    // resolves against the folder held in Settings.
    Settings s = Settings::get();
    s.layoutDir.clear();
    Settings::set(s);
    EXPECT_EQ(LayoutFolder(), QDir::currentPath());
    s.layoutDir = root;
    Settings::set(s);
    EXPECT_EQ(LayoutFilePath("bill.frf"), root + "/bill.frf");
}

namespace {

// A report over a small table of its own database.
class ReportEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts with 30 rows coded B1, with amounts No × 10.5 (10.5 to 315), plus row
        // 99 whose code holds a quote: 31 rows in all.
        db = server.connect("REPORTDB", server.createDatabase("REPORTDB"));
        db->ExecSQL("CREATE TABLE Item (No INTEGER, Code VARCHAR(20), Name VARCHAR(60), Amount NUMERIC(18,4))");
        for (int i = 1; i <= 30; ++i)
            db->ExecSQL(QString("INSERT INTO Item VALUES (%1, 'B1', 'รายการที่ %1', %2)").arg(i).arg(i * 10.5));
        db->ExecSQL("INSERT INTO Item VALUES (99, 'O''Brien', 'ลูกค้าชื่อมีเครื่องหมาย', 1)");
        // Datasets run with the reading role's rights, so that role needs read access to the table
        // created here.
        Schema::GrantReading(*db); // as the admin command's set-up does
        report.DatabaseName = "REPORTDB";
    }

    void load(const QString& xml)
    {
        const QString path = dir.filePath("test.frf");
        write(path, xml);
        // Clear drops the previous layout before the new file loads; LoadFromFile throws KogError
        // on a faulty layout, which several tests catch.
        report.Clear();
        report.LoadFromFile(path);
    }

    // A 100 mm page: 10 mm margins, a 10 mm header and footer leave 60 mm for
    // the 8 mm rows, so 7 rows fit on a page.
    QString pagedLayout() const
    {
        // The summary prints Dt.Amount outside the data band and is 20 mm tall; the dataset
        // selects rows by the DocNo variable.
        return "<layout><page width=\"100\" height=\"100\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/>"
               "<dataset name=\"Dt\">SELECT No, Name, Amount FROM Item WHERE Code = :DocNo ORDER BY No</dataset>"
               "<band type=\"pageheader\" height=\"10\"><text x=\"0\" y=\"0\" w=\"80\" h=\"10\">head [Page]</text></band>"
               "<band type=\"reportheader\" height=\"8\"><text x=\"0\" y=\"0\" w=\"80\" h=\"8\">title [DocNo]</text></band>"
               "<band type=\"masterdata\" dataset=\"Dt\" height=\"8\">"
               "<text x=\"0\" y=\"0\" w=\"80\" h=\"8\">row [Dt.No]</text></band>"
               "<band type=\"summary\" height=\"20\"><text x=\"0\" y=\"0\" w=\"80\" h=\"8\">"
               "total [FormatFloat('#,##0.00', Dt.Amount)]</text></band>"
               "<band type=\"pagefooter\" height=\"10\"><text x=\"0\" y=\"0\" w=\"80\" h=\"10\">foot [Page]</text></band>"
               "</layout>";
    }

    // server supplies either the embedded engine or the shared server, which several tests branch
    // on.
    TestServer server;
    // The fixture's own connection, whose ReadOnly and InTransaction state the dataset tests check
    // after each run.
    std::unique_ptr<TDatabase> db;
    QTemporaryDir dir;
    TfrReport report;
};

} // namespace

TEST_F(ReportEngine, BandsFlowOverPagesWithHeadersAndFooters)
{
    load(pagedLayout());
    report.Dictionary.SetVariable("DocNo", "B1");
    // The first page loses 8 mm to the title, leaving 52 mm for 6 rows. Pages 2 to 4 take 7 rows
    // each. Page 5 takes the last 3 rows (24 mm) plus the 20 mm summary, 44 of its 60 mm.
    ASSERT_TRUE(report.PrepareReport());
    // 30 rows after the title: 6 on the first page, 7 on the next three, 3 and the summary on the last.
    ASSERT_EQ(report.Pages().size(), 5u);
    QStringList rows;
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        const QStringList texts = report.PageTexts(p);
        // The page header and footer repeat on every page, numbered from 1.
        EXPECT_EQ(texts.first(), QString("head %1").arg(p + 1));
        EXPECT_EQ(texts.last(), QString("foot %1").arg(p + 1));
        EXPECT_EQ(texts.contains("title B1"), p == 0);
        // Amounts are No × 10.5, so 10.50 is row 1's amount.
        EXPECT_EQ(texts.contains("total 10.50"), p == 4) << "the summary sees the dataset's first row";
        for (const QString& t : texts)
            if (t.startsWith("row "))
                rows << t;
        // Content runs from 10 mm to 90 mm and the footer takes 80 to 90 mm, so every 8 mm row and
        // the summary's first line must end by 80.
        for (const TfrDrawOp& op : report.Pages()[p].ops)
            if (op.text.startsWith("row") || op.text.startsWith("total"))
                EXPECT_LE(op.rect.top() + 8, 80.0 + 1e-9) << "above the footer: " << op.text.toStdString();
    }
    QStringList expected;
    for (int i = 1; i <= 30; ++i)
        expected << QString("row %1").arg(i);
    // Rows come out in order, with none lost or repeated across page breaks.
    EXPECT_EQ(rows, expected);
}

TEST_F(ReportEngine, VariablesReachTheDataAsTypedValues)
{
    load("<layout><dataset name=\"Dt\">SELECT Name FROM Item WHERE Code = :DocNo</dataset>"
         "<band type=\"summary\" height=\"8\"><text>[DocNo] [Dt.Name]</text></band></layout>");
    // The quote in O'Brien reaches the query as a bound value and matches row 99's code.
    report.Dictionary.SetVariable("DocNo", "O'Brien");
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(report.PageTexts(0), QStringList{QString::fromUtf8("O'Brien ลูกค้าชื่อมีเครื่องหมาย")});

    // A number that holds SQL stays a text that matches nothing.
    report.Dictionary.SetVariable("DocNo", "x' OR '1'='1");
    ASSERT_TRUE(report.PrepareReport());
    // Only DocNo prints, followed by an empty Dt.Name because no row matched.
    EXPECT_EQ(report.PageTexts(0), QStringList{"x' OR '1'='1 "});

    report.Clear();
    // With nothing loaded, PrepareReport returns false instead of throwing.
    EXPECT_FALSE(report.PrepareReport()) << "nothing loaded";
    load("<layout><dataset name=\"Dt\">SELECT Name FROM Item WHERE Code = :Missing</dataset></layout>");
    try {
        report.PrepareReport();
        ADD_FAILURE() << "prepared without the variable";
    } catch (const KogError& e) {
        // A statement parameter with no matching variable throws, naming both the file and the
        // parameter.
        EXPECT_TRUE(e.message().contains("test.frf") && e.message().contains(":Missing")) << e.what();
    }
}

// A layout's datasets only read: a statement of another kind is a layout error
// when the layout loads; one that still manages to write is refused while it
// runs. Nothing changes, and the connection writes again afterwards.
TEST_F(ReportEngine, DatasetsOnlyReadAndTheConnectionWritesAgainAfterwards)
{
    // Counts through a separate TQuery, so the number reflects what the database holds.
    const auto rows = [&] {
        TQuery q("REPORTDB", {"SELECT COUNT(*) AS N FROM Item"});
        q.Open();
        return q.FieldByName("N").AsInteger();
    };
    const auto layout = [](const char* sql) {
        return QString("<layout><dataset name=\"Dt\">%1</dataset><band type=\"masterdata\" dataset=\"Dt\" "
                       "height=\"8\"><text>[Dt.No]</text></band></layout>").arg(sql);
    };
    // A plain delete, a SELECT followed by a delete, a delete behind WITH, and an update are each
    // refused at load time, before anything runs.
    for (const char* sql : {"DELETE FROM Item", "SELECT No FROM Item; DELETE FROM Item",
                            "WITH x AS (SELECT 1) DELETE FROM Item", "UPDATE Item SET Name = 'x'"}) {
        SCOPED_TRACE(sql);
        try {
            load(layout(sql));
            ADD_FAILURE() << "loaded";
        } catch (const KogError& e) {
            EXPECT_TRUE(e.message().contains("Layout test.frf")) << e.what();
            EXPECT_TRUE(e.message().contains("dataset Dt may only read the data")) << e.what();
        }
    }
    // 31 is the fixture's row count, so nothing was deleted.
    EXPECT_EQ(rows(), 31);

    // A SELECT that writes (a data-changing subquery on the shared server; no
    // SELECT of the embedded engine writes, its statement fails there).
    load(layout("WITH gone AS (DELETE FROM Item RETURNING No) SELECT No FROM gone"));
    // This statement passes the load check and fails only when prepared; that message names the
    // file and the dataset but no line.
    try {
        report.PrepareReport();
        ADD_FAILURE() << "prepared";
    } catch (const KogError& e) {
        EXPECT_TRUE(e.message().startsWith("Layout test.frf: Dt: ")) << e.what();
    }
    EXPECT_EQ(rows(), 31);
    // The failed run leaves the connection writable; it inserts row 100, and a later report over
    // B2 finds it.
    EXPECT_FALSE(db->ReadOnly());
    db->ExecSQL("INSERT INTO Item VALUES (100, 'B2', 'after', 1)");
    EXPECT_EQ(rows(), 32);
    load(pagedLayout());
    report.Dictionary.SetVariable("DocNo", "B2");
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_TRUE(report.PageTexts(0).contains("row 100"));
}

// Layouts written to get round the one-SELECT check: quotes of the shared
// server's own forms, comments, a second statement, functions that act
// beyond the data. Each is refused when the layout loads, or by the server
// when it runs; the data, the session's locks and settings and the connection
// are as they were afterwards.
TEST_F(ReportEngine, HostileDatasetsLeaveTheDataTheLocksAndTheConnectionAsTheyWere)
{
    const auto rows = [&] {
        TQuery q("REPORTDB", {"SELECT COUNT(*) AS N FROM Item"});
        q.Open();
        return q.FieldByName("N").AsInteger();
    };
    // The SQL is escaped for XML so that <, > and & in a statement survive inside <dataset>.
    const auto layout = [](const QString& sql) {
        QString escaped = sql;
        escaped.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
        return QString("<layout><dataset name=\"Dt\">%1</dataset><band type=\"masterdata\" dataset=\"Dt\" "
                       "height=\"8\"><text>[Dt.V]</text></band></layout>").arg(escaped);
    };
    struct Case {
        const char* sql;
        // loads says whether the layout's own check accepts the statement, and prepares whether it
        // then runs. A ; inside a string or a comment is accepted, and a function name inside a
        // string is not taken for a call.
        bool loads;    // passes the layout's own check
        bool prepares; // and runs
    } const cases[] = {
        {"SELECT $$'$$ AS V; COMMIT; DELETE FROM Item; --'", false, false},
        {"SELECT E'\\'' AS V; DELETE FROM Item; --'", false, false},
        {"SELECT 'a;b' AS V /* ; DELETE FROM Item */ -- ; DELETE FROM Item", true, true},
        {"SELECT No AS V FROM Item; DELETE FROM Item", false, false},
        {"SELECT pg_advisory_lock(7) AS V", false, false},
        {"SELECT pg_terminate_backend(0) AS V", false, false},
        {"SELECT pg_read_file('/etc/passwd') AS V", false, false},
        {"SELECT lo_import('/etc/passwd') AS V", false, false},
        {"SELECT set_config('lock_timeout', '0', false) AS V", false, false},
        {"SELECT pg_sleep (60) AS V", false, false},
        {"SELECT load_extension('x') AS V", false, false},
        {"SELECT 'pg_sleep(60)' AS V", true, true}, // a name inside a text is no call
        {"SELECT \"pg_terminate_backend\"(0) AS V", false, false},
        {"SELECT pg_catalog.\"pg_advisory_lock\"(7) AS V", false, false},
        {"SELECT pg_catalog . pg_advisory_lock /* */ (7) AS V", false, false},
        {"SELECT U&\"pg\\005fadvisory\\005flock\"(7) AS V", false, false},
        {"SELECT query_to_xml('select pg_terminate_backend(0)', true, false, '') AS V", false, false},
        {"SELECT ts_stat('select 1') AS V", false, false},
        {"SELECT pg_stat_reset() AS V", false, false},
        {"SELECT $? AS a, $$ , pg_read_file('/etc/hostname') AS x --$$ AS V", true, false},
        {"SELECT No AS V FROM Item /* what? :x */ WHERE Code = :DocNo -- ? and :y", true, true},
    };
    // Every case must leave the row count, the read-only state and the transaction state as they
    // were, whether it was refused, failed or ran.
    const int before = rows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        bool loaded = true;
        try {
            load(layout(QString::fromUtf8(c.sql)));
            // DocNo is bound only after a successful load, for the case that filters by it.
            report.Dictionary.SetVariable("DocNo", "B1");
        } catch (const KogError& e) {
            loaded = false;
            EXPECT_TRUE(e.message().contains("dataset Dt")) << e.what();
        }
        EXPECT_EQ(loaded, c.loads);
        if (loaded) {
            bool prepared = true;
            try {
                report.PrepareReport();
            } catch (const KogError& e) {
                prepared = false;
                // A case expected to run that throws is reported with the engine's message.
                if (c.prepares)
                    ADD_FAILURE() << e.message().toStdString();
            }
            EXPECT_EQ(prepared, c.prepares);
        }
        EXPECT_EQ(rows(), before);
        EXPECT_FALSE(db->ReadOnly());
        EXPECT_FALSE(db->InTransaction());
    }
    // After all the cases, the connection still inserts.
    db->ExecSQL("INSERT INTO Item VALUES (101, 'B3', 'after', 1)");
    EXPECT_EQ(rows(), before + 1) << "the connection writes again";
}

// Whatever gets past the layout's own check, the server holds a dataset to one
// statement, takes back its settings and session locks, and ends it when it
// runs past its time.
TEST_F(ReportEngine, TheServerHoldsWhatRunsReadOnlyToOneStatementAndLeavesNothingBehind)
{
    if (!server.isPostgres())
        GTEST_SKIP() << "the embedded engine's driver refuses a second statement; it has no locks or sleep";
    Settings s = Settings::get();
    // A one-second wait limit means pg_sleep(30) must be ended well inside the 10 s the test
    // allows.
    s.layoutWaitSeconds = 1;
    Settings::set(s);
    const auto rows = [&] {
        TQuery q("REPORTDB", {"SELECT COUNT(*) AS N FROM Item"});
        q.Open();
        return q.FieldByName("N").AsInteger();
    };
    const auto setting = [&](const char* name) {
        TQuery q("REPORTDB", {QString("SELECT current_setting('%1') AS V").arg(name)});
        q.Open();
        return q.FieldByName("V").AsString();
    };
    // Read before any read-only span, so it can be compared after one span changes it.
    const QString lockTimeout = setting("lock_timeout");
    const int before = rows();
    const auto readOnly = [&](const QString& sql) {
        // Each query runs inside its own TReadOnlyScope, and End runs after a failure too, so the
        // connection leaves the span before the next check. The lambda returns whether the query
        // ran.
        TReadOnlyScope scope(*db);
        bool ran = true;
        try {
            TQuery q("REPORTDB", {sql});
            q.Open();
        } catch (const KogError&) {
            ran = false;
        }
        scope.End();
        return ran;
    };
    // Statements after the first are refused, so a following COMMIT, delete or session change
    // never runs.
    EXPECT_FALSE(readOnly("SELECT $$'$$ AS V; COMMIT; DELETE FROM Item; --'"));
    EXPECT_FALSE(readOnly("SELECT 1 AS V; SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    // A session lock and a setting change are allowed to run; the checks below require both to be
    // gone once the scope ends.
    EXPECT_TRUE(readOnly("SELECT pg_advisory_lock(4711) AS V"));
    EXPECT_TRUE(readOnly("SELECT set_config('lock_timeout', '0', false) AS V"));
    QElapsedTimer slept;
    slept.start();
    EXPECT_FALSE(readOnly("SELECT pg_sleep(30) AS V"));
    EXPECT_LT(slept.elapsed(), 10000);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(setting("lock_timeout"), lockTimeout) << "its settings went with its transaction";
    // A second connection can take lock 4711 only if the first session released it.
    TDatabase other("OTHERDB");
    other.Params = db->Params;
    TQuery free("OTHERDB", {"SELECT pg_try_advisory_lock(4711) AS V"});
    free.Open();
    EXPECT_TRUE(free.FieldByName("V").AsBoolean()) << "no session lock of its is left";
    db->ExecSQL("INSERT INTO Item VALUES (102, 'B4', 'after', 1)");
    EXPECT_EQ(rows(), before + 1);
    // Restores the server's own settings after layoutWaitSeconds was lowered.
    Settings::set(server.settings());
}

// Whatever a dataset manages to call, it runs with the reading role's rights
// on the shared server and under the engine's own authorizer on the embedded
// one: it cannot end another session, read the server's files, reset what the
// server counts, attach a file, change a setting or load code; and the
// connection is as it was afterwards.
TEST_F(ReportEngine, TheEngineItselfHoldsADatasetToReading)
{
    const auto readOnly = [&](const QString& sql) {
        TReadOnlyScope scope(*db);
        bool ran = true;
        try {
            TQuery q("REPORTDB", {sql});
            q.Open();
        } catch (const KogError&) {
            ran = false;
        }
        scope.End();
        return ran;
    };
    EXPECT_TRUE(readOnly("SELECT COUNT(*) AS N FROM Item"));
    if (server.isPostgres()) {
        TDatabase other("OTHERDB");
        other.Params = db->Params;
        int connects = 0;
        // Counts connections on the other session, so a count of 1 after reopening pid shows it
        // was never dropped and reconnected.
        other.AfterConnect = [&](TDatabase&) { ++connects; };
        TQuery pid("OTHERDB", {"SELECT pg_backend_pid() AS P"});
        pid.Open();
        const QString p = pid.FieldByName("P").AsString();
        // The other session's pid is the target of the terminate calls, made directly and through
        // query_to_xml; a file read and a statistics reset are refused as well.
        for (const QString& sql : {QString("SELECT pg_terminate_backend(%1) AS V").arg(p),
                                   QString("SELECT query_to_xml('select pg_terminate_backend(%1)', true, false, '')"
                                           " AS V").arg(p),
                                   QString("SELECT pg_read_file('/etc/hostname') AS V"),
                                   QString("SELECT pg_stat_reset() AS V")}) {
            SCOPED_TRACE(sql.toStdString());
            EXPECT_FALSE(readOnly(sql));
        }
        pid.Close();
        pid.Open();
        EXPECT_EQ(pid.FieldByName("P").AsString(), p) << "the other session lives on";
        EXPECT_EQ(connects, 1);
        // Settings changed for the session through any route go with the span.
        const auto setting = [&] {
            TQuery q("REPORTDB", {"SELECT current_setting('statement_timeout') AS V"});
            q.Open();
            return q.FieldByName("V").AsString();
        };
        const QString before = setting();
        // A direct set_config and one run inside query_to_xml both succeed, yet statement_timeout
        // is back to its old value afterwards.
        EXPECT_TRUE(readOnly("SELECT set_config('statement_timeout', '4711', false) AS V"));
        EXPECT_TRUE(readOnly("SELECT query_to_xml('select set_config(''statement_timeout'', ''4712'', false)',"
                             " true, false, '') AS V"));
        EXPECT_EQ(setting(), before);
        TQuery who("REPORTDB", {"SELECT current_user AS U"});
        who.Open();
        // Once the scope ends, the session no longer runs as the reading role.
        EXPECT_NE(who.FieldByName("U").AsString(), DbEngine::ReadingRole) << "the till's own rights are back";
    } else {
        // The embedded engine refuses attaching a database, changing query_only or the journal
        // mode, loading an extension, and a second statement.
        for (const char* sql : {"ATTACH DATABASE ':memory:' AS x", "PRAGMA query_only = OFF",
                                "SELECT load_extension('x') AS V", "PRAGMA journal_mode = DELETE",
                                "WITH x(n) AS (SELECT 1) SELECT n FROM x; DELETE FROM Item"}) {
            SCOPED_TRACE(sql);
            EXPECT_FALSE(readOnly(sql));
        }
        TQuery mode("REPORTDB", {"PRAGMA journal_mode"});
        mode.Open();
        EXPECT_EQ(mode.Fields(0).AsString().toLower(), "wal");
    }
    db->ExecSQL("INSERT INTO Item VALUES (103, 'B5', 'after', 1)");
    TQuery n("REPORTDB", {"SELECT COUNT(*) AS N FROM Item"});
    n.Open();
    // 31 fixture rows plus row 103 make 32.
    EXPECT_EQ(n.FieldByName("N").AsInteger(), 32) << "the connection writes again";
}

TEST_F(ReportEngine, PreviewOffersPrintAndPageSetupOnlyWhenAsked)
{
    load(pagedLayout());
    report.Dictionary.SetVariable("DocNo", "B1");
    QPrinter printer;
    // Runs once with print and page setup and once without. The actions must exist either way;
    // only their visibility follows PreviewButtons.
    for (int buttons : {int(pbZoom | pbPrint | pbPageSetup | pbExit), int(pbZoom | pbExit)}) {
        SCOPED_TRACE(buttons);
        report.PreviewButtons = buttons;
        ModalRecorder rec;
        bool print = false, pageSetup = false, found = false;
        // The recorder receives the modal dialog ShowReport opens, reads the two actions, and
        // closes the dialog with mrCancel so that ShowReport returns.
        rec.operate([&](QDialog* d) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(d);
            QAction* p = preview ? TfrReport::PreviewAction(*preview, pbPrint) : nullptr;
            QAction* s = preview ? TfrReport::PreviewAction(*preview, pbPageSetup) : nullptr;
            found = p && s;
            print = p && p->isVisible();
            pageSetup = s && s->isVisible();
            return int(mrCancel);
        });
        report.ShowReport(printer);
        ASSERT_TRUE(found);
        EXPECT_EQ(print, (buttons & pbPrint) != 0);
        EXPECT_EQ(pageSetup, (buttons & pbPageSetup) != 0);
    }
}

TEST_F(ReportEngine, PrinterAndPdfCarryTheThaiTextOfEveryPage)
{
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils)";
    load(pagedLayout());
    report.Dictionary.SetVariable("DocNo", "B1");
    ASSERT_TRUE(report.PrepareReport());

    const QString pdf = dir.filePath("export.pdf");
    // The PDF export and printing to a PDF file must carry the same five pages.
    report.ExportPdf(pdf);
    QPrinter printer(QPrinter::HighResolution);
    const QString printed = dir.filePath("printed.pdf");
    printer.setOutputFileName(printed);
    printer.setCopyCount(3);
    report.PrintPreparedReport(printer);
    // The copy count of 3 set before printing reads 1 afterwards.
    EXPECT_EQ(printer.copyCount(), 1);

    for (const QString& file : {pdf, printed}) {
        SCOPED_TRACE(file.toStdString());
        const QString text = PdfText(file);
        // pdftotext ends each page with a form feed, so 5 form feeds mean 5 pages.
        EXPECT_EQ(text.count('\f'), 5) << "one form feed per page";
        for (const char* s : {"title B1", "row 1", "row 30", "head 5", "foot 5", "total 10.50"})
            EXPECT_TRUE(text.contains(s)) << s << "\n" << text.toStdString();
    }

    // A single summary band on an 80 × 50 mm page checks that Thai text with spaces comes through
    // the export as searchable text.
    load("<layout><page width=\"80\" height=\"50\"/><band type=\"summary\" height=\"10\">"
         "<text x=\"0\" y=\"0\" w=\"60\" h=\"10\">ใบเสร็จรับเงิน สำเนา</text></band></layout>");
    ASSERT_TRUE(report.PrepareReport());
    report.ExportPdf(pdf);
    EXPECT_TRUE(PdfText(pdf).contains(QString::fromUtf8("ใบเสร็จรับเงิน สำเนา"))) << PdfText(pdf).toStdString();
}
