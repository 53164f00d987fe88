// The diagram canvas offscreen: gestures with mouse events on the widget, and what they paint,
// checked on the pixels of its Buffer.
#include <memory>

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include "WidgetFixture.h"
#include "uVisualDesignBox.h"

namespace {

// The base fixture supplies the prompter that some tests count reports on. Tests drive the canvas
// through the helpers below and read results from its state, its items or the painted buffer.
class DesignBox : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        box = std::make_unique<TVisualDesignBox>();
        box->show();
        // Adding an item selects it and so fires this too. Tests that count changes therefore zero
        // the counter after their setup.
        box->OnSelectionChanged = [this](TVisualDesignBox*) { ++selectionChanges; };
    }
    // The canvas goes before the base fixture is torn down. A test may already have emptied the
    // pointer, and resetting it again does nothing.
    void TearDown() override {
        box.reset();
        WidgetTest::TearDown();
    }

    // As in Qt's own events, button is the one that changed and buttons the set held after the
    // event, so a release of the sole button passes NoButton there. sendEvent delivers
    // synchronously, which lets a test check the state on the next line.
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent e(type, QPointF(p), QPointF(box->mapToGlobal(p)), button, buttons, mods);
        QApplication::sendEvent(box.get(), &e);
    }
    void Press(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
    }
    // With down false this is a hover, which drives cursors, hints and a link in progress instead
    // of a drag.
    void Move(QPoint p, bool down = true) {
        Send(QEvent::MouseMove, p, Qt::NoButton, down ? Qt::LeftButton : Qt::NoButton);
    }
    void Release(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
    }
    // The offset is multiplied before it is divided, so the last step lands exactly on the release
    // point. From (0, 0) to (200, 100) in 4 steps the moves go to (50, 25), (100, 50), (150, 75)
    // and (200, 100).
    void Drag(QPoint from, QPoint to, int steps = 4) {
        Press(from);
        for (int i = 1; i <= steps; ++i) Move(from + (to - from) * i / steps);
        Release(to);
    }

    // The rectangle is set before the item is added, because adding snaps it to the grid. Most
    // callers use multiples of 10, which the default grid leaves alone. The new shape ends up
    // selected and topmost. The canvas owns it, so the pointer is dead after Clear or once the
    // canvas is gone.
    TShapeVisualDesignItem* AddShape(const TDesignRect& r) {
        auto* s = static_cast<TShapeVisualDesignItem*>(box->NewItemAt(stRectangle, r.Left, r.Top));
        s->SetClientRect(r);
        box->AddItem(s);
        return s;
    }
    // The mask drops the alpha byte so that the result compares with plain RGB constants. This
    // reads the last painted state: after a change made from code, call BufferedPaint first.
    QRgb Pixel(int x, int y) const { return box->Buffer().pixel(x, y) & 0xFFFFFF; }
    // QRect's right and bottom are the last pixels inside it, hence the <= in both loops.
    // QRect(100, 100, 40, 1) covers x from 100 to 139 on row 100 alone.
    int CountPixels(const QRect& r, QRgb color) const {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += Pixel(x, y) == color;
        return n;
    }

    std::unique_ptr<TVisualDesignBox> box;
    int selectionChanges = 0;
};

// No alpha byte here, to match what Pixel returns.
constexpr QRgb kWhite = 0xFFFFFF, kBlack = 0x000000, kGray = 0x808080, kRed = 0xFF0000;

}  // namespace

// Other tests lean on these defaults: their coordinates fit in 400 by 400, and they count on the
// 10 pixel snap and live drawing unless they set Options themselves.
TEST_F(DesignBox, CreationValues) {
    EXPECT_EQ(box->size(), QSize(400, 400));
    EXPECT_EQ(box->Color(), 0xFFFFFFu);
    EXPECT_EQ(box->GridXSize, 10);
    EXPECT_TRUE(box->OptionEnabled(vdoSnapToGrid));
    EXPECT_TRUE(box->OptionEnabled(vdoFullDraw));
    EXPECT_EQ(box->ZoomFactor(), 100);
    EXPECT_EQ(box->State(), bsNeutral);
    EXPECT_FALSE(box->ScrollTimerActive());
}

