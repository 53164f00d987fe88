// TMySQLForeignKeyConstraint: a foreign key of a MySQL (InnoDB) table, read from the constraint
// lines of the table's definition. It keeps its rules (restricted, cascade or set null), its
// columns, the parent table (with the parent's database where that is another one) and the name
// of the parent's key it was matched with (kept for the editors, never written). It is written
// as ALTER TABLE ... ADD CONSTRAINT ... FOREIGN KEY and dropped with DROP FOREIGN KEY; an edited
// foreign key is dropped and added again.
//
// The columns, the parent, its database, its key's name and the rules are the object model's
// foreign key (klrmodel::TForeignKeyT); a referring name the table lacks raises, the parent's
// columns of a parent in another database are none.
//
// After a save the server may have chosen the name (a foreign key added without one): Loaded of
// a new or changed key reads the table's definition again and takes the name of the line that
// matches it (see Loaded), swallowing every error on that road.
#pragma once

#include "uMySQLConstraint.h"

// The rule's words in a statement: NO ACTION, CASCADE, SET NULL; any other rule raises
QString GetStringFromReferentialRule(TKLR_ReferentialRule rule);
// The words (any case) as a rule; any other text raises
TKLR_ReferentialRule GetReferentialRuleFromString(const QString& text);

class TMySQLForeignKeyConstraint : public klrmodel::TForeignKeyT<TMySQLConstraint, TMySQLModule> {
    using Model = klrmodel::TForeignKeyT<TMySQLConstraint, TMySQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLForeignKeyConstraint)

    // A new key bound to an editing copy drops its column objects; a new or changed key takes
    // the name the server gave it
    void Loaded() override;
    // Both rules restricted, no columns
    void New() override;
    QString GetExtendedText() override { return m_s.Referring.Lines().join(QStringLiteral(", ")); }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    // The name checks, then: no referred columns; no referring columns; a table not InnoDB
    TMessageList* SaveMessages() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    QString GetDropSQL() override;
    // Unless foNoName: the name (srName), then each referring and referred column name (srField)
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_ForeignKeyConstraint (the rest is the model's)
    // Needs the table
    TKLR_InterfaceList* GetReferringColumns() override;
    // The parent's database where the key names another one, else the schema's name
    QString GetRefRelationSchemaName() override;
    // A non-empty name raises EAttributeCannotBeModified ("Ref Relation Schema Name")
    void SetRefRelationSchemaName(const QString& value) override;
    // Restricted, cascade or set null; another rule raises EAttributeCannotBeModified outside
    // loading (set default is passed over while loading)
    void SetUpdateRule(TKLR_ReferentialRule value) override { SetRule(false, value, "Update rule"); }
    void SetDeleteRule(TKLR_ReferentialRule value) override { SetRule(true, value, "Delete rule"); }

    // Whether a restricted rule is written (NO ACTION): a rule set here always is; one the
    // server's definition leaves out (RESTRICT, its default) is left out again
    void SetRulesNamed(bool deleteNamed, bool updateNamed) {
        m_deleteNamed = deleteNamed;
        m_updateNamed = updateNamed;
    }

    // The parent's database as the definition names it (empty: the key's own database)
    QString GetRefDatabaseName() const { return m_s.RefSchema; }
    void SetRefDatabaseName(const QString& value) { m_s.RefSchema = value; }
    // The parent's database, empty where it is the key's own
    QString OtherDatabase();

private:
    void SetRule(bool deleteRule, TKLR_ReferentialRule value, const char* attribute);
    // The parent as it stands in a statement: "db.table" for a parent of another database
    QString ReferencedTableText();
    void ReconcileName();

    // A copy's: the create statement of the key it was copied from, which puts it back
    QString m_originalCreateSQL;
    bool m_deleteNamed = true, m_updateNamed = true;
};

extern template class klrmodel::TForeignKeyT<TMySQLConstraint, TMySQLModule>;
