// The table editor: one window that edits one table of a schema at a time, with its columns
// (the server's page 100/70), an optional options page (100/71), its constraints, indices and
// triggers on "Table Objects" (list pages 100/77, 100/75, 100/76 with the detail pages 100/10,
// 100/50, 100/90), its description, DDL, dependencies and data.
//
// Ownership: the edited table is never the schema's object. It is a copy of the table selected in
// the box, or a new object of the schema's factory; the sub-objects on "Table Objects" are copies
// too, held in three working lists bound to the edited table. ClearEditor frees them all once.
// Nothing reaches the schema's lists before a save has committed.
//
// The save road runs in the window's own statement and separate transaction: the sub-objects
// marked for deletion are dropped, then the table's DDL runs, then the descriptions, then the new
// and changed sub-objects, then the commit. Only after the commit are the statements recorded
// (in the order they ran) and the table and its sub-objects handed to the schema. Any error rolls
// back and leaves the table and every sub-object in its state, so the next save runs every
// statement again. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "fIBSEditorForm.h"
#include "KPrompter.h"
#include "uKLR_DBInterfaces.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDDLList;
class TfrmDDLFrame;
class TfrmEditDataFrame;
class TfrmIBSEditorFrame;
class TfrmIBSSubObjectListFrame;
class TKLR_InterfaceList;
class TListBoundBox;
class TKLR_Statement;
class TKLR_Transaction;

class TfrmEditTable : public TfrmIBSEditorForm, public virtual IKLR_ListListener {
    Q_OBJECT
public:
    // What the window opens and calls through the shell, without knowing those windows: filled by
    // the units that have them, empty (the command does nothing) until then
    struct TSeams {
        // The new-constraint dialog: answers the chosen type, or ctUnknown when cancelled
        std::function<TKLR_ConstraintType(QWidget* parent, IKLR_Schema* schema)> NewConstraintDialog;
        std::function<void(IKLR_Table* table, TKLR_InterfaceList* schemaList)> DuplicateTable;
    };
    static TSeams& Seams();

