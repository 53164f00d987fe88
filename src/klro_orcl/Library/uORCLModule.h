// The Oracle module's record: what its server does differently, for its own classes and for the
// neutral object model (src/klr_db/Model/) whose templates the module's object classes
// instantiate over it. Static members only; later kinds add their classes and texts here.
//
// Names: a part of a name stands bare when it is made of ASCII letters, digits, "#", "$", "@"
// and "_", starts with a letter or one of "#", "@", "_", is no reserved word of the dialect and
// holds no lower-case letter (the server folds bare names to upper case); any other part is
// written in double quotes, unchanged inside. A name is never upper-cased here. A name holding a
// double quote is taken as written by the caller already and stays as it is.
//
// Versions: the version text of the connection starts with the version number ("10.2.0.4.0");
// its first number decides the version class, 11 and later counting as Oracle 10, the newest
// the module knows.
//
// Data types: the server's type names map to the neutral types and back through the tables of
// uORCLModule.cpp; the subtype of a timestamp or an interval travels beside its type as a short
// text (OrclSubtype).
#pragma once

#include <QtCore/QString>

#include "uKLR_ModelRecord.h"
#include "uKLR_OrclInterfaces.h"
#include "uSQLText.h"

namespace klrmodel {
template <class Mod>
class TGranteeT;
struct TGrantWords;
}  // namespace klrmodel

class KStringList;

namespace klrorcl {

class TOrclSchema;

// A yes or no answer of the server probed on first use
enum T3StateBoolean : uint8_t { bUnknown, bTrue, bFalse };

// The subtype texts of timestamps and intervals
namespace OrclSubtype {
constexpr const char* YearToMonth = "I_YTM";
constexpr const char* DayToSecond = "I_DTS";
constexpr const char* WithTimeZone = "TS_WTZ";
constexpr const char* WithLocalTimeZone = "TS_WLTZ";
}  // namespace OrclSubtype

// The version class of a version text (see above)
TVersion GetVersionFromString(const QString& text);
// The type of a type name as the dictionary reports it ("TIMESTAMP(6) WITH LOCAL TIME ZONE"),
// tested by its start in any case; `subtype` gets the subtype of a timestamp or an interval,
// and is emptied for every other type. dtUnknown for a type the table does not know (ROWID,
// object types).
TKLR_Datatype OracleTypeToDatatype(const QString& text, QString& subtype);

struct TOrclModule : klrmodel::TModuleRecordT<TOrclModule> {
    static constexpr TKLR_SchemaType SchemaType = stOracle;
    using Schema = TOrclSchema;
    static constexpr const char* Unit = "uORCLObject";

    // The module's schema behind an interface of it (its implementor); nullptr for any other
    static TOrclSchema* AsSchema(IKLR_BaseInterface* object);

    // The dialect of the shared SQL text helpers (uSQLText.h: the name tests, and the search
    // and replacement of a word in PL/SQL source outside comments and quoted text): "#", "@"
    // and "." are plain name characters; "--" and "/* */" comments; quotes are ended by the
    // next quote of their kind
    static const TSQLTextDialect& TextDialect();
    // One part of a name (no point in it: a point makes it delimited) as it stands in a
    // statement (see above); an empty part stays empty
    static QString DelimitedPart(const QString& part);
    // A name as the schema writes it: the text before the first point as it stands, the rest
    // delimited by the same rule (so only its last part is delimited)
    static QString DelimitedName(const QString& name);
    static QString Delimited(IKLR_Schema*, const QString& name) { return DelimitedName(name); }

    // The longest name the server takes, of every kind
    static constexpr int MaxIdentifierLength = 30;

    // The type names: the display name, the DDL name (empty where the neutral names apply:
    // CHAR, NCHAR, BLOB), and a type name as a user writes it back to its type
    static QString TypeDisplayName(TKLR_Datatype datatype);
    static QString TypeSQLName(TKLR_Datatype datatype);
    static TKLR_Datatype TypeOfWord(const QString& word);

    // The factory's messages for a kind it has no class for
    static constexpr const char* CreateSchemaObjectMessage = "TOrclSchema.CreateSchemaObject not implemented for this object type.";
    static constexpr const char* CreateObjectMessage = "TOrclSchema.CreateObject not implemented for this object type.";
    static constexpr const char* CreateConstraintMessage =
        "TOrclSchema.CreateConstraintObject not implemented for this constraint type.";
    // The statement that tells whether the user may read the XML schema catalogue
    static constexpr const char* XMLAccessProbe = "select * from all_xml_schemas where 1 = 0";
    // The statement that makes the session work in another schema, and its title
    static constexpr const char* SetSchemaSQL = "ALTER SESSION SET CURRENT_SCHEMA = ";
    static constexpr const char* SetSchemaTitle = "Set Schema";
    // What ends a statement of a script
    static constexpr const char* ScriptTerminator = "\r\n/\r\n";

    // Grants (uORCLGrantee.cpp). A grantee's records know an object by its qualified name as the
    // dictionary gives it ("HR.EMP"), of whatever kind; a server user's or role's privileges are
    // read when its records are first made. Statements name the owner, the object and the
    // grantee each delimited (PUBLIC as it stands), REVOKE before GRANT, each followed by a line
    // "/". A toggle swaps granted and not granted through their pending states.
    static void LoadGrants(klrmodel::TGranteeT<TOrclModule>& grantee);
    static bool SameGrantable(TKLR_ObjectType, TKLR_ObjectType) { return true; }
    static QString PrivilegeWord(TPrivilege privilege);
    static TPrivilegeState Toggled(TPrivilegeState current, TPrivilegeState saved);
    static QString GrantableText(IKLR_Schema* schema, const QString& name, TKLR_ObjectType kind);
    static QString GranteeText(IKLR_Schema* schema, const QString& name, TGranteeType kind);
    static void RecordStatements(const klrmodel::TGrantWords& words, const QString& object, const QString& grantee,
                                 KStringList& into);

    // Relations (uORCLRelation.cpp): the columns read from the dictionary; a take-over from a
    // changed copy keeps the columns where they stood (a view sorts them itself); the schema's
    // triggers are read where a relation gathers its own
    static void LoadColumns(IKLR_Relation* relation, TKLR_InterfaceList* into);
    static constexpr bool ColumnsInCopyOrder = false;
    static constexpr bool RelationTriggersRead = true;

    // Tables (uORCLTable.cpp): the primary key's name is kept without a change notice (the name
    // follows the table's); the key constraint class comes with the constraints, until then a
    // table makes no key object of its own (its clause is made of the flagged columns)
    static klrmodel::TEdit EditOf(klrmodel::TAttr a) {
        return a == klrmodel::TAttr::PrimaryKeyName ? klrmodel::teQuiet : klrmodel::teKeep;
    }
    static IKLR_PrimaryKeyConstraint* NewPrimaryKey() { return nullptr; }
};

}  // namespace klrorcl
