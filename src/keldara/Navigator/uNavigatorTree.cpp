// The navigator's tree (uNavigatorTree.h).
#include "uNavigatorTree.h"

#include <QtCore/QCollator>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>

#include <vector>

#include "fDatabaseNavigator.h"
#include "uShowSQLEditor.h"
#include "uGeneralGUI.h"
#include "uShellServices.h"
#include "fMessage.h"
#include "tvSettings.h"
#include "uAlgemeen.h"
#include "uDSAMessage.h"
#include "KPrompter.h"
#include "uEditorDropTexts.h"
#include "uKLR_ColorNames.h"
#include "uKLR_DB.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DBSession.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uNavTreeChildren.h"
#include "uNavTreeView.h"
#include "uShowObjectEditor.h"

namespace {

constexpr const char* kDatabaseNavigatorTreeUnit = "fNavigator";

// The fallback is returned without a settings service and when reading throws, so code that is
// called for display, such as StaticText, gets no exception from a missing setting.
QString TreeSetting(const char* name, const QString& fallback) {
    if (!ShellServices().Settings) return fallback;
    try {
        return ShellServices().Settings->GetSettingByName(QLatin1String(name)).GetAsString();
    } catch (...) {
        return fallback;
    }
}

// Only "1" and "true", in any case and with blanks around them, mean on. The fallback counts only
// when the setting cannot be read: a stored "yes" or an empty value is off even where the fallback
// is true.
bool TreeSettingOn(const char* name, bool fallback) {
    const QString v = TreeSetting(name, fallback ? QStringLiteral("1") : QStringLiteral("0")).trimmed();
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The folder code and the schema folder's image of a kind (the kinds' table)
int FolderCode(TKLR_ObjectType type) {
    const TObjectKindRow* row = KLR_ObjectKind(type);
    // 0 means the kind has no folder code. GetNodePointer refuses such kinds, and the system
    // tables folder carries 0 as well, so the code alone does not identify that folder.
    return row ? row->FolderCode : 0;
}

int SchemaFolderImage(TKLR_ObjectType type) {
    const TObjectKindRow* row = KLR_ObjectKind(type);
    // A negative image in the table marks a kind without a schema folder; BuildSchemaFolderTable
    // leaves those out. 73 is also the image of the system tables folder.
    return row && row->FolderImage >= 0 ? row->FolderImage : 73;
}

// "[A DESC, B]" of an index that has its column names only
QString IndexNamesText(IKLR_Index* index) {
    // Names and sort orders are matched by position. A null name list gives "[]".
    const KStringList* names = index->GetColumnNames();
    QStringList parts;
    for (int i = 0; names && i < names->Count(); ++i)
        parts << (*names)[i] + (index->GetColumnSortOrder(i) == soDescending ? QStringLiteral(" DESC") : QString());
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

int DependencyImage(IKLR_Dependency* d) {
    // The mask drops the highest bit of the byte before the value is taken as a kind: 0x85 is
    // looked up as 0x05.
    const auto type = TKLR_ObjectType(d->GetObjectType() & 0x7F);
    if (type == otConstraint) {
        switch (d->GetConstraintType()) {
        case ctCheckConstraint: return 107;
        case ctUniqueConstraint: return 143;
        case ctPrimaryKeyConstraint: return 109;
        // Other constraint kinds take the image of the kinds' table below, or -1 when the kind has
        // no row there.
        default: break;
        }
    }
    const TObjectKindRow* row = KLR_ObjectKind(type);
    return row ? row->DependencyImage : -1;
}

// One object can be reached through interface pointers with different addresses, so the
// implementors are compared when the pointers differ. Two nulls are not the same object, which
// keeps folder nodes from matching.
bool SameObject(IKLR_BaseInterface* a, IKLR_BaseInterface* b) {
    if (!a || !b) return false;
    if (a == b) return true;
    return a->GetImplementor() == b->GetImplementor();
}

}  // namespace

TNavigatorTree::TNavigatorTree(TfrmDatabaseNavigator& window) : QObject(&window), m_w(window) {
    setObjectName(QStringLiteral("Tree"));
}

void TNavigatorTree::InitObjectNode(TNavNode& record, const QString& caption, int image, IKLR_BaseInterface* object) {
    KLR_InitNavObjectNode(record, caption, image, object);
}

void TNavigatorTree::InitFolderNode(TNavNode& record, const QString& caption, int image, TKLR_InterfaceList* list) {
    KLR_InitNavFolderNode(record, caption, image, list);
}

// A function-local static: one set of slots shared by all navigator windows and built on the first
// call, so it is ready even for code that fills a slot during program start.
TfrmDatabaseNavigator::TTreeSlots& TfrmDatabaseNavigator::TreeSlots() {
    static TTreeSlots treeSlots;
    return treeSlots;
}

// Wires view, model and actions to this object. Only aEdit and aShowDescriptionMenu are made here;
// the other actions, and the description and command parts behind the handlers, belong to the
// window, and the actions must exist before this runs because they are used at once.
void TNavigatorTree::BuildTreeWidgets() {
    m_w.tvstDatabase = new TNavTreeView(&m_w);
    m_w.tvstDatabase->setObjectName(QStringLiteral("tvstDatabase"));
    m_w.m_treeModel = new TNavTreeModel(this, &m_w);
    m_w.m_treeModel->setObjectName(QStringLiteral("mdlDatabase"));
    m_w.tvstDatabase->setModel(m_w.m_treeModel);
    m_w.m_treeModel->OnFreeNode = [this](TNavTreeNode* node) { FreeNode(node); };
    m_w.m_treeModel->MakeMimeData = [this](TNavTreeNode* node) { return tvstDatabaseStartDrag(node); };
    m_w.tvstDatabase->OnFocusChanging = [this](TNavTreeNode* before, TNavTreeNode* now) { tvstDatabaseFocusChanging(before, now); };
    m_w.tvstDatabase->OnChange = [this](TNavTreeNode* now) { tvstDatabaseChange(now); };
    m_w.tvstDatabase->OnDblClick = [this](bool fromTree) { tvDatabaseDblClick(fromTree); };
    m_w.tvstDatabase->OnExpanded = [this](TNavTreeNode* node) { tvstDatabaseExpanded(node); };
    m_w.tvstDatabase->OnCollapsed = [this](TNavTreeNode* node) { tvstDatabaseCollapsed(node); };
    // Tells the view which folders stand for several items when dragged: the input and output
    // parameter folders and a folder holding a column list. Nodes with an object of their own,
    // apart from those two codes, are single.
    m_w.tvstDatabase->IsMultiDrag = [](TNavTreeNode* node) {
        if (!node) return false;
        const TNavNode& r = node->Data;
        if (r.Code == KLR_NAVKIND_INPUTPARAMS || r.Code == KLR_NAVKIND_OUTPUTPARAMS) return true;
        return !r.SchemaObject && r.List && r.List->ObjectType() == otColumn;
    };
    if (auto* delegate = qobject_cast<TNavTreeDelegate*>(m_w.tvstDatabase->itemDelegate())) {
        // The colour comes from a text setting. If it does not turn into a valid colour, the
        // delegate keeps the one it has.
        const QColor c = KLR_ColorToQColor(KLR_StringToColor(TreeSetting("NavColor3", QStringLiteral("clGray")), 0x808080));
        if (c.isValid()) delegate->SetStaticTextColor(c);
    }
    m_w.aEdit = new QAction(QStringLiteral("Edit"), &m_w);
    m_w.aEdit->setObjectName(QStringLiteral("aEdit"));
    // The false marks the call as coming from Edit: on a read-only source it then explains the
    // refusal, and it opens the editor where a double click might browse.
    connect(m_w.aEdit, &QAction::triggered, this, [this] { tvDatabaseDblClick(false); });
    m_w.aShowDescription->setToolTip(QStringLiteral("Toggle Description"));
    connect(m_w.aShowDescription, &QAction::triggered, this, [this] { m_w.m_description->aShowDescriptionExecute(); });
    m_w.aShowDescriptionMenu = new QAction(QStringLiteral("Show Description"), &m_w);
    m_w.aShowDescriptionMenu->setObjectName(QStringLiteral("aShowDescriptionMenu"));
    m_w.aShowDescriptionMenu->setToolTip(QStringLiteral("Show Object Description"));
    connect(m_w.aShowDescriptionMenu, &QAction::triggered, this, [this] { m_w.m_description->aShowDescriptionMenuExecute(); });
    m_w.aSaveDescription->setToolTip(QStringLiteral("Save Description"));
    m_w.aSaveDescription->setEnabled(false);
    connect(m_w.aSaveDescription, &QAction::triggered, this, [this] { m_w.m_description->aSaveDescriptionExecute(); });
    connect(m_w.aRecordSessionStatements, &QAction::triggered, this, [this] { m_w.m_description->miRecordToFileClick(); });
    connect(m_w.aShowRecordedStatements, &QAction::triggered, this, [this] { m_w.m_description->miShowStatementsClick(); });
    connect(m_w.aClearRecordedStatements, &QAction::triggered, this, [this] { m_w.m_description->miClearRecordedStatementsClick(); });
    connect(m_w.aRecordingOptions, &QAction::triggered, this, [this] { m_w.m_description->miRecordingOptionsClick(); });
    connect(m_w.aRecordStatements, &QAction::triggered, this, [this] { m_w.m_description->aRecordStatementsExecute(); });
}

// ---- the root -------------------------------------------------------------------------------

void TNavigatorTree::FillTree() {
    // The old nodes go when the roots are replaced, so the pointers to them are dropped first.
    // InitNode sets the ones that apply again as the new nodes are initialised.
    m_dbObjectsNode = m_securityNode = m_storageNode = nullptr;
    m_w.m_rolesNode = m_w.m_usersNode = m_dataFilesNode = m_logFilesNode = m_shadowFilesNode = m_directoriesNode = nullptr;
    m_w.m_focusAfterDrop = nullptr;
    std::vector<int> kinds;
    TKLR_InterfaceList* schemas = m_w.GetSchemaList();
    // One root for each schema, ahead of the others, so a schema's position in the list is also
    // its root's index. InitNode and the expansion below rely on it. Two schemas plus the kinds 5
    // and 10 give 1, 1, 5, 10, and Root(1) is the second schema.
    for (int i = 0; i < schemas->Count(); ++i) kinds.push_back(1);
    for (int kind : {5, 10, 20, 30})
        if (m_w.m_databaseSession && m_w.m_databaseSession->GetSupportsDBNavRootNode(kind)) kinds.push_back(kind);
    m_w.m_treeModel->SetRoots(kinds);
    // No node refers to a dropped object any more
    m_w.m_droppedObjects.clear();
    // The root records now: the remembered root nodes are known before anything is shown
    for (int i = 0; i < m_w.m_treeModel->RootCount(); ++i) m_w.m_treeModel->EnsureInitialized(m_w.m_treeModel->Root(i));
    if (schemas->Count() == 1) {
        ExpandNode(m_w.m_treeModel->Root(0));
    } else if (schemas->Count() > 1) {
        // With several schemas only the one named like the connected user is opened, whatever the
        // case of the letters. If none matches, all roots stay closed.
        const QString user = m_w.m_connection->GetUserName();
        for (int i = 0; i < schemas->Count(); ++i) {
            auto* s = dynamic_cast<IKLR_Schema*>(schemas->Get(i));
            if (s && s->GetName().compare(user, Qt::CaseInsensitive) == 0) {
                ExpandNode(m_w.m_treeModel->Root(i));
                break;
            }
        }
    }
}

// Below a schema root that root's schema becomes the active one, below the other roots the default
// schema. Folder lists, captions and child records are read from the active schema, so this has to
// run before them. A null node, or no schema found, changes nothing.
void TNavigatorTree::SetActiveSchemaFromNode(TNavTreeNode* node) {
    TNavTreeNode* root = node;
    while (root && root->Parent()) root = root->Parent();
    IKLR_Schema* schema = nullptr;
    if (root && root->RootKind == 1) schema = Supports<IKLR_Schema>(root->Data.SchemaObject);
    if (!schema && root) schema = m_w.GetDefaultSchema();
    if (schema) m_w.SetActiveSchema(schema);
}

// The search starts at the parent, so a node's own object is not returned. For a "Fields" folder
// it gives the relation; for a folder right below a root it gives the schema that the root holds.
IKLR_BaseInterface* TNavigatorTree::FindOwnerObject(TNavTreeNode* node) {
    for (TNavTreeNode* p = node ? node->Parent() : nullptr; p; p = p->Parent())
        if (p->Data.SchemaObject) return p->Data.SchemaObject;
    return nullptr;
}

// Compares the caption exactly, case included, among the children that exist already; nothing is
// built or read for the search.
TNavTreeNode* TNavigatorTree::ChildByCaption(TNavTreeNode* node, const QString& caption) const {
    if (!node) return nullptr;
    for (int i = 0; i < node->ChildCount(); ++i)
        if (node->Child(i)->Data.Caption == caption) return node->Child(i);
    return nullptr;
}

// A kind's position in m_schemaFolders is the child index InitNode later uses, so the table has to
// be built before the folders are initialised; CountChildren does that when it counts a schema
// root. Without options the table stays empty and the schema shows no folders.
void TNavigatorTree::BuildSchemaFolderTable(IKLR_Schema* schema) {
    m_schemaFolders.clear();
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    if (!options) return;
    for (const TObjectKindRow& kind : KLR_ObjectKinds())
        if (kind.FolderImage >= 0 && options->SupportsObjectType(kind.Type)) m_schemaFolders.push_back(kind.Type);
    if (options->SupportsObjectType(otConstraint)) {
        m_schemaConstraintKinds.clear();
        m_tableConstraintKinds.clear();
        for (TKLR_ConstraintType c : {ctCheckConstraint, ctUniqueConstraint, ctForeignKeyConstraint}) {
            if (!options->SupportsConstraintType(c)) continue;
            m_schemaConstraintKinds.push_back(c);
            m_tableConstraintKinds.push_back(c);
        }
        // The primary key kind joins the schema's list only. CountChildren and
        // InitPlainFolderChild both choose between the two lists by whether the owner is a table,
        // so count and captions agree.
        if (options->SupportsConstraintType(ctPrimaryKeyConstraint)) m_schemaConstraintKinds.push_back(ctPrimaryKeyConstraint);
    }
    // otUnknown is a place holder here: InitNode turns it into the system tables folder.
    if (options->SupportsGeneralFeature(feSystemTables)) m_schemaFolders.push_back(otUnknown);
}

// Fills the folder table of the roots 5, 10 and 20. Roles, groups and users are asked of the
// schema options, the other kinds of the database, so without a database those folders are simply
// missing. As with the schema folders, the order is the child index.
void TNavigatorTree::BuildRootFolderTable(int rootKind) {
    IKLR_Database* database = m_w.m_databaseSession ? m_w.m_databaseSession->GetDatabase() : nullptr;
    auto databaseSupports = [database](TKLR_ObjectType t) { return database && database->SupportsObjectType(t); };
    if (rootKind == 5) {
        m_dbObjectFolders.clear();
        for (TKLR_ObjectType t : {otDatabaseDotNetAssembly, otDatabaseTrigger})
            if (databaseSupports(t)) m_dbObjectFolders.push_back(t);
    } else if (rootKind == 10) {
        m_securityFolders.clear();
        IKLR_SchemaOptions* options = m_w.GetSchemaOptions();
        for (TKLR_ObjectType t : {otRole, otGroup, otUser})
            if (options && options->SupportsObjectType(t)) m_securityFolders.push_back(t);
        if (databaseSupports(otDatabaseSchema)) m_securityFolders.push_back(otDatabaseSchema);
    } else if (rootKind == 20) {
        m_storageFolders.clear();
        for (TKLR_ObjectType t : {otDataFile, otLogFile, otShadowFile, otDirectory})
            if (databaseSupports(t)) m_storageFolders.push_back(t);
    }
}

// ---- initialising nodes ---------------------------------------------------------------------

void TNavigatorTree::InitNode(TNavTreeNode* node) {
    // Depth decides how the record is filled: roots by their RootKind, level 1 from the folder
    // tables, and deeper nodes by what the parent holds, which is a list, an object or neither. An
    // index beyond the source returns early and leaves the record as it was.
    TNavNode& r = node->Data;
    const int level = node->Level();
    IKLR_Schema* defaultSchema = m_w.GetDefaultSchema();
    if (level == 0) {
        switch (node->RootKind) {
        case 1: {
            TKLR_InterfaceList* schemas = m_w.GetSchemaList();
            auto* schema = dynamic_cast<IKLR_Schema*>(schemas->Get(node->Index()));
            QString caption = schema ? schema->GetName() : QString();
            // A schema without a name of its own (a data source's) goes by the source's name
            if (caption.isEmpty() && m_w.m_databaseEntry) caption = m_w.m_databaseEntry->GetName();
            const int dialect = m_w.m_connection ? m_w.m_connection->GetSQLDialect() : 0;
            // From dialect 1 on, the database entry's name replaces the schema's. An entry named
            // Sales with dialect 3 and a single schema ends up as "Schema: Sales (dialect 3)".
            if (dialect >= 1 && m_w.m_databaseEntry)
                caption = m_w.m_databaseEntry->GetName() + QStringLiteral(" (dialect ") + QString::number(dialect) + QLatin1Char(')');
            if (schemas->Count() == 1) caption = QStringLiteral("Schema: ") + caption;
            InitObjectNode(r, caption, 3, schema);
            break;
        }
        case 5:
            // The roots that are not schemas hold the default schema as their object, so
            // FindOwnerObject finds a schema below them too. The node is remembered for
            // GetNodePointer.
            InitObjectNode(r, QStringLiteral("Database Objects"), 283, defaultSchema);
            m_dbObjectsNode = node;
            break;
        case 10:
            InitObjectNode(r, QStringLiteral("Security"), 36, defaultSchema);
            m_securityNode = node;
            break;
        case 20:
            InitObjectNode(r, QStringLiteral("Storage"), 90, defaultSchema);
            m_storageNode = node;
            break;
        case 30:
            InitObjectNode(r, QStringLiteral("Management & Maintenance"), 165, defaultSchema);
            break;
        default: break;
        }
        r.Code = node->RootKind;
        return;
    }
    TNavTreeNode* parent = node->Parent();
    TNavTreeNode* root = node;
    while (root->Parent()) root = root->Parent();
    if (root->RootKind == 30 && level <= 2) {
        int states = 1;
        // The session tells its nodes apart by this number: the third child of the root is 1002,
        // and the fourth child below that one is 2203. CountChildren asks with the same 1000 +
        // index.
        const int kind = level == 1 ? 1000 + node->Index() : 2000 + parent->Index() * 100 + node->Index();
        InitNavNode(r);
        m_w.m_databaseSession->InitDBNavChildNode(m_w.tvstDatabase, kind, r, states);
        // Only the lowest bit of the answer is used, and it starts as set, so a session that
        // leaves it alone gets an expandable node. Level 2 is the end of this branch.
        node->SetMayHaveChildren(level == 1 ? (states & 1) != 0 : false);
        return;
    }
    if (level == 1) {
        const std::vector<TKLR_ObjectType>* table = nullptr;
        switch (root->RootKind) {
        case 1: table = &m_schemaFolders; break;
        case 5: table = &m_dbObjectFolders; break;
        case 10: table = &m_securityFolders; break;
        case 20: table = &m_storageFolders; break;
        default: break;
        }
        if (!table || node->Index() >= int(table->size())) return;
        const TKLR_ObjectType type = (*table)[size_t(node->Index())];
        if (root->RootKind == 1) {
            if (type == otUnknown) {
                // Code 0 together with this caption and level 1 is how AssignFolderList recognises
                // the folder, so the three have to stay in step.
                InitFolderNode(r, kNavSystemTables, 73, nullptr);
                r.Code = 0;
            } else {
                // The folder starts without a list. CountChildren has AssignFolderList supply it,
                // so showing a schema's folders does not yet ask for their contents.
                InitFolderNode(r, ObjectTypeToString(type, defaultSchema, true), SchemaFolderImage(type), nullptr);
                r.Code = FolderCode(type);
            }
            return;
        }
        InitFolderNode(r, ObjectTypeToString(type, defaultSchema, true), KLR_GetFolderImage(type), nullptr);
        r.Code = FolderCode(type);
        // Sets the images of the database-level folders and remembers some nodes. AssignFolderList
        // knows the file and directory folders by these pointers alone, so a new folder of that
        // sort needs a member here, in AssignFolderList and in FreeNode.
        switch (type) {
        case otDatabaseDotNetAssembly: r.ImageIndex = 281; break;
        case otDatabaseTrigger: r.ImageIndex = 86; break;
        case otRole: r.ImageIndex = 83; m_w.m_rolesNode = node; break;
        case otGroup: r.ImageIndex = 218; break;
        case otUser: r.ImageIndex = 218; m_w.m_usersNode = node; break;
        case otDataFile: r.ImageIndex = 89; m_dataFilesNode = node; break;
        case otLogFile: r.ImageIndex = 91; m_logFilesNode = node; break;
        case otShadowFile: r.ImageIndex = 91; m_shadowFilesNode = node; break;
        case otDirectory: r.ImageIndex = 285; m_directoriesNode = node; break;
        default: break;
        }
        return;
    }
    // Level 2 and deeper
    SetActiveSchemaFromNode(node);
    if (parent->Data.List) {
        parent->Data.Filled = 1;
        TKLR_InterfaceList* list = parent->Data.List;
        IKLR_BaseInterface* entry = nullptr;
        // The hint counts only while the list still holds that object; otherwise the position
        // decides. If the list has become shorter than the index, the node stays blank.
        if (node->EntryHint && list->IIndexOf(node->EntryHint) >= 0) entry = node->EntryHint;
        else if (node->Index() < list->Count()) entry = list->Get(node->Index());
        if (!entry) return;
        InitListEntry(node, entry, list);
        return;
    }
    if (parent->Data.SchemaObject) {
        // The records of all children are made and one is picked by index. CountChildren takes its
        // number from the same function, so both see the same children in the same order.
        std::vector<TNavChildRecord> records = ObjectChildren(parent);
        if (node->Index() >= int(records.size())) return;
        r = records[size_t(node->Index())].Record;
        node->SetMayHaveChildren(records[size_t(node->Index())].HasChildren);
        return;
    }
    InitPlainFolderChild(node);
}

// Gives the node caption, image and expandability by the kind of its list. The switch takes the
// kinds that need something of their own; the rest fall through to the database objects and then
// to the general schema object.
void TNavigatorTree::InitListEntry(TNavTreeNode* node, IKLR_BaseInterface* entry, TKLR_InterfaceList* list) {
    TNavNode& r = node->Data;
    if (!entry) return;
    IKLR_Schema* active = m_w.GetActiveSchema();
    const TKLR_ObjectType listType = list->ObjectType();
    // Turns an entry of the wrong sort into an error that names it, where a null pointer would
    // otherwise be used further down.
    auto requireSchemaObject = [&]() -> IKLR_SchemaObject* {
        auto* so = Supports<IKLR_SchemaObject>(entry);
        if (!so)
            throw Exception(QStringLiteral("Object \"%1\" does not support the IKLR_SchemaObject interface.").arg(entry->GetName()));
        return so;
    };
    switch (listType) {
    case otDomain: {
        IKLR_SchemaObject* so = requireSchemaObject();
        InitObjectNode(r, so->GetDisplayName(), 100, entry);
        node->SetMayHaveChildren(Supports<IKLR_Dependable>(entry) != nullptr);
        return;
    }
    case otExternalFunction: {
        requireSchemaObject();
        InitObjectNode(r, entry->GetName(), KLR_GetObjectImage(entry, active), entry);
        node->SetMayHaveChildren(Supports<IKLR_Dependable>(entry) != nullptr);
        return;
    }
    case otStoredProcedure:
    case otStoredFunction: {
        IKLR_SchemaObject* so = requireSchemaObject();
        InitObjectNode(r, so->GetDisplayName(), KLR_GetObjectImage(entry, active), entry);
        return;
    }
    case otDependency: {
        auto* d = Supports<IKLR_Dependency>(entry);
        QString caption = entry->GetName();
        // An object in a named schema is shown with it: EMPLOYEES in HR becomes "HR.EMPLOYEES".
        // With no schema name the plain name stays.
        if (d && !d->GetDependencySchemaName().isEmpty()) caption = d->GetDependencySchemaName() + QLatin1Char('.') + caption;
        InitObjectNode(r, caption, d ? DependencyImage(d) : -1, entry);
        node->SetMayHaveChildren(d && d->GetChildItems() && d->GetChildItems()->Count() > 0);
        return;
    }
    case otColumn: {
        IKLR_BaseInterface* owner = FindOwnerObject(node);
        // The same kind of list also stands below foreign keys, where the record gets the fixed
        // image 97 that InitPlainFolderChild uses for the key's column names.
        const int image = Supports<IKLR_ForeignKeyConstraint>(owner) ? 97 : KLR_GetObjectImage(entry, active);
        InitObjectNode(r, entry->GetName(), image, entry);
        node->SetMayHaveChildren(false);
        return;
    }
    case otDataFile:
    case otLogFile:
    case otShadowFile: {
        auto* f = Supports<IKLR_BaseFileSpecification>(entry);
        InitObjectNode(r, f ? f->GetFilename() : entry->GetName(), -1, entry);
        node->SetMayHaveChildren(false);
        return;
    }
    default: break;
    }
    // Tested after the switch, so data, log and shadow files have been dealt with. These objects
    // are asked for their image without a schema and have no children.
    if (auto* dbo = Supports<IKLR_DatabaseObject>(entry)) {
        InitObjectNode(r, dbo->GetDisplayName(), KLR_GetObjectImage(entry, nullptr), entry);
        node->SetMayHaveChildren(false);
        return;
    }
    IKLR_SchemaObject* so = requireSchemaObject();
    QString caption = so->GetDisplayName();
    // Only the schema's index folder mixes the indices of many tables, so only there may the
    // table's name go in front: IX_DATE of ORDERS becomes "ORDERS.IX_DATE". Below a table the
    // owner is the table and the caption stays short.
    if (listType == otIndex && Supports<IKLR_Schema>(FindOwnerObject(node))) {
        const TKLR_SchemaType st = so->GetSchema() ? so->GetSchema()->GetSchemaType() : TKLR_SchemaType(255);
        // Three schema types have the prefix in any case. For stInterBase it needs a ctInterBase
        // connection and one of two settings, both off unless stored otherwise.
        const bool withTable = st == stMSSQL || st == stMySQL || st == stNexusDB ||
                               (st == stInterBase && m_w.m_connection && m_w.m_connection->GetConnectionType() == ctInterBase
                                    ? TreeSettingOn("IBShowTableNameWithIndex", false) || TreeSettingOn("FBShowTableNameWithIndex", false)
                                    : false);
        if (withTable)
            if (auto* index = Supports<IKLR_Index>(entry)) caption = index->GetRelationName() + QLatin1Char('.') + entry->GetName();
    }
    InitObjectNode(r, caption, KLR_GetObjectImage(entry, active), entry);
    const TKLR_ObjectType t = entry->GetObjectType();
    // These kinds, and system relations after them, are leaves. Others show as expandable before
    // anything is counted, so their real number of children is found only when asked for.
    bool children = !(t == otUser || t == otDefault || t == otRule || t == otLibrary || t == otJavaSource);
    if (auto* rel = Supports<IKLR_Relation>(entry); rel && rel->GetSystemRelation()) children = false;
    node->SetMayHaveChildren(children);
}

// These folders have neither object nor list, so the caption is all there is to know them by. It
// must come from the same text functions that built the folder. The result is 0 for input, 1 for
// output and 2 for returns. A node with an object or a list returns before anything is written to
// which, so callers start it at -1.
bool TNavigatorTree::IsParameterFolder(const TNavNode& record, int* which) const {
    if (record.SchemaObject || record.List) return false;
    int w = -1;
    if (record.Caption == KLR_NavInputParamsCaption(&m_w)) w = 0;
    else if (record.Caption == KLR_NavOutputParamsCaption(&m_w)) w = 1;
    else if (record.Caption == KLR_NavReturnsCaption(&m_w)) w = 2;
    if (which) *which = w;
    return w >= 0;
}

void TNavigatorTree::InitPlainFolderChild(TNavTreeNode* node) {
    TNavNode& r = node->Data;
    TNavTreeNode* parent = node->Parent();
    int which = -1;
    if (IsParameterFolder(parent->Data, &which)) {
        IKLR_BaseInterface* owner = FindOwnerObject(node);
        IKLR_RoutineParameter* p = nullptr;
        // For a procedure any folder but the input one reads output parameters; for a function it
        // reads the single result, whatever the index. A null parameter gives an empty caption and
        // a node without an object.
        if (auto* sp = Supports<IKLR_StoredProcedure>(owner)) p = which == 0 ? sp->GetInputParameter(node->Index()) : sp->GetOutputParameter(node->Index());
        else if (auto* sf = Supports<IKLR_StoredFunction>(owner)) p = which == 0 ? sf->GetInputParameter(node->Index()) : sf->GetResult();
        InitObjectNode(r, p ? p->GetName() : QString(), -1, p);
        node->SetMayHaveChildren(false);
        return;
    }
    if (parent->Data.Code == kNavColumnNamesFolder) {
        // The folder's position tells the sides apart: the first holds the key's own columns, the
        // other the referenced ones. CountChildren makes the same test on the folder node itself.
        const bool referring = parent->Index() == 0;
        IKLR_BaseInterface* owner = FindOwnerObject(node);
        const KStringList* names = KLR_NavForeignKeyColumnNames(owner, referring);
        const QString name = names && node->Index() < names->Count() ? (*names)[node->Index()] : QString();
        IKLR_BaseInterface* column = nullptr;
        if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(owner)) {
            IKLR_Relation* relation = fk->GetRelation();
            // The key's own relation is at hand, but the referenced table is known by name only
            // and has to be looked up in the key's schema. If it is not found, relation becomes
            // null.
            if (!referring) {
                IKLR_Schema* schema = fk->GetSchema();
                relation = schema ? Supports<IKLR_Relation>(schema->GetTables()->ByName(fk->GetRefRelationName(), QString(), false)) : nullptr;
            }
            column = KLR_NavColumnOf(relation, name);
        }
        InitObjectNode(r, name, 97, column);
        node->SetMayHaveChildren(false);
        return;
    }
    // Reached only when the constraints folder holds no list of its own, which means its children
    // are folders, one for each constraint kind in the list that fits the owner.
    if (parent->Data.Code == 17) {
        IKLR_BaseInterface* owner = FindOwnerObject(node);
        auto* table = Supports<IKLR_Table>(owner);
        const std::vector<TKLR_ConstraintType>& kinds = table ? m_tableConstraintKinds : m_schemaConstraintKinds;
        if (node->Index() >= int(kinds.size())) return;
        const TNavConstraintFolder* folder = KLR_NavConstraintFolder(kinds[size_t(node->Index())]);
        if (!folder) return;
        IKLR_Schema* schema = m_w.GetActiveSchema();
        InitFolderNode(r, folder->Caption, folder->Image,
                       table && folder->TableList ? (table->*folder->TableList)() : (schema->*folder->SchemaList)());
        // Only folders at schema level get a code. Below a table the folder is known by its
        // caption, which is what AssignFolderList looks at for constraint kinds.
        if (!table) r.Code = folder->SchemaCode;
        parent->Data.Filled = 1;
    }
}

