/*
 * Implements the InterBase schema: the class tables that the family makes objects from, the
 * classification of the server, and the answers about features, types, names and keywords.
 * SetDBVersionString fills Version, Dialect, ODS, ServerIsFirebird and HasDatabaseUsers from the
 * connection; the later answers rest on these fields, so it has to run before they are asked.
 * Character sets are read on first use, kept in m_characterSets and dropped by Clear and the
 * destructor.
 */
#include "uIBSDatabase.h"

#include <array>

#include "uKLR_Connection.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_Statement.h"
#include "uSQLKeywords.h"
#include "uIBFCharacterSetImpl.h"
#include "uIBSCharacterSet.h"
#include "uIBSCheckConstraint.h"
#include "uIBSCollation.h"
#include "uIBSDBObject.h"
#include "uIBFFamilyImpl.h"
#include "uIBFSchemaServices.h"
#include "uIBSDomain.h"
#include "uIBSException.h"
#include "uIBSField.h"
#include "uIBSGenerator.h"
#include "uIBSIndex.h"
#include "uIBSObject.h"
#include "uIBSProcedure.h"
#include "uIBSReferentialConstraint.h"
#include "uIBSRole.h"
#include "uIBSTable.h"
#include "uIBSUDF.h"
#include "uIBSUser.h"
#include "uIBSTrigger.h"
#include "uIBSUniqueConstraint.h"
#include "uIBSView.h"

// The classes the factory makes: one row per kind, which each object class adds with its unit,
// for example {otTable, &IBFMake<TIBSTable, IKLR_SchemaObject>}
const TIBFamily::SchemaObjectTable& TIBFamily::SchemaObjectClasses() {
    // A function-local static is built on the first call, so the table does not depend on the
    // initialisation order of other units.
    static const SchemaObjectTable classes = {
        {otDomain, &IBFMake<TIBSDomain, IKLR_SchemaObject>},
        {otIndex, &IBFMake<TIBSIndex, IKLR_SchemaObject>},
        {otTrigger, &IBFMake<TIBSTrigger, IKLR_SchemaObject>},
        {otTable, &IBFMake<TIBSTable, IKLR_SchemaObject>},
        {otView, &IBFMake<TIBSView, IKLR_SchemaObject>},
        {otSequence, &IBFMake<TIBSGenerator, IKLR_SchemaObject>},
        {otStoredProcedure, &IBFMake<TIBSProcedure, IKLR_SchemaObject>},
        {otException, &IBFMake<TIBSException, IKLR_SchemaObject>},
        {otRole, &IBFMake<TIBSRole, IKLR_SchemaObject>},
        {otUser, &IBFMake<TIBSDBUser, IKLR_SchemaObject>},
        {otExternalFunction, &IBFMake<TIBSUDF, IKLR_SchemaObject>},
    };
    return classes;
}

const TIBFamily::ObjectTable& TIBFamily::ObjectClasses() {
    // Columns and parameters are made as IKLR_BaseInterface and not as IKLR_SchemaObject, hence a
    // table of their own.
    static const ObjectTable classes = {
        {otColumn, &IBFMake<TIBSField, IKLR_BaseInterface>},
        {otRoutineParameter, &IBFMake<TIBSProcedureParameter, IKLR_BaseInterface>},
    };
    return classes;
}

const TIBFamily::ConstraintTable& TIBFamily::ConstraintClasses() {
    // Keyed by constraint type instead of object type; a primary key and a unique constraint get
    // different classes.
    static const ConstraintTable classes = {
        {ctCheckConstraint, &IBFMake<TIBSCheckConstraint, IKLR_Constraint>},
        {ctUniqueConstraint, &IBFMake<TIBSUniqueConstraint, IKLR_Constraint>},
        {ctPrimaryKeyConstraint, &IBFMake<TIBSPrimaryKeyConstraint, IKLR_Constraint>},
        {ctForeignKeyConstraint, &IBFMake<TIBSReferentialConstraint, IKLR_Constraint>},
    };
    return classes;
}

