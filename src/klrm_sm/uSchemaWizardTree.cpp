/*
 * Offers the objects of a source schema as a two-level check tree: object types on top, their
 * objects below, limited to types that can go from source to target. Setup creates the type nodes
 * without reading objects; a node's list is read when its caption is first shown or its children
 * are fetched. Ticks made before that are kept on the type node and passed on to the children when
 * they load. The calls that collect or count checked objects load the remaining nodes first, so a
 * ticked type that was never expanded still counts.
 */
#include "uSchemaWizardTree.h"

#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"

namespace {

// Both sides must support the type. Neither pointer is tested here; SchemaWizardObjectTypes has
// ruled out null before it calls.
bool Supported(IKLR_Schema* source, IKLR_Schema* target, TKLR_ObjectType type) {
    return source->GetSchemaOptions()->SupportsObjectType(type) && target->GetSchemaOptions()->SupportsObjectType(type);
}

bool IBFamily(TKLR_SchemaType t) {
    return t == stInterBase || t == stFirebird;
}

}  // namespace

// The order of the table is the order of the rows in the tree. From Firebird to InterBase, same is
// false and ibFamily true, so procedures, triggers and exceptions pass while defaults, rules and
// modules drop out; functions then depend on psm. A missing schema gives an empty result.
std::vector<TKLR_ObjectType> SchemaWizardObjectTypes(IKLR_Schema* source, IKLR_Schema* target, TKLR_ObjectTypes leftOut) {
    std::vector<TKLR_ObjectType> r;
    if (!source || !target) return r;
    const TKLR_SchemaType st = source->GetSchemaType();
    const TKLR_SchemaType tt = target->GetSchemaType();
    const bool same = st == tt;
    const bool ibFamily = IBFamily(st) && IBFamily(tt);
    const bool psm = source->GetSchemaOptions()->SupportsGeneralFeature(feStandardSQLPSM) &&
                     target->GetSchemaOptions()->SupportsGeneralFeature(feStandardSQLPSM);
    // Looks at the source alone: an ODBC or ADO source offers no views, whatever the target is.
    const bool dataSource = st == stODBC || st == stADO;
    const struct {
        TKLR_ObjectType Type;
        bool Condition;
    } table[] = {
        {otAlias, true},
        {otDefault, same},
        {otRule, same},
        {otDomain, true},
        {otTable, true},
        {otView, !dataSource},
        {otStoredModule, same},
        {otStoredProcedure, same || ibFamily || psm},
        {otStoredFunction, same || psm},
        {otIndex, true},
        {otTrigger, same || ibFamily || psm},
        {otConstraint, true},
        {otSequence, true},
        {otException, same || ibFamily},
        {otExternalFunction, same || ibFamily},
        {otBLOBFilter, same || ibFamily},
    };
    // The condition in the table is not enough by itself: a type must also be absent from leftOut
    // and supported by both schemas.
    for (const auto& e : table)
        if (e.Condition && !leftOut.Contains(e.Type) && Supported(source, target, e.Type)) r.push_back(e.Type);
    return r;
}

// Has a case for every type in the table of SchemaWizardObjectTypes, so -1 does not turn up among
// the tree's type nodes. A type added to that table needs a case here as well.
int SchemaWizardTypeImage(TKLR_ObjectType type) {
    switch (type) {
    case otAlias: return 249;
    case otDefault: return 219;
    case otRule: return 80;
    case otDomain: return 84;
    case otTable: return 73;
    case otView: return 70;
    case otStoredModule: return 255;
    case otStoredProcedure: return 72;
    case otStoredFunction: return 75;
    case otIndex: return 71;
    case otTrigger: return 86;
    case otConstraint: return 80;
    case otSequence: return 82;
    case otException: return 74;
    case otExternalFunction: return 75;
    case otBLOBFilter: return 81;
    default: return -1;
    }
}

// Primary keys are left out, as are constraint types the target does not support. Without a target
// the second test is skipped; without a session the result is an empty list, not null.
IInterfaceList GetNonPKConstraints(IKLR_DatabaseSession* session, IKLR_Schema* target) {
    IInterfaceList r(new TInterfaceList);
    if (!session) return r;
    IInterfaceList all = session->GetAllObjects(otConstraint);
    for (int i = 0; all && i < all->Count(); ++i) {
        auto* c = Supports<IKLR_Constraint>(all->Get(i));
        if (!c || Supports<IKLR_PrimaryKeyConstraint>(c)) continue;
        if (target && !target->GetSchemaOptions()->SupportsConstraintType(c->GetConstraintType())) continue;
        r->Add(all->Get(i));
    }
    return r;
}

