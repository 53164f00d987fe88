// The open-windows protocol: connection windows are listed in the main window's "Open Windows"
// pane. The pane implements IKLR_OpenWindowsFrame and installs itself as OpenWindowsInstance;
// windows implement IKLR_OpenWindow. Main thread only. Qt Core only.
#pragma once

#include <QtCore/QString>

#include "uKLR_Interface.h"

class QWidget;
class QObject;

class IKLR_OpenWindow : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{30C8FFF6-8D01-45AA-ADAA-C76B00C344FC}");
    // The text shown in the pane
    virtual QString OpenWindowText() = 0;
    // The image shown, which also selects the window's group
    virtual int GetImageNr() = 0;
};

class IKLR_OpenWindowsFrame : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{A8253C06-0B75-42B2-AFBE-98F4AB258816}");
    virtual void AddForm(QWidget* window) = 0;
    virtual void RemoveForm(QWidget* window) = 0;
    virtual void ActivateForm(QWidget* window) = 0;
    virtual void UpdateForm(QWidget* window) = 0;
    virtual QObject* GetFrameObject() = 0;
};

// The installed pane; nullptr before the main program installs it and after it is gone
extern IKLR_OpenWindowsFrame* OpenWindowsInstance;
IKLR_OpenWindowsFrame* GetOpenWindowsFrame();
