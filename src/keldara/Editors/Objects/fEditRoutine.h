// The routine editor base: the window of the stored procedure editor (TfrmEditProcedure) and the
// stored function editor (TfrmEditFunction), which differ only by their TRoutineEditorKind. It is
// the generic schema-object editor (selection box, server page 100/60 or 100/65, description,
// DDL, dependencies, the save road in the window's DDL transaction with the recording after the
// commit) with what routines add: a run transaction of the window's own, shared with the SQL
// editor opened from it and with the debugger; the data page and the output grid of runs; the
// syntax-check message list; source files (".spf", ".sff") with the file name in the status bar.
//
// New routines go back to the schema by name (LoadSchemaObject), altered ones are reloaded from
// the server (ReloadSchemaObject); the list's events then show them again. The window never
// edits a listed object.
//
// What the window reaches of windows that live elsewhere (the parameter values dialog, the
// debugger, the query builder) goes through Seams(); an empty seam means "not accepted": a run
// with input parameters does not start, Debug opens nothing, the query builder changes nothing.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QPointer>

#include "fIBSSchemaObjectEditorForm.h"
#include "uRoutineEditorKinds.h"

class QStatusBar;
class QToolBar;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QTabWidget;
class QLabel;
class TfrmEditDataFrame;
class TfrmEditSQL;
class TKLR_StoredProcedure;
class TDebugProcedure;
class TfrmIBSPlanalyzerFrame;
class QPlainTextEdit;

// One input argument as the parameter values dialog gives it
struct TRoutineArgument {
    QString Name;
    QString Value;
    bool IsNull = false;
    bool IsDefault = false;  // left unassigned: the server's default applies
};

class TfrmEditRoutine : public TfrmIBSSchemaObjectEditorForm {
    Q_OBJECT
public:
    // The earlier value sets of the parameter dialog, each a list of name=value lines
    using TParamHistory = QList<QStringList>;
    struct TSeams {
        // The parameter values dialog on a routine's input parameters: true on OK, with the
        // argument list text ("1, 'a', NULL") and one entry per input parameter in order
        std::function<bool(QWidget* owner, IKLR_Routine* routine, TParamHistory& history, QString& argumentList,
                           std::vector<TRoutineArgument>& arguments)>
            ParamValues;
        // The debugger window on the procedure (owned by the editor); nil when none opened
        std::function<QWidget*(QWidget* owner, IKLR_Schema* schema, IKLR_StoredProcedure* procedure,
                               TParamHistory& history)>
            OpenDebugger;
        // The query builder on the session and the selected text: true with the built text
        std::function<bool(QWidget* owner, IKLR_DatabaseSession* session, const QString& selected, QString& built)>
            VisualQueryBuilder;
        // "Duplicate ...": the duplicate road on the routine, with the editor's schema list
        std::function<void(IKLR_SchemaObject* routine, TKLR_InterfaceList* schemaList)> Duplicate;
    };
    static TSeams& Seams();

    TfrmEditRoutine(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, const TRoutineEditorKind& kind,
                    IKLR_SchemaObject* object);
    ~TfrmEditRoutine() override;

    const TRoutineEditorKind& Kind() const { return m_kind; }
    int GetEditorKind() override { return m_kind.EditorKind; }
    int GetFrameID() override { return m_kind.FrameID; }
    QString ToolbarsKeyName() const override { return m_kind.ToolbarsKey; }
    QString GetObjectName() override;
    bool CloseQuery() override;

    // ---- handlers ----
    void btnSaveClick();
    void btnDropClick();
    void miRecompileClick();
    void aLoadFromFileExecute();
    void aSaveToFileExecute();
    void aSaveToFileAsExecute();
    void aVisualQueryBuilderExecute();
    void btnCommentClick();
    void aSyntaxCheckExecute();
    // Extract DDL: the routine's DDL appended to the main window's current SQL editor
    void miDDLClick();
    // The text Extract DDL appends (a changed routine asks for modifications only or the whole
    // definition); empty when cancelled or there is nothing
    QString ExtractText();
    // Checks the source with the server page's checker and fills the message list; false when
    // the page has no checker
    virtual bool SyntaxCheck();
    // The plan list: one node per INSERT, UPDATE, DELETE, SELECT INTO and FOR SELECT of the
    // debugger's parse, each prepared on the server in the run transaction for its plan
    void FillPlanStatements();
    // Gives a plan node's plan to the plan view and its text to the statement memo
    void ShowPlanStatement(QTreeWidgetItem* item);
    // Goes to a plan node's line on the routine page and marks it
    void GoToPlanStatement(QTreeWidgetItem* item);
    // The run: asks to save a changed routine first, then the selectable or the executable road
    void RunRoutine();
    void RunSelectable();
    virtual void ExecuteRoutine() = 0;
    // Opens the SQL editor on the run transaction, or brings it to the front
    void btnSQLEditorClick();

