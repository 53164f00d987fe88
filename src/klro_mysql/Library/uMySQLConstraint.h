// TMySQLConstraint: the base of the MySQL table constraints, the primary key
// (uMySQLPKConstraint.h) and the foreign key (uMySQLFKConstraint.h). It holds the table, by name
// and as a plain reference, and answers the search over its name. The create statement of every
// constraint is the first statement of its ExtractDDL.
#pragma once

#include <memory>

#include "uMySQLObject.h"

class TSearchResults;

class TMySQLConstraint : public TMySQLDBObject,
                         public virtual IKLR_Constraint,
                         public virtual IKLR_Dropable,
                         public virtual IKLR_Searchable {
public:
    TMySQLConstraint();
    ~TMySQLConstraint() override;

    TKLR_ObjectType GetObjectType() override { return otConstraint; }
    IKLR_BaseInterface* Copy() override;
    QString GetCreateSQL() override;

    // IKLR_Constraint
    IKLR_Relation* GetRelation() override { return m_relation; }
    // Takes the relation's name too
    void SetRelation(IKLR_Relation* value) override;
    QString GetRelationName() override { return m_relationName; }
    void SetRelationName(const QString& value) override { m_relationName = value; }
    TKLR_ConstraintType GetConstraintType() override = 0;

    // IKLR_Dropable
    QString GetDropSQL() override = 0;
    bool GetCanDrop() override { return true; }

    // IKLR_Searchable: the results list, emptied; the kinds add their hits
    TSearchResults* Search(const QString& text, TFindOptions options) override;

protected:
    // The name in the schema's delimited form
    QString SchemaDelimited(const QString& name);
    // The relation's delimited name, else the relation name in the schema's delimited form
    QString TableText();
    // Whether `name` matches the search text under the options
    static bool Matches(const QString& name, const QString& text, TFindOptions options);

private:
    QString m_relationName;
    IKLR_Relation* m_relation = nullptr;  // not counted
    std::unique_ptr<TSearchResults> m_searchResults;
};
