#pragma once
// The family modules' kinds of the shared list page (TSubObjectListPage, fSubObjectListPage.h)
// for the table editor's indices, triggers and constraints tabs, and the InterBase pages
// TfrmIBEditorIndexListFrame, TfrmIBEditorTriggerListFrame and TfrmIBEditorConstraintListFrame
// (the Firebird module names its own over the same kinds). The object types are
// "text.objecttype.Index", "text.objecttype.trigger" and "text.objecttype.constraint", the
// questions "editor.index.drop", "editor.trigger.cancelnew" and so on. Main thread only.

#include <functional>
#include <vector>

#include "fSubObjectListPage.h"

class QTreeWidget;
class QTreeWidgetItem;

using TIBSubObjectListColumn = TSubObjectListColumn;
using TIBSubObjectListKind = TSubObjectListKind;
using TIBSubObjectListPage = TSubObjectListPage;

// The three kinds. The trigger list's type text names the first timing and then the first
// operation or, with `allOperations`, every operation joined by "/" ("Before Insert/Update")
const TIBSubObjectListKind& IBFIndexListKind();
const TIBSubObjectListKind& IBFTriggerListKind(bool allOperations);
const TIBSubObjectListKind& IBFConstraintListKind();

class TfrmIBEditorIndexListFrame : public TIBSubObjectListPage {
    Q_OBJECT
public:
    explicit TfrmIBEditorIndexListFrame(QWidget* owner = nullptr);
    QTreeWidget* vtIndices() const { return Tree(); }
};

// One row per trigger: name, "Y" when active, position, and the timing and operation, e.g.
// "Before Insert" (the first timing and the first operation the trigger has)
class TfrmIBEditorTriggerListFrame : public TIBSubObjectListPage {
    Q_OBJECT
public:
    explicit TfrmIBEditorTriggerListFrame(QWidget* owner = nullptr);
    QTreeWidget* vtTriggers() const { return Tree(); }
};

class TfrmIBEditorConstraintListFrame : public TIBSubObjectListPage {
    Q_OBJECT
public:
    explicit TfrmIBEditorConstraintListFrame(QWidget* owner = nullptr);
    QTreeWidget* vtConstraints() const { return Tree(); }
};
