// The comment of an Oracle table, view or column (COMMENT ON ... IS ...): a companion object the
// relation or column makes with itself and hands out as its own IKLR_Describable (answer
// Supports for IKLR_Describable::IID with it, QueryInterfaceObject).
//
// The text is kept trimmed. An edit outside loading marks the companion modified (until the
// owner's Loaded calls Loaded here) and tells the owner (Changed); a text given while loading
// is taken without marking. The statement names the relation (and the column) delimited,
// qualified by the schema unless meoNoSchema; the text is a string literal (quotes doubled).
// It carries no terminator: the DDL builders end it.
//
// Not counted: the owner makes it and frees it.
#pragma once

#include "uKLR_DBInterfaces.h"
#include "uKLR_Object.h"

namespace klrorcl {

class TOrclDescription : public TObject, public virtual TNonCountedObject, public virtual IKLR_Describable {
public:
    explicit TOrclDescription(IKLR_BaseInterface* owner) : m_owner(owner) {}

    QString GetDescription() override { return m_description; }
    // Nothing when the stored text equals the given one trimmed
    void SetDescription(const QString& value) override;
    // The COMMENT statement: with meoModified only after an edit (a cleared comment gives an
    // empty literal, which removes it), without it only for a text not empty; else empty.
    // Raises "Unhandled object type in TOrclDescription.GetDescriptionSQL." for an owner that
    // is neither a relation nor a column.
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;
    // The edit is settled
    void Loaded() { m_modified = false; }
    bool Modified() const { return m_modified; }
    // "TABLE" for a table or a view, "COLUMN" for a column; raises "Unhandled type." else
    QString GetObjType();
    IKLR_BaseInterface* GetOwner() const { return m_owner; }

private:
    IKLR_BaseInterface* m_owner;  // not counted
    QString m_description;
    bool m_modified = false;
};

}  // namespace klrorcl
