// The glyph check box and radio button: their state rules, clicks from every source, the
// glyph cell and caption they paint, and exclusive radio buttons per parent.
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "ZVCbRb.h"

namespace {

// Members are built in declaration order, so form is a live widget by the time the host is created
// with &form. Swapping form and host would hand the host a widget that does not exist yet.
struct GlyphForm {
    GlyphForm() : host(new TZVCbRbHost(&form)) { form.resize(300, 200); }
    TZVCheckBox* Check(const QString& caption = QStringLiteral("Check")) {
        auto* c = new TZVCheckBox(&form);
        c->SetHost(host);
        c->SetCaption(caption);
        return c;
    }
    QWidget form;
    TZVCbRbHost* host;
};

}  // namespace

TEST(GlyphHost, TheDefaultStripHasFourCellsAndGivesBackTheDefaultForAnEmptyPicture) {
    TZVCbRbHost host;
    // Cell width is strip width divided by the count: 48 / 4 = 12, so cell 2 starts at x = 2 * 12
    // = 24.
    ASSERT_EQ(host.Glyph().size(), QSize(48, 12));
    EXPECT_EQ(host.NumGlyphs(), 4);
    EXPECT_EQ(host.Margin(), 7);
    EXPECT_EQ(host.TransparentColor(), QColor(0x80, 0x80, 0x00));
    EXPECT_EQ(host.FontActive().Color, QColor(Qt::blue));
    EXPECT_EQ(host.FontInactive().Color, QColor(Qt::black));
    EXPECT_EQ(host.GlyphCell(2), QRect(24, 0, 12, 12));
    EXPECT_EQ(host.CellSize(), QSize(12, 12));
    QPixmap other(30, 10);
    other.fill(Qt::red);
    // The new strip is cut by the new count: 30 / 3 = 10, which puts cell 1 at x = 10.
    host.SetGlyph(other);
    host.SetNumGlyphs(3);
    EXPECT_EQ(host.GlyphCell(1), QRect(10, 0, 10, 10));
    // An empty pixmap is the way back to the built-in strip, not a way to have no glyph.
    host.SetGlyph(QPixmap());
    EXPECT_EQ(host.Glyph().size(), QSize(48, 12));
    // The transparent colour is left out of a cell
    QPixmap olive(8, 8);
    // The fill equals the TransparentColor checked above, and with one glyph the full 8 x 8
    // picture is cell 0, so pixel (3, 3) must come out masked.
    olive.fill(QColor(0x80, 0x80, 0x00));
    host.SetNumGlyphs(1);
    host.SetGlyph(olive);
    // ARGB32 gives qAlpha a real alpha channel to read, whatever format the pixmap converts to.
    const QImage cell = host.CellPicture(0).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(cell.pixel(3, 3)), 0);
}

TEST(GlyphCheckBox, SetCheckedAndSetStateFollowEnabledAndAllowGrayed) {
    GlyphForm f;
    TZVCheckBox* box = f.Check();
    EXPECT_EQ(box->size(), QSize(97, 17));
    // SetChecked is ignored on a disabled box, while SetState still goes through, so code can set
    // the state of a disabled box through SetState alone.
    box->setEnabled(false);
    box->SetChecked(true);
    EXPECT_EQ(box->State(), cbUnchecked);
    box->SetState(cbChecked);
    EXPECT_EQ(box->State(), cbChecked);
    EXPECT_TRUE(box->Checked());
    box->setEnabled(true);
    // A refused gray leaves the box checked; it does not fall back to unchecked.
    box->SetState(cbGrayed);
    EXPECT_EQ(box->State(), cbChecked);
    box->SetAllowGrayed(true);
    box->SetState(cbGrayed);
    EXPECT_EQ(box->State(), cbGrayed);
    // Withdrawing AllowGrayed from a gray box must move it to a state that is still allowed, and
    // that is unchecked.
    box->SetAllowGrayed(false);
    EXPECT_EQ(box->State(), cbUnchecked);
}

TEST(GlyphCheckBox, ClicksAdvanceTheStateAndReadOnlyReportsTheClickButKeepsIt) {
    GlyphForm f;
    TZVCheckBox* box = f.Check();
    QStringList log;
    // The lambda reads the state at the moment of the signal, which shows whether clicked comes
    // before or after the step.
    QObject::connect(box, &TZVCustomControl::clicked, [&] { log << QString::number(box->State()); });
    // The numbers are TCheckBoxState values: 0 unchecked, 1 checked, 2 gray. With gray allowed, a
    // click goes from unchecked to gray, then checked, then unchecked.
    const struct {
        bool allowGrayed, readOnly;
        QList<int> states;
    } cases[] = {
        {false, false, {1, 0, 1}},
        {true, false, {2, 1, 0}},
        {false, true, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        box->SetAllowGrayed(c.allowGrayed);
        // The first case ends checked (1, 0, 1), so without this reset the second would not start
        // from 0.
        box->SetState(cbUnchecked);
        box->SetReadOnly(c.readOnly);
        log.clear();
        QList<int> seen;
        for (int i = 0; i < 3; ++i) {
            box->Click();
            seen << box->State();
        }
        EXPECT_EQ(seen, c.states) << c.allowGrayed << c.readOnly;
        // The click handler runs first, on the state before the step
        EXPECT_EQ(log.first(), QStringLiteral("0"));
    }
}

TEST(GlyphCheckBox, MouseSpaceAndDoubleClickAllClick) {
    GlyphForm f;
    TZVCheckBox* box = f.Check(QStringLiteral("&Mouse"));
    f.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.form));
    int clicks = 0;
    QObject::connect(box, &TZVCustomControl::clicked, [&] { ++clicks; });
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(box->hasFocus() || QApplication::focusWidget() == box);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(box->Checked());
    // QTest sends more than one press for a double click, so the count is only required to grow.
    QTest::mouseDClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_GE(clicks, 3);
    // A disabled box takes no clicks
    box->setEnabled(false);
    const int before = clicks;
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(clicks, before);
}

