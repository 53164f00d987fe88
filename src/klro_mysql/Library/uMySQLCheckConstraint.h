// TMySQLCheckConstraint: a CHECK constraint of a MariaDB table, as information_schema.
// CHECK_CONSTRAINTS lists it: its condition as the server keeps it, and whether it is the check of
// one column (written in that column's definition, named after the column by the server) or of
// the table (named, or named CONSTRAINT_n by the server where the statement gave no name).
//
// Two tables may each have a check of one name: the search name is "table.name". A table's
// check is written as ALTER TABLE ... ADD CONSTRAINT ... CHECK and dropped with DROP
// CONSTRAINT; an edited one is dropped and added again. A column's check is made with its column:
// in a script it writes nothing of its own. The condition, its copy and the state saved at
// Loaded are the object model's check (klrmodel::TCheckT).
#pragma once

#include "uMySQLConstraint.h"

class TMySQLCheckConstraint : public klrmodel::TCheckT<TMySQLConstraint, TMySQLModule> {
    using Model = klrmodel::TCheckT<TMySQLConstraint, TMySQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLCheckConstraint)

    QString GetSearchName() override { return GetRelationName() + QLatin1Char('.') + GetName(); }
    QString GetExtendedText() override { return m_s; }
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    QString GetDropSQL() override;
    // Unless foNoName: the name (srName), then the condition (srSource)
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // The check of the column of the constraint's name
    bool GetColumnLevel() const { return m_columnLevel; }
    void SetColumnLevel(bool value) { m_columnLevel = value; }

private:
    QString AddSQL();

    bool m_columnLevel = false;
    // A copy's: the statement that makes the check it was copied from again
    QString m_originalCreateSQL;
};

extern template class klrmodel::TCheckT<TMySQLConstraint, TMySQLModule>;
