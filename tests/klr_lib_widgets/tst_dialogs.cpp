// The message window, the wait window, the tip dialog, suppressible confirmations and the
// application's exception guard.
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "KGuardedApplication.h"
#include "SchemaTestObjects.h"
#include "WidgetFixture.h"
#include "fIBSLogin.h"
#include "fMessage.h"
#include "fTipDialog.h"
#include "fWaitAMoment.h"
#include "uDSAMessage.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uKLR_InterfaceList.h"

namespace {

// Texts are numbered from 1 in the order of the levels, so the second entry reads "message 2"
// whatever its level.
TMessageList Messages(std::initializer_list<TMessageLevel> levels) {
    TMessageList m;
    int n = 0;
    for (TMessageLevel l : levels) m.Add(l, QStringLiteral("message %1").arg(++n));
    return m;
}

// What the message window looked like when it was shown
struct Seen {
    // These values are copied while the window is up, because the window may be gone once Execute
    // returns. The defaults mean "not seen", so a test that expects true fails if the handler
    // never ran.
    bool shown = false;
    bool continueEnabled = false;
    bool checkVisible = false;
    bool checked = false;
    QStringList texts;
    QList<int> levels;
};

}  // namespace

class Dialogs : public WidgetTest {
protected:
    // Answers the message window, recording it, and sets its check box when asked
    void ScriptMessageWindow(Seen& seen, int result, int setCheck = -1) {
        // The handler keeps a reference to seen, so that object must live as long as the handler
        // can be called. Scripting the window again replaces the earlier handler. For setCheck, -1
        // leaves the box alone, 0 unticks it and 1 ticks it.
        prompter.SetHandler([&seen, result, setCheck](const KPromptRequest& r) {
            KPromptAnswer a;
            auto* dlg = qobject_cast<TfrmMessage*>(r.dialog);
            // A request for some other dialog gets the default answer and leaves seen untouched.
            if (!dlg) return a;
            seen.shown = true;
            seen.continueEnabled = dlg->btnContinue->isEnabled();
            // isHidden tells whether the box itself was hidden. isVisible would also be false when
            // the window around it is not on screen.
            seen.checkVisible = !dlg->chkDontShow->isHidden();
            seen.checked = dlg->chkDontShow->isChecked();
            for (int i = 0; i < dlg->grdMessages->rowCount(); ++i) {
                seen.texts << dlg->grdMessages->item(i, 1)->text();
                // The level is kept as user data of the first column, while the text stands in the
                // second.
                seen.levels << dlg->grdMessages->item(i, 0)->data(Qt::UserRole).toInt();
                EXPECT_GE(dlg->grdMessages->rowHeight(i), 36);
            }
            if (setCheck >= 0) dlg->chkDontShow->setChecked(setCheck == 1);
            a.result = result;
            return a;
        });
    }
    bool OnlyWarn() const { return settings->GetSettingByName("OnlyWarnIfNoMessages").AsBoolean(); }
};

