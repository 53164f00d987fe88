// The SQL Server login page of the server registration wizard: the host, instance and alias
// rules, the authentication pair and its boxes, the registration made, shown and changed (the
// password in the secret store only), the login test on replayed servers (connected, refused,
// a blank user name) answered Yes, No and Cancel, and the SQL Server browse stopped when the
// page goes while it still runs.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

#include <atomic>
#include <memory>

#include "MSRegistrationSupport.h"
#include "fIBSForm.h"
#include "fMSQLServerLoginFrame.h"
#include "fMessage.h"

using klrms::TfrmMSQLServerLoginFrame;

namespace {

// A SQL Server browse that answers nothing until it is released (or gives up after a while)
class TMSHeldBrowser : public IKLR_ServerBrowser {
public:
    // The flag is shared, not referenced, because the browse can still be polling it after the
    // page that started it is gone.
    explicit TMSHeldBrowser(std::shared_ptr<std::atomic<bool>> release) : m_release(std::move(release)) {}
    bool BrowseConnect(const QString&, QStringList& answers) override {
        // The flag is polled every 5 ms. The limit of 10 seconds keeps a test that ends before
        // releasing the browse from hanging the run.
        QElapsedTimer t;
        t.start();
        while (!*m_release && t.elapsed() < 10000) QThread::msleep(5);
        answers.clear();
        // Released or timed out, the result is the same: no servers and a failed browse.
        return false;
    }
    bool SetBrowseServer(const QString&) override { return false; }
    void Disconnect() override {}

private:
    std::shared_ptr<std::atomic<bool>> m_release;
};

}  // namespace

// Sends each prompt of the page to a handler that records it and answers at once, so no dialog
// waits for a user. A test sets the answer before it acts and reads the recorded texts afterwards.
class MSSQLLoginFrameTest : public msreg::MSRegistrationFixture {
protected:
    void SetUp() override {
        MSRegistrationFixture::SetUp();
        prompter.SetHandler([this](const KPromptRequest& r) {
            KPromptAnswer a;
            // A message form is recorded with a prefix and closed with OK, whatever answer holds;
            // other prompts are recorded by their text and get answer. A failed login therefore
            // leaves two entries, the message and then the question.
            if (auto* m = r.kind == KPromptRequest::Dialog ? qobject_cast<TfrmMessage*>(r.dialog) : nullptr) {
                shown << QStringLiteral("MESSAGE: ") + m->RowsText();
                a.result = mrOk;
                return a;
            }
            shown << r.text;
            a.result = answer;
            return a;
        });
    }
    void TearDown() override {
        // The handler captures this and writes to shown, so it is removed before the fixture is
        // torn down.
        prompter.SetHandler({});
        MSRegistrationFixture::TearDown();
    }
    std::unique_ptr<TfrmMSQLServerLoginFrame> Frame() {
        return std::unique_ptr<TfrmMSQLServerLoginFrame>(KLR_CreateForm<TfrmMSQLServerLoginFrame>(nullptr));
    }
    // A page typed in: host, instance, alias, and SQL Server authentication with the user and password
    std::unique_ptr<TfrmMSQLServerLoginFrame> Typed(const QString& host, const QString& instance, const QString& alias, bool sql,
                                                    const QString& user = QString(), const QString& password = QString()) {
        auto f = Frame();
        f->edServer->setEditText(host);
        f->edInstanceName->setText(instance);
        f->edAlias->setText(alias);
        (sql ? f->rbAuthMSSQL : f->rbAuthWindows)->setChecked(true);
        // setText also works on a disabled box, so user and password are filled under Windows
        // authentication too, as if typed before the switch.
        f->edUserName->setText(user);
        f->edPassword->setText(password);
        return f;
    }

    QStringList shown;
    // Cancel by default, so a question that a test did not expect makes the login test fail
    // instead of passing.
    int answer = mrCancel;
};

