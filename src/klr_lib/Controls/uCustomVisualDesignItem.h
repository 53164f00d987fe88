// The items of the diagram canvas (TVisualDesignBox): static pictures and arrow lines that the
// query-plan views lay out themselves, and movable, sizable shapes, text boxes, pictures and
// bendable lines linked to shapes.
//
// An item knows its rectangle, paints itself on its canvas's off-screen buffer (only while the
// canvas paints), answers hit tests, grab points and grab rectangles, and tells its listeners
// (other items) when it moves, changes its rectangle or goes. Items are not reference counted:
// the canvas owns them from AddItem and frees them (RemoveItem, Clear, its own destruction).
// Events are counted objects held in IPtr. A linked line listens to the shapes at its ends and
// unregisters from them when it goes; a shape that goes first tells it with etBeforeDestroy, while
// the shape is still whole, and the line's end becomes free.
//
// Create items with TCustomVisualDesignItem::Create<T> (or TShapeVisualDesignItem::Create), which
// applies the virtual Defaults. The owner may be nil (no painting, no snapping, no cursor), as the
// geometry tests use it. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include "uKLR_Interface.h"
#include "uVisualDesignGeometry.h"

class QPainter;
class TImageList;
class TVisualDesignBox;
class TCustomVisualDesignItem;
class TShapeVisualDesignItem;

enum TShapeType { stRectangle, stRoundRect, stText, stTextBox, stLine, stGraphic, stStaticGraphic, stStaticLine };
enum TGrabPoint {
    gpTopLeft, gpBottomLeft, gpTopRight, gpBottomRight, gpLeftMiddle, gpRightMiddle, gpTopMiddle, gpBottomMiddle,
    gpLineStart, gpLineEnd, gpLineMiddle, gpNone
};
// Scoped: rsNone is also a column resize mode of the general helpers
enum class TResizeType {
    rsNone, rsSizeTopLeft, rsSizeTopRight, rsSizeBottomLeft, rsSizeBottomRight, rsSizeTop, rsSizeLeft, rsSizeBottom,
    rsSizeRight, rsMove
};
enum TGrabState { gsInitial, gsBended };
enum TStaticLineType { sltStraightHorizontal, sltStraightVertical, sltVerticalArcLeft, sltHorizontalArcUp };
enum TVisualItemEventType { etBeforeDestroy, etPositionChanged, etSizeChanged };
enum TDesignAlignment { taLeftJustify, taRightJustify, taCenter };

using TRectArray = std::vector<TDesignRect>;
using TPointArray = std::vector<QPoint>;
using TGrabStateArray = std::vector<TGrabState>;

class IVisualItemEvent : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{F3E1DA78-58BB-4475-9DE0-5AA3F20D2486}");
    virtual TVisualItemEventType GetEventType() const = 0;
    virtual TCustomVisualDesignItem* GetSender() const = 0;
    // For etPositionChanged a QPoint holding the move's dx and dy; nil otherwise
    virtual void* GetEventData() const = 0;
};

class IVisualItemListener : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{2E77D4D6-ABC5-49CE-9247-98D1CC6792AC}");
    virtual void VisualItemEvent(const IPtr<IVisualItemEvent>& event) = 0;
};

class TVisualItemEvent : public TInterfacedObject, public virtual IVisualItemEvent {
public:
    TVisualItemEvent(TVisualItemEventType type, TCustomVisualDesignItem* sender, void* data)
        : EventType(type), Sender(sender), EventData(data) {}
    TVisualItemEventType GetEventType() const override { return EventType; }
    TCustomVisualDesignItem* GetSender() const override { return Sender; }
    void* GetEventData() const override { return EventData; }

    TVisualItemEventType EventType;
    TCustomVisualDesignItem* Sender;
    void* EventData;
};

class TCustomVisualDesignItem : public TNonCountedObject {
public:
    TCustomVisualDesignItem(TVisualDesignBox* owner, int x, int y, void* data);
    TCustomVisualDesignItem(const TCustomVisualDesignItem&) = delete;
    TCustomVisualDesignItem& operator=(const TCustomVisualDesignItem&) = delete;
    // Fires etBeforeDestroy unless FireBeforeDestroy ran already
    ~TCustomVisualDesignItem() override;

