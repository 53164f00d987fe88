// The "Server Output" window that hosts the server output pane: a dockable tool window that
// exists only while the output is shown. The main window's aToolsServerOutput toggles it; when
// it is hidden it remembers the dock panel it was in (OWServerOutputDockedTo, "EMPTY" when it
// floated) and docks there again the next time. Its close button does what unchecking the
// action does. Main thread only.
#pragma once

#include "fIBSDockForm.h"

class TfrmServerOutput : public TfrmDockableTool {
    Q_OBJECT
public:
    explicit TfrmServerOutput(QWidget* parent = nullptr);
    ~TfrmServerOutput() override;

    // The window, made on the first call while there is a main window
    static TfrmServerOutput* Instance();
    static TfrmServerOutput* Existing();
};

// The toggle: shows the pane in its window (checked) or takes it out, hides and frees the
// window (unchecked)
void KLR_ShowServerOutputWindow(bool show);
