/*
 * Drives the complete program inside the test process the way a user would, from a fresh home
 * folder to the last answered question. A road first puts a copy of the sample database into its
 * home and registers it, then starts the main window, walks the trees by caption and sends mouse
 * and key events to what it finds. Questions the prompter passes on reach one handler, which
 * records them and offers them to the test's responders, newest first. The window and the event
 * loop share the test's thread, so each gesture is followed by a wait that pumps events.
 * Registration comes before the start, and the destructor closes the program before it drops the
 * server's scratch database and removes the home.
 */
#include "KlrMainRoad.h"

#include "KSecretStore.h"

#include <cerrno>
#include <csignal>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QStyleHints>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtCore/QRandomGenerator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <Qsci/qsciscintilla.h>

#include "KGuardedApplication.h"
#include "KlrFirebirdTestSupport.h"
#include "KlrTestSupport.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "fMain.h"
#include "fMessage.h"
#include "tvTipOfTheDay.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_GUI.h"
#include "uMainBlock.h"
#include "uMainMdiArea.h"
#include "uMainWindowBar.h"
#include "uModuleManager.h"
#include "uServerProjectManager.h"
#include "uSettings.h"

namespace klrroad {

namespace {

// Turns a menu or tab caption into the text a user reads. The doubled ampersand is parked as
// U+0001 first, because the removal of the mnemonic marks would otherwise eat it. "Save && E&xit",
// a tab and "Ctrl+Q" lose the shortcut, become "Save", U+0001, "Exit", and end as "Save & Exit".
QString Plain(QString caption) {
    const int tab = caption.indexOf(QLatin1Char('\t'));
    if (tab >= 0) caption.truncate(tab);
    // "&&" shows as one "&"; a single "&" marks the mnemonic
    caption.replace(QLatin1String("&&"), QString(QChar(0x1)));
    caption.remove(QLatin1Char('&'));
    caption.replace(QChar(0x1), QLatin1Char('&'));
    return caption.trimmed();
}

// Accepts a caption followed by a count or a note: "Tables" matches "Tables (12)" and "Tables
// [all]", but not "TablesOld". The character after the caption can be read without a length check,
// since a text that begins with the caption and is not equal to it must be longer.
bool CaptionMatches(const QString& shown, const QString& caption) {
    if (shown == caption) return true;
    if (!shown.startsWith(caption)) return false;
    const QChar next = shown.at(caption.size());
    return next == QLatin1Char(' ') || next == QLatin1Char('(') || next == QLatin1Char('[');
}

// The environment variable wins; otherwise the folder is taken relative to the program, so a test
// in /work/bin reads /work/share/keldara.
QString ShareFolder() {
    const QString env = qEnvironmentVariable("KLR_SHARE_DIR");
    if (!env.isEmpty()) return env;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/keldara"));
}

QString BinFolder() {
    const QString env = qEnvironmentVariable("KLR_TEST_BIN_DIR");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() : env;
}

// Runs a program to its end; false with what it wrote in `error`
bool RunProgram(const QString& program, const QStringList& args, const QByteArray& input, QString* error,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    // Success needs all of it: the program started, ended within the time, ended normally and
    // returned 0. A program still running after the wait is killed when the QProcess goes out of
    // scope.
    QProcess p;
    p.setProcessEnvironment(environment);
    // Standard error is merged into standard output so that the single readAll below carries the
    // program's own complaint into the error text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(20000)) {
        if (error) *error = QStringLiteral("%1 did not start: %2").arg(program, p.errorString());
        return false;
    }
    if (!input.isEmpty()) p.write(input);
    // Closing the channel gives the program its end of input. isql-fb reads statements until then,
    // and without this line it would sit there until the wait runs out.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error) *error = QStringLiteral("%1 %2 failed: %3").arg(program, args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

QString SampleScript(QString* error) {
    const QString script = ShareFolder() + QStringLiteral("/sample/keldara-sample.sql");
    if (!QFileInfo::exists(script)) {
        if (error) *error = QStringLiteral("no sample script at ") + script;
        return QString();
    }
    return script;
}

// The sample database as scripts/run makes it, once per test program; each road gets a copy
QString MadeSample(QString* error) {
    // Both are static, so the costly script runs once and later roads copy the result. The folder
    // has to outlive every road, and it is removed when the test program ends.
    static QTemporaryDir folder;
    static QString made;
    if (!made.isEmpty()) return made;
    const QString script = SampleScript(error);
    if (script.isEmpty()) return QString();
    const QString file = folder.filePath(QStringLiteral("keldara-sample.fdb"));
    QString quoted = file;
    // The path goes into an SQL string literal, where a quote is written twice: /tmp/o'neil
    // becomes '/tmp/o''neil'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QByteArray create =
        QStringLiteral("create database '%1' user 'SYSDBA' default character set UTF8;\n").arg(quoted).toUtf8();
    if (!RunProgram(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")}, create, error))
        return QString();
    if (!RunProgram(QStringLiteral("isql-fb"),
                    {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                     QStringLiteral("SYSDBA"), QStringLiteral("-i"), script, file},
                    QByteArray(), error))
        return QString();
    // Set only after both runs succeeded. A database whose script stopped halfway is therefore not
    // handed out, and the caller gets an empty string with the error.
    made = file;
    return made;
}

// isql-fb logged in to the test server: the login goes by its environment, never the command line
QProcessEnvironment ServerLogin() {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("ISC_USER"), klrtest::Env("KLR_TEST_FB_USER"));
    e.insert(QStringLiteral("ISC_PASSWORD"), klrtest::Env("KLR_TEST_FB_PASSWORD"));
    return e;
}

// isql-fb runs `sql` (statements, each ended by ";") on a database: the embedded file with SYSDBA,
// or "host/port:file" with the test server's login
bool RunIsql(const QString& database, const QString& sql, bool onServer, QString* error) {
    QStringList args{QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8")};
    // The embedded engine takes the user name from the command line. For the server the option is
    // left out, so that the login in the environment applies.
    if (!onServer) args << QStringLiteral("-user") << QStringLiteral("SYSDBA");
    args << database;
    return RunProgram(QStringLiteral("isql-fb"), args, sql.toUtf8(), error,
                      onServer ? ServerLogin() : QProcessEnvironment::systemEnvironment());
}

// Notes whether the main window was painted before the tip of the day was shown
class TStartWatch : public QObject {
public:
    TStartWatch(TfrmMain* main, bool* paintedBeforeTip) : m_main(main), m_result(paintedBeforeTip) {
        // The filter sits on the application because it has to see the events of two separate
        // windows, the main one and the tip. It returns false throughout and so only observes.
        qApp->installEventFilter(this);
    }
    ~TStartWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_main || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && w->window() == m_main.data()) m_painted = true;
        // The first showing of the tip freezes the answer; paints that come later no longer change
        // it. If no tip appears, the flag behind the pointer keeps the value it had, and that flag
        // must outlive this object.
        if (event->type() == QEvent::Show && m_main->Tips && w == m_main->Tips->Window() && !m_tipSeen) {
            m_tipSeen = true;
            *m_result = m_painted;
        }
        return false;
    }

private:
    QPointer<TfrmMain> m_main;
    bool* m_result;
    bool m_painted = false;
    bool m_tipSeen = false;
};

}  // namespace

// KELDARA_HOME is set to the kept folder in the body, after the temporary home was made, so the
// kept folder has the last word. From then on Home() answers the kept folder too, and the program
// and the helper that registers the sample work on the same one.
TMainRoad::TMainRoad() : m_home(std::make_unique<klrtest::TempDir>(true)), m_keptHome(qEnvironmentVariable("KLR_ROAD_HOME")) {
    if (!m_keptHome.isEmpty()) {
        QDir().mkpath(m_keptHome);
        qputenv("KELDARA_HOME", QFile::encodeName(m_keptHome));
    }
    KLR_SetHelpViewer([](const QString&, int) {});  // the first run's welcome page stays closed
    SetCommandLineArguments({});
    // The handler is installed before there is a main window, so that questions asked during the
    // start are recorded and answered as well.
    m_prompter.SetHandler([this](const KPromptRequest& r) { return Answer(r); });
}

// The order matters. The program has to be gone before its database can be dropped, and its home
// is deleted last because the program keeps its files there while it runs. A drop that fails is
// only a warning: the file's name holds this process's id, so a later run can recognise it as left
// behind.
TMainRoad::~TMainRoad() {
    Leave();
    TfrmMain::ProcessMessages();
    if (!m_serverSample.isEmpty()) {
        // Nothing holds it now: the program's attachments ended with it
        QString error;
        if (!RunIsql(klrfbtest::ServerPrefix() + m_serverSample, QStringLiteral("drop database;\n"), true, &error))
            qWarning("the road's scratch database %s was not dropped: %s", qPrintable(m_serverSample), qPrintable(error));
    }
    if (m_ownSecretStore) SetSecretStore(nullptr);
    ResetCommandLineArguments();
    KLR_SetHelpViewer(nullptr);
    SetTemplateFolder(QString());
    m_home.reset();
}

QString TMainRoad::Home() const { return m_keptHome.isEmpty() ? m_home->Path() : m_keptHome; }

TfrmMain* TMainRoad::Main() const { return m_main.data(); }

// Needs to run before Start, which reads the registrations. The result is the path of the road's
// own copy, or an empty string with the reason in the error. Every step that fails ends the
// method, so a path in hand means the copy, the extra statements and the registration all worked.
QString TMainRoad::RegisterSample(QString* error, const QString& extraSql) {
    const QString made = MadeSample(error);
    if (made.isEmpty()) return QString();
    const QString folder = Home() + QStringLiteral("/data/sample");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/keldara-sample.fdb");
    // QFile::copy does not overwrite. On a kept home the copy of an earlier run still lies here
    // and would make the next line fail.
    QFile::remove(file);
    if (!QFile::copy(made, file)) {
        if (error) *error = QStringLiteral("the sample could not be copied to ") + file;
        return QString();
    }
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The extra statements run on the road's copy and not on the shared original, so one test's
    // additional tables do not show up in the next test.
    if (!extraSql.isEmpty() && !RunIsql(file, extraSql + QStringLiteral("\ncommit;\n"), false, error)) return QString();
    if (!RunProgram(BinFolder() + QStringLiteral("/klr_register_sample"), {m_sampleModule, file}, QByteArray(), error)) return QString();
    return file;
}

// Brings the program to the state a user finds after the first start: window shown and activated,
// registrations listed, tip closed. The parts are installed before the window is built. The watch
// is installed before the window is shown, since it must see the very first paint.
TfrmMain* TMainRoad::Start() {
    KLR_InstallProgramParts();
    m_main = new TfrmMain;
    m_watch = std::make_unique<TStartWatch>(m_main.data(), &m_paintedBeforeTip);
    m_signals = std::make_unique<TTerminationSignals>(m_main.data());
    bool activated = false;
    // Connected before show(), so an activation that completes while the window is being shown is
    // not missed.
    QObject::connect(m_main, &TfrmMain::FirstActivationDone, m_main, [&activated] { activated = true; });
    m_main->show();
    WaitFor([&] { return activated; });
    // The registrations load on a thread of their own; the list is there once the tree has rows
    // or the program asked for a first server
    WaitFor([this] {
        QTreeView* tree = EnterpriseManagerTree();
        return (tree && tree->model() && tree->model()->rowCount() > 0) || !m_shown.empty();
    });
    // Gives the tip time to come up, because CloseTip does nothing while the tip is not visible.
    // The watch can go afterwards: the tip's first showing has already been noted by then.
    Settle(200);
    CloseTip();
    m_watch.reset();
    return m_main;
}

QStringList TMainRoad::SamplePath() {
    return {QStringLiteral("Servers"), QStringLiteral("Local (embedded)"), QStringLiteral("Databases"), QStringLiteral("Keldara Sample")};
}

// Opens a database by a double click on its node and waits for the navigator that belongs to it.
// The result is null, with the reason in the error, when the tree, the node or the navigator
// cannot be found; the texts shown meanwhile are added, since a login or connection message
// usually explains it.
TfrmDatabaseNavigator* TMainRoad::OpenDatabase(const QStringList& path, QString* error) {
    QTreeView* em = EnterpriseManagerTree();
    if (!em) {
        if (error) *error = QStringLiteral("no Enterprise Manager");
        return nullptr;
    }
    const QModelIndex database = Node(em, path);
    if (!database.isValid()) {
        if (error) *error = NodeMiss();
        return nullptr;
    }
    // The navigator of this database: a new one, or the one already open on it
    const QString alias = path.value(path.size() - 1);
    // Taken before the double click, so that a navigator opened by it can be told from those that
    // were there already.
    const QList<TfrmDatabaseNavigator*> before = m_main ? m_main->findChildren<TfrmDatabaseNavigator*>() : QList<TfrmDatabaseNavigator*>();
    DoubleClick(em, database);
    TfrmDatabaseNavigator* opened = nullptr;
    const bool found = WaitFor([&] {
        if (!m_main) return false;
        for (auto* n : m_main->findChildren<TfrmDatabaseNavigator*>())
            if (n->isVisible() && !before.contains(n)) opened = n;
        // When nothing new appeared, the database may have had its navigator before: it is then
        // looked up by the alias. One that is still hidden does not count yet, and the wait goes
        // on.
        if (!opened && (opened = Navigator(alias)) && !opened->isVisible()) opened = nullptr;
        return opened != nullptr;
    });
    if (!found) {
        if (error) *error = QStringLiteral("no navigator opened; shown: ") + ShownTexts().join(QLatin1Char('\n'));
        return nullptr;
    }
    // The tree is read as it opens
    QPointer<TfrmDatabaseNavigator> navigator(opened);
    // Held by QPointer because the navigator may close itself while it connects. The wait then
    // ends at once and the caller receives null instead of a dangling pointer.
    WaitFor([&] { return !navigator || (NavigatorTree(navigator) && NavigatorTree(navigator)->model()->rowCount() > 0); }, 10000);
    Settle(100);
    return navigator.data();
}

TfrmDatabaseNavigator* TMainRoad::StartOnSample(QString* error, const QString& extraSql) {
    if (RegisterSample(error, extraSql).isEmpty()) return nullptr;
    if (!Start()) {
        if (error) *error = QStringLiteral("the program did not start");
        return nullptr;
    }
    return OpenDatabase(SamplePath(), error);
}

// GoogleTest appends this to the test's name and allows only letters, digits and underscores
// there, hence no space or dot.
std::string WhereName(const ::testing::TestParamInfo<TWhere>& info) {
    return info.param == TWhere::Server ? "Firebird3Server" : "Embedded";
}

// On the server the path differs in the second step only, for example Servers, "Road FB3 4711",
// Databases, Keldara Sample. Both databases have the same alias, so the server's caption is what
// tells them apart.
QStringList TMainRoad::SamplePath(TWhere where) const {
    if (where == TWhere::Embedded) return SamplePath();
    return {QStringLiteral("Servers"), TestServerCaption(), QStringLiteral("Databases"), SamplePath().constLast()};
}

// Order of the steps: the server's database is filled first, the local sample is registered next,
// and only then does the program start. The server itself is registered through the running
// program, because that needs its project manager and its tree. The extra statements go to one
// database only, the one the test is going to use.
bool TMainRoad::StartWithSample(TWhere where, QString* error, const QString& extraSql) {
    // A user's machine: the sample of the first run, and the server registered beside it
    const QString file = where == TWhere::Server ? MakeServerSample(error, extraSql) : QString();
    if (where == TWhere::Server && file.isEmpty()) return false;
    if (RegisterSample(error, where == TWhere::Embedded ? extraSql : QString()).isEmpty()) return false;
    if (!Start()) {
        if (error) *error = QStringLiteral("the program did not start");
        return false;
    }
    if (where == TWhere::Embedded) return true;
    // The server under the module the sample is registered under
    if (!RegisterTestServer(error, m_sampleModule == QLatin1String("--firebird") ? ctFirebird : ctInterBase)) return false;
    if (!RegisterDatabase(TestServerCaption(), file, SamplePath().constLast(), klrtest::Env("KLR_TEST_FB_USER"),
                          klrtest::Env("KLR_TEST_FB_PASSWORD"))) {
        if (error) *error = QStringLiteral("the sample on the server was not registered: ") + NodeMiss() + QLatin1Char('\n') +
                            ShownTexts().join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

TfrmDatabaseNavigator* TMainRoad::StartOnSample(TWhere where, QString* error, const QString& extraSql) {
    if (!StartWithSample(where, error, extraSql)) return nullptr;
    return OpenDatabase(SamplePath(where), error);
}

bool TMainRoad::TestServerAvailable(QString* why) {
    if (klrtest::ServerAvailable(klrtest::Server::Firebird)) return true;
    if (why) *why = QStringLiteral("the Firebird test server is not up (run scripts/test-servers start)");
    return false;
}

// The process id keeps test programs that run side by side apart: process 4711 uses "Road FB3
// 4711". With a kept home the caption has to be the same in every run, or each run would add one
// more server.
QString TMainRoad::TestServerCaption() {
    // On a kept home every run's road finds the same registration
    if (!qEnvironmentVariableIsEmpty("KLR_ROAD_HOME")) return QStringLiteral("Road FB3");
    return QStringLiteral("Road FB3 %1").arg(QCoreApplication::applicationPid());
}

// Finds or creates the registration and then checks that the tree lists it. It can be called again
// on the same home, since an entry with the road's caption is reused. The lookup must wait for the
// loading thread; asked earlier, it could miss an entry that is about to be read and create a
// second one.
bool TMainRoad::RegisterTestServer(QString* error, TKLR_ConnectionType type) {
    TServerProjectManager* m = ServerProjectManager();
    if (!m_main || !m) {
        if (error) *error = QStringLiteral("the program is not started");
        return false;
    }
    // A home kept from an earlier run holds the registration already: the road finds it there,
    // once the registrations are read (they are read on a thread of their own at the start)
    if (!WaitFor([m] { return !m->IsLoading(); }, 60000)) {
        if (error) *error = QStringLiteral("the registrations were still being read");
        return false;
    }
    TKLR_ServerRegistration* s = m->ServerByHostAndType(type, klrfbtest::ServerName());
    // The same host may be registered under a name of the user's own. Such an entry is left alone
    // and the road adds one with its own caption.
    if (s && s->Alias != TestServerCaption()) s = nullptr;
    if (!s)
        s = m->CreateNewServerProject(klrfbtest::ServerName(), TestServerCaption(), klrtest::Env("KLR_TEST_FB_USER"),
                                      klrtest::Env("KLR_TEST_FB_PASSWORD"), QString(), QString(), false, 2, ibaSuperServer, type);
    if (!s) {
        if (error) *error = QStringLiteral("the test server was not registered");
        return false;
    }
    // Applies to a found entry as well as to a new one, so a registration from an earlier run logs
    // in with the password of the present environment.
    s->Password = klrtest::Env("KLR_TEST_FB_PASSWORD");
    if (!Node(EnterpriseManagerTree(), {QStringLiteral("Servers"), TestServerCaption()}).isValid()) {
        if (error) *error = QStringLiteral("the test server is not listed: ") + NodeMiss();
        return false;
    }
    return true;
}

// Registers a database through the dialog a user would fill in. The responder is in place before
// the menu item is chosen, because the dialog is put to the prompter while that choice is being
// handled. Success is judged by the tree: the alias must appear below the server's Databases node.
bool TMainRoad::RegisterDatabase(const QString& serverCaption, const QString& file, const QString& alias, const QString& user,
                                 const QString& password) {
    // Shared and not a plain local: the responder stays in the road's list after this method has
    // returned. The flag also limits it to one dialog, so a second registration gets its own
    // responder with its own values.
    auto done = std::make_shared<bool>(false);
    Respond([=](const KPromptRequest& r, KPromptAnswer& a) {
        if (*done || r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmIBFRegisterDB")) return false;
        auto set = [&](const char* name, const QString& text) {
            if (auto* e = r.dialog->findChild<QLineEdit*>(QLatin1String(name))) e->setText(text);
        };
        set("edDatabase", file);
        set("edAlias", alias);
        set("edUserName", user);
        set("edPassword", password);
        r.dialog->done(QDialog::Accepted);
        a.result = mrOk;
        *done = true;
        return true;
    });
    const QModelIndex server = Node(EnterpriseManagerTree(), {QStringLiteral("Servers"), serverCaption});
    if (!server.isValid()) return false;
    QMenu* popup = RightClick(EnterpriseManagerTree(), server);
    if (!popup || !Choose(popup, QStringLiteral("Register Database..."))) return false;
    WaitFor([&] { return *done; }, 10000);
    // The path is walked again from the root, since the index found before the registration may no
    // longer hold after the tree has changed. Node also waits for the new row.
    return Node(EnterpriseManagerTree(), {QStringLiteral("Servers"), serverCaption, QStringLiteral("Databases"), alias}).isValid();
}

namespace {
// The scratch samples of road processes that ended without dropping theirs (killed, crashed)
void DropOrphanedServerSamples() {
    const QDir folder(klrtest::Env("KLR_TEST_FB_DBDIR"));
    for (const QString& name : folder.entryList({QStringLiteral("road_sample_*_*.fdb")}, QDir::Files)) {
        bool number = false;
        // The id is the third part of the name: road_sample_4711_0a1b2c3d.fdb splits at the
        // underscores into road, sample, 4711 and the rest.
        const qint64 pid = name.section(QLatin1Char('_'), 2, 2).toLongLong(&number);
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves that
        // it does not; a refusal for lack of rights means it runs under another user, and its
        // database stays. Zero and negative numbers are sorted out before the call, as kill takes
        // them for process groups.
        if (!number || pid <= 0 || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        // The server is asked first, as it may still have the database open. The file is deleted
        // directly only if the server could not drop it.
        if (!RunIsql(klrfbtest::ServerPrefix() + folder.filePath(name), QStringLiteral("drop database;\n"), true, nullptr))
            QFile::remove(folder.filePath(name));
    }
}
}  // namespace

// Makes a scratch database on the test server, fills it with the sample script and the extra
// statements, and returns its path on the server. Leftovers of dead processes are cleared first.
// The name joins the process id with eight hexadecimal digits, the random part padded with zeros:
// 255 gives 000000ff.
QString TMainRoad::MakeServerSample(QString* error, const QString& extraSql) {
    if (!TestServerAvailable(error)) return QString();
    DropOrphanedServerSamples();
    const QString script = SampleScript(error);
    if (script.isEmpty()) return QString();
    // This process's own name, and a random part in case a process id comes round again
    const QString file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                             .filePath(QStringLiteral("road_sample_%1_%2.fdb")
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    if (!RunProgram(QStringLiteral("isql-fb"), {QStringLiteral("-q")}, (klrfbtest::CreateDatabaseSql(file) + QStringLiteral(";\n")).toUtf8(),
                    error, ServerLogin()))
        return QString();
    // Noted as soon as the database exists and before the script runs, so the destructor drops it
    // even when one of the following steps fails.
    m_serverSample = file;
    const QString database = klrfbtest::ServerPrefix() + file;
    if (!RunProgram(QStringLiteral("isql-fb"),
                    {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-i"), script, database},
                    QByteArray(), error, ServerLogin()))
        return QString();
    if (!extraSql.isEmpty() && !RunIsql(database, extraSql + QStringLiteral("\ncommit;\n"), true, error)) return QString();
    return file;
}

// Closes the tip with its own button, as a user does, and falls back to closing the window when no
// such button works. It also notes that a tip was seen, which a test can ask for later.
void TMainRoad::CloseTip() {
    if (!m_main || !m_main->Tips) return;
    // The tip frees itself when closed: watched, not held
    QPointer<QDialog> tip = m_main->Tips->Window();
    if (!tip || !tip->isVisible()) return;
    m_tipShown = true;
    const QList<QPushButton*> buttons = tip->findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        if (Plain(b->text()) == QLatin1String("Close") || Plain(b->text()) == QLatin1String("OK")) {
            ClickWidget(b);
            Settle();
            // Leaves the loop once the tip is gone. The remaining buttons in the list belonged to
            // it and may have been deleted with it.
            if (!tip || !tip->isVisible()) return;
        }
    tip->close();
    Settle();
}

void TMainRoad::Leave() {
    if (!m_main) return;
    // The program ends and keeps nothing: Yes to quitting and disconnecting, No to every save or
    // commit on the way out
    Respond([](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Message && r.kind != KPromptRequest::Confirmation) return false;
        const bool leave = r.text.contains(QLatin1String("quit"), Qt::CaseInsensitive) ||
                           r.text.contains(QLatin1String("disconnect"), Qt::CaseInsensitive);
        a.result = (r.buttons & mbYes) && leave ? mrYes : (r.buttons & mbNo) ? mrNo : r.defaultResult;
        return true;
    });
    // When the window refuses to close, it is taken down by force, so that the next test in this
    // process starts without it. The modules are unloaded while the main window still exists.
    if (!Exit()) {
        if (ModuleManager()) MM_UnloadModules();
        delete m_main.data();
    }
}

// Returns false when the main window is still visible after the wait, for example because a
// question on the way out was answered with Cancel. Without a window there is nothing to leave and
// the answer is true.
bool TMainRoad::Exit() {
    if (!m_main) return true;
    // The window may be deleted during the exit itself, so it is watched through a QPointer and
    // tested again before every use.
    QPointer<TfrmMain> main = m_main;
    // File, Exit as a user chooses it
    main->miExit->trigger();
    WaitFor([&] { return !main || !main->isVisible(); }, 30000);
    if (main && main->isVisible()) return false;
    if (main) {
        if (ModuleManager()) MM_UnloadModules();
        delete main.data();
    }
    TfrmMain::ProcessMessages();
    return true;
}

// ---- the prompter -------------------------------------------------------------------------------

void TMainRoad::Respond(TResponder responder) { m_responders.push_back(std::move(responder)); }

// Answers Yes to each message that starts with one of the given texts, as often as it comes. The
// responder stays for the rest of the road, so the list that collects the questions has to live as
// long as the road does.
void TMainRoad::AnswerYes(const QStringList& beginnings, QStringList* asked) {
    Respond([beginnings, asked](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind == KPromptRequest::Dialog) return false;
        for (const QString& b : beginnings)
            if (r.text.startsWith(b)) {
                if (asked) *asked << r.text;
                a.result = mrYes;
                return true;
            }
        return false;
    });
}

// Takes each message that offers No, whatever its text. Responders added earlier then see only
// dialogs and messages without a No button, so a test that wants another answer adds its responder
// after this one.
void TMainRoad::KeepNothing() {
    Respond([](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind == KPromptRequest::Dialog || !(r.buttons & mbNo)) return false;
        a.result = mrNo;
        return true;
    });
}

TKLR_ServerRegistration* TMainRoad::RegisterServer(const QString& host, const QString& caption, const QString& user,
                                                   const QString& password, TKLR_ConnectionType type, const KStringList& attributes) {
    DesktopRoom();
    TKLR_ServerRegistration* registration = ServerProjectManager()->CreateNewServerProject(host, caption, user, password, type, attributes);
    if (!registration) {
        // ADD_FAILURE marks the test as failed but does not end it, so the caller still has to
        // cope with the null.
        ADD_FAILURE() << "the server " << qPrintable(caption) << " was not registered";
        return nullptr;
    }
    ServerProjectManager()->AfterServerRegistration(registration);
    return registration;
}

void TMainRoad::DesktopRoom() {
    if (Main() && Main()->width() < 1200) {
        // On a real display (the gallery's) no larger than its screen: a window wider than the
        // screen shows only in part
        QSize room(1400, 900);
        if (QGuiApplication::platformName() != QLatin1String("offscreen") && Main()->screen()) {
            const QRect screen = Main()->screen()->availableGeometry();
            // The size set by resize excludes the frame, so the frame's share is taken off the
            // screen first. With a free area of 1280 by 800 and a frame that adds 2 by 30, the
            // room shrinks from 1400 by 900 to 1278 by 770. The move to the corner then lets the
            // whole frame fit.
            room = room.boundedTo(screen.size() - (Main()->frameGeometry().size() - Main()->size()));
            Main()->move(screen.topLeft());
        }
        Main()->resize(room);
        Settle(50);
    }
}

// Answers one message and then steps aside. For two questions with the same text, two calls are
// needed, and the one made last answers the first question.
void TMainRoad::AnswerMessage(const QString& containing, int result) {
    auto used = std::make_shared<bool>(false);
    Respond([containing, result, used](const KPromptRequest& r, KPromptAnswer& a) {
        if (*used || r.kind == KPromptRequest::Dialog || !r.text.contains(containing)) return false;
        *used = true;
        a.result = result;
        return true;
    });
}

// Each question is recorded before anyone answers it, so ShownTexts also lists those the test
// scripted. The responders are tried from the newest to the oldest and the first that returns true
// decides. One that returns false should leave the answer alone, because the next one receives the
// same object.
KPromptAnswer TMainRoad::Answer(const KPromptRequest& r) {
    TShown shown;
    shown.Kind = r.kind;
    shown.Text = r.text;
    if (r.dialog) {
        shown.DialogClass = QString::fromLatin1(r.dialog->metaObject()->className());
        if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) shown.Text = m->RowsText();
        else shown.Text = r.dialog->windowTitle();
    }
    m_shown.push_back(shown);
    KPromptAnswer a;
    a.result = r.defaultResult;
    a.value = r.value;
    // The messages window with an error has its Continue button disabled: the user can only cancel
    auto* messages = r.kind == KPromptRequest::Dialog ? qobject_cast<TfrmMessage*>(r.dialog) : nullptr;
    // Without an error the button is enabled and the window counts as one the user may continue.
    const bool continueDisabled = messages && messages->btnContinue && !messages->btnContinue->isEnabled();
    for (auto it = m_responders.rbegin(); it != m_responders.rend(); ++it) {
        const TResponder responder = *it;  // a responder may add others
        if (responder(r, a)) {
            // A test must not do what a user cannot. A responder that accepts the window in this
            // state fails the test, and the program is told Cancel so that it does not go on past
            // an error.
            if (continueDisabled && a.result == mrOk) {
                ADD_FAILURE() << "the road pressed Continue, which is disabled, on the messages window: "
                              << shown.Text.toStdString();
                a.result = mrCancel;
            }
            return a;
        }
    }
    // A dialog the test did not script is cancelled, and so is the messages window whose
    // Continue the user cannot press; otherwise the messages window is continued
    if (r.kind == KPromptRequest::Dialog && (!messages || continueDisabled)) a.result = mrCancel;
    return a;
}

QStringList TMainRoad::ShownTexts() const {
    QStringList texts;
    for (const TShown& s : m_shown) texts << s.Text;
    return texts;
}

// ---- finding ------------------------------------------------------------------------------------

QTreeView* TMainRoad::EnterpriseManagerTree() const {
    if (!m_main || !m_main->frmEnterpriseManager) return nullptr;
    return m_main->frmEnterpriseManager->findChild<QTreeView*>(QStringLiteral("tvServers"));
}

// Brings the Enterprise Manager to the front when it shares its place with other panes. The tab's
// text is compared by its first letters, because a narrow tab bar may shorten it, and the tool tip
// serves as the second chance. When no tab is found, the pane may stand alone, and only its
// visibility is checked.
bool TMainRoad::ShowEnterpriseManager() {
    QTreeView* tree = EnterpriseManagerTree();
    if (!tree) return false;
    for (QTabBar* tabs : m_main->findChildren<QTabBar*>()) {
        // The window bar is a tab bar as well, but its tabs stand for MDI windows, and one of
        // those could bear a similar caption.
        if (!tabs->isVisible() || tabs == m_main->WindowBar) continue;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i).startsWith(QLatin1String("Enterpri")) || tabs->tabToolTip(i).startsWith(QLatin1String("Enterprise"))) {
                if (tabs->currentIndex() != i) QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
                Settle(50);
                return ShownInMainWindow(tree);
            }
    }
    return bool(ShownInMainWindow(tree));
}

// With several navigators open this is the first visible one among the window's children. A test
// that uses two databases should ask for each by name.
TfrmDatabaseNavigator* TMainRoad::Navigator() const {
    if (!m_main) return nullptr;
    for (auto* n : m_main->findChildren<TfrmDatabaseNavigator*>())
        if (n->isVisible()) return n;
    return nullptr;
}

QTreeView* TMainRoad::NavigatorTree() const { return NavigatorTree(Navigator()); }

QTreeView* TMainRoad::NavigatorTree(TfrmDatabaseNavigator* navigator) {
    return navigator ? navigator->findChild<QTreeView*>(QStringLiteral("tvstDatabase")) : nullptr;
}

// Finds a navigator by its alias or by the end of its database path, whether it is visible or not.
// The end is compared as plain text: "sample/keldara-sample.fdb" fits
// /home/data/sample/keldara-sample.fdb, but "sample.fdb" fits it too, so a test gives enough of
// the path to be unambiguous. The connection is consulted as well, for a navigator without a
// registered entry.
TfrmDatabaseNavigator* TMainRoad::Navigator(const QString& database) const {
    if (!m_main || database.isEmpty()) return nullptr;
    for (auto* n : m_main->findChildren<TfrmDatabaseNavigator*>()) {
        if (TKLR_AvailableDatabaseConnection* entry = n->GetDatabaseEntry()) {
            if (entry->GetName() == database) return n;
            if (QDir::cleanPath(entry->GetFullDatabaseName()).endsWith(QDir::cleanPath(database))) return n;
        }
        TKLR_Connection* c = n->GetConnection();
        if (c && !c->GetDatabaseName().isEmpty() && QDir::cleanPath(c->GetDatabaseName()).endsWith(QDir::cleanPath(database))) return n;
    }
    return nullptr;
}

bool TMainRoad::ShowNavigator(TfrmDatabaseNavigator* navigator) {
    if (!m_main || !navigator) return false;
    // (a navigator that shares a dock with the Enterprise Manager counts as visible behind its tab)
    if (navigator->isVisible() && ShownInMainWindow(navigator)) return true;
    QDockWidget* dock = nullptr;
    // The navigator may lie several levels below its dock, so the parents are climbed until a dock
    // is met.
    for (QWidget* w = navigator->parentWidget(); w && !dock; w = w->parentWidget()) dock = qobject_cast<QDockWidget*>(w);
    if (!dock) return false;
    // The dock's tab among the tabs of its dock area (each tab knows its dock)
    for (QTabBar* tabs : m_main->findChildren<QTabBar*>()) {
        if (!tabs->isVisible() || tabs == m_main->WindowBar) continue;
        for (int i = 0; i < tabs->count(); ++i) {
            // Qt's main window stores the dock's address in the data of each dock tab. Comparing
            // that tells two docks with the same title apart; the title decides only when a tab
            // carries no data.
            const bool ours = tabs->tabData(i).value<quintptr>() == quintptr(dock) ||
                              (tabs->tabData(i).isNull() && tabs->tabText(i) == dock->windowTitle());
            if (!ours) continue;
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
            WaitFor([this, navigator] { return bool(ShownInMainWindow(navigator)); }, 5000);
            Settle(50);
            return bool(ShownInMainWindow(navigator));
        }
    }
    return false;
}

// An exact caption wins over one with something behind it, whatever their order. Among the rows
// "Tables (3)" and "Tables", the caption "Tables" gives the second; with the first row alone, it
// gives that one. Several rows that match only by their beginning yield the first of them.
QModelIndex TMainRoad::Child(QAbstractItemView* view, const QModelIndex& parent, const QString& caption) {
    if (!view || !view->model()) return QModelIndex();
    QAbstractItemModel* m = view->model();
    QModelIndex prefix;
    for (int r = 0; r < m->rowCount(parent); ++r) {
        const QModelIndex i = m->index(r, 0, parent);
        const QString shown = i.data(Qt::DisplayRole).toString();
        if (shown == caption) return i;
        if (!prefix.isValid() && CaptionMatches(shown, caption)) prefix = i;
    }
    return prefix;
}

QStringList TMainRoad::Children(QAbstractItemView* view, const QModelIndex& parent) {
    QStringList captions;
    if (!view || !view->model()) return captions;
    for (int r = 0; r < view->model()->rowCount(parent); ++r)
        captions << view->model()->index(r, 0, parent).data(Qt::DisplayRole).toString();
    return captions;
}

// Walks down from the root, waiting at each level for the row to appear, since a tree may read its
// rows only when a node opens. All nodes but the last are expanded, so the path may end at a leaf.
// The index returned holds only until the model changes and should be used at once. On a miss it
// is invalid, and NodeMiss tells which step failed and what was there instead.
QModelIndex TMainRoad::Node(QTreeView* view, const QStringList& path) {
    QModelIndex at;
    m_nodeMiss.clear();
    for (int i = 0; i < path.size(); ++i) {
        QModelIndex next;
        WaitFor([&] { return (next = Child(view, at, path[i])).isValid(); }, 10000);
        if (!next.isValid()) {
            m_nodeMiss = QStringLiteral("no \"%1\" among: %2").arg(path[i], Children(view, at).join(QStringLiteral(", ")));
            return QModelIndex();
        }
        at = next;
        if (i + 1 < path.size() && !Expand(view, at)) {
            m_nodeMiss = QStringLiteral("\"%1\" did not open (%2 rows below it)").arg(path[i]).arg(view->model()->rowCount(at));
            return QModelIndex();
        }
    }
    return at;
}

// ---- gestures -----------------------------------------------------------------------------------

namespace {
// Where a user points at an item: the middle of the part of it the viewport shows (a narrow dock
// shows only the beginning of a long caption)
QPoint ItemPoint(QAbstractItemView* view, const QModelIndex& index) {
    // A caption 600 wide that starts at 20 in a viewport 200 wide has its middle at 319, outside
    // the view. Cut to the visible part, it spans 20 to 199 and the click goes to 109.
    const QRect shown = view->visualRect(index).intersected(view->viewport()->rect());
    return shown.isEmpty() ? view->visualRect(index).center() : shown.center();
}
}  // namespace

// Opens a node by a click on its branch arrow. A node that is open already is left alone, because
// the same click would close it. A node that has nothing below it does not open, and the answer is
// false after the wait.
bool TMainRoad::Expand(QTreeView* view, const QModelIndex& index) {
    if (!view || !index.isValid()) return false;
    if (view->isExpanded(index)) return true;
    view->scrollTo(index);
    Settle(20);
    const QRect r = view->visualRect(index);
    // The arrow is drawn in the indentation left of the item, so the click goes half an
    // indentation before its edge: an item at 40 with an indentation of 20 is clicked at 30.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(r.left() - view->indentation() / 2, r.center().y()));
    WaitFor([&] { return view->isExpanded(index); }, 10000);
    Settle(50);
    return view->isExpanded(index);
}

void TMainRoad::Click(QAbstractItemView* view, const QModelIndex& index) {
    if (!view || !index.isValid()) return;
    view->scrollTo(index);
    Settle(20);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ItemPoint(view, index));
    Settle(20);
}