TEST_F(DesignBox, AddItemSnapsToThePlanViewsFourPixelGridAndFiresAddedBeforeTheItemIsListed) {
    box->GridXSize = box->GridYSize = 4;
    std::vector<std::string> order;
    box->OnItemAdded = [&](TVisualDesignBox* b, TCustomVisualDesignItem* item) {
        // The handler looks at the list while the event runs, so inserting the item before firing
        // would record "added-listed" and fail the order check below.
        order.push_back(b->Items().contains(item) ? "added-listed" : "added");
    };
    // This replaces the fixture's counter, so selectionChanges stands still from here on.
    box->OnSelectionChanged = [&](TVisualDesignBox* b) { order.push_back(b->Selection().size() == 1 ? "selected" : "?"); };
    auto* pic = TCustomVisualDesignItem::Create<TSGraphicVisualDesignItem>(box.get(), 10, 10);
    pic->SetClientRect({10, 10, 42, 42});
    box->AddItem(pic);
    // 10 / 4 = 2.5 is a tie and goes down to 2, giving 8, while 150 / 4 = 37.5 below goes up to
    // 38, giving 152. Ties go to the even multiple; rounding halves up would give 12 here.
    EXPECT_EQ(pic->ClientRect, (TDesignRect{8, 8, 40, 40}));
    auto* join = TCustomVisualDesignItem::Create<TSGraphicVisualDesignItem>(box.get(), 150, 150);
    join->SetClientRect({150, 150, 182, 182});
    box->AddItem(join);
    EXPECT_EQ(join->ClientRect, (TDesignRect{152, 152, 184, 184}));
    EXPECT_EQ(order, (std::vector<std::string>{"added", "selected", "added", "selected"}));
    EXPECT_EQ(box->Items().first(), join);  // the newest is topmost
}

TEST_F(DesignBox, AClickOnEmptySpaceEmptiesTheSelectionAndLeavesNeutral) {
    AddShape({10, 10, 110, 60});
    selectionChanges = 0;
    Press({300, 300});
    EXPECT_TRUE(box->Selection().isEmpty());
    EXPECT_GE(selectionChanges, 1);
    Release({300, 300});
    EXPECT_EQ(box->State(), bsNeutral);
}

TEST_F(DesignBox, AShiftClickOnEmptySpaceKeepsTheSelectionAndTheReleaseFollowsItsCount) {
    auto* a = AddShape({10, 10, 110, 60});
    Press({50, 30});
    Release({50, 30});
    ASSERT_EQ(box->State(), bsItemSelected);
    Press({300, 300}, Qt::ShiftModifier);
    EXPECT_EQ(box->Selection(), QList<TCustomVisualDesignItem*>{a});
    // The press sets this state although one item is selected. The release then works it out again
    // from the selection count.
    EXPECT_EQ(box->State(), bsMultipleItemsSelected);
    Release({300, 300}, Qt::ShiftModifier);
    EXPECT_EQ(box->State(), bsItemSelected);
}

TEST_F(DesignBox, ARubberBandSelectsOnlyWhenItMovesMoreThanFivePixelsBothWays) {
    auto* a = AddShape({10, 10, 60, 60});
    auto* b = AddShape({100, 10, 150, 60});
    // AddShape left b selected, so the selection is emptied first and what follows can come from
    // the band alone.
    box->ChangeSelectedItem(nullptr);
    Drag({200, 200}, {205, 120});  // 5 pixels across: nothing
    EXPECT_TRUE(box->Selection().isEmpty());
    EXPECT_EQ(box->State(), bsNeutral);
    Drag({0, 0}, {200, 100});
    EXPECT_EQ(box->Selection().size(), 2);
    EXPECT_TRUE(box->ItemIsSelected(a) && box->ItemIsSelected(b));
    EXPECT_EQ(box->State(), bsMultipleItemsSelected);
}

TEST_F(DesignBox, ResizingStopsAtThirtyPixelsWideAndTwentyHigh) {
    // Leaving out vdoSnapToGrid keeps the grid from rounding the sizes under test.
    box->Options = VDO(vdoFullDraw);
    auto* s = AddShape({100, 100, 200, 200});
    Press({150, 150});
    Release({150, 150});
    ASSERT_EQ(box->State(), bsItemSelected);
    // The grip comes from the item itself, and two pixels in from its corner is inside the mark. A
    // press there resizes, where one on the body would grab the whole shape.
    const TDesignRect left = s->GetGrabRect(gpLeftMiddle);
    const QPoint grip(left.Left + 2, left.Top + 2);
    Press(grip);
    EXPECT_EQ(box->State(), bsItemResizing);
    EXPECT_EQ(box->ResizeType(), TResizeType::rsSizeLeft);
    Move(grip + QPoint(60, 0));
    Move(grip + QPoint(90, 0));
    Move(grip + QPoint(120, 0));
    Release(grip + QPoint(120, 0));
    // The right edge stays at 200. The first move puts the left edge at 100 + 60 = 160; the second
    // would leave a width of 10, so the edge stops at 200 - 30 = 170 and the third changes
    // nothing.
    EXPECT_EQ(s->ClientRect, (TDesignRect{170, 100, 200, 200}));
    EXPECT_EQ(box->State(), bsItemSelected);
    // Asked for again because the narrower shape has moved its top middle mark, from about x = 150
    // to x = 185.
    const TDesignRect top = s->GetGrabRect(gpTopMiddle);
    const QPoint tgrip(top.Left + 2, top.Top + 2);
    Press(tgrip);
    EXPECT_EQ(box->ResizeType(), TResizeType::rsSizeTop);
    Move(tgrip + QPoint(0, 50));
    Move(tgrip + QPoint(0, 200));
    Release(tgrip + QPoint(0, 200));
    // A move of 200 would take the top edge to 300, past the bottom at 200. It stops at 200 - 20 =
    // 180 and the shape does not flip over.
    EXPECT_EQ(s->ClientRect, (TDesignRect{170, 180, 200, 200}));
}

