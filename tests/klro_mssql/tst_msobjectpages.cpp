// The SQL Server pages of rules, user-defined data types, defaults and extended procedures on
// replayed servers of 6.5, 2000 and 2005: the owner box by version and kind of object, the type
// page's enabling by data type, "[none]" unbinding, a shown type saved unchanged, a "max"
// length, the values editable only while new, the server file browser answered through its
// seam on the page's own server, and the statements the edits make, compared with the expected
// scripts.
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include "MSObjectPagesSupport.h"
#include "fMSQLEditorDefaultFrame.h"
#include "fMSQLEditorDomainFrame.h"
#include "fMSQLEditorExtendedProcedureFrame.h"
#include "fMSQLEditorRuleFrame.h"
#include "uMSQLOwnerBox.h"
#include "uMSQLServerFileBrowse.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uMSQLServerRegistration.h"
#include "uMSSQLDefaultRule.h"
#include "uMSSQLExtendedProcedure.h"
#include "uMSSQLUserDefinedDatatype.h"
#include "uSyntaxEditor.h"
#include "uTVCheckBox.h"

using namespace klrms;
using mspages::MakePage;
using mspages::NewObject;
using mspages::TPagesServerSetup;

namespace {

// Keeps the box's own order, so a comparison with the result checks the order of the entries as
// well as their texts.
QStringList ComboItems(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Picks an entry as a user would. QComboBox emits activated only on user interaction, so after
// setCurrentIndex the signal is emitted by hand, even when the entry was already current. findText
// matches the whole text and its case by default, so "varchar" would not find "VarChar". The
// ASSERT leaves only this helper: the test is marked failed but the caller runs on.
void ChooseItem(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << qPrintable(text) << " not in " << qPrintable(ComboItems(box).join(u','));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// googletest builds a fresh fixture for each test. The form environment is declared before the
// owner widget, so it is constructed first and destroyed last, and the widget lives wholly inside
// its lifetime.
class MSSQLObjectPages : public ::testing::Test {
protected:
    klrtest::TFormEnvironment forms;
    QWidget owner;
};

}  // namespace

// Pages are requested through their common base class, so the class that was really built has to
// be read from the meta-object. The names there carry the namespace, hence the "klrms::" in the
// table.
TEST_F(MSSQLObjectPages, TheFactoryMakesEachPageOfItsRow) {
    TPagesServerSetup server("ms2000.replay", "principals.replay");
    const struct {
        int id;
        const char* className;
    } cases[] = {
        {GUIEditorPage::Rule, "klrms::TfrmMSQLEditorRuleFrame"},
        {GUIEditorPage::Domain, "klrms::TfrmMSQLEditorDomainFrame"},
        {GUIEditorPage::Default, "klrms::TfrmMSQLEditorDefaultFrame"},
        {GUIEditorPage::ExternalFunction, "klrms::TfrmMSQLEditorExtendedProcedureFrame"},
        {GUIEditorPage::User, "klrms::TfrmMSQLEditorDBUserFrame"},
        {GUIEditorPage::UserPrivileges, "klrms::TfrmMSQLEditorDBUserPrivilegesFrame"},
        {GUIEditorPage::Role, "klrms::TfrmMSQLEditorDBRoleFrame"},
        {GUIEditorPage::RolePrivileges, "klrms::TfrmMSQLEditorDBRolePrivilegesFrame"},
        {GUIEditorPage::Group, "klrms::TfrmMSQLEditorDBGroupFrame"},
        {GUIEditorPage::GroupPrivileges, "klrms::TfrmMSQLEditorDBGroupPrivilegesFrame"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TfrmIBSEditorFrame> page = MakePage<TfrmIBSEditorFrame>(&owner, server.schema(), c.id);
        // Stops the test on a null page before it is dereferenced; the id in the message tells
        // which row failed.
        ASSERT_NE(page, nullptr) << c.id;
        EXPECT_STREQ(page->metaObject()->className(), c.className);
        EXPECT_EQ(page->GetToolbar(), nullptr);
    }
}

// The owner box of the rule, type and default pages: the possible owners up to 2000, "dbo"
// for a new object, changed only while new; hidden on 2005
TEST_F(MSSQLObjectPages, TheOwnerBoxFollowsTheVersionAndTheObjectsAge) {
    // One row per server version: the replay, the schemas handed to the setup and whether the
    // owner panel is expected. Only the 2005 row names a schema, and only there is the panel
    // hidden.
    const struct {
        const char* server;
        std::initializer_list<const char*> schemas;
        bool shown;
    } versions[] = {{"ms65.replay", {}, true}, {"ms2000.replay", {}, true}, {"ms2005.replay", {"dbo"}, false}};
    for (const auto& v : versions) {
        SCOPED_TRACE(v.server);
        TPagesServerSetup server(v.server, "principals.replay", v.schemas);
        // The expected owners are read from the same session as the page, so the comparison
        // follows the replay instead of a list written out here.
        const QStringList owners = MSQLPossibleOwnerNames(server.schema());
        // Runs the same checks on three page classes. The owner box is passed beside the page
        // because the page arrives as its base class, while OwnerBox is reached through the
        // concrete ones.
        auto check = [&](TfrmIBSEditorFrame* page, TMSQLOwnerBox* box, IKLR_SchemaObject* fresh, IKLR_SchemaObject* stored) {
            SCOPED_TRACE(page->metaObject()->className());
            // isHidden tells the state of the panel itself; isVisible would also be false merely
            // because a parent is not on the screen.
            EXPECT_EQ(!box->pnlOwnerBox->isHidden(), v.shown);
            // The return leaves the lambda, not the test. On 2005 the check therefore ends with an
            // empty list, and neither object is shown in the page.
            if (!v.shown) {
                EXPECT_EQ(box->cbOwner->count(), 0);
                return;
            }
            EXPECT_EQ(ComboItems(box->cbOwner), owners);
            EXPECT_TRUE(owners.contains(QStringLiteral("dbo")));
            mspages::Show(page, fresh);
            EXPECT_EQ(box->cbOwner->currentText(), QStringLiteral("dbo"));
            EXPECT_TRUE(box->cbOwner->isEnabled());
            // The choice must reach the object at once: the owner is read back from it with no
            // save step in between.
            ChooseItem(box->cbOwner, owners.front());
            EXPECT_EQ(fresh->GetOwnerName(), owners.front());
            // The stored object follows the new one in the same page, so the box that was just
            // enabled has to be disabled again, not simply left in its initial state.
            mspages::Show(page, stored);
            EXPECT_EQ(box->cbOwner->currentText(), stored->GetOwnerName());
            EXPECT_FALSE(box->cbOwner->isEnabled()) << "an existing object keeps its owner";
        };
        TMSSQLSchema* schema = server.schema();
        auto rule = NewObject<TMSSQLRule>(schema, otRule, QStringLiteral("r_new"));
        auto rulePage = MakePage<TfrmMSQLEditorRuleFrame>(&owner, schema, GUIEditorPage::Rule);
        check(rulePage.get(), rulePage->OwnerBox, rule.get(), mspages::Listed<TMSSQLRule>(schema->GetRules(), QStringLiteral("r_pos")));
        auto type = NewObject<TMSSQLUserDefinedDatatype>(schema, otDomain, QStringLiteral("t_new"));
        auto typePage = MakePage<TfrmMSQLEditorDomainFrame>(&owner, schema, GUIEditorPage::Domain);
        check(typePage.get(), typePage->OwnerBox, type.get(),
              mspages::Listed<TMSSQLUserDefinedDatatype>(schema->GetDomains(), QStringLiteral("Zip")));
        auto value = NewObject<TMSSQLDefault>(schema, otDefault, QStringLiteral("d_new"));
        auto defaultPage = MakePage<TfrmMSQLEditorDefaultFrame>(&owner, schema, GUIEditorPage::Default);
        check(defaultPage.get(), defaultPage->OwnerBox, value.get(),
              mspages::Listed<TMSSQLDefault>(schema->GetDefaults(), QStringLiteral("d_zero")));
    }
}

// A rule's text is stored trimmed; a stored rule shown is not changed
TEST_F(MSSQLObjectPages, TheRuleTextIsStoredTrimmedAndAShownRuleStaysUnchanged) {
    TPagesServerSetup server("ms2000.replay", "principals.replay");
    TMSSQLSchema* schema = server.schema();
    auto page = MakePage<TfrmMSQLEditorRuleFrame>(&owner, schema, GUIEditorPage::Rule);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->memRule->isEnabled()) << "nothing attached";
    TMSSQLRule* stored = mspages::Listed<TMSSQLRule>(schema->GetRules(), QStringLiteral("r_pos"));
    ASSERT_NE(stored, nullptr);
    mspages::Show(page.get(), stored);
    EXPECT_TRUE(page->memRule->isEnabled());
    // Filling the editor changes its text just as typing does. Equal text together with an
    // unchanged rule shows that loading is not taken for an edit.
    EXPECT_EQ(page->memRule->text(), stored->GetRuleSource());
    EXPECT_FALSE(stored->IsChanged()) << "showing writes nothing";

    auto rule = NewObject<TMSSQLRule>(schema, otRule, QStringLiteral("r_range"));
    mspages::Show(page.get(), rule.get());
    // Two leading spaces, one trailing space and three line breaks surround the text. Only the
    // ends are cut, so the result is "@v between 1 and 10" with its inner spaces kept.
    page->memRule->setText(QStringLiteral("  @v between 1 and 10 \r\n\r\n\r\n"));
    // Delivers pending events first, so that an update the editor may have queued has reached the
    // rule before it is read.
    QApplication::processEvents();
    EXPECT_EQ(rule->GetRuleSource(), QStringLiteral("@v between 1 and 10"));
    mscols::ExpectScript(rule->ExtractDDL(TMetadataExtractOptions{meoScript}), "objpages_rule_2000.sql");
    // The rule is still attached and new here, so the editor goes off because of DisableGUI alone.
    // Detaching comes last, since the checks before it need the text.
    page->DisableGUI();
    EXPECT_FALSE(page->memRule->isEnabled());
    page->AttachObject(nullptr);
    EXPECT_TRUE(page->memRule->text().isEmpty());
}

// Which of length and scale a type takes, by the data type chosen for a new type
TEST_F(MSSQLObjectPages, TheTypePageEnablesLengthAndScaleByTheDataType) {
    TPagesServerSetup server("ms2000.replay", "principals.replay");
    TMSSQLSchema* schema = server.schema();
    auto page = MakePage<TfrmMSQLEditorDomainFrame>(&owner, schema, GUIEditorPage::Domain);
    ASSERT_NE(page, nullptr);
    auto type = NewObject<TMSSQLUserDefinedDatatype>(schema, otDomain, QStringLiteral("Amount"));
    mspages::Show(page.get(), type.get());
    // a new type: length 1, nothing bound, everything editable
    EXPECT_EQ(type->GetLength(), QString()) << "no type chosen yet has no length";
    // The box shows 1 while GetLength on the object gives an empty string, so the two are checked
    // apart. The 1 comes out as soon as a type with a length is chosen, as VarChar(1).
    EXPECT_EQ(page->seLength->value(), 1);
    EXPECT_EQ(page->cbDefault->currentText(), QStringLiteral("[none]"));
    EXPECT_EQ(page->cbRule->currentText(), QStringLiteral("[none]"));
    // The element type is spelled out because the pointers are of different widget classes, and a
    // plain braced list of mixed types could not be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{page->cbDataType, page->seLength, page->seScale, page->cbNotNULL, page->cbDefault,
                                                       page->cbRule})
        EXPECT_TRUE(w->isEnabled()) << qPrintable(w->objectName());
    // Read-only is a state of its own beside enabled: a stored type has this box read-only, so
    // being enabled does not prove that it can be edited.
    EXPECT_FALSE(page->cbNotNULL->ReadOnly());
    // showing the type wrote nothing: the length set when it was attached is still there
    ChooseItem(page->cbDataType, QStringLiteral("VarChar"));
    EXPECT_EQ(type->GetDataTypeStringFull(), QStringLiteral("VarChar(1)"));
    EXPECT_EQ(page->seLength->value(), 1);
    // The order makes the boxes switch both ways: Int has neither, Decimal turns both on, VarChar
    // turns the scale off again, Numeric brings it back and DateTime turns off both. A state left
    // over from the previous row would fail.
    const struct {
        const char* type;
        bool length, scale;
    } cases[] = {{"Int", false, false}, {"Decimal", true, true}, {"VarChar", true, false}, {"Numeric", true, true},
                 {"DateTime", false, false}, {"NVarChar", true, false}, {"VarBinary", true, false}, {"Char", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ChooseItem(page->cbDataType, QLatin1String(c.type));
        // Turns the stored data type back into its name, so the text chosen in the box and the
        // name of the resulting type have to agree.
        EXPECT_EQ(KLR_DatatypeToString(type->GetDatatype(), schema, 0), QLatin1String(c.type));
        EXPECT_EQ(page->seLength->isEnabled(), c.length);
        EXPECT_EQ(page->seScale->isEnabled(), c.scale);
    }
    // decimal(12, 2) typed into the boxes
    ChooseItem(page->cbDataType, QStringLiteral("Decimal"));
    // The spin boxes hold integers but the type keeps strings: 12 and 2 arrive as "12" and "2",
    // and the full name puts them together as "Decimal(12, 2)".
    page->seLength->setValue(12);
    page->seScale->setValue(2);
    EXPECT_EQ(type->GetLength(), QStringLiteral("12"));
    EXPECT_EQ(type->GetScale(), QStringLiteral("2"));
    EXPECT_EQ(type->GetDataTypeStringFull(), QStringLiteral("Decimal(12, 2)"));
    // Real key presses go to the line edit inside the spin box, because setValue could never leave
    // it empty. With everything selected, one Delete removes the whole "12".
    page->seLength->findChild<QLineEdit*>()->selectAll();
    QTest::keyClick(page->seLength->findChild<QLineEdit*>(), Qt::Key_Delete);
    EXPECT_EQ(type->GetLength(), QStringLiteral("0")) << "an emptied length is 0";
    // Typed into the emptied box with no change of focus, so the type must follow while the
    // editing is still going on.
    QTest::keyClicks(page->seLength->findChild<QLineEdit*>(), QStringLiteral("18"));
    EXPECT_EQ(type->GetLength(), QStringLiteral("18")) << "typed";
}

// A stored type shows its values, changes only its bindings, and sent unchanged sends nothing;
// "[none]" unbinds; the lists hold every schema's defaults and rules, qualified
TEST_F(MSSQLObjectPages, AStoredTypeChangesOnlyItsBindings) {
    TPagesServerSetup server("ms2000.replay", "principals.replay");
    TMSSQLSchema* schema = server.schema();
    auto page = MakePage<TfrmMSQLEditorDomainFrame>(&owner, schema, GUIEditorPage::Domain);
    ASSERT_NE(page, nullptr);
    // in the session's order
    EXPECT_EQ(ComboItems(page->cbDefault), (QStringList{"[none]", "sales.d_today", "dbo.d_zero"}));
    // The lists are read before any type is attached, so they are filled from the schema and do
    // not depend on the type shown later. "[none]" comes first in both.
    EXPECT_EQ(ComboItems(page->cbRule), (QStringList{"[none]", "dbo.r_pos", "dbo.r_zip"}));
    auto* zip = mspages::Listed<TMSSQLUserDefinedDatatype>(schema->GetDomains(), QStringLiteral("Zip"));
    ASSERT_NE(zip, nullptr);
    mspages::Show(page.get(), zip);
    EXPECT_EQ(page->cbDataType->currentText(), QStringLiteral("VarChar"));
    EXPECT_EQ(page->seLength->value(), 10);
    EXPECT_TRUE(page->cbNotNULL->isChecked());
    // The box of a stored type is guarded by being read-only, which is why it is missing from the
    // list of disabled widgets below and can still be clicked further on.
    EXPECT_TRUE(page->cbNotNULL->ReadOnly());
    EXPECT_EQ(page->cbDefault->currentText(), QStringLiteral("dbo.d_zero"));
    EXPECT_EQ(page->cbRule->currentText(), QStringLiteral("dbo.r_zip"));
    for (QWidget* w : std::initializer_list<QWidget*>{page->cbDataType, page->seLength, page->seScale, page->OwnerBox->cbOwner})
        EXPECT_FALSE(w->isEnabled()) << qPrintable(w->objectName());
    EXPECT_TRUE(page->cbDefault->isEnabled());
    EXPECT_TRUE(page->cbRule->isEnabled());
    // shown and saved unchanged: nothing to send
    EXPECT_FALSE(zip->IsChanged());
    // meoModified asks only for the statements that carry changes to the server, so a count of 0
    // means that showing the type produced no statement at all.
    EXPECT_EQ(zip->ExtractDDL(TMetadataExtractOptions{meoModified})->Count(), 0);
    // a click on the read-only box changes nothing
    page->cbNotNULL->click();
    // Type and box are both checked, since a click could alter the stored value without the tick,
    // or the tick without the value.
    EXPECT_TRUE(zip->GetNotNULL());
    EXPECT_TRUE(page->cbNotNULL->isChecked());

    // "[none]" is only the text of the list: the type stores an empty string, and the script turns
    // the lost binding into sp_unbindrule.
    ChooseItem(page->cbRule, QStringLiteral("[none]"));
    EXPECT_EQ(zip->GetCheckConstraint(), QString());
    ChooseItem(page->cbDefault, QStringLiteral("sales.d_today"));
    EXPECT_EQ(zip->GetDefault(), QStringLiteral("sales.d_today"));
    // Exactly two statements, one for each edit. Going from dbo.d_zero to sales.d_today takes a
    // single sp_bindefault with no unbind before it, while the removed rule needs sp_unbindrule.
    // The type is named without its owner here, unlike on 2005.
    EXPECT_EQ(mscols::ItemsOf(zip->ExtractDDL(TMetadataExtractOptions{meoModified})),
              (QStringList{"Unbind rule to type: EXEC sp_unbindrule 'Zip'",
                           "Bind default to type: EXEC sp_bindefault 'sales.d_today', 'Zip', futureonly"}));
}

// A new type of 2000 with a default and a rule bound, as the page makes it
TEST_F(MSSQLObjectPages, ANewTypeWithADefaultAndARuleBound) {
    TPagesServerSetup server("ms2000.replay", "principals.replay");
    TMSSQLSchema* schema = server.schema();
    auto page = MakePage<TfrmMSQLEditorDomainFrame>(&owner, schema, GUIEditorPage::Domain);
    auto type = NewObject<TMSSQLUserDefinedDatatype>(schema, otDomain, QStringLiteral("Price"));
    mspages::Show(page.get(), type.get());
    // The data type comes first because it decides whether length and scale apply; Decimal takes
    // both.
    ChooseItem(page->cbDataType, QStringLiteral("Decimal"));
    page->seLength->setValue(10);
    page->seScale->setValue(2);
    page->cbNotNULL->click();
    ChooseItem(page->cbDefault, QStringLiteral("dbo.d_zero"));
    ChooseItem(page->cbRule, QStringLiteral("dbo.r_pos"));
    // meoScript gives the script of the new object as a whole, where the stored types are asked
    // with meoModified for their changes alone.
    mscols::ExpectScript(type->ExtractDDL(TMetadataExtractOptions{meoScript}), "objpages_type_2000.sql");
}

// 2005: a "max" length shown as "max" in the disabled box and kept; the lists qualified by
// the schemas of the database
TEST_F(MSSQLObjectPages, AMaxLengthIsShownAsMaxAndKept) {
    TPagesServerSetup server("ms2005.replay", "principals.replay", {"dbo", "sales"});
    TMSSQLSchema* schema = server.schema();
    auto page = MakePage<TfrmMSQLEditorDomainFrame>(&owner, schema, GUIEditorPage::Domain);
    ASSERT_NE(page, nullptr);
    // The order counts here too: the rule of dbo stands before the two of sales, so the entries
    // are grouped by schema.
    EXPECT_EQ(ComboItems(page->cbRule), (QStringList{"[none]", "dbo.r_zip", "sales.r_has", "sales.r_pos"}));
    auto* note = mspages::Listed<TMSSQLUserDefinedDatatype>(schema->GetDomains(), QStringLiteral("Note"));
    ASSERT_NE(note, nullptr);
    // Read before the page sees the type, as the starting point for the same check after it has
    // been shown.
    EXPECT_EQ(note->GetLength(), QStringLiteral("max"));
    mspages::Show(page.get(), note);
    // The text is compared because a spin box's value is an integer and cannot hold "max".
    EXPECT_EQ(page->seLength->text(), QStringLiteral("max"));
    EXPECT_FALSE(page->seLength->isEnabled());
    EXPECT_EQ(page->cbDataType->currentText(), QStringLiteral("NVarChar"));
    // The length has to survive being shown: a number written back from the spin box would replace
    // "max" and turn the type into one of fixed size.
    EXPECT_EQ(note->GetLength(), QStringLiteral("max"));
    EXPECT_EQ(note->GetDataTypeStringFull(), QStringLiteral("NVarChar(max)"));
    EXPECT_FALSE(note->IsChanged());
    // An edit elsewhere on the page is the other moment when the length could be overwritten, so
    // the full name is checked again after the rule is bound.
    ChooseItem(page->cbRule, QStringLiteral("sales.r_pos"));
    EXPECT_EQ(note->GetDataTypeStringFull(), QStringLiteral("NVarChar(max)")) << "binding a rule keeps the length";
    EXPECT_EQ(mscols::ItemsOf(note->ExtractDDL(TMetadataExtractOptions{meoModified})),
              QStringList{"Bind rule to type: EXEC sp_bindrule 'sales.r_pos', 'dbo.Note', futureonly"});
}

// A default's value is editable only while the default is new, written at every keystroke
TEST_F(MSSQLObjectPages, ADefaultsValueIsEditableOnlyWhileNew) {
    TPagesServerSetup server("ms2000.replay", "principals.replay");
    TMSSQLSchema* schema = server.schema();
    auto page = MakePage<TfrmMSQLEditorDefaultFrame>(&owner, schema, GUIEditorPage::Default);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->edDefaultValue->isEnabled());
    auto* zero = mspages::Listed<TMSSQLDefault>(schema->GetDefaults(), QStringLiteral("d_zero"));
    ASSERT_NE(zero, nullptr);
    mspages::Show(page.get(), zero);
    EXPECT_EQ(page->edDefaultValue->text(), zero->GetDefaultValue());
    EXPECT_FALSE(page->edDefaultValue->isEnabled());
    EXPECT_FALSE(zero->IsChanged());

