// TReferentialConstraintT: a FOREIGN KEY constraint of a table of the InterBase family over the
// module's constraint base (TIBSConstraint, TFBConstraint): its referring columns, the referenced
// table and the primary key or unique constraint it refers to, and the update and delete rules
// (written where the schema knows referential actions, Fam::ReferentialActions). A rule read from
// the catalogue is written as the catalogue holds it: RESTRICT, the server's default, by leaving
// its ON clause out (no statement names it), NO ACTION and the others by their words; a rule set
// since is written by its word. A modified key is dropped and created again. The unit also
// converts the rules to and from their SQL words.
//
// Names that cannot be resolved (a referring column the table lacks, a referenced constraint the
// schema does not know) are left out of the column lists rather than giving empty entries.
//
// The state (names, referenced table and key, rules, index name), its accessors, its copy and the
// state saved at Loaded are the object model's foreign key (klrmodel::TForeignKeyT); this template
// adds what the family does. Bodies in uIBFReferentialConstraintImpl.h.
#pragma once

#include <utility>

#include "uIBFConstraint.h"
#include "uIBFModelRecord.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ModelConstraint.h"

// "RESTRICT" and "NO ACTION" (any case, untrimmed) are rrRestricted, "CASCADE", "SET NULL",
// "SET DEFAULT" the others; any other text raises "(GetReferentialRuleFromString): unknown rule: "
TKLR_ReferentialRule IBFReferentialRuleFromString(const QString& text);
// rrRestricted is written NO ACTION; rrUnknown raises "(GetStringFromReferentialRule): unknown rule."
QString IBFStringFromReferentialRule(TKLR_ReferentialRule rule);
// True for the catalogue's word of the default rule, "RESTRICT" (any case)
bool IBFReferentialRuleIsDefault(const QString& text);

template <class Constraint, class Fam>
class TReferentialConstraintT : public klrmodel::TForeignKeyT<Constraint, TIBFModelRecord<Fam>> {
    using Model = klrmodel::TForeignKeyT<Constraint, TIBFModelRecord<Fam>>;

public:
    TReferentialConstraintT() = default;
    ~TReferentialConstraintT() override;

    void Loaded() override;
    // Empties both name lists and drops the resolved columns
    void New() override;
    QString GetExtendedText() override { return this->m_s.Referring.Lines().join(QStringLiteral(", ")); }
    // The model's take-over (the whole state), then which rules are the catalogue's default
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    TMessageList* SaveMessages() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_ForeignKeyConstraint (the rest is the model's)
    // The columns of the referenced constraint (an empty list when the schema does not know it)
    TKLR_InterfaceList* GetReferredColumns() override;
    // The table's columns for the referring names; raises without a table
    TKLR_InterfaceList* GetReferringColumns() override;
    QString GetRefRelationSchemaName() override;
    void SetRefRelationSchemaName(const QString& value) override;
    void SetUpdateRule(TKLR_ReferentialRule value) override;
    void SetDeleteRule(TKLR_ReferentialRule value) override;
    // Both rules from the catalogue's words (rdb$update_rule, rdb$delete_rule), remembering which
    // of them is the default; raises for an unknown word as IBFReferentialRuleFromString
    void SetRulesFromCatalogue(const QString& updateRule, const QString& deleteRule);
    // The rule is the catalogue's default, RESTRICT, and its clause is left out of the statement
    bool GetUpdateRuleIsDefault() const { return m_updateRuleDefault; }
    bool GetDeleteRuleIsDefault() const { return m_deleteRuleDefault; }
    void AddColumn(IKLR_Column* column) override;
    void RemoveColumn(IKLR_Column* column) override;

private:
    IKLR_UniqueConstraint* ReferencedConstraint();
    void DiscardColumns() { delete std::exchange(m_referringColumns, nullptr); }

    // Read from the catalogue as RESTRICT; cleared when the rule changes
    bool m_updateRuleDefault = false;
    bool m_deleteRuleDefault = false;
    TKLR_InterfaceList* m_referringColumns = nullptr;
    TKLR_InterfaceList m_noColumns{otColumn};
};
