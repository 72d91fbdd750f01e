// Lists read in parts (TQuery::PacketRecords): their statements stay open
// beside the connection's other work, their rows arrive as appends, and on the
// shared server they are cursors on a connection of their own.
#include "TestServer.h"
#include "platform/KogError.h"
#include "platform/db/TQuery.h"
#include "platform/ui/TDBGrid.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

class ListInParts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Forty rows are inserted: Id 1 to 40, Code C01 to C40 (zero-padded to two digits), Price
        // Id + 0.25, and Stamp 2024-05-01 10:00 plus Id days. Row 7's name holds a quote and row
        // 8's is Thai text, for the parameter cases.
        db = server.connect("DMDATA", server.createDatabase("LISTS"));
        db->ExecSQL("CREATE TABLE Item (Id INTEGER, Code VARCHAR(20), Name VARCHAR(60), Price NUMERIC(18,4),"
                    " Stamp TIMESTAMP)");
        for (int i = 1; i <= 40; ++i) {
            TQuery insert("DMDATA", {"INSERT INTO Item (Id, Code, Name, Price, Stamp) VALUES (:Id, :Code, :Name,"
                                     " :Price, :Stamp)"});
            insert.ParamByName("Id").setAsInteger(i);
            insert.ParamByName("Code").setAsString(QString("C%1").arg(i, 2, 10, QChar('0')));
            insert.ParamByName("Name").setAsString(i == 7   ? QString("it's")
                                                  : i == 8 ? QString("นมสดรสจืด")
                                                           : QString("name %1").arg(i));
            insert.ParamByName("Price").setAsFloat(i + 0.25);
            insert.ParamByName("Stamp").setAsDateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0)).addDays(i));
            insert.ExecSQL();
        }
    }

    // Reads only the rows loaded so far, since RecordCount grows as packets arrive.
    static QStringList codes(TQuery& q)
    {
        QStringList out;
        for (int r = 0; r < q.RecordCount(); ++r)
            out << q.RowValue(r, q.FieldByName("Code").Index()).toString();
        return out;
    }
    // The other sessions on this test's database and their states (the shared server).
    QStringList otherSessions()
    {
        // pg_stat_activity is PostgreSQL's view of sessions, so only the shared-server tests can
        // use this helper. Excluding pg_backend_pid() leaves out the session running this very
        // query.
        TQuery q("DMDATA", {"SELECT state FROM pg_stat_activity WHERE datname = current_database()"
                            " AND pid <> pg_backend_pid() ORDER BY state"});
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0).AsString();
        return out;
    }

    TestServer server;
    std::unique_ptr<TDatabase> db;
};

} // namespace

