/*
 * Parses an InterBase access plan, draws it as a diagram and explains the node the user selects.
 * AnalyzePlan hands the text to m_parser, and DisplayPlan lays out the resulting node tree and
 * turns it into boxes and arrows in VBox. Selecting a box leads through VBoxSelectionChanged to
 * ShowPlanNodeDetails, which shows one of three detail panels. The boxes keep bare pointers to
 * nodes owned by the parser, so VBox has to be cleared before each new parse and before the parser
 * is destroyed. Hints and detail panels take their explanations from the same text functions.
 */
#include "fIBPlanalyzerFrame.h"

#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "uCustomVisualDesignItem.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uModuleManager.h"
#include "uPlanDiagramLayout.h"
#include "uVisualDesignBox.h"

QString IBPlanNaturalText() {
    return QStringLiteral(
        "Rows are read from the table in the order in which they are stored on disk. This is the fastest way to read a "
        "large number of rows, but is inefficient when only a few rows from a large table are needed to produce the "
        "desired result set.");
}
QString IBPlanIndexText() {
    return QStringLiteral(
        "Matching rows are identified using an index, and then read from disk, out of storage order. This is usually the "
        "fastest way to optimize a JOIN or WHERE clause, but is inefficient (due to moving the HDD read head a lot) when "
        "the result set includes most rows from the table.");
}
QString IBPlanOrderText() {
    return QStringLiteral(
        "Rows are read from disk in the same order as they appear in the index. This is the fastest way to optimize an "
        "ORDER BY when only the first few rows are needed from a result set, but is slower than an in-memory sort when "
        "the time needed to fetch the entire result set is accounted for, due to moving the HDD read head a lot as it "
        "reads both the index pages and data pages.");
}
QString IBPlanJoinText() { return QStringLiteral("Combines two separate table reads into a single result set."); }
QString IBPlanSortText() {
    return QStringLiteral(
        "An in-memory sort of rows read from disk in storage order. If the result set is larger than available memory, "
        "the sort is streamed to the temp file location as necessary. Even when a temporary sort file must be used, this "
        "is the fastest way to produce an ordered result set.");
}
QString IBPlanMergeText() {
    return QStringLiteral(
        "Similar to a JOIN.  JOIN requires an index on at least one of the JOINed tables. MERGE is used when no index is "
        "available on either table. Both result sets are sorted and merged. Consider creating an index or multiple "
        "indices to help InterBase to optimize the query.");
}

// Gives the position in m_images, so the numbers have to agree with the cases of PlanPicture: an
// ordered table read gives 1, a merge 6. A node of another kind, such as an index node, gives -1,
// and so does null, because dynamic_cast passes null through.
int IBPlanNodeImageIndex(const TPlanNode* node) {
    if (dynamic_cast<const TPlanStatementNode*>(node)) return 7;
    if (dynamic_cast<const TPlanExpressionNode*>(node)) return 8;
    if (auto* t = dynamic_cast<const TPlanTableSpecifier*>(node)) {
        switch (t->AccessType) {
        case ptatNatural: return 2;
        case ptatIndex: return 0;
        case ptatOrder: return 1;
        }
    }
    if (auto* j = dynamic_cast<const TPlanJoinTypeNode*>(node)) {
        switch (j->JoinType) {
        case pjtJoin: return 3;
        case pjtSort: return 4;
        case pjtMerge: return 6;
        }
    }
    return -1;
}

