#include "TestServer.h"
#include "platform/db/TQuery.h"
#include "schema/Schema.h"
#include "tests/workers/WorkerPool.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace {

// Eight terminals draw numbers for one code and year at once, committing or
// rolling back at random: the committed numbers must be 1..K with no repeat and
// no hole, each terminal's in rising order, and the numbering row must end at K.
TEST(DocumentNoConcurrency, EightProcessesDrawUniqueNumbersWithoutGaps)
{
    constexpr int kWorkers = 8;
    constexpr int kDraws = 25;
    TestServer server;
    const QString dbName = server.createDatabase("DOCNO");
    auto db = server.connect("DMDATA", dbName);
    Schema::Apply(*db, Schema::Kind::Company);
    db->ExecSQL("INSERT INTO DocumentNo (Code, DocYear, Prefix, LastNo, DocumentLength) "
                "VALUES ('CS', 2025, 'CS', 0, 10)");

    std::vector<QStringList> args;
    for (int i = 0; i < kWorkers; ++i)
        args.push_back({"draw", server.serverName(), dbName, QString::number(kDraws), QString::number(1000 + i),
                        "CS", "2025"});
    const Settings& s = server.settings();
    const auto results = runWorkers(KOG_DOCNO_WORKER, args,
                                    workerEnvironment(s.engine, s.dataDir, s.dbUser, s.dbPassword), 120000);

    std::vector<int> all;
    for (const WorkerResult& r : results) {
        ASSERT_TRUE(r.finished) << "worker did not finish in time";
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        int previous = 0;
        for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts)) {
            ASSERT_TRUE(line.startsWith("CS") && line.size() == 10) << line.toStdString();
            const int n = line.mid(2).toInt();
            EXPECT_GT(n, previous) << "a terminal's numbers must rise in commit order";
            previous = n;
            all.push_back(n);
        }
    }
    std::sort(all.begin(), all.end());
    const int k = int(all.size());
    ASSERT_GT(k, 0);
    EXPECT_LT(k, kWorkers * kDraws) << "some draws should have been rolled back";
    for (int i = 0; i < k; ++i)
        ASSERT_EQ(all[i], i + 1) << "committed numbers must be 1..K exactly";

    TQuery last("DMDATA", {"SELECT LastNo FROM DocumentNo WHERE Code = 'CS' AND DocYear = 2025"});
    last.Open();
    EXPECT_EQ(last.FieldByName("LastNo").AsInteger(), k);
}

} // namespace
