/*
 * Supplies the parts object editor windows are built from: actions, tool bars, tab pages, pages
 * made by the GUI factory, questions around saving, and selection boxes. A box entry carries the
 * address of its object's implementor, and that address is looked up in the schema's list again
 * before an item is used. TListBoundBox ties one box to one list: user picks and list events both
 * reach the editor through its hooks. Signals are blocked while the code itself changes a box, so
 * the hooks are called on purpose and not as a side effect.
 */
#include "uObjectEditorFrame.h"

#include "uEditorStatements.h"

#include <algorithm>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "uKLR_DBObjects.h"
#include "fDDLFrame.h"
#include "fDependencies.h"
#include "uTableObjectEditorParts.h"
#include "fIBSEditorForm.h"
#include "fIBSEditorFrame.h"
#include "fMessage.h"
#include "fNavigator.h"
#include "fObjectEditorBase.h"
#include "fWaitAMoment.h"
#include "uDSAMessage.h"
#include "uGeneralGUI.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Object.h"
#include "tvSettings.h"
#include "uAlgemeen.h"
#include "uMainWindowServices.h"
#include "uPrinting.h"

TObject* KLR_ImplementorOf(IKLR_BaseInterface* item) { return item ? item->GetImplementor() : nullptr; }

// The address is stored as a number. A null item gives 0, which KLR_ListedItem treats as no
// object.
QVariant KLR_EntryData(IKLR_BaseInterface* item) { return QVariant::fromValue(quintptr(KLR_ImplementorOf(item))); }

QString KLR_DisplayNameOf(IKLR_BaseInterface* item) {
    if (auto* so = Supports<IKLR_SchemaObject>(item)) return so->GetDisplayName();
    return item ? item->GetName() : QString();
}

QString KLR_QualifiedNameOf(IKLR_BaseInterface* item) {
    if (auto* so = Supports<IKLR_SchemaObject>(item)) return so->GetQualifiedName();
    return item ? item->GetName() : QString();
}

// The stored address serves just as a search key here and is not followed. An entry whose object
// has left the list therefore gives null instead of a stale pointer.
IKLR_BaseInterface* KLR_ListedItem(TKLR_InterfaceList* list, const QVariant& data) {
    auto* object = reinterpret_cast<TObject*>(data.value<quintptr>());
    const int at = list && object ? list->IndexOfObject(object) : -1;
    return at < 0 ? nullptr : list->Get(at);
}

IKLR_Schema* KLR_SchemaOf(IKLR_SchemaObject* object, IKLR_Schema* fallback) {
    IKLR_Schema* own = object ? object->GetSchema() : nullptr;
    return own ? own : fallback;
}

// ---- actions --------------------------------------------------------------------------------------

std::function<void()> KLR_ShowingErrors(std::function<void()> handler) {
    // The wrapper owns the handler, so the caller's copy may go away. Exceptions not derived from
    // std::exception still pass through.
    return [handler = std::move(handler)] {
        try {
            handler();
        } catch (const std::exception& e) {
            TfrmMessage::Execute(e);
        }
    };
}

// Each row becomes one action owned by the form. The handler is copied into the connection, so the
// rows need to live only for this call. A negative Image means no icon, and an empty Hint falls
// back to the text.
void KLR_AddEditorActions(TfrmIBSEditorForm* form, std::initializer_list<TEditorActionRow> rows, TEditorErrors errors) {
    TImageList* images = KLR_StdImgList();
    for (const TEditorActionRow& row : rows) {
        auto* a = new QAction(row.Text, form);
        a->setObjectName(QLatin1String(row.Name));
        a->setToolTip(row.Hint.isEmpty() ? row.Text : row.Hint);
        if (images && row.Image >= 0) a->setIcon(images->Icon(row.Image));
        if (!row.Shortcut.isEmpty()) a->setShortcut(QKeySequence(row.Shortcut));
        a->setEnabled(row.Enabled);
        form->aDefaultActions()->Add(a);
        form->addAction(a);
        // Hands the new action back through the row's pointer, for callers that enable or place it
        // later.
        if (row.Action) *row.Action = a;
        if (row.Run)
            QObject::connect(a, &QAction::triggered, form, errors == TEditorErrors::Show ? KLR_ShowingErrors(row.Run) : row.Run);
    }
}

// A null entry stands for a separator: {a, nullptr, b} gives a, a separator, b.
void KLR_AddToBar(QToolBar* bar, std::initializer_list<QAction*> actions) {
    for (QAction* a : actions) {
        if (a) bar->addAction(a);
        else bar->addSeparator();
    }
}

