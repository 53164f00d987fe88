// Small controls and widget helpers: the gradient bar, read-only check boxes, column sizing,
// menu copying, help calls and the server-list threads.
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeWidget>

#include "GradProgress.h"
#include "WidgetFixture.h"
#include "uGeneralGUI.h"
#include "uServerList.h"
#include "uTVCheckBox.h"

// The quotient goes to the nearest whole number, with halves moving away from zero on both sides:
// 1*1/2 = 0.5 gives 1 and -1*1/2 = -0.5 gives -1, while 1*1/3 gives 0. The bar tests below expect
// fill lengths and colours that follow this rounding.
TEST(MulDiv, RoundsHalfAwayFromZero) {
    struct Case {
        qint64 a, b, c, expected;
    } cases[] = {
        {50, 150, 100, 75},  {1, 1, 2, 1},     {1, 1, 3, 0},   {2, 1, 3, 1},         {-1, 1, 2, -1},
        {255, 75, 150, 128}, {7, 100, 150, 5}, {5, 3, 0, -1},  {1LL << 40, 1LL << 40, 1LL << 41, 1LL << 39},
        {75, 100, 150, 50},  {-7, 2, -4, 4},
    };
    // Two of the cases sit at the limits. A zero divisor gives -1 instead of a division fault.
    // 2^40 * 2^40 / 2^41 must give 2^39 although the product, 2^80, does not fit in 64 bits.
    for (const Case& c : cases) EXPECT_EQ(KLR_MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

class GradBar : public WidgetTest {};

// A new bar is 150 wide and its maximum is 100, so position 50 fills 50 * 150 / 100 = 75. The fill
// runs from column 0 to column 75, both included, which makes the 76 columns of the name.
TEST_F(GradBar, HalfOfAHorizontalBarFillsItsLeft76Columns) {
    TGradProgress bar;
    EXPECT_EQ(bar.size(), QSize(150, 16));
    EXPECT_EQ(bar.Style(), TGradProgress::gsHorizontal);
    // Bar colours are numbers with blue in the high byte and red in the low one, so 0xFF0000 is
    // pure blue. ColorOf turns such a number into a QColor.
    EXPECT_EQ(bar.StartColor(), 0xFF0000u);
    bar.SetPosition(50);
    EXPECT_EQ(bar.FilledLength(), 75);
    EXPECT_EQ(bar.PercentText(), "50%");
    // The percentage is switched off because its white figures could cover pixels of the row that
    // is checked.
    bar.SetShowPercent(false);
    const QImage img = bar.RenderBar();
    const QColor back = TGradProgress::ColorOf(bar.BackColor());
    const int row = 3;
    EXPECT_EQ(img.pixelColor(0, row), TGradProgress::ColorOf(0xFF0000)) << "the start colour at the left";
    for (int x = 0; x <= 75; ++x) EXPECT_NE(img.pixelColor(x, row), back) << "column " << x;
    for (int x = 76; x < img.width(); ++x) EXPECT_EQ(img.pixelColor(x, row), back) << "column " << x;
    // Half way along the whole length: t = MulDiv(255, 75, 150) = 128 toward red
    const QColor mid = img.pixelColor(75, row);
    // 255 * 75 / 150 = 127.5 is rounded up to 128. Cutting off the fraction would give red 127 and
    // blue 128, and both checks would fail.
    EXPECT_EQ(mid.red(), 128);
    EXPECT_EQ(mid.blue(), 255 - 128);
}

TEST_F(GradBar, PercentTextIsDrawnCentred) {
    TGradProgress bar;
    bar.SetPosition(50);
    bar.SetStartColor(0x000000);
    bar.SetEndColor(0x000000);
    // With all three colours black, the white figures are the one thing that can be brighter than
    // 128, so the scan below finds their outer columns.
    bar.SetBackColor(0x000000);
    const QImage img = bar.RenderBar();
    // The bounds start crossed, so the first bright pixel sets both. If no text was drawn, right
    // stays at -1 and the assertion after the loop stops the test.
    int left = img.width(), right = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) > 128) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    ASSERT_GE(right, 0) << "the white text was drawn";
    // The tolerance of 4 pixels leaves room for the uneven blank space around glyphs, which
    // differs from font to font.
    EXPECT_NEAR((left + right) / 2.0, img.width() / 2.0, 4.0);
}

