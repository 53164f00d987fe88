/*
 * Collects what is needed to register a SQL Server: host, instance, alias and login. ShowData
 * splits a stored registration into the boxes, ModifyProject and CreateProject join them again
 * through HostName and Authentication, and TestLogin tries the same values on a real connection.
 * The host box is built in the constructor but starts its lookup in AfterCreate, which hands it
 * the browser held until then. The radio buttons decide whether user and password can be typed and
 * whether the test sends them.
 */
#include "fMSQLServerLoginFrame.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

#include "KPrompter.h"
#include "fMessage.h"
#include "uDatabaseWizard.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uServerHostBox.h"
#include "uServerProjectManager.h"

namespace klrms {

namespace {

const QString kAuthentication = QStringLiteral("AUTHENTICATION");
const QString kWindows = QStringLiteral("MSWINDOWS");
const QString kSQLServer = QStringLiteral("MSSQLSERVER");
// The server type of the SQL Server browse
constexpr int kSQLServerBrowseType = 4;

// Changes a copy of the font and sets it back, since the label gives out its own font as const.
QLabel* MSLoginHeading(const QString& text, QWidget* page) {
    auto* label = new QLabel(text, page);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace

TfrmMSQLServerLoginFrame::TfrmMSQLServerLoginFrame(QWidget* owner, std::unique_ptr<IKLR_ServerBrowser> browser)
    : TfrmIBSLoginFrame(owner), m_browser(std::move(browser)) {
    setObjectName(QStringLiteral("frmMSQLServerLoginFrame"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(12, 12, 12, 12);

    form->addRow(MSLoginHeading(tr("Server"), this));
    m_host = new TServerHostBox(this);
    // Both pointers refer to widgets inside the host box, not to extra ones.
    edServer = m_host->Edit();
    btnServerLookup = m_host->BrowseButton();
    form->addRow(tr("Hostname:"), m_host->Row());
    edInstanceName = new QLineEdit(this);
    edInstanceName->setObjectName(QStringLiteral("edInstanceName"));
    form->addRow(tr("Instance:"), edInstanceName);
    connect(edInstanceName, &QLineEdit::editingFinished, this, &TfrmMSQLServerLoginFrame::InstanceNameExit);
    edAlias = new QLineEdit(this);
    edAlias->setObjectName(QStringLiteral("edAlias"));
    m_host->SetAliasBox(edAlias);
    form->addRow(tr("Alias:"), edAlias);

    form->addRow(MSLoginHeading(tr("Authentication"), this));
    rbAuthWindows = new QRadioButton(tr("Use Windows Authentication"), this);
    rbAuthWindows->setObjectName(QStringLiteral("rbAuthWindows"));
    rbAuthWindows->setChecked(true);
    form->addRow(rbAuthWindows);
    rbAuthMSSQL = new QRadioButton(tr("Use SQL Server Authentication"), this);
    rbAuthMSSQL->setObjectName(QStringLiteral("rbAuthMSSQL"));
    form->addRow(rbAuthMSSQL);
    KLR_AddLoginRows(form, this, edUserName, edPassword);
    // One connection is enough: radio buttons with the same parent exclude each other, so choosing
    // either one toggles this one. The slot uses both login boxes, so they must exist by now. The
    // direct call below sets their first state, because the button was ticked before it was
    // connected.
    connect(rbAuthWindows, &QRadioButton::toggled, this, &TfrmMSQLServerLoginFrame::AuthenticationChanged);
    AuthenticationChanged();
}

TfrmMSQLServerLoginFrame::~TfrmMSQLServerLoginFrame() = default;

void TfrmMSQLServerLoginFrame::AfterCreate() {
    TfrmIBSLoginFrame::AfterCreate();
    m_host->StartLookup(kSQLServerBrowseType, true, std::move(m_browser));
}

bool TfrmMSQLServerLoginFrame::LookupRunning() const { return m_host->LookupRunning(); }

void TfrmMSQLServerLoginFrame::ServerExit() { m_host->HostLeft(); }

// With host SRV and instance DEV, an empty alias or "SRV" becomes "SRV\DEV", while an alias such
// as "Accounts" stays. The new alias no longer equals the host, so a later change of instance
// leaves it alone unless it is cleared.
void TfrmMSQLServerLoginFrame::InstanceNameExit() {
    const QString host = edServer->currentText();
    const QString instance = edInstanceName->text();
    if (instance.isEmpty()) return;
    if (edAlias->text().isEmpty() || edAlias->text() == host) edAlias->setText(host + QLatin1Char('\\') + instance);
}

QString TfrmMSQLServerLoginFrame::HostName() const {
    const QString host = edServer->currentText();
    const QString instance = edInstanceName->text();
    return instance.isEmpty() ? host : host + QLatin1Char('\\') + instance;
}

bool TfrmMSQLServerLoginFrame::SQLServerAuthentication() const { return rbAuthMSSQL->isChecked(); }

QString TfrmMSQLServerLoginFrame::Authentication() const { return SQLServerAuthentication() ? kSQLServer : kWindows; }

// Disabled boxes keep their text, so switching over and back loses no input.
void TfrmMSQLServerLoginFrame::AuthenticationChanged() {
    const bool sql = SQLServerAuthentication();
    edUserName->setEnabled(sql);
    edPassword->setEnabled(sql);
}

void TfrmMSQLServerLoginFrame::ShowData() {
    TKLR_ServerRegistration* r = Registration;
    if (!r) return;
    // Splits at the first backslash: in "SRV\DEV" it is at 3, so left(3) gives SRV and mid(4)
    // gives DEV. Without one, indexOf returns -1 and the whole text is the host.
    const qsizetype slash = r->Host.indexOf(QLatin1Char('\\'));
    edServer->setEditText(slash < 0 ? r->Host : r->Host.left(slash));
    // setText does not emit editingFinished, so InstanceNameExit does not run and cannot change
    // the alias while a registration is loaded.
    edInstanceName->setText(slash < 0 ? QString() : r->Host.mid(slash + 1));
    edAlias->setText(r->Alias);
    // A registration without the attribute is shown with SQL Server authentication
    if (r->Attributes.Values(kAuthentication) == kWindows)
        rbAuthWindows->setChecked(true);
    else
        rbAuthMSSQL->setChecked(true);
    edUserName->setText(r->UserName);
    edPassword->setText(r->Password);
}

// User and password are written under either authentication; the attribute tells which one
// applies. Without a registration nothing happens.
void TfrmMSQLServerLoginFrame::ModifyProject() {
    TKLR_ServerRegistration* r = Registration;
    if (!r) return;
    r->Host = HostName();
    r->Alias = edAlias->text();
    r->Attributes.SetValue(kAuthentication, Authentication());
    r->UserName = edUserName->text();
    r->Password = edPassword->text();
}

void TfrmMSQLServerLoginFrame::CreateProject() {
    TServerProjectManager* m = ServerProjectManager();
    if (!m) throw Exception(QStringLiteral("No server project manager."));
    KStringList attributes;
    attributes.SetValue(kAuthentication, Authentication());
    // From here on Registration is the new entry, so ShowData and ModifyProject work on it.
    Registration = m->CreateNewServerProject(HostName(), edAlias->text(), edUserName->text(), edPassword->text(), ctMSSQL, attributes);
}

// A missing connection type, a blank username and a failed connect all end in the same question,
// where only Yes gives true.
bool TfrmMSQLServerLoginFrame::TestLogin() {
    try {
        // Lives inside the try block, so it is destroyed before the handler opens its messages.
        const TScreenWaitScope wait;
        std::unique_ptr<TKLR_Connection> connection(KLR_GetConnection(ctMSSQL));
        if (!connection) throw Exception(QStringLiteral("No connection of the MS SQL Server connection type is available."));
        // Windows authentication sends no user and password
        if (SQLServerAuthentication()) {
            // Trimmed only for this test; the name is sent as typed.
            if (edUserName->text().trimmed().isEmpty()) throw Exception(tr("Enter a username."));
            connection->SetUserName(edUserName->text());
            connection->SetPassword(edPassword->text());
        }
        connection->SetServerName(HostName());
        // Every SQL Server instance has a master database, so the test depends on no user
        // database.
        connection->SetDatabaseName(QStringLiteral("master"));
        connection->Connect();
        connection->Disconnect();
        return true;
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
        return Prompter().MessageDlg(tr("Failed to connect - register anyway?"), mtConfirmation, mbYesNoCancel, this) == mrYes;
    }
}

}  // namespace klrms
