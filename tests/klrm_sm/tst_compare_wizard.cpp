// The compare wizard and the quick compare dialog offscreen, over the fake module and registered
// databases with fake connections.
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "WizardFixture.h"
#include "fSchemaCompareOptionsFrame.h"
#include "fSchemaCompareQuick.h"
#include "fSchemaCompareResult.h"
#include "fSchemaCompareWizard.h"
#include "uFormRegistry.h"
#include "uJobQueue.h"
#include "uKLR_InterfaceList.h"
#include "uSchemaQuickLists.h"
#include "uSchemaWizardTree.h"

using namespace wiztest;

namespace {

// Base for the wizard tests and the quick compare tests. The helpers follow the wizard's pages in
// order: NewWizard, next from the first page, ToObjects, TickTable or the select-all button,
// ToProgress, Compare. Windows are kept as QPointers because a wizard or dialog may delete itself
// during a test.
class CompareWizardTest : public WizardFixture {
protected:
    void SetUp() override {
        WizardFixture::SetUp();
        KLR_SetFormRegistryStore(registry);
        // One server with one database for each side. ToObjects finds them by exactly these names.
        Register(QStringLiteral("target server"), {{"target", dst}});
        Register(QStringLiteral("source server"), {{"first", src}});
        // The session a caller hands in, as opposed to those the wizard makes for itself. Its
        // deletions are counted in given.Deleted, apart from counts.SessionsDeleted.
        given.Schema = src;
        given.Objects = &srcObjects;
        targetSide.Schema = dst;
        targetSide.Objects = &dstObjects;
        // the compare reads each side's objects through its schema's session
        src->SetSession(&given);
        dst->SetSession(&targetSide);
    }
    // Windows go first, while the schemas and sessions they use still exist; then pending
    // deletions and jobs are finished, and last the schemas are detached from the two sessions,
    // which are members of this fixture.
    void TearDown() override {
        wizard.clear();
        // A window that closed during the test has left a null pointer here, and deleting null
        // does nothing.
        for (auto& w : windows) delete w.data();
        windows.clear();
        // Objects released with deleteLater are deleted when this event is delivered. No event
        // loop runs here to do so, hence the explicit call, which the tests also use before they
        // look at whether a window is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KLR_DrainJobQueue();
        src->SetSession(nullptr);
        dst->SetSession(nullptr);
        WizardFixture::TearDown();
    }
    // With a null session the source has to be chosen on its page; with a session the source is
    // given and that page is not expected.
    TfrmSchemaCompareWizard* NewWizard(IKLR_DatabaseSession* session) {
        auto* w = KLR_CreateForm<TfrmSchemaCompareWizard>(nullptr, nullptr, session);
        // Set so that a test can ask wizard.isNull() after the form may have deleted itself; the
        // plain pointer returned here would not show that.
        wizard = w;
        windows << w;
        w->show();
        return w;
    }
    // Expects the first page to have been left already. A failed ASSERT in a helper like this one
    // returns from the helper and not from the test, so the test runs on with the failure
    // recorded.
    void ToObjects(TfrmSchemaCompareWizard* w) {
        if (!w->SourceGiven()) {
            ASSERT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgSource));
            ChooseServerDatabase(w->SourcePages, QStringLiteral("source server"), QStringLiteral("first"));
            w->wizard->next();
        }
        ASSERT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgDest));
        ChooseServerDatabase(w->DestPages, QStringLiteral("target server"), QStringLiteral("target"));
        w->wizard->next();
        // The collected errors are printed with a failure, as a page that refuses to be left
        // reports its reason there.
        ASSERT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgObjects)) << errors.join(QLatin1Char('\n')).toStdString();
    }
    // Starts on the objects page and needs something ticked, since an empty selection keeps the
    // wizard on that page.
    void ToProgress(TfrmSchemaCompareWizard* w) {
        w->wizard->next();
        ASSERT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgOptions)) << errors.join(QLatin1Char('\n')).toStdString();
        w->wizard->next();
        ASSERT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgProgress));
    }
    void TickTable(TfrmSchemaCompareWizard* w, int row) {
        const QModelIndex t = w->Tree()->TypeIndex(otTable);
        ASSERT_TRUE(t.isValid());
        // The rows below a type node are fetched on demand, so this must come before index();
        // until then there may be no row to tick.
        w->Tree()->fetchMore(t);
        w->Tree()->SetChecked(w->Tree()->index(row, 0, t), Qt::Checked);
    }
    // Needs the wizard on its last page. click() runs the compare before it returns, so Result()
    // can be read straight after it.
    void Compare(TfrmSchemaCompareWizard* w) {
        QAbstractButton* finish = w->wizard->button(QWizard::FinishButton);
        ASSERT_TRUE(finish->isEnabled());
        EXPECT_EQ(finish->text(), QStringLiteral("Compare!"));
        finish->click();
        // The wizard is still there at this point even if it has closed, because its deletion
        // waits for the posted events. The result window is noted so that TearDown deletes it if
        // the test does not.
        if (w->Result()) windows << w->Result();
    }

    TGivenSession given, targetSide;
    QPointer<TfrmSchemaCompareWizard> wizard;
    QList<QPointer<QWidget>> windows;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The compare wizard

