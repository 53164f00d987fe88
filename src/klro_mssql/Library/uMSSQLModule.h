// The MS SQL Server module's record: what its server does differently, for its own classes and
// for the neutral object model (src/klr_db/Model/) whose templates the module's object classes
// instantiate over it. Static members only; later kinds add their classes and texts here.
//
// Names: a part of a name stands bare when it is made of ASCII letters, digits, "#", "$", "@"
// and "_", starts with a letter or one of "#", "@", "_", and is no reserved word of the
// dialect; any other part is written in double quotes with every double quote inside doubled
// (the schema's connections run with QUOTED_IDENTIFIER on). The server's own names come
// enclosed in double quotes or square brackets; Unquoted takes one such pair off.
//
// Versions: the version text of the server (the result of "select @@version"), upper-cased,
// decides the version class by its product banner first, then by its version number; a text
// the module does not know (a newer server) counts as SQL Server 2005, the newest it knows.
#pragma once

#include <QtCore/QString>

#include "uKLR_MSSQLInterfaces.h"
#include "uKLR_ModelRecord.h"
#include "uSQLText.h"

class TMSSQLSchema;
class KStringList;
namespace klrmodel {
template <class Mod>
class TGranteeT;
struct TGrantWords;
}  // namespace klrmodel
class TMSSQLRoutineParameter;

// The version class of an upper-cased server version text (see above); never vUnknown
klrms::TVersion GetVersionFromString(const QString& text);
// A name with one enclosing pair of double quotes or square brackets taken off, a doubled
// delimiter inside it standing for one; any other text unchanged. An empty name is an internal
// error (EAssertionFailed).
QString MSUnquoteName(const QString& name);

struct TMSSQLModule : klrmodel::TModuleRecordT<TMSSQLModule> {
    static constexpr TKLR_SchemaType SchemaType = stMSSQL;
    using Schema = TMSSQLSchema;
    static constexpr const char* Unit = "uMSSQLObject";

    // The module's schema behind an interface of it (its implementor); nullptr for any other
    static TMSSQLSchema* AsSchema(IKLR_BaseInterface* object);
    // The version of the schema behind an interface; vUnknown for none or another module's
    static klrms::TVersion VersionOf(IKLR_BaseInterface* object);

    // The dialect of the shared SQL text helpers: "#" and "@" are plain name characters; "--"
    // and "/* */" comments; quotes are ended by the next quote of their kind
    static const TSQLTextDialect& TextDialect();
    // One part of a name as it stands in a statement (see above); an empty part stays empty
    static QString DelimitedPart(const QString& part);
    // A name as the schema writes it: the text before the first point (the owner or schema)
    // as it stands, the rest as one part
    static QString DelimitedName(const QString& name);
    static QString Delimited(IKLR_Schema*, const QString& name) { return DelimitedName(name); }
    static QString Unquoted(const QString& name) { return MSUnquoteName(name); }

    // The longest name the server takes: 30 characters on 6.5, 128 from 7.0 on
    static int MaxIdentifierLength(klrms::TVersion version) { return version == klrms::vSQL6_5 ? 30 : 128; }

    // The types that take a length (the precision of decimal and numeric) and a scale; the
    // character columns
    static bool HasLength(TKLR_Datatype t) {
        return t == dtDecimal || t == dtNumeric || t == dtChar || t == dtVarChar || t == dtNChar || t == dtNVarChar || t == dtBinary ||
               t == dtVarBinary;
    }
    static bool IsCharacter(TKLR_Datatype t) { return t == dtChar || t == dtVarChar || t == dtNChar || t == dtNVarChar; }

    // The type names that differ from the neutral ones: the display name, the DDL name, and a
    // type word (any case) back to its type (dtUnknown where the neutral names apply)
    static QString TypeDisplayName(TKLR_Datatype datatype);
    static QString TypeSQLName(TKLR_Datatype datatype);
    static TKLR_Datatype TypeOfWord(const QString& word);
    // The catalogue's type codes: of 7.0 and later (xtype, system_type_id) and of 6.5 (type)
    static TKLR_Datatype TypeOfCode(int code);
    static TKLR_Datatype TypeOfCode65(int code);
    // A synonym's base object type ("U", "V", "P", "IF", "TF", "FN", any case); otUnknown else
    static TKLR_ObjectType SynonymTargetType(const QString& type);

    // Catalogue loads: a relation's columns (uMSSQLRelation.cpp)
    static void LoadColumns(IKLR_Relation* relation, TKLR_InterfaceList* into);
    // The primary key a table makes of its key columns (TMSSQLPrimaryKeyConstraint)
    static IKLR_PrimaryKeyConstraint* NewPrimaryKey();

