// TMySQLPrimaryKeyConstraint: the primary key of a MySQL table, the index the server names
// PRIMARY. It is named after its table ("orders.PRIMARY") and written as ALTER TABLE ... ADD
// PRIMARY KEY and ALTER TABLE ... DROP PRIMARY KEY; its column objects carry the primary-key flag.
// The table owns its key; the schema's key lists point at it.
#pragma once

#include "uMySQLUniqueConstraint.h"

class TMySQLPrimaryKeyConstraint : public TMySQLUniqueConstraint, public virtual IKLR_PrimaryKeyConstraint {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLPrimaryKeyConstraint)

    TKLR_ConstraintType GetConstraintType() override { return ctPrimaryKeyConstraint; }
    // "Create Constraint", after "Drop Constraint" with meoModified; the key's state is not asked
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // The column objects, each with its primary-key flag set (without a change mark)
    TKLR_InterfaceList* GetColumns() override;
    QString GetDropSQL() override;
    // Named after the relation: "<table>.PRIMARY"
    void Loaded() override;
};
