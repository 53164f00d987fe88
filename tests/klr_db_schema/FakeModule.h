// A test-only object module over an in-memory catalog: tables (with system tables), views,
// indices, the four kinds of constraints, triggers, stored procedures, roles and sequences
// (domains, exceptions, defaults, rules, aliases, stored functions and modules are made by the
// tests themselves and reach a comparer through TFakeSession);
// columns are INTEGER unless a table lists typed columns. Its schema
// fills the generic schema's lists from the catalog, loads single objects from it and answers
// the catalog's names, so the generic bookkeeping can be checked without a server.
#pragma once

#include <QtCore/QSet>

#include <map>
#include <set>
#include <vector>

#include "uKLR_DBExceptions.h"
#include "uKLR_Schema.h"

namespace fake {

// Objects alive, to show that every object is freed exactly once
inline int& Alive() { static int n = 0; return n; }

// Attributes a fake target server refuses: their setters raise EAttributeCannotBeModified, as
// a module's objects do for what their server lacks (none unless a test names them)
inline std::set<QString>& Refused() { static std::set<QString> s; return s; }
// The attribute is matched by its exact text. Setters call this before they store, so a refused
// attribute keeps its old value. The set is shared by all fakes in the process, so a name a test
// inserts stays refused until it is taken out again.
inline void RefuseIfAsked(const char* attribute, const QString& objectName) {
    if (Refused().count(QLatin1String(attribute))) throw EAttributeCannotBeModified(QLatin1String(attribute), objectName);
}

// Base of the fake schema objects. It counts itself in Alive, answers simple SQL made from its
// name, and lets a test script in advance what DDL extraction returns or raises.
class TFakeObject : public TKLR_SchemaObject, public virtual IKLR_Dropable {
public:
    // Constructor and destructor form a pair: once everything a test made is freed, Alive is back
    // at the value it had before. A leak leaves it higher, a double free lower.
    TFakeObject() { ++Alive(); }
    ~TFakeObject() override { --Alive(); }
    // The text holds neither the kind nor quotes: an object named T answers CREATE T and DROP T,
    // whether it is a view or an index.
    QString GetCreateSQL() override { return QStringLiteral("CREATE ") + GetName(); }
    QString GetDropSQL() override { return QStringLiteral("DROP ") + GetName(); }
    bool GetCanDrop() override { return true; }
    // What the DDL of a changed copy of the object answers (its DDL)
    QStringList CopyDDL;
    // The code under test makes the copy itself, so a test cannot reach it beforehand. It sets
    // CopyDDL on the original instead, and the copy receives that as its own DDL.
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* c = TKLR_SchemaObject::Copy();
        // The base returns an interface pointer; GetImplementor leads to the object behind it,
        // where the DDL member can be set.
        if (auto* f = dynamic_cast<TFakeObject*>(c->GetImplementor())) f->DDL = CopyDDL;
        return c;
    }
    // What ExtractDDL answers: HeaderDDL with meoProcedureHeader, else DDL (nothing unless a
    // test sets them); with FailDDL set it raises that message. Every call's options are kept.
    QStringList DDL, HeaderDDL;
    // Checked for being non-empty, so clearing it turns the failure off again.
    QString FailDDL;
    bool ScriptByName = false;  // a script extraction also answers "CREATE <name>;"
    std::vector<TMetadataExtractOptions> ExtractCalls;
    // With DDL holding A and B, ScriptByName set and meoScript among the options, an object named
    // T answers A, B and CREATE T; in that order.
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override {
        // Recorded before anything can raise, so a failing extraction is still visible in
        // ExtractCalls.
        ExtractCalls.push_back(options);
        TDDLList* list = TKLR_SchemaObject::ExtractDDL(options);
        // Raised before any scripted statement is added.
        if (!FailDDL.isEmpty()) throw Exception(FailDDL);
        // The two lists exclude each other: with meoProcedureHeader the plain DDL is not added,
        // even when HeaderDDL is empty.
        for (const QString& sql : options.Contains(meoProcedureHeader) ? HeaderDDL : DDL) AddDDLItem(sql, GetName());
        if (ScriptByName && options.Contains(meoScript)) AddDDLItem(QStringLiteral("CREATE %1;").arg(GetName()), GetName());
        return list;
    }
};

// Base of the fakes that can be searched by name and source text: relations, constraints, triggers
// and procedures.
class TFakeSearchable : public TFakeObject, public virtual IKLR_Searchable {
public:
    // Also the storage behind a check constraint's check source and a trigger's source, so a
    // search finds those texts without further code.
    QString Source;
    // Ignores case and the find options. Name and source give at most one result apiece, with the
    // position of the first match: searching ord in T_ORDERS reports position 2. The returned list
    // is a member, so the next search on the same object overwrites it.
    TSearchResults* Search(const QString& text, TFindOptions) override {
        // Without this the results of an earlier search would be reported again.
        m_results.Clear();
        if (GetName().contains(text, Qt::CaseInsensitive))
            m_results.AddResult(this, srName, nullptr, int(GetName().indexOf(text, 0, Qt::CaseInsensitive)), GetName());
        if (Source.contains(text, Qt::CaseInsensitive))
            m_results.AddResult(this, srSource, nullptr, int(Source.indexOf(text, 0, Qt::CaseInsensitive)), Source);
        return &m_results;
    }

private:
    TSearchResults m_results;
};

// The data type attributes a column, a domain and a routine parameter share
template <class I>
class TFakeSized : public virtual I {
public:
    // The accessors here are plain storage: no change is signalled and no refusal is asked for, so
    // a test reads back exactly what was set.
    TKLR_Datatype GetDatatype() override { return Datatype; }
    void SetDatatype(TKLR_Datatype v) override { Datatype = v; }
    QString GetLength() override { return Length; }
    void SetLength(const QString& v) override { Length = v; }
    QString GetScale() override { return Scale; }
    void SetScale(const QString& v) override { Scale = v; }
    QString GetPrecision() override { return Precision; }
    void SetPrecision(const QString& v) override { Precision = v; }
    // What a typed catalog object declares (an INTEGER)
    TKLR_Datatype Datatype = dtInt32;
    // TypeText is independent of Datatype. After SetDatatype(dtVarChar) the full type text is
    // still INTEGER until TypeText itself is changed. Length, scale and precision are kept as text
    // and are not checked.
    QString TypeText = QStringLiteral("INTEGER"), Length, Scale, Precision;
};

// ... and those a column and a domain share besides (taking NULL by default)
template <class I>
class TFakeTyped : public TFakeSized<I> {
public:
    // As in the base template, these setters store and do nothing else. Refused has no influence
    // on subtype, NOT NULL or default.
    QString GetSubtype() override { return Subtype; }
    void SetSubtype(const QString& v) override { Subtype = v; }
    bool GetNotNULL() override { return NotNull; }
    void SetNotNULL(bool v) override { NotNull = v; }
    QString GetDefault() override { return Default; }
    void SetDefault(const QString& v) override { Default = v; }
    QString Subtype, Default;
    // TCatalog::Column uses the same default, so a plain catalog column and a typed one with
    // nothing set agree.
    bool NotNull = false;
};

