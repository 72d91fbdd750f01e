#pragma once
#include <QColor>
#include <QString>
#include <cstdint>

// Colours as the forms give them: 0x00BBGGRR integers, the system colours
// (0x80000000 | palette index) and the named clXxx colours.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clHighlight = 0x8000000D;
constexpr TColor clHighlightText = 0x8000000E;
constexpr TColor clInfoBk = 0x80000018;
constexpr TColor clInfoText = 0x80000017;

QColor ToQColor(TColor color);
// "clRed", "clWindow", ... or a number ("$00BBGGRR", "0x..", decimal); invalid QColor when unknown.
QColor ColorFromName(const QString& name);