void TMainRoad::DoubleClick(QAbstractItemView* view, const QModelIndex& index) {
    if (!view || !index.isValid()) return;
    // Both clicks at one point, as a user's: the first selects, and what it changes around the
    // tree may move the node away from under the pointer before the second
    view->scrollTo(index);
    Settle(20);
    const QPoint at = ItemPoint(view, index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // Lets the effects of the first click happen before the second arrives, as they would between
    // two real clicks.
    QCoreApplication::processEvents();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle(100);
}

// Opens the context menu at a point and returns it, or null if none came up. The press goes to the
// window and not to the widget, because Qt makes the context-menu event from a press that arrives
// at a window. The widget is addressed directly only when there is no native window.
QMenu* TMainRoad::RightClick(QWidget* widget, const QPoint& at) {
    if (!widget) return nullptr;
    // A menu may be open already, so only one that is not in this list counts as the answer to the
    // click.
    const QList<QMenu*> before = OpenPopups();
    QWidget* top = widget->window();
    QWindow* handle = top->windowHandle();
    const QPoint pos = widget->mapTo(top, at);
    if (handle) {
        // Apart in time from the last press, or the window system would take it for a double click
        const int apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20;
        QTest::mousePress(handle, Qt::RightButton, Qt::NoModifier, pos, apart);
        QTest::mouseRelease(handle, Qt::RightButton, Qt::NoModifier, pos);
    } else {
        QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, at);
    }
    // The popup comes with the context-menu event, which may be behind others in the queue
    QMenu* opened = nullptr;
    WaitFor(
        [&] {
            for (QMenu* m : OpenPopups())
                if (!before.contains(m)) opened = m;
            return opened != nullptr;
        },
        5000);
    Settle(100);
    return opened;
}

