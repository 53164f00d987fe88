/*
 * Connects Qt's tree view to the navigator: keys, double clicks, focus moves, expansion and drags
 * become calls on the callbacks the owner has set. An index is turned into its node through the
 * model, and NavModel answers null when the view has no TNavTreeModel, so the methods test it
 * before use. Focus moves end in currentChanged, whether the mouse, a key, the incremental search
 * or SetFocusedNode caused them. The delegate reads captions, static texts, image numbers and the
 * invalid mark through the model's roles and paints them itself over the style's empty background.
 */
#include "uNavTreeView.h"

#include <QtCore/QDateTime>
#include <QtGui/QDrag>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include "uKLR_GUI.h"
#include "uModuleManager.h"
#include "uNavTreeModel.h"

TNavTreeView::TNavTreeView(QWidget* parent) : QTreeView(parent) {
    setHeaderHidden(true);
    // One measured row stands for all of them, which holds because sizeHint takes the height from
    // the font alone and not from the node.
    setUniformRowHeights(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click belongs to OnDblClick; with Qt's default it would open or close the branch as
    // well.
    setExpandsOnDoubleClick(false);
    setIconSize(QSize(16, 16));
    setItemDelegate(new TNavTreeDelegate(this));
    // The callback is tested when the signal comes, not here, so the owner may set it after
    // construction or leave it empty.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) {
        if (OnExpanded) OnExpanded(NavModel() ? NavModel()->NodeOf(i) : nullptr);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
        if (OnCollapsed) OnCollapsed(NavModel() ? NavModel()->NodeOf(i) : nullptr);
    });
}

TNavTreeModel* TNavTreeView::NavModel() const { return qobject_cast<TNavTreeModel*>(model()); }

TNavTreeNode* TNavTreeView::FocusedNode() const { return NavModel() ? NavModel()->NodeOf(currentIndex()) : nullptr; }

void TNavTreeView::SetFocusedNode(TNavTreeNode* node) {
    if (!NavModel()) return;
    const QModelIndex at = NavModel()->IndexOf(node);
    // This runs currentChanged when the current node differs, so a focus set by code reaches
    // OnFocusChanging and OnChange just like a user's click.
    setCurrentIndex(at);
}

bool TNavTreeView::IsExpanded(TNavTreeNode* node) const { return NavModel() && node && isExpanded(NavModel()->IndexOf(node)); }

void TNavTreeView::SetExpanded(TNavTreeNode* node, bool value) {
    if (!NavModel() || !node) return;
    setExpanded(NavModel()->IndexOf(node), value);
}

bool TNavTreeView::IncrementalMatch(const QString& typed, const QString& caption) {
    // Both texts are cut to the shorter one: typed "ord" matches the caption "Orders", and typed
    // "orders" matches the caption "Ord".
    const int n = int(std::min(typed.size(), caption.size()));
    if (typed.isEmpty()) return false;
    return QStringView(typed).left(n).compare(QStringView(caption).left(n), Qt::CaseInsensitive) == 0;
}

void TNavTreeView::keyboardSearch(const QString& search) {
    if (!NavModel() || search.isEmpty()) return;
    // The typed text grows while the keys come within the interval
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastKey > QApplication::keyboardInputInterval()) m_search.clear();
    m_lastKey = now;
    // After a pause the text was cleared, so both sizes below are equal and the search moves on.
    // Typing "t" and then quickly "a" gives "ta", size 2 against 1, so the focused node is tried
    // first and keeps the focus if it still matches.
    m_search += search;
    QModelIndex start = currentIndex().isValid() ? currentIndex() : NavModel()->index(0, 0);
    // A new search starts after the focused node, a growing one on it
    QModelIndex at = m_search.size() == search.size() ? indexBelow(start) : start;
    if (!at.isValid()) at = NavModel()->index(0, 0);
    QModelIndex first = at;
    // The walk goes over the shown rows, wraps from the last to the first and ends when it is back
    // at its start, leaving the focus alone if nothing matched.
    do {
        if (IncrementalMatch(m_search, at.data(Qt::DisplayRole).toString())) {
            setCurrentIndex(at);
            scrollTo(at);
            return;
        }
        at = indexBelow(at);
        if (!at.isValid()) at = NavModel()->index(0, 0);
    } while (at.isValid() && at != first);
}