TEST_F(CompareWizardTest, TheWizardOffersNoDataSourcesAndShowsItsOwnTexts) {
    TfrmSchemaCompareWizard* w = NewWizard(nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Database Compare Wizard"));
    EXPECT_EQ(w->property("HelpContext").toInt(), 6105);
    EXPECT_TRUE(w->lblWelcome->text().contains(QStringLiteral("Select the objects to compare.")));
    EXPECT_TRUE(w->lblWelcome->text().contains(QStringLiteral("Compare the selected objects.")));
    EXPECT_EQ(w->Page[TfrmSchemaWizardBase::pgObjects]->subTitle(), QStringLiteral("Select objects to compare"));
    EXPECT_EQ(w->Page[TfrmSchemaWizardBase::pgOptions]->subTitle(), QStringLiteral("Change compare options"));
    for (TfrmConnectionPages* pages : {w->SourcePages, w->DestPages}) {
        // Checked first because the two searches below would also find nothing in an empty list.
        // findData returns -1 for a value that is not there.
        EXPECT_GT(pages->cbConnectionType->count(), 0);
        EXPECT_LT(pages->cbConnectionType->findData(int(ctODBC)), 0);
        EXPECT_LT(pages->cbConnectionType->findData(int(ctADO)), 0);
    }
    // findChild returns null when no such child exists, so these two check boxes must not be
    // created at all; a hidden one would fail here.
    EXPECT_EQ(w->findChild<QCheckBox*>(QStringLiteral("cbDontCreateObjects")), nullptr);
    EXPECT_EQ(w->findChild<QCheckBox*>(QStringLiteral("cbShowScript")), nullptr);
    EXPECT_NE(w->OptionsFrame, nullptr);
}

// The tree never offers constraints, external functions or BLOB filters; ticking some tables
// leaves the Table node mixed, and Table is still searched in the target
TEST_F(CompareWizardTest, SomeTablesTickedLeaveTheTypeNodeMixedAndTableInTheReverseSet) {
    Make<TFakeTable>(QStringLiteral("ORDERS"));
    Make<TFakeTable>(QStringLiteral("ITEMS"));
    Make<TFakeView>(QStringLiteral("V_ORDERS"));
    // The source is given, so ToObjects goes straight to the target page.
    TfrmSchemaCompareWizard* w = NewWizard(&given);
    w->wizard->next();
    ToObjects(w);
    const auto& types = w->Tree()->ObjectTypes();
    for (TKLR_ObjectType t : {otConstraint, otExternalFunction, otBLOBFilter})
        EXPECT_EQ(std::count(types.begin(), types.end(), t), 0) << int(t);
    EXPECT_EQ(std::count(types.begin(), types.end(), otTable), 1);
    // the migration's table keeps them
    const auto migration = SchemaWizardObjectTypes(src, dst);
    // The shared function still lists constraints for the same two schemas, so it is the compare
    // wizard's tree that leaves them out.
    EXPECT_EQ(std::count(migration.begin(), migration.end(), otConstraint), 1);
    EXPECT_EQ(w->CountCompareObjects(), 0);
    // One of the two tables is ticked, which is what makes the type node mixed and not fully
    // checked.
    TickTable(w, 0);
    EXPECT_EQ(w->Tree()->CheckState(w->Tree()->TypeIndex(otTable)), Qt::PartiallyChecked);
    EXPECT_EQ(w->CountCompareObjects(), 1);
    // The mixed Table node is enough to put its type in the set. The view exists in the source but
    // is not ticked, so its type stays out.
    EXPECT_TRUE(w->GetCompareReverseObjectTypes().Contains(otTable));
    EXPECT_FALSE(w->GetCompareReverseObjectTypes().Contains(otView));
    // Starts with every entry empty, so a list found under otTable was put there by
    // GetCompareObjects.
    TCompareSelection lists{};
    w->GetCompareObjects(lists);
    ASSERT_TRUE(lists[otTable]);
    EXPECT_EQ(lists[otTable]->Count(), 1);
    // The lists are made for the caller, who has to free them.
    FreeLists(lists);
}

// Entering the options page: differing types where one side has no domains set only "ignore
// column domains" and the mapping; with domains on both sides only the mapping is added; the
// same type keeps the user's choices
TEST_F(CompareWizardTest, TheOptionsPageRulesForDifferingTypes) {
    // UserKept tells whether coIgnoreDefault, set by hand, survives entering the page again. It is
    // lost in the two rows where the types differ and one side has no domains, because there the
    // option set is replaced. In the last row neither side has domains, but the types are equal,
    // so nothing changes.
    const struct {
        TKLR_SchemaType Source, Target;
        bool SourceDomains, TargetDomains;
        bool UserKept, IgnoreDomains, Mapping;
    } cases[] = {
        {stInterBase, stMSSQL, true, true, true, false, true},
        {stInterBase, stMSSQL, false, true, false, true, true},
        {stInterBase, stMSSQL, true, false, false, true, true},
        {stMimerSQL, stMimerSQL, false, false, true, false, false},
    };
    Make<TFakeTable>(QStringLiteral("ORDERS"));
    for (const auto& c : cases) {
        src->Type = c.Source;
        dst->Type = c.Target;
        // A schema without domains is one that lists otDomain among its unsupported types.
        src->Options().UnsupportedTypes = c.SourceDomains ? TKLR_ObjectTypes() : TKLR_ObjectTypes{otDomain};
        dst->Options().UnsupportedTypes = c.TargetDomains ? TKLR_ObjectTypes() : TKLR_ObjectTypes{otDomain};
        TfrmSchemaCompareWizard* w = NewWizard(&given);
        w->wizard->next();
        ToObjects(w);
        // Something must be ticked or the next step would not leave the objects page.
        TickTable(w, 0);
        w->wizard->next();
        ASSERT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgOptions));
        // the user's choice, then the page entered again
        w->OptionsFrame->SetOptions(TCompareOptions{coIgnoreDefault});
        w->wizard->back();
        w->wizard->next();
        const TCompareOptions o = w->OptionsFrame->GetCompareOptions();
        // Where the rules replace the options, this is the one that disappears.
        EXPECT_EQ(o.Contains(coIgnoreDefault), c.UserKept) << int(c.Source) << "/" << c.SourceDomains << c.TargetDomains;
        EXPECT_EQ(o.Contains(coIgnoreColumnDomain), c.IgnoreDomains) << c.SourceDomains << c.TargetDomains;
        EXPECT_EQ(o.Contains(coUseDatatypeMapping), c.Mapping);
        // the frame's defaults after the rules
        EXPECT_TRUE(o.Contains(coIgnoreCase));
        EXPECT_FALSE(o.Contains(coReverseLookup));
        // The wizard is closed and really deleted before the next row changes the types of the
        // schemas it was working with.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Nothing ticked: refused when leaving the objects page, and again on "Compare!"
TEST_F(CompareWizardTest, AnEmptySelectionIsRefusedOnLeavingThePageAndOnCompare) {
    Make<TFakeTable>(QStringLiteral("ORDERS"));
    TfrmSchemaCompareWizard* w = NewWizard(&given);
    w->wizard->next();
    ToObjects(w);
    // Nothing is ticked yet, so this step must be refused and the wizard must stay on the same
    // page.
    w->wizard->next();
    EXPECT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgObjects));
    EXPECT_EQ(errors, QStringList({QStringLiteral("You did not select any objects to compare.")}));
    errors.clear();
    TickTable(w, 0);
    ToProgress(w);
    // The ticks are taken away after the objects page was passed. The first check can no longer
    // catch this, so the second one, on "Compare!", is reached.
    w->Tree()->SetAllChecked(false);
    Compare(w);
    EXPECT_EQ(errors, QStringList({QStringLiteral("You did not select any objects to compare.")}));
    EXPECT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgProgress)) << "the wizard stays";
    EXPECT_EQ(w->Result(), nullptr);
    // The wizard stays open and still needs the target session it made, so a refusal must not
    // release it.
    EXPECT_EQ(counts.SessionsDeleted, 0);
}

