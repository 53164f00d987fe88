// The navigator's tree view and the delegate that draws its nodes. The view turns the tree's
// keys, double clicks, focus changes and drags into calls on its TNavTreeModel's owner through the
// callbacks below; the delegate draws the caption (red for an invalid object unless the node is
// the focused one), then the static text in its own colour. Main thread only.
#pragma once

#include <functional>

#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeView>

class TNavTreeModel;
class TNavTreeNode;

class TNavTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TNavTreeView(QWidget* parent = nullptr);

    TNavTreeModel* NavModel() const;
    TNavTreeNode* FocusedNode() const;
    void SetFocusedNode(TNavTreeNode* node);
    bool IsExpanded(TNavTreeNode* node) const;
    void SetExpanded(TNavTreeNode* node, bool expanded);

    // The incremental search over shown nodes: the typed text and a caption match when they agree,
    // without regard to case, over the length of the shorter
    void keyboardSearch(const QString& search) override;
    static bool IncrementalMatch(const QString& typed, const QString& caption);

    // The handlers (the navigator sets them)
    // The focus moves from `before` to `now` (either may be nil)
    std::function<void(TNavTreeNode* before, TNavTreeNode* now)> OnFocusChanging;
    std::function<void(TNavTreeNode* now)> OnChange;
    // Double click (fromTree true) or Enter and the Edit action (fromTree false)
    std::function<void(bool fromTree)> OnDblClick;
    std::function<void(TNavTreeNode* node)> OnExpanded;
    std::function<void(TNavTreeNode* node)> OnCollapsed;
    // The drag cursor of a node: true for the multi-drag cursor
    std::function<bool(TNavTreeNode* node)> IsMultiDrag;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QString m_search;
    qint64 m_lastKey = 0;
};

class TNavTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TNavTreeDelegate(TNavTreeView* view);
    void SetStaticTextColor(const QColor& color) { m_staticColor = color; }
    QColor StaticTextColor() const { return m_staticColor; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The colour the caption of a node is drawn in (red for an invalid object unless focused)
    QColor CaptionColor(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    TNavTreeView* m_view;
    QColor m_staticColor = Qt::gray;
};
