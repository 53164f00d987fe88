// The SQL Server object editors on the main road: a replayed SQL Server registered, a database
// connected from the Enterprise Manager, and the editors of a rule, a user-defined data type, a
// default, a user and a role (SQL Server 2000, shop), an extended procedure (master) and a group
// (SQL Server 6.5) opened from their nodes in the navigator as a user does, each shown in the
// main window with the module's page and used there; the DDL page shows what the edit made.
#include <functional>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
#include <Qsci/qsciscintilla.h>

#include "KlrMainRoad.h"
#include "MSSQLRoadSteps.h"
#include "uKLR_PasswordMask.h"
#include "fDatabaseNavigator.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

// One editor reached from its node: the folder path below the navigator's root, the node, the
// editor's class, the page's object name, what the user does on the page and what the DDL page
// then shows
struct TRoadEditorKind {
    // Captions from the navigator's root down to the folder, without the node itself. OpenEditors
    // expands this folder first and then looks for Node below it.
    QStringList Folder;
    QString Node;
    // Compared with QObject::inherits, so the test needs no header of the editor and a derived
    // class would match too.
    const char* EditorClass;
    // The objectName of the module's frame inside the editor, looked up with findChild.
    const char* Page;
    // Runs once the page is visible and before the DDL page is opened. A failed ASSERT in it
    // leaves only this function; OpenEditors goes on with the same editor.
    std::function<void(TMainRoad&, QWidget* page)> Use;
    // A part of the DDL text is enough; it is searched with contains, not compared as a whole.
    QString Shown;
    const char* Picture;
};

// Polls for up to ten seconds, since the window may appear some time after the click that asks for
// it. With several windows of the class the last one listed wins, and null comes back when the
// time runs out, so callers assert on the result.
QWidget* RoadMdiWindowOf(TMainRoad& road, const char* cls) {
    QWidget* found = nullptr;
    road.WaitFor([&] {
        for (QWidget* w : road.MdiWindows())
            if (w->inherits(cls)) found = w;
        return found != nullptr;
    }, 10000);
    return found;
}

