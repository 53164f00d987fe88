/*
 * Searches the chosen kinds of one or all schemas of a session and shows the hits as a tree of
 * category, object and hit. btnSearchClick drives it: it copies each result into m_hits, notes the
 * objects behind it in m_hitObjects, listens to the object and adds the nodes. The nodes hold bare
 * pointers into m_hits, so the tree has to be emptied before the hits are. When a listened object
 * goes away, ObjectEvent leads to ForgetObject, which removes its nodes and cuts its references.
 * The search history is shared with TfrmSearchNavigator.
 */
#include "fSearchDB.h"

#include <QtCore/QFileInfo>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "uShowObjectEditor.h"
#include "uGeneralGUI.h"
#include "KPrompter.h"
#include "fSearchNavigator.h"
#include "uShellServices.h"
#include "fNavigator.h"
#include "fWaitAMoment.h"
#include "uAlgemeen.h"
#include "uDCPropStore.h"
#include "uKLR_DBObjects.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uModuleManager.h"

namespace {

// Item data slot that holds the TSearchResult of a node. Object nodes and hit nodes have one,
// category nodes do not, and HitOf returns null for those.
constexpr int kHitRole = Qt::UserRole + 1;
constexpr int kSourceHitImage = 96;
constexpr int kFieldHitImage = 97;

QIcon SearchDBMainIcon(int index) {
    return ShellServices().Images && index >= 0 ? ShellServices().Images->Icon(index) : QIcon();
}

// The object whose node a hit belongs under: a column stands for its relation
IKLR_BaseInterface* NodeObjectOf(TSearchResult* hit) {
    // Ten hits in the columns of one table thus gather under a single table node. A column that
    // reports no relation stands for itself.
    if (!hit || !hit->Item) return nullptr;
    if (auto* column = Supports<IKLR_Column>(hit->Item))
        if (IKLR_Relation* relation = column->GetRelation()) return relation;
    return hit->Item;
}

// Identity of an object. One object can be reached through several interface pointers with
// different addresses, so comparisons in this unit go through the implementor.
TObject* SearchDBImplementorOf(IKLR_BaseInterface* object) { return object ? object->GetImplementor() : nullptr; }

// Shows the wait window for the length of a scope, so that it also disappears when a search
// throws. Members are built before the constructor's body and destroyed after the destructor's,
// which puts the hourglass around the window's whole life.
struct TSearchWaitScope {
    TSearchWaitScope(const QString& text, int steps) {
        TfrmWaitAMoment::ShowForm(QString(), text, steps > 1, steps);
        TfrmWaitAMoment::EnableCancel();
    }
    ~TSearchWaitScope() { TfrmWaitAMoment::HideForm(); }
    // the hourglass is taken back after the wait window went
    TScreenWaitScope Cursor;
};

}  // namespace

TSearchDatabaseHistory::TSearchDatabaseHistory(QObject* parent) : QObject(parent) {
    // The name is the first half of the property path "SearchDatabase.SearchFor" that BuildWindow
    // registers, so the two have to change together.
    setObjectName(QStringLiteral("SearchDatabase"));
}

QStringList TSearchDatabaseHistory::SearchFor() const { return TfrmSearchNavigator::History(); }

// Takes the items only while the shared history is still empty, so a window opened later cannot
// overwrite what was searched since. Blank and repeated items are dropped: emp, blank, emp leaves
// a single emp.
void TSearchDatabaseHistory::SetSearchFor(const QStringList& items) {
    if (!TfrmSearchNavigator::History().isEmpty()) return;
    for (const QString& item : items)
        if (!item.trimmed().isEmpty() && !TfrmSearchNavigator::History().contains(item)) TfrmSearchNavigator::History() << item;
}

