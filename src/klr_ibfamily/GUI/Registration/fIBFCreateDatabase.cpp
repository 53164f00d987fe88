/*
 * Collects the values for a new database over five wizard pages, then creates it, registers it and
 * optionally logs in. Build makes the widgets, connects them and sets defaults; ApplyOffer then
 * fills in what the server offers. While the user types, the field rules keep file names, sizes
 * and the grid of secondary files in step, with m_filling marking cell writes made by the code
 * itself. Finish arrives in done, which runs CreateDatabase; that turns the pages into a spec
 * through Spec, sends the statement over m_connection and hands the result to the module's
 * Register. An exception on that path is shown and leaves the wizard open.
 */
#include "fIBFCreateDatabase.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QRegularExpressionValidator>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWizardPage>

#include "KPrompter.h"
#include "fIBFDBRegAddOptionsFrame.h"
#include "fIBFRegisterDB.h"
#include "fIBSForm.h"
#include "uDatabaseWizard.h"
#include "uGeneralGUI.h"
#include "uIBAdminSettings.h"
#include "uIBCharsetItems.h"
#include "uIBFRegistration.h"
#include "uKLR_GUI.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"

namespace {

// The program's own Exception carries its text as a QString, so it is taken directly. Other
// exceptions offer only the bytes of what(), which are read in the local 8-bit encoding.
QString MessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

// A page whose Next follows a rule
class TRulePage : public QWizardPage {
public:
    // When unset, the page falls back to the standard QWizardPage rule. QWizard asks isComplete
    // again only after completeChanged, so whatever the rule depends on has to call Changed when
    // it changes.
    std::function<bool()> Complete;
    using QWizardPage::QWizardPage;
    bool isComplete() const override { return Complete ? Complete() : QWizardPage::isComplete(); }
    void Changed() { emit completeChanged(); }
};

// Each line is escaped before joining, because the joined text contains br tags and the label
// shows it as rich text; an unescaped angle bracket in a translation would be taken as markup.
QLabel* Bullets(QWidget* parent, const QStringList& lines) {
    QStringList html;
    for (const QString& l : lines) html << QStringLiteral("\u2022 ") + l.toHtmlEscaped();
    auto* label = new QLabel(html.join(QStringLiteral("<br><br>")), parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// The family is held by reference and has to outlive the wizard, while the offer is moved into a
// member. A null server is accepted: the server fields then stay at their defaults, and
// CreateDatabase skips the login.
TfrmIBFCreateDatabase::TfrmIBFCreateDatabase(QWidget* owner, const TIBFCreateDatabaseFamily& family,
                                           TKLR_ServerRegistration* server, TIBCreateWizardOffer offer)
    : QWizard(owner), m_family(family), m_server(server), m_offer(std::move(offer)) {
    // Build has to come first, since ApplyOffer fills widgets that Build creates.
    Build();
    ApplyOffer();
}

// Defined here rather than in the header because the header only forward-declares TKLR_Connection,
// and the unique_ptr needs the complete type to delete it.
TfrmIBFCreateDatabase::~TfrmIBFCreateDatabase() = default;

void TfrmIBFCreateDatabase::Build() {
    setObjectName(QStringLiteral("frmIBCreateDatabase"));
    setWindowTitle(tr("Create New Database"));
    KLR_SetupDatabaseWizard(this, tr("Finish"), 2025, QStringLiteral("KLR_WIZ_CREATEDB"));
    const QString title = tr("Create New Database Wizard");

    // 1.
    pageWelcome = new QWizardPage(this);
    pageWelcome->setObjectName(QStringLiteral("pageWelcome"));
    pageWelcome->setTitle(title);
    auto* welcome = new QVBoxLayout(pageWelcome);
    welcome->addWidget(Bullets(pageWelcome, {tr("Name your database."), tr("Create one or more data-files."),
                                             tr("Specify the maximum (file)size.")}));
    welcome->addStretch(1);
    // The page ids rise from 0 to 4, and QWizard's default order goes to the next higher id, so
    // the ids in the header decide the sequence of the pages.
    setPage(WelcomePageId, pageWelcome);

    // 2.
    auto* master = new TRulePage(this);
    pageMaster = master;
    master->setObjectName(QStringLiteral("pageMaster"));
    master->setTitle(title);
    master->setSubTitle(tr("Enter authentication and master file information"));
    auto* form = new QFormLayout(master);
    edServer = new QLineEdit(master);
    edServer->setObjectName(QStringLiteral("edServer"));
    edServer->setReadOnly(true);
    edServer->setFocusPolicy(Qt::ClickFocus);  // the first field to type in is the user name
    form->addRow(tr("Server:"), edServer);
    cbProtocol = new QComboBox(master);
    cbProtocol->setObjectName(QStringLiteral("cbProtocol"));
    // The item index is the protocol number itself: Build selects by it and Spec reads it back
    // with currentIndex, so the items have to stay in the order 0 to 3.
    for (int i = 0; i < 4; ++i) cbProtocol->addItem(IBProtocolName(i));
    // Shown for information only; the value comes from the server's registration.
    cbProtocol->setEnabled(false);
    form->addRow(tr("Protocol:"), cbProtocol);
    edUserName = new QLineEdit(master);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    form->addRow(tr("Username:"), edUserName);
    edPassword = new QLineEdit(master);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    form->addRow(tr("Password:"), edPassword);
    edAlias = new QLineEdit(master);
    edAlias->setObjectName(QStringLiteral("edAlias"));
    form->addRow(tr("Alias:"), edAlias);
    edPrimaryFile = new QLineEdit(master);
    edPrimaryFile->setObjectName(QStringLiteral("edPrimaryFile"));
    btnBrowse = new QToolButton(master);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("..."));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edPrimaryFile, 1);
    fileRow->addWidget(btnBrowse);
    form->addRow(tr("Primary database file:"), fileRow);
    cbPageSize = new QComboBox(master);
    cbPageSize->setObjectName(QStringLiteral("cbPageSize"));
    form->addRow(tr("Page size:"), cbPageSize);
    edLength = new QLineEdit(master);
    edLength->setObjectName(QStringLiteral("edLength"));
    edLength->setMaxLength(11);
    // Up to 11 digits are accepted, for example 99999999999, which does not fit a 32-bit int. The
    // length is therefore passed on as text by Spec and the size functions.
    edLength->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,11}")), edLength));
    lblSize = new QLabel(master);
    lblSize->setObjectName(QStringLiteral("lblSize"));
    lblSize->setMinimumWidth(80);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(edLength, 1);
    lengthRow->addWidget(lblSize);
    form->addRow(tr("Primary file length (pages):"), lengthRow);
    chkUnlimited = new QCheckBox(tr("Unlimited length (needs 64bit IO support!!)"), master);
    chkUnlimited->setObjectName(QStringLiteral("chkUnlimited"));
    form->addRow(chkUnlimited);
    // Next on this page stays disabled until the primary file has a name part. The connection
    // below reports each edit, without which the button would keep its earlier state.
    master->Complete = [this] { return !IBFileNamePart(edPrimaryFile->text()).isEmpty(); };
    connect(edPrimaryFile, &QLineEdit::textChanged, master, [master] { master->Changed(); });
    setPage(MasterPageId, master);

