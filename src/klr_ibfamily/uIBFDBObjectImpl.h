// The bodies of TDBObjectT: the object's own cursor and transaction and the analysis of
// RDB$DEPENDENCIES. Included only by the module unit that instantiates the template.
#pragma once

#include <memory>
#include <utility>

#include "uIBFDBObject.h"
#include "uIBFDependency.h"
#include "uKLR_CatalogueRead.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

namespace ibfdetail {

inline IKLR_BaseInterface* Find(TKLR_InterfaceList* list, const QString& name) { return list->ByName(name, QString(), false); }

// Nodes collected before they join a dependency list: handed over whole by MoveTo, freed with
// the nodes when a query failed before that
struct TTempList {
    TKLR_InterfaceList* list = new TKLR_InterfaceList(otDependency);
    ~TTempList() { DestroyListAndItems(list); }
    // Passes the nodes on and deletes just the container, so the nodes live on in the target. The
    // pointer is null afterwards, so a temp list serves for one move.
    void MoveTo(TKLR_InterfaceList* target) {
        target->AddAll(list, false);
        delete std::exchange(list, nullptr);
    }
};

inline void AddChild(IKLR_BaseInterface* item, TKLR_Cursor* cursor, int index) {
    // A null field name means that the row concerns the object as a whole, so the node gets no
    // child for it.
    if (cursor->FieldIsNull(index)) return;
    auto* dependency = Supports<IKLR_Dependency>(item);
    if (!dependency) return;
    const QString field = IBSTrimmedField(cursor, index);
    item->Loading();
    // The same field can come from several rows or several queries; it is listed once.
    if (dependency->GetChildItems()->IndexOf(field) < 0) dependency->AddChildItem(field);
    item->Loaded();
}

}  // namespace ibfdetail

template <class Base, class Fam>
TDBObjectT<Base, Fam>::~TDBObjectT() {
    // The cursor goes first because it is bound to the transaction.
    delete std::exchange(m_q, nullptr);
    delete std::exchange(m_trans, nullptr);
}

template <class Base, class Fam>
TKLR_Transaction* TDBObjectT<Base, Fam>::Gettrans() {
    if (!m_trans) m_trans = KLR_GetTransaction(this->GetCurrentSchema()->GetConnection(), false);
    return m_trans;
}

template <class Base, class Fam>
TKLR_Cursor* TDBObjectT<Base, Fam>::Getq() {
    // The transaction is fetched before the cursor is made, and the cursor is bound to it once.
    // Each later call returns the same cursor, so whoever sets a new SQL text on it replaces the
    // one before.
    if (!m_q) {
        TKLR_Transaction* t = Gettrans();
        m_q = KLR_GetCursor(this->GetCurrentSchema()->GetConnection(), this->ClassName());
        m_q->SetTransaction(t);
    }
    return m_q;
}

// Does nothing for a cursor or transaction that was not made yet or is not active, so it may be
// called at any time. The cursor is closed before its transaction ends.
template <class Base, class Fam>
void TDBObjectT<Base, Fam>::CloseAndCommit() {
    if (m_q && m_q->GetActive()) m_q->Close();
    if (m_trans && m_trans->GetInTransaction()) m_trans->Commit();
}

template <class Base, class Fam>
void TDBObjectT<Base, Fam>::CloseAndRollback() {
    if (m_q && m_q->GetActive()) m_q->Close();
    if (m_trans && m_trans->GetInTransaction()) m_trans->Rollback();
}

// All queries of the object share one cursor, so the row callback must not start another
// ForEachRow: that would replace the SQL and the position of the loop still running. This is why
// the callers run their queries one after another.
template <class Base, class Fam>
void TDBObjectT<Base, Fam>::ForEachRow(const QString& sql, const std::function<void(TKLR_Cursor*)>& row) {
    TKLR_Cursor* q = Getq();
    KLR_ReadCommitted(
        [&] {
            q->GetSQL().SetText(sql);
            q->Open();
            for (; !q->GetEof(); q->Next()) row(q);
        },
        [&] { CloseAndCommit(); }, [this] { CloseAndRollback(); });
}

