/*
 * Describes the index list to the shared list page as headings, widths and functions that turn a
 * list item into cell text; the page class only hands this description to its base.
 */
#include "fMySQLEditorIndexListFrame.h"

#include "uKLR_DBInterfaces.h"

using SubObjectListText::Yes;

const TSubObjectListKind& MySQLIndexListKind() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid for each page.
    static const TSubObjectListKind kind{
        "vtIndices",
        "text.objecttype.index",
        "editor.constraint.cancelnew",
        "editor.constraint.drop",
        {
            {"Index", 150, false, SubObjectListText::QualifiedName},
            {"Active", 45, true, [](IKLR_BaseInterface* i) { auto* x = Supports<IKLR_Index>(i); return Yes(x && x->GetActive()); }},
            {"Unique", 45, true, [](IKLR_BaseInterface* i) { auto* x = Supports<IKLR_Index>(i); return Yes(x && x->GetUnique()); }},
            {"Type", 40, false,
             [](IKLR_BaseInterface* i) {
                 auto* x = Supports<IKLR_Index>(i);
                 // An item that is not an index also falls to "DESC", not to a blank.
                 return x && x->GetSortOrder() == soAscending ? QStringLiteral("ASC") : QStringLiteral("DESC");
             }},
            {"Columns", 276, false, [](IKLR_BaseInterface* i) { auto* x = Supports<IKLR_Index>(i); return x ? x->GetColumnList() : QString(); }},
        }};
    return kind;
}

TfrmMySQLEditorIndexListFrame::TfrmMySQLEditorIndexListFrame(QWidget* owner) : TSubObjectListPage(owner, MySQLIndexListKind()) {
    setObjectName(QStringLiteral("frmMySQLEditorIndexListFrame"));
}
