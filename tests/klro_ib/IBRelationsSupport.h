// What the relation, constraint, index, trigger and privilege tests share: a relation that
// answers as a table (the module's tables come later), constraints and triggers made the way the
// catalogue reading makes them, and DDL items as text.
#pragma once

#include <memory>

#include "IBTypesSupport.h"
#include "KlrIBFamilyTestSupport.h"
#include "uIBSCheckConstraint.h"
#include "uIBSIndex.h"
#include "uIBSReferentialConstraint.h"
#include "uIBSRelation.h"
#include "uIBSTrigger.h"
#include "uIBSUniqueConstraint.h"

namespace ibrel {

// A relation of the module answering IKLR_Table, with no lists of its own
class TTestIBTable : public TIBSRelation, public virtual IKLR_Table {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestIBTable)
    TKLR_ObjectType GetObjectType() override { return otTable; }
    TKLR_TableType GetTableType() override { return tabNormal; }
    void SetTableType(TKLR_TableType) override {}
    TKLR_TempOnCommitBehaviour GetTempOnCommitBehaviour() override { return tcbDefault; }
    void SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour) override {}
    TKLR_InterfaceList* GetIndices() override { return nullptr; }
    TKLR_InterfaceList* GetConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetCheckConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetUniqueConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetForeignKeyConstraints() override { return nullptr; }
    IKLR_PrimaryKeyConstraint* GetPrimaryKey() override { return nullptr; }
    QString GetPrimaryKeyName() override { return QString(); }
    void SetPrimaryKeyName(const QString&) override {}
    bool GetPasswordProtected() override { return false; }
    void AddIndex(IKLR_Index*) override {}
    void RemoveIndex(IKLR_Index*) override {}
    void AddConstraint(IKLR_Constraint*) override {}
    void RemoveConstraint(IKLR_Constraint*) override {}
};

// A relation that is a view, for the description statements
class TTestIBView : public TIBSRelation, public virtual IKLR_View {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestIBView)
    TKLR_ObjectType GetObjectType() override { return otView; }
    KStringList* GetViewSource() override { return &m_source; }
    void SetViewSource(const KStringList& lines) override { m_source = lines; }

private:
    KStringList m_source;
};

// A loaded constraint of kind T named `name` on `table` (by object when given, else by name)
template <class T>
std::unique_ptr<T> Constraint(IKLR_Schema* schema, const QString& name, IKLR_Relation* table, const QString& tableName = QString(),
                              const QStringList& columns = {}) {
    auto c = std::make_unique<T>();
    c->SetSchema(schema);
    c->Loading();
    c->SetName(name);
    if (table) c->SetRelation(table);
    else c->SetRelationName(tableName);
    if constexpr (std::is_base_of_v<TIBSUniqueConstraint, T>) c->SetColumnNames(KStringList(columns));
    if constexpr (std::is_same_v<TIBSReferentialConstraint, T>) c->SetReferringColumnNames(KStringList(columns));
    c->Loaded();
    return c;
}

// A loaded trigger of a relation known by name
inline TIBSTrigger* NewTrigger(IKLR_Schema* schema, const QString& name, const QString& relation, int type, int position,
                               const QString& source, bool active = true) {
    auto* t = new TIBSTrigger;
    t->SetSchema(schema);
    t->Loading();
    t->SetName(name);
    TKLR_TriggerFireTiming timing;
    TKLR_TriggerFireOperations operations;
    GetTriggerType(type, timing, operations);
    t->SetFireTiming(timing);
    t->SetFireOperations(operations);
    t->SetActive(active);
    t->SetPosition(position);
    t->SetRelationName(relation);
    t->SetSource(source);
    t->Loaded();
    return t;
}

using klrtest::Raised;

}  // namespace ibrel