// Lists the types that other objects can refer to. Triggers are absent, as nothing in the database
// names a trigger as something it depends on.
template <class Base, class Fam>
bool TDBObjectT<Base, Fam>::GetCanHaveDependencies() {
    switch (this->GetObjectType()) {
    case otTable:
    case otView:
    case otStoredProcedure:
    case otSequence:
    case otException:
    case otExternalFunction: return true;
    default: return false;
    }
}

// Lists the types that have code or columns of their own and so can refer to other objects.
template <class Base, class Fam>
bool TDBObjectT<Base, Fam>::GetCanHaveDependsOn() {
    switch (this->GetObjectType()) {
    case otTable:
    case otView:
    case otTrigger:
    case otStoredProcedure:
    case otStoredFunction: return true;
    default: return false;
    }
}

// Works in passes. The first adds its nodes straight to the list; the later ones, for tables,
// collect theirs in a temp list first and hand them over once their queries are through, so a
// failed query adds none of its pass. The list is sorted once at the end.
template <class Base, class Fam>
void TDBObjectT<Base, Fam>::FillDependencies(TKLR_InterfaceList* list) {
    const QString name = IBSQuotedLiteral(this->GetName());
    IKLR_Schema* schema = this->GetCurrentSchema();

    // 1. The objects that name this one, a CHECK constraint's trigger standing for its constraint
    ForEachRow(QStringLiteral("select d.rdb$dependent_name, cc.rdb$constraint_name, d.rdb$field_name, "
                              "d.rdb$dependent_type, d.rdb$depended_on_type\r\n"
                              "from rdb$dependencies d\r\n"
                              "left join rdb$check_constraints cc on d.rdb$dependent_name = cc.rdb$trigger_name\r\n"
                              "where d.rdb$depended_on_name = %1\r\n"
                              "  and d.rdb$dependent_type not in (3)\r\n"
                              "  and d.rdb$dependent_name not in (select t.rdb$trigger_name from rdb$triggers t "
                              "where t.rdb$system_flag > 0)\r\n"
                              "  and d.rdb$dependent_name not in (select fcc.rdb$trigger_name from rdb$check_constraints fcc "
                              "join rdb$relation_constraints frc on fcc.rdb$constraint_name = frc.rdb$constraint_name "
                              "where frc.rdb$constraint_type = 'FOREIGN KEY' and frc.rdb$relation_name = %1)\r\n"
                              "order by d.rdb$dependent_name, d.rdb$field_name")
                   .arg(name),
               [&](TKLR_Cursor* q) {
                   // The catalogue has one row per field used, and the rows of one dependent merge
                   // into one node. A procedure that uses columns A and B of this table gives two
                   // rows, but one node with the children A and B.
                   const QString dependent = IBSTrimmedField(q, 0);
                   IKLR_BaseInterface* item = ibfdetail::Find(list, dependent);
                   if (!item) {
                       const TKLR_ObjectType type = IBObjectTypeToZNR(q->GetFieldAsInteger(3));
                       // A trigger is taken for its CHECK constraint when the join found a
                       // constraint and the schema does not list the trigger itself. A trigger the
                       // schema does list keeps its own node.
                       const bool checkTrigger = type == otTrigger && !q->FieldIsNull(1) &&
                                                 !(schema && ibfdetail::Find(schema->GetTriggers(), dependent));
                       if (checkTrigger) {
                           const QString constraint = IBSTrimmedField(q, 1);
                           // Several triggers can implement one CHECK constraint, so the
                           // constraint's name is looked up too before a node is made for it.
                           item = ibfdetail::Find(list, constraint);
                           if (!item) item = IBFNewDependency<Fam>(otConstraint, constraint, ctCheckConstraint);
                       } else {
                           item = IBFNewDependency<Fam>(type, dependent);
                       }
                       list->AddByName(item);
                   }
                   ibfdetail::AddChild(item, q, 2);
               });

    if (Supports<IKLR_Table>(this)) {
        // 2. CHECK constraints of other objects that depend on this table
        {
            ibfdetail::TTempList temp;
            ForEachRow(QStringLiteral("select distinct rc.rdb$constraint_name, d.rdb$field_name, d.rdb$dependent_type, "
                                      "d.rdb$depended_on_type\r\n"
                                      "from rdb$dependencies d\r\n"
                                      "join rdb$check_constraints cc on cc.rdb$trigger_name = d.rdb$dependent_name\r\n"
                                      "join rdb$relation_constraints rc on rc.rdb$constraint_name = cc.rdb$constraint_name "
                                      "and rc.rdb$constraint_type = 'CHECK'\r\n"
                                      "where d.rdb$depended_on_name = %1\r\n"
                                      "order by 1, 2")
                           .arg(name),
                       [&](TKLR_Cursor* q) {
                           const QString constraint = IBSTrimmedField(q, 0);
                           IKLR_BaseInterface* item = ibfdetail::Find(temp.list, constraint);
                           // The first pass may already have a node for this constraint. It is
                           // then reused and just gains the field, so the constraint does not show
                           // up twice.
                           if (!item) item = ibfdetail::Find(list, constraint);
                           if (!item) {
                               item = IBFNewDependency<Fam>(otConstraint, constraint, ctCheckConstraint);
                               temp.list->Add(item);
                           }
                           ibfdetail::AddChild(item, q, 1);
                       });
            // Reached only when the query went through; after an error the destructor of temp
            // frees the nodes instead.
            temp.MoveTo(list);
        }
        // 3. Foreign keys that refer to this table, and this table's own, one node per key
        {
            ibfdetail::TTempList temp;
            // Serves both queries below and reads the constraint from column 2 and the field from
            // column 3, counted from 0. Both selects must therefore keep this column order.
            const auto addKey = [&](TKLR_Cursor* q) {
                const QString constraint = IBSTrimmedField(q, 2);
                IKLR_BaseInterface* item = ibfdetail::Find(temp.list, constraint);
                if (!item) {
                    item = IBFNewDependency<Fam>(otConstraint, constraint, ctForeignKeyConstraint);
                    temp.list->Add(item);
                }
                // The field is a column of this table in both queries: the referenced one in the
                // first, the referring one in the second. A table whose PARENT_ID refers to its
                // own ID gets the key from both queries, hence one node with the children ID and
                // PARENT_ID.
                ibfdetail::AddChild(item, q, 3);
            };
            ForEachRow(QStringLiteral("select rc.rdb$relation_name as from_table, rc2.rdb$relation_name as to_table, "
                                      "rc.rdb$constraint_name as fk_constraint, ixs2.rdb$field_name as to_field\r\n"
                                      "from rdb$relation_constraints rc\r\n"
                                      "join rdb$ref_constraints refc on refc.rdb$constraint_name = rc.rdb$constraint_name\r\n"
                                      "join rdb$relation_constraints rc2 on refc.rdb$const_name_uq = rc2.rdb$constraint_name\r\n"
                                      "join rdb$indices i2 on i2.rdb$index_name = rc2.rdb$index_name\r\n"
                                      "join rdb$index_segments ixs2 on ixs2.rdb$index_name = i2.rdb$index_name\r\n"
                                      "where rc2.rdb$relation_name = %1\r\n"
                                      "order by 1, 4")
                           .arg(name),
                       addKey);
            ForEachRow(QStringLiteral("select rc.rdb$relation_name as from_table, rc2.rdb$relation_name as to_table, "
                                      "rc.rdb$constraint_name as fk_constraint, ixs.rdb$field_name as from_field\r\n"
                                      "from rdb$relation_constraints rc\r\n"
                                      "join rdb$ref_constraints refc on refc.rdb$constraint_name = rc.rdb$constraint_name\r\n"
                                      "join rdb$relation_constraints rc2 on refc.rdb$const_name_uq = rc2.rdb$constraint_name\r\n"
                                      "join rdb$indices i on i.rdb$index_name = rc.rdb$index_name\r\n"
                                      "join rdb$index_segments ixs on ixs.rdb$index_name = i.rdb$index_name\r\n"
                                      "where rc.rdb$relation_name = %1\r\n"
                                      "order by 1, 4")
                           .arg(name),
                       addKey);
            temp.MoveTo(list);
        }
    }
    list->Sort();
}

