#include "platform/KogError.h"
#include "platform/output/ByteOutput.h"
#include "platform/output/OutputRetry.h"

#include "platform/settings/Settings.h"
#include "platform/text/UserText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ByteOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OutputRetry::setSleeper([this](std::chrono::milliseconds ms) {
            waits.push_back(ms);
            if (onWait)
                onWait();
        });
    }
    void TearDown() override { OutputRetry::setSleeper({}); }

    QString expectError(const QString& name)
    {
        try {
            openByteOutput(name);
        } catch (const KogError& e) {
            return e.message();
        }
        ADD_FAILURE() << "no error for " << name.toStdString();
        return {};
    }

    QTemporaryDir dir;
    std::vector<std::chrono::milliseconds> waits;
    std::function<void()> onWait;
};

} // namespace

TEST_F(ByteOutputTest, MissingDeviceIsTriedThreeTimesAndNotCreated)
{
    const QString name = QStringLiteral("/dev/kogpos-no-such-printer");
    const QString message = expectError(name);
    EXPECT_TRUE(message.contains(name)) << message.toStdString();
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{std::chrono::seconds(1),
                                                             std::chrono::seconds(1)}));
    EXPECT_FALSE(QFile::exists(name));
}

TEST_F(ByteOutputTest, LastingFailuresAndBadNamesRaiseAtOnce)
{
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QString& name : {dir.path() + QStringLiteral("/"),
                                plain.fileName() + QStringLiteral("/receipt.prn"),
                                QStringLiteral("two words"), QStringLiteral("queue#1"),
                                QString(128, QLatin1Char('q'))}) {
        SCOPED_TRACE(name.toStdString());
        const QString message = expectError(name);
        EXPECT_TRUE(message.contains(name)) << message.toStdString();
    }
    EXPECT_TRUE(waits.empty());
}

// An existing regular file is replaced only when it is empty or starts with the
// bytes the stream always writes first; any other is refused and left whole.
TEST_F(ByteOutputTest, ExistingFileIsReplacedOnlyWhenEmptyOrAnEarlierStream)
{
    const QByteArray reset("\x1B\x40");
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray replaceable;
        bool replaced;
    } cases[] = {
        {"empty", "", reset, true},
        {"an earlier stream", reset + "old receipt\r\n", reset, true},
        {"a system file", "root:x:0:0:root:/root:/bin/bash\n", reset, false},
        {"shorter than the reset", "\x1B", reset, false},
        {"reset further in", "x" + reset, reset, false},
        {"non-empty, nothing replaceable given", reset, QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("out.prn"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.before);
        f.close();
        try {
            auto out = openByteOutput(path, c.replaceable);
            out->write(reset + "new");
            out->close();
            EXPECT_TRUE(c.replaced);
        } catch (const KogError& e) {
            EXPECT_FALSE(c.replaced);
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.replaced ? reset + "new" : c.before);
        f.close();
    }
}

