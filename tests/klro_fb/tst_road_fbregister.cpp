// The Firebird register-database wizard on the main road: the real main window with the modules
// of the bin folder, a Firebird server registered on the test server, its popup menu's "Register
// Database..." opening the wizard, which is filled in by mouse and keys (the default character
// set read from the server, the item list opened), finished, listed under the server's
// "Databases" folder and saved in the module's file.
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QWizard>

#include "KlrFirebirdTestSupport.h"
#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "fMain.h"
#include "uKLR_GUI.h"
#include "uServerProjectManager.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

// Drives one end-to-end run against a live test server, on a fixture that skips or fails before
// the body when that server cannot be reached. The test body creates the sample database and the
// server registration first, then installs a responder that operates the wizard once the popup
// menu opens it. The responder only records what it sees, and the body checks those records
// afterwards. Last come the tree node and the bytes of the saved file, which the fixture looks up
// below the road's home.
class FBRegisterRoad : public MainRoadTest {
protected:
    void SetUp() override {
        QString why;
        if (!TMainRoad::TestServerAvailable(&why)) {
            // FAIL returns from SetUp, so with CI set a missing server is an error and the skip
            // below is never reached; elsewhere the test is merely skipped.
            if (qEnvironmentVariableIsSet("CI")) FAIL() << qPrintable(why);
            GTEST_SKIP() << qPrintable(why);
        }
    }
    // The module's registered-database file below the road's home, empty when there is none
    QByteArray SavedList() const {
        // Searches subdirectories too and takes the first match. A missing or unreadable file
        // gives an empty array, which makes the test's check for the alias fail.
        QDirIterator it(road.Home(), {QStringLiteral("fbdbs27.klr")}, QDir::Files, QDirIterator::Subdirectories);
        if (!it.hasNext()) return QByteArray();
        QFile f(it.next());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

TEST_F(FBRegisterRoad, ADatabaseIsRegisteredThroughTheWizardOfTheServersPopupMenu) {
    QString error;
    const QString file = road.MakeServerSample(&error);
    ASSERT_FALSE(file.isEmpty()) << qPrintable(error);
    ASSERT_NE(road.Start(), nullptr);
    // The process id keeps this run's server node apart from one registered by another process,
    // since the tree is searched by caption.
    const QString caption = QStringLiteral("Road FB register %1").arg(QCoreApplication::applicationPid());
    TKLR_ServerRegistration* server = ServerProjectManager()->CreateNewServerProject(
        klrfbtest::ServerName(), caption, klrtest::Env("KLR_TEST_FB_USER"), klrtest::Env("KLR_TEST_FB_PASSWORD"), QString(), QString(),
        true, 2, ibaSuperServer, ctFirebird);
    ASSERT_NE(server, nullptr);
    server->Password = klrtest::Env("KLR_TEST_FB_PASSWORD");
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    const QModelIndex node = road.Node(em, {QStringLiteral("Servers"), caption});
    ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());

    // The umlaut and the quotes test how the name is written and listed: the file must hold the
    // u-umlaut as the UTF-8 bytes C3 BC.
    const QString alias = QStringLiteral("Road F\u00fcnf 'db'");
    // Filled inside the responder and checked after it, because a fatal ASSERT needs a function
    // returning void and the responder returns bool.
    struct TSeen {
        bool dialog = false, visible = false, listOpened = false;
        QString className, title, charset, user;
    } seen;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        auto* wizard = qobject_cast<QWizard*>(r.dialog);
        // The class is matched by name through the meta-object, so the wizard's header is not
        // needed. Any other prompt is declined with false.
        if (r.kind != KPromptRequest::Dialog || !wizard || !wizard->inherits("TfrmFBRegisterDB")) return false;
        seen.dialog = true;
        seen.className = QString::fromLatin1(wizard->metaObject()->className());
        seen.title = wizard->windowTitle();
        wizard->show();
        // Centred on the screen; brought over the road's small main window for the pictures
        wizard->move(road.Main()->frameGeometry().center() - wizard->rect().center());
        road.Settle(50);
        seen.visible = wizard->isVisible();
        road.ClickWidget(wizard->button(QWizard::NextButton));
        auto* database = wizard->findChild<QLineEdit*>(QStringLiteral("edDatabase"));
        auto* aliasEdit = wizard->findChild<QLineEdit*>(QStringLiteral("edAlias"));
        auto* charset = wizard->findChild<QComboBox*>(QStringLiteral("cbCharset"));
        auto* getCharset = wizard->findChild<QToolButton*>(QStringLiteral("btnGetCharset"));
        auto* user = wizard->findChild<QLineEdit*>(QStringLiteral("edUserName"));
        if (!database || !aliasEdit || !charset || !getCharset || !user) return false;
        // Read before anything is typed, so it holds what the wizard filled in by itself.
        seen.user = user->text();
        road.ClickWidget(database);
        road.Type(database, file);
        // Tab takes the focus out of the field, which makes a line edit report that editing has
        // finished.
        road.Key(database, Qt::Key_Tab);
        road.ClickWidget(aliasEdit);
        // With everything selected, typing replaces any alias already in the field instead of
        // adding to it.
        aliasEdit->selectAll();
        road.Type(aliasEdit, alias);
        road.ClickWidget(getCharset);
        seen.charset = charset->currentText();
        charset->showPopup();
        road.Settle(100);
        // Must be read before hidePopup below, which closes the list again.
        seen.listOpened = charset->view()->isVisible();
        road.Picture(QStringLiteral("fb-register-login-charsets"));
        charset->hidePopup();
        road.ClickWidget(wizard->button(QWizard::NextButton));
        road.Picture(QStringLiteral("fb-register-options"));
        road.ClickWidget(wizard->button(QWizard::FinishButton));
        // The answer follows the wizard's own result: if Finish did not accept it, the caller gets
        // mrCancel and the later look-up of the database node fails.
        a.result = wizard->result() == QDialog::Accepted ? mrOk : mrCancel;
        wizard->hide();
        return true;
    });
    QMenu* popup = road.RightClick(em, node);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), QStringLiteral("pmFBServer"));
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Register Database..."))) << qPrintable(TMainRoad::Items(popup).join(u','));
    ASSERT_TRUE(road.WaitFor([&] { return seen.dialog; }, 10000));
    EXPECT_EQ(seen.className, QStringLiteral("TfrmFBRegisterDB"));
    EXPECT_EQ(seen.title, QStringLiteral("Register Database"));
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.listOpened);
    EXPECT_EQ(seen.user, klrtest::Env("KLR_TEST_FB_USER")) << "the server's login";
    EXPECT_FALSE(seen.charset.isEmpty()) << "the default character set read from the server";
    EXPECT_TRUE(road.ShownTexts().filter(QStringLiteral("Error while testing")).isEmpty()) << qPrintable(road.ShownTexts().join(u'\n'));

    // Listed under the server and saved in the module's file, without its password
    const QModelIndex registered = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases"), alias});
    ASSERT_TRUE(registered.isValid()) << qPrintable(road.NodeMiss());
    road.Picture(QStringLiteral("fb-registered-database"));
    const QByteArray saved = SavedList();
    EXPECT_TRUE(saved.contains(alias.toUtf8())) << saved.toStdString();
    // An empty character set would be found in any content, so this check counts only together
    // with the earlier one that it is not empty.
    EXPECT_TRUE(saved.contains(seen.charset.toUtf8()));
    EXPECT_FALSE(saved.contains(klrtest::Env("KLR_TEST_FB_PASSWORD").toUtf8()));
}
