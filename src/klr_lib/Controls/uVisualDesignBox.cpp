/*
 * Shows a list of design items and lets the user select, drag, resize and link them with the
 * mouse. Qt events record the cursor position and pass on to MouseDown, MouseMove and MouseUp,
 * which are steered by one state variable. These repaint an off-screen image with BufferedPaint,
 * may draw an outline over it, and ask for a copy with PaintBufferToCanvas; paintEvent then copies
 * the image. The item list is also the stacking order, with the front item first. The box owns its
 * items and deletes them, while the selection and the link ends merely point at them.
 */
#include "uVisualDesignBox.h"

#include <algorithm>
#include <cstdlib>

#include <QtCore/QScopedValueRollback>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QCursor>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include "KGuardedApplication.h"
#include "uKLR_Colors.h"
#include "uKLR_Exceptions.h"

namespace {

QColor BoxColor(quint32 bgr) { return KLR_ColorFromBGR(bgr); }

// True for "/H" or "/B" followed by at least one more character, so a bare "/H" stays plain text.
// With upperOnly a lower-case "/h" or "/b" does not count.
bool IsPrefixed(const QString& line, bool upperOnly) {
    if (line.size() <= 2 || line[0] != QLatin1Char('/')) return false;
    const QChar c = upperOnly ? line[1] : line[1].toUpper();
    return c == QLatin1Char('H') || c == QLatin1Char('B');
}

}  // namespace

TResizeType KLR_ResizeTypeOfGrabPoint(TGrabPoint gp) {
    switch (gp) {
    case gpTopLeft: return TResizeType::rsSizeTopLeft;
    case gpBottomLeft: return TResizeType::rsSizeBottomLeft;
    case gpTopRight: return TResizeType::rsSizeTopRight;
    case gpBottomRight: return TResizeType::rsSizeBottomRight;
    case gpLeftMiddle: return TResizeType::rsSizeLeft;
    case gpRightMiddle: return TResizeType::rsSizeRight;
    case gpTopMiddle: return TResizeType::rsSizeTop;
    case gpBottomMiddle: return TResizeType::rsSizeBottom;
    // A point of a line is moved rather than sized, so all three share rsMove; MouseMove sends
    // that case to MoveGrabPoint instead of ResizedRect.
    case gpLineStart:
    case gpLineEnd:
    case gpLineMiddle: return TResizeType::rsMove;
    case gpNone: break;
    }
    return TResizeType::rsNone;
}

Qt::CursorShape KLR_CursorOfGrabPoint(TGrabPoint gp) {
    switch (gp) {
    case gpTopLeft:
    case gpBottomRight: return Qt::SizeFDiagCursor;
    case gpBottomLeft:
    case gpTopRight: return Qt::SizeBDiagCursor;
    case gpLeftMiddle:
    case gpRightMiddle: return Qt::SizeHorCursor;
    case gpTopMiddle:
    case gpBottomMiddle: return Qt::SizeVerCursor;
    case gpLineStart:
    case gpLineEnd:
    case gpLineMiddle: return Qt::SizeAllCursor;
    case gpNone: break;
    }
    return Qt::ArrowCursor;
}

// --- TItemHintWindow ---

TItemHintWindow::TItemHintWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    // The window must not take the focus, or the canvas would lose it whenever a hint appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setPalette(QApplication::palette("QToolTip"));
    setFont(QApplication::font("QTipLabel"));
}

void TItemHintWindow::SetHint(const QString& hint, const QStringList* lines) {
    m_hint = hint;
    // Kept apart from the lines because an empty list and no list are laid out and painted
    // differently.
    m_hasList = lines != nullptr;
    // Copied, so painting later does not depend on the caller's list.
    m_lines = lines ? *lines : QStringList();
    QRect r = CalcHintRect(screen() ? screen()->availableGeometry().width() : 800, m_hint, m_hasList ? &m_lines : nullptr,
                           font());
    resize(r.size());
    update();
}

QRect TItemHintWindow::CalcHintRect(int maxWidth, const QString& hint, const QStringList* data, const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics fm(font), fb(bold);
    if (!data) {
        // The standard calculation: the plain text, word-wrapped within the maximum width
        QRect r = fm.boundingRect(QRect(0, 0, maxWidth, 0), Qt::TextWordWrap, hint);
        // Room for the border and the text's inset: 8 pixels more in width and 4 in height. The
        // result is then moved back so that it starts at 0, 0.
        r.adjust(-2, -2, 6, 2);
        return r.translated(-r.topLeft());
    }
    int width = 0;
    for (const QString& line : *data)
        width = std::max(width, (IsPrefixed(line, true) ? fb : fm).horizontalAdvance(line));
    // Longer lines do not widen the hint past this; they wrap, which the height computed below
    // allows for.
    width = std::min(width, 300);
    const QString text = data->join(QLatin1Char('\n')).trimmed();
    const int height = fm.boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, text).height();
    // QRect's corners are inclusive, hence the -1. A text 100 wide and 30 high gives 114 by 30
    // here, and 122 by 38 after the adjustment.
    QRect r(QPoint(0, 0), QPoint(width + 14 - 1, height - 1));
    r.adjust(-4, 0, 4, 8);
    return r;
}

