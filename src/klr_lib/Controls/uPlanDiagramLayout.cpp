/*
 * Computes where the boxes and arrows of a plan tree go, and hosts the design box that shows them.
 * The layout walks the tree depth first with one running row counter, so each subtree uses up its
 * rows before the next sibling gets one. The canvas keeps the last extent and applies it again
 * whenever the scroll box's view changes size.
 */
#include "uPlanDiagramLayout.h"

#include <QtCore/QEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QScrollArea>

#include "uCustomVisualDesignItem.h"
#include "uVisualDesignBox.h"

namespace {

// The state of one walk. It holds references to the caller's function, metrics and result, so it
// must not outlive the call that made it.
struct TLayoutRun {
    const TPlanDiagramChildren& Children;
    const TPlanDiagramMetrics& M;
    TPlanDiagramLayout& Out;
    int Row = 0;

    void Box(const void* node, int depth) {
        // With the default metrics a node at depth 2 on row 1 starts at x = 70 * 2 + 10 = 150, y =
        // 50 * 1 + 10 = 60.
        const int x = M.ColumnPitch * depth + M.Margin, y = M.RowPitch * Row + M.Margin;
        Out.Items.append({TPlanDiagramItem::Box, node, depth, Row, {x, y, x + M.BoxSize, y + M.BoxSize}});
        if (depth > Out.DeepestDepth) Out.DeepestDepth = depth;
    }
    void Straight(int depth, int row) {
        const int y = M.RowPitch * row + M.Margin + M.CentreY;
        const int from = M.ColumnPitch * depth + M.StraightFrom;
        const int to = M.ColumnPitch * depth + M.StraightTo;
        // The rectangle runs from right to left, as the arrow points at the parent: at depth 0,
        // row 0 it is 75, 26 to 45, 36. Left is greater than Right on purpose and must not be
        // normalized.
        Out.Items.append({TPlanDiagramItem::Straight, nullptr, 0, 0, {from, y, to, y + M.ArrowHeight}});
    }
    // The children of a node at `depth` whose row is `parentRow`
    void Descend(const void* parent, int depth, int parentRow) {
        const QList<const void*> list = Children(parent);
        for (int i = 0; i < list.size(); ++i) {
            const int childDepth = depth + 1;
            if (i > 0) {
                // Row already stands at the last row of the previous sibling's subtree, so one
                // step down is always free.
                ++Row;
                const int x = M.ColumnPitch * childDepth;
                // A child at depth 1 on row 2 of a parent on row 0 gives 61, 26 to 72, 126 with
                // the default metrics.
                Out.Items.append({TPlanDiagramItem::Elbow, nullptr, 0, 0,
                                  {x + M.ElbowLeft, M.RowPitch * parentRow + M.Margin + M.CentreY, x + M.ElbowRight,
                                   M.RowPitch * Row + M.Margin + M.CentreY}});
            }
            Box(list.at(i), childDepth);
            // The function is asked again for the same node in Descend, so it must give the same
            // answer each time, and the nodes must form a tree without cycles for the recursion to
            // end.
            if (!Children(list.at(i)).isEmpty()) {
                Straight(childDepth, Row);
                Descend(list.at(i), childDepth, Row);
            }
        }
    }
};

}  // namespace

TPlanDiagramLayout KLR_LayOutPlanDiagram(const void* root, const TPlanDiagramChildren& children, const TPlanDiagramMetrics& metrics) {
    TPlanDiagramLayout out;
    if (root) {
        TLayoutRun run{children, metrics, out};
        run.Box(root, 0);
        if (!children(root).isEmpty()) {
            run.Straight(0, 0);
            run.Descend(root, 0, 0);
        }
        out.LastRow = run.Row;
    }
    // Computed without a root as well: the default metrics then give 90 by 70.
    out.Extent = QSize(metrics.ColumnPitch * (out.DeepestDepth + 1) + 2 * metrics.Margin,
                       metrics.RowPitch * (out.LastRow + 1) + 2 * metrics.Margin);
    return out;
}

void KLR_AddPlanDiagramArrow(TVisualDesignBox* box, const TPlanDiagramItem& i) {
    auto* arrow = TCustomVisualDesignItem::Create<TSArrowLineVisualDesignItem>(box, i.Rect.Left, i.Rect.Top);
    arrow->SetClientRect(i.Rect);
    arrow->LineType = i.Kind == TPlanDiagramItem::Elbow ? sltHorizontalArcUp : sltStraightHorizontal;
    arrow->EndArrow = true;
    box->AddItem(arrow);
}

TPlanDiagramCanvas::TPlanDiagramCanvas(QObject* owner, QWidget* parent, int grid) : QObject(owner) {
    ScrollBox = new QScrollArea(parent);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setWidgetResizable(false);
    VBox = new TVisualDesignBox;
    VBox->setObjectName(QStringLiteral("VBox"));
    VBox->SetColor(0xFFFFFF);
    VBox->GridXSize = VBox->GridYSize = grid;
    VBox->Options = VDO(vdoSnapToGrid) | VDO(vdoFullDraw);
    // The scroll area takes ownership of the design box here; until then it has no parent.
    ScrollBox->setWidget(VBox);
    m_viewport = ScrollBox->viewport();
    m_viewport->installEventFilter(this);
}

void TPlanDiagramCanvas::Fit(QSize extent) {
    m_extent = extent;
    Resize();
    VBox->update();
}

void TPlanDiagramCanvas::Resize() {
    if (!m_viewport) return;
    // At least the size of the view, so that the white box leaves no bare strip around a small
    // plan.
    VBox->resize(qMax(m_extent.width(), m_viewport->width()), qMax(m_extent.height(), m_viewport->height()));
}

bool TPlanDiagramCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (m_viewport && watched == m_viewport.data() && event->type() == QEvent::Resize) Resize();
    // The base class answers false, so the view still handles its own resize.
    return QObject::eventFilter(watched, event);
}
