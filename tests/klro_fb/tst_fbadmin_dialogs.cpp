// The Firebird administration windows offscreen: the character-set items, the server login page
// from the module's GUI factory, the register wizard with its options page and the create wizard
// with its statement, and the server connections window on answers of the test's own, with the
// scripted prompter.
#include <map>

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWizardPage>

#include "FBAdminSupport.h"
#include "fFBCreateDatabase.h"
#include "fFBDBRegAddOptionsFrame.h"
#include "fFBManServerConnectionsFrame.h"
#include "fFBManagementForm.h"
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
    // An entry is either a bare name such as "ASCII" or a name and a note joined by a bar, as in
    // "WIN1258|Fb 3.0". The size and both ends are pinned because the wizard tests below compare
    // their combo boxes with this same list.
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
        // The search takes the bare name although the entry may carry a note: "WIN1258" has to
        // find "WIN1258|Fb 3.0". The index is asserted before use because -1 would read outside
        // the list.
        const int i = IBCharsetIndex(items, QString::fromLatin1(c.name));
        ASSERT_GE(i, 0) << c.name;
        EXPECT_EQ(IBCharsetNote(items[i]).toStdString(), c.note) << c.name;
    }
    // The lookup is by exact spelling: KOI8R is in the list, yet KOI8-R with a hyphen must give
    // -1. The register wizard test further down relies on ISO8859_15 being absent.
    for (const char* absent : {"ISO8859_15", "KOI8-R"})
        EXPECT_EQ(IBCharsetIndex(items, QString::fromLatin1(absent)), -1) << absent << " is an InterBase set";
}

// ---------------------------------------------------------------- the server login page

class FBLoginFrame : public AdminTest {
protected:
    // The login tester is set on the class, not on one frame, so it outlives the frames of a test.
    // Clearing it here keeps one test's scripted answer from reaching the next.
    void TearDown() override {
        TfrmIBFServerLoginFrame::SetLoginTester({});
        AdminTest::TearDown();
    }
    // The page is made without a parent, so the returned pointer is its owner. When the factory
    // gives nothing, or a page of another class, the cast leaves the pointer empty; callers have
    // to check it before they touch a field.
    std::unique_ptr<TfrmFBServerLoginFrame> Frame() {
        return std::unique_ptr<TfrmFBServerLoginFrame>(
            qobject_cast<TfrmFBServerLoginFrame*>(KLR_GetGUIComponent(nullptr, ctFirebird, GUICategory::Login, GUILogin::LoginFrame)));
    }
};

TEST_F(FBLoginFrame, TheFactoryPageTestsTheLoginByItsRules) {
    {
        // The inner block destroys this page before the table below starts. LoginCases receives a
        // function instead of a page, so it makes its own through the same factory.
        auto f = Frame();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cbProtocol->currentText(), QStringLiteral("TCP/IP")) << "the page's start";
        EXPECT_EQ(f->cbArchitecture->currentText(), QStringLiteral("SuperServer"));
    }
    const char* const failed = "Failed to connect - register anyway?";
    // Protocol 0 is the local one and 2 is TCP/IP. A named host with protocol 0 raises the
    // question about registering by name, while "(local)" with protocol 0 raises none. An empty
    // host over TCP/IP ends up as "(local)". After a failed login the prompter's answer decides:
    // Yes goes on, No stops.
    LoginCases(
        {
            {"named host, local protocol, No", "srv", 0, nullptr, {mrNo}, false, false, "srv", "", 0,
             "Cannot register a local server by name. Continue registering as local-protocol server?"},
            {"(local) host, local protocol: no question", "(local)", 0, nullptr, {}, true, true, "(local)", "", 0, nullptr},
            {"empty host over TCP/IP", "", 2, nullptr, {}, true, true, "(local)", "", 0, nullptr},
            {"a named host", "srv/3050", 2, nullptr, {}, true, true, "srv/3050", "srv/3050", 0, nullptr},
            {"services api in lower case, Yes", "srv", 2, "feature is not supported: services api", {mrYes}, true, true, "srv", "srv", 1,
             failed},
            {"wrong password, No", "srv", 2, "Your user name and password are not defined.", {mrNo}, false, true, "srv", "srv", 0,
             failed},
        },
        [this] { return Frame(); });
}

