// TExceptionT: a named message that stored procedures and triggers raise, over a module's
// database-object base and its family record. It writes CREATE, ALTER and DROP EXCEPTION (the
// message as a string literal, the statement always ended by ";"), keeps its description and takes
// part in the schema's search over name and message. The catalogue's exception number is the
// object's identifier.
//
// The module's record answers how a description is written: `Fam::Firebird3Forms(schema)` picks
// COMMENT ON EXCEPTION (the server refuses updates of its catalogue) over an update of
// rdb$exceptions, and `Fam::AddExceptionDescription` adds the description to an extracted script.
// Bodies in uIBFExceptionImpl.h.
#pragma once

#include <memory>

#include "uKLR_DDLList.h"

template <class Base, class Fam>
class TExceptionT : public Base,
                    public virtual IKLR_Searchable,
                    public virtual IKLR_Describable,
                    public virtual IKLR_Dropable,
                    public virtual IKLR_Exception {
public:
    TExceptionT() = default;
    ~TExceptionT() override;

    TKLR_ObjectType GetObjectType() override { return otException; }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    QString GetCreateSQL() override;
    QString GetAlterSQL();
    // "Alter Exception" with meoModified, else "Create Exception"
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_Exception
    QString GetMessage() override { return m_message; }
    void SetMessage(const QString& value) override;

    // IKLR_Describable
    QString GetDescription() override { return m_description; }
    void SetDescription(const QString& value) override;
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP EXCEPTION ") + this->GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

    // IKLR_Searchable: the name (position -1), then the message when it holds the text
    TSearchResults* Search(const QString& text, TFindOptions options) override;

private:
    QString m_message;
    QString m_description;
    std::unique_ptr<TSearchResults> m_searchResults;
};
