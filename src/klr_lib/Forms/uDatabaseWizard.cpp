#include "uDatabaseWizard.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWizard>
#include <QtWidgets/QWizardPage>

#include <memory>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uResources.h"

QPixmap KLR_WizardPicture(const QString& resourceName) {
    const QPixmap stored(KLR_ResourcePath(resourceName));
    if (!stored.isNull()) return stored;
    // A database drum over a dark gradient
    QPixmap drawn(164, 314);
    QPainter p(&drawn);
    QLinearGradient g(0, 0, 0, 314);
    g.setColorAt(0, QColor(0x8A, 0x1C, 0x1C));
    g.setColorAt(1, QColor(0x33, 0x0A, 0x0A));
    p.fillRect(drawn.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x08, 0x08), 1.5));
    for (int i = 2; i >= 0; --i) {
        const QRectF body(37, 110 + i * 34, 90, 40);
        p.setBrush(QColor(0xE8, 0xD8, 0xB0));
        p.drawRect(body.adjusted(0, 0, 0, -10));
        p.drawEllipse(QRectF(body.left(), body.bottom() - 20, body.width(), 20));
        p.drawEllipse(QRectF(body.left(), body.top() - 10, body.width(), 20));
    }
    if (resourceName.contains(QLatin1String("CREATE"))) {
        p.setBrush(QColor(0xF0, 0xC0, 0x30));
        p.drawEllipse(QRectF(100, 80, 40, 40));
        p.setPen(QPen(QColor(0x20, 0x08, 0x08), 4));
        p.drawLine(QPointF(120, 88), QPointF(120, 112));
        p.drawLine(QPointF(108, 100), QPointF(132, 100));
    }
    p.end();
    return drawn;
}

void KLR_SetupDatabaseWizard(QWizard* wizard, const QString& finishText, int helpContext, const QString& pictureName) {
    wizard->setWizardStyle(QWizard::ModernStyle);
    wizard->setOption(QWizard::HaveHelpButton, true);
    wizard->setButtonText(QWizard::BackButton, QWizard::tr("< Back"));
    wizard->setButtonText(QWizard::NextButton, QWizard::tr("Next >"));
    wizard->setButtonText(QWizard::FinishButton, finishText);
    wizard->setButtonText(QWizard::CancelButton, QWizard::tr("Cancel"));
    wizard->setButtonText(QWizard::HelpButton, QWizard::tr("Help"));
    wizard->setProperty("HelpContext", helpContext);
    wizard->setPixmap(QWizard::WatermarkPixmap, KLR_WizardPicture(pictureName));
    QObject::connect(wizard, &QWizard::helpRequested, wizard, [] { CallHelp(0); });
}

QWizardPage* KLR_NewRegisterWizardPage(QWizard* wizard, const QString& name, const QString& subTitle) {
    auto* page = new QWizardPage(wizard);
    page->setObjectName(name);
    page->setTitle(QWizard::tr("Register Database Wizard"));
    if (!subTitle.isEmpty()) page->setSubTitle(subTitle);
    return page;
}

void KLR_AddWizardBullets(QVBoxLayout* layout, QWizardPage* page, const QStringList& lines) {
    for (const QString& line : lines) {
        auto* label = new QLabel(QStringLiteral("\u2022 ") + line, page);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addStretch(1);
}

void KLR_AddLoginRows(QFormLayout* form, QWidget* page, QLineEdit*& userName, QLineEdit*& password,
                      const QString& userText) {
    userName = new QLineEdit(userText, page);
    userName->setObjectName(QStringLiteral("edUserName"));
    form->addRow(QWizard::tr("Username:"), userName);
    password = new QLineEdit(page);
    password->setObjectName(QStringLiteral("edPassword"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QWizard::tr("Password:"), password);
}

void KLR_FillWizardOptionsPage(QWizardPage* page, QWidget* options) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(options);
}

bool KLR_TestRegisterConnection(QWidget* parent, const QString& database,
                                const std::function<TKLR_Connection*()>& newConnection) {
    try {
        const TScreenWaitScope wait;
        if (database.trimmed().isEmpty()) throw Exception(QStringLiteral("\"Database\" cannot be empty."));
        std::unique_ptr<TKLR_Connection> c(newConnection());
        c->Connect();
        c->Disconnect();
        return true;
    } catch (const std::exception& e) {
        const auto* k = dynamic_cast<const Exception*>(&e);
        const QString message = k ? k->Message() : QString::fromLocal8Bit(e.what());
        const QString text =
            QStringLiteral("Error while testing connection: \n\r") + message + QStringLiteral("\n\r\n\rRegister anyway?");
        return Prompter().MessageDlg(text, mtError, mbYesNoCancel, parent) == mrYes;
    }
}
