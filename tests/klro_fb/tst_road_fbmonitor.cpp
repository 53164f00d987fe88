// The Firebird module's monitoring windows and its restore on the main road: the real main window
// with the modules of the bin folder and the sample registered under the Firebird module, once on
// the Firebird 3 test server over TCP and once on the in-process engine of "Local (embedded)".
// The navigator's "Management & Maintenance" holds "Activity" beside "Maintenance"; a double click
// on each of its nodes opens its window inside the main window, filled from the server's
// monitoring tables (the test's own attachment among the connected users). A database with
// 8192-byte pages, backed up, comes back from the server's restore projects window on the
// project's defaults with 8192-byte pages; a smaller page size chosen there is asked about first.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrFirebirdTestSupport.h"
#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "fEMRestore.h"
#include "fIBSBackupRestoreFrame.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_SchemaFactory.h"

KLR_FB_TEST_PROGRAM();

namespace {

using klrroad::TMainRoad;
using klrtest::Env;

// A caption as it reads, without its accelerator and colon
QString MonitorRoadCaption(QString text) { return text.remove(u'&').remove(u':').trimmed(); }

// The field beside a label in its grid
QWidget* MonitorRoadLabelled(QWidget* within, const QString& caption) {
    for (QLabel* label : within->findChildren<QLabel*>()) {
        if (MonitorRoadCaption(label->text()) != caption) continue;
        for (QGridLayout* grid : label->parentWidget()->findChildren<QGridLayout*>()) {
            const int at = grid->indexOf(label);
            if (at < 0) continue;
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            if (QLayoutItem* next = grid->itemAtPosition(row, column + columns); next && next->widget()) return next->widget();
        }
    }
    return nullptr;
}

QAbstractButton* MonitorRoadButton(QWidget* within, const QString& caption) {
    for (QAbstractButton* b : within->findChildren<QAbstractButton*>())
        if (MonitorRoadCaption(b->text()) == caption && b->isVisible()) return b;
    return nullptr;
}

class FBMonitorRoad : public klrroad::RoadWhereTest {
protected:
    QStringList m_drop;
    QStringList m_files;

    void TearDown() override {
        road.Leave();
        for (const QString& f : m_drop) {
            try {
                auto c = Connection(f);
                c->Connect();
                c->DropDatabase();
            } catch (const std::exception&) {
            }
            QFile::remove(f);
        }
        for (const QString& f : m_files) QFile::remove(f);
    }

    QString User() const { return OnServer() ? Env("KLR_TEST_FB_USER") : QStringLiteral("SYSDBA"); }
    QString Password() const { return OnServer() ? Env("KLR_TEST_FB_PASSWORD") : QString(); }
    QString ServerCaption() const { return OnServer() ? TMainRoad::TestServerCaption() : QStringLiteral("Local (embedded)"); }

