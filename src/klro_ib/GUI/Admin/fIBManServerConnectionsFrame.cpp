#include "fIBManServerConnectionsFrame.h"

#include "uIBDatabaseRegistration.h"
#include "uIBServerRegistration.h"

namespace {

const TIBFConnectionsFamily kInterBaseConnections{kIBFamilyGUI, &IBFRegisteredDatabaseLogin<TDatabaseRegistration>};

}  // namespace

TfrmIBManServerConnectionsFrame::TfrmIBManServerConnectionsFrame(QWidget* owner)
    : TfrmIBFManServerConnectionsFrame(owner, kInterBaseConnections) {}

void TfrmIBManServerConnectionsFrame::SetReaders(TInfoReader info, TUsersReader users) {
    TfrmIBFManServerConnectionsFrame::TUsersReader any;
    if (users)
        any = [users](TKLR_ServerRegistration* server, const QString& database) {
            return users(dynamic_cast<TIBServerRegistration*>(server), database);
        };
    TfrmIBFManServerConnectionsFrame::SetReaders(std::move(info), std::move(any));
}

QStringList TfrmIBManServerConnectionsFrame::ReadConnectedUsers(TIBServerRegistration* server, const QString& database) {
    return TfrmIBFManServerConnectionsFrame::ReadConnectedUsers(kInterBaseConnections, server, database);
}
