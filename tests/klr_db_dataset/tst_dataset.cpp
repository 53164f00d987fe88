/*
 * Runs KDataSet against fixed rows in memory and a resolver that records what it is handed,
 * checking navigation, editing and value conversion. Rows go from a source through the row builder
 * into the cache and are read through KField objects that follow the current row; edits go back to
 * the resolver as KRowUpdate records on Post and Delete. In the editing fixture the hooks and the
 * resolver write to the same log, so one list comparison checks their order. Opening and
 * positioning log scrolls too, which is why many tests clear the log before the step they examine.
 */
#include <gtest/gtest.h>

#include <limits>

#include "DataSetTestSupport.h"
#include "uKLR_DataSet.h"

using namespace dstest;

namespace {

// Walks from the first row to the end and leaves the data set on the last row, without going back.
// The walk scrolls and so adds to an attached log, which is why tests compare the log before
// calling this. An empty data set gives an empty list.
QList<int> Ids(KDataSet& ds) {
    QList<int> ids;
    KField* id = ds.FieldByName(QStringLiteral("ID"));
    for (ds.First(); !ds.Eof(); ds.Next()) ids << id->AsInteger();
    return ids;
}

// ---------------------------------------------------------------------------------------------
// Navigation

class Navigation : public ::testing::Test {
protected:
    // The data set is left closed, so a test can replace the source before it opens. The hooks are
    // attached already, which lets a test see the AfterScroll that Open causes.
    void SetUp() override {
        ds.SetRowSource(People(5));
        AttachHooks(ds, log);
    }
    int Id() { return ds.FieldByName(QStringLiteral("ID"))->AsInteger(); }
    KDataSet ds;
    QStringList log;
};

TEST_F(Navigation, OpenFetchesLazilyAndWalksEveryRowOnce) {
    ds.Open();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 1);  // only what was needed
    EXPECT_FALSE(ds.AllFetched());
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(log, QStringList{QStringLiteral("AfterScroll")});

    QList<int> seen;
    // Eof is set by a Next that finds no further row, not by arriving on the last one. The fourth
    // Next lands on ID 5 with Eof still false, so 5 is collected; the fifth cannot move, sets Eof
    // and leaves RecNo at 4.
    while (!ds.Eof()) {
        seen << Id();
        ds.Next();
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ds.RecNo(), 4);  // stays on the last row
    EXPECT_EQ(Id(), 5);
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_TRUE(ds.AllFetched());
    // walking back sees the cached rows
    QList<int> back;
    // The mirror image: Bof becomes true when Prior finds nothing before ID 1, so the loop still
    // collects that row.
    for (ds.Last(); !ds.Bof(); ds.Prior()) back << Id();
    EXPECT_EQ(back, (QList<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(ds.RecNo(), 0);
}

TEST_F(Navigation, BofEofFlagsAtTheEnds) {
    ds.Open(true);
    EXPECT_EQ(ds.RecordCount(), 5);
    // Last sets Eof at once, while a Next that merely lands on the last row does not. First treats
    // Bof in the same way.
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_FALSE(ds.Bof());
    ds.Prior();
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(Id(), 4);
    ds.First();
    EXPECT_TRUE(ds.Bof());
    ds.Next();
    EXPECT_FALSE(ds.Bof());
    ds.Prior();
    ds.Prior();  // already first
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(Id(), 1);
}

TEST_F(Navigation, MoveByAndRecNo) {
    ds.Open();
    // MoveBy returns the distance really covered. From index 0 a move by 2 reaches index 2; a move
    // by 10 stops at index 4 and returns 2; a move by -10 stops at index 0 and returns -4.
    EXPECT_EQ(ds.MoveBy(2), 2);
    EXPECT_EQ(Id(), 3);
    EXPECT_EQ(ds.MoveBy(10), 2);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(Id(), 5);
    EXPECT_EQ(ds.MoveBy(-10), -4);
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(Id(), 1);
    // Record numbers start at 0, so 3 is the row with ID 4 and the highest valid number here is 4.
    // A refused number leaves the current row as it was.
    ds.SetRecNo(3);
    EXPECT_EQ(Id(), 4);
    EXPECT_THROW(ds.SetRecNo(5), EDataSetError);
    EXPECT_THROW(ds.SetRecNo(-1), EDataSetError);
    EXPECT_EQ(Id(), 4);
}

TEST_F(Navigation, EveryMoveRunsTheScrollHooksInPairs) {
    ds.Open();
    log.clear();
    // Each of the six calls changes the row: the IDs visited are 2, 5, 4, 1, 2 and 3. The expected
    // log therefore holds six pairs.
    ds.Next();
    ds.Last();
    ds.Prior();
    ds.First();
    ds.MoveBy(1);
    ds.SetRecNo(2);
    QStringList expected;
    for (int i = 0; i < 6; ++i) expected << QStringLiteral("BeforeScroll") << QStringLiteral("AfterScroll");
    EXPECT_EQ(log, expected);
}

TEST_F(Navigation, EmptyResult) {
    ds.SetRowSource(People(0));
    ds.Open();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), -1);
    EXPECT_TRUE(log.isEmpty());  // no row, no AfterScroll on open
    // Without a current row a field reads as NULL and its typed getters give a default instead of
    // throwing. Next is harmless here too, but Edit and Delete need a row and throw.
    EXPECT_TRUE(ds.Field(0)->IsNull());
    EXPECT_EQ(ds.Field(0)->AsInteger(), 0);
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_THROW(ds.Edit(), EDataSetError);
    EXPECT_THROW(ds.Delete(), EDataSetError);
}

TEST_F(Navigation, ClosedDataSetRefusesWork) {
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.State(), dsInactive);
    EXPECT_THROW(ds.Next(), EDataSetError);
    EXPECT_THROW(ds.Edit(), EDataSetError);
    EXPECT_THROW(ds.Post(), EDataSetError);
    ds.Open();
    ds.Close();
    EXPECT_EQ(ds.State(), dsInactive);
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_TRUE(ds.Field(0)->IsNull());
    // Reopening needs another SetRowSource for this reason, even though just one of the five rows
    // had been fetched before the close.
    EXPECT_EQ(ds.RowSource(), nullptr);  // a finished stream is let go
}

