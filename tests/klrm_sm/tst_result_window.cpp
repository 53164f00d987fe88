// The compare options page and the compare result window offscreen, on states made over the fake
// module: the option round trip and defaults, the tree under the filter menu, the action popup,
// the detail panes, the script collection (filtered and not, and a collector that fails) and
// what the window frees when it closes.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include "ResultFixture.h"
#include "fDDLCompareFrame.h"
#include "fMessage.h"
#include "fSchemaCompareOptionsFrame.h"
#include "fSchemaCompareResult.h"
#include "uExtractMetadata.h"
#include "uSchemaCompareConst.h"
#include "uSchemaCompareFactory.h"

using namespace resulttest;

namespace {

// ---- The options page ------------------------------------------------------------------------

using ResultOptionsFrame = ResultFixture;

// The list has 14 rows and rows 0, 7 and 12 carry no check box, which leaves 11 boxes for 11
// option bits. The loop therefore runs through all 2^11 = 2048 combinations, and a box wired to
// the wrong option or to none shows up as a changed bit.
TEST_F(ResultOptionsFrame, EveryOptionSubsetComesBackAsItWasSet) {
    std::unique_ptr<TfrmSchemaCompareOptionsFrame> frame(KLR_CreateForm<TfrmSchemaCompareOptionsFrame>(nullptr));
    // Runs once, ahead of the loop, because it also applies defaults. After SetOptions it would
    // overwrite three of the bits being compared.
    frame->DoShowHeadersAndDefaults(nullptr, nullptr);
    ASSERT_EQ(frame->lbOptions->count(), 14);
    for (int bits = 0; bits < 2048; ++bits) {
        const TCompareOptions options = TCompareOptions::FromBits(uint64_t(bits));
        frame->SetOptions(options);
        // ASSERT rather than EXPECT: one miswired box would otherwise fail for about half of the
        // 2048 subsets.
        ASSERT_EQ(frame->GetCompareOptions().Bits(), options.Bits()) << bits;
    }
    for (int i : {0, 7, 12}) {
        EXPECT_FALSE(frame->lbOptions->item(i)->flags() & Qt::ItemIsUserCheckable) << i;
        // Clearing the checkable flag is not enough on its own, since Qt draws a box whenever the
        // check state role holds a value. The role has to be unset as well.
        EXPECT_FALSE(frame->lbOptions->item(i)->data(Qt::CheckStateRole).isValid()) << i << " has no check box";
    }
}

// The defaults are laid over the current options instead of replacing them: coReverseLookup goes
// off, coIgnoreCase and coIgnoreOwner go on, the rest stays. For example {coReverseLookup,
// coIgnoreDefault} becomes {coIgnoreDefault, coIgnoreCase, coIgnoreOwner}.
TEST_F(ResultOptionsFrame, DefaultsResetOnlyTheirThreeOptions) {
    std::unique_ptr<TfrmSchemaCompareOptionsFrame> frame(KLR_CreateForm<TfrmSchemaCompareOptionsFrame>(nullptr));
    const TCompareOptions all = TCompareOptions::FromBits(0x7FF);
    // The full set shows that coReverseLookup is cleared and nothing else is lost, the empty set
    // that only two options are added, and the mixed one that an unrelated option outlives the
    // reset.
    for (TCompareOptions set : {all, TCompareOptions{}, TCompareOptions{coReverseLookup, coIgnoreDefault}}) {
        frame->SetOptions(set);
        frame->DoShowHeadersAndDefaults(nullptr, nullptr);
        TCompareOptions expected = set;
        expected -= coReverseLookup;
        expected += {coIgnoreCase, coIgnoreOwner};
        EXPECT_EQ(frame->GetCompareOptions().Bits(), expected.Bits()) << set.Bits();
    }
}

// Availability and check state are separate: a disabled row keeps its tick, and GetCompareOptions
// still returns it.
TEST_F(ResultOptionsFrame, ItemsTheServersLackAreDisabledButStillReported) {
    std::unique_ptr<TfrmSchemaCompareOptionsFrame> frame(KLR_CreateForm<TfrmSchemaCompareOptionsFrame>(nullptr));
    // Goes through CompareOptionItemOf because rows without a check box sit between the options,
    // so an option's number is not its row.
    auto enabled = [&](TCompareOption o) { return bool(frame->lbOptions->item(CompareOptionItemOf(o))->flags() & Qt::ItemIsEnabled); };
    // Only the source lacks these types. For domains and triggers one side lacking them is enough
    // to disable the row, while the national character row stays enabled until both sides lack
    // dtNVarChar.
    src->Options().UnsupportedTypes = {otDomain, otTrigger};
    src->Options().UnsupportedDatatypes = {dtNVarChar};
    frame->SetOptions({coIgnoreColumnDomain, coTableIncludeTriggers});
    frame->DoShowHeadersAndDefaults(src, dst);
    EXPECT_FALSE(enabled(coIgnoreColumnDomain));
    EXPECT_FALSE(enabled(coTableIncludeTriggers));
    EXPECT_TRUE(enabled(coIgnoreNationalCharDifference)) << "the other schema has national characters";
    EXPECT_TRUE(frame->GetCompareOptions().Contains(coIgnoreColumnDomain));
    EXPECT_TRUE(frame->GetCompareOptions().Contains(coTableIncludeTriggers));
    dst->Options().UnsupportedDatatypes = {dtNVarChar};
    frame->DoShowHeadersAndDefaults(src, dst);
    EXPECT_FALSE(enabled(coIgnoreNationalCharDifference));
    // The same frame is asked again after the limits are lifted, so rows must be enabled afresh on
    // each call and not merely switched off. The null destination also shows that one schema alone
    // is accepted here.
    src->Options().UnsupportedTypes = {};
    frame->DoShowHeadersAndDefaults(src, nullptr);
    EXPECT_TRUE(enabled(coIgnoreColumnDomain));
    EXPECT_TRUE(enabled(coTableIncludeTriggers));
}

// ---- The result window -----------------------------------------------------------------------

// A collector that writes two lines and then fails, counting its instances
struct TFailingCollector : TAbstractScriptCollector {
    // A function-local static gives one counter for the whole program, starting at 0, without a
    // definition outside the struct. Constructor and destructor keep it equal to the number of
    // live collectors.
    static int& Alive() { static int n = 0; return n; }
    TFailingCollector(const TCompareStateList& states, IKLR_Schema* source, IKLR_Schema* dest, TCompareOptions options)
        : TAbstractScriptCollector(states, source, dest, options) {
        ++Alive();
    }
    ~TFailingCollector() override { --Alive(); }
    void CollectScripts(TKLR_ObjectType, TCompareActions, KStringList*) override {}
    // Throws only after two lines are in the caller's list, so the window is left holding a partly
    // written script.
    void CollectScripts(KStringList* strings) override {
        strings->Add(QStringLiteral("DROP TABLE X;"));
        strings->Add(QString());
        // The message contains a comment terminator on purpose: the window puts this text inside
        // an SQL comment, which it would otherwise end too early.
        throw Exception(QStringLiteral("the destination went away */ here"));
    }
};

// Opens the window on the fixture's states and sessions and catches what it would show or write
// elsewhere: error dialogs go to errors, script lines to scripts. The window takes over the states
// and sessions it is given, so a test must not count on them after it closes.
class ResultWindow : public ResultFixture {
protected:
    void SetUp() override {
        ResultFixture::SetUp();
        // Every prompt is answered with mrOk at once, so no modal dialog can block the run. Only
        // TfrmMessage dialogs leave their text in errors; other requests are answered without a
        // trace.
        prompter.SetHandler([this](const KPromptRequest& r) {
            KPromptAnswer a;
            if (r.kind == KPromptRequest::Dialog)
                if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) errors << m->RowsText();
            a.result = mrOk;
            return a;
        });
        // The window gets a plain pointer while the vector keeps ownership. Each list is allocated
        // on its own, so pointers handed out earlier stay valid when the vector grows.
        METADATA_GetScriptStringsForSchema = [this](TKLR_SchemaType) {
            scripts.push_back(std::make_unique<KStringList>());
            return scripts.back().get();
        };
    }
    // The window goes first, while the hook and the base fixture it relies on still exist. If it
    // has already closed itself the QPointer is null and the delete does nothing. The hook
    // captures this fixture and so must be cleared before the fixture ends.
    void TearDown() override {
        delete window.data();
        METADATA_GetScriptStringsForSchema = nullptr;
        ResultFixture::TearDown();
    }
    // If construction throws, the assignment never happens and window stays null, which lets
    // TearDown run normally after a failed Open.
    TfrmSchemaCompareResult* Open(bool keep = false) {
        window = KLR_CreateForm<TfrmSchemaCompareResult>(nullptr, &srcSession, &dstSession,
                                                          TCompareOptions{coIgnoreCase}, states, keep);
        window->show();
        return window;
    }
    QStringList TreeNames() const {
        QStringList out;
        for (int i = 0; i < window->tvCompareResults->topLevelItemCount(); ++i)
            out << window->tvCompareResults->topLevelItem(i)->text(1);
        return out;
    }
    // COMPARE_KIND_FILTERS and miHideKinds run in parallel, so the index found in one is used in
    // the other. A kind absent from the table gives null, which the callers here do not test for.
    QAction* KindItem(TKLR_ObjectType kind) const {
        for (size_t i = 0; i < COMPARE_KIND_FILTERS.size(); ++i)
            if (COMPARE_KIND_FILTERS[i].Kind == kind) return window->miHideKinds[i];
        return nullptr;
    }
    // Takes a tree row, not an index into states. The two agree only while no filter hides a row.
    void Focus(int row) { window->tvCompareResults->setCurrentItem(window->tvCompareResults->topLevelItem(row)); }
    static QStringList Column(QTreeWidget* list, int column = 0) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(column);
        return out;
    }
    // Becomes null by itself when the window is destroyed, which is what the closing test waits
    // for.
    QPointer<TfrmSchemaCompareResult> window;
    // One list per script request, in order, so its size also tells how often a script was asked
    // for.
    std::vector<std::unique_ptr<KStringList>> scripts;
    QStringList errors;
};

