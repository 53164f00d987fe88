#pragma once
// TfrmIBEditorIndexFrame: the page that edits one index of a table of the family modules (the
// InterBase page; the Firebird page derives from it): its active state, uniqueness, sort order
// and columns or, where the schema has expression indices, its expression instead. The
// expression panel is shown only on such a schema: ticking "Expression based index?" takes every
// column out of the index and writes the edit's text as the expression; clearing it empties the
// expression. It is attached to the table (AttachObject), then to the
// index (AttachSubObject). The available tree lists the table's columns that are not computed
// and not in the index, in table order; the indexed tree the index's columns in index order
// (matched by object identity: an index column that the table no longer offers is removed from
// the index). Every control writes into the index at once. Nothing is owned. Main thread only.

#include "fIBSEditorFrame.h"

class IKLR_Index;
class IKLR_Table;
class QCheckBox;
class QComboBox;
class QLineEdit;
class TColumnTransferTrees;

class TfrmIBEditorIndexFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBEditorIndexFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void AttachSubObject(IKLR_BaseInterface* object) override;
    void RefreshInfo() override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }
    void SetGUIEnabled(bool enabled);

    IKLR_Index* Index() const { return m_index; }

    // Whether the page offers the expression panel (the schema has expression indices)
    bool ExpressionIndices() const;

    QCheckBox* cbActive;
    QCheckBox* cbUnique;
    QComboBox* cbSortOrder;
    TColumnTransferTrees* Trees;
    QWidget* pnlExpressionIndex;
    QCheckBox* cbExpressionIndex;
    QLineEdit* edExpression;

protected:
    void AfterCreate() override;

private:
    void ReadTableColumns();
    void ExpressionClicked(bool on);
    void SetExpressionState(bool enabled);

    IKLR_Table* m_table = nullptr;
    IKLR_Index* m_index = nullptr;
    bool m_loading = false;
    bool m_enabled = true;
};
