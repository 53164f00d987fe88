// The SQL Server pages of database users, roles and groups with their statement privilege pages
// on replayed servers of 6.5, 7, 2000 and 2005: the group box or the roles by version, the
// logins offered to a new user, the role list rewritten from the check marks, the role kinds and
// their enabling, the application role's password (never shown, masked in the text shown,
// present in the statement sent), member lists, the group "public", the privilege names by
// version with "Select All", a fixed role read-only, and the statements the edits make.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "MSObjectPagesSupport.h"
#include "fMSQLEditorDBGroupFrame.h"
#include "fMSQLEditorDBPrivilegesFrame.h"
#include "fMSQLEditorDBRoleFrame.h"
#include "fMSQLEditorDBUserFrame.h"
#include "uKLR_PasswordMask.h"
#include "uKLR_StringList.h"
#include "uMSQLOwnerBox.h"
#include "uMSSQLDBRole.h"
#include "uMSSQLDBUser.h"
#include "uMemberTransferLists.h"

using namespace klrms;
using mspages::MakePage;
using mspages::NewObject;
using mspages::TPagesServerSetup;

namespace {

// The replay script shared by the 6.5, 2000 and 2005 cases; the cases on version 7 name a script
// of their own instead.
constexpr char kPrincipals[] = "principals.replay";

// Texts come back in row order, so comparing the result with a literal list checks the sorting as
// well as the contents.
QStringList ListTexts(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Reads the check marks, not the selection: a highlighted row without a mark is left out, and so
// is a row that has no check state at all.
QStringList CheckedTexts(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) out << list->item(i)->text();
    return out;
}

QStringList BoxItems(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// The old selection is cleared first, so a row left selected by an earlier step is not moved along
// by the next button click. Texts are compared whole and case-sensitively, and one that is not in
// the list is skipped without a failure; the list checks that follow have to notice it. Selecting
// two texts needs a list that allows multiple selection.
void SelectTexts(QListWidget* list, const QStringList& texts) {
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        if (texts.contains(list->item(i)->text())) list->item(i)->setSelected(true);
}

// Toggles the mark through the item, which makes the list emit itemChanged as a user's click
// would. It bypasses the item flags and the enabled state of the list, so it must not be used to
// show that a row is locked. A failed assertion here leaves just this helper; the calling test
// goes on.
void ClickItem(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << qPrintable(text);
    found.front()->setCheckState(found.front()->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// The statements shown for the object's DDL compared with the expected script
void ExpectShownScript(TDDLList* ddl, const char* file) {
    // Works on copies, so the caller's list keeps both of its texts. Each copy takes the display
    // text where there is one and falls back to the SQL otherwise, which is the text a user would
    // see. A null list gives an empty script, and that is then compared with the file.
    TDDLList shown;
    for (int i = 0; ddl && i < ddl->Count(); ++i)
        shown.Add(new TDDLItem(ddl->Get(i)->Title, ddl->Get(i)->DisplaySQL.isEmpty() ? ddl->Get(i)->SQL : ddl->Get(i)->DisplaySQL));
    mscols::ExpectScript(&shown, file);
    // The copies were allocated here, so they are released here once the comparison is done.
    shown.FreeItems();
}

// Google Test builds a new fixture for each test, so no page or widget state carries over from one
// test to the next. The pages are locals of the test bodies and go before the owner widget they
// were given.
class MSSQLPrincipalPages : public ::testing::Test {
protected:
    klrtest::TFormEnvironment forms;
    QWidget owner;
};

}  // namespace

// 6.5: the group box and no roles; from 7 on the standard roles with "public" fixed, no group box
TEST_F(MSSQLPrincipalPages, AUserHasAGroupOn65AndRolesLater) {
    // One row per server version. Schemas are supplied just for 2005, and the role lists are
    // written in the order the page must show them: "Public" after "db_owner" on version 7 means
    // that letter case does not count in the sorting.
    const struct {
        const char* server;
        const char* fixture;
        std::initializer_list<const char*> schemas;
        bool groups;
        QStringList roles;
    } cases[] = {
        {"ms65.replay", kPrincipals, {}, true, {}},
        {"ms70.replay", "principals70.replay", {}, false, {"clerks", "db_owner", "Public"}},
        {"ms2000.replay", kPrincipals, {}, false, {"clerks", "db_datareader", "db_owner", "public", "sales"}},
        {"ms2005.replay", kPrincipals, {"dbo"}, false, {"clerks", "db_owner", "public"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        // The server is declared before the page, so at the end of each round the page is
        // destroyed first, while the schema it was built on still exists.
        TPagesServerSetup server(c.server, c.fixture, c.schemas);
        auto page = MakePage<TfrmMSQLEditorDBUserFrame>(&owner, server.schema(), GUIEditorPage::User);
        ASSERT_NE(page, nullptr);
        // isHidden() tells whether this panel itself was hidden; isVisible() would also depend on
        // its parents being on screen. The two panels exclude each other, so the same flag is
        // expected straight for one and negated for the other.
        EXPECT_EQ(!page->pnlMS65->isHidden(), c.groups);
        EXPECT_EQ(!page->pnlMS7->isHidden(), !c.groups);
        EXPECT_EQ(ListTexts(page->lbRoles), c.roles) << "the standard roles in list order";
        // The comparison is case-sensitive: "public" must not be checkable, while "Public" of the
        // version 7 row is expected to be checkable like "clerks". On 6.5 the list is empty and
        // the loop does not run.
        for (int i = 0; i < page->lbRoles->count(); ++i)
            EXPECT_EQ(page->lbRoles->item(i)->flags().testFlag(Qt::ItemIsUserCheckable), page->lbRoles->item(i)->text() != "public")
                << qPrintable(page->lbRoles->item(i)->text());
        if (c.groups) EXPECT_EQ(BoxItems(page->cbGroup), (QStringList{"public", "staff"}));
    }
}

// A new user is offered the logins no user maps yet; an existing one every login, its own
// selected in a disabled box; a role checked rewrites the whole role list
TEST_F(MSSQLPrincipalPages, LoginsOfferedAndTheRoleListRewritten) {
    TPagesServerSetup server("ms2005.replay", kPrincipals, {"dbo"});
    // Of these five logins ann, bob and sa already belong to users in the replayed data, which
    // leaves carol and Dave for the new user further down.
    server.AddLogins({"ann", "bob", "carol", "Dave", "sa"});
    TMSSQLSchema* schema = server.schema();
    auto page = MakePage<TfrmMSQLEditorDBUserFrame>(&owner, schema, GUIEditorPage::User);
    ASSERT_NE(page, nullptr);
    // Listed hands back an object that is already in the schema's list, so the test holds a plain
    // pointer and does not free it. Objects from NewObject are held by a smart pointer in the
    // test.
    auto* ann = mspages::Listed<TMSSQLDBUser>(schema->GetUsers(), QStringLiteral("ann"));
    ASSERT_NE(ann, nullptr);
    mspages::Show(page.get(), ann);
    EXPECT_EQ(BoxItems(page->cbLoginName), (QStringList{"ann", "bob", "carol", "Dave", "sa"}));
    EXPECT_EQ(page->cbLoginName->currentText(), QStringLiteral("ann"));
    EXPECT_FALSE(page->cbLoginName->isEnabled());
    EXPECT_TRUE(page->lbRoles->isEnabled());
    EXPECT_EQ(CheckedTexts(page->lbRoles), (QStringList{"clerks", "public"}));
    // Checked before the first click, so that the change flag found afterwards can come from the
    // clicks alone.
    EXPECT_FALSE(ann->IsChanged()) << "showing writes nothing";
    // Starting from "clerks" and "public", this click adds "db_owner" and the next one removes
    // "clerks", which leaves "db_owner" and "public". "public" stays in the result because its row
    // is still marked, although the user cannot change that mark.
    ClickItem(page->lbRoles, QStringLiteral("db_owner"));
    ClickItem(page->lbRoles, QStringLiteral("clerks"));
    EXPECT_EQ(ann->GetRoles()->Lines(), (QStringList{"db_owner", "public"})) << "rewritten from the check marks";
    EXPECT_TRUE(ann->IsChanged());

    // a new user with two roles
    auto carol = NewObject<TMSSQLDBUser>(schema, otUser, QStringLiteral("carol"));
    // The same page is reused for another object, so the login box has to be filled anew: five
    // entries for ann become two for carol, and the box is enabled again.
    mspages::Show(page.get(), carol.get());
    EXPECT_EQ(BoxItems(page->cbLoginName), (QStringList{"carol", "Dave"})) << "ann, bob and sa (dbo's) are mapped already";
    EXPECT_TRUE(page->cbLoginName->isEnabled());
    // No login is chosen in advance; the user has to pick one.
    EXPECT_EQ(page->cbLoginName->currentIndex(), -1);
    page->cbLoginName->setCurrentIndex(0);
    // Qt emits activated() just for a user's choice, not for setCurrentIndex(), so the test sends
    // it itself; the login name is checked right after it.
    emit page->cbLoginName->activated(0);
    EXPECT_EQ(carol->GetLoginName(), QStringLiteral("carol"));
    ClickItem(page->lbRoles, QStringLiteral("clerks"));
    ClickItem(page->lbRoles, QStringLiteral("db_owner"));
    // A new object is scripted with meoScript alone. The tests that edit an existing object add
    // meoModified.
    mscols::ExpectScript(carol->ExtractDDL(TMetadataExtractOptions{meoScript}), "objpages_user_2005.sql");

    // Detaching must also take the mark off "public", which was set for both users, and close the
    // role list and the login box.
    page->AttachObject(nullptr);
    EXPECT_EQ(CheckedTexts(page->lbRoles), QStringList{});
    EXPECT_FALSE(page->lbRoles->isEnabled());
    EXPECT_FALSE(page->cbLoginName->isEnabled());
}

// 6.5: a new user starts in "public" and changes its group from the box
TEST_F(MSSQLPrincipalPages, ANewUserOn65StartsInPublic) {
    TPagesServerSetup server("ms65.replay", kPrincipals);
    server.AddLogins({"ann", "eve"});
    auto page = MakePage<TfrmMSQLEditorDBUserFrame>(&owner, server.schema(), GUIEditorPage::User);
    auto eve = NewObject<TMSSQLDBUser>(server.schema(), otUser, QStringLiteral("eve"));
    mspages::Show(page.get(), eve.get());
    EXPECT_EQ(eve->GetGroup(), QStringLiteral("public"));
    EXPECT_EQ(page->cbGroup->currentText(), QStringLiteral("public"));
    // ann is missing because a user of the replayed data has that login already.
    EXPECT_EQ(BoxItems(page->cbLoginName), QStringList{"eve"});
    // The index is looked up by text rather than fixed, so the test does not depend on where
    // "staff" stands in the box. The signal is again sent by hand.
    page->cbGroup->setCurrentIndex(page->cbGroup->findText(QStringLiteral("staff")));
    emit page->cbGroup->activated(page->cbGroup->currentIndex());
    EXPECT_EQ(eve->GetGroup(), QStringLiteral("staff"));
}

// A new role is a standard role owned by dbo; switched to an application role its lists close
// and its password opens; the password box is never filled from the role, what is typed
// reaches only the statement sent
TEST_F(MSSQLPrincipalPages, ANewRoleSwitchesKindsAndItsPasswordIsNeverShown) {
    TPagesServerSetup server("ms2005.replay", kPrincipals, {"dbo", "sales"});
    // The schemas stay owned by the server setup; the session's database gets plain pointers to
    // them. Both names are expected in the default schema box below, after an empty first entry.
    server.session.Database.Schemas.Add(server.schemas[0].get());
    server.session.Database.Schemas.Add(server.schemas[1].get());
    TMSSQLSchema* schema = server.schema();
    auto page = MakePage<TfrmMSQLEditorDBRoleFrame>(&owner, schema, GUIEditorPage::Role);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->OwnerBox->pnlOwnerBox->isHidden()) << "the role page always shows its owner";
    EXPECT_FALSE(page->pnlSQL9->isHidden());
    EXPECT_EQ(BoxItems(page->cbDefaultSchema), (QStringList{"", "dbo", "sales"}));
    auto role = NewObject<TMSSQLDBRole>(schema, otRole, QStringLiteral("auditors"));
    mspages::Show(page.get(), role.get());
    // A new role may still become either kind, so both buttons are enabled. The member lists and
    // the password box are opened in turn: while one side is enabled the other is not.
    EXPECT_TRUE(page->rbRoleTypeSQL->isChecked());
    EXPECT_TRUE(page->rbRoleTypeSQL->isEnabled());
    EXPECT_TRUE(page->rbRoleTypeApp->isEnabled());
    EXPECT_EQ(page->OwnerBox->cbOwner->currentText(), QStringLiteral("dbo"));
    EXPECT_TRUE(page->OwnerBox->cbOwner->isEnabled());
    EXPECT_TRUE(page->Members()->lbUsers->isEnabled());
    EXPECT_FALSE(page->edAppRolePassword->isEnabled());
    EXPECT_EQ(page->edAppRolePassword->echoMode(), QLineEdit::Password);

    // click() acts as the user would and emits clicked(), which setChecked() does not; on a
    // disabled button it does nothing.
    page->rbRoleTypeApp->click();
    EXPECT_EQ(role->GetRoleType(), rtAppRole);
    // The element type is spelled out because the widgets are of different classes, and no common
    // pointer type could be deduced from them.
    for (QWidget* w : std::initializer_list<QWidget*>{page->Members()->lbUsers, page->Members()->lbMembers, page->Members()->btnAdd, page->Members()->btnRemove, page->Members()->btnRemoveAll,
                                                       page->OwnerBox->cbOwner})
        EXPECT_FALSE(w->isEnabled()) << qPrintable(w->objectName());
    for (QWidget* w : std::initializer_list<QWidget*>{page->edAppRolePassword, page->lblAppRolePassword, page->cbDefaultSchema})
        EXPECT_TRUE(w->isEnabled()) << qPrintable(w->objectName());
    // The apostrophe inside the text is there to test the quoting: within an SQL string literal it
    // has to appear twice.
    const QString typed = QStringLiteral("Sh0p'pw");
    page->edAppRolePassword->setText(typed);
    page->cbDefaultSchema->setCurrentIndex(page->cbDefaultSchema->findText(QStringLiteral("sales")));
    emit page->cbDefaultSchema->activated(page->cbDefaultSchema->currentIndex());
    EXPECT_EQ(role->GetDefaultSchema(), QStringLiteral("sales"));
    TDDLList* ddl = role->ExtractDDL(TMetadataExtractOptions{meoScript});
    ASSERT_NE(ddl, nullptr);
    // Guards the Get(0) calls below, which need at least one statement.
    ASSERT_GE(ddl->Count(), 1);
    ExpectShownScript(ddl, "objpages_approle_2005.sql");
    EXPECT_FALSE(ddl->Get(0)->DisplaySQL.contains(typed)) << "masked where shown";
    // Each statement carries two texts: SQL, which goes to the server and must hold the real
    // password, and DisplaySQL, which is what the user sees.
    EXPECT_TRUE(ddl->Get(0)->SQL.contains(QStringLiteral("'Sh0p''pw'"))) << "sent as typed, quotes doubled";
    EXPECT_FALSE(MaskPasswordLiterals(ddl->Get(0)->SQL).contains(typed)) << "what a log keeps is masked";

    page->rbRoleTypeSQL->click();
    EXPECT_EQ(role->GetRoleType(), rtSQLRole);
    EXPECT_TRUE(page->Members()->lbUsers->isEnabled());
    EXPECT_FALSE(page->edAppRolePassword->isEnabled());

    // shown again, the box stays empty
    mspages::Show(page.get(), role.get());
    // The box still held the typed text before the role was shown again, so showing has to clear
    // it.
    EXPECT_TRUE(page->edAppRolePassword->text().isEmpty());
}

// An existing application role keeps its kind and shows its default schema, never a password
TEST_F(MSSQLPrincipalPages, AnExistingApplicationRoleIsLocked) {
    TPagesServerSetup server("ms2005.replay", kPrincipals, {"dbo", "sales"});
    server.session.Database.Schemas.Add(server.schemas[0].get());
    server.session.Database.Schemas.Add(server.schemas[1].get());
    TMSSQLSchema* schema = server.schema();
    auto page = MakePage<TfrmMSQLEditorDBRoleFrame>(&owner, schema, GUIEditorPage::Role);
    auto* reports = mspages::Listed<TMSSQLDBRole>(schema->GetRoles(), QStringLiteral("reports"));
    ASSERT_NE(reports, nullptr);
    mspages::Show(page.get(), reports);
    EXPECT_TRUE(page->rbRoleTypeApp->isChecked());
    // The kind is locked by disabling the other button; the button of the role's own kind stays
    // enabled.
    EXPECT_TRUE(page->rbRoleTypeApp->isEnabled());
    EXPECT_FALSE(page->rbRoleTypeSQL->isEnabled()) << "an existing role keeps its kind";
    EXPECT_EQ(page->cbDefaultSchema->currentText(), QStringLiteral("sales"));
    EXPECT_TRUE(page->edAppRolePassword->text().isEmpty());
    // The password box is empty but open, so a new password can still be typed for an existing
    // role.
    EXPECT_TRUE(page->edAppRolePassword->isEnabled());
    EXPECT_FALSE(page->Members()->lbUsers->isEnabled());
    EXPECT_FALSE(reports->IsChanged());
    // Called while an application role is shown, so it has to close even the widgets this kind had
    // opened: its own radio button and the password box. The other three in the list were disabled
    // before.
    page->DisableGUI();
    for (QWidget* w : std::initializer_list<QWidget*>{page->rbRoleTypeSQL, page->rbRoleTypeApp, page->edAppRolePassword, page->Members()->lbUsers,
                                                       page->Members()->btnAdd})
        EXPECT_FALSE(w->isEnabled()) << qPrintable(w->objectName());
}

// A standard role of 2000: its members moved between the lists, a role drawn with the role
// image, the statements of the members added and removed
TEST_F(MSSQLPrincipalPages, ARolesMembersAddedAndRemoved) {
    TPagesServerSetup server("ms2000.replay", kPrincipals);
    TMSSQLSchema* schema = server.schema();
    auto page = MakePage<TfrmMSQLEditorDBRoleFrame>(&owner, schema, GUIEditorPage::Role);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->pnlSQL9->isHidden()) << "no default schema before 2005";
    // Before a role is shown the list holds all candidates, users and roles together. The fixed
    // roles and "public", which the user page does list on this server, are not offered as
    // members.
    EXPECT_EQ(ListTexts(page->Members()->lbUsers), (QStringList{"ann", "clerks", "DBO", "guest", "O'Hara Jr", "reports", "sales"}));
    auto* clerks = mspages::Listed<TMSSQLDBRole>(schema->GetRoles(), QStringLiteral("clerks"));
    ASSERT_NE(clerks, nullptr);
    mspages::Show(page.get(), clerks);
    EXPECT_EQ(ListTexts(page->Members()->lbMembers), (QStringList{"ann", "sales"}));
    // The seven candidates less the two members and less "clerks" itself leave four.
    EXPECT_EQ(ListTexts(page->Members()->lbUsers), (QStringList{"DBO", "guest", "O'Hara Jr", "reports"})) << "not its own member";
    EXPECT_EQ(page->OwnerBox->cbOwner->currentText(), QStringLiteral("dbo"));
    EXPECT_FALSE(page->OwnerBox->cbOwner->isEnabled());
    EXPECT_FALSE(clerks->IsChanged());
    // From "ann" and "sales", adding "guest" and "O'Hara Jr" and then removing "ann" leaves three
    // members, and "ann" returns to the candidates. Both lists are expected sorted again after the
    // moves.
    SelectTexts(page->Members()->lbUsers, {"guest", "O'Hara Jr"});
    page->Members()->btnAdd->click();
    SelectTexts(page->Members()->lbMembers, {"ann"});
    // A double click on a member is the second way to remove it. front() needs a selected item, so
    // "ann" must have been found by the line above.
    emit page->Members()->lbMembers->itemDoubleClicked(page->Members()->lbMembers->selectedItems().front());
    EXPECT_EQ(ListTexts(page->Members()->lbMembers), (QStringList{"guest", "O'Hara Jr", "sales"}));
    EXPECT_EQ(ListTexts(page->Members()->lbUsers), (QStringList{"ann", "DBO", "reports"}));
    // Scripted before "Remove All" is clicked, so that the script covers the two additions and the
    // one removal and nothing more.
    mscols::ExpectScript(clerks->ExtractDDL(TMetadataExtractOptions{meoModified, meoScript}), "objpages_role_members_2000.sql");
    page->Members()->btnRemoveAll->click();
    EXPECT_EQ(ListTexts(page->Members()->lbMembers), QStringList{});
}

// A fixed role's privileges are shown but cannot be changed; "Select All" on a 2005 role
// checks all 61 and hands them to the role
TEST_F(MSSQLPrincipalPages, RolePrivilegesOf2005AndAFixedRole) {
    TPagesServerSetup server("ms2005.replay", kPrincipals, {"dbo"});
    TMSSQLSchema* schema = server.schema();
    // One frame class serves the user, role and group privilege pages; the page id passed here
    // decides which list of names it offers.
    auto page = MakePage<TfrmMSQLEditorDBPrivilegesFrame>(&owner, schema, GUIEditorPage::RolePrivileges);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->lbPrivileges->objectName(), QStringLiteral("lbRolePrivileges"));
    EXPECT_EQ(page->lbPrivileges->count(), 61);
    EXPECT_EQ(page->lbPrivileges->item(0)->text(), QStringLiteral("ALTER")) << "sorted by name";
    // The trailing underscore keeps this local from hiding the fixture's owner widget.
    auto* owner_ = mspages::Listed<TMSSQLDBRole>(schema->GetRoles(), QStringLiteral("db_owner"));
    ASSERT_TRUE(owner_ && owner_->GetSystemRole());
    mspages::Show(page.get(), owner_);
    EXPECT_FALSE(page->lbPrivileges->isEnabled());
    EXPECT_FALSE(page->btnSelectAll->isEnabled());
    // Called directly because a click on the disabled button would do nothing: the method itself
    // has to refuse a fixed role.
    page->SelectAll(true);
    EXPECT_TRUE(owner_->GetSystemPrivileges().IsEmpty()) << "a fixed role is not changed";

    auto* clerks = mspages::Listed<TMSSQLDBRole>(schema->GetRoles(), QStringLiteral("clerks"));
    mspages::Show(page.get(), clerks);
    EXPECT_EQ(CheckedTexts(page->lbPrivileges), QStringList{"CREATE VIEW"});
    EXPECT_TRUE(page->btnSelectAll->isEnabled());
    EXPECT_FALSE(clerks->IsChanged());
    page->btnSelectAll->click();
    EXPECT_EQ(CheckedTexts(page->lbPrivileges).size(), 61);
    // The full set is built from the enum values 0 to SystemPrivilegeCount - 1, independently of
    // the page. If two rows stood for the same privilege, another one would be absent and the sets
    // would differ.
    TSystemPrivileges all;
    for (int i = 0; i < SystemPrivilegeCount; ++i) all.Include(TSystemPrivilege(i));
    EXPECT_EQ(clerks->GetSystemPrivileges(), all);
    // Cleared first, so the two clicks below start from an empty list. Against the loaded "CREATE
    // VIEW" the net change is two privileges gained and one lost.
    page->btnSelectNone->click();
    EXPECT_TRUE(clerks->GetSystemPrivileges().IsEmpty());
    ClickItem(page->lbPrivileges, QStringLiteral("CREATE TABLE"));
    ClickItem(page->lbPrivileges, QStringLiteral("SHOWPLAN"));
    EXPECT_EQ(clerks->GetSystemPrivileges(), (TSystemPrivileges{spCreateTable, spShowPlan}));
    mscols::ExpectScript(clerks->ExtractDDL(TMetadataExtractOptions{meoModified, meoScript}), "objpages_role_privileges_2005.sql");
    page->AttachObject(nullptr);
    EXPECT_EQ(CheckedTexts(page->lbPrivileges), QStringList{});
    EXPECT_FALSE(page->lbPrivileges->isEnabled());
}

// The names by page and version: the role and user pages 61, nine 2000 and nine early ones; the
// group page the nine 2000 names from 2000, eight early ones before
TEST_F(MSSQLPrincipalPages, ThePrivilegeNamesByPageAndVersion) {
    // Size alone does not identify a list: nine names occur with both the early and the later
    // spelling. The two flags tell them apart, as with 2000 and 7 on the role page.
    const struct {
        const char* server;
        const char* fixture;
        std::initializer_list<const char*> schemas;
        int id;
        int count;
        bool function;    // "CREATE FUNCTION" listed
        bool early;       // the early names (DUMP ...)
    } cases[] = {
        {"ms2005.replay", kPrincipals, {"dbo"}, GUIEditorPage::UserPrivileges, 61, true, false},
        {"ms2000.replay", kPrincipals, {}, GUIEditorPage::RolePrivileges, 9, true, false},
        {"ms2000.replay", kPrincipals, {}, GUIEditorPage::UserPrivileges, 9, true, false},
        {"ms70.replay", "principals70.replay", {}, GUIEditorPage::RolePrivileges, 9, true, true},
        {"ms65.replay", kPrincipals, {}, GUIEditorPage::UserPrivileges, 9, true, true},
        {"ms70.replay", "principals70.replay", {}, GUIEditorPage::GroupPrivileges, 8, false, true},
        {"ms65.replay", kPrincipals, {}, GUIEditorPage::GroupPrivileges, 8, false, true},
        {"ms2000.replay", kPrincipals, {}, GUIEditorPage::GroupPrivileges, 9, true, false},
        {"ms2005.replay", kPrincipals, {"dbo"}, GUIEditorPage::GroupPrivileges, 9, true, false},
    };
    for (const auto& c : cases) {
        // The page id is part of the trace because each server appears in more than one row.
        SCOPED_TRACE(std::string(c.server) + " " + std::to_string(c.id));
        TPagesServerSetup server(c.server, c.fixture, c.schemas);
        auto page = MakePage<TfrmMSQLEditorDBPrivilegesFrame>(&owner, server.schema(), c.id);
        ASSERT_NE(page, nullptr);
        const QStringList names = ListTexts(page->lbPrivileges);
        EXPECT_EQ(names.size(), c.count);
        // Either spelling counts as listed, since the name can carry a note that it is not
        // supported. The group pages of 6.5 and 7 must have neither.
        EXPECT_EQ(names.contains(QStringLiteral("CREATE FUNCTION")) || names.contains(QStringLiteral("CREATE FUNCTION ..not supported..")),
                  c.function);
        // The same flag is used both ways, so a list with both the DUMP and the BACKUP name, or
        // with neither, fails.
        EXPECT_EQ(names.contains(QStringLiteral("DUMP DATABASE")), c.early);
        EXPECT_EQ(names.contains(QStringLiteral("BACKUP DATABASE")), !c.early);
        QStringList sorted = names;
        sorted.sort();
        EXPECT_EQ(names, sorted);
        EXPECT_FALSE(page->lbPrivileges->isEnabled()) << "nothing attached";
    }
}

// Statement privileges granted and revoked from the user page on 2000 and the group page on 6.5
TEST_F(MSSQLPrincipalPages, StatementPrivilegesGrantedAndRevoked) {
    {
        // The inner block ends the 2000 server and its page before the 6.5 ones are created.
        TPagesServerSetup server("ms2000.replay", kPrincipals);
        auto page = MakePage<TfrmMSQLEditorDBPrivilegesFrame>(&owner, server.schema(), GUIEditorPage::UserPrivileges);
        auto* ann = mspages::Listed<TMSSQLDBUser>(server.schema()->GetUsers(), QStringLiteral("ann"));
        ASSERT_NE(ann, nullptr);
        mspages::Show(page.get(), ann);
        EXPECT_EQ(CheckedTexts(page->lbPrivileges), (QStringList{"BACKUP LOG", "CREATE TABLE"}));
        EXPECT_TRUE(page->lbPrivileges->isEnabled());
        // One privilege is taken away and one is given, while "BACKUP LOG" stays as it was, so the
        // script is compared after a change in both directions.
        ClickItem(page->lbPrivileges, QStringLiteral("CREATE TABLE"));
        ClickItem(page->lbPrivileges, QStringLiteral("CREATE FUNCTION"));
        mscols::ExpectScript(ann->ExtractDDL(TMetadataExtractOptions{meoModified, meoScript}), "objpages_user_privileges_2000.sql");
    }
    TPagesServerSetup server("ms65.replay", kPrincipals);
    auto page = MakePage<TfrmMSQLEditorDBPrivilegesFrame>(&owner, server.schema(), GUIEditorPage::GroupPrivileges);
    auto* staff = mspages::Listed<TMSSQLDBGroup>(server.schema()->GetGroups(), QStringLiteral("staff"));
    ASSERT_NE(staff, nullptr);
    mspages::Show(page.get(), staff);
    EXPECT_EQ(CheckedTexts(page->lbPrivileges), (QStringList{"CREATE TABLE", "DUMP TRANSACTION"}));
    // The marks go from "CREATE TABLE" and "DUMP TRANSACTION" to "CREATE TABLE" and "DUMP
    // DATABASE".
    ClickItem(page->lbPrivileges, QStringLiteral("DUMP DATABASE"));
    ClickItem(page->lbPrivileges, QStringLiteral("DUMP TRANSACTION"));
    mscols::ExpectScript(staff->ExtractDDL(TMetadataExtractOptions{meoModified, meoScript}), "objpages_group_privileges_65.sql");
}

// 6.5 groups: a user of another group shows it; "public" (any case) shows its members but lets
// none be removed; a user added to a group
TEST_F(MSSQLPrincipalPages, GroupMembersAndThePublicGroup) {
    TPagesServerSetup server("ms65.replay", kPrincipals);
    TMSSQLSchema* schema = server.schema();
    auto page = MakePage<TfrmMSQLEditorDBGroupFrame>(&owner, schema, GUIEditorPage::Group);
    ASSERT_NE(page, nullptr);
    auto* publicGroup = mspages::Listed<TMSSQLDBGroup>(schema->GetGroups(), QStringLiteral("public"));
    ASSERT_NE(publicGroup, nullptr);
    mspages::Show(page.get(), publicGroup);
    EXPECT_EQ(ListTexts(page->Members()->lbUsers), QStringList{"ann [staff]"}) << "the other group shown after the name";
    EXPECT_EQ(ListTexts(page->Members()->lbMembers), (QStringList{"bob", "dbo"}));
    // Membership in "public" is open in one direction: users can be added to it, but the member
    // list and both remove buttons are closed.
    EXPECT_TRUE(page->Members()->lbUsers->isEnabled());
    EXPECT_TRUE(page->Members()->btnAdd->isEnabled());
    EXPECT_FALSE(page->Members()->lbMembers->isEnabled());
    EXPECT_FALSE(page->Members()->btnRemove->isEnabled());
    EXPECT_FALSE(page->Members()->btnRemoveAll->isEnabled());

    auto shouting = NewObject<TMSSQLDBGroup>(schema, otGroup, QStringLiteral("PUBLIC"));
    // The group is new and has no counterpart in the replayed data, so it is recognised by its
    // name alone.
    mspages::Show(page.get(), shouting.get());
    EXPECT_FALSE(page->Members()->btnRemoveAll->isEnabled()) << "public in any case";

    auto* staff = mspages::Listed<TMSSQLDBGroup>(schema->GetGroups(), QStringLiteral("staff"));
    mspages::Show(page.get(), staff);
    EXPECT_EQ(ListTexts(page->Members()->lbMembers), QStringList{"ann"});
    EXPECT_TRUE(page->Members()->btnRemove->isEnabled());
    // bob is in "public" at this point, and that group is not appended to his name. SelectTexts
    // compares whole texts, so with a suffix like the one ann had he would not be selected.
    SelectTexts(page->Members()->lbUsers, {"bob"});
    page->Members()->btnAdd->click();
    EXPECT_EQ(ListTexts(page->Members()->lbMembers), (QStringList{"ann", "bob"}));
    mscols::ExpectScript(staff->ExtractDDL(TMetadataExtractOptions{meoModified, meoScript}), "objpages_group_members_65.sql");
}
