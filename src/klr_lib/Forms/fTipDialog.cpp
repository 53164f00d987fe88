/*
 * Builds a small modal dialog whose tip panel takes the tooltip colours, and shows it through the
 * prompter. ClassExecute is the way in: it creates the form, replaces the default texts, reveals
 * the help button when there is a help context, and runs the dialog. The constructor leaves the
 * form usable without any of these, with a default heading and the help button hidden.
 */
#include "fTipDialog.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uGeneralGUI.h"

TfrmTipDialog::TfrmTipDialog(QWidget* parent) : TfrmIBSForm(parent) {
    setObjectName(QStringLiteral("frmTipDialog"));
    setWindowTitle(QStringLiteral("Feature Tip"));
    setModal(true);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlTip"));
    // A child widget does not normally paint its own background; without this the Window colour
    // set below would not show.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    panel->setPalette(pal);
    panel->setFrameShape(QFrame::StyledPanel);
    lblHeading = new QLabel(QStringLiteral("Did you know..."), panel);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont f = lblHeading->font();
    f.setBold(true);
    lblHeading->setFont(f);
    lblTip = new QLabel(panel);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setWordWrap(true);
    auto* pl = new QVBoxLayout(panel);
    pl->addWidget(lblHeading);
    pl->addWidget(lblTip, 1);
    btnFeatureHelp = new QPushButton(QStringLiteral("Feature Help"), this);
    btnFeatureHelp->setObjectName(QStringLiteral("btnFeatureHelp"));
    btnFeatureHelp->hide();
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, [this] { done(mrOk); });
    // Reads m_helpContext at the time of the click, so ClassExecute can set it after the
    // constructor has made this connection.
    connect(btnFeatureHelp, &QPushButton::clicked, this, [this] { CallHelp(m_helpContext); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnFeatureHelp);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(panel, 1);
    main->addLayout(buttons);
    resize(380, 180);
}

void TfrmTipDialog::ClassExecute(bool show, const QString& tip, const QString& heading, int helpContext,
                                 QWidget* parent) {
    if (!show) return;
    KModalDialog<TfrmTipDialog> dlg(KLR_CreateForm<TfrmTipDialog>(parent));
    // An empty heading keeps "Did you know...".
    if (!heading.isEmpty()) dlg->lblHeading->setText(heading);
    dlg->lblTip->setText(tip);
    // Context 0 means no help topic, and the button stays hidden.
    if (helpContext != 0) {
        dlg->m_helpContext = helpContext;
        dlg->btnFeatureHelp->show();
    }
    Prompter().ExecDialog(*dlg);
}
