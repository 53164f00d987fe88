#include "fIBRegisterDB.h"

#include <memory>

#include <QtCore/QFileInfo>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWizardPage>

#include "KPrompter.h"
#include "fIBDBRegAddOptionsFrame.h"
#include "fIBSForm.h"
#include "fMessage.h"
#include "uGeneralGUI.h"
#include "uIBAdminSettings.h"
#include "uIBCharsetItems.h"
#include "uIBDatabaseList.h"
#include "uIBDatabaseRegistration.h"
#include "uIBServerRegistration.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uDatabaseWizard.h"

namespace {

QString MessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

QString FileNamePart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// A combo box whose drop-down shows name and note in two columns
void FillCharsets(QComboBox* combo, const QStringList& items) {
    auto* model = new QStandardItemModel(0, 2, combo);
    for (const QString& item : items)
        model->appendRow({new QStandardItem(IBCharsetName(item)), new QStandardItem(IBCharsetNote(item))});
    auto* view = new QTreeView(combo);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    combo->setModel(model);
    combo->setView(view);
    combo->setModelColumn(0);
    view->header()->setStretchLastSection(true);
    view->setColumnWidth(0, 130);
    view->setMinimumWidth(220);
}

// Runs the wizard; true only when it closed with OK itself (its own checks passed)
bool Finished(KModalDialog<TfrmIBRegisterDB>& wizard) {
    const int result = Prompter().ExecDialog(*wizard);
    return wizard && result == QDialog::Accepted && wizard->result() == QDialog::Accepted;
}

}  // namespace

TfrmIBRegisterDB::TfrmIBRegisterDB(QWidget* owner, TDatabaseRegistration* database, TIBServerRegistration* server)
    : QWizard(owner), m_database(database), m_server(server) {
    setObjectName(QStringLiteral("frmIBRegisterDB"));
    setWindowTitle(tr("Register Database"));
    KLR_SetupDatabaseWizard(this, tr("OK"), 102010, QStringLiteral("KLR_WIZ_REGISTERDB"));

    pageWelcome = new QWizardPage(this);
    pageWelcome->setObjectName(QStringLiteral("pageWelcome"));
    pageWelcome->setTitle(tr("Register Database Wizard"));
    auto* welcome = new QVBoxLayout(pageWelcome);
    for (const QString& line : {tr("Register your database for use with this application."),
                                tr("Edit additional registration and productivity options.")}) {
        auto* label = new QLabel(QStringLiteral("\u2022 ") + line, pageWelcome);
        label->setWordWrap(true);
        welcome->addWidget(label);
    }
    welcome->addStretch(1);
    setPage(WelcomePageId, pageWelcome);

    pageLogin = new QWizardPage(this);
    pageLogin->setObjectName(QStringLiteral("pageLogin"));
    pageLogin->setTitle(tr("Register Database Wizard"));
    pageLogin->setSubTitle(tr("Enter database and authentication information"));
    auto* form = new QFormLayout(pageLogin);
    edAlias = new QLineEdit(pageLogin);
    edAlias->setObjectName(QStringLiteral("edAlias"));
    form->addRow(tr("Alias:"), edAlias);
    edDatabase = new QLineEdit(pageLogin);
    edDatabase->setObjectName(QStringLiteral("edDatabase"));
    btnBrowse = new QToolButton(pageLogin);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("..."));
    btnBrowse->setToolTip(tr("Browse for (local) database"));
    auto* dbRow = new QHBoxLayout;
    dbRow->addWidget(edDatabase, 1);
    dbRow->addWidget(btnBrowse);
    form->addRow(tr("Database:"), dbRow);
    edUserName = new QLineEdit(pageLogin);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    form->addRow(tr("Username:"), edUserName);
    edPassword = new QLineEdit(pageLogin);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    form->addRow(tr("Password:"), edPassword);
    edRole = new QLineEdit(pageLogin);
    edRole->setObjectName(QStringLiteral("edRole"));
    form->addRow(tr("Role:"), edRole);
    cbDialect = new QComboBox(pageLogin);
    cbDialect->setObjectName(QStringLiteral("cbDialect"));
    cbDialect->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    form->addRow(tr("SQL Dialect:"), cbDialect);
    cbCharset = new QComboBox(pageLogin);
    cbCharset->setObjectName(QStringLiteral("cbCharset"));
    FillCharsets(cbCharset, IBCharsetItems());
    cbCharset->setCurrentIndex(-1);
    btnGetCharset = new QToolButton(pageLogin);
    btnGetCharset->setObjectName(QStringLiteral("btnGetCharset"));
    btnGetCharset->setText(QStringLiteral("?"));
    btnGetCharset->setToolTip(tr("Get Default Characterset"));
    auto* csRow = new QHBoxLayout;
    csRow->addWidget(cbCharset, 1);
    csRow->addWidget(btnGetCharset);
    form->addRow(tr("Characterset:"), csRow);
    setPage(LoginPageId, pageLogin);

    pageOptions = new QWizardPage(this);
    pageOptions->setObjectName(QStringLiteral("pageOptions"));
    pageOptions->setTitle(tr("Register Database Wizard"));
    pageOptions->setSubTitle(tr("Edit additional registration options"));
    auto* optionsLayout = new QVBoxLayout(pageOptions);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    m_options = KLR_CreateForm<TfrmIBDBRegAddOptionsFrame>(pageOptions);
    optionsLayout->addWidget(m_options);
    setPage(OptionsPageId, pageOptions);

    connect(edDatabase, &QLineEdit::editingFinished, this, &TfrmIBRegisterDB::DatabaseExit);
    connect(btnBrowse, &QToolButton::clicked, this, &TfrmIBRegisterDB::BrowseDatabase);
    connect(btnGetCharset, &QToolButton::clicked, this, &TfrmIBRegisterDB::GetDefaultCharset);

    m_options->Attach(m_database);
    GetAttributes();
    resize(600, 440);
}

