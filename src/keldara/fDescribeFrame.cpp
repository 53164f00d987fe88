/*
 * Shows the columns or parameters of one database object, picked through three combos: session,
 * object type, object. Control runs down that chain: SessionChanged fills the types,
 * ObjectTypeChanged the objects, and ShowObject builds the rows, on which RowChanged and
 * SaveDescription work. m_filling mutes the widgets' signals while code changes them. m_sessions
 * runs parallel to cbSession, row for row, and m_objects holds the objects offered in cbObject.
 * The pane listens to the schemas and object lists it shows, and drops what it took from them when
 * an event says they go.
 */
#include "fDescribeFrame.h"

#include <algorithm>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QDrag>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "uShowSQLEditor.h"
#include "uMainWindowServices.h"
#include "uShellServices.h"
#include "fNavigator.h"
#include "tvSettings.h"
#include "uEditorDropTexts.h"
#include "uGeneralGUI.h"
#include "uImageConst.h"
#include "uKLR_Connection.h"
#include "uKLR_DBObjects.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uModuleManager.h"
#include "uShowObjectEditor.h"

namespace {

QPointer<TfrmDescribeFrame> g_describe;

// A row keeps the address of its object as an IKLR_BaseInterface pointer, while the entries of
// cbObject keep the implementor's address. RowObject casts straight back, so both sides must use
// the same pointer type.
constexpr int kRowObjectRole = Qt::UserRole + 1;

QIcon DescribeFrameMainIcon(int index) { return ShellServices().Images && index >= 0 ? ShellServices().Images->Icon(index) : QIcon(); }

bool DescribeFrameSettingOn(const char* name, bool fallback) {
    if (!ShellServices().Settings) return fallback;
    try {
        return ShellServices().Settings->SettingByName(QLatin1String(name)).GetAsBoolean();
    } catch (const std::exception&) {
        return fallback;
    }
}

// One object can be reached through several interface pointers with different addresses, so
// comparing those could miss a match. The implementor is the address they share. Null gives null,
// and so does an object that is no IKLR_BaseInterface.
TObject* Identity(IInterface* object) {
    auto* base = dynamic_cast<IKLR_BaseInterface*>(object);
    return base ? base->GetImplementor() : nullptr;
}

// The rows: the editors' drag source -125 carrying the selected captions
class TDescribeList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<QStringList()> Captions;
    std::function<std::vector<IKLR_BaseInterface*>()> Objects;

protected:
    // Without a selected row no drag starts. The drag takes over the payload through setMimeData,
    // and only copying is offered, whatever actions the view supports.
    void startDrag(Qt::DropActions) override {
        const QStringList captions = Captions ? Captions() : QStringList();
        if (captions.isEmpty()) return;
        auto* payload = new TEditorDragMimeData;
        payload->SourceTag = KLR_DRAGSOURCE_OBJECTLIST;
        payload->Captions = captions;
        if (Objects) payload->Objects = Objects();
        auto* drag = new QDrag(this);
        drag->setMimeData(payload);
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    }
};

}  // namespace