TEST_F(Dialogs, MessageDecisionTable) {
    struct Case {
        std::initializer_list<TMessageLevel> levels;
        bool onlyWarn, show, continueEnabled;
    } cases[] = {
        {{}, false, false, false},
        {{}, true, false, false},
        {{mlMessage}, false, true, true},
        {{mlMessage, mlMessage}, true, false, false},
        {{mlWarning}, true, true, true},
        {{mlMessage, mlWarning}, false, true, true},
        {{mlError}, true, true, false},
        {{mlMessage, mlError, mlWarning}, false, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // An empty list is never shown. Plain messages are shown unless onlyWarn is set, warnings
        // show in either case, and one error among other messages is enough to disable Continue.
        const TMessageDecision d = KLR_DecideMessages(Messages(c.levels), c.onlyWarn);
        EXPECT_EQ(d.Show, c.show) << "case " << n;
        // ContinueEnabled has no meaning for a window that is not shown, so it is compared only
        // when Show is true.
        if (d.Show) EXPECT_EQ(d.ContinueEnabled, c.continueEnabled) << "case " << n;
        ++n;
    }
}

TEST_F(Dialogs, MessageWindowShowsTheObjectsMessagesAndWritesTheCheckBox) {
    klrtest::TTestObject table(QStringLiteral("CUSTOMERS"));
    table.SaveMessages()->Add(mlMessage, QStringLiteral("Column added"));
    table.SaveMessages()->Add(mlWarning, QStringLiteral("No primary key"));
    Seen seen;
    // The fixture declares the setting as "0", so the box starts clear; the script ticks it before
    // answering OK.
    ScriptMessageWindow(seen, mrOk, 1);
    EXPECT_EQ(TfrmMessage::Execute(&table), mrOk);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.continueEnabled);
    EXPECT_TRUE(seen.checkVisible);
    EXPECT_FALSE(seen.checked) << "the check box shows the setting";
    EXPECT_EQ(seen.texts, QStringList({"Column added", "No primary key"}));
    EXPECT_EQ(seen.levels, QList<int>({mlMessage, mlWarning}));
    EXPECT_TRUE(OnlyWarn()) << "the ticked box turned the setting on";

    // Only plain messages with the setting on: not shown at all
    klrtest::TTestObject view(QStringLiteral("V"));
    view.SaveMessages()->Add(mlMessage, QStringLiteral("fine"));
    // The number of requests is noted first, so that the check after the call proves that no
    // window was asked for, although Execute still answers mrOk.
    const int asked = prompter.Count();
    EXPECT_EQ(TfrmMessage::Execute(&view), mrOk);
    EXPECT_EQ(prompter.Count(), asked);

    // An error disables Continue; unticking turns the setting off for the next call
    view.SaveMessages()->Add(mlError, QStringLiteral("bad"));
    Seen second;
    // The script unticks the box and then cancels. The setting is off afterwards, so the box is
    // written back whatever the answer was.
    ScriptMessageWindow(second, mrCancel, 0);
    EXPECT_EQ(TfrmMessage::Execute(&view), mrCancel);
    EXPECT_FALSE(second.continueEnabled);
    EXPECT_TRUE(second.checked);
    EXPECT_FALSE(OnlyWarn());
    Seen third;
    ScriptMessageWindow(third, mrOk);
    klrtest::TTestObject plain(QStringLiteral("P"));
    plain.SaveMessages()->Add(mlMessage, QStringLiteral("just so"));
    TfrmMessage::Execute(&plain);
    // A plain message shows again, which proves that the setting read by the next call is the one
    // just turned off.
    EXPECT_TRUE(third.shown);
}

TEST_F(Dialogs, MessageWindowWithListsTakesOnlyNewOrChangedItems) {
    klrtest::TTestObject table(QStringLiteral("T"));
    table.SaveMessages()->Add(mlMessage, QStringLiteral("table"));
    klrtest::TTestObject fresh(QStringLiteral("I1")), same(QStringLiteral("I2")), changed(QStringLiteral("I3"));
    // Each of the three objects carries a warning, so the state alone decides: I1 is marked new,
    // I3 is loaded and then changed, and I2 is neither, so its warning is left out.
    fresh.New();
    changed.Loaded();
    changed.Changed();
    for (auto* o : {&fresh, &same, &changed}) o->SaveMessages()->Add(mlWarning, o->GetName());
    TKLR_InterfaceList list(otIndex);
    list.Add(&fresh);
    list.Add(&same);
    list.Add(&changed);
    Seen seen;
    ScriptMessageWindow(seen, mrOk);
    // The table's own messages come first, then those of the lists in order. A null entry among
    // the lists is skipped.
    TfrmMessage::Execute(&table, {&list, nullptr});
    EXPECT_EQ(seen.texts, QStringList({"table", "I1", "I3"}));
    // The items live on this function's stack, so the list lets go of them before they are
    // destroyed.
    list.Clear();
}