TEST_F(DesignBox, APaintHandlerThatKeepsTheDefaultOffHidesTheItemButNotItsMarks) {
    auto* s = AddShape({100, 100, 200, 200});
    box->BufferedPaint();
    EXPECT_NE(Pixel(150, 150), kWhite);  // filled in 0xFFCACA
    EXPECT_EQ(Pixel(98, 98), kBlack);    // a grab mark outside the corner
    // The flag arrives as false, so a handler that ignores it suppresses the default drawing. One
    // that just wants to look on must set it to true.
    box->OnPaintItem = [](TVisualDesignBox*, TCustomVisualDesignItem*, bool&) {};
    box->BufferedPaint();
    EXPECT_EQ(Pixel(150, 150), kWhite);
    EXPECT_EQ(Pixel(98, 98), kBlack);
    box->OnPaintItem = [](TVisualDesignBox*, TCustomVisualDesignItem*, bool& def) { def = true; };
    box->BufferedPaint();
    EXPECT_NE(Pixel(150, 150), kWhite);
    (void)s;
}

TEST_F(DesignBox, SelectionMarksAreBlackForOneAndGrayCornersForSeveral) {
    auto* a = AddShape({100, 100, 200, 200});
    auto* b = AddShape({250, 100, 350, 200});
    box->ChangeSelectedItem(a);
    box->BufferedPaint();
    EXPECT_EQ(Pixel(99, 99), kBlack);
    EXPECT_EQ(Pixel(150, 99), kBlack);  // top middle
    // Toggling adds b to the selection and keeps a, whereas ChangeSelectedItem would replace a.
    box->ToggleSelectedItem(b);
    box->BufferedPaint();
    EXPECT_EQ(Pixel(99, 99), kGray);
    // The top middle of b is at x = 300, so a middle mark would cover this pixel.
    EXPECT_EQ(Pixel(299, 99), kWhite);  // no middle marks with several
    EXPECT_EQ(Pixel(349, 201), kGray);
}

TEST_F(DesignBox, ClearFiresNoSelectionChange) {
    AddShape({10, 10, 60, 60});
    selectionChanges = 0;
    // Code that keeps its own view of the selection gets no event here and has to refresh itself
    // after a clear.
    box->Clear();
    EXPECT_EQ(selectionChanges, 0);
    EXPECT_TRUE(box->Items().isEmpty());
    EXPECT_TRUE(box->Selection().isEmpty());
}

TEST_F(DesignBox, SelectingALinkedLineDoesNotBringItToTheFrontButToggling) {
    auto* line = static_cast<TLinkedLineVisualDesignItem*>(box->NewItemAt(stLine, 0, 0));
    line->SetClientRect({0, 200, 300, 200});
    box->AddItem(line);
    auto* s = AddShape({10, 10, 60, 60});
    ASSERT_EQ(box->Items().first(), s);
    box->ChangeSelectedItem(line);
    EXPECT_EQ(box->Items().first(), s);
    // The line is already selected, so this toggle takes it out and the next one puts it back. The
    // order is checked after both.
    box->ToggleSelectedItem(line);
    box->ToggleSelectedItem(line);
    EXPECT_EQ(box->Items().first(), line);
}

TEST_F(DesignBox, TheZoomFactorChangesNeitherDrawingNorHitTests) {
    auto* s = AddShape({100, 100, 200, 200});
    box->BufferedPaint();
    // A separate copy, so that the second paint cannot change the picture it is compared with.
    const QImage before = box->Buffer().copy();
    box->SetZoomFactor(200);
    EXPECT_EQ(box->ZoomFactor(), 200);
    box->BufferedPaint();
    EXPECT_EQ(box->Buffer(), before);
    // If the factor counted, the shape would cover 200 to 400 at 200 %: this point would miss it
    // and (250, 250) would hit it.
    EXPECT_EQ(box->GetItemAt(150, 150), s);
    EXPECT_EQ(box->GetItemAt(250, 250), nullptr);
}

