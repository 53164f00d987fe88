#include "fMySQLEditorConstraintListFrame.h"

#include "uKLR_DBInterfaces.h"

namespace {
// A check shows its condition where the keys show their columns
QString MySQLConstraintColumns(IKLR_BaseInterface* item) {
    if (auto* check = Supports<IKLR_CheckConstraint>(item)) return check->GetCheckSource();
    return SubObjectListText::ConstraintColumns(item);
}
}  // namespace

const TSubObjectListKind& MySQLConstraintListKind() {
    // The questions are asked under the index identifiers, as they always were in this module
    static const TSubObjectListKind kind{"vtConstraints",
                                         "text.objecttype.constraint",
                                         "editor.index.cancelnew",
                                         "editor.index.drop",
                                         {
                                             {"Constraint", 150, false, SubObjectListText::QualifiedName},
                                             {"Type", 80, false, SubObjectListText::ConstraintType},
                                             {"Columns", 331, false, MySQLConstraintColumns},
                                         }};
    return kind;
}

TfrmMySQLEditorConstraintListFrame::TfrmMySQLEditorConstraintListFrame(QWidget* owner)
    : TSubObjectListPage(owner, MySQLConstraintListKind()) {
    setObjectName(QStringLiteral("frmMySQLEditorConstraintListFrame"));
}