TEST_F(GradBar, PercentTextIsTheFiguresInTheBarsFont) {
    // All colours black: the image holds only the white text, which must be exactly "50%" in
    // the bar's own font, centred on one line in the inner rectangle
    TGradProgress bar;
    bar.SetPosition(50);
    bar.SetStartColor(0x000000);
    bar.SetEndColor(0x000000);
    bar.SetBackColor(0x000000);
    const QImage img = bar.RenderBar();
    ASSERT_EQ(img.size(), QSize(149, 15)) << "the inner rectangle's right and bottom";
    // Size and format are taken from the rendered image because QImage's comparison looks at both
    // as well as at the pixels.
    QImage expected(img.size(), img.format());
    expected.fill(Qt::black);
    {
        QPainter p(&expected);
        p.setFont(bar.font());
        p.setPen(Qt::white);
        // A QRect made from two corner points includes both corners, so this one starts at (1, 1)
        // and is 148 wide and 14 high. Moving it by a single pixel can shift the centred text and
        // break the exact comparison.
        p.drawText(QRect(QPoint(1, 1), QPoint(148, 14)), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("50%"));
    }
    EXPECT_TRUE(img == expected) << "the percentage is drawn as \"50%\" in the bar's font";
}

TEST_F(GradBar, PositionAndMaximumRules) {
    TGradProgress bar;
    // The position is moved off 0 first, so that a refused -1, which leaves 40, can be told from
    // one clamped to 0.
    bar.SetPosition(40);
    bar.SetPosition(-1);
    EXPECT_EQ(bar.Position(), 40) << "-1 is refused";
    bar.SetPosition(150);
    EXPECT_EQ(bar.Position(), 100) << "clamped to the maximum";
    EXPECT_EQ(bar.PercentText(), "100%");
    bar.SetMaxValue(60);
    EXPECT_EQ(bar.Position(), 60) << "lowering the maximum lowers the position";
    bar.SetStep(5);
    // A step obeys the same limit as SetPosition: 60 + 5 stays at 60 while the maximum is 60.
    // After the maximum rises to 200 the position is still 60, and the next step reaches 65.
    bar.Stepit();
    EXPECT_EQ(bar.Position(), 60);
    bar.SetMaxValue(200);
    bar.Stepit();
    EXPECT_EQ(bar.Position(), 65);
    // A zero maximum would be the divisor of the fill length, and KLR_MulDiv answers -1 for that.
    // The bar must therefore treat this case on its own to report a length of 0 and the text "0%".
    bar.SetMaxValue(0);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.FilledLength(), 0);
    EXPECT_EQ(bar.PercentText(), "0%");
    bar.SetMaxValue(-5);
    bar.SetPosition(3);
    EXPECT_EQ(bar.PercentText(), "0%") << "a negative maximum shows an empty bar";
    // A layout can shrink a widget to nothing. The image is one pixel smaller than the control
    // each way, so a width of 0 leaves no valid image size, and drawing still must not throw.
    bar.resize(0, 16);
    EXPECT_EQ(bar.PercentText(), "0%");
    EXPECT_NO_THROW(bar.RenderBar());
    bar.resize(150, 16);
    bar.SetMaxValue(0);
    const QImage img = bar.RenderBar();
    EXPECT_EQ(img.pixelColor(5, 5), TGradProgress::ColorOf(bar.BackColor()));
    // Painting on screen goes through the same code
    bar.show();
    EXPECT_FALSE(bar.grab().isNull());
}

TEST_F(GradBar, BevelWidthMustFitTheControl) {
    TGradProgress bar;  // 150 x 16
    bar.SetBevelWidth(6);
    EXPECT_EQ(bar.BevelWidth(), 6) << "16 - 4 >= 12";
    bar.SetBevelWidth(7);
    EXPECT_EQ(bar.BevelWidth(), 6) << "16 - 4 < 14: refused";
    bar.SetBevelWidth(0);
    // One check covers both calls. Had 0 been accepted, the refusal of 11 would have left 0
    // behind, not 6. A refused width keeps the old value and is not cut down to the largest that
    // fits.
    bar.SetBevelWidth(11);
    EXPECT_EQ(bar.BevelWidth(), 6);
}

