// The preferences dialog offscreen on a home of its own: its pages over the main window's
// settings, and the stores it keeps apart (suppressed dialogs, colour schemes, object and code
// templates). The shipped data folder is moved to a fixture folder, so nothing the build ships
// is read or touched.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include "KPaths.h"
#include "ShellFixture.h"
#include "fPreferences.h"
#include "tvSettings.h"
#include "tvXMLParser.h"
#include "uClipboard.h"
#include "uEditorSettings.h"
#include "uKLR_ColorNames.h"
#include "uPreferencesStores.h"
#include "uSyntaxEditor.h"

namespace {

// Missing parent folders are made first, so a fixture path may name folders that do not exist yet.
// ASSERT_TRUE returns from this helper alone: the failure is recorded but the calling test goes
// on. The bytes are on disk once f goes out of scope at the end.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// Gives back "<missing>" when the file cannot be opened, so a comparison tells an absent file from
// an empty one.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// Writes one object template through the XML class: a single OBJECT_TEMPLATE node whose three
// attributes hold the schema, the caption part and the SQL text. The schema and description
// together make the caption in the dialog's list, "Firebird" and "View" giving "Firebird View".
void WriteTemplate(const QString& path, const QString& schema, const QString& description, const QString& source) {
    TtvXMLFile file;
    TtvXMLNode* node = file.AddNode(QStringLiteral("OBJECT_TEMPLATE"));
    node->AddAttribute(QStringLiteral("SCHEMA"), schema);
    node->AddAttribute(QStringLiteral("DESCRIPTION"), description);
    node->AddAttribute(QStringLiteral("SOURCE_TEMPLATE"), source);
    QDir().mkpath(QFileInfo(path).absolutePath());
    file.SaveToFile(path);
}

// Holds the fixture for the dialog tests: a main window whose settings the dialog edits, a
// replaced shipped data folder, and a prompt handler that answers modal dialogs so that no test
// waits for a user. A test opens the dialog with Open, works its widgets and ends it with Ok or
// Cancel; afterwards it checks the stores, since the dialog object is gone by then.
class PreferencesTest : public ShellTest {
protected:
    void SetUp() override {
        // The order matters: the base fixture comes first, then the shipped folder is redirected,
        // and the main window is made last, so it already starts with the redirected folder.
        ShellTest::SetUp();
        shipped = std::make_unique<klrtest::TempDir>();
        SetShippedDataFolderForTests(shipped->Path());
        // Answers the prompts for which a test has pushed no answer of its own. Each gets its
        // default result and its own value back, except the colour dialog, which is accepted with
        // nextColor. The lambda reads nextColor through this, so a test sets it just before the
        // click that opens the colour dialog.
        prompter.SetHandler([this](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = r.defaultResult;
            a.value = r.value;
            if (auto* colour = qobject_cast<QColorDialog*>(r.dialog)) {
                colour->setCurrentColor(KLR_ColorToQColor(nextColor));
                a.result = mrOk;
            }
            return a;
        });
        MakeMain();
    }
    void TearDown() override {
        // A test that failed early or left the dialog open still has it here. It is deleted before
        // the base fixture is torn down because it was created over the main window; after Ok or
        // Cancel the QPointer is null and nothing happens.
        if (dialog) delete dialog.data();
        SetShippedDataFolderForTests(QString());
        ShellTest::TearDown();
        // The temporary folder goes last, when the redirection has been cleared and the base
        // teardown can no longer need files in it.
        shipped.reset();
    }
    // The number is a node index of the page tree, not a page index: node 20 exists but shows page
    // 0. A second call replaces the pointer only, so the earlier dialog should be closed or
    // deleted first.
    TfrmPreferences* Open(int page) {
        dialog = TfrmPreferences::Create(main.get(), page);
        return dialog;
    }
    void Ok() {
        dialog->btnOK->click();
        // click() runs the button's handler at once, but a deferred delete waits for an event
        // loop, which the test does not run. Sending the DeferredDelete events by hand destroys
        // the dialog here, so dialog is null on return and widget pointers taken from it are
        // dangling.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Cancel() {
        dialog->btnCancel->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Looks a control up by object name anywhere in the dialog, so its page need not be showing.
    // EXPECT_NE is used because the ASSERT macros need a void function; after a miss the test
    // records the failure and receives null.
    template <class T>
    T* Find(const QString& name) {
        T* w = dialog->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << qPrintable(name);
        return w;
    }
    // Reads the value from the main window's settings in memory. Whether it also reached the
    // registry is checked apart, with RegistryString.
    QString Stored(const QString& name) { return main->Settings->SettingByName(name).GetAsString(); }
    // Keeps only prompts of the Message kind, in the order they were shown, so folder, name and
    // colour prompts do not count. Tests call prompter.Clear() first when they want the messages
    // of one step alone.
    QStringList Messages() const {
        QStringList out;
        for (const auto& r : prompter.Requests())
            if (r.kind == KPromptRequest::Message) out << r.text;
        return out;
    }
    QString ShippedTemplateDir() const { return shipped->Path() + QStringLiteral("/Template/"); }

    std::unique_ptr<klrtest::TempDir> shipped;
    // A QPointer turns null when the dialog is destroyed, which is how the tests see that OK,
    // Cancel or Escape really ended it.
    QPointer<TfrmPreferences> dialog;
    int nextColor = KLRColor::clRed;
};

}  // namespace

// ---- Rules of the controls and stores ---------------------------------------------------------------

TEST(PreferencesRules, DelaySnapsToTheNearestHundredTiesToEven) {
    // Ties go to the even hundred: 1250 is 12.5 hundreds and becomes 1200, while 1350 is 13.5 and
    // becomes 1400. Values off the tie round as usual, so 1251 gives 1300 and 549 gives 500. The
    // ends 500 and 5000 stay as they are.
    const std::pair<int, int> cases[] = {{1250, 1200}, {1350, 1400}, {1234, 1200}, {1251, 1300}, {1450, 1400},
                                         {1550, 1600}, {500, 500},   {5000, 5000}, {549, 500},   {4950, 5000}};
    for (const auto& [in, out] : cases) EXPECT_EQ(SnapToHundred(in), out) << in;
}

TEST(PreferencesRules, DialogCaptionsKeepTheSecondAndLastCharacter) {
    // A letter after a space is raised unless it is the second or the last character. In "x y z"
    // the y becomes Y but the closing z stays; in " ab cd" the a stands second and stays small
    // while the c is raised. The first character is raised even when it is also the last, as "x"
    // shows. A dot does not start a new word.
    const std::pair<const char*, const char*> cases[] = {
        {"table alter", "Table Alter"}, {"x", "X"}, {"a b", "A b"}, {"x y z", "X Y z"},
        {" ab cd", " ab Cd"},           {"Something.Else", "Something.Else"}, {"", ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(DSACaption(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(PreferencesRules, SchemeNamesThatLeaveTheirFolderAreRefused) {
    // The name becomes part of a file name in the user's scheme folder, so separators of either
    // kind, ".." and blank names are refused. A dot inside a name, spaces between words and
    // non-ASCII letters are allowed.
    const std::pair<const char*, bool> cases[] = {{"../x", false}, {"a/b", false}, {"a\\b", false}, {"..", false},
                                                  {"", false},     {"  ", false},  {"custom scheme", true},
                                                  {"Schéma grün", true}, {"a.b", true}};
    for (const auto& [name, ok] : cases) EXPECT_EQ(IsValidSchemeName(QString::fromUtf8(name)), ok) << name;
}

TEST(PreferencesRules, CodeTemplatesWrittenReadBackAsTheyWere) {
    // The last field is the caret's offset in the body, and -1 means no caret. "select * from "
    // has 14 characters, so 14 puts the caret at its end, and 0 puts it at the start. The file
    // marks the caret with a bar, so the bodies that hold bars themselves are the hard cases: with
    // "x|y" and offset 2, a plain "x||y" read by its first bar would come back with offset 1.
    QList<TCodeTemplate> in;
    in.append({QStringLiteral("sel"), QStringLiteral("select all"), QStringLiteral("select * from "), 14});
    in.append({QStringLiteral("bar"), QString(), QStringLiteral("a || b\r\n  | c"), 1});
    in.append({QStringLiteral("after"), QString(), QStringLiteral("x|y"), 2});
    in.append({QStringLiteral("end"), QStringLiteral("no caret | in text"), QStringLiteral("line 1\r\nline 2"), -1});
    in.append({QStringLiteral("ümlaut"), QStringLiteral("é"), QStringLiteral("x"), 0});
    const QList<TCodeTemplate> out = ParseCodeTemplates(WriteCodeTemplates(in));
    ASSERT_EQ(out.size(), in.size());
    for (int i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i].Name, in[i].Name) << i;
        EXPECT_EQ(out[i].Description, in[i].Description) << i;
        EXPECT_EQ(out[i].Body, in[i].Body) << i;
        EXPECT_EQ(out[i].CaretOffset, in[i].CaretOffset) << i;
    }
}

TEST(PreferencesRules, UnderlineIsStoredAndOlderSchemesReadItAsOff) {
    TSyntaxScheme s = TSyntaxScheme::Declared();
    s.Style(QStringLiteral("Keyword"))->Underline = true;
    const TSyntaxScheme back = TSyntaxScheme::FromBytes(s.ToBytes());
    EXPECT_TRUE(back.Styles.at(back.StyleIndex(QStringLiteral("Keyword"))).Underline);
    // A scheme as stored without any underline key. Bold is true in it on purpose: reading that
    // back shows the style came from these bytes, so the false Underline below is the value for a
    // missing key and not the sign of a failed read.
    const QByteArray older = R"({"scheme":1,"fontName":"x","fontSize":9,"styles":[{"name":"Default","font":0,"back":-1,"bold":true,"italic":false}],"blocks":[]})";
    const TSyntaxScheme old = TSyntaxScheme::FromBytes(older);
    EXPECT_TRUE(old.Styles.at(0).Bold);
    EXPECT_FALSE(old.Styles.at(0).Underline);
}

// ---- Pages and the tree ---------------------------------------------------------------------------

TEST_F(PreferencesTest, OpensAtThePageOfTheNodeIndex) {
    Open(4);
    EXPECT_EQ(dialog->SelectedNode(), 4);
    EXPECT_EQ(dialog->CurrentPage(), dialog->Page(4));
    ASSERT_NE(dialog->lbTextItems->currentItem(), nullptr);
    EXPECT_EQ(dialog->lbTextItems->currentItem()->text(), QStringLiteral("Background"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(dialog->property("HelpContext").toInt(), 7900);
    // The iterator walks children as well as top-level items, so 22 is the size of the whole tree.
    // SelectedNode and SelectNode count in the same way over the tree, which makes adding or
    // moving a node change the indexes used by callers.
    int nodes = 0;
    for (QTreeWidgetItemIterator it(dialog->tvPages); *it; ++it) ++nodes;
    EXPECT_EQ(nodes, 22);
    // "Oracle" has no page of its own
    dialog->SelectNode(20);
    EXPECT_EQ(dialog->tvPages->currentItem()->text(0), QStringLiteral("Oracle"));
    // Node 20 falls back to page 0 while the tree keeps "Oracle" as its current item, so the
    // selection and the page shown must not be derived from each other.
    EXPECT_EQ(dialog->CurrentPage(), dialog->Page(0));
    // Pairs of page index and help context. Several pages share one context, such as 0 and 1, or 3
    // and 6, and page 14 has 0.
    const std::pair<int, int> contexts[] = {{0, 7900}, {1, 7900}, {2, 7910}, {3, 7920}, {4, 7922}, {5, 7924}, {6, 7920},
                                            {8, 7950}, {9, 7952}, {10, 7951}, {11, 7960}, {12, 7960}, {13, 7960}, {14, 0}};
    for (const auto& [page, context] : contexts) EXPECT_EQ(dialog->Page(page)->property("HelpContext").toInt(), context) << page;
    // Deleted directly, without going through OK or Cancel, so the next Open starts with no other
    // dialog alive.
    delete dialog.data();
    // An index beyond the 22 nodes still opens the dialog, but with nothing selected, which
    // SelectedNode reports as -1.
    Open(99);
    EXPECT_EQ(dialog->SelectedNode(), -1);
}

TEST_F(PreferencesTest, OkWritesEveryPageAndTheWholeStoreCancelNothing) {
    // One row ties a control, found by object name, to the setting it feeds. The two names are
    // kept apart because they can differ, and so are the typed and the stored text, since a combo
    // is worked by index but may store something else.
    struct TCase {
        const char* Control;
        const char* Typed;  // a check: "1"/"0"; an edit: the text; a combo: the index
        const char* Setting;
        const char* Stored;
    };
    // Rows worth noting: checking the OpenWindowsByEditorType radio button is seen as "0" in
    // OpenWindowsByConnection; index 1 of NavDefaultTableDblClickAction stores the word "Browse";
    // index 0 of FBDefaultDialect stores dialect "1"; VQBKeywordCase stores the index itself.
    const TCase cases[] = {
        {"ShowZNRLogo", "0", "ShowZNRLogo", "0"},
        {"OpenWindowsByEditorType", "1", "OpenWindowsByConnection", "0"},
        {"AppUser", "Jörg O'Neil", "AppUser", "Jörg O'Neil"},
        {"NavAutoExpand", "1", "NavAutoExpand", "1"},
        {"NavSeperateConstraintNodes", "0", "NavSeperateConstraintNodes", "0"},
        {"NavDefaultTableDblClickAction", "1", "NavDefaultTableDblClickAction", "Browse"},
        {"EMNeverReExpandServers", "1", "EMNeverReExpandServers", "1"},
        {"EditorGridResizeMode", "1", "EditorGridResizeMode", "1"},
        {"SQLEditorEmptyLineIsSeparator", "1", "SQLEditorEmptyLineIsSeparator", "1"},
        {"SQLEditorAutoShowServerOutput", "0", "SQLEditorAutoShowServerOutput", "0"},
        {"TableEditorOrderByPK", "0", "TableEditorOrderByPK", "0"},
        {"EditorCodeCompletionForceOnly", "1", "EditorCodeCompletionForceOnly", "1"},
        {"UseTemplates", "0", "UseTemplates", "0"},
        {"TempShortNameChars", "100", "TempShortNameChars", "100"},
        {"RecRecordDML", "1", "RecRecordDML", "1"},
        {"CatalogSharedFolder", "/no/such/folder", "CatalogSharedFolder", "/no/such/folder"},
        {"DPDefaultRecordsPerTransaction", "2500", "DPDefaultRecordsPerTransaction", "2500"},
        {"DPDefaultDisableTriggers", "1", "DPDefaultDisableTriggers", "1"},
        {"VQBKeywordCase", "2", "VQBKeywordCase", "2"},
        {"VQBWordWrapEnabled", "1", "VQBWordWrapEnabled", "1"},
        {"FBDefaultDialect", "0", "FBDefaultDialect", "1"},
        {"SQLEditorFirebirdCloneConnection", "1", "SQLEditorFirebirdCloneConnection", "1"},
        {"MSShowOwnerInDBNav", "0", "MSShowOwnerInDBNav", "0"},
        {"MyDefaultTableType", "1", "MyDefaultTableType", "1"},
        {"NexusDBTimeout", "-1", "NexusDBTimeout", "-1"},
        {"NexusDBRequestLive", "0", "NexusDBRequestLive", "0"},
    };
    // Works the control according to its widget class. A radio button can only be switched on, so
    // its Typed text is ignored. The ASSERT and FAIL macros leave just this lambda; the loops that
    // call it carry on with the next row.
    auto type = [this](const TCase& c) {
        QWidget* w = dialog->findChild<QWidget*>(QLatin1String(c.Control));
        ASSERT_NE(w, nullptr) << c.Control;
        const QString typed = QString::fromUtf8(c.Typed);
        if (auto* box = qobject_cast<QCheckBox*>(w)) box->setChecked(typed == QLatin1String("1"));
        else if (auto* radio = qobject_cast<QRadioButton*>(w)) radio->setChecked(true);
        else if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setCurrentIndex(typed.toInt());
        else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The old text is cleared first, as key clicks insert into what is there. Typing goes
            // through the edit's input check, which setText passes by, so the ASCII rows also
            // prove that the control accepts these characters.
            edit->clear();
            // typed as keys where the test keyboard has them
            bool ascii = true;
            for (QChar ch : typed) ascii = ascii && ch.unicode() < 128;
            if (ascii) QTest::keyClicks(edit, typed);
            else edit->setText(typed);
        } else FAIL() << c.Control;
    };
    // a timeout other than the default, so that typing "-1" is seen
    main->Settings->SettingByName(QStringLiteral("NexusDBTimeout")).SetAsString(QStringLiteral("30"));
    // Cancel: nothing reaches the store or the registry
    const QByteArray before = Registry()->Serialize();
    // Taken after the timeout was set to 30, so the comparison after Cancel expects 30 and not the
    // "-1" that was typed.
    QStringList storedBefore;
    for (const TCase& c : cases) storedBefore << Stored(QLatin1String(c.Setting));
    // Opening at page 0 is enough for all rows, because the controls are found by name and not
    // through the page that is showing.
    Open(0);
    for (const TCase& c : cases) type(c);
    Cancel();
    EXPECT_TRUE(dialog.isNull());
    QStringList storedAfter;
    for (const TCase& c : cases) storedAfter << Stored(QLatin1String(c.Setting));
    EXPECT_EQ(storedAfter, storedBefore);
    // Comparing the whole serialized registry also catches a write to a value that has no row in
    // the table.
    EXPECT_EQ(Registry()->Serialize(), before);
    // OK: every value stored, and the registry holds them too
    Open(0);
    for (const TCase& c : cases) type(c);
    Ok();
    EXPECT_TRUE(dialog.isNull());
    for (const TCase& c : cases) EXPECT_EQ(Stored(QLatin1String(c.Setting)), QString::fromUtf8(c.Stored)) << c.Setting;
    // The minus sign survived typing and storing. Both this value and the one below are looked up
    // under their own registry subkeys, so a setting filed under the wrong key would fail here.
    EXPECT_EQ(RegistryString(QStringLiteral("DBSpecific\\NexusDB"), QStringLiteral("NexusDBTimeout")), QStringLiteral("-1"));
    EXPECT_EQ(RegistryString(QStringLiteral("Navigator"), QStringLiteral("NavAutoExpand")), QStringLiteral("1"));
    // a shared-catalog folder that does not exist leaves the catalogs unshared
    EXPECT_EQ(Stored(QStringLiteral("CatalogUsedSharedCatalogs")), QStringLiteral("0"));
}

// The editor font the settings name is written back as it was when the user left it alone, also
// where this machine lacks it (the font box shows a stand-in); the user's choice is written
TEST_F(PreferencesTest, OkKeepsTheEditorFontTheUserLeftAloneAndWritesTheOneChosen) {
    // A family no machine is expected to have, which makes the font box fall back to another one.
    // Were OK to write what the box shows, merely opening and accepting the dialog would change
    // the user's font.
    main->Settings->SettingByName(QStringLiteral("EditorFont")).SetAsString(QStringLiteral("Keldara Missing Mono"));
    main->Settings->SettingByName(QStringLiteral("EditorFontsize")).SetAsString(QStringLiteral("11"));
    Open(0);
    auto* font = Find<QFontComboBox>(QStringLiteral("EditorFont"));
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->currentText(), QStringLiteral("Keldara Missing Mono")) << "the box shows a font there is";
    Ok();
    EXPECT_EQ(Stored(QStringLiteral("EditorFont")), QStringLiteral("Keldara Missing Mono"));
    EXPECT_EQ(Stored(QStringLiteral("EditorFontsize")), QStringLiteral("11"));

    Open(0);
    // The box is looked up again, since the earlier pointer belonged to the dialog that Ok
    // destroyed.
    font = Find<QFontComboBox>(QStringLiteral("EditorFont"));
    ASSERT_NE(font, nullptr);
    ASSERT_GT(font->count(), 1);
    // Picks an entry other than the current one, whichever that is: entry 1 if entry 0 is current,
    // otherwise entry 0. Choosing the current one again would not be a change by the user.
    const QString chosen = font->itemText(font->currentIndex() == 0 ? 1 : 0);
    font->setCurrentIndex(font->findText(chosen));
    Find<QSpinBox>(QStringLiteral("EditorFontsize"))->setValue(14);
    Ok();
    EXPECT_EQ(Stored(QStringLiteral("EditorFont")), QFont(chosen).family());
    EXPECT_EQ(Stored(QStringLiteral("EditorFontsize")), QStringLiteral("14"));
}

TEST_F(PreferencesTest, ValuesOutsideTheListsAndBoundsAreKeptOrCleared) {
    // Three stored values that the combo boxes do not offer, to see how each is shown and what OK
    // makes of it: a dialect, an action word and an index out of range.
    main->Settings->SettingByName(QStringLiteral("IBDefaultDialect")).SetAsString(QStringLiteral("2"));
    main->Settings->SettingByName(QStringLiteral("NavDefaultTableDblClickAction")).SetAsString(QStringLiteral("Open"));
    main->Settings->SettingByName(QStringLiteral("MyDefaultTableType")).SetAsString(QStringLiteral("9"));
    main->Settings->SettingByName(QStringLiteral("TempShortNameChars")).SetAsString(QStringLiteral("100"));
    main->Settings->SettingByName(QStringLiteral("ClipboardMaxEntries")).SetAsString(QStringLiteral("30"));
    Open(16);
    // A value that is not in the list leaves the box with no selection, index -1, rather than
    // choosing some entry in its place.
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("IBDefaultDialect"))->currentIndex(), -1);
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("NavDefaultTableDblClickAction"))->currentIndex(), -1);
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("MyDefaultTableType"))->currentIndex(), -1);
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("TempShortNameChars"))->text(), QStringLiteral("100"));
    // digits only: letters are dropped; the timeout alone takes a leading minus
    QLineEdit* grid = Find<QLineEdit>(QStringLiteral("EditorGridFontSize"));
    grid->clear();
    // Entered as keys because setText would pass by the input check. Of "1x2-" the x and the minus
    // are dropped, leaving "12".
    QTest::keyClicks(grid, QStringLiteral("1x2-"));
    EXPECT_EQ(grid->text(), QStringLiteral("12"));
    // the example grid takes the size at once: rows the font's height plus 3, the heading one more
    const QFont example = dialog->grdFontExample->font();
    EXPECT_EQ(example.pointSize(), 12);
    // The row height is taken from QFontInfo, the font actually found, as the font was set in
    // points and its pixel size depends on the screen's resolution.
    EXPECT_EQ(dialog->grdFontExample->verticalHeader()->defaultSectionSize(), QFontInfo(example).pixelSize() + 3);
    EXPECT_EQ(dialog->grdFontExample->horizontalHeader()->height(), QFontInfo(example).pixelSize() + 4);
    grid->clear();
    // An empty size makes the example fall back to 8 points, yet the empty text itself is what OK
    // stores further down.
    EXPECT_EQ(dialog->grdFontExample->font().pointSize(), 8);
    QLineEdit* records = Find<QLineEdit>(QStringLiteral("DPDefaultRecordsPerTransaction"));
    records->clear();
    QTest::keyClicks(records, QStringLiteral("-5"));
    EXPECT_EQ(records->text(), QStringLiteral("5"));
    // the clipboard refuses less than one entry; everything else keeps what was typed
    QLineEdit* max = Find<QLineEdit>(QStringLiteral("ClipboardMaxEntries"));
    max->setText(QStringLiteral("0"));
    Ok();
    // What an unselected box stores depends on how its setting is kept: the dialect and the action
    // are cleared to an empty text, whereas the table type, kept as an index, becomes "-1".
    EXPECT_EQ(Stored(QStringLiteral("IBDefaultDialect")), QString());
    EXPECT_EQ(Stored(QStringLiteral("NavDefaultTableDblClickAction")), QString());
    EXPECT_EQ(Stored(QStringLiteral("MyDefaultTableType")), QStringLiteral("-1"));
    EXPECT_EQ(Stored(QStringLiteral("TempShortNameChars")), QStringLiteral("100"));
    EXPECT_EQ(Stored(QStringLiteral("EditorGridFontSize")), QString());
    EXPECT_EQ(Stored(QStringLiteral("ClipboardMaxEntries")), QStringLiteral("1"));
    // The typed 0 was raised to 1 in the stored setting, and the running clipboard watcher has the
    // same limit as soon as the dialog is closed.
    EXPECT_EQ(ClipboardWatcher()->MaxItems(), 1);
}

