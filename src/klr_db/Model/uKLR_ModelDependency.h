// The model's dependency node (see uKLR_ModelRecord.h): one entry of an object's dependency
// lists, an object that depends on it or that it depends on, with its kind, the kind of a
// constraint entry, the schema or owner it belongs to, and the columns or parameters through
// which the dependency runs (kept sorted without regard to case, each once). A node belongs to
// no schema: GetCurrentSchema raises "<class> does not support calls to GetCurrentSchema". The
// list that holds it owns it.
#pragma once

#include <algorithm>

#include <QtCore/QStringList>

#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"

namespace klrmodel {

template <class Base>
class TDependencyNodeT : public Base, public virtual IKLR_Dependency {
public:
    explicit TDependencyNodeT(TKLR_ObjectType objectType = otUnknown) : m_objectType(objectType) {}

    TKLR_ObjectType GetObjectType() override { return m_objectType; }
    IKLR_Schema* GetCurrentSchema() override {
        throw Exception(this->ClassName() + QStringLiteral(" does not support calls to GetCurrentSchema"));
    }

    // IKLR_Dependency
    TKLR_ConstraintType GetConstraintType() override { return m_constraintType; }
    void SetConstraintType(TKLR_ConstraintType value) override { m_constraintType = value; }
    QString GetDependencySchemaName() override { return m_schemaName; }
    void SetDependencySchemaName(const QString& value) override { m_schemaName = value; }
    void AddChildItem(const QString& name) override {
        QStringList& items = m_childItems.Lines();
        const auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
        const auto at = std::lower_bound(items.begin(), items.end(), name, less);
        if (at != items.end() && at->compare(name, Qt::CaseInsensitive) == 0) return;
        items.insert(at, name);
    }
    KStringList* GetChildItems() override { return &m_childItems; }

private:
    TKLR_ObjectType m_objectType;
    TKLR_ConstraintType m_constraintType = ctUnknown;
    QString m_schemaName;
    KStringList m_childItems;
};

}  // namespace klrmodel

namespace klrmodel {

// The two dependency lists of an object (IKLR_Dependable): the objects that depend on it and
// those it depends on, each made empty on the first question, stored, then filled by the kind
// (FillDependencies, FillDependsOn) and kept until cleared. A fill that raises leaves the list
// it filled so far. The lists own their entries; both go with the object.
template <class Base>
class TDependableT : public Base, public virtual IKLR_Dependable {
public:
    ~TDependableT() override {
        DestroyListAndItems(m_dependencies);
        DestroyListAndItems(m_dependsOn);
    }
    TKLR_InterfaceList* GetDependencies() override { return Cached(m_dependencies, &TDependableT::FillDependencies); }
    TKLR_InterfaceList* GetDependsOn() override { return Cached(m_dependsOn, &TDependableT::FillDependsOn); }
    void ClearDependencies() override { DestroyListAndItems(m_dependencies); }
    void ClearDependsOn() override { DestroyListAndItems(m_dependsOn); }

protected:
    virtual void FillDependencies(TKLR_InterfaceList* list) = 0;
    virtual void FillDependsOn(TKLR_InterfaceList* list) = 0;

private:
    TKLR_InterfaceList* Cached(TKLR_InterfaceList*& list, void (TDependableT::*fill)(TKLR_InterfaceList*)) {
        if (!list) {
            list = new TKLR_InterfaceList(otDependency);
            (this->*fill)(list);
        }
        return list;
    }

    TKLR_InterfaceList* m_dependencies = nullptr;
    TKLR_InterfaceList* m_dependsOn = nullptr;
};

}  // namespace klrmodel
