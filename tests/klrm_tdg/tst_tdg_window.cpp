// The generator window offscreen over the replay library (unknown statements succeed) and the
// fake object module's schema: the tree, the field pages of every fill-field class, the table
// settings on MS SQL Server, the move commands, runs on the user-interface thread with their
// messages and tabs, a missing word-list archive, project files saved, loaded and refused.
#include <gtest/gtest.h>

#include <atomic>

#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include "KlrReplay.h"
#include "KlrTestSupport.h"
#include "TdgTestSupport.h"
#include "TdgWindowSupport.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uModuleManager.h"
#include "uTFillStructureEngineZNR.h"

using namespace tdgwin;
using tdgtest::C;

namespace {

// The fake schema with a name for sequences of the test's choosing
class TSequenceSchema : public tdgtest::TTdgSchema {
public:
    KLR_DECLARE_NEW_INSTANCE(TSequenceSchema)
    QString SequenceName;
    // Only otSequence is answered here, with the test's own text whether or not the plural is
    // asked for; the other object types keep the names of the base schema. An empty SequenceName
    // reaches the window as an empty name.
    QString ObjectTypeToString(TKLR_ObjectType t, bool plural) override {
        return t == otSequence ? SequenceName : tdgtest::TTdgSchema::ObjectTypeToString(t, plural);
    }
};

// Fixture that owns everything the window points to. A test calls Open once and then works through
// the window's own controls. A test that opens a second window must first delete the window, reset
// the list, free the schema and set its pointer to null, because Open overwrites these members
// without freeing the schema.
class TdgWindow : public ::testing::Test {
protected:
    // The session name hook is a global function pointer, so it is set before each test opens a
    // window, whose title starts with this name, and taken back in TearDown.
    void SetUp() override { MM_GetCurrentSessionName = [] { return QStringLiteral("fake session"); }; }
    // The order matters: the window was built on raw pointers to the connection and the list, so
    // it goes first. The list goes before the schema it refers to, and the connection goes last.
    // Deleting a window the test has already deleted does nothing, because the QPointer is null by
    // then.
    void TearDown() override {
        delete window.data();
        schemas.reset();
        if (schema) FreeObject(schema);
        connection.reset();
        MM_GetCurrentSessionName = nullptr;
    }
    // The catalog of every test: each class of fill field, a view and two sequences
    void Catalog() {
        // In a column the third argument is NOT NULL, then come the length and the numeric
        // precision and scale: PRICE is a numeric(10,2), NAME holds 40 characters. ORDERS stands
        // before CUSTOMERS so that a sorted tree can be told from one in catalog order.
        auto& c = schema->Catalog;
        c.tables = {{"ALL_TYPES", false, {},
                     {C("ID", dtInt32, true), C("NAME", dtVarChar, false, "40"), C("CODE", dtChar, false, "8"),
                      C("PRICE", dtDecimal, false, "", "10", "2"), C("RATE", dtDouble), C("BORN", dtDate),
                      C("DOC", dtBLOB), C("UID", dtGUID), C("PAID", dtBoolean), C("X", dtXML)}},
                    {"ORDERS", false, {}, {C("ID", dtInt32, true), C("TOTAL", dtInt32), C("CITY", dtVarChar, false, "40")}},
                    {"CUSTOMERS", false, {}, {C("ID", dtInt32, true), C("NAME", dtVarChar, false, "40")}}};
        c.views = {"V_ORDERS"};
        // Listed against the alphabet, so a sorted box and a box in the database's order give
        // different results.
        c.sequences = {"GEN_ZETA", "GEN_ALPHA"};
        c.constraints = {{"PK_ALL", "ALL_TYPES", ctPrimaryKeyConstraint, QString()}};
    }
    // Builds the whole chain a window needs. The replay library is installed before the connection
    // is made, and the catalog is filled before the sub-objects are loaded from it. The defaults
    // give MS SQL Server with no protocol set and an empty name for sequences.
    TfrmTestDataGenerator* Open(TKLR_ConnectionType type = ctMSSQL, const QString& protocol = QString(),
                                const QString& sequenceName = QString()) {
        replay = klrreplay::KReplay::Install(type);
        replay->SetStrict(false);
        connection.reset(KLR_GetConnection(type));
        // An empty string means "leave the connection's own protocol alone", not "set it to
        // empty".
        if (!protocol.isEmpty()) connection->SetProtocol(protocol);
        schema = new TSequenceSchema;
        schema->SequenceName = sequenceName;
        schema->Brackets = type == ctMSSQL;
        Catalog();
        tdgtest::LoadSubObjects(schema);
        schemas = std::make_unique<TKLR_InterfaceList>(otSchema);
        schemas->Add(schema);
        window = KLR_CreateForm<TfrmTestDataGenerator>(nullptr, connection.get(), schemas.get(), nullptr);
        return window;
    }
    // Makes the column's node current, as a click would, and returns the field the window then
    // works on. A missing node is reported as a failure and gives nullptr, so callers that go on
    // to use the field check the result where it matters.
    TCustomFillField* Select(const QString& table, const QString& column) {
        QTreeWidgetItem* n = ColumnNode(window, table, column);
        EXPECT_TRUE(n) << column.toStdString();
        if (!n) return nullptr;
        // shown anew also when it is the current node
        window->tvFiller->setCurrentItem(nullptr);
        // Qt signals a change of the current item only when it differs from the one before.
        // Without the step through nullptr, selecting the same node again would not reload the
        // controls from the field.
        window->tvFiller->setCurrentItem(n);
        return window->CurrentField();
    }
    QStringList Entries() const {
        QStringList out;
        for (int i = 0; i < window->cbFillWith->count(); ++i) out << window->cbFillWith->itemText(i);
        return out;
    }
    // The page control shown and the name of its page in front ("" for none)
    QString PageShown() const {
        // isHidden is asked and not isVisible, since a child of a window that is not on screen is
        // never visible but is hidden only when told so. The "pc" prefix leaves out other stacks,
        // such as the one Qt keeps inside a QTabWidget.
        for (QStackedWidget* s : window->findChildren<QStackedWidget*>())
            if (!s->isHidden() && s->objectName().startsWith(QLatin1String("pc")))
                return s->objectName() + QLatin1Char('/') + s->currentWidget()->objectName();
        return QString();
    }
    static QStringList Items(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    static QStringList Items(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }

    // Stands in for the user: queued Inputs, Confirmations and Files are handed out as answers,
    // and the texts shown are kept for checking. With no confirmation queued a question counts as
    // agreed to, which the list editor test relies on.
    TAnsweringPrompter prompter;
    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;
    // A plain pointer that the fixture frees itself. After a test frees it early it must be set to
    // nullptr, or TearDown would free it a second time.
    TSequenceSchema* schema = nullptr;
    std::unique_ptr<TKLR_InterfaceList> schemas;
    // Becomes null by itself when the window is deleted, which lets a test close the window
    // halfway through.
    QPointer<TfrmTestDataGenerator> window;
    // Holds the project files the tests write, and serves as a word-list folder with no archive in
    // it.
    klrtest::TempDir dir;
};

}  // namespace

TEST_F(TdgWindow, TheTreeShowsEveryTableAndItsColumnsAndNoTableCheckedOnlyAsksForOne) {
    Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("fake session: Test Data Generator"));
    // The catalog has ORDERS before CUSTOMERS, so this order shows that the tree sorts its tables.
    EXPECT_EQ(TableOrder(window), (QStringList{"ALL_TYPES", "CUSTOMERS", "ORDERS"}));
    EXPECT_TRUE(CheckedTables(window).isEmpty());
    EXPECT_EQ(TableNode(window, "ORDERS")->text(1), QStringLiteral("- don't fill -"));
    // the columns, with their NOT NULL and key marks
    QTreeWidgetItem* id = ColumnNode(window, "ALL_TYPES", "ID");
    ASSERT_TRUE(id);
    EXPECT_EQ(TableNode(window, "ALL_TYPES")->childCount(), 10);
    // Column 2 of the tree is the NOT NULL mark: ID is declared so in the catalog, NAME is not.
    EXPECT_EQ(id->checkState(2), Qt::Checked);
    EXPECT_EQ(ColumnNode(window, "ALL_TYPES", "NAME")->checkState(2), Qt::Unchecked);

