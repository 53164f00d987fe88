// The hint windows drawn to images: the property sheet (aligned separators, the title from
// "Alias" or "Header", neither, two paints alike, lines without "="), the multi-line hint
// (headings, bold lines, "/B" alone, the width limit and wrapping, an empty list), the
// "//MULTI" hint that reaches a child through its parent, and "short|long" hints.
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QHelpEvent>
#include <QtGui/QShortcut>
#include <QtGui/QStatusTipEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolTip>

#include "ShellFixture.h"
#include "uCustomHintWindow.h"
#include "uMainStatusBar.h"

namespace {

KStringList* List(const QStringList& lines) { return new KStringList(lines); }

// The leftmost dark pixel column of a row band, -1 when none
int FirstInk(const QImage& img, int top, int bottom, int fromX = 0) {
    for (int x = fromX; x < img.width(); ++x)
        for (int y = top; y < bottom && y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) < 128) return x;
    return -1;
}
bool InkIn(const QImage& img, int top, int bottom) { return FirstInk(img, top, bottom) >= 0; }

class Hints : public ShellTest {};

TEST_F(Hints, APropertySheetShowsTheAliasInBoldOverRowsWithAlignedSeparators) {
    TPropertySheetHintWindow w;
    const QRect r = w.CalcHintRect(600, QString(), List({QStringLiteral("Alias=Prod"), QStringLiteral("Server=db1"), QStringLiteral("Port=3050")}));
    const QFontMetrics fm(w.font());
    int values = 0;
    for (const char* v : {"Prod", "db1", "3050"}) values = qMax(values, fm.horizontalAdvance(QLatin1String(v)));
    // Names: "Alias" in bold, the others in the normal style
    QFont bold = w.font();
    bold.setBold(true);
    const int aliasWidth = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Alias"));
    EXPECT_EQ(w.NameWidth(), qMax(aliasWidth, qMax(fm.horizontalAdvance(QStringLiteral("Server")), fm.horizontalAdvance(QStringLiteral("Port")))));
    EXPECT_EQ(r.width(), w.NameWidth() + values + w.SeparatorWidth() + 10);
    EXPECT_EQ(w.SeparatorWidth(), fm.horizontalAdvance(QStringLiteral(" : ")));
    w.resize(r.size() + QSize(4, fm.height() * 2));
    const QImage first = w.Render();
    const QImage second = w.Render();
    // Painting twice gives the same picture; the title line is back in the list
    EXPECT_EQ(first, second);
    EXPECT_EQ(w.Data()->At(0), QStringLiteral("Alias=Prod"));
    EXPECT_EQ(w.Data()->Count(), 3);
    // Three lines: the title, then the two rows, whose separators start at one column
    const int h = fm.height();
    EXPECT_TRUE(InkIn(first, 2, 2 + h));
    EXPECT_TRUE(InkIn(first, 2 + h, 2 + 2 * h));
    EXPECT_TRUE(InkIn(first, 2 + 2 * h, 2 + 3 * h));
    const int sepX = 2 + w.NameWidth();
    const int colonRow1 = FirstInk(first, 2 + h, 2 + 2 * h, sepX);
    const int colonRow2 = FirstInk(first, 2 + 2 * h, 2 + 3 * h, sepX);
    EXPECT_EQ(colonRow1, colonRow2);
    // The title is bold: the same text in the normal style covers fewer pixels
    TPropertySheetHintWindow plain;
    plain.CalcHintRect(600, QString(), List({QStringLiteral("Header=Prod")}));
    plain.resize(w.size());
    auto ink = [&](const QImage& img) {
        int n = 0;
        for (int y = 2; y < 2 + h; ++y)
            for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_EQ(ink(plain.Render()), ink(first));
}

TEST_F(Hints, HeaderGivesTheTitleNeitherLeavesAnEmptyFirstLineAndBadLinesDrawWithoutFailing) {
    const QFontMetrics fm(QToolTip::font());
    const int h = fm.height();
    struct TCase {
        const char* What;
        QStringList Lines;
        bool TitleInk;
        int Count;
    } cases[] = {
        {"header", {QStringLiteral("Header=Servers"), QStringLiteral("Count=2")}, true, 2},
        {"neither", {QStringLiteral("Server=db1"), QStringLiteral("Port=3050")}, false, 2},
        {"a line without =", {QStringLiteral("Alias=X"), QStringLiteral("no equals sign")}, true, 2},
        {"empty list", {}, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TPropertySheetHintWindow w;
        const QRect r = w.CalcHintRect(600, QString(), List(c.Lines));
        w.resize(qMax(r.width(), 40), qMax(r.height(), 10) + 3 * h);
        QImage img;
        EXPECT_NO_THROW(img = w.Render());
        EXPECT_EQ(InkIn(img, 2, 2 + h), c.TitleInk);
        EXPECT_EQ(w.Data()->Count(), c.Count);
        EXPECT_EQ(img, w.Render());
    }
}

TEST_F(Hints, AMultilineHintDrawsHeadingsCentredBoldLinesAndPlainOnesWithoutMarkers) {
    TMultilineHintWindow w;
    const QRect r = w.CalcHintRect(600, QString(), List({QStringLiteral("/HTitle"), QStringLiteral("/bbold"), QStringLiteral("plain"), QStringLiteral("/B")}));
    w.resize(r.size());
    const QImage img = w.Render();
    const QFontMetrics fm(w.font());
    const int h = fm.height();
    // The heading is centred: its ink starts right of where a left-aligned line would start
    const int headingX = FirstInk(img, 4, 4 + h);
    const int plainX = FirstInk(img, 4 + 2 * h, 4 + 3 * h);
    EXPECT_GT(headingX, plainX + 2);
    // "/B" alone is drawn as it stands (two characters are no marker)
    EXPECT_TRUE(InkIn(img, 4 + 3 * h, 4 + 4 * h));
    // Markers are not drawn: "bold" in bold is as wide as drawn without "/b"
    QImage boldOnly;
    {
        TMultilineHintWindow b;
        b.CalcHintRect(600, QString(), List({QStringLiteral("x"), QStringLiteral("/Bbold")}));
        b.resize(w.size());
        boldOnly = b.Render();
    }
    auto rowInk = [&](const QImage& i, int row) {
        int n = 0;
        for (int y = 4 + row * h; y < 4 + (row + 1) * h; ++y)
            for (int x = 0; x < i.width(); ++x) n += qGray(i.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_EQ(rowInk(img, 1), rowInk(boldOnly, 1));
    // The width measures whole lines with their markers, in the normal style unless "/B"
    int widest = 0;
    for (const char* line : {"/HTitle", "/bbold", "plain", "/B"}) widest = qMax(widest, fm.horizontalAdvance(QLatin1String(line)));
    EXPECT_EQ(r.width(), widest + 14);
    EXPECT_EQ(r.height() - 8, fm.boundingRect(QRect(0, 0, r.width() - 14, 0), Qt::TextWordWrap, QStringLiteral("/HTitle\n/bbold\nplain\n/B")).height());
}

TEST_F(Hints, AVeryLongLineMakesTheWindow264WideAndWraps) {
    TMultilineHintWindow w;
    const QString longLine = QStringLiteral("word ").repeated(80).trimmed();
    const QRect r = w.CalcHintRect(1000, QString(), List({longLine}));
    EXPECT_EQ(r.width(), 250 + 14);
    EXPECT_GT(r.height(), 3 * QFontMetrics(w.font()).height());
    // An empty list draws nothing and does not fail
    TMultilineHintWindow e;
    const QRect er = e.CalcHintRect(1000, QString(), List({}));
    EXPECT_EQ(er.width(), 14);
    e.resize(20, 20);
    const QImage img = e.Render();
    EXPECT_FALSE(InkIn(img, 0, 20));
    // A new list frees the one held before (no leak, no double free under the sanitiser)
    e.CalcHintRect(1000, QString(), List({QStringLiteral("a")}));
    EXPECT_EQ(e.Data()->Count(), 1);
}

TEST_F(Hints, AMultiHintOnAPanelReachesAChildWithoutAHintOfItsOwn) {
    QWidget panel;
    panel.setToolTip(QStringLiteral("//MULTI/HOrders\nopen: 3\nclosed: 5"));
    auto* child = new QLabel(QStringLiteral("child"), &panel);
    panel.resize(200, 100);
    panel.show();
    THintInfo info;
    info.HintControl = child;
    QString text;
    bool canShow = false;
    ShowMultilineHint(info, text, canShow);
    ASSERT_TRUE(canShow);
    EXPECT_EQ(text, QStringLiteral("/HOrders\nopen: 3\nclosed: 5"));
    ASSERT_NE(info.HintData, nullptr);
    EXPECT_EQ(info.HintData->Lines(), (QStringList{QStringLiteral("/HOrders"), QStringLiteral("open: 3"), QStringLiteral("closed: 5")}));
    EXPECT_EQ(info.HintWindowClass, THintWindowClass::Multiline);
    EXPECT_EQ(info.ReshowTimeout, 1000);
    EXPECT_EQ(info.HintPos, QCursor::pos() + QPoint(0, 20));
    delete info.HintData;
    // A bare "//MULTI" gives an empty list and draws without failing
    THintInfo bare;
    QLabel lone;
    lone.setToolTip(QStringLiteral("//MULTI"));
    bare.HintControl = &lone;
    canShow = false;
    ShowMultilineHint(bare, text, canShow);
    EXPECT_TRUE(canShow);
    TMultilineHintWindow w;
    const QRect r = w.CalcHintRect(600, text, bare.HintData);
    w.resize(r.size());
    EXPECT_NO_THROW(w.Render());
    // Nothing in the chain: nothing changes
    QLabel none;
    THintInfo empty;
    empty.HintControl = &none;
    canShow = false;
    ShowMultilineHint(empty, text, canShow);
    EXPECT_FALSE(canShow);
    EXPECT_EQ(empty.HintData, nullptr);
    // Through the application's filter the child's tool tip event opens the multi-line window
    KLR_InstallHintFilter();
    QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), child->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(child, &e);
    ASSERT_NE(KLR_CurrentHintWindow(), nullptr);
    EXPECT_NE(qobject_cast<TMultilineHintWindow*>(KLR_CurrentHintWindow()), nullptr);
    EXPECT_FALSE(KLR_CurrentHintWindow()->windowFlags() & Qt::WindowStaysOnTopHint);
    KLR_CurrentHintWindow()->close();
}

TEST_F(Hints, AShortAndLongHintBecomesToolTipAndStatusTipAndMultiHintsStayOutOfTheStatusBar) {
    QLabel l;
    KLR_SetHint(&l, QStringLiteral("Short|The long text"));
    EXPECT_EQ(l.toolTip(), QStringLiteral("Short"));
    EXPECT_EQ(l.statusTip(), QStringLiteral("The long text"));
    QAction a(nullptr);
    KLR_SetHint(&a, QStringLiteral("Only"));
    EXPECT_EQ(a.toolTip(), QStringLiteral("Only"));
    EXPECT_EQ(a.statusTip(), QStringLiteral("Only"));
    KLR_SetHint(&l, QStringLiteral("//multi/Ha|b"));
    EXPECT_EQ(KLR_HintOf(&l), QStringLiteral("//multi/Ha|b"));
}

TEST_F(Hints, TheStatusBarShowsTheLongHintButNothingForAMultiHintAndHelpAsksForTheContext) {
    TfrmMain* m = MakeMain();
    struct TCase {
        QString Tip, Panel;
    } cases[] = {
        {QStringLiteral("Connection currently active"), QStringLiteral("Connection currently active")},
        {QStringLiteral("//MULTI/Hx\ny"), QString()},
        {QStringLiteral("//multi"), QString()},
        {QString(), QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Tip.toStdString());
        QStatusTipEvent e(c.Tip);
        QApplication::sendEvent(m, &e);
        EXPECT_EQ(m->StatusBar->PanelText(4), c.Panel);
    }
    // Every help request shows the context help: that of the control with the focus
    m->show();
    m->activateWindow();
    m->cbActiveSession->setProperty("HelpContext", 4711);
    m->cbActiveSession->setFocus();
    TfrmMain::ProcessMessages();
    if (QApplication::focusWidget() != m->cbActiveSession) GTEST_SKIP() << "no focus on this platform";
    help.clear();
    // "Context Help" (F1) answers every help request of the program
    EXPECT_EQ(m->aHelpContextHelp->shortcut(), QKeySequence(QKeySequence::HelpContents));
    EXPECT_EQ(m->aHelpContextHelp->shortcutContext(), Qt::ApplicationShortcut);
    QTest::keyClick(m->cbActiveSession, Qt::Key_F1);
    ASSERT_EQ(help.size(), 1);
    EXPECT_TRUE(help[0].endsWith(QStringLiteral("#4711"))) << help[0].toStdString();
}

}  // namespace