TEST_F(PreferencesTest, GridsAndTheDelayFollowTheirRules) {
    Open(6);
    // the delay snaps and shows "%d ms"
    const std::pair<int, int> moves[] = {{1250, 1200}, {1350, 1400}, {1234, 1200}};
    for (const auto& [to, at] : moves) {
        // The slider itself is moved to the snapped value, so value() and the label agree: setting
        // 1350 leaves it at 1400 with "1400 ms". The last move ends at 1200, which is the delay
        // stored after OK.
        dialog->tbDelay->setValue(to);
        EXPECT_EQ(dialog->tbDelay->value(), at);
        EXPECT_EQ(dialog->lblDelay->text(), QStringLiteral("%1 ms").arg(at));
    }
    // AutoClose: rows 2 to 5 have no "New Line" box
    QTableWidget* ac = dialog->grdAutoClose;
    // Rows are counted from 0 in the code, so the four rows without the box are 1 to 4 here. Their
    // column 1 stays checkable, which shows that only the "New Line" cell is missing and not the
    // whole row.
    ASSERT_EQ(ac->rowCount(), 5);
    EXPECT_TRUE(ac->item(0, 2)->flags() & Qt::ItemIsUserCheckable);
    for (int r = 1; r < 5; ++r) {
        EXPECT_FALSE(ac->item(r, 2)->flags() & Qt::ItemIsUserCheckable) << r;
        EXPECT_TRUE(ac->item(r, 1)->flags() & Qt::ItemIsUserCheckable) << r;
    }
    EXPECT_EQ(dialog->grdNameTemplates->rowCount(), 30);
    // Column 0 only names the template; the text the user edits is in column 1.
    EXPECT_FALSE(dialog->grdNameTemplates->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(dialog->grdVQB->rowCount(), 19);
    EXPECT_EQ(dialog->grdVQB->columnCount(), 3);
    // A heading row inside the grid: without flags its cell can be neither selected nor edited nor
    // checked.
    EXPECT_EQ(dialog->grdVQB->item(4, 0)->flags(), Qt::NoItemFlags);  // "SELECT"
    // name templates and grid cells are stored
    dialog->grdNameTemplates->item(1, 1)->setText(QStringLiteral("PK_%SHORTTAB%"));
    // The cell in the last row, column 3, belongs to AutoEncloseBackTick, which is read below
    // through EditorSettingValue and not through the main window's settings.
    ac->item(4, 3)->setCheckState(Qt::Unchecked);
    // Row 5, column 2 is stored in the setting whose name ends in 3, so the suffix counts the
    // columns from 1. Inserting a row or column in this grid moves the cells away from their
    // settings.
    dialog->grdVQB->item(5, 2)->setCheckState(Qt::Unchecked);  // select items of derived tables
    Ok();
    EXPECT_EQ(Stored(QStringLiteral("TempConstraintPrimKey")), QStringLiteral("PK_%SHORTTAB%"));
    EXPECT_EQ(Stored(QStringLiteral("EditorCodeCompletionDelay")), QStringLiteral("1200"));
    EXPECT_EQ(EditorSettingValue(QStringLiteral("AutoEncloseBackTick")), QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("VQBSelectInsertNewLineAfterItems3")), QStringLiteral("0"));
}

