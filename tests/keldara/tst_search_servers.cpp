// The database search window on the Firebird fixture through the InterBase object module: the hit
// tree of a source search, the captions of trigger hits, a quote and non-ASCII letters in a view's
// source, the options and the empty cases, and the editors a double click brings up.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>

#include "NavigatorFixture.h"
#include "SearchDupFixture.h"
#include "fSearchDB.h"
#include "uKLR_DBObjects.h"
#include "uShowObjectEditor.h"

using namespace navtest;

namespace {

// The helpers drive the window through its own widgets and click handlers. The tests read the tree
// and the status text right after such a call returns, so they rely on a search finishing inside
// btnSearchClick.
class SearchDBTest : public SearchDupTest {
protected:
    TfrmSearchDB* OpenSearch(TfrmDatabaseNavigator* n, const QString& text = QString()) {
        TfrmSearchDB* w = TfrmSearchDB::Create(n, n->GetDatabaseSession(), n->GetDefaultSchema(), text);
        return w;
    }
    // Sets each box both ways, so the result does not depend on what was checked before, and an
    // empty set unchecks them all. The index k pairs KindBoxes with Kinds(), so both must keep the
    // same order and length.
    static void OnlyKinds(TfrmSearchDB* w, const std::set<TKLR_ObjectType>& types) {
        for (size_t k = 0; k < TfrmSearchDB::Kinds().size(); ++k)
            w->KindBoxes[k]->setChecked(types.count(TfrmSearchDB::Kinds()[k].Type) > 0);
    }
    // The text goes in untrimmed, as if typed. The blank-text case depends on that.
    static void Search(TfrmSearchDB* w, const QString& text) {
        w->edSearchFor->setEditText(text);
        w->btnSearchClick();
    }
    // The tree as lines: two blanks of indent per level
    static QStringList TreeLines(QTreeWidget* tree) {
        QStringList out;
        // A std::function rather than auto, because the lambda has to call itself by name. It
        // visits a parent before its children, so the lines come out in the order the tree shows
        // them; a node at level 2 gets four blanks.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int level) {
            out << QString(level * 2, QLatin1Char(' ')) + item->text(0);
            for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), level + 1);
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
        return out;
    }
};

}  // namespace

TEST_F(SearchDBTest, SuspendInProceduresGivesOneNodePerProcedureAndOneNumberedChildPerLine) {
    TfrmDatabaseNavigator* n = OpenOn();
    TfrmSearchDB* w = OpenSearch(n);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Search Database: ") + QFileInfo(n->GetDatabaseSession()->GetName()).fileName());
    // One schema: no item for all of them
    ASSERT_EQ(w->cbSchema->count(), 1);
    EXPECT_EQ(w->cbSchema->currentText(), n->GetDefaultSchema()->GetName());
    OnlyKinds(w, {otStoredProcedure});
    Search(w, QStringLiteral("suspend"));
    ASSERT_EQ(w->tvResults->topLevelItemCount(), 1);
    QTreeWidgetItem* category = w->tvResults->topLevelItem(0);
    EXPECT_EQ(category->text(0), n->GetDefaultSchema()->ObjectTypeToString(otStoredProcedure, true));
    // A category is only a grouping node and carries no hit, so code that calls HitOf has to
    // expect null. The line nodes further down do have one.
    EXPECT_EQ(w->HitOf(category), nullptr);
    QStringList procedures;
    for (int i = 0; i < category->childCount(); ++i) procedures << category->child(i)->text(0);
    // Sorted first, so the test does not fix the order in which the procedures are listed.
    procedures.sort();
    EXPECT_EQ(procedures, (QStringList{"P_DEPT_NAMES", "P_TWO_ROWS"}));
    // P_TWO_ROWS suspends on two lines; each child is "<line>: <trimmed line>"
    QTreeWidgetItem* two = nullptr;
    for (int i = 0; i < category->childCount(); ++i)
        if (category->child(i)->text(0) == QLatin1String("P_TWO_ROWS")) two = category->child(i);
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->childCount(), 2);
    // Anchored at both ends: the indent of the source line must be gone, and its upper case must
    // survive although the search text was lower case.
    QRegularExpression numbered(QStringLiteral("^\\d+: SUSPEND;$"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(numbered.match(two->child(i)->text(0)).hasMatch()) << two->child(i)->text(0).toStdString();
        EXPECT_EQ(w->HitOf(two->child(i))->ResultType, srSource);
    }
    // section(':', 0, 0) takes what stands before the first colon, so "12: SUSPEND;" would give
    // "12". Different numbers show that the two children are two source lines and not one line
    // listed twice.
    EXPECT_NE(two->child(0)->text(0).section(':', 0, 0), two->child(1)->text(0).section(':', 0, 0));
    // The status counts hits and objects separately: two lines in P_TWO_ROWS and one in
    // P_DEPT_NAMES make 3 times in 2 objects.
    EXPECT_EQ(w->StatusText(), QStringLiteral("\"suspend\" found 3 times in 2 objects"));
    // Case sensitive: the source says SUSPEND
    w->cbCaseSensitive->setChecked(true);
    Search(w, QStringLiteral("suspend"));
    EXPECT_EQ(w->StatusText(), QStringLiteral("\"suspend\" found 0 times in 0 objects"));
    EXPECT_EQ(strict.Count(), 0);
}

