// The layout of a query plan drawn as a tree of pictures from left to right: the root at the top
// left, each node's children in the next column, the first child on its parent's row and every
// later one on a row of its own below, rows handed out depth first. A straight arrow leads from
// a node's first child into the node, an elbow arrow from each later child up to the parent's
// row. The modules' plan pages differ only in their pitches and offsets (TPlanDiagramMetrics).
//
// The routine places nothing itself: it answers the boxes and arrows as numbers, which the page
// turns into items of its design box.
#pragma once

#include <functional>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>

#include "uVisualDesignGeometry.h"

struct TPlanDiagramMetrics {
    int ColumnPitch = 70;  // from one depth to the next
    int RowPitch = 50;     // from one row to the next
    int Margin = 10;       // of the top-left box
    int CentreY = 16;      // the arrows' line below a row's top edge
    // A straight arrow from x = ColumnPitch d + StraightFrom to ColumnPitch d + StraightTo (d the
    // depth of the node it leads into), ArrowHeight high
    int StraightFrom = 75;
    int StraightTo = 45;
    int ArrowHeight = 10;
    // An elbow arrow from x = ColumnPitch d + ElbowLeft to ColumnPitch d + ElbowRight (d the
    // depth of the child)
    int ElbowLeft = -9;
    int ElbowRight = 2;
    int BoxSize = 32;
};

// One picture or arrow of the diagram
struct TPlanDiagramItem {
    enum TKind { Box, Straight, Elbow };
    TKind Kind = Box;
    const void* Node = nullptr;  // of a box
    int Depth = 0;               // of a box
    int Row = 0;                 // of a box
    // a box's picture (BoxSize square), an arrow's extent (an elbow: down at the child's row, up
    // to the parent's)
    TDesignRect Rect;
};

struct TPlanDiagramLayout {
    // in the order the page adds them: the root, then each node after the arrow that leads to it
    // and before the arrow that leads into it from its first child
    QList<TPlanDiagramItem> Items;
    int LastRow = 0;
    int DeepestDepth = 0;
    // the room the diagram needs: one pitch beyond the last row and the deepest depth, and twice
    // the margin
    QSize Extent;
};

// The children of a node that are drawn, in order
using TPlanDiagramChildren = std::function<QList<const void*>(const void* node)>;

// The layout of the tree under the root; an empty layout without one
TPlanDiagramLayout KLR_LayOutPlanDiagram(const void* root, const TPlanDiagramChildren& children, const TPlanDiagramMetrics& metrics);

class QScrollArea;
class QWidget;
class TVisualDesignBox;
// The arrow of a straight or elbow item added to the box, its head at the parent's end
void KLR_AddPlanDiagramArrow(TVisualDesignBox* box, const TPlanDiagramItem& arrow);

// The canvas of a plan page: a scroll box without a frame holding a white design box ("VBox")
// that snaps to its grid and keeps at least the scroll box's size. Owned by its owner (a QObject
// child); the widgets belong to the parent given.
class TPlanDiagramCanvas : public QObject {
public:
    TPlanDiagramCanvas(QObject* owner, QWidget* parent, int grid);
    // The box sized to the extent (at least to the scroll box's view) and repainted
    void Fit(QSize extent);

    QScrollArea* ScrollBox = nullptr;
    TVisualDesignBox* VBox = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Resize();
    QSize m_extent;
    // The scroll box's view, watched for its size; kept here so that an event arriving while the
    // scroll box is being destroyed is not answered by asking the half-destroyed box for it
    QPointer<QWidget> m_viewport;
};
