// The shared pieces of the InterBase editor pages and the table page's cell rules: which texts
// each input mask takes and refuses (also typed into a line edit, where refused typing leaves
// the text alone), the choice of the name mask, the "Not NULL" box of the column trees, the
// transfer lists with operations that refuse, and the column grid's editable marks, edit
// starts, write events, NOT NULL notices and name orders.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include "uIBEditorMasks.h"
#include "uIBTableGridRules.h"

#include "KlrQStringPrint.h"

namespace {

using namespace IBTableGrid;

// ---- masks ------------------------------------------------------------------------------

struct MaskCase {
    const char* mask;
    QString text;
    // When this is false the validator must answer Invalid, and kept is not compared, so those
    // rows leave it empty.
    bool accepted;
    QString kept;  // what the validator leaves in the edit when accepted
};

// The table checks length limits from both sides: 31 letters pass and 32 are refused, while the
// mask with 63 in its name takes 67 and refuses 68. Letters such as ß and ä count as name
// characters, and an empty name passes. Each row makes its own validator, so no row depends on the
// one before.
TEST(IBEditorMasks, EachPictureTakesItsTextsAndRefusesTheRest) {
    const QString n31 = QString(31, u'A');
    const QString n67 = QString(67, u'b');
    const MaskCase cases[] = {
        {"maskIB6Identifier31", "Last_Name$2", true, "Last_Name$2"},
        {"maskIB6Identifier31", n31, true, n31},
        {"maskIB6Identifier31", n31 + "A", false, {}},
        {"maskIB6Identifier31", "Straße", true, "Straße"},
        {"maskIB6Identifier31", "two words", false, {}},
        {"maskIB6Identifier31", "quo\"te", false, {}},
        {"maskIB6Identifier31", "dash-ed", false, {}},
        {"maskIB6Identifier31", "", true, ""},
        {"maskIB6Identifier31Upper", "last_name", true, "LAST_NAME"},
        {"maskIB6Identifier31Upper", "ä1", true, "Ä1"},
        {"maskIB7Identifier63", n67, true, n67},
        {"maskIB7Identifier63", n67 + "b", false, {}},
        {"maskIB7Identifier63Upper", n67, true, n67.toUpper()},
        {"maskInteger", "0120", true, "0120"},
        {"maskInteger", "-1", false, {}},
        {"maskInteger", "1.5", false, {}},
        {"maskInteger", "1 ", false, {}},
        {"maskArray", "1:10, 0:3", true, "1:10, 0:3"},
        {"maskArray", "5", true, "5"},
        {"maskArray", "1;10", false, {}},
        {"maskArray", "-1:3", false, {}},
        {"maskArray", "a", false, {}},
        {"maskFilesize", "64k", true, "64K"},
        {"maskFilesize", "2M", true, "2M"},
        {"maskFilesize", "2048", true, "2048"},
        {"maskFilesize", "K", false, {}},
        {"maskFilesize", "1KM", false, {}},
        {"maskFilesize", "1K2", false, {}},
        {"maskFilesize", "1G", false, {}},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " <" + c.text.toStdString() + ">");
        TIBMaskValidator validator(IBMaskDef(QString::fromLatin1(c.mask)));
        // Copied because validate may rewrite its text, as the upper-case masks do when
        // "last_name" becomes "LAST_NAME", and the row itself is const.
        QString text = c.text;
        // The caret is passed by reference, so it needs a variable; it stands at the end, as it
        // would just after typing.
        int pos = int(text.size());
        const QValidator::State state = validator.validate(text, pos);
        EXPECT_EQ(state == QValidator::Acceptable, c.accepted);
        // Intermediate is ruled out on purpose: a line edit lets intermediate text stand, so a
        // lone "K" in the file size mask has to be Invalid for the key to be refused.
        EXPECT_EQ(state == QValidator::Acceptable || state == QValidator::Invalid, true);
        if (c.accepted) {
            EXPECT_EQ(text, c.kept);
        }
    }
    // An unknown mask name raises when the definition is built, so a misspelt name cannot end up
    // as an edit that takes everything.
    EXPECT_THROW(IBMaskDef("maskIBIdentifier27"), std::invalid_argument);
}