// The signals are connected before FillSessions runs, so it is m_filling that keeps this first
// fill from starting SessionChanged. Types and objects come later, through FillObjectTypes.
TfrmDescribeFrame::TfrmDescribeFrame(QWidget* owner) : TDockableFrame(owner) {
    setObjectName(QStringLiteral("frmDescribeFrame"));
    setProperty("HelpContext", 6010);
    // DescribeFrame relies on this line: it makes the pane and then returns g_describe, not the
    // result of KLR_CreateForm.
    g_describe = this;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* form = new QFormLayout;
    cbSession = new QComboBox(this);
    cbSession->setObjectName(QStringLiteral("cbSession"));
    cbSession->setMinimumWidth(85);
    cbObjectType = new QComboBox(this);
    cbObjectType->setObjectName(QStringLiteral("cbObjectType"));
    cbObjectType->setMaxVisibleItems(16);
    cbObject = new QComboBox(this);
    cbObject->setObjectName(QStringLiteral("cbObject"));
    cbObject->setMaxVisibleItems(20);
    // The combos take the pane's width, whatever their texts' lengths; the object list opens
    // wider (at least 400 pixels)
    for (QComboBox* combo : {cbSession, cbObjectType, cbObject}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(6);
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    cbObject->view()->setMinimumWidth(400);
    form->addRow(tr("Session"), cbSession);
    form->addRow(tr("Object type"), cbObjectType);
    form->addRow(tr("Object"), cbObject);
    layout->addLayout(form);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->hide();
    layout->addWidget(lblMessage);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* list = new TDescribeList(splitter);
    list->Captions = [this] { return SelectedCaptions(); };
    list->Objects = [this] { return SelectedObjects(); };
    lvColumns = list;
    lvColumns->setObjectName(QStringLiteral("lvColumns"));
    lvColumns->setColumnCount(4);
    lvColumns->setHeaderLabels({tr("Name"), tr("Type"), tr("NULL"), tr("Default")});
    lvColumns->setRootIsDecorated(false);
    lvColumns->header()->setStretchLastSection(true);
    lvColumns->setColumnWidth(0, 110);
    lvColumns->setColumnWidth(1, 90);
    lvColumns->setColumnWidth(2, 40);
    lvColumns->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvColumns->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvColumns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvColumns->setDragEnabled(true);
    lvColumns->setDragDropMode(QAbstractItemView::DragOnly);
    lvColumns->setContextMenuPolicy(Qt::CustomContextMenu);
    pnlDescription = new QWidget(splitter);
    pnlDescription->setObjectName(QStringLiteral("pnlDescription"));
    auto* desc = new QVBoxLayout(pnlDescription);
    desc->setContentsMargins(0, 0, 0, 0);
    desc->addWidget(new QLabel(tr(" Column Description"), pnlDescription));
    memDescription = new QPlainTextEdit(pnlDescription);
    memDescription->setObjectName(QStringLiteral("memDescription"));
    desc->addWidget(memDescription, 1);
    btnSaveDescription = new QPushButton(tr("Save"), pnlDescription);
    btnSaveDescription->setObjectName(QStringLiteral("btnSaveDescription"));
    desc->addWidget(btnSaveDescription, 0, Qt::AlignRight);
    pnlDescription->hide();
    splitter->addWidget(lvColumns);
    splitter->addWidget(pnlDescription);
    splitter->setStretchFactor(0, 3);
    layout->addWidget(splitter, 1);

    pmDescribe = new QMenu(this);
    pmDescribe->setObjectName(QStringLiteral("pmDescribe"));
    miEditCurrent = pmDescribe->addAction(tr("Edit Current"));
    miEditCurrent->setObjectName(QStringLiteral("miEditCurrent"));
    miQuickBrowse = pmDescribe->addAction(tr("Quick Browse Data..."));
    miQuickBrowse->setObjectName(QStringLiteral("miQuickBrowse"));
    pmDescribe->addSeparator();
    miSortAlphabetically = pmDescribe->addAction(tr("Sort Alphabetically"));
    miSortAlphabetically->setObjectName(QStringLiteral("miSortAlphabetically"));
    miSortAlphabetically->setCheckable(true);

    connect(miEditCurrent, &QAction::triggered, this, &TfrmDescribeFrame::EditCurrent);
    connect(miQuickBrowse, &QAction::triggered, this, &TfrmDescribeFrame::QuickBrowse);
    connect(miSortAlphabetically, &QAction::triggered, this, [this](bool on) { SetSorted(on); });
    connect(pmDescribe, &QMenu::aboutToShow, this, &TfrmDescribeFrame::UpdatePopup);
    // The view is a scroll area, which reports the position in its viewport's coordinates. Mapping
    // from the view itself would open the menu too high by the height of the header.
    connect(lvColumns, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmDescribe->popup(lvColumns->viewport()->mapToGlobal(p)); });
    // The combos also send these signals when code fills them or moves their index, so the
    // handlers check m_filling. Code that moves an index without setting the flag starts the whole
    // chain below that combo, as LookupObject does.
    connect(cbSession, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) SessionChanged();
    });
    connect(cbObjectType, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) ObjectTypeChanged();
    });
    connect(cbObject, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) ShowObject();
    });
    connect(lvColumns, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_filling) RowChanged();
    });
    connect(btnSaveDescription, &QPushButton::clicked, this, &TfrmDescribeFrame::SaveDescription);

    m_sorted = DescribeFrameSettingOn("DescribeSorted", true);
    miSortAlphabetically->setChecked(m_sorted);
    FillSessions();
}

// The schemas and lists hold this pane as a listener, so it has to leave them here, or their next
// event would call a destroyed object. g_describe is cleared only when it still means this pane.
TfrmDescribeFrame::~TfrmDescribeFrame() {
    if (g_describe == this) g_describe = nullptr;
    StopListeningToLists();
    StopListeningToSchemas();
    m_objects.clear();
}

TfrmDescribeFrame* TfrmDescribeFrame::DescribeFrame() {
    if (!g_describe) KLR_CreateForm<TfrmDescribeFrame>(KLR_MainWindow());
    return g_describe;
}

TfrmDescribeFrame* TfrmDescribeFrame::Existing() { return g_describe; }

// ---- listening ---------------------------------------------------------------------------------

void TfrmDescribeFrame::ListenToSchemas(const std::vector<IKLR_Schema*>& schemas) {
    for (IKLR_Schema* schema : schemas) {
        if (!schema || std::find(m_schemas.begin(), m_schemas.end(), schema) != m_schemas.end()) continue;
        schema->RegisterObjectListener(this);
        m_schemas.push_back(schema);
    }
}

void TfrmDescribeFrame::StopListeningToSchemas() {
    // The vector is taken out first, so an event arriving during the loop finds nothing left to
    // drop and cannot change the vector being walked.
    const std::vector<IKLR_Schema*> schemas = std::move(m_schemas);
    m_schemas.clear();
    for (IKLR_Schema* schema : schemas) {
        schema->UnregisterObjectListener(this);
        // A schema keeps the listeners of a list it clears for the list made in its place
        KLR_StopListeningToSchemaLists(schema, this);
    }
}

void TfrmDescribeFrame::ListenToList(TKLR_InterfaceList* list) {
    if (!list || std::find(m_lists.begin(), m_lists.end(), list) != m_lists.end()) return;
    list->RegisterListener(this);
    m_lists.push_back(list);
}

void TfrmDescribeFrame::StopListeningToLists() {
    const std::vector<TKLR_InterfaceList*> lists = std::move(m_lists);
    m_lists.clear();
    for (TKLR_InterfaceList* list : lists) list->UnRegisterListener(this);
}

