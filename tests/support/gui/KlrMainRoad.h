// The main road: the program as a user starts and drives it, for tests of what a user sees.
//
// TMainRoad starts the program the way its main block does: the program's parts installed
// (KLR_InstallProgramParts), the real TfrmMain shown, its settings under a KELDARA_HOME of the
// road's own, the tool and object modules loaded from the build's bin folder (KELDARA_PLUGIN_DIR,
// as klr_add_test sets it), every question answered by a scripted prompter that records it.
// Databases are registered the way a user's first run does: the sample is made with isql-fb from
// the shipped script and registered by the klr_register_sample program, in the road's home. On
// the Firebird 3 test server a scratch copy of the sample is made from the same script, the
// server registered as its wizard leaves it and the database through its "Register Database..."
// wizard; the copy is dropped when the road ends.
//
// The road drives real widgets with QTest mouse and key events (expand a tree node by its
// branch arrow, double-click a node, right-click for a popup and choose an item by its caption,
// press a toolbar button, type into a memo) and its checks are what a user sees: a window
// visible inside the main window's MDI area with a non-empty geometry, active, with its caption;
// the items of a popup; the messages shown. Picture() saves the whole main window as a PNG when
// KLR_ROAD_PICTURES names a folder (what `keldara_gallery road <folder>` does under Xvfb).
// KLR_ROAD_HOME names a home the road uses and keeps in place of its own (the same road run
// twice on one home, as a user starts the program again).
//
// One road a process (the modules load once a process; ctest runs each test in its own, and
// `keldara_gallery road` does the same); everything runs on the main thread, and waits spin the
// event loop.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "KPrompter.h"
#include "uKLR_Types.h"

class KStringList;
class QAbstractItemView;
class TKLR_ServerRegistration;
class QMenu;
class QModelIndex;
class QTabWidget;
class QTreeView;
class QWidget;
class TfrmEditSQL;
class TfrmMain;
class TfrmDatabaseNavigator;
class TTerminationSignals;

namespace klrtest {
class TempDir;
}

namespace klrroad {

// Where a road's database lives: the sample file opened by the in-process engine of the "Local
// (embedded)" server, or a scratch copy of it on the Firebird 3 test server over TCP
enum class TWhere { Embedded, Server };
// "Embedded", "Firebird3Server": the names of a test's two instances
std::string WhereName(const ::testing::TestParamInfo<TWhere>& info);

// What the prompter was asked, as a user saw it: the text of a message box, the rows of the
// "Messages" window, or the class of a dialog run modally
struct TShown {
    KPromptRequest::Kind Kind = KPromptRequest::Message;
    QString Text;
    QString DialogClass;
};

class TMainRoad {
public:
    TMainRoad();
    ~TMainRoad();
    TMainRoad(const TMainRoad&) = delete;
    TMainRoad& operator=(const TMainRoad&) = delete;

    // ---- before the start
    QString Home() const;
    // Makes the sample database in the home's data folder (as scripts/run does) and registers it
    // with klr_register_sample; `extraSql` (isql statements) runs on the copy first. Answers the
    // file, empty with the failure in `error`
    QString RegisterSample(QString* error = nullptr, const QString& extraSql = QString());
    // The module the sample is registered under: "--interbase" (the roads' default) or
    // "--firebird" (what scripts/run passes)
    void SetSampleModule(const QString& flag) { m_sampleModule = flag; }

    // ---- the program
    // Makes and shows the main window and waits for its first activation and the Enterprise
    // Manager's list; the tip of the day, when it shows, is closed (TipShown tells)
    TfrmMain* Start();
    TfrmMain* Main() const;
    bool TipShown() const { return m_tipShown; }
    // The main window had been painted when the tip of the day came up
    bool PaintedBeforeTip() const { return m_paintedBeforeTip; }
    // Closes the main window as File, Exit does and waits until it is gone; false when it stayed
    bool Exit();
    // The program started a second time on the same home, as a user starts it again: closed as
    // File, Exit does, the secret store replaced by an empty in-memory one (no password kept from
    // the first start, as on a machine whose keyring keeps none) and started again; the
    // registrations are read anew from the home. Nil when it did not close or start
    TfrmMain* Restart();
    // Ends the program keeping nothing, whatever the test's responders answer: Yes to quitting
    // and disconnecting, No to every save or commit; the main window is freed also when it stays
    void Leave();