void TItemHintWindow::PaintTo(QPainter& p, const QRect& client) {
    // A record of what this call drew, piece by piece with its place; it is rebuilt on each paint
    // and so matches the latest one.
    m_painted.clear();
    p.fillRect(client, palette().color(QPalette::ToolTipBase));
    p.setPen(palette().color(QPalette::ToolTipText));
    // drawRect with a thin pen reaches one pixel further right and down than the rectangle, so it
    // is shrunk to keep the border inside.
    p.drawRect(client.adjusted(0, 0, -1, -1));
    if (!m_hasList) {
        p.drawText(client.adjusted(2, 2, -2, -2), Qt::TextWordWrap, m_hint);
        m_painted.append({m_hint, false, false, client});
        return;
    }
    QRect r = client.adjusted(4, 4, -4, -4);
    for (const QString& source : m_lines) {
        QFont f = font();
        QString line = source;
        bool heading = false, bold = false;
        if (IsPrefixed(source, false)) {
            heading = source[1].toUpper() == QLatin1Char('H');
            bold = true;
            f.setBold(true);
            // The two prefix characters are markers and are not shown; IsPrefixed has made sure
            // that text follows them.
            line = source.mid(2);
        }
        p.setFont(f);
        const QFontMetrics fm(f);
        // Plain text always: plan texts and names come from the server
        const int flags = heading ? (Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine)
                                  : (Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        QRect used;
        p.drawText(r, flags, line, &used);
        m_painted.append({line, bold, heading, used});
        int h = line.isEmpty() ? 0 : fm.boundingRect(r, flags, line).height();
        // An empty line has no bounding height; the font's height keeps it as a blank line instead
        // of letting the next one overprint it.
        if (h == 0) h = fm.height();
        r.setTop(r.top() + h);
    }
}

void TItemHintWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintTo(p, rect());
}

// --- TVisualDesignBox ---

TVisualDesignBox::TVisualDesignBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);  // TabStop
    setMouseTracking(true);
    // Qt then skips clearing the background, which is fine as long as paintEvent covers the whole
    // widget with the buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(400, 400);
    m_buffer = QImage(400, 400, QImage::Format_RGB32);
    m_scrollTimer.setInterval(50);
    // Runs through Guarded like the mouse handlers, since an exception must not escape into Qt's
    // event loop.
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] { Guarded([this] { ScrollTimerEvent(); }); });
}

TVisualDesignBox::~TVisualDesignBox() {
    m_scrollTimer.stop();
    m_selection.clear();
    m_linkSource = m_linkTarget = nullptr;
    // The list is emptied before the items go, so code run by FireBeforeDestroy finds no
    // half-deleted items in the box. Clear works the same way.
    const QList<TCustomVisualDesignItem*> items = m_items;
    m_items.clear();
    for (TCustomVisualDesignItem* item : items) FreeItem(item);
    delete m_hintWindow.data();
}

// Runs a handler and shows whatever it throws. The rest of that handler is skipped, so the gesture
// state stays as it was when the exception came.
template <class F>
void TVisualDesignBox::Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        KLR_ShowException(e);
    } catch (...) {
        KLR_ShowException(Exception(QStringLiteral("Unknown error")));
    }
}

void TVisualDesignBox::SetColor(quint32 bgr) {
    // Bits above the 24 colour bits are cut off, so a system colour number is not resolved here
    // but reduced to its low bytes.
    m_color = bgr & 0xFFFFFF;
    m_bufferReady = false;
    update();
}

void TVisualDesignBox::SetZoomFactor(quint16 v) {
    // Held to 25 to 400: a value of 10 is stored as 25.
    m_zoomFactor = std::clamp<quint16>(v, 25, 400);
    update();
}

// The notification comes first, while the item is still whole; the pointer is dead after this
// call, so callers take it out of their lists beforehand.
void TVisualDesignBox::FreeItem(TCustomVisualDesignItem* item) {
    item->FireBeforeDestroy();
    delete item;
}

// Sets the resting state that fits the number of selected items. It overwrites a gesture in
// progress, so it is called where one ends.
void TVisualDesignBox::StateBySelection() {
    const int n = int(m_selection.size());
    m_state = n == 0 ? bsNeutral : n == 1 ? bsItemSelected : bsMultipleItemsSelected;
}

void TVisualDesignBox::ForgetLinkEnds(TCustomVisualDesignItem* item) {
    if (!item || (item != m_linkSource && item != m_linkTarget)) return;
    // A link drawn from a shape that goes cannot be completed
    m_linkSource = m_linkTarget = nullptr;
    if (m_state == bsLinkingLine) StateBySelection();
}

void TVisualDesignBox::AddItem(TCustomVisualDesignItem* item) {
    if (!item) return;
    item->Owner = this;
    // Linked lines keep their exact rectangle. Other items have their top left corner snapped
    // while width and height are kept.
    if (!dynamic_cast<TLinkedLineVisualDesignItem*>(item)) {
        const int w = item->ClientRect.Width(), h = item->ClientRect.Height();
        int x = item->ClientRect.Left, y = item->ClientRect.Top;
        GridXSnap(x);
        GridYSnap(y);
        item->SetClientRect({x, y, x + w, y + h});
    }
    // Told before the item joins the list, so a handler does not find it through GetItemAt yet.
    DoItemAdded(item);
    m_items.append(item);
    // Selects the new item and, unless it is a linked line, brings it to the front.
    ChangeSelectedItem(item);
}

