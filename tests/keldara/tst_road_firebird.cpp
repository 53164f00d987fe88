// The Firebird module on the main road: the real main window with the modules of the bin folder,
// a user's way from the registration of a server to the administration of its databases, once on
// the Firebird 3 test server over TCP and once on the in-process engine of the sample's "Local
// (embedded)" server. A catalogue fixture (every object kind the module lists, and what it does
// not know: a package, a PSQL function, a database trigger) lives in a file whose name has a blank
// and non-ASCII letters; it is registered through the server's popup, connected, its navigator
// walked folder by folder, queried in the SQL editor, and every administration item of the
// popups and of the "Maintenance" folder is chosen. Every question is answered through the
// prompter.
#include <functional>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWizard>

#include "KlrEditorRoads.h"
#include "KlrFBCatalogueFixture.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrFirebirdTestSupport.h"
#include "KlrMainRoad.h"
#include "KlrTcpRelay.h"
#include "KlrTestSupport.h"
#include "fDatabaseNavigator.h"
#include "fEMBackup.h"
#include "fEMRestore.h"
#include "fIBSBackupRestoreFrame.h"
#include "fEditSQL.h"
#include "fIBSFrame.h"
#include "fMain.h"
#include "uEMTreeModel.h"
#include "uKLR_GUI.h"
#include "uKLR_DataSetModel.h"
#include "uServerProjectManager.h"
#include "uSyntaxEditor.h"

// Drives the program as a user would through one fixture, FirebirdRoad, whose road object clicks,
// types and answers questions. A typical test starts the program, makes a scratch database over a
// direct client connection, registers it in the Enterprise Manager, connects its navigator and
// works on from there; OpenFixture bundles these steps. A responder has to be installed before the
// click that raises its question, and message counts cover what was shown since the last
// ClearShown. Catalogue results are read back over a separate connection, so they show what was
// committed rather than what a window displays. TearDown leaves the program before it deletes the
// databases and files the test listed.
KLR_FB_TEST_PROGRAM();

namespace {

using klrroad::TEditorRoadKind;
using klrroad::TEditorRoads;
using klrroad::TMainRoad;
using klrroad::TWhere;
using klrtest::Env;

// The caption of the submenu that the server's and the database's popups share. Callers join an
// item to it with a bar, for example "Administration & Maintenance|Drop Database", to get the menu
// path for road.Choose.
const QString kAdmin = QStringLiteral("Administration & Maintenance");

// The windows of the module are the plug-in's: their parts are found by what they show

// A caption as it reads, without its accelerator and colon
QString Caption(QString text) { return text.remove(u'&').remove(u':').trimmed(); }

// The field a label names: its buddy, or the widget beside it in its form or grid
QWidget* Labelled(QWidget* within, const QString& caption) {
    // A null container gives a null field, so a caller may chain lookups and check the results
    // together in one assertion.
    if (!within) return nullptr;
    for (QLabel* label : within->findChildren<QLabel*>()) {
        // A label reading "&User Name:" is reduced to "User Name" before the comparison, so
        // callers pass the bare words. The match is exact and case-sensitive. A label that reads
        // right but has no buddy and no neighbour in a layout is passed over, and the search goes
        // on with the next one.
        if (Caption(label->text()) != caption) continue;
        // The buddy is the explicit link between label and field, so it wins over the guess by
        // position that follows.
        if (label->buddy()) return label->buddy();
        QWidget* parent = label->parentWidget();
        // The label may sit in a nested layout, so the layouts below the parent are searched too.
        // The parent's own layout is put in front and is tried first.
        QList<QLayout*> layouts = parent->findChildren<QLayout*>();
        if (parent->layout()) layouts.prepend(parent->layout());
        for (QLayout* layout : layouts) {
            if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
                const int at = grid->indexOf(label);
                // indexOf gives -1 for a label this grid does not hold itself; the label is then
                // looked for in the next layout.
                if (at < 0) continue;
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(at, &row, &column, &rows, &columns);
                // The field starts where the label's span ends. A label in column 0 that spans one
                // column has its field in column 1, and one that spans two columns has it in
                // column 2. A cell that is empty or holds a layout instead of a widget does not
                // count.
                if (QLayoutItem* next = grid->itemAtPosition(row, column + columns); next && next->widget()) return next->widget();
            } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
                // The row stays -1 when the form does not hold the label, and the role is then not
                // used.
                int row = -1;
                QFormLayout::ItemRole role;
                form->getWidgetPosition(label, &row, &role);
                if (row >= 0 && form->itemAt(row, QFormLayout::FieldRole)) return form->itemAt(row, QFormLayout::FieldRole)->widget();
            }
        }
    }
    // Null tells the caller that no field goes with the caption. The callers' qobject_cast passes
    // null on, so a renamed label shows up as a failed assertion or an empty result in the test.
    return nullptr;
}

// The first visible button showing the caption
QAbstractButton* Button(QWidget* within, const QString& caption) {
    // Visibility is part of the match, so a dialog has to be shown before its buttons are looked
    // up. Hidden pages of a wizard may hold buttons with the same caption, and these are skipped.
    for (QAbstractButton* b : within->findChildren<QAbstractButton*>())
        if (Caption(b->text()) == caption && b->isVisible()) return b;
    return nullptr;
}

// The toolbar button of an action shown by its caption
QWidget* ToolButton(QWidget* within, const QString& caption) {
    // An action counts only where the bar has made a widget for it, because the caller clicks that
    // widget and does not trigger the action. Toolbars nested deeper in the window are searched
    // too.
    for (QToolBar* bar : within->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (Caption(a->text()) == caption && bar->widgetForAction(a)) return bar->widgetForAction(a);
    return nullptr;
}

// Carries what the tests share: the clean-up lists, the login and caption of the server in use,
// and the steps from a new file to an open navigator. OnServer decides between the test server and
// the embedded engine, and the helpers hide that choice, so a test body reads the same for both.
// The helpers that assert are void and end only themselves on a fatal failure, so a caller that
// relies on them wraps the call in ASSERT_NO_FATAL_FAILURE or asks HasFatalFailure.
class FirebirdRoad : public klrroad::RoadWhereTest {
protected:
    // Databases to drop in TearDown. A file may be listed before it exists, or still be listed
    // after the test dropped it itself, since TearDown accepts a missing file.
    QStringList m_drop;
    // Plain files, such as a backup and its log, which are deleted without connecting to anything.
    QStringList m_files;
    // The server user a test is about to add, empty when there is none. It is set before the user
    // is made and cleared once the user is known to be gone, so a value left at the end means
    // there may be something to drop.
    QString m_user;

    // The embedded engine gets the name SYSDBA together with the empty password of Password(). On
    // the server both come from the environment.
    QString User() const { return OnServer() ? Env("KLR_TEST_FB_USER") : QStringLiteral("SYSDBA"); }
    QString Password() const { return OnServer() ? Env("KLR_TEST_FB_PASSWORD") : QString(); }
    // The caption of the server's node below "Servers". DatabasePath, Register and the popups are
    // built on it, so it has to be the text the tree shows for the server in use.
    QString ServerCaption() const { return OnServer() ? TMainRoad::TestServerCaption() : QStringLiteral("Local (embedded)"); }

    // The sample of a first run under Firebird, the program started, and on the server road the
    // test server registered beside it as a Firebird server
    void StartProgram(bool registerServer = true) {
        // The module is chosen before RegisterSample, because the sample is registered under the
        // module set at that moment. Both come before Start, so that the program finds the
        // registration when it first reads its lists.
        road.SetSampleModule(QStringLiteral("--firebird"));
        QString error;
        ASSERT_FALSE(road.RegisterSample(&error).isEmpty()) << qPrintable(error);
        ASSERT_NE(road.Start(), nullptr);
        // The test server is added once the program is running. Tests that register a server of
        // their own, through the login wizard or through a relay, pass false and so start without
        // this one.
        if (OnServer() && registerServer) {
            ASSERT_TRUE(road.RegisterTestServer(&error, ctFirebird)) << qPrintable(error);
        }
    }
    // Cleans up whatever the test got to, also after a failed assertion, since the framework calls
    // it then as well. The order matters: a database the program still had open could not be
    // dropped, so the program is left first.
    void TearDown() override {
        // The program's attachments end with it
        road.Leave();
        if (!m_user.isEmpty()) {
            // A user left behind by a test that stopped half-way
            try {
                // A failure to connect or to drop is swallowed on purpose: the test may have
                // stopped before the user was made, and the databases below still have to be
                // removed.
                auto c = klrfbtest::NewServerConnection(ctFirebird, Env("KLR_TEST_FB_DATABASE"));
                c->Connect();
                klrfbtest::Execute(c.get(), QStringLiteral("drop user ") + m_user);
            } catch (const std::exception&) {
            }
        }
        for (const QString& f : m_drop) {
            // A service the server still runs for a client that was cut holds the file a while
            road.WaitFor(
                [&] {
                    // DropDatabase works on an attached database, so each attempt connects anew.
                    // Returning true ends the wait, and returning false means another attempt
                    // until the 60 seconds are over.
                    try {
                        auto c = Connection(f);
                        c->Connect();
                        c->DropDatabase();
                        return true;
                    } catch (const std::exception& e) {
                        // Only a file that exists and whose error says "in use" is worth another
                        // attempt. A missing file is what the test wanted, and a different error,
                        // such as a damaged file, would not go away by waiting, so both end the
                        // loop.
                        return !QFile::exists(f) || !QString::fromUtf8(e.what()).contains(QLatin1String("in use"));
                    }
                },
                60000);
            // Takes away what the drop could not, for example a file that exists but cannot be
            // attached. For a file that is already gone, remove just returns false.
            QFile::remove(f);
        }
        for (const QString& f : m_files) QFile::remove(f);
    }

    // A file of this process's own, with a blank and non-ASCII letters in its name
    QString File(const QString& tag) {
        // On the server road the folder has to be one the server can write to, so it comes from
        // the environment; embedded, the program's own home will do. With process 4711, the tag
        // "backup" and the random number 0x1a2b the name is "Road Größe 4711 backup 00001a2b.fdb".
        // The random part keeps a second file with the same tag, or a leftover with a reused
        // process number, from colliding.
        const QString folder = OnServer() ? Env("KLR_TEST_FB_DBDIR") : road.Home();
        return QDir(folder).filePath(QString::fromUtf8("Road Größe %1 %2 %3.fdb")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(tag)
                                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    }
    // Only makes the connection object; the caller connects and disconnects. It is independent of
    // the program's own connections, which lets a test see what the program has committed.
    std::unique_ptr<TKLR_Connection> Connection(const QString& file) const {
        return OnServer() ? klrfbtest::NewServerConnection(ctFirebird, file) : klrfbtest::NewEmbeddedConnection(ctFirebird, file);
    }
    // A new database with the statements run on it, dropped at the end
    QString MakeDatabase(const QString& tag, const QStringList& statements) {
        // Both branches end with a connected handle on a new, empty database. On the server a
        // plain connection object is made first and the database is created through it, while the
        // embedded helper does both in one step.
        const QString file = File(tag);
        std::unique_ptr<TKLR_Connection> c;
        if (OnServer()) {
            c = Connection(file);
            klrfbtest::CreateDatabaseAndConnect(c.get(), file);
        } else {
            c = klrfbtest::NewEmbeddedDatabase(ctFirebird, file);
        }
        // Listed before the statements run, so that a statement that throws still leaves the file
        // to TearDown.
        m_drop << file;
        for (const QString& sql : statements) klrfbtest::Execute(c.get(), sql);
        // The maker's attachment ends here, before the program opens the file. Left open, it could
        // stand in the way of steps that need the database to themselves, such as validation and
        // shutdown.
        c->Disconnect();
        return file;
    }

    QTreeView* Em() { return road.EnterpriseManagerTree(); }
    // The node path of a registered database below its server. The alias is the last step, so a
    // test's alias has to be unique among the databases of that server; the tests put the process
    // number into it.
    QStringList DatabasePath(const QString& alias) const {
        return {QStringLiteral("Servers"), ServerCaption(), QStringLiteral("Databases"), alias};
    }
    // Opens the popup of a node afresh. Menus still open from an earlier step are closed first,
    // and the Enterprise Manager is brought up so that its tree can take the right click. Null
    // means that the path was not found or no menu came, which is why callers test the pointer
    // before they choose an item.
    QMenu* Popup(const QStringList& path) {
        road.CloseMenus();
        road.ShowEnterpriseManager();
        const QModelIndex node = road.Node(Em(), path);
        return node.isValid() ? road.RightClick(Em(), node) : nullptr;
    }
    bool Register(const QString& file, const QString& alias) { return road.RegisterDatabase(ServerCaption(), file, alias, User(), Password()); }
    // Connect from the database's popup: the navigator of that database
    TfrmDatabaseNavigator* Connect(const QString& alias) {
        road.ShowEnterpriseManager();
        QMenu* popup = Popup(DatabasePath(alias));
        // Null covers both a database that is not in the tree and a menu without a usable
        // "Connect".
        if (!popup || !road.Choose(popup, QStringLiteral("Connect"))) return nullptr;
        TfrmDatabaseNavigator* found = nullptr;
        road.WaitFor([&] {
            // The navigator window alone is not enough: its tree is filled from the database, so
            // the wait goes on until it has a first row. What comes back is the navigator seen at
            // the last look, or null when there was none.
            found = road.Navigator();
            return found && road.NavigatorTree() && road.NavigatorTree()->model()->rowCount() > 0;
        });
        return found;
    }
    // A double click on a navigator node once it is current: the MDI window that opened, nil when
    // none came (or a message did)
    QWidget* OpenFromNavigator(QTreeView* tree, const QModelIndex& node) {
        // The windows that were there before are remembered, so that the new one can be told by
        // difference, whatever its class or title.
        const QList<QWidget*> before = road.MdiWindows();
        if (!road.WaitFor([&] {
                road.Click(tree, node);
                return tree->currentIndex() == node;
            }))
            return nullptr;
        // Sent only once the node is the current one, so that the double click acts on this node
        // and not on one the tree selected in between.
        road.DoubleClick(tree, node);
        QWidget* opened = nullptr;
        road.WaitFor([&] {
            for (QWidget* w : road.MdiWindows())
                if (!before.contains(w)) opened = w;
            // A message ends the wait as well, so that a refused open returns null at once instead
            // of after ten seconds. Messages recorded earlier count too: a test that wants the
            // full wait clears them before it calls this.
            return opened != nullptr || !Messages().isEmpty();
        }, 10000);
        return opened;
    }
    // A non-editable box (or a grid's type list) set by the arrow keys, as a user picks an entry
    // without opening its list; false when no entry reads so
    bool PickByKeys(QComboBox* box, const QString& text) {
        // Home puts the box on its first entry, so the search does not depend on what was chosen
        // before.
        road.Key(box, Qt::Key_Home);
        // The entry is compared before the key moves on, so a box with three entries is read at
        // positions 0, 1 and 2 and once more at the last one. The limit ends the search when the
        // text is not there, since Down on the last entry stays where it is.
        for (int i = 0; i <= box->count(); ++i) {
            if (box->currentText().trimmed().compare(text, Qt::CaseInsensitive) == 0) return true;
            road.Key(box, Qt::Key_Down);
        }
        return false;
    }
    // The cell editor a grid opened, on the grid or on the view of its frozen first columns
    static QWidget* CellEditor(QTableView* grid) {
        // A grid with frozen columns holds a second table view as its child, and an editor opened
        // in a frozen column belongs to that view's viewport. Only direct children of a viewport
        // count: the line edit inside a combo box editor is visible too, but its parent is the
        // combo box. Null means that no cell is being edited, which AddParameter uses to see that
        // an entry was committed.
        QList<QTableView*> views = grid->findChildren<QTableView*>();
        views.append(grid);
        for (QTableView* view : views)
            for (QWidget* w : view->viewport()->findChildren<QWidget*>())
                if (w->isVisible() && w->parentWidget() == view->viewport()) return w;
        return nullptr;
    }
    // A parameter added with its panel's "+" and its name typed into the grid, its type INTEGER
    // chosen from the type list of its cell
    void AddParameter(QWidget* page, const char* panel, const char* gridName, const QString& name) {
        QWidget* box = page->findChild<QWidget*>(QLatin1String(panel));
        auto* grid = page->findChild<QTableView*>(QLatin1String(gridName));
        ASSERT_TRUE(box && grid);
        // The old row count is also the index of the row about to be added: with two parameters
        // there, the new one is row 2 and the count becomes 3.
        const int rows = grid->model()->rowCount();
        ASSERT_TRUE(road.PressToolButton(box, QStringLiteral("+")));
        ASSERT_TRUE(road.WaitFor([&] { return grid->model()->rowCount() == rows + 1; }, 5000));
        // After "+" the grid has to stand on the name column, where a user would begin typing.
        // Column 1 holds the name and column 2 the type.
        ASSERT_EQ(grid->currentIndex().column(), 1);
        // A double click opens the cell's editor, the name typed into it
        road.DoubleClick(grid, grid->model()->index(rows, 1));
        QWidget* cell = nullptr;
        // The assignment inside the condition keeps the editor that ended the wait, so it need not
        // be looked up again.
        ASSERT_TRUE(road.WaitFor([&] { return (cell = CellEditor(grid)) != nullptr; }, 5000));
        road.Type(cell, name);
        road.Key(cell, Qt::Key_Return);
        // Return commits the name and closes the editor. The model is read only after the editor
        // is gone, because until then the text may live in the editor alone.
        ASSERT_TRUE(road.WaitFor([&] { return CellEditor(grid) == nullptr; }, 5000));
        EXPECT_EQ(grid->model()->index(rows, 1).data().toString(), name);
        road.DoubleClick(grid, grid->model()->index(rows, 2));
        ASSERT_TRUE(road.WaitFor([&] { return (cell = CellEditor(grid)) != nullptr; }, 5000));
        // The type column is edited through a combo box. Should the grid open another kind of
        // editor, the failure names its class.
        auto* types = qobject_cast<QComboBox*>(cell);
        ASSERT_NE(types, nullptr) << cell->metaObject()->className();
        ASSERT_TRUE(PickByKeys(types, QStringLiteral("INTEGER"))) << qPrintable(types->currentText());
        road.Key(types, Qt::Key_Return);
        ASSERT_TRUE(road.WaitFor([&] { return CellEditor(grid) == nullptr; }, 5000));
        // Compared in upper case, as the pick itself ignored case too.
        EXPECT_EQ(grid->model()->index(rows, 2).data().toString().toUpper(), QStringLiteral("INTEGER"));
    }
    // The new procedure's page: an input and an output parameter and a body that sets one from
    // the other. The grids' cell editors are each their own grid's: no view is told of another's
    void FillNewProcedure(QWidget* editor) {
        QWidget* page = editor->findChild<QWidget*>(QStringLiteral("frmFBEditorProcedureFrame"));
        ASSERT_TRUE(road.ShownInMainWindow(page));
        // The message handler below has to be a plain function pointer, so its lambda can capture
        // nothing; the list and the previous handler are static for that reason. The list is
        // cleared on entry because it outlives the call.
        static QStringList strayEditors;
        strayEditors.clear();
        static QtMessageHandler previous = nullptr;
        // Qt reports an editor handed to the wrong view only as a warning, so a handler is put in
        // front for the time of the typing and collects that warning. Other messages, and this one
        // too, are passed on to the handler that was there before.
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.contains(QLatin1String("called with an editor that does not belong to this view"))) strayEditors << text;
            if (previous) previous(type, context, text);
        });
        AddParameter(page, "pnlInputParams", "grdInput", QStringLiteral("EIN"));
        // A fatal failure in a helper ends only the helper. The second parameter is skipped after
        // a failed first one, but control still comes to the next line, which restores the
        // handler.
        if (!HasFatalFailure()) AddParameter(page, "Panel2", "grdOutput", QStringLiteral("AUS"));
        // Restored before the next assertion, which may leave the method; otherwise the collecting
        // handler would stay installed for later tests.
        qInstallMessageHandler(previous);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(strayEditors.isEmpty()) << qPrintable(strayEditors.join(u'\n'));
        auto* memo = page->findChild<QWidget*>(QStringLiteral("memProcedure"));
        ASSERT_NE(memo, nullptr);
        road.ClickWidget(memo);
        // Select all first, so that the first typed character replaces the body the new
        // procedure's page offered.
        road.Key(memo, Qt::Key_A, Qt::ControlModifier);
        // The line "AUS = EIN + 1;" uses both parameters just typed, and the test later looks for
        // this very text in the stored source.
        for (const char* line : {"BEGIN", "AUS = EIN + 1;", "SUSPEND;", "END"}) {
            road.Type(memo, QLatin1String(line));
            road.Key(memo, Qt::Key_Return);
        }
    }
    // The new domain's page: INTEGER from the type list, a default typed
    void FillNewDomain(QWidget* editor) {
        // The edit fields are found by object name in the open editor. The type has to be usable
        // before keys are sent to it, or the arrow keys would go nowhere.
        auto* type = editor->findChild<QComboBox*>(QStringLiteral("cbDataType"));
        auto* value = editor->findChild<QComboBox*>(QStringLiteral("cbDefault"));
        ASSERT_TRUE(type && value && type->isVisible() && type->isEnabled());
        // Tabbed to, not clicked: a click opens its list
        type->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(PickByKeys(type, QStringLiteral("INTEGER"))) << qPrintable(type->currentText());
        // The default's box must have become editable once a type is chosen; the 7 typed here is
        // what the catalogue query later expects as "DEFAULT 7".
        ASSERT_TRUE(value->isEnabled() && value->lineEdit());
        road.ClickWidget(value->lineEdit());
        road.Type(value->lineEdit(), QStringLiteral("7"));
        EXPECT_EQ(value->currentText(), QStringLiteral("7"));
    }
    // The new index's page: NAME moved to the indexed columns by a double click
    void FillNewIndex(QWidget* editor) {
        auto* available = editor->findChild<QTreeView*>(QStringLiteral("lvLeft"));
        auto* chosen = editor->findChild<QTreeView*>(QStringLiteral("lvRight"));
        ASSERT_TRUE(available && chosen && available->isVisible());
        // Looked up by text below the invisible root, as both lists are flat. On a miss the
        // failure lists the columns that were offered.
        const QModelIndex column = TMainRoad::Child(available, QModelIndex(), QStringLiteral("NAME"));
        ASSERT_TRUE(column.isValid()) << qPrintable(TMainRoad::Children(available, QModelIndex()).join(u','));
        road.DoubleClick(available, column);
        // The double click moves the column, so success is the name turning up in the right-hand
        // list, not a change in the left one.
        ASSERT_TRUE(road.WaitFor([&] { return TMainRoad::Child(chosen, QModelIndex(), QStringLiteral("NAME")).isValid(); }, 5000))
            << qPrintable(TMainRoad::Children(chosen, QModelIndex()).join(u','));
    }
    // The program started, a catalogue fixture made, registered and connected, closing keeping
    // nothing: its file and navigator tree
    void OpenFixture(const QString& tag, QString* file, QTreeView** tree) {
        // The file name is handed out as soon as the database exists, and the tree pointer last.
        // Callers run this under ASSERT_NO_FATAL_FAILURE and use the tree only when it went
        // through.
        StartProgram();
        *file = MakeDatabase(tag, klrfbtest::FBCatalogueFixtureStatements());
        const QString alias = QStringLiteral("Road %1 %2").arg(tag).arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(Register(*file, alias)) << qPrintable(road.NodeMiss() + u'\n' + Shown());
        ASSERT_NE(Connect(alias), nullptr) << qPrintable(Shown());
        // DesktopRoom and KeepNothing come after the navigator is open and before a test opens
        // editors.
        road.DesktopRoom();
        road.KeepNothing();
        *tree = road.NavigatorTree();
        ASSERT_NE(*tree, nullptr);
    }
    // The whole record as one text, dialogs included; the tests add it to their failures to show
    // what the program said.
    QString Shown() const { return road.ShownTexts().join(u'\n'); }
    // The messages and questions shown, without the dialogs the test drove
    QStringList Messages() const {
        QStringList texts;
        // A dialog is left out because a test drives it on purpose, but a dialog of the class
        // TfrmMessage is how the program tells something, so it counts as a message. A sweep that
        // asks and then reports its end gives two entries, while a validation wizard that ran
        // gives none.
        for (const klrroad::TShown& s : road.Shown())
            if (s.Kind != KPromptRequest::Dialog || s.DialogClass == QLatin1String("TfrmMessage")) texts << s.Text;
        return texts;
    }
};

