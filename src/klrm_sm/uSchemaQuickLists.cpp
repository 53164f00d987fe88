/*
 * Fills a checkable list with database objects and two combo boxes with servers and their
 * databases, and opens a connection to the database chosen. The list and combo entries carry plain
 * pointers to the objects behind them, which the reading functions cast back, so those objects
 * must live as long as the entries do. The path runs from the server box to the database box and
 * on to QuickTargetConnection. That function prefers a copy of a connection already open and asks
 * for a login as a last resort.
 */
#include "uSchemaQuickLists.h"

#include <algorithm>
#include <exception>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

#include "fIBSLogin.h"
#include "uGeneralGUI.h"
#include "uImageConst.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uKLR_Session.h"
#include "uModuleManager.h"
#include "uServerProjectManager.h"

namespace {

// AddItem writes the object pointer under this role and CheckedQuickObjects reads it back, both as
// void*.
constexpr int kObjectRole = Qt::UserRole + 1;

// Used to compare objects, so it includes whatever qualifies the name. Unlike DisplayName below,
// it accepts null.
QString QuickQualifiedName(IKLR_BaseInterface* object) {
    if (auto* so = Supports<IKLR_SchemaObject>(object)) return so->GetQualifiedName();
    return object ? object->GetName() : QString();
}

QString DisplayName(IKLR_BaseInterface* object) {
    if (auto* so = Supports<IKLR_SchemaObject>(object)) return so->GetDisplayName();
    return object->GetName();
}

void AddItem(QListWidget* items, TImageList* images, IKLR_BaseInterface* object, bool checked) {
    // Passing the list to the constructor appends the item and makes the list its owner, so it is
    // not deleted here.
    auto* item = new QListWidgetItem(QuickItemCaption(object), items);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // Stored from an IKLR_BaseInterface pointer, and it must be cast back to exactly that type: a
    // void* does not adjust between base classes.
    item->setData(kObjectRole, QVariant::fromValue<void*>(object));
    if (images) {
        const int image = KLR_GetObjectImage(object, nullptr);
        if (image >= 0 && image < images->Count()) item->setIcon(images->Icon(image));
    }
}

}  // namespace

QString QuickItemCaption(IKLR_BaseInterface* object) {
    if (!object) return QString();
    // Indices and triggers show their table too, as in "IX_NAME (CUSTOMER)", to tell apart entries
    // whose own names say little.
    if (auto* index = Supports<IKLR_Index>(object)) return DisplayName(object) + QStringLiteral(" (") + index->GetRelationName() + QLatin1Char(')');
    if (auto* trigger = Supports<IKLR_Trigger>(object))
        return DisplayName(object) + QStringLiteral(" (") + trigger->GetRelationName() + QLatin1Char(')');
    return DisplayName(object);
}

// Uses the given list or, without one, the schema's list of the object's type. If neither exists,
// the object alone is shown, checked. With a list but no object, nothing is checked. The result is
// the object's type if there is one, otherwise the list's.
TKLR_ObjectType FillQuickItems(QListWidget* items, TImageList* images, TKLR_InterfaceList* list, IKLR_BaseInterface* object) {
    items->clear();
    if (images) items->setIconSize(QSize(16, 16));
    if (!list && object)
        if (IKLR_Schema* schema = object->GetCurrentSchema()) list = schema->GetObjectList(object->GetObjectType());
    const QString focused = object ? QuickQualifiedName(object) : QString();
    if (list) {
        for (int i = 0; i < list->Count(); ++i) {
            IKLR_BaseInterface* entry = list->Get(i);
            if (!entry) continue;
            // Compared by qualified name and not by pointer, so the entry is found even if the
            // list holds another instance of the same object.
            AddItem(items, images, entry, object && QuickQualifiedName(entry) == focused);
        }
    } else if (object) {
        AddItem(items, images, object, true);
    }
    if (object) return object->GetObjectType();
    return list ? list->ObjectType() : otUnknown;
}

