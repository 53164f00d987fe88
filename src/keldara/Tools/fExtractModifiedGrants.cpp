/*
 * Adds a check box for the current grantee to the dialog it derives from and runs it modally. Ask
 * presets the controls from what the caller knows, then copies the answer into the caller's
 * choice.
 */
#include "fExtractModifiedGrants.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"

TfrmExtractModifiedGrants::TfrmExtractModifiedGrants(QWidget* parent) : TfrmExtractModified(parent) {
    setObjectName(QStringLiteral("frmExtractModifiedGrants"));
    cbCurrentGranteeOnly = new QCheckBox(QStringLiteral("Current grantee only"), this);
    cbCurrentGranteeOnly->setObjectName(QStringLiteral("cbCurrentGranteeOnly"));
    cbCurrentGranteeOnly->setChecked(true);
    // Below the two choices, above the buttons
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertWidget(2, cbCurrentGranteeOnly);
}

bool TfrmExtractModifiedGrants::Ask(QWidget* parent, bool anyChanges, bool granteeChosen, TChoice& choice) {
    KModalDialog<TfrmExtractModifiedGrants> dialog(new TfrmExtractModifiedGrants(parent));
    // With nothing modified the other button has to be checked before this one is disabled, so
    // that ModificationsOnly comes back false.
    if (!anyChanges) {
        dialog->rbComplete->setChecked(true);
        dialog->rbModificationsOnly->setEnabled(false);
    }
    if (!granteeChosen) {
        dialog->cbCurrentGranteeOnly->setChecked(false);
        dialog->cbCurrentGranteeOnly->setEnabled(false);
    }
    // On Cancel, or with the dialog gone, choice is left as the caller set it.
    if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return false;
    choice.ModificationsOnly = dialog->rbModificationsOnly->isChecked();
    choice.CurrentGranteeOnly = dialog->cbCurrentGranteeOnly->isEnabled() && dialog->cbCurrentGranteeOnly->isChecked();
    return true;
}
