/*
 * Shows a backup project in editable widgets and writes each change straight back to it, so there
 * is no separate save step. AfterCreate fills in what comes from the settings and the server
 * registration, and ShowDetails then copies the project into the widgets. Changes to the list of
 * backup files go to the project first, and FillGrid redraws the grid from it, so grid row i
 * stands for project file i. While code fills the widgets, m_showing is true and the change
 * handlers do nothing. Without a backup project the editing methods return early.
 */
#include "fIBManagementBackupOptionsFrame.h"

#include <QtCore/QFileInfo>
#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "tvSettings.h"
#include "uBackupProject.h"
#include "uIBFAdminTarget.h"
#include "uIBServices.h"
#include "uSettings.h"

// Builds caption and pattern pairs separated by bars: "Backup Files" with "*.gbk" gives "Backup
// Files (*.gbk)|*.gbk|All Files (*.*)|*.*". Both values go into one arg call, so a percent sign
// inside the caption is not taken for a placeholder.
QString IBFileFilter(const QString& caption, const QString& patterns) {
    return QStringLiteral("%1 (%2)|%2|All Files (*.*)|*.*").arg(caption, patterns);
}

// The default is returned in three cases: settings are not assigned yet, the lookup raises an
// Exception, or the stored text is empty. A caller therefore gets an empty text only if its own
// default is empty.
QString IBSettingText(const QString& name, const QString& defaultValue) {
    if (!SettingsAssigned()) return defaultValue;
    try {
        const QString v = Settings().GetSettingByName(name).GetAsString();
        return v.isEmpty() ? defaultValue : v;
    } catch (const Exception&) {
        return defaultValue;
    }
}