QMenu* TMainRoad::RightClick(QAbstractItemView* view, const QModelIndex& index) {
    if (!view || !index.isValid()) return nullptr;
    // The left click selects the node first, so that the menu is built for this node.
    Click(view, index);
    // The click may have changed what is around the tree (a description shown below it)
    view->scrollTo(index);
    Settle(20);
    return RightClick(view->viewport(), ItemPoint(view, index));
}

QList<QMenu*> TMainRoad::OpenPopups() {
    QList<QMenu*> menus;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menus << m;
    return menus;
}

// Lists what the user sees in the menu: hidden entries are left out, separators appear as "-", and
// captions come without mnemonics and shortcuts.
QStringList TMainRoad::Items(QMenu* menu) {
    QStringList items;
    if (!menu) return items;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible()) continue;
        items << (a->isSeparator() ? QStringLiteral("-") : Plain(a->text()));
    }
    return items;
}

// Chooses an entry by its caption, with "|" leading into submenus: "New|Table" clicks "New", waits
// for its submenu and calls itself there with "Table". The answer is false for an entry that is
// absent, hidden or disabled, so a test can also use it to show that a command is not available.
bool TMainRoad::Choose(QMenu* menu, const QString& caption) {
    if (!menu) return false;
    const int bar = caption.indexOf(QLatin1Char('|'));
    const QString first = bar < 0 ? caption : caption.left(bar);
    QAction* found = nullptr;
    for (QAction* a : menu->actions())
        if (a->isVisible() && !a->isSeparator() && Plain(a->text()) == first) found = a;
    if (!found || !found->isEnabled()) return false;
    // An entry has a place on the screen only in an open menu, so a closed one is popped up before
    // its geometry is read.
    if (!menu->isVisible()) {
        menu->popup(QPoint(100, 100));
        Settle(50);
    }
    const QPoint at = menu->actionGeometry(found).center();
    // Through the popup's window, as the window system delivers a click to an open popup
    auto click = [menu, at] {
        if (QWindow* handle = menu->windowHandle()) {
            QTest::mouseMove(handle, at);
            QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
        } else {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
        }
    };
    if (bar >= 0) {
        QMenu* sub = found->menu();
        if (!sub) return false;
        click();
        WaitFor([sub] { return sub->isVisible(); }, 3000);
        return Choose(sub, caption.mid(bar + 1));
    }
    click();
    Settle(100);
    return true;
}