TEST_F(PreferencesTest, SharedCatalogsNeedAnExistingFolderAndTheBrowserAddsASlash) {
    klrtest::TempDir folder;
    Open(11);
    auto* shared = Find<QCheckBox>(QStringLiteral("CatalogUsedSharedCatalogs"));
    shared->setChecked(true);
    // The answer has to be waiting before the click, because the folder prompt opens and is
    // answered inside click().
    prompter.Push(mrOk, folder.Path());
    dialog->btnSharedFolder->click();
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("CatalogSharedFolder"))->text(), folder.Path() + QLatin1Char('/'));
    Ok();
    // The folder exists, so the check is kept; with a folder that does not exist it is stored as
    // "0".
    EXPECT_EQ(Stored(QStringLiteral("CatalogUsedSharedCatalogs")), QStringLiteral("1"));
    EXPECT_EQ(Stored(QStringLiteral("CatalogSharedFolder")), folder.Path() + QLatin1Char('/'));
}

// ---- Suppressed dialogs ---------------------------------------------------------------------------

TEST_F(PreferencesTest, SuppressedDialogsAreGroupedAndWrittenBackOnOkOnly) {
    {
        // The block ends this registry object before the dialog opens, and Flush hands the new
        // keys over first, so the dialog and the later readers start from the finished entries.
        KRegistry reg(Registry());
        // Adds one remembered answer under the dialogs key. Without withValue the key lacks
        // "DontShow" and should be skipped by the dialog. "Result" is not shown in the tree; it is
        // there to prove at the end that OK leaves the other values of a key alone.
        auto add = [&](const QString& name, int dontShow, bool withValue) {
            ASSERT_TRUE(reg.OpenKey(DSADialogsKey() + QLatin1Char('\\') + name, true));
            if (withValue) reg.WriteInteger(QStringLiteral("DontShow"), dontShow);
            reg.WriteInteger(QStringLiteral("Result"), 6);
            reg.CloseKey();
        };
        // The first word of the key chooses the group: "editor", "em" and "navigator" each have
        // one, and a name with no such word goes to "Misc".
        add(QStringLiteral("editor table alter"), 0, true);
        add(QStringLiteral("em x"), 1, true);
        add(QStringLiteral("Something.Else"), 0, true);
        add(QStringLiteral("navigator no value"), 0, false);
        reg.Flush();
    }
    // Opens the registry anew on each call, so it sees what is stored now. A missing key gives -1,
    // which differs from both values a key can hold here.
    auto dontShow = [this](const QString& name) {
        KRegistry reg(Registry());
        if (!reg.OpenKeyReadOnly(DSADialogsKey() + QLatin1Char('\\') + name)) return -1;
        return reg.ReadInteger(QStringLiteral("DontShow"));
    };
    Open(1);
    QTreeWidget* tree = dialog->tvDSA;
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    QStringList groups;
    for (int i = 0; i < 4; ++i) groups << tree->topLevelItem(i)->text(0);
    // The groups come in this fixed order and are present even when empty, as "Database Navigator"
    // is here, so the tests may address them by index.
    EXPECT_EQ(groups, (QStringList{"Misc", "Enterprise Manager", "Database Navigator", "Editors"}));
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Something.Else"));
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 1);
    // The group's word is cut off before the caption is made: "em x" leaves "x", shown as "X".
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("X"));
    // The check means that the dialog is shown, the reverse of what is stored: DontShow 1 appears
    // unchecked and DontShow 0 checked.
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(tree->topLevelItem(2)->childCount(), 0);  // no "DontShow": skipped
    ASSERT_EQ(tree->topLevelItem(3)->childCount(), 1);
    QTreeWidgetItem* alter = tree->topLevelItem(3)->child(0);
    EXPECT_EQ(alter->text(0), QStringLiteral("Table Alter"));
    EXPECT_EQ(alter->checkState(0), Qt::Checked);
    alter->setCheckState(0, Qt::Unchecked);
    tree->topLevelItem(1)->child(0)->setCheckState(0, Qt::Checked);
    Cancel();
    EXPECT_EQ(dontShow(QStringLiteral("editor table alter")), 0);
    Open(1);
    // The items are fetched again from the new dialog, as alter and tree belonged to the cancelled
    // one.
    dialog->tvDSA->topLevelItem(3)->child(0)->setCheckState(0, Qt::Unchecked);
    dialog->tvDSA->topLevelItem(1)->child(0)->setCheckState(0, Qt::Checked);
    Ok();
    // Written back reversed again: unchecking the item turned 0 into 1, and checking the other
    // turned 1 into 0.
    EXPECT_EQ(dontShow(QStringLiteral("editor table alter")), 1);
    EXPECT_EQ(dontShow(QStringLiteral("em x")), 0);
    KRegistry reg(Registry());
    ASSERT_TRUE(reg.OpenKeyReadOnly(DSADialogsKey() + QStringLiteral("\\em x")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Result")), 6);
}

// ---- Code templates -------------------------------------------------------------------------------

TEST_F(PreferencesTest, WithoutAnyCodeTemplatesFileTheMessageShowsAndOkWritesOne) {
    Open(9);
    const QString folder = DefaultTemplateFolder();
    // Neither the user's folder nor the empty shipped one has a code.ctp. The message names the
    // user's folder, written with the platform's own separators.
    EXPECT_TRUE(Messages().contains(QStringLiteral("Code Template file not found in ") + QDir::toNativeSeparators(folder)));
    EXPECT_EQ(dialog->lbCodeTemplates->count(), 0);
    dialog->btnNewCodeTemplate->click();
    EXPECT_EQ(dialog->lbCodeTemplates->count(), 1);
    EXPECT_EQ(dialog->edShortcut->text(), QStringLiteral("<new>"));
    dialog->edShortcut->clear();
    QTest::keyClicks(dialog->edShortcut, QStringLiteral("sf"));
    // The list entry follows the shortcut field while it is being typed, without a step to accept
    // it.
    EXPECT_EQ(dialog->lbCodeTemplates->item(0)->text(), QStringLiteral("sf"));
    dialog->memoExpandsTo->setPlainText(QStringLiteral("select | from"));
    Ok();
    const QList<TCodeTemplate> written = ParseCodeTemplates(QString::fromUtf8(ReadFile(folder + QStringLiteral("code.ctp"))));
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0].Name, QStringLiteral("sf"));
    // The bar marks the caret and is not part of the body. Taking it out of "select | from" leaves
    // the space on either side, hence two in a row, and the caret lands at 7, after "select ".
    EXPECT_EQ(written[0].Body, QStringLiteral("select  from"));
    EXPECT_EQ(written[0].CaretOffset, 7);
}

