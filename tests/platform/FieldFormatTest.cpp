/*
 * Checks how fields turn values into text and back. It covers display and edit masks, parsing of
 * typed text by field type, the grid model showing display text, and field settings that stay with
 * a field by name across a query's Close and Open. It also covers numeric reads of any QVariant
 * through FieldValue and the fixed yyyy-MM-dd HH:mm:ss text used for stored dates. In-memory
 * tables serve the tests that need no server, while FieldSettings builds a one-row Line table on
 * the test server.
 */
#include "TestServer.h"
#include "platform/KogError.h"
#include "platform/db/FieldValue.h"
#include "platform/db/TMemTable.h"
#include "platform/db/TQuery.h"
#include "platform/ui/TDataSetModel.h"

#include <gtest/gtest.h>

TEST(FieldFormat, DisplayAndEditTextFollowTheirMasks)
{
    TMemTable ds;
    ds.AddFieldDef("Price", TFieldType::ftFloat);
    ds.AddFieldDef("Qty", TFieldType::ftInteger);
    ds.Open();
    TField& price = ds.FieldByName("Price");
    // DisplayFormat drives DisplayText, and EditFormat drives Text, the form shown while editing.
    price.DisplayFormat = "#,##0.00";
    price.EditFormat = "###0.00";
    ds.Append();

    struct Case {
        QVariant value;
        const char* display;
        const char* edit;
    };
    // -1234567.125 shows as -1,234,567.13: the half at the third decimal rounds away from zero,
    // and 0.125 is exact in binary, so the tie is real. A null value gives empty text under both
    // masks.
    for (const Case& c : {Case{1234.5, "1,234.50", "1234.50"}, Case{-1234567.125, "-1,234,567.13", "-1234567.13"},
                          Case{0.0, "0.00", "0.00"}, Case{QVariant(), "", ""}}) {
        SCOPED_TRACE(c.display);
        price.setValue(c.value);
        EXPECT_EQ(price.DisplayText(), c.display);
        EXPECT_EQ(price.Text(), c.edit);
    }
    // Without masks the plain value shows.
    price.DisplayFormat.clear();
    // With both masks cleared, the value's plain text shows, 12.5 with no padding.
    price.EditFormat.clear();
    price.setAsFloat(12.5);
    EXPECT_EQ(price.DisplayText(), "12.5");
    EXPECT_EQ(price.Text(), "12.5");
}

TEST(FieldFormat, TypedTextIsParsedByTheFieldTypeAndBadTextIsRefusedNamingTheField)
{
    TMemTable ds;
    ds.AddFieldDef("Price", TFieldType::ftFloat);
    ds.AddFieldDef("Qty", TFieldType::ftInteger);
    ds.AddFieldDef("Code", TFieldType::ftString, 10);
    ds.Open();
    ds.Append();
    TField& price = ds.FieldByName("Price");
    TField& qty = ds.FieldByName("Qty");

    // Numbers ignore surrounding blanks, so ' 12.75 ' reads as 12.75. A string field keeps its
    // blanks.
    price.setText(" 12.75 ");
    EXPECT_DOUBLE_EQ(price.AsFloat(), 12.75);
    qty.setText("3");
    EXPECT_EQ(qty.Value().toLongLong(), 3);
    ds.FieldByName("Code").setText(" A1");
    EXPECT_EQ(ds.FieldByName("Code").AsString(), " A1"); // text keeps its blanks

    for (TField* f : {&price, &qty}) {
        try {
            // A thousands separator is refused for both the float and the integer field. The error
            // quotes the typed text and names the field.
            f->setText("1,000");
            ADD_FAILURE() << "accepted";
        } catch (const KogError& e) {
            EXPECT_TRUE(e.message().contains("'1,000'")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(f->FieldName)) << e.message().toStdString();
        }
    }
    EXPECT_DOUBLE_EQ(price.AsFloat(), 12.75); // a refused text changes nothing
    // Text of blanks only sets the field to null rather than failing.
    qty.setText("  ");
    EXPECT_TRUE(qty.IsNull());
}