    // The common first steps: the sample registered (with `extraSql`), the program started, the
    // sample opened from the Enterprise Manager by a double click; the navigator, nil on failure
    // (with the reason in `error`)
    TfrmDatabaseNavigator* StartOnSample(QString* error, const QString& extraSql = QString());
    // A double click on the database node at `path` of the Enterprise Manager's tree; answers the
    // navigator that opened (the one on that database, also when others are open)
    TfrmDatabaseNavigator* OpenDatabase(const QStringList& path, QString* error = nullptr);
    // The sample's path in the Enterprise Manager
    static QStringList SamplePath();
    // The same, started on the sample embedded or on the test server (the caption of the sample
    // on the server is the sample's too, so its navigator shows the same schema)
    TfrmDatabaseNavigator* StartOnSample(TWhere where, QString* error, const QString& extraSql = QString());
    // The sample registered (embedded, and where asked a copy on the test server beside it, the
    // server registered under the sample's module) and the program started, the sample not yet
    // opened; false with the reason in `error`
    bool StartWithSample(TWhere where, QString* error, const QString& extraSql = QString());
    QStringList SamplePath(TWhere where) const;

    // ---- the Firebird 3 test server (KLR_TEST_FB_*)
    // The test server is there; false with the reason (it is not up, its variables are missing)
    static bool TestServerAvailable(QString* why = nullptr);
    // The caption of the test server's registration, this road's own
    static QString TestServerCaption();
    // Registers the test server as the register-server wizard leaves it (the host, the login,
    // TCP/IP) under the module of `type` (ctInterBase or ctFirebird); the program must be
    // started. False with the reason in `error`
    bool RegisterTestServer(QString* error = nullptr, TKLR_ConnectionType type = ctInterBase);
    // Registers a database of a registered server through the server's popup "Register
    // Database..." wizard, filled in as a user fills it; true once the Enterprise Manager lists it
    bool RegisterDatabase(const QString& serverCaption, const QString& file, const QString& alias, const QString& user,
                          const QString& password);
    // A scratch database on the test server made from the sample script (then `extraSql`), named
    // for this process; dropped when the road ends. Answers the server's file, empty with the
    // failure in `error`
    QString MakeServerSample(QString* error = nullptr, const QString& extraSql = QString());

    // ---- the prompter: every request is recorded in Shown(); a responder that answers true
    // handles a request (tried newest first); the rest get their default answer (dialogs mrCancel)
    using TResponder = std::function<bool(const KPromptRequest&, KPromptAnswer&)>;
    void Respond(TResponder responder);
    // Answers the next message whose text contains `containing` with `result` (once)
    void AnswerMessage(const QString& containing, int result);
    // Answers Yes to every question that begins with one of the texts, and records it in `asked`
    void AnswerYes(const QStringList& beginnings, QStringList* asked);
    // What the login dialog (TfrmIBSLogin) showed each time it came: the user filled in, the
    // password it came with, and the number of things shown before it
    struct TLoginSeen {
        int Asked = 0;
        QString UserShown;
        QString PasswordShown;
        size_t ShownBefore = 0;
    };
    // Answers every login dialog as a user does: `password` typed and OK clicked (the login tried
    // while the dialog is open), or Cancel clicked when `cancel`
    void AnswerLogin(const QString& password, TLoginSeen* seen, bool cancel = false);
    // Every question with a No answers No: closing windows keeps nothing (no saving, no commit)
    void KeepNothing();
    // A desktop's room for the main window, where the offscreen screen is smaller than any desktop
    void DesktopRoom();
    // A server registered as the register-server wizard leaves it (the server project manager's
    // new registration, then its after-registration step), the desktop's room made first; nil,
    // with a failure added to the test, when it was not registered
    TKLR_ServerRegistration* RegisterServer(const QString& host, const QString& caption, const QString& user, const QString& password,
                                            TKLR_ConnectionType type, const KStringList& attributes);
    const std::vector<TShown>& Shown() const { return m_shown; }
    QStringList ShownTexts() const;
    void ClearShown() { m_shown.clear(); }