TEST_F(DesignBox, StaticPicturesShowAFocusRectangleArrowLinesNoHint) {
    auto* pic = TCustomVisualDesignItem::Create<TSGraphicVisualDesignItem>(box.get(), 100, 100);
    pic->SetClientRect({100, 100, 140, 140});
    pic->Picture = QImage(40, 40, QImage::Format_RGB32);
    // The picture must be white for the focus rectangle, which combines with the pixels under it,
    // to come out gray.
    pic->Picture.fill(Qt::white);
    pic->GetHintText()->append(QStringLiteral("/HTable"));
    box->AddItem(pic);
    auto* arrow = TCustomVisualDesignItem::Create<TSArrowLineVisualDesignItem>(box.get(), 200, 100);
    arrow->SetClientRect({200, 100, 260, 110});
    arrow->EndArrow = true;
    box->AddItem(arrow);
    box->ChangeSelectedItem(pic);
    box->BufferedPaint();
    // The dotted not-xor focus rectangle: gray on white along the edge
    EXPECT_GT(CountPixels(QRect(100, 100, 40, 1), kGray), 10);

    TVisualHintInfo info;
    // Starting at false proves that the first call sets the flag to true. It is still true at the
    // second call, which proves that a refusal is written as well.
    bool canShow = false;
    // ShowBoxHint takes no position: it goes by where the mouse last was, so a hover has to come
    // first.
    Move({120, 120}, false);
    box->ShowBoxHint(info, canShow);
    EXPECT_TRUE(canShow);
    // The "/H" prefix stays in the text here; the hint window is what strips it when painting.
    EXPECT_EQ(info.HintStr, "/HTable");
    EXPECT_EQ(info.ReshowTimeout, 1000);
    EXPECT_EQ(info.HintPos, box->mapToGlobal(QPoint(120, 140)));
    Move({230, 104}, false);
    box->ShowBoxHint(info, canShow);
    EXPECT_FALSE(canShow);
}

TEST_F(DesignBox, AHorizontalArrowWithOnlyItsEndArrowHasItsHeadAtTheLeftPointingLeft) {
    auto* arrow = TCustomVisualDesignItem::Create<TSArrowLineVisualDesignItem>(box.get(), 100, 100);
    arrow->SetClientRect({100, 100, 200, 110});
    arrow->EndArrow = true;
    box->AddItem(arrow);
    // Selection marks are black and lie just outside the corners, so they would spoil the white
    // pixel checked left of the tip.
    box->ChangeSelectedItem(nullptr);
    box->BufferedPaint();
    EXPECT_EQ(Pixel(150, 100), kBlack);  // the line along the top edge
    EXPECT_EQ(Pixel(106, 101), kBlack);  // inside the head, right of its tip
    EXPECT_EQ(Pixel(106, 99), kBlack);
    EXPECT_EQ(Pixel(194, 102), kWhite);  // no head at the right
    EXPECT_EQ(Pixel(96, 100), kWhite);   // nothing left of the tip
}

TEST_F(DesignBox, APictureWithoutAGraphicShowsItsOutlineAndNoGraphic) {
    auto* pic = TCustomVisualDesignItem::Create<TSGraphicVisualDesignItem>(box.get(), 100, 100);
    pic->SetClientRect({100, 100, 220, 140});
    pic->Caption = QStringLiteral("never drawn");
    box->AddItem(pic);
    box->ChangeSelectedItem(nullptr);
    box->BufferedPaint();
    EXPECT_EQ(Pixel(100, 120), kBlack);
    // The right bound is exclusive: a rectangle from 100 to 220 has its last column at 219.
    EXPECT_EQ(Pixel(219, 120), kBlack);
    EXPECT_GT(CountPixels(QRect(110, 110, 100, 20), kBlack) + CountPixels(QRect(110, 110, 100, 20), 0x000000), 5);
    EXPECT_EQ(CountPixels(QRect(84, 142, 150, 12), kBlack), 0);  // no caption after "[no graphic]"
}

TEST_F(DesignBox, ALineFromNewItemAtHasNoRedCirclesAndAllItsPointsMove) {
    auto* line = static_cast<TLinkedLineVisualDesignItem*>(box->NewItemAt(stLine, 0, 0));
    line->SetClientRect({50, 50, 350, 50});
    box->AddItem(line);
    box->BufferedPaint();
    EXPECT_EQ(CountPixels(box->Buffer().rect(), kRed), 0);
    // A copy, taken before the drag, to measure the move of every point against.
    const TPointArray before = line->Points;
    Press({200, 50});
    ASSERT_EQ(box->State(), bsItemGrabbed);
    // The offset of (10, 20) is a multiple of the grid, so snapping, which is on here, leaves it
    // whole.
    Move({210, 70});
    Release({210, 70});
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(line->Points[i], before[i] + QPoint(10, 20)) << i;
}