TEST_F(SearchDBTest, ATriggerHitIsCaptionedWithItsTableAndTheNamesCanBeLeftOut) {
    TfrmDatabaseNavigator* n = OpenOn();
    TfrmSearchDB* w = OpenSearch(n);
    OnlyKinds(w, {otTrigger});
    Search(w, QStringLiteral("T_DEPT"));
    // The search text is part of the trigger's name. A name hit shows the bare name, without the
    // "<line>: " prefix of a source hit, and the table in brackets appears only on the object's
    // node.
    EXPECT_EQ(TreeLines(w->tvResults), (QStringList{n->GetDefaultSchema()->ObjectTypeToString(otTrigger, true),
                                                    "  T_DEPT_BI [DEPT]", "    T_DEPT_BI"}));
    // Without names only the source line is left
    w->cbDontSearchNames->setChecked(true);
    Search(w, QStringLiteral("G_DEPT"));
    const QStringList lines = TreeLines(w->tvResults);
    // An ASSERT, because lines[1] and lines[2] are read below and must exist.
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("  T_DEPT_BI [DEPT]"));
    // The leading ": " ties the match to the start of the trimmed line without fixing its line
    // number.
    EXPECT_TRUE(lines[2].contains(QStringLiteral(": IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR G_DEPT;"))) << lines[2].toStdString();
}

TEST_F(SearchDBTest, AQuoteAndNonAsciiLettersAreFoundInAViewsSource) {
    TfrmDatabaseNavigator* n = OpenOn();
    TfrmSearchDB* w = OpenSearch(n);
    OnlyKinds(w, {otView});
    // The quote is the character that ends a string literal in SQL, and the ß takes two bytes in
    // UTF-8, so each text would expose a different slip on the way to the server or back.
    for (const QString& text : {QStringLiteral("It's"), QString::fromUtf8("Straße")}) {
        SCOPED_TRACE(text.toStdString());
        Search(w, text);
        const QStringList lines = TreeLines(w->tvResults);
        ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
        EXPECT_EQ(lines[1], QStringLiteral("  V_ODD_NOTES"));
        EXPECT_TRUE(lines[2].contains(text)) << lines[2].toStdString();
        // The wording is not inflected: one hit still reads "1 times in 1 objects".
        EXPECT_EQ(w->StatusText(), QLatin1Char('"') + text + QStringLiteral("\" found 1 times in 1 objects"));
    }
}

TEST_F(SearchDBTest, NoKindNoTextAndTheKindBoxesOfTheServer) {
    TfrmDatabaseNavigator* n = OpenOn();
    TfrmSearchDB* w = OpenSearch(n, QStringLiteral("  DEPT "));
    EXPECT_EQ(w->edSearchFor->currentText(), QStringLiteral("  DEPT "));
    // Every kind unchecked
    OnlyKinds(w, {});
    // Calls the handler directly instead of Search(), so that the text handed over on opening,
    // blanks included, is the one searched for.
    w->btnSearchClick();
    EXPECT_EQ(w->tvResults->topLevelItemCount(), 0);
    EXPECT_EQ(w->StatusText(), QStringLiteral("\"  DEPT \" found 0 times in 0 objects"));
    // A blank text asks for one and leaves the last results
    OnlyKinds(w, {otTable});
    Search(w, QStringLiteral("DEPT"));
    const int shown = w->tvResults->topLevelItemCount();
    EXPECT_EQ(shown, 1);
    // The answer has to be in place before the search, since the message comes up inside the click
    // handler.
    Answer({mrOk});
    Search(w, QStringLiteral("   "));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Enter a search text first.")});
    EXPECT_EQ(w->tvResults->topLevelItemCount(), shown);
    // Firebird has no stored functions or modules to search
    IKLR_SchemaOptions* options = n->GetDefaultSchema()->GetSchemaOptions();
    for (size_t k = 0; k < TfrmSearchDB::Kinds().size(); ++k) {
        const TKLR_ObjectType t = TfrmSearchDB::Kinds()[k].Type;
        // Constraints are exempt from SupportsObjectType: for them CanSearchObjectType alone
        // decides. Other kinds need both.
        const bool expected = options->CanSearchObjectType(t) && (t == otConstraint || options->SupportsObjectType(t));
        EXPECT_EQ(w->KindBoxes[k]->isEnabled(), expected) << TfrmSearchDB::Kinds()[k].Caption;
    }
}