// Here the text arrives one key at a time, so every prefix is validated on its own, and a refused
// key must not cost the user what was typed before it.
TEST(IBEditorMasks, RefusedTypingLeavesTheEditAsItWasAndIsReported) {
    QLineEdit edit;
    IBInstallMask(&edit, "maskIB6Identifier31Upper");
    // The spy has to exist before the first key, as it only counts signals sent after it is
    // connected.
    QSignalSpy rejected(&edit, &QLineEdit::inputRejected);
    QTest::keyClicks(&edit, "ab");
    EXPECT_EQ(edit.text(), "AB");
    QTest::keyClicks(&edit, " -");
    EXPECT_EQ(edit.text(), "AB");
    // The space and the dash are refused separately, which makes two signals. The count is read
    // before the long run below, whose refused keys would add to it.
    EXPECT_EQ(rejected.count(), 2);
    QTest::keyClicks(&edit, QString(40, u'c'));
    // Two of the 31 places are taken, so of the 40 typed letters 29 fit and the last 11 are
    // refused.
    EXPECT_EQ(edit.text(), "AB" + QString(29, u'C'));

    QLineEdit size;
    IBInstallMask(&size, "maskFilesize");
    // The m is taken and turned into M; after a unit neither a second unit nor a digit may follow,
    // so k and 3 are dropped and "12M" stays.
    QTest::keyClicks(&size, "12mk3");
    EXPECT_EQ(size.text(), "12M");
}

