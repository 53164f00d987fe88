#include "fIBFServerLoginFrame.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "KPrompter.h"
#include "fMessage.h"
#include "uGeneralGUI.h"
#include "uIBAdminServices.h"
#include "uIBFRegistration.h"
#include "uKLR_GUI.h"
#include "uKLR_Exceptions.h"
#include "uMangle.h"
#include "uDatabaseWizard.h"
#include "uServerHostBox.h"
#include "uServerProjectManager.h"

namespace {

const QString kLocal = QStringLiteral("(local)");

TfrmIBFServerLoginFrame::TLoginTester& Tester() {
    static TfrmIBFServerLoginFrame::TLoginTester tester;
    return tester;
}

QString LoginFrameMessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

// The palette colour of a read-only field (button face) or an editable one (window)
void SetReadOnlyLook(QLineEdit* edit, bool readOnly) {
    edit->setReadOnly(readOnly);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, readOnly ? QPalette().color(QPalette::Button) : QPalette().color(QPalette::Base));
    edit->setPalette(p);
}

}  // namespace

void TfrmIBFServerLoginFrame::SetLoginTester(TLoginTester tester) { Tester() = std::move(tester); }

TfrmIBFServerLoginFrame::TfrmIBFServerLoginFrame(QWidget* owner, const TIBFamilyGUI& family)
    : TfrmIBSLoginFrame(owner), m_family(family) {
    setObjectName(QStringLiteral("frmIBServerLoginFrame"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(12, 12, 12, 12);

    m_host = new TServerHostBox(this);
    edServer = m_host->Edit();
    btnBrowse = m_host->BrowseButton();
    edAlias = m_host->AddRows(form, this, tr("Host:"));

    cbProtocol = new QComboBox(this);
    cbProtocol->setObjectName(QStringLiteral("cbProtocol"));
    for (int i = 0; i < 4; ++i) cbProtocol->addItem(IBProtocolName(i));
    form->addRow(tr("Protocol:"), cbProtocol);

    KLR_AddLoginRows(form, this, edUserName, edPassword, QStringLiteral("SYSDBA"));

    cbArchitecture = new QComboBox(this);
    cbArchitecture->setObjectName(QStringLiteral("cbArchitecture"));
    cbArchitecture->addItem(tr("SuperServer"));
    cbArchitecture->addItem(tr("Classic (no Services API)"));
    form->addRow(tr("Architecture:"), cbArchitecture);

    edSysdbaPassword = new QLineEdit(this);
    edSysdbaPassword->setObjectName(QStringLiteral("edSysdbaPassword"));
    edSysdbaPassword->setEchoMode(QLineEdit::Password);
    form->addRow(tr("SYSDBA Password:"), edSysdbaPassword);

    edSecDatabase = new QLineEdit(this);
    edSecDatabase->setObjectName(QStringLiteral("edSecDatabase"));
    form->addRow(tr("Security Database:"), edSecDatabase);

    connect(cbArchitecture, &QComboBox::currentIndexChanged, this, [this] { ArchitectureChanged(); });
    connect(edPassword, &QLineEdit::textChanged, this, &TfrmIBFServerLoginFrame::PasswordChanged);
    ArchitectureChanged();
}

// The host box stops its lookup when it goes
TfrmIBFServerLoginFrame::~TfrmIBFServerLoginFrame() = default;

void TfrmIBFServerLoginFrame::AfterCreate() {
    TfrmIBSLoginFrame::AfterCreate();
    cbArchitecture->setCurrentIndex(0);
    cbProtocol->setCurrentIndex(2);
    m_host->StartLookup();
}

void TfrmIBFServerLoginFrame::ArchitectureChanged() { SetReadOnlyLook(edSecDatabase, cbArchitecture->currentIndex() != 1); }

void TfrmIBFServerLoginFrame::PasswordChanged(const QString& text) {
    if (edUserName->text().compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0) edSysdbaPassword->setText(text);
}

void TfrmIBFServerLoginFrame::ServerExit() { m_host->HostLeft(); }

void TfrmIBFServerLoginFrame::ShowData() {
    TKLR_ServerRegistration* r = Registration;
    if (!r) return;
    edServer->setEditText(r->Host);
    edAlias->setText(r->Alias);
    bool ok = false;
    int protocol = r->Attributes.Values(QStringLiteral("PROTOCOL")).trimmed().toInt(&ok);
    if (!ok || protocol < 0 || protocol > 3) protocol = 2;
    cbProtocol->setCurrentIndex(protocol);
    edUserName->setText(r->UserName);
    edPassword->setText(r->Password);
    cbArchitecture->setCurrentIndex(r->Attributes.Values(QStringLiteral("ARCHITECTURE")) == QLatin1String("CLASSIC") ? 1 : 0);
    ArchitectureChanged();
    const QString sysdba = r->Attributes.Values(QStringLiteral("SYSDBAPASSWORD"));
    // Scrambled from UTF-8; the manager's decoder answers the bytes as Latin-1 text
    edSysdbaPassword->setText(
        sysdba.isEmpty() ? QString()
                         : QString::fromUtf8(TServerProjectManager::DoDecodePassword(sysdba.toLatin1(), true, r->Alias).toLatin1()));
    edSecDatabase->setText(r->Attributes.Values(QStringLiteral("ISC4")));
}

void TfrmIBFServerLoginFrame::ModifyProject() {
    TKLR_ServerRegistration* r = Registration;
    if (!r) return;
    r->Host = edServer->currentText();
    r->Alias = edAlias->text();
    r->Attributes.SetValue(QStringLiteral("PROTOCOL"), QString::number(std::max(cbProtocol->currentIndex(), 0)));
    r->UserName = edUserName->text();
    r->Password = edPassword->text();
    r->Attributes.SetValue(QStringLiteral("ARCHITECTURE"),
                           cbArchitecture->currentIndex() == 1 ? QStringLiteral("CLASSIC") : QStringLiteral("SUPER"));
    r->Attributes.SetValue(QStringLiteral("SYSDBAPASSWORD"),
                           QString::fromLatin1(EncodePassword(edSysdbaPassword->text().toUtf8())));
    r->Attributes.SetValue(QStringLiteral("ISC4"), edSecDatabase->text());
}

void TfrmIBFServerLoginFrame::CreateProject() {
    TServerProjectManager* m = ServerProjectManager();
    if (!m) throw Exception(QStringLiteral("No server project manager."));
    Registration = m->CreateNewServerProject(edServer->currentText(), edAlias->text(), edUserName->text(), edPassword->text(),
                                             edSysdbaPassword->text(), edSecDatabase->text(),
                                             m_family.SchemaType == stFirebird,
                                             std::max(cbProtocol->currentIndex(), 0),
                                             cbArchitecture->currentIndex() == 1 ? ibaClassicServer : ibaSuperServer,
                                             m_family.ConnectionType);
}

bool TfrmIBFServerLoginFrame::TestLogin() {
    // 1. a named host cannot be reached by the local protocol
    if (cbProtocol->currentIndex() == 0) {
        const QString host = edServer->currentText();
        if (!host.isEmpty() && host != kLocal &&
            Prompter().MessageDlg(tr("Cannot register a local server by name. Continue registering as local-protocol server?"),
                                  mtWarning, mbYesNoCancel, this) != mrYes)
            return false;
    }
    // 2. and 3.
    if (cbProtocol->currentIndex() < 0) cbProtocol->setCurrentIndex(2);
    if (cbProtocol->currentIndex() == 0 || edServer->currentText().isEmpty()) edServer->setEditText(kLocal);
    // 4.
    TIBServiceLogin login;
    login.ServerName = edServer->currentText() == kLocal ? QString() : edServer->currentText();
    login.Protocol = cbProtocol->currentIndex();
    if (edAlias->text().isEmpty() && cbProtocol->currentIndex() == 0) edAlias->setText(kLocal);
    login.UserName = edUserName->text();
    login.Password = edPassword->text();
    login.LoginPrompt = false;
    m_lastLogin = login;
    m_lastLogin.Password.clear();  // no copy of the password outlives the test
    // 5. and 6.
    try {
        const TScreenWaitScope wait;
        if (Tester())
            Tester()(login);
        else
            IBTestServiceLogin(login);
        return true;
    } catch (const std::exception& e) {
        const QString message = LoginFrameMessageOf(e);
        const bool classic = message.toUpper().contains(QLatin1String("SERVICES API"));
        if (classic)
            TfrmMessage::Execute(tr("It seems you are using the so-called \"Classic\" architecture. Please read the help "
                                    "about this (error: ") + message + QLatin1Char(')'),
                                 mlWarning);
        else
            TfrmMessage::Execute(message, mlError);
        if (Prompter().MessageDlg(tr("Failed to connect - register anyway?"), mtConfirmation, mbYesNoCancel, this) != mrYes)
            return false;
        if (classic) cbArchitecture->setCurrentIndex(1);
        return true;
    }
}