// ---- register, connect, the navigator's sections and every object kind --------------------------

TEST_P(FirebirdRoad, AFixtureIsRegisteredConnectedAndEveryFolderOfItsNavigatorIsRead) {
    StartProgram();
    const QString file = MakeDatabase(QStringLiteral("objects"), klrfbtest::FBCatalogueFixtureStatements());
    const QString alias = QString::fromUtf8("Road Größe \"Q\" %1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(Register(file, alias)) << qPrintable(road.NodeMiss() + u'\n' + Shown());
    const QModelIndex node = road.Node(Em(), DatabasePath(alias));
    ASSERT_TRUE(node.isValid());
    // The second text of a database node holds its dialect, which shows that the registration read
    // the file and did not just store its name.
    EXPECT_EQ(node.data(TEMTreeModel::SecondTextRole).toString(), QStringLiteral("Dialect 3"));
    Em()->setCurrentIndex(node);
    road.Picture(QStringLiteral("fb-servers"));

    road.ClearShown();
    TfrmDatabaseNavigator* navigator = Connect(alias);
    ASSERT_NE(navigator, nullptr) << qPrintable(Shown());
    EXPECT_TRUE(road.ShownInMainWindow(navigator));
    QTreeView* tree = road.NavigatorTree();
    const QStringList top = TMainRoad::Children(tree, QModelIndex());
    // Exactly four nodes: the schema with the alias in its caption, and three fixed ones. The
    // schema's caption carries the alias, so later paths use top[0] instead of a constant.
    ASSERT_EQ(top.size(), 4) << qPrintable(top.join(u','));
    EXPECT_TRUE(top[0].startsWith(QStringLiteral("Schema: ") + alias)) << qPrintable(top[0]);
    EXPECT_EQ(top.mid(1), (QStringList{QStringLiteral("Security"), QStringLiteral("Storage"), QStringLiteral("Management & Maintenance")}));
    EXPECT_FALSE(top.contains(QStringLiteral("Database Objects")));

    // Storage: the primary file
    const QModelIndex storage = road.Node(tree, {QStringLiteral("Storage")});
    ASSERT_TRUE(road.Expand(tree, storage));
    // The outcome of the wait is not looked at, as the check below reports an empty node itself.
    road.WaitFor([&] { return !TMainRoad::Children(tree, storage).isEmpty(); }, 10000);
    const QStringList storageRows = TMainRoad::Children(tree, storage);
    EXPECT_FALSE(storageRows.isEmpty());

    // Every folder of the schema and of Security opened, every object in it selected; what the
    // module does not know (the package, the PSQL function, the database trigger) is no error
    const QModelIndex schema = road.Node(tree, {top[0]});
    ASSERT_TRUE(road.Expand(tree, schema));
    QStringList folders;
    // Object captions by folder caption. It feeds the checks below and the dump that goes into
    // their failure texts.
    QMap<QString, QStringList> listed;
    for (const QModelIndex& root : {schema, road.Node(tree, {QStringLiteral("Security")})}) {
        road.Expand(tree, root);
        for (int i = 0; i < tree->model()->rowCount(root); ++i) {
            const QModelIndex folder = tree->model()->index(i, 0, root);
            const QString caption = folder.data().toString();
            folders << caption;
            // A folder without children is kept in the list of folders but not expanded, since no
            // rows would come to wait for.
            if (!tree->model()->hasChildren(folder)) continue;
            road.Expand(tree, folder);
            road.WaitFor([&] { return tree->model()->rowCount(folder) > 0; }, 5000);
            for (int j = 0; j < tree->model()->rowCount(folder); ++j) {
                const QModelIndex item = tree->model()->index(j, 0, folder);
                listed[caption] << item.data().toString();
                // Each object is selected as well, so that whatever the program reads for a
                // selected object is read once for each kind; an error from that shows in the
                // check for messages below.
                road.Click(tree, item);
            }
        }
    }
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Shown());
    // Folder captions are matched by their beginning. A row counts when it is the name itself or
    // the name followed by a blank or a bracket: "T_PARENT (x)" is found for "T_PARENT", but
    // "T_PARENT2" is not.
    auto has = [&](const QString& folderStart, const QString& name) {
        for (auto it = listed.cbegin(); it != listed.cend(); ++it)
            if (it.key().startsWith(folderStart))
                for (const QString& row : it.value())
                    if (row == name || row.startsWith(name + u' ') || row.startsWith(name + u'(')) return true;
        return false;
    };
    const QString dump = [&] {
        QStringList out;
        for (auto it = listed.cbegin(); it != listed.cend(); ++it) out << it.key() + QStringLiteral(": ") + it.value().join(u',');
        return out.join(u'\n');
    }();
    EXPECT_TRUE(has(QStringLiteral("Tables"), QStringLiteral("T_PARENT"))) << qPrintable(dump);
    EXPECT_TRUE(has(QStringLiteral("Tables"), klrfbtest::FixtureUmlautTable())) << qPrintable(dump);
    EXPECT_TRUE(has(QStringLiteral("Tables"), klrfbtest::Fixture31Ascii())) << qPrintable(dump);
    EXPECT_TRUE(has(QStringLiteral("Views"), QStringLiteral("V_PARENT"))) << qPrintable(dump);
    road.Picture(QStringLiteral("fb-navigator-objects"));

    // A table with its columns, indices, constraints and triggers
    const QModelIndex table = road.Node(tree, {top[0], QStringLiteral("Tables"), QStringLiteral("T_PARENT")});
    ASSERT_TRUE(table.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(tree, table));
    road.WaitFor([&] { return tree->model()->rowCount(table) > 0; }, 5000);
    const QStringList parts = TMainRoad::Children(tree, table);
    EXPECT_FALSE(parts.isEmpty());
    for (int j = 0; j < tree->model()->rowCount(table); ++j) {
        const QModelIndex part = tree->model()->index(j, 0, table);
        // One level further down: the groups below the table are opened as well, and none of them
        // may raise a message.
        if (tree->model()->hasChildren(part)) road.Expand(tree, part);
    }
    road.Picture(QStringLiteral("fb-navigator-table"));
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Shown());
    // Logged on success too, so the output of a run shows what the navigator listed.
    qInfo("folders: %s\nparts: %s\nstorage: %s\n%s", qPrintable(folders.join(u',')), qPrintable(parts.join(u',')),
          qPrintable(storageRows.join(u',')), qPrintable(dump));
}

// ---- one editor per kind, opened from the navigator ------------------------------------------------

