#pragma once
// TIBTableGridDelegate: the editors and the painting of the table page's cells. The name cell
// takes the page's identifier mask (chosen by IBChooseNameMask), "Length" and "Scale"
// "maskInteger" and "Array" "maskArray"; refused typing beeps and changes nothing (IBInstallMask).
// "Column Type", "Characterset" and "Collation" are drop-down lists, "Subtype" and "Default"
// drop-downs that also take typed text: each is a TIBMultiColumnCombo whose rows the page builds
// afresh every time one opens (DropDownSource); a row picked in a drop-down is written into the
// column at once. "Computed By" is a text cell with a button that runs the page's dialog
// (ComputedByButton). The data cells of odd and even rows get the page's two colours.
// Main thread only.

#include <functional>

#include <QtGui/QColor>
#include <QtWidgets/QStyledItemDelegate>

#include "uIBTableDropDowns.h"

class TIBTableGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The rows of a drop-down cell and the row to make current (-1 for none)
    using DropDownSource = std::function<TIBDropDownRows(const QModelIndex& index, int* currentRow)>;
    // Runs the computed-by dialog for the cell's row; true when it changed the column
    using ComputedByButton = std::function<bool(const QModelIndex& index)>;

    explicit TIBTableGridDelegate(QObject* parent = nullptr);
    void SetNameMask(const QString& maskName) { m_nameMask = maskName; }
    QString NameMask() const { return m_nameMask; }
    // The mask of a grid column (IBTableGrid numbering), empty for cells without one
    QString MaskOf(int gridColumn) const;
    // Whether a grid column is edited through a drop-down, and whether it also takes typed text
    static bool IsDropDown(int gridColumn);
    static bool TakesTypedText(int gridColumn);

    void SetDropDownSource(DropDownSource source) { m_dropDowns = std::move(source); }
    void SetComputedByButton(ComputedByButton button) { m_computedBy = std::move(button); }
    // Background of the data cells (grid columns 3 and up) of odd and even displayed rows
    void SetRowColours(const QColor& odd, const QColor& even);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QString m_nameMask = QStringLiteral("maskIB6Identifier31");
    DropDownSource m_dropDowns;
    ComputedByButton m_computedBy;
    QColor m_odd, m_even;
};
