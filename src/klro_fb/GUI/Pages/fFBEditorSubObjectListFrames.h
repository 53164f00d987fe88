#pragma once
// The list pages of the table editor's indices, triggers and constraints tabs for Firebird
// tables, kinds of the family's list page. The trigger list names every operation of a trigger,
// joined by "/" ("Before Insert/Update").

#include "fIBEditorSubObjectListFrames.h"

class TfrmFBEditorIndexListFrame : public TIBSubObjectListPage {
    Q_OBJECT
public:
    explicit TfrmFBEditorIndexListFrame(QWidget* owner = nullptr);
    QTreeWidget* vtIndices() const { return Tree(); }
};

class TfrmFBEditorTriggerListFrame : public TIBSubObjectListPage {
    Q_OBJECT
public:
    explicit TfrmFBEditorTriggerListFrame(QWidget* owner = nullptr);
    QTreeWidget* vtTriggers() const { return Tree(); }
};

class TfrmFBEditorConstraintListFrame : public TIBSubObjectListPage {
    Q_OBJECT
public:
    explicit TfrmFBEditorConstraintListFrame(QWidget* owner = nullptr);
    QTreeWidget* vtConstraints() const { return Tree(); }
};
