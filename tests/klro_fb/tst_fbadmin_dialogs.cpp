// The Firebird administration windows offscreen: the character-set items, the server login page
// from the module's GUI factory, and the register wizard with its options page, with the
// scripted prompter.
#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWizardPage>

#include "FBAdminSupport.h"
#include "fFBDBRegAddOptionsFrame.h"
#include "fFBRegisterDB.h"
#include "fFBServerLoginFrame.h"
#include "uFBCharsetItems.h"
#include "uIBCharsetItems.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uServerProjectManager.h"

using namespace fbadmin;

// ---------------------------------------------------------------- the character-set items

TEST(FBCharsetItems, TheFirebirdSetsWithTheVersionThatBroughtThem) {
    const QStringList& items = FBCharsetItems();
    EXPECT_EQ(items.size(), 52);
    EXPECT_EQ(items.first(), QStringLiteral("ASCII"));
    EXPECT_EQ(items.last(), QStringLiteral("WIN1258|Fb 3.0"));
    const struct {
        const char* name;
        const char* note;
    } cases[] = {{"DOS737", "Fb 1.5"}, {"ISO8859_13", "Fb 1.5"}, {"KOI8R", "Fb 2.0"}, {"UTF8", "Fb 2.0"},
                 {"WIN1257", "Fb 1.5"}, {"ISO8859_2", ""},      {"NONE", ""},         {"CP943C", "Fb 3.0"},
                 {"GB18030", "Fb 3.0"}, {"GBK", "Fb 3.0"},      {"TIS620", "Fb 3.0"}, {"WIN1258", "Fb 3.0"}};
    for (const auto& c : cases) {
        const int i = IBCharsetIndex(items, QString::fromLatin1(c.name));
        ASSERT_GE(i, 0) << c.name;
        EXPECT_EQ(IBCharsetNote(items[i]).toStdString(), c.note) << c.name;
    }
    for (const char* absent : {"ISO8859_15", "KOI8-R"})
        EXPECT_EQ(IBCharsetIndex(items, QString::fromLatin1(absent)), -1) << absent << " is an InterBase set";
}

// ---------------------------------------------------------------- the server login page

namespace {

class FBLoginFrame : public AdminTest {
protected:
    void TearDown() override {
        TfrmIBFServerLoginFrame::SetLoginTester({});
        AdminTest::TearDown();
    }
    std::unique_ptr<TfrmFBServerLoginFrame> Frame() {
        return std::unique_ptr<TfrmFBServerLoginFrame>(
            qobject_cast<TfrmFBServerLoginFrame*>(KLR_GetGUIComponent(nullptr, ctFirebird, GUICategory::Login, GUILogin::LoginFrame)));
    }
};

}  // namespace