    // The sample under the Firebird module, and on the server road the test server registered as
    // a Firebird server with a copy of the sample
    void StartProgram() {
        road.SetSampleModule(QStringLiteral("--firebird"));
        QString error;
        ASSERT_TRUE(road.StartWithSample(Where(), &error)) << qPrintable(error);
    }
    // A file of this process's own
    QString File(const QString& tag) const {
        const QString folder = OnServer() ? Env("KLR_TEST_FB_DBDIR") : road.Home();
        return QDir(folder).filePath(QStringLiteral("fbmon road %1 %2 %3.fdb")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(tag)
                                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    }
    std::unique_ptr<TKLR_Connection> Connection(const QString& file) const {
        return OnServer() ? klrfbtest::NewServerConnection(ctFirebird, file) : klrfbtest::NewEmbeddedConnection(ctFirebird, file);
    }
    // A new database of 8192-byte pages with one table and one row, dropped at the end
    QString MakeDatabase(const QString& tag) {
        const QString file = File(tag);
        auto c = Connection(file);
        KStringList params;
        if (OnServer())
            params.Add(klrfbtest::CreateDatabaseSql(file));
        else
            params.Add(QStringLiteral("create database '%1' user 'SYSDBA' page_size 8192 default character set UTF8").arg(file));
        c->SetParams(params);
        c->CreateDatabase();
        c->SetParams(KStringList());
        c->Connect();
        m_drop << file;
        klrfbtest::Execute(c.get(), QStringLiteral("create table T (ID integer not null primary key)"));
        klrfbtest::Execute(c.get(), QStringLiteral("insert into T values (1)"));
        c->Disconnect();
        return file;
    }
    // The page size the server reads from the database
    int PageSize(const QString& file) const {
        auto c = Connection(file);
        c->Connect();
        const QStringList size = klrfbtest::FirstColumn(c.get(), QStringLiteral("select mon$page_size from mon$database"));
        c->Disconnect();
        return size.value(0).toInt();
    }
    // gbak's backup of a database; the login goes through the environment, never the command line
    bool Backup(const QString& file, const QString& backup, QString* output) {
        QProcess gbak;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ISC_USER"), User());
        if (OnServer()) env.insert(QStringLiteral("ISC_PASSWORD"), Password());
        gbak.setProcessEnvironment(env);
        gbak.setProcessChannelMode(QProcess::MergedChannels);
        gbak.start(QStringLiteral("gbak"), {QStringLiteral("-b"), OnServer() ? klrfbtest::ServerPrefix() + file : file, backup});
        const bool ran = gbak.waitForFinished(120000);
        *output = QString::fromLocal8Bit(gbak.readAll());
        m_files << backup;
        return ran && gbak.exitStatus() == QProcess::NormalExit && gbak.exitCode() == 0 && QFile::exists(backup);
    }

    // A double click on a navigator node once it is current: the MDI window that opened, nil when
    // none came (or a message did)
    QWidget* OpenFromNavigator(QTreeView* tree, const QModelIndex& node) {
        const QList<QWidget*> before = road.MdiWindows();
        if (!road.WaitFor([&] {
                road.Click(tree, node);
                return tree->currentIndex() == node;
            }))
            return nullptr;
        road.DoubleClick(tree, node);
        QWidget* opened = nullptr;
        road.WaitFor([&] {
            for (QWidget* w : road.MdiWindows())
                if (!before.contains(w)) opened = w;
            return opened != nullptr || !road.ShownTexts().isEmpty();
        }, 10000);
        return opened;
    }

    // The server's restore projects window, a new project named, its backup file, database and
    // login filled in as a user fills them; the page size left as the project has it
    TfrmEMRestore* NewRestoreProject(const QString& backup, const QString& restored) {
        road.CloseMenus();
        road.ShowEnterpriseManager();
        QTreeView* em = road.EnterpriseManagerTree();
        const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), ServerCaption()});
        if (!server.isValid()) return nullptr;
        QMenu* popup = road.RightClick(em, server);
        if (!popup || !road.Choose(popup, QStringLiteral("Administration & Maintenance|Restore Projects..."))) return nullptr;
        TfrmEMRestore* restores = nullptr;
        road.WaitFor([&] {
            restores = road.MdiWindowsOf<TfrmEMRestore>().value(0);
            return restores != nullptr;
        });
        if (!restores) return nullptr;
        road.ClickWidget(restores->tbMain->widgetForAction(restores->aNew));
        road.Type(restores->cbProjects, QStringLiteral("Page size %1 %2").arg(QCoreApplication::applicationPid()).arg(m_files.size()));
        QWidget* frame = restores->OptionsFrame();
        auto* files = frame ? frame->findChild<QTableWidget*>(QStringLiteral("grdBackupFiles")) : nullptr;
        QAbstractButton* addFile = files ? MonitorRoadButton(files->parentWidget(), QStringLiteral("Add File")) : nullptr;
        auto* database = frame ? qobject_cast<QComboBox*>(MonitorRoadLabelled(frame, QStringLiteral("Database"))) : nullptr;
        auto* user = frame ? qobject_cast<QLineEdit*>(MonitorRoadLabelled(frame, QStringLiteral("User Name"))) : nullptr;
        auto* password = frame ? qobject_cast<QLineEdit*>(MonitorRoadLabelled(frame, QStringLiteral("Password"))) : nullptr;
        if (!files || !addFile || !database || !user || !password) return nullptr;
        road.ClickWidget(addFile);
        if (files->rowCount() != 1) return nullptr;
        files->item(0, 0)->setText(backup);
        road.ClickWidget(database);
        database->lineEdit()->selectAll();
        road.Type(database, restored);
        road.ClickWidget(user);
        user->selectAll();
        road.Type(user, User());
        if (!Password().isEmpty()) {
            road.ClickWidget(password);
            password->selectAll();
            road.Type(password, Password());
        }
        return restores;
    }
    static QComboBox* PageSizeBox(TfrmEMRestore* restores) {
        QWidget* frame = restores->OptionsFrame();
        return frame ? qobject_cast<QComboBox*>(MonitorRoadLabelled(frame, QStringLiteral("Database page size"))) : nullptr;
    }
    // The run's window of the restore that ended with `text` on it
    bool RunAndWaitFor(TfrmEMRestore* restores, const QString& text) {
        road.ClickWidget(restores->tbMain->widgetForAction(restores->aRun));
        return road.WaitFor([&] { return !road.ShownTexts().filter(text).isEmpty() || RunWindowSays(text); }, 120000);
    }
    bool RunWindowSays(const QString& text) const {
        for (QWidget* w : road.MdiWindows())
            if (w->inherits("TfrmIBProcessBackup"))
                for (auto* memo : w->findChildren<QPlainTextEdit*>())
                    if (memo->toPlainText().contains(text)) return true;
        return false;
    }
    void CloseRunWindows() {
        for (QWidget* w : road.MdiWindows())
            if (w->inherits("TfrmIBProcessBackup")) road.CloseMdiWindow(w);
        road.Settle(100);
    }
};

