/*
 * Turns a plan text into a diagram of pictures and arrows. AnalyzePlan clears the canvas and has
 * the analyser build its node tree; DisplayPlan lays that tree out and adds one item per box or
 * arrow. The canvas items hold plain pointers to nodes and to the image list, both owned by the
 * frame, so the canvas must be emptied before the analyser replaces its tree or is destroyed. The
 * pictures are painted once, in the constructor.
 */
#include "fMSQLPlanalyzerFrame.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "uCustomVisualDesignItem.h"
#include "uKLR_DBInterfaces.h"
#include "uMSQLPlanAnalyzer.h"
#include "uModuleManager.h"
#include "uPlanDiagramLayout.h"
#include "uVisualDesignBox.h"

namespace klrms {

namespace {

// The operators' pictures: a tile coloured by the operator's family (reading, joining, changing,
// the rest) with a short mark of the operator
struct TPictureMark {
    const char* Mark;
    int Family;  // 0 other, 1 read, 2 join, 3 change, 4 remote, 5 statement
};
// The position in this table is the image index, so the order must agree with MSPlanImageIndex and
// kMSPlanStatementImage. An entry put in the middle shifts the pictures of those after it. Too
// many entries fail to compile, while too few leave tiles without a mark.
constexpr TPictureMark kMarks[kMSPlanImageCount] = {
    {"?", 0},   {"BL", 1},  {"f(x)", 0}, {"++", 2},  {"CS", 1},  {"FLT", 0}, {"HM", 2},  {"HMR", 2}, {"HMT", 2},
    {"IX-", 3}, {"IX+", 3}, {"IXS", 1},  {"SEEK", 1}, {"IXP", 1}, {"IX*", 3}, {"LOG", 1}, {"MJ", 2},  {"NL", 2},
    {"||", 0},  {"PRM", 1}, {"R-", 4},   {"R+", 4},   {"RQ", 4},  {"RS", 4},  {"R*", 4},  {"SRT", 0}, {"AGG", 0},
    {"T-", 3},  {"T+", 3},  {"T*", 3},   {"TOP", 0},  {"!", 0},   {"SQL", 5}, {"TS", 1}};

QIcon OperatorPicture(int index) {
    // Indexed by TPictureMark::Family, so the six colours must keep the order of the numbers
    // listed there.
    static const QColor families[6] = {QColor(0x55, 0x6b, 0x7d), QColor(0x15, 0x65, 0xc0), QColor(0x6a, 0x1b, 0x9a),
                                       QColor(0xc6, 0x28, 0x28), QColor(0x00, 0x83, 0x8f), QColor(0x2e, 0x7d, 0x32)};
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = families[kMarks[index].Family];
    p.setBrush(c.lighter(175));
    p.setPen(QPen(c, 2));
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
    QFont f = p.font();
    f.setBold(true);
    const QString mark = QString::fromLatin1(kMarks[index].Mark);
    // Longer marks get a smaller font to fit the 32-pixel tile: "SEEK" has four characters and
    // gets 8 pixels, "AGG" gets 10 and "NL" gets 13.
    f.setPixelSize(mark.size() > 3 ? 8 : mark.size() > 2 ? 10 : 13);
    p.setFont(f);
    p.setPen(c.darker(140));
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, mark);
    return QIcon(pm);
}

// Lets the layout code walk the tree without knowing the node type. The pointer must really be a
// TPlanNode, and the returned children are borrowed: they stay valid only as long as the tree
// does.
QList<const void*> NodeChildren(const void* node) {
    QList<const void*> out;
    for (const auto& child : static_cast<const TPlanNode*>(node)->Children) out << child.get();
    return out;
}

}  // namespace

const TPlanDiagramMetrics& MSPlanDiagramMetrics() {
    static const TPlanDiagramMetrics metrics = [] {
        TPlanDiagramMetrics m;
        m.ColumnPitch = 100;
        m.RowPitch = 70;
        m.StraightFrom = 106;
        m.StraightTo = 46;
        m.ElbowLeft = -24;
        m.ElbowRight = 2;
        return m;
    }();
    return metrics;
}

TfrmMSQLPlanalyzerFrame::TfrmMSQLPlanalyzerFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSPlanalyzerFrame(owner), m_schema(schema), m_analyzer(std::make_unique<TMSQLPlanAnalyzer>()),
      m_images(std::make_unique<TImageList>()) {
    setObjectName(QStringLiteral("frmMSQLPlanalyzerFrame"));
    // Added in ascending order, so that an image's place in the list equals its index in kMarks.
    for (int i = 0; i < kMSPlanImageCount; ++i) m_images->Add(OperatorPicture(i));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_canvas = new TPlanDiagramCanvas(this, this, 10);
    ScrollBox = m_canvas->ScrollBox;
    VBox = m_canvas->VBox;
    layout->addWidget(ScrollBox);
}

TfrmMSQLPlanalyzerFrame::~TfrmMSQLPlanalyzerFrame() {
    // The items point at the analyser's nodes: they go first
    VBox->Clear();
}

void TfrmMSQLPlanalyzerFrame::AnalyzePlan(const QString& planText) {
    // This comes before the analyser runs, because the old items still point at nodes that the new
    // reading replaces.
    VBox->Clear();
    if (planText.isEmpty()) {
        // An empty size resets the canvas area left by the previous plan.
        m_canvas->Fit(QSize());
        return;
    }
    m_analyzer->AnalyzePlan(planText);
    DisplayPlan();
}

// Adds to whatever the canvas holds, so the caller clears it first, as AnalyzePlan does.
void TfrmMSQLPlanalyzerFrame::DisplayPlan() {
    TPlanNode* root = m_analyzer->Root();
    if (!root) return;
    const TPlanDiagramLayout layout = KLR_LayOutPlanDiagram(root, NodeChildren, MSPlanDiagramMetrics());
    for (const TPlanDiagramItem& i : layout.Items) {
        if (i.Kind != TPlanDiagramItem::Box) {
            KLR_AddPlanDiagramArrow(VBox, i);
            continue;
        }
        // The layout hands back the pointers it was given as const void*. The casts restore the
        // type of the nodes that root and NodeChildren supplied.
        auto* node = static_cast<TPlanNode*>(const_cast<void*>(i.Node));
        const bool isRoot = node == root;
        // The root stands for the statement and not for an operator, so its item gets no node. It
        // also takes the statement picture and gets no hint.
        auto* item = TCustomVisualDesignItem::Create<TSGraphicVisualDesignItem>(VBox, i.Rect.Left, i.Rect.Top, isRoot ? nullptr : node);
        item->SetClientRect(i.Rect);
        item->Images = m_images.get();
        item->CaptionMargin = 34;
        if (isRoot) {
            item->ImageIndex = kMSPlanStatementImage;
            item->Caption = root->Type;
        } else {
            item->ImageIndex = MSPlanImageIndex(node->PhysicalOp);
            item->Caption = MSPlanNodeCaption(*node);
            *item->GetHintText() = MSPlanNodeHint(*node);
        }
        VBox->AddItem(item);
    }
    // Done after the loop with the extent of the whole layout, so that the canvas covers the boxes
    // and arrows just added.
    m_canvas->Fit(layout.Extent);
}

}  // namespace klrms
