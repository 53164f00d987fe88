#include "fMSQLEditorDefaultFrame.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "uEditorPageAttach.h"
#include "uKLR_DBInterfaces.h"
#include "uMSQLOwnerBox.h"

namespace klrms {

TfrmMSQLEditorDefaultFrame::TfrmMSQLEditorDefaultFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMSQLEditorDefaultFrame"));
    OwnerBox = new TMSQLOwnerBox(this, {}, [this](const QString& owner) {
        if (m_default && !m_loading) m_default->SetOwnerName(owner);
    });
    Label1 = new QLabel(QStringLiteral("Default value"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edDefaultValue = new QLineEdit(this);
    edDefaultValue->setObjectName(QStringLiteral("edDefaultValue"));
    edDefaultValue->setEnabled(false);
    Label1->setBuddy(edDefaultValue);
    auto* column = new QVBoxLayout(this);
    column->addWidget(OwnerBox->pnlOwnerBox);
    column->addWidget(Label1);
    column->addWidget(edDefaultValue);
    column->addStretch(1);
    connect(edDefaultValue, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_default && !m_loading) m_default->SetDefaultValue(text);
    });
}

void TfrmMSQLEditorDefaultFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    OwnerBox->Fill(GetSchema(), [this] { return MSQLPossibleOwnerNames(GetSchema()); });
}

void TfrmMSQLEditorDefaultFrame::AttachObject(IKLR_BaseInterface* object) {
    m_default = KLR_AttachAs<IKLR_Default>(object, "IKLR_Default");
    if (m_default && m_default->IsNew()) OwnerBox->SelectForNew();
    if (!m_default) {
        QScopedValueRollback<bool> loading(m_loading, true);
        edDefaultValue->clear();
    }
}

void TfrmMSQLEditorDefaultFrame::ObjectToGUI() {
    if (!m_default) return;
    QScopedValueRollback<bool> loading(m_loading, true);
    edDefaultValue->setText(m_default->GetDefaultValue());
    OwnerBox->Show(m_default->GetOwnerName(), m_default->IsNew());
}

void TfrmMSQLEditorDefaultFrame::SetGUIEnabled(bool enabled) {
    const bool isNew = m_default && m_default->IsNew();
    edDefaultValue->setEnabled(enabled && isNew);
    OwnerBox->SetEnabled(enabled && m_default, isNew);
}

}  // namespace klrms
