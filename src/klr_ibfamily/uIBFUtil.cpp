/*
 * Translates between the InterBase family's system catalogue and the object model, and writes
 * names and statements as the family's SQL expects them. The functions share only a constant table
 * of kind names, which is indexed by object type and so must follow the order of the enumeration.
 * Listing the objects of a kind takes two steps: IBFObjectNamesSQL gives a query with the name in
 * its first column, and IBFCollectNames runs it and trims each name. A kind without a query gives
 * an empty text, which the caller has to test for before running it.
 */
#include "uIBFUtil.h"

#include <array>

#include "uKLR_CatalogueRead.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Statement.h"
#include "uSQLKeywords.h"
#include "uSQLText.h"

namespace {

// Singular and plural names per object type, in TKLR_ObjectType order
const std::array<TKLR_ObjectTypeName, KLR_OBJECT_TYPE_COUNT> kObjectTypeNames = {{
    {"UNKNOWN", "UNKNOWN"},                                     // otUnknown
    {"Alias", "Aliasses"},                                      // otAlias
    {"Table", "Tables"},                                        // otTable
    {"View", "Views"},                                          // otView
    {"Relation", "Relations"},                                  // otRelation
    {"Index", "Indices"},                                       // otIndex
    {"Domain", "Domains"},                                      // otDomain
    {"Trigger", "Triggers"},                                    // otTrigger
    {"Procedure", "Procedures"},                                // otStoredProcedure
    {"Function", "Functions"},                                  // otStoredFunction
    {"Role", "Roles"},                                          // otRole
    {"Generator", "Generators"},                                // otSequence
    {"", ""},                                                   // otGroup
    {"User", "Users"},                                          // otUser
    {"Constraint", "Constraints"},                              // otConstraint
    {"Exception", "Exceptions"},                                // otException
    {"Computed Field", "Computed Fields"},                      // otComputedField
    {"UDF", "UDFs"},                                            // otExternalFunction
    {"BLOB Filter", "BLOB Filters"},                            // otBLOBFilter
    {"Data File", "Data Files"},                                // otDataFile
    {"Column", "Column"},                                       // otColumn
    {"", ""},                                                   // otDependency
    {"Parameter", "Parameters"},                                // otRoutineParameter
    {"", ""},                                                   // otStoredModule
    {"User", "Users"},                                          // otServerUser
    {"", ""},                                                   // otServerRole
    {"", ""},                                                   // otDefault
    {"", ""},                                                   // otRule
    {"Schema", ""},                                             // otSchema
    {"Body", "Bodies"},                                         // otStoredModuleBody
    {"Header", "Headers"},                                      // otStoredModuleHeader
    {"Constant", "Constants"},                                  // otConstant
    {"Variable", "Variables"},                                  // otVariable
    {"Type", "Types"},                                          // otType
    {"Record", "Records"},                                      // otRecord
    {"Library", "Libraries"},                                   // otLibrary
    {"Java Source", "Java Sources"},                            // otJavaSource
    {"XML Schema Collection", "XML Schema Collections"},        // otXMLSchemaCollection
    {"XML", "XML"},                                             // otXMLSchema
    {"Schema Trigger", "Schema Triggers"},                      // otSchemaTrigger
    {"Assembly", "Assemblies"},                                 // otSchemaDotNetAssembly
    {"Database Trigger", "Database Triggers"},                  // otDatabaseTrigger
    {"Assembly", "Assemblies"},                                 // otDatabaseDotNetAssembly
    {"Schema", "Schemas"},                                      // otDatabaseSchema
    {"Log File", "Log Files"},                                  // otLogFile
    {"Shadow File", "Shadow Files"},                            // otShadowFile
    {"Directory", "Directories"},                               // otDirectory
}};

}  // namespace

// CHAR values come padded with blanks to their declared length, so an untrimmed name would not
// equal the same name typed by a user. Only blanks at the end are cut: "EMP   " becomes "EMP", a
// leading or inner blank stays, and a value of blanks alone becomes empty.
QString IBSTrimmedField(TKLR_Cursor* cursor, int index) {
    QString s = cursor->GetFieldAsString(index);
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    s.truncate(n);
    return s;
}