// The records are made anew on each call and nothing is kept, so they reflect the schemas set as
// active and default at that moment. SetActiveSchemaFromNode should have run for the node before.
std::vector<TNavChildRecord> TNavigatorTree::ObjectChildren(TNavTreeNode* node) {
    TNavChildrenContext context;
    context.Active = m_w.GetActiveSchema();
    context.Default = m_w.GetDefaultSchema();
    context.Schemas = m_w.GetSchemaList();
    context.Texts = &m_w;
    return KLR_NavObjectChildren(node, context);
}

// Not a pure query: it builds the folder tables for a root and gives folders their list, and
// InitNode depends on both. A node therefore has to be counted before its children are
// initialised.
int TNavigatorTree::CountChildren(TNavTreeNode* node) {
    TScreenWaitScope cursor;
    TNavNode& r = node->Data;
    const int level = node->Level();
    if (level == 0) {
        switch (node->RootKind) {
        case 1:
            BuildSchemaFolderTable(Supports<IKLR_Schema>(r.SchemaObject));
            return int(m_schemaFolders.size());
        case 5:
        case 10:
        case 20:
            BuildRootFolderTable(node->RootKind);
            return int(node->RootKind == 5 ? m_dbObjectFolders.size() : node->RootKind == 10 ? m_securityFolders.size() : m_storageFolders.size());
        case 30:
            // The session takes the node number in the guise of a pointer: 0 stands for the root
            // itself, 1000 + index for its children. It is not an address.
            return m_w.m_databaseSession->GetDBNavChildNodeCount(m_w.tvstDatabase, reinterpret_cast<void*>(quintptr(0)));
        default: return 0;
        }
    }
    TNavTreeNode* root = node;
    while (root->Parent()) root = root->Parent();
    if (root->RootKind == 30 && level <= 2) {
        if (level == 1) return m_w.m_databaseSession->GetDBNavChildNodeCount(m_w.tvstDatabase, reinterpret_cast<void*>(quintptr(1000 + node->Index())));
        return 0;
    }
    // Has to precede the tests below: a folder that receives its list here is then counted by that
    // list instead of as a plain folder.
    if (!r.SchemaObject) AssignFolderList(node);
    if (r.SchemaObject) {
        // A schema listed below a folder, such as the one among the security folders, is a leaf.
        // Its contents are opened from its own root.
        if (Supports<IKLR_Schema>(r.SchemaObject) && level > 0) return 0;
        return int(ObjectChildren(node).size());
    }
    if (r.List) {
        r.Filled = 1;
        return r.List->Count();
    }
    int which = -1;
    if (IsParameterFolder(r, &which)) {
        IKLR_BaseInterface* owner = FindOwnerObject(node);
        // A function with two inputs and a result counts 2 for input, 0 for output and 1 for
        // returns. A procedure has no returns folder to fill, so it gives 0 there.
        if (auto* sp = Supports<IKLR_StoredProcedure>(owner)) return which == 0 ? sp->GetInputCount() : which == 1 ? sp->GetOutputCount() : 0;
        if (auto* sf = Supports<IKLR_StoredFunction>(owner)) return which == 0 ? sf->GetInputCount() : which == 2 ? (sf->GetResult() ? 1 : 0) : 0;
        return 0;
    }
    // Here AssignFolderList has left the folder without a list, so the constraint kinds are
    // counted, not the constraints.
    if (r.Code == 17) {
        const bool table = Supports<IKLR_Table>(FindOwnerObject(node)) != nullptr;
        return int(table ? m_tableConstraintKinds.size() : m_schemaConstraintKinds.size());
    }
    if (r.Code == kNavColumnNamesFolder) {
        const bool referring = node->Index() == 0;
        const KStringList* names = KLR_NavForeignKeyColumnNames(FindOwnerObject(node), referring);
        return names ? names->Count() : 0;
    }
    return 0;
}