// The new object is handed out bare: nothing here keeps or frees it.
IKLR_Schema* IBS_CreateSchema() { return new TIBSDatabase; }

template struct TFamilyT<stInterBase, TIBSDatabase, TIBSDependency>;

TIBSDatabase* AsIBSchema(IKLR_BaseInterface* schema) { return TIBFamily::AsSchema(schema); }

TDialect IBSDialectOf(IKLR_BaseInterface* schema) { return TIBFamily::Dialect(schema); }

bool TIBFamily::Firebird3Forms(IKLR_BaseInterface* schema) {
    const TIBSDatabase* ib = AsIBSchema(schema);
    // An object that leads to no InterBase schema also answers false, so it gets the classic
    // forms.
    return ib && ib->ServerIsFirebird;
}

// ---------------------------------------------------------------------------------------------
// Life and connection

TIBSDatabase::TIBSDatabase() = default;

TIBSDatabase::~TIBSDatabase() {
    FreeServerUserCopies();
    // The member is emptied before the list goes, so code that runs during the destruction cannot
    // reach a half-freed list through it.
    TKLR_InterfaceList* cs = std::exchange(m_characterSets, nullptr);
    DestroyListAndItems(cs);
}

// Pointers to the old character set list are dead after this; the next CharacterSetList call reads
// a new one.
void TIBSDatabase::Clear() {
    TKLR_Schema::Clear();
    FreeServerUserCopies();
    TKLR_InterfaceList* cs = std::exchange(m_characterSets, nullptr);
    DestroyListAndItems(cs);
}

// ---------------------------------------------------------------------------------------------
// Character sets and collations

TKLR_InterfaceList* TIBSDatabase::GetCharactersets() { return CharacterSetList(); }

TIBSCharacterSetList* TIBSDatabase::CharacterSetList() {
    // The list is read once and stays the schema's own, so callers must not free it.
    if (!m_characterSets) m_characterSets = IBFReadCharacterSets<TIBFamily>(this);
    return m_characterSets;
}

void TIBSDatabase::DoGetCollations() { IBFReadCollations<TIBFamily>(this, List(lkCollations)); }

// The first lookup may have to read the character sets, so it can reach the database.
IKLR_IBCollation* TIBSDatabase::Collation(int characterSetID, int collationID) {
    return CharacterSetList()->Collation(characterSetID, collationID);
}

QString TIBSDatabase::GetName() {
    TKLR_Connection* c = GetConnection();
    if (!c) return QString();
    const QString file = c->GetDatabaseName();
    // Server paths may use either separator, so the later of the two wins: "srv:C:\data\emp.gdb"
    // gives "emp.gdb". Without a separator both searches give -1 and mid(0) returns the whole
    // name, as for an alias.
    const qsizetype cut = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    return file.mid(cut + 1);
}

