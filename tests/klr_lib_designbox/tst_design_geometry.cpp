// The geometry of the diagram canvas and its items, without a display: snapping and rounding,
// rectangles, grab rectangles, the distance to a segment, arrow heads, and the points of linked
// lines (items with no canvas: no painting, no snapping).
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "uCustomVisualDesignItem.h"
#include "uVisualDesignGeometry.h"

namespace {

}  // namespace

// Lets a failed EXPECT_EQ print coordinates instead of raw bytes. Both operators stay outside the
// unnamed namespace: googletest finds them through the namespace of the argument's type, and that
// lookup does not go into an unnamed one.
std::ostream& operator<<(std::ostream& os, const QPoint& p) { return os << '(' << p.x() << ", " << p.y() << ')'; }
std::ostream& operator<<(std::ostream& os, const TDesignRect& r) {
    return os << '(' << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ')';
}

namespace {

// A rectangle shape with no canvas, owned by the caller. SetClientRect is needed after Create,
// which by itself leaves a 100 by 100 rectangle with Width and Height at 0.
std::unique_ptr<TShapeVisualDesignItem> Shape(const TDesignRect& r) {
    std::unique_ptr<TShapeVisualDesignItem> s(TShapeVisualDesignItem::Create(nullptr, r.Left, r.Top, stRectangle));
    s->SetClientRect(r);
    return s;
}

// Comes without a rectangle on purpose: a test first attaches the shapes it wants and then calls
// SetClientRect, which lays out the points.
std::unique_ptr<TLinkedLineVisualDesignItem> Line() {
    return std::unique_ptr<TLinkedLineVisualDesignItem>(
        TCustomVisualDesignItem::Create<TLinkedLineVisualDesignItem>(nullptr, 0, 0));
}

// Keeps a copy of what each event looked like when it arrived. Since the sender's rectangle is
// copied too, a test can tell whether an event came before or after the item stored its new
// position.
struct TRecorder : TNonCountedObject, IVisualItemListener {
    struct TSeen {
        TVisualItemEventType type;
        QPoint delta;
        TDesignRect rect;
    };
    std::vector<TSeen> seen;
    void VisualItemEvent(const IPtr<IVisualItemEvent>& e) override {
        QPoint d;
        // The event data is untyped and is read as a point for this one event type; for others the
        // delta stays (0, 0).
        if (e->GetEventType() == etPositionChanged) d = *static_cast<QPoint*>(e->GetEventData());
        seen.push_back({e->GetEventType(), d, e->GetSender()->ClientRect});
    }
};

}  // namespace

