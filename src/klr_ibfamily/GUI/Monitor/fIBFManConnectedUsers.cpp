#include "fIBFManConnectedUsers.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uKLR_CatalogueRead.h"
#include "uKLR_Statement.h"

namespace {
constexpr int kUsersRecordRole = Qt::UserRole + 1;
}

TfrmIBFManConnectedUsers::TfrmIBFManConnectedUsers(QWidget* owner, const TIBMonitorFamily& family)
    : TfrmIBSManagementForm(owner), m_family(family) {
    setObjectName(QStringLiteral("frmIBManConnectedUsers"));
    setWindowTitle(tr("Connected Users"));
    resize(700, 400);
}

TfrmIBFManagementConnectedUsersFrame::TfrmIBFManagementConnectedUsersFrame(QWidget* owner, IKLR_Schema* schema,
                                                                         TKLR_Connection* connection, const TIBMonitorFamily& family)
    : TfrmIBMonitorFrame(owner, schema, connection, family) {
    setObjectName(QStringLiteral("frmIBManagementConnectedUsersFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    vtUsers = new QTreeWidget(this);
    vtUsers->setObjectName(QStringLiteral("vtUsers"));
    vtUsers->setHeaderLabels({tr("ID"), tr("Connected Since"), tr("Username"), tr("Workstation"), tr("Workstation IP"), tr("Process")});
    vtUsers->setRootIsDecorated(false);
    layout->addWidget(vtUsers);
    connect(vtUsers, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) { SelectionChanged(now); });

    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbConnectedUsers"));
    tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    aRefresh = tbMain->addAction(tr("Refresh"));
    aRefresh->setObjectName(QStringLiteral("aRefresh"));
    aShutdown = tbMain->addAction(Image(171), tr("Shutdown Connection"));
    aShutdown->setObjectName(QStringLiteral("aShutdown"));
    aShutdown->setEnabled(false);
    connect(aRefresh, &QAction::triggered, this, [this] {
        TManagementBusyGuard guard = Busy();
        Refresh();
    });
    connect(aShutdown, &QAction::triggered, this, [this] { ShutdownConnection(); });
}

TfrmIBFManagementConnectedUsersFrame::~TfrmIBFManagementConnectedUsersFrame() = default;

void TfrmIBFManagementConnectedUsersFrame::AfterCreate() {
    TfrmIBMonitorFrame::AfterCreate();
    StyleTree(vtUsers);
    vtUsers->setRootIsDecorated(false);
}

QString TfrmIBFManagementConnectedUsersFrame::SQL() const { return IBMonitorSQL::ConnectedUsers(ServerIsFirebird()); }

void TfrmIBFManagementConnectedUsersFrame::Refresh() {
    // 1. a refresh is under way
    TKLR_Dataset* q = Dataset();
    if (q->GetActive()) return;
    // 2.
    vtUsers->setUpdatesEnabled(false);
    struct TEndUpdate {
        QTreeWidget* t;
        ~TEndUpdate() { t->setUpdatesEnabled(true); }
    } endUpdate{vtUsers};
    {
        const QSignalBlocker block(vtUsers);
        vtUsers->clear();
    }
    m_records.clear();
    SelectionChanged(nullptr);
    KLR_ReadCommitted(*this, [&] {
        if (!Transaction()->GetInTransaction()) Transaction()->StartTransaction();
        q->GetSQL().SetText(SQL());
        q->Open();
        while (!q->GetEof()) {
            auto r = std::make_unique<TConnectionData>();
            r->AttachmentId = q->FieldIsNull(0) ? 0 : q->GetFieldAsInt64(0);
            r->ImageIndex = r->AttachmentId != 0 ? 37 : 148;
            r->ConnectedSince = q->FieldIsNull(1) ? QDateTime() : q->GetFieldAsDateTime(1);
            r->User = q->GetFieldAsString(2).trimmed();
            r->Host = q->GetFieldAsString(3).trimmed();
            r->IPAddress = q->GetFieldAsString(4).trimmed();
            r->Process = q->GetFieldAsString(5).trimmed();
            m_records.push_back(std::move(r));
            q->Next();
        }
    });
    // 3.
    const QSignalBlocker block(vtUsers);
    for (size_t i = 0; i < m_records.size(); ++i) {
        const TConnectionData& r = *m_records[i];
        auto* node = new QTreeWidgetItem(vtUsers, {QString::number(r.AttachmentId), DateTimeText(r.ConnectedSince), r.User,
                                                   r.Host, r.IPAddress, r.Process});
        node->setIcon(0, Image(r.ImageIndex));
        node->setData(0, kUsersRecordRole, qulonglong(i));
    }
    WidenToContents(vtUsers, {1});
}

void TfrmIBFManagementConnectedUsersFrame::SelectionChanged(QTreeWidgetItem* node) {
    if (Dataset()->GetActive()) return;
    m_attachmentId = 0;
    m_user.clear();
    m_host.clear();
    if (node) {
        const auto index = node->data(0, kUsersRecordRole).toULongLong();
        if (index < m_records.size()) {
            const TConnectionData& r = *m_records[index];
            m_attachmentId = r.AttachmentId;
            m_user = r.User;
            m_host = r.Host;
        }
    }
    aShutdown->setEnabled(m_attachmentId > 0);
}

void TfrmIBFManagementConnectedUsersFrame::ShutdownConnection() {
    if (m_attachmentId < 0) return;
    TManagementBusyGuard guard = Busy();
    const qint64 id = m_attachmentId;
    const bool firebird = ServerIsFirebird();
    QPointer<TfrmIBFManagementConnectedUsersFrame> self(this);
    const int answer = Prompter().MessageDlg(
        QStringLiteral("Are you sure you want to disconnect user '%1' at workstation '%2'?").arg(m_user, m_host), mtConfirmation,
        mbYesNoCancel, this);
    // The window may have been closed while the question was up
    if (!self) return;
    if (answer == mrYes) ExecuteInOwnTransaction(IBMonitorSQL::ShutdownConnection(firebird, id));
    Refresh();
}