// Two separate choices make the name. The upper-case mask is used in dialect 1 or when the option
// asks for it; the long mask is used when feature 1 is there and the server is not Firebird. So
// dialect 1 with feature 1 and the option off still gives maskIB7Identifier63Upper.
TEST(IBEditorMasks, NameMaskFollowsDialectOptionFeatureAndServer) {
    struct Case {
        int dialect;
        bool upperOption;
        bool feature1;
        bool firebird;
        const char* mask;
    } cases[] = {
        {3, false, true, false, "maskIB7Identifier63"},
        {3, false, false, false, "maskIB6Identifier31"},
        {3, true, true, false, "maskIB7Identifier63Upper"},
        {3, true, false, false, "maskIB6Identifier31Upper"},
        {1, false, true, false, "maskIB7Identifier63Upper"},
        {1, false, false, false, "maskIB6Identifier31Upper"},
        {1, true, false, false, "maskIB6Identifier31Upper"},
        // Firebird takes the short names whatever feature 1 says
        {3, false, true, true, "maskIB6Identifier31"},
        {3, true, true, true, "maskIB6Identifier31Upper"},
        {1, false, true, true, "maskIB6Identifier31Upper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // The braces fill the argument by position, so the order dialect, option, feature, server
        // must match its declaration; three of the four are bools, and swapping two of them would
        // still compile.
        EXPECT_EQ(IBChooseNameMask({c.dialect, c.upperOption, c.feature1, c.firebird}), QString(c.mask));
    }
}

// The box starts 2 pixels below the top of the cell and keeps left edge and width. A height of 17
// comes out as 13, but 10 and 13 stay as they are, so the cut is not a fixed subtraction.
TEST(IBEditorMasks, NotNullBoxIsTheCellMovedDownAndCut) {
    EXPECT_EQ(IBCheckBoxRect(QRect(10, 20, 50, 17)), QRect(10, 22, 50, 13));
    EXPECT_EQ(IBCheckBoxRect(QRect(0, 0, 16, 10)), QRect(0, 2, 16, 10));
    EXPECT_EQ(IBCheckBoxRect(QRect(0, 0, 16, 13)), QRect(0, 2, 16, 13));
}

// ---- transfer lists ---------------------------------------------------------------------

struct TransferFixture {
    // Holds only the operations that went through, because Call raises before it writes its line.
    QStringList calls;
    QString refuse;  // an entry whose operation raises
    // Its two callbacks hold the fixture's this pointer, so a fixture must not be copied or moved.
    // It is declared after calls and refuse, which therefore exist before it is built.
    TIBTransferLists lists;
    explicit TransferFixture(bool sorted = false)
        : lists([this](const TIBTransferLists::Entry& e) { Call("add", e); },
                [this](const TIBTransferLists::Entry& e) { Call("remove", e); }, sorted) {}
    void Call(const char* op, const TIBTransferLists::Entry& e) {
        // With refuse left empty only an entry without text would match, and the tests use no such
        // entry.
        if (e.Text == refuse)
            throw std::runtime_error("refused " + e.Text.toStdString());
        calls << QString::fromLatin1(op) + " " + e.Text;
    }
    static std::vector<TIBTransferLists::Entry> Entries(const QStringList& texts) {
        std::vector<TIBTransferLists::Entry> out;
        for (const QString& t : texts)
            out.push_back({t, nullptr});
        return out;
    }
    static QStringList Texts(const std::vector<TIBTransferLists::Entry>& entries) {
        QStringList out;
        for (const auto& e : entries)
            out << e.Text;
        return out;
    }
};

TEST(IBTransferLists, MovesCallTheObjectFirstAndGoToTheEnd) {
    TransferFixture f;
    int objectOfB = 0;
    f.lists.SetAvailable({{"A", nullptr}, {"B", &objectOfB}, {"C", nullptr}, {"D", nullptr}});
    f.lists.SetChosen(TransferFixture::Entries({"Z"}));
    // The indices mean places in the available list before anything moves, and they are worked in
    // list order whatever order they come in: 2 and 1 give B first, then C.
    f.lists.Add({2, 1});
    EXPECT_EQ(f.calls, QStringList({"add B", "add C"}));
    EXPECT_EQ(TransferFixture::Texts(f.lists.Chosen()), QStringList({"Z", "B", "C"}));
    EXPECT_EQ(TransferFixture::Texts(f.lists.Available()), QStringList({"A", "D"}));
    EXPECT_EQ(f.lists.Chosen()[1].Object, &objectOfB);  // the entry moves with its object

    // The log is emptied so that the next comparison sees only the calls made from here on.
    f.calls.clear();
    f.lists.Remove({0});
    EXPECT_EQ(TransferFixture::Texts(f.lists.Available()), QStringList({"A", "D", "Z"}));
    f.lists.Add({7, -1});  // nothing focused: nothing happens
    // Only the earlier removal is logged: 7 lies behind the three entries left and -1 before them,
    // and both are skipped without a call.
    EXPECT_EQ(f.calls, QStringList({"remove Z"}));

    f.calls.clear();
    f.lists.RemoveAll();
    // Everything is removed from the last entry to the first, so C reaches the other list before
    // B. The available order checked below depends on this.
    EXPECT_EQ(f.calls, QStringList({"remove C", "remove B"}));
    EXPECT_TRUE(f.lists.Chosen().empty());
    EXPECT_EQ(TransferFixture::Texts(f.lists.Available()), QStringList({"A", "D", "Z", "C", "B"}));
}

TEST(IBTransferLists, RefusedOperationLeavesTheEntryWhereItWas) {
    TransferFixture f;
    f.lists.SetAvailable(TransferFixture::Entries({"A", "B", "C"}));
    f.refuse = "B";
    // The entries move one by one and nothing is rolled back: A has already moved when B raises,
    // and C is never tried.
    EXPECT_THROW(f.lists.Add({0, 1, 2}), std::runtime_error);
    EXPECT_EQ(TransferFixture::Texts(f.lists.Chosen()), QStringList({"A"}));
    EXPECT_EQ(TransferFixture::Texts(f.lists.Available()), QStringList({"B", "C"}));

    f.refuse.clear();
    // Only B and C are still available, so indices 0 and 1 bring both over and the chosen list
    // becomes A, B, C.
    f.lists.Add({0, 1});
    f.refuse = "B";
    EXPECT_THROW(f.lists.RemoveAll(), std::runtime_error);  // C goes back, then B refuses
    EXPECT_EQ(TransferFixture::Texts(f.lists.Chosen()), QStringList({"A", "B"}));
    EXPECT_EQ(TransferFixture::Texts(f.lists.Available()), QStringList({"C"}));
}

TEST(IBTransferLists, SortedListsKeepNameOrder) {
    TransferFixture f(true);
    // A sorted list also orders what it is given at the start, not just what is moved into it
    // later.
    f.lists.SetAvailable(TransferFixture::Entries({"writer", "Admin", "reader"}));
    EXPECT_EQ(TransferFixture::Texts(f.lists.Available()), QStringList({"Admin", "reader", "writer"}));
    f.lists.Add({2, 0});
    // After writer and Admin have left, reader is the only entry, hence index 0. It has to land
    // between the two already chosen, where an unsorted list would put it last.
    f.lists.Add({0});
    EXPECT_EQ(TransferFixture::Texts(f.lists.Chosen()), QStringList({"Admin", "reader", "writer"}));
    f.lists.Remove({1});
    f.lists.Remove({0});
    EXPECT_EQ(TransferFixture::Texts(f.lists.Available()), QStringList({"Admin", "reader"}));
}

// ---- the column grid's cell rules -------------------------------------------------------

// Editable columns of a row, as a string of the grid's column numbers 3..15 ("3 4 5 ...")
QString Columns(const TIBColumnFacts& f, bool (*rule)(const TIBColumnFacts&, int)) {
    // The loop counts through the grid's column numbers, so these must run without gaps from
    // colNumber to colComputedBy. The rule is a plain function pointer, which is why the three
    // wrappers below exist.
    QStringList out;
    for (int c = colNumber; c <= colComputedBy; ++c)
        if (rule(f, c))
            out << QString::number(c);
    return out.join(u' ');
}
bool Mark(const TIBColumnFacts& f, int c) { return IBCellEditable(f, c); }
// Passes true as the grid's own answer, so a column missing from the result was refused by the
// rules. GridRefusalHoldsOnlyWhereNoRuleReplacesIt covers false.
bool Start(const TIBColumnFacts& f, int c) { return IBCellEditStart(f, c, true); }
bool CanEdit(const TIBColumnFacts& f, int c) { return IBCellCanEdit(f, c); }

TIBColumnFacts NewVarchar() {
    // Facts not set here keep their defaults, and the cases called new rely on those: Existing has
    // to clear ColumnNew and TableNew, and the domain cases have to clear RawDatatype.
    TIBColumnFacts f;
    f.LengthEditable = true;
    f.ArrayEditable = true;
    f.CharacterSetPossible = true;
    f.CollationPossible = true;
    return f;
}
// Takes the facts by value, so a caller can derive an existing column from a new one, as with
// numeric, and go on using the original.
TIBColumnFacts Existing(TIBColumnFacts f, bool ib6 = true) {
    f.ColumnNew = false;
    f.TableNew = false;
    f.ServerIB6OrLater = ib6;
    return f;
}

struct RowCase {
    const char* name;
    TIBColumnFacts facts;
    const char* marks;
    const char* starts;
    // In each row this is what marks and starts have in common. For the existing varchar, 10 is
    // marked but cannot be started, so it is missing here; 1 and 2 can be started but are not
    // marked.
    const char* editable;
};

TEST(IBTableGridRules, EditableMarksAndEditStartsPerKindOfColumn) {
    TIBColumnFacts numeric;
    numeric.LengthEditable = true;
    numeric.ScaleEditable = true;
    numeric.ArrayEditable = true;
    TIBColumnFacts blob;
    blob.Blob = true;
    blob.CharacterSetPossible = true;
    TIBColumnFacts domain = NewVarchar();
    domain.RawDatatype = false;
    domain.DomainNotNull = true;
    TIBColumnFacts computed = NewVarchar();
    computed.Computed = true;
    TIBColumnFacts system = Existing(NewVarchar());
    system.SystemTable = true;
    TIBColumnFacts keyed = Existing(numeric);
    keyed.InPrimaryKey = true;
    keyed.NotNull = true;
    keyed.TableHasPrimaryKey = true;
    // Differs from the keyed column only in having no primary key in the table. That keeps 9 and
    // 10 open, while an existing key closes both.
    TIBColumnFacts notNullNoKey = Existing(numeric);
    notNullNoKey.NotNull = true;
    TIBColumnFacts array = numeric;
    array.HasArrayDefinition = true;
    const RowCase cases[] = {
        {"new varchar", NewVarchar(), "3 4 5 7 9 10 11 12 13 15", "1 2 3 4 5 6 7 9 10 11 12 13 14 15",
         "3 4 5 7 9 10 11 12 13 15"},
        {"new numeric", numeric, "3 4 5 6 7 9 10 11 15", "1 2 3 4 5 6 7 9 10 11 14 15", "3 4 5 6 7 9 10 11 15"},
        {"new array column: no key", array, "3 4 5 6 7 9 10 11 15", "1 2 3 4 5 6 7 9 11 14 15", "3 4 5 6 7 9 11 15"},
        {"new blob", blob, "3 4 8 9 11 12 15", "1 2 3 4 5 6 7 8 9 10 11 12 14 15", "3 4 8 9 11 12 15"},
        // a domain column takes no length, character set or expression of its own
        {"new domain column", domain, "3 4 10 11 13", "1 2 3 4 5 6 7 10 11 12 13 14 15", "3 4 10 11 13"},
        {"new computed column", computed, "3 4 5 15", "1 2 3 4 5 6 7 9 10 11 12 13 14 15", "3 4 5 15"},
        {"existing varchar, IB6", Existing(NewVarchar()), "3 4 5 9 10 11", "1 2 3 4 5 6 7 8 9 11 14",
         "3 4 5 9 11"},
        {"existing varchar, before IB6", Existing(NewVarchar(), false), "3 4 5 9 10 11", "9 11", "9 11"},
        {"existing NOT NULL, no key yet", notNullNoKey, "3 4 5 6 9 10 11", "1 2 3 4 5 6 7 8 9 10 11 14",
         "3 4 5 6 9 10 11"},
        {"existing key column, key exists", keyed, "3 4 5 6 11", "1 2 3 4 5 6 7 8 11 14", "3 4 5 6 11"},
        {"existing column of a system table", system, "", "1 2 3 4 5 6 7 8 9 11 14", ""},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Columns(c.facts, Mark), QString(c.marks));
        EXPECT_EQ(Columns(c.facts, Start), QString(c.starts));
        EXPECT_EQ(Columns(c.facts, CanEdit), QString(c.editable));
    }
}