    window->RunFill(false);
    // The whole list of texts is compared, so a start question or a second message would fail here
    // too. The run ends at this one message, before anything is filled.
    EXPECT_EQ(prompter.Texts, QStringList{"There are no tables to fill - make sure that you select at least 1 table."});
    EXPECT_FALSE(window->Filling());
    EXPECT_EQ(window->pcMain->currentWidget(), window->tsFillSettings);

    // checking a table takes it into the run; bold, its rows shown
    TableNode(window, "ORDERS")->setCheckState(0, Qt::Checked);
    // The node was not selected first: ticking its box has to make ORDERS the current project as
    // well.
    TFillProject* orders = window->CurrentProject();
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->TableName, QStringLiteral("ORDERS"));
    EXPECT_TRUE(orders->doFill);
    EXPECT_TRUE(TableNode(window, "ORDERS")->font(0).bold());
    EXPECT_EQ(TableNode(window, "ORDERS")->text(1), QStringLiteral("Rows: %1").arg(orders->Rows));
    // a table with field settings that does not take part is italic
    Select("CUSTOMERS", "NAME")->FillType = 1;
    // The fill type above was written straight to the field and not through a control. Moving the
    // selection away gives the window an occasion to restyle the CUSTOMERS node before its font is
    // read.
    window->tvFiller->setCurrentItem(TableNode(window, "ORDERS"));
    EXPECT_TRUE(TableNode(window, "CUSTOMERS")->font(0).italic());
    EXPECT_FALSE(TableNode(window, "CUSTOMERS")->font(0).bold());
}

