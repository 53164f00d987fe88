// TIBSView: an InterBase view. A relation whose definition is the select text after AS (the
// view source, kept line by line). InterBase cannot alter a view in place: the DDL of a changed
// view re-creates it, with a temporary view (kIBSTempViewName) holding its dependencies and view
// relations meanwhile, then recomputes the DBKEY lengths of the views built on it and restores
// its grants and triggers. Firebird alters it with ALTER VIEW, which keeps grants, triggers and
// dependent views (and refuses its catalogue updates).
//
// The view is also a grantee (of kind gtView): it owns the grantee object answering IKLR_Grantee.
#pragma once

#include <memory>

#include "uIBSRelation.h"

inline const QString kIBSTempViewName = QStringLiteral("KLR$$$TEMP_VIEW");

class TIBSView : public TIBSRelation, public virtual IKLR_View, public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSView)
    TIBSView() = default;
    ~TIBSView() override;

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
    QString GetDropSQL() override { return QStringLiteral("DROP VIEW ") + GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

    KStringList* GetCreateViewSQL();
    IKLR_Grantee* GetGrantee();
    // The DBKEY length updates of every view built on this one, each once, depth first
    void DoDBKeyLength(const QString& terminator);

private:
    void DBKeyLengthOf(const QString& relationName, const QString& terminator, QStringList& visited);

    KStringList m_source;
    std::unique_ptr<KStringList> m_createText;
    std::unique_ptr<TIBSLoadingGranteeImpl> m_grantee;
};