TEST(FieldFormat, GridShowsTheDisplayText)
{
    TMemTable ds;
    ds.AddFieldDef("Total", TFieldType::ftFloat);
    ds.Open();
    ds.FieldByName("Total").DisplayFormat = "#,##0.00";
    ds.Append();
    ds.FieldByName("Total").setAsFloat(98765.4);
    ds.Post();
    QList<TGridColumn> columns{{"Total", 80, "Total"}};
    TDataSetModel model(columns);
    model.SetDataSet(&ds);
    // The grid shows DisplayText, so the mask applies. It aligns a float column right and centres
    // it vertically.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "98,765.40");
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
}

namespace {
// The Line table's single row, code A at price 1500.5, is inserted through ExecScript, whose
// statements are separated by lines holding only '/'.
struct FieldSettings : ::testing::Test {
    TestServer server;
    std::unique_ptr<TDatabase> db;
    void SetUp() override
    {
        db = server.connect("DMDATA", server.createDatabase("FIELDS"));
        db->ExecScript("CREATE TABLE Line (Id {IDENTITY}, Code VARCHAR(20), Price NUMERIC(18,4))\n/\n"
                       "INSERT INTO Line (Code, Price) VALUES ('A', 1500.5)\n/\n");
    }
};
} // namespace

TEST_F(FieldSettings, SettingsStayWithTheFieldByNameAcrossCloseAndOpen)
{
    // SQL is a list of lines. SQL[0] is replaced later to change the columns while FROM Line
    // stays.
    TQuery q("DMDATA", {"SELECT Code, Price, Price * 2 AS Twice", "FROM Line"});
    q.Name = "QLine";
    q.Open();
    TField* price = &q.FieldByName("Price");
    TField* code = &q.FieldByName("Code");
    int changes = 0;
    price->DisplayFormat = "#,##0.00";
    price->EditFormat = "###0.00";
    price->ReadOnly = true;
    price->Visible = false;
    price->DisplayLabel = "Unit price";
    // OnChange counts its calls so the test can check that it fires once for one value change in
    // Edit.
    price->OnChange = [&](TField&) { ++changes; };
    code->DisplayWidth = 12;
    q.FieldByName("Twice").DisplayFormat = "#,##0.00";
    // A computed column is untyped on the embedded engine; its mask still makes it a number.
    EXPECT_EQ(q.FieldByName("Twice").DisplayText(), "3,001.00");

    // Reopened with other columns in another order: the same field objects come back.
    q.Close();
    // Price now comes first and Code is gone, so fields must be found again by name, not by
    // position.
    q.SQL[0] = "SELECT Price, Id";
    q.Open();
    EXPECT_EQ(&q.FieldByName("Price"), price);
    // Index follows the field's place in the new result, where Price is column 0.
    EXPECT_EQ(price->Index(), 0);
    EXPECT_EQ(price->DisplayText(), "1,500.50");
    // Text uses EditFormat, so 1500.5 shows as 1500.50 with no separator.
    EXPECT_EQ(price->Text(), "1500.50");
    EXPECT_TRUE(price->ReadOnly);
    EXPECT_FALSE(price->Visible);
    EXPECT_EQ(price->DisplayLabel, "Unit price");
    q.Edit();
    price->setAsFloat(10);
    EXPECT_EQ(changes, 1);
    q.Cancel();

    // A field the result no longer has is detached, not dangling, and returns with its settings.
    EXPECT_EQ(q.FindField("Code"), nullptr);
    // Reading a detached field throws instead of touching a value it no longer has.
    EXPECT_THROW(code->Value(), KogError);
    q.Close();
    q.SQL[0] = "SELECT Code, Price";
    q.Open();
    // Code comes back as the very same object, still with its DisplayWidth of 12.
    EXPECT_EQ(&q.FieldByName("Code"), code);
    EXPECT_EQ(code->DisplayWidth, 12);
    EXPECT_EQ(code->AsString(), "A");
}

