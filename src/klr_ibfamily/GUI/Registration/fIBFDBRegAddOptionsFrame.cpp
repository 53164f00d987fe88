/*
 * Adds an upper-case check box to the common registration options and carries it between the page
 * and the attached registration. Both directions run the base class first and do nothing more when
 * no registration is attached.
 */
#include "fIBFDBRegAddOptionsFrame.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>

#include "uIBAdminSettings.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"

namespace {

const QString kUpper = QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS");

}  // namespace

// Only the pointer to the setting's name is kept, so the text has to outlive the frame; a string
// literal does.
TfrmIBFDBRegAddOptionsFrame::TfrmIBFDBRegAddOptionsFrame(QWidget* owner, const char* upperCaseSetting)
    : TfrmDBRegOptionsFrame(owner), m_upperCaseSetting(upperCaseSetting) {
    setObjectName(QStringLiteral("frmIBDBRegAddOptionsFrame"));
    KeepUnknownCharset = true;
    chkUpperCase = new QCheckBox(tr("Uppercase Identifiers"), GeneralLayout()->parentWidget());
    chkUpperCase->setObjectName(QStringLiteral("chkUpperCase"));
    GeneralLayout()->insertRow(1, chkUpperCase);
}

void TfrmIBFDBRegAddOptionsFrame::GetAttributes() {
    TfrmDBRegOptionsFrame::GetAttributes();
    if (!Database()) return;
    // The module's setting, itself 1 by default, is handed over as the fallback for the stored
    // option.
    chkUpperCase->setChecked(IntOption(Database()->RegistrationOptions().Values(kUpper), IBSettingInt(m_upperCaseSetting, 1)) != 0);
}

void TfrmIBFDBRegAddOptionsFrame::SetAttributes() {
    TfrmDBRegOptionsFrame::SetAttributes();
    if (!Database()) return;
    Database()->RegistrationOptions().SetValue(kUpper, chkUpperCase->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}