TEST_F(Navigation, FailingSourceKeepsTheRowsReadBefore) {
    // The source fails at index 3, so IDs 1 to 3 reach the cache before the throw.
    ds.SetRowSource(People(10, 3));
    ds.Open();
    EXPECT_THROW(ds.FetchAll(), Exception);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_FALSE(ds.AllFetched());  // the result is not complete, and says so
    EXPECT_THROW(ds.Last(), Exception);  // asks the source again
    // Index 2 is already cached, so moving there does not touch the failing source.
    ds.SetRecNo(2);
    EXPECT_EQ(ds.Field(0)->AsInteger(), 3);
    ds.First();
    EXPECT_EQ(ds.Field(0)->AsInteger(), 1);
}

TEST_F(Navigation, FailingOpenLeavesTheDataSetClosed) {
    // Open has to fetch the first row to have a current one. With a failure at index 0 that fetch
    // throws, and the data set must not stay half open.
    ds.SetRowSource(People(10, 0));
    EXPECT_THROW(ds.Open(), Exception);
    EXPECT_FALSE(ds.Active());
}

// Enough rows to fill cache blocks of every size, with rows of varying length
TEST_F(Navigation, ManyRowsAcrossCacheBlocks) {
    QList<QVariantList> rows;
    // Name lengths run from 0 to 96 and the letters cycle through the alphabet, so neighbouring
    // rows differ in size and content. Row 98, for example, has the one-letter name "u" and the
    // note "n98"; every fifth row, starting with row 0, has a NULL note.
    const int n = 60000;
    for (int i = 0; i < n; ++i)
        rows.append({i, QString(i % 97, QChar(u'a' + i % 26)), i % 5 ? QVariant(QStringLiteral("n%1").arg(i)) : QVariant()});
    ds.SetRowSource(std::make_unique<ListSource>(PeopleDefs(), rows));
    ds.Open(true);
    ASSERT_EQ(ds.RecordCount(), n);
    int i = 0;
    // ASSERT ends the test at the first wrong row; EXPECT could report tens of thousands of
    // failures after one misplaced offset.
    for (ds.First(); !ds.Eof(); ds.Next(), ++i) {
        ASSERT_EQ(Id(), i);
        ASSERT_EQ(ds.Field(1)->AsString(), QString(i % 97, QChar(u'a' + i % 26)));
        ASSERT_EQ(ds.Field(2)->IsNull(), i % 5 == 0);
    }
    EXPECT_EQ(i, n);
}

TEST_F(Navigation, FieldLookup) {
    KDataSet d;
    d.AddField(KFieldDef(QStringLiteral("Name"), ftString, 10));
    d.AddField(KFieldDef(QStringLiteral("NAME"), ftString, 10));
    // The exact search has to cover all the fields before case is ignored. A single pass without
    // regard to case would stop at "Name" and return index 0.
    EXPECT_EQ(d.FindField(QStringLiteral("NAME"))->Index(), 1);  // exact match first
    EXPECT_EQ(d.FindField(QStringLiteral("name"))->Index(), 0);  // then regardless of case
    EXPECT_EQ(d.FindField(QStringLiteral("missing")), nullptr);
    // The exception is caught by hand because its text matters: it has to name the missing column.
    try {
        d.FieldByName(QStringLiteral("missing"));
        FAIL();
    } catch (const EDataSetError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("missing")));
    }
    EXPECT_THROW(d.Field(2), EListError);
}

TEST_F(Navigation, ReopenKeepsFieldsOfTheSameColumns) {
    ds.Open();
    KField* name = ds.FieldByName(QStringLiteral("NAME"));
    name->OnGetText = [](KField&, QString& t, bool) { t = QStringLiteral("<") + t + QStringLiteral(">"); };
    ds.Close();
    ds.SetRowSource(People(2));
    ds.Open();
    // With the same columns the KField objects survive a close and reopen, so pointers and hooks
    // held by a caller go on working. A source with other columns gets new fields, and name is not
    // used after that.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")), name);
    EXPECT_EQ(name->DisplayText(), QStringLiteral("<row1>"));
    ds.Close();
    ds.SetRowSource(std::make_unique<ListSource>(QList<KFieldDef>{KFieldDef(QStringLiteral("X"), ftInteger)},
                                                 QList<QVariantList>{{7}}));
    ds.Open();
    EXPECT_EQ(ds.FieldCount(), 1);
    EXPECT_EQ(ds.Field(0)->AsInteger(), 7);
}

TEST(UniDirectional, KeepsOnlyTheCurrentRowAndMovesForwardOnly) {
    KDataSet ds;
    // The mode has to be chosen before Open; the last check of this test shows that an open data
    // set refuses to change it.
    ds.SetUniDirectional(true);
    ds.SetRowSource(People(4));
    ds.Open();
    QList<int> ids;
    while (!ds.Eof()) {
        ids << ds.Field(0)->AsInteger();
        ds.Next();
    }
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4}));
    // RecordCount counts the rows read so far, not the rows held. The last row stays readable
    // after Eof, but moving back would need rows that are gone.
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.Field(1)->AsString(), QStringLiteral("row4"));
    EXPECT_THROW(ds.Prior(), EDataSetError);
    EXPECT_THROW(ds.First(), EDataSetError);
    EXPECT_THROW(ds.Edit(), EDataSetError);
    EXPECT_THROW(ds.Insert(), EDataSetError);
    EXPECT_THROW(ds.SetUniDirectional(false), EDataSetError);
}

// ---------------------------------------------------------------------------------------------
// Editing through a resolver; the hooks and the resolver write to one log

class Editing : public ::testing::Test {
protected:
    // Everything is fetched up front so that record counts are fixed from the start, and the log
    // is cleared to drop the AfterScroll from Open.
    void SetUp() override {
        ds.SetRowSource(People(4));
        ds.SetResolver(&resolver);
        AttachHooks(ds, log);
        ds.Open(true);
        log.clear();
    }
    // Looks the field up on each call, so no pointer is kept that a change of columns could
    // outdate.
    KField* F(const char* n) { return ds.FieldByName(QLatin1String(n)); }
    KDataSet ds;
    QStringList log;
    // The resolver keeps a reference to log, so log has to be declared, and thus constructed,
    // before it.
    RecordingResolver resolver{log};
};