namespace {

constexpr quint32 kRed = 0x0000FF;  // BGR

// A plain join is the default case, so an unexpected value is also described as a join.
QString JoinDescription(TPlanJoinType type) {
    switch (type) {
    case pjtSort: return IBPlanSortText();
    case pjtMerge: return IBPlanMergeText();
    default: return IBPlanJoinText();
    }
}

// Natural reads are the default case here. Both the hint of a box and the description memo call
// this, which keeps their wording the same.
QString AccessDescription(TPlanTableAccessType type) {
    switch (type) {
    case ptatIndex: return IBPlanIndexText();
    case ptatOrder: return IBPlanOrderText();
    default: return IBPlanNaturalText();
    }
}

// The pictures of the plan nodes: a coloured tile with a drawn symbol per kind (index 5 unused)
QIcon PlanPicture(int index) {
    QPixmap pm(32, 32);
    // A new pixmap has undefined content, so it is cleared first; the corners outside the rounded
    // tile stay transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor colours[9] = {QColor(0x2e, 0x7d, 0x32), QColor(0x15, 0x65, 0xc0), QColor(0xc6, 0x28, 0x28),
                                      QColor(0x6a, 0x1b, 0x9a), QColor(0xef, 0x6c, 0x00), QColor(0x9e, 0x9e, 0x9e),
                                      QColor(0x00, 0x83, 0x8f), QColor(0x37, 0x47, 0x4f), QColor(0x55, 0x8b, 0x2f)};
    // The index is not checked: it must lie between 0 and 8, as it does in the constructor's loop.
    const QColor c = colours[index];
    p.setBrush(c.lighter(170));
    p.setPen(QPen(c, 2));
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
    p.setPen(QPen(c.darker(130), 2));
    switch (index) {
    case 0:  // indexed read: a table with a key
    case 1:  // ordered read: a table with sorted bars
    case 2:  // natural read: a table
        // The three table reads share this grid, which is filled with the light tile brush still
        // set; the key and the bars are then added for indexed and ordered reads only.
        p.drawRect(QRectF(7, 8, 18, 16));
        p.drawLine(QPointF(7, 13), QPointF(25, 13));
        p.drawLine(QPointF(13, 13), QPointF(13, 24));
        if (index == 0) {
            p.setBrush(c);
            p.drawEllipse(QPointF(21, 20), 3, 3);
        } else if (index == 1) {
            p.drawLine(QPointF(16, 17), QPointF(23, 17));
            p.drawLine(QPointF(16, 21), QPointF(20, 21));
        }
        break;
    case 3:  // join: two lines meeting
        p.drawLine(QPointF(7, 9), QPointF(16, 16));
        p.drawLine(QPointF(7, 23), QPointF(16, 16));
        p.drawLine(QPointF(16, 16), QPointF(25, 16));
        break;
    case 4:  // sort: bars of falling length
        // The bars start at x 8 and end at 24, 20, 16 and 12, so their lengths fall from 16 to 4;
        // they lie 5 pixels apart, at y 9 to 24.
        for (int i = 0; i < 4; ++i) p.drawLine(QPointF(8, 9 + i * 5), QPointF(24 - i * 4, 9 + i * 5));
        break;
    case 6:  // merge: two arrows into one
        p.drawLine(QPointF(7, 9), QPointF(15, 16));
        p.drawLine(QPointF(7, 23), QPointF(15, 16));
        p.drawLine(QPointF(15, 16), QPointF(25, 16));
        p.drawLine(QPointF(21, 12), QPointF(25, 16));
        p.drawLine(QPointF(21, 20), QPointF(25, 16));
        break;
    case 7:  // statement: lines of text
        // Only the last line is short, ending at 17 instead of 24, like the end of a paragraph.
        for (int i = 0; i < 4; ++i) p.drawLine(QPointF(8, 9 + i * 5), QPointF(i == 3 ? 17 : 24, 9 + i * 5));
        break;
    case 8: {  // clause: a bracket
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(16);
        p.setFont(f);
        p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("( )"));
        break;
    }
    default: break;
    }
    return QIcon(pm);
}

// A details panel with a title bar: white bold Arial on the button-shadow colour
QLabel* Title(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    l->setFont(f);
    // A label does not paint its own background by default; without this the white text would
    // stand on the parent's colour.
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    return l;
}

QPlainTextEdit* Memo(const char* name, QWidget* parent) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return m;
}

}  // namespace