// ---- the monitoring windows ------------------------------------------------------------------------

TEST_P(FBMonitorRoad, TheActivityNodesOpenConnectedUsersStatementsAndPerformanceOverTheDatabase) {
    StartProgram();
    ASSERT_FALSE(HasFatalFailure());
    QString error;
    ASSERT_NE(road.OpenDatabase(SamplePath(), &error), nullptr) << qPrintable(error);
    QTreeView* tree = road.NavigatorTree();
    ASSERT_NE(tree, nullptr);
    const QModelIndex management = road.Node(tree, {QStringLiteral("Management & Maintenance")});
    ASSERT_TRUE(management.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(tree, management));
    EXPECT_EQ(TMainRoad::Children(tree, management), (QStringList{QStringLiteral("Maintenance"), QStringLiteral("Activity")}));
    const QModelIndex activity = road.Node(tree, {QStringLiteral("Management & Maintenance"), QStringLiteral("Activity")});
    ASSERT_TRUE(activity.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(tree, activity));
    EXPECT_EQ(TMainRoad::Children(tree, activity),
              (QStringList{QStringLiteral("Connections"), QStringLiteral("Statements"), QStringLiteral("Performance")}))
        << "no memory usage: Firebird keeps no memory pools";
    road.Picture(QStringLiteral("fb-activity"));

    // The test's own attachment to the same database, which the connected users list
    std::unique_ptr<TKLR_Connection> own;
    QString ownId;
    {
        // The database the navigator is on: its file, as the server names it
        TKLR_Connection* program = nullptr;
        if (IKLR_Schema* schema = KLR_GetCurrentSchema()) program = schema->GetConnection();
        ASSERT_NE(program, nullptr);
        own = Connection(program->GetDatabaseName());
        own->Connect();
        ownId = klrfbtest::FirstColumn(own.get(), QStringLiteral("select current_connection from rdb$database")).value(0);
        ASSERT_FALSE(ownId.isEmpty());
    }

    struct Monitor {
        const char* Node;
        const char* Title;
        const char* Tree;
    } const monitors[] = {{"Connections", "Connected Users", "vtUsers"},
                          {"Statements", "Statement Monitor", "vtAll"},
                          {"Performance", "Performance Monitor", "vtPerformance"}};
    for (const Monitor& m : monitors) {
        SCOPED_TRACE(m.Node);
        road.ClearShown();
        const QModelIndex node = TMainRoad::Child(tree, activity, QLatin1String(m.Node));
        ASSERT_TRUE(node.isValid()) << qPrintable(TMainRoad::Children(tree, activity).join(u','));
        QWidget* w = OpenFromNavigator(tree, node);
        ASSERT_NE(w, nullptr) << qPrintable(road.ShownTexts().join(u'\n'));
        EXPECT_TRUE(road.ShownInMdiArea(w));
        EXPECT_EQ(w->windowTitle(), QLatin1String(m.Title));
        EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join(u'\n'));
        auto* rows = w->findChild<QTreeWidget*>(QLatin1String(m.Tree));
        ASSERT_NE(rows, nullptr);
        ASSERT_TRUE(rows->isVisible());
        if (QLatin1String(m.Node) == QLatin1String("Connections")) {
            // The test's attachment came before the window: it is among the rows, and among them
            // after a refresh from the toolbar too
            auto listed = [&] {
                for (int i = 0; i < rows->topLevelItemCount(); ++i)
                    if (rows->topLevelItem(i)->text(0).trimmed() == ownId) return true;
                return false;
            };
            EXPECT_TRUE(listed()) << "attachment " << qPrintable(ownId) << " of " << rows->topLevelItemCount() << " rows";
            ASSERT_TRUE(road.PressToolButton(w, QStringLiteral("aRefresh")));
            EXPECT_TRUE(road.WaitFor(listed, 5000));
            EXPECT_GE(rows->topLevelItemCount(), 2) << "the program's attachment and the test's";
        } else if (QLatin1String(m.Node) == QLatin1String("Statements")) {
            EXPECT_GE(rows->topLevelItemCount(), 1) << "at least the monitor's own statement";
        } else {
            ASSERT_EQ(rows->topLevelItemCount(), 5);
            int filled = 0;
            for (int r = 0; r < rows->topLevelItemCount(); ++r)
                for (int c = 0; c < rows->topLevelItem(r)->childCount(); ++c)
                    if (!rows->topLevelItem(r)->child(c)->text(1).trimmed().isEmpty()) ++filled;
            EXPECT_GT(filled, 0) << "current values read from the database";
        }
        road.Picture(QStringLiteral("fb-monitor-") + QLatin1String(m.Node).toString().toLower());
        road.CloseMdiWindow(w);
        road.Settle(100);
    }
    own->Disconnect();
}