TEST_F(Editing, EditPostHandsOverKeyAndChangedValuesOnly) {
    ds.SetRecNo(1);
    log.clear();
    ds.Edit();
    EXPECT_EQ(ds.State(), dsEdit);
    F("NAME")->SetAsString(QStringLiteral("renamed"));
    EXPECT_EQ(F("NAME")->AsString(), QStringLiteral("renamed"));
    // During an edit AsString reads the pending value and OldValue the stored one.
    EXPECT_EQ(F("NAME")->OldValue().toString(), QStringLiteral("row2"));
    EXPECT_TRUE(ds.Modified());
    ds.Post();
    EXPECT_EQ(ds.State(), dsBrowse);
    // The update carries the key of the row and the fields that were set. ID and NOTE were not
    // touched, so they are missing from the values.
    EXPECT_EQ(log, (QStringList{QStringLiteral("BeforePost"), QStringLiteral("modify key[ID=2] values[NAME=renamed]")}));
    // Moving away and back makes the field read the row from the cache again instead of from the
    // edit that was just posted.
    ds.First();
    ds.Next();
    EXPECT_EQ(F("NAME")->AsString(), QStringLiteral("renamed"));  // the cache took the change
}

// BeforePost still runs because it may set fields itself; whether there is anything to send is
// known only after it.
TEST_F(Editing, PostWithoutChangesSkipsTheResolver) {
    ds.Edit();
    ds.Post();
    EXPECT_EQ(log, QStringList{QStringLiteral("BeforePost")});
    EXPECT_TRUE(resolver.updates.isEmpty());
}

// Covers a field that had a value and one that was NULL. Cancelling an edit stays on the same row,
// so no hook runs.
TEST_F(Editing, CancelRestoresTheRow) {
    ds.Edit();
    F("NAME")->SetAsString(QStringLiteral("changed"));
    F("NOTE")->SetAsString(QStringLiteral("a note"));
    ds.Cancel();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(F("NAME")->AsString(), QStringLiteral("row1"));
    EXPECT_TRUE(F("NOTE")->IsNull());
    EXPECT_TRUE(log.isEmpty());
    ds.Cancel();  // nothing pending: no effect
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(Editing, InsertPostsBeforeTheCurrentRow) {
    ds.SetRecNo(2);
    log.clear();
    // The new row takes the place of the current one: it gets index 2, the row with ID 3 moves to
    // index 3, and the count rises to 5 before anything is posted. There is no stored row behind
    // it, so OldValue is invalid.
    ds.Insert();
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_TRUE(F("ID")->IsNull());
    EXPECT_FALSE(F("ID")->OldValue().isValid());
    F("ID")->SetAsInteger(10);
    F("NAME")->SetAsString(QStringLiteral("new"));
    ds.Post();
    // The two scroll entries come from Insert, not from Post. The key is empty because no stored
    // row exists yet, and NOTE is absent because it was not set.
    EXPECT_EQ(log, (QStringList{QStringLiteral("BeforeScroll"), QStringLiteral("AfterScroll"), QStringLiteral("BeforePost"),
                                QStringLiteral("insert key[] values[ID=10,NAME=new]")}));
    EXPECT_EQ(F("ID")->AsInteger(), 10);
    EXPECT_EQ(Ids(ds), (QList<int>{1, 2, 10, 3, 4}));
}

TEST_F(Editing, GeneratedKeyFromTheResolverIdentifiesTheRowLater) {
    int next = 500;
    // The resolver writes the new ID while Post is still running, so fields must accept writes at
    // that moment and the stored row must take the value. The later edit depends on this: its key
    // is ID=500.
    resolver.onApply = [&](KDataSet& d, const KRowUpdate& u) {
        if (u.Kind == ukInsert) d.FieldByName(QStringLiteral("ID"))->SetAsInteger(next++);
    };
    // The check for required fields comes before the resolver, so a required ID would be refused
    // while it is still NULL.
    ds.FieldByName(QStringLiteral("ID"))->SetRequired(false);
    ds.Insert();
    F("NAME")->SetAsString(QStringLiteral("generated"));
    ds.Post();
    EXPECT_EQ(F("ID")->AsInteger(), 500);
    ds.Edit();
    F("NAME")->SetAsString(QStringLiteral("changed later"));
    ds.Post();
    EXPECT_EQ(log.last(), QStringLiteral("modify key[ID=500] values[NAME=changed later]"));
}

TEST_F(Editing, CancelledInsertLeavesNoRow) {
    ds.SetRecNo(1);
    log.clear();
    ds.Insert();
    F("ID")->SetAsInteger(99);
    ds.Cancel();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(F("ID")->AsInteger(), 2);  // back on the row that was current
    // Insert and its Cancel each change the current row, so each logs a pair of scroll hooks.
    // Cancelling an edit logs none.
    EXPECT_EQ(log, (QStringList{QStringLiteral("BeforeScroll"), QStringLiteral("AfterScroll"), QStringLiteral("BeforeScroll"),
                                QStringLiteral("AfterScroll")}));
    EXPECT_TRUE(resolver.updates.isEmpty());
    EXPECT_EQ(Ids(ds), (QList<int>{1, 2, 3, 4}));
}

TEST_F(Editing, AppendAddsAfterTheLastRow) {
    KDataSet lazy;
    lazy.SetRowSource(People(3));
    lazy.Open();
    // Only ID 1 has been fetched at this point. Append has to read the remaining rows first, or
    // the new row would land between 1 and 2.
    lazy.Append();
    lazy.Field(0)->SetAsInteger(4);
    lazy.Post();
    EXPECT_EQ(Ids(lazy), (QList<int>{1, 2, 3, 4}));
}

TEST_F(Editing, DeleteHooksAndCurrentRowAfterwards) {
    ds.SetRecNo(1);
    log.clear();
    ds.Delete();
    // BeforeScroll runs before the resolver is asked and AfterScroll once the row is gone.
    // Deleting index 1 of 1, 2, 3, 4 makes ID 3 current without a change of index.
    EXPECT_EQ(log, (QStringList{QStringLiteral("BeforeDelete"), QStringLiteral("BeforeScroll"),
                                QStringLiteral("delete key[ID=2] values[]"), QStringLiteral("AfterScroll")}));
    EXPECT_EQ(F("ID")->AsInteger(), 3);  // the next row
    EXPECT_FALSE(ds.Eof());
    ds.Last();
    ds.Delete();
    EXPECT_EQ(F("ID")->AsInteger(), 3);  // the new last row, at the end
    EXPECT_TRUE(ds.Eof());
    // deleting in a loop until empty
    ds.First();
    while (!ds.IsEmpty()) ds.Delete();
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), -1);
    // Deleting ID 2, then 4, then 1 and 3 in the loop makes four updates. The loop ends because
    // each Delete leaves a remaining row current.
    EXPECT_EQ(resolver.updates.size(), 4);
}