TEST_F(MSSQLLoginFrameTest, TheFactoryMakesThePageWithWindowsAuthenticationAndTheLoginBoxesOff) {
    QWidget owner;
    QWidget* made = factory.GetGUIComponent(&owner, 200, 10);
    auto* f = qobject_cast<TfrmMSQLServerLoginFrame*>(made);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->rbAuthWindows->isChecked());
    EXPECT_FALSE(f->edUserName->isEnabled());
    EXPECT_FALSE(f->edPassword->isEnabled());
    EXPECT_EQ(f->edPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(f->edServer->isEditable());
    EXPECT_EQ(f->btnServerLookup->toolTip(), QStringLiteral("Browse for server"));
    // Switched there and back, to show that the boxes follow the radio buttons at each change and
    // not just when the page is made.
    f->rbAuthMSSQL->setChecked(true);
    EXPECT_TRUE(f->edUserName->isEnabled());
    EXPECT_TRUE(f->edPassword->isEnabled());
    f->rbAuthWindows->setChecked(true);
    EXPECT_FALSE(f->edUserName->isEnabled());
    EXPECT_FALSE(f->edPassword->isEnabled());
}

TEST_F(MSSQLLoginFrameTest, LeavingTheHostAndTheInstanceFillsTheAliasUnlessTheUserTypedOne) {
    const struct {
        QString host, instance, alias, expected;
    } cases[] = {
        {QStringLiteral("srv1"), QStringLiteral("SQLEXPRESS"), QString(), QStringLiteral("srv1\\SQLEXPRESS")},
        // the host copied into the alias is still the host's: the instance is added
        {QStringLiteral("srv1"), QStringLiteral("SQLEXPRESS"), QStringLiteral("srv1"), QStringLiteral("srv1\\SQLEXPRESS")},
        {QStringLiteral("srv1"), QStringLiteral("SQLEXPRESS"), QStringLiteral("Shop 'A'"), QStringLiteral("Shop 'A'")},
        {QStringLiteral("srv1"), QString(), QString(), QStringLiteral("srv1")},
        {QString(), QString(), QString(), QString()},
    };
    // The alias may be replaced while it is empty or equals the host; any other text, such as Shop
    // 'A', counts as the user's and stays. Without an instance the alias is the host alone, with
    // no backslash.
    for (const auto& c : cases) {
        auto f = Typed(QString(), QString(), c.alias, false);
        f->edServer->setEditText(c.host);
        // Setting a text from code does not emit editingFinished, which Qt sends on Enter or when
        // the box loses the focus, so the signal is emitted by hand to play the user leaving the
        // box.
        emit f->edServer->lineEdit()->editingFinished();
        f->edInstanceName->setText(c.instance);
        emit f->edInstanceName->editingFinished();
        EXPECT_EQ(f->edAlias->text(), c.expected) << qPrintable(c.host + u'|' + c.instance + u'|' + c.alias);
    }
}

