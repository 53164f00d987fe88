// TMySQLModule: the record through which the MySQL module's objects stand on the house-neutral
// object model (src/klr_db/Model): static members only, the model's neutral answers with what the
// MySQL server does differently. The module's classes keep their names as thin classes over the
// model's templates (TMySQLUniqueConstraint: klrmodel::TUniqueKeyT<TMySQLConstraint,
// TMySQLModule>), instantiated explicitly in their own .cpp.
#pragma once

#include "uKLR_ModelRecord.h"

class TMySQLSchema;
class TMySQLPrimaryKeyConstraint;
class TMySQLRoutineParameter;
namespace klrmodel {
template <class Mod>
class TGranteeT;
}

// The word before a grantable's name in statements of servers that know routine privileges
// (TABLE, PROCEDURE, FUNCTION); empty for another kind
QString MyGrantableWord(TKLR_ObjectType kind);
// The account part of a grantee name: the text before the first "@" and the text after it,
// each in backquotes (a backquote inside doubled), joined by "@"
QString MyGranteeNameString(const QString& granteeName);
// Whether two object kinds name the same kind of grantable (tables, views and relations alike)
bool MyGrantableKindsMatch(TKLR_ObjectType a, TKLR_ObjectType b);

struct TMySQLModule : klrmodel::TModuleRecordT<TMySQLModule> {
    static constexpr TKLR_SchemaType SchemaType = stMySQL;
    using Schema = TMySQLSchema;
    using PrimaryKey = TMySQLPrimaryKeyConstraint;
    using Parameter = TMySQLRoutineParameter;
    // The schema's MySQL class; nullptr for another schema or none
    static TMySQLSchema* AsSchema(IKLR_Schema* schema);
    static constexpr const char* Unit = "klro_mysql";

    // The names a table, index or key keeps as given (its table's name, its column names, the
    // names of a foreign key's parent and columns, a table's key name) are no edits; a key names no index of its own;
    // an index is always active and never the system's, nor is a relation; a column or a
    // parameter has no user type and no subtype; a function is always called on null input; an
    // account has no first, middle or last name, and its password is kept without a change mark
    static klrmodel::TEdit EditOf(klrmodel::TAttr a) {
        using klrmodel::TAttr;
        switch (a) {
        case TAttr::RelationName: case TAttr::ColumnNames: case TAttr::KeyColumns: case TAttr::ReferredColumns:
        case TAttr::RefRelationSchema: case TAttr::Password: case TAttr::PrimaryKeyName:
            return klrmodel::teQuiet;
        case TAttr::IndexName: case TAttr::Active: case TAttr::SystemIndex: case TAttr::Domain: case TAttr::DomainName:
        case TAttr::Subtype: case TAttr::SystemRelation: case TAttr::NullCall: case TAttr::UserNames:
            return klrmodel::teIgnore;
        default: return klrmodel::teKeep;
        }
    }
    // The types whose length a column shows (DT_LENGTH_EDITABLE); a column is never answered as a
    // character column (the editors ask the type)
    static bool HasLength(TKLR_Datatype type);
    static bool IsCharacter(TKLR_Datatype) { return false; }
    // A name as it stands in a statement: the schema's form, else the module's (backquoted where
    // the name needs it)
    static QString Delimited(IKLR_Schema* schema, const QString& name);
    // A relation's columns, read from the server (TMySQLRelation::ReadColumns) where the schema is
    // connected
    static void LoadColumns(IKLR_Relation* relation, TKLR_InterfaceList* into);
    // A table's indices and constraints: those of the schema's lists that name it (the schema
    // reads its lists then); none for an editing copy (TMySQLTable)
    static void LoadIndices(IKLR_Table* table);
    static void LoadConstraints(IKLR_Table* table);
    // A table keeps the key it owns when the key is dropped (the key goes with the table) and
    // lists it among its constraints; the lists the schema's fill added to before they were
    // asked for are the table's whole lists
    static constexpr bool DroppedKeyLetGo = false;
    static constexpr bool AdoptedKeyListed = true;
    static constexpr bool AddedListsComplete = true;
    // A table's take-over keeps its columns where they were and puts new ones after them (a view
    // takes its copy's order itself)
    static constexpr bool ColumnsInCopyOrder = false;
    // A column an index or key names that its table lacks: the catalogue and the object disagree,
    // which is raised (an index: the assertion "Column "<name>" not found."; a key: "Field name
    // not found in TMySQLUniqueConstraint.GetColumns: <name>")
    static void ColumnNotFound(IKLR_SchemaObject& object, const QString& name);
    // An index has one sort order for all its parts; the parts kept descending are its own
    static constexpr klrmodel::TIndexOrder IndexOrder = klrmodel::TIndexOrder::OneForAll;
    // A foreign key's parent: none where it stands in another database (the schema has only its
    // own database's tables)
    static IKLR_Relation* ReferredRelation(IKLR_ForeignKeyConstraint& key);

    // Grants: an account's privileges are read where its grantee loads automatically; tables,
    // views and relations are one kind to the grant records; an object is written with its kind's
    // word from 5.0 on (schema feature 9), an account as `user`@`host`; each statement ends in ";"
    static void LoadGrants(klrmodel::TGranteeT<TMySQLModule>& grantee);
    static bool SameGrantable(TKLR_ObjectType a, TKLR_ObjectType b) { return MyGrantableKindsMatch(a, b); }
    static QString GrantableText(IKLR_Schema* schema, const QString& name, TKLR_ObjectType kind);
    static QString GranteeText(IKLR_Schema*, const QString& name, TGranteeType) { return MyGranteeNameString(name); }
    static QString GrantSQL(const QStringList& privileges, const QString& object, const QString& grantee) {
        return TModuleRecordT::GrantSQL(privileges, object, grantee) + QLatin1Char(';');
    }
    static QString RevokeSQL(const QStringList& privileges, const QString& object, const QString& grantee) {
        return TModuleRecordT::RevokeSQL(privileges, object, grantee) + QLatin1Char(';');
    }

    // A routine owns every parameter it makes (the editors keep pointing at a removed one); no
    // procedure is selected from
    static constexpr bool RoutineOwnsMadeParameters = true;
    static bool ProcedureSelectable(IKLR_StoredProcedure&) { return false; }

    // A UDF's result ("INTEGER", "REAL", "STRING", else "<unknown>") and its create statement
    // (CREATE [AGGREGATE] FUNCTION name RETURNS result SONAME 'library'); in uMySQLUDF.cpp
    template <class F>
    static QString ExternalResultText(F& udf);
    template <class F>
    static QString CreateExternalFunction(F& udf);

    // How the navigator reads a folder's columns (schema option SO_FOLDER_COLUMNS): a relation's
    // own when it is opened, since the server opens every table of the database for the whole
    // database's columns
    static constexpr const char* FolderColumns = "RELATION";
};