// Numbers without a case, such as 4 or 6, give otUnknown, so a caller must be ready for that
// value. The numbers are repeated in ZNRObjectTypeToIB, and a change to one function has to be
// made in the other.
TKLR_ObjectType IBObjectTypeToZNR(int ibType) {
    switch (ibType) {
    case 0: return otTable;
    case 1: return otView;
    case 2: return otTrigger;
    case 3: return otComputedField;
    case 5: return otStoredProcedure;
    case 7: return otException;
    case 10: return otIndex;
    case 13: return otRole;
    case 14: return otSequence;
    case 15: return otExternalFunction;
    default: return otUnknown;
    }
}

// The first interface that answers decides, so the order of the tests matters for an object that
// supports more than one. Number 3, the computed field, is never returned, so the two mappings are
// not full inverses.
int ZNRObjectTypeToIB(IInterface* object) {
    if (Supports<IKLR_Table>(object)) return 0;
    if (Supports<IKLR_View>(object)) return 1;
    if (Supports<IKLR_Trigger>(object)) return 2;
    if (Supports<IKLR_StoredProcedure>(object)) return 5;
    if (Supports<IKLR_Exception>(object)) return 7;
    if (Supports<IKLR_Index>(object)) return 10;
    if (Supports<IKLR_Role>(object)) return 13;
    if (Supports<IKLR_Sequence>(object)) return 14;
    if (Supports<IKLR_ExternalFunction>(object)) return 15;
    return -1;
}

QString IBFDelimitedName(const QString& name, bool force, TDialect dialect, TKLR_SchemaType schemaType) {
    // Dialect 1 has no delimited identifiers; double quotes enclose string literals there. This
    // test therefore comes first and overrides even `force`.
    if (dialect == d1) return name;
    // A double quote inside a delimited identifier is written twice
    if (name.contains(QLatin1Char('"'))) return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    // The server folds an undelimited name to upper case, so a name with lower-case letters must
    // be delimited to keep its spelling. "Emp" is mixed, "emp" is lower case, and "EMP" is neither
    // and can stay plain.
    const bool mixedCase = name.toUpper() != name && name.toLower() != name;
    // A name without any letters also equals its lower-case form, so "123" is delimited by this
    // test, and an empty name comes out as two double quotes.
    const bool lowerCase = name.toLower() == name;  // no upper-case letter (an empty name among them)
    // All conditions must hold for a plain name. "1A" passes both case tests but does not start
    // with a letter, so it is written in double quotes.
    const bool plain = !force && !HasExtraOrdinaryCharacters(name) && !mixedCase && !lowerCase &&
                       !IsReservedKeyword(schemaType, name) && StartsWithAlpha(name);
    // No doubling is needed here, since a name holding a double quote has already returned.
    return plain ? name : QLatin1Char('"') + name + QLatin1Char('"');
}

QString IBFObjectTypeName(TKLR_ObjectType objectType, bool plural) {
    // The cast turns a negative value into a very large one, so this single comparison catches
    // values below and above the table.
    if (unsigned(objectType) >= kObjectTypeNames.size()) return QString();
    const TKLR_ObjectTypeName& n = kObjectTypeNames[objectType];
    // Some kinds have empty entries, so an empty result can also come from a valid type, as with
    // the plural of otSchema.
    return QString::fromLatin1(plural ? n.Plural : n.Singular);
}

