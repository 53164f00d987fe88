/*
 * Ties one line edit to the DLL name of an extended stored procedure. Typed text and a path picked
 * in Browse take the same way into the procedure, through the textChanged handler. m_loading
 * closes that way while AttachObject or ObjectToGUI changes the text. SetGUIEnabled opens the box
 * only for a new procedure, and Browse tests the box before it does anything.
 */
#include "fMSQLEditorExtendedProcedureFrame.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "uEditorPageAttach.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_MSSQLInterfaces.h"
#include "uMSQLServerFileBrowse.h"

namespace klrms {

TfrmMSQLEditorExtendedProcedureFrame::TfrmMSQLEditorExtendedProcedureFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMSQLEditorExtendedProcedureFrame"));
    Label1 = new QLabel(QStringLiteral("DLL name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edDLLName = new QLineEdit(this);
    edDLLName->setObjectName(QStringLiteral("edDLLName"));
    edDLLName->setEnabled(false);
    Label1->setBuddy(edDLLName);
    btnBrowse = new QPushButton(QStringLiteral("..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setFixedWidth(28);
    btnBrowse->setEnabled(false);
    auto* row = new QHBoxLayout;
    row->addWidget(edDLLName, 1);
    row->addWidget(btnBrowse);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Label1);
    column->addLayout(row);
    column->addStretch(1);
    connect(edDLLName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_procedure && !m_loading) m_procedure->SetDLLName(text);
    });
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmMSQLEditorExtendedProcedureFrame::Browse);
}

TKLR_ServerRegistration* TfrmMSQLEditorExtendedProcedureFrame::ServerRegistration() const {
    IKLR_Schema* schema = GetSchema();
    IKLR_DatabaseSession* session = schema ? schema->GetSession() : nullptr;
    IKLR_Server* server = session ? session->GetServer() : nullptr;
    // The cast gives null for a server object that is not a registration, the same result as for a
    // missing schema, session or server.
    return server ? dynamic_cast<TKLR_ServerRegistration*>(server) : nullptr;
}

void TfrmMSQLEditorExtendedProcedureFrame::Browse() {
    // Browse is public and can be called without the button, so it makes its own check that the
    // name may be changed.
    if (!m_procedure || !edDLLName->isEnabled()) return;
    QString path;
    TMSQLServerFileBrowse& browse = MSQLServerFileBrowse();
    // Without a browser installed, or when it returns false, the box stays as it is. Otherwise
    // setText alone is enough, because the handler stores the new text in the procedure.
    if (browse.Execute && browse.Execute(this, ServerRegistration(), path)) edDLLName->setText(path);
}

void TfrmMSQLEditorExtendedProcedureFrame::AttachObject(IKLR_BaseInterface* object) {
    m_procedure = KLR_AttachAs<IKLR_MSExtendedProcedure>(object, "IKLR_MSExtendedProcedure");
    if (!m_procedure) {
        QScopedValueRollback<bool> loading(m_loading, true);
        // Keeps the name of the procedure attached before from staying on display.
        edDLLName->clear();
    }
}

void TfrmMSQLEditorExtendedProcedureFrame::ObjectToGUI() {
    if (!m_procedure) return;
    // setText sends textChanged, which would write the name straight back into the procedure
    // without this flag.
    QScopedValueRollback<bool> loading(m_loading, true);
    edDLLName->setText(m_procedure->GetDLLName());
}

void TfrmMSQLEditorExtendedProcedureFrame::SetGUIEnabled(bool enabled) {
    edDLLName->setEnabled(enabled && m_procedure && m_procedure->IsNew());
    btnBrowse->setEnabled(edDLLName->isEnabled());
}

}  // namespace klrms