// m_filling is a plain flag, not a counter, and this method leaves it false. A caller that goes on
// to fill widgets must therefore call ClearObjects first and set the flag afterwards, as
// FillObjects and DropSchema do.
void TfrmDescribeFrame::ClearObjects() {
    m_filling = true;
    lvColumns->clear();
    cbObject->clear();
    m_filling = false;
    m_objects.clear();
    m_shown = nullptr;
    pnlDescription->hide();
}

// Runs while the list is still there but about to go. The list is only struck from m_lists, with
// no unregistering, so that StopListeningToLists does not call it once it is gone. Objects of
// other lists stay, which matters when several schemas are shown at once.
void TfrmDescribeFrame::DropList(TKLR_InterfaceList* list) {
    m_lists.erase(std::remove(m_lists.begin(), m_lists.end(), list), m_lists.end());
    bool shownGone = false;
    m_filling = true;
    for (int i = int(m_objects.size()) - 1; i >= 0; --i) {
        if (m_objects[size_t(i)].From != list) continue;
        if (m_objects[size_t(i)].Object == m_shown) shownGone = true;
        const int entry = EntryIndexOf(m_objects[size_t(i)].Object);
        if (entry >= 0) cbObject->removeItem(entry);
        m_objects.erase(m_objects.begin() + i);
    }
    // When the shown object came from this list, its rows hold addresses that are about to go
    // stale, so they are cleared. The index goes to -1, since removeItem may already have moved
    // the combo to a neighbour.
    if (shownGone) {
        lvColumns->clear();
        m_shown = nullptr;
        cbObject->setCurrentIndex(-1);
        pnlDescription->hide();
    }
    m_filling = false;
}

// Empties the pane when a schema it listens to goes. The sender is matched by implementor; one
// that is not in m_schemas, such as that of a second event for the same schema, changes nothing.
void TfrmDescribeFrame::DropSchema(IKLR_BaseInterface* sender) {
    TObject* gone = Identity(sender);
    IKLR_Schema* schema = nullptr;
    for (IKLR_Schema* s : m_schemas)
        if (s->GetImplementor() == gone) schema = s;
    if (!schema) return;
    // Everything shown may point into the schema's lists
    m_schemas.erase(std::remove(m_schemas.begin(), m_schemas.end(), schema), m_schemas.end());
    schema->UnregisterObjectListener(this);
    KLR_StopListeningToSchemaLists(schema, this);
    StopListeningToLists();
    StopListeningToSchemas();
    ClearObjects();
    // The entries of the schema's session (and the schema's own) go
    m_filling = true;
    // cbSession and m_sessions lose the same index together, so they stay parallel, and going
    // downwards keeps the indexes still to come valid. With rows for session S and its schemas A
    // and B, losing A removes all three while S still lists A, because B's row belongs to the same
    // session.
    for (int i = int(m_sessions.size()) - 1; i >= 0; --i) {
        TSessionEntry& e = m_sessions[size_t(i)];
        bool holds = e.Schema == schema;
        if (!holds && e.Session && e.Session->GetSchemas()) holds = e.Session->GetSchemas()->IIndexOf(schema) >= 0;
        if (!holds && e.Session && e.Session->GetDefaultSchema() == schema) holds = true;
        if (!holds && e.Navigator) {
            TKLR_InterfaceList* list = e.Navigator->GetSchemaList();
            holds = e.Navigator->GetDefaultSchema() == schema || (list && list->IIndexOf(schema) >= 0);
        }
        if (holds) {
            cbSession->removeItem(i);
            m_sessions.erase(m_sessions.begin() + i);
        }
    }
    cbSession->setCurrentIndex(-1);
    cbObjectType->clear();
    m_filling = false;
}

void TfrmDescribeFrame::ObjectEvent(IKLR_ObjectEvent* event) {
    const TKLR_ObjectEventType type = event->GetEventType();
    if (type != oeDelete && type != oeBeforeDestroy) return;
    DropSchema(event->GetSender());
}

int TfrmDescribeFrame::EntryIndexOf(IKLR_BaseInterface* object) const {
    TObject* id = Identity(object);
    for (int i = 0; i < cbObject->count(); ++i)
        if (reinterpret_cast<TObject*>(cbObject->itemData(i).value<quintptr>()) == id) return i;
    return -1;
}

