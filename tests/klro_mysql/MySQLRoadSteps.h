// Steps the MySQL roads share. The first steps in the started program: the MariaDB test server
// registered with a login (the run's own unless given), then a database on it connected from its
// popup in the Enterprise Manager, as a user does; each step that fails is added to the test as a
// failure saying where the road stopped and what the program showed. Then small steps in the
// navigator and the editors: a schema folder's captions, a popup item chosen on a node, a tab
// found by its caption, a row by its text, a grid cell typed into.
#pragma once

#include <QtCore/QString>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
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

// The captions below a folder of the schema node, the folder expanded first
inline QStringList SchemaFolder(klrroad::TMainRoad& road, QTreeView* tree, const QString& schemaNode, const QString& folder) {
    const QModelIndex node = road.Node(tree, {schemaNode, folder});
    if (!node.isValid()) return {QStringLiteral("<no folder ") + folder + u'>'};
    road.Expand(tree, node);
    road.Settle(20);
    return klrroad::TMainRoad::Children(tree, road.Node(tree, {schemaNode, folder}));
}

// The node clicked, its popup opened with a right click and the item of that caption chosen
inline bool ChooseOnNode(klrroad::TMainRoad& road, QTreeView* tree, const QModelIndex& node, const QString& caption) {
    if (!node.isValid()) return false;
    road.Click(tree, node);
    QMenu* popup = road.RightClick(tree, node);
    if (!popup) return false;
    if (road.Choose(popup, caption)) return true;
    ADD_FAILURE() << "no " << qPrintable(caption) << " among " << qPrintable(klrroad::TMainRoad::Items(popup).join(u','));
    return false;
}

// Requests for a text (a new object's name) answered with `text`, until a newer responder takes them
inline void AnswerInput(klrroad::TMainRoad& road, const QString& text) {
    road.Respond([text](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Input) return false;
        a.result = mrOk;
        a.value = text;
        return true;
    });
}

// The index of the tab of that caption ("&" left out), or -1
inline int TabIndex(QTabWidget* tabs, const QString& caption) {
    for (int i = 0; tabs && i < tabs->count(); ++i)
        if (tabs->tabText(i).remove(QLatin1Char('&')) == caption) return i;
    return -1;
}

// The row of the view's model showing that text in its first column, or -1
inline int RowOf(QAbstractItemView* view, const QString& text) {
    QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == text) return r;
    return -1;
}

// Text typed into a grid cell whose editor a double click opens, ended with Return; false when
// no editor opened
inline bool TypeIntoCell(klrroad::TMainRoad& road, QTableView* grid, int row, int column, const QString& text) {
    const QModelIndex cell = grid->model()->index(row, column);
    road.DoubleClick(grid, cell);
    if (!road.WaitFor([&] { return grid->indexWidget(cell) != nullptr; }, 5000)) return false;
    QWidget* edit = grid->indexWidget(cell);
    if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
    road.Type(edit, text);
    road.Key(edit, Qt::Key_Return);
    road.Settle(50);
    return true;
}

}  // namespace klrmytest