void TVisualDesignBox::RemoveItem(TCustomVisualDesignItem* item) {
    // An item that is not in this box is left alone and not deleted.
    if (!item || !m_items.contains(item)) return;
    // Taken out of the selection first, and the change announced while the item still exists; a
    // handler may look at it, but must not keep it.
    if (m_selection.removeAll(item) > 0) DoSelectionChanged();
    m_items.removeAll(item);
    ForgetLinkEnds(item);
    FreeItem(item);
}

void TVisualDesignBox::RemoveSelectedItems() {
    // RemoveItem shrinks the selection and runs handlers that may shrink it further. Going
    // backwards and checking the index again keeps the access within the list.
    for (int i = int(m_selection.size()) - 1; i >= 0; --i)
        if (i < m_selection.size()) RemoveItem(m_selection[i]);
}

void TVisualDesignBox::Clear() {
    // No OnSelectionChanged is sent here, unlike in RemoveItem.
    m_selection.clear();
    // This forgets both ends if a link was under way; the second call then gets null and returns.
    ForgetLinkEnds(m_linkSource);
    ForgetLinkEnds(m_linkTarget);
    const QList<TCustomVisualDesignItem*> items = m_items;
    m_items.clear();
    for (TCustomVisualDesignItem* item : items) FreeItem(item);
    m_bufferReady = false;
    update();
}

TCustomVisualDesignItem* TVisualDesignBox::NewItemAt(TShapeType shapeType, int x, int y) {
    switch (shapeType) {
    case stRectangle:
    case stRoundRect: return TShapeVisualDesignItem::Create(this, x, y, shapeType);
    case stText:
    case stTextBox: return TCustomVisualDesignItem::Create<TTextVisualDesignItem>(this, x, y);
    case stLine: return TCustomVisualDesignItem::Create<TLinkedLineVisualDesignItem>(this, x, y);
    case stGraphic: return TCustomVisualDesignItem::Create<TGraphicVisualDesignItem>(this, x, y);
    case stStaticGraphic: return TCustomVisualDesignItem::Create<TSGraphicVisualDesignItem>(this, x, y);
    case stStaticLine: return TCustomVisualDesignItem::Create<TSArrowLineVisualDesignItem>(this, x, y);
    }
    return nullptr;
}

TCustomVisualDesignItem* TVisualDesignBox::GetItemAt(int x, int y) const {
    // The first hit is the one on top, since painting runs through the same list from its end to
    // its start.
    for (TCustomVisualDesignItem* item : m_items)
        if (item->HitTest(x, y)) return item;
    return nullptr;
}

TCustomVisualDesignItem* TVisualDesignBox::GetItemUnderMouseCursor() const {
    const QPoint p = GetCursorPosition();
    return GetItemAt(p.x(), p.y());
}

QPoint TVisualDesignBox::GetCursorPosition() const {
    // The position of the last mouse event over the canvas is the cursor's; the screen cursor
    // answers once the mouse has left
    return m_haveCursorPos ? m_cursorPos : mapFromGlobal(QCursor::pos());
}

TCustomVisualDesignItem* TVisualDesignBox::GetSelectedItem() const {
    // Null with several items selected too, so resizing and grab-point cursors apply to a single
    // item only.
    return m_selection.size() == 1 ? m_selection.first() : nullptr;
}

void TVisualDesignBox::ChangeSelectedItem(TCustomVisualDesignItem* item) {
    m_selection.clear();
    // Prepending brings the item to the front. Linked lines keep their place, so selecting one
    // does not lift it over the shapes. The removal test also keeps an item of another box from
    // slipping into the list.
    if (item && !dynamic_cast<TLinkedLineVisualDesignItem*>(item) && m_items.removeAll(item) > 0) m_items.prepend(item);
    if (item) m_selection.append(item);
    DoSelectionChanged();
}

void TVisualDesignBox::ToggleSelectedItem(TCustomVisualDesignItem* item) {
    if (item) {
        // The item comes to the front even when this click takes it out of the selection.
        if (m_items.removeAll(item) > 0) m_items.prepend(item);
        if (m_selection.contains(item)) m_selection.removeAll(item);
        else m_selection.append(item);
    }
    DoSelectionChanged();
}

void TVisualDesignBox::SelectItemsInRectangle(const TDesignRect& rect) {
    const TDesignRect r = NormalizedRect(rect);
    for (TCustomVisualDesignItem* item : m_items) {
        if (!dynamic_cast<TMovableVisualDesignItem*>(item)) continue;
        // Shrunk by 2 on each side, and touching edges do not count. For an item spanning 10 to 40
        // the inner span is 12 to 38: a rectangle ending at 12 misses it, one ending at 13 meets
        // it.
        const TDesignRect s = item->ClientRect.Inflated(-2, -2);
        const bool meets = std::max(r.Left, s.Left) < std::min(r.Right, s.Right) &&
                           std::max(r.Top, s.Top) < std::min(r.Bottom, s.Bottom);
        // Adds to what is already selected; MouseUp clears the selection beforehand unless Shift
        // is held.
        if (meets && !m_selection.contains(item)) m_selection.append(item);
    }
    DoSelectionChanged();
}

void TVisualDesignBox::GridXSnap(int& x) const {
    if (OptionEnabled(vdoSnapToGrid)) x = KLR_GridSnap(x, GridXSize);
}

void TVisualDesignBox::GridYSnap(int& y) const {
    if (OptionEnabled(vdoSnapToGrid)) y = KLR_GridSnap(y, GridYSize);
}