    // 3.
    pageFiles = new QWizardPage(this);
    pageFiles->setObjectName(QStringLiteral("pageFiles"));
    pageFiles->setTitle(title);
    pageFiles->setSubTitle(tr("Enter multifile database information"));
    auto* files = new QVBoxLayout(pageFiles);
    files->addWidget(new QLabel(tr("Additional database files"), pageFiles));
    // Starts without rows; EnsureEmptyLastRow supplies the blank one into which the next file is
    // typed.
    grdFiles = new QTableWidget(0, 4, pageFiles);
    grdFiles->setObjectName(QStringLiteral("grdFiles"));
    grdFiles->setHorizontalHeaderLabels({tr("Filename"), tr("Start at page"), tr("Length in pages"), tr("Size")});
    grdFiles->horizontalHeader()->setSectionResizeMode(colFileName, QHeaderView::Stretch);
    grdFiles->verticalHeader()->setDefaultSectionSize(22);
    files->addWidget(grdFiles, 1);
    btnDeleteFile = new QPushButton(tr("Delete Selected File"), pageFiles);
    btnDeleteFile->setObjectName(QStringLiteral("btnDeleteFile"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnDeleteFile);
    files->addLayout(buttons);
    setPage(FilesPageId, pageFiles);

    // 4.
    pageSettings = new QWizardPage(this);
    pageSettings->setObjectName(QStringLiteral("pageSettings"));
    pageSettings->setTitle(title);
    pageSettings->setSubTitle(tr("Enter additional settings"));
    auto* settings = new QFormLayout(pageSettings);
    // Left empty here; ApplyOffer fills it, as the character sets depend on the offer.
    cbCharset = new QComboBox(pageSettings);
    cbCharset->setObjectName(QStringLiteral("cbCharset"));
    settings->addRow(tr("Default characterset:"), cbCharset);
    cbDialect = new QComboBox(pageSettings);
    cbDialect->setObjectName(QStringLiteral("cbDialect"));
    cbDialect->addItems({QStringLiteral("1"), QStringLiteral("3")});
    settings->addRow(tr("SQL dialect:"), cbDialect);
    // The label is kept as a member so that ApplyOffer can hide it together with its check box.
    lblAdminOption = new QLabel(tr("Embedded User Authentication"), pageSettings);
    lblAdminOption->setObjectName(QStringLiteral("lblAdminOption"));
    chkAdminOption = new QCheckBox(tr("Enable"), pageSettings);
    chkAdminOption->setObjectName(QStringLiteral("chkAdminOption"));
    chkAdminOption->setToolTip(tr("Uses WITH ADMIN OPTION when creating the database"));
    settings->addRow(lblAdminOption, chkAdminOption);
    chkConnect = new QCheckBox(tr("Connect to database after creation"), pageSettings);
    chkConnect->setObjectName(QStringLiteral("chkConnect"));
    chkConnect->setChecked(true);
    settings->addRow(chkConnect);
    setPage(SettingsPageId, pageSettings);

    // 5.
    pageOptions = new QWizardPage(this);
    pageOptions->setObjectName(QStringLiteral("pageOptions"));
    pageOptions->setTitle(title);
    pageOptions->setSubTitle(tr("Enter additional registration options"));
    auto* options = new QVBoxLayout(pageOptions);
    options->setContentsMargins(0, 0, 0, 0);
    m_options = m_family.MakeOptions(pageOptions);
    options->addWidget(m_options);
    setPage(OptionsPageId, pageOptions);

    // editingFinished comes on Enter or when the field loses focus, so the extension is not added
    // while a name is still being typed.
    connect(edPrimaryFile, &QLineEdit::editingFinished, this, &TfrmIBFCreateDatabase::PrimaryFileExit);
    connect(btnBrowse, &QToolButton::clicked, this, &TfrmIBFCreateDatabase::BrowsePrimaryFile);
    connect(edLength, &QLineEdit::textChanged, this, &TfrmIBFCreateDatabase::LengthChanged);
    // Every displayed size is pages times page size, so a new page size makes the primary file's
    // label and all grid rows out of date.
    connect(cbPageSize, &QComboBox::currentIndexChanged, this, [this] {
        LengthChanged();
        for (int r = 0; r < grdFiles->rowCount(); ++r) UpdateRowSize(r);
    });
    connect(chkUnlimited, &QCheckBox::toggled, this, &TfrmIBFCreateDatabase::UnlimitedChanged);
    connect(btnDeleteFile, &QPushButton::clicked, this, &TfrmIBFCreateDatabase::DeleteSelectedFile);
    connect(grdFiles, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // Writes by the code must not count as typing. Otherwise filling in the default length
        // would run the length rule in the middle of FileNameEntered.
        if (m_filling) return;
        if (column == colFileName && !CellText(row, colFileName).trimmed().isEmpty()) FileNameEntered(row);
        if (column == colLength) UpdateRowSize(row);
    });
    connect(grdFiles, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        // Acts on the remembered cell, not on the previous cell the signal offers, so that
        // DeleteSelectedFile can cancel the rule by resetting the two members.
        if (m_lastCellColumn == colFileName && m_lastCellRow >= 0) FileNameCellLeft(m_lastCellRow);
        m_lastCellRow = row;
        m_lastCellColumn = column;
    });

    // Preparing: the defaults, then the server's
    edLength->setText(QStringLiteral("512000"));
    if (m_server) {
        edServer->setText(m_server->Host);
        bool number = false;
        const int protocol = m_server->Attributes.Values(QStringLiteral("PROTOCOL")).trimmed().toInt(&number);
        // A missing, non-numeric or out-of-range value selects 2: "1" gives 1, while an empty text
        // or "7" gives 2. Without a server the index is 0.
        cbProtocol->setCurrentIndex(number && protocol >= 0 && protocol <= 3 ? protocol : 2);
        edUserName->setText(m_server->UserName);
        edPassword->setText(m_server->Password);
    } else {
        cbProtocol->setCurrentIndex(0);
    }
    // The combo holds only 1 and 3. A setting of "2" is not found, so the -1 is raised to index 0
    // and dialect 1 is selected.
    cbDialect->setCurrentIndex(std::max(cbDialect->findText(IBSettingText(m_family.DefaultDialectSetting, QStringLiteral("3"))), 0));
    // Nothing here attaches a registration to the options page, as the database does not exist
    // yet, so its defaults are written straight into its controls.
    m_options->cbFontCharset->setCurrentIndex(m_options->cbFontCharset->findText(QStringLiteral("DEFAULT_CHARSET")));
    m_options->chkUpperCase->setChecked(IBSettingInt(m_family.Family.DefaultOptionSetting, 1) != 0);
    EnsureEmptyLastRow();
    resize(640, 470);
}

