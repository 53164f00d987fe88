// The InterBase page of the server registration wizard (TfrmIBServerLoginFrame, GUI factory
// login frame 200/10): host, alias, protocol, user, password, architecture, SYSDBA password and
// security database of a server. It tests the login through the services manager and creates or
// changes the server registration.
//
// The login test goes through a replaceable tester (tests put in one that raises what a server
// would); the default attaches the server-properties service. The host box (TServerHostBox) holds
// the server-name lookup and the alias rule. Main thread only.
#pragma once

#include <functional>

#include "fIBSFrame.h"
#include "uIBServices.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TServerHostBox;
class TIBServerRegistration;

class TfrmIBServerLoginFrame : public TfrmIBSLoginFrame {
    Q_OBJECT
public:
    explicit TfrmIBServerLoginFrame(QWidget* owner = nullptr);
    ~TfrmIBServerLoginFrame() override;

    bool TestLogin() override;
    void CreateProject() override;
    void ModifyProject() override;
    void ShowData() override;

    // Raises when the login fails; the default attaches the server-properties service
    using TLoginTester = std::function<void(const TIBServiceLogin&)>;
    static void SetLoginTester(TLoginTester tester);
    // The login the last test used, without its password (tests read it)
    const TIBServiceLogin& LastLogin() const { return m_lastLogin; }

    TIBServerRegistration* IBRegistration() const;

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
};
