/*
 * Draws the items of a design surface and handles their moving and resizing: arrow lines,
 * pictures, shapes, text boxes and lines linked to shapes. Items paint on the buffered canvas of
 * their owner box and draw nothing when there is none. Changes travel as events to registered
 * listeners: a shape announces a move, a new rectangle or its end, and a linked line attached to
 * it adjusts its own points in answer. Much of the linked line's code works on GrabIndex, the
 * point last hit or moved, so it has to be set before the other points are spread again.
 */
#include "uCustomVisualDesignItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPalette>

#include "uKLR_Colors.h"
#include "uKLR_Exceptions.h"
#include "uModuleManager.h"
#include "uVisualDesignBox.h"

namespace {

QColor C(quint32 bgr) { return KLR_ColorFromBGR(bgr); }

quint32 WindowTextColor() {
    // A palette exists only with a GUI application; a console program, or none at all yet, gets 0.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
    return KLR_ColorToBGR(QGuiApplication::palette().color(QPalette::WindowText));
}

// An arc of the ellipse in the box, counter-clockwise from the radial through `from` to the
// radial through `to`
void ArcCCW(QPainter& p, const TDesignRect& box, const QPoint& from, const QPoint& to) {
    const QRectF r(box.Left, box.Top, box.Width() - 1, box.Height() - 1);
    const QPointF c = r.center();
    auto angle = [&](const QPoint& q) {
        // The y difference is negated because y grows downwards on the canvas while angles grow
        // counter-clockwise: a point straight above the centre gives 90 degrees.
        return std::atan2(-(double(q.y()) - c.y()), double(q.x()) - c.x()) * 180.0 / std::numbers::pi;
    };
    const double a0 = angle(from);
    // The loop below makes the span positive, so the arc runs counter-clockwise: from 180 to -90
    // degrees the span is -270, which becomes 90. Equal angles give a full turn.
    double span = angle(to) - a0;
    while (span <= 0) span += 360.0;
    // drawArc takes sixteenths of a degree, so 90 degrees are passed as 1440.
    p.drawArc(r, int(std::lround(a0 * 16)), int(std::lround(span * 16)));
}

void Line(QPainter& p, int x1, int y1, int x2, int y2) { p.drawLine(x1, y1, x2, y2); }

QPixmap ImageOf(TImageList* images, int index) {
    if (!images || index < 0 || index >= images->Count()) return QPixmap();
    const QIcon icon = images->Icon(index);
    const QList<QSize> sizes = icon.availableSizes();
    // An icon that lists no sizes, as a scalable one may, is asked for 32 by 32.
    return icon.pixmap(sizes.isEmpty() ? QSize(32, 32) : sizes.first());
}

}  // namespace

// --- TCustomVisualDesignItem ---

TCustomVisualDesignItem::TCustomVisualDesignItem(TVisualDesignBox* owner, int x, int y, void* data)
    : Owner(owner), ClientRect{x, y, x + 100, y + 100}, Data(data) {}

// When this body runs, the destructors of derived types have finished, so listeners may use only
// the base part of the sender. If FireBeforeDestroy was called earlier, the call here does
// nothing.
TCustomVisualDesignItem::~TCustomVisualDesignItem() {
    FireBeforeDestroy();
    Listeners.clear();
}

void TCustomVisualDesignItem::FireBeforeDestroy() {
    if (m_beforeDestroyFired) return;
    // Set before firing, so a listener whose reaction leads back here cannot set off a second
    // round.
    m_beforeDestroyFired = true;
    FireEvent(etBeforeDestroy, nullptr);
}

void TCustomVisualDesignItem::Defaults() {
    Color = 0xFFCACA;
    FontColor = 0;
}

void TCustomVisualDesignItem::SetClientRect(const TDesignRect& rect) {
    const TDesignRect old = ClientRect;
    ClientRect = NormalizedRect(rect);
    Width = ClientRect.Width();
    Height = ClientRect.Height();
    // Fired last, so that listeners read the new rectangle and size. Setting the current rectangle
    // again fires nothing.
    if (!(rect == old)) FireEvent(etSizeChanged, nullptr);
}

QStringList* TCustomVisualDesignItem::GetHintText() {
    // Created on the first request and owned by the item, so callers must not delete it.
    if (!m_hintText) m_hintText = std::make_unique<QStringList>();
    return m_hintText.get();
}

bool TCustomVisualDesignItem::HitTest(const QPoint& p) { return ClientRect.Contains(p); }

QPainter* TCustomVisualDesignItem::GetCanvas() const { return Owner ? Owner->GetBufferedCanvas() : nullptr; }