TEST_F(ListInParts, ValuesOfEveryKindFindTheSameRowsAsAWholeRead)
{
    // The null cases use COALESCE, so a null parameter of each type selects Ids 1 and 2. Zero and
    // an empty text must not be taken as null.
    const struct {
        const char* what;
        QString where;
        QVariant value;
        QStringList expected;
    } cases[] = {
        {"text with a quote", "Name = :P", "it's", {"C07"}},
        {"a prefix", "Code LIKE :P", "C3%", {"C30", "C31", "C32", "C33", "C34", "C35", "C36", "C37", "C38", "C39"}},
        {"an integer, used twice", "Id > :P AND Id < :P + 3", qint64(37), {"C38", "C39"}},
        {"a fraction", "Price > :P", 38.5, {"C39", "C40"}},
        {"a date and time", "Stamp >= :P", QDateTime(QDate(2024, 6, 9), QTime(10, 0)), {"C39", "C40"}},
        {"Thai text", "Name = :P", QString("นมสดรสจืด"), {"C08"}},
        {"zero, which is no null", "Id > :P AND Id < 2", qint64(0), {"C01"}},
        {"a date alone", "Stamp >= :P", QDate(2024, 6, 9), {"C39", "C40"}},
        {"no value", "COALESCE(:P, 'none') = 'none' AND Id < 3", QVariant(), {"C01", "C02"}},
        {"a null text", "COALESCE(:P, 'none') = 'none' AND Id < 3", QString(), {"C01", "C02"}},
        {"an empty text, which is no null", "COALESCE(:P, 'none') = '' AND Id < 3", QString(""), {"C01", "C02"}},
        {"a null integer", "COALESCE(:P, -1) = -1 AND Id < 3", QVariant(QMetaType::fromType<qint64>()),
         {"C01", "C02"}},
        {"a null fraction", "COALESCE(:P, -1.5) = -1.5 AND Id < 3", QVariant(QMetaType::fromType<double>()),
         {"C01", "C02"}},
        {"a null date", "COALESCE(:P, Stamp) = Stamp AND Id < 3", QVariant(QMetaType::fromType<QDate>()),
         {"C01", "C02"}},
        {"an invalid date-time", "COALESCE(:P, Stamp) = Stamp AND Id < 3", QDateTime(), {"C01", "C02"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reads the same statement whole and one row per packet, and FetchMore(-1) reads
        // the rest, so both reads must find the same codes. For example, Price > 38.5 keeps 39.25
        // and 40.25, which are C39 and C40. Stamp >= 2024-06-09 10:00 starts at Id 39, since May 1
        // plus 39 days is June 9.
        TQuery whole("DMDATA", {"SELECT Code, Price, Stamp FROM Item WHERE " + c.where + " ORDER BY Id"});
        TQuery list("DMDATA", whole.SQL);
        list.PacketRecords = 1;
        for (TQuery* q : {&whole, &list}) {
            // The value is set on the parameter as is, keeping its QVariant type, typed nulls
            // included.
            q->ParamByName("P").Value = c.value;
            q->Open();
        }
        list.FetchMore(-1);
        EXPECT_EQ(codes(whole), c.expected);
        EXPECT_EQ(codes(list), c.expected);
        // The rows read in parts carry the same values, dates as dates.
        for (int r = 0; r < list.RecordCount() && r < whole.RecordCount(); ++r)
            for (const char* field : {"Price", "Stamp"})
                EXPECT_EQ(list.RowValue(r, list.FieldByName(field).Index()),
                          whole.RowValue(r, whole.FieldByName(field).Index()))
                    << field;
    }
}

TEST_F(ListInParts, APacketEndsOnceItsTimeIsSpentAfterItsFirstRow)
{
    TQuery list("DMDATA", {"SELECT Code FROM Item ORDER BY Id"});
    // PacketMs 0 ends each packet as soon as its first row is in, however large PacketRecords is.
    // So Open loads one row and FetchMore(100, 0) one more, and FetchMore(-1) then reads the
    // remaining 38 of 40.
    list.PacketRecords = 100;
    list.PacketMs = 0;
    list.Open();
    EXPECT_EQ(codes(list), QStringList{"C01"});
    EXPECT_FALSE(list.FetchComplete());
    EXPECT_EQ(list.FetchMore(100, 0), 1);
    EXPECT_EQ(list.FetchMore(-1), 38);
    EXPECT_TRUE(list.FetchComplete());
    EXPECT_EQ(list.RecordCount(), 40);
}

TEST_F(ListInParts, RowsArrivingAreAppendedAndLeaveMarksCurrentRowAndScrollAlone)
{
    TQuery list("DMDATA", {"SELECT Code, Name FROM Item ORDER BY Id"});
    // Open loads 12 rows. Before more rows arrive, rows 1 and 3 are marked, row 3 is made current
    // and the view is scrolled by 2.
    list.PacketRecords = 12;
    TDBGrid grid;
    grid.Columns = {{"Code", 60, "Code"}, {"Name", 120, "Name"}};
    grid.SetDataSet(&list);
    grid.ColumnsChanged();
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid.resize(240, 120);
    grid.show();
    list.Open();
    QItemSelectionModel* marks = grid.selectionModel();
    marks->clearSelection();
    for (int row : {1, 3})
        marks->select(grid.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    marks->setCurrentIndex(grid.model()->index(3, 0), QItemSelectionModel::NoUpdate);
    grid.verticalScrollBar()->setValue(2);
    ASSERT_EQ(grid.verticalScrollBar()->value(), 2);

    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy selection(marks, &QItemSelectionModel::selectionChanged);
    // FetchMore(20) adds rows 12 to 31 and FetchMore(-1) adds the last 8 (40 - 32), each as one
    // rowsInserted and never as a model reset. That is why the marks, the current row and the
    // scroll position survive.
    EXPECT_EQ(list.FetchMore(20), 20);
    EXPECT_EQ(list.FetchMore(-1), 8);
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(inserted.size(), 2);
    // rowsInserted's arguments are the parent, the first row and the last row.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 12);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 31);
    EXPECT_EQ(grid.model()->rowCount(), 40);
    EXPECT_EQ(selection.size(), 0);
    QList<int> marked;
    for (const QModelIndex& i : marks->selectedRows())
        marked << i.row();
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, (QList<int>{1, 3}));
    EXPECT_EQ(grid.currentIndex().row(), 3);
    // RecNo counts from 1, so current row 3 is record 4.
    EXPECT_EQ(list.RecNo(), 4);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 2);
}

TEST_F(ListInParts, ATransactionOfTheConnectionNeitherStopsAListNorHidesItsOwnRowsFromOne)
{
    TQuery before("DMDATA", {"SELECT Code FROM Item WHERE Id <= 40 ORDER BY Id"});
    // before holds an open statement with 5 of its 40 rows read when the transaction starts.
    before.PacketRecords = 5;
    before.Open();
    ASSERT_FALSE(before.FetchComplete());

    db->StartTransaction();
    db->ExecSQL("INSERT INTO Item (Id, Code) VALUES (41, 'NEW')");
    TQuery inside("DMDATA", {"SELECT Code FROM Item ORDER BY Id"});
    inside.PacketRecords = 5;
    // A list opened inside the transaction sees the uncommitted row 41.
    inside.Open();
    inside.FetchMore(-1);
    EXPECT_EQ(inside.RecordCount(), 41);
    EXPECT_EQ(codes(inside).last(), "NEW");
    // before still reads its remaining 35 rows, and its filter Id <= 40 keeps the new row out.
    EXPECT_EQ(before.FetchMore(-1), 35);
    db->Commit();

    TQuery after("DMDATA", {"SELECT COUNT(*) FROM Item"});
    after.Open();
    // The commit took effect even though lists ran beside the transaction.
    EXPECT_EQ(after.Fields(0).AsInteger(), 41);
}

TEST_F(ListInParts, AListLetGoLeavesNothingOpenOnTheServerAndTheNextListTakesItsConnection)
{
    if (!server.isPostgres())
        GTEST_SKIP() << "the embedded engine reads its lists on the database's own connection";
    TQuery list("DMDATA", {"SELECT Code FROM Item ORDER BY Id"});
    list.PacketRecords = 5;
    list.Open();
    // On PostgreSQL, an open list keeps a cursor in an open transaction on a second connection,
    // which is the only other session.
    EXPECT_EQ(otherSessions(), QStringList{"idle in transaction"}) << "the list's cursor, on a connection of its own";
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "closed");
        // StopFetching and Close both end the cursor's transaction but keep its connection. The
        // reopened list takes that connection again, so there is still one other session.
        if (stop)
            list.StopFetching();
        else
            list.Close();
        EXPECT_EQ(otherSessions(), QStringList{"idle"});
        list.Close();
        list.Open();
        EXPECT_EQ(otherSessions(), QStringList{"idle in transaction"});
    }
    // Reading to the end ends the cursor's transaction as well.
    list.FetchMore(-1);
    EXPECT_EQ(list.RecordCount(), 40);
    EXPECT_EQ(otherSessions(), QStringList{"idle"});
    // Closing the database is expected to let its list connection go too, after a short delay.
    db->Close();
    // The server ends a session a moment after its client left.
    EXPECT_TRUE(QTest::qWaitFor([&] { return otherSessions().isEmpty(); }, 5000));
}