TEST(IBTableGridRules, ExistingComputedColumnKeepsOnlyNameAndExpression) {
    TIBColumnFacts f = Existing(NewVarchar());
    f.Computed = true;
    EXPECT_EQ(Columns(f, Mark), "3 15");
    EXPECT_EQ(Columns(f, CanEdit), "3");  // the expression is shown, never edited in place
    // A second copy with the same computed facts: once the type comes from a domain, even the mark
    // on the expression goes and only the name is left.
    TIBColumnFacts onDomain = f;
    onDomain.RawDatatype = false;
    EXPECT_EQ(Columns(onDomain, Mark), "3");
}

TEST(IBTableGridRules, GridRefusalHoldsOnlyWhereNoRuleReplacesIt) {
    const TIBColumnFacts f = NewVarchar();
    // With the grid saying no, the number and unique columns stay closed because no rule of their
    // own answers for them. For the name and default columns the rule decides instead and opens
    // the cell.
    EXPECT_FALSE(IBCellEditStart(f, colNumber, false));
    EXPECT_FALSE(IBCellEditStart(f, colUnique, false));
    EXPECT_TRUE(IBCellEditStart(f, colName, false));
    EXPECT_TRUE(IBCellEditStart(f, colDefault, false));
}

TEST(IBTableGridRules, WriteEventsPerColumn) {
    QString whileEditing, onEnd;
    for (int c = colNumber; c <= colComputedBy; ++c) {
        if (IBCellWrittenWhileEditing(c))
            whileEditing += QString::number(c) + ' ';
        if (IBCellWrittenOnEditEnd(c))
            onEnd += QString::number(c) + ' ';
    }
    // Columns 3, 5, 6 and 7 are missing here but present below, so they are written only when the
    // edit ends. Columns 1, 2 and 14 are in neither list. The trailing blank comes from how the
    // text is put together.
    EXPECT_EQ(whileEditing, "4 8 9 10 11 12 13 15 ");
    EXPECT_EQ(onEnd, "3 4 5 6 7 8 9 10 11 12 13 15 ");
}

