/*
 * Connects a schema to its server, learns what that server can do, and supplies the object factory
 * and the character set lists. AfterSetConnection derives the version facts from the version text
 * and then queries the server's variables and engines; the later catalogue reads depend on those
 * facts. The statements here go through ForEachRow, which uses the one metadata cursor inside a
 * TCatalogueRead, so a row callback must not start another catalogue read. TCatalogueRead counts
 * nested reads and lets the outermost one end the transaction. Objects taken out of the lists stay
 * with the schema until it is destroyed.
 */
#include "uMySQLStoredFunction.h"
#include "uMySQLStoredProcedure.h"
#include "uMySQLTrigger.h"
#include "uMySQLUDF.h"
#include "uMySQLSchema.h"

#include "uMySQLCheckConstraint.h"
#include "uMySQLColumn.h"
#include "uMySQLFKConstraint.h"
#include "uMySQLIndex.h"
#include "uMySQLPKConstraint.h"
#include "uMySQLTable.h"
#include "uMySQLUniqueConstraint.h"
#include "uMySQLView.h"

#include <exception>

#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"

using namespace klrmy;

// ---------------------------------------------------------------------------------------------
// Versions

TMyVersionInfo GetMyVersionInfo(const QString& versionText) {
    // Example: "5.5.5-10.2.7-MariaDB" becomes "10.2.7-MariaDB", matches no prefix, and its 10 and
    // 2 give v51x with the flag set. "3.23" reaches the last line and is vUnknown.
    QString text = versionText.trimmed();
    // MariaDB 10 and later announce themselves as "5.5.5-" followed by their own version
    if (text.startsWith(QLatin1String("5.5.5-"))) text = text.mid(6);
    // The closing dot of each prefix keeps a two-digit minor number from matching a one-digit one.
    static const std::pair<const char*, TMyVersion> kPrefixes[] = {{"4.0.", v40x}, {"4.1.", v41x}, {"5.0.", v50x}, {"5.1.", v51x}};
    for (const auto& [prefix, version] : kPrefixes)
        if (text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) return {version, false};
    // major.minor at the start
    const QStringList parts = text.section(QLatin1Char('-'), 0, 0).split(QLatin1Char('.'));
    // A missing or non-numeric part makes toInt fail, so a text with only a major number ends as
    // vUnknown.
    bool majorOk = false, minorOk = false;
    const int major = parts.value(0).toInt(&majorOk);
    const int minor = parts.value(1).toInt(&minorOk);
    if (majorOk && minorOk && (major > 5 || (major == 5 && minor > 1))) return {v51x, true};
    return {vUnknown, false};
}

TMyVersion GetVersionFromVersionString(const QString& versionText) { return GetMyVersionInfo(versionText).Version; }

TMyCatalogueInfo GetMyCatalogueInfo(const QString& versionText) {
    QString text = versionText.trimmed();
    if (!text.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive)) return {};
    // With the prefix left on, the number below would be 50505 and all three flags would be false.
    if (text.startsWith(QLatin1String("5.5.5-"))) text = text.mid(6);
    const QStringList parts = text.section(QLatin1Char('-'), 0, 0).split(QLatin1Char('.'));
    // One number per version makes the comparison simple: 10.2.7 is 100207, 10.5.10 is 100510 and
    // 10.2.22 is 100222. Missing parts count as 0.
    const int version = parts.value(0).toInt() * 10000 + parts.value(1).toInt() * 100 + parts.value(2).toInt();
    // The values follow the field order of TMyCatalogueInfo: SQLDefaults, CheckLevels,
    // CheckConstraints.
    return {version >= 100207, version >= 100510, version >= 100222};
}

// ---------------------------------------------------------------------------------------------
// Parameter texts

void TParamStringList::SetParamsString(const QString& text) {
    // "a int, b decimal(10,2)" gives "a int" and " b decimal(10,2)": the second comma lies in
    // parentheses and is kept as text. An empty piece between two commas is added as an item; only
    // a blank end is dropped.
    Clear();
    if (text.trimmed().isEmpty()) return;
    QString item;
    bool inParentheses = false;
    for (QChar c : text) {
        if (inParentheses) {
            item += c;
            if (c == QLatin1Char(')')) inParentheses = false;
        } else if (c == QLatin1Char(',')) {
            Add(item);
            item.clear();
        } else {
            item += c;
            if (c == QLatin1Char('(')) inParentheses = true;
        }
    }
    if (!item.trimmed().isEmpty()) Add(item);
}