void TfrmIBFCreateDatabase::ApplyOffer() {
    // Clearing, filling and selecting would each fire currentIndexChanged and recompute the sizes
    // from a half-filled list. Signals are blocked meanwhile, and the LengthChanged at the end
    // does the work once.
    cbPageSize->blockSignals(true);
    cbPageSize->clear();
    cbPageSize->addItems(m_offer.PageSizes);
    // If the offer has no 8192, findText gives -1 and the box stays blank; PageSize then still
    // answers 8192.
    cbPageSize->setCurrentIndex(cbPageSize->findText(QStringLiteral("8192")));
    cbPageSize->blockSignals(false);
    IBFillCharsetCombo(cbCharset, m_family.CharsetItems(m_offer));
    IBSelectCharset(cbCharset, QStringLiteral("NONE"));
    lblAdminOption->setVisible(m_offer.ShowAdminOption);
    chkAdminOption->setVisible(m_offer.ShowAdminOption);
    chkAdminOption->setEnabled(m_offer.ShowAdminOption);
    chkUnlimited->setVisible(m_offer.ShowUnlimited);
    // An option the server does not offer is unchecked as well as hidden, so an invisible tick
    // cannot take effect.
    chkUnlimited->setChecked(m_offer.ShowUnlimited && m_offer.UnlimitedChecked);
    // Called directly because setChecked emits toggled only when the state really changes; an
    // unchecked box set to unchecked would leave the dependent fields untouched.
    UnlimitedChanged();
    LengthChanged();
}