// Flips the check mark instead of setting it, so the outcome depends on the state the fixture
// gives: an unchecked role becomes checked and a checked one is cleared. The text must match
// exactly one item.
void RoadCheckItem(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << qPrintable(text);
    found.front()->setCheckState(found.front()->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// A text that is not in the box gives -1 from findText and stops the helper before anything is
// changed.
void RoadChoose(TMainRoad& road, QComboBox* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << qPrintable(text);
    road.ClickWidget(box);
    box->setCurrentIndex(at);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex. It is
    // emitted by hand so that page code listening to that signal runs as well.
    emit box->activated(at);
    road.Settle(20);
}

// The replayed server of `scenario` with the principals and the pages' objects over it (and what
// else a road asks answered without a result), the program started and `db` connected; the
// navigator's tree, nil on failure
QTreeView* RoadOnReplayedServer(TMainRoad& road, std::shared_ptr<klrreplay::KReplay>& replay, const char* scenario,
                                const QString& caption, const QString& db) {
    // The replay has to be in place with its fixtures before the program starts, since the
    // connection made at the end already talks to it. The caller receives it through the reference
    // and can read its log later.
    replay = klrmstest::InstallRoadReplay(QStringLiteral("klro_mssql/fixtures/") + QLatin1String(scenario));
    replay->Load(QStringLiteral("klro_mssql/fixtures/principals.replay"));
    replay->Load(QStringLiteral("klro_mssql/fixtures/objpages.replay"));
    replay->Load(QStringLiteral("klro_mssql/fixtures/road_objpages.replay"));
    replay->SetStrict(false);
    if (!road.Start()) return nullptr;
    // Drops the texts shown while starting, so that the ones printed or searched later come from
    // the connection and the test's own steps.
    road.ClearShown();
    return klrmstest::RoadConnected(road, caption, db);
}

// Every question answered with `answer`
void RoadAnswerEveryQuestion(TMainRoad& road, int answer) {
    // The number is captured by value because the handler is called after this function has
    // returned. Returning false leaves requests of other kinds unanswered by this handler.
    road.Respond([answer](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Confirmation) return false;
        a.result = answer;
        return true;
    });
}

// Opens each kind's editor from its node, uses its page, checks the DDL page and closes it,
// the change left unsaved
void OpenEditors(TMainRoad& road, QTreeView* tree, const std::vector<TRoadEditorKind>& kinds, klrreplay::KReplay* replay = nullptr) {
    // Closing an editor with a change in it may bring up a question; No discards the change, so
    // each editor starts from the same replayed data.
    RoadAnswerEveryQuestion(road, mrNo);
    for (const TRoadEditorKind& k : kinds) {
        SCOPED_TRACE(k.EditorClass);
        const QModelIndex folder = road.Node(tree, k.Folder);
        ASSERT_TRUE(folder.isValid()) << qPrintable(road.NodeMiss());
        // The node is looked up only after its folder has been expanded, which gives the tree the
        // chance to fill in the children. If the node is missing, the message lists the children
        // that are there.
        ASSERT_TRUE(road.Expand(tree, folder));
        const QModelIndex node = road.Node(tree, k.Folder + QStringList{k.Node});
        ASSERT_TRUE(node.isValid()) << qPrintable(TMainRoad::Children(tree, folder).join(u'|'));
        road.DoubleClick(tree, node);
        QWidget* editor = RoadMdiWindowOf(road, k.EditorClass);
        // The failure message gathers the texts the program showed and, if a replay was passed,
        // the last eight statements, which tell how far the opening got.
        ASSERT_NE(editor, nullptr) << qPrintable(road.ShownTexts().join(u'\n')) << qPrintable(replay ? replay->Statements().mid(replay->Statements().size() - 8).join(u'\n') : QString());
        auto* page = editor->findChild<QWidget*>(QLatin1String(k.Page));
        ASSERT_NE(page, nullptr) << "the editor shows no " << k.Page;
        // Finding the frame is not enough: it can exist in the editor before it is shown, and the
        // clicks in Use need a visible page.
        ASSERT_TRUE(road.WaitFor([&] { return page->isVisible(); }, 5000)) << k.Page << " is not shown";
        k.Use(road, page);
        road.Picture(QLatin1String(k.Picture));
        QTabWidget* pages = TMainRoad::EditorPages(editor);
        // The DDL page is opened after Use, so its text takes in the edit just made.
        ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("DDL")));
        EXPECT_TRUE(TMainRoad::ShownMemoText(pages).contains(k.Shown)) << qPrintable(TMainRoad::ShownMemoText(pages));
        road.CloseMdiWindow(editor);
        // The next round searches the open windows by class, so the closed editor has to be gone
        // first. The wait is for no windows at all, which means the caller must not have others
        // open when it calls this.
        EXPECT_TRUE(road.WaitFor([&] { return road.MdiWindows().isEmpty(); }, 5000)) << "the editor stays open";
    }
}

}  // namespace