void TVisualDesignBox::EnsureBuffer() {
    // At least 1 by 1, because an image of zero size is null and cannot be painted on.
    const QSize s(std::max(1, width()), std::max(1, height()));
    if (m_buffer.size() != s) m_buffer = QImage(s, QImage::Format_RGB32);
}

// Redraws the whole buffer: background, items from back to front, selection marks, and the pending
// link line. It touches the image only, so the result shows after the next paintEvent.
void TVisualDesignBox::BufferedPaint() {
    EnsureBuffer();
    QPainter p(&m_buffer);
    p.setFont(font());
    // m_canvas is valid only during this call. The rollback resets it even when an item throws,
    // and as it is declared after the painter it does so before the painter is destroyed.
    const QScopedValueRollback<QPainter*> canvas(m_canvas, &p);
    m_bufferReady = true;

    p.fillRect(m_buffer.rect(), BoxColor(m_color));
    p.setBrush(QBrush(BoxColor(m_color), Qt::SolidPattern));
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        TCustomVisualDesignItem* item = m_items[i];
        bool paintIt = true;
        // With a handler set, the item paints itself only if the handler turns the flag on.
        DoPaintItem(item, paintIt);
        if (paintIt) item->Paint();
    }
    const bool several = m_selection.size() > 1;
    // A second pass over the list, so that the marks lie above all items, including those in front
    // of the selected one.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        TCustomVisualDesignItem* item = m_items[i];
        if (!m_selection.contains(item)) continue;
        if (auto* movable = dynamic_cast<TMovableVisualDesignItem*>(item)) {
            TRectArray rects;
            movable->GetGrabRectangles(several, rects);
            p.setPen(Qt::NoPen);
            // Grey marks for several items, black for a single one. PaintRectangle fills with this
            // brush, so it must be set before the call below.
            p.setBrush(QBrush(several ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black), Qt::SolidPattern));
            PaintRectangles(rects);
        } else if (auto* st = dynamic_cast<TStaticVisualDesignItem*>(item); st && st->GetCanSelect()) {
            DrawFocusRectangle(item->ClientRect);
        }
    }
    if (m_linkSource) {
        // Not-xor inverts what lies below, so the line shows on light and dark ground alike; the
        // mode is set back afterwards for normal drawing.
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 0, Qt::DotLine));
        p.drawLine(m_linkStartPoint, GetCursorPosition());
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    }
    p.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    p.setPen(QPen(Qt::black, 0, Qt::SolidLine));
}

// Marks the buffer as current so that paintEvent copies it instead of rebuilding it. Outlines
// drawn after BufferedPaint exist only in the buffer and would be lost by a rebuild.
void TVisualDesignBox::PaintBufferToCanvas() {
    // One block copy of the buffer as it stands now, at the next paint
    m_bufferReady = true;
    update();
}

void TVisualDesignBox::DrawFocusRectangle(const TDesignRect& r) {
    std::unique_ptr<QPainter> own;
    // Inside BufferedPaint the active painter is used, because two painters cannot work on one
    // image at a time. Called from a mouse handler, it opens its own.
    QPainter* p = m_canvas;
    if (!p) {
        EnsureBuffer();
        own = std::make_unique<QPainter>(&m_buffer);
        p = own.get();
    }
    p->save();
    p->setBrush(Qt::NoBrush);
    p->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p->setPen(QPen(QColor(0x80, 0x80, 0x80), 0, Qt::DotLine));
    // Each edge once: under not-xor a pixel drawn twice would vanish
    const int L = r.Left, T = r.Top, R = r.Right - 1, B = r.Bottom - 1;
    // Each line stops one pixel short of the next corner. A rectangle 4 wide and 3 high gets 3 + 2
    // + 3 + 2 = 10 pixels, exactly its outline.
    if (R > L) p->drawLine(L, T, R - 1, T);
    if (B > T) p->drawLine(R, T, R, B - 1);
    if (R > L) p->drawLine(R, B, L + 1, B);
    if (B > T) p->drawLine(L, B, L, T + 1);
    if (R <= L || B <= T) p->drawPoint(L, T);
    p->restore();
}

void TVisualDesignBox::PaintRectangle(const TDesignRect& r) {
    // Does nothing outside BufferedPaint, as m_canvas is null then.
    if (m_canvas) m_canvas->fillRect(r.ToQRect(), m_canvas->brush());
}

void TVisualDesignBox::PaintRectangles(const TRectArray& rects) {
    for (const TDesignRect& r : rects) PaintRectangle(r);
}

void TVisualDesignBox::StartLinkNewLine(TShapeVisualDesignItem* shape) {
    m_linkStartPoint = GetCursorPosition();
    // Source and state go together: MouseMove throws if it meets bsLinkingLine without a source.
    m_linkSource = shape;
    m_state = bsLinkingLine;
}

void TVisualDesignBox::CreateLinkBetweenItems() {
    auto* source = dynamic_cast<TShapeVisualDesignItem*>(m_linkSource);
    auto* target = dynamic_cast<TShapeVisualDesignItem*>(m_linkTarget);
    // Both ends must be shapes; a link dropped on a text, a picture or a line, if that is no
    // shape, makes nothing.
    if (!source || !target) return;
    int x1 = m_linkStartPoint.x(), y1 = m_linkStartPoint.y();
    GridXSnap(x1);
    GridYSnap(y1);
    int x2 = m_linkEndPoint.x(), y2 = m_linkEndPoint.y();
    GridXSnap(x2);
    GridYSnap(y2);
    auto* line = TCustomVisualDesignItem::Create<TLinkedLineVisualDesignItem>(this, x1, y1);
    line->SetAttachedToStart(source);
    line->SetAttachedToEnd(target);
    // The rectangle as drawn: its first corner is the start, whichever way the link went
    if (source == target) line->SetClientRect({x1, y1, x2 + 100, y2 + 100});
    else line->SetClientRect({x1, y1, x2, y2});
    AddItem(line);
}