TEST(GlyphControls, TheGlyphCellFollowsStateAndEnabled) {
    GlyphForm f;
    TZVCheckBox* box = f.Check();
    auto* radio = new TZVRadioButton(&f.form);
    box->SetAllowGrayed(true);
    const struct {
        TCheckBoxState state;
        bool enabled;
        int cell;
    } cases[] = {{cbUnchecked, true, 0}, {cbChecked, true, 1}, {cbGrayed, true, 3}, {cbChecked, false, 2}, {cbGrayed, false, 2}};
    for (const auto& c : cases) {
        // The previous case may have left the box disabled, so it is enabled again first.
        box->setEnabled(true);
        box->SetState(c.state);
        box->setEnabled(c.enabled);
        EXPECT_EQ(box->GlyphIndex(), c.cell) << c.state << c.enabled;
    }
    EXPECT_EQ(radio->GlyphIndex(), 0);
    radio->SetChecked(true);
    EXPECT_EQ(radio->GlyphIndex(), 1);
    radio->setEnabled(false);
    EXPECT_EQ(radio->GlyphIndex(), 2);
}

TEST(GlyphControls, ThePictureShowsTheGlyphCellAtItsSide) {
    GlyphForm f;
    // Four cells of 40 / 4 = 10 pixels; red appears in cell 1 alone, so a red pixel proves that
    // the checked cell was chosen.
    QPixmap strip(40, 10);
    strip.fill(Qt::white);
    {
        // The inner block ends the painter before the host receives the strip.
        QPainter p(&strip);
        p.fillRect(10, 0, 10, 10, Qt::red);  // cell 1: checked
    }
    f.host->SetGlyph(strip);
    TZVCheckBox* box = f.Check();
    box->SetColor(Qt::green);
    box->SetChecked(true);
    // PaintPicture draws into a picture kept by the box, so the form need not be shown.
    box->PaintPicture();
    QImage image = box->Picture().toImage();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::green));
    box->SetAlignment(Qt::AlignRight);
    box->PaintPicture();
    image = box->Picture().toImage();
    // The box is 97 wide, so this is x = 95: one pixel stays free at the right as it did at the
    // left.
    EXPECT_EQ(image.pixelColor(box->width() - 2, 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(box->CaptionRect().left(), 1);
    // The caption gives up the glyph width and the host's margin of 7: 97 - 10 - 7 = 80.
    EXPECT_EQ(box->CaptionRect().right() + 1, box->width() - 10 - 7);
}

TEST(GlyphRadioButton, CheckingOneUnchecksTheOthersOfItsOwnParentOnly) {
    QWidget form;
    QWidget* panelA = new QWidget(&form);
    QWidget* panelB = new QWidget(&form);
    auto* a1 = new TZVRadioButton(panelA);
    auto* a2 = new TZVRadioButton(panelA);
    auto* b1 = new TZVRadioButton(panelB);
    // b1 is checked first, so grouping by the form instead of the parent would clear it when a1 is
    // checked.
    b1->SetChecked(true);
    a1->SetChecked(true);
    EXPECT_TRUE(a1->Checked());
    EXPECT_TRUE(b1->Checked());
    a2->Click();
    EXPECT_TRUE(a2->Checked());
    EXPECT_FALSE(a1->Checked());
    EXPECT_TRUE(b1->Checked());
    // Unchecking by code may leave a group with no button checked; a1 does not take over.
    a2->SetChecked(false);
    EXPECT_FALSE(a2->Checked());
    EXPECT_FALSE(a1->Checked());
}

TEST(GlyphControls, ALongCaptionEndsInAnEllipsisAndTabsAreExpanded) {
    GlyphForm f;
    TZVCheckBox* box = f.Check(QStringLiteral("A caption that is much too long to fit into a control of ninety-seven pixels"));
    QStringList lines = box->CaptionLines();
    ASSERT_FALSE(lines.isEmpty());
    // The cut is marked by the single character U+2026, not by three dots.
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.join('|').toStdString();
    // Taller, the caption word-wraps onto more lines before it is cut
    box->resize(97, 60);
    const QStringList taller = box->CaptionLines();
    EXPECT_GT(taller.size(), 1);
    EXPECT_TRUE(taller.last().endsWith(QChar(0x2026)));
    box->resize(300, 17);
    box->SetCaption(QStringLiteral("Short"));
    EXPECT_EQ(box->CaptionLines(), QStringList{QStringLiteral("Short")});
    box->SetCaption(QStringLiteral("a\tb"));
    // With stops at every fourth column the "a" fills column 0 and the tab runs to column 4, hence
    // three spaces. The width arrives after the caption and must still take effect.
    box->SetTab(4);
    EXPECT_EQ(box->CaptionLines(), QStringList{QStringLiteral("a   b")});
}

TEST(GlyphControls, WithoutAHostOnlyTheCaptionAndADottedFrameArePainted) {
    QWidget form;
    auto* box = new TZVCheckBox(&form);
    box->SetCaption(QStringLiteral("x"));
    box->PaintPicture();
    // Without a host there is neither glyph nor margin to leave room for, so the caption gets the
    // full rectangle.
    EXPECT_EQ(box->CaptionRect(), box->rect());
    // A host removed from its form is forgotten
    auto* host = new TZVCbRbHost(&form);
    box->SetHost(host);
    // The box must drop its pointer when the host dies, or a later paint would reach a deleted
    // object.
    delete host;
    EXPECT_EQ(box->Host(), nullptr);
}