// Uses the InterBase parser; the other constructor lets a caller supply a different one.
TfrmIBPlanalyzerFrame::TfrmIBPlanalyzerFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBPlanalyzerFrame(owner, schema, std::make_unique<TPlanParser>()) {}

// Takes ownership of the parser, while the schema is only referenced and may be null, in which
// case no index details are found. The detail panels are built once here and later only shown,
// hidden and filled.
TfrmIBPlanalyzerFrame::TfrmIBPlanalyzerFrame(QWidget* owner, IKLR_Schema* schema, std::unique_ptr<TIBFPlanParser> parser)
    : TfrmIBSPlanalyzerFrame(owner), m_schema(schema), m_parser(std::move(parser)),
      m_images(std::make_unique<TImageList>()) {
    setObjectName(QStringLiteral("frmIBPlanalyzerFrame"));
    // Pictures are added in index order, so picture i sits at position i. The tile without a
    // symbol at 5 has to be added too, or 6 to 8 would move down by one.
    for (int i = 0; i < 9; ++i) m_images->Add(PlanPicture(i));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);

    m_canvas = new TPlanDiagramCanvas(this, splitter, 4);
    ScrollBox = m_canvas->ScrollBox;
    VBox = m_canvas->VBox;
    // The argument is ignored because the handler asks VBox for the selected item itself. The
    // lambda captures this, so it is removed in the destructor.
    VBox->OnSelectionChanged = [this](TVisualDesignBox*) { VBoxSelectionChanged(); };
    splitter->addWidget(ScrollBox);

    pnlPlanDetails = new QFrame(splitter);
    pnlPlanDetails->setObjectName(QStringLiteral("pnlPlanDetails"));
    static_cast<QFrame*>(pnlPlanDetails)->setFrameShape(QFrame::StyledPanel);
    auto* details = new QVBoxLayout(pnlPlanDetails);
    details->setContentsMargins(0, 0, 0, 0);

    pnlPlanExpression = new QWidget(pnlPlanDetails);
    pnlPlanExpression->setObjectName(QStringLiteral("pnlPlanExpression"));
    auto* pe = new QVBoxLayout(pnlPlanExpression);
    pe->setContentsMargins(0, 0, 0, 0);
    pe->addWidget(Title(QStringLiteral(" PLAN Expression"), pnlPlanExpression));
    memPlanExpression = Memo("memPlanExpression", pnlPlanExpression);
    pe->addWidget(memPlanExpression);
    details->addWidget(pnlPlanExpression);

    pnlPlanTable = new QWidget(pnlPlanDetails);
    pnlPlanTable->setObjectName(QStringLiteral("pnlPlanTable"));
    auto* pt = new QVBoxLayout(pnlPlanTable);
    pt->setContentsMargins(0, 0, 0, 0);
    auto* tableSplit = new QSplitter(Qt::Vertical, pnlPlanTable);
    // A widget created with a QSplitter as its parent is inserted into it automatically, in order
    // of creation. That puts the table fields above the description without an addWidget call; the
    // join panel below works the same way.
    auto* top = new QWidget(tableSplit);
    auto* tl = new QVBoxLayout(top);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(Title(QStringLiteral(" PLAN Base Table"), top));
    auto* form = new QFormLayout;
    form->setContentsMargins(4, 2, 4, 2);
    edTable = new QLineEdit(top);
    edTable->setObjectName(QStringLiteral("edTable"));
    edTable->setReadOnly(true);
    edTableAccess = new QLineEdit(top);
    edTableAccess->setObjectName(QStringLiteral("edTableAccess"));
    edTableAccess->setReadOnly(true);
    form->addRow(QStringLiteral("Table"), edTable);
    form->addRow(QStringLiteral("Access"), edTableAccess);
    form->addRow(new QLabel(QStringLiteral("Indices"), top));
    tl->addLayout(form);
    tvTableIndices = new QTreeWidget(top);
    tvTableIndices->setObjectName(QStringLiteral("tvTableIndices"));
    tvTableIndices->setHeaderHidden(true);
    tl->addWidget(tvTableIndices);
    auto* bottom = new QWidget(tableSplit);
    auto* bl = new QVBoxLayout(bottom);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(Title(QStringLiteral(" Description"), bottom));
    memTableDescription = Memo("memTableDescription", bottom);
    bl->addWidget(memTableDescription);
    pt->addWidget(tableSplit);
    details->addWidget(pnlPlanTable);

    pnlPlanJoin = new QWidget(pnlPlanDetails);
    pnlPlanJoin->setObjectName(QStringLiteral("pnlPlanJoin"));
    auto* pj = new QVBoxLayout(pnlPlanJoin);
    pj->setContentsMargins(0, 0, 0, 0);
    auto* joinSplit = new QSplitter(Qt::Vertical, pnlPlanJoin);
    auto* jtop = new QWidget(joinSplit);
    auto* jl = new QVBoxLayout(jtop);
    jl->setContentsMargins(0, 0, 0, 0);
    jl->addWidget(Title(QStringLiteral(" PLAN JOIN/MERGE/SORT"), jtop));
    memJoin = Memo("memJoin", jtop);
    jl->addWidget(memJoin);
    auto* jbottom = new QWidget(joinSplit);
    auto* jbl = new QVBoxLayout(jbottom);
    jbl->setContentsMargins(0, 0, 0, 0);
    jbl->addWidget(Title(QStringLiteral(" Description"), jbottom));
    memJoinDescription = Memo("memJoinDescription", jbottom);
    jbl->addWidget(memJoinDescription);
    pj->addWidget(joinSplit);
    details->addWidget(pnlPlanJoin);

    // Nothing is selected yet, so all three panels start hidden and ShowPlanNodeDetails brings up
    // the one that fits.
    pnlPlanExpression->hide();
    pnlPlanTable->hide();
    pnlPlanJoin->hide();
    splitter->addWidget(pnlPlanDetails);
    // When the frame is widened the diagram takes the extra space and the details keep their
    // width.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    pnlPlanDetails->resize(185, pnlPlanDetails->height());
    splitter->setSizes({400, 185});
}

