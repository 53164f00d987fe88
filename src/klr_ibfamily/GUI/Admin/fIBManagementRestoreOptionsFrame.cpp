/*
 * Builds the restore options page and keeps its controls and one restore project in step. A user's
 * change runs through a signal handler, which asks Project() for the attached project and calls
 * its setter; ShowDetails and FillGrids go the other way and load the controls from the project.
 * The m_showing flag parts the two directions: while it is set, the change handlers drop what they
 * receive, so loading the page does not write back. Operations that add or remove files change the
 * project first and then rebuild the grids from it.
 */
#include "fIBManagementRestoreOptionsFrame.h"

#include <QtCore/QFileInfo>
#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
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
#include "fIBManagementBackupOptionsFrame.h"
#include "uBackupProject.h"
#include "uIBServices.h"
#include "uRestoreProject.h"

namespace {

QTableWidget* RestoreOptionsGrid(QWidget* parent, const QStringList& headings) {
    auto* g = new QTableWidget(0, int(headings.size()), parent);
    g->setHorizontalHeaderLabels(headings);
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->verticalHeader()->hide();
    return g;
}

// Swaps the last extension only and keeps the folder: "/data/my.sales.fdb" with ".gd1" gives
// "/data/my.sales.gd1". A name without a slash gets no folder part, because QFileInfo::path()
// answers "." for it and "sales.fdb" would turn into "./sales.gd1".
QString WithExtension(const QString& file, const QString& ext) {
    const QFileInfo fi(file);
    const QString base = fi.completeBaseName();
    const QString dir = file.contains(u'/') ? fi.path() + u'/' : QString();
    return dir + base + ext;
}

}  // namespace