// The five states are A in the source only, B in the destination only, C and E identical, and D
// different on both sides; A and D are tables. The filters add up, so the tree shrinks from five
// rows to three, two and then none.
TEST_F(ResultWindow, TheFilterMenuRebuildsTheTreeAndSelectsItsFirstRow) {
    MakeFiveStates();
    Open();
    EXPECT_TRUE(window->windowTitle().startsWith(QLatin1String("Schema Compare Results: "))) << qPrintable(window->windowTitle());
    EXPECT_FALSE(window->SurvivesRefreshFromDBNavigator());
    EXPECT_EQ(TreeNames(), (QStringList{"A", "B", "C", "D", "E"}));
    // Opening focuses no row, so the details start on the empty page. A rebuild by the filter
    // menu, in contrast, selects the first remaining row.
    EXPECT_EQ(window->stkDetails->currentWidget(), window->pnlCompareDetailsNoObjectSelect);
    EXPECT_EQ(window->tvCompareResults->topLevelItem(1)->text(2), QString());
    EXPECT_TRUE(window->tvCompareResults->topLevelItem(1)->font(1).bold()) << "destination only is bold";
    EXPECT_EQ(window->tvCompareResults->topLevelItem(0)->foreground(1).color(), QColor(0, 0x80, 0)) << "source only is green";

    window->miHideIdentical->trigger();
    EXPECT_EQ(TreeNames(), (QStringList{"A", "B", "D"}));
    EXPECT_EQ(window->FocusedState(), window->Rows().State(0));
    EXPECT_EQ(window->stkDetails->currentWidget(), window->pnlResultsDetailsTable);
    // Only D disappears here, because the other states present on both sides, C and E, were
    // already hidden as identical.
    window->miHideBoth->trigger();
    EXPECT_EQ(TreeNames(), (QStringList{"A", "B"}));
    window->miHideSourceOnly->trigger();
    window->miHideDestOnly->trigger();
    EXPECT_TRUE(TreeNames().isEmpty());
    EXPECT_EQ(window->stkDetails->currentWidget(), window->pnlCompareDetailsNoObjectSelect);
    // with nothing shown the script for the current objects is empty
    window->aRun->trigger();
    // Even with no rows the window asks for a script list once. It gets nothing but blank text,
    // and no error is raised.
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_TRUE(scripts[0]->Lines().join(QString()).trimmed().isEmpty()) << scripts[0]->Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.isEmpty());

    window->miClearFilters->trigger();
    EXPECT_EQ(TreeNames(), (QStringList{"A", "B", "C", "D", "E"}));
    for (QAction* a : {window->miHideIdentical, window->miHideBoth, window->miHideSourceOnly, window->miHideDestOnly})
        EXPECT_FALSE(a->isChecked());

    KindItem(otTable)->trigger();
    EXPECT_EQ(TreeNames(), (QStringList{"B", "C", "E"}));
    // The second trigger unticks the kind again. The filter flag itself stays on with no kind
    // selected, which must count as hiding nothing rather than everything.
    KindItem(otTable)->trigger();
    EXPECT_EQ(TreeNames(), (QStringList{"A", "B", "C", "D", "E"})) << "the kind filter on, hiding nothing";
    EXPECT_TRUE(window->Rows().Filters().KindFilter);
}