TEST_F(GradBar, VerticalBarGrowsUpwardAndRotatesTextWhenNarrow) {
    TGradProgress bar;
    bar.SetStyle(TGradProgress::gsVertical);
    bar.resize(16, 150);
    bar.SetPosition(50);
    bar.SetShowPercent(false);
    QImage img = bar.RenderBar();
    const QColor back = TGradProgress::ColorOf(bar.BackColor());
    EXPECT_EQ(img.pixelColor(5, 10), back) << "the top is empty";
    EXPECT_NE(img.pixelColor(5, img.height() - 2), back) << "the bottom is filled";
    // 50 of 100 on 150 rows: rows 75 and below in the gradient, the rows above it empty
    ASSERT_EQ(img.height(), 149);
    // The fill is measured from the bottom of the control: 150 - 75 = 75 is its first row, and it
    // goes on to row 148, the last of the image.
    for (int y = 1; y < 75; ++y) EXPECT_EQ(img.pixelColor(5, y), back) << "row " << y;
    for (int y = 75; y < img.height(); ++y) EXPECT_NE(img.pixelColor(5, y), back) << "row " << y;
    EXPECT_EQ(img.pixelColor(5, 75), QColor(128, 0, 127)) << "t = MulDiv(255, 75, 150) = 128 at the top of the fill";
    bar.SetShowPercent(true);
    // The bar is drawn again before each question about rotation, so the answer belongs to the
    // current size. At 16 pixels wide the text has to be turned; at 80 it fits across.
    bar.RenderBar();
    EXPECT_TRUE(bar.VerticalTextRotated());
    bar.resize(80, 150);
    bar.RenderBar();
    EXPECT_FALSE(bar.VerticalTextRotated()) << "a wide bar writes its text on one line";
}

TEST_F(GradBar, ReadOnlyCheckBoxAndRadioIgnoreTheUser) {
    TTVCheckBox box(QStringLiteral("Not null?"));
    box.show();
    EXPECT_FALSE(box.ReadOnly());
    // Read-only must stop both ways a user can toggle the box, the mouse and the space bar, yet
    // leave setChecked working, because code still has to show values in it.
    box.SetReadOnly(true);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_FALSE(box.isChecked());
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_FALSE(box.isChecked());
    box.setChecked(true);
    EXPECT_TRUE(box.isChecked()) << "set from code";
    box.SetReadOnly(false);
    QTest::mouseClick(&box, Qt::LeftButton);
    // The box was ticked from code, so an accepted click unticks it. False here shows that the
    // click got through again.
    EXPECT_FALSE(box.isChecked());

    QWidget group;
    // Qt makes radio buttons with the same parent exclusive. If the read-only b took the click, a
    // would lose its mark as well, so both are checked.
    auto* a = new TTVRadioButton(QStringLiteral("table"), &group);
    auto* b = new TTVRadioButton(QStringLiteral("view"), &group);
    a->setChecked(true);
    group.show();
    b->SetReadOnly(true);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    b->SetReadOnly(false);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(b->isChecked());
}

TEST(ResizeColumns, WidthTable) {
    // current, header, row, atEnd, W, grid width -> expected
    struct Case {
        // With a W of 12, a text's column width is the text plus one W: the heading gives 30 + 12
        // = 42 and the row 90 + 12 = 102. The min and max modes choose between these two, and
        // rsNone starts from the current width.
        TKLR_GridColumnResizeMode mode;
        int current, header, row;
        bool atEnd;
        int expected;
    } cases[] = {
        {rsNone, 64, 30, 90, false, 64},
        {rsToHeader, 64, 30, 90, false, 42},
        {rsToCurrentRowData, 64, 30, 90, false, 102},
        {rsMinHeaderOrRow, 64, 30, 90, false, 42},
        {rsMaxHeaderOrRow, 64, 30, 90, false, 102},
        {rsToCurrentRowData, 64, 30, 90, true, 42},  // end of data: the heading
        {rsMaxHeaderOrRow, 64, 30, 90, true, 42},
        {rsMinHeaderOrRow, 64, 30, 90, true, 42},
        {rsToCurrentRowData, 64, 30, 500, false, 300},  // three quarters of 400
        {rsNone, 900, 30, 90, false, 300},
        {rsToHeader, 64, 0, 0, false, 12},
        {rsNone, 3, 0, 0, false, 10},  // at least 10
    };
    // The limits come last and hold for rsNone too: 500 + 12 = 512 and a current width of 900 both
    // end at 300, while a current width of 3 is raised to 10.
    for (const Case& c : cases)
        EXPECT_EQ(KLR_ColumnWidth(c.mode, c.current, c.header, c.row, c.atEnd, 12, 400), c.expected)
            << "mode " << c.mode << " current " << c.current << " atEnd " << c.atEnd;
    EXPECT_EQ(KLR_ColumnWidth(rsToHeader, 64, 30, 0, false, 12, 401), 42);
    // Three quarters of 401 is 300.75, and the fraction is dropped.
    EXPECT_EQ(KLR_ColumnWidth(rsToCurrentRowData, 64, 30, 900, false, 12, 401), 300) << "rounded down";
}

