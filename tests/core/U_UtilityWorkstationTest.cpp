/*
 * Checks the workstation name, user name and local address helpers. The host name, login name and
 * IPv4 lookup are replaced with injected lambdas, so the results come from the test and not from
 * the machine.
 */
#include "core/U_Utility.h"

#include "platform/net/Workstation.h"

#include <gtest/gtest.h>

namespace {

class WorkstationNames : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Resets each injected function after every test, so one test's fake host or login does
        // not carry into the next.
        Workstation::setHostNameFunction(nullptr);
        Workstation::setLoginNameFunction(nullptr);
        Workstation::setResolveIPv4Function(nullptr);
    }
};

TEST_F(WorkstationNames, ComputerNameTrimmedToItsBuffer)
{
    Workstation::setHostNameFunction([] { return QString(" till-01 "); });
    EXPECT_EQ(GetComputerNameStr(), "till-01");
    Workstation::setHostNameFunction([] { return QString("a-rather-long-host-name.example"); });
    // The name is trimmed of spaces, then cut to 19 characters.
    EXPECT_EQ(GetComputerNameStr(), "a-rather-long-host-");
}

TEST_F(WorkstationNames, UserNameUpperCasesLatinLettersOnly)
{
    Workstation::setLoginNameFunction([] { return QString("pos01"); });
    EXPECT_EQ(GetWindowsUserName(), "POS01");
    Workstation::setLoginNameFunction([] { return QString::fromUtf8("sömchai_ก"); });
    // Only ASCII letters are upper-cased: ö and the Thai letter stay as given. An empty login
    // gives UNKNOWN.
    EXPECT_EQ(GetWindowsUserName(), QString::fromUtf8("SöMCHAI_ก"));
    Workstation::setLoginNameFunction([] { return QString(); });
    EXPECT_EQ(GetWindowsUserName(), "UNKNOWN");
}

TEST_F(WorkstationNames, LocalAddressIsTheLastOfTheHostName)
{
    Workstation::setHostNameFunction([] { return QString("till-01"); });
    Workstation::setResolveIPv4Function([](const QString& name) {
        return name == "till-01" ? QStringList{"10.0.0.5", "192.168.1.9"} : QStringList{};
    });
    // The helper returns the last address resolved for the host name; a name that resolves to
    // nothing gives empty text.
    EXPECT_EQ(GetLocalIPAddress(), "192.168.1.9");
    Workstation::setHostNameFunction([] { return QString("nowhere"); });
    EXPECT_EQ(GetLocalIPAddress(), "");
}

} // namespace
