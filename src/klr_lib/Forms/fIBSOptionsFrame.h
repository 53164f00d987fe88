// The base of tool option pages (the data pump's per-server options).
#pragma once

#include "fIBSFrame.h"

class IKLR_Schema;
class KStringList;

class TfrmIBSOptionsFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    TfrmIBSOptionsFrame(QWidget* owner, IKLR_Schema* schema);

    IKLR_Schema* GetSchema() const { return m_schema; }

    virtual void ApplyOptions() {}
    virtual void RevertOptions() {}
    virtual void LoadOptionsFromStrings(KStringList& options) {}
    virtual void SaveOptionsToStrings(KStringList& options) {}

    // Each control placed directly on the frame: its "Tag" property records whether it was
    // enabled (1 or 0), then it is disabled
    void DisableControls();
    // Enables every control placed directly on the frame
    void EnableControls();

private:
    IKLR_Schema* m_schema;
};
