/*
 * Chooses an input mask by grid column and gives masked cells a frameless line edit that carries
 * it, while cells without a mask keep Qt's standard editors.
 */
#include "uIBTableGridDelegate.h"

#include <QtWidgets/QLineEdit>

#include "uIBEditorMasks.h"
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

QWidget* TIBTableGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    // Qt counts columns from 0 and MaskOf from 1, so model column 0 is looked up as grid column 1.
    const QString mask = MaskOf(index.column() + 1);
    if (mask.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    IBInstallMask(edit, mask);
    return edit;
}
