#include "fIBDataPumpOptionsFrame.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "uKLR_StringList.h"

namespace {

const QString kTriggers = QStringLiteral("OPT_DISABLE_TRIGGERS");
const QString kUserIndices = QStringLiteral("OPT_DISABLE_USER_INDICES");

void LoadCheck(QCheckBox* box, const KStringList& options, const QString& name) {
    if (options.IndexOfName(name) < 0) return;
    bool ok = false;
    const int value = options.Values(name).trimmed().toInt(&ok);
    if (ok) box->setChecked(value != 0);
}

}  // namespace

TfrmIBDataPumpOptionsFrame::TfrmIBDataPumpOptionsFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSOptionsFrame(owner, schema) {
    setObjectName(QStringLiteral("frmIBDataPumpOptionsFrame"));
    auto* layout = new QVBoxLayout(this);
    llDBOptions = new QLabel(QStringLiteral("Target Database Options"), this);
    llDBOptions->setObjectName(QStringLiteral("llDBOptions"));
    QFont bold = llDBOptions->font();
    bold.setBold(true);
    llDBOptions->setFont(bold);
    layout->addWidget(llDBOptions);
    cbDisableTargetTriggers = new QCheckBox(QStringLiteral("Disable triggers in destination database"), this);
    cbDisableTargetTriggers->setObjectName(QStringLiteral("cbDisableTargetTriggers"));
    cbDisableTargetTriggers->setChecked(true);
    layout->addWidget(cbDisableTargetTriggers);
    cbDisableTargetUserIndices = new QCheckBox(QStringLiteral("Disable user-defined indices in destination database"), this);
    cbDisableTargetUserIndices->setObjectName(QStringLiteral("cbDisableTargetUserIndices"));
    cbDisableTargetUserIndices->setChecked(true);
    layout->addWidget(cbDisableTargetUserIndices);
    layout->addStretch(1);
}

void TfrmIBDataPumpOptionsFrame::LoadOptionsFromStrings(KStringList& options) {
    TfrmIBSOptionsFrame::LoadOptionsFromStrings(options);
    LoadCheck(cbDisableTargetTriggers, options, kTriggers);
    LoadCheck(cbDisableTargetUserIndices, options, kUserIndices);
}

void TfrmIBDataPumpOptionsFrame::SaveOptionsToStrings(KStringList& options) {
    TfrmIBSOptionsFrame::SaveOptionsToStrings(options);
    options.SetValue(kTriggers, cbDisableTargetTriggers->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    options.SetValue(kUserIndices, cbDisableTargetUserIndices->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}
