// A view of the InterBase family, as a template over the module's relation class and its family
// record: a relation whose definition is the select text after AS (the view source, kept line by
// line). Where the server cannot alter a view in place, the DDL of a changed view re-creates it,
// with a temporary view (kIBSTempViewName) holding its dependencies and view relations
// meanwhile, then recomputes the DBKEY lengths of the views built on it and restores its grants
// and triggers. Where Fam::Firebird3Forms holds (servers that refuse writes to their system
// tables) it is one ALTER VIEW, which keeps grants, triggers and dependent views.
//
// From the family record: ViewAlterTitleNamesView (the ALTER VIEW item is titled with the view's
// name in quotes, else "Alter View") and AddViewDescription (the descriptions of an extracted
// script). Names inside the catalogue updates and queries are literal bodies with their
// apostrophes doubled.
//
// The view is also a grantee (of kind gtView): it owns the grantee object answering IKLR_Grantee.
// Bodies: uIBFViewImpl.h.
#pragma once

#include <memory>

#include "uKLR_DBObjectsImpl.h"

inline const QString kIBSTempViewName = QStringLiteral("KLR$$$TEMP_VIEW");

template <class Relation, class Fam>
class TViewT : public Relation, public virtual IKLR_View, public virtual IKLR_Dropable {
public:
    TViewT() = default;
    ~TViewT() override;

    IInterface* QueryInterfaceObject(const TGUID& iid) override;
    // A view that was new forgets its columns, so that they are read from the catalogue
    void Loaded() override;
    TKLR_ObjectType GetObjectType() override { return otView; }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    QString GetCreateSQL() override { return GetCreateViewSQL()->Text(); }
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // The relation's search, then every source line holding the text (lines from 1)
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_View
    KStringList* GetViewSource() override { return &m_source; }
    // Equal after trimming: nothing; otherwise stored (a blank first line dropped), marked changed
    void SetViewSource(const KStringList& lines) override;

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP VIEW ") + this->GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

    KStringList* GetCreateViewSQL();
    IKLR_Grantee* GetGrantee();
    // The DBKEY length updates of every view built on this one, each once, depth first
    void DoDBKeyLength(const QString& terminator);

private:
    void AddStatements(TMetadataExtractOptions options);
    void DBKeyLengthOf(const QString& relationName, const QString& terminator, QStringList& visited);

    KStringList m_source;
    std::unique_ptr<KStringList> m_createText;
    std::unique_ptr<typename Fam::LoadingGrantee> m_grantee;
};