// SQL Server 2000: the rule, type, default, user and role editors of shop and the extended
// procedure editor of master
TEST_F(MainRoadTest, TheSQLServerObjectEditorsOpenFromTheNavigator) {
    std::shared_ptr<klrreplay::KReplay> replay;
    // Kept in a variable because the same registered server is looked up again by this caption
    // when master is connected.
    const QString caption = QStringLiteral("SQL Server objects");
    QTreeView* tree = RoadOnReplayedServer(road, replay, "road_ms2000.replay", caption, QStringLiteral("shop"));
    ASSERT_NE(tree, nullptr);
    // The first node's caption is read from the tree since it may go on after the database name;
    // the check below fixes only its beginning. The full caption then serves as the first step of
    // the folder paths.
    const QString schema = TMainRoad::Children(tree, tree->rootIndex()).value(0);
    ASSERT_TRUE(schema.startsWith(QLatin1String("Schema: shop"))) << qPrintable(schema);
    // The objects of the schema lie under the schema node, while users and roles lie under
    // Security next to it. Each entry gives the path, the editor and page to expect, the edit, and
    // the text the DDL page must then contain.
    const std::vector<TRoadEditorKind> kinds{
        {{schema, QStringLiteral("Rules")}, QStringLiteral("dbo.r_pos"), "TfrmEditRule", "frmMSQLEditorRuleFrame",
         [](TMainRoad& r, QWidget* page) {
             auto* memo = page->findChild<QsciScintilla*>(QStringLiteral("memRule"));
             ASSERT_NE(memo, nullptr);
             EXPECT_TRUE(memo->isEnabled());
             r.ClickWidget(memo);
             // With the whole text selected the typed condition replaces the stored one instead of
             // being inserted into it.
             memo->selectAll();
             r.Type(memo, QStringLiteral("@v > 10"));
         },
         QStringLiteral("@v > 10"), "mssql-rule-editor"},
        {{schema, QStringLiteral("User Defined Data-types")}, QStringLiteral("Zip"), "TfrmEditDomain", "frmMSQLEditorDomainFrame",
         [](TMainRoad& r, QWidget* page) {
             auto* type = page->findChild<QComboBox*>(QStringLiteral("cbDataType"));
             ASSERT_NE(type, nullptr);
             // A stored type is opened, so its base type is shown but locked. The rule box below
             // is what the test edits.
             EXPECT_EQ(type->currentText(), QStringLiteral("VarChar"));
             EXPECT_FALSE(type->isEnabled()) << "a stored type keeps its type";
             RoadChoose(r, page->findChild<QComboBox*>(QStringLiteral("cbRule")), QStringLiteral("dbo.r_pos"));
         },
         QStringLiteral("Zip"), "mssql-type-editor"},
        {{schema, QStringLiteral("Defaults")}, QStringLiteral("dbo.d_zero"), "TfrmEditDefault", "frmMSQLEditorDefaultFrame",
         [](TMainRoad&, QWidget* page) {
             auto* value = page->findChild<QLineEdit*>(QStringLiteral("edDefaultValue"));
             ASSERT_NE(value, nullptr);
             // The stored value must be on the page even though it cannot be changed, so this
             // entry makes no edit and the DDL page is checked for the default's name.
             EXPECT_EQ(value->text(), QStringLiteral("0"));
             EXPECT_FALSE(value->isEnabled()) << "a stored default keeps its value";
         },
         QStringLiteral("d_zero"), "mssql-default-editor"},
        {{QStringLiteral("Security"), QStringLiteral("Users")}, QStringLiteral("ann"), "TfrmEditUser", "frmMSQLEditorDBUserFrame",
         [](TMainRoad&, QWidget* page) {
             auto* roles = page->findChild<QListWidget*>(QStringLiteral("lbRoles"));
             ASSERT_NE(roles, nullptr);
             EXPECT_TRUE(roles->isEnabled());
             // Changes the user's membership through the check mark; the role's name then has to
             // turn up in the DDL text.
             RoadCheckItem(roles, QStringLiteral("db_owner"));
         },
         QStringLiteral("db_owner"), "mssql-user-editor"},
        {{QStringLiteral("Security"), QStringLiteral("Roles")}, QStringLiteral("clerks"), "TfrmEditRole", "frmMSQLEditorDBRoleFrame",
         [](TMainRoad& r, QWidget* page) {
             // Left unchecked for null here and asserted together below, before either list is
             // touched.
             auto* users = page->findChild<QListWidget*>(QStringLiteral("lbUsers"));
             auto* members = page->findChild<QListWidget*>(QStringLiteral("lbMembers"));
             ASSERT_TRUE(users && members);
             const QList<QListWidgetItem*> guest = users->findItems(QStringLiteral("guest"), Qt::MatchExactly);
             ASSERT_EQ(guest.size(), 1);
             // The button works on the selection in the users list, so the selection has to come
             // before the click. Guest must then be found exactly once among the members.
             guest.front()->setSelected(true);
             r.ClickWidget(page->findChild<QPushButton*>(QStringLiteral("btnAdd")));
             EXPECT_EQ(members->findItems(QStringLiteral("guest"), Qt::MatchExactly).size(), 1);
         },
         QStringLiteral("clerks"), "mssql-role-editor"},
    };
    OpenEditors(road, tree, kinds, replay.get());

    // master lists the extended procedures
    ASSERT_NE(klrmstest::ConnectFromEnterpriseManager(road, caption, QStringLiteral("master")), nullptr);
    // Each database has its own navigator; the tree used above still belongs to shop and does not
    // lead to these nodes.
    QTreeView* master = TMainRoad::NavigatorTree(road.Navigator(QStringLiteral("master")));
    ASSERT_NE(master, nullptr);
    const QString masterSchema = TMainRoad::Children(master, master->rootIndex()).value(0);
    ASSERT_TRUE(masterSchema.startsWith(QLatin1String("Schema: master"))) << qPrintable(masterSchema);
    // No replay is passed here, so a failure to open the editor prints only the texts the program
    // showed.
    OpenEditors(road, master,
                {{{masterSchema, QStringLiteral("Extended Stored Procedures")}, QStringLiteral("xp_hello"), "TfrmEditUDF",
                  "frmMSQLEditorExtendedProcedureFrame",
                  [](TMainRoad&, QWidget* page) {
                      auto* dll = page->findChild<QLineEdit*>(QStringLiteral("edDLLName"));
                      ASSERT_NE(dll, nullptr);
                      EXPECT_EQ(dll->text(), QStringLiteral("hello.dll"));
                      // The library of a stored procedure is fixed, and the button that would pick
                      // another one is locked along with the box.
                      EXPECT_FALSE(dll->isEnabled());
                      EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("btnBrowse"))->isEnabled());
                  },
                  QStringLiteral("hello.dll"), "mssql-extended-procedure-editor"}});
    road.KeepNothing();
}

