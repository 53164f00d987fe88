// The frame the bespoke object editors (table, view, trigger, index, constraint, role) are built
// from: their actions from a table of rows, their tool bars and pages, the selection box bound to
// a list of the schema, the standard pages refreshed when they come to the front, and the editor
// base's window text and second window. Each editor keeps its own class and base and calls these
// parts where it once wrote them out. Main thread only.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QVariant>

#include "KPrompter.h"
#include "uKLR_DBInterfaces.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QObject;
class QPlainTextEdit;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QToolBar;
class TEditorNameBox;
class TfrmDDLFrame;
class TfrmDependencies;
class TfrmIBSEditorForm;
class TfrmIBSEditorFrame;
class TKLR_InterfaceList;

// ---- listed objects -----------------------------------------------------------------------------

TObject* KLR_ImplementorOf(IKLR_BaseInterface* item);
// What a box entry keeps of its object: the object's implementor
QVariant KLR_EntryData(IKLR_BaseInterface* item);
// A schema object's display name, else the item's name
QString KLR_DisplayNameOf(IKLR_BaseInterface* item);
// A schema object's qualified name, else the item's name
QString KLR_QualifiedNameOf(IKLR_BaseInterface* item);

// The list's object an entry keeps (KLR_EntryData); nil when the list no longer holds it
IKLR_BaseInterface* KLR_ListedItem(TKLR_InterfaceList* list, const QVariant& data);
// The object's own schema, else `fallback`
IKLR_Schema* KLR_SchemaOf(IKLR_SchemaObject* object, IKLR_Schema* fallback);

// ---- actions --------------------------------------------------------------------------------------

// One action of an editor window. `Hint` empty: the text is the tool tip. `Image` -1: none.
// `Run` empty: the editor connects it itself.
struct TEditorActionRow {
    QAction** Action;
    const char* Name;
    QString Text;
    int Image = -1;
    QString Shortcut;
    bool Enabled = false;
    std::function<void()> Run;
    QString Hint;
};

// How the handlers' errors leave: passed on to the caller, or shown in the messages window
enum class TEditorErrors { Pass, Show };

// Makes the rows' actions on the window: object name, text, tool tip, image of the main image
// list, shortcut and first enabled state; each joins the window's default actions and its
// shortcuts, and runs its handler when triggered
void KLR_AddEditorActions(TfrmIBSEditorForm* form, std::initializer_list<TEditorActionRow> rows,
                          TEditorErrors errors = TEditorErrors::Pass);
// A handler whose errors reach the messages window
std::function<void()> KLR_ShowingErrors(std::function<void()> handler);
// The actions on a tool bar, in order; nil stands for a separator
void KLR_AddToBar(QToolBar* bar, std::initializer_list<QAction*> actions);
// A text button on the bar that drops down a menu `name` of the actions; the button is `name` +
// "Button"
QMenu* KLR_AddDropDownButton(QObject* owner, QToolBar* bar, const char* name, const QString& caption,
                             std::initializer_list<QAction*> actions);

// ---- bars and pages ---------------------------------------------------------------------------

// The two tool bars "Buttons" (tbButtons) and "Selection" (tbSelection) of the window's inner
// window; with `place` they are put at its top, the selection bar under the buttons
void KLR_AddEditorBars(TfrmIBSEditorForm* form, QToolBar*& buttons, QToolBar*& selection, bool place);
// A label and a box on the selection bar; with `itemNames` the bar's items are named after
// them + "Item" (so the schema field can be hidden)
void KLR_AddSelectionField(QToolBar* bar, QLabel*& label, const char* labelName, const QString& caption, QComboBox* box,
                           bool itemNames = false);
// A page of the tabs: a widget `name` with a tight vertical layout
QWidget* KLR_AddEditorPage(QTabWidget* tabs, const char* name, const QString& caption);
// The page "Description" (tsDescription) with its text (memDescription), read-only until an
// object that has a description is shown
QPlainTextEdit* KLR_AddDescriptionPage(QTabWidget* tabs, QWidget*& page);
// The page "Options" (tsOptions) with its scroll area (sbOptions)
QScrollArea* KLR_AddOptionsPage(QTabWidget* tabs, QWidget*& page);
// A status bar of plain panels of these minimum widths at the inner window's foot
QStatusBar* KLR_AddStatusPanels(TfrmIBSEditorForm* form, std::initializer_list<int> widths);