// A column whose attributes are public fields, so that a test or MakeTable can fill it directly.
// Of its setters, SetAutoInc alone can be refused.
class TFakeColumn : public TFakeObject, public TFakeTyped<IKLR_Column>, public virtual IKLR_FieldSpecials {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeColumn)
    TKLR_ObjectType GetObjectType() override { return otColumn; }
    IKLR_Relation* GetRelation() override { return m_relation; }
    // Stores the pointer and no more. It does not add the column to the relation, so whoever
    // builds a column calls both this and AddColumn.
    void SetRelation(IKLR_Relation* v) override { m_relation = v; }
    IKLR_Domain* GetDomain() override { return Domain; }
    void SetDomain(IKLR_Domain* v) override { Domain = v; }
    QString GetDomainName() override { return DomainName; }
    void SetDomainName(const QString& v) override { DomainName = v; }
    // Fixed, whether or not a domain is set.
    bool GetIsRawDatatype() override { return true; }
    bool GetIsCharacterColumn() override { return false; }
    // The type is fixed here as well: a column ID answers ID INTEGER, whatever Datatype and
    // TypeText say.
    QString GetCreateSQL() override { return GetName() + QStringLiteral(" INTEGER"); }
    // A column has no alter statement of its own.
    QString GetAlterSQL() override { return QString(); }
    QString GetDatatypeStringFull() override { return TypeText; }
    // Kept apart from Default, which SetDefault writes. Setting one does not change the other.
    QString GetDefaultValue() override { return DefaultValue; }
    bool GetPrimaryKey() override { return PrimaryKey; }
    void SetPrimaryKey(bool v) override { PrimaryKey = v; }
    QString GetComputedBy() override { return ComputedBy; }
    void SetComputedBy(const QString& v) override { ComputedBy = v; }
    // Derived from the expression, so there is no separate flag to keep in step with ComputedBy.
    bool GetIsComputed() override { return !ComputedBy.isEmpty(); }
    bool GetAutoInc() override { return AutoInc; }
    void SetAutoInc(bool v) override {
        // The check stands before the assignment: when it raises, AutoInc is unchanged.
        RefuseIfAsked("AutoInc", GetName());
        AutoInc = v;
    }
    KStringList* GetEnumValues() override { return &m_enum; }
    void SetEnumValues(const KStringList& v) override { m_enum = v; }
    TIBSFieldSpecials GetFieldSpecials() override { return Specials; }
    void SetFieldSpecials(TIBSFieldSpecials v) override { Specials = v; }
    // Follows from the set itself, so emptying Specials is enough to turn this off.
    bool GetHasFieldSpecials() override { return !Specials.IsEmpty(); }
    // The original field name is not kept: the setter drops its value and the getter answers an
    // empty string.
    QString GetOriFieldName() override { return QString(); }
    void SetOriFieldName(const QString&) override {}
    TIBSFieldSpecials Specials;
    QString ComputedBy, DomainName, DefaultValue;
    bool AutoInc = false, PrimaryKey = false;
    IKLR_Domain* Domain = nullptr;  // not owned

private:
    // Not owned; the ownership runs the other way, from the relation to its columns.
    IKLR_Relation* m_relation = nullptr;
    KStringList m_enum;
};

class TFakeTrigger;
class TFakeIndex;
class TFakeConstraint;

// Relations keep non-owning lists of their sub-objects; a table owns its columns and its
// primary key
class TFakeRelationBase : public TFakeSearchable, public virtual IKLR_Relation {
public:
    // The two lists live as long as the relation, so the pointers that GetColumns and GetTriggers
    // hand out stay valid until then.
    TFakeRelationBase() : m_triggers(new TKLR_InterfaceList(otTrigger)), m_columns(new TKLR_InterfaceList(otColumn)) {}
    // Triggers lose just their list, while columns are destroyed with theirs. The removed columns
    // of a copy are freed here too, which keeps pointers to them usable until the copy itself
    // goes.
    ~TFakeRelationBase() override {
        delete m_triggers;
        DestroyListAndItems(m_columns);
        DestroyListAndItems(m_removed);
    }
    bool GetSystemRelation() override { return m_system; }
    void SetSystemRelation(bool v) override { m_system = v; }
    TKLR_InterfaceList* GetColumns() override { return m_columns; }
    TKLR_InterfaceList* GetTriggers() override { return m_triggers; }
    // From here on the relation frees the column. There is no check for duplicates and the
    // column's own relation is not set, so the caller adds a column once and binds it itself.
    void AddColumn(IKLR_Column* c) override { m_columns->Add(c); }
    // A copy keeps the columns removed from it until it goes (they are its own copies), as a
    // module keeps them for its change; elsewhere the caller owns what it removes
    void RemoveColumn(IKLR_Column* c) override {
        // A column that is not listed belongs to someone else. Without this return a copy would
        // put it into m_removed and later free it.
        if (m_columns->IIndexOf(c) < 0) return;
        m_columns->DeleteItem(c);
        // The column has already left m_columns, so it stands in one owning list at a time and is
        // freed once.
        if (m_keepsRemoved) m_removed->Add(c);
    }
    // Lets a test see which columns were taken out of a copy. For a relation that is not a copy
    // the list stays empty.
    TKLR_InterfaceList* RemovedColumns() { return m_removed; }
    void AddTrigger(IKLR_Trigger* t) override {
        // Adding the same trigger twice leaves one entry, so a repeated attach does no harm.
        if (m_triggers->IIndexOf(t) < 0) m_triggers->Add(t);
    }
    void RemoveTrigger(IKLR_Trigger* t) override { m_triggers->DeleteItem(t); }
    // A copy carries copies of the columns, as a module's copy does
    IKLR_BaseInterface* Copy() override {
        // The base makes the new object; the rest gives it columns of its own, so that editing the
        // copy leaves the original's columns alone.
        IKLR_BaseInterface* c = TFakeSearchable::Copy();
        auto* r = dynamic_cast<TFakeRelationBase*>(c->GetImplementor());
        // Set on the copy and never on the original, so the two treat RemoveColumn differently:
        // the copy keeps and later frees what it drops, the original hands it back to the caller.
        if (r) r->m_keepsRemoved = true;
        // Columns are copied when the new relation has none yet, so columns already there are not
        // doubled.
        if (r && r->m_columns->Count() == 0)
            for (int i = 0; i < m_columns->Count(); ++i)
                if (auto* column = Supports<IKLR_Column>(m_columns->Get(i)->Copy())) {
                    // The copied column must point at the copy. Left as it was, it would not name
                    // the relation that owns it.
                    column->SetRelation(r);
                    r->m_columns->Add(column);
                }
        return c;
    }

private:
    bool m_system = false;
    TKLR_InterfaceList* m_triggers;
    TKLR_InterfaceList* m_columns;
    TKLR_InterfaceList* m_removed = new TKLR_InterfaceList(otColumn);
    // Set by Copy and not reset afterwards.
    bool m_keepsRemoved = false;
};