TEST_F(ResultWindow, ThePopupOffersTheActionsOfTheFocusedStateAndSetsTheChosenOne) {
    MakeFiveStates();
    Open();
    struct Case {
        int row;
        TCompareActions enabled;
        TCompareAction checked;
    };
    // Rows are tree rows of the unfiltered tree and so match the indices of states. Identical
    // objects offer caNone alone, and objects on both sides that differ start out with
    // caMergeWithDest.
    const Case cases[] = {
        {0, {caNone, caCreateInDest, caDropInSource}, caCreateInDest},
        {1, {caNone, caCreateInSource, caDropInDest}, caNone},
        {2, {caNone}, caNone},
        {3, {caNone, caDropInSource, caDropInDest, caModifySource, caModifyDest, caMergeWithDest}, caMergeWithDest},
    };
    for (const Case& c : cases) {
        Focus(c.row);
        // Works on the focused state, so it has to follow Focus; the items would otherwise still
        // describe the previous row.
        window->PreparePopup();
        for (int a = 0; a < 8; ++a) {
            // a hidden item never answers enabled
            if (CompareActionVisible(TCompareAction(a)))
                EXPECT_EQ(window->miActions[size_t(a)]->isEnabled(), c.enabled.Contains(TCompareAction(a))) << c.row << "/" << a;
            // Checked for all eight actions, so exactly one item may be ticked: for row 0 that is
            // caCreateInDest.
            EXPECT_EQ(window->miActions[size_t(a)]->isChecked(), a == int(c.checked)) << c.row << "/" << a;
            EXPECT_EQ(window->miActions[size_t(a)]->isVisible(), CompareActionVisible(TCompareAction(a)));
        }
    }
    // every item the state allows sets its action on the focused state
    Focus(3);
    // Row 3 starts at caMergeWithDest, so every step of this sequence is a real change, ending
    // where it began.
    for (TCompareAction a : {caNone, caDropInDest, caModifyDest, caMergeWithDest}) {
        window->PreparePopup();
        window->miActions[size_t(a)]->trigger();
        EXPECT_EQ(states[3]->Action, a);
        // The action column must follow at once, without the tree being rebuilt.
        EXPECT_EQ(window->tvCompareResults->topLevelItem(3)->text(2), CompareActionText(a));
    }
    Focus(1);
    window->PreparePopup();
    window->miActions[caDropInDest]->trigger();
    EXPECT_EQ(states[1]->Action, caDropInDest);
    EXPECT_TRUE(window->tvCompareResults->topLevelItem(1)->font(2).bold());
    EXPECT_EQ(window->tvCompareResults->topLevelItem(1)->foreground(2).color(), QColor(0x80, 0, 0));
}

