// The tip-of-the-day component: button layouts, the window, random tips from the list or a
// data set, the start-up flag in the registry, and the main window's instance shown at the end
// of the Enterprise Manager's loading.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "EMFakes.h"
#include "tvTipOfTheDay.h"
#include "uKLR_DataSet.h"

using namespace emtest;

namespace {

// A missing key, a missing value and a stored false all return false, so a caller that must tell
// them apart passes exists. Reading the registry directly checks what was really written, not what
// the component remembers.
bool ReadFlag(const QString& key, bool* exists = nullptr) {
    KRegistry reg;
    const bool open = reg.OpenKeyReadOnly(key);
    const bool has = open && reg.ValueExists(QStringLiteral("TipOfTheDay.ShowTipsAtStartup"));
    if (exists) *exists = has;
    return has && reg.ReadBool(QStringLiteral("TipOfTheDay.ShowTipsAtStartup"));
}

}  // namespace

using TipOfTheDay = ShellTest;

TEST_F(TipOfTheDay, ButtonsSitWhereTheLayoutPutsThemAndFollowTheSize) {
    TtvTipOfTheDay tips;
    // These sizes drive every number below. In the right column Close sits at 389 - 86 = 303, and
    // the tops 4, 32, 60 and 88 are 28 apart: 25 of button height plus a gap of 3.
    tips.SetDialogWidth(389);
    tips.SetDialogHeight(200);
    // The reference is still read after the second Add and after the layout changes, so the
    // collection must not move its buttons when it grows.
    TExtraButton& first = tips.ExtraButtons.Add();
    TExtraButton& second = tips.ExtraButtons.Add();
    EXPECT_EQ(first.Caption, QLatin1String("ExtraButton0"));
    EXPECT_EQ(second.Caption, QLatin1String("ExtraButton1"));
    // Right: a column, "Close" at the top
    EXPECT_EQ(tips.CloseButtonRect(), QRect(303, 4, 75, 25));
    EXPECT_EQ(tips.NextButtonRect().topLeft(), QPoint(303, 32));
    EXPECT_EQ(QPoint(first.Left, first.Top), QPoint(303, 60));
    EXPECT_EQ(QPoint(second.Left, second.Top), QPoint(303, 88));
    // Bottom: a row, "Next Tip" 79 pixels left of "Close", each extra button 79 further
    tips.SetLayout(layButtonsBottom);
    EXPECT_EQ(tips.CloseButtonRect().topLeft(), QPoint(304, 147));
    EXPECT_EQ(tips.NextButtonRect().topLeft(), QPoint(225, 147));
    EXPECT_EQ(QPoint(first.Left, first.Top), QPoint(146, 147));
    EXPECT_EQ(QPoint(second.Left, second.Top), QPoint(67, 147));
    // The setter alone must move the buttons, with no window open. Close goes to 500 - 85 = 415,
    // Next Tip to 336 and the first extra button to 257, while the button size stays fixed.
    tips.SetDialogWidth(500);
    EXPECT_EQ(first.Left, 500 - 79 - 164);
    EXPECT_EQ(first.Width, 75);
    EXPECT_EQ(first.Height, 25);
}

TEST_F(TipOfTheDay, TheWindowShowsARandomTipAndExecutingAgainBringsItForward) {
    TtvTipOfTheDay tips;
    // In this mode Execute returns while the window is still open, which lets the test inspect it
    // and click its buttons.
    tips.ShowMode = smOnTop;
    tips.RegistryKey = KLR_REGISTRY_ROOT;
    tips.Tips = {QStringLiteral("one"), QStringLiteral("two \u00e9"), QStringLiteral("three")};
    EXPECT_TRUE(tips.Execute());
    QDialog* w = tips.Window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QLatin1String("Tip of the Day"));
    EXPECT_EQ(w->size(), QSize(396, 250));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(tips.Tips.contains(tips.TipLabel()->text()));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblDidYouKnow"))->text(), QLatin1String("Did you know..."));
    EXPECT_EQ(w->findChild<QCheckBox*>(QStringLiteral("chkShowTips"))->text(), QLatin1String("&Show Tips at Startup"));
    // Every tip comes up sooner or later
    QSet<QString> seen;
    // The draw is random, so the loop stops once all three tips were seen and gives up after 200
    // clicks. With an even draw, missing one that long has a chance of about 3 * (2/3)^200.
    for (int i = 0; i < 200 && seen.size() < 3; ++i) {
        tips.NextButton()->click();
        seen.insert(tips.TipLabel()->text());
    }
    EXPECT_EQ(seen.size(), 3);
    EXPECT_TRUE(tips.Execute());
    // The second Execute must reuse the open window, so the pointer is compared and not just the
    // return value.
    EXPECT_EQ(tips.Window(), w);
    // Unchecking and closing writes false
    tips.ShowTipsCheckBox()->setChecked(false);
    w->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
    // The window may go away only once events are processed, so the test waits up to five seconds.
    // After this line w no longer points to a live dialog.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tips.Window() == nullptr; }, 5000));
    EXPECT_FALSE(tips.ShowTipsAtStartup());
    bool exists = false;
    // The result alone would also be false if nothing had been written; exists proves that closing
    // stored the value.
    EXPECT_FALSE(ReadFlag(KLR_REGISTRY_ROOT, &exists));
    EXPECT_TRUE(exists);
    // The next start reads it
    TtvTipOfTheDay next;
    next.RegistryKey = KLR_REGISTRY_ROOT;
    // A new component starts with the flag on, and setting the key reads nothing. Only Loaded
    // fetches the stored false.
    EXPECT_TRUE(next.ShowTipsAtStartup());
    next.Loaded();
    EXPECT_FALSE(next.ShowTipsAtStartup());
}