// The foreign key test must come before the general constraint test, which would show just the
// constraint's own relation. FK_A on ORDERS referring to CUSTOMERS reads "FK_A (ORDERS -
// CUSTOMERS)", an index IX_A on ORDERS reads "IX_A (ORDERS)". Other objects keep the plain
// caption.
QString SchemaWizardNodeText(const QString& caption, IKLR_BaseInterface* object) {
    if (!object) return caption;
    // A table that is gone from the list still has its name on the object
    auto relationName = [](IKLR_Relation* relation, const QString& fallback) {
        return relation ? relation->GetName() : fallback;
    };
    if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(object))
        return QStringLiteral("%1 (%2 - %3)").arg(caption, relationName(fk->GetRelation(), fk->GetRelationName()), fk->GetRefRelationName());
    if (auto* c = Supports<IKLR_Constraint>(object))
        return QStringLiteral("%1 (%2)").arg(caption, relationName(c->GetRelation(), c->GetRelationName()));
    if (auto* i = Supports<IKLR_Index>(object)) return QStringLiteral("%1 (%2)").arg(caption, i->GetRelationName());
    if (auto* t = Supports<IKLR_Trigger>(object))
        return QStringLiteral("%1 (%2)").arg(caption, relationName(t->GetRelation(), t->GetRelationName()));
    return caption;
}

// ---------------------------------------------------------------------------------------------

TSchemaWizardTreeModel::TSchemaWizardTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

TSchemaWizardTreeModel::~TSchemaWizardTreeModel() = default;

// LeftOutTypes is read here, so it must be set before the call; a later change has no effect until
// the next Setup. Nodes and types are replaced between beginResetModel and endResetModel, because
// views must drop their old indexes. m_types and m_nodes stay parallel, which TypeIndex relies on.
void TSchemaWizardTreeModel::Setup(IKLR_DatabaseSession* sourceSession, IKLR_Schema* sourceSchema, IKLR_Schema* targetSchema) {
    beginResetModel();
    m_nodes.clear();
    m_session = sourceSession;
    m_source = sourceSchema;
    m_target = targetSchema;
    m_types = SchemaWizardObjectTypes(sourceSchema, targetSchema, LeftOutTypes);
    for (TKLR_ObjectType t : m_types) {
        auto node = std::make_unique<TTypeNode>();
        node->Type = t;
        node->ImageIndex = SchemaWizardTypeImage(t);
        m_nodes.push_back(std::move(node));
    }
    endResetModel();
}

// The nodes go together with the session and schema pointers they were read through, so no node is
// left to load from a session that has been dropped.
void TSchemaWizardTreeModel::Clear() {
    beginResetModel();
    m_nodes.clear();
    m_types.clear();
    m_session = nullptr;
    m_source = nullptr;
    m_target = nullptr;
    endResetModel();
}

// Reads the caption and object list of one type, once. It can be const although it fills the node,
// because the model holds its nodes through unique_ptr, which does not pass constness on.
void TSchemaWizardTreeModel::InitTypeNode(TTypeNode& node) const {
    if (node.Initialized) return;
    // Set before OnBusy and the reading, so that a handler which repaints the view and comes back
    // through data() does not start a second load.
    node.Initialized = true;
    if (OnBusy) OnBusy(true);
    // The destructor reports the end of the busy state on every way out, also when reading the
    // objects throws.
    struct TBusyEnd {
        const std::function<void(bool)>& Busy;
        ~TBusyEnd() {
            if (Busy) Busy(false);
        }
    } busyEnd{OnBusy};
    node.Caption = m_source ? m_source->ObjectTypeToString(node.Type, true) : QString();
    node.ObjectList = node.Type == otConstraint ? GetNonPKConstraints(m_session, m_target) : m_session->GetAllObjects(node.Type);
    // LoadChildren takes the count without a null test, so a missing list becomes an empty one.
    if (!node.ObjectList) node.ObjectList = IInterfaceList(new TInterfaceList);
}

// Turns the object list into child rows, once per type. The list is read before beginInsertRows,
// which needs the final count: 5 objects announce rows 0 to 4. A type without objects announces no
// rows and just sets the flag, after which hasChildren answers false.
void TSchemaWizardTreeModel::LoadChildren(int row) {
    TTypeNode& node = *m_nodes[size_t(row)];
    InitTypeNode(node);
    if (node.ChildrenLoaded) return;
    const int n = node.ObjectList->Count();
    if (n > 0) beginInsertRows(index(row, 0), 0, n - 1);
    node.ChildrenLoaded = true;
    node.Children.resize(size_t(n));
    for (int j = 0; j < n; ++j) {
        auto& c = node.Children[size_t(j)];
        c.Object = Supports<IKLR_BaseInterface>(node.ObjectList->Get(j));
        // checked when the type node was ticked before its objects were read
        c.Checked = node.Checked;
        // An entry that is not an IKLR_BaseInterface keeps its row, with no caption, so that row
        // numbers match positions in ObjectList. Collecting and counting pass over it.
        if (!c.Object) continue;
        if (auto* so = Supports<IKLR_SchemaObject>(c.Object)) c.Caption = so->GetQualifiedName();
        else c.Caption = c.Object->GetName();
        c.ImageIndex = KLR_GetObjectImage(c.Object, m_source);
    }
    if (n > 0) endInsertRows();
}