QMenu* KLR_AddDropDownButton(QObject* owner, QToolBar* bar, const char* name, const QString& caption,
                             std::initializer_list<QAction*> actions) {
    auto* menu = new QMenu(caption, qobject_cast<QWidget*>(owner));
    menu->setObjectName(QLatin1String(name));
    for (QAction* a : actions) menu->addAction(a);
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
    button->setText(caption);
    button->setMenu(menu);
    // The button has no action of its own, so a plain click has to open the menu.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    return menu;
}

// ---- bars and pages ---------------------------------------------------------------------------

void KLR_AddEditorBars(TfrmIBSEditorForm* form, QToolBar*& buttons, QToolBar*& selection, bool place) {
    QMainWindow* inner = form->InnerWindow();
    buttons = new QToolBar(QStringLiteral("Buttons"), inner);
    buttons->setObjectName(QStringLiteral("tbButtons"));
    selection = new QToolBar(QStringLiteral("Selection"), inner);
    selection->setObjectName(QStringLiteral("tbSelection"));
    // With place false the caller still gets both bars, owned by the inner window, but has to put
    // them somewhere itself.
    if (!place) return;
    inner->addToolBar(Qt::TopToolBarArea, buttons);
    // The break moves the selection bar to a second row below the buttons.
    inner->addToolBarBreak(Qt::TopToolBarArea);
    inner->addToolBar(Qt::TopToolBarArea, selection);
}

void KLR_AddSelectionField(QToolBar* bar, QLabel*& label, const char* labelName, const QString& caption, QComboBox* box,
                           bool itemNames) {
    label = new QLabel(caption, bar);
    label->setObjectName(QLatin1String(labelName));
    // addWidget answers the action that stands for the widget in the bar. Showing or hiding has to
    // go through that action, as the bar's layout follows it and not the widget.
    QAction* labelItem = bar->addWidget(label);
    QAction* boxItem = bar->addWidget(box);
    if (!itemNames) return;
    // For a label named "lblSchema" the action is named "lblSchemaItem", one of the two names
    // KLR_FillSchemaBox searches for.
    labelItem->setObjectName(QLatin1String(labelName) + QStringLiteral("Item"));
    boxItem->setObjectName(box->objectName() + QStringLiteral("Item"));
}

QWidget* KLR_AddEditorPage(QTabWidget* tabs, const char* name, const QString& caption) {
    auto* w = new QWidget(tabs);
    w->setObjectName(QLatin1String(name));
    // The functions that place content later add it through the page's layout(), so a page needs
    // this layout from the start.
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(2, 2, 2, 2);
    tabs->addTab(w, caption);
    return w;
}

QPlainTextEdit* KLR_AddDescriptionPage(QTabWidget* tabs, QWidget*& page) {
    page = KLR_AddEditorPage(tabs, "tsDescription", QStringLiteral("Description"));
    auto* memo = new QPlainTextEdit(page);
    memo->setObjectName(QStringLiteral("memDescription"));
    // The memo starts in the state KLR_ShowDescription gives it for no object: read-only on the
    // button colour.
    memo->setReadOnly(true);
    memo->setBackgroundRole(QPalette::Button);
    page->layout()->addWidget(memo);
    return memo;
}

QScrollArea* KLR_AddOptionsPage(QTabWidget* tabs, QWidget*& page) {
    page = KLR_AddEditorPage(tabs, "tsOptions", QStringLiteral("Options"));
    auto* area = new QScrollArea(page);
    area->setObjectName(QStringLiteral("sbOptions"));
    area->setWidgetResizable(true);
    page->layout()->addWidget(area);
    return area;
}

QStatusBar* KLR_AddStatusPanels(TfrmIBSEditorForm* form, std::initializer_list<int> widths) {
    QMainWindow* inner = form->InnerWindow();
    auto* bar = new QStatusBar(inner);
    bar->setObjectName(QStringLiteral("StatusBar"));
    for (int width : widths) {
        auto* panel = new QLabel(bar);
        panel->setMinimumWidth(width);
        bar->addWidget(panel);
    }
    inner->setStatusBar(bar);
    return bar;
}

