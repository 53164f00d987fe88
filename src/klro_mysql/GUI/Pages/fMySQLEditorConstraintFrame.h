#pragma once
// TfrmMySQLEditorConstraintFrame: the page that edits one constraint of a MySQL table, on the
// panel of its kind: the columns of the primary key (" Available Columns" and " Constraint
// Columns" with their "Not NULL" boxes), or the referring columns, referred table and key and
// rules of a foreign key; "No Constraint Selected" when none is attached. It is attached to the
// table (AttachObject), then to the constraint (AttachSubObject); every choice is written into
// the constraint at once.
//
// A primary key refuses nullable columns and columns of a BLOB type, each with its message, and
// shows them grey. The foreign key panel is the shared TForeignKeyPanel: it offers the schema's
// InnoDB tables (following the schema's table list), and as keys of the referred table its
// primary key and its unique indices, MySQL's unique keys, each with its columns. Nothing is
// owned but the working column list. Main thread only.

#include <memory>

#include "fIBSEditorFrame.h"

class IKLR_Constraint;
class IKLR_Column;
class IKLR_Table;
class QStackedWidget;
class TColumnTransferTrees;
class TForeignKeyPanel;
class TKLR_InterfaceList;

class TfrmMySQLEditorConstraintFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMySQLEditorConstraintFrame(QWidget* owner, IKLR_Schema* schema);
    ~TfrmMySQLEditorConstraintFrame() override;

    void AttachObject(IKLR_BaseInterface* object) override;
    void AttachSubObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void RefreshInfo() override;
    void EnableGUI() override {}
    void DisableGUI() override {}
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_Constraint* Constraint() const { return m_constraint; }
    // The refusal of a column for the attached key, or empty when it may be added
    QString KeyColumnRefusal(IKLR_Column* column) const;

    QStackedWidget* pcConstraintType;
    QWidget* tsNoConstraint;
    QWidget* tsUniqueConstraint;
    TColumnTransferTrees* KeyTrees;
    TForeignKeyPanel* RefPanel;

protected:
    void AfterCreate() override;

private:
    void ClearAll();
    void GetUniqueConstraintInfo();

    IKLR_Table* m_table = nullptr;
    IKLR_Constraint* m_constraint = nullptr;
    std::unique_ptr<TKLR_InterfaceList> m_columns;
};