// Cancel deletes the sessions the wizard made, never a given one, and frees the connections
TEST_F(CompareWizardTest, CancelDeletesTheSessionsItMadeButNotAGivenOne) {
    // With a given source the wizard makes the target session alone and must delete 1; without one
    // it makes both and must delete 2.
    for (bool givenSource : {true, false}) {
        // Both rounds share the fixture's counters, so they start from zero each time.
        counts = TCounts();
        given.Deleted = 0;
        Make<TFakeTable>(QStringLiteral("ORDERS"));
        TfrmSchemaCompareWizard* w = NewWizard(givenSource ? &given : nullptr);
        w->wizard->next();
        ToObjects(w);
        // Cancel is pressed on the objects page, by which time the connections and sessions have
        // been made.
        w->wizard->button(QWizard::CancelButton)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(wizard.isNull());
        EXPECT_EQ(given.Deleted, 0);
        EXPECT_EQ(counts.SessionsDeleted, givenSource ? 1 : 2);
        // Compared with the number made and not with a fixed one, so it holds for both rounds.
        EXPECT_EQ(counts.ConnectionsFreed, counts.Connections);
    }
}

// A compare hands both sessions and connections to the result window: the wizard closes
// without touching them, the window frees them when it closes
TEST_F(CompareWizardTest, ACompareHandsTheSessionsAndConnectionsToTheResultWindow) {
    Make<TFakeTable>(QStringLiteral("ORDERS"));
    Make<TFakeTable>(QStringLiteral("ITEMS"));
    TfrmSchemaCompareWizard* w = NewWizard(nullptr);
    // No source session is given, so the wizard makes both sessions and both connections, and all
    // four have to change owner.
    w->wizard->next();
    ToObjects(w);
    w->btnSelectAll->click();
    ToProgress(w);
    Compare(w);
    EXPECT_EQ(errors, QStringList()) << qPrintable(errors.join(u'\n'));
    // Read now because Result() is asked of the wizard, which is gone after the posted events
    // below. The QPointer itself outlives the wizard.
    QPointer<TfrmSchemaCompareResult> result = w->Result();
    ASSERT_FALSE(result.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wizard.isNull()) << "the compare ends the wizard";
    // Checked after the wizard is really deleted; a wizard that still freed its sessions would
    // show up here.
    EXPECT_EQ(counts.SessionsDeleted, 0) << "the window owns the sessions";
    EXPECT_EQ(counts.ConnectionsFreed, 0);
    // The destination has no tables, so each of the two ticked ones gives a row.
    EXPECT_EQ(result->Rows().Count(), 2) << "both tables exist only in the source";
    // Deleting the window is what releases everything: both counters go from 0 to 2.
    delete result.data();
    EXPECT_EQ(counts.SessionsDeleted, 2);
    EXPECT_EQ(counts.ConnectionsFreed, 2);
}