// ---------------------------------------------------------------------------------------------
// Life, connection, factory

IKLR_Schema* MY_CreateSchema() { return new TMySQLSchema; }

TMySQLSchema::TMySQLSchema() = default;

TMySQLSchema::~TMySQLSchema() {
    // The base's lists go before the obsolete objects, which they may still name
    try {
        TMySQLSchema::Clear();
    } catch (...) {
    }
    // Finds nothing when BeforeDestruction has already run, since the exchange there left the list
    // empty; no object is freed twice.
    for (TObject* o : std::exchange(m_obsoleteObjects, {})) FreeObject(o);
}

void TMySQLSchema::BeforeDestruction() {
    TKLR_Schema::BeforeDestruction();
    // The member is emptied before the first object is freed, so code reached from the freeing
    // sees an empty list.
    for (TObject* o : std::exchange(m_obsoleteObjects, {})) FreeObject(o);
    // Kept past a Clear: windows may still hold the grantees they answered
    m_serverUserCopies.clear();
}

// Hands the object over to the schema. There is no check for duplicates, so an object may be
// passed only once, or it would be freed twice; null is ignored.
void TMySQLSchema::KeepObsoleteObject(TObject* object) {
    if (object) m_obsoleteObjects.push_back(object);
}

void TMySQLSchema::Clear() {
    // The primary keys carry the schema as object listener
    if (TKLR_InterfaceList* keys = List(lkPrimaryKeyConstraints))
        for (int i = 0; i < keys->Count(); ++i)
            if (IKLR_BaseInterface* key = keys->Get(i)) key->UnregisterObjectListener(this);
    // The table is built from the collation list that the base is about to clear, and would go on
    // answering from the old one.
    m_collationCharacterSets.clear();
    TKLR_Schema::Clear();
}

// The makers return bare objects; CreateSchemaObject adds the New and SetSchema calls, so callers
// should go through it. To support another kind, add a row here.
const std::vector<std::pair<TKLR_ObjectType, TMySQLSchema::TSchemaObjectMaker>>& TMySQLSchema::SchemaObjectClasses() {
    static const std::vector<std::pair<TKLR_ObjectType, TSchemaObjectMaker>> classes = {
        {otTable, [] { return static_cast<IKLR_SchemaObject*>(new TMySQLTable()); }},
        {otView, [] { return static_cast<IKLR_SchemaObject*>(new TMySQLView()); }},
        {otIndex, [] { return static_cast<IKLR_SchemaObject*>(new TMySQLIndex()); }},
        {otTrigger, [] { return static_cast<IKLR_SchemaObject*>(new TMySQLTrigger()); }},
        {otStoredProcedure, [] { return static_cast<IKLR_SchemaObject*>(static_cast<IKLR_StoredProcedure*>(new TMySQLStoredProcedure())); }},
        {otStoredFunction, [] { return static_cast<IKLR_SchemaObject*>(static_cast<IKLR_StoredFunction*>(new TMySQLStoredFunction())); }},
        {otExternalFunction, [] { return static_cast<IKLR_SchemaObject*>(static_cast<IKLR_ExternalFunction*>(new TMySQLUDF())); }},
    };
    return classes;
}

const std::vector<std::pair<TKLR_ObjectType, TMySQLSchema::TObjectMaker>>& TMySQLSchema::ObjectClasses() {
    static const std::vector<std::pair<TKLR_ObjectType, TObjectMaker>> classes = {
        {otColumn, [] { return static_cast<IKLR_BaseInterface*>(static_cast<IKLR_Column*>(new TMySQLColumn())); }},
    };
    return classes;
}

const std::vector<std::pair<TKLR_ConstraintType, TMySQLSchema::TConstraintMaker>>& TMySQLSchema::ConstraintClasses() {
    static const std::vector<std::pair<TKLR_ConstraintType, TConstraintMaker>> classes = {
        {ctPrimaryKeyConstraint, [] { return static_cast<IKLR_Constraint*>(new TMySQLPrimaryKeyConstraint()); }},
        {ctForeignKeyConstraint, [] { return static_cast<IKLR_Constraint*>(new TMySQLForeignKeyConstraint()); }},
        {ctCheckConstraint, [] { return static_cast<IKLR_Constraint*>(new TMySQLCheckConstraint()); }},
        {ctUniqueConstraint, [] { return static_cast<IKLR_Constraint*>(new TMySQLUniqueConstraint()); }},
    };
    return classes;
}

