#include "core/Dm_Config.h"
#include "platform/text/UserText.h"

#include <gtest/gtest.h>

namespace {

const char* const kThai = "บิลเลขที่";
const char* const kEnglish = "Bill No";

// The user's language is the login context's, for the program's texts and the
// platform's alike; a Thai-only text stays Thai for every user.
TEST(UserText, FollowsTheLoginContext)
{
    DmConfig = new TDMConfig();
    const TUserText platformText{QString::fromUtf8(kThai), kEnglish};
    for (const bool thai : {false, true}) {
        SCOPED_TRACE(thai ? "Thai" : "English");
        DmConfig->ThaiLanguage = thai;
        EXPECT_EQ(UserReadsThai(), thai);
        const QString expected = QString::fromUtf8(thai ? kThai : kEnglish);
        EXPECT_EQ(UserText(kThai, kEnglish), expected);
        EXPECT_EQ(UserText(QString::fromUtf8(kThai) + " %1", QString(kEnglish) + " %1").arg(7), expected + " 7");
        EXPECT_EQ(platformText.text(), expected);
        EXPECT_EQ(ThaiText(kThai), QString::fromUtf8(kThai));
        // A message made for a named language does not follow the user's.
        EXPECT_EQ(UserText(kThai, kEnglish, !thai), QString::fromUtf8(thai ? kEnglish : kThai));
    }
    delete DmConfig;
    // No login context: the program speaks Thai.
    ASSERT_EQ(DmConfig, nullptr);
    EXPECT_TRUE(UserReadsThai());
    EXPECT_EQ(UserText(kThai, kEnglish), QString::fromUtf8(kThai));
}

} // namespace
