// TOrclRelation: what Oracle tables and views share, over the model's relation as a schema lists
// it (klrmodel::TSchemaRelationT: the schema listening to the columns, the triggers, the drop
// statement, the messages, the search): the columns with their key flags, comments and XML
// bindings read from the dictionary on the first request of a relation that is not new (the
// record's LoadColumns), the comment (TOrclDescription) and the grants (TOrclGrantableImpl),
// both answered as the relation's own interfaces, and the copy-and-take-over cycle of the
// editors.
//
// Column read, on the relation's own cursor, each query closed and committed: the columns in
// column order (before Oracle 9 from ALL_TAB_COLUMNS; else USER_TAB_COLS for the login user's
// own schema or ALL_TAB_COLS, the hidden columns left out), the primary key's columns, the
// column comments and, where the user may read XML schemas, the XML bindings. A key, comment or
// XML row of a column the column query left out (a hidden one) is passed over. A read that
// fails leaves no list (what was read is freed), so the next request reads again; the error
// goes to the caller.
//
// Ownership: the columns, and the columns taken out until the relation is freed; the comment
// and the grants; the triggers are only referred to (the schema owns them).
#pragma once

#include <memory>

#include "uKLR_ModelSchemaRelation.h"
#include "uORCLColumn.h"
#include "uORCLDBObject.h"
#include "uORCLDescription.h"
#include "uORCLGrantee.h"

namespace klrorcl {

class TOrclRelation : public klrmodel::TSchemaRelationT<TOrclDBObject, TOrclModule> {
    using Model = klrmodel::TSchemaRelationT<TOrclDBObject, TOrclModule>;

public:
    TOrclRelation() : m_description(this) {}
    ~TOrclRelation() override;

    // The model's, then the comment's
    void Loaded() override;
    // The model's copy (its columns copied) with the comment
    IKLR_BaseInterface* Copy() override;
    // The model's take-over, then the copy's comment
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // IKLR_Describable and IKLR_Grantable are the relation's companions
    IInterface* QueryInterfaceObject(const TGUID& iid) override;
    TOrclDescription& Description() { return m_description; }
    // The grants on the relation, made on the first request for its schema, qualified name and
    // kind, then kept
    TOrclGrantableImpl* GetGrantable();

    // The record's LoadColumns: the dictionary's rows into the list (see above)
    void ReadColumns(TKLR_InterfaceList* into);

private:
    // The rows of a query naming a column of the list (column_name), each column given its value
    // while loading; rows of a column not listed are passed over
    void ReadColumnValues(TKLR_InterfaceList* into, const QString& sql, const std::function<void(TOrclColumn&, TKLR_Cursor*)>& take);

    TOrclDescription m_description;
    std::unique_ptr<TOrclGrantableImpl> m_grantable;
};

}  // namespace klrorcl

extern template class klrmodel::TRelationT<klrorcl::TOrclDBObject, klrorcl::TOrclModule>;