void TMainRoad::CloseMenus() {
    for (QMenu* m : OpenPopups()) m->close();
    Settle(20);
}

bool TMainRoad::PressToolButton(const QString& name) { return PressToolButton(m_main.data(), name); }

// Presses a toolbar button found by its own object name, its action's object name or its plain
// caption. Buttons outside a visible toolbar and disabled ones are passed over, and the search
// goes on with the next match. True means that the click was made, not that the command succeeded.
bool TMainRoad::PressToolButton(QWidget* within, const QString& name) {
    if (!within) return false;
    for (QToolButton* button : within->findChildren<QToolButton*>()) {
        auto* bar = qobject_cast<QToolBar*>(button->parentWidget());
        if (!bar || !bar->isVisible() || !button->isEnabled()) continue;
        QAction* a = button->defaultAction();
        const bool named = button->objectName() == name || (a && (a->objectName() == name || Plain(a->text()) == name));
        // A button that only drops down a menu runs nothing itself
        const bool dropsDown = button->menu() || (a && a->menu<QMenu*>());
        // Only the instant-popup kind is skipped. A button with a separate arrow beside it still
        // runs its action when its middle is clicked.
        if (!named || (dropsDown && button->popupMode() == QToolButton::InstantPopup)) continue;
        if (!button->isVisible()) {
            // A toolbar too long for the window keeps the rest behind its extension button
            auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            if (!more || !more->isVisible()) continue;
            if (QMenu* rest = more->menu()) {
                // There the rest drops down as a menu: the item is chosen in it
                if (!a) continue;
                rest->popup(more->mapToGlobal(QPoint(0, more->height())));
                WaitFor([rest] { return rest->isVisible(); }, 2000);
                return Choose(rest, Plain(a->text()));
            }
            ClickWidget(more);
            WaitFor([button] { return button->isVisible(); }, 2000);
            if (!button->isVisible()) continue;
        }
        ClickWidget(button);
        return true;
    }
    return false;
}

