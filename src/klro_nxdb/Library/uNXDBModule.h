// The NexusDB module's record: what its server does differently, for its own classes and for the
// neutral object model (src/klr_db/Model/) whose templates the module's object classes
// instantiate over it. Static members only; later kinds add their classes and texts here.
//
// Names: a name stands bare when it is made of ASCII letters, digits, "#", "$", ".", "@" and
// "_", starts with a letter or one of "#", "@", "_", and is no reserved word of the dialect
// (data/kw_nexus.txt). Any other name is written in double quotes with every double quote
// inside doubled; a name already written so (enclosed in double quotes, the ones inside
// doubled) stays as it is. A qualified name (a table's name, a point and an index's, trigger's
// or constraint's name) is split at its first point: the part before it stands as it is, the
// part after it is delimited by these rules.
//
// Versions: the server's version text is a decimal number (20500 for 2.05); anything that is no
// number counts as 0.
#pragma once

#include <QtCore/QString>

#include "uKLR_ModelRecord.h"
#include "uKLR_NXDBInterfaces.h"
#include "uSQLText.h"

namespace klrnxdb {

class TNXDBSchema;

// The version class of a version text (see above): below 10000 vUnknown, to 20499 v1, else v2
TVersion GetVersionFromString(const QString& text);

struct TNXDBModule : klrmodel::TModuleRecordT<TNXDBModule> {
    static constexpr TKLR_SchemaType SchemaType = stNexusDB;
    using Schema = TNXDBSchema;
    static constexpr const char* Unit = "uNXDBObject";

    // The module's schema behind an interface of it (its implementor); nullptr for any other
    static TNXDBSchema* AsSchema(IKLR_BaseInterface* object);
    // The version of the schema behind an interface; vUnknown for none or another module's
    static TVersion VersionOf(IKLR_BaseInterface* object);

    // The dialect of the shared SQL text helpers: "#", "." and "@" are plain name characters
    static const TSQLTextDialect& TextDialect();
    // Whether a name is written already delimited: enclosed in double quotes, every double quote
    // inside doubled
    static bool IsDelimited(const QString& name);
    // One name as it stands in a statement (see above); an empty name stays empty
    static QString DelimitedPart(const QString& name);
    // A name as the schema writes it: split at the first point, the text before it as it stands
    static QString DelimitedName(const QString& name);
    static QString Delimited(IKLR_Schema*, const QString& name) { return DelimitedName(name); }

    // The longest name the editors offer
    static constexpr int MaxIdentifierLength = 128;

    // The type names that differ from the neutral ones: the DDL name and the display name (empty
    // where the neutral name applies), and a type word (any case) back to its type (dtUnknown
    // where the neutral names apply)
    static QString TypeSQLName(TKLR_Datatype datatype);
    static QString TypeDisplayName(TKLR_Datatype datatype);
    static TKLR_Datatype TypeOfWord(const QString& word);
    // A type name of the catalogue (any case) as a data type; dtUnknown for any other
    static TKLR_Datatype TypeOfCatalogName(const QString& name);

    // The name messages: what the dialect calls a word of the SQL keyword file
    static constexpr const char* SQLKeywordWords = "an SQL-standard keyword";
    // The factory's messages for a kind it has no class for
    static constexpr const char* CreateSchemaObjectMessage = "TNXDBSchema.CreateSchemaObject not implemented for this object type.";
    static constexpr const char* CreateObjectMessage = "TNXDBSchema.CreateObject not implemented for this object type.";
    static constexpr const char* CreateConstraintMessage = "TNXDBSchema.CreateConstraintObject not implemented for this constraint type.";
    static constexpr const char* NoDatabaseObjectsMessage = "No database objects for TNXDBDatabase";
};

// The unit function of the catalogue readers, under the name the readers use
inline TKLR_Datatype NexusTypeToDatatype(const QString& name) { return TNXDBModule::TypeOfCatalogName(name); }

}  // namespace klrnxdb