TEST_F(Dialogs, MessageWindowSingleForms) {
    Seen seen;
    ScriptMessageWindow(seen, mrOk);
    // The display text ends where "STATEMENT:" begins and is then trimmed, so the SQL is cut off
    // and the blanks and the line break around the message go too.
    Exception e(QStringLiteral("  Table is in use.\nSTATEMENT:\ndrop table T"));
    EXPECT_EQ(TfrmMessage::Execute(e), mrOk);
    EXPECT_EQ(seen.texts, QStringList({"Table is in use."}));
    EXPECT_EQ(seen.levels, QList<int>({mlError}));
    // An exception is shown without the check box, since the setting concerns lists of messages.
    EXPECT_FALSE(seen.checkVisible);

    Seen lines;
    ScriptMessageWindow(lines, mrOk);
    TfrmMessage::Execute(QStringList({"one", "two"}), mlWarning);
    // A string list becomes a single row with its lines joined, not one row per string.
    EXPECT_EQ(lines.texts, QStringList({"one\ntwo"}));
    EXPECT_EQ(lines.levels, QList<int>({mlWarning}));

    EXPECT_EQ(KLR_ExceptionDisplayText("no statement here "), "no statement here");
    // When nothing stands before "STATEMENT:" the result is an empty string.
    EXPECT_EQ(KLR_ExceptionDisplayText("STATEMENT: only"), "");
}

TEST_F(Dialogs, MessageWindowRefusesObjectsWithoutMessages) {
    class Plain : public klrtest::TTestObject {
    public:
        Plain() : TTestObject(QStringLiteral("LONELY")) {}
        // The object answers null for every interface it is asked for, which leads Execute to the
        // error under test.
        IInterface* QueryInterfaceObject(const TGUID&) override { return nullptr; }
    } plain;
    try {
        // The cast selects the overload that takes the base interface, and the exception has to
        // name the object.
        TfrmMessage::Execute(static_cast<IKLR_BaseInterface*>(&plain));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Object \"LONELY\" does not support IKLR_SchemaObject, IKLR_DatabaseObject or "
                               "IKLR_ServerObject interface.");
    }
}

TEST_F(Dialogs, CopyToClipboardJoinsAllRows) {
    std::unique_ptr<TfrmMessage> dlg(KLR_CreateForm<TfrmMessage>());
    dlg->Fill(Messages({mlMessage, mlError}));
    // The action is triggered on a form that was never shown, so the copy depends on the rows
    // alone and not on focus or selection.
    dlg->actCopyToClipboard->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "message 1\nmessage 2");
    EXPECT_EQ(dlg->actCopyToClipboard->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));

    // Ctrl+C in the shown window copies all rows, also with the focus in the list
    QGuiApplication::clipboard()->clear();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QApplication::setActiveWindow(dlg.get());
    dlg->grdMessages->setFocus();
    // Qt's item views handle Ctrl+C themselves and copy the current cell. Making a cell current
    // gives that handling something to copy, so the test shows that the dialog's shortcut wins.
    dlg->grdMessages->setCurrentCell(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == dlg->grdMessages; }));
    QTest::keyClick(dlg->grdMessages, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "message 1\nmessage 2");
}

class WaitWindow : public WidgetTest {
protected:
    // The wait window and the command line arguments are shared by the whole program. They are
    // reset here, even after a failed assertion, so they cannot reach the next test, and before
    // the base class takes down the settings.
    void TearDown() override {
        TfrmWaitAMoment::HideForm();
        ResetCommandLineArguments();
        WidgetTest::TearDown();
    }
};

