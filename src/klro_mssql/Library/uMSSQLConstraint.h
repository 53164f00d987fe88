// TMSSQLConstraint: the base of the SQL Server table constraints, the keys (uMSSQLUniqueConstraint.h,
// uMSSQLPKConstraint.h), the check (uMSSQLCheckConstraint.h) and the foreign key
// (uMSSQLFKConstraint.h). The table, by name and as a plain reference, is the object model's
// (klrmodel::TConstraintT); this class adds what every SQL Server constraint has: whether adding
// it checks the rows already there (WITH CHECK / WITH NOCHECK from 7.0 on), its description (an
// extended property of the constraint), the drop statement and the shape of every constraint's
// DDL list:
//
//   marked for deletion      "Drop Constraint" only
//   with meoModified         "Drop Constraint", then "Create Constraint"
//   otherwise                "Create Constraint"
//   meoObjectDescription     then "Comment for constraint" where the description is not blank,
//                            as a new property unless meoModified
//
// Every statement ends in CR LF, "GO", CR LF under meoScript, in nothing without it. The table
// is named by the relation object's qualified delimited name, or, where only the relation's name
// is known, by that name as the schema delimits it (the create and the drop statement alike).
// A constraint's name is one part: never prefixed with an owner, delimited as one.
//
// Ownership: the description and the search results are the constraint's; the relation is not.
#pragma once

#include <memory>

#include "uKLR_ModelConstraint.h"
#include "uMSSQLDBObject.h"
#include "uMSSQLDescription.h"

class TMSSQLConstraint : public klrmodel::TConstraintT<TMSSQLDBObject, TMSSQLModule>,
                         public virtual IKLR_MSConstraint,
                         public virtual IKLR_Dropable,
                         public virtual IKLR_Searchable,
                         public virtual IKLR_Describable {
    using Model = klrmodel::TConstraintT<TMSSQLDBObject, TMSSQLModule>;

public:
    TMSSQLConstraint();
    ~TMSSQLConstraint() override;

    // The model's and the base's; then the description's, which counts as empty on the server
    // for a copy (the table's alter script drops and adds the constraint with its property)
    void Loaded() override;
    // The model's copy on the same table, with the check flag and the description, which the
    // copy takes as one the server does not have yet
    IKLR_BaseInterface* Copy() override;
    // The base's; then the check flag and the description of the copy
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    TKLR_ConstraintType GetConstraintType() override = 0;
    QString GetDelimitedName() override { return TMSSQLModule::DelimitedPart(GetName()); }
    QString GetQualifiedName() override { return GetName(); }
    QString GetQualifiedDelimitedName() override { return GetDelimitedName(); }
    // The create statement: the first item of ExtractDDL without options
    QString GetCreateSQL() override;
    // The list of the table above, with the create statement of the kind (CreateStatement)
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_MSConstraint
    bool GetCheckExistingRows() override { return m_checkExistingRows; }
    void SetCheckExistingRows(bool value) override { klrmodel::SetAndTell(*this, m_checkExistingRows, value); }

    // IKLR_Dropable: ALTER TABLE <table> DROP CONSTRAINT <name>
    QString GetDropSQL() override;
    bool GetCanDrop() override { return true; }

    // IKLR_Searchable: the results list, emptied; the kinds add their hits
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_Describable, through the constraint's description (made on first use)
    QString GetDescription() override { return Description().GetDescription(); }
    void SetDescription(const QString& value) override { Description().SetDescription(value); }
    QString GetDescriptionSQL(TMetadataExtractOptions options) override { return Description().GetDescriptionSQL(options); }
    TMSSQLDescription& Description();

    // "WITH CHECK " or "WITH NOCHECK " by the flag where the server has them (7.0 on), else empty
    QString CheckExistingRowsText();

protected:
    // The statement that adds the constraint (without terminator)
    virtual QString CreateStatement(TMetadataExtractOptions options) = 0;
    // The table as the statements name it (see above)
    QString TableText();
    // Whether the schema's options report the module's feature (klrms::TMSFeature)
    bool Feature(int feature);
    // The columns of a statement joined with ", ": the column objects by their delimited names,
    // or, where there are none (nullptr), the names, each delimited as one part (a point in a
    // column's name is part of the name)
    static QString ColumnText(TKLR_InterfaceList* objects, const KStringList& names);

private:
    bool m_checkExistingRows = false;
    std::unique_ptr<TMSSQLDescription> m_description;
    std::unique_ptr<TSearchResults> m_searchResults;
};

extern template class klrmodel::TConstraintT<TMSSQLDBObject, TMSSQLModule>;
