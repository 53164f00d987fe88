// TMSSQLForeignKeyConstraint: a FOREIGN KEY constraint of a SQL Server table. The referring and
// referred column names, the referenced table (as the catalogue names it: owner or schema, a
// point, the name), its schema, the referenced key's name and the two rules are the object
// model's foreign key (klrmodel::TForeignKeyT): a copy carries all of them, the referenced
// schema included, and a take-over takes them back. This class adds NOT FOR REPLICATION and the
// statement:
//
//   ALTER TABLE <table> WITH NOCHECK ADD CONSTRAINT <name> FOREIGN KEY (<columns>)
//     REFERENCES <table> (<columns>)
//     ON DELETE NO ACTION             from SQL Server 2000 on (cascading actions)
//     ON UPDATE NO ACTION             the same, unless the update rule is unknown
//    NOT FOR REPLICATION              where flagged, on every version
//
// The referenced table is the referenced schema's table of that search name (its qualified
// delimited name), else the referenced name with its owner or schema, each part delimited.
// The referenced columns are those of the referenced key or unique index in the referenced
// schema, asked anew every time (they belong to that key or index).
#pragma once

#include "uMSSQLConstraint.h"

namespace klrms {
// The rule's words in a statement: NO ACTION, CASCADE, SET NULL, SET DEFAULT; any other rule
// raises "(GetStringFromReferentialRule): unknown rule."
QString GetStringFromReferentialRule(TKLR_ReferentialRule rule);
// The rule of the words, any letter case, a blank or an underscore between them (the 2005
// catalogue writes NO_ACTION); any other text raises "Unknown value for referentialrule (<text>)"
TKLR_ReferentialRule GetReferentialRuleFromString(const QString& text);
}  // namespace klrms

class TMSSQLForeignKeyConstraint : public klrmodel::TForeignKeyT<TMSSQLConstraint, TMSSQLModule>,
                                   public virtual IKLR_MSReplicationProps {
    using Model = klrmodel::TForeignKeyT<TMSSQLConstraint, TMSSQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLForeignKeyConstraint)

    // A new key on an editing copy of its table drops its column objects; then the base's
    void Loaded() override;
    // Both rules restricted, no columns
    void New() override;
    // The referring column names joined with ", "
    QString GetExtendedText() override { return m_s.Referring.Lines().join(QStringLiteral(", ")); }
    // The model's copy and take-over with the flag
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The base's messages; errors for no referenced table, no referring columns, referring and
    // referred counts that differ; a warning for a reference to a unique index of the table
    TMessageList* SaveMessages() override;
    // Unless foNoName: the name (srName), each referring and each referred column name (srField)
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_ForeignKeyConstraint (the rest is the model's)
    QString GetIndexName() override { return QString(); }
    void SetIndexName(const QString&) override {}
    // Needs the table; a name the table lacks raises and leaves no list
    TKLR_InterfaceList* GetReferringColumns() override;
    // The columns of the referenced key (or unique index) in the referenced schema; raises
    // where the schema, the key or the index is not there
    TKLR_InterfaceList* GetReferredColumns() override;
    // Plain replacements, no change notice
    void SetReferringColumnNames(const KStringList& names) override;
    void SetReferredColumnNames(const KStringList& names) override;
    void SetRefRelationSchemaName(const QString& value) override { m_s.RefSchema = value; }

    // IKLR_MSReplicationProps
    bool GetNotForReplication() override { return m_notForReplication; }
    void SetNotForReplication(bool value) override { klrmodel::SetAndTell(*this, m_notForReplication, value); }
    // " NOT FOR REPLICATION" where flagged, else empty
    QString GetNotForReplicationText() { return m_notForReplication ? QStringLiteral(" NOT FOR REPLICATION") : QString(); }

protected:
    QString CreateStatement(TMetadataExtractOptions options) override;

private:
    // The schema of the referenced table: this one where the names are equal, else the
    // session's schema of that name (nullptr where there is none)
    IKLR_Schema* ReferencedSchema();
    QString ReferencedTableText();
    QString ReferredColumnText(TMetadataExtractOptions options);

    bool m_notForReplication = false;
};

extern template class klrmodel::TForeignKeyT<TMSSQLConstraint, TMSSQLModule>;
