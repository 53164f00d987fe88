// The SQL editor's connection boxes: a combo box that tells the window before its list drops
// down (the window rebuilds the items from the session manager then), and draws each session
// with its server type's icon one pixel from the left edge and the text 20 pixels from it.
// Each item's data is the session (TKLR_Session*, as void*). Main thread only.
#pragma once

#include <functional>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyledItemDelegate>

class TConnectionComboBox : public QComboBox {
public:
    explicit TConnectionComboBox(QWidget* parent);
    std::function<void()> OnDropDown;
    void showPopup() override;
};

class TConnectionItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
