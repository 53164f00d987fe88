#include "uIBTableGridDelegate.h"

#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>

#include "uIBTableGridRules.h"

using namespace IBTableGrid;

TIBTableGridDelegate::TIBTableGridDelegate(QObject* parent) : TColumnGridDelegate(parent) {}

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

QWidget* TIBTableGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    if (index.column() + 1 != colComputedBy) return TColumnGridDelegate::createEditor(parent, option, index);
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    QAction* button = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Computed By..."));
    button->setObjectName(QStringLiteral("btnComputedBy"));
    const QPersistentModelIndex at(index);
    connect(button, &QAction::triggered, this, [this, edit, at] {
        if (m_computedBy && at.isValid() && m_computedBy(at)) edit->setText(at.data(Qt::EditRole).toString());
    });
    return edit;
}