TEST_P(FirebirdRoad, EveryObjectKindOpensItsEditorFromTheNavigator) {
    QString file;
    QTreeView* tree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFixture(QStringLiteral("editors"), &file, &tree));
    // The schema node's caption contains the alias, so it is read from the tree and put at the
    // head of the paths.
    const QString schema = TMainRoad::Children(tree, QModelIndex()).value(0);
    // A folder and an object of it: a name with a double quote and non-ASCII letters where the
    // fixture has one
    const struct {
        QStringList path;
        // Empty where the fixture's constraint gets no fixed name here; the loop then takes the
        // first object of the folder.
        QString object;
        bool serverOnly = false;
    } kinds[] = {
        {{schema, QStringLiteral("Tables")}, klrfbtest::FixtureUmlautTable()},
        {{schema, QStringLiteral("Indices")}, klrfbtest::FixtureUmlautIndex()},
        {{schema, QStringLiteral("Constraints"), QStringLiteral("Primary Keys")}, QString()},
        {{schema, QStringLiteral("Constraints"), QStringLiteral("Foreign Key Constraints")}, QString()},
        {{schema, QStringLiteral("Views")}, QStringLiteral("V_PARENT")},
        {{schema, QStringLiteral("Procedures")}, QStringLiteral("P_CALLER")},
        {{schema, QStringLiteral("Triggers")}, klrfbtest::FixtureUmlautTrigger()},
        {{schema, QStringLiteral("Domains")}, QStringLiteral("D_NAME")},
        {{schema, QStringLiteral("Generators")}, QStringLiteral("G_ONE")},
        {{schema, QStringLiteral("Exceptions")}, QStringLiteral("E_QUOTE")},
        {{schema, QStringLiteral("UDFs")}, QStringLiteral("STRLEN")},
        // Embedded, the role editor offers the users the database names (the in-process engine
        // cannot read the security database the running server holds)
        {{QStringLiteral("Security"), QStringLiteral("Roles")}, QStringLiteral("R_READER")},
    };
    QStringList report;
    for (const auto& k : kinds) {
        if (k.serverOnly && !OnServer()) continue;
        SCOPED_TRACE(qPrintable(k.path.join(u'/')));
        // For a kind without a named object this is the folder, and its first child takes its
        // place below. For a named one the longer path is looked up, so that NodeMiss speaks of
        // the object.
        QModelIndex node = road.Node(tree, k.path);
        // The first object of the folder where none is named
        if (k.object.isEmpty() && node.isValid() && road.Expand(tree, node)) node = tree->model()->index(0, 0, node);
        else if (!k.object.isEmpty()) node = road.Node(tree, k.path + QStringList{k.object});
        if (!node.isValid()) {
            ADD_FAILURE() << qPrintable(road.NodeMiss());
            // The next kind is still tried, so one run reports every folder that has lost its
            // object.
            continue;
        }
        road.ClearShown();
        QWidget* opened = OpenFromNavigator(tree, node);
        road.Settle(100);
        // One line for each kind: the folder, the object, the class and title of the window or a
        // dash, and whatever was told. It is printed at the end whether or not something failed.
        report << k.path.constLast() + u' ' + node.data().toString() + QStringLiteral(": ") + (opened ? QString::fromLatin1(opened->metaObject()->className()) + u' ' + opened->windowTitle() : QStringLiteral("-")) +
                      QStringLiteral(" | ") + Messages().join(QStringLiteral(" / "));
        EXPECT_NE(opened, nullptr) << qPrintable(Shown());
        EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Shown());
        if (opened) {
            EXPECT_TRUE(road.ShownInMdiArea(opened));
            // The picture is named after the first word of the folder: "Primary Keys" gives
            // "fb-editor-primary" and "Foreign Key Constraints" gives "fb-editor-foreign", so the
            // two do not overwrite each other.
            road.Picture(QStringLiteral("fb-editor-") + k.path.constLast().section(u' ', 0, 0).toLower());
            EXPECT_TRUE(opened->windowTitle().contains(node.data().toString())) << qPrintable(opened->windowTitle());
            road.CloseMdiWindow(opened);
            // Waits until the window has left the list before the next kind is opened, as
            // OpenFromNavigator tells a new window by comparing with that list.
            road.WaitFor([&] { return !road.MdiWindows().contains(opened); }, 5000);
        }
    }
    qInfo("%s", qPrintable(report.join(u'\n')));
}

// Every kind's editor opened a second time from the navigator, and from Find in Database where the
// server searches the kind, comes forward as the one window the first double click opened
TEST_P(FirebirdRoad, EveryObjectKindsEditorComesForwardWhenOpenedAgainOrFoundBySearch) {
    QString file;
    QTreeView* tree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFixture(QStringLiteral("roads"), &file, &tree));
    const QString schema = TMainRoad::Children(tree, QModelIndex()).value(0);
    road.KeepNothing();
    // The table of kinds holds plain character pointers, so the UTF-8 bytes of the names are kept
    // in these arrays for as long as the table is used. A pointer into a temporary from toUtf8
    // would dangle.
    const QByteArray table = klrfbtest::FixtureUmlautTable().toUtf8(), index = klrfbtest::FixtureUmlautIndex().toUtf8(),
                     trigger = klrfbtest::FixtureUmlautTrigger().toUtf8();
    // a folder below the schema, or below the tree's top where it starts with "/"
    const TEditorRoadKind kinds[] = {
        {"Tables", table.constData(), otTable, "TfrmEditTable", nullptr},
        {"Indices", index.constData(), otIndex, "TfrmEditIndex", nullptr},
        {"Views", "V_PARENT", otView, "TfrmEditView", nullptr},
        {"Procedures", "P_CALLER", otStoredProcedure, "TfrmEditProcedure", nullptr},
        {"Triggers", trigger.constData(), otTrigger, "TfrmEditTrigger", nullptr},
        {"Domains", "D_NAME", otDomain, "TfrmEditDomain", nullptr},
        {"Generators", "G_ONE", otSequence, "TfrmEditSequence", nullptr},
        {"Exceptions", "E_QUOTE", otException, "TfrmEditException", nullptr},
        {"UDFs", "STRLEN", otExternalFunction, "TfrmEditUDF", nullptr},
        {"/Security|Roles", "R_READER", otRole, "TfrmEditRole", nullptr},
    };
    // Turns a kind into its node each time it is needed. "/Security|Roles" loses its slash and is
    // split at the bar into Security and Roles, while "Tables" is put below the schema; the
    // object's name is added last.
    TEditorRoads roads(road, [&](const TEditorRoadKind& k) {
        QString folder = QString::fromLatin1(k.Folder);
        QStringList path = folder.startsWith(u'/') ? folder.mid(1).split(u'|') : QStringList{schema, folder};
        return road.Node(tree, path << QString::fromUtf8(k.Object));
    });
    int searched = 0;
    for (const TEditorRoadKind& k : kinds) {
        SCOPED_TRACE(k.Object);
        ASSERT_NO_FATAL_FAILURE(roads.FromNavigator(k));
        // The window of the first double click. The later checks compare pointers with it, so a
        // second window of the same class and title would not pass.
        TfrmIBSEditorForm* first = roads.OneShownEditor(k, "from the navigator");
        ASSERT_NE(first, nullptr);
        // The editor is left before it is asked for again; if it stayed in front, coming forward
        // would prove nothing.
        roads.AwayFromEditor();
        ASSERT_NO_FATAL_FAILURE(roads.FromNavigator(k));
        EXPECT_EQ(roads.OneShownEditor(k, "from the navigator again"), first);
        // Kinds the search does not cover are tried from the navigator only, and the number of
        // those it does cover is checked after the loop.
        if (roads.SearchFinds(k)) {
            ++searched;
            roads.AwayFromEditor();
            ASSERT_NO_FATAL_FAILURE(roads.FromSearch(k));
            EXPECT_EQ(roads.OneShownEditor(k, "then from the search"), first);
        }
    }
    // tables, views, procedures, triggers, domains and exceptions
    EXPECT_EQ(searched, 6);
    // The editors stay open through the whole loop, so at the end there has to be one window for
    // each of the ten kinds, however often it was asked for.
    EXPECT_EQ(road.MdiWindowsOf<TfrmIBSEditorForm>().size(), int(std::size(kinds)));
}

// ---- a change saved for each kind, and a new object of each kind -------------------------------

namespace {

// Makes an SQL string literal by doubling the quotes inside: it's becomes 'it''s'. The tests use
// it for their own queries and also for the text they expect in a description statement. It works
// on a copy, as the argument is taken by value.
QString Literal(QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; }

}  // namespace

// One change to an object of each kind but tables (a description with a quote and non-ASCII
// letters; a generator's value): typed on its page, shown on the DDL page, saved after the
// question, and read back from the server's catalogue. External functions and roles have no
// description in their editors; a role's members are saved by its page's own tests
TEST_P(FirebirdRoad, AChangeToEachKindIsShownInItsDDLSavedAndReadBackFromTheCatalogue) {
    QString file;
    QTreeView* tree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFixture(QStringLiteral("saves"), &file, &tree));
    const QString schema = TMainRoad::Children(tree, QModelIndex()).value(0);
    // Holds a single quote, which a literal has to double, double quotes, which it must leave
    // alone, and letters beyond ASCII, which go wrong if a character set is mixed up on the way.
    const QString text = QString::fromUtf8("Geprüft: it's «Öl» \"bis\" heute");
    // Filled in two steps: the cases below replace %1 and %2 by the table and the name column, and
    // %3 stays until the object is known. For procedures the second part also carries a condition,
    // which gives "where rdb$package_name is null and rdb$procedure_name = 'P_CALLER'".
    const QString described = QStringLiteral("select rdb$description from %1 where %2 = %3");
    const struct {
        QStringList folder;
        QString object;
        QString readBack;  // %3: the object's name as a literal
    } cases[] = {
        {{schema, QStringLiteral("Views")}, QStringLiteral("V_PARENT"), described.arg(QStringLiteral("rdb$relations"), QStringLiteral("rdb$relation_name"))},
        {{schema, QStringLiteral("Procedures")}, QStringLiteral("P_CALLER"),
         described.arg(QStringLiteral("rdb$procedures"), QStringLiteral("rdb$package_name is null and rdb$procedure_name"))},
        {{schema, QStringLiteral("Triggers")}, klrfbtest::FixtureUmlautTrigger(), described.arg(QStringLiteral("rdb$triggers"), QStringLiteral("rdb$trigger_name"))},
        {{schema, QStringLiteral("Domains")}, QStringLiteral("D_NAME"), described.arg(QStringLiteral("rdb$fields"), QStringLiteral("rdb$field_name"))},
        {{schema, QStringLiteral("Exceptions")}, QStringLiteral("E_QUOTE"), described.arg(QStringLiteral("rdb$exceptions"), QStringLiteral("rdb$exception_name"))},
        {{schema, QStringLiteral("Indices")}, klrfbtest::FixtureUmlautIndex(), described.arg(QStringLiteral("rdb$indices"), QStringLiteral("rdb$index_name"))},
        {{schema, QStringLiteral("Generators")}, QStringLiteral("G_ONE"), QStringLiteral("select gen_id(G_ONE, 0) from rdb$database")},
    };
    QStringList asked;
    // The questions answered with Yes are also collected in the list, which therefore has to live
    // as long as the responder.
    road.AnswerYes({QStringLiteral("Alter"), QStringLiteral("Re-create")}, &asked);
    // Reads over a new connection for each call. A change the editor had shown but not committed
    // would be invisible to it.
    auto catalogue = [&](const QString& sql) {
        auto c = Connection(file);
        c->Connect();
        const QStringList rows = klrfbtest::FirstColumn(c.get(), sql);
        c->Disconnect();
        return rows;
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(qPrintable(k.folder.constLast() + u' ' + k.object));
        // A generator has a value instead of a description, so it goes its own way in typing, in
        // the expected DDL and in what is read back.
        const bool generator = k.folder.constLast() == QLatin1String("Generators");
        const QModelIndex node = road.Node(tree, k.folder + QStringList{k.object});
        ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
        QWidget* editor = OpenFromNavigator(tree, node);
        ASSERT_NE(editor, nullptr) << qPrintable(Shown());
        QTabWidget* pages = TMainRoad::EditorPages(editor);
        ASSERT_NE(pages, nullptr) << "no DDL page";
        if (generator) {
            auto* value = pages->widget(0)->findChild<QLineEdit*>();
            ASSERT_TRUE(value && value->isVisible());
            // The value the fixture gave the generator: it shows that the page read the database
            // before the new value is typed.
            EXPECT_EQ(value->text(), QStringLiteral("42"));
            road.ClickWidget(value);
            value->selectAll();
            road.Type(value, QStringLiteral("1000"));
        } else {
            ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("Description")));
            QPlainTextEdit* memo = nullptr;
            // The description page may hold more than one memo; the one wanted is visible and can
            // be written to.
            for (QPlainTextEdit* m : pages->currentWidget()->findChildren<QPlainTextEdit*>())
                if (m->isVisible() && !m->isReadOnly()) memo = m;
            ASSERT_NE(memo, nullptr);
            road.ClickWidget(memo);
            memo->selectAll();
            road.Type(memo, text);
            // Checked before going on, so that a letter lost in typing is not mistaken later for
            // one lost in saving.
            ASSERT_EQ(memo->toPlainText(), text);
        }
        // The DDL page says what the save runs
        ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("DDL")));
        const QString ddl = TMainRoad::ShownMemoText(pages);
        // The description has to stand in the DDL in its quoted form, with the quote in it's
        // doubled. A bare comparison with the typed text would miss that.
        EXPECT_TRUE(ddl.contains(generator ? QStringLiteral("1000") : Literal(text))) << qPrintable(ddl);
        if (k.folder.constLast() == QLatin1String("Procedures")) road.Picture(QStringLiteral("fb-procedure-ddl"));
        // Saved after the question, nothing else told
        asked.clear();
        road.ClearShown();
        ASSERT_TRUE(road.PressToolButton(editor, TMainRoad::SaveAction(editor)));
        EXPECT_TRUE(road.WaitFor([&] { return !asked.isEmpty(); }, 10000)) << qPrintable(Shown());
        road.Settle(100);
        // What was shown and what was answered have to be the same texts: an error or a notice
        // beside the question would make the two differ.
        EXPECT_EQ(road.ShownTexts().join(u'\n').toStdString(), asked.join(u'\n').toStdString());
        road.CloseMdiWindow(editor);
        road.WaitFor([&] { return !road.MdiWindows().contains(editor); }, 5000);
        // Read back from the catalogue
        EXPECT_EQ(catalogue(QString(k.readBack).replace(QStringLiteral("%3"), Literal(k.object))),
                  QStringList(generator ? QStringLiteral("1000") : text));
    }
}