// Fills in up to three passes: recorded dependencies, a view's relations, and the domains of the
// columns. The query of the first pass filters by type as well as name, because objects of
// different types can share a name.
template <class Base, class Fam>
void TDBObjectT<Base, Fam>::FillDependsOn(TKLR_InterfaceList* list) {
    const QString name = IBSQuotedLiteral(this->GetName());

    // 1. What the catalogue records this object to depend on
    ForEachRow(QStringLiteral("select rdb$depended_on_name, rdb$field_name, rdb$depended_on_type from rdb$dependencies"
                              " where rdb$dependent_name = %1"
                              "   and rdb$dependent_type = %2")
                   .arg(name)
                   .arg(ZNRObjectTypeToIB(this)),
               [&](TKLR_Cursor* q) {
                   const QString dependedOn = IBSTrimmedField(q, 0);
                   // Rows for several fields of one object merge into one node, as in
                   // FillDependencies.
                   IKLR_BaseInterface* item = ibfdetail::Find(list, dependedOn);
                   if (!item) {
                       item = IBFNewDependency<Fam>(IBObjectTypeToZNR(q->GetFieldAsInteger(2)), dependedOn);
                       list->Add(item);
                   }
                   ibfdetail::AddChild(item, q, 1);
               });

    const bool isView = Supports<IKLR_View>(this) != nullptr;
    // 2. The base relations of a view. A relation the schema does not list (a system table, say)
    // counts as a table.
    if (isView) {
        ibfdetail::TTempList temp;
        IKLR_Schema* schema = this->GetCurrentSchema();
        ForEachRow(QStringLiteral("select rdb$relation_name from rdb$view_relations where rdb$view_name = %1 order by 1").arg(name),
                   [&](TKLR_Cursor* q) {
                       const QString relationName = IBSTrimmedField(q, 0);
                       // A relation that the first pass found already, or that the view names more
                       // than once, is not added again.
                       if (ibfdetail::Find(list, relationName) || ibfdetail::Find(temp.list, relationName)) return;
                       IKLR_BaseInterface* relation = schema ? ibfdetail::Find(schema->GetRelations(), relationName) : nullptr;
                       const TKLR_ObjectType type = relation && Supports<IKLR_View>(relation) ? otView : otTable;
                       temp.list->Add(IBFNewDependency<Fam>(type, relationName));
                   });
        temp.MoveTo(list);
    }
    // 3. The domains its columns are based on
    if (isView || Supports<IKLR_Table>(this)) {
        ibfdetail::TTempList temp;
        // Columns declared with a plain datatype have a domain that the server made itself, with a
        // name starting with RDB$; the filter leaves these out. The % in that pattern is not
        // followed by a digit, so arg() does not take it for a placeholder.
        ForEachRow(QStringLiteral("select f.rdb$field_name from rdb$relation_fields rf join rdb$fields f on "
                                  "(rf.rdb$field_source = f.rdb$field_name)  and rf.rdb$relation_name = %1"
                                  " and not f.rdb$field_name like 'RDB$%' order by 1")
                       .arg(name),
                   [&](TKLR_Cursor* q) {
                       const QString domain = IBSTrimmedField(q, 0);
                       // Several columns can share a domain, which gets one node. Only the temp
                       // list is searched, because a domain may have the same name as a table
                       // found earlier and still needs a node of its own.
                       if (ibfdetail::Find(temp.list, domain)) return;
                       temp.list->Add(IBFNewDependency<Fam>(otDomain, domain));
                   });
        temp.MoveTo(list);
    }
    list->Sort();
}
