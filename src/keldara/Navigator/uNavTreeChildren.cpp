/*
 * Works out the child records the tree shows below an object node. KLR_NavObjectChildren tests the
 * node's object for one interface after another, and the first branch that fits appends its
 * records, in display order, through two local helpers, one for folders and one for object nodes.
 * These go through the two Init functions, so a folder's record has no object and an object's
 * record has no list. One call yields one level; deeper levels wait until those children are asked
 * in turn. A constant table, searched by kind or by caption, ties a constraint kind to its folder.
 */
#include "uNavTreeChildren.h"

#include "fIBSForm.h"
#include "uGeneralGUI.h"
#include "uEditorDropTexts.h"
#include "uKLR_DB.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"

namespace {

// The unit name handed to KLR_ASSERT when a foreign key's referenced table is not found.
constexpr const char* kNavTreeChildrenUnit = "fNavigator";

// Each row gives kind, caption, picture, code below a schema, and the list getters for a schema
// and a table. The primary key row has no table getter because a table shows its one key as an
// object node instead, so TableList must be tested before it is called.
const TNavConstraintFolder kConstraintFolders[] = {
    {ctCheckConstraint, kNavCheckConstraints, 77, 21, &IKLR_Schema::GetCheckConstraints, &IKLR_Table::GetCheckConstraints},
    {ctUniqueConstraint, kNavUniqueConstraints, 79, 20, &IKLR_Schema::GetUniqueConstraints, &IKLR_Table::GetUniqueConstraints},
    {ctPrimaryKeyConstraint, kNavPrimaryKeys, 76, 18, &IKLR_Schema::GetPrimaryKeyConstraints, nullptr},
    {ctForeignKeyConstraint, kNavForeignKeyConstraints, 78, 19, &IKLR_Schema::GetForeignKeyConstraints, &IKLR_Table::GetForeignKeyConstraints},
};

// Linear search for the first row that passes the test. The result points into the constant table,
// so it stays valid for the whole run and must not be freed.
template <class TWhich>
const TNavConstraintFolder* ConstraintFolderWhere(TWhich which) {
    for (const TNavConstraintFolder& f : kConstraintFolders)
        if (which(f)) return &f;
    return nullptr;
}

// What an object's and a folder's record share: the caption, the picture, the object or the list,
// not filled yet
void SetNavRecord(TNavNode& record, const QString& caption, int image, IKLR_BaseInterface* object, TKLR_InterfaceList* list) {
    // Code is left as it was, which is why the folder helper in KLR_NavObjectChildren sets it
    // after this call.
    record.Caption = caption;
    record.ImageIndex = image;
    record.SchemaObject = object;
    record.List = list;
    record.Filled = 0;
    record.NodeType = ntObjectRelated;
}

}  // namespace

const TNavConstraintFolder* KLR_NavConstraintFolder(TKLR_ConstraintType type) {
    return ConstraintFolderWhere([type](const TNavConstraintFolder& f) { return f.Type == type; });
}

// The caption must match exactly, including case.
const TNavConstraintFolder* KLR_NavConstraintFolderOf(const QString& caption) {
    return ConstraintFolderWhere([&caption](const TNavConstraintFolder& f) { return f.Caption == caption; });
}

void KLR_InitNavObjectNode(TNavNode& record, const QString& caption, int image, IKLR_BaseInterface* object) {
    SetNavRecord(record, caption, image, object, nullptr);
    record.Action = nullptr;
    record.IsAction = false;
}

void KLR_InitNavFolderNode(TNavNode& record, const QString& caption, int image, TKLR_InterfaceList* list) {
    SetNavRecord(record, caption, image, nullptr, list);
}

// A missing relation or a relation without a column list gives nil rather than an error; callers
// still show the bare name then.
IKLR_BaseInterface* KLR_NavColumnOf(IKLR_Relation* relation, const QString& name) {
    TKLR_InterfaceList* columns = relation ? relation->GetColumns() : nullptr;
    return columns ? columns->ByName(name, QString(), false) : nullptr;
}

