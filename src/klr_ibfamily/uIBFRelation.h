// What the family's tables and views share (TRelationT over a module's grantable base, its
// family record and its column list class). It owns the column list, read lazily from the
// catalogue with one query per relation, or for many relations at once with one query of the
// schema's (ReadColumnsOf; an array column's dimensions fold into one column),
// gathers its triggers from the schema's trigger list and follows that list's events, keeps the
// description and the system-relation flag, searches its name and columns, and copies and takes
// back its column list for the editors' alter scripts. The subclasses write the CREATE and ALTER
// statements. Bodies: uIBFRelationImpl.h.
//
// Ownership: the relation owns its columns and the columns removed from it (the obsolete objects,
// freed with the relation); its trigger list does not own the triggers (the schema's list does).
// The schema listens to the column list; the relation listens to the schema while its trigger
// list exists. Descriptions: an update of rdb$relations with the parameter klr_idesc, or on
// servers that refuse writes to their system tables (Fam::Firebird3Forms) COMMENT ON TABLE or
// COMMENT ON VIEW.
//
// From the family record: RelationUnit (the unit named by assertions), FieldPrecisionInCatalogue
// (schema) (the column query reads rdb$field_precision) and CatalogueDatatype(schema, type,
// sub type, precision).
#pragma once

#include <QtCore/QHash>

#include <memory>
#include <vector>

#include "uIBFField.h"
#include "uKLR_InterfaceList.h"

// A family relation whose columns the schema may read in one query with other relations' (the
// schema's ReadColumnsOf). Within one module only: no interface identifier.
class TIBFColumnReader {
public:
    virtual ~TIBFColumnReader() = default;
    // Not read yet, and not new
    virtual bool NeedsColumns() = 0;
    // Reads the columns of the relations given that are of this one's class and need theirs,
    // with one catalogue query
    virtual void ReadColumnsWith(const std::vector<TIBFColumnReader*>& relations, bool batch) = 0;
};

template <class Base, class Fam, class L>
class TRelationT : public Base,
                     public virtual IKLR_Relation,
                     public virtual IKLR_Searchable,
                     public virtual IKLR_ListListener,
                     public virtual IKLR_Describable,
                     public TIBFColumnReader {
public:
    TRelationT() = default;
    // Frees the search results, leaves the schema's listeners, destroys the columns, frees the
    // trigger list and the obsolete objects
    ~TRelationT() override;

    // A column list that is still empty is dropped, so that the next GetColumns reads it
    void Loaded() override;
    void SetName(const QString& value) override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    // Moves the schema's registration on the column list to the new schema
    void SetSchema(IKLR_Schema* value) override;

    // IKLR_ListListener: triggers added to or removed from the schema's lists
    void ListEvent(IKLR_ListEvent* event) override;

    // IKLR_Relation
    bool GetSystemRelation() override { return m_systemRelation; }
    void SetSystemRelation(bool value) override { m_systemRelation = value; }
    // Read from the catalogue on the first call; a new relation answers an empty list
    TKLR_InterfaceList* GetColumns() override;
    // The schema's triggers of this relation, gathered on the first call
    TKLR_InterfaceList* GetTriggers() override;
    void AddColumn(IKLR_Column* column) override;
    void RemoveColumn(IKLR_Column* column) override;
    void AddTrigger(IKLR_Trigger* trigger) override;
    void RemoveTrigger(IKLR_Trigger* trigger) override;

    // IKLR_Describable
    QString GetDescription() override { return m_description; }
    void SetDescription(const QString& value) override;
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;

    // IKLR_Searchable: the name, the column names and the computed-by sources
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    L* FieldList() { return static_cast<L*>(GetColumns()); }
    TKLR_InterfaceList* GetObsoleteObjects();

    // TIBFColumnReader
    bool NeedsColumns() override { return !m_columns && !this->IsNew(); }
    void ReadColumnsWith(const std::vector<TIBFColumnReader*>& relations, bool batch) override;

private:
    // What every row of one read looks up: the schema, its character sets, whether the query has
    // the precision
    template <class Schema, class CharacterSets>
    struct TReadContext {
        Schema* ib;
        CharacterSets* characterSets;
        bool ods10;
        // rdb$identity_type is read (Firebird 3)
        bool identity;
        // Character set and collation names by (character set id << 32 | collation id)
        mutable QHash<qint64, std::pair<QString, QString>> names;
    };
    L* NewColumnList(IKLR_Relation* owner);
    void ReadColumns();
    // One row of the column query: a new column, or a further dimension of the last array column
    template <class Context>
    void AddColumnRow(TKLR_Cursor* q, const Context& ctx);

    TKLR_InterfaceList* m_obsoleteObjects = nullptr;
    bool m_systemRelation = false;
    TKLR_InterfaceList* m_triggers = nullptr;
    QString m_description;
    L* m_columns = nullptr;
    std::unique_ptr<TSearchResults> m_searchResults;
    IKLR_Schema* m_listenedSchema = nullptr;  // the schema this relation listens to (not counted)
};
