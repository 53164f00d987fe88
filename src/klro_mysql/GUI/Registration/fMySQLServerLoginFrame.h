// The MySQL page of the server registration wizard (TfrmMySQLServerLoginFrame, GUI factory
// login frame 200/10): host, alias, port, user and password of a server. It tests the login by
// connecting once and reading the server's version, and creates or changes the registration,
// whose port is the attribute "PORT". The host box (TServerHostBox) holds the server-name lookup
// and the alias rule. Main thread only.
#pragma once

#include "fIBSFrame.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class TServerHostBox;

class TfrmMySQLServerLoginFrame : public TfrmIBSLoginFrame {
    Q_OBJECT
public:
    explicit TfrmMySQLServerLoginFrame(QWidget* owner = nullptr);
    ~TfrmMySQLServerLoginFrame() override;

    // Connects with the boxes' values; a failure or a version the module cannot read is shown
    // and the user decides whether to register anyway
    bool TestLogin() override;
    void CreateProject() override;
    void ModifyProject() override;
    void ShowData() override;

    // The host box was left: an empty alias takes the host
    void ServerExit();

    QComboBox* edServer;
    QToolButton* btnBrowse;
    QLineEdit* edAlias;
    QLineEdit* edPort;
    QLineEdit* edUserName;
    QLineEdit* edPassword;

protected:
    void AfterCreate() override;

private:
    TServerHostBox* m_host;
};
