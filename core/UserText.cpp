/*
 * Picks a text's Thai or English form by the user's UI language, and decodes from UTF-8 only the
 * form it returns.
 */
#include "core/UserText.h"
#include "platform/ui/UiLanguage.h"

bool UserReadsThai()
{
    return UiLanguage::Thai();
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