// During a compare (which lets window messages through) the buttons are off and closing is
// refused; the compare goes on to its window
TEST_F(CompareWizardTest, ButtonsAndClosingAreRefusedDuringACompare) {
    Make<TFakeTable>(QStringLiteral("ORDERS"));
    Make<TFakeTable>(QStringLiteral("ITEMS"));
    TfrmSchemaCompareWizard* w = NewWizard(&given);
    w->wizard->next();
    ToObjects(w);
    w->btnSelectAll->click();
    ToProgress(w);
    // Counts the times the timer's checks ran to their end, so that a timer that never fired in
    // the compare cannot pass unseen.
    int checked = 0;
    // Started before the compare and fired when the compare lets events through. Giving w as the
    // context drops the call if the wizard is gone by then.
    QTimer::singleShot(0, w, [&] {
        // Outside a running compare the checks would mean nothing. Returning here leaves the count
        // at 0, and the test fails on that.
        if (!w->Running()) return;
        for (QWizard::WizardButton b : {QWizard::BackButton, QWizard::FinishButton, QWizard::CancelButton})
            EXPECT_FALSE(w->wizard->button(b)->isEnabled()) << int(b);
        // Three ways to end the wizard, by the window, by the form and by the QWizard inside it;
        // none may take effect while the compare still uses the sessions.
        w->close();
        w->reject();
        w->wizard->reject();
        ++checked;
    });
    Compare(w);
    EXPECT_EQ(checked, 1) << "the timer fired during the compare";
    EXPECT_NE(w->Result(), nullptr) << "the compare went on";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wizard.isNull());
    // The given session must survive both the refused closing and the real one after the compare.
    EXPECT_EQ(given.Deleted, 0);
}

