// TMySQLIndex: an index of a MySQL table other than its primary key (unique, full-text, spatial
// or plain), as "show index from" lists it: one sort order for the whole index, the key's column
// names in key order, the parts kept descending, the index's comment and, for a column indexed
// on its first characters only (required on TEXT and BLOB columns), the length of that prefix. It writes CREATE INDEX and DROP INDEX; an edited
// index is dropped and created again.
//
// The relation is a plain reference (the table owns the index through its schema's list). The
// column objects are looked up in the relation's columns on first use; a name the relation lacks
// fails an assertion. The table, the column names, the prefix lengths, the unique and full-text
// flags, their copy and the state saved at Loaded are the object model's index
// (klrmodel::TIndexT); an index is always active and never the system's.
#pragma once

#include <QtCore/QStringList>

#include "uKLR_ModelIndex.h"
#include "uMySQLModule.h"
#include "uMySQLObject.h"

class TMySQLIndex : public klrmodel::TIndexT<TMySQLSchemaObject, TMySQLModule>, public virtual IKLR_Dropable {
    using Model = klrmodel::TIndexT<TMySQLSchemaObject, TMySQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLIndex)

    // The relation's name, ".", the index's name: two tables may each have an index of a name
    QString GetSearchName() override;
    // A new index whose relation is an editing copy drops its column objects (they are the
    // copy's); they are found again in the real table
    void Loaded() override;
    // Clears the column names, prefix lengths, descending parts, comment and column objects
    void New() override;
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The name checks, then: no columns; FULLTEXT on a table other than MyISAM; FULLTEXT on a
    // column that is not VARCHAR or TEXT
    TMessageList* SaveMessages() override;
    QString GetCreateSQL() override;
    // Drop (marked for deletion), create, or with meoModified drop and create of a changed index
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_Index (the rest is the model's)
    // Takes the relation's name too; outside loading a copy goes with a copied relation only, and
    // a copied relation with a copied or new index only
    void SetRelation(IKLR_Relation* value) override;
    // Descending where every part is, else the order set
    TIndexSortOrder GetSortOrder() override;
    void SetSortOrder(TIndexSortOrder value) override;
    // A part the server keeps descending answers soDescending, every other the index's order;
    // setting soDescending makes that part descending, any other order ascending
    TIndexSortOrder GetColumnSortOrder(int column) override;
    void SetColumnSortOrder(int column, TIndexSortOrder value) override;
    // A non-empty expression raises EAttributeCannotBeModified ("Expression")
    void SetExpression(const QString& value) override;

    // A SPATIAL index ("Index_type" SPATIAL)
    bool GetSpatial() const { return m_my.Spatial; }
    void SetSpatial(bool value) { klrmodel::Edit<TMySQLModule>(*this, klrmodel::TAttr::Spatial, m_my.Spatial, value); }
    // The length of the prefix indexed of a column ("Sub_part"); 0 for the whole column
    int GetColumnPrefixLength(const QString& columnName) const { return GetSegmentLength(columnName); }
    void SetColumnPrefixLength(const QString& columnName, int length) { SetSegmentLength(columnName, length); }

    // A part of the index kept in descending order (written "DESC"); an index whose order is
    // soDescending (a migration's, the editor's) writes every part so
    bool GetColumnDescending(const QString& columnName) const { return m_my.Descending.contains(columnName); }
    void SetColumnDescending(const QString& columnName, bool value);
    QString GetComment() const { return m_my.Comment; }
    void SetComment(const QString& value) { klrmodel::Edit<TMySQLModule>(*this, klrmodel::TAttr::Comment, m_my.Comment, value); }
    // The index's clause in a CREATE TABLE: "UNIQUE KEY `name` (`a`, `b` DESC) COMMENT '...'"
    QString GetTableClause();

    // IKLR_Dropable: needs the relation
    QString GetDropSQL() override;
    bool GetCanDrop() override { return true; }

private:
    QString SchemaDelimited(const QString& name) { return TMySQLModule::Delimited(GetSchema(), name); }
    // The parts "(`a`(10), `b` DESC)" and the comment clause
    QString PartList();
    QString CommentClause() const;

    // What the server keeps of an index beyond the model's state
    struct TMyState {
        bool Spatial = false;
        TIndexSortOrder SortOrder = soNone;
        QStringList Descending;
        QString Comment;
    } m_my;
    // A copy's: the create statement of the index it was copied from, which puts it back
    QString m_originalCreateSQL;
};

extern template class klrmodel::TIndexT<TMySQLSchemaObject, TMySQLModule>;