// The position in this table links a row to its check box in KindBoxes and sets the order of the
// categories in the tree. The first text is both the box's object name and the key under which its
// state is registered, so renaming it drops the stored state.
const std::vector<TfrmSearchDB::TKind>& TfrmSearchDB::Kinds() {
    static const std::vector<TKind> kinds = {
        {"cbStoredProcedures", "Stored Procedures", otStoredProcedure, 72},
        {"cbStoredFunctions", "Stored Functions", otStoredFunction, 75},
        {"cbStoredModules", "Stored Modules", otStoredModule, 255},
        {"cbTriggers", "Triggers", otTrigger, 86},
        {"cbViews", "Views", otView, 70},
        {"cbTables", "Tables", otTable, 73},
        {"cbDomains", "Domains", otDomain, 84},
        {"cbExceptions", "Exceptions", otException, 74},
        {"cbConstraints", "Constraints", otConstraint, 80},
    };
    return kinds;
}

// BuildWindow comes first because everything after it fills controls. A null session is tolerated:
// the schema box stays empty and each kind is disabled.
TfrmSearchDB::TfrmSearchDB(TfrmNavigator* owner, IKLR_DatabaseSession* session, IKLR_Schema* schema, const QString& text)
    : TfrmIBSConnectionForm(nullptr), m_session(session) {
    setObjectName(QStringLiteral("frmSearchDB"));
    setAttribute(Qt::WA_DeleteOnClose);
    BuildWindow();
    if (owner) owner->InsertOwnedWindow(this);
    // The schema box: "all" first when the session has several schemas
    TKLR_InterfaceList* schemas = session ? session->GetSchemas() : nullptr;
    const bool several = session && session->GetHasMultipleSchemas();
    // The entry carries a null pointer, which btnSearchClick reads as all schemas.
    if (several) cbSchema->addItem(Text("text.general.selection.all", QStringLiteral("(All)")), QVariant::fromValue<void*>(nullptr));
    int selected = -1;
    for (int i = 0; schemas && i < schemas->Count(); ++i) {
        auto* s = Supports<IKLR_Schema>(schemas->Get(i));
        if (!s) continue;
        cbSchema->addItem(s->GetName(), QVariant::fromValue<void*>(s));
        // Taken from the box rather than from i, because "(All)" and skipped entries shift the
        // positions: with "(All)" at 0, the second schema sits at 2.
        if (s == schema) selected = cbSchema->count() - 1;
    }
    // Falls back to the first entry when the wanted schema is not listed, and to no selection when
    // the box is empty.
    cbSchema->setCurrentIndex(selected >= 0 ? selected : (cbSchema->count() > 0 ? 0 : -1));
    // The connection, the caption
    SetConnection(session ? session->GetConnection() : nullptr);
    // Just the last part of a path is shown: a session named /data/emp.fdb gives "Search Database:
    // emp.fdb".
    SetCaption(QStringLiteral("Search Database: ") + (session ? QFileInfo(session->GetName()).fileName() : QString()));
    // The kinds the default schema supports and searches; its own names of domains and modules
    IKLR_Schema* defaultSchema = session ? session->GetDefaultSchema() : nullptr;
    IKLR_SchemaOptions* options = defaultSchema ? defaultSchema->GetSchemaOptions() : nullptr;
    for (size_t k = 0; k < Kinds().size(); ++k) {
        const TKind& kind = Kinds()[k];
        bool enabled = options && options->CanSearchObjectType(kind.Type);
        // Constraints depend on CanSearchObjectType alone; the other kinds must be supported as
        // well. When options is null, enabled is already false and the second call is not made.
        if (kind.Type != otConstraint) enabled = enabled && options->SupportsObjectType(kind.Type);
        // A disabled box keeps its check mark, so the search has to test both states.
        KindBoxes[k]->setEnabled(enabled);
        if ((kind.Type == otDomain || kind.Type == otStoredModule) && defaultSchema) {
            const QString name = defaultSchema->ObjectTypeToString(kind.Type, true);
            if (!name.isEmpty()) KindBoxes[k]->setText(name);
        }
    }
    if (!text.isEmpty()) edSearchFor->setEditText(text);
}

// Covers a window that is destroyed without having been closed. After an accepted close everything
// here is empty already and the steps do nothing. Listeners go first, while the objects can still
// be reached, and nodes go before the hits they point to.
TfrmSearchDB::~TfrmSearchDB() {
    UnregisterAll();
    tvResults->clear();
    m_hitObjects.clear();
    m_hits.Clear();
}