QScrollArea* TVisualDesignBox::ScrollBox() const {
    QWidget* viewport = parentWidget();
    // A scroll area's widget is a child of its viewport, and the viewport is a child of the area,
    // hence two steps up. Null when the box is used without one.
    return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}

void TVisualDesignBox::ScrollControl() {
    const QPoint c = GetCursorPosition();
    if (MouseLabel) MouseLabel->setText(QString::asprintf("x: %d - y: %d", c.x(), c.y()));
    QScrollArea* box = ScrollBox();
    bool scroll = false;
    // While linking, the view scrolls without a button held; otherwise a drag must be under way.
    if (box && (m_state == bsLinkingLine || ((m_state == bsNeutral || m_state == bsItemGrabbed) && m_mouseIsDown))) {
        const int hp = box->horizontalScrollBar()->value(), vp = box->verticalScrollBar()->value();
        // True near any edge of the view. With the view at 0 and a box 400 wide, x = 370 leaves
        // 400 - 370 - 16 = 14 and scrolls, x = 360 leaves 24 and does not.
        scroll = c.x() - hp < 20 || hp + box->width() - c.x() - 16 < 20 || c.y() - vp < 20 ||
                 vp + box->height() - c.y() - 16 < 20;
    }
    if (scroll) StartScrollTimer();
    else m_scrollTimer.stop();
}

void TVisualDesignBox::StartScrollTimer() {
    m_scrollTimer.setInterval(50);
    if (!m_scrollTimer.isActive()) m_scrollTimer.start();
}

void TVisualDesignBox::ScrollTimerEvent() {
    QScrollArea* box = ScrollBox();
    if (!box) return;
    const QPoint c = GetCursorPosition();
    QScrollBar* h = box->horizontalScrollBar();
    QScrollBar* v = box->verticalScrollBar();
    // Steps of 10 pixels per tick; the scroll bars stop at their own limits, so no check is needed
    // here.
    if (c.x() - h->value() < 20) h->setValue(h->value() - 10);
    if (h->value() + box->width() - c.x() - 16 < 20) h->setValue(h->value() + 10);
    if (c.y() - v->value() < 20) v->setValue(v->value() - 10);
    if (v->value() + box->height() - c.y() - 16 < 20) v->setValue(v->value() + 10);
}

void TVisualDesignBox::ShowBoxHint(TVisualHintInfo& info, bool& canShow) {
    TCustomVisualDesignItem* item = GetItemUnderMouseCursor();
    // Static arrows give no hint; nor does empty canvas.
    canShow = item && !dynamic_cast<TSArrowLineVisualDesignItem*>(item);
    if (!canShow) return;
    info.HintPos = mapToGlobal(GetCursorPosition()) + QPoint(0, 20);
    info.UseItemHintWindow = true;
    info.HintData = item->GetHintText();
    info.HintStr = info.HintData->join(QLatin1Char('\n'));
    info.ReshowTimeout = 1000;
}

// --- notifications ---

void TVisualDesignBox::DoGetShapeContextMenu(TCustomVisualDesignItem* item, QMenu*& menu) {
    if (OnGetShapeContextMenu) OnGetShapeContextMenu(this, item, menu);
}

void TVisualDesignBox::DoPaintItem(TCustomVisualDesignItem* item, bool& defaultPaintBehaviour) {
    // Without a handler the items paint themselves. With one the flag starts as false, so a
    // handler that leaves it alone has taken over the painting.
    defaultPaintBehaviour = !OnPaintItem;
    if (OnPaintItem) OnPaintItem(this, item, defaultPaintBehaviour);
}

void TVisualDesignBox::DoItemAdded(TCustomVisualDesignItem* item) {
    if (OnItemAdded) OnItemAdded(this, item);
}

void TVisualDesignBox::DoItemDoubleClick(TCustomVisualDesignItem* item) {
    if (OnItemDblClick) OnItemDblClick(this, item);
}

void TVisualDesignBox::DoSelectionChanged() {
    if (OnSelectionChanged) OnSelectionChanged(this);
}

// --- gestures ---

