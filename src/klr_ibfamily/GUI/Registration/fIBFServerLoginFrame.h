// The family's page of the server registration wizard (TfrmIBFServerLoginFrame; the modules' GUI
// factory login frame 200/10 is its thin class, klro_ib's TfrmIBServerLoginFrame and klro_fb's
// TfrmFBServerLoginFrame, which give the module's values): host, alias, protocol, user, password, architecture, SYSDBA password and
// security database of a server. It tests the login through the services manager and creates or
// changes the server registration.
//
// The login test goes through a replaceable tester (tests put in one that raises what a server
// would); the default attaches the server-properties service. The host list's browse thread is
// stopped at once when the frame goes. There is no network computer browser on this platform:
// the browse button is hidden. Main thread only.
#pragma once

#include <functional>

#include "fIBSFrame.h"
#include "uIBFFamilyGUI.h"
#include "uIBServices.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TServerHostBox;

class TfrmIBFServerLoginFrame : public TfrmIBSLoginFrame {
    Q_OBJECT
public:
    // The module's values give the connection type of a new registration
    TfrmIBFServerLoginFrame(QWidget* owner, const TIBFamilyGUI& family);
    ~TfrmIBFServerLoginFrame() override;

    bool TestLogin() override;
    void CreateProject() override;
    void ModifyProject() override;
    void ShowData() override;

    // Raises when the login fails; the default attaches the server-properties service
    using TLoginTester = std::function<void(const TIBServiceLogin&)>;
    static void SetLoginTester(TLoginTester tester);
    // The login the last test used, without its password (tests read it)
    const TIBServiceLogin& LastLogin() const { return m_lastLogin; }

    QComboBox* edServer;
    QLineEdit* edAlias;
    QComboBox* cbProtocol;
    QLineEdit* edUserName;
    QLineEdit* edPassword;
    QComboBox* cbArchitecture;
    QLineEdit* edSysdbaPassword;
    QLineEdit* edSecDatabase;
    QToolButton* btnBrowse;

    // The host field was left: an empty alias takes the host
    void ServerExit();

protected:
    void AfterCreate() override;

private:
    void ArchitectureChanged();
    void PasswordChanged(const QString& text);

    TServerHostBox* m_host;
    TIBServiceLogin m_lastLogin;
    const TIBFamilyGUI& m_family;
};
