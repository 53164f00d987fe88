// The quick compare's login to its target on the main road, on the Firebird 3 test server: two
// databases of the test's own, the source registered with its password, the target without one.
// "Compare..." on a table of the source's navigator asks the target's password through the login
// dialog; a cancelled login keeps the dialog, and a second "Compare..." opens it again. A target
// open in a navigator (opened with "Connect As...") is compared through that navigator's login,
// nothing asked.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWizard>

#include <memory>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "RoadSchemaTools.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uKLR_Exceptions.h"

namespace {

const char* const kQuickSource[] = {
    "create table QC_T (ID integer not null, NAME varchar(30), constraint PK_QC_T primary key (ID))",
};
const char* const kQuickTarget[] = {
    "create table QC_T (ID integer not null, constraint PK_QC_T primary key (ID))",
};

// A registered database chosen on a wizard side's InterBase page as a user chooses it; answers
// that side's password field, nil when the page or the entry is not there
QLineEdit* ChooseOnWizardSide(QWidget* wizard, bool source, const QString& alias) {
    const QString side = source ? QStringLiteral("Source") : QStringLiteral("Dest");
    auto* pages = wizard->findChild<QWidget*>(QStringLiteral("frm%1ConnectionPages").arg(side));
    auto* types = pages ? pages->findChild<QComboBox*>(QStringLiteral("cb%1ConnectionType").arg(side)) : nullptr;
    if (!types || types->findData(int(ctInterBase)) < 0) return nullptr;
    types->setCurrentIndex(types->findData(int(ctInterBase)));
    emit types->activated(types->currentIndex());
    auto* combo = pages->findChild<QComboBox*>(QStringLiteral("cb%1IBProject").arg(side));
    auto* password = pages->findChild<QLineEdit*>(QStringLiteral("ed%1Password").arg(source ? QStringLiteral("Src") : QStringLiteral("Dest")));
    if (!combo || !password) return nullptr;
    const int at = combo->findText(alias, Qt::MatchContains);
    if (at < 0) return nullptr;
    combo->setCurrentIndex(at);
    emit combo->activated(at);
    return password;
}

// What the scripted user did with one quick compare dialog
struct TQuickRun {
    int Opened = 0;
    bool Accepted = false;
};

}  // namespace

class RoadQuickCompareLogin : public RoadSchemaTools {
protected:
    void SetUp() override {
        QString why;
        if (!TMainRoad::TestServerAvailable(&why)) {
            if (klrtest::InCI()) FAIL() << qPrintable(why);
            GTEST_SKIP() << qPrintable(why);
        }
        ASSERT_NE(road.Start(), nullptr);
        road.DesktopRoom();
        ASSERT_TRUE(road.RegisterTestServer(&why)) << qPrintable(why);
        ASSERT_TRUE(Make(sourceFile, sourceAlias, source, {kQuickSource[0]}, klrtest::Env("KLR_TEST_FB_PASSWORD")));
        // the target keeps no password
        ASSERT_TRUE(Make(targetFile, targetAlias, target, {kQuickTarget[0]}, QString()));
    }
    void TearDown() override {
        road.Leave();
        for (auto* c : {&source, &target}) {
            if (!*c) continue;
            try {
                if (!(*c)->GetConnected()) (*c)->Connect();
                (*c)->DropDatabase();
            } catch (const Exception& e) {
                ADD_FAILURE() << "a test database stays behind: " << e.Message().toStdString();
            }
        }
    }
    bool Make(const QString& file, const QString& alias, std::unique_ptr<TKLR_Connection>& into, std::initializer_list<const char*> sql,
              const QString& password) {
        QFile::remove(file);
        into = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(into.get(), file);
        for (const char* s : sql) klrfbtest::Execute(into.get(), QString::fromLatin1(s));
        into->Disconnect();
        return road.RegisterDatabase(TMainRoad::TestServerCaption(), file, alias, klrtest::Env("KLR_TEST_FB_USER"), password);
    }
    static QString File(const char* name) {
        return QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
            .filePath(QStringLiteral("road_qcl_%1_%2.fdb").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid()));
    }
    QStringList DatabasePath(const QString& alias) const {
        return {QStringLiteral("Servers"), TMainRoad::TestServerCaption(), QStringLiteral("Databases"), alias};
    }
    // Every quick compare dialog answered as a user fills it: the target chosen, Compare!, then
    // Cancel where it stayed open
    void AnswerQuickCompares(TQuickRun& run) {
        road.Respond([this, &run](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmSchemaCompareQuick")) return false;
            ++run.Opened;
            QDialog* d = r.dialog;
            d->show();
            road.WaitFor([d] { return d->isVisible(); });
            auto* servers = d->findChild<QComboBox*>(QStringLiteral("cbTargetServer"));
            auto* databases = d->findChild<QComboBox*>(QStringLiteral("cbTargetDatabase"));
            servers->setCurrentIndex(servers->findText(TMainRoad::TestServerCaption(), Qt::MatchStartsWith));
            databases->setCurrentIndex(databases->findText(targetAlias));
            QPointer<QDialog> alive(d);
            bool accepted = false;
            QObject::connect(d, &QDialog::accepted, [&accepted] { accepted = true; });
            road.ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnCompare")));
            run.Accepted = accepted;
            if (alive && alive->isVisible()) alive->reject();
            a.result = accepted ? mrOk : mrCancel;
            return true;
        });
    }
    // The login dialog: the password typed and OK when `password` is set, else Cancel; `asked`
    // counts the dialogs
    void AnswerLogins(int& asked, const bool& type) {
        road.Respond([this, &asked, &type](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmIBSLogin")) return false;
            ++asked;
            QDialog* d = r.dialog;
            d->show();
            road.WaitFor([d] { return d->isVisible(); });
            QPointer<QDialog> alive(d);
            if (type) {
                auto* password = d->findChild<QLineEdit*>(QStringLiteral("edPassword"));
                road.ClickWidget(password);
                road.Type(password, klrtest::Env("KLR_TEST_FB_PASSWORD"));
                road.ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnOK")));
            } else {
                road.ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnCancel")));
            }
            a.result = alive ? alive->result() : mrCancel;
            if (alive && alive->isVisible()) alive->reject();
            return true;
        });
    }
    bool ChooseCompare(TfrmDatabaseNavigator* navigator) {
        QTreeView* tree = TMainRoad::NavigatorTree(navigator);
        const QString schema = TMainRoad::Children(tree, QModelIndex()).value(0);
        const QModelIndex table = road.Node(tree, {schema, QStringLiteral("Tables"), QStringLiteral("QC_T")});
        if (!table.isValid()) return false;
        QMenu* popup = road.RightClick(tree, table);
        return popup && road.Choose(popup, QStringLiteral("Compare..."));
    }
    // The result window's rows: name and action
    static QStringList ResultRows(QWidget* result) {
        QStringList out;
        auto* rows = result ? result->findChild<QTreeWidget*>(QStringLiteral("tvCompareResults")) : nullptr;
        for (int i = 0; rows && i < rows->topLevelItemCount(); ++i) out << rows->topLevelItem(i)->text(1) + u' ' + rows->topLevelItem(i)->text(2);
        return out;
    }
    QString ShownWithoutPassword() const {
        QString shown = road.ShownTexts().join(u'\n');
        const QString password = klrtest::Env("KLR_TEST_FB_PASSWORD");
        if (!password.isEmpty()) shown.replace(password, QStringLiteral("<password>"));
        return shown;
    }

    const QString sourceFile = File("source"), targetFile = File("target");
    const QString sourceAlias = QStringLiteral("Quick Source"), targetAlias = QStringLiteral("Quick Target");
    std::unique_ptr<TKLR_Connection> source, target;
};

