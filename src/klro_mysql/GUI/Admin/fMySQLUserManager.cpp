/*
 * Shows the accounts of one MySQL server as a grid and lets the user add, edit, drop or script
 * them. The column table ties a grid position to an account's name, host, privilege, grant option
 * or quota; the model asks the window for the account at a row and builds the cell from that table
 * whenever the view paints. The accounts stay in the registration's list, and the window registers
 * as its listener, so the model holds just a row count that list events move. Edit and Drop act on
 * the current row, Extract DDL on the selected rows. ListAccounts must succeed once before events
 * arrive, and the activation handler repeats it until it does.
 */
#include "fMySQLUserManager.h"

#include <memory>

#include <QtCore/QAbstractTableModel>
#include <QtCore/QTimer>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fMySQLNewUser.h"
#include "uDSAMessage.h"
#include "uExtractMetadata.h"
#include "uGeneralGUI.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uMySQLServerMaintenance.h"
#include "uMySQLServerRegistration.h"

namespace {

// Selects which part of an account Cell reads. The Privilege of a column is looked at for
// ckPrivilege alone; the other kinds carry mupUsage as a filler.
enum TColumnKind { ckName, ckHost, ckPrivilege, ckGrantOption, ckQueries, ckUpdates, ckConnections };
struct TUserColumn {
    const char* Heading;
    TColumnKind Kind;
    TMyServerUserPrivilege Privilege;
};
// The position in this table is the grid's column number, and HiddenBefore50 names some of these
// positions as plain numbers. A column inserted in the middle therefore means new numbers there as
// well as a new MyUserGrid::ColumnCount. With fewer rows than ColumnCount the rest would be
// zero-filled columns without a heading; with more the table does not compile.
constexpr TUserColumn kColumns[MyUserGrid::ColumnCount] = {
    {"User", ckName, mupUsage},
    {"Host", ckHost, mupUsage},
    {"Select", ckPrivilege, mupSelect},
    {"Insert", ckPrivilege, mupInsert},
    {"Update", ckPrivilege, mupUpdate},
    {"Delete", ckPrivilege, mupDelete},
    {"Lock", ckPrivilege, mupLockTables},
    {"Alter", ckPrivilege, mupAlter},
    {"Create", ckPrivilege, mupCreate},
    {"Create Temp", ckPrivilege, mupCreateTemporaryTables},
    {"Drop", ckPrivilege, mupDrop},
    {"Index", ckPrivilege, mupIndex},
    {"Create View", ckPrivilege, mupCreateView},
    {"Show View", ckPrivilege, mupShowView},
    {"Create Routine", ckPrivilege, mupCreateRoutine},
    {"Alter Routine", ckPrivilege, mupAlterRoutine},
    {"Execute", ckPrivilege, mupExecute},
    {"File", ckPrivilege, mupFile},
    {"Reference", ckPrivilege, mupReferences},
    {"Rep. Client", ckPrivilege, mupReplicationClient},
    {"Rep. Slave", ckPrivilege, mupReplicationSlave},
    {"Reload", ckPrivilege, mupReload},
    {"Process", ckPrivilege, mupProcess},
    {"Databases", ckPrivilege, mupShowDatabases},
    {"Shutdown", ckPrivilege, mupShutdown},
    {"Create User", ckPrivilege, mupCreateUser},
    {"Super", ckPrivilege, mupSuper},
    {"Grant Option", ckGrantOption, mupUsage},
    {"# Queries", ckQueries, mupUsage},
    {"# Updates", ckUpdates, mupUsage},
    {"# Connections", ckConnections, mupUsage},
};

// Takes the text of the module's own Exception as the QString it already is; other exceptions
// offer just the bytes of what(), read here in the local 8-bit encoding.
QString UserManagerMessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

QString MyUserGrid::Heading(int column) {
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(kColumns[column].Heading) : QString();
}

// Counted from 0 in kColumns: 12 to 16 are Create View, Show View, Create Routine, Alter Routine
// and Execute, and 25 is Create User.
bool MyUserGrid::HiddenBefore50(int column) {
    return (column >= 12 && column <= 16) || column == 25;
}

// A column answers to one role: texts to Qt::DisplayRole, flags to Qt::CheckStateRole. For column
// 2 (Select) the check state role gives Checked or Unchecked, while the display role gives an
// invalid value, so the cell has a box and no text. A null user, as UserAt returns for a row
// outside the list, gives an empty cell.
QVariant MyUserGrid::Cell(TMySQLServerUser* user, int column, int role) {
    if (!user || column < 0 || column >= ColumnCount) return {};
    const TUserColumn& c = kColumns[column];
    const auto check = [role](bool on) { return role == Qt::CheckStateRole ? QVariant(int(on ? Qt::Checked : Qt::Unchecked)) : QVariant(); };
    const auto text = [role](const QString& t) { return role == Qt::DisplayRole ? QVariant(t) : QVariant(); };
    switch (c.Kind) {
    case ckName: return text(user->GetName());
    case ckHost: return text(user->GetHost());
    case ckPrivilege: return check(user->Privileges().Contains(c.Privilege));
    case ckGrantOption: return check(user->GetWithGrantOption());
    case ckQueries: return text(QString::number(user->GetMaxQueriesPerHour()));
    case ckUpdates: return text(QString::number(user->GetMaxUpdatesPerHour()));
    case ckConnections: return text(QString::number(user->GetMaxConnectionsPerHour()));
    }
    return {};
}

// The grid's cells, asked from the listed accounts when painted; the row count follows the
// list's events
class TMyUserGridModel : public QAbstractTableModel {
public:
    explicit TMyUserGridModel(QObject* parent) : QAbstractTableModel(parent) {}
    // The table is flat: a valid parent is a cell, and cells have no children.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : MyUserGrid::ColumnCount; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) return MyUserGrid::Heading(section);
        return QAbstractTableModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        return MyUserGrid::Cell(m_owner ? m_owner->UserAt(index.row()) : nullptr, index.column(), role);
    }
    // A full reset, even for one row more or less. It makes the view drop its selection and
    // current cell, so whoever calls this with rows on show must bring the buttons up to date
    // afterwards.
    void SetRows(int rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    // Marks all cells as changed but keeps rows, selection and current cell, unlike SetRows. With
    // no rows there is no last index to name, hence the test.
    void Repaint() {
        if (m_rows > 0) emit dataChanged(index(0, 0), index(m_rows - 1, MyUserGrid::ColumnCount - 1));
    }
    int Rows() const { return m_rows; }
    TfrmMySQLUserManager* m_owner = nullptr;

private:
    // Kept apart from the list's own count, because a model must announce a change of its rows to
    // the view. It stays 0 until ListAccounts has read the accounts.
    int m_rows = 0;
};

TfrmMySQLUserManager::TfrmMySQLUserManager(QWidget* owner, TMySQLServerRegistration* registration)
    : TfrmIBSForm(owner), m_registration(registration), m_server(registration) {
    setObjectName(QStringLiteral("frmMySQLUserManager"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("User Manager [") + (registration ? registration->Alias : QString()) + QLatin1Char(']'));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbUsers = new QToolBar(this);
    // Without a caption the hint serves as both the button's text and its tooltip.
    const auto tool = [this](const char* name, const char* hint, const char* caption = nullptr) {
        auto* a = tbUsers->addAction(QLatin1String(caption ? caption : hint));
        a->setObjectName(QLatin1String(name));
        a->setToolTip(QLatin1String(hint));
        return a;
    };
    btnNew = tool("btnNew", "New User");
    btnEdit = tool("btnEdit", "Edit");
    btnDelete = tool("btnDelete", "Drop User");
    btnExtractDDL = tool("btnExtractDDL", "Extract DDL", "Extract DDL");
    layout->addWidget(tbUsers);
    grdUsers = new QTableView(this);
    grdUsers->setObjectName(QStringLiteral("grdUsers"));
    m_model = new TMyUserGridModel(this);
    m_model->m_owner = this;
    // This call also creates the selection model that is connected further down, so it has to come
    // before that connect.
    grdUsers->setModel(m_model);
    grdUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUsers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUsers->setContextMenuPolicy(Qt::CustomContextMenu);
    grdUsers->verticalHeader()->setDefaultSectionSize(grdUsers->fontMetrics().height() + 6);
    layout->addWidget(grdUsers, 1);
    pmUsers = new QMenu(this);
    miNewUser = pmUsers->addAction(QStringLiteral("New User"));
    miNewUser->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    miDropUser = pmUsers->addAction(QStringLiteral("Drop User"));
    miDropUser->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    miProperties = pmUsers->addAction(QStringLiteral("Properties..."));
    // The shortcuts need the actions on the window itself, since the popup menu is normally closed
    // when the keys are pressed. The context limits them to the focus being in this window or its
    // children, so two open user managers do not compete for Ctrl+N.
    for (QAction* a : {miNewUser, miDropUser}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    // Nothing is selected yet; SelectChanged sets these three from here on.
    btnEdit->setEnabled(false);
    btnDelete->setEnabled(false);
    btnExtractDDL->setEnabled(false);

    connect(btnNew, &QAction::triggered, this, [this] { NewClick(); });
    connect(miNewUser, &QAction::triggered, this, [this] { NewClick(); });
    connect(btnEdit, &QAction::triggered, this, [this] { EditClick(); });
    connect(miProperties, &QAction::triggered, this, [this] { EditClick(); });
    connect(btnDelete, &QAction::triggered, this, [this] { DeleteClick(); });
    connect(miDropUser, &QAction::triggered, this, [this] { DeleteClick(); });
    connect(btnExtractDDL, &QAction::triggered, this, [this] { ExtractDDLClick(); });
    connect(grdUsers, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) EditClick();
    });
    connect(grdUsers->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectChanged(); });
    connect(grdUsers, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Runs before the menu opens, so that its default entry and the state of Properties fit
        // the current row.
        PopupShown();
        pmUsers->popup(grdUsers->viewport()->mapToGlobal(at));
    });

    // A server that does not answer: the window opens all the same and says why its grid is
    // empty once it shows
    const QString error = ListAccounts();
    // The zero timer fires once control is back in the event loop, after the constructor has
    // returned. With the window as its context, the call is dropped if the window is destroyed
    // first.
    if (!error.isEmpty())
        QTimer::singleShot(0, this, [this, error] {
            Prompter().MessageDlg(QStringLiteral("The accounts of the server \"%1\" could not be read:\n%2")
                                      .arg(m_registration ? m_registration->Alias : QString(), error),
                                  mtError, mbOK, this);
        });
    // A failure that left the list unread: read it again when the window comes back
    KLR_OnActivation(this, [this] {
        // Not listening means that the first read never succeeded, so the whole of ListAccounts is
        // repeated; its error text is ignored here, as the user saw it at opening. Once listening,
        // the list is read again just when the registration reports it stale, and a failure of
        // that read stays silent too.
        if (!m_listening) {
            ListAccounts();
            return;
        }
        if (!m_registration || !m_registration->ServerUsersStale()) return;
        try {
            m_registration->ReloadServerUsers();
        } catch (const std::exception&) {
        }
    });
    resize(900, 420);
}

