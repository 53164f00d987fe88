// TMySQLUniqueConstraint: a key of a MySQL table over columns. MySQL keeps every key as an index,
// and the module reads its unique keys as index objects: this class is the common base of the
// primary key, holding the key's column names and, looked up in the table on first use, their
// column objects. A unique constraint made here (a migration's) is written as ALTER TABLE ...
// ADD CONSTRAINT ... UNIQUE, which the server keeps as a unique index of that name.
#pragma once

#include <memory>

#include "uKLR_InterfaceList.h"
#include "uMySQLConstraint.h"

class TMySQLUniqueConstraint : public TMySQLConstraint, public virtual IKLR_UniqueConstraint {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLUniqueConstraint)
    TMySQLUniqueConstraint();
    ~TMySQLUniqueConstraint() override;

    IKLR_BaseInterface* Copy() override;
    TKLR_ConstraintType GetConstraintType() override { return ctUniqueConstraint; }
    // ALTER TABLE ... DROP INDEX
    QString GetDropSQL() override;
    // "Create Constraint", after "Drop Constraint" with meoModified
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // Unless foNoName: the name (srName), then each column name (srField)
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_UniqueConstraint; the index name is stored and answered empty
    QString GetIndexName() override { return QString(); }
    void SetIndexName(const QString& value) override { m_indexName = value; }
    // Needs the table; a column name the table lacks raises (the columns found so far stay)
    TKLR_InterfaceList* GetColumns() override;
    KStringList* GetColumnNames() override { return &m_columnNames; }
    void SetColumnNames(const KStringList& names) override { m_columnNames.Assign(names); }
    void AddColumn(IKLR_Column* column) override;
    void RemoveColumn(IKLR_Column* column) override;

    // A key part in descending order (the index's part written "DESC")
    bool GetColumnDescending(const QString& name) const { return m_descending.contains(name); }
    void SetColumnDescending(const QString& name, bool value);
    // The key's columns for a statement: "(a, b)" from the column objects once built, else
    // from the names, each descending part followed by DESC
    QStringList DelimitedColumns();

protected:
    void DropColumnObjects() { m_columns.reset(); }

private:
    QString m_indexName;
    KStringList m_columnNames;
    QStringList m_descending;
    std::unique_ptr<TKLR_InterfaceList> m_columns;
};
