/*
 * Shows a SELECT as boxes joined by lines above a grid of its columns, and turns what the user
 * does in either into edits of one shared query model. A mouse, menu, drop or grid action ends in
 * a page method that edits the select at the page's path through VQBEdit. The query's Changed
 * signal then reaches ModelChanged, which generates the text, lets the open pages rebuild
 * themselves from the model and at last emits the text if it differs. Text typed elsewhere comes
 * in through SetSQL, which replaces the select and so sets off the same round. Boxes, lines and
 * cells are throwaway copies known by their index in the select, so pointers to them must not be
 * kept across an edit.
 */
#include "uVQBDiagram.h"

#include <algorithm>

#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "uKLR_GUI.h"
#include "uModuleManager.h"
#include "uKLR_ObjectImages.h"
#include "uVQBParser.h"
#include "uVQBSyntaxProvider.h"

const char* const TMetadataDragObject::MimeType = "application/x-klr-vqb-objects";

// The object pointers serve a drop inside the program, the names a drop elsewhere, one qualified
// name per line. The objects are borrowed: they must live until the drop, which is handled after
// the drag has ended.
TMetadataDragObject::TMetadataDragObject(const std::vector<TVQBMetadataObject*>& objects) : Objects(objects) {
    QStringList names;
    for (const TVQBMetadataObject* o : objects) names << o->QualifiedName();
    setData(QLatin1String(MimeType), names.join(QLatin1Char('\n')).toUtf8());
    setText(names.join(QLatin1Char('\n')));
}

namespace {

// Indexed by the value of the join type, so the order here must follow that enumeration.
const char* const kJoinNames[] = {"", "Inner join", "Left outer join", "Right outer join", "Full outer join"};
// Read in both directions: Fill turns the sort type into its text by index, and EditCell turns the
// position of the text back into the type. "Descending" is 2 either way.
const char* const kSortNames[] = {"", "Ascending", "Descending"};
// The empty entry lets the user take an aggregate away again; the chosen text itself goes into the
// row.
const char* const kAggregates[] = {"", "COUNT", "SUM", "AVG", "MIN", "MAX"};

// Leaves the painter's brush set to the pen's colour, so a caller that wants hollow shapes
// afterwards must reset it.
void DrawArrow(QPainter& p, const QPoint& tip, const QPoint& from) {
    const TArrowHead a = KLR_ArrowHead(tip, from);
    const QPoint poly[3] = {a.Tip, a.Corner1, a.Corner2};
    p.setBrush(p.pen().color());
    p.drawPolygon(poly, 3);
}

}  // namespace

// ---------------------------------------------------------------- box

TVQBSourceBox::TVQBSourceBox(TVisualDesignBox* owner, int x, int y, void* data) : TShapeVisualDesignItem(owner, x, y, data) {}

void TVQBSourceBox::Defaults() {
    TShapeVisualDesignItem::Defaults();
    ShapeType = stRectangle;
    Color = 0xFFFFFF;
}

// Worked out anew from the current rectangle and field count, so painting, hit testing and line
// routing share one layout and cannot disagree after a move or a resize.
TVQBBoxGeometry TVQBSourceBox::Geometry() const {
    return TVQBDiagramLayout::Box(QPoint(ClientRect.Left, ClientRect.Top), int(Fields.size()), ClientRect.Width(), ClientRect.Height());
}

// Row 0 is "*" and field i sits on row i + 1: with the fields ID and NAME, "NAME" gives 2. An
// unlisted name gives -1, which Rebuild uses to find columns that need a row added. The comparison
// is case-sensitive.
int TVQBSourceBox::RowOf(const QString& field) const {
    if (field == QLatin1String("*")) return 0;
    const int i = int(Fields.indexOf(field));
    return i < 0 ? -1 : i + 1;
}

void TVQBSourceBox::Paint() {
    QPainter* p = GetCanvas();
    if (!p) return;
    const TVQBBoxGeometry g = Geometry();
    p->save();
    p->setPen(QColor(0x80, 0x80, 0x80));
    p->setBrush(Qt::white);
    p->drawRect(g.Rect.adjusted(0, 0, -1, -1));
    p->fillRect(g.Caption.adjusted(1, 1, -1, 0), Derived ? QColor(0xE8, 0xD8, 0xF0) : QColor(0xD8, 0xE4, 0xF4));
    // the kind's image of the program's standard list, where the main window installed one
    int textLeft = 4;
    if (TImageList* images = KLR_StdImgList(); images && !Derived) {
        // Any kind other than a view or a procedure takes the table image; sub-queries were kept
        // out by the condition above.
        const int index = KLR_GetObjectImage(Kind == TVQBSourceKind::View        ? otView
                                             : Kind == TVQBSourceKind::Procedure ? otStoredProcedure
                                                                                 : otTable);
        // A negative index means no image: the icon stays null and the caption starts at 4 instead
        // of 22.
        const QIcon icon = index >= 0 ? images->Icon(index) : QIcon();
        if (!icon.isNull()) {
            icon.paint(p, QRect(g.Caption.left() + 2, g.Caption.top() + 2, 16, 16));
            textLeft += 18;
        }
    }
    p->setPen(Qt::black);
    QFont bold = p->font();
    bold.setBold(true);
    p->setFont(bold);
    // The elision width takes off the same margins as the rectangle. With a caption 160 wide, a
    // button 14 wide and the text at 22, both come to 160 - 14 - 6 - 22 = 118.
    p->drawText(g.Caption.adjusted(textLeft, 0, -g.CloseButton.width() - 6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                p->fontMetrics().elidedText(Caption, Qt::ElideRight, g.Caption.width() - g.CloseButton.width() - 6 - textLeft));
    p->setFont(bold);
    p->setPen(QColor(0x60, 0x60, 0x60));
    p->drawRect(g.CloseButton.adjusted(0, 0, -1, -1));
    p->drawLine(g.CloseButton.topLeft() + QPoint(3, 3), g.CloseButton.bottomRight() - QPoint(3, 3));
    p->drawLine(g.CloseButton.topRight() + QPoint(-3, 3), g.CloseButton.bottomLeft() + QPoint(3, -3));
    QFont normal = p->font();
    normal.setBold(false);
    p->setFont(normal);
    // Row r shows Fields[r - 1], with row 0 taken by "*", so the layout must not hold more than
    // one row beyond the fields.
    for (int r = 0; r < int(g.Rows.size()); ++r) {
        const QRect& row = g.Rows[size_t(r)];
        const QRect cb = g.CheckBox(r);
        p->setPen(QColor(0x70, 0x70, 0x70));
        p->setBrush(Qt::white);
        p->drawRect(cb.adjusted(0, 0, -1, -1));
        // Checked may be shorter than the rows; a row without an entry is drawn unchecked.
        if (r < int(Checked.size()) && Checked[size_t(r)]) {
            p->setPen(QPen(Qt::black, 2));
            p->drawLine(cb.left() + 2, cb.center().y(), cb.center().x() - 1, cb.bottom() - 2);
            p->drawLine(cb.center().x() - 1, cb.bottom() - 2, cb.right() - 2, cb.top() + 2);
        }
        const QString name = r == 0 ? QStringLiteral("*") : Fields[r - 1];
        QString mark;
        if (r > 0 && KeyFields.contains(name)) mark = QStringLiteral("PK");
        // A column in both keys reads "PK/FK", one only in a foreign key "FK".
        if (r > 0 && ForeignKeyFields.contains(name)) mark += mark.isEmpty() ? QStringLiteral("FK") : QStringLiteral("/FK");
        QRect text = row.adjusted(cb.width() + 7, 0, -2, 0);
        if (!mark.isEmpty()) {
            QFont small = normal;
            // Four fifths of the normal size but not under 6 points: 10 gives 8, while 7 would
            // give 5.6 and becomes 6. A font set in pixels reports -1 as its point size and ends
            // at 6 too.
            small.setPointSizeF(std::max(6.0, normal.pointSizeF() * 0.8));
            p->setFont(small);
            p->setPen(QColor(0xA0, 0x60, 0x00));
            p->drawText(text, Qt::AlignVCenter | Qt::AlignRight, mark);
            // The mark's width is taken off before the name is elided, so a long name is cut short
            // instead of running under the mark.
            text.setRight(text.right() - p->fontMetrics().horizontalAdvance(mark) - 4);
            p->setFont(normal);
        }
        p->setPen(Qt::black);
        p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, p->fontMetrics().elidedText(name, Qt::ElideRight, text.width()));
    }
    p->restore();
}

