// The part that the schema-object and the database-object editors share: one window that edits
// the objects of one kind of its host (a schema, or a database), lists them in a selection box,
// creates, saves, drops and extracts them, and follows the host's object list. The host is what
// the two subclasses supply (TfrmIBSSchemaObjectEditorForm, TfrmIBSDatabaseObjectEditorForm):
// where the page, the list and new objects come from, and how a saved object goes back to it.
//
// Ownership: the window never edits a listed object. CurrentObject is a copy of the selected item
// or a new object from the host's factory; every object the window made and dropped (copies,
// discarded new objects, the kind's prototype) waits in OwnedObjects and is freed once, with the
// window. A new object handed to the host after its save belongs to the host's list.
//
// The save road: the object's DDL list runs statement by statement in the window's own statement
// and separate transaction, then the description statement (nothing when blank; "klr_idesc" bound
// as the UTF-8 bytes of the description), a commit, the statement recorder, and only then the
// hand-over to the host. Any error rolls back, shows the server's message in the messages window
// and leaves the object as it was. The DDL page, the statement list and the messages window show
// an item's display text (a password masked); only the server gets the statement itself.
//
// Construction runs in two steps: the constructor builds the controls; FormCreate (through
// KLR_CreateForm) binds the host, asks the GUI factory for the page and shows the object, since it
// needs the kind's virtual operations. A kind whose factory has no page raises an error naming the
// server and the kind, and the half-made window is freed. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "fIBSEditorForm.h"
#include "KPrompter.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUIFactoryIDs.h"

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class TfrmDDLFrame;
class TfrmIBSEditorFrame;
class TKLR_Report;
class TKLR_Statement;
class TKLR_Transaction;
class IKLR_GUIDatabaseSession;

class TfrmObjectEditorBase : public TfrmIBSEditorForm, public virtual IKLR_ListListener {
    Q_OBJECT
public:
    // The dependencies page comes from the panes' unit; these slots stay empty until it installs
    // them, and the page shows nothing meanwhile
    struct TDependenciesSlots {
        std::function<QWidget*(QWidget* parent, IKLR_Schema* schema)> Create;
        std::function<void(QWidget* frame, IKLR_BaseInterface* object)> SetObject;
        std::function<void(QWidget* frame)> Refresh;
    };
    static TDependenciesSlots& DependenciesSlots();
    // The main window's report component for printing; empty until the main window installs it
    static std::function<TKLR_Report*()>& ReportSlot();

    TfrmObjectEditorBase(QWidget* owner, TKLR_ObjectType objectType, IKLR_BaseInterface* object);
    ~TfrmObjectEditorBase() override;

    // ---- the editor base's contract ----
    QString OpenWindowText() override;
    void PrintForm() override;
    void OpenAnotherEditor() override;
    QString GetObjectName() override;
    bool IsObjectModified() override;
    bool CloseQuery() override;
    QString ToolbarsKeyName() const override { return m_typeName + QStringLiteral("Editor"); }

    // ---- the kind's operations ----
    virtual int GetFrameID() = 0;
    virtual TKLR_InterfaceList* GetObjectList() = 0;
    virtual void NewObjectToGUI();
    virtual void ClearObject();
    virtual void ShowSelectedObject();
    virtual void SetEditing(bool on);
    virtual void BeforeAlter() {}
    virtual void ListItemAdded(TKLR_InterfaceList* sender, IKLR_BaseInterface* item);
    virtual void ListItemRemoved(TKLR_InterfaceList* sender, IKLR_BaseInterface* item);
    virtual void ListItemModified(TKLR_InterfaceList* sender, IKLR_BaseInterface* item, IKLR_BaseInterface* newItem);
    virtual void ListBeforeDestroy(TKLR_InterfaceList* sender);
    virtual void ListAfterCreate(TKLR_InterfaceList* sender);
    virtual void ListItemRenamed(IKLR_ListEvent* event);

    // IKLR_ListListener
    void ListEvent(IKLR_ListEvent* event) override;

    // ---- handlers ----
    void cbObjectsChange();
    void cbObjectsDropDown();
    void pcObjectChange();
    void aNewObjectExecute();
    void aSaveObjectExecute();
    void aDropObjectExecute();
    void aExtractObjectDDLExecute();
    // Runs the save road; false (and the window as it was) on any error
    bool ApplyChanges();

    // ---- state, for the kinds and for tests ----
    IKLR_BaseInterface* CurrentObject() const { return m_current; }
    TKLR_ObjectType ObjectType() const { return m_objectType; }
    TKLR_InterfaceList* ObjectList() const { return m_objectList; }
    TfrmIBSEditorFrame* EditorFrame() const { return m_editorFrame; }
    TfrmDDLFrame* DDLFrame() const { return m_ddlFrame; }
    QWidget* DependenciesFrame() const { return m_dependenciesFrame; }
    TKLR_Statement* Statement() const { return m_statement.get(); }
    TKLR_Transaction* Transaction() const { return m_transaction.get(); }
    int OwnedObjectCount() const { return int(m_ownedObjects.size()); }
    QString TypeName() const { return m_typeName; }
    QString KeyName() const { return m_keyName; }
    QString CaptionBase() const { return m_captionBase; }
    // True while the name box is the editable box of a new object
    bool NamingNewObject() const;