TEST_F(WaitWindow, ASecondShowChangesNothing) {
    TfrmWaitAMoment::ShowForm(QStringLiteral("Loading"), QStringLiteral("Reading tables..."), true, 3);
    TfrmWaitAMoment* w = TfrmWaitAMoment::Instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Loading");
    EXPECT_EQ(w->lblText->text(), "Reading tables...");
    EXPECT_FALSE(w->pbProgress->isHidden());
    // The second call differs in every argument, so any of them taking effect would show: caption,
    // text, visible bar or maximum.
    TfrmWaitAMoment::ShowForm(QStringLiteral("Other"), QStringLiteral("Other text"), false, 10);
    EXPECT_EQ(TfrmWaitAMoment::Instance(), w);
    EXPECT_EQ(w->windowTitle(), "Loading");
    EXPECT_EQ(w->lblText->text(), "Reading tables...");
    EXPECT_FALSE(w->pbProgress->isHidden());
    EXPECT_EQ(w->pbProgress->maximum(), 3);
    // Five ticks against a maximum of 3 leave the bar at 3; extra ticks are harmless.
    for (int i = 0; i < 5; ++i) TfrmWaitAMoment::ProgressTick();
    EXPECT_EQ(w->pbProgress->value(), 3);
    TfrmWaitAMoment::SetText(QStringLiteral("Almost done"));
    EXPECT_EQ(w->lblText->text(), "Almost done");
    // HideForm ends the window, so w must not be used after this line.
    TfrmWaitAMoment::HideForm();
    EXPECT_EQ(TfrmWaitAMoment::Instance(), nullptr);
    TfrmWaitAMoment::ProgressTick();  // no window: nothing
}

TEST_F(WaitWindow, DefaultTextsAndBlockedInput) {
    QWidget other;
    other.show();
    // The active window is read before the wait window opens, because the wait window may become
    // the active one itself.
    const QWidget* active = QApplication::activeWindow();
    TfrmWaitAMoment::ShowForm();
    TfrmWaitAMoment* w = TfrmWaitAMoment::Instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Please wait a moment...");
    EXPECT_EQ(w->lblText->text(), "Processing...");
    EXPECT_TRUE(w->pbProgress->isHidden());
    EXPECT_EQ(w->size(), QSize(368, 64));
    // Centred on the active window, or on the screen without one
    const QPoint centre = active ? active->frameGeometry().center()
                                 : QGuiApplication::primaryScreen()->availableGeometry().center();
    // Two pixels are allowed because the centre of a frame with an even size is rounded.
    EXPECT_LE((w->frameGeometry().center() - centre).manhattanLength(), 2) << (active ? "window" : "screen");
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(QApplication::activeModalWidget(), w) << "input to other windows is blocked";
    TfrmWaitAMoment::HideForm();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(WaitWindow, ClicksOnOtherWindowsDoNotGetThroughWhileItShows) {
    QWidget other;
    other.resize(200, 100);
    auto* button = new QPushButton(QStringLiteral("Drop table"), &other);
    button->setGeometry(10, 10, 120, 30);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const QPoint at = button->geometry().center();
    // The click is sent to the native window handle, so it takes the path on which Qt blocks input
    // for a modal window. Sent straight to the button, it would skip that check.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, at);
    // This first click proves that the position hits the button. Without it, a missing click later
    // on would prove nothing.
    ASSERT_EQ(clicks, 1) << "the click reaches the window while no wait window shows";

    TfrmWaitAMoment::ShowForm(QStringLiteral("Loading"), QStringLiteral("Reading tables..."), true, 5);
    ASSERT_NE(TfrmWaitAMoment::Instance(), nullptr);
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, at);
    TfrmWaitAMoment::ProgressTick();  // the long work pumps events
    TfrmWaitAMoment::SetText(QStringLiteral("Still reading..."));
    // The check comes after the tick and the text change, so a click that was merely queued would
    // have been delivered by then.
    EXPECT_EQ(clicks, 1) << "a click during the long work must not run the other window's action";

    TfrmWaitAMoment::HideForm();
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, at);
    // The count is 2 and not 3: the click made during the wait was dropped, not kept for later.
    EXPECT_EQ(clicks, 2) << "input flows again once the wait window is gone";
}