namespace {

// The first "Fields" opened in a folder of relations reads the columns of the whole folder with
// one catalogue query, where the schema can: the next table's fields are then there at once,
// instead of one query per table. A schema whose server pays for every table's columns at once
// (option SO_FOLDER_COLUMNS is RELATION) reads the opened relation's own
void ReadColumnsWithSiblings(TNavTreeNode* fields, IKLR_Relation* relation) {
    auto* reader = Supports<IKLR_ColumnBatchReader>(relation->GetSchema());
    // A schema that cannot read in batches, or columns already read, ends this at once. The
    // caller's GetColumns still delivers the list either way.
    if (!reader || !reader->ColumnsUnread(relation)) return;
    if (IKLR_SchemaOptions* options = relation->GetSchema()->GetSchemaOptions();
        options && options->GetOption(QStringLiteral("SO_FOLDER_COLUMNS")) == QLatin1String("RELATION"))
        return;
    TNavTreeNode* owner = fields->Parent();
    TNavTreeNode* folder = owner ? owner->Parent() : nullptr;
    // Only a folder with a list of its own has siblings to offer. A relation reached in another
    // way is read alone.
    TKLR_InterfaceList* list = folder && !folder->Data.SchemaObject ? folder->Data.List : nullptr;
    // The opened relation goes first and is in the batch even without a folder. The loop skips it,
    // so it is not read twice: opening T2 among T1, T2 and T3 gives T2, T1, T3.
    std::vector<IKLR_Relation*> relations{relation};
    for (int i = 0; list && i < list->Count(); ++i)
        if (auto* r = Supports<IKLR_Relation>(list->Get(i)); r && r != relation) relations.push_back(r);
    KLR_ReadColumnsOf(relations);
}

}  // namespace