TfrmIBManagementBackupOptionsFrame::TfrmIBManagementBackupOptionsFrame(QWidget* owner) : TfrmIBSBackupRestoreFrame(owner) {
    setObjectName(QStringLiteral("frmIBManagementBackupOptionsFrame"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    edServer = new QLineEdit(this);
    edServer->setReadOnly(true);
    edProtocol = new QLineEdit(this);
    edProtocol->setReadOnly(true);
    cbDatabase = new QComboBox(this);
    cbDatabase->setEditable(true);
    cbDatabase->setObjectName(QStringLiteral("cbDatabase"));
    btnBrowseDatabase = new QPushButton(QStringLiteral("..."), this);
    btnBrowseDatabase->setToolTip(QStringLiteral("Browse for (local) database"));
    edUserName = new QLineEdit(this);
    edPassword = new QLineEdit(this);
    edPassword->setEchoMode(QLineEdit::Password);
    top->addWidget(new QLabel(QStringLiteral("Server"), this), 0, 0);
    top->addWidget(edServer, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Protocol"), this), 0, 2);
    top->addWidget(edProtocol, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("Database"), this), 1, 0);
    auto* db = new QHBoxLayout;
    db->addWidget(cbDatabase, 1);
    db->addWidget(btnBrowseDatabase);
    top->addLayout(db, 1, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("User Name"), this), 2, 0);
    top->addWidget(edUserName, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("Password"), this), 2, 2);
    top->addWidget(edPassword, 2, 3);
    layout->addLayout(top);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* og = new QGridLayout(options);
    cbBackupFormat = new QComboBox(options);
    // The item order must follow the values of TBackupFormat, because the index is cast to that
    // type on a change and set from it in ShowDetails.
    cbBackupFormat->addItems({QStringLiteral("Transportable"), QStringLiteral("Non-transportable")});
    chkMetaDataOnly = new QCheckBox(QStringLiteral("Metadata Only"), options);
    chkGarbageCollection = new QCheckBox(QStringLiteral("Garbage Collection"), options);
    // Ticked before the toggled handler is connected further down, so this starting state is not
    // written to a project. ShowDetails replaces it with the project's own value.
    chkGarbageCollection->setChecked(true);
    chkConvertExternalTables = new QCheckBox(QStringLiteral("Convert External Tables"), options);
    chkIgnoreLimbo = new QCheckBox(QStringLiteral("Ignore Transactions in Limbo"), options);
    chkIgnoreChecksum = new QCheckBox(QStringLiteral("Ignore Checksum"), options);
    chkOldMetadata = new QCheckBox(QStringLiteral("Old Metadata Format"), options);
    cbOutput = new QComboBox(options);
    // As with the format box, the position of an item is its TVerboseOutput value; inserting or
    // moving an entry would change what is stored.
    cbOutput->addItems({QStringLiteral("No Output"), QStringLiteral("File"), QStringLiteral("Screen"),
                        QStringLiteral("Screen and File")});
    og->addWidget(new QLabel(QStringLiteral("Backup Format"), options), 0, 0);
    og->addWidget(cbBackupFormat, 0, 1);
    og->addWidget(new QLabel(QStringLiteral("Output to"), options), 0, 2);
    og->addWidget(cbOutput, 0, 3);
    og->addWidget(chkMetaDataOnly, 1, 0);
    og->addWidget(chkGarbageCollection, 1, 1);
    og->addWidget(chkConvertExternalTables, 1, 2);
    og->addWidget(chkIgnoreLimbo, 2, 0);
    og->addWidget(chkIgnoreChecksum, 2, 1);
    og->addWidget(chkOldMetadata, 2, 2);
    layout->addWidget(options);

    grdFiles = new QTableWidget(0, 2, this);
    grdFiles->setObjectName(QStringLiteral("grdFiles"));
    grdFiles->setHorizontalHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Filesize")});
    grdFiles->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdFiles->verticalHeader()->hide();
    layout->addWidget(grdFiles, 1);
    auto* buttons = new QHBoxLayout;
    btnAddFile = new QPushButton(QStringLiteral("Add File"), this);
    btnDeleteFile = new QPushButton(QStringLiteral("Delete File"), this);
    btnBrowseFile = new QPushButton(QStringLiteral("Browse..."), this);
    buttons->addWidget(btnAddFile);
    buttons->addWidget(btnDeleteFile);
    buttons->addWidget(btnBrowseFile);
    buttons->addStretch();
    layout->addLayout(buttons);
    lblNote = new QLabel(QStringLiteral("Enter filenames and size, use 'K' or 'M' to set filesize to Kilobyte or "
                                        "Megabyte. e.g.: 100M equals 100Megabyte"),
                         this);
    lblNote->setWordWrap(true);
    layout->addWidget(lblNote);

    // Write-through
    auto onCheck = [this](QCheckBox* box, void (TIBBackupProject::*set)(bool)) {
        connect(box, &QCheckBox::toggled, this, [this, set](bool on) {
            if (TIBBackupProject* p = Project(); p && !m_showing) (p->*set)(on);
        });
    };
    onCheck(chkMetaDataOnly, &TIBBackupProject::SetMetaDataOnly);
    onCheck(chkGarbageCollection, &TIBBackupProject::SetGarbageCollection);
    onCheck(chkConvertExternalTables, &TIBBackupProject::SetConvertToTables);
    onCheck(chkIgnoreLimbo, &TIBBackupProject::SetIgnoreTransactionsInLimbo);
    onCheck(chkIgnoreChecksum, &TIBBackupProject::SetIgnoreChecksum);
    onCheck(chkOldMetadata, &TIBBackupProject::SetOldMetadataDesc);
    connect(cbBackupFormat, &QComboBox::currentIndexChanged, this, [this](int i) {
        // A combo box reports index -1 when nothing is selected; the check keeps that from being
        // cast to a format.
        if (TIBBackupProject* p = Project(); p && !m_showing && i >= 0) p->SetBackupFormat(TBackupFormat(i));
    });
    connect(cbOutput, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (TIBBackupProject* p = Project(); p && !m_showing && i >= 0) p->SetVerboseOutput(TVerboseOutput(i));
    });
    connect(cbDatabase, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (TIBBackupProject* p = Project(); p && !m_showing) p->SetDatabase(text);
    });
    connect(edUserName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (TIBBackupProject* p = Project(); p && !m_showing) p->SetUsername(text);
    });
    connect(edPassword, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (TIBBackupProject* p = Project(); p && !m_showing) p->SetPassword(text);
    });
    connect(btnBrowseDatabase, &QPushButton::clicked, this, [this] { BrowseDatabase(); });
    connect(btnAddFile, &QPushButton::clicked, this, [this] { InsertFileRow(); });
    connect(btnDeleteFile, &QPushButton::clicked, this, [this] { DeleteFileRow(); });
    connect(btnBrowseFile, &QPushButton::clicked, this, [this] { BrowseFile(grdFiles->currentRow()); });
    // Setting items from code raises itemChanged too, so FillGrid would be taken for user edits
    // without the m_showing test. Column 0 holds the name and column 1 the size.
    connect(grdFiles, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_showing) return;
        if (item->column() == 0) EditFileName(item->row(), item->text());
        else EditFileSize(item->row(), item->text());
    });
}

// Null when the frame is in another mode than fmBackup or when its project is of another type.
// Callers must test the result each time.
TIBBackupProject* TfrmIBManagementBackupOptionsFrame::Project() const {
    return Mode() == fmBackup ? dynamic_cast<TIBBackupProject*>(BackupProject()) : nullptr;
}

