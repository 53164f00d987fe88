/*
 * Builds a small two-choice dialog in code and returns the answer through a static call. Ask
 * creates the dialog, runs it through the prompter and reads the radio buttons only after an OK.
 * The buttons end the dialog with mrOk or mrCancel, the values Ask tests for.
 */
#include "fExtractModified.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "tvLFormLanguage.h"

TfrmExtractModified::TfrmExtractModified(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmExtractModified"));
    setWindowTitle(QStringLiteral("Extract DDL for..."));
    auto* layout = new QVBoxLayout(this);
    // Both radio buttons have the dialog as parent, so Qt makes them exclusive without a button
    // group.
    rbModificationsOnly = new QRadioButton(QStringLiteral("Modifications only"), this);
    rbModificationsOnly->setObjectName(QStringLiteral("rbModificationsOnly"));
    rbModificationsOnly->setChecked(true);
    rbComplete = new QRadioButton(QStringLiteral("Complete definition"), this);
    rbComplete->setObjectName(QStringLiteral("rbComplete"));
    layout->addWidget(rbModificationsOnly);
    layout->addWidget(rbComplete);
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
    // The language texts, as the plain forms take them when they are made
    try {
        TtvFormLanguage language(this);
        // A failure here is swallowed: the dialog still opens, with whatever texts it has by then.
        language.Execute();
    } catch (...) {
    }
}

bool TfrmExtractModified::Ask(QWidget* parent, bool& modificationsOnly) {
    KModalDialog<TfrmExtractModified> dialog(new TfrmExtractModified(parent));
    // The dialog runs first and the pointer is tested afterwards, since the dialog can be
    // destroyed while it is open, for example with its parent. On false, modificationsOnly keeps
    // the caller's value.
    if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return false;
    modificationsOnly = dialog->rbModificationsOnly->isChecked();
    return true;
}
