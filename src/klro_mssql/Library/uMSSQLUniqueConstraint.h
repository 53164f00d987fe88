// TMSSQLUniqueConstraint: a UNIQUE constraint of a SQL Server table, and the base of its PRIMARY
// KEY variant (uMSSQLPKConstraint.h). Its column names in key order and, looked up in the table
// on first use, the column objects are the object model's key (klrmodel::TKeyT); this class adds
// the clustered flag and the fill factor of the index the server builds for the key, and the
// statement:
//
//   ALTER TABLE <table> ADD CONSTRAINT <name> UNIQUE NONCLUSTERED <CR LF>
//       (<column>, <column>)[<CR LF>    WITH FILLFACTOR = <n> ]
//
// the columns by their objects, or by their names as the schema delimits them with meoVolatile
// or without a table object. The index bears the constraint's name: GetIndexName answers empty.
//
// Column objects: GetColumns needs the table (an internal error without one); a name the table
// lacks (exact letter case) raises and leaves no list, so the next request looks again. New
// replacement names (SetColumnNames), a take-over from a copy, New and Loaded of a new key on an
// editing copy of its table drop the list. SetColumnNames marks nothing changed; AddColumn and
// RemoveColumn (a name in any letter case counting as there) do.
#pragma once

#include "uMSSQLConstraint.h"

class TMSSQLUniqueConstraint : public klrmodel::TKeyT<TMSSQLConstraint, TMSSQLModule, IKLR_UniqueConstraint>,
                               public virtual IKLR_MSUniqueConstraint {
    using Model = klrmodel::TKeyT<TMSSQLConstraint, TMSSQLModule, IKLR_UniqueConstraint>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLUniqueConstraint)

    // A new key on an editing copy of its table drops its column objects; then the base's
    void Loaded() override;
    // No columns
    void New() override;
    // The column names joined with ", "
    QString GetExtendedText() override { return m_s.Columns.Lines().join(QStringLiteral(", ")); }
    // The model's (column names, column objects dropped) and the base's; the clustered flag and
    // the fill factor of the copy
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    // The base's messages; an error for a key without columns
    TMessageList* SaveMessages() override;
    // Unless foNoName: the name (srName), then each column name (srField)
    TSearchResults* Search(const QString& text, TFindOptions options) override;
    TKLR_ConstraintType GetConstraintType() override { return ctUniqueConstraint; }
    // "UNIQUE"; the primary key's "PRIMARY KEY"
    virtual QString GetConstraintTypeText() { return QStringLiteral("UNIQUE"); }

    // IKLR_UniqueConstraint (the rest is the model's)
    QString GetIndexName() override { return QString(); }
    TKLR_InterfaceList* GetColumns() override;
    void SetColumnNames(const KStringList& names) override;

    // IKLR_MSUniqueConstraint
    bool GetIsClustered() override { return m_clustered; }
    void SetIsClustered(bool value) override { klrmodel::SetAndTell(*this, m_clustered, value); }
    int16_t GetFillFactor() override { return m_fillFactor; }
    void SetFillFactor(int16_t value) override { klrmodel::SetAndTell(*this, m_fillFactor, value); }
    // "CLUSTERED " or "NONCLUSTERED "
    QString GetClusteredText() { return m_clustered ? QStringLiteral("CLUSTERED ") : QStringLiteral("NONCLUSTERED "); }
    // The index name as last set (what a copy carries)
    const QString& StoredIndexName() const { return m_s.IndexName; }

protected:
    QString CreateStatement(TMetadataExtractOptions options) override;

    bool m_clustered = false;

private:
    int16_t m_fillFactor = 0;
};

extern template class klrmodel::TKeyT<TMSSQLConstraint, TMSSQLModule, IKLR_UniqueConstraint>;
