/*
 * Tests how serial port names resolve to device paths, how the com_ports setting is read, and how
 * TSerialPort opens, writes and reports failures. The fixture installs a COM1: and COM9: mapping
 * before each test and puts the defaults back afterwards. It also routes the user language through
 * the thai flag, so a test can switch its messages to Thai midway. A PseudoTerminal gives a device
 * whose received bytes and line speed the tests can read back.
 */
#include "PseudoTerminal.h"
#include "platform/KogError.h"
#include "platform/serial/TSerialPort.h"
#include "platform/settings/Settings.h"
#include "platform/text/UserText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs f and gives the message of a KogError it throws, or an empty string when it returns
// normally. Callers tell a refusal from success by emptiness. Exceptions of other types are not
// caught here.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const KogError& e) {
        return e.message();
    }
    return QString();
}

struct SerialPortTest : ::testing::Test {
    void SetUp() override
    {
        Settings s = Settings::defaults();
        // COM1: checks that a setting overrides the default ttyS mapping. COM9: points at a path
        // that does not exist, so the open failure and its message can be checked.
        s.serialPorts = {{"COM1:", "/dev/ttyUSB0"}, {"COM9:", "/dev/kogpos-missing-port"}};
        Settings::set(s);
        // The lambda reads the member at each call, so setting thai = true later in a test changes
        // the language of every message produced after that.
        SetUserLanguage([this] { return thai; });
    }
    void TearDown() override
    {
        // Settings are process-wide, so the mapping is reset here to keep it from reaching other
        // tests.
        Settings::set(Settings::defaults());
        SetUserLanguage({});
    }
    bool thai = false;
};

TEST_F(SerialPortTest, PortNamesMapToDevicesOrAreRefused)
{
    const struct {
        const char* name;
        const char* path; // nullptr: refused
    } cases[] = {
        {"COM1:", "/dev/ttyUSB0"},      // from the com_ports setting
        {"com1", "/dev/ttyUSB0"},
        {"COM3:", "/dev/ttyS2"},        // not in the setting: the default
        {" COM12: ", "/dev/ttyS11"},    // typed, beyond the combo's six
        {"/dev/ttyACM0", "/dev/ttyACM0"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"", nullptr},
        {"COM0:", nullptr},
        {"COM2147483648:", nullptr},    // past a device number: no "/dev/ttyS-1"
        {"COM99999999999", nullptr},
        {"COM2147483647:", "/dev/ttyS2147483646"},
        {"LPT1:", nullptr},
        {"COM1:x", nullptr},
        {"ttyS0", nullptr},
        {"/etc/passwd", nullptr},
        {"/dev/../etc/passwd", nullptr},
    };
    // A COM name missing from the setting maps to /dev/ttyS(n-1): COM3: gives /dev/ttyS2, and
    // COM2147483647: gives /dev/ttyS2147483646. A number past int range is refused rather than
    // wrapped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path) {
            EXPECT_EQ(TSerialPort::DevicePath(c.name), c.path);
        } else {
            // A refusal must quote the name as trimmed, so the user sees what was typed. The empty
            // name is only checked for having some message.
            const QString err = errorOf([&] { TSerialPort::DevicePath(c.name); });
            EXPECT_FALSE(err.isEmpty());
            if (!QString(c.name).isEmpty())
                EXPECT_TRUE(err.contains(QString(c.name).trimmed())) << err.toStdString();
        }
    }
}

TEST_F(SerialPortTest, ComPortsSettingMapsNamesAndRefusesAMalformedEntry)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("kogpos.conf");
    auto write = [&](const QByteArray& text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // Commas, a semicolon, spaces around '=', lower-case com2 and the colon on COM7: are all
    // accepted. Each is stored under an upper-case key ending in ':'.
    write("com_ports = COM1=/dev/ttyUSB0, com2 = /dev/ttyUSB1;COM7:=/dev/ttyACM0\n");
    Settings s = Settings::defaults();
    Settings::readFile(file, s);
    EXPECT_EQ(s.serialPorts.value("COM1:"), "/dev/ttyUSB0");
    EXPECT_EQ(s.serialPorts.value("COM2:"), "/dev/ttyUSB1");
    EXPECT_EQ(s.serialPorts.value("COM7:"), "/dev/ttyACM0");
    EXPECT_EQ(s.serialPorts.value("COM3:"), "/dev/ttyS2"); // untouched default

    // A single entry that is not a COM port refuses the whole setting, and the message quotes that
    // entry as written.
    write("com_ports = COM1=/dev/ttyUSB0, LPT1=/dev/lp0\n");
    Settings bad = Settings::defaults();
    const QString err = errorOf([&] { Settings::readFile(file, bad); });
    EXPECT_TRUE(err.contains("LPT1=/dev/lp0")) << err.toStdString();
}

