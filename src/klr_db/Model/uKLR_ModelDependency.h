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
