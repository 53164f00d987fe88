// The routine editors' pure parts: the two kinds' records side by side, the statements of
// selectable runs by server type, the values argument texts bind as, the status bar's file name.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QLocale>

#include "uRoutineEditorKinds.h"

// Checks four things that need neither a server nor a window: the constants of the two editor
// kinds, the text of selectable runs, the conversion of typed arguments and the shortening of a
// file name. Each test calls plain functions with fixed input, so the tests share no state and can
// run in any order. The two kinds are looked up by object type and compared mostly as text, row by
// row; the other tests compare returned values or expect an exception.
TEST(RoutineEditorKinds, TheProcedureAndFunctionRecordsDifferWhereTheirWindowsDo) {
    const TRoutineEditorKind& p = RoutineEditorKind(otStoredProcedure);
    const TRoutineEditorKind& f = RoutineEditorKind(otStoredFunction);
    struct Row {
        // A row holds an actual text and then the expected one: the first row has p.EditorKind in
        // procedure and 12 in function. Numbers are turned to text so that one loop can compare
        // them with the captions.
        QString procedure, function;
    };
    const std::vector<Row> rows = {
        {QString::number(p.EditorKind), QStringLiteral("12")}, {QString::number(f.EditorKind), QStringLiteral("14")},
        {QString::number(p.HelpContext), QStringLiteral("3050")}, {QString::number(f.HelpContext), QStringLiteral("3055")},
        {QString::number(p.FrameID), QStringLiteral("60")}, {QString::number(f.FrameID), QStringLiteral("65")},
        {p.CaptionPrefix, QStringLiteral("Procedure Editor: ")}, {f.CaptionPrefix, QStringLiteral("Function Editor: ")},
        {p.SelectionLabel, QStringLiteral(" Procedure ")}, {f.SelectionLabel, QStringLiteral(" Function ")},
        {p.PageCaption, QStringLiteral("Procedure")}, {f.PageCaption, QStringLiteral("Function")},
        {p.NewHint, QStringLiteral("New Procedure")}, {f.NewHint, QStringLiteral("New Function")},
        {p.SaveHint, QStringLiteral("Create/Alter Procedure")}, {f.SaveHint, QStringLiteral("Create/Alter Function")},
        {p.DropHint, QStringLiteral("Drop Procedure")}, {f.DropHint, QStringLiteral("Drop Function")},
        {p.RunHint, QStringLiteral("Run Stored Procedure")}, {f.RunHint, QStringLiteral("Run Stored Function")},
        {p.DebugHint, QStringLiteral("Debug Procedure")}, {f.DebugHint, QStringLiteral("Debug Stored Function")},
        {p.DuplicateCaption, QStringLiteral("Duplicate Procedure...")}, {f.DuplicateCaption, QStringLiteral("Duplicate Function...")},
        {p.RecompileCaption, QStringLiteral("Re-compile Procedure")}, {f.RecompileCaption, QStringLiteral("Re-compile Function")},
        {p.SQLEditorHint, QStringLiteral("SQL Editor to Test Procedure Results (uses same transaction)")},
        {f.SQLEditorHint, QStringLiteral("SQL Editor to Test Function Results (uses same transaction)")},
        {p.OutputLabel, QStringLiteral("Stored Procedure Output")}, {f.OutputLabel, QStringLiteral("Stored Function Output")},
        {p.FileExtension, QStringLiteral("spf")}, {f.FileExtension, QStringLiteral("sff")},
        {p.FileFilter, QStringLiteral("Stored Procedure Files (*.spf)|*.spf|All Files (*.*)|*.*")},
        {f.FileFilter, QStringLiteral("Stored Function Files (*.sff)|*.sff|All Files (*.*)|*.*")},
        {p.ToolbarsKey, QStringLiteral("ProcedureEditor")}, {f.ToolbarsKey, QStringLiteral("FunctionEditor")},
        {QString::number(p.InitialWidth), QStringLiteral("673")}, {QString::number(f.InitialWidth), QStringLiteral("795")},
        {p.WrongItemText, QStringLiteral("Item is not a IKLR_StoredProcedure")},
        {f.WrongItemText, QStringLiteral("Item is not a IKLR_StoredFunction")},
        {p.KeyName, QStringLiteral("procedure")}, {f.KeyName, QStringLiteral("function")},
    };
    for (const Row& r : rows) EXPECT_EQ(r.procedure, r.function);
    EXPECT_TRUE(p.HasDebugger);
    EXPECT_FALSE(f.HasDebugger);
    EXPECT_EQ(p.ObjectType, otStoredProcedure);
    EXPECT_EQ(f.ObjectType, otStoredFunction);
}

