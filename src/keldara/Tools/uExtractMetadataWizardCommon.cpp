#include "uExtractMetadataWizardCommon.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWizard>

#include "fMain.h"
#include "tvSettings.h"
#include "uExportWizardCommon.h"
#include "uModuleManager.h"

void KLR_PrepareExtractWizard(QWizard* wizard) {
    wizard->setWizardStyle(QWizard::ModernStyle);
    wizard->setButtonText(QWizard::BackButton, QObject::tr("< Back"));
    wizard->setButtonText(QWizard::NextButton, QObject::tr("Next >"));
    wizard->setButtonText(QWizard::CancelButton, QObject::tr("Cancel"));
    wizard->setOption(QWizard::NoBackButtonOnStartPage, true);
    wizard->resize(560, 376);
}

QWizardPage* KLR_NewExtractWelcomePage(QWizard* wizard, const QString& subtitle, const QString& picture) {
    auto* page = new QWizardPage(wizard);
    page->setTitle(wizard->windowTitle());
    auto* layout = new QVBoxLayout(page);
    auto* text = new QLabel(subtitle, page);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch();
    page->setPixmap(QWizard::WatermarkPixmap, KLR_ExportWizardPicture(picture));
    return page;
}

bool KLR_ExtractSettingOn(const char* name, bool fallback) {
    if (!frmMain || !frmMain->Settings) return fallback;
    try {
        const QString v = frmMain->Settings->GetSettingByName(QLatin1String(name)).GetAsString().trimmed();
        return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    } catch (...) {
        return fallback;
    }
}

QIcon KLR_MainImage(int index) {
    return frmMain && frmMain->ilImages && index >= 0 ? frmMain->ilImages->Icon(index) : QIcon();
}