TEST_F(TdgWindow, EachFieldClassShowsItsListAndPagesAndSetsTheFillTypeOfThePageChosen) {
    Open();
    // The two lists run in parallel: for ID, entry 3 of the combo box shows tsIntegerGenerator and
    // sets fill type 5. The loop counts along pages, so fillTypes must be at least as long. The
    // types do not follow the entry numbers, and the same number can differ by class: 2 is random
    // for integers but "from file" for text.
    struct Case {
        const char* column;
        const char* pageControl;
        std::vector<const char*> pages;  // by entry 1, 2, ...
        std::vector<int> fillTypes;      // what choosing entry 1, 2, ... sets
    } cases[] = {
        {"ID", "pcInteger", {"tsIntegerFixed", "tsIntegerRandom", "tsIntegerGenerator", "tsIntegerIncreasing", "tsIntegerReferential", "tsIntegerList"}, {1, 2, 5, 21, 4, 3}},
        {"PRICE", "pcFloat", {"tsFloatFixed", "tsFloatRandom", "tsFloatGenerator", "tsFloatIncreasing", "tsFloatReferential"}, {1, 2, 5, 21, 4}},
        {"NAME", "pcText", {"tsTextFixed", "tsTextRandom", "tsTextFromFile", "tsTextReferential", "tsTextList"}, {1, 18, 2, 4, 3}},
        {"BORN", "pcTimestamp", {"tsTimestampFixed", "tsTimestampRandom", "tsTimestampIncreasing"}, {1, 2, 21}},
        {"DOC", "pcBLOB", {"tsBLOBFile", "tsBLOBDirectory", "tsBLOBList"}, {1, 2, 3}},
        {"UID", "pcGUID", {"tsGUIDRandom", "tsGUIDReferential"}, {22, 4}},
        {"PAID", "pcBoolean", {"tsBooleanFixed", "tsBooleanRandom"}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        TCustomFillField* f = Select("ALL_TYPES", QString::fromLatin1(c.column));
        ASSERT_TRUE(f);
        // The expected entries come from the same function for the class of the field, so this
        // checks that the window picked the right class; the pages and types below are checked
        // against fixed values.
        EXPECT_EQ(Entries(), KFillWithEntries(KFillFieldClassOf(f)));
        EXPECT_EQ(window->cbFillWith->currentIndex(), 0);
        EXPECT_EQ(PageShown(), QString());
        for (size_t e = 0; e < c.pages.size(); ++e) {
            // Index 0 is "[nothing]", which has no page, so the first page in the table belongs to
            // index 1.
            window->cbFillWith->setCurrentIndex(int(e) + 1);
            EXPECT_EQ(PageShown(), QString::fromLatin1(c.pageControl) + QLatin1Char('/') + QLatin1String(c.pages[e]));
            EXPECT_EQ(f->FillType, c.fillTypes[e]) << "entry " << e + 1;
        }
        // Going back to "[nothing]" must reset the type to 0 and hide the page control. Otherwise
        // the column would still be filled by the last type chosen.
        window->cbFillWith->setCurrentIndex(0);
        EXPECT_EQ(f->FillType, 0);
        EXPECT_EQ(PageShown(), QString());
    }
    // the column the program cannot fill has no list and no pages
    Select("ALL_TYPES", "X");
    // An empty list, without even "[nothing]", sets a column that cannot be filled apart from one
    // that merely is not.
    EXPECT_EQ(window->cbFillWith->count(), 0);
    EXPECT_TRUE(window->pnlFieldPages->isHidden());
}

// A column's fill type chosen and run as it stands makes data: increasing values step by 1, a
// random number lies in a range its type holds, the random text page has a kind chosen
TEST_F(TdgWindow, TheDefaultsOfEachFillTypeMakeDataAsTheyStand) {
    Open();
    // The upper limits follow the column: the largest 32-bit integer for ID, and for a
    // numeric(10,2) eight digits before the point and two after it, 99999999.99. A double has no
    // such limit, so a round 1000000 is expected.
    const struct {
        const char* column;
        int entry;  // in the fill-with list
        double from, to;
    } numbers[] = {
        {"ID", 2, 0, 2147483647},  // integer, random
        {"PRICE", 2, 0, 99999999.99},  // numeric(10,2), random
        {"RATE", 2, 0, 1000000},   // double precision, random
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.column);
        TCustomFillField* f = Select("ALL_TYPES", QString::fromLatin1(n.column));
        ASSERT_TRUE(f);
        window->cbFillWith->setCurrentIndex(n.entry);
        EXPECT_EQ(f->FillType, 2);
        // A field is not ready when its range is empty, so a default of 0 to 0 would make a
        // freshly chosen type useless until the user edits it.
        EXPECT_TRUE(f->GetReadyForFilling()) << "the random range is not empty";
        if (auto* i = dynamic_cast<TIntegerFillField*>(f)) {
            // A double holds each 32-bit integer exactly, so the cast back to int loses nothing.
            EXPECT_EQ(i->RangeFrom, int(n.from));
            EXPECT_EQ(i->RangeTo, int(n.to));
            EXPECT_EQ(window->edIntegerRandomTo->value(), int(n.to));
        } else if (auto* d = dynamic_cast<TFloatFillField*>(f)) {
            EXPECT_DOUBLE_EQ(d->RangeFrom, n.from);
            // 99999999.99 has no exact binary form, hence a tolerance. The one for the edit is
            // wider because a spin box also rounds to its own number of decimals.
            EXPECT_NEAR(d->RangeTo, n.to, 1e-6);
            EXPECT_NEAR(window->edFloatRandomTo->value(), n.to, 1e-4);
        } else {
            ADD_FAILURE() << "not a numeric field";
        }
        // Increasing values: a step of 1
        window->cbFillWith->setCurrentIndex(4);
        // Entry 4 is the increasing page in the integer list and in the float list alike, so both
        // kinds of column expect type 21.
        EXPECT_EQ(f->FillType, 21);
        EXPECT_TRUE(f->GetReadyForFilling()) << "the step is not 0";
        if (dynamic_cast<TIntegerFillField*>(f)) EXPECT_EQ(window->edIntegerIncStep->value(), 1);
        else EXPECT_DOUBLE_EQ(window->edFloatIncStep->value(), 1.0);
        window->cbFillWith->setCurrentIndex(0);
    }
    // Random text: "Random values" chosen, the column filled
    TCustomFillField* name = Select("ALL_TYPES", "NAME");
    ASSERT_TRUE(name);
    window->cbFillWith->setCurrentIndex(2);
    EXPECT_TRUE(window->rbTextRandom[0]->isChecked());
    // Type 18 is what the first radio button stands for; choosing the entry has to check that
    // button by itself, since a random text with no kind could not be filled.
    EXPECT_EQ(name->FillType, 18);
    EXPECT_TRUE(name->GetReadyForFilling());
}