    // ---- finding what is on screen
    QTreeView* EnterpriseManagerTree() const;
    // Brings the Enterprise Manager forward by a click on its tab where it shares a dock with a
    // navigator; false when no tab shows it
    bool ShowEnterpriseManager();
    // The first navigator on screen (with two open, the one whose tab is in front)
    TfrmDatabaseNavigator* Navigator() const;
    QTreeView* NavigatorTree() const;
    // The navigator open on a database, named by its registration's alias or its file, shown or
    // behind another's tab; nil when none is
    TfrmDatabaseNavigator* Navigator(const QString& database) const;
    static QTreeView* NavigatorTree(TfrmDatabaseNavigator* navigator);
    // Brings a navigator forward by a click on its tab where it shares a dock with other windows;
    // false when it does not show
    bool ShowNavigator(TfrmDatabaseNavigator* navigator);
    // The node below `parent` whose caption is `caption` (or begins with it followed by a space
    // or a bracket); invalid when there is none
    static QModelIndex Child(QAbstractItemView* view, const QModelIndex& parent, const QString& caption);
    // The node at a path of captions from the top, each level expanded by its arrow on the way
    QModelIndex Node(QTreeView* view, const QStringList& path);
    // Why the last Node() found nothing: the caption missing and the captions that were there
    QString NodeMiss() const { return m_nodeMiss; }
    // The captions of a node's children
    static QStringList Children(QAbstractItemView* view, const QModelIndex& parent);

    // ---- a user's gestures
    // A click on the branch arrow; false when the node did not open
    bool Expand(QTreeView* view, const QModelIndex& index);
    void Click(QAbstractItemView* view, const QModelIndex& index);
    void DoubleClick(QAbstractItemView* view, const QModelIndex& index);
    // A right click as the window system delivers it (press and release through the window, so
    // the context-menu event follows as it does on screen); answers the popup that opened
    QMenu* RightClick(QWidget* widget, const QPoint& at);
    QMenu* RightClick(QAbstractItemView* view, const QModelIndex& index);
    // The popup menus on screen now
    static QList<QMenu*> OpenPopups();
    // The captions of a popup's visible items ("&" left out, separators as "-")
    static QStringList Items(QMenu* menu);
    // Chooses an item by its caption ("Sub menu|Item" goes through a sub-menu) with a click; false
    // when it is not there or not enabled
    bool Choose(QMenu* menu, const QString& caption);
    void CloseMenus();
    // Clicks the visible toolbar button named so, or showing the action of that object name or
    // caption
    bool PressToolButton(const QString& name);
    // The same within one window (an editor's or the navigator's toolbars)
    bool PressToolButton(QWidget* within, const QString& name);
    // Editors, SQL Editor... from the main window's menu, as a user chooses it: the editor on the
    // current database, shown; nil when it did not open
    TfrmEditSQL* OpenSQLEditor();
    // A menu of the main window's menu bar opened by a click on its title, and the item of that
    // caption chosen (Choose); false when the menu did not open or the item is not there
    bool ChooseFromMenuBar(QMenu* menu, const QString& caption);
    // The item of the Tools menu whose caption begins with `caption` chosen so; answers the
    // window of class `className` the work area then shows (its newest), nil when none came
    QWidget* OpenTool(const QString& caption, const char* className);
    // Closes an MDI window by its sub-window's close, as its title bar button does
    void CloseMdiWindow(QWidget* window);
    // Clicks a button or any widget at its centre
    void ClickWidget(QWidget* widget);
    // Types at a user's pace into the focused part of `widget` (a memo, an edit); characters
    // beyond ASCII come as their text alone
    void Type(QWidget* widget, const QString& text);
    void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // ---- waiting and checking
    bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000);
    void Settle(int ms = 50);
    // The window is visible, in a sub-window of the MDI area with a non-empty geometry that
    // lies inside the area's viewport, and the area's active sub-window
    ::testing::AssertionResult ShownInMdiArea(QWidget* window, bool active = true) const;
    // The window is visible with a non-empty geometry inside the main window (docked or in the MDI area)
    ::testing::AssertionResult ShownInMainWindow(QWidget* window) const;
    // The MDI windows and the window bar's buttons, in the bar's order
    QList<QWidget*> MdiWindows() const;
    QStringList WindowBarCaptions() const;
    // The editor window (or any top-level widget class) the MDI area holds, newest first
    template <class T>
    QList<T*> MdiWindowsOf() const {
        QList<T*> found;
        for (QWidget* w : MdiWindows())
            if (auto* t = qobject_cast<T*>(w)) found.prepend(t);
        return found;
    }

