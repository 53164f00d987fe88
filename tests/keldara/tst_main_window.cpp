// Start-up of the main window: the version marker on a first run and after an upgrade, the
// command-line switches, the caption, the window's bounds, colour and toolbars from the
// registry (also when what is stored there is no good), the first activation and what waits
// for the first paint, the splash window, and the status bar.
#include <QtCore/QTimer>
#include <QtGui/QIcon>
#include <QtGui/QStatusTipEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QListView>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

#include "ShellFixture.h"
#include "fServerOutputFrame.h"
#include "fSplash.h"
#include "tvLFactory.h"
#include "tvSettings.h"
#include "uAlgemeen.h"
#include "uExtractMetadata.h"
#include "uJobQueue.h"
#include "uKLR_ColorNames.h"
#include "uKLR_GUI.h"
#include "uMainBlock.h"
#include "uMainMdiArea.h"
#include "uMainStatusBar.h"
#include "uRecorder.h"
#include "uResources.h"
#include "uServerProjectManager.h"
#include "uSyntaxEditor.h"
#include "uSyntaxScheme.h"

namespace {
// Gives the window's own setting by reference, so a test reads the value the program is using and
// not a copy of what the registry holds.
TSetting& Setting(TfrmMain* m, const char* name) { return m->Settings->SettingByName(QLatin1String(name)); }
}  // namespace

using MainStartup = ShellTest;

// With no colour scheme stored, the editors still highlight: the master parser hands the
// program's declared scheme to the per-server parsers
TEST_F(MainStartup, WithoutAStoredColourSchemeTheEditorsGetTheDeclaredOne) {
    TfrmMain* m = MakeMain();
    ASSERT_TRUE(m->SyntaxParser);
    EXPECT_FALSE(m->SyntaxParser->Scheme.Styles.isEmpty());
    TSyntaxParser* firebird = GetSchemaTypeSyntaxParser(stFirebird);
    ASSERT_NE(firebird, nullptr);
    // The per-server parser comes from a global function, not from the window, so an equal number
    // of styles shows that the declared scheme was handed on.
    EXPECT_EQ(firebird->Scheme.Styles.size(), TSyntaxScheme::Declared().Styles.size());
}

TEST_F(MainStartup, AFirstRunOpensNoHelpResetsTheEditorColoursAndWritesTheMarker) {
    TfrmMain* m = MakeMain();
    // The help opens only when asked (Help, Contents)
    EXPECT_TRUE(help.isEmpty()) << qPrintable(help.join(u','));
    EXPECT_EQ(Setting(m, "EditorGutterColor").GetAsInteger(), KLRColor::clBtnFace);
    // The reset stores the colour as a decimal number. This tells a reset from a plain default,
    // which reads back as the name clBtnFace, as the upgrade test shows.
    EXPECT_EQ(Setting(m, "EditorGutterColor").GetAsString(), QStringLiteral("-16777201"));
    EXPECT_EQ(Setting(m, "EditorSelColor").GetAsInteger(), 16777215);
    EXPECT_EQ(Setting(m, "EditorSelBColor").GetAsInteger(), 8388608);
    EXPECT_EQ(Setting(m, "EditorBColor").GetAsInteger(), KLRColor::clWindow);
    EXPECT_EQ(Setting(m, "EditorPlainTextColor").GetAsInteger(), 0);
    // The marker is what the next start looks at: if it were not written, each start would count
    // as the first and reset the colours again.
    EXPECT_EQ(RegistryString(QStringLiteral("Version"), QStringLiteral("Version")), QStringLiteral("KLR285"));
    EXPECT_EQ(RegistryString(QStringLiteral("Editors"), QStringLiteral("EditorBColor")), QStringLiteral("-16777211"));
    // A missing marker is a first run, not an upgrade. The flag is raised for an older marker.
    EXPECT_FALSE(FirstRunAfterUpgrade);
    // The next start does neither
    MM_UnloadModules();
    help.clear();
    // A value as the user might have stored it. It has to survive the second start, which finds
    // the marker and so must not reset the colours.
    WriteRegistryString(QStringLiteral("Editors"), QStringLiteral("EditorSelColor"), QStringLiteral("255"));
    m = MakeMain();
    EXPECT_TRUE(help.isEmpty());
    EXPECT_EQ(Setting(m, "EditorSelColor").GetAsInteger(), 255);
    m->aHelpContents->trigger();
    ASSERT_EQ(help.size(), 1);
    EXPECT_TRUE(help[0].endsWith(QStringLiteral("help/keldara.html#1000"))) << help[0].toStdString();
}

