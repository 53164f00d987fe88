// The colour layer: names and "$00BBGGRR" texts to colour numbers and back, system colours as
// negative numbers, and the shades painted from them.
#include <gtest/gtest.h>

#include <QtGui/QPalette>

#include "uKLR_ColorNames.h"

namespace {

// One text, the number it has to give and the text that number is written as. Text and Written
// differ where several spellings lead to one colour.
struct TTextCase {
    const char* Text;
    int Color;
    const char* Written;  // KLR_ColorToString of the colour
};

// System colours are the signed reading of 0xFF000000 plus an index: -16777216 + 5 = -16777211 for
// clWindow and + 15 = -16777201 for clBtnFace. A number that has a name is written as the name, so
// "8388608", which is 0x800000, comes back as "clNavy"; others become "$" and eight upper-case hex
// digits.
const TTextCase kTexts[] = {
    {"clWindow", -16777211, "clWindow"},
    {"clBtnFace", -16777201, "clBtnFace"},
    {"CLBTNFACE", -16777201, "clBtnFace"},
    {"clNavy", 0x800000, "clNavy"},
    {"clGray", 0x808080, "clGray"},
    {"clBlack", 0, "clBlack"},
    {"clWhite", 0xFFFFFF, "clWhite"},
    {"$00A56E3A", 0xA56E3A, "$00A56E3A"},
    {"$00e0ffff", 0xE0FFFF, "$00E0FFFF"},
    {"$00FFFFFF", 0xFFFFFF, "clWhite"},
    {"8388608", 0x800000, "clNavy"},
    {"16777215", 0xFFFFFF, "clWhite"},
    {"-16777201", -16777201, "clBtnFace"},
    {"  clnavy ", 0x800000, "clNavy"},
    {"$123456", 0x123456, "$00123456"},
};

}  // namespace

TEST(ColorNames, TextsBecomeColourNumbersAndBack) {
    for (const TTextCase& c : kTexts) {
        SCOPED_TRACE(c.Text);
        // Starts from a value that no row expects, so a call that answers true without setting the
        // colour is noticed.
        int color = 12345;
        ASSERT_TRUE(KLR_TryStringToColor(QString::fromLatin1(c.Text), color));
        EXPECT_EQ(color, c.Color);
        EXPECT_EQ(KLR_ColorToString(color), QString::fromLatin1(c.Written));
        int back = 0;
        ASSERT_TRUE(KLR_TryStringToColor(KLR_ColorToString(color), back));
        EXPECT_EQ(back, color);
    }
}

TEST(ColorNames, TextThatIsNoColourIsRefusedAndTheFallbackUsed) {
    // Among these are a "$" with no digits, one with nine, a letter that is no hex digit, and a
    // decimal number too large for 32 bits.
    for (const char* bad : {"bogus", "", "$", "$123456789", "$12G456", "clNoSuchColour", "12abc", "99999999999"}) {
        SCOPED_TRACE(bad);
        // A refused text must leave the caller's variable untouched, hence the check for 7
        // afterwards.
        int color = 7;
        EXPECT_FALSE(KLR_TryStringToColor(QString::fromLatin1(bad), color));
        EXPECT_EQ(color, 7);
        EXPECT_EQ(KLR_StringToColor(QString::fromLatin1(bad), 0x800000), 0x800000);
    }
}

TEST(ColorNames, SystemColoursAreNegativeAndTakeTheirShadeFromThePalette) {
    EXPECT_EQ(KLRColor::clBtnFace, -16777201);
    EXPECT_TRUE(KLR_IsSystemColor(KLRColor::clWindow));
    EXPECT_LT(KLRColor::clWindow, 0);
    EXPECT_FALSE(KLR_IsSystemColor(KLRColor::clNavy));
    QPalette p;
    p.setColor(QPalette::Button, QColor(1, 2, 3));
    p.setColor(QPalette::Base, QColor(4, 5, 6));
    p.setColor(QPalette::Highlight, QColor(7, 8, 9));
    p.setColor(QPalette::Text, QColor(10, 11, 12));
    EXPECT_EQ(KLR_ColorToQColor(KLRColor::clBtnFace, p), QColor(1, 2, 3));
    EXPECT_EQ(KLR_ColorToQColor(KLRColor::clWindow, p), QColor(4, 5, 6));
    EXPECT_EQ(KLR_ColorToQColor(KLRColor::clHighlight, p), QColor(7, 8, 9));
    EXPECT_EQ(KLR_ColorToQColor(KLRColor::clWindowText, p), QColor(10, 11, 12));
    // clNone stands for no colour, so it gives an invalid QColor and not black.
    EXPECT_FALSE(KLR_ColorToQColor(KLRColor::clNone, p).isValid());
}

// The byte order is blue, green, red from the top: 0xA56E3A has red 0x3A, green 0x6E and blue
// 0xA5.
TEST(ColorNames, ColourNumbersPaintRedFromTheLowByte) {
    EXPECT_EQ(KLR_ColorToQColor(0xA56E3A), QColor(0x3A, 0x6E, 0xA5));
    EXPECT_EQ(KLR_ColorToQColor(KLRColor::clRed), QColor(255, 0, 0));
    EXPECT_EQ(KLR_QColorToColor(QColor(0x3A, 0x6E, 0xA5)), 0xA56E3A);
    EXPECT_EQ(KLR_ColorTextToQColor(QStringLiteral("$00A56E3A"), QString()), QColor(0x3A, 0x6E, 0xA5));
    // The second text is used when the first is no colour. If both fail, the result is an invalid
    // QColor.
    EXPECT_EQ(KLR_ColorTextToQColor(QStringLiteral("bogus"), QStringLiteral("clNavy")), QColor(0, 0, 0x80));
    EXPECT_FALSE(KLR_ColorTextToQColor(QStringLiteral("bogus"), QStringLiteral("nonsense")).isValid());
}
