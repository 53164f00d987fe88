#include "fMySQLNewUser.h"

#include <algorithm>
#include <climits>

#include <QtCore/QAbstractTableModel>
#include <QtGui/QBrush>
#include <QtGui/QPalette>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_PasswordMask.h"
#include "uMySQLObject.h"
#include "uMySQLServerMaintenance.h"
#include "uMySQLServerRegistration.h"

namespace {

struct TPrivilegeBox {
    const char* Caption;
    TMyServerUserPrivilege Privilege;
};
// The global page's boxes in their order; the first fifteen are also the database page's
constexpr TPrivilegeBox kBoxes[] = {
    {"Select", mupSelect},
    {"Insert", mupInsert},
    {"Update", mupUpdate},
    {"Delete", mupDelete},
    {"Lock Tables", mupLockTables},
    {"Create Table", mupCreate},
    {"Create Temp Table", mupCreateTemporaryTables},
    {"Alter", mupAlter},
    {"Drop", mupDrop},
    {"Index", mupIndex},
    {"Create View", mupCreateView},
    {"Show View", mupShowView},
    {"Create Routine", mupCreateRoutine},
    {"Alter Routine", mupAlterRoutine},
    {"Execute", mupExecute},
    {"File", mupFile},
    {"Replication Client", mupReplicationClient},
    {"Replication Slave", mupReplicationSlave},
    {"Reload", mupReload},
    {"Process", mupProcess},
    {"Show Database", mupShowDatabases},
    {"Shutdown", mupShutdown},
    {"Super", mupSuper},
    {"Create User", mupCreateUser},
    {"Reference", mupReferences},
};
constexpr int kDBBoxCount = 15;

// The database grid's privilege columns (1 to 15), then the grant option (16)
constexpr TMyServerUserPrivilege kDBColumns[kDBBoxCount] = {
    mupSelect, mupInsert, mupUpdate, mupDelete, mupLockTables, mupAlter, mupCreate, mupCreateTemporaryTables,
    mupDrop, mupIndex, mupCreateView, mupShowView, mupCreateRoutine, mupAlterRoutine, mupExecute};
constexpr const char* kDBHeadings[] = {"Database", "Select", "Insert", "Update", "Delete", "Lock", "Alter", "Create",
                                       "Create Temp", "Drop", "Index", "Create View", "Show View", "Create Routine",
                                       "Alter Routine", "Execute", "Grant Option"};

bool Pre50(TMyVersion v) { return v < klrmy::v50x; }

QString NewUserMessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

void FreeUser(TMySQLServerUser* user) { FreeObject(user); }

}  // namespace

// The database grid: one row per database of the registration, cells asked from the account
class TMyDBPrivilegesModel : public QAbstractTableModel {
public:
    TMyDBPrivilegesModel(QObject* parent, TMySQLServerUser* user, QStringList databases)
        : QAbstractTableModel(parent), m_user(user), m_databases(std::move(databases)) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_databases.size()); }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 17; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 17) return QString::fromLatin1(kDBHeadings[section]);
        return QAbstractTableModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(m_databases.size())) return {};
        const QString db = m_databases[index.row()];
        if (index.column() == 0) return role == Qt::DisplayRole ? QVariant(db) : QVariant();
        if (role != Qt::CheckStateRole && role != Qt::BackgroundRole) return {};
        TDBPrivileges* r = m_user->GetPrivilegesForDB(db);
        const bool grey = r->Privileges == NO_PRIVILEGES_DEFINED;
        if (role == Qt::BackgroundRole) return grey ? QVariant(QBrush(QPalette().color(QPalette::Button))) : QVariant();
        if (grey) return int(Qt::PartiallyChecked);
        const bool on = index.column() <= kDBBoxCount ? r->Privileges.Contains(kDBColumns[index.column() - 1]) : r->WithGrantOption;
        return int(on ? Qt::Checked : Qt::Unchecked);
    }
    void RowChanged(int row) {
        if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, 16));
    }
    const QStringList& Databases() const { return m_databases; }

