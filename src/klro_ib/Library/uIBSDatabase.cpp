#include "uIBSDatabase.h"

#include <array>

#include "uKLR_Connection.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_Statement.h"
#include "uSQLKeywords.h"
#include "uIBSCharacterSet.h"
#include "uIBSCheckConstraint.h"
#include "uIBSCollation.h"
#include "uIBSDBObject.h"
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

namespace {

// The classes the factory makes: one row per kind, which each object class adds with its unit,
// for example {otTable, &Make<TIBSTable, IKLR_SchemaObject>}
template <class T, class I>
I* Make() {
    return new T;
}

struct TSchemaObjectClass {
    TKLR_ObjectType objectType;
    IKLR_SchemaObject* (*create)();
};
const std::vector<TSchemaObjectClass>& SchemaObjectClasses() {
    static const std::vector<TSchemaObjectClass> classes = {
        {otDomain, &Make<TIBSDomain, IKLR_SchemaObject>},
        {otIndex, &Make<TIBSIndex, IKLR_SchemaObject>},
        {otTrigger, &Make<TIBSTrigger, IKLR_SchemaObject>},
        {otTable, &Make<TIBSTable, IKLR_SchemaObject>},
        {otView, &Make<TIBSView, IKLR_SchemaObject>},
        {otSequence, &Make<TIBSGenerator, IKLR_SchemaObject>},
        {otStoredProcedure, &Make<TIBSProcedure, IKLR_SchemaObject>},
        {otException, &Make<TIBSException, IKLR_SchemaObject>},
        {otRole, &Make<TIBSRole, IKLR_SchemaObject>},
        {otUser, &Make<TIBSDBUser, IKLR_SchemaObject>},
        {otExternalFunction, &Make<TIBSUDF, IKLR_SchemaObject>},
    };
    return classes;
}

struct TObjectClass {
    TKLR_ObjectType objectType;
    IKLR_BaseInterface* (*create)();
};
const std::vector<TObjectClass>& ObjectClasses() {
    static const std::vector<TObjectClass> classes = {
        {otColumn, &Make<TIBSField, IKLR_BaseInterface>},
        {otRoutineParameter, &Make<TIBSProcedureParameter, IKLR_BaseInterface>},
    };
    return classes;
}

struct TConstraintClass {
    TKLR_ConstraintType constraintType;
    IKLR_Constraint* (*create)();
};
const std::vector<TConstraintClass>& ConstraintClasses() {
    static const std::vector<TConstraintClass> classes = {
        {ctCheckConstraint, &Make<TIBSCheckConstraint, IKLR_Constraint>},
        {ctUniqueConstraint, &Make<TIBSUniqueConstraint, IKLR_Constraint>},
        {ctPrimaryKeyConstraint, &Make<TIBSPrimaryKeyConstraint, IKLR_Constraint>},
        {ctForeignKeyConstraint, &Make<TIBSReferentialConstraint, IKLR_Constraint>},
    };
    return classes;
}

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

QString SqlLiteral(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString TrimRight(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
    return text.left(n);
}

}  // namespace

IKLR_Schema* IBS_CreateSchema() { return new TIBSDatabase; }

TIBSDatabase* AsIBSchema(IKLR_BaseInterface* schema) {
    return schema ? dynamic_cast<TIBSDatabase*>(schema->GetImplementor()) : nullptr;
}

TDialect IBSDialectOf(IKLR_BaseInterface* schema) {
    const TIBSDatabase* ib = AsIBSchema(schema);
    return ib ? ib->Dialect : d3;
}

int ConvertProtocolToIBX(int protocol) {
    switch (protocol) {
    case 1: return 2;
    case 2: return 0;
    case 3: return 1;
    default: return 3;
    }
}

// ---------------------------------------------------------------------------------------------
// Life and connection

TIBSDatabase::TIBSDatabase() = default;

TIBSDatabase::~TIBSDatabase() {
    FreeServerUserCopies();
    TKLR_InterfaceList* cs = std::exchange(m_characterSets, nullptr);
    DestroyListAndItems(cs);
}

void TIBSDatabase::FreeServerUserCopies() {
    for (TObject* o : std::exchange(m_serverUserCopies, {})) FreeObject(o);
}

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
    if (m_characterSets) return m_characterSets;
    auto* list = new TIBSCharacterSetList(this, otUnknown);
    try {
        // Inside: a schema without a connection raises here, and the list must not stay behind
        TKLR_Cursor* q = Getq();
        q->GetSQL().SetText(QStringLiteral("select rdb$character_set_name, rdb$character_set_id, rdb$default_collate_name "
                                           "from rdb$character_sets order by rdb$character_set_name"));
        q->Open();
        while (!q->GetEof()) {
            auto* cs = new TIBSCharacterSet;
            cs->Schema = this;
            cs->Loading();
            cs->SetName(IBSTrimmedField(q, 0));
            cs->SetDefaultCollation(IBSTrimmedField(q, 2));
            cs->SetID(q->GetFieldAsInteger(1));
            cs->Loaded();
            list->Add(cs);
            q->Next();
        }
        CloseAndCommit();
    } catch (...) {
        try {
            CloseAndRollback();
        } catch (...) {
        }
        TKLR_InterfaceList* l = list;
        DestroyListAndItems(l);
        throw;
    }
    m_characterSets = list;
    return list;
}