void TSchemaWizardTreeModel::InitAll() {
    for (int i = 0; i < int(m_nodes.size()); ++i) LoadChildren(i);
}

// Answers null for an object row as well as for an invalid index, so callers use it to tell the
// two levels apart. Type rows carry the internal id 0.
TSchemaWizardTreeModel::TTypeNode* TSchemaWizardTreeModel::TypeNodeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() != 0 || index.row() >= int(m_nodes.size())) return nullptr;
    return m_nodes[size_t(index.row())].get();
}

// Once there are children, they decide and the node's own flag is ignored: of 3 children, 0
// checked gives unchecked, 1 or 2 partial, 3 checked. Before loading, or for a type without
// objects, the flag is the state.
Qt::CheckState TSchemaWizardTreeModel::TypeState(const TTypeNode& node) const {
    if (!node.ChildrenLoaded || node.Children.empty()) return node.Checked ? Qt::Checked : Qt::Unchecked;
    int checked = 0;
    for (const auto& c : node.Children) checked += c.Checked ? 1 : 0;
    if (checked == 0) return Qt::Unchecked;
    return checked == int(node.Children.size()) ? Qt::Checked : Qt::PartiallyChecked;
}

Qt::CheckState TSchemaWizardTreeModel::CheckState(const QModelIndex& index) const {
    if (TTypeNode* t = TypeNodeOf(index)) return TypeState(*t);
    if (!index.isValid()) return Qt::Unchecked;
    const TTypeNode& t = *m_nodes[size_t(index.internalId() - 1)];
    return t.Children[size_t(index.row())].Checked ? Qt::Checked : Qt::Unchecked;
}

// Children are announced only if they are loaded, since rowCount is 0 until then.
void TSchemaWizardTreeModel::EmitRowChanged(int typeRow) {
    const QModelIndex t = index(typeRow, 0);
    emit dataChanged(t, t, {Qt::CheckStateRole});
    const int n = rowCount(t);
    if (n > 0) emit dataChanged(index(0, 0, t), index(n - 1, 0, t), {Qt::CheckStateRole});
}

// A partial state counts as checked. Ticking a type sets its loaded children; for a type not yet
// loaded the flag alone is stored, and LoadChildren hands it on.
void TSchemaWizardTreeModel::SetChecked(const QModelIndex& idx, Qt::CheckState state) {
    const bool on = state != Qt::Unchecked;
    if (TTypeNode* t = TypeNodeOf(idx)) {
        t->Checked = on;
        for (auto& c : t->Children) c.Checked = on;
        EmitRowChanged(idx.row());
        return;
    }
    if (!idx.isValid()) return;
    const int typeRow = int(idx.internalId() - 1);
    TTypeNode& t = *m_nodes[size_t(typeRow)];
    t.Children[size_t(idx.row())].Checked = on;
    // Keeps the type's flag in step with its children: true just when all of them are checked. The
    // type row is then announced too, since its state may have changed with the child's.
    t.Checked = TypeState(t) == Qt::Checked;
    emit dataChanged(idx, idx, {Qt::CheckStateRole});
    const QModelIndex ti = index(typeRow, 0);
    emit dataChanged(ti, ti, {Qt::CheckStateRole});
}

// Loads every type first, so this can mean reading all objects of the source from the session.
void TSchemaWizardTreeModel::SetAllChecked(bool checked) {
    InitAll();
    for (int i = 0; i < int(m_nodes.size()); ++i) SetChecked(index(i, 0), checked ? Qt::Checked : Qt::Unchecked);
}

// The lists are initialised anew before the objects are added, so earlier content is not meant to
// be extended. Objects arrive in type order, then in list order.
void TSchemaWizardTreeModel::GetMigrationObjects(TMetadataSelection& lists) {
    InitLists(lists);
    InitAll();
    for (const auto& t : m_nodes)
        for (const auto& c : t->Children)
            if (c.Checked && c.Object) AddObjectToExtract(c.Object, lists);
}