// Connects the controls only after they are built, so the initial values set here, such as the
// ticked shadow and validity boxes, reach no project.
TfrmIBManagementRestoreOptionsFrame::TfrmIBManagementRestoreOptionsFrame(QWidget* owner) : TfrmIBSBackupRestoreFrame(owner) {
    setObjectName(QStringLiteral("frmIBManagementRestoreOptionsFrame"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    edServer = new QLineEdit(this);
    edServer->setReadOnly(true);
    edProtocol = new QLineEdit(this);
    edProtocol->setReadOnly(true);
    cbBackupProject = new QComboBox(this);
    cbDatabase = new QComboBox(this);
    cbDatabase->setEditable(true);
    edUserName = new QLineEdit(this);
    edPassword = new QLineEdit(this);
    edPassword->setEchoMode(QLineEdit::Password);
    top->addWidget(new QLabel(QStringLiteral("Server"), this), 0, 0);
    top->addWidget(edServer, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Protocol"), this), 0, 2);
    top->addWidget(edProtocol, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("Backup project"), this), 1, 0);
    top->addWidget(cbBackupProject, 1, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Database"), this), 2, 0);
    top->addWidget(cbDatabase, 2, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("User Name"), this), 3, 0);
    top->addWidget(edUserName, 3, 1);
    top->addWidget(new QLabel(QStringLiteral("Password"), this), 3, 2);
    top->addWidget(edPassword, 3, 3);
    layout->addLayout(top);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* og = new QGridLayout(options);
    cbPageSize = new QComboBox(options);
    cbPageSize->addItems({QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096"), QStringLiteral("8192"),
                          QStringLiteral("16384")});
    // Shows while the combo has no current entry, which is how ShowDetails presents a project with
    // a blank page size.
    cbPageSize->setPlaceholderText(QStringLiteral("As in the backup"));
    chkOverwrite = new QCheckBox(QStringLiteral("Overwrite Existing Database"), options);
    chkCommitEachTable = new QCheckBox(QStringLiteral("Commit After each Table"), options);
    chkCreateShadows = new QCheckBox(QStringLiteral("Create Shadow Files"), options);
    chkCreateShadows->setChecked(true);
    chkValidity = new QCheckBox(QStringLiteral("Restore Validity Conditions"), options);
    chkValidity->setChecked(true);
    chkUseAllSpace = new QCheckBox(QStringLiteral("Use All Space"), options);
    chkDeactivateIndices = new QCheckBox(QStringLiteral("Deactivate Indices"), options);
    cbOutput = new QComboBox(options);
    // The position of an entry is its TVerboseOutput value: the handler below casts the index to
    // the enum and ShowDetails casts it back. Reordering one without the other would store the
    // wrong mode.
    cbOutput->addItems({QStringLiteral("No Output"), QStringLiteral("File"), QStringLiteral("Screen"),
                        QStringLiteral("Screen and File")});
    og->addWidget(new QLabel(QStringLiteral("Database page size"), options), 0, 0);
    og->addWidget(cbPageSize, 0, 1);
    og->addWidget(new QLabel(QStringLiteral("Output to"), options), 0, 2);
    og->addWidget(cbOutput, 0, 3);
    og->addWidget(chkOverwrite, 1, 0);
    og->addWidget(chkCommitEachTable, 1, 1);
    og->addWidget(chkCreateShadows, 1, 2);
    og->addWidget(chkValidity, 2, 0);
    og->addWidget(chkUseAllSpace, 2, 1);
    og->addWidget(chkDeactivateIndices, 2, 2);
    layout->addWidget(options);

    grdBackupFiles = RestoreOptionsGrid(this, {QStringLiteral("Filename")});
    grdBackupFiles->setObjectName(QStringLiteral("grdBackupFiles"));
    layout->addWidget(new QLabel(QStringLiteral("Backup files"), this));
    layout->addWidget(grdBackupFiles, 1);
    auto* b1 = new QHBoxLayout;
    btnAddBackupFile = new QPushButton(QStringLiteral("Add File"), this);
    btnDeleteBackupFile = new QPushButton(QStringLiteral("Delete File"), this);
    btnBrowseBackupFile = new QPushButton(QStringLiteral("Browse..."), this);
    b1->addWidget(btnAddBackupFile);
    b1->addWidget(btnDeleteBackupFile);
    b1->addWidget(btnBrowseBackupFile);
    b1->addStretch();
    layout->addLayout(b1);
    grdDBFiles = RestoreOptionsGrid(this, {QStringLiteral("Filename"), QStringLiteral("Length in pages")});
    grdDBFiles->setObjectName(QStringLiteral("grdDBFiles"));
    layout->addWidget(new QLabel(QStringLiteral("Secondary Database files"), this));
    layout->addWidget(grdDBFiles, 1);
    auto* b2 = new QHBoxLayout;
    btnAddDBFile = new QPushButton(QStringLiteral("Add File"), this);
    btnDeleteDBFile = new QPushButton(QStringLiteral("Delete File"), this);
    b2->addWidget(btnAddDBFile);
    b2->addWidget(btnDeleteDBFile);
    b2->addStretch();
    layout->addLayout(b2);

    // Connects one check box to one setter of the project. The project is looked up at each toggle
    // and not captured, so another one can be attached later without connecting again.
    auto onCheck = [this](QCheckBox* box, void (TRestoreProject::*set)(bool)) {
        connect(box, &QCheckBox::toggled, this, [this, set](bool on) {
            if (TRestoreProject* p = Project(); p && !m_showing) (p->*set)(on);
        });
    };
    onCheck(chkOverwrite, &TRestoreProject::SetOverWrite);
    onCheck(chkCommitEachTable, &TRestoreProject::SetCommitAfterEachTable);
    onCheck(chkCreateShadows, &TRestoreProject::SetCreateShadowFiles);
    onCheck(chkValidity, &TRestoreProject::SetValidityConditions);
    onCheck(chkUseAllSpace, &TRestoreProject::SetUseAllSpace);
    onCheck(chkDeactivateIndices, &TRestoreProject::SetDeactivateIndices);
    connect(cbPageSize, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (TRestoreProject* p = Project(); p && !m_showing) p->SetPageSize(text);
    });
    connect(cbOutput, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (TRestoreProject* p = Project(); p && !m_showing && i >= 0) p->SetVerboseOutput(TVerboseOutput(i));
    });
    connect(cbDatabase, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!m_showing) SetDatabaseText(text);
    });
    // textActivated comes only from a choice the user makes, not from filling the combo or setting
    // its index in code, so this handler needs no m_showing check.
    connect(cbBackupProject, &QComboBox::textActivated, this, [this](const QString& name) { ChooseBackupProject(name); });
    connect(edUserName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (TRestoreProject* p = Project(); p && !m_showing) p->SetUsername(text);
    });
    connect(edPassword, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (TRestoreProject* p = Project(); p && !m_showing) p->SetPassword(text);
    });
    connect(btnAddBackupFile, &QPushButton::clicked, this, [this] { InsertBackupFileRow(); });
    connect(btnDeleteBackupFile, &QPushButton::clicked, this, [this] { DeleteBackupFileRow(); });
    connect(btnBrowseBackupFile, &QPushButton::clicked, this, [this] { BrowseBackupFile(grdBackupFiles->currentRow()); });
    connect(btnAddDBFile, &QPushButton::clicked, this, [this] { InsertDBFileRow(); });
    connect(btnDeleteDBFile, &QPushButton::clicked, this, [this] { DeleteDBFileRow(); });
    // Row and text are read before the call, because EditBackupFileName refills the grid and
    // setItem() there deletes the item that sent the signal. Nothing may use the item afterwards.
    connect(grdBackupFiles, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_showing) EditBackupFileName(item->row(), item->text());
    });
    connect(grdDBFiles, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_showing) return;
        if (item->column() == 0) {
            EditDBFileName(item->row(), item->text());
            return;
        }
        // An exception must not escape from a signal handler into Qt's event loop, so a bad number
        // ends as a message here.
        try {
            EditDBFileLength(item->row(), item->text());
        } catch (const Exception& e) {
            Prompter().MessageDlg(e.Message(), mtError, mbOK, this);
        }
    });
}