TEST(ResizeColumns, GridColumnsFollowTheCurrentRow) {
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({"ID", "A long column heading"});
    model.setItem(0, 0, new QStandardItem("1234567890123"));
    model.setItem(0, 1, new QStandardItem("x"));
    model.setItem(1, 0, new QStandardItem("7"));
    model.setItem(1, 1, new QStandardItem("a text in the second row that is longer than its heading"));
    QTableView grid;
    // The grid is made wide so that the three-quarter limit does not cut the long texts below.
    grid.resize(800, 300);
    grid.setModel(&model);
    // Expected widths are measured in the grid's own font, not written as numbers, so the test
    // does not depend on the fonts installed.
    const QFontMetrics fm(grid.font());
    const int w = fm.horizontalAdvance('W');
    // A grid just filled has no current index: it stands on its first row, as an opened data set
    ResizeColumns(&grid, rsMaxHeaderOrRow);
    EXPECT_EQ(grid.columnWidth(0), fm.horizontalAdvance("1234567890123") + w);
    EXPECT_EQ(grid.columnWidth(1), fm.horizontalAdvance("A long column heading") + w);
    ResizeColumns(&grid, rsMinHeaderOrRow);
    // The heading is far longer than "x", so the minimum mode takes the cell. In a small font "x"
    // plus one W may fall below 10, hence the lower limit in the expected value.
    EXPECT_EQ(grid.columnWidth(1), qMax(10, fm.horizontalAdvance("x") + w));
    grid.setCurrentIndex(model.index(1, 0));
    ResizeColumns(&grid, rsMaxHeaderOrRow);
    // On the second row the cell "7" is narrower than its heading, so column 0 takes "ID", while
    // column 1 takes its long cell.
    EXPECT_EQ(grid.columnWidth(0), fm.horizontalAdvance("ID") + w);
    EXPECT_EQ(grid.columnWidth(1),
              fm.horizontalAdvance("a text in the second row that is longer than its heading") + w);

    // An empty result is at its end of data: the row modes take the headings
    QStandardItemModel empty(0, 2);
    empty.setHorizontalHeaderLabels({"ID", "A long column heading"});
    grid.setModel(&empty);
    ResizeColumns(&grid, rsToCurrentRowData);
    EXPECT_EQ(grid.columnWidth(0), fm.horizontalAdvance("ID") + w);
    EXPECT_EQ(grid.columnWidth(1), fm.horizontalAdvance("A long column heading") + w);
}

