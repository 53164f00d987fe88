// External tools: the tools file (order, key order, sections kept byte for byte, odd input), the
// menu items, the two dialogs through the scripted prompter, and starting a tool whose path has
// a blank.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "KPaths.h"
#include "ShellFixture.h"
#include "fExternalToolDetails.h"
#include "fListExternalTools.h"
#include "uExternalTools.h"
#include "uIniData.h"

namespace {

// A file that cannot be opened reads as empty bytes instead of failing, so a wait loop can call
// this before the file exists.
QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE expands to a plain return; a failed open therefore ends this
// helper but not the calling test. The parent folder is made first, and WriteOnly truncates, so
// earlier content is replaced.
void WriteAll(const QString& file, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives the captions that follow the marker action miToolsLastItem, in menu order. Without a menu
// it returns a placeholder entry, so a comparison with an empty list or with real captions fails
// instead of passing by chance.
QStringList ToolItems(TfrmMain* m) {
    QStringList captions;
    QMenu* menu = TExternalToolsManager::ToolsMenu();
    if (!menu) return {QStringLiteral("<no menu>")};
    bool after = false;
    for (QAction* a : menu->actions()) {
        // The caption is taken before the flag is set, which keeps the marker itself out of the
        // result.
        if (after) captions << a->text();
        if (a->objectName() == QLatin1String("miToolsLastItem")) after = true;
    }
    Q_UNUSED(m);
    return captions;
}

// Builds a tool that is not yet listed, saved or shown in the menu; that happens when the result
// is handed to AddTool. The caller owns it until then. The defaults serve tests in which the
// caption alone matters.
std::unique_ptr<TExternalTool> Tool(const QString& caption, const QString& app = QStringLiteral("/bin/true"),
                                    const QString& dir = QString(), const QString& params = QString()) {
    auto t = TExternalToolsManager::Instance()->NewTool();
    t->Caption = caption;
    t->Application = app;
    t->WorkingDir = dir;
    t->CommandLine = params;
    return t;
}

}  // namespace

class ExternalTools : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The window has to exist before Load, because Load puts the tools' items into this
        // window's miTools menu.
        m = MakeMain();
        tools = TExternalToolsManager::Instance();
        // The manager is reached through Instance() and is shared between tests. Load replaces its
        // list with what the file holds, so it also clears tools left in memory.
        tools->Load();
    }
    void TearDown() override {
        tools->Load();  // the next test's home has no file: no tools
        ShellTest::TearDown();
    }
    TfrmMain* m = nullptr;
    TExternalToolsManager* tools = nullptr;
};

TEST_F(ExternalTools, TheMenuEndsWithTheMarkerAndTheConfigureCommand) {
    QMenu* menu = TExternalToolsManager::ToolsMenu();
    ASSERT_EQ(menu, m->miTools);
    // No tool is loaded at this point, so nothing follows the marker. Loaded tools are appended
    // behind it, which is what ToolItems relies on.
    EXPECT_EQ(menu->actions().last()->objectName(), QStringLiteral("miToolsLastItem"));
    EXPECT_TRUE(menu->actions().last()->isSeparator());
    EXPECT_TRUE(m->findChild<QAction*>(QStringLiteral("aToolsExternalTools")));
    EXPECT_EQ(TExternalToolsManager::FileName(), QDir(KPaths::DataDir()).filePath(QStringLiteral("extools.ini")));
}

TEST_F(ExternalTools, ToolsLoadInFileOrderWithTheirMenuItems) {
    // Zeta stands before alpha and the two sections order their keys differently, so sorting
    // sections by name or reading keys by position would fail here. Zeta has no WorkingDir key,
    // which must read as an empty string.
    WriteAll(TExternalToolsManager::FileName(),
             "[Zeta]\r\nCaption=Zeta\r\nApplication=/usr/bin/zeta\r\n\r\n[alpha]\r\nCommandLine=-x\r\nCaption=Alpha\r\n"
             "WorkingDir=/tmp\r\nApplication=/usr/bin/alpha\r\n");
    tools->Load();
    ASSERT_EQ(tools->GetCount(), 2);
    EXPECT_EQ(tools->GetTool(0)->Caption, QStringLiteral("Zeta"));
    EXPECT_EQ(tools->GetTool(0)->WorkingDir, QString());
    EXPECT_EQ(tools->GetTool(1)->Section, QStringLiteral("alpha"));
    EXPECT_EQ(tools->GetTool(1)->CommandLine, QStringLiteral("-x"));
    EXPECT_EQ(tools->GetTool(1)->WorkingDir, QStringLiteral("/tmp"));
    // The menu shows captions, not section names: the section is "alpha", the item "Alpha".
    EXPECT_EQ(ToolItems(m), (QStringList{QStringLiteral("Zeta"), QStringLiteral("Alpha")}));
    // Loading again does not list them twice
    tools->Load();
    EXPECT_EQ(ToolItems(m).size(), 2);
}

