/*
 * Turns the forms' colour values into QColor. A plain value is read as 0x00BBGGRR bytes, and a
 * value with the top bit set is mapped to a role of the application palette. A name is first
 * looked up in the table of clXxx colours and otherwise parsed as a hex or decimal number.
 * ColorFromName ends in ToQColor, so a named system colour follows the palette current at the time
 * of the call.
 */
#include "platform/ui/TColor.h"

#include <QApplication>
#include <QPalette>

namespace {
struct Named {
    const char* name;
    TColor value;
};
// Matched case-insensitively after trimming, so "CLRED" and " clRed " both give clRed.
constexpr Named kNames[] = {
    {"clBlack", clBlack},         {"clMaroon", clMaroon},   {"clGreen", clGreen},
    {"clNavy", clNavy},           {"clBlue", clBlue},       {"clRed", clRed},
    {"clLime", clLime},           {"clYellow", clYellow},   {"clWhite", clWhite},
    {"clSilver", clSilver},       {"clGray", clGray},       {"clWindow", clWindow},
    {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace}, {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText}, {"clInfoBk", clInfoBk}, {"clInfoText", clInfoText},
};

QColor systemColor(TColor c)
{
    const QPalette pal = QApplication::palette();
    switch (c) {
    case clWindow: return pal.color(QPalette::Base);
    case clWindowText: return pal.color(QPalette::Text);
    case clBtnFace: return pal.color(QPalette::Button);
    case clHighlight: return pal.color(QPalette::Highlight);
    case clHighlightText: return pal.color(QPalette::HighlightedText);
    case clInfoBk: return pal.color(QPalette::ToolTipBase);
    case clInfoText: return pal.color(QPalette::ToolTipText);
    // Any other value with the top bit set, e.g. 0x80000001, falls back to the window background.
    default: return pal.color(QPalette::Window);
    }
}
} // namespace

QColor ToQColor(TColor color)
{
    if (color & 0x80000000u)
        return systemColor(color);
    // The low byte is red: 0x0000FF gives QColor(255, 0, 0), so clRed is red and clBlue (0xFF0000)
    // is blue.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QColor ColorFromName(const QString& name)
{
    const QString n = name.trimmed();
    for (const Named& c : kNames)
        if (n.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return ToQColor(c.value);
    bool ok = false;
    quint64 v = 0;
    if (n.startsWith('$'))
        v = n.mid(1).toULongLong(&ok, 16);
    else if (n.startsWith("0x", Qt::CaseInsensitive))
        v = n.mid(2).toULongLong(&ok, 16);
    else
        v = n.toULongLong(&ok, 10);
    if (!ok || v > 0xFFFFFFFFu)
        return QColor();
    return ToQColor(TColor(v));
}
