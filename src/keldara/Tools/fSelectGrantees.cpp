/*
 * Builds a modal list of names, each with a role or user picture, and turns the rows the user
 * marked into a list of names. The constructor fills the list once from the given entries. Ask
 * runs the dialog and reads the marks only after OK, so a cancelled dialog and an OK with nothing
 * marked give the same empty list.
 */
#include "fSelectGrantees.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"

namespace {
// The main image list's role and user pictures
constexpr int kRoleImage = 58;
constexpr int kUserImage = 37;
}  // namespace

TfrmSelectGrantees::TfrmSelectGrantees(const QList<TEntry>& grantees, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelectGrantees"));
    setWindowTitle(QStringLiteral("Select grantees..."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Users and Roles"), this));
    lbGrantees = new QListWidget(this);
    lbGrantees->setObjectName(QStringLiteral("lbGrantees"));
    lbGrantees->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TImageList* images = KLR_StdImgList();
    for (const TEntry& e : grantees) {
        auto* item = new QListWidgetItem(e.Name, lbGrantees);
        // Without an image list the rows have no picture; the names still show.
        if (images) item->setIcon(images->Icon(e.IsRole ? kRoleImage : kUserImage));
    }
    layout->addWidget(lbGrantees);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    resize(320, 360);
}

QStringList TfrmSelectGrantees::Selected() const {
    QStringList names;
    // Walks the rows by index because selectedItems() promises no order; the result must follow
    // the list.
    for (int i = 0; i < lbGrantees->count(); ++i)
        if (lbGrantees->item(i)->isSelected()) names << lbGrantees->item(i)->text();
    return names;
}

QStringList TfrmSelectGrantees::Ask(const QList<TEntry>& grantees, QWidget* parent) {
    KModalDialog<TfrmSelectGrantees> dialog(new TfrmSelectGrantees(grantees, parent));
    // A dialog can be destroyed with its parent while its event loop runs, so the holder is tested
    // before it is read.
    if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return {};
    return dialog->Selected();
}