// Falls back to 8192 when the box is blank, as it is during Build, so callers get a number to work
// with at any time.
int TfrmIBFCreateDatabase::PageSize() const {
    bool ok = false;
    const int size = cbPageSize->currentText().toInt(&ok);
    return ok ? size : 8192;
}

// A cell that was not written yet has no item in the table, which reads the same as an empty one.
QString TfrmIBFCreateDatabase::CellText(int row, int column) const {
    const QTableWidgetItem* item = grdFiles->item(row, column);
    return item ? item->text() : QString();
}

// Creates the item on first use. The text is set after the item is in the table, so cellChanged
// fires with the final text; callers that do not want the cell rules to run set m_filling first.
void TfrmIBFCreateDatabase::SetCell(int row, int column, const QString& text) {
    QTableWidgetItem* item = grdFiles->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        // The size is computed, so its cell cannot be edited.
        if (column == colSize) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grdFiles->setItem(row, column, item);
    }
    item->setText(text);
}

// Keeps one blank row at the end of the grid for the next file, adding it only when the last row
// has a name or no row is left.
void TfrmIBFCreateDatabase::EnsureEmptyLastRow() {
    const int rows = grdFiles->rowCount();
    if (rows > 0 && CellText(rows - 1, colFileName).trimmed().isEmpty()) return;
    const QScopedValueRollback<bool> fillingScope(m_filling, true);
    grdFiles->insertRow(rows);
    // Creates the size cell right away; a cell without an item would be editable by default.
    SetCell(rows, colSize, QString());
}