void TfrmDescribeFrame::ListEvent(IKLR_ListEvent* event) {
    TKLR_InterfaceList* sender = event->GetSender();
    switch (event->GetEventType()) {
    case leBeforeDestroy:
        DropList(sender);
        return;
    case leAfterCreate:
        // A list made in place of one that went: the objects shown come from it now
        // The new list is still being filled: it is read once that is done
        if (sender && sender->ObjectType() == SelectedType()) {
            ListenToList(sender);
            // The call waits in the event loop until the code filling the list has returned, and
            // with the pane as context it is dropped if the pane goes first. FillObjects leaves
            // the index at -1, so setting 0 is a change and starts ShowObject.
            QTimer::singleShot(0, this, [this] {
                FillObjects();
                if (cbObject->count() > 0) cbObject->setCurrentIndex(0);
            });
        }
        return;
    case leItemAdded: {
        IKLR_BaseInterface* item = event->GetItem();
        auto* so = dynamic_cast<IKLR_SchemaObject*>(item);
        if (!so) return;
        const std::vector<IKLR_Schema*> schemas = SelectedSchemas();
        if (std::find(schemas.begin(), schemas.end(), so->GetSchema()) == schemas.end()) return;
        // An entry with the same text counts as already offered, so an addition reported twice
        // yields one entry.
        if (cbObject->findText(EntryText(item)) >= 0) return;
        m_objects.push_back({item, sender});
        m_filling = true;
        cbObject->addItem(DescribeFrameMainIcon(KLR_GetObjectImage(item, so->GetSchema())), EntryText(item),
                          QVariant::fromValue(reinterpret_cast<quintptr>(item->GetImplementor())));
        m_filling = false;
        return;
    }
    case leItemRemoved: {
        IKLR_BaseInterface* item = event->GetItem();
        TObject* id = Identity(item);
        const int entry = EntryIndexOf(item);
        m_filling = true;
        if (entry >= 0) {
            // Set to -1 first, since removeItem would make a neighbour current and the ShowObject
            // below would then show that one unasked.
            if (cbObject->currentIndex() == entry) cbObject->setCurrentIndex(-1);
            cbObject->removeItem(entry);
        }
        m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                       [id](const TObjectEntry& e) { return e.Object->GetImplementor() == id; }),
                        m_objects.end());
        // m_shown has to be null before ShowObject runs, since that starts by asking the shown
        // object for its name.
        if (m_shown && m_shown->GetImplementor() == id) {
            m_shown = nullptr;
            lvColumns->clear();
        }
        m_filling = false;
        ShowObject();
        return;
    }
    case leItemModified:
        ShowObject();
        return;
    case leItemRenamed: {
        IKLR_BaseInterface* item = event->GetItem();
        const int entry = EntryIndexOf(item);
        if (entry >= 0) cbObject->setItemText(entry, EntryText(item));
        ShowObject();
        return;
    }
    default:
        return;
    }
}

// ---- sessions, types, objects --------------------------------------------------------------

const TfrmDescribeFrame::TSessionEntry* TfrmDescribeFrame::SelectedEntry() const {
    const int i = cbSession->currentIndex();
    // An entry whose Navigator is null counts as no selection, so callers may use e->Navigator
    // once they have checked the result. The result points into m_sessions and is void after
    // FillSessions or DropSchema.
    if (i < 0 || i >= int(m_sessions.size())) return nullptr;
    const TSessionEntry& e = m_sessions[size_t(i)];
    return e.Navigator ? &e : nullptr;
}

std::vector<IKLR_Schema*> TfrmDescribeFrame::SelectedSchemas() const {
    std::vector<IKLR_Schema*> schemas;
    const TSessionEntry* e = SelectedEntry();
    if (!e) return schemas;
    // Three cases in order: the entry of one schema yields just that schema; a session entry
    // yields the schemas of its list; if the list gives none, the navigator's default schema is
    // taken. Callers that need only options or type names use the first.
    if (e->Schema) {
        schemas.push_back(e->Schema);
        return schemas;
    }
    if (TKLR_InterfaceList* list = e->Navigator->GetSchemaList())
        for (int i = 0; i < list->Count(); ++i)
            if (auto* s = dynamic_cast<IKLR_Schema*>(list->Get(i))) schemas.push_back(s);
    if (schemas.empty())
        if (IKLR_Schema* s = e->Navigator->GetDefaultSchema()) schemas.push_back(s);
    return schemas;
}

bool TfrmDescribeFrame::MultiSchemaSessionEntry() const {
    const TSessionEntry* e = SelectedEntry();
    if (!e || e->Schema) return false;
    const std::vector<IKLR_Schema*> schemas = SelectedSchemas();
    IKLR_SchemaOptions* options = schemas.empty() ? nullptr : schemas.front()->GetSchemaOptions();
    return options && options->SupportsGeneralFeature(feMultipleSchemas);
}

QString TfrmDescribeFrame::EntryText(IKLR_BaseInterface* object) const {
    auto* so = dynamic_cast<IKLR_SchemaObject*>(object);
    if (!so) return object->GetName();
    // A session entry over several schemas may offer two tables of the same name, which the
    // qualified name tells apart. Code that compares entry texts has to get them from here.
    return MultiSchemaSessionEntry() ? so->GetQualifiedName() : so->GetDisplayName();
}

TKLR_ObjectType TfrmDescribeFrame::SelectedType() const {
    const int i = cbObjectType->currentIndex();
    return i < 0 ? otUnknown : TKLR_ObjectType(cbObjectType->itemData(i).toInt());
}