TEST_F(FBLoginFrame, TheFactoryPageTestsTheLoginByItsRules) {
    struct Case {
        const char* name;
        const char* host;
        int protocol;
        const char* error;  // what the login raises; nullptr: it succeeds
        std::deque<int> answers;
        bool result, tested;
        const char* hostAfter;
        const char* serverName;
        int architectureAfter;
    };
    const Case cases[] = {
        {"named host, local protocol, No", "srv", 0, nullptr, {mrNo}, false, false, "srv", "", 0},
        {"(local) host, local protocol: no question", "(local)", 0, nullptr, {}, true, true, "(local)", "", 0},
        {"empty host over TCP/IP", "", 2, nullptr, {}, true, true, "(local)", "", 0},
        {"a named host", "srv/3050", 2, nullptr, {}, true, true, "srv/3050", "srv/3050", 0},
        {"services api in lower case, Yes", "srv", 2, "feature is not supported: services api", {mrYes}, true, true, "srv", "srv", 1},
        {"wrong password, No", "srv", 2, "Your user name and password are not defined.", {mrNo}, false, true, "srv", "srv", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        answers = c.answers;
        bool tested = false;
        TfrmIBFServerLoginFrame::SetLoginTester([&](const TIBServiceLogin& login) {
            tested = true;
            EXPECT_EQ(login.Password, QStringLiteral("pw"));
            if (c.error) throw Exception(QString::fromLatin1(c.error));
        });
        auto f = Frame();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cbProtocol->currentText(), QStringLiteral("TCP/IP")) << "the page's start";
        EXPECT_EQ(f->cbArchitecture->currentText(), QStringLiteral("SuperServer"));
        f->edServer->setEditText(QString::fromLatin1(c.host));
        f->cbProtocol->setCurrentIndex(c.protocol);
        f->edPassword->setText(QStringLiteral("pw"));
        EXPECT_EQ(f->TestLogin(), c.result);
        EXPECT_EQ(tested, c.tested);
        EXPECT_EQ(f->edServer->currentText().toStdString(), c.hostAfter);
        if (c.tested) EXPECT_EQ(f->LastLogin().ServerName.toStdString(), c.serverName);
        EXPECT_EQ(f->cbArchitecture->currentIndex(), c.architectureAfter);
        if (c.protocol == 0 && c.host[0] && QLatin1String(c.host) != QLatin1String("(local)"))
            EXPECT_TRUE(Shown(QStringLiteral("Cannot register a local server by name. Continue registering as local-protocol server?")));
        if (c.error) {
            EXPECT_EQ(Shown(QStringLiteral("It seems you are using the so-called \"Classic\" architecture")),
                      QString::fromLatin1(c.error).toUpper().contains(QLatin1String("SERVICES API")));
            EXPECT_TRUE(Shown(QStringLiteral("Failed to connect - register anyway?")));
        }
    }
}

TEST_F(FBLoginFrame, CreatesAFirebirdServerAndKeepsQuotesAndNonAsciiTexts) {
    auto f = Frame();
    ASSERT_TRUE(f);
    f->edServer->setEditText(QStringLiteral("srv-\u00fc"));
    f->ServerExit();
    EXPECT_EQ(f->edAlias->text(), QStringLiteral("srv-\u00fc")) << "an empty alias takes the host";
    f->edAlias->setText(QStringLiteral("Grü'ne Wiese"));
    f->edUserName->setText(QStringLiteral("sysdba"));
    f->edPassword->setText(QStringLiteral("p'w \u00e4"));
    EXPECT_EQ(f->edSysdbaPassword->text(), QStringLiteral("p'w \u00e4")) << "typed for sysdba in any case";
    f->CreateProject();
    TKLR_ServerRegistration* s = f->Registration;
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ServerType, ctFirebird);
    EXPECT_TRUE(dynamic_cast<TFBServerRegistration*>(s)) << "the Firebird module's registration";
    EXPECT_EQ(s->Attributes.Values(QStringLiteral("PROTOCOL")), QStringLiteral("2"));
    EXPECT_EQ(s->Attributes.Values(QStringLiteral("ARCHITECTURE")), QStringLiteral("SUPER"));

    f->cbArchitecture->setCurrentIndex(1);
    f->cbProtocol->setCurrentIndex(1);
    f->edSecDatabase->setText(QStringLiteral("/var/lib/security3.fdb"));
    f->ModifyProject();
    EXPECT_EQ(s->Attributes.Values(QStringLiteral("ARCHITECTURE")), QStringLiteral("CLASSIC"));
    EXPECT_NE(s->Attributes.Values(QStringLiteral("SYSDBAPASSWORD")), QStringLiteral("p'w \u00e4")) << "stored scrambled";
    auto g = Frame();
    g->Registration = s;
    g->ShowData();
    EXPECT_EQ(g->edAlias->text(), QStringLiteral("Grü'ne Wiese"));
    EXPECT_EQ(g->edPassword->text(), QStringLiteral("p'w \u00e4"));
    EXPECT_EQ(g->edSysdbaPassword->text(), QStringLiteral("p'w \u00e4"));
    EXPECT_EQ(g->cbProtocol->currentText(), QStringLiteral("NetBEUI"));
    EXPECT_EQ(g->cbArchitecture->currentText(), QStringLiteral("Classic (no Services API)"));
    EXPECT_EQ(g->edSecDatabase->text(), QStringLiteral("/var/lib/security3.fdb"));
}

// ---------------------------------------------------------------- the register wizard

