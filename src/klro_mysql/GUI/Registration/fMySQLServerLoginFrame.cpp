#include "fMySQLServerLoginFrame.h"

#include <memory>

#include <QtGui/QIntValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "KPrompter.h"
#include "fMessage.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uMySQLSchema.h"
#include "uDatabaseWizard.h"
#include "uServerHostBox.h"
#include "uServerProjectManager.h"

namespace {

const QString kPort = QStringLiteral("PORT");

QString ServerLoginFrameMessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

TfrmMySQLServerLoginFrame::TfrmMySQLServerLoginFrame(QWidget* owner) : TfrmIBSLoginFrame(owner) {
    setObjectName(QStringLiteral("frmMySQLServerLoginFrame"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(12, 12, 12, 12);

    m_host = new TServerHostBox(this);
    edServer = m_host->Edit();
    btnBrowse = m_host->BrowseButton();
    edAlias = m_host->AddRows(form, this, tr("Hostname:"));

    edPort = new QLineEdit(QStringLiteral("3306"), this);
    edPort->setObjectName(QStringLiteral("edPort"));
    edPort->setValidator(new QIntValidator(0, 65535, edPort));
    form->addRow(tr("Port:"), edPort);

    KLR_AddLoginRows(form, this, edUserName, edPassword, QStringLiteral("root"));
}

TfrmMySQLServerLoginFrame::~TfrmMySQLServerLoginFrame() = default;

void TfrmMySQLServerLoginFrame::AfterCreate() {
    TfrmIBSLoginFrame::AfterCreate();
    m_host->StartLookup();
}

void TfrmMySQLServerLoginFrame::ServerExit() { m_host->HostLeft(); }

void TfrmMySQLServerLoginFrame::ShowData() {
    TKLR_ServerRegistration* r = Registration;
    if (!r) return;
    edServer->setEditText(r->Host);
    edAlias->setText(r->Alias);
    edPort->setText(r->Attributes.Values(kPort));
    edUserName->setText(r->UserName);
    edPassword->setText(r->Password);
}

void TfrmMySQLServerLoginFrame::ModifyProject() {
    TKLR_ServerRegistration* r = Registration;
    if (!r) return;
    r->Host = edServer->currentText();
    r->Alias = edAlias->text();
    r->UserName = edUserName->text();
    r->Password = edPassword->text();
    r->Attributes.SetValue(kPort, edPort->text());
}

void TfrmMySQLServerLoginFrame::CreateProject() {
    TServerProjectManager* m = ServerProjectManager();
    if (!m) throw Exception(QStringLiteral("No server project manager."));
    KStringList attributes;
    attributes.SetValue(kPort, edPort->text());
    Registration = m->CreateNewServerProject(edServer->currentText(), edAlias->text(), edUserName->text(), edPassword->text(),
                                             ctMySQL, attributes);
}

bool TfrmMySQLServerLoginFrame::TestLogin() {
    try {
        const TScreenWaitScope wait;
        std::unique_ptr<TKLR_Connection> connection(KLR_GetConnection(ctMySQL));
        if (!connection) throw Exception(QStringLiteral("No connection of the MySQL connection type is available."));
        connection->SetServerName(edServer->currentText());
        connection->SetUserName(edUserName->text());
        connection->SetPassword(edPassword->text());
        connection->GetParams().SetValue(kPort, edPort->text());
        connection->Connect();
        QString version;
        try {
            version = connection->GetServerVersion();
        } catch (...) {
            connection->Disconnect();
            throw;
        }
        connection->Disconnect();
        if (GetVersionFromVersionString(version) == klrmy::vUnknown)
            throw Exception(tr("This version of MySQL is not (officially) supported by Keldara."));
        return true;
    } catch (const std::exception& e) {
        TfrmMessage::Execute(ServerLoginFrameMessageOf(e), mlError);
        return Prompter().MessageDlg(tr("Failed to connect properly - register anyway?"), mtConfirmation, mbYesNoCancel, this) ==
               mrYes;
    }
}