TEST_F(TdgWindow, FillTypesFromAFileSelectTheirEntriesAndThoseWithoutOneAreShownAsTheyMust) {
    Open();
    // stored fill types come back on their entries, the text ones with their radio button
    auto* name = dynamic_cast<TTextFillField*>(Select("ALL_TYPES", "NAME"));
    ASSERT_TRUE(name);
    auto* price = dynamic_cast<TFloatFillField*>(Select("ALL_TYPES", "PRICE"));
    auto* born = dynamic_cast<TDateFillField*>(Select("ALL_TYPES", "BORN"));
    // Pairs of stored fill type and radio button: type 19, for example, must check button 9. All
    // five share entry 2 of the combo box, so the button alone tells them apart.
    const std::pair<int, int> text[] = {{8, 5}, {19, 9}, {20, 10}, {22, 11}, {18, 0}};
    for (auto [fillType, radio] : text) {
        name->FillType = fillType;
        Select("ALL_TYPES", "NAME");
        EXPECT_EQ(window->cbFillWith->currentIndex(), 2);
        EXPECT_TRUE(window->rbTextRandom[radio]->isChecked()) << fillType;
        // Showing a field sets the combo box and the buttons, which could write back through their
        // own signals. The stored type must come through that unchanged.
        EXPECT_EQ(name->FillType, fillType);
    }
    // a click on another button sets its type at once; with no button checked the first kind
    // ("Random values") is chosen, so the column is filled
    window->rbTextRandom[6]->click();
    EXPECT_EQ(name->FillType, 9);
    // Type 1 is the fixed text, which belongs to none of the radio buttons, so the next choice of
    // the random entry starts with no button to go by.
    name->FillType = 1;
    Select("ALL_TYPES", "NAME");
    window->cbFillWith->setCurrentIndex(2);
    EXPECT_EQ(name->FillType, 18);
    EXPECT_TRUE(window->rbTextRandom[0]->isChecked());

    // a date column of fill type 3 shows "[nothing]" and is not filled from then on
    born->FillType = 3;
    // The date list knows only the types 1, 2 and 21, so 3 finds no entry. Showing the column is
    // enough to change the field: its type becomes 0.
    Select("ALL_TYPES", "BORN");
    EXPECT_EQ(window->cbFillWith->currentText(), QStringLiteral("[nothing]"));
    EXPECT_EQ(born->FillType, 0);
    // a text column of fill type 13 cannot be shown: the error, its type kept, editing back on
    name->FillType = 13;
    // The lambda turns the outcome into a text, so a missing exception shows up as "<no error>" in
    // the failed comparison. It calls the method directly, so the exception arrives here and is
    // not caught on its way through the event handling.
    const QString error = [&] {
        try {
            window->ShowFillFieldProperties(name);
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("<no error>");
    }();
    EXPECT_EQ(error, QStringLiteral("Unhandled itemindex value: -1"));
    EXPECT_EQ(name->FillType, 13);
    // While Loading is on, edits do not reach the fields. It has to be switched off even when an
    // exception leaves the method halfway.
    EXPECT_FALSE(window->Loading());
    // and through the tree the framework shows it
    prompter.Texts.clear();
    // NAME was current until now, so another node comes first; selecting NAME again then raises
    // the signal that shows it.
    window->tvFiller->setCurrentItem(ColumnNode(window, "ALL_TYPES", "ID"));
    window->tvFiller->setCurrentItem(ColumnNode(window, "ALL_TYPES", "NAME"));
    EXPECT_EQ(prompter.Shown(QStringLiteral("Unhandled itemindex value: -1")).size(), 1);
    EXPECT_EQ(name->FillType, 13);

    // two decimals at scale 2 on the fixed and the random edits
    Select("ALL_TYPES", "PRICE");
    // The scale of numeric(10,2) decides the decimals of the edits.
    for (QDoubleSpinBox* e : {window->edFloatFixed, window->edFloatRandomFrom, window->edFloatRandomTo}) EXPECT_EQ(e->decimals(), 2);
    price->StaticValue = 0;
    // The spin box rounds to its two decimals before it signals, so the field receives 12.35 and
    // not 12.345. The 0 written before rules out an old value passing the check.
    window->edFloatFixed->setValue(12.345);
    EXPECT_DOUBLE_EQ(price->StaticValue, 12.35);
}

TEST_F(TdgWindow, TheSequenceEntryAndLabelsTakeTheSchemasNameAndTheGeneratorBoxesTheirOrders) {
    // With an empty name from the schema the window needs words of its own: "Sequence" in the list
    // entry, "Generator" on the label.
    Open(ctMSSQL, QString(), QString());
    Select("ALL_TYPES", "ID");
    EXPECT_EQ(window->cbFillWith->itemText(3), QStringLiteral("Link to Sequence"));
    EXPECT_EQ(window->lblIntegerGenerator->text(), QStringLiteral("Generator"));
    // Closed in the order TearDown uses, and the pointer is cleared, since the second Open makes a
    // new schema in its place.
    delete window.data();
    schemas.reset();
    FreeObject(schema);
    schema = nullptr;

    Open(ctMSSQL, QString(), QStringLiteral("Generator"));
    auto* id = dynamic_cast<TIntegerFillField*>(Select("ALL_TYPES", "ID"));
    EXPECT_EQ(window->cbFillWith->itemText(3), QStringLiteral("Link to Generator"));
    EXPECT_EQ(window->lblIntegerGenerator->text(), QStringLiteral("Generator"));
    EXPECT_EQ(window->lblFloatGenerator->text(), QStringLiteral("Generator"));
    // the float box sorted, the integer box as the database lists them
    EXPECT_EQ(Items(window->cbFloatGenerator), (QStringList{"GEN_ALPHA", "GEN_ZETA"}));
    // The expected order is read from the schema itself, because the integer box must follow the
    // database's order whatever that is.
    QStringList listed;
    for (int i = 0; i < schema->GetSequences()->Count(); ++i) listed << schema->GetSequences()->Get(i)->GetName();
    EXPECT_EQ(Items(window->cbIntegerGenerator), listed);
    window->cbFillWith->setCurrentIndex(3);
    window->cbIntegerGenerator->setCurrentIndex(window->cbIntegerGenerator->findText("GEN_ZETA"));
    EXPECT_EQ(id->GeneratorName, QStringLiteral("GEN_ZETA"));
    // Choosing a sequence fills in the name only; the type 5 comes from entry 3 of the list.
    EXPECT_EQ(id->FillType, 5);
}

TEST_F(TdgWindow, IncludeNullsIsWrittenAlwaysAndGreyedAndClearedOnANotNullColumn) {
    Open();
    auto* id = Select("ALL_TYPES", "ID");
    // The window itself offers no way to set this on a NOT NULL column, so the field is written
    // directly. The next Select shows it, and showing is what clears it.
    id->IncludeNulls = true;  // as a project file may hold it
    Select("ALL_TYPES", "ID");
    EXPECT_FALSE(window->cbIncludeNulls->isEnabled());
    EXPECT_FALSE(window->edNullPercentage->isEnabled());
    EXPECT_FALSE(window->cbIncludeNulls->isChecked());
    EXPECT_FALSE(id->IncludeNulls);

    auto* name = Select("ALL_TYPES", "NAME");
    EXPECT_TRUE(window->cbIncludeNulls->isEnabled());
    window->cbIncludeNulls->setChecked(true);
    window->edNullPercentage->setValue(35);
    EXPECT_TRUE(name->IncludeNulls);
    EXPECT_EQ(name->NullPercentage, 35);
    // the percentage stops at 100
    window->edNullPercentage->setValue(250);
    // The spin box cuts 250 down to its maximum before it signals, so the field never sees a
    // higher value.
    EXPECT_EQ(name->NullPercentage, 100);
}

TEST_F(TdgWindow, TheListEditorsAskAddOnlyWhatFitsStaySortedAndDeleteTheSelection) {
    Open();
    auto* id = Select("ALL_TYPES", "ID");
    // Entry 6 is the list page of an integer column.
    window->cbFillWith->setCurrentIndex(6);
    for (const char* v : {"42", "no number", "7", "10", ""}) {
        prompter.Inputs.push_back(QString::fromLatin1(v));
        window->btnIntegerAdd->click();
    }
    // "no number" and the empty text are dropped without being added, yet all five questions were
    // asked. The order is that of text and not of numbers: "42" stands before "7" because 4 comes
    // before 7.
    EXPECT_EQ(Items(window->lbIntegerList), (QStringList{"10", "42", "7"}));
    EXPECT_EQ(id->ListValues.Lines(), (QStringList{"10", "42", "7"}));
    EXPECT_EQ(prompter.Shown(QStringLiteral("Enter Integer value: ")).size(), 5);
    window->lbIntegerList->item(1)->setSelected(true);
    // Only one refusal is queued. The first click leaves the list alone and keeps the selection,
    // so the second click, which is agreed to, removes "42", the item at index 1.
    prompter.Confirmations.push_back(mrNo);
    window->btnIntegerDelete->click();
    EXPECT_EQ(id->ListValues.Count(), 3);
    window->btnIntegerDelete->click();
    EXPECT_EQ(id->ListValues.Lines(), (QStringList{"10", "7"}));
    EXPECT_EQ(prompter.Shown(QStringLiteral("Delete selected integers?")).size(), 2);

    auto* name = Select("ALL_TYPES", "NAME");
    for (const char* v : {"beta", "", "Alpha"}) {
        prompter.Inputs.push_back(QString::fromLatin1(v));
        window->btnStringAdd->click();
    }
    EXPECT_EQ(name->ListValues.Lines(), (QStringList{"Alpha", "beta"}));
    window->lbStringList->selectAll();
    window->btnStringDelete->click();
    EXPECT_TRUE(name->ListValues.IsEmpty());
    EXPECT_EQ(prompter.Shown(QStringLiteral("Delete selected strings?")).size(), 1);

    auto* doc = Select("ALL_TYPES", "DOC");
    // Several chosen files come back as one answer with a bar between them. The editor has to
    // split it into two entries, which are then sorted.
    prompter.Files.push_back(QStringLiteral("/tmp/b.bin|/tmp/a.bin"));
    window->btnBLOBAdd->click();
    EXPECT_EQ(doc->ListValues.Lines(), (QStringList{"/tmp/a.bin", "/tmp/b.bin"}));
    window->lbBLOBList->item(0)->setSelected(true);
    window->btnBLOBDelete->click();
    EXPECT_EQ(doc->ListValues.Lines(), QStringList{"/tmp/b.bin"});
    EXPECT_EQ(prompter.Shown(QStringLiteral("Delete selected files?")).size(), 1);
}

TEST_F(TdgWindow, EditsReachTheirFieldsAndTheFolderEndsWithASlash) {
    Open();
    auto* doc = dynamic_cast<TBlobFillField*>(Select("ALL_TYPES", "DOC"));
    window->cbFillWith->setCurrentIndex(2);
    window->edBLOBDirectory->setText(QStringLiteral(" /data/blobs "));
    // The blanks around the path are cut off and the slash is added.
    EXPECT_EQ(doc->Folder, QStringLiteral("/data/blobs/"));
    window->edBLOBDirectory->setText(QString());
    // An empty folder stays empty: a slash added here would turn "no folder" into the root
    // directory.
    EXPECT_EQ(doc->Folder, QString());
    window->edBLOBFilter->setText(QStringLiteral("*.png"));
    window->edBLOBMaxFiles->setValue(3);
    EXPECT_EQ(doc->FileFilter, QStringLiteral("*.png"));
    EXPECT_EQ(doc->MaxFiles, 3);

    auto* name = dynamic_cast<TTextFillField*>(Select("ALL_TYPES", "NAME"));
    // The column's length of 40 limits what can be typed as fixed text.
    EXPECT_EQ(window->edTextFixed->maxLength(), 40);
    EXPECT_TRUE(window->edTextRandom->isEnabled());  // a Varchar
    window->cbFillWith->setCurrentIndex(2);
    // the lengths are written only while "Random values" is chosen, the mask only for masks
    window->rbTextRandom[10]->click();
    window->edTextRandom->setValue(5);
    // Button 10 is a mask, and a mask sets the length itself, so the value in the box must not
    // reach the field.
    EXPECT_NE(name->MinLength, 5);
    window->rbTextRandom[0]->click();
    // The box already holds 5 from the step before, and a spin box does not signal when it is set
    // to the value it has. Going through 6 makes the 5 that follows a real change.
    window->edTextRandom->setValue(6);
    window->edTextRandom->setValue(5);
    window->edTextRandomTo->setValue(9);
    EXPECT_EQ(name->MinLength, 5);
    EXPECT_EQ(name->MaxLength, 9);
    window->edTextMask->setText(QStringLiteral("NNN"));
    EXPECT_NE(name->Mask, QStringLiteral("NNN"));
    window->rbTextRandom[10]->click();
    // The text differs from the "NNN" left in the box, so the edit signals a change and the mask
    // is written now that its button is chosen.
    window->edTextMask->setText(QStringLiteral("AA#S"));
    EXPECT_EQ(name->Mask, QStringLiteral("AA#S"));
    EXPECT_EQ(name->FillType, 20);
    Select("ALL_TYPES", "CODE");
    EXPECT_FALSE(window->edTextRandom->isEnabled());  // a Char

    auto* paid = dynamic_cast<TBoolBitFillField*>(Select("ALL_TYPES", "PAID"));
    window->cbFillWith->setCurrentIndex(1);
    window->cbBooleanFixed->setChecked(true);
    EXPECT_TRUE(paid->StaticValue);
}

TEST_F(TdgWindow, TheReferenceBoxesListTheRelationsSortedAndTheChosenColumns) {
    Open();
    auto* total = Select("ORDERS", "TOTAL");
    // Entry 5 is the referential page of an integer column.
    window->cbFillWith->setCurrentIndex(5);
    QComboBox* tables = window->cbIntegerRefTable;
    // The view is offered along with the tables, since values can be read from it too, and the
    // column's own table is not left out.
    EXPECT_EQ(Items(tables), (QStringList{"ALL_TYPES", "CUSTOMERS", "ORDERS", "V_ORDERS"}));
    tables->setCurrentIndex(tables->findText("CUSTOMERS"));
    EXPECT_EQ(total->RefTable, QStringLiteral("CUSTOMERS"));
    // Choosing a table loads its columns into the second box, so the table has to be set before
    // the column.
    EXPECT_EQ(Items(window->cbIntegerRefField), (QStringList{"ID", "NAME"}));
    window->cbIntegerRefField->setCurrentIndex(0);
    EXPECT_EQ(total->RefColumn, QStringLiteral("ID"));
    EXPECT_EQ(total->FillType, 4);
    EXPECT_TRUE(total->GetReadyForFilling());
    // shown again, the pair is selected
    Select("ORDERS", "ID");
    // The boxes are shared by the integer columns. ORDERS.ID has no reference, so the pair of
    // TOTAL must not linger there, or it could be taken for its own.
    EXPECT_EQ(tables->currentIndex(), -1);
    Select("ORDERS", "TOTAL");
    EXPECT_EQ(tables->currentText(), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(window->cbIntegerRefField->currentText(), QStringLiteral("ID"));
    // the other pages list the same relations
    for (QComboBox* box : {window->cbFloatRefTable, window->cbTextRefTable, window->cbGUIDRefTable}) EXPECT_EQ(Items(box), Items(tables));
}

TEST_F(TdgWindow, OnMSSQLServerTheDisableBoxesAreGreyedAndClearTheProjectsSettings) {
    Open(ctMSSQL);
    TFillProject* orders = nullptr;
    // The projects are searched by name, as their order is the window's own affair.
    for (int i = 0; i < window->Projects()->ProjectCount(); ++i)
        if (window->Projects()->getFillProject(i)->TableName == QLatin1String("ORDERS")) orders = window->Projects()->getFillProject(i);
    ASSERT_TRUE(orders);
    EXPECT_FALSE(orders->DisableIndices);  // new projects switch nothing off here
    // Switched on behind the window, as a project file made for another server could leave them.
    // Selecting the table then clears them in the project and not only in the boxes.
    orders->DisableIndices = true;
    orders->DisableTriggers = true;
    window->tvFiller->setCurrentItem(TableNode(window, "ORDERS"));
    EXPECT_FALSE(window->cbDisableIndices->isEnabled());
    EXPECT_FALSE(window->cbDisableTriggers->isEnabled());
    EXPECT_FALSE(window->cbDisableIndices->isChecked());
    EXPECT_FALSE(orders->DisableIndices);
    EXPECT_FALSE(orders->DisableTriggers);
    // the other settings are written at once
    window->edRowsToGenerate->setValue(321);
    window->edRowsPerTransaction->setValue(50);
    window->cbEmptyTable->setChecked(true);
    EXPECT_EQ(orders->Rows, 321);
    EXPECT_EQ(orders->RowsPerTransaction, 50);
    EXPECT_TRUE(orders->EmptyTable);
}

TEST_F(TdgWindow, OnInterBaseTheBoxesHoldTheProjectsAndALocalDatabaseRunsOnlyOnTheUserInterfaceThread) {
    // InterBase with protocol "0" is what the window takes for a local database here.
    Open(ctInterBase, QStringLiteral("0"));
    EXPECT_TRUE(window->LocalConnection());
    EXPECT_FALSE(window->miFillThreaded->isEnabled());
    EXPECT_TRUE(window->miFillNonThreaded->isEnabled());
    EXPECT_TRUE(window->Engine()->ForeignConnection());
    window->tvFiller->setCurrentItem(TableNode(window, "ORDERS"));
    EXPECT_TRUE(window->cbDisableIndices->isEnabled());
    EXPECT_TRUE(window->cbDisableIndices->isChecked());  // switched off by default here
    window->cbDisableTriggers->setChecked(false);
    // On this server the box is a working setting: unlike on MS SQL Server, what is clicked is
    // what the project keeps.
    EXPECT_FALSE(window->CurrentProject()->DisableTriggers);

    // the main button runs on this thread: its closing message is that run's
    TableNode(window, "ORDERS")->setCheckState(0, Qt::Checked);
    window->CurrentProject()->Rows = 5;
    // Triggers were unchecked above, so with this the run has nothing to switch off and on again
    // around its inserts.
    window->CurrentProject()->DisableIndices = false;
    auto* total = Select("ORDERS", "TOTAL");
    window->cbFillWith->setCurrentIndex(1);
    ASSERT_EQ(total->FillType, 1);
    window->btnRun->click();
    // The click returns only after the run is over, so the state can be read at once, with no
    // waiting.
    EXPECT_FALSE(window->Filling());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(prompter.Shown(QStringLiteral("Finished generating test data!")).size(), 1);
    EXPECT_EQ(prompter.Shown(QStringLiteral("Start the filling process?")).size(), 1);
    EXPECT_TRUE(window->Messages().contains(QStringLiteral("[ORDERS] Finished filling [5 rows inserted]")));
    // Only a table that took part gets a tab; the first tab holds the messages of the whole run.
    EXPECT_EQ(MessageTabs(window), (QStringList{"Messages", "ORDERS"}));
    EXPECT_TRUE(window->btnRun->isEnabled());
    EXPECT_FALSE(window->btnCancel->isEnabled());
}

TEST_F(TdgWindow, ARunListsTheTablesInFinishingOrderWithTheirLogsAndAMissingArchiveIsOneClearError) {
    Open();
    window->SetWordListFolder(dir.Path());  // no archive there
    for (const char* t : {"ORDERS", "CUSTOMERS"}) TableNode(window, QString::fromLatin1(t))->setCheckState(0, Qt::Checked);
    // CUSTOMERS first
    window->tvFiller->setCurrentItem(TableNode(window, "CUSTOMERS"));
    // One step up takes CUSTOMERS past ALL_TYPES to the front. The tree order is the order of
    // filling, and so also that of the tabs after the run.
    window->MoveTableUp();
    EXPECT_EQ(TableOrder(window), (QStringList{"CUSTOMERS", "ALL_TYPES", "ORDERS"}));
    // The row count goes to the current project, still CUSTOMERS after the move; ORDERS gets its
    // own 4 further down.
    window->edRowsToGenerate->setValue(3);
    Select("CUSTOMERS", "ID");
    window->cbFillWith->setCurrentIndex(1);
    window->tvFiller->setCurrentItem(TableNode(window, "ORDERS"));
    window->edRowsToGenerate->setValue(4);
    auto* city = dynamic_cast<TTextFillField*>(Select("ORDERS", "CITY"));
    window->cbFillWith->setCurrentIndex(2);
    window->rbTextRandom[5]->click();
    // Button 5 is the city names, fill type 8, which need the archive that is missing from this
    // folder.
    ASSERT_EQ(city->FillType, 8);

    window->RunFill(true);
    EXPECT_FALSE(window->Filling());
    EXPECT_EQ(MessageTabs(window), (QStringList{"Messages", "CUSTOMERS", "ORDERS"}));
    const QStringList errors = window->Messages().filter(QStringLiteral("Cities.kvq"));
    // ORDERS has four rows that need a city, yet the missing archive is reported once and not once
    // a row.
    ASSERT_EQ(errors.size(), 1) << window->Messages().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("does not exist")));
    EXPECT_TRUE(window->Messages().contains(QStringLiteral("Initializing city names...")));
    // The opening line without its closing one shows that loading the names was begun and broken
    // off.
    EXPECT_FALSE(window->Messages().contains(QStringLiteral("Finished initializing city names...")));
    // the run went on with the placeholder and logged why
    EXPECT_TRUE(window->Messages().contains(QStringLiteral("[ORDERS] Finished filling [4 rows inserted]")));
    // The tabs share one memo, so choosing a tab changes its text: 0 is the whole run, 1 CUSTOMERS
    // and 2 ORDERS.
    window->tsMessageTabs->setCurrentIndex(2);
    const QString log = window->memMessages->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("for table: ORDERS")));
    EXPECT_TRUE(log.contains(QStringLiteral("Could not laod the city repostitory")));
    window->tsMessageTabs->setCurrentIndex(0);
    EXPECT_TRUE(window->memMessages->toPlainText().contains(QStringLiteral("[CUSTOMERS] Preparing...")));
    // the status panels followed the run
    EXPECT_EQ(window->sbPanels[0]->text(), QStringLiteral("Table: ORDERS"));
    EXPECT_EQ(window->sbProgress->Total(), 4);
}

