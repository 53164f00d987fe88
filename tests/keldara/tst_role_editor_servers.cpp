// The role editor on a database of the test's own, through the role objects of the InterBase
// module on the Firebird test server and of the Firebird module over TCP and on the embedded
// engine (with the test GUI factory's page standing in for the module's): a role granted to two
// users (the server does not check that they exist), one of them revoked, the role dropped, with
// the recorder holding exactly what committed; a name with quotes, blanks and non-ASCII letters;
// RDB$ADMIN that cannot be dropped; the attachment ended before a save.
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include "fEditRole.h"
#include "EditorModuleParam.h"
#include "uObjectEditors.h"
#include "KlrFirebirdConnectionSupport.h"
#include "NavigatorFixture.h"
#include "fMessage.h"
#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uRecorder.h"

using namespace navtest;

namespace {

KPromptAnswer RoleReply(int result) {
    KPromptAnswer a;
    a.result = result;
    return a;
}

QStringList RoleColumn(TKLR_Connection* c, const QString& sql) { return klrfbtest::FirstColumn(c, sql); }
void RoleExec(TKLR_Connection* c, const QString& sql) { klrfbtest::Execute(c, sql); }

// A member the schema holds no user object for, as a page adds one by name
class TNamedMember : public TInterfacedObject, public virtual IKLR_RoleMember {
public:
    explicit TNamedMember(const QString& name) : m_name(name) {}
    TKLR_ObjectType GetObjectType() override { return otServerUser; }
    QString GetName() override { return m_name; }

private:
    QString m_name;
};

// Runs each test body once per editor target, on a database made for that one test. The editor
// works on the navigator's connection, while the catalogue is read through a second one. Firebird
// shows no uncommitted rows to other transactions, so Roles() and Members() report what was really
// committed. The prompt handler sorts texts into Shown, Messages and Asked; a test clears Asked
// before a further step whose question it checks.
class RoleEditorServers : public NavigatorTest, public ::testing::WithParamInterface<TEditorTarget> {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        KLR_InstallObjectEditors();
        database = std::make_unique<TEditorTargetDatabase>(GetParam(), QStringLiteral("role"));
        second = database->Connect();
        entry = Entry(QStringLiteral("roleeditor"));
        UseTargetSchema(entry.get(), GetParam());
        // release() hands the connection over, so this fixture keeps no owner for it; the
        // connection in second stays separate and is destroyed by the fixture.
        navigator = TfrmDatabaseNavigator::Create(main.get(), entry.get(), database->Connect().release());
        main->AddMDIChild(navigator);
        schema = navigator->GetDefaultSchema();
        ASSERT_EQ(schema->GetSchemaType(), GetParam().Type == ctFirebird ? stFirebird : stInterBase);
        // Made for the schema type the open navigator reports, so it can't come earlier. The
        // ASSERT above stops the set-up when that type doesn't match the target.
        gui = std::make_unique<klrtest::TTestGUIFactory>(schema->GetSchemaType());
        RecorderManager()->StartRecording(navigator->GetConnection(), rtRegular, QString());
        // The order of the branches decides where a text lands: message windows are recognised by
        // their class first, then plain messages by their kind, and what is left counts as a
        // question and gets Yes. A save or a drop therefore goes ahead without further scripting.
        strict.SetHandler([this](const KPromptRequest& r) {
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
                Shown << m->RowsText();
                return RoleReply(m->btnContinue->isEnabled() ? mrOk : mrCancel);
            }
            if (r.kind == KPromptRequest::Message) {
                Messages << r.text;
                return RoleReply(mrOk);
            }
            Asked << r.text;
            return RoleReply(mrYes);
        });
    }
    void TearDown() override {
        // A window that a test has deleted itself leaves a null QPointer here, and deleting null
        // does nothing. Windows go before the page factory and the navigator they were created
        // with.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        gui.reset();
        // Removes roles a test left behind, for instance after a failed ASSERT. Quotes inside a
        // name are doubled: R56 "Bö" x is dropped as "R56 ""Bö"" x". The catch lets the loop go on
        // to the next role when one drop fails.
        for (const QString& role : Roles()) {
            try {
                RoleExec(second.get(), QStringLiteral("drop role ") + QStringLiteral("\"%1\"").arg(QString(role).replace('"', QStringLiteral("\"\""))));
            } catch (...) {
            }
        }
        second.reset();
        NavigatorTest::TearDown();
        database.reset();
    }
    TfrmEditRole* Keep(TfrmEditRole* w) {
        windows << QPointer<QWidget>(w);
        return w;
    }
    // Keeps the lines that begin with CREATE, GRANT, REVOKE or DROP, so other recorded lines don't
    // disturb the comparison, and cuts a closing ^^: DROP ROLE R56_CLERK^^ becomes DROP ROLE
    // R56_CLERK.
    QStringList Recorded() const {
        QStringList r = RecorderManager()->StatementList(navigator->GetConnection()).Lines().filter(
            QRegularExpression(QStringLiteral("^\\s*(CREATE|GRANT|REVOKE|DROP)"), QRegularExpression::CaseInsensitiveOption));
        for (QString& line : r)
            if (line.endsWith(QLatin1String("^^"))) line.chop(2);
        return r;
    }
    // The prefix keeps the server's own RDB$ADMIN out of the list, and with it out of TearDown's
    // drops. trim takes off the blanks that pad catalogue names.
    QStringList Roles() {
        return RoleColumn(second.get(), QStringLiteral("select trim(rdb$role_name) from rdb$roles where rdb$role_name starting with 'R56' order by 1"));
    }
    // Firebird stores a role membership as a privilege of kind M, with the role in
    // rdb$relation_name and the grantee in rdb$user. The role name becomes an SQL literal here, so
    // a single quote in it is doubled.
    QStringList Members(const QString& role) {
        return RoleColumn(second.get(), QStringLiteral("select trim(rdb$user) from rdb$user_privileges where rdb$privilege = 'M' "
                                                   "and rdb$relation_name = '%1' order by 1")
                                        .arg(QString(role).replace('\'', QStringLiteral("''"))));
    }
    // Fills in the name and the members before it triggers the save, so that one save creates the
    // role and grants it. The handler answers Yes to the question, so the role is on the server on
    // return unless the save failed; callers check that with Roles().
    TfrmEditRole* NewRole(const QString& name, const QStringList& members) {
        auto* e = Keep(TfrmEditRole::CreateNew(navigator, schema));
        EXPECT_TRUE(e->NamingNewRole());
        e->cbRoles->setEditText(name);
        for (const QString& m : members) e->Role()->AddMember(new TNamedMember(m));
        e->aSaveRole->trigger();
        return e;
    }
    IKLR_RoleMember* Member(IKLR_Role* role, const QString& name) {
        TInterfaceList* members = role->GetMembers();
        for (int i = 0; i < members->Count(); ++i)
            if (auto* m = Supports<IKLR_RoleMember>(members->Get(i)); m && m->GetName().trimmed() == name) return m;
        return nullptr;
    }

    QStringList Shown, Messages, Asked;
    std::unique_ptr<TEditorTargetDatabase> database;
    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    TfrmDatabaseNavigator* navigator = nullptr;
    IKLR_Schema* schema = nullptr;
    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    std::unique_ptr<TKLR_Connection> second;
    QList<QPointer<QWidget>> windows;
};

}  // namespace