// Two ways to deal with a server that has no such page: an empty `missing` answers null, any other
// text is thrown as an exception. A sheet passed in needs a layout; without a sheet the page stays
// a child of the form for the caller to place.
TfrmIBSEditorFrame* KLR_PlaceServerPage(TfrmIBSEditorForm* form, IKLR_Schema* schema, int id, QWidget* sheet,
                                        const QString& missing) {
    QWidget* widget = KLR_GetGUIComponent(form, schema, GUICategory::EditorPages, id);
    auto* page = qobject_cast<TfrmIBSEditorFrame*>(widget);
    if (!page) {
        delete widget;
        if (!missing.isEmpty()) throw Exception(missing);
        return nullptr;
    }
    if (sheet) {
        page->setParent(sheet);
        sheet->layout()->addWidget(page);
    }
    return page;
}

// No sheet is passed on, because the scroll area takes the page over with setWidget. Without a
// page the whole tab is hidden, so no empty options page shows.
TfrmIBSEditorFrame* KLR_PlaceOptionsPage(TfrmIBSEditorForm* form, IKLR_Schema* schema, int id, QTabWidget* tabs,
                                         QWidget* sheet, QScrollArea* area) {
    TfrmIBSEditorFrame* page = KLR_PlaceServerPage(form, schema, id, nullptr);
    if (page) area->setWidget(page);
    else tabs->setTabVisible(tabs->indexOf(sheet), false);
    return page;
}

TfrmDDLFrame* KLR_PlaceDDLFrame(TfrmIBSEditorForm* form, IKLR_Schema* schema, QWidget* sheet) {
    auto* frame = KLR_CreateForm<TfrmDDLFrame>(form, schema);
    frame->setParent(sheet);
    sheet->layout()->addWidget(frame);
    return frame;
}

QToolBar* KLR_DockPageToolbar(TfrmIBSEditorForm* form, TfrmIBSEditorFrame* page) {
    QToolBar* toolbar = page ? page->GetToolbar() : nullptr;
    if (!toolbar) return nullptr;
    QMainWindow* inner = form->InnerWindow();
    // The bar leaves the page and belongs to the inner window from here on. A change of parent
    // also hides a widget in Qt.
    toolbar->setParent(inner);
    toolbar->setObjectName(QStringLiteral("tbAdditionalButtons"));
    toolbar->setMovable(true);
    inner->addToolBar(Qt::TopToolBarArea, toolbar);
    // a page keeps its tool bar hidden until a window docks it
    toolbar->show();
    return toolbar;
}

// For the title "Index" this gives "Index: " followed by the active navigator's session
// identifier, or just "Index: " when no navigator is active.
QString KLR_EditorCaptionPrefix(const QString& title) {
    QString prefix = title + QStringLiteral(": ");
    if (TfrmNavigator* navigator = MainWindowServices().GetActiveNavigator()) prefix += navigator->GetSessionIdentifier();
    return prefix;
}

// A missing schema or missing options count as not supported, so callers need no null check of
// their own.
bool KLR_SchemaSupports(IKLR_Schema* schema, TKLR_Feature feature) {
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsGeneralFeature(feature);
}

void KLR_FillSchemaBox(QToolBar* bar, QComboBox* box, TKLR_InterfaceList* schemaList, IKLR_Schema* schema) {
    const bool multiple = KLR_SchemaSupports(schema, feMultipleSchemas);
    // The label and the box are found by the item names KLR_AddSelectionField gives when itemNames
    // is set. This runs before the return below, so the field is hidden on servers with a single
    // schema too.
    for (QAction* a : bar->actions())
        if (a->objectName() == QLatin1String("lblSchemaItem") || a->objectName() == QLatin1String("cbSchemaItem"))
            a->setVisible(multiple);
    if (!multiple || !schemaList) return;
    QSignalBlocker block(box);
    for (int i = 0; i < schemaList->Count(); ++i) box->addItem(schemaList->Get(i)->GetName(), KLR_EntryData(schemaList->Get(i)));
    // schema cannot be null here, since multiple is true only for a schema with options. A name
    // the list lacks leaves the box without a selection.
    box->setCurrentIndex(box->findText(schema->GetName()));
}

IKLR_Schema* KLR_SchemaOfBox(QComboBox* box, TKLR_InterfaceList* schemaList) {
    if (!schemaList || box->currentIndex() < 0) return nullptr;
    auto* implementor = reinterpret_cast<TObject*>(box->currentData().value<quintptr>());
    const int at = schemaList->IndexOfObject(implementor);
    return at < 0 ? nullptr : Supports<IKLR_Schema>(schemaList->Get(at));
}

