// Steps the SQL Server roads share. No SQL Server runs here: the replay library answers the
// module's connections from a scenario file, installed before the program starts. The server is
// registered through the server project manager as the "Register Server" wizard leaves it (the
// wizard registers through the module's login page, which the module does not have yet), then a
// database on it connected by a double click on its node in the Enterprise Manager, as a user
// does; each step that fails is added to the test as a failure saying where the road stopped and
// what the program showed.
#pragma once

#include <memory>

#include <QtCore/QString>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "KlrMainRoad.h"
#include "KlrReplay.h"
#include "uKLR_GUI.h"
#include "uKLR_StringList.h"
#include "uServerProjectManager.h"

namespace klrmstest {

// The replay answering SQL Server connections from the scenario below tests/
// ("klro_mssql/fixtures/road_ms2000.replay"); install it before the road starts
inline std::shared_ptr<klrreplay::KReplay> InstallRoadReplay(const QString& scenario) {
    auto replay = klrreplay::KReplay::Install(ctMSSQL);
    replay->Load(scenario);
    return replay;
}

// The replayed server registered under `caption` with SQL Server authentication (Windows
// authentication when `windows`); the registration, nil on failure
inline TKLR_ServerRegistration* RegisterRoadServer(klrroad::TMainRoad& road, const QString& caption, bool windows = false,
                                                   const QString& host = QStringLiteral("mssql.example")) {
    KStringList attributes;
    attributes.SetValue(QStringLiteral("AUTHENTICATION"), windows ? QStringLiteral("MSWINDOWS") : QStringLiteral("MSSQLSERVER"));
    return road.RegisterServer(host, caption, QStringLiteral("sa"), QStringLiteral("replayed"), ctMSSQL, attributes);
}

// The database connected by a double click on its node below the server; the navigator's tree,
// nil on failure
inline QTreeView* ConnectFromEnterpriseManager(klrroad::TMainRoad& road, const QString& caption, const QString& db) {
    QString error;
    if (!road.OpenDatabase({QStringLiteral("Servers"), caption, QStringLiteral("Databases"), db}, &error)) {
        ADD_FAILURE() << "no navigator on " << qPrintable(db) << ": " << qPrintable(error);
        return nullptr;
    }
    QTreeView* tree = road.NavigatorTree();
    if (!tree) ADD_FAILURE() << "the navigator has no tree";
    return tree;
}

// Both steps: the server registered under `caption` and `db` connected
inline QTreeView* RoadConnected(klrroad::TMainRoad& road, const QString& caption, const QString& db) {
    if (!RegisterRoadServer(road, caption)) return nullptr;
    return ConnectFromEnterpriseManager(road, caption, db);
}

}  // namespace klrmstest
