/*
 * Lays out the identity dialog in code and runs it modally for one column. EditIdentityProps loads
 * the column's values into the editors, waits for the user, and writes to the column only after
 * OK, so a cancelled dialog has nothing to undo.
 */
#include "fMSQLIdentity.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uInt64Edit.h"
#include "uKLR_GUI.h"
#include "uKLR_MSSQLInterfaces.h"

TfrmMSQLIdentity::TfrmMSQLIdentity(QWidget* parent) : TfrmIBSForm(parent) {
    setObjectName(QStringLiteral("frmMSQLIdentity"));
    setWindowTitle(QStringLiteral("Identity Properties"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edSeed = new TInt64Edit(this);
    edSeed->setObjectName(QStringLiteral("edSeed"));
    edInc = new TInt64Edit(this);
    edInc->setObjectName(QStringLiteral("edInc"));
    for (TInt64Edit* edit : {edSeed, edInc}) {
        // The limits are those of a 32-bit integer, since the values are later cast to int for the
        // column. The 1 set next is just a start value, which EditIdentityProps replaces.
        edit->SetRange(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        edit->SetValue(1);
    }
    form->addRow(QStringLiteral("Seed"), edSeed);
    form->addRow(QStringLiteral("Increment"), edInc);
    layout->addLayout(form);
    cbNotForReplication = new QCheckBox(QStringLiteral("Not for replication"), this);
    cbNotForReplication->setObjectName(QStringLiteral("cbNotForReplication"));
    layout->addWidget(cbNotForReplication);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // The result code given here is what EditIdentityProps compares with mrOk after the modal run.
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // The size is fixed last, when the layout holds every control and sizeHint covers them.
    setFixedSize(sizeHint());
    edSeed->setFocus();
}

bool TfrmMSQLIdentity::EditIdentityProps(IKLR_MSColumn* column, QWidget* parent) {
    if (!column) return false;
    KModalDialog<TfrmMSQLIdentity> dialog(KLR_CreateForm<TfrmMSQLIdentity>(parent));
    // The replication setting is an optional interface of the column. Where it is missing, the box
    // starts unchecked and its state is not written back.
    auto* replication = Supports<IKLR_MSReplicationProps>(column);
    dialog->edSeed->SetValue(column->GetIdentitySeed());
    dialog->edInc->SetValue(column->GetIdentityInc());
    dialog->cbNotForReplication->setChecked(replication && replication->GetNotForReplication());
    // The dialog is tested again after the modal run, before its editors are read; if it is gone,
    // the column stays unchanged as on Cancel.
    if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return false;
    // The casts lose nothing, because the constructor limited both editors to the 32-bit range.
    column->SetIdentitySeed(int(dialog->edSeed->Value()));
    column->SetIdentityInc(int(dialog->edInc->Value()));
    column->SetIsIdentity(true);
    if (replication) replication->SetNotForReplication(dialog->cbNotForReplication->isChecked());
    return true;
}