// One table and one view, both to be dropped, with views hidden. aRun writes scripts[0] from the
// visible rows and aRunUnfiltered writes scripts[1] from all states, so only the second may
// mention the view.
TEST_F(ResultWindow, CurrentObjectsAreTheFilteredOnesAndAllObjectsIgnoreTheFilters) {
    TFakeTable* x = Make<TFakeTable>(QStringLiteral("X"));
    TFakeView* y = Make<TFakeView>(QString::fromUtf8("V \"ü\""));
    Add(nullptr, x, csExistsInDestOnly)->Action = caDropInDest;
    Add(nullptr, y, csExistsInDestOnly)->Action = caDropInDest;
    Open();
    KindItem(otView)->trigger();
    window->aRun->trigger();
    window->aRunUnfiltered->trigger();
    ASSERT_EQ(scripts.size(), 2u);
    const QString filtered = scripts[0]->Lines().join(QLatin1Char('\n'));
    const QString all = scripts[1]->Lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(filtered.contains(QLatin1String("DROP X"))) << filtered.toStdString();
    EXPECT_FALSE(filtered.contains(QString::fromUtf8("V \"ü\""))) << filtered.toStdString();
    EXPECT_TRUE(all.contains(QLatin1String("DROP X")));
    EXPECT_TRUE(all.contains(QString::fromUtf8("DROP V \"ü\""))) << all.toStdString();
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ResultWindow, AFailingCollectionIsShownFreesTheCollectorAndMarksTheScriptIncomplete) {
    Add(nullptr, Make<TFakeTable>(QStringLiteral("X")), csExistsInDestOnly);
    const TKLR_SchemaType st = src->GetSchemaType();
    // Registered for exactly this pair of schema types, so the window picks the failing collector
    // when it looks one up.
    SchemaCompareFactory().RegisterFactories(st, dst->GetSchemaType(), nullptr, &NewScriptCollector<TFailingCollector>);
    Open();
    window->aRunUnfiltered->trigger();
    // Taken out before the first check: a failing ASSERT leaves the test at once, and the
    // registration would then reach later tests.
    SchemaCompareFactory().RegisterFactories(st, dst->GetSchemaType(), nullptr, nullptr);
    EXPECT_EQ(TFailingCollector::Alive(), 0) << "the collector is freed";
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1String("the destination went away"))) << errors[0].toStdString();
    ASSERT_EQ(scripts.size(), 1u);
    const QStringList lines = scripts[0]->Lines();
    // Two lines from the collector, the second of them empty, plus the closing remark added by the
    // window.
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("DROP TABLE X;")) << "what was written stays";
    // The terminator inside the message is split by a space, so the remark stays one comment up to
    // its real end.
    EXPECT_EQ(lines[2], QStringLiteral("/* The script is incomplete: the destination went away * / here */"));
}

