// TMSSQLRelation: what SQL Server tables and views share, over the model's relation as a schema
// lists it (klrmodel::TSchemaRelationT: the schema listening to the columns, the triggers the
// schema lists for the relation, the drop statement and permission, the messages, the search):
// the columns, read from the catalogue of the server's version on the first request of a
// relation that is not new (the record's LoadColumns), the description (extended property), and
// the copy-and-take-over cycle of the editors.
//
// Column read: the XML schema collections of the session are listed first (columns refer to
// them); the query's rows become TMSSQLColumn objects. A read
// that raises leaves no list (the model frees what was read), so the next GetColumns queries
// again.
//
// Ownership: the columns and the columns taken out (until the relation is freed); the triggers
// are only referred to (the schema's trigger list owns them).
#pragma once

#include <memory>

#include "uKLR_DDLList.h"
#include "uKLR_ModelSchemaRelation.h"
#include "uMSSQLDBObject.h"
#include "uMSSQLDescription.h"
#include "uMSSQLGrantee.h"

class TKLR_Cursor;

// The catalogue query of a relation's columns (its lines) for the version; `collations` adds
// the collation line (SQL Server 2000 and later) to the 7/2000 text
QStringList MSSQLColumnQueryLines(klrms::TVersion version, bool collations, int64_t relationID);
// A default text as the catalogue gives it with one enclosing pair of parentheses taken off
QString MSSQLStripDefaultParens(const QString& text);

class TMSSQLRelation : public klrmodel::TSchemaRelationT<TMSSQLDBObject, TMSSQLModule>, public virtual IKLR_Describable {
    using Model = klrmodel::TSchemaRelationT<TMSSQLDBObject, TMSSQLModule>;

public:
    TMSSQLRelation();

    // The model's, then the description's
    void Loaded() override;
    // The model's copy (its columns copied) with the description read and given to the copy
    IKLR_BaseInterface* Copy() override;
    // The model's take-over, then the copy's description
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;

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
};

extern template class klrmodel::TRelationT<TMSSQLDBObject, TMSSQLModule>;