namespace {
// Scans for the first row with the key and returns a pointer into the table, or null. The pointer
// is good only as long as the table lives, which the static tables above ensure.
template <class Table, class Key>
auto FindMaker(const Table& table, Key key) -> decltype(&table.front().second) {
    for (const auto& row : table)
        if (row.first == key) return &row.second;
    return nullptr;
}
}  // namespace

IKLR_SchemaObject* TMySQLSchema::CreateSchemaObject(TKLR_ObjectType objectType) {
    // The maker is looked up before anything is allocated, so an unsupported kind raises without
    // leaving an object behind. Columns are made by CreateObject, and otColumn raises here.
    const auto* make = FindMaker(SchemaObjectClasses(), objectType);
    if (!make) throw Exception(ClassName() + QStringLiteral(".CreateSchemaObject not implemented for this object type."));
    IKLR_SchemaObject* object = (*make)();
    object->New();
    object->SetSchema(this);
    return object;
}

IKLR_BaseInterface* TMySQLSchema::CreateObject(TKLR_ObjectType objectType) {
    const auto* make = FindMaker(ObjectClasses(), objectType);
    if (!make) throw Exception(ClassName() + QStringLiteral(".CreateObject not implemented for this object type."));
    // Unlike CreateSchemaObject, no schema is set on the result; linking it to its owner is left
    // to the caller.
    IKLR_BaseInterface* object = (*make)();
    object->New();
    return object;
}

IKLR_Constraint* TMySQLSchema::CreateConstraintObject(TKLR_ConstraintType constraintType) {
    const auto* make = FindMaker(ConstraintClasses(), constraintType);
    if (!make) throw Exception(QStringLiteral("Not supported for MySQL datasources."));
    IKLR_Constraint* object = (*make)();
    object->New();
    // A constraint that does not offer IKLR_SchemaObject is returned without a schema.
    if (auto* schemaObject = Supports<IKLR_SchemaObject>(object)) schemaObject->SetSchema(this);
    return object;
}

// Remembers how many exceptions are in flight, so that a read begun during another exception's
// unwinding is not taken for a failed one.
TMySQLSchema::TCatalogueRead::TCatalogueRead(TMySQLSchema& schema) : m_schema(schema), m_exceptions(std::uncaught_exceptions()) {
    // An inner read leaves m_ends false and so ends nothing. In AfterSetConnection the count goes
    // from 0 to 1 for the whole method, and each ForEachRow takes it to 2 and back.
    if (m_schema.m_catalogueReads++ > 0) return;
    // Without a connection the transaction is not asked at all; the destructor tests the
    // connection again before it ends anything.
    m_ends = !m_schema.GetConnection() || !m_schema.Gettrans()->GetInTransaction();
}

TMySQLSchema::TCatalogueRead::~TCatalogueRead() {
    // The decrement stands first in the condition so that it runs on every path; otherwise a later
    // read would believe itself nested and leave its transaction open.
    if (--m_schema.m_catalogueReads > 0 || !m_ends || !m_schema.GetConnection()) return;
    try {
        if (std::uncaught_exceptions() > m_exceptions) m_schema.CloseAndRollback();
        else m_schema.CloseAndCommit();
    } catch (const std::exception&) {
        // Read-only: nothing of it is lost; a link that failed says so at its next use
    }
}

void TMySQLSchema::ForEachRow(const QString& sql, const std::function<void(TKLR_Cursor*)>& row) {
    // Declared before the cursor is used, so its destructor runs after the Close calls below and
    // the transaction ends with the cursor already closed.
    const TCatalogueRead read(*this);
    TKLR_Cursor* q = Getq();
    q->GetSQL().Clear();
    q->GetSQL().Add(sql);
    q->Open();
    try {
        while (!q->GetEof()) {
            // The callback only reads the current row. Moving on is this loop's task, and another
            // statement on the shared cursor would replace the rows being walked.
            row(q);
            q->Next();
        }
    } catch (...) {
        q->Close();
        // The exception must travel on: its unwinding is what tells the TCatalogueRead to roll
        // back instead of committing.
        throw;
    }
    q->Close();
}