    TfrmEditTable(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, bool systemTables,
                  IKLR_Table* table);
    ~TfrmEditTable() override;
    // The window on a table (nil: none selected); a table that IsNew is taken over
    static TfrmEditTable* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, bool systemTables,
                                 IKLR_Table* table);
    // The window on a new table
    static TfrmEditTable* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    // ---- the editor base's contract ----
    QString OpenWindowText() override;
    int GetImageNr() override { return 1; }
    void PrintForm() override;
    void OpenAnotherEditor() override;
    int GetEditorKind() override { return ekTable; }
    QString GetObjectName() override;
    QString GetObjectName2() override;
    bool IsObjectModified() override;
    bool CloseQuery() override;

    // IKLR_ListListener
    void ListEvent(IKLR_ListEvent* event) override;

    // ---- the handlers ----
    void cbSchemaChange();
    void cbTablesChange();
    void cbTablesDropDown();
    void cbTablesExit();
    void btnNewTableClick();
    void btnSaveClick();
    void btnDropTableClick();
    void miDDLClick();
    void aExportDataExecute();
    void miBrowseClick();
    void miCreateSUIDProcsClick();
    void miCountRowsClick();
    void miDeleteAllRowsClick();
    void miDuplicateTableClick();
    void miConstraintsClick();
    void miIndicesClick();
    void miTriggersClick();
    // A sub-object's own editor (constraint, index, trigger) on this table: the item's (nil: none
    // chosen), its open window brought forward
    void OpenSubObjectEditor(TKLR_ObjectType type, IKLR_BaseInterface* item);
    void memDescriptionChange();
    void pcTableChange(bool byUser = false);
    // Leaving the page "Data": false when its pending work keeps the page
    bool pcTableChanging();
    void aIndexNewExecute();
    void aIndexDropExecute();
    void aIndexRenameExecute();
    void aTriggerNewExecute();
    void aTriggerDropExecute();
    void aTriggerRenameExecute();
    void aConstraintNewExecute();
    void aConstraintDropExecute();
    void aConstraintRenameExecute();
    void miNewCheckConstraintClick();
    void miNewUniqueConstraintClick();
    void aNewFKConstraintClick();
    void NewConstraint(TKLR_ConstraintType type);

    // ---- the save road ----
    // Runs the save; true when the table was saved
    bool ApplyChanges();
    // True when an item of a working list is new, changed or marked for deletion
    bool HasSubObjectChanges() const;
    // The table's, its sub-objects', its description's or the data page's unsaved work
    bool IsModified();
    void LoadSelectedTable();
    void ClearEditor();

    // ---- state, for tests ----
    IKLR_Schema* Schema() const { return m_schema; }
    IKLR_Table* Table() const { return m_table; }
    TKLR_InterfaceList* Tables() const;
    TKLR_InterfaceList* Constraints() const { return m_constraints.get(); }
    TKLR_InterfaceList* Indices() const { return m_indices.get(); }
    TKLR_InterfaceList* Triggers() const { return m_triggers.get(); }
    int DiscardedCount() const { return int(m_discarded.size()); }
    TfrmIBSEditorFrame* ColumnsFrame() const { return m_columnsFrame; }
    TfrmIBSEditorFrame* OptionsFrame() const { return m_optionsFrame; }
    TfrmIBSSubObjectListFrame* ConstraintListFrame() const { return m_constraintList; }
    TfrmIBSSubObjectListFrame* IndexListFrame() const { return m_indexList; }
    TfrmIBSSubObjectListFrame* TriggerListFrame() const { return m_triggerList; }
    TfrmIBSEditorFrame* ConstraintFrame() const { return m_constraintFrame; }
    TfrmIBSEditorFrame* IndexFrame() const { return m_indexFrame; }
    TfrmIBSEditorFrame* TriggerFrame() const { return m_triggerFrame; }
    TfrmDDLFrame* DDLFrame() const { return m_ddlFrame; }
    TfrmEditDataFrame* DataFrame() const { return m_dataFrame; }
    TKLR_Statement* ActionStatement() const { return m_actionStatement.get(); }
    TKLR_Transaction* Transaction() const { return m_transaction.get(); }
    QString CaptionPrefix() const { return m_captionPrefix; }
    // True while the table box is the editable box of a new table
    bool NamingNewTable() const;
    // A name typed for a new sub-object, upper-cased where identifiers are
    QString NormalizeNewName(const QString& name);

    QToolBar* tbButtons = nullptr;
    QToolBar* tbSelection = nullptr;
    QToolBar* tbAdditionalButtons = nullptr;
    QLabel* lblSchema = nullptr;
    QComboBox* cbSchema = nullptr;
    QLabel* lblTable = nullptr;
    QComboBox* cbTables = nullptr;
    QTabWidget* pcTable = nullptr;
    QWidget* tsFields = nullptr;
    QWidget* tsObjects = nullptr;
    QTabWidget* pcTableObjects = nullptr;
    QWidget* tsTableConstraints = nullptr;
    QWidget* tsTableIndices = nullptr;
    QWidget* tsTableTriggers = nullptr;
    QWidget* tsOptions = nullptr;
    QScrollArea* sbOptions = nullptr;
    QWidget* tsDescription = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QWidget* tsDDL = nullptr;
    QWidget* tsDependencies = nullptr;
    QWidget* tsData = nullptr;
    QStatusBar* StatusBar = nullptr;

    QAction* aNew = nullptr;
    QAction* aSave = nullptr;
    QAction* aDrop = nullptr;
    QAction* aExtractDDL = nullptr;
    QAction* aExportData = nullptr;
    QAction* miConstraints = nullptr;
    QAction* miIndices = nullptr;
    QAction* miTriggers = nullptr;
    QAction* miBrowse = nullptr;
    QAction* miCreateSUIDProcs = nullptr;
    QAction* miCountRows = nullptr;
    QAction* miDeleteAllRows = nullptr;
    QAction* miDuplicateTable = nullptr;
    QAction* aConstraintNew = nullptr;
    QAction* miNewCheckConstraint = nullptr;
    QAction* miNewUniqueConstraint = nullptr;
    QAction* aNewFKConstraint = nullptr;
    QAction* aConstraintDrop = nullptr;
    QAction* aConstraintRename = nullptr;
    QAction* aIndexNew = nullptr;
    QAction* aIndexDrop = nullptr;
    QAction* aIndexRename = nullptr;
    QAction* aTriggerNew = nullptr;
    QAction* aTriggerDrop = nullptr;
    QAction* aTriggerRename = nullptr;