TEST_F(ResultWindow, ADestinationOnlyTableShowsItsSideAndAViewAfterATableHidesTheTableTabs) {
    TFakeTable* t = Make<TFakeTable>(QStringLiteral("ORDERS"));
    t->DDL = QStringList{QStringLiteral("CREATE TABLE ORDERS (ID INTEGER);")};
    TCompareObjectState* table = Add(nullptr, t, csExistsInDestOnly);
    TFakeColumn* id = Make<TFakeColumn>(QStringLiteral("ID"));
    // The column has no source object; the source list shows "-" in its place, which keeps the
    // rows of both lists side by side.
    table->Columns.Append(NewState(nullptr, id, csExistsInDestOnly));
    TFakeView* v1 = Make<TFakeView>(QStringLiteral("V"));
    TFakeView* v2 = Make<TFakeView>(QStringLiteral("V"));
    TCompareObjectState* view = Add(v1, v2, csExistsInBothButEqual);
    view->Triggers.SetLength(2);
    view->InitializeArrays();
    Open();

    Focus(0);
    EXPECT_EQ(window->stkDetails->currentWidget(), window->pnlResultsDetailsTable);
    EXPECT_EQ(window->llResultsRelationHeader->text(), QStringLiteral(" Table \"ORDERS\" not found in source."));
    EXPECT_TRUE(window->TableDDL->Lines1().isEmpty()) << "no source side";
    EXPECT_EQ(window->TableDDL->Lines2(), QStringList{QStringLiteral("CREATE TABLE ORDERS (ID INTEGER);")});
    // Looks at the last extraction made of this table: the DDL pane asks for the script with the
    // primary key and nothing more.
    EXPECT_EQ(t->ExtractCalls.back().Bits(), (TMetadataExtractOptions{meoScript, meoPrimaryKeyConstraint}).Bits());
    EXPECT_EQ(Column(window->lvColumnsSrc), QStringList{"-"});
    EXPECT_EQ(Column(window->lvColumnsDest), QStringList{"ID"});
    EXPECT_TRUE(window->pcTableResult->isTabVisible(window->pcTableResult->indexOf(window->tsIndices)));

    // The order matters: the table has just made its tabs visible, so the view has to hide them
    // again rather than find them hidden.
    Focus(1);
    EXPECT_EQ(window->llResultsRelationHeader->text(), QStringLiteral(" View: V"));
    EXPECT_FALSE(window->pcTableResult->isTabVisible(window->pcTableResult->indexOf(window->tsIndices)));
    EXPECT_FALSE(window->pcTableResult->isTabVisible(window->pcTableResult->indexOf(window->tsConstraints)));
    EXPECT_EQ(Column(window->lvTriggersSrc), (QStringList{"-", "-"}));
    EXPECT_EQ(Column(window->lvTriggersDest), (QStringList{"-", "-"}));
    EXPECT_FALSE(window->lvTriggersSrc->topLevelItem(0)->foreground(0).color() == QColor()) << "drawn green";
    EXPECT_EQ(window->lvTriggersSrc->topLevelItem(0)->foreground(0).color(), QColor(0, 0x80, 0));
}