private:
    TMySQLServerUser* m_user;
    QStringList m_databases;
};

TfrmMySQLNewUser::TfrmMySQLNewUser(QWidget* owner, TMySQLServerUser* user, TMySQLServerRegistration* registration)
    : TfrmIBSNew(owner), m_registration(registration), m_user(user), m_newUser(nullptr, &FreeUser) {
    setObjectName(QStringLiteral("frmMySQLNewUser"));
    setWindowTitle(QStringLiteral("MySQL User"));
    lblTitle->setText(QStringLiteral("MySQL User"));
    lblSubTitle->setText(QStringLiteral("User properties and information"));
    if (!m_user) {
        m_newUser.reset(new TMySQLServerUser(registration));
        m_user = m_newUser.get();
    }
    const TMyVersion version = registration ? registration->GetServerVersion() : klrmy::vUnknown;
    const bool newer = registration && registration->NewerThan51();

    auto* body = new QVBoxLayout(pnlBody);
    auto* top = new QHBoxLayout;
    auto* authentication = new QGroupBox(QStringLiteral("Authentication"), pnlBody);
    auto* authForm = new QFormLayout(authentication);
    edUsername = new QLineEdit(authentication);
    edUsername->setObjectName(QStringLiteral("edUsername"));
    // Newer servers: the longest account name any of them takes (MariaDB 128; a server that
    // takes fewer refuses a longer one with its own message, rather than the box cutting it)
    edUsername->setMaxLength(newer ? 128 : 16);
    edHostname = new QLineEdit(authentication);
    edHostname->setObjectName(QStringLiteral("edHostname"));
    edHostname->setMaxLength(newer ? 255 : 60);
    edPassword = new QLineEdit(authentication);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    // The placeholder of an unchanged password must fit whole, or it would read as a new one
    const int passwordLength = std::max(16, int(qstrlen(EmptyPassword)));
    edPassword->setMaxLength(passwordLength);
    edPassword->setEchoMode(QLineEdit::Password);
    edPasswordConfirm = new QLineEdit(authentication);
    edPasswordConfirm->setObjectName(QStringLiteral("edPasswordConfirm"));
    edPasswordConfirm->setMaxLength(passwordLength);
    edPasswordConfirm->setEchoMode(QLineEdit::Password);
    authForm->addRow(QStringLiteral("Username"), edUsername);
    authForm->addRow(QStringLiteral("Host"), edHostname);
    authForm->addRow(QStringLiteral("Password"), edPassword);
    authForm->addRow(QStringLiteral("Confirm"), edPasswordConfirm);
    auto* quota = new QGroupBox(QStringLiteral("Quota"), pnlBody);
    auto* quotaForm = new QFormLayout(quota);
    const auto spin = [&](const char* name) {
        auto* s = new QSpinBox(quota);
        s->setObjectName(QLatin1String(name));
        s->setRange(0, INT_MAX);
        s->setValue(0);
        return s;
    };
    edMaxQueries = spin("edMaxQueries");
    edMaxUpdates = spin("edMaxUpdates");
    edMaxConnections = spin("edMaxConnections");
    quotaForm->addRow(QStringLiteral("Max. Queries/Hour"), edMaxQueries);
    quotaForm->addRow(QStringLiteral("Max. Updates/Hour"), edMaxUpdates);
    quotaForm->addRow(QStringLiteral("Max. Connections/Hour"), edMaxConnections);
    top->addWidget(authentication);
    top->addWidget(quota);
    body->addLayout(top);

    pcPrivileges = new QTabWidget(pnlBody);
    pcPrivileges->setObjectName(QStringLiteral("pcPrivileges"));
    auto* globalPage = new QWidget;
    auto* globalGrid = new QGridLayout(globalPage);
    int at = 0;
    for (const TPrivilegeBox& b : kBoxes) {
        auto* box = new QCheckBox(QLatin1String(b.Caption), globalPage);
        box->setObjectName(QStringLiteral("cb") + QString::fromLatin1(b.Caption).remove(QLatin1Char(' ')));
        cbGlobal[b.Privilege] = box;
        globalGrid->addWidget(box, at % 9, at / 9);
        ++at;
    }
    cbGlobal[mupReferences]->setVisible(false);
    cbGrantOption = new QCheckBox(QStringLiteral("With GRANT Option"), globalPage);
    cbGrantOption->setObjectName(QStringLiteral("cbGrantOption"));
    globalGrid->addWidget(cbGrantOption, 9, 0, 1, 3);
    pcPrivileges->addTab(globalPage, QStringLiteral("Global Privileges"));

    auto* dbPage = new QWidget;
    auto* dbLayout = new QVBoxLayout(dbPage);
    grdDBPrivs = new QTableView(dbPage);
    grdDBPrivs->setObjectName(QStringLiteral("grdDBPrivs"));
    m_dbModel = new TMyDBPrivilegesModel(this, m_user, Databases());
    grdDBPrivs->setModel(m_dbModel);
    grdDBPrivs->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDBPrivs->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDBPrivs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDBPrivs->verticalHeader()->setVisible(false);
    grdDBPrivs->horizontalHeader()->setMinimumSectionSize(24);
    dbLayout->addWidget(grdDBPrivs, 1);
    auto* dbBoxes = new QGridLayout;
    for (int i = 0; i < kDBBoxCount; ++i) {
        auto* box = new QCheckBox(QLatin1String(kBoxes[i].Caption), dbPage);
        box->setObjectName(QStringLiteral("cbDB") + QString::fromLatin1(kBoxes[i].Caption).remove(QLatin1Char(' ')));
        cbDB[kBoxes[i].Privilege] = box;
        dbBoxes->addWidget(box, i % 4, i / 4);
        connect(box, &QCheckBox::clicked, this, [this, box] { DBPrvSelectClick(box); });
    }
    cbDBGrantOption = new QCheckBox(QStringLiteral("With GRANT Option"), dbPage);
    cbDBGrantOption->setObjectName(QStringLiteral("cbDBGrantOption"));
    dbBoxes->addWidget(cbDBGrantOption, 3, 3);
    connect(cbDBGrantOption, &QCheckBox::clicked, this, [this] { DBPrvGrantOptionClick(); });
    dbLayout->addLayout(dbBoxes);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const char* hint) {
        auto* b = new QPushButton(QLatin1String(hint), dbPage);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QLatin1String(hint));
        buttons->addWidget(b);
        return b;
    };
    btnSetGrants = button("btnSetGrants", "Create Grants");
    btnRemoveGrants = button("btnRemoveGrants", "Remove Grants");
    btnSelectAll = button("btnSelectAll", "Grant All");
    btnSelectNone = button("btnSelectNone", "Revoke All");
    buttons->addStretch();
    dbLayout->addLayout(buttons);
    connect(btnSetGrants, &QPushButton::clicked, this, [this] { SetGrantsClick(); });
    connect(btnRemoveGrants, &QPushButton::clicked, this, [this] { RemoveGrantsClick(); });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { SelectAllClick(true); });
    connect(btnSelectNone, &QPushButton::clicked, this, [this] { SelectAllClick(false); });
    connect(grdDBPrivs->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { DBPrivsRowChanged(current.row()); });
    pcPrivileges->addTab(dbPage, QStringLiteral("Database Privileges"));
    body->addWidget(pcPrivileges, 1);

    if (Pre50(version)) {
        for (TMyServerUserPrivilege p : {mupCreateView, mupShowView, mupCreateRoutine, mupAlterRoutine, mupCreateUser, mupExecute})
            cbGlobal[p]->setVisible(false);
        for (TMyServerUserPrivilege p : {mupCreateView, mupShowView, mupCreateRoutine, mupAlterRoutine, mupExecute})
            cbDB[p]->setVisible(false);
        for (int c = 11; c <= 15; ++c) grdDBPrivs->setColumnHidden(c, true);
    }
    EnableDBPrivs(false);
    resize(760, 600);
}