bool TCustomVisualDesignItem::GetIsSelected() const {
    return Owner && Owner->ItemIsSelected(const_cast<TCustomVisualDesignItem*>(this));
}

void TCustomVisualDesignItem::FireEvent(TVisualItemEventType type, void* data) {
    FireEvent(IPtr<IVisualItemEvent>(new TVisualItemEvent(type, this, data)));
}

void TCustomVisualDesignItem::FireEvent(const IPtr<IVisualItemEvent>& event) {
    // Listeners may register or unregister while being told. Looping over a copy keeps the
    // iteration valid, and the check below passes over one that has left in the meantime. One that
    // joins during the round hears only the next event.
    const std::vector<IVisualItemListener*> snapshot = Listeners;
    for (IVisualItemListener* l : snapshot) {
        if (std::find(Listeners.begin(), Listeners.end(), l) == Listeners.end()) continue;
        l->VisualItemEvent(event);
    }
}

void TCustomVisualDesignItem::RegisterListener(IVisualItemListener* listener) {
    // Duplicates are ignored. A line attached with both ends to one shape is therefore told once
    // per event and has to handle both ends in that call.
    if (listener && std::find(Listeners.begin(), Listeners.end(), listener) == Listeners.end())
        Listeners.push_back(listener);
}

void TCustomVisualDesignItem::UnregisterListener(IVisualItemListener* listener) {
    Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), listener), Listeners.end());
}

// --- static arrow line ---

void TSArrowLineVisualDesignItem::Defaults() {
    TStaticVisualDesignItem::Defaults();
    LineType = sltStraightHorizontal;
    EndArrow = false;
    StartArrow = false;
}

void TSArrowLineVisualDesignItem::Paint() {
    QPainter* p = GetCanvas();
    if (!p) return;
    QPen pen(C(LineColor));
    pen.setWidth(LineWidth);
    p->setPen(pen);
    // The path also supplies, for each end, the tip of a head and the point it comes from, so the
    // heads follow the line type.
    const TStaticLinePath path = KLR_StaticLinePath(LineType, ClientRect);
    p->drawPolyline(path.Path.data(), int(path.Path.size()));
    auto head = [&](const QPoint& tip, const QPoint& from) {
        const TArrowHead h = KLR_ArrowHead(tip, from);
        p->setBrush(QBrush(pen.color(), Qt::SolidPattern));
        const QPoint tri[3] = {h.Tip, h.Corner1, h.Corner2};
        p->drawPolygon(tri, 3);
    };
    if (EndArrow) head(path.EndTip, path.EndFrom);
    if (StartArrow) head(path.StartTip, path.StartFrom);
}

// --- pictures ---

bool KLR_PaintDesignPicture(QPainter& p, const TDesignRect& r, const QImage& picture, bool stretch,
                            TImageList* images, int imageIndex) {
    p.setBrush(Qt::NoBrush);
    // An image list with a non-negative index takes precedence over Picture. If the list has no
    // such image nothing is drawn, yet the result is still true; false means that the placeholder
    // was drawn.
    const bool useImage = images && imageIndex >= 0;
    if (!picture.isNull() || useImage) {
        if (useImage) {
            const QPixmap pm = ImageOf(images, imageIndex);
            if (!pm.isNull()) p.drawPixmap(r.Left, r.Top, pm);
        } else if (stretch) {
            p.drawImage(r.ToQRect(), picture);
        } else {
            // Source and target have the same size, so the picture is not scaled but cut off: a
            // 100 by 80 picture in a 32 by 32 item shows its top left 32 by 32 pixels.
            p.drawImage(r.ToQRect(), picture, QRect(0, 0, r.Width(), r.Height()));
        }
        return true;
    }
    // One less in each direction, because a one pixel outline covers one pixel more than the
    // rectangle's width and height.
    p.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    p.drawText(r.ToQRect(), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("[no graphic]"));
    return false;
}

TSGraphicVisualDesignItem::TSGraphicVisualDesignItem(TVisualDesignBox* owner, int x, int y, void* data)
    : TStaticVisualDesignItem(owner, x, y, data), CaptionColor(WindowTextColor()) {}

void TSGraphicVisualDesignItem::Defaults() {
    TStaticVisualDesignItem::Defaults();
    Picture = QImage();
    ImageIndex = -1;
    CaptionColor = WindowTextColor();
    CaptionMargin = 16;
}

