// The room of the house-neutral object model (src/klr_db/Model/): editable templates of the
// schema object kinds (relation, table, view, column, user type, index, keys, check, trigger,
// routine, sequence, grantee, user, role), each a `template <class Base, class Mod>` over the
// module's base class and its module record, with its bodies in a `...Impl.h` that only the
// module's unit that instantiates it explicitly includes. Qt Core only; nothing here talks to a
// server: what a server answers comes in through the record's hooks and the module's loaders.
//
// The module record: one struct with static members only, as the InterBase family's records
// are. It derives from TModuleRecordT below, which gives the neutral answer of every entry, and
// hides what its server does differently:
//
//   static TEdit EditOf(TAttr)         whether an attribute is kept (teKeep; teQuiet without a
//                                      change notice), refused with NotSupported (teRefuse) or
//                                      ignored quietly (teIgnore);
//                                      a read-only record keeps only what its loaders fill
//   [[noreturn]] NotSupported()        the module's error for a refused edit
//   Delimited(schema, name)            a name as it stands in a statement
//   HasLength/HasScale/IsCharacter     which data types answer a length, a scale, a character
//                                      column
//   TypeText(IKLR_Column&)             a column's type as the DDL writes it
//   IndexOrder                         one sort order per index or one per segment
//   the DDL texts                      ColumnDefinition, CreateTable, AddColumn, DropColumn,
//                                      AlterColumn, CreateIndex, DropIndex, AddConstraint,
//                                      DropConstraint, CreateTrigger, DropTrigger, CreateRoutine,
//                                      CreateExternalFunction, ExternalResultText,
//                                      DropObject, RuleWords, GrantSQL, RevokeSQL, DenySQL,
//                                      RecordStatements (uKLR_ModelDDL.h writes the neutral forms)
//   grants                             GrantableKey, SameGrantable, Toggled (a server with DENY
//                                      cycles through it), PrivilegeWord, GrantableText,
//                                      GranteeText
//   the classes the shared code makes  using Column = ...; Parameter = ...; PrimaryKey = ...
//                                      (only the kinds a module has; a template asks for the
//                                      ones it makes)
//   catalogue loads                    LoadColumns(IKLR_Relation*, TKLR_InterfaceList*) and the
//                                      like: the only road from the model to a server, written
//                                      by the module
//
// State: each kind keeps its values in a plain struct (TColumnState, TIndexState ...), so that a
// copy (Copy, ModifyFromChangedCopy, Assign) copies the struct whole and the state at the last
// Loaded is kept beside it (Saved()) for the diffs of modify statements. A setter that changes a
// value calls Changed(), which tells the object's change listener (OnChange); a column or a
// routine parameter tells its relation or routine too.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_StringList.h"

