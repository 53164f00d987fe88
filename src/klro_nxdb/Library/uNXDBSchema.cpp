/*
 * Ties a schema to its connection and takes its name and server version from there. Setting the
 * connection runs the base's work first, while Clear runs it last, after the schema has withdrawn
 * itself as listener from the primary keys. The key lookup and the factory tables only answer
 * questions and change no field of this class.
 */
#include "uNXDBSchema.h"

#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"

namespace klrnxdb {

IKLR_Schema* NX_CreateSchema() { return new TNXDBSchema; }

void TNXDBSchema::AfterSetConnection() {
    TKLR_Schema::AfterSetConnection();
    // Without a connection the method stops here, and m_version keeps the value it had.
    TKLR_Connection* c = GetConnection();
    if (!c) return;
    SetName(c->GetDatabaseName());
    Gettrans()->SetSeparateTransaction(true);
    m_version = GetVersionFromString(c->GetServerVersion().toUpper());
}

// List is asked instead of the getter, which would read the keys from the catalogue only to drop
// them again.
void TNXDBSchema::Clear() {
    // The primary keys carry the schema as object listener; their list is the base's to end
    if (TKLR_InterfaceList* keys = List(lkPrimaryKeyConstraints))
        for (int i = 0; i < keys->Count(); ++i)
            if (IKLR_BaseInterface* key = keys->Get(i)) key->UnregisterObjectListener(this);
    TKLR_Schema::Clear();
}

QString TNXDBSchema::GetObjectDelimitedName(const QString& name, bool) { return TNXDBModule::DelimitedName(name); }

IKLR_PrimaryKeyConstraint* TNXDBSchema::GetPrimaryKeyConstraintForTable(const QString& tableName) {
    TKLR_InterfaceList* keys = GetPrimaryKeyConstraints();
    IKLR_PrimaryKeyConstraint* found = nullptr;
    // The names are compared with regard to case, so "orders" does not find the key of "ORDERS". A
    // missing list ends the loop at once and gives nullptr.
    for (int i = 0; keys && i < keys->Count(); ++i)
        if (auto* key = Supports<IKLR_PrimaryKeyConstraint>(keys->Get(i)))
            if (key->GetRelationName() == tableName) found = key;
    return found;
}

// ---------------------------------------------------------------------------------------------
// The object factory: the kinds' classes come with their issues

const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_SchemaObject>>& TNXDBSchema::SchemaObjectClasses() {
    static const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_SchemaObject>> rows = {};
    return rows;
}

const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_BaseInterface>>& TNXDBSchema::ObjectClasses() {
    static const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_BaseInterface>> rows = {};
    return rows;
}

const std::vector<TKLR_FactoryRow<TKLR_ConstraintType, IKLR_Constraint>>& TNXDBSchema::ConstraintClasses() {
    static const std::vector<TKLR_FactoryRow<TKLR_ConstraintType, IKLR_Constraint>> rows = {};
    return rows;
}

}  // namespace klrnxdb