void TSGraphicVisualDesignItem::Paint() {
    QPainter* p = GetCanvas();
    if (!p) return;
    // A false result means the placeholder was drawn, and then the caption is left out too.
    if (!KLR_PaintDesignPicture(*p, ClientRect, Picture, Stretch, Images, ImageIndex)) return;
    if (Caption.isEmpty()) return;
    // Built from two corner points, which QRect counts as inside. An item 32 wide with a margin of
    // 16 gets a strip 64 wide and 12 high, starting 2 below its bottom edge.
    const QRect r(QPoint(ClientRect.Left - CaptionMargin, ClientRect.Bottom + 2),
                  QPoint(ClientRect.Right + CaptionMargin - 1, ClientRect.Bottom + 13));
    p->setPen(C(CaptionColor));
    // Captions come from the server: plain text, never markup
    const QString text = p->fontMetrics().elidedText(Caption, Qt::ElideRight, r.width());
    p->drawText(r, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, text);
}

TGraphicVisualDesignItem::TGraphicVisualDesignItem(TVisualDesignBox* owner, int x, int y, void* data)
    : TShapeVisualDesignItem(owner, x, y, data) {
    // PaintShape throws for this shape type, so the class depends on its own Paint.
    ShapeType = stGraphic;
}

void TGraphicVisualDesignItem::Defaults() {
    TShapeVisualDesignItem::Defaults();
    Picture = QImage();
    ImageIndex = -1;
}

void TGraphicVisualDesignItem::Paint() {
    if (QPainter* p = GetCanvas()) KLR_PaintDesignPicture(*p, ClientRect, Picture, Stretch, Images, ImageIndex);
}

// --- movable ---

void TMovableVisualDesignItem::MoveItem(int dx, int dy) {
    // The event carries a pointer to this local, so a listener has to use or copy the delta during
    // the call. Nothing is moved here; derived types do that themselves.
    QPoint delta(dx, dy);
    FireEvent(etPositionChanged, &delta);
}

void TMovableVisualDesignItem::SetClientRect(const TDesignRect& rect) {
    // The grab rectangles first: listeners told of the change may ask for them
    const TDesignRect n = NormalizedRect(rect);
    const TDesignRect g = n.Inflated(2, 2);
    // Half of the item's own width, not of the inflated one, centres the 5 pixel squares: for an
    // item from 10 to 110 the top middle square starts at 8 + 50 = 58 and covers 58 to 62, around
    // the middle at 60.
    const int hw = n.Width() / 2, hh = n.Height() / 2;
    auto at = [](int x, int y) { return TDesignRect{x, y, x + 5, y + 5}; };
    GrabRects[gpTopLeft] = at(g.Left, g.Top);
    GrabRects[gpBottomLeft] = at(g.Left, g.Bottom - 5);
    GrabRects[gpTopRight] = at(g.Right - 5, g.Top);
    GrabRects[gpBottomRight] = at(g.Right - 5, g.Bottom - 5);
    GrabRects[gpLeftMiddle] = at(g.Left, g.Top + hh);
    GrabRects[gpRightMiddle] = at(g.Right - 5, g.Top + hh);
    GrabRects[gpTopMiddle] = at(g.Left + hw, g.Top);
    GrabRects[gpBottomMiddle] = at(g.Left + hw, g.Bottom - 5);
    TCustomVisualDesignItem::SetClientRect(rect);
}

TDesignRect TMovableVisualDesignItem::GetGrabRect(TGrabPoint gp) const {
    // Values above gpBottomMiddle have no entry in GrabRects and get the whole client rectangle.
    return gp <= gpBottomMiddle ? GrabRects[gp] : ClientRect;
}

// --- shapes ---

TShapeVisualDesignItem* TShapeVisualDesignItem::Create(TVisualDesignBox* owner, int x, int y, TShapeType shapeType,
                                                       void* data) {
    auto* item = TCustomVisualDesignItem::Create<TShapeVisualDesignItem>(owner, x, y, data);
    item->ShapeType = shapeType;
    return item;
}

void TShapeVisualDesignItem::Defaults() {
    TSizableVisualDesignItem::Defaults();
    Alignment = taCenter;
}

void TShapeVisualDesignItem::Paint() { PaintShape(); }

