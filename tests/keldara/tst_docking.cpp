// Docking: windows tabbed in a panel, the size an emptied panel takes back, panes hidden and
// shown again in their panel, the pane tool windows' close buttons, switching a dockable window
// to an MDI child and back, floating docks, tab icons and the width stored at shutdown.
#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiSubWindow>

#include "DockPanel.h"
#include "ShellFixture.h"
#include "fDockableFrame.h"
#include "fIBSDockForm.h"
#include "tvSettings.h"
#include "uDCPropStore.h"
#include "uMainMdiArea.h"

namespace {

// A pane with no more than a title and a label. All four pane creators make one, so the tests
// exercise the docking and not the content of real panes.
class TestPane : public TDockableFrame {
    Q_OBJECT
public:
    explicit TestPane(QWidget* owner, const QString& title) : TDockableFrame(owner), m_title(title) {
        new QLabel(title, this);
        resize(240, 300);
    }
    QString GetTitle() override { return m_title; }

private:
    QString m_title;
};

// Fixture that replaces the main window's pane creators and opens it without an Enterprise
// Manager, so a test can count the windows in a panel or in the MDI area from zero.
class Docking : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The Enterprise Manager opens as an MDI child here and is closed at once (Main), so
        // the dock panels and the MDI area start empty
        WriteRegistryString(QStringLiteral("EnterpriseManager"), QStringLiteral("EMStartDocked"), QStringLiteral("0"));
        TfrmMain::CreateDescribePane = [](QWidget* o) -> TDockableFrame* { return KLR_CreateForm<TestPane>(o, QStringLiteral("Describe")); };
        TfrmMain::CreateSQLCatalogPane = [](QWidget* o) -> TDockableFrame* { return KLR_CreateForm<TestPane>(o, QStringLiteral("SQL")); };
        TfrmMain::CreateCodeCatalogPane = [](QWidget* o) -> TDockableFrame* { return KLR_CreateForm<TestPane>(o, QStringLiteral("Code")); };
        TfrmMain::CreateOpenWindowsPane = [](QWidget* o) -> TDockableFrame* { return KLR_CreateForm<TestPane>(o, QStringLiteral("Open")); };
    }
    // The creators are static members and would stay in force for later tests, so they are set
    // back to null once the base class has torn down.
    void TearDown() override {
        ShellTest::TearDown();
        TfrmMain::CreateDescribePane = nullptr;
        TfrmMain::CreateSQLCatalogPane = nullptr;
        TfrmMain::CreateCodeCatalogPane = nullptr;
        TfrmMain::CreateOpenWindowsPane = nullptr;
    }
    TfrmMain* Main() {
        TfrmMain* m = MakeMain();
        m->resize(1000, 700);
        ShowActivated(m);
        // Triggered only while the window exists, since the action is used here to close it.
        if (m->frmEnterpriseManager) m->aFileEM->trigger();
        return m;
    }
    // Makes a named window without an owner. It becomes a child of the main window by itself, so
    // Main() has to run first.
    TfrmIBSDockForm* Form(const QString& name) {
        auto* f = KLR_CreateForm<TfrmIBSDockForm>(nullptr);
        f->setObjectName(name);
        f->setWindowTitle(name);
        f->resize(220, 200);
        return f;
    }
    // Handling one event can post others, such as a layout that causes a resize, so one pass may
    // stop before the sizes are final. Calls to this come before sizes and visibility are read.
    static void Settle() {
        for (int i = 0; i < 3; ++i) TfrmMain::ProcessMessages();
    }
};