// Null unless the frame is in restore mode and the attached project really is a TRestoreProject.
// The callers test for null, which makes the page inert while nothing fitting is attached.
TRestoreProject* TfrmIBManagementRestoreOptionsFrame::Project() const {
    return Mode() == fmRestore ? dynamic_cast<TRestoreProject*>(RestoreProject()) : nullptr;
}

// The file filters come first, since browsing needs them with or without a registration. The rest
// depends on the server and is skipped when the registration is absent or offers no
// TIBFServerFacts.
void TfrmIBManagementRestoreOptionsFrame::AfterCreate() {
    m_databaseFilter = IBFileFilter(QStringLiteral("Database Files"),
                                    IBSettingText(QStringLiteral("FFDatabaseFiles"), QStringLiteral("*.gdb;*.fdb;*.ib;*.dat;*.fb")));
    m_backupFilter = IBFileFilter(QStringLiteral("Backup Files"),
                                  IBSettingText(QStringLiteral("FFBackupFiles"), QStringLiteral("*.gbk;*.bak;*.ibk;*.fbk")));
    TKLR_ServerRegistration* s = Registration();
    auto* facts = dynamic_cast<TIBFServerFacts*>(Registration());
    if (!s || !facts) return;
    // Filling the empty combo makes its first entry current and sends currentTextChanged. Without
    // the flag that would reach SetDatabaseText and give an attached project the first listed
    // database and its login.
    const QScopedValueRollback<bool> showingScope(m_showing, true);
    cbDatabase->clear();
    // Kept beyond this method: the combo holds only file names, and SetDatabaseText finds the
    // matching login in this list.
    m_databases = facts->DatabaseTargets();
    for (const TIBFDatabaseTarget& d : std::as_const(m_databases)) cbDatabase->addItem(d.DBFile);
    edServer->setText(s->Alias);
    edProtocol->setText(IBProtocolName(facts->Protocol()));
    cbBackupProject->clear();
    TBackupProjectManager& manager = BackupProjectManager();
    for (int i = 0; i < manager.GetProjectCount(); ++i) {
        TBackupProject* p = manager.GetBackupProject(i);
        // Only projects of this server and the same connection type are offered; ids are compared
        // without regard to case.
        if (p->ServerID().compare(s->ID, Qt::CaseInsensitive) == 0 && p->ConnectionType() == s->ServerType)
            cbBackupProject->addItem(p->ProjectName());
    }
    // Without "16384" the entry "8192" becomes the last one. ShowDetails relies on the last entry
    // being the largest.
    if (!facts->OffersLargestPageSize()) {
        const int i = cbPageSize->findText(QStringLiteral("16384"));
        if (i >= 0) cbPageSize->removeItem(i);
    }
}

