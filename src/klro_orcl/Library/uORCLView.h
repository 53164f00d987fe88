// TOrclView: the Oracle view over the model's view (klrmodel::TViewT) on the module's relation:
// its query (the text after AS), written as CREATE OR REPLACE VIEW with its column names, the
// view's statement list, and the search of its name, columns and query lines.
#pragma once

#include "uORCLRelation.h"

namespace klrorcl {

class TOrclView : public klrmodel::TViewT<TOrclRelation, TOrclModule>, public virtual IKLR_Searchable {
    using Model = klrmodel::TViewT<TOrclRelation, TOrclModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TOrclView)

    // A view just created (new until now) forgets its columns: the next GetColumns reads the
    // ones the server derived from the query
    void Loaded() override;
    // The model's take-over, the columns then in the copy's order
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // A text that is the same when trimmed changes nothing
    void SetViewSource(const KStringList& lines) override;
    QString GetCreateSQL() override { return InternalGetCreateSQL(false); }

    // "(A, B)": the column names, each delimited where the server would fold or refuse it;
    // empty without columns
    QString GetColsString();
    // CREATE OR REPLACE VIEW <name> <columns> CR LF AS CR LF and the query, trimmed; the name
    // without the schema with `noSchema`
    QString InternalGetCreateSQL(bool noSchema);
    // "Create View" (with meoModified "Alter View") and, with meoObjectDescription, "Set view
    // description"; each ended for a script with meoScript
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // IKLR_Searchable: the name, the columns and the query lines
    TSearchResults* Search(const QString& text, TFindOptions options) override { return SearchRelation(text, options, &m_s); }
};

}  // namespace klrorcl