TEST_F(Docking, TwoWindowsInOnePanelAreTabbedAndHidingOneLeavesTheOtherShown) {
    TfrmMain* m = Main();
    TfrmIBSDockForm* a = Form(QStringLiteral("a"));
    TfrmIBSDockForm* b = Form(QStringLiteral("b"));
    // Registered dockable windows are the main window's
    EXPECT_EQ(a->parentWidget(), m);
    DockFormToPanel(m->dockLeft, a);
    DockFormToPanel(m->dockLeft, b);
    Settle();
    // Qt lists the docks tabbed with the given one and leaves that one out, so the result is b
    // alone.
    EXPECT_EQ(m->tabifiedDockWidgets(a->DockWidget()), QList<QDockWidget*>{b->DockWidget()});
    EXPECT_EQ(CountVisibleDockClients(m->dockLeft), 2);
    EXPECT_EQ(m->FindHostDockPanel(a), m->dockLeft);
    EXPECT_EQ(m->FindHostDockPanel(b), m->dockLeft);
    // The tab in the back still counts as shown
    EXPECT_TRUE(a->IsVisibleInHost());
    EXPECT_TRUE(b->IsVisibleInHost());
    // Of two tabbed docks just the front one is visible to Qt. The form is brought to the front
    // first, because isVisible would otherwise depend on which tab happens to be on top.
    ShowDockedForm(m->dockLeft, a);
    Settle();
    EXPECT_TRUE(a->isVisible());
    // With b hidden its tab goes and a takes the whole panel, so the count drops from 2 to 1 while
    // a stays visible.
    b->DockWidget()->hide();
    Settle();
    EXPECT_EQ(CountVisibleDockClients(m->dockLeft), 1);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->IsVisibleInHost());
    EXPECT_EQ(m->FindHostDockPanel(nullptr), nullptr);
}

TEST_F(Docking, AnEmptiedPanelGetsItsLastSizeBack) {
    TfrmMain* m = Main();
    // The width given to the first window docked in a panel that has not been sized yet.
    EXPECT_EQ(m->dockRight->RememberedSize(), 200);
    TfrmIBSDockForm* a = Form(QStringLiteral("a"));
    DockFormToPanel(m->dockRight, a);
    Settle();
    EXPECT_NEAR(a->DockWidget()->width(), 200, 2);
    m->dockRight->SetSize(310);
    Settle();
    // The measured size is kept and not the 310 asked for, because the layout may end a pixel or
    // two away. The remembered size is then compared exactly with it.
    const int size = m->dockRight->CurrentSize();
    EXPECT_NEAR(size, 310, 2);
    a->DockWidget()->hide();
    Settle();
    // An empty panel takes no room, so its current size is 0. The size for the next window lives
    // apart from it, and hiding the last window must not overwrite it with that 0.
    EXPECT_EQ(m->dockRight->CurrentSize(), 0);
    EXPECT_EQ(m->dockRight->RememberedSize(), size);
    TfrmIBSDockForm* b = Form(QStringLiteral("b"));
    DockFormToPanel(m->dockRight, b);
    Settle();
    EXPECT_NEAR(b->DockWidget()->width(), size, 2);
    // The remembered size never falls below the minimum
    m->dockRight->SetRememberedSize(10);
    // The 10 just set is raised to 50.
    EXPECT_EQ(m->dockRight->RememberedSize(), 50);
}

TEST_F(Docking, AHiddenDockedPaneShowsAgainInItsPanelAtItsWidth) {
    TfrmMain* m = Main();
    // Set before the action makes the pane, because it decides where the pane first appears.
    m->Settings->SettingByName(QStringLiteral("SQLCatalogDocked")).SetAsBoolean(true);
    m->aToolsCatalogSQL->trigger();
    Settle();
    ASSERT_TRUE(m->frmCatalogSQL);
    EXPECT_TRUE(m->aToolsCatalogSQL->isChecked());
    // The tool window has a caption of its own: the pane made by the fixture calls itself just
    // "SQL".
    EXPECT_EQ(m->toolCatalogSQL->windowTitle(), QStringLiteral("SQL Catalog"));
    EXPECT_EQ(m->FindHostDockPanel(m->toolCatalogSQL), m->dockRight);
    m->dockRight->SetSize(280);
    Settle();
    // Measured on the pane and not on the panel, so the comparison after hiding and showing covers
    // what the user sees.
    const int width = m->frmCatalogSQL->width();
    m->aToolsCatalogSQL->trigger();
    Settle();
    EXPECT_FALSE(m->aToolsCatalogSQL->isChecked());
    EXPECT_FALSE(m->frmCatalogSQL->IsShown());
    // The panel is remembered while the pane is hidden, which is how the next trigger can put it
    // back on the right.
    EXPECT_EQ(m->frmCatalogSQL->LastDockPanel(), m->dockRight);
    m->aToolsCatalogSQL->trigger();
    Settle();
    EXPECT_TRUE(m->aToolsCatalogSQL->isChecked());
    EXPECT_TRUE(m->frmCatalogSQL->IsShown());
    EXPECT_EQ(m->FindHostDockPanel(m->toolCatalogSQL), m->dockRight);
    EXPECT_NEAR(m->frmCatalogSQL->width(), width, 4);
    // Without its setting a pane opens floating
    m->Settings->SettingByName(QStringLiteral("CodeCatalogDocked")).SetAsBoolean(false);
    m->aToolsCatalogCode->trigger();
    Settle();
    EXPECT_TRUE(m->aToolsCatalogCode->isChecked());
    EXPECT_EQ(m->FindHostDockPanel(m->toolCatalogCode), nullptr);
    EXPECT_TRUE(m->toolCatalogCode->DockWidget()->isFloating());
}