// ---------------------------------------------------------------- link

TVQBLinkLine::TVQBLinkLine(TVisualDesignBox* owner, int x, int y, void* data) : TLinkedLineVisualDesignItem(owner, x, y, data) {}

// Builds one route for each joined column pair from the present geometry of the two boxes. With an
// end missing, or attached to something other than a source box, the routes stay empty and the
// link is neither drawn nor hit.
void TVQBLinkLine::Recalculate() {
    Routes.clear();
    auto* a = dynamic_cast<TVQBSourceBox*>(AttachedToStart);
    auto* b = dynamic_cast<TVQBSourceBox*>(AttachedToEnd);
    if (!a || !b) return;
    const TVQBBoxGeometry ga = a->Geometry(), gb = b->Geometry();
    // The first column of a pair belongs to the start box and the second to the end box; Rebuild
    // stores them in that order.
    for (const auto& [ca, cb] : Columns) Routes.push_back(TVQBDiagramLayout::Route(ga, a->RowOf(ca), gb, b->RowOf(cb)));
    if (!Routes.empty()) {
        // The base class knows one line only, so it gets the first pair's points. The grab states
        // are resized along with them to keep one state per point.
        Points = Routes.front().Points;
        GrabStates.assign(Points.size(), gsInitial);
    }
}

void TVQBLinkLine::VisualItemEvent(const IPtr<IVisualItemEvent>& event) {
    // An attached box is about to go: the base handles the event and the routes are dropped.
    // Recalculate is not called here, because it reads the geometry of the attached boxes.
    if (event->GetEventType() == etBeforeDestroy) {
        TLinkedLineVisualDesignItem::VisualItemEvent(event);
        Routes.clear();
        return;
    }
    // the ends sit on the fields' rows, wherever the boxes go
    Recalculate();
}

// Any of the routes counts, so a link over two column pairs can be picked by either line, up to 5
// pixels away.
bool TVQBLinkLine::HitTest(const QPoint& p) {
    for (const TVQBLinkRoute& r : Routes)
        if (TVQBDiagramLayout::Distance(r, p) <= 5) return true;
    return false;
}

void TVQBLinkLine::Paint() {
    QPainter* p = GetCanvas();
    if (!p) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    const QColor color = GetIsSelected() ? QColor(0xD0, 0x30, 0x30) : QColor(0x20, 0x40, 0x90);
    p->setPen(QPen(color, 1.5));
    for (const TVQBLinkRoute& r : Routes) {
        // Reset for each route because DrawArrow leaves a filled brush behind. Within one route
        // that fill carries over to the circle at the other end, so an outer join's circle is
        // solid and an inner join's two are hollow.
        p->setBrush(Qt::NoBrush);
        p->drawPolyline(r.Points.data(), int(r.Points.size()));
        // the preserved side of an outer join: an arrow where the line leaves its box
        const bool arrowA = Join == TVQBJoinType::Left || Join == TVQBJoinType::Full;
        const bool arrowB = Join == TVQBJoinType::Right || Join == TVQBJoinType::Full;
        // The neighbouring point gives the arrow its direction, so a route needs two points at
        // least.
        if (arrowA && r.Points.size() > 1) DrawArrow(*p, r.Points.front(), r.Points[1]);
        if (arrowB && r.Points.size() > 1) DrawArrow(*p, r.Points.back(), r.Points[r.Points.size() - 2]);
        if (!arrowA) p->drawEllipse(r.Points.front(), 2, 2);
        if (!arrowB) p->drawEllipse(r.Points.back(), 2, 2);
    }
    p->restore();
}

// ---------------------------------------------------------------- canvas

TVQBDiagramCanvas::TVQBDiagramCanvas(TVQBQueryPage* page) : TVisualDesignBox(nullptr), m_page(page) {
    setAcceptDrops(true);
    Options = VDO(vdoFullDraw);  // boxes stay where they are put
    setFocusPolicy(Qt::StrongFocus);
}

// The canvas keeps its items in stacking order, so the boxes are sorted by source index to give
// callers a stable order. The list is a snapshot, and its pointers die with the next rebuild.
std::vector<TVQBSourceBox*> TVQBDiagramCanvas::Boxes() const {
    std::vector<TVQBSourceBox*> out;
    for (TCustomVisualDesignItem* i : Items())
        if (auto* b = dynamic_cast<TVQBSourceBox*>(i)) out.push_back(b);
    std::sort(out.begin(), out.end(), [](const TVQBSourceBox* a, const TVQBSourceBox* b) { return a->Source < b->Source; });
    return out;
}

std::vector<TVQBLinkLine*> TVQBDiagramCanvas::Links() const {
    std::vector<TVQBLinkLine*> out;
    for (TCustomVisualDesignItem* i : Items())
        if (auto* l = dynamic_cast<TVQBLinkLine*>(i)) out.push_back(l);
    return out;
}

// Null when no box shows that source, as may happen after a rebuild with fewer sources.
TVQBSourceBox* TVQBDiagramCanvas::BoxOf(int source) const {
    for (TVQBSourceBox* b : Boxes())
        if (b->Source == source) return b;
    return nullptr;
}

// The pair matches either way round: a line kept as 0 and 2 is found by (2, 0) as well.
TVQBLinkLine* TVQBDiagramCanvas::LinkBetween(int a, int b) const {
    for (TVQBLinkLine* l : Links())
        if ((l->SourceA == a && l->SourceB == b) || (l->SourceA == b && l->SourceB == a)) return l;
    return nullptr;
}

std::vector<TVQBSourceBox*> TVQBDiagramCanvas::PaintOrder() const {
    // the canvas paints its last item first: the first item is on top
    std::vector<TVQBSourceBox*> out;
    for (auto it = Items().crbegin(); it != Items().crend(); ++it)
        if (auto* b = dynamic_cast<TVQBSourceBox*>(*it)) out.push_back(b);
    return out;
}