TEST_F(WaitWindow, SwitchesSuppressIt) {
    // The switch works with a slash or a dash and in either case, and /debug suppresses the window
    // too. Ticks and text changes without a window do nothing and do not create one.
    for (const char* sw : {"/nowaitdialog", "-NOWAITDIALOG", "/debug"}) {
        SetCommandLineArguments({QString::fromLatin1(sw)});
        TfrmWaitAMoment::ShowForm(QStringLiteral("c"), QStringLiteral("t"), true, 5);
        EXPECT_EQ(TfrmWaitAMoment::Instance(), nullptr) << sw;
        TfrmWaitAMoment::ProgressTick();
        TfrmWaitAMoment::SetText(QStringLiteral("x"));
        EXPECT_EQ(TfrmWaitAMoment::Instance(), nullptr) << sw;
    }
}

TEST_F(Dialogs, TipDialogShowsOnlyWhenAsked) {
    // With false as the first argument the call returns without asking the prompter.
    TfrmTipDialog::ClassExecute(false, QStringLiteral("tip"), QString(), 0);
    EXPECT_EQ(prompter.Count(), 0);
    int helpAsked = -1;
    KLR_SetHelpViewer([&](const QString&, int context) { helpAsked = context; });
    QString heading, tip;
    bool helpVisible = false;
    prompter.SetHandler([&](const KPromptRequest& r) {
        auto* dlg = qobject_cast<TfrmTipDialog*>(r.dialog);
        KPromptAnswer a;
        if (!dlg) return a;
        heading = dlg->lblHeading->text();
        tip = dlg->lblTip->text();
        helpVisible = !dlg->btnFeatureHelp->isHidden();
        // The button is clicked while the dialog runs, and the help viewer records the context it
        // is given.
        if (helpVisible) dlg->btnFeatureHelp->click();
        a.result = mrOk;
        return a;
    });
    // An empty heading falls back to the standard one, and a help context of 0 hides the help
    // button.
    TfrmTipDialog::ClassExecute(true, QStringLiteral("Press F12."), QString(), 0);
    EXPECT_EQ(heading, "Did you know...");
    EXPECT_EQ(tip, "Press F12.");
    EXPECT_FALSE(helpVisible);
    TfrmTipDialog::ClassExecute(true, QStringLiteral("Drag tables."), QStringLiteral("Hint"), 4711);
    EXPECT_EQ(heading, "Hint");
    EXPECT_TRUE(helpVisible);
    EXPECT_EQ(helpAsked, 4711);
    KLR_SetHelpViewer(nullptr);
}

TEST_F(Dialogs, SuppressedConfirmationAnswersItsStoredResult) {
    // The dots of an identifier become spaces in its registry key name.
    EXPECT_EQ(DSASubKeyName("editor.sql.close"), "editor sql close");
    EXPECT_EQ(DSASubKeyName("navigator.dropobject"), "navigator dropobject");
    EXPECT_EQ(DSASubKeyName("em.server.delete"), "em server delete");

    prompter.Push(mrNo, QString(), true);  // "No" and "don't show again"
    EXPECT_EQ(DSAIdentsMessageDlg("Close?", mtConfirmation, mbYesNoCancel, 0, "editor.sql.close", mrYes), mrNo);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].kind, KPromptRequest::Confirmation);
    KRegistry reg(registry);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + KLR_DSADialogsRegistryKey() + "\\editor sql close"));
    EXPECT_EQ(reg.ReadInteger("DontShow"), 1);

    // No answer is queued for this call. The stored mrNo comes back although the default passed in
    // is mrYes, so the first answer was kept along with the DontShow mark.
    EXPECT_EQ(DSAIdentsMessageDlg("Close?", mtConfirmation, mbYesNoCancel, 0, "editor.sql.close", mrYes), mrNo);
    EXPECT_EQ(prompter.Count(), 1) << "a suppressed dialog is not shown";

    // Suppressed by the preferences page alone (no stored answer): the default
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("\\" + KLR_DSADialogsRegistryKey() + "\\navigator disconnect", true));
    // Only the mark is written, with no result beside it, which leaves the default given by the
    // caller as the answer.
    reg.WriteInteger("DontShow", 1);
    EXPECT_EQ(DSAIdentsMessageDlg("Disconnect?", mtConfirmation, mbYesNoCancel, 0, "navigator.disconnect", mrYes),
              mrYes);
    EXPECT_EQ(prompter.Count(), 1);

    // Shown again once re-enabled; a Cancel is never remembered
    DSAShowAgain("editor.sql.close");
    // The script asks not to be shown again but cancels. Storing that would cancel the action on
    // each later call without a question, so the dialog stays active.
    prompter.Push(mrCancel, QString(), true);
    EXPECT_EQ(DSAIdentsMessageDlg("Close?", mtConfirmation, mbYesNoCancel, 0, "editor.sql.close", mrYes), mrCancel);
    EXPECT_FALSE(DSAIsSuppressed("editor.sql.close", mrYes));
    // A dialog asked once is listed for the preferences page
    prompter.Push(mrYes);
    DSAIdentsMessageDlg("New?", mtConfirmation, mbYesNo, 0, "editor.sql.new", mrYes);
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + KLR_DSADialogsRegistryKey()));
    EXPECT_TRUE(reg.GetKeyNames().contains("editor sql new"));
}