TfrmIBPlanalyzerFrame::~TfrmIBPlanalyzerFrame() {
    // The items point at the parser's nodes: they go first
    VBox->OnSelectionChanged = nullptr;
    VBox->Clear();
}

void TfrmIBPlanalyzerFrame::AnalyzePlan(const QString& plan) {
    // The old boxes point at nodes of the previous parse, so they are removed before ParsePlan can
    // replace those nodes.
    VBox->Clear();
    // The text also stays in the parser for later: ShowPlanNodeDetails reads it back when the
    // statement node is selected.
    m_parser->PlanText = plan;
    m_parser->ParsePlan();
    DisplayPlan();
}

// Searches the user indices first and then the system indices, and the first match wins. Returns
// null without a schema or when neither list has the name; a missing list is skipped.
IKLR_Index* TfrmIBPlanalyzerFrame::FindIndex(const QString& name) const {
    if (!m_schema) return nullptr;
    for (TKLR_InterfaceList* list : {m_schema->GetIndices(), m_schema->GetSystemIndices()}) {
        if (!list) continue;
        if (auto* index = Supports<IKLR_Index>(list->ByName(name, QString(), false))) return index;
    }
    return nullptr;
}

// For an index IX_NAME on LAST and FIRST this gives "IX_NAME (LAST, FIRST)". An index that cannot
// be found gives its bare name, and one without a column list gives empty brackets.
QString TfrmIBPlanalyzerFrame::IndexLine(const QString& name) const {
    IKLR_Index* index = FindIndex(name);
    if (!index) return name;
    const KStringList* columns = index->GetColumnNames();
    return name + QStringLiteral(" (") + (columns ? columns->Lines().join(QStringLiteral(", ")) : QString()) + u')';
}

