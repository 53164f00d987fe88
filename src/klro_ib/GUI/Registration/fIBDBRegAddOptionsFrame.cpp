/*
 * Adds an upper-case check box to the registration options page and moves its state between the
 * control and the registration's option list.
 */
#include "fIBDBRegAddOptionsFrame.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>

#include "tvSettings.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uSettings.h"

namespace {

const QString kUpper = QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS");

// Falls back to 1, meaning checked, when there are no settings or reading this one throws an
// Exception.
int UpperCaseDefault() {
    if (!SettingsAssigned()) return 1;
    try {
        return Settings().SettingByName(QStringLiteral("IBUseUpperCaseByDefault")).GetAsInteger();
    } catch (const Exception&) {
        return 1;
    }
}

}  // namespace

TfrmIBDBRegAddOptionsFrame::TfrmIBDBRegAddOptionsFrame(QWidget* owner) : TfrmDBRegOptionsFrame(owner) {
    setObjectName(QStringLiteral("frmIBDBRegAddOptionsFrame"));
    KeepUnknownCharset = true;
    chkUpperCase = new QCheckBox(tr("Uppercase Identifiers"), GeneralLayout()->parentWidget());
    chkUpperCase->setObjectName(QStringLiteral("chkUpperCase"));
    GeneralLayout()->insertRow(1, chkUpperCase);
}

void TfrmIBDBRegAddOptionsFrame::GetAttributes() {
    TfrmDBRegOptionsFrame::GetAttributes();
    if (!Database()) return;
    // Any number but 0 checks the box; the setting's value is passed along as the fallback.
    chkUpperCase->setChecked(IntOption(Database()->RegistrationOptions().Values(kUpper), UpperCaseDefault()) != 0);
}

void TfrmIBDBRegAddOptionsFrame::SetAttributes() {
    TfrmDBRegOptionsFrame::SetAttributes();
    if (!Database()) return;
    // Unchecked is stored as an explicit "0", so a later change of the default setting leaves this
    // registration as it is.
    Database()->RegistrationOptions().SetValue(kUpper, chkUpperCase->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}
