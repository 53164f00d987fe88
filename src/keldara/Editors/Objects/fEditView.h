// The view editor: one window that edits one view of a schema at a time. The view's definition
// is on the server's view page (100/80), whose toolbar, when it has one, is docked beside the
// window's buttons as "tbAdditionalButtons"; around it the window adds the description, the DDL,
// the dependencies, the data page, the save road, drop, extraction and the commands that start
// other tools on the view.
//
// Ownership: the edited view is a copy of the listed one, or a new object of the schema's
// factory, owned by the window until a save hands a new one to the schema. The probe view made
// at creation (it decides the "Description" and "Dependencies" pages) lives as long as the window.
//
// Saving runs in the window's own statements and separate transaction. A new view: its list, its
// description, the commit, then the record. A changed view: its modified list, committing after
// each item holding "DROP VIEW" (InterBase re-creates a view). Statements are recorded once their
// commit went through, in the order they ran; a save that fails after a committed drop records
// that drop, remembers it (Dropped), and the next save starts after it. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "fIBSEditorForm.h"
#include "uKLR_DBInterfaces.h"
#include "uViewSave.h"

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDDLList;
class TfrmDDLFrame;
class TfrmDependencies;
class TfrmEditDataFrame;
class TfrmIBSEditorFrame;
class TKLR_InterfaceList;
class TListBoundBox;
class TKLR_Statement;
class TKLR_Transaction;

class TfrmEditView : public TfrmIBSEditorForm, public virtual IKLR_ListListener {
    Q_OBJECT
public:
    // What the window opens through the shell without knowing those tools: empty until their
    // units fill them (the command is then disabled)
    struct TSeams {
        // The export wizard on a select text of the connection, the view's delimited name, the schema
        std::function<void(TKLR_Connection* connection, const QString& query, const QString& name, IKLR_Schema* schema)>
            ExportData;
        std::function<void(IKLR_View* view, TKLR_InterfaceList* schemaList)> Duplicate;
        // The query builder: the schema, the source in and the built text out; false when cancelled
        std::function<bool(IKLR_Schema* schema, QString& text)> QueryBuilder;
    };
    static TSeams& Seams();

    TfrmEditView(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_View* view);
    ~TfrmEditView() override;
    // The window on a view (nil: none); a view that IsNew is taken over
    static TfrmEditView* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_View* view);
    static TfrmEditView* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    // ---- the editor base's contract ----
    QString OpenWindowText() override;
    int GetImageNr() override { return 33; }
    void PrintForm() override;
    void OpenAnotherEditor() override;
    int GetEditorKind() override { return ekView; }
    QString GetObjectName() override;
    bool IsObjectModified() override;
    bool CloseQuery() override;

    // IKLR_ListListener
    void ListEvent(IKLR_ListEvent* event) override;

    // ---- the handlers ----
    void cbSchemaChange();
    void cbViewsChange();
    void cbViewsDropDown();
    void cbViewsExit();
    void btnNewClick();
    void btnSaveClick();
    void btnDropClick();
    void miSQLClick();
    void miTriggersClick();
    void miBrowseClick();
    void aExportDataExecute();
    void miCountRowsClick();
    void miDuplicateClick();
    void aVisualQueryBuilderExecute();
    void btnCommentClick();
    void memDescriptionChange();
    void pcViewChange();

    // ---- the steps ----
    bool SaveView();
    void SaveDescription();
    void ShowView();
    void ReleaseView();
    void PrepareNewView();
    void SetEditable(bool on);
    void RefreshDDLPage();

    // ---- state, for tests ----
    IKLR_Schema* Schema() const { return m_schema; }
    IKLR_View* View() const { return m_view; }
    TKLR_InterfaceList* Views() const;
    TfrmIBSEditorFrame* ViewFrame() const { return m_viewFrame; }
    TfrmDDLFrame* DDLFrame() const { return m_ddlFrame; }
    TfrmEditDataFrame* DataFrame() const { return m_dataFrame; }
    QString CaptionPrefix() const { return m_captionPrefix; }
    // True once a re-create's drop committed and the create after it failed
    bool Dropped() const { return m_dropState.Dropped(); }
    bool NamingNewView() const;

    QToolBar* tbButtons = nullptr;
    QToolBar* tbSelection = nullptr;
    QToolBar* tbAdditionalButtons = nullptr;
    QLabel* lblSchema = nullptr;
    QComboBox* cbSchema = nullptr;
    QLabel* lblView = nullptr;
    QComboBox* cbViews = nullptr;
    QTabWidget* pcView = nullptr;
    QWidget* tsView = nullptr;
    QWidget* tsDescription = nullptr;
    QWidget* tsDDL = nullptr;
    QWidget* tsDependencies = nullptr;
    QWidget* tsData = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QStatusBar* StatusBar = nullptr;

    QAction* aNew = nullptr;
    QAction* aSave = nullptr;
    QAction* aDrop = nullptr;
    QAction* aExtractDDL = nullptr;
    QAction* miTriggers = nullptr;
    QAction* miBrowse = nullptr;
    QAction* aExportData = nullptr;
    QAction* miCountRows = nullptr;
    QAction* miDuplicate = nullptr;
    QAction* aVisualQueryBuilder = nullptr;
    QAction* btnComment = nullptr;

protected:
    void FormCreate() override;

private:
    void Build();
    bool Supports(TKLR_Feature feature) const;
    void SetViewCaption();
    bool AskPending(const QString& key, const QString& text);
    bool DescriptionDiffers();
    void RunDescription(TKLR_Statement* statement, IKLR_Describable* describable);
    void Unlisten();
    void ReleaseStatements();
    void ReloadChangedView();

    IKLR_Schema* m_schema;
    TKLR_InterfaceList* m_schemaList;
    IKLR_View* m_initialView;
    std::unique_ptr<TListBoundBox> m_box;
    IKLR_View* m_view = nullptr;
    TObject* m_probe = nullptr;
    TfrmIBSEditorFrame* m_viewFrame = nullptr;
    TfrmDDLFrame* m_ddlFrame = nullptr;
    TfrmEditDataFrame* m_dataFrame = nullptr;
    TfrmDependencies* m_dependenciesFrame = nullptr;
    std::unique_ptr<TKLR_Statement> m_actionStatement;
    std::unique_ptr<TKLR_Statement> m_descriptionStatement;
    std::unique_ptr<TKLR_Statement> m_columnDescriptionStatement;
    std::unique_ptr<TKLR_Transaction> m_transaction;
    TViewDropState m_dropState;
    QString m_captionPrefix;
    QWidget* m_lastPage = nullptr;
    bool m_inChange = false;
    bool m_listening = false;
};