void TfrmIBFCreateDatabase::PrimaryFileExit() {
    // The module's extension, for a server of its own connection type
    const bool add = !m_server || m_server->ServerType == m_family.Family.ConnectionType;
    const QString completed =
        IBCompletePrimaryFile(edPrimaryFile->text(), add, QString::fromLatin1(m_family.PrimaryExtension));
    // Set only on a real change, which spares a needless textChanged and keeps the cursor where it
    // is.
    if (completed != edPrimaryFile->text()) edPrimaryFile->setText(completed);
    // An alias that was typed, or filled in earlier, is kept even when the file name changes
    // later.
    if (edAlias->text().isEmpty()) edAlias->setText(IBFileNamePart(edPrimaryFile->text()));
}

void TfrmIBFCreateDatabase::BrowsePrimaryFile() {
    const QString chosen = Prompter().GetSaveFileName(tr("Select a folder..."), edPrimaryFile->text(),
                                                      TfrmIBFRegisterDB::DatabaseFileFilter(), QString(), this);
    if (chosen.isEmpty()) return;
    edPrimaryFile->setText(chosen);
    // Setting the text from code does not emit editingFinished, so the extension and alias rules
    // are run by hand.
    PrimaryFileExit();
}

void TfrmIBFCreateDatabase::LengthChanged() {
    if (edLength->text().trimmed().isEmpty()) {
        lblSize->clear();
        return;
    }
    lblSize->setText(IBDatabaseSizeText(edLength->text(), PageSize()));
    m_lengthSet = true;
}

// An unlimited primary file takes no length and no further files, so both inputs are disabled. The
// page of secondary files stays in the sequence but cannot be edited.
void TfrmIBFCreateDatabase::UnlimitedChanged() {
    const bool unlimited = m_offer.ShowUnlimited && chkUnlimited->isChecked();
    edLength->setEnabled(!unlimited);
    QPalette p = edLength->palette();
    // The colours come from a fresh default palette, not from the field's own: that one has been
    // altered by the time the box is unticked, and the normal background could not be restored
    // from it.
    p.setColor(QPalette::Base, unlimited ? QPalette().color(QPalette::Button) : QPalette().color(QPalette::Base));
    edLength->setPalette(p);
    pageFiles->setEnabled(!unlimited);
}

void TfrmIBFCreateDatabase::UpdateRowSize(int row) {
    // Guards against a row index that is no longer in the grid.
    if (row < 0 || row >= grdFiles->rowCount()) return;
    const QScopedValueRollback<bool> fillingScope(m_filling, true);
    SetCell(row, colSize, IBDatabaseSizeText(CellText(row, colLength), PageSize()));
}

// Gives a named row its start page and length, derived from the primary length for row 0 and from
// the row above for later ones. Renaming an existing row runs this too and replaces the values
// entered there.
void TfrmIBFCreateDatabase::FileNameEntered(int row) {
    TIBSecondaryFile previous;
    if (row > 0) {
        previous.StartPage = CellText(row - 1, colStartPage);
        previous.Length = CellText(row - 1, colLength);
    }
    const TIBSecondaryDefaults d = IBSecondaryFileDefaults(row, edLength->text(), row > 0 ? &previous : nullptr);
    {
        const QScopedValueRollback<bool> fillingScope(m_filling, true);
        SetCell(row, colStartPage, d.StartPage);
        SetCell(row, colLength, d.Length);
    }
    // The length was written under m_filling, so the cell rule did not run and the size has to be
    // refreshed here. The next blank row follows last, now that this row has a name.
    UpdateRowSize(row);
    EnsureEmptyLastRow();
}

// Leaving a blank file name cell proposes a name made from the primary file and the row number.
// Cells that already have a name are left alone.
void TfrmIBFCreateDatabase::FileNameCellLeft(int row) {
    if (row < 0 || row >= grdFiles->rowCount() || !CellText(row, colFileName).trimmed().isEmpty()) return;
    const QString name = IBSecondaryFileName(edPrimaryFile->text(), row, QString::fromLatin1(m_family.SecondaryExtension));
    // Without a proposal the row stays blank, and Spec skips it.
    if (name.isEmpty()) return;
    SetCell(row, colFileName, name);  // fires the rule of an entered name
}

