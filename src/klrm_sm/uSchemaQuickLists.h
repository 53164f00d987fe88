// What the quick compare and the quick migration windows share: the check list of the
// navigator's objects (captions, images, the focused object checked), the registered target
// servers and their databases, and the objects the user checked.
//
// The items refer to the objects without owning them; the server and database items refer to
// registrations of the server project manager. Main thread only.
#pragma once

#include <memory>

#include "uKLR_DBTypes.h"
#include "uKLR_Interface.h"

class IKLR_BaseInterface;
class IKLR_DatabaseSession;
class TKLR_Connection;
class QComboBox;
class QListWidget;
class QWidget;
class TImageList;
class TKLR_AvailableDatabaseConnection;
class TKLR_InterfaceList;
class TKLR_ServerRegistration;

// The caption of an object's item: indices and triggers name their relation
QString QuickItemCaption(IKLR_BaseInterface* object);
// Fills the list: with no list but an object, the object's schema's list of its kind; one item
// per entry, checked only when its qualified name is the object's; without any list the object
// alone, checked. Answers the kind compared or migrated (the object's, else the list's).
TKLR_ObjectType FillQuickItems(QListWidget* items, TImageList* images, TKLR_InterfaceList* list, IKLR_BaseInterface* object);
// Checks or unchecks every item
void CheckQuickItems(QListWidget* items, bool checked);
// The checked items' objects in item order
std::unique_ptr<TKLR_InterfaceList> CheckedQuickObjects(QListWidget* items);
// Every registered server, captioned alias + " (" + host + ")", with its type's image, sorted by
// connection type, then by alias without case
void FillQuickTargetServers(QComboBox* servers, TImageList* images);
// The chosen server's registered databases (sorted by name); empty without a server
void FillQuickTargetDatabases(QComboBox* servers, QComboBox* databases);
TKLR_ServerRegistration* QuickTargetServer(QComboBox* servers);
// What a failed attempt on the target made: the session deleted and dropped, the connection
// disconnected (the caller frees it); errors of a target that is gone are of no interest here
void DropQuickAttempt(IPtr<IKLR_DatabaseSession>& session, TKLR_Connection* connection);
TKLR_AvailableDatabaseConnection* QuickTargetDatabase(QComboBox* databases);
// The navigator's connection open on the registered database (its session named by the
// database and its server), connected; nil when no navigator has it open
TKLR_Connection* QuickOpenConnectionOf(TKLR_AvailableDatabaseConnection* database);
// A new connected connection to the target, the caller's: a copy of a navigator's open connection
// to it where there is one (its login, nothing asked), else the registration's; where the
// registration keeps no password and the login fails, the password is asked through the login
// dialog, which tells a failed login at once; a login the user gives up on raises the first
// attempt's failure. Raises what connecting raised
std::unique_ptr<TKLR_Connection> QuickTargetConnection(TKLR_AvailableDatabaseConnection* database, QWidget* parent);
