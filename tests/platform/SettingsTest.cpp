#include "platform/KogError.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using P = QFileDevice::Permission;

// A settings file is refused when others could write it (they would choose the
// data folder and the server) or read the password in it.
TEST(SettingsFile, RefusedWhenOthersCanWriteItOrReadItsPassword)
{
    struct Case {
        const char* content;
        QFileDevice::Permissions perms;
        const char* refusal; // "" when the file is read
    } cases[] = {
        {"data_dir=/srv/kog\n", P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther, ""},
        {"data_dir=/srv/kog\n", P::ReadOwner | P::WriteOwner | P::ReadGroup | P::WriteGroup, "can be changed by other users"},
        {"data_dir=/srv/kog\n", P::ReadOwner | P::WriteOwner | P::ReadOther | P::WriteOther, "can be changed by other users"},
        {"db_password=pw\n", P::ReadOwner | P::WriteOwner, ""},
        {"db_password=pw\n", P::ReadOwner | P::WriteOwner | P::ReadGroup, "can be read by other users"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(int(c.perms), 8).toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath("kogpos.conf");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        ASSERT_TRUE(QFile::setPermissions(path, c.perms));
        Settings s;
        try {
            Settings::readFile(path, s);
            EXPECT_STREQ(c.refusal, "");
            EXPECT_TRUE(s.dataDir == "/srv/kog" || s.dbPassword == "pw");
        } catch (const KogError& e) {
            EXPECT_TRUE(e.message().contains(c.refusal)) << e.message().toStdString();
            EXPECT_NE(QString(c.refusal), QString());
            EXPECT_TRUE(s.dataDir.isEmpty()) << "nothing of a refused file is taken";
        }
    }
}

// Only a plain file is read: a pipe would hold up the start-up until someone
// wrote to it, a device or a folder holds no settings. A missing file is no error.
TEST(SettingsFile, OnlyAPlainFileIsRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.conf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath("folder.conf");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : {fifo, folder, QString("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        Settings s;
        try {
            Settings::readFile(path, s);
            ADD_FAILURE() << "read";
        } catch (const KogError& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("not a plain file")) << e.message().toStdString();
        }
    }
    Settings s;
    EXPECT_NO_THROW(Settings::readFile(dir.filePath("missing.conf"), s));
}

// A file that is there but cannot be read stops the reading with its name and
// the reason: skipping it would run the installation on the defaults (another
// engine, another data folder). Only a file that does not exist is skipped.
TEST(SettingsFile, AFileThatIsThereButCannotBeReadIsRefused)
{
    QTemporaryDir dir;
    const QString dangling = dir.filePath("dangling.conf");
    ASSERT_TRUE(QFile::link(dir.filePath("gone.conf"), dangling));
    const QString loop = dir.filePath("loop.conf");
    ASSERT_TRUE(QFile::link(loop, loop));
    struct Case {
        QString path;
        QString reason;
    };
    std::vector<Case> cases = {{dangling, "is a link to " + dir.filePath("gone.conf") + ", which does not exist"},
                               {loop, "cannot be read"}};
    // Without a controlling terminal it cannot be opened, with one it is no plain file.
    const QString tty = dir.filePath("tty.conf");
    ASSERT_TRUE(QFile::link("/dev/tty", tty));
    cases.push_back({tty, ""});
    // Root reads any file; the admin command's test covers it as another user.
    if (::geteuid() != 0) {
        const QString locked = dir.filePath("locked.conf");
        QFile f(locked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("engine=postgresql\n");
        f.close();
        ASSERT_TRUE(QFile::setPermissions(locked, {}));
        cases.push_back({locked, QString::fromLocal8Bit(std::strerror(EACCES))});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Settings s;
        try {
            Settings::readFile(c.path, s);
            ADD_FAILURE() << "skipped";
        } catch (const KogError& e) {
            EXPECT_TRUE(e.message().contains("The settings file " + c.path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.reason)) << e.message().toStdString();
        }
    }
}

// Receipts go to the terminal's own output when one is set for its code, else
// to the installation's, else to a file in the data folder a newcomer can open.
TEST(SettingsFile, ReceiptOutputPerTerminalCode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kogpos.conf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("data_dir=/srv/kog\n"
            "receipt_output.pos2 = /dev/usb/lp0\n"
            "receipt_output.POS3=-\n"
            "receipt_output.POS4=\n");
    f.close();
    ASSERT_TRUE(QFile::setPermissions(path, P::ReadOwner | P::WriteOwner));
    Settings s;
    Settings::readFile(path, s);

    struct Case {
        const char* installation; // receipt_output
        const char* terminal;
        const char* expected;     // "" is standard output
    } cases[] = {
        {"", "POS1", "/srv/kog/receipt.prn"},
        {"", " pos2 ", "/dev/usb/lp0"},
        {"", "POS3", ""},
        {"", "POS4", "/srv/kog/receipt.prn"}, // an empty entry leaves the terminal on the default
        {"counter", "POS1", "counter"},
        {"counter", "POS2", "/dev/usb/lp0"},
        {"-", "POS1", ""},
        {"/var/spool/kog/receipt.txt", "", "/var/spool/kog/receipt.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installation) + " / " + c.terminal);
        s.receiptOutput = c.installation;
        EXPECT_EQ(s.ReceiptOutputFor(c.terminal), QString(c.expected));
    }
}

} // namespace

namespace {

// A key no setting has is named with the file it stands in, so a mistyped
// password key is found; the known ones are taken. A file far larger than a
// settings file is refused before it is read.
TEST(SettingsFile, UnknownKeysAreNamedAndAnOversizedFileIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kogpos.conf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("engine=postgresql\ndb_pasword=secret\n\x01garbage=1\ndb_wait_seconds=7\n");
    f.close();
    ASSERT_TRUE(QFile::setPermissions(path, P::ReadOwner | P::WriteOwner));
    Settings s;
    Settings::readFile(path, s);
    EXPECT_EQ(s.engine, "postgresql");
    EXPECT_EQ(s.dbWaitSeconds, 7);
    EXPECT_TRUE(s.dbPassword.isEmpty());
    EXPECT_EQ(s.unknownKeys, (QStringList{"db_pasword in " + path, "\x01garbage in " + path}));
    EXPECT_TRUE(s.UnknownKeysWarning().contains("db_pasword in " + path)) << s.UnknownKeysWarning().toStdString();
    EXPECT_FALSE(s.UnknownKeysWarning().contains("secret")) << "a value is never told";

    for (const char* bad : {"db_wait_seconds=0\n", "db_idle_seconds=soon\n"}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        f.close();
        Settings t;
        EXPECT_THROW(Settings::readFile(path, t), KogError);
    }

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("layout_dir=" + QByteArray(2 * 1024 * 1024, 'x') + "\n");
    f.close();
    Settings big;
    try {
        Settings::readFile(path, big);
        ADD_FAILURE() << "read";
    } catch (const KogError& e) {
        EXPECT_TRUE(e.message().contains("a settings file holds at most")) << e.message().toStdString();
    }
    EXPECT_TRUE(big.layoutDir.isEmpty());
}

} // namespace
