// The constraint editor: one window that edits one constraint of a table at a time (primary key,
// unique, check or foreign key) while the user moves between schemas, tables and constraints in
// its selection bar. The constraint's contents are the server's page 100/10; the window owns the
// selection, the edited copy, the description, the DDL page, the save and the drop, and keeps
// step with the schema's lists. The split button "New Constraint" offers the four kinds.
//
// Ownership: the edited constraint is never the schema's object. It is a copy of the constraint
// picked in the box, or a new object of the schema's factory; ReleaseConstraint frees it. A saved
// new constraint is handed to the schema (AddSchemaObject) and the window goes on with a copy.
//
// Constraints cannot be altered in place: a changed one is dropped and created again through
// TConstraintSaver, in one transaction on InterBase and Firebird; elsewhere the committed drop
// leaves Dropped set after a failed create, so that the next save only creates. Statements are
// recorded only after their commit. Main thread only.
#pragma once

#include <memory>

#include "fIBSEditorForm.h"
#include "uKLR_DBInterfaces.h"

class QAction;
struct TEditorQuestions;
struct TConstraintStatements;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QToolButton;
class TEditorNameBox;
class TfrmDDLFrame;
class TfrmIBSEditorFrame;
class TKLR_InterfaceList;
class TKLR_Statement;
class TKLR_Transaction;

class TfrmEditConstraint : public TfrmIBSEditorForm, public virtual IKLR_ListListener {
    Q_OBJECT
public:
    // table and constraint may be nil; without a table the constraint's own table is selected; a
    // constraint that IsNew is taken over, any other is picked by name
    TfrmEditConstraint(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_Table* table,
                       IKLR_Constraint* constraint);
    ~TfrmEditConstraint() override;
    static TfrmEditConstraint* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                      IKLR_Table* table, IKLR_Constraint* constraint);
    // The window on the table; its first activation asks for a new constraint (NewOnActivate)
    static TfrmEditConstraint* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                         IKLR_Table* table);

    // ---- the editor base's contract ----
    QString OpenWindowText() override;
    // Raises "TfrmEditConstraint.PrintForm: not implemented yet."
    void PrintForm() override;
    void OpenAnotherEditor() override;
    int GetEditorKind() override { return ekConstraint; }
    QString GetObjectName() override;
    bool IsObjectModified() override;
    bool CloseQuery() override;
    // The connection becomes the main window's active one; with NewOnActivate the first
    // activation runs aNew
    void FormActivate() override;

    // IKLR_ListListener
    void ListEvent(IKLR_ListEvent* event) override;

    // ---- the handlers ----
    void cbSchemaChange();
    void cbTablesChange();
    void cbTablesDropDown();
    void cbConstraintChange();
    void aNewExecute();
    // The four items of the split button's menu
    void miNewPrimaryKeyClick(TKLR_ConstraintType type);
    void TBXSubmenuItem1Popup();
    void btnSaveClick();
    void btnDropClick();
    void aExtractDDLExecute();
    void btnCommentClick();
    void memDescriptionChange();
    void pcConstraintChange();
    void NewConstraint(TKLR_ConstraintType type);

    // Saves the edited constraint; true when it was saved (errors are shown)
    bool SaveConstraint();

    // ---- state, for tests ----
    IKLR_Schema* Schema() const { return m_schema; }
    IKLR_Table* Table() const { return m_table; }
    IKLR_Constraint* Constraint() const { return m_constraint; }
    TKLR_InterfaceList* Tables() const { return m_tables; }
    TfrmIBSEditorFrame* ConstraintFrame() const { return m_constraintFrame; }
    TfrmIBSEditorFrame* OptionsFrame() const { return m_optionsFrame; }
    TfrmDDLFrame* DDLFrame() const { return m_ddlFrame; }
    TKLR_Statement* ActionStatement() const { return m_actionStatement.get(); }
    TKLR_Statement* DescriptionStatement() const { return m_descriptionStatement.get(); }
    TKLR_Transaction* Transaction() const { return m_transaction.get(); }
    QString CaptionPrefix() const { return m_captionPrefix; }
    bool NewOnActivate() const { return m_newOnActivate; }
    bool Replacing() const { return m_replacing; }
    bool Dropped() const { return m_dropped; }
    // True while the constraint box is the text field of a new constraint's name
    bool NamingNewConstraint() const;

    QToolBar* tbButtons = nullptr;
    QToolBar* tbSelection = nullptr;
    QToolButton* btnNew = nullptr;
    QMenu* pmNew = nullptr;
    QMenu* pmView = nullptr;
    QLabel* lblSchema = nullptr;
    TEditorNameBox* cbSchema = nullptr;
    QLabel* lblTable = nullptr;
    TEditorNameBox* cbTables = nullptr;
    QLabel* lblConstraint = nullptr;
    TEditorNameBox* cbConstraint = nullptr;
    QTabWidget* pcConstraint = nullptr;
    QWidget* tsConstraint = nullptr;
    QWidget* tsOptions = nullptr;
    QScrollArea* sbOptions = nullptr;
    QWidget* tsDescription = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QWidget* tsDDL = nullptr;

    QAction* aNew = nullptr;
    QAction* miNewPrimaryKey = nullptr;
    QAction* miNewCheckConstraint = nullptr;
    QAction* miNewUniqueConstraint = nullptr;
    QAction* miNewForeignKeyConstraint = nullptr;
    QAction* aSave = nullptr;
    QAction* aDrop = nullptr;
    QAction* aExtractDDL = nullptr;
    QAction* aComment = nullptr;