namespace klrmodel {

// The attributes a record answers EditOf for: one per setter family of the kinds
enum class TAttr : uint8_t {
    // columns, user types, routine parameters
    Datatype, Subtype, Domain, DomainName, NotNull, Length, Scale, Precision, Default, PrimaryKey,
    ComputedBy, AutoInc, EnumValues, CharacterSet, Collation, Check, ParameterType,
    // relations, tables, views
    SystemRelation, Columns, Triggers, TableType, TempOnCommit, PrimaryKeyName, Indices,
    ConstraintAdded, ConstraintRemoved, ViewSource,
    // indices
    Active, SystemIndex, RelationName, Unique, ColumnNames, SortOrder, SegmentOrder, SegmentLength,
    FullText, Expression, Segments, Spatial,
    // keys and checks
    IndexName, KeyColumns, ReferredColumns, RefRelationSchema, RefRelation, RefConstraint, Rules,
    CheckSource,
    // triggers
    Source, WhenCondition, RefNames, UpdateColumns, Timing, Operations, FireType,
    // routines, sequences
    SQLIndication, Security, Deterministic, Parameters, NullCall, SequenceValues,
    // users and roles
    UserNames, Password, Members, SystemRole,
    // any kind: a comment the server keeps with the object
    Comment,
    // external functions: the library, the entry point, the result type and the kind
    External
};

// teQuiet keeps the value without a change notice (a name list a caller fills the way a loader
// does, where the module's objects never counted that as an edit)
enum TEdit : uint8_t { teKeep, teIgnore, teRefuse, teQuiet };

enum class TIndexOrder : uint8_t { OneForAll, PerSegment };

struct TColumnState;
struct TGrantWords;

// The neutral answers; a module's record derives from it, naming itself (struct TMyModule :
// klrmodel::TModuleRecordT<TMyModule>), and hides what differs: an entry written here that asks
// another entry asks the module's. The DDL bodies are in uKLR_ModelRecordImpl.h.
template <class Self>
struct TModuleRecordT {
    static TEdit EditOf(TAttr) { return teKeep; }
    [[noreturn]] static void NotSupported() { RaiseNotSupported(); }
    static QString Delimited(IKLR_Schema* schema, const QString& name) {
        return schema ? schema->GetObjectDelimitedName(name, false) : name;
    }
    static bool HasLength(TKLR_Datatype t) {
        return t == dtBit || t == dtDecimal || t == dtNumeric || t == dtChar || t == dtVarChar || t == dtNChar ||
               t == dtNVarChar || t == dtBinary || t == dtVarBinary;
    }
    static bool HasScale(TKLR_Datatype t) { return t == dtDecimal || t == dtNumeric; }
    static bool IsCharacter(TKLR_Datatype t) { return CharTypes.Contains(t); }
    static constexpr TIndexOrder IndexOrder = TIndexOrder::OneForAll;
    // The unit named in the model's assertions
    static constexpr const char* Unit = "klrmodel";

    // Catalogue loads: a relation's columns (into the list), a table's indices and constraints
    // (handed to the table: AddIndex, AddConstraint), a grantee's privileges (AddGranted). The
    // neutral answer reads nothing: an object in memory has what it was given.
    static void LoadColumns(IKLR_Relation*, TKLR_InterfaceList*) {}
    static void LoadIndices(IKLR_Table*) {}
    static void LoadConstraints(IKLR_Table*) {}
    // A table's primary key (SetPrimaryKeyInfo) where the catalogue gives it on the first
    // question about the key rather than while it loads the table
    static void LoadPrimaryKey(IKLR_Table*) {}
    template <class Grantee>
    static void LoadGrants(Grantee&) {}
    // A role's members (into the list) on the first request of a role that is not new
    static void LoadMembers(IKLR_Role&, TInterfaceList&) {}
    // The primary key a table makes of its key columns (SetPrimaryKeyInfo)
    static IKLR_PrimaryKeyConstraint* NewPrimaryKey() { return new typename Self::PrimaryKey(); }
    // A column name of an index, a key or a foreign key that its table lacks: left out (a module
    // may raise)
    static void ColumnNotFound(IKLR_SchemaObject&, const QString&) {}
    // The table a foreign key refers to: the schema's table of the name
    static IKLR_Relation* ReferredRelation(IKLR_ForeignKeyConstraint& key) {
        IKLR_Schema* schema = key.GetSchema();
        TKLR_InterfaceList* tables = schema && !key.GetRefRelationName().isEmpty() ? schema->GetTables() : nullptr;
        return tables ? dynamic_cast<IKLR_Relation*>(tables->ByName(key.GetRefRelationName(), QString(), false)) : nullptr;
    }
    // Whether a relation's take-over from a changed copy puts its columns in the copy's order
    // (else the columns kept stay where they were, the new ones after them)
    static constexpr bool ColumnsInCopyOrder = true;
    // How the navigator reads the columns of a folder of relations (schema option
    // SO_FOLDER_COLUMNS): empty, the whole folder's at once where the schema can; "RELATION",
    // the opened relation's own
    static constexpr const char* FolderColumns = "";
    // Whether a relation gathering its triggers (TSchemaRelationT) reads the schema's trigger
    // list where it was not read yet (else it takes what the schema read so far)
    static constexpr bool RelationTriggersRead = false;
    // Whether two kinds of grantable are one to the grant records
    static bool SameGrantable(TKLR_ObjectType a, TKLR_ObjectType b) { return a == b; }
    // The name a grantee's records know a grantable by: the neutral answer, its name
    static QString GrantableKey(IKLR_Grantable* grantable) { return grantable->GetName(); }
    // The state a toggle moves a privilege to from `current` (`saved` as last read or saved).
    // The neutral answer knows no DENY: not granted and granted swap through their pending
    // states (a server with DENY cycles through it, see uKLR_ModelSecurity.h).
    static TPrivilegeState Toggled(TPrivilegeState current, TPrivilegeState saved);
    // Whether a routine's take-over from a changed copy takes the copy's parameters; where the
    // module reads them from the catalogue again after a save, the routine keeps its own and
    // the (editing) copy is given copies of them in place of its own
    static constexpr bool RoutineParametersFromCopy = true;
    // Whether a caller selects from a procedure: the neutral answer, it has outputs
    static bool ProcedureSelectable(IKLR_StoredProcedure& procedure) { return procedure.GetOutputCount() > 0; }
    // Who owns a routine's parameters. The neutral answer: the list owns what is added to it, and a
    // removed parameter is freed. True: the routine owns each parameter from its making
    // (CreateParameter) or adoption (AddParameter, a copy) to its next ClearParameters or its end,
    // and a removed parameter is only taken out of the list (a window may still show it).
    static constexpr bool RoutineOwnsMadeParameters = false;