// Makes a square box with its top left corner at x, y and composes its hint by node kind. The node
// handed to Create is the one VBoxSelectionChanged later reads from Data, so it must live as long
// as the box. The box is added to VBox only once it is fully set up.
TSGraphicVisualDesignItem* TfrmIBPlanalyzerFrame::AddNodeBox(TPlanNode* node, int x, int y) {
    auto* item = TCustomVisualDesignItem::Create<TSGraphicVisualDesignItem>(VBox, x, y, node);
    // The size comes from the same metrics that DisplayPlan gives the layout, so the box fills the
    // place reserved for it and the arrows meet its edges.
    item->SetClientRect({x, y, x + IBPlanDiagramMetrics().BoxSize, y + IBPlanDiagramMetrics().BoxSize});
    item->Images = m_images.get();
    item->ImageIndex = IBPlanNodeImageIndex(node);
    QStringList& hint = *item->GetHintText();
    if (auto* table = dynamic_cast<TPlanTableSpecifier*>(node)) {
        // The parser keeps the blank that followed a comma
        const QString name = table->Text.trimmed();
        item->Caption = name;
        // Natural reads stand out in red, as they go through the table without an index.
        if (table->AccessType == ptatNatural) item->CaptionColor = kRed;
        hint << QStringLiteral("/H") + name;
        switch (table->AccessType) {
        case ptatNatural: hint << QStringLiteral("Access type: Natural"); break;
        case ptatIndex:
            hint << QStringLiteral("Access type: Indexed") << QString() << QStringLiteral("/BIndices:");
            // Only direct children that are index nodes are listed; a nested table read among them
            // gets a box of its own instead.
            for (int i = 0; i < table->Nodes.GetCount(); ++i)
                if (auto* index = dynamic_cast<TPlanTableIndex*>(table->Nodes.GetItem(i))) hint << IndexLine(index->Text.trimmed());
            break;
        case ptatOrder: hint << QStringLiteral("Access type: Ordered"); break;
        }
        hint << QString() << QStringLiteral("/BDescription:") << AccessDescription(table->AccessType);
    } else if (dynamic_cast<TPlanExpressionNode*>(node) || dynamic_cast<TPlanStatementNode*>(node)) {
        // For a statement the hint holds the node's own text, while the details panel shows the
        // complete plan text.
        hint << QStringLiteral("/BPlan Expression:") << node->Text;
    } else if (auto* join = dynamic_cast<TPlanJoinTypeNode*>(node)) {
        // Indexed by the enum value, so the entries must stay in the numeric order of pjtJoin,
        // pjtSort and pjtMerge.
        static const char* heads[3] = {"/HJoin", "/HSort", "/HMerge"};
        hint << QLatin1String(heads[join->JoinType]) << QString() << QStringLiteral("/BDescription:")
             << JoinDescription(join->JoinType);
    }
    VBox->AddItem(item);
    return item;
}

namespace {

// The children drawn as boxes: every child but the index nodes of a table read, which its hint
// lists (a nested table read of the Firebird parser's combined reads is drawn)
QList<const void*> DrawnChildren(const void* node) {
    // The layout code handles nodes as plain void pointers and gets its knowledge of the tree from
    // this function. Each child is stored as a TPlanNode pointer, and it must be cast back to
    // exactly that type; going through a derived type could give a wrong address.
    auto* parent = static_cast<TPlanNode*>(const_cast<void*>(node));
    QList<const void*> drawn;
    for (int i = 0; i < parent->Nodes.GetCount(); ++i)
        if (TPlanNode* child = parent->Nodes.GetItem(i); !dynamic_cast<TPlanTableIndex*>(child)) drawn << child;
    return drawn;
}

}  // namespace

// One shared instance with the default values, created on first use. Layout and box drawing both
// read it, so a changed size reaches both.
const TPlanDiagramMetrics& IBPlanDiagramMetrics() {
    static const TPlanDiagramMetrics metrics{};
    return metrics;
}