protected:
    void FormCreate() override;

private:
    TEditorQuestions Questions();
    TConstraintStatements Statements();
    void Build();
    bool Supports(TKLR_Feature feature) const;
    void FillTables();
    void PrepareNewConstraint();
    void ReleaseConstraint();
    void RestoreConstraintBox();
    void RefreshDDLPage();
    void ShowDescription();
    void UpdateCaption();
    void Listen(bool on);
    bool TableHasNoPrimaryKey() const;
    IKLR_Table* SelectedTable() const;
    IKLR_BaseInterface* SelectedEntry() const;
    TKLR_InterfaceList* ConstraintList() const;
    bool AskPending(const QString& identifier, const QString& text);
    bool ConstraintModified() const;
    void SelectConstraintTable();
    void SelectConstraintEntry();
    // The image and text of the box's face without an entry: the edited constraint's
    void FaceOfEditedConstraint(int& image, QString& text);
    void ListItemAdded(TKLR_InterfaceList* sender, IKLR_BaseInterface* item);
    void ListItemRemoved(TKLR_InterfaceList* sender, IKLR_BaseInterface* item);
    void ListItemRenamed(TKLR_InterfaceList* sender, IKLR_BaseInterface* item, const QString& oldName);
    void ListBeforeDestroy(TKLR_InterfaceList* sender);

    IKLR_Schema* m_schema;
    TKLR_InterfaceList* m_schemaList;
    IKLR_Table* m_initialTable;
    IKLR_Constraint* m_initialConstraint;
    TKLR_InterfaceList* m_tables = nullptr;
    TKLR_InterfaceList* m_constraintList = nullptr;
    IKLR_Table* m_table = nullptr;
    IKLR_Constraint* m_constraint = nullptr;
    TfrmIBSEditorFrame* m_constraintFrame = nullptr;
    TfrmIBSEditorFrame* m_optionsFrame = nullptr;
    TfrmDDLFrame* m_ddlFrame = nullptr;
    std::unique_ptr<TKLR_Statement> m_actionStatement;
    std::unique_ptr<TKLR_Statement> m_descriptionStatement;
    std::unique_ptr<TKLR_Transaction> m_transaction;
    QString m_captionPrefix;
    int m_maxNameLength = 0;
    bool m_newOnActivate = false;
    bool m_replacing = false;
    bool m_dropped = false;
    bool m_inChange = false;
    bool m_listening = false;
};