TfrmMySQLNewUser::~TfrmMySQLNewUser() = default;

QStringList TfrmMySQLNewUser::Databases() const {
    if (!m_registration) return {};
    try {
        return m_registration->GetDatabaseNames();
    } catch (const std::exception&) {
        return {};
    }
}

void TfrmMySQLNewUser::CreateNewUser() {
    setWindowTitle(QStringLiteral("Create New User [") + (m_registration ? m_registration->Alias : QString()) + QLatin1Char(']'));
    m_user->New();
    if (m_registration) m_user->SetServer(m_registration);
}

void TfrmMySQLNewUser::DisplayUser() {
    setWindowTitle(QStringLiteral("User Properties [") + (m_registration ? m_registration->Alias : QString()) + QLatin1Char(']'));
    edUsername->setText(m_user->GetName());
    edHostname->setText(m_user->GetHost());
    for (QLineEdit* e : {edUsername, edHostname}) {
        e->setReadOnly(true);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        e->setPalette(p);
    }
    edPassword->setText(QLatin1String(EmptyPassword));
    edPasswordConfirm->setText(QLatin1String(EmptyPassword));
    edMaxQueries->setValue(m_user->GetMaxQueriesPerHour());
    edMaxUpdates->setValue(m_user->GetMaxUpdatesPerHour());
    edMaxConnections->setValue(m_user->GetMaxConnectionsPerHour());
    cbGrantOption->setChecked(m_user->GetWithGrantOption());
    for (const TPrivilegeBox& b : kBoxes) cbGlobal[b.Privilege]->setChecked(m_user->Privileges().Contains(b.Privilege));
}