TEST_F(RoadQuickCompareLogin, ATargetWithoutAKeptPasswordIsAskedForItAndACancelledLoginLeavesCompareUsable) {
    QString error;
    TfrmDatabaseNavigator* navigator = road.OpenDatabase(DatabasePath(sourceAlias), &error);
    ASSERT_NE(navigator, nullptr) << qPrintable(error);
    TQuickRun run;
    int logins = 0;
    bool type = false;
    AnswerQuickCompares(run);
    AnswerLogins(logins, type);

    // The login cancelled: nothing compared, the dialog stayed open until its Cancel
    ASSERT_TRUE(ChooseCompare(navigator)) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.WaitFor([&] { return run.Opened == 1; })) << qPrintable(ShownWithoutPassword());
    EXPECT_EQ(logins, 1) << "the password is asked for: " << qPrintable(ShownWithoutPassword());
    EXPECT_FALSE(run.Accepted);
    EXPECT_EQ(MdiWindowOfClass(road, "TfrmSchemaCompareResult"), nullptr);

    // A second "Compare...": the dialog again, the password typed, the result window
    road.ClearShown();
    type = true;
    ASSERT_TRUE(ChooseCompare(navigator)) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.WaitFor([&] { return run.Opened == 2; }, 10000)) << "the second Compare... opened nothing: "
                                                                      << qPrintable(ShownWithoutPassword());
    EXPECT_EQ(logins, 2);
    EXPECT_TRUE(run.Accepted) << qPrintable(ShownWithoutPassword());
    ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaCompareResult") != nullptr; }, 30000))
        << qPrintable(ShownWithoutPassword());
    QWidget* result = MdiWindowOfClass(road, "TfrmSchemaCompareResult");
    EXPECT_TRUE(road.ShownInMdiArea(result));
    EXPECT_EQ(ResultRows(result).value(0).section(u' ', 0, 0), QStringLiteral("QC_T")) << qPrintable(ResultRows(result).join(u'\n'));
    road.Picture(QStringLiteral("quick-compare-after-login"));

    road.KeepNothing();
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(ShownWithoutPassword());
}

