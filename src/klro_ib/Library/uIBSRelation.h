// TIBSRelation: what InterBase tables and views share. It owns the column list, read lazily
// from the catalogue with one query per relation (an array column's dimensions fold into one
// column), gathers its triggers from the schema's trigger list and follows that list's events,
// keeps the description and the system-relation flag, searches its name and columns, and copies
// and takes back its column list for the editors' alter scripts. The subclasses write the CREATE
// and ALTER statements.
//
// Ownership: the relation owns its columns and the columns removed from it (the obsolete objects,
// freed with the relation); its trigger list does not own the triggers (the schema's list does).
// The schema listens to the column list; the relation listens to the schema while its trigger
// list exists. Descriptions: an update of rdb$relations on InterBase, COMMENT ON TABLE or COMMENT
// ON VIEW on Firebird (which refuses writes to its system tables).
#pragma once

#include <memory>

#include "uIBSField.h"
#include "uIBSGrantable.h"

class TIBSRelation : public TIBSGrantable,
                     public virtual IKLR_Relation,
                     public virtual IKLR_Searchable,
                     public virtual IKLR_ListListener,
                     public virtual IKLR_Describable {
public:
    TIBSRelation() = default;
    // Frees the search results, leaves the schema's listeners, destroys the columns, frees the
    // trigger list and the obsolete objects
    ~TIBSRelation() override;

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

    TIBSFieldList* FieldList() { return static_cast<TIBSFieldList*>(GetColumns()); }
    TKLR_InterfaceList* GetObsoleteObjects();

private:
    TIBSFieldList* NewColumnList(IKLR_Relation* owner);
    void ReadColumns();

    TKLR_InterfaceList* m_obsoleteObjects = nullptr;
    bool m_systemRelation = false;
    TKLR_InterfaceList* m_triggers = nullptr;
    QString m_description;
    TIBSFieldList* m_columns = nullptr;
    std::unique_ptr<TSearchResults> m_searchResults;
    IKLR_Schema* m_listenedSchema = nullptr;  // the schema this relation listens to (not counted)
};
