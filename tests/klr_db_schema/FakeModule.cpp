/*
 * Builds schema objects from an in-memory catalog and hands them to the generic schema, and makes
 * blank objects for a factory. A fill hook walks its catalog rows, builds an object per row, puts
 * it into the schema's lists and, for keys, indices and triggers, attaches it to its relation. It
 * ends with Fail, which counts the call and may raise. Constraints, indices and triggers look
 * their relation up in the relations list, so asking for one of those kinds reads the relations
 * too.
 */
#include "FakeModule.h"

namespace fake {

// The lists are deleted without their items, since the indices and constraints in them are not the
// table's to free. The base destructor runs afterwards and frees the columns.
TFakeTable::~TFakeTable() {
    delete m_indices;
    delete m_constraints;
    delete m_checks;
    delete m_uniques;
    delete m_foreignKeys;
    // The primary key belongs to its table
    if (m_pk) FreeObject(m_pk->GetImplementor());
}

// A name given by SetPrimaryKeyName wins even over a key added later. Without one the key's own
// name is answered, or an empty string when the table has no key.
QString TFakeTable::GetPrimaryKeyName() {
    if (m_pkNameSet) return m_pkName;
    return m_pk ? m_pk->GetName() : QString();
}

// A new primary key replaces and frees the old one. The call counter goes up before any check, so
// a repeated add counts although the lists take the constraint once.
void TFakeTable::AddConstraint(IKLR_Constraint* c) {
    ++AddConstraintCalls;
    if (auto* pk = Supports<IKLR_PrimaryKeyConstraint>(c)) {
        // The same key may arrive through another interface pointer, so the objects behind the
        // pointers are compared. Adding the current key again must not free it.
        if (m_pk && m_pk->GetImplementor() != pk->GetImplementor()) {
            // The old key leaves the lists before it is freed, or they would keep a dangling
            // pointer.
            for (TKLR_InterfaceList* l : {m_constraints, m_uniques}) l->DeleteItem(m_pk);
            FreeObject(m_pk->GetImplementor());
        }
        m_pk = pk;
    }
    if (m_constraints->IIndexOf(c) < 0) m_constraints->Add(c);
    // A primary key also supports the unique interface, because TFakePrimaryKey derives from
    // TFakeUnique. It is therefore excluded explicitly and gets no kind list of its own.
    TKLR_InterfaceList* kind = nullptr;
    if (Supports<IKLR_CheckConstraint>(c)) kind = m_checks;
    else if (Supports<IKLR_ForeignKeyConstraint>(c)) kind = m_foreignKeys;
    else if (Supports<IKLR_UniqueConstraint>(c) && !Supports<IKLR_PrimaryKeyConstraint>(c)) kind = m_uniques;
    if (kind && kind->IIndexOf(c) < 0) kind->Add(c);
}

// Frees nothing and leaves m_pk alone, so a primary key taken out of the lists is still freed with
// its table.
void TFakeTable::RemoveConstraint(IKLR_Constraint* c) {
    for (TKLR_InterfaceList* l : {m_constraints, m_checks, m_uniques, m_foreignKeys}) l->DeleteItem(c);
}

// Called last in a fill hook: when it raises, the objects of that fill are already in the lists,
// which lets a test see how a half-finished read is handled.
void TFakeSchema::Fail(const char* kind) {
    ++Fills[QLatin1String(kind)];
    if (FailIn == QLatin1String(kind)) throw Exception(QStringLiteral("catalog read failed"));
}

// Plain columns come before typed ones: columns A and B with typed C give the order A, B, C.
// Loaded is called last on the table, once its columns and owner are in place.
TFakeTable* TFakeSchema::MakeTable(const TCatalog::Table& t) {
    auto* table = new TFakeTable;
    table->SetName(t.name);
    table->SetSchema(this);
    table->SetSystemRelation(t.system);
    for (const QString& c : t.columns) {
        auto* col = new TFakeColumn;
        col->SetName(c);
        col->SetRelation(table);
        col->Loaded();
        table->AddColumn(col);
    }
    for (const auto& c : t.typed) {
        auto* col = new TFakeColumn;
        col->SetName(c.name);
        col->SetRelation(table);
        col->Datatype = c.type;
        col->NotNull = c.notNull;
        col->Length = c.length;
        col->Precision = c.precision;
        col->Scale = c.scale;
        col->Default = c.defaultValue;
        col->ComputedBy = c.computedBy;
        col->AutoInc = c.autoInc;
        col->Loaded();
        table->AddColumn(col);
    }
    if (!t.owner.isEmpty()) table->SetOwnerName(t.owner);
    table->Loaded();
    return table;
}

IKLR_Relation* TFakeSchema::FindRelation(const QString& name) {
    // As a module's loader does: the relations are fetched when needed
    return Supports<IKLR_Relation>(GetRelations()->BySearchName(name, false));
}

TFakeIndex* TFakeSchema::MakeIndex(const TCatalog::Index& i) {
    auto* index = new TFakeIndex;
    index->SetName(i.name);
    index->SetSchema(this);
    index->SetRelationName(i.table);
    index->SetRelation(FindRelation(i.table));
    index->Loaded();
    return index;
}

// Any type other than check, unique and primary key becomes a foreign key, the one kind that uses
// refTable.
TFakeConstraint* TFakeSchema::MakeConstraint(const TCatalog::Constraint& c) {
    TFakeConstraint* k = nullptr;
    switch (c.type) {
    case ctCheckConstraint: k = new TFakeCheck; break;
    case ctUniqueConstraint: k = new TFakeUnique; break;
    case ctPrimaryKeyConstraint: k = new TFakePrimaryKey; break;
    default: {
        auto* fk = new TFakeForeignKey;
        fk->SetRefRelationName(c.refTable);
        k = fk;
    }
    }
    k->SetName(c.name);
    k->SetSchema(this);
    k->SetRelationName(c.table);
    k->SetRelation(FindRelation(c.table));
    k->Loaded();
    return k;
}

TFakeTrigger* TFakeSchema::MakeTrigger(const TCatalog::Trigger& t) {
    auto* trigger = new TFakeTrigger;
    trigger->SetName(t.name);
    trigger->SetSchema(this);
    trigger->SetRelationName(t.relation);
    trigger->SetRelation(FindRelation(t.relation));
    trigger->Source = t.source;
    trigger->Loaded();
    return trigger;
}

// One object stands in two lists: a table in the relations and in either the system or the user
// tables, a view in the relations and in the views.
void TFakeSchema::DoGetRelations() {
    for (const auto& t : Catalog.tables) {
        TFakeTable* table = MakeTable(t);
        List(lkRelations)->Add(table);
        List(t.system ? lkSystemTables : lkTables)->Add(table);
    }
    for (const QString& v : Catalog.views) {
        auto* view = new TFakeView;
        view->SetName(v);
        view->SetSchema(this);
        view->Loaded();
        List(lkRelations)->Add(view);
        List(lkViews)->Add(view);
    }
    Fail("relations");
}

// Primary keys have their own hook and do not enter lkConstraints. AddConstraint makes the table
// their owner, and the schema registers as listener on an object it does not own alone.
void TFakeSchema::DoGetPrimaryKeyConstraints() {
    for (const auto& c : Catalog.constraints) {
        if (c.type != ctPrimaryKeyConstraint) continue;
        TFakeConstraint* pk = MakeConstraint(c);
        if (auto* t = Supports<IKLR_Table>(pk->GetRelation())) t->AddConstraint(pk);
        pk->RegisterObjectListener(this);
        List(lkPrimaryKeyConstraints)->Add(pk);
    }
    Fail("primarykeys");
}

void TFakeSchema::DoGetConstraints() {
    for (const auto& c : Catalog.constraints) {
        if (c.type == ctPrimaryKeyConstraint) continue;
        TFakeConstraint* k = MakeConstraint(c);
        // Falls back to the foreign key list just as MakeConstraint falls back to a foreign key,
        // so object and list agree.
        TListKind kind = c.type == ctCheckConstraint    ? lkCheckConstraints
                         : c.type == ctUniqueConstraint ? lkUniqueConstraints
                                                        : lkForeignKeyConstraints;
        List(kind)->Add(k);
        List(lkConstraints)->Add(k);
        if (auto* t = Supports<IKLR_Table>(k->GetRelation())) t->AddConstraint(k);
    }
    Fail("constraints");
}

void TFakeSchema::DoGetIndices() {
    for (const auto& i : Catalog.indices) {
        TFakeIndex* index = MakeIndex(i);
        List(lkIndices)->Add(index);
        if (auto* t = Supports<IKLR_Table>(index->GetRelation())) t->AddIndex(index);
    }
    Fail("indices");
}

// Attaches through the relation interface rather than the table's, so a trigger on a view is bound
// as well.
void TFakeSchema::DoGetTriggers() {
    for (const auto& t : Catalog.triggers) {
        TFakeTrigger* trigger = MakeTrigger(t);
        List(lkTriggers)->Add(trigger);
        if (IKLR_Relation* r = trigger->GetRelation()) r->AddTrigger(trigger);
    }
    Fail("triggers");
}

void TFakeSchema::DoGetStoredProcedures() {
    for (const auto& p : Catalog.procedures) {
        auto* proc = new TFakeProcedure;
        proc->SetName(p.name);
        proc->SetSchema(this);
        proc->Source = p.source;
        proc->Loaded();
        List(lkStoredProcedures)->Add(proc);
    }
    Fail("procedures");
}

void TFakeSchema::DoGetRoles() {
    for (const QString& r : Catalog.roles) {
        auto* role = new TFakeRole;
        role->SetName(r);
        role->SetSchema(this);
        role->Loaded();
        List(lkRoles)->Add(role);
    }
    Fail("roles");
}

void TFakeSchema::DoGetSequences() {
    for (const QString& name : Catalog.sequences) {
        auto* seq = new TFakeSequence;
        seq->SetName(name);
        seq->SetSchema(this);
        seq->Loaded();
        List(lkSequences)->Add(seq);
    }
    Fail("sequences");
}

// Counts the call even when no row matches. The name is compared exactly, case included, and Fail
// is not used here, so FailIn has no effect on single loads.
void TFakeSchema::DoLoadTable(const QString& name) {
    ++Fills[QStringLiteral("loadtable")];
    for (const auto& t : Catalog.tables)
        if (t.name == name) AddSchemaObject(MakeTable(t));
}

void TFakeSchema::DoLoadStoredProcedure(const QString& name) {
    ++Fills[QStringLiteral("loadprocedure")];
    for (const auto& p : Catalog.procedures)
        if (p.name == name) {
            auto* proc = new TFakeProcedure;
            proc->SetName(p.name);
            proc->SetSchema(this);
            proc->Source = p.source;
            proc->Loaded();
            AddSchemaObject(proc);
        }
}

// Answers straight from the catalog without making objects. Names are appended to what the list
// holds; system tables are left out, and other kinds add nothing.
void TFakeSchema::GetObjectNames(TKLR_ObjectType type, KStringList& names) {
    switch (type) {
    case otTable:
        for (const auto& t : Catalog.tables)
            if (!t.system) names.Add(t.name);
        break;
    case otStoredProcedure:
        for (const auto& p : Catalog.procedures) names.Add(p.name);
        break;
    default: break;
    }
}

}  // namespace fake