// The menu is opened by a click on the menu bar, so it stands where the user sees it and Choose
// finds it open. Each step that does not come about ends in null.
TfrmEditSQL* TMainRoad::OpenSQLEditor() {
    if (!m_main) return nullptr;
    QMenuBar* bar = m_main->mmMenu;
    const QRect at = bar->actionGeometry(m_main->miEditors->menuAction());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at.center());
    if (!WaitFor([&] { return m_main->miEditors->isVisible(); }, 5000)) return nullptr;
    if (!Choose(m_main->miEditors, QStringLiteral("SQL Editor..."))) return nullptr;
    if (!WaitFor([&] { return !MdiWindowsOf<TfrmEditSQL>().isEmpty(); }, 10000)) return nullptr;
    TfrmEditSQL* w = MdiWindowsOf<TfrmEditSQL>().value(0);
    WaitFor([w] { return w->isVisible(); }, 5000);
    return w;
}

void TMainRoad::CloseMdiWindow(QWidget* window) {
    if (!window) return;
    // The close goes to the frame, which passes it on to the widget inside, so a window that
    // refuses to close keeps its frame as well.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
    else window->close();
    Settle(50);
}

void TMainRoad::ClickWidget(QWidget* widget) {
    if (!widget) return;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    Settle(50);
}

