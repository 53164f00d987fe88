// The small controls: the version label over the version information layer, the credits
// scroller, the glow label, the tiler's placement, the bevel panel, the folder dialog, and the
// about box built from them.
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QVBoxLayout>

#include "ShellFixture.h"
#include "fAbout.h"
#include "uMainMdiArea.h"
#include "tvBrowseForFolderDialog.h"
#include "tvTiler.h"
#include "uBevelPanel.h"
#include "uTVGlowLabel.h"
#include "uTvScroller.h"
#include "uVersionInfo.h"
#include "verslab.h"

namespace {

// A file with a registered version block, taken away again at the end
struct VersionedFile {
    // dir is declared before file and is therefore constructed first, which the path built here
    // depends on. The block is registered under that path after the file has been written.
    explicit VersionedFile(const TVersionInfoBlock& block) : file(dir.File(QStringLiteral("versioned.so"))) {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        // The length matters: the file size tests expect exactly 1234 bytes.
        f.write(QByteArray(1234, 'x'));
        f.close();
        KLR_SetFileVersionInfo(file, block);
    }
    // Runs before the members are destroyed, so the registration goes while the path is still
    // known and the directory still exists.
    ~VersionedFile() { KLR_SetFileVersionInfo(file, std::nullopt); }
    klrtest::TempDir dir;
    QString file;
};

// Builds a block with two translations. A string key starts with both numbers of its translation
// as four hex digits each, so {0x0407, 0x04B0} becomes 040704B0. FileVersion differs between the
// two, which lets a test see which translation was read.
TVersionInfoBlock Block(const QString& fileVersion) {
    TVersionInfoBlock b;
    b.Translations = {{0x0407, 0x04B0}, {0x0409, 0x04E4}};
    b.Strings.insert(QStringLiteral("040704B0\\FileVersion"), fileVersion);
    b.Strings.insert(QStringLiteral("040704B0\\CompanyName"), QStringLiteral("Tolvane Productions"));
    // Present but empty, which the label reports differently from a key that is missing.
    b.Strings.insert(QStringLiteral("040704B0\\Comments"), QString());
    b.Strings.insert(QStringLiteral("040904E4\\FileVersion"), QStringLiteral("9.9.9.9"));
    // The label shows these two bits as "Debug Build, Private Build".
    b.FileFlags = 0x1 | 0x8;
    return b;
}

}  // namespace

// ---- version label --------------------------------------------------------------------------

TEST(VersionLabel, ShortFileVersionReadsMajorAndTwoDigitMinorAfterThePrefix) {
    const struct {
        const char* version;
        const char* shown;
    } cases[] = {{"3.0.1.7", "v 3.00"}, {"2.5.0.10", "v 2.05"}, {"10.12", "v 10.12"}, {"x.y", "v 0.00"}, {"7", "v 7.00"}};
    for (const auto& c : cases) {
        VersionedFile f(Block(QLatin1String(c.version)));
        TvznVersionLabel label;
        label.SetFilename(f.file);
        label.SetVersionResource(vrShortFileVersion);
        EXPECT_EQ(label.text(), QLatin1String(c.shown)) << c.version;
        EXPECT_EQ(label.InfoString(), label.text());
        label.SetShowInfoPrefix(false);
        // mid(2) cuts the prefix "v" and its space from the expected text: "v 3.00" becomes
        // "3.00".
        EXPECT_EQ(label.text(), QLatin1String(c.shown).mid(2)) << c.version;
    }
}

