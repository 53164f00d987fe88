/*
 * Hands the Firebird GUI family to the shared management window; the server connections window
 * comes from a family template instantiated with this class, so the caller gets a
 * TfrmFBManagementForm.
 */
#include "fFBManagementForm.h"

#include "uFBRegistration.h"

TfrmFBManagementForm::TfrmFBManagementForm(QWidget* owner, klrfb::TDatabaseRegistration* database, int frameID,
                                           TFBServerRegistration* server)
    : TfrmIBFManagementForm(owner, kFBFamilyGUI, database, frameID, server) {
    setObjectName(QStringLiteral("frmFBManagementForm"));
}

TfrmFBManagementForm* TfrmFBManagementForm::ShowServerConnections(TFBServerRegistration* server, QWidget* owner) {
    return IBFShowServerConnections<TfrmFBManagementForm>(server, owner);
}