TEST_F(Dialogs, PrompterDefaultsAndRecording) {
    QString value = "old";
    prompter.Push(mrOk, QStringLiteral("new"));
    EXPECT_TRUE(Prompter().InputQuery("T", "P", value));
    EXPECT_EQ(value, "new");
    // On Cancel the caller's variable keeps its value, even though the script supplied a text.
    prompter.Push(mrCancel, QStringLiteral("ignored"));
    EXPECT_FALSE(Prompter().InputQuery("T", "P", value));
    EXPECT_EQ(value, "new");
    prompter.Push(mrOk, QStringLiteral("/tmp/x.sql"));
    EXPECT_EQ(Prompter().GetSaveFileName("Save", "x.sql", "SQL (*.sql)", "sql"), "/tmp/x.sql");
    prompter.Push(mrCancel);
    // A cancelled file dialog gives an empty name, so callers test for that.
    EXPECT_EQ(Prompter().GetOpenFileName("Open", "", "*"), "");
    EXPECT_EQ(Prompter().MessageDlg("Sure?", mtConfirmation, mbYesNo), mrYes) << "empty queue: the default";
    // The request answered by default is recorded too, which makes five requests for four scripted
    // answers.
    EXPECT_EQ(prompter.Count(), 5);
}

TEST_F(Dialogs, AWindowFreedWithItsParentDuringItsLoopIsNotFreedAgain) {
    // The parent goes away while the dialog runs (a connection window closed by a disconnect):
    // it frees the dialog with it, and the caller must neither free nor read it afterwards
    auto runFreeingParent = [this](const std::function<void(QWidget*)>& run) {
        QPointer<QWidget> parent(new QWidget);
        parent->show();
        // The message window takes the active window as its parent, so the parent must be active
        // before the call.
        QApplication::setActiveWindow(parent);
        prompter.SetHandler([&parent](const KPromptRequest& r) {
            EXPECT_NE(r.dialog, nullptr);
            delete parent.data();
            KPromptAnswer a;
            a.result = mrOk;
            return a;
        });
        run(parent);
        EXPECT_TRUE(parent.isNull());
        // The handler refers to the local parent, so it is removed before this function returns.
        prompter.SetHandler(nullptr);
    };
    QString user = "guest", password = "pw", role = "R";
    runFreeingParent([&](QWidget* parent) {
        EXPECT_FALSE(TfrmIBSLogin::Execute(user, password, role, true, parent)) << "nothing to read: as cancelled";
    });
    // The login fields are joined and compared at once; none of them may change when the dialog is
    // gone.
    EXPECT_EQ(user + password + role, "guestpwR");
    runFreeingParent([](QWidget* parent) { TfrmTipDialog::ClassExecute(true, "tip", QString(), 0, parent); });
    // The setting is noted before the message windows run, so that the check after them shows any
    // write from a lost check box.
    const bool onlyWarn = KLR_OnlyWarnIfNoMessages();
    runFreeingParent([](QWidget* parent) {
        ASSERT_EQ(QApplication::activeWindow(), parent) << "the message window's parent";
        TfrmMessage::Execute(QStringLiteral("lost"), mlWarning);
    });
    klrtest::TTestObject table(QStringLiteral("T"));
    table.SaveMessages()->Add(mlWarning, QStringLiteral("No primary key"));
    runFreeingParent([&table](QWidget* parent) {
        ASSERT_EQ(QApplication::activeWindow(), parent);
        TfrmMessage::Execute(&table);
    });
    EXPECT_EQ(KLR_OnlyWarnIfNoMessages(), onlyWarn) << "a check box that is gone writes nothing";

    // The standard dialogs of the prompter, their loops really running
    KQtPrompter qt;
    struct Case {
        KPromptRequest::Kind kind;
        const char* what;
    } cases[] = {{KPromptRequest::Confirmation, "confirmation"}, {KPromptRequest::Input, "input box"},
                 {KPromptRequest::OpenFile, "file dialog"}};
    for (const Case& c : cases) {
        QPointer<QWidget> parent(new QWidget);
        // The timer is set before Ask, which blocks. It fires once the dialog's own event loop
        // runs, so the parent is deleted from inside that loop.
        QTimer::singleShot(0, [parent] { delete parent.data(); });
        KPromptRequest r;
        r.kind = c.kind;
        r.parent = parent;
        r.text = QStringLiteral("Drop the table?");
        r.buttons = mbYesNoCancel;
        // The request offers "don't show again", so the check below also covers reading that box
        // after the dialog is gone.
        r.canSuppress = true;
        const KPromptAnswer a = qt.Ask(r);
        EXPECT_TRUE(parent.isNull()) << c.what;
        EXPECT_EQ(a.result, mrCancel) << c.what;
        EXPECT_FALSE(a.dontShowAgain) << c.what;
    }
}

