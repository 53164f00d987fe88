#include "uIBTableGridDelegate.h"

#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>

#include "uIBEditorMasks.h"
#include "uIBMultiColumnCombo.h"
#include "uIBTableGridRules.h"

using namespace IBTableGrid;

TIBTableGridDelegate::TIBTableGridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QString TIBTableGridDelegate::MaskOf(int gridColumn) const {
    switch (gridColumn) {
    case colName:
        return m_nameMask;
    case colLength:
    case colScale:
        return QStringLiteral("maskInteger");
    case colArray:
        return QStringLiteral("maskArray");
    default:
        return {};
    }
}

bool TIBTableGridDelegate::IsDropDown(int gridColumn) {
    return gridColumn == colType || gridColumn == colSubtype || gridColumn == colDefault ||
           gridColumn == colCharacterSet || gridColumn == colCollation;
}

bool TIBTableGridDelegate::TakesTypedText(int gridColumn) { return gridColumn == colSubtype || gridColumn == colDefault; }

void TIBTableGridDelegate::SetRowColours(const QColor& odd, const QColor& even) {
    m_odd = odd;
    m_even = even;
}

QWidget* TIBTableGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    const int column = index.column() + 1;
    if (IsDropDown(column)) {
        auto* combo = new TIBMultiColumnCombo(parent);
        combo->setEditable(TakesTypedText(column));
        int current = -1;
        if (m_dropDowns)
            combo->SetRows(m_dropDowns(index, &current));
        if (current >= 0)
            combo->SetCurrentRow(current);
        // A row picked is written at once, as a tick in a check box is
        connect(combo, &QComboBox::activated, this, [this, combo](int) {
            emit const_cast<TIBTableGridDelegate*>(this)->commitData(combo);
        });
        return combo;
    }
    if (column == colComputedBy) {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        QAction* button = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
        button->setText(QStringLiteral("..."));
        button->setToolTip(QStringLiteral("Computed By..."));
        button->setObjectName(QStringLiteral("btnComputedBy"));
        const QPersistentModelIndex at(index);
        connect(button, &QAction::triggered, this, [this, edit, at] {
            if (m_computedBy && at.isValid() && m_computedBy(at))
                edit->setText(at.data(Qt::EditRole).toString());
        });
        return edit;
    }
    const QString mask = MaskOf(column);
    if (mask.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    IBInstallMask(edit, mask);
    return edit;
}

void TIBTableGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<TIBMultiColumnCombo*>(editor)) {
        const QString text = index.data(Qt::EditRole).toString();
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else if (combo->currentIndex() < 0 || combo->currentText() != text) {
            const int row = combo->findText(text, Qt::MatchFixedString);
            if (row >= 0)
                combo->SetCurrentRow(row);
        }
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TIBTableGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<TIBMultiColumnCombo*>(editor)) {
        // An untouched list writes back what the cell showed, which changes nothing
        const QString text = combo->currentIndex() < 0 && !combo->isEditable() ? index.data(Qt::EditRole).toString()
                                                                               : combo->currentText();
        if (text != index.data(Qt::EditRole).toString())
            model->setData(index, text, Qt::EditRole);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (edit->text() != index.data(Qt::EditRole).toString())
            model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void TIBTableGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() + 1 < colName)
        return;
    const QColor& colour = (index.row() + 1) % 2 == 1 ? m_odd : m_even;
    if (colour.isValid())
        option->backgroundBrush = colour;
}
