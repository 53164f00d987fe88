/*
 * A modal dialog for the caption, program, working folder and parameters of one external tool.
 * Execute is the way in: it loads the caller's fields into the controls, runs the dialog and
 * copies them back only after OK. Choosing or typing a program also fills in the working folder as
 * long as that is empty, and OKClick refuses to close without a caption and a program.
 */
#include "fExternalToolDetails.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uGeneralGUI.h"

namespace {

// Programs on Linux carry no ending; scripts and bundles usually do
const QString kApplicationFilter =
    QStringLiteral("Programs and scripts (*.sh *.bash *.py *.pl *.AppImage *.run);;All Files (*)");

}  // namespace

TfrmExternalToolDetails::TfrmExternalToolDetails(QWidget* parent) : TfrmIBSForm(parent) {
    setObjectName(QStringLiteral("frmExternalToolDetails"));
    setWindowTitle(tr("External Tool Details"));
    setProperty("HelpContext", kHelpContext);
    // Closing must not delete the form, because Execute still reads the controls after the dialog
    // has ended.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* form = new QFormLayout;
    edCaption = new QLineEdit(this);
    edCaption->setObjectName(QStringLiteral("edCaption"));
    form->addRow(tr("Caption"), edCaption);
    edApplication = new QLineEdit(this);
    edApplication->setObjectName(QStringLiteral("edApplication"));
    btnApplication = new QPushButton(QStringLiteral("..."), this);
    btnApplication->setObjectName(QStringLiteral("btnApplication"));
    btnApplication->setFixedWidth(28);
    auto* appRow = new QHBoxLayout;
    appRow->addWidget(edApplication, 1);
    appRow->addWidget(btnApplication);
    form->addRow(tr("Application"), appRow);
    edWorkingDir = new QLineEdit(this);
    edWorkingDir->setObjectName(QStringLiteral("edWorkingDir"));
    btnWorkingDir = new QPushButton(QStringLiteral("..."), this);
    btnWorkingDir->setObjectName(QStringLiteral("btnWorkingDir"));
    btnWorkingDir->setFixedWidth(28);
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(edWorkingDir, 1);
    dirRow->addWidget(btnWorkingDir);
    form->addRow(tr("Working Dir"), dirRow);
    edParameters = new QLineEdit(this);
    edParameters->setObjectName(QStringLiteral("edParameters"));
    form->addRow(tr("Parameters"), edParameters);

    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(tr("Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(420, 180);

    // editingFinished comes with Enter or when the focus leaves, not with each key, so no folder
    // is derived from a half-typed path.
    connect(edApplication, &QLineEdit::editingFinished, this, &TfrmExternalToolDetails::ApplicationChanged);
    connect(btnApplication, &QPushButton::clicked, this, &TfrmExternalToolDetails::BrowseApplication);
    connect(btnWorkingDir, &QPushButton::clicked, this, [this] {
        const QString folder = Prompter().GetExistingDirectory(tr("Working Dir"), edWorkingDir->text(), this);
        // A cancelled folder dialog returns an empty string, which leaves the typed folder alone.
        if (!folder.isEmpty()) edWorkingDir->setText(folder);
    });
    connect(btnOK, &QPushButton::clicked, this, &TfrmExternalToolDetails::OKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { CallHelp(kHelpContext); });
}

// Returns true only after OK. On any other end the caller's fields stay as they were.
bool TfrmExternalToolDetails::Execute(QWidget* parent, TExternalToolFields& fields) {
    KModalDialog<TfrmExternalToolDetails> dialog(KLR_CreateForm<TfrmExternalToolDetails>(parent));
    dialog->SetFields(fields);
    const int result = Prompter().ExecDialog(*dialog);
    // The dialog is tested before it is used, since the fields are read from its controls after
    // the modal loop.
    if (!dialog || result != mrOk) return false;
    fields = dialog->Fields();
    return true;
}

void TfrmExternalToolDetails::SetFields(const TExternalToolFields& fields) {
    edCaption->setText(fields.Caption);
    edApplication->setText(fields.Application);
    edWorkingDir->setText(fields.WorkingDir);
    edParameters->setText(fields.Parameters);
}

TExternalToolFields TfrmExternalToolDetails::Fields() const {
    // The braces fill the struct by position. All four values are strings, so a changed member
    // order would swap them without a compile error.
    return {edCaption->text(), edApplication->text(), edWorkingDir->text(), edParameters->text()};
}

// Proposes the program's folder as the working folder, for example /opt/tool/bin for
// /opt/tool/bin/run.sh. A folder that is already filled in is never replaced, even when the
// program changes later.
void TfrmExternalToolDetails::ApplicationChanged() {
    const QString application = edApplication->text().trimmed();
    if (application.isEmpty() || !edWorkingDir->text().trimmed().isEmpty()) return;
    edWorkingDir->setText(QFileInfo(application).absolutePath());
}

void TfrmExternalToolDetails::BrowseApplication() {
    const QString file = Prompter().GetOpenFileName(tr("Application"), edApplication->text(), kApplicationFilter, this);
    if (file.isEmpty()) return;
    edApplication->setText(file);
    // setText does not emit editingFinished, so the working folder has to be derived by a direct
    // call here.
    ApplicationChanged();
}

void TfrmExternalToolDetails::OKClick() {
    // Blanks alone count as missing. Working folder and parameters may stay empty.
    if (edApplication->text().trimmed().isEmpty() || edCaption->text().trimmed().isEmpty()) {
        Prompter().MessageDlg(tr("Please enter all required details."), mtError, mbOK, this);
        return;
    }
    // Execute compares the result with mrOk, so this is the value that makes it take over the
    // fields.
    done(mrOk);
}
