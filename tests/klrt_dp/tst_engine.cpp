// The data pump engine's helpers: quoting, message cleaning, padding, type mapping and options.
#include <gtest/gtest.h>

#include "uDataPumpEngine.h"

// The project is declared before the engine, so it outlives the engine that holds its address.
TEST(DataPumpEngine, MakeDelimitedQuotesByTheSidesDelimiterAndDoublesInnerQuotes) {
    TDataPumpProject p;
    p.SrcDelimiter = dtBrackets;
    p.DestDelimiter = dtDoubleQuotes;
    TDataPumpEngine e;
    // The engine lives on the stack here, so it must not delete itself.
    e.SetFreeOnTerminate(false);
    e.Project = &p;
    EXPECT_EQ(e.MakeDelimited("Orders", true), "[Orders]");
    // Only the closing bracket is doubled inside a name, since it alone could end the name early:
    // a]b becomes [a]]b].
    EXPECT_EQ(e.MakeDelimited("a]b", true), "[a]]b]");
    EXPECT_EQ(e.MakeDelimited("Orders", false), "\"Orders\"");
    EXPECT_EQ(e.MakeDelimited("say \"hi\"", false), "\"say \"\"hi\"\"\"");
    // The delimiter is read from the project at each call, so this change takes effect on the same
    // engine. With dtNone the inner quote stays as it is.
    p.DestDelimiter = dtNone;
    EXPECT_EQ(e.MakeDelimited("Tab'le", false), "Tab'le");
}

TEST(DataPumpEngine, NamesDelimitedAlreadyAreUsedAsTheyStandAndReadBare) {
    TDataPumpProject p;
    p.SrcDelimiter = dtBrackets;
    p.DestDelimiter = dtDoubleQuotes;
    TDataPumpEngine e;
    e.SetFreeOnTerminate(false);
    e.Project = &p;
    struct Case {
        QString delimited, bare;
    };
    // A dot inside the quotes belongs to the name: "t.x" reads as t.x, not as an owner and a
    // table.
    for (const Case& c : std::vector<Case>{
             {"\"my t\"", "my t"},        {"\"a\"\"b\"", "a\"b"},      {"[a]]b]", "a]b"},
             {"`my``t`", "my`t"},         {"\"t.x\"", "t.x"},
         }) {
        EXPECT_TRUE(TDataPumpEngine::IsDelimitedName(c.delimited)) << c.delimited.toStdString();
        // The name's own quoting wins over the side's: `my``t` passes unchanged although the
        // source uses brackets and the destination double quotes.
        EXPECT_EQ(e.MakeDelimited(c.delimited, true), c.delimited);
        EXPECT_EQ(e.MakeDelimited(c.delimited, false), c.delimited);
        EXPECT_EQ(TDataPumpEngine::UndelimitedName(c.delimited), c.bare);
    }
    // names not delimited: quoted by the side's delimiter, read as they stand
    for (const QString& name : {QStringLiteral("my t"), QStringLiteral("\""), QStringLiteral("\"a"), QStringLiteral("a\""),
                                QStringLiteral("[a"), QStringLiteral("`a\"")}) {
        // A delimited name needs an opening and a matching closing mark: a lone quote cannot serve
        // as both, and a backquote is not closed by a double quote.
        EXPECT_FALSE(TDataPumpEngine::IsDelimitedName(name)) << name.toStdString();
        EXPECT_EQ(TDataPumpEngine::UndelimitedName(name), name);
    }
    EXPECT_EQ(e.MakeDelimited("my t", true), "[my t]");
    // a name qualified by its owner, each part quoted
    EXPECT_EQ(e.MakeDelimited("[dbo].[T]", false), "[dbo].[T]");
    EXPECT_EQ(e.MakeDelimited("\"dbo\".\"T\"", true), "\"dbo\".\"T\"");
}

TEST(DataPumpEngine, HelpersFollowTheirRules) {
    struct Case {
        QString In, Out;
    };
    for (const Case& c : std::vector<Case>{
             {"  plain  ", "plain"},
             {"ISC ERROR CODE:335544321 ISC ERROR MESSAGE: arithmetic overflow", "arithmetic overflow"},
             {"bad value STATEMENT: insert into T", "bad value "},
             {"x ISC ERROR CODE:1 ISC ERROR MESSAGE: conversion STATEMENT: select", "conversion "},
         }) {
        // Text up to and including "ISC ERROR MESSAGE:" goes, even the leading x of the last case,
        // and so does everything from "STATEMENT:" on. The blank before "STATEMENT:" stays, hence
        // the expected "bad value " with its trailing space.
        EXPECT_EQ(TDataPumpEngine::CleanMessage(c.In), c.Out) << c.In.toStdString();
    }
    EXPECT_EQ(TDataPumpEngine::PadRight("ab", 5), "ab   ");
    // The width is a minimum: six characters padded to 3 come back uncut.
    EXPECT_EQ(TDataPumpEngine::PadRight("abcdef", 3), "abcdef");
    EXPECT_EQ(TDataPumpEngine::MapFieldType(ftVarBytes), ftBlob);
    EXPECT_EQ(TDataPumpEngine::MapFieldType(ftGraphic), ftBlob);
    EXPECT_EQ(TDataPumpEngine::MapFieldType(ftOraBlob), ftBlob);
    EXPECT_EQ(TDataPumpEngine::MapFieldType(ftAutoInc), ftInteger);
    EXPECT_EQ(TDataPumpEngine::MapFieldType(ftFmtMemo), ftMemo);
    EXPECT_EQ(TDataPumpEngine::MapFieldType(ftOraClob), ftMemo);
    // A type outside the mapped groups comes back unchanged.
    EXPECT_EQ(TDataPumpEngine::MapFieldType(ftBCD), ftBCD);
}

TEST(DataPumpEngine, SetOptionsTakesExactlyOneAsOnAndStartsFromNothing) {
    TDataPumpEngine e;
    e.SetFreeOnTerminate(false);
    EXPECT_EQ(e.RowsPerCommit, 10000);
    KStringList o;
    o.SetValue("OPT_DISABLE_TRIGGERS", "1");
    // Only the text 1 switches an option on, so "true" leaves the constraints bit clear.
    o.SetValue("OPT_DISABLE_CONSTRAINTS", "true");
    // Option names match in any case: this lower-case one still sets its bit.
    o.SetValue("opt_disable_user_indices", "1");
    o.SetValue("OPT_EMPTY_TABLES_BEFORE_TRANSFER", "1");
    o.SetValue("OPT_USE_SINGLE_TRANSACTION", "0");
    o.SetValue("OPT_ROLLBACK_AFTER_ERRORS", "1");
    o.SetValue("OPT_ROWS_PER_TRANSACTION", "5");
    // Every low bit is set beforehand, so a bit that SetOptions failed to clear would show in the
    // comparison.
    e.Options = 0xFF;
    e.SetOptions(o);
    // The po values are bit positions, not masks, hence the shifts.
    EXPECT_EQ(e.Options, (1 << poDisableTriggers) | (1 << poDisableUserIndices) | (1 << poEmptyTables) |
                             (1 << poNeverCommitOnErrors));
    EXPECT_EQ(e.RowsPerCommit, 10000) << "rows per commit are the caller's";
}