TEST_F(Docking, ClosingAPaneToolWindowHidesThePaneUnchecksTheActionAndKeepsTheObject) {
    TfrmMain* m = Main();
    // The Open Windows pane is made at start-up and hidden
    ASSERT_TRUE(m->frmOpenWindows);
    EXPECT_FALSE(m->frmOpenWindows->IsShown());
    EXPECT_FALSE(m->aWindowOpenWindows->isChecked());
    EXPECT_EQ(m->GetOpenWindowsTool(), m->toolOpenWindows.data());
    EXPECT_EQ(m->toolOpenWindows->windowTitle(), QStringLiteral("Open Windows"));
    m->aWindowOpenWindows->trigger();
    Settle();
    EXPECT_TRUE(m->aWindowOpenWindows->isChecked());
    EXPECT_TRUE(m->frmOpenWindows->IsShown());
    QPointer<QDockWidget> dock = m->toolOpenWindows->DockWidget();
    // The close is refused, so close() returns false, yet the pane is hidden and its action
    // unchecked. Refusing keeps the dock and tool window alive for the next time the action is
    // triggered.
    EXPECT_FALSE(dock->close());
    Settle();
    EXPECT_FALSE(m->aWindowOpenWindows->isChecked());
    EXPECT_FALSE(m->frmOpenWindows->IsShown());
    EXPECT_TRUE(dock);
    EXPECT_TRUE(m->toolOpenWindows);
    // The Describe Companion refuses too; the SQL Catalog's close goes on
    m->aToolsDescribe->trigger();
    Settle();
    EXPECT_TRUE(m->aToolsDescribe->isChecked());
    EXPECT_FALSE(m->toolDescribe->DockWidget()->close());
    // Checked without settling first: the action must be unchecked during the close itself.
    EXPECT_FALSE(m->aToolsDescribe->isChecked());
    m->aToolsCatalogSQL->trigger();
    Settle();
    EXPECT_TRUE(m->toolCatalogSQL->DockWidget()->close());
    Settle();
    EXPECT_FALSE(m->aToolsCatalogSQL->isChecked());
    // The close was accepted, yet the pane object is kept, as with the panes that refuse.
    EXPECT_TRUE(m->frmCatalogSQL);
}