TEST_F(PreferencesTest, TheShippedCodeTemplatesAreListedAndOkWritesTheUserCopy) {
    // The file's form: a heading in brackets with the name and, after a bar, an optional
    // description, then the body lines. "[ins]" has no description.
    const QByteArray shippedText = "[sel | select]\r\nselect * from |\r\n[ins]\r\ninsert into |\r\n";
    WriteFile(ShippedTemplateDir() + QStringLiteral("code.ctp"), shippedText);
    Open(9);
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(QLatin1Char('\n')));
    ASSERT_EQ(dialog->lbCodeTemplates->count(), 2);
    dialog->lbCodeTemplates->setCurrentRow(1);
    EXPECT_EQ(dialog->edShortcut->text(), QStringLiteral("ins"));
    // The field shows the caret as a bar again, so the user can see and move it.
    EXPECT_EQ(dialog->memoExpandsTo->toPlainText(), QStringLiteral("insert into |"));
    // deleting every template empties the fields
    dialog->btnDeleteCodeTemplate->click();
    // Deleting row 1 moves the selection to the remaining row 0, and the fields follow it.
    EXPECT_EQ(dialog->edShortcut->text(), QStringLiteral("sel"));
    dialog->btnDeleteCodeTemplate->click();
    EXPECT_EQ(dialog->lbCodeTemplates->count(), 0);
    EXPECT_TRUE(dialog->edShortcut->text().isEmpty());
    EXPECT_TRUE(dialog->memoExpandsTo->toPlainText().isEmpty());
    Ok();
    EXPECT_TRUE(QFileInfo::exists(DefaultTemplateFolder() + QStringLiteral("code.ctp")));
    // An empty list is written as a file all the same. The user's deletion is thereby recorded in
    // the user's copy, while the shipped file keeps its bytes.
    EXPECT_TRUE(ParseCodeTemplates(QString::fromUtf8(ReadFile(DefaultTemplateFolder() + QStringLiteral("code.ctp")))).isEmpty());
    EXPECT_EQ(ReadFile(ShippedTemplateDir() + QStringLiteral("code.ctp")), shippedText);
}