TEST(ModalGuard, ADialogIsNotEnteredTwiceNorTouchedAfterItWentAway) {
    // A dialog freed while its loop runs
    auto* dlg = new QDialog;
    QTimer::singleShot(0, dlg, [dlg] {
        // The timer fires inside the outer call's loop. The inner call on the same dialog must
        // return at once; the dialog is then deleted, and the outer call must return mrCancel
        // without reading a result from it.
        EXPECT_EQ(KLR_ExecModal(dlg), mrCancel) << "already in its loop";
        delete dlg;
    });
    EXPECT_EQ(KLR_ExecModal(dlg), mrCancel);
    QDialog ok;
    // A dialog that survives its loop passes its own result on, here mrYes.
    QTimer::singleShot(0, &ok, [&ok] { ok.done(mrYes); });
    EXPECT_EQ(KLR_ExecModal(&ok), mrYes);
    EXPECT_EQ(KLR_ExecModal(nullptr), mrCancel);
}

class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        // Just this event type throws; everything else takes the normal path, so the object
        // behaves like any other until the test posts the event.
        if (e->type() == QEvent::User) throw Exception(QStringLiteral("handler failed\nSTATEMENT: select 1"));
        return QObject::event(e);
    }
};

TEST_F(Dialogs, AnExceptionInAnEventHandlerIsShownAndTheProgramGoesOn) {
    auto* app = qobject_cast<KGuardedApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    Seen seen;
    ScriptMessageWindow(seen, mrOk);
    Thrower t;
    // The count belongs to the application object that all tests share, so the change is checked
    // and not the total.
    const int before = app->CaughtCount();
    QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
    // Delivers the posted event now, through the application. The exception must be caught there,
    // since it would otherwise leave this call and end the test.
    QCoreApplication::sendPostedEvents(&t);
    EXPECT_EQ(app->CaughtCount(), before + 1);
    // The caught exception reaches the message window with the same shortening as above: the text
    // from "STATEMENT:" on is gone.
    EXPECT_EQ(seen.texts, QStringList({"handler failed"}));
}

#include "tst_dialogs.moc"
