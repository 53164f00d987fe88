// The physical settings of Oracle tables and indices (the STORAGE clause and the block
// settings), and the comments of relations: the clause texts for new and existing owners, the
// owner marked changed by an edit, and the COMMENT statements.
#include <gtest/gtest.h>

#include <functional>

#include "OrclBaseSupport.h"
#include "OrclTestSupport.h"
#include "uORCLStorage.h"

using namespace klrorcl;
using orcltest::LoadedObject;

namespace {

// The texts are compared exactly, so the leading blank and the CR LF line ends belong to the
// clause on every platform. The closing parenthesis has a blank before it and no line end after
// it.
const QString kOpen = QStringLiteral(" STORAGE (\r\n");
const QString kClose = QStringLiteral(" )");

// One setting of the clause: four blanks, the text, CR LF. The caller's text includes the padding
// that makes each value start at the 17th character, as in "NEXT" with 12 blanks and "FREELIST
// GROUPS" with one.
QString Line(const char* text) { return QStringLiteral("    ") + QLatin1String(text) + QStringLiteral("\r\n"); }

// A storage of an owner, counted
struct TStorageCase {
    const char* name;
    // Chooses between Loaded() and New() once load has run, and with it between the rules for
    // altering and for creating.
    bool existing;
    // Either function may be null, which means that the step is skipped.
    std::function<void(TOrclStorage&)> load;  // while loading
    std::function<void(TOrclStorage&)> edit;  // after New or Loaded
    // The complete text. An empty string means no clause at all, not a STORAGE with empty
    // parentheses.
    QString sql;
};

}  // namespace