QString IBFObjectNamesSQL(TKLR_ObjectType objectType, bool firebirdIndices) {
    switch (objectType) {
    // Tables and views share rdb$relations; only a view has a compiled definition in rdb$view_blr,
    // which separates this query from the next.
    case otTable:
        return QStringLiteral("select rdb$relation_name from rdb$relations where rdb$view_blr is null and "
                              "(rdb$system_flag is null or rdb$system_flag = 0)");
    case otView:
        return QStringLiteral("select rdb$relation_name from rdb$relations where rdb$view_blr is not null and "
                              "(rdb$system_flag is null or rdb$system_flag = 0)");
    // The outer join keeps indices that belong to no constraint, and the null test on the
    // constraint type then drops those that back a primary, unique or foreign key. Such indices
    // come and go with their constraint.
    case otIndex:
        // Firebird keeps 0 in the system flag of every user index; InterBase's catalogue may
        // hold user objects with flag 0 that are not to be listed
        return QStringLiteral("select i.rdb$index_name from rdb$indices i left outer join rdb$relation_constraints rc on "
                              "i.rdb$index_name = rc.rdb$index_name where %1 and rc.rdb$constraint_type is null")
            .arg(firebirdIndices ? QStringLiteral("coalesce(i.rdb$system_flag, 0) = 0") : QStringLiteral("i.rdb$system_flag is null"));
    // The name test leaves out the domains the server creates itself, named RDB$ and a number, for
    // columns declared with a plain data type.
    case otDomain:
        return QStringLiteral("select f.rdb$field_name from rdb$fields f where rdb$system_flag <> 1 and "
                              "f.rdb$field_name not like 'RDB$%'");
    // The subquery leaves out triggers that the server made to enforce constraints. NOT NULL rows
    // are excluded from it because rdb$check_constraints holds the column name in place of a
    // trigger name for them; without that condition, a user trigger named like such a column would
    // vanish from the list.
    case otTrigger:
        return QStringLiteral("select rdb$trigger_name from rdb$triggers where (rdb$system_flag = 0 or rdb$system_flag is null) "
                              "and rdb$trigger_name not in (select cc.rdb$trigger_name from rdb$check_constraints cc, "
                              "rdb$relation_constraints rc where rc.rdb$constraint_type <> 'NOT NULL' and "
                              "rc.rdb$constraint_name = cc.rdb$constraint_name) and rdb$trigger_name not like 'CHECK%'");
    case otStoredProcedure:
        return QStringLiteral("select rdb$procedure_name from rdb$procedures where rdb$system_flag is null or rdb$system_flag = 0");
    case otSequence:
        return QStringLiteral("select rdb$generator_name from rdb$generators where rdb$system_flag is null or rdb$system_flag = 0");
    // The server stores a constraint row for each NOT NULL column too; these are left out, as they
    // belong to the column's definition.
    case otConstraint:
        return QStringLiteral("select rdb$constraint_name from RDB$RELATION_CONSTRAINTS where rdb$constraint_type <> 'NOT NULL'");
    case otException: return QStringLiteral("select rdb$exception_name from rdb$exceptions");
    case otExternalFunction: return QStringLiteral("select rdb$function_name from rdb$functions");
    // Roles, for example, have no query here and end up with the empty text.
    default: return QString();
    }
}

// Names are appended and the list is not cleared first, so names already in it stay, as do those
// read before an error. Nothing here closes `q`, so that is left to `closeAndCommit`, which is
// passed for both success and failure.
void IBFCollectNames(TKLR_Cursor* q, const QString& sql, KStringList& names, const std::function<void()>& closeAndCommit) {
    // Committed on an error too: a names query changes nothing
    KLR_ReadCommitted(
        [&] {
            q->GetSQL().SetText(sql);
            q->Open();
            // The end is tested before the first read, so a query without rows adds nothing.
            for (; !q->GetEof(); q->Next()) names.Add(IBSTrimmedField(q, 0));
        },
        closeAndCommit, closeAndCommit);
}

// The quoting matters because a description is free text: It's becomes 'It''s' and does not end
// the literal early.
QString IBFCommentOnDatabaseSQL(const QString& description) {
    return QStringLiteral("COMMENT ON DATABASE IS ") + IBSQuotedLiteral(description);
}

bool IBFSearchNameMatches(const QString& name, const QString& text, TFindOptions options) {
    if (options.Contains(foNoName)) return false;
    const bool cs = options.Contains(foCaseSensitive);
    // Both sides are folded the same way. For the name EMPLOYEE and the text "emp", a partial
    // search matches, a whole-name search does not, and a case-sensitive partial search does not
    // either.
    const QString needle = cs ? text : text.toUpper();
    const QString shown = cs ? name : name.toUpper();
    // An empty text is part of every name, so a partial search with it matches all names, while a
    // whole-name search matches only an empty name.
    return options.Contains(foPartialMatch) ? shown.contains(needle) : shown == needle;
}