TDesignRect TVisualDesignBox::ResizedRect(TDesignRect r, int dx, int dy, int* x, int* y) const {
    bool left = false, right = false, top = false, bottom = false;
    switch (m_resizeType) {
    case TResizeType::rsSizeTopLeft: left = top = true; break;
    case TResizeType::rsSizeTopRight: right = top = true; break;
    case TResizeType::rsSizeBottomLeft: left = bottom = true; break;
    case TResizeType::rsSizeBottomRight: right = bottom = true; break;
    case TResizeType::rsSizeTop: top = true; break;
    case TResizeType::rsSizeLeft: left = true; break;
    case TResizeType::rsSizeBottom: bottom = true; break;
    case TResizeType::rsSizeRight: right = true; break;
    default: break;
    }
    if (left) {
        // With Left 100, Right 150 and dx 30 only 20 would remain, so Left becomes 120 instead of
        // 130.
        if (r.Right - r.Left - dx < 30) {
            r.Left = r.Right - 30;
            // The caller stores x as the new press point; setting it back keeps the movement
            // beyond the limit from counting as already applied.
            if (x) *x = m_mouseDownPoint.x();
        } else r.Left += dx;
    }
    if (right) {
        if (r.Right - r.Left + dx < 30) {
            r.Right = r.Left + 30;
            if (x) *x = m_mouseDownPoint.x();
        } else r.Right += dx;
    }
    if (top) {
        if (r.Bottom - r.Top - dy < 20) {
            r.Top = r.Bottom - 20;
            if (y) *y = m_mouseDownPoint.y();
        } else r.Top += dy;
    }
    if (bottom) {
        if (r.Bottom - r.Top + dy < 20) {
            r.Bottom = r.Top + 20;
            if (y) *y = m_mouseDownPoint.y();
        } else r.Bottom += dy;
    }
    return r;
}

void TVisualDesignBox::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) {
    setFocus(Qt::MouseFocusReason);
    // Other buttons only take the focus; m_mouseIsDown and the press point belong to the left
    // button.
    if (button != Qt::LeftButton) return;
    m_mouseIsDown = true;
    m_mouseDownPoint = QPoint(x, y);

    // The press that ends a link: on an item it tries to make the line, on empty canvas it drops
    // the link. Either way both ends are forgotten, so neither can outlive its item.
    if (m_state == bsLinkingLine) {
        if (TCustomVisualDesignItem* item = GetItemAt(x, y)) {
            m_linkTarget = item;
            m_linkEndPoint = QPoint(x, y);
            CreateLinkBetweenItems();
            m_state = bsNeutral;
        } else {
            m_state = bsItemSelected;
        }
        m_linkSource = m_linkTarget = nullptr;
        return;
    }

    // Grab points are tested before items, so a press on a mark starts resizing even where another
    // item lies beneath the cursor.
    if (m_selection.size() == 1 && m_state == bsItemSelected) {
        if (auto* sizable = dynamic_cast<TSizableVisualDesignItem*>(m_selection.first())) {
            const TGrabPoint gp = sizable->GetGrabPoint(QPoint(x, y));
            if (gp != gpNone) {
                m_state = bsItemResizing;
                m_resizeType = KLR_ResizeTypeOfGrabPoint(gp);
            }
        }
    }
    // A resize that has just begun stops here; going on would change the selection under it.
    if (m_state != bsNeutral && m_state != bsItemSelected && m_state != bsMultipleItemsSelected) return;

    TCustomVisualDesignItem* item = GetItemAt(x, y);
    if (mods & Qt::ShiftModifier) {
        if (item) ToggleSelectedItem(item);
        m_state = bsMultipleItemsSelected;
    } else if (m_state == bsMultipleItemsSelected && item && m_selection.contains(item)) {
        m_state = bsItemGrabbed;
    } else {
        // A press on empty canvas passes null, which empties the selection; a drag from there
        // draws a selection rectangle.
        ChangeSelectedItem(item);
        if (!m_selection.isEmpty()) {
            m_state = bsItemGrabbed;
        } else {
            m_selection.clear();
            m_state = bsNeutral;
        }
    }
    BufferedPaint();
    PaintBufferToCanvas();
}

void TVisualDesignBox::MouseMove(Qt::KeyboardModifiers, int x, int y) {
    if (hasFocus()) ScrollControl();
    const QPoint d = QPoint(x, y) - m_mouseDownPoint;
    switch (m_state) {
    case bsNeutral:
    case bsItemSelected:
    case bsMultipleItemsSelected:
        // With several items selected, mere hovering needs no repaint.
        if (m_state == bsMultipleItemsSelected && !m_mouseIsDown) return;
        BufferedPaint();
        // BufferedPaint has just wiped the previous outline, so only the newest one shows.
        if (m_mouseIsDown) DrawFocusRectangle(NormalizedRect(TDesignRect::FromPoints(m_mouseDownPoint, QPoint(x, y))));
        PaintBufferToCanvas();
        return;
    case bsItemGrabbed:
        // With full drawing the items move by the step since the last event, and the press point
        // moves along. In outline mode they stay put and the offset is counted from the original
        // press until MouseUp applies it.
        if (OptionEnabled(vdoFullDraw)) {
            // Iterates over a copy, so a change to the selection during MoveItem does not disturb
            // the loop.
            for (TCustomVisualDesignItem* item : QList<TCustomVisualDesignItem*>(m_selection))
                if (auto* m = dynamic_cast<TMovableVisualDesignItem*>(item); m && m->GetCanMove())
                    m->MoveItem(d.x(), d.y());
            BufferedPaint();
            m_mouseDownPoint = QPoint(x, y);
        } else {
            BufferedPaint();
            for (TCustomVisualDesignItem* item : m_selection) DrawFocusRectangle(item->ClientRect.Offset(d.x(), d.y()));
        }
        PaintBufferToCanvas();
        return;
    case bsItemResizing: {
        auto* item = dynamic_cast<TSizableVisualDesignItem*>(GetSelectedItem());
        if (!item) return;
        // Snapped before the difference is taken, so the edge moves in whole grid steps.
        GridXSnap(x);
        GridYSnap(y);
        const int dx = x - m_mouseDownPoint.x(), dy = y - m_mouseDownPoint.y();
        if (m_resizeType == TResizeType::rsMove) {
            if (!OptionEnabled(vdoFullDraw)) return;
            item->MoveGrabPoint(dx, dy, TResizeType::rsMove);
            BufferedPaint();
            m_mouseDownPoint = QPoint(x, y);
        } else if (m_resizeType != TResizeType::rsNone) {
            const TDesignRect r = ResizedRect(item->ClientRect, dx, dy, &x, &y);
            if (OptionEnabled(vdoFullDraw)) {
                item->SetClientRect(r);
                BufferedPaint();
                // Takes the values ResizedRect may have set back, so the next step is measured
                // from what was really applied.
                m_mouseDownPoint = QPoint(x, y);
            } else {
                BufferedPaint();
                DrawFocusRectangle(r);
            }
        }
        PaintBufferToCanvas();
        return;
    }
    case bsLinkingLine:
        if (!m_linkSource)
            throw Exception(QStringLiteral("Internal error - cannot have state bsLinkingLine without a source item"));
        BufferedPaint();
        PaintBufferToCanvas();
        return;
    default: return;
    }
}

