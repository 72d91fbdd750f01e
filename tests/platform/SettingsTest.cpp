#include "platform/KogError.h"
#include "platform/settings/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace
