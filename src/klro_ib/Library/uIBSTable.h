// TIBSTable: an InterBase table, the family's TTableT (uIBFTable.h: table types, external file,
// primary key, constraint and index lists, the create and alter statements, copy and merge) over
// TIBSRelation, with the column specials of the editor (uIBFTableSpecials.h): single-column
// indices, upper-case triggers and the auto-increment generator and trigger, written after the
// table's statements and turned into schema objects when the table is saved.
#pragma once

#include "uIBFTable.h"
#include "uIBFTableSpecials.h"
#include "uIBSRelation.h"
#include "uIBSUniqueConstraint.h"

// What another library reaches of an InterBase table beside IKLR_Table
class IKLR_IBTable : public virtual IKLR_Table {
public:
    static constexpr TGUID IID = KLR_GUID("{5E0C7B19-3A4D-4C62-8F17-B29D40A6E3C5}");
    virtual QString GetExternalFile() = 0;
    // Only while loading or on a new table; otherwise EAttributeCannotBeModified
    virtual void SetExternalFile(const QString& value) = 0;
};

class TIBSTable : public TTableSpecialsT<TTableT<TIBSRelation, TIBFamily>, TIBFamily>, public virtual IKLR_IBTable {
    using Base = TTableSpecialsT<TTableT<TIBSRelation, TIBFamily>, TIBFamily>;

public:
    KLR_DECLARE_NEW_INSTANCE(TIBSTable)
    using Base::GetExternalFile;
    QString GetExternalFile() override { return Base::GetExternalFile(); }
    void SetExternalFile(const QString& value) override { Base::SetExternalFile(value); }
};

extern template class TTableT<TIBSRelation, TIBFamily>;
extern template class TTableSpecialsT<TTableT<TIBSRelation, TIBFamily>, TIBFamily>;
