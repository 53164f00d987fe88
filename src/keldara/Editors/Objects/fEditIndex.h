// The index editor: one window that edits one index of a table at a time while the user moves
// between schemas, tables and indices in its selection bar. What an index consists of (columns,
// order, uniqueness, activity, ...) is the server's page 100/50 (and its options page 100/51,
// where a module gives one); the window owns the selection, the edited copy, the description,
// the DDL page, the save, the drop, the statistics and keeps step with the schema's lists.
//
// Ownership: the edited index is never the schema's object. It is a copy of the index picked in
// the box, or a new object of the schema's factory; ReleaseIndex frees it. A saved new index is
// handed to the schema (AddSchemaObject) and the window goes on with a fresh copy of it.
//
// The database work runs in the window's own statements and separate transaction through
// TIndexSaver: statements are recorded only after their commit, and an error rolls back and
// leaves the index as it was (still new or still changed). Main thread only.
#pragma once

#include <memory>

#include "fIBSEditorForm.h"
#include "uKLR_DBInterfaces.h"

class QAction;
struct TEditorQuestions;
struct TIndexStatements;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QToolBar;
class TEditorNameBox;
class TfrmDDLFrame;
class TfrmIBSEditorFrame;
class TKLR_InterfaceList;
class TKLR_Statement;
class TKLR_Transaction;

class TfrmEditIndex : public TfrmIBSEditorForm, public virtual IKLR_ListListener {
    Q_OBJECT
public:
    // table and index may be nil; an index that IsNew is taken over, any other is picked by name
    TfrmEditIndex(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_Table* table,
                  IKLR_Index* index);
    ~TfrmEditIndex() override;
    static TfrmEditIndex* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_Table* table,
                                 IKLR_Index* index);
    // The window on a new index of the table
    static TfrmEditIndex* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_Table* table);

    // ---- the editor base's contract ----
    QString OpenWindowText() override;
    void PrintForm() override;
    void OpenAnotherEditor() override;
    int GetEditorKind() override { return ekIndex; }
    QString GetObjectName() override;
    bool IsObjectModified() override;
    bool CloseQuery() override;

    // IKLR_ListListener
    void ListEvent(IKLR_ListEvent* event) override;

    // ---- the handlers ----
    void cbSchemaChange();
    void cbTablesChange();
    void cbTablesDropDown();
    void cbIndicesChange();
    void btnNewClick();
    void btnSaveClick();
    void btnDropClick();
    void miSQLClick();
    void miTableClick();
    void miCalculateClick();
    void memDescriptionChange();
    void memDescriptionExit();
    void pcIndexChange();

    // Saves the edited index; true when it was saved (errors are shown)
    bool SaveIndex();

    // ---- state, for tests ----
    IKLR_Schema* Schema() const { return m_schema; }
    IKLR_Table* Table() const { return m_table; }
    IKLR_Index* Index() const { return m_index; }
    TKLR_InterfaceList* Tables() const { return m_tables; }
    TfrmIBSEditorFrame* IndexFrame() const { return m_indexFrame; }
    TfrmIBSEditorFrame* OptionsFrame() const { return m_optionsFrame; }
    TfrmDDLFrame* DDLFrame() const { return m_ddlFrame; }
    TKLR_Statement* ActionStatement() const { return m_actionStatement.get(); }
    TKLR_Statement* DescriptionStatement() const { return m_descriptionStatement.get(); }
    TKLR_Transaction* Transaction() const { return m_transaction.get(); }
    QString CaptionPrefix() const { return m_captionPrefix; }
    // True while the index box is the text field of a new index's name
    bool NamingNewIndex() const;

    QToolBar* tbButtons = nullptr;
    QToolBar* tbSelection = nullptr;
    QLabel* lblSchema = nullptr;
    TEditorNameBox* cbSchema = nullptr;
    QLabel* lblTable = nullptr;
    TEditorNameBox* cbTables = nullptr;
    QLabel* lblIndex = nullptr;
    TEditorNameBox* cbIndices = nullptr;
    QTabWidget* pcIndex = nullptr;
    QWidget* tsIndex = nullptr;
    QWidget* tsOptions = nullptr;
    QScrollArea* sbOptions = nullptr;
    QWidget* tsDescription = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QWidget* tsDDL = nullptr;

    QAction* aNew = nullptr;
    QAction* aSave = nullptr;
    QAction* aDrop = nullptr;
    QAction* aExtractDDL = nullptr;
    QAction* miTable = nullptr;
    QAction* miCalculate = nullptr;

protected:
    void FormCreate() override;
    // The description memo's focus leaving it (memDescriptionExit)
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TEditorQuestions Questions();
    TIndexStatements Statements();
    void Build();
    bool Supports(TKLR_Feature feature) const;
    void FillTables();
    void LoadSelectedIndex();
    void PrepareNewIndex();
    void ReleaseIndex();
    void SetEditable(bool on);
    void EnableIndexActions(bool on);
    void EnableStatistics(bool on);
    void RestoreIndexBox();
    void RefreshDDLPage();
    void ShowDescriptionPage();
    void UpdateCaption();
    void Listen(bool on);
    IKLR_Table* SelectedTable() const;
    IKLR_Index* SelectedIndex() const;
    TKLR_InterfaceList* IndexList() const;
    // The pending-change question; true when the move may go on
    bool AskPending(const QString& identifier, const QString& text);
    bool IndexModified() const;
    void SelectEditedIndexTable();
    void SelectEditedIndexEntry();
    void ListItemAdded(TKLR_InterfaceList* sender, IKLR_BaseInterface* item);
    void ListItemRemoved(TKLR_InterfaceList* sender, IKLR_BaseInterface* item);
    void ListItemRenamed(TKLR_InterfaceList* sender, IKLR_BaseInterface* item, const QString& oldName);

    IKLR_Schema* m_schema;
    TKLR_InterfaceList* m_schemaList;
    IKLR_Table* m_initialTable;
    IKLR_Index* m_initialIndex;
    TKLR_InterfaceList* m_tables = nullptr;
    TKLR_InterfaceList* m_indexList = nullptr;
    IKLR_Table* m_table = nullptr;
    IKLR_Index* m_index = nullptr;
    TfrmIBSEditorFrame* m_indexFrame = nullptr;
    TfrmIBSEditorFrame* m_optionsFrame = nullptr;
    TfrmDDLFrame* m_ddlFrame = nullptr;
    std::unique_ptr<TKLR_Statement> m_actionStatement;
    std::unique_ptr<TKLR_Statement> m_descriptionStatement;
    std::unique_ptr<TKLR_Transaction> m_transaction;
    QString m_captionPrefix;
    int m_maxNameLength = 0;
    bool m_inChange = false;
    bool m_listening = false;
    bool m_saving = false;
};