namespace fake {

// Parameters that a test put directly into Inputs or Outputs are not in Added and stay the test's
// to free.
TFakeProcedure::~TFakeProcedure() {
    for (IKLR_RoutineParameter* p : Added) FreeObject(p->GetImplementor());
}

IKLR_RoutineParameter* TFakeProcedure::CreateParameter(TKLR_RoutineParamType type) {
    auto* p = new TFakeParameter;
    p->Type = type;
    return p;
}

// Hand a parameter over once, since Added is freed entry by entry. Every direction other than
// rptIn counts as an output.
void TFakeProcedure::AddParameter(IKLR_RoutineParameter* p) {
    Added.push_back(p);
    (p->GetParameterType() == rptIn ? Inputs : Outputs).push_back(p);
}

IKLR_RoutineParameter* TFakeFunction::CreateParameter(TKLR_RoutineParamType type) {
    auto* p = new TFakeParameter;
    p->Type = type;
    return p;
}

// With DelimitNames on, ORDERS_1 stays as it is, while Name, 1A and _A are put in quotes. A quote
// inside the name is doubled, so a"b becomes "a""b".
QString TFakeSchema::GetObjectDelimitedName(const QString& name, bool) {
    if (!DelimitNames) return name;
    bool plain = !name.isEmpty() && name[0] >= QLatin1Char('A') && name[0] <= QLatin1Char('Z');
    for (QChar c : name)
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              c == QLatin1Char('_') || c == QLatin1Char('$')))
            plain = false;
    if (plain) return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {
// Columns and constraints are absent here because CreateObject and CreateConstraintObject make
// them.
TFakeObject* NewOfKind(TKLR_ObjectType type) {
    switch (type) {
    case otTable: return new TFakeTable;
    case otView: return new TFakeView;
    case otIndex: return new TFakeIndex;
    case otDomain: return new TFakeDomain;
    case otTrigger: return new TFakeTrigger;
    case otStoredProcedure: return new TFakeProcedure;
    case otStoredFunction: return new TFakeFunction;
    case otSequence: return new TFakeSequence;
    case otException: return new TFakeException;
    case otDefault: return new TFakeDefault;
    case otRule: return new TFakeRule;
    case otAlias: return new TFakeAlias;
    case otStoredModule: return new TFakeStoredModule;
    case otExternalFunction: return new TFakeExternalFunction;
    case otRole: return new TFakeRole;
    default: return nullptr;
    }
}
}  // namespace

