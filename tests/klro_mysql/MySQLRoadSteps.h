// Steps the MySQL roads share. The first steps in the started program: the MariaDB test server
// registered with a login (the run's own unless given), then a database on it connected from its
// popup in the Enterprise Manager, as a user does; each step that fails is added to the test as a
// failure saying where the road stopped and what the program showed. Then small steps in the
// navigator and the editors: a schema folder's captions, a popup item chosen on a node, a tab
// found by its caption, a row by its text, a grid cell typed into.
//
// Further steps (namespace myroad) that more than one road program takes: the server
// registered through the Enterprise Manager's "Register Server" wizard and its MySQL login page, a database registered with "Register Additional Database...", the windows of the
// work area found by their class or object name (the classes live in the plug-in), the quick
// backup of chosen tables into a folder through the backup options page, the user manager opened
// from the server's folder and an account made there through the account dialog.
#pragma once

#include <QtCore/QString>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QWizard>

#include <functional>
#include <memory>

#include "KlrMainRoad.h"
#include "KlrRegisterServerRoad.h"
#include "KlrTestSupport.h"
#include "fServerLogin.h"
#include "uKLR_GUI.h"
#include "uKLR_StringList.h"
#include "uServerProjectManager.h"

namespace klrmytest {

// The server registered under `caption`; the registration, nil on failure
inline TKLR_ServerRegistration* RegisterRoadServer(klrroad::TMainRoad& road, const QString& caption,
                                                   const QString& user = klrtest::Env("KLR_TEST_MYSQL_USER"),
                                                   const QString& password = klrtest::Env("KLR_TEST_MYSQL_PASSWORD"),
                                                   const QString& host = klrtest::Env("KLR_TEST_MYSQL_HOST"),
                                                   const QString& port = klrtest::Env("KLR_TEST_MYSQL_PORT")) {
    KStringList attributes;
    attributes.SetValue(QStringLiteral("PORT"), port);
    return road.RegisterServer(host, caption, user, password, ctMySQL, attributes);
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

namespace myroad {

// A window of the work area by its class name
inline QWidget* MdiWindowOf(const klrroad::TMainRoad& road, const char* className) {
    for (QWidget* w : road.MdiWindows())
        if (w->inherits(className)) return w;
    return nullptr;
}

// A window of the work area by its object name
inline QWidget* MdiWindowNamed(const klrroad::TMainRoad& road, const QString& name) {
    for (QWidget* w : road.MdiWindows())
        if (w->objectName() == name) return w;
    return nullptr;
}

// The registration of that caption, nil when there is none
inline TKLR_ServerRegistration* Registration(const QString& caption) {
    for (int i = 0; i < ServerProjectManager()->GetProjectCount(); ++i)
        if (ServerProjectManager()->GetProject(i)->Alias == caption) return ServerProjectManager()->GetProject(i);
    return nullptr;
}

// What the road types into the MySQL login page of the "Register Server" wizard
struct TLoginPage {
    QString host, port, caption, user, password;
    // Called on the page before it is filled, with the page (the module's frame)
    std::function<void(QWidget* frame)> before;
    // Called once the host is typed, before the other boxes are filled
    std::function<void(QWidget* frame)> filledHost;
    // Called after it is filled, before Finish
    std::function<void(QWidget* frame)> filled;
};

// The Enterprise Manager's "Register Server" pressed, "MySQL" chosen on the wizard's first page,
// the login page filled and Finish pressed; `frameSeen` tells whether the page was the module's.
// Answers whether the wizard was shown.
inline bool RegisterThroughLoginPage(klrroad::TMainRoad& road, const TLoginPage& page, bool* frameSeen = nullptr) {
    return klrroad::RegisterThroughWizard(
        road, ctMySQL,
        [&road, page](QWidget* frame) {
            if (!frame->inherits("TfrmMySQLServerLoginFrame")) return false;
            auto* edServer = frame->findChild<QComboBox*>(QStringLiteral("edServer"));
            auto* edAlias = frame->findChild<QLineEdit*>(QStringLiteral("edAlias"));
            auto* edPort = frame->findChild<QLineEdit*>(QStringLiteral("edPort"));
            auto* edUserName = frame->findChild<QLineEdit*>(QStringLiteral("edUserName"));
            auto* edPassword = frame->findChild<QLineEdit*>(QStringLiteral("edPassword"));
            if (!edServer || !edAlias || !edPort || !edUserName || !edPassword) return false;
            if (page.before) page.before(frame);
            road.Type(edServer, page.host);
            emit edServer->lineEdit()->editingFinished();
            if (page.filledHost) page.filledHost(frame);
            edAlias->setText(page.caption);
            edPort->setText(page.port);
            edUserName->setText(page.user);
            edPassword->setText(page.password);
            if (page.filled) page.filled(frame);
            return true;
        },
        frameSeen);
}

// "Register Additional Database..." on the server's "Databases", its wizard filled with the
// database and the password and finished; answers whether the wizard accepted. `onOptions` sees
// the wizard on its last page (the options) before Finish.
inline bool RegisterAdditionalDatabase(klrroad::TMainRoad& road, QTreeView* em, const QStringList& databasesPath, const QString& database,
                                       const QString& password, const std::function<void(QWizard*)>& onOptions = {}) {
    struct TState {
        bool done = false, seen = false, registered = false;
    };
    auto state = std::make_shared<TState>();
    road.Respond([database, password, onOptions, state](const KPromptRequest& r, KPromptAnswer& a) {
        auto* wizard = r.kind == KPromptRequest::Dialog && !state->done ? qobject_cast<QWizard*>(r.dialog) : nullptr;
        if (!wizard || !wizard->inherits("TfrmMySQLRegisterDB")) return false;
        state->seen = true;
        wizard->show();
        wizard->next();
        auto* name = wizard->findChild<QLineEdit*>(QStringLiteral("edDatabase"));
        auto* edPassword = wizard->findChild<QLineEdit*>(QStringLiteral("edPassword"));
        if (!name || !edPassword) return true;
        name->setText(database);
        edPassword->setText(password);
        // On to the last page (the options), then Finish
        for (int i = 0; i < 5 && !wizard->button(QWizard::FinishButton)->isVisible(); ++i) wizard->next();
        if (onOptions) onOptions(wizard);
        wizard->button(QWizard::FinishButton)->click();
        a.result = wizard->result();
        state->registered = a.result == QDialog::Accepted;
        return true;
    });
    QMenu* popup = road.RightClick(em, road.Node(em, databasesPath));
    const bool chosen = popup && road.Choose(popup, QStringLiteral("Register Additional Database..."));
    if (chosen) road.WaitFor([&] { return state->seen; });
    state->done = true;
    return chosen && state->registered;
}

// The quick backup from the navigator's "Maintenance" > "Backup Database": the chosen tables
// moved to the right on the backup options page, the folder typed, the run started and its end
// answered; the backup window, nil when it did not open. `before` sees the dialog as filled. No
// tables given: "Backup all tables" checked instead.
inline QWidget* QuickBackup(klrroad::TMainRoad& road, QTreeView* tree, const QModelIndex& maintenance, const QString& folder,
                            const QStringList& tables, const std::function<void(QDialog*)>& before = {}) {
    struct TState {
        bool done = false, pageSeen = false;
    };
    auto state = std::make_shared<TState>();
    road.Respond([&road, folder, tables, before, state](const KPromptRequest& r, KPromptAnswer& a) {
        QDialog* d = r.kind == KPromptRequest::Dialog && !state->done ? r.dialog : nullptr;
        if (!d || !d->inherits("TfrmEMQuickBackup")) return false;
        d->show();
        QWidget* page = d->findChild<QWidget*>(QStringLiteral("frmMySQLManBackupOptionsFrame"));
        auto* edFolder = page ? page->findChild<QLineEdit*>(QStringLiteral("edBackupFolder")) : nullptr;
        auto* left = page ? page->findChild<QListWidget*>(QStringLiteral("lbLeft")) : nullptr;
        auto* add = page ? page->findChild<QAbstractButton*>(QStringLiteral("btnAdd")) : nullptr;
        if (!edFolder || !left || !add) return true;
        state->pageSeen = true;
        road.WaitFor([page] { return page->isVisible(); });
        edFolder->setFocus();
        road.Type(edFolder, folder);
        if (tables.isEmpty()) {
            auto* all = page->findChild<QAbstractButton*>(QStringLiteral("cbAllTables"));
            if (all && !all->isChecked()) road.ClickWidget(all);
            if (all && !all->isChecked()) all->click();
        } else {
            for (int i = 0; i < left->count(); ++i) left->item(i)->setSelected(tables.contains(left->item(i)->text()));
            road.ClickWidget(add);
        }
        road.Settle(200);
        if (before) before(d);
        d->hide();
        a.result = mrOk;
        return true;
    });
    road.AnswerMessage(QStringLiteral("Start running backup?"), mrYes);
    road.AnswerMessage(QStringLiteral("Backup finished."), mrOk);
    road.DoubleClick(tree, klrroad::TMainRoad::Child(tree, maintenance, QStringLiteral("Backup Database")));
    QWidget* backup = nullptr;
    if (road.WaitFor([&] { return state->pageSeen; }))
        road.WaitFor([&] { return (backup = MdiWindowNamed(road, QStringLiteral("frmMySQLProcessBackup"))) != nullptr; });
    state->done = true;
    return backup;
}

// The user manager, opened by a double click on the server's "User Manager" folder; nil when it
// did not open
inline QWidget* OpenUserManager(klrroad::TMainRoad& road, QTreeView* em, const QString& caption) {
    const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), caption});
    if (!server.isValid() || !road.Expand(em, server)) return nullptr;
    const QModelIndex folder = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("User Manager")});
    if (!folder.isValid()) return nullptr;
    road.DoubleClick(em, folder);
    QWidget* manager = nullptr;
    road.WaitFor([&] { return (manager = MdiWindowOf(road, "TfrmMySQLUserManager")) != nullptr; });
    return manager;
}