// A new object of each kind made in its editor, saved, found in the catalogue and dropped; its
// name with a double quote, a blank and non-ASCII letters, or 31 characters
TEST_P(FirebirdRoad, ANewObjectOfEachKindIsMadeSavedAndDropped) {
    QString file;
    QTreeView* tree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFixture(QStringLiteral("new"), &file, &tree));
    const QString schema = TMainRoad::Children(tree, QModelIndex()).value(0);
    const struct {
        QStringList folder;
        QString existing;  // an object whose editor makes the new one
        QString name;
        // Gives the count expected to be 1, or 2 for the procedure, after the save and 0 after the
        // drop. The literal goes in for every %1, so a query may name the object twice, as the
        // procedure's does.
        QString found;     // %1: the new name as a literal
        bool serverOnly = false;
        // What a user fills in on the new object's page besides its name
        std::function<void(QWidget* editor)> fill = {};
    } cases[] = {
        {{schema, QStringLiteral("Generators")}, QStringLiteral("G_ONE"), QString::fromUtf8("ZÄHLER \"NEU\""),
         QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = %1")},
        {{schema, QStringLiteral("Exceptions")}, QStringLiteral("E_QUOTE"), QStringLiteral("E_ABCDEFGHIJKLMNOPQRSTUVWXYZ012"),
         QStringLiteral("select count(*) from rdb$exceptions where rdb$exception_name = %1")},
        {{schema, QStringLiteral("Views")}, QStringLiteral("V_PARENT"), QString::fromUtf8("SICHT ÄLTER"),
         QStringLiteral("select count(*) from rdb$relations where rdb$view_blr is not null and rdb$relation_name = %1")},
        {{QStringLiteral("Security"), QStringLiteral("Roles")}, QStringLiteral("R_READER"), QString::fromUtf8("ROLLE \"Ö\" 1"),
         QStringLiteral("select count(*) from rdb$roles where rdb$role_name = %1")},
        // A procedure with an input and an output parameter typed into the grids and its body
        {{schema, QStringLiteral("Procedures")}, QStringLiteral("P_CALLER"), QString::fromUtf8("PROZ \"Ä\" NEU"),
         QStringLiteral("select count(*) from rdb$procedure_parameters where rdb$package_name is null and rdb$procedure_name = %1 "
                        "and (rdb$parameter_type = 0 and rdb$parameter_name = 'EIN' or rdb$parameter_type = 1 and rdb$parameter_name = 'AUS') "
                        "and exists (select 1 from rdb$procedures p where p.rdb$procedure_name = %1 and p.rdb$procedure_source containing 'AUS = EIN + 1')"),
         false, [this](QWidget* editor) { FillNewProcedure(editor); }},
        // A trigger on a fixture table: the table is the one of the trigger the editor opened on
        {{schema, QStringLiteral("Triggers")}, QStringLiteral("T_PARENT_AD"), QStringLiteral("TRG_ABCDEFGHIJKLMNOPQRSTUVWXYZ0"),
         QStringLiteral("select count(*) from rdb$triggers where rdb$relation_name = 'T_PARENT' and rdb$trigger_name = %1")},
        // A domain with a type and a default
        {{schema, QStringLiteral("Domains")}, QStringLiteral("D_NAME"), QString::fromUtf8("DOMÄNE \"GRÖSSE\""),
         QStringLiteral("select count(*) from rdb$fields where rdb$field_type = 8 and upper(trim(rdb$default_source)) = 'DEFAULT 7' and rdb$field_name = %1"),
         false, [this](QWidget* editor) { FillNewDomain(editor); }},
        // An index on a fixture table, a column moved to the indexed ones by a double click
        {{schema, QStringLiteral("Indices")}, QStringLiteral("IX_INACTIVE"), QString::fromUtf8("IX NEU ÜBER"),
         QStringLiteral("select count(*) from rdb$index_segments s join rdb$indices i on i.rdb$index_name = s.rdb$index_name "
                        "where i.rdb$relation_name = 'T_PARENT' and s.rdb$field_name = 'NAME' and i.rdb$index_name = %1"),
         false, [this](QWidget* editor) { FillNewIndex(editor); }},
    };
    QStringList asked;
    road.AnswerYes({QStringLiteral("Create new"), QStringLiteral("Create the new"), QStringLiteral("Drop")}, &asked);
    // Counts over its own connection, as committed. If the query gave no row, value(0) is an empty
    // text, which equals neither "1" nor "0" and so fails the check.
    auto count = [&](const QString& sql, const QString& name) {
        auto c = Connection(file);
        c->Connect();
        const QStringList rows = klrfbtest::FirstColumn(c.get(), QString(sql).arg(Literal(name)));
        c->Disconnect();
        return rows.value(0);
    };
    for (const auto& k : cases) {
        if (k.serverOnly && !OnServer()) continue;
        SCOPED_TRACE(qPrintable(k.folder.constLast() + u' ' + k.name));
        // An existing object is opened just to get at an editor of the right kind; the new object
        // starts from there. For a trigger this also settles the table it will belong to.
        const QModelIndex node = road.Node(tree, k.folder + QStringList{k.existing});
        ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
        QWidget* editor = OpenFromNavigator(tree, node);
        ASSERT_NE(editor, nullptr) << qPrintable(Shown());
        // New, the name typed into the object box
        // (the view's and the role's editors have actions and a box of their own)
        auto press = [&](const QStringList& names) {
            // The editors name the same action differently, so the names are tried in turn and the
            // first button that could be pressed ends the search. False means that the editor has
            // none of them.
            for (const QString& name : names)
                if (road.PressToolButton(editor, name)) return true;
            return false;
        };
        ASSERT_TRUE(press({QStringLiteral("aNewObject"), QStringLiteral("aNewRole"), QStringLiteral("aNew")}));
        // The box with the object's name also goes by several names; the first one found is used.
        // It has to be editable, because the new name is typed into it.
        QComboBox* objects = nullptr;
        for (const char* box : {"cbObjects", "cbRoles", "cbViews", "cbTriggers", "cbIndices"})
            if (!objects) objects = editor->findChild<QComboBox*>(QLatin1String(box));
        ASSERT_TRUE(objects && objects->isEditable() && objects->lineEdit());
        road.ClickWidget(objects);
        objects->lineEdit()->selectAll();
        road.Type(objects->lineEdit(), k.name);
        // Only the exception editor is meant to have this memo. Other editors do not find it and
        // skip the step, and the same goes for the view's memo below.
        if (auto* message = editor->findChild<QPlainTextEdit*>(QStringLiteral("memMessage"))) {
            road.ClickWidget(message);
            road.Type(message, QString::fromUtf8("Zu spät: it's over"));
        }
        if (auto* source = editor->findChild<QWidget*>(QStringLiteral("memView"))) {
            // The view's select typed over what the new view's page holds
            road.ClickWidget(source);
            road.Key(source, Qt::Key_A, Qt::ControlModifier);
            road.Type(source, QStringLiteral("select ID, NAME from T_PARENT"));
        }
        // Runs after the name was typed, and inside an assertion, since a fill that broke off
        // would leave a half-filled page to be saved.
        if (k.fill) {
            ASSERT_NO_FATAL_FAILURE(k.fill(editor));
        }
        QTabWidget* pages = TMainRoad::EditorPages(editor);
        ASSERT_NE(pages, nullptr);
        ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("DDL")));
        const QString ddl = TMainRoad::ShownMemoText(pages);
        // In a delimited identifier a double quote is doubled, so ZÄHLER "NEU" has to appear in
        // the DDL as ZÄHLER ""NEU"". A name without quotes is looked for as it is.
        EXPECT_TRUE(ddl.contains(QString(k.name).replace(u'"', QStringLiteral("\"\"")))) << qPrintable(ddl);
        if (k.folder.constLast() == QLatin1String("Procedures")) {
            ASSERT_TRUE(road.ShowPage(pages, pages->tabText(0).remove(u'&')));
            road.Picture(QStringLiteral("fb-new-procedure"));
        }
        asked.clear();
        road.ClearShown();
        ASSERT_TRUE(press({QStringLiteral("aSaveObject"), QStringLiteral("aSaveRole"), QStringLiteral("aSave")}));
        EXPECT_TRUE(road.WaitFor([&] { return !asked.isEmpty(); }, 10000)) << qPrintable(Shown());
        road.Settle(100);
        // Besides the question, only the warning that the name will be delimited
        for (const QString& t : road.ShownTexts())
            if (!asked.contains(t)) EXPECT_TRUE(t.contains(QLatin1String("this will result in a delimited identifier"))) << qPrintable(t);
        // The procedure's query counts its matching parameter rows: one for the input EIN and one
        // for the output AUS, and both only if the stored source holds the typed line. That makes
        // 2, where the other kinds have one row for the object.
        EXPECT_EQ(count(k.found, k.name), k.folder.constLast() == QLatin1String("Procedures") ? QStringLiteral("2") : QStringLiteral("1"))
            << qPrintable(ddl + u'\n' + Shown());
        // Dropped from the same editor after its question
        asked.clear();
        road.ClearShown();
        ASSERT_TRUE(press({QStringLiteral("aDropObject"), QStringLiteral("aDropRole"), QStringLiteral("aDrop")}));
        EXPECT_TRUE(road.WaitFor([&] { return !asked.isEmpty(); }, 10000)) << qPrintable(Shown());
        road.Settle(100);
        // This time nothing but the question may be shown; the warning about the name belonged to
        // the save.
        EXPECT_EQ(road.ShownTexts().join(u'\n').toStdString(), asked.join(u'\n').toStdString());
        EXPECT_EQ(count(k.found, k.name), QStringLiteral("0"));
        // Dropping the object may have closed its editor already. The pointer is only compared
        // with the open windows, not followed, so a deleted editor does no harm here.
        if (road.MdiWindows().contains(editor)) road.CloseMdiWindow(editor);
        road.WaitFor([&] { return !road.MdiWindows().contains(editor); }, 5000);
    }
}

// ---- the server registered through its wizard; a database created and dropped --------------------

TEST_P(FirebirdRoad, TheServerIsRegisteredThroughTheFirebirdLoginPageOnlyWithItsRightPassword) {
    if (!OnServer()) GTEST_SKIP() << "the embedded server is registered by the first run";
    StartProgram(false);
    const QString caption = QString::fromUtf8("Road FB Anmeldung ö %1").arg(QCoreApplication::applicationPid());
    // What the responder saw inside the wizard. It is checked after the wizard has closed, because
    // the responder runs in the middle of the program's own call.
    struct TSeen {
        QString frameClass;
        bool stayedOpen = false;
        QString suggested, host, alias;
    } seen;
    // The wizard filled in as a user fills it: the Firebird type, the host, the login
    auto fill = [&](const QString& password) {
        // The password is captured by value, because the returned responder outlives the call of
        // fill; the rest refers to variables of the test body, which last as long as the test.
        // Returning false leaves a request that is not this wizard to the other responders.
        return [&, password](const KPromptRequest& r, KPromptAnswer& a) {
            auto* wizard = qobject_cast<QWizard*>(r.dialog);
            if (r.kind != KPromptRequest::Dialog || !wizard || !wizard->inherits("TfrmServerLogin")) return false;
            auto* types = wizard->findChild<QComboBox*>();
            const int firebird = types ? types->findText(QStringLiteral("Firebird"), Qt::MatchStartsWith) : -1;
            if (firebird < 0) return false;
            wizard->show();
            // The type decides which login page follows, so it is chosen before Next is clicked.
            // The frame is looked up after that click.
            types->setCurrentIndex(firebird);
            road.ClickWidget(wizard->button(QWizard::NextButton));
            // Found by object name, and its class name is kept, as the check is that Firebird
            // brings its own page and not that of another module.
            auto* frame = wizard->findChild<QWidget*>(QStringLiteral("frmFBServerLoginFrame"));
            seen.frameClass = frame ? QString::fromLatin1(frame->metaObject()->className()) : QString();
            if (!frame) return false;
            auto* host = frame->findChild<QComboBox*>(QStringLiteral("edServer"));
            auto* alias = frame->findChild<QLineEdit*>(QStringLiteral("edAlias"));
            auto* protocol = frame->findChild<QComboBox*>(QStringLiteral("cbProtocol"));
            auto* user = frame->findChild<QLineEdit*>(QStringLiteral("edUserName"));
            auto* pw = frame->findChild<QLineEdit*>(QStringLiteral("edPassword"));
            if (!host || !alias || !protocol || !user || !pw) return false;
            // Typed as a user types: the host, Tab (the alias takes the host), then the alias
            host->setEditText(QString());
            alias->clear();
            road.ClickWidget(host);
            road.Type(host, klrfbtest::ServerName());
            road.Key(host, Qt::Key_Tab);
            // Read right after Tab, before the alias is touched, to see what the program suggested
            // by itself.
            seen.suggested = alias->text();
            road.ClickWidget(alias);
            road.Type(alias, caption);
            seen.host = host->currentText();
            seen.alias = alias->text();
            protocol->setCurrentIndex(2);
            user->setText(Env("KLR_TEST_FB_USER"));
            pw->setText(password);
            road.Picture(QStringLiteral("fb-server-login"));
            road.ClickWidget(wizard->button(QWizard::FinishButton));
            // A refused login leaves the wizard open and unaccepted. It is then rejected, since a
            // user who gave up would cancel it, and the answer passed back follows from the
            // wizard's own result.
            seen.stayedOpen = wizard->isVisible() && wizard->result() != QDialog::Accepted;
            if (seen.stayedOpen) wizard->reject();
            a.result = wizard->result() == QDialog::Accepted ? mrOk : mrCancel;
            wizard->hide();
            return true;
        };
    };
    auto registerServer = [&] {
        QMenu* popup = Popup({QStringLiteral("Servers")});
        return popup && road.Choose(popup, QStringLiteral("Register Server..."));
    };
    // A wrong password: the server's refusal, "register anyway?" answered No, nothing registered
    road.Respond(fill(QStringLiteral("wrong-") + Env("KLR_TEST_FB_PASSWORD")));
    road.AnswerMessage(QStringLiteral("register anyway"), mrNo);
    ASSERT_TRUE(registerServer());
    ASSERT_TRUE(road.WaitFor([&] { return !seen.frameClass.isEmpty(); }, 10000)) << qPrintable(Shown());
    EXPECT_EQ(seen.frameClass, QStringLiteral("TfrmFBServerLoginFrame"));
    EXPECT_TRUE(seen.stayedOpen);
    EXPECT_EQ(road.ShownTexts().filter(QStringLiteral("register anyway")).size(), 1) << qPrintable(Shown());
    // The question was answered No, so no node with the caption may have been left behind by the
    // attempt.
    EXPECT_FALSE(road.Node(Em(), {QStringLiteral("Servers"), caption}).isValid());

    // The right one: registered, the offer of a database declined, its five nodes
    road.ClearShown();
    // Set back so that the checks below speak of the second attempt and not of values the first
    // one left.
    seen = {};
    road.Respond(fill(Env("KLR_TEST_FB_PASSWORD")));
    road.AnswerMessage(QStringLiteral("Do you want to register a database at this server?"), mrNo);
    ASSERT_TRUE(registerServer());
    ASSERT_TRUE(road.WaitFor([&] { return road.Node(Em(), {QStringLiteral("Servers"), caption}).isValid(); }, 10000))
        << qPrintable(road.NodeMiss() + u'\n' + Shown());
    EXPECT_FALSE(seen.stayedOpen);
    // The typed alias replaced the host's copy: two fields, neither added to the other
    EXPECT_EQ(seen.suggested, klrfbtest::ServerName());
    EXPECT_EQ(seen.host, klrfbtest::ServerName());
    EXPECT_EQ(seen.alias, caption);
    EXPECT_TRUE(road.ShownTexts().filter(QStringLiteral("register anyway")).isEmpty()) << qPrintable(Shown());
    const QModelIndex server = road.Node(Em(), {QStringLiteral("Servers"), caption});
    EXPECT_EQ(server.data(TEMTreeModel::SecondTextRole).toString(), QStringLiteral("Firebird"));
    EXPECT_EQ(TMainRoad::Children(Em(), server),
              (QStringList{QStringLiteral("Databases"), QStringLiteral("Backup"), QStringLiteral("Restore"), QStringLiteral("User Manager"),
                           QStringLiteral("Server Administration")}));
}