TEST(OrclStorage, TheClauseOfANewAndOfAnExistingOwner) {
    // A new owner gets each setting that has a value, apart from OPTIMAL, an INITIAL of 1 and a
    // PCTINCREASE of 50. An existing one gets only what was edited, or, without any edit, the
    // loaded values an alter may write. INITIAL and MINEXTENTS are left out for it in both cases.
    const TStorageCase cases[] = {
        {"new: initial in K, next in M", false, nullptr,
         [](TOrclStorage& s) {
             // A unit belongs to its own number and converts nothing: 64 without a unit is written
             // as 64K, and 64 with stM as 64M.
             s.SetInitial(64);
             s.SetNext(64);
             s.SetNextUnit(stM);
         },
         kOpen + Line("INITIAL         64K") + Line("NEXT            64M") + kClose},
        {"new: an initial of 1 is not written", false, nullptr, [](TOrclStorage& s) { s.SetInitial(1); }, QString()},
        {"new: a PCTINCREASE of 50 is the default", false, nullptr, [](TOrclStorage& s) { s.SetPctIncrease(50); }, QString()},
        {"new: a PCTINCREASE of 0 is written", false, nullptr, [](TOrclStorage& s) { s.SetPctIncrease(0); },
         kOpen + Line("PCTINCREASE     0") + kClose},
        {"new: nothing set", false, nullptr, nullptr, QString()},
        {"new: OPTIMAL is never written", false, nullptr, [](TOrclStorage& s) { s.SetOptimal(100); }, QString()},
        {"new: every setting in order", false, nullptr,
         [](TOrclStorage& s) {
             // The setters run in the reverse of the expected order, which shows that the clause
             // has a fixed order of its own. NEXT 1 and MINEXTENTS 1 are written, so the exception
             // for the value 1 is one of INITIAL only.
             s.SetBufferPool(bpRecycle);
             s.SetFreeListGroups(3);
             s.SetFreeLists(2);
             s.SetPctIncrease(10);
             s.SetMaxExtents(121);
             s.SetMinExtents(1);
             s.SetNext(1);
             s.SetInitial(2);
             s.SetInitialUnit(stG);
         },
         kOpen + Line("INITIAL         2G") + Line("NEXT            1K") + Line("MINEXTENTS      1") + Line("MAXEXTENTS      121") +
             Line("PCTINCREASE     10") + Line("FREELISTS       2") + Line("FREELIST GROUPS 3") + Line("BUFFER_POOL     RECYCLE") +
             kClose},
        {"existing, unchanged: the loaded settings an alter may write", true,
         [](TOrclStorage& s) {
             // Both INITIAL and MINEXTENTS have a value here, and neither reaches the clause. The
             // PCTINCREASE of 0 does, because 0 is a setting and not the mark for an unset one.
             s.SetInitial(64);
             s.SetMinExtents(1);
             s.SetNext(1);
             s.SetNextUnit(stM);
             s.SetMaxExtents(121);
             s.SetPctIncrease(0);
         },
         nullptr, kOpen + Line("NEXT            1M") + Line("MAXEXTENTS      121") + Line("PCTINCREASE     0") + kClose},
        {"existing: only the buffer pool changed", true, nullptr, [](TOrclStorage& s) { s.SetBufferPool(bpKeep); },
         kOpen + Line("BUFFER_POOL     KEEP") + kClose},
        {"existing: the unit of NEXT changed", true,
         [](TOrclStorage& s) {
             // The unit alone is edited, yet number and unit are written together, so the loaded
             // 1K turns into 1M. MAXEXTENTS was loaded too and drops out once there is an edit.
             s.SetNext(1);
             s.SetMaxExtents(121);
         },
         [](TOrclStorage& s) { s.SetNextUnit(stM); }, kOpen + Line("NEXT            1M") + kClose},
        {"existing: MAXEXTENTS changed, the rest as loaded", true,
         [](TOrclStorage& s) {
             s.SetNext(8);
             s.SetMaxExtents(121);
             s.SetFreeLists(1);
         },
         [](TOrclStorage& s) { s.SetMaxExtents(200); }, kOpen + Line("MAXEXTENTS      200") + kClose},
        {"existing: PCTINCREASE changed to 0", true, [](TOrclStorage& s) { s.SetPctIncrease(50); },
         [](TOrclStorage& s) { s.SetPctIncrease(0); }, kOpen + Line("PCTINCREASE     0") + kClose},
        {"existing: INITIAL and MINEXTENTS changed are not written", true, nullptr,
         [](TOrclStorage& s) {
             // Both edits are real, but the clause stays empty because these two settings can't be
             // altered on an existing object. An empty text therefore does not prove that nothing
             // was edited.
             s.SetInitial(128);
             s.SetMinExtents(2);
         },
         QString()},
        {"existing: nothing loaded or changed", true, nullptr, nullptr, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner may be null; edits then have nobody to tell and the clause is still built.
        IPtr<TOrclStorage> s(new TOrclStorage(nullptr));
        // The order decides what a value counts as. Set before Loaded() it is a loaded value, set
        // after it an edit. New() empties the sizes, so edits of a new owner have to follow it.
        if (c.load) c.load(*s);
        if (c.existing) s->Loaded();
        else s->New();
        if (c.edit) c.edit(*s);
        EXPECT_EQ(s->GetSQL(), c.sql);
    }
}

// Here New() comes after the setters, to separate what it resets from what it leaves alone.
TEST(OrclStorage, NewEmptiesTheSizesAndKeepsUnitsPoolAndOptimal) {
    IPtr<TOrclStorage> s(new TOrclStorage(nullptr));
    s->SetInitial(64);
    s->SetNext(64);
    s->SetMinExtents(1);
    s->SetMaxExtents(2);
    s->SetPctIncrease(0);
    s->SetFreeLists(1);
    s->SetFreeListGroups(1);
    s->SetOptimal(9);
    s->SetNextUnit(stM);
    s->SetBufferPool(bpKeep);
    s->New();
    // -1 is the mark for an unset size; 0 would not do, since it is a valid PCTINCREASE. The
    // vector is built with round brackets to get seven elements of -1, where braces would give the
    // two elements 7 and -1.
    EXPECT_EQ((std::vector<int32_t>{s->GetInitial(), s->GetNext(), s->GetMinExtents(), s->GetMaxExtents(), s->GetPctIncrease(),
                                    s->GetFreeLists(), s->GetFreeListGroups()}),
              std::vector<int32_t>(7, -1));
    EXPECT_EQ(s->GetOptimal(), 9);
    EXPECT_EQ(s->GetNextUnit(), stM);
    // The unit M of NEXT has survived but writes no line without a number, and OPTIMAL is kept
    // without being written. Only the buffer pool is left for the clause.
    EXPECT_EQ(s->GetSQL(), kOpen + Line("BUFFER_POOL     KEEP") + kClose);
}

TEST(OrclPhysicalAttributes, TheClauseOfANewAndOfAnExistingOwner) {
    // The words come in the order PCTFREE, INITRANS, MAXTRANS, joined by single blanks and, unlike
    // the STORAGE clause, without a leading one. A new owner gets those in range, an existing one
    // only those edited. PCTUSED is kept but not written for either.
    const struct {
        const char* name;
        bool existing;
        std::function<void(TOrclPhysicalAttributes&)> edit;
        const char* sql;
    } cases[] = {
        {"new: the defaults", false, nullptr, "PCTFREE 10 INITRANS 2 MAXTRANS 255"},
        {"new: INITRANS out of 1..255 is left out", false, [](TOrclPhysicalAttributes& p) { p.SetIniTrans(0); },
         "PCTFREE 10 MAXTRANS 255"},
        {"new: a negative PCTFREE is left out", false, [](TOrclPhysicalAttributes& p) { p.SetPctFree(-1); },
         "INITRANS 2 MAXTRANS 255"},
        {"new: PCTUSED is never written", false, [](TOrclPhysicalAttributes& p) { p.SetPctUsed(40); },
         "PCTFREE 10 INITRANS 2 MAXTRANS 255"},
        {"existing, unchanged", true, nullptr, ""},
        {"existing: INITRANS 2 to 4", true, [](TOrclPhysicalAttributes& p) { p.SetIniTrans(4); }, "INITRANS 4"},
        {"existing: PCTUSED alone", true, [](TOrclPhysicalAttributes& p) { p.SetPctUsed(60); }, ""},
        {"existing: PCTFREE and MAXTRANS", true,
         [](TOrclPhysicalAttributes& p) {
             // Set in the opposite order to the expected text, so the order of the calls has no
             // influence.
             p.SetMaxTrans(100);
             p.SetPctFree(20);
         },
         "PCTFREE 20 MAXTRANS 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IPtr<TOrclPhysicalAttributes> p(new TOrclPhysicalAttributes(nullptr));
        if (c.existing) {
            // Apart from PCTUSED these equal the values New() gives, 10, 2 and 255. Loaded() turns
            // them into the state edits are measured against: with INITRANS set to 4, only
            // "INITRANS 4" is written.
            p->SetPctFree(10);
            p->SetPctUsed(40);
            p->SetIniTrans(2);
            p->SetMaxTrans(255);
            p->Loaded();
        } else {
            p->New();
        }
        if (c.edit) c.edit(*p);
        EXPECT_EQ(p->GetSQL(), QLatin1String(c.sql));
    }
}

TEST(OrclStorage, AnEditMarksTheOwnerChangedAndAssignMarksNothing) {
    auto schema = orcltest::LooseSchema(QStringLiteral("HR"));
    // The owner has to start out clean, otherwise the checks on its state below would show nothing
    // about the settings.
    auto owner = LoadedObject(schema.get(), QStringLiteral("EMP"), otTable);
    IPtr<TOrclStorage> storage(new TOrclStorage(owner.get()));
    IPtr<TOrclPhysicalAttributes> physical(new TOrclPhysicalAttributes(owner.get()));
    EXPECT_EQ(storage->GetOwner(), owner.get());
    EXPECT_EQ(physical->GetOwner(), owner.get());
    // loading: the settings are taken silently
    storage->SetNext(8);
    // Loaded() has not been called yet, so this counts as loading and must not reach the owner.
    // The same call with another value after Loaded() would mark it changed.
    physical->SetPctFree(10);
    storage->Loaded();
    physical->Loaded();
    EXPECT_TRUE(owner->IsClean());

    // an equal value is no edit
    storage->SetNext(8);
    // Values are compared before anything is marked, so writing back what is already there leaves
    // both the settings and the owner clean.
    physical->SetPctFree(10);
    EXPECT_TRUE(owner->IsClean());
    EXPECT_TRUE(storage->IsClean());

    // Assign takes every setting and tells nobody
    IPtr<TOrclStorage> other(new TOrclStorage(nullptr));
    // The eight numbers set on this source all differ from one another, so two settings mixed up
    // in Assign would show in the comparison.
    other->SetInitial(16);
    other->SetNext(2);
    other->SetMinExtents(1);
    other->SetMaxExtents(5);
    other->SetPctIncrease(0);
    other->SetFreeLists(3);
    other->SetFreeListGroups(4);
    other->SetOptimal(7);
    other->SetInitialUnit(stM);
    other->SetNextUnit(stG);
    other->SetOptimalUnit(stM);
    other->SetBufferPool(bpRecycle);
    storage->Assign(other.get());
    EXPECT_EQ((std::vector<int32_t>{storage->GetInitial(), storage->GetNext(), storage->GetMinExtents(), storage->GetMaxExtents(),
                                    storage->GetPctIncrease(), storage->GetFreeLists(), storage->GetFreeListGroups(),
                                    storage->GetOptimal()}),
              (std::vector<int32_t>{16, 2, 1, 5, 0, 3, 4, 7}));
    EXPECT_EQ((std::vector<int>{storage->GetInitialUnit(), storage->GetNextUnit(), storage->GetOptimalUnit(), storage->GetBufferPool()}),
              (std::vector<int>{stM, stG, stM, bpRecycle}));
    IPtr<TOrclPhysicalAttributes> otherPhysical(new TOrclPhysicalAttributes(nullptr));
    // New() supplies 10, 2 and 255; PCTUSED is added by hand so that Assign has a value to copy
    // for each of the four.
    otherPhysical->New();
    otherPhysical->SetPctUsed(40);
    physical->Assign(otherPhysical.get());
    EXPECT_EQ((std::vector<int32_t>{physical->GetPctFree(), physical->GetPctUsed(), physical->GetIniTrans(), physical->GetMaxTrans()}),
              (std::vector<int32_t>{10, 40, 2, 255}));
    // Assign copies values only. The targets were loaded before and stay clean although their
    // numbers are now different, so a caller who wants the change recorded can't rely on Assign
    // for it.
    EXPECT_TRUE(storage->IsClean());
    EXPECT_TRUE(physical->IsClean());
    EXPECT_TRUE(owner->IsClean());

    // an edit of either marks it and its owner changed
    storage->SetMaxExtents(6);
    EXPECT_TRUE(storage->IsChanged());
    EXPECT_TRUE(owner->IsChanged());
    // Resets the owner's mark left by the storage edit. Without it the last check would hold even
    // if the block settings told the owner nothing.
    owner->Loaded();
    physical->SetIniTrans(3);
    EXPECT_TRUE(physical->IsChanged());
    EXPECT_TRUE(owner->IsChanged());
}

TEST(OrclStorage, TheWordTables) {
    // The order is part of the comparison, and each display table has to match its word table
    // entry by entry. The first logging entry is empty as a word but shown as Default: the default
    // has a caption and no word to write.
    EXPECT_EQ(QStringList(STORAGE_CONST.begin(), STORAGE_CONST.end()), (QStringList{"K", "M", "G"}));
    EXPECT_EQ(QStringList(STORAGE_DISPLAY_CONST.begin(), STORAGE_DISPLAY_CONST.end()), (QStringList{"KB", "MB", "GB"}));
    EXPECT_EQ(QStringList(BUFFERPOOL_CONST.begin(), BUFFERPOOL_CONST.end()), (QStringList{"DEFAULT", "KEEP", "RECYCLE"}));
    EXPECT_EQ(QStringList(LOGGING_CONST.begin(), LOGGING_CONST.end()), (QStringList{"", "NOLOGGING", "LOGGING"}));
    EXPECT_EQ(QStringList(LOGGING_TEXT.begin(), LOGGING_TEXT.end()), (QStringList{"Default", "No Logging", "Logging"}));
}

TEST(OrclDescription, TheCommentStatementOfARelation) {
    // Views are commented with ON TABLE as well. An apostrophe is doubled in the text but not in a
    // name, where the double quotes suffice. meoNoSchema drops the owner part, and meoModified
    // holds back a text that has only been loaded.
    const struct {
        const char* schema;
        const char* name;
        TKLR_ObjectType kind;
        const char* text;
        TMetadataExtractOptions options;
        const char* sql;
    } cases[] = {
        {"HR", "V", otView, "Active staff", {}, "COMMENT ON TABLE HR.V IS 'Active staff'"},
        {"HR", "V", otView, "Active staff", {meoNoSchema}, "COMMENT ON TABLE V IS 'Active staff'"},
        {"HR", "EMP", otTable, "It's net", {}, "COMMENT ON TABLE HR.EMP IS 'It''s net'"},
        // names the server would fold or refuse are quoted; the text is kept as written
        {"O'BRIEN", "Zürich Staff", otTable, "Zürich \"Büro\"", {}, "COMMENT ON TABLE \"O'BRIEN\".\"Zürich Staff\" IS 'Zürich \"Büro\"'"},
        {"HR", "emp", otView, "x", {meoNoSchema}, "COMMENT ON TABLE \"emp\" IS 'x'"},
        // nothing to say
        {"HR", "V", otView, "", {}, ""},
        {"HR", "V", otView, "loaded", {meoModified}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // The table holds UTF-8 text with umlauts, which reading it as Latin-1 would spoil in
        // names and comments alike.
        auto schema = orcltest::LooseSchema(QString::fromUtf8(c.schema));
        auto owner = orcltest::LoadedObject(schema.get(), QString::fromUtf8(c.name), c.kind);
        // Between Loading() and Loaded() the text is taken as the stored one. Set after Loaded()
        // it would be an edit, and the row with meoModified would produce a statement.
        owner->Loading();
        owner->Description.SetDescription(QString::fromUtf8(c.text));
        owner->Loaded();
        IKLR_Describable* describable = Supports<IKLR_Describable>(owner.get());
        // The interface must be the owner's own Description and not a copy. The check ends the
        // test when it fails, because the pointer is used right after it.
        ASSERT_EQ(describable, &owner->Description);
        EXPECT_EQ(describable->GetDescriptionSQL(c.options), QString::fromUtf8(c.sql));
    }
}

TEST(OrclDescription, AnEditIsMarkedAndTellsTheOwner) {
    auto schema = orcltest::LooseSchema(QStringLiteral("HR"));
    auto owner = LoadedObject(schema.get(), QStringLiteral("V"));
    TOrclDescription& d = owner->Description;
    // loading: taken without a mark
    owner->Loading();
    d.SetDescription(QStringLiteral("loaded"));
    EXPECT_FALSE(d.Modified());
    owner->Loaded();
    EXPECT_EQ(d.GetDescriptionSQL({meoModified}), QString());

    // Surrounding blanks are removed before the text is stored: "  x  " is kept as "x". The edit
    // marks the description and, through it, the owner.
    d.SetDescription(QStringLiteral("  x  "));
    EXPECT_EQ(d.GetDescription(), QStringLiteral("x"));
    EXPECT_TRUE(d.Modified());
    EXPECT_TRUE(owner->IsChanged());
    // Loading state is passed down: Loaded() on the owner clears the mark of its description too.
    owner->Loaded();
    EXPECT_FALSE(d.Modified());
    // the same text again, bare or with blanks, is no edit
    d.SetDescription(QStringLiteral("x"));
    // Trimmed first and compared afterwards, so " x " equals the stored "x" and neither the
    // description nor the owner is marked.
    d.SetDescription(QStringLiteral(" x "));
    EXPECT_FALSE(d.Modified());
    EXPECT_TRUE(owner->IsClean());

    // a cleared comment is written as an empty one, which removes it
    d.SetDescription(QString());
    // Only meoModified turns an empty text into a statement. Without it, as in the next check, an
    // empty description gives no text, whether it was cleared or never set.
    EXPECT_EQ(d.GetDescriptionSQL({meoModified}), QStringLiteral("COMMENT ON TABLE HR.V IS ''"));
    EXPECT_EQ(d.GetDescriptionSQL({}), QString());
}

TEST(OrclDescription, OwnersOfOtherKindsAreRefused) {
    auto schema = orcltest::LooseSchema(QStringLiteral("HR"));
    auto sequence = LoadedObject(schema.get(), QStringLiteral("S"), otSequence);
    // Setting a description is accepted for a sequence; the refusal comes only when the statement
    // is asked for.
    sequence->Description.SetDescription(QStringLiteral("numbers"));
    try {
        sequence->Description.GetDescriptionSQL({});
        // Records the failure and carries on, so a call that raises nothing can't pass for a
        // refusal.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unhandled type."));
    }
    // an object of no schema that is no column
    class TLooseOwner : public TOrclObject {
    public:
        KLR_DECLARE_NEW_INSTANCE(TLooseOwner)
        IKLR_Schema* GetCurrentSchema() override { return nullptr; }
        // A kind that can be commented, so that the missing schema is the only reason left for the
        // refusal. GetObjType accordingly still answers TABLE.
        TKLR_ObjectType GetObjectType() override { return otTable; }
    } loose;
    loose.Loaded();
    // A description of its own that refers to loose; declared after it, it is destroyed first and
    // does not outlive its owner.
    TOrclDescription d(&loose);
    d.SetDescription(QStringLiteral("x"));
    EXPECT_EQ(d.GetObjType(), QStringLiteral("TABLE"));
    try {
        d.GetDescriptionSQL({});
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // A different message from that of the sequence: there the kind was refused, here the
        // owner that has no schema.
        EXPECT_EQ(e.Message(), QStringLiteral("Unhandled object type in TOrclDescription.GetDescriptionSQL."));
    }
}
