// The navigator's tree following the object lists (uNavigatorListFollower.h).
#include <QtWidgets/QPlainTextEdit>

#include "uNavigatorListFollower.h"

#include "fDatabaseNavigator.h"
#include "uShellServices.h"
#include "tvSettings.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Exceptions.h"
#include "uKLR_ObjectImages.h"
#include "uNavTreeView.h"

namespace {

// Reads a navigator setting as yes or no. The value starts as "1" or "0" from fallback, so a
// missing settings service or a lookup that throws leaves the fallback in force. A value that was
// read is on only as "1" or as "true" in either case; an empty one counts as off even where
// fallback is true.
bool ListSettingOn(const char* name, bool fallback) {
    QString v = fallback ? QStringLiteral("1") : QStringLiteral("0");
    if (ShellServices().Settings) {
        try {
            v = ShellServices().Settings->GetSettingByName(QLatin1String(name)).GetAsString().trimmed();
        } catch (...) {
        }
    }
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// One object can be reached through several interface pointers whose addresses differ, so unequal
// pointers are compared again by their implementor. Null matches nothing, not even another null;
// folder nodes carry a null SchemaObject and must not be taken for the item.
bool Same(IKLR_BaseInterface* a, IKLR_BaseInterface* b) {
    if (!a || !b) return false;
    return a == b || a->GetImplementor() == b->GetImplementor();
}

// ListItemAdded looks a group node up by this text, so each string must equal the caption the tree
// gives that group. A type outside the four gives a null string.
QString GroupCaption(TKLR_ConstraintType type) {
    switch (type) {
    case ctCheckConstraint: return QStringLiteral("Check Constraints");
    case ctUniqueConstraint: return QStringLiteral("Unique Constraints");
    case ctPrimaryKeyConstraint: return QStringLiteral("Primary Keys");
    case ctForeignKeyConstraint: return QStringLiteral("Foreign Key Constraints");
    default: return QString();
    }
}

}  // namespace

TNavigatorListFollower::TNavigatorListFollower(TfrmDatabaseNavigator& window) : QObject(&window), m_w(window) {
    setObjectName(QStringLiteral("ListFollower"));
}

void TNavigatorListFollower::Follow(IKLR_ListEvent* event) {
    // The handlers below use the model without testing it, so this check covers them all.
    if (!event || !m_w.m_treeModel) return;
    TKLR_InterfaceList* sender = event->GetSender();
    // The mask drops bit 7 of the event type, so a value that carries it still reaches its case:
    // 0x83 and 0x03 are both handled as 3.
    switch (TKLR_ListEventType(event->GetEventType() & 0x7F)) {
    case leItemAdded: ListItemAdded(sender, event->GetItem()); break;
    case leItemRemoved: ListItemRemoved(sender, event->GetItem()); break;
    case leItemModified: ListItemModified(sender, event->GetItem()); break;
    case leBeforeDestroy: ListBeforeDestroy(sender); break;
    case leBeforeItemReload: m_w.BeforeItemReload(event->GetItem()); break;
    case leItemRenamed: ListItemRenamed(sender, event->GetItem()); break;
    default: break;
    }
}

// Inserts one node for the object under a parent whose children are built; callers test that
// first. Unsorted, the node goes to the end. Sorted, it goes before the first child that the
// compare rule puts after it: with children A, C and D, a new B passes A, stops at C and gets row
// 1. A child with an equal name stays ahead of the new one, and a child without an object ends the
// search.
TNavTreeNode* TNavigatorListFollower::AddSortedChild(TNavTreeNode* parent, IKLR_BaseInterface* object, bool sorted) {
    // The new node's record is made as the tree makes it, from the folder's list when it has one
    TNavNode record;
    IKLR_Schema* schema = m_w.GetActiveSchema() ? m_w.GetActiveSchema() : m_w.GetDefaultSchema();
    m_w.InitObjectNode(record, object->GetName(), KLR_GetObjectImage(object, schema), object);
    // The display name replaces the plain name given above. This comes before the probe copies the
    // record, so the search compares the same record that is then inserted.
    if (auto* so = Supports<IKLR_SchemaObject>(object)) record.Caption = so->GetDisplayName();
    int row = parent->ChildCount();
    if (sorted) {
        // The place the compare rule gives; the children are sorted already
        TNavTreeNode probe;
        probe.Data = record;
        row = 0;
        while (row < parent->ChildCount() && parent->Child(row)->Data.SchemaObject && !m_w.LessByName(&probe, parent->Child(row))) ++row;
    }
    TNavTreeNode* made = m_w.m_treeModel->InsertChild(parent, row, record, true);
    // Initialised again through the tree's own rules (captions, images, children)
    try {
        // ReinitNode works from the folder's list, so it runs only if that list holds the object
        // already, or if the folder has no list. Otherwise the node keeps the record made here.
        if (!parent->Data.List || parent->Data.List->IIndexOf(object) >= 0) m_w.m_treeModel->ReinitNode(made);
    } catch (...) {
        // the record made above stays
    }
    return made;
}

// Two types steer this method: the item's own type finds the folder it belongs to, and the type of
// the sending list decides which branches get a node. One item may end up in several places, such
// as an index in the folder of indices and again under its table.
void TNavigatorListFollower::ListItemAdded(TKLR_InterfaceList* sender, IKLR_BaseInterface* item) {
    if (!sender || !item) return;
    const TKLR_ObjectType type = item->GetObjectType();
    auto* schemaObject = Supports<IKLR_SchemaObject>(item);
    IKLR_Schema* schema = schemaObject ? schemaObject->GetSchema() : nullptr;
    // 1. the folder of the object's type
    TNavTreeNode* folder = nullptr;
    // Schema objects are looked up under their own schema, database and storage objects with a
    // null schema. A lookup that throws counts as no folder.
    try {
        if (schemaObject && SchemaObjects.Contains(type)) folder = m_w.GetNodePointer(schema, type);
        else if (Supports<IKLR_DatabaseObject>(item) && (DatabaseObjects.Contains(type) || StorageObjects.Contains(type)))
            folder = m_w.GetNodePointer(nullptr, type);
    } catch (...) {
        folder = nullptr;
    }
    // An object of these kinds without a folder has no place in the tree. For other types a null
    // folder is normal, and the branches below find their target from the relation instead.
    if (!folder && (SchemaObjects.Contains(type) || DatabaseObjects.Contains(type) || DatabaseSecurityObjects.Contains(type))) return;
    // False for null as well, so the branches can pass a folder or target that was not found.
    auto built = [](TNavTreeNode* n) { return n && n->Initialized() && n->ChildrenBuilt(); };
    // 2.
    switch (sender->ObjectType()) {
    // Roles and users go to the nodes the navigator keeps for them, not to the folder looked up
    // above.
    case otRole:
        if (built(m_w.m_rolesNode)) AddSortedChild(m_w.m_rolesNode, item, true);
        return;
    case otUser:
        if (built(m_w.m_usersNode)) AddSortedChild(m_w.m_usersNode, item, true);
        return;
    case otIndex:
    case otTrigger: {
        const bool index = sender->ObjectType() == otIndex;
        // The folder of indices or triggers takes the node only while it is expanded, a stricter
        // test than for the other folders.
        if (built(folder) && m_w.tvstDatabase->IsExpanded(folder)) AddSortedChild(folder, item, true);
        QString relationName;
        // The relation object gives the name if it is there; otherwise the name kept by the index
        // or trigger itself is used.
        if (auto* ix = Supports<IKLR_Index>(item)) relationName = ix->GetRelation() ? ix->GetRelation()->GetName() : ix->GetRelationName();
        if (auto* tr = Supports<IKLR_Trigger>(item)) relationName = tr->GetRelation() ? tr->GetRelation()->GetName() : tr->GetRelationName();
        // The Code that marks the index or trigger folder inside a relation's branch, matched in
        // the walk below.
        const int code = index ? 5 : 8;
        for (TNavTreeNode* n = m_w.m_treeModel->FirstNode(); n; n = m_w.m_treeModel->NextNode(n)) {
            // Level 2 or deeper guarantees the parent read next. The main folder was served above,
            // and a node with an object is an entry, not a folder; that also passes over the node
            // just inserted, which the walk reaches next.
            if (n == folder || n->Level() < 2 || !built(n) || n->Data.SchemaObject || n->Data.Code != code) continue;
            IKLR_BaseInterface* owner = n->Parent()->Data.SchemaObject;
            // Index folders are served under tables only, trigger folders under whatever relation
            // owns them.
            const bool fits = index ? Supports<IKLR_Table>(owner) != nullptr : Supports<IKLR_Relation>(owner) != nullptr;
            if (fits && owner->GetName() == relationName) AddSortedChild(n, item, true);
        }
        return;
    }
    case otAlias: case otTable: case otView: case otDomain: case otStoredProcedure: case otStoredFunction:
    case otSequence: case otGroup: case otException: case otExternalFunction: case otStoredModule: case otDefault:
    case otRule: case otLibrary: case otJavaSource: case otXMLSchemaCollection: case otDatabaseSchema:
    case otDatabaseTrigger: case otDatabaseDotNetAssembly: case otDirectory:
        if (built(folder)) AddSortedChild(folder, item, true);
        return;
    default: break;
    }
    // A primary key: the table's "Primary Key" node gets it
    if (auto* pk = Supports<IKLR_PrimaryKeyConstraint>(item)) {
        TNavTreeNode* tables = nullptr;
        try {
            tables = m_w.GetNodePointer(schema, otTable);
        } catch (...) {
        }
        for (int i = 0; built(tables) && i < tables->ChildCount(); ++i) {
            TNavTreeNode* t = tables->Child(i);
            if (!Same(t->Data.SchemaObject, pk->GetRelation()) || !t->Initialized() || !t->ChildrenBuilt()) continue;
            if (TNavTreeNode* pkNode = m_w.ChildByCaption(t, QStringLiteral("Primary Key"))) {
                // The node stands for the key itself, so no child is added: it is reset and
                // initialised at once, which makes it pick up the new key.
                m_w.m_treeModel->ResetNode(pkNode);
                m_w.m_treeModel->EnsureInitialized(pkNode);
                m_w.m_treeModel->NodeChanged(pkNode);
            }
        }
        // The schema's list of every constraint: its folder lists the key too
        if (!schema || sender != schema->GetConstraints()) return;
    }
    if (sender->ObjectType() == otConstraint) {
        auto* c = Supports<IKLR_Constraint>(item);
        if (!c || !schema) return;
        const bool separate = ListSettingOn("NavSeperateConstraintNodes", true);
        TNavTreeNode* target = nullptr;
        // A list other than the schema's own is taken as one table's constraints, so the target is
        // the folder with Code 17 inside that table's node. The schema's list uses the main
        // constraints folder.
        if (sender != schema->GetConstraints()) {
            TNavTreeNode* tables = nullptr;
            try {
                tables = m_w.GetNodePointer(schema, otTable);
            } catch (...) {
            }
            if (!built(tables)) return;
            for (int i = 0; i < tables->ChildCount() && !target; ++i) {
                TNavTreeNode* t = tables->Child(i);
                if (!Same(t->Data.SchemaObject, c->GetRelation()) || !built(t)) continue;
                for (int k = 0; k < t->ChildCount(); ++k)
                    if (!t->Child(k)->Data.SchemaObject && t->Child(k)->Data.Code == 17) target = t->Child(k);
            }
        } else {
            target = folder;
        }
        // With separate groups the node goes one level deeper: a unique constraint lands under
        // "Unique Constraints" of the chosen folder. If that group is not built, nothing is added.
        if (target && separate) target = built(target) ? m_w.ChildByCaption(target, GroupCaption(c->GetConstraintType())) : nullptr;
        if (!built(target)) return;
        AddSortedChild(target, item, true);
        // The siblings are initialised again after the insert, since it may have shifted their
        // rows. One that throws does not stop the rest.
        for (int i = 0; i < target->ChildCount(); ++i) {
            try {
                m_w.m_treeModel->ReinitNode(target->Child(i));
            } catch (...) {
            }
        }
        return;
    }
    // The list does not name its relation here, so the first column tells it. The new column goes
    // to the end, as columns keep their list's order and not the order of names. The walk runs on
    // after a match because a relation can have more than one node.
    if (sender->ObjectType() == otColumn && sender->Count() > 0) {
        auto* first = Supports<IKLR_Column>(sender->Get(0));
        IKLR_Relation* relation = first ? first->GetRelation() : nullptr;
        if (!relation) return;
        for (TNavTreeNode* n = m_w.m_treeModel->FirstNode(); n; n = m_w.m_treeModel->NextNode(n)) {
            if (!Same(n->Data.SchemaObject, relation)) continue;
            TNavTreeNode* fields = n->FirstChild();
            if (fields && fields->Data.List == sender && fields->ChildrenBuilt()) AddSortedChild(fields, item, false);
        }
    }
}

// Searches the whole tree, whichever list sent the event, and drops the item's nodes together with
// those that hang on it: a table's constraints, a relation's triggers and indices, and dependency
// entries that name it. The item must still be alive, as its names and type are read here.
void TNavigatorListFollower::ListItemRemoved(TKLR_InterfaceList*, IKLR_BaseInterface* item) {
    if (!item) return;
    auto* removedTable = Supports<IKLR_Table>(item);
    auto* removedRelation = Supports<IKLR_Relation>(item);
    const QString qualified = removedRelation ? removedRelation->GetQualifiedName() : QString();
    const QString name = item->GetName();
    const TKLR_ObjectType type = item->GetObjectType();
    m_w.tvstDatabase->setUpdatesEnabled(false);
    for (TNavTreeNode* n = m_w.m_treeModel->FirstNode(); n;) {
        IKLR_BaseInterface* o = n->Data.SchemaObject;
        bool drop = false;
        if (Same(o, item)) {
            if (n->Data.Caption == QLatin1String("Primary Key") && n->Parent() && Supports<IKLR_Table>(n->Parent()->Data.SchemaObject)) {
                // The table's node keeps its "Primary Key", empty
                TNavTreeNode* next = m_w.m_treeModel->NextNode(n, true);
                // The next node was taken from beyond this subtree, so deleting the children
                // cannot free it.
                m_w.tvstDatabase->SetExpanded(n, false);
                m_w.m_treeModel->DeleteChildren(n);
                // The node outlives the key, so it must not go on pointing at the removed object.
                n->Data.SchemaObject = nullptr;
                n = next;
                continue;
            }
            drop = true;
        } else if (o) {
            if (removedTable)
                if (auto* c = Supports<IKLR_Constraint>(o); c && Same(c->GetRelation(), item)) drop = true;
            if (!drop && removedRelation) {
                // Triggers and indices are matched by the qualified name of their relation,
                // constraints above by the relation object.
                if (auto* t = Supports<IKLR_Trigger>(o); t && t->GetRelationName() == qualified) drop = true;
                if (auto* ix = Supports<IKLR_Index>(o); ix && ix->GetRelationName() == qualified) drop = true;
            }
            // A dependency entry is an object of its own that only names the item, so name and
            // type are compared, the type without bit 7.
            if (!drop)
                if (auto* d = Supports<IKLR_Dependency>(o); d && o->GetName() == name && TKLR_ObjectType(o->GetObjectType() & 0x7F) == type)
                    drop = true;
        }
        // Taken before the delete, which frees the node and its children. For a dropped table the
        // walk goes on behind its whole branch, not at its first child.
        TNavTreeNode* next = m_w.m_treeModel->NextNode(n, drop);
        if (drop) m_w.m_treeModel->DeleteNode(n);
        n = next;
    }
    m_w.tvstDatabase->setUpdatesEnabled(true);
    m_w.m_treeModel->RepaintAll();
}

// Whether the branch was open is read first, because collapsing and resetting lose it. WasExpanded
// is cleared before the new expansion, so the last loop of ListItemModified does not take the node
// a second time.
void TNavigatorListFollower::ResetAndReexpand(TNavTreeNode* node) {
    const bool again = node->Data.WasExpanded != 0 || m_w.tvstDatabase->IsExpanded(node);
    m_w.CollapseNode(node);
    m_w.m_treeModel->ResetNode(node);
    node->Data.WasExpanded = 0;
    if (again) {
        try {
            m_w.ExpandNode(node);
        } catch (...) {
            // the branch stays collapsed; it can be expanded again
        }
    }
}

// Nodes are collected first and changed afterwards. Sequences and constraints match by pointer,
// the kinds in byKey by a name key, and the remaining kinds, such as tables, are handled only by
// the last loop, which looks for branches that were open before a reset.
void TNavigatorListFollower::ListItemModified(TKLR_InterfaceList*, IKLR_BaseInterface* item) {
    if (!item) return;
    // 1.
    if (TNavTreeNode* focused = m_w.tvstDatabase->FocusedNode(); focused && m_w.m_description->DescriptionsAvailable())
        if (auto* d = Supports<IKLR_Describable>(focused->Data.SchemaObject)) m_w.m_description->ShowObjectDescription(d);
    const TKLR_ObjectType type = item->GetObjectType();
    std::vector<TNavTreeNode*> hits;
    // The name that identifies an object across different instances. Where index names are unique
    // only within a table, the table goes in front: IX1 on ORDERS becomes "ORDERS.IX1" and stays
    // apart from IX1 on ITEMS. For InterBase the settings decide. Without a schema the type is
    // 255, which matches none of these, and the plain qualified name is used.
    auto keyName = [](IKLR_BaseInterface* o) {
        auto* so = Supports<IKLR_SchemaObject>(o);
        if (!so) return QString();
        if (auto* ix = Supports<IKLR_Index>(o)) {
            const TKLR_SchemaType st = so->GetSchema() ? so->GetSchema()->GetSchemaType() : TKLR_SchemaType(255);
            const bool withTable = st == stMSSQL || st == stMySQL || st == stNexusDB ||
                                   (st == stInterBase && (ListSettingOn("IBShowTableNameWithIndex", false) || ListSettingOn("FBShowTableNameWithIndex", false)));
            if (withTable) return ix->GetRelationName() + QLatin1Char('.') + so->GetQualifiedName();
        }
        return so->GetQualifiedName();
    };
    const bool byKey = type == otAlias || type == otView || type == otIndex || type == otTrigger || type == otStoredProcedure ||
                       type == otStoredFunction || type == otRole || type == otGroup || type == otStoredModule;
    const QString key = byKey ? keyName(item) : QString();
    for (TNavTreeNode* n = m_w.m_treeModel->FirstNode(); n; n = m_w.m_treeModel->NextNode(n)) {
        IKLR_BaseInterface* o = n->Data.SchemaObject;
        if (!o) continue;
        if (type == otSequence || type == otConstraint) {
            if (o == item) hits.push_back(n);
        } else if (byKey) {
            if (o->GetObjectType() == type && Supports<IKLR_SchemaObject>(o) && keyName(o) == key) hits.push_back(n);
        }
    }
    // Reset from the deepest first, so that no reset frees a node still to be visited
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        TNavTreeNode* n = *it;
        // A sequence's node is read again in place; the other kinds are collapsed, reset and
        // opened again.
        if (type == otSequence) {
            try {
                m_w.m_treeModel->ReinitNode(n);
            } catch (...) {
            }
        } else {
            ResetAndReexpand(n);
        }
    }
    // Nodes reset by the reload before (other kinds) come back as they were
    for (TNavTreeNode* n = m_w.m_treeModel->FirstNode(); n; n = m_w.m_treeModel->NextNode(n)) {
        // WasExpanded on an uninitialised node marks a branch that was reset while open. It must
        // be initialised before its object can be compared with the item; a node that fails to
        // initialise is passed over.
        if (n->Data.WasExpanded && !n->Initialized()) {
            try {
                m_w.m_treeModel->EnsureInitialized(n);
            } catch (...) {
                continue;
            }
            if (Same(n->Data.SchemaObject, item)) ResetAndReexpand(n);
        }
    }
}