// A table with one list for all constraints and one more per kind. It does not own the indices and
// constraints in these lists, apart from the primary key, which it frees.
class TFakeTable : public TFakeRelationBase, public virtual IKLR_Table {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeTable)
    TFakeTable()
        : m_indices(new TKLR_InterfaceList(otIndex)), m_constraints(new TKLR_InterfaceList(otConstraint)),
          m_checks(new TKLR_InterfaceList(otConstraint)), m_uniques(new TKLR_InterfaceList(otConstraint)),
          m_foreignKeys(new TKLR_InterfaceList(otConstraint)) {}
    ~TFakeTable() override;
    TKLR_ObjectType GetObjectType() override { return otTable; }
    TKLR_TableType GetTableType() override { return TableType; }
    // Raises before storing when TableType is among the refused attributes. The on-commit
    // behaviour below has no such check.
    void SetTableType(TKLR_TableType v) override {
        RefuseIfAsked("TableType", GetName());
        TableType = v;
    }
    TKLR_TempOnCommitBehaviour GetTempOnCommitBehaviour() override { return OnCommit; }
    void SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour v) override { OnCommit = v; }
    TKLR_TableType TableType = tabNormal;
    TKLR_TempOnCommitBehaviour OnCommit = tcbDefault;
    // This and the constraint lists are lent out: callers may read them, but the table deletes
    // them.
    TKLR_InterfaceList* GetIndices() override { return m_indices; }
    TKLR_InterfaceList* GetConstraints() override { return m_constraints; }
    TKLR_InterfaceList* GetCheckConstraints() override { return m_checks; }
    TKLR_InterfaceList* GetUniqueConstraints() override { return m_uniques; }
    TKLR_InterfaceList* GetForeignKeyConstraints() override { return m_foreignKeys; }
    IKLR_PrimaryKeyConstraint* GetPrimaryKey() override { return m_pk; }
    QString GetPrimaryKeyName() override;
    // The flag, not the text, records that a name was given, so an empty name also replaces the
    // key's own. The key object keeps its name.
    void SetPrimaryKeyName(const QString& v) override {
        m_pkName = v;
        m_pkNameSet = true;
    }
    bool GetPasswordProtected() override { return false; }
    // An index already listed is not added again.
    void AddIndex(IKLR_Index* i) override {
        if (m_indices->IIndexOf(i) < 0) m_indices->Add(i);
    }
    // Takes the index out of the list and leaves freeing it to its owner.
    void RemoveIndex(IKLR_Index* i) override { m_indices->DeleteItem(i); }
    void AddConstraint(IKLR_Constraint* c) override;
    void RemoveConstraint(IKLR_Constraint* c) override;
    // Counts calls, not constraints, so a test can tell whether an attach was repeated although
    // the lists look the same.
    int AddConstraintCalls = 0;

private:
    // m_constraints holds the constraints of all kinds. The three lists after it repeat those that
    // are checks, uniques or foreign keys, so adding and removing must keep them in step.
    TKLR_InterfaceList *m_indices, *m_constraints, *m_checks, *m_uniques, *m_foreignKeys;
    // The one constraint the table owns. AddConstraint sets it and frees the key it replaces.
    IKLR_PrimaryKeyConstraint* m_pk = nullptr;
    QString m_pkName;  // a name given by SetPrimaryKeyName replaces the key's own
    bool m_pkNameSet = false;
};

// A view keeps its source as lines of its own. These are separate from the Source text that Search
// looks through.
class TFakeView : public TFakeRelationBase, public virtual IKLR_View {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeView)
    TKLR_ObjectType GetObjectType() override { return otView; }
    // Gives the view's own list, so a change made through the pointer changes the view.
    KStringList* GetViewSource() override { return &m_source; }
    void SetViewSource(const KStringList& v) override { m_source = v; }

private:
    KStringList m_source;
};

// An index keeps the names of its columns and finds the column objects anew whenever they are
// asked for. Most attributes are plain fields; changing the active flag is signalled.
class TFakeIndex : public TFakeObject, public virtual IKLR_Index {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeIndex)
    TKLR_ObjectType GetObjectType() override { return otIndex; }
    // Indices of different tables may share a name: the search name carries the table
    QString GetSearchName() override { return m_relationName + QLatin1Char('.') + GetName(); }
    bool GetActive() override { return m_active; }
    // Setting the present value again does nothing. A real change calls Changed, which the other
    // setters of this class do not.
    void SetActive(bool v) override {
        if (v == m_active) return;
        m_active = v;
        Changed();
    }
    bool GetSystemIndex() override { return false; }
    // The flag is ignored, so the index stays a user index.
    void SetSystemIndex(bool) override {}
    QString GetRelationName() override { return m_relationName; }
    void SetRelationName(const QString& v) override { m_relationName = v; }
    IKLR_Relation* GetRelation() override { return m_relation; }
    // Relation and relation name are two separate values, and neither setter touches the other.
    // MakeIndex therefore sets both.
    void SetRelation(IKLR_Relation* v) override { m_relation = v; }
    bool GetUnique() override { return Unique; }
    void SetUnique(bool v) override { Unique = v; }
    // The relation's columns of the index's names (not owned), as a module finds them
    TKLR_InterfaceList* GetColumns() override {
        // The list is a member that is rebuilt on each call. A pointer from an earlier call shows
        // the new content, and without clearing the columns would pile up.
        m_columns.Clear();
        TKLR_InterfaceList* all = m_relation ? m_relation->GetColumns() : nullptr;
        // Names the relation lacks are left out: ID and GONE on a table with just ID give one
        // column. Without a relation the result is empty. Positions may therefore differ from
        // those in GetColumnNames.
        for (const QString& n : m_names)
            if (IKLR_BaseInterface* c = all ? all->ByName(n, QString(), false) : nullptr) m_columns.Add(c);
        return &m_columns;
    }
    KStringList* GetColumnNames() override { return &m_names; }
    void SetColumnNames(const KStringList& v) override { m_names = v; }
    // Made from the names, so it also shows those for which no column is found: ID and GONE give
    // ID, GONE.
    QString GetColumnList() override { return m_names.Lines().join(QStringLiteral(", ")); }
    // The order of the whole index is independent of the orders per column; setting one leaves the
    // other as it was.
    TIndexSortOrder GetSortOrder() override { return SortOrder; }
    void SetSortOrder(TIndexSortOrder v) override { SortOrder = v; }
    bool GetFullTextIndex() override { return FullText; }
    void SetFullTextIndex(bool v) override { FullText = v; }
    // A position outside the vector, negative ones included, answers ascending instead of failing.
    TIndexSortOrder GetColumnSortOrder(int i) override {
        return i >= 0 && size_t(i) < ColumnOrders.size() ? ColumnOrders[size_t(i)] : soAscending;
    }
    // The vector grows as needed: setting position 2 on an empty one makes three entries, with 0
    // and 1 ascending. A negative position is ignored, as its conversion to size_t would ask for a
    // huge size.
    void SetColumnSortOrder(int i, TIndexSortOrder v) override {
        if (i < 0) return;
        if (ColumnOrders.size() <= size_t(i)) ColumnOrders.resize(size_t(i) + 1, soAscending);
        ColumnOrders[size_t(i)] = v;
    }
    std::vector<TIndexSortOrder> ColumnOrders;  // ascending where none is given
    QString GetExpression() override { return Expression; }
    void SetExpression(const QString& v) override { Expression = v; }
    // Follows from the expression, so clearing the text makes it a column index again.
    bool IsExpressionIndex() override { return !Expression.isEmpty(); }
    bool Unique = false, FullText = false;
    TIndexSortOrder SortOrder = soAscending;
    QString Expression;
    // Takes over the column's name and not the pointer, so the column may go away afterwards.
    // IndexColumns in the refused set makes this raise before the name is added.
    void AddColumn(IKLR_BaseInterface* c) override {
        RefuseIfAsked("IndexColumns", GetName());
        m_names.Add(c->GetName());
    }
    void RemoveColumn(IKLR_BaseInterface* c) override {
        // A name that is not in the list is ignored; of equal names the first goes.
        if (const int i = int(m_names.Lines().indexOf(c->GetName())); i >= 0) m_names.Delete(i);
    }
    // Carries the column names, the active flag and the relation over to the copy. The unique and
    // full-text flags, the sort orders and the expression are not carried by this method.
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* c = TFakeObject::Copy();
        auto* i = static_cast<TFakeIndex*>(c->GetImplementor());
        // The values are written between Loading and Loaded, as for an object read from a server,
        // so they count as the copy's starting state and not as an edit.
        i->Loading();
        i->m_names = m_names;
        i->m_active = m_active;
        i->m_relationName = m_relationName;
        i->m_relation = m_relation;
        i->Loaded();
        return c;
    }
    // Takes just the active flag on top of what the base does, and assigns it directly, so Changed
    // is not called from here. The argument must support IKLR_Index, since the result of the cast
    // is used unchecked.
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        TFakeObject::ModifyFromChangedCopy(copy);
        m_active = Supports<IKLR_Index>(copy)->GetActive();
    }