// The combo holds names only, so the project is searched again by name, server id and connection
// type; it may have gone since the combo was filled. An unknown name leaves the restore project
// untouched.
void TfrmIBManagementRestoreOptionsFrame::ChooseBackupProject(const QString& name) {
    TRestoreProject* p = Project();
    if (!p) return;
    TBackupProjectManager& manager = BackupProjectManager();
    const int i = manager.IndexOfProject(name, p->ServerID(), p->ConnectionType());
    if (i < 0) {
        Prompter().MessageDlg(QStringLiteral("Backup project doesn't exist."), mtError, mbOK, this);
        return;
    }
    p->AssignBackupProject(*manager.GetBackupProject(i));
    ShowDetails();
}

// Stores the text at each change, typed or chosen, and fills in the login once it equals a listed
// database file exactly. Partial names match nothing and leave the login fields alone. Of
// duplicate entries the first one counts.
void TfrmIBManagementRestoreOptionsFrame::SetDatabaseText(const QString& text) {
    TRestoreProject* p = Project();
    if (!p) return;
    p->SetDatabase(text);
    for (const TIBFDatabaseTarget& d : std::as_const(m_databases))
        if (d.DBFile == text) {
            // The fields write through in turn
            edUserName->setText(d.UserName);
            edPassword->setText(d.Password);
            break;
        }
}

// Rebuilds both grids from the project, or empties them without one. The row count is set before
// the cells because setItem() ignores a cell outside the table. It also sends itemChanged, which
// the flag keeps from being taken for a user's edit.
void TfrmIBManagementRestoreOptionsFrame::FillGrids() {
    const QScopedValueRollback<bool> showingScope(m_showing, true);
    TRestoreProject* p = Project();
    const QStringList files = p ? p->BackupFiles() : QStringList();
    grdBackupFiles->setRowCount(int(files.size()));
    for (int i = 0; i < files.size(); ++i) grdBackupFiles->setItem(i, 0, new QTableWidgetItem(files[i]));
    grdDBFiles->setRowCount(p ? p->GetDBFileCount() : 0);
    for (int i = 0; p && i < p->GetDBFileCount(); ++i) {
        grdDBFiles->setItem(i, 0, new QTableWidgetItem(p->GetDBFile(i)->FileName()));
        const int len = p->GetDBFile(i)->LengthInPages();
        // A length of 0 shows as an empty cell, 200 as "200".
        grdDBFiles->setItem(i, 1, new QTableWidgetItem(len ? QString::number(len) : QString()));
    }
}

