/*
 * Gathers the database objects a metadata extraction works on, words their captions, turns the
 * wizards' choices into extraction options and passes the finished script to an editor. On the
 * tree road the type table is narrowed to what the session supports, one list is built per
 * remaining type, and Fill refills those lists from the schemas. On the list road an object and
 * its table's dependents go straight into a selection. Both roads share the caption and option
 * helpers and differ only in the arguments they pass to them.
 */
#include "uExtractMetadataRoad.h"

#include "fEditSQL.h"
#include "uMainWindowServices.h"
#include "fNavigator.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"

namespace {

constexpr const char* kExtractMetadataRoadUnit = "fExtractMetadata";

IKLR_Database* DatabaseOf(IKLR_DatabaseSession* session) { return session ? session->GetDatabase() : nullptr; }

// The list of a type in the database (database-level types) or the schema
TKLR_InterfaceList* SourceList(IKLR_DatabaseSession* session, IKLR_Schema* schema, TKLR_ObjectType type) {
    // For a database-level type the schema argument is ignored, so asking once per schema returns
    // the same database list each time. Fill relies on OncePerName to keep those repeats out.
    if (DatabaseObjects.Contains(type)) {
        IKLR_Database* db = DatabaseOf(session);
        return db ? db->GetObjectList(type) : nullptr;
    }
    return schema ? schema->GetObjectList(type) : nullptr;
}

// The object must not be null, since the last line calls it directly; Fill drops null entries
// before it gets here. Schema and database objects give their search name, and only other objects
// fall back to the plain name.
QString ExtractMetadataRoadSearchNameOf(IKLR_BaseInterface* object) {
    if (auto* so = Supports<IKLR_SchemaObject>(object)) return so->GetSearchName();
    if (auto* dbo = Supports<IKLR_DatabaseObject>(object)) return dbo->GetSearchName();
    return object->GetName();
}

// These types are not told apart by schema when several are checked, so a name met under a second
// schema is taken as the same object. Tables, views and the like are absent here on purpose: two
// schemas may each have a table of the same name, and both must be listed.
bool OncePerName(TKLR_ObjectType type) {
    return type == otRole || type == otGroup || type == otUser || DatabaseObjects.Contains(type);
}

}  // namespace

const std::vector<TExtractTypeEntry>& ExtractMetadataTypeTable() {
    // Built on the first call and then shared by reference. Its order carries through
    // ExtractMetadataOfferedTypes into m_lists, so moving an entry moves the type there as well.
    static const std::vector<TExtractTypeEntry> table = {
        {otDatabaseSchema, 296}, {otDatabaseTrigger, 86}, {otLibrary, 289},         {otXMLSchemaCollection, 294},
        {otDefault, 219},        {otRule, 80},            {otDomain, 84},           {otTable, 73},
        {otView, 70},            {otStoredModule, 255},   {otStoredProcedure, 72},  {otStoredFunction, 75},
        {otJavaSource, 292},     {otIndex, 71},           {otTrigger, 86},          {otConstraint, 80},
        {otSequence, 82},        {otException, 74},       {otExternalFunction, 75}, {otAlias, 249},
        {otUser, 218},           {otRole, 83},            {otGroup, 218},
    };
    return table;
}

std::vector<TExtractTypeEntry> ExtractMetadataOfferedTypes(IKLR_DatabaseSession* session) {
    std::vector<TExtractTypeEntry> offered;
    if (!session) return offered;
    IKLR_Database* db = session->GetDatabase();
    IKLR_Schema* schema = session->GetDefaultSchema();
    // Without a default schema the options stay null and no schema-level type is offered, while
    // database-level types can still pass through the database's own check.
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    for (const TExtractTypeEntry& e : ExtractMetadataTypeTable()) {
        const bool supported = DatabaseObjects.Contains(e.Type) ? db && db->SupportsObjectType(e.Type)
                                                                : options && options->SupportsObjectType(e.Type);
        if (supported) offered.push_back(e);
    }
    return offered;
}

// ---- the object lists -------------------------------------------------------------------------

TExtractObjectLists::TExtractObjectLists(const std::vector<TExtractTypeEntry>& offered) {
    // The lists are made with new and deleted in the destructor, which is why the class forbids
    // copying: two copies would delete the same lists.
    for (const TExtractTypeEntry& e : offered) m_lists.emplace_back(e.Type, new TKLR_InterfaceList(e.Type));
}

TExtractObjectLists::~TExtractObjectLists() {
    for (auto& [type, list] : m_lists) delete list;
}

TKLR_InterfaceList* TExtractObjectLists::List(TKLR_ObjectType type) const {
    for (const auto& [t, list] : m_lists)
        if (t == type) return list;
    return nullptr;
}

