#include "fIBSNew.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"

TfrmIBSTitledDialog::TfrmIBSTitledDialog(QWidget* parent, const QString& title, const QString& subtitle,
                                         bool helpFirst)
    : TfrmIBSForm(parent) {
    setModal(true);
    pnlTitle = new QFrame(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setAutoFillBackground(true);
    QPalette pal = pnlTitle->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    pnlTitle->setPalette(pal);
    lblTitle = new QLabel(title, pnlTitle);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblSubTitle = new QLabel(subtitle, pnlTitle);
    lblSubTitle->setObjectName(QStringLiteral("lblSubTitle"));
    imgTitle = new QLabel(pnlTitle);
    imgTitle->setObjectName(QStringLiteral("imgTitle"));
    imgTitle->setPixmap(style()->standardIcon(QStyle::SP_FileDialogNewFolder).pixmap(32, 32));
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblSubTitle);
    auto* tl = new QHBoxLayout(pnlTitle);
    tl->addLayout(texts, 1);
    tl->addWidget(imgTitle);

    pnlBody = new QFrame(this);
    pnlBody->setObjectName(QStringLiteral("pnlBody"));

    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    if (helpFirst) buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    if (!helpFirst) buttons->addWidget(btnHelp);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 8);
    main->addWidget(pnlTitle);
    main->addWidget(pnlBody, 1);
    main->addLayout(buttons);
}

void TfrmIBSTitledDialog::FormCreate() {
    TfrmIBSForm::FormCreate();
    const struct {
        QPushButton* button;
        const char* key;
    } captions[] = {{btnHelp, "text.general.gui.btn_help.caption"},
                    {btnOK, "text.general.gui.btn_ok.caption"},
                    {btnCancel, "text.general.gui.btn_cancel.caption"}};
    for (const auto& c : captions) {
        const QString text = LanguageText(QLatin1String(c.key));
        if (!text.isEmpty()) c.button->setText(text);
    }
}

TfrmIBSNew::TfrmIBSNew(QWidget* parent)
    : TfrmIBSTitledDialog(parent, QStringLiteral("[insert title here]"), QStringLiteral("[insert subtitle here]"),
                          true) {
    setObjectName(QStringLiteral("frmIBSNew"));
}

TfrmIBSPropertySheet::TfrmIBSPropertySheet(QWidget* parent)
    : TfrmIBSTitledDialog(parent, QStringLiteral("Title"), QStringLiteral("Subtitle"), false) {
    setObjectName(QStringLiteral("frmIBSPropertySheet"));
    setWindowTitle(QStringLiteral("Property Sheet"));
}