TMyServerUserPrivileges TfrmMySQLNewUser::GetSelectedPrivileges() const {
    TMyServerUserPrivileges set;
    for (const TPrivilegeBox& b : kBoxes)
        if (cbGlobal[b.Privilege]->isChecked()) set += b.Privilege;
    return set;
}

QString TfrmMySQLNewUser::GetCurrentDB() const {
    const int row = grdDBPrivs->currentIndex().row();
    const QStringList& dbs = m_dbModel->Databases();
    return row >= 0 && row < int(dbs.size()) ? dbs[row] : QString();
}

void TfrmMySQLNewUser::EnableDBPrivs(bool enabled) {
    btnSetGrants->setEnabled(!enabled);
    for (QPushButton* b : {btnRemoveGrants, btnSelectAll, btnSelectNone}) b->setEnabled(enabled);
    for (QCheckBox* box : cbDB)
        if (box) box->setEnabled(enabled);
    cbDBGrantOption->setEnabled(enabled);
}

void TfrmMySQLNewUser::InvalidateGrid() { m_dbModel->RowChanged(grdDBPrivs->currentIndex().row()); }

void TfrmMySQLNewUser::DBPrivsRowChanged(int row) {
    const QStringList& dbs = m_dbModel->Databases();
    if (row < 0 || row >= int(dbs.size())) {
        EnableDBPrivs(false);
        btnSetGrants->setEnabled(false);
        return;
    }
    TDBPrivileges* r = m_user->GetPrivilegesForDB(dbs[row]);
    if (r->Privileges == NO_PRIVILEGES_DEFINED) {
        EnableDBPrivs(false);
        return;
    }
    EnableDBPrivs(true);
    for (int i = 0; i < kDBBoxCount; ++i) cbDB[kBoxes[i].Privilege]->setChecked(r->Privileges.Contains(kBoxes[i].Privilege));
    cbDBGrantOption->setChecked(r->WithGrantOption);
}

void TfrmMySQLNewUser::SetGrantsClick() {
    const QString db = GetCurrentDB();
    if (db.isEmpty()) return;
    m_user->SetDBPrivileges(db, ALL_DATABASE_PRIVILEGES.Bits());
    m_user->SetDBWithGrantOption(db, true);
    DBPrivsRowChanged(grdDBPrivs->currentIndex().row());
    InvalidateGrid();
}

