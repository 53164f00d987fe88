// TMySQLUniqueConstraint: a key of a MySQL table over columns. MySQL keeps every key as an index,
// and the module reads its unique keys as index objects: this class is the common base of the
// primary key. Its column names, the parts kept descending and, looked up in the table on first
// use, the column objects are the object model's key (klrmodel::TKeyT); a name the table lacks
// raises (the columns found so far stay). A unique constraint made here (a migration's) is
// written as ALTER TABLE ... ADD CONSTRAINT ... UNIQUE, which the server keeps as a unique index
// of that name. The index name is not kept (answered empty).
#pragma once

#include "uMySQLConstraint.h"

class TMySQLUniqueConstraint : public klrmodel::TKeyT<TMySQLConstraint, TMySQLModule, IKLR_UniqueConstraint> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLUniqueConstraint)

    // ALTER TABLE ... DROP INDEX
    QString GetDropSQL() override;
    // "Create Constraint", after "Drop Constraint" with meoModified
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // Unless foNoName: the name (srName), then each column name (srField)
    TSearchResults* Search(const QString& text, TFindOptions options) override;
    // Needs the table
    TKLR_InterfaceList* GetColumns() override;

    // The key's columns for a statement: "(a, b)" from the column objects once built, else
    // from the names, each descending part followed by DESC
    QStringList DelimitedColumns();
};

extern template class klrmodel::TKeyT<TMySQLConstraint, TMySQLModule, IKLR_UniqueConstraint>;
