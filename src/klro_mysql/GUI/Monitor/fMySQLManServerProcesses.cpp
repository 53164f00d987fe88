/*
 * Hosts the processes frame in a management window and ties it to one MySQL server. The
 * registration is checked while the window is constructed and handed to the frame before the
 * start, because the frame makes its connection from it on the first refresh.
 */
#include "fMySQLManServerProcesses.h"

#include <memory>

#include "fMySQLManServerProcessesFrame.h"
#include "uGeneralGUI.h"
#include "uKLR_Exceptions.h"
#include "uModuleManager.h"
#include "uMySQLServerRegistration.h"

namespace {

TMySQLServerRegistration* MySQLServer(TKLR_ServerRegistration* registration) {
    auto* server = dynamic_cast<TMySQLServerRegistration*>(registration);
    if (!server) throw Exception(QStringLiteral("The server processes window needs a MySQL server registration."));
    return server;
}

}  // namespace

TfrmMySQLManServerProcesses::TfrmMySQLManServerProcesses(QWidget* owner, TKLR_ServerRegistration* registration)
    : TfrmIBSManagementForm(owner), m_registration(MySQLServer(registration)) {
    setObjectName(QStringLiteral("frmMySQLManServerProcesses"));
    setWindowTitle(QStringLiteral("Server Processes [") + m_registration->Alias + QLatin1Char(']'));
    resize(820, 520);
}

void TfrmMySQLManServerProcesses::BeforeStart() {
    TfrmIBSManagementForm::BeforeStart();
    // The frame is null here when it is not of the expected class; then nothing is handed over.
    if (TfrmMySQLManServerProcessesFrame* f = ProcessesFrame()) f->SetServerRegistration(m_registration);
}

TfrmMySQLManServerProcessesFrame* TfrmMySQLManServerProcesses::ProcessesFrame() const {
    return qobject_cast<TfrmMySQLManServerProcessesFrame*>(Frame());
}

TfrmMySQLManServerProcesses* TfrmMySQLManServerProcesses::Open(QWidget* owner, TKLR_ServerRegistration* registration) {
    std::unique_ptr<TfrmMySQLManServerProcesses> form(KLR_CreateForm<TfrmMySQLManServerProcesses>(owner, registration));
    {
        const TScreenWaitScope wait;
        form->Start();
    }
    // Ownership is given up only after Start succeeded; until then the smart pointer frees the
    // window when an error leaves this function.
    TfrmMySQLManServerProcesses* shown = form.release();
    KLR_ShowAsMDIChild(shown);
    return shown;
}
