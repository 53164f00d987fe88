#pragma once
// TIBTableGridDelegate: the editors and the painting of the table page's cells, over the editor
// pages' grid delegate (TColumnGridDelegate). The name cell takes the page's identifier mask
// (chosen by IBChooseNameMask), "Length" and "Scale" "maskInteger" and "Array" "maskArray";
// refused typing beeps and changes nothing. "Column Type", "Characterset" and "Collation" are
// drop-down lists, "Subtype" and "Default" drop-downs that also take typed text; a row picked in
// a drop-down is written into the column at once. "Computed By" is a text cell with a button
// that runs the page's dialog (ComputedByButton). Main thread only.

#include <functional>

#include "uColumnGrid.h"
#include "uIBTableDropDowns.h"

class TIBTableGridDelegate : public TColumnGridDelegate {
    Q_OBJECT
public:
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

    void SetComputedByButton(ComputedByButton button) { m_computedBy = std::move(button); }

    QString ColumnMask(int gridColumn) const override { return MaskOf(gridColumn); }
    bool DropDownColumn(int gridColumn) const override { return IsDropDown(gridColumn); }
    bool TypedTextColumn(int gridColumn) const override { return TakesTypedText(gridColumn); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QString m_nameMask = QStringLiteral("maskIB6Identifier31");
    ComputedByButton m_computedBy;
};