TEST_F(TdgWindow, MovingTheLastTableDownDoesNothingAndUpMovesItsNode) {
    Open();
    window->tvFiller->setCurrentItem(TableNode(window, "ORDERS"));
    // ORDERS is last, so there is no place to move to; neither the tree nor the project list may
    // change.
    window->aMoveTableDown->trigger();
    EXPECT_EQ(TableOrder(window), (QStringList{"ALL_TYPES", "CUSTOMERS", "ORDERS"}));
    EXPECT_EQ(window->Projects()->getFillProject(2)->TableName, QStringLiteral("ORDERS"));
    window->aMoveTableUp->trigger();
    EXPECT_EQ(TableOrder(window), (QStringList{"ALL_TYPES", "ORDERS", "CUSTOMERS"}));
    // The tree and the project list are moved separately and must agree, because the run follows
    // the projects while the user sees the tree.
    EXPECT_EQ(window->Projects()->getFillProject(1)->TableName, QStringLiteral("ORDERS"));
    EXPECT_EQ(window->tvFiller->currentItem(), TableNode(window, "ORDERS"));
    // The same limit at the other end: the first table cannot go further up.
    window->tvFiller->setCurrentItem(TableNode(window, "ALL_TYPES"));
    window->aMoveTableUp->trigger();
    EXPECT_EQ(TableOrder(window), (QStringList{"ALL_TYPES", "ORDERS", "CUSTOMERS"}));
}

