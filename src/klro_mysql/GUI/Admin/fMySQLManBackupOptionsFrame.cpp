/*
 * Lets the user choose the database, the tables and the folder of a MySQL backup, and writes each
 * choice into the backup project. AfterCreate fills the database combo, which ShowDetails then
 * needs to find the project's database. Picking a database reads its tables into m_lists; the two
 * list widgets only mirror that object and are refilled after a change. While m_showing is set,
 * the widgets are being filled by code, and the handlers that check it do not write back to the
 * project.
 */
#include "fMySQLManBackupOptionsFrame.h"

#include <memory>

#include <QtCore/QScopedValueRollback>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uBackupProject.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uMySQLManagement.h"
#include "uMySQLServerRegistration.h"

namespace {

QListWidget* NewTableList(QWidget* owner, const QString& name) {
    auto* list = new QListWidget(owner);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sorted as the transfer lists keep their entries, so rows and entries stay at one index
    return list;
}

QPushButton* NewButton(QWidget* owner, const QString& name, const QString& text, const QString& hint) {
    auto* button = new QPushButton(text, owner);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setMaximumWidth(40);
    return button;
}

}  // namespace

// The widgets get the frame as parent and the inner layouts are adopted through addLayout, so Qt
// frees them with the frame. The two callbacks given to m_lists do nothing, as the entries made
// here carry a name and a null pointer. Signals are connected last, so building the widgets
// triggers no handler.
TfrmMySQLManBackupOptionsFrame::TfrmMySQLManBackupOptionsFrame(QWidget* owner)
    : TfrmIBSBackupRestoreFrame(owner), m_lists([](const TTransferLists::Entry&) {}, [](const TTransferLists::Entry&) {}, true) {
    setObjectName(QStringLiteral("frmMySQLManBackupOptionsFrame"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    edServer = new QLineEdit(this);
    edServer->setObjectName(QStringLiteral("edServer"));
    edServer->setReadOnly(true);
    cbDatabases = new QComboBox(this);
    cbDatabases->setObjectName(QStringLiteral("cbDatabases"));
    edBackupFolder = new QLineEdit(this);
    edBackupFolder->setObjectName(QStringLiteral("edBackupFolder"));
    btnBrowseFolder = new QPushButton(QStringLiteral("..."), this);
    btnBrowseFolder->setObjectName(QStringLiteral("btnBrowseFolder"));
    btnBrowseFolder->setToolTip(QStringLiteral("Backup Folder"));
    btnBrowseFolder->setMaximumWidth(30);
    top->addWidget(new QLabel(QStringLiteral("Server"), this), 0, 0);
    top->addWidget(edServer, 0, 1, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Database"), this), 1, 0);
    top->addWidget(cbDatabases, 1, 1, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Backup folder"), this), 2, 0);
    top->addWidget(edBackupFolder, 2, 1);
    top->addWidget(btnBrowseFolder, 2, 2);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);
    cbAllTables = new QCheckBox(QStringLiteral("Backup all tables"), this);
    cbAllTables->setObjectName(QStringLiteral("cbAllTables"));
    layout->addWidget(cbAllTables);
    lbLeft = NewTableList(this, QStringLiteral("lbLeft"));
    lbRight = NewTableList(this, QStringLiteral("lbRight"));
    btnAdd = NewButton(this, QStringLiteral("btnAdd"), QStringLiteral(">"), QStringLiteral("Add Tables"));
    btnRemove = NewButton(this, QStringLiteral("btnRemove"), QStringLiteral("<"), QStringLiteral("Remove Tables"));
    btnClear = NewButton(this, QStringLiteral("btnClear"), QStringLiteral("<<"), QStringLiteral("Remove All Tables"));
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral(" Available tables"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral(" Tables to backup"), this), 0, 2);
    lists->addWidget(lbLeft, 1, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnRemove);
    buttons->addWidget(btnClear);
    buttons->addStretch();
    lists->addLayout(buttons, 1, 1);
    lists->addWidget(lbRight, 1, 2);
    layout->addLayout(lists, 1);

    // The signal toggled also fires when code changes the box, so cbAllTablesClick tests m_showing
    // itself and still updates the controls.
    connect(cbAllTables, &QCheckBox::toggled, this, [this] { cbAllTablesClick(); });
    // Clearing, filling or setting the combo from code fires this signal too; without the test
    // each of those could open a connection to read tables.
    connect(cbDatabases, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing) cbDatabasesChange();
    });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(lbLeft, &QListWidget::itemDoubleClicked, this, [this] { btnAddClick(); });
    connect(lbRight, &QListWidget::itemDoubleClicked, this, [this] { btnRemoveClick(); });
    // Text set by BrowseFolder fires textChanged as well, so a picked folder reaches the project
    // the same way as a typed one.
    connect(edBackupFolder, &QLineEdit::textChanged, this, [this] { edBackupFolderChange(); });
    connect(edBackupFolder, &QLineEdit::editingFinished, this, [this] { edBackupFolderChange(); });
    connect(btnBrowseFolder, &QPushButton::clicked, this, [this] { BrowseFolder(); });
}