// Counts by the same rule as GetMigrationObjects, so rows without an object are not included.
// Despite being a count it may load types, which is why it is not const.
int TSchemaWizardTreeModel::CountCheckedObjects() {
    InitAll();
    int n = 0;
    for (const auto& t : m_nodes)
        for (const auto& c : t->Children) n += c.Checked && c.Object ? 1 : 0;
    return n;
}

// Does not load anything. A type ticked before loading is therefore included even if it later
// proves to have no objects; GetMigrationObjects would add nothing for it.
TKLR_ObjectTypes TSchemaWizardTreeModel::CheckedOrMixedTypes() const {
    TKLR_ObjectTypes r;
    for (const auto& t : m_nodes)
        if (TypeState(*t) != Qt::Unchecked) r.Include(t->Type);
    return r;
}

QModelIndex TSchemaWizardTreeModel::TypeIndex(TKLR_ObjectType type) const {
    for (int i = 0; i < int(m_types.size()); ++i)
        if (m_types[size_t(i)] == type) return index(i, 0);
    return {};
}

// Null for a type row, and also for an object row whose list entry was no IKLR_BaseInterface.
IKLR_BaseInterface* TSchemaWizardTreeModel::ObjectAt(const QModelIndex& idx) const {
    if (!idx.isValid() || idx.internalId() == 0) return nullptr;
    return m_nodes[size_t(idx.internalId() - 1)]->Children[size_t(idx.row())].Object;
}

// The internal id says where a row belongs: 0 for a type row, the type's row plus 1 for an object
// row. The fifth object of the type in row 2 is thus row 4 with id 3. The added 1 keeps objects of
// the first type apart from type rows. Objects have no children, and there is a single column.
QModelIndex TSchemaWizardTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) return row < int(m_nodes.size()) ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0) return {};
    const TTypeNode& t = *m_nodes[size_t(parent.row())];
    return row < int(t.Children.size()) ? createIndex(row, 0, quintptr(parent.row() + 1)) : QModelIndex();
}

// Reverses the id made by index(): id 3 leads back to type row 2, while id 0 marks a top-level row
// without a parent.
QModelIndex TSchemaWizardTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

// Counts loaded children only. Views learn of the rest through hasChildren and canFetchMore.
int TSchemaWizardTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(m_nodes.size());
    if (const TTypeNode* t = TypeNodeOf(parent)) return int(t->Children.size());
    return 0;
}

int TSchemaWizardTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

// Answers true for a type that is not loaded yet, so that the view lets the user expand it and
// then calls fetchMore. A type that turns out empty loses its expander after that.
bool TSchemaWizardTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return !m_nodes.empty();
    if (const TTypeNode* t = TypeNodeOf(parent)) return !t->ChildrenLoaded || !t->Children.empty();
    return false;
}

bool TSchemaWizardTreeModel::canFetchMore(const QModelIndex& parent) const {
    const TTypeNode* t = TypeNodeOf(parent);
    return t && !t->ChildrenLoaded;
}

void TSchemaWizardTreeModel::fetchMore(const QModelIndex& parent) {
    if (TypeNodeOf(parent)) LoadChildren(parent.row());
}

// Asking for a type's text reads its objects on first use, so merely showing the tree reaches the
// session for the visible types. The check state, image and icon do not cause loading.
QVariant TSchemaWizardTreeModel::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid()) return {};
    if (TTypeNode* t = TypeNodeOf(idx)) {
        switch (role) {
        case Qt::DisplayRole:
            InitTypeNode(*t);
            return t->Caption;
        case Qt::CheckStateRole: return TypeState(*t);
        case ImageIndexRole: return t->ImageIndex;
        case Qt::DecorationRole: return IconOf ? IconOf(t->ImageIndex) : QVariant();
        default: return {};
        }
    }
    // An object index exists only after its type was loaded, so the child can be taken directly
    // from the id and row.
    const TTypeNode& t = *m_nodes[size_t(idx.internalId() - 1)];
    const TObjectNode& c = t.Children[size_t(idx.row())];
    switch (role) {
    case Qt::DisplayRole: return SchemaWizardNodeText(c.Caption, c.Object);
    case Qt::CheckStateRole: return c.Checked ? Qt::Checked : Qt::Unchecked;
    case ImageIndexRole: return c.ImageIndex;
    case Qt::DecorationRole: return IconOf ? IconOf(c.ImageIndex) : QVariant();
    default: return {};
    }
}

// Check boxes are the one thing that can be edited. SetChecked sends the dataChanged signals, so
// none are needed here.
bool TSchemaWizardTreeModel::setData(const QModelIndex& idx, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !idx.isValid()) return false;
    SetChecked(idx, Qt::CheckState(value.toInt()));
    return true;
}

Qt::ItemFlags TSchemaWizardTreeModel::flags(const QModelIndex& idx) const {
    if (!idx.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}