    auto value = NewObject<TMSSQLDefault>(schema, otDefault, QStringLiteral("d_one"));
    // The page has just shown a stored default with the edit disabled, so this also checks that
    // the edit is enabled again for a new one.
    mspages::Show(page.get(), value.get());
    EXPECT_TRUE(page->edDefaultValue->isEnabled());
    QStringList seen;
    // Connected after the default is shown, so filling the edit is not recorded. Qt calls slots in
    // the order of their connection, so a handler the page connected earlier has already stored
    // the text when the lambda reads the default. Typing "1+0" thus gives "1", "1+" and "1+0".
    QObject::connect(page->edDefaultValue, &QLineEdit::textChanged, [&] { seen << value->GetDefaultValue(); });
    QTest::keyClicks(page->edDefaultValue, QStringLiteral("1+0"));
    EXPECT_EQ(seen, (QStringList{"1", "1+", "1+0"})) << "each keystroke reaches the default";
    mscols::ExpectScript(value->ExtractDDL(TMetadataExtractOptions{meoScript}), "objpages_default_2000.sql");
    page->AttachObject(nullptr);
    EXPECT_TRUE(page->edDefaultValue->text().isEmpty());
}

// The library box and "..." are enabled together, only for a new procedure; the browser
// answered through its seam fills the box, a cancel leaves it
TEST_F(MSSQLObjectPages, TheLibraryOfANewExtendedProcedureIsChosenOnTheServer) {
    TPagesServerSetup server("ms2000.replay", "principals.replay");
    // SQL Server keeps extended procedures in the master database, so the replayed session is
    // given that name.
    server.session.Name = QStringLiteral("master");
    TMSSQLSchema* schema = server.schema();
    auto page = MakePage<TfrmMSQLEditorExtendedProcedureFrame>(&owner, schema, GUIEditorPage::ExternalFunction);
    ASSERT_NE(page, nullptr);
    TMSQLServerRegistration registration;
    server.session.Server = &registration;
    // Captured by reference, so one replacement serves both cases: while this is empty the browser
    // reports a cancel, and once it holds a path the same function returns it.
    QString answer;
    int asked = 0;
    TKLR_ServerRegistration* browsed = nullptr;
    // The browse function is shared by every page that asks for it, so the previous one is kept
    // and put back at the end. The replacement refers to locals of this test and must not be
    // called after they are gone.
    const auto saved = MSQLServerFileBrowse().Execute;
    MSQLServerFileBrowse().Execute = [&](QWidget*, TKLR_ServerRegistration* r, QString& path) {
        ++asked;
        browsed = r;
        if (answer.isEmpty()) return false;
        path = answer;
        return true;
    };
    auto* hello = mspages::Listed<TMSSQLExtendedProcedure>(schema->GetExternalFunctions(), QStringLiteral("xp_hello"));
    ASSERT_NE(hello, nullptr);
    mspages::Show(page.get(), hello);
    EXPECT_EQ(page->edDLLName->text(), QStringLiteral("hello.dll"));
    EXPECT_FALSE(page->edDLLName->isEnabled());
    EXPECT_FALSE(page->btnBrowse->isEnabled());

    auto xp = NewObject<TMSSQLExtendedProcedure>(schema, otExternalFunction, QStringLiteral("xp_greet"));
    mspages::Show(page.get(), xp.get());
    EXPECT_TRUE(page->edDLLName->isEnabled());
    EXPECT_TRUE(page->btnBrowse->isEnabled());
    page->btnBrowse->click();
    // Without the count, the empty library box would prove nothing: it would look the same if the
    // button had never reached the browser.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(page->edDLLName->text().isEmpty()) << "cancelled: unchanged";
    answer = QStringLiteral("C:\\Program Files\\Shop\\greet.dll");
    page->btnBrowse->click();
    // Compares addresses, so it must be the very registration set on the session and not an equal
    // copy.
    EXPECT_EQ(browsed, &registration) << "the page's own server";
    EXPECT_EQ(page->edDLLName->text(), answer);
    // The path put in by the browser, with its space and backslashes, must reach the procedure as
    // well as the box, as typed text would.
    EXPECT_EQ(xp->GetDLLName(), answer);
    mscols::ExpectScript(xp->ExtractDDL(TMetadataExtractOptions{meoScript}), "objpages_extproc_2000.sql");
    // The procedure is still new, so the button goes off through DisableGUI and not because of the
    // object's age.
    page->DisableGUI();
    EXPECT_FALSE(page->btnBrowse->isEnabled());
    MSQLServerFileBrowse().Execute = saved;
}