void TMySQLSchema::AfterSetConnection() {
    TKLR_Schema::AfterSetConnection();
    TKLR_Connection* c = GetConnection();
    // The facts are put back to their defaults before the connection is tested, so a schema that
    // loses its connection does not keep the last server's version or catalogue flags.
    Version = vUnknown;
    NewerThan51 = false;
    LowerCaseTableNames = false;
    CatalogueDefaults = false;
    CheckLevels = false;
    CheckConstraints = false;
    m_characterSet.clear();
    m_collationCharacterSets.clear();
    // The starting set for older servers: ReadTableTypes only adds to it there, and none of these
    // three is among the variables it looks up.
    AvailableTableTypes = TMyTableTypes{ttMyISAM, ttMerge, ttHeap};
    if (!c) return;
    SetName(c->GetDatabaseName());
    Gettrans()->SetSeparateTransaction(true);
    // Spans the rest of the method, so the variable and engine queries share one transaction
    // instead of ending one each.
    const TCatalogueRead read(*this);
    QString versionText = c->GetConnectionInfo().Values(QStringLiteral("SERVER_VERSION"));
    if (versionText.isEmpty()) versionText = c->GetServerVersion();
    SetDBVersionString(versionText);
    const TMyVersionInfo info = GetMyVersionInfo(versionText);
    Version = info.Version;
    NewerThan51 = info.NewerThan51;
    const TMyCatalogueInfo catalogue = GetMyCatalogueInfo(versionText);
    CatalogueDefaults = catalogue.SQLDefaults;
    CheckLevels = catalogue.CheckLevels;
    CheckConstraints = catalogue.CheckConstraints;
    // The version facts above need only the version text; the statements from here on need an open
    // connection.
    if (!c->GetConnected()) return;

    if (SupportsFeature(1)) {
        bool first = true;
        ForEachRow(QStringLiteral("SHOW VARIABLES LIKE 'character_set_database'"), [&](TKLR_Cursor* q) {
            // The exchange answers true once, so only the first row counts. In a LIKE pattern "_"
            // matches any character, so further rows are possible.
            if (std::exchange(first, false)) m_characterSet = q->GetFieldAsStringByName(QStringLiteral("Value"));
        });
        SetDefaultCharacterset(m_characterSet);
    }
    bool first = true;
    ForEachRow(QStringLiteral("SHOW VARIABLES LIKE 'Lower_case_table_names'"), [&](TKLR_Cursor* q) {
        if (!std::exchange(first, false)) return;
        // 4.0 servers answer ON or OFF, later ones the number 0, 1 or 2; only 1 stores lower case
        const QString value = q->GetFieldAsStringByName(QStringLiteral("Value"));
        LowerCaseTableNames = value == QLatin1String("ON") || value == QLatin1String("1");
    });
    // The variable came with 5.6: older servers give a NOT NULL TIMESTAMP its implicit default
    ExplicitDefaultsForTimestamp = false;
    if (NewerThan51) {
        // The flag was used up by the query before; left false, it would make the callback skip
        // its row and the setting would stay off.
        first = true;
        ForEachRow(QStringLiteral("SHOW VARIABLES LIKE 'explicit_defaults_for_timestamp'"), [&](TKLR_Cursor* q) {
            if (!std::exchange(first, false)) return;
            const QString value = q->GetFieldAsStringByName(QStringLiteral("Value"));
            ExplicitDefaultsForTimestamp = value.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
        });
    }
    // Runs after the version is known, because NewerThan51 decides which statement it sends.
    ReadTableTypes();
}