    // A column's type as the DDL writes it ("VarChar(30)", "Decimal(10, 2)")
    static QString TypeText(IKLR_Column& column);
    // A user type's and a parameter's type: the data type with its length or precision and scale
    static QString UserTypeText(IKLR_Domain& type);
    static QString ParameterTypeText(IKLR_RoutineParameter& parameter);
    // A relation's or an index's name with the owner where one is set, delimited
    static QString TableName(IKLR_SchemaObject& object);
    // "<name> <type>[ DEFAULT <default>][ NOT NULL]"
    static QString ColumnDefinition(IKLR_Column& column);
    // CREATE TABLE with a line per column and the primary key as a table constraint
    static QString CreateTable(IKLR_Table& table);
    static QString AddColumn(IKLR_Table& table, IKLR_Column& column);
    static QString DropColumn(IKLR_Table& table, const QString& columnName);
    // The statements that take a column from its saved state to its state now: a rename, then
    // the type, the default and the null flag, each where it changed
    static QStringList AlterColumn(IKLR_Table& table, IKLR_Column& column, const TColumnState& saved);
    // CREATE VIEW <name> AS and the source
    static QString CreateView(IKLR_View& view, const KStringList& source);
    static QString CreateSequence(IKLR_Sequence& sequence);
    // CREATE DOMAIN <name> AS <type>[ DEFAULT ..][ NOT NULL][ CHECK (..)]
    static QString CreateUserType(IKLR_Domain& type);
    static QString CreateIndex(IKLR_Index& index);
    static QString DropIndex(IKLR_Index& index, const QString& name);
    // ALTER TABLE ... ADD CONSTRAINT in the form of the constraint's kind
    static QString AddConstraint(IKLR_Constraint& constraint);
    static QString DropConstraint(IKLR_Constraint& constraint);
    // The clause words of a referential rule; empty for the server's default (restricted)
    static QString RuleWords(TKLR_ReferentialRule rule);
    static QString CreateTrigger(IKLR_Trigger& trigger);
    // "[IN |OUT |INOUT ]<name> <type>[ = <default>]"
    static QString ParameterDefinition(IKLR_RoutineParameter& parameter);
    // CREATE PROCEDURE / FUNCTION with its parameters and its source
    static QString CreateRoutine(IKLR_Routine& routine, const KStringList& source);
    // DROP <kind word> <name>
    static QString DropObject(const QString& kindWord, const QString& delimitedName);
    // An external function's result as its statements write it (the type with its size), and
    // "CREATE FUNCTION <name> RETURNS <result> EXTERNAL NAME '<library>'" with ":<entry point>"
    // after the library where one is set
    template <class F>
    static QString ExternalResultText(F& function);
    template <class F>
    static QString CreateExternalFunction(F& function);
    // GRANT <privileges> ON <object> TO <grantee>, REVOKE ... FROM ..., DENY ... TO ...
    static QString GrantSQL(const QStringList& privileges, const QString& object, const QString& grantee);
    static QString RevokeSQL(const QStringList& privileges, const QString& object, const QString& grantee);
    static QString DenySQL(const QStringList& privileges, const QString& object, const QString& grantee);
    // The statements of one grant record's words (TGrantWords, uKLR_ModelSecurity.h), appended
    // to `into`: the REVOKE, the GRANT, the DENY, then one statement per privilege held on
    // columns only
    static void RecordStatements(const TGrantWords& words, const QString& object, const QString& grantee,
                                 KStringList& into);
    // The statement word of a privilege
    static QString PrivilegeWord(TPrivilege privilege);
    // A grantable's name as a grant statement writes it
    static QString GrantableText(IKLR_Schema* schema, const QString& name, TKLR_ObjectType kind) {
        (void)kind;
        return Self::Delimited(schema, name);
    }
    static QString GranteeText(IKLR_Schema* schema, const QString& name, TGranteeType kind) {
        (void)kind;
        return Self::Delimited(schema, name);
    }
};

// A record of the neutral answers only (the model's own tests and modules that differ in nothing)
struct TModuleRecord : TModuleRecordT<TModuleRecord> {};

// Whether an edit of `a` goes ahead: kept answers true, ignored false, refused raises the record's
// error
template <class Mod>
bool Accept(TAttr a) {
    switch (Mod::EditOf(a)) {
    case teKeep: case teQuiet: return true;
    case teIgnore: return false;
    case teRefuse: Mod::NotSupported();
    }
    return false;
}

// Whether a read of `a` is refused (a record that refuses an attribute has no value to answer)
template <class Mod>
void RefuseRead(TAttr a) {
    if (Mod::EditOf(a) == teRefuse) Mod::NotSupported();
}

// Sets `field` to `value` when the record keeps `a` and the value differs, then tells the object
// (Changed); answers whether it changed
template <class Mod, class Obj, class T, class V>
bool Edit(Obj& object, TAttr a, T& field, const V& value) {
    if (!Accept<Mod>(a) || field == value) return false;
    field = value;
    if (Mod::EditOf(a) != teQuiet) object.Changed();
    return true;
}

// Sets a value of a module's own (one the record has no entry for) where it differs, then tells
// the object; answers whether it changed
template <class Obj, class T, class V>
bool SetAndTell(Obj& object, T& field, const V& value) {
    if (field == value) return false;
    field = value;
    object.Changed();
    return true;
}

// Appends a column's name to a name list (once) and tells the object; answers whether it did
template <class Mod, class Obj>
bool AddColumnName(Obj& object, TAttr a, KStringList& names, IKLR_BaseInterface* column) {
    if (!Accept<Mod>(a) || !column || names.IndexOf(column->GetName()) >= 0) return false;
    names.Add(column->GetName());
    object.Changed();
    return true;
}

// Takes a column's name out of a name list and tells the object; answers where it stood, -1 when
// it was not there
template <class Mod, class Obj>
int RemoveColumnName(Obj& object, TAttr a, KStringList& names, IKLR_BaseInterface* column) {
    const int i = Accept<Mod>(a) && column ? names.IndexOf(column->GetName()) : -1;
    if (i < 0) return -1;
    names.Delete(i);
    object.Changed();
    return i;
}

}  // namespace klrmodel