TEST_F(TipOfTheDay, WithoutTipsTheTextIsEmptyAndAModalWindowRunsThroughThePrompter) {
    TtvTipOfTheDay tips;
    tips.RegistryKey = QStringLiteral("Software\\KeldaraTest");
    // This marker differs from an empty text, so the check below also fails if the handler never
    // ran or found no label.
    QString shownTip = QStringLiteral("<none>");
    // The dialog exists only while the modal Execute runs, so its label must be read inside the
    // handler. Afterwards Window() is already null.
    prompter.SetHandler([&](const KPromptRequest& r) {
        if (auto* label = r.dialog ? r.dialog->findChild<QLabel*>(QStringLiteral("lblTip")) : nullptr) shownTip = label->text();
        return KPromptAnswer{};
    });
    EXPECT_TRUE(tips.Execute());
    EXPECT_EQ(shownTip, QString());
    EXPECT_EQ(tips.Window(), nullptr);
    // The box was left alone, so the run must have stored true under the key of this test.
    EXPECT_TRUE(ReadFlag(QStringLiteral("Software\\KeldaraTest")));
}

TEST_F(TipOfTheDay, TipsFromADataSetFieldAndASourceWithoutOne) {
    TtvTipOfTheDay tips;
    TDataSource source;
    source.Name = QStringLiteral("dsTips");
    tips.DataSource = &source;
    tips.DataField = QStringLiteral("TIP");
    // The text is checked as well as the throw: it must carry the component's name, and
    // ADD_FAILURE catches the case where RandomTip returns normally.
    try {
        tips.RandomTip();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QLatin1String("No dataset assigned to TDatasource component dsTips"));
    }
    KDataSet set;
    set.AddField(KFieldDef(QStringLiteral("TIP"), ftString, 40));
    set.Open();
    for (const char* t : {"first", "second", "third"}) {
        set.Append();
        set.FieldByName(QStringLiteral("TIP"))->SetAsString(QLatin1String(t));
        set.Post();
    }
    source.DataSet = &set;
    QSet<QString> seen;
    for (int i = 0; i < 200 && seen.size() < 3; ++i) seen.insert(tips.RandomTip());
    EXPECT_EQ(seen, (QSet<QString>{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
}

using TipAtStartup = EMTest;

TEST_F(TipAtStartup, TheMainWindowsTipsShowAtTheEndOfLoadingOnlyWhenSet) {
    WriteServer(QStringLiteral("{A}"), QStringLiteral("A"), QStringLiteral("h1"), ctFirebird, QString());
    for (bool show : {true, false}) {
        SCOPED_TRACE(show ? "shown" : "not shown");
        // The flag has to be written before StartMain, because the tips are shown or skipped
        // during loading.
        TipsAtStartup(show);
        StartMain();
        ASSERT_NE(main->Tips, nullptr);
        EXPECT_EQ(main->Tips->Tips.size(), 17);
        EXPECT_EQ(main->Tips->Tips.first(),
                  QLatin1String("... you can edit multiple SQL statements and execute a single SQL statement in the SQL Editor when you select the statement you want to execute?"));
        EXPECT_EQ(main->Tips->DialogWidth(), 389);
        EXPECT_EQ(main->Tips->DialogHeight(), 200);
        EXPECT_EQ(main->Tips->Window() != nullptr, show);
        if (show) {
            QPushButton* whatsNew = main->Tips->Window()->findChild<QPushButton*>(QStringLiteral("btnExtra0"));
            ASSERT_NE(whatsNew, nullptr);
            EXPECT_EQ(whatsNew->text(), QLatin1String("What's new?"));
            // The same place the right-hand column gives a first extra button at a dialog width of
            // 389.
            EXPECT_EQ(whatsNew->geometry().topLeft(), QPoint(303, 60));
            whatsNew->click();
            EXPECT_TRUE(help.last().endsWith(QLatin1String("#10"))) << qPrintable(help.join(QLatin1Char(',')));
            // The tip window is still open here and is removed before the modules are unloaded and
            // the main window is reset, so the second pass starts with neither.
            delete main->Tips->Window();
        }
        MM_UnloadModules();
        main.reset();
    }
}