    // ---- files ----
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName);
    void SetFileName(const QString& fileName);
    QString FileName() const { return m_fileName; }

    // ---- state, for tests ----
    IKLR_Routine* Routine() const;
    TKLR_Transaction* RunTransaction() const { return m_runTransaction.get(); }
    TfrmEditDataFrame* DataFrame() const { return m_dataFrame; }
    TfrmEditSQL* SQLEditor() const;
    TParamHistory& ParamHistory() { return m_history; }
    // The debugger windows this window opened and that are still there
    int DebuggerWindowCount() const;
    // The output grid's rows as "name=value"
    QStringList OutputRows() const;
    // The message list's rows as "line|message"
    QStringList MessageRows() const;
    // The plan list's rows as "line|type|statement"
    QStringList PlanRows() const;
    // The source memo's lines that carry the "Code" gutter image
    QList<int> CodeLines() const;
    TfrmIBSPlanalyzerFrame* PlanFrame() const { return m_planFrame; }
    TDebugProcedure* DebugEngine() const { return m_debugEngine.get(); }
    // Puts the source memo's caret on the message's line and column and lights the line
    void ShowMessageAt(QTreeWidgetItem* item);

    QStatusBar* StatusBar = nullptr;
    QAction* aRun = nullptr;
    QAction* aDebug = nullptr;
    QAction* aSyntaxCheck = nullptr;
    QAction* aLoadFromFile = nullptr;
    QAction* aSaveToFile = nullptr;
    QAction* aSaveToFileAs = nullptr;
    QAction* aVisualQueryBuilder = nullptr;
    QAction* aComment = nullptr;
    QAction* aSQLEditor = nullptr;
    QAction* miDuplicate = nullptr;
    QAction* miRecompile = nullptr;
    // The function editor's drop-down of Duplicate and Re-compile; nil in the procedure editor
    QAction* aMoreTools = nullptr;
    // The server page's own toolbar, docked before the selection bar; nil when it has none
    QToolBar* tbAdditionalButtons = nullptr;
    QTreeWidget* tvMessages = nullptr;
    QWidget* tsPlan = nullptr;
    QTreeWidget* tvPlanStatements = nullptr;
    QPlainTextEdit* memPlanStatement = nullptr;
    QWidget* tsData = nullptr;
    QTabWidget* pcData = nullptr;
    QWidget* tsDataGrid = nullptr;
    QWidget* tsOutput = nullptr;
    QLabel* lblOutput = nullptr;
    QTableWidget* sgOutput = nullptr;

    void ShowSelectedObject() override;
    void ClearObject() override;
    void SetEditing(bool on) override;

protected:
    void FormCreate() override;
    void HostAddNewObject(IKLR_BaseInterface* object) override;
    void HostModifyObject(IKLR_BaseInterface* copy) override;
    void AdjustDDLText(QString& sql) override;
    virtual void GiveToDataFrame(IKLR_BaseInterface* routine) = 0;
    virtual int InputCount() = 0;
    virtual bool IsSelectable() = 0;
    // The save's syntax-check step: false stops the save
    virtual bool SaveSyntaxCheck() = 0;
    void AddOutputRow(const QString& name, const QString& value);
    // Starts the run transaction when it is not in one
    void EnsureRunTransaction();
    bool SupportsSyntaxCheck() const;
    bool IsInterBaseFamily() const;
    IPtr<IKLR_SyntaxChecker> m_checker;  // the last check's
    TParamHistory m_history;
    std::unique_ptr<TKLR_Transaction> m_runTransaction;
    TfrmEditDataFrame* m_dataFrame = nullptr;
    QPointer<QWidget> m_sqlEditor;  // the TfrmEditSQL on the run transaction
    QList<QPointer<QWidget>> m_debuggers;
    // The debugger's parser of the InterBase family: the check's "Code" lines and the plan list
    std::unique_ptr<TDebugProcedure> m_debugEngine;
    TfrmIBSPlanalyzerFrame* m_planFrame = nullptr;

private:
    void BuildRoutineControls();
    void pcRoutineChange();
    bool FileMayBeReplaced();

    const TRoutineEditorKind& m_kind;
    QString m_fileName;
    bool m_inPageChange = false;
};
