// The SQL Server page of the server registration wizard (TfrmMSQLServerLoginFrame, GUI factory
// login frame 200/10): host, instance, alias and authentication of a server. The host box
// (TServerHostBox) holds the SQL Server browse (server type 4) and the alias rule; leaving the
// instance box makes an empty alias, or one that is the host, host "\" instance. The registration's
// host is host "\" instance when an instance is given, its attribute "AUTHENTICATION" is
// "MSWINDOWS" or "MSSQLSERVER"; the password goes to the registration's secret store. Main thread
// only.
#pragma once

#include <memory>

#include "fIBSFrame.h"
#include "uServerList.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TServerHostBox;

namespace klrms {

class TfrmMSQLServerLoginFrame : public TfrmIBSLoginFrame {
    Q_OBJECT
public:
    // `browser` answers the SQL Server browse (ODBC's when none is given)
    explicit TfrmMSQLServerLoginFrame(QWidget* owner = nullptr, std::unique_ptr<IKLR_ServerBrowser> browser = {});
    ~TfrmMSQLServerLoginFrame() override;

    // Connects once to "master" with the boxes' values; a failure (also "Enter a username." for
    // a blank user under SQL Server authentication) is shown and the user decides whether to
    // register anyway
    bool TestLogin() override;
    void CreateProject() override;
    void ModifyProject() override;
    void ShowData() override;

    // The host box was left: an empty alias takes the host
    void ServerExit();
    // The instance box was left: an empty alias, or the host's, becomes host "\" instance
    void InstanceNameExit();
    // Host "\" instance, or the host alone without an instance
    QString HostName() const;
    bool SQLServerAuthentication() const;
    // Whether the server-name lookup still runs
    bool LookupRunning() const;

    QComboBox* edServer;
    QToolButton* btnServerLookup;
    QLineEdit* edInstanceName;
    QLineEdit* edAlias;
    QRadioButton* rbAuthWindows;
    QRadioButton* rbAuthMSSQL;
    QLineEdit* edUserName;
    QLineEdit* edPassword;

protected:
    void AfterCreate() override;

private:
    // The user and password boxes follow the authentication chosen
    void AuthenticationChanged();
    QString Authentication() const;

    TServerHostBox* m_host;
    std::unique_ptr<IKLR_ServerBrowser> m_browser;
};

}  // namespace klrms