TEST_F(Editing, DeleteFetchesTheNextRowOfALazyResult) {
    KDataSet lazy;
    lazy.SetRowSource(People(3));
    lazy.Open();
    ASSERT_EQ(lazy.RecordCount(), 1);
    // With one row cached, the data set has to ask the source for the next row before it can tell
    // whether the result is now empty.
    lazy.Delete();
    EXPECT_EQ(lazy.Field(0)->AsInteger(), 2);
    EXPECT_FALSE(lazy.Eof());
}

TEST_F(Editing, DeleteWhileInsertingCancelsTheInsert) {
    ds.Insert();
    // The pending row is the current one, so Delete discards that row. It was never posted, so the
    // resolver hears nothing and the four stored rows stay.
    ds.Delete();
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_TRUE(resolver.updates.isEmpty());
}

TEST_F(Editing, FailedPostKeepsTheEditPending) {
    resolver.fail = true;
    ds.Edit();
    F("NAME")->SetAsString(QStringLiteral("kept"));
    EXPECT_THROW(ds.Post(), Exception);
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(F("NAME")->AsString(), QStringLiteral("kept"));
    resolver.fail = false;
    ds.Post();
    EXPECT_EQ(F("NAME")->AsString(), QStringLiteral("kept"));
    // The recorder stores an update before it throws, so the refused attempt and the successful
    // one both count. The second Post sends the change without it being entered again.
    EXPECT_EQ(resolver.updates.size(), 2);
}

TEST_F(Editing, FailedDeleteKeepsTheRow) {
    resolver.fail = true;
    // The row may leave the cache only after the resolver has accepted the delete; otherwise the
    // display would lack a row that still exists at the source.
    EXPECT_THROW(ds.Delete(), Exception);
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(F("ID")->AsInteger(), 1);
}

TEST_F(Editing, BeforeHookStopsTheOperation) {
    ds.BeforePost = [&](KDataSet&) { throw Exception(QStringLiteral("not now")); };
    ds.BeforeDelete = ds.BeforePost;
    ds.Edit();
    F("NAME")->SetAsString(QStringLiteral("x"));
    EXPECT_THROW(ds.Post(), Exception);
    EXPECT_EQ(ds.State(), dsEdit);
    // Back to browse state, so that the following Delete meets the throwing hook without a pending
    // edit in the way.
    ds.Cancel();
    EXPECT_THROW(ds.Delete(), Exception);
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_TRUE(resolver.updates.isEmpty());
}

TEST_F(Editing, RequiredFieldMustHaveAValue) {
    ds.Insert();
    F("NAME")->SetAsString(QStringLiteral("no id"));
    try {
        ds.Post();
        FAIL();
    } catch (const EDataSetError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("ID")));
    }
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_TRUE(resolver.updates.isEmpty());
    // BeforePost runs first and may fill it
    ds.BeforePost = [](KDataSet& d) { d.Field(0)->SetAsInteger(77); };
    ds.Post();
    EXPECT_EQ(F("ID")->AsInteger(), 77);
}

TEST_F(Editing, MovingPostsAChangedRowAndCancelsAnUnchangedOne) {
    ds.Edit();
    F("NAME")->SetAsString(QStringLiteral("moved"));
    // A move first settles the pending edit. The change is posted before BeforeScroll runs, so a
    // failing post can still stop the move with no scroll hook called.
    ds.Next();
    EXPECT_EQ(log, (QStringList{QStringLiteral("BeforePost"), QStringLiteral("modify key[ID=1] values[NAME=moved]"),
                                QStringLiteral("BeforeScroll"), QStringLiteral("AfterScroll")}));
    log.clear();
    ds.Edit();
    // Nothing was set, so the edit is dropped without BeforePost and the move goes from index 1 to
    // index 2.
    ds.Next();
    EXPECT_EQ(log, (QStringList{QStringLiteral("BeforeScroll"), QStringLiteral("AfterScroll")}));
    // a post that fails stops the move
    resolver.fail = true;
    ds.Edit();
    F("NAME")->SetAsString(QStringLiteral("stuck"));
    EXPECT_THROW(ds.Next(), Exception);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.State(), dsEdit);
}

// Values can be written only after Edit, Insert or Append. A read-only data set refuses the step
// into those states, and Delete as well.
TEST_F(Editing, WritingOutsideEditStateIsRefused) {
    EXPECT_THROW(F("NAME")->SetAsString(QStringLiteral("x")), EDataSetError);
    EXPECT_THROW(ds.Post(), EDataSetError);
    ds.SetReadOnly(true);
    EXPECT_THROW(ds.Edit(), EDataSetError);
    EXPECT_THROW(ds.Insert(), EDataSetError);
    EXPECT_THROW(ds.Delete(), EDataSetError);
}

TEST(ResolverKeys, WithoutKeyFieldsEveryComparableFieldIdentifiesTheRow) {
    QStringList log;
    RecordingResolver resolver(log);
    KDataSet ds;
    ds.SetResolver(&resolver);
    ds.SetRowSource(std::make_unique<ListSource>(
        QList<KFieldDef>{KFieldDef(QStringLiteral("A"), ftInteger), KFieldDef(QStringLiteral("B"), ftString, 5),
                         KFieldDef(QStringLiteral("PIC"), ftBlob), KFieldDef(QStringLiteral("C"), ftDate)},
        QList<QVariantList>{{1, QVariant(), QByteArray("\x01\x02", 2), QDate(2020, 1, 2)}}));
    ds.Open();
    ds.Edit();
    ds.Field(2)->SetAsBytes(QByteArray("new"));
    // The field is marked as set because it was written, not because its value differs, so B
    // appears among the values below.
    ds.Field(1)->Clear();  // NULL to NULL still counts as set
    ds.Post();
    ASSERT_EQ(resolver.updates.size(), 1);
    const KRowUpdate& u = resolver.updates[0];
    // No column has InKey, so each column that can be compared goes into the key. B takes part
    // although it is NULL, as an invalid variant, so a resolver can tell NULL from empty text.
    EXPECT_EQ(Describe(u.Key), QStringLiteral("A=1,B=NULL,C=2020-01-02"));  // no BLOB in the key
    EXPECT_FALSE(u.Key[1].Value.isValid());
    EXPECT_EQ(u.Key[2].DataType, ftDate);
    // Values follow the order of the columns, not the order of writing: PIC was set first but
    // comes after B.
    EXPECT_EQ(Describe(u.Values), QStringLiteral("B=NULL,PIC=new"));
    // BLOB content reaches the resolver as bytes and is not turned into text.
    EXPECT_EQ(u.Values[1].Value.typeId(), QMetaType::QByteArray);
}