void TIBSDatabase::DoGetCollations() {
    TKLR_InterfaceList* collations = List(lkCollations);
    TKLR_Cursor* q = Getq();
    try {
        q->GetSQL().SetText(QStringLiteral("select rdb$character_set_id, rdb$collation_id, rdb$collation_name "
                                           "from rdb$collations order by rdb$collation_name"));
        q->Open();
        while (!q->GetEof()) {
            auto* c = new TIBSCollation;
            c->Schema = this;
            c->Loading();
            c->SetName(IBSTrimmedField(q, 2));
            c->SetCharacterSetID(q->GetFieldAsInteger(0));
            c->SetCollationID(q->GetFieldAsInteger(1));
            c->Loaded();
            collations->Add(c);
            q->Next();
        }
        CloseAndCommit();
    } catch (...) {
        try {
            CloseAndRollback();
        } catch (...) {
        }
        throw;
    }
}

IKLR_IBCollation* TIBSDatabase::Collation(int characterSetID, int collationID) {
    TIBSCharacterSetList* sets = CharacterSetList();
    IKLR_Characterset* cs = sets->CharacterSetByID(characterSetID);
    if (!cs) return nullptr;
    std::unique_ptr<TKLR_InterfaceList> collations(sets->CollationsByCharacterSet(cs));
    for (int i = 0; i < collations->Count(); ++i) {
        auto* c = Supports<IKLR_IBCollation>(collations->Get(i));
        if (c && c->GetCollationID() == collationID) return c;
    }
    return nullptr;
}

QString TIBSDatabase::GetName() {
    TKLR_Connection* c = GetConnection();
    if (!c) return QString();
    const QString file = c->GetDatabaseName();
    const qsizetype cut = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    return file.mid(cut + 1);
}

void TIBSDatabase::SetConnection(TKLR_Connection* value) {
    TKLR_Schema::SetConnection(value);
    if (value) SetDBVersionString(value->GetServerVersion());
}

void TIBSDatabase::AfterSetConnection() {
    TKLR_Schema::AfterSetConnection();
    TKLR_Cursor* q = Getq();
    try {
        q->GetSQL().SetText(QStringLiteral("select rdb$character_set_name, rdb$description from rdb$database"));
        q->Open();
        if (!q->GetEof()) {
            SetDefaultCharacterset(TrimRight(q->GetFieldAsString(0)).trimmed());
            m_description = q->FieldIsNull(1) ? QString() : q->GetFieldAsString(1);
        }
        CloseAndCommit();
    } catch (...) {
        try {
            CloseAndRollback();
        } catch (...) {
        }
        throw;
    }
}