TEST_F(TdgWindow, LoadingAFileChecksExactlyItsTablesToFillAndABadFileKeepsTheTreeTrue) {
    Open();
    TableNode(window, "CUSTOMERS")->setCheckState(0, Qt::Checked);
    Select("CUSTOMERS", "NAME");
    window->cbFillWith->setCurrentIndex(1);
    // A letter outside ASCII and double quotes test the encoding and the escaping, as the text is
    // stored in an XML file.
    window->edTextFixed->setText(QString::fromUtf8("Zoë \"Q\""));
    Select("ORDERS", "TOTAL");  // settings, not checked
    window->cbFillWith->setCurrentIndex(2);
    window->edIntegerRandomFrom->setValue(5);
    window->edIntegerRandomTo->setValue(9);
    const QString file = dir.File(QStringLiteral("settings.tdg"));
    prompter.Files.push_back(file);
    window->btnSave->click();
    ASSERT_TRUE(QFile::exists(file));
    // The whole window is closed before the file is loaded, so the settings found later can only
    // come from the file.
    delete window.data();
    schemas.reset();
    FreeObject(schema);
    schema = nullptr;

    Open();
    prompter.Files.push_back(file);
    window->btnLoad->click();
    EXPECT_EQ(CheckedTables(window), QStringList{"CUSTOMERS"});
    // The tables with settings lead, in their saved order, and ALL_TYPES, which had none, moves
    // behind them.
    EXPECT_EQ(TableOrder(window), (QStringList{"CUSTOMERS", "ORDERS", "ALL_TYPES"}));
    EXPECT_EQ(TableNode(window, "ORDERS")->text(1), QStringLiteral("- don't fill -"));
    // Saved settings on an unchecked table survive the round trip without switching the table on.
    EXPECT_TRUE(TableNode(window, "ORDERS")->font(0).italic());
    auto* name = dynamic_cast<TTextFillField*>(Select("CUSTOMERS", "NAME"));
    EXPECT_EQ(name->StaticText, QString::fromUtf8("Zoë \"Q\""));
    EXPECT_EQ(window->edTextFixed->text(), QString::fromUtf8("Zoë \"Q\""));
    auto* total = dynamic_cast<TIntegerFillField*>(Select("ORDERS", "TOTAL"));
    EXPECT_EQ(total->FillType, 2);
    EXPECT_EQ(total->RangeTo, 9);
    EXPECT_EQ(window->edIntegerRandomTo->value(), 9);
    EXPECT_FALSE(window->Loading());

    // files loading refuses: one clear error each, editing on, the tree as the projects stand
    const QByteArray good = [&] {
        QFile f(file);
        // EXPECT and not ASSERT: an ASSERT returns from its function without a value, which a
        // lambda that returns the bytes does not allow.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    const QByteArray head = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<TEST_DATA_GENERATOR>\r\n";
    // Each text is what the error has to mention. It is empty for the truncated file, where any
    // error will do, as that wording belongs to the XML parser. The other files are well-formed
    // and fail on a missing element, a missing ROWS attribute and the value "zero" for a real.
    const struct {
        const char* name;
        QByteArray text;
        const char* error;
    } bad[] = {
        {"truncated", good.left(good.size() / 2), ""},
        {"no projects", head + "</TEST_DATA_GENERATOR>\r\n", "TABLE_PROJECTS"},
        {"no rows", head + "<TABLE_PROJECTS><TABLE_PROJECT NAME=\"ORDERS\" SEQUENCE=\"1\" PER_TRANSACTION=\"1\" "
                           "DISABLE_INDICES=\"0\" DISABLE_TRIGGERS=\"0\" EMPTY_TABLE=\"0\"></TABLE_PROJECT></TABLE_PROJECTS>"
                           "</TEST_DATA_GENERATOR>", "ROWS"},
        {"a real that is no number",
         head + "<TABLE_PROJECTS><TABLE_PROJECT NAME=\"ALL_TYPES\" SEQUENCE=\"1\" ROWS=\"5\" PER_TRANSACTION=\"1\" "
                "DISABLE_INDICES=\"0\" DISABLE_TRIGGERS=\"0\" EMPTY_TABLE=\"0\"><COLUMNS><COLUMN NAME=\"PRICE\" FILL_TYPE=\"1\" "
                "REF_TAB=\"\" REF_COL=\"\" INCLUDE_NULLS=\"0\" NULL_PERC=\"10\" LIST_VALUES=\"\" STATIC_VALUE=\"zero\">"
                "</COLUMN></COLUMNS></TABLE_PROJECT></TABLE_PROJECTS></TEST_DATA_GENERATOR>", "zero"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        // a project switched on by hand before: the tree shows the projects after the failure
        const QString path = dir.File(QString::fromLatin1(b.name) + QStringLiteral(".tdg"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.text);
        f.close();
        prompter.Texts.clear();
        prompter.Files.push_back(path);
        window->btnLoad->click();
        // The texts were cleared just before, so exactly two prove that the failure gave one error
        // and not one for each element.
        ASSERT_EQ(prompter.Texts.size(), 2);  // the file dialog, then the error
        if (*b.error) {
            EXPECT_TRUE(prompter.Texts[1].contains(QLatin1String(b.error))) << prompter.Texts[1].toStdString();
        }
        EXPECT_FALSE(window->Loading());
        // A refused file may have changed some projects before the error. The test therefore asks
        // only that the tree agrees with the projects as they are now, and sorts both lists
        // because order does not matter here.
        QStringList fill;
        for (int i = 0; i < window->Projects()->ProjectCount(); ++i)
            if (window->Projects()->getFillProject(i)->doFill) fill << window->Projects()->getFillProject(i)->TableName;
        fill.sort();
        QStringList checked = CheckedTables(window);
        checked.sort();
        EXPECT_EQ(checked, fill);
        EXPECT_EQ(window->tvFiller->topLevelItemCount(), window->Projects()->ProjectCount());
        // edits are written again
        auto* t = dynamic_cast<TIntegerFillField*>(Select("ORDERS", "TOTAL"));
        window->edIntegerRandomTo->setValue(77);
        EXPECT_EQ(t->RangeTo, 77);
    }
}

namespace {

// A structure engine whose connect throws what the test gives, noting the priority it runs at
// (read on the running thread: a thread that has ended answers no priority of its own)
class TThrowingEngine : public TFillStructureEngine {
public:
    std::function<void()> Throw;
    // Written on the running thread and read on the test's. The start value -1 is no priority Qt
    // knows, so it would show that Connect was never reached.
    std::atomic<int> SeenPriority{-1};
    void Connect() override {
        // Noted before the throw, as nothing after it would run.
        SeenPriority = int(QThread::currentThread()->priority());
        Throw();
    }
    // Connect always ends in an exception here, so there is no connection to close.
    void Disconnect() override {}
};

}  // namespace

// An exception that left a thread's run function would end the whole program. Three kinds are
// thrown: the program's own, one from the standard library and an int, which carries no message
// and is reported as "unknown error".
TEST(TdgFillThread, EveryExceptionLeavingTheRunReachesTheErrorHandlerAndTheThreadEnds) {
    const struct {
        const char* name;
        std::function<void()> Throw;
        const char* message;
    } cases[] = {
        {"the program's", [] { throw Exception(QStringLiteral("connect failed")); }, "connect failed"},
        {"a standard one", [] { throw std::runtime_error("bad alloc somewhere"); }, "bad alloc somewhere"},
        {"anything else", [] { throw 42; }, "unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine and the projects are declared before the thread that uses them, so they are
        // destroyed after it.
        TThrowingEngine engine;
        engine.Throw = c.Throw;
        TFillProjects projects;
        projects.SetStructureEngine(&engine);
        QStringList errors;
        TFillThread thread(&projects, [&](const QString& m) { errors << m; });
        bool finished = false;
        // With no receiver object given, Qt calls the lambda directly on the thread that emits the
        // signal, so no event loop is needed to deliver it.
        QObject::connect(&thread, &QThread::finished, [&] { finished = true; });
        thread.Resume();
        // The errors and the priority are read only after this wait, when the thread no longer
        // touches them. The limit is ten seconds.
        ASSERT_TRUE(thread.wait(10000));
        EXPECT_EQ(engine.SeenPriority.load(), int(QThread::LowPriority));
        EXPECT_EQ(errors, QStringList{QString::fromLatin1(c.message)});
        EXPECT_TRUE(Until([&] { return finished; }, 5000));
    }
}
