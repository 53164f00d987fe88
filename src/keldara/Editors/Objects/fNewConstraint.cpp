/*
 * Asks for the type of a new constraint and turns the checked radio button into a
 * TKLR_ConstraintType. Execute creates the dialog, lets Setup enable and select the buttons, shows
 * it modally and reads ConstraintType, which stays ctUnknown until btnOKClick accepts a choice.
 */
#include "fNewConstraint.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uConstraintSave.h"

TfrmNewConstraint::TfrmNewConstraint(QWidget* parent) : TfrmIBSForm(parent) {
    setObjectName(QStringLiteral("frmNewConstraint"));
    setWindowTitle(QStringLiteral("New Constraint"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Constraint type:"), this));
    // The buttons share the dialog as parent, so Qt makes them exclusive: checking one unchecks
    // the others without a button group.
    auto radio = [this, layout](const char* name, const char* text) {
        auto* rb = new QRadioButton(QLatin1String(text), this);
        rb->setObjectName(QLatin1String(name));
        layout->addWidget(rb);
        return rb;
    };
    rbPrimKey = radio("rbPrimKey", "Primary Key");
    rbCheck = radio("rbCheck", "Check Constraint");
    rbUnique = radio("rbUnique", "Unique Constraint");
    rbRef = radio("rbRef", "Foreign Key Constraint");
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
    // Ties the dialog to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOK, &QPushButton::clicked, this, &TfrmNewConstraint::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ConstraintType = ctUnknown;
    rbPrimKey->setChecked(true);
}

void TfrmNewConstraint::Setup(IKLR_Schema* schema, IKLR_Table* table) {
    const TNewConstraintChoice choice = KLR_NewConstraintChoice(schema ? schema->GetSchemaOptions() : nullptr, table);
    rbPrimKey->setEnabled(choice.PrimaryKey);
    rbCheck->setEnabled(choice.Check);
    rbUnique->setEnabled(choice.Unique);
    rbRef->setEnabled(choice.ForeignKey);
    switch (choice.Selected) {
    case ctPrimaryKeyConstraint: rbPrimKey->setChecked(true); break;
    case ctCheckConstraint: rbCheck->setChecked(true); break;
    case ctUniqueConstraint: rbUnique->setChecked(true); break;
    // Takes the foreign key and every value not named above. If Selected were ctUnknown with no
    // type allowed, rbRef would be checked but disabled, and btnOKClick would refuse it.
    default: rbRef->setChecked(true); break;
    }
}

void TfrmNewConstraint::btnOKClick() {
    const struct {
        QRadioButton* button;
        TKLR_ConstraintType type;
    } order[] = {{rbPrimKey, ctPrimaryKeyConstraint},
                 {rbCheck, ctCheckConstraint},
                 {rbUnique, ctUniqueConstraint},
                 {rbRef, ctForeignKeyConstraint}};
    for (const auto& o : order) {
        // Checked alone is not enough, since Setup can leave a disabled button checked.
        if (o.button->isChecked() && o.button->isEnabled()) {
            ConstraintType = o.type;
            accept();
            return;
        }
    }
    Prompter().MessageDlg(QStringLiteral("Select a valid constraint type first."), mtError, mbOK, this);
}

TKLR_ConstraintType TfrmNewConstraint::Execute(IKLR_Schema* schema, IKLR_Table* table, QWidget* parent) {
    KModalDialog<TfrmNewConstraint> dialog(KLR_CreateForm<TfrmNewConstraint>(parent));
    dialog->Setup(schema, table);
    // The holder is tested again after the modal run, before ConstraintType is read through it; an
    // empty one counts as cancelled.
    if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return ctUnknown;
    return dialog->ConstraintType;
}