TEST(VersionLabel, AFileWithoutVersionInformationSaysSoForEveryItem) {
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("plain.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // Date and size could be read from the file itself, yet they report no data too: the missing
    // version block takes precedence over every item in this list.
    for (TVersionResources r : {vrFileVersion, vrShortFileVersion, vrDateTime, vrFileSize, vrFlags}) {
        TvznVersionLabel label;
        label.SetFilename(file);
        label.SetVersionResource(r);
        EXPECT_EQ(label.text(), TvznVersionLabel::ResourcePrefix(r) + QStringLiteral(" < No Data Available >")) << r;
    }
}

TEST(VersionLabel, TheFirstTranslationReplacesMinusOneAndIsKept) {
    VersionedFile f(Block(QStringLiteral("3.0.1.7")));
    TvznVersionLabel label;
    // The value "-1" means that no translation has been chosen yet. Setting a file name replaces
    // it with the first translation in that file's block.
    EXPECT_EQ(label.LangCharset(), QStringLiteral("-1"));
    label.SetFilename(f.file);
    EXPECT_EQ(label.LangCharset(), QStringLiteral("040704B0"));
    EXPECT_EQ(label.text(), QStringLiteral("File Version: 3.0.1.7"));
    // A block whose first translation is another keeps the one found first
    TVersionInfoBlock changed = Block(QStringLiteral("4.0"));
    // Just the list of translations changes; the strings of both stay in the block. The label can
    // therefore go on reading 4.0 under the translation it kept, where switching would have shown
    // 9.9.9.9.
    changed.Translations = {{0x0409, 0x04E4}};
    KLR_SetFileVersionInfo(f.file, changed);
    // The same name is set again to make the label read the block that was replaced behind its
    // back.
    label.SetFilename(f.file);
    EXPECT_EQ(label.LangCharset(), QStringLiteral("040704B0"));
    EXPECT_EQ(label.text(), QStringLiteral("File Version: 4.0"));
    // An explicit choice does replace the translation that was kept, and the text follows at once.
    label.SetLangCharset(QStringLiteral("040904E4"));
    EXPECT_EQ(label.text(), QStringLiteral("File Version: 9.9.9.9"));
}

TEST(VersionLabel, FailuresBecomeTextsInAngleBrackets) {
    TVersionInfoBlock noTranslation = Block(QStringLiteral("1.0"));
    // The strings remain, so the error in the first row comes from the translation lookup alone.
    noTranslation.Translations.clear();
    TVersionInfoBlock noFixed = Block(QStringLiteral("1.0"));
    // Takes away the fixed part that the flags are read from, while the strings stay readable.
    noFixed.HasFixedInfo = false;
    // An empty key in a row leaves the key that belongs to the resource. The row with PrivateBuild
    // sets one that the block lacks, and its text starts with the key because setting a key also
    // replaces the prefix. The size row takes the group separator from the current locale, so it
    // holds wherever the test runs.
    const struct {
        const char* name;
        TVersionInfoBlock block;
        TVersionResources resource;
        QString key;
        QString shown;
    } cases[] = {
        {"no translation", noTranslation, vrFileVersion, QString(), QStringLiteral("File Version: < Error retrieving translation info >")},
        {"missing key", Block(QStringLiteral("1.0")), vrFileVersion, QStringLiteral("PrivateBuild"),
         QStringLiteral("PrivateBuild < Error retrieving string version info >")},
        {"empty value", Block(QStringLiteral("1.0")), vrComments, QString(), QStringLiteral("Comments: < No Version Info >")},
        {"flags", Block(QStringLiteral("1.0")), vrFlags, QString(), QStringLiteral("Flags: Debug Build, Private Build")},
        {"no fixed info", noFixed, vrFlags, QString(), QStringLiteral("Flags: < Error retrieving fixed version info >")},
        {"size", Block(QStringLiteral("1.0")), vrFileSize, QString(), QStringLiteral("File Size: 1") + QLocale().groupSeparator() + QStringLiteral("234 Bytes")},
    };
    for (const auto& c : cases) {
        VersionedFile f(c.block);
        TvznVersionLabel label;
        label.SetFilename(f.file);
        label.SetVersionResource(c.resource);
        // Has to follow SetVersionResource, since the key is meant to override the one that comes
        // with the resource.
        if (!c.key.isEmpty()) label.SetVersionResourceKey(c.key);
        EXPECT_EQ(label.text(), c.shown) << c.name;
    }
}

TEST(VersionLabel, DateTimeAndFormatsAndTheOrderOfTheSetters) {
    VersionedFile f(Block(QStringLiteral("1.0")));
    TvznVersionLabel label;
    label.SetFilename(f.file);
    label.SetVersionResource(vrDateTime);
    label.SetDateTimeFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    // Computed from the file's own modification time with the same format, so the test does not
    // depend on the clock or on how long the run takes.
    const QString expected = QStringLiteral("File Date/Time: ") + QFileInfo(f.file).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    EXPECT_EQ(label.text(), expected);
    // An empty format is ignored
    label.SetDateTimeFormat(QString());
    EXPECT_EQ(label.DateTimeFormat(), QStringLiteral("yyyy-MM-dd HH:mm"));
    EXPECT_EQ(label.text(), expected);
    label.SetVersionResource(vrFileSize);
    label.SetFileSizeFormat(QString());
    // A format without grouping gives 1234, not the grouped number of the default form. The quoted
    // letter is taken literally.
    label.SetFileSizeFormat(QStringLiteral("0 'B'"));
    EXPECT_EQ(label.text(), QStringLiteral("File Size: 1234 B"));
    // A form that sets the value, its key and then its own prefix ends with its prefix; a new
    // key alone makes the key the prefix
    label.SetVersionResource(vrFileVersion);
    label.SetVersionResourceKey(QStringLiteral("FileVersion"));
    label.SetInfoPrefix(QStringLiteral("v"));
    EXPECT_EQ(label.text(), QStringLiteral("v 1.0"));
    // The prefix set two lines earlier is lost here: the label now starts with the key instead of
    // "v".
    label.SetVersionResourceKey(QStringLiteral("CompanyName"));
    EXPECT_EQ(label.text(), QStringLiteral("CompanyName Tolvane Productions"));
    // A file that cannot be opened
    KLR_SetFileVersionInfo(f.dir.File(QStringLiteral("gone.so")), Block(QStringLiteral("1")));
    label.SetVersionResource(vrFileSize);
    label.SetFilename(f.dir.File(QStringLiteral("gone.so")));
    EXPECT_EQ(label.text(), QStringLiteral("File Size: <Error getting file handle>"));
    // This path is not covered by the destructor of VersionedFile, so its registration is taken
    // back by hand.
    KLR_SetFileVersionInfo(f.dir.File(QStringLiteral("gone.so")), std::nullopt);
}

TEST(VersionLabel, TheProgramCarriesItsOwnVersionBlock) {
    TvznVersionLabel label;
    // No file name is set, so the label reads the block of the running program.
    label.Recompute();
    // The expected version is the project version with a fourth part added: 1.2.3 would be shown
    // as 1.2.3.0.
    EXPECT_EQ(label.text(), QStringLiteral("File Version: %1.0").arg(QStringLiteral(KLR_TEST_PROJECT_VERSION)));
    label.SetVersionResource(vrProductName);
    EXPECT_EQ(label.text(), QStringLiteral("Product Name: Keldara"));
}

// ---- scroller -------------------------------------------------------------------------------

TEST(Scroller, TagsSetTheStyleAndAreNotDrawn) {
    // Tags work in either case, and one tag styles the whole line wherever it stands: "Hello
    // <b>World" is bold from its first letter. No closing tag is needed. A "<" without its ">"
    // swallows the rest of the line.
    const struct {
        const char* line;
        const char* text;
        bool bold, italic, underline;
    } cases[] = {
        {"<B>Word</B>", "Word", true, false, false},
        {"Hello <b>World", "Hello World", true, false, false},
        {"<i><U>both</u></I>", "both", false, true, true},
        {"plain", "plain", false, false, false},
        {"cut <here", "cut ", false, false, false},
    };
    for (const auto& c : cases) {
        const TTVScroller::TLineStyle s = TTVScroller::LineStyle(QLatin1String(c.line));
        EXPECT_EQ(s.Text, QLatin1String(c.text)) << c.line;
        EXPECT_EQ(s.Bold, c.bold) << c.line;
        EXPECT_EQ(s.Italic, c.italic) << c.line;
        EXPECT_EQ(s.Underline, c.underline) << c.line;
    }
}

TEST(Scroller, EachLineIsDrawnOnceAndTheFirstComesAgainAfterTheLast) {
    TTVScroller scroller;
    scroller.resize(120, 40);
    QFont font(QStringLiteral("Arial"));
    // A size in pixels keeps the line height independent of the screen's resolution.
    font.setPixelSize(11);
    scroller.SetScrollFont(font);
    EXPECT_EQ(scroller.LineHeight(), 14);  // round(11 x 1.25)
    // The picture is one line higher than the control: 40 + 14 = 54. The extra strip gives the
    // next line room below the visible part.
    EXPECT_EQ(scroller.Picture().size(), QSize(120, 54));
    scroller.SetLines({QStringLiteral("<B>one</B>"), QStringLiteral("two"), QStringLiteral("three")});
    int scrolled = 0;
    scroller.OnScroll = [&](TTVScroller* s) {
        EXPECT_EQ(s, &scroller);
        ++scrolled;
    };
    // Switching on draws the first line at once, before any tick.
    scroller.SetActive(true);
    EXPECT_TRUE(scroller.Active());
    EXPECT_EQ(scroller.LinesDrawn(), 1);
    EXPECT_TRUE(scroller.LastDrawn().Bold);
    EXPECT_EQ(scroller.LastDrawn().Text, QStringLiteral("one"));
    QStringList drawn;
    // Calls Step directly instead of waiting for a timer, which makes the number of ticks exact.
    // The offset has to pass the line height of 14, so a line takes 15 ticks, and 60 ticks bring
    // four new lines.
    for (int tick = 0; tick < 4 * 15; ++tick) {
        const int before = scroller.LinesDrawn();
        scroller.Step();
        // Notes a text just when the counter has moved, because LastDrawn keeps its value during
        // the ticks in between.
        if (scroller.LinesDrawn() != before) drawn << scroller.LastDrawn().Text;
    }
    EXPECT_EQ(scrolled, 60);
    // A new line after every 15 ticks (offset beyond the line height), never more
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("one"), QStringLiteral("two")}));
    // The lines drawn so far are one, two, three, one, two, so the index has wrapped and stands on
    // "two".
    EXPECT_EQ(scroller.LineIndex(), 1);
    // Off: the picture stays; new lines switch it off
    scroller.SetActive(false);
    EXPECT_FALSE(scroller.Active());
    scroller.SetActive(true);
    // Set while the scroller is running, to show that replacing the lines stops it.
    scroller.SetLines({QStringLiteral("x")});
    EXPECT_FALSE(scroller.Active());
}