    // A new item of class T at (x, y), 100 x 100, with its Defaults applied
    template <class T>
    static T* Create(TVisualDesignBox* owner, int x, int y, void* data = nullptr) {
        T* item = new T(owner, x, y, data);
        item->Defaults();
        return item;
    }

    virtual void Defaults();
    // Stores the rectangle (normalised) with Width and Height, then fires etSizeChanged when it
    // differs from the old one, so listeners see the new rectangle
    virtual void SetClientRect(const TDesignRect& rect);
    virtual QStringList* GetHintText();
    virtual void Paint() {}
    bool HitTest(int x, int y) { return HitTest(QPoint(x, y)); }
    // Left and top edges inside, right and bottom outside
    virtual bool HitTest(const QPoint& p);

    // The owner's buffer canvas while it paints, else nil
    QPainter* GetCanvas() const;
    bool GetIsSelected() const;
    int GetLeft() const { return ClientRect.Left; }
    int GetTop() const { return ClientRect.Top; }
    void FireEvent(TVisualItemEventType type, void* data);
    // To every listener, first registered to last, over a snapshot that skips listeners gone meanwhile
    void FireEvent(const IPtr<IVisualItemEvent>& event);
    void RegisterListener(IVisualItemListener* listener);
    void UnregisterListener(IVisualItemListener* listener);
    // etBeforeDestroy to the listeners, once; the canvas calls it before it frees the item
    void FireBeforeDestroy();

    TVisualDesignBox* Owner;
    std::vector<IVisualItemListener*> Listeners;
    TDesignRect ClientRect;
    int Width = 0;
    int Height = 0;
    quint32 LineColor = 0;
    quint32 Color = 0xFFCACA;
    quint32 FontColor = 0;
    void* Data;

private:
    std::unique_ptr<QStringList> m_hintText;
    bool m_beforeDestroyFired = false;
};

class TStaticVisualDesignItem : public TCustomVisualDesignItem {
public:
    using TCustomVisualDesignItem::TCustomVisualDesignItem;
    virtual bool GetCanSelect() { return false; }
};

class TSArrowLineVisualDesignItem : public TStaticVisualDesignItem {
public:
    using TStaticVisualDesignItem::TStaticVisualDesignItem;
    void Defaults() override;
    void Paint() override;

    bool StartArrow = false;
    bool EndArrow = false;
    int LineWidth = 0;
    TStaticLineType LineType = sltStraightHorizontal;
};

// Draws an image of the list or the picture into the rectangle, or its outline with
// "[no graphic]"; answers whether a graphic was drawn
bool KLR_PaintDesignPicture(QPainter& p, const TDesignRect& r, const QImage& picture, bool stretch,
                            TImageList* images, int imageIndex);

class TSGraphicVisualDesignItem : public TStaticVisualDesignItem {
public:
    TSGraphicVisualDesignItem(TVisualDesignBox* owner, int x, int y, void* data);
    void Defaults() override;
    void Paint() override;
    bool GetCanSelect() override { return true; }

    QImage Picture;
    bool Stretch = false;
    int ImageIndex = -1;
    TImageList* Images = nullptr;  // not owned
    QString Caption;
    quint32 CaptionColor = 0;
    int CaptionMargin = 16;
};

class TMovableVisualDesignItem : public TCustomVisualDesignItem {
public:
    using TCustomVisualDesignItem::TCustomVisualDesignItem;
    virtual bool GetCanMove() { return true; }
    virtual void GetGrabRectangles(bool severalSelected, TRectArray& rects) { rects.clear(); }
    // Fires etPositionChanged with the delta; moves nothing itself
    virtual void MoveItem(int dx, int dy);
    void SetClientRect(const TDesignRect& rect) override;
    TDesignRect GetGrabRect(TGrabPoint gp) const;

    TDesignRect GrabRects[gpNone + 1];
};

class TSizableVisualDesignItem : public TMovableVisualDesignItem {
public:
    using TMovableVisualDesignItem::TMovableVisualDesignItem;
    virtual TGrabPoint GetGrabPoint(const QPoint& p) { return gpNone; }
    virtual void MoveGrabPoint(int dx, int dy, TResizeType rt) {}
};

