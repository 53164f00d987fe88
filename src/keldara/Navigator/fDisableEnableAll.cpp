/*
 * Builds a small modal dialog in which two radio buttons decide whether OK may be used. Each
 * toggle recomputes OK from Choice, and both buttons end in done, which checks the choice once
 * more before the base class closes the dialog.
 */
#include "fDisableEnableAll.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"

TfrmDisableEnableAll::TfrmDisableEnableAll(QWidget* owner, const QString& caption) : TfrmIBSForm(owner) {
    setObjectName(QStringLiteral("frmDisableEnableAll"));
    setWindowTitle(caption);
    setModal(true);
    lblChoose = new QLabel(QStringLiteral("Please choose:"), this);
    lblChoose->setObjectName(QStringLiteral("lblChoose"));
    rbActivateAll = new QRadioButton(QStringLiteral("Activate all"), this);
    rbActivateAll->setObjectName(QStringLiteral("rbActivateAll"));
    rbDeactivateAll = new QRadioButton(QStringLiteral("Deactivate all"), this);
    rbDeactivateAll->setObjectName(QStringLiteral("rbDeactivateAll"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Both radio buttons are connected, so OK follows Choice whichever one changes. Choosing the
    // other button fires twice, once for each, and OK stays enabled once the switch is complete.
    for (QRadioButton* rb : {rbActivateAll, rbDeactivateAll})
        connect(rb, &QRadioButton::toggled, this, [this] { btnOK->setEnabled(Choice() != chNone); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblChoose);
    layout->addWidget(rbActivateAll);
    layout->addWidget(rbDeactivateAll);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(300, 150);
}

int TfrmDisableEnableAll::Choice() const {
    if (rbActivateAll->isChecked()) return chActivateAll;
    if (rbDeactivateAll->isChecked()) return chDeactivateAll;
    return chNone;
}

void TfrmDisableEnableAll::done(int result) {
    // Refuses mrOk itself, so a call to done from code cannot close the dialog without a choice
    // either. Other results, such as mrCancel, go straight to the base class.
    if (result == mrOk && Choice() == chNone) return;
    TfrmIBSForm::done(result);
}