void TIBSDatabase::SetDBVersionString(const QString& value) {
    TKLR_Schema::SetDBVersionString(value);
    TKLR_Connection* c = GetConnection();
    if (!c) return;
    const QString serverVersion = c->GetServerVersion();
    const TIBVersionInfo info = GetDatabaseVersion(serverVersion, QString::number(c->GetSQLDialect()), this);
    Version = info.Version;
    Dialect = info.Dialect;
    ODS = info.ODS;
    ServerIsFirebird = serverVersion.contains(QLatin1String("firebird"), Qt::CaseInsensitive);
    if (Version >= v75 && ODS >= ods112) {
        // Servers without a user table of the database refuse the probe: nothing to report
        try {
            TKLR_Cursor* q = Getq();
            q->GetSQL().SetText(QStringLiteral("select count(*) from rdb$users "));
            q->Open();
            HasDatabaseUsers = !q->GetEof() && q->GetFieldAsInteger(0) > 0;
            CloseAndCommit();
        } catch (...) {
            try {
                CloseAndRollback();
            } catch (...) {
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Names, images, object names

QString TIBSDatabase::GetObjectDelimitedName(const QString& name, bool force) {
    if (Dialect == d1) return name;
    // A double quote inside a delimited identifier is written twice
    if (name.contains(QLatin1Char('"'))) return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    const bool mixedCase = name.toUpper() != name && name.toLower() != name;
    const bool lowerCase = name.toLower() == name && name.toUpper() != name;
    const bool plain = !force && !HasExtraOrdinaryCharacters(name) && !mixedCase && !lowerCase &&
                       !IsReservedKeyword(stInterBase, name) && StartsWithAlpha(name);
    return plain ? name : QLatin1Char('"') + name + QLatin1Char('"');
}

QString TIBSDatabase::ObjectTypeToString(TKLR_ObjectType objectType, bool plural) {
    if (unsigned(objectType) >= kObjectTypeNames.size()) return QString();
    const TKLR_ObjectTypeName& n = kObjectTypeNames[objectType];
    return QString::fromLatin1(plural ? n.Plural : n.Singular);
}

void TIBSDatabase::GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) {
    if (auto* index = Supports<IKLR_Index>(object)) {
        const bool ascending = index->GetSortOrder() == soAscending;
        if (index->GetActive()) imageIndex = ascending ? 106 : 104;
        else imageIndex = ascending ? 105 : 103;
    } else if (auto* table = Supports<IKLR_Table>(object)) {
        if (table->GetSystemRelation()) imageIndex = 3;
    }
}

void TIBSDatabase::GetObjectNames(TKLR_ObjectType objectType, KStringList& names) {
    QString sql;
    switch (objectType) {
    case otTable:
        sql = QStringLiteral("select rdb$relation_name from rdb$relations where rdb$view_blr is null and "
                             "(rdb$system_flag is null or rdb$system_flag = 0)");
        break;
    case otView:
        sql = QStringLiteral("select rdb$relation_name from rdb$relations where rdb$view_blr is not null and "
                             "(rdb$system_flag is null or rdb$system_flag = 0)");
        break;
    case otIndex:
        // Firebird keeps 0 in the system flag of every user index; InterBase's catalogue may
        // hold user objects with flag 0 that are not to be listed
        sql = QStringLiteral("select i.rdb$index_name from rdb$indices i left outer join rdb$relation_constraints rc on "
                             "i.rdb$index_name = rc.rdb$index_name where %1 and rc.rdb$constraint_type is null")
                  .arg(ServerIsFirebird ? QStringLiteral("coalesce(i.rdb$system_flag, 0) = 0")
                                        : QStringLiteral("i.rdb$system_flag is null"));
        break;
    case otDomain:
        sql = QStringLiteral("select f.rdb$field_name from rdb$fields f where rdb$system_flag <> 1 and "
                             "f.rdb$field_name not like 'RDB$%'");
        break;
    case otTrigger:
        sql = QStringLiteral("select rdb$trigger_name from rdb$triggers where (rdb$system_flag = 0 or rdb$system_flag is null) "
                             "and rdb$trigger_name not in (select cc.rdb$trigger_name from rdb$check_constraints cc, "
                             "rdb$relation_constraints rc where rc.rdb$constraint_type <> 'NOT NULL' and "
                             "rc.rdb$constraint_name = cc.rdb$constraint_name) and rdb$trigger_name not like 'CHECK%'");
        break;
    case otStoredProcedure:
        sql = QStringLiteral("select rdb$procedure_name from rdb$procedures where rdb$system_flag is null or rdb$system_flag = 0");
        break;
    case otSequence:
        sql = QStringLiteral("select rdb$generator_name from rdb$generators where rdb$system_flag is null or rdb$system_flag = 0");
        break;
    case otConstraint:
        sql = QStringLiteral("select rdb$constraint_name from RDB$RELATION_CONSTRAINTS where rdb$constraint_type <> 'NOT NULL'");
        break;
    case otException: sql = QStringLiteral("select rdb$exception_name from rdb$exceptions"); break;
    case otExternalFunction: sql = QStringLiteral("select rdb$function_name from rdb$functions"); break;
    default:
        throw Exception(QStringLiteral("Unhandled object type in TIBSDatabase.GetObjectNames (%1)").arg(int(objectType)));
    }
    TKLR_Cursor* q = Getq();
    try {
        q->GetSQL().SetText(sql);
        q->Open();
        while (!q->GetEof()) {
            names.Add(TrimRight(q->GetFieldAsString(0)));
            q->Next();
        }
    } catch (...) {
        try {
            CloseAndCommit();
        } catch (...) {
        }
        throw;
    }
    CloseAndCommit();
}

// ---------------------------------------------------------------------------------------------
// Object factory

IKLR_SchemaObject* TIBSDatabase::CreateSchemaObject(TKLR_ObjectType objectType) {
    for (const TSchemaObjectClass& c : SchemaObjectClasses())
        if (c.objectType == objectType) {
            IKLR_SchemaObject* o = c.create();
            o->New();
            o->SetSchema(this);
            return o;
        }
    throw Exception(QStringLiteral("Object type not supported for this TIBSDatabase.SchemaObjectFactory.CreateSchemaObject"));
}

IKLR_BaseInterface* TIBSDatabase::CreateObject(TKLR_ObjectType objectType) {
    for (const TObjectClass& c : ObjectClasses())
        if (c.objectType == objectType) {
            IKLR_BaseInterface* o = c.create();
            o->New();
            return o;
        }
    throw Exception(QStringLiteral("Object type not supported for this SchemaObjectFactory.CreateObject"));
}

IKLR_Constraint* TIBSDatabase::CreateConstraintObject(TKLR_ConstraintType constraintType) {
    for (const TConstraintClass& c : ConstraintClasses())
        if (c.constraintType == constraintType) {
            IKLR_Constraint* o = c.create();
            o->New();
            o->SetSchema(this);
            return o;
        }
    throw Exception(QStringLiteral("Constraint type not support for this SchemaObjectFactory.CreateConstraintObject"));
}

// ---------------------------------------------------------------------------------------------
// Options

bool TIBSDatabase::SupportsFeature(int feature) {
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
    switch (feature) {
    case feMixedCaseIdentifiers: return Dialect == d3;
    case feObjectDescriptions:
    case feSystemTables:
    case feTriggersOnViews:
    case feSQLGrants: return true;
    case feManagementItems: return ODS >= ods11;
    default: return false;
    }
}

bool TIBSDatabase::SupportsObjectType(TKLR_ObjectType objectType) {
    static constexpr TKLR_ObjectTypes kSupported{otTable,      otView,      otRelation,        otIndex,        otDomain,
                                                 otTrigger,    otStoredProcedure, otRole,      otSequence,     otConstraint,
                                                 otException,  otComputedField,   otExternalFunction, otBLOBFilter, otDataFile};
    if (objectType == otUser) return Version >= v75 && ODS >= ods112 && HasDatabaseUsers;
    return kSupported.Contains(objectType);
}

bool TIBSDatabase::SupportsConstraintType(TKLR_ConstraintType constraintType) {
    return constraintType == ctCheckConstraint || constraintType == ctUniqueConstraint ||
           constraintType == ctPrimaryKeyConstraint || constraintType == ctForeignKeyConstraint;
}

bool TIBSDatabase::SupportsDatatype(TKLR_Datatype datatype) {
    static constexpr TKLR_Datatypes kSupported{dtDecimal, dtNumeric, dtInt16, dtInt32,  dtFloat32,  dtDouble, dtDate,
                                               dtTime,    dtDateTime, dtChar, dtVarChar, dtCString, dtBLOB};
    if (datatype == dtBoolean) return ODS >= ods11;
    return kSupported.Contains(datatype);
}

bool TIBSDatabase::SupportsObjectAsGrantable(TKLR_ObjectType objectType) {
    return objectType == otTable || objectType == otView || objectType == otStoredProcedure;
}

bool TIBSDatabase::CanSearchObjectType(TKLR_ObjectType objectType) {
    static constexpr TKLR_ObjectTypes kSearchable{otTable, otView, otDomain, otTrigger, otStoredProcedure, otConstraint, otException};
    return kSearchable.Contains(objectType);
}

QString TIBSDatabase::DatatypeSQL(TKLR_Datatype datatype) {
    return datatype == dtDateTime ? QStringLiteral("TIMESTAMP") : QString();
}

QString TIBSDatabase::DatatypeString(TKLR_Datatype datatype) {
    return datatype == dtDateTime ? QStringLiteral("TimeStamp") : QString();
}

TKLR_Datatype TIBSDatabase::StringToDatatype(const QString& text) {
    return text.compare(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive) == 0 ? dtDateTime : dtUnknown;
}

namespace {
// Appends unless present, then keeps the list sorted
void AddSorted(KStringList& list, const QString& text) {
    if (!list.Lines().contains(text)) list.Add(text);
}
}  // namespace

std::unique_ptr<KStringList> TIBSDatabase::GetDatatypeList(TKLR_DatatypeListOptions options) {
    auto list = std::make_unique<KStringList>();
    const bool anyTypes = options.Contains(dloDomainTypes) || options.Contains(dloColumnTypes) ||
                          options.Contains(dloExternalFunctionParamTypes) || options.Contains(dloRoutineParamTypes);
    if (anyTypes) {
        auto add = [&](TKLR_Datatype t) { AddSorted(*list, QString::fromLatin1(DATATYPE_STRINGS[t].Display)); };
        if (Dialect == d3) {
            add(dtTimeStamp);
            add(dtTime);
        }
        for (TKLR_Datatype t : {dtInt16, dtDouble, dtInt32, dtFloat32, dtNumeric, dtDecimal, dtDate, dtChar, dtVarChar, dtBLOB})
            add(t);
        if (ODS >= ods11) add(dtBoolean);
        if (options.Contains(dloExternalFunctionParamTypes)) add(dtCString);
    }
    list->Lines().sort(Qt::CaseInsensitive);
    return list;
}

std::unique_ptr<KStringList> TIBSDatabase::GetDefaultList(TKLR_DefaultListOptions options) {
    auto list = std::make_unique<KStringList>();
    if (options.Contains(dfloDomainDefaults) || options.Contains(dfloColumnDefaults)) {
        if (Dialect == d3)
            for (const char* s : {"CURRENT_TIME", "CURRENT_DATE", "CURRENT_TIMESTAMP"}) AddSorted(*list, QString::fromLatin1(s));
        for (const char* s : {"NOW", "TODAY", "TOMORROW", "YESTERDAY", "NULL", "USER"}) AddSorted(*list, QString::fromLatin1(s));
    }
    list->Lines().sort(Qt::CaseInsensitive);
    return list;
}

TPrivileges TIBSDatabase::GetSupportedPrivileges() { return {prSelect, prInsert, prUpdate, prDelete, prReference, prExecute}; }

QString TIBSDatabase::GetOption(const QString& name) {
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
    if (SupportsFeature(1)) return 67;
    return objectType == otConstraint ? 27 : 31;
}

bool TIBSDatabase::IsKeyword(TKLR_KeywordType keywordType, const QString& word) {
    const QString upper = word.toUpper();
    switch (keywordType) {
    case kwDSQL: return false;
    case kwPSQL: {
        static const QStringList kWords = {QStringLiteral("DO"),     QStringLiteral("BEGIN"),  QStringLiteral("AND"),
                                           QStringLiteral("OR"),     QStringLiteral("CAST"),   QStringLiteral("AS"),
                                           QStringLiteral("DAY"),    QStringLiteral("MONTH"),  QStringLiteral("YEAR"),
                                           QStringLiteral("HOUR"),   QStringLiteral("MINUTE"), QStringLiteral("SECOND"),
                                           QStringLiteral("WEEKDAY"), QStringLiteral("YEARDAY"), QStringLiteral("FROM")};
        if (kWords.contains(upper)) return true;
        const std::unique_ptr<KStringList> types = GetDatatypeList({dloColumnTypes});
        for (const QString& t : types->Lines())
            if (t.toUpper() == upper) return true;
        return false;
    }
    }
    throw Exception(QStringLiteral("Unhandled keyword type in TIBSDatabase.IsKeyword"));
}

// ---------------------------------------------------------------------------------------------
// Description

QString TIBSDatabase::GetDescriptionSQL(TMetadataExtractOptions) {
    // Firebird refuses updates of its system tables; its COMMENT statement takes a literal
    if (ServerIsFirebird) return QStringLiteral("COMMENT ON DATABASE IS ") + SqlLiteral(m_description);
    return QStringLiteral("update rdb$database set rdb$description = :%1").arg(QStringLiteral("klr_idesc"));
}