// Entry i belongs to box i of PaintOrder. Hit tests answer with such an index, so it must be
// looked up in PaintOrder and not in Boxes, which is sorted differently.
std::vector<TVQBBoxGeometry> TVQBDiagramCanvas::Geometries() const {
    std::vector<TVQBBoxGeometry> out;
    for (TVQBSourceBox* b : PaintOrder()) out.push_back(b->Geometry());
    return out;
}

// Clicks on the close button and the check boxes, and presses on field rows, are used up here; the
// rest goes to the base class, which selects and moves items.
void TVQBDiagramCanvas::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const TVQBHit hit = TVQBDiagramLayout::HitTest(Geometries(), e->position().toPoint());
        const std::vector<TVQBSourceBox*> boxes = PaintOrder();
        if (hit.Box >= 0) {
            const int source = boxes[size_t(hit.Box)]->Source;
            switch (hit.Part) {
            // These actions edit the model, which can rebuild the canvas and destroy the boxes
            // just collected. Hence the source index is read first and the handler returns at
            // once.
            case TVQBHitPart::Close: m_page->RemoveSource(source); return;
            case TVQBHitPart::CheckBox: m_page->ToggleField(source, hit.Row); return;
            case TVQBHitPart::Row:
                // Pressing a field begins a link to be dragged to another box. The "*" row cannot
                // be joined, so a press there falls through to the base class.
                if (hit.Row > 0) {
                    // The source index is kept, not the box pointer, because the boxes may be
                    // replaced before the button is released.
                    m_dragBox = source;
                    m_dragRow = hit.Row;
                    m_dragFrom = m_dragTo = e->position().toPoint();
                    return;
                }
                break;
            default: break;
            }
        }
    }
    TVisualDesignBox::mousePressEvent(e);
}

void TVQBDiagramCanvas::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragBox >= 0) {
        m_dragTo = e->position().toPoint();
        update();
        return;
    }
    TVisualDesignBox::mouseMoveEvent(e);
}

void TVQBDiagramCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (m_dragBox >= 0) {
        // The drag is copied and ended before anything else, so every way out of this branch
        // leaves no dashed line behind and AddLink finds no drag in progress.
        const int fromBox = m_dragBox, fromRow = m_dragRow;
        m_dragBox = m_dragRow = -1;
        update();
        const TVQBHit hit = TVQBDiagramLayout::HitTest(Geometries(), e->position().toPoint());
        const std::vector<TVQBSourceBox*> boxes = PaintOrder();
        // Releasing over empty canvas, over "*" or over a part without a field row drops the link
        // without a message.
        if (hit.Box < 0 || hit.Row <= 0) return;
        TVQBSourceBox* to = boxes[size_t(hit.Box)];
        TVQBSourceBox* from = BoxOf(fromBox);
        // (the view may have been built again meanwhile: the rows must still be there)
        if (!from || to->Source == fromBox || fromRow - 1 >= int(from->Fields.size()) || hit.Row - 1 >= int(to->Fields.size())) return;
        // Rows count from 1 after "*", so row 2 is Fields[1] in either box.
        m_page->AddLink(fromBox, from->Fields[fromRow - 1], to->Source, to->Fields[hit.Row - 1]);
        return;
    }
    TVisualDesignBox::mouseReleaseEvent(e);
    // The base class has finished any move or resize by now, so the boxes' rectangles can be
    // carried over to the page and the model.
    if (e->button() == Qt::LeftButton) m_page->StoreGeometry();
}

void TVQBDiagramCanvas::mouseDoubleClickEvent(QMouseEvent* e) {
    const TVQBHit hit = TVQBDiagramLayout::HitTest(Geometries(), e->position().toPoint());
    if (hit.Box >= 0 && hit.Part == TVQBHitPart::Caption) {
        TVQBSourceBox* box = PaintOrder()[size_t(hit.Box)];
        if (box->Derived) {
            // The path of the inner select is this page's own path plus one step naming the
            // source, so sub-queries within sub-queries simply give longer paths.
            TVQBNestPath path = m_page->Path();
            path.push_back(TVQBNestStep{true, box->Source, 0});
            m_page->Diagram()->OpenNested(path);
            return;
        }
    }
    TVisualDesignBox::mouseDoubleClickEvent(e);
}

// Builds the menu for one source, or returns null when the index no longer fits the select; the
// caller then leaves the event to the base class. The actions run after this method has returned,
// so they hold the source index and a guarded page pointer.
QMenu* TVQBDiagramCanvas::BoxMenu(int source) {
    const TVQBSelect* q = m_page->Select();
    if (!q || source < 0 || source >= int(q->Sources.size())) return nullptr;
    // A copy, because the actions below still use it when the select it came from may have been
    // replaced.
    const TVQBDataSource d = q->Sources[size_t(source)];
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TVQBQueryPage> page = m_page;
    // Opens a text dialog without blocking. The new value is applied only when the user confirms,
    // and only if the page is still there.
    auto ask = [this, page, source](const QString& title, const QString& label, const QString& value, auto apply) {
        auto* dlg = new QInputDialog(this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->setWindowTitle(title);
        dlg->setLabelText(label);
        dlg->setTextValue(value);
        QObject::connect(dlg, &QInputDialog::textValueSelected, this, [page, source, apply](const QString& text) {
            if (page) apply(page.data(), source, text);
        });
        dlg->open();
    };
    menu->addAction(QStringLiteral("Alias..."), this, [ask, d] {
        ask(QStringLiteral("Alias"), QStringLiteral("Alias of %1:").arg(d.Name.join(QLatin1Char('.'))), d.Alias,
            [](TVQBQueryPage* p, int s, const QString& t) { p->SetAlias(s, t); });
    });
    if (d.Kind == TVQBSourceKind::Procedure) {
        QStringList args;
        // The present arguments are written out as text, to be edited and parsed again as a whole
        // by SetArguments. Two arguments A and 10 appear as "A, 10".
        for (const TVQBExpression& a : d.Arguments) args << m_page->Diagram()->Generator().GenerateExpression(a, m_page->Diagram()->Syntax());
        const QString text = args.join(QStringLiteral(", "));
        menu->addAction(QStringLiteral("Arguments..."), this, [ask, text] {
            ask(QStringLiteral("Arguments"), QStringLiteral("Input of the procedure, separated by commas:"), text,
                [](TVQBQueryPage* p, int s, const QString& t) { p->SetArguments(s, t); });
        });
    }
    if (d.Kind == TVQBSourceKind::Derived) {
        menu->addAction(QStringLiteral("Open in a Tab"), this, [page, source] {
            if (!page) return;
            TVQBNestPath path = page->Path();
            path.push_back(TVQBNestStep{true, source, 0});
            page->Diagram()->OpenNested(path);
        });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Remove"), this, [page, source] {
        if (page) page->RemoveSource(source);
    });
    return menu;
}

