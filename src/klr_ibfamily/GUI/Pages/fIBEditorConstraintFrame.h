#pragma once
// TfrmIBEditorConstraintFrame: the page that edits one constraint of a table of the family
// modules (the InterBase page; the Firebird page derives from it with its own rules), on the
// sheet of its kind: the condition of a check constraint, the columns of a unique or primary key
// constraint, or the referring columns, referred table, referred constraint and rules of a
// foreign key. It is attached to the table (AttachObject), then to the constraint
// (AttachSubObject); every control writes into the constraint at once.
//
// The foreign key sheet is the shared TForeignKeyPanel, offering every table of the schema and
// its unique and primary key constraints; it follows the schema's table list, and when the
// attached table or the list itself goes, the page clears itself. Nothing is owned.
// Main thread only.

#include "fIBSEditorFrame.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Interface.h"

class IKLR_CheckConstraint;
class IKLR_Constraint;
class IKLR_ForeignKeyConstraint;
class IKLR_Table;
class IKLR_UniqueConstraint;
class QComboBox;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QWidget;
class TColumnTransferTrees;
class TForeignKeyPanel;
class TSyntaxMemo;

class TfrmIBEditorConstraintFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBEditorConstraintFrame(QWidget* owner, IKLR_Schema* schema);
    ~TfrmIBEditorConstraintFrame() override;

    void AttachObject(IKLR_BaseInterface* object) override;
    void AttachSubObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    // Clears every sheet ("No Constraint Selected")
    void DisableGUI() override { ClearAll(); }
    void EnableGUI() override {}
    void FocusForNewObject() override;
    void CommentSourceText() override;
    // A check source still being typed into the constraint
    void BeforeSave() override;
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_Constraint* Constraint() const { return m_constraint; }
    // The foreign key sheet's choices, as the user makes them
    void ChooseRefTable(int item);
    void ChooseRefConstraint(int item);
    void AddRefField();
    void RemoveRefField();
    void RemoveAllRefFields();

    QStackedWidget* pcConstraintType;
    QWidget* tsCheckConstraint;
    QWidget* tsRefConstraint;
    QWidget* tsUniqueConstraint;
    QWidget* tsNoConstraint;
    TSyntaxMemo* memCheckConstraint;
    QListWidget* lbRefAvail;
    QListWidget* lbRefFields;
    QPushButton* btnRefAddField;
    QPushButton* btnRefDelField;
    QPushButton* btnRefClearFields;
    QComboBox* cbRefTables;
    QComboBox* cbRefConstraints;
    QListWidget* lbRefferedFields;
    QWidget* pnlRefRules;
    QComboBox* cbOnDelete;
    QComboBox* cbOnUpdate;
    TColumnTransferTrees* UniqueTrees;
    TForeignKeyPanel* RefPanel;

protected:
    void AfterCreate() override;
    // The message refusing a nullable column for a primary key or a unique constraint; empty
    // when such a column may be added. InterBase refuses one for both kinds.
    virtual QString NullableRefusal(bool primaryKey) const;
    // Whether the foreign key sheet offers the delete and update rules (InterBase feature 7)
    virtual bool ReferentialRulesShown() const;

private:
    void ClearAll();
    void LoadCheck();
    void LoadUnique();
    void LoadForeignKey();

    IKLR_Table* m_table = nullptr;
    IKLR_Constraint* m_constraint = nullptr;
    bool m_loading = false;
};