TEST_F(FBLoginFrame, CreatesAFirebirdServerAndKeepsQuotesAndNonAsciiTexts) {
    auto f = Frame();
    ASSERT_TRUE(f);
    f->edServer->setEditText(QStringLiteral("srv-\u00fc"));
    // Setting the text from code moves no focus, so the handler for leaving the field is called by
    // hand.
    f->ServerExit();
    EXPECT_EQ(f->edAlias->text(), QStringLiteral("srv-\u00fc")) << "an empty alias takes the host";
    f->edAlias->setText(QStringLiteral("Grü'ne Wiese"));
    // The user name goes in before the password, because the copy into the SYSDBA password field
    // depends on who the user is at the time the password changes.
    f->edUserName->setText(QStringLiteral("sysdba"));
    f->edPassword->setText(QStringLiteral("p'w \u00e4"));
    EXPECT_EQ(f->edSysdbaPassword->text(), QStringLiteral("p'w \u00e4")) << "typed for sysdba in any case";
    f->CreateProject();
    // The pointer is kept because the later steps work on this one object: ModifyProject must
    // write into it, and the second page reads from it.
    TKLR_ServerRegistration* s = f->Registration;
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ServerType, ctFirebird);
    EXPECT_TRUE(dynamic_cast<TFBServerRegistration*>(s)) << "the Firebird module's registration";
    // The protocol is stored as the combo box index in text form, so the starting "TCP/IP" gives
    // "2". The architecture is stored as a word instead, SUPER or CLASSIC, and not as an index.
    EXPECT_EQ(s->Attributes.Values(QStringLiteral("PROTOCOL")), QStringLiteral("2"));
    EXPECT_EQ(s->Attributes.Values(QStringLiteral("ARCHITECTURE")), QStringLiteral("SUPER"));

    f->cbArchitecture->setCurrentIndex(1);
    f->cbProtocol->setCurrentIndex(1);
    f->edSecDatabase->setText(QStringLiteral("/var/lib/security3.fdb"));
    f->ModifyProject();
    EXPECT_EQ(s->Attributes.Values(QStringLiteral("ARCHITECTURE")), QStringLiteral("CLASSIC"));
    // This only asks that the stored text differs from the typed one. That it can be turned back
    // is shown by the second page, whose password fields must hold the plain text again.
    EXPECT_NE(s->Attributes.Values(QStringLiteral("SYSDBAPASSWORD")), QStringLiteral("p'w \u00e4")) << "stored scrambled";
    // A fresh page has nothing left over from the first one, so whatever it shows after ShowData
    // came out of the registration. Registration has to be set before ShowData is called.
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

class FBRegisterWizard : public AdminTest {};