void TExtractObjectLists::Fill(IKLR_DatabaseSession* session, const QStringList& checkedSchemas) {
    // Clearing comes before the session check, so a call with a null session leaves empty lists
    // and not the objects of the previous session.
    for (auto& [type, list] : m_lists) list->Clear();
    if (!session) return;
    // Adds the source's objects to the target, leaving out what must not appear twice. A null
    // source, meaning the type has no list there, adds nothing.
    auto take = [](TKLR_InterfaceList* source, TKLR_InterfaceList* target, TKLR_ObjectType type, bool oncePerName) {
        if (!source) return;
        for (int i = 0; i < source->Count(); ++i) {
            IKLR_BaseInterface* object = source->Get(i);
            if (!object) continue;
            // Primary keys go with their tables
            if (type == otConstraint && Supports<IKLR_PrimaryKeyConstraint>(object)) continue;
            // With two checked schemas that both reach a user U1, the second pass finds the name
            // in the target and skips it, even if it is a different object.
            if (oncePerName && target->BySearchName(ExtractMetadataRoadSearchNameOf(object), false)) continue;
            // Compares by object and not by name, so it also guards types that may repeat a name,
            // for example when a schema is named twice in checkedSchemas.
            if (target->IIndexOf(object) >= 0) continue;
            target->Add(object);
        }
    };
    if (session->GetHasMultipleSchemas()) {
        TKLR_InterfaceList* schemas = session->GetSchemas();
        // With no schema checked this loop does not run and every list stays empty, the
        // database-level ones included. Objects are added in the order of the checked names.
        for (const QString& name : checkedSchemas) {
            auto* schema = Supports<IKLR_Schema>(schemas ? schemas->ByName(name, QString(), false) : nullptr);
            KLR_ASSERT(schema != nullptr, kExtractMetadataRoadUnit, "Schema not found in the schema list");
            for (auto& [type, list] : m_lists) take(SourceList(session, schema, type), list, type, OncePerName(type));
        }
        return;
    }
    IKLR_Schema* schema = session->GetDefaultSchema();
    for (auto& [type, list] : m_lists) {
        TKLR_InterfaceList* source = SourceList(session, schema, type);
        // Only a missing list leads to the database, not an empty one. Database-level types are
        // left out of the test because SourceList has already asked the database for them.
        if (!source && !DatabaseObjects.Contains(type)) {
            IKLR_Database* db = DatabaseOf(session);
            source = db ? db->GetObjectList(type) : nullptr;
        }
        take(source, list, type, false);
    }
}

// ---- captions ---------------------------------------------------------------------------------

namespace {

// The relation object is preferred because only it can give both a qualified and a display name.
// Without it the stored relation name is returned as it is, even when a qualified one was asked
// for; other kinds of object give an empty string.
QString ExtractMetadataRoadTableOf(IKLR_BaseInterface* object, bool qualified) {
    IKLR_Relation* relation = nullptr;
    QString name;
    if (auto* c = Supports<IKLR_Constraint>(object)) {
        relation = c->GetRelation();
        name = c->GetRelationName();
    } else if (auto* ix = Supports<IKLR_Index>(object)) {
        relation = ix->GetRelation();
        name = ix->GetRelationName();
    } else if (auto* t = Supports<IKLR_Trigger>(object)) {
        relation = t->GetRelation();
        name = t->GetRelationName();
    }
    if (relation) return qualified ? relation->GetQualifiedName() : relation->GetDisplayName();
    return name;
}

QString Caption(IKLR_BaseInterface* object, bool qualifiedCaption, bool qualifiedTable) {
    QString caption;
    if (auto* so = Supports<IKLR_SchemaObject>(object)) caption = qualifiedCaption ? so->GetQualifiedName() : so->GetDisplayName();
    else caption = object->GetName();
    // Handled before the general case, which would name just the one table. A key FK_CUST on
    // ORDERS that refers to CUSTOMERS reads "FK_CUST (ORDERS - CUSTOMERS)"; the owning table shows
    // its display name here whatever qualifiedTable says.
    if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(object))
        return caption + QStringLiteral(" (") + ExtractMetadataRoadTableOf(object, false) + QStringLiteral(" - ") + fk->GetRefRelationName() +
               QLatin1Char(')');
    if (Supports<IKLR_Constraint>(object) || Supports<IKLR_Index>(object) || Supports<IKLR_Trigger>(object)) {
        const QString table = ExtractMetadataRoadTableOf(object, qualifiedTable);
        // A database trigger has no table
        if (!table.isEmpty()) return caption + QStringLiteral(" (") + table + QLatin1Char(')');
    }
    return caption;
}

}  // namespace

QString ExtractNodeCaption(IKLR_BaseInterface* object, bool multipleSchemas) {
    if (!object) return QString();
    // The flag governs only the object's own name; an index, trigger or ordinary constraint gets
    // its table's qualified name even with a single schema.
    return Caption(object, multipleSchemas, true);
}

