/*
 * Asks for a new object name and, for objects that can report dependencies, embeds a pane that
 * lists them. Execute calls Prepare to fill the controls and then runs the dialog through the
 * prompter. From then on edNewNameChange keeps OK in step with the typed text.
 */
#include "fRenameObjectNewName.h"

#include <QtGui/QValidator>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fDependencies.h"
#include "uAlgemeen.h"
#include "uKLR_DB.h"
#include "uKLR_DBInterfaces.h"

namespace {

// Turns typed letters to upper case
class TRenameUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the input in place and accepts it, so no key is refused: typing emp_1 gives EMP_1.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace

TfrmRenameObjectNewName::TfrmRenameObjectNewName(QWidget* parent) : TfrmIBSNew(parent) {
    setObjectName(QStringLiteral("frmRenameObjectNewName"));
    setWindowTitle(QStringLiteral("Rename Object"));
    lblTitle->setText(QStringLiteral("Rename Object"));
    lblSubTitle->setText(QStringLiteral("Enter a new name for this object"));
    lblWarning = new QLabel(QStringLiteral("WARNING: renaming an object can invalidate depending objects."), pnlBody);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setWordWrap(true);
    edObject = new QLineEdit(pnlBody);
    edObject->setObjectName(QStringLiteral("edObject"));
    edObject->setReadOnly(true);
    edNewName = new QLineEdit(pnlBody);
    edNewName->setObjectName(QStringLiteral("edNewName"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Object"), edObject);
    form->addRow(QStringLiteral("New Name"), edNewName);
    pnlDependencies = new QWidget(pnlBody);
    pnlDependencies->setObjectName(QStringLiteral("pnlDependencies"));
    // This height is also what Prepare takes off the dialog when the panel is not needed.
    pnlDependencies->setMinimumHeight(220);
    auto* dl = new QVBoxLayout(pnlDependencies);
    dl->setContentsMargins(0, 0, 0, 0);
    auto* body = new QVBoxLayout(pnlBody);
    body->addWidget(lblWarning);
    body->addLayout(form);
    body->addWidget(pnlDependencies, 1);
    connect(edNewName, &QLineEdit::textChanged, this, &TfrmRenameObjectNewName::edNewNameChange);
    btnHelp->hide();
    resize(460, 420);
    // The position is not remembered: the dialog opens where the window manager puts it
    setProperty("StorePosition", false);
}

void TfrmRenameObjectNewName::SetNameRules(bool upperCase, int maxLength) {
    // The edit owns the validator and deletes it along with itself. Passing false later does not
    // take an installed validator away.
    if (upperCase) edNewName->setValidator(new TRenameUpperCaseValidator(edNewName));
    if (maxLength > 0) edNewName->setMaxLength(maxLength);
}

// Run it once for each dialog, as each run for a dependable object adds another dependency pane.
void TfrmRenameObjectNewName::Prepare(IKLR_SchemaObject* object) {
    // 1.
    btnOK->setEnabled(false);
    const QString name = object ? object->GetName() : QString();
    edObject->setText(name);
    {
        // Keeps edNewNameChange from running on the preset text; the call at the end of Prepare
        // sets OK once everything is in place.
        const QSignalBlocker block(edNewName);
        edNewName->setText(name);
    }
    // 2. - 3.
    auto* dependable = Supports<IKLR_Dependable>(object);
    if (dependable) {
        // The wait cursor must be given back on both ways out, hence the catch that ends it and
        // rethrows.
        StartWaitCursor();
        try {
            frmDependencies = TfrmDependencies::Create(pnlDependencies, object->GetSchema());
            pnlDependencies->layout()->addWidget(frmDependencies);
            frmDependencies->SetObject(dependable);
            frmDependencies->HideDependsOnPane();
            frmDependencies->RefreshDependencies();
        } catch (...) {
            EndWaitCursor();
            throw;
        }
        EndWaitCursor();
    } else {
        const int h = pnlDependencies->minimumHeight();
        pnlDependencies->hide();
        // Shrinks the dialog by the hidden panel's height, but not below 180: a height of 420
        // becomes 420 - 220 = 200.
        resize(width(), qMax(180, height() - h));
    }
    edNewNameChange();
}

// After true, the caller reads the new name from edNewName; nothing is renamed here.
bool TfrmRenameObjectNewName::Execute(IKLR_SchemaObject* object) {
    Prepare(object);
    return Prompter().ExecDialog(*this) == mrOk;
}

void TfrmRenameObjectNewName::edNewNameChange() {
    const QString typed = edNewName->text();
    // With EMP as the current name, EMP and a few blanks leave OK off, while Emp turns it on.
    btnOK->setEnabled(typed != edObject->text() && !typed.trimmed().isEmpty());
}
