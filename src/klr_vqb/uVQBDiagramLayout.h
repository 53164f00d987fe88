// Where things are on the query builder's diagram, without a widget: the rectangles of a data
// source box (caption, close button, one row per field after the "*" row, the check box of each
// row), what lies under a point, where dropped objects land and how a link runs from the row of
// one field to the row of another.
#pragma once

#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QRect>

struct TVQBBoxGeometry {
    QRect Rect;
    QRect Caption;
    QRect CloseButton;
    QRect ResizeGrip;          // bottom right corner
    std::vector<QRect> Rows;   // row 0 is "*", row n the field n - 1; rows below the box are left out
    int RowCount = 0;          // all rows, also those not shown
    QRect CheckBox(int row) const;
};

enum class TVQBHitPart { None, Caption, Close, Resize, Row, CheckBox };

struct TVQBHit {
    int Box = -1;   // index into the geometries given
    TVQBHitPart Part = TVQBHitPart::None;
    int Row = -1;   // for Row and CheckBox
};

// A link's path: from a point on the side of the first row to one on the side of the second,
// with a short straight stub out of each box
struct TVQBLinkRoute {
    QPoint Start;
    QPoint End;
    std::vector<QPoint> Points;  // Start, the stubs' ends, End
};

class TVQBDiagramLayout {
public:
    static constexpr int DefaultBoxWidth = 160;
    static constexpr int DropStep = 20;
    static constexpr int CaptionHeight = 20;
    static constexpr int RowHeight = 18;
    static constexpr int MinWidth = 60;
    static constexpr int Stub = 12;

    // The box of a source at `position` with `fields` fields (plus the "*" row); `height` < 0
    // fits every row
    static TVQBBoxGeometry Box(const QPoint& position, int fields, int width = DefaultBoxWidth, int height = -1);
    static int FittingHeight(int fields) { return CaptionHeight + RowHeight * (fields + 1) + 2; }

    // The topmost box under the point: the last of the list is drawn last, so it is on top
    static TVQBHit HitTest(const std::vector<TVQBBoxGeometry>& boxes, const QPoint& p);

    // Where `count` dropped objects land: the first at the point, each next one `DropStep`
    // further right and down
    static std::vector<QPoint> DropPoints(const QPoint& at, int count);

    // From the row `rowA` of `a` to the row `rowB` of `b`: each end leaves its box on the side
    // facing the other box (both on the right side when the boxes overlap horizontally). A row
    // that is scrolled out of the box is reached at the box's caption.
    static TVQBLinkRoute Route(const TVQBBoxGeometry& a, int rowA, const TVQBBoxGeometry& b, int rowB);

    // The distance of the point to the route's nearest segment
    static double Distance(const TVQBLinkRoute& route, const QPoint& p);
};