// Whatever a value holds, it reads as the same number: a null of any type is 0.
TEST(FieldFormat, ValuesReadAsNumbersWhateverTheyHold)
{
    // asLargeInt reads 2.5 and -2.5 as 3 and -3, so halves round away from zero. Typed nulls, a
    // null string and an invalid QVariant all read as 0, ' 12 ' is trimmed to 12, and true reads
    // as 1.
    const struct {
        QVariant value;
        double asFloat;
        qint64 asLargeInt;
    } cases[] = {
        {QVariant(2.5), 2.5, 3},
        {QVariant(-2.5), -2.5, -3},
        {QVariant(QMetaType::fromType<double>()), 0, 0},
        {QVariant(7), 7, 7},
        {QVariant(QMetaType::fromType<int>()), 0, 0},
        {QVariant(qlonglong(1) << 40), double(qlonglong(1) << 40), qlonglong(1) << 40},
        {QVariant(QMetaType::fromType<qlonglong>()), 0, 0},
        {QVariant(QString(" 12 ")), 12, 12},
        {QVariant(QString()), 0, 0},
        {QVariant(true), 1, 1},
        {QVariant(), 0, 0},
    };
    for (const auto& c : cases) {
        // The trace shows the index of the failing case.
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(FieldValue::asFloat(c.value), c.asFloat);
        EXPECT_EQ(FieldValue::asLargeInt(c.value), c.asLargeInt);
    }
}

TEST(FieldFormat, StoredDateTextWritesAndReadsBackEveryPart)
{
    struct Case {
        QDateTime at;
        const char* text;
    };
    // Milliseconds are dropped, so 03:04:05.678 writes as 03:04:05. Year 999 is padded to 0999,
    // and an invalid QDateTime writes empty text.
    const Case cases[] = {
        {QDateTime(QDate(2026, 12, 14), QTime(0, 0)), "2026-12-14 00:00:00"},
        {QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678)), "2026-01-02 03:04:05"},
        {QDateTime(QDate(999, 12, 31), QTime(23, 59, 59)), "0999-12-31 23:59:59"},
        {QDateTime(QDate(9876, 10, 29), QTime(19, 48, 37)), "9876-10-29 19:48:37"},
        {QDateTime(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldValue::storedDateText(c.at), QString(c.text));
        QDateTime back;
        if (c.at.isValid()) {
            ASSERT_TRUE(FieldValue::parseStoredDate(c.text, back)) << c.text;
            // Reading back gives the original value truncated to whole seconds.
            EXPECT_EQ(back, QDateTime(c.at.date(), QTime(c.at.time().hour(), c.at.time().minute(), c.at.time().second())));
        }
    }
    // The overload taking a date and a time writes the same text as the QDateTime form.
    EXPECT_EQ(FieldValue::storedDateText(QDate(2026, 12, 14), QTime(0, 0)), "2026-12-14 00:00:00");
}

TEST(FieldFormat, StoredDateTextsReadAndRefused)
{
    // Accepted are a date alone (read as midnight), minutes without seconds, a T separator, and
    // fractional seconds, which are dropped. Refused are an impossible day, hour 24, a dot with no
    // digits, one-digit seconds, an hour alone, trailing text, a two-digit year, slashes and empty
    // text.
    const struct {
        const char* text;
        QDateTime at; // invalid: refused
    } cases[] = {
        {"2026-12-14", QDateTime(QDate(2026, 12, 14), QTime(0, 0))},
        {"2026-12-14 08:30", QDateTime(QDate(2026, 12, 14), QTime(8, 30))},
        {"2026-12-14T08:30:15", QDateTime(QDate(2026, 12, 14), QTime(8, 30, 15))},
        {"2026-12-14 08:30:15.250", QDateTime(QDate(2026, 12, 14), QTime(8, 30, 15))},
        {"2026-02-30", QDateTime()},
        {"2026-12-14 24:00:00", QDateTime()},
        {"2026-12-14 08:30:15.", QDateTime()},
        {"2026-12-14 08:30:1", QDateTime()},
        {"2026-12-14 08", QDateTime()},
        {"2026-12-14x", QDateTime()},
        {"26-12-14", QDateTime()},
        {"2026/12/14", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto& c : cases) {
        QDateTime read;
        // A refused text must make parseStoredDate return false. Only accepted texts have their
        // result compared.
        EXPECT_EQ(FieldValue::parseStoredDate(c.text, read), c.at.isValid()) << c.text;
        if (c.at.isValid())
            EXPECT_EQ(read, c.at) << c.text;
    }
}
