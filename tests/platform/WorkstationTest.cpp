/*
 * Checks that Workstation gives the system host name, login name and IPv4 lookup, and that each
 * answer can be replaced by a function and restored by clearing it.
 */
#include "platform/net/Workstation.h"

#include <gtest/gtest.h>

namespace {

TEST(Workstation, SystemAnswers)
{
    EXPECT_FALSE(Workstation::hostName().isEmpty());
    EXPECT_FALSE(Workstation::loginName().isEmpty());
    EXPECT_TRUE(Workstation::resolveIPv4("localhost").contains("127.0.0.1"));
    // An empty name resolves to no addresses.
    EXPECT_TRUE(Workstation::resolveIPv4("").isEmpty());
}

TEST(Workstation, ReplacedFunctionAnswersUntilCleared)
{
    const QString system = Workstation::hostName();
    Workstation::setHostNameFunction([] { return QString("fixed"); });
    Workstation::setLoginNameFunction([] { return QString("cashier"); });
    Workstation::setResolveIPv4Function([](const QString&) { return QStringList{"10.1.2.3"}; });
    EXPECT_EQ(Workstation::hostName(), "fixed");
    EXPECT_EQ(Workstation::loginName(), "cashier");
    EXPECT_EQ(Workstation::resolveIPv4("localhost"), QStringList{"10.1.2.3"});
    // Passing nullptr restores the system answer. The replacements are process-wide, so they are
    // cleared here for later tests.
    Workstation::setHostNameFunction(nullptr);
    Workstation::setLoginNameFunction(nullptr);
    Workstation::setResolveIPv4Function(nullptr);
    EXPECT_EQ(Workstation::hostName(), system);
    EXPECT_TRUE(Workstation::resolveIPv4("localhost").contains("127.0.0.1"));
}

} // namespace