void CheckQuickItems(QListWidget* items, bool checked) {
    for (int i = 0; i < items->count(); ++i) items->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Returns the checked objects in the order shown. The list is made with otUnknown, whatever type
// the widget was filled with.
std::unique_ptr<TKLR_InterfaceList> CheckedQuickObjects(QListWidget* items) {
    auto r = std::make_unique<TKLR_InterfaceList>(otUnknown);
    for (int i = 0; i < items->count(); ++i) {
        QListWidgetItem* item = items->item(i);
        if (item->checkState() != Qt::Checked) continue;
        if (auto* object = static_cast<IKLR_BaseInterface*>(item->data(kObjectRole).value<void*>())) r->Add(object);
    }
    return r;
}

void FillQuickTargetServers(QComboBox* servers, TImageList* images) {
    servers->clear();
    TServerProjectManager* manager = ServerProjectManager();
    if (!manager) return;
    std::vector<TKLR_ServerRegistration*> all;
    for (int i = 0; i < manager->GetProjectCount(); ++i)
        if (TKLR_ServerRegistration* r = manager->GetProject(i)) all.push_back(r);
    // Sorted by server type and then by alias without regard to case, so servers of one type stand
    // together. Equal entries keep the project manager's order.
    std::stable_sort(all.begin(), all.end(), [](TKLR_ServerRegistration* a, TKLR_ServerRegistration* b) {
        if (a->ServerType != b->ServerType) return int(a->ServerType) < int(b->ServerType);
        return a->Alias.compare(b->Alias, Qt::CaseInsensitive) < 0;
    });
    if (images) servers->setIconSize(QSize(16, 16));
    for (TKLR_ServerRegistration* r : all) {
        QIcon icon;
        if (images) {
            // An exception here costs the entry its icon, not its place in the box.
            try {
                const int image = GetServertypeImage(KLR_ConnectionTypeToSchemaType(r->ServerType));
                if (image >= 0 && image < images->Count()) icon = images->Icon(image);
            } catch (...) {
                // a type without an image
            }
        }
        servers->addItem(icon, r->Alias + QStringLiteral(" (") + r->Host + QLatin1Char(')'), QVariant::fromValue<void*>(r));
    }
    // Qt selects the first entry added to an empty box. Resetting to -1 makes the user choose, and
    // QuickTargetServer answers null until then.
    servers->setCurrentIndex(-1);
}

void FillQuickTargetDatabases(QComboBox* servers, QComboBox* databases) {
    // Cleared before the server is checked, so databases of a server no longer selected do not
    // remain.
    databases->clear();
    TKLR_ServerRegistration* server = QuickTargetServer(servers);
    if (!server) return;
    TScreenWaitScope cursor;
    // The names are read once and sorted with their databases, so the comparison does not ask for
    // them again.
    std::vector<std::pair<QString, TKLR_AvailableDatabaseConnection*>> all;
    for (TKLR_AvailableDatabaseConnection* db : server->GetAvailableDatabases())
        if (db) all.emplace_back(db->GetName(), db);
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (const auto& [name, db] : all) databases->addItem(name, QVariant::fromValue<void*>(db));
    databases->setCurrentIndex(-1);
}

TKLR_ServerRegistration* QuickTargetServer(QComboBox* servers) {
    if (servers->currentIndex() < 0) return nullptr;
    return static_cast<TKLR_ServerRegistration*>(servers->currentData().value<void*>());
}

TKLR_AvailableDatabaseConnection* QuickTargetDatabase(QComboBox* databases) {
    if (databases->currentIndex() < 0) return nullptr;
    return static_cast<TKLR_AvailableDatabaseConnection*>(databases->currentData().value<void*>());
}

// Cleans up after a failed attempt: the session goes first, while its connection may still be
// open, then the connection is closed. Each step swallows its own exceptions, so a failure in the
// first does not prevent the second. The caller's session reference is emptied; the connection
// object is not deleted.
void DropQuickAttempt(IPtr<IKLR_DatabaseSession>& session, TKLR_Connection* connection) {
    if (session) {
        try {
            session->DeleteSession();
        } catch (...) {
        }
        session = nullptr;
    }
    if (connection) {
        try {
            if (connection->GetConnected()) connection->Disconnect();
        } catch (...) {
        }
    }
}

// Finds a session with the database's name and the server's alias whose first connection is open
// on the same database. The pointer returned still belongs to that session, so the caller must not
// delete it.
TKLR_Connection* QuickOpenConnectionOf(TKLR_AvailableDatabaseConnection* database) {
    TKLR_SessionManager* manager = SessionManager();
    if (!database || !manager) return nullptr;
    TKLR_ServerRegistration* server = database->GetServerRegistration();
    // the database's file or name as its own connections name it, asked once a session has its name
    QString file;
    bool fileKnown = false;
    for (int i = 0; i < manager->GetSessionCount(); ++i) {
        TKLR_Session* session = manager->GetSession(i);
        if (!session || session->GetConnectionCount() == 0) continue;
        if (session->GetSessionName() != database->GetName()) continue;
        if (server && session->GetServiceName() != server->Alias) continue;
        TKLR_Connection* open = session->GetConnection(0);
        bool connected = false;
        try {
            connected = open && open->GetConnected();
        } catch (...) {
            // a connection the server dropped is not open
        }
        if (!connected) continue;
        // Another connection object is needed just to learn the database name, so it is made once,
        // for the first session that passes the cheaper tests.
        if (!fileKnown) {
            std::unique_ptr<TKLR_Connection> probe(database->GetConnection());
            if (!probe) return nullptr;
            file = probe->GetDatabaseName();
            fileKnown = true;
        }
        // Names alone do not settle it: the session's connection must also point to the same file
        // or database.
        if (open->GetDatabaseName() == file) return open;
    }
    return nullptr;
}

// Returns a connected connection that the caller owns, or null when no database is given. Failures
// are raised as exceptions.
std::unique_ptr<TKLR_Connection> QuickTargetConnection(TKLR_AvailableDatabaseConnection* database, QWidget* parent) {
    if (!database) return nullptr;
    if (TKLR_Connection* open = QuickOpenConnectionOf(database)) {
        std::unique_ptr<TKLR_Connection> copy(KLR_CloneConnection(open, false));
        // a copy of its own, not one of the navigator's editors
        copy->SetIsClone(false);
        copy->Connect();
        return copy;
    }
    std::unique_ptr<TKLR_Connection> connection(database->GetConnection());
    if (!connection) throw Exception(QStringLiteral("The database gave no connection."));
    // With a stored password there is a single attempt, and its failure goes straight to the
    // caller without a login dialog.
    if (!connection->GetPassword().isEmpty()) {
        connection->Connect();
        return connection;
    }
    // No password kept: a server that checks none lets the login through; else the user is
    // asked, and a login given up on is the failure it was
    std::exception_ptr failure;
    try {
        connection->Connect();
        return connection;
    } catch (const std::exception&) {
        // Kept for the end: if the dialog does not lead to a connection, the caller sees this
        // first error.
        failure = std::current_exception();
        try {
            if (connection->GetConnected()) connection->Disconnect();
        } catch (...) {
        }
    }
    QString user = connection->GetUserName(), password, role;
    TKLR_Connection* target = connection.get();
    // The login dialog is given this function to try a login: an empty text means success,
    // otherwise the text is the error. The third argument is ignored, so a role entered there does
    // not reach the connection. `target` is a plain pointer, valid because `connection` outlives
    // the dialog.
    auto attempt = [target](const QString& u, const QString& p, const QString&) -> QString {
        try {
            target->SetUserName(u);
            target->SetPassword(p);
            target->Connect();
            return QString();
        } catch (const Exception& e) {
            return e.Message();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    };
    // Both conditions must hold: the dialog was accepted and the connection is really open.
    // `failure` is set by now, since a successful first attempt has already returned.
    if (!TfrmIBSLogin::Execute(user, password, role, false, parent, attempt) || !connection->GetConnected()) std::rethrow_exception(failure);
    return connection;
}