// Null when there is no project or it is not a MySQL one, so callers test the result.
TMySQLBackupProject* TfrmMySQLManBackupOptionsFrame::Project() const { return dynamic_cast<TMySQLBackupProject*>(BackupProject()); }

void TfrmMySQLManBackupOptionsFrame::AfterCreate() {
    TfrmIBSBackupRestoreFrame::AfterCreate();
    auto* server = dynamic_cast<TMySQLServerRegistration*>(Registration());
    if (!server) return;
    // Adding the first item to an empty combo selects it and fires the change signal. The guard
    // keeps that from reading tables, and the index of -1 set below leaves nothing selected.
    const QScopedValueRollback<bool> showing(m_showing, true);
    cbDatabases->clear();
    // Each item stores a bare pointer that the combo does not own, so the database objects have to
    // outlive the items. The pointer is stored as TAvailableDatabase* turned to void*, and
    // cbDatabasesChange has to cast it back to exactly that type.
    for (TKLR_AvailableDatabaseConnection* d : server->GetAvailableDatabases())
        if (auto* my = dynamic_cast<TAvailableDatabase*>(d))
            cbDatabases->addItem(my->DatabaseName, QVariant::fromValue(static_cast<void*>(my)));
    cbDatabases->setCurrentIndex(-1);
    edServer->setText(server->Alias);
}

void TfrmMySQLManBackupOptionsFrame::ShowDetails() {
    TMySQLBackupProject* project = Project();
    if (!project) return;
    {
        const QScopedValueRollback<bool> showing(m_showing, true);
        cbAllTables->setChecked(project->AllTables());
        // The index stays -1 if no item matches the project's database regardless of case;
        // cbDatabasesChange then returns without reading tables.
        int index = -1;
        for (int i = 0; i < cbDatabases->count(); ++i)
            if (cbDatabases->itemText(i).compare(project->Database(), Qt::CaseInsensitive) == 0) index = i;
        cbDatabases->setCurrentIndex(index);
    }
    // The project's own list, taken before the database's tables replace the lists
    const QStringList chosen = project->Tables();
    cbDatabasesChange();
    if (!cbAllTables->isChecked()) {
        // The indices are gathered before anything moves, since a move would shift the rows behind
        // it. Available a, b, c with chosen C and a gives 0 and 2; a chosen table that the
        // database does not have matches no row and is left out.
        std::vector<int> indices;
        for (int i = 0; i < int(m_lists.Available().size()); ++i)
            for (const QString& t : chosen)
                if (m_lists.Available()[i].Text.compare(t, Qt::CaseInsensitive) == 0) indices.push_back(i);
        // This goes to m_lists directly and not through ChoiceChanged, so restoring the choice
        // calls neither SetTables nor Changed on the project.
        m_lists.Add(indices);
        ShowLists();
    }
    const QScopedValueRollback<bool> showing(m_showing, true);
    edBackupFolder->setText(project->BackupFolder());
    // Called by hand because toggled does not fire when the box already had the right state. It
    // runs under the guard, so it only enables or disables controls.
    cbAllTablesClick();
}

void TfrmMySQLManBackupOptionsFrame::cbDatabasesChange() {
    const int index = cbDatabases->currentIndex();
    if (index < 0) return;
    auto* database = static_cast<TAvailableDatabase*>(cbDatabases->itemData(index).value<void*>());
    // The tables are read first: if that throws, the project keeps the database it had.
    GetTables(database);
    if (TMySQLBackupProject* project = Project()) project->SetDatabase(database->DatabaseName);
}

void TfrmMySQLManBackupOptionsFrame::GetTables(TAvailableDatabase* database) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The lists are emptied before connecting, so a failed read shows no tables instead of those
    // of the database chosen before.
    m_lists.SetAvailable({});
    m_lists.SetChosen({});
    ShowLists();
    // The cursor is declared after the connection so that it is destroyed first, and both paths
    // below also reset it before disconnecting.
    std::unique_ptr<TKLR_Connection> connection;
    std::unique_ptr<TKLR_Cursor> cursor;
    try {
        connection.reset(database->GetConnection());
        connection->Connect();
        cursor.reset(KLR_GetCursor(connection.get()));
        // The comma operator calls GetServerVersion first and drops its result, then takes the
        // answer of NewerThan51. Without a server object the server counts as not newer.
        const bool newerThan51 = database->MySQLServer() ? (database->MySQLServer()->GetServerVersion(), database->MySQLServer()->NewerThan51())
                                                         : false;
        std::vector<TTransferLists::Entry> entries;
        for (const QString& name : MyBackupTableNames(cursor.get(), newerThan51)) entries.push_back({name, nullptr});
        m_lists.SetAvailable(std::move(entries));
        cursor.reset();
        connection->Disconnect();
    } catch (...) {
        cursor.reset();
        // A std::exception from Disconnect is swallowed here, so the caller gets the error that
        // broke the read. The wait cursor is restored on this path too, as Qt stacks override
        // cursors and each one set needs its own restore.
        try {
            if (connection && connection->GetConnected()) connection->Disconnect();
        } catch (const std::exception&) {
        }
        QGuiApplication::restoreOverrideCursor();
        ShowLists();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    ShowLists();
}

