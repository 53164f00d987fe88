// TMySQLView: a MySQL view, a relation with its query text (the text after AS of the server's
// view definition), its ALGORITHM and SQL SECURITY, written back as CREATE VIEW or ALTER VIEW
// with the full column clause. The query text, its copy and the state saved at Loaded are the
// object model's view (klrmodel::TViewT).
#pragma once

#include <memory>

#include "uKLR_ModelRelation.h"
#include "uMySQLModule.h"
#include "uMySQLRelation.h"

class TSearchResults;

class TMySQLView : public klrmodel::TViewT<TMySQLRelation, TMySQLModule>,
                   public virtual IKLR_Dropable,
                   public virtual IKLR_Searchable,
                   public virtual IKLR_Dependable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLView)
    TMySQLView();
    ~TMySQLView() override;

    void Loaded() override;
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    QString GetCreateSQL() override { return Statement(QStringLiteral("CREATE ") + Characteristics() + QStringLiteral("VIEW ")); }
    QString GetAlterSQL() { return Statement(QStringLiteral("ALTER ") + Characteristics() + QStringLiteral("VIEW ")); }
    QString GetColumnClause();

    // IKLR_View: a text that differs only in blanks around it is no change
    void SetViewSource(const KStringList& lines) override;

    // ALGORITHM (UNDEFINED, MERGE, TEMPTABLE) and SQL SECURITY (DEFINER, INVOKER) as the server's
    // view definition names them; empty for the server's choice
    QString GetAlgorithm() const { return m_algorithm; }
    void SetAlgorithm(const QString& value) { klrmodel::SetAndTell(*this, m_algorithm, value); }
    QString GetSecurity() const { return m_security; }
    void SetSecurity(const QString& value) { klrmodel::SetAndTell(*this, m_security, value); }
    // Both from the server's CREATE VIEW text
    void ApplyCreateText(const QString& createText);

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP VIEW ") + GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

    // IKLR_Searchable
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_Dependable: the views of the schema the query names (the server writes every name in
    // backquotes), so that a script makes them first; what depends on the view is not listed
    TKLR_InterfaceList* GetDependencies() override;
    TKLR_InterfaceList* GetDependsOn() override;
    bool GetCanHaveDependencies() override { return false; }
    bool GetCanHaveDependsOn() override { return true; }
    void ClearDependencies() override {}
    void ClearDependsOn() override { m_dependsOn.reset(); }

private:
    QString Statement(const QString& head);
    // "ALGORITHM=MERGE SQL SECURITY INVOKER " for what is set
    QString Characteristics() const;

    QString m_algorithm, m_security;
    std::unique_ptr<TKLR_InterfaceList> m_dependsOn, m_dependencies;
    std::unique_ptr<TSearchResults> m_searchResults;
};

extern template class klrmodel::TViewT<TMySQLRelation, TMySQLModule>;

// The query of a view from the server's CREATE VIEW text: what follows the first "AS " after
// the view's name (which may itself hold "AS "), trimmed
QString MySQLViewSourceFromCreate(const QString& createText, const QString& delimitedName);