// Turns exceptions into the returned text, so it can run in the constructor without ending it. A
// window without a registration has no server either, and gets an empty grid and no error.
QString TfrmMySQLUserManager::ListAccounts() {
    try {
        TKLR_InterfaceList* users = m_server ? m_server->GetServerUsers() : nullptr;
        if (users && !m_listening) {
            // Registering comes before the flag: if it throws, m_listening stays false, the next
            // activation tries again and the destructor has nothing to undo. The flag also
            // prevents a second registration. From here on the count set below is moved by
            // ListEvent.
            users->RegisterListener(this);
            m_listening = true;
            m_model->SetRows(users->Count());
        }
        if (m_registration && m_registration->GetServerVersion() < klrmy::v50x)
            for (int c = 0; c < MyUserGrid::ColumnCount; ++c)
                if (MyUserGrid::HiddenBefore50(c)) grdUsers->setColumnHidden(c, true);
    } catch (const std::exception& e) {
        return UserManagerMessageOf(e);
    }
    return QString();
}

// Takes the window off the list, which outlives it and would otherwise go on sending events to a
// destroyed object. m_server is the registration given to the constructor, so testing it covers
// m_registration as well.
TfrmMySQLUserManager::~TfrmMySQLUserManager() {
    if (m_listening && m_server)
        if (TKLR_InterfaceList* users = m_registration->ServerUsersList()) users->UnRegisterListener(this);
}

