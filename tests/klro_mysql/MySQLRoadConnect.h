// The MariaDB test server registered in the program under `caption`, and a database of it
// connected from the Enterprise Manager's popup ("Connect"), as a user does it on the main road.
// Answers the navigator's tree; nil, with the test's failure recorded, when it did not open.
// `admin` registers the administrator's account of the test server instead of the user's.
#pragma once

#include <QtCore/QString>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "uKLR_StringList.h"
#include "uServerProjectManager.h"

namespace klrmyroad {

inline QTreeView* ConnectFromEnterpriseManager(klrroad::TMainRoad& road, const QString& caption, const QString& db,
                                               bool admin = false) {
    KStringList attributes;
    attributes.SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    TKLR_ServerRegistration* registration = ServerProjectManager()->CreateNewServerProject(
        klrtest::Env("KLR_TEST_MYSQL_HOST"), caption, klrtest::Env(admin ? "KLR_TEST_MYSQL_ADMIN_USER" : "KLR_TEST_MYSQL_USER"),
        klrtest::Env(admin ? "KLR_TEST_MYSQL_ADMIN_PASSWORD" : "KLR_TEST_MYSQL_PASSWORD"), ctMySQL, attributes);
    EXPECT_NE(registration, nullptr);
    if (!registration) return nullptr;
    ServerProjectManager()->AfterServerRegistration(registration);
    QTreeView* em = road.EnterpriseManagerTree();
    EXPECT_NE(em, nullptr);
    if (!em) return nullptr;
    const QModelIndex mine = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases"), db});
    EXPECT_TRUE(mine.isValid()) << qPrintable(road.NodeMiss());
    if (!mine.isValid()) return nullptr;
    QMenu* popup = road.RightClick(em, mine);
    const bool chosen = popup && road.Choose(popup, QStringLiteral("Connect"));
    EXPECT_TRUE(chosen) << "the database's popup has no Connect";
    if (!chosen) return nullptr;
    const bool opened = road.WaitFor([&] { return road.Navigator() != nullptr; });
    EXPECT_TRUE(opened) << qPrintable(road.ShownTexts().join(u'\n'));
    QTreeView* tree = opened ? road.NavigatorTree() : nullptr;
    EXPECT_NE(tree, nullptr);
    return tree;
}

}  // namespace klrmyroad