// The server's page `id` (GUIEditorPage) on the sheet; nil when the server offers none, or with
// `missing` an error of that text
TfrmIBSEditorFrame* KLR_PlaceServerPage(TfrmIBSEditorForm* form, IKLR_Schema* schema, int id, QWidget* sheet,
                                        const QString& missing = QString());
// The server's options page in the options page's scroll area; without one the tab is hidden
TfrmIBSEditorFrame* KLR_PlaceOptionsPage(TfrmIBSEditorForm* form, IKLR_Schema* schema, int id, QTabWidget* tabs,
                                         QWidget* sheet, QScrollArea* area);
// The DDL frame on its page
TfrmDDLFrame* KLR_PlaceDDLFrame(TfrmIBSEditorForm* form, IKLR_Schema* schema, QWidget* sheet);
// The page's own tool bar (nil: none) docked at the inner window's top as "tbAdditionalButtons"
QToolBar* KLR_DockPageToolbar(TfrmIBSEditorForm* form, TfrmIBSEditorFrame* page);
// "<title>: <session of the active navigator>", the head of the window's caption
QString KLR_EditorCaptionPrefix(const QString& title);
// True when the schema's server has the feature
bool KLR_SchemaSupports(IKLR_Schema* schema, TKLR_Feature feature);
// The schema box: shown (with its label) only on a server with several schemas, then listing the
// schemas with the window's selected
void KLR_FillSchemaBox(QToolBar* bar, QComboBox* box, TKLR_InterfaceList* schemaList, IKLR_Schema* schema);
// The schema of the box's entry; nil for none
IKLR_Schema* KLR_SchemaOfBox(QComboBox* box, TKLR_InterfaceList* schemaList);

// The text of a setting of the main settings; `fallback` where it is empty or there are none
QString KLR_EditorSettingText(const QString& name, const QString& fallback);

// The description text's state: the object's text, editable; or empty and read-only
void KLR_ShowDescription(QPlainTextEdit* memo, IKLR_Describable* describable);

// The standard pages of an editor: whichever is in front is refreshed for the edited object
struct TEditorPageSet {
    QTabWidget* Tabs = nullptr;
    QWidget* DDL = nullptr;
    TfrmDDLFrame* DDLFrame = nullptr;
    QWidget* Dependencies = nullptr;
    // made when the page first comes to the front
    TfrmDependencies** DependenciesFrame = nullptr;
    IKLR_Schema* Schema = nullptr;
    QWidget* Options = nullptr;
    TfrmIBSEditorFrame* OptionsFrame = nullptr;
};
// The page in front refreshed: the DDL of the object, its dependencies, its options; true when
// the page in front is one of these
bool KLR_RefreshEditorPage(const TEditorPageSet& pages, IKLR_BaseInterface* object);
// The DDL page emptied, then showing the object's DDL (none: stays empty)
void KLR_RefreshDDLPage(TfrmDDLFrame* frame, IKLR_BaseInterface* object);

// ---- the selection box ------------------------------------------------------------------------

// A selection box bound to one list of the schema: it lists the list's objects by name, follows
// the list's events and turns into the editable name field while a new object is named. The
// editor tells it what it edits and what to do; the box keeps the entries and the list binding.
class TListBoundBox {
public:
    struct THooks {
        // The object in the window (nil: none)
        std::function<IKLR_SchemaObject*()> Edited;
        // The box's change handler: the selection moved
        std::function<void()> Change;
        // The window lets go of its object
        std::function<void()> Release;
        // Another window saved the edited object: run outside the list's dispatch
        std::function<void()> Reload;
        // The list is gone and the box empty
        std::function<void()> Emptied;
        // An added object may be selected when the window shows none (empty: always)
        std::function<bool()> MaySelectAdded;
    };
    enum TNames { QualifiedNames, DisplayNames };