// Resets the branches filled from a list that is about to go, while the list still exists. Matches
// are gathered in tree order and handled backwards, so a nested branch is reset before the one
// that contains it. They are not expanded again.
void TNavigatorListFollower::ListBeforeDestroy(TKLR_InterfaceList* sender) {
    if (!sender) return;
    std::vector<TNavTreeNode*> hits;
    for (TNavTreeNode* n = m_w.m_treeModel->FirstNode(); n; n = m_w.m_treeModel->NextNode(n))
        if (n->Data.List == sender) hits.push_back(n);
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        m_w.CollapseNode(*it);
        m_w.m_treeModel->ResetNode(*it);
    }
}

// Reads each node of the item again in place. Exceptions are caught node by node, so one failure
// neither stops the walk nor skips turning the updates on again.
void TNavigatorListFollower::ListItemRenamed(TKLR_InterfaceList*, IKLR_BaseInterface* item) {
    if (!item) return;
    m_w.tvstDatabase->setUpdatesEnabled(false);
    for (TNavTreeNode* n = m_w.m_treeModel->FirstNode(); n; n = m_w.m_treeModel->NextNode(n)) {
        if (!Same(n->Data.SchemaObject, item)) continue;
        try {
            m_w.m_treeModel->ReinitNode(n);
        } catch (...) {
        }
    }
    m_w.tvstDatabase->setUpdatesEnabled(true);
    m_w.m_treeModel->RepaintAll();
}