QString TfrmIBRegisterDB::DatabaseFileFilter() {
    const QString files = IBSettingText("FFDatabaseFiles", QStringLiteral("*.gdb;*.fdb;*.ib;*.dat;*.fb"));
    return QStringLiteral("Database Files (%1)|%1").arg(files) + QStringLiteral("|All Files (*.*)|*.*");
}

void TfrmIBRegisterDB::SelectCharset(const QString& name) { cbCharset->setCurrentIndex(IBCharsetIndex(IBCharsetItems(), name)); }

void TfrmIBRegisterDB::GetAttributes() {
    if (!m_database) return;
    edAlias->setText(m_database->Alias);
    edDatabase->setText(m_database->GetDBFile());
    edUserName->setText(m_database->UserName);
    edPassword->setText(m_database->Password);
    edRole->setText(m_database->Role);
    cbDialect->setCurrentIndex(cbDialect->findText(QString::number(m_database->SQLDialect)));
    SelectCharset(m_database->GetCharset());
    m_options->GetAttributes();
}

TIBRegisterValues TfrmIBRegisterDB::EnteredValues() const {
    TIBRegisterValues v;
    v.Alias = edAlias->text();
    v.DBFile = edDatabase->text();
    v.UserName = edUserName->text();
    v.Password = edPassword->text();
    v.Role = edRole->text();
    bool ok = false;
    const int dialect = cbDialect->currentText().trimmed().toInt(&ok);
    v.Dialect = ok ? dialect : 3;
    const int index = cbCharset->currentIndex();
    v.Charset = index >= 0 ? IBCharsetName(IBCharsetItems().value(index)) : QString();
    return v;
}

void TfrmIBRegisterDB::SetAttributes() {
    if (!m_database) return;
    const TIBRegisterValues v = EnteredValues();
    m_database->Alias = v.Alias;
    m_database->SetDBFile(v.DBFile);
    m_database->UserName = v.UserName;
    m_database->Password = v.Password;
    m_database->PasswordUnknown = false;
    m_database->Role = v.Role;
    m_database->SQLDialect = v.Dialect;
    m_database->SetCharset(v.Charset);
    m_options->SetAttributes();
    m_database->ClearHintProps();
}

TKLR_Connection* TfrmIBRegisterDB::NewConnection(int connectionType, const TIBRegisterValues& values) const {
    TKLR_Connection* c = KLR_GetConnection(TKLR_ConnectionType(connectionType));
    if (!c) throw Exception(QStringLiteral("No connection of the InterBase connection type is available."));
    c->SetUserName(values.UserName);
    c->SetPassword(values.Password);
    c->SetDatabaseName(values.DBFile);
    c->SetServerName(m_server ? m_server->Host : QString());
    c->SetProtocol(m_server ? m_server->Attributes.Values(QStringLiteral("PROTOCOL")) : QString());
    return c;
}