namespace {
QStringList g_warnings;
// Collects warnings so the test can count how often the fallback is logged. Other message types
// are dropped.
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}
} // namespace

TEST_F(ListInParts, ATillWhoseListConnectionTheServerRefusesReadsListsWholeAndLogsItOnce)
{
    if (!server.isPostgres())
        GTEST_SKIP() << "the embedded engine reads its lists on the database's own connection";
    // A role the server lets hold one session: the till's main connection.
    const QString role = "kog_one_" + QUuid::createUuid().toString(QUuid::Id128).left(12).toLower();
    // CONNECTION LIMIT 1 lets the role hold only the till's main connection, so the server refuses
    // every list connection. The UUID suffix gives the role a fresh name on each run.
    db->ExecSQL("CREATE ROLE " + role + " LOGIN NOSUPERUSER CONNECTION LIMIT 1");
    db->ExecSQL("GRANT SELECT ON Item TO " + role);
    const Settings before = Settings::get();
    Settings limited = before;
    limited.dbUser = role;
    limited.dbPassword.clear();
    // server.connect below takes its user from these settings. The original settings are restored
    // once the till is gone.
    Settings::set(limited);
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    {
        // The database name is the text after '=' in db's first parameter. The braces close the
        // till and its lists before the message handler and settings are restored.
        std::unique_ptr<TDatabase> till = server.connect("TILL", db->Params.value(0).section('=', 1));
        // Each of the three lists falls back to reading all 40 rows whole, yet the warning, which
        // names TILL, is expected only once.
        for (int i = 0; i < 3; ++i) {
            TQuery list("TILL", {"SELECT Code FROM Item ORDER BY Id"});
            list.PacketRecords = 5;
            list.Open();
            list.FetchMore(-1);
            EXPECT_EQ(codes(list).size(), 40);
        }
    }
    qInstallMessageHandler(previous);
    Settings::set(before);
    const QStringList told = g_warnings.filter("no connection of its own for a list");
    EXPECT_EQ(told.size(), 1) << g_warnings.join('\n').toStdString();
    EXPECT_TRUE(told.value(0).contains("TILL"));
    // PostgreSQL will not drop a role that still holds privileges, so DROP OWNED BY removes the
    // grant first.
    db->ExecSQL("DROP OWNED BY " + role);
    db->ExecSQL("DROP ROLE " + role);
}