// Finds the list that a folder stands for by its caption, its code or, for files and directories,
// by the node itself. The order of the tests matters: fields and dependencies need only the owner
// and come before the check for an active schema, and the kinds' table is asked after the folders
// that may belong to a table. Folders that match nothing keep their list as it is.
void TNavigatorTree::AssignFolderList(TNavTreeNode* node) {
    if (!node || node->Data.SchemaObject) return;
    TScreenWaitScope cursor;
    // Clears the status text on any way out, including an exception from a list that fails to
    // load.
    struct TClearStatus {
        TfrmDatabaseNavigator* n;
        ~TClearStatus() { n->SetStatusText(QString()); }
    } clearStatus{&m_w};
    SetActiveSchemaFromNode(node);
    TNavNode& r = node->Data;
    IKLR_BaseInterface* owner = node->Parent() && node->Parent()->Data.SchemaObject ? node->Parent()->Data.SchemaObject : FindOwnerObject(node);
    IKLR_Schema* schema = m_w.GetActiveSchema();
    IKLR_Database* database = m_w.m_databaseSession ? m_w.m_databaseSession->GetDatabase() : nullptr;
    auto* table = Supports<IKLR_Table>(owner);
    auto* relation = Supports<IKLR_Relation>(owner);
    // a relation's fields, an object's dependencies
    if (r.Caption == kNavFields) {
        if (relation) {
            // The batch goes first, so that GetColumns finds the columns already read and need not
            // ask the server for this relation alone.
            ReadColumnsWithSiblings(node, relation);
            r.List = relation->GetColumns();
        }
        return;
    }
    if (r.Caption == kNavDependingObjects || r.Caption == kNavDependsOn) {
        if (auto* d = Supports<IKLR_Dependable>(owner)) r.List = r.Caption == kNavDependingObjects ? d->GetDependencies() : d->GetDependsOn();
        return;
    }
    if (!schema) return;
    if (r.Caption == kNavSystemTables && r.Code == 0 && node->Level() == 1) {
        r.List = schema->GetSystemTables();
        return;
    }
    // a table's indices and a relation's triggers, else the schema's
    if (r.Code == FolderCode(otIndex)) {
        r.List = table ? table->GetIndices() : schema->GetIndices();
        return;
    }
    if (r.Code == FolderCode(otTrigger)) {
        r.List = relation ? relation->GetTriggers() : schema->GetTriggers();
        return;
    }
    // the constraints: in one list where the settings do not part them by kind (and the folder
    // has no kind folders yet), else each kind's folder its own
    if (r.Code == FolderCode(otConstraint)) {
        if (node->ChildCount() == 0 && !TreeSettingOn("NavSeperateConstraintNodes", true))
            r.List = table ? table->GetConstraints() : schema->GetConstraints();
        return;
    }
    if (const TNavConstraintFolder* folder = KLR_NavConstraintFolderOf(r.Caption)) {
        // The same caption occurs below a schema and below a table, so the owner decides whose
        // list is taken. A kind without a table list leaves a table's folder empty.
        if (auto* ownerSchema = Supports<IKLR_Schema>(owner)) r.List = (ownerSchema->*folder->SchemaList)();
        else if (table && folder->TableList) r.List = (table->*folder->TableList)();
        return;
    }
    // a schema folder: its kind's list
    if (const TObjectKindRow* kind = KLR_ObjectKindOfFolder(r.Code); kind && kind->List && !kind->DatabaseObject) {
        // The table holds a pointer to the schema's method for this kind, so a kind added there
        // needs no branch here. Kinds marked as database objects are left for the database part
        // below.
        r.List = (schema->*kind->List)();
        return;
    }
    // the database's own
    if (!database) return;
    switch (r.Code) {
    case 103: r.List = database->GetSchemas(); return;
    case 200: r.List = database->GetDotNetAssemblies(); return;
    case 201: r.List = database->GetTriggers(); return;
    default: break;
    }
    if (node == m_dataFilesNode) r.List = database->GetDataFiles();
    else if (node == m_logFilesNode) r.List = database->GetLogFiles();
    else if (node == m_shadowFilesNode) r.List = database->GetShadows();
    else if (node == m_directoriesNode) r.List = database->GetDirectories();
}