void TfrmDescribeFrame::FillSessions() {
    const int remembered = cbSession->currentIndex();
    m_filling = true;
    cbSession->clear();
    m_sessions.clear();
    if (KLR_MainWindow()) {
        for (TfrmNavigator* navigator : MainWindowServices().SessionNavigators()) {
            IKLR_DatabaseSession* session = navigator->GetDatabaseSession();
            TSessionEntry entry{navigator, session, nullptr};
            QString caption = session ? session->GetName() : QString();
            if (caption.isEmpty()) caption = navigator->GetSessionIdentifier();
            int image = -1;
            if (TKLR_Connection* c = navigator->GetConnection()) {
                try {
                    image = GetServertypeImage(KLR_ConnectionTypeToSchemaType(c->GetConnectionType()));
                } catch (const std::exception&) {
                }
            }
            // Each push_back is paired with an addItem, since SelectedEntry uses the combo's index
            // for the vector.
            m_sessions.push_back(entry);
            cbSession->addItem(DescribeFrameMainIcon(image), caption);
            TKLR_InterfaceList* schemas = navigator->GetSchemaList();
            // Only a session with more than one schema gets rows for them: three schemas give four
            // rows, one schema gives one.
            if (schemas && schemas->Count() > 1) {
                for (int i = 0; i < schemas->Count(); ++i) {
                    auto* schema = dynamic_cast<IKLR_Schema*>(schemas->Get(i));
                    if (!schema) continue;
                    m_sessions.push_back(TSessionEntry{navigator, session, schema});
                    cbSession->addItem(DescribeFrameMainIcon(KLR_GetObjectImage(otDatabaseSchema)), QStringLiteral("    ") + schema->GetName());
                }
            }
        }
    }
    m_filling = false;
    // The choice comes back by position: with index 2 remembered and at least 3 entries now, entry
    // 2 is current again. It is set muted, so types and objects are not filled again; without such
    // an entry the rows and objects are cleared.
    if (remembered >= 0 && remembered < cbSession->count()) {
        m_filling = true;
        cbSession->setCurrentIndex(remembered);
        m_filling = false;
        if (const TSessionEntry* e = SelectedEntry()) MainWindowServices().SetActiveConnection(e->Navigator->GetConnection(), e->Schema);
    } else {
        StopListeningToLists();
        ClearObjects();
    }
}

void TfrmDescribeFrame::SessionChanged() {
    const TSessionEntry* e = SelectedEntry();
    if (!e) {
        StopListeningToLists();
        ClearObjects();
        return;
    }
    // The old schemas and lists are left before the new ones are read, so that events of the
    // former session cannot add entries to the new one.
    StopListeningToSchemas();
    StopListeningToLists();
    if (KLR_MainWindow()) MainWindowServices().SetActiveConnection(e->Navigator->GetConnection(), e->Schema);
    const std::vector<IKLR_Schema*> schemas = SelectedSchemas();
    IKLR_SchemaOptions* options = schemas.empty() ? nullptr : schemas.front()->GetSchemaOptions();
    if (!options || !options->SupportsGeneralFeature(feObjectDescriptions)) pnlDescription->hide();
    ListenToSchemas(schemas);
    FillObjectTypes();
    QString hint = cbSession->currentText().trimmed();
    if (e->Schema) hint = (e->Session ? e->Session->GetName() : e->Navigator->GetSessionIdentifier()) + QStringLiteral(", ") + e->Schema->GetName();
    cbSession->setToolTip(hint);
}

void TfrmDescribeFrame::FillObjectTypes() {
    m_filling = true;
    cbObject->clear();
    cbObjectType->clear();
    lvColumns->clear();
    m_filling = false;
    if (!KLR_MainWindow() || !MainWindowServices().GetActiveNavigator()) return;
    TScreenWaitScope wait;
    // Reached when no session is chosen yet: the entries are made if there are none, and the first
    // one is taken muted, because the code below does the filling itself.
    if (cbSession->currentIndex() < 0 && cbSession->count() == 0) FillSessions();
    if (cbSession->currentIndex() < 0 && cbSession->count() > 0) {
        m_filling = true;
        cbSession->setCurrentIndex(0);
        m_filling = false;
    }
    const std::vector<IKLR_Schema*> schemas = SelectedSchemas();
    if (schemas.empty()) return;
    IKLR_Schema* schema = schemas.front();
    IKLR_SchemaOptions* options = schema->GetSchemaOptions();
    m_filling = true;
    // Tables are offered without asking the options, the other kinds only where SupportsObjectType
    // agrees. Texts and options come from the first schema and stand for the others of the
    // session. The item data carries the type, which SelectedType reads back.
    cbObjectType->addItem(DescribeFrameMainIcon(KLR_GetObjectImage(otTable)), schema->ObjectTypeToString(otTable, true), int(otTable));
    for (TKLR_ObjectType type : {otView, otStoredProcedure, otStoredFunction})
        if (options && options->SupportsObjectType(type))
            cbObjectType->addItem(DescribeFrameMainIcon(KLR_GetObjectImage(type)), schema->ObjectTypeToString(type, true), int(type));
    cbObjectType->setCurrentIndex(0);
    m_filling = false;
    // SessionChanged has registered already, but the pane's creator slot calls this method
    // directly, and then this is where listening begins.
    ListenToSchemas(schemas);
    ObjectTypeChanged();
}

void TfrmDescribeFrame::ObjectTypeChanged() {
    if (cbObjectType->currentIndex() < 0) return;
    TScreenWaitScope wait;
    // The old lists are left before FillObjects and the new ones joined after it, which keeps
    // their events from adding entries while the fill runs.
    StopListeningToLists();
    FillObjects();
    for (IKLR_Schema* schema : SelectedSchemas()) ListenToList(schema->GetObjectList(SelectedType()));
    // FillObjects ends at index -1, so moving to 0 sends the signal that runs ShowObject. An empty
    // list sends none, and ShowObject is called directly to clear the rows.
    if (cbObject->count() > 0) cbObject->setCurrentIndex(0);
    else ShowObject();
}