// SQL Server 6.5: the group editor of pubs, a user added to the group staff
TEST_F(MainRoadTest, TheSQLServer65GroupEditorOpensFromTheNavigator) {
    std::shared_ptr<klrreplay::KReplay> replay;
    QTreeView* tree = RoadOnReplayedServer(road, replay, "reg_ms65.replay", QStringLiteral("SQL Server 6.5"), QStringLiteral("pubs"));
    ASSERT_NE(tree, nullptr);
    OpenEditors(road, tree,
                {{{QStringLiteral("Security"), QStringLiteral("Groups")}, QStringLiteral("dbo.staff"), "TfrmEditGroup", "frmMSQLEditorDBGroupFrame",
                  [](TMainRoad& r, QWidget* page) {
                      auto* users = page->findChild<QListWidget*>(QStringLiteral("lbUsers"));
                      auto* members = page->findChild<QListWidget*>(QStringLiteral("lbMembers"));
                      ASSERT_TRUE(users && members);
                      // The group starts with a single member, so the user found there after the
                      // click was added by it, provided it is not that same member.
                      EXPECT_EQ(members->count(), 1);
                      // Guards item(0), which is null for an empty list.
                      ASSERT_GE(users->count(), 1);
                      users->item(0)->setSelected(true);
                      // The name is taken before the click, because adding may move the item out
                      // of the users list and item(0) would then be another user or null.
                      const QString name = users->item(0)->text();
                      r.ClickWidget(page->findChild<QPushButton*>(QStringLiteral("btnAdd")));
                      EXPECT_EQ(members->findItems(name, Qt::MatchExactly).size(), 1) << qPrintable(name);
                  },
                  QStringLiteral("staff"), "mssql-group-editor"}},
                replay.get());
    road.KeepNothing();
}

