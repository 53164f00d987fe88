/*
 * Runs the life of a SQL Server schema object and makes the objects it holds. Setting the
 * connection comes first: it fixes the version, and the version decides which catalogue statements
 * and features the other methods use. Catalogue reads share one cursor and go through
 * KLR_ReadCommitted with a commit and a rollback step. The create methods look the wanted kind up
 * in static tables of rows. Clear gives up what was read, while objects handed to
 * KeepUntilDestroyed outlast it and are freed at destruction.
 */
#include "uMSSQLSchema.h"

#include <utility>

#include "uKLR_CatalogueRead.h"
#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMSSQLCheckConstraint.h"
#include "uMSSQLColumn.h"
#include "uMSSQLDefaultRule.h"
#include "uMSSQLExtendedProcedure.h"
#include "uMSSQLSynonym.h"
#include "uMSSQLDBRole.h"
#include "uMSSQLDBUser.h"
#include "uMSSQLStoredFunction.h"
#include "uMSSQLStoredProcedure.h"
#include "uMSSQLFKConstraint.h"
#include "uMSSQLPKConstraint.h"
#include "uMSSQLTable.h"
#include "uMSSQLTrigger.h"
#include "uMSSQLUserDefinedDatatype.h"
#include "uMSSQLView.h"
#include "uMSSQLXMLSchemaCollection.h"
#include "uMSSQLIndex.h"
#include "uSQLText.h"

using namespace klrms;

IKLR_Schema* MS_CreateSchema() { return new TMSSQLSchema; }

QString MSSQLCollationQuery(const QString& databaseName) {
    // The name as a Unicode string literal: a quote inside doubled, any character kept
    return QStringLiteral("select databasepropertyex(N%1, 'Collation') from sysfiles").arg(SQLQuotedString(databaseName));
}

TMSSQLSchema::TMSSQLSchema() = default;

TMSSQLSchema::~TMSSQLSchema() {
    // The base's lists go before the kept objects, which they may still name
    try {
        // Named with its class because virtual calls do not reach a derived class from a
        // destructor. An exception must not leave a destructor, so a failure here is swallowed and
        // the remaining members are still released.
        TMSSQLSchema::Clear();
    } catch (...) {
    }
    // Clear normally has done this already; the repetition covers a Clear that ended early.
    DestroyListAndItems(m_filegroups);
    // Clear only empties this list and keeps it for reuse, so the list itself is deleted here. Its
    // items belong to the role and user lists.
    delete std::exchange(m_possibleOwners, nullptr);
    // The exchange leaves the member empty before the first object is freed. If BeforeDestruction
    // has already run, this loop finds nothing and no object is freed twice.
    for (TObject* o : std::exchange(m_freeLater, {})) FreeObject(o);
}

void TMSSQLSchema::BeforeDestruction() {
    TKLR_Schema::BeforeDestruction();
    for (TObject* o : std::exchange(m_freeLater, {})) FreeObject(o);
}

// The caller must already have taken the object out of its owning list, since from here on the
// schema frees it. Passing the same object twice would free it twice.
void TMSSQLSchema::KeepUntilDestroyed(TObject* object) {
    if (object) m_freeLater.push_back(object);
}