// Follows a database from the "Create New Database..." dialog to its drop, using the menus of the
// program for both. The drop is tried twice: with the navigator connected it has to be refused and
// the file kept, and after the navigator is disconnected it has to remove both the file and the
// node.
TEST_P(FirebirdRoad, ADatabaseIsCreatedRegisteredConnectedAndDropped) {
    StartProgram();
    const QString file = File(QStringLiteral("created"));
    // Listed before the dialog runs, because a creation that fails half-way may still leave the
    // file. When the test drops it itself, TearDown finds it missing and is content.
    m_drop << file;
    const QString alias = QString::fromUtf8("Road neu Ä %1").arg(QCoreApplication::applicationPid());
    bool asked = false;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmIBFCreateDatabase")) return false;
        asked = true;
        // Sets a field by object name and skips one that does not exist; a field that matters and
        // was not set shows up as a database missing from the tree.
        auto set = [&](const char* name, const QString& text) {
            if (auto* e = r.dialog->findChild<QLineEdit*>(QLatin1String(name))) e->setText(text);
        };
        set("edPrimaryFile", file);
        set("edAlias", alias);
        set("edUserName", User());
        set("edPassword", Password());
        // No connection is opened on creation, so the navigator that is connected further down
        // comes from the test's own "Connect".
        if (auto* connect = r.dialog->findChild<QCheckBox*>(QStringLiteral("chkConnect"))) connect->setChecked(false);
        // The dialog ends through its own done, and the answer is taken from the result it then
        // has, so a dialog that does not accept its input is not reported as accepted.
        r.dialog->done(QDialog::Accepted);
        a.result = r.dialog->result() == QDialog::Accepted ? mrOk : mrCancel;
        return true;
    });
    QMenu* popup = Popup({QStringLiteral("Servers"), ServerCaption()});
    ASSERT_TRUE(popup && road.Choose(popup, QStringLiteral("Create New Database...")));
    ASSERT_TRUE(road.WaitFor([&] { return asked; }, 10000));
    ASSERT_TRUE(road.WaitFor([&] { return road.Node(Em(), DatabasePath(alias)).isValid(); }, 10000))
        << qPrintable(road.NodeMiss() + u'\n' + Shown());
    EXPECT_EQ(road.Node(Em(), DatabasePath(alias)).data(TEMTreeModel::SecondTextRole).toString(), QStringLiteral("Dialect 3"));
    // The file is looked for on this machine, so on the server road the server's database folder
    // has to be visible to the test as well.
    ASSERT_TRUE(QFile::exists(file)) << qPrintable(file);
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Shown());

    // Connected, then dropped: refused while connected, dropped after the question once not
    ASSERT_NE(Connect(alias), nullptr) << qPrintable(Shown());
    road.ClearShown();
    popup = Popup(DatabasePath(alias));
    ASSERT_TRUE(popup && road.Choose(popup, kAdmin + QStringLiteral("|Drop Database")));
    // Waits for any text at all, so that a wrong message fails the next check with its wording
    // instead of running into the timeout.
    ASSERT_TRUE(road.WaitFor([&] { return !road.Shown().empty(); }, 10000));
    EXPECT_TRUE(road.ShownTexts().filter(QStringLiteral("Disconnect first")).size() == 1) << qPrintable(Shown());
    EXPECT_TRUE(QFile::exists(file));
    // Disconnected by the navigator's own toolbar button
    road.AnswerMessage(QStringLiteral("disconnect"), mrYes);
    ASSERT_TRUE(road.PressToolButton(road.Navigator(), QStringLiteral("aDisconnect")));
    ASSERT_TRUE(road.WaitFor([&] { return road.Navigator() == nullptr; }, 10000));
    road.ClearShown();
    road.AnswerMessage(QStringLiteral("Are you sure you want to drop database"), mrYes);
    // The popup is opened again, as its items depend on the state of the database, which is no
    // longer connected.
    popup = Popup(DatabasePath(alias));
    ASSERT_NE(popup, nullptr) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Choose(popup, kAdmin + QStringLiteral("|Drop Database"))) << qPrintable(TMainRoad::Items(popup).join(u','));
    ASSERT_TRUE(road.WaitFor([&] { return !QFile::exists(file); }, 20000)) << qPrintable(Shown());
    EXPECT_TRUE(road.WaitFor([&] { return !road.Node(Em(), DatabasePath(alias)).isValid(); }, 5000));
    // The question, then the drop confirmed
    EXPECT_EQ(Messages().size(), 2) << qPrintable(Shown());
    EXPECT_EQ(road.ShownTexts().filter(QStringLiteral("was dropped")).size(), 1) << qPrintable(Shown());
}

// ---- every administration item of the popups and of the "Maintenance" folder --------------------

// What a chosen item did: the windows it opened in the MDI area, or what it asked
struct TOutcome {
    // Class names of the new windows, which the expected texts are compared with.
    QStringList windows;
    // For a dialog its class name, for a plain message or question its text, in the order in which
    // they were shown.
    QStringList asked;
    QString Text() const { return windows.join(u',') + QStringLiteral(" | ") + asked.join(QStringLiteral(" / ")); }
};

// An item of a popup or a node of "Maintenance", and the window it opens or the beginning of
// what it asks (a dialog by its class)
struct TItemCase {
    QString item;
    // Compared as a beginning, so a question or a server message may go on after it. A class name
    // goes here in the same way as a text.
    QString expected;
    bool serverOnly = false;
};

// Chooses the items of the server's popup, then those of the database's popup, then the nodes of
// the navigator, and expects exactly one reaction from each. The database is connected only for
// the last part, so the popup items meet one that is not open in the program.
TEST_P(FirebirdRoad, EveryAdministrationItemOpensItsWindowOrAsksItsQuestion) {
    StartProgram();
    const QString file = MakeDatabase(QStringLiteral("admin"), {QStringLiteral("create table T (ID integer not null primary key)")});
    const QString alias = QString::fromUtf8("Road Verwaltung ä %1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(Register(file, alias)) << qPrintable(road.NodeMiss() + u'\n' + Shown());
    // Dialogs are cancelled and questions answered No: nothing runs that changes the database
    road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
        // Dialogs are answered without being driven, as only their class matters here.
        if (r.kind == KPromptRequest::Dialog) {
            a.result = mrCancel;
            return true;
        }
        if (r.buttons & mbNo) {
            a.result = mrNo;
            return true;
        }
        return false;
    });
    // Runs one step and notes what came of it. The windows are compared with those from before, so
    // others may stay open. New ones are closed again at the end, which lets the next step start
    // from the same state.
    auto run = [&](const std::function<bool()>& choose) {
        TOutcome o;
        const QList<QWidget*> before = road.MdiWindows();
        road.ClearShown();
        if (!choose()) {
            // Stands in the place of an answer, so check fails on the text and says that the item
            // could not be chosen.
            o.asked << QStringLiteral("<not chosen>");
            return o;
        }
        road.WaitFor([&] { return road.MdiWindows().size() > before.size() || !road.Shown().empty(); }, 10000);
        road.Settle(100);
        for (QWidget* w : road.MdiWindows())
            if (!before.contains(w)) {
                // The exact class, such as TfrmFBUserManagement. The inherits test in the next
                // line also accepts classes derived from the one it names, so it holds for the
                // Firebird window as well.
                o.windows << QString::fromLatin1(w->metaObject()->className());
                if (w->inherits("TfrmIBUserManagement")) {
                    road.Settle(500);
                    road.Picture(QStringLiteral("fb-user-manager"));
                }
            }
        for (const klrroad::TShown& s : road.Shown()) o.asked << (s.DialogClass.isEmpty() ? s.Text : s.DialogClass);
        for (QWidget* w : road.MdiWindows())
            if (!before.contains(w)) road.CloseMdiWindow(w);
        road.Settle(100);
        return o;
    };
    auto check = [&](const TItemCase& c, const TOutcome& o) {
        SCOPED_TRACE(qPrintable(c.item));
        // One window or one question, not both and not two: a dialog followed by an error would
        // make 2. The assertion leaves only this lambda, so the items after it are still tried.
        ASSERT_EQ(o.windows.size() + o.asked.size(), 1) << qPrintable(o.Text());
        EXPECT_TRUE((o.windows + o.asked).constFirst().startsWith(c.expected)) << qPrintable(o.Text());
    };
    const TItemCase serverItems[] = {
        {QStringLiteral("Backup Projects..."), QStringLiteral("TfrmEMBackup")},
        {QStringLiteral("Restore Projects..."), QStringLiteral("TfrmEMRestore")},
        // The in-process engine would open the security database the running server holds
        {QStringLiteral("User Manager..."), QStringLiteral("TfrmFBUserManagement"), true},
        {QStringLiteral("Server Log..."), QStringLiteral("Are you sure you want to get the server log?")},
        {QStringLiteral("Connections..."), QStringLiteral("TfrmFBManagementForm")},
    };
    {
        // The server's popup with its "Administration & Maintenance" open
        QMenu* popup = Popup({QStringLiteral("Servers"), ServerCaption()});
        ASSERT_NE(popup, nullptr);
        QMenu* admin = popup->findChild<QMenu*>(QStringLiteral("miServerAdministration"));
        ASSERT_NE(admin, nullptr);
        popup->setActiveAction(admin->menuAction());
        // The submenu is opened to be seen in the picture; its items are compared as a full list
        // in their order, so an added or moved item fails here.
        road.WaitFor([admin] { return admin->isVisible(); }, 5000);
        EXPECT_EQ(TMainRoad::Items(admin), (QStringList{QStringLiteral("Backup Projects..."), QStringLiteral("Restore Projects..."),
                                                        QStringLiteral("User Manager..."), QStringLiteral("Server Log..."),
                                                        QStringLiteral("Connections...")}));
        road.Picture(QStringLiteral("fb-server-popup"));
        road.CloseMenus();
    }
    for (const TItemCase& c : serverItems) {
        if (c.serverOnly && !OnServer()) continue;
        check(c, run([&] {
            QMenu* popup = Popup({QStringLiteral("Servers"), ServerCaption()});
            return popup && road.Choose(popup, kAdmin + u'|' + c.item);
        }));
    }
    const TItemCase databaseItems[] = {
        {QStringLiteral("Backup Database..."), QStringLiteral("TfrmEMQuickBackup")},
        {QStringLiteral("Database Properties..."), QStringLiteral("TfrmFBDBProperties")},
        {QStringLiteral("Database Statistics..."), QStringLiteral("TfrmFBDatabaseStatistics")},
        {QStringLiteral("Database Validation & Repair..."), QStringLiteral("TfrmFBDBValidation")},
        {QStringLiteral("Database Sweep"), QStringLiteral("Perform a database sweep?")},
        {QStringLiteral("Shutdown Database..."), QStringLiteral("TfrmFBShutdownDatabase")},
        // The server's own answer for a database that is not shut down
        {QStringLiteral("Restart Database"), QStringLiteral("Target shutdown mode is invalid for database")},
        {QStringLiteral("Drop Database"), QStringLiteral("Are you sure you want to drop database '") + file + QStringLiteral("'?")},
    };
    for (const TItemCase& c : databaseItems)
        check(c, run([&] {
            QMenu* popup = Popup(DatabasePath(alias));
            return popup && road.Choose(popup, kAdmin + u'|' + c.item);
        }));

    // The navigator's "Maintenance" nodes, each by a double click
    ASSERT_NE(Connect(alias), nullptr) << qPrintable(Shown());
    QTreeView* tree = road.NavigatorTree();
    const QModelIndex maintenance = road.Node(tree, {QStringLiteral("Management & Maintenance"), QStringLiteral("Maintenance")});
    ASSERT_TRUE(maintenance.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(tree, maintenance));
    const TItemCase nodes[] = {
        {QStringLiteral("Database Properties"), QStringLiteral("TfrmFBDBProperties")},
        {QStringLiteral("Database Statistics"), QStringLiteral("TfrmFBDatabaseStatistics")},
        {QStringLiteral("Backup Database"), QStringLiteral("TfrmEMQuickBackup")},
        {QStringLiteral("Perform Sweep"), QStringLiteral("Perform a database sweep?")},
        {QStringLiteral("Shutdown Database"), QStringLiteral("TfrmFBShutdownDatabase")},
        {QStringLiteral("Restart Database"), QStringLiteral("Target shutdown mode is invalid for database")},
    };
    QStringList captions;
    for (const TItemCase& c : nodes) captions << c.item;
    // The captions have to be exactly these and in this order, so a node that is added to the
    // folder must get a case here too.
    ASSERT_EQ(TMainRoad::Children(tree, maintenance), captions);
    for (const TItemCase& c : nodes)
        check(c, run([&] {
            // Looked up anew for each node, since opening and closing windows may have changed the
            // tree in the meantime.
            const QModelIndex n = road.Node(tree, {QStringLiteral("Management & Maintenance"), QStringLiteral("Maintenance"), c.item});
            if (!n.isValid()) return false;
            // The node made current first: the tree picks its first node once its schema is read
            if (!road.WaitFor([&] {
                    road.Click(tree, n);
                    return tree->currentIndex() == n;
                }))
                return false;
            road.DoubleClick(tree, n);
            return true;
        }));
}

// A backup from the database's popup: the quick backup's question answered, the run shown in the
// main window until it ends, the backup file where the quick backup puts it
TEST_P(FirebirdRoad, TheDatabaseIsBackedUpFromItsPopupAndTheRunIsShown) {
    StartProgram();
    const QString file = MakeDatabase(QStringLiteral("backup"), {QStringLiteral("create table T (ID integer not null primary key)"),
                                                                  QStringLiteral("insert into T values (1)")});
    // The backup takes the database's path with the last extension replaced: "Road Größe 1 backup
    // x.fdb" gives "Road Größe 1 backup x.bak". The log adds its own extension to that,
    // ".bak.log". Both are listed for TearDown before they exist.
    const QString backup = file.left(file.lastIndexOf(u'.')) + QStringLiteral(".bak");
    m_files << backup << backup + QStringLiteral(".log");
    const QString alias = QStringLiteral("Road backup %1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(Register(file, alias)) << qPrintable(road.NodeMiss() + u'\n' + Shown());
    // The dialog is accepted as it came up, so the run uses the settings it offers by itself.
    road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmEMQuickBackup")) return false;
        a.result = mrOk;
        return true;
    });
    road.AnswerMessage(QStringLiteral("Start running backup?"), mrYes);
    road.ClearShown();
    QMenu* popup = Popup(DatabasePath(alias));
    ASSERT_TRUE(popup && road.Choose(popup, kAdmin + QStringLiteral("|Backup Database...")));
    // The end is recognised by the message and not by the window, which is there from the start of
    // the run.
    ASSERT_TRUE(road.WaitFor([&] { return !road.ShownTexts().filter(QStringLiteral("Backup finished.")).isEmpty(); }, 120000))
        << qPrintable(Shown());
    QWidget* run = nullptr;
    for (QWidget* w : road.MdiWindows())
        if (w->inherits("TfrmIBProcessBackup")) run = w;
    ASSERT_NE(run, nullptr) << "the run's window";
    EXPECT_TRUE(road.ShownInMdiArea(run, false));
    road.Picture(QStringLiteral("fb-backup-run"));
    // On the server road the file is written by the server and need not be visible here, so its
    // presence is required only for the embedded engine. The restore below shows for both that the
    // backup is good.
    EXPECT_TRUE(QFile::exists(backup) || OnServer()) << qPrintable(backup);
    EXPECT_TRUE(road.ShownTexts().filter(QStringLiteral("ERROR")).isEmpty()) << qPrintable(Shown());

    // A second backup: its window takes the place of the first one's, which had ended
    const QPointer<QWidget> first(run);
    road.ClearShown();
    road.AnswerMessage(QStringLiteral("Start running backup?"), mrYes);
    popup = Popup(DatabasePath(alias));
    ASSERT_TRUE(popup && road.Choose(popup, kAdmin + QStringLiteral("|Backup Database...")));
    ASSERT_TRUE(road.WaitFor([&] { return !road.ShownTexts().filter(QStringLiteral("Backup finished.")).isEmpty(); }, 120000))
        << qPrintable(Shown());
    road.Settle(100);
    // Collected as a list, because the point is their number: a window for each run would give
    // two.
    QList<QWidget*> runs;
    for (QWidget* w : road.MdiWindows())
        if (w->inherits("TfrmIBProcessBackup")) runs << w;
    ASSERT_EQ(runs.size(), 1) << "one run window, not one per run";
    EXPECT_TRUE(first.isNull()) << "the first run's window closed";
    run = runs.first();
    EXPECT_TRUE(road.WindowBarCaptions().filter(QStringLiteral("Backing up")).size() <= 1) << qPrintable(road.WindowBarCaptions().join(u','));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(run->parentWidget())) sub->close();
    road.Settle(100);

    // Restored into a new database through the server's restore projects: a new project filled
    // in as a user fills it, then Run
    const QString restored = File(QStringLiteral("restored"));
    m_drop << restored;
    road.ClearShown();
    road.AnswerMessage(QStringLiteral("Start running restore?"), mrYes);
    popup = Popup({QStringLiteral("Servers"), ServerCaption()});
    ASSERT_TRUE(popup && road.Choose(popup, kAdmin + QStringLiteral("|Restore Projects...")));
    TfrmEMRestore* restores = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        restores = road.MdiWindowsOf<TfrmEMRestore>().value(0);
        return restores != nullptr;
    })) << qPrintable(Shown());
    EXPECT_TRUE(road.ShownInMdiArea(restores));
    // The new project is named by typing into the projects' box; the options frame is fetched
    // after that, so the fields belong to the new project.
    road.ClickWidget(restores->tbMain->widgetForAction(restores->aNew));
    road.Type(restores->cbProjects, QString::fromUtf8("Rücksicherung %1").arg(QCoreApplication::applicationPid()));
    QWidget* frame = restores->OptionsFrame();
    ASSERT_NE(frame, nullptr);
    auto* files = frame->findChild<QTableWidget*>(QStringLiteral("grdBackupFiles"));
    // The button is looked for beside the file grid, as its caption may occur elsewhere in the
    // frame.
    QAbstractButton* addFile = files ? Button(files->parentWidget(), QStringLiteral("Add File")) : nullptr;
    auto* database = qobject_cast<QComboBox*>(Labelled(frame, QStringLiteral("Database")));
    auto* user = qobject_cast<QLineEdit*>(Labelled(frame, QStringLiteral("User Name")));
    auto* password = qobject_cast<QLineEdit*>(Labelled(frame, QStringLiteral("Password")));
    ASSERT_TRUE(files && addFile && database && user && password);
    road.ClickWidget(addFile);
    // A new project lists no files, so the first "Add File" makes row 0, whose cell is then given
    // the path.
    ASSERT_EQ(files->rowCount(), 1);
    files->item(0, 0)->setText(backup);
    road.ClickWidget(database);
    database->lineEdit()->selectAll();
    road.Type(database, restored);
    road.ClickWidget(user);
    user->selectAll();
    road.Type(user, User());
    // With the embedded engine there is no password to type, and the field is left as it is.
    if (!Password().isEmpty()) {
        road.ClickWidget(password);
        password->selectAll();
        road.Type(password, Password());
    }
    road.ClickWidget(restores->tbMain->widgetForAction(restores->aRun));
    ASSERT_TRUE(road.WaitFor([&] { return !road.ShownTexts().filter(QStringLiteral("Restore finished.")).isEmpty(); }, 120000))
        << qPrintable(Shown());
    EXPECT_TRUE(road.ShownTexts().filter(QStringLiteral("ERROR")).isEmpty()) << qPrintable(Shown());
    auto c = Connection(restored);
    c->Connect();
    // The row inserted before the backup has to come back from the restored file, so the whole way
    // there and back carried the data and not only the table.
    EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select ID from T")), QStringList(QStringLiteral("1")));
    c->Disconnect();
}