// Made counts objects really created, not requests. Schema, owner and script flag are set before
// New, and the factory keeps no pointer, so the object is the caller's.
IKLR_SchemaObject* TFakeFactory::CreateSchemaObject(TKLR_ObjectType type) {
    if (NoObjects.Contains(type)) return nullptr;
    TFakeObject* o = NewOfKind(type);
    if (!o) return nullptr;
    ++Made;
    o->SetSchema(Schema);
    o->SetOwnerName(Owner);
    o->ScriptByName = ScriptByName;
    o->New();
    return o;
}

// Serves columns alone. The column gets the schema but not the factory's owner name.
IKLR_BaseInterface* TFakeFactory::CreateObject(TKLR_ObjectType type) {
    if (type != otColumn || NoObjects.Contains(type)) return nullptr;
    ++Made;
    auto* c = new TFakeColumn;
    c->SetSchema(Schema);
    c->New();
    return c;
}

// One entry, otConstraint, in NoObjects switches off all four kinds. Unlike MakeConstraint, an
// unknown type gives null instead of a foreign key.
IKLR_Constraint* TFakeFactory::CreateConstraintObject(TKLR_ConstraintType type) {
    if (NoObjects.Contains(otConstraint)) return nullptr;
    TFakeConstraint* k = nullptr;
    switch (type) {
    case ctCheckConstraint: k = new TFakeCheck; break;
    case ctUniqueConstraint: k = new TFakeUnique; break;
    case ctPrimaryKeyConstraint: k = new TFakePrimaryKey; break;
    case ctForeignKeyConstraint: k = new TFakeForeignKey; break;
    default: return nullptr;
    }
    ++Made;
    k->SetSchema(Schema);
    k->SetOwnerName(Owner);
    k->ScriptByName = ScriptByName;
    k->New();
    return k;
}

}  // namespace fake