// Refilling drops the selection, so the handlers read the selected rows before they change the
// lists.
void TfrmMySQLManBackupOptionsFrame::ShowLists() {
    auto fill = [](QListWidget* list, const std::vector<TTransferLists::Entry>& entries) {
        list->clear();
        for (const auto& e : entries) list->addItem(e.Text);
    };
    fill(lbLeft, m_lists.Available());
    fill(lbRight, m_lists.Chosen());
}

std::vector<int> TfrmMySQLManBackupOptionsFrame::Selected(QListWidget* list) const {
    // The list widget and the transfer lists are sorted alike, so rows are indices
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) rows.push_back(i);
    return rows;
}

// The add, remove and clear handlers end here. The project gets the complete list of chosen names,
// not just the difference, and is then marked as changed.
void TfrmMySQLManBackupOptionsFrame::ChoiceChanged() {
    ShowLists();
    TMySQLBackupProject* project = Project();
    if (!project) return;
    QStringList names;
    for (const auto& e : m_lists.Chosen()) names << e.Text;
    project->SetTables(names);
    project->Changed();
}

void TfrmMySQLManBackupOptionsFrame::btnAddClick() {
    m_lists.Add(Selected(lbLeft));
    ChoiceChanged();
}

void TfrmMySQLManBackupOptionsFrame::btnRemoveClick() {
    m_lists.Remove(Selected(lbRight));
    ChoiceChanged();
}

void TfrmMySQLManBackupOptionsFrame::btnClearClick() {
    m_lists.RemoveAll();
    ChoiceChanged();
}

void TfrmMySQLManBackupOptionsFrame::cbAllTablesClick() {
    // Picking tables makes sense only if the box is unchecked and itself usable; with the box
    // disabled by SetGUIEnabled the lists and buttons go off as well.
    const bool pick = !cbAllTables->isChecked() && cbAllTables->isEnabled();
    for (QWidget* w : {static_cast<QWidget*>(lbLeft), static_cast<QWidget*>(lbRight), static_cast<QWidget*>(btnAdd),
                       static_cast<QWidget*>(btnRemove), static_cast<QWidget*>(btnClear)})
        w->setEnabled(pick);
    // The test comes after the controls are updated, as they have to follow the box even while the
    // project is being shown.
    if (m_showing) return;
    if (TMySQLBackupProject* project = Project()) project->SetAllTables(cbAllTables->isChecked());
}

void TfrmMySQLManBackupOptionsFrame::edBackupFolderChange() {
    if (m_showing) return;
    if (TMySQLBackupProject* project = Project()) project->SetBackupFolder(edBackupFolder->text());
}

void TfrmMySQLManBackupOptionsFrame::BrowseFolder() {
    const QString folder = Prompter().GetExistingDirectory(QStringLiteral("Backup Folder"), edBackupFolder->text(), this);
    // A cancelled dialog gives an empty folder, which leaves the present one in place.
    if (!folder.isEmpty()) edBackupFolder->setText(folder);
}

void TfrmMySQLManBackupOptionsFrame::SetGUIEnabled(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(cbDatabases), static_cast<QWidget*>(edBackupFolder), static_cast<QWidget*>(btnBrowseFolder),
                       static_cast<QWidget*>(cbAllTables), static_cast<QWidget*>(btnAdd), static_cast<QWidget*>(btnRemove),
                       static_cast<QWidget*>(btnClear)})
        w->setEnabled(enabled);
    if (!enabled) ClearGUI();
    // The loop above sets the three table buttons without regard to the box and leaves out the two
    // lists; this call brings all five into line with it.
    cbAllTablesClick();
}

void TfrmMySQLManBackupOptionsFrame::EnableGUI() {
    SetGUIEnabled(true);
    // A new project gets the tables of the database now selected, and with none selected nothing
    // is read.
    if (TMySQLBackupProject* project = Project(); project && project->IsNew()) cbDatabasesChange();
}

void TfrmMySQLManBackupOptionsFrame::DisableGUI() { SetGUIEnabled(false); }

void TfrmMySQLManBackupOptionsFrame::ClearGUI() {
    // Under the guard the emptied folder field is not written to the project as an edit.
    const QScopedValueRollback<bool> showing(m_showing, true);
    edBackupFolder->clear();
    cbAllTables->setChecked(false);
    m_lists.SetAvailable({});
    m_lists.SetChosen({});
    ShowLists();
}
