#include "fIBFManServerConnectionsFrame.h"

#include <memory>

#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "uGeneralGUI.h"
#include "uIBAdminSettings.h"
#include "uKLR_ColorNames.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uMangle.h"
#include "uModuleManager.h"

namespace {

TfrmIBFManServerConnectionsFrame::TInfoReader& InfoReader() {
    static TfrmIBFManServerConnectionsFrame::TInfoReader reader;
    return reader;
}
TfrmIBFManServerConnectionsFrame::TUsersReader& UsersReader() {
    static TfrmIBFManServerConnectionsFrame::TUsersReader reader;
    return reader;
}

QIcon Image(int index) {
    TImageList* list = KLR_StdImgList();
    return list ? list->Icon(index) : QIcon();
}

QColor SettingColor(const char* name, const char* fallback) {
    return KLR_ColorTextToQColor(IBSettingText(name, QString::fromLatin1(fallback)), QString::fromLatin1(fallback));
}

// Draws a root's count text beside its name, in the colour of "NavColor3"
class TStaticTextDelegate : public QStyledItemDelegate {
public:
    TStaticTextDelegate(QColor color, QObject* parent) : QStyledItemDelegate(parent), m_color(color) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString text = index.data(TfrmIBFManServerConnectionsFrame::StaticTextRole).toString();
        if (text.isEmpty()) return;
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const int iconWidth = o.icon.isNull() ? 0 : o.decorationSize.width() + 6;
        const int x = o.rect.left() + iconWidth + o.fontMetrics.horizontalAdvance(o.text) + 12;
        painter->save();
        painter->setPen(m_color.isValid() ? m_color : option.palette.color(QPalette::Mid));
        painter->drawText(QRect(x, o.rect.top(), o.rect.right() - x, o.rect.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const QString text = index.data(TfrmIBFManServerConnectionsFrame::StaticTextRole).toString();
        if (!text.isEmpty()) s.rwidth() += option.fontMetrics.horizontalAdvance(text) + 16;
        return s;
    }

private:
    QColor m_color;
};

QTreeWidget* MakeTree(QWidget* parent, const QString& name, const QString& header) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setColumnCount(1);
    tree->setHeaderLabels({header});
    tree->setSortingEnabled(false);
    tree->setUniformRowHeights(true);
    return tree;
}

std::set<QString> ExpandedRoots(QTreeWidget* tree) {
    std::set<QString> names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->isExpanded()) names.insert(tree->topLevelItem(i)->text(0));
    return names;
}

}  // namespace

void TfrmIBFManServerConnectionsFrame::SetReaders(TInfoReader info, TUsersReader users) {
    InfoReader() = std::move(info);
    UsersReader() = std::move(users);
}