TEST_F(PreferencesTest, AFolderWithItsOwnCodeTemplatesShowsThemAndOkKeepsThem) {
    WriteFile(DefaultTemplateFolder() + QStringLiteral("code.ctp"), "[old]\r\nold text\r\n");
    klrtest::TempDir other;
    const QByteArray own = "[mine | of the new folder]\r\nselect |\r\n";
    WriteFile(other.File(QStringLiteral("code.ctp")), own);
    Open(8);
    ASSERT_EQ(dialog->lbCodeTemplates->count(), 1);
    EXPECT_EQ(dialog->lbCodeTemplates->item(0)->text(), QStringLiteral("old"));
    prompter.Push(mrOk, other.Path());
    dialog->btnTemplateFolder->click();
    EXPECT_EQ(dialog->edTemplateFolder->text(), other.Path() + QLatin1Char('/'));
    ASSERT_EQ(dialog->lbCodeTemplates->count(), 1);
    // Choosing the folder reloads the list at once. If the list still held "old", OK would write
    // that over the templates already in the chosen folder.
    EXPECT_EQ(dialog->lbCodeTemplates->item(0)->text(), QStringLiteral("mine"));
    Ok();
    const QList<TCodeTemplate> after = ParseCodeTemplates(QString::fromUtf8(ReadFile(other.File(QStringLiteral("code.ctp")))));
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].Name, QStringLiteral("mine"));
    EXPECT_EQ(after[0].Body, QStringLiteral("select "));
    EXPECT_EQ(Stored(QStringLiteral("TemplateFolder")), other.Path() + QLatin1Char('/'));
    // The folder the rest of the program asks for has changed along with the stored setting.
    EXPECT_EQ(TEMPLATE_DIR(), other.Path() + QLatin1Char('/'));
}