TEST_F(MSSQLLoginFrameTest, TheRegistrationIsMadeShownAndChangedWithInstanceAuthenticationAndThePasswordInTheSecretStore) {
    auto f = Typed(QStringLiteral("srv1"), QStringLiteral("SQLEXPRESS"), QStringLiteral("Büro 'A'"), true, QStringLiteral("sa"),
                   QStringLiteral(" s3cr'et"));
    f->CreateProject();
    TKLR_ServerRegistration* r = f->Registration;
    ASSERT_NE(r, nullptr);
    EXPECT_NE(dynamic_cast<klrms::TMSQLServerRegistration*>(r), nullptr);
    // Host and instance share one field, joined by a backslash; ShowData has to split them again.
    EXPECT_EQ(r->Host, QStringLiteral("srv1\\SQLEXPRESS"));
    EXPECT_EQ(r->Alias, QStringLiteral("Büro 'A'"));
    EXPECT_EQ(r->Attributes.Values(QStringLiteral("AUTHENTICATION")), QStringLiteral("MSSQLSERVER"));
    EXPECT_EQ(r->UserName, QStringLiteral("sa"));
    // The leading blank is deliberate: trimming the password anywhere on its way to the store
    // would show here.
    EXPECT_EQ(Secret(TServerProjectManager::PasswordSecretKey(r->ID)), QStringLiteral(" s3cr'et")) << "as typed, in the store";
    // Saved before the search, so that the registration has been written. The text searched for
    // leaves out the leading blank and so would be found trimmed or not.
    manager->Save();
    EXPECT_FALSE(manager->Store()->Serialize().contains("s3cr'et")) << "never in the registry in clear";

    const struct {
        QString host, authentication;
        QString shownHost, shownInstance;
        bool windows;
    } cases[] = {
        {QStringLiteral("srv1\\SQLEXPRESS"), QStringLiteral("MSSQLSERVER"), QStringLiteral("srv1"), QStringLiteral("SQLEXPRESS"), false},
        // split at the first backslash only
        {QStringLiteral("srv1\\a\\b"), QStringLiteral("MSWINDOWS"), QStringLiteral("srv1"), QStringLiteral("a\\b"), true},
        {QStringLiteral("srv2"), QStringLiteral("MSWINDOWS"), QStringLiteral("srv2"), QString(), true},
        // no attribute: SQL Server authentication
        {QStringLiteral("srv3"), QString(), QStringLiteral("srv3"), QString(), false},
        {QStringLiteral("srv3"), QStringLiteral("mswindows"), QStringLiteral("srv3"), QString(), false},
    };
    for (const auto& c : cases) {
        // The cases rewrite host and authentication of the one registration. Alias, user name and
        // password remain those given to CreateProject, which is why they are compared with the
        // same texts each time.
        r->Host = c.host;
        r->Attributes.SetValue(QStringLiteral("AUTHENTICATION"), c.authentication);
        // Inside the loop this name is a page and hides the fixture's list of prompts.
        auto shown = Frame();
        // ShowData fills the boxes from Registration, so it has to be assigned first.
        shown->Registration = r;
        shown->ShowData();
        const std::string at = c.host.toStdString();
        EXPECT_EQ(shown->edServer->currentText(), c.shownHost) << at;
        EXPECT_EQ(shown->edInstanceName->text(), c.shownInstance) << at;
        EXPECT_EQ(shown->edAlias->text(), QStringLiteral("Büro 'A'")) << at;
        EXPECT_EQ(shown->rbAuthWindows->isChecked(), c.windows) << at;
        EXPECT_EQ(shown->edUserName->isEnabled(), !c.windows) << at;
        EXPECT_EQ(shown->edUserName->text(), QStringLiteral("sa")) << at;
        EXPECT_EQ(shown->edPassword->text(), QStringLiteral(" s3cr'et")) << at;
        // round trip: what is shown is stored again unchanged (the attribute written)
        shown->ModifyProject();
        // srv1\a\b is split into srv1 and a\b and joined to the same text again; srv2 has no
        // instance and must not gain a trailing backslash.
        EXPECT_EQ(r->Host, c.host) << at;
        // The value written is one of the two exact words. The empty value and the lower-case
        // mswindows were shown as SQL Server authentication, so both come back as MSSQLSERVER.
        EXPECT_EQ(r->Attributes.Values(QStringLiteral("AUTHENTICATION")), c.windows ? QStringLiteral("MSWINDOWS") : QStringLiteral("MSSQLSERVER"))
            << at;
    }
    auto changed = Frame();
    changed->Registration = r;
    changed->ShowData();
    changed->edInstanceName->clear();
    changed->edServer->setEditText(QStringLiteral("srv9"));
    changed->rbAuthWindows->setChecked(true);
    changed->edPassword->setText(QStringLiteral("n3w"));
    // Changes the registration in place, so r shows the new values. With the instance box empty,
    // the host is stored as srv9 alone.
    changed->ModifyProject();
    EXPECT_EQ(r->Host, QStringLiteral("srv9"));
    EXPECT_EQ(r->Attributes.Values(QStringLiteral("AUTHENTICATION")), QStringLiteral("MSWINDOWS"));
    EXPECT_EQ(r->Password, QStringLiteral("n3w")) << "the password as typed, also under Windows authentication";
}