TEST_F(DesignBox, DraggingAnInnerPointNearItsRunAndReleasingStraightensIt) {
    // Without snapping an offset of 8 stays 8; the 10 pixel grid could not show so small a
    // deviation.
    box->Options = VDO(vdoFullDraw);
    auto* line = static_cast<TLinkedLineVisualDesignItem*>(box->NewItemAt(stLine, 0, 0));
    line->SetClientRect({40, 100, 340, 100});
    box->AddItem(line);
    Press({100, 100});
    Release({100, 100});
    ASSERT_EQ(box->State(), bsItemSelected);
    const QPoint p3 = line->Points[3];
    // On a selected line, a press on one of its points drags that point. This is why the line is
    // clicked first: a press elsewhere on it would grab the whole line.
    Press(p3);
    ASSERT_EQ(box->State(), bsItemResizing);
    EXPECT_EQ(box->ResizeType(), TResizeType::rsMove);
    Move(p3 + QPoint(0, 8));
    EXPECT_EQ(line->Points[3], p3 + QPoint(0, 8));
    Release(p3 + QPoint(0, 8));
    // While the button is down the point follows the mouse to y = 108. The release finds it close
    // to the straight run and puts it back at y = 100, with its grab state as if never touched.
    EXPECT_EQ(line->Points[3], p3);
    EXPECT_EQ(line->GrabStates[3], gsInitial);
}

TEST_F(DesignBox, ALinkDrawnFromALowerRightShapeToAnUpperLeftOneStartsInTheSource) {
    auto* target = AddShape({20, 20, 120, 120});
    auto* source = AddShape({220, 220, 320, 320});
    Move({270, 270}, false);
    box->StartLinkNewLine(source);
    EXPECT_EQ(box->State(), bsLinkingLine);
    // A link follows the mouse with no button held, and a press on the target finishes it.
    Move({150, 150}, false);
    box->BufferedPaint();
    EXPECT_GT(CountPixels(QRect(150, 150, 70, 70), kWhite), 0);
    Press({70, 70});
    // The link is complete at the press, before the release arrives.
    EXPECT_EQ(box->State(), bsNeutral);
    EXPECT_EQ(box->LinkSource(), nullptr);
    Release({70, 70});
    ASSERT_EQ(box->Items().size(), 3);
    TLinkedLineVisualDesignItem* line = nullptr;
    for (auto* i : box->Items())
        if (auto* l = dynamic_cast<TLinkedLineVisualDesignItem*>(i)) line = l;
    ASSERT_TRUE(line);
    EXPECT_EQ(line->AttachedToStart, source);
    EXPECT_EQ(line->AttachedToEnd, target);
    // The line runs from larger to smaller coordinates, so code that sorted its corners would swap
    // the ends and put the start in the target.
    EXPECT_TRUE(source->ClientRect.Contains(line->Points.front()));
    EXPECT_TRUE(target->ClientRect.Contains(line->Points.back()));
    box->BufferedPaint();
    EXPECT_GT(CountPixels(QRect(200, 200, 40, 40), kRed), 0);  // the circle on the source's border

    // Moving the source drags the start, not the end
    const QPoint end = line->Points.back();
    // With nothing selected, the press below starts a plain drag of the source.
    box->ChangeSelectedItem(nullptr);
    // The four steps move 10 pixels at a time, so snapping loses nothing and the left edge goes
    // from 220 to 260.
    Drag({300, 300}, {340, 300});
    EXPECT_EQ(source->ClientRect.Left, 260);
    EXPECT_TRUE(source->ClientRect.Contains(line->Points.front()));
    EXPECT_EQ(line->Points.back(), end);
}

TEST_F(DesignBox, AnAttachedLineFollowsItsShapeLiveAndInALongOutlineDrag) {
    auto* a = AddShape({20, 20, 120, 120});
    auto* b = AddShape({250, 20, 350, 120});
    auto* line = TCustomVisualDesignItem::Create<TLinkedLineVisualDesignItem>(box.get(), 70, 70);
    line->SetAttachedToStart(a);
    line->SetAttachedToEnd(b);
    // The ends are given as the centres of the two shapes, (70, 70) and (300, 70).
    line->SetClientRect({70, 70, 300, 70});
    box->AddItem(line);
    box->ChangeSelectedItem(nullptr);
    // The press is at y = 100, inside the shape but clear of the line, which lies on top at y =
    // 70.
    Drag({70, 100}, {70, 200});  // live
    EXPECT_EQ(a->ClientRect, (TDesignRect{20, 120, 120, 220}));
    EXPECT_TRUE(a->ClientRect.Contains(line->Points.front()));
    EXPECT_EQ(line->Points.back(), QPoint(300, 70));

    box->Options = VDO(vdoSnapToGrid);  // an outline drag, longer than the shape
    box->ChangeSelectedItem(nullptr);
    Drag({300, 100}, {300, 300}, 2);
    EXPECT_EQ(b->ClientRect, (TDesignRect{250, 220, 350, 320}));
    EXPECT_TRUE(b->ClientRect.Contains(line->Points.back()));
    // The attached end takes the shape's whole offset: 70 + 200 = 270.
    EXPECT_EQ(line->Points.back(), QPoint(300, 270));

    // The line outlives its shape. It must drop the pointer and reset the arrow point to (-1, -1),
    // or the paint below would work from a removed item.
    box->RemoveItem(a);
    EXPECT_EQ(line->AttachedToStart, nullptr);
    EXPECT_EQ(line->StartArrowPoint, QPoint(-1, -1));
    box->BufferedPaint();
}