// ---- the maintenance actions run -----------------------------------------------------------------

// Sweep, validation, statistics, shutdown and restart from the database's popup, each run on a
// scratch database of the test's own and its outcome read from the server
TEST_P(FirebirdRoad, SweepValidationStatisticsShutdownAndRestartRunOnTheDatabase) {
    StartProgram();
    const QString file = MakeDatabase(
        QStringLiteral("maintenance"),
        {QStringLiteral("create table T (ID integer not null primary key, S varchar(60))"),
         QStringLiteral("execute block as declare i integer = 0; begin while (i < 500) do begin "
                        "insert into T values (:i, lpad('x', 50, 'y')); i = i + 1; end end"),
         QStringLiteral("create index T_S on T (S)")});
    const QString alias = QString::fromUtf8("Road Wartung ß %1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(Register(file, alias)) << qPrintable(road.NodeMiss() + u'\n' + Shown());
    auto choose = [&](const QString& item) {
        QMenu* popup = Popup(DatabasePath(alias));
        return popup && road.Choose(popup, kAdmin + u'|' + item);
    };
    // Waits for a text that contains the given part, up to a minute, since the services take their
    // time. ShownTexts covers everything since the last ClearShown, so each step clears first or
    // an old text would satisfy it.
    auto told = [&](const QString& text) {
        return road.WaitFor([&] { return !road.ShownTexts().filter(text).isEmpty(); }, 60000);
    };
    // Asks the server and not the program. The connection is closed at once: in single-user
    // maintenance the database takes a single attachment, and a second one held here would keep
    // others out.
    auto shutdownMode = [&] {
        auto c = Connection(file);
        c->Connect();
        const QStringList mode = klrfbtest::FirstColumn(c.get(), QStringLiteral("select mon$shutdown_mode from mon$database"));
        c->Disconnect();
        return mode.value(0);
    };

    // The sweep: asked, run, and its end told
    road.ClearShown();
    road.AnswerMessage(QStringLiteral("Perform a database sweep?"), mrYes);
    ASSERT_TRUE(choose(QStringLiteral("Database Sweep")));
    ASSERT_TRUE(told(QStringLiteral("Database sweep completed!"))) << qPrintable(Shown());
    // The question and the message about the end, and nothing in between.
    EXPECT_EQ(Messages().size(), 2) << qPrintable(Shown());

    // Validation: the wizard driven by its Next button onto the report, which finds nothing
    QString report;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        auto* wizard = qobject_cast<QWizard*>(r.dialog);
        if (r.kind != KPromptRequest::Dialog || !wizard || !wizard->inherits("TfrmIBDBValidation")) return false;
        wizard->show();
        // Six clicks are the limit, so a wizard that does not move on cannot hang the test. The
        // loop goes on after the report has appeared, because the last button, then reading
        // "Close", is what closes the wizard.
        for (int step = 0; step < 6 && wizard->isVisible(); ++step) {
            road.ClickWidget(wizard->button(QWizard::NextButton));
            road.Settle(20);
            // The report's memo is looked for on the current page after each step. It counts only
            // once it has text, so an empty memo on an earlier page does no harm.
            for (QPlainTextEdit* memo : wizard->currentPage()->findChildren<QPlainTextEdit*>())
                if (!memo->toPlainText().isEmpty()) report = memo->toPlainText();
            if (!report.isEmpty() && step < 5 && wizard->isVisible() && wizard->button(QWizard::NextButton)->text() == QLatin1String("Close"))
                road.Picture(QStringLiteral("fb-validation-report"));
        }
        a.result = wizard->result() == QDialog::Accepted ? mrOk : mrCancel;
        wizard->hide();
        return true;
    });
    road.ClearShown();
    ASSERT_TRUE(choose(QStringLiteral("Database Validation & Repair...")));
    ASSERT_TRUE(road.WaitFor([&] { return !report.isEmpty(); }, 60000)) << qPrintable(Shown());
    road.Settle(100);
    EXPECT_EQ(report, QStringLiteral("No errors found."));
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Shown());

    // Statistics: the window's run fills the tables' grid
    road.ClearShown();
    ASSERT_TRUE(choose(QStringLiteral("Database Statistics...")));
    QWidget* statistics = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        // Found by the base class, which the Firebird window inherits, as the test cannot name the
        // class of a plug-in window directly.
        for (QWidget* w : road.MdiWindows())
            if (w->inherits("TfrmIBDatabaseStatistics")) statistics = w;
        return statistics != nullptr;
    })) << qPrintable(Shown());
    QWidget* getStatistics = ToolButton(statistics, QStringLiteral("Get Statistics for Database"));
    QTableWidget* tables = nullptr;
    // The window has several grids; the one with the tables is told by its first header and by
    // having more than one column.
    for (QTableWidget* grid : statistics->findChildren<QTableWidget*>())
        if (grid->columnCount() > 1 && grid->horizontalHeaderItem(0) && grid->horizontalHeaderItem(0)->text() == QLatin1String("Table"))
            tables = grid;
    ASSERT_TRUE(getStatistics && tables);
    road.ClickWidget(getStatistics);
    // The button is enabled again when the run is over. Waiting for rows alone could read a grid
    // that is still being filled.
    ASSERT_TRUE(road.WaitFor([&] { return tables->rowCount() > 0 && getStatistics->isEnabled(); }, 60000)) << qPrintable(Shown());
    QStringList listed;
    for (int i = 0; i < tables->rowCount(); ++i) listed << (tables->item(i, 0) ? tables->item(i, 0)->text() : QString());
    EXPECT_TRUE(listed.contains(QStringLiteral("T"))) << qPrintable(listed.join(u','));
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Shown());
    road.Settle(100);
    road.Picture(QStringLiteral("fb-statistics"));
    road.CloseMdiWindow(statistics);
    road.WaitFor([&] { return !road.MdiWindows().contains(statistics); }, 5000);

    // Shutdown: forced at once to single-user maintenance; the dialog offers Firebird's states
    // and a wait in whole seconds, and tells the state the server's header then shows
    QStringList offered;
    QString timeoutKind;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmIBShutdownDatabase")) return false;
        // Shown first, as the checks and clicks below ask for visible parts. If the list of modes
        // stays hidden, nothing is collected and the comparison of the offered modes fails.
        r.dialog->show();
        auto* kind = qobject_cast<QComboBox*>(Labelled(r.dialog, QStringLiteral("Shutdown")));
        auto* state = qobject_cast<QComboBox*>(Labelled(r.dialog, QStringLiteral("Mode")));
        QWidget* timeout = Labelled(r.dialog, QStringLiteral("Timeout (seconds)"));
        // The class of the field stands for the rule that seconds are whole numbers: a QSpinBox
        // takes no other value.
        timeoutKind = timeout ? QString::fromLatin1(timeout->metaObject()->className()) : QString();
        QAbstractButton* ok = Button(r.dialog, QStringLiteral("OK"));
        if (kind) kind->setCurrentIndex(kind->findText(QStringLiteral("Force shutdown after timeout")));
        if (state && state->isVisible()) {
            for (int i = 0; i < state->count(); ++i) offered << state->itemText(i);
            state->setCurrentIndex(state->findText(QStringLiteral("Single-user maintenance")));
        }
        if (ok) road.ClickWidget(ok);
        // Taken from the dialog after OK was clicked, so a dialog that refused its input is
        // reported as cancelled and the wait for the shutdown message fails.
        a.result = r.dialog->result() == QDialog::Accepted ? mrOk : mrCancel;
        r.dialog->hide();
        return true;
    });
    road.ClearShown();
    ASSERT_TRUE(choose(QStringLiteral("Shutdown Database...")));
    ASSERT_TRUE(told(QStringLiteral("The database has been shut down"))) << qPrintable(Shown());
    EXPECT_EQ(offered, QStringList({QStringLiteral("Multi-user maintenance"), QStringLiteral("Single-user maintenance"),
                                    QStringLiteral("Full shutdown")}));
    EXPECT_EQ(timeoutKind, QStringLiteral("QSpinBox"));
    EXPECT_FALSE(road.ShownTexts().filter(QStringLiteral("shut down to single-user maintenance")).isEmpty()) << qPrintable(Shown());
    // 2: single-user maintenance in the database's header
    EXPECT_EQ(shutdownMode(), QStringLiteral("2"));

    // Restart: online again
    road.ClearShown();
    ASSERT_TRUE(choose(QStringLiteral("Restart Database")));
    ASSERT_TRUE(told(QStringLiteral("The database has been restarted and is ready for public use."))) << qPrintable(Shown());
    EXPECT_EQ(Messages().size(), 1) << qPrintable(Shown());
    // 0 is the mode of a database that is online. It is read from the server, so the message about
    // the restart is not taken on trust.
    EXPECT_EQ(shutdownMode(), QStringLiteral("0"));
}

// Validation of a database this program has open in its navigator: the server's refusal comes
// with the offer to disconnect the navigator; Yes disconnects it and the validation runs
TEST_P(FirebirdRoad, ValidationRefusedForTheProgramsOwnNavigatorOffersToDisconnectIt) {
    StartProgram();
    const QString file = MakeDatabase(QStringLiteral("validate open"), {QStringLiteral("create table T (ID integer)")});
    const QString alias = QString::fromUtf8("Road Prüfung %1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(Register(file, alias)) << qPrintable(road.NodeMiss() + u'\n' + Shown());
    TfrmDatabaseNavigator* navigator = Connect(alias);
    ASSERT_NE(navigator, nullptr) << qPrintable(Shown());
    // The navigator is deleted or hidden when it is disconnected, and the guarded pointer lets the
    // check below cope with both.
    QPointer<TfrmDatabaseNavigator> open(navigator);
    QStringList offers;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        // Dialogs are left to the wizard's responder below. What remains is the question with the
        // offer, and its text is kept to compare the wording.
        if (r.kind == KPromptRequest::Dialog || !r.text.contains(QStringLiteral("Disconnect"), Qt::CaseInsensitive)) return false;
        offers << r.text;
        a.result = mrYes;
        return true;
    });
    QString report;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        auto* wizard = qobject_cast<QWizard*>(r.dialog);
        if (r.kind != KPromptRequest::Dialog || !wizard || !wizard->inherits("TfrmIBDBValidation")) return false;
        wizard->show();
        // Ends as soon as a report is there, as this test is about the way to it; the wizard is
        // then cancelled instead of being clicked to its end.
        for (int step = 0; step < 6 && wizard->isVisible() && report.isEmpty(); ++step) {
            road.ClickWidget(wizard->button(QWizard::NextButton));
            road.Settle(20);
            for (QPlainTextEdit* memo : wizard->currentPage()->findChildren<QPlainTextEdit*>())
                if (!memo->toPlainText().isEmpty()) report = memo->toPlainText();
        }
        a.result = mrCancel;
        wizard->hide();
        return true;
    });
    road.ClearShown();
    QMenu* popup = Popup(DatabasePath(alias));
    ASSERT_TRUE(popup && road.Choose(popup, kAdmin + QStringLiteral("|Database Validation & Repair...")));
    ASSERT_TRUE(road.WaitFor([&] { return !report.isEmpty(); }, 60000)) << qPrintable(Shown());
    ASSERT_FALSE(offers.isEmpty()) << qPrintable(Shown());
    // The first offer is the one made because of the refusal. Its wording names this program's
    // navigator, so an offer that speaks of other users would not pass.
    EXPECT_TRUE(offers.first().contains(QStringLiteral("The database is open in this program's navigator. Disconnect it and try again?")))
        << qPrintable(offers.join(u'\n'));
    EXPECT_TRUE(road.WaitFor([&] { return !open || !open->isVisible(); }, 10000)) << "the navigator disconnected";
    EXPECT_EQ(report, QStringLiteral("No errors found.")) << qPrintable(Shown());
}

// A new backup project saved before it has a name: the name is asked for; Cancel saves nothing,
// a name given there is the project's and the save goes on
TEST_P(FirebirdRoad, ANewBackupProjectSavedWithoutANameAsksForOne) {
    StartProgram();
    QMenu* popup = Popup({QStringLiteral("Servers"), ServerCaption()});
    ASSERT_TRUE(popup && road.Choose(popup, kAdmin + QStringLiteral("|Backup Projects...")));
    TfrmEMBackup* backups = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        backups = road.MdiWindowsOf<TfrmEMBackup>().value(0);
        return backups != nullptr;
    })) << qPrintable(Shown());
    EXPECT_TRUE(road.ShownInMdiArea(backups));
    road.ClickWidget(backups->tbMain->widgetForAction(backups->aNew));
    // The editor is in the state of a new project that has no saved name yet. The same question
    // tells below whether a save went through.
    ASSERT_TRUE(backups->NamingNewProject());
    // At most five digits of the process number are used, which keeps the name short: 4194303
    // gives "Nächtlich 94303".
    const QString name = QString::fromUtf8("Nächtlich %1").arg(QCoreApplication::applicationPid() % 100000);
    QString answer;
    QStringList asked;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Input) return false;
        asked << r.text;
        // The answer is read when the question comes, as the variable is captured by reference. It
        // is empty for the first save, which means Cancel, and holds the name for the second.
        a.result = answer.isEmpty() ? mrCancel : mrOk;
        a.value = answer;
        return true;
    });
    road.AnswerYes({QStringLiteral("Save current project?")}, nullptr);
    road.ClearShown();
    road.ClickWidget(backups->tbMain->widgetForAction(backups->aSave));
    road.Settle(50);
    // Asked exactly once, so Cancel ended the save and did not bring the question up again.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Project name:")});
    EXPECT_TRUE(road.ShownTexts().filter(QStringLiteral("can't save")).isEmpty()) << qPrintable(Shown());
    EXPECT_TRUE(backups->NamingNewProject()) << "Cancel saved nothing";
    answer = name;
    road.ClickWidget(backups->tbMain->widgetForAction(backups->aSave));
    ASSERT_TRUE(road.WaitFor([&] { return !backups->NamingNewProject(); }, 10000)) << qPrintable(Shown());
    EXPECT_EQ(backups->cbProjects->currentText(), name);
    // Two questions in all, one for each save: the second save took the name it was given without
    // asking again.
    EXPECT_EQ(asked.size(), 2);
    road.CloseMdiWindow(backups);
}

// ---- a user added and dropped --------------------------------------------------------------------

