// The rows of a schema's object factory, as the modules write them: one row per kind the module
// has a class for, with a creator of a new, empty object of that class. A new kind is a row.
#pragma once

#include <vector>

#include <QtCore/QString>

#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"

// One kind the schema factory makes: a creator of a new, empty object
template <class K, class I>
struct TKLR_FactoryRow {
    K Kind;
    I* (*Create)();
};
template <class T, class I>
I* KLR_FactoryMake() {
    return new T;
}
// The new object of the row for `kind`, marked new and, with a schema, bound to it; raises
// `message` when no row names the kind
template <class K, class I, class S>
I* KLR_FactoryCreate(const std::vector<TKLR_FactoryRow<K, I>>& rows, K kind, S* schema, const char* message) {
    for (const TKLR_FactoryRow<K, I>& row : rows)
        if (row.Kind == kind) {
            I* o = row.Create();
            o->New();
            if constexpr (requires { o->SetSchema(schema); })
                if (schema) o->SetSchema(schema);
            return o;
        }
    throw Exception(QString::fromLatin1(message));
}

// The object factory of a module's schema (`Self`) over the schema's three row tables
// (static SchemaObjectClasses, ObjectClasses, ConstraintClasses) and the factory's messages of
// the module's record (`Mod`: CreateSchemaObjectMessage, CreateObjectMessage,
// CreateConstraintMessage). Schema objects and constraints are bound to the schema, the other
// objects (columns) to none; ctUnknown makes nothing.
template <class Self, class Mod>
class TKLR_RowFactoryT : public virtual IKLR_SchemaObjectFactory {
public:
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType objectType) override {
        return KLR_FactoryCreate(Self::SchemaObjectClasses(), objectType, AsSchema(), Mod::CreateSchemaObjectMessage);
    }
    IKLR_BaseInterface* CreateObject(TKLR_ObjectType objectType) override {
        return KLR_FactoryCreate(Self::ObjectClasses(), objectType, static_cast<IKLR_Schema*>(nullptr), Mod::CreateObjectMessage);
    }
    IKLR_Constraint* CreateConstraintObject(TKLR_ConstraintType constraintType) override {
        if (constraintType == ctUnknown) return nullptr;
        return KLR_FactoryCreate(Self::ConstraintClasses(), constraintType, AsSchema(), Mod::CreateConstraintMessage);
    }

private:
    IKLR_Schema* AsSchema() { return static_cast<IKLR_Schema*>(static_cast<Self*>(this)); }
};