// Newer servers replace the set with the engines they report, older ones extend the set
// AfterSetConnection prepared.
void TMySQLSchema::ReadTableTypes() {
    if (NewerThan51) {
        // These servers have no have_... variables for their engines
        AvailableTableTypes = TMyTableTypes();
        ForEachRow(QStringLiteral("SHOW ENGINES"), [&](TKLR_Cursor* q) {
            const TMyTableType type = MyAvailableEngine(q->GetFieldAsStringByName(QStringLiteral("Engine")),
                                                        q->GetFieldAsStringByName(QStringLiteral("Support")));
            // An engine that MyAvailableEngine answers with ttUnknown is passed over.
            if (type != ttUnknown) AvailableTableTypes.Include(type);
        });
        return;
    }
    ForEachRow(QStringLiteral("SHOW VARIABLES LIKE 'have_%' "), [&](TKLR_Cursor* q) {
        // Column 0 is the variable's name and column 1 its value; a value such as NO or DISABLED
        // adds nothing.
        if (q->GetFieldAsString(1).compare(QLatin1String("yes"), Qt::CaseInsensitive) != 0) return;
        static const std::pair<const char*, TMyTableType> kVariables[] = {
            {"have_innodb", ttInnoDB}, {"have_bdb", ttBerkeleyDB}, {"have_isam", ttISAM}, {"have_archive", ttArchive}, {"have_csv", ttCSV}};
        const QString name = q->GetFieldAsString(0);
        for (const auto& [variable, type] : kVariables)
            if (name.compare(QLatin1String(variable), Qt::CaseInsensitive) == 0) AvailableTableTypes.Include(type);
    });
}

// ---------------------------------------------------------------------------------------------
// Character sets and collations

void TMySQLSchema::DoGetCharactersets() {
    // Where the feature is missing no statement is sent and the list stays as it is.
    if (!SupportsFeature(1)) return;
    const TCatalogueRead read(*this);
    TKLR_InterfaceList* list = List(lkCharactersets);
    ForEachRow(QStringLiteral("SHOW CHARACTER SET"), [&](TKLR_Cursor* q) {
        auto* cs = new TMySQLCharacterSet;
        cs->SetSchema(this);
        // The values are set between Loading and Loaded, and the object enters the list only when
        // it is complete.
        cs->Loading();
        cs->SetName(q->GetFieldAsStringByName(QStringLiteral("Charset")));
        cs->SetDefaultCollation(q->GetFieldAsStringByName(QStringLiteral("Default collation")));
        // Where the result has no Description column, the name, already set above, serves as the
        // description.
        cs->SetDescription(q->FieldExists(QStringLiteral("Description")) ? q->GetFieldAsStringByName(QStringLiteral("Description"))
                                                                         : cs->GetName());
        cs->Loaded();
        list->Add(cs);
    });
}

void TMySQLSchema::DoGetCollations() {
    // The character sets are fetched before the collation query opens; fetched from within its
    // callback, they would take over the cursor it is reading.
    GetCharactersets();
    if (!SupportsFeature(1)) return;
    const TCatalogueRead read(*this);
    TKLR_InterfaceList* list = List(lkCollations);
    ForEachRow(QStringLiteral("SHOW COLLATION"), [&](TKLR_Cursor* q) {
        auto* collation = new TMySQLCollation;
        collation->SetSchema(this);
        collation->Loading();
        collation->SetName(q->GetFieldAsStringByName(QStringLiteral("Collation")));
        collation->SetID(q->GetFieldAsInt64ByName(QStringLiteral("Id")));
        collation->SetCharacterSet(q->GetFieldAsStringByName(QStringLiteral("Charset")));
        collation->Loaded();
        list->Add(collation);
    });
}

// The table is filled on the first call and again after Clear or a new connection has emptied it.
// If a name is listed twice, the first entry wins. Names are matched with their case.
QString TMySQLSchema::CollationCharacterSet(const QString& collation) {
    if (m_collationCharacterSets.isEmpty()) {
        TKLR_InterfaceList* all = GetCollations();
        for (int i = 0; all && i < all->Count(); ++i)
            if (auto* c = dynamic_cast<IKLR_MyCollation*>(all->Get(i)))
                if (!m_collationCharacterSets.contains(all->Get(i)->GetName())) m_collationCharacterSets.insert(all->Get(i)->GetName(), c->GetCharacterSet());
    }
    return m_collationCharacterSets.value(collation);
}

TKLR_InterfaceList* TMySQLSchema::CollationsByCharacterSet(const QString& characterSet) {
    // A new list is made for each call and not kept by the schema, so it is the caller's to
    // release. It holds the same collation objects as the full list, not copies, and is empty
    // rather than null when nothing matches.
    auto* result = new TKLR_InterfaceList(otUnknown);
    TKLR_InterfaceList* all = GetCollations();
    for (int i = 0; all && i < all->Count(); ++i)
        if (auto* collation = Supports<IKLR_MyCollation>(all->Get(i)); collation && collation->GetCharacterSet() == characterSet)
            result->Add(all->Get(i));
    return result;
}