// Adds to VBox without clearing it, which AnalyzePlan has done before. The layout returns a flat
// list in which an item is either a box with its node or a part of an arrow.
void TfrmIBPlanalyzerFrame::DisplayPlan() {
    const TPlanDiagramLayout layout = KLR_LayOutPlanDiagram(m_parser->GetRootNode(), DrawnChildren, IBPlanDiagramMetrics());
    for (const TPlanDiagramItem& i : layout.Items) {
        if (i.Kind == TPlanDiagramItem::Box) {
            // Only the left and top edges are taken from the layout; AddNodeBox derives the other
            // two from the box size.
            AddNodeBox(static_cast<TPlanNode*>(const_cast<void*>(i.Node)), i.Rect.Left, i.Rect.Top);
            continue;
        }
        KLR_AddPlanDiagramArrow(VBox, i);
    }
    // Comes last, when the items are in place, and sizes the canvas to the extent of the whole
    // diagram.
    m_canvas->Fit(layout.Extent);
}

void TfrmIBPlanalyzerFrame::VBoxSelectionChanged() {
    // The cast gives null when nothing is selected or the item is of another kind, such as an
    // arrow. The details shown before then stay as they are.
    auto* item = dynamic_cast<TSGraphicVisualDesignItem*>(VBox->GetSelectedItem());
    if (item && item->Data) ShowPlanNodeDetails(static_cast<TPlanNode*>(item->Data));
}

// Hides all three panels first, so at most one is visible afterwards. A null node, or one of a
// kind not handled below, leaves the pane empty.
void TfrmIBPlanalyzerFrame::ShowPlanNodeDetails(TPlanNode* node) {
    pnlPlanExpression->hide();
    pnlPlanTable->hide();
    pnlPlanJoin->hide();
    if (!node) return;
    if (dynamic_cast<TPlanStatementNode*>(node)) {
        // The statement stands for the whole plan, so the full text given to AnalyzePlan is shown,
        // not just that of the node.
        memPlanExpression->setPlainText(m_parser->PlanText);
        pnlPlanExpression->show();
    } else if (dynamic_cast<TPlanExpressionNode*>(node)) {
        memPlanExpression->setPlainText(node->Text);
        pnlPlanExpression->show();
    } else if (auto* join = dynamic_cast<TPlanJoinTypeNode*>(node)) {
        pnlPlanJoin->show();
        memJoin->setPlainText(join->Text);
        memJoinDescription->setPlainText(JoinDescription(join->JoinType));
    } else if (auto* table = dynamic_cast<TPlanTableSpecifier*>(node)) {
        pnlPlanTable->show();
        edTable->setText(table->Text.trimmed());
        // Indexed by the enum value, so the order must follow ptatNatural, ptatIndex and
        // ptatOrder.
        static const char* access[3] = {"NATURAL", "INDEXED", "ORDERED"};
        edTableAccess->setText(QLatin1String(access[table->AccessType]));
        memTableDescription->setPlainText(AccessDescription(table->AccessType));
        tvTableIndices->clear();
        for (int i = 0; i < table->Nodes.GetCount(); ++i) {
            auto* indexNode = dynamic_cast<TPlanTableIndex*>(table->Nodes.GetItem(i));
            if (!indexNode) continue;
            const QString indexName = indexNode->Text.trimmed();
            IKLR_Index* index = FindIndex(indexName);
            // An index the schema does not know is left out of the tree, since its table and
            // columns cannot be given; the hint of the box still lists its name.
            if (!index) continue;
            // The top entry reads table.index, for example CUSTOMER.IX_NAME, with one child per
            // column. Passing the parent to the constructor attaches each item, and the tree then
            // owns it.
            auto* top = new QTreeWidgetItem(tvTableIndices, {index->GetRelationName() + u'.' + indexName});
            if (const KStringList* columns = index->GetColumnNames())
                for (const QString& c : columns->Lines()) new QTreeWidgetItem(top, {c});
            tvTableIndices->expandAll();
        }
    }
}
