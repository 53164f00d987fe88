// TVisualDesignBox: the diagram canvas of the query-plan views. A custom-drawn widget on which
// design items (uCustomVisualDesignItem) are placed, painted, selected, moved, resized and linked.
//
// All drawing goes to the off-screen image Buffer (raster-op composition gives the not-xor dotted
// link line and focus rectangles); the screen gets a copy of it. The canvas never computes a
// scroll extent: its users put it in a QScrollArea (the scroll box) and size it themselves.
// It owns its items from AddItem and frees them on RemoveItem, Clear and its own destruction,
// telling each item's listeners first (etBeforeDestroy) while the item is whole. It has no
// keyboard handling. Exceptions raised by items or gestures inside a mouse or paint handler are
// caught there, shown once through KLR_ShowException, and the state stays as it was.
// Hints over an item come from the canvas's own tool-tip event (ShowBoxHint) and are shown in a
// TItemHintWindow as plain text. Main thread only.
#pragma once

#include <functional>

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include "uCustomVisualDesignItem.h"

class QLabel;
class QMenu;
class QScrollArea;

enum TBoxState {
    bsNeutral, bsItemSelected, bsItemMoving, bsItemGrabbed, bsItemResizing, bsSelectingArea,
    bsMultipleItemsSelected, bsLinkingLine
};
enum TVisualDesignOption { vdoSnapToGrid, vdoFullDraw };
// A set of TVisualDesignOption, bit n for ordinal n
using TVisualDesignOptions = unsigned;
constexpr TVisualDesignOptions VDO(TVisualDesignOption o) { return 1u << unsigned(o); }

// What the hint of the item under the cursor shows
struct TVisualHintInfo {
    QPoint HintPos;                    // screen position of the hint window
    bool UseItemHintWindow = false;    // shown by TItemHintWindow
    const QStringList* HintData = nullptr;
    QString HintStr;
    int ReshowTimeout = 0;
};

// The resize type and cursor of a grab point
TResizeType KLR_ResizeTypeOfGrabPoint(TGrabPoint gp);
Qt::CursorShape KLR_CursorOfGrabPoint(TGrabPoint gp);

// A small popup showing an item's hint lines as plain text: "/H" heads a bold centred line, "/B"
// a bold one (the prefix is not drawn); other lines are regular and word-wrapped.
class TItemHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TItemHintWindow(QWidget* parent = nullptr);
    // The lines to show; without a list the plain hint string is shown
    void SetHint(const QString& hint, const QStringList* lines);
    // The window's rectangle for a hint, at (0, 0) before the -4 widening
    static QRect CalcHintRect(int maxWidth, const QString& hint, const QStringList* data, const QFont& font);
    struct TPaintedLine {
        QString Text;
        bool Bold = false;
        bool Centred = false;
        QRect Rect;
    };
    // What the last paint drew, line by line (for tests)
    const QList<TPaintedLine>& PaintedLines() const { return m_painted; }
    // Paints the hint onto an image of the window's size
    void PaintTo(QPainter& p, const QRect& client);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_hint;
    QStringList m_lines;
    bool m_hasList = false;
    QList<TPaintedLine> m_painted;
};

class TVisualDesignBox : public QWidget {
    Q_OBJECT
public:
    using TGetContextMenuEvent = std::function<void(TVisualDesignBox*, TCustomVisualDesignItem*, QMenu*&)>;
    using TPaintItemEvent = std::function<void(TVisualDesignBox*, TCustomVisualDesignItem*, bool&)>;
    using TItemEvent = std::function<void(TVisualDesignBox*, TCustomVisualDesignItem*)>;
    using TItemDoubleClickEvent = std::function<void(TVisualDesignBox*, TCustomVisualDesignItem*)>;
    using TNotifyEvent = std::function<void(TVisualDesignBox*)>;

    explicit TVisualDesignBox(QWidget* parent = nullptr);
    ~TVisualDesignBox() override;

    // --- properties ---
    quint32 Color() const { return m_color; }
    void SetColor(quint32 bgr);
    int GridXSize = 10;
    int GridYSize = 10;
    TVisualDesignOptions Options = VDO(vdoSnapToGrid) | VDO(vdoFullDraw);
    quint16 ZoomFactor() const { return m_zoomFactor; }
    // Stores the value (25..400) and updates; nothing is scaled by it
    void SetZoomFactor(quint16 v);
    // Shows the cursor position while the mouse moves over the focused canvas; not owned
    QPointer<QLabel> MouseLabel;
    // The canvas's own context menu; not owned
    QPointer<QMenu> PopupMenu;