TEST_P(FirebirdRoad, TheUserManagerAddsAUserAndDropsIt) {
    // The in-process engine would open the security database the running server holds
    if (!OnServer()) GTEST_SKIP() << "the embedded engine shares the running server's security database";
    StartProgram();
    // Set before the dialog is opened, so that TearDown drops the user if the test stops after it
    // was made. The process number keeps two runs on one server apart.
    m_user = QStringLiteral("ROAD_FB_%1").arg(QCoreApplication::applicationPid());
    QMenu* popup = Popup({QStringLiteral("Servers"), ServerCaption()});
    ASSERT_TRUE(popup && road.Choose(popup, kAdmin + QStringLiteral("|User Manager...")));
    QWidget* w = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        for (QWidget* m : road.MdiWindows())
            if (m->inherits("TfrmIBUserManagement")) w = m;
        return w != nullptr;
    })) << qPrintable(Shown());
    EXPECT_TRUE(road.ShownInMdiArea(w));
    auto* list = w->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    auto rows = [&] {
        QStringList r;
        for (int i = 0; i < list->topLevelItemCount(); ++i) r << list->topLevelItem(i)->text(0);
        return r;
    };
    // The list is filled from the server, so the wait is for a user that must be in it: the one
    // logged in. Case is ignored, as the environment may spell the name differently.
    ASSERT_TRUE(road.WaitFor([&] { return rows().contains(User(), Qt::CaseInsensitive); })) << qPrintable(Shown());
    // "New User" filled in as a user types it, then OK
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmIBNewUser")) return false;
        r.dialog->show();
        const struct {
            const char* label;
            // The name is typed in lower case and has to turn up in the list and on the server in
            // upper case, as the server stores a plain name.
            QString text;
        } fields[] = {{"User name", m_user.toLower()},
                      {"Password", QStringLiteral("Pw-1")},
                      {"Confirm", QStringLiteral("Pw-1")},
                      {"First Name", QString::fromUtf8("Zoë")},
                      {"Last Name", QString::fromUtf8("Straße")}};
        for (const auto& f : fields)
            if (auto* edit = qobject_cast<QLineEdit*>(Labelled(r.dialog, QLatin1String(f.label)))) {
                // The field is clicked before typing, as the focus after the previous field is not
                // assumed.
                road.ClickWidget(edit);
                road.Type(edit, f.text);
            }
        road.Picture(QStringLiteral("fb-new-user"));
        if (QAbstractButton* ok = Button(r.dialog, QStringLiteral("OK"))) road.ClickWidget(ok);
        a.result = r.dialog->result() == QDialog::Accepted ? mrOk : mrCancel;
        r.dialog->hide();
        return true;
    });
    road.ClearShown();
    QWidget* newUser = ToolButton(w, QStringLiteral("New User"));
    ASSERT_NE(newUser, nullptr);
    road.ClickWidget(newUser);
    ASSERT_TRUE(road.WaitFor([&] { return rows().contains(m_user); })) << qPrintable(rows().join(u',') + u'\n' + Shown());
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Shown());
    road.Settle(100);
    road.Picture(QStringLiteral("fb-user-manager-new-user"));
    // The server has it, with its names
    auto onServer = [&] {
        auto c = klrfbtest::NewServerConnection(ctFirebird, Env("KLR_TEST_FB_DATABASE"));
        c->Connect();
        const QStringList found = klrfbtest::FirstColumn(
            c.get(), QStringLiteral("select trim(sec$user_name) || ':' || coalesce(sec$first_name, '') || ':' || coalesce(sec$last_name, '') "
                                    "from sec$users where sec$user_name = '%1'")
                         .arg(m_user));
        c->Disconnect();
        return found;
    };
    EXPECT_EQ(onServer(), QStringList(m_user + QString::fromUtf8(":Zoë:Straße")));

    // Selected in the list and deleted after the question
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == m_user) road.Click(list, list->model()->index(i, 0));
    ASSERT_NE(list->currentItem(), nullptr);
    // Checked before the delete button is pressed, because that button acts on the selected user,
    // and another one would be lost from a shared server.
    ASSERT_EQ(list->currentItem()->text(0), m_user);
    road.ClearShown();
    road.AnswerMessage(QStringLiteral("Are you sure you want to delete user"), mrYes);
    QWidget* drop = ToolButton(w, QStringLiteral("Delete User"));
    ASSERT_NE(drop, nullptr);
    road.ClickWidget(drop);
    ASSERT_TRUE(road.WaitFor([&] { return !rows().contains(m_user); })) << qPrintable(Shown());
    EXPECT_EQ(road.ShownTexts().filter(QStringLiteral("Are you sure you want to delete user ") + m_user).size(), 1) << qPrintable(Shown());
    EXPECT_TRUE(onServer().isEmpty());
    // The user is gone, so TearDown has nothing to drop.
    m_user.clear();
}

// ---- two runs on one home ------------------------------------------------------------------------

// The program run twice on the same home, as a user starts it again: the second run finds the
// server and the database the first registered, opens them, and leaves the registrations as
// they were
TEST_P(FirebirdRoad, ASecondRunOnTheSameHomeFindsItsRegistrationsAndChangesNothing) {
    StartProgram();
    const QString file = MakeDatabase(QStringLiteral("twice"), {QStringLiteral("create table ZWEIMAL (ID integer not null primary key)")});
    const QString alias = QString::fromUtf8("Road zweimal é %1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(Register(file, alias)) << qPrintable(road.NodeMiss() + u'\n' + Shown());
    // What a run keeps of its registrations: the files of the Enterprise Manager's folder and
    // the servers' keys of the registry (not the windows' places, which every exit writes)
    auto kept = [&] {
        QMap<QString, QByteArray> files;
        QDirIterator it(road.Home(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            const QString name = QDir(road.Home()).relativeFilePath(f);
            QFile in(f);
            if (!in.open(QIODevice::ReadOnly)) continue;
            if (name.startsWith(QLatin1String("data/EM/"))) {
                files.insert(name, in.readAll());
            } else if (name.endsWith(QLatin1String("registry.kreg"))) {
                // "K <path>" opens a key, its values follow
                QByteArray servers;
                // Switched at each line that opens a key: lines from a key below Servers281 on are
                // kept until the next key that does not belong there. The rest of the registry,
                // such as window places, changes from run to run and is left out.
                bool inServers = false;
                for (const QByteArray& line : in.readAll().split('\n')) {
                    if (line.startsWith("K ")) inServers = line.contains("EnterpriseManager\\Servers281");
                    if (inServers) servers += line + '\n';
                }
                files.insert(name, servers);
            }
        }
        return files;
    };
    // Done once in each run, so both see the same things. An assertion in it ends the walk but not
    // the test.
    auto walk = [&](int run) {
        SCOPED_TRACE(run);
        road.ClearShown();
        // Listed once each
        const QModelIndex servers = road.Node(Em(), {QStringLiteral("Servers")});
        int firebird = 0;
        for (int i = 0; i < Em()->model()->rowCount(servers); ++i) {
            const QModelIndex server = Em()->model()->index(i, 0, servers);
            // Caption and module both have to fit, since another module may have a server with the
            // same caption. A second registration of the same server would give 2.
            if (server.data().toString() == ServerCaption() && server.data(TEMTreeModel::SecondTextRole).toString() == QLatin1String("Firebird"))
                ++firebird;
        }
        EXPECT_EQ(firebird, 1) << qPrintable(TMainRoad::Children(Em(), servers).join(u','));
        const QModelIndex databases = road.Node(Em(), {QStringLiteral("Servers"), ServerCaption(), QStringLiteral("Databases")});
        ASSERT_TRUE(databases.isValid()) << qPrintable(road.NodeMiss());
        // The alias contains the process number, so a single hit means that the database is listed
        // once and not again by the second run.
        EXPECT_EQ(TMainRoad::Children(Em(), databases).filter(alias).size(), 1) << qPrintable(TMainRoad::Children(Em(), databases).join(u','));
        // Opened, its table read
        TfrmDatabaseNavigator* navigator = Connect(alias);
        ASSERT_NE(navigator, nullptr) << qPrintable(Shown());
        QTreeView* tree = road.NavigatorTree();
        const QString schema = TMainRoad::Children(tree, QModelIndex()).value(0);
        const QModelIndex tables = road.Node(tree, {schema, QStringLiteral("Tables")});
        ASSERT_TRUE(road.Expand(tree, tables)) << qPrintable(road.NodeMiss());
        road.WaitFor([&] { return tree->model()->rowCount(tables) > 0; }, 10000);
        EXPECT_TRUE(TMainRoad::Child(tree, tables, QStringLiteral("ZWEIMAL")).isValid()) << qPrintable(TMainRoad::Children(tree, tables).join(u','));
        EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Shown());
    };
    walk(1);
    road.Leave();
    const QMap<QString, QByteArray> first = kept();
    // Makes sure that the snapshot holds the registration at all; two empty snapshots would also
    // be equal.
    ASSERT_TRUE(first.value(QStringLiteral("data/EM/fbdbs27.klr")).contains(alias.toUtf8())) << qPrintable(first.keys().join(u','));
    if (OnServer()) EXPECT_TRUE(first.value(QStringLiteral("config/registry.kreg")).contains(ServerCaption().toUtf8())) << first.value(QStringLiteral("config/registry.kreg")).constData();

    // The second run: the sample registered again as every start of scripts/run does, the
    // program started on the same home
    QString error;
    ASSERT_FALSE(road.RegisterSample(&error).isEmpty()) << qPrintable(error);
    ASSERT_NE(road.Start(), nullptr);
    walk(2);
    road.Leave();
    const QMap<QString, QByteArray> second = kept();
    // The same files first, then their contents one by one, so a failure names the file that was
    // added, lost or changed.
    EXPECT_EQ(second.keys(), first.keys());
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        EXPECT_EQ(second.value(it.key()).toStdString(), it.value().toStdString()) << qPrintable(it.key());
}

// ---- the SQL editor ------------------------------------------------------------------------------

TEST_P(FirebirdRoad, TheSQLEditorRunsAJoinShowsItsPlanAndStatisticsCompletesColumnsAndRunsAScript) {
    StartProgram();
    const QString file = MakeDatabase(
        QStringLiteral("sql"),
        {QString::fromUtf8("create table \"Kunde Ä\" (ID integer not null primary key, NAME varchar(40))"),
         QStringLiteral("create table AUFTRAG (ID integer not null primary key, KUNDE_ID integer, BETRAG numeric(9, 2))"),
         QString::fromUtf8("insert into \"Kunde Ä\" values (1, 'Jürgen')"), QString::fromUtf8("insert into \"Kunde Ä\" values (2, 'Zoë')"),
         QStringLiteral("insert into AUFTRAG values (10, 1, 12.50)"), QStringLiteral("insert into AUFTRAG values (11, 1, 7.25)"),
         QStringLiteral("insert into AUFTRAG values (12, 2, 100.00)")});
    const QString alias = QStringLiteral("Road SQL %1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(Register(file, alias)) << qPrintable(road.NodeMiss() + u'\n' + Shown());
    ASSERT_NE(Connect(alias), nullptr) << qPrintable(Shown());
    road.DesktopRoom();
    road.KeepNothing();
    TfrmEditSQL* w = road.OpenSQLEditor();
    ASSERT_NE(w, nullptr) << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
    EXPECT_TRUE(road.ShownInMdiArea(w));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
    road.Settle(50);
    // True once the editor has stopped running. False after 30 seconds ends the test, before a
    // result that is still being fetched is read.
    auto idle = [&] { return road.WaitFor([&] { return !w->Running(); }, 30000); };

    // A join: its rows, the plan page of the module and the statistics page
    w->memSingle->setText(QString::fromUtf8("select A.NAME, B.BETRAG from \"Kunde Ä\" A join AUFTRAG B on B.KUNDE_ID = A.ID order by B.ID"));
    w->memSingle->FlushTextChanged();
    ASSERT_TRUE(road.PressToolButton(w, w->aRun->objectName()));
    ASSERT_TRUE(idle());
    ASSERT_FALSE(w->MessageShownAsError()) << qPrintable(w->MessageText());
    QStringList rows;
    for (int r = 0; r < w->ResultModel()->rowCount(); ++r)
        rows << w->ResultModel()->index(r, 0).data().toString() + u':' + w->ResultModel()->index(r, 1).data().toString();
    // The amounts keep their two decimals, as numeric(9, 2) has them: 12.50 and not 12.5.
    EXPECT_EQ(rows, (QStringList{QString::fromUtf8("Jürgen:12.50"), QString::fromUtf8("Jürgen:7.25"), QString::fromUtf8("Zoë:100.00")}));
    road.Picture(QStringLiteral("fb-sql-rows"));
    EXPECT_TRUE(w->ShownPlan().contains(QLatin1String("JOIN"))) << qPrintable(w->ShownPlan());
    ASSERT_NE(w->PlanAnalyzerFrame(), nullptr);
    EXPECT_TRUE(w->PlanAnalyzerFrame()->inherits("TfrmFBPlanalyzerFrame")) << w->PlanAnalyzerFrame()->metaObject()->className();
    w->SelectBottomTab(TfrmEditSQL::btPlan);
    road.Settle(50);
    EXPECT_TRUE(road.ShownInMainWindow(w->PlanAnalyzerFrame()));
    road.Picture(QStringLiteral("fb-sql-plan"));
    ASSERT_NE(w->StatisticsFrame(), nullptr);
    w->SelectBottomTab(TfrmEditSQL::btStatistics);
    road.Settle(50);
    EXPECT_TRUE(road.ShownInMainWindow(w->StatisticsFrame()));

    // Completion after "A." offers the alias's columns
    w->memSingle->setText(QStringLiteral("select  from AUFTRAG A"));
    w->memSingle->FlushTextChanged();
    w->memSingle->setFocus(Qt::MouseFocusReason);
    // Column 7 is behind "select ", so typing "A." makes the line "select A. from AUFTRAG A". The
    // alias is declared after the cursor, and completion has to find it there.
    w->memSingle->setCursorPosition(0, 7);
    road.Type(w->memSingle, QStringLiteral("A."));
    ASSERT_TRUE(road.WaitFor([&] { return w->memSingle->IsCompletionListShown(); }, 10000));
    const QString offered = w->memSingle->ShownItems().Texts().join(u',');
    for (const char* column : {"ID", "KUNDE_ID", "BETRAG"})
        EXPECT_TRUE(w->memSingle->ShownItems().Texts().filter(QLatin1String(column)).size() > 0) << column << ": " << qPrintable(offered);
    // The list is closed before the text is replaced, so that it cannot take the next keys.
    w->memSingle->CloseCompletion();

    // A script with SET TERM makes a procedure, which then runs
    w->pcSQL->setCurrentWidget(w->tsScript);
    // With ^ as the end of a statement the semicolons inside the body do not cut the procedure
    // short. The commit at the end makes the procedure available to the query that follows.
    w->memScript->setText(QStringLiteral("set term ^ ;\n"
                                         "create procedure P_SUMME (K integer) returns (S numeric(15, 2)) as\n"
                                         "begin\n"
                                         "  select sum(BETRAG) from AUFTRAG where KUNDE_ID = :K into :S;\n"
                                         "  suspend;\n"
                                         "end^\n"
                                         "set term ; ^\n"
                                         "commit;\n"));
    w->memScript->FlushTextChanged();
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(w, w->aRun->objectName()));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Shown());
    w->pcSQL->setCurrentWidget(w->tsSingleSQL);
    w->memSingle->setText(QStringLiteral("select S from P_SUMME(1)"));
    w->memSingle->FlushTextChanged();
    ASSERT_TRUE(road.PressToolButton(w, w->aRun->objectName()));
    ASSERT_TRUE(idle());
    ASSERT_FALSE(w->MessageShownAsError()) << qPrintable(w->MessageText());
    // Customer 1 has the orders 12.50 and 7.25, which make 19.75. The 100.00 of customer 2 must
    // not be in the sum.
    EXPECT_EQ(w->ResultModel()->index(0, 0).data().toString(), QStringLiteral("19.75"));
}

// ---- the sample of a first run -------------------------------------------------------------------