namespace {

class FBRegisterWizard : public AdminTest {};

}  // namespace

TEST_F(FBRegisterWizard, ANewRegistrationTakesTheServersLoginAndTheFirebirdDialectSetting) {
    Settings().SettingByName(QStringLiteral("FBDefaultDialect")).SetAsString(QStringLiteral("1"));
    TFBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"));
    s->UserName = QStringLiteral("SYSDBA");
    s->Password = QStringLiteral("pw");
    int tries = 0;
    onDialog = [&](QDialog* d) {
        auto* w = qobject_cast<TfrmFBRegisterDB*>(d);
        EXPECT_TRUE(w);
        if (!w) return int(mrCancel);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Register Database"));
        EXPECT_EQ(w->property("HelpContext").toInt(), 202010);
        EXPECT_EQ(w->edUserName->text(), QStringLiteral("SYSDBA"));
        EXPECT_EQ(w->edPassword->text(), QStringLiteral("pw"));
        EXPECT_EQ(w->cbDialect->currentText(), QStringLiteral("1")) << "FBDefaultDialect";
        EXPECT_EQ(w->cbCharset->count(), FBCharsetItems().size());
        EXPECT_EQ(w->cbCharset->model()->index(w->cbCharset->findText(QStringLiteral("UTF8")), 1).data().toString(),
                  QStringLiteral("Fb 2.0"))
            << "the note in the second column";
        EXPECT_TRUE(qobject_cast<TfrmFBDBRegAddOptionsFrame*>(w->OptionsFrame()));
        ++tries;
        w->setResult(-1);
        w->done(QDialog::Accepted);
        EXPECT_EQ(w->result(), -1) << "No keeps it open";
        return int(mrCancel);
    };
    answers = {mrNo};
    EXPECT_EQ(TfrmFBRegisterDB::RegisterDatabase(s), nullptr);
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(Shown(QStringLiteral("Error while testing connection: \n\r\"Database\" cannot be empty.\n\r\n\rRegister anyway?")));
    EXPECT_EQ(list->Count(), 0);

    // Yes registers it anyway: appended, saved in the module's file and added to the server
    answers = {mrYes};
    onDialog = [](QDialog* d) { return Finish(d); };
    klrfb::TDatabaseRegistration* d = TfrmFBRegisterDB::RegisterDatabase(s);
    ASSERT_TRUE(d);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(s->RegisteredDatabases().size(), 1u);
    EXPECT_EQ(d->SQLDialect, 1);
    EXPECT_TRUE(QFile::exists(FilePath("fbdbs27.klr")));
    EXPECT_TRUE(TfrmIBFRegisterDB::DatabaseFileFilter().startsWith(QStringLiteral("Database Files (*.gdb;*.fdb;*.ib;*.dat;*.fb)")));
}

TEST_F(FBRegisterWizard, PropertiesKeepASetTheListLacksAndStoreDialectZeroAsThree) {
    TFBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"));
    klrfb::TDatabaseRegistration* d = Database(s, QStringLiteral("Shop"), QStringLiteral("/db/shop.fdb"), 0);
    d->SetCharset(QStringLiteral("ISO8859_15"));
    answers = {mrYes};  // nothing answers at "srv": register anyway
    onDialog = [&](QDialog* dlg) {
        auto* w = qobject_cast<TfrmFBRegisterDB*>(dlg);
        EXPECT_EQ(w->currentId(), int(TfrmIBFRegisterDB::LoginPageId));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Registration Properties"));
        EXPECT_EQ(w->cbDialect->currentIndex(), -1) << "dialect 0 shows none";
        EXPECT_EQ(w->cbCharset->currentText(), QStringLiteral("ISO8859_15"));
        // Quotes, blanks and non-ASCII letters in every text
        w->edAlias->setText(QStringLiteral("L\u00e4den 'Ost'"));
        w->edDatabase->setText(QStringLiteral("/db/gr\u00fcn e'x.fdb"));
        w->edUserName->setText(QStringLiteral("J\u00fcrgen"));
        w->edPassword->setText(QStringLiteral("p'w \u00df"));
        return Finish(dlg);
    };
    ASSERT_TRUE(TfrmFBRegisterDB::ShowRegisteredProperties(s, d));
    EXPECT_EQ(d->GetCharset(), QStringLiteral("ISO8859_15")) << "kept through Finish";
    EXPECT_EQ(d->SQLDialect, 3);
    EXPECT_EQ(d->Alias, QStringLiteral("L\u00e4den 'Ost'"));
    EXPECT_EQ(d->GetDBFile(), QStringLiteral("/db/gr\u00fcn e'x.fdb"));
    EXPECT_EQ(d->UserName, QStringLiteral("J\u00fcrgen"));
    EXPECT_EQ(d->Password, QStringLiteral("p'w \u00df"));
    EXPECT_FALSE(ReadFile("fbdbs27.klr").contains("p'w")) << "no password in the file";
    // Read back from the saved file: the same texts
    const klrfb::TDatabaseList again(EMFolder());
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(again.Get(0)->Alias, QStringLiteral("L\u00e4den 'Ost'"));
    EXPECT_EQ(again.Get(0)->GetCharset(), QStringLiteral("ISO8859_15"));
}