    // ---- an object editor's parts, as a user sees them
    // The object name of the editor's toolbar action that saves: "Save", or "Create/Alter ...";
    // empty when there is none
    static QString SaveAction(QWidget* editor);
    // The editor's pages: the tab widget that has a "DDL" page; nil when there is none
    static QTabWidget* EditorPages(QWidget* editor);
    // A click on the tab of a visible page of that caption; false when it did not come forward
    bool ShowPage(QTabWidget* pages, const QString& caption);
    // The text of the visible source memos of the current page
    static QString ShownMemoText(QTabWidget* pages);

    // ---- pictures: the whole main window as <folder>/<test>-<nn>-<name>.png (KLR_ROAD_PICTURES)
    void Picture(const QString& name);
    // The same of one window of its own (a dialog over the main window), as it shows
    void PictureOf(QWidget* window, const QString& name);

private:
    KPromptAnswer Answer(const KPromptRequest& request);
    void CloseTip();

    std::unique_ptr<klrtest::TempDir> m_home;
    // The home KLR_ROAD_HOME names, kept after the road (two runs on one home); empty: m_home
    QString m_keptHome;
    KScriptedPrompter m_prompter;
    std::vector<TResponder> m_responders;
    std::vector<TShown> m_shown;
    QPointer<TfrmMain> m_main;
    bool m_tipShown = false;
    bool m_paintedBeforeTip = false;
    std::unique_ptr<QObject> m_watch;
    std::unique_ptr<TTerminationSignals> m_signals;
    int m_picture = 0;
    QString m_nodeMiss;
    QString m_serverSample;
    QString m_sampleModule = QStringLiteral("--interbase");
    bool m_ownSecretStore = false;
};

// A test on the main road: a road of its own, the program ended at the end
class MainRoadTest : public ::testing::Test {
protected:
    TMainRoad road;
};

// A main-road test run twice: on the embedded sample and on the Firebird 3 test server
// (TEST_P, and INSTANTIATE_TEST_SUITE_P(Road, <suite>, klrroad::BothWheres(), klrroad::WhereName));
// on the server it is skipped when the server is not up, and fails so under CI. A TEST_F of the
// fixture runs on the embedded sample only
class RoadWhereTest : public ::testing::TestWithParam<TWhere> {
protected:
    void SetUp() override { SkipWithoutServer(); }
    // Skips (fails under CI) a test on the server when the server is not up
    void SkipWithoutServer();
    // The test's where; a test of the fixture that is not parametrized (TEST_F) runs embedded
    TWhere Where() const;
    bool OnServer() const { return Where() == TWhere::Server; }
    QStringList SamplePath() const { return road.SamplePath(Where()); }
    TMainRoad road;
};
inline auto BothWheres() { return ::testing::Values(TWhere::Embedded, TWhere::Server); }

// A test that starts on the sample open in its navigator, embedded or on the server (OpenSample
// from SetUp, or from a fixture's own SetUp with extra SQL run on the sample first)
class SampleRoadTest : public RoadWhereTest {
protected:
    void SetUp() override { OpenSample(); }
    void OpenSample(const QString& extraSql = QString());
    // The navigator's node below "Schema: ...": a folder, or a folder and an object
    QModelIndex SchemaNode(const QStringList& below);
    TfrmDatabaseNavigator* navigator = nullptr;
    QTreeView* tree = nullptr;
};

}  // namespace klrroad

// The road's programs start their application as the program does; offscreen unless told
int KLR_RoadTestMain(int argc, char** argv);