void TShapeVisualDesignItem::PaintShape() {
    QPainter* p = GetCanvas();
    // Checked before the canvas, so an unsupported shape type throws even when there is nothing to
    // draw on.
    if (ShapeType != stRectangle && ShapeType != stRoundRect)
        throw Exception(QStringLiteral("Shapetype not supported in Paint method"));
    if (!p) return;
    const int L = ClientRect.Left, T = ClientRect.Top, R = ClientRect.Right, B = ClientRect.Bottom;
    p->setBrush(QBrush(C(Color), Qt::SolidPattern));
    const QPen black(Qt::black, 1);
    const QColor white(Qt::white), gray(0x80, 0x80, 0x80);
    if (ShapeType == stRectangle) {
        p->fillRect(ClientRect.ToQRect(), C(Color));
        p->setPen(black);
        p->drawRect(QRect(L, T, R - L - 1, B - T - 1));
        // White along the top and left and grey along the bottom and right, one pixel inside the
        // black frame, make the box look raised.
        p->setPen(white);
        Line(*p, R - 2, T + 1, L + 1, T + 1);
        Line(*p, L + 1, T + 1, L + 1, B - 1);
        p->setPen(gray);
        Line(*p, L + 2, B - 2, R - 2, B - 2);
        Line(*p, R - 2, B - 2, R - 2, T + 2);
        return;
    }
    p->setPen(black);
    // Filled with the brush set above. The radius of 10 matches the arcs below, whose boxes are
    // centred 10 pixels in from the corner, so highlight and shadow follow the rounding.
    p->drawRoundedRect(QRectF(L, T, R - L - 1, B - T - 1), 10, 10);
    p->setPen(white);
    // Seen from the centre at L + 10, T + 10, the two points lie at 90 and 180 degrees, which
    // gives the quarter circle of the top left corner.
    ArcCCW(*p, {L + 1, T + 1, L + 20, T + 20}, {L + 10, T}, {L, T + 10});
    Line(*p, L + 1, T + 10, L + 1, B - 10);
    Line(*p, L + 10, T + 1, R - 10, T + 1);
    p->setPen(gray);
    Line(*p, L + 10, B - 2, R - 10, B - 2);
    Line(*p, R - 2, T + 10, R - 2, B - 10);
    ArcCCW(*p, {L + 1, B - 20, L + 20, B - 1}, {L + 1, B - 10}, {L + 10, B});
    ArcCCW(*p, {R - 20, B - 20, R - 1, B - 1}, {R - 10, B - 1}, {R - 1, B - 10});
    ArcCCW(*p, {R - 20, T + 1, R - 1, T + 20}, {R - 1, T + 10}, {R - 10, T + 1});
}

void TShapeVisualDesignItem::GetGrabRectangles(bool severalSelected, TRectArray& rects) {
    rects = {GrabRects[gpTopLeft], GrabRects[gpTopRight], GrabRects[gpBottomRight], GrabRects[gpBottomLeft]};
    // With several items selected only the corners are offered.
    if (!severalSelected) {
        rects.push_back(GrabRects[gpTopMiddle]);
        rects.push_back(GrabRects[gpBottomMiddle]);
        rects.push_back(GrabRects[gpLeftMiddle]);
        rects.push_back(GrabRects[gpRightMiddle]);
    }
}

void TShapeVisualDesignItem::MoveItem(int dx, int dy) {
    // The move must be announced before the rectangle changes, since SetClientRect makes attached
    // lines clamp their ends to the new one. Take a shape with its left edge at 0, a line end at x
    // = 10 and a move of 20: the end goes to 30 and the clamp keeps it. The other way round it
    // would be clamped to 20 and then moved to 40.
    TSizableVisualDesignItem::MoveItem(dx, dy);
    SetClientRect(ClientRect.Offset(dx, dy));
}

TGrabPoint TShapeVisualDesignItem::GetGrabPoint(const QPoint& p) {
    // On a small item the squares can overlap; the first in the order of the enumeration wins.
    for (int gp = gpTopLeft; gp <= gpBottomMiddle; ++gp)
        if (InGrabPoint(TGrabPoint(gp), p)) return TGrabPoint(gp);
    return gpNone;
}

TDesignRect TShapeVisualDesignItem::DrawHeader(const TDesignRect& rect) {
    TDesignRect r = rect;
    if (QPainter* p = GetCanvas()) {
        p->setBrush(QBrush(C(Color), Qt::SolidPattern));
        p->setPen(C(FontColor));
        const Qt::Alignment h = Alignment == taLeftJustify ? Qt::AlignLeft
                              : Alignment == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
        const QString text = p->fontMetrics().elidedText(Text, Qt::ElideRight, rect.Width());
        p->drawText(rect.ToQRect(), h | Qt::AlignTop | Qt::TextSingleLine, text);
        // The answer is the room left below the header: with a font height of 13 its top lies 15
        // lower. Without a canvas the top stays where it was.
        r.Top += std::abs(p->fontMetrics().height()) + 2;
    }
    if (ShapeType == stRoundRect) r = r.Inflated(5, 0);
    return r;
}

// --- text box ---

TTextVisualDesignItem::TTextVisualDesignItem(TVisualDesignBox* owner, int x, int y, void* data)
    : TShapeVisualDesignItem(owner, x, y, data) {
    Color = 0xF4F4F4;
    ShapeType = stTextBox;
}

