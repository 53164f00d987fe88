// The server registration wizard: registers a new database server (register mode) or edits a
// registration (properties mode) through the login frame the server's object module supplies
// (GUI factory category 200, identifier 10). Two pages: the welcome page with the server type,
// and the details page that hosts the login frame.
//
// The frame is made anew only when the details page is entered from the welcome page, so the
// frame that CreateProperties filled with the registration's data stays. Finishing asks the
// frame's TestLogin: a failure keeps the wizard open; otherwise register mode runs the frame's
// CreateProject, properties mode its ModifyProject and saves every registration. The wizard is
// run through the prompter (Prompter().ExecDialog). Main thread only.
#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWizard>

#include "fIBSFrame.h"
#include "uKLR_Types.h"

class QComboBox;
class QLabel;
class QVBoxLayout;
class QWizardPage;
class TKLR_ServerRegistration;

class TfrmServerLogin : public QWizard {
    Q_OBJECT
public:
    enum TMode { smRegister, smProperties };
    enum { WelcomePageId = 0, ServerDetailsPageId = 1 };

    // "Register Server": the server types filled, on the welcome page. Raises the GUI factory's
    // "No libraries (klro*.so) found ..." when no object module is installed.
    static TfrmServerLogin* CreateRegister(QWidget* owner);
    // "Server Properties": on the details page with the registration's frame showing its data;
    // Back is disabled
    static TfrmServerLogin* CreateProperties(QWidget* owner, TKLR_ServerRegistration* registration);

    // The registration of the current login frame (the new one after a registration)
    TKLR_ServerRegistration* GetRegistration() const;

    TMode Mode() const { return m_mode; }
    TKLR_ConnectionType ConnectionType() const { return m_connectionType; }
    TfrmIBSLoginFrame* LoginFrame() const { return m_frame; }

    QWizardPage* pageWelcome = nullptr;
    QWizardPage* pageServerDetails = nullptr;
    QComboBox* cbServerType = nullptr;
    QLabel* lblServerType = nullptr;
    QLabel* lblWelcome = nullptr;

    void done(int result) override;

protected:
    explicit TfrmServerLogin(QWidget* owner, TMode mode);

private:
    void FillServerTypes();
    void PageChanged(int id);
    void MakeLoginFrame();

    TMode m_mode;
    TKLR_ConnectionType m_connectionType = ctUndefined;
    QPointer<TfrmIBSLoginFrame> m_frame;
    QVBoxLayout* m_frameLayout = nullptr;
    int m_previousPage = -1;
    bool m_constructing = true;
};