void TfrmDescribeFrame::FillObjects() {
    ClearObjects();
    const TKLR_ObjectType type = SelectedType();
    if (type == otUnknown) return;
    m_filling = true;
    for (IKLR_Schema* schema : SelectedSchemas()) {
        TKLR_InterfaceList* list = schema->GetObjectList(type);
        if (!list) continue;
        for (int i = 0; i < list->Count(); ++i) {
            IKLR_BaseInterface* object = list->Get(i);
            m_objects.push_back({object, list});
            cbObject->addItem(DescribeFrameMainIcon(KLR_GetObjectImage(object, schema)), EntryText(object),
                              QVariant::fromValue(reinterpret_cast<quintptr>(object->GetImplementor())));
        }
    }
    // QComboBox makes the first item added to an empty box current by itself; -1 undoes that, so
    // that a later choice of 0 counts as a change.
    cbObject->setCurrentIndex(-1);
    m_filling = false;
}

void TfrmDescribeFrame::ShowObject() {
    // Remembered so that a refresh keeps the focused row
    if (m_shown)
        if (auto* so = dynamic_cast<IKLR_SchemaObject*>(m_shown)) m_rememberedObject = so->GetQualifiedName();
    if (QTreeWidgetItem* current = lvColumns->currentItem()) m_rememberedRow = current->text(0);
    m_filling = true;
    lvColumns->setUpdatesEnabled(false);
    lvColumns->clearSelection();
    lvColumns->clear();
    lblMessage->hide();
    m_shown = nullptr;
    // Ends the muted state on each way out, including the early returns and an exception from
    // reading the object. Without it the pane would stay frozen, with its handlers switched off.
    struct TEnd {
        TfrmDescribeFrame* f;
        ~TEnd() {
            f->lvColumns->setUpdatesEnabled(true);
            f->m_filling = false;
        }
    } end{this};
    if (!KLR_MainWindow() || !MainWindowServices().GetActiveNavigator()) {
        StopListeningToLists();
        m_objects.clear();
        cbObject->clear();
        cbSession->clear();
        m_sessions.clear();
        lblMessage->setText(tr("No active connection."));
        lblMessage->show();
        return;
    }
    const int index = cbObject->currentIndex();
    if (index < 0) return;
    // The object is looked up in m_objects and not cast from the stored address, since that is the
    // address of a TObject and the rows need the interface.
    TObject* id = reinterpret_cast<TObject*>(cbObject->itemData(index).value<quintptr>());
    for (const TObjectEntry& e : m_objects)
        if (e.Object->GetImplementor() == id) m_shown = e.Object;
    if (!m_shown) return;
    TScreenWaitScope wait;
    auto* so = dynamic_cast<IKLR_SchemaObject*>(m_shown);
    IKLR_Schema* schema = so ? so->GetSchema() : nullptr;
    auto row = [&](IKLR_BaseInterface* object, const QString& type, const QString& null, const QString& def) {
        auto* item = new QTreeWidgetItem(QStringList{object->GetName(), type, null, def});
        // The parameter type has already converted a column or parameter to IKLR_BaseInterface, so
        // the stored address is the one RowObject expects. The address before that conversion
        // could differ.
        item->setData(0, kRowObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
        item->setIcon(0, DescribeFrameMainIcon(KLR_GetObjectImage(object, schema)));
        lvColumns->addTopLevelItem(item);
    };
    // The NULL column says whether nulls are allowed, so a NOT NULL column gets "N". Parameters
    // get "/" there. A procedure lists its inputs, then its outputs; a function lists its inputs,
    // then its result.
    if (auto* relation = dynamic_cast<IKLR_Relation*>(m_shown)) {
        if (TKLR_InterfaceList* columns = relation->GetColumns())
            for (int i = 0; i < columns->Count(); ++i)
                if (auto* c = dynamic_cast<IKLR_Column*>(columns->Get(i)))
                    row(c, c->GetDatatypeStringFull(), c->GetNotNULL() ? QStringLiteral("N") : QStringLiteral("Y"), c->GetDefault());
    } else if (auto* procedure = dynamic_cast<IKLR_StoredProcedure*>(m_shown)) {
        for (int i = 0; i < procedure->GetInputCount(); ++i)
            if (IKLR_RoutineParameter* p = procedure->GetInputParameter(i))
                row(p, p->GetDatatypeStringFull(), QStringLiteral("/"), p->GetParamDefault());
        for (int i = 0; i < procedure->GetOutputCount(); ++i)
            if (IKLR_RoutineParameter* p = procedure->GetOutputParameter(i))
                row(p, p->GetDatatypeStringFull(), QStringLiteral("/"), p->GetParamDefault());
    } else if (auto* function = dynamic_cast<IKLR_StoredFunction*>(m_shown)) {
        for (int i = 0; i < function->GetInputCount(); ++i)
            if (IKLR_RoutineParameter* p = function->GetInputParameter(i))
                row(p, p->GetDatatypeStringFull(), QStringLiteral("/"), p->GetParamDefault());
        if (IKLR_RoutineParameter* result = function->GetResult())
            row(result, result->GetDatatypeStringFull(), QStringLiteral("/"), result->GetParamDefault());
    }
    lvColumns->setSortingEnabled(m_sorted);
    // Enabling sorting alone would follow the column last clicked in the header; this puts the
    // rows back in order by name.
    if (m_sorted) lvColumns->sortItems(0, Qt::AscendingOrder);
    const QString name = so ? so->GetQualifiedName() : m_shown->GetName();
    // The focus returns only when the same object is shown again: with row ID focused, a refresh
    // selects ID anew, while moving to another object leaves no row selected. m_filling is still
    // set here, so RowChanged does not run for it.
    if (name == m_rememberedObject && !m_rememberedRow.isEmpty()) {
        const QList<QTreeWidgetItem*> found = lvColumns->findItems(m_rememberedRow, Qt::MatchExactly, 0);
        if (!found.isEmpty()) {
            lvColumns->setCurrentItem(found.first());
            found.first()->setSelected(true);
        }
    }
    cbObject->setToolTip(name);
}

// ---- rows and commands ---------------------------------------------------------------------

namespace {
// No item gives null, so callers can pass currentItem() unchecked. The stored address is not
// looked up anywhere, which is why rows must be cleared before their objects go.
IKLR_BaseInterface* RowObject(QTreeWidgetItem* item) {
    return item ? reinterpret_cast<IKLR_BaseInterface*>(item->data(0, kRowObjectRole).value<quintptr>()) : nullptr;
}
}  // namespace

void TfrmDescribeFrame::RowChanged() {
    QTreeWidgetItem* item = lvColumns->currentItem();
    // The current row can be unselected, for instance after a Ctrl+click on it, and its
    // description is then not loaded.
    if (!item || !item->isSelected()) return;
    const std::vector<IKLR_Schema*> schemas = SelectedSchemas();
    IKLR_SchemaOptions* options = schemas.empty() ? nullptr : schemas.front()->GetSchemaOptions();
    auto* describable = dynamic_cast<IKLR_Describable*>(RowObject(item));
    if (!describable || !options || !options->SupportsGeneralFeature(feObjectDescriptions)) return;
    // The setting governs only whether the panel opens. The text is loaded in either case, so a
    // panel already open follows the row.
    if (DescribeFrameSettingOn("NavAutoShowDescription", true)) pnlDescription->show();
    const QString description = describable->GetDescription();
    memDescription->setPlainText(description);
    item->setToolTip(0, description.trimmed().isEmpty() ? item->text(0) : item->text(0) + QLatin1Char('\n') + description.trimmed());
}

void TfrmDescribeFrame::SaveDescription() {
    QTreeWidgetItem* item = lvColumns->currentItem();
    const TSessionEntry* e = SelectedEntry();
    IKLR_BaseInterface* object = RowObject(item);
    auto* describable = dynamic_cast<IKLR_Describable*>(object);
    const std::vector<IKLR_Schema*> schemas = SelectedSchemas();
    if (!item || !e || !describable || schemas.empty()) return;
    IKLR_SchemaOptions* options = schemas.front()->GetSchemaOptions();
    if (!options || !options->SupportsGeneralFeature(feObjectDescriptions)) return;
    TScreenWaitScope wait;
    // The object gets the text first, since the save call below is handed the object and not the
    // text.
    describable->SetDescription(memDescription->toPlainText());
    // The transaction of the navigator of the session shown, whatever navigator is active
    ::SaveDescription(describable, schemas.front(), e->Navigator->GetTransaction());
    object->Loaded();
    // A changed column is reported to the schema as a change of its relation. This comes last:
    // listeners may answer by building the rows anew, after which item must not be used.
    if (auto* column = dynamic_cast<IKLR_Column*>(object))
        if (IKLR_Relation* relation = column->GetRelation())
            if (IKLR_Schema* schema = relation->GetSchema()) schema->ModifySchemaObject(relation);
}

void TfrmDescribeFrame::SetSorted(bool sorted) {
    m_sorted = sorted;
    miSortAlphabetically->setChecked(sorted);
    if (ShellServices().Settings) {
        ShellServices().Settings->SettingByName(QStringLiteral("DescribeSorted")).SetAsBoolean(sorted);
        ShellServices().Settings->WriteSettings();
    }
    // Switched off so that with sorted false the refilled rows keep the object's own order;
    // ShowObject switches it on again when m_sorted is set.
    lvColumns->setSortingEnabled(false);
    ShowObject();
}

QStringList TfrmDescribeFrame::SelectedCaptions() const {
    QStringList captions;
    // Walks the rows from top to bottom, so the captions come in the order shown and not in the
    // order of selection. SelectedObjects does the same, which lines up the two lists in a drag.
    for (int i = 0; i < lvColumns->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = lvColumns->topLevelItem(i); item->isSelected()) captions << item->text(0);
    return captions;
}

std::vector<IKLR_BaseInterface*> TfrmDescribeFrame::SelectedObjects() const {
    std::vector<IKLR_BaseInterface*> objects;
    for (int i = 0; i < lvColumns->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = lvColumns->topLevelItem(i); item->isSelected())
            if (auto* o = reinterpret_cast<IKLR_BaseInterface*>(item->data(0, kRowObjectRole).value<quintptr>())) objects.push_back(o);
    return objects;
}

void TfrmDescribeFrame::UpdatePopup() {
    const TKLR_ObjectType type = SelectedType();
    const bool object = m_shown != nullptr;
    miEditCurrent->setEnabled(object);
    miQuickBrowse->setEnabled(object && (type == otTable || type == otView));
    const std::vector<IKLR_Schema*> schemas = SelectedSchemas();
    if (type == otTable) miEditCurrent->setText(tr("Edit Table..."));
    else if (type == otView) miEditCurrent->setText(tr("Edit View..."));
    else if (!schemas.empty() && (type == otStoredProcedure || type == otStoredFunction))
        miEditCurrent->setText(tr("Edit ") + schemas.front()->ObjectTypeToString(type, false) + QStringLiteral("..."));
}

void TfrmDescribeFrame::EditCurrent() {
    const TSessionEntry* e = SelectedEntry();
    if (!m_shown || !e || !KLR_MainWindow()) return;
    TfrmNavigator* owner = MainWindowServices().GetActiveNavigator();
    auto* so = dynamic_cast<IKLR_SchemaObject*>(m_shown);
    if (!owner || !so) return;
    // The road to the editor of the object's kind: its open window comes forward
    IKLR_Schema* schema = so->GetSchema();
    TObjectEditorRequest request;
    request.Kind = m_shown->GetObjectType();
    request.Object = m_shown;
    request.List = owner->GetSchemaList();
    request.Session = schema ? schema->GetSession() : nullptr;
    request.Focus.Owner = owner;
    KLR_ShowObjectEditor(request);
}

void TfrmDescribeFrame::QuickBrowse() {
    const TSessionEntry* e = SelectedEntry();
    // The cast turns procedures and functions into null as well, so without a relation shown
    // nothing happens.
    auto* relation = dynamic_cast<IKLR_Relation*>(m_shown);
    if (!relation || !e || !KLR_MainWindow()) return;
    TfrmNavigator* owner = MainWindowServices().GetActiveNavigator();
    if (!owner) return;
    KLR_ShowSQLEditor(KLR_BrowseRequest(owner, e->Navigator->GetConnection(), relation));
}

void TfrmDescribeFrame::LookupObject(IInterface* sessionOrSchema, const QString& name, bool retry) {
    // Brings the pane to a named object in up to three moves: the session entry, then the objects
    // offered, then the other kinds. A hidden pane does nothing. retry marks the second pass,
    // which searches no further kinds and so ends the recursion.
    if (!isVisible() || !sessionOrSchema) return;
    // A schema matches its own entry or the plain entry of the session whose default schema it is,
    // which covers sessions without schema rows. A session matches only its plain entry.
    auto matches = [&](const TSessionEntry& e) {
        auto* schema = dynamic_cast<IKLR_Schema*>(sessionOrSchema);
        if (schema) return e.Schema == schema || (!e.Schema && e.Navigator && e.Navigator->GetDefaultSchema() == schema);
        return !e.Schema && e.Session == dynamic_cast<IKLR_DatabaseSession*>(sessionOrSchema);
    };
    const TSessionEntry* selected = SelectedEntry();
    if (!selected || !matches(*selected)) {
        // selected points into the vector that FillSessions rebuilds, so it is void from here on;
        // SelectedEntry is asked again below.
        FillSessions();
        for (int i = 0; i < int(m_sessions.size()); ++i)
            if (matches(m_sessions[size_t(i)])) {
                // Not muted: a change of index runs SessionChanged at once, which fills types and
                // objects before the name is searched.
                cbSession->setCurrentIndex(i);
                break;
            }
    }
    if (!SelectedEntry()) return;
    // MatchFixedString ignores case. In a session entry over several schemas the texts can be
    // qualified, so "T" does not match "S.T" here and is found by the loop over GetName.
    int entry = cbObject->findText(name, Qt::MatchFixedString);
    if (entry < 0) {
        for (const TObjectEntry& o : m_objects)
            if (o.Object->GetName().compare(name, Qt::CaseInsensitive) == 0) entry = EntryIndexOf(o.Object);
    }
    if (entry < 0 && !retry) {
        // Among the other kinds the pane shows
        for (IKLR_Schema* schema : SelectedSchemas()) {
            for (TKLR_ObjectType type : {otRelation, otStoredProcedure, otStoredFunction}) {
                IKLR_SchemaOptions* options = schema->GetSchemaOptions();
                if (type != otRelation && !(options && options->SupportsObjectType(type))) continue;
                TKLR_InterfaceList* list = type == otRelation ? schema->GetRelations() : schema->GetObjectList(type);
                IKLR_BaseInterface* found = list ? list->ByName(name, QString(), true) : nullptr;
                if (!found) continue;
                // A name found in a kind the combo does not offer leaves the pane as it is.
                const int typeIndex = cbObjectType->findData(int(found->GetObjectType()));
                if (typeIndex >= 0) {
                    // A change of type has filled cbObject by the time this call returns, so the
                    // second pass can find the name there.
                    cbObjectType->setCurrentIndex(typeIndex);
                    LookupObject(sessionOrSchema, name, true);
                }
                return;
            }
        }
    }
    if (entry >= 0 && entry != cbObject->currentIndex()) cbObject->setCurrentIndex(entry);
}

void KLR_InstallDescribePane() {
    ShellSlots().CreateDescribePane = [](QWidget* owner) -> TDockableFrame* {
        // A pane that exists is used again, and owner then plays no part. FillObjectTypes runs in
        // both cases, so the creator slot refills the pane whenever it is called.
        TfrmDescribeFrame* pane = g_describe ? g_describe.data() : KLR_CreateForm<TfrmDescribeFrame>(owner);
        pane->FillObjectTypes();
        return pane;
    };
}