void TVisualDesignBox::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) {
    // Runs for every release, before the test below, and so also for buttons whose press did not
    // start a gesture.
    if (OnMouseUp) OnMouseUp(this, button, mods, x, y);
    // Only a left press sets this flag, so a release without one ends here.
    if (!m_mouseIsDown) return;
    m_mouseIsDown = false;
    const bool fullDraw = OptionEnabled(vdoFullDraw);

    // The outline drag is applied in one go: the snapped release point minus the press point moves
    // all selected items by the same amount, which keeps their distances.
    if (m_state == bsItemGrabbed && !fullDraw) {
        GridXSnap(x);
        GridYSnap(y);
        const QPoint d = QPoint(x, y) - m_mouseDownPoint;
        for (TCustomVisualDesignItem* item : QList<TCustomVisualDesignItem*>(m_selection))
            if (auto* m = dynamic_cast<TMovableVisualDesignItem*>(item); m && m->GetCanMove()) m->MoveItem(d.x(), d.y());
        BufferedPaint();
        PaintBufferToCanvas();
        m_resizeType = TResizeType::rsNone;
        m_state = m_selection.size() == 1 ? bsItemSelected : bsMultipleItemsSelected;
        return;
    }
    if (m_state == bsItemResizing && !fullDraw) {
        GridXSnap(x);
        GridYSnap(y);
        auto* item = GetSelectedItem();
        // A line's points are not dragged in outline: there is nothing to apply
        if (item && m_resizeType != TResizeType::rsMove && m_resizeType != TResizeType::rsNone)
            item->SetClientRect(ResizedRect(item->ClientRect, x - m_mouseDownPoint.x(), y - m_mouseDownPoint.y(), nullptr, nullptr));
        BufferedPaint();
        PaintBufferToCanvas();
        m_resizeType = TResizeType::rsNone;
        m_state = bsItemSelected;
        return;
    }
    const QPoint d = QPoint(x, y) - m_mouseDownPoint;
    if (button == Qt::RightButton) {
        if (TCustomVisualDesignItem* item = GetItemAt(x, y)) {
            QMenu* menu = nullptr;
            DoGetShapeContextMenu(item, menu);
            if (menu) menu->popup(mapToGlobal(QPoint(x, y)));
        }
    } else {
        switch (m_state) {
        case bsNeutral:
        case bsItemSelected:
        case bsMultipleItemsSelected:
            // A rectangle or click without Shift starts from an empty selection; with Shift the
            // items already chosen stay.
            if (!(mods & Qt::ShiftModifier)) m_selection.clear();
            // Both directions must pass 5 pixels, so a slightly shaky click selects nothing: 6 by
            // 6 counts as a rectangle, 40 by 5 does not.
            if (std::abs(d.x()) > 5 && std::abs(d.y()) > 5)
                SelectItemsInRectangle(TDesignRect::FromPoints(m_mouseDownPoint, QPoint(x, y)));
            BufferedPaint();
            // Also turns the bsMultipleItemsSelected that a Shift press sets regardless of the
            // count into the state that fits.
            StateBySelection();
            break;
        case bsItemGrabbed:
            StateBySelection();
            // Full drawing moved the items by raw mouse steps, so shapes are aligned only now,
            // each to its own nearest grid place and with its size kept.
            if (OptionEnabled(vdoSnapToGrid)) {
                for (TCustomVisualDesignItem* item : QList<TCustomVisualDesignItem*>(m_selection)) {
                    if (!dynamic_cast<TShapeVisualDesignItem*>(item)) continue;
                    const TDesignRect r = item->ClientRect;
                    int left = r.Left, top = r.Top;
                    GridYSnap(top);
                    GridXSnap(left);
                    item->SetClientRect({left, top, left + r.Width(), top + r.Height()});
                }
            }
            BufferedPaint();
            break;
        case bsItemResizing:
            m_state = bsItemSelected;
            // After a point of a linked line was dragged, its points are tidied up once, at the
            // end of the gesture rather than during it.
            if (auto* line = dynamic_cast<TLinkedLineVisualDesignItem*>(GetSelectedItem())) line->NormalizeGrabPoints();
            BufferedPaint();
            break;
        default: break;
        }
    }
    PaintBufferToCanvas();
    m_resizeType = TResizeType::rsNone;
}

