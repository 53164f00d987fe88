// Steps the SQL Server roads share. No SQL Server runs here: the replay library answers the
// module's connections from a scenario file, installed before the program starts. The server is
// registered through the "Register Server" wizard and the module's login page, or, where a road
// is about what comes after, through the server project manager as the wizard leaves it; then a
// database on it connected by a double click on its node in the Enterprise Manager, as a user
// does; each step that fails is added to the test as a failure saying where the road stopped and
// what the program showed.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QString>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QWizard>

#include <gtest/gtest.h>

#include "KlrMainRoad.h"
#include "KlrRegisterServerRoad.h"
#include "KlrReplay.h"
#include "uKLR_GUI.h"
#include "uKLR_StringList.h"
#include "uServerProjectManager.h"

namespace klrmstest {

// What the road types into the SQL Server login page of the "Register Server" wizard
struct TMSLoginPage {
    QString host, instance, caption, user, password;
    bool windows = false;
    // Called after the page is filled, before Finish, with the page (the module's frame)
    std::function<void(QWidget* frame)> filled;
};

// The Enterprise Manager's "Register Server" pressed, SQL Server chosen on the wizard's first
// page, the login page typed into as a user does (host, instance and alias each left) and Finish
// pressed; `frameSeen` tells whether the page was the module's. Answers whether the wizard was
// shown.
inline bool RegisterThroughLoginPage(klrroad::TMainRoad& road, const TMSLoginPage& page, bool* frameSeen = nullptr) {
    return klrroad::RegisterThroughWizard(
        road, ctMSSQL,
        [&road, page](QWidget* frame) {
            if (!frame->inherits("klrms::TfrmMSQLServerLoginFrame")) return false;
            auto* edServer = frame->findChild<QComboBox*>(QStringLiteral("edServer"));
            auto* edInstance = frame->findChild<QLineEdit*>(QStringLiteral("edInstanceName"));
            auto* edAlias = frame->findChild<QLineEdit*>(QStringLiteral("edAlias"));
            auto* rbSQL = frame->findChild<QRadioButton*>(QStringLiteral("rbAuthMSSQL"));
            auto* rbWindows = frame->findChild<QRadioButton*>(QStringLiteral("rbAuthWindows"));
            auto* edUserName = frame->findChild<QLineEdit*>(QStringLiteral("edUserName"));
            auto* edPassword = frame->findChild<QLineEdit*>(QStringLiteral("edPassword"));
            if (!edServer || !edInstance || !edAlias || !rbSQL || !rbWindows || !edUserName || !edPassword) return false;
            road.Type(edServer, page.host);
            emit edServer->lineEdit()->editingFinished();
            edInstance->setText(page.instance);
            emit edInstance->editingFinished();
            if (!page.caption.isEmpty()) edAlias->setText(page.caption);
            (page.windows ? rbWindows : rbSQL)->click();
            if (!page.windows) {
                edUserName->setText(page.user);
                edPassword->setText(page.password);
            }
            if (page.filled) page.filled(frame);
            return true;
        },
        frameSeen);
}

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