IKLR_Server* TfrmMySQLUserManager::GetServer() const { return m_server; }

// Counts along with the list: with 4 rows an added account gives 5, a removed one 3. Other kinds
// of event leave both grid and buttons alone.
void TfrmMySQLUserManager::ListEvent(IKLR_ListEvent* event) {
    switch (event->GetEventType()) {
    case leItemAdded: m_model->SetRows(m_model->Rows() + 1); break;
    case leItemRemoved: m_model->SetRows(std::max(0, m_model->Rows() - 1)); break;
    case leItemModified: m_model->Repaint(); break;
    default: return;
    }
    // The model reset clears the selection without a selectionChanged signal, so the buttons must
    // be set by hand; otherwise Edit and Drop would stay enabled with nothing selected.
    SelectChanged();
}

// A grid row is the index in the registration's list. The range check also covers the moments when
// the model's row count and the list differ, and the -1 of CurrentRow.
TMySQLServerUser* TfrmMySQLUserManager::UserAt(int row) const {
    TKLR_InterfaceList* users = m_registration ? m_registration->ServerUsersList() : nullptr;
    if (!users || row < 0 || row >= users->Count()) return nullptr;
    return dynamic_cast<TMySQLServerUser*>(users->Get(row)->GetImplementor());
}

// selectedRows gives one index per fully selected row, not one per cell.
QList<int> TfrmMySQLUserManager::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : grdUsers->selectionModel()->selectedRows()) rows << i.row();
    return rows;
}

