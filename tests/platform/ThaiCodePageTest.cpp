/*
 * Checks that ThaiCodePage converts Thai, ASCII and punctuation both ways, and that a character it
 * cannot encode becomes '?'.
 */
#include "platform/text/ThaiCodePage.h"
#include <gtest/gtest.h>

TEST(ThaiCodePage, MapsThaiBlockAsciiAndPunctuation)
{
    const QString text = QString::fromUtf8("ก๛A €") + QChar(0x2014) + QChar(0x00E9);
    const QByteArray bytes = ThaiCodePage::fromUnicode(text);
    EXPECT_EQ(bytes, QByteArray("\xA1\xFB" "A \x80\x97?", 7));
    EXPECT_EQ(ThaiCodePage::toUnicode(QByteArray("\xA1\xFB" "A \x80\x97", 6)),
              QString::fromUtf8("ก๛A €") + QChar(0x2014));
}