void TTextVisualDesignItem::Defaults() {
    // The base comes first so that the text box's own colours and shape type have the last word.
    TShapeVisualDesignItem::Defaults();
    BorderWidth = 1;
    Border = true;
    Color = 0xF4F4F4;
    FontColor = 0;
    ShapeType = stTextBox;
}

void TTextVisualDesignItem::Paint() {
    QPainter* p = GetCanvas();
    // With any other shape type the item draws nothing, and PaintShape with its exception is not
    // reached.
    if (!p || ShapeType != stTextBox) return;
    TDesignRect r = ClientRect;
    if (Border) {
        QPen pen(C(BorderColor));
        pen.setWidth(BorderWidth);
        p->setPen(pen);
        const QPoint outline[5] = {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1},
                                   {r.Left, r.Bottom - 1}, {r.Left, r.Top}};
        p->drawPolyline(outline, 5);
        // Shrinks by the border's width, so that the fill does not paint over the border.
        r = r.Inflated(-BorderWidth, -BorderWidth);
    }
    if (!Transparent) p->fillRect(r.ToQRect(), C(Color));
    // Leaves one pixel between the text and the border or edge.
    r = r.Inflated(-1, -1);
    p->setBrush(Qt::NoBrush);
    p->setPen(C(FontColor));
    p->drawText(r.ToQRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Text);
}

// --- linked line ---

TLinkedLineVisualDesignItem::TLinkedLineVisualDesignItem(TVisualDesignBox* owner, int x, int y, void* data)
    : TSizableVisualDesignItem(owner, x, y, data) {
    Points = {QPoint(ClientRect.Left, ClientRect.Top), QPoint(ClientRect.Right, ClientRect.Bottom)};
    // GrabStates runs parallel to Points: both are read with the same index, so they must keep the
    // same length.
    GrabStates = {gsInitial, gsInitial};
}

TLinkedLineVisualDesignItem::~TLinkedLineVisualDesignItem() {
    // Without this the shape would go on calling a destroyed listener. If both ends share one
    // shape, the second call finds nothing to remove.
    if (AttachedToStart) AttachedToStart->UnregisterListener(this);
    if (AttachedToEnd) AttachedToEnd->UnregisterListener(this);
    AttachedToStart = AttachedToEnd = nullptr;
}

void TLinkedLineVisualDesignItem::Defaults() {
    TSizableVisualDesignItem::Defaults();
    Points = {QPoint(ClientRect.Left, ClientRect.Top), QPoint(ClientRect.Right, ClientRect.Bottom)};
    GrabStates = {gsInitial, gsInitial};
    LineWidth = 1;
}

QPoint TLinkedLineVisualDesignItem::StartAnchor() const {
    // An x of -1 means that no arrow point was found; the anchor is then the line's own first
    // point.
    return StartArrowPoint.x() > -1 || Points.empty() ? StartArrowPoint : Points.front();
}

QPoint TLinkedLineVisualDesignItem::EndAnchor() const {
    return EndArrowPoint.x() > -1 || Points.empty() ? EndArrowPoint : Points.back();
}

void TLinkedLineVisualDesignItem::SnapPoint(QPoint& p) const {
    if (!Owner) return;
    // The grid functions change their arguments, so they work on copies that are written back
    // together.
    int x = p.x(), y = p.y();
    Owner->GridXSnap(x);
    Owner->GridYSnap(y);
    p = QPoint(x, y);
}

void TLinkedLineVisualDesignItem::SetClientRect(const TDesignRect& rect) {
    TSizableVisualDesignItem::SetClientRect(rect);
    // Starts over with seven points, none of them bended, so earlier bends are lost.
    SetGrabs(7);
    // Takes the rectangle as given, not the normalized ClientRect, so a line may also run from
    // right to left or upwards.
    Points[0] = QPoint(rect.Left, rect.Top);
    Points[6] = QPoint(rect.Right, rect.Bottom);
    // Only for the moment: CalcStartArrowPoint takes its direction from points 0 and 1, and point
    // 1 is still (0, 0) after SetGrabs. The loop below gives it its final place.
    Points[1] = QPoint(rect.Right, rect.Bottom);
    CalcStartArrowPoint();
    CalcEndArrowPoint();
    const QPoint a = StartAnchor(), b = EndAnchor();
    // The five inner points divide the way between the anchors into six equal steps.
    for (int i = 1; i <= 5; ++i) Points[i] = KLR_Interpolate(a, b, i, 6);
}

void TLinkedLineVisualDesignItem::SetGrabs(int count) {
    Points.assign(size_t(count), QPoint());
    GrabStates.assign(size_t(count), gsInitial);
}

