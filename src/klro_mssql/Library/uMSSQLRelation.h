// TMSSQLRelation: what SQL Server tables and views share, over the model's relation
// (klrmodel::TRelationT): the columns, read from the catalogue of the server's version on the
// first request of a relation that is not new (the record's LoadColumns), the triggers the
// schema lists for the relation's name, the drop statement and permission, the description
// (extended property), and the copy-and-take-over cycle of the editors.
//
// Column read: the XML schema collections of the session are listed first (columns refer to
// them); the query's rows become TMSSQLColumn objects; the schema listens to the list. A read
// that raises leaves no list (the model frees what was read), so the next GetColumns queries
// again.
//
// Ownership: the columns and the columns taken out (until the relation is freed); the triggers
// are only referred to (the schema's trigger list owns them).
#pragma once

#include <memory>

#include "uKLR_DDLList.h"
#include "uKLR_ModelRelation.h"
#include "uMSSQLDBObject.h"
#include "uMSSQLDescription.h"
#include "uMSSQLGrantee.h"

class TKLR_Cursor;

// The catalogue query of a relation's columns (its lines) for the version; `collations` adds
// the collation line (SQL Server 2000 and later) to the 7/2000 text
QStringList MSSQLColumnQueryLines(klrms::TVersion version, bool collations, int64_t relationID);
// A default text as the catalogue gives it with one enclosing pair of parentheses taken off
QString MSSQLStripDefaultParens(const QString& text);

class TMSSQLRelation : public klrmodel::TRelationT<TMSSQLDBObject, TMSSQLModule>,
                       public virtual IKLR_Dropable,
                       public virtual IKLR_Describable,
                       public virtual IKLR_ListListener {
    using Model = klrmodel::TRelationT<TMSSQLDBObject, TMSSQLModule>;

public:
    TMSSQLRelation();
    ~TMSSQLRelation() override;

    // The model's, then the description's
    void Loaded() override;
    // The model's copy (its columns copied) with the description read and given to the copy;
    // the schema listens to the copy's columns
    IKLR_BaseInterface* Copy() override;
    // The model's take-over, then the copy's description
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The base's messages, then every column's, in column order
    TMessageList* SaveMessages() override;
    // The schema listening to the column list moves with the relation
    void SetSchema(IKLR_Schema* schema) override;

    // IKLR_Relation (the rest is the model's)
    // The model's; a new relation's (empty) list is listened to by the schema too
    TKLR_InterfaceList* GetColumns() override;
    // A column of a name listed already is not added (the relation is marked changed)
    void AddColumn(IKLR_Column* column) override;
    // The schema's triggers of this relation (OwnsTrigger), gathered on the first request
    TKLR_InterfaceList* GetTriggers() override;
    // A trigger of a name listed already is not added
    void AddTrigger(IKLR_Trigger* trigger) override;
    // Whether the trigger is on this relation: the relation it is bound to, else the name
    bool OwnsTrigger(IKLR_Trigger* trigger);
    // Marks the relation changed
    void RemoveTrigger(IKLR_Trigger* trigger) override;
    void ListEvent(IKLR_ListEvent*) override {}

    // IKLR_Dropable: a system relation cannot be dropped
    bool GetCanDrop() override { return !GetSystemRelation(); }
    // "DROP VIEW " or "DROP TABLE " and the qualified delimited name
    QString GetDropSQL() override;

    // IKLR_Describable, through the relation's description
    QString GetDescription() override { return m_description.GetDescription(); }
    void SetDescription(const QString& value) override { m_description.SetDescription(value); }
    QString GetDescriptionSQL(TMetadataExtractOptions options) override { return m_description.GetDescriptionSQL(options); }
    TMSSQLDescription& Description() { return m_description; }

    // IKLR_Grantable is answered by the relation's grantable (TMSSQLGrantableHolder)
    IInterface* QueryInterfaceObject(const TGUID& iid) override;

    // Whether the columns were read (or made, for a new relation)
    bool ColumnsBuilt() const { return HasColumnList(); }
    // The record's LoadColumns: the catalogue's rows into the list (nothing without a connection)
    void ReadColumns(TKLR_InterfaceList* into);

protected:
    // The search of a table or view: the results emptied; the name (unless foNoName) contained
    // (foPartialMatch) or equal, column names (unless foNoName) and computed sources contained,
    // then every line of `source` that holds the text (1-based line); upper-cased unless
    // foCaseSensitive. The results are the relation's.
    TSearchResults* SearchRelation(const QString& text, TFindOptions options, const KStringList* source);
    // The description statements of the relation (under `title`) and of its columns ("Comment
    // for column") where not empty; a creation's (no meoModified) as new properties
    void AddDescriptionItems(TMetadataExtractOptions options, const QString& end, const char* title);
    // The identity seed and increment the relation's identity column takes (a table's); false
    // where the relation has none of its own (a view)
    virtual bool IdentityValues(int& seed, int& increment) {
        (void)seed;
        (void)increment;
        return false;
    }

private:
    void FillColumn(TKLR_Cursor* q, TKLR_InterfaceList* into, klrms::TVersion version, bool collations);

    TMSSQLDescription m_description;
    TMSSQLGrantableHolder m_grantable;
    bool m_triggersGathered = false;
    std::unique_ptr<TSearchResults> m_searchResults;
};

extern template class klrmodel::TRelationT<TMSSQLDBObject, TMSSQLModule>;
