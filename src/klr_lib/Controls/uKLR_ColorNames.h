// Colours as the settings keep them: a colour number (a signed 32-bit value) that is either an
// 0xBBGGRR value or a system colour (0xFF000000 plus the system colour's index, so negative:
// clBtnFace is -16777201), written as a colour name ("clWindow", "clNavy") or as "$" and eight
// hexadecimal digits ("$00A56E3A"). System colours take their shade from the application's
// palette when painted. Main thread for the palette lookups; the text conversions are pure.
#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

class QPalette;

// The colour numbers of the names the settings use (and a few more)
namespace KLRColor {
constexpr int clBlack = 0x000000;
constexpr int clMaroon = 0x000080;
constexpr int clGreen = 0x008000;
constexpr int clOlive = 0x008080;
constexpr int clNavy = 0x800000;
constexpr int clPurple = 0x800080;
constexpr int clTeal = 0x808000;
constexpr int clGray = 0x808080;
constexpr int clSilver = 0xC0C0C0;
constexpr int clRed = 0x0000FF;
constexpr int clLime = 0x00FF00;
constexpr int clYellow = 0x00FFFF;
constexpr int clBlue = 0xFF0000;
constexpr int clFuchsia = 0xFF00FF;
constexpr int clAqua = 0xFFFF00;
constexpr int clWhite = 0xFFFFFF;
constexpr int clSystemColor = int(0xFF000000u);
constexpr int clWindow = clSystemColor | 5;
constexpr int clWindowText = clSystemColor | 8;
constexpr int clHighlight = clSystemColor | 13;
constexpr int clHighlightText = clSystemColor | 14;
constexpr int clBtnFace = clSystemColor | 15;
constexpr int clBtnText = clSystemColor | 18;
constexpr int clNone = 0x1FFFFFFF;
constexpr int clDefault = 0x20000000;
}  // namespace KLRColor

// True for a system colour number (high byte 0xFF)
bool KLR_IsSystemColor(int color);
// The colour number of a name, regardless of case; false for an unknown name
bool KLR_IdentToColor(const QString& name, int& color);
// The name of a colour number; false when it has none
bool KLR_ColorToIdent(int color, QString& name);
// A colour's text: its name when it has one, else "$" and eight upper-case hexadecimal digits
QString KLR_ColorToString(int color);
// A name, "$" and hexadecimal digits, or a decimal integer (negative for system colours);
// false, with `color` untouched, for anything else
bool KLR_TryStringToColor(const QString& text, int& color);
// The same with a fallback for text that is no colour
int KLR_StringToColor(const QString& text, int fallback);

// The shade to paint: a system colour from the palette (the application's when none is given),
// clNone and clDefault as an invalid QColor, anything else through its 0xBBGGRR value
QColor KLR_ColorToQColor(int color);
QColor KLR_ColorToQColor(int color, const QPalette& palette);
// The colour number of a shade (always an 0xBBGGRR value)
int KLR_QColorToColor(const QColor& color);
// A setting's text as a shade: names, "$00BBGGRR" and colour numbers; `fallback` (a colour
// text too) when the text is none of them
QColor KLR_ColorTextToQColor(const QString& text, const QString& fallback);