TNavTreeNode* TNavigatorTree::GetNodePointer(IKLR_Schema* schema, TKLR_ObjectType objectType) {
    // Finds the folder of a kind in three steps: its code, the root it belongs under, then the
    // child with that code. Null means the folder has not been built yet, which callers have to
    // allow for. A kind without a code throws, and a root that cannot be found is an assertion.
    const int code = FolderCode(objectType);
    if (code == 0)
        throw Exception(QStringLiteral("Unhandled objecttype \"%1\" in method TfrmNavigator.GetNodePointer.")
                            .arg(ObjectTypeToString(objectType, nullptr, false)));
    if (SchemaObjects.Contains(objectType)) KLR_ASSERT(schema != nullptr, kDatabaseNavigatorTreeUnit, QStringLiteral("No schema for a schema-level folder"));
    TNavTreeNode* main = nullptr;
    // These four kinds stand below Security and are picked out first, ahead of the general sets.
    // The pointers are null when the database session offers no such root.
    if (objectType == otRole || objectType == otGroup || objectType == otUser || objectType == otDatabaseSchema) main = m_securityNode;
    else if (DatabaseObjects.Contains(objectType)) main = m_dbObjectsNode;
    else if (StorageObjects.Contains(objectType)) main = m_storageNode;
    else {
        for (int i = 0; i < m_w.m_treeModel->RootCount(); ++i) {
            TNavTreeNode* root = m_w.m_treeModel->Root(i);
            // Only roots of kind 1 are compared, and by object, since the caption may carry the
            // database's name instead of the schema's.
            if (root->RootKind == 1 && root->Initialized() && SameObject(root->Data.SchemaObject, schema)) main = root;
        }
    }
    // Roles and users may also stand in the schema's own folders
    if (!main && schema && (objectType == otRole || objectType == otGroup || objectType == otUser)) {
        for (int i = 0; i < m_w.m_treeModel->RootCount(); ++i) {
            TNavTreeNode* root = m_w.m_treeModel->Root(i);
            if (root->RootKind == 1 && SameObject(root->Data.SchemaObject, schema)) main = root;
        }
    }
    KLR_ASSERT(main != nullptr, kDatabaseNavigatorTreeUnit,
               QStringLiteral("Main node for schema \"%1\" and object type \"%2\" could not be found.")
                   .arg(schema ? schema->GetName() : QString(), ObjectTypeToString(objectType, nullptr, false)));
    // A root that was not opened has no folders to point to, and that is no error.
    if (!main->ChildrenBuilt() || main->ChildCount() == 0) return nullptr;
    for (int i = 0; i < main->ChildCount(); ++i)
        if (main->Child(i)->Initialized() && main->Child(i)->Data.Code == code) return main->Child(i);
    // Built folders without the wanted code mean that the folder tables and the kinds' codes no
    // longer agree.
    KLR_ASSERT(false, kDatabaseNavigatorTreeUnit, QStringLiteral("Object type node with ID %1 for type %2 not found.").arg(code).arg(int(objectType)));
    return nullptr;
}