TEST_F(FBRegisterWizard, TheOptionsPageReadsTheFirebirdSettingAndRefusesALogWithoutAFile) {
    Settings().SettingByName(QStringLiteral("FBUseUpperCaseByDefault")).SetAsString(QStringLiteral("0"));
    TFBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"));
    klrfb::TDatabaseRegistration* d = Database(s, QStringLiteral("Shop"), QStringLiteral("/db/shop.fdb"));
    d->RegistrationOptions().SetValue(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"), QString());
    answers = {mrYes, mrYes};
    int rounds = 0;
    onDialog = [&](QDialog* dlg) {
        auto* w = qobject_cast<TfrmFBRegisterDB*>(dlg);
        TfrmFBDBRegAddOptionsFrame* o = w->OptionsFrame();
        EXPECT_FALSE(o->chkUpperCase->isChecked()) << "FBUseUpperCaseByDefault";
        o->chkLogDDL->setChecked(true);
        o->edLogFile->clear();
        w->setResult(-1);
        w->done(QDialog::Accepted);
        EXPECT_EQ(w->result(), -1) << "the options keep it open";
        ++rounds;
        o->edLogFile->setText(QStringLiteral("/tmp/ddl 'log'.sql"));
        return Finish(dlg);
    };
    ASSERT_TRUE(TfrmFBRegisterDB::ShowRegisteredProperties(s, d));
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(Shown(QStringLiteral("Cannot automatically log metadata changes without a log file.")));
    EXPECT_EQ(d->RegistrationOptions().Values(QStringLiteral("REGOPTION.LOG.DDLCHANGES")), QStringLiteral("1"));
    EXPECT_EQ(d->RegistrationOptions().Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS")), QStringLiteral("0"));
}

TEST_F(FBRegisterWizard, CancelAfterGetDefaultCharsetLeavesTheRegistrationAsItWas) {
    TFBServerRegistration* s = Server(QStringLiteral("127.0.0.1/1"), QStringLiteral("Dead"));
    klrfb::TDatabaseRegistration* d = Database(s, QStringLiteral("Shop"), QStringLiteral("/db/shop.fdb"));
    d->SetCharset(QStringLiteral("WIN1252"));
    onDialog = [&](QDialog* dlg) {
        auto* w = qobject_cast<TfrmFBRegisterDB*>(dlg);
        w->edAlias->setText(QStringLiteral("Half edited"));
        w->cbCharset->setCurrentIndex(w->cbCharset->findText(QStringLiteral("ASCII")));
        w->GetDefaultCharset();  // nothing answers there: the error is shown
        w->done(QDialog::Rejected);
        return w->result();
    };
    EXPECT_FALSE(TfrmFBRegisterDB::ShowRegisteredProperties(s, d));
    EXPECT_TRUE(Shown(QStringLiteral("MESSAGE: ")));
    EXPECT_EQ(d->Alias, QStringLiteral("Shop"));
    EXPECT_EQ(d->GetCharset(), QStringLiteral("WIN1252"));
}
