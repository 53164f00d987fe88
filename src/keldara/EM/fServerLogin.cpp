/*
 * Drives the registration of a server through a wizard that hosts a login frame made by the GUI
 * factory for the chosen server type. While m_constructing is set, PageChanged does no more than
 * note the page. In register mode the frame is made on the way from the welcome page to the
 * details page; in properties mode it is made and filled before the first page is entered. Control
 * ends in done, which lets the frame test and store the input and closes the wizard only when that
 * succeeds or the user cancels.
 */
#include "fServerLogin.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWizardPage>

#include "fIBSFrame.h"
#include "fMessage.h"
#include "uGeneralGUI.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uResources.h"
#include "uServerProjectManager.h"

namespace {

// The wizard's picture; a drawn one when the resource is missing
QPixmap WizardPicture() {
    const QString path = KLR_ResourcePath(QStringLiteral("KLR_WIZ_REGISTERSERVER"));
    const QPixmap stored(path);
    if (!stored.isNull()) return stored;
    // A column of servers over a dark blue gradient
    QPixmap drawn(164, 314);
    QPainter p(&drawn);
    QLinearGradient g(0, 0, 0, 314);
    g.setColorAt(0, QColor(0x2A, 0x5F, 0x93));
    g.setColorAt(1, QColor(0x10, 0x2C, 0x4C));
    p.fillRect(drawn.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3; ++i) {
        // Each box is shifted 8 right and 62 down from the one before: the third starts at 58, 184
        // and ends at 130, 232, inside the 164 by 314 picture.
        const QRectF box(42 + i * 8, 60 + i * 62, 72, 48);
        p.setPen(QPen(QColor(0x0B, 0x1E, 0x33), 1.5));
        p.setBrush(QColor(0xD5, 0xDB, 0xE5));
        p.drawRoundedRect(box, 4, 4);
        p.setPen(QColor(0x7A, 0x86, 0x99));
        for (int l = 0; l < 3; ++l) p.drawLine(QPointF(box.left() + 10, box.top() + 12 + l * 9), QPointF(box.right() - 22, box.top() + 12 + l * 9));
        p.setPen(Qt::NoPen);
        p.setBrush(i == 2 ? QColor(0xF0, 0xB0, 0x20) : QColor(0x30, 0xC0, 0x50));
        p.drawEllipse(QRectF(box.right() - 16, box.bottom() - 14, 8, 8));
    }
    // The painter must let go of the pixmap before it is returned, since the painter is still
    // alive when the return value is made.
    p.end();
    return drawn;
}

}  // namespace

TfrmServerLogin::TfrmServerLogin(QWidget* owner, TMode mode) : QWizard(owner), m_mode(mode) {
    setObjectName(QStringLiteral("frmServerLogin"));
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::HaveHelpButton, true);
    setOption(QWizard::HaveCustomButton1, true);
    setOption(QWizard::HaveCustomButton2, true);
    setOption(QWizard::NoBackButtonOnStartPage, false);
    setButtonText(QWizard::CustomButton1, tr("To &Start Page"));
    setButtonText(QWizard::CustomButton2, tr("To &Last Page"));
    setButtonText(QWizard::BackButton, tr("< Back"));
    setButtonText(QWizard::NextButton, tr("Next >"));
    setButtonText(QWizard::FinishButton, tr("OK"));
    setButtonText(QWizard::CancelButton, tr("Cancel"));
    setButtonText(QWizard::HelpButton, tr("Help"));
    setButtonLayout({QWizard::HelpButton, QWizard::CustomButton1, QWizard::CustomButton2, QWizard::Stretch,
                     QWizard::BackButton, QWizard::NextButton, QWizard::FinishButton, QWizard::CancelButton});
    setPixmap(QWizard::WatermarkPixmap, WizardPicture());

    pageWelcome = new QWizardPage(this);
    pageWelcome->setObjectName(QStringLiteral("pageWelcome"));
    pageWelcome->setTitle(tr("Register Server Wizard"));
    pageWelcome->setSubTitle(tr("Select the type of your server"));
    auto* welcome = new QVBoxLayout(pageWelcome);
    lblWelcome = new QLabel(
        tr("Welcome to the Register Server Wizard. Here you will add a server and make it available to this application."),
        pageWelcome);
    lblWelcome->setWordWrap(true);
    welcome->addWidget(lblWelcome);
    welcome->addSpacing(16);
    lblServerType = new QLabel(tr("Server type:"), pageWelcome);
    welcome->addWidget(lblServerType);
    cbServerType = new QComboBox(pageWelcome);
    cbServerType->setObjectName(QStringLiteral("cbServerType"));
    lblServerType->setBuddy(cbServerType);
    welcome->addWidget(cbServerType);
    welcome->addStretch(1);
    setPage(WelcomePageId, pageWelcome);

    pageServerDetails = new QWizardPage(this);
    pageServerDetails->setObjectName(QStringLiteral("pageServerDetails"));
    pageServerDetails->setTitle(tr("Server Registration Properties"));
    pageServerDetails->setSubTitle(tr("Enter or modify the authentication information for this server"));
    pageServerDetails->setFinalPage(true);
    // The layout stays empty until MakeLoginFrame puts the frame in; it has no margins, so the
    // frame fills the whole page.
    m_frameLayout = new QVBoxLayout(pageServerDetails);
    m_frameLayout->setContentsMargins(0, 0, 0, 0);
    setPage(ServerDetailsPageId, pageServerDetails);

    connect(this, &QWizard::currentIdChanged, this, &TfrmServerLogin::PageChanged);
    connect(this, &QWizard::helpRequested, this, [] { CallHelp(0); });
    connect(this, &QWizard::customButtonClicked, this, [this](int which) {
        // The check of the Back button keeps the loop from leaving a page on which Back is
        // disabled, and -1 means that no page is current.
        if (which == QWizard::CustomButton1) {
            while (currentId() != WelcomePageId && button(QWizard::BackButton)->isEnabled() && currentId() != -1) back();
        } else if (which == QWizard::CustomButton2) {
            while (currentId() != ServerDetailsPageId && currentId() != -1) next();
        }
    });
    resize(560, 400);
}