TEST_F(Docking, AWindowMadeAnMDIChildKeepsItsWidthAndReloadsItsStoredProperties) {
    TfrmMain* m = Main();
    TfrmIBSDockForm* f = Form(QStringLiteral("f"));
    f->DCPropStore()->SetStoredProps({QStringLiteral("toolTip")});
    f->setToolTip(QStringLiteral("stored"));
    f->DCPropStore()->Save();
    // The store now holds "stored" and the window "changed". When "stored" shows up again after
    // the switch, it can only have been read back from the store.
    f->setToolTip(QStringLiteral("changed"));
    DockFormToPanel(m->dockLeft, f);
    m->dockLeft->SetSize(260);
    Settle();
    const int width = f->width();
    EXPECT_TRUE(f->IsDockable());
    f->ToggleDockable();
    Settle();
    EXPECT_TRUE(f->IsMDIChild());
    // The panel had given the form its width, and the form must keep it on leaving the panel,
    // although the MDI area could give it another.
    EXPECT_EQ(f->width(), width);
    EXPECT_EQ(f->toolTip(), QStringLiteral("stored"));
    EXPECT_EQ(m->mdiArea->subWindowList().size(), 1);
    EXPECT_EQ(CountVisibleDockClients(m->dockLeft), 0);
    // Back: a floating dock, a tool window of the main window, never above other programs
    f->ToggleDockable();
    Settle();
    EXPECT_TRUE(f->IsDockable());
    EXPECT_EQ(f->width(), width);
    QDockWidget* dock = f->DockWidget();
    EXPECT_TRUE(dock->isFloating());
    EXPECT_FALSE(dock->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dock->window()->windowType() == Qt::Tool || dock->isWindow(), true);
    EXPECT_EQ(dock->parentWidget(), m);
    EXPECT_TRUE(m->mdiArea->subWindowList().isEmpty());
    // A window freed with the main window goes with it
    QPointer<TfrmIBSDockForm> guard(f);
    main.reset();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(Docking, TabIconsOnlyWhenTheSettingWasSetAtStartUp) {
    // The setting is read when the main window starts, so each value is written first and then
    // tried with a new main window.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        WriteRegistryString(QString(), QStringLiteral("ShowServerIconOnDockTabs"), on ? QStringLiteral("1") : QStringLiteral("0"));
        TfrmMain* m = Main();
        EXPECT_EQ(m->ShowServerIconOnDockTabs(), on);
        TfrmIBSDockForm* a = Form(QStringLiteral("a"));
        TfrmIBSDockForm* b = Form(QStringLiteral("b"));
        // A filled pixmap, because Qt does not mark a widget as having its own icon when the icon
        // is null.
        QPixmap px(16, 16);
        px.fill(Qt::red);
        b->setWindowIcon(QIcon(px));
        DockFormToPanel(m->dockBottom, a);
        DockFormToPanel(m->dockBottom, b);
        Settle();
        // Qt sets this attribute when a widget gets an icon of its own, so it tells whether b's
        // icon was passed on to the dock.
        EXPECT_EQ(b->DockWidget()->testAttribute(Qt::WA_SetWindowIcon), on);
    }
}

TEST_F(Docking, ShutdownStoresTheLeftWidthOrZeroWithTheLeftAreaEmpty) {
    TfrmMain* m = Main();
    ASSERT_TRUE(m->close());
    // Nothing was docked on the left, so 0 is stored and not the width the panel remembers for its
    // next window.
    EXPECT_EQ(m->Settings->SettingByName(QStringLiteral("OWDockLeftWidth")).GetAsInteger(), 0);
    m = Main();
    TfrmIBSDockForm* a = Form(QStringLiteral("a"));
    DockFormToPanel(m->dockLeft, a);
    m->dockLeft->SetSize(230);
    Settle();
    // Read before closing, and the stored value must equal this measured width and not the 230
    // that was asked for.
    const int width = m->dockLeft->CurrentSize();
    ASSERT_TRUE(m->close());
    EXPECT_EQ(m->Settings->SettingByName(QStringLiteral("OWDockLeftWidth")).GetAsInteger(), width);
    // Rules out the case where both widths are 0 and the comparison above would hold with an empty
    // panel.
    EXPECT_GT(width, 0);
}

TEST_F(Docking, AStoredDockNameThatNamesNoAreaLeavesTheWindowFloating) {
    TfrmMain* m = Main();
    EXPECT_EQ(DockHandler()->PanelByName(QStringLiteral("dockLeft")), m->dockLeft);
    EXPECT_EQ(DockHandler()->PanelByName(QStringLiteral("dockRight")), m->dockRight);
    EXPECT_EQ(DockHandler()->PanelByName(QStringLiteral("dockBottom")), m->dockBottom);
    EXPECT_EQ(DockHandler()->PanelByName(QStringLiteral("dockNowhere")), nullptr);
    TfrmIBSDockForm* f = Form(QStringLiteral("f"));
    // The unknown name yields null, so the form is handed over without a panel and MakeDockable
    // has no area to put it in. It must end up as a floating dock and not get lost.
    DockFormToPanel(DockHandler()->PanelByName(QStringLiteral("dockNowhere")), f);
    f->MakeDockable();
    Settle();
    EXPECT_TRUE(f->DockWidget()->isFloating());
    EXPECT_EQ(m->FindHostDockPanel(f), nullptr);
}

}  // namespace

#include "tst_docking.moc"