// The account dialog the user manager shows for "New User" (`button` "btnNew") or for the chosen
// account ("btnEdit"): `fill` types into it, then OK is clicked; answers whether the dialog was
// shown. Other questions go to the responders before.
inline bool InAccountDialog(klrroad::TMainRoad& road, QWidget* manager, const QString& button, const std::function<void(QDialog*)>& fill) {
    struct TState {
        bool done = false, seen = false;
    };
    auto state = std::make_shared<TState>();
    road.Respond([&road, fill, state](const KPromptRequest& r, KPromptAnswer& a) {
        if (state->done || r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmMySQLNewUser")) return false;
        state->seen = true;
        QDialog* d = r.dialog;
        d->show();
        fill(d);
        if (auto* ok = d->findChild<QPushButton*>(QStringLiteral("btnOK"))) road.ClickWidget(ok);
        a.result = d->result();
        return true;
    });
    const bool shown = road.PressToolButton(manager, button) && road.WaitFor([&] { return state->seen; });
    state->done = true;
    return shown;
}

// The four boxes of the account dialog's "Authentication" filled; the user name typed
inline void FillAccount(klrroad::TMainRoad& road, QDialog* d, const QString& user, const QString& host, const QString& password) {
    const auto edit = [d](const char* name) { return d->findChild<QLineEdit*>(QLatin1String(name)); };
    if (!edit("edUsername") || !edit("edHostname") || !edit("edPassword") || !edit("edPasswordConfirm")) return;
    if (!user.isNull()) road.Type(edit("edUsername"), user);
    if (!host.isNull()) edit("edHostname")->setText(host);
    edit("edPassword")->setText(password);
    edit("edPasswordConfirm")->setText(password);
}

}  // namespace myroad
