/*
 * Checks that a byte output opened on a CUPS queue name sends everything written between open and
 * close as one raw job, and that a missing queue, or one that refuses jobs, raises an error naming
 * it. The fixture swaps OutputRetry's sleeper for a counter, so retries cost no time and their
 * number can be checked, and TearDown puts the default sleeper back.
 */
#include "platform/KogError.h"
#include "platform/output/ByteOutput.h"
#include "platform/output/OutputRetry.h"

#include "TestCups.h"

#include <gtest/gtest.h>

namespace {

// The test CUPS server with a queue "receipt" and a queue "stopped" that refuses jobs.
class CupsOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the skip check, so the counter is in place for every test that runs and
        // TearDown always has a sleeper to reset.
        OutputRetry::setSleeper([this](std::chrono::milliseconds) { ++waits; });
        if (!cups.running())
            GTEST_SKIP() << cups.whyNotRunning().toStdString();
    }
    void TearDown() override { OutputRetry::setSleeper({}); }

    TestCups cups{{{"receipt", true}, {"stopped", false}}};
    int waits = 0;
};

} // namespace

TEST_F(CupsOutputTest, SendsTheWholeStreamAsOneRawJob)
{
#ifdef KOG_HAVE_CUPS
    QByteArray bytes;
    // Four rounds of every byte value from 0 to 255 make 1024 bytes, so NUL and control bytes must
    // pass through the job unchanged.
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));

    // Dropped without close: a half receipt is never printed.
    openByteOutput(QStringLiteral("receipt"))->write(QByteArray("half"));

    auto out = openByteOutput(QStringLiteral("receipt"));
    out->write(bytes.left(100));
    out->flush();
    out->write(bytes.mid(100));
    out->close();

    EXPECT_EQ(cups.waitForJob("receipt"), bytes) << cups.log().toStdString();
    EXPECT_EQ(cups.jobCount("receipt"), 1);
    EXPECT_EQ(waits, 0);
#endif
}

TEST_F(CupsOutputTest, MissingOrRefusingQueueRaisesNamingIt)
{
#ifdef KOG_HAVE_CUPS
    try {
        openByteOutput(QStringLiteral("nosuchqueue"));
        ADD_FAILURE() << "a missing queue was opened";
    } catch (const KogError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("nosuchqueue"))) << e.what();
    }
    // Each failed open but the last waits once before trying again, so kAttempts tries give
    // kAttempts - 1 counted waits.
    EXPECT_EQ(waits, OutputRetry::kAttempts - 1);

    // A stopped queue still opens; its refusal only shows at close, when the job is handed over.
    auto out = openByteOutput(QStringLiteral("stopped"));
    out->write(QByteArray("\x1B\x40", 2));
    try {
        out->close();
        ADD_FAILURE() << "a queue that refuses jobs took one";
    } catch (const KogError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("stopped"))) << e.what();
    }
#endif
}