QString KLR_EditorSettingText(const QString& name, const QString& fallback) {
    TtvSettings* settings = MainSettings();
    if (!settings) return fallback;
    try {
        const QString value = settings->SettingByName(name).GetAsString();
        // An empty stored value counts as not set, so a setting cannot be used to ask for an empty
        // text.
        return value.isEmpty() ? fallback : value;
    } catch (...) {
        // a setting the store does not know
        return fallback;
    }
}

void KLR_ShowDescription(QPlainTextEdit* memo, IKLR_Describable* describable) {
    // Without the block, loading the text would emit textChanged just as typing does.
    QSignalBlocker block(memo);
    if (describable) {
        memo->setPlainText(describable->GetDescription());
        memo->setBackgroundRole(QPalette::Base);
        memo->setReadOnly(false);
    } else {
        memo->clear();
        memo->setBackgroundRole(QPalette::Button);
        memo->setReadOnly(true);
    }
}

void KLR_RefreshDDLPage(TfrmDDLFrame* frame, IKLR_BaseInterface* object) {
    if (!frame) return;
    // The old text goes first, so with a null object the page ends up empty instead of showing the
    // previous object's DDL.
    frame->ClearDDL();
    frame->SetObject(object ? Supports<IKLR_DDLExtractable>(object) : nullptr);
    if (object) frame->RefreshDDL();
}

// True means the visible tab is one of the pages known here, even if there was nothing to refresh;
// false leaves the tab to the caller.
bool KLR_RefreshEditorPage(const TEditorPageSet& pages, IKLR_BaseInterface* object) {
    QWidget* shown = pages.Tabs ? pages.Tabs->currentWidget() : nullptr;
    // After this test shown is not null, so page members left null in the set cannot match below.
    if (!shown) return false;
    if (shown == pages.DDL) {
        KLR_RefreshDDLPage(pages.DDLFrame, object);
        return true;
    }
    if (shown == pages.Dependencies && pages.DependenciesFrame) {
        if (!object) return true;
        // A reference to the caller's own pointer. The dependencies frame is created the first
        // time its tab is refreshed with an object, and the caller then holds it for later calls.
        TfrmDependencies*& frame = *pages.DependenciesFrame;
        if (!frame) {
            frame = TfrmDependencies::Create(pages.Dependencies, pages.Schema);
            pages.Dependencies->layout()->addWidget(frame);
        }
        frame->SetObject(Supports<IKLR_Dependable>(object));
        frame->RefreshDependencies();
        return true;
    }
    if (shown == pages.Options) {
        if (object && pages.OptionsFrame) pages.OptionsFrame->ObjectToGUI();
        return true;
    }
    return false;
}

// ---- the selection box ------------------------------------------------------------------------

TListBoundBox::TListBoundBox(QComboBox* box, IKLR_ListListener* listener, TKLR_ObjectType objectType, TNames names)
    : m_box(box), m_listener(listener), m_objectType(objectType), m_names(names) {}

void TListBoundBox::Bind(TKLR_InterfaceList* list) {
    m_list = list;
    if (m_list) m_list->RegisterListener(m_listener);
}

void TListBoundBox::Unbind() {
    if (m_list) m_list->UnRegisterListener(m_listener);
}

QString TListBoundBox::NameOf(IKLR_BaseInterface* item) const {
    return m_names == QualifiedNames ? KLR_QualifiedNameOf(item) : KLR_DisplayNameOf(item);
}

// Rebuilds all rows from the list and leaves nothing selected, without a signal. Callers that want
// an entry selected have to do so afterwards.
void TListBoundBox::Fill(bool ownNames) {
    QSignalBlocker block(m_box);
    m_box->clear();
    std::vector<std::pair<QString, IKLR_BaseInterface*>> rows;
    if (m_list)
        for (int i = 0; i < m_list->Count(); ++i) rows.emplace_back(ownNames ? m_list->Get(i)->GetName() : NameOf(m_list->Get(i)), m_list->Get(i));
    // The comparison is by character code, so upper case sorts before lower case. Rows with equal
    // names keep the order of the list.
    if (SortAdded) std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& r : rows) m_box->addItem(r.first, KLR_EntryData(r.second));
    m_box->setCurrentIndex(-1);
}

// The box's editable state doubles as the mode flag: editable while a new object is being named, a
// plain pick list otherwise.
bool TListBoundBox::Naming() const { return m_box->isEditable(); }