// A new extended procedure made in master from its folder's menu: the name and the library typed,
// the DDL page shows its registration and the save sends it to the server
TEST_F(MainRoadTest, ANewExtendedProcedureIsRegisteredFromTheNavigator) {
    std::shared_ptr<klrreplay::KReplay> replay;
    QTreeView* tree = RoadOnReplayedServer(road, replay, "road_ms2000.replay", QStringLiteral("SQL Server master"), QStringLiteral("master"));
    ASSERT_NE(tree, nullptr);
    // value(0) gives an empty string if the tree has no children; the folder is then not found and
    // the assertion below reports it.
    const QString schema = TMainRoad::Children(tree, tree->rootIndex()).value(0);
    const QModelIndex folder = road.Node(tree, {schema, QStringLiteral("Extended Stored Procedures")});
    ASSERT_TRUE(folder.isValid()) << qPrintable(road.NodeMiss());
    QMenu* menu = road.RightClick(tree, folder);
    ASSERT_NE(menu, nullptr);
    const QStringList items = TMainRoad::Items(menu);
    QString create;
    // The entry is recognised by its beginning and one word, so the rest of its caption may vary.
    // Should several entries fit, the last one is taken, and the assertion prints the whole menu
    // if none does.
    for (const QString& item : items)
        if (item.startsWith(QLatin1String("New ")) && item.contains(QLatin1String("Extended"))) create = item;
    ASSERT_FALSE(create.isEmpty()) << qPrintable(items.join(u','));
    ASSERT_TRUE(road.Choose(menu, create));
    QWidget* editor = RoadMdiWindowOf(road, "TfrmEditUDF");
    ASSERT_NE(editor, nullptr) << qPrintable(road.ShownTexts().join(u'\n'));
    auto* page = editor->findChild<QWidget*>(QStringLiteral("frmMSQLEditorExtendedProcedureFrame"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return page->isVisible(); }, 5000));
    // The name box belongs to the editor around the page, not to the module's frame, so it is
    // searched from the editor. It must be editable, since lineEdit is null for a box that is not.
    auto* names = editor->findChild<QComboBox*>(QStringLiteral("cbObjects"));
    ASSERT_TRUE(names && names->isEditable());
    road.ClickWidget(names);
    names->lineEdit()->selectAll();
    road.Type(names, QStringLiteral("xp_greet"));
    auto* dll = page->findChild<QLineEdit*>(QStringLiteral("edDLLName"));
    auto* browse = page->findChild<QPushButton*>(QStringLiteral("btnBrowse"));
    ASSERT_TRUE(dll && browse);
    // The counterpart of the stored procedure above: for a new one the library can still be typed
    // or browsed for.
    EXPECT_TRUE(dll->isEnabled());
    EXPECT_TRUE(browse->isEnabled()) << "\"...\" follows the box";
    road.ClickWidget(dll);
    road.Type(dll, QStringLiteral("greet.dll"));
    road.Picture(QStringLiteral("mssql-new-extended-procedure"));
    QTabWidget* pages = TMainRoad::EditorPages(editor);
    ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("DDL")));
    // Both names are written as Unicode literals, N'...', and the library is passed as typed,
    // without a path.
    EXPECT_TRUE(TMainRoad::ShownMemoText(pages).contains(QStringLiteral("EXEC sp_addextendedproc N'xp_greet', N'greet.dll'")))
        << qPrintable(TMainRoad::ShownMemoText(pages));
    // From here on questions are answered with Yes, so a confirmation asked during the save lets
    // it go ahead.
    RoadAnswerEveryQuestion(road, mrYes);
    // Cleared just before the save, so the count of 1 below shows that the registration was sent
    // exactly once by it.
    replay->ClearLog();
    ASSERT_TRUE(road.PressToolButton(editor, TMainRoad::SaveAction(editor)));
    // The statement is waited for because the save may still be running when the button press
    // returns.
    EXPECT_TRUE(road.WaitFor([&] { return replay->Count(QStringLiteral("EXEC sp_addextendedproc N'xp_greet', N'greet.dll'")) == 1; }, 10000))
        << qPrintable(replay->Statements().join(u'\n') + u'\n' + road.ShownTexts().join(u'\n'));
    road.KeepNothing();
}