// The pair comes in the line's own order, lower source index first, so "Left outer join" means
// that the rows of box a are preserved.
QMenu* TVQBDiagramCanvas::LinkMenu(int a, int b) {
    const TVQBSelect* q = m_page->Select();
    if (!q) return nullptr;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TVQBQueryPage> page = m_page;
    const TVQBJoinType current = VQBJoinType(*q, a, b);
    for (TVQBJoinType t : {TVQBJoinType::Inner, TVQBJoinType::Left, TVQBJoinType::Right, TVQBJoinType::Full}) {
        QAction* act = menu->addAction(QLatin1String(kJoinNames[int(t)]), this, [page, a, b, t] {
            if (page) page->SetJoinType(a, b, t);
        });
        act->setCheckable(true);
        // The tick only shows the state at opening. Choosing an entry goes through SetJoinType,
        // and the next menu reads the type from the model again.
        act->setChecked(t == current);
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Remove Link"), this, [page, a, b] {
        if (page) page->RemoveLinks(a, b);
    });
    return menu;
}

void TVQBDiagramCanvas::contextMenuEvent(QContextMenuEvent* e) {
    const TVQBHit hit = TVQBDiagramLayout::HitTest(Geometries(), e->pos());
    QMenu* menu = nullptr;
    // Boxes are asked before links, so where a line crosses a box the box's menu comes up.
    if (hit.Box >= 0) {
        menu = BoxMenu(PaintOrder()[size_t(hit.Box)]->Source);
    } else {
        for (TVQBLinkLine* l : Links())
            if (l->HitTest(e->pos())) {
                menu = LinkMenu(l->SourceA, l->SourceB);
                break;
            }
    }
    if (menu)
        menu->popup(e->globalPos());
    else
        TVisualDesignBox::contextMenuEvent(e);
}

void TVQBDiagramCanvas::paintEvent(QPaintEvent* e) {
    TVisualDesignBox::paintEvent(e);
    if (m_dragBox < 0) return;
    // The base class has finished painting, so the dashed line of a link being dragged lies over
    // all the boxes.
    QPainter p(this);
    p.setPen(QPen(QColor(0x20, 0x40, 0x90), 1, Qt::DashLine));
    p.drawLine(m_dragFrom, m_dragTo);
}

// Any payload may enter and move over the canvas; dropEvent decides whether it can be used.
void TVQBDiagramCanvas::dragEnterEvent(QDragEnterEvent* e) { e->acceptProposedAction(); }

void TVQBDiagramCanvas::dragMoveEvent(QDragMoveEvent* e) { e->acceptProposedAction(); }

