// The arithmetic of the diagram canvas and its items: rectangles given by their four edges (right
// and bottom outside, as the items keep them), grid snapping, rounding, the distance of a point to
// a segment, arrow heads and the paths of the static arrow lines. Pure functions on values, no
// widget and no painter, so the geometry is tested without a display; any thread.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QVector>

// A rectangle by its edges. Right and Bottom lie outside for hit tests and fills; Width is
// Right - Left. Nothing keeps it normalised unless NormalizeRect is called.
struct TDesignRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr bool operator==(const TDesignRect&) const = default;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    TDesignRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    TDesignRect Inflated(int dx, int dy) const { return {Left - dx, Top - dy, Right + dx, Bottom + dy}; }
    // Left <= x < Right and Top <= y < Bottom
    bool Contains(const QPoint& p) const { return p.x() >= Left && p.x() < Right && p.y() >= Top && p.y() < Bottom; }
    // The pixels it fills (Right and Bottom outside); empty when not normalised
    QRect ToQRect() const { return QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1)); }
    static TDesignRect FromPoints(const QPoint& a, const QPoint& b) { return {a.x(), a.y(), b.x(), b.y()}; }
};

void SwapValues(int& a, int& b);
// Left <= Right and Top <= Bottom, swapping where needed
void NormalizeRect(TDesignRect& r);
TDesignRect NormalizedRect(TDesignRect r);
// The point lies within the rectangle, all four edges included
bool PointInRect(const QPoint& p, const TDesignRect& r);
// The centre of the normalised rectangle: Left + (Right - Left) / 2 on each axis
QPoint CenterOfRect(const TDesignRect& r);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2)
int KLR_RoundHalfEven(double v);
// Round(value / gridSize) * gridSize, halves to even; the value unchanged when gridSize < 1
int KLR_GridSnap(int value, int gridSize);
// a + round(i * (b - a) / n) on each axis; a when n is 0
QPoint KLR_Interpolate(const QPoint& a, const QPoint& b, int i, int n);

// The distance of P to the segment A-B (to A when A = B), in floating point
double KLR_DistanceToSegment(const QPoint& p, const QPoint& a, const QPoint& b);

// The two corners beside the tip P of an arrow head 10 pixels long with a 30 degree opening,
// pointing from Q to P; each coordinate rounded
struct TArrowHead {
    QPoint Tip, Corner1, Corner2;
};
TArrowHead KLR_ArrowHead(const QPoint& tip, const QPoint& from);

// The path of a static arrow line of the given type (0 straight horizontal, 1 straight vertical,
// 2 vertical arc left, 3 horizontal arc up) in its rectangle, with the tips of both arrow heads
// and the points their directions come from
struct TStaticLinePath {
    QVector<QPoint> Path;
    QPoint EndTip, EndFrom, StartTip, StartFrom;
};
TStaticLinePath KLR_StaticLinePath(int lineType, const TDesignRect& r);