TEST_F(FBRegisterWizard, ANewRegistrationTakesTheServersLoginAndTheFirebirdDialectSetting) {
    // The setting is written before the wizard exists, so that it is in place when the dialect box
    // gets its starting value.
    Settings().SettingByName(QStringLiteral("FBDefaultDialect")).SetAsString(QStringLiteral("1"));
    TFBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"));
    s->UserName = QStringLiteral("SYSDBA");
    s->Password = QStringLiteral("pw");
    int tries = 0;
    onDialog = [&](QDialog* d) {
        auto* w = qobject_cast<TfrmFBRegisterDB*>(d);
        // The fatal assertions of GoogleTest return without a value and cannot stand in a lambda
        // that returns an int. The check is therefore a plain expectation followed by an explicit
        // return, which also protects the uses of the pointer below.
        EXPECT_TRUE(w);
        if (!w) return int(mrCancel);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Register Database"));
        EXPECT_EQ(w->property("HelpContext").toInt(), 202010);
        EXPECT_EQ(w->edUserName->text(), QStringLiteral("SYSDBA"));
        EXPECT_EQ(w->edPassword->text(), QStringLiteral("pw"));
        EXPECT_EQ(w->cbDialect->currentText(), QStringLiteral("1")) << "FBDefaultDialect";
        // The count equals the list exactly here. The create wizard has one item more, its blank
        // one.
        EXPECT_EQ(w->cbCharset->count(), FBCharsetItems().size());
        EXPECT_EQ(w->cbCharset->model()->index(w->cbCharset->findText(QStringLiteral("UTF8")), 1).data().toString(),
                  QStringLiteral("Fb 2.0"))
            << "the note in the second column";
        EXPECT_TRUE(qobject_cast<TfrmFBDBRegAddOptionsFrame*>(w->OptionsFrame()));
        ++tries;
        // QDialog::done stores its argument as the result, 1 for Accepted and 0 for Rejected. A
        // result preset to -1 is neither of them, so finding -1 afterwards proves that the wizard
        // stopped before the dialog was really closed.
        w->setResult(-1);
        w->done(QDialog::Accepted);
        EXPECT_EQ(w->result(), -1) << "No keeps it open";
        return int(mrCancel);
    };
    // The answer is for the "Register anyway?" question. No server is needed to raise it: the
    // database field was left empty, and the connection test already reports that.
    answers = {mrNo};
    // A cancelled wizard returns null and must leave nothing in the list of databases, even though
    // finishing was tried once.
    EXPECT_EQ(TfrmFBRegisterDB::RegisterDatabase(s), nullptr);
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(Shown(QStringLiteral("Error while testing connection: \n\r\"Database\" cannot be empty.\n\r\n\rRegister anyway?")));
    EXPECT_EQ(list->Count(), 0);

    // Yes registers it anyway: appended, saved in the module's file and added to the server
    answers = {mrYes};
    // The handler is replaced as well as the answer: the first one expects the wizard to stay
    // open, while this one lets it finish.
    onDialog = [](QDialog* d) { return Finish(d); };
    klrfb::TDatabaseRegistration* d = TfrmFBRegisterDB::RegisterDatabase(s);
    ASSERT_TRUE(d);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(s->RegisteredDatabases().size(), 1u);
    // The 1 comes from FBDefaultDialect through the wizard's dialect box, since nobody picked a
    // dialect in the window.
    EXPECT_EQ(d->SQLDialect, 1);
    EXPECT_TRUE(QFile::exists(FilePath("fbdbs27.klr")));
    EXPECT_TRUE(TfrmIBFRegisterDB::DatabaseFileFilter().startsWith(QStringLiteral("Database Files (*.gdb;*.fdb;*.ib;*.dat;*.fb)")));
}