// While naming, the text is what the user types and not an entry, so a match by chance must not
// count.
int TListBoundBox::IndexOfName(const QString& name) const { return Naming() ? -1 : m_box->findText(name); }

IKLR_BaseInterface* TListBoundBox::SelectedItem() const {
    const int index = m_box->currentIndex();
    if (index < 0 || !m_list || Naming()) return nullptr;
    auto* object = reinterpret_cast<TObject*>(m_box->itemData(index).value<quintptr>());
    const int at = object ? m_list->IndexOfObject(object) : -1;
    return at < 0 ? nullptr : m_list->Get(at);
}

void TListBoundBox::ThrowNotA(const char* typeName) {
    throw EIntfCastError(QStringLiteral("Object is not a %1").arg(QLatin1String(typeName)));
}

// Changes the selection silently. Code that wants the editor to follow calls Hooks.Change itself.
void TListBoundBox::Select(int index) {
    QSignalBlocker block(m_box);
    m_box->setCurrentIndex(index);
}

void TListBoundBox::StartNaming(IKLR_Schema* schema, const QString& text) {
    QSignalBlocker block(m_box);
    m_box->setCurrentIndex(-1);
    // The validator and the length limit belong to the line edit, which exists only once the box
    // is editable, so both come after this line.
    m_box->setEditable(true);
    m_box->setValidator(KLR_UpperCaseIdentifiers(schema) ? new TUpperValidator(m_box) : nullptr);
    if (IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr)
        if (m_box->lineEdit()) m_box->lineEdit()->setMaxLength(options->GetMaxIdentifierLength(m_objectType));
    m_box->setEditText(text);
}

void TListBoundBox::StopNaming() {
    QSignalBlocker block(m_box);
    // Has to come before setEditable(false), which removes the line edit the validator is set on.
    m_box->setValidator(nullptr);
    m_box->setEditable(false);
}

// Gives the name in the same form as the box's entries, qualified or display, so it can be
// compared with them. Without an edited object it is empty.
QString TListBoundBox::EditedName() const {
    IKLR_SchemaObject* edited = Hooks.Edited ? Hooks.Edited() : nullptr;
    if (!edited) return QString();
    return m_names == QualifiedNames ? edited->GetQualifiedName() : edited->GetDisplayName();
}

// Decides whether the editor may leave a modified object. Example: A is edited at index 0 and the
// user picks B at index 2. If ask answers false, the box goes back to 0 and the move is refused;
// if true, B is looked up again by name and the move goes on.
bool TListBoundBox::ConfirmMove(bool modified, const std::function<bool()>& ask) {
    if (!modified || IndexOfName(EditedName()) == m_box->currentIndex()) return true;
    // Taken before ask, because a save inside it may refill the box and change both the indices
    // and the current text.
    const QString wanted = m_box->currentText();
    if (!ask()) {
        Select(Hooks.Edited && Hooks.Edited() ? IndexOfName(EditedName()) : -1);
        return false;
    }
    // A save of a new object refilled the box: the choice stands by its name
    if (!Naming()) Select(IndexOfName(wanted));
    return true;
}

// Two signals cover the two modes: a changed index counts while picking, a changed text while
// naming. The lambdas keep this object and the quiet flag by pointer, so both must outlive the
// connections. The flag is read at each signal; null means never quiet.
void TListBoundBox::Connect(QObject* context, const bool* quiet) {
    QObject::connect(m_box, &QComboBox::currentIndexChanged, context, [this, quiet] {
        // Change and Release are called without a test, unlike the other hooks, so they have to be
        // set before signals or list events arrive.
        if (!(quiet && *quiet) && !Naming()) Hooks.Change();
    });
    QObject::connect(m_box, &QComboBox::editTextChanged, context, [this, quiet] {
        if (!(quiet && *quiet) && Naming()) Hooks.Change();
    });
}