// ---- Object templates -----------------------------------------------------------------------------

TEST_F(PreferencesTest, ShippedObjectTemplatesAreListedAndAnEditIsSavedAsAUserCopy) {
    WriteTemplate(ShippedTemplateDir() + QStringLiteral("view_Fb.otp"), QStringLiteral("Firebird"), QStringLiteral("View"),
                  QStringLiteral("CREATE VIEW x AS"));
    WriteTemplate(ShippedTemplateDir() + QStringLiteral("trigger_Fb.otp"), QStringLiteral("Firebird"), QStringLiteral("Trigger"),
                  QStringLiteral("CREATE TRIGGER"));
    const QByteArray shippedView = ReadFile(ShippedTemplateDir() + QStringLiteral("view_Fb.otp"));
    Open(8);
    ASSERT_EQ(dialog->lbObjectTemplates->count(), 2);
    EXPECT_EQ(dialog->lbObjectTemplates->currentRow(), 0);
    // The trigger is listed first although it was written second, so the test finds the view at
    // row 1.
    EXPECT_EQ(dialog->lbObjectTemplates->item(0)->text(), QStringLiteral("Firebird Trigger"));
    dialog->lbObjectTemplates->setCurrentRow(1);
    EXPECT_EQ(dialog->memoObjectTemplate->toPlainText(), QStringLiteral("CREATE VIEW x AS"));
    // The quotation marks and the umlaut have to survive being put into an XML attribute and read
    // back.
    dialog->memoObjectTemplate->setPlainText(QStringLiteral("CREATE VIEW \"ü\" AS"));
    Ok();
    TtvXMLFile copy;
    // The user's copy keeps the file name of the shipped template. Only the edited template gets
    // one, and the edit is held until OK.
    copy.LoadFromFile(DefaultTemplateFolder() + QStringLiteral("view_Fb.otp"));
    EXPECT_EQ(TtvXMLAttribute::GetAsString(copy.NodeByTagname(QStringLiteral("OBJECT_TEMPLATE"))->AttributeByName(QStringLiteral("SOURCE_TEMPLATE"))),
              QStringLiteral("CREATE VIEW \"ü\" AS"));
    EXPECT_EQ(ReadFile(ShippedTemplateDir() + QStringLiteral("view_Fb.otp")), shippedView);
    // the untouched one stays shipped only
    EXPECT_FALSE(QFileInfo::exists(DefaultTemplateFolder() + QStringLiteral("trigger_Fb.otp")));
}