void TVQBDiagramCanvas::dropEvent(QDropEvent* e) {
    // The cast succeeds only for the drag object made inside this process. Names dragged in as
    // plain text from elsewhere give null and are ignored.
    const auto* objects = qobject_cast<const TMetadataDragObject*>(e->mimeData());
    if (!objects || objects->Objects.empty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // Copied because the mime data goes away with the drag, before the timer fires.
    const std::vector<TVQBMetadataObject*> list = objects->Objects;
    const QPoint at = e->position().toPoint();
    // after the drag's own handling is over: the drop rebuilds this canvas
    QPointer<TVQBQueryPage> page = m_page;
    QTimer::singleShot(0, m_page, [page, list, at] {
        if (page) page->Diagram()->DropObjects(list, at, page->Path());
    });
}

// ---------------------------------------------------------------- grid

namespace {

// Edits a cell through a combo box with a fixed list. The chosen text is set on the item, so it
// reaches CellChanged just as typed text does.
class TChoiceDelegate : public QStyledItemDelegate {
public:
    TChoiceDelegate(QStringList choices, QObject* parent) : QStyledItemDelegate(parent), m_choices(std::move(choices)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* c = new QComboBox(parent);
        c->addItems(m_choices);
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* c = static_cast<QComboBox*>(editor);
        // A text that is not in the list selects the first entry, the empty one in both lists used
        // here. "SUM" selects index 2 of the aggregates.
        c->setCurrentIndex(std::max(0, int(m_choices.indexOf(index.data().toString()))));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    QStringList m_choices;
};

// The count must not exceed the length of the array behind the pointer.
QStringList Choices(const char* const* names, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) out << QLatin1String(names[i]);
    return out;
}

}  // namespace

TVQBColumnsGrid::TVQBColumnsGrid(TVQBQueryPage* page) : QTableWidget(nullptr), m_page(page) {
    setItemDelegateForColumn(colSortType, new TChoiceDelegate(Choices(kSortNames, 3), this));
    setItemDelegateForColumn(colAggregate, new TChoiceDelegate(Choices(kAggregates, 6), this));
    verticalHeader()->setSectionsMovable(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(this, &QTableWidget::itemChanged, this, &TVQBColumnsGrid::CellChanged);
    connect(verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        // the rows are the model's: undo the header's own move, then move the row there
        const QSignalBlocker block(verticalHeader());
        // The header's signals are blocked because moving the section back would report another
        // move and enter this handler again. As each move is undone, visual and row positions stay
        // equal, and from and to can be used as row numbers.
        verticalHeader()->moveSection(to, from);
        QPointer<TVQBQueryPage> page = m_page;
        QTimer::singleShot(0, this, [page, from, to] {
            if (page) page->MoveRow(from, to);
        });
    });
}

// Replaces every cell with a new item, which also wipes the marks of rejected input; Rebuild puts
// those back afterwards. While m_filling is set, CellChanged takes no notice of the items being
// written.
void TVQBColumnsGrid::Fill(const std::vector<TVQBGridRow>& rows, const TVQBGenerator& g, const TVQBSyntaxProvider& s) {
    m_filling = true;
    const bool first = columnCount() == 0;
    // One criteria column more than the rows use, and never under three: rows using 1 get 3
    // columns, rows using 3 get 4.
    const int criteria = std::max(3, TVQBGridRows::CriteriaColumns(rows) + 1);
    setColumnCount(colCriteria + criteria);
    // Set on the first filling only, so a width chosen by the user outlasts later rebuilds.
    if (first) setColumnWidth(colExpression, 220);
    QStringList heads = {QStringLiteral("Expression"), QStringLiteral("Alias"),     QStringLiteral("Shown"),
                         QStringLiteral("Sort Type"),  QStringLiteral("Sort Order"), QStringLiteral("Aggregate"),
                         QStringLiteral("Grouping"),   QStringLiteral("Criteria")};
    for (int c = 1; c < criteria; ++c) heads << QStringLiteral("Or...");
    setHorizontalHeaderLabels(heads);
    setRowCount(int(rows.size()) + 1);  // the last row takes a new expression
    auto text = [&](int r, int c, const QString& t) {
        auto* item = new QTableWidgetItem(t);
        setItem(r, c, item);
        return item;
    };
    auto check = [&](int r, int c, bool on) {
        auto* item = new QTableWidgetItem();
        // Enabled and checkable but not editable, so such a cell reports a change of its box and
        // never opens a text editor.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        setItem(r, c, item);
    };
    for (int r = 0; r <= int(rows.size()); ++r) {
        if (r == int(rows.size())) {
            // The blank row gets empty text items in all columns, the check columns included,
            // since a row that does not exist yet has nothing to tick.
            for (int c = 0; c < columnCount(); ++c) text(r, c, QString());
            break;
        }
        const TVQBGridRow& row = rows[size_t(r)];
        text(r, colExpression, row.Expression.IsEmpty() ? QString() : g.GenerateExpression(row.Expression, s));
        text(r, colAlias, row.Alias);
        check(r, colShown, row.Shown);
        text(r, colSortType, QLatin1String(kSortNames[int(row.Sort)]));
        // A sort order of 0 or less means the row has no place in the ordering, and the cell stays
        // blank.
        text(r, colSortOrder, row.SortOrder > 0 ? QString::number(row.SortOrder) : QString());
        text(r, colAggregate, row.Aggregate);
        check(r, colGrouping, row.Grouped);
        for (int c = 0; c < criteria; ++c) text(r, colCriteria + c, TVQBGridRows::CellText(row, c, g, s));
    }
    m_filling = false;
}

// Puts a rejected text back into its cell in red with the error as tooltip. Each of these calls
// reports an item change, so m_filling is held to keep the bad text from being submitted again.
void TVQBColumnsGrid::MarkBad(int row, int column, const QString& text, const QString& error) {
    QTableWidgetItem* it = item(row, column);
    if (!it) return;
    m_filling = true;
    it->setText(text);
    it->setBackground(QColor(0xFF, 0xD0, 0xD0));
    it->setToolTip(error);
    // The flag that IsBad reads; the colour and the tooltip are only for the user.
    it->setData(Qt::UserRole, true);
    m_filling = false;
}

bool TVQBColumnsGrid::IsBad(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it && it->data(Qt::UserRole).toBool();
}

void TVQBColumnsGrid::CellChanged(QTableWidgetItem* item) {
    if (m_filling) return;
    const int row = item->row(), column = item->column();
    // The values are taken now because the item itself may be replaced before the timer fires.
    // Both text and check state are passed on, and EditCell uses the one its column needs.
    const QString text = item->text();
    const bool checked = item->checkState() == Qt::Checked;
    // after the view's own handling of the edit: the change rebuilds this grid
    QPointer<TVQBQueryPage> page = m_page;
    QTimer::singleShot(0, this, [page, row, column, text, checked] {
        if (page) page->EditCell(row, column, text, checked);
    });
}

void TVQBColumnsGrid::contextMenuEvent(QContextMenuEvent* e) {
    const int row = rowAt(e->pos().y());
    const std::vector<TVQBGridRow>& rows = m_page->Rows();
    if (row < 0 || row >= int(rows.size())) return;
    bool sub = false;
    for (const TVQBToken& t : rows[size_t(row)].Expression.Tokens) sub = sub || t.Kind == TVQBTokenKind::SubQuery;
    // Opening needs a sub-query in the expression and an item of the select to build the path
    // from; a row with a negative Item has none.
    if (!sub || rows[size_t(row)].Item < 0) return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TVQBQueryPage> page = m_page;
    menu->addAction(QStringLiteral("Open Sub-query in a Tab"), this, [page, row] {
        if (page) page->OpenSubQuery(row);
    });
    menu->popup(e->globalPos());
}

// ---------------------------------------------------------------- page

TVQBQueryPage::TVQBQueryPage(TVQBDiagram* diagram, const TVQBNestPath& path) : QWidget(nullptr), m_diagram(diagram), m_path(path) {
    auto* split = new QSplitter(Qt::Vertical, this);
    m_scroll = new QScrollArea(split);
    m_canvas = new TVQBDiagramCanvas(this);
    // The scroll area takes ownership of the canvas and the splitter that of the grid, so both are
    // freed with the page.
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(true);  // the canvas fills the view and grows past it with its boxes
    m_grid = new TVQBColumnsGrid(this);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setDefaultSectionSize(90);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    split->addWidget(m_scroll);
    split->addWidget(m_grid);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({600, 300});  // the diagram above, the pane below, as the window grows
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(split);
}

// Looked up through the path on each call, as an edit may have replaced or removed the select.
// Null means the path leads nowhere any more; the pointer is good only until the next edit.
const TVQBSelect* TVQBQueryPage::Select() const { return VQBResolve(m_diagram->Query().Select(), m_path); }

// Brings canvas and grid in line with the model. False means only that the page's select is gone,
// on which ModelChanged closes the tab.
bool TVQBQueryPage::Rebuild() {
    const TVQBSelect* q = Select();
    if (!q) return false;
    const TVQBSelect select = *q;  // the container's answers may come while building
    // where only the places of boxes changed and the boxes are there already (a box moved by
    // the mouse), the view stands as it is
    const QString dump = select.Dump();
    if (dump == m_builtDump) {
        bool placed = true;
        for (TVQBSourceBox* box : m_canvas->Boxes())
            placed = placed && box->Source < int(select.Sources.size()) &&
                     QPoint(box->ClientRect.Left, box->ClientRect.Top) == select.Sources[size_t(box->Source)].Position;
        // The count matters as well: on an empty canvas no box is out of place, yet with two
        // sources 0 differs from 2 and the build goes on.
        if (placed && m_canvas->Boxes().size() == select.Sources.size()) return true;
    }
    m_builtDump = dump;
    m_canvas->Clear();
    std::vector<TVQBSourceBox*> boxes;
    QSize extent(200, 150);
    for (int s = 0; s < int(select.Sources.size()); ++s) {
        const TVQBDataSource& d = select.Sources[size_t(s)];
        auto* box = TCustomVisualDesignItem::Create<TVQBSourceBox>(m_canvas, d.Position.x(), d.Position.y());
        box->Source = s;
        box->Caption = VQBSourceCaption(select, s);
        box->Derived = d.Kind == TVQBSourceKind::Derived;
        box->Kind = d.Kind;
        box->Fields = VQBSourceFields(select, s, m_diagram->Container(), m_diagram->Provider(), m_diagram->Syntax());
        if (TVQBMetadataObject* o = VQBSourceObject(select, s, m_diagram->Container())) {
            box->KeyFields = o->KeyFields;
            // The object's relations can run in both directions; only those in which it is the
            // referencing side make its columns foreign keys.
            for (const TVQBMetadataRelation& r : o->Relations)
                if (r.ReferencingObject == o->QualifiedName()) box->ForeignKeyFields << r.ReferencingColumns;
        }
        // Runs one past the fields because entry 0 stands for "*": two fields give three entries,
        // matching the row numbers of the box.
        for (int r = 0; r <= int(box->Fields.size()); ++r)
            box->Checked.push_back(VQBFieldShown(select, s, r == 0 ? QStringLiteral("*") : box->Fields[r - 1]));
        // Sizes are remembered by caption, since source indexes shift when a source is removed. A
        // box whose caption changes, by a new alias for instance, starts again at the default
        // size.
        const auto size = m_sizes.find(box->Caption);
        const int w = size != m_sizes.end() ? size->second.width() : m_diagram->DefaultTableWidth;
        const int h = size != m_sizes.end() ? size->second.height() : std::min(TVQBDiagramLayout::FittingHeight(int(box->Fields.size())), 300);
        box->SetClientRect(TDesignRect{d.Position.x(), d.Position.y(), d.Position.x() + w, d.Position.y() + h});
        boxes.push_back(box);
        // The canvas must reach 40 pixels past each box: one at x 300 with width 160 asks for 500.
        // The scroll area shows bars once this exceeds the view.
        extent = extent.expandedTo(QSize(d.Position.x() + w + 40, d.Position.y() + h + 40));
    }
    // each item added comes on top: the source added last covers those before it
    for (TVQBSourceBox* box : boxes) m_canvas->AddItem(box);
    std::map<std::pair<int, int>, TVQBLinkLine*> lines;
    for (const TVQBLink& l : select.Links) {
        // A link with an end that is not a source of this select has no box to attach to and is
        // left out of the picture.
        if (l.LeftSource < 0 || l.RightSource < 0 || l.LeftSource >= int(boxes.size()) || l.RightSource >= int(boxes.size())) continue;
        // The lower index always becomes the start, so links written 0 to 2 and 2 to 0 share one
        // line with two column pairs.
        const int a = std::min(l.LeftSource, l.RightSource), b = std::max(l.LeftSource, l.RightSource);
        // A pair seen for the first time gives a null entry, and assigning through the reference
        // stores the new line in the map.
        TVQBLinkLine*& line = lines[{a, b}];
        if (!line) {
            line = TCustomVisualDesignItem::Create<TVQBLinkLine>(m_canvas, 0, 0);
            line->SourceA = a;
            line->SourceB = b;
            line->Join = VQBJoinType(select, a, b);
            line->SetAttachedToStart(boxes[size_t(a)]);
            line->SetAttachedToEnd(boxes[size_t(b)]);
            m_canvas->AddItem(line);
        }
        const bool leftIsA = l.LeftSource == a;
        // The columns are swapped along with the ends. A link from column X of source 2 to column
        // Y of source 0 is stored as (Y, X), because source 0 is the start.
        line->Columns.push_back(leftIsA ? std::make_pair(l.LeftColumn, l.RightColumn) : std::make_pair(l.RightColumn, l.LeftColumn));
        // a column the box does not list yet (the metadata lacks it) still gets its row
        for (auto [box, column] : {std::make_pair(boxes[size_t(a)], line->Columns.back().first),
                                   std::make_pair(boxes[size_t(b)], line->Columns.back().second)})
            if (box->RowOf(column) < 0) {
                // Added at the end so the rows before it keep their numbers; Checked grows with it
                // to stay in step.
                box->Fields << column;
                box->Checked.push_back(false);
            }
    }
    // Only now, when all columns are in: a row added for a later link changes the geometry that
    // earlier routes were based on.
    for (auto& [pair, line] : lines) line->Recalculate();
    m_canvas->ChangeSelectedItem(nullptr);
    m_canvas->setMinimumSize(extent);
    m_canvas->update();

    // Kept as the base for the next cell edit, so the rows and the grid must be refreshed
    // together.
    m_rows = TVQBGridRows::FromSelect(select);
    m_grid->Fill(m_rows, m_diagram->Generator(), m_diagram->Syntax());
    // Fill made new items, so the rejected texts are marked again. A mark on a row that no longer
    // exists is skipped.
    for (const auto& [cell, bad] : m_bad)
        if (cell.first < m_grid->rowCount()) m_grid->MarkBad(cell.first, cell.second, bad.first, bad.second);
    return true;
}

// Sets the opposite of what the box shows now; the box itself is not touched here but follows from
// the model.
void TVQBQueryPage::ToggleField(int source, int row) {
    TVQBSourceBox* box = m_canvas->BoxOf(source);
    if (!box || row < 0 || row > int(box->Fields.size())) return;
    const QString field = row == 0 ? QStringLiteral("*") : box->Fields[row - 1];
    const bool on = !(row < int(box->Checked.size()) && box->Checked[size_t(row)]);
    VQBEdit(m_diagram->Query(), m_path, [&](TVQBSelect& q) { VQBSetFieldShown(q, source, field, on); });
}

bool TVQBQueryPage::AddLink(int sourceA, const QString& columnA, int sourceB, const QString& columnB) {
    bool added = false;
    const TVQBSelect* q = Select();
    if (!q) return false;
    // Tried on a copy first, so a link that is refused causes no edit of the query.
    TVQBSelect probe = *q;
    if (!VQBAddLink(probe, TVQBLink{sourceA, columnA, sourceB, columnB})) return false;
    VQBEdit(m_diagram->Query(), m_path, [&](TVQBSelect& s) { added = VQBAddLink(s, TVQBLink{sourceA, columnA, sourceB, columnB}); });
    return added;
}

// The type is read with a as the left side, the same order in which the line is drawn: for a left
// join the arrow stands at a.
void TVQBQueryPage::SetJoinType(int a, int b, TVQBJoinType type) {
    VQBEdit(m_diagram->Query(), m_path, [&](TVQBSelect& q) { VQBSetJoinType(q, a, b, type); });
}

void TVQBQueryPage::RemoveLinks(int a, int b) {
    VQBEdit(m_diagram->Query(), m_path, [&](TVQBSelect& q) { VQBRemoveLinks(q, a, b); });
}

void TVQBQueryPage::RemoveSource(int source) {
    VQBEdit(m_diagram->Query(), m_path, [&](TVQBSelect& q) { VQBRemoveSource(q, source); });
}

void TVQBQueryPage::SetAlias(int source, const QString& alias) {
    VQBEdit(m_diagram->Query(), m_path, [&](TVQBSelect& q) { VQBRenameSource(q, source, alias); });
}

bool TVQBQueryPage::SetArguments(int source, const QString& text) {
    std::vector<TVQBExpression> args;
    try {
        // Parsed before the edit begins, so a text with an error is reported and the query stays
        // as it was.
        args = TVQBParser(m_diagram->Syntax()).ParseExpressionList(text);
    } catch (const EVQBParseError& e) {
        m_diagram->ReportError(e.Message(), e.Token, e.Line, e.Column);
        return false;
    }
    return VQBEdit(m_diagram->Query(), m_path, [&](TVQBSelect& q) {
        if (source >= 0 && source < int(q.Sources.size())) q.Sources[size_t(source)].Arguments = args;
    });
}

// Takes over what the mouse did to the boxes: sizes stay with this page, positions go into the
// query.
void TVQBQueryPage::StoreGeometry() {
    const TVQBSelect* q = Select();
    if (!q) return;
    std::vector<std::pair<int, QPoint>> moved;
    for (TVQBSourceBox* box : m_canvas->Boxes()) {
        if (box->Source >= int(q->Sources.size())) continue;
        const QPoint at(box->ClientRect.Left, box->ClientRect.Top);
        const QSize size(box->ClientRect.Width(), box->ClientRect.Height());
        // The limit of 300 must match the one in Rebuild; otherwise a tall box nobody has resized
        // would be taken for one with a size of its own.
        const int fitting = std::min(TVQBDiagramLayout::FittingHeight(int(box->Fields.size())), 300);
        // A default size is not stored, so such a box can still grow with its fields. A caption
        // already stored is updated even when the box is back at the default.
        if (size != QSize(m_diagram->DefaultTableWidth, fitting) || m_sizes.count(box->Caption)) m_sizes[box->Caption] = size;
        if (q->Sources[size_t(box->Source)].Position != at) moved.emplace_back(box->Source, at);
    }
    // A plain click moves nothing and must not cause an edit.
    if (moved.empty()) return;
    // The boxes already stand at these places, so the Rebuild that follows finds nothing to do and
    // the selection on the canvas survives.
    VQBEdit(m_diagram->Query(), m_path, [&](TVQBSelect& s) {
        for (const auto& [source, at] : moved) s.Sources[size_t(source)].Position = at;
    });
}

// Works on a copy of the rows and writes the whole list back only after the text has been
// accepted; any parse error therefore leaves both the rows and the query unchanged. True means
// that the edit went through.
bool TVQBQueryPage::EditCell(int row, int column, const QString& text, bool checked) {
    std::vector<TVQBGridRow> rows = m_rows;
    // The blank row at the bottom is one past the model: with four rows it is row 4, and anything
    // beyond is refused.
    const bool newRow = row == int(rows.size());
    if (row < 0 || row > int(rows.size())) return false;
    if (newRow) {
        // a new row: an expression to show, or a condition that stands alone
        const bool criteria = column >= TVQBColumnsGrid::colCriteria;
        if ((column != TVQBColumnsGrid::colExpression && !criteria) || text.trimmed().isEmpty()) return false;
        rows.emplace_back();
        // A condition typed into the blank row limits the result without adding a column to it.
        rows.back().Shown = !criteria;
    }
    TVQBGridRow& r = rows[size_t(row)];
    const TVQBParser parser(m_diagram->Syntax());
    const TVQBGenerator& g = m_diagram->Generator();
    try {
        switch (column) {
        case TVQBColumnsGrid::colExpression:
            if (text.trimmed().isEmpty()) {
                // From here r refers to an erased element, so nothing after this may use it.
                rows.erase(rows.begin() + row);  // an emptied expression takes its row away
                m_bad.clear();                   // (the marks of the rows below would move)
            } else {
                TVQBGridRows::SetExpression(r, parser.ParseItem(text));
            }
            break;
        case TVQBColumnsGrid::colAlias: r.Alias = text.trimmed(); break;
        case TVQBColumnsGrid::colShown: r.Shown = checked; break;
        case TVQBColumnsGrid::colSortType: {
            // Any text that is not one of the names counts as 0, no sorting.
            const int k = std::max(0, int(Choices(kSortNames, 3).indexOf(text)));
            TVQBGridRows::SetSort(rows, row, TVQBSortType(k));
            break;
        }
        case TVQBColumnsGrid::colSortOrder: {
            bool ok = false;
            const int n = text.trimmed().toInt(&ok);
            // Thrown here so that a bad number takes the same way as a parse error: the cell is
            // marked and the message reported.
            if (!ok && !text.trimmed().isEmpty()) throw EVQBParseError(QStringLiteral("The sort order is a number"), text, 1, 1);
            if (ok) TVQBGridRows::SetSortOrder(rows, row, n);
            break;
        }
        case TVQBColumnsGrid::colAggregate: r.Aggregate = text.trimmed().toUpper(); break;
        case TVQBColumnsGrid::colGrouping: r.Grouped = checked; break;
        // The criteria columns are numbered from 0, so "Criteria" is 0 and the first "Or..." is 1.
        default: TVQBGridRows::SetCell(r, column - TVQBColumnsGrid::colCriteria, text, parser, g, m_diagram->Syntax()); break;
        }
    } catch (const EVQBParseError& e) {
        // the typed text stays in its cell, marked; the model is as it was
        const QString message = e.Message();
        // Remembered by row and column besides being marked, because the next refill of the grid
        // would lose the mark.
        m_bad[{row, column}] = {text, message};
        m_grid->MarkBad(row, column, text, message);
        m_diagram->ReportError(message, e.Token, e.Line, e.Column);
        return false;
    }
    // Must come before the edit: the rebuild it causes would otherwise mark the corrected cell as
    // bad again.
    m_bad.erase({row, column});
    VQBEdit(m_diagram->Query(), m_path, [&](TVQBSelect& q) { TVQBGridRows::ToSelect(rows, q); });
    return true;
}

void TVQBQueryPage::MoveRow(int from, int to) {
    std::vector<TVQBGridRow> rows = m_rows;
    // The blank row lies past the last valid index, so it can neither be moved nor be a target.
    if (from < 0 || to < 0 || from >= int(rows.size()) || to >= int(rows.size()) || from == to) return;
    TVQBGridRow r = rows[size_t(from)];
    rows.erase(rows.begin() + from);
    // The target is the position in the finished list: moving row 0 of A, B, C to 2 leaves B, C
    // and then gives B, C, A.
    rows.insert(rows.begin() + to, r);
    // The marks go by row number and would now sit on the wrong rows.
    m_bad.clear();
    VQBEdit(m_diagram->Query(), m_path, [&](TVQBSelect& q) { TVQBGridRows::ToSelect(rows, q); });
}

void TVQBQueryPage::OpenSubQuery(int row) {
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].Item < 0) return;
    const TVQBExpression& e = m_rows[size_t(row)].Expression;
    for (int t = 0; t < int(e.Tokens.size()); ++t) {
        // The first sub-query of the expression is the one opened; any further ones in the same
        // cell are passed over.
        if (e.Tokens[size_t(t)].Kind != TVQBTokenKind::SubQuery) continue;
        TVQBNestPath path = m_path;
        // A sub-query in an expression is addressed by its item and the position of its token,
        // whereas a derived source needs only its index.
        path.push_back(TVQBNestStep{false, m_rows[size_t(row)].Item, t});
        m_diagram->OpenNested(path);
        return;
    }
}