private:
    bool m_active = true;
    QString m_relationName;
    IKLR_Relation* m_relation = nullptr;
    KStringList m_names;
    // Working space for GetColumns, not state: it is emptied and refilled on each call.
    TKLR_InterfaceList m_columns{otColumn};
};

// Common part of the four constraint kinds. They share one object type, so they are told apart by
// GetConstraintType or by the interface they support.
class TFakeConstraint : public TFakeSearchable, public virtual IKLR_Constraint {
public:
    TKLR_ObjectType GetObjectType() override { return otConstraint; }
    IKLR_Relation* GetRelation() override { return m_relation; }
    // Binds the constraint to a relation from its own side. The relation does not learn of it
    // until AddConstraint is called there.
    void SetRelation(IKLR_Relation* v) override { m_relation = v; }
    QString GetRelationName() override { return m_relationName; }
    void SetRelationName(const QString& v) override { m_relationName = v; }

private:
    IKLR_Relation* m_relation = nullptr;
    QString m_relationName;
};

// Keeps its check text in the inherited Source, so Search covers it.
class TFakeCheck : public TFakeConstraint, public virtual IKLR_CheckConstraint {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeCheck)
    TKLR_ConstraintType GetConstraintType() override { return ctCheckConstraint; }
    QString GetCheckSource() override { return Source; }
    void SetCheckSource(const QString& v) override { Source = v; }
};

// Knows its columns by name. AddColumn and RemoveColumn are ignored, so the list behind GetColumns
// stays empty unless it is filled through the pointer.
class TFakeUnique : public TFakeConstraint, public virtual IKLR_UniqueConstraint {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeUnique)
    TKLR_ConstraintType GetConstraintType() override { return ctUniqueConstraint; }
    // The constraint names no index, and a name given to it is dropped.
    QString GetIndexName() override { return QString(); }
    void SetIndexName(const QString&) override {}
    // The key's columns (not owned: the table owns them)
    TKLR_InterfaceList* GetColumns() override { return &m_columns; }
    KStringList* GetColumnNames() override { return &m_names; }
    void SetColumnNames(const KStringList& v) override { m_names = v; }
    // Does not change the names either; SetColumnNames is the way to set the columns.
    void AddColumn(IKLR_Column*) override {}
    void RemoveColumn(IKLR_Column*) override {}

private:
    KStringList m_names;
    TKLR_InterfaceList m_columns{otColumn};
};

// Derives from the unique constraint and so supports both interfaces. Code that sorts constraints
// by interface has to test for the primary key first, as TFakeTable::AddConstraint does.
class TFakePrimaryKey : public TFakeUnique, public virtual IKLR_PrimaryKeyConstraint {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakePrimaryKey)
    TKLR_ConstraintType GetConstraintType() override { return ctPrimaryKeyConstraint; }
};

// Holds both sides of the reference as names: its own columns in m_a, those of the referred table
// in m_b.
class TFakeForeignKey : public TFakeConstraint, public virtual IKLR_ForeignKeyConstraint {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeForeignKey)
    TKLR_ConstraintType GetConstraintType() override { return ctForeignKeyConstraint; }
    QString GetIndexName() override { return QString(); }
    void SetIndexName(const QString&) override {}
    KStringList* GetReferringColumnNames() override { return &m_a; }
    void SetReferringColumnNames(const KStringList& v) override { m_a = v; }
    KStringList* GetReferredColumnNames() override { return &m_b; }
    void SetReferredColumnNames(const KStringList& v) override { m_b = v; }
    // Null, not an empty list, for both sides: a caller has to check the pointer or work with the
    // names.
    TKLR_InterfaceList* GetReferredColumns() override { return nullptr; }
    TKLR_InterfaceList* GetReferringColumns() override { return nullptr; }
    QString GetRefRelationSchemaName() override { return RefOwner; }
    void SetRefRelationSchemaName(const QString& v) override { RefOwner = v; }
    QString GetRefRelationName() override { return m_ref; }
    void SetRefRelationName(const QString& v) override { m_ref = v; }
    QString GetRefConstraintName() override { return RefConstraint; }
    void SetRefConstraintName(const QString& v) override { RefConstraint = v; }
    TKLR_ReferentialRule GetUpdateRule() override { return UpdateRule; }
    // The two rules are refused separately, by UpdateRule and DeleteRule, so a test can model a
    // server that lacks one of them.
    void SetUpdateRule(TKLR_ReferentialRule v) override {
        RefuseIfAsked("UpdateRule", GetName());
        UpdateRule = v;
    }
    TKLR_ReferentialRule GetDeleteRule() override { return DeleteRule; }
    void SetDeleteRule(TKLR_ReferentialRule v) override {
        RefuseIfAsked("DeleteRule", GetName());
        DeleteRule = v;
    }
    // Both rules start as restricted, so a foreign key made from the catalog has these values.
    TKLR_ReferentialRule UpdateRule = rrRestricted, DeleteRule = rrRestricted;
    QString RefOwner, RefConstraint;
    // Ignored; the columns are set through the two name lists.
    void AddColumn(IKLR_Column*) override {}
    void RemoveColumn(IKLR_Column*) override {}

private:
    KStringList m_a, m_b;
    QString m_ref;
};

