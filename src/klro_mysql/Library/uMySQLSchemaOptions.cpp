// The schema services of TMySQLSchema: options, names of object kinds, identifier quoting and
// the catalogue name queries
#include "uMySQLSchema.h"

#include <algorithm>

#include "uKLR_Connection.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMySQLModule.h"

using namespace klrmy;

namespace {

// The data types every server has
constexpr TKLR_Datatype kDatatypes[] = {dtSet,    dtEnum,     dtDecimal, dtNumeric,   dtInt8,       dtInt16,     dtInt24,
                                        dtInt32,  dtInt64,    dtFloat32, dtDouble,    dtDate,       dtTime,      dtDateTime,
                                        dtTimeStamp, dtYear,  dtChar,    dtVarChar,   dtTinyBLOB,   dtBLOB,      dtMediumBLOB,
                                        dtLongBLOB, dtTinyText, dtText,  dtMediumText, dtLongText};

// The data types of the type lists (without the set and enumeration types)
constexpr TKLR_Datatype kListedDatatypes[] = {
    dtInt8,    dtInt16, dtInt24, dtInt32,      dtInt64,    dtDouble,   dtFloat32, dtDecimal, dtNumeric, dtChar, dtVarChar, dtDate,
    dtTime,    dtDateTime, dtTimeStamp, dtYear, dtTinyBLOB, dtBLOB,    dtMediumBLOB, dtLongBLOB, dtTinyText, dtText, dtMediumText,
    dtLongText};

// Repeats are dropped by exact spelling, while the sort ignores case, so two words that differ
// only in case both stay, next to each other.
std::unique_ptr<KStringList> SortedList(const QStringList& words) {
    auto list = std::make_unique<KStringList>();
    for (const QString& w : words)
        if (!list->Lines().contains(w)) list->Add(w);
    list->Lines().sort(Qt::CaseInsensitive);
    return list;
}

}  // namespace

// The flag is ignored: a caller gets the same quoting whether it passes true or false.
QString TMySQLSchema::GetObjectDelimitedName(const QString& name, bool) { return MySQLDelimitedName(name); }

// Names the kinds that MySQL words differently and leaves the rest to the general function. The
// leading :: in the default branch is needed, since the bare name would find this method inside
// the class.
QString TMySQLSchema::ObjectTypeToString(TKLR_ObjectType objectType, bool plural) {
    const auto pick = [plural](const char* singular, const char* plurals) { return QString::fromLatin1(plural ? plurals : singular); };
    switch (objectType) {
    case otStoredProcedure: return pick("Stored Procedure", "Stored Procedures");
    case otStoredFunction: return pick("Stored Function", "Stored Functions");
    case otExternalFunction: return pick("User Definable Function", "User Definable Functions");
    case otServerUser: return pick("Login", "Logins");
    // These kinds get an empty string instead of the general name, so a caller must be ready for a
    // kind without a caption.
    case otAlias:
    case otSequence:
    case otGroup:
    case otDependency:
    case otStoredModule: return QString();
    default: return ::ObjectTypeToString(objectType, nullptr, plural);
    }
}