TfrmIBFManServerConnectionsFrame::TfrmIBFManServerConnectionsFrame(QWidget* owner, const TIBFConnectionsFamily& family)
    : TfrmIBSManagementFrame(owner, nullptr, nullptr), m_family(family) {
    setObjectName(QStringLiteral("frmIBManServerConnectionsFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    auto* lblDatabases = new QLabel(tr("Connected database"), this);
    edDatabases = new QLineEdit(QStringLiteral("0"), this);
    edDatabases->setObjectName(QStringLiteral("edDatabases"));
    edDatabases->setReadOnly(true);
    edDatabases->setMaximumWidth(70);
    auto* lblUsers = new QLabel(tr("Connected users"), this);
    edUsers = new QLineEdit(QStringLiteral("0"), this);
    edUsers->setObjectName(QStringLiteral("edUsers"));
    edUsers->setReadOnly(true);
    edUsers->setMaximumWidth(70);
    top->addWidget(lblDatabases);
    top->addWidget(edDatabases);
    top->addSpacing(16);
    top->addWidget(lblUsers);
    top->addWidget(edUsers);
    top->addStretch(1);
    layout->addLayout(top);

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    vtPerDatabase = MakeTree(pcMain, QStringLiteral("vtPerDatabase"), tr("Database, User"));
    vtPerUser = MakeTree(pcMain, QStringLiteral("vtPerUser"), tr("User, Database"));
    pcMain->addTab(vtPerDatabase, tr("Grouped Per Database"));
    pcMain->addTab(vtPerUser, tr("Grouped Per User"));
    layout->addWidget(pcMain, 1);

    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbConnections"));
    QAction* refresh = tbMain->addAction(tr("Refresh"));
    refresh->setObjectName(QStringLiteral("aRefresh"));
    connect(refresh, &QAction::triggered, this, [this] {
        TManagementBusyGuard guard = Busy();
        Refresh();
    });
    vtPerDatabase->header()->setSectionsClickable(true);
    connect(vtPerDatabase->header(), &QHeaderView::sectionClicked, this, &TfrmIBFManServerConnectionsFrame::DatabaseHeaderClicked);
}

TfrmIBFManServerConnectionsFrame::~TfrmIBFManServerConnectionsFrame() {
    if (TKLR_Connection* c = GetConnection()) {
        try {
            c->Disconnect();
        } catch (...) {
        }
        SetConnection(nullptr);
        delete c;
    }
    m_model.Clear();
}

void TfrmIBFManServerConnectionsFrame::AfterCreate() {
    TfrmIBSManagementFrame::AfterCreate();
    m_model.Clear();
    pcMain->setCurrentIndex(0);
    const QColor background = SettingColor("NavColor1", "clWindow");
    const QColor font = SettingColor("NavColor2", "clBlack");
    const QColor statics = SettingColor("NavColor3", "clGray");
    for (QTreeWidget* tree : {vtPerDatabase, vtPerUser}) {
        QPalette p = tree->palette();
        if (background.isValid()) p.setColor(QPalette::Base, background);
        if (font.isValid()) p.setColor(QPalette::Text, font);
        tree->setPalette(p);
        tree->setItemDelegate(new TStaticTextDelegate(statics, tree));
    }
}

void TfrmIBFManServerConnectionsFrame::BeforeStart() {
    TfrmIBSManagementFrame::BeforeStart();
    if (!m_server) return;
    bool number = false;
    int protocol = m_server->Attributes.Values(QStringLiteral("PROTOCOL")).trimmed().toInt(&number);
    if (!number) protocol = 2;
    const bool local = m_server->Host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0 || protocol == 0;
    m_login.ServerName = local ? QString() : m_server->Host;
    m_login.Protocol = protocol;
    m_login.UserName = m_server->UserName;
    m_login.Password = m_server->Password;
    m_login.LoginPrompt = false;
}

QStringList TfrmIBFManServerConnectionsFrame::ReadConnectedUsers(const TIBFConnectionsFamily& family,
                                                                 TKLR_ServerRegistration* server, const QString& database) {
    // 1. the last registered database of that file that has a password
    QString user, password;
    const bool found = family.DatabaseLogin && family.DatabaseLogin(server, database, user, password);
    // 2.
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(family.Family.ConnectionType));
    if (!c) throw Exception(QString::fromLatin1(family.Family.NoConnectionText));
    c->SetServerName(server->Host);
    const QString sysdba = server->Attributes.Values(QStringLiteral("SYSDBAPASSWORD"));
    const QString decoded = sysdba.isEmpty() ? QString() : QString::fromUtf8(DecodePassword(sysdba.toLatin1()));
    if (found) {
        c->SetUserName(user);
        c->SetPassword(password);
    } else if (server->UserName.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) != 0 && !decoded.isEmpty()) {
        c->SetUserName(QStringLiteral("SYSDBA"));
        c->SetPassword(decoded);
    } else {
        c->SetUserName(server->UserName);
        c->SetPassword(server->Password);
    }
    c->SetDatabaseName(database);
    c->SetProtocol(server->Attributes.Values(QStringLiteral("PROTOCOL")));
    // 3. and 4.
    struct TDisconnect {
        TKLR_Connection* c;
        ~TDisconnect() {
            try {
                c->Disconnect();
            } catch (...) {
            }
        }
    } disconnect{c.get()};
    c->Connect();
    return IBConnectedUsers(c->GetProperty(QStringLiteral("CONNECTED_USERS")), c->GetUserName());
}