// The dialog filters are set whether or not there is a registration, since the browse buttons need
// them in either case. The database list and server fields are filled only when the registration
// also offers TIBFServerFacts.
void TfrmIBManagementBackupOptionsFrame::AfterCreate() {
    m_databaseFilter = IBFileFilter(QStringLiteral("Database Files"),
                                    IBSettingText(QStringLiteral("FFDatabaseFiles"), QStringLiteral("*.gdb;*.fdb;*.ib;*.dat;*.fb")));
    m_backupFilter = IBFileFilter(QStringLiteral("Backup Files"),
                                  IBSettingText(QStringLiteral("FFBackupFiles"), QStringLiteral("*.gbk;*.bak;*.ibk;*.fbk")));
    TKLR_ServerRegistration* s = Registration();
    if (auto* facts = dynamic_cast<TIBFServerFacts*>(Registration()); s && facts) {
        {
            // Adding the first item to an empty combo box selects it and changes its text. Without
            // the flag, that text would be written over the project's database.
            const QScopedValueRollback<bool> showingScope(m_showing, true);
            cbDatabase->clear();
            for (const TIBFDatabaseTarget& d : facts->DatabaseTargets()) cbDatabase->addItem(d.DBFile);
        }
        edServer->setText(s->Alias);
        edProtocol->setText(IBProtocolName(facts->Protocol()));
    }
}

// Redraws the grid from the project, with no rows when there is none. Call it after each change to
// the number or order of files, or the row numbers used for editing no longer match the project.
void TfrmIBManagementBackupOptionsFrame::FillGrid() {
    const QScopedValueRollback<bool> showingScope(m_showing, true);
    TIBBackupProject* p = Project();
    grdFiles->setRowCount(p ? p->GetFileCount() : 0);
    for (int i = 0; p && i < p->GetFileCount(); ++i) {
        grdFiles->setItem(i, 0, new QTableWidgetItem(p->GetFile(i)->FileName()));
        grdFiles->setItem(i, 1, new QTableWidgetItem(p->GetFile(i)->SizeStr()));
    }
}

void TfrmIBManagementBackupOptionsFrame::ShowDetails() {
    TIBBackupProject* p = Project();
    if (!p) return;
    // FillGrid below sets the same flag in its own scope. The rollback restores the earlier value,
    // here true, so the widgets set after that call are still covered.
    const QScopedValueRollback<bool> showingScope(m_showing, true);
    // With a registration, the server fields already hold its alias and protocol from AfterCreate;
    // only without one do they come from the project.
    if (!Registration()) {
        edServer->setText(p->Hostname());
        edProtocol->setText(IBProtocolName(p->Protocol()));
    }
    cbDatabase->setEditText(p->Database());
    FillGrid();
    cbBackupFormat->setCurrentIndex(int(p->BackupFormat()));
    chkMetaDataOnly->setChecked(p->MetaDataOnly());
    chkGarbageCollection->setChecked(p->GarbageCollection());
    chkConvertExternalTables->setChecked(p->ConvertToTables());
    chkIgnoreLimbo->setChecked(p->IgnoreTransactionsInLimbo());
    chkIgnoreChecksum->setChecked(p->IgnoreChecksum());
    chkOldMetadata->setChecked(p->OldMetadataDesc());
    cbOutput->setCurrentIndex(int(p->VerboseOutput()));
    edUserName->setText(p->Username());
    edPassword->setText(p->Password());
}

// Switches the editable widgets on or off and empties the grid in both cases. The project keeps
// its files, so after enabling, ShowDetails or FillGrid has to run to show them again.
void TfrmIBManagementBackupOptionsFrame::SetEnabledAll(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{cbDatabase, btnBrowseDatabase, edUserName, edPassword, cbBackupFormat,
                                                      grdFiles, btnAddFile, btnDeleteFile, btnBrowseFile, cbOutput,
                                                      chkMetaDataOnly, chkGarbageCollection, chkConvertExternalTables,
                                                      chkIgnoreLimbo, chkIgnoreChecksum, chkOldMetadata})
        w->setEnabled(on);
    const QScopedValueRollback<bool> showingScope(m_showing, true);
    grdFiles->setRowCount(0);
}

void TfrmIBManagementBackupOptionsFrame::EnableGUI() { SetEnabledAll(true); }
void TfrmIBManagementBackupOptionsFrame::DisableGUI() { SetEnabledAll(false); }

void TfrmIBManagementBackupOptionsFrame::ClearGUI() {
    // Emptying the edits fires their change handlers; the flag keeps the project's database, user
    // name and password from being blanked along with the display.
    const QScopedValueRollback<bool> showingScope(m_showing, true);
    // The server's own fields describe the registration, not the project: they stay
    if (!Registration()) {
        edServer->clear();
        edProtocol->clear();
    }
    cbDatabase->setEditText(QString());
    edUserName->clear();
    edPassword->clear();
    grdFiles->setRowCount(0);
}