TEST(Scroller, WithoutLinesTheOffsetKeepsCyclingAndNothingIsDrawn) {
    TTVScroller scroller;
    scroller.SetActive(true);
    // 100 ticks are more than enough to pass the line height several times, so an offset that was
    // not reset would exceed the limit checked below.
    for (int i = 0; i < 100; ++i) scroller.Step();
    EXPECT_EQ(scroller.LinesDrawn(), 0);
    EXPECT_LE(scroller.Offset(), scroller.LineHeight());
}

TEST(Scroller, SettingTheColourFillsThePicture) {
    TTVScroller scroller;
    scroller.resize(30, 30);
    scroller.SetColor(Qt::red);
    const QImage image = scroller.Picture().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    // The far corner uses the height of the image, because the picture is higher than the 30
    // pixels of the control.
    EXPECT_EQ(image.pixelColor(29, image.height() - 1), QColor(Qt::red));
}

// ---- glow label -----------------------------------------------------------------------------

TEST(GlowLabel, TheHaloFollowsTheMouseAndTheVersionCannotBeChanged) {
    TTVGlowLabel label;
    EXPECT_EQ(label.GlowColor(), QColor(Qt::yellow));
    // The setter accepts the call but has no effect, as the next check shows.
    label.SetVersion(QStringLiteral("other"));
    EXPECT_EQ(label.Version(), QStringLiteral("TTVGlowLabel v1.01"));
    // The halo consists of copies of the caption shifted by one pixel towards the four corners.
    EXPECT_EQ(TTVGlowLabel::HaloOffsets(), (QList<QPoint>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}));
    label.SetCaption(QStringLiteral("Close"));
    label.resize(60, 16);
    // The event is built and sent by hand, so the test needs neither a real pointer nor a visible
    // window.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&label, &enter);
    EXPECT_TRUE(label.Hover());
    // The halo's colour is in the picture only while hovering
    auto hasGlow = [&] {
        const QImage image = label.grab().toImage();
        // One pixel of exactly this colour is enough. Edge pixels blended by antialiasing do not
        // match, so the search relies on some pixel of the halo being fully covered.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(Qt::yellow)) return true;
        return false;
    };
    EXPECT_TRUE(hasGlow());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    EXPECT_FALSE(label.Hover());
    EXPECT_FALSE(hasGlow());
}