void TfrmIBFManServerConnectionsFrame::Refresh() {
    // 1.
    const TScreenWaitScope wait;
    const std::set<QString> expandedDatabases = ExpandedRoots(vtPerDatabase);
    const std::set<QString> expandedUsers = ExpandedRoots(vtPerUser);
    vtPerDatabase->setUpdatesEnabled(false);
    vtPerUser->setUpdatesEnabled(false);
    struct TEndUpdate {
        TfrmIBFManServerConnectionsFrame* f;
        ~TEndUpdate() {
            f->vtPerDatabase->setUpdatesEnabled(true);
            f->vtPerUser->setUpdatesEnabled(true);
        }
    } endUpdate{this};
    vtPerDatabase->clear();
    vtPerUser->clear();
    m_model.Clear();
    // 2. errors of the service pass on to the window's refresh
    const TIBServerDatabaseInfo info = InfoReader() ? InfoReader()(m_login) : IBFetchServerDatabaseInfo(m_login);
    // 3. each database once, however often the server names it (once per attachment)
    int attachments = 0;
    for (const QString& name : info.DatabaseNames) {
        if (m_model.PerDatabase().count(name.trimmed())) continue;
        QStringList users;
        try {
            if (UsersReader())
                users = UsersReader()(m_server, name.trimmed());
            else if (m_server)
                users = ReadConnectedUsers(m_family, m_server, name.trimmed());
        } catch (...) {
            users.clear();  // unreadable: no users, not reported
        }
        m_model.Add(name, users);
        attachments += int(users.size());
    }
    // Both counts from the same reading as the trees, so that they add up
    edDatabases->setText(QString::number(m_model.PerDatabase().size()));
    edUsers->setText(QString::number(attachments));
    // 4. to 6.
    FillPerDatabase(expandedDatabases);
    FillPerUser(expandedUsers);
}

void TfrmIBFManServerConnectionsFrame::FillPerDatabase(const std::set<QString>& expanded) {
    vtPerDatabase->clear();
    for (const QString& name : m_model.DatabaseNames(m_ascending)) {
        const TProcessInfo* record = m_model.PerDatabase().at(name);
        auto* root = new QTreeWidgetItem(vtPerDatabase, {name});
        root->setIcon(0, Image(3));
        root->setData(0, StaticTextRole, TIBServerConnections::UserCountText(int(record->Users.size())));
        for (const QString& user : record->Users) {
            auto* child = new QTreeWidgetItem(root, {user});
            child->setIcon(0, Image(37));
        }
        if (expanded.count(name)) root->setExpanded(true);
    }
}

void TfrmIBFManServerConnectionsFrame::FillPerUser(const std::set<QString>& expanded) {
    vtPerUser->clear();
    for (const QString& user : m_model.UserNames()) {
        const QStringList databases = m_model.DatabasesOf(user);
        auto* root = new QTreeWidgetItem(vtPerUser, {user});
        root->setIcon(0, Image(37));
        root->setData(0, StaticTextRole, TIBServerConnections::DatabaseCountText(int(databases.size())));
        for (const QString& d : databases) {
            auto* child = new QTreeWidgetItem(root, {d});
            child->setIcon(0, Image(3));
        }
        if (expanded.count(user)) root->setExpanded(true);
    }
}

void TfrmIBFManServerConnectionsFrame::DatabaseHeaderClicked(int section) {
    if (section == m_sortColumn) {
        m_ascending = !m_ascending;
    } else {
        m_sortColumn = section;
        m_ascending = true;
    }
    vtPerDatabase->header()->setSortIndicatorShown(true);
    vtPerDatabase->header()->setSortIndicator(m_sortColumn, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    FillPerDatabase(ExpandedRoots(vtPerDatabase));
}