TEST_F(MSSQLLoginFrameTest, TheLoginTestConnectsToTheReplayedServerOrAsksWhetherToRegisterAnyway) {
    // connected: nothing asked
    replay->Load(QStringLiteral("klro_mssql/fixtures/reg_ms2000.replay"));
    // Cleared after loading, so that the calls compared below come from the two logins alone.
    replay->ClearLog();
    for (bool sql : {true, false}) {
        shown.clear();
        EXPECT_TRUE(Typed(QStringLiteral("srv1"), QStringLiteral("SQLEXPRESS"), QString(), sql, QStringLiteral("sa"), QStringLiteral("pw"))
                        ->TestLogin());
        EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(u'\n'));
    }
    // each time one connection to master, closed at once
    EXPECT_EQ(replay->CallLines().join(u'|'), QStringLiteral("connect: master|disconnect|connect: master|disconnect"));

    // refused by the server, or a blank user name under SQL Server authentication (nothing sent)
    const struct {
        // Selects the replay: true loads one whose connect fails, false the server that accepts
        // logins, so that a failure there can come only from the page's own check of the user
        // name.
        bool refused;
        QString user, message;
    } failures[] = {
        {true, QStringLiteral("sa"), QStringLiteral("MESSAGE: Login failed for user 'sa'.")},
        {false, QStringLiteral("   "), QStringLiteral("MESSAGE: Enter a username.")},
        {false, QString(), QStringLiteral("MESSAGE: Enter a username.")},
    };
    for (const auto& c : failures)
        for (int a : {int(mrYes), int(mrNo), int(mrCancel)}) {
            // Each of the nine runs starts afresh: the replay is reset before loading, so nothing
            // of the previous run answers, and both the call log and the recorded prompts are
            // emptied.
            replay->Reset();
            replay->Load(QStringLiteral("klro_mssql/fixtures/") + (c.refused ? QStringLiteral("reg_connect_error.replay") : QStringLiteral("reg_ms2000.replay")));
            replay->ClearLog();
            shown.clear();
            answer = a;
            const QString secret = QStringLiteral("wr0ng 'pw'");
            // Only Yes lets the registration go on; No and Cancel both make TestLogin return
            // false.
            EXPECT_EQ(Typed(QStringLiteral("srv1"), QString(), QString(), true, c.user, secret)->TestLogin(), a == mrYes) << a;
            // The handler closes the message with OK, so the answer under test reaches the
            // question alone.
            EXPECT_EQ(shown.join(u'|'), c.message + QStringLiteral("|Failed to connect - register anyway?"));
            for (const QString& s : shown) EXPECT_FALSE(s.contains(secret)) << "the password is never shown";
            // A name of blanks counts as empty and is stopped before the connect, so the log must
            // hold no call at all.
            if (!c.refused) EXPECT_TRUE(replay->CallLines().isEmpty()) << qPrintable(replay->CallLines().join(u'\n'));
            // An assertion that ends the test, because back() on an empty list is undefined. The
            // last request is the question, which must offer all three buttons.
            ASSERT_FALSE(prompter.Requests().empty());
            EXPECT_EQ(prompter.Requests().back().buttons, mbYesNoCancel);
        }
}

TEST_F(MSSQLLoginFrameTest, ThePageGoingWhileTheServerBrowseRunsStopsTheBrowse) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto f = std::unique_ptr<TfrmMSQLServerLoginFrame>(
        KLR_CreateForm<TfrmMSQLServerLoginFrame>(nullptr, std::make_unique<TMSHeldBrowser>(release)));
    // A precondition: had the browse already ended, removing the page would prove nothing.
    EXPECT_TRUE(f->LookupRunning()) << "the SQL Server browse started with the page";
    f.reset();  // must not wait for the browse, nor crash when it ends later
    *release = true;
    // Events are processed for 200 ms, which gives the released browse time to end and anything it
    // queued for the destroyed page time to arrive.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200) QCoreApplication::processEvents();
    // There is no value to compare; reaching this line without a crash is the result.
    SUCCEED();
}
