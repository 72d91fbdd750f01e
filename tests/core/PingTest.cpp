/*
 * Tests the ping wrapper over the IcmpEcho layer. PingHost resolves a name, opens an echo handle,
 * sends and reads the replies, then closes the handle. It returns milliseconds, -1 or -2, and
 * leaves a code in PingLastError. ScriptedEcho sets a scripted Api and loads it, and counts the
 * handles opened and closed. TearDown resets the Api and unloads it, so each test starts from the
 * system layer. The last test pings through the real layer and skips where no ICMP socket is
 * allowed.
 */
#include "core/Ping.h"
#include "platform/net/IcmpEcho.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {

// An echo layer that answers from the test's script and counts handles.
struct ScriptedEcho {
    bool available = true;
    bool openFails = false;
    quint32 resolveError = 0;
    std::vector<IcmpEcho::Reply> replies;
    quint32 sendError = 0;
    int opened = 0, closed = 0;
    QByteArray resolvedName;

    void install()
    {
        IcmpEcho::Api a;
        a.available = [this] { return available; };
        // open returns -1 to fail, else the next positive number, so opened counts the handles
        // given out and can be compared with closed.
        a.open = [this] { return openFails ? -1 : ++opened; };
        a.close = [this](int) { ++closed; };
        a.send = [this](int, quint32, quint16, quint32& error) {
            error = sendError;
            return replies;
        };
        a.resolve = [this](const QByteArray& host, quint32& address) {
            resolvedName = host;
            // Each resolve yields the same scripted address that the scripted replies come from.
            address = htonl(0x0a000001);
            return resolveError;
        };
        IcmpEcho::setApi(a);
        LoadIcmpApi();
    }
};

struct PingTest : ::testing::Test {
    void TearDown() override
    {
        IcmpEcho::resetApi();
        UnloadIcmpApi();
    }
};

IcmpEcho::Reply reply(quint32 status, quint32 ms = 5)
{
    return {htonl(0x0a000001), status, ms};
}

} // namespace

TEST_F(PingTest, ResultsAndCodesOfEveryOutcome)
{
    const qint32 moved = PingCodeBase;
    // -1 marks a host that does not answer: not found, try again, a failure reply or a time-out.
    // -2 marks a local failure. Resolver codes are left as they are, but the same status from a
    // failed send is moved by the base. Only three replies are read, so in that case the fourth,
    // successful reply is ignored and the third reply's status becomes the code.
    struct Case {
        const char* name;
        bool available, openFails;
        quint32 resolveError;
        std::vector<IcmpEcho::Reply> replies;
        quint32 sendError;
        int result;
        qint32 code;
    } cases[] = {
        {"answer after 0 ms counts", true, false, 0, {reply(0, 0)}, 0, 0, 0},
        {"answer after 12 ms", true, false, 0, {reply(0, 12)}, 0, 12, 0},
        {"host not found", true, false, 11001, {}, 0, -1, 11001},
        {"resolver: try again", true, false, 11002, {}, 0, -1, 11002},
        {"resolver: other failure", true, false, 11003, {}, 0, -2, 11003},
        {"destination host unreachable", true, false, 0, {reply(11003)}, 0, -1, moved + 11003},
        {"failure reply, then an answer", true, false, 0, {reply(11002), reply(0, 7)}, 0, 7, 0},
        {"only the first three replies are read",
         true, false, 0, {reply(11003), reply(11003), reply(11004), reply(0, 1)}, 0, -1, moved + 11004},
        {"time-out", true, false, 0, {}, 11010, -1, 11010},
        {"send failed otherwise", true, false, 0, {}, 11050, -2, 11050},
        {"send failed: no route", true, false, 0, {}, 11003, -2, moved + 11003},
        {"no echo interface", false, false, 0, {reply(0)}, 0, -2, PingNoEchoApi},
        {"no handle", true, true, 0, {reply(0)}, 0, -2, PingNoHandle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedEcho echo;
        echo.available = c.available;
        echo.openFails = c.openFails;
        echo.resolveError = c.resolveError;
        echo.replies = c.replies;
        echo.sendError = c.sendError;
        echo.install();
        EXPECT_EQ(PingHost("head-office", 1000), c.result);
        EXPECT_EQ(PingLastError, c.code);
        EXPECT_EQ(echo.opened, echo.closed); // the handle goes whatever happened
        // Unloading after each case lets the next case's install load its own script.
        UnloadIcmpApi();
    }
}

TEST_F(PingTest, ResolvingGivesTheAddressOrNone)
{
    ScriptedEcho echo;
    echo.install();
    quint32 address = 0;
    EXPECT_TRUE(ResolveHostAddress("", address));
    EXPECT_EQ(echo.resolvedName, QByteArray()); // an empty name is passed on as none
    EXPECT_EQ(address, htonl(0x0a000001));
    EXPECT_EQ(PingLastError, 0);

    echo.resolveError = 11001;
    EXPECT_FALSE(ResolveHostAddress("nowhere", address));
    // On failure the address is overwritten with PingNoAddress, not left at the previous value.
    EXPECT_EQ(address, PingNoAddress);
    EXPECT_EQ(PingLastError, 11001);

    // The system's own resolver: an empty name is this computer, a dotted address stays as it is.
    IcmpEcho::resetApi();
    EXPECT_TRUE(ResolveHostAddress("", address));
    EXPECT_EQ(address, htonl(INADDR_LOOPBACK));
    EXPECT_TRUE(ResolveHostAddress("10.1.2.3", address));
    EXPECT_EQ(address, htonl(0x0a010203));
}

TEST_F(PingTest, IcmpErrorCodeMovesOnlyTheFourStatuses)
{
    // Codes other than 11001 to 11004 pass through unchanged, even one already above the base.
    for (qint32 code : {0, 11000, 11005, 11010, 10060, 536870914})
        EXPECT_EQ(IcmpErrorCode(code), code);
    for (qint32 code : {11001, 11002, 11003, 11004})
        EXPECT_EQ(IcmpErrorCode(code), code + 536870912);
}

TEST_F(PingTest, RealEchoToThisComputer)
{
    // LoadIcmpApi leaves PingNoEchoApi in PingLastError when neither kind of ICMP socket can be
    // opened.
    LoadIcmpApi();
    if (PingLastError == PingNoEchoApi)
        GTEST_SKIP() << "this machine allows neither a ping socket (net.ipv4.ping_group_range) nor a raw "
                        "ICMP socket (root or CAP_NET_RAW)";
    const int ms = PingHost("127.0.0.1", 1000);
    EXPECT_GE(ms, 0) << "PingLastError " << PingLastError;
    EXPECT_EQ(PingLastError, 0);
}
