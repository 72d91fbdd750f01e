#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Runs the cluster script from a folder; returns its standard output, and its
// standard error in err.
QString runScript(const QString& folder, const QStringList& args, QString& err)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start("bash", QStringList{KOG_SOURCE_DIR "/scripts/pg-cluster.sh"} + args);
    EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
    err += QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString() << ": " << err.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

// The test command starts and stops the cluster from the checkout, which the
// postgres user may not be allowed to enter.
TEST(PgClusterScript, StartsAndStopsQuietlyFromAFolderThePostgresUserCannotEnter)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the server's tools change user only when the script runs as root";
    if (QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        GTEST_SKIP() << "no PostgreSQL server installed";
    QTemporaryDir closed; // mode 0700, owned by root
    ASSERT_TRUE(closed.isValid());
    QString err;
    const QStringList started = runScript(closed.path(), {"start"}, err).split(' ');
    ASSERT_EQ(started.size(), 2) << err.toStdString();
    runScript(closed.path(), {"stop", started.at(0)}, err);
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_FALSE(QDir(started.at(0)).exists());
}