void TVisualDesignBox::UpdateCursor() {
    if (m_linkSource) {
        // While linking, the cursor tells whether the item below can be the target, by the same
        // shape test as in CreateLinkBetweenItems.
        setCursor(dynamic_cast<TShapeVisualDesignItem*>(GetItemUnderMouseCursor()) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        return;
    }
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (auto* sizable = dynamic_cast<TSizableVisualDesignItem*>(GetSelectedItem())) {
        // Asking a line for its grab point marks that point; the cursor must not change the mark
        auto* line = dynamic_cast<TLinkedLineVisualDesignItem*>(sizable);
        const qint16 keep = line ? line->GrabIndex : qint16(0);
        shape = KLR_CursorOfGrabPoint(sizable->GetGrabPoint(GetCursorPosition()));
        if (line) line->GrabIndex = keep;
    }
    setCursor(shape);
}

// --- Qt events ---

bool TVisualDesignBox::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        // The help event's position replaces the stored one, so the hint is for the item where the
        // mouse rests.
        m_cursorPos = help->pos();
        m_haveCursorPos = true;
        TVisualHintInfo info;
        bool canShow = false;
        ShowBoxHint(info, canShow);
        if (canShow && info.HintData && !info.HintData->isEmpty()) {
            // Made at the first hint and reused for later ones; the destructor deletes it.
            if (!m_hintWindow) m_hintWindow = new TItemHintWindow(this);
            m_hintWindow->SetHint(info.HintStr, info.HintData);
            m_hintWindow->move(info.HintPos);
            m_hintWindow->show();
        } else if (m_hintWindow) {
            m_hintWindow->hide();
        }
        // Reported as handled in both cases, so Qt does not go on to its own tool tip.
        return true;
    }
    return QWidget::event(e);
}

void TVisualDesignBox::paintEvent(QPaintEvent*) {
    // Rebuilds only if no mouse handler has prepared the buffer, or if its size no longer fits.
    if (!m_bufferReady || m_buffer.size() != size()) {
        // A failing item would fail every repaint: shown once, then only logged until a paint succeeds
        try {
            BufferedPaint();
            m_paintFailed = false;
        } catch (const std::exception& e) {
            if (m_paintFailed) qWarning("Painting the diagram failed again: %s", e.what());
            else KLR_ShowException(e);
            m_paintFailed = true;
        }
    }
    // Prepared content counts for one paint only; the next paint without PaintBufferToCanvas draws
    // the items afresh, which picks up changes made to them from code.
    m_bufferReady = false;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, m_buffer);
}

void TVisualDesignBox::resizeEvent(QResizeEvent* e) {
    // A new size brings a new image with undefined pixels, so it must be repainted before it is
    // shown.
    EnsureBuffer();
    m_bufferReady = false;
    QWidget::resizeEvent(e);
}

void TVisualDesignBox::mousePressEvent(QMouseEvent* e) {
    m_cursorPos = e->position().toPoint();
    m_haveCursorPos = true;
    if (m_hintWindow) m_hintWindow->hide();
    // The cursor position is stored before this, as code below MouseDown reads it through
    // GetCursorPosition.
    Guarded([&] { MouseDown(e->button(), e->modifiers(), m_cursorPos.x(), m_cursorPos.y()); });
    UpdateCursor();
}

void TVisualDesignBox::mouseMoveEvent(QMouseEvent* e) {
    m_cursorPos = e->position().toPoint();
    m_haveCursorPos = true;
    Guarded([&] { MouseMove(e->modifiers(), m_cursorPos.x(), m_cursorPos.y()); });
    UpdateCursor();
}

void TVisualDesignBox::mouseReleaseEvent(QMouseEvent* e) {
    m_cursorPos = e->position().toPoint();
    m_haveCursorPos = true;
    Guarded([&] { MouseUp(e->button(), e->modifiers(), m_cursorPos.x(), m_cursorPos.y()); });
    UpdateCursor();
}

// Qt sends this in place of the second press, so MouseDown does not run and m_mouseIsDown stays
// false; the release that follows therefore starts nothing in MouseUp.
void TVisualDesignBox::mouseDoubleClickEvent(QMouseEvent* e) {
    m_cursorPos = e->position().toPoint();
    m_haveCursorPos = true;
    setFocus(Qt::MouseFocusReason);
    Guarded([&] {
        if (e->button() != Qt::LeftButton) return;
        if (OnDblClick) OnDblClick(this);
        if (TCustomVisualDesignItem* item = GetItemUnderMouseCursor()) DoItemDoubleClick(item);
    });
}

void TVisualDesignBox::contextMenuEvent(QContextMenuEvent* e) {
    m_cursorPos = e->pos();
    m_haveCursorPos = true;
    Guarded([&] {
        // The box's own menu is the starting value. For an item the handler may replace it or set
        // it to null; if it leaves it alone, the box's menu opens there too.
        QMenu* menu = PopupMenu.data();
        if (TCustomVisualDesignItem* item = GetItemUnderMouseCursor()) DoGetShapeContextMenu(item, menu);
        if (menu) {
            menu->popup(e->globalPos());
            e->accept();
        } else {
            // Without a menu the event is left for the parent widget.
            e->ignore();
        }
    });
}

void TVisualDesignBox::leaveEvent(QEvent* e) {
    // From here on GetCursorPosition asks the screen cursor, since the stored point is out of
    // date.
    m_haveCursorPos = false;
    if (m_hintWindow) m_hintWindow->hide();
    QWidget::leaveEvent(e);
}