void TfrmIBManagementRestoreOptionsFrame::ShowDetails() {
    TRestoreProject* p = Project();
    if (!p) return;
    {
        const QScopedValueRollback<bool> showingScope(m_showing, true);
        // With a registration, AfterCreate has already shown the server's alias and protocol; only
        // without one do the project's own host name and protocol fill these fields.
        if (!Registration()) {
            edServer->setText(p->Hostname());
            edProtocol->setText(IBProtocolName(p->Protocol()));
        }
        cbDatabase->setEditText(p->Database());
        edUserName->setText(p->Username());
        edPassword->setText(p->Password());
        // None chosen: none shows, and the restore keeps the backup's own
        const int page = cbPageSize->findText(p->PageSize());
        // findText() gives -1 for a size the list does not hold. "4096" selects index 2; "32768"
        // selects none when m_noneWhenUnlisted is set, and otherwise the last entry, index 4, or 3
        // where "16384" was removed. Only the display is concerned: m_showing holds, so the
        // project keeps "32768".
        if (p->PageSize().trimmed().isEmpty())
            cbPageSize->setCurrentIndex(-1);
        else
            cbPageSize->setCurrentIndex(page >= 0 || m_noneWhenUnlisted ? page : cbPageSize->count() - 1);
        chkOverwrite->setChecked(p->OverWrite());
        chkCommitEachTable->setChecked(p->CommitAfterEachTable());
        chkCreateShadows->setChecked(p->CreateShadowFiles());
        chkValidity->setChecked(p->ValidityConditions());
        chkUseAllSpace->setChecked(p->UseAllSpace());
        chkDeactivateIndices->setChecked(p->DeactivateIndices());
        cbOutput->setCurrentIndex(int(p->VerboseOutput()));
    }
    FillGrids();
}

// Both grids come out empty even when enabling, so ShowDetails has to run afterwards to show the
// files again. The project's own lists are not touched.
void TfrmIBManagementRestoreOptionsFrame::SetEnabledAll(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             cbBackupProject, cbDatabase, edUserName, edPassword, cbPageSize, chkOverwrite, chkCommitEachTable,
             chkCreateShadows, chkValidity, chkUseAllSpace, chkDeactivateIndices, cbOutput, grdBackupFiles, grdDBFiles,
             btnAddBackupFile, btnDeleteBackupFile, btnBrowseBackupFile, btnAddDBFile, btnDeleteDBFile})
        w->setEnabled(on);
    const QScopedValueRollback<bool> showingScope(m_showing, true);
    grdBackupFiles->setRowCount(0);
    grdDBFiles->setRowCount(0);
}

void TfrmIBManagementRestoreOptionsFrame::EnableGUI() { SetEnabledAll(true); }
void TfrmIBManagementRestoreOptionsFrame::DisableGUI() { SetEnabledAll(false); }

void TfrmIBManagementRestoreOptionsFrame::ClearGUI() {
    // Clearing the fields sends their change signals; unguarded, this would wipe the database,
    // user name and password of a project still attached.
    const QScopedValueRollback<bool> showingScope(m_showing, true);
    cbBackupProject->setCurrentIndex(-1);
    // The server's own fields describe the registration, not the project: they stay
    if (!Registration()) {
        edServer->clear();
        edProtocol->clear();
    }
    cbDatabase->setEditText(QString());
    edUserName->clear();
    edPassword->clear();
    grdBackupFiles->setRowCount(0);
    grdDBFiles->setRowCount(0);
}

// The empty name is a place for the user to type in or browse for a file. The row appears through
// the refill, which keeps grid rows and list indexes equal.
void TfrmIBManagementRestoreOptionsFrame::InsertBackupFileRow() {
    TRestoreProject* p = Project();
    if (!p) return;
    p->AddFile(QString());
    FillGrids();
}

// Removes the last file, whichever row is current. The names are copied before ClearFiles() and
// the remaining ones added again in their order.
void TfrmIBManagementRestoreOptionsFrame::DeleteBackupFileRow() {
    TRestoreProject* p = Project();
    if (!p || p->BackupFiles().isEmpty()) return;
    QStringList files = p->BackupFiles();
    files.removeLast();
    p->ClearFiles();
    for (const QString& f : files) p->AddFile(f);
    FillGrids();
}