// The name comes in already delimited and the arguments already as a list, so what is tested is
// the frame around them. For functions the schema type picks the form: NexusDB wraps the call in
// TABLE, MySQL selects the value itself, and SQL Server and Oracle select from the call as
// procedures do. The comparison is exact, down to the blank at the end of the MySQL text.
TEST(RoutineEditorKinds, SelectableRunsOpenTheStatementOfTheirServer) {
    struct Case {
        TKLR_ObjectType type;
        TKLR_SchemaType schema;
        const char* expected;
    };
    const Case cases[] = {
        {otStoredProcedure, stFirebird, "select * from \"My Proc\" (1, 'a')"},
        {otStoredProcedure, stMySQL, "select * from \"My Proc\" (1, 'a')"},
        {otStoredFunction, stNexusDB, "select * from TABLE (\"My Proc\"(1, 'a') ) F"},
        {otStoredFunction, stMySQL, "select \"My Proc\"(1, 'a') "},
        {otStoredFunction, stMSSQL, "select * from \"My Proc\" (1, 'a')"},
        {otStoredFunction, stOracle, "select * from \"My Proc\" (1, 'a')"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoutineSelectStatement(c.type, c.schema, QStringLiteral("\"My Proc\""), QStringLiteral("1, 'a'")),
                  QString::fromLatin1(c.expected));
    // Without arguments the parentheses stay, giving F1() and not F1.
    EXPECT_EQ(NexusFunctionRunText(QStringLiteral("F1"), QString()), QStringLiteral("select F1() from #dummy"));
    EXPECT_EQ(NexusFunctionRunText(QStringLiteral("F1"), QStringLiteral("5")), QStringLiteral("select F1(5) from #dummy"));
}

TEST(RoutineEditorKinds, DateArgumentsAreReadInTheLocaleAndUnreadableOnesRefused) {
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The same text read day first gives 3 April and, on the next line, month first gives 4 March,
    // so the locale passed in decides.
    EXPECT_EQ(RoutineArgumentValue(QStringLiteral("D"), dtDate, QStringLiteral("03/04/2026"), gb).toDate(), QDate(2026, 4, 3));
    EXPECT_EQ(RoutineArgumentValue(QStringLiteral("D"), dtDate, QStringLiteral("03/04/2026"), us).toDate(), QDate(2026, 3, 4));
    // An ISO date is accepted too, although the locale's own form is different.
    EXPECT_EQ(RoutineArgumentValue(QStringLiteral("D"), dtDate, QStringLiteral("2026-04-03"), gb).toDate(), QDate(2026, 4, 3));
    // A date without a time counts as midnight for a timestamp.
    EXPECT_EQ(RoutineArgumentValue(QStringLiteral("T"), dtTimeStamp, QStringLiteral("03/04/2026"), gb).toDateTime(),
              QDateTime(QDate(2026, 4, 3), QTime(0, 0)));
    EXPECT_EQ(RoutineArgumentValue(QStringLiteral("T"), dtTime, QStringLiteral("13:45"), gb).toTime(), QTime(13, 45));
    // No month 31 exists in either order, and the text is no time either. The conversion must
    // throw, so that an unreadable argument isn't passed on as a null.
    for (TKLR_Datatype t : {dtDate, dtTime, dtTimeStamp})
        EXPECT_THROW(RoutineArgumentValue(QStringLiteral("D"), t, QStringLiteral("31/31/2026"), gb), std::exception);
    // Other types pass as their text
    EXPECT_EQ(RoutineArgumentValue(QStringLiteral("N"), dtInt32, QStringLiteral(" 5"), gb), QVariant(QStringLiteral(" 5")));
}

TEST(RoutineEditorKinds, TheStatusBarShowsAtMostAHundredCharactersOfTheFileName) {
    EXPECT_EQ(ShortenedFileName(QStringLiteral("-Unnamed-")), QStringLiteral("-Unnamed-"));
    // 5 + 200 + 9 = 214 characters, so it has to be cut; the folder at the start and the file name
    // at the end must both survive around the dots.
    const QString longName = QStringLiteral("/tmp/") + QString(200, QLatin1Char('a')) + QStringLiteral("/proc.spf");
    const QString shown = ShortenedFileName(longName);
    EXPECT_LE(shown.size(), 100);
    EXPECT_TRUE(shown.contains(QStringLiteral("...")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("proc.spf")));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/tmp/")));
}
