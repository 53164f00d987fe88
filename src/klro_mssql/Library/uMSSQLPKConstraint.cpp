/*
 * Hands out the unique key's column list with each column marked.
 */
#include "uMSSQLPKConstraint.h"

TKLR_InterfaceList* TMSSQLPrimaryKeyConstraint::GetColumns() {
    TKLR_InterfaceList* columns = TMSSQLUniqueConstraint::GetColumns();
    klrmodel::MarkKeyColumns(columns);
    return columns;
}