// ---- the restore keeps the backup's page size ---------------------------------------------------------

TEST_P(FBMonitorRoad, ARestoreOnItsDefaultsKeepsTheBackupsPageSizeAndASmallerOneIsAskedFirst) {
    StartProgram();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = MakeDatabase(QStringLiteral("source"));
    ASSERT_EQ(PageSize(file), 8192);
    const QString backup = file.left(file.lastIndexOf(u'.')) + QStringLiteral(".fbk");
    QString output;
    ASSERT_TRUE(Backup(file, backup, &output)) << qPrintable(output);

    QStringList asked;
    road.AnswerYes({QStringLiteral("Start running restore?")}, &asked);
    // On the project's defaults
    const QString restored = File(QStringLiteral("restored"));
    m_drop << restored;
    road.ClearShown();
    TfrmEMRestore* restores = NewRestoreProject(backup, restored);
    ASSERT_NE(restores, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownInMdiArea(restores));
    QComboBox* pageSize = PageSizeBox(restores);
    ASSERT_NE(pageSize, nullptr);
    EXPECT_EQ(pageSize->currentIndex(), -1) << "no page size chosen: " << qPrintable(pageSize->currentText());
    road.Picture(QStringLiteral("fb-restore-defaults"));
    ASSERT_TRUE(RunAndWaitFor(restores, QStringLiteral("Restore finished."))) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownTexts().filter(QStringLiteral("ERROR")).isEmpty()) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownTexts().filter(QStringLiteral("byte pages?")).isEmpty()) << "nothing smaller was chosen";
    road.Picture(QStringLiteral("fb-restore-run"));
    EXPECT_EQ(PageSize(restored), 8192) << "the backup's own page size";
    {
        auto c = Connection(restored);
        c->Connect();
        EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select ID from T")), QStringList(QStringLiteral("1")));
        c->Disconnect();
    }
    CloseRunWindows();

    // 4096 chosen by the keys: asked first; No restores nothing, Yes restores with 4096
    const QString smaller = File(QStringLiteral("smaller"));
    m_drop << smaller;
    road.ClearShown();
    restores = NewRestoreProject(backup, smaller);
    ASSERT_NE(restores, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join(u'\n'));
    pageSize = PageSizeBox(restores);
    ASSERT_NE(pageSize, nullptr);
    pageSize->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < pageSize->count() && pageSize->currentText() != QLatin1String("4096"); ++i) road.Key(pageSize, Qt::Key_Down);
    ASSERT_EQ(pageSize->currentText(), QStringLiteral("4096"));
    road.AnswerMessage(QStringLiteral("Restore with 4096-byte pages?"), mrNo);
    ASSERT_TRUE(RunAndWaitFor(restores, QStringLiteral("The restore was not started"))) << qPrintable(road.ShownTexts().join(u'\n'));
    const QStringList question = road.ShownTexts().filter(QStringLiteral("Restore with 4096-byte pages?"));
    ASSERT_EQ(question.size(), 1) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(question[0].contains(QStringLiteral("pages of 8192 bytes"))) << qPrintable(question[0]);
    road.Picture(QStringLiteral("fb-restore-not-started"));
    EXPECT_TRUE(road.ShownTexts().filter(QStringLiteral("Restore finished.")).isEmpty());
    EXPECT_FALSE(QFile::exists(smaller)) << "nothing restored";
    CloseRunWindows();

    road.ClearShown();
    road.AnswerMessage(QStringLiteral("Restore with 4096-byte pages?"), mrYes);
    ASSERT_TRUE(RunAndWaitFor(restores, QStringLiteral("Restore finished."))) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(road.ShownTexts().filter(QStringLiteral("Restore with 4096-byte pages?")).size(), 1);
    EXPECT_EQ(PageSize(smaller), 4096) << "the size the user confirmed";
    CloseRunWindows();
}

INSTANTIATE_TEST_SUITE_P(Road, FBMonitorRoad, klrroad::BothWheres(), klrroad::WhereName);

}  // namespace
