/*
 * Keeps the installed language function in a static and picks one of a text's two forms with it.
 */
#include "platform/text/UserText.h"

namespace {
std::function<bool()>& readsThai()
{
    static std::function<bool()> f;
    return f;
}
} // namespace

bool UserReadsThai()
{
    // Thai is the answer while no function is installed.
    return !readsThai() || readsThai()();
}

void SetUserLanguage(std::function<bool()> ReadsThai)
{
    readsThai() = std::move(ReadsThai);
}

QString UserText(const char* Thai, const char* English, bool InThai)
{
    // Only the text shown is decoded.
    return QString::fromUtf8(InThai ? Thai : English);
}

QString UserText(const QString& Thai, const QString& English, bool InThai)
{
    return InThai ? Thai : English;
}

QString ThaiText(const char* Thai)
{
    return QString::fromUtf8(Thai);
}
