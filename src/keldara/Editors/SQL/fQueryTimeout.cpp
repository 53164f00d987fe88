/*
 * Maps one integer onto three radio buttons and an edit, and back again. ExecuteQueryTimeout loads
 * the caller's value through SetValue, runs the dialog, and reads the choice with Value. The value
 * -2 is internal: it marks unusable text, keeps the OK button from accepting, and never reaches
 * the caller's variable.
 */
#include "fQueryTimeout.h"

#include <QtGui/QIntValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"

TfrmQueryTimeout::TfrmQueryTimeout(QWidget* parent) : TfrmIBSForm(parent) {
    setObjectName(QStringLiteral("frmQueryTimeout"));
    setWindowTitle(QStringLiteral("Query Timeout"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter a query timeout value, in seconds."), this));
    auto* grid = new QGridLayout;
    // The three radio buttons share this dialog as parent, which makes Qt treat them as one
    // exclusive group; a different parent for one of them would break that.
    rbTimeout = new QRadioButton(QStringLiteral("Timeout"), this);
    rbTimeout->setObjectName(QStringLiteral("rbTimeout"));
    edTimeoutValue = new QLineEdit(QStringLiteral("30"), this);
    edTimeoutValue->setObjectName(QStringLiteral("edTimeoutValue"));
    edTimeoutValue->setAlignment(Qt::AlignRight);
    // The validator blocks letters while typing but still lets an empty edit or a lone 0 stand as
    // unfinished input, so OK has to check again.
    edTimeoutValue->setValidator(new QIntValidator(1, 2147483647, edTimeoutValue));
    rbDefault = new QRadioButton(QStringLiteral("Default timeout"), this);
    rbDefault->setObjectName(QStringLiteral("rbDefault"));
    rbDisable = new QRadioButton(QStringLiteral("Disable timeout"), this);
    rbDisable->setObjectName(QStringLiteral("rbDisable"));
    grid->addWidget(rbTimeout, 0, 0);
    grid->addWidget(edTimeoutValue, 0, 1);
    grid->addWidget(rbDefault, 1, 0, 1, 2);
    grid->addWidget(rbDisable, 2, 0, 1, 2);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    btnHelp->hide();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (Value() == -2) {
            Prompter().MessageDlg(QStringLiteral("Enter a whole number of seconds."), mtError, mbOK, this);
            return;
        }
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(rbTimeout, &QRadioButton::toggled, edTimeoutValue, &QWidget::setEnabled);
    rbDefault->setChecked(true);
    // rbTimeout was never checked, so selecting rbDefault emits no toggled signal from it; the
    // edit must be disabled by hand to match.
    edTimeoutValue->setEnabled(false);
}

void TfrmQueryTimeout::SetValue(int timeout) {
    // Any negative number selects the default, so -5 reads back as -1. The edit keeps its earlier
    // text here and for 0.
    if (timeout < 0) rbDefault->setChecked(true);
    else if (timeout == 0) rbDisable->setChecked(true);
    else {
        // Checking the button also enables the edit, through the toggled connection.
        rbTimeout->setChecked(true);
        edTimeoutValue->setText(QString::number(timeout));
    }
}

int TfrmQueryTimeout::Value() const {
    if (rbDefault->isChecked()) return -1;
    if (rbDisable->isChecked()) return 0;
    bool ok = false;
    // Conversion fails on empty text and on numbers beyond int: "45" gives 45, while "", "0" and
    // "2147483648" all give -2.
    const int value = edTimeoutValue->text().trimmed().toInt(&ok);
    return ok && value > 0 ? value : -2;
}

bool TfrmQueryTimeout::ExecuteQueryTimeout(int& timeout, QWidget* parent) {
    KModalDialog<TfrmQueryTimeout> dialog(KLR_CreateForm<TfrmQueryTimeout>(parent));
    dialog->SetValue(timeout);
    // The dialog is tested after the modal run and before Value reads its controls, in case it no
    // longer exists by then.
    if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return false;
    const int value = dialog->Value();
    // An mrOk that did not pass through the button's check can still meet -2; timeout then keeps
    // the caller's value.
    if (value == -2) return false;
    timeout = value;
    return true;
}
