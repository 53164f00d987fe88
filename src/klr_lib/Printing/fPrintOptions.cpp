/*
 * Wraps the options frame in a modal window whose two buttons end it with mrOk or mrCancel; the
 * choices live in the frame's boxes, so the caller must read them while the dialog object still
 * exists.
 */
#include "fPrintOptions.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fPrintOptionsFrame.h"

TfrmPrintOptions::TfrmPrintOptions(QWidget* owner, TKLR_ObjectType objectType, IKLR_Schema* schema)
    : TfrmIBSForm(owner) {
    setObjectName(QStringLiteral("frmPrintOptions"));
    setWindowTitle(QStringLiteral("Printing Options"));
    setModal(true);
    Frame = KLR_CreateForm<TfrmPrintOptionsFrame>(this, schema);
    Frame->ShowOptionsForObjectType(objectType);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // The number given to done is the result the caller compares: AskOptions reads the options
    // after mrOk and gives up otherwise.
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Frame);
    main->addLayout(buttons);
    resize(300, 280);
}

QStringList TfrmPrintOptions::GetParameters() { return Frame->GetOptions(); }