// Four indices with distinct DDL and messages, and the last one picked, so that a pane stuck on
// the first row cannot pass.
TEST_F(ResultWindow, ARowOfOneIndexListSelectsItsTwinAndShowsItsMessagesAndDDL) {
    TCompareObjectState* table = Add(Make<TFakeTable>(QStringLiteral("T")), Make<TFakeTable>(QStringLiteral("T")),
                                     csExistsInBothButDifferent);
    for (int i = 0; i < 4; ++i) {
        TFakeIndex* s = Make<TFakeIndex>(QStringLiteral("IX%1").arg(i));
        TFakeIndex* d = Make<TFakeIndex>(QStringLiteral("IX%1").arg(i));
        s->DDL = QStringList{QStringLiteral("CREATE INDEX IX%1 ON T (A);").arg(i)};
        d->DDL = QStringList{QStringLiteral("CREATE INDEX IX%1 ON T (B);").arg(i)};
        TCompareObjectState* sub = NewState(s, d, csExistsInBothButDifferent);
        sub->Messages.Add(mlMessage, QStringLiteral("Index IX%1 differs").arg(i));
        table->Indices.Append(sub);
    }
    TFakeView* lone = Make<TFakeView>(QStringLiteral("W"));
    Add(lone, nullptr, csExistsInSourceOnly);
    Open();
    Focus(0);
    window->pcTableResult->setCurrentWidget(window->tsIndices);
    // The selection is made in the destination list while it has the focus, and the source list
    // has to follow to the same row, index 3.
    window->lvIndicesDest->setFocus();
    window->lvIndicesDest->setCurrentItem(window->lvIndicesDest->topLevelItem(3));
    EXPECT_EQ(window->lvIndicesSrc->currentItem(), window->lvIndicesSrc->topLevelItem(3));
    EXPECT_EQ(Column(window->lvIndexMessages), QStringList{"Index IX3 differs"});
    EXPECT_EQ(window->IndexDDL->Lines1(), QStringList{"CREATE INDEX IX3 ON T (A);"});
    EXPECT_EQ(window->IndexDDL->Lines2(), QStringList{"CREATE INDEX IX3 ON T (B);"});
    // another table empties the lists, their messages and DDL
    Focus(1);
    // Returning to the first table refills its lists with no index selected, so the message and
    // DDL of IX3 must not linger.
    Focus(0);
    EXPECT_TRUE(window->lvIndexMessages->topLevelItemCount() == 0);
    EXPECT_TRUE(window->IndexDDL->Lines1().isEmpty());
}

