/*
 * Fills a modal list with the registrations whose type passes a filter and hands back the one
 * picked. The constructor reads the server project manager once, so the list is a snapshot taken
 * at creation, and each row carries a bare pointer to its registration. SelectServer creates the
 * dialog, runs it through the prompter and reads the choice from SelectedServer while the dialog
 * still exists. The dialog only borrows the registrations and deletes none.
 */
#include "fSelectServer.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uImageConst.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"
#include "uServerProjectManager.h"

TfrmSelectServer::TfrmSelectServer(TKLR_ServerTypes allowed, QWidget* parent) : TfrmIBSForm(parent), m_allowed(allowed) {
    setObjectName(QStringLiteral("frmSelectServer"));
    setWindowTitle(tr("Select Server"));
    auto* layout = new QVBoxLayout(this);
    lvServers = new QTreeWidget(this);
    lvServers->setObjectName(QStringLiteral("lvServers"));
    lvServers->setRootIsDecorated(false);
    lvServers->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvServers->setSelectionMode(QAbstractItemView::SingleSelection);
    lvServers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvServers->setHeaderLabels({tr("Alias"), tr("Server")});
    lvServers->header()->resizeSection(0, 100);
    lvServers->header()->resizeSection(1, 200);
    layout->addWidget(lvServers, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    // Nothing is selected at first; the selection handler below switches OK on and off.
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvServers, &QTreeWidget::itemSelectionChanged, this,
            [this] { btnOK->setEnabled(!lvServers->selectedItems().isEmpty()); });
    connect(lvServers, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (!item) return;
        // The row is made current first, as SelectedServer answers from the selection and not from
        // the clicked item.
        lvServers->setCurrentItem(item);
        accept();
    });

    if (TServerProjectManager* manager = ServerProjectManager()) {
        TImageList* images = KLR_StdImgList();
        for (int i = 0; i < manager->GetProjectCount(); ++i) {
            TKLR_ServerRegistration* r = manager->GetProject(i);
            if (!m_allowed.Contains(r->ServerType)) continue;
            auto* item = new QTreeWidgetItem(lvServers, {r->Alias, r->Host});
            // A void pointer needs no metatype of its own; SelectedServer casts it back to the
            // same type.
            item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(r));
            if (images) {
                try {
                    item->setIcon(0, images->Icon(GetServertypeImage(KLR_ConnectionTypeToSchemaType(r->ServerType))));
                } catch (...) {
                    // a type without a server image shows none
                }
            }
        }
    }
    // Sorting is switched on after the filling, otherwise each new row would be sorted in while
    // its item is still being set up.
    lvServers->setSortingEnabled(true);
    lvServers->sortByColumn(0, Qt::AscendingOrder);
    resize(340, 260);
}

TKLR_ServerRegistration* TfrmSelectServer::SelectedServer() const {
    const QList<QTreeWidgetItem*> selected = lvServers->selectedItems();
    if (selected.isEmpty()) return nullptr;
    return static_cast<TKLR_ServerRegistration*>(selected.first()->data(0, Qt::UserRole).value<void*>());
}

TKLR_ServerRegistration* TfrmSelectServer::SelectServer(TKLR_ServerTypes allowed) {
    KModalDialog<TfrmSelectServer> dialog(KLR_CreateForm<TfrmSelectServer>(allowed, nullptr));
    const int result = Prompter().ExecDialog(*dialog);
    // Cancel, or a dialog that no longer exists after the modal run, answers null.
    if (!dialog || result != mrOk) return nullptr;
    return dialog->SelectedServer();
}