TEST_P(RoleEditorServers, ARoleIsGrantedToTwoUsersOneIsRevokedAndTheRoleIsDropped) {
    TfrmEditRole* e = NewRole(QStringLiteral("R56_CLERK"), {QStringLiteral("U56_ANN"), QStringLiteral("U56_BOB")});
    ASSERT_EQ(Roles(), QStringList{QStringLiteral("R56_CLERK")}) << Shown.join('|').toStdString() << Messages.join('|').toStdString();
    EXPECT_EQ(Asked.value(0), QStringLiteral("Create new role?"));
    EXPECT_EQ(Members(QStringLiteral("R56_CLERK")), (QStringList{QStringLiteral("U56_ANN"), QStringLiteral("U56_BOB")}));
    ASSERT_NE(e->Role(), nullptr);
    EXPECT_FALSE(e->Role()->IsNew());
    EXPECT_EQ(e->cbRoles->currentText(), QStringLiteral("R56_CLERK"));

    // One member revoked through the changed road
    IKLR_RoleMember* bob = Member(e->Role(), QStringLiteral("U56_BOB"));
    ASSERT_NE(bob, nullptr);
    e->Role()->RemoveMember(bob);
    // Asked still holds the question of the create; without the clearing, value(0) would return
    // that one.
    Asked.clear();
    e->aSaveRole->trigger();
    EXPECT_EQ(Asked.value(0), QStringLiteral("Alter role R56_CLERK?"));
    EXPECT_EQ(Members(QStringLiteral("R56_CLERK")), QStringList{QStringLiteral("U56_ANN")}) << Shown.join('|').toStdString();

    // Dropped: gone from the catalogue and from the schema's list
    Asked.clear();
    e->aDropRole->trigger();
    EXPECT_EQ(Asked.value(0), QStringLiteral("Drop role R56_CLERK?"));
    EXPECT_TRUE(Roles().isEmpty());
    EXPECT_TRUE(Members(QStringLiteral("R56_CLERK")).isEmpty());
    EXPECT_EQ(schema->GetRoles()->ByName(QStringLiteral("R56_CLERK"), QString(), false), nullptr);
    EXPECT_EQ(e->Role(), nullptr);

    // Exactly what committed, in order
    EXPECT_EQ(Recorded(), (QStringList{QStringLiteral("CREATE ROLE R56_CLERK"), QStringLiteral("GRANT R56_CLERK TO U56_ANN, U56_BOB"),
                                       QStringLiteral("GRANT R56_CLERK TO U56_ANN"), QStringLiteral("REVOKE R56_CLERK FROM U56_BOB"),
                                       QStringLiteral("DROP ROLE R56_CLERK")}));
}

