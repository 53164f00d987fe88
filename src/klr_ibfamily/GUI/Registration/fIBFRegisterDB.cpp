/*
 * Edits a database registration in a wizard and supplies the character-set combo helpers and file
 * filter that the create-database wizard also uses. The constructor builds the pages, attaches the
 * registration to the options page and loads its values. From then on the user works on the
 * widgets alone: the connection test and the character-set query use a snapshot from
 * EnteredValues. Only an accepted done, after the connection and the options have passed their
 * tests, writes back through SetAttributes, so a cancel changes nothing in the registration.
 */
#include "fIBFRegisterDB.h"

#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWizardPage>

#include "KPrompter.h"
#include "fIBFDBRegAddOptionsFrame.h"
#include "fIBSForm.h"
#include "fMessage.h"
#include "uDatabaseWizard.h"
#include "uGeneralGUI.h"
#include "uIBAdminSettings.h"
#include "uIBCharsetItems.h"
#include "uKLR_GUI.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

namespace {

// Cuts after the last separator of either kind, so paths of Windows and Unix servers both work:
// "C:\data\sales.gdb" gives "sales.gdb". With no separator the cut is -1 and the whole text is
// returned.
QString FileNamePart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// The application's style, with drop-downs that open as a list below their box (whose length
// follows maxVisibleItems) rather than over it; one for the run, freed with the application
class TListPopupStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override {
        if (hint == QStyle::SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

QStyle* ListPopupStyle() {
    // setStyle on a widget does not take ownership, so the application object is made the parent.
    // The QPointer turns null when the application deletes the style, and a later call would make
    // a new one instead of using a dangling pointer.
    static QPointer<TListPopupStyle> style;
    if (!style) {
        style = new TListPopupStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace

// Fills the combo with two columns, the name and a note, of which the closed box shows only the
// name. Nothing is selected afterwards; callers follow with IBSelectCharset.
void IBFillCharsetCombo(QComboBox* combo, const QStringList& items) {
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
    // A list of some fifty sets scrolls below the box instead of covering the page
    combo->setStyle(ListPopupStyle());
    combo->setMaxVisibleItems(16);
    combo->setModelColumn(0);
    view->header()->setStretchLastSection(true);
    // Set after the view has received the model, as a header without sections has no column to
    // resize.
    view->setColumnWidth(0, 130);
    view->setMinimumWidth(220);
    // Giving a combo a model selects its first item; this undoes that, so a set nobody chose is
    // not stored.
    combo->setCurrentIndex(-1);
}

void IBSelectCharset(QComboBox* combo, const QString& name) {
    if (name.trimmed().isEmpty()) {
        combo->setCurrentIndex(-1);
        return;
    }
    // MatchFixedString compares without regard to case, so "utf8" finds "UTF8" and no second entry
    // is added.
    int index = combo->findText(name.trimmed(), Qt::MatchFixedString);
    if (index < 0) {
        // Kept as it stands: otherwise OK would store no character set at all
        if (auto* model = qobject_cast<QStandardItemModel*>(combo->model()))
            model->appendRow({new QStandardItem(name.trimmed()), new QStandardItem(QString())});
        else
            combo->addItem(name.trimmed());
        // The new entry is the last one. A later call with the same name finds it, so it is added
        // once.
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

// The counterpart of IBSelectCharset: no selection and the empty name stand for each other, so a
// registration without a character set is read and written back unchanged.
QString IBChosenCharset(const QComboBox* combo) { return combo->currentIndex() >= 0 ? combo->currentText() : QString(); }

// The family is held by reference and has to outlive the wizard. Without a database the fields
// stay blank, and without a server the connections get an empty host and protocol.
TfrmIBFRegisterDB::TfrmIBFRegisterDB(QWidget* owner, const TIBFRegisterDBFamily& family, TIBFDatabaseRef database,
                                     TKLR_ServerRegistration* server)
    : QWizard(owner), m_family(family), m_database(std::move(database)), m_server(server) {
    setObjectName(QStringLiteral("frmIBRegisterDB"));
    setWindowTitle(tr("Register Database"));
    KLR_SetupDatabaseWizard(this, tr("OK"), family.HelpContext, QStringLiteral("KLR_WIZ_REGISTERDB"));

    pageWelcome = KLR_NewRegisterWizardPage(this, QStringLiteral("pageWelcome"), QString());
    KLR_AddWizardBullets(new QVBoxLayout(pageWelcome), pageWelcome,
                         {tr("Register your database for use with this application."),
                          tr("Edit additional registration and productivity options.")});
    setPage(WelcomePageId, pageWelcome);

    pageLogin = KLR_NewRegisterWizardPage(this, QStringLiteral("pageLogin"), tr("Enter database and authentication information"));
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
    KLR_AddLoginRows(form, pageLogin, edUserName, edPassword);
    edRole = new QLineEdit(pageLogin);
    edRole->setObjectName(QStringLiteral("edRole"));
    form->addRow(tr("Role:"), edRole);
    cbDialect = new QComboBox(pageLogin);
    cbDialect->setObjectName(QStringLiteral("cbDialect"));
    cbDialect->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    form->addRow(tr("SQL Dialect:"), cbDialect);
    cbCharset = new QComboBox(pageLogin);
    cbCharset->setObjectName(QStringLiteral("cbCharset"));
    IBFillCharsetCombo(cbCharset, family.CharsetItems());
    btnGetCharset = new QToolButton(pageLogin);
    btnGetCharset->setObjectName(QStringLiteral("btnGetCharset"));
    btnGetCharset->setText(QStringLiteral("?"));
    btnGetCharset->setToolTip(tr("Get Default Characterset"));
    auto* csRow = new QHBoxLayout;
    csRow->addWidget(cbCharset, 1);
    csRow->addWidget(btnGetCharset);
    form->addRow(tr("Characterset:"), csRow);
    setPage(LoginPageId, pageLogin);

    pageOptions = KLR_NewRegisterWizardPage(this, QStringLiteral("pageOptions"), tr("Edit additional registration options"));
    m_options = family.MakeOptions(pageOptions);
    KLR_FillWizardOptionsPage(pageOptions, m_options);
    setPage(OptionsPageId, pageOptions);

    // Fires on Enter or when the field loses focus, so the alias is taken from the finished path
    // and not from its first letter.
    connect(edDatabase, &QLineEdit::editingFinished, this, &TfrmIBFRegisterDB::DatabaseExit);
    connect(btnBrowse, &QToolButton::clicked, this, &TfrmIBFRegisterDB::BrowseDatabase);
    connect(btnGetCharset, &QToolButton::clicked, this, &TfrmIBFRegisterDB::GetDefaultCharset);

    // Attached before GetAttributes, which also loads the options page, and that page reads from
    // the registration attached to it.
    m_options->Attach(m_database.Database);
    GetAttributes();
    resize(600, 440);
}

// The pattern goes in twice, as label and as filter: "*.fdb" gives "Database Files (*.fdb)|*.fdb",
// followed by the entry for all files.
QString TfrmIBFRegisterDB::DatabaseFileFilter() {
    const QString files = IBSettingText("FFDatabaseFiles", QStringLiteral("*.gdb;*.fdb;*.ib;*.dat;*.fb"));
    return QStringLiteral("Database Files (%1)|%1").arg(files) + QStringLiteral("|All Files (*.*)|*.*");
}

void TfrmIBFRegisterDB::GetAttributes() {
    if (!m_database.Database) return;
    const TIBRegisterValues v = m_database.Read();
    edAlias->setText(v.Alias);
    edDatabase->setText(v.DBFile);
    edUserName->setText(v.UserName);
    edPassword->setText(v.Password);
    edRole->setText(v.Role);
    // A stored dialect other than 1, 2 or 3 leaves the box blank, which EnteredValues then reads
    // as 3.
    cbDialect->setCurrentIndex(cbDialect->findText(QString::number(v.Dialect)));
    IBSelectCharset(cbCharset, v.Charset);
    m_options->GetAttributes();
}

// A snapshot of the login page, shared by the connection test, the character-set query and the
// saving, so what is tested is also what is stored.
TIBRegisterValues TfrmIBFRegisterDB::EnteredValues() const {
    TIBRegisterValues v;
    v.Alias = edAlias->text();
    v.DBFile = edDatabase->text();
    v.UserName = edUserName->text();
    v.Password = edPassword->text();
    v.Role = edRole->text();
    bool ok = false;
    const int dialect = cbDialect->currentText().trimmed().toInt(&ok);
    v.Dialect = ok ? dialect : 3;
    v.Charset = IBChosenCharset(cbCharset);
    return v;
}

// Called from done once both tests have passed; it does no checking of its own.
void TfrmIBFRegisterDB::SetAttributes() {
    if (!m_database.Database) return;
    m_database.Write(EnteredValues());
    m_options->SetAttributes();
    m_database.Database->ClearHintProps();
}

// The caller owns the returned connection, which is set up but not yet connected. Raises when the
// connection type is not available.
TKLR_Connection* TfrmIBFRegisterDB::NewConnection(int connectionType, const TIBRegisterValues& values) const {
    TKLR_Connection* c = KLR_GetConnection(TKLR_ConnectionType(connectionType));
    if (!c) throw Exception(QString::fromLatin1(m_family.Family.NoConnectionText));
    c->SetUserName(values.UserName);
    c->SetPassword(values.Password);
    c->SetDatabaseName(values.DBFile);
    c->SetServerName(m_server ? m_server->Host : QString());
    c->SetProtocol(m_server ? m_server->Attributes.Values(QStringLiteral("PROTOCOL")) : QString());
    return c;
}

bool TfrmIBFRegisterDB::TestConnection() {
    const TIBRegisterValues v = EnteredValues();
    // The lambda captures the values by reference, so it may be called only while this function
    // runs. It uses the server's connection type where there is one, whereas GetDefaultCharset
    // uses the module's own.
    return KLR_TestRegisterConnection(this, v.DBFile, [this, &v] {
        return NewConnection(m_server ? m_server->ServerType : m_family.Family.ConnectionType, v);
    });
}

void TfrmIBFRegisterDB::GetDefaultCharset() {
    // The entered values, not the registration: a cancel afterwards leaves it as it was
    const TIBRegisterValues v = EnteredValues();
    try {
        // Inside the try block, so the wait cursor is gone before the catch below shows its
        // message.
        const TScreenWaitScope wait;
        std::unique_ptr<TKLR_Connection> c(NewConnection(m_family.Family.ConnectionType, v));
        c->Connect();
        QString name;
        {
            // Declared before the dataset and therefore destroyed after it, since the dataset
            // refers to the transaction. The inner block ends both before the connection is
            // closed.
            std::unique_ptr<TKLR_Transaction> tr(c->NewTransaction());
            std::unique_ptr<TKLR_Dataset> ds(c->NewDataset(QStringLiteral("GetDefaultCharset")));
            ds->SetTransaction(tr.get());
            tr->StartTransaction();
            try {
                // RDB$DATABASE is a system table with a single row, so the first record is the
                // answer. The name is trimmed because system names can come padded with blanks.
                ds->GetSQL().SetText(QStringLiteral("select RDB$CHARACTER_SET_NAME from rdb$database"));
                ds->Open();
                name = ds->GetFieldAsString(0).trimmed();
                ds->Close();
                tr->Commit();
            } catch (...) {
                // An error of the rollback itself is swallowed, so that the rethrow below reports
                // the failure that led here.
                try {
                    if (tr->GetInTransaction()) tr->Rollback();
                } catch (...) {
                }
                throw;
            }
        }
        c->Disconnect();
        // Reached only when the query succeeded; after an error the earlier choice stays. A set
        // missing from the list is added by IBSelectCharset.
        IBSelectCharset(cbCharset, name);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
}

// Proposes the file name as alias only while the alias is blank, so a typed one survives a change
// of the path.
void TfrmIBFRegisterDB::DatabaseExit() {
    if (edAlias->text().isEmpty()) edAlias->setText(FileNamePart(edDatabase->text()));
}

void TfrmIBFRegisterDB::BrowseDatabase() {
    const QString current = edDatabase->text();
    // The field may hold something other than a full local path, such as a database alias. The
    // dialog then gets no starting point.
    const QString start = QFileInfo(current).isAbsolute() ? current : QString();
    const QString chosen = Prompter().GetOpenFileName(tr("Select an InterBase database"), start, DatabaseFileFilter(), this);
    if (chosen.isEmpty()) return;
    edDatabase->setText(chosen);
    // Text set from code does not emit editingFinished, so the alias rule is called directly.
    DatabaseExit();
}

void TfrmIBFRegisterDB::done(int result) {
    if (result == QDialog::Accepted) {
        // The order matters: connection first, options second, writing last. Either failed test
        // returns without closing, leaving the entries on screen and the registration as it was.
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

// Called after construction, as it replaces the user name, password and dialect loaded there with
// the server's login and the module's default. A default dialect that is not in the list leaves
// the box blank, which is read as 3.
void TfrmIBFRegisterDB::PrepareNewRegistration() {
    if (m_server) {
        edUserName->setText(m_server->UserName);
        edPassword->setText(m_server->Password);
    }
    cbDialect->setCurrentIndex(cbDialect->findText(IBSettingText(m_family.DefaultDialectSetting, QStringLiteral("3"))));
}

void TfrmIBFRegisterDB::OpenOnLoginPage() {
    setWindowTitle(tr("Registration Properties"));
    // Shows the finish button on the login page already, so a change there can be accepted without
    // visiting the options page.
    pageLogin->setFinalPage(true);
    setStartId(LoginPageId);
    // The new start page takes effect only when the wizard begins again; without this a wizard
    // already started would stay on the welcome page.
    restart();
}