TEST(DesignGeometry, SnappingRoundsHalvesToTheEvenGridLineAndAGridBelowOneLeavesTheValue) {
    struct Case {
        int value, grid, expected;
    } cases[] = {
        {14, 10, 10}, {15, 10, 20}, {25, 10, 20}, {35, 10, 40}, {-15, 10, -20}, {-25, 10, -20},
        {10, 4, 8},   {150, 4, 152}, {26, 4, 24}, {14, 0, 14},  {14, -5, 14},   {0, 10, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(KLR_GridSnap(c.value, c.grid), c.expected) << c.value << " on " << c.grid;
}

// 2.4999 and 2.5001 show that the even rule touches exact halves only; anything else goes to the
// nearest number.
TEST(DesignGeometry, RoundingTakesHalvesToTheEvenNeighbour) {
    struct Case {
        double v;
        int expected;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (const Case& c : cases) EXPECT_EQ(KLR_RoundHalfEven(c.v), c.expected) << c.v;
    // Interpolation rounds the same way: 100 / 6 * 3 = 50, 100 / 8 = 12.5 -> 12, 3 * 12.5 = 37.5 -> 38
    EXPECT_EQ(KLR_Interpolate({0, 0}, {100, 100}, 1, 8), QPoint(12, 12));
    // Rounding the step first would give 3 * 12 = 36, so 38 also shows that the multiplication
    // comes before the rounding.
    EXPECT_EQ(KLR_Interpolate({0, 0}, {100, -100}, 3, 8), QPoint(38, -38));
}

TEST(DesignGeometry, RectangleHelpers) {
    // The corners may come in reverse order: (110 + 10) / 2 = 60 either way.
    EXPECT_EQ(CenterOfRect({110, 60, 10, 10}), QPoint(60, 35));
    // 5.5 becomes 5 here: the centre drops the half, unlike KLR_RoundHalfEven, which would give 6.
    EXPECT_EQ(CenterOfRect({11, 5, 0, 0}), QPoint(5, 2));
    TDesignRect r{30, 40, 10, 20};
    NormalizeRect(r);
    EXPECT_EQ(r, (TDesignRect{10, 20, 30, 40}));
    EXPECT_TRUE(PointInRect({30, 40}, r));   // every edge inside
    EXPECT_TRUE(PointInRect({10, 20}, r));
    EXPECT_FALSE(PointInRect({31, 40}, r));
    EXPECT_FALSE(r.Contains({30, 40}));      // hit tests leave right and bottom out
    int a = 1, b = 2;
    SwapValues(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

// Beyond an end the distance is taken to that end, not to the endless line: (13, 4) is 3 across
// and 4 down from B, hence 5, where the line itself is only 4 away. With A = B there is no
// direction to project on, so the plain distance to the point counts.
TEST(DesignGeometry, DistanceToASegment) {
    struct Case {
        QPoint p, a, b;
        double expected;
    } cases[] = {
        {{3, 4}, {0, 0}, {0, 0}, 5.0},       // A = B
        {{-3, 4}, {0, 0}, {10, 0}, 5.0},     // beyond A
        {{13, 4}, {0, 0}, {10, 0}, 5.0},     // beyond B
        {{5, 7}, {0, 0}, {10, 0}, 7.0},      // beside the segment
        {{5, 5}, {0, 0}, {10, 10}, 0.0},     // on it
    };
    for (const Case& c : cases) EXPECT_NEAR(KLR_DistanceToSegment(c.p, c.a, c.b), c.expected, 1e-9);
}

// A head's corners lie 10 pixels behind its tip and 3 to each side. Corner1 is on the right as
// seen along the arrow: for a head at (10, 20) pointing left that is the upper one, (20, 17), and
// for one pointing up it is (13, 30).
TEST(DesignGeometry, ArrowHeadCornersPerLineType) {
    const TDesignRect r{10, 20, 110, 120};
    struct Case {
        TStaticLineType type;
        QPoint endTip, end1, end2, startTip, start1, start2;
    } cases[] = {
        // straight horizontal: the end head at the left pointing left, the start head at the right
        {sltStraightHorizontal, {10, 20}, {20, 17}, {20, 23}, {110, 20}, {100, 23}, {100, 17}},
        // straight vertical: the end head at the top pointing up
        {sltStraightVertical, {10, 20}, {13, 30}, {7, 30}, {10, 120}, {7, 110}, {13, 110}},
        // vertical arc left: up the right edge, then left; the start head points down
        {sltVerticalArcLeft, {10, 20}, {20, 17}, {20, 23}, {110, 120}, {107, 110}, {113, 110}},
        // horizontal arc up: left along the bottom, then up; the start head points right
        {sltHorizontalArcUp, {10, 20}, {13, 30}, {7, 30}, {110, 120}, {100, 123}, {100, 117}},
    };
    for (const Case& c : cases) {
        const TStaticLinePath path = KLR_StaticLinePath(c.type, r);
        // The From point serves to give the direction; the head's size stays the same however long
        // the line is.
        const TArrowHead e = KLR_ArrowHead(path.EndTip, path.EndFrom);
        const TArrowHead s = KLR_ArrowHead(path.StartTip, path.StartFrom);
        EXPECT_EQ(e.Tip, c.endTip) << c.type;
        EXPECT_EQ(e.Corner1, c.end1) << c.type;
        EXPECT_EQ(e.Corner2, c.end2) << c.type;
        EXPECT_EQ(s.Tip, c.startTip) << c.type;
        EXPECT_EQ(s.Corner1, c.start1) << c.type;
        EXPECT_EQ(s.Corner2, c.start2) << c.type;
    }
    // The path runs from the start tip to the end tip, with the bend between them.
    EXPECT_EQ(KLR_StaticLinePath(sltVerticalArcLeft, r).Path, (QVector<QPoint>{{110, 120}, {110, 20}, {10, 20}}));
}

TEST(DesignItems, ANewItemIs100By100WithNoWidthUntilItsFirstRectangle) {
    std::unique_ptr<TSGraphicVisualDesignItem> item(TCustomVisualDesignItem::Create<TSGraphicVisualDesignItem>(nullptr, 7, 9));
    EXPECT_EQ(item->ClientRect, (TDesignRect{7, 9, 107, 109}));
    // Width is not derived from ClientRect at creation: the rectangle spans 107 - 7 = 100 while
    // Width is still 0. Code that needs the size has to run after SetClientRect.
    EXPECT_EQ(item->Width, 0);
    EXPECT_EQ(item->Height, 0);
    EXPECT_EQ(item->ImageIndex, -1);
    EXPECT_EQ(item->CaptionMargin, 16);
    EXPECT_EQ(item->Color, 0xFFCACAu);
    item->SetClientRect({10, 10, 42, 42});
    EXPECT_EQ(item->Width, 32);
    EXPECT_EQ(item->Height, 32);
    std::unique_ptr<TTextVisualDesignItem> text(TCustomVisualDesignItem::Create<TTextVisualDesignItem>(nullptr, 0, 0));
    EXPECT_EQ(text->Color, 0xF4F4F4u);
    EXPECT_EQ(text->ShapeType, stTextBox);
    EXPECT_TRUE(text->Border);
}

// Each grab rectangle is 5 pixels square. At a corner it starts 2 pixels outside, so the left edge
// at 10 gives 8 to 13 and the right edge at 110 gives 107 to 112. A middle one is centred on its
// edge: x 60 gives 58 to 63.
TEST(DesignItems, GrabRectanglesStickOutTwoPixels) {
    auto s = Shape({10, 10, 110, 60});
    struct Case {
        TGrabPoint gp;
        TDesignRect r;
    } cases[] = {
        {gpTopLeft, {8, 8, 13, 13}},        {gpBottomLeft, {8, 57, 13, 62}},   {gpTopRight, {107, 8, 112, 13}},
        {gpBottomRight, {107, 57, 112, 62}}, {gpLeftMiddle, {8, 33, 13, 38}},  {gpRightMiddle, {107, 33, 112, 38}},
        {gpTopMiddle, {58, 8, 63, 13}},     {gpBottomMiddle, {58, 57, 63, 62}},
    };
    for (const Case& c : cases) EXPECT_EQ(s->GetGrabRect(c.gp), c.r) << c.gp;
    EXPECT_EQ(s->GetGrabRect(gpNone), s->ClientRect);
    EXPECT_EQ(s->GetGrabPoint({8, 8}), gpTopLeft);
    // (111, 61) is outside the shape itself and is hit only because the grab rectangle sticks out.
    EXPECT_EQ(s->GetGrabPoint({111, 61}), gpBottomRight);
    EXPECT_EQ(s->GetGrabPoint({50, 30}), gpNone);
    TRectArray one, several;
    // The flag shortens the list from eight rectangles to four. The order counts as well, as the
    // checks below go by index.
    s->GetGrabRectangles(false, one);
    s->GetGrabRectangles(true, several);
    ASSERT_EQ(one.size(), 8u);
    ASSERT_EQ(several.size(), 4u);
    EXPECT_EQ(several[1], s->GetGrabRect(gpTopRight));
    EXPECT_EQ(one[4], s->GetGrabRect(gpTopMiddle));
}

TEST(DesignItems, MovingAShapeFiresItsDeltaAndThenASizeChange) {
    auto s = Shape({10, 10, 110, 60});
    TRecorder rec;
    s->RegisterListener(&rec);
    s->MoveItem(5, -3);
    ASSERT_EQ(rec.seen.size(), 2u);
    EXPECT_EQ(rec.seen[0].type, etPositionChanged);
    EXPECT_EQ(rec.seen[0].delta, QPoint(5, -3));
    // The first event still shows the old rectangle, so a listener to it must apply the delta
    // itself if it wants the new place.
    EXPECT_EQ(rec.seen[0].rect, (TDesignRect{10, 10, 110, 60}));
    EXPECT_EQ(rec.seen[1].type, etSizeChanged);
    // The new rectangle is stored before the change is told
    EXPECT_EQ(rec.seen[1].rect, (TDesignRect{15, 7, 115, 57}));
    // The recorder is declared after the shape and so is destroyed first; left registered, it
    // would be a dangling pointer in the shape's listener list.
    s->UnregisterListener(&rec);
}

TEST(LinkedLine, ACreatedLinkStartsInTheSourceAndEndsInTheTargetWhicheverWayItWasDrawn) {
    auto source = Shape({200, 200, 300, 300});
    auto target = Shape({0, 0, 100, 100});
    auto line = Line();
    line->SetAttachedToStart(source.get());
    line->SetAttachedToEnd(target.get());
    // Left and Top are the press, Right and Bottom the release, so the rectangle is reversed here
    // and must stay so: normalizing it would swap the ends of the link.
    line->SetClientRect({250, 250, 50, 50});
    // The border scan keeps its last hit below 1 pixel: (201, 200) after (200, 200) on the top edge
    EXPECT_EQ(line->Points, (TPointArray{{250, 250}, {184, 183}, {167, 167}, {151, 150}, {134, 133}, {117, 117}, {50, 50}}));
    EXPECT_EQ(line->StartArrowPoint, QPoint(201, 200));
    EXPECT_EQ(line->EndArrowPoint, QPoint(100, 100));
    for (TGrabState g : line->GrabStates) EXPECT_EQ(g, gsInitial);
}

TEST(LinkedLine, ASelfLinkGoesFromThePressToThePressPlus100) {
    auto shape = Shape({200, 200, 300, 300});
    auto line = Line();
    line->SetAttachedToStart(shape.get());
    line->SetAttachedToEnd(shape.get());
    line->SetClientRect({220, 230, 360, 340});
    // Both border crossings are the last scanned hit on the right edge; the inner points sit there
    EXPECT_EQ(line->StartArrowPoint, QPoint(300, 294));
    EXPECT_EQ(line->EndArrowPoint, QPoint(300, 294));
    EXPECT_EQ(line->Points.front(), QPoint(220, 230));
    EXPECT_EQ(line->Points.back(), QPoint(360, 340));
    // With both border points equal there is no way left to divide, so all five fall together.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(line->Points[size_t(i)], QPoint(300, 294)) << i;
}

TEST(LinkedLine, AFreeLineSpreadsItsPointsBetweenItsEnds) {
    auto line = Line();
    line->SetClientRect({0, 0, 60, 30});
    // Seven points make six equal steps, here (10, 5) each.
    EXPECT_EQ(line->Points, (TPointArray{{0, 0}, {10, 5}, {20, 10}, {30, 15}, {40, 20}, {50, 25}, {60, 30}}));
    // (-1, -1) stands for "no shape at this end".
    EXPECT_EQ(line->StartArrowPoint, QPoint(-1, -1));
    // About 4.0 pixels from the line; (30, 25) below is about 8.9 away.
    EXPECT_TRUE(line->HitTest({35, 22}));   // within 5 pixels
    EXPECT_FALSE(line->HitTest({30, 25}));
}

// Gives the index of the nearest bent point to the left, or 0, the start of the line, if there is
// none. The point asked about does not count, even when bent itself: 4 gives 2, not 4.
TEST(LinkedLine, MostLeftNonBended) {
    auto line = Line();
    line->SetClientRect({0, 0, 60, 0});
    line->GrabStates = {gsInitial, gsInitial, gsBended, gsInitial, gsBended, gsInitial, gsInitial};
    struct Case {
        int index, expected;
    } cases[] = {{6, 4}, {5, 4}, {4, 2}, {3, 2}, {2, 0}, {1, 0}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(line->MostLeftNonBended(c.index), c.expected) << c.index;
}

TEST(LinkedLine, AnInnerPointWithinTenPixelsOfItsRunIsStraightenedAtTenItStaysBent) {
    for (int offset : {9, 10}) {
        auto line = Line();
        line->SetClientRect({0, 0, 60, 0});
        // This call must come first: besides naming the grab point it stores GrabIndex, and
        // MoveGrabPoint is not told which point to move.
        EXPECT_EQ(line->GetGrabPoint({30, 0}), gpLineMiddle);
        EXPECT_EQ(line->GrabIndex, 3);
        line->MoveGrabPoint(0, -offset, TResizeType::rsMove);
        EXPECT_EQ(line->GrabStates[3], gsBended);
        EXPECT_EQ(line->Points[3], QPoint(30, -offset));
        // The run here goes from (0, 0) to (60, 0), as no other point is bent. At 9 pixels the
        // point drops back onto it and loses its bent state; the limit is exclusive, so 10 keeps
        // it.
        line->NormalizeGrabPoints();
        if (offset == 9) {
            EXPECT_EQ(line->Points, (TPointArray{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {60, 0}}));
            EXPECT_EQ(line->GrabStates[3], gsInitial);
        } else {
            EXPECT_EQ(line->Points[3], QPoint(30, -10));
            EXPECT_EQ(line->GrabStates[3], gsBended);
        }
    }
}

TEST(LinkedLine, FreeEndsMoveWithTheLineAndAttachedEndsFollowTheirShapes) {
    auto shape = Shape({0, 0, 100, 100});
    // only the end attached: dragged together with its shape, the end moves once
    {
        auto line = Line();
        line->SetAttachedToEnd(shape.get());
        line->SetClientRect({300, 300, 50, 50});
        const QPoint start = line->Points.front(), end = line->Points.back();
        // As when both are dragged together: the line moves its free start and leaves the attached
        // end to the shape's own move. If both moved that end, it would land at +20, +10.
        line->MoveItem(10, 5);
        shape->MoveItem(10, 5);
        EXPECT_EQ(line->Points.front(), start + QPoint(10, 5));
        EXPECT_EQ(line->Points.back(), end + QPoint(10, 5));
        // Puts the shape back at (0, 0, 100, 100), which the second half starts from.
        shape->MoveItem(-10, -5);
    }
    // only the start attached: the free end moves with the line
    {
        auto line = Line();
        line->SetAttachedToStart(shape.get());
        line->SetClientRect({50, 50, 300, 300});
        line->MoveItem(10, 5);
        shape->MoveItem(10, 5);
        // The start came along with the shape, 50 + 10 and 50 + 5; the free end was moved by the
        // line's own MoveItem.
        EXPECT_EQ(line->Points.front(), QPoint(60, 55));
        EXPECT_EQ(line->Points.back(), QPoint(310, 305));
    }
}

// Line and shape hold plain pointers to each other, so whichever goes first has to be forgotten by
// the other. The first half destroys the shape at the end of the inner scope, the second half the
// line.
TEST(LinkedLine, AShapeThatGoesLeavesTheLineWithAFreeEndAndALineThatGoesUnregisters) {
    auto line = Line();
    {
        auto shape = Shape({0, 0, 100, 100});
        line->SetAttachedToStart(shape.get());
        line->SetClientRect({50, 50, 300, 300});
        EXPECT_NE(line->StartArrowPoint.x(), -1);
        // The line is the one listener here; this registration is how it hears about its shape.
        EXPECT_EQ(shape->Listeners.size(), 1u);
    }
    EXPECT_EQ(line->AttachedToStart, nullptr);
    EXPECT_EQ(line->StartArrowPoint, QPoint(-1, -1));
    EXPECT_TRUE(line->GetCanMove());
    auto shape = Shape({0, 0, 100, 100});
    line->SetAttachedToEnd(shape.get());
    // Destroying the line has to take it off the shape's list, or the shape's next event would go
    // to a dead object.
    line.reset();
    EXPECT_TRUE(shape->Listeners.empty());
}

TEST(DesignItems, PaintingAnUnsupportedShapeTypeRaises) {
    // Creating the item with this type is accepted; the type is refused only when it comes to
    // painting.
    std::unique_ptr<TShapeVisualDesignItem> s(TShapeVisualDesignItem::Create(nullptr, 0, 0, stLine));
    try {
        s->PaintShape();
        // FAIL records the failure and returns, so a missing exception is not mistaken for one by
        // the catch below.
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Shapetype not supported in Paint method");
    }
}