TEST_F(DesignBox, ALineWithOneEndAttachedMovesEachEndOnceWithItsShape) {
    for (bool endAttached : {true, false}) {
        // Starts each round from an empty canvas, so pointers from the round before are dead.
        box->Clear();
        auto* s = AddShape({20, 20, 120, 120});
        auto* line = TCustomVisualDesignItem::Create<TLinkedLineVisualDesignItem>(box.get(), 0, 0);
        if (endAttached) {
            line->SetAttachedToEnd(s);
            line->SetClientRect({300, 300, 70, 70});
        } else {
            line->SetAttachedToStart(s);
            line->SetClientRect({70, 70, 300, 300});
        }
        box->AddItem(line);
        const QPoint first = line->Points.front(), last = line->Points.back();
        box->Options = VDO(vdoFullDraw);
        Press({50, 50});
        Release({50, 50});
        // Halfway between (70, 70) and (300, 300), so well away from both ends and outside the
        // shape.
        Press({185, 185}, Qt::ShiftModifier);  // on the line
        Release({185, 185}, Qt::ShiftModifier);
        ASSERT_EQ(box->Selection().size(), 2);
        ASSERT_TRUE(line->GetCanMove());
        Press({50, 50});
        ASSERT_EQ(box->State(), bsItemGrabbed);
        Move({60, 70});
        Release({60, 70});
        // Both items are selected, so the attached end could be moved twice, with the line and
        // again by its shape. That would show as (20, 40) in place of (10, 20).
        EXPECT_EQ(line->Points.front(), first + QPoint(10, 20)) << endAttached;
        EXPECT_EQ(line->Points.back(), last + QPoint(10, 20)) << endAttached;
    }
}

TEST_F(DesignBox, HintLinesArePlainTextWithHeadingsAndBoldLines) {
    TItemHintWindow hint;
    const QStringList lines{QStringLiteral("/HTABLE <b>Ærø</b>"), QStringLiteral("Access type: Natural"), QString(),
                            QStringLiteral("/BDescription:"), QStringLiteral("/b<i>x</i> & ü")};
    hint.SetHint(lines.join('\n'), &lines);
    QImage img(hint.size(), QImage::Format_RGB32);
    QPainter p(&img);
    // Painting fills the list that PaintedLines returns, so it has to run before the checks.
    hint.PaintTo(p, QRect(QPoint(0, 0), hint.size()));
    p.end();
    const auto& painted = hint.PaintedLines();
    // The empty line in the middle counts as a painted line too.
    ASSERT_EQ(painted.size(), 5);
    EXPECT_EQ(painted[0].Text, "TABLE <b>Ærø</b>");
    EXPECT_TRUE(painted[0].Bold);
    EXPECT_TRUE(painted[0].Centred);
    EXPECT_FALSE(painted[1].Bold);
    EXPECT_EQ(painted[3].Text, "Description:");
    EXPECT_TRUE(painted[3].Bold);
    EXPECT_EQ(painted[4].Text, "<i>x</i> & ü");  // the lower-case prefix is drawn bold too
    EXPECT_TRUE(painted[4].Bold);
    // The width is the widest whole line, as plain text, capped at 300, plus the margins
    QFont bold = hint.font();
    bold.setBold(true);
    const int widest = QFontMetrics(bold).horizontalAdvance(lines[0]);
    const QRect r = TItemHintWindow::CalcHintRect(1000, QString(), &lines, hint.font());
    EXPECT_EQ(r.width(), std::min(widest, 300) + 14 + 8);
    // Room for the tags shows that they are drawn as characters and not read as markup.
    EXPECT_GT(painted[0].Rect.width(), QFontMetrics(bold).horizontalAdvance("TABLE Ærø"));
}

