#include "fIBManagementForm.h"

#include "uIBDatabaseRegistration.h"
#include "uIBGUIKinds.h"
#include "uIBServerRegistration.h"

TfrmIBManagementForm::TfrmIBManagementForm(QWidget* owner, TDatabaseRegistration* database, int frameID,
                                           TIBServerRegistration* server)
    : TfrmIBFManagementForm(owner, kIBFamilyGUI, database, frameID, server), m_server(server), m_database(database) {}

TfrmIBManagementForm* TfrmIBManagementForm::ShowServerConnections(TIBServerRegistration* server, QWidget* owner) {
    return IBFShowServerConnections<TfrmIBManagementForm>(server, owner);
}
