// The index editor's save, drop and statistics on the Firebird test server through the InterBase
// module's index objects: ascending and descending indices, one deactivated by an alter, its
// statistics recalculated, a refused create leaving the index new, and the recorder holding
// exactly the committed statements in order; then the same through the index editor's window
// with the test GUI factory's index page standing in for the module's.
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include "fEditIndex.h"
#include "uIndexSave.h"
#include "uObjectEditors.h"
#include "uTableObjectEditorParts.h"
#include "KlrGuiTestSupport.h"
#include "fIBSEditorFrame.h"
#include "fMessage.h"
#include "KlrFirebirdConnectionSupport.h"
#include "NavigatorFixture.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Statement.h"
#include "uRecorder.h"

using namespace navtest;

namespace {

// An empty list means the query found no row. The tests rely on this to tell an index that is gone
// from one whose columns hold zeros.
QStringList IndexColumn(TKLR_Connection* c, const QString& sql) { return klrfbtest::FirstColumn(c, sql); }
void IndexExec(TKLR_Connection* c, const QString& sql) { klrfbtest::Execute(c, sql); }

// Works over two connections. The saver runs its statements on the navigator's connection, while
// the test table is built and the catalogue read over the second one. What a catalogue check sees
// has therefore been committed, not merely executed in the saver's own transaction.
class IndexSaveServers : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        // Without the server the rest of this method is not run and the members below stay null.
        // TearDown copes with that, because resetting an empty pointer does nothing and the list
        // of made indices is empty.
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        entry = Entry(QStringLiteral("indexeditor"));
        navigator = Open(entry.get());
        schema = navigator->GetDefaultSchema();
        second = Database().Connect();
        // The table may be left from an earlier run, and the server drops its indices together
        // with it. That frees the fixed index names the tests use, so this has to come before the
        // create.
        try {
            IndexExec(second.get(), QStringLiteral("drop table IE55_T"));
        } catch (...) {
            // not there
        }
        IndexExec(second.get(), QStringLiteral("create table IE55_T (A integer, B integer, C integer)"));
        // The columns are filled for their later use. A runs from 0 to 19 without repeats, B takes
        // the four values 0 to 3, which gives its index a known selectivity, and C is 7 in each
        // row, so a unique index on it must be refused.
        for (int i = 0; i < 20; ++i)
            IndexExec(second.get(), QStringLiteral("insert into IE55_T values (%1, %2, 7)").arg(i).arg(i % 4));
        TKLR_Connection* c = navigator->GetConnection();
        action.reset(KLR_GetStatement(c, QStringLiteral("Index Editor")));
        action->SetParamCheck(false);
        description.reset(KLR_GetStatement(c, QStringLiteral("Index Editor")));
        transaction.reset(KLR_GetTransaction(c, true));
        // Both statements work in one transaction, the same one the saver receives, so the test of
        // the refused index can ask that single object whether anything was left open.
        action->SetTransaction(transaction.get());
        description->SetTransaction(transaction.get());
        // Recording starts last and is tied to the navigator's connection. The table's creation
        // and the inserts go over the second connection, so they don't appear among the saver's
        // statements.
        RecorderManager()->StartRecording(c, rtRegular, QString());
    }
    void TearDown() override {
        // The loop variable is a reference to the list's pointer, so that each entry is cleared as
        // its object is released. The indices go first, while the schema and connection they came
        // from still exist.
        for (IKLR_Index*& i : made) IFreeAndNil(i);
        // The statements go before the transaction they were given, and all three before the base
        // class takes down the navigator whose connection they use.
        action.reset();
        description.reset();
        transaction.reset();
        second.reset();
        NavigatorTest::TearDown();
    }
    // The record carries borrowed pointers and the fixture keeps ownership. A saver must therefore
    // not be used after TearDown, which holds for the tests since each keeps its saver as a local.
    TIndexSaver Saver() {
        TIndexStatements s;
        s.Connection = navigator->GetConnection();
        s.Action = action.get();
        s.Description = description.get();
        s.Transaction = transaction.get();
        return TIndexSaver(s);
    }
    // Fills a new index object without sending anything to the server; that is left to Save. The
    // order of the columns is the order of the index key, so {"A", "B"} must come back from the
    // catalogue as segments A, B.
    IKLR_Index* Make(const QString& name, std::initializer_list<const char*> columns, TIndexSortOrder order = soAscending) {
        auto* index = Supports<IKLR_Index>(schema->GetSchemaObjectFactory()->CreateSchemaObject(otIndex));
        // Entered in the list at once, so TearDown releases the object even when a later assertion
        // ends the test early.
        made << index;
        index->SetName(name);
        index->SetRelationName(QStringLiteral("IE55_T"));
        KStringList names;
        for (const char* c : columns) names.Add(QLatin1String(c));
        index->SetColumnNames(names);
        index->SetSortOrder(order);
        return index;
    }
    // Keeps the lines that start with one of the four kinds of statement, so a statement spread
    // over several lines counts once, by its first line. Case is ignored because the statistics
    // statement may be recorded in lower case, as the expected lists below write it.
    QStringList Recorded() const {
        return RecorderManager()->StatementList(navigator->GetConnection()).Lines().filter(
            QRegularExpression(QStringLiteral("^\\s*(CREATE|ALTER|DROP|SET STATISTICS)"), QRegularExpression::CaseInsensitiveOption));
    }
    // "type inactive" of an index, or nothing when it is not there
    QStringList State(const QString& name) {
        // The catalogue may hold null for either column, and null joined to a string gives null,
        // hence the two coalesce calls. An active ascending index reads "0 0", an active
        // descending one "1 0" and a deactivated ascending one "0 1". The name must be given as
        // the catalogue stores it, in upper case for an unquoted name.
        return IndexColumn(second.get(), QStringLiteral("select coalesce(rdb$index_type, 0) || ' ' || coalesce(rdb$index_inactive, 0) "
                                                   "from rdb$indices where rdb$index_name = '%1'").arg(name));
    }

    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    TfrmDatabaseNavigator* navigator = nullptr;
    IKLR_Schema* schema = nullptr;
    std::unique_ptr<TKLR_Connection> second;
    std::unique_ptr<TKLR_Statement> action, description;
    std::unique_ptr<TKLR_Transaction> transaction;
    // Plain pointers that belong to the fixture: Make adds them and TearDown frees them.
    QList<IKLR_Index*> made;
};

}  // namespace