TEST(InMemory, FieldsDefinedByTheOwnerWithoutASource) {
    KDataSet ds;
    // The failed Open leaves the data set closed, which is why the AddField after it is accepted.
    // Once it is open, the columns are fixed.
    EXPECT_THROW(ds.Open(), EDataSetError);  // no fields
    ds.AddField(KFieldDef(QStringLiteral("N"), ftInteger));
    ds.Open();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.AllFetched());
    EXPECT_THROW(ds.AddField(KFieldDef(QStringLiteral("M"), ftInteger)), EDataSetError);
    for (int i = 0; i < 3; ++i) {
        ds.Append();
        ds.Field(0)->SetAsInteger(i);
        ds.Post();
    }
    EXPECT_EQ(ds.RecordCount(), 3);
    ds.First();
    EXPECT_EQ(ds.Field(0)->AsInteger(), 0);
}

// ---------------------------------------------------------------------------------------------
// Values

TEST(Values, NullIsNotEmpty) {
    // The first row holds empty text, zero and an empty BLOB, the second holds NULL in each
    // column. The two must stay distinguishable in every type.
    KDataSet ds;
    ds.SetRowSource(std::make_unique<ListSource>(
        QList<KFieldDef>{KFieldDef(QStringLiteral("S"), ftString, 10), KFieldDef(QStringLiteral("I"), ftInteger),
                         KFieldDef(QStringLiteral("B"), ftBlob)},
        QList<QVariantList>{{QString(""), 0, QByteArray("")}, {QVariant(), QVariant(), QVariant()}}));
    ds.Open(true);
    KField* s = ds.Field(0);
    KField* i = ds.Field(1);
    KField* b = ds.Field(2);
    // empty values
    EXPECT_FALSE(s->IsNull());
    EXPECT_FALSE(i->IsNull());
    EXPECT_FALSE(b->IsNull());
    EXPECT_EQ(s->Value(), QVariant(QString("")));
    EXPECT_TRUE(s->Value().isValid());
    EXPECT_EQ(b->AsBytes(), QByteArray(""));
    EXPECT_TRUE(b->Value().isValid());
    // NULLs
    ds.Next();
    for (KField* f : {s, i, b}) {
        EXPECT_TRUE(f->IsNull()) << f->FieldName().toStdString();
        EXPECT_FALSE(f->Value().isValid());
        // Qt compares a null QString and an empty one as equal, so the text alone cannot show a
        // NULL. IsNull and Value().isValid() are what tell them apart.
        EXPECT_EQ(f->AsString(), QString());
    }
    // writing: empty text stays a value for text, becomes NULL for numbers
    ds.Edit();
    s->SetAsString(QString(""));
    i->SetAsString(QStringLiteral("  "));
    EXPECT_FALSE(s->IsNull());
    EXPECT_TRUE(i->IsNull());
    s->SetValue(QVariant());
    EXPECT_TRUE(s->IsNull());
    // A variant made from nullptr counts as valid in Qt, so a check of isValid() alone would miss
    // this second form of NULL.
    s->SetValue(QVariant::fromValue(nullptr));
    EXPECT_TRUE(s->IsNull());
    i->SetValue(0);
    EXPECT_FALSE(i->IsNull());
    ds.Post();
    EXPECT_TRUE(s->IsNull());
    EXPECT_EQ(i->Value(), QVariant(0));
}

TEST(Values, BlobBytesRoundTrip) {
    QByteArray all;
    for (int k = 0; k < 256; ++k) all.append(char(k));
    QByteArray big(3 * 1024 * 1024 + 7, '\0');  // larger than a cache block
    // 31 is odd, so the pattern passes through all 256 byte values before it repeats, and a block
    // copied to a wrong offset is likely to show. Byte 9, for example, is 279 & 0xFF = 23.
    for (qsizetype k = 0; k < big.size(); ++k) big[k] = char((k * 31) & 0xFF);

    KDataSet ds;
    ds.SetRowSource(std::make_unique<ListSource>(
        QList<KFieldDef>{KFieldDef(QStringLiteral("ID"), ftInteger), KFieldDef(QStringLiteral("DATA"), ftBlob),
                         KFieldDef(QStringLiteral("TAIL"), ftString, 5)},
        QList<QVariantList>{{1, all, QStringLiteral("end")}, {2, big, QStringLiteral("end")}}));
    ds.Open(true);
    KField* data = ds.Field(1);
    EXPECT_TRUE(data->IsBlob());
    EXPECT_EQ(data->AsBytes(), all);
    EXPECT_EQ(data->Value().toByteArray(), all);
    // the text form maps each byte to one character and back
    const QString text = data->AsString();
    ASSERT_EQ(text.size(), 256);
    // Decoding the bytes as UTF-8 would not give one character per byte. Here byte 0xE9 becomes
    // U+00E9, so 256 bytes give 256 characters and the way back is exact.
    EXPECT_EQ(text.at(0xE9).unicode(), 0xE9);
    ds.Next();
    EXPECT_EQ(data->AsBytes(), big);
    EXPECT_EQ(ds.Field(2)->AsString(), QStringLiteral("end"));

    // written back through an edit, by bytes and by text
    ds.First();
    ds.Edit();
    // The value grows from 256 bytes to over 3 MiB and shrinks again in the next edit. TAIL lies
    // behind it in the row and shows whether the neighbours were moved correctly.
    data->SetAsBytes(big);
    ds.Post();
    EXPECT_EQ(data->AsBytes(), big);
    EXPECT_EQ(ds.Field(2)->AsString(), QStringLiteral("end"));
    ds.Edit();
    data->SetAsString(text);
    ds.Post();
    EXPECT_EQ(data->AsBytes(), all);
    ds.Edit();
    // The length is given explicitly because a constructor that looks for the terminator would
    // stop at the leading zero byte.
    data->SetAsBytes(QByteArray("\0\0x\0", 4));
    ds.Post();
    EXPECT_EQ(data->AsBytes(), QByteArray("\0\0x\0", 4));
}