// The sample as scripts/run registers it (under Firebird) over an earlier registration of the
// same file under InterBase: both open in-process
TEST_F(FirebirdRoad, TheSampleOpensUnderTheFirebirdEmbeddedServerAndItsEarlierInterBaseRegistrationStays) {
    QString error;
    // Registered first under InterBase and then under Firebird, both before the start, so the
    // program finds two servers with the same caption.
    road.SetSampleModule(QStringLiteral("--interbase"));
    ASSERT_FALSE(road.RegisterSample(&error).isEmpty()) << qPrintable(error);
    road.SetSampleModule(QStringLiteral("--firebird"));
    ASSERT_FALSE(road.RegisterSample(&error).isEmpty()) << qPrintable(error);
    ASSERT_NE(road.Start(), nullptr);
    road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
        if (!r.text.contains(QLatin1String("disconnect"), Qt::CaseInsensitive)) return false;
        a.result = mrYes;
        return true;
    });
    // The two "Local (embedded)" servers, told apart by their module
    const QModelIndex root = road.Node(Em(), {QStringLiteral("Servers")});
    QMap<QString, QModelIndex> byModule;
    for (int i = 0; i < Em()->model()->rowCount(root); ++i) {
        const QModelIndex server = Em()->model()->index(i, 0, root);
        if (server.data().toString() != QLatin1String("Local (embedded)")) continue;
        const QString module = server.data(TEMTreeModel::SecondTextRole).toString();
        // Whatever does not call itself Firebird is filed under InterBase. The map sorts its keys,
        // so the comparison below holds if both kinds are there.
        byModule[module == QLatin1String("Firebird") ? module : QStringLiteral("InterBase")] = server;
    }
    ASSERT_EQ(byModule.keys(), (QStringList{QStringLiteral("Firebird"), QStringLiteral("InterBase")}));
    road.Picture(QStringLiteral("fb-sample-servers"));
    for (const QString& module : {QStringLiteral("Firebird"), QStringLiteral("InterBase")}) {
        SCOPED_TRACE(qPrintable(module));
        road.ClearShown();
        const QModelIndex server = byModule.value(module);
        ASSERT_TRUE(road.Expand(Em(), server));
        const QModelIndex databases = TMainRoad::Child(Em(), server, QStringLiteral("Databases"));
        ASSERT_TRUE(road.Expand(Em(), databases));
        const QModelIndex sample = TMainRoad::Child(Em(), databases, QStringLiteral("Keldara Sample"));
        ASSERT_TRUE(sample.isValid()) << qPrintable(TMainRoad::Children(Em(), databases).join(u','));
        road.DoubleClick(Em(), sample);
        // The wait is for a filled tree. The navigator of the round before is gone by then, as
        // each round ends with its disconnection, so this tree belongs to the database just
        // opened.
        ASSERT_TRUE(road.WaitFor([&] { return road.NavigatorTree() && road.NavigatorTree()->model()->rowCount() > 0; }))
            << qPrintable(Shown());
        QTreeView* tree = road.NavigatorTree();
        const QStringList top = TMainRoad::Children(tree, QModelIndex());
        ASSERT_FALSE(top.isEmpty());
        EXPECT_TRUE(top.first().startsWith(QStringLiteral("Schema: Keldara Sample"))) << qPrintable(top.join(u','));
        const QModelIndex tables = road.Node(tree, {top.first(), QStringLiteral("Tables")});
        ASSERT_TRUE(road.Expand(tree, tables));
        EXPECT_TRUE(TMainRoad::Child(tree, tables, QStringLiteral("CUSTOMER")).isValid()) << qPrintable(TMainRoad::Children(tree, tables).join(u','));
        // Only the Firebird module is held to this; for InterBase nothing is said about the node.
        if (module == QLatin1String("Firebird")) EXPECT_FALSE(top.contains(QStringLiteral("Database Objects"))) << qPrintable(top.join(u','));
        EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Shown());
        if (module == QLatin1String("Firebird")) road.Picture(QStringLiteral("fb-sample-navigator"));
        ASSERT_TRUE(road.PressToolButton(road.Navigator(), QStringLiteral("aDisconnect")));
        ASSERT_TRUE(road.WaitFor([&] { return road.Navigator() == nullptr; }, 10000));
    }
}

// ---- bad input along the road ---------------------------------------------------------------------

// A damaged registration file at the start: told once, left as it is, the servers still listed
TEST_F(FirebirdRoad, ADamagedRegistrationFileIsToldOnceAndLeftAsItIs) {
    road.SetSampleModule(QStringLiteral("--firebird"));
    QString error;
    ASSERT_FALSE(road.RegisterSample(&error).isEmpty()) << qPrintable(error);
    QDirIterator it(road.Home(), {QStringLiteral("fbdbs27.klr")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext()) << "the sample's registration";
    const QString list = it.next();
    // The text breaks off inside the ALIAS value, with no closing quote or tag, as if writing had
    // stopped there. No XML parser can accept it.
    const QByteArray damaged = QByteArrayLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATABASES>\n        <DATABASE SERVER=\"{x\" ALIAS=\"K\xc3\xa4");
    {
        QFile f(list);
        // Written after the registration and before the start, so the damaged text is the first
        // thing the program reads.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
    }
    ASSERT_NE(road.Start(), nullptr);
    road.WaitFor([&] { return !Messages().isEmpty(); }, 5000);
    // Leaves time for a second message, which would make the count below 2.
    road.Settle(200);
    EXPECT_EQ(Messages().size(), 1) << qPrintable(Shown());
    const QModelIndex server = road.Node(Em(), {QStringLiteral("Servers"), QStringLiteral("Local (embedded)")});
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss());
    EXPECT_EQ(server.data(TEMTreeModel::SecondTextRole).toString(), QStringLiteral("Firebird"));
    EXPECT_TRUE(road.Expand(Em(), server));
    // The program is left before the file is read, so that a file rewritten on exit would be
    // noticed too.
    road.Leave();
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged) << "the file is left for the user to mend";
}

// An empty database: every folder opens empty, nothing is told
TEST_P(FirebirdRoad, EveryFolderOfAnEmptyDatabaseOpensEmptyWithoutAMessage) {
    StartProgram();
    const QString file = MakeDatabase(QStringLiteral("empty"), {});
    const QString alias = QStringLiteral("Road leer %1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(Register(file, alias)) << qPrintable(road.NodeMiss() + u'\n' + Shown());
    road.ClearShown();
    ASSERT_NE(Connect(alias), nullptr) << qPrintable(Shown());
    QTreeView* tree = road.NavigatorTree();
    const QModelIndex schema = tree->model()->index(0, 0);
    ASSERT_TRUE(road.Expand(tree, schema));
    // Collects what should not be there, as "folder:row", so a failure lists all of it at once. A
    // table X in the empty database would give "Tables:X".
    QStringList filled;
    for (int i = 0; i < tree->model()->rowCount(schema); ++i) {
        const QModelIndex folder = tree->model()->index(i, 0, schema);
        const QString caption = folder.data().toString();
        if (caption == QLatin1String("System Tables") || caption == QLatin1String("Roles")) continue;  // the server's own
        road.Click(tree, folder);
        if (tree->model()->hasChildren(folder)) road.Expand(tree, folder);
        road.Settle(50);
        // A folder of folders (the constraints by kind): each of them empty
        for (int j = 0; j < tree->model()->rowCount(folder); ++j) {
            const QModelIndex row = tree->model()->index(j, 0, folder);
            if (tree->model()->hasChildren(row)) road.Expand(tree, row);
            road.Settle(20);
            // A row without children is an object, except below "Constraints", whose rows are the
            // kinds of constraints and are expected even when they are empty.
            if (!tree->model()->hasChildren(row) && caption != QLatin1String("Constraints")) filled << caption + u':' + row.data().toString();
            // A row that does have children is a folder inside the folder; whatever it holds is
            // listed with its name.
            if (tree->model()->rowCount(row) > 0) filled << row.data().toString() + u':' + TMainRoad::Children(tree, row).join(u',');
        }
    }
    EXPECT_TRUE(filled.isEmpty()) << qPrintable(filled.join(u'\n'));
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Shown());
}

// The server cut by the network (a relay between the program and the server): while a folder is
// read, and during a statistics run; one error each, the windows usable, nothing half saved
TEST_P(FirebirdRoad, TheServerCutWhileAFolderIsReadOrStatisticsRunIsOneErrorEach) {
    if (!OnServer()) GTEST_SKIP() << "the embedded engine has no network to cut";
    StartProgram(false);
    QStringList table;
    // Forty tables and a filled one make the catalogue and the statistics long enough to be
    // interrupted in the middle.
    for (int i = 0; i < 40; ++i) table << QStringLiteral("create table T_%1 (ID integer not null primary key, S varchar(100))").arg(i);
    table << QStringLiteral("execute block as declare i integer = 0; begin while (i < 3000) do begin "
                            "insert into T_0 values (:i, lpad('x', 90, 'y')); i = i + 1; end end");
    const QString file = MakeDatabase(QStringLiteral("cut"), table);
    // Stands between the program and the server on this machine. The program is given the relay's
    // port, while MakeDatabase went to the server directly, so cutting the relay hits the program
    // alone.
    auto relay = std::make_unique<klrtest::KTcpRelay>("127.0.0.1", Env("KLR_TEST_FB_PORT").toInt());
    const QString caption = QStringLiteral("Road FB cut %1").arg(QCoreApplication::applicationPid());
    TKLR_ServerRegistration* server = ServerProjectManager()->CreateNewServerProject(
        QStringLiteral("127.0.0.1/%1").arg(relay->Port()), caption, User(), Password(), QString(), QString(), false, 2, ibaSuperServer,
        ctFirebird);
    ASSERT_NE(server, nullptr);
    server->Password = Password();
    const QString alias = QStringLiteral("Road cut %1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(road.RegisterDatabase(caption, file, alias, User(), Password())) << qPrintable(road.NodeMiss() + u'\n' + Shown());
    QDirIterator it(road.Home(), {QStringLiteral("fbdbs27.klr")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    const QString list = it.next();
    // The registration file as it is on disk at the moment of the call. It is compared at the very
    // end with what it held before the first cut.
    auto saved = [&list] {
        QFile f(list);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = saved();
    const QStringList path{QStringLiteral("Servers"), caption, QStringLiteral("Databases"), alias};

    // Connected, then the network cut before the tables are read
    road.ShowEnterpriseManager();
    QMenu* popup = Popup(path);
    ASSERT_TRUE(popup && road.Choose(popup, QStringLiteral("Connect")));
    ASSERT_TRUE(road.WaitFor([&] { return road.NavigatorTree() && road.NavigatorTree()->model()->rowCount() > 0; })) << qPrintable(Shown());
    QTreeView* tree = road.NavigatorTree();
    const QString schema = TMainRoad::Children(tree, QModelIndex()).value(0);
    const QModelIndex tables = road.Node(tree, {schema, QStringLiteral("Tables")});
    ASSERT_TRUE(tables.isValid()) << qPrintable(road.NodeMiss());
    road.ClearShown();
    // Cut after the folder's node is there but before it is opened, so the reading of the tables
    // is the first thing to meet the dead connection.
    relay->Cut();
    road.Expand(tree, tables);
    ASSERT_TRUE(road.WaitFor([&] { return !Messages().isEmpty(); }, 30000));
    road.Settle(300);
    EXPECT_EQ(Messages().size(), 1) << qPrintable(Shown());
    // A folder that could not be read must close again; left open and empty, it would look like a
    // schema without tables.
    EXPECT_FALSE(tree->isExpanded(tables));
    // Selecting it asks nothing more; expanding it again tries again and tells once more
    road.Click(tree, tables);
    road.Settle(300);
    EXPECT_EQ(Messages().size(), 1) << qPrintable(Shown());
    road.Expand(tree, tables);
    EXPECT_TRUE(road.WaitFor([&] { return Messages().size() > 1; }, 30000));
    road.Settle(300);
    // The record was not cleared in between, so 2 stands for one message for each attempt.
    EXPECT_EQ(Messages().size(), 2) << qPrintable(Shown());
    // The navigator and the Enterprise Manager answer still
    ASSERT_NE(road.Navigator(), nullptr);
    road.Click(tree, road.Node(tree, {schema}));
    EXPECT_TRUE(road.ShownInMainWindow(road.Navigator()));
    road.CloseMenus();
    // Disconnecting has to work although the server can no longer be reached, or the navigator
    // could not be closed.
    ASSERT_TRUE(road.PressToolButton(road.Navigator(), QStringLiteral("aDisconnect")));
    road.WaitFor([&] { return road.Navigator() == nullptr; }, 10000);
    EXPECT_EQ(road.Navigator(), nullptr);

    // Statistics over a new relay, slowed so that the run is under way when it is cut
    relay = std::make_unique<klrtest::KTcpRelay>("127.0.0.1", Env("KLR_TEST_FB_PORT").toInt());
    // A new relay has a port of its own, so the registered host has to follow it; the old one
    // would lead nowhere.
    server->Host = QStringLiteral("127.0.0.1/%1").arg(relay->Port());
    relay->Slow(64, 30);
    road.ClearShown();
    popup = Popup(path);
    ASSERT_TRUE(popup && road.Choose(popup, kAdmin + QStringLiteral("|Database Statistics...")));
    QWidget* statistics = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        for (QWidget* w : road.MdiWindows())
            if (w->inherits("TfrmIBDatabaseStatistics")) statistics = w;
        return statistics != nullptr;
    }));
    // The window is the plug-in's: its parts are found by what they show, never through its class
    QRadioButton* systemTables = nullptr;
    // Chosen by its caption and checked below. With the system tables the statistics are longer,
    // which leaves more of the run to be cut.
    for (QRadioButton* rb : statistics->findChildren<QRadioButton*>())
        if (rb->text() == QLatin1String("Get system and user tables and index information")) systemTables = rb;
    QAction* getStatistics = nullptr;
    QToolBar* toolbar = nullptr;
    for (QToolBar* bar : statistics->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->text() == QLatin1String("Get Statistics for Database")) {
                getStatistics = a;
                toolbar = bar;
            }
    QTableWidget* tableGrid = nullptr;
    // Both of the first two headers are compared here, so that another grid whose first column is
    // also called "Table" is not taken for this one.
    for (QTableWidget* grid : statistics->findChildren<QTableWidget*>())
        if (grid->columnCount() > 1 && grid->horizontalHeaderItem(0) && grid->horizontalHeaderItem(0)->text() == QLatin1String("Table") &&
            grid->horizontalHeaderItem(1) && grid->horizontalHeaderItem(1)->text() == QLatin1String("Pages"))
            tableGrid = grid;
    ASSERT_TRUE(systemTables && getStatistics && toolbar && tableGrid);
    systemTables->setChecked(true);
    QTimer cut;
    QObject::connect(&cut, &QTimer::timeout, [&] {
        // The cut waits until more than 4000 bytes have come through, so the run has started and
        // part of its text has arrived. The timer looks every 10 milliseconds while the program's
        // event loop runs.
        if (relay->ServerBytes() > 4000) relay->Cut();
    });
    cut.start(10);
    road.ClickWidget(toolbar->widgetForAction(getStatistics));
    // A run holds the action off until it has ended
    ASSERT_TRUE(road.WaitFor([&] { return !Messages().isEmpty() && getStatistics->isEnabled(); }, 120000)) << qPrintable(Shown());
    cut.stop();
    road.Settle(200);
    EXPECT_EQ(Messages().size(), 1) << qPrintable(Shown());
    // The part that arrived before the cut could have been read as a few tables; an incomplete
    // text has to give no rows at all.
    EXPECT_EQ(tableGrid->rowCount(), 0) << "no result from a text that did not end";
    EXPECT_TRUE(road.ShownInMdiArea(statistics));
    EXPECT_TRUE(getStatistics->isEnabled());
    road.CloseMdiWindow(statistics);
    EXPECT_EQ(saved(), before) << "nothing of the cut runs is saved";
}

// Runs the TEST_P tests once for each place that BothWheres gives, with WhereName making the
// suffix of the test's name. The TEST_F tests above are not part of it and run once.
INSTANTIATE_TEST_SUITE_P(Road, FirebirdRoad, klrroad::BothWheres(), klrroad::WhereName);

}  // namespace