// A new application role made in the role editor: the password typed is masked on the DDL page
// and in what the program showed, and sent as typed
TEST_F(MainRoadTest, ANewApplicationRolesPasswordIsShownMaskedAndSent) {
    std::shared_ptr<klrreplay::KReplay> replay;
    QTreeView* tree = RoadOnReplayedServer(road, replay, "road_ms2000.replay", QStringLiteral("SQL Server roles"), QStringLiteral("shop"));
    ASSERT_NE(tree, nullptr);
    const QModelIndex roles = road.Node(tree, {QStringLiteral("Security"), QStringLiteral("Roles")});
    ASSERT_TRUE(roles.isValid()) << qPrintable(road.NodeMiss());
    // Opening an existing role is only the way into the role editor; its New action then starts
    // the empty one. The node is not checked here, so the assertion on the editor prints NodeMiss
    // too.
    road.DoubleClick(tree, road.Node(tree, {QStringLiteral("Security"), QStringLiteral("Roles"), QStringLiteral("clerks")}));
    QWidget* editor = RoadMdiWindowOf(road, "TfrmEditRole");
    ASSERT_NE(editor, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join(u'\n'));
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aNewRole")));
    auto* names = editor->findChild<QComboBox*>(QStringLiteral("cbRoles"));
    ASSERT_TRUE(names && names->isEditable());
    road.ClickWidget(names);
    names->lineEdit()->selectAll();
    road.Type(names, QStringLiteral("auditors"));
    auto* page = editor->findChild<QWidget*>(QStringLiteral("frmMSQLEditorDBRoleFrame"));
    ASSERT_NE(page, nullptr);
    auto* app = page->findChild<QRadioButton*>(QStringLiteral("rbRoleTypeApp"));
    auto* password = page->findChild<QLineEdit*>(QStringLiteral("edAppRolePassword"));
    ASSERT_TRUE(app && password);
    // The password box depends on the role type, so the application type is chosen first and only
    // then is the box expected to be enabled.
    ASSERT_TRUE(app->isEnabled());
    road.ClickWidget(app);
    ASSERT_TRUE(password->isEnabled());
    EXPECT_TRUE(password->text().isEmpty());
    // The box itself hides the typed characters as well; the other checks cover the DDL page and
    // the shown texts.
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The apostrophe is there on purpose: in the statement that is sent it has to appear doubled,
    // or it would end the literal early.
    const QString typed = QStringLiteral("Au'd1t");
    road.ClickWidget(password);
    road.Type(password, typed);
    road.Picture(QStringLiteral("mssql-new-application-role"));
    QTabWidget* pages = TMainRoad::EditorPages(editor);
    // the role's statement privileges: the nine of 2000, one granted
    ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("Privileges")));
    auto* privileges = editor->findChild<QListWidget*>(QStringLiteral("lbRolePrivileges"));
    ASSERT_NE(privileges, nullptr);
    EXPECT_EQ(privileges->count(), 9);
    ASSERT_TRUE(privileges->isEnabled());
    // Flips the mark of a privilege, which for this new role starts out unchecked, as the GRANT
    // expected on the DDL page shows.
    RoadCheckItem(privileges, QStringLiteral("CREATE VIEW"));
    road.Picture(QStringLiteral("mssql-role-privileges"));
    ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("DDL")));
    const QString shown = TMainRoad::ShownMemoText(pages);
    // The mask is eight asterisks inside the quotes, with the rest of the statement readable.
    // Failure messages go through MaskPasswordLiterals, so a failing run does not print the
    // password either.
    EXPECT_TRUE(shown.contains(QStringLiteral("EXEC sp_addapprole 'auditors', '********'"))) << qPrintable(MaskPasswordLiterals(shown));
    EXPECT_FALSE(shown.contains(typed)) << "the password is never shown";
    EXPECT_TRUE(shown.contains(QStringLiteral("GRANT CREATE VIEW TO auditors"))) << qPrintable(MaskPasswordLiterals(shown));
    RoadAnswerEveryQuestion(road, mrYes);
    replay->ClearLog();
    ASSERT_TRUE(road.PressToolButton(editor, TMainRoad::SaveAction(editor)));
    // The masking is for display only: the server has to get the real password with its apostrophe
    // doubled, once, counted from the log cleared before the save.
    EXPECT_TRUE(road.WaitFor([&] { return replay->Count(QStringLiteral("EXEC sp_addapprole 'auditors', 'Au''d1t'")) == 1; }, 10000))
        << qPrintable(MaskPasswordLiterals(replay->Statements().join(u'\n')));
    // Goes through the texts collected since the start of the road, so messages from the save are
    // covered along with those from the editing.
    for (const QString& text : road.ShownTexts()) EXPECT_FALSE(text.contains(typed)) << "shown: " << qPrintable(MaskPasswordLiterals(text));
    road.KeepNothing();
}