// Adds a file with an empty name and a size of 2000M, then makes its name cell current. BrowseFile
// works on the current row, so a click on the browse button names the new file.
void TfrmIBManagementBackupOptionsFrame::InsertFileRow() {
    TIBBackupProject* p = Project();
    if (!p) return;
    p->AddFile(QString(), QStringLiteral("2000M"));
    FillGrid();
    grdFiles->setCurrentCell(p->GetFileCount() - 1, 0);
}

void TfrmIBManagementBackupOptionsFrame::DeleteFileRow() {
    TIBBackupProject* p = Project();
    if (!p || p->GetFileCount() == 0) return;
    // The last file goes: rebuild the list without it
    std::vector<std::pair<QString, QString>> keep;
    // The bound i + 1 < count skips the last entry: of three files, 0 and 1 are kept. Names and
    // sizes are copied as text before ClearFiles empties the list they are read from.
    for (int i = 0; i + 1 < p->GetFileCount(); ++i) keep.emplace_back(p->GetFile(i)->FileName(), p->GetFile(i)->SizeStr());
    p->ClearFiles();
    for (const auto& [name, size] : keep) p->AddFile(name, size);
    FillGrid();
}

// A name of only blanks is treated as a request to delete that row. Other names are stored as
// typed, including leading or trailing blanks.
void TfrmIBManagementBackupOptionsFrame::EditFileName(int row, const QString& name) {
    TIBBackupProject* p = Project();
    if (!p || row < 0 || row >= p->GetFileCount()) return;
    if (name.trimmed().isEmpty()) {
        if (Prompter().MessageDlg(QStringLiteral("Delete this backup file?"), mtConfirmation, mbYesNoCancel, this) == mrYes) {
            std::vector<std::pair<QString, QString>> keep;
            // The remaining files keep their order and close the gap: deleting row 1 of three
            // leaves the old file 2 at row 1.
            for (int i = 0; i < p->GetFileCount(); ++i)
                if (i != row) keep.emplace_back(p->GetFile(i)->FileName(), p->GetFile(i)->SizeStr());
            p->ClearFiles();
            for (const auto& [n, s] : keep) p->AddFile(n, s);
        }
        // Runs for every answer. After No or Cancel it puts the project's unchanged name back in
        // place of the blank the user typed.
        FillGrid();
        return;
    }
    p->GetFile(row)->SetFileName(name);
}

void TfrmIBManagementBackupOptionsFrame::EditFileSize(int row, const QString& size) {
    TIBBackupProject* p = Project();
    if (!p || row < 0 || row >= p->GetFileCount()) return;
    try {
        p->GetFile(row)->SetSizeStr(size);
    } catch (const Exception& e) {
        Prompter().MessageDlg(e.Message(), mtError, mbOK, this);
    }
}

void TfrmIBManagementBackupOptionsFrame::BrowseFile(int row) {
    TIBBackupProject* p = Project();
    if (!p || row < 0 || row >= p->GetFileCount()) return;
    QString start = p->GetFile(row)->FileName();
    // A file without a name gets a suggestion from the database: "/data/emp.fdb" gives
    // "/data/emp.gbk". For a bare "emp.fdb" QFileInfo reports the path as ".", so the slash test
    // tells it from "./emp.fdb" and the suggestion stays "emp.gbk".
    if (start.isEmpty()) {
        const QFileInfo db(cbDatabase->currentText());
        start = db.path() == QLatin1String(".") && !cbDatabase->currentText().contains(u'/')
                    ? db.completeBaseName() + QStringLiteral(".gbk")
                    : db.path() + u'/' + db.completeBaseName() + QStringLiteral(".gbk");
    }
    const QString chosen =
        Prompter().GetSaveFileName(QStringLiteral("Enter a Backup Filename"), start, m_backupFilter, QStringLiteral("gbk"), this);
    // An empty result means the dialog was cancelled, and the file keeps its name.
    if (chosen.isEmpty()) return;
    p->GetFile(row)->SetFileName(chosen);
    FillGrid();
}

void TfrmIBManagementBackupOptionsFrame::BrowseDatabase() {
    const QString chosen =
        Prompter().GetOpenFileName(QStringLiteral("Select an InterBase database"), cbDatabase->currentText(), m_databaseFilter, this);
    if (!chosen.isEmpty()) cbDatabase->setEditText(chosen);
    // Setting a text equal to the present one raises no change signal, so the project is also
    // given the current text directly. After a cancel this is the text that was already there.
    if (TIBBackupProject* p = Project()) p->SetDatabase(cbDatabase->currentText());
}
