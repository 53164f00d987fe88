// The bases of the MS SQL Server module's objects, and the Base of the neutral model's templates
// that the module's kinds instantiate (class TMSSQLTable : public TTableT<TMSSQLRelation,
// TMSSQLModule>):
//
//   TMSSQLObject          objects that are no list's schema or database object of their own
//                         (columns, server languages, linked servers)
//   TMSSQLSchemaObject    objects of one schema (indices, synonyms, users, and every object
//                         with a catalogue identifier)
//   TMSSQLDatabaseObject  objects of the whole database (files, database schemas, assemblies,
//                         database triggers)
//
// All three check a new object's name before it is saved (SaveMessages): a reserved word of the
// dialect is an error; a word of standard SQL, a name not starting with a letter, "#", "@" or
// "_", or one with other characters than ASCII letters, digits, "#", "$", "@" and "_" (which the
// schema writes in double quotes) are warnings. Objects that exist are not checked again.
//
// Owners: a schema object's owner is "dbo" unless given another (an empty one stays "dbo"); on
// a 2005 schema it is the schema's name from the moment the object is bound to the schema.
//
// Stated objects of the database layer: not counted, owned by the list that holds them.
#pragma once

#include "uKLR_DBObjectsImpl.h"
#include "uMSSQLModule.h"

class TMSSQLObject : public TKLR_BaseObject {
public:
    TMessageList* SaveMessages() override;
};

class TMSSQLSchemaObject : public TKLR_SchemaObject {
public:
    // New, and the owner "dbo" when it has none
    void New() override;
    QString GetOwnerName() override { return TKLR_SchemaObject::GetOwnerName(); }
    // An empty owner is stored as "dbo"
    void SetOwnerName(const QString& value) override;
    TMessageList* SaveMessages() override;
    // Bound to the schema; on a schema of several (2005) the schema's name becomes the owner
    void SetSchema(IKLR_Schema* value) override;
    // The plain name on a 2005 schema; elsewhere owner and name where the setting
    // "MSShowOwnerInDBNav" is on (its default, also while the program has no settings), else
    // the plain name
    QString GetDisplayName() override;
};

class TMSSQLDatabaseObject : public TKLR_DatabaseObject {
public:
    TMessageList* SaveMessages() override;
    // The default schema of the database's session (nullptr without one)
    IKLR_Schema* GetCurrentSchema() override;
    // The name as one part (a database-level object's name has no owner before it)
    QString GetDelimitedName() override { return TMSSQLModule::DelimitedPart(GetName()); }
};

// The end of each statement of a DDL list: CR LF, GO, CR LF with meoScript, else nothing
QString MSSQLScriptTerminator(TMetadataExtractOptions options);

// The name messages of a new object (the three classes' SaveMessages after the base's)
void MSSQLAddNameMessages(TKLR_BaseObject& object);
// Whether the schema (its options) has several schemas in one database: SQL Server 2005
bool MSSQLHasSchemas(IKLR_Schema* schema);

// An object the server cannot alter (a procedure on 6.5, a rule on every version) is re-created:
// moved aside under a fixed temporary name in its own owner, created anew, then the temporary
// one dropped when the new one exists, or given its own name back when it does not. These are
// the two statements around the create, each ending with the terminator ("OBJECT" followed by
// a blank in the first where blankBeforeTerminator). The temporary name carries the object's
// owner; names in string literals have their quotes doubled; the new name that sp_rename takes
// is the plain name, since a qualified one would become the name itself.
struct TMSSQLRecreation {
    QString MoveAside;
    QString DropOrRestore;
};
TMSSQLRecreation MSSQLRecreationStatements(IKLR_SchemaObject* object, const QString& temporaryName, const QString& kindWord,
                                           const QString& terminator, bool blankBeforeTerminator);

// The text without its trailing blanks and line breaks
QString MSSQLTrimTrailing(const QString& text);