void TLinkedLineVisualDesignItem::Paint() {
    QPainter* p = GetCanvas();
    if (!p) return;
    QPen pen(C(LineColor));
    pen.setWidth(LineWidth);
    p->setPen(pen);
    p->drawPolyline(Points.data(), int(Points.size()));
    p->setPen(QPen(Qt::red, 1));
    for (const QPoint& a : {StartArrowPoint, EndArrowPoint})
        if (a.x() > -1) p->drawEllipse(QRect(a.x() - 10, a.y() - 10, 20, 20));
}

bool TLinkedLineVisualDesignItem::HitTest(const QPoint& p) {
    // A click within 5 of any segment counts, so a thin line can still be hit; the client
    // rectangle plays no part.
    for (size_t i = 1; i < Points.size(); ++i)
        if (KLR_DistanceToSegment(p, Points[i - 1], Points[i]) <= 5) return true;
    return false;
}

bool TLinkedLineVisualDesignItem::GetCanMove() {
    if (!AttachedToStart && !AttachedToEnd) return true;
    // An attached end follows its shape, so the line may be moved only if each shape it hangs on
    // is selected as well.
    return (!AttachedToStart || AttachedToStart->GetIsSelected()) && (!AttachedToEnd || AttachedToEnd->GetIsSelected());
}

void TLinkedLineVisualDesignItem::GetGrabRectangles(bool, TRectArray& rects) {
    rects.clear();
    for (const QPoint& p : Points) rects.push_back(GrabPointToRect(p));
}

void TLinkedLineVisualDesignItem::MoveItem(int dx, int dy) {
    TSizableVisualDesignItem::MoveItem(dx, dy);
    const int last = int(Points.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        // Attached ends are moved by their shape's etPositionChanged event; adding the delta here
        // too would move them twice.
        if (i == 0 && AttachedToStart) continue;
        if (i == last && AttachedToEnd) continue;
        Points[size_t(i)] += QPoint(dx, dy);
    }
}

TGrabPoint TLinkedLineVisualDesignItem::GetGrabPoint(const QPoint& p) {
    // Besides answering, this remembers the point hit. MoveGrabPoint and NormalizeGrabPoints work
    // on that index, so the hit test has to come before them.
    GrabIndex = -1;
    const int last = int(Points.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        if (!GrabPointToRect(Points[size_t(i)]).Contains(p)) continue;
        GrabIndex = qint16(i);
        return i == 0 ? gpLineStart : i == last ? gpLineEnd : gpLineMiddle;
    }
    return gpNone;
}

void TLinkedLineVisualDesignItem::MoveGrabPoint(int dx, int dy, TResizeType) {
    const int last = int(Points.size()) - 1;
    // Nothing was grabbed, or the number of points has shrunk since.
    if (GrabIndex < 0 || GrabIndex > last) return;
    QPoint& pt = Points[size_t(GrabIndex)];
    GrabStates[size_t(GrabIndex)] = gsBended;
    // Only an end that hangs on a shape is held to that shape's rectangle; other points move
    // freely.
    TShapeVisualDesignItem* shape = GrabIndex == 0 ? AttachedToStart : GrabIndex == last ? AttachedToEnd : nullptr;
    if (shape) {
        const TDesignRect r = shape->ClientRect;
        const QPoint c = Owner ? Owner->GetCursorPosition() : pt + QPoint(dx, dy);
        QPoint n = pt;
        // With the cursor inside the shape the end jumps to it. Otherwise each axis is handled
        // alone: it follows the delta while the cursor is between the two edges and sticks to the
        // nearer edge when it is not. For a shape from 100 to 200 and a cursor at x = 250, the end
        // goes to x = 199.
        if (r.Contains(c)) {
            n = c;
        } else {
            if (c.x() > r.Left && c.x() < r.Right) n.rx() += dx;
            else n.setX(c.x() <= r.Left ? r.Left : r.Right - 1);
            if (c.y() > r.Top && c.y() < r.Bottom) n.ry() += dy;
            else n.setY(c.y() <= r.Top ? r.Top : r.Bottom - 1);
        }
        // A result outside the shape is dropped and the end stays where it was.
        if (r.Contains(n)) pt = n;
    } else {
        pt += QPoint(dx, dy);
    }
    // The reference points into Points, so the snapped position is already in place when
    // MoveNonSelected spreads the others.
    SnapPoint(pt);
    MoveNonSelected();
}