TEST_F(MainStartup, AnOlderMarkerUpgradesOnceWithoutTheWelcome) {
    WriteRegistryString(QStringLiteral("Version"), QStringLiteral("Version"), QStringLiteral("KLR281"));
    // The flag is global and outlives a test, so it is cleared before the start and again at the
    // end; otherwise another test could see the value left by this one.
    FirstRunAfterUpgrade = false;
    TfrmMain* m = MakeMain();
    EXPECT_TRUE(FirstRunAfterUpgrade);
    EXPECT_TRUE(help.isEmpty());
    // The colour reads as its name and not as the number a reset stores: an upgrade leaves the
    // editor colours alone.
    EXPECT_EQ(Setting(m, "EditorGutterColor").GetAsString(), QStringLiteral("clBtnFace"));
    EXPECT_EQ(RegistryString(QStringLiteral("Version"), QStringLiteral("Version")), QStringLiteral("KLR285"));
    FirstRunAfterUpgrade = false;
}

TEST_F(MainStartup, SwitchesShowTheSQLTraceAndTheBetaListItemInAnyCaseAndWithEitherPrefix) {
    // One command line with what it should show. Case does not matter and either prefix will do,
    // but a prefix is needed: the bare word sqltrace switches nothing on.
    struct TCase {
        QStringList Args;
        bool Trace, Beta;
    } cases[] = {
        {{}, false, false},
        {{QStringLiteral("-sqltrace")}, true, false},
        {{QStringLiteral("/SQLTRACE")}, true, false},
        {{QStringLiteral("sqltrace")}, false, false},
        {{QStringLiteral("-BetaTestEmail")}, false, true},
        {{QStringLiteral("/betatestemail"), QStringLiteral("-SqlTrace")}, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args.join(QLatin1Char(' ')).toStdString());
        SetCommandLineArguments(c.Args);
        // The window of the previous case has to go before a new one is made. In the first case
        // there is none yet, hence the test.
        if (main) MM_UnloadModules();
        TfrmMain* m = MakeMain();
        EXPECT_EQ(m->aToolsSQLTrace->isVisible(), c.Trace);
        EXPECT_EQ(m->miSendBETAListEmail->isVisible(), c.Beta);
        // The item must be disabled as well as hidden when the switch is missing, as being hidden
        // is a state apart from being enabled.
        EXPECT_EQ(m->miSendBETAListEmail->isEnabled(), c.Beta);
    }
}