// Changing one variable-length value must leave the others of the row as they were
TEST(Values, ResizingOneValueKeepsItsNeighbours) {
    KDataSet ds;
    for (const char* n : {"A", "B", "C"}) ds.AddField(KFieldDef(QLatin1String(n), ftString, 100));
    ds.AddField(KFieldDef(QStringLiteral("N"), ftInteger));
    ds.Open();
    ds.Append();
    ds.Field(0)->SetAsString(QStringLiteral("first"));
    ds.Field(1)->SetAsString(QStringLiteral("second"));
    ds.Field(2)->SetAsString(QStringLiteral("third"));
    ds.Field(3)->SetAsInteger(42);
    const struct {
        QVariant b;
    } cases[] = {{QStringLiteral("a much longer middle value")}, {QStringLiteral("")}, {QVariant()}, {QStringLiteral("m")},
                 {QString(500, QChar(0x20AC))}};
    // The middle value grows from 6 to 26 characters, becomes empty, then NULL, returns as one
    // character and ends with 500, more than the declared size of 100. Each step shifts what lies
    // behind it, so both neighbours and the integer are read again.
    for (const auto& c : cases) {
        ds.Field(1)->SetValue(c.b);
        EXPECT_EQ(ds.Field(0)->AsString(), QStringLiteral("first"));
        EXPECT_EQ(ds.Field(1)->Value(), c.b.isValid() ? QVariant(c.b.toString()) : QVariant());
        EXPECT_EQ(ds.Field(2)->AsString(), QStringLiteral("third"));
        EXPECT_EQ(ds.Field(3)->AsInteger(), 42);
    }
    ds.Post();
    EXPECT_EQ(ds.Field(1)->AsString(), QString(500, QChar(0x20AC)));
    EXPECT_EQ(ds.Field(2)->AsString(), QStringLiteral("third"));
}

struct ConversionCase {
    TFieldType type;
    QVariant in;
    const char* text;  // nullptr: the value is refused
};

TEST(Values, ConversionsByType) {
    // Building the value in UTC keeps it valid whatever time zone the machine uses. The field has
    // to keep the clock time as given; a conversion to local time would change the expected 02:30.
    const QDateTime gap(QDate(2021, 3, 28), QTime(2, 30), Qt::UTC);  // a local-time gap in much of Europe
    // Each type is tried at its edges: 32767 fits a small integer and 32768 is refused, 2.0
    // becomes an integer and 2.5 does not, and a decimal comma is refused. Bytes given to a text
    // field are read as UTF-8, while a byte field shows one character for each byte.
    const ConversionCase cases[] = {
        {ftSmallint, 32767, "32767"},
        {ftSmallint, 32768, nullptr},
        {ftSmallint, QStringLiteral("-32768"), "-32768"},
        {ftWord, -1, nullptr},
        {ftWord, 65535, "65535"},
        {ftInteger, QStringLiteral(" 12 "), "12"},
        {ftInteger, QStringLiteral("12x"), nullptr},
        {ftInteger, 2.0, "2"},
        {ftInteger, 2.5, nullptr},
        {ftInteger, qlonglong(1) << 40, nullptr},
        {ftLargeint, qlonglong(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
        {ftAutoInc, 5, "5"},
        {ftBoolean, QStringLiteral("yes"), "True"},
        {ftBoolean, 0, "False"},
        {ftBoolean, QStringLiteral("maybe"), nullptr},
        {ftFloat, 0.1, "0.1"},
        {ftFloat, QStringLiteral("1.5e3"), "1500"},
        {ftFloat, QStringLiteral("1,5"), nullptr},
        {ftCurrency, 12.25, "12.25"},
        {ftBCD, QStringLiteral("123.4500"), "123.4500"},
        {ftBCD, QStringLiteral("+7"), "7"},
        {ftBCD, QStringLiteral("12,5"), nullptr},
        {ftFMTBcd, QStringLiteral("-98765432109876543210.123456789"), "-98765432109876543210.123456789"},
        {ftFMTBcd, 42, "42"},
        {ftDate, QStringLiteral("2024-02-29"), "2024-02-29"},
        {ftDate, QStringLiteral("2023-02-29"), nullptr},
        {ftDate, QDate(1, 1, 1), "0001-01-01"},
        {ftTime, QStringLiteral("23:59:58.123"), "23:59:58.123"},
        {ftTime, QTime(7, 5), "07:05:00"},
        {ftDateTime, QStringLiteral("2020-01-02T03:04:05"), "2020-01-02 03:04:05"},
        {ftDateTime, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 7)), "1999-12-31 23:59:59.007"},
        {ftDateTime, QDateTime(QDate(1, 1, 1), QTime(0, 0)), "0001-01-01 00:00:00"},
        {ftTime, QTime(0, 0, 0, 120), "00:00:00.120"},
        {ftTimeStamp, gap, "2021-03-28 02:30:00"},
        {ftTimeStamp, QDate(1899, 12, 30), "1899-12-30 00:00:00"},
        {ftTimeStamp, QStringLiteral("yesterday"), nullptr},
        {ftString, QStringLiteral("na\u00efve \U0001F600"), "na\u00efve \U0001F600"},
        {ftWideString, QByteArray("utf8 \xc3\xa9"), "utf8 \u00e9"},
        {ftGuid, QStringLiteral("{9E6971F2-FC36-4788-AF48-7560E0137577}"), "{9E6971F2-FC36-4788-AF48-7560E0137577}"},
        {ftMemo, QStringLiteral("line1\r\nline2"), "line1\r\nline2"},
        {ftVarBytes, QByteArray("\x41\xff", 2), "A\u00ff"},
        {ftVariant, QVariant(QStringList{QStringLiteral("a")}), "a"},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << int(c.type) << " value " << c.in.toString().toStdString());
        KDataSet ds;
        // The 4 is the scale of the BCD column. Text input keeps its own digits: "123.4500" keeps
        // its zeros, and "+7" gives "7", not "7.0000".
        ds.AddField(KFieldDef(QStringLiteral("F"), c.type, c.type == ftBCD ? 4 : 0));
        ds.Open();
        ds.Append();
        KField* f = ds.Field(0);
        if (!c.text) {
            EXPECT_THROW(f->SetValue(c.in), EConvertError);
            // A refused value must leave the field as Append made it, which is NULL.
            EXPECT_TRUE(f->IsNull());
            continue;
        }
        f->SetValue(c.in);
        ds.Post();
        EXPECT_EQ(f->AsString(), QString::fromUtf8(c.text));
        // the text form reads back to the same value
        const QVariant before = f->Value();
        if (c.type != ftVarBytes && c.type != ftVariant) {
            ds.Edit();
            // Writing a field's own text back must give an equal value, so a format that lost
            // digits or a date part would show here even if the text looked right.
            f->SetAsString(f->AsString());
            ds.Post();
            EXPECT_EQ(f->Value(), before);
        }
    }
}