    TListBoundBox(QComboBox* box, IKLR_ListListener* listener, TKLR_ObjectType objectType, TNames names);
    QComboBox* Box() const { return m_box; }
    TKLR_InterfaceList* List() const { return m_list; }
    THooks Hooks;
    // Added objects are put in sorted order (else at the end); after a list is made it is listed
    bool SortAdded = true;
    bool FillAfterCreate = true;
    bool FollowRenames = true;

    // Binds the list and listens to it (nil: none)
    void Bind(TKLR_InterfaceList* list);
    void Unbind();
    // The list's objects, sorted by name with SortAdded, none selected; `ownNames`: by the
    // objects' own names
    void Fill(bool ownNames = false);
    QString NameOf(IKLR_BaseInterface* item) const;
    bool Naming() const;
    // The entry of a name; -1 while naming
    int IndexOfName(const QString& name) const;
    // The listed object of the entry selected; nil while naming or when none
    IKLR_BaseInterface* SelectedItem() const;
    template <class T>
    T* Selected(const char* typeName) const {
        IKLR_BaseInterface* item = SelectedItem();
        if (!item) return nullptr;
        auto* object = ::Supports<T>(item);
        if (!object) ThrowNotA(typeName);
        return object;
    }
    // Selects an entry without telling the editor
    void Select(int index);
    // The editable name field: empty, or holding `text`; upper case where identifiers are, at
    // most the schema's length for the kind
    void StartNaming(IKLR_Schema* schema, const QString& text);
    void StopNaming();
    // Before the selection moves from the edited object: with pending changes the question
    // (`ask`); refused, the entry of the edited object comes back. True when the move may go on.
    bool ConfirmMove(bool modified, const std::function<bool()>& ask);
    // The box's own signals: a pick from the list, or the name typed while naming, runs
    // Hooks.Change; not while `*quiet` (when given) is set
    void Connect(QObject* context, const bool* quiet = nullptr);
    // The events of the bound list; true when the event was the bound list's
    bool ListEvent(IKLR_ListEvent* event, QObject* context);
    // The steps of those events, for an editor whose box follows lists of its own choosing: an
    // object removed (the editor lets go of it when it is the one selected), an edited object
    // another window saved (reloaded after the dispatch), an object renamed (the edited one
    // selected again under its new name)
    void RemoveEntry(IKLR_BaseInterface* item);
    void QueueReload(IKLR_ListEvent* event, QObject* context);
    void RenameEntry(const QString& oldName, IKLR_BaseInterface* item);

private:
    [[noreturn]] static void ThrowNotA(const char* typeName);
    QString EditedName() const;
    QComboBox* m_box;
    IKLR_ListListener* m_listener;
    TKLR_ObjectType m_objectType;
    TNames m_names;
    TKLR_InterfaceList* m_list = nullptr;
};

// ---- the editors of a table's objects (indices, constraints) --------------------------------------

// The table box: the tables by display name (in case-insensitive order with `sorted`), none selected
void KLR_FillTableBox(TEditorNameBox* box, TKLR_InterfaceList* tables, bool sorted);
// The table of the entry selected; nil for none
IKLR_Table* KLR_SelectedTable(QComboBox* box, TKLR_InterfaceList* tables);
// The object box emptied and back to picking
void KLR_EmptyNameBox(TEditorNameBox* box);
// Listening to the schema's tables and to its list of the objects (`objects`, got through
// `objectList` when listening starts and let go when it stops); stopping also leaves the lists
// the schema would make again
void KLR_ListenToTableObjects(IKLR_ListListener* listener, bool on, IKLR_Schema* schema, TKLR_InterfaceList* tables,
                              TKLR_InterfaceList*& objects, TKLR_InterfaceList* (IKLR_Schema::*objectList)());

// ---- the questions and the editor base's contract ----------------------------------------------

// A Yes / No / Cancel question under its "don't ask again" key; true for Yes
bool KLR_Confirmed(QWidget* parent, const QString& text, const QString& key, TMsgDlgType type = mtConfirmation);

