/*
 * Binds the family's connections frame to Firebird through one constant record, a GUI family value
 * and a login function for klrfb registrations, which the constructor and the static users reader
 * both pass on.
 */
#include "fFBManServerConnectionsFrame.h"

#include "uFBRegistration.h"

namespace {

const TIBFConnectionsFamily kFirebirdConnections{kFBFamilyGUI, &IBFRegisteredDatabaseLogin<klrfb::TDatabaseRegistration>};

}  // namespace

TfrmFBManServerConnectionsFrame::TfrmFBManServerConnectionsFrame(QWidget* owner)
    : TfrmIBFManServerConnectionsFrame(owner, kFirebirdConnections) {
    setObjectName(QStringLiteral("frmFBManServerConnectionsFrame"));
}

QStringList TfrmFBManServerConnectionsFrame::ReadConnectedUsers(TKLR_ServerRegistration* server, const QString& database) {
    return TfrmIBFManServerConnectionsFrame::ReadConnectedUsers(kFirebirdConnections, server, database);
}