TEST_F(RoadQuickCompareLogin, ATargetOpenInANavigatorIsComparedThroughItsLoginWithoutAsking) {
    QString error;
    int logins = 0;
    bool type = true;
    AnswerLogins(logins, type);
    // The target opened with "Connect As...", its password typed there
    QTreeView* em = road.EnterpriseManagerTree();
    const QModelIndex targetNode = road.Node(em, DatabasePath(targetAlias));
    ASSERT_TRUE(targetNode.isValid()) << qPrintable(road.NodeMiss());
    QMenu* popup = road.RightClick(em, targetNode);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Connect As..."))) << qPrintable(TMainRoad::Items(popup).join(u','));
    ASSERT_TRUE(road.WaitFor([&] { return road.Navigator(targetAlias) != nullptr; })) << qPrintable(ShownWithoutPassword());
    EXPECT_EQ(logins, 1);
    ASSERT_TRUE(road.ShowEnterpriseManager());
    TfrmDatabaseNavigator* navigator = road.OpenDatabase(DatabasePath(sourceAlias), &error);
    ASSERT_NE(navigator, nullptr) << qPrintable(error);

    TQuickRun run;
    AnswerQuickCompares(run);
    road.ClearShown();
    ASSERT_TRUE(ChooseCompare(navigator)) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.WaitFor([&] { return run.Opened == 1; })) << qPrintable(ShownWithoutPassword());
    EXPECT_EQ(logins, 1) << "nothing more is asked";
    EXPECT_TRUE(run.Accepted) << qPrintable(ShownWithoutPassword());
    ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaCompareResult") != nullptr; }, 30000))
        << qPrintable(ShownWithoutPassword());
    for (const klrroad::TShown& shown : road.Shown()) EXPECT_EQ(shown.Kind, KPromptRequest::Dialog) << qPrintable(shown.Text);
    QWidget* result = MdiWindowOfClass(road, "TfrmSchemaCompareResult");
    EXPECT_EQ(ResultRows(result).value(0).section(u' ', 0, 0), QStringLiteral("QC_T")) << qPrintable(ResultRows(result).join(u'\n'));

    // The result window closed: the target's navigator still works on its connection
    road.CloseMdiWindow(result);
    ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaCompareResult") == nullptr; }));
    TfrmDatabaseNavigator* targetNavigator = road.Navigator(targetAlias);
    ASSERT_NE(targetNavigator, nullptr);
    EXPECT_TRUE(targetNavigator->GetConnection() && targetNavigator->GetConnection()->GetConnected());

    road.KeepNothing();
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(ShownWithoutPassword());
}

// The compare wizard from the Tools menu: the source's kept password is filled in when it is
// chosen; the target keeps none, and its Next says so on the target page, naming the database;
// with the password typed the wizard goes on to the objects
TEST_F(RoadQuickCompareLogin, TheWizardFillsAKeptPasswordAndTellsAMissingOneOnTheTargetPage) {
    bool seen = false, sourceFilled = false, sourcePassed = false, heldOnTarget = false, wentOn = false;
    QString told;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (seen || r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmSchemaCompareWizard")) return false;
        seen = true;
        QDialog* d = r.dialog;
        d->show();
        road.WaitFor([d] { return d->isVisible(); });
        auto* w = d->findChild<QWizard*>(QStringLiteral("wizard"));
        road.ClickWidget(w->button(QWizard::NextButton));
        QLineEdit* sourcePassword = ChooseOnWizardSide(d, true, sourceAlias);
        sourceFilled = sourcePassword && sourcePassword->text() == klrtest::Env("KLR_TEST_FB_PASSWORD");
        road.ClickWidget(w->button(QWizard::NextButton));
        sourcePassed = w->currentId() == 2;
        QLineEdit* targetPassword = ChooseOnWizardSide(d, false, targetAlias);
        road.ClearShown();
        road.ClickWidget(w->button(QWizard::NextButton));
        heldOnTarget = w->currentId() == 2;
        for (const klrroad::TShown& shown : road.Shown())
            if (shown.Kind != KPromptRequest::Dialog) told += shown.Text;
        if (targetPassword) {
            road.ClickWidget(targetPassword);
            road.Type(targetPassword, klrtest::Env("KLR_TEST_FB_PASSWORD"));
            road.ClickWidget(w->button(QWizard::NextButton));
            wentOn = road.WaitFor([w] { return w->currentId() == 3; }, 30000);
        }
        road.Picture(QStringLiteral("compare-wizard-objects"));
        if (d->isVisible()) d->reject();
        a.result = mrCancel;
        return true;
    });
    ASSERT_TRUE(road.Choose(road.Main()->miTools, QStringLiteral("Database Compare...")));
    ASSERT_TRUE(road.WaitFor([&] { return seen; }));
    EXPECT_TRUE(sourceFilled) << "the source's kept password is filled in";
    EXPECT_TRUE(sourcePassed) << qPrintable(ShownWithoutPassword());
    EXPECT_TRUE(heldOnTarget);
    EXPECT_TRUE(told.contains(QLatin1String("No password")) && told.contains(QFileInfo(targetFile).fileName()))
        << qPrintable(told);
    EXPECT_TRUE(wentOn) << qPrintable(ShownWithoutPassword());

    road.KeepNothing();
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(ShownWithoutPassword());
}
