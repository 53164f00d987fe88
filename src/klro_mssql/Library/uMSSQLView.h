// TMSSQLView: the SQL Server view over the model's view (klrmodel::TViewT) on the module's
// relation: its body (the lines after AS), the options SCHEMABINDING and VIEW_METADATA, the
// comment that stood before its CREATE VIEW, and whether the catalogue reports it indexed
// (materialized; only kept and copied).
#pragma once

#include "uMSSQLRelation.h"

struct TMSViewOptions {
    bool SchemaBinding = false, ViewMetadata = false, Materialized = false;
    QString ScriptComment;
};

class TMSSQLView : public klrmodel::TViewT<TMSSQLRelation, TMSSQLModule>, public virtual IKLR_MSView, public virtual IKLR_Searchable {
    using Model = klrmodel::TViewT<TMSSQLRelation, TMSSQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLView)

    // IKLR_Searchable: the name and the columns, and the lines of the body
    TSearchResults* Search(const QString& text, TFindOptions options) override { return SearchRelation(text, options, &m_s); }

    // A new view's columns (made by the editor) are dropped at its first save: the next
    // GetColumns reads the server's
    void Loaded() override;
    // The comment, CREATE VIEW, the name, the column list, the options, AS and the body
    QString GetCreateSQL() override;
    // CREATE VIEW; with meoModified ALTER VIEW, the column list only while the body is the one
    // loaded (the stored list would not fit a changed select list); the descriptions with
    // meoObjectDescription
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // The model's copy with the options and the comment
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;

    // IKLR_View: a text that is the same when trimmed changes nothing
    void SetViewSource(const KStringList& lines) override;

    // IKLR_MSView
    bool GetSchemaBinding() override { return m_o.SchemaBinding; }
    void SetSchemaBinding(bool value) override { EditOption(m_o.SchemaBinding, value); }
    bool GetViewMetadata() override { return m_o.ViewMetadata; }
    void SetViewMetadata(bool value) override { EditOption(m_o.ViewMetadata, value); }
    // The stored comment trimmed, made a block comment where it is plain text
    QString GetScriptComment() override;
    // Kept trimmed; the same text trimmed changes nothing
    void SetScriptComment(const QString& value) override;
    bool GetIsMaterializedView() override { return m_o.Materialized; }
    void SetIsMaterializedView(bool value) override { m_o.Materialized = value; }

private:
    // "WITH SCHEMABINDING, VIEW_METADATA" and a line break, as set; empty for none
    QString OptionsText() const;
    // The delimited column names in parentheses; empty for none
    QString ColumnListText();
    void EditOption(bool& field, bool value) {
        if (field == value) return;
        field = value;
        Changed();
    }
    TMSViewOptions m_o;
};