void TfrmMySQLNewUser::RemoveGrantsClick() {
    const QString db = GetCurrentDB();
    if (db.isEmpty()) return;
    m_user->SetDBPrivileges(db, NO_PRIVILEGES_DEFINED.Bits());
    m_user->SetDBWithGrantOption(db, false);
    DBPrivsRowChanged(grdDBPrivs->currentIndex().row());
    InvalidateGrid();
}

void TfrmMySQLNewUser::DBPrvSelectClick(QCheckBox* sender) {
    int found = -1;
    for (int i = 0; i < kDBBoxCount && found < 0; ++i)
        if (cbDB[kBoxes[i].Privilege] == sender) found = i;
    if (found < 0) throw Exception(QStringLiteral("Unhandled sender"));
    const QString db = GetCurrentDB();
    if (db.isEmpty()) return;
    TMyServerUserPrivileges set = TMyServerUserPrivileges::FromBits(m_user->GetDBPrivileges(db));
    if (sender->isChecked()) set += kBoxes[found].Privilege;
    else set -= kBoxes[found].Privilege;
    m_user->SetDBPrivileges(db, set.Bits());
    InvalidateGrid();
}

void TfrmMySQLNewUser::DBPrvGrantOptionClick() {
    const QString db = GetCurrentDB();
    if (db.isEmpty()) return;
    m_user->SetDBWithGrantOption(db, cbDBGrantOption->isChecked());
    InvalidateGrid();
}

void TfrmMySQLNewUser::SelectAllClick(bool checked) {
    for (int i = 0; i < kDBBoxCount; ++i) {
        QCheckBox* box = cbDB[kBoxes[i].Privilege];
        box->setChecked(checked);
        DBPrvSelectClick(box);
    }
    cbDBGrantOption->setChecked(checked);
    DBPrvGrantOptionClick();
}

void TfrmMySQLNewUser::WriteCommonValues() {
    m_user->SetWithGrantOption(cbGrantOption->isChecked());
    m_user->SetMaxQueriesPerHour(edMaxQueries->value());
    m_user->SetMaxUpdatesPerHour(edMaxUpdates->value());
    m_user->SetMaxConnectionsPerHour(edMaxConnections->value());
    m_user->SetPrivilegeSet(GetSelectedPrivileges());
}

bool TfrmMySQLNewUser::RunStatements(TDDLList* ddl) {
    if (!m_registration) return false;
    QString failed;
    try {
        const TScreenWaitScope wait;
        QStringList statements;
        for (int i = 0; i < ddl->Count(); ++i) statements << ddl->Get(i)->SQL;
        MySQL_RunStatements(m_registration, statements);
        return true;
    } catch (const std::exception& e) {
        failed = NewUserMessageOf(e);
    }
    // Statements run before the refused one stay done: the list is to show what the server holds
    try {
        m_registration->ReloadServerUsers();
        m_userListStale = false;
    } catch (const std::exception&) {
        m_userListStale = true;
    }
    QString shown = MaskPasswordLiterals(failed, true);
    const QString password = m_user->GetPassword();
    // Servers quote the statement near the error: the password as sent (escaped) and as typed
    if (!password.isEmpty() && password != QLatin1String(EmptyPassword))
        shown = MaskPasswordValue(shown, {MySQLStringLiteral(password).mid(1).chopped(1), password});
    Prompter().MessageDlg(shown, mtError, mbOK, this);
    return false;
}