// Appends to the list without clearing or sorting it, so earlier entries stay in front. A kind
// without a case throws, which keeps an unhandled kind from looking like an empty schema.
void TMySQLSchema::GetObjectNames(TKLR_ObjectType objectType, KStringList& names) {
    // Lives until the method returns or throws, so every query below runs within its scope.
    const TCatalogueRead read(*this);
    const QString schemaName = MySQLCatalogueString(GetName());
    // Reads by position because the heading of the first column of "show tables" contains the
    // database name and so differs from schema to schema.
    const auto column0 = [&](TKLR_Cursor* q) { names.Add(q->GetFieldAsString(0)); };
    // From 5.0 on "show full tables" tells base tables, views and (MariaDB) sequences apart;
    // older servers have tables only
    const auto tables = [&](const char* kind) {
        const bool full = SupportsFeature(9);
        ForEachRow(full ? QStringLiteral("show full tables") : QStringLiteral("show tables"), [&](TKLR_Cursor* q) {
            // A result without this column comes from a server that lists tables only: every row
            // then counts as a base table, and a request for views adds nothing.
            if (q->FieldExists(QStringLiteral("table_type"))) {
                // The kind must match exactly, so a row of kind SEQUENCE fits neither request and
                // is left out of both lists.
                if (q->GetFieldAsStringByName(QStringLiteral("table_type")) == QLatin1String(kind)) column0(q);
            } else if (qstrcmp(kind, "BASE TABLE") == 0) {
                column0(q);
            }
        });
    };
    switch (objectType) {
    case otTable: tables("BASE TABLE"); break;
    case otView: tables("VIEW"); break;
    case otIndex:
        // An index name is unique only within its table, so the table goes in front: the primary
        // key of orders is listed as "orders~PRIMARY".
        ForEachIndexRow(TIndexRows::Indices, [&](const TMySQLIndexRow& r, TMySQLTable*) { names.Add(r.Table + QLatin1Char('~') + r.Key); });
        break;
    case otTrigger:
        ForEachRow(QStringLiteral("select trigger_name as name from information_schema.triggers where upper(trigger_schema) = upper(") +
                       schemaName + QLatin1Char(')'),
                   column0);
        break;
    case otStoredProcedure:
    case otStoredFunction: {
        // The same word filters both catalogue sources below. It is filled in by arg() before the
        // schema name is appended, so a "%1" inside a schema name is never taken for a
        // placeholder.
        const QLatin1String kind = objectType == otStoredProcedure ? QLatin1String("PROCEDURE") : QLatin1String("FUNCTION");
        // Newer servers let no account without global rights read mysql.proc (MySQL 8 has
        // none); their information_schema lists the routines the account may see
        if (NewerThan51)
            ForEachRow(QStringLiteral("select routine_name as name from information_schema.routines where routine_type = '%1' and "
                                      "upper(routine_schema) = upper(")
                               .arg(kind) +
                           schemaName + QLatin1Char(')'),
                       column0);
        else
            ForEachRow(QStringLiteral("select name from mysql.proc where type = '%1' and upper(db) = upper(").arg(kind) + schemaName +
                           QLatin1Char(')'),
                       column0);
        break;
    }
    default:
        throw Exception(QStringLiteral("Unhandled object type in TMySQLSchema.GetObjectNames (%1)").arg(int(objectType)));
    }
}

// ---------------------------------------------------------------------------------------------
// Options

bool TMySQLSchema::SupportsFeature(int feature) {
    // The numbers are a contract with the callers: GetObjectNames asks for 9 before using "show
    // full tables", FillRelation and ReadColumnsOf ask for 1 before dealing with collations. A
    // changed number would alter them without a compile error. An unknown number answers false.
    switch (feature) {
    case 1:
    case 2: return Version >= v41x;
    // The engine answers depend on what AvailableTableTypes holds, not on the version, so two
    // servers of the same release can answer differently.
    case 3: return AvailableTableTypes.Contains(ttInnoDB);
    case 4: return AvailableTableTypes.Contains(ttBerkeleyDB);
    case 5: return AvailableTableTypes.Contains(ttISAM);
    case 6: return LowerCaseTableNames;
    case 7: return AvailableTableTypes.Contains(ttCSV);
    case 8: return AvailableTableTypes.Contains(ttArchive);
    case 9: return Version >= v50x;
    default: return false;
    }
}

bool TMySQLSchema::SupportsGeneralFeature(TKLR_Feature feature) {
    // Fixed answers that hold for every server version; a feature not listed here is answered with
    // false.
    switch (feature) {
    case feMixedCaseIdentifiers:
    case feObjectDescriptions:
    case feSingleLineComments:
    case feFullTextIndices:
    case feStandardSQLPSM:
    case feSQLGrants:
    case feObjectDescriptionInSQL: return true;
    default: return false;
    }
}

bool TMySQLSchema::SupportsGeneralFeatureForObjectType(TKLR_ObjectType objectType, TKLR_Feature feature) {
    // Renaming is offered for tables alone. There is no fallback to SupportsGeneralFeature, so a
    // feature affirmed there still gets false here for each object type.
    return feature == feRenameObject && objectType == otTable;
}