TEST_F(ResultWindow, AStateOfAnUnsupportedKindGivesTheInternalError) {
    Add(Make<TFakeRole>(QStringLiteral("R")), nullptr, csExistsInSourceOnly);
    Open();
    // The inner handler checks the text and rethrows, since EXPECT_THROW can only check the type.
    EXPECT_THROW(
        {
            try {
                window->ShowDetails(states[0]);
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Internal error: object type not supported in TfrmSchemaCompareResult.ShowDetails."));
                throw;
            }
        },
        Exception);
    // Reached through the tree, the same error no longer gets to the caller: it arrives as one
    // message dialog, recorded in errors.
    Focus(0);
    EXPECT_EQ(errors.size(), 1) << "shown, and the window stays";
    EXPECT_TRUE(window);
}

TEST_F(ResultWindow, ClosingFreesTheStatesAndBothSessionsUnlessTheSourceIsKept) {
    for (bool keep : {false, true}) {
        bool srcFreed = false, dstFreed = false;
        auto* srcConnection = new TNotedConnection(&srcFreed);
        auto* dstConnection = new TNotedConnection(&dstFreed);
        srcConnection->Connect();
        dstConnection->Connect();
        srcSession.Connection = srcConnection;
        dstSession.Connection = dstConnection;
        // Both passes share the two session objects, so the deletion counts start again from zero.
        srcSession.Deleted = dstSession.Deleted = 0;
        MakeFiveStates();
        // Taken after the five states exist, so closing must bring the count down by exactly 5.
        const int before = TCompareObjectState::InstanceCount();
        Open(keep);
        // By default Qt only hides a closed window. With this attribute it is deleted, possibly
        // not until events are processed, hence the wait.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window; }, 10000));
        EXPECT_EQ(TCompareObjectState::InstanceCount(), before - 5) << keep;
        EXPECT_EQ(states.Length(), 0);
        EXPECT_EQ(dstSession.Deleted, 1) << keep;
        // Only the source side depends on keep: with false its session is deleted once and its
        // connection freed, with true neither happens. The destination is freed in both passes.
        EXPECT_EQ(srcSession.Deleted, keep ? 0 : 1) << keep;
        EXPECT_TRUE(dstFreed) << keep;
        EXPECT_EQ(srcFreed, !keep) << keep;
        if (keep) {
            EXPECT_TRUE(srcConnection->GetConnected()) << "the caller's connection stays connected";
            // A kept connection still belongs to the caller, here the test.
            delete srcConnection;
        }
        // Both connections are gone by now, so the fixture's sessions must not go on pointing at
        // them.
        srcSession.Connection = dstSession.Connection = nullptr;
    }
}

// Ownership passes to the window even when its construction fails: the states and both sessions
// are freed on the way out, the source too because keep is false.
TEST_F(ResultWindow, AWindowThatCannotBeMadeStillFreesWhatWasHandedToIt) {
    MakeFiveStates();
    bool dstFreed = false;
    dstSession.Connection = new TNotedConnection(&dstFreed);
    const int before = TCompareObjectState::InstanceCount();
    factory.reset();  // the DDL views cannot be made without a language
    EXPECT_THROW(Open(), std::exception);
    EXPECT_EQ(TCompareObjectState::InstanceCount(), before - 5);
    EXPECT_EQ(dstSession.Deleted, 1);
    EXPECT_EQ(srcSession.Deleted, 1);
    EXPECT_TRUE(dstFreed);
    dstSession.Connection = nullptr;
}

TEST_F(ResultWindow, TheHeightsOfTheDetailsAndTheirListsComeBackInTheNextWindow) {
    MakeFiveStates();
    Open();
    window->resize(900, 700);
    window->splResults->setSizes({150, 500});
    window->splColumns->setSizes({380, 90});
    // The sizes are read back instead of compared with the requested ones, because a splitter
    // adjusts them to the space it has.
    const QList<int> results = window->splResults->sizes(), columns = window->splColumns->sizes();
    delete window.data();
    Open();
    // The same window size as before, since the splitters share out the available height and
    // another size would give other numbers.
    window->resize(900, 700);
    EXPECT_EQ(window->splResults->sizes(), results);
    EXPECT_EQ(window->splColumns->sizes(), columns);
}

}  // namespace
