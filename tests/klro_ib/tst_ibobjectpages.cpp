// The exception, generator, database user, role, external function and domain pages, made
// through the module's GUI factory over InterBase schemas without a server (a replay catalogue
// where the page reads one): what each shows, what each edit writes into its object, what it
// refuses, and that showing a loaded object never changes it.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

#include "IBObjectPagesSupport.h"
#include "WidgetFixture.h"
#include "fIBEditorDBUserFrame.h"
#include "fIBEditorDomainFrame.h"
#include "fIBEditorExceptionFrame.h"
#include "fIBEditorRoleFrame.h"
#include "fIBEditorUDFFrame.h"
#include "uIBEditorWidgets.h"
#include "uIBSException.h"
#include "uIBSGenerator.h"
#include "uIBSUDF.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"
#include "uSyntaxEditor.h"
#include "uTVCheckBox.h"

#include "KlrQStringPrint.h"

using namespace ibpages;
using namespace ibtypes;

namespace {

// Reads the rows in display order, so comparing the result with a list also checks the sorting.
QStringList Texts(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

QStringList Items(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// Goes to the role object and not to the page, so a test can tell a row that merely moved on
// screen from a member that was really stored. The entries come back as a general interface, and
// Supports asks each for its role member side to reach the name.
QStringList MemberNames(IKLR_Role* role) {
    QStringList out;
    TInterfaceList* m = role->GetMembers();
    for (int i = 0; i < m->Count(); ++i) out << Supports<IKLR_RoleMember>(m->Get(i))->GetName();
    return out;
}

class IBObjectPages : public WidgetTest {
protected:
    // Parent of the pages that the tests make. As a fixture member it outlives the smart pointers
    // local to a test, so a page is deleted first and takes itself off its parent's child list. If
    // the parent went first, Qt would delete the page and the smart pointer would then delete it
    // again.
    QWidget owner;
};

// ---------------------------------------------------------------------------------------------
// The factory's rows and the contract every page keeps

TEST_F(IBObjectPages, TheFactoryMakesEachPageAndEachRefusesAnObjectOfAnotherKind) {
    auto s = Schema();
    auto generator = ibtest::Loaded<TIBSGenerator>(s.get(), QStringLiteral("G"));
    auto exception = ibtest::Loaded<TIBSException>(s.get(), QStringLiteral("E"));
    CatalogueDatabase cat;  // the domain and role pages read character sets and grantees
    // Each row pairs a page with an object of a kind it must refuse. The generator serves as the
    // wrong object for the domain and exception pages, but the generator page needs something
    // else, so it gets the exception.
    const struct {
        int id;
        const char* className;
        IKLR_Schema* schema;
        IKLR_BaseInterface* wrong;
    } cases[] = {
        {20, "TfrmIBEditorDomainFrame", cat.db.get(), generator.get()},
        {30, "TfrmIBEditorExceptionFrame", s.get(), generator.get()},
        {40, "TfrmIBEditorGeneratorFrame", s.get(), exception.get()},
        {100, "TfrmIBEditorUDFFrame", s.get(), exception.get()},
        {110, "TfrmIBEditorRoleFrame", cat.db.get(), exception.get()},
        {120, "TfrmIBEditorDBUserFrame", s.get(), exception.get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        // The page is asked for by number and held as the common base class, so its concrete type
        // is not known here. The meta-object's class name in the check below shows which class the
        // factory really built.
        auto page = MakePage<TfrmIBSEditorFrame>(&owner, c.schema, c.id);
        ASSERT_NE(page, nullptr);
        EXPECT_STREQ(page->metaObject()->className(), c.className);
        EXPECT_EQ(page->parent(), &owner);
        EXPECT_EQ(page->GetToolbar(), nullptr);
        // The wrong kind must be refused at the moment of attaching, before any field is filled.
        // The calls after it then run on a page without an object, so attaching null, disabling
        // and enabling each have to cope with there being nothing to show.
        EXPECT_THROW(page->AttachObject(c.wrong), EIntfCastError);
        page->AttachObject(nullptr);  // nothing attached: no error
        page->DisableGUI();
        page->EnableGUI();
    }
}

TEST_F(IBObjectPages, ShowingALoadedObjectLeavesItClean) {
    CatalogueDatabase cat;
    IKLR_Schema* s = cat.db.get();
    auto exception = ibtest::Loaded<TIBSException>(s, QStringLiteral("E"));
    auto generator = std::make_unique<TIBSGenerator>();
    generator->SetSchema(s);
    // Setters called between Loading and Loaded count as reading from the server and not as edits.
    // That is how the objects here get their values and still pass the IsClean check that opens
    // the loop below.
    generator->Loading();
    generator->SetName(QStringLiteral("G"));
    // Larger than 32 bits can hold, so a page that squeezed the value through an int while showing
    // it would alter it.
    generator->SetCurrentValue(5000000000LL);
    generator->Loaded();
    auto user = std::make_unique<TIBSDBUser>();
    user->SetSchema(s);
    user->Loading();
    user->SetName(QStringLiteral("ANN"));
    user->SetFirstName(QStringLiteral("Ann"));
    user->SetActive(false);
    user->Loaded();
    // Passed by descriptor: the mechanism list shows nothing and must not write "by reference"
    auto udf = std::make_unique<TIBSUDF>();
    udf->SetSchema(s);
    udf->Loading();
    udf->SetName(QStringLiteral("F"));
    udf->SetModuleName(QStringLiteral("ib_udf"));
    udf->SetEntryPoint(QStringLiteral("IB_UDF_f"));
    auto* ret = new TIBSUDFArgument(udf.get(), 2);
    // Position 0 is the return value, and input arguments count from 1. GetReturnArgument at the
    // end of this test finds this argument.
    ret->Position = 0;
    ret->SetArgumentType(dtVarChar);
    ret->SetArgumentLength(80);
    udf->AddArgument(ret);
    auto* in = new TIBSUDFArgument(udf.get(), 1);
    in->Position = 1;
    in->SetArgumentType(dtDecimal);
    in->SetArgumentLength(15);
    in->SetArgumentScale(2);
    udf->AddArgument(in);
    udf->Loaded();
    // The fourth argument tells whether the domain is new. False gives one that already exists,
    // which can be clean. The Loading and Loaded pair after it adds the remaining properties
    // without marking it changed.
    auto domain = MakeDomain(s, QStringLiteral("D_NAME"), dtVarChar, false, QStringLiteral("40"));
    domain->Loading();
    domain->SetCharacterSet(QStringLiteral("ISO8859_1"));
    domain->SetCollation(QStringLiteral("DE_DE"));
    domain->SetDefault(QStringLiteral("'none'"));
    domain->SetCheckConstraint(QStringLiteral("VALUE <> ''"));
    domain->Loaded();
    auto role = cat.Role(QStringLiteral("SALES"), {QStringLiteral("ANN")});

    const struct {
        int id;
        IKLR_BaseInterface* object;
        IKLR_BaseInterface* state;
    } cases[] = {
        {30, exception.get(), exception.get()}, {40, generator.get(), generator.get()}, {120, user.get(), user.get()},
        {100, udf.get(), udf.get()},             {20, domain.get(), domain.get()},       {110, role.get(), role.get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(c.state->IsClean());
        auto page = MakePage<TfrmIBSEditorFrame>(&owner, s, c.id);
        ASSERT_NE(page, nullptr);
        page->AttachObject(c.object);
        // Filled once before enabling and once after, because setting a widget's value emits the
        // same change signals as a user's edit. A page that let those signals reach its write
        // handlers would mark the object changed. BeforeSave is called as well, as it too must
        // leave an unedited object alone.
        page->ObjectToGUI();
        page->EnableGUI();
        page->ObjectToGUI();
        page->BeforeSave();
        // Some widgets report a change through the event queue; the check memo of the domain page
        // is one. Without delivering the queue first, a late write would arrive after the IsClean
        // check and go unnoticed.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(c.state->IsClean());
    }
    // Checks the value itself besides the state flag. The mechanism list has no entry for this
    // one, and having no entry translates back to by reference, so writing the list back would
    // silently replace the descriptor.
    EXPECT_EQ(udf->GetReturnArgument()->GetMechanism(), amByDescriptor);
    EXPECT_EQ(MemberNames(role.get()), QStringList{"ANN"});
}

// ---------------------------------------------------------------------------------------------
// Exception and generator

TEST_F(IBObjectPages, ExceptionMessageHoldsAtMost78Characters) {
    auto s = Schema();
    auto e = ibtest::Loaded<TIBSException>(s.get(), QStringLiteral("E_STOCK"));
    auto page = MakePage<TfrmIBEditorExceptionFrame>(&owner, s.get(), GUIEditorPage::Exception);
    EXPECT_FALSE(page->memMessage->isEnabled());
    page->AttachObject(e.get());
    page->ObjectToGUI();
    EXPECT_TRUE(page->memMessage->isEnabled());

    // 77 letters and one apostrophe make exactly 78 characters, so the y and z typed after them
    // have no room. The apostrophe comes last to show two things at once: it counts as one
    // character towards the limit, and it is doubled in the SQL. The statement therefore ends in
    // x, two apostrophes for the character, one closing the literal, and the semicolon.
    const QString full = QString(77, u'x') + u'\'';
    QTest::keyClicks(page->memMessage, full + QStringLiteral("yz"));
    EXPECT_EQ(e->GetMessage(), full) << "the 79th and 80th characters are refused";
    EXPECT_TRUE(e->IsChanged());
    EXPECT_TRUE(e->GetAlterSQL().endsWith(QStringLiteral("x''';"))) << e->GetAlterSQL().toStdString();

    // A pasted text is cut to what fits in place of the selection
    page->memMessage->selectAll();
    // Pasting does not go through single key presses, so the limit needs its own check here. The
    // selection covers all 78 characters, which frees the full 78 places: of the 100 pasted
    // characters 78 stay and 22 are dropped.
    QApplication::clipboard()->setText(QString(100, u'p'));
    page->memMessage->paste();
    EXPECT_EQ(e->GetMessage(), QString(78, u'p'));

    page->DisableGUI();
    EXPECT_FALSE(page->memMessage->isEnabled());
    page->AttachObject(nullptr);
    // Enabling the page is not enough for the memo; it also needs an attached exception. The
    // generator page behaves differently, as its test shows.
    page->EnableGUI();
    EXPECT_FALSE(page->memMessage->isEnabled()) << "enabled only with an exception";
}

TEST_F(IBObjectPages, GeneratorTakesAny64BitValueAndRefusesMore) {
    auto s = Schema();
    auto g = std::make_unique<TIBSGenerator>();
    g->SetSchema(s.get());
    g->New();
    g->SetName(QStringLiteral("G_ID"));
    auto page = MakePage<TfrmIBEditorGeneratorFrame>(&owner, s.get(), GUIEditorPage::Sequence);
    EXPECT_EQ(page->seValue->text(), QStringLiteral("0"));
    EXPECT_EQ(page->seValue->Maximum(), std::numeric_limits<int64_t>::max());
    page->AttachObject(g.get());
    page->ObjectToGUI();

    // The limit is applied key by key: a key that would push the number out of range is dropped
    // and the text before it stays. For 9223372036854775808 the first 18 digits are taken, the
    // final 8 is refused, and the object holds 922337203685477580. Characters that cannot belong
    // to the number are skipped in the same way, so "12a3 4+" becomes 1234.
    const struct {
        const char* typed;
        const char* shown;
        int64_t stored;
    } cases[] = {
        {"5000000000", "5000000000", 5000000000LL},
        {"9223372036854775807", "9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", "922337203685477580", 922337203685477580LL},  // 2^63 does not fit
        {"12345678901234567890", "1234567890123456789", 1234567890123456789LL},  // the 20th digit
        {"-42", "-42", -42},
        {"12a3 4+", "1234", 1234},
        {"-9223372036854775807", "-922337203685477580", -922337203685477580LL},  // the unread marker
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Key presses add to what is already in the field, so it is emptied before each case;
        // otherwise the digits of the previous case would stay in front.
        page->seValue->clear();
        QTest::keyClicks(page->seValue, QLatin1String(c.typed));
        EXPECT_EQ(page->seValue->text(), QLatin1String(c.shown));
        EXPECT_EQ(g->GetCurrentValue(), c.stored);
    }
    // Setting the value from code reaches the generator just as typing does, which the SQL proves.
    // The number is again beyond 32 bits, so the statement must be built from the full value.
    page->seValue->SetValue(5000000000LL);
    EXPECT_EQ(g->GetAlterSQL(), QStringLiteral("SET GENERATOR G_ID TO 5000000000"));

    // Enabled without a generator: editable, and typing changes nothing
    page->AttachObject(nullptr);
    // Attaching null disables the field, yet EnableGUI opens it again without looking for a
    // generator. The change handler can therefore run with nothing attached and must do nothing
    // then. The last check confirms that the detached generator keeps its value.
    EXPECT_FALSE(page->seValue->isEnabled());
    page->EnableGUI();
    EXPECT_TRUE(page->seValue->isEnabled());
    QTest::keyClicks(page->seValue, QStringLiteral("7"));
    EXPECT_EQ(g->GetCurrentValue(), 5000000000LL);
}

// ---------------------------------------------------------------------------------------------
// Database user

TEST_F(IBObjectPages, UserPageChecksTheConfirmationAndStartsNewUsersActive) {
    // The role list is first obtained while the schema is on v4, and the version is raised
    // afterwards. Both steps, and adding the role, must come before the page is made, since the
    // page fills its default role box when it is created: the items are checked before any user is
    // attached.
    auto s = Schema(v4);  // roles without a catalogue: PUBLIC, then the ones added here
    TKLR_InterfaceList* roles = s->GetRoles();
    auto* sales = new TIBSRole;  // the schema's list frees it
    sales->SetSchema(s.get());
    sales->Loading();
    sales->SetName(QStringLiteral("SALES"));
    sales->Loaded();
    roles->Add(sales);
    s->Version = v75;
    auto page = MakePage<TfrmIBEditorDBUserFrame>(&owner, s.get(), GUIEditorPage::User);
    EXPECT_EQ(Items(page->cbDefaultRole), (QStringList{"PUBLIC", "SALES"}));
    EXPECT_FALSE(page->edPassword->isEnabled());
    EXPECT_EQ(page->edPassword->echoMode(), QLineEdit::Password);

    auto fresh = std::make_unique<TIBSDBUser>();
    fresh->SetSchema(s.get());
    fresh->New();
    fresh->SetName(QStringLiteral("NEWBIE"));
    // Set to false on purpose, so that the true seen after attaching can come from nothing but the
    // page. Attaching a new user thus changes the object, whereas the loaded user further down
    // stays clean.
    fresh->SetActive(false);
    page->AttachObject(fresh.get());
    EXPECT_TRUE(fresh->GetActive()) << "a new user starts active";
    page->ObjectToGUI();
    page->EnableGUI();
    EXPECT_TRUE(page->cbActive->isChecked());

    auto ann = std::make_unique<TIBSDBUser>();
    ann->SetSchema(s.get());
    ann->Loading();
    ann->SetName(QStringLiteral("ANN"));
    ann->SetLastName(QStringLiteral("Smith"));
    ann->SetDefaultRole(QStringLiteral("SALES"));
    ann->Loaded();
    page->AttachObject(ann.get());
    page->ObjectToGUI();
    page->EnableGUI();
    EXPECT_EQ(page->edLastName->text(), QStringLiteral("Smith"));
    EXPECT_EQ(page->cbDefaultRole->currentText(), QStringLiteral("SALES"));
    EXPECT_NO_THROW(page->BeforeSave()) << "untouched passwords match";
    EXPECT_TRUE(ann->IsClean());

    // The field is cleared because typing would otherwise add to whatever it shows for a loaded
    // user. Each key press is written to the user straight away, without waiting for the
    // confirmation to match. The comparison happens in BeforeSave, so a caller has to run that
    // before saving.
    page->edPassword->clear();
    QTest::keyClicks(page->edPassword, QStringLiteral("s3cr\xc3\xa9t"));
    EXPECT_EQ(ann->GetPassword(), QStringLiteral("s3cr\xc3\xa9t")) << "the user already holds it";
    // Written as try and catch instead of EXPECT_THROW because the message text is checked too.
    // ADD_FAILURE reports the case in which nothing is thrown.
    try {
        page->BeforeSave();
        ADD_FAILURE() << "no refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Confirmed password not equal to given password."));
    }
    // Plain setText is enough here: BeforeSave compares what the two fields hold when it is
    // called, so the confirmation needs no key presses.
    page->edPasswordConfirm->setText(QStringLiteral("s3cr\xc3\xa9t"));
    EXPECT_NO_THROW(page->BeforeSave());

    QTest::keyClicks(page->edFirstName, QStringLiteral("Ann"));
    QTest::keyClicks(page->edMiddleName, QStringLiteral("B"));
    // Changing the box from code is enough for the page to store the role. The type, mechanism,
    // character set and collation boxes on other pages are driven by the activated signal, which
    // Qt sends for a user's choice and not for a change from code.
    page->cbDefaultRole->setCurrentText(QStringLiteral("PUBLIC"));
    page->cbActive->click();
    EXPECT_EQ(ann->GetFirstName(), QStringLiteral("Ann"));
    EXPECT_EQ(ann->GetMiddleName(), QStringLiteral("B"));
    EXPECT_EQ(ann->GetDefaultRole(), QStringLiteral("PUBLIC"));
    EXPECT_FALSE(ann->GetActive());
}

// ---------------------------------------------------------------------------------------------
// Role

TEST_F(IBObjectPages, RolePageListsGranteesAndMovesSelectedOnes) {
    CatalogueDatabase cat;
    // A role is a candidate too, but never its own member
    auto sales = cat.Role(QStringLiteral("SALES"), {QStringLiteral("BOB"), QStringLiteral("OUTSIDER")});
    // The role is put on the schema's list of possible members by hand, so that the page has to
    // leave it out by itself. The cast picks the role member side of the object, and the same cast
    // is used to take it off the list at the end.
    cat.db->GetRoleMembers()->Add(static_cast<IKLR_RoleMember*>(sales.get()));
    auto page = MakePage<TfrmIBEditorRoleFrame>(&owner, cat.db.get(), GUIEditorPage::Role);
    ASSERT_NE(page, nullptr);
    // Without a role the page already lists every candidate from the schema, but disabled.
    // Attaching the role then takes two of them away: SALES because it is the role itself, and BOB
    // because he is already a member.
    EXPECT_EQ(Texts(page->lbUsers), (QStringList{"ANN", "BOB", "CY", "SALES"})) << "sorted";
    EXPECT_FALSE(page->lbUsers->isEnabled());
    EXPECT_FALSE(page->btnAdd->isEnabled());

    page->AttachObject(sales.get());
    page->ObjectToGUI();
    EXPECT_TRUE(page->btnAdd->isEnabled());
    EXPECT_EQ(Texts(page->lbUsers), (QStringList{"ANN", "CY"})) << "the role is not its own grantee";
    EXPECT_EQ(Texts(page->lbMembers), (QStringList{"BOB", "OUTSIDER"})) << "an unknown member is still listed";
    EXPECT_EQ(page->edRoleOwner->text(), QStringLiteral("SYSDBA"));
    EXPECT_TRUE(page->edRoleOwner->isReadOnly());

    // Row 1 is OUTSIDER, who was never among the schema's candidates. Removing such a member must
    // still bring the name into the left list, or the user would have no way to add it back.
    page->lbMembers->item(1)->setSelected(true);
    page->btnRemove->click();
    EXPECT_EQ(Texts(page->lbUsers), (QStringList{"ANN", "CY", "OUTSIDER"}));
    EXPECT_EQ(MemberNames(sales.get()), QStringList{"BOB"});
    page->btnRemoveAll->click();
    EXPECT_EQ(Texts(page->lbMembers), QStringList{});
    EXPECT_EQ(MemberNames(sales.get()), QStringList{});

    // Three selected users become three members
    for (int i = 0; i < page->lbUsers->count(); ++i)
        if (page->lbUsers->item(i)->text() != QLatin1String("OUTSIDER")) page->lbUsers->item(i)->setSelected(true);
    // One click moves every selected row and not just the current one, and each goes into its
    // sorted place. ANN, BOB and CY leave together and OUTSIDER, left unselected, stays.
    page->btnAdd->click();
    EXPECT_EQ(Texts(page->lbMembers), (QStringList{"ANN", "BOB", "CY"}));
    EXPECT_EQ(MemberNames(sales.get()).size(), 3);
    EXPECT_TRUE(MemberNames(sales.get()).contains(QStringLiteral("CY")));
    EXPECT_EQ(Texts(page->lbUsers), QStringList{"OUTSIDER"});
    // Just ANN and CY are looked for, as they were not members when the role was loaded. BOB was,
    // and has since been removed and added again, so nothing is claimed about him here.
    const QString grant = sales->GetGrantSQL();
    EXPECT_TRUE(grant.contains(QStringLiteral("ANN")) && grant.contains(QStringLiteral("CY"))) << grant.toStdString();

    // A double click on a member takes it back
    page->lbMembers->clearSelection();
    // A real double click also selects the row, but emitting the signal does not, so the selection
    // is set up by hand. It is cleared first so that ANN is the single selected row, and BOB and
    // CY must stay.
    page->lbMembers->item(0)->setSelected(true);
    emit page->lbMembers->itemDoubleClicked(page->lbMembers->item(0));
    EXPECT_EQ(Texts(page->lbMembers), (QStringList{"BOB", "CY"}));

    // Without a role: everything disabled, every grantee available
    page->AttachObject(nullptr);
    EXPECT_FALSE(page->lbUsers->isEnabled());
    EXPECT_FALSE(page->btnRemoveAll->isEnabled());
    // The left list is built anew from the schema's candidates: SALES returns because there is no
    // longer a role to leave out, and OUTSIDER disappears because the candidates never held that
    // name.
    EXPECT_EQ(Texts(page->lbUsers), (QStringList{"ANN", "BOB", "CY", "SALES"}));
    EXPECT_EQ(Texts(page->lbMembers), QStringList{});
    // The role is a local declared after the catalogue and so is destroyed before it. Taking it
    // off the list keeps the schema from holding a pointer to a destroyed object.
    cat.db->GetRoleMembers()->Remove(static_cast<IKLR_RoleMember*>(sales.get()));
}

TEST_F(IBObjectPages, RoleEntriesShowTheImageOfTheirKind) {
    EXPECT_EQ(TfrmIBEditorRoleFrame::ImageIndexFor(otRole), 58);
    EXPECT_EQ(TfrmIBEditorRoleFrame::ImageIndexFor(otServerUser), 37);
    EXPECT_EQ(TfrmIBEditorRoleFrame::ImageIndexFor(otUser), 169);
}

// ---------------------------------------------------------------------------------------------
// External function

TEST_F(IBObjectPages, MechanismListMapsTheThreeEntries) {
    // The two directions are not inverses. Both descriptor mechanisms give index -1, meaning no
    // row, and -1 gives by reference. Storing the list's index after merely showing a function
    // would therefore turn a descriptor into a reference, so the page may write the mechanism only
    // when the user picks one.
    const struct {
        int mechanism, index, chosen;
    } cases[] = {{amByValue, 0, amByValue}, {amByReference, 1, amByReference}, {amByReferenceFreeIt, 2, amByReferenceFreeIt},
                 {amByDescriptor, -1, amByReference}, {amByISCDescriptor, -1, amByReference}};
    for (const auto& c : cases) {
        EXPECT_EQ(TfrmIBEditorUDFFrame::MechanismIndex(c.mechanism), c.index) << c.mechanism;
        EXPECT_EQ(TfrmIBEditorUDFFrame::MechanismOfIndex(c.index), c.chosen) << c.index;
    }
    // A number that is no known mechanism raises an exception and is not shown as an empty choice,
    // which is kept for the two descriptors.
    EXPECT_THROW(TfrmIBEditorUDFFrame::MechanismIndex(7), Exception);
}

class IBUDFPage : public IBObjectPages {
protected:
    // Gives every test a loaded function with a string result and two inputs, a string of length
    // 255 and an integer, already shown on the page. The integer gets no length, which is what the
    // tests on empty and locked cells rely on. Any test that changes the arguments has to count
    // from these two.
    void SetUp() override {
        IBObjectPages::SetUp();
        udf = std::make_unique<TIBSUDF>();
        udf->SetSchema(schema.get());
        udf->Loading();
        udf->SetName(QStringLiteral("SUBSTRLEN"));
        auto* ret = new TIBSUDFArgument(udf.get(), 3);  // by ISC descriptor: mechanism 4
        ret->Position = 0;
        ret->SetArgumentType(dtCString);
        ret->SetArgumentLength(255);
        udf->AddArgument(ret);
        for (int i = 1; i <= 2; ++i) {
            auto* a = new TIBSUDFArgument(udf.get(), 1);
            a->Position = i;
            a->SetArgumentType(i == 1 ? dtCString : dtInt32);
            if (i == 1) a->SetArgumentLength(255);
            udf->AddArgument(a);
        }
        udf->Loaded();
        page = MakePage<TfrmIBEditorUDFFrame>(&owner, schema.get(), GUIEditorPage::ExternalFunction);
        page->AttachObject(udf.get());
        page->ObjectToGUI();
    }
    // The page goes first because it is still attached to the function, and both go before the
    // base fixture is torn down.
    void TearDown() override {
        page.reset();
        udf.reset();
        IBObjectPages::TearDown();
    }
    // Returns the text as shown. A row is an input argument counted from 0, while Position counts
    // from 1. Column 0 is the type, 1 the length and 2 the scale.
    QString Cell(int row, int col) { return page->InputModel->index(row, col).data().toString(); }

    // Created with the fixture object, so it exists before SetUp uses it. Members are destroyed in
    // reverse order of declaration, so it also outlives the function and the page that refer to
    // it.
    SchemaPtr schema = Schema();
    std::unique_ptr<TIBSUDF> udf;
    std::unique_ptr<TfrmIBEditorUDFFrame> page;
};

TEST_F(IBUDFPage, ShowsTheFunctionAndItsArguments) {
    EXPECT_EQ(page->cbMechanism->currentIndex(), -1) << "mechanism 4 shows no entry";
    EXPECT_EQ(page->cbReturnType->currentText(), udf->GetReturnArgument()->GetDatatypeString());
    EXPECT_EQ(page->seLength->value(), 255);
    EXPECT_TRUE(page->seLength->isEnabled());
    EXPECT_FALSE(page->seScale->isEnabled());
    ASSERT_EQ(page->InputModel->rowCount(), 2);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("255"));
    EXPECT_EQ(Cell(1, 1), QString()) << "an integer has no length to edit";
    EXPECT_EQ(Cell(1, 2), QString()) << "nor a scale";
    // What can be edited depends on the argument's type and not just on the column: the scale of
    // an integer is locked, while its type stays open, since changing the type is the way to get a
    // length or scale.
    EXPECT_FALSE(page->InputModel->flags(page->InputModel->index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(page->InputModel->flags(page->InputModel->index(1, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(udf->IsClean());
    EXPECT_EQ(udf->GetReturnArgument()->GetMechanism(), amByISCDescriptor);
}

TEST_F(IBUDFPage, EditsWriteIntoTheFunction) {
    QTest::keyClicks(page->edModule, QStringLiteral("2"));
    EXPECT_TRUE(udf->IsChanged());
    EXPECT_TRUE(udf->GetModuleName().endsWith(u'2'));
    EXPECT_EQ(page->edEntrypoint->maxLength(), 31);
    EXPECT_EQ(page->edModule->maxLength(), 253);

    // A return type without a length: the length shows 0 and is disabled
    const int integer = page->cbReturnType->findText(KLR_DatatypeToString(dtInt32, schema.get(), 0));
    ASSERT_GE(integer, 0);
    page->cbReturnType->setCurrentIndex(integer);
    // Setting the index from code does not send activated, so the signal is emitted by hand to
    // stand for a user's choice. Without it the page would show the new type and the function
    // would keep the old one.
    emit page->cbReturnType->activated(integer);
    EXPECT_EQ(udf->GetReturnArgument()->GetArgumentType(), dtInt32);
    EXPECT_FALSE(page->seLength->isEnabled());
    EXPECT_EQ(page->seLength->value(), 0);

    page->cbMechanism->setCurrentIndex(0);
    emit page->cbMechanism->activated(0);
    EXPECT_EQ(udf->GetReturnArgument()->GetMechanism(), amByValue);
    page->cbMechanism->setCurrentIndex(2);
    emit page->cbMechanism->activated(2);
    EXPECT_EQ(udf->GetReturnArgument()->GetMechanism(), amByReferenceFreeIt);
}

TEST_F(IBUDFPage, LengthCellsStoreZeroForBlankOrNonNumericText) {
    const struct {
        const char* text;
        int stored;
        const char* shown;
    } cases[] = {{"", 0, "0"}, {"  ", 0, "0"}, {"12", 12, "12"}, {"x1", 0, "0"}, {" 7 ", 7, "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Writes to the model directly and so bypasses the cell editor, which would not let
        // letters in. The model has to cope by itself: it accepts the text, strips surrounding
        // blanks and stores 0 for what is not a number. The cell then shows the stored number, so
        // " 7 " reads back as 7 and "x1" as 0.
        EXPECT_TRUE(page->InputModel->setData(page->InputModel->index(0, 1), QString::fromLatin1(c.text), Qt::EditRole));
        EXPECT_EQ(udf->GetInputArguments()[0]->GetArgumentLength(), c.stored);
        EXPECT_EQ(Cell(0, 1), QLatin1String(c.shown));
    }
    // The editor takes digits only
    const QModelIndex cell = page->InputModel->index(0, 1);
    page->grdInputParams->setCurrentIndex(cell);
    page->grdInputParams->edit(cell);
    // Opening the cell creates the line edit somewhere below the table, and findChild searches all
    // levels, so the test needs no knowledge of the delegate. The letter in 4a2 is refused while
    // typing, which leaves 42.
    auto* editor = page->grdInputParams->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("4a2"));
    EXPECT_EQ(editor->text(), QStringLiteral("42"));
}

TEST_F(IBUDFPage, AddAndDeleteInputArguments) {
    page->SpeedButton3->click();
    ASSERT_EQ(udf->GetInputArguments().size(), 3u);
    // The new argument takes the next position after the existing 1 and 2. It also becomes the
    // current row, at the type column, so the user can go on with it at once.
    EXPECT_EQ(udf->GetInputArguments()[2]->Position, 3);
    EXPECT_EQ(page->InputModel->rowCount(), 3);
    EXPECT_EQ(page->grdInputParams->currentIndex().row(), 2);
    EXPECT_EQ(page->grdInputParams->currentIndex().column(), 0);

    // The delete button acts on the current row. With the string argument in row 0 gone, the
    // integer moves up to index 0, which shows that the right one was removed and that the table
    // and the function still agree.
    page->grdInputParams->setCurrentIndex(page->InputModel->index(0, 0));
    page->SpeedButton4->click();
    ASSERT_EQ(udf->GetInputArguments().size(), 2u);
    EXPECT_EQ(udf->GetInputArguments()[0]->GetArgumentType(), dtInt32);
    EXPECT_EQ(page->InputModel->rowCount(), 2);

    page->grdInputParams->setCurrentIndex(QModelIndex());
    page->SpeedButton4->click();
    EXPECT_EQ(udf->GetInputArguments().size(), 2u) << "no current row: nothing deleted";
}

// ---------------------------------------------------------------------------------------------
// Domain

class IBDomainPage : public IBObjectPages {
protected:
    // The object is attached and shown before the page is enabled, because which fields open
    // depends on the domain. The page keeps using the catalogue's schema and the domain, so
    // callers declare those two first and the page is destroyed before them.
    std::unique_ptr<TfrmIBEditorDomainFrame> Page(CatalogueDatabase& cat, TIBSDomain* d) {
        auto page = MakePage<TfrmIBEditorDomainFrame>(&owner, cat.db.get(), GUIEditorPage::Domain);
        page->AttachObject(d);
        page->ObjectToGUI();
        page->EnableGUI();
        return page;
    }
    // The enabled fields: type, length, scale, subtype, array, character set, collation
    static QString Enabled(TfrmIBEditorDomainFrame* p) {
        QString s;
        for (QWidget* w : std::initializer_list<QWidget*>{p->cbDataType, p->seLength, p->seScale, p->cbSubtype, p->edArray,
                                                           p->cbCharacterSet, p->cbCollation})
            s += w->isEnabled() ? u'1' : u'0';
        return s;
    }
};

TEST_F(IBDomainPage, WhatMayChangeByStateTypeAndServer) {
    // Three things decide the fields: whether the domain is new, its type, and the server version.
    // An existing varchar has type and length open on 7.5 ("1100000") and nothing on 5
    // ("0000000"). A new numeric opens the scale where a new varchar opens character set and
    // collation. An existing array is closed entirely even on 7.5. Not null depends on newness
    // alone, while default and check stay open in every case.
    const struct {
        const char* name;
        TVersion version;
        bool isNew;
        TKLR_Datatype type;
        bool array;
        const char* enabled;  // type, length, scale, subtype, array, character set, collation
        bool notNullReadOnly;
    } cases[] = {
        {"new varchar", v75, true, dtVarChar, false, "1100111", false},
        {"new numeric", v75, true, dtNumeric, false, "1110100", false},
        {"new blob", v75, true, dtBLOB, false, "0101010", false},  // the length is the segment length
        {"existing varchar on 7.5", v75, false, dtVarChar, false, "1100000", true},
        {"existing varchar on 5", v5, false, dtVarChar, false, "0000000", true},
        {"existing numeric on 5", v5, false, dtNumeric, false, "0000000", true},
        {"existing blob on 7.5", v75, false, dtBLOB, false, "0100000", true},
        {"existing array on 7.5", v75, false, dtInt32, true, "0000000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CatalogueDatabase cat;
        // The version has to be set before the page is made and the domain shown, as the rules are
        // applied from it then.
        cat.db->Version = c.version;
        auto d = MakeDomain(cat.db.get(), QStringLiteral("D"), c.type, c.isNew, c.type == dtVarChar ? QStringLiteral("20") : QString());
        if (c.array) {
            d->Loading();
            d->AddArrayDimension(1, 5);
            d->Loaded();
        }
        auto page = Page(cat, d.get());
        EXPECT_EQ(Enabled(page.get()), QLatin1String(c.enabled));
        EXPECT_EQ(page->cbNotNULL->ReadOnly(), c.notNullReadOnly);
        EXPECT_TRUE(page->cbDefault->isEnabled());
        EXPECT_TRUE(page->mwCheck->isEnabled());
        // A new domain is not expected to be clean, so cleanness is demanded of the existing ones
        // only: showing them must not have written anything.
        EXPECT_TRUE(d->IsNew() || d->IsClean());
    }
}

TEST_F(IBDomainPage, ExistingDomainShowsNotNullButCannotToggleIt) {
    CatalogueDatabase cat;
    cat.db->Version = v5;
    auto d = MakeDomain(cat.db.get(), QStringLiteral("D_NN"), dtInt32, false);
    d->Loading();
    d->SetNotNULL(true);
    d->Loaded();
    auto page = Page(cat, d.get());
    EXPECT_TRUE(page->cbNotNULL->isChecked());
    EXPECT_TRUE(page->cbNotNULL->isEnabled());
    // The box is enabled but read-only, so it still shows the value clearly and the click does
    // reach it. It must neither change its tick nor write to the domain.
    page->cbNotNULL->click();
    EXPECT_TRUE(page->cbNotNULL->isChecked());
    EXPECT_TRUE(d->GetNotNULL());
    EXPECT_TRUE(d->IsClean());
}

TEST_F(IBDomainPage, NewVarcharDomainWithCharacterSetAndCollation) {
    CatalogueDatabase cat;
    auto d = MakeDomain(cat.db.get(), QStringLiteral("D_NAME"), dtVarChar, true, QStringLiteral("20"));
    auto page = Page(cat, d.get());
    EXPECT_EQ(Items(page->cbCharacterSet), (QStringList{"ISO8859_1", "NONE", "UTF8"}));
    EXPECT_EQ(Items(page->cbSubtype), (QStringList{"0 (Binairy)", "1 (Text)"}));
    EXPECT_EQ(page->cbDataType->currentText(), KLR_DatatypeToString(dtVarChar, cat.db.get(), 0));

    // Choosing a character set lists its collations only
    const int iso = page->cbCharacterSet->findText(QStringLiteral("ISO8859_1"));
    page->cbCharacterSet->setCurrentIndex(iso);
    // The signal makes the page store the set and refill the collation list, so it has to come
    // before a collation is looked up: DE_DE is found among the entries of ISO8859_1, and the
    // later switch to UTF8 replaces them all.
    emit page->cbCharacterSet->activated(iso);
    EXPECT_EQ(d->GetCharacterSet(), QStringLiteral("ISO8859_1"));
    EXPECT_EQ(Items(page->cbCollation), (QStringList{"DA_DA", "DE_DE", "ISO8859_1", "PT_PT"}));
    const int de = page->cbCollation->findText(QStringLiteral("DE_DE"));
    page->cbCollation->setCurrentIndex(de);
    emit page->cbCollation->activated(de);
    EXPECT_EQ(d->GetCollation(), QStringLiteral("DE_DE"));
    const int utf8 = page->cbCharacterSet->findText(QStringLiteral("UTF8"));
    page->cbCharacterSet->setCurrentIndex(utf8);
    emit page->cbCharacterSet->activated(utf8);
    EXPECT_EQ(Items(page->cbCollation), (QStringList{"UCS_BASIC", "UTF8"}));

    // Emptying the length stores "0"; the default may then hold length + 1 characters
    page->seLength->selectAll();
    // An empty length is stored as the text "0" and never as an empty string. Typing 5 afterwards
    // gives exactly "5".
    QTest::keyClick(page->seLength, Qt::Key_Backspace);
    EXPECT_EQ(d->GetLength(), QStringLiteral("0"));
    QTest::keyClicks(page->seLength, QStringLiteral("5"));
    EXPECT_EQ(d->GetLength(), QStringLiteral("5"));
    // With length 5 the field takes 5 + 1 = 6 characters, so of the eight typed letters g and h
    // are refused and "abcdef" reaches the domain. The limit follows the length, so the length has
    // to be entered first.
    EXPECT_EQ(page->cbDefault->lineEdit()->maxLength(), 6);
    QTest::keyClicks(page->cbDefault->lineEdit(), QStringLiteral("abcdefgh"));
    EXPECT_EQ(d->GetDefaultValue(), QStringLiteral("abcdef"));

    // Typed into the check memo: written whole once the memo tells of it
    page->mwCheck->setText(QStringLiteral("VALUE > ''"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(d->GetCheckConstraint(), QStringLiteral("VALUE > ''"));
}

TEST_F(IBDomainPage, SubtypeEntriesAndTypedSubtypes) {
    // The number in front is the value and the words in brackets are for the reader. A typed
    // subtype such as -7 has no such words and comes through whole, sign included.
    EXPECT_EQ(TfrmIBEditorDomainFrame::SubtypeOfText(QStringLiteral("0 (Binairy)")), QStringLiteral("0"));
    EXPECT_EQ(TfrmIBEditorDomainFrame::SubtypeOfText(QStringLiteral("1 (Text)")), QStringLiteral("1"));
    EXPECT_EQ(TfrmIBEditorDomainFrame::SubtypeOfText(QStringLiteral("-7")), QStringLiteral("-7"));
    CatalogueDatabase cat;
    auto d = MakeDomain(cat.db.get(), QStringLiteral("D_B"), dtBLOB, true);
    auto page = Page(cat, d.get());
    ASSERT_TRUE(page->cbSubtype->isEnabled());
    // Here the change of index alone makes the page store the subtype, without activated. Row 1
    // reads "1 (Text)" and the domain receives just "1".
    page->cbSubtype->setCurrentIndex(1);
    EXPECT_EQ(d->GetSubtype(), QStringLiteral("1"));
}

TEST_F(IBDomainPage, TypeChangeAppliesTheRulesOfTheNewType) {
    CatalogueDatabase cat;
    auto d = MakeDomain(cat.db.get(), QStringLiteral("D"), dtVarChar, true, QStringLiteral("20"));
    auto page = Page(cat, d.get());
    const int numeric = page->cbDataType->findText(KLR_DatatypeToString(dtNumeric, cat.db.get(), 0));
    ASSERT_GE(numeric, 0);
    page->cbDataType->setCurrentIndex(numeric);
    emit page->cbDataType->activated(numeric);
    EXPECT_EQ(d->GetDatatype(), dtNumeric);
    // The same string as for a new numeric domain in the table of rules, so changing the type
    // leads to the same state as starting with it. The character set box is left without a choice,
    // as a numeric has none.
    EXPECT_EQ(Enabled(page.get()), QStringLiteral("1110100"));
    EXPECT_EQ(page->cbCharacterSet->currentIndex(), -1);
}

TEST_F(IBDomainPage, CommentTogglesOnTheCheckMemo) {
    CatalogueDatabase cat;
    auto d = MakeDomain(cat.db.get(), QStringLiteral("D"), dtInt32, true);
    auto page = Page(cat, d.get());
    page->mwCheck->setText(QStringLiteral("VALUE > 0"));
    page->mwCheck->selectAll();
    page->CommentSourceText();
    EXPECT_EQ(page->mwCheck->text(), QStringLiteral("/*VALUE > 0*/"));
    // The text was replaced by the first call, so it is selected again. The selection has to take
    // in both comment marks for the second call to recognise and remove them.
    page->mwCheck->selectAll();
    page->CommentSourceText();
    EXPECT_EQ(page->mwCheck->text(), QStringLiteral("VALUE > 0"));
    EXPECT_EQ(page->GetSourceMemo(), page->mwCheck);
}

}  // namespace