TEST_P(RoleEditorServers, ANameWithQuotesBlanksAndNonAsciiLettersAndTheSystemRole) {
    const QString name = QStringLiteral("R56 \"Bö\" x");
    TfrmEditRole* e = NewRole(name, {QStringLiteral("U56 Ä")});
    ASSERT_EQ(Roles(), QStringList{name}) << Shown.join('|').toStdString() << Messages.join('|').toStdString();
    EXPECT_EQ(Members(name), QStringList{QStringLiteral("U56 Ä")});
    Asked.clear();
    e->aDropRole->trigger();
    EXPECT_TRUE(Roles().isEmpty()) << Shown.join('|').toStdString();
    EXPECT_EQ(Recorded().size(), 3);
    delete e;

    // RDB$ADMIN is the server's own: it cannot be dropped, its members can be edited
    IKLR_Role* admin = Supports<IKLR_Role>(schema->GetRoles()->ByName(QStringLiteral("RDB$ADMIN"), QString(), false));
    ASSERT_NE(admin, nullptr);
    e = Keep(TfrmEditRole::Create(navigator, schema, admin));
    ASSERT_NE(e->Role(), nullptr);
    EXPECT_TRUE(e->Role()->GetSystemRole());
    EXPECT_FALSE(e->aDropRole->isEnabled());
    EXPECT_TRUE(e->aSaveRole->isEnabled());
}

TEST_P(RoleEditorServers, AnEndedAttachmentFailsTheSaveAndRecordsNothing) {
    auto* e = Keep(TfrmEditRole::CreateNew(navigator, schema));
    e->cbRoles->setEditText(QStringLiteral("R56_LATE"));
    // current_connection is asked on the navigator's own connection, so it names the attachment
    // the editor uses. Deleting that row from mon$attachments over the second connection makes
    // Firebird end it, and the save then meets a dead connection.
    const QString id = RoleColumn(navigator->GetConnection(), QStringLiteral("select current_connection from rdb$database")).value(0);
    RoleExec(second.get(), QStringLiteral("delete from mon$attachments where mon$attachment_id = %1").arg(id));
    e->aSaveRole->trigger();
    EXPECT_TRUE(Roles().isEmpty());
    EXPECT_TRUE(Recorded().isEmpty());
    // It is enough that the failure reached the user in one of the two ways, as a message window
    // or as a plain message.
    EXPECT_FALSE(Shown.isEmpty() && Messages.isEmpty());
    ASSERT_NE(e->Role(), nullptr);
    EXPECT_TRUE(e->Role()->IsNew());
    EXPECT_EQ(e->Role()->GetName(), QStringLiteral("R56_LATE"));
}

INSTANTIATE_TEST_SUITE_P(Modules, RoleEditorServers, EditorTargets(), EditorTargetName);