TEST(Values, TypedReadsAndTheirLimits) {
    KDataSet ds;
    ds.AddField(KFieldDef(QStringLiteral("BIG"), ftLargeint));
    ds.AddField(KFieldDef(QStringLiteral("TXT"), ftString, 10));
    ds.AddField(KFieldDef(QStringLiteral("NUM"), ftBCD, 2));
    ds.AddField(KFieldDef(QStringLiteral("TS"), ftTimeStamp));
    ds.Open();
    ds.Append();
    ds.Field(0)->SetAsLargeInt(qint64(1) << 40);
    ds.Field(1)->SetAsString(QStringLiteral("abc"));
    ds.Field(2)->SetAsFloat(2.5);
    ds.Field(3)->SetAsDateTime(QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    ds.Post();
    EXPECT_EQ(ds.Field(0)->AsLargeInt(), qint64(1) << 40);
    // 2^40 does not fit into 32 bits. The read throws instead of cutting the value down to its low
    // bits.
    EXPECT_THROW(ds.Field(0)->AsInteger(), EConvertError);
    EXPECT_THROW(ds.Field(1)->AsInteger(), EConvertError);
    EXPECT_THROW(ds.Field(1)->AsFloat(), EConvertError);
    EXPECT_EQ(ds.Field(2)->AsString(), QStringLiteral("2.50"));
    EXPECT_DOUBLE_EQ(ds.Field(2)->AsFloat(), 2.5);
    // Reading rounds 2.5 to 3, while writing 2.5 into an integer field is refused.
    EXPECT_EQ(ds.Field(2)->AsInteger(), 3);
    EXPECT_EQ(ds.Field(3)->AsDateTime().time(), QTime(12, 0));
    EXPECT_EQ(ds.Field(3)->AsDateTime().date(), QDate(2000, 1, 1));
    EXPECT_THROW(ds.Field(3)->AsFloat(), EConvertError);
    // 20 is the length of "-9223372036854775808", the longest text a 64-bit integer can have; the
    // text field takes its width from its declared size.
    EXPECT_EQ(ds.Field(0)->DisplayWidth(), 20);
    EXPECT_EQ(ds.Field(1)->DisplayWidth(), 10);
}

TEST(Values, RowBuilderTypedSetters) {
    QList<KFieldDef> defs{KFieldDef(QStringLiteral("N"), ftBCD, 2), KFieldDef(QStringLiteral("M"), ftBCD, 3),
                          KFieldDef(QStringLiteral("T"), ftString, 10), KFieldDef(QStringLiteral("I"), ftSmallint),
                          KFieldDef(QStringLiteral("D"), ftTimeStamp)};
    struct Source : KRowSource {
        QList<KFieldDef> defs;
        int n = 0;
        QList<KFieldDef> FieldDefs() override { return defs; }
        bool FetchRow(KRowBuilder& b) override {
            switch (n++) {
            case 0:
                // The number is given as an integer and a count of decimals, so -5 with 2 becomes
                // -0.05. Both the padding zeros and the sign have to be produced.
                b.SetScaled(0, -5, 2);
                // The smallest 64-bit integer has no positive counterpart, so forming its text by
                // negating it first would overflow.
                b.SetScaled(1, std::numeric_limits<qint64>::min(), 3);
                // The length counts bytes, not characters: two for each accented letter and one
                // for the t make 5 bytes and 3 characters.
                b.SetTextUtf8(2, "\xc3\xa9t\xc3\xa9", 5);
                b.SetInteger(3, -2);
                b.SetDateTime(4, QDate(2024, 5, 6), QTime(7, 8, 9, 10));
                return true;
            case 1:
                // A column may be set repeatedly within a row. The last call decides, even when a
                // SetNull came in between.
                b.SetText(2, QStringLiteral("set twice"));
                b.SetText(2, QStringLiteral("last wins"));
                b.SetNull(2);
                b.SetText(2, QStringLiteral("after null"));
                // 70000 exceeds the small integer range. The exception leaves the column NULL and
                // the row usable, so a source can catch it and carry on.
                EXPECT_THROW(b.SetInteger(3, 70000), EConvertError);
                EXPECT_THROW(b.SetInteger(9, 1), EListError);
                return true;
            default: return false;
            }
        }
    };
    auto src = std::make_unique<Source>();
    src->defs = defs;
    KDataSet ds;
    ds.SetRowSource(std::move(src));
    ds.Open(true);
    EXPECT_EQ(ds.Field(0)->AsString(), QStringLiteral("-0.05"));
    EXPECT_EQ(ds.Field(1)->AsString(), QStringLiteral("-9223372036854775.808"));
    EXPECT_EQ(ds.Field(2)->AsString(), QStringLiteral("\u00e9t\u00e9"));
    EXPECT_EQ(ds.Field(3)->AsInteger(), -2);
    EXPECT_EQ(ds.Field(4)->AsString(), QStringLiteral("2024-05-06 07:08:09.010"));
    ds.Next();
    // Column 0 was not set in the second row and has to read as NULL, not as the -0.05 of the row
    // before.
    EXPECT_TRUE(ds.Field(0)->IsNull());
    EXPECT_EQ(ds.Field(2)->AsString(), QStringLiteral("after null"));
    EXPECT_TRUE(ds.Field(3)->IsNull());
}

// A time stamp and a time keep their microseconds: the text shows the digits below the
// millisecond that are there (a type keeping 1/10000 s shows four), the date-time object keeps
// the milliseconds
TEST(Values, TimestampsKeepTheDigitsBelowTheMillisecond) {
    // micros counts from midnight and sub is its remainder below one millisecond. For 14:05:09
    // plus 250700 microseconds, the milliseconds are 250 and sub is 700, and the text ends in
    // .2507.
    struct TCase {
        qint64 micros;
        const char* text;
        int sub;
    };
    // The LL suffix matters: 50709 seconds times 1000000 does not fit into 32 bits. The rows also
    // cover an exact millisecond, which shows three digits, and midnight, which shows no fraction.
    const std::vector<TCase> cases{
        {(14 * 3600 + 5 * 60 + 9) * 1000000LL + 250700, "2002-08-21 14:05:09.2507", 700},
        {(14 * 3600 + 5 * 60 + 9) * 1000000LL + 300, "2002-08-21 14:05:09.0003", 300},
        {100, "2002-08-21 00:00:00.0001", 100},
        {(14 * 3600 + 5 * 60 + 9) * 1000000LL + 250000, "2002-08-21 14:05:09.250", 0},
        {(23 * 3600 + 59 * 60 + 59) * 1000000LL + 999999, "2002-08-21 23:59:59.999999", 999},
        {0, "2002-08-21 00:00:00", 0},
    };
    struct Source : KRowSource {
        const std::vector<TCase>* cases = nullptr;
        size_t n = 0;
        QList<KFieldDef> FieldDefs() override {
            return {KFieldDef(QStringLiteral("TS"), ftTimeStamp), KFieldDef(QStringLiteral("T"), ftTime)};
        }
        bool FetchRow(KRowBuilder& b) override {
            if (n >= cases->size()) return false;
            b.SetTimestamp(0, QDate(2002, 8, 21), (*cases)[n].micros);
            // The index advances only here, after the time stamp was set, so both columns of a row
            // come from the same case.
            b.SetTimeOfDay(1, (*cases)[n++].micros);
            return true;
        }
    };
    auto src = std::make_unique<Source>();
    src->cases = &cases;
    KDataSet ds;
    ds.SetRowSource(std::move(src));
    ds.Open(true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        KField* f = ds.Field(0);
        EXPECT_EQ(f->AsString(), QString::fromLatin1(c.text));
        EXPECT_EQ(f->DisplayText(), QString::fromLatin1(c.text));
        EXPECT_EQ(f->SubMilliseconds(), c.sub);
        EXPECT_EQ(f->AsDateTime().time().msecsSinceStartOfDay(), int(c.micros / 1000));
        KField* t = ds.Field(1);
        // Skipping the ten characters of the date and the space leaves the text expected from the
        // time column.
        EXPECT_EQ(t->AsString(), QString::fromLatin1(c.text).mid(11));
        EXPECT_EQ(t->SubMilliseconds(), c.sub);
        EXPECT_EQ(t->Value().toTime().msecsSinceStartOfDay(), int(c.micros / 1000));
        ds.Next();
    }
    // The text an edit gives keeps them too
    ds.First();
    ds.Edit();
    // Now the digits come in as text, so parsing has to keep them as the typed setters do. In
    // ".0003" the millisecond part is 0 and everything lies below it.
    ds.Field(0)->SetValue(QStringLiteral("2002-08-21 14:05:09.2507"));
    ds.Field(1)->SetValue(QStringLiteral("14:05:09.0003"));
    ds.Post();
    EXPECT_EQ(ds.Field(0)->AsString(), QStringLiteral("2002-08-21 14:05:09.2507"));
    EXPECT_EQ(ds.Field(1)->AsString(), QStringLiteral("14:05:09.0003"));
}

TEST(Values, TextHookSeesTheDisplayFlag) {
    KDataSet ds;
    ds.SetRowSource(People(2));
    ds.Open(true);
    KField* note = ds.FieldByName(QStringLiteral("NOTE"));
    QList<bool> flags;
    // The text arrives by reference and whatever the hook leaves in it is the result. DisplayText
    // passes true and Text passes false, so a hook can show a placeholder without offering it for
    // editing.
    note->OnGetText = [&](KField& f, QString& t, bool display) {
        flags << display;
        if (f.IsNull()) t = QStringLiteral("<null>");
    };
    EXPECT_EQ(note->DisplayText(), QStringLiteral("<null>"));
    EXPECT_EQ(note->Text(), QStringLiteral("<null>"));
    EXPECT_EQ(flags, (QList<bool>{true, false}));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME"))->DisplayText(), QStringLiteral("row1"));  // no hook
}

TEST(Values, RowScopeReadsAnotherRowWithoutScrolling) {
    KDataSet ds;
    ds.SetRowSource(People(3));
    QStringList log;
    AttachHooks(ds, log);
    ds.Open(true);
    log.clear();
    KField* name = ds.FieldByName(QStringLiteral("NAME"));
    {
        // While the scope lives, all fields read the row at this zero-based index. The current row
        // and the hooks are not involved.
        KDataSet::RowScope scope(ds, 2);
        EXPECT_TRUE(scope.Valid());
        EXPECT_EQ(name->AsString(), QStringLiteral("row3"));
        {
            // An index out of range does not throw; the scope is invalid and fields read as NULL.
            // When it ends, reads return to the row of the outer scope, so scopes must end in
            // reverse order, which nested blocks ensure.
            KDataSet::RowScope inner(ds, 7);
            EXPECT_FALSE(inner.Valid());
            EXPECT_TRUE(name->IsNull());
        }
        EXPECT_EQ(name->AsString(), QStringLiteral("row3"));
    }
    EXPECT_EQ(name->AsString(), QStringLiteral("row1"));
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(log.isEmpty());
    // the row being edited reads its pending values
    ds.Edit();
    name->SetAsString(QStringLiteral("pending"));
    ds.Next();  // posts
    ds.Prior();
    ds.Edit();
    name->SetAsString(QStringLiteral("again"));
    // Index 0 is the row now being edited. The scope has to give the pending "again" and not the
    // "pending" that the cache holds from the earlier post.
    KDataSet::RowScope scope(ds, 0);
    EXPECT_EQ(name->AsString(), QStringLiteral("again"));
}

}  // namespace