TEST(WidgetHelpers, CopyMenuCopiesItemsDeeply) {
    // This action belongs to no menu, whereas items made by source.addAction(text) are owned by
    // source. CopyMenu must tell them apart: owned items are duplicated, and this one is put into
    // the destination as it is.
    QAction shared(QStringLiteral("Shared"));
    QMenu source;
    int prepared = 0, opened = 0;
    // Programs often fill or enable menu items in aboutToShow, so CopyMenu has to raise it before
    // it reads the source, and just once.
    QObject::connect(&source, &QMenu::aboutToShow, [&] { ++prepared; });
    QAction* open = source.addAction(QStringLiteral("&Open"));
    open->setCheckable(true);
    open->setChecked(true);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    open->setData(17);
    QObject::connect(open, &QAction::triggered, [&] { ++opened; });
    source.addAction(&shared);
    QMenu* sub = source.addMenu(QStringLiteral("More"));
    QAction* hidden = sub->addAction(QStringLiteral("Hidden"));
    hidden->setVisible(false);

    QMenu dest;
    dest.addAction(QStringLiteral("Existing"));
    CopyMenu(&source, &dest, nullptr, true);
    EXPECT_EQ(prepared, 1);
    const QList<QAction*> items = dest.actions();
    // The five are the existing item, a separator, and then Open, Shared and the More submenu.
    ASSERT_EQ(items.size(), 5);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_NE(items[2], open);
    EXPECT_EQ(items[2]->text(), "&Open");
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_EQ(items[2]->shortcut(), open->shortcut());
    EXPECT_EQ(items[2]->data().toInt(), 17);
    items[2]->trigger();
    EXPECT_EQ(opened, 1) << "the copy runs the original's handler";
    EXPECT_EQ(items[3], &shared) << "an item bound to an action stays bound";
    QMenu* copiedSub = items[4]->menu<QMenu*>();
    ASSERT_NE(copiedSub, nullptr);
    EXPECT_NE(copiedSub, sub);
    ASSERT_EQ(copiedSub->actions().size(), 1);
    EXPECT_FALSE(HasVisibleSubmenuItems(items[4]));
    // The answer depends on the items inside the submenu: false while the single item is hidden,
    // true once it shows. An action without a submenu, such as open, gives false.
    hidden->setVisible(true);
    EXPECT_TRUE(HasVisibleSubmenuItems(sub->menuAction()));
    EXPECT_FALSE(HasVisibleSubmenuItems(open));
    // A null source adds nothing, not even the separator.
    CopyMenu(nullptr, &dest, nullptr, true);
    EXPECT_EQ(dest.actions().size(), 5);
}

TEST(WidgetHelpers, CallHelpFindsTheNearestContext) {
    QString file;
    // -1 stands for "the viewer was not called". It cannot be 0, because 0 is a real answer here.
    int context = -1;
    KLR_SetHelpViewer([&](const QString& f, int c) {
        file = f;
        context = c;
    });
    // An earlier test may have left the focus somewhere, and the first case needs none at all.
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    CallHelp(0);
    EXPECT_EQ(context, -1) << "no active control: no help at all";
    QWidget window;
    auto* panel = new QWidget(&window);
    auto* edit = new QComboBox(panel);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }));
    CallHelp(0);
    EXPECT_EQ(context, 0) << "no context anywhere: the help's first page";
    EXPECT_TRUE(file.endsWith("keldara.html"));
    // CallHelp(0) looks for a HelpContext property from the focused control up through its
    // parents. Neither edit nor panel has one yet, so the search reaches the window. Once panel
    // has 120, the search meets that first.
    window.setProperty("HelpContext", 7900);
    CallHelp(0);
    EXPECT_EQ(context, 7900) << "the window's context";
    panel->setProperty("HelpContext", 120);
    CallHelp(0);
    EXPECT_EQ(context, 120) << "the nearest parent's";
    // A context other than 0 is used as given, although panel still carries 120.
    CallHelp(55);
    EXPECT_EQ(context, 55);
    EXPECT_TRUE(file.endsWith("keldara.html"));
    CallHelp("/x/module.html", 3);
    EXPECT_EQ(file, "/x/module.html");
    // The viewer holds references to file and context, so it is removed before these locals go out
    // of scope.
    KLR_SetHelpViewer(nullptr);
}

