#include "fMySQLEditorConstraintListFrame.h"

const TSubObjectListKind& MySQLConstraintListKind() {
    // The questions are asked under the index identifiers, as they always were in this module
    static const TSubObjectListKind kind{"vtConstraints",
                                         "text.objecttype.constraint",
                                         "editor.index.cancelnew",
                                         "editor.index.drop",
                                         {
                                             {"Constraint", 150, false, SubObjectListText::QualifiedName},
                                             {"Type", 80, false, SubObjectListText::ConstraintType},
                                             {"Columns", 331, false, SubObjectListText::ConstraintColumns},
                                         }};
    return kind;
}

TfrmMySQLEditorConstraintListFrame::TfrmMySQLEditorConstraintListFrame(QWidget* owner)
    : TSubObjectListPage(owner, MySQLConstraintListKind()) {
    setObjectName(QStringLiteral("frmMySQLEditorConstraintListFrame"));
}