TEST_F(DesignBox, TheCanvasShowsItemHintsFromItsOwnToolTipEvent) {
    auto* pic = TCustomVisualDesignItem::Create<TSGraphicVisualDesignItem>(box.get(), 100, 100);
    pic->SetClientRect({100, 100, 140, 140});
    pic->GetHintText()->append({QStringLiteral("/HJoin"), QStringLiteral("<b>not bold</b>")});
    box->AddItem(pic);
    // No hover is sent first: the position comes from the event itself.
    QHelpEvent e(QEvent::ToolTip, QPoint(120, 120), box->mapToGlobal(QPoint(120, 120)));
    QApplication::sendEvent(box.get(), &e);
    ASSERT_TRUE(box->HintWindow());
    EXPECT_TRUE(box->HintWindow()->isVisible());
    EXPECT_EQ(box->HintWindow()->pos(), box->mapToGlobal(QPoint(120, 140)));
    QHelpEvent away(QEvent::ToolTip, QPoint(300, 300), box->mapToGlobal(QPoint(300, 300)));
    QApplication::sendEvent(box.get(), &away);
    EXPECT_FALSE(box->HintWindow()->isVisible());
}

TEST_F(DesignBox, AMoveWhileLinkingWithoutASourceReportsOnceAndKeepsTheState) {
    box->StartLinkNewLine(nullptr);
    Move({50, 50}, false);
    EXPECT_EQ(prompter.Count(), 1);
    EXPECT_EQ(box->State(), bsLinkingLine);
    Press({50, 50});  // a press ends it
    // The state is bsItemSelected although no item exists, so it says nothing here about the
    // selection.
    EXPECT_EQ(box->State(), bsItemSelected);
    Release({50, 50});
}

TEST_F(DesignBox, AnUnsupportedShapeTypeIsReportedAndTheCanvasGoesOn) {
    auto* s = AddShape({10, 10, 60, 60});
    // A line type on a shape item cannot be drawn, so painting reports it. The error does not
    // stick: a supported type below draws again.
    s->ShapeType = stLine;
    Press({300, 300});
    Release({300, 300});
    EXPECT_EQ(prompter.Count(), 2);  // the press and the release each paint once
    EXPECT_EQ(box->State(), bsNeutral);
    ASSERT_FALSE(prompter.Requests().empty());
    s->ShapeType = stRoundRect;
    box->BufferedPaint();
    EXPECT_NE(Pixel(35, 35), kWhite);
}

TEST_F(DesignBox, RemovingOrClearingTheLinkSourceWhileLinkingEndsTheLink) {
    for (bool clear : {false, true}) {
        auto* s = AddShape({20, 20, 120, 120});
        auto* other = AddShape({220, 20, 320, 120});
        Move({70, 70}, false);
        box->StartLinkNewLine(s);
        if (clear) box->Clear();
        else box->RemoveItem(s);
        EXPECT_EQ(box->LinkSource(), nullptr);
        EXPECT_NE(box->State(), bsLinkingLine);
        if (!clear) {
            Press({270, 70});
            Release({270, 70});
            // Had the link survived, the press on the second shape would have finished it and
            // added a line.
            EXPECT_EQ(box->Items(), QList<TCustomVisualDesignItem*>{other});
        } else {
            Press({270, 70});
            Release({270, 70});
            EXPECT_TRUE(box->Items().isEmpty());
        }
        box->Clear();
    }
}

TEST_F(DesignBox, LinesAndShapesGoInAnyOrder) {
    auto link = [&](TShapeVisualDesignItem* a, TShapeVisualDesignItem* b) {
        auto* l = TCustomVisualDesignItem::Create<TLinkedLineVisualDesignItem>(box.get(), 0, 0);
        // Attaching registers the line with its shape, so removing either has to undo the tie on
        // the other side.
        l->SetAttachedToStart(a);
        l->SetAttachedToEnd(b);
        l->SetClientRect({CenterOfRect(a->ClientRect).x(), CenterOfRect(a->ClientRect).y(),
                          CenterOfRect(b->ClientRect).x(), CenterOfRect(b->ClientRect).y()});
        box->AddItem(l);
        return l;
    };
    auto* a = AddShape({20, 20, 120, 120});
    auto* b = AddShape({220, 220, 320, 320});
    link(a, b);
    link(b, a);
    box->Clear();  // lines linking both ways
    // The earlier shapes were freed by Clear, so both pointers are set anew before they are used.
    a = AddShape({20, 20, 120, 120});
    b = AddShape({220, 220, 320, 320});
    auto* l1 = link(a, b);
    box->RemoveItem(a);  // the shape before its line
    EXPECT_EQ(l1->AttachedToStart, nullptr);
    box->RemoveItem(l1);  // the line before its shape
    EXPECT_TRUE(b->Listeners.empty());
    // Both ends on the same shape give a line of no length, which still has to paint and be
    // destroyed.
    link(b, b);
    box->BufferedPaint();
    box.reset();  // destroying the canvas frees the rest
}