// Answers the nearest bended point before the index, or 0, the line's start, if there is none.
// With bends at 2 and 4, index 6 gives 4, index 4 gives 2 and index 2 gives 0.
int TLinkedLineVisualDesignItem::MostLeftNonBended(int index) const {
    for (int i = index - 1; i >= 1; --i)
        if (i < int(GrabStates.size()) && GrabStates[size_t(i)] == gsBended) return i;
    return 0;
}

QPoint TLinkedLineVisualDesignItem::CalcArrowPoint(TShapeVisualDesignItem* shape, const QPoint& a,
                                                   const QPoint& b) const {
    QPoint found(-1, -1);
    if (!shape) return found;
    const TDesignRect r = shape->ClientRect;
    bool any = false;
    auto test = [&](int x, int y) {
        // Each hit replaces the one before, so the last wins: on the horizontal edges the one
        // furthest right, and at equal x the top edge over the bottom one.
        if (KLR_DistanceToSegment(QPoint(x, y), a, b) < 1) {
            found = QPoint(x, y);
            any = true;
        }
    };
    for (int x = r.Left; x <= r.Right; ++x) {
        test(x, r.Bottom);
        test(x, r.Top);
    }
    // The vertical edges are tried only when the line meets neither horizontal edge. If they fail
    // too, the answer stays (-1, -1).
    if (!any)
        for (int y = r.Top; y <= r.Bottom; ++y) {
            test(r.Left, y);
            test(r.Right, y);
        }
    return found;
}

void TLinkedLineVisualDesignItem::CalcStartArrowPoint() {
    // Reset first, so an end without a shape never keeps an old arrow point.
    StartArrowPoint = QPoint(-1, -1);
    if (!AttachedToStart || Points.size() < 2) return;
    StartArrowPoint = CalcArrowPoint(AttachedToStart, Points[0], Points[1]);
}

void TLinkedLineVisualDesignItem::CalcEndArrowPoint() {
    EndArrowPoint = QPoint(-1, -1);
    if (!AttachedToEnd || Points.size() < 2) return;
    const int last = int(Points.size()) - 1;
    // Points after the last bend lie on one straight piece, so that bend serves as the other end
    // of the segment tested.
    EndArrowPoint = CalcArrowPoint(AttachedToEnd, Points[size_t(MostLeftNonBended(last))], Points[size_t(last)]);
}

void TLinkedLineVisualDesignItem::MoveNonSelected() {
    const int count = int(Points.size());
    const int g = GrabIndex;
    if (g < 0 || g >= count) return;
    // StartAnchor and EndAnchor below read the arrow points, so these must fit the moved point
    // first. They are worked out again at the end, because the spreading changes the segments they
    // depend on.
    CalcStartArrowPoint();
    CalcEndArrowPoint();
    if (g > 1) {
        const int k = MostLeftNonBended(g);
        const QPoint a = k == 0 ? StartAnchor() : Points[size_t(k)];
        const QPoint b = g == count - 1 ? EndAnchor() : Points[size_t(g)];
        // Spreads the points between the bend or start on the left and the grabbed point evenly.
        // With g = 4 and no bend, points 1 to 3 go to one, two and three quarters of the way.
        // Beginning at 1 or later leaves the line's first point alone.
        for (int i = std::max(k, 1); i <= g - 1; ++i) Points[size_t(i)] = KLR_Interpolate(a, b, i - k, g - k);
    }
    if (g < count - 2) {
        // The right side ends at the next bend, or at the last point if there is none.
        int m = count - 1;
        for (int i = g + 1; i <= count - 2; ++i)
            if (GrabStates[size_t(i)] == gsBended) {
                m = i;
                break;
            }
        const QPoint a = Points[size_t(g)], b = Points[size_t(m)];
        // Point m is included, but its step is the full way and so gives its own position again.
        for (int i = g + 1; i <= m; ++i) Points[size_t(i)] = KLR_Interpolate(a, b, i - g, m - g);
    }
    CalcStartArrowPoint();
    CalcEndArrowPoint();
}

void TLinkedLineVisualDesignItem::MoveStart(const QPoint& delta) {
    if (Points.empty()) return;
    Points.front() += delta;
    // Makes the start the grabbed point, so that MoveNonSelected spreads the points between it and
    // the first bend.
    GrabIndex = 0;
    MoveNonSelected();
}

void TLinkedLineVisualDesignItem::MoveEnd(const QPoint& delta) {
    if (Points.empty()) return;
    Points.back() += delta;
    GrabIndex = qint16(Points.size() - 1);
    MoveNonSelected();
}