// ---- texts, pictures, colours ---------------------------------------------------------------

QString TNavigatorTree::StaticText(TNavTreeNode* node) {
    IKLR_BaseInterface* o = node->Data.SchemaObject;
    // Folders have no text of this sort. The kinds below are tested one by one, and the extended
    // text is what remains for those not named or switched off by a setting.
    if (!o) return QString();
    if (auto* seq = Supports<IKLR_Sequence>(o)) {
        QString t = m_w.Text("text.nav.object.sequence.seqvalue", QStringLiteral("(value: %d)"));
        const QString v = QString::number(qlonglong(seq->GetCurrentValue()));
        // Translated texts may use either form of place holder. "(value: %d)" with 42 gives
        // "(value: 42)"; a text without %d is filled through Qt's %1.
        return t.contains(QLatin1String("%d")) ? t.replace(QLatin1String("%d"), v) : t.arg(v);
    }
    if (auto* col = Supports<IKLR_Column>(o)) {
        if (!TreeSettingOn("NavShowDataTypes", true)) return o->GetExtendedText();
        QString t = col->GetDatatypeStringFull();
        // A column of the domain D_NAME over VARCHAR(40) with the default 'x' reads "D_NAME
        // [VARCHAR(40)] = 'x'". The domain is named only when both its name and its object are
        // there; a blank default is left out.
        if (!col->GetDomainName().isEmpty() && col->GetDomain()) t = col->GetDomainName() + QStringLiteral(" [") + t + QLatin1Char(']');
        if (!col->GetDefaultValue().trimmed().isEmpty()) t += QStringLiteral(" = ") + col->GetDefaultValue().trimmed();
        return t;
    }
    if (auto* dom = Supports<IKLR_Domain>(o)) return TreeSettingOn("NavShowDataTypes", true) ? dom->GetDataTypeStringFull() : o->GetExtendedText();
    if (auto* p = Supports<IKLR_RoutineParameter>(o)) {
        if (!TreeSettingOn("NavShowDataTypes", true)) return o->GetExtendedText();
        QString t = p->GetDatatypeStringFull();
        if (IKLR_Domain* d = p->GetDomain()) t = d->GetName() + QStringLiteral(" [") + t + QLatin1Char(']');
        if (!p->GetParamDefault().trimmed().isEmpty()) t += QStringLiteral(" = ") + p->GetParamDefault().trimmed();
        return t;
    }
    if (auto* sp = Supports<IKLR_StoredProcedure>(o)) return TreeSettingOn("NavShowParameters", true) ? sp->GetProcedureDef(false) : o->GetExtendedText();
    if (auto* sf = Supports<IKLR_StoredFunction>(o)) return TreeSettingOn("NavShowParameters", true) ? sf->GetFunctionDef(false) : o->GetExtendedText();
    if (auto* ix = Supports<IKLR_Index>(o)) {
        // An expression index shows its expression whatever the setting says, as the test comes
        // before it.
        if (ix->IsExpressionIndex()) return QLatin1Char('[') + ix->GetExpression() + QLatin1Char(']');
        if (!TreeSettingOn("NavShowIndexFields", true)) return o->GetExtendedText();
        // When the ready column text is empty but the names are known, the text is put together
        // from the names and sort orders.
        if (ix->GetColumnList().isEmpty() && ix->GetColumnNames() && ix->GetColumnNames()->Count() > 0) return IndexNamesText(ix);
        return QLatin1Char('[') + ix->GetColumnList() + QLatin1Char(']');
    }
    if (auto* ef = Supports<IKLR_ExternalFunction>(o)) return TreeSettingOn("NavShowParameters", true) ? ef->GetFunctionDef(false) : o->GetExtendedText();
    // With the setting off, unique and foreign keys drop to their extended text like the other
    // kinds.
    if (TreeSettingOn("NavShowSystemIndices", true)) {
        if (auto* uq = Supports<IKLR_UniqueConstraint>(o)) return uq->GetIndexName();
        if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(o)) return fk->GetIndexName();
    }
    return o->GetExtendedText();
}

int TNavigatorTree::ImageIndex(TNavTreeNode* node) {
    IKLR_BaseInterface* o = node->Data.SchemaObject;
    // A column's image is asked anew each time, so the one stored in the record is not used for
    // nodes that hold a column object.
    if (o && Supports<IKLR_Column>(o)) return KLR_GetObjectImage(o, o->GetCurrentSchema());
    return node->Data.ImageIndex;
}

bool TNavigatorTree::IsInvalid(TNavTreeNode* node) {
    auto* so = Supports<IKLR_SchemaObject>(node->Data.SchemaObject);
    // A schema is left out although it is a schema object too, and a node without an object is not
    // invalid.
    return so && !Supports<IKLR_Schema>(node->Data.SchemaObject) && !so->GetValid();
}

bool TNavigatorTree::LessByName(TNavTreeNode* a, TNavTreeNode* b) const {
    // Sorting fits lists of objects only; a folder node among them would be an error. The collator
    // then compares by the user's locale and ignores case.
    KLR_ASSERT(a->Data.SchemaObject && b->Data.SchemaObject, kDatabaseNavigatorTreeUnit, QStringLiteral("Comparing nodes without objects"));
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator.compare(a->Data.SchemaObject->GetName(), b->Data.SchemaObject->GetName()) < 0;
}

// ---- expansion ------------------------------------------------------------------------------

void TNavigatorTree::ExpandNode(TNavTreeNode* node) {
    if (!node) return;
    try {
        // The children are built before the view opens the node, so an error reaches the caller
        // from here and not from inside the view. The node is closed again before the exception
        // goes on.
        m_w.m_treeModel->BuildChildren(node);
    } catch (...) {
        CollapseNode(node);
        throw;
    }
    m_w.tvstDatabase->SetExpanded(node, true);
}