// True means the event concerned this box, even where nothing changed. A newly created list is
// taken over only if its type fits and no list is bound yet; other events have to come from the
// bound list.
bool TListBoundBox::ListEvent(IKLR_ListEvent* event, QObject* context) {
    TKLR_InterfaceList* sender = event->GetSender();
    IKLR_BaseInterface* item = event->GetItem();
    IKLR_SchemaObject* edited = Hooks.Edited ? Hooks.Edited() : nullptr;
    if (event->GetEventType() == leAfterCreate) {
        if (!sender || sender->ObjectType() != m_objectType || m_list) return false;
        m_list = sender;
        m_list->RegisterListener(m_listener);
        if (FillAfterCreate) Fill();
        return true;
    }
    if (!sender || sender != m_list) return false;
    switch (event->GetEventType()) {
    case leItemAdded: {
        const QString name = NameOf(item);
        {
            // Adding to an empty box and sorting can both move the current index, so the block
            // covers both.
            QSignalBlocker block(m_box);
            m_box->addItem(name, KLR_EntryData(item));
            if (SortAdded) m_box->model()->sort(0);
        }
        // The new entry is selected only while nothing is edited or named, so an object added
        // elsewhere does not push aside the user's work.
        if (!edited && !Naming() && (!Hooks.MaySelectAdded || Hooks.MaySelectAdded())) {
            // Sorting may have moved the entry, so it is searched by name then; unsorted it is the
            // last one.
            Select(SortAdded ? m_box->findText(name) : m_box->count() - 1);
            Hooks.Change();
        }
        return true;
    }
    case leItemRemoved: RemoveEntry(item); return true;
    case leItemModified: QueueReload(event, context); return true;
    case leItemRenamed:
        if (FollowRenames) RenameEntry(event->GetCustomData(), item);
        return true;
    case leBeforeDestroy: {
        // The editor lets go of its object first, while the list still exists. The box is emptied
        // next, then the listener is removed, which still needs m_list. Emptied runs last and
        // finds no list bound.
        Hooks.Release();
        StopNaming();
        {
            QSignalBlocker block(m_box);
            m_box->setCurrentIndex(-1);
            m_box->clear();
        }
        m_list->UnRegisterListener(m_listener);
        m_list = nullptr;
        if (Hooks.Emptied) Hooks.Emptied();
        return true;
    }
    default: return true;
    }
}

// ---- the editors of a table's objects -----------------------------------------------------------

void KLR_FillTableBox(TEditorNameBox* box, TKLR_InterfaceList* tables, bool sorted) {
    // A null list just empties the box. Nothing is selected afterwards, and no signal tells the
    // editor about the refill.
    QSignalBlocker block(box);
    box->clear();
    for (int i = 0; tables && i < tables->Count(); ++i) {
        IKLR_BaseInterface* item = tables->Get(i);
        if (sorted) box->InsertSorted(KLR_DisplayNameOf(item), KLR_EntryData(item));
        else box->addItem(KLR_DisplayNameOf(item), KLR_EntryData(item));
    }
    box->setCurrentIndex(-1);
}

// Null stands for no selection or an entry that has left the list. An object that is in the list
// but is no table is an error and throws.
IKLR_Table* KLR_SelectedTable(QComboBox* box, TKLR_InterfaceList* tables) {
    const int at = box->currentIndex();
    IKLR_BaseInterface* item = at < 0 ? nullptr : KLR_ListedItem(tables, box->itemData(at));
    if (!item) return nullptr;
    auto* table = Supports<IKLR_Table>(item);
    if (!table) throw EIntfCastError(QStringLiteral("Object is not a IKLR_Table"));
    return table;
}

void KLR_EmptyNameBox(TEditorNameBox* box) {
    QSignalBlocker block(box);
    box->SetNaming(false);
    box->clear();
}

// Switches listening on or off for the tables and for one more list, which the member pointer
// fetches from the schema. Switching on needs a schema. The list is kept in the caller's
// `objects`, so that switching off reaches the same list and then clears it.
void KLR_ListenToTableObjects(IKLR_ListListener* listener, bool on, IKLR_Schema* schema, TKLR_InterfaceList* tables,
                              TKLR_InterfaceList*& objects, TKLR_InterfaceList* (IKLR_Schema::*objectList)()) {
    if (on) {
        if (tables) tables->RegisterListener(listener);
        objects = (schema->*objectList)();
        if (objects) objects->RegisterListener(listener);
        return;
    }
    if (tables) tables->UnRegisterListener(listener);
    if (objects) objects->UnRegisterListener(listener);
    objects = nullptr;
    KLR_StopListeningToSchemaLists(schema, listener);
}

// ---- the question and the contract ------------------------------------------------------------

void TListBoundBox::RemoveEntry(IKLR_BaseInterface* item) {
    // The search uses the stored address, not the name, so an entry with the same text is not
    // removed by mistake.
    const int index = m_box->findData(KLR_EntryData(item));
    if (index < 0) return;
    QSignalBlocker block(m_box);
    if (index == m_box->currentIndex() && !Naming()) {
        m_box->removeItem(index);
        // Removing the current entry makes the box move on to a neighbour. The selection is
        // cleared, so the editor does not open an object the user never picked.
        m_box->setCurrentIndex(-1);
        // The hooks may use the box themselves, so its signals work again before they run.
        block.unblock();
        Hooks.Release();
        Hooks.Change();
    } else {
        m_box->removeItem(index);
    }
}