void TLinkedLineVisualDesignItem::ReCalcStartPoint() {
    if (Points.empty() || !AttachedToStart) return;
    const TDesignRect r = AttachedToStart->ClientRect;
    QPoint& p = Points.front();
    // Keeps the end within the shape after a resize: if a shape from 100 to 200 shrinks to 150, an
    // end at 180 moves to 149. The max keeps the upper limit from falling below the lower one for
    // an empty shape, which std::clamp does not allow.
    p = QPoint(std::clamp(p.x(), r.Left, std::max(r.Left, r.Right - 1)), std::clamp(p.y(), r.Top, std::max(r.Top, r.Bottom - 1)));
    GrabIndex = 0;
    MoveNonSelected();
}

void TLinkedLineVisualDesignItem::ReCalcEndPoint() {
    if (Points.empty() || !AttachedToEnd) return;
    const TDesignRect r = AttachedToEnd->ClientRect;
    QPoint& p = Points.back();
    p = QPoint(std::clamp(p.x(), r.Left, std::max(r.Left, r.Right - 1)), std::clamp(p.y(), r.Top, std::max(r.Top, r.Bottom - 1)));
    // The end counts as the grabbed point, so the points back to the last bend are spread again.
    GrabIndex = qint16(Points.size() - 1);
    MoveNonSelected();
}

void TLinkedLineVisualDesignItem::NormalizeGrabPoints() {
    const int count = int(Points.size());
    const int g = GrabIndex;
    // The two ends cannot be straightened, and without a grabbed point there is nothing to do.
    if (g <= 0 || g >= count - 1) return;
    int k = 0, m = count - 1;
    for (int i = g - 1; i >= 1; --i)
        if (GrabStates[size_t(i)] == gsBended) {
            k = i;
            break;
        }
    for (int i = g + 1; i <= count - 2; ++i)
        if (GrabStates[size_t(i)] == gsBended) {
            m = i;
            break;
        }
    // A point 10 or more away from the straight line between its neighbouring bends or ends stays
    // a bend. Nearer than that, the whole stretch is straightened: with bends at 1 and 5 and point
    // 3 grabbed, points 2 to 4 are spread evenly and count as unbended again.
    if (KLR_DistanceToSegment(Points[size_t(g)], Points[size_t(k)], Points[size_t(m)]) >= 10) return;
    const QPoint a = k == 0 ? StartAnchor() : Points[size_t(k)];
    const QPoint b = m == count - 1 ? EndAnchor() : Points[size_t(m)];
    for (int i = k + 1; i <= m - 1; ++i) {
        Points[size_t(i)] = KLR_Interpolate(a, b, i - k, m - k);
        GrabStates[size_t(i)] = gsInitial;
    }
}

void TLinkedLineVisualDesignItem::SetAttachedToStart(TShapeVisualDesignItem* shape) {
    // Both ends share one registration, so it must stay while the other end still hangs on the
    // same shape.
    if (AttachedToStart && AttachedToStart != AttachedToEnd) AttachedToStart->UnregisterListener(this);
    AttachedToStart = shape;
    if (shape) shape->RegisterListener(this);
}

void TLinkedLineVisualDesignItem::SetAttachedToEnd(TShapeVisualDesignItem* shape) {
    // As for the start: the registration goes only if the start does not need it.
    if (AttachedToEnd && AttachedToEnd != AttachedToStart) AttachedToEnd->UnregisterListener(this);
    AttachedToEnd = shape;
    if (shape) shape->RegisterListener(this);
}

void TLinkedLineVisualDesignItem::VisualItemEvent(const IPtr<IVisualItemEvent>& event) {
    TCustomVisualDesignItem* sender = event->GetSender();
    switch (event->GetEventType()) {
    case etBeforeDestroy:
        // The shape is going: its end becomes free and loses its arrow point
        if (sender != AttachedToStart && sender != AttachedToEnd) break;
        // Two separate tests, since both ends may hang on the same shape. The sender is only
        // compared here, not used, as it is already being destroyed.
        if (sender == AttachedToStart) AttachedToStart = nullptr;
        if (sender == AttachedToEnd) AttachedToEnd = nullptr;
        CalcStartArrowPoint();
        CalcEndArrowPoint();
        break;
    case etPositionChanged: {
        // Points to the local delta of MoveItem, hence the copy.
        const QPoint delta = *static_cast<const QPoint*>(event->GetEventData());
        if (sender == AttachedToStart) MoveStart(delta);
        if (sender == AttachedToEnd) MoveEnd(delta);
        break;
    }
    case etSizeChanged:
        // Also reached after a plain move, because moving a shape sets its rectangle; the ends
        // have followed by then, so the clamp leaves them in place.
        if (sender == AttachedToStart) ReCalcStartPoint();
        if (sender == AttachedToEnd) ReCalcEndPoint();
        break;
    }
}
