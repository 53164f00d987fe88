// The Enterprise Manager's "Disconnect" of a registered database, for the server modules' popup
// menus: the main program installs it; it disconnects every navigator open on the database, as
// each navigator's own Disconnect does (which asks first). Main thread only.
#pragma once

#include <functional>

class TKLR_AvailableDatabaseConnection;

using TDisconnectDatabase = std::function<void(TKLR_AvailableDatabaseConnection* database)>;
extern TDisconnectDatabase KLR_DisconnectDatabase;

// The Enterprise Manager's "Connect" of a database that still counts as connected: the main
// program installs it; it closes, without asking, every navigator on the database whose
// connection the server has dropped (a server gone, a link cut), and answers how many navigators
// on the database are still connected. Main thread only.
using TCloseLostSessions = std::function<int(TKLR_AvailableDatabaseConnection* database)>;
extern TCloseLostSessions KLR_CloseLostSessions;

// The Enterprise Manager's default on a connected database: the main program installs it; it
// brings forward the navigator open on the database and answers whether one was there. Main
// thread only.
using TShowDatabaseNavigator = std::function<bool(TKLR_AvailableDatabaseConnection* database)>;
extern TShowDatabaseNavigator KLR_ShowDatabaseNavigator;
