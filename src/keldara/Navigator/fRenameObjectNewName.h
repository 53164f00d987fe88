// "Rename Object": asks for the new name of a schema object and shows the objects that depend on
// it (a shorter dialog for objects without dependencies). "OK" is enabled exactly while the new
// name differs from the current one (a change of case counts) and is not blank. Main thread only.
#pragma once

#include "fIBSNew.h"

class QLabel;
class QLineEdit;
class QWidget;
class IKLR_SchemaObject;
class TfrmDependencies;

class TfrmRenameObjectNewName : public TfrmIBSNew {
    Q_OBJECT
public:
    explicit TfrmRenameObjectNewName(QWidget* parent = nullptr);

    // The edits get the object's name, the dependents are filled in; true after OK
    bool Execute(IKLR_SchemaObject* object);
    // Fills the dialog for the object without running it (Execute's first steps)
    void Prepare(IKLR_SchemaObject* object);
    // Upper case only, and at most maxLength characters (0: no limit)
    void SetNameRules(bool upperCase, int maxLength);

    void edNewNameChange();

    QLabel* lblWarning = nullptr;
    QLineEdit* edObject = nullptr;
    QLineEdit* edNewName = nullptr;
    QWidget* pnlDependencies = nullptr;
    TfrmDependencies* frmDependencies = nullptr;
};
