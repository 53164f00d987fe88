/*
 * The dialog works on two column interfaces: ClassExecute makes the window and calls Execute,
 * which loads the controls through GetAttributes, shows the window modally and calls SetAttributes
 * only after OK. Nothing is written to the new column before that, so Cancel leaves it as it was.
 * The KLR_DuplicateField functions decide which options are offered, whether the name is
 * acceptable and whether it is typed in upper case; the dialog only carries their answers to its
 * controls.
 */
#include "fDuplicateField.h"

#include <QtGui/QValidator>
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

namespace {
// Rewrites the text in place while it is typed and refuses nothing, so whether a name will do is
// left to NewNameChanged.
class TUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};
}  // namespace

TfrmDuplicateField::TfrmDuplicateField(QWidget* parent) : TfrmIBSForm(parent) {
    setObjectName(QStringLiteral("frmDuplicateField"));
    setWindowTitle(tr("Duplicate Column"));
    setProperty("HelpContext", 3030);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edCurrentName = new QLineEdit(this);
    edCurrentName->setObjectName(QStringLiteral("edCurrentName"));
    edCurrentName->setReadOnly(true);
    edNewName = new QLineEdit(this);
    edNewName->setObjectName(QStringLiteral("edNewName"));
    edNewName->setMaxLength(31);
    form->addRow(tr("Current name"), edCurrentName);
    form->addRow(tr("New name"), edNewName);
    layout->addLayout(form);
    auto* group = new QGroupBox(tr("Options "), this);
    group->setObjectName(QStringLiteral("gbOptions"));
    auto* g = new QVBoxLayout(group);
    cbCreateUpperTrigger = new QCheckBox(tr("Create UPPER triggers"), group);
    cbCreateUpperTrigger->setObjectName(QStringLiteral("cbCreateUpperTrigger"));
    cbUpperUseOri = new QCheckBox(tr("Use original field to fill this column"), group);
    cbUpperUseOri->setObjectName(QStringLiteral("cbUpperUseOri"));
    cbUpperUseOri->setEnabled(false);
    cbCreateIndexASC = new QCheckBox(tr("Create ASCending Index"), group);
    cbCreateIndexASC->setObjectName(QStringLiteral("cbCreateIndexASC"));
    cbCreateIndexDESC = new QCheckBox(tr("Create DESCending Index"), group);
    cbCreateIndexDESC->setObjectName(QStringLiteral("cbCreateIndexDESC"));
    g->addWidget(cbCreateUpperTrigger);
    auto* indent = new QHBoxLayout;
    indent->addSpacing(20);
    indent->addWidget(cbUpperUseOri);
    g->addLayout(indent);
    g->addWidget(cbCreateIndexASC);
    g->addWidget(cbCreateIndexDESC);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    btnHelp = new QPushButton(tr("Help"), this);
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setDefault(true);
    // Stays disabled until NewNameChanged has judged the names.
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // Execute compares the dialog's result with mrOk, so the buttons close with these codes.
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnHelp, &QPushButton::clicked, this, [] { CallHelp(3030); });
    connect(edNewName, &QLineEdit::textChanged, this, [this] { NewNameChanged(); });
    // `clicked` comes from the user only, not from setChecked, which is why GetAttributes sets the
    // enabled state itself. Unchecking greys the dependent box but keeps its check mark.
    connect(cbCreateUpperTrigger, &QCheckBox::clicked, this,
            [this] { cbUpperUseOri->setEnabled(cbCreateUpperTrigger->isChecked()); });
}

bool TfrmDuplicateField::ClassExecute(IKLR_Column* existingColumn, IKLR_Column* newColumn) {
    KModalDialog<TfrmDuplicateField> dialog(KLR_CreateForm<TfrmDuplicateField>(nullptr));
    return dialog->Execute(existingColumn, newColumn);
}

void TfrmDuplicateField::NewNameChanged() {
    btnOK->setEnabled(KLR_DuplicateFieldOKEnabled(edCurrentName->text(), edNewName->text()));
}

// newColumn is required: its data type and specials are read before the window shows, and its name
// and specials are written after OK. Both columns must outlive the call, as only their pointers
// are kept.
bool TfrmDuplicateField::Execute(IKLR_Column* existingColumn, IKLR_Column* newColumn) {
    m_existing = existingColumn;
    m_new = newColumn;
    GetAttributes();
    m_upperCase = KLR_DuplicateFieldUpperCase(m_existing);
    // The edit is the validator's parent and frees it.
    if (m_upperCase) edNewName->setValidator(new TUpperCaseValidator(edNewName));
    if (Prompter().ExecDialog(*this) != mrOk) return false;
    SetAttributes();
    return true;
}

void TfrmDuplicateField::GetAttributes() {
    // The current name goes in first, because setting the new name triggers NewNameChanged, which
    // compares the two.
    edCurrentName->setText(m_existing ? m_existing->GetName() : QString());
    edNewName->setText(m_new ? m_new->GetName() : QString());
    IKLR_FieldSpecials* specials = KLR_FieldSpecialsOf(m_new);
    const TIBSFieldSpecials s = specials->GetFieldSpecials();
    // Without an existing column the copy is treated as not computed.
    const TDuplicateFieldEnables e =
        KLR_DuplicateFieldEnables(m_new->GetDatatype(), m_existing && m_existing->GetIsComputed());
    cbCreateUpperTrigger->setChecked(s.Contains(fsUpperField));
    // Checking and enabling are independent: a special the column already has stays checked in a
    // disabled box and is still written back on OK.
    cbCreateUpperTrigger->setEnabled(e.UpperTrigger);
    cbUpperUseOri->setChecked(s.Contains(fsUpperFromOri));
    cbUpperUseOri->setEnabled(cbCreateUpperTrigger->isChecked());
    cbCreateIndexASC->setChecked(s.Contains(fsAscIndex));
    cbCreateIndexDESC->setChecked(s.Contains(fsDescIndex));
    cbCreateIndexASC->setEnabled(e.Indices);
    cbCreateIndexDESC->setEnabled(e.Indices);
    // An edit sends no textChanged when its text stays the same, for example an empty name set
    // into the empty edit, so the OK button is settled here in any case.
    NewNameChanged();
}

void TfrmDuplicateField::SetAttributes() {
    IKLR_FieldSpecials* specials = KLR_FieldSpecialsOf(m_new);
    m_new->SetName(edNewName->text());
    const bool upper = cbCreateUpperTrigger->isChecked();
    // Without the trigger the original field name is not touched, and the specials keep the one
    // they had.
    if (upper) specials->SetOriFieldName(edCurrentName->text());
    // The dependent box may still be checked while greyed, so its value is passed along with
    // `upper` rather than alone.
    specials->SetFieldSpecials(KLR_DuplicateFieldSpecials(upper, cbUpperUseOri->isChecked(),
                                                          cbCreateIndexASC->isChecked(), cbCreateIndexDESC->isChecked()));
}