// Sends the text key by key to a widget that has the focus, so that completion, validation and
// shortcuts run as they do for a typist. Line editors and memos therefore see each letter as an
// event of its own, where setText would bypass them.
void TMainRoad::Type(QWidget* widget, const QString& text) {
    if (!widget) return;
    widget->activateWindow();
    widget->setFocus(Qt::MouseFocusReason);
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(widget, ch.toLatin1(), Qt::NoModifier, 2);
        } else {
            // A key of another keyboard: no key code, only its text, as an input method sends it
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier, 2);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    Settle(20);
}

void TMainRoad::Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
    if (!widget) return;
    QTest::keyClick(widget, Qt::Key(key), modifiers);
    Settle(20);
}

// ---- waiting and checking -----------------------------------------------------------------------

namespace {
// A sanitizer's build runs several times slower, and CI runs everything at once: the time-outs
// (which only end a wait that fails) grow there
int Slower(int timeoutMs) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr int sanitized = 4;
#else
    constexpr int sanitized = 1;
#endif
    // In a sanitizer build on CI a wait of 5000 ms becomes 5000 * 4 * 2 = 40000 ms; in a plain
    // local build it stays at 5000.
    return timeoutMs * sanitized * (klrtest::InCI() ? 2 : 1);
}
}  // namespace