bool TfrmIBRegisterDB::TestConnection() {
    const TIBRegisterValues v = EnteredValues();
    try {
        const TScreenWaitScope wait;
        if (v.DBFile.trimmed().isEmpty()) throw Exception(QStringLiteral("\"Database\" cannot be empty."));
        std::unique_ptr<TKLR_Connection> c(NewConnection(m_server ? m_server->ServerType : ctInterBase, v));
        c->Connect();
        c->Disconnect();
        return true;
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Error while testing connection: \n\r") + MessageOf(e) +
                             QStringLiteral("\n\r\n\rRegister anyway?");
        return Prompter().MessageDlg(text, mtError, mbYesNoCancel, this) == mrYes;
    }
}

void TfrmIBRegisterDB::GetDefaultCharset() {
    // The entered values, not the registration: a cancel afterwards leaves it as it was
    const TIBRegisterValues v = EnteredValues();
    try {
        const TScreenWaitScope wait;
        std::unique_ptr<TKLR_Connection> c(NewConnection(ctInterBase, v));
        c->Connect();
        QString name;
        {
            std::unique_ptr<TKLR_Transaction> tr(c->NewTransaction());
            std::unique_ptr<TKLR_Dataset> ds(c->NewDataset(QStringLiteral("GetDefaultCharset")));
            ds->SetTransaction(tr.get());
            tr->StartTransaction();
            try {
                ds->GetSQL().SetText(QStringLiteral("select RDB$CHARACTER_SET_NAME from rdb$database"));
                ds->Open();
                name = ds->GetFieldAsString(0).trimmed();
                ds->Close();
                tr->Commit();
            } catch (...) {
                try {
                    if (tr->GetInTransaction()) tr->Rollback();
                } catch (...) {
                }
                throw;
            }
        }
        c->Disconnect();
        SelectCharset(name);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
}

void TfrmIBRegisterDB::DatabaseExit() {
    if (edAlias->text().isEmpty()) edAlias->setText(FileNamePart(edDatabase->text()));
}

void TfrmIBRegisterDB::BrowseDatabase() {
    const QString current = edDatabase->text();
    const QString start = QFileInfo(current).isAbsolute() ? current : QString();
    const QString chosen = Prompter().GetOpenFileName(tr("Select an InterBase database"), start, DatabaseFileFilter(), this);
    if (chosen.isEmpty()) return;
    edDatabase->setText(chosen);
    DatabaseExit();
}

void TfrmIBRegisterDB::done(int result) {
    if (result == QDialog::Accepted) {
        if (!TestConnection()) return;
        const QStringList messages = m_options->TestOptions();
        if (!messages.isEmpty()) {
            TfrmMessage::Execute(QStringList{tr("Cannot save settings:")} + messages, mlError);
            return;
        }
        SetAttributes();
    }
    QWizard::done(result);
}

TDatabaseRegistration* TfrmIBRegisterDB::RegisterDatabase(TIBServerRegistration* server, QWidget* owner) {
    auto database = std::make_unique<TDatabaseRegistration>(server);
    KModalDialog<TfrmIBRegisterDB> wizard(new TfrmIBRegisterDB(owner, database.get(), server));
    if (server) {
        wizard->edUserName->setText(server->UserName);
        wizard->edPassword->setText(server->Password);
    }
    wizard->cbDialect->setCurrentIndex(wizard->cbDialect->findText(IBSettingText("IBDefaultDialect", QStringLiteral("3"))));
    if (!Finished(wizard)) return nullptr;
    TDatabaseRegistration* d = database.release();
    TDatabaseList* list = DatabaseList();
    if (!list) {
        delete d;
        throw Exception(QStringLiteral("The registered-database list is not loaded."));
    }
    list->AddRegisteredDatabase(d);
    list->SaveList();
    if (server) server->AddRegisteredDatabase(d);
    return d;
}

bool TfrmIBRegisterDB::ShowRegisteredProperties(TIBServerRegistration* server, TDatabaseRegistration* database, QWidget* owner) {
    if (!database) return false;
    KModalDialog<TfrmIBRegisterDB> wizard(new TfrmIBRegisterDB(owner, database, server));
    wizard->setWindowTitle(tr("Registration Properties"));
    wizard->pageLogin->setFinalPage(true);
    wizard->setStartId(LoginPageId);
    wizard->restart();
    if (!Finished(wizard)) return false;
    if (TDatabaseList* list = DatabaseList()) list->SaveList();
    return true;
}