void TListBoundBox::QueueReload(IKLR_ListEvent* event, QObject* context) {
    IKLR_SchemaObject* edited = Hooks.Edited ? Hooks.Edited() : nullptr;
    // A new object has no counterpart on the server, so a change in the list cannot concern it.
    if (!edited || edited->IsNew()) return;
    if (NameOf(event->GetItem()) != EditedName()) return;
    // The replacing item is the edited object itself, so the editor already shows the current
    // state and needs no reload.
    if (KLR_ImplementorOf(event->GetNewItem()) == KLR_ImplementorOf(edited)) return;
    // Outside the list's dispatch, since the question may save
    QPointer<QObject> alive(context);
    // Copied, so the delayed call does not depend on this object still being there.
    std::function<void()> reload = Hooks.Reload;
    QTimer::singleShot(0, context, [alive, reload] {
        if (alive && reload) reload();
    });
}

// Example: the edited object A stands at index 2 and becomes B. The editor releases it, the
// selection is cleared, entry 2 gets the text B, is selected again, and Change loads it anew. For
// any other object just the text changes.
void TListBoundBox::RenameEntry(const QString& oldName, IKLR_BaseInterface* item) {
    IKLR_SchemaObject* edited = Hooks.Edited ? Hooks.Edited() : nullptr;
    const bool reselect = edited && !edited->IsNew() && EditedName() == oldName;
    if (reselect) {
        Hooks.Release();
        Select(-1);
    }
    const int index = Naming() ? -1 : m_box->findText(oldName);
    if (index >= 0) m_box->setItemText(index, NameOf(item));
    if (reselect) {
        Select(index);
        Hooks.Change();
    }
}

// No and Cancel both answer false, so callers cannot tell them apart.
bool KLR_Confirmed(QWidget* parent, const QString& text, const QString& key, TMsgDlgType type) {
    return DSAIdentsMessageDlg(text, type, mbYesNoCancel, 0, key, mrYes, parent) == mrYes;
}

QString TEditorQuestions::TypeText() const {
    // For the kind "Index" the key is "text.objecttype.Index" and the fallback text "index".
    return KLR_EditorText(Form, QStringLiteral("text.objecttype.") + Kind, Kind.toLower());
}

bool TEditorQuestions::CreateNew() const {
    const QString text = KLR_EditorText(Form, QStringLiteral("text.editor.createnew"), QStringLiteral("Create the new %s?"), {TypeText()});
    return KLR_Confirmed(Form, KLR_QuestionWithStatements(text, Statements ? Statements() : QStringList()), Key + QStringLiteral(".createnew"));
}

bool TEditorQuestions::Alter(const QString& name) const {
    const QString text = KLR_EditorText(Form, QStringLiteral("text.editor.alterobject"), QStringLiteral("Alter %s %s?"), {TypeText(), name});
    return KLR_Confirmed(Form, KLR_QuestionWithStatements(text, Statements ? Statements() : QStringList()), Key + QStringLiteral(".alter"));
}

bool TEditorQuestions::CancelNew() const {
    const QString text = KLR_EditorText(Form, QStringLiteral("text.editor.cancelcreation"),
                                        QStringLiteral("Cancel the creation of the new %s?"), {TypeText()});
    return KLR_Confirmed(Form, text, Key + QStringLiteral(".cancelnew"));
}

bool TEditorQuestions::Drop(const QString& name) const {
    const QString text = KLR_EditorText(Form, QStringLiteral("text.editor.dropobject"), QStringLiteral("Drop %s %s?"), {TypeText(), name});
    // Asked as a warning and without the statements, unlike the questions for creating and
    // altering.
    return KLR_Confirmed(Form, text, Key + QStringLiteral(".drop"), mtWarning);
}