// A trigger with its attributes in plain fields. The condition, the references and the update
// columns can be refused one by one, to play a server without them.
class TFakeTrigger : public TFakeSearchable, public virtual IKLR_Trigger {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeTrigger)
    TKLR_ObjectType GetObjectType() override { return otTrigger; }
    bool GetActive() override { return Active; }
    void SetActive(bool v) override { Active = v; }
    QString GetRelationName() override { return m_relationName; }
    void SetRelationName(const QString& v) override { m_relationName = v; }
    IKLR_Relation* GetRelation() override { return m_relation; }
    // Does not add the trigger to the relation; DoGetTriggers does that with AddTrigger after
    // MakeTrigger has bound it.
    void SetRelation(IKLR_Relation* v) override { m_relation = v; }
    QString GetSource() override { return Source; }
    void SetSource(const QString& v) override { Source = v; }
    QString GetWhenCondition() override { return When; }
    void SetWhenCondition(const QString& v) override {
        RefuseIfAsked("WhenCondition", GetName());
        When = v;
    }
    QString GetRefOldAs() override { return OldAs; }
    void SetRefOldAs(const QString& v) override {
        // The old and the new alias share the attribute name References, so one entry in the
        // refused set blocks both setters.
        RefuseIfAsked("References", GetName());
        OldAs = v;
    }
    QString GetRefNewAs() override { return NewAs; }
    void SetRefNewAs(const QString& v) override {
        RefuseIfAsked("References", GetName());
        NewAs = v;
    }
    bool Active = true;
    QString When, OldAs, NewAs;
    // A new trigger fires before insert unless timing or operations are changed.
    TKLR_TriggerFireTiming Timing{tftBefore};
    TKLR_TriggerFireOperations Operations{tfoInsert};
    KStringList* GetForUpdateOfColumns() override { return &m_cols; }
    // Raises before the list is replaced, so a refused call leaves the old columns.
    void SetForUpdateOfColumns(const KStringList& v) override {
        RefuseIfAsked("ForUpdateOfColumns", GetName());
        m_cols = v;
    }
    TKLR_TriggerFireTiming GetFireTiming() override { return Timing; }
    void SetFireTiming(TKLR_TriggerFireTiming v) override { Timing = v; }
    TKLR_TriggerFireOperations GetFireOperations() override { return Operations; }
    void SetFireOperations(TKLR_TriggerFireOperations v) override { Operations = v; }
    // Fixed to row triggers; a type given to the setter is dropped.
    TKLR_TriggerFireType GetFireType() override { return tftRow; }
    void SetFireType(TKLR_TriggerFireType) override {}

private:
    QString m_relationName;
    IKLR_Relation* m_relation = nullptr;
    KStringList m_cols;
};

// A procedure that lists its parameters by direction. Inputs and Outputs tell what it has, Added
// what it must free, and the two need not agree.
class TFakeProcedure : public TFakeSearchable, public virtual IKLR_StoredProcedure {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeProcedure)
    ~TFakeProcedure() override;
    TKLR_ObjectType GetObjectType() override { return otStoredProcedure; }
    TKLR_RoutineSQLIndication GetSQLIndication() override { return rsqlWritesSQL; }
    // Stores nothing, as the getter answers a constant. The setter exists to raise when
    // SQLIndication is refused; Deterministic below works the same way.
    void SetSQLIndication(TKLR_RoutineSQLIndication) override { RefuseIfAsked("SQLIndication", GetName()); }
    TKLR_RoutineSQLSecurity GetSQLSecurity() override { return rsecInvoker; }
    void SetSQLSecurity(TKLR_RoutineSQLSecurity) override {}
    bool GetDeterministic() override { return false; }
    void SetDeterministic(bool) override { RefuseIfAsked("Deterministic", GetName()); }
    // A new parameter; AddParameter appends it to its direction's list, and the procedure owns it
    IKLR_RoutineParameter* CreateParameter(TKLR_RoutineParamType type) override;
    void AddParameter(IKLR_RoutineParameter* p) override;
    // Takes the parameter out of its list (one the procedure owns stays owned)
    void RemoveParameter(IKLR_RoutineParameter* p) override {
        // Goes through both lists, so the caller need not know the direction.
        for (auto* list : {&Inputs, &Outputs}) std::erase(*list, p);
    }
    // rptIn looks among the inputs and any other direction among the outputs, which matches how
    // AddParameter sorts them. The name must match exactly; null means there is none.
    IKLR_RoutineParameter* ParamByName(const QString& name, TKLR_RoutineParamType type) override {
        for (IKLR_RoutineParameter* p : type == rptIn ? Inputs : Outputs)
            if (p->GetName() == name) return p;
        return nullptr;
    }
    // A copy lists the same parameters (not owned by it)
    IKLR_BaseInterface* Copy() override {
        // Added is not passed on, or the same parameters would be freed twice. The copy's lists
        // are thus valid only as long as the original keeps its parameters.
        IKLR_BaseInterface* c = TFakeSearchable::Copy();
        auto* p = static_cast<TFakeProcedure*>(c->GetImplementor());
        p->Inputs = Inputs;
        p->Outputs = Outputs;
        return c;
    }
    // These lines and the Source text answered by GetSource are separate values; the catalog fills
    // Source.
    KStringList* GetProcedureSource() override { return &m_lines; }
    void SetProcedureSource(const KStringList& v) override { m_lines = v; }
    // With the name asked for, the definition is just the name; otherwise it is empty.
    QString GetProcedureDef(bool withName) override { return withName ? GetName() : QString(); }
    int GetParamCount() override { return GetInputCount() + GetOutputCount(); }
    int GetInputCount() override { return int(Inputs.size()); }
    int GetOutputCount() override { return int(Outputs.size()); }
    // Numbers the inputs first and the outputs after them: with two inputs and one output, index 2
    // is output 0.
    IKLR_RoutineParameter* GetParameter(int i) override {
        return i < GetInputCount() ? GetInputParameter(i) : GetOutputParameter(i - GetInputCount());
    }
    // The at call raises std::out_of_range for a bad index. A negative one becomes a very large
    // size_t and is caught in the same way.
    IKLR_RoutineParameter* GetInputParameter(int i) override { return Inputs.at(size_t(i)); }
    IKLR_RoutineParameter* GetOutputParameter(int i) override { return Outputs.at(size_t(i)); }
    // Parameters of the procedure (not owned: the test that makes them frees them, except the
    // ones added through AddParameter)
    std::vector<IKLR_RoutineParameter*> Inputs, Outputs;
    // The parameters to free in the destructor. RemoveParameter leaves this list alone, so a
    // removed parameter lives on until the procedure goes.
    std::vector<IKLR_RoutineParameter*> Added;
    bool GetIsSelectable() override { return false; }
    QString GetSource() override { return Source; }
    void MoveParameter(const QString&, TKLR_Direction) override {}

private:
    KStringList m_lines;
};

// A role with a changeable member list and no SQL for granting or revoking.
class TFakeRole : public TFakeObject, public virtual IKLR_Role {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeRole)
    TFakeRole() : m_members(new TInterfaceList) {}
    TKLR_ObjectType GetObjectType() override { return otRole; }
    // Lends the list to the caller; the role goes on holding it through m_members.
    TInterfaceList* GetMembers() override { return m_members.get(); }
    QString GetGrantSQL() override { return QString(); }
    QString GetRevokeSQL() override { return QString(); }
    void AddMember(IKLR_RoleMember* m) override { m_members->Add(m); }
    void RemoveMember(IKLR_RoleMember* m) override { m_members->Remove(m); }
    bool GetSystemRole() override { return false; }
    void SetSystemRole(bool) override {}

private:
    IInterfaceList m_members;
};

// A sequence whose numbers are stored without any check against each other.
class TFakeSequence : public TFakeObject, public virtual IKLR_Sequence {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeSequence)
    TKLR_ObjectType GetObjectType() override { return otSequence; }
    // Independent of the initial value: setting Initial does not move the current value.
    int64_t GetCurrentValue() override { return m_current; }
    void SetCurrentValue(int64_t v) override { m_current = v; }
    int64_t GetInitialValue() override { return Initial; }
    void SetInitialValue(int64_t v) override { Initial = v; }
    int64_t GetIncrement() override { return Increment; }
    void SetIncrement(int64_t v) override { Increment = v; }
    int64_t GetMaxValue() override { return MaxValue; }
    void SetMaxValue(int64_t v) override { MaxValue = v; }
    // Start values of a sequence made from the catalog, which supplies names alone.
    int64_t Initial = 0, Increment = 1, MaxValue = 0;