// ---------------------------------------------------------------- diagram

TVQBDiagram::TVQBDiagram(QWidget* parent) : QWidget(parent), m_ownSyntax(std::make_unique<TVQBSyntaxProvider>()) {
    // The diagram starts with a syntax of its own, so m_syntax is never null, whatever is set or
    // taken away later.
    m_syntax = m_ownSyntax.get();
    m_tabs = new QTabWidget(this);
    m_tabs->setTabsClosable(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_tabs);
    // The empty path stands for the outermost select; this page stays for the life of the diagram.
    m_main = new TVQBQueryPage(this, {});
    m_tabs->addTab(m_main, QStringLiteral("Main Query"));
    m_tabs->tabBar()->setTabButton(0, QTabBar::RightSide, nullptr);  // the main query's tab stays
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int i) {
        if (QWidget* w = m_tabs->widget(i); w && w != m_main) {
            m_tabs->removeTab(i);
            // Removing a tab does not free its widget. The deletion is put off because the signal
            // may still be in progress.
            w->deleteLater();
        }
    });
    // Last, because it builds the view at once and needs the main page to exist.
    SetQuery(nullptr);
}

TVQBDiagram::~TVQBDiagram() {
    // First of all, so that no change of the query reaches ModelChanged while the pages are being
    // taken down.
    disconnect(m_changed);
    // the pages go with the tab widget, before the models they view
    delete m_tabs;
    m_tabs = nullptr;
}