// ---- tiler ----------------------------------------------------------------------------------

TEST(Tiler, EveryModePlacesThePicture) {
    // Centring halves the free space: (300 - 40) / 2 = 130 and (200 - 30) / 2 = 85. At the bottom
    // the picture touches the edge, 200 - 30 = 170. On the right one column stays free, 300 - 40 -
    // 1 = 259. For tmTile the rectangle is that of the first tile.
    const QSize area(300, 200), picture(40, 30);
    const struct {
        TTileMode mode;
        QRect at;
    } cases[] = {
        {tmTile, {0, 0, 40, 30}},          {tmStretch, {0, 0, 300, 200}},      {tmCenter, {130, 85, 40, 30}},
        {tmLeftVCenter, {0, 85, 40, 30}},  {tmLeftVTop, {0, 0, 40, 30}},       {tmLeftVBottom, {0, 170, 40, 30}},
        {tmRightVCenter, {259, 85, 40, 30}}, {tmRightVTop, {259, 0, 40, 30}},  {tmRightVBottom, {259, 170, 40, 30}},
        {tmCenterVTop, {130, 0, 40, 30}},  {tmCenterVBottom, {130, 170, 40, 30}},
    };
    // Placement is static and works on sizes alone, so the table needs no window.
    for (const auto& c : cases) EXPECT_EQ(TtvTiler::Placement(c.mode, area, picture), c.at) << c.mode;
}

