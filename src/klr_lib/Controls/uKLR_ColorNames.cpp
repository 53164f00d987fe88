/*
 * Translates colour numbers to and from text and turns them into shades for painting. One table
 * serves both text directions by linear search, so its order decides which name a shared number
 * gets. Parsing tries a name, then "$" digits, then a decimal number. Painting sorts out the two
 * "no colour" values first, then looks system colours up in a palette, and passes the rest on as
 * plain 0xBBGGRR values.
 */
#include "uKLR_ColorNames.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include "uKLR_Colors.h"

namespace {

// One row of the name table. Color holds the full number, system colour bits included, so rows are
// compared without any masking.
struct TColorName {
    int Color;
    const char* Name;
};

// Names in the order a colour with two names answers the first
const TColorName kNames[] = {
    {KLRColor::clBlack, "clBlack"},
    {KLRColor::clMaroon, "clMaroon"},
    {KLRColor::clGreen, "clGreen"},
    {KLRColor::clOlive, "clOlive"},
    {KLRColor::clNavy, "clNavy"},
    {KLRColor::clPurple, "clPurple"},
    {KLRColor::clTeal, "clTeal"},
    {KLRColor::clGray, "clGray"},
    {KLRColor::clSilver, "clSilver"},
    {KLRColor::clRed, "clRed"},
    {KLRColor::clLime, "clLime"},
    {KLRColor::clYellow, "clYellow"},
    {KLRColor::clBlue, "clBlue"},
    {KLRColor::clFuchsia, "clFuchsia"},
    {KLRColor::clAqua, "clAqua"},
    {KLRColor::clWhite, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {KLRColor::clSilver, "clLtGray"},
    {KLRColor::clGray, "clDkGray"},
    {KLRColor::clNone, "clNone"},
    {KLRColor::clDefault, "clDefault"},
    {KLRColor::clSystemColor | 0, "clScrollBar"},
    {KLRColor::clSystemColor | 1, "clBackground"},
    {KLRColor::clSystemColor | 2, "clActiveCaption"},
    {KLRColor::clSystemColor | 3, "clInactiveCaption"},
    {KLRColor::clSystemColor | 4, "clMenu"},
    {KLRColor::clSystemColor | 5, "clWindow"},
    {KLRColor::clSystemColor | 6, "clWindowFrame"},
    {KLRColor::clSystemColor | 7, "clMenuText"},
    {KLRColor::clSystemColor | 8, "clWindowText"},
    {KLRColor::clSystemColor | 9, "clCaptionText"},
    {KLRColor::clSystemColor | 10, "clActiveBorder"},
    {KLRColor::clSystemColor | 11, "clInactiveBorder"},
    {KLRColor::clSystemColor | 12, "clAppWorkSpace"},
    {KLRColor::clSystemColor | 13, "clHighlight"},
    {KLRColor::clSystemColor | 14, "clHighlightText"},
    {KLRColor::clSystemColor | 15, "clBtnFace"},
    {KLRColor::clSystemColor | 16, "clBtnShadow"},
    {KLRColor::clSystemColor | 17, "clGrayText"},
    {KLRColor::clSystemColor | 18, "clBtnText"},
    {KLRColor::clSystemColor | 19, "clInactiveCaptionText"},
    {KLRColor::clSystemColor | 20, "clBtnHighlight"},
    {KLRColor::clSystemColor | 21, "cl3DDkShadow"},
    {KLRColor::clSystemColor | 22, "cl3DLight"},
    {KLRColor::clSystemColor | 23, "clInfoText"},
    {KLRColor::clSystemColor | 24, "clInfoBk"},
    {KLRColor::clSystemColor | 26, "clHotLight"},
    {KLRColor::clSystemColor | 27, "clGradientActiveCaption"},
    {KLRColor::clSystemColor | 28, "clGradientInactiveCaption"},
    {KLRColor::clSystemColor | 29, "clMenuHighlight"},
    {KLRColor::clSystemColor | 30, "clMenuBar"},
};

// The palette role standing in for a system colour index
QColor SystemShade(int index, const QPalette& p) {
    using R = QPalette::ColorRole;
    // Index 25 has no row in the name table and no case here; like any other unknown index it gets
    // the window shade, so a valid colour comes back whatever the number.
    switch (index) {
    case 0: return p.color(R::Button);                         // scroll bar
    case 1: return p.color(R::Window);                         // desktop
    case 2: case 27: return p.color(QPalette::Active, R::Highlight);
    case 3: case 28: return p.color(QPalette::Inactive, R::Highlight);
    case 4: case 30: return p.color(R::Window);                // menu, menu bar
    case 5: return p.color(R::Base);                           // window
    case 6: return p.color(R::Shadow);                         // window frame
    case 7: return p.color(R::WindowText);                     // menu text
    case 8: return p.color(R::Text);                           // window text
    case 9: return p.color(QPalette::Active, R::HighlightedText);
    case 10: case 11: return p.color(R::Button);               // borders
    case 12: return p.color(R::Dark);                          // MDI work space
    case 13: case 29: return p.color(R::Highlight);
    case 14: return p.color(R::HighlightedText);
    case 15: return p.color(R::Button);                        // button face
    case 16: return p.color(R::Dark);                          // button shadow
    case 17: return p.color(QPalette::Disabled, R::Text);      // grey text
    case 18: return p.color(R::ButtonText);
    case 19: return p.color(QPalette::Inactive, R::HighlightedText);
    case 20: return p.color(R::Light);                         // button highlight
    case 21: return p.color(R::Shadow);
    case 22: return p.color(R::Midlight);
    case 23: return p.color(R::ToolTipText);
    case 24: return p.color(R::ToolTipBase);
    case 26: return p.color(R::Link);                          // hot light
    default: return p.color(R::Window);
    }
}

// Without an application object a default-constructed palette stands in, so a colour lookup does
// not depend on one existing.
QPalette ApplicationPalette() {
    return qGuiApp ? QGuiApplication::palette() : QPalette();
}

}  // namespace

// The cast to unsigned lets the high byte be compared directly, as system colours are negative
// ints: -16777201 is 0xFF00000F and passes, 0x00FFFFFF does not.
bool KLR_IsSystemColor(int color) { return (quint32(color) & 0xFF000000u) == 0xFF000000u; }

// Leaves `color` alone when no name matches; KLR_TryStringToColor relies on this to go on with the
// number forms.
bool KLR_IdentToColor(const QString& name, int& color) {
    for (const TColorName& n : kNames) {
        if (name.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) {
            color = n.Color;
            return true;
        }
    }
    return false;
}

// The first row with the number wins: 0xC0C0C0 answers "clSilver", never "clLtGray", although both
// names are read back to that number.
bool KLR_ColorToIdent(int color, QString& name) {
    for (const TColorName& n : kNames) {
        if (n.Color == color) {
            name = QLatin1String(n.Name);
            return true;
        }
    }
    return false;
}

QString KLR_ColorToString(int color) {
    QString name;
    if (KLR_ColorToIdent(color, name)) return name;
    // Padded with zeros to eight digits, so 0x3A6EA5 becomes "$003A6EA5". The unsigned cast keeps
    // a negative number from being written with a minus sign.
    return QLatin1Char('$') + QStringLiteral("%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

bool KLR_TryStringToColor(const QString& text, int& color) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    if (KLR_IdentToColor(t, color)) return true;
    bool ok = false;
    if (t.startsWith(QLatin1Char('$'))) {
        const QString digits = t.mid(1);
        // Eight hexadecimal digits fill 32 bits; a lone "$" and anything longer are refused before
        // parsing.
        if (digits.isEmpty() || digits.size() > 8) return false;
        const quint32 v = digits.toUInt(&ok, 16);
        if (!ok) return false;
        // Digits above 7FFFFFFF wrap to a negative int: "$FF00000F" gives -16777201, the number of
        // clBtnFace.
        color = int(v);
        return true;
    }
    const qlonglong v = t.toLongLong(&ok, 10);
    // Both the signed and the unsigned writing of 32 bits are taken, so "-16777201" and
    // "4278190095" give the same colour. Parsing in 64 bits first is what lets numbers outside
    // that span be noticed instead of cut off.
    if (!ok || v < qlonglong(INT32_MIN) || v > qlonglong(UINT32_MAX)) return false;
    color = int(quint32(v));
    return true;
}

int KLR_StringToColor(const QString& text, int fallback) {
    int c = fallback;
    return KLR_TryStringToColor(text, c) ? c : fallback;
}

QColor KLR_ColorToQColor(int color) { return KLR_ColorToQColor(color, ApplicationPalette()); }

QColor KLR_ColorToQColor(int color, const QPalette& palette) {
    // Must come before the plain conversion, which looks at the low 24 bits only: clNone
    // (0x1FFFFFFF) would come out white and clDefault (0x20000000) black.
    if (color == KLRColor::clNone || color == KLRColor::clDefault) return QColor();
    // The low byte is the index: 0xFF00000F & 0xFF is 15, the button face.
    if (KLR_IsSystemColor(color)) return SystemShade(color & 0xFF, palette);
    return KLR_ColorFromBGR(quint32(color));
}

int KLR_QColorToColor(const QColor& color) { return int(KLR_ColorToBGR(color)); }

QColor KLR_ColorTextToQColor(const QString& text, const QString& fallback) {
    int c = 0;
    // A text that parses is final even when its shade is invalid: "clNone" answers an invalid
    // QColor and does not move on to the fallback.
    if (KLR_TryStringToColor(text, c)) return KLR_ColorToQColor(c);
    if (KLR_TryStringToColor(fallback, c)) return KLR_ColorToQColor(c);
    return QColor();
}