// A link is followed only to a device (printers are reached through links under
// /dev): a link to anything else is refused and what it points to is neither
// created nor touched.
TEST_F(ByteOutputTest, ALinkIsFollowedOnlyToADevice)
{
    SetUserLanguage([] { return false; }); // the refusals read in English here
    const QByteArray reset("\x1B\x40");
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const auto file = [&](const char* name, const QByteArray& content) {
        const QString path = elsewhere + QLatin1Char('/') + QLatin1String(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    };
    const QString fifo = elsewhere + QStringLiteral("/fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        const char* what;
        QString target;
        const char* says;
    } cases[] = {
        {"to nothing", elsewhere + QStringLiteral("/made.prn"), "which does not exist"},
        {"to an empty file", file("empty.prn", {}), "which is not a device"},
        {"to an earlier stream", file("earlier.prn", reset + "old"), "which is not a device"},
        {"to a folder", elsewhere, "which is not a device"},
        {"to a pipe", fifo, "which is not a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QFileInfo before(c.target);
        const QByteArray content = before.isFile() ? [&] {
            QFile f(c.target);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }() : QByteArray();
        const QString link = dir.filePath(QStringLiteral("receipt.prn"));
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(c.target, link));
        try {
            auto out = openByteOutput(link, reset);
            out->write(reset + "new");
            out->close();
            ADD_FAILURE() << "followed";
        } catch (const KogError& e) {
            EXPECT_TRUE(e.message().contains(link)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.target)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.says)) << e.message().toStdString();
        }
        const QFileInfo after(c.target);
        EXPECT_EQ(after.exists(), before.exists());
        if (after.isFile()) {
            QFile f(c.target);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), content);
        }
    }
    EXPECT_TRUE(waits.empty());

    // A device through a link is written; one not plugged in yet is waited for, not made.
    const QString toDevice = dir.filePath(QStringLiteral("printer"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), toDevice));
    auto out = openByteOutput(toDevice, reset);
    out->write(reset + "receipt");
    out->close();
    const QString toAbsent = dir.filePath(QStringLiteral("unplugged"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/kogpos-no-such-printer"), toAbsent));
    EXPECT_TRUE(expectError(toAbsent).contains(QStringLiteral("busy or not present")));
    EXPECT_EQ(waits.size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/dev/kogpos-no-such-printer")));
    SetUserLanguage({});
}

// A device that is busy at first (a pipe nobody reads yet) is opened once it frees.
TEST_F(ByteOutputTest, BusyDeviceIsOpenedWhenItFrees)
{
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("printer")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    int reader = -1;
    onWait = [&] { reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK); };

    auto out = openByteOutput(QFile::decodeName(fifo));
    ASSERT_EQ(waits.size(), 1u);
    ASSERT_GE(reader, 0);
    const QByteArray bytes("\x1B\x40\x00\xA1\r\n", 6);
    out->write(bytes);
    out->flush();
    out->close();

    char buf[16] = {};
    EXPECT_EQ(::read(reader, buf, sizeof buf), 6);
    EXPECT_EQ(QByteArray(buf, 6), bytes);
    ::close(reader);
}

TEST_F(ByteOutputTest, EmptyNameWritesToStandardOutput)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(pipeFds[1], STDOUT_FILENO);
    {
        auto out = openByteOutput(QString());
        out->write(QByteArray("\xA1\x00z", 3));
        out->close();
    }
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(pipeFds[1]);
    char buf[8] = {};
    EXPECT_EQ(::read(pipeFds[0], buf, sizeof buf), 3);
    EXPECT_EQ(QByteArray(buf, 3), QByteArray("\xA1\x00z", 3));
    ::close(pipeFds[0]);
    // Standard output itself stays open for the rest of the program.
    EXPECT_NE(::fcntl(STDOUT_FILENO, F_GETFD), -1);
}

namespace {

// A device that stops taking bytes (a printer out of paper holding XOFF, a
// pipe nobody reads) is given the settings' wait, then the write fails with
// a message: the program never hangs on a receipt.
TEST(ByteOutputWait, ADeviceThatTakesNothingFailsAfterTheWait)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("printer");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int filler = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(filler, 0);
    const QByteArray chunk(4096, 'x');
    while (::write(filler, chunk.constData(), chunk.size()) > 0) {
    }
    const Settings before = Settings::get();
    Settings s = before;
    s.deviceWaitSeconds = 1;
    Settings::set(s);
    SetUserLanguage([] { return false; });
    QElapsedTimer waited;
    waited.start();
    try {
        auto out = openByteOutput(fifo, QByteArray());
        out->write("\x1B\x40receipt");
        out->close();
        ADD_FAILURE() << "written";
    } catch (const KogError& e) {
        EXPECT_TRUE(e.message().contains("took nothing for 1 seconds")) << e.message().toStdString();
    }
    EXPECT_LT(waited.elapsed(), 5000);
    SetUserLanguage({});
    Settings::set(before);
    ::close(filler);
    ::close(reader);
}

} // namespace