// A compare that fails shows one error, opens no window and releases what the wizard made
TEST_F(CompareWizardTest, ACompareThatFailsReleasesTheSessionsAndOpensNoWindow) {
    Make<TFakeTable>(QStringLiteral("ORDERS"));
    TfrmSchemaCompareWizard* w = NewWizard(nullptr);
    w->wizard->next();
    ToObjects(w);
    w->btnSelectAll->click();
    ToProgress(w);
    // no comparer serves a data-source target
    dst->Type = stODBC;
    // The target's type was changed just above, after the pages had been passed with an ordinary
    // target, so it is the compare itself that fails.
    Compare(w);
    EXPECT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(w->Result(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wizard.isNull()) << "the wizard closes as after a compare";
    // With no result window to take them over, the sessions and connections must be released by
    // the wizard: 2 and 2, as after Cancel with no given source.
    EXPECT_EQ(counts.SessionsDeleted, 2) << "nothing left without an owner";
    EXPECT_EQ(counts.ConnectionsFreed, 2);
}

// ---------------------------------------------------------------------------------------------
// The quick compare

namespace {

// Reuses the registered servers and the two sessions of the wizard tests. The dialogs also go into
// windows, so the inherited TearDown deletes those a test leaves open.
class QuickCompareTest : public CompareWizardTest {
protected:
    // The source session is always the given one. The tests pass either a list with no object,
    // which checks nothing, or an object with no list, which leaves the dialog to find the list to
    // show.
    TfrmSchemaCompareQuick* NewQuick(TKLR_InterfaceList* list, IKLR_BaseInterface* object) {
        auto* q = KLR_CreateForm<TfrmSchemaCompareQuick>(nullptr, nullptr, &given, list, object);
        quick = q;
        windows << q;
        q->show();
        return q;
    }
    void Choose(TfrmSchemaCompareQuick* q, const QString& server, const QString& database) {
        ChooseQuickTarget(q, server, database);
    }
    // Turns each row into its mark and caption, as in "[x] ORDERS", so that one comparison covers
    // order, text and check state.
    QStringList Items(TfrmSchemaCompareQuick* q) {
        QStringList r;
        for (int i = 0; i < q->lbItems->count(); ++i)
            r << (q->lbItems->item(i)->checkState() == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + q->lbItems->item(i)->text();
        return r;
    }
    QPointer<TfrmSchemaCompareQuick> quick;
};

}  // namespace

// One table: the schema's tables listed, only that one checked, the three table options on
TEST_F(QuickCompareTest, OneTableListsTheSchemasTablesWithThatOneCheckedAndTheTableOptions) {
    // Listed out of order on purpose: the dialog is expected to show ITEMS, O'Neil and ORDERS. The
    // apostrophe and the accented letter must come through lookup and caption unchanged.
    src->Catalog.tables = {{QStringLiteral("ORDERS")}, {QStringLiteral("ITEMS")}, {QStringLiteral("O'Neil \u00e9")}};
    TKLR_InterfaceList* tables = src->GetObjectList(otTable);
    ASSERT_EQ(tables->Count(), 3);
    // No list is passed, so the dialog takes the three tables from the object's schema and checks
    // the one it was given.
    TfrmSchemaCompareQuick* q = NewQuick(nullptr, tables->ByName(QStringLiteral("O'Neil \u00e9"), QString(), false));
    EXPECT_EQ(q->windowTitle(), QStringLiteral("Database Compare"));
    EXPECT_EQ(q->property("HelpContext").toInt(), 6105);
    // in the schema's order
    EXPECT_EQ(Items(q), QStringList({QStringLiteral("[ ] ITEMS"), QStringLiteral("[x] O'Neil \u00e9"), QStringLiteral("[ ] ORDERS")}));
    const TCompareOptions o = q->OptionsFrame->GetCompareOptions();
    // These three are set because the object is a table; the sequence in the next test does not
    // get them.
    for (TCompareOption c : {coTableIncludeTriggers, coTableIncludeIndices, coTableIncludeConstraints}) EXPECT_TRUE(o.Contains(c)) << int(c);
    EXPECT_TRUE(o.Contains(coIgnoreCase)) << "the frame's defaults on show";
    EXPECT_TRUE(o.Contains(coIgnoreOwner));
    EXPECT_FALSE(o.Contains(coReverseLookup));
    q->btnSelectNone->click();
    EXPECT_EQ(Items(q).filter(QStringLiteral("[x]")).size(), 0);
    q->btnSelectAll->click();
    EXPECT_EQ(Items(q).filter(QStringLiteral("[x]")).size(), 3);
}

// An index names its table; a sequence sets its own option; a list without an object checks none
TEST_F(QuickCompareTest, CaptionsOfIndicesAndTriggersAndTheSequenceOption) {
    auto* index = Make<TFakeIndex>(QStringLiteral("IX_ORDERS_DATE"));
    // The table's name in brackets in the caption comes from here.
    index->SetRelationName(QStringLiteral("ORDERS"));
    auto* trigger = Make<TFakeTrigger>(QStringLiteral("TR_ORDERS"));
    trigger->SetRelationName(QStringLiteral("ORDERS"));
    // The list is declared for indices but also holds a trigger. The dialog's object type follows
    // the list, while each caption is made from its own object.
    TKLR_InterfaceList list(otIndex);
    list.Add(index);
    list.Add(trigger);
    TfrmSchemaCompareQuick* q = NewQuick(&list, nullptr);
    // Nothing is checked, since no single object was named when the dialog was opened.
    EXPECT_EQ(Items(q), QStringList({QStringLiteral("[ ] IX_ORDERS_DATE (ORDERS)"), QStringLiteral("[ ] TR_ORDERS (ORDERS)")}));
    EXPECT_EQ(q->ObjectType(), otIndex);
    list.Clear();
    // a sequence outside any schema: listed alone
    auto* sequence = new TFakeSequence;
    sequence->SetName(QStringLiteral("GEN_ID"));
    owned.push_back(sequence);
    TfrmSchemaCompareQuick* s = NewQuick(nullptr, sequence);
    EXPECT_EQ(Items(s), QStringList({QStringLiteral("[x] GEN_ID")})) << "an object without a schema list is listed alone";
    // The option set depends on the type of the object: a sequence turns on its own option and
    // leaves those for tables off.
    EXPECT_TRUE(s->OptionsFrame->GetCompareOptions().Contains(coIgnoreCurrentSequenceValue));
    EXPECT_FALSE(s->OptionsFrame->GetCompareOptions().Contains(coTableIncludeIndices));
}

// Servers sorted by type then alias; "Compare!" only with a server and a database; another
// server type adds the mapping, which stays when a server of the same type is chosen again
TEST_F(QuickCompareTest, TheServerChoiceEnablesCompareAndAddsTheMappingOnce) {
    // Makes the source the same type as the servers registered with default settings, so that
    // choosing one of those adds no mapping.
    src->Type = stMSSQL;
    TWizRegistration* other = Register(QStringLiteral("another type"), {{"elsewhere", dst}});
    other->ServerType = ctMySQL;
    other->Host = QStringLiteral("my.example");
    // The databases are registered as zeta, then beta, so finding beta first below shows that they
    // are sorted.
    Register(QStringLiteral("Alpha"), {{"zeta", dst}, {"beta", dst}});
    auto* table = Make<TFakeTable>(QStringLiteral("ORDERS"));
    TfrmSchemaCompareQuick* q = NewQuick(nullptr, table);
    QStringList servers;
    for (int i = 0; i < q->cbTargetServer->count(); ++i) servers << q->cbTargetServer->itemText(i);
    // The order of the types is that of their enum values, so it is worked out here and the test
    // does not depend on how the enum is arranged.
    const bool mssqlFirst = int(ctMSSQL) < int(ctMySQL);
    QStringList mssql{QStringLiteral("Alpha (mssql.example)"), QStringLiteral("source server (mssql.example)"),
                      QStringLiteral("target server (mssql.example)")};
    QStringList expected = mssqlFirst ? mssql + QStringList{QStringLiteral("another type (my.example)")}
                                      : QStringList{QStringLiteral("another type (my.example)")} + mssql;
    EXPECT_EQ(servers, expected);
    EXPECT_FALSE(q->btnCompare->isEnabled());
    // Found by its beginning, because the text of an entry goes on with the host in brackets after
    // the alias.
    q->cbTargetServer->setCurrentIndex(q->cbTargetServer->findText(QStringLiteral("Alpha"), Qt::MatchStartsWith));
    EXPECT_FALSE(q->btnCompare->isEnabled()) << "no database yet";
    EXPECT_EQ(q->cbTargetDatabase->itemText(0), QStringLiteral("beta")) << "databases sorted";
    EXPECT_FALSE(q->OptionsFrame->GetCompareOptions().Contains(coUseDatatypeMapping)) << "the same type";
    // With a server already chosen, the database is the last thing needed for the button to be
    // enabled.
    q->cbTargetDatabase->setCurrentIndex(0);
    EXPECT_TRUE(q->btnCompare->isEnabled());
    // This server is of type ctMySQL against an stMSSQL source, so the mapping is added.
    Choose(q, QStringLiteral("another type"), QStringLiteral("elsewhere"));
    EXPECT_TRUE(q->OptionsFrame->GetCompareOptions().Contains(coUseDatatypeMapping));
    // Back to a server of the source's type: the mapping was not set for Alpha, but once added it
    // stays.
    Choose(q, QStringLiteral("target server"), QStringLiteral("target"));
    EXPECT_TRUE(q->OptionsFrame->GetCompareOptions().Contains(coUseDatatypeMapping)) << "never taken away";
}

TEST_F(QuickCompareTest, NothingCheckedIsRefusedAndTheDialogStays) {
    src->Catalog.tables = {{QStringLiteral("ORDERS")}};
    TfrmSchemaCompareQuick* q = NewQuick(nullptr, src->GetObjectList(otTable)->Get(0));
    // A target has to be chosen first: click() on a disabled button does nothing, and the refusal
    // would never be reached.
    Choose(q, QStringLiteral("target server"), QStringLiteral("target"));
    q->btnSelectNone->click();
    q->btnCompare->click();
    EXPECT_EQ(errors, QStringList({QStringLiteral("No items selected, cannot start \"Compare\" process.")}));
    EXPECT_TRUE(q->isVisible());
    // The selection is checked before anything is opened, so a refusal costs no connection.
    EXPECT_EQ(counts.Connections, 0) << "nothing connected";
}

// A failing connect twice: each attempt's connection is freed before the error shows; then a
// working compare opens the window, which leaves the navigator's session alone when it closes
TEST_F(QuickCompareTest, AFailingConnectLeavesNothingBehindAndACompareKeepsTheSourceSession) {
    auto* r = Register(QStringLiteral("refusing"), {{"locked", dst}});
    // Makes every connect to this one database fail; the other registered databases still work.
    static_cast<TWizDatabase*>(r->Databases[0])->FailConnect = true;
    src->Catalog.tables = {{QStringLiteral("ORDERS")}};
    TfrmSchemaCompareQuick* q = NewQuick(nullptr, src->GetObjectList(otTable)->Get(0));
    Choose(q, QStringLiteral("refusing"), QStringLiteral("locked"));
    // Run twice so that something left over from the first attempt would show: each attempt must
    // make one connection and free that same one.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        q->btnCompare->click();
        EXPECT_EQ(errors.size(), attempt);
        EXPECT_EQ(counts.Connections, attempt);
        EXPECT_EQ(counts.ConnectionsFreed, attempt) << "attempt " << attempt;
        // The connect fails before a session is made, so there is none to clean up.
        EXPECT_EQ(counts.Sessions, 0);
        EXPECT_TRUE(q->isVisible());
    }
    EXPECT_EQ(errors.value(0), QStringLiteral("connection refused"));
    errors.clear();
    // The same dialog is used on, which shows that the failed attempts left it fit for another
    // target.
    Choose(q, QStringLiteral("target server"), QStringLiteral("target"));
    q->btnCompare->click();
    EXPECT_EQ(errors, QStringList()) << qPrintable(errors.join(u'\n'));
    // Taken before the posted events are delivered, as the dialog that answers Result() is deleted
    // by them.
    QPointer<TfrmSchemaCompareResult> result = q->Result();
    ASSERT_FALSE(result.isNull());
    windows << result.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(quick.isNull()) << "the dialog closes after a compare";
    EXPECT_EQ(result->Rows().Count(), 1);
    delete result.data();
    EXPECT_EQ(given.Deleted, 0) << "the navigator's session stays";
    // The source session was given and stays, so the target's is the one that is deleted.
    EXPECT_EQ(counts.SessionsDeleted, 1) << "the target's goes with the window";
    // Two refused connections and the target's working one make 3.
    EXPECT_EQ(counts.ConnectionsFreed, 3);
}
