/*
 * Computes the diagram's geometry from plain numbers and rectangles and keeps no state. Box lays
 * out one source, and its result feeds both HitTest, which searches a list of boxes from the top
 * down, and Route, which connects two rows. Distance then measures how far a point lies from such
 * a route. QRect's right() and bottom() are the last pixels inside, which explains the ones added
 * and subtracted here.
 */
#include "uVQBDiagramLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

QRect TVQBBoxGeometry::CheckBox(int row) const {
    // A row outside the visible ones gives a null rectangle, which contains no point.
    if (row < 0 || row >= int(Rows.size())) return QRect();
    const QRect& r = Rows[size_t(row)];
    return QRect(r.left() + 3, r.top() + (r.height() - 12) / 2, 12, 12);
}

TVQBBoxGeometry TVQBDiagramLayout::Box(const QPoint& position, int fields, int width, int height) {
    TVQBBoxGeometry g;
    width = std::max(width, MinWidth);
    if (height < 0) height = FittingHeight(fields);
    // Leaves room for the caption and the "*" row at least: 20 + 18 + 2 = 40.
    height = std::max(height, CaptionHeight + RowHeight + 2);
    g.Rect = QRect(position, QSize(width, height));
    g.Caption = QRect(position, QSize(width, CaptionHeight));
    g.CloseButton = QRect(g.Rect.right() - CaptionHeight + 3, position.y() + 3, CaptionHeight - 6, CaptionHeight - 6);
    g.ResizeGrip = QRect(g.Rect.right() - 7, g.Rect.bottom() - 7, 8, 8);
    g.RowCount = fields + 1;
    int y = position.y() + CaptionHeight + 1;
    for (int r = 0; r < g.RowCount; ++r, y += RowHeight) {
        // Only whole rows are kept, though RowCount still counts them all. At y = 0 and height 60
        // the rows start at 21 and 39; a third would end at 75 and is dropped.
        if (y + RowHeight > g.Rect.bottom() + 1) break;
        g.Rows.emplace_back(position.x() + 1, y, width - 2, RowHeight);
    }
    return g;
}

TVQBHit TVQBDiagramLayout::HitTest(const std::vector<TVQBBoxGeometry>& boxes, const QPoint& p) {
    TVQBHit hit;
    for (int b = int(boxes.size()) - 1; b >= 0; --b) {
        const TVQBBoxGeometry& g = boxes[size_t(b)];
        if (!g.Rect.contains(p)) continue;
        hit.Box = b;
        // The button and the grip are tested first because they lie over the caption and possibly
        // the last visible row, which would otherwise take the click.
        if (g.CloseButton.contains(p)) {
            hit.Part = TVQBHitPart::Close;
        } else if (g.ResizeGrip.contains(p)) {
            hit.Part = TVQBHitPart::Resize;
        } else if (g.Caption.contains(p)) {
            hit.Part = TVQBHitPart::Caption;
        } else {
            hit.Part = TVQBHitPart::Caption;  // the border and what lies below the last row move the box
            for (int r = 0; r < int(g.Rows.size()); ++r) {
                if (!g.Rows[size_t(r)].contains(p)) continue;
                hit.Row = r;
                // The check box reacts 2 pixels beyond its edges, so a 16 by 16 area counts.
                hit.Part = g.CheckBox(r).adjusted(-2, -2, 2, 2).contains(p) ? TVQBHitPart::CheckBox : TVQBHitPart::Row;
                break;
            }
        }
        return hit;
    }
    return hit;
}

std::vector<QPoint> TVQBDiagramLayout::DropPoints(const QPoint& at, int count) {
    std::vector<QPoint> points;
    for (int i = 0; i < count; ++i) points.push_back(at + QPoint(DropStep * i, DropStep * i));
    return points;
}

namespace {

// A negative row or one cut off by the box's height falls back to the caption.
int RowMiddle(const TVQBBoxGeometry& g, int row) {
    if (row >= 0 && row < int(g.Rows.size())) return g.Rows[size_t(row)].center().y();
    return g.Caption.center().y();
}

double SegmentDistance(const QPoint& p, const QPoint& a, const QPoint& b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len = dx * dx + dy * dy;
    // A segment of no length is treated as its start point, avoiding a division by zero. Route
    // produces one when both ends leave on the right at the same height. Clamping `t` measures to
    // the nearer end when the point lies beyond the segment.
    double t = len > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double x = a.x() + t * dx - p.x(), y = a.y() + t * dy - p.y();
    return std::sqrt(x * x + y * y);
}

}  // namespace

TVQBLinkRoute TVQBDiagramLayout::Route(const TVQBBoxGeometry& a, int rowA, const TVQBBoxGeometry& b, int rowB) {
    TVQBLinkRoute r;
    const int ya = RowMiddle(a, rowA), yb = RowMiddle(b, rowB);
    bool aRight, bRight;
    // The gap must exceed both stubs, 24 pixels, or they would cross. With a's right edge at 159,
    // b starting at 200 is faced directly, while 180 sends both ends out on the right.
    if (a.Rect.right() + 2 * Stub < b.Rect.left()) {
        aRight = true;
        bRight = false;
    } else if (b.Rect.right() + 2 * Stub < a.Rect.left()) {
        aRight = false;
        bRight = true;
    } else {
        aRight = bRight = true;
    }
    r.Start = QPoint(aRight ? a.Rect.right() + 1 : a.Rect.left(), ya);
    r.End = QPoint(bRight ? b.Rect.right() + 1 : b.Rect.left(), yb);
    QPoint sa = r.Start + QPoint(aRight ? Stub : -Stub, 0);
    QPoint sb = r.End + QPoint(bRight ? Stub : -Stub, 0);
    // Both stubs reach the one further right, making the middle piece vertical. `sa` is set first
    // since `sb` copies it: 172 and 232 both become 232.
    if (aRight && bRight) sa.setX(std::max(sa.x(), sb.x())), sb.setX(sa.x());
    r.Points = {r.Start, sa, sb, r.End};
    return r;
}

double TVQBDiagramLayout::Distance(const TVQBLinkRoute& route, const QPoint& p) {
    // A route with fewer than two points keeps this maximum, so it is never near.
    double best = std::numeric_limits<double>::max();
    for (size_t i = 1; i < route.Points.size(); ++i) best = std::min(best, SegmentDistance(p, route.Points[i - 1], route.Points[i]));
    return best;
}