void TMSSQLSchema::AfterSetConnection() {
    TKLR_Schema::AfterSetConnection();
    TKLR_Connection* c = GetConnection();
    if (!c) return;
    // A name given beforehand is kept, which matters on 2005, where it names a database schema and
    // not the database.
    if (GetName().isEmpty()) SetName(c->GetDatabaseName());
    Gettrans()->SetSeparateTransaction(true);
    m_version = GetVersionFromString(c->GetServerVersion().toUpper());
    // A connection not yet made has no server to ask
    if ((m_version != vSQL8 && m_version != vSQL9) || !c->GetConnected()) return;
    TKLR_Cursor* q = Getq();
    KLR_ReadCommitted(
        [&] {
            q->GetSQL().Clear();
            q->GetSQL().Add(MSSQLCollationQuery(c->GetDatabaseName()));
            q->Open();
            // The statement selects from sysfiles and so repeats the same value for each database
            // file; the first row is enough. No row leaves the character set empty.
            SetDefaultCharacterset(q->GetEof() ? QString() : q->GetFieldAsString(0));
        },
        [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
}

void TMSSQLSchema::Clear() {
    if (m_possibleOwners) m_possibleOwners->Clear();
    DestroyListAndItems(m_filegroups);
    // The primary keys carry the schema as object listener; their list is the base's to end
    if (TKLR_InterfaceList* keys = List(lkPrimaryKeyConstraints))
        for (int i = 0; i < keys->Count(); ++i)
            if (IKLR_BaseInterface* key = keys->Get(i)) key->UnregisterObjectListener(this);
    TKLR_Schema::Clear();
}

QString TMSSQLSchema::GetObjectDelimitedName(const QString& name, bool) { return TMSSQLModule::DelimitedName(name); }

// Rebuilds the list on each call and returns the same list object, so a caller that keeps the
// pointer sees its content change with the next call. Roles come first, without "public" in any
// letter case, then the users.
TKLR_InterfaceList* TMSSQLSchema::GetPossibleOwners() {
    if (!m_possibleOwners) m_possibleOwners = new TKLR_InterfaceList(otUnknown);
    m_possibleOwners->Clear();
    if (m_version >= vSQL7)
        if (TKLR_InterfaceList* roles = GetRoles())
            for (int i = 0; i < roles->Count(); ++i)
                if (roles->Get(i)->GetName().compare(QLatin1String("public"), Qt::CaseInsensitive) != 0) m_possibleOwners->Add(roles->Get(i));
    if (TKLR_InterfaceList* users = GetUsers())
        for (int i = 0; i < users->Count(); ++i) m_possibleOwners->Add(users->Get(i));
    return m_possibleOwners;
}

// Reads the filegroups on the first call and returns the kept list until Clear drops it. A
// filegroup added on the server meanwhile does not appear before then.
TKLR_InterfaceList* TMSSQLSchema::GetFilegroups() {
    if (!SupportsFeature(msfSQL7Features)) throw Exception(QString::fromLatin1(TMSSQLModule::FilegroupsOn65Message));
    if (m_filegroups) return m_filegroups;
    m_filegroups = new TKLR_InterfaceList(otUnknown);
    TKLR_Cursor* q = Getq();
    KLR_ReadCommitted(
        [&] {
            q->GetSQL().Clear();
            // The 2005 column is renamed to groupname so that the loop below can read either
            // result.
            q->GetSQL().Add(IsVersion9AndUp() ? QStringLiteral("select name as groupname from sys.data_spaces where type = 'FG' order by name ")
                                              : QStringLiteral("SELECT groupname FROM sysfilegroups ORDER BY groupname"));
            q->Open();
            for (; !q->GetEof(); q->Next()) {
                auto* group = new TMSSQLFilegroup;
                group->SetSchema(this);
                group->Loading();
                group->SetName(q->GetFieldAsStringByName(QStringLiteral("groupname")));
                group->Loaded();
                m_filegroups->Add(group);
            }
        },
        [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); },
        // A list read in part would be taken for the whole one
        [&] { DestroyListAndItems(m_filegroups); });
    return m_filegroups;
}

// ---------------------------------------------------------------------------------------------
// The object factory

const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_SchemaObject>>& TMSSQLSchema::SchemaObjectClasses() {
    // Built on the first call and shared by all schemas. The lookup goes by the kind in the first
    // column, so each kind should have one row.
    static const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_SchemaObject>> rows = {
        {otDomain, &KLR_FactoryMake<TMSSQLUserDefinedDatatype, IKLR_SchemaObject>},
        {otTable, &KLR_FactoryMake<TMSSQLTable, IKLR_SchemaObject>},
        {otView, &KLR_FactoryMake<TMSSQLView, IKLR_SchemaObject>},
        {otDefault, &KLR_FactoryMake<TMSSQLDefault, IKLR_SchemaObject>},
        {otRule, &KLR_FactoryMake<TMSSQLRule, IKLR_SchemaObject>},
        {otExternalFunction, &KLR_FactoryMake<TMSSQLExtendedProcedure, IKLR_SchemaObject>},
        {otAlias, &KLR_FactoryMake<TMSSQLSynonym, IKLR_SchemaObject>},
        {otXMLSchemaCollection, &KLR_FactoryMake<TMSSQLXMLSchemaCollection, IKLR_SchemaObject>},
        {otUser, &KLR_FactoryMake<TMSSQLDBUser, IKLR_SchemaObject>},
        {otGroup, &KLR_FactoryMake<TMSSQLDBGroup, IKLR_SchemaObject>},
        {otRole, &KLR_FactoryMake<TMSSQLDBRole, IKLR_SchemaObject>},
        {otTrigger, &KLR_FactoryMake<TMSSQLTrigger, IKLR_SchemaObject>},
        {otStoredProcedure, &KLR_FactoryMake<TMSSQLStoredProcedure, IKLR_SchemaObject>},
        {otStoredFunction, &KLR_FactoryMake<TMSSQLStoredFunction, IKLR_SchemaObject>},
        {otIndex, &KLR_FactoryMake<TMSSQLIndex, IKLR_SchemaObject>}};
    return rows;
}

const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_BaseInterface>>& TMSSQLSchema::ObjectClasses() {
    static const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_BaseInterface>> rows = {
        {otColumn, &KLR_FactoryMake<TMSSQLColumn, IKLR_BaseInterface>}};
    return rows;
}

const std::vector<TKLR_FactoryRow<TKLR_ConstraintType, IKLR_Constraint>>& TMSSQLSchema::ConstraintClasses() {
    static const std::vector<TKLR_FactoryRow<TKLR_ConstraintType, IKLR_Constraint>> rows = {
        {ctPrimaryKeyConstraint, &KLR_FactoryMake<TMSSQLPrimaryKeyConstraint, IKLR_Constraint>},
        {ctUniqueConstraint, &KLR_FactoryMake<TMSSQLUniqueConstraint, IKLR_Constraint>},
        {ctCheckConstraint, &KLR_FactoryMake<TMSSQLCheckConstraint, IKLR_Constraint>},
        {ctForeignKeyConstraint, &KLR_FactoryMake<TMSSQLForeignKeyConstraint, IKLR_Constraint>}};
    return rows;
}

IKLR_SchemaObject* TMSSQLSchema::CreateSchemaObject(TKLR_ObjectType objectType) {
    // The cast picks the IKLR_Schema side of this object, which inherits several interfaces, as
    // the schema the new object is bound to.
    return KLR_FactoryCreate(SchemaObjectClasses(), objectType, static_cast<IKLR_Schema*>(this), TMSSQLModule::CreateSchemaObjectMessage);
}

IKLR_BaseInterface* TMSSQLSchema::CreateObject(TKLR_ObjectType objectType) {
    // a column is not bound to the schema
    return KLR_FactoryCreate(ObjectClasses(), objectType, static_cast<IKLR_Schema*>(nullptr), TMSSQLModule::CreateObjectMessage);
}

IKLR_Constraint* TMSSQLSchema::CreateConstraintObject(TKLR_ConstraintType constraintType) {
    // Answered before the lookup, because a kind without a row raises an error there.
    if (constraintType == ctUnknown) return nullptr;
    return KLR_FactoryCreate(ConstraintClasses(), constraintType, static_cast<IKLR_Schema*>(this), TMSSQLModule::CreateConstraintMessage);
}