bool TfrmMySQLNewUser::DoCreateNewUser() {
    if (edPassword->text() != edPasswordConfirm->text()) {
        Prompter().MessageDlg(QStringLiteral("\"Password\" and \"Confirm Password\" are not the same - please enter the same password twice."),
                              mtError, mbOK, this);
        return false;
    }
    m_user->SetName(edUsername->text());
    m_user->SetHost(edHostname->text());
    m_user->SetPassword(edPassword->text());
    WriteCommonValues();
    if (!RunStatements(m_user->ExtractDDL({}))) return false;
    m_user->Loaded();
    TMySQLServerUser* user = m_newUser.release();
    if (m_registration) {
        try {
            m_registration->GetServerUsers()->Add(static_cast<IKLR_User*>(user));
        } catch (...) {
            m_registration->AddToOldObjects(user);
            throw;
        }
    } else {
        FreeObject(user);
    }
    m_user = nullptr;
    return true;
}

bool TfrmMySQLNewUser::DoModifyUser() {
    const bool passwordTyped = edPassword->text() != QLatin1String(EmptyPassword);
    if (passwordTyped && edPassword->text() != edPasswordConfirm->text()) {
        Prompter().MessageDlg(QStringLiteral("\"Password\" and \"Confirm Password\" are not the same - please enter the same password twice."),
                              mtError, mbOK, this);
        return false;
    }
    // A copy starts with an empty password: typing one is a change
    if (passwordTyped) m_user->SetPassword(edPassword->text());
    WriteCommonValues();
    if (!RunStatements(m_user->ExtractDDL({meoModified}))) return false;
    if (m_registration) {
        TKLR_InterfaceList* users = m_registration->GetServerUsers();
        for (int i = 0; i < users->Count(); ++i) {
            auto* listed = dynamic_cast<TMySQLServerUser*>(users->Get(i)->GetImplementor());
            if (listed && listed != m_user && listed->GetName() == m_user->GetName() && listed->GetHost() == m_user->GetHost()) {
                listed->ModifyFromChangedCopy(m_user);
                users->ModifyItem(listed, m_user);
                break;
            }
        }
    }
    m_user->Loaded();
    return true;
}

void TfrmMySQLNewUser::done(int result) {
    if (result == mrOk && !(m_user && (m_user->IsNew() ? DoCreateNewUser() : DoModifyUser()))) return;
    TfrmIBSNew::done(result);
}

bool TfrmMySQLNewUser::AddNewUser(TMySQLServerRegistration* registration, QWidget* owner) {
    std::unique_ptr<KModalDialog<TfrmMySQLNewUser>> dialog;
    {
        const TScreenWaitScope wait;
        dialog = std::make_unique<KModalDialog<TfrmMySQLNewUser>>(KLR_CreateForm<TfrmMySQLNewUser>(owner, nullptr, registration));
        (*dialog)->CreateNewUser();
    }
    Prompter().ExecDialog(**dialog);
    const bool ok = *dialog && (*dialog)->result() == QDialog::Accepted;
    if (*dialog && (*dialog)->UserListStale()) {
        try {
            registration->ReloadServerUsers();
        } catch (const std::exception&) {
        }
    }
    return ok;
}

bool TfrmMySQLNewUser::ModifyUser(TMySQLServerRegistration* registration, TMySQLServerUser* user, QWidget* owner) {
    if (!user) return false;
    std::unique_ptr<TMySQLServerUser, void (*)(TMySQLServerUser*)> copy(nullptr, &FreeUser);
    std::unique_ptr<KModalDialog<TfrmMySQLNewUser>> dialog;
    {
        const TScreenWaitScope wait;
        IKLR_BaseInterface* made = user->Copy();
        copy.reset(dynamic_cast<TMySQLServerUser*>(made ? made->GetImplementor() : nullptr));
        if (!copy) return false;
        dialog = std::make_unique<KModalDialog<TfrmMySQLNewUser>>(KLR_CreateForm<TfrmMySQLNewUser>(owner, copy.get(), registration));
        (*dialog)->DisplayUser();
    }
    Prompter().ExecDialog(**dialog);
    const bool ok = *dialog && (*dialog)->result() == QDialog::Accepted;
    const bool stale = *dialog && (*dialog)->UserListStale();
    dialog.reset();
    copy.reset();
    if (stale) {
        try {
            registration->ReloadServerUsers();
        } catch (const std::exception&) {
        }
    }
    return ok;
}