TEST_F(PreferencesTest, ChangingTheTemplateFolderRebuildsTheListAndTheText) {
    klrtest::TempDir empty, full;
    WriteTemplate(full.File(QStringLiteral("proc_Fb.otp")), QStringLiteral("Firebird"), QStringLiteral("Procedure"), QStringLiteral("CREATE PROCEDURE"));
    Open(8);
    prompter.Push(mrOk, empty.Path());
    dialog->btnTemplateFolder->click();
    // With no template to edit, the text field is emptied and locked, so nothing can be typed that
    // would belong to no file.
    EXPECT_EQ(dialog->lbObjectTemplates->count(), 0);
    EXPECT_TRUE(dialog->memoObjectTemplate->isReadOnly());
    EXPECT_TRUE(dialog->memoObjectTemplate->toPlainText().isEmpty());
    prompter.Push(mrOk, full.Path());
    dialog->btnTemplateFolder->click();
    ASSERT_EQ(dialog->lbObjectTemplates->count(), 1);
    EXPECT_EQ(dialog->lbObjectTemplates->currentRow(), 0);
    // The field is unlocked again when the new folder has templates, and it shows the first one
    // without a click.
    EXPECT_FALSE(dialog->memoObjectTemplate->isReadOnly());
    EXPECT_EQ(dialog->memoObjectTemplate->toPlainText(), QStringLiteral("CREATE PROCEDURE"));
}

TEST_F(PreferencesTest, ADamagedTemplateIsReportedAndAnUnwritableFolderDoesNotStopTheSettings) {
    klrtest::TempDir folder;
    WriteTemplate(folder.File(QStringLiteral("a_Fb.otp")), QStringLiteral("Firebird"), QStringLiteral("A"), QStringLiteral("a"));
    // Markup broken off inside an attribute. The name puts it after a_Fb.otp, so one good template
    // has been read when the error occurs.
    WriteFile(folder.File(QStringLiteral("b_Fb.otp")), "<OBJECT_TEMPLATE SCHEMA=\"x\n<<<");
    WriteFile(folder.File(QStringLiteral("code.ctp")), "[k]\r\nk\r\n");
    main->Settings->SettingByName(QStringLiteral("TemplateFolder")).SetAsString(folder.Path() + QLatin1Char('/'));
    Open(8);
    const QString expected = QStringLiteral("Error reading Object Template files in ") + QDir::toNativeSeparators(folder.Path() + QLatin1Char('/'));
    EXPECT_TRUE(Messages().contains(expected)) << qPrintable(Messages().join(QLatin1Char('\n')));
    ASSERT_EQ(dialog->lbObjectTemplates->count(), 1);  // the one read before the damaged one
    Cancel();
    EXPECT_EQ(ReadFile(folder.File(QStringLiteral("code.ctp"))), QByteArray("[k]\r\nk\r\n"));
    // a folder that cannot be made (a file stands in its path; permissions do not stop root):
    // reported on OK, the settings are written all the same
    WriteFile(folder.File(QStringLiteral("plain")), "x");
    main->Settings->SettingByName(QStringLiteral("TemplateFolder")).SetAsString(folder.File(QStringLiteral("plain/sub/")));
    Open(8);
    Find<QLineEdit>(QStringLiteral("AppCompany"))->setText(QStringLiteral("Tolvane"));
    // Drops the prompts made while opening, so the count below covers only what OK reports.
    prompter.Clear();
    Ok();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().startsWith(QStringLiteral("Cannot write"))) << qPrintable(Messages().first());
    // AppCompany lies directly under the root key, which the empty subkey stands for. It was
    // written although the template files could not be.
    EXPECT_EQ(RegistryString(QString(), QStringLiteral("AppCompany")), QStringLiteral("Tolvane"));
}

// ---- Editor Highlighting --------------------------------------------------------------------------

TEST_F(PreferencesTest, TextItemsColourTheirStylesAndBackgroundMovesOnlyStylesThatFollowedIt) {
    Open(4);
    // The rows of the list follow the order of TextItems(), so an item's index there is its row.
    auto select = [this](const QString& item) {
        dialog->lbTextItems->setCurrentRow(int(TfrmPreferences::TextItems().indexOf(item)));
    };
    // Returns a copy of the style as it is at the time of the call, so each check sees the latest
    // click.
    auto style = [this](const char* name) {
        const TSyntaxScheme& s = dialog->WorkingScheme();
        return s.Styles.at(s.StyleIndex(QLatin1String(name)));
    };
    // "Number" red
    select(QStringLiteral("Number"));
    EXPECT_TRUE(dialog->swBackground->isEnabled());
    nextColor = KLRColor::clRed;
    dialog->swForeground->click();
    EXPECT_EQ(style("Number").FontColor, KLRColor::clRed);
    // "Symbol" governs both the symbol and the default style; underline too
    select(QStringLiteral("Symbol"));
    dialog->cbUnderline->click();
    EXPECT_TRUE(style("Symbol").Underline);
    EXPECT_TRUE(style("Default").Underline);
    // a plain example background first, then the comment style gets one of its own and the
    // keyword style the example's, then "Background" changes
    select(QStringLiteral("Background"));
    nextColor = KLRColor::clSilver;
    dialog->swForeground->click();
    // The example's background is now silver. Keyword is given this same colour on purpose below,
    // while Comment gets yellow.
    const int oldBack = dialog->ExampleBackground();
    select(QStringLiteral("Comment"));
    nextColor = KLRColor::clYellow;
    dialog->swBackground->click();
    select(QStringLiteral("Keyword"));
    nextColor = oldBack;
    dialog->swBackground->click();  // the keyword style's background equals the example's
    select(QStringLiteral("Background"));
    // For "Background" the foreground swatch sets the example's background, and the controls that
    // have no meaning for it are disabled.
    EXPECT_FALSE(dialog->swBackground->isEnabled());
    EXPECT_FALSE(dialog->cbBold->isEnabled());
    nextColor = KLRColor::clAqua;
    dialog->swForeground->click();
    EXPECT_EQ(dialog->ExampleBackground(), KLRColor::clAqua);
    // Three outcomes of silver turning to aqua: Comment had its own yellow and keeps it; Keyword
    // equalled the old silver and is moved along; Number holds -1, no background of its own, and
    // needs no change.
    EXPECT_EQ(style("Comment").BackColor, KLRColor::clYellow);
    EXPECT_EQ(style("Keyword").BackColor, KLRColor::clAqua);
    EXPECT_EQ(style("Number").BackColor, -1);  // follows the example by itself
    // OK stores colour numbers, the scheme, and the main window's parser takes it
    const TSyntaxScheme edited = dialog->WorkingScheme();
    const int revision = main->SyntaxParser->Revision;
    Ok();
    EXPECT_EQ(Stored(QStringLiteral("EditorBColor")), QString::number(KLRColor::clAqua));
    EXPECT_EQ(TSyntaxScheme::FromBytes(ReadColorScheme()), edited);
    EXPECT_EQ(main->SyntaxParser->Scheme, edited);
    // The higher revision shows that the main window's parser registered a new scheme, beyond
    // merely holding equal data.
    EXPECT_GT(main->SyntaxParser->Revision, revision);
}