// Pumps the event loop until the condition holds. The condition is tested first, so one that is
// already true costs no time, and it is tested once more after the last round of events before the
// wait gives up. It runs many times and should have no side effects that add up.
bool TMainRoad::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    timeoutMs = Slower(timeoutMs);
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents alone does not carry out deleteLater when no event loop is running above
        // it. Conditions that wait for a window to disappear depend on this line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qSleep(2);
    }
    return true;
}

// Runs the event loop for a fixed time and checks nothing, for effects that have no condition to
// wait for. At least one round is made even for 0 ms, and unlike WaitFor the time is not stretched
// on slow builds. Where a result can be tested, WaitFor is the better choice.
void TMainRoad::Settle(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(1);
    } while (t.elapsed() < ms);
}

::testing::AssertionResult TMainRoad::ShownInMdiArea(QWidget* window, bool active) const {
    // The checks go from the general to the particular, so the message names the first thing that
    // is wrong. A window that is merely created, left outside the MDI area or shown without any
    // size does not pass.
    if (!window) return ::testing::AssertionFailure() << "no window";
    const QString caption = window->windowTitle();
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!m_main) return ::testing::AssertionFailure() << "no main window";
    if (!sub || sub->mdiArea() != m_main->mdiArea)
        return ::testing::AssertionFailure() << "\"" << caption.toStdString() << "\" is not in the main window's MDI area";
    if (!window->isVisible() || !sub->isVisible())
        return ::testing::AssertionFailure() << "\"" << caption.toStdString() << "\" is in the MDI area but not visible";
    const QRect g = sub->geometry();
    if (g.width() <= 0 || g.height() <= 0 || window->width() <= 0 || window->height() <= 0)
        return ::testing::AssertionFailure() << "\"" << caption.toStdString() << "\" has an empty geometry";
    const QRect area = m_main->mdiArea->viewport()->rect();
    // Only the upper left corner has to lie in the view; a window larger than the area may reach
    // beyond its edge.
    if (!area.contains(g.topLeft()))
        return ::testing::AssertionFailure() << "\"" << caption.toStdString() << "\" lies outside the MDI area at (" << g.x() << ","
                                             << g.y() << ")";
    if (active && m_main->mdiArea->activeSubWindow() != sub)
        return ::testing::AssertionFailure() << "\"" << caption.toStdString() << "\" is not the active window";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TMainRoad::ShownInMainWindow(QWidget* window) const {
    if (!window) return ::testing::AssertionFailure() << "no window";
    if (!m_main) return ::testing::AssertionFailure() << "no main window";
    if (!window->isVisible()) return ::testing::AssertionFailure() << "\"" << window->windowTitle().toStdString() << "\" is not visible";
    if (window->window() != m_main.data())
        return ::testing::AssertionFailure() << "\"" << window->windowTitle().toStdString() << "\" is not inside the main window";
    // Converted to the main window's coordinates, because the window's own position is relative to
    // its parent.
    const QRect r(window->mapTo(m_main.data(), QPoint(0, 0)), window->size());
    if (r.width() <= 0 || r.height() <= 0 || !m_main->rect().intersects(r))
        return ::testing::AssertionFailure() << "\"" << window->windowTitle().toStdString() << "\" has no area inside the main window";
    // Not covered by another window or pane: what is at its centre is it or a part of it
    QWidget* atCentre = m_main->childAt(m_main->rect().intersected(r).center());
    if (atCentre != window && !window->isAncestorOf(atCentre))
        return ::testing::AssertionFailure() << "\"" << window->windowTitle().toStdString() << "\" (" << window->metaObject()->className()
                                             << ") is covered by " << (atCentre ? atCentre->metaObject()->className() : "nothing");
    return ::testing::AssertionSuccess();
}