private:
    int64_t m_current = 0;
};

// Answers what the fake server can do. Kinds, constraint kinds and data types are supported unless
// listed as unsupported, while searchable and grantable kinds and features must be listed to
// count.
class TFakeOptions : public TNonCountedObject, public virtual IKLR_SchemaOptions {
public:
    // Points back at the owner, which holds these options as a member; TFakeSchema sets it in its
    // constructor.
    IKLR_Schema* Schema = nullptr;
    bool MultipleSchemas = false;
    // General features beside feMultipleSchemas (none unless a test sets them)
    KSet<TKLR_Feature> Features;
    // One limit for all object kinds; a test lowers it to see how long names are treated.
    int MaxIdentifierLength = 31;
    // Kinds and constraint kinds the server lacks (none unless a test sets them)
    TKLR_ObjectTypes UnsupportedTypes;
    TKLR_ConstraintTypes UnsupportedConstraints;
    TKLR_ObjectTypes Searchable{otTable, otView, otTrigger, otStoredProcedure, otConstraint};
    TKLR_ObjectTypes Grantable{otTable, otView, otStoredProcedure};
    IKLR_Schema* GetSchema() override { return Schema; }
    void SetSchema(IKLR_Schema* v) override { Schema = v; }
    // Looks at the numbered features alone; the general ones have their own set and question.
    bool SupportsFeature(int feature) override { return NumberedFeatures.contains(feature); }
    // The numbered features (SupportsFeature) the options answer
    QSet<int> NumberedFeatures;
    bool SupportsGeneralFeature(TKLR_Feature f) override {
        // feMultipleSchemas is answered by its flag. Putting it into Features has no effect.
        return f == feMultipleSchemas ? MultipleSchemas : Features.Contains(f);
    }
    // A feature is denied per object type even when it is switched on in general.
    bool SupportsGeneralFeatureForObjectType(TKLR_ObjectType, TKLR_Feature) override { return false; }
    // Asks for absence from the set, so with nothing configured each kind is supported.
    bool SupportsObjectType(TKLR_ObjectType t) override { return !UnsupportedTypes.Contains(t); }
    bool SupportsConstraintType(TKLR_ConstraintType t) override { return !UnsupportedConstraints.Contains(t); }
    bool SupportsDatatype(TKLR_Datatype t) override { return !UnsupportedDatatypes.Contains(t); }
    TKLR_Datatypes UnsupportedDatatypes;
    // Asks for presence, the reverse of the support questions above: a kind missing from Grantable
    // is not grantable.
    bool SupportsObjectAsGrantable(TKLR_ObjectType t) override { return Grantable.Contains(t); }
    bool CanSearchObjectType(TKLR_ObjectType t) override { return Searchable.Contains(t); }
    QString DatatypeSQL(TKLR_Datatype) override { return QString(); }
    QString DatatypeString(TKLR_Datatype) override { return QString(); }
    // No type text is recognised, whatever is passed.
    TKLR_Datatype StringToDatatype(const QString&) override { return dtUnknown; }
    // Makes a new empty list on each call, which then belongs to the caller.
    std::unique_ptr<KStringList> GetDatatypeList(TKLR_DatatypeListOptions) override {
        return std::make_unique<KStringList>();
    }
    std::unique_ptr<KStringList> GetDefaultList(TKLR_DefaultListOptions) override { return std::make_unique<KStringList>(); }
    // Select is the one privilege offered, for all kinds alike.
    TPrivileges GetSupportedPrivileges() override { return {prSelect}; }
    QString GetOption(const QString&) override { return QString(); }
    void GetBuildInFunctions(KStringList&) override {}
    int GetMaxIdentifierLength(TKLR_ObjectType) override { return MaxIdentifierLength; }
    // No name counts as a keyword, so none needs special treatment on that ground.
    bool IsKeyword(TKLR_KeywordType, const QString&) override { return false; }
};

// The catalog the fake server holds
struct TCatalog {
    // A column with a type of its own (the plain `columns` are INTEGER columns that take NULL)
    struct Column {
        // The fields are copied one to one into a TFakeColumn by MakeTable. TypeText is not among
        // them, so the full type text stays at its default.
        QString name;
        TKLR_Datatype type = dtInt32;
        bool notNull = false;
        QString length, precision, scale, defaultValue, computedBy;
        bool autoInc = false;
    };
    // `typed` columns follow the plain ones; `owner` is the table's owner name
    struct Table { QString name; bool system = false; QStringList columns; std::vector<Column> typed = {}; QString owner = {}; };
    // Has no column names, so an index made from the catalog starts without columns.
    struct Index { QString name, table; };
    // The table is given by name and looked up when the object is made. refTable is used for
    // foreign keys and ignored for the other kinds.
    struct Constraint { QString name, table; TKLR_ConstraintType type; QString refTable; };
    struct Trigger { QString name, relation, source; };
    struct Procedure { QString name, source; };
    // Rows enter the schema's lists in the order of these vectors. They are read when a hook runs,
    // so a test fills them before it first asks for that kind.
    std::vector<Table> tables;
    std::vector<QString> views;
    std::vector<Index> indices;
    std::vector<Constraint> constraints;  // primary keys included
    std::vector<Trigger> triggers;
    std::vector<Procedure> procedures;
    std::vector<QString> roles;
    std::vector<QString> sequences;
};

// The schema under test: the generic class does the bookkeeping and the hooks below feed it from
// Catalog. Counters and a chosen failure let a test follow when it reads.
class TFakeSchema : public TKLR_Schema {
public:
    // The options are a member, so the pointer back to the schema stays valid as long as they
    // exist.
    TFakeSchema() { m_options.Schema = this; }
    KLR_DECLARE_NEW_INSTANCE(TFakeSchema)
    IKLR_Schema* GetCurrentSchema() override { return this; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return &m_options; }
    // Null until a test sets a factory.
    IKLR_SchemaObjectFactory* GetSchemaObjectFactory() override { return Factory; }
    TKLR_SchemaType GetSchemaType() override { return Type; }
    // What a test makes the schema: its object factory (not owned) and its server type
    IKLR_SchemaObjectFactory* Factory = nullptr;
    TKLR_SchemaType Type = static_cast<TKLR_SchemaType>(3);
    // With DelimitNames, names other than upper-case letters, digits, "_" and "$" (starting with
    // a letter) are delimited in double quotes, as a server with case-sensitive names does
    bool DelimitNames = false;
    // The second argument is ignored; DelimitNames alone decides whether quoting takes place.
    QString GetObjectDelimitedName(const QString& name, bool) override;
    void GetObjectNames(TKLR_ObjectType type, KStringList& names) override;

    TCatalog Catalog;
    TFakeOptions& Options() { return m_options; }
    // The keys are the words the hooks pass, such as relations or primarykeys, and loadtable and
    // loadprocedure for single loads. A count above 1 shows that something was read again.
    std::map<QString, int> Fills;  // fill hook calls by kind
    // Takes the same keys as Fills. The single loads do not look at it.
    QString FailIn;                // a fill hook that raises after adding what it has
    using TKLR_Schema::Getq;
    using TKLR_Schema::List;