    TGetContextMenuEvent OnGetShapeContextMenu;
    TPaintItemEvent OnPaintItem;
    TItemEvent OnItemAdded;
    TItemDoubleClickEvent OnItemDblClick;
    TNotifyEvent OnSelectionChanged;
    TNotifyEvent OnDblClick;
    // The standard release event, fired before the canvas's own release handling
    std::function<void(TVisualDesignBox*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnMouseUp;

    // --- state ---
    // Index 0 is the topmost item
    const QList<TCustomVisualDesignItem*>& Items() const { return m_items; }
    const QList<TCustomVisualDesignItem*>& Selection() const { return m_selection; }
    TBoxState State() const { return m_state; }
    TResizeType ResizeType() const { return m_resizeType; }
    TCustomVisualDesignItem* LinkSource() const { return m_linkSource; }
    TCustomVisualDesignItem* LinkTarget() const { return m_linkTarget; }
    QPoint MouseDownPoint() const { return m_mouseDownPoint; }
    bool MouseIsDown() const { return m_mouseIsDown; }
    const QImage& Buffer() const { return m_buffer; }
    bool ScrollTimerActive() const { return m_scrollTimer.isActive(); }

    // --- operations ---
    void AddItem(TCustomVisualDesignItem* item);
    void RemoveItem(TCustomVisualDesignItem* item);
    void RemoveSelectedItems();
    void Clear();
    TCustomVisualDesignItem* NewItemAt(TShapeType shapeType, int x, int y);
    TCustomVisualDesignItem* GetItemAt(int x, int y) const;
    TCustomVisualDesignItem* GetItemUnderMouseCursor() const;
    QPoint GetCursorPosition() const;
    TCustomVisualDesignItem* GetSelectedItem() const;
    bool ItemIsSelected(TCustomVisualDesignItem* item) const { return m_selection.contains(item); }
    void ChangeSelectedItem(TCustomVisualDesignItem* item);
    void ToggleSelectedItem(TCustomVisualDesignItem* item);
    void SelectItemsInRectangle(const TDesignRect& rect);
    bool OptionEnabled(TVisualDesignOption o) const { return (Options & VDO(o)) != 0; }
    void GridXSnap(int& x) const;
    void GridYSnap(int& y) const;
    // The painter on Buffer while the canvas paints; nil otherwise
    QPainter* GetBufferedCanvas() const { return m_canvas; }
    void BufferedPaint();
    void PaintBufferToCanvas();
    void DrawFocusRectangle(const TDesignRect& r);
    void PaintRectangle(const TDesignRect& r);
    void PaintRectangles(const TRectArray& rects);
    void StartLinkNewLine(TShapeVisualDesignItem* shape);
    void CreateLinkBetweenItems();
    void ScrollControl();
    void StartScrollTimer();
    void ScrollTimerEvent();
    void ShowBoxHint(TVisualHintInfo& info, bool& canShow);
    // The hint window last shown (nil before the first hint)
    TItemHintWindow* HintWindow() const { return m_hintWindow; }

protected:
    virtual void DoGetShapeContextMenu(TCustomVisualDesignItem* item, QMenu*& menu);
    virtual void DoPaintItem(TCustomVisualDesignItem* item, bool& defaultPaintBehaviour);
    virtual void DoItemAdded(TCustomVisualDesignItem* item);
    virtual void DoItemDoubleClick(TCustomVisualDesignItem* item);
    virtual void DoSelectionChanged();

    // The gestures, in client coordinates
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);
    void MouseMove(Qt::KeyboardModifiers mods, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    template <class F>
    void Guarded(F&& f);
    void FreeItem(TCustomVisualDesignItem* item);
    void ForgetLinkEnds(TCustomVisualDesignItem* item);
    void StateBySelection();
    void UpdateCursor();
    QScrollArea* ScrollBox() const;
    void EnsureBuffer();
    // The rectangle after dragging the edges a resize type names; with holdBack, X or Y goes back
    // to the press point where the minimum size stops the edge
    TDesignRect ResizedRect(TDesignRect r, int dx, int dy, int* x, int* y) const;

    quint32 m_color = 0xFFFFFF;
    quint16 m_zoomFactor = 100;
    QList<TCustomVisualDesignItem*> m_items;
    QList<TCustomVisualDesignItem*> m_selection;
    TCustomVisualDesignItem* m_linkSource = nullptr;
    TCustomVisualDesignItem* m_linkTarget = nullptr;
    QPoint m_linkStartPoint;
    QPoint m_linkEndPoint;
    QTimer m_scrollTimer;
    QImage m_buffer;
    TBoxState m_state = bsNeutral;
    TResizeType m_resizeType = TResizeType::rsNone;
    QPoint m_mouseDownPoint;
    bool m_mouseIsDown = false;

    QPainter* m_canvas = nullptr;
    bool m_bufferReady = false;
    bool m_paintFailed = false;  // the buffer holds what the next screen copy shows
    QPoint m_cursorPos;
    bool m_haveCursorPos = false;
    QPointer<TItemHintWindow> m_hintWindow;
};
