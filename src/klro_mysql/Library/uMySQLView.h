// TMySQLView: a MySQL view, a relation with its query text (the text after AS of the server's
// view definition), written back as CREATE VIEW or ALTER VIEW with the full column clause.
#pragma once

#include <memory>

#include "uMySQLRelation.h"

class TSearchResults;

class TMySQLView : public TMySQLRelation, public virtual IKLR_View, public virtual IKLR_Dropable, public virtual IKLR_Searchable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLView)
    TMySQLView();
    ~TMySQLView() override;

    TKLR_ObjectType GetObjectType() override { return otView; }
    void Loaded() override;
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    QString GetCreateSQL() override { return Statement(QStringLiteral("CREATE VIEW ")); }
    QString GetAlterSQL() { return Statement(QStringLiteral("ALTER VIEW ")); }
    QString GetColumnClause();

    // IKLR_View
    KStringList* GetViewSource() override { return &m_source; }
    void SetViewSource(const KStringList& lines) override;

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP VIEW ") + GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

    // IKLR_Searchable
    TSearchResults* Search(const QString& text, TFindOptions options) override;

private:
    QString Statement(const QString& head);

    KStringList m_source;
    std::unique_ptr<TSearchResults> m_searchResults;
};

// The query of a view from the server's CREATE VIEW text: what follows the first "AS " after
// the view's name (which may itself hold "AS "), trimmed
QString MySQLViewSourceFromCreate(const QString& createText, const QString& delimitedName);