// Checks first, then asks, then saves. A new object gets the create question, an unchanged one
// just a message, a changed one the alter question.
void KLR_SaveCommand(const TEditorQuestions& questions, IKLR_SchemaObject* object,
                     std::initializer_list<TfrmIBSEditorFrame*> pages, const std::function<bool()>& save) {
    if (!object) return;
    // The pages get to finish their input before the object is checked and asked for IsNew and
    // IsChanged. Null pages are skipped, so optional pages can be passed as they are.
    for (TfrmIBSEditorFrame* page : pages)
        if (page) page->BeforeSave();
    if (TfrmMessage::Execute(object) != mrOk) return;
    if (object->IsNew()) {
        if (questions.CreateNew()) save();
    } else if (!object->IsChanged()) {
        Prompter().ShowMessage(QStringLiteral("No modifications made."), questions.Form);
    } else if (questions.Alter(object->GetName())) {
        save();
    }
}

void KLR_SelectEntry(QComboBox* box, int index) {
    QSignalBlocker block(box);
    box->setCurrentIndex(index);
}

// Null means stay where you are: nothing is picked, the user declined, or the picked schema is the
// current one. The question comes up only if own is given and the pick differs from it. With own
// at index 0 and a pick at 2, a refusal sets the box back to 0.
IKLR_Schema* KLR_PickedSchema(QComboBox* box, TKLR_InterfaceList* schemaList, IKLR_Schema* current, IKLR_Schema* own,
                              const QString& key, const std::function<bool(const QString& key, const QString& text)>& ask) {
    if (!schemaList || box->currentIndex() < 0) return nullptr;
    if (own && box->findText(own->GetName()) != box->currentIndex() &&
        !ask(key, QStringLiteral("Modifications have not been saved - save before selecting a different schema?"))) {
        QSignalBlocker block(box);
        box->setCurrentIndex(box->findText(own->GetName()));
        return nullptr;
    }
    IKLR_Schema* schema = KLR_SchemaOfBox(box, schemaList);
    return schema == current ? nullptr : schema;
}

// True means the caller may go on: after Yes and a successful save, or after No, which saves
// nothing. Cancel, a failed check and a failed save answer false.
bool KLR_AskPendingSave(TfrmIBSEditorForm* form, const QString& key, const QString& text, IKLR_BaseInterface* object,
                        const std::function<void()>& beforeSave, const std::function<bool()>& save) {
    switch (DSAIdentsMessageDlg(text, mtConfirmation, mbYesNoCancel, 0, key, mrYes, form)) {
    case mrYes:
        if (beforeSave) beforeSave();
        if (TfrmMessage::Execute(object) != mrOk) return false;
        return save();
    case mrNo: return true;
    default: return false;
    }
}

QString KLR_EditorWindowText(TfrmIBSEditorForm* form, IKLR_BaseInterface* object) {
    // The qualified call runs the base class's version even if the form overrides it, so such an
    // override can use this function without calling itself.
    if (!object) return form->TfrmIBSEditorForm::OpenWindowText();
    return KLR_ObjectWindowText(object->GetName());
}

void KLR_PrintListedObject(IKLR_Schema* schema, TKLR_InterfaceList* list, IKLR_SchemaObject* object) {
    if (!object || !list || !TfrmObjectEditorBase::ReportSlot()) return;
    // What gets printed is the entry found in the list under the same search name, not the object
    // passed in. An object the list does not hold yet prints nothing.
    IKLR_BaseInterface* listed = list->BySearchName(object->GetSearchName(), false);
    if (!listed) return;
    // The first call fetches the slot, the second runs it to get the report. An empty slot has
    // already led to the return above.
    if (TKLR_Report* report = TfrmObjectEditorBase::ReportSlot()()) PRINT_Object(report, schema, listed);
}

void KLR_AddEditorWindow(TfrmIBSEditorForm* editor) {
    if (editor) MainWindowServices().AddMDIChild(editor);
}

void KLR_FreeObjectOf(IKLR_BaseInterface* object) {
    // Frees the object behind the interface, so the caller's pointer must not be used after this.
    if (object) FreeObject(object->GetImplementor());
}

TEditorWaitWindow::TEditorWaitWindow() { TfrmWaitAMoment::ShowForm(); }

// With steps above 0 the window is given the number of steps, otherwise just the caption and the
// text.
TEditorWaitWindow::TEditorWaitWindow(const QString& caption, const QString& text, int steps) {
    if (steps > 0) TfrmWaitAMoment::ShowForm(caption, text, true, steps);
    else TfrmWaitAMoment::ShowForm(caption, text);
}

// Hiding in the destructor closes the window on every way out of the scope, including an exception
// thrown during the work.
TEditorWaitWindow::~TEditorWaitWindow() { TfrmWaitAMoment::HideForm(); }