    // Makes objects as a module's loader does
    TFakeTable* MakeTable(const TCatalog::Table& t);
    // Needs the relations: making an index, a constraint or a trigger looks its relation up by
    // name and may start the relations fill.
    TFakeIndex* MakeIndex(const TCatalog::Index& i);
    TFakeConstraint* MakeConstraint(const TCatalog::Constraint& c);
    TFakeTrigger* MakeTrigger(const TCatalog::Trigger& t);

protected:
    // The fill hooks add to the lists and return nothing. Each ends with the call to Fail, so a
    // new hook should put its Fail call last too.
    void DoGetRelations() override;
    void DoGetPrimaryKeyConstraints() override;
    void DoGetConstraints() override;
    void DoGetIndices() override;
    void DoGetTriggers() override;
    void DoGetStoredProcedures() override;
    void DoGetRoles() override;
    void DoGetSequences() override;
    void DoLoadTable(const QString& name) override;
    void DoLoadStoredProcedure(const QString& name) override;

private:
    void Fail(const char* kind);
    IKLR_Relation* FindRelation(const QString& name);
    TFakeOptions m_options;
};

// Kinds of the servers the catalog does not hold (tests make them directly)
class TFakeDomain : public TFakeObject, public TFakeTyped<IKLR_Domain> {
public:
    // A domain shares its type attributes with the column, but it can fall back from one default
    // to the other.
    KLR_DECLARE_NEW_INSTANCE(TFakeDomain)
    TKLR_ObjectType GetObjectType() override { return otDomain; }
    bool GetIsCharacterType() override { return false; }
    QString GetDataTypeStringFull() override { return TypeText; }
    // DefaultValue wins when it is set, otherwise Default is answered: with Default 0 and no
    // DefaultValue the result is 0. A column does not fall back like this.
    QString GetDefaultValue() override { return DefaultValue.isEmpty() ? Default : DefaultValue; }
    QString GetCheckConstraint() override { return Check; }
    void SetCheckConstraint(const QString& v) override { Check = v; }
    QString Check, DefaultValue;
};

// The library name has no setter here, so a test writes the DLLName field itself.
class TFakeExternalFunction : public TFakeObject, public virtual IKLR_ExternalFunction {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeExternalFunction)
    TKLR_ObjectType GetObjectType() override { return otExternalFunction; }
    QString GetFunctionDef(bool) override { return QString(); }
    QString GetDLLName() override { return DLLName; }
    QString DLLName;
};

// Keeps its message text and takes the rest from the base.
class TFakeException : public TFakeObject, public virtual IKLR_Exception {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeException)
    TKLR_ObjectType GetObjectType() override { return otException; }
    QString GetMessage() override { return Message; }
    void SetMessage(const QString& v) override { Message = v; }
    QString Message;
};

// Value is the whole content; creating and dropping use the base's plain SQL.
class TFakeDefault : public TFakeObject, public virtual IKLR_Default {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeDefault)
    TKLR_ObjectType GetObjectType() override { return otDefault; }
    QString GetDefaultValue() override { return Value; }
    void SetDefaultValue(const QString& v) override { Value = v; }
    QString Value;
};

// Like the default, one text field. It is not searchable, as the class does not derive from
// TFakeSearchable.
class TFakeRule : public TFakeObject, public virtual IKLR_Rule {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeRule)
    TKLR_ObjectType GetObjectType() override { return otRule; }
    QString GetRuleSource() override { return RuleSource; }
    void SetRuleSource(const QString& v) override { RuleSource = v; }
    QString RuleSource;
};

// Names its target by schema, name and kind. These are not checked against any schema.
class TFakeAlias : public TFakeObject, public virtual IKLR_Alias {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeAlias)
    TKLR_ObjectType GetObjectType() override { return otAlias; }
    QString GetRefSchemaName() override { return RefSchema; }
    void SetRefSchemaName(const QString& v) override { RefSchema = v; }
    QString GetRefObjectName() override { return RefName; }
    void SetRefObjectName(const QString& v) override { RefName = v; }
    TKLR_ObjectType GetRefObjectType() override { return RefType; }
    void SetRefObjectType(TKLR_ObjectType v) override { RefType = v; }
    // The target is not resolved, so callers get null and have to use the names.
    IKLR_BaseInterface* GetRefObject() override { return nullptr; }
    QString RefSchema, RefName;
    TKLR_ObjectType RefType = otTable;
};

// A routine parameter, used by procedures and functions alike. It has the sized type attributes
// but neither NOT NULL nor subtype.
class TFakeParameter : public TFakeObject, public TFakeSized<IKLR_RoutineParameter> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeParameter)
    TKLR_ObjectType GetObjectType() override { return otRoutineParameter; }
    QString GetDatatypeString() override { return TypeText; }
    // Short and full type string share TypeText, so setting the short one changes both.
    void SetDatatypeString(const QString& v) override { TypeText = v; }
    QString GetDatatypeStringFull() override { return TypeText; }
    IKLR_Routine* GetRoutine() override { return Routine; }
    // Must be called separately: adding a parameter to a fake procedure or function does not set
    // its routine.
    void SetRoutine(IKLR_Routine* v) override { Routine = v; }
    void SetParameterType(TKLR_RoutineParamType v) override { Type = v; }
    TKLR_RoutineParamType GetParameterType() override { return Type; }
    QString GetParamDefault() override { return ParamDefault; }
    void SetParamDefault(const QString& v) override { ParamDefault = v; }
    IKLR_Domain* GetDomain() override { return Domain; }
    void SetDomain(IKLR_Domain* v) override { Domain = v; }
    QString ParamDefault;
    // AddParameter sorts by this value, so it has to be right before the parameter is added;
    // changing it later does not move the parameter.
    TKLR_RoutineParamType Type = rptIn;
    IKLR_Routine* Routine = nullptr;
    IKLR_Domain* Domain = nullptr;  // not owned
};