void TNavTreeView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The expand-all key ('*' and the keypad's multiply key) is swallowed
    if (key == Qt::Key_Asterisk || key == Qt::Key_multiply) {
        // Qt would open the whole branch here, which makes a lazy model count the children of
        // folder after folder.
        event->accept();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        if (OnDblClick) OnDblClick(false);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TNavTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    event->accept();
    if (!at.isValid() || at != currentIndex()) return;
    // Not on the expand button: the button lies left of the item's rectangle
    const QRect item = visualRect(at);
    if (event->position().toPoint().x() < item.left()) return;
    if (OnDblClick) OnDblClick(true);
}

void TNavTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The base class finishes its own handling first; the owner then hears of the move, and after
    // that of the new node.
    QTreeView::currentChanged(current, previous);
    TNavTreeNode* before = NavModel() ? NavModel()->NodeOf(previous) : nullptr;
    TNavTreeNode* now = NavModel() ? NavModel()->NodeOf(current) : nullptr;
    if (OnFocusChanging) OnFocusChanging(before, now);
    if (OnChange) OnChange(now);
}

void TNavTreeView::startDrag(Qt::DropActions supportedActions) {
    const QModelIndex at = currentIndex();
    TNavTreeModel* m = NavModel();
    if (!at.isValid() || !m) return;
    QMimeData* data = m->mimeData({at});
    // A node without a payload ends here, before a drag object exists.
    if (!data) return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the payload, so it is not deleted here.
    drag->setMimeData(data);
    const bool multi = IsMultiDrag && IsMultiDrag(m->NodeOf(at));
    const QIcon icon = style()->standardIcon(multi ? QStyle::SP_FileDialogListView : QStyle::SP_FileIcon);
    drag->setPixmap(icon.pixmap(16, 16));
    drag->exec(supportedActions & Qt::CopyAction ? Qt::CopyAction : supportedActions, Qt::CopyAction);
}

// ---- the delegate ---------------------------------------------------------------------------

TNavTreeDelegate::TNavTreeDelegate(TNavTreeView* view) : QStyledItemDelegate(view), m_view(view) {}

QColor TNavTreeDelegate::CaptionColor(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool focused = m_view && m_view->currentIndex() == index;
    if (!focused && index.data(TNavTreeModel::InvalidRole).toBool()) return QColor(Qt::red);
    return option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

void TNavTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString caption = opt.text;
    const QString extra = index.data(TNavTreeModel::StaticTextRole).toString();
    const int image = index.data(TNavTreeModel::ImageIndexRole).toInt();
    // The caption was saved above; with the text and the decoration taken out, the style paints
    // just the background and the selection.
    opt.text.clear();
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    // The background and the selection, without text
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    painter->save();
    QRect r = option.rect.adjusted(2, 0, 0, 0);
    // The room for a picture is kept even when the list or the icon is missing, so captions stay
    // aligned; a negative number gives no room.
    if (image >= 0) {
        if (TImageList* images = KLR_StdImgList()) {
            const QIcon icon = images->Icon(image);
            if (!icon.isNull()) icon.paint(painter, QRect(r.left(), r.top() + (r.height() - 16) / 2, 16, 16));
        }
        r.setLeft(r.left() + 20);
    }
    painter->setFont(option.font);
    painter->setPen(CaptionColor(option, index));
    painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, caption);
    if (!extra.isEmpty()) {
        const int w = option.fontMetrics.horizontalAdvance(caption);
        // For a row starting at 0 with a picture, the caption starts at 2 + 20 = 22; if it is 50
        // wide, the static text starts at 22 + 50 + 6 = 78.
        QRect s = r.adjusted(w + 6, 0, 0, 0);
        painter->setPen(m_staticColor);
        painter->drawText(s, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, extra);
    }
    painter->restore();
}

QSize TNavTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString caption = index.data(Qt::DisplayRole).toString();
    const QString extra = index.data(TNavTreeModel::StaticTextRole).toString();
    // The 24 covers the margin of 2 and the picture's 20 with 2 to spare, and is counted for nodes
    // without a picture too.
    int w = 24 + option.fontMetrics.horizontalAdvance(caption);
    if (!extra.isEmpty()) w += 6 + option.fontMetrics.horizontalAdvance(extra);
    return QSize(w, std::max(16, option.fontMetrics.height() + 2));
}
