// The base of the object editor windows (tables, views, procedures, the SQL editor, ...): a
// window bound to one connection that sits in a sub-window of the main window's MDI area. Its
// content is an inner main window (InnerWindow) whose toolbars keep their layout below the
// settings root under "Toolbars2K\<editor type>".
//
// The base registers every editor with the main window's list of its kind once the window is
// whole (FormCreate, run by KLR_CreateForm) and leaves it in the destructor; it keeps the entry's
// caption current (SetCaption); it runs FirstActivate once, on the first activation; and it
// defines the small contract (kind, object name, modified state, another editor) through which
// the main window, the navigator and the Open Windows pane treat every editor alike.
//
// Owner: the navigator the editor was opened from registers it among its owned windows (the
// owner is not the Qt parent: that is the sub-window). Main thread only.
#pragma once

#include <memory>

#include "fIBSConnectionForm.h"

class QAction;
class QMainWindow;
class TActionList;

class TfrmIBSEditorForm : public TfrmIBSConnectionForm {
    Q_OBJECT
public:
    // The editor kinds (GetEditorKind); 0 is no kind, and such an editor is in no list
    enum TEditorKind : int {
        ekNone = 0, ekSQL = 1, ekScript = 2, ekTable = 3, ekView = 4, ekTrigger = 5, ekExternalFunction = 6,
        ekConstraint = 7, ekDomain = 8, ekException = 9, ekSequence = 10, ekIndex = 11, ekStoredProcedure = 12,
        ekRole = 13, ekStoredFunction = 14, ekUser = 15, ekDefault = 16, ekRule = 17, ekGroup = 18, ekAlias = 19,
        ekModule = 20, ekDatabaseTrigger = 21, ekLibrary = 22, ekJavaSource = 23, ekDatabaseAssembly = 24,
        ekDatabaseSchema = 25
    };

    // owner: the navigator the editor belongs to (registered with it), or nil
    explicit TfrmIBSEditorForm(QWidget* owner = nullptr);
    // Saves the toolbar layout when the window was whole, then leaves the main window's list
    ~TfrmIBSEditorForm() override;

    // The base caption, then the entry in the main window's list of the kind
    void SetCaption(const QString& text) override;

    // Runs once, on the first activation; empty here
    virtual void FirstActivate() {}
    // A second editor window of the same class on the same object
    virtual void OpenAnotherEditor() = 0;
    // The editor kind (TEditorKind); the main window masks it to 7 bits
    virtual int GetEditorKind() { return ekNone; }
    virtual QString GetObjectName() { return QString(); }
    // A second name of the edited object (the table editor's); empty here
    virtual QString GetObjectName2() { return QString(); }
    // True while the edited object is new or has unsaved changes
    virtual bool IsObjectModified() { return false; }
    // Whether the window may close now (asks the user about unsaved changes); true here
    virtual bool CloseQuery() { return true; }

    // The name of the key below "Toolbars2K" that keeps the toolbars: the class name without
    // its "TfrmEdit" (else "Tfrm", else "T") head, then "Editor" ("TfrmEditTable" keeps
    // "TableEditor")
    virtual QString ToolbarsKeyName() const;

    // The activation handling: the Open Windows pane's active entry, then FirstActivate on the
    // first call. Activations of the window and of its sub-window come here; tests call it
    // directly where no window manager activates anything. An editor may put its own in place.
    virtual void FormActivate();
    bool FirstActivated() const { return m_firstActivated; }

    // The content of the window: its toolbars, menus and central widget
    QMainWindow* InnerWindow() const { return m_inner; }
    // The window's actions: "Close Editor" first; descendants add theirs
    TActionList* aDefaultActions() const { return m_defaultActions.get(); }
    QAction* aCloseEditor = nullptr;

    // Saves the toolbar layout now (the destructor does it too)
    void SaveToolbars();

protected:
    // The base handling (language texts), the toolbars' saved layout, then the main window's list
    void FormCreate() override;
    // A refused close keeps the window; otherwise it goes (the sub-window with it)
    void closeEvent(QCloseEvent* event) override;
    // An editor is no dialog: Escape closes the drop-down or ends the cell edit it belongs to and
    // never hides the editor's content, wherever the editor sits
    bool EscapeCancels() const override { return false; }
    bool event(QEvent* e) override;

private:
    void RestoreToolbars();
    QMainWindow* m_inner;
    std::unique_ptr<TActionList> m_defaultActions;
    QString m_toolbarsKey;
    bool m_firstActivated = false;
    bool m_registered = false;
};