// The row of the current cell, which is a different notion from the selection; -1 when there is
// none or no account stands behind it.
int TfrmMySQLUserManager::CurrentRow() const {
    const QModelIndex i = grdUsers->currentIndex();
    return i.isValid() && UserAt(i.row()) ? i.row() : -1;
}

// Editing and dropping take exactly one account, scripting takes one or more: with three rows
// selected just Extract DDL is enabled.
void TfrmMySQLUserManager::SelectChanged() {
    const int count = int(SelectedRows().size());
    btnEdit->setEnabled(count == 1);
    btnDelete->setEnabled(count == 1);
    btnExtractDDL->setEnabled(count >= 1);
}

// On an account Properties is the default entry; on an empty grid it is New User, and Properties
// is disabled.
void TfrmMySQLUserManager::PopupShown() {
    const bool onUser = CurrentRow() >= 0;
    pmUsers->setDefaultAction(onUser ? miProperties : miNewUser);
    miProperties->setEnabled(onUser);
}

void TfrmMySQLUserManager::NewClick() { TfrmMySQLNewUser::AddNewUser(m_registration, this); }

// Without a current account CurrentRow gives -1, UserAt null, and nothing opens.
void TfrmMySQLUserManager::EditClick() {
    if (TMySQLServerUser* user = UserAt(CurrentRow())) TfrmMySQLNewUser::ModifyUser(m_registration, user, this);
}

void TfrmMySQLUserManager::DeleteClick() {
    TMySQLServerUser* user = UserAt(CurrentRow());
    if (!user || !m_registration) return;
    // Anything but Yes, so No, Cancel or a closed box, leaves the account alone.
    if (DSAIdentsMessageDlg(QStringLiteral("Are you sure you want to remove user \"%1\"?").arg(user->GetName()), mtConfirmation,
                            mbYesNoCancel, 0, QStringLiteral("editor.mysql.users.drop"), mrYes, this) != mrYes)
        return;
    try {
        // Lives inside the try block, so it has ended by the time the handler below opens its
        // message box.
        const TScreenWaitScope wait;
        QStringList statements{user->GetDropSQL()};
        // The delete from the user table of old servers takes effect at the next flush
        if (user->DropNeedsFlush()) statements << QStringLiteral("FLUSH PRIVILEGES");
        // The server comes first: if a statement fails, the exception skips the two lines below
        // and the account stays in the list. Removing it from the list reaches the grid through
        // ListEvent.
        MySQL_RunStatements(m_registration, statements);
        m_registration->GetServerUsers()->DeleteItem(user);
        m_registration->AddToOldObjects(user);
    } catch (const std::exception& e) {
        // The text of the first failure is kept and shown whatever the reload does; an error of
        // the reload itself is swallowed so that it cannot hide the cause.
        const QString message = UserManagerMessageOf(e);
        try {
            m_registration->ReloadServerUsers();
        } catch (const std::exception&) {
        }
        Prompter().MessageDlg(message, mtError, mbOK, this);
    }
}

void TfrmMySQLUserManager::ExtractDDLClick() {
    const TScreenWaitScope wait;
    std::vector<TMySQLServerUser*> users;
    for (int row : SelectedRows())
        if (TMySQLServerUser* u = UserAt(row)) users.push_back(u);
    // Checked before a script is asked for, so an empty selection opens none.
    // METADATA_GetScriptStringsForSchema is a hook that may not be set.
    if (users.empty() || !METADATA_GetScriptStringsForSchema) return;
    KStringList* lines = METADATA_GetScriptStringsForSchema(stMySQL);
    if (!lines) return;
    for (TMySQLServerUser* u : users) AddDDLList(*lines, u->ExtractDDL({meoScript}), true, true);
}
