// TMySQLForeignKeyConstraint: a foreign key of a MySQL (InnoDB) table, read from the constraint
// lines of the table's definition. It keeps its rules (restricted, cascade or set null), its
// columns, the parent table (with the parent's database where that is another one) and the name
// of the parent's key it was matched with (kept for the editors, never written). It is written
// as ALTER TABLE ... ADD CONSTRAINT ... FOREIGN KEY and dropped with DROP FOREIGN KEY; an edited
// foreign key is dropped and added again.
//
// After a save the server may have chosen the name (a foreign key added without one): Loaded of
// a new or changed key reads the table's definition again and takes the name of the line that
// matches it (see Loaded), swallowing every error on that road.
#pragma once

#include <memory>

#include "uKLR_InterfaceList.h"
#include "uMySQLConstraint.h"

// The rule's words in a statement: NO ACTION, CASCADE, SET NULL; any other rule raises
QString GetStringFromReferentialRule(TKLR_ReferentialRule rule);
// The words (any case) as a rule; any other text raises
TKLR_ReferentialRule GetReferentialRuleFromString(const QString& text);

class TMySQLForeignKeyConstraint : public TMySQLConstraint, public virtual IKLR_ForeignKeyConstraint {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLForeignKeyConstraint)
    TMySQLForeignKeyConstraint();
    ~TMySQLForeignKeyConstraint() override;

    // A new key bound to an editing copy drops its column objects; a new or changed key takes
    // the name the server gave it
    void Loaded() override;
    // Both rules restricted, no columns
    void New() override;
    QString GetExtendedText() override { return m_referringNames.Lines().join(QStringLiteral(", ")); }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    // The name checks, then: no referred columns; no referring columns; a table not InnoDB
    TMessageList* SaveMessages() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // A different relation drops the referring column objects
    void SetRelation(IKLR_Relation* value) override;
    TKLR_ConstraintType GetConstraintType() override { return ctForeignKeyConstraint; }
    QString GetDropSQL() override;
    // Unless foNoName: the name (srName), then each referring and referred column name (srField)
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_ForeignKeyConstraint
    QString GetIndexName() override { return QString(); }
    void SetIndexName(const QString&) override {}
    KStringList* GetReferringColumnNames() override { return &m_referringNames; }
    void SetReferringColumnNames(const KStringList& names) override { m_referringNames.Assign(names); }
    KStringList* GetReferredColumnNames() override { return &m_referredNames; }
    void SetReferredColumnNames(const KStringList& names) override { m_referredNames.Assign(names); }
    // The parent's columns found: the parent is looked up in the schema's tables; a parent of
    // another database, a parent or a column not there leave those columns out
    TKLR_InterfaceList* GetReferredColumns() override;
    // Needs the table; a referring name the table lacks raises
    TKLR_InterfaceList* GetReferringColumns() override;
    // The parent's database where the key names another one, else the schema's name
    QString GetRefRelationSchemaName() override;
    // A non-empty name raises EAttributeCannotBeModified ("Ref Relation Schema Name")
    void SetRefRelationSchemaName(const QString& value) override;
    QString GetRefRelationName() override { return m_refTableName; }
    void SetRefRelationName(const QString& value) override;
    QString GetRefConstraintName() override { return m_refConstraintName; }
    void SetRefConstraintName(const QString& value) override;
    TKLR_ReferentialRule GetUpdateRule() override { return m_updateRule; }
    void SetUpdateRule(TKLR_ReferentialRule value) override;
    TKLR_ReferentialRule GetDeleteRule() override { return m_deleteRule; }
    void SetDeleteRule(TKLR_ReferentialRule value) override;
    void AddColumn(IKLR_Column* column) override;
    void RemoveColumn(IKLR_Column* column) override;

    // Whether a restricted rule is written (NO ACTION): a rule set here always is; one the
    // server's definition leaves out (RESTRICT, its default) is left out again
    void SetRulesNamed(bool deleteNamed, bool updateNamed) {
        m_deleteNamed = deleteNamed;
        m_updateNamed = updateNamed;
    }

    // The parent's database as the definition names it (empty: the key's own database)
    QString GetRefDatabaseName() const { return m_refDatabaseName; }
    void SetRefDatabaseName(const QString& value) { m_refDatabaseName = value; }

private:
    // A copy's: the create statement of the key it was copied from, which puts it back
    QString m_originalCreateSQL;
    void SetRule(TKLR_ReferentialRule& rule, TKLR_ReferentialRule value, const char* attribute);
    // The parent as it stands in a statement: "db.table" for a parent of another database
    QString ReferencedTableText();
    // The parent's database, empty where it is the key's own
    QString OtherDatabase();
    void ReconcileName();

    TKLR_ReferentialRule m_updateRule = rrRestricted;
    TKLR_ReferentialRule m_deleteRule = rrRestricted;
    bool m_deleteNamed = true, m_updateNamed = true;
    QString m_refConstraintName;
    QString m_refTableName;
    QString m_refDatabaseName;
    KStringList m_referringNames;
    KStringList m_referredNames;
    std::unique_ptr<TKLR_InterfaceList> m_referringColumns;
    std::unique_ptr<TKLR_InterfaceList> m_referredColumns;
};
