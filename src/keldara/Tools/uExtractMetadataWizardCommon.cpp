/*
 * Builds the frame, welcome page, icons and progress marks that several wizards share, and reads
 * flags from the settings store. Settings and images come from ShellServices and either may be
 * absent; callers then get their own fallback, an empty icon or the style's folder picture.
 */
#include "uExtractMetadataWizardCommon.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWizard>

#include "ZVCbRb.h"
#include "uShellServices.h"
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
    // The title is copied at this moment, so the wizard's window title must be set before the page
    // is made.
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
    if (!ShellServices().Settings) return fallback;
    try {
        const QString v = ShellServices().Settings->GetSettingByName(QLatin1String(name)).GetAsString().trimmed();
        // Any other stored text, such as "yes" or an empty value, reads as off; the fallback
        // serves only a missing store or a failed lookup.
        return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    } catch (...) {
        return fallback;
    }
}

QIcon KLR_MainImage(int index) {
    return ShellServices().Images && index >= 0 ? ShellServices().Images->Icon(index) : QIcon();
}

QIcon KLR_FolderImage(int index) {
    const QIcon icon = KLR_MainImage(index);
    // An icon can be non-null and still offer no picture, so its sizes are checked too.
    if (!icon.isNull() && !icon.availableSizes().isEmpty()) return icon;
    return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
}

TZVCheckBox* KLR_NewProgressMark(QWidget* parent, TZVCbRbHost* host, const QString& caption) {
    auto* box = new TZVCheckBox(parent);
    box->SetHost(host);
    box->SetCaption(caption);
    box->SetAllowGrayed(true);
    box->SetReadOnly(true);
    // The wizard's pages are drawn on the base colour
    box->SetColor(parent->palette().color(QPalette::Base));
    // At least 17 pixels: a 13-pixel cell gives 17, a 20-pixel cell gives 22.
    const int height = qMax(17, host->CellSize().height() + 2);
    box->setFixedHeight(height);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(caption) + host->CellSize().width() + 16);
    return box;
}
