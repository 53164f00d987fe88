// The base of windows bound to one connection (editors, management windows): listed in the
// "Open Windows" pane from SetConnection until destroyed.
#pragma once

#include "fIBSForm.h"
#include "uOpenWindows.h"

class TKLR_Connection;

class TfrmIBSConnectionForm : public TfrmIBSForm, public TNonCountedObject, public virtual IKLR_OpenWindow {
    Q_OBJECT
public:
    explicit TfrmIBSConnectionForm(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TfrmIBSConnectionForm() override;

    TKLR_Connection* Connection() const { return m_connection; }
    // Stores the connection (not owned) and lists the window in the pane (once)
    void SetConnection(TKLR_Connection* connection);

    virtual void SetCaption(const QString& text);
    QString GetCaption() const { return windowTitle(); }
    QString OpenWindowText() override { return windowTitle(); }
    int GetImageNr() override { return 135; }
    // Printing from the main window; each window that prints implements it
    virtual void PrintForm();

protected:
    bool event(QEvent* e) override;

private:
    TKLR_Connection* m_connection = nullptr;
    bool m_listed = false;
};