class TShapeVisualDesignItem : public TSizableVisualDesignItem {
public:
    using TSizableVisualDesignItem::TSizableVisualDesignItem;
    static TShapeVisualDesignItem* Create(TVisualDesignBox* owner, int x, int y, TShapeType shapeType,
                                          void* data = nullptr);
    void Defaults() override;
    void Paint() override;
    void GetGrabRectangles(bool severalSelected, TRectArray& rects) override;
    void MoveItem(int dx, int dy) override;
    TGrabPoint GetGrabPoint(const QPoint& p) override;
    virtual TDesignRect DrawHeader(const TDesignRect& rect);
    bool InGrabPoint(TGrabPoint gp, const QPoint& p) const { return GrabRects[gp].Contains(p); }
    // Raises "Shapetype not supported in Paint method" for other shape types
    void PaintShape();

    QString Text;
    TDesignAlignment Alignment = taCenter;
    TShapeType ShapeType = stRectangle;
};

class TGraphicVisualDesignItem : public TShapeVisualDesignItem {
public:
    TGraphicVisualDesignItem(TVisualDesignBox* owner, int x, int y, void* data);
    void Defaults() override;
    void Paint() override;

    QImage Picture;
    bool Stretch = false;
    int ImageIndex = -1;
    TImageList* Images = nullptr;  // not owned
};

class TTextVisualDesignItem : public TShapeVisualDesignItem {
public:
    TTextVisualDesignItem(TVisualDesignBox* owner, int x, int y, void* data);
    void Defaults() override;
    void Paint() override;

    bool Border = true;
    int BorderWidth = 1;
    quint32 BorderColor = 0;
    bool Transparent = false;
};

// A polyline from a point inside AttachedToStart to one inside AttachedToEnd. Points the user
// dragged are gsBended; the others lie evenly on straight runs between the bent points or the
// crossings of the shapes' borders (StartArrowPoint, EndArrowPoint; X = -1 when there is none,
// and then the end point itself anchors the run).
class TLinkedLineVisualDesignItem : public TSizableVisualDesignItem, public virtual IVisualItemListener {
public:
    TLinkedLineVisualDesignItem(TVisualDesignBox* owner, int x, int y, void* data);
    ~TLinkedLineVisualDesignItem() override;
    void Defaults() override;
    // The movable base, then 7 points from (Left, Top) to (Right, Bottom) of the rectangle as given:
    // a rectangle given right to left or upwards keeps its first corner as the start
    void SetClientRect(const TDesignRect& rect) override;
    void Paint() override;
    // Within 5 pixels of a segment
    bool HitTest(const QPoint& p) override;
    bool GetCanMove() override;
    void GetGrabRectangles(bool severalSelected, TRectArray& rects) override;
    // Inner points move; an end moves only when no shape holds it (an attached end follows its shape)
    void MoveItem(int dx, int dy) override;
    TGrabPoint GetGrabPoint(const QPoint& p) override;
    void MoveGrabPoint(int dx, int dy, TResizeType rt) override;

    void SetAttachedToStart(TShapeVisualDesignItem* shape);
    void SetAttachedToEnd(TShapeVisualDesignItem* shape);
    int GrabPointCount() const { return int(Points.size()); }
    static TDesignRect GrabPointToRect(const QPoint& p) { return {p.x() - 2, p.y() - 2, p.x() + 3, p.y() + 3}; }
    int MostLeftNonBended(int index) const;
    void CalcStartArrowPoint();
    void CalcEndArrowPoint();
    void MoveStart(const QPoint& delta);
    void MoveEnd(const QPoint& delta);
    void ReCalcStartPoint();
    void ReCalcEndPoint();
    void MoveNonSelected();
    void NormalizeGrabPoints();
    void SetGrabs(int count);
    void CreateStraightAngles() {}
    void VisualItemEvent(const IPtr<IVisualItemEvent>& event) override;

    TPointArray Points;
    TGrabStateArray GrabStates;
    TShapeVisualDesignItem* AttachedToStart = nullptr;
    TShapeVisualDesignItem* AttachedToEnd = nullptr;
    QPoint StartArrowPoint{-1, -1};
    QPoint EndArrowPoint{-1, -1};
    qint16 GrabIndex = -1;
    qint16 LineWidth = 1;

private:
    QPoint StartAnchor() const;
    QPoint EndAnchor() const;
    QPoint CalcArrowPoint(TShapeVisualDesignItem* shape, const QPoint& a, const QPoint& b) const;
    void SnapPoint(QPoint& p) const;
};