TEST_F(ExternalTools, TwoToolsWithOneCaptionShareOneSectionAndOnlyOneLoadsAtTheNextStart) {
    tools->AddTool(Tool(QStringLiteral("Editor"), QStringLiteral("/usr/bin/first")));
    // AddTool writes to the file at once, under a section named after the caption. The second
    // "Editor" therefore takes over the section of the first, while the list in memory still holds
    // two separate tools.
    tools->AddTool(Tool(QStringLiteral("Editor"), QStringLiteral("/usr/bin/second")));
    EXPECT_EQ(tools->GetCount(), 2);
    TIniData ini;
    ini.LoadFromFile(TExternalToolsManager::FileName());
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("Editor")});
    tools->Load();
    ASSERT_EQ(tools->GetCount(), 1);
    // The last writer wins: of /usr/bin/first and /usr/bin/second, the second is what the file
    // still has.
    EXPECT_EQ(tools->GetTool(0)->Application, QStringLiteral("/usr/bin/second"));
}

TEST_F(ExternalTools, RenamingMovesTheSectionAtOnceKeepsTheOthersInOrderAndWritesTheKeysInOrder) {
    tools->AddTool(Tool(QStringLiteral("One")));
    // This is the middle tool and has all four fields filled, so both a change of position and a
    // lost value would show after the rename.
    tools->AddTool(Tool(QStringLiteral("Two"), QStringLiteral("/usr/bin/two"), QStringLiteral("/srv"), QStringLiteral("-v")));
    tools->AddTool(Tool(QStringLiteral("Three")));
    TExternalTool* two = tools->GetTool(1);
    two->Caption = QStringLiteral("Deux");
    // Changing Caption alone touches neither file nor section. SaveTool does the rename: [Two]
    // goes, [Deux] is written, and Section takes the new name.
    tools->SaveTool(two);
    EXPECT_EQ(two->Section, QStringLiteral("Deux"));
    // The menu item keeps its caption until the next start
    EXPECT_EQ(ToolItems(m), (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    const QByteArray text = ReadAll(TExternalToolsManager::FileName());
    EXPECT_FALSE(text.contains("[Two]"));
    TIniData ini;
    ini.SetBytes(text);
    // The renamed section moves to the end instead of keeping its place, so One, Two, Three
    // becomes One, Three, Deux.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Deux")}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Deux")),
              (QStringList{QStringLiteral("Application"), QStringLiteral("WorkingDir"), QStringLiteral("Caption"), QStringLiteral("CommandLine")}));
    // Compared as raw bytes too, because ReadSection gives key names without showing line ends,
    // values or blanks around the equals sign.
    EXPECT_TRUE(text.contains("[Deux]\r\nApplication=/usr/bin/two\r\nWorkingDir=/srv\r\nCaption=Deux\r\nCommandLine=-v\r\n"));
    // Load stands in for the next start: the menu now takes both the new caption and the new order
    // from the file.
    tools->Load();
    EXPECT_EQ(ToolItems(m), (QStringList{QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Deux")}));
}

TEST_F(ExternalTools, DeletingRemovesMenuItemListEntryAndSection) {
    tools->AddTool(Tool(QStringLiteral("Keep")));
    // AddTool takes over the tool and returns a plain pointer to the listed object. The pointer is
    // not used again after DeleteTool.
    TExternalTool* gone = tools->AddTool(Tool(QStringLiteral("Gone")));
    // One call has to clear three places: the list, the menu and the file. No separate save
    // follows.
    tools->DeleteTool(gone);
    EXPECT_EQ(tools->GetCount(), 1);
    EXPECT_EQ(ToolItems(m), QStringList{QStringLiteral("Keep")});
    TIniData ini;
    ini.LoadFromFile(TExternalToolsManager::FileName());
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("Keep")});
}

TEST_F(ExternalTools, AnOddFileLoadsWhatItCanAndASaveKeepsTheOtherSectionsByteForByte) {
    // Mixes cases a strict reader could trip over: text before the first section, a section
    // without keys, bare LF line ends, a line without an equals sign and a closing bracket inside
    // a section name. The byte \xe9 is Latin-1; followed by a newline or a slash it is not valid
    // UTF-8.
    const QByteArray untouched =
        "; my tools\nstray line outside any section\n[Empty]\n\n[Latin1]\nCaption=Caf\xe9\nApplication=/opt/caf\xe9/run\n"
        "; a comment in a section\nno equals sign here\n[Bracket]x]\nCaption=Bracket]x\nApplication=/bin/b\n";
    // [Old] comes last so that replacing it leaves the bytes before it as one unbroken prefix to
    // compare.
    WriteAll(TExternalToolsManager::FileName(), untouched + "[Old]\nCaption=Old\nApplication=/bin/old\n");
    tools->Load();
    // The section without keys is no tool; the bytes that are no UTF-8 read as replacements
    ASSERT_EQ(tools->GetCount(), 3);
    EXPECT_EQ(tools->GetTool(0)->Caption, QStringLiteral("Caf\uFFFD"));
    // The section name runs to the last closing bracket of the line, not the first: "[Bracket]x]"
    // gives "Bracket]x".
    EXPECT_EQ(tools->GetTool(1)->Section, QStringLiteral("Bracket]x"));
    EXPECT_EQ(tools->GetTool(1)->Caption, QStringLiteral("Bracket]x"));
    TExternalTool* old = tools->GetTool(2);
    old->Caption = QStringLiteral("Neu");
    tools->SaveTool(old);
    const QByteArray after = ReadAll(TExternalToolsManager::FileName());
    // Comparing bytes shows that the other sections are not decoded and encoded again. If they
    // were, the single byte \xe9 would come back as the three UTF-8 bytes of the replacement
    // character.
    EXPECT_TRUE(after.startsWith(untouched)) << after.toStdString();
    // The new section is written with CRLF although the rest of the file uses LF. Empty fields
    // still get their key, as in "WorkingDir=", and a blank line closes the section.
    EXPECT_TRUE(after.endsWith("[Neu]\r\nApplication=/bin/old\r\nWorkingDir=\r\nCaption=Neu\r\nCommandLine=\r\n\r\n"));
}

TEST_F(ExternalTools, CaptionsWithBracketsAndNonAsciiTextRoundTrip) {
    for (const QString& caption : {QStringLiteral("Tool [beta]"), QStringLiteral("Grüße ]] \u65E5\u672C"), QStringLiteral("a\"b'c")}) {
        // The caption becomes section name, Caption value and part of the path, so brackets,
        // quotes and non-ASCII text are tested in all three roles.
        tools->AddTool(Tool(caption, QStringLiteral("/opt/prüf/") + caption));
    }
    // Reading back replaces the tools in memory, so the checks below see what the file really
    // holds.
    tools->Load();
    ASSERT_EQ(tools->GetCount(), 3);
    EXPECT_EQ(tools->GetTool(0)->Caption, QStringLiteral("Tool [beta]"));
    EXPECT_EQ(tools->GetTool(1)->Section, QStringLiteral("Grüße ]] \u65E5\u672C"));
    EXPECT_EQ(tools->GetTool(1)->Application, QStringLiteral("/opt/prüf/Grüße ]] \u65E5\u672C"));
    EXPECT_EQ(tools->GetTool(2)->Caption, QStringLiteral("a\"b'c"));
}

TEST_F(ExternalTools, AFileThatCannotBeReadIsReportedAtStartAndGivesNoTools) {
    // A folder cannot be opened for reading as a file whatever the user's rights are, so this
    // works even as root, where permission bits would not stop the read.
    QDir().mkpath(TExternalToolsManager::FileName());  // a folder in its place
    // A second window is needed because the report belongs to the start of a window, and SetUp
    // made the first one before the folder was there.
    m = MakeMain();
    m->show();
    // The prompts are looked at after FirstActivation() has turned false; the loop pumps events so
    // that the start can proceed, for at most ten seconds.
    ASSERT_TRUE(klrtest::WaitUntil([&] {
        QCoreApplication::processEvents();
        return !m->FirstActivation();
    }, 10000));
    EXPECT_EQ(tools->GetCount(), 0);
    bool reported = false;
    for (const auto& r : prompter.Requests())
        if (r.type == mtError && r.text.contains(QStringLiteral("extools.ini"))) reported = true;
    EXPECT_TRUE(reported);
    // The folder must go before TearDown calls Load, which would otherwise meet it again.
    QDir().rmdir(TExternalToolsManager::FileName());
}

TEST_F(ExternalTools, AToolWhosePathHasABlankStartsTheNamedProgram) {
    const QString folder = home->File(QStringLiteral("my tools"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString script = folder + QStringLiteral("/write marker.sh");
    // The script writes its arguments with a bar after each, into the current folder. The marker's
    // content thus shows where one argument ends and the next begins, and its place shows the
    // working folder.
    WriteAll(script, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$PWD/marker\"\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    // A program named like the path's first word must not be the one that starts
    const QString decoy = home->File(QStringLiteral("my"));
    // Cutting "<home>/my tools/write marker.sh" at its first blank leaves "<home>/my", which is
    // the path of this second script.
    WriteAll(decoy, "#!/bin/sh\ntouch \"$PWD/decoy\"\n");
    QFile::setPermissions(decoy, QFile::permissions(decoy) | QFileDevice::ExeOwner);
    TExternalTool* tool = tools->AddTool(Tool(QStringLiteral("Marker"), script, folder, QStringLiteral("one \"two words\" ;rm")));
    // The program's whole path is the first element, followed by the split command line. Double
    // quotes group "two words" into one argument, and the semicolon is ordinary text because no
    // shell reads the line.
    EXPECT_EQ(TExternalToolsManager::ToolArguments(*tool),
              (QStringList{script, QStringLiteral("one"), QStringLiteral("two words"), QStringLiteral(";rm")}));
    tool->MenuItem->trigger();
    const QString marker = folder + QStringLiteral("/marker");
    // The tool runs on its own after the trigger, so the test polls. Waiting for the file to exist
    // would be too early: the shell creates it empty before printf writes.
    ASSERT_TRUE(klrtest::WaitUntil([&] { return ReadAll(marker).endsWith("|"); }, 10000));
    EXPECT_EQ(ReadAll(marker), QByteArray("one|two words|;rm|"));
    EXPECT_FALSE(QFile::exists(home->File(QStringLiteral("decoy"))));
    // A program that does not exist is not reported
    EXPECT_FALSE(TExternalToolsManager::RunTool(*Tool(QStringLiteral("x"), folder + QStringLiteral("/missing"))));
}

// ---- the dialogs ----------------------------------------------------------------------------

TEST_F(ExternalTools, ChoosingAnApplicationFillsAnEmptyWorkingFolderAndLeavesAFilledOneAlone) {
    // A working folder of blanks counts as empty and is replaced; real text stays. The name labels
    // the failing case in the output.
    const struct {
        const char* name;
        QString workingDir;
        QString expected;
    } cases[] = {
        {"empty", QString(), QStringLiteral("/opt/my apps")},
        {"blank", QStringLiteral("  "), QStringLiteral("/opt/my apps")},
        {"filled", QStringLiteral("/srv/work"), QStringLiteral("/srv/work")},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TfrmExternalToolDetails> d(KLR_CreateForm<TfrmExternalToolDetails>(m));
        d->edWorkingDir->setText(c.workingDir);
        // The answer is queued before the click because the button asks for the file while the
        // click is being handled. The folder is the part before the last slash: "/opt/my apps/run
        // it.sh" gives "/opt/my apps".
        prompter.Push(mrOk, QStringLiteral("/opt/my apps/run it.sh"));
        d->btnApplication->click();
        EXPECT_EQ(d->edApplication->text(), QStringLiteral("/opt/my apps/run it.sh")) << c.name;
        EXPECT_EQ(d->edWorkingDir->text(), c.expected) << c.name;
    }
    // Typed in and left: the same rule
    std::unique_ptr<TfrmExternalToolDetails> d(KLR_CreateForm<TfrmExternalToolDetails>(m));
    d->edApplication->setText(QStringLiteral("/usr/local/bin/tool"));
    // setText does not emit editingFinished, so the test emits it to stand for leaving the field.
    emit d->edApplication->editingFinished();
    EXPECT_EQ(d->edWorkingDir->text(), QStringLiteral("/usr/local/bin"));
}

TEST_F(ExternalTools, OkWantsCaptionAndApplication) {
    std::unique_ptr<TfrmExternalToolDetails> d(KLR_CreateForm<TfrmExternalToolDetails>(m));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("External Tool Details"));
    const struct {
        QString caption, application;
        bool accepted;
    } cases[] = {
        {QString(), QStringLiteral("/bin/x"), false},
        {QStringLiteral("X"), QString(), false},
        {QStringLiteral("  "), QStringLiteral("/bin/x"), false},
        {QStringLiteral("X"), QStringLiteral("/bin/x"), true},
    };
    for (const auto& c : cases) {
        // One dialog serves all four cases, so the recorded prompts and the dialog result are
        // reset first; otherwise an earlier case could decide a later one.
        prompter.Clear();
        d->setResult(0);
        d->edCaption->setText(c.caption);
        d->edApplication->setText(c.application);
        d->OKClick();
        EXPECT_EQ(d->result() == mrOk, c.accepted) << c.caption.toStdString() << "/" << c.application.toStdString();
        EXPECT_EQ(prompter.Count(), c.accepted ? 0 : 1);
        if (!c.accepted) {
            EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Please enter all required details."));
        }
    }
}

TEST_F(ExternalTools, TheToolOptionsDialogAddsEditsAndDeletesThroughTheDetails) {
    // Each details dialog is filled by the script and accepted with OK
    QList<TExternalToolFields> answers = {
        {QStringLiteral("Diff"), QStringLiteral("/usr/bin/diff"), QString(), QStringLiteral("-u a b")},
        {QStringLiteral("Diff two"), QStringLiteral("/usr/bin/diff"), QStringLiteral("/tmp"), QStringLiteral("-u")},
    };
    // Taken from the front: the first delete is refused, the second confirmed.
    QList<int> confirmations = {mrNo, mrYes};
    QStringList questions;
    // Runs inside the list dialog's AddClick, EditClick and DeleteClick. Requests for a dialog are
    // filled and accepted, confirmations are answered from the list above, and other requests get
    // a default answer.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        if (r.kind == KPromptRequest::Dialog) {
            auto* d = qobject_cast<TfrmExternalToolDetails*>(r.dialog);
            // Leaves with a default answer for a foreign dialog or when the script is used up,
            // since takeFirst needs a list that is not empty.
            if (!d || answers.isEmpty()) return a;
            d->SetFields(answers.takeFirst());
            // Stands for leaving the application field and must precede OK, because it fills the
            // empty working folder: "/usr/bin/diff" gives "/usr/bin".
            emit d->edApplication->editingFinished();
            d->btnOK->click();
            a.result = d->result();
        } else if (r.type == mtConfirmation) {
            questions << r.text;
            a.result = confirmations.takeFirst();
        }
        return a;
    });
    std::unique_ptr<TfrmListExternalTools> list(KLR_CreateForm<TfrmListExternalTools>(m));
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Tool Options"));
    list->AddClick();
    ASSERT_EQ(list->lbTools->count(), 1);
    EXPECT_EQ(list->lbTools->item(0)->text(), QStringLiteral("Diff"));
    // The empty working folder took the application's folder
    EXPECT_EQ(tools->GetTool(0)->WorkingDir, QStringLiteral("/usr/bin"));
    EXPECT_EQ(tools->GetTool(0)->CommandLine, QStringLiteral("-u a b"));
    // EditClick and DeleteClick work on the current row, so it is selected first.
    list->lbTools->setCurrentRow(0);
    list->EditClick();
    EXPECT_EQ(list->lbTools->item(0)->text(), QStringLiteral("Diff two"));
    EXPECT_EQ(tools->GetTool(0)->Section, QStringLiteral("Diff two"));
    // List and section already carry the new name, while the menu item keeps "Diff" because no
    // Load has run since the edit.
    EXPECT_EQ(ToolItems(m), QStringList{QStringLiteral("Diff")});
    list->DeleteClick();
    list->DeleteClick();
    // Two identical questions show that the refused delete left the tool in the list.
    EXPECT_EQ(questions, (QStringList(2, QStringLiteral("Are you sure you want to delete tool \"Diff two\" from the list?"))));
    EXPECT_EQ(list->lbTools->count(), 0);
    EXPECT_EQ(tools->GetCount(), 0);
    EXPECT_TRUE(ToolItems(m).isEmpty());
}
