// TMySQLConstraint: the base of the MySQL table constraints, the keys (uMySQLUniqueConstraint.h,
// uMySQLPKConstraint.h), the foreign key (uMySQLFKConstraint.h) and the check. The table, by name
// and as a plain reference, is the object model's (klrmodel::TConstraintT); this class answers the
// search over its name. The create statement of every constraint is the first statement of its
// ExtractDDL.
#pragma once

#include <memory>

#include "uKLR_ModelConstraint.h"
#include "uMySQLModule.h"
#include "uMySQLObject.h"

class TSearchResults;

class TMySQLConstraint : public klrmodel::TConstraintT<TMySQLDBObject, TMySQLModule>,
                         public virtual IKLR_Dropable,
                         public virtual IKLR_Searchable {
public:
    TMySQLConstraint();
    ~TMySQLConstraint() override;

    QString GetCreateSQL() override;
    TKLR_ConstraintType GetConstraintType() override = 0;

    // IKLR_Dropable
    QString GetDropSQL() override = 0;
    bool GetCanDrop() override { return true; }

    // IKLR_Searchable: the results list, emptied; the kinds add their hits
    TSearchResults* Search(const QString& text, TFindOptions options) override;

protected:
    // The name in the schema's delimited form
    QString SchemaDelimited(const QString& name) { return TMySQLModule::Delimited(GetSchema(), name); }
    // The relation's delimited name, else the relation name in the schema's delimited form
    QString TableText();
    // Whether `name` matches the search text under the options
    static bool Matches(const QString& name, const QString& text, TFindOptions options);

private:
    std::unique_ptr<TSearchResults> m_searchResults;
};

extern template class klrmodel::TConstraintT<TMySQLDBObject, TMySQLModule>;
