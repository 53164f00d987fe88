// The trigger editor: one window that shows the triggers of one relation (table or view) of one
// schema and edits one of them, or a new one, at a time. The trigger's own properties are on the
// server's trigger page (100/90), further settings on an optional options page (100/91); the
// window selects schema, relation and trigger, keeps the working copy, runs its DDL, saves the
// description, shows DDL and dependencies, reads and writes trigger files and shows the messages
// of a server-side syntax check.
//
// Ownership: an existing trigger is edited on a copy of the listed one, owned by the window and
// freed when the window lets go of it (ReleaseTrigger); a new trigger (New, a trigger file, or one
// handed in that IsNew) is owned by the window until a save hands it to the schema. Nothing
// reaches the schema's lists before a commit.
//
// The save road runs in the window's own statement and separate transaction: the trigger's DDL,
// then its description, then the commit; only after the commit are the statements recorded and
// the trigger handed to the schema. An error rolls back and leaves the trigger as it was. A drop
// is recorded after its commit too. Main thread only; the list events arrive synchronously, also
// in the middle of the window's own save.
#pragma once

#include <functional>
#include <memory>

#include "fIBSEditorForm.h"
#include "uKLR_DBInterfaces.h"

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TfrmDDLFrame;
class TfrmDependencies;
class TfrmIBSEditorFrame;
class TKLR_InterfaceList;
class TListBoundBox;
class TKLR_Statement;
class TKLR_Transaction;

class TfrmEditTrigger : public TfrmIBSEditorForm, public virtual IKLR_ListListener {
    Q_OBJECT
public:
    // The query builder behind a seam (the tool module fills it): the session, the selected text
    // in and the built text out; false when nothing was built
    using TQueryBuilder = std::function<bool(IKLR_Schema* schema, QString& text)>;
    static TQueryBuilder& QueryBuilderSlot();

    TfrmEditTrigger(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_Relation* relation,
                    IKLR_Trigger* trigger);
    ~TfrmEditTrigger() override;
    // The window on a trigger (nil: none); a trigger that IsNew is taken over
    static TfrmEditTrigger* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                   IKLR_Relation* relation, IKLR_Trigger* trigger);
    // The window on a new trigger of the relation
    static TfrmEditTrigger* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                      IKLR_Relation* relation);

    // ---- the editor base's contract ----
    QString OpenWindowText() override;
    int GetImageNr() override { return 45; }
    void PrintForm() override;
    void OpenAnotherEditor() override;
    int GetEditorKind() override { return ekTrigger; }
    QString GetObjectName() override;
    bool IsObjectModified() override;
    bool CloseQuery() override;

    // IKLR_ListListener
    void ListEvent(IKLR_ListEvent* event) override;

    // ---- the handlers ----
    void cbSchemaChange();
    void cbRelationsChange();
    void cbRelationsDropDown();
    void cbTriggersChange();
    void btnNewClick();
    void btnSaveClick();
    void btnDropClick();
    void miSQLClick();
    void aLoadFromFileExecute();
    void aSaveToFileExecute();
    void aSaveToFileAsExecute();
    void aSyntaxCheckExecute();
    void aCommentExecute();
    void aVisualQueryBuilderExecute();
    void memDescriptionChange();
    void pcTriggerChange();
    // Focusing a message moves the source memo's caret to its line
    void tvMessagesFocusChanged(int row);

    // ---- the steps ----
    // Runs the save; true when it committed
    bool SaveTrigger();
    void SaveDescription();
    void LoadSelectedTrigger();
    void ReleaseTrigger();
    void EnableEditing(bool on);
    void ShowNewTrigger();
    // Runs the check; true when the checker reported an error
    bool RunSyntaxCheck();
    void SetFileName(const QString& fileName);

    // ---- state, for tests ----
    IKLR_Schema* Schema() const { return m_schema; }
    IKLR_Relation* Relation() const { return m_relation; }
    IKLR_Trigger* Trigger() const { return m_trigger; }
    TKLR_InterfaceList* Relations() const { return m_relations; }
    TfrmIBSEditorFrame* TriggerFrame() const { return m_triggerFrame; }
    TfrmIBSEditorFrame* OptionsFrame() const { return m_optionsFrame; }
    TfrmDDLFrame* DDLFrame() const { return m_ddlFrame; }
    IKLR_SyntaxChecker* SyntaxChecker() const { return m_syntaxChecker; }
    QString FileName() const { return m_fileName; }
    QString CaptionPrefix() const { return m_captionPrefix; }
    // True while the trigger box is the editable box of a new trigger
    bool NamingNewTrigger() const;

    QToolBar* tbButtons = nullptr;
    QToolBar* tbSelection = nullptr;
    QLabel* lblSchema = nullptr;
    QComboBox* cbSchema = nullptr;
    QLabel* lblTableView = nullptr;
    QComboBox* cbRelations = nullptr;
    QLabel* lblTrigger = nullptr;
    QComboBox* cbTriggers = nullptr;
    QTabWidget* pcTrigger = nullptr;
    QWidget* tsTrigger = nullptr;
    QWidget* tsOptions = nullptr;
    QWidget* tsDescription = nullptr;
    QWidget* tsDDL = nullptr;
    QWidget* tsDependencies = nullptr;
    QSplitter* splitMessages = nullptr;
    QWidget* pnlMessages = nullptr;
    QTreeWidget* tvMessages = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* FilePanel = nullptr;
    QToolButton* btnSaveToFile = nullptr;

    QAction* aNew = nullptr;
    QAction* aSave = nullptr;
    QAction* aDrop = nullptr;
    QAction* aExtractDDL = nullptr;
    QAction* aLoadFromFile = nullptr;
    QAction* aSaveToFile = nullptr;
    QAction* aSaveToFileAs = nullptr;
    QAction* aVisualQueryBuilder = nullptr;
    QAction* aComment = nullptr;
    QAction* aSyntaxCheck = nullptr;