const KStringList* KLR_NavForeignKeyColumnNames(IKLR_BaseInterface* owner, bool referring) {
    auto* fk = Supports<IKLR_ForeignKeyConstraint>(owner);
    if (!fk) return nullptr;
    return referring ? fk->GetReferringColumnNames() : fk->GetReferredColumnNames();
}

// An empty language text counts as missing, so a blank translation also ends in the fallback and a
// folder does not lose its caption.
QString KLR_NavText(const TfrmIBSForm* texts, const char* key, const char* fallback) {
    const QString t = texts ? texts->LanguageText(QLatin1String(key)) : QString();
    return t.isEmpty() ? QLatin1String(fallback) : t;
}

QString KLR_NavInputParamsCaption(const TfrmIBSForm* f) { return KLR_NavText(f, "text.nav.routineparameter.input", "Input Parameters"); }
QString KLR_NavOutputParamsCaption(const TfrmIBSForm* f) { return KLR_NavText(f, "text.nav.routineparameter.output", "Output Parameters"); }
QString KLR_NavReturnsCaption(const TfrmIBSForm* f) { return KLR_NavText(f, "text.nav.routineparameter.returns", "Returns"); }

// The order of the tests decides what an object with several interfaces is shown as. An object
// that fits no branch gets an empty list, the same result as a node without an object.
std::vector<TNavChildRecord> KLR_NavObjectChildren(TNavTreeNode* node, const TNavChildrenContext& context) {
    std::vector<TNavChildRecord> out;
    IKLR_BaseInterface* object = node->Data.SchemaObject;
    if (!object) return out;
    // Both schemas may be nil. Then options is nil as well, and triggers below becomes false.
    IKLR_Schema* active = context.Active ? context.Active : context.Default;
    IKLR_Schema* defaultSchema = context.Default;
    IKLR_SchemaOptions* options = active ? active->GetSchemaOptions() : nullptr;
    // By default a folder claims to have children without looking, so the expand button costs no
    // query. Callers pass false, or a count test, where the answer is already at hand.
    auto folder = [&](const QString& caption, int image, int code = 0, bool children = true, TKLR_InterfaceList* list = nullptr) {
        TNavChildRecord s;
        KLR_InitNavFolderNode(s.Record, caption, image, list);
        s.Record.Code = code;
        s.HasChildren = children;
        out.push_back(s);
    };
    auto objectNode = [&](const QString& caption, int image, IKLR_BaseInterface* o, bool children) {
        TNavChildRecord s;
        KLR_InitNavObjectNode(s.Record, caption, image, o);
        s.HasChildren = children;
        out.push_back(s);
    };
    // Adds no folder, one or both, as the object itself answers; an object that is not
    // IKLR_Dependable gets none.
    auto dependencyFolders = [&]() {
        auto* d = Supports<IKLR_Dependable>(object);
        if (!d) return;
        if (d->GetCanHaveDependencies()) folder(kNavDependingObjects, 88);
        if (d->GetCanHaveDependsOn()) folder(kNavDependsOn, 87);
    };
    auto plural = [&](TKLR_ObjectType t) { return ObjectTypeToString(t, defaultSchema, true); };
    // True only when options is not nil. The view branch relies on this: it tests triggers first
    // and then uses options without a check of its own.
    const bool triggers = options && options->SupportsObjectType(otTrigger);

    // A view can answer to IKLR_Table too, so it is excluded here; otherwise it would get the
    // index, key and constraint folders of a table.
    if (auto* table = Supports<IKLR_Table>(object); table && !Supports<IKLR_View>(object)) {
        folder(kNavFields, 85);
        folder(plural(otIndex), 71, 5);
        IKLR_PrimaryKeyConstraint* pk = table->GetPrimaryKey();
        // The node is there even for a table without a primary key; it then has no object and no
        // expand button.
        objectNode(kNavPrimaryKey, 76, pk, pk != nullptr);
        folder(plural(otConstraint), 80, 17);
        if (triggers) folder(plural(otTrigger), 86, 8);
        dependencyFolders();
    } else if (Supports<IKLR_View>(object)) {
        folder(kNavFields, 85);
        if (triggers && options->SupportsGeneralFeature(feTriggersOnViews)) folder(plural(otTrigger), 86, 8);
        dependencyFolders();
    } else if (auto* sp = Supports<IKLR_StoredProcedure>(object)) {
        // Lives to the end of the branch, so the calls made for the dependency folders run under
        // it as well.
        TScreenWaitScope cursor;
        // A parameter folder without parameters is still listed, but cannot be expanded.
        folder(KLR_NavInputParamsCaption(context.Texts), 130, KLR_NAVKIND_INPUTPARAMS, sp->GetInputCount() > 0);
        folder(KLR_NavOutputParamsCaption(context.Texts), 129, KLR_NAVKIND_OUTPUTPARAMS, sp->GetOutputCount() > 0);
        dependencyFolders();
    } else if (auto* sf = Supports<IKLR_StoredFunction>(object)) {
        TScreenWaitScope cursor;
        folder(KLR_NavInputParamsCaption(context.Texts), 130, KLR_NAVKIND_INPUTPARAMS, sf->GetInputCount() > 0);
        folder(KLR_NavReturnsCaption(context.Texts), 129, 0, sf->GetResult() != nullptr);
        dependencyFolders();
    } else if (auto* module = Supports<IKLR_StoredModule>(object)) {
        TScreenWaitScope cursor;
        // The flag is asked before the part is fetched, and both must hold: a header that is
        // announced but comes back nil gives no node. The body follows the same rule.
        if (module->GetHasHeader() && module->GetHeader())
            objectNode(ObjectTypeToString(otStoredModuleHeader, defaultSchema, false), 252, module->GetHeader(), false);
        if (module->GetHasBody() && module->GetBody())
            objectNode(ObjectTypeToString(otStoredModuleBody, defaultSchema, false), 253, module->GetBody(), false);
        dependencyFolders();
    } else if (auto* xml = Supports<IKLR_XMLSchemaCollection>(object)) {
        if (TKLR_InterfaceList* l = xml->GetXMLSchemas())
            for (int i = 0; i < l->Count(); ++i) objectNode(l->Get(i)->GetName(), -1, l->Get(i), false);
        dependencyFolders();
    } else if (auto* index = Supports<IKLR_Index>(object)) {
        TScreenWaitScope cursor;
        // An expression index lists no columns at all, just its relation.
        if (!index->IsExpressionIndex()) {
            TKLR_InterfaceList* cols = index->GetColumns();
            if (cols && cols->Count() > 0) {
                for (int i = 0; i < cols->Count(); ++i) {
                    IKLR_BaseInterface* c = cols->Get(i);
                    auto* e = Supports<IKLR_ExpressionColumn>(c);
                    // An expression column is captioned with its expression, a plain column with
                    // its name.
                    objectNode(e ? e->GetExpression() : c->GetName(), KLR_GetObjectImage(c, active), c, false);
                }
            } else if (const KStringList* names = index->GetColumnNames()) {
                // An index with its column names only: the relation's columns of those names
                for (int i = 0; i < names->Count(); ++i) {
                    // The column may not be found. The name is still shown, with picture 97 and a
                    // nil object, so later code must not expect an object behind such a node.
                    IKLR_BaseInterface* c = KLR_NavColumnOf(index->GetRelation(), (*names)[i]);
                    objectNode((*names)[i], c ? KLR_GetObjectImage(c, active) : 97, c, false);
                }
            }
        }
        // The relation can be expanded again, so table, index and table may follow each other
        // without end. That works because one call stops after one level; collecting the whole
        // subtree here would not terminate.
        if (IKLR_Relation* rel = index->GetRelation()) objectNode(rel->GetName(), 1, rel, true);
    } else if (auto* pk = Supports<IKLR_PrimaryKeyConstraint>(object)) {
        TScreenWaitScope cursor;
        TKLR_InterfaceList* cols = pk->GetColumns();
        // An empty column list is treated like a missing one: the names are used instead.
        if (cols && cols->Count() > 0) {
            for (int i = 0; i < cols->Count(); ++i) objectNode(cols->Get(i)->GetName(), 98, cols->Get(i), false);
        } else if (const KStringList* names = pk->GetColumnNames()) {
            for (int i = 0; i < names->Count(); ++i) objectNode((*names)[i], 98, KLR_NavColumnOf(pk->GetRelation(), (*names)[i]), false);
        }
        // Below a table the key's node carries the fixed caption "Primary Key", so the
        // constraint's real name is added as a leaf. Below a folder the parent has no object and
        // the extra node is left out.
        if (Supports<IKLR_Table>(node->Parent() ? node->Parent()->Data.SchemaObject : nullptr))
            objectNode(object->GetName(), 109, object, false);
        if (IKLR_Relation* rel = pk->GetRelation()) objectNode(rel->GetName(), 1, rel, true);
    } else if (auto* uq = Supports<IKLR_UniqueConstraint>(object)) {
        TScreenWaitScope cursor;
        // Without column objects no columns are listed; the names are not used as a substitute
        // here, unlike in the primary key branch.
        if (TKLR_InterfaceList* cols = uq->GetColumns())
            for (int i = 0; i < cols->Count(); ++i) objectNode(cols->Get(i)->GetName(), KLR_GetObjectImage(cols->Get(i), active), cols->Get(i), false);
        if (IKLR_Relation* rel = uq->GetRelation()) objectNode(rel->GetName(), KLR_GetObjectImage(rel, active), rel, true);
    } else if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(object)) {
        // A key without column objects shows its column names
        auto columnsFolder = [&](const QString& caption, TKLR_InterfaceList* list, const KStringList* names) {
            // Column objects win even if their list is empty. With no list and two names the
            // folder gets kNavColumnNamesFolder and an expand button; with no list and zero names
            // it gets the code but no button. With neither list nor names it is an ordinary folder
            // with a nil list.
            if (list || !names) folder(caption, 85, 0, true, list);
            else folder(caption, 85, kNavColumnNamesFolder, names->Count() > 0);
        };
        columnsFolder(KLR_NavText(context.Texts, "text.nav.fk.referring_cols", "Referring Columns"), fk->GetReferringColumns(),
                      fk->GetReferringColumnNames());
        IKLR_Relation* rel = fk->GetRelation();
        // If the relation object is missing, the name stored in the key is shown as a leaf.
        objectNode(rel ? rel->GetDisplayName() : fk->GetRelationName(), 1, rel, rel != nullptr);
        columnsFolder(KLR_NavText(context.Texts, "text.nav.fk.referred_cols", "Referred Columns"), fk->GetReferredColumns(),
                      fk->GetReferredColumnNames());
        // The referenced table: in the schema the key names, else in the key's own schema
        IKLR_Schema* own = fk->GetSchema();
        // The key's own schema stands unless the key names a different one that is found among the
        // context's schemas; an unknown name or a nil list leaves it in place.
        IKLR_Schema* refSchema = own;
        const QString refSchemaName = fk->GetRefRelationSchemaName();
        if (!refSchemaName.isEmpty() && own && refSchemaName != own->GetName()) {
            TKLR_InterfaceList* schemas = context.Schemas;
            for (int i = 0; schemas && i < schemas->Count(); ++i)
                if (auto* s = dynamic_cast<IKLR_Schema*>(schemas->Get(i)); s && s->GetName() == refSchemaName) refSchema = s;
        }
        IKLR_BaseInterface* refTable = refSchema ? refSchema->GetTables()->BySearchName(fk->GetRefRelationName(), false) : nullptr;
        // Second try, in the key's own schema, when the first lookup found nothing.
        if (!refTable && own) refTable = own->GetTables()->ByName(fk->GetRefRelationName(), QString(), false);
        KLR_ASSERT(refTable != nullptr, kNavTreeChildrenUnit, QStringLiteral("The referenced table of the foreign key could not be found"));
        // A table in the key's own schema is shown by its bare name. For a key in schema HR that
        // refers to ORDERS in schema SALES, the next step makes it "SALES.ORDERS".
        QString caption = fk->GetRefRelationName();
        if (refSchema && refSchema != own) caption = refSchema->GetName() + QLatin1Char('.') + refTable->GetName();
        objectNode(caption, 1, refTable, true);
    } else if (auto* check = Supports<IKLR_CheckConstraint>(object)) {
        if (IKLR_Relation* rel = check->GetRelation()) objectNode(rel->GetName(), KLR_GetObjectImage(rel, active), rel, true);
    } else if (auto* trigger = Supports<IKLR_Trigger>(object)) {
        if (IKLR_Relation* rel = trigger->GetRelation()) objectNode(rel->GetName(), KLR_GetObjectImage(rel, active), rel, true);
        dependencyFolders();
    } else if (Supports<IKLR_Sequence>(object)) {
        // A sequence gets the one folder without being asked GetCanHaveDependencies; "Depends On"
        // is not offered.
        if (auto* d = Supports<IKLR_Dependable>(object); d) folder(kNavDependingObjects, 88);
    } else if (Supports<IKLR_Domain>(object) || Supports<IKLR_Exception>(object) || Supports<IKLR_ExternalFunction>(object)) {
        dependencyFolders();
    } else if (auto* alias = Supports<IKLR_Alias>(object)) {
        // The target is captioned by its bare name if it lives in the alias's schema and as
        // schema.name otherwise. If the target object is nil, a leaf with the alias's extended
        // text takes its place.
        IKLR_BaseInterface* ref = alias->GetRefObject();
        const QString own = alias->GetSchema() ? alias->GetSchema()->GetName() : QString();
        if (ref && alias->GetRefSchemaName() == own) objectNode(alias->GetRefObjectName(), KLR_GetObjectImage(ref, active), ref, true);
        else if (ref) objectNode(alias->GetRefSchemaName() + QLatin1Char('.') + alias->GetRefObjectName(), KLR_GetObjectImage(ref, active), ref, true);
        else folder(alias->GetExtendedText(), KLR_GetFolderImage(alias->GetRefObjectType()), 0, false);
    } else if (Supports<IKLR_Role>(object) || Supports<IKLR_Group>(object)) {
        const bool role = Supports<IKLR_Role>(object) != nullptr;
        TInterfaceList* members = role ? Supports<IKLR_Role>(object)->GetMembers() : Supports<IKLR_Group>(object)->GetMembers();
        for (int i = 0; members && i < members->Count(); ++i) {
            auto* m = Supports<IKLR_RoleMember>(members->Get(i));
            // Entries that are not role members are skipped, so there can be fewer children than
            // list entries.
            if (!m) continue;
            const TKLR_ObjectType t = m->GetObjectType();
            int image = 58;
            // In a role, otUser and otServerUser get different pictures; in a group they share
            // one. Other kinds of member fall back to 58 in both.
            if (role) image = t == otServerUser ? 37 : t == otUser ? 169 : 58;
            else image = (t == otUser || t == otServerUser) ? 37 : 58;
            // Members are added as folder records without children: the node has a name and a
            // picture but no object behind it.
            folder(m->GetName(), image, 0, false);
        }
    } else if (auto* dep = Supports<IKLR_Dependency>(object)) {
        // The items are plain texts, so they too become folder records that cannot be expanded.
        if (KStringList* items = dep->GetChildItems())
            for (int i = 0; i < items->Count(); ++i) folder((*items)[i], 97, 0, false);
    }
    return out;
}
