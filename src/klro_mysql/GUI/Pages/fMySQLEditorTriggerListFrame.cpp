/*
 * Describes the trigger list to the shared TSubObjectListPage as data: an icon name, text keys and
 * two columns, each with a function that turns a listed object into cell text.
 */
#include "fMySQLEditorTriggerListFrame.h"

#include "uKLR_DBInterfaces.h"

const TSubObjectListKind& MySQLTriggerListKind() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every page.
    static const TSubObjectListKind kind{"vtTriggers",
                                         "text.objecttype.trigger",
                                         "editor.trigger.cancelnew",
                                         "editor.trigger.drop",
                                         {
                                             {"Trigger", 150, false, SubObjectListText::QualifiedName},
                                             {"Type", 411, false, [](IKLR_BaseInterface* i) { return SubObjectListText::TriggerType(i, true, true); }},
                                         }};
    return kind;
}

TfrmMySQLEditorTriggerListFrame::TfrmMySQLEditorTriggerListFrame(QWidget* owner) : TSubObjectListPage(owner, MySQLTriggerListKind()) {
    setObjectName(QStringLiteral("frmMySQLEditorTriggerListFrame"));
}