TEST_F(ListInParts, AListPlannedForAllItsRowsIsPlannedSoAndTheNextListForItsFirstRowsAgain)
{
    if (!server.isPostgres())
        GTEST_SKIP() << "the embedded engine plans its statements as they are written";
    // cursor_tuple_fraction is PostgreSQL's planner estimate of the share of a cursor's rows that
    // will be fetched. The main connection's value must differ from 1 for the test to tell the two
    // plans apart.
    TQuery setting("DMDATA", {"SELECT current_setting('cursor_tuple_fraction')"});
    setting.Open();
    const QString firstRows = setting.Fields(0).AsString();
    ASSERT_NE(firstRows, "1");
    TQuery list("DMDATA", {"SELECT current_setting('cursor_tuple_fraction') AS Fraction, Code FROM Item ORDER BY Id"});
    list.PacketRecords = 5;
    // PlanForAllRows true makes the list's cursor plan with a fraction of 1, while false leaves
    // the main connection's value. The order true, false, true shows that the setting does not
    // stick to the list's connection.
    for (const bool all : {true, false, true}) {
        SCOPED_TRACE(all ? "for all rows" : "for its first rows");
        list.PlanForAllRows = all;
        list.Open();
        EXPECT_EQ(list.FieldByName("Fraction").AsString(), all ? QString("1") : firstRows);
        list.FetchMore(-1);
        EXPECT_EQ(codes(list).size(), 40);
        list.Close();
    }
    // The main connection plans as before.
    setting.Close();
    setting.Open();
    // The list's setting never reaches the main connection.
    EXPECT_EQ(setting.Fields(0).AsString(), firstRows);
}