TEST(IBTableGridRules, NotNullNoticeLooksAtTheColumnBeforeTheChange) {
    struct Case {
        const char* name;
        bool isNew, notNull, hasDefault;
        TIBNotNullNotice notice;
    } cases[] = {
        {"new column", true, false, false, TIBNotNullNotice::None},
        {"new NOT NULL column", true, true, false, TIBNotNullNotice::None},
        {"existing NOT NULL made nullable", false, true, false, TIBNotNullNotice::Disconnect},
        {"existing NOT NULL with default made nullable", false, true, true, TIBNotNullNotice::Disconnect},
        {"existing nullable with default", false, false, true, TIBNotNullNotice::None},
        {"existing nullable without default", false, false, false, TIBNotNullNotice::NullRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only ColumnNew is overridden per case; the table itself counts as existing in all of
        // them, so "new column" means a new column in a stored table.
        TIBColumnFacts f = Existing(NewVarchar());
        f.ColumnNew = c.isNew;
        f.NotNull = c.notNull;
        f.HasDefault = c.hasDefault;
        EXPECT_EQ(IBNotNullNotice(f), c.notice);
    }
    // The ends are compared to the exact line-break characters, so tidying up \n\r in the texts
    // makes this fail.
    EXPECT_TRUE(IBNullRowsWarning.endsWith("database.\n\r\n\r"));
    EXPECT_TRUE(IBNullRowsQuestion.contains("have a \r\nNULL value"));
}

TEST(IBTableGridRules, NameOrdersCycleAndOnlyMapRows) {
    TIBNameOrder order = TIBNameOrder::Table;
    order = IBNextNameOrder(order);
    EXPECT_EQ(order, TIBNameOrder::Ascending);
    order = IBNextNameOrder(order);
    EXPECT_EQ(order, TIBNameOrder::Descending);
    EXPECT_EQ(IBNextNameOrder(order), TIBNameOrder::Table);

    // The orders are lists of table positions counted from 1. Ascending, the quote character comes
    // first and case is ignored: id stands before Name, which plain character codes would reverse.
    // Descending is the same list read backwards.
    const QStringList names = {"id", "Name", "\"quoted\"", "AMOUNT", "größe"};
    EXPECT_EQ(IBDisplayOrder(names, TIBNameOrder::Table), std::vector<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(IBDisplayOrder(names, TIBNameOrder::Ascending), std::vector<int>({3, 4, 5, 1, 2}));
    EXPECT_EQ(IBDisplayOrder(names, TIBNameOrder::Descending), std::vector<int>({2, 1, 5, 4, 3}));
    // No names give an empty order in place of an error.
    EXPECT_TRUE(IBDisplayOrder({}, TIBNameOrder::Ascending).empty());
    // two columns of one name each keep a row
    EXPECT_EQ(IBDisplayOrder({"NEW_FIELD", "A", "NEW_FIELD"}, TIBNameOrder::Ascending), std::vector<int>({2, 1, 3}));
}

}  // namespace
