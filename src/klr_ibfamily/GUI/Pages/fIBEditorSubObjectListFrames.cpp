/*
 * Describes the index, trigger and constraint lists of the table editor as data and creates a page
 * for each. A kind carries the tree's name, the text keys and a set of columns, where each column
 * has a function that turns an object into its cell text. The page constructors hand a kind to the
 * shared list page, which then calls those functions for its rows.
 */
#include "fIBEditorSubObjectListFrames.h"

#include <QtWidgets/QTreeWidget>

#include "uIBFTrigger.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"

namespace {

using SubObjectListText::QualifiedName;
using SubObjectListText::Yes;

}  // namespace

const TIBSubObjectListKind& IBFIndexListKind() {
    // Built on the first call and kept until the program ends, so a page may go on using the
    // returned reference.
    static const TIBSubObjectListKind kind{
        "vtIndices",
        "text.objecttype.Index",
        "editor.index.cancelnew",
        "editor.index.drop",
        {
            {"Index", 150, false, [](IKLR_BaseInterface* i) { return QualifiedName(i); }},
            {"Active", 45, true, [](IKLR_BaseInterface* i) { auto* x = Supports<IKLR_Index>(i); return Yes(x && x->GetActive()); }},
            {"Unique", 45, true, [](IKLR_BaseInterface* i) { auto* x = Supports<IKLR_Index>(i); return Yes(x && x->GetUnique()); }},
            {"Type", 40, false,
             [](IKLR_BaseInterface* i) {
                 // Anything that is not descending shows ASC, and so does an object that is not an
                 // index.
                 auto* x = Supports<IKLR_Index>(i);
                 return x && x->GetSortOrder() == soDescending ? QStringLiteral("DESC") : QStringLiteral("ASC");
             }},
            {"Columns", 276, false, [](IKLR_BaseInterface* i) { auto* x = Supports<IKLR_Index>(i); return x ? x->GetColumnList() : QString(); }},
        }};
    return kind;
}

namespace {

// A column function receives just the object, so the choice of type text is captured in the lambda
// and each choice needs a kind of its own.
TIBSubObjectListKind MakeTriggerKind(bool allOperations) {
    return TIBSubObjectListKind{
        "vtTriggers",
        "text.objecttype.trigger",
        "editor.trigger.cancelnew",
        "editor.trigger.drop",
        {
            {"Trigger", 150, false, [](IKLR_BaseInterface* i) { return QualifiedName(i); }},
            {"Active", 45, true, [](IKLR_BaseInterface* i) { auto* x = Supports<IKLR_Trigger>(i); return Yes(x && x->GetActive()); }},
            {"Position", 60, true,
             [](IKLR_BaseInterface* i) {
                 // The position is read from the implementing object. If that is of another class
                 // the cell stays empty, since a 0 would look like a real position.
                 auto* x = dynamic_cast<TIBFTriggerMethods*>(i->GetImplementor());
                 return x ? QString::number(x->GetPosition()) : QString();
             }},
            {"Type", 316, false, [allOperations](IKLR_BaseInterface* i) { return SubObjectListText::TriggerType(i, allOperations, false); }},
        }};
}

}  // namespace

const TIBSubObjectListKind& IBFTriggerListKind(bool allOperations) {
    // Both variants are made on the first call, whichever is asked for, and live at separate
    // addresses. A page built with false therefore keeps its kind when another caller later passes
    // true.
    static const TIBSubObjectListKind first = MakeTriggerKind(false);
    static const TIBSubObjectListKind all = MakeTriggerKind(true);
    return allOperations ? all : first;
}

const TIBSubObjectListKind& IBFConstraintListKind() {
    static const TIBSubObjectListKind kind{"vtConstraints",
                                           "text.objecttype.constraint",
                                           "editor.constraint.cancelnew",
                                           "editor.constraint.drop",
                                           {
                                               {"Constraint", 150, false, [](IKLR_BaseInterface* i) { return QualifiedName(i); }},
                                               {"Type", 80, false, SubObjectListText::ConstraintType},
                                               {"Columns", 331, false, SubObjectListText::ConstraintColumns},
                                           }};
    return kind;
}

TfrmIBEditorIndexListFrame::TfrmIBEditorIndexListFrame(QWidget* owner) : TIBSubObjectListPage(owner, IBFIndexListKind()) {
    setObjectName(QStringLiteral("frmIBEditorIndexListFrame"));
}

TfrmIBEditorTriggerListFrame::TfrmIBEditorTriggerListFrame(QWidget* owner) : TIBSubObjectListPage(owner, IBFTriggerListKind(false)) {
    setObjectName(QStringLiteral("frmIBEditorTriggerListFrame"));
}

TfrmIBEditorConstraintListFrame::TfrmIBEditorConstraintListFrame(QWidget* owner)
    : TIBSubObjectListPage(owner, IBFConstraintListKind()) {
    setObjectName(QStringLiteral("frmIBEditorConstraintListFrame"));
}