void TNavigatorTree::CollapseNode(TNavTreeNode* node) {
    if (node) m_w.tvstDatabase->SetExpanded(node, false);
}

void TNavigatorTree::ExpandFailed(TNavTreeNode* node, const std::exception& error) {
    // The view expands the node after its fetch: the collapse waits for that
    const QPersistentModelIndex at = m_w.m_treeModel->IndexOf(node);
    // The view fetches again while it lays out the expansion: one failed expansion, one message
    if (m_expandFailures.contains(at)) return;
    m_expandFailures.append(at);
    // The message waits too: no dialog runs inside the view's expansion
    QTimer::singleShot(0, this, [this, at, text = QString::fromUtf8(error.what())] {
        if (at.isValid()) m_w.tvstDatabase->collapse(at);
        TfrmMessage::Execute(text, mlError);
        // Removed only after the message is closed, so further fetches while it is open stay
        // silent. A later expansion of the node can report again.
        m_expandFailures.removeAll(at);
    });
}

// Opens the most wanted folders along with their object. A failing child is shown and does not
// keep the next from opening. Opening a child can bring the view back here, but a folder has no
// object and returns at once.
void TNavigatorTree::tvstDatabaseExpanded(TNavTreeNode* node) {
    if (!node || !node->Data.SchemaObject) return;
    IKLR_BaseInterface* o = node->Data.SchemaObject;
    auto expandChild = [&](int i) {
        if (i < node->ChildCount()) {
            try {
                ExpandNode(node->Child(i));
            } catch (const std::exception& e) {
                TfrmMessage::Execute(e);
            }
        }
    };
    // For a relation the first child is opened, for a foreign key the first and third, both under
    // one setting. Routines open their first two in any case. The positions must match the order
    // of the records that ObjectChildren gives.
    if (Supports<IKLR_Relation>(o) && !Supports<IKLR_Schema>(o)) {
        if (TreeSettingOn("NavAutoExpandFields", true)) expandChild(0);
    } else if (Supports<IKLR_ForeignKeyConstraint>(o)) {
        if (TreeSettingOn("NavAutoExpandFields", true)) {
            expandChild(0);
            expandChild(2);
        }
    } else if (Supports<IKLR_StoredProcedure>(o) || Supports<IKLR_StoredFunction>(o)) {
        expandChild(0);
        expandChild(1);
    }
}

void TNavigatorTree::tvstDatabaseCollapsed(TNavTreeNode* node) {
    if (!node || !node->Parent()) return;
    const TNavNode& r = node->Data;
    // The folder is known by its list's type once filled and by its caption before that. Closing
    // one throws its contents away, so the next expansion reads the dependencies again.
    const bool dependencyFolder = !r.SchemaObject && ((r.List && r.List->ObjectType() == otDependency) || r.Caption == kNavDependingObjects || r.Caption == kNavDependsOn);
    if (!dependencyFolder) return;
    auto* d = Supports<IKLR_Dependable>(node->Parent()->Data.SchemaObject);
    if (!d) return;
    // Read now, because the reset in the timer clears what the node holds.
    const bool depending = r.Caption == kNavDependingObjects;
    // The nodes go before the lists they show
    QTimer::singleShot(0, this, [this, at = QPersistentModelIndex(m_w.m_treeModel->IndexOf(node)), depending] {
        // The node is looked up again when the timer fires, as it may have been freed in between;
        // its owner is asked for anew for the same reason.
        TNavTreeNode* n = m_w.m_treeModel->NodeOf(at);
        if (!n || !n->Parent()) return;
        auto* dep = Supports<IKLR_Dependable>(n->Parent()->Data.SchemaObject);
        m_w.m_treeModel->ResetNode(n);
        if (!dep) return;
        if (depending) dep->ClearDependencies();
        else dep->ClearDependsOn();
    });
}

// Detaches the tree from an object about to be read again. Each walked node showing it is closed
// and reset, as its children may refer to parts that the reload replaces. One object can stand in
// several places, such as a schema's folder and a table's, so the walk does not stop at the first
// match.
void TNavigatorTree::BeforeItemReload(IKLR_BaseInterface* object) {
    if (!object) return;
    // The object is read again from the server as this returns (an editor's save): the pane
    // shows what it has then, unless the user has typed into it
    if (TNavTreeNode* focused = m_w.tvstDatabase->FocusedNode(); focused && SameObject(focused->Data.SchemaObject, object) &&
                                                             !m_w.m_description->DescriptionTypedInPane())
        QTimer::singleShot(0, this, [this, alive = m_w.m_alive] {
            // The window may be gone when the timer fires, so the shared flag is tested before
            // anything of the window is touched. Typing is checked a second time because the user
            // may have begun since, and the node is asked for afresh as the focus may have moved.
            if (!*alive || m_w.m_description->DescriptionTypedInPane() || !m_w.m_description->DescriptionsAvailable()) return;
            if (TNavTreeNode* n = m_w.tvstDatabase->FocusedNode())
                if (auto* d = Supports<IKLR_Describable>(n->Data.SchemaObject)) m_w.m_description->ShowObjectDescription(d);
        });
    TNavTreeNode* first = m_w.m_treeModel->FirstNode();
    for (TNavTreeNode* n = m_w.m_treeModel->NextNode(first); n;) {
        if (SameObject(n->Data.SchemaObject, object)) {
            // Remembered before the collapse, after which the view would always answer no.
            n->Data.WasExpanded = m_w.tvstDatabase->IsExpanded(n) ? 1 : 0;
            CollapseNode(n);
            m_w.m_treeModel->ResetNode(n);
            n = m_w.m_treeModel->NextNode(n, true);
        } else {
            n = m_w.m_treeModel->NextNode(n);
        }
    }
}

void TNavigatorTree::FreeNode(TNavTreeNode* node) {
    // The node meant to take the focus after a drop may itself be freed. The focus then goes to
    // the one before it, or to the parent if it was the first, so no dead pointer is kept.
    if (node == m_w.m_focusAfterDrop) m_w.m_focusAfterDrop = node->PrevSibling() ? node->PrevSibling() : node->Parent();
    // All members that remember a tree node must be in this list. One left out would keep pointing
    // to freed memory after a reset or a refill.
    TNavTreeNode** remembered[] = {&m_dbObjectsNode, &m_securityNode,     &m_storageNode,      &m_w.m_rolesNode,  &m_w.m_usersNode,
                                   &m_dataFilesNode, &m_logFilesNode,     &m_shadowFilesNode, &m_directoriesNode};
    for (TNavTreeNode** r : remembered)
        if (*r == node) *r = nullptr;
}

// ---- focus, change, selection ---------------------------------------------------------------

IKLR_BaseInterface* TNavigatorTree::GetSelectedObject() {
    if (!m_w.tvstDatabase) return nullptr;
    TNavTreeNode* n = m_w.tvstDatabase->FocusedNode();
    return n ? n->Data.SchemaObject : nullptr;
}

TKLR_InterfaceList* TNavigatorTree::GetSelectedList() {
    if (!m_w.tvstDatabase) return nullptr;
    TNavTreeNode* n = m_w.tvstDatabase->FocusedNode();
    if (!n) return nullptr;
    if (!n->Data.List && !n->Data.SchemaObject) {
        // An unfilled folder is given its list by one expansion, then shown as it was
        const bool wasExpanded = m_w.tvstDatabase->IsExpanded(n);
        // A folder that cannot be read gives no list here; the error is swallowed, so callers see
        // the same null as with no focused node.
        try {
            ExpandNode(n);
        } catch (...) {
            return nullptr;
        }
        if (!wasExpanded) CollapseNode(n);
    }
    return n->Data.List;
}