TfrmServerLogin* TfrmServerLogin::CreateRegister(QWidget* owner) {
    // The unique_ptr deletes the half-built wizard when a later step raises; release hands it to
    // the caller only when complete.
    std::unique_ptr<TfrmServerLogin> w(new TfrmServerLogin(owner, smRegister));
    w->setWindowTitle(tr("Register Server"));
    w->FillServerTypes();
    w->setStartId(WelcomePageId);
    // Cleared before restart, so the welcome page is already handled as a normal page change;
    // coming from -1 it makes no frame.
    w->m_constructing = false;
    w->restart();
    return w.release();
}

TfrmServerLogin* TfrmServerLogin::CreateProperties(QWidget* owner, TKLR_ServerRegistration* registration) {
    KLR_ASSERT(registration, "fServerLogin", "CreateProperties needs a registration");
    std::unique_ptr<TfrmServerLogin> w(new TfrmServerLogin(owner, smProperties));
    w->setWindowTitle(tr("Server Properties"));
    // One page: OK and Cancel, none of the wizard's steps
    w->setOption(QWizard::HaveCustomButton1, false);
    w->setOption(QWizard::HaveCustomButton2, false);
    w->setButtonLayout({QWizard::HelpButton, QWizard::Stretch, QWizard::FinishButton, QWizard::CancelButton});
    w->FillServerTypes();
    // Must follow FillServerTypes, which sets m_connectionType to the first type in the list;
    // MakeLoginFrame then picks the frame by this value.
    w->m_connectionType = registration->ServerType;
    w->MakeLoginFrame();
    if (w->m_frame) {
        w->m_frame->Registration = registration;
        w->m_frame->ShowData();
    }
    w->setStartId(ServerDetailsPageId);
    w->restart();
    w->m_constructing = false;
    // The server type cannot change here
    w->button(QWizard::BackButton)->setEnabled(false);
    w->button(QWizard::CustomButton1)->setEnabled(false);
    return w.release();
}

// Null without a frame; m_frame is a QPointer, so a deleted frame counts as none.
TKLR_ServerRegistration* TfrmServerLogin::GetRegistration() const { return m_frame ? m_frame->Registration : nullptr; }

void TfrmServerLogin::FillServerTypes() {
    QList<TKLR_ServerTypeItem> types;
    KLR_GetAvailableServerTypeStrings(types, false);
    KLR_ASSERT(!types.isEmpty(), "fServerLogin", "No server types available");
    cbServerType->clear();
    for (const TKLR_ServerTypeItem& t : types) cbServerType->addItem(t.Text, int(t.ConnectionType));
    cbServerType->setCurrentIndex(0);
    m_connectionType = TKLR_ConnectionType(cbServerType->itemData(0).toInt());
}

void TfrmServerLogin::PageChanged(int id) {
    const int previous = m_previousPage;
    m_previousPage = id;
    if (m_constructing) return;
    // Going from 0 to 1 makes a frame each time, so returning to the welcome page and coming
    // forward again discards what was typed. A start on page 1 arrives from -1 and keeps the frame
    // CreateProperties filled.
    if (previous == WelcomePageId && id == ServerDetailsPageId) {
        // Leaving the welcome page: its server type; entering the details page: a new frame
        if (cbServerType->currentIndex() >= 0)
            m_connectionType = TKLR_ConnectionType(cbServerType->currentData().toInt());
        MakeLoginFrame();
    }
    if (m_mode == smProperties && id == ServerDetailsPageId) {
        button(QWizard::BackButton)->setEnabled(false);
        button(QWizard::CustomButton1)->setEnabled(false);
    }
}

void TfrmServerLogin::MakeLoginFrame() {
    // Deleting the old frame first sets the QPointer to null, so m_frame does not dangle when the
    // factory raises, and the page holds one frame at a time.
    delete m_frame.data();
    QWidget* made = KLR_GetGUIComponent(pageServerDetails, m_connectionType, GUICategory::Login, GUILogin::LoginFrame);
    auto* frame = qobject_cast<TfrmIBSLoginFrame*>(made);
    // A widget of another class is deleted before raising, since nothing else would remove it from
    // the page. A null answer raises nothing and leaves the page without a frame, and done then
    // ignores OK.
    if (made && !frame) {
        delete made;
        throw Exception(QStringLiteral("The server module answered no login frame."));
    }
    m_frame = frame;
    if (frame) {
        m_frameLayout->addWidget(frame);
        frame->show();
    }
}

void TfrmServerLogin::done(int result) {
    // Cancel skips the frame altogether: nothing is tested or stored.
    if (result != QDialog::Rejected) {
        if (!m_frame) return;  // nothing to register with: stays open
        // A failure (a duplicate registration, a registry that cannot be written) is shown
        // and keeps the wizard open with what was entered
        try {
            if (!m_frame->TestLogin()) return;
            if (m_mode == smRegister) {
                m_frame->CreateProject();
            } else {
                m_frame->ModifyProject();
                // Runs after ModifyProject so that the changed registration is what gets saved.
                if (TServerProjectManager* manager = ServerProjectManager()) manager->Save();
            }
        } catch (const std::exception& e) {
            TfrmMessage::Execute(e);
            return;
        }
    }
    QWizard::done(result);
}