QString ExtractListItemCaption(IKLR_BaseInterface* object) {
    if (!object) return QString();
    return Caption(object, false, false);
}

// ---- options ----------------------------------------------------------------------------------

namespace {

// IncludeSchema is not looked at here, so it has no effect on the list wizard's options;
// TreeWizardOptions handles it.
TMetadataExtractOptions CommonOptions(const TExtractChoices& c) {
    TMetadataExtractOptions options{meoScript};
    if (c.Comments) options += meoComments;
    if (c.SetGenerator) options += meoSetGenerator;
    if (c.NoCreateGenerator) options += meoNoCreateGenerator;
    if (c.Grants) options += meoGrants;
    if (c.Descriptions) options += meoObjectDescription;
    if (c.ViewDependencies) options += meoViewDependenciesTracking;
    return options;
}

}  // namespace

TMetadataExtractOptions TreeWizardOptions(const TExtractChoices& choices, bool tablesSelected) {
    TMetadataExtractOptions options = CommonOptions(choices);
    // The box and the option are opposites: the option is added when the box is clear.
    if (!choices.IncludeSchema) options += meoNoSchema;
    if (tablesSelected) options += meoPrimaryKeyConstraint;
    return options;
}

TMetadataExtractOptions ListWizardOptions(const TExtractChoices& choices) { return CommonOptions(choices); }

void AddListWizardObject(IKLR_Schema* schema, IKLR_BaseInterface* object, const TExtractTableChoices& choices,
                         TMetadataSelection& selection) {
    AddObjectToExtract(object, selection);
    auto* table = Supports<IKLR_Table>(object);
    if (!table) return;
    if (choices.Indices) AddObjectsToExtract(table->GetIndices(), selection);
    if (choices.Triggers) AddObjectsToExtract(table->GetTriggers(), selection);
    if (choices.PrimaryKey) AddObjectToExtract(table->GetPrimaryKey(), selection);
    if (choices.Checks) AddObjectsToExtract(table->GetCheckConstraints(), selection);
    if (choices.Uniques) AddObjectsToExtract(table->GetUniqueConstraints(), selection);
    if (choices.ForeignKeys) AddObjectsToExtract(table->GetForeignKeyConstraints(), selection);
    // Domains come last because this part leaves early: a null schema skips only the domains,
    // after the table's other dependents have been added.
    if (!choices.UsedDomains || !schema) return;
    TKLR_InterfaceList* columns = table->GetColumns();
    TKLR_InterfaceList* domains = schema->GetDomains();
    if (!columns || !domains) return;
    QStringList seen;
    for (int i = 0; i < columns->Count(); ++i) {
        auto* column = Supports<IKLR_Column>(columns->Get(i));
        // An entry that is no column gives an empty name and is skipped together with the columns
        // that use no domain.
        const QString name = column ? column->GetDomainName() : QString();
        if (name.isEmpty() || seen.contains(name)) continue;
        seen << name;
        AddObjectToExtract(domains->ByName(name, QString(), false), selection);
    }
}

void ReadCurrentValues(const TMetadataSelection& selection, TMetadataExtractOptions options) {
    TKLR_InterfaceList* sequences = selection[otSequence];
    if (!options.Contains(meoSetGenerator) || !sequences) return;
    // The value returned is dropped; the call is made so that the sequence has read its value
    // before the script is written. New sequences are not asked.
    for (int i = 0; i < sequences->Count(); ++i)
        if (auto* s = Supports<IKLR_Sequence>(sequences->Get(i)))
            if (!s->IsNew()) s->GetCurrentValue();
}

int SelectionCount(const TMetadataSelection& selection) {
    int count = 0;
    for (TKLR_InterfaceList* list : selection)
        if (list) count += list->Count();
    return count;
}

// ---- the hand-over ----------------------------------------------------------------------------

TExtractScriptSeam& ExtractScriptSeam() {
    // One seam for the whole program, handed out by reference, so a function assigned to it stays
    // in force until it is cleared.
    static TExtractScriptSeam seam;
    return seam;
}

bool AppendExtractedScript(QWidget* owner, const QStringList& lines) {
    if (ExtractScriptSeam().AppendScript) return ExtractScriptSeam().AppendScript(owner, lines);
    TfrmEditSQL* editor = nullptr;
    // With a main window the owner is not consulted, even if there is no current editor; the
    // result is then false.
    if (KLR_MainWindow()) editor = MainWindowServices().GetCurrentSQLEditor();
    else if (auto* navigator = qobject_cast<TfrmNavigator*>(owner)) editor = navigator->GetSQLEditor();
    KStringList* target = editor ? editor->ScriptLines() : nullptr;
    if (!target) return false;
    KStringList added;
    added.Lines() = lines;
    target->AddStrings(added);
    return true;
}