// The questions of the create, alter, cancel and drop commands on an object of a kind, in the
// language's texts ("text.editor.createnew" and so on, the kind's name "text.objecttype.<Kind>"),
// each under its "don't ask again" key "<Key>.createnew", ".alter", ".cancelnew", ".drop"
struct TEditorQuestions {
    TfrmIBSEditorForm* Form;
    QString Kind;  // "Index"
    QString Key;   // "editor.index"
    // The statements the save would run, shown below the create and alter questions; none when
    // empty
    std::function<QStringList()> Statements = {};
    QString TypeText() const;
    bool CreateNew() const;
    bool Alter(const QString& name) const;
    bool CancelNew() const;
    bool Drop(const QString& name) const;
};
// The save command: the pages give their changes to the object, its messages window must answer
// OK, then a new object is created and a changed one altered after their question; an unchanged
// one is only "No modifications made."
void KLR_SaveCommand(const TEditorQuestions& questions, IKLR_SchemaObject* object,
                     std::initializer_list<TfrmIBSEditorFrame*> pages, const std::function<bool()>& save);
// An entry of a box selected without telling the editor
void KLR_SelectEntry(QComboBox* box, int index);

// The schema picked in the schema box once the pending-save question (`key`, asked through `ask`)
// let the window go; `own` is the edited object's schema while it has pending changes (nil: none).
// Refused, the box shows `own` again. Nil when the window stays where it is.
IKLR_Schema* KLR_PickedSchema(QComboBox* box, TKLR_InterfaceList* schemaList, IKLR_Schema* current, IKLR_Schema* own,
                              const QString& key, const std::function<bool(const QString& key, const QString& text)>& ask);

// The pending-save question (Yes / No / Cancel): Yes runs `beforeSave` (the pages give their
// changes to the object), then the object's messages window must answer OK, then `save` must
// succeed; No lets the move go on. True when the move may go on.
bool KLR_AskPendingSave(TfrmIBSEditorForm* form, const QString& key, const QString& text, IKLR_BaseInterface* object,
                        const std::function<void()>& beforeSave, const std::function<bool()>& save);

// The window text of the open-windows list: the object's name, else the window's own
QString KLR_EditorWindowText(TfrmIBSEditorForm* form, IKLR_BaseInterface* object);
// The report of the listed object (looked up by search name) printed through the report slot
void KLR_PrintListedObject(IKLR_Schema* schema, TKLR_InterfaceList* list, IKLR_SchemaObject* object);
// A second window on the edited object, into the main window: a new object is handed on as its
// own copy, still new, so no object has two windows that free it; `create` makes the window,
// `prepareCopy` (when given) readies the copy
template <class T>
void KLR_OpenAnotherEditor(T* object, const std::function<TfrmIBSEditorForm*(T* object)>& create,
                           const std::function<void(T* copy)>& prepareCopy = {});
void KLR_AddEditorWindow(TfrmIBSEditorForm* editor);
void KLR_FreeObjectOf(IKLR_BaseInterface* object);

template <class T>
void KLR_OpenAnotherEditor(T* object, const std::function<TfrmIBSEditorForm*(T* object)>& create,
                           const std::function<void(T* copy)>& prepareCopy) {
    if (object && object->IsNew()) {
        auto* copy = ::Supports<T>(object->Copy());
        if (!copy->IsNew()) copy->NewStateOnly();
        if (prepareCopy) prepareCopy(copy);
        try {
            // a copy no window took is freed here
            TfrmIBSEditorForm* other = create(copy);
            if (!other) {
                KLR_FreeObjectOf(copy);
                return;
            }
            KLR_AddEditorWindow(other);
        } catch (...) {
            KLR_FreeObjectOf(copy);
            throw;
        }
        return;
    }
    KLR_AddEditorWindow(create(object));
}

// The wait window for a scope: shown on entry, hidden on every road out
class TEditorWaitWindow {
public:
    TEditorWaitWindow();
    TEditorWaitWindow(const QString& caption, const QString& text, int steps = 0);
    ~TEditorWaitWindow();
    TEditorWaitWindow(const TEditorWaitWindow&) = delete;
    TEditorWaitWindow& operator=(const TEditorWaitWindow&) = delete;
};
