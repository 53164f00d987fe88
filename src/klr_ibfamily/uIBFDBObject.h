// The base of most schema objects of the InterBase family (tables, views, procedures, triggers,
// generators, exceptions, UDFs, roles, constraints), as a template over the module's schema
// object base and its family record: a cursor and a transaction of the object's own on its
// schema's connection, and the analysis of RDB$DEPENDENCIES. Bodies: uIBFDBObjectImpl.h.
//
// The dependency lists are caches: filled from the catalogue on the first call and kept until
// cleared. Each list owns its nodes (of the family's Dependency class). A catalogue error while
// filling rolls the object's transaction back and propagates; the list filled so far stays until
// it is cleared. The object runs on the thread of its caller and keeps no locks.
#pragma once

#include <functional>

#include "uIBFObject.h"
#include "uKLR_ModelDependency.h"

class TKLR_Cursor;
class TKLR_Transaction;

template <class Base, class Fam>
class TDBObjectT : public klrmodel::TDependableT<Base> {
public:
    TDBObjectT() = default;
    // Frees cursor and transaction (the model's base the dependency lists)
    ~TDBObjectT() override;

    // The object's cursor on its schema's connection, bound to Gettrans (made on first use)
    TKLR_Cursor* Getq();
    // The object's transaction on the same connection (not a separate one; made on first use)
    TKLR_Transaction* Gettrans();
    void CloseAndCommit();
    void CloseAndRollback();

    // IKLR_Dependable (the cached lists are the model's, TDependableT)
    bool GetCanHaveDependencies() override;
    bool GetCanHaveDependsOn() override;

protected:
    // Runs one catalogue query on the object's cursor and hands every row to `row`; closes and
    // commits, or on an error closes, rolls back and raises the error again
    void ForEachRow(const QString& sql, const std::function<void(TKLR_Cursor*)>& row);

    void FillDependencies(TKLR_InterfaceList* list) override;
    void FillDependsOn(TKLR_InterfaceList* list) override;

private:
    TKLR_Cursor* m_q = nullptr;
    TKLR_Transaction* m_trans = nullptr;
};
