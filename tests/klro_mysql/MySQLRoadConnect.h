// The first steps of a MySQL road in the started program: the MariaDB test server registered with
// a login (the run's own unless given), then a database on it connected from its popup in the
// Enterprise Manager, as a user does. Each step that fails is added to the test as a failure
// saying where the road stopped and what the program showed.
#pragma once

#include <QtCore/QString>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "uKLR_StringList.h"
#include "uServerProjectManager.h"

namespace klrmytest {

// The server registered under `caption`; the registration, nil on failure
inline TKLR_ServerRegistration* RegisterRoadServer(klrroad::TMainRoad& road, const QString& caption,
                                                   const QString& user = klrtest::Env("KLR_TEST_MYSQL_USER"),
                                                   const QString& password = klrtest::Env("KLR_TEST_MYSQL_PASSWORD"),
                                                   const QString& host = klrtest::Env("KLR_TEST_MYSQL_HOST"),
                                                   const QString& port = klrtest::Env("KLR_TEST_MYSQL_PORT")) {
    road.DesktopRoom();
    KStringList attributes;
    attributes.SetValue(QStringLiteral("PORT"), port);
    TKLR_ServerRegistration* registration = ServerProjectManager()->CreateNewServerProject(host, caption, user, password, ctMySQL, attributes);
    if (!registration) {
        ADD_FAILURE() << "the server " << qPrintable(caption) << " was not registered";
        return nullptr;
    }
    ServerProjectManager()->AfterServerRegistration(registration);
    return registration;
}

// "Connect" chosen on the database's node below the registered server; the navigator's tree,
// nil on failure
inline QTreeView* ConnectFromEnterpriseManager(klrroad::TMainRoad& road, const QString& caption, const QString& db) {
    QTreeView* em = road.EnterpriseManagerTree();
    if (!em) {
        ADD_FAILURE() << "no Enterprise Manager";
        return nullptr;
    }
    const QModelIndex mine = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases"), db});
    if (!mine.isValid()) {
        ADD_FAILURE() << qPrintable(road.NodeMiss());
        return nullptr;
    }
    QMenu* popup = road.RightClick(em, mine);
    if (!popup || !road.Choose(popup, QStringLiteral("Connect"))) {
        ADD_FAILURE() << "no Connect on the popup of " << qPrintable(db);
        return nullptr;
    }
    if (!road.WaitFor([&] { return road.Navigator() != nullptr; })) {
        ADD_FAILURE() << "no navigator: " << qPrintable(road.ShownTexts().join(u'\n'));
        return nullptr;
    }
    QTreeView* tree = road.NavigatorTree();
    if (!tree) ADD_FAILURE() << "the navigator has no tree";
    return tree;
}

// Both steps: the server registered under `caption` and `db` connected
inline QTreeView* RoadConnected(klrroad::TMainRoad& road, const QString& caption, const QString& db,
                                const QString& user = klrtest::Env("KLR_TEST_MYSQL_USER"),
                                const QString& password = klrtest::Env("KLR_TEST_MYSQL_PASSWORD")) {
    if (!RegisterRoadServer(road, caption, user, password)) return nullptr;
    return ConnectFromEnterpriseManager(road, caption, db);
}

}  // namespace klrmytest
