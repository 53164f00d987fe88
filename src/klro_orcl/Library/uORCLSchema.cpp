/*
 * Implements the Oracle schema object's life with its connection, from reading the server version
 * to the probe for XML access, and the tables that its object factories search. Setting the
 * connection fills m_version, and the first question about XML then combines that version with the
 * probe and keeps the answer in m_xmlAccess. Clearing detaches this schema from its primary keys
 * before the base ends their list.
 */
#include "uORCLSchema.h"

#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uORCLColumn.h"
#include "uORCLTable.h"
#include "uORCLView.h"

namespace klrorcl {

IKLR_Schema* ORCL_CreateSchema() { return new TOrclSchema; }

bool IsMySchema(IKLR_Schema* schema) {
    TKLR_Connection* connection = schema ? schema->GetConnection() : nullptr;
    // A null schema has already become a null connection, so both cases give false. Schema "SCOTT"
    // matches user "scott".
    return connection && schema->GetName().compare(connection->GetUserName(), Qt::CaseInsensitive) == 0;
}

void TOrclSchema::AfterSetConnection() {
    TKLR_Schema::AfterSetConnection();
    if (TKLR_Connection* c = GetConnection()) m_version = GetVersionFromString(c->GetServerVersion().toUpper());
}

void TOrclSchema::Clear() {
    // The primary keys carry the schema as object listener; their list is the base's to end
    if (TKLR_InterfaceList* keys = List(lkPrimaryKeyConstraints))
        for (int i = 0; i < keys->Count(); ++i)
            if (IKLR_BaseInterface* key = keys->Get(i)) key->UnregisterObjectListener(this);
    // Must come last: once the base has ended the lists, the keys can no longer be reached to
    // unregister from them.
    TKLR_Schema::Clear();
}

QString TOrclSchema::GetObjectDelimitedName(const QString& name, bool) { return TOrclModule::DelimitedName(name); }

void TOrclSchema::GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) {
    TKLR_Schema::GetObjectImage(object, imageIndex);
    // The kinds with images of their own add their rows here (materialized view tables, indices)
    if (object && object->GetObjectType() == otStoredModule) imageIndex = PackageImage;
}

bool TOrclSchema::HasXMLAccess() {
    CheckXMLAccess();
    return m_xmlAccess == bTrue;
}

void TOrclSchema::CheckXMLAccess() {
    // Before Oracle 9 the state stays bUnknown, which HasXMLAccess reads as no because it compares
    // with bTrue.
    if (m_version < vOrcl9 || m_xmlAccess != bUnknown) return;
    try {
        TKLR_Connection* c = GetConnection();
        // Thrown to reach the handler below, so a missing connection is stored as bFalse just like
        // a failed probe.
        if (!c) throw Exception(QStringLiteral("no connection"));
        c->ExecuteDirect(QLatin1String(TOrclModule::XMLAccessProbe));
        m_xmlAccess = bTrue;
    } catch (const Exception&) {
        // No XML schemas for this user: the collections and XMLType are not offered
        m_xmlAccess = bFalse;
    }
}

// ---------------------------------------------------------------------------------------------
// The object factory

const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_SchemaObject>>& TOrclSchema::SchemaObjectClasses() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_SchemaObject>> rows = {
        {otTable, &KLR_FactoryMake<TOrclTable, IKLR_SchemaObject>},
        {otView, &KLR_FactoryMake<TOrclView, IKLR_SchemaObject>},
    };
    return rows;
}

const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_BaseInterface>>& TOrclSchema::ObjectClasses() {
    static const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_BaseInterface>> rows = {
        {otColumn, &KLR_FactoryMake<TOrclColumn, IKLR_BaseInterface>},
    };
    return rows;
}

const std::vector<TKLR_FactoryRow<TKLR_ConstraintType, IKLR_Constraint>>& TOrclSchema::ConstraintClasses() {
    static const std::vector<TKLR_FactoryRow<TKLR_ConstraintType, IKLR_Constraint>> rows = {};
    return rows;
}

}  // namespace klrorcl