void TfrmIBFCreateDatabase::DeleteSelectedFile() {
    if (grdFiles->rowCount() == 0) return;
    const int row = grdFiles->currentRow();
    if (row < 0) return;
    // Removing the row moves the current cell. Were the old position still remembered, the move
    // would count as leaving the deleted row's name cell and could fill in a name there.
    m_lastCellRow = m_lastCellColumn = -1;
    grdFiles->removeRow(row);
    // The deleted row may have been the blank last one or the only one.
    EnsureEmptyLastRow();
}

// Reads the widgets without changing anything. Options the server does not offer are reported as
// off, whatever their check boxes hold.
TIBCreateDatabaseSpec TfrmIBFCreateDatabase::Spec() const {
    TIBCreateDatabaseSpec s;
    s.Server = edServer->text();
    s.Protocol = std::max(cbProtocol->currentIndex(), 0);
    s.PrimaryFile = edPrimaryFile->text();
    s.UserName = edUserName->text();
    s.Password = edPassword->text();
    s.PageSize = PageSize();
    s.Length = edLength->text();
    s.Unlimited = m_offer.ShowUnlimited && chkUnlimited->isChecked();
    // The blank item: no clause, the server's default
    s.Charset = cbCharset->currentIndex() >= 0 ? cbCharset->currentText().trimmed() : QStringLiteral("NONE");
    for (int r = 0; r < grdFiles->rowCount(); ++r) {
        TIBSecondaryFile f{CellText(r, colFileName), CellText(r, colStartPage), CellText(r, colLength)};
        // Drops rows without a name, which includes the blank one at the end of the grid.
        if (!f.FileName.trimmed().isEmpty()) s.Files << f;
    }
    s.AdminOption = m_offer.ShowAdminOption && chkAdminOption->isChecked();
    s.NamesUTF8 = m_offer.FirebirdCharsets;
    return s;
}

void TfrmIBFCreateDatabase::CreateDatabase() {
    const TIBCreateDatabaseSpec spec = Spec();
    // 1.
    m_connection.reset(KLR_GetConnection(m_family.Family.ConnectionType));
    // Raised before anything is sent, when no connection of the module's type can be made.
    if (!m_connection) throw Exception(QString::fromLatin1(m_family.Family.NoConnectionText));
    TKLR_Connection* c = m_connection.get();
    // 4.
    c->SetSQLDialect(cbDialect->currentText().toInt());
    // 5. The statement lives in the parameters only as long as the creation runs
    struct TForget {
        TKLR_Connection* c;
        ~TForget() {
            c->GetParams().Clear();
            c->SetPassword(QString());
        }
    } forget{c};
    {
        // The scope ends the wait cursor before the registration and login steps below.
        const TScreenWaitScope wait;
        c->GetParams().Clear();
        c->GetParams().Add(IBBuildCreateDatabaseSQL(spec));
        c->CreateDatabase();
        c->GetParams().Clear();
        // The creation may leave the connection open; it is closed here, as the login below goes
        // through the new registration.
        if (c->GetConnected()) c->Disconnect();
    }
    // 6. and 7.
    TIBFCreatedDatabase created;
    created.DBFile = spec.PrimaryFile;
    created.UserName = spec.UserName;
    created.Password = spec.Password;
    // Read back from the connection, not the combo, so the registration records the dialect the
    // connection reports after the creation.
    created.Dialect = c->GetSQLDialect();
    created.Charset = spec.Charset;
    created.Alias = edAlias->text();
    // Fills m_created by reference; the login below and Registered rely on it.
    m_family.Register(m_server, created, m_options, m_created);
    // 8.
    if (chkConnect->isChecked() && m_server && m_created) m_server->DatabaseLogin(m_created, QString(), QString(), QString());
}

// Finish, Cancel and closing the window all end here; only an accepted result creates anything.
void TfrmIBFCreateDatabase::done(int result) {
    if (result == QDialog::Accepted) {
        try {
            CreateDatabase();
        } catch (const std::exception& e) {
            // The password field is passed along so that it can be masked, since an error text may
            // quote the statement.
            Prompter().MessageDlg(IBMaskCreateDatabaseText(MessageOf(e), edPassword->text()), mtError, mbOK, this);
            // Returning without QWizard::done keeps the wizard open with its entries, and Finish
            // can be pressed again; the next run replaces m_connection.
            return;
        }
    }
    m_connection.reset();
    QWizard::done(result);
}