// With two navigators on two servers, each page browses the server of its own schema's session
TEST_F(MSSQLObjectPages, TheBrowserOpensOnThePagesOwnServer) {
    TPagesServerSetup first("ms2000.replay", "principals.replay");
    TPagesServerSetup second("ms2005.replay", "principals.replay", {"dbo"});
    TMSQLServerRegistration one, two;
    first.session.Server = &one;
    second.session.Server = &two;
    std::vector<TKLR_ServerRegistration*> browsed;
    const auto saved = MSQLServerFileBrowse().Execute;
    // Every request is recorded and answered as cancelled, so no path is filled in and only the
    // order of the servers remains to be checked.
    MSQLServerFileBrowse().Execute = [&](QWidget*, TKLR_ServerRegistration* r, QString&) {
        browsed.push_back(r);
        return false;
    };
    auto pageOne = MakePage<TfrmMSQLEditorExtendedProcedureFrame>(&owner, first.schema(), GUIEditorPage::ExternalFunction);
    auto pageTwo = MakePage<TfrmMSQLEditorExtendedProcedureFrame>(&owner, second.schema(), GUIEditorPage::ExternalFunction);
    auto xpOne = NewObject<TMSSQLExtendedProcedure>(first.schema(), otExternalFunction, QStringLiteral("xp_one"));
    auto xpTwo = NewObject<TMSSQLExtendedProcedure>(second.schema(), otExternalFunction, QStringLiteral("xp_two"));
    // Both pages are attached before either button is pressed, so the two servers are in play at
    // the same time.
    mspages::Show(pageOne.get(), xpOne.get());
    mspages::Show(pageTwo.get(), xpTwo.get());
    // Clicked in the opposite order to that in which the pages were made and shown. A page that
    // used the server attached last would record two, two; one that used the first would record
    // one, one. Only a lookup through each page's own schema gives two, one.
    pageTwo->btnBrowse->click();
    pageOne->btnBrowse->click();
    EXPECT_EQ(browsed, (std::vector<TKLR_ServerRegistration*>{&two, &one}));
    // The replacement holds a reference to the local vector, so it is taken out before the vector
    // is destroyed.
    MSQLServerFileBrowse().Execute = saved;
}