TEST_F(SearchDBTest, ADoubleClickOpensTheEditorOnceAndACategoryOpensNothing) {
    TfrmDatabaseNavigator* n = OpenOn();
    // Declared before the creator scope, whose lambda holds it by reference, so it outlives that
    // scope. It gains one entry per editor created, which is how the test tells a new editor from
    // a reused one.
    std::vector<QString> made;
    TObjectEditorCreatorScope procedures(otStoredProcedure, [&](const TObjectEditorRequest& r) -> TfrmIBSEditorForm* {
        QWidget* owner = r.Focus.Owner;
        EXPECT_EQ(owner, n);
        EXPECT_EQ(r.List, n->GetDatabaseSession()->GetSchemas());
        auto* so = Supports<IKLR_SchemaObject>(r.Object);
        made.push_back(so->GetQualifiedName());
        auto* e = KLR_CreateForm<TTestEditor>(owner, int(TfrmIBSEditorForm::ekStoredProcedure), so->GetQualifiedName());
        e->SetConnection(n->GetConnection());
        main->AddMDIChild(e);
        return e;
    });
    TfrmSearchDB* w = OpenSearch(n);
    OnlyKinds(w, {otStoredProcedure});
    Search(w, QStringLiteral("SUSPEND"));
    ASSERT_EQ(w->tvResults->topLevelItemCount(), 1);
    QTreeWidgetItem* category = w->tvResults->topLevelItem(0);
    w->tvResults->setCurrentItem(category);
    w->tvResultsDblClick();
    EXPECT_TRUE(made.empty());
    ASSERT_GT(category->childCount(), 0);
    QTreeWidgetItem* line = category->child(0)->child(0);
    for (int round = 0; round < 2; ++round) {
        // tvResultsDblClick takes no item and works on the current one, so the line is made
        // current before each call.
        w->tvResults->setCurrentItem(line);
        w->tvResultsDblClick();
    }
    ASSERT_EQ(made.size(), 1u) << "the second double click brought the open editor forward";
    EXPECT_EQ(made[0], category->child(0)->text(0));
}

TEST_F(SearchDBTest, AnObjectThatIsFreedTakesItsNodesAlong) {
    // The test drops an exception from the database, so it opens on Scratch() and not on the
    // default that the other tests use.
    TfrmDatabaseNavigator* n = OpenOn(&Scratch());
    TfrmSearchDB* w = OpenSearch(n);
    OnlyKinds(w, {otException});
    Search(w, QStringLiteral("E_"));
    ASSERT_EQ(w->tvResults->topLevelItemCount(), 1);
    ASSERT_EQ(w->tvResults->topLevelItem(0)->childCount(), 1);
    // Taken before the drop, to compare with the count after the object is gone.
    const int hits = w->SearchHits().Count();
    // Dropped elsewhere: reading the list again frees the object
    klrfbtest::Execute(n->GetConnection(), QStringLiteral("DROP EXCEPTION E_STOP"));
    n->GetDefaultSchema()->RefreshObjectList(otException);
    EXPECT_EQ(w->tvResults->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(w->SearchHits().Count(), hits) << "the hits stay counted, without their object";
    // The hits stay in the list with a null Item, so whoever walks SearchHits() must check Item
    // before using it.
    for (int i = 0; i < w->SearchHits().Count(); ++i) EXPECT_EQ(w->SearchHits().Get(i)->Item, nullptr);
    w->tvResults->setCurrentItem(w->tvResults->topLevelItem(0));
    w->tvResultsDblClick();
    // A new search and the window's end do not touch the freed object
    Search(w, QStringLiteral("E_"));
    // The category node is there even when its kind has no hits; this line relies on that, as
    // topLevelItem(0) would otherwise be null.
    EXPECT_EQ(w->tvResults->topLevelItem(0)->childCount(), 0);
    // Deleted here so that the window's teardown runs within the test, after the object was freed.
    delete w;
}

TEST_F(SearchDBTest, TheMainWindowsCommandOpensTheWindowOnTheActiveNavigator) {
    KLR_InstallDatabaseSearch();
    TfrmDatabaseNavigator* n = OpenOn();
    // The command works on the active navigator, so the connection has to be made active before
    // the action is triggered.
    main->SetActiveConnection(n->GetConnection(), nullptr);
    ASSERT_EQ(main->GetActiveNavigator(), n);
    main->FindAction(QStringLiteral("aSearchSearchDB"))->trigger();
    TfrmSearchDB* w = nullptr;
    for (QWidget* owned : n->OwnedWindows())
        if (auto* s = qobject_cast<TfrmSearchDB*>(owned)) w = s;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Connection(), n->GetConnection());
    EXPECT_TRUE(w->edSearchFor->currentText().isEmpty());
    // The slot is reached through a static call and outlasts this test, so it is cleared for the
    // tests that follow.
    TfrmMain::CommandSlots().CreateSearchDB = nullptr;
}
