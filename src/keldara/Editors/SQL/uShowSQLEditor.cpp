/*
 * Holds one program-wide creator function and passes editor requests to it. A scope object swaps
 * the function and puts the earlier one back, so nested scopes must end in reverse order.
 */
#include "uShowSQLEditor.h"

namespace {

// The function-local static is built at first use, so a creator can be installed before this
// file's own statics would exist.
TSQLEditorCreator& InstalledCreator() {
    static TSQLEditorCreator creator;
    return creator;
}

}  // namespace

TSQLEditorRequest KLR_SQLEditorRequest(TSQLEditorOpening opening, QWidget* owner, TKLR_Connection* connection) {
    TSQLEditorRequest request;
    request.Opening = opening;
    request.Owner = owner;
    request.Connection = connection;
    return request;
}

TSQLEditorRequest KLR_BrowseRequest(QWidget* owner, TKLR_Connection* connection, IKLR_SchemaObject* relation) {
    TSQLEditorRequest request = KLR_SQLEditorRequest(TSQLEditorOpening::Browse, owner, connection);
    request.Relation = relation;
    return request;
}

TfrmEditSQL* KLR_ShowSQLEditor(const TSQLEditorRequest& request) {
    const TSQLEditorCreator& create = InstalledCreator();
    return create ? create(request) : nullptr;
}

void KLR_SetSQLEditorCreator(TSQLEditorCreator creator) { InstalledCreator() = std::move(creator); }

// The old creator is copied in the initialiser list, before the body overwrites it.
TSQLEditorCreatorScope::TSQLEditorCreatorScope(TSQLEditorCreator creator) : m_previous(InstalledCreator()) {
    KLR_SetSQLEditorCreator(std::move(creator));
}

TSQLEditorCreatorScope::~TSQLEditorCreatorScope() { KLR_SetSQLEditorCreator(std::move(m_previous)); }