void TNavigatorTree::tvstDatabaseFocusChanging(TNavTreeNode* before, TNavTreeNode* now) {
    const bool available = m_w.m_description->DescriptionsAvailable();
    // The save below moves the focus back and forth. The flag keeps that from asking the question
    // a second time.
    if (before && available && !m_w.m_savingDescription) {
        if (auto* d = Supports<IKLR_Describable>(before->Data.SchemaObject)) {
            // Only what was typed into the pane is asked about: a description saved elsewhere
            // (an editor) while the pane showed the old one is not the user's to save over
            if (m_w.m_description->DescriptionTypedInPane()) {
                const QString text = m_w.Text("text.nav.object.description.confirmsave", QStringLiteral("Save the changed description of %1?"))
                                         .arg(before->Data.SchemaObject->GetName());
                // The save works on the node left: focus it for the save's time
                if (DSAIdentsMessageDlg(text, mtConfirmation, mbYesNoCancel, 0, QStringLiteral("navigator.savedescription"), mrYes, &m_w) == mrYes) {
                    // Put back when the block ends, also if the save throws, so later focus
                    // changes ask again.
                    const QScopedValueRollback saving(m_w.m_savingDescription, true);
                    // With the selection model's signals blocked, the two moves stay unseen by the
                    // view's handlers. NoUpdate moves the current index only and leaves the
                    // selection alone.
                    const QSignalBlocker block(m_w.tvstDatabase->selectionModel());
                    m_w.tvstDatabase->selectionModel()->setCurrentIndex(m_w.m_treeModel->IndexOf(before), QItemSelectionModel::NoUpdate);
                    m_w.m_description->aSaveDescriptionExecute();
                    m_w.tvstDatabase->selectionModel()->setCurrentIndex(m_w.m_treeModel->IndexOf(now), QItemSelectionModel::NoUpdate);
                }
            }
        }
    }
    if (now) {
        TScreenWaitScope cursor;
        // Where descriptions are not available, the node is treated like one without any and the
        // pane is cleared below.
        auto* d = available ? Supports<IKLR_Describable>(now->Data.SchemaObject) : nullptr;
        if (d) {
            m_w.m_description->ShowObjectDescription(d);
            m_w.tvstDatabase->scrollTo(m_w.m_treeModel->IndexOf(now), QAbstractItemView::EnsureVisible);
            return;
        }
    }
    // A node without a description leaves the pane where it is, empty: hiding it would move the
    // tree under the pointer between the two clicks of a double click
    m_w.m_description->ForgetShownDescription();
    m_w.memDescription->clear();
    m_w.memDescription->setEnabled(false);
    m_w.aSaveDescription->setEnabled(false);
}

void TNavigatorTree::tvstDatabaseChange(TNavTreeNode* node) {
    m_w.SetStatusText(QString());
    if (!node) {
        m_w.m_description->SetDescriptionPanel(true);
        return;
    }
    IKLR_BaseInterface* o = node->Data.SchemaObject;
    TKLR_InterfaceList* list = node->Data.List;
    // A folder has no object, so this is null for it and Drop is disabled.
    auto* dropable = Supports<IKLR_Dropable>(o);
    m_w.aDrop->setEnabled(dropable && dropable->GetCanDrop());
    const bool extractable = Supports<IKLR_DDLExtractable>(o) != nullptr;
    // DDL can be extracted from more than single objects: from a folder with a list, from the
    // constraints folder even when it is split by kind and has no list, and from a schema. Columns
    // are left out, as they belong to their table. Copying and extracting with options need an
    // object that gives DDL itself.
    const bool folderList = !o && list && list->ObjectType() != otColumn;
    const bool constraintFolder = !o && node->Data.Code == 17;
    const bool schemaNode = (!list || list->ObjectType() == otColumn) && Supports<IKLR_Schema>(o);
    m_w.aExtractDDL->setEnabled(extractable || folderList || constraintFolder || schemaNode);
    m_w.aCopyDDL->setEnabled(extractable);
    m_w.aExtractDDLWithOptions->setEnabled(extractable);
    // Set before the status text, whose kind names are asked of the active schema.
    SetActiveSchemaFromNode(node);
    if (list) {
        // Only a count of exactly 1 uses the singular, so an empty folder shows 0 with the plural.
        const int count = list->Count();
        const QString kind = ObjectTypeToString(list->ObjectType(), m_w.GetActiveSchema(), count != 1);
        m_w.SetStatusText(QString::asprintf("%d %s", count, kind.toUtf8().constData()));
    }
    // Comes last, so that commands just enabled above can still be switched off.
    m_w.m_commands->DisableChangingCommands();
}

// Packs what a drop target needs. Without a node only the source tag is filled in, so HasNode has
// to be checked before Node is read.
QMimeData* TNavigatorTree::tvstDatabaseStartDrag(TNavTreeNode* node) {
    auto* data = new TEditorDragMimeData;
    data->SourceTag = KLR_DRAGSOURCE_NAVIGATOR;
    if (!node) return data;
    data->HasNode = true;
    data->Node.Name = node->Data.Caption;
    data->Node.Kind = (node->Data.Code == KLR_NAVKIND_INPUTPARAMS || node->Data.Code == KLR_NAVKIND_OUTPUTPARAMS) ? node->Data.Code : 0;
    data->Node.Objects = node->Data.List;
    data->Node.Object = node->Data.SchemaObject;
    data->Node.ParentObject = node->Parent() ? node->Parent()->Data.SchemaObject : nullptr;
    // An object's own name replaces the caption, which can carry more than the name: an index
    // shown as "ORDERS.IX_DATE" is dragged as IX_DATE.
    if (data->Node.Object) data->Node.Name = data->Node.Object->GetName();
    return data;
}

// ---- double click and Edit ------------------------------------------------------------------

void TNavigatorTree::tvDatabaseDblClick(bool fromTree) {
    TNavTreeNode* node = m_w.tvstDatabase->FocusedNode();
    if (!node) return;
    SetActiveSchemaFromNode(node);
    // A read-only source has no editors: a double click only opens the node, Edit says why
    if (m_w.m_commands->ReadOnlySource()) {
        if (!fromTree) m_w.m_commands->RefusedOnReadOnlySource();
        return;
    }
    // This has to come first: a constraints folder may have neither object nor list, and
    // TriggerNodeAction would take it for an action node and end there.
    if (OpenConstraintFolderEditor(node)) return;
    node = MemberOwnerNode(node);
    // A folder that was not opened yet has no list. Without this step TriggerNodeAction would
    // swallow it, and the editor would not learn which list was meant.
    AssignFolderList(node);
    if (TriggerNodeAction(node)) return;
    // Edit comes here with fromTree false and so goes on to the editor whatever the browse setting
    // says.
    if (fromTree && BrowseOnDoubleClick(node)) return;
    m_w.m_commands->OpenObjectEditor(node->Data.SchemaObject, node->Data.List);
}

// Handles the constraints folder, which stands for no single object. Below a table the editor is
// directed to that table; at schema level the relation is null.
bool TNavigatorTree::OpenConstraintFolderEditor(TNavTreeNode* node) {
    if (node->Data.SchemaObject || node->Data.Code != 17) return false;
    TObjectEditorRequest request = m_w.m_commands->EditorRequest(otConstraint, TEditorOpen::Existing);
    request.Focus.Relation = Supports<IKLR_Table>(FindOwnerObject(node));
    KLR_ShowObjectEditor(request);
    return true;
}

// A folder right below a role or a group stands for its owner, so the owner is opened in its
// place. Any other node is returned unchanged, and the result is not null.
TNavTreeNode* TNavigatorTree::MemberOwnerNode(TNavTreeNode* node) {
    TNavTreeNode* parent = node->Parent();
    if (node->Data.SchemaObject || !parent) return node;
    IKLR_BaseInterface* owner = parent->Data.SchemaObject;
    return Supports<IKLR_Role>(owner) || Supports<IKLR_Group>(owner) ? parent : node;
}

// A node with neither object nor list counts as an action node even when it has no action. It is
// then used up here, with nothing triggered and no editor opened.
bool TNavigatorTree::TriggerNodeAction(TNavTreeNode* node) {
    if ((node->Data.SchemaObject || node->Data.List) && node->Data.NodeType != ntActionRelated) return false;
    if (node->Data.Action) node->Data.Action->trigger();
    return true;
}

bool TNavigatorTree::BrowseOnDoubleClick(TNavTreeNode* node) {
    // The stored value must be exactly "Browse", case included; anything else leads to the editor.
    // Nodes that are not relations go there too.
    if (TreeSetting("NavDefaultTableDblClickAction", QStringLiteral("Edit")) != QLatin1String("Browse")) return false;
    auto* relation = Supports<IKLR_Relation>(node->Data.SchemaObject);
    if (!relation) return false;
    TScreenWaitScope cursor;
    KLR_ShowSQLEditor(KLR_BrowseRequest(&m_w, m_w.m_connection.get(), relation));
    return true;
}

