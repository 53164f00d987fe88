// The Enterprise Manager's "Disconnect" of a registered database, for the server modules' popup
// menus: the main program installs it; it disconnects every navigator open on the database, as
// each navigator's own Disconnect does (which asks first). Main thread only.
#pragma once

#include <functional>

class TKLR_AvailableDatabaseConnection;

using TDisconnectDatabase = std::function<void(TKLR_AvailableDatabaseConnection* database)>;
extern TDisconnectDatabase KLR_DisconnectDatabase;