// Serves typed cells and files picked in BrowseBackupFile, so it refills the grid even after a
// rename: a picked name is not in the cell yet. A blank name means deletion and needs a Yes: with
// a, b, c, blanking row 1 leaves a, c. After another answer the refill brings the old name back.
void TfrmIBManagementRestoreOptionsFrame::EditBackupFileName(int row, const QString& name) {
    TRestoreProject* p = Project();
    if (!p || row < 0 || row >= p->BackupFiles().size()) return;
    QStringList files = p->BackupFiles();
    if (name.trimmed().isEmpty()) {
        if (Prompter().MessageDlg(QStringLiteral("Delete this backup file?"), mtConfirmation, mbYesNoCancel, this) != mrYes) {
            FillGrids();
            return;
        }
        files.removeAt(row);
    } else {
        files[row] = name;
    }
    p->ClearFiles();
    for (const QString& f : files) p->AddFile(f);
    FillGrids();
}

// A row of -1, which the button passes while no cell is current, is refused. An empty choice is
// not passed on, as EditBackupFileName would take it for a wish to delete the row.
void TfrmIBManagementRestoreOptionsFrame::BrowseBackupFile(int row) {
    TRestoreProject* p = Project();
    if (!p || row < 0 || row >= p->BackupFiles().size()) return;
    const QString chosen =
        Prompter().GetOpenFileName(QStringLiteral("Select a Backup File"), p->BackupFiles()[row], m_backupFilter, this);
    if (!chosen.isEmpty()) EditBackupFileName(row, chosen);
}

// Proposes a name from the database file: for "/data/sales.fdb" the first is "/data/sales.gd1"
// and, with one file present, the next is "/data/sales.gd2". Later files also take the first one's
// length, or an empty text when that is 0.
void TfrmIBManagementRestoreOptionsFrame::InsertDBFileRow() {
    TRestoreProject* p = Project();
    if (!p) return;
    const QString db = cbDatabase->currentText();
    if (p->GetDBFileCount() == 0) {
        p->AddDBFile(WithExtension(db, QStringLiteral(".gd1")), QString(), QString());
    } else {
        const int first = p->GetDBFile(0)->LengthInPages();
        p->AddDBFile(WithExtension(db, QStringLiteral(".gd%1").arg(p->GetDBFileCount() + 1)), QString(),
                     first ? QString::number(first) : QString());
    }
    FillGrids();
}

void TfrmIBManagementRestoreOptionsFrame::DeleteDBFileRow() {
    TRestoreProject* p = Project();
    if (!p || p->GetDBFileCount() == 0) return;
    p->DeleteLastDBFile();
    FillGrids();
}

// A rename needs no refill, because the cell already shows the name. After a blank name the refill
// follows either answer, to drop the row or to put the old name back.
void TfrmIBManagementRestoreOptionsFrame::EditDBFileName(int row, const QString& name) {
    TRestoreProject* p = Project();
    if (!p || row < 0 || row >= p->GetDBFileCount()) return;
    if (name.trimmed().isEmpty()) {
        if (Prompter().MessageDlg(QStringLiteral("Delete this backup file?"), mtConfirmation, mbYesNoCancel, this) == mrYes)
            p->DeleteDBFile(row);
        FillGrids();
        return;
    }
    p->GetDBFile(row)->SetFileName(name);
}

// Converts before storing, so a bad text leaves the length unchanged. Blanks around the number are
// accepted: " 200 " stores 200. An empty text throws just as "abc" does.
void TfrmIBManagementRestoreOptionsFrame::EditDBFileLength(int row, const QString& length) {
    TRestoreProject* p = Project();
    if (!p || row < 0 || row >= p->GetDBFileCount()) return;
    bool ok = false;
    const int value = length.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(length));
    p->GetDBFile(row)->SetLengthInPages(value);
}
