// The base of the object editor windows (tables, views, procedures, the SQL editor, ...): an MDI
// child bound to a connection. The shell uses the operations below; each editor class
// implements them. Main thread only.
#pragma once

#include "fIBSConnectionForm.h"

class TfrmIBSEditorForm : public TfrmIBSConnectionForm {
    Q_OBJECT
public:
    explicit TfrmIBSEditorForm(QWidget* parent = nullptr) : TfrmIBSConnectionForm(parent) {}

    // The editor kind (1 SQL, 2 script, 3 table, ...); the shell masks it to 7 bits
    virtual int GetEditorKind() = 0;
    virtual QString GetObjectName() = 0;
    virtual void OpenAnotherEditor() = 0;
    // Whether the window may close now (asks the user about unsaved changes); true here
    virtual bool CloseQuery() { return true; }
};