// A query passed in is not owned: it must outlive the diagram or be replaced before it goes. Null
// switches to the diagram's own query, which is made once and reused.
void TVQBDiagram::SetQuery(TVQBQuery* query) {
    disconnect(m_changed);
    if (!query) {
        if (!m_ownQuery) m_ownQuery = std::make_unique<TVQBQuery>();
        query = m_ownQuery.get();
    }
    m_query = query;
    m_changed = connect(query, &TVQBQuery::Changed, this, &TVQBDiagram::ModelChanged);
    ModelChanged();
}

// Needed before ModelChanged when the syntax or the metadata change: the select is still the same
// then, and Rebuild would otherwise leave the old view standing.
void TVQBDiagram::Invalidate() {
    for (int i = 0; m_tabs && i < m_tabs->count(); ++i)
        if (auto* page = qobject_cast<TVQBQueryPage*>(m_tabs->widget(i))) page->Invalidate();
}

void TVQBDiagram::SetSyntaxProvider(const TVQBSyntaxProvider* syntax) {
    m_syntax = syntax ? syntax : m_ownSyntax.get();
    Invalidate();
    ModelChanged();
}

const TVQBSyntaxProvider& TVQBDiagram::Syntax() const { return *m_syntax; }

// Both are borrowed and either may be null; sources are then added without links from the
// metadata.
void TVQBDiagram::SetMetadata(TVQBMetadataContainer* container, TVQBMetadataProvider* provider) {
    m_container = container;
    m_provider = provider;
    Invalidate();
    ModelChanged();
}