// A stored function. Unlike the fake procedure it really stores its SQL indication, determinism
// and null-call behaviour, so changes to them can be read back.
class TFakeFunction : public TFakeObject, public virtual IKLR_StoredFunction {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeFunction)
    ~TFakeFunction() override {
        // The result is in Added as well, so it is freed here along with the inputs.
        for (IKLR_RoutineParameter* p : Added) FreeObject(p->GetImplementor());
    }
    TKLR_ObjectType GetObjectType() override { return otStoredFunction; }
    TKLR_RoutineSQLIndication GetSQLIndication() override { return Indication; }
    void SetSQLIndication(TKLR_RoutineSQLIndication v) override {
        RefuseIfAsked("SQLIndication", GetName());
        Indication = v;
    }
    TKLR_RoutineSQLSecurity GetSQLSecurity() override { return rsecInvoker; }
    void SetSQLSecurity(TKLR_RoutineSQLSecurity) override {}
    bool GetDeterministic() override { return Deterministic; }
    void SetDeterministic(bool v) override {
        RefuseIfAsked("Deterministic", GetName());
        Deterministic = v;
    }
    IKLR_RoutineParameter* CreateParameter(TKLR_RoutineParamType type) override;
    // Appends to the inputs, or makes the result; the function owns what it was given
    void AddParameter(IKLR_RoutineParameter* p) override {
        Added.push_back(p);
        // A second result replaces the first as the answer of GetResult. The first stays in Added
        // and is freed with the function.
        if (p->GetParameterType() == rptResult) Result = p;
        else Inputs.push_back(p);
    }
    // Ignored: the parameter stays in Inputs, or stays the result.
    void RemoveParameter(IKLR_RoutineParameter*) override {}
    // Finds nothing, even when the function has a parameter of that name.
    IKLR_RoutineParameter* ParamByName(const QString&, TKLR_RoutineParamType) override { return nullptr; }
    KStringList* GetFunctionSource() override { return &Lines; }
    void SetFunctionSource(const KStringList& v) override { Lines = v; }
    QString GetFunctionDef(bool) override { return QString(); }
    // The result does not count as an input.
    int GetInputCount() override { return int(Inputs.size()); }
    // A bad index raises std::out_of_range, as with the procedure's parameters.
    IKLR_RoutineParameter* GetInputParameter(int i) override { return Inputs.at(size_t(i)); }
    IKLR_RoutineParameter* GetResult() override { return Result; }
    TKLR_FunctionNullCallBehaviour GetNullCallBehaviour() override { return NullCall; }
    // Raises before storing, so a refused behaviour keeps the former value.
    void SetNullCallBehaviour(TKLR_FunctionNullCallBehaviour v) override {
        RefuseIfAsked("NullCallBehaviour", GetName());
        NullCall = v;
    }
    bool GetIsSelectable() override { return false; }
    void MoveParameter(const QString&, TKLR_Direction) override {}
    KStringList Lines;
    std::vector<IKLR_RoutineParameter*> Inputs;  // not owned, except those in Added
    IKLR_RoutineParameter* Result = nullptr;
    std::vector<IKLR_RoutineParameter*> Added;
    TKLR_RoutineSQLIndication Indication = rsqlWritesSQL;
    bool Deterministic = false;
    TKLR_FunctionNullCallBehaviour NullCall = fncbCalledOnNullInput;
};

// The header half of a stored module. It keeps its source lines and does not know its module.
class TFakeModuleHeader : public TFakeObject, public virtual IKLR_StoredModuleHeader {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeModuleHeader)
    TKLR_ObjectType GetObjectType() override { return otStoredModuleHeader; }
    KStringList* GetSource() override { return &Lines; }
    void SetSource(const KStringList& v) override { Lines = v; }
    IKLR_StoredModule* GetModule() override { return nullptr; }
    void SetModule(IKLR_StoredModule*) override {}
    // Null instead of an empty list: declared objects are not parsed out of the source.
    TKLR_InterfaceList* GetDeclaredObjects() override { return nullptr; }
    KStringList Lines;
};

// The body half, built like the header, with lines of its own.
class TFakeModuleBody : public TFakeObject, public virtual IKLR_StoredModuleBody {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeModuleBody)
    TKLR_ObjectType GetObjectType() override { return otStoredModuleBody; }
    KStringList* GetSource() override { return &Lines; }
    void SetSource(const KStringList& v) override { Lines = v; }
    IKLR_StoredModule* GetModule() override { return nullptr; }
    void SetModule(IKLR_StoredModule*) override {}
    TKLR_InterfaceList* GetObjects() override { return nullptr; }
    KStringList Lines;
};

// A stored module with its header and body (the module owns both)
class TFakeStoredModule : public TFakeObject, public virtual IKLR_StoredModule {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeStoredModule)
    ~TFakeStoredModule() override {
        // Both parts are freed whatever HasHeader and HasBody say, because they are created with
        // the module in any case.
        FreeObject(Header);
        FreeObject(Body);
    }
    TKLR_ObjectType GetObjectType() override { return otStoredModule; }
    bool GetHasHeader() override { return HasHeader; }
    // Changes the flag alone; the header object and its lines stay.
    void SetHasHeader(bool v) override { HasHeader = v; }
    bool GetHasBody() override { return HasBody; }
    void SetHasBody(bool v) override { HasBody = v; }
    // Gives the object even when HasHeader is false, so a caller asks for the flag first. The same
    // holds for the body.
    IKLR_StoredModuleHeader* GetHeader() override { return Header; }
    IKLR_StoredModuleBody* GetBody() override { return Body; }
    // The body must not be freed here, since the destructor still does that.
    void RemoveBody() override { HasBody = false; }
    bool HasHeader = true, HasBody = true;
    // Made together with the module, so a new module raises Alive by three: itself, header and
    // body.
    TFakeModuleHeader* Header = new TFakeModuleHeader;
    TFakeModuleBody* Body = new TFakeModuleBody;
};

// The object factory of a fake target schema: new objects of every fake kind, bound to the
// schema, with the factory's owner name; kinds in NoObjects (and kinds without a fake class)
// give nil. Objects made are counted.
class TFakeFactory : public TNonCountedObject, public virtual IKLR_SchemaObjectFactory {
public:
    // Not owned. It is handed to the objects at creation, so changing it later does not rebind
    // those already made.
    IKLR_Schema* Schema = nullptr;
    QString Owner;
    TKLR_ObjectTypes NoObjects;
    // Goes up on success alone; a request answered with null leaves it unchanged.
    int Made = 0;
    bool ScriptByName = false;  // given to every object made
    IKLR_Schema* GetSchema() override { return Schema; }
    void SetSchema(IKLR_Schema* v) override { Schema = v; }
    // Table, view, index and the like come from here, columns from CreateObject and constraints
    // from CreateConstraintObject. Each of the three gives null for a kind it does not make.
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType type) override;
    IKLR_BaseInterface* CreateObject(TKLR_ObjectType type) override;
    IKLR_Constraint* CreateConstraintObject(TKLR_ConstraintType type) override;
};

// The database session of fake schemas: every object of a kind, of all its schemas, as the
// session of a server module answers them; tests register the objects (not owned)
class TFakeSession : public TNonCountedObject, public virtual IKLR_DatabaseSession {
public:
    QString GetName() override { return QStringLiteral("fake session"); }
    // The session stands alone: connection, schemas, database and server are answered with null,
    // and the setters ignore their argument.
    TKLR_Connection* GetConnection() override { return nullptr; }
    void SetConnection(TKLR_Connection*) override {}
    TKLR_InterfaceList* GetSchemas() override { return nullptr; }
    IKLR_Schema* GetDefaultSchema() override { return nullptr; }
    IKLR_Database* GetDatabase() override { return nullptr; }
    IKLR_Server* GetServer() override { return nullptr; }
    void SetServer(IKLR_Server*) override {}
    // Builds a new list on each call, so a caller may change it without touching the registered
    // objects. A kind with nothing registered gives an empty list.
    IInterfaceList GetAllObjects(TKLR_ObjectType kind) override {
        ++AllObjectsCalls;
        IInterfaceList list(new TInterfaceList);
        // The subscript creates an empty entry for an unknown kind, which is why nothing needs to
        // be checked here.
        for (IKLR_BaseInterface* o : Objects[kind]) list->Add(o);
        return list;
    }
    bool GetHasMultipleSchemas() override { return false; }
    void DeleteSession() override {}
    // Files the object under the kind it reports, so constraints of all four kinds are found
    // together under otConstraint. Adding an object twice lists it twice.
    void Add(IKLR_BaseInterface* o) { Objects[o->GetObjectType()].push_back(o); }
    std::map<TKLR_ObjectType, std::vector<IKLR_BaseInterface*>> Objects;
    // Shows how often the session was asked, for instance to check that answers are reused.
    int AllObjectsCalls = 0;
};

}  // namespace fake