TEST(Tiler, AttachesToAFormOrItsMdiAreaAndRefusesAnythingElse) {
    QWidget form;
    QWidget* child = new QWidget(&form);
    // The owner is a widget inside a form, not a form itself, which Attach has to reject.
    TtvTiler onChild(child);
    try {
        onChild.Attach();
        ADD_FAILURE() << "no error";
    } catch (const ETilerError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can't attach TtvTiler component to something else than a TForm."));
    }
    TtvTiler noOwner(nullptr);
    // A missing owner raises the same kind of error as an unsuitable one.
    EXPECT_THROW(noOwner.Attach(), ETilerError);
    noOwner.SetActive(true);
    EXPECT_FALSE(noOwner.Active());  // only with an owner

    TtvTiler plain(&form);
    plain.Attach();
    // Attaching twice is allowed and leaves the same window hooked.
    plain.Attach();
    EXPECT_EQ(plain.HookedWindow(), &form);

    QMainWindow mdiForm;
    auto* mdi = new QMdiArea;
    mdiForm.setCentralWidget(mdi);
    // A background unlike the picture's red lets single pixels tell whether the picture was
    // painted there.
    mdi->setBackground(QColor(0, 0, 0x80));
    mdiForm.resize(320, 240);
    TtvTiler tiler(&mdiForm);
    QPixmap picture(20, 10);
    picture.fill(Qt::red);
    tiler.SetBitmap(picture);
    tiler.SetTileMode(tmRightVBottom);
    tiler.Attach();
    // With an MDI area the hook goes to its viewport, the widget on which the area's background is
    // painted, and not to the form.
    EXPECT_EQ(tiler.HookedWindow(), mdi->viewport());
    tiler.SetActive(true);
    mdiForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mdiForm));
    const QImage shown = mdi->viewport()->grab().toImage();
    const QSize v = mdi->viewport()->size();
    // The 20 x 10 picture lies at the bottom right with one free column: the last but one column
    // is red, the last one still shows the background.
    EXPECT_EQ(shown.pixelColor(v.width() - 2, v.height() - 1), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(v.width() - 1, v.height() - 1), QColor(0, 0, 0x80));
    // The opposite corner stays clear, so the picture is painted once and not repeated.
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(0, 0, 0x80));
    tiler.SetActive(false);
    // The pixel that was red shows the background again once the tiler is off.
    EXPECT_EQ(mdi->viewport()->grab().toImage().pixelColor(v.width() - 2, v.height() - 1), QColor(0, 0, 0x80));
}

// ---- bevel panel ----------------------------------------------------------------------------