TEST_F(SerialPortTest, BytesReachTheDeviceUnchangedAtTheRequestedRate)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.path().isEmpty());
    QByteArray all;
    // All 256 byte values, so any translation of control characters by the line settings would
    // show up in the comparison.
    for (int b = 0; b < 256; ++b)
        all.append(char(b)); // newline, carriage return, XON/XOFF and ^C included

    // The pty reports the speed back, so this proves 19200 was set on the device by Connect.
    TSerialPort port(pty.path(), 19200);
    port.Connect();
    EXPECT_EQ(pty.baudRate(), 19200);
    port.SendString(all);
    port.SendByte(0x0A);
    port.Disconnect();
    EXPECT_FALSE(port.Connected());
    // Bytes arrive in order and unaltered, followed by the single newline from SendByte.
    EXPECT_EQ(pty.readAll(), all + QByteArray("\n"));

    // SendToSerialPort opens the port, sets the rate and writes by itself. "^G" goes out as the
    // two characters, not as a control code.
    SendToSerialPort(pty.path(), 2400, QByteArray("^G"));
    EXPECT_EQ(pty.readAll(), QByteArray("\x5E\x47"));
    EXPECT_EQ(pty.baudRate(), 2400);
}

TEST_F(SerialPortTest, FailuresNameThePort)
{
    PseudoTerminal pty;
    const struct {
        QString name;
        int baud;
        const char* says;
    } cases[] = {
        {"COM9:", 9600, "Serial port COM9: (/dev/kogpos-missing-port) cannot be opened"},
        {"/dev/null", 9600, "Serial port /dev/null is not a serial device"},
        {pty.path(), 0, "baud rate 0 is not supported"},
        {pty.path(), 12345, "baud rate 12345 is not supported"},
        {"PRN", 9600, "\"PRN\" is not a serial port"},
    };
    // Each failure, including the two unsupported rates on a working device, leaves the port
    // unconnected and sends nothing to the pty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TSerialPort port(c.name, c.baud);
        const QString err = errorOf([&] { port.Connect(); });
        EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
        EXPECT_FALSE(port.Connected());
    }
    EXPECT_TRUE(pty.readAll().isEmpty());

    TSerialPort closed(pty.path(), 9600);
    // Writing before Connect is refused rather than opening the port implicitly.
    EXPECT_TRUE(errorOf([&] { closed.SendString("x"); }).contains("is not open"));

    thai = true; // a Thai user reads the same in Thai
    TSerialPort missing("COM9:", 9600);
    // The Thai message names the same port and path as the English one.
    EXPECT_TRUE(errorOf([&] { missing.Connect(); })
                    .startsWith(QString::fromUtf8("เปิดพอร์ตอนุกรม COM9: (/dev/kogpos-missing-port) ไม่ได้: ")));
}

TEST_F(SerialPortTest, ADeviceThatStopsTakingBytesTimesOut)
{
    PseudoTerminal pty; // nobody reads the master: its buffer fills up
    TSerialPort port(pty.path(), 9600);
    // With a 100 ms limit, a 1 MiB write (1 << 20 bytes) into a master nobody reads must end in a
    // timeout error rather than block.
    port.WriteTimeoutMs = 100;
    port.Connect();
    const QString err = errorOf([&] { port.SendString(QByteArray(1 << 20, 'x')); });
    // The message begins with the port path and ends with the limit in milliseconds.
    EXPECT_TRUE(err.startsWith("Serial port " + pty.path() + ": the device took ")) << err.toStdString();
    EXPECT_TRUE(err.endsWith("within 100 ms.")) << err.toStdString();
}

} // namespace
