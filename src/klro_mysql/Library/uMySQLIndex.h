// TMySQLIndex: an index of a MySQL table other than its primary key (unique, full-text, spatial
// or plain), as "show index from" lists it: one sort order for the whole index, the key's column
// names in key order, the parts kept descending, the index's comment and, for a column indexed
// on its first characters only (required on TEXT and BLOB columns), the length of that prefix. It writes CREATE INDEX and DROP INDEX; an edited
// index is dropped and created again.
//
// The relation is a plain reference (the table owns the index through its schema's list). The
// column objects are looked up in the relation's columns on first use; a name the relation lacks
// fails an assertion.
#pragma once

#include <memory>

#include <QtCore/QMap>

#include "uKLR_InterfaceList.h"
#include "uMySQLObject.h"

class TMySQLIndex : public TMySQLSchemaObject, public virtual IKLR_Index, public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLIndex)
    TMySQLIndex();
    ~TMySQLIndex() override;

    TKLR_ObjectType GetObjectType() override { return otIndex; }
    // The relation's name, ".", the index's name: two tables may each have an index of a name
    QString GetSearchName() override;
    // A new index whose relation is an editing copy drops its column objects (they are the
    // copy's); they are found again in the real table
    void Loaded() override;
    // Clears the column names, prefix lengths and column objects
    void New() override;
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The name checks, then: no columns; FULLTEXT on a table other than MyISAM; FULLTEXT on a
    // column that is not VARCHAR or TEXT
    TMessageList* SaveMessages() override;
    QString GetCreateSQL() override;
    // Drop (marked for deletion), create, or with meoModified drop and create of a changed index
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_Index
    bool GetActive() override { return true; }
    void SetActive(bool) override {}
    bool GetSystemIndex() override { return false; }
    void SetSystemIndex(bool) override {}
    QString GetRelationName() override { return m_relationName; }
    void SetRelationName(const QString& value) override { m_relationName = value; }
    IKLR_Relation* GetRelation() override { return m_relation; }
    // Takes the relation's name too; outside loading a copy goes with a copied relation only, and
    // a copied relation with a copied or new index only
    void SetRelation(IKLR_Relation* value) override;
    bool GetUnique() override { return m_unique; }
    void SetUnique(bool value) override;
    TKLR_InterfaceList* GetColumns() override;
    KStringList* GetColumnNames() override { return &m_columnNames; }
    void SetColumnNames(const KStringList& names) override { m_columnNames.Assign(names); }
    QString GetColumnList() override { return m_columnNames.Lines().join(QStringLiteral(", ")); }
    // Descending where every part is, else the order set
    TIndexSortOrder GetSortOrder() override;
    void SetSortOrder(TIndexSortOrder value) override;
    bool GetFullTextIndex() override { return m_fullText; }
    void SetFullTextIndex(bool value) override;
    // A part the server keeps descending answers soDescending, every other the index's order;
    // setting soDescending makes that part descending, any other order ascending
    TIndexSortOrder GetColumnSortOrder(int column) override;
    void SetColumnSortOrder(int column, TIndexSortOrder value) override;
    QString GetExpression() override { return QString(); }
    // A non-empty expression raises EAttributeCannotBeModified ("Expression")
    void SetExpression(const QString& value) override;
    bool IsExpressionIndex() override { return false; }
    void AddColumn(IKLR_BaseInterface* column) override;
    void RemoveColumn(IKLR_BaseInterface* column) override;

    // A SPATIAL index ("Index_type" SPATIAL)
    bool GetSpatial() const { return m_spatial; }
    void SetSpatial(bool value);
    // The length of the prefix indexed of a column ("Sub_part"); 0 for the whole column
    int GetColumnPrefixLength(const QString& columnName) const { return m_prefixLengths.value(columnName, 0); }
    void SetColumnPrefixLength(const QString& columnName, int length);

    // A part of the index kept in descending order (written "DESC"); an index whose order is
    // soDescending (a migration's, the editor's) writes every part so
    bool GetColumnDescending(const QString& columnName) const { return m_descending.contains(columnName); }
    void SetColumnDescending(const QString& columnName, bool value);
    QString GetComment() const { return m_comment; }
    void SetComment(const QString& value);
    // The index's clause in a CREATE TABLE: "UNIQUE KEY `name` (`a`, `b` DESC) COMMENT '...'"
    QString GetTableClause();

    // IKLR_Dropable: needs the relation
    QString GetDropSQL() override;
    bool GetCanDrop() override { return true; }

private:
    QString SchemaDelimited(const QString& name);
    // The parts "(`a`(10), `b` DESC)" and the comment clause
    QString PartList();
    QString CommentClause() const;
    void DropColumnObjects() { m_columns.reset(); }

    bool m_unique = false;
    bool m_fullText = false;
    bool m_spatial = false;
    QString m_relationName;
    IKLR_Relation* m_relation = nullptr;  // not counted
    // A copy's: the create statement of the index it was copied from, which puts it back
    QString m_originalCreateSQL;
    TIndexSortOrder m_sortOrder = soNone;
    KStringList m_columnNames;
    QMap<QString, int> m_prefixLengths;
    QStringList m_descending;
    QString m_comment;
    std::unique_ptr<TKLR_InterfaceList> m_columns;
};