TEST(BevelPanel, WithoutSidesItsChildrenGetTheFullAreaAndNoLinesAreDrawn) {
    // Each side that is set takes one pixel from the child and adds two lines. Top and left move
    // the child to (1, 1) and leave 99 x 29 of 100 x 30; all four sides leave 98 x 28 and give 8
    // lines.
    const struct {
        TBorder bevel;
        QRect childArea;
        int lines;
    } cases[] = {
        {0, {0, 0, 100, 30}, 0},
        {bvBottom, {0, 0, 100, 29}, 2},
        {bvTop | bvLeft, {1, 1, 99, 29}, 4},
        {bvBottom | bvLeft | bvRight | bvTop, {1, 1, 98, 28}, 8},
    };
    for (const auto& c : cases) {
        TBevelPanel panel;
        auto* layout = new QVBoxLayout(&panel);
        // Without margins in the layout, whatever the child loses is due to the panel's bevel.
        layout->setContentsMargins(0, 0, 0, 0);
        auto* child = new QWidget;
        layout->addWidget(child);
        panel.SetBevel(c.bevel);
        panel.resize(100, 30);
        // Applies the layout at once; the panel is not shown, so the geometry would otherwise not
        // be up to date.
        layout->activate();
        EXPECT_EQ(child->geometry(), c.childArea) << c.bevel;
        EXPECT_EQ(panel.Lines().size(), c.lines) << c.bevel;
    }
    // A panel with its default settings has a bevel at the bottom: two lines in the last two rows,
    // 28 and 29 of a height of 30, with the shadow line first. The outset type changes the first
    // one to the light line.
    TBevelPanel panel;
    panel.resize(100, 30);
    const auto lines = panel.Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].From, QPoint(0, 28));
    EXPECT_TRUE(lines[0].Shadow);
    EXPECT_EQ(lines[1].From, QPoint(0, 29));
    panel.SetBevelType(btOutset);
    EXPECT_FALSE(panel.Lines()[0].Shadow);
}

// ---- folder dialog --------------------------------------------------------------------------

TEST(BrowseForFolder, ChoosesThroughThePrompterAndComputersAndPrintersAnswerFalse) {
    // Answers the dialogs from a queue and records what was asked, so no real dialog waits for a
    // user.
    KScriptedPrompter prompter;
    TtvBrowseForFolderDialog dialog;
    dialog.StartingFolder = QStringLiteral("/srv/start");
    dialog.Title = QStringLiteral("Template Folder");
    // Called after the properties are set, because it takes the starting folder over as the
    // selected one.
    dialog.Loaded();
    EXPECT_EQ(dialog.SelectedFolder(), QStringLiteral("/srv/start"));
    prompter.Push(mrOk, QStringLiteral("/srv/chosen"));
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.SelectedFolder(), QStringLiteral("/srv/chosen"));
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].kind, KPromptRequest::Directory);
    EXPECT_EQ(prompter.Requests()[0].title, QStringLiteral("Template Folder"));
    EXPECT_EQ(prompter.Requests()[0].value, QStringLiteral("/srv/start"));
    prompter.Push(mrCancel);
    EXPECT_FALSE(dialog.Execute());
    // Cancelling does not keep the folder chosen before; the selection is back at the starting
    // folder.
    EXPECT_EQ(dialog.SelectedFolder(), QStringLiteral("/srv/start"));
    for (TBrowseFor kind : {bfComputer, bfPrinter}) {
        dialog.BrowseFor = kind;
        EXPECT_FALSE(dialog.Execute());
    }
    // Still two requests, so the last two calls returned false without asking the prompter.
    EXPECT_EQ(prompter.Count(), 2);
}

// ---- about box ------------------------------------------------------------------------------

class AboutBox : public ShellTest {};