TEST_F(IndexSaveServers, CreatedDeactivatedRecalculatedAndDroppedInTheOrderRecorded) {
    TIndexSaver saver = Saver();
    IKLR_Index* asc = Make(QStringLiteral("IE55_ASC"), {"A", "B"});
    saver.Save(asc);
    // Marks the object as being in step with the server. The change made further down is then the
    // one difference IsChanged() can report, and the next Save works from an existing index
    // instead of a new one.
    asc->Loaded();
    IKLR_Index* desc = Make(QStringLiteral("IE55_DESC"), {"B"}, soDescending);
    saver.Save(desc);
    desc->Loaded();
    EXPECT_EQ(State(QStringLiteral("IE55_ASC")), QStringList{QStringLiteral("0 0")});
    EXPECT_EQ(State(QStringLiteral("IE55_DESC")), QStringList{QStringLiteral("1 0")});
    // Sorted by position, since the server promises no row order of its own and the order of the
    // key columns is what is being checked.
    EXPECT_EQ(IndexColumn(second.get(), QStringLiteral("select rdb$field_name from rdb$index_segments where rdb$index_name = 'IE55_ASC' "
                                                  "order by rdb$field_position")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

    // Deactivated, as the frame's check box does
    asc->SetActive(false);
    ASSERT_TRUE(asc->IsChanged());
    // Saving a changed index records three statements: a drop, a create and then the ALTER that
    // makes it inactive. The ALTER has to be last, because a freshly created index is active.
    saver.Save(asc);
    asc->Loaded();
    EXPECT_EQ(State(QStringLiteral("IE55_ASC")), QStringList{QStringLiteral("0 1")});

    // Statistics: stale once B gets more distinct values, recalculated on request
    auto selectivity = [&] {
        // The stored value is one divided by the number of distinct keys, so a smaller number
        // means a more selective index. With B holding 0 to 3 it is 1/4, or 0.25.
        return IndexColumn(second.get(), QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = 'IE55_DESC'"))
            .value(0)
            .toDouble();
    };
    const double before = selectivity();
    // Adds 100 to 119 to B, twenty values it did not have. Together with 0 to 3 that makes 24, so
    // the recalculated figure should be near 1/24, about 0.042.
    for (int i = 0; i < 20; ++i) IndexExec(second.get(), QStringLiteral("insert into IE55_T values (%1, %2, 7)").arg(100 + i).arg(100 + i));
    // Firebird leaves the stored statistics alone when rows are inserted. Without this check the
    // later drop in the value could not be credited to the recalculation.
    EXPECT_DOUBLE_EQ(selectivity(), before);
    EXPECT_TRUE(saver.RecalculateStatistics(desc, nullptr));
    EXPECT_LT(selectivity(), before) << "24 distinct values in place of 4";

    saver.Drop(asc);
    EXPECT_TRUE(State(QStringLiteral("IE55_ASC")).isEmpty());

    const QStringList recorded = Recorded();
    // Two creates, then drop, create and ALTER from the one save that deactivated the index, then
    // the statistics, then the final drop: seven entries. The order is part of the check, since
    // the recorded statements are meant to be run again as they stand.
    const QStringList starts = {QStringLiteral("CREATE ASC INDEX IE55_ASC"), QStringLiteral("CREATE DESC INDEX IE55_DESC"),
                                QStringLiteral("DROP INDEX IE55_ASC"),       QStringLiteral("CREATE ASC INDEX IE55_ASC"),
                                QStringLiteral("ALTER INDEX IE55_ASC INACTIVE"), QStringLiteral("set statistics index IE55_DESC"),
                                QStringLiteral("DROP INDEX IE55_ASC")};
    // Fatal on purpose: the loop below indexes both lists with the same counter and would run past
    // the end of a shorter recording.
    ASSERT_EQ(recorded.size(), starts.size()) << recorded.join('|').toStdString();
    for (int i = 0; i < starts.size(); ++i)
        EXPECT_TRUE(recorded[i].trimmed().startsWith(starts[i], Qt::CaseInsensitive)) << i << ": " << recorded[i].toStdString();
}

TEST_F(IndexSaveServers, ARefusedIndexStaysNewAndNothingIsRecorded) {
    TIndexSaver saver = Saver();
    // Unique on a column holding duplicates: refused
    IKLR_Index* index = Make(QStringLiteral("IE55_UQ"), {"C"});
    index->SetUnique(true);
    // All twenty rows hold 7 in C, so the server rejects the unique index when it is built.
    EXPECT_ANY_THROW(saver.Save(index));
    // The object must still count as new, or the second Save would try to alter an index the
    // server does not have.
    EXPECT_TRUE(index->IsNew());
    // A transaction left open after the failure could keep hold of the table's metadata and get in
    // the way of the update that follows.
    EXPECT_FALSE(transaction->GetInTransaction());
    EXPECT_TRUE(State(QStringLiteral("IE55_UQ")).isEmpty());
    EXPECT_TRUE(Recorded().isEmpty()) << Recorded().join('|').toStdString();
    // Once the data allows it, the next try creates it
    IndexExec(second.get(), QStringLiteral("update IE55_T set C = A"));
    saver.Save(index);
    EXPECT_EQ(State(QStringLiteral("IE55_UQ")), QStringList{QStringLiteral("0 0")});
    EXPECT_EQ(Recorded().size(), 1);
}

// ---------------------------------------------------------------------------------------------
// The window

namespace {

KPromptAnswer IndexReply(int result) {
    KPromptAnswer a;
    a.result = result;
    return a;
}

class IndexEditorWindowServers : public IndexSaveServers {
protected:
    void SetUp() override {
        IndexSaveServers::SetUp();
        // A skip in the base SetUp returns from that method alone, so control comes back here with
        // a null schema. Going on would dereference it.
        if (IsSkipped()) return;
        KLR_InstallObjectEditors();
        // In place before any editor window is opened, because the window gets its index page from
        // the GUI factory for this schema type.
        gui = std::make_unique<klrtest::TTestGUIFactory>(schema->GetSchemaType());
        // The table was created over the second connection, so the navigator's schema has to be
        // told to load it before it can be found by name.
        schema->LoadSchemaObject(QStringLiteral("IE55_T"), otTable);
        table = Supports<IKLR_Table>(schema->GetTables()->ByName(QStringLiteral("IE55_T"), QString(), false));
        ASSERT_TRUE(table);
    }
    void TearDown() override {
        // The windows refer to the navigator, the schema and the table and show a page from the
        // test factory, so they are deleted before any of these. A window that is already gone has
        // a null QPointer, and deleting null does nothing.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        gui.reset();
        IndexSaveServers::TearDown();
    }
    // The answers to the questions in turn; the messages window is confirmed when it lets the
    // user go on, and its rows and the plain messages are kept
    void Push(std::initializer_list<int> answers) {
        for (int a : answers) m_answers << a;
        strict.SetHandler([this](const KPromptRequest& r) {
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
                Shown << m->RowsText();
                return IndexReply(m->btnContinue->isEnabled() ? mrOk : mrCancel);
            }
            if (r.kind == KPromptRequest::Message) {
                Messages << r.text;
                return IndexReply(mrOk);
            }
            if (m_answers.isEmpty()) {
                // Cancel is still returned after the failure is noted, so the window's command can
                // end and the test can finish.
                ADD_FAILURE() << "a question the test did not expect: " << r.text.toStdString();
                return IndexReply(mrCancel);
            }
            return IndexReply(m_answers.takeFirst());
        });
    }
    // Hides the base fixture's Open, which takes a database entry. The base SetUp is not affected,
    // because names there are looked up in the base class.
    TfrmEditIndex* Open() {
        auto* e = TfrmEditIndex::Create(navigator, schema, navigator->GetSchemaList(), table, nullptr);
        windows << QPointer<QWidget>(e);
        return e;
    }
    // A new index of that name on those columns, ticked in turn on the page
    void New(TfrmEditIndex* e, const QString& name, std::initializer_list<const char*> columns) {
        e->aNew->trigger();
        ASSERT_TRUE(e->Index());
        ASSERT_TRUE(e->NamingNewIndex());
        e->cbIndices->setEditText(name);
        for (const char* c : columns) {
            auto* tree = e->IndexFrame()->findChild<QTreeWidget*>(QStringLiteral("tvColumns"));
            ASSERT_TRUE(tree);
            const QList<QTreeWidgetItem*> found = tree->findItems(QLatin1String(c), Qt::MatchExactly, 0);
            ASSERT_EQ(found.size(), 1) << c;
            found[0]->setCheckState(0, Qt::Checked);
        }
    }
    // Finds a control on the index page by type and object name together, and gives null when
    // either does not match.
    template <class W>
    W* Page(TfrmEditIndex* e, const char* name) {
        return e->IndexFrame()->findChild<W*>(QLatin1String(name));
    }
    // The text must match exactly and by case. Checking the index's name afterwards shows that the
    // window really loaded the entry, not just that the box moved to it.
    void Select(TfrmEditIndex* e, const QString& name) {
        const int at = e->cbIndices->findText(name);
        ASSERT_GE(at, 0) << name.toStdString();
        e->cbIndices->setCurrentIndex(at);
        ASSERT_TRUE(e->Index());
        ASSERT_EQ(e->Index()->GetName(), name);
    }

    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    IKLR_Table* table = nullptr;
    QList<QPointer<QWidget>> windows;
    QList<int> m_answers;
    // Both lists grow over the whole test. One entry in Shown stands for one messages window, so a
    // test that counts or expects none after an earlier window has to clear the list first.
    QStringList Shown, Messages;
};

}  // namespace

TEST_F(IndexEditorWindowServers, ThroughTheWindowIndicesAreCreatedDeactivatedRecalculatedAndDropped) {
    TfrmEditIndex* e = Open();
    // B before A is the reverse of the table's own order, which shows that the order of ticking
    // decides the key and not the order of the columns in the tree.
    New(e, QStringLiteral("IE55_W_ASC"), {"B", "A"});
    EXPECT_EQ(e->Index()->GetColumnNames()->Lines(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    EXPECT_EQ(State(QStringLiteral("IE55_W_ASC")), QStringList{QStringLiteral("0 0")});
    EXPECT_EQ(IndexColumn(second.get(), QStringLiteral("select rdb$field_name from rdb$index_segments where rdb$index_name = 'IE55_W_ASC' "
                                                  "order by rdb$field_position")),
              (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    // The schema lists the saved index; the window goes on with a copy, the box a pick list again
    IKLR_BaseInterface* listed = schema->GetIndices()->ByName(QStringLiteral("IE55_W_ASC"), QString(), false);
    ASSERT_TRUE(listed);
    ASSERT_TRUE(e->Index());
    // Compares the implementing objects, since two interface pointers could differ and still lead
    // to the same object. Edits in the window must not reach the index the schema lists.
    EXPECT_NE(e->Index()->GetImplementor(), listed->GetImplementor());
    EXPECT_FALSE(e->Index()->IsNew());
    EXPECT_FALSE(e->NamingNewIndex());
    EXPECT_EQ(e->cbIndices->currentText(), QStringLiteral("IE55_W_ASC"));
    EXPECT_TRUE(e->miCalculate->isEnabled());

    // A descending one
    New(e, QStringLiteral("IE55_W_DESC"), {"B"});
    EXPECT_FALSE(e->miCalculate->isEnabled()) << "a new index has no statistics yet";
    Page<QComboBox>(e, "cbSortOrder")->setCurrentIndex(1);
    EXPECT_EQ(e->Index()->GetSortOrder(), soDescending);
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_EQ(State(QStringLiteral("IE55_W_DESC")), QStringList{QStringLiteral("1 0")}) << Shown.join('|').toStdString();

    // The first deactivated
    Select(e, QStringLiteral("IE55_W_ASC"));
    Page<QCheckBox>(e, "chkActive")->setChecked(false);
    EXPECT_TRUE(e->IsObjectModified());
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_EQ(State(QStringLiteral("IE55_W_ASC")), QStringList{QStringLiteral("0 1")}) << Shown.join('|').toStdString();
    EXPECT_FALSE(e->IsObjectModified());

    // The second's statistics, stale once B has more distinct values
    auto selectivity = [&] {
        return IndexColumn(second.get(), QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = 'IE55_W_DESC'"))
            .value(0)
            .toDouble();
    };
    const double before = selectivity();
    for (int i = 0; i < 20; ++i) IndexExec(second.get(), QStringLiteral("insert into IE55_T values (%1, %2, 7)").arg(100 + i).arg(100 + i));
    // Selected again because the window last worked on the other index, and the recalculation
    // applies to the selected one.
    Select(e, QStringLiteral("IE55_W_DESC"));
    ASSERT_TRUE(e->miCalculate->isEnabled());
    Push({});
    e->miCalculate->trigger();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Index selectivity has been recalculated.")});
    EXPECT_LT(selectivity(), before);

    // The first dropped: gone from the catalogue, the schema's list and the box
    Select(e, QStringLiteral("IE55_W_ASC"));
    Push({mrYes});
    e->aDrop->trigger();
    EXPECT_TRUE(State(QStringLiteral("IE55_W_ASC")).isEmpty()) << Shown.join('|').toStdString();
    EXPECT_FALSE(schema->GetIndices()->ByName(QStringLiteral("IE55_W_ASC"), QString(), false));
    EXPECT_LT(e->cbIndices->findText(QStringLiteral("IE55_W_ASC")), 0);

    const QStringList recorded = Recorded();
    // The same seven entries as in the test without a window: the editor must add no statement of
    // its own and lose none.
    const QStringList starts = {QStringLiteral("CREATE ASC INDEX IE55_W_ASC"), QStringLiteral("CREATE DESC INDEX IE55_W_DESC"),
                                QStringLiteral("DROP INDEX IE55_W_ASC"),       QStringLiteral("CREATE ASC INDEX IE55_W_ASC"),
                                QStringLiteral("ALTER INDEX IE55_W_ASC INACTIVE"), QStringLiteral("set statistics index IE55_W_DESC"),
                                QStringLiteral("DROP INDEX IE55_W_ASC")};
    ASSERT_EQ(recorded.size(), starts.size()) << recorded.join('|').toStdString();
    for (int i = 0; i < starts.size(); ++i)
        EXPECT_TRUE(recorded[i].trimmed().startsWith(starts[i], Qt::CaseInsensitive)) << i << ": " << recorded[i].toStdString();
}

TEST_F(IndexEditorWindowServers, ARefusedUniqueIndexStaysNewInTheWindowAndTheNextSaveCreatesIt) {
    TfrmEditIndex* e = Open();
    New(e, QStringLiteral("IE55_W_UQ"), {"C"});
    Page<QCheckBox>(e, "chkUnique")->setChecked(true);
    ASSERT_TRUE(e->Index()->GetUnique());
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_EQ(Shown.size(), 1);
    // Either word will do, as the server's wording of the refusal may name the index or speak of
    // the duplicate value.
    EXPECT_TRUE(Shown.join(' ').contains(QStringLiteral("IE55_W_UQ"), Qt::CaseInsensitive) ||
                Shown.join(' ').contains(QStringLiteral("duplicate"), Qt::CaseInsensitive))
        << Shown.join('|').toStdString();
    ASSERT_TRUE(e->Index());
    EXPECT_TRUE(e->Index()->IsNew());
    EXPECT_TRUE(e->NamingNewIndex());
    EXPECT_EQ(e->cbIndices->currentText(), QStringLiteral("IE55_W_UQ"));
    EXPECT_FALSE(schema->GetIndices()->ByName(QStringLiteral("IE55_W_UQ"), QString(), false));
    EXPECT_TRUE(State(QStringLiteral("IE55_W_UQ")).isEmpty());
    EXPECT_TRUE(Recorded().isEmpty()) << Recorded().join('|').toStdString();

    IndexExec(second.get(), QStringLiteral("update IE55_T set C = A"));
    // The refusal's entry is still in the list and would make the check for an empty list fail
    // after the second save.
    Shown.clear();
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    EXPECT_EQ(IndexColumn(second.get(), QStringLiteral("select rdb$unique_flag from rdb$indices where rdb$index_name = 'IE55_W_UQ'")),
              QStringList{QStringLiteral("1")});
    EXPECT_FALSE(e->NamingNewIndex());
    EXPECT_EQ(Recorded().size(), 1);
}

TEST_F(IndexEditorWindowServers, AnAwkwardNameIsQuotedAndTheDescriptionIsSavedWithTheIndex) {
    // Spaces, double quotes and a letter outside ASCII each force a delimited identifier, in which
    // the inner quotes must be doubled. In the queries below the name stands in a single-quoted
    // string, so there they are written once.
    const QString name = QStringLiteral("IE55 \"W\" \u00dcX");
    TfrmEditIndex* e = Open();
    New(e, name, {"A"});
    // The apostrophe would end an SQL string literal if it were not doubled, and the accented
    // letter must survive the connection's character set.
    e->memDescription->setPlainText(QStringLiteral("It's d\u00e9crit"));
    Push({mrYes});
    e->aSave->trigger();
    // The messages window warns and lets the user go on
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].contains(QStringLiteral("delimited identifier"))) << Shown[0].toStdString();
    EXPECT_EQ(IndexColumn(second.get(), QStringLiteral("select coalesce(rdb$description, '<none>') from rdb$indices "
                                                  "where rdb$index_name = 'IE55 \"W\" \u00dcX'")),
              QStringList{QStringLiteral("It's d\u00e9crit")});
    EXPECT_EQ(e->cbIndices->currentText(), name);
    // The drop names it the same way
    Push({mrYes});
    e->aDrop->trigger();
    EXPECT_TRUE(IndexColumn(second.get(), QStringLiteral("select rdb$index_name from rdb$indices where rdb$index_name = 'IE55 \"W\" \u00dcX'"))
                    .isEmpty())
        << Shown.join('|').toStdString();
}
