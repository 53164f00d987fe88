/*
 * Lets the user pick the extra objects that go with a column, and moves that choice between four
 * check boxes and the column's field specials. ClassExecute creates the dialog and runs Execute,
 * which loads the boxes, shows the dialog and writes back on OK. The column is held in m_column
 * from Execute on; GetAttributes and SetAttributes both work on it, so Execute has to set it
 * before either runs.
 */
#include "fColumnAutoObjects.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uColumnDialogRules.h"
#include "uGeneralGUI.h"
#include "uKLR_DBInterfaces.h"

TfrmFieldSpecials::TfrmFieldSpecials(QWidget* parent) : TfrmIBSForm(parent) {
    setObjectName(QStringLiteral("frmFieldSpecials"));
    setWindowTitle(tr("Column Specials"));
    setProperty("HelpContext", 3030);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edCurrentName = new QLineEdit(this);
    edCurrentName->setObjectName(QStringLiteral("edCurrentName"));
    edCurrentName->setReadOnly(true);
    form->addRow(tr("Current Column"), edCurrentName);
    layout->addLayout(form);
    auto* group = new QGroupBox(tr("Options "), this);
    group->setObjectName(QStringLiteral("gbOptions"));
    auto* g = new QVBoxLayout(group);
    cbCreateUpperTrigger = new QCheckBox(tr("Create UPPER triggers"), group);
    cbCreateUpperTrigger->setObjectName(QStringLiteral("cbCreateUpperTrigger"));
    cbCreateIndexASC = new QCheckBox(tr("Create ASCending Index"), group);
    cbCreateIndexASC->setObjectName(QStringLiteral("cbCreateIndexASC"));
    cbCreateIndexDESC = new QCheckBox(tr("Create DESCending Index"), group);
    cbCreateIndexDESC->setObjectName(QStringLiteral("cbCreateIndexDESC"));
    // a doubled ampersand shows one
    cbCreateAutoInc = new QCheckBox(tr("Create AutoIncrement Trigger && Generator"), group);
    cbCreateAutoInc->setObjectName(QStringLiteral("cbCreateAutoInc"));
    for (QCheckBox* c : {cbCreateUpperTrigger, cbCreateIndexASC, cbCreateIndexDESC, cbCreateAutoInc}) g->addWidget(c);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    btnHelp = new QPushButton(tr("Help"), this);
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // The code given to done() is what Execute compares with mrOk, so Cancel leaves the column
    // untouched.
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnHelp, &QPushButton::clicked, this, [] { CallHelp(3030); });
}

void TfrmFieldSpecials::ClassExecute(IKLR_Column* column) {
    KModalDialog<TfrmFieldSpecials> dialog(KLR_CreateForm<TfrmFieldSpecials>(nullptr));
    // The answer of Execute is dropped here; a caller that must know whether OK was chosen has to
    // call Execute itself.
    dialog->Execute(column);
}

bool TfrmFieldSpecials::Execute(IKLR_Column* column) {
    m_column = column;
    GetAttributes();
    if (Prompter().ExecDialog(*this) != mrOk) return false;
    SetAttributes();
    return true;
}

void TfrmFieldSpecials::GetAttributes() {
    edCurrentName->setText(m_column ? m_column->GetName() : QString());
    IKLR_FieldSpecials* specials = KLR_FieldSpecialsOf(m_column);
    const TIBSFieldSpecials s = specials->GetFieldSpecials();
    cbCreateUpperTrigger->setChecked(s.Contains(fsUpperField));
    cbCreateIndexASC->setChecked(s.Contains(fsAscIndex));
    cbCreateIndexDESC->setChecked(s.Contains(fsDescIndex));
    cbCreateAutoInc->setChecked(s.Contains(fsAutoInc));
    // The stored specials decide the checks, while the data type decides which boxes can be
    // changed. A box that is checked but disabled keeps its check, and SetAttributes reads it like
    // the others.
    const TFieldSpecialsEnables e = KLR_FieldSpecialsEnables(m_column->GetDatatype());
    cbCreateUpperTrigger->setEnabled(e.UpperTrigger);
    cbCreateIndexASC->setEnabled(e.IndexASC);
    cbCreateIndexDESC->setEnabled(e.IndexDESC);
    cbCreateAutoInc->setEnabled(e.AutoInc);
}

void TfrmFieldSpecials::SetAttributes() {
    // The new set is built from the four boxes alone; the set read in GetAttributes is not merged
    // in.
    KLR_FieldSpecialsOf(m_column)->SetFieldSpecials(
        KLR_FieldSpecialsFromChecks(cbCreateUpperTrigger->isChecked(), cbCreateIndexASC->isChecked(),
                                    cbCreateIndexDESC->isChecked(), cbCreateAutoInc->isChecked()));
}