QList<QWidget*> TMainRoad::MdiWindows() const {
    QList<QWidget*> windows;
    if (!m_main) return windows;
    // Creation order does not change when the user activates another window, so a test can rely on
    // the positions in the list. The widgets inside the frames are returned, not the frames.
    for (QMdiSubWindow* sub : m_main->mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (sub->widget()) windows << sub->widget();
    return windows;
}

QStringList TMainRoad::WindowBarCaptions() const {
    QStringList captions;
    if (!m_main || !m_main->WindowBar) return captions;
    for (int i = 0; i < m_main->WindowBar->count(); ++i) captions << m_main->WindowBar->tabText(i);
    return captions;
}

// ---- pictures -----------------------------------------------------------------------------------

// ---- an object editor's parts ---------------------------------------------------------------------

QString TMainRoad::SaveAction(QWidget* editor) {
    // Gives the object name of the save action, which PressToolButton accepts. The caption varies
    // between editors, "Save" in some and a text that starts with "Create/Alter" in others, and a
    // test need not know which.
    if (!editor) return QString();
    for (QToolBar* bar : editor->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->isVisible() && (a->text() == QLatin1String("Save") || a->text().startsWith(QLatin1String("Create/Alter"))))
                return a->objectName();
    return QString();
}

// An editor can hold further tab widgets inside its pages, so the outer one is recognised by its
// DDL page.
QTabWidget* TMainRoad::EditorPages(QWidget* editor) {
    if (!editor) return nullptr;
    for (QTabWidget* t : editor->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            if (Plain(t->tabText(i)) == QLatin1String("DDL")) return t;
    return nullptr;
}

bool TMainRoad::ShowPage(QTabWidget* pages, const QString& caption) {
    int at = -1;
    for (int i = 0; pages && i < pages->count(); ++i)
        if (Plain(pages->tabText(i)) == caption && pages->isTabVisible(i)) at = i;
    if (at < 0) return false;
    // This click may land on some other tab and switch to it, which does no harm since the wanted
    // tab is clicked next. It makes an edit field commit its text before the page changes.
    ClickWidget(pages->tabBar());  // focus leaves the page's edits
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(at).center());
    Settle(50);
    return pages->currentIndex() == at;
}

// Takes only the memos visible on the current page; texts of hidden memos would show something the
// user does not see. Several memos are joined by a line break.
QString TMainRoad::ShownMemoText(QTabWidget* pages) {
    QStringList texts;
    if (pages && pages->currentWidget())
        for (QsciScintilla* memo : pages->currentWidget()->findChildren<QsciScintilla*>())
            if (memo->isVisible()) texts << memo->text();
    return texts.join(QLatin1Char('\n'));
}

// The file of the test's next picture; empty when no pictures are asked for
static QString RoadPictureFile(const QString& name, int& counter) {
    const QString folder = qEnvironmentVariable("KLR_ROAD_PICTURES");
    if (folder.isEmpty()) return QString();
    QDir().mkpath(folder);
    QString test = QStringLiteral("road");
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        test = QStringLiteral("%1.%2").arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()));
    // The name of a parameterised test contains slashes, which would be taken for folders.
    // "Where/SampleRoadTest.Opens/Embedded" with the picture name "tree" gives
    // Where_SampleRoadTest.Opens_Embedded-01-tree.png.
    test.replace(QLatin1Char('/'), QLatin1Char('_'));
    // The running number belongs to the road, so the pictures of one test sort in the order they
    // were taken.
    return QStringLiteral("%1/%2-%3-%4.png").arg(folder, test).arg(++counter, 2, 10, QLatin1Char('0')).arg(name);
}

void TMainRoad::PictureOf(QWidget* window, const QString& name) {
    if (!window || qEnvironmentVariableIsEmpty("KLR_ROAD_PICTURES")) return;
    Settle(100);
    const QString file = RoadPictureFile(name, m_picture);
    if (!file.isEmpty()) window->grab().save(file);
}

void TMainRoad::Picture(const QString& name) {
    if (qEnvironmentVariableIsEmpty("KLR_ROAD_PICTURES") || !m_main) return;
    Settle(300);
    const QString file = RoadPictureFile(name, m_picture);
    QPixmap shot;
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // The screen as a user sees it: popups, dialogs and the tip over the main window
        const QRect r = m_main->frameGeometry();
        shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    }
    // Used on the offscreen platform and when the screen gave no picture. It shows the main window
    // alone, without popups and dialogs above it.
    if (shot.isNull()) shot = m_main->grab();
    shot.save(file);
}

TWhere RoadWhereTest::Where() const {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // GetParam may be called only in a parameterised test. The check for a value comes first, so a
    // plain test on this fixture runs on the embedded database.
    return info && info->value_param() ? GetParam() : TWhere::Embedded;
}

// A missing server skips the test on a developer's machine but fails it on CI, where a silent skip
// would hide that the server tests no longer run.
void RoadWhereTest::SkipWithoutServer() {
    QString why;
    if (!OnServer() || TMainRoad::TestServerAvailable(&why)) return;
    if (klrtest::InCI()) FAIL() << qPrintable(why);
    GTEST_SKIP() << qPrintable(why);
}

void SampleRoadTest::OpenSample(const QString& extraSql) {
    SkipWithoutServer();
    // FAIL and GTEST_SKIP return only from the function they stand in, so the caller has to look
    // at the test's state and stop by itself.
    if (IsSkipped() || HasFatalFailure()) return;
    QString error;
    navigator = road.StartOnSample(Where(), &error, extraSql);
    ASSERT_NE(navigator, nullptr) << qPrintable(error);
    tree = road.NavigatorTree();
    ASSERT_NE(tree, nullptr);
}

// Puts the schema's node in front of the given path: {"Tables"} leads to "Schema: Keldara Sample",
// then "Tables". OpenSample must have succeeded before, because it sets the tree.
QModelIndex SampleRoadTest::SchemaNode(const QStringList& below) {
    return road.Node(tree, QStringList{QStringLiteral("Schema: Keldara Sample")} + below);
}

}  // namespace klrroad

int KLR_RoadTestMain(int argc, char** argv) {
    klrtest::ReportCrashes();
    // Qt reads the platform when the application object is made, so the variable has to be set
    // before that. A value from outside is respected, which lets the same tests run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    KGuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