TEST(WidgetHelpers, SetNodeImages) {
    QTreeWidget tree;
    auto* node = new QTreeWidgetItem(&tree);
    // True shows the expand mark even though the node has no children; false goes back to hiding
    // it while the node is childless.
    SetNodeImages(node, 42, true);
    EXPECT_EQ(node->data(0, KLR_ImageIndexRole).toInt(), 42);
    EXPECT_EQ(node->data(0, KLR_SelectedIndexRole).toInt(), 42);
    EXPECT_EQ(node->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    SetNodeImages(node, 3, false);
    EXPECT_EQ(node->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

namespace {

// A browse that answers from a script and can be held at its first call
class FakeBrowser : public IKLR_ServerBrowser {
public:
    // The state is shared by the test and the browsing thread, and the shared pointer keeps it
    // alive whichever finishes last. The flags are atomic because both sides use them while the
    // thread runs; the plain list is read only after the end handler has run.
    struct State {
        QStringList browsed;  // SetBrowseServer arguments
        std::atomic<bool> release{true};
        std::atomic<bool> entered{false};
    };
    explicit FakeBrowser(std::shared_ptr<State> s) : m_state(std::move(s)) {}
    bool BrowseConnect(const QString& in, QStringList& answers) override {
        // The flag is set before the wait, so a test can see that the thread is inside this call
        // while it is held. The loop has no time limit: a test that clears release must set it
        // again.
        m_state->entered = true;
        while (!m_state->release) QThread::msleep(2);
        // With no server set, the answer lists the servers; after SetBrowseServer it lists that
        // server's instances, so DBHOST yields DBHOST\ONE and DBHOST\TWO.
        if (m_current.isEmpty()) answers << "SERVER:Server={(local),DBHOST};UID:Login ID=?;PWD:Password=?";
        else answers << "SERVER:Server={" + m_current + "\\ONE," + m_current + "\\TWO};UID:Login ID=?";
        return true;
    }
    bool SetBrowseServer(const QString& server) override {
        m_current = server;
        m_state->browsed << server;
        return true;
    }
    void Disconnect() override {}

private:
    std::shared_ptr<State> m_state;
    QString m_current;
};

}  // namespace

TEST(ServerLists, BrowseAnswersAndTheLocalServer) {
    // The names are what stands between the braces, split at the commas. Text without braces gives
    // an empty list.
    EXPECT_EQ(KLR_ParseBrowseAnswer("SERVER:Server={a,b,c};UID:Login ID=?"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(KLR_ParseBrowseAnswer("SERVER:Server={one}"), QStringList({"one"}));
    EXPECT_TRUE(KLR_ParseBrowseAnswer("no braces").isEmpty());

    QComboBox combo;
    auto state = std::make_shared<FakeBrowser::State>();
    bool ended = false;
    TGetServerListBaseThread* t =
        GetServerNamesThread(4, &combo, true, [&] { ended = true; }, std::make_unique<FakeBrowser>(state));
    ASSERT_NE(t, nullptr);
    // Waiting this way keeps events running. The combo box is read straight afterwards, so the
    // names must already be in it when the end handler is called.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    // Both names pass through SetBrowseServer, yet no instance of (local) ends up in the combo
    // box, and neither does the bare name DBHOST.
    EXPECT_EQ(state->browsed, QStringList({"(local)", "DBHOST"}));
    QStringList names;
    for (int i = 0; i < combo.count(); ++i) names << combo.itemText(i);
    EXPECT_EQ(names, QStringList({"DBHOST\\ONE", "DBHOST\\TWO"})) << "only the other server is browsed";

    // A caller must check the result for null before it uses the thread.
    EXPECT_EQ(GetServerNamesThread(-1, &combo, false, [] {}), nullptr) << "no network enumeration here";
}

TEST(ServerLists, AClosedDialogNeverReceivesNames) {
    auto combo = std::make_unique<QComboBox>();
    auto state = std::make_shared<FakeBrowser::State>();
    state->release = false;
    bool ended = false;
    // A QPointer turns null when its object is deleted, which is how the test sees the thread
    // object go away.
    QPointer<TGetServerListBaseThread> t =
        GetServerNamesThread(4, combo.get(), true, [&] { ended = true; }, std::make_unique<FakeBrowser>(state));
    // The test waits until the thread is held in its browse, so that the dialog closes in the
    // middle of the work and not before it starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->entered.load(); }, 5000));
    t->ForceTerminate();  // the dialog closes
    combo.reset();
    state->release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.isNull(); }, 5000)) << "the thread frees itself";
    // An end call might still be queued, so events are processed once more before the check that
    // it never came.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended) << "no end handler after ForceTerminate";

    // Closed without ForceTerminate: the names are dropped because the combo box is gone
    auto combo2 = std::make_unique<QComboBox>();
    auto state2 = std::make_shared<FakeBrowser::State>();
    state2->release = false;
    bool ended2 = false;
    QPointer<TGetServerListBaseThread> t2 =
        GetServerNamesThread(4, combo2.get(), true, [&] { ended2 = true; }, std::make_unique<FakeBrowser>(state2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state2->entered.load(); }, 5000));
    combo2.reset();
    state2->release = true;
    // Here the end handler does run, unlike after ForceTerminate, even though the combo box was
    // deleted while the browse was held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended2; }, 5000));
}