void TIBSDatabase::SetDBVersionString(const QString& value) {
    TKLR_Schema::SetDBVersionString(value);
    TKLR_Connection* c = GetConnection();
    // The classification comes from the connection and not from `value`; without a connection the
    // fields keep what they had.
    if (!c) return;
    const QString serverVersion = c->GetServerVersion();
    const TIBVersionInfo info = GetDatabaseVersion(serverVersion, QString::number(c->GetSQLDialect()), this);
    Version = info.Version;
    Dialect = info.Dialect;
    ODS = info.ODS;
    ServerIsFirebird = serverVersion.contains(QLatin1String("firebird"), Qt::CaseInsensitive);
    // Both are tested because a newer server can have an older database file open.
    if (Version >= v75 && ODS >= ods112) {
        // Servers without a user table of the database refuse the probe: nothing to report
        try {
            TKLR_Cursor* q = Getq();
            q->GetSQL().SetText(QStringLiteral("select count(*) from rdb$users "));
            q->Open();
            // The table has to hold a row: a count of 0 leaves the flag false, and otUser is then
            // not offered.
            HasDatabaseUsers = !q->GetEof() && q->GetFieldAsInteger(0) > 0;
            CloseAndCommit();
        } catch (...) {
            // The failed probe's transaction still has to be ended. The rollback has a try of its
            // own so that a second error does not escape into the caller that sets the version.
            try {
                CloseAndRollback();
            } catch (...) {
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Names, images, object names

void TIBSDatabase::GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) {
    // Two properties choose among four images: active ascending 106, active descending 104,
    // inactive ascending 105, inactive descending 103. User tables and other kinds leave
    // imageIndex as it came, so the caller must set it beforehand.
    if (auto* index = Supports<IKLR_Index>(object)) {
        const bool ascending = index->GetSortOrder() == soAscending;
        if (index->GetActive()) imageIndex = ascending ? 106 : 104;
        else imageIndex = ascending ? 105 : 103;
    } else if (auto* table = Supports<IKLR_Table>(object)) {
        if (table->GetSystemRelation()) imageIndex = 3;
    }
}

void TIBSDatabase::GetObjectNames(TKLR_ObjectType objectType, KStringList& names) {
    // An empty text means there is no query for this kind; it becomes an error here, so that it is
    // not mistaken for a database without such objects.
    const QString sql = IBFObjectNamesSQL(objectType, ServerIsFirebird);
    if (sql.isEmpty())
        throw Exception(QStringLiteral("Unhandled object type in TIBSDatabase.GetObjectNames (%1)").arg(int(objectType)));
    // The family function gets the cursor but not the schema, so the end of the transaction goes
    // in as a callback.
    IBFCollectNames(Getq(), sql, names, [this] { CloseAndCommit(); });
}

// ---------------------------------------------------------------------------------------------
// Object factory


// ---------------------------------------------------------------------------------------------
// Options

bool TIBSDatabase::SupportsFeature(int feature) {
    // Some features follow the ODS of the database and others the server version: v71 with an ODS
    // 10 database has 3 and 4 but not 1 and 2. Numbers outside 1 to 8 throw.
    switch (feature) {
    case 1:
    case 2: return ODS >= ods11;
    case 3:
    case 4: return Version >= v71;
    case 5: return Version >= v6;
    case 6:
    case 7: return Version >= v5;
    case 8: return ODS >= ods112;
    default: throw Exception(QStringLiteral("unknown feature ID: %1").arg(feature));
    }
}

bool TIBSDatabase::SupportsGeneralFeature(TKLR_Feature feature) {
    if (feature == feManagementItems) return ODS >= ods11;
    return IBFSupportsGeneralFeature(feature, Dialect);
}

bool TIBSDatabase::SupportsObjectType(TKLR_ObjectType objectType) {
    // Repeats the bounds of the probe in SetDBVersionString and adds its result.
    if (objectType == otUser) return Version >= v75 && ODS >= ods112 && HasDatabaseUsers;
    return IBFSupportsObjectType(objectType);
}

bool TIBSDatabase::SupportsDatatype(TKLR_Datatype datatype) {
    if (datatype == dtBoolean) return ODS >= ods11;
    return IBFSupportsDatatype(datatype);
}

std::unique_ptr<KStringList> TIBSDatabase::GetDatatypeList(TKLR_DatatypeListOptions options) {
    // The same ODS bound as in SupportsDatatype; change them together, or the list and the check
    // disagree on BOOLEAN. IsKeyword takes its type names from this list too.
    if (ODS >= ods11) return IBFDatatypeList(options, Dialect, {dtBoolean});
    return IBFDatatypeList(options, Dialect, {});
}

std::unique_ptr<KStringList> TIBSDatabase::GetDefaultList(TKLR_DefaultListOptions options) {
    QStringList words;
    // Either option gives the same words, nine in dialect 3 and six in dialect 1; with neither the
    // list is empty.
    if (options.Contains(dfloDomainDefaults) || options.Contains(dfloColumnDefaults)) {
        if (Dialect == d3) words << QStringLiteral("CURRENT_TIME") << QStringLiteral("CURRENT_DATE") << QStringLiteral("CURRENT_TIMESTAMP");
        words << QStringLiteral("NOW") << QStringLiteral("TODAY") << QStringLiteral("TOMORROW") << QStringLiteral("YESTERDAY")
              << QStringLiteral("NULL") << QStringLiteral("USER");
    }
    return IBFSortedList(words);
}

QString TIBSDatabase::GetOption(const QString& name) {
    // Dialect 1 reads double quotes as string quotes, so a delimiter is given in dialect 3 alone.
    // Unknown option names get the empty answer as well.
    if (name == QLatin1String("SO_OBJ_DELIMITER") && Version >= v6 && Dialect == d3) return QStringLiteral("\"");
    return QString();
}

void TIBSDatabase::GetBuildInFunctions(KStringList& list) {
    if (Dialect == d3)
        for (const char* s : {"CURRENT_TIME", "CURRENT_DATE", "CURRENT_TIMESTAMP"}) list.Add(QString::fromLatin1(s));
    if (Version >= v7) {
        list.Add(QStringLiteral("TRUE"));
        list.Add(QStringLiteral("FALSE"));
    }
    list.Add(QStringLiteral("USER"));
    list.Add(QStringLiteral("EXTRACT"));
}

int TIBSDatabase::GetMaxIdentifierLength(TKLR_ObjectType objectType) {
    // Firebird 3 stores longer names in its catalogue but accepts 31 characters only
    if (ServerIsFirebird) return 31;
    // Firebird has been answered above, so its ODS cannot lead to 67 here. Below ODS 11 a
    // constraint name gets 27 characters and other names 31.
    if (SupportsFeature(1)) return 67;
    return objectType == otConstraint ? 27 : 31;
}

bool TIBSDatabase::IsKeyword(TKLR_KeywordType keywordType, const QString& word) {
    switch (keywordType) {
    case kwDSQL: return false;
    case kwPSQL: {
        static const QStringList kWords = {QStringLiteral("DO"),     QStringLiteral("BEGIN"),  QStringLiteral("AND"),
                                           QStringLiteral("OR"),     QStringLiteral("CAST"),   QStringLiteral("AS"),
                                           QStringLiteral("DAY"),    QStringLiteral("MONTH"),  QStringLiteral("YEAR"),
                                           QStringLiteral("HOUR"),   QStringLiteral("MINUTE"), QStringLiteral("SECOND"),
                                           QStringLiteral("WEEKDAY"), QStringLiteral("YEARDAY"), QStringLiteral("FROM")};
        // The fixed words are static, but the type names are built on each call because they
        // change with dialect and ODS. The temporary list lives until the full expression ends, so
        // dereferencing it here is valid.
        return IBFIsWordOrType(word, kWords, *GetDatatypeList({dloColumnTypes}));
    }
    }
    // Reached by values the switch does not name; without a default label the compiler can warn
    // when a keyword type is added.
    throw Exception(QStringLiteral("Unhandled keyword type in TIBSDatabase.IsKeyword"));
}

// ---------------------------------------------------------------------------------------------
// Description

QString TIBSDatabase::GetDescriptionSQL(TMetadataExtractOptions) {
    // Firebird refuses updates of its system tables; its COMMENT statement takes a literal
    if (ServerIsFirebird) return IBFCommentOnDatabaseSQL(m_description);
    // The text is left to the parameter klr_idesc, which the caller has to bind; the Firebird
    // statement above carries m_description itself.
    return QStringLiteral("update rdb$database set rdb$description = :%1").arg(QStringLiteral("klr_idesc"));
}