TEST_F(FBRegisterWizard, PropertiesKeepASetTheListLacksAndStoreDialectZeroAsThree) {
    TFBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"));
    // The last argument is the dialect. 0 has no entry in the dialect box, which is why the box
    // shows no selection and the finished registration is expected to hold 3.
    klrfb::TDatabaseRegistration* d = Database(s, QStringLiteral("Shop"), QStringLiteral("/db/shop.fdb"), 0);
    d->SetCharset(QStringLiteral("ISO8859_15"));
    answers = {mrYes};  // nothing answers at "srv": register anyway
    onDialog = [&](QDialog* dlg) {
        auto* w = qobject_cast<TfrmFBRegisterDB*>(dlg);
        // For an existing registration the wizard opens directly on the login page.
        EXPECT_EQ(w->currentId(), int(TfrmIBFRegisterDB::LoginPageId));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Registration Properties"));
        EXPECT_EQ(w->cbDialect->currentIndex(), -1) << "dialect 0 shows none";
        // ISO8859_15 is not among the Firebird sets, so the wizard has to show a value from
        // outside its list. If it fell back to another item, Finish would silently change the
        // character set of the registration.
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
    // Only the ASCII beginning of the password is searched for, so the result does not depend on
    // how the file encodes the last letter.
    EXPECT_FALSE(ReadFile("fbdbs27.klr").contains("p'w")) << "no password in the file";
    // Read back from the saved file: the same texts
    const klrfb::TDatabaseList again(EMFolder());
    // This list was built from the folder and shares no objects with the one the wizard changed,
    // so it shows what was really written. The count is asserted because Get(0) needs an entry.
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(again.Get(0)->Alias, QStringLiteral("L\u00e4den 'Ost'"));
    EXPECT_EQ(again.Get(0)->GetCharset(), QStringLiteral("ISO8859_15"));
}

TEST_F(FBRegisterWizard, TheOptionsPageReadsTheFirebirdSettingAndRefusesALogWithoutAFile) {
    Settings().SettingByName(QStringLiteral("FBUseUpperCaseByDefault")).SetAsString(QStringLiteral("0"));
    TFBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"));
    klrfb::TDatabaseRegistration* d = Database(s, QStringLiteral("Shop"), QStringLiteral("/db/shop.fdb"));
    // The registration's own value is emptied so that the page has to fall back on the general
    // setting. Finishing then writes the shown state back, and the option that was empty here
    // reads "0" at the end.
    d->RegistrationOptions().SetValue(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"), QString());
    // The handler tries to finish twice, once without a log file and once with one, so two answers
    // are laid ready.
    answers = {mrYes, mrYes};
    int rounds = 0;
    onDialog = [&](QDialog* dlg) {
        auto* w = qobject_cast<TfrmFBRegisterDB*>(dlg);
        TfrmFBDBRegAddOptionsFrame* o = w->OptionsFrame();
        EXPECT_FALSE(o->chkUpperCase->isChecked()) << "FBUseUpperCaseByDefault";
        o->chkLogDDL->setChecked(true);
        o->edLogFile->clear();
        // As in the first test, -1 is a result that neither closing nor cancelling gives, so it
        // shows that the wizard refused.
        w->setResult(-1);
        w->done(QDialog::Accepted);
        EXPECT_EQ(w->result(), -1) << "the options keep it open";
        ++rounds;
        o->edLogFile->setText(QStringLiteral("/tmp/ddl 'log'.sql"));
        return Finish(dlg);
    };
    ASSERT_TRUE(TfrmFBRegisterDB::ShowRegisteredProperties(s, d));
    // The handler ran once: the refusal and the successful finish happened in the same window,
    // without it being opened again.
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(Shown(QStringLiteral("Cannot automatically log metadata changes without a log file.")));
    EXPECT_EQ(d->RegistrationOptions().Values(QStringLiteral("REGOPTION.LOG.DDLCHANGES")), QStringLiteral("1"));
    EXPECT_EQ(d->RegistrationOptions().Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS")), QStringLiteral("0"));
}

TEST_F(FBRegisterWizard, CancelAfterGetDefaultCharsetLeavesTheRegistrationAsItWas) {
    // The host has the same host/port form as "srv/3050". Port 1 on the loopback address keeps the
    // failed connection on this machine.
    TFBServerRegistration* s = Server(QStringLiteral("127.0.0.1/1"), QStringLiteral("Dead"));
    klrfb::TDatabaseRegistration* d = Database(s, QStringLiteral("Shop"), QStringLiteral("/db/shop.fdb"));
    d->SetCharset(QStringLiteral("WIN1252"));
    onDialog = [&](QDialog* dlg) {
        auto* w = qobject_cast<TfrmFBRegisterDB*>(dlg);
        // The fields are edited before the default character set is asked for. Anything that
        // request copied from the fields into the registration and did not take back would
        // therefore show up after Cancel as "Half edited" or ASCII.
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

// ---------------------------------------------------------------- the create wizard

class FBCreateWizard : public AdminTest {};

TEST_F(FBCreateWizard, TheStatementOfEachCaseThroughTheWizardsFields) {
    // One row gives what is typed into the wizard and the full statement expected from it. An
    // empty length means that no LENGTH clause is written, and a null secondary leaves the file
    // grid alone.
    struct Case {
        const char* name;
        const char* host;
        int protocol;
        const char* file;
        const char* pageSize;
        const char* length;
        const char* charset;
        bool unlimited;
        const char* secondary;  // a grid row, or nullptr
        const char* statement;
    };
    // The prefix follows the protocol: "srv:" for 2, "\\srv\" for 1 and none for 0. In the row
    // with a secondary file only its name is typed. The primary file has 1000 pages, so the second
    // one starts at page 1000 + 1 = 1001 and takes over the length 1000. A single quote inside a
    // path is doubled in the statement.
    const Case cases[] = {
        {"tcp", "srv", 2, "C:\\db\\x.fdb", "8192", "512000", "NONE", false, nullptr,
         "CREATE DATABASE 'srv:C:\\db\\x.fdb' USER 'SYSDBA' PASSWORD 'pw' PAGE_SIZE 8192 SET NAMES 'UTF8' LENGTH 512000 PAGES "
         "DEFAULT CHARACTER SET NONE"},
        {"netbeui", "srv", 1, "C:\\db\\x.fdb", "4096", "", "UTF8", false, nullptr,
         "CREATE DATABASE '\\\\srv\\C:\\db\\x.fdb' USER 'SYSDBA' PASSWORD 'pw' PAGE_SIZE 4096 SET NAMES 'UTF8' "
         "DEFAULT CHARACTER SET UTF8"},
        {"(local) has no prefix even with a host", "srv", 0, "/db/x.fdb", "16384", "100", "WIN1258", false, nullptr,
         "CREATE DATABASE '/db/x.fdb' USER 'SYSDBA' PASSWORD 'pw' PAGE_SIZE 16384 SET NAMES 'UTF8' LENGTH 100 PAGES "
         "DEFAULT CHARACTER SET WIN1258"},
        {"unlimited drops the lengths and the files", "srv", 2, "/db/x.fdb", "8192", "512000", "NONE", true, "/db/x.fb1",
         "CREATE DATABASE 'srv:/db/x.fdb' USER 'SYSDBA' PASSWORD 'pw' PAGE_SIZE 8192 SET NAMES 'UTF8' DEFAULT CHARACTER SET NONE"},
        {"a secondary file", "srv", 2, "/db/x.fdb", "8192", "1000", "NONE", false, "/db/x.fb1",
         "CREATE DATABASE 'srv:/db/x.fdb' USER 'SYSDBA' PASSWORD 'pw' PAGE_SIZE 8192 SET NAMES 'UTF8' LENGTH 1000 PAGES "
         "DEFAULT CHARACTER SET NONE FILE '/db/x.fb1' STARTING AT PAGE 1001 LENGTH 1000 PAGES"},
        {"the blank item writes no clause", "srv", 2, "/db/x.fdb", "8192", "", " ", false, nullptr,
         "CREATE DATABASE 'srv:/db/x.fdb' USER 'SYSDBA' PASSWORD 'pw' PAGE_SIZE 8192 SET NAMES 'UTF8'"},
        {"quotes and non-ASCII letters", "srv", 2, "/db/o'hara \u00fc.fdb", "8192", "", "NONE", false, "/db/o'hara \u00fc.fb1",
         "CREATE DATABASE 'srv:/db/o''hara \u00fc.fdb' USER 'SYSDBA' PASSWORD 'pw' PAGE_SIZE 8192 SET NAMES 'UTF8' "
         "DEFAULT CHARACTER SET NONE FILE '/db/o''hara \u00fc.fb1'"},
    };
    // One registration serves all rows, and only its PROTOCOL attribute changes between them.
    TFBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's protocol, shown (and not to be changed) on the master page
        s->Attributes.SetValue(QStringLiteral("PROTOCOL"), QString::number(c.protocol));
        // A new wizard is made for each row after the protocol is set, so no field keeps a value
        // from the row before.
        TfrmFBCreateDatabase w(nullptr, s);
        EXPECT_EQ(w.cbProtocol->currentIndex(), c.protocol);
        EXPECT_FALSE(w.cbProtocol->isEnabled());
        EXPECT_EQ(w.edServer->text().toStdString(), c.host);
        w.edPrimaryFile->setText(QString::fromUtf8(c.file));
        w.cbPageSize->setCurrentIndex(w.cbPageSize->findText(QString::fromLatin1(c.pageSize)));
        // The length has to be in place before the grid row is filled, because the start page of
        // the secondary file is worked out from it.
        w.edLength->setText(QString::fromLatin1(c.length));
        w.cbCharset->setCurrentIndex(w.cbCharset->findText(QString::fromLatin1(c.charset)));
        // findText gives -1 for a name that is missing, which would clear the selection and drop
        // the clause from the statement. Stopping here separates a missing item from a wrong
        // statement.
        ASSERT_GE(w.cbCharset->currentIndex(), 0);
        w.chkUnlimited->setChecked(c.unlimited);
        if (c.secondary) {
            // The row is entered while the length is limited, and the box gets its real state only
            // afterwards. In the "unlimited" case the grid thus does hold a file, and the
            // statement has to leave it out.
            w.chkUnlimited->setChecked(false);
            w.grdFiles->setItem(0, 0, new QTableWidgetItem(QString::fromUtf8(c.secondary)));
            // Setting the name also makes the wizard fill the start and length cells, which is why
            // they can be used here without being created. They are blanked when the primary file
            // has no length, and the statement then has FILE without a STARTING AT part.
            if (!*c.length) {
                w.grdFiles->item(0, 1)->setText(QString());
                w.grdFiles->item(0, 2)->setText(QString());
            }
            w.chkUnlimited->setChecked(c.unlimited);
        }
        EXPECT_EQ(IBBuildCreateDatabaseSQL(w.Spec()).toStdString(), QString::fromUtf8(c.statement).toStdString());
    }
}

TEST_F(FBCreateWizard, OpensWithoutVersionAdjustmentsAndFollowsItsFieldRules) {
    TFBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"), 2);
    TfrmFBCreateDatabase w(nullptr, s);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Create New Database"));
    EXPECT_EQ(w.property("HelpContext").toInt(), 2025);
    QStringList sizes;
    for (int i = 0; i < w.cbPageSize->count(); ++i) sizes << w.cbPageSize->itemText(i);
    EXPECT_EQ(sizes, (QStringList{QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096"), QStringLiteral("8192"),
                                  QStringLiteral("16384")}));
    EXPECT_EQ(w.cbPageSize->currentText(), QStringLiteral("8192"));
    EXPECT_EQ(w.edLength->text(), QStringLiteral("512000"));
    // 512000 pages of 8192 bytes are 4,194,304,000 bytes, which is exactly 4000 times 1024 x 1024.
    EXPECT_EQ(w.lblSize->text(), QStringLiteral("4000Mb"));
    EXPECT_EQ(w.cbCharset->currentText(), QStringLiteral("NONE"));
    EXPECT_EQ(w.cbCharset->count(), FBCharsetItems().size() + 1);
    EXPECT_EQ(w.cbCharset->itemText(w.cbCharset->count() - 1), QStringLiteral(" ")) << "the last item is a blank";
    // The wizard is never shown in this test, so isVisible would be false for every widget.
    // isHidden tells whether this one was hidden on purpose.
    EXPECT_TRUE(w.chkAdminOption->isHidden()) << "no administrator option";
    EXPECT_FALSE(w.chkUnlimited->isHidden());
    EXPECT_EQ(w.chkUnlimited->text(), QStringLiteral("Unlimited length (needs 64bit IO support!!)"));
    EXPECT_FALSE(w.chkUnlimited->isChecked());
    EXPECT_TRUE(w.chkConnect->isChecked());
    EXPECT_EQ(w.chkConnect->text(), QStringLiteral("Connect to database after creation"));
    EXPECT_TRUE(qobject_cast<TfrmFBDBRegAddOptionsFrame*>(w.OptionsFrame()));

    // The sizes of a length in pages at a page size
    const struct {
        const char* length;
        const char* pageSize;
        const char* shown;
    } sizeCases[] = {{"1", "1024", "1Kb"}, {"1076", "1024", "1Mb"}, {"1050", "1024", "1050Kb"}, {"512000", "8192", "4000Mb"}, {"x", "8192", "error"}};
    // 1050 pages of 1024 bytes are still shown in Kb although they exceed 1024 Kb, while 1076
    // pages, about 1.05 Mb, become "1Mb". The change of unit therefore lies between these two and
    // not at 1024. A length that is no number shows "error" instead of a size.
    for (const auto& c : sizeCases) {
        w.cbPageSize->setCurrentIndex(w.cbPageSize->findText(QString::fromLatin1(c.pageSize)));
        w.edLength->setText(QString::fromLatin1(c.length));
        EXPECT_EQ(w.lblSize->text().toStdString(), c.shown) << c.length << " x " << c.pageSize;
    }
    // The last row left "x" in the field. The secondary files below need a real number, as their
    // start pages are counted from it.
    w.edLength->setText(QStringLiteral("1000"));

    // ".fdb" on leaving a name with a folder; none without one
    const struct {
        const char* typed;
        const char* after;
    } names[] = {{"data\\x", "data\\x.fdb"}, {"x", "x"}, {"/db/x.gdb", "/db/x.gdb"}};
    for (const auto& n : names) {
        // The alias is emptied in each round, because only an empty one is filled from the file
        // name; otherwise the first round would satisfy the check for the rest.
        w.edAlias->clear();
        w.edPrimaryFile->setText(QString::fromLatin1(n.typed));
        w.PrimaryFileExit();
        EXPECT_EQ(w.edPrimaryFile->text().toStdString(), n.after);
        EXPECT_FALSE(w.edAlias->text().isEmpty()) << "an empty alias takes the file name";
    }
    // A secondary file of a primary without extension: ".fb" and the row number
    w.edPrimaryFile->setText(QStringLiteral("/db/shop"));
    // The rows are left in order, since each start page builds on the files before it: 1000 + 1 =
    // 1001 for the first row, and with its 1000 pages 1001 + 1000 = 2001 for the second.
    w.FileNameCellLeft(0);
    ASSERT_TRUE(w.grdFiles->item(0, 0));
    EXPECT_EQ(w.grdFiles->item(0, 0)->text(), QStringLiteral("/db/shop.fb1"));
    EXPECT_EQ(w.grdFiles->item(0, 1)->text(), QStringLiteral("1001"));
    w.FileNameCellLeft(1);
    EXPECT_EQ(w.grdFiles->item(1, 0)->text(), QStringLiteral("/db/shop.fb2"));
    EXPECT_EQ(w.grdFiles->item(1, 1)->text(), QStringLiteral("2001"));

    // The box is switched on and off again, so that enabling the length and the files page is
    // checked as well as disabling them.
    w.chkUnlimited->setChecked(true);
    EXPECT_FALSE(w.edLength->isEnabled());
    EXPECT_FALSE(w.pageFiles->isEnabled());
    w.chkUnlimited->setChecked(false);
    EXPECT_TRUE(w.edLength->isEnabled());
    EXPECT_TRUE(w.pageFiles->isEnabled());
}

TEST_F(FBCreateWizard, TheDialectSettingAndTheUpperCaseSettingAreTheFirebirdOnes) {
    // Both settings have to be written before the wizard is constructed in this test, as its boxes
    // are read straight afterwards without any further step.
    Settings().SettingByName(QStringLiteral("FBDefaultDialect")).SetAsString(QStringLiteral("1"));
    Settings().SettingByName(QStringLiteral("FBUseUpperCaseByDefault")).SetAsString(QStringLiteral("0"));
    TfrmFBCreateDatabase w(nullptr, Server(QStringLiteral("srv"), QStringLiteral("Srv"), 2));
    EXPECT_EQ(w.cbDialect->currentText(), QStringLiteral("1"));
    EXPECT_FALSE(w.OptionsFrame()->chkUpperCase->isChecked());
    EXPECT_EQ(w.OptionsFrame()->cbFontCharset->currentText(), QStringLiteral("DEFAULT_CHARSET"));
}

// ---------------------------------------------------------------- the server connections window

TEST(FBConnectedUsers, TheUsersFromTheSecondLineOn) {
    // The first line is a heading and never counts as a user, so "SYSDBA" alone gives nobody. The
    // reader's own name is removed once, ignoring case; with two SYSDBA lines one stays, since it
    // stands for another connection under the same name. Both line endings are accepted, and names
    // are trimmed.
    const struct {
        const char* name;
        const char* text;
        const char* own;
        QStringList users;
    } cases[] = {
        {"empty", "", "SYSDBA", {}},
        {"one line", "SYSDBA", "SYSDBA", {}},
        {"two users and the reader", "3\nANN\nBOB\nSYSDBA", "sysdba", {QStringLiteral("ANN"), QStringLiteral("BOB")}},
        {"the reader once only", "x\r\nSYSDBA\r\nSYSDBA\r\n", "SYSDBA", {QStringLiteral("SYSDBA")}},
        {"blank lines dropped", "x\n\n J\u00dcRGEN \n", "SYSDBA", {QStringLiteral("J\u00dcRGEN")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IBConnectedUsers(QString::fromUtf8(c.text), QString::fromLatin1(c.own)), c.users) << c.name;
}

using FBConnections = klrtest::TFamilyConnectionsTest<fbreg::TFBModule>;

TEST_F(FBConnections, TwoUsersOfOneDatabaseInTheWindowAroundTheFactoryFrame) {
    TFBServerRegistration* s = Server(QStringLiteral("srv"), QStringLiteral("Srv"));
    // Four paths are served but only three differ, because shop.fdb comes twice. locked.fdb has no
    // entry among the users and must still appear in the window, with 0 users.
    Serve({QStringLiteral("/db/shop.fdb"), QStringLiteral("/db/shop.fdb"), QStringLiteral("/db/Gr\u00fcn.fdb"),
           QStringLiteral("/db/locked.fdb")},
          3, {{QStringLiteral("/db/shop.fdb"), {QStringLiteral("ANN"), QStringLiteral("BOB")}},
              {QStringLiteral("/db/Gr\u00fcn.fdb"), {QStringLiteral("ANN")}}});
    // This frame is made only to check what the factory returns, and is owned here because it has
    // no parent. The window below brings its own.
    std::unique_ptr<QWidget> made(KLR_GetGUIComponent(nullptr, ctFirebird, GUICategory::Management, GUIManagement::Connections));
    EXPECT_TRUE(qobject_cast<TfrmFBManServerConnectionsFrame*>(made.get())) << "300/15 of the Firebird factory";

    auto* w = KLR_CreateForm<TfrmFBManagementForm>(nullptr, nullptr, int(GUIManagement::Connections), s);
    // The window may delete itself when it is closed. The guarded pointer turns null in that case,
    // which the last line of the test depends on.
    QPointer<TfrmFBManagementForm> alive(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Server Connections [Srv]"));
    EXPECT_EQ(w->GetServerType(), ctFirebird);
    // Title and server type are already right before this call. The frame is fetched only after
    // it, when its fields have been filled.
    w->Start();
    auto* f = qobject_cast<TfrmFBManServerConnectionsFrame*>(w->Frame());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ServerRegistration(), s) << "given the server before it starts";
    EXPECT_EQ(f->ServiceLogin().ServerName, QStringLiteral("srv"));
    EXPECT_EQ(f->edDatabases->text(), QStringLiteral("3"));
    // The 3 agrees with the counts per database, 1 + 0 + 2, and not with the two different names
    // ANN and BOB.
    EXPECT_EQ(f->edUsers->text(), QStringLiteral("3"));
    // The paths come sorted and not in the order served, and the word is singular for exactly one
    // user, so 0 reads "0 users".
    EXPECT_EQ(Roots(f->vtPerDatabase), (QStringList{QStringLiteral("/db/Gr\u00fcn.fdb (1 user)"), QStringLiteral("/db/locked.fdb (0 users)"),
                                                    QStringLiteral("/db/shop.fdb (2 users)")}));
    // ANN is connected to shop.fdb and Grün.fdb, hence 2 databases; BOB only to shop.fdb.
    EXPECT_EQ(Roots(f->vtPerUser), (QStringList{QStringLiteral("ANN (2 databases)"), QStringLiteral("BOB (1 database)")}));
    ASSERT_EQ(f->vtPerUser->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(f->vtPerUser->topLevelItem(1)->child(0)->text(0), QStringLiteral("/db/shop.fdb"));
    w->close();
    // No event loop runs in the test, so a deletion that closing has only scheduled would stay
    // pending. Sending these events carries it out now, and the delete that follows then either
    // gets null, which does nothing, or removes a window that is still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete alive.data();
}