TEST_F(MainStartup, CaptionShortcutsAndTheProgramWideSeamsAreSet) {
    TfrmMain* m = MakeMain();
    // The two blanks in front of Pro belong to the caption.
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Keldara v2.8.5  Pro"));
    EXPECT_EQ(m->cbActiveSession->view()->minimumWidth(), 400);
    EXPECT_EQ(m->aEditSyncDescribeCompanion->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    EXPECT_EQ(m->aEditPasteFromMultiLevelClipboard->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+V")));
    EXPECT_EQ(m->aEditCaseUpper->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Up")));
    EXPECT_EQ(m->aEditCaseLower->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Down")));
    EXPECT_EQ(m->aEditCaseCapitalize->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+I")));
    EXPECT_EQ(m->aWindowOpenWindows->shortcut(), QKeySequence(QStringLiteral("Alt+0")));
    EXPECT_EQ(m->aEditPopup->shortcut(), QKeySequence(QStringLiteral("Ctrl+Space")));
    // Code elsewhere reaches the settings through this function, so it must return the window's
    // very own object; a second one would hold other values. The image list is checked for the
    // same reason further down.
    EXPECT_EQ(&Settings(), m->Settings.get());
    EXPECT_EQ(cTerm, QStringLiteral("^^"));
    // Both statements have to use the terminator of cTerm: the first switches to it, the second
    // back to the semicolon.
    EXPECT_EQ(cSetTerm, QStringLiteral("SET TERM ^^ ;"));
    EXPECT_EQ(cResetTerm, QStringLiteral("SET TERM ; ^^"));
    EXPECT_EQ(KLR_StdImgList(), m->ilImages.get());
    // Stops here if the window has not set the callback, since the next line calls it.
    ASSERT_TRUE(MM_GetCurrentSessionName);
    EXPECT_EQ(MM_GetCurrentSessionName(), QStringLiteral("<none>"));
    ASSERT_TRUE(GetSessionAsComponent);
    EXPECT_EQ(GetSessionAsComponent(), nullptr);
    EXPECT_TRUE(METADATA_GetScriptStrings);
    // The language file was read (the texts are the window's own)
    EXPECT_EQ(m->tvLanguageFactory->LoadedLanguageCount(), 1);
    EXPECT_EQ(m->miFile->title(), QStringLiteral("&File"));
    // Other windows reach the MDI area through the module manager's seam
    auto* tool = new QWidget;
    // The returned holder is the sub-window around the widget, which the next two checks confirm
    // by finding that same object in the area.
    QWidget* holder = KLR_ShowAsMDIChild(tool);
    EXPECT_EQ(m->mdiArea->subWindowList().size(), 1);
    EXPECT_EQ(holder, static_cast<QWidget*>(m->mdiArea->subWindowList().first()));
    // The test tool module found the Tools menu
    EXPECT_NE(m->miTools->findChild<QMenu*>(QStringLiteral("mnuShellTest")), nullptr);
    EXPECT_TRUE(Log().contains(QStringLiteral("accepted")));
}

// The area's windows: at their own size inside the area while none is maximized, maximized over
// the whole area while the one in front is (a size the window gave itself once took a maximized
// one out of its place), framed either way; one brought back comes up as the front one is
TEST(MainMdiArea, AWindowOpensAtItsOwnSizeInsideOrMaximizedAsTheOneInFrontIs) {
    TMainMdiArea area;
    area.resize(800, 600);
    area.show();
    // The rectangle the windows are measured against: one that is not maximized lies inside it, a
    // maximized one fills it exactly.
    const QRect inside = area.viewport()->rect();
    auto* small = new QWidget;
    small->resize(300, 200);
    QMdiSubWindow* first = area.AddWindow(small);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isMaximized());
    // The widget itself keeps its 300 by 200; the frame is added around it, so the sub-window is
    // larger.
    EXPECT_EQ(small->size(), QSize(300, 200));
    EXPECT_TRUE(inside.contains(first->geometry()));
    // The position is relative to the sub-window, so a value above 0 means there is room for a
    // title bar.
    EXPECT_GT(small->y(), 0) << "no title bar above it";
    EXPECT_EQ(area.activeSubWindow(), first);
    // A dialog larger than the area: a framed sub-window inside it, at most as large as the area
    auto* large = new QDialog;
    // Larger than the 800 by 600 area in both directions, so it has to be made smaller to fit.
    large->resize(2000, 1500);
    QMdiSubWindow* second = area.AddWindow(large);
    EXPECT_TRUE(inside.contains(second->geometry()));
    EXPECT_GT(large->y(), 0);
    EXPECT_EQ(area.activeSubWindow(), second);
    // While the front one is maximized, a window of its own size comes up maximized over the area
    second->showMaximized();
    auto* third = new QWidget;
    third->resize(320, 240);
    QMdiSubWindow* maximized = area.AddWindow(third);
    EXPECT_TRUE(maximized->isMaximized());
    EXPECT_EQ(maximized->geometry(), inside);
    EXPECT_EQ(area.activeSubWindow(), maximized);
    // The first window was never maximized itself. It takes over the state of the window it
    // replaces in front.
    area.BringToFront(first);
    EXPECT_TRUE(first->isMaximized());
    EXPECT_EQ(first->geometry(), inside);
    EXPECT_EQ(area.activeSubWindow(), first);
    // A window already in the area keeps its sub-window and comes to the front
    EXPECT_EQ(area.AddWindow(third), maximized);
    EXPECT_EQ(area.activeSubWindow(), maximized);
    // AddWindow was called four times for three widgets: the repeated call for the third one made
    // no new sub-window.
    EXPECT_EQ(area.subWindowList().size(), 3);
}

TEST_F(MainStartup, BadStoredValuesFallBackToTheDefaults) {
    WriteRegistryString(QString(), QStringLiteral("PositionWidth"), QStringLiteral("abc"));
    // Begins with a digit but is no number: it must be refused as a whole and not read as 4.
    WriteRegistryString(QString(), QStringLiteral("PositionHeight"), QStringLiteral("4x0"));
    WriteRegistryString(QString(), QStringLiteral("MainBackgroundColor"), QStringLiteral("bogus"));
    {
        KRegistry reg(Registry());
        // The second argument creates the key, which does not exist yet in a fresh registry.
        ASSERT_TRUE(reg.OpenKey(KLR_REGISTRY_ROOT + QStringLiteral("\\Toolbars2K"), true));
        // Bytes that are no toolbar layout. Restoring them has to fail without moving the
        // toolbars, which the last two checks look at.
        reg.WriteBinaryData(QStringLiteral("State"), QByteArray("no saved state at all"));
        reg.CloseKey();
        // The data is written out and the key closed before the window starts and reads the
        // registry for itself.
        reg.Flush();
    }
    TfrmMain* m = MakeMain();
    // The bad width and height are replaced one by one by their defaults, 600 and 400, and the
    // unknown colour name by the default background.
    EXPECT_EQ(m->width(), 600);
    EXPECT_EQ(m->height(), 400);
    EXPECT_EQ(m->mdiArea->BackgroundColor(), QColor(0x3A, 0x6E, 0xA5));
    EXPECT_EQ(m->toolBarArea(m->tbEditors), Qt::TopToolBarArea);
    EXPECT_EQ(m->toolBarArea(m->Taskbar), Qt::BottomToolBarArea);
}

TEST_F(MainStartup, StoredBoundsColourAndVisibilityAreApplied) {
    WriteRegistryString(QString(), QStringLiteral("PositionLeft"), QStringLiteral("33"));
    WriteRegistryString(QString(), QStringLiteral("PositionTop"), QStringLiteral("44"));
    WriteRegistryString(QString(), QStringLiteral("PositionWidth"), QStringLiteral("777"));
    WriteRegistryString(QString(), QStringLiteral("PositionHeight"), QStringLiteral("555"));
    WriteRegistryString(QString(), QStringLiteral("MainBackgroundColor"), QStringLiteral("clNavy"));
    WriteRegistryString(QString(), QStringLiteral("StatusbarsVisible"), QStringLiteral("0"));
    WriteRegistryString(QString(), QStringLiteral("ShowServerIconOnDockTabs"), QStringLiteral("1"));
    WriteRegistryString(QString(), QStringLiteral("ShowZNRLogo"), QStringLiteral("0"));
    WriteRegistryString(QStringLiteral("Templates"), QStringLiteral("TemplateFolder"), home->File(QStringLiteral("mine")));
    TfrmMain* m = MakeMain();
    EXPECT_EQ(m->pos(), QPoint(33, 44));
    EXPECT_EQ(m->size(), QSize(777, 555));
    // A stored colour may be a name: clNavy is read as red 0, green 0, blue 0x80.
    EXPECT_EQ(m->mdiArea->BackgroundColor(), QColor(0, 0, 0x80));
    EXPECT_FALSE(m->miViewStatusbars->isChecked());
    // Nothing is stored for the taskbar, so it stays visible; hiding the status bars does not take
    // it along.
    EXPECT_TRUE(m->miViewTaskbar->isChecked());
    EXPECT_TRUE(m->ShowServerIconOnDockTabs());
    EXPECT_FALSE(m->TilerActive());
    // The folder was stored without a slash at the end and gets one, so that file names can be put
    // straight behind it.
    EXPECT_EQ(TemplateFolder(), home->File(QStringLiteral("mine")) + QLatin1Char('/'));
    EXPECT_EQ(TEMPLATE_DIR(), TemplateFolder());
}

TEST_F(MainStartup, AnEmptyTemplateFolderIsThePerUserTemplateFolderAndTheTilerShowsByDefault) {
    TfrmMain* m = MakeMain();
    EXPECT_EQ(TemplateFolder(), DefaultTemplateFolder());
    // The default folder has to lie under the home folder of the test, which shows that the user's
    // real templates are not touched.
    EXPECT_TRUE(TemplateFolder().startsWith(home->Path()));
    EXPECT_TRUE(TemplateFolder().endsWith(QStringLiteral("/Template/")));
    EXPECT_TRUE(m->TilerActive());
    EXPECT_FALSE(m->mdiArea->TilerPicture().isNull());
}

TEST_F(MainStartup, TheFirstActivationRunsOnceOnTheFirstShow) {
    WriteRegistryString(QString(), QStringLiteral("OpenWindowsAutostart"), QStringLiteral("1"));
    TfrmMain* m = MakeMain();
    // Connected before the window is shown, as the signal could otherwise be missed.
    QSignalSpy done(m, &TfrmMain::FirstActivationDone);
    int openWindows = 0;
    QObject::connect(m->aWindowOpenWindows, &QAction::triggered, [&] { ++openWindows; });
    int em = 0;
    QObject::connect(m->aFileEM, &QAction::triggered, [&] { ++em; });
    EXPECT_TRUE(m->FirstActivation());
    // The project manager does not exist before the first activation, so finding it afterwards
    // shows that the activation made it.
    EXPECT_EQ(ServerProjectManager(), nullptr);
    m->show();
    // The activation runs from the event loop after show has returned, so the test waits for its
    // signal, for at most five seconds.
    ASSERT_TRUE(done.wait(5000));
    EXPECT_FALSE(m->FirstActivation());
    EXPECT_NE(ServerProjectManager(), nullptr);
    EXPECT_EQ(em, 1);
    EXPECT_EQ(openWindows, 1);
    // Showing the window a second time is a new activation but not the first, so neither the
    // signal nor the Enterprise Manager action may come again.
    m->hide();
    m->show();
    TfrmMain::ProcessMessages();
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(em, 1);
}

// The tool modules, the language texts and the hidden panes (here the server output pane; the
// Open Windows pane's maker is the program's) wait for the first paint: the first activation
// makes them, before the Enterprise Manager, once
TEST_F(MainStartup, WhatWaitsForTheFirstPaintIsMadeByTheFirstActivationOnce) {
    // Built directly, because MakeMain completes the start-up as well and there would be nothing
    // left to observe.
    main = std::make_unique<TfrmMain>();
    TfrmMain* m = main.get();
    // Counts the test module's menus instead of just finding one, so that a module loaded twice is
    // noticed.
    auto moduleMenus = [m] { return m->miTools->findChildren<QMenu*>(QStringLiteral("mnuShellTest")).size(); };
    EXPECT_FALSE(m->StartupCompleted());
    EXPECT_EQ(TfrmServerOutputFrame::Existing(), nullptr);
    EXPECT_EQ(moduleMenus(), 0);
    EXPECT_EQ(m->tvLanguageFactory->LoadedLanguageCount(), 0);
    bool madeFirst = false;
    // Records the state at the moment the Enterprise Manager is opened. Checks made afterwards
    // could not tell whether the modules and the pane came before it.
    QObject::connect(m->aFileEM, &QAction::triggered,
                     [&] { madeFirst = m->StartupCompleted() && TfrmServerOutputFrame::Existing() && moduleMenus() == 1; });
    ShowActivated(m);
    EXPECT_TRUE(m->StartupCompleted());
    EXPECT_TRUE(madeFirst);
    EXPECT_NE(TfrmServerOutputFrame::Existing(), nullptr);
    EXPECT_EQ(moduleMenus(), 1);
    EXPECT_EQ(m->tvLanguageFactory->LoadedLanguageCount(), 1);
    // Calling it again must do nothing: a second menu would mean the modules were loaded twice.
    m->CompleteStartup();
    EXPECT_EQ(moduleMenus(), 1);
}

TEST_F(MainStartup, TheSplashShowsItsPictureAtItsOwnSizeOnTopAndFreesItselfWhenItCloses) {
    // The splash deletes itself, so the test watches it through a QPointer, which turns null, and
    // never deletes it.
    QPointer<TfrmSplash> splash = new TfrmSplash;
    EXPECT_EQ(splash->size(), QSize(480, 280));
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash->tmrTimer()->isActive());
    EXPECT_TRUE(splash->tmrTimer()->isSingleShot());
    // The timer runs once, for two and a half seconds, and is already active before the window is
    // shown.
    EXPECT_EQ(splash->tmrTimer()->interval(), 2500);
    splash->show();
    splash->close();
    // The object is still there right after close; its deletion is carried out when events are
    // processed.
    TfrmMain::ProcessMessages();
    EXPECT_TRUE(splash.isNull());
}

TEST_F(MainStartup, NosplashInAnyFormKeepsTheSplashAway) {
    for (const char* arg : {"-nosplash", "/NOSPLASH", "-NoSplash"}) {
        SetCommandLineArguments({QLatin1String(arg)});
        EXPECT_FALSE(KLR_SplashWanted()) << arg;
    }
    // Without a prefix the word is no switch, so the splash is still wanted, just as with no
    // arguments.
    SetCommandLineArguments({QStringLiteral("nosplash")});
    EXPECT_TRUE(KLR_SplashWanted());
    SetCommandLineArguments({});
    EXPECT_TRUE(KLR_SplashWanted());
}

TEST_F(MainStartup, MissingPicturesLeaveTheSplashEmptyAndTheTilerOff) {
    ASSERT_TRUE(KLR_ResourcesAvailable());
    // Takes the built-in pictures out of the running program, for every later use until they are
    // registered again.
    Q_CLEANUP_RESOURCE(klr_res);
    // Registers the pictures again when the test ends, also when an ASSERT leaves it early; the
    // tests that follow need them.
    struct TRestore {
        ~TRestore() { Q_INIT_RESOURCE(klr_res); }
    } restore;
    ASSERT_FALSE(KLR_ResourcesAvailable());
    QPointer<TfrmSplash> splash = new TfrmSplash;
    EXPECT_TRUE(splash->pixmap().isNull());
    // The splash takes its size from the picture, so without one it is 0 by 0 instead of 480 by
    // 280.
    EXPECT_EQ(splash->size(), QSize(0, 0));
    // This splash is never shown or closed, so it does not free itself.
    delete splash.data();
    TfrmMain* m = MakeMain();
    EXPECT_FALSE(m->TilerActive());
    EXPECT_TRUE(m->mdiArea->TilerPicture().isNull());
    EXPECT_EQ(m->mdiArea->BackgroundColor(), QColor(0x3A, 0x6E, 0xA5));
}

using MainStatusBar = ShellTest;

TEST_F(MainStatusBar, PanelsAndTheRecorderMarkFollowTheTag) {
    TfrmMain* m = MakeMain();
    TMainStatusBar* bar = m->StatusBar;
    bar->resize(600, 22);
    // With a width of 600 the first four panels have fixed places and end at 170. The message
    // panel takes the rest, 600 - 170 = 430.
    EXPECT_EQ(bar->PanelRect(0), QRect(0, 0, 50, 22));
    EXPECT_EQ(bar->PanelRect(3), QRect(150, 0, 20, 22));
    EXPECT_EQ(bar->PanelRect(4), QRect(170, 0, 430, 22));
    EXPECT_EQ(bar->RecorderImage(), -1);
    // Sends the indicator's signal directly, so the mark can be tested without recording anything.
    // States 1 and 3 show the same image, state 2 another, and -1 stands for none.
    emit RecorderManager()->Indicator()->Changed(1);
    EXPECT_EQ(bar->RecorderImage(), 42);
    emit RecorderManager()->Indicator()->Changed(2);
    EXPECT_EQ(bar->RecorderImage(), 48);
    emit RecorderManager()->Indicator()->Changed(3);
    EXPECT_EQ(bar->RecorderImage(), 42);
    // The bar refers to images by index, so these have to exist in the window's list; 49, 51 and
    // 52 are the ones used for messages.
    for (int index : {42, 48, 49, 51, 52}) EXPECT_FALSE(m->ilImages->Icon(index).isNull()) << index;
}

TEST_F(MainStatusBar, AMessageShowsWithItsIconKeepsTheRecorderBitsAndGoesAfterAboutTwoSeconds) {
    TfrmMain* m = MakeMain();
    TMainStatusBar* bar = m->StatusBar;
    // Puts the recorder into state 1 first, so that the checks below can tell whether a message
    // disturbs it.
    emit RecorderManager()->Indicator()->Changed(1);
    // Kinds 1 to 3 have an image of their own. Kind 0 and an unknown one such as 7 show the text
    // without an image.
    struct {
        int Kind, Image;
    } kinds[] = {{1, 51}, {2, 49}, {3, 52}, {0, -1}, {7, -1}};
    for (auto k : kinds) {
        ShowStatusMessage(QStringLiteral("Saved."), k.Kind);
        EXPECT_EQ(bar->MessageImage(), k.Image) << k.Kind;
        // The recorder's state is kept in the two lowest bits of the tag, which the message
        // shares. Showing a message must not change them.
        EXPECT_EQ(bar->Tag() & 3, 1);
    }
    ShowStatusMessage(QStringLiteral("Done."), 2);
    EXPECT_EQ(bar->PanelText(4), QStringLiteral("Done."));
    EXPECT_EQ(m->tmrStatusMessage->interval(), 2000);
    EXPECT_TRUE(m->tmrStatusMessage->isActive());
    // A second message restarts the period
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->tmrStatusMessage->remainingTime() < 1900; }, 1500));
    ShowStatusMessage(QStringLiteral("Again."), 1);
    // Less than 1900 ms were left before the second message, so 1950 or more can only come from a
    // restarted timer. The bound is below 2000 because some time passes before it is read.
    EXPECT_GE(m->tmrStatusMessage->remainingTime(), 1950);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->PanelText(4).isEmpty(); }, 4000));
    EXPECT_EQ(bar->MessageImage(), -1);
    // The tag is back to the recorder's state alone: the message's part is cleared, the recorder's
    // mark stays.
    EXPECT_EQ(bar->Tag(), 1);
    EXPECT_FALSE(m->tmrStatusMessage->isActive());
}

TEST_F(MainStatusBar, HintsGoToTheMessagePanelExceptMultiLineOnes) {
    TfrmMain* m = MakeMain();
    // Qt sends this event when the mouse is over a control or menu item with a status tip. Sending
    // it straight to the window needs neither.
    QStatusTipEvent tip(QStringLiteral("Opens the Enterprise Manager"));
    QCoreApplication::sendEvent(m, &tip);
    EXPECT_EQ(m->StatusBar->PanelText(4), QStringLiteral("Opens the Enterprise Manager"));
    QStatusTipEvent multi(QStringLiteral("//multi line one"));
    QCoreApplication::sendEvent(m, &multi);
    // A hint that starts with the multi-line mark is not shown, and the previous hint is cleared
    // instead of being left standing.
    EXPECT_EQ(m->StatusBar->PanelText(4), QString());
}