TEST_F(PreferencesTest, SchemesAreSavedChosenAndRefusedByName) {
    Open(4);
    dialog->lbTextItems->setCurrentRow(int(TfrmPreferences::TextItems().indexOf(QStringLiteral("Keyword"))));
    nextColor = KLRColor::clFuchsia;
    dialog->swForeground->click();
    const TSyntaxScheme saved = dialog->WorkingScheme();
    // refused names write nothing
    for (const QString& bad : {QStringLiteral("../x"), QStringLiteral("a/b")}) {
        prompter.Clear();
        // Answers the prompt for the scheme's name with the refused one; the refusal then has to
        // show exactly one message.
        prompter.Push(mrOk, bad);
        dialog->btnSaveScheme->click();
        EXPECT_EQ(Messages().size(), 1) << qPrintable(bad);
    }
    EXPECT_FALSE(QFileInfo::exists(KPaths::DataDir() + QStringLiteral("/../x.sch")));
    EXPECT_FALSE(QDir(KPaths::DataDir()).exists(QStringLiteral("a")));
    // a non-ASCII name is saved with its colours
    const QString name = QStringLiteral("Schéma grün");
    prompter.Clear();
    prompter.Push(mrOk, name);
    dialog->btnSaveScheme->click();
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(UserSchemeFolder() + name + QStringLiteral(".sch")));
    // A scheme is saved as two files: the ".sch" with the styles and the ".sc+" with the editor
    // colours, a text file with sections.
    EXPECT_TRUE(ReadFile(UserSchemeFolder() + name + QStringLiteral(".sc+")).startsWith("[EDITORCOLORS]"));
    EXPECT_EQ(dialog->cbSchemes->currentText(), name);
    // change it, then choose the saved scheme again: the saved styles come back
    dialog->swForeground->SetColor(0);
    nextColor = KLRColor::clLime;
    dialog->swForeground->click();
    EXPECT_FALSE(dialog->WorkingScheme() == saved);
    // The signal is emitted by hand because Qt sends activated only for a choice made by the user,
    // not when the index is set from code.
    dialog->cbSchemes->activated(dialog->cbSchemes->findText(name));
    EXPECT_EQ(dialog->WorkingScheme(), saved);
    // a ".sch" that holds no scheme is reported and changes nothing
    WriteFile(UserSchemeFolder() + QStringLiteral("broken.sch"), "not a scheme");
    // The combo was filled before this file was written, so the name is added by hand, as the last
    // entry.
    dialog->cbSchemes->addItem(QStringLiteral("broken"));
    prompter.Clear();
    dialog->cbSchemes->activated(dialog->cbSchemes->count() - 1);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages().first(), QStringLiteral("The colour scheme cannot be read"));
    EXPECT_EQ(dialog->WorkingScheme(), saved);
    // a scheme without its ".sc+" gets the default colours
    QFile::remove(UserSchemeFolder() + name + QStringLiteral(".sc+"));
    TSyntaxScheme s;
    TSchemeColors colors;
    // Set to a value other than the default, to prove that the missing file makes LoadColorScheme
    // overwrite it and not leave it as it was.
    colors.SelColor = 1;
    LoadColorScheme(name, s, colors);
    EXPECT_EQ(colors.SelColor, KLRColor::clWhite);
    EXPECT_EQ(colors.SelBColor, KLRColor::clNavy);
    EXPECT_EQ(colors.BColor, KLRColor::clWindow);
}

TEST_F(PreferencesTest, OkAppliesTheBackgroundAfterClosingCancelLeavesIt) {
    Open(0);
    Find<QCheckBox>(QStringLiteral("ShowZNRLogo"))->setChecked(false);
    nextColor = KLRColor::clGreen;
    Find<TColorSwatch>(QStringLiteral("MainBackgroundColor"))->click();
    QTest::keyClick(dialog.data(), Qt::Key_Escape);  // Escape cancels
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    // Still the value from before, although a colour had been picked: the swatch's choice is held
    // in the dialog until OK.
    EXPECT_EQ(Stored(QStringLiteral("MainBackgroundColor")), QStringLiteral("$00A56E3A"));
    Open(0);
    Find<QCheckBox>(QStringLiteral("ShowZNRLogo"))->setChecked(false);
    EXPECT_TRUE(Find<TColorSwatch>(QStringLiteral("MainBackgroundColor"))->isEnabled());
    // nextColor is still green from the first half, so this click picks the same colour that was
    // cancelled before.
    Find<TColorSwatch>(QStringLiteral("MainBackgroundColor"))->click();
    Ok();
    // This setting stores a known colour by its name, unlike EditorBColor, which is stored as a
    // decimal number.
    EXPECT_EQ(Stored(QStringLiteral("MainBackgroundColor")), QStringLiteral("clGreen"));
    EXPECT_FALSE(main->TilerActive());
}

TEST_F(PreferencesTest, TheMainWindowsSlotOpensTheDialogAtItsPage) {
    KLR_InstallPreferences();
    int page = -1;
    // Replaces the fixture's handler. The slot shows the dialog itself, so the fixture's dialog
    // pointer stays null; the node has to be read here, while the dialog is up, and Cancel ends
    // it.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.defaultResult;
        if (auto* d = qobject_cast<TfrmPreferences*>(r.dialog)) {
            page = d->SelectedNode();
            a.result = mrCancel;
        }
        return a;
    });
    TfrmMain::CommandSlots().Preferences(main.get(), 10);
    EXPECT_EQ(page, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The dialog was a child of the main window; none may be left behind once the deferred deletes
    // have been sent.
    EXPECT_TRUE(main->findChildren<TfrmPreferences*>().isEmpty());
    // The slots are reached through the class and not through this window, so the entry is cleared
    // lest it stay set for the tests that follow.
    TfrmMain::CommandSlots().Preferences = nullptr;
}