TfrmSearchDB* TfrmSearchDB::Create(TfrmNavigator* owner, IKLR_DatabaseSession* session, IKLR_Schema* schema,
                                   const QString& text) {
    auto* window = KLR_CreateForm<TfrmSearchDB>(owner, session, schema, text);
    KLR_ShowAsMDIChild(window);
    window->edSearchFor->setFocus();
    return window;
}

void TfrmSearchDB::BuildWindow() {
    resize(640, 560);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* lblSchema = new QLabel(QStringLiteral("Schema"), this);
    cbSchema = new QComboBox(this);
    cbSchema->setObjectName(QStringLiteral("cbSchema"));
    lblSchema->setBuddy(cbSchema);
    auto* lblSearchFor = new QLabel(QStringLiteral("Search for"), this);
    edSearchFor = new QComboBox(this);
    edSearchFor->setObjectName(QStringLiteral("edSearchFor"));
    edSearchFor->setEditable(true);
    // Pressing Enter adds nothing to the list by itself; btnSearchClick maintains the history,
    // with its order and limit.
    edSearchFor->setInsertPolicy(QComboBox::NoInsert);
    edSearchFor->addItems(TfrmSearchNavigator::History());
    // Adding items to an empty combo box selects the first one, so the selection and the text are
    // cleared to open with an empty field.
    edSearchFor->setCurrentIndex(-1);
    edSearchFor->setEditText(QString());
    lblSearchFor->setBuddy(edSearchFor);
    btnSearch = new QPushButton(QStringLiteral("Search!"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setDefault(true);
    grid->addWidget(lblSchema, 0, 0);
    grid->addWidget(cbSchema, 0, 1);
    grid->addWidget(lblSearchFor, 1, 0);
    grid->addWidget(edSearchFor, 1, 1);
    grid->addWidget(btnSearch, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* boxes = new QHBoxLayout;
    auto* gbOptions = new QGroupBox(QStringLiteral("Options "), this);
    gbOptions->setObjectName(QStringLiteral("gbOptions"));
    auto* ol = new QVBoxLayout(gbOptions);
    cbCaseSensitive = new QCheckBox(QStringLiteral("Case sensitive"), gbOptions);
    cbCaseSensitive->setObjectName(QStringLiteral("cbCaseSensitive"));
    cbDontSearchNames = new QCheckBox(QStringLiteral("Don't search names"), gbOptions);
    cbDontSearchNames->setObjectName(QStringLiteral("cbDontSearchNames"));
    cbDontSearchDescriptions = new QCheckBox(QStringLiteral("Don't search descriptions"), gbOptions);
    cbDontSearchDescriptions->setObjectName(QStringLiteral("cbDontSearchDescriptions"));
    // Checked and hidden, so the user cannot change it and a search leaves descriptions out unless
    // code clears the box.
    cbDontSearchDescriptions->setChecked(true);
    cbDontSearchDescriptions->hide();
    ol->addWidget(cbCaseSensitive);
    ol->addWidget(cbDontSearchNames);
    ol->addWidget(cbDontSearchDescriptions);
    ol->addStretch(1);
    auto* gbObjects = new QGroupBox(QStringLiteral("Objects to search "), this);
    gbObjects->setObjectName(QStringLiteral("gbObjects"));
    auto* kl = new QGridLayout(gbObjects);
    for (size_t k = 0; k < Kinds().size(); ++k) {
        auto* box = new QCheckBox(QString::fromLatin1(Kinds()[k].Caption), gbObjects);
        box->setObjectName(QString::fromLatin1(Kinds()[k].Box));
        box->setChecked(true);
        // Fills column by column in threes: box 4, Views, lands in row 1, column 1.
        kl->addWidget(box, int(k % 3), int(k / 3));
        // Appended in table order, since the constructor and btnSearchClick pair KindBoxes[k] with
        // Kinds()[k].
        KindBoxes.push_back(box);
        DCPropStore()->AddProp(box->objectName() + QStringLiteral(".checked"));
    }
    boxes->addWidget(gbOptions);
    boxes->addWidget(gbObjects, 1);
    layout->addLayout(boxes);

    tvResults = new QTreeWidget(this);
    tvResults->setObjectName(QStringLiteral("tvResults"));
    tvResults->setHeaderHidden(true);
    tvResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvResults->setIconSize(QSize(16, 16));
    layout->addWidget(tvResults, 1);
    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    lblStatus = new QLabel(sbStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    sbStatus->addWidget(lblStatus, 1);
    layout->addWidget(sbStatus);
    DCPropStore()->AddProp(QStringLiteral("Geometry"));
    // Owned by the form through its parent, so no pointer is kept; it is found by its object name.
    new TSearchDatabaseHistory(this);
    DCPropStore()->AddProp(QStringLiteral("SearchDatabase.SearchFor"));

    connect(btnSearch, &QPushButton::clicked, this, &TfrmSearchDB::btnSearchClick);
    connect(tvResults, &QTreeWidget::itemDoubleClicked, this, [this] { tvResultsDblClick(); });
}

// The box was first filled in BuildWindow. Filling it again after the base class's step brings in
// entries that reached the shared history in between.
void TfrmSearchDB::Loaded() {
    TfrmIBSConnectionForm::Loaded();
    FillHistory();
}

void TfrmSearchDB::FillHistory() {
    // Saved first because clear() also empties the edit field; the text is put back at the end.
    // Signals are blocked, so these passing states are not reported.
    const QString typed = edSearchFor->currentText();
    const QSignalBlocker block(edSearchFor);
    edSearchFor->clear();
    edSearchFor->addItems(TfrmSearchNavigator::History());
    edSearchFor->setCurrentIndex(-1);
    edSearchFor->setEditText(typed);
}

QString TfrmSearchDB::Text(const char* key, const QString& fallback) const {
    const QString t = LanguageText(QLatin1String(key));
    return t.isEmpty() ? fallback : t;
}

QString TfrmSearchDB::StatusText() const { return lblStatus->text(); }

TSearchResult* TfrmSearchDB::HitOf(QTreeWidgetItem* node) const {
    return node ? static_cast<TSearchResult*>(node->data(0, kHitRole).value<void*>()) : nullptr;
}

void TfrmSearchDB::closeEvent(QCloseEvent* event) {
    TfrmIBSConnectionForm::closeEvent(event);
    // The base class may refuse to close, and then the results must stay usable.
    if (!event->isAccepted()) return;
    // The session goes with the window; the hits no longer point anywhere
    UnregisterAll();
    // Nodes go before the hits they point to. Clearing the tree also deletes the category items,
    // so m_categories must not keep their pointers.
    tvResults->clear();
    m_categories.clear();
    m_hitObjects.clear();
    m_hits.Clear();
    // Released last, after the listeners have been taken off its objects. From here on
    // btnSearchClick and tvResultsDblClick return early, because both test m_session.
    m_session = nullptr;
}

void TfrmSearchDB::PrintForm() { Prompter().ShowMessage(QStringLiteral("Sorry - not implemented yet."), this); }

// ---- listening ------------------------------------------------------------------------------

void TfrmSearchDB::Listen(IKLR_BaseInterface* object) {
    if (!object) return;
    // One registration for each object, however many hits it has. ForgetObject relies on this when
    // it unregisters once and stops looking.
    TObject* impl = SearchDBImplementorOf(object);
    for (IKLR_BaseInterface* o : m_listened)
        if (SearchDBImplementorOf(o) == impl) return;
    object->RegisterObjectListener(this);
    m_listened.push_back(object);
}

void TfrmSearchDB::UnregisterAll() {
    // The list is taken out of the member before the loop, so an event that arrives while
    // unregistering finds m_listened empty and cannot change the vector being walked.
    const std::vector<IKLR_BaseInterface*> listened = std::move(m_listened);
    m_listened.clear();
    for (IKLR_BaseInterface* o : listened) o->UnregisterObjectListener(this);
}

void TfrmSearchDB::ObjectEvent(IKLR_ObjectEvent* event) {
    if (!event) return;
    // A dropped object stays whole in its list; only an object that is going takes its hits along
    if (event->GetEventType() == oeBeforeDestroy || event->GetEventType() == oeDelete) ForgetObject(event->GetSender());
}

// Cuts every tie to an object that is going away: the listener, its nodes with the hits beneath
// them, and the references inside the hits. Nodes are removed from the last to the first, so
// taking one out does not shift those still to be checked.
void TfrmSearchDB::ForgetObject(IKLR_BaseInterface* object) {
    TObject* impl = SearchDBImplementorOf(object);
    if (!impl) return;
    for (auto it = m_listened.begin(); it != m_listened.end(); ++it)
        if (SearchDBImplementorOf(*it) == impl) {
            (*it)->UnregisterObjectListener(this);
            // Erasing invalidates the iterator, so the loop must end here.
            m_listened.erase(it);
            break;
        }
    // Its nodes leave the tree; its hits keep no reference to it
    for (QTreeWidgetItem* category : m_categories)
        for (int i = category->childCount() - 1; i >= 0; --i)
            if (NodeImplementor(HitOf(category->child(i))) == impl) delete category->takeChild(i);
    // The hits themselves stay in m_hits; just their references are emptied. Item and owner are
    // checked too, because they can be other objects than the one that gave the node. Afterwards
    // NodeObject returns null for such a hit and a double click on it does nothing.
    for (auto& [hit, objects] : m_hitObjects)
        if (objects.Node == impl || objects.Item == impl || objects.Owner == impl) {
            const_cast<TSearchResult*>(hit)->ReleaseReferences();
            objects = THitObjects();
        }
}

// The hit serves as a lookup key and is not dereferenced. Null means unknown or already forgotten.
IKLR_BaseInterface* TfrmSearchDB::NodeObject(const TSearchResult* hit) const {
    auto it = m_hitObjects.find(hit);
    return it == m_hitObjects.end() ? nullptr : it->second.NodeObject;
}

TObject* TfrmSearchDB::NodeImplementor(const TSearchResult* hit) const {
    auto it = m_hitObjects.find(hit);
    return it == m_hitObjects.end() ? nullptr : it->second.Node;
}

// ---- searching ------------------------------------------------------------------------------

QTreeWidgetItem* TfrmSearchDB::ObjectNode(QTreeWidgetItem* category, TSearchResult* hit) {
    // Reads from m_hitObjects, so the hit must have been entered there before. The search for an
    // existing node covers all categories, not just the one passed in, which gives an object a
    // single node in the whole tree.
    IKLR_BaseInterface* object = NodeObject(hit);
    TObject* impl = NodeImplementor(hit);
    for (QTreeWidgetItem* c : m_categories)
        for (int i = 0; i < c->childCount(); ++i)
            if (NodeImplementor(HitOf(c->child(i))) == impl) return c->child(i);
    auto* schemaObject = Supports<IKLR_SchemaObject>(object);
    QString caption = schemaObject ? schemaObject->GetQualifiedName() : object->GetName();
    IKLR_BaseInterface* relation = nullptr;
    // Constraints and triggers also name their relation: a trigger TRG on EMP reads "TRG [EMP]".
    // When the relation object is not available, the name kept by the constraint or trigger is
    // used.
    if (auto* constraint = Supports<IKLR_Constraint>(object)) {
        relation = constraint->GetRelation();
        caption += QStringLiteral(" [") + (relation ? relation->GetName() : constraint->GetRelationName()) + QLatin1Char(']');
    } else if (auto* trigger = Supports<IKLR_Trigger>(object)) {
        relation = trigger->GetRelation();
        caption += QStringLiteral(" [") + (relation ? relation->GetName() : trigger->GetRelationName()) + QLatin1Char(']');
    }
    auto* node = new QTreeWidgetItem(category, QStringList{caption});
    node->setIcon(0, SearchDBMainIcon(KLR_GetObjectImage(object, schemaObject ? schemaObject->GetSchema() : nullptr)));
    // The object's first hit represents it, so later hits find this node again through HitOf and
    // NodeImplementor.
    node->setData(0, kHitRole, QVariant::fromValue<void*>(hit));
    return node;
}

void TfrmSearchDB::AddHit(QTreeWidgetItem* category, TSearchResult* hit) {
    QTreeWidgetItem* objectNode = ObjectNode(category, hit);
    QString text = hit->Text.trimmed();
    int image = -1;
    if (hit->ResultType == srSource) {
        image = kSourceHitImage;
        // A source hit at position 12 reads "12: text"; a negative position means none is known,
        // and the text stands alone.
        if (hit->Position >= 0) text = QString::number(hit->Position) + QStringLiteral(": ") + text;
    } else if (hit->ResultType == srField) {
        image = kFieldHitImage;
    } else {
        auto* so = Supports<IKLR_SchemaObject>(hit->Owner);
        // For other hits the icon shows the owner, which need not be the object of the parent
        // node.
        image = KLR_GetObjectImage(hit->Owner, so ? so->GetSchema() : nullptr);
    }
    auto* node = new QTreeWidgetItem(objectNode, QStringList{text});
    node->setIcon(0, SearchDBMainIcon(image));
    node->setData(0, kHitRole, QVariant::fromValue<void*>(hit));
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

// Runs a whole search: check the input, store it in the history, drop the old results, collect
// options, kinds and schemas, then search and report. The previous results are gone as soon as the
// input passes the checks, even if the new search is cancelled.
void TfrmSearchDB::btnSearchClick() {
    // 1.
    const QString text = edSearchFor->currentText();
    if (text.trimmed().isEmpty()) {
        Prompter().ShowMessage(QStringLiteral("Enter a search text first."), this);
        return;
    }
    if (!m_session) return;
    // Removing before prepending keeps the newest text first and free of repeats: with a, b, c in
    // the list, searching c gives c, a, b. The list is cut to 20 entries.
    TfrmSearchNavigator::History().removeAll(text);
    TfrmSearchNavigator::History().prepend(text);
    while (TfrmSearchNavigator::History().size() > 20) TfrmSearchNavigator::History().removeLast();
    FillHistory();
    // 2.
    DCPropStore()->Save();
    // 3.
    UnregisterAll();
    // The nodes point into m_hits and the map is keyed by its hits, so both are emptied before the
    // hits are freed.
    tvResults->clear();
    m_categories.clear();
    m_hitObjects.clear();
    m_hits.Clear();
    // 4.
    TFindOptions options{foPartialMatch};
    if (cbCaseSensitive->isChecked()) options.Include(foCaseSensitive);
    if (cbDontSearchNames->isChecked()) options.Include(foNoName);
    if (cbDontSearchDescriptions->isChecked()) options.Include(foNoDescription);
    // 5.
    IKLR_Schema* defaultSchema = m_session->GetDefaultSchema();
    std::vector<std::pair<TKLR_ObjectType, QTreeWidgetItem*>> kinds;
    for (size_t k = 0; k < Kinds().size(); ++k) {
        if (!KindBoxes[k]->isChecked() || !KindBoxes[k]->isEnabled()) continue;
        const TKind& kind = Kinds()[k];
        const QString caption = defaultSchema ? defaultSchema->ObjectTypeToString(kind.Type, true) : QString();
        // Each chosen kind gets its category before the search starts, so kinds without hits show
        // up too, though without an expand arrow.
        auto* category = new QTreeWidgetItem(tvResults, QStringList{caption.isEmpty() ? QString::fromLatin1(kind.Caption) : caption});
        category->setIcon(0, SearchDBMainIcon(kind.Image));
        category->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        m_categories.push_back(category);
        kinds.emplace_back(kind.Type, category);
    }
    // 6.
    std::vector<IKLR_Schema*> schemas;
    // Null for "(All)" as well as for an empty box. The test for several schemas below tells the
    // two apart; with neither, no schema is searched.
    auto* chosen = static_cast<IKLR_Schema*>(cbSchema->currentData().value<void*>());
    if (!chosen && m_session->GetHasMultipleSchemas()) {
        TKLR_InterfaceList* all = m_session->GetSchemas();
        for (int i = 0; all && i < all->Count(); ++i)
            if (auto* s = Supports<IKLR_Schema>(all->Get(i))) schemas.push_back(s);
    } else if (chosen) {
        schemas.push_back(chosen);
    }
    // 7. one kind of one schema at a time, so the wait window can count and Cancel can stop
    bool cancelled = false;
    {
        // The step count is schemas times kinds: 2 schemas and 9 kinds give 18, one for each
        // ProgressTick below.
        TSearchWaitScope wait(Text("text.searchdb.searching", QStringLiteral("Searching...")), int(schemas.size() * kinds.size()));
        for (IKLR_Schema* schema : schemas) {
            for (const auto& [type, category] : kinds) {
                // Asked before each step, so a search already running finishes first and its hits
                // stay in the tree. The flag is needed to leave the outer loop as well.
                if (TfrmWaitAMoment::CancelRequested()) {
                    cancelled = true;
                    break;
                }
                TKLR_ObjectTypes types;
                types.Include(type);
                TSearchResults* found = schema->Search(text, options, types);
                // Marks where this step's hits begin in the collected list. With 12 hits present
                // and 3 added, the second loop handles 12 to 14.
                const int first = m_hits.Count();
                for (int i = 0; found && i < found->Count(); ++i) {
                    TSearchResult* r = found->Get(i);
                    // Results without an item are skipped, as there would be no object to give
                    // them a node.
                    if (!r || !r->Item) continue;
                    m_hits.AddResult(new TSearchResult(r->Item, r->Owner, r->Text, r->Position, r->ResultType));
                }
                for (int i = first; i < m_hits.Count(); ++i) {
                    TSearchResult* hit = m_hits.Get(i);
                    IKLR_BaseInterface* object = NodeObjectOf(hit);
                    // Must be entered before AddHit, which looks the object up here. The
                    // implementors are noted now so that ForgetObject can compare addresses later
                    // without going through the hit's references.
                    m_hitObjects[hit] = {object, SearchDBImplementorOf(object), SearchDBImplementorOf(hit->Item),
                                         SearchDBImplementorOf(hit->Owner)};
                    Listen(object);
                    AddHit(category, hit);
                }
                TfrmWaitAMoment::ProgressTick();
            }
            if (cancelled) break;
        }
    }
    // Opens the categories to show the objects; the hits below each object stay folded.
    for (QTreeWidgetItem* category : m_categories) category->setExpanded(true);
    // 9.
    QString status = QLatin1Char('"') + text + QLatin1Char('"') +
                     QStringLiteral(" found %1 times in %2 objects").arg(m_hits.Count()).arg(m_hits.ObjectCount());
    // In the line above, arg() applies to the literal alone, so a search text that contains %1 is
    // shown as typed.
    if (cancelled) status += QStringLiteral(" (cancelled)");
    lblStatus->setText(status);
}

// Works on object nodes and hit nodes alike, and both open the object the node stands for, so a
// column hit opens its relation. Category nodes have no hit and are ignored.
void TfrmSearchDB::tvResultsDblClick() {
    TSearchResult* hit = HitOf(tvResults->currentItem());
    if (!hit || !m_session) return;
    IKLR_BaseInterface* object = NodeObject(hit);
    if (!object) return;
    // the kind's row decides what opens (a module's section opens its module)
    TObjectEditorRequest request;
    request.Kind = object->GetObjectType();
    request.Object = object;
    request.List = m_session->GetSchemas();
    request.Session = m_session.get();
    request.Focus.Connection = Connection();
    TScreenWaitScope cursor;
    KLR_ShowObjectEditor(request);
}

void KLR_InstallDatabaseSearch() {
    // The slot passes text, schema and session, while Create takes them in the reverse order.
    ShellCommandSlots().CreateSearchDB = [](TfrmNavigator* owner, const QString& text, IKLR_Schema* schema,
                                                 IKLR_DatabaseSession* session) -> QWidget* {
        return TfrmSearchDB::Create(owner, session, schema, text);
    };
}