bool TMySQLSchema::SupportsObjectType(TKLR_ObjectType objectType) {
    // Views, triggers and stored routines share the version bound of feature 9, so wherever views
    // are supported GetObjectNames also asks the server for the kind of each relation.
    switch (objectType) {
    case otTable:
    case otIndex:
    case otConstraint:
    case otExternalFunction: return true;
    case otView:
    case otTrigger:
    case otStoredProcedure:
    case otStoredFunction: return Version >= v50x;
    default: return false;
    }
}

// Key constraints are affirmed for every server, while check constraints follow the
// CheckConstraints flag and not a version test made here.
bool TMySQLSchema::SupportsConstraintType(TKLR_ConstraintType constraintType) {
    // (a unique constraint can be made, but the server keeps it as a unique index, which the
    // module reads as such: no list of unique constraints)
    return constraintType == ctPrimaryKeyConstraint || constraintType == ctForeignKeyConstraint ||
           (constraintType == ctCheckConstraint && CheckConstraints);
}

// Must stay in step with GetDatatypeList, which applies the same version bounds to the national
// character types and to bit. A type added to one of them needs adding to the other.
bool TMySQLSchema::SupportsDatatype(TKLR_Datatype datatype) {
    if (std::find(std::begin(kDatatypes), std::end(kDatatypes), datatype) != std::end(kDatatypes)) return true;
    if (datatype == dtNChar || datatype == dtNVarChar) return Version >= v41x;
    if (datatype == dtBit) return Version >= v50x;
    return false;
}

bool TMySQLSchema::SupportsObjectAsGrantable(TKLR_ObjectType objectType) {
    // Decides by kind alone, without the version bounds of SupportsObjectType. otRelation passes
    // here although that method answers false for it, so one cannot stand in for the other.
    return objectType == otTable || objectType == otView || objectType == otRelation || objectType == otStoredProcedure ||
           objectType == otStoredFunction;
}

bool TMySQLSchema::CanSearchObjectType(TKLR_ObjectType objectType) {
    return objectType == otTable || objectType == otView || objectType == otStoredProcedure || objectType == otStoredFunction ||
           objectType == otConstraint;
}

QString TMySQLSchema::DatatypeSQL(TKLR_Datatype datatype) {
    // Only the double type has a spelling of its own. For all others the result is empty, not the
    // type's name, so it has to be checked before it goes into a statement.
    return datatype == dtDouble ? QStringLiteral("DOUBLE") : QString();
}

QString TMySQLSchema::DatatypeString(TKLR_Datatype datatype) {
    return datatype == dtDouble ? QStringLiteral("Double") : QString();
}

// Compares the whole text, ignoring case: "INT" gives dtInt32, but "int(11)" gives dtUnknown
// because the length is not stripped. "real" becomes dtDouble, which DatatypeSQL writes back as
// DOUBLE.
TKLR_Datatype TMySQLSchema::StringToDatatype(const QString& text) {
    if (text.compare(QLatin1String("int"), Qt::CaseInsensitive) == 0) return dtInt32;
    if (text.compare(QLatin1String("double"), Qt::CaseInsensitive) == 0 || text.compare(QLatin1String("real"), Qt::CaseInsensitive) == 0)
        return dtDouble;
    return dtUnknown;
}

// The order of the add calls does not matter, as SortedList sorts at the end. At v41x without the
// routine option that makes 24 listed types, 2 national ones, and enum and set: 28 names before
// repeats are dropped.
std::unique_ptr<KStringList> TMySQLSchema::GetDatatypeList(TKLR_DatatypeListOptions options) {
    QStringList names;
    // The enum value is the index into DATATYPE_STRINGS, so that table has to keep the order of
    // TKLR_Datatype.
    const auto add = [&](TKLR_Datatype t) { names << QString::fromLatin1(DATATYPE_STRINGS[t].Display); };
    for (TKLR_Datatype t : kListedDatatypes) add(t);
    if (Version >= v50x) add(dtBit);
    if (Version >= v41x) {
        add(dtNChar);
        add(dtNVarChar);
    }
    if (!options.Contains(dloRoutineParamTypes)) {
        add(dtEnum);
        add(dtSet);
    }
    return SortedList(names);
}

