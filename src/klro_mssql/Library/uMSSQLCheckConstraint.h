// TMSSQLCheckConstraint: a CHECK constraint of a SQL Server table. Its expression (the state kept
// and saved at Loaded) is the object model's check (klrmodel::TCheckT); this class adds NOT FOR
// REPLICATION and the statement:
//
//   ALTER TABLE <table> WITH CHECK ADD CONSTRAINT <name> CHECK [NOT FOR REPLICATION ](<expr>)
//
// "WITH CHECK " / "WITH NOCHECK " and NOT FOR REPLICATION from SQL Server 7.0 on; 6.5 has
// neither. The server keeps an expression wrapped in one pair of parentheses: text read while
// loading (from the catalogue) loses that pair; an expression given otherwise, and one handed to
// a copy or taken back from one, is kept as it is.
#pragma once

#include "uMSSQLConstraint.h"

class TMSSQLCheckConstraint : public klrmodel::TCheckT<TMSSQLConstraint, TMSSQLModule>, public virtual IKLR_MSReplicationProps {
    using Model = klrmodel::TCheckT<TMSSQLConstraint, TMSSQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLCheckConstraint)

    // The model's copy (the expression unchanged) with the flag
    IKLR_BaseInterface* Copy() override;
    // The model's take-over (the expression as it is) with the flag
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The base's messages; an error for an expression that is empty or blank
    TMessageList* SaveMessages() override;
    // The name (srName, unless foNoName), then every line of the expression holding the text
    // (srSource, the line counted from 1), by containment whatever foPartialMatch says
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // An expression equal to the one kept but for leading or trailing blanks changes nothing;
    // while loading, one pair of enclosing parentheses is taken off (see above)
    void SetCheckSource(const QString& value) override;

    // IKLR_MSReplicationProps
    bool GetNotForReplication() override { return m_notForReplication; }
    void SetNotForReplication(bool value) override { klrmodel::SetAndTell(*this, m_notForReplication, value); }

protected:
    QString CreateStatement(TMetadataExtractOptions options) override;

private:
    bool m_notForReplication = false;
};

extern template class klrmodel::TCheckT<TMSSQLConstraint, TMSSQLModule>;