    QToolBar* tbButtons = nullptr;
    QToolBar* tbSelection = nullptr;
    QLabel* lblObject = nullptr;
    QComboBox* cbObjects = nullptr;
    QTabWidget* pcObject = nullptr;
    QWidget* tsObject = nullptr;
    QWidget* tsDescription = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QWidget* tsDDL = nullptr;
    QWidget* tsDependencies = nullptr;
    QAction* aNewObject = nullptr;
    QAction* aSaveObject = nullptr;
    QAction* aDropObject = nullptr;
    QAction* aExtractObjectDDL = nullptr;

protected:
    // ---- the host ----
    // The schema whose type names, options and DDL dialect the window uses
    virtual IKLR_Schema* HostSchema() = 0;
    // The database session whose registration options apply
    virtual IKLR_DatabaseSession* HostSession() = 0;
    virtual QWidget* HostPage(int frameID) = 0;
    virtual IKLR_BaseInterface* HostCreateObject() = 0;
    virtual void HostRegisterListener() = 0;
    virtual void HostUnregisterListener() = 0;
    // Hands a saved new object to the host (it owns it from then on, also when this raises)
    virtual void HostAddNewObject(IKLR_BaseInterface* object) = 0;
    virtual void HostModifyObject(IKLR_BaseInterface* copy) = 0;
    virtual void HostDropObject(IKLR_BaseInterface* object) = 0;
    // The unit named by the assertion of CurrentObject
    virtual const char* UnitName() const = 0;
    // A window of the same class on the object (a new object: on that object, which it takes)
    virtual TfrmObjectEditorBase* MakeAnother(QWidget* owner, IKLR_BaseInterface* object) = 0;
    // Whether the host offers a schema choice (and so disables it for a new object)
    virtual void EnableHostChoice(bool on) { Q_UNUSED(on); }

    // Binds the host and shows the object given: the generic construction, then the base's
    // FormCreate (language, toolbars, the main window's list)
    void FormCreate() override;
    // Steps of the construction that the subclasses run at their points
    void BindObjectList();
    // Leaves the host's and the list's listeners (closing, and the hosts' destructors)
    void StopListening();
    void FillObjects();

    // The one setter of CurrentObject: a new object only when none is set, nil only while the
    // current object is new; anything else is an internal error
    void SetCurrentObject(IKLR_BaseInterface* object);
    // Keeps an object the window made until the window goes
    void Own(IKLR_BaseInterface* object);
    // The save prompt of a selection change, a schema change and New: true when the operation
    // may go on
    bool SavePrompt(const QString& key, const QString& text);
    // A suppressible confirmation (Yes, No, Cancel)
    int Confirm(const QString& text, TMsgDlgType type, const QString& key);
    // The pages' edits into the object before a save or a save prompt: the server page here
    virtual void PagesBeforeSave();
    // The description memo's text into the object, for a host without a change handler
    virtual bool DescriptionFollowsMemo() const { return true; }
    // A DDL statement's text before it runs (the routine editors re-comment it where the server
    // has no single-line comments); unchanged here
    virtual void AdjustDDLText(QString& sql) { Q_UNUSED(sql); }
    void ShowError(const std::exception& e);
    void UpdateCaption();
    // The caption's head before " [name]" (set in FormCreate from the kind's type name)
    void SetCaptionBase(const QString& text) { m_captionBase = text; }
    void ApplyPageVisibility(IKLR_BaseInterface* object);
    // Makes the name box a plain list again (after a save, a cancel or the list's end)
    virtual void RestoreNameBox();
    // The display and search names of an item of the list
    virtual QString DisplayNameOf(IKLR_BaseInterface* item);
    virtual QString SearchNameOf(IKLR_BaseInterface* item);
    int IndexOfName(const QString& displayName) const;
    void AddItem(IKLR_BaseInterface* item);
    IKLR_BaseInterface* SelectedItem() const;
    bool IsNewOrChanged() const;

    std::unique_ptr<TKLR_Statement> m_statement;
    std::unique_ptr<TKLR_Transaction> m_transaction;
    QString m_typeName;   // the host schema's name of the kind (messages, captions)
    QString m_keyName;    // the fixed display name of the kind (dialog keys)
    bool m_noPageFound = false;

private:
    void Build();
    void ExecuteList(TDDLList* list);
    // The description memo's text into the object, as the save runs it
    void TakeDescription(IKLR_BaseInterface* object);
    void RunDescription(IKLR_BaseInterface* object);
    // What ApplyChanges runs, as the save's question shows it
    QStringList SaveStatements();
    void QueuedModifiedElsewhere();

    TKLR_ObjectType m_objectType;
    IKLR_BaseInterface* m_initialObject;
    TKLR_InterfaceList* m_objectList = nullptr;
    IKLR_BaseInterface* m_current = nullptr;
    std::vector<TObject*> m_ownedObjects;
    QString m_captionBase;
    TfrmIBSEditorFrame* m_editorFrame = nullptr;
    TfrmDDLFrame* m_ddlFrame = nullptr;
    QWidget* m_dependenciesFrame = nullptr;
    bool m_listening = false;
    bool m_inChange = false;
    bool m_modifiedElsewherePending = false;
    bool m_closing = false;
};