TEST_F(DesignBox, AutoScrollStartsNearTheScrollBoxEdgesWhileDragging) {
    QScrollArea area;
    area.resize(200, 200);
    box->setParent(nullptr);
    // The scroll area takes ownership of its widget, so the fixture has to let go of it.
    area.setWidget(box.release());
    auto* canvas = static_cast<TVisualDesignBox*>(area.widget());
    // Larger than the 200 pixel viewport, so that there is something to scroll.
    canvas->resize(800, 800);
    area.show();
    QApplication::setActiveWindow(&area);
    canvas->setFocus();
    ASSERT_TRUE(canvas->hasFocus());
    // The helpers reach the canvas through box, which now makes two owners. The pointer must be
    // released before the area is destroyed, or the canvas is deleted twice. The assertion that
    // can leave the test early stands before this line for that reason.
    box.reset(canvas);  // owned by the area from here; released again below
    QLabel label;
    canvas->MouseLabel = &label;
    Press({100, 100});
    Move({100, 100});
    EXPECT_FALSE(canvas->ScrollTimerActive());
    EXPECT_EQ(label.text(), "x: 100 - y: 100");
    Move({100, 170});
    EXPECT_TRUE(canvas->ScrollTimerActive());
    // Called directly, so the test need not wait for the timer. One tick scrolls by 10 pixels.
    canvas->ScrollTimerEvent();
    EXPECT_EQ(area.verticalScrollBar()->value(), 10);
    Release({100, 170});
    EXPECT_TRUE(canvas->ScrollTimerActive());  // a release leaves it until the next move
    Move({100, 100}, false);
    EXPECT_FALSE(canvas->ScrollTimerActive());
    (void)box.release();
}

TEST_F(DesignBox, MenusDoubleClicksAndCursorsComeFromTheItemUnderTheMouse) {
    auto* s = AddShape({100, 100, 200, 200});
    // AddShape selected the shape, so its marks are there to be hit: this is the corner one, and
    // (150, 99) is the top middle.
    Move({99, 99}, false);
    EXPECT_EQ(box->cursor().shape(), Qt::SizeFDiagCursor);
    Move({150, 99}, false);
    EXPECT_EQ(box->cursor().shape(), Qt::SizeVerCursor);
    Move({300, 300}, false);
    EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);
    box->StartLinkNewLine(s);
    // While linking, the cursor tells whether there is an item under the mouse to link to.
    Move({150, 150}, false);
    EXPECT_EQ(box->cursor().shape(), Qt::DragMoveCursor);
    Move({300, 300}, false);
    EXPECT_EQ(box->cursor().shape(), Qt::ForbiddenCursor);
    Press({300, 300});  // cancels the link
    Release({300, 300});
    EXPECT_EQ(box->LinkSource(), nullptr);
    EXPECT_EQ(box->Items().size(), 1);

    QMenu own, shapeMenu;
    box->PopupMenu = &own;
    TCustomVisualDesignItem* asked = nullptr;
    // The menu comes by reference, so assigning it replaces the one that will be shown.
    box->OnGetShapeContextMenu = [&](TVisualDesignBox*, TCustomVisualDesignItem* item, QMenu*& menu) {
        asked = item;
        menu = &shapeMenu;
    };
    // The menu key or a right click over a shape: the handler may replace the canvas's own menu
    QContextMenuEvent over(QContextMenuEvent::Mouse, QPoint(150, 150), box->mapToGlobal(QPoint(150, 150)));
    QApplication::sendEvent(box.get(), &over);
    EXPECT_EQ(asked, s);
    EXPECT_TRUE(shapeMenu.isVisible());
    EXPECT_FALSE(own.isVisible());
    shapeMenu.hide();
    // Cleared so that null afterwards proves that the handler was not called over empty space.
    asked = nullptr;
    QContextMenuEvent empty(QContextMenuEvent::Mouse, QPoint(300, 300), box->mapToGlobal(QPoint(300, 300)));
    QApplication::sendEvent(box.get(), &empty);
    EXPECT_EQ(asked, nullptr);
    EXPECT_TRUE(own.isVisible());
    own.hide();
    // A right release during a left gesture asks too, and leaves the state
    Press({150, 150});
    // The left button is still in the held set, so the drag has not ended.
    Send(QEvent::MouseButtonRelease, {150, 150}, Qt::RightButton, Qt::LeftButton);
    EXPECT_EQ(asked, s);
    EXPECT_EQ(box->State(), bsItemGrabbed);
    shapeMenu.hide();

    TCustomVisualDesignItem* doubled = nullptr;
    int plainDoubles = 0;
    box->OnItemDblClick = [&](TVisualDesignBox*, TCustomVisualDesignItem* item) { doubled = item; };
    box->OnDblClick = [&](TVisualDesignBox*) { ++plainDoubles; };
    Send(QEvent::MouseButtonDblClick, {150, 150}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(doubled, s);
    // A double click on an item fires both handlers, the item's and the canvas's own.
    EXPECT_EQ(plainDoubles, 1);

}
