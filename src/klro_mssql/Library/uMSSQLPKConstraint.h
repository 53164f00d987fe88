// TMSSQLPrimaryKeyConstraint: the PRIMARY KEY constraint of a SQL Server table, the unique key
// (uMSSQLUniqueConstraint.h) written with PRIMARY KEY and clustered unless told otherwise. Its
// column objects carry the primary-key flag: every GetColumns sets it between each column's
// Loading and Loaded, so that the columns end clean. The schema lists it among its primary keys.
#pragma once

#include "uMSSQLUniqueConstraint.h"

class TMSSQLPrimaryKeyConstraint : public TMSSQLUniqueConstraint, public virtual IKLR_PrimaryKeyConstraint {
public:
    TMSSQLPrimaryKeyConstraint() { m_clustered = true; }
    KLR_DECLARE_NEW_INSTANCE(TMSSQLPrimaryKeyConstraint)

    TKLR_ConstraintType GetConstraintType() override { return ctPrimaryKeyConstraint; }
    QString GetConstraintTypeText() override { return QStringLiteral("PRIMARY KEY"); }
    // The unique key's column objects, each flagged as of the primary key
    TKLR_InterfaceList* GetColumns() override;
};