TEST_F(AboutBox, APictureInABlackFrameWithTheControlsInTheirPlaces) {
    // Created without a parent, so the test owns the box and frees it.
    std::unique_ptr<TfrmAbout> about(KLR_CreateForm<TfrmAbout>(nullptr));
    EXPECT_TRUE(about->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about->img->pixmap().size(), QSize(400, 300));
    // The window is one pixel larger than the picture on every side, 400 + 2 by 300 + 2. Its black
    // background shows there as the frame.
    EXPECT_EQ(about->size(), QSize(402, 302));
    EXPECT_EQ(about->img->pos(), QPoint(1, 1));
    EXPECT_EQ(about->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(about->scroller->geometry(), QRect(156, 60, 235, 189));
    EXPECT_EQ(about->versionLabel->geometry(), QRect(322, 283, 73, 14));
    EXPECT_EQ(about->TVGlowLabel2->Caption(), QStringLiteral("Close"));
    EXPECT_EQ(about->versionLabel->text(), QStringLiteral("v %1.0").arg(QStringLiteral(KLR_TEST_PROJECT_VERSION)));
    EXPECT_TRUE(about->scroller->Active());
    // The credits are already running after creation: the first line is drawn without a tick.
    EXPECT_EQ(about->scroller->LinesDrawn(), 1);
    EXPECT_EQ(about->scroller->Picture().toImage().pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(about->img->toolTip(), QStringLiteral("Click To Close"));
}

TEST_F(AboutBox, ClicksOnThePictureCreditsAndNoticeCloseItButNotOnTheVersionLabel) {
    QList<QUrl> opened;
    // A static hook that collects the addresses instead of opening a browser. It is shared by all
    // boxes, so the test clears it at the end; the lambda refers to a local list.
    TfrmAbout::OpenUrl = [&](const QUrl& url) { opened << url; };
    // The rows hold functions rather than widgets, because the widgets exist only after the box
    // for that row has been created.
    const struct {
        const char* name;
        QWidget* (*target)(TfrmAbout*);
        bool closes;
    } cases[] = {
        {"picture", [](TfrmAbout* a) -> QWidget* { return a->img; }, true},
        {"credits", [](TfrmAbout* a) -> QWidget* { return a->scroller; }, true},
        {"notice", [](TfrmAbout* a) -> QWidget* { return a->Label3; }, true},
        {"Close", [](TfrmAbout* a) -> QWidget* { return a->TVGlowLabel2; }, true},
        {"version", [](TfrmAbout* a) -> QWidget* { return a->versionLabel; }, false},
        {"web site", [](TfrmAbout* a) -> QWidget* { return a->TVGlowLabel1; }, false},
        {"logo", [](TfrmAbout* a) -> QWidget* { return a->imgToolLogo; }, false},
    };
    for (const auto& c : cases) {
        // A new box for every row, since a click may have closed the previous one.
        std::unique_ptr<TfrmAbout> about(KLR_CreateForm<TfrmAbout>(nullptr));
        about->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(about.get()));
        QWidget* target = c.target(about.get());
        // Three pixels in from the corner lies inside the target itself, so the event goes to that
        // widget directly.
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        EXPECT_EQ(!about->isVisible(), c.closes) << c.name;
    }
    // Exactly two addresses in the order of the rows: the web site label opens the first and the
    // logo the second. The clicks on the other targets opened nothing.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(TfrmAbout::kProductSite), QUrl(TfrmAbout::kMakerSite)}));
    TfrmAbout::OpenUrl = nullptr;
}

TEST_F(AboutBox, HelpAboutShowsItModallyThroughThePrompter) {
    TfrmMain* m = MakeMain();
    auto* about = m->findChild<QAction*>(QStringLiteral("About2"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), QStringLiteral("&About..."));
    about->trigger();
    // The request reached the prompter, which is why trigger() returns here without a dialog
    // waiting on the screen.
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].dialogClass, QStringLiteral("TfrmAbout"));
}

TEST_F(AboutBox, TheMainWindowsTilerPaintsTheLogoAtTheBottomRightOfTheMdiArea) {
    TfrmMain* m = MakeMain();
    auto* tiler = m->findChild<TtvTiler*>(QStringLiteral("Tiler"));
    ASSERT_NE(tiler, nullptr);
    EXPECT_EQ(tiler->TileMode(), tmRightVBottom);
    EXPECT_EQ(tiler->HookedWindow(), m->mdiArea->viewport());
    // Whether the tiler paints is decided by the main window, so the test compares the two instead
    // of expecting a fixed value.
    EXPECT_EQ(tiler->Active(), m->TilerActive());
    EXPECT_FALSE(tiler->Bitmap().isNull());
}