protected:
    void FormCreate() override;

private:
    struct TKind;
    void Build();
    QWidget* BuildSubObjectPage(const char* name, const QString& caption, const std::vector<QAction*>& actions,
                                QWidget** listPanel, QWidget** detailPanel);
    IKLR_SchemaOptions* Options() const;
    bool Supports(TKLR_Feature feature) const;
    void SetupNewTable();
    void LoadIndices(IKLR_Table* source);
    void LoadTriggers(IKLR_Table* source);
    void LoadConstraints(IKLR_Table* source);
    void LoadKind(TKLR_ObjectType type, IKLR_Table* source);
    void EnableTableActions(bool on);
    void ReloadChangedTable();
    void SetTableCaption();
    void RefreshDDLPage();
    void ChangeSchema(IKLR_Schema* schema);
    IKLR_Table* SelectedTable() const;
    int IndexOfTableName(const QString& name) const;
    bool DescriptionDiffers();
    // The pending-change question; true when the move may go on
    bool AskPending(const QString& key, const QString& text);
    // The data page's question on uncommitted grid work; true when it may close
    bool DataMayClose();
    void SubObjectChanged(TKLR_ObjectType type, IKLR_BaseInterface* item);
    void SubObjectDoubleClick(TKLR_ObjectType type, IKLR_BaseInterface* item);
    void AddNewSubObject(TKLR_ObjectType type, IKLR_SchemaObject* object);
    bool PromptName(const QString& prompt, QString& name);
    // The save's steps
    void ExecuteList(TDDLList* list);
    void DropMarkedSubObjects();
    void WriteDescriptions();
    void WriteDescription(TKLR_Statement* statement, IKLR_Describable* describable);
    void ProcessSubObjects();
    void RecordSubObjectDrops();
    void RecordSubObjectStatements();
    void SyncSubObjects();
    TKLR_InterfaceList* WorkingList(TKLR_ObjectType type) const;
    TfrmIBSSubObjectListFrame* ListFrame(TKLR_ObjectType type) const;
    TfrmIBSEditorFrame* DetailFrame(TKLR_ObjectType type) const;

    IKLR_Schema* m_schema;
    TKLR_InterfaceList* m_schemaList;
    bool m_systemTables;
    IKLR_Table* m_initialTable;
    std::unique_ptr<TListBoundBox> m_box;
    IKLR_Table* m_table = nullptr;
    std::unique_ptr<TKLR_InterfaceList> m_constraints;
    std::unique_ptr<TKLR_InterfaceList> m_indices;
    std::unique_ptr<TKLR_InterfaceList> m_triggers;
    std::vector<TObject*> m_discarded;
    TfrmIBSEditorFrame* m_columnsFrame = nullptr;
    TfrmIBSEditorFrame* m_optionsFrame = nullptr;
    TfrmIBSSubObjectListFrame* m_constraintList = nullptr;
    TfrmIBSSubObjectListFrame* m_indexList = nullptr;
    TfrmIBSSubObjectListFrame* m_triggerList = nullptr;
    TfrmIBSEditorFrame* m_constraintFrame = nullptr;
    TfrmIBSEditorFrame* m_indexFrame = nullptr;
    TfrmIBSEditorFrame* m_triggerFrame = nullptr;
    QWidget* m_constraintListPanel = nullptr;
    QWidget* m_constraintDetailPanel = nullptr;
    QWidget* m_indexListPanel = nullptr;
    QWidget* m_indexDetailPanel = nullptr;
    QWidget* m_triggerListPanel = nullptr;
    QWidget* m_triggerDetailPanel = nullptr;
    TfrmDDLFrame* m_ddlFrame = nullptr;
    TfrmEditDataFrame* m_dataFrame = nullptr;
    QWidget* m_dependenciesFrame = nullptr;
    std::unique_ptr<TKLR_Statement> m_actionStatement;
    std::unique_ptr<TKLR_Statement> m_descriptionStatement;
    std::unique_ptr<TKLR_Statement> m_columnDescriptionStatement;
    std::unique_ptr<TKLR_Transaction> m_transaction;
    QString m_captionPrefix;
    QWidget* m_lastPage = nullptr;
    bool m_inChange = false;
    bool m_listening = false;
};