    // The factory's messages for a kind it has no class for
    static constexpr const char* CreateSchemaObjectMessage = "TMSSQLSchema.CreateSchemaObject not implemented for this object type.";
    static constexpr const char* CreateObjectMessage = "TMSSQLSchema.CreateObject not implemented for this object type.";
    static constexpr const char* CreateConstraintMessage = "TMSSQLSchema.CreateConstraintObject not implemented for this constraint type.";
    static constexpr const char* FilegroupsOn65Message = "Filegroups not support in MS SQL 6.5 - internal error.";
    // The setting that shows an object's owner before its name in the navigator and editors
    static constexpr const char* ShowOwnerSetting = "MSShowOwnerInDBNav";
    // The owner of an object that was given none
    static constexpr const char* DefaultOwner = "dbo";

    // The database level and the server objects: a login (and a user) has no first, middle or
    // last name, so those setters do nothing
    static klrmodel::TEdit EditOf(klrmodel::TAttr a) { return a == klrmodel::TAttr::UserNames ? klrmodel::teIgnore : klrmodel::teKeep; }
    // Privileges, users, groups and roles (uMSSQLGrantee.cpp, uMSSQLDBRole.cpp). A grantee's
    // records know an object by its owner and name, delimited (MSSQLGrantableKey), which is
    // also how the statements name it; principals are one delimited part. The six object
    // privileges have statement words; the toggle cycles through DENY; a record's statements
    // are REVOKE, GRANT, DENY, each ending in a line "GO".
    static void LoadGrants(klrmodel::TGranteeT<TMSSQLModule>& grantee);
    static QString GrantableKey(IKLR_Grantable* grantable);
    // Objects of one owner share one namespace: the key alone tells a record (the catalogue's
    // rows do not say the kind)
    static bool SameGrantable(TKLR_ObjectType, TKLR_ObjectType) { return true; }
    static QString GrantableText(IKLR_Schema*, const QString& key, TKLR_ObjectType) { return key; }
    static QString GranteeText(IKLR_Schema*, const QString& name, TGranteeType) { return DelimitedPart(name); }
    static QString PrivilegeWord(TPrivilege privilege);
    static TPrivilegeState Toggled(TPrivilegeState current, TPrivilegeState loaded);
    static void RecordStatements(const klrmodel::TGrantWords& words, const QString& object, const QString& grantee, KStringList& into);
    static void LoadMembers(IKLR_Role& role, TInterfaceList& into);
    // Triggers, stored procedures and functions: the routines' parameter class; a procedure
    // is never selected from (its result sets are no columns of its own)
    using Parameter = TMSSQLRoutineParameter;
    static constexpr bool RoutineParametersFromCopy = false;
    static bool ProcedureSelectable(IKLR_StoredProcedure&) { return false; }
    // ---- constraints (primary key, unique, check, foreign key; uMSSQLConstraint.cpp) ----
    // A key's or a foreign key's column name that its table lacks raises "Field name not found
    // in <class>.GetColumns: <name>"; for other kinds it is left out
    static void ColumnNotFound(IKLR_SchemaObject& object, const QString& name);
    // A table's primary key on the first question about it: the schema's keys read (once),
    // each handed to its table (uMSSQLKeyReader.cpp)
    static void LoadPrimaryKey(IKLR_Table* table);
    // ---- indices (uMSSQLIndex.cpp) ----
    // A sort order per column of an index (descending columns from 2000 on); a column name of
    // an index that its table lacks raises "Column "<name>" not found." (ColumnNotFound)
    static constexpr klrmodel::TIndexOrder IndexOrder = klrmodel::TIndexOrder::PerSegment;
    // ---- the constraint catalogue and the tables' lists (uMSSQLConstraintReader.cpp) ----
    // A stored table's indices and constraints: the schema's lists read (once; a read that
    // failed is tried again), which hand each to its table
    static void LoadIndices(IKLR_Table* table);
    static void LoadConstraints(IKLR_Table* table);
    // The schema a foreign key references: this one for its own name (or none given), else the
    // session's schema of the name (exact); nullptr where there is none
    static IKLR_Schema* SchemaOfName(IKLR_Schema* schema, const QString& name);
};

// The unit functions of the catalogue readers, under the names the readers use
inline TKLR_Datatype MSSQLTypeToDatatype(int code) { return TMSSQLModule::TypeOfCode(code); }
inline TKLR_Datatype MSSQL65TypeToDatatype(int code) { return TMSSQLModule::TypeOfCode65(code); }
inline TKLR_ObjectType MSSynonymTypeToKLRObjectType(const QString& type) { return TMSSQLModule::SynonymTargetType(type); }