void TVQBDiagram::BeginUpdate() { m_query->BeginUpdate(); }

void TVQBDiagram::EndUpdate() { m_query->EndUpdate(); }

// Adds the source and the links suggested by its relations in a single edit, so the box and its
// lines appear together. Returns the new source's index, or -1 if the edit was not carried out.
int TVQBDiagram::AddObjectAt(const QPoint& point, const TVQBMetadataObject& object, const TVQBNestPath& path) {
    int index = -1;
    VQBEdit(*m_query, path, [&](TVQBSelect& q) {
        index = VQBAddSource(q, object, point);
        if (!m_container || !m_provider) return;
        try {
            for (const TVQBLink& l : m_container->LinksFor(q, index, *m_provider)) VQBAddLink(q, l);
        } catch (const Exception&) {
            // the relations could not be read: the source stays without links
        }
    });
    return index;
}

void TVQBDiagram::DropObjects(const std::vector<TVQBMetadataObject*>& objects, const QPoint& point, const TVQBNestPath& path) {
    // Must be paired with EndUpdate, so no early return may be put between the two.
    BeginUpdate();
    // One point for each entry, null ones included: a skipped object leaves its place empty and
    // the others keep theirs.
    const std::vector<QPoint> points = TVQBDiagramLayout::DropPoints(point, int(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]) AddObjectAt(points[i], *objects[i], path);
    EndUpdate();
}

// True means that the diagram stands for the text. A parse error is reported through SQLError and
// leaves the query untouched, so the last good diagram stays in view.
bool TVQBDiagram::SetSQL(const QString& text) {
    // A handler of SQLUpdated that puts the text into an editor may well call back here. Without
    // this test the diagram would parse its own output while still sending it.
    if (m_parsing || m_emitting) return false;  // our own text coming back
    if (text == m_sql) return true;             // nothing new: the diagram's edits stay as they are
    const QScopedValueRollback<bool> guard(m_parsing, true);
    TVQBSelect parsed;
    try {
        parsed = TVQBParser(*m_syntax).Parse(text);
    } catch (const EVQBParseError& e) {
        emit SQLError(e.Message(), e.Token, e.Line, e.Column);
        return false;
    }
    // boxes of sources that are still there keep their places; new ones go to the right
    const TVQBSelect& old = m_query->Select();
    std::vector<bool> used(old.Sources.size(), false);
    int nextX = 20;
    // New boxes start right of the rightmost old one, taking each as the default width. If that is
    // 160, a box at x 300 puts the first new one at 500 and the next at 700.
    for (const TVQBDataSource& d : old.Sources) nextX = std::max(nextX, d.Position.x() + DefaultTableWidth + 40);
    for (TVQBDataSource& d : parsed.Sources) {
        bool placed = false;
        for (size_t k = 0; k < old.Sources.size() && !placed; ++k) {
            const TVQBDataSource& o = old.Sources[k];
            // Kind and name must be equal, the alias up to its case. A source given another alias
            // counts as new, and a place is handed out only once, so equal sources do not end up
            // on top of each other.
            if (used[k] || o.Kind != d.Kind || o.Name != d.Name || o.Alias.compare(d.Alias, Qt::CaseInsensitive) != 0) continue;
            used[k] = true;
            d.Position = o.Position;
            placed = true;
        }
        if (!placed) {
            d.Position = QPoint(nextX, 20);
            nextX += DefaultTableWidth + 40;
        }
    }
    // The typed text itself is not kept. ModelChanged generates its own from the select, so
    // listeners receive the generator's wording if it differs from the last text sent.
    m_query->SetSelect(parsed);
    return true;
}

// Lets the pages report through the diagram's signal, so listeners have one source of errors to
// connect to.
void TVQBDiagram::ReportError(const QString& message, const QString& token, int line, int column) {
    emit SQLError(message, token, line, column);
}

TVQBQueryPage* TVQBDiagram::PageOf(const TVQBNestPath& path) const {
    for (int i = 0; m_tabs && i < m_tabs->count(); ++i)
        if (auto* p = qobject_cast<TVQBQueryPage*>(m_tabs->widget(i)); p && p->Path() == path) return p;
    return nullptr;
}

TVQBQueryPage* TVQBDiagram::OpenNested(const TVQBNestPath& path) {
    if (TVQBQueryPage* p = PageOf(path)) {
        m_tabs->setCurrentWidget(p);
        return p;
    }
    // Checked before the page is made, so a path that has gone out of date opens no empty tab.
    if (!VQBResolve(m_query->Select(), path)) return nullptr;
    auto* page = new TVQBQueryPage(this, path);
    QString title = QStringLiteral("Sub-query");
    TVQBNestPath parent = path;
    // The path cannot be empty here: the main page has the empty path and is found by PageOf
    // above.
    parent.pop_back();
    // A derived source lends its caption to the tab; a sub-query inside an expression keeps the
    // general title.
    if (const TVQBSelect* up = VQBResolve(m_query->Select(), parent); up && path.back().Derived)
        title = VQBSourceCaption(*up, path.back().Index);
    m_tabs->addTab(page, title);
    m_tabs->setCurrentWidget(page);
    // Opening a tab does not change the query, so no signal will fill the new page.
    page->Rebuild();
    return page;
}

// Brings the pages and the text in line with the query after any change. If the text cannot be
// generated, the pages are still rebuilt, but the last good text stays in force and no SQLUpdated
// is sent.
void TVQBDiagram::ModelChanged() {
    if (!m_tabs || !m_query) return;
    QString text;
    bool ok = true;
    // Without sources there is no statement, and the text becomes empty.
    if (!m_query->Select().Sources.empty()) {
        try {
            text = m_generator.Generate(m_query->Select(), *m_syntax);
        } catch (const EVQBGenerateError& e) {
            ok = false;
            emit SQLError(e.Message(), QString(), 0, 0);
        }
    }
    // the view first, so a handler of SQLUpdated sees the diagram as the text says
    for (int i = m_tabs->count() - 1; i >= 0; --i) {
        auto* page = qobject_cast<TVQBQueryPage*>(m_tabs->widget(i));
        if (page && !page->Rebuild() && page != m_main) {
            m_tabs->removeTab(i);
            page->deleteLater();
        }
    }
    // Moving a box leaves the text the same, so listeners hear nothing of it.
    if (ok && text != m_sql) {
        m_sql = text;
        const QScopedValueRollback<bool> guard(m_emitting, true);
        emit SQLUpdated(m_sql);
    }
}