protected:
    void FormCreate() override;

private:
    void Build();
    bool Supports(TKLR_Feature feature) const;
    void FillRelations(bool everyRelation);
    void FillTriggers();
    void Listen(bool on);
    IKLR_BaseInterface* EntryObject(int index) const;
    int IndexOfRelation(IKLR_Relation* relation) const;
    int IndexOfTriggerName(const QString& displayName) const;
    void SetTriggerCaption();
    void RefreshDDLPage();
    void ShowDescriptionTabs();
    // The asking-to-save question; true when the change may go on
    bool AskToSave(const QString& key, const QString& text);
    // Reloads the window's copy after the listed trigger changed elsewhere
    void ReloadChangedTrigger();
    void FreeTrigger(IKLR_Trigger* trigger);
    bool IsModified() const;

    IKLR_Schema* m_schema;
    TKLR_InterfaceList* m_schemaList;
    IKLR_Relation* m_initialRelation;
    IKLR_Trigger* m_initialTrigger;
    TKLR_InterfaceList* m_relations = nullptr;
    TKLR_InterfaceList* m_triggerList = nullptr;
    IKLR_Relation* m_relation = nullptr;
    IKLR_Trigger* m_trigger = nullptr;
    TfrmIBSEditorFrame* m_triggerFrame = nullptr;
    TfrmIBSEditorFrame* m_optionsFrame = nullptr;
    TfrmDDLFrame* m_ddlFrame = nullptr;
    TfrmDependencies* m_dependenciesFrame = nullptr;
    std::unique_ptr<TKLR_Transaction> m_transaction;
    std::unique_ptr<TKLR_Statement> m_statement;
    std::unique_ptr<TKLR_Statement> m_descriptionStatement;
    IKLR_SyntaxChecker* m_syntaxChecker = nullptr;
    QString m_fileName;
    QString m_captionPrefix;
    std::unique_ptr<TListBoundBox> m_box;
    bool m_listening = false;
};