std::unique_ptr<KStringList> TMySQLSchema::GetDefaultList(TKLR_DefaultListOptions) { return SortedList({QStringLiteral("NULL")}); }

TPrivileges TMySQLSchema::GetSupportedPrivileges() {
    TPrivileges privileges{prSelect, prInsert, prUpdate, prDelete, prCreate, prDrop, prAlter, prIndex};
    // Execute applies to stored routines, so it appears at the same version from which
    // SupportsObjectType affirms them.
    if (Version >= v50x) privileges.Include(prExecute);
    return privileges;
}

// Names are matched with exact case. An unknown option returns an empty string, the same result as
// a script header or footer on a server too old for one.
QString TMySQLSchema::GetOption(const QString& name) {
    if (name == QLatin1String("SO_OBJ_DELIMITER")) return QStringLiteral("`");
    // How a navigator's folder reads its relations' columns: the record's choice
    if (name == QLatin1String("SO_FOLDER_COLUMNS")) return QString::fromLatin1(TMySQLModule::FolderColumns);
    // As the server's own dump loads: keys in any order (a key may refer forward or in a circle),
    // the character set of the script's text, and an sql_mode that takes what the server holds
    if (name == QLatin1String("SO_SCRIPT_HEADER")) {
        // Header and footer share this bound and must keep sharing it: a footer without its header
        // would restore from user variables that were never set.
        if (Version < v41x) return QString();
        // Each setting is saved before it is changed; the first statement has to precede SET
        // NAMES, which overwrites all three values it saves. NO_AUTO_VALUE_ON_ZERO keeps a stored
        // 0 in an auto-increment column from being replaced by a new number.
        return QStringLiteral("SET @OLD_CHARACTER_SET_CLIENT = @@CHARACTER_SET_CLIENT, @OLD_CHARACTER_SET_RESULTS = @@CHARACTER_SET_RESULTS, "
                              "@OLD_COLLATION_CONNECTION = @@COLLATION_CONNECTION;\n"
                              "SET NAMES %1;\n"
                              "SET @OLD_UNIQUE_CHECKS = @@UNIQUE_CHECKS, UNIQUE_CHECKS = 0;\n"
                              "SET @OLD_FOREIGN_KEY_CHECKS = @@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS = 0;\n"
                              "SET @OLD_SQL_MODE = @@SQL_MODE, SQL_MODE = 'NO_AUTO_VALUE_ON_ZERO';\n"
                              "SET @OLD_SQL_NOTES = @@SQL_NOTES, SQL_NOTES = 0;")
            .arg(NewerThan51 ? QStringLiteral("utf8mb4") : QStringLiteral("utf8"));
    }
    if (name == QLatin1String("SO_SCRIPT_FOOTER")) {
        if (Version < v41x) return QString();
        // The saved values are session variables, so the footer only works on the connection that
        // ran the header. SQL_NOTES comes back last, which keeps notes quiet during the other
        // restores.
        return QStringLiteral("SET SQL_MODE = @OLD_SQL_MODE;\n"
                              "SET FOREIGN_KEY_CHECKS = @OLD_FOREIGN_KEY_CHECKS;\n"
                              "SET UNIQUE_CHECKS = @OLD_UNIQUE_CHECKS;\n"
                              "SET CHARACTER_SET_CLIENT = @OLD_CHARACTER_SET_CLIENT, CHARACTER_SET_RESULTS = @OLD_CHARACTER_SET_RESULTS, "
                              "COLLATION_CONNECTION = @OLD_COLLATION_CONNECTION;\n"
                              "SET SQL_NOTES = @OLD_SQL_NOTES;");
    }
    return QString();
}

// Clearing matters: without it a reused list would still show the functions of an earlier call.
void TMySQLSchema::GetBuildInFunctions(KStringList& list) { list.Clear(); }
