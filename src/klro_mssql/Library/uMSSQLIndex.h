// TMSSQLIndex: an index of a SQL Server table over the model's index (klrmodel::TIndexT: the
// table, the column names in key order with a sort order each, the unique and system flags and
// their copy), with the options of the server's CREATE INDEX and the index's description:
//
//   CREATE [UNIQUE ][CLUSTERED ]INDEX <name><CR LF> ON <table>(<column>[ DESC], ...)
//   [<CR LF> WITH [PAD_INDEX, ]FILLFACTOR = <n>[, IGNORE_DUP_KEY][, STATISTICS_NORECOMPUTE]]
//
// PAD_INDEX goes only with a fill factor, IGNORE_DUP_KEY only on a unique index,
// STATISTICS_NORECOMPUTE only from 7.0 on; no filegroup is written. An edited index is dropped and
// created again; one extracted unchanged with meoModified is rebuilt in place (DROP_EXISTING, from
// 7.0 on; nothing on 6.5).
//
// An index is always active, never full-text nor on an expression (a non-empty expression raises
// EAttributeCannotBeModified). The column objects are looked up in the relation's columns on
// first use; a name the relation lacks raises "Column "<name>" not found." with the columns found
// so far kept. Setting the column names, a column's sort order or the system flag marks nothing
// changed. The relation is only referred to; the schema's index list owns the index.
#pragma once

#include "uKLR_ModelIndex.h"
#include "uMSSQLDescription.h"
#include "uMSSQLObject.h"

class TMSSQLIndex : public klrmodel::TIndexT<TMSSQLSchemaObject, TMSSQLModule>,
                    public virtual IKLR_MSIndex,
                    public virtual IKLR_Describable,
                    public virtual IKLR_Dropable {
    using Model = klrmodel::TIndexT<TMSSQLSchemaObject, TMSSQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLIndex)

    // A new index on an editing copy of its table drops its column objects (they are found
    // again in the stored table); the model's, then the description's; the description counts
    // as empty on the server for an editing copy
    void Loaded() override;
    // The model's: no columns, no orders
    void New() override;
    // The model's copy with the options and the description (scripted as a new property)
    IKLR_BaseInterface* Copy() override;
    // The model's take-over (names, orders, flags), then the options and the description of
    // the copy; the column objects are found again
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The base's messages; an error for an index without columns
    TMessageList* SaveMessages() override;
    // The relation's name, ".", the index's name
    QString GetSearchName() override { return GetRelationName() + QLatin1Char('.') + GetName(); }
    // The name as one part: an index has no owner before it
    QString GetDelimitedName() override { return TMSSQLModule::DelimitedPart(GetName()); }
    QString GetCreateSQL() override;
    // The drop when marked for deletion (with meoModified); a changed index dropped and created;
    // an unchanged one rebuilt in place from 7.0 on; else its creation. The description with
    // meoObjectDescription
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_Index (the rest is the model's)
    bool GetActive() override { return true; }
    void SetActive(bool) override {}
    bool GetFullTextIndex() override { return false; }
    void SetFullTextIndex(bool) override {}
    QString GetExpression() override { return QString(); }
    bool IsExpressionIndex() override { return false; }
    void SetExpression(const QString& value) override;
    void SetSystemIndex(bool value) override { m_s.System = value; }
    // Takes the relation's name too; outside loading an editing copy of a relation goes with a
    // copied or new index only, and a copied index with a copied relation only (an internal
    // error else)
    void SetRelation(IKLR_Relation* value) override;
    // The names as given; nothing marked changed, the column objects kept
    void SetColumnNames(const KStringList& names) override { m_s.ColumnNames.Assign(names); }
    // Stored without a change mark; the orders grow to the position, new ones ascending
    void SetColumnSortOrder(int position, TIndexSortOrder value) override;
    // The names joined with ", ", each marked "(+)" or "(-)" where the server keeps an order per
    // column (2000 and later)
    QString GetColumnList() override;

    // IKLR_MSIndex
    int16_t GetFillFactor() override { return m_ms.FillFactor; }
    void SetFillFactor(int16_t value) override { klrmodel::SetAndTell(*this, m_ms.FillFactor, value); }
    bool GetPadIndex() override { return m_ms.PadIndex; }
    void SetPadIndex(bool value) override { klrmodel::SetAndTell(*this, m_ms.PadIndex, value); }
    bool GetClustered() override { return m_ms.Clustered; }
    void SetClustered(bool value) override { klrmodel::SetAndTell(*this, m_ms.Clustered, value); }
    bool GetIgnoreDupKey() override { return m_ms.IgnoreDupKey; }
    // Switching it on needs a unique index outside loading (an internal error else)
    void SetIgnoreDupKey(bool value) override;
    bool GetNoRecomputeStats() override { return m_ms.NoRecomputeStats; }
    void SetNoRecomputeStats(bool value) override { klrmodel::SetAndTell(*this, m_ms.NoRecomputeStats, value); }

    // IKLR_Describable, through the index's description
    QString GetDescription() override { return m_description.GetDescription(); }
    void SetDescription(const QString& value) override { m_description.SetDescription(value); }
    QString GetDescriptionSQL(TMetadataExtractOptions options) override { return m_description.GetDescriptionSQL(options); }
    TMSSQLDescription& Description() { return m_description; }

    // IKLR_Dropable: DROP INDEX <table>.<index>
    QString GetDropSQL() override;
    bool GetCanDrop() override { return true; }

private:
    // The table as the statements name it
    QString TableText();
    // The WITH options; STATISTICS_NORECOMPUTE only where the server has it, unless `always`
    QString OptionsText(bool always);
    bool Supports(int feature);

    struct TMSState {
        int16_t FillFactor = 0;
        bool PadIndex = false, Clustered = false, IgnoreDupKey = false, NoRecomputeStats = false;
    } m_ms;
    TMSSQLDescription m_description{this};
};

extern template class klrmodel::TIndexT<TMSSQLSchemaObject, TMSSQLModule>;
